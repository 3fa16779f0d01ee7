#!/usr/bin/env bash
# The title in the real game: the maker's logo after loading, a touch skipping to the title with
# coins accepted, a coin buying a play (the prompt, the white fade, the normal game) counted in
# the bookkeeping file; SERVICE buying a play; the TEST MENU's EXIT landing on the title; and
# after a play the payout and the QR offer whose code reads as the next list entry, counted as
# issued in the file. Runs on an X server of its own; $1 is the build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
make_cabinet
log=$game/_KuruLog_M.log

touch_screen() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# The start prompt ("TOUCH!" at (279, 342)) is on the screen; it blinks, so wait for it.
wait_prompt() { wait_region 30 380 360 260 40 'mean>0.45' "no start prompt $1"; }
# A board of its own and the title as module 1, its logos skipped by a touch.
start_at_title() {
  start_board
  start_game_from 1
  wait_window
  wait_stderr 600 "module 1"
  touch_screen 512 600
  wait_region 30 300 230 420 60 'mean>0.6' "no title logo"
}

# --- the real program: logos, the attract, a coin ---
start_board
start_game
wait_window
# The maker's logo: a white picture with its name in blue.
wait_region 60 20 20 100 100 'mean>0.9' "no maker's logo after loading"
touch_screen 512 600
# The logos give way to the title over its dark background, the title's logo at (246, 200).
wait_region 30 20 20 100 100 'mean<0.3' "a touch did not skip the logos"
wait_region 30 300 230 420 60 'mean>0.6' "no title logo"
wait_board_line 30 '%141' "coins were not accepted in the attract"
insert_coin
wait_prompt "after a coin"
cp "$shot" "$work/prompt.png"
touch_screen 512 400
# The white fade and the game after it (the request itself is checked below, from stderr).
wait_region_change 30 0 0 1024 768 "$work/prompt.png" "the prompt did not answer the touch"
send_escape
wait_exit
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(record "$log" total)" -eq 1 ] || fail "TOTAL $(record "$log" total) after one coin"
[ "$(record "$log" now)" -eq 1 ] || fail "NOW $(record "$log" now) after one coin"
kill "$board_pid" 2>/dev/null
board_pid=""

# --- SERVICE buys a play; the TEST MENU's EXIT comes back to the title ---
start_at_title
wait_board_line 30 '%141' "coins were not accepted in the attract"
hold service wait_prompt "after SERVICE"
touch_screen 512 400
wait_stderr 300 "module 2"
send_escape
wait_exit
kill "$board_pid" 2>/dev/null
board_pid=""

start_at_title
hold test wait_stderr 300 "module 9"
# The menu opens with its cursor on EXIT TO SAVE CHANGINGS.
wait_still 30
_title_again() { [ "$(grep -c '^module 1$' "$work/game.err")" -ge 2 ]; }
hold test wait_until 30 "EXIT did not request the title" _title_again
wait_region 60 20 20 100 100 'mean>0.9' "EXIT did not lead to the title's logos"
send_escape
wait_exit
kill "$board_pid" 2>/dev/null
board_pid=""

# --- after a play: the payout, then the QR offer with the next code of the list ---
issued=$(record "$log" qr_issued)
start_board
start_game_from 8 --rank 5
wait_window
wait_stderr 600 "module 8"
wait_board_line 30 '%161' "no payout after the play"
# The code lies at (448, 320), 128 x 128, on the campaign picture centred on the screen.
next=$(printf 'K%04d' $((issued + 1)))
_code_reads() {
  screenshot "$work/offer.png" || return 1
  convert "$work/offer.png" -crop 176x176+424+296 +repage -scale 200% "$work/code.png" 2>/dev/null || return 1
  wait_detail="read: $(zbarimg --quiet --raw "$work/code.png" 2>/dev/null | tr '\n' ' ')"
  zbarimg --quiet --raw "$work/code.png" 2>/dev/null | grep -q "$next\$"
}
wait_until 30 "the offer's code does not read as $next" _code_reads
wait_record 30 "$log" qr_issued -eq $((issued + 1)) "the code was not counted as issued in the file"
send_escape
wait_exit
[ "$status" -eq 0 ] || fail "exit status $status"
echo "PASS"
