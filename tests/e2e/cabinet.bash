# Shared by the end-to-end scripts (sourced): a private copy of the generated cabinet folder,
# the board simulator (on a script and on actions the test sends), the game started from its
# folder, and the bookkeeping file; wait.bash (sourced here) holds the waits and board actions.
# $1 is the build directory.
build=$1
work=$(mktemp -d)
cab=$work/cabinet
game=$cab/d/BRGAME
game_pid=""
board_pid=""
board_fd=""
tty=/nonexistent/tty
# The test's name for its kept files: the script, and the row a table script is given ($3).
keep_name=$(basename "$0" .sh)${3:+_${3##*/}}
kit=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$kit/../../scripts/cabinet_host.bash"
source "$kit/wait.bash"

cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null && wait "$board_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/game.err" ] && { echo "--- brgame stderr"; cat "$work/game.err"; }
  [ -f "$work/board.out" ] && { echo "--- boardsim output (last lines)"; tail -n 20 "$work/board.out"; }
  # The screenshots and logs of a failed run are kept for a look: in E2E_KEEP=<dir>, or else
  # in the build's e2e-artifacts/failed/<test>/.
  local keep_dir=${E2E_KEEP:-$build/e2e-artifacts/failed/$keep_name}
  mkdir -p "$keep_dir" && cp "$work"/*.png "$work"/*.log "$work"/*.out "$work"/*.err "$keep_dir"/ 2>/dev/null
  echo "kept: $keep_dir"
  exit 1
}

# The cabinet folder as the build generates it.
make_cabinet() {
  cp -r "$build/cabinet" "$cab"
  [ -f "$game/hxdata/data.bin" ] && [ -f "$game/hxdata/sound.bin" ] || fail "the cabinet folder has no packs"
}

# boardsim, with an optional script ("<ms> <action>" lines, ms from the board's start) and its
# control FIFO for press, insert_coin and board; sets $tty to its pseudo-terminal.
start_board() {
  printf '%s\n' "$@" > "$work/board.script"
  rm -f "$work/board.fifo" "$work/board.out" "$work/board.log"
  mkfifo "$work/board.fifo"
  [ -n "$board_fd" ] && exec {board_fd}>&-
  # Read and write: opening never blocks, and the board's end cannot make a write kill the test.
  exec {board_fd}<>"$work/board.fifo"
  board_sent=0
  "$build/tools/boardsim/boardsim" --script "$work/board.script" --log "$work/board.log" \
    --control "$work/board.fifo" > "$work/board.out" 2>&1 &
  board_pid=$!
  _board_ready() { [ -s "$work/board.out" ]; }
  wait_until 30 "boardsim gave no pseudo-terminal" _board_ready
  tty=$(head -n 1 "$work/board.out")
  [ -e "$tty" ] || fail "boardsim gave no pseudo-terminal: $(cat "$work/board.out")"
}

# A program run as the cabinet runs it (cabinet_exec: the drive map and the board's port),
# windowed and silent, from folder DIR; its output in game.out and game.err, its pid in $!.
#   start_in DIR PROGRAM [ARG...]
start_in() {
  local dir=$1
  shift
  release_keys
  (cd "$dir" && BRGAME_WINDOWED=1 SDL_AUDIODRIVER=dummy cabinet_exec "$cab" "$tty" "$@" \
     > "$work/game.out" 2> "$work/game.err") &
}

# A program of the game's folder, the game's pid $game_pid.
start_in_game() {
  start_in "$game" "$@"
  game_pid=$!
}

start_game() { start_in_game ./brgame; }

# The cabinet booted by its launcher from the cabinet folder: $logo_pid is the launcher and, once
# it has started the game, $game_pid the game (the launcher's child, not the test's).
start_launcher() {
  start_in "$cab" ./logo
  logo_pid=$!
  _game_started() {
    kill -0 "$logo_pid" 2>/dev/null || fail "logo ended early"
    child_of "$logo_pid" "$game/brgame"
  }
  wait_until 60 "logo did not start the game" _game_started
}

# The game started at a screen by brgame_from (MODULE [ARGS...], see its --help); module 0 runs
# the resident module alone, for the tests of what it does under any screen.
start_game_from() { start_in_game "$build/tests/brgame_from" "$@"; }

# The bookkeeping file read and patched through the record's layout (kuru_record.py): the record
# as JSON, one number of it (kuru FILE get FIELD) or one written (kuru FILE set FIELD VALUE).
kuru() { python3 "$kit/kuru_record.py" "$@"; }
# One number of the record's first copy by its field's name: record FILE FIELD, e.g. total or
# error_history[0].module_and_code.
record() { kuru "$1" get "$2"; }

# Waits (at most $1 s, 60 by default) for the game to end and sets $status; a message box still
# open is dismissed.
wait_exit() {
  _game_ended() {
    kill -0 "$game_pid" 2>/dev/null || return 0
    xdotool key Return 2>/dev/null || true
    return 1
  }
  local pid=$game_pid
  game_pid=""
  wait_until "${1:-60}" "brgame did not end" _game_ended
  wait "$pid"
  status=$?
}

# The fatal-error screen as a person sees it: waits until the bands and the error picture are
# on the screen and keeps the screenshot as $work/fatal.png.
wait_fatal_screen() {
  _fatal_shown() {
    screenshot "$work/fatal.png" || return 1
    [ "$(convert "$work/fatal.png" -crop 1x1+512+2 +repage -format '%[fx:b>0.5 && r<0.5]' info: 2>/dev/null)" = 1 ] &&
      [ "$(convert "$work/fatal.png" -crop 40x40+492+280 +repage -format '%[fx:mean>0.6]' info: 2>/dev/null)" = 1 ]
  }
  wait_until 60 "no error screen with its bands and picture" _fatal_shown
}

# The fatal-error screen waited for, then closed with Escape.
dismiss_fatal_screen() {
  wait_fatal_screen
  xdotool key Escape
}

# The test's own X server: own_display.bash starts it beside the test, from the same shell, so
# it is the Xvfb among that shell's children. Sets $xserver_pid; fails when there is none.
find_own_x_server() {
  local pid
  xserver_pid=""
  for pid in $(cat /proc/"$PPID"/task/*/children 2>/dev/null); do
    if [ "$(basename "$(readlink -f "/proc/$pid/exe" 2>/dev/null)")" = Xvfb ]; then
      xserver_pid=$pid
      return 0
    fi
  done
  fail "no X server of this test's own beside it (run it under own_display.bash)"
}
