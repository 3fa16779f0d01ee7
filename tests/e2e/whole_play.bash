# Whole plays on the cabinet as it boots itself (sourced by whole_plays.sh and bench/day_run.sh):
# `logo` started from the cabinet folder starts brgame, boardsim is the board, xdotool the finger.
# Every step waits for the screen, board line or file field it expects. Needs cabinet.bash.
logo_pid=""
artefacts=""
trap '[ -n "$logo_pid" ] && kill "$logo_pid" 2>/dev/null; cleanup' EXIT

# A failing row keeps the screen it failed on.
eval "_cabinet_$(declare -f fail)"
fail() {
  [ -n "$artefacts" ] && screenshot "$artefacts/failed.png"
  _cabinet_fail "$@"
}

# Screenshots kept for a look after the run: keep NAME.
keep() { [ -n "$artefacts" ] && [ -f "$shot" ] && cp "$shot" "$artefacts/$1.png"; return 0; }

# The record of the main file as JSON, one value picked by a python expression over r.
field() { kuru "$game/_KuruLog_M.log" | python3 -c "import json,sys; r=json.load(sys.stdin); print($1)"; }

# The bookkeeping files made by one boot of the game, then the play time set to 5 s in both.
prepare_record() {
  start_game
  wait_window
  wait_region 90 800 700 200 60 'mean>0.02' "no credit panel after the first loading"
  send_escape
  wait_exit 60
  [ "$status" -eq 0 ] || fail "first boot ended with status $status"
  kuru "$game/_KuruLog_M.log" set play_time "${1:-0}"
  kuru "$game/_KuruLog_B.log" set play_time "${1:-0}"
}

# The cabinet booted by its launcher; $game_pid is the game, a child of the launcher.
boot_cabinet() {
  start_launcher
  # The game's window, not the launcher's.
  _game_window() {
    window=$(xdotool search --pid "$game_pid" --name '^Kurumaru$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ]
  }
  wait_until 60 "the game opened no window" _game_window
  wait_region 120 800 700 200 60 'mean>0.02' "no credit panel after loading"
  keep attract
}

# Escape ends the game, then the launcher (given the focus: no window manager here).
shut_down() {
  # The game is the launcher's child: the waits must not take its end for a failure.
  local pid=$game_pid logo_window
  game_pid=""
  escape_until_gone 60 "Escape did not end the game" "$pid" "$window"
  _logo_window() {
    kill -0 "$logo_pid" 2>/dev/null || return 0
    logo_window=$(xdotool search --onlyvisible --pid "$logo_pid" 2>/dev/null | head -n 1)
    [ -n "$logo_window" ]
  }
  wait_until 30 "logo's window is gone" _logo_window
  [ -n "$logo_window" ] && escape_until_gone 30 "Escape did not end logo" "$logo_pid" "$logo_window"
  wait "$logo_pid"
  status=$?
  logo_pid=""
}

# Pixels of a region near a colour (12 %): colour_count X Y W H RRGGBB [FILE].
colour_count() {
  convert "${6:-$shot}" -crop "$3x$4+$1+$2" +repage -fuzz 12% -fill black +opaque "#$5" \
    -fill white -opaque "#$5" -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}
_colour_shown() {
  shot=$work/shot.png
  screenshot "$shot" || return 1
  local n
  n=$(colour_count "$1" "$2" "$3" "$4" "$5") || return 1
  wait_detail="$n pixels of $5"
  [ "${n:-0}" -ge "$6" ]
}
# wait_colour DEADLINE X Y W H RRGGBB MINPIXELS WHAT
wait_colour() { wait_until "$1" "$8" _colour_shown "$2" "$3" "$4" "$5" "$6" "$7"; }

# A touch held for a few frames, as a finger gives it.
tap() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  sleep 0.1
  xdotool mouseup 1
}

