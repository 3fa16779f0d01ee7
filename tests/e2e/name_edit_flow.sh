#!/usr/bin/env bash
# After a play: the name entry typed by clicks (た, こ, や), OK, the curtain editor with mark 6
# and cloth 2 chosen, OK; both screens checked on screenshots at their pictures' places, and
# the bookkeeping file holding the play with that name and those designs.
# Runs inside xvfb-run; $1 is the build directory, $2 the source directory.
set -u
source "$(dirname "$0")/cabinet.bash"
src=$2
make_cabinet
cp "$build/tests/brgame_from" "$game/" || fail "no brgame_from"
start_board "600000 quit"
(cd "$game" && BRGAME_DRIVE_D=$cab/d BRGAME_DRIVE_E=$cab/usb BRGAME_COM3=$tty BRGAME_WINDOWED=1 \
   SDL_AUDIODRIVER=dummy exec ./brgame_from 6 --rank 5 --score 41 --difficulty 1 --play-time 2 \
   > "$work/game.out" 2> "$work/game.err") &
game_pid=$!
wait_window

# The colour at (x, y) of a screenshot as rrggbb.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6 | tr 'A-F' 'a-f'; }
# True when the colour at (x, y) is within 40 of rrggbb in each channel.
near() {
  python3 - "$(pixel "$1" "$2" "$3")" "$4" <<'PY'
import sys
a, b = (bytes.fromhex(h) for h in sys.argv[1:3])
sys.exit(0 if all(abs(x - y) <= 40 for x, y in zip(a, b)) else 1)
PY
}
# Dark pixels (all channels below 30 %) in a w x h block at (x, y).
dark() { convert "$1" -crop "$4x$5+$2+$3" +repage -fx 'r<0.3 && g<0.3 && b<0.3' -format '%[fx:mean*w*h]' info: | cut -d. -f1; }
# Waits (at most 20 s) until the screenshot shows rrggbb at (x, y); keeps it as $work/$4.png.
wait_colour() {
  for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || fail "brgame ended early"
    import -window root "$work/$4.png" 2>/dev/null && near "$work/$4.png" "$1" "$2" "$3" && return 0
    sleep 0.2
  done
  fail "$4: never $3 at ($1, $2), last $(pixel "$work/$4.png" "$1" "$2")"
}
# A touch held for a few frames, as a finger gives it.
tap() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.1
}
# Waits (at most 20 s) until the command given succeeds on a fresh screenshot $work/$1.png.
wait_shot() {
  local shot=$1
  shift
  for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || fail "brgame ended early"
    import -window root "$work/$shot.png" 2>/dev/null && "$@" && return 0
    sleep 0.2
  done
  return 1
}
# Black glyphs in name cell $1 (98 x 92 at (280 + 180 c, 134)) over the empty screen.
glyph_in_cell() {
  local x=$((280 + 180 * $1))
  [ $(($(dark "$work/name_typed.png" $x 134 98 92) - $(dark "$work/name_empty.png" $x 134 98 92))) -gt 300 ]
}

wait_stderr 300 "module 6"
# The name entry: its heading at (300, 35) and the keyboard panel 286 lower than its table.
wait_colour 320 50 c03060 name_empty
near "$work/name_empty.png" 117 300 f8ecd8 || near "$work/name_empty.png" 117 300 fff0dc ||
  fail "no key face of あ at (82, 286): $(pixel "$work/name_empty.png" 117 300)"

# た (row 0, column 3), こ (row 4, column 1), や (row 0, column 7): x = 82 + 72 c + 35, y = 286 + 72 r + 35.
cell=0
for key in "333 321" "189 609" "621 321"; do
  tap $key
  wait_shot name_typed glyph_in_cell $cell || fail "name cell $cell shows no glyph"
  cell=$((cell + 1))
done
tap 779 700   # OK at (684, 372) + 286
wait_stderr 100 "module 7"

# The editor: its heading at (304, 33), the buttons 401 lower than their table.
wait_colour 330 45 3060c0 edit_start
# The chosen buttons show the pressed picture, the others the normal one.
mark_pressed() { [ "$(pixel "$work/edit_chosen.png" 120 545)" != "$(pixel "$work/edit_chosen.png" 22 545)" ]; }
tap $((16 + 98 + 48)) $((401 + 135 + 67))   # mark 6
wait_shot edit_chosen mark_pressed || fail "mark 6 is not shown pressed"
# The preview: cloth 2 (dark green) behind the frame at (234, 118).
tap $((519 + 196 + 48)) $((401 + 67))       # cloth 2
wait_shot edit_chosen near "$work/edit_chosen.png" 380 200 1a5a2a ||
  fail "no cloth 2 in the preview: $(pixel "$work/edit_chosen.png" 380 200)"
mark_pressed || fail "mark 6 no longer shown pressed"
tap 778 718   # OK at (684, 276) + 401
wait_stderr 100 "module 8"
xdotool key --window "$window" Escape || xdotool key Escape
wait_exit
[ "$status" -eq 0 ] || fail "exit status $status"

log=$(python3 "$src/tests/game/play_log_reader.py" "$game/_KuruLog_M.log" $((1 * 5 + 2)))
[ "$log" = "41 5 6 2 305F30533084" ] || fail "the play log holds '$log'"
echo "PASS"
