#!/usr/bin/env bash
# Starts tavik in a real window on a private Xvfb display and uses it as a person would: waits for
# the filtered video, swipes the carousel three filters on, opens the Share screen, waits for the
# export's movie, closes the Share screen and quits with Ctrl+Q, checking the screen at each step
# and that the program ends cleanly. Skips (77) only when no X server can start.
set -euo pipefail
program=$1

name="tavik smoke test"
screen=800x900x24
source "$(dirname "$0")/xvfb-session.sh"
for variable in XDG_DATA_HOME XDG_CACHE_HOME XDG_CONFIG_HOME; do
  mkdir -p "$work/$variable"
  export "$variable=$work/$variable"
done
documents="$XDG_DATA_HOME/Tavik/Documents"

"$program" --screen 390x844@1 >"$work/out" 2>"$work/err" &
program_pid=$!

# A window found may be gone a moment later (SDL may remake it while it starts): look again until
# one answers for its geometry.
window=""
for _ in $(seq 60); do
  window=$(timeout 30 xdotool search --sync --onlyvisible --name tavik 2>/dev/null | head -1) || true
  if [ -n "$window" ] && geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null); then
    break
  fi
  window=""
  sleep 0.5
done
[ -n "$window" ] || fail "the window did not appear"
eval "$geometry"
[ "$WIDTH" = 390 ] && [ "$HEIGHT" = 844 ] || fail "window is ${WIDTH}x${HEIGHT}, expected 390x844"

shot() { import -display "$DISPLAY" -window root "$work/screen.png"; }
# The colour of a point of the window, as ImageMagick names it (after a fresh shot).
colour_at() { convert "$work/screen.png" -crop "1x1+$((X + $1))+$((Y + $2))" -depth 8 -format '%[hex:p]' info: | cut -c1-6; }
carousel() { convert "$work/screen.png" -crop "390x80+$X+$((Y + 640))" -depth 8 "$1"; }
# Waits up to $1 seconds for the command after it to succeed, taking a fresh shot each time.
wait_for() {
  local seconds=$1; shift
  for _ in $(seq "$((seconds * 4))"); do
    shot
    "$@" && return 0
    sleep 0.25
  done
  return 1
}
# The video shows at the left edge of the preview; the Share screen is white there.
home_shows_video() { [ "$(colour_at 20 400)" != FFFFFF ] && [ "$(colour_at 20 400)" != 000000 ]; }
share_is_open() { [ "$(colour_at 20 400)" = FFFFFF ]; }

wait_for 60 home_shows_video || fail "the Home screen shows no video (pixel $(colour_at 20 400))"
carousel "$work/before.png"

swipe_left() {
  xdotool mousemove --window "$window" 320 400 mousedown 1
  for x in 280 240 200 160 120; do xdotool mousemove --window "$window" "$x" 400; done
  xdotool mouseup 1
  sleep 0.5
}
swipe_left
# The first filter change may bring up the rating prompt; Escape answers "Not Now".
xdotool key --window "$window" Escape
sleep 0.5
swipe_left
swipe_left
sleep 1
shot
carousel "$work/after.png"
[ "$(compare -metric AE "$work/before.png" "$work/after.png" /dev/null 2>&1 || true)" != 0 ] \
  || fail "the carousel did not move after three swipes"

# The round share button sits 16 points in from the right and 24 above the bottom. A review prompt
# may come up late on a busy machine and swallow the click: Escape answers it (Home ignores Escape).
open_share() {
  for _ in 1 2 3; do
    xdotool mousemove --window "$window" 349 795 click 1
    wait_for 20 share_is_open && return 0
    xdotool key --window "$window" Escape
    sleep 1
  done
  return 1
}
open_share || fail "the Share screen did not open (pixel $(colour_at 20 400))"

for _ in $(seq 480); do
  ls "$documents"/export*.mov >/dev/null 2>&1 && break
  sleep 0.5
done
ls "$documents"/export*.mov >/dev/null 2>&1 || fail "no exported movie appeared in $documents"
sleep 1

# Escape answers the review prompt the finished export may show, or closes the Share screen.
close_share() {
  for _ in 1 2 3; do
    xdotool key --window "$window" Escape
    wait_for 10 home_shows_video && return 0
  done
  return 1
}
close_share || fail "the Share screen did not close"

# The program quits on the key press and takes its window along, so xdotool's key releases may
# find no window: the program's exit below is the check.
xdotool key --window "$window" ctrl+q 2>/dev/null || true
for _ in $(seq 80); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not quit on Ctrl+Q"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "tavik smoke test passed"