# The screens of the play, each as a person tells it from the others.
# The play: the timer's gold digits over the dark striped bar at the top (the tan dotted ground of
# the screens after it holds that gold too, so the bar's darkness tells them apart).
_play_shown() {
  _colour_shown 362 0 300 80 BEA730 100 &&
    [ "$(convert "$shot" -crop 250x130+0+0 +repage -format '%[fx:mean<0.4]' info: 2>/dev/null)" = 1 ]
}
wait_play_screen()   { wait_until "$1" "no play timer on the screen" _play_shown; keep play; }
wait_result_screen() { wait_colour "$1" 412 0 200 40 C65214 1000 "no RESULT heading"; keep result; }
wait_fail_certificate() { wait_colour "$1" 412 370 200 60 808080 100 "no FAIL certificate"; keep certificate; }
wait_name_entry()    { wait_colour "$1" 300 35 40 30 C44060 600 "no ENTER NAME heading"; keep name_entry; }
wait_editor()        { wait_colour "$1" 310 35 40 20 476AB3 400 "no NOREN EDIT heading"; keep editor; }
# The QR offer: the campaign picture's light blue with the code's dark modules on it (the
# "NO MORE QR" board is light too, but holds no black).
_qr_offer_shown() {
  _colour_shown 312 250 400 250 CEE9FB 3000 && [ "$(dark_pixels 312 400 400 160)" -ge 500 ]
}
wait_qr_offer() { wait_until "$1" "no QR offer" _qr_offer_shown; keep qr_offer; }
# After a play: the QR offer, or once the list's codes are all issued the "NO MORE QR" board
# (white, at 265,331, 494 x 96) over the veiled title; $qr_shown says which. The board slides in
# after a second's delay, and a frame of that second can look like the offer: the offer is told
# by the record too, whose count of issued codes (ISSUED before the play) goes up as the offer
# opens. wait_qr_offer_or_used_up DEADLINE ISSUED
wait_qr_offer_or_used_up() {
  local before=$2 now
  _offer_or_board() {
    if [ "$(colour_count 265 331 494 96 FFFFFF)" -ge 30000 ]; then
      qr_shown=used_up
      return 0
    fi
    _qr_offer_shown || return 1
    now=$(field 'r["qr_issued"]' 2>/dev/null)
    wait_detail="the offer on the screen, $now codes issued in the record ($before before the play)"
    [ "$now" -gt "$before" ] 2>/dev/null && qr_shown=offer
  }
  qr_shown=""
  wait_until "$1" "neither the QR offer nor the used-up board" _offer_or_board
  keep "qr_$qr_shown"
}
wait_attract()       { wait_colour "$1" 412 380 200 40 F2E3B6 3000 "no title plate of the attract"; keep attract_after; }

# The start prompt cut short by a touch, then the play: a coin's credit (or SERVICE's, or one
# standing: "none") is spent by the title.
buy_and_start() {
  case ${1:-coin} in
    coin) insert_coin; wait_board_line 30 "coin inserted" ;;
    # Held until the start prompt shows: a press shorter than a frame of a loaded machine is
    # not seen.
    service) hold service wait_region 60 380 360 260 40 'mean>0.45' "no start prompt after SERVICE" ;;
  esac
  # Touched beside the tray, where the title takes it and the play finds no ball. A touch can
  # be lost while the title loads, so it is given again, but only after the screen has been
  # watched for a while: touches that go on after the play would cut the screens after it short.
  local touched=0
  _playing() {
    if [ $(( $(_now_ms) - touched )) -ge 3000 ]; then
      tap 1000 300
      touched=$(_now_ms)
    fi
    _play_shown
  }
  wait_until 90 "the play did not start" _playing
  keep play
}

# The QR offer: each touch after its first seconds takes 10 s off; then the attract.
end_qr_offer() {
  _attract_back() {
    tap 512 600
    _colour_shown 412 380 200 40 F2E3B6 3000
  }
  wait_until 200 "the QR offer did not end in the attract" _attract_back
  keep attract_after
}

# One play with no touch: 5 s, the fail certificate, the name entry's and editor's countdowns.
# With ok=1 OK is touched at once on the name entry and the editor.
fail_play() {
  local ok=${1:-0} issued
  issued=$(field 'r["qr_issued"]')
  buy_and_start "${2:-coin}"
  wait_result_screen 120
  wait_fail_certificate 120
  wait_name_entry 240
  [ "$ok" = 1 ] && tap 779 700
  wait_editor 240
  [ "$ok" = 1 ] && tap 778 718
  wait_qr_offer_or_used_up 240 "$issued"
}

