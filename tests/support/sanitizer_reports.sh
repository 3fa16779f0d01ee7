#!/usr/bin/env bash
# Runs a test command of the sanitizer build with every sanitizer report going to a file of its
# own, and fails when any process of the test left one: a report from a program that the test
# kills, or whose exit status it does not look at, still fails the test.
#   sanitizer_reports.sh COMMAND [ARGS...]
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# UBSan's own message goes to stderr whatever its log_path says; it ends the program with an
# abort, which ASan then reports, with the UBSan handler on the stack, into the report file.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$dir/asan:handle_abort=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$dir/ubsan:abort_on_error=1"
# Only what is reported, not the summary of what the suppressions took.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
"$@"
status=$?
shopt -s nullglob
reports=("$dir"/*)
if [ ${#reports[@]} -gt 0 ]; then
  for r in "${reports[@]}"; do
    echo "--- sanitizer report ${r##*/}"
    cat "$r"
  done
  echo "FAIL: ${#reports[@]} sanitizer report(s)"
  exit 1
fi
exit $status
