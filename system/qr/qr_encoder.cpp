#include "system/qr/qr_encoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/os/files.h"
#include "system/qr/qr_bmp_writer.h"
#include "system/qr/qr_capacity.h"
#include "system/qr/qr_tables.h"

namespace {

void Diagnostic(const std::string& text) { std::fputs(text.c_str(), stderr); }

std::optional<std::vector<uint8_t>> ReadTable(const std::optional<std::string>& path, size_t need) {
  if (!path) {
    Diagnostic("file path too long.\n");
    return {};
  }
  auto bytes = plat::ReadFileBytes(*path);
  if (!bytes || bytes->size() < need) {
    Diagnostic("file " + *path + " access error.\n");
    return {};
  }
  return bytes;
}

void FormatError(const std::string& path) { Diagnostic("file " + path + " format error.\n"); }

// The table files are read and checked once per process: every rental code is made by a
// fresh encoder, and the files do not change while the program runs. A file that is missing
// or damaged is not kept, so it is reported (and tried again) at every code.
class TableCache {
 public:
  static TableCache& Instance() {
    static TableCache cache;
    return cache;
  }

  const qr::QrVersionTable* VersionTable(const std::string& folder, int version, int level) {
    return Find(versions_, qr::FormatTablePath(folder, "%s/qrv%d_%d.dat", version, level),
                qr::QrVersionTable::FileSize(version), true,
                [&](const std::vector<uint8_t>& b) { return qr::QrVersionTable::Parse(b, version, level); });
  }
  const std::vector<uint8_t>* Frame(const std::string& folder, int version) {
    const size_t n = static_cast<size_t>(qr::SymbolSize(version));
    return Find(frames_, qr::FormatTablePath(folder, "%s/qrvfr%d.dat", version), n * (n + 1), false,
                [&](const std::vector<uint8_t>& b) { return qr::ParseFrame(b, version); });
  }
  const std::vector<uint8_t>* RsRows(const std::string& folder, int ecc) {
    return Find(rsRows_, qr::FormatTablePath(folder, "%s/rsc%d.dat", ecc), 256 * static_cast<size_t>(ecc), true,
                [&](const std::vector<uint8_t>& b) { return qr::ParseRsRows(b, ecc); });
  }

 private:
  template <class T, class Parse>
  const T* Find(std::map<std::string, std::unique_ptr<T>>& kept, const std::optional<std::string>& path,
                size_t need, bool reportFormat, Parse parse) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (path) {
      if (auto it = kept.find(*path); it != kept.end()) return it->second.get();
    }
    auto bytes = ReadTable(path, need);
    if (!bytes) return nullptr;
    std::optional<T> parsed = parse(*bytes);
    if (!parsed) {
      if (reportFormat) FormatError(*path);
      return nullptr;
    }
    auto& slot = kept[*path];
    slot = std::make_unique<T>(std::move(*parsed));
    return slot.get();
  }

  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<qr::QrVersionTable>> versions_;
  std::map<std::string, std::unique_ptr<std::vector<uint8_t>>> frames_;
  std::map<std::string, std::unique_ptr<std::vector<uint8_t>>> rsRows_;
};

int AlphanumericCode(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  static constexpr char kSymbols[] = " $%*+-./:";
  for (int i = 0; kSymbols[i]; ++i)
    if (c == static_cast<uint8_t>(kSymbols[i])) return 36 + i;
  return 0;
}

uint32_t Digits(const uint8_t* p, int count) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) v = v * 10 + static_cast<uint32_t>(p[i] - '0');
  return v;
}

// The mask choice: the mask with the lowest total penalty wins (the first of equal ones).
// Four rules, each scored for every mask at once (bit k of a work byte is the module under
// mask k):
//   1. finder-like: seven modules in a row or a column reading dark, light, dark, dark, dark,
//      light, dark (nothing before the line's start counts as dark): 40 each;
//   2. blocks: each 2 x 2 block of one colour: 3;
//   3. runs: five modules of one colour in a row or a column: 3, and 1 for each further
//      module of that run;
//   4. balance: by twentieths of the dark modules among the data modules, 90 at none down to
//      0 at a half and up again (kBalancePenalty).
constexpr int32_t kFinderLikePenalty = 40;
constexpr int32_t kBlockPenalty = 3;
constexpr int32_t kRunPenalty = 3;
constexpr int32_t kRunExtraPenalty = 1;
constexpr int kBalancePenalty[21] = {90, 80, 70, 60, 50, 40, 30, 20, 10, 0, 0,
                                     10, 20, 30, 40, 50, 60, 70, 80, 90, 90};

