#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, rendering, serial and end-to-end
# tests in the normal build; then, in one clang tree built with ASan and UBSan and with the
# libraries instrumented for the fuzzer, the unit, rendering and launcher tests and a few
# end-to-end tests once more, and every fuzz target over its corpus and for a short fixed-seed
# run. Each stage prints its time; one stage alone: bash scripts/test.sh STAGE, where STAGE is
# setup, build, tests, sanitize-build or sanitize-tests (a later stage needs the earlier
# stages' builds).
set -euo pipefail
cd "$(dirname "$0")/.."
cores=$(nproc)
# The builds take CMake's own setting of their parallel jobs when it is given (a machine shared
# with other builds); ctest runs on every core, with its own slots for the end-to-end tests.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$cores}
only=${1:-}
# The end-to-end tests' waits, three times as long as on an idle machine: the end-to-end tests
# share the cores with each other and with whatever else the machine runs. A wait ends as soon
# as its condition holds, so this costs a passing run nothing.
export E2E_DEADLINE_SCALE=${E2E_DEADLINE_SCALE:-3}
case $only in
  ""|setup|build|tests|sanitize-build|sanitize-tests) ;;
  *) echo "unknown stage '$only' (setup, build, tests, sanitize-build, sanitize-tests)" >&2; exit 2 ;;
esac

stage() {
  local name=$1 start status=0
  shift
  [ -z "$only" ] || [ "$only" = "$name" ] || return 0
  echo "=== $name (load $(cut -d' ' -f1-3 /proc/loadavg))"
  start=$(date +%s)
  "$@" || status=$?
  echo "=== $name: $(( $(date +%s) - start )) s, status $status (load $(cut -d' ' -f1-3 /proc/loadavg))"
  return "$status"
}

build() {
  # BRG_ALL_TESTS: a group of tests that cannot be registered (no Xvfb) stops the run here.
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRG_ALL_TESTS=ON >/dev/null
  cmake --build build -j "$jobs"
}
tests() { (cd build && ctest --output-on-failure -j "$cores" --timeout 600); }

# One tree for the sanitizer stage and the fuzz targets, so the libraries are built once (the
# tests' own code without the fuzzer's coverage counters). Optimised a little, as the sanitizers
# are meant to run: unoptimised, the game screens' tests spend most of their time in the
# standard library's iterators.
sanitize_build() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DBRG_SANITIZE=ON -DBRG_FUZZ=ON -DBRG_BENCH=OFF -DBRG_ALL_TESTS=ON >/dev/null
  cmake --build build-asan -j "$jobs"
}
# A sanitizer report fails its test: every test (the chosen end-to-end ones carry the label
# e2e_sanitized) runs through tests/support/sanitizer_reports.sh, which checks the report file of
# every process the test started and tells a crash of LeakSanitizer's own tracer apart from a
# report; a fuzz target stops at its first report. The test programs run their leak check at
# the end of main with the main thread alone (tests/support/test_main.cpp).
sanitize_tests() {
  local supp=$PWD/tests/sanitizer.supp
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$supp \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j "$cores" --timeout 600 \
    -L '^(platform|engine|system|game|gfx|launcher|e2e_sanitized|fuzz)$')
}

all_start=$(date +%s)
stage setup bash scripts/setup.sh
stage build build
stage tests tests
stage sanitize-build sanitize_build
stage sanitize-tests sanitize_tests
[ -n "$only" ] || echo "=== all stages: $(( $(date +%s) - all_start )) s on $cores cores"
