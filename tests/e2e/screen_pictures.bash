# Pictures of the generated data pack, for comparing what a screen shows with what it draws
# from, and counts of pixels by colour (sourced after cabinet.bash; uses its $build, $work, $game
# and fail).
#
#   pack_picture NAME CROP OUT [UNDER]
#                                the crop (WxH+X+Y) of picture NAME (a path under "data", any
#                                case) laid over the colour UNDER (black) into OUT
#   count_pixels FILE CROP TEST  how many pixels of the crop (WxH+X+Y) of picture FILE pass TEST,
#                                a Python expression of r, g and b (0..255)

pack_picture() {
  local dir=$work/pack
  if [ ! -d "$dir" ]; then
    "$build/tools/dspk/dspk" extract "$game/hxdata/data.bin" "$dir" > /dev/null || fail "the data pack does not extract"
  fi
  local found
  found=$(cd "$dir" && find . -ipath "./$1" | head -n 1)
  [ -n "$found" ] || fail "no picture $1 in the data pack"
  convert "$dir/$found" -background "${4:-black}" -alpha remove -crop "$2" +repage "$3" || fail "cannot crop $1"
}

count_pixels() {
  convert "$1" -crop "$2" +repage ppm:- | python3 -c '
import sys
px = sys.stdin.buffer.read().split(maxsplit=4)[4]
test = eval("lambda r, g, b: " + sys.argv[1])
print(sum(1 for i in range(0, len(px), 3) if test(px[i], px[i + 1], px[i + 2])))' "$3"
}
