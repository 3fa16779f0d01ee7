#!/usr/bin/env bash
# The normal game as a player sees it, started by brgame_from at module 2 with the 5-second
# time setting: READY, GO, the plate with its balls, FINISH, with a held button swept over the
# hole centres during play, which serves balls; the result handed on equals the score digits on
# the FINISH frame.
# With the debug option, key F ends the play with a score of 9.
# Runs on an X server of its own; $1 is the build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
# KEEP_SHOTS=<dir> keeps the screenshots for a look.
keep() { [ -z "${KEEP_SHOTS:-}" ] || cp "$work"/*.png "$KEEP_SHOTS"/ 2>/dev/null || true; }
make_cabinet

# Share of a region's pixels that match a colour rule (an fx expression over r, g, b).
share() { convert "$1" -crop "$4x$5+$2+$3" +repage -fx "($6)?1:0" -format '%[fx:mean]' info: 2>/dev/null; }
# holds FILE X Y W H RULE MIN: the share is above MIN.
holds() { [ "$(echo "$(share "$1" "$2" "$3" "$4" "$5" "$6") > $7" | bc -l)" = 1 ]; }
ready_rule='b>0.7 && r<0.35'
go_rule='r>0.8 && g>0.25 && g<0.5 && b<0.2'
ball_rule='r>0.8 && g>0.65 && b<0.7 && b>0.2'
finish_rule='r>0.75 && g<0.25 && b<0.25'

# The digit pictures of the score display, from the data pack, as white masks 60 x 90.
"$build/tools/dspk/dspk" extract "$game/hxdata/data.bin" "$work/data" > /dev/null ||
  fail "the data pack does not extract"
digits=$(find "$work/data" -iname 'num_s.png' | head -n 1)
[ -n "$digits" ] || fail "no score digit sheet in the data pack"
for d in 0 1 2 3 4 5 6 7 8 9; do
  convert "$digits" -crop "68x90+$((d * 68))+0" +repage -background black -flatten -resize '60x90!' \
    -colorspace Gray -threshold 90% "$work/digit_$d.png"
done
# The score shown in a screenshot: three cells 60 wide from (781, 193); a cell without white is
# blank, else the digit whose mask differs least.
read_score() {
  local shot=$1 value="" i d best bestd off white
  for i in 0 1 2; do
    convert "$shot" -crop "60x90+$((781 + 60 * i))+193" +repage -colorspace Gray -threshold 90% "$work/cell.png"
    white=$(convert "$work/cell.png" -format '%[fx:mean*w*h]' info:)
    [ "${white%.*}" -lt 40 ] && continue
    best=999999
    for d in 0 1 2 3 4 5 6 7 8 9; do
      off=$(compare -metric AE "$work/cell.png" "$work/digit_$d.png" null: 2>&1)
      off=${off%.*}
      [ "$off" -lt "$best" ] && { best=$off; bestd=$d; }
    done
    value=$value$bestd
  done
  echo "${value:-none}"
}

# Hole centres on the screen: the camera looks straight down, 50.53 pixels to a world unit.
hole_x=(98 242 386 530 674)
hole_y=(241 385 529 673)

command -v gdb > /dev/null || fail "gdb is not installed (scripts/setup.sh installs it): the test stops the game under it"
start_board
# The game runs under gdb, which stops it where each picture has been on the screen for a while
# (READY and GO just before they are hidden, FINISH before the fade) to take the screenshot, so
# that a loaded machine cannot miss them.
shot_cmd() {
  echo "shell import -window \"\$(xdotool search --name '^Kurumaru\$' | head -n 1)\" $work/part.png && mv $work/part.png $work/$1.png"
}
{
  echo "set pagination off"
  echo "set confirm off"
  for stop in "StepReadyGo if this->stepsInState == 1:ready" "StepReadyGo if this->stepsInState == 2:go" \
              "StepLeave if this->stepsInState == 0:finish"; do
    echo "break CMod_GameNormal::${stop%%:*}"
    echo "commands"
    echo "silent"
    shot_cmd "${stop##*:}"
    echo "continue"
    echo "end"
  done
  echo "run"
} > "$work/gdb.cmd"
start_in_game gdb -q -batch -x "$work/gdb.cmd" --args "$build/tests/brgame_from" 2 --play-time 0
wait_window
_have() { [ -f "$work/$1.png" ]; }
wait_until 90 "READY was not reached" _have ready
wait_until 30 "GO was not reached" _have go

# The held button swept over the hole centres until the play has ended, from GO on: the play
# lasts 5 s, and the pictures are checked afterwards.
# Real pointer events (an event sent to the window is not read as the touch panel); the window
# lies at the screen's origin.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool mousemove "${hole_x[0]}" "${hole_y[0]}" mousedown 1
# One xdotool run per sweep over the twenty holes: a loaded machine still visits each cooking
# ball while it cooks.
sweep=()
for row in 0 1 2 3; do
  for col in 0 1 2 3 4; do sweep+=(mousemove "${hole_x[col]}" "${hole_y[row]}" sleep 0.04); done
done
_swept_to_the_end() {
  xdotool "${sweep[@]}"
  [ -f "$work/finish.png" ]
}
wait_until 60 "FINISH was not reached" _swept_to_the_end
xdotool mouseup 1
holds "$work/ready.png" 359 316 306 136 "$ready_rule" 0.05 || fail "no READY picture at (359, 316)"
holds "$work/go.png" 291 310 442 148 "$go_rule" 0.05 || fail "no GO picture at (291, 310)"
# The plate with its twenty poured balls (pale yellow).
holds "$work/go.png" 0 150 770 600 "$ball_rule" 0.2 || fail "no balls on the plate"
holds "$work/finish.png" 103 260 818 248 "$finish_rule" 0.05 || fail "no FINISH picture at (103, 260)"
keep
shown=$(read_score "$work/finish.png")
echo "score shown on the FINISH frame: $shown"

# The result screen is asked for; its own next request shows the result handed over.
wait_stderr 600 "module 3"
_next_after_result() { grep -A1 -E '^module [46]$' "$work/game.err" | grep -q '^play '; }
wait_until 90 "the result screen asked for no next module" _next_after_result
result=$(grep -A1 -E '^module [46]$' "$work/game.err" | grep '^play ' | head -n 1)
echo "result handed on: $result"
score=$(echo "$result" | sed -E 's/^play score ([0-9]+) .*/\1/')
# The held finger slid onto cooking balls presses and serves them.
[ "$score" -ge 1 ] || fail "the held sweep served no ball ($result)"
[ "$shown" = "$score" ] || fail "FINISH showed $shown but the result is $score"
keep
# The game under gdb, then gdb.
for child in $(pgrep -P "$game_pid"); do kill "$child" 2>/dev/null; done
kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; game_pid=""
: > "$work/game.err"

# Debug option: F ends the play at once with 9 served (it counts only once play has begun).
start_game_from 2 --play-time 2 --option 13001
wait_window
wait_stderr 600 "module 2"
xdotool windowfocus --sync "$window" 2>/dev/null || true
_ended_by_f() {
  xdotool key f
  grep -q '^module 3$' "$work/game.err"
}
wait_until 60 "key F did not end the play" _ended_by_f
wait_until 90 "the result screen asked for no next module" _next_after_result
result=$(grep -A1 -E '^module [46]$' "$work/game.err" | grep '^play ' | head -n 1)
echo "with the debug option and F: $result"
echo "$result" | grep -q '^play score 9 ' || fail "key F did not give score 9 ($result)"
echo "PASS"
