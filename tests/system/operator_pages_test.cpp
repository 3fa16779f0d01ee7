// The TEST MENU's pages as data under the feature mask, and the text pages formatted from the
// record.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/feature_mask.h"
#include "system/operator/test_menu.h"
#include "system/operator/test_pages.h"
#include "system/record/sys_info.h"

namespace {

// Lays out a page under the given mask and flattens it to (text, row) pairs, so one EXPECT
// compares a whole layout.
std::vector<std::pair<std::string, int32_t>> Rows(TMPage page, uint32_t mask) {
  std::vector<std::pair<std::string, int32_t>> rows;
  for (const TestMenuLine& line : LayOutTestMenuPage(FindTestMenuPage(page), mask)) rows.emplace_back(line.text, line.row);
  return rows;
}

using RowList = std::vector<std::pair<std::string, int32_t>>;

// Dropping SYSTEM LOG lifts EXIT by four rows (16 to 12). Dropping QR CODE lifts every later game
// line by three: NIOI TEST goes from 10 to 7 and EXIT from 15 to 12.
TEST(TestMenuLayout, FeatureMaskDecidesTheOptionalLinesAndTheRowsBelowThem) {
  const RowList topFull = {{"BOOKKEEPING", 2}, {"SPEAKER SETTING", 4}, {"GAME SETTING", 6}, {"IO TEST", 8},
                           {"CLEAR ALL & RESTORE DEFAULTS", 10}, {"SYSTEM LOG", 13}, {"EXIT TO SAVE CHANGINGS", 16}};
  const RowList topNoLog = {{"BOOKKEEPING", 2}, {"SPEAKER SETTING", 4}, {"GAME SETTING", 6}, {"IO TEST", 8},
                            {"CLEAR ALL & RESTORE DEFAULTS", 10}, {"EXIT TO SAVE CHANGINGS", 12}};
  const RowList gameFull = {{"CONFIGRATION", 2}, {"GAME RECORDS", 4}, {"QR CODE", 7},
                            {"NIOI TEST", 10}, {"RESTORE DEFAULTS", 13}, {"EXIT", 15}};
  const RowList gameNoQr = {{"CONFIGRATION", 2}, {"GAME RECORDS", 4}, {"NIOI TEST", 7},
                            {"RESTORE DEFAULTS", 10}, {"EXIT", 12}};
  struct Case {
    uint32_t mask;
    RowList top, game;
  };
  const Case cases[] = {
      {kStartFeatureMask, topFull, gameFull},
      {kStartFeatureMask | FEATURE_NO_QR, topFull, gameNoQr},  // QR codes off everywhere
      {kStartFeatureMask & ~FEATURE_QR_MENU, topFull, gameNoQr},
      {kStartFeatureMask & ~FEATURE_SYSTEM_LOG, topNoLog, gameFull},
      {0, topNoLog, gameNoQr},
  };
  for (const Case& c : cases) {
    // The mask is printed in hex on failure, so the failing case can be told apart.
    EXPECT_EQ(Rows(TMPage::Top, c.mask), c.top) << std::hex << c.mask;
    EXPECT_EQ(Rows(TMPage::Game, c.mask), c.game) << std::hex << c.mask;
  }
}

// Runs over every page TestMenuPages returns.
TEST(TestMenuLayout, EveryPageHasOneDefaultLineAndConfirmationsCarryTheirWork) {
  for (const TestMenuPage& page : TestMenuPages()) {
    int defaults = 0;
    for (const TestMenuLine& line : page.lines) {
      // The single default line is where the cursor starts when the page opens.
      defaults += line.isDefault;
      if (line.kind == TMLine::Confirm) {
        // A confirmation answers its confirmCommand once it is accepted, as the CLEAR RECORDS
        // ask-then-clear walk shows. It must be above 0x10000.
        EXPECT_GT(line.confirmCommand, 0x10000) << line.text;
      }
      if (line.kind == TMLine::Options || line.kind == TMLine::Status) {
        // Option and status lines index into texts for what they show, so that table must be
        // present.
        EXPECT_NE(line.texts, nullptr) << line.text;
      }
    }
    EXPECT_EQ(defaults, 1) << page.title;
  }
}

TEST(TestMenuValues, LinesAreBoundToTheRecordAndTheLiveState) {
  PLX_SYSInfo info;
  // Settings map to fields of the saved record; CoinShooterDigit maps to live state in info
  // itself.
  EXPECT_EQ(TestMenuValue(info, TMValue::MasterVolume), &info.record.masterVolume);
  // The casts to void* are there because the returned pointer's type differs from the field's.
  EXPECT_EQ(static_cast<void*>(TestMenuValue(info, TMValue::Now)), static_cast<void*>(&info.record.now));
  EXPECT_EQ(static_cast<void*>(TestMenuValue(info, TMValue::CoinShooterDigit)),
            static_cast<void*>(&info.coinShooterDigit));
  EXPECT_EQ(TestMenuValue(info, TMValue::None), nullptr);
}

TEST(TestMenuDefaults, ResetsKeepCountersHistoryCalibrationAndQrCounters) {
  PLX_SYSInfo info;
  KuruAllLog& r = info.record;
  r.total = 40, r.now = 7, r.qrIssued = 3, r.qrLimit = 9, r.bootCount = 12, r.operatingSeconds = 500;
  r.errorHistory[0].moduleAndCode = 0x20011;
  r.touchCalibration.corner[0].rawX = 77;
  r.masterVolume = 3, r.difficulty = 2, r.playTime = 0, r.qrSwitch = 0;
  r.scoreBlocks[4].score.sum = 99;
  // Settings go back to 10, 1, 2 and 1 and score blocks are zeroed. Play counters, error history,
  // touch calibration, boot and time counters, and the QR counts are all kept.
  RestoreAllDefaults(info);
  EXPECT_EQ(r.total, 40u);
  EXPECT_EQ(r.now, 7u);
  EXPECT_EQ(r.qrIssued, 3u);
  EXPECT_EQ(r.qrLimit, 9u);
  EXPECT_EQ(r.bootCount, 12u);
  EXPECT_EQ(r.operatingSeconds, 500u);
  EXPECT_EQ(r.errorHistory[0].moduleAndCode, 0x20011u);
  EXPECT_EQ(r.touchCalibration.corner[0].rawX, 77);
  EXPECT_EQ(r.masterVolume, 10);
  EXPECT_EQ(r.difficulty, 1);
  EXPECT_EQ(r.playTime, 2);
  EXPECT_EQ(r.qrSwitch, 1);
  EXPECT_EQ(r.scoreBlocks[4].score.sum, 0u);
}

// Block index is difficulty * 5 + play time, as the test mode uses it: difficulty 2 with play time
// 4 is block 14.
TEST(TestPages, LevelHeaderUsesThePlayTimeTable) {
  const std::pair<int32_t, std::string> cases[] = {
      {0, "** LV: ( EASY ) - (5) sec **"},      {7, "** LV: ( DEFAULT ) - (200) sec **"},
      {14, "** LV: ( HARD ) - (300) sec **"},   {-3, "** LV: ( EASY ) - (5) sec **"},
      {99, "** LV: ( HARD ) - (300) sec **"},
  };
  // -3 formats like block 0 and 99 like block 14, so out-of-range indexes are clamped.
  for (const auto& [block, text] : cases) EXPECT_EQ(FormatLevelHeader(block), text) << block;
}

// The averages are exact hundredths: 29 over 100 plays is 000.29, which a float rounds down.
TEST(TestPages, ScoreAverageInIntegers) {
  // Value-initialised, so every other block and field is zero.
  KuruAllLog log{};
  STScoreBlock& b = log.scoreBlocks[7];
  // The first two fields are the total and the play count: 53 over 2 plays prints 026.50, and 29
  // over 100 prints 000.29.
  b.score = {53, 2, 20, 33};
  b.burnt = {29, 100, 0, 3};
  b.bonus = {0, 0, 0, 0};
  // rareCount index 3 is labelled RARE4.
  b.rareCount[3] = 5;
  const TextPage page = BuildScoreAveragePage(log, 7);
  EXPECT_EQ(page.title.text, "** LV: ( DEFAULT ) - (200) sec **");
  ASSERT_EQ(page.lines.size(), 8u);
  EXPECT_EQ(page.lines[0].text, "PLAY \t\t 0000002");
  EXPECT_EQ(page.lines[1].text, "KURUMARU \t 026.50/020");
  EXPECT_EQ(page.lines[2].text, "KOGE     \t 000.29/003");
  EXPECT_EQ(page.lines[3].text, "BIG PLAY \t 000.00/000");
  EXPECT_EQ(page.lines[7].text, "RARE4 \t\t 0000005");
  EXPECT_EQ(page.lines[7].row, 11);
  EXPECT_EQ(page.lines[7].x, 30);
  // 4000000000 fits uint32 but not int32. Divided by 3 it gives 1333333333 with remainder 1, shown
  // as .33.
  const Hundredths big = AverageOf({4000000000u, 3, 0, 0});
  EXPECT_EQ(big.whole, 1333333333u);
  EXPECT_EQ(big.hundredths, 33u);
}

TEST(TestPages, ScoreAndScoreLog) {
  KuruAllLog log{};
  STScoreBlock& b = log.scoreBlocks[0];
  b.score.maximum = 58;
  b.bonus.maximum = 47;
  // rankCount index 8 is labelled RANK 8 and lands on the page's last line.
  b.rankCount[8] = 12;
  b.playLog[0] = {41, 30, 6, 2, 0, 0, {u'a', 0}};
  b.playLog[1] = {22, 25, 0, 0, 0, 0, {u'b', 0}};
  const TextPage score = BuildScorePage(log, 0);
  EXPECT_EQ(score.lines[0].text, "TOP KURUMARU \t 058");
  EXPECT_EQ(score.lines[1].text, "TOP BIG      \t 047");
  EXPECT_EQ(score.lines.back().text, "RANK 8  \t 0000012");
  EXPECT_EQ(score.lines.back().row, 13);
  const TextPage logPage = BuildScoreLogPage(log, 0);
  // The log page always has ten lines with ordinal labels (ST, ND, RD, TH). Unused zeroed entries
  // print as dashes.
  ASSERT_EQ(logPage.lines.size(), 10u);
  EXPECT_EQ(logPage.lines[0].text, "01ST\t 041/030\t RANK 6");
  EXPECT_EQ(logPage.lines[1].text, "02ND\t 022/---\t RANK 0");
  EXPECT_EQ(logPage.lines[2].text, "03RD\t ---/---\t ------");
  EXPECT_EQ(logPage.lines[9].text, "10TH\t ---/---\t ------");
  EXPECT_EQ(logPage.lines[9].row, 11);
}

TEST(TestPages, ViewLogPages) {
  KuruAllLog log{};
  // 3725 s is 1 h 2 min 5 s, shown as 000001:02:05 in the title alongside boot count 42.
  log.operatingSeconds = 3725;
  log.bootCount = 42;
  // Module 2 sits in the high 16 bits and error 18 in the low ones. 360059 s prints as 100 h 0 min
  // 59 s.
  log.errorHistory[0] = {41, 3600 * 100 + 59, (2u << 16) | 18, 300};
  log.errorHistory[127] = {1, 1, (11u << 16) | 9, 0};
  const TextPage first = BuildLogPage(log, 0);
  EXPECT_EQ(first.title.text, "** LOG : 000001:02:05 (000042)  : P(1/8) **");
  EXPECT_EQ(first.title.x, -120);
  EXPECT_EQ(first.lines[0].text, "001 : 000100:00:59 (000041) / M=02(0000300) E=18");
  EXPECT_EQ(first.lines[0].x, -140);
  EXPECT_EQ(first.lines[1].text, "002 : ------:--:-- (------) / M=--(-------) E=--");
  EXPECT_EQ(first.lines[15].row, 17);
  // 128 entries at 16 per page make 8 pages, so page index 7 starts at entry 113.
  const TextPage last = BuildLogPage(log, 7);
  EXPECT_EQ(last.title.text, "** LOG : 000001:02:05 (000042)  : P(8/8) **");
  EXPECT_EQ(last.lines[0].text.substr(0, 3), "113");
  EXPECT_EQ(last.lines[15].text, "128 : 000000:00:01 (000001) / M=11(0000000) E=09");
}

TEST(TestPages, QrInformation) {
  KuruAllLog log{};
  log.qrLimit = 10;
  log.qrIssued = 4;
  TextPage page = BuildQrInfoPage(log, "ABC123");
  EXPECT_EQ(page.lines[0].text, "CID: ABC123");
  // CQR is the limit minus the issued count: 10 - 4 = 6.
  EXPECT_EQ(page.lines[1].text, "CQR: 6");
  log.qrIssued = 12;
  page = BuildQrInfoPage(log, nullptr);
  EXPECT_EQ(page.lines[0].text, "???: RentalQRMan is Missing...");
  // With 12 issued against a limit of 10, CQR shows 0 rather than a negative count. A null id
  // gives the missing text.
  EXPECT_EQ(page.lines[1].text, "CQR: 0");
  EXPECT_EQ(QrInfoOriginRow(26), 23);
  // A height of 0 gives the same origin row as 26 does.
  EXPECT_EQ(QrInfoOriginRow(0), 23);
  EXPECT_EQ(QrInfoOriginRow(12), 46);
}

}  // namespace