// Byte k of the result is bit k of v: eight per-mask counters added in one addition.
constexpr std::array<uint64_t, 256> MakeLanes() {
  std::array<uint64_t, 256> lanes{};
  for (uint32_t v = 0; v < 256; ++v)
    for (uint32_t k = 0; k < 8; ++k)
      if ((v >> k) & 1u) lanes[v] |= uint64_t{1} << (8 * k);
  return lanes;
}
constexpr std::array<uint64_t, 256> kLanes = MakeLanes();

// What one line (a row or a column) adds under each mask, in byte lanes (a line is at most
// 177 modules, so no lane overflows).
struct LinePenalties {
  uint64_t finderLike = 0, blocks = 0, runs = 0, runExtras = 0, dark = 0;

  void AddTo(int32_t* score, int32_t* dark8) const {
    for (int k = 0; k < qr::kMaskCount; ++k) {
      auto lane = [k](uint64_t v) { return static_cast<int32_t>((v >> (8 * k)) & 0xFF); };
      score[k] += kFinderLikePenalty * lane(finderLike) + kBlockPenalty * lane(blocks) + kRunPenalty * lane(runs) +
                  kRunExtraPenalty * lane(runExtras);
      dark8[k] += lane(dark);
    }
  }
};

// Rules 1 and 3 along a line; with the line before it (rows only), rule 2 and the dark count.
LinePenalties ScoreLine(const uint8_t* line, const uint8_t* before, int32_t n, bool countDark) {
  LinePenalties p;
  // The last seven modules, oldest first.
  uint8_t h0 = 0, h1 = 0, h2 = 0, h3 = 0, h4 = 0, h5 = 0, h6 = 0;
  uint8_t inRun = 0;
  for (int32_t i = 0; i < n; ++i) {
    h0 = h1, h1 = h2, h2 = h3, h3 = h4, h4 = h5, h5 = h6, h6 = line[i];
    p.finderLike += kLanes[h0 & ~h1 & h2 & h3 & h4 & ~h5 & h6 & 0xFF];
    if (i >= 4) {
      const auto same = static_cast<uint8_t>(~((h2 ^ h3) | (h3 ^ h4) | (h4 ^ h5) | (h5 ^ h6)));
      p.runs += kLanes[same & ~inRun & 0xFF];
      p.runExtras += kLanes[same & inRun];
      inRun = same;
    }
    if (before && i >= 1) {
      const uint8_t a = before[i - 1];
      p.blocks += kLanes[~((a ^ before[i]) | (a ^ h5) | (a ^ h6)) & 0xFF];
    }
    if (countDark) p.dark += kLanes[h6];
  }
  return p;
}

// First copy of the format information, (column, row) of character j.
constexpr uint8_t kFormatFirst[qr::kFormatBits][2] = {
    {0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {7, 8}, {8, 8},
    {8, 7}, {8, 5}, {8, 4}, {8, 3}, {8, 2}, {8, 1}, {8, 0}};

}  // namespace

CQrEncoder::CQrEncoder() { SetDataFolder("qrcode_data"); }
CQrEncoder::~CQrEncoder() = default;

bool CQrEncoder::SetDataFolder(std::string_view path) {
  if (!plat::IsDirectory(path)) {
    folderValid_ = 0;
    return false;
  }
  folder_ = std::string(path);
  folderValid_ = 1;
  return true;
}

int CQrEncoder::ModeIndicator() const {
  switch (mode_) {
    case QR_MODE_NUMERIC: return 1;
    case QR_MODE_ALNUM: return 2;
    case QR_MODE_KANJI: return 8;
    default: return 4;
  }
}

// Mode indicator, character count (its width for versions 1-9 until the version is chosen), then the data.
std::vector<CQrEncoder::Field> CQrEncoder::SegmentFields(const uint8_t* b, int32_t m) const {
  const int indicator = ModeIndicator();
  std::vector<Field> f;
  f.push_back({static_cast<uint32_t>(indicator), 4});
  const uint32_t count = static_cast<uint32_t>(indicator == 8 ? m / 2 : m);
  f.push_back({count, qr::CountFieldWidth(indicator, 1)});
  switch (indicator) {
    case 1:
      for (int32_t i = 0; i < m; i += 3) {
        int group = m - i < 3 ? m - i : 3;
        f.push_back({Digits(b + i, group), group * 3 + 1});
      }
      break;
    case 2:
      for (int32_t i = 0; i + 1 < m; i += 2)
        f.push_back({static_cast<uint32_t>(45 * AlphanumericCode(b[i]) + AlphanumericCode(b[i + 1])), 11});
      if (m % 2) f.push_back({static_cast<uint32_t>(AlphanumericCode(b[m - 1])), 6});
      break;
    case 8:
      for (int32_t i = 0; i + 1 < m; i += 2) {
        int c1 = b[i] - (b[i] >= 0xE0 ? 0xC1 : 0x81);
        f.push_back({static_cast<uint32_t>(c1 * 0xC0 + (b[i + 1] - 0x40)), 13});
      }
      break;
    default:
      for (int32_t i = 0; i < m; ++i) f.push_back({b[i], 8});
      break;
  }
  return f;
}

