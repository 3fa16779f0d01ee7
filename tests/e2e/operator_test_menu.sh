#!/usr/bin/env bash
# The TEST switch opens the TEST MENU, even pressed and released while the game is too busy to
# see it; SERVICE moves down, the touch-panel switch up, TEST
# chooses: into BOOKKEEPING and back, into SPEAKER SETTING, MASTER VOLUME to 0 %, out, and the
# top page's EXIT saves it into the bookkeeping file while the game runs on. Each press waits
# for the menu's answer on the screen before the next.
# Runs on an X server of its own; $1 is the build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
make_cabinet
start_board
start_game_from 0
wait_window
log=$game/_KuruLog_M.log

# One press and the menu's answer: from a screen at rest, the switch is held until the cursor
# or the page changes, and the screen comes to rest again.
step() {
  cp "$shot" "$work/before.png"
  hold "$1" wait_region_change 30 0 0 1024 768 "$work/before.png" "the menu did not answer $1 ($2)"
  wait_still 30
}

# Loaded: the credit panel is drawn at the bottom right.
wait_region 60 800 700 200 60 'mean>0.02' "no credit panel after loading"
wait_record 30 "$log" master_volume -eq 10 "master volume not 10 before the test menu"
# The first press comes while the game is held (stopped): the board's frames of the press and
# its release wait on the line and reach the driver together, between two frames of the game.
# The press must open the test mode all the same.
kill -STOP "$game_pid"
board "test 1"
board "test 0"
kill -CONT "$game_pid"
# The test-mode background, faded in.
wait_pixel 30 1000 740 202040 "a TEST press while the game was held did not open the test mode"
wait_still 30
step service "cursor to BOOKKEEPING"
step test "BOOKKEEPING"
# The page's title line is drawn in white at the top left.
title=$(convert "$shot[400x30+0+0]" -format '%[fx:maxima]' info:)
awk "BEGIN{exit !($title > 0.9)}" || fail "no title text at the top left (brightest $title)"
step test "BOOKKEEPING's EXIT"
step service "cursor to SPEAKER SETTING"
step test "SPEAKER SETTING"
step service "cursor to MASTER VOLUME"
step test "MASTER VOLUME's options"
step service "cursor to ( 000 ) %"
step test "( 000 ) %"
[ "$(convert "$shot" -format '%[hex:p{1000,740}]' info: | cut -c1-6)" = 202040 ] || fail "the test mode left early"
[ "$(record "$log" master_volume)" -eq 10 ] || fail "the volume reached the file before EXIT"
step touch "cursor up to the page's EXIT"
step test "the page's EXIT"
step touch "cursor up"
step touch "cursor up to EXIT TO SAVE CHANGINGS"
hold test wait_record 30 "$log" master_volume -eq 0 "master volume not 0 in the file after EXIT"
kill -0 "$game_pid" 2>/dev/null || fail "brgame ended with the test menu"

send_escape
wait_exit
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(record "$log" master_volume)" -eq 0 ] || fail "master volume after the run"
echo "PASS"
