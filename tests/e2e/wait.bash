# Waiting for what an end-to-end test checks (sourced by cabinet.bash; uses its $work, $game_pid,
# record and fail). A test acts, then waits for the screen, file or board line that shows the
# action took effect, then acts again: no step relies on a fixed sleep being long enough, so the
# tests pass on a loaded machine.
#
# Every wait polls its condition until it holds or DEADLINE seconds pass, then fails with
# "FAIL: <what> (not within N s)" and the game's stderr. Give generous deadlines (tens of
# seconds): they cost nothing when the condition comes quickly. E2E_DEADLINE_SCALE (a whole
# number, 1 by default) multiplies every deadline on a very slow machine.
#
#   wait_until DEADLINE WHAT CMD [ARG...]     CMD succeeds
#   wait_region DEADLINE X Y W H FX [WHAT]    an ImageMagick fx predicate over the crop of a
#                                             screenshot holds, e.g. 'mean>0.02', 'maxima==0'
#   wait_pixel DEADLINE X Y RRGGBB [WHAT]     one pixel of the screen has that colour
#   wait_region_like DEADLINE X Y W H REF [MAXPIXELS] [FUZZ] [WHAT]
#                                             the crop matches picture REF (W x H): at most
#                                             MAXPIXELS (40) pixels differ by more than FUZZ (10%)
#   wait_region_change DEADLINE X Y W H BEFORE [WHAT]
#                                             the crop differs from the same crop of BEFORE
#   wait_record DEADLINE FILE FIELD OP VALUE [WHAT]
#                                             the number FIELD of the bookkeeping file FILE
#                                             (cabinet.bash's record) compares with VALUE by
#                                             OP (-eq -ne -ge -gt -le -lt)
#   wait_board_line DEADLINE REGEX [WHAT]     a line of the board's frame log (the commands
#                                             the game sent, "<ms> %141") or of its output
#                                             (its state lines, "coin inserted", "ok <n> ...")
#                                             matches the extended regular expression
#   wait_still DEADLINE [WHAT]                two screenshots in a row are the same: a fade
#                                             or a page change has finished
#   wait_window [DEADLINE]                    the game's window exists; its id in $window
#   wait_stderr TENTHS PATTERN                a line of the game's stderr matches (grep BRE)
#   child_of PID PROGRAM                      sets $game_pid to the child of process PID that
#                                             runs PROGRAM (a path); fails while there is none
#   send_escape [WINDOW]                      Escape to WINDOW ($window), or else to the focus
#   escape_until_gone DEADLINE WHAT PID WINDOW
#                                             Escape to WINDOW (focused first), sent again
#                                             about once a second, until process PID has gone
#
# The wait's last finding (a field's value, a pixel count) is added to its FAIL message.
# After each screen wait the screenshot it matched is in $shot ($work/shot.png); take one
# yourself with `screenshot FILE`.
#
# The board (started by start_board) also takes actions when the test decides; each returns
# once the board has done it:
#   hold SWITCH CMD [ARG...]  test, service or touch down until CMD (a wait for the game's
#                             answer) returns, then up
#   press SWITCH [MS]         the switch down for MS ms (150), then up
#   insert_coin               one coin pulse
#   board ACTION              any boardsim action: "test 1", "touch 0", "raw %140", "quit", ...
# The game reads the switches' levels once a frame, so a press shorter than a frame of a
# loaded machine can pass unseen: hold a switch until the game has answered. (Coins are
# counted by the driver's own thread and are never missed.)

shot=""

# Seconds from a deadline, scaled.
_wait_ms() { echo $(( $1 * ${E2E_DEADLINE_SCALE:-1} * 1000 )); }
_now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

wait_until() {
  local deadline=$1 what=$2
  shift 2
  local end=$(( $(_now_ms) + $(_wait_ms "$deadline") ))
  wait_detail=""
  while :; do
    "$@" && return 0
    if [ -n "${game_pid:-}" ] && ! kill -0 "$game_pid" 2>/dev/null; then
      "$@" && return 0
      # Its status when it is this shell's child (a launcher's game is not).
      local ended=0 status_note=""
      wait "$game_pid" 2>/dev/null || ended=$?
      [ "$ended" = 127 ] || status_note=", status $ended"
      fail "$what (brgame ended while waiting$status_note)${wait_detail:+; $wait_detail}"
    fi
    [ "$(_now_ms)" -lt "$end" ] ||
      fail "$what (not within $(( deadline * ${E2E_DEADLINE_SCALE:-1} )) s)${wait_detail:+; $wait_detail}"
    sleep 0.1
  done
}

screenshot() { import -window root "$1" 2>/dev/null; }

_region_holds() {
  shot=$work/shot.png
  screenshot "$shot" || return 1
  [ "$(convert "$shot[$3x$4+$1+$2]" -format "%[fx:($5)?1:0]" info: 2>/dev/null)" = 1 ]
}
wait_region() {
  wait_until "$1" "${7:-screen region $4x$5+$2+$3 never showed $6}" _region_holds "$2" "$3" "$4" "$5" "$6"
}

