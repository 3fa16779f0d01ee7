# Pictures of the generated data pack, for comparing what a screen shows with what it draws
# from (sourced after cabinet.bash; uses its $build, $work, $game and fail).
#
#   pack_picture NAME CROP OUT [UNDER]
#                                the crop (WxH+X+Y) of picture NAME (a path under "data", any
#                                case) laid over the colour UNDER (black) into OUT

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
