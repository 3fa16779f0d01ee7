#!/usr/bin/env bash
# The X server goes away in the middle of a play: the game ends as on its other errors, with
# error 7 (the screen is gone) as its exit status, the code in the record's error history and
# the bookkeeping files saved, the message on stderr since no box can be shown. Under the
# sanitizer build no process may leave a report. Runs on an X server of its own, which it kills;
# $1 is the build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
make_cabinet
log=$game/_KuruLog_M.log
find_own_x_server

start_board
start_game_from 2 --play-time 4
wait_window
wait_stderr 600 "module 2"
# The play is on: the plate with its poured balls is drawn.
wait_region 60 0 150 770 600 'mean>0.2' "no plate drawn in the normal game"
kill -KILL "$xserver_pid"
# Its display number is free for the next server started on the machine: nothing of this test
# may reach that one.
unset DISPLAY

wait_exit 120
[ "$status" -eq 7 ] || fail "exit status $status after the X server went away"
wait_stderr 10 'Error running = No:( 0007 )'
grep -q '画面の初期化に失敗' "$work/game.err" || fail "error 7 without its text"
[ -f "$log" ] || fail "no bookkeeping file"
boot=$(record "$log" boot_count)
[ "$(record "$log" 'error_history[0].boot_count')" -eq "$boot" ] || fail "the newest history entry is not of this boot ($boot)"
entry=$(record "$log" 'error_history[0].module_and_code')
[ "$entry" -eq $(( 2 << 16 | 7 )) ] || fail "history entry $(printf '%#x' "$entry"), not module 2 code 7"
cmp -s "$log" "$game/_KuruLog_B.log" || fail "main and backup differ"
echo "PASS"
