#!/usr/bin/env bash
# The power-cut measurement: 100 runs (or $2) of the end-to-end power-cut test under Xvfb, with
# its figures (coins sent, acknowledged, on disk, lost).
#   bash bench/power_cut_coins.sh [BUILD_DIR] [RUNS] [SEED]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
exec bash "$here/tests/e2e/own_display.bash" python3 "$here/tests/e2e/power_cut.py" "$build" "${2:-100}" "${3:-1}"
