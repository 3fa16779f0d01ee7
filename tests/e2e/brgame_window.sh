#!/usr/bin/env bash
# brgame opens one 1024x768 window titled "Kurumaru", keeps presenting frames, and Escape ends
# it with exit status 0. It runs from its cabinet folder with the board, which the resident
# module needs to start. Runs on an X server of its own; $1 is the build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
make_cabinet
start_board
start_game_from 0
wait_window
ids=$(xdotool search --name '^Kurumaru$' 2>/dev/null || true)
[ "$(echo "$ids" | wc -l)" -eq 1 ] || fail "more than one window: $ids"

info=$(xwininfo -id "$window")
echo "$info" | grep -q 'Width: 1024' || fail "width: $info"
echo "$info" | grep -q 'Height: 768' || fail "height: $info"
_viewable() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }
wait_until 30 "window not shown: $(xwininfo -id "$window" | grep 'Map State')" _viewable

# The loop keeps running and the frames it presents are on the screen: no screen module draws
# yet and the frame is not cleared, so the picture is the device's black with the last loading
# text (on the line from y 367) and the resident module's credit panel on top.
wait_region 60 800 700 200 60 'mean>0.02' "no credit panel drawn"
top=$(convert "$shot" -crop 1024x360+0+0 +repage -format '%[fx:mean]' info:)
[ "$top" = "0" ] || fail "the screen above the credit panel is not black (mean $top)"
kill -0 "$game_pid" 2>/dev/null || fail "brgame stopped by itself"

send_escape
wait_exit 30
[ "$status" -eq 0 ] || fail "exit status $status"
echo "PASS"
