#!/usr/bin/env bash
# The cabinet boots from its folder with the board: a coin becomes a play on the counters, the
# rental list is taken in from the stand-in drive, and Escape ends the run with the final save.
# Runs on an X server of its own; $1 is the build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
make_cabinet

start_board
start_game_from 0
wait_window
wait_region 60 800 700 200 60 'mean>0.02' "no credit panel after loading"
loaded=$(_now_ms)
wait_still 30 "the screen never came to rest after loading"
cp "$shot" "$work/loaded.png"
insert_coin
# The credit digit at the bottom right turns from 0 to 1.
wait_region_change 30 956 706 28 32 "$work/loaded.png" "the credit digit did not change after the coin"
# No screen module draws yet and the frame is not cleared: the last loading text stays on its
# line (from y 367) and the rest of the middle stays black.
middle=$(convert "$shot" -crop 64x64+480+300 +repage -format '%[fx:maxima]' info:)
[ "$middle" = "0" ] || fail "the middle of the screen is not black"
wait_board_line 30 '%140' "coins were not blocked at start"

# Runs at least 5 s after loading, so that the operating seconds have something to count.
_ran_5s() { [ $(( $(_now_ms) - loaded )) -ge 5000 ]; }
wait_until 30 "the clock stopped" _ran_5s
send_escape
wait_exit
[ "$status" -eq 0 ] || fail "exit status $status"
log=$game/_KuruLog_M.log
[ "$(record "$log" total)" -eq 1 ] || fail "TOTAL $(record "$log" total) after one coin"
[ "$(record "$log" now)" -eq 1 ] || fail "NOW $(record "$log" now) after one coin"
[ "$(record "$log" boot_count)" -eq 1 ] || fail "boot count"
[ "$(record "$log" operating_seconds)" -ge 3 ] || fail "operating seconds $(record "$log" operating_seconds)"
[ "$(record "$log" master_volume)" -eq 10 ] || fail "master volume default"
[ "$(record "$log" 'error_history[0].module_and_code')" -eq 0 ] || fail "an error history entry after a clean run"
# The rental list on the stand-in drive was taken in.
[ -f "$game/Media/rqrdlist.rqr" ] || fail "QR list not imported"
[ ! -f "$cab/usb/rqrdlist.rqr" ] || fail "QR list left on the drive"
echo "PASS"
