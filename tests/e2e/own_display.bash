#!/usr/bin/env bash
# Runs a command on an X server of its own (start_x_server), so runs side by side never share a
# display.
#   bash own_display.bash CMD [ARG...]      the screen is 1024x768x24
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/cabinet_host.bash"
tmp=$(mktemp -d)
xvfb_pid=""
# The server goes with this script however it ends (a test's time-out kills it): a server left
# behind keeps its display's abstract socket, and a later server given that number unreachable.
child=""
trap '[ -n "$child" ] && kill "$child" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
start_x_server "$tmp" || exit 1
# In the background, so that a TERM reaches the traps at once rather than after the command.
"$@" &
child=$!
wait "$child"
status=$?
child=""
exit "$status"
