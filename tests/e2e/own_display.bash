#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb chooses a free display number itself
# (-displayfd), so runs side by side never share a display (xvfb-run -a picks a number from
# the lock files and can give two runs started together the same one).
#   bash own_display.bash CMD [ARG...]      the screen is 1024x768x24
set -u
tmp=$(mktemp -d)
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$tmp/display" 2> "$tmp/xvfb.err" &
xvfb=$!
read -r number < "$tmp/display"
if [ -z "$number" ]; then
  echo "Xvfb did not start: $(cat "$tmp/xvfb.err")" >&2
  rm -rf "$tmp"
  exit 1
fi
DISPLAY=:$number "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$tmp"
exit "$status"
