#include "system/operator/test_pages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/app/screen.h"
#include "system/record/play_result.h"

namespace {

constexpr int32_t kTextX = 30;
constexpr int32_t kFirstRow = 2;
constexpr const char* kDifficultyNames[kDifficultySettings] = {"EASY", "DEFAULT", "HARD"};
constexpr const char* kPlaceNames[kPlayLogEntries] = {"01ST", "02ND", "03RD", "04TH", "05TH",
                                                      "06TH", "07TH", "08TH", "09TH", "10TH"};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

const STScoreBlock& BlockOf(const KuruAllLog& log, int32_t block) {
  return log.scoreBlocks[std::clamp(block, 0, kScoreBlocks - 1)];
}

TextPage WithHeader(int32_t block) { return TextPage{{0, 0, FormatLevelHeader(block)}, {}}; }

void Add(TextPage& page, int32_t row, std::string text) { page.lines.push_back({kTextX, row, std::move(text)}); }

std::string AverageLine(const char* label, const STScoreStat& stat, uint32_t extreme) {
  const Hundredths a = AverageOf(stat);
  return Format("%s \t %03u.%02u/%03u", label, a.whole, a.hundredths, extreme);
}

std::string LogTime(uint32_t seconds) {
  return Format("%06u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace

std::string FormatLevelHeader(int32_t block) {
  block = std::clamp(block, 0, kScoreBlocks - 1);
  return Format("** LV: ( %s ) - (%d) sec **", kDifficultyNames[block / kPlayTimeSettings],
                g_PlaySeconds[block % kPlayTimeSettings]);
}

Hundredths AverageOf(const STScoreStat& stat) {
  if (stat.sum == 0 || stat.count == 0) return {0, 0};
  const uint64_t scaled = uint64_t{stat.sum} * 100 / stat.count;
  return {static_cast<uint32_t>(scaled / 100), static_cast<uint32_t>(scaled % 100)};
}

TextPage BuildScorePage(const KuruAllLog& log, int32_t block) {
  const STScoreBlock& b = BlockOf(log, block);
  TextPage page = WithHeader(block);
  Add(page, 2, Format("TOP KURUMARU \t %03u", b.score.maximum));
  Add(page, 3, Format("TOP BIG      \t %03u", b.bonus.maximum));
  for (int rank = 0; rank < kRankSlots; ++rank) Add(page, 5 + rank, Format("RANK %d  \t %07u", rank, b.rankCount[rank]));
  return page;
}

TextPage BuildScoreAveragePage(const KuruAllLog& log, int32_t block) {
  const STScoreBlock& b = BlockOf(log, block);
  TextPage page = WithHeader(block);
  Add(page, 2, Format("PLAY \t\t %07u", b.score.count));
  Add(page, 4, AverageLine("KURUMARU", b.score, b.score.minimum));
  Add(page, 5, AverageLine("KOGE    ", b.burnt, b.burnt.maximum));
  Add(page, 6, AverageLine("BIG PLAY", b.bonus, b.bonus.minimum));
  for (int i = 0; i < kRareGrades; ++i) Add(page, 8 + i, Format("RARE%d \t\t %07u", i + 1, b.rareCount[i]));
  return page;
}

TextPage BuildScoreLogPage(const KuruAllLog& log, int32_t block) {
  const STScoreBlock& b = BlockOf(log, block);
  TextPage page = WithHeader(block);
  for (int i = 0; i < kPlayLogEntries; ++i) {
    const STPlayLogEntry& e = b.playLog[i];
    std::string text = kPlaceNames[i];
    if (e.name[0] == 0) {
      text += "\t ---/---\t ------";
    } else if (e.bonusGrade != 0) {
      text += Format("\t %03u/%03u\t RANK %u", e.score, e.bonusScore, e.rank);
    } else {
      text += Format("\t %03u/---\t RANK %u", e.score, e.rank);
    }
    Add(page, kFirstRow + i, std::move(text));
  }
  return page;
}

TextPage BuildLogPage(const KuruAllLog& log, int32_t p) {
  p = std::clamp(p, 0, kLogPages - 1);
  TextPage page{{-120, 0,
                 Format("** LOG : %s (%06u)  : P(%d/%d) **", LogTime(log.operatingSeconds).c_str(), log.bootCount,
                        p + 1, kLogPages)},
                {}};
  for (int i = 0; i < kLogLinesPerPage; ++i) {
    const int n = p * kLogLinesPerPage + i;
    const STErrorHistoryEntry& e = log.errorHistory[n];
    std::string text =
        e.moduleAndCode == 0
            ? Format("%03d : ------:--:-- (------) / M=--(-------) E=--", n + 1)
            : Format("%03d : %s (%06u) / M=%02u(%07u) E=%02u", n + 1, LogTime(e.operatingSeconds).c_str(),
                     e.bootCount, e.moduleAndCode >> 16, e.framesInModule, e.moduleAndCode & 0xFFFF);
    page.lines.push_back({-140, kFirstRow + i, std::move(text)});
  }
  return page;
}

TextPage BuildQrInfoPage(const KuruAllLog& log, const char* cid) {
  TextPage page;
  page.lines.push_back({0, 0, cid ? Format("CID: %s", cid) : std::string("???: RentalQRMan is Missing...")});
  const int64_t left = int64_t{log.qrLimit} - log.qrIssued;
  page.lines.push_back({0, 1, Format("CQR: %lld", static_cast<long long>(std::max<int64_t>(left, 0)))});
  return page;
}

int32_t QrInfoOriginRow(int32_t fontHeight) { return fontHeight > 0 ? kScreenHeight / (fontHeight + 4) - 2 : 23; }
