#!/usr/bin/env bash
# What a person sees of the resident module: the loading screen's percentages at each step, and
# a coin making the credit digit read 1. The game runs under gdb, which stops it at every
# loading step (and at the first frame after loading) to take a screenshot of the window, so
# each step is held on screen while it is taken. Runs on an X server of its own; $1 is the build
# directory.
set -u
source "$(dirname "$0")/cabinet.bash"
# KEEP_SHOTS=<dir> keeps the screenshots for a look.
keep() { [ -z "${KEEP_SHOTS:-}" ] || cp "$work"/*.png "$KEEP_SHOTS"/; }
command -v gdb > /dev/null || fail "gdb is not installed (scripts/setup.sh installs it): the test stops the game under it"
make_cabinet

start_board

# gdb's breakpoint commands: a screenshot of the window named shot_<n> for the n-th stop, written
# whole before it takes its name.
cat > "$work/gdb.cmd" <<EOF
set pagination off
set confirm off
set \$n = 0
break CMod_ResourceInst::DrawLoading
commands
silent
eval "shell import -window \"\$(xdotool search --name '^Kurumaru\$' | head -n 1)\" $work/part.png && mv $work/part.png $work/shot_%d.png", \$n
set \$n = \$n + 1
continue
end
tbreak CMod_ResourceInst::Update
commands
silent
eval "shell import -window \"\$(xdotool search --name '^Kurumaru\$' | head -n 1)\" $work/part.png && mv $work/part.png $work/shot_%d.png", \$n
continue
end
run
EOF
# The leak check cannot run under gdb's ptrace; in the sanitizer build the other checks still do.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  start_in_game gdb -q -batch -x "$work/gdb.cmd" --args "$build/tests/brgame_from" 0
wait_window

# Stop n shows the step drawn before it: the steps are 0, 1, 4, 6, 8, 9, 10, and the last stop
# is the first frame after loading.
_all_steps() { [ -f "$work/shot_7.png" ]; }
wait_until 120 "the loading steps were not all reached" _all_steps

# The reference line: the text as the font draws it, read at the line's place. The font is
# 26 pixels high, so the text stands on line ((768 - 26) / 2) / 26 = 14, at y = 14 x 26 + 3.
band() { convert "$1" -crop 1024x30+0+367 +repage "$2"; }
steps=(0 1 4 6 8 9 10)
for i in "${!steps[@]}"; do
  shot=$work/shot_$((i + 1)).png
  pct=$(printf '%03d' $((steps[i] * 10)))
  band "$shot" "$work/band_$i.png"
  # White text on black: the band has white, the rest of the screen is black.
  white=$(convert "$work/band_$i.png" -threshold 90% -format '%[fx:mean*w*h]' info:)
  [ "${white%.*}" -gt 200 ] || fail "no white text on the loading line at step ${steps[i]} ($white)"
  rest=$(convert "$shot" -crop 1024x300+0+0 +repage -format '%[fx:maxima]' info:)
  [ "$rest" = "0" ] || fail "the loading screen is not black above the text at step ${steps[i]}"
  echo "step ${steps[i]}: Loading... ( $pct % ) with $white white pixels"
done
# Each step shows another number: every band differs from the one before.
for i in 1 2 3 4 5 6; do
  diff=$(compare -metric AE "$work/band_$((i - 1)).png" "$work/band_$i.png" null: 2>&1 || true)
  [ "${diff%.*}" -gt 0 ] || fail "steps ${steps[i - 1]} and ${steps[i]} show the same text"
done
# The text is centred: its white spans both halves of the screen about equally.
left=$(convert "$work/band_0.png" -crop 512x30+0+0 +repage -threshold 90% -format '%[fx:mean*w*h]' info:)
right=$(convert "$work/band_0.png" -crop 512x30+512+0 +repage -threshold 90% -format '%[fx:mean*w*h]' info:)
[ "${left%.*}" -gt 50 ] && [ "${right%.*}" -gt 50 ] || fail "loading text not centred ($left / $right)"

# The credit digit at (956, 706), 28 x 32: the picture of 0 before the coin, of 1 after it.
# No screen module draws a background yet and the frame is not cleared, so the 1 stands over
# the 0 of the frames before it.
# The digit pictures as the data pack holds them.
"$build/tools/dspk/dspk" extract "$game/hxdata/data.bin" "$work/pack" > /dev/null || fail "cannot read the data pack"
glyph=$work/pack/IMG/KP006_00
convert "${glyph}0.PNG" -background black -flatten "$work/want_0.png"
convert "$work/want_0.png" "${glyph}1.PNG" -composite "$work/want_1.png"
wait_region_like 60 956 706 28 32 "$work/want_0.png" 39 10% "the credit digit does not read 0 before the coin"
cp "$shot" "$work/before.png"
insert_coin
wait_region_like 30 956 706 28 32 "$work/want_1.png" 39 10% "the credit digit does not read 1 after the coin"
cp "$shot" "$work/after.png"
keep
# White, as the display draws it.
bright=$(convert "$work/after.png" -crop 28x32+956+706 +repage -format '%[fx:maxima]' info:)
[ "$bright" = "1" ] || fail "the credit digit is not drawn in white ($bright)"

send_escape
wait_exit
[ "$status" -eq 0 ] || fail "exit status $status"
echo "PASS"
