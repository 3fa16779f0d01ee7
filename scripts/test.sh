#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, rendering, serial and end-to-end
# tests in the normal build; then the unit, rendering and launcher tests and a few end-to-end
# tests once more under ASan and UBSan; then every fuzz target over its corpus and for a short
# fixed-seed run, with the libraries instrumented.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRG_SANITIZE=ON -DBRG_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
# A sanitizer report fails its test: every test (the chosen end-to-end ones carry the label
# e2e_sanitized) runs through tests/support/sanitizer_reports.sh, which checks the report file of
# every process the test started.
supp=$PWD/tests/sanitizer.supp
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j "$jobs" --timeout 600 \
  -L '^(platform|engine|system|game|gfx|launcher|e2e_sanitized)$')

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DBRG_FUZZ=ON -DBRG_TESTS=OFF -DBRG_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target brg_fuzzers
(cd build-fuzz && ctest --output-on-failure -j "$jobs" -L fuzz)
