#!/usr/bin/env bash
# After a play: the name entry typed by clicks (た, こ, や), OK, the curtain editor with mark 6
# and cloth 2 chosen, OK; both screens checked on screenshots at their pictures' places, and
# the bookkeeping file holding the play with that name and those designs.
# Runs on an X server of its own; $1 is the build directory, $2 the source directory.
set -u
source "$(dirname "$0")/cabinet.bash"
src=$2
make_cabinet
start_board
start_game_from 6 --rank 5 --score 41 --difficulty 1 --play-time 2
wait_window

# True when the colour at (x, y) of picture $1 is within 40 of rrggbb in each channel.
near() {
  local r=$((16#${4:0:2})) g=$((16#${4:2:2})) b=$((16#${4:4:2}))
  [ "$(convert "$1" -crop "1x1+$2+$3" +repage \
        -format "%[fx:abs(r*255-$r)<40 && abs(g*255-$g)<40 && abs(b*255-$b)<40]" info:)" = 1 ]
}
# Dark pixels (each channel below 30 %) of the w x h block at (x, y) of picture $1.
dark() { convert "$1" -crop "$4x$5+$2+$3" +repage -fx 'r<0.3 && g<0.3 && b<0.3' -format '%[fx:round(mean*w*h)]' info:; }
# A touch held for a few frames, as a finger gives it.
tap() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  sleep 0.2
  xdotool mouseup 1
}
# The screen as a picture $work/$1.png that satisfies the command after it.
_shot_holds() {
  local name=$1
  shift
  screenshot "$work/$name.png" && "$@"
}

wait_stderr 600 "module 6"
# The name entry: its heading (pink) at (300, 35); the key あ of the keyboard, drawn 286 below
# its table row, shows the light key face.
wait_until 30 "no name entry heading at (300, 35)" _shot_holds name_empty near "$work/name_empty.png" 320 50 c03060
near "$work/name_empty.png" 100 300 fbf0dc || fail "no key face of あ at (82, 286)"

# Black glyphs in name cell c: 98 x 92 at (280 + 180 c, 134), more dark pixels than before.
glyph_in_cell() {
  local x=$((280 + 180 * $1))
  wait_detail="$(dark "$work/name_typed.png" $x 134 98 92) dark pixels"
  [ $(($(dark "$work/name_typed.png" $x 134 98 92) - $(dark "$work/name_empty.png" $x 134 98 92))) -gt 300 ]
}
# た (row 0, column 3), こ (row 4, column 1), や (row 0, column 7) at (82 + 72 c + 35, 286 + 72 r + 35).
cell=0
for key in "333 321" "189 609" "621 321"; do
  tap $key
  wait_until 30 "name cell $cell shows no glyph" _shot_holds name_typed glyph_in_cell $cell
  cell=$((cell + 1))
done
tap 779 700   # OK at (684, 372), 286 lower
wait_stderr 300 "module 7"

# The editor: its heading (blue) at (304, 33); the buttons 401 below their table rows.
wait_until 30 "no editor heading at (304, 33)" _shot_holds edit_start near "$work/edit_start.png" 330 45 3060c0
# A chosen button shows the pressed picture: mark 6 unlike mark 5 beside it.
mark_pressed() { ! near "$work/edit_chosen.png" 120 545 "$(convert "$work/edit_chosen.png" -format '%[hex:p{22,545}]' info: | cut -c1-6)"; }
tap $((16 + 98 + 48)) $((401 + 135 + 67))   # mark 6
wait_until 30 "mark 6 not shown pressed" _shot_holds edit_chosen mark_pressed
# The preview shows cloth 2 (dark green) inside the frame at (234, 118).
tap $((519 + 196 + 48)) $((401 + 67))       # cloth 2
wait_until 30 "no cloth 2 in the preview" _shot_holds edit_chosen near "$work/edit_chosen.png" 380 200 1a5a2a
mark_pressed || fail "mark 6 no longer shown pressed"
tap 778 718   # OK at (684, 276), 401 lower
wait_stderr 300 "module 8"

# The play is recorded when the editor is released, which the title after a play follows.
log=$game/_KuruLog_M.log
_play_logged() {
  wait_detail="the log holds '$(python3 "$src/tests/game/play_log_reader.py" "$log" $((1 * 5 + 2)) 2>/dev/null)'"
  [ "$(python3 "$src/tests/game/play_log_reader.py" "$log" $((1 * 5 + 2)) 2>/dev/null)" = "41 5 6 2 305F30533084" ]
}
wait_until 30 "the play with たこや, mark 6 and cloth 2 is not in the bookkeeping file" _play_logged
send_escape
wait_exit
[ "$status" -eq 0 ] || fail "exit status $status"
_play_logged || fail "the play log changed at the end: $wait_detail"
echo "PASS"
