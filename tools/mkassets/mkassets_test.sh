#!/usr/bin/env bash
# The kit is deterministic: two fresh runs write the same bytes. And its pictures do not mislead
# where a screen lays them out: the result counts' digits stay apart, the launcher's picture
# says nothing but the maker's name.
set -euo pipefail
mkassets=$1 qrtables=$2 manifest=$3 dspk=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for run in a b; do
  "$qrtables" write "$work/$run/d/BRGAME/Media/QRDATA"
  "$mkassets" "$manifest" "$work/$run" >/dev/null
done
diff -r -q "$work/a" "$work/b"

"$dspk" extract "$work/a/d/BRGAME/hxdata/data.bin" "$work/data" >/dev/null
# The counts' cells of 256 pixels, as the result screens lay them out: drawn WIDTH wide, one
# STEP apart (the cell's width plus its negative spacing). Two digits side by side must leave
# a gap: the rightmost ink of any digit stays left of the leftmost ink of any digit one step on.
while read -r series width step; do
  left=256 right=0
  for d in 0 1 2 3 4 5 6 7 8 9; do
    picture=$(find "$work/data" -ipath "*/imgc/${series}_00$d.png" | head -n 1)
    [ -n "$picture" ] || fail "no picture ${series}_00$d in the data pack"
    # The ink's bounding box, from the alpha channel: WxH+X+Y.
    read -r w x < <(convert "$picture" -alpha extract -threshold 0 -format '%@\n' info: | sed 's/x[0-9]*+/ /; s/+.*//')
    [ "$x" -lt "$left" ] && left=$x
    [ $((x + w)) -gt "$right" ] && right=$((x + w))
  done
  # In screen pixels: the cell is drawn WIDTH wide.
  if [ $((right * width)) -ge $((step * 256 + left * width)) ]; then
    fail "$series: digits ink columns $left..$right of 256, drawn $width wide $step apart: neighbours touch"
  fi
done <<'ROWS'
KTP015 236 156
KTP031 256 168
ROWS

# The launcher's picture, 800 x 600: within its frame, only the maker's name across the middle;
# the bands above and below it are plain.
for band in 720x180+40+40 720x180+40+380; do
  colours=$(convert "$work/a/logo.bmp" -crop "$band" +repage -unique-colors -format '%w' info:)
  [ "$colours" = 1 ] || fail "the launcher's picture has more than its name: $colours colours in $band"
done