# Held drags, as a finger slides: the button goes down at the first point, moves through the
# rest (paced like a finger) and comes up. drag_through PAUSE X Y [X Y ...]
drag_through() {
  local pause=$1 args=()
  shift
  args=(mousemove --window "$window" "$1" "$2" mousedown 1)
  shift 2
  while [ $# -ge 2 ]; do
    args+=(sleep "$pause" mousemove --window "$window" "$1" "$2")
    shift 2
  done
  xdotool "${args[@]}" sleep "$pause" mouseup 1
}

# The plate's hole centres (the camera looks straight down on it) in one serpentine path.
plate_path=()
for _row in 0 1 2 3; do
  for _col in 0 1 2 3 4; do
    [ $((_row % 2)) = 1 ] && _col=$((4 - _col))
    plate_path+=($((98 + 144 * _col)) $((241 + 144 * _row)))
  done
done
unset _row _col

# Held sweeps over the plate until the result screen comes: each cooking ball the finger slides
# onto is pressed, turned and served. The screen is looked at only after several sweeps: taking
# a screenshot holds the game's drawing up, and the play's clock does not count a held-up frame.
# The result is told by its SERVED panel (ResultN_Base00 at (89, 94)): GO's orange letters
# cover the place of its heading at the start of the play.
sweep_plate_until_result() {
  pack_picture 'imgC/ResultN_Base00.png' 200x60+220+80 "$work/served_panel.png"
  _swept_to_result() {
    local pass
    for pass in 1 2 3 4 5 6 7 8; do drag_through 0.04 "${plate_path[@]}"; done
    _region_like 309 174 200 60 "$work/served_panel.png" 300 15%
  }
  wait_until "$1" "no result screen after the sweeps of the plate" _swept_to_result
  keep result
}

# Held circles round the large griddle's ball (centre 512 440 on the screen, 150 out): the
# turning arrow flips every 5 s and a turn against it adds nothing, so the finger circles two
# turns one way, then two the other, and again, until CMD [ARG...] succeeds. The path is made in
# one go: the bonus game's 30 s run from its start, and a program started for each of its points
# took that long on a loaded machine that the finger came too late to turn the ball at all.
circle_path() {
  python3 -c "import math
for i in range(8 * $2 + 1):
    a = math.radians($1 * i * 45)
    print(round(512 + 150 * math.sin(a)), round(440 - 150 * math.cos(a)))"
}
circle_ball_until() {
  local deadline=$1 what=$2 cw ccw
  shift 2
  cw=$(circle_path 1 2 | tr '\n' ' ')
  ccw=$(circle_path -1 2 | tr '\n' ' ')
  _circled_until() {
    local k
    for k in 1 2 3 4; do
      # shellcheck disable=SC2086
      drag_through 0.03 $cw
      # shellcheck disable=SC2086
      drag_through 0.03 $ccw
    done
    "$@"
  }
  wait_until "$deadline" "$what" _circled_until "$@"
}
# From the result after the normal game: its heading gone (the bonus game has come), the ball
# circled until the result after the bonus shows its TURNS panel (ResultB_Base00 at (89, 94))
# or, should the panel have come and gone between two looks on a loaded machine, its rank
# certificate, which stays until the name entry.
circle_ball_until_result() {
  _heading_gone() { ! _colour_shown 412 0 200 40 C65214 1000; }
  wait_until 120 "the result after the normal game did not give way to the bonus game" _heading_gone
  pack_picture 'imgC/ResultB_Base00.png' 200x60+220+80 "$work/turns_panel.png"
  rank_pictures_made
  _bonus_result_shown() {
    _region_like 309 174 200 60 "$work/turns_panel.png" 300 15% || _one_rank_shown
  }
  circle_ball_until "$1" "no result after the bonus while circling the ball" _bonus_result_shown
  keep result_bonus
}

# The certificate of the result after the bonus: the rank picture (drawn at (375, 292)) that
# its text matches best of the eight, clearly better than the next (they differ in the digit
# only); _one_rank_shown sets $shown_rank.
rank_pictures=(KIC026_000 KIC027_000 KIC028_000 KIC042_000 KIC043_000 KIC044_000 KIC045_000 KIC046_000)
rank_pictures_made() {
  local r
  for r in 1 2 3 4 5 6 7 8; do
    [ -f "$work/rank$r.png" ] || pack_picture "imgR/${rank_pictures[r - 1]}.png" 254x70+10+65 "$work/rank$r.png" '#FFFFF0'
  done
}
_one_rank_shown() {
  shot=$work/shot.png
  screenshot "$shot" || return 1
  local r off best=999999 next=999999 at=""
  for r in 1 2 3 4 5 6 7 8; do
    off=$(compare -metric AE -fuzz 15% "$shot[254x70+385+357]" "$work/rank$r.png" null: 2>&1)
    off=${off%.*}
    [ "$off" -ge 0 ] 2>/dev/null || return 1
    if [ "$off" -lt "$best" ]; then next=$best; best=$off; at=$r
    elif [ "$off" -lt "$next" ]; then next=$off; fi
  done
  wait_detail="rank $at differs by $best pixels, the next by $next"
  [ "$best" -le 300 ] && [ $((next - best)) -ge 200 ] && shown_rank=$at
}
wait_rank_certificate() {
  rank_pictures_made
  shown_rank=""
  wait_until "$1" "no rank certificate after the bonus" _one_rank_shown
  keep certificate_bonus
}

# Dark pixels (each channel below 30 %) of a block of the last screenshot: dark_pixels X Y W H.
dark_pixels() {
  convert "$shot" -crop "$3x$4+$1+$2" +repage -fx 'r<0.3 && g<0.3 && b<0.3' -format '%[fx:round(mean*w*h)]' info:
}

# The name typed on the touch keyboard: type_name "X Y" ... taps each key (centres on the
# screen) and waits for a glyph in the next name cell (98 x 92 at (280 + 180 c, 134)).
type_name() {
  local cell=0 key before
  for key in "$@"; do
    _region_holds 0 0 1 1 1 || fail "no screenshot"
    before=$(dark_pixels $((280 + 180 * cell)) 134 98 92)
    # shellcheck disable=SC2086
    tap $key
    _glyph_typed() {
      _region_holds 0 0 1 1 1 || return 1
      local now
      now=$(dark_pixels $((280 + 180 * $1)) 134 98 92)
      wait_detail="$now dark pixels, $2 before"
      [ $((now - $2)) -gt 300 ]
    }
    wait_until 30 "name cell $cell shows no glyph" _glyph_typed "$cell" "$before"
    cell=$((cell + 1))
  done
  keep name_typed
}

# True when the colour at (x, y) of the last screenshot is within 40 of RRGGBB in each channel.
near_colour() {
  local r=$((16#${3:0:2})) g=$((16#${3:2:2})) b=$((16#${3:4:2}))
  [ "$(convert "$shot" -crop "1x1+$1+$2" +repage \
        -format "%[fx:abs(r*255-$r)<40 && abs(g*255-$g)<40 && abs(b*255-$b)<40]" info:)" = 1 ]
}

# The editor: mark MARK and cloth CLOTH chosen (each shown chosen before the next tap), then
# OK. Marks stand in two rows of five from (16, 401), cloths in one row from (519, 401), 98
# apart; which can be chosen depends on the rank. choose_designs MARK CLOTH (cloth not 0)
choose_designs() {
  local col=$(($1 % 5)) row=$(($1 / 5))
  # A chosen mark's button turns orange.
  _mark_chosen() { _region_holds 0 0 1 1 1 && near_colour $((30 + 98 * col)) $((420 + 135 * row)) FDB963; }
  tap $((16 + 98 * col + 48)) $((401 + 135 * row + 67))
  wait_until 30 "mark $1 not shown chosen" _mark_chosen
  # The preview's cloth is no longer cloth 0's dark blue.
  _cloth_shown() { _region_holds 0 0 1 1 1 && ! near_colour 380 200 1B2A6A; }
  tap $((519 + 98 * $2 + 48)) $((401 + 67))
  wait_until 30 "no cloth $2 in the preview" _cloth_shown
  _mark_chosen || fail "mark $1 no longer shown chosen"
  keep editor_chosen
  tap 778 718
}
