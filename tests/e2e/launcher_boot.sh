#!/usr/bin/env bash
# The cabinet boots through its launcher: `logo`, started from the cabinet folder, opens one
# borderless 800x600 window at (0, 0) showing the logo picture, about two seconds later starts
# `brgame` from the first of D: .. G: whose BRGAME folder holds it, and waits for it; Escape ends
# the game, the logo stays, and Escape ends the launcher with status 0. Once with the game on
# D:, once with it only on F:. Runs inside xvfb-run; $1 is the build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
logo_pid=""
trap '[ -n "$logo_pid" ] && kill "$logo_pid" 2>/dev/null; cleanup' EXIT

# How many pixels of the screen's top-left 800x600 differ from the logo picture.
logo_difference() {
  import -window root "$work/screen.png" 2>/dev/null || { echo "no screenshot"; return; }
  convert "$work/screen.png" -crop 800x600+0+0 +repage "$work/screen-logo.png"
  compare -metric AE "$work/screen-logo.png" "$cab/logo.bmp" null: 2>&1
}

# Waits (at most 20 s) until the top-left of the screen is the logo picture.
wait_logo_shown() {
  local diff=""
  for _ in $(seq 1 100); do
    diff=$(logo_difference)
    [ "$diff" = "0" ] && return 0
    sleep 0.2
  done
  fail "the screen does not show the logo picture $1 ($diff pixels differ)"
}

# The launcher's visible windows, one id a line.
logo_windows() { xdotool search --onlyvisible --pid "$logo_pid" 2>/dev/null || true; }

# A process's start, in clock ticks since boot.
started_at() { awk '{ print $22 }' "/proc/$1/stat"; }

# Waits (at most $1 tenths of a second) until process $2 has ended.
wait_gone() {
  for _ in $(seq 1 "$1"); do
    kill -0 "$2" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Boots the cabinet with the game folder under $1 (d or f of the cabinet folder).
boot_from() {
  local drive=$1 folder=$cab/$1/BRGAME ids info logo_start status
  rm -f "$folder"/_KuruLog_*.log
  # A board of its own for each boot; the last one has gone first.
  if [ -n "$board_pid" ]; then
    kill "$board_pid" 2>/dev/null
    wait "$board_pid" 2>/dev/null
    board_pid=""
  fi
  start_board "120000 quit"
  (cd "$cab" && BRGAME_DRIVE_D=$cab/d BRGAME_DRIVE_E=$cab/usb BRGAME_DRIVE_F=$cab/f BRGAME_COM3=$tty \
     BRGAME_WINDOWED=1 SDL_AUDIODRIVER=dummy exec ./logo > "$work/game.out" 2> "$work/game.err") &
  logo_pid=$!
  logo_start=$(started_at "$logo_pid")

  # One window, borderless, 800x600 at (0, 0), showing the picture at its own size.
  ids=""
  for _ in $(seq 1 200); do
    ids=$(logo_windows)
    [ -n "$ids" ] && break
    kill -0 "$logo_pid" 2>/dev/null || fail "logo ended early"
    sleep 0.1
  done
  [ -n "$ids" ] || fail "logo opened no window"
  [ "$(echo "$ids" | wc -l)" -eq 1 ] || fail "logo opened more than one window: $ids"
  info=$(xwininfo -id "$ids")
  for want in 'Absolute upper-left X: *0$' 'Absolute upper-left Y: *0$' 'Width: 800$' 'Height: 600$' \
              'Border width: 0$'; do
    echo "$info" | grep -q "$want" || fail "logo's window is not as expected ($want): $info"
  done
  wait_logo_shown "before the game"

  # The game, a child of the launcher, from its folder: its window and its bookkeeping files.
  game_pid=""
  for _ in $(seq 1 300); do
    game_pid=$(cat /proc/"$logo_pid"/task/*/children 2>/dev/null | tr -d ' ')
    [ -n "$game_pid" ] && break
    kill -0 "$logo_pid" 2>/dev/null || fail "logo ended without starting the game"
    sleep 0.1
  done
  [ -n "$game_pid" ] || fail "logo did not start the game"
  [ "$(readlink -f "/proc/$game_pid/exe")" = "$(readlink -f "$folder/brgame")" ] || fail "the game started is not $folder/brgame"
  [ "$(readlink -f "/proc/$game_pid/cwd")" = "$(readlink -f "$folder")" ] || fail "the game does not run in $folder"
  # Two hundred 10 ms ticks after the launcher's window was made.
  [ $(( $(started_at "$game_pid") - logo_start )) -ge "$(( 2 * $(getconf CLK_TCK) ))" ] || fail "the game started within 2 s"
  wait_window
  for _ in $(seq 1 200); do
    [ -s "$folder/_KuruLog_M.log" ] && [ -s "$folder/_KuruLog_B.log" ] && break
    sleep 0.1
  done
  [ -s "$folder/_KuruLog_M.log" ] && [ -s "$folder/_KuruLog_B.log" ] || fail "no bookkeeping files in $folder"

  # Escape ends the game; the launcher is back, showing its logo.
  xdotool key --window "$window" Escape || xdotool key Escape
  wait_gone 200 "$game_pid" || fail "Escape did not end the game"
  game_pid=""
  kill -0 "$logo_pid" 2>/dev/null || fail "logo ended with the game"
  [ "$(logo_windows)" = "$ids" ] || fail "logo's window is gone"
  wait_logo_shown "after the game"

  # Escape ends the launcher. With no window manager here to activate the window left on top
  # when the game's goes, the test gives it the focus.
  xdotool windowfocus --sync "$ids"
  xdotool key --window "$ids" Escape || xdotool key Escape
  wait_gone 200 "$logo_pid" || fail "Escape did not end logo"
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
