#!/usr/bin/env bash
# A day of the cabinet, compressed: booted by its launcher and left in the attract, it is fed
# plays by coins and touches (5-second plays, OK touched at once on the name entry and the
# editor, the QR offer cut short by touches; once the list's codes are all issued, the "NO MORE
# QR" board instead, as an operator's day goes when the list runs out). Every 5 plays it samples
# the game's resident set size and open file descriptors (/proc) and the count of live device
# objects (textures, fonts, meshes: a gdb batch read of the shared device instance's object
# list). It passes when none of them grows from play 10 to the last play, every play is in the
# bookkeeping file and every code offered is counted as issued.
#
#   bash bench/day_run.sh BUILD [PLAYS] [FIGURES]     (under own_display.bash, or with a DISPLAY)
#
# PLAYS is 50 by default; FIGURES (BUILD/day-run.txt by default) gets the figures.
set -u
build=$(cd "$1" && pwd)
plays=${2:-50}
figures=${3:-$build/day-run.txt}
e2e=$(cd "$(dirname "$0")/../tests/e2e" && pwd)
set -- "$build"
source "$e2e/cabinet.bash"
source "$e2e/whole_play.bash"
artefacts=$build/e2e-artifacts/day
rm -rf "$artefacts"
mkdir -p "$artefacts"

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status"; }
fds() { ls "/proc/$game_pid/fd" | wc -l; }
# Live places of the device-object list (registered minus emptied), or "-" without gdb.
device_objects() {
  command -v gdb > /dev/null || { echo -; return; }
  local l='g_DeviceInst->objects'
  gdb -q -batch -p "$game_pid" \
    -ex "print (long)(($l.objects._M_impl._M_finish - $l.objects._M_impl._M_start) - ($l.free._M_impl._M_finish - $l.free._M_impl._M_start))" \
    2>/dev/null | sed -n 's/^\$1 = //p'
}

make_cabinet
start_board "86400000 quit"
prepare_record 0
boot_cabinet
start=$(date +%s)
samples=""
declare -A at10
offers=0 boards=0
for n in $(seq 1 "$plays"); do
  fail_play 1
  [ "$qr_shown" = offer ] && offers=$((offers + 1)) || boards=$((boards + 1))
  end_qr_offer
  if [ $((n % 5)) = 0 ] || [ "$n" = "$plays" ] || [ "$n" = 1 ]; then
    line="$n $(( $(date +%s) - start )) $(rss_kib) $(fds) $(device_objects)"
    samples+="$line"$'\n'
    echo "play $line"
    [ "$n" = 10 ] && read -r _ _ at10[rss] at10[fds] at10[obj] <<< "$line"
  fi
done
keep "attract_after_$plays"
wall=$(( $(date +%s) - start ))
read -r _ _ last_rss last_fds last_obj <<< "$(echo -n "$samples" | tail -n 1)"
shut_down
[ "$status" -eq 0 ] || fail "logo ended with status $status"

total=$(field 'r["total"]')
counted=$(field 'sum(r["block"]["rank_count"])')
scored=$(field 'r["block"]["stats"]["score"]["count"]')
logged=$(field 'len(r["block"]["play_log"])')
issued=$(field 'r["qr_issued"]')
limit=$(field 'r["qr_limit"]')
{
  echo "plays $plays in $wall s (after loading), $(( wall / plays )) s a play"
  echo "record: TOTAL $total, rank counts $counted, scores counted $scored, play log $logged entries"
  echo "QR: $offers offers, $boards used-up boards; $issued of $limit codes issued in the record"
  echo "samples: play, seconds, resident KiB, open fds, live device objects"
  echo -n "$samples"
  [ -n "${at10[rss]:-}" ] && echo "at play 10: ${at10[rss]} KiB, ${at10[fds]} fds, ${at10[obj]} device objects; at play $plays: $last_rss KiB, $last_fds fds, $last_obj device objects"
} | tee "$figures"

[ "$total" = "$plays" ] && [ "$counted" = "$plays" ] && [ "$scored" = "$plays" ] ||
  fail "not every play is in the record (TOTAL $total, ranks $counted, scores $scored)"
[ "$issued" = "$offers" ] && [ "$issued" -le "$limit" ] && [ "$offers" = $(( plays < limit ? plays : limit )) ] ||
  fail "QR codes: $offers offers, $issued issued, limit $limit"
want_logged=$(( plays < 10 ? plays : 10 ))
[ "$logged" = "$want_logged" ] || fail "the play log holds $logged entries"
if [ -n "${at10[rss]:-}" ]; then
  [ "$last_fds" -le "${at10[fds]}" ] || fail "open fds grew: ${at10[fds]} -> $last_fds"
  [ "$last_obj" = - ] || [ "$last_obj" -le "${at10[obj]}" ] || fail "device objects grew: ${at10[obj]} -> $last_obj"
  # The heap settles in pages: growth within 2 MiB is not a leak.
  [ "$last_rss" -le $(( at10[rss] + 2048 )) ] || fail "resident size grew: ${at10[rss]} -> $last_rss KiB"
fi
echo "PASS day of $plays plays"
