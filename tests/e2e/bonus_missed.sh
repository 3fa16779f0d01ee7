#!/usr/bin/env bash
# The bonus game left untouched, started by brgame_from: the play runs out with no turn, the
# missed banner shows, the result after the bonus is asked for with a bonus score of 0, and the
# bonus grade handed on is 1. Runs on an X server of its own; $1 is the build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
source "$(dirname "$0")/screen_pictures.bash"
make_cabinet
start_board
start_game_from 4 --score 60 --bonus-grade 0
wait_window

# The middle of the missed banner (KTP023 at (223, 328)).
pack_picture 'imgR/KTP023.png' 360x50+109+31 "$work/missed.png"
wait_region_like 120 332 359 360 50 "$work/missed.png" 300 15% "the missed banner never showed"
[ -n "${KEEP_SHOTS:-}" ] && cp "$shot" "$KEEP_SHOTS/bonus_missed.png"
wait_stderr 300 '^module 5$'
grep -A1 '^module 5$' "$work/game.err" | grep -q 'bonus-score 0 ' || fail "bonus score: $(cat "$work/game.err")"
# The bonus game's release hands on the grade; the result after the bonus then asks for the
# name entry.
wait_stderr 600 '^module 6$'
grep -A1 '^module 6$' "$work/game.err" | head -n 2 | grep -q 'bonus-score 0 bonus-grade 1 ' ||
  fail "bonus score and grade: $(cat "$work/game.err")"
echo "PASS"
