# Whole plays on the cabinet as it boots itself (sourced by whole_plays.sh and bench/day_run.sh):
# `logo` started from the cabinet folder starts brgame, boardsim is the board, xdotool the finger.
# Every step waits for the screen, board line or file field it expects. Needs cabinet.bash.
here_e2e=$(dirname "${BASH_SOURCE[0]}")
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

kuru() { python3 "$here_e2e/kuru_record.py" "$@"; }

# The record of the main file as JSON, one value picked by a python expression over r.
field() { kuru "$game/_KuruLog_M.log" | python3 -c "import json,sys; r=json.load(sys.stdin); print($1)"; }

# The bookkeeping files made by one boot of the game, then the play time set to 5 s in both.
prepare_record() {
  start_game
  wait_window
  wait_region 90 800 700 200 60 'mean>0.02' "no credit panel after the first loading"
  xdotool key --window "$window" Escape || xdotool key Escape
  wait_exit 60
  [ "$status" -eq 0 ] || fail "first boot ended with status $status"
  kuru "$game/_KuruLog_M.log" set play_time "${1:-0}"
  kuru "$game/_KuruLog_B.log" set play_time "${1:-0}"
}

# The cabinet booted by its launcher; $game_pid is the game, a child of the launcher.
boot_cabinet() {
  (cd "$cab" && BRGAME_DRIVE_D=$cab/d BRGAME_DRIVE_E=$cab/usb BRGAME_COM3=$tty BRGAME_WINDOWED=1 \
     SDL_AUDIODRIVER=dummy exec ./logo > "$work/game.out" 2> "$work/game.err") &
  logo_pid=$!
  _game_started() {
    kill -0 "$logo_pid" 2>/dev/null || fail "logo ended early"
    game_pid=$(cat /proc/"$logo_pid"/task/*/children 2>/dev/null | tr -d ' ')
    [ -n "$game_pid" ]
  }
  wait_until 60 "logo did not start the game" _game_started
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
wait_play_screen()   { wait_colour "$1" 362 0 300 80 BEA730 300 "no play timer on the screen"; keep play; }
wait_result_screen() { wait_colour "$1" 412 0 200 40 C65214 1000 "no RESULT heading"; keep result; }
wait_fail_certificate() { wait_colour "$1" 412 370 200 60 808080 100 "no FAIL certificate"; keep certificate; }
wait_name_entry()    { wait_colour "$1" 300 35 40 30 C44060 600 "no ENTER NAME heading"; keep name_entry; }
wait_editor()        { wait_colour "$1" 310 35 40 20 476AB3 400 "no NOREN EDIT heading"; keep editor; }
wait_qr_offer()      { wait_colour "$1" 312 250 400 250 CEE9FB 3000 "no QR offer"; keep qr_offer; }
# After a play: the QR offer, or once the list's codes are all issued the "NO MORE QR" board
# (white, at 265,331, 494 x 96) over the veiled title; $qr_shown says which.
wait_qr_offer_or_used_up() {
  _offer_or_board() {
    _colour_shown 312 250 400 250 CEE9FB 3000 && { qr_shown=offer; return 0; }
    [ "$(colour_count 265 331 494 96 FFFFFF)" -ge 30000 ] && { qr_shown=used_up; return 0; }
    return 1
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
    service) press service ;;
  esac
  _playing() {
    tap 512 400
    _colour_shown 362 0 300 80 BEA730 300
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
  local ok=${1:-0}
  buy_and_start "${2:-coin}"
  wait_result_screen 60
  wait_fail_certificate 60
  wait_name_entry 90
  [ "$ok" = 1 ] && tap 779 700
  wait_editor 90
  [ "$ok" = 1 ] && tap 778 718
  wait_qr_offer_or_used_up 90
}