wait_pixel() {
  local r=$((16#${4:0:2})) g=$((16#${4:2:2})) b=$((16#${4:4:2}))
  wait_region "$1" "$2" "$3" 1 1 "abs(r*255-$r)<0.5 && abs(g*255-$g)<0.5 && abs(b*255-$b)<0.5" \
    "${5:-pixel ($2, $3) never read $4}"
}

_region_like() {
  shot=$work/shot.png
  screenshot "$shot" || return 1
  local off
  off=$(compare -metric AE -fuzz "$7" "$shot[$3x$4+$1+$2]" "$5" null: 2>&1)
  wait_detail="$off pixels differ"
  [ -n "$off" ] && [ "${off%.*}" -le "$6" ] 2>/dev/null
}
wait_region_like() {
  wait_until "$1" "${9:-screen region $4x$5+$2+$3 never matched $6}" \
    _region_like "$2" "$3" "$4" "$5" "$6" "${7:-40}" "${8:-10%}"
}

_region_changed() {
  shot=$work/shot.png
  screenshot "$shot" || return 1
  local off
  off=$(compare -metric AE "$shot[$3x$4+$1+$2]" "$5[$3x$4+$1+$2]" null: 2>&1)
  [ -n "$off" ] && [ "${off%.*}" -gt 0 ] 2>/dev/null
}
wait_region_change() {
  wait_until "$1" "${7:-screen region $4x$5+$2+$3 never changed}" _region_changed "$2" "$3" "$4" "$5" "$6"
}

_screen_still() {
  local previous=$work/still.png off
  [ -f "$shot" ] && cp "$shot" "$previous"
  shot=$work/shot.png
  screenshot "$shot" || return 1
  [ -f "$previous" ] || return 1
  off=$(compare -metric AE "$shot" "$previous" null: 2>&1)
  [ -n "$off" ] && [ "${off%.*}" -eq 0 ] 2>/dev/null
}
wait_still() {
  rm -f "$work/still.png"
  shot=""
  wait_until "$1" "${2:-the screen never came to rest}" _screen_still
}

_record_holds() {
  local v
  v=$(record "$1" "$2" 2>/dev/null) || { wait_detail="the file is unreadable"; return 1; }
  wait_detail="it reads $v"
  [ "$v" "$3" "$4" ]
}
wait_record() {
  wait_until "$1" "${6:-$(basename "$2") $3 never $4 $5}" _record_holds "$2" "$3" "$4" "$5"
}

_board_line() { cat "$work/board.log" "$work/board.out" 2>/dev/null | grep -Eq -- "$1"; }
wait_board_line() {
  wait_until "$1" "${3:-the board never showed a line matching '$2'}" _board_line "$2"
}

wait_window() {
  window=""
  _find_window() {
    window=$(timeout 20 xdotool search --name '^Kurumaru$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    wait_detail="the display's windows: $(timeout 20 xwininfo -root -tree 2>&1 | grep -E '^ +(0x|[0-9]+ child)' | tr -s ' ' | head -n 8 | tr '\n' ';')"
    return 1
  }
  wait_until "${1:-60}" "no window titled Kurumaru" _find_window
}

# The keys the tests press through the X server (Escape, Return) let go before a program starts:
# a press whose release was lost (the xdotool that sent it ended as the window it went to
# closed) stays down in the server, and a program reads it as pressed once its window has the
# focus, so the next game ended at its start as if Escape had been pressed.
release_keys() { xdotool keyup Escape keyup Return 2>/dev/null || true; }

# A launcher can have other short-lived children than the game (the desktop bus that SDL starts
# on a display without one), so the child is told by the program it runs.
child_of() {
  local want pid
  want=$(readlink -f "$2")
  for pid in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    if [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$want" ]; then
      game_pid=$pid
      return 0
    fi
  done
  return 1
}

# Escape to the game's window ($1, $window by default), or else to the focus when that fails.
send_escape() { xdotool key --window "${1:-$window}" Escape || xdotool key Escape; }

# A key sent once can be lost while a program is busy (a launcher waiting for its child, a
# loading screen): sending it again costs nothing once the program has gone.
escape_until_gone() {
  local tries=0
  _escape_sent() {
    kill -0 "$3" 2>/dev/null || return 0
    if [ $(( tries++ % 10 )) -eq 0 ]; then
      { xdotool windowfocus "$4"; send_escape "$4"; } 2>/dev/null
    fi
    return 1
  }
  wait_until "$1" "$2" _escape_sent "$@"
}

wait_stderr() {
  _stderr_has() { grep -q "$1" "$work/game.err" 2>/dev/null; }
  wait_until "$(( ($1 + 9) / 10 ))" "stderr never showed '$2'" _stderr_has "$2"
}

# Board actions through its control FIFO, each waited for by its acknowledgement.
board_sent=0
board() {
  [ -n "${board_fd:-}" ] || fail "board action '$*' without a board"
  echo "$*" >&"$board_fd"
  board_sent=$((board_sent + 1))
  wait_board_line 30 "^ok $board_sent " "the board never did '$*'"
}
press() { board press "$1" "${2:-150}"; }
hold() {
  local switch=$1
  shift
  board "$switch 1"
  "$@"
  board "$switch 0"
}
insert_coin() { board coin; }