int64_t CQrEncoder::SegmentBits(int64_t m) const {
  const int indicator = ModeIndicator();
  int64_t data = 0;
  switch (indicator) {
    case 1: data = 10 * (m / 3) + (m % 3 ? 3 * (m % 3) + 1 : 0); break;
    case 2: data = 11 * (m / 2) + 6 * (m % 2); break;
    case 8: data = 13 * (m / 2); break;
    default: data = 8 * m; break;
  }
  return 4 + qr::CountFieldWidth(indicator, 1) + data;
}

// The smallest version whose data bits hold the segment with the count at its own width.
int32_t CQrEncoder::FittingVersion(int64_t segmentBits) const {
  const int indicator = ModeIndicator();
  const int baseWidth = qr::CountFieldWidth(indicator, 1);
  for (int v = qr::kMinVersion; v <= qr::kMaxVersion; ++v) {
    if (qr::DataBits(v, level_) >= segmentBits + qr::CountFieldWidth(indicator, v) - baseWidth) return v;
  }
  return 0;
}

bool CQrEncoder::Fits(int64_t length) const {
  return length > 0 && FittingVersion(SegmentBits(length)) != 0;
}

bool CQrEncoder::ChooseVersion(int64_t segmentBits) {
  version_ = FittingVersion(segmentBits);
  if (version_ == 0) {
    Diagnostic("data size too large\n");
    return false;
  }
  n_ = qr::SymbolSize(version_);
  return true;
}

const uint8_t* CQrEncoder::Encode(const uint8_t* bytes, int32_t length) {
  if (!folderValid_ || length <= 0 || !bytes) return nullptr;
  matrix_.clear();
  version_ = n_ = 0;
  mask_ = -1;
  if (level_ >= qr::kLevelCount) return nullptr;

  const int64_t segmentBits = SegmentBits(length);
  if (!ChooseVersion(segmentBits)) return nullptr;
  std::vector<Field> fields = SegmentFields(bytes, length);
  // The count field takes its width at the chosen version.
  const int indicator = ModeIndicator();
  const int32_t grow = qr::CountFieldWidth(indicator, version_) - qr::CountFieldWidth(indicator, 1);
  fields[1].width += grow;
  const int32_t total = static_cast<int32_t>(segmentBits) + grow;
  const int32_t dataBits = qr::DataBits(version_, level_);

  TableCache& tables = TableCache::Instance();
  const qr::QrVersionTable* table = tables.VersionTable(folder_, version_, level_);
  if (!table) return nullptr;
  const std::vector<uint8_t>* frame = tables.Frame(folder_, version_);
  if (!frame) return nullptr;

  // Terminator: up to four 0 bits, as many as the data bits leave room for.
  if (total < dataBits) {
    int32_t width = dataBits - total < 4 ? dataBits - total : 4;
    fields.push_back({0, width});
  }
  PackDataCodewords(fields, dataBits / 8);
  if (!ComputeEcc(*table)) return nullptr;

  std::vector<uint8_t> work = PlaceCodewords(*table);
  mask_ = forcedMask_ >= 0 && forcedMask_ < qr::kMaskCount
              ? forcedMask_
              : ChooseMask(work, static_cast<int32_t>(table->x.size()));
  PlaceFormat(work, *table, mask_);

  matrix_.resize(work.size());
  for (size_t i = 0; i < work.size(); ++i)
    matrix_[i] = (((work[i] >> mask_) & 1) || (*frame)[i]) ? 0x00 : 0xFF;
  return matrix_.data();
}

