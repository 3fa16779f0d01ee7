#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb chooses a free display number itself
# (-displayfd), so runs side by side never share a display (xvfb-run -a picks a number from
# the lock files and can give two runs started together the same one). The server is not reset
# when its last client goes (-noreset): a test that ends one game and starts the next would
# otherwise have it connect while the server starts over.
#   bash own_display.bash CMD [ARG...]      the screen is 1024x768x24
set -u
tmp=$(mktemp -d)
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$tmp/display" 2> "$tmp/xvfb.err" &
xvfb=$!
# The server goes with this script however it ends (a test's time-out kills it): a server left
# behind keeps its display's abstract socket, and a later server given that number unreachable.
child=""
trap '[ -n "$child" ] && kill "$child" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
read -r number < "$tmp/display"
if [ -z "$number" ]; then
  echo "Xvfb did not start: $(cat "$tmp/xvfb.err")" >&2
  exit 1
fi
# In the background, so that a TERM reaches the traps at once rather than after the command.
DISPLAY=:$number "$@" &
child=$!
wait "$child"
status=$?
child=""
exit "$status"
