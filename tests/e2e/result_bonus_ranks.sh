#!/usr/bin/env bash
# The result after the bonus game, started by brgame_from at two ranks: rank 4 brings its
# certificate with confetti (and fireworks over a darkened screen), rank 1 its certificate with
# neither. Runs on an X server of its own; $1 is the build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
source "$(dirname "$0")/screen_pictures.bash"
make_cabinet

# Pixels of the confetti's pure green and pink, which nothing else on this screen has.
confetti_pixels() {
  count_pixels "$1" 1024x768+0+0 '(g > 217 and r < 51 and b < 64) or (r > 217 and b > 217 and 89 < g < 166)'
}

# The score adds nothing at the default settings (200 s), so the bonus alone ranks: 40 is rank 4,
# 10 rank 1.
for case in "4 40 KIC042_000" "1 10 KIC026_000"; do
  set -- $case
  rank=$1 bonus=$2 picture=$3
  start_board
  start_game_from 5 --score 0 --bonus-score "$bonus" --difficulty 1 --play-time 2
  wait_window
  # The rank picture's text (drawn at (375, 292) on the certificate's paper).
  pack_picture "imgR/$picture.png" 200x70+37+65 "$work/rank.png" '#FFFFF0'
  wait_region_like 90 412 357 200 70 "$work/rank.png" 400 15% "the certificate of rank $rank never showed"
  [ -n "${KEEP_SHOTS:-}" ] && cp "$shot" "$KEEP_SHOTS/result_rank$rank.png"
  pieces=$(confetti_pixels "$shot")
  corner=$(convert "$shot" -crop 200x300+0+200 +repage -format '%[fx:mean]' info:)
  if [ "$rank" -ge 2 ]; then
    [ "$pieces" -gt 20 ] || fail "no confetti at rank $rank ($pieces pixels)"
  else
    [ "$pieces" -eq 0 ] || fail "confetti at rank 1 ($pieces pixels)"
    [ "$(echo "$corner > 0.5" | bc)" = 1 ] || fail "the screen is darkened at rank 1 (mean $corner)"
  fi
  wait_stderr 600 '^module 6$'
  grep -A1 '^module 6$' "$work/game.err" | grep -q "rank $rank\$" || fail "rank $rank not in the play result: $(head -n 4 "$work/game.err")"
  echo "rank $rank: confetti pixels $pieces, left side mean $corner"
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
  kill "$board_pid" 2>/dev/null
  wait "$board_pid" 2>/dev/null
  board_pid=""
done
echo "PASS"
