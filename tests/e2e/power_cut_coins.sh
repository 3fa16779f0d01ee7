#!/usr/bin/env bash
# Power cuts with coins: a few runs of tests/e2e/power_cut.py (coins from a pseudo-terminal
# peer, brgame killed with SIGKILL at a random moment); every coin the game acknowledged more
# than a second before a cut is in the bookkeeping files. bench/power_cut_coins.sh runs 100.
# Runs on an X server of its own; $1 is the build directory.
set -u
exec python3 "$(dirname "$0")/power_cut.py" "$1" "${POWER_CUT_RUNS:-4}" "${POWER_CUT_SEED:-1}"
