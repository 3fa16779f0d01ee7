#!/usr/bin/env bash
# The result after the normal game on the fail road, started by brgame_from: 49 served at the
# default difficulty counts up, the fail certificate comes in, and the name entry is asked for.
# Runs on an X server of its own; $1 is the build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
source "$(dirname "$0")/screen_pictures.bash"
make_cabinet
start_board
start_game_from 3 --score 49 --difficulty 1
wait_window

# The middle of the fail stamp (KIC025, drawn at (375, 292) on the certificate's paper).
pack_picture 'imgR/KIC025_000.png' 200x110+37+45 "$work/fail.png" '#FFFFF0'
wait_region_like 90 412 337 200 110 "$work/fail.png" 400 15% "the fail certificate never showed"
[ -n "${KEEP_SHOTS:-}" ] && cp "$shot" "$KEEP_SHOTS/result_fail.png"
wait_stderr 600 '^module 6$'
grep -A1 '^module 6$' "$work/game.err" | grep -q 'rank 0$' || fail "the fail road left a rank: $(cat "$work/game.err")"
grep -q '^module 4$' "$work/game.err" && fail "the fail road asked for the bonus game"
echo "PASS"
