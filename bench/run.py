#!/usr/bin/env python3
"""Runs every benchmark of the build and writes one table of figures and ratios (Markdown) to
build/bench/results.md and to stdout: the loop and start-up of the running program, every
game screen beside the floor of full-screen layers, the QR
encoder and the mesh loader beside their peers, and the in-process benchmarks.

    python3 bench/run.py [--build build] [--seconds 20] [--repeats 3] [--quick]

The build must be configured with BRG_BENCH (the default); the peers come from
scripts/setup.sh."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import loop_bench  # noqa: E402

GRID = (250, 200)  # 2 x 250 x 200 = 100,000 triangles


def run_child(argv):
    """Wall seconds, CPU seconds and peak resident kilobytes of one whole process."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv)} failed: {err}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def mesh_rows(build, runs):
    rows = []
    xload = f"{build}/bench/brg_xload"
    xconv = f"{build}/tools/xconv/xconv"
    peer = shutil.which("assimp")
    with tempfile.TemporaryDirectory() as work:
        text = f"{work}/grid.x"
        subprocess.run([xload, "--grid", str(GRID[0]), str(GRID[1]), text], check=True)
        files = {"text": text}
        for name, flags in (("binary", ["--bin"]), ("compressed text", ["--zip"]), ("compressed binary", ["--bin", "--zip"])):
            files[name] = f"{work}/grid_{len(files)}.x"
            subprocess.run([xconv, *flags, text, files[name]], check=True)
        for name, path in files.items():
            ours, theirs = [], []
            for _ in range(runs):  # interleaved, so both see the same machine
                ours.append(run_child([xload, path]))
                if peer:
                    theirs.append(run_child([peer, "info", path, "-r"]))
            rows.append((name, ours, theirs))
    return rows


