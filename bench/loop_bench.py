#!/usr/bin/env python3
"""The running program, measured from outside: start-up (exec to the first frame of the main
loop) and the loop (presents per second and CPU per second) on the resident screen alone, in the
title's attract and in the TEST MENU, each in a private copy of the generated cabinet, on its own Xvfb, with the I/O board
simulated and the presents counted by a preloaded shim. Prints one line of figures per
measurement as "name value unit"."""
import argparse
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# The device's first frame, then the loading screen's 7 steps of two frames each; the next
# present is the loop's first.
LOADING_PRESENTS = 15
MILESTONES = (0, 1, 3, 5, 7, 9, 11, 13, 15)
STEPS_PER_SECOND = 1000 / 16
LOADING_PHASES = ("window_and_device", "first_loading_frame", "record_and_services", "sound_pack",
                  "data_pack", "qr_and_campaign_pictures", "sounds", "textures_and_panels", "last_steps")
CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK  # utime, stime


def read_log(path):
    try:
        with open(path) as f:
            lines = f.read().split()
    except FileNotFoundError:
        return 0, []
    if not lines:
        return 0, []
    return int(lines[0]), [int(x) for x in lines[1:]]


class Xvfb:
    """A private X server on a display number well away from the ones others pick first."""

    def __init__(self):
        for number in range(300 + os.getpid() % 200, 1000):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            self.proc = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{number}") or self.proc.poll() is not None:
                    break
                time.sleep(0.05)
            if self.proc.poll() is None and os.path.exists(f"/tmp/.X11-unix/X{number}"):
                self.display = f":{number}"
                return
            self.proc.kill()
            self.proc.wait()
        sys.exit("no X server could be started")

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


class Board:
    """boardsim in its interactive mode on a pseudo-terminal, so keys can be sent at any time."""

    def __init__(self, build):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(f"{build}/tools/boardsim/boardsim", ["boardsim"])
        line = b""
        while not line.endswith(b"\n"):
            line += os.read(self.fd, 1)
        self.tty = line.decode().strip()
        self.alive = True
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        while self.alive:
            ready, _, _ = select.select([self.fd], [], [], 0.2)
            if ready:
                try:
                    os.read(self.fd, 4096)
                except OSError:
                    return

    def key(self, k):
        os.write(self.fd, k.encode())

    def stop(self):
        self.alive = False
        try:
            self.key("q")
        except OSError:
            pass
        os.waitpid(self.pid, 0)


class Game:
    def __init__(self, build, work, display, shim, tty, program=("./brgame",)):
        cab = f"{work}/cabinet"
        shutil.copytree(f"{build}/cabinet", cab, symlinks=True)
        self.log = f"{work}/presents.log"
        env = dict(os.environ, DISPLAY=display, BRGAME_DRIVE_D=f"{cab}/d", BRGAME_DRIVE_E=f"{cab}/usb",
                   BRGAME_COM3=tty, BRGAME_WINDOWED="1", SDL_AUDIODRIVER="dummy", LD_PRELOAD=shim,
                   BRG_PRESENT_LOG=self.log)
        env.pop("SDL_VIDEODRIVER", None)
        self.err = open(f"{work}/game.err", "w")
        self.exec_ns = time.time_ns()
        self.proc = subprocess.Popen(list(program), cwd=f"{cab}/d/BRGAME", env=env, stdout=subprocess.DEVNULL,
                                     stderr=self.err)

    def presents(self):
        return read_log(self.log)

    def wait_presents(self, n, timeout=120):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.proc.poll() is not None:
                sys.exit(f"brgame ended early ({self.proc.returncode})")
            if self.presents()[0] >= n:
                return
            time.sleep(0.05)
        sys.exit(f"brgame did not reach {n} presents")

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        self.err.close()


def measure_loop(game, xvfb, seconds):
    c0, x0, (p0, _), t0 = cpu_seconds(game.proc.pid), cpu_seconds(xvfb.proc.pid), game.presents(), time.time()
    time.sleep(seconds)
    c1, x1, (p1, _), t1 = cpu_seconds(game.proc.pid), cpu_seconds(xvfb.proc.pid), game.presents(), time.time()
    dt = t1 - t0
    fps = (p1 - p0) / dt
    # The machine's load over the last minute: a loaded machine's figures read higher.
    return {"presents_per_s": fps, "presents_per_step": fps / STEPS_PER_SECOND, "cpu_cores": (c1 - c0) / dt,
            "xvfb_cores": (x1 - x0) / dt, "load_average": os.getloadavg()[0]}


