#!/usr/bin/env python3
"""The running program, measured from outside: start-up (exec to the first frame of the main
loop) and the loop (presents per second and CPU per second) on the resident screen alone, in the
title's attract and in the TEST MENU, and on every game screen started by brgame_from, each in a
private copy of the generated cabinet, on its own Xvfb, with the I/O board simulated and the
presents counted by a preloaded shim; beside them the floor, a minimal program on the same
renderer showing full-screen textured layers at 60 Hz. Prints one line of figures per
measurement as "name value unit".

    loop_bench.py --shim SO [--build B] [--seconds S] [--screens] [--before OTHER_BUILD]

--screens measures the game screens and the floor only; --before measures each screen in
OTHER_BUILD too, alternately with --build, so both see the same machine."""
import argparse
import math
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from cabinet_host import XServer, cabinet_env  # noqa: E402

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
        env = cabinet_env(cab, tty, DISPLAY=display, LD_PRELOAD=shim, BRG_PRESENT_LOG=self.log)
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


# The game screens: (name, brgame_from's arguments, seconds from the loop's first frame to the
# measurement, a finger on the screen). The title's logos give way to the attract at a touch.
SCREENS = (
    ("title_attract", ("1",), 4, "touch"),
    ("normal_game", ("2", "--play-time", "4"), 7, None),
    ("bonus_game", ("4", "--play-time", "4"), 6, "circle"),
    ("result", ("3", "--score", "1234", "--burnt", "2"), 2, None),
    ("result_bonus", ("5", "--score", "1234", "--bonus-score", "345", "--bonus-grade", "2"), 2, None),
    ("name_entry", ("6",), 2, None),
    ("curtain_editor", ("7",), 2, None),
    ("title_after_play", ("8",), 2, None),
)
# Full-screen textured layers of the floor: as many as the busiest screen draws over each other.
FLOOR_LAYERS = (1, 3)


def finger(display, how, stop):
    """A touch (one click at the screen's foot) or a finger circling the bonus ball, by xdotool."""
    env = dict(os.environ, DISPLAY=display)
    run = lambda *a: subprocess.run(["xdotool", *a], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if how == "touch":
        run("mousemove", "500", "600", "click", "1")
        return
    run("mousemove", "512", "290", "mousedown", "1")
    a = 0
    while not stop.is_set():
        a += 45
        x = round(512 + 150 * math.sin(math.radians(a)))
        y = round(440 - 150 * math.cos(math.radians(a)))
        run("mousemove", str(x), str(y))
        time.sleep(0.03)
    run("mouseup", "1")


def module_requests(game):
    with open(game.err.name) as f:
        return sum(1 for line in f if line.startswith("module "))


def measure_screen(build, shim, name, args, settle, touch, seconds):
    with tempfile.TemporaryDirectory() as work:
        xvfb = XServer()
        board = Board(build)
        game = Game(build, work, xvfb.display, shim, board.tty, (f"{build}/tests/brgame_from", *args))
        stop = threading.Event()
        try:
            game.wait_presents(LOADING_PRESENTS + 1)
            time.sleep(1)
            hand = None
            if touch:
                hand = threading.Thread(target=finger, args=(xvfb.display, touch, stop), daemon=True)
                hand.start()
            time.sleep(settle)
            requests = module_requests(game)
            m = measure_loop(game, xvfb, seconds)
            # A screen that asked for the next one within the measurement was not measured alone.
            m["left"] = module_requests(game) != requests
            stop.set()
            if hand:
                hand.join()
            return m
        finally:
            stop.set()
            game.stop()
            board.stop()
            xvfb.stop()


class Floor:
    def __init__(self, build, display, layers):
        env = dict(os.environ, DISPLAY=display)
        env.pop("SDL_VIDEODRIVER", None)
        self.proc = subprocess.Popen([f"{build}/bench/brg_floor", str(layers)], env=env)

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def measure_floor(build, layers, seconds):
    """The floor's presents by its CPU: it presents every frame it draws, so CPU over time
    and the frames its pacing allows are the figure."""
    xvfb = XServer()
    floor = Floor(build, xvfb.display, layers)
    try:
        time.sleep(2)
        c0, t0 = cpu_seconds(floor.proc.pid), time.time()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(floor.proc.pid), time.time()
        if floor.proc.poll() is not None:
            sys.exit(f"the floor ended early ({floor.proc.returncode})")
        return {"cpu_cores": (c1 - c0) / (t1 - t0), "load_average": os.getloadavg()[0]}
    finally:
        floor.stop()
        xvfb.stop()


def run_screens(builds, shim_name, seconds):
    """Each screen and the floor, the builds taken in turn for each: {build: {screen: figures}}."""
    out = {b: {} for b in builds}
    for name, args, settle, touch in SCREENS:
        for b in builds:
            out[b][name] = measure_screen(b, f"{b}/bench/{shim_name}", name, args, settle, touch, seconds)
    for layers in FLOOR_LAYERS:
        out[builds[0]][f"floor_{layers}"] = measure_floor(builds[0], layers, seconds)
    return out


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
            xvfb = XServer()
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
            xvfb = XServer()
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
    ap.add_argument("--screens", action="store_true", help="the game screens and the floor only")
    ap.add_argument("--before", help="a second build measured alternately with --build")
    a = ap.parse_args()
    if a.screens:
        builds = [os.path.abspath(a.build)] + ([os.path.abspath(a.before)] if a.before else [])
        r = run_screens(builds, os.path.basename(a.shim), a.seconds)
        for b in builds:
            tag = "" if b == builds[0] else "before_"
            for screen, m in r[b].items():
                if "presents_per_s" in m:
                    print(f"{tag}{screen}_presents_per_s {m['presents_per_s']:.1f} 1/s")
                print(f"{tag}{screen}_cpu {m['cpu_cores']:.3f} cores")
                print(f"{tag}{screen}_load_average {m['load_average']:.1f} tasks")
                if m.get("left"):
                    print(f"{tag}{screen}_left_during_measurement 1 x")
        return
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