def google_benchmarks(build, quick):
    argv = [f"{build}/bench/brg_bench", "--benchmark_format=json"]
    if quick:
        argv.append("--benchmark_min_time=0.05")
    out = subprocess.run(argv, check=True, capture_output=True, text=True).stdout
    return {b["name"]: b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"}


def us(b):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
    return b["real_time"] * scale, b["cpu_time"] * scale


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--seconds", type=float, default=20, help="of each loop measurement")
    ap.add_argument("--startups", type=int, default=5)
    ap.add_argument("--mesh-runs", type=int, default=5)
    ap.add_argument("--repeats", type=int, default=3, help="loop measurements of each screen; the median is kept")
    ap.add_argument("--quick", action="store_true", help="short runs, for trying the script")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    if a.quick:
        a.seconds, a.startups, a.mesh_runs, a.repeats = 5, 1, 1, 1
    lines = [f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())} on {os.cpu_count()} CPUs, "
             f"load average {os.getloadavg()[0]:.1f} at the start.", ""]

    loop = loop_bench.run(build, f"{build}/bench/present_count.so", a.seconds, a.startups, a.repeats)
    lines += ["| the running program (Xvfb, software GL) | figure |", "|---|---|"]
    for screen, title in (("resident", "resident screen alone"), ("title", "title (the attract)"),
                          ("testmenu", "TEST MENU")):
        m = loop[screen]
        lines.append(f"| {title}: presents per second / per 16 ms step | {m['presents_per_s']:.1f} / "
                     f"{m['presents_per_step']:.2f} |")
        lines.append(f"| {title}: CPU of the game (of the X server) | {m['cpu_cores']:.3f} "
                     f"({m['xvfb_cores']:.3f}) cores (median of {a.repeats}, {m['cpu_lowest']:.3f} to "
                     f"{m['cpu_highest']:.3f}), load average {m['load_average']:.1f} |")
    sleeps = 400
    lines.append(f"| start-up, exec to the first loop frame (median of {a.startups}) | {loop['startup_ms']:.0f} ms, "
                 f"of which {sleeps} ms ({100 * sleeps / loop['startup_ms']:.0f} %) are the start-up's own pauses |")
    for name, ms in zip(loop_bench.LOADING_PHASES, loop["startup_phases_ms"]):
        lines.append(f"| &nbsp; {name.replace('_', ' ')} | {ms:.0f} ms |")

    # Every game screen beside the floor, a minimal program on the same renderer showing
    # full-screen textured layers at 60 Hz, measured in the same run.
    screens = loop_bench.run_screens([build], "present_count.so", a.seconds)[build]
    floors = {n: screens[f"floor_{n}"] for n in loop_bench.FLOOR_LAYERS}
    # CPU for 60 presents: on a machine too busy for 60 Hz, the cost of the frames shown.
    lines += ["", "| screen (brgame_from, Xvfb, software GL) | presents/s | CPU cores (for 60 presents) | load | " +
              " | ".join(f"CPU / floor of {n} layer{'s' if n > 1 else ''}" for n in floors) + " |",
              "|---|---|---|---|" + "---|" * len(floors)]
    for name, *_ in loop_bench.SCREENS:
        m = screens[name]
        ratios = " | ".join(f"{m['cpu_cores'] / f['cpu_cores']:.2f}" for f in floors.values())
        left = " (left during the measurement)" if m.get("left") else ""
        per60 = m["cpu_cores"] * 60 / max(m["presents_per_s"], 1e-9)
        lines.append(f"| {name.replace('_', ' ')}{left} | {m['presents_per_s']:.1f} | {m['cpu_cores']:.3f} ({per60:.3f}) | "
                     f"{m['load_average']:.1f} | {ratios} |")
    for n, f in floors.items():
        lines.append(f"| floor: {n} full-screen layer{'s' if n > 1 else ''} at 60 Hz | 60 | {f['cpu_cores']:.3f} | "
                     f"{f['load_average']:.1f} |" + " |" * len(floors))

    gb = google_benchmarks(build, a.quick)
    lines += ["", "| QR level M, longest byte string of the version | ours µs | peer µs | peer / ours |",
              "|---|---|---|---|"]
    worst = None
    for v in range(1, 41):
        ours, theirs = gb.get(f"BM_QrEncode/{v}"), gb.get(f"BM_QrEncodePeer/{v}")
        if not ours or not theirs:
            continue
        o, t = us(ours)[1], us(theirs)[1]
        worst = min(worst or t / o, t / o)
        if v in (1, 2, 3, 5, 10, 15, 20, 25, 30, 35, 40):
            lines.append(f"| version {v} | {o:.1f} | {t:.1f} | {t / o:.2f} |")
    if worst is not None:
        lines.append(f"| lowest ratio over versions 1-40 | | | {worst:.2f} |")

    lines += ["", f"| .x mesh, {2 * GRID[0] * GRID[1]:,} triangles (median of {a.mesh_runs}) | ours s (CPU) | "
              "peer s (CPU) | ours peak MB | peer peak MB | time peer / ours | memory peer / ours |",
              "|---|---|---|---|---|---|---|"]
    for name, ours, theirs in mesh_rows(build, a.mesh_runs):
        ow, oc = statistics.median(r[0] for r in ours), statistics.median(r[1] for r in ours)
        om = max(r[2] for r in ours) / 1024
        if theirs:
            tw, tc = statistics.median(r[0] for r in theirs), statistics.median(r[1] for r in theirs)
            tm = max(r[2] for r in theirs) / 1024
            lines.append(f"| {name} | {ow:.3f} ({oc:.3f}) | {tw:.3f} ({tc:.3f}) | {om:.1f} | {tm:.1f} | "
                         f"{tw / ow:.2f} | {tm / om:.2f} |")
        else:
            lines.append(f"| {name} | {ow:.3f} ({oc:.3f}) | no peer | {om:.1f} | | | |")

    lines += ["", "| in-process benchmark | wall | CPU |", "|---|---|---|"]
    for name, b in gb.items():
        if name.startswith("BM_QrEncode"):
            continue
        wall, cpu = us(b)
        label = f" ({b['label']})" if b.get("label") else ""
        lines.append(f"| {name}{label} | {wall:.1f} µs | {cpu:.1f} µs |")

    table = "\n".join(lines) + "\n"
    os.makedirs(f"{build}/bench", exist_ok=True)
    with open(f"{build}/bench/results.md", "w") as f:
        f.write(table)
    print(table)


if __name__ == "__main__":
    main()