void CQrEncoder::PackDataCodewords(const std::vector<Field>& fields, int32_t capacity) {
  dataCodewords_.assign(static_cast<size_t>(capacity), 0);
  dataCount_ = capacity;
  int64_t bit = 0;
  const int64_t limit = int64_t{capacity} * 8;
  for (const Field& f : fields) {
    if (f.width <= 0) break;
    for (int32_t i = f.width - 1; i >= 0 && bit < limit; --i, ++bit)
      if ((f.value >> i) & 1u) dataCodewords_[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(0x80u >> (bit % 8));
  }
  bool pad236 = true;
  for (size_t i = static_cast<size_t>((bit + 7) / 8); i < dataCodewords_.size(); ++i, pad236 = !pad236)
    dataCodewords_[i] = pad236 ? 236 : 17;
}

bool CQrEncoder::ComputeEcc(const qr::QrVersionTable& table) {
  const int e = table.eccPerBlock;
  const std::vector<uint8_t>* rows = TableCache::Instance().RsRows(folder_, e);
  if (!rows) return false;

  codewords_ = dataCodewords_;
  codewords_.resize(static_cast<size_t>(qr::TotalCodewords(version_)));
  size_t next = 0;
  std::vector<uint8_t> work;
  for (size_t j = 0; j < table.blockTotals.size(); ++j) {
    const size_t k = static_cast<size_t>(table.blockTotals[j] - e);
    // Long division by the generator: the leading byte picks the row to XOR in.
    work.assign(dataCodewords_.begin() + static_cast<std::ptrdiff_t>(next),
                dataCodewords_.begin() + static_cast<std::ptrdiff_t>(next + k));
    work.resize(k + static_cast<size_t>(e), 0);
    for (size_t s = 0; s < k; ++s) {
      const uint8_t v = work[s];
      if (v == 0) continue;
      const uint8_t* row = rows->data() + static_cast<size_t>(v) * static_cast<size_t>(e);
      for (int t = 0; t < e; ++t) work[s + 1 + static_cast<size_t>(t)] ^= row[t];
    }
    std::copy(work.begin() + static_cast<std::ptrdiff_t>(k), work.end(),
              codewords_.begin() + dataCount_ + static_cast<std::ptrdiff_t>(e * j));
    next += k;
  }
  return true;
}

// Every work byte holds the module under all eight masks: bit k for mask k.
std::vector<uint8_t> CQrEncoder::PlaceCodewords(const qr::QrVersionTable& table) const {
  std::vector<uint8_t> work(static_cast<size_t>(n_) * static_cast<size_t>(n_), 0);
  const size_t codewordBits = codewords_.size() * 8;
  for (size_t q = 0; q < table.x.size(); ++q) {
    uint8_t value = 0xFF;  // remainder bits are placed as 1
    if (q < codewordBits) value = ((codewords_[q / 8] >> (7 - q % 8)) & 1) ? 0xFF : 0x00;
    work[static_cast<size_t>(table.y[q]) * static_cast<size_t>(n_) + table.x[q]] = value ^ table.mask[q];
  }
  return work;
}

int32_t CQrEncoder::ChooseMask(const std::vector<uint8_t>& w, int32_t dataModules) const {
  const auto n = static_cast<size_t>(n_);
  std::vector<uint8_t> columns(n * n);
  for (size_t r = 0; r < n; ++r)
    for (size_t c = 0; c < n; ++c) columns[c * n + r] = w[r * n + c];
  int32_t score[qr::kMaskCount] = {};
  int32_t dark[qr::kMaskCount] = {};
  for (size_t r = 0; r < n; ++r) {
    ScoreLine(&w[r * n], r ? &w[(r - 1) * n] : nullptr, n_, true).AddTo(score, dark);
    ScoreLine(&columns[r * n], nullptr, n_, false).AddTo(score, dark);
  }
  int32_t best = 0;
  int32_t bestScore = 0;
  for (int k = 0; k < qr::kMaskCount; ++k) {
    int32_t t = dataModules > 0 ? dark[k] * 20 / dataModules : 0;
    if (t > 20) t = 20;
    const int32_t total = score[k] + kBalancePenalty[t];
    if (k == 0 || total < bestScore) {
      best = k;
      bestScore = total;
    }
  }
  return best;
}

void CQrEncoder::PlaceFormat(std::vector<uint8_t>& work, const qr::QrVersionTable& table, int32_t mask) const {
  const char* s = qr::FormatSequence(level_, mask);
  for (int j = 0; j < qr::kFormatBits; ++j) {
    const uint8_t v = s[j] == '1' ? 0xFF : 0x00;
    work[static_cast<size_t>(kFormatFirst[j][1] * n_ + kFormatFirst[j][0])] = v;
    work[static_cast<size_t>(table.formatY[j] * n_ + table.formatX[j])] = v;
  }
}

int32_t CQrEncoder::WriteBmp(uint8_t* buffer, int32_t capacity, int32_t pixelsPerModule) const {
  if (matrix_.empty() || pixelsPerModule <= 0) return 0;
  QrBmpWriter writer(n_, pixelsPerModule);
  const int32_t size = writer.FileSize();
  if (buffer) {
    if (capacity < size) return 0;
    writer.Write(matrix_.data(), buffer);
  }
  return size;
}
