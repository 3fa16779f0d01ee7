"""How this machine hosts the cabinet, for the Python scripts of the tests and benchmarks
(cabinet_host.bash is the same for the shell scripts): the port settings a cabinet folder runs
with, and a private X server."""
import os
import subprocess
import tempfile


def cabinet_env(cab, tty, **more):
    """The environment of a program run as a test runs the cabinet: drive D: is the cabinet
    folder's d, E: its stand-in removable drive usb, COM3 the board's port; windowed and
    silent. `more` adds or replaces settings."""
    return dict(os.environ, BRGAME_DRIVE_D=os.path.join(cab, "d"), BRGAME_DRIVE_E=os.path.join(cab, "usb"),
                BRGAME_COM3=tty, BRGAME_WINDOWED="1", SDL_AUDIODRIVER="dummy", **more)


class XServer:
    """An X server of its own, 1024x768x24, as start_x_server in cabinet_host.bash starts it:
    Xvfb chooses a free display number itself (-displayfd) and is not reset when its last
    client goes (-noreset). `display` is its DISPLAY, `proc` the server."""

    def __init__(self):
        read, write = os.pipe()
        # Its messages in a file: a pipe nobody reads would stop the server once full.
        self.err = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=self.err)
        os.close(write)
        # The number once the server is ready, or nothing when it ended first.
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            self.proc.wait()
            self.err.seek(0)
            raise SystemExit(f"Xvfb did not start: {self.err.read().decode(errors='replace')}")
        self.display = f":{number}"

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        self.err.close()