def measure_repeated(game, xvfb, seconds, repeats):
    """The measurement of median CPU among several in a row, with the lowest and highest CPU."""
    runs = sorted((measure_loop(game, xvfb, seconds) for _ in range(max(1, repeats))), key=lambda m: m["cpu_cores"])
    m = dict(runs[len(runs) // 2])
    m["cpu_lowest"], m["cpu_highest"] = runs[0]["cpu_cores"], runs[-1]["cpu_cores"]
    return m


def run(build, shim, seconds, startups, repeats=1):
    results = {}
    starts, phases = [], []
    for i in range(max(1, startups)):
        with tempfile.TemporaryDirectory() as work:
            xvfb = Xvfb()
            board = Board(build)
            game = Game(build, work, xvfb.display, shim, board.tty)
            try:
                game.wait_presents(LOADING_PRESENTS + 1)
                _, times = game.presents()
                starts.append((times[LOADING_PRESENTS] - game.exec_ns) / 1e6)
                marks = [game.exec_ns] + [times[k] for k in MILESTONES]
                phases.append([(b - a) / 1e6 for a, b in zip(marks, marks[1:])])
                if i == 0 and seconds > 0:
                    time.sleep(2)  # the loop settles
                    results["title"] = measure_repeated(game, xvfb, seconds, repeats)
                    board.key("t")  # the TEST switch: the TEST MENU opens after its fade
                    time.sleep(3)
                    results["testmenu"] = measure_repeated(game, xvfb, seconds, repeats)
            finally:
                game.stop()
                board.stop()
                xvfb.stop()
    if seconds > 0:
        # The resident screen alone (its overlays over black, no game screen under it): the
        # test program that starts the game as brgame does, with module 0.
        with tempfile.TemporaryDirectory() as work:
            xvfb = Xvfb()
            board = Board(build)
            game = Game(build, work, xvfb.display, shim, board.tty, (f"{build}/tests/brgame_from", "0"))
            try:
                game.wait_presents(LOADING_PRESENTS + 1)
                time.sleep(2)
                results["resident"] = measure_repeated(game, xvfb, seconds, repeats)
            finally:
                game.stop()
                board.stop()
                xvfb.stop()
    median = sorted(range(len(starts)), key=lambda k: starts[k])[len(starts) // 2]
    results["startup_ms"] = starts[median]
    results["startup_phases_ms"] = phases[median]
    return results


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--shim", required=True)
    ap.add_argument("--seconds", type=float, default=20, help="of each loop measurement; 0: start-up only")
    ap.add_argument("--startups", type=int, default=3, help="runs whose median start-up is kept")
    ap.add_argument("--repeats", type=int, default=1, help="loop measurements of each screen; the median is kept")
    a = ap.parse_args()
    r = run(os.path.abspath(a.build), os.path.abspath(a.shim), a.seconds, a.startups, a.repeats)
    print(f"startup_to_first_loop_frame {r['startup_ms']:.0f} ms")
    # Exec to the device's first frame, then to each loading step's first frame, then to the loop's.
    for name, ms in zip(LOADING_PHASES, r["startup_phases_ms"]):
        print(f"startup_{name} {ms:.0f} ms")
    for screen in ("resident", "title", "testmenu") if a.seconds > 0 else ():
        m = r[screen]
        print(f"{screen}_presents_per_s {m['presents_per_s']:.1f} 1/s")
        print(f"{screen}_presents_per_step {m['presents_per_step']:.2f} x")
        print(f"{screen}_cpu {m['cpu_cores']:.3f} cores")
        print(f"{screen}_xvfb_cpu {m['xvfb_cores']:.3f} cores")
        print(f"{screen}_cpu_lowest_highest {m['cpu_lowest']:.3f} {m['cpu_highest']:.3f} cores")
        print(f"{screen}_load_average {m['load_average']:.1f} tasks")


if __name__ == "__main__":
    main()
