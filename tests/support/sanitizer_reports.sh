#!/usr/bin/env bash
# Runs a test command of the sanitizer build with every sanitizer report going to a file of its
# own, and fails when any process of the test left one: a report from a program that the test
# kills, or whose exit status it does not look at, still fails the test.
#   sanitizer_reports.sh COMMAND [ARGS...]
# Should LeakSanitizer's own stop-the-world tracer crash ("Tracer caught signal", "LeakSanitizer
# has encountered a fatal error"; see cmake/sanitizer_options.c and tests/support/test_main.cpp
# for the causes mended), that is a fault of the tool, after which that process's leak check
# never ran: its log is shown as the tool's crash, never as a report of the program's. A run
# with one and no report of the program's runs once more and the second run's result stands; a
# tool crash there too fails the test, as the tool's.
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# UBSan's own message goes to stderr whatever its log_path says; it ends the program with an
# abort, which ASan then reports, with the UBSan handler on the stack, into the report file.
base_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
base_ubsan="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}"
# Only what is reported, not the summary of what the suppressions took.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

tool_crash='Tracer caught signal|LeakSanitizer has encountered a fatal error'
program_report='ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:|SUMMARY: UndefinedBehaviorSanitizer'

for attempt in 1 2; do
  rm -rf "$dir/reports" "$dir/stderr"
  mkdir "$dir/reports"
  export ASAN_OPTIONS="${base_asan}log_path=$dir/reports/asan:handle_abort=1"
  export UBSAN_OPTIONS="${base_ubsan}log_path=$dir/reports/ubsan:abort_on_error=1"
  # stderr is kept as well as shown: the tracer's crash can be told on either.
  { "$@"; status=$?; } 2> >(tee "$dir/stderr" >&2)
  wait $!
  # A file with a report of the program's is a report whatever else it holds; one with only the
  # tracer's crash is the tool's; anything else a sanitizer wrote is looked at as a report.
  reports=()
  crashes=()
  for r in "$dir"/reports/*; do
    [ -f "$r" ] || continue
    if ! grep -Eq "$program_report" "$r" && grep -Eq "$tool_crash" "$r"; then
      crashes+=("$r")
    else
      reports+=("$r")
    fi
  done
  crashed_on_stderr=0
  if [ "$status" -ne 0 ] && grep -Eq "$tool_crash" "$dir/stderr" && ! grep -Eq "$program_report" "$dir/stderr"; then
    crashed_on_stderr=1
  fi
  if [ "$attempt" -eq 1 ] && [ ${#reports[@]} -eq 0 ] && { [ ${#crashes[@]} -gt 0 ] || [ $crashed_on_stderr -eq 1 ]; }; then
    echo "--- tool crash: LeakSanitizer's tracer crashed at a process's exit, so its leak check did not run (a fault of the tool, not a report of the program's); once more"
    cat "${crashes[@]}" /dev/null
    continue
  fi
  break
done

for r in "${reports[@]}"; do
  echo "--- sanitizer report ${r##*/}"
  cat "$r"
done
for r in "${crashes[@]}"; do
  echo "--- tool crash ${r##*/} (LeakSanitizer's tracer, not a report of the program's)"
  cat "$r"
done
if [ ${#reports[@]} -gt 0 ]; then
  echo "FAIL: ${#reports[@]} sanitizer report(s)"
  exit 1
fi
if [ ${#crashes[@]} -gt 0 ] || [ $crashed_on_stderr -eq 1 ]; then
  echo "FAIL: LeakSanitizer's tracer crashed on both runs, so a process's leak check did not run (a fault of the tool; no report of the program's)"
  exit 1
fi
exit $status
