# Shared by the end-to-end scripts (sourced): a private copy of the generated cabinet folder,
# the board simulator on a script, the game started from its folder, and the bookkeeping file.
# $1 is the build directory.
build=$1
work=$(mktemp -d)
cab=$work/cabinet
game=$cab/d/BRGAME
game_pid=""
board_pid=""
tty=/nonexistent/tty

cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] && echo "work kept in $work" || rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/game.err" ] && { echo "--- brgame stderr"; cat "$work/game.err"; }
  exit 1
}

# The cabinet folder as the build generates it.
make_cabinet() {
  cp -r "$build/cabinet" "$cab"
  [ -f "$game/hxdata/data.bin" ] && [ -f "$game/hxdata/sound.bin" ] || fail "the cabinet folder has no packs"
}

# boardsim with a script ("<ms> <action>" lines); sets $tty to its pseudo-terminal.
start_board() {
  printf '%s\n' "$@" > "$work/board.script"
  "$build/tools/boardsim/boardsim" --script "$work/board.script" --log "$work/board.log" \
    > "$work/board.out" 2>&1 &
  board_pid=$!
  for _ in $(seq 1 50); do
    [ -s "$work/board.out" ] && break
    sleep 0.1
  done
  tty=$(head -n 1 "$work/board.out")
  [ -e "$tty" ] || fail "boardsim gave no pseudo-terminal: $(cat "$work/board.out")"
}

start_game() {
  (cd "$game" && BRGAME_DRIVE_D=$cab/d BRGAME_DRIVE_E=$cab/usb BRGAME_COM3=$tty BRGAME_WINDOWED=1 \
     SDL_AUDIODRIVER=dummy exec ./brgame > "$work/game.out" 2> "$work/game.err") &
  game_pid=$!
}

# The game's window id in $window.
wait_window() {
  window=""
  for _ in $(seq 1 100); do
    window=$(xdotool search --name '^Kurumaru$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "brgame ended early"
    sleep 0.1
  done
  fail "no window titled Kurumaru"
}

# Waits (at most $1 tenths of a second) for a line on the game's stderr matching $2.
wait_stderr() {
  for _ in $(seq 1 "$1"); do
    grep -q "$2" "$work/game.err" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "stderr never showed '$2'"
}

# Waits for the game to end and sets $status; a message box still open is dismissed.
wait_exit() {
  for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    xdotool key Return 2>/dev/null || true
    sleep 0.2
  done
  kill -0 "$game_pid" 2>/dev/null && fail "brgame did not end"
  wait "$game_pid"
  status=$?
  game_pid=""
}

# The fatal-error screen as a person sees it: waits (at most 20 s) until the bands and the error
# picture are on the screen, keeps the screenshot as $work/fatal.png, then closes it with Escape.
dismiss_fatal_screen() {
  local band picture
  for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || fail "brgame ended before its error screen"
    import -window root "$work/fatal.png" 2>/dev/null
    band=$(convert "$work/fatal.png" -crop 1x1+512+2 +repage -format '%[fx:b>0.5 && r<0.5]' info: 2>/dev/null)
    picture=$(convert "$work/fatal.png" -crop 40x40+492+280 +repage -format '%[fx:mean>0.6]' info: 2>/dev/null)
    [ "$band" = "1" ] && [ "$picture" = "1" ] && break
    sleep 0.2
  done
  [ "$band" = "1" ] && [ "$picture" = "1" ] || fail "no error screen with its bands and picture"
  xdotool key Escape
}

# A u32 of the bookkeeping record's first copy at a byte offset: record FILE OFFSET.
record() {
  python3 -c 'import struct,sys; print(struct.unpack_from("<I", open(sys.argv[1],"rb").read(), int(sys.argv[2], 0))[0])' "$1" "$2"
}
