#!/usr/bin/env bash
# The bonus game played by a finger circling the ball, started by brgame_from: held circles
# round the ball turn it, so the result after the bonus is asked for with a count above 0, and
# its certificate shows the rank handed on. Runs on an X server of its own; $1 is the build
# directory.
set -u
source "$(dirname "$0")/cabinet.bash"
source "$(dirname "$0")/whole_play.bash"
source "$(dirname "$0")/screen_pictures.bash"
make_cabinet
start_board
# The score adds nothing at 200 s: the rank comes from the turns alone.
start_game_from 4 --score 0 --difficulty 1 --play-time 2
wait_window
wait_stderr 300 '^module 4$'
xdotool windowfocus --sync "$window" 2>/dev/null || true
# The game's own request for the result, not its TURNS panel: on a loaded machine the panel
# can come and go between two looks at the screen while the finger circles.
_result_asked() { grep -q '^module 5$' "$work/game.err"; }
circle_ball_until 300 "no result after the bonus asked for while circling the ball" _result_asked
turns=$(grep -A1 '^module 5$' "$work/game.err" | sed -nE 's/^play .*bonus-score ([0-9-]+) .*/\1/p' | head -n 1)
echo "turns counted: $turns"
[ "${turns:-0}" -ge 1 ] || fail "the circling finger gave no turn: $(cat "$work/game.err")"
wait_rank_certificate 120
[ -n "${KEEP_SHOTS:-}" ] && cp "$shot" "$KEEP_SHOTS/bonus_dragged_rank.png"
wait_stderr 600 '^module 6$'
rank=$(grep -A1 '^module 6$' "$work/game.err" | sed -nE 's/^play .* rank ([0-9]+)$/\1/p' | head -n 1)
echo "rank shown $shown_rank, handed on $rank"
[ "$rank" = "$shown_rank" ] || fail "rank $shown_rank shown, $rank handed on"
echo "PASS"
