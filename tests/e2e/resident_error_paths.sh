#!/usr/bin/env bash
# The start-up's error paths as a person sees them: without data.bin the game ends with error 9,
# its message on stderr and its entry in the error history; without the board it ends with
# error 12 after the open tries and leaves the bookkeeping files byte-identical; a missing rank
# QR picture stops the start-up with error 9 too. Runs on an X server of its own; $1 is the
# build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
make_cabinet

# No data pack.
mv "$game/hxdata/data.bin" "$work/data.bin"
start_board
start_game
dismiss_fatal_screen
wait_stderr 300 'Error running = No:( 0009 )'
grep -q '初期化時のデータセットアップの失敗' "$work/game.err" || fail "error 9 without its text"
grep -q 'cannot load .*data\.bin: missing' "$work/game.err" || fail "error 9 without the file it failed on"
wait_exit
[ "$status" -eq 9 ] || fail "exit status $status after the missing data pack"
log=$game/_KuruLog_M.log
[ "$(record "$log" boot_count)" -eq 1 ] || fail "boot count $(record "$log" boot_count)"
[ "$(record "$log" 'error_history[0].boot_count')" -eq 1 ] || fail "history entry's boot count"
[ "$(record "$log" 'error_history[0].module_and_code')" -eq 9 ] || fail "history entry $(record "$log" 'error_history[0].module_and_code'), not module 0 code 9"
cmp -s "$log" "$game/_KuruLog_B.log" || fail "main and backup differ"
kill "$board_pid" 2>/dev/null
board_pid=""

# No board: the files of the run above stay exactly as they are.
mv "$work/data.bin" "$game/hxdata/data.bin"
cp "$game/_KuruLog_M.log" "$work/M.before"
cp "$game/_KuruLog_B.log" "$work/B.before"
tty=$work/no-such-tty
start_game
dismiss_fatal_screen
wait_stderr 300 'Error running = No:( 0012 )'
wait_exit
[ "$status" -eq 12 ] || fail "exit status $status without the board"
cmp -s "$game/_KuruLog_M.log" "$work/M.before" || fail "main bookkeeping file changed"
cmp -s "$game/_KuruLog_B.log" "$work/B.before" || fail "backup bookkeeping file changed"

# One rank QR picture missing.
rm "$game/hxdata/QRCode/QR_05.jpg"
start_board
start_game
dismiss_fatal_screen
wait_stderr 300 'Error running = No:( 0009 )'
wait_exit
[ "$status" -eq 9 ] || fail "exit status $status without QR_05.jpg"
grep -q 'cannot load .*QR_05\.jpg: missing' "$work/game.err" || fail "error 9 without the picture it failed on"
[ "$(record "$log" boot_count)" -eq 2 ] || fail "second boot not counted"
echo "PASS"
