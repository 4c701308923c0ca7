# Sourced by the smoke scripts: starts a private Xvfb display for one program under test and
# cleans both up on exit. The caller sets `name` (for messages) and `screen` (Xvfb's WxHxD) first,
# then starts its program and stores its pid in `program_pid`.
skip() { echo "$name skipped: $*"; exit 77; }
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/bootstrap installs it)"
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The program's state and its last words, for any failure message.
program_state() {
  if [ -z "$program_pid" ]; then echo "the program was not started or has ended"
  elif kill -0 "$program_pid" 2>/dev/null; then echo "the program is still running"
  else
    local status=0
    wait "$program_pid" || status=$?
    program_pid=""
    echo "the program has ended with status $status"
  fi
}
fail() {
  echo "$name failed: $*"
  echo "--- $(program_state); its standard error:"
  tail -30 "$work/err" 2>/dev/null || true
  exit 1
}
# A command that fails without its own message (xdotool, import) still says where and how.
trap 'fail "line $LINENO: \"$BASH_COMMAND\" failed"' ERR

# Xvfb picks a free display and writes its number once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 20 display <"$work/display" || true
[ -n "$display" ] || skip "no X server could be started ($(tail -1 "$work/xvfb.log"))"
export DISPLAY=":$display"
unset SDL_VIDEODRIVER
