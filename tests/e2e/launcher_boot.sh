#!/usr/bin/env bash
# The cabinet boots through its launcher: `logo`, started from the cabinet folder, opens one
# borderless 800x600 window at (0, 0) showing the logo picture, starts `brgame` about two seconds
# later from the first of D: .. G: whose BRGAME folder holds it, and waits for it; Escape ends the
# game, the logo stays, and Escape ends the launcher with status 0. Once with the game on D:,
# once with it only on F:. Runs on an X server of its own; $1 is the build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
logo_pid=""
trap '[ -n "$logo_pid" ] && kill "$logo_pid" 2>/dev/null; cleanup' EXIT

# The launcher's one visible window, its id in $logo_window.
_logo_window() {
  local ids
  ids=$(xdotool search --onlyvisible --pid "$logo_pid" 2>/dev/null || true)
  wait_detail="windows: ${ids:-none}"
  kill -0 "$logo_pid" 2>/dev/null || fail "logo ended early"
  [ -n "$ids" ] && [ "$(echo "$ids" | wc -l)" -eq 1 ] && logo_window=$ids
}

# The launcher's child runs the program $1 (once started, a child is the launcher until it has
# loaded the program); its pid in $game_pid.
_game_started() {
  kill -0 "$logo_pid" 2>/dev/null || fail "logo ended without starting the game"
  wait_detail="its children: $(cat /proc/"$logo_pid"/task/*/children 2>/dev/null)"
  child_of "$logo_pid" "$1"
}

_bookkeeping_written() { [ -s "$1/_KuruLog_M.log" ] && [ -s "$1/_KuruLog_B.log" ]; }
_gone() { ! kill -0 "$1" 2>/dev/null; }

# A process's start, in clock ticks since boot.
started_at() { awk '{ print $22 }' "/proc/$1/stat"; }

# Boots the cabinet with the game folder under $1 (d or f of the cabinet folder).
boot_from() {
  local drive=$1 folder=$cab/$1/BRGAME info logo_start pid status
  rm -f "$folder"/_KuruLog_*.log
  # A board of its own for each boot; the last one has gone first.
  if [ -n "$board_pid" ]; then
    kill "$board_pid" 2>/dev/null
    wait "$board_pid" 2>/dev/null
    board_pid=""
  fi
  start_board
  BRGAME_DRIVE_F=$cab/f start_in "$cab" ./logo
  logo_pid=$!
  logo_start=$(started_at "$logo_pid")

  # One window, 800x600 at (0, 0) without a border, showing the picture at its own size.
  wait_until 60 "logo opened not one window" _logo_window
  info=$(xwininfo -id "$logo_window")
  for want in 'Absolute upper-left X: *0$' 'Absolute upper-left Y: *0$' 'Width: 800$' 'Height: 600$' \
              'Border width: 0$'; do
    echo "$info" | grep -q "$want" || fail "logo's window is not as expected ($want): $info"
  done
  wait_region_like 30 0 0 800 600 "$cab/logo.bmp" 0 0 "the screen never showed the logo picture"

  # The game from its folder, two hundred 10 ms ticks after the launcher's window was made: its
  # window, and its bookkeeping files in that folder.
  wait_until 60 "logo did not start $folder/brgame" _game_started "$folder/brgame"
  [ "$(readlink -f "/proc/$game_pid/cwd")" = "$(readlink -f "$folder")" ] || fail "the game does not run in $folder"
  [ $(( $(started_at "$game_pid") - logo_start )) -ge "$(( 2 * $(getconf CLK_TCK) ))" ] || fail "the game started within 2 s"
  wait_window
  wait_until 60 "no bookkeeping files in $folder" _bookkeeping_written "$folder"

  # Escape ends the game; the launcher is back, showing its logo.
  send_escape
  pid=$game_pid
  game_pid=""
  wait_until 60 "Escape did not end the game" _gone "$pid"
  kill -0 "$logo_pid" 2>/dev/null || fail "logo ended with the game"
  [ "$(xdotool search --onlyvisible --pid "$logo_pid" 2>/dev/null)" = "$logo_window" ] || fail "logo's window is gone"
  wait_region_like 30 0 0 800 600 "$cab/logo.bmp" 0 0 "the logo did not come back after the game"

  # Escape ends the launcher. With no window manager here to activate the window left on top
  # when the game's goes, the test gives it the focus.
  escape_until_gone 60 "Escape did not end logo" "$logo_pid" "$logo_window"
  wait "$logo_pid"
  status=$?
  logo_pid=""
  [ "$status" -eq 0 ] || fail "logo ended with status $status"
  grep -q "boot error" "$work/game.err" && fail "a boot error was shown"
  echo "booted from $drive"
}

make_cabinet
boot_from d
# The game only on drive F:; D: and E: have no BRGAME folder.
mkdir -p "$cab/f"
mv "$game" "$cab/f/BRGAME"
boot_from f
echo "PASS"
