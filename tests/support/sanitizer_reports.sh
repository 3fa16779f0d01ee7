#!/usr/bin/env bash
# Runs a test command of the sanitizer build with every sanitizer report going to a file of its
# own, and fails when any process of the test left one: a report from a program that the test
# kills, or whose exit status it does not look at, still fails the test.
#   sanitizer_reports.sh COMMAND [ARGS...]
# LeakSanitizer's own stop-the-world tracer now and then crashes at a process's exit ("Tracer
# caught signal 11", "LeakSanitizer has encountered a fatal error"): a fault of the tool, after
# which that process's leak check never ran. A run that failed with that and with no report of
# the program's own runs once more, and the second run's result stands.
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
  shopt -s nullglob
  reports=("$dir"/reports/*)
  shopt -u nullglob
  if [ "$attempt" -eq 1 ] && { [ "$status" -ne 0 ] || [ ${#reports[@]} -gt 0 ]; } &&
     cat "$dir/stderr" "${reports[@]}" | grep -Eq "$tool_crash" &&
     ! cat "$dir/stderr" "${reports[@]}" | grep -Eq "$program_report"; then
    echo "--- LeakSanitizer's tracer crashed at a process's exit, with no report of the program's: once more"
    cat "${reports[@]}" /dev/null
    continue
  fi
  break
done

if [ ${#reports[@]} -gt 0 ]; then
  for r in "${reports[@]}"; do
    echo "--- sanitizer report ${r##*/}"
    cat "$r"
  done
  echo "FAIL: ${#reports[@]} sanitizer report(s)"
  exit 1
fi
exit $status
