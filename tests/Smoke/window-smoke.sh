#!/usr/bin/env bash
# Starts the smoke program in a real window on a private Xvfb display, checks its first picture,
# clicks its button with xdotool, checks that the screen turned green around the button, closes
# it with Escape and checks that it ended cleanly. Skips (77) only when no X server can start.
set -euo pipefail
program=$1

name="window smoke test"
screen=800x600x24
source "$(dirname "$0")/xvfb-session.sh"

mkfifo "$work/pipe"
TAVIK_SCREEN=240x160@1 "$program" >"$work/pipe" 2>"$work/err" &
program_pid=$!
exec {out_fd}<"$work/pipe"
expect_line() {
  local line
  while read -r -t 20 -u "$out_fd" line; do
    echo "$line" >>"$work/out"
    [ "$line" = "$1" ] && return 0
  done
  fail "no \"$1\" from the program ($(cat "$work/err"))"
}
expect_line ready

window=$(xdotool search --sync --onlyvisible --name window-smoke | head -1)
[ -n "$window" ] || fail "the window did not appear"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 240 ] && [ "$HEIGHT" = 160 ] || fail "window is ${WIDTH}x${HEIGHT}, expected 240x160"

# The colour of a point of the window on screen, as ImageMagick names it.
colour_at() {
  import -display "$DISPLAY" -window root "$work/screen.png"
  convert "$work/screen.png" -crop "1x1+$((X + $1))+$((Y + $2))" -depth 8 -format '%[hex:p]' info: | cut -c1-6
}
[ "$(colour_at 10 10)" = 808080 ] || fail "background before the tap is $(colour_at 10 10), expected grey 808080"
[ "$(colour_at 60 60)" = 0000FF ] || fail "button is $(colour_at 60 60), expected blue"

xdotool mousemove --window "$window" 120 80 click 1
expect_line tapped
[ "$(colour_at 10 10)" = 00FF00 ] || fail "background after the tap is $(colour_at 10 10), expected green"
[ "$(colour_at 60 60)" = 0000FF ] || fail "button after the tap is $(colour_at 60 60), expected blue"

xdotool windowfocus --sync "$window"
xdotool key Escape
expect_line closed
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "window smoke test passed"
