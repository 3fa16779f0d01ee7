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

# No board: COM3 names a device that does not exist. The X server goes once the game has given
# up on the port and its error screen shows (not while the launcher's logo, as bright, is up).
start_launcher
wait_stderr 600 "COM3: cannot open $tty"
wait_fatal_screen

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
