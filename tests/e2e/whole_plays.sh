#!/usr/bin/env bash
# Whole plays on the cabinet as it boots itself, one row of the table a run:
#   whole_plays.sh BUILD SOURCE ROW
# Each row checks the screens on the way, the board's frame log and the bookkeeping file
# afterwards (read by kuru_record.py, not the game's code); its screenshots are kept under
# BUILD/e2e-artifacts/ROW/. Runs on an X server of its own. Without ROW it runs every row.
set -u
row=${3:-}
if [ -z "$row" ]; then
  for r in fail escape credits test_in_play pass day; do bash "$0" "$1" "$2" "$r" || exit 1; done
  exit 0
fi
source "$(dirname "$0")/cabinet.bash"
source "$(dirname "$0")/whole_play.bash"
source "$(dirname "$0")/screen_pictures.bash"
artefacts=$build/e2e-artifacts/$row
rm -rf "$artefacts"
mkdir -p "$artefacts"

# The one play of the row's block, as the record holds it: "score rank designA designB name".
last_play() {
  field '" ".join(str(x) for x in ([r["block"]["play_log"][0][k] for k in ("score","rank","design_a","design_b","name")] if r["block"]["play_log"] else ["none"]))'
}

case $row in
  fail)
    # Coin, start, a 5-second play with no touch, the fail certificate, both countdowns, the
    # payout and the QR offer of the title after the play, back to the attract.
    make_cabinet
    start_board "1800000 quit"
    prepare_record 0
    boot_cabinet
    before_total=$(field 'r["total"]')
    fail_play 0
    wait_board_line 30 ' %161' "no payout started after the play"
    end_qr_offer
    shut_down
    [ "$status" -eq 0 ] || fail "logo ended with status $status"
    [ "$(last_play)" = "0 0 0 0 ーーー" ] || fail "the play log holds '$(last_play)'"
    [ "$(field 'len(r["block"]["play_log"])')" = 1 ] || fail "not one play in the log"
    [ "$(field 'r["block"]["rank_count"][0]')" = 1 ] || fail "rank 0 not counted once"
    [ "$(field 'r["total"]')" = $((before_total + 1)) ] || fail "TOTAL not counted"
    [ "$(field 'r["now"]')" = $((before_total + 1)) ] || fail "NOW not counted"
    [ "$(field 'r["qr_issued"]')" = 1 ] || fail "the QR code offered was not counted"
    [ "$(field 'r["copies_equal"] and r["padding_zero"]')" = True ] || fail "the file's copies differ"
    ;;
  escape)
    # Escape at each screen of a play ends the game with status 0; what was saved stays.
    make_cabinet
    start_board "1800000 quit"
    prepare_record 0
    for at in attract play result name_entry editor; do
      boot_cabinet
      total=$(field 'r["total"]')
      plays=$(field 'len(r["block"]["play_log"])')
      case $at in
        attract) ;;
        play) buy_and_start ;;
        result) buy_and_start; wait_result_screen 120 ;;
        name_entry) buy_and_start; wait_name_entry 240 ;;
        # OK on the name entry: the row is about the editor, not the entry's countdown.
        editor) buy_and_start; wait_name_entry 240; tap 779 700; wait_editor 300 ;;
      esac
      keep "escape_$at"
      # The game's own exit status, through the launcher's child.
      shut_down
      [ "$status" -eq 0 ] || fail "logo ended with status $status after Escape at the $at"
      grep -q "boot error" "$work/game.err" && fail "a boot error at the $at"
      want=$total
      [ "$at" != attract ] && want=$((total + 1))
      [ "$(field 'r["total"]')" = "$want" ] || fail "TOTAL after Escape at the $at: $(field 'r["total"]')"
      wantp=$plays
      # Leaving the editor records the play with the designs chosen so far.
      [ "$at" = editor ] && wantp=$((plays + 1))
      [ "$(field 'len(r["block"]["play_log"])')" = "$wantp" ] || fail "play log after Escape at the $at"
      echo "escape at the $at: status 0"
    done
    ;;
  credits)
    # SERVICE gives a play without a coin; two coins before the start buy two plays, the
    # second taken by a touch at the title after the first.
    make_cabinet
    start_board "1800000 quit"
    prepare_record 0
    boot_cabinet
    fail_play 1 service
    end_qr_offer
    [ "$(field 'r["total"]')" = 0 ] || fail "SERVICE counted as a coin play"
    [ "$(field 'len(r["block"]["play_log"])')" = 1 ] || fail "the SERVICE play is not in the log"
    # Both coins in the attract: the first starts a play, the second waits.
    insert_coin
    insert_coin
    fail_play 1 none
    [ "$(field 'r["total"]')" = 2 ] || fail "two coins not counted: TOTAL $(field 'r["total"]')"
    # Touches cut the QR offer short; the first touch at the title spends the standing credit
    # (the touch that ends the offer, or one of the start's).
    _offer_cut() { tap 512 600; ! _qr_offer_shown; }
    wait_until 200 "the QR offer was not cut short" _offer_cut
    fail_play 1 none
    end_qr_offer
    shut_down
    [ "$status" -eq 0 ] || fail "logo ended with status $status"
    [ "$(field 'len(r["block"]["play_log"])')" = 3 ] || fail "not three plays in the log"
    [ "$(field 'r["now"]')" = 2 ] || fail "NOW is not 2"
    ;;
  test_in_play)
    # TEST in the middle of a play: the test mode, its EXIT, the title; the coin is counted and
    # the unfinished play is not in the log.
    make_cabinet
    start_board "1800000 quit"
    prepare_record 2
    boot_cabinet
    buy_and_start
    # Held for a second: the switch's level is read once a frame, and a frame of the play on a
    # loaded machine can outlast a short press.
    press test 1000
    wait_pixel 60 1000 740 202040 "no test mode after TEST in the play"
    keep test_mode
    # The menu opens with its cursor on EXIT TO SAVE CHANGINGS.
    press test
    wait_attract 120
    shut_down
    [ "$status" -eq 0 ] || fail "logo ended with status $status"
    [ "$(field 'r["total"]')" = 1 ] || fail "the coin of the play is not counted"
    [ "$(field 'len(r["block"]["play_log"])')" = 0 ] || fail "the unfinished play is in the log"
    ;;
  pass)
    # The pass road: a 150-second play at difficulty 0 in which held slides over the plate serve
    # at least the 30 balls that pass, the bonus game with the finger circling the ball, the
    # result after it with its rank, a name typed on the touch keyboard (た, こ, や), mark 2
    # and cloth 1 chosen in the editor, the title after the play, the attract.
    make_cabinet
    start_board "1800000 quit"
    prepare_record 1
    kuru "$game/_KuruLog_M.log" set difficulty 0
    kuru "$game/_KuruLog_B.log" set difficulty 0
    boot_cabinet
    [ "$(field 'r["block_index"]')" = 1 ] || fail "not the block of difficulty 0 and 150 s"
    ranks_before=$(field 'r["block"]["rank_count"]')
    rare_before=$(field 'r["block"]["rare_count"]')
    total_before=$(field 'r["total"]')
    issued_before=$(field 'r["qr_issued"]')
    started=$(date +%s)
    buy_and_start
    # The play's clock does not count frames held up by a loaded machine: far longer than 150 s.
    sweep_plate_until_result 1200
    # The pass announcement leads to the bonus game; its ball is circled until its result.
    circle_ball_until_result 600
    wait_rank_certificate 120
    echo "rank shown after the bonus: $shown_rank"
    wait_name_entry 120
    type_name "333 321" "189 609" "621 321"
    tap 779 700
    wait_editor 120
    # At the low ranks of this road the first four marks and cloths can be chosen.
    choose_designs 2 1
    wait_qr_offer_or_used_up 120 "$issued_before"
    end_qr_offer
    echo "the play took $(( $(date +%s) - started )) s from the coin to the attract"
    wait_board_line 30 ' %161' "no payout started after the play"
    shut_down
    [ "$status" -eq 0 ] || fail "logo ended with status $status"
    [ "$(field 'r["copies_equal"] and r["padding_zero"]')" = True ] || fail "the file's copies differ"
    [ "$(field 'r["total"]')" = $((total_before + 1)) ] || fail "TOTAL not counted"
    [ "$(field 'len(r["block"]["play_log"])')" = 1 ] || fail "not one play in the log"
    read -r score rank design_a design_b name <<< "$(last_play)"
    bonus_score=$(field 'r["block"]["play_log"][0]["bonus_score"]')
    bonus_grade=$(field 'r["block"]["play_log"][0]["bonus_grade"]')
    echo "recorded: score $score rank $rank bonus score $bonus_score bonus grade $bonus_grade designs $design_a/$design_b name $name"
    [ "$score" -ge 30 ] || fail "only $score balls served: not a pass"
    [ "$rank" = "$shown_rank" ] || fail "rank $shown_rank shown, $rank recorded"
    [ "$rank" -ge 1 ] || fail "no rank after the bonus"
    [ "$bonus_score" -ge 1 ] || fail "the circling finger gave no turn"
    [ "$design_a $design_b $name" = "2 1 たこや" ] || fail "designs and name recorded as '$design_a $design_b $name'"
    # The rank histogram counts the play at its rank; the rare counters count bonus grades 2-5.
    want_ranks=$(python3 -c "r=$ranks_before; r[min($rank, 8)] += 1; print(r)")
    [ "$(field 'r["block"]["rank_count"]')" = "$want_ranks" ] || fail "rank histogram $(field 'r["block"]["rank_count"]'), not $want_ranks"
    want_rare=$(python3 -c "r=$rare_before; g=$bonus_grade; r[g - 2] += 1 if 2 <= g <= 5 else 0; print(r)")
    [ "$(field 'r["block"]["rare_count"]')" = "$want_rare" ] || fail "rare counters $(field 'r["block"]["rare_count"]'), not $want_rare"
    [ "$(field 'r["block"]["stats"]["bonus"]["count"]')" = 1 ] || fail "the bonus score is not in its statistics"
    ;;
  day)
    # The short day: three plays fed to the cabinet left in the attract.
    bash "$2/bench/day_run.sh" "$1" 3 "$1/day-run-short.txt" || exit 1
    ;;
  *) echo "unknown row $row"; exit 2 ;;
esac
echo "PASS $row"
