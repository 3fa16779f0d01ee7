#!/usr/bin/env python3
"""Power cuts with coins: the board's side of the serial line on a pseudo-terminal, coins
dropped at random gaps once the game has loaded, and brgame killed with SIGKILL at a random
moment. After each cut the bookkeeping files must hold every coin the game acknowledged
(its coin-meter pulse) more than a second before the kill. The next run boots from the files
the cut left, so each run is also a start after a cut.

    power_cut.py BUILD_DIR RUNS [SEED]

Runs on an X display (own_display.bash). Prints one line a run and a summary; exit status 1 when
a coin was lost or a start failed.
"""
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tty

import kuru_record

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from cabinet_host import cabinet_env  # noqa: E402

IDLE, COIN = b"#FF ", b"#EF "
COIN_PULSE = 0.05
REFRESH = 0.1
SAVED_WITHIN = 1.0        # a coin acknowledged this long before the cut must be on disk


def voted_total(path):
    """TOTAL as the store's two-of-three vote reads it, or None for a missing or unusable file."""
    try:
        data = open(path, "rb").read()
    except OSError:
        return None
    if len(data) < kuru_record.COPIES * kuru_record.COPY:
        return None
    offset, kind = kuru_record.locate("total")
    out = bytearray()
    for k in range(kuru_record.size_of(kind)):
        a, b, c = (data[i * kuru_record.COPY + offset + k] for i in range(kuru_record.COPIES))
        if a == b or a == c:
            out.append(a)
        elif b == c:
            out.append(b)
        else:
            return None
    return int.from_bytes(out, "little")


def stored_total(game):
    for name in ("_KuruLog_M.log", "_KuruLog_B.log"):
        total = voted_total(os.path.join(game, name))
        if total is not None:
            return total
    return 0


def loaded():
    """The credit panel is drawn at the bottom right: loading is over."""
    shot = subprocess.run(
        "import -window root png:- 2>/dev/null | convert - -crop 200x60+800+700 +repage "
        "-format '%[fx:mean>0.02?1:0]' info: 2>/dev/null",
        shell=True, capture_output=True, text=True)
    return shot.stdout.strip() == "1"


class Board:
    """The I/O board's side: input frames every 100 ms, coin pulses, the frames the game sends."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        self.pending = b""
        self.meter_on = []   # times of the game's coin-meter pulses
        self.state = IDLE
        self.next_refresh = 0.0

    def close(self):
        os.close(self.master)
        os.close(self.slave)

    def send(self, frame):
        self.state = frame
        os.write(self.master, frame)
        self.next_refresh = time.monotonic() + REFRESH

    def pump(self, until):
        """Reads what the game sends and keeps the inputs fresh until the monotonic time `until`."""
        while True:
            now = time.monotonic()
            if now >= until:
                return
            if now >= self.next_refresh:
                self.send(self.state)
            ready, _, _ = select.select([self.master], [], [], min(until, self.next_refresh) - now)
            if ready:
                self.pending += os.read(self.master, 256)
                while len(self.pending) >= 4:
                    frame, self.pending = self.pending[:4], self.pending[4:]
                    if frame == b"%151":
                        self.meter_on.append(time.monotonic())

    def coin(self):
        self.send(COIN)
        self.pump(time.monotonic() + COIN_PULSE)
        self.send(IDLE)


def run_once(build, cab, rng, index, log):
    game = os.path.join(cab, "d", "BRGAME")
    before = stored_total(game)
    board = Board()
    env = cabinet_env(cab, board.path)
    err = open(os.path.join(cab, "game.err"), "wb")
    proc = subprocess.Popen(["./brgame"], cwd=game, env=env, stdout=subprocess.DEVNULL, stderr=err)
    try:
        deadline = time.monotonic() + 120
        while not loaded():
            if proc.poll() is not None:
                return f"run {index}: brgame ended with status {proc.returncode} before loading", None
            if time.monotonic() > deadline:
                return f"run {index}: not loaded within 120 s", None
            board.pump(time.monotonic() + 0.3)
        start = time.monotonic()
        cut = start + rng.uniform(0.2, 4.0)
        sent = 0
        while True:
            gap = rng.uniform(0.1, 0.6)
            if time.monotonic() + gap + COIN_PULSE >= cut:
                break
            board.pump(time.monotonic() + gap)
            board.coin()
            sent += 1
        board.pump(cut)
        proc.send_signal(signal.SIGKILL)
        killed = time.monotonic()
        proc.wait()
        board.pump(time.monotonic() + 0.05)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        err.close()
        board.close()
    after = stored_total(game)
    acked = len(board.meter_on)
    must = sum(1 for t in board.meter_on if t < killed - SAVED_WITHIN)
    saved = after - before
    lost = max(0, must - saved)
    line = (f"run {index}: {sent} coins, {acked} acknowledged, {must} more than {SAVED_WITHIN:g} s before the "
            f"cut at {killed - start:.2f} s, {saved} on disk, {lost} lost")
    print(line, file=log, flush=True)
    bad = lost > 0 or saved > sent
    return (line if bad else None), (sent, acked, must, saved, lost)


def main():
    build, runs = sys.argv[1], int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    work = tempfile.mkdtemp()
    cab = os.path.join(work, "cabinet")
    shutil.copytree(os.path.join(build, "cabinet"), cab, symlinks=True)
    failures, totals = [], [0, 0, 0, 0, 0]
    try:
        for i in range(1, runs + 1):
            failure, figures = run_once(build, cab, rng, i, sys.stdout)
            if figures:
                totals = [a + b for a, b in zip(totals, figures)]
            if failure:
                failures.append(failure)
                if figures is None:
                    sys.stdout.write(open(os.path.join(cab, "game.err"), errors="replace").read())
                    break
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sent, acked, must, saved, lost = totals
    print(f"{runs} cuts: {sent} coins sent, {acked} acknowledged, {must} acknowledged more than "
          f"{SAVED_WITHIN:g} s before a cut, {saved} on disk, {lost} lost")
    for f in failures:
        print("FAIL:", f)
    print("PASS" if not failures else "FAIL")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
