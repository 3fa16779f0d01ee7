#!/usr/bin/env bash
# The X server goes away while the booted cabinet shows an error screen: the board does not
# answer, so the game shows error 12 on its error screen over the launcher's logo. Both programs
# must end by themselves: the game with the error's status once its screen is gone, the launcher
# once the game has ended, neither left running blind. Runs on an X server of its own, which it
# kills; $1 is the build directory.
set -u
source "$(dirname "$0")/cabinet.bash"
logo_pid=""
trap '[ -n "$logo_pid" ] && kill "$logo_pid" 2>/dev/null; cleanup' EXIT
make_cabinet
find_own_x_server

# No board: COM3 names a device that does not exist.
release_keys
(cd "$cab" && BRGAME_DRIVE_D=$cab/d BRGAME_DRIVE_E=$cab/usb BRGAME_COM3=$tty BRGAME_WINDOWED=1 \
   SDL_AUDIODRIVER=dummy exec ./logo > "$work/game.out" 2> "$work/game.err") &
logo_pid=$!
_game_started() {
  kill -0 "$logo_pid" 2>/dev/null || fail "logo ended without starting the game"
  child_of "$logo_pid" "$game/brgame"
}
wait_until 60 "logo did not start the game" _game_started
_fatal_shown() {
  screenshot "$work/fatal.png" || return 1
  [ "$(convert "$work/fatal.png" -crop 40x40+492+280 +repage -format '%[fx:mean>0.6]' info: 2>/dev/null)" = 1 ]
}
wait_until 120 "no error screen for the missing board" _fatal_shown

kill -KILL "$xserver_pid"
# Its display number is free for the next server started on the machine: nothing of this test
# may reach that one.
unset DISPLAY

_gone() { ! kill -0 "$1" 2>/dev/null; }
pid=$game_pid
wait_until 120 "the game kept running without its display" _gone "$pid"
game_pid=""
wait_until 120 "the launcher kept running without its display" _gone "$logo_pid"
wait "$logo_pid"
logo_pid=""
grep -q 'Error running = No:( 0012 )' "$work/game.err" || fail "the game did not end on error 12"
echo "PASS"
