#!/usr/bin/env bash
# Sets up, builds, and boots the cabinet the way it boots itself: the simulated I/O board runs in
# this terminal (its keys drive coins and switches), and the launcher `logo`, started from the
# cabinet folder, shows its logo and starts the game program from d:\BRGAME. With a desktop they
# open windows on it; without one they run on a private Xvfb server.
#
# The cabinet runs from its own copy of the generated folder, build/run-cabinet: made when it is
# missing and kept between runs, so the bookkeeping and the imported QR list persist. A new
# build's programs and data are copied in; `--fresh` starts from the generated folder again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/cabinet_host.bash

fresh=0
case "${1:-}" in
  "") ;;
  --fresh) fresh=1 ;;
  *) echo "usage: bash scripts/run.sh [--fresh]" >&2; exit 2 ;;
esac

bash scripts/setup.sh
# The tree the test command builds too (its test switch changes what is registered, not what is
# compiled), but only what the cabinet needs: the programs and the generated folder.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# As many jobs as CMake's own CMAKE_BUILD_PARALLEL_LEVEL says when it is set (a machine shared
# with other work), else one a core.
cmake --build build -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target cabinet_programs boardsim

generated=$root/build/cabinet
cabinet=$root/build/run-cabinet
[ -x "$generated/logo" ] && [ -x "$generated/d/BRGAME/brgame" ] ||
  { echo "run.sh: no launcher or game program in $generated" >&2; exit 1; }
[ "$fresh" = 1 ] && rm -rf "$cabinet"
[ -d "$cabinet" ] || cp -r "$generated" "$cabinet"
cp "$generated/logo" "$generated/logo.bmp" "$cabinet/"
cp "$generated/d/BRGAME/brgame" "$cabinet/d/BRGAME/"
cp -r "$generated/d/BRGAME/hxdata/." "$cabinet/d/BRGAME/hxdata/"

out=$(mktemp -d)
# The programs' messages, kept after the run.
log=$root/build/run-cabinet.log
xvfb_pid="" launcher_pid="" reader_pid=""

# The processes a process started.
children_of() { cat /proc/"$1"/task/*/children 2>/dev/null || true; }

# Waits (at most $2 tenths of a second) until process $1 has ended.
wait_gone() {
  for _ in $(seq 1 "$2"); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Ends the launcher $1: the game first (the launcher waits for it and hears nothing until it has
# ended), then the launcher itself.
end_launcher() {
  local game
  for game in $(children_of "$1"); do
    kill "$game" 2>/dev/null || true
    wait_gone "$game" 50 || kill -9 "$game" 2>/dev/null || true
  done
  kill "$1" 2>/dev/null || true
  wait_gone "$1" 50 || kill -9 "$1" 2>/dev/null || true
}

# Stops what is still running: the launcher's runner ends the cabinet when it sees the stop
# file, then the X server goes.
stop_cabinet() {
  touch "$out/stop"
  for job in $launcher_pid $reader_pid; do wait "$job" 2>/dev/null || true; done
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$out"
}
trap stop_cabinet EXIT

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  start_x_server "$out" || exit 1
else
  export BRGAME_WINDOWED=${BRGAME_WINDOWED:-1}
fi

# The launcher starts once the board has given its line, and runs until it ends.
(
  until [ -s "$out/board.path" ]; do
    [ -e "$out/stop" ] && exit 0
    sleep 0.1
  done
  cd "$cabinet"
  cabinet_exec "$cabinet" "$(cat "$out/board.path")" ./logo > "$log" 2>&1 &
  logo=$!
  how=""
  while kill -0 "$logo" 2>/dev/null; do
    if [ -e "$out/stop" ]; then
      how=" (stopped by q)"
      end_launcher "$logo"
    fi
    sleep 0.2
  done
  status=0
  wait "$logo" || status=$?
  # The programs' own last messages, without blank lines and the audio library's start-up noise
  # (a log of that noise alone has none): a closing error takes several lines.
  last=$(grep -v -e '^[[:space:]]*$' -e '^ALSA lib' -e 'jack' -e 'Jack' -e '^Cannot connect to server' "$log" |
         tail -n 5) || true
  printf '\r\ncabinet ended with status %d%s; ' "$status" "$how"
  if [ -n "$last" ]; then
    printf 'the last messages:\r\n'
    printf '%s\n' "$last" | sed 's/[[:space:]]*$//; s/^/  /; s/$/\r/'
  else
    printf 'no message\r\n'
  fi
  printf 'the messages of the run: %s\r\n' "$log"
  [ -n "$how" ] || printf 'press q to stop the board\r\n'
) &
launcher_pid=$!

# The board's first line is its pseudo-terminal; the rest is its status, shown here.
mkfifo "$out/board"
(
  read -r tty || exit 0
  echo "$tty" > "$out/board.path.new"
  mv "$out/board.path.new" "$out/board.path"
  echo "board on $tty"
  # The board's p key: a screenshot of the display the cabinet runs on, into the build tree.
  while IFS= read -r line; do
    case $line in
      *"screenshot requested"*)
        mkdir -p "$root/build/screenshots"
        shot=$root/build/screenshots/cabinet-$(date +%Y%m%d-%H%M%S).png
        if import -window root "$shot" 2>/dev/null; then
          printf 'screenshot saved: %s\r\n' "$shot"
        else
          printf 'screenshot failed on display %s\r\n' "$DISPLAY"
        fi ;;
      *) printf '%s\n' "$line" ;;
    esac
  done
) < "$out/board" &
reader_pid=$!
build/tools/boardsim/boardsim > "$out/board" || true
# Stopping the board stops the cabinet too (the trap).
