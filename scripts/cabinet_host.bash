# How this machine hosts the cabinet, sourced by run.sh, the end-to-end kit and the benchmarks
# (cabinet_host.py is the same for the Python scripts): the port settings a cabinet folder runs
# with, and a private X server.

# Replaces the shell with PROGRAM run as the cabinet runs it: drive D: is the cabinet folder's
# d, E: its stand-in removable drive usb, COM3 the board's port. More settings (BRGAME_WINDOWED,
# another drive) go before the call.
#   cabinet_exec CABINET_FOLDER BOARD_TTY PROGRAM [ARG...]
cabinet_exec() {
  local cab=$1 tty=$2
  shift 2
  BRGAME_DRIVE_D=$cab/d BRGAME_DRIVE_E=$cab/usb BRGAME_COM3=$tty exec "$@"
}

# Starts an X server of its own, 1024x768x24, and exports its DISPLAY; $xvfb_pid is the server.
# Xvfb chooses a free display number itself (-displayfd), so servers started together never
# share one (a number picked from the lock files can be given to two). The server is not reset
# when its last client goes (-noreset): a run that ends one program and starts the next would
# otherwise have it connect while the server starts over. DIR (a directory of the caller's)
# gets the server's messages, xvfb.err. Returns 1, saying why, when no server started.
#   start_x_server DIR
start_x_server() {
  local number
  mkfifo "$1/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$1/display" 2> "$1/xvfb.err" &
  xvfb_pid=$!
  # The number, or nothing when the server ended first.
  read -r number < "$1/display"
  if [ -z "$number" ]; then
    echo "Xvfb did not start: $(cat "$1/xvfb.err")" >&2
    return 1
  fi
  export DISPLAY=:$number
}
