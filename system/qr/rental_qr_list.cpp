#include "system/qr/rental_qr_list.h"

#include <algorithm>
#include <limits>

#include "platform/os/files.h"
#include "system/qr/qr_scramble.h"

namespace {

constexpr size_t kHeaderBytes = 8;
constexpr size_t kPayloadReserve = 2953;  // the 8-bit capacity of the largest symbol

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

std::vector<std::string_view> LineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    size_t end = lf > start && text[lf - 1] == '\r' ? lf - 1 : lf;
    lines.push_back(text.substr(start, end - start));
    start = lf + 1;
  }
  return lines;
}

size_t SplitLines(std::string_view text, std::vector<std::string>& lines) {
  const std::vector<std::string_view> views = LineViews(text);
  lines.assign(views.begin(), views.end());
  return lines.size();
}

bool IsBlankEntry(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

std::string ReplaceBrTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t tag = std::min(text.find("<br>", i), text.size());
    out.append(text.substr(i, tag - i));
    if (tag == text.size()) break;
    out += '\n';
    i = tag + 4;
  }
  return out;
}

std::vector<uint8_t> MakeStoredQrList(uint32_t word, uint32_t lines, std::vector<uint8_t> plain) {
  ScrambleQrText(word, plain.data(), plain.size());
  std::vector<uint8_t> file;
  file.reserve(kHeaderBytes + plain.size());
  PutU32(file, word);
  PutU32(file, lines);
  file.insert(file.end(), plain.begin(), plain.end());
  return file;
}

CRentalQrList::CRentalQrList() = default;

void CRentalQrList::Open(std::string_view path) {
  path_.reserve(256);
  path_ = path;
  Load(true);
}

void CRentalQrList::Clear() {
  cid_.clear();
  line1_.clear();
  line2_.clear();
  line3_.clear();
  line4_.clear();
  line5_.clear();
  text_.clear();
  text_.shrink_to_fit();
  entries_.clear();
  entries_.shrink_to_fit();
  entryCount_ = 0;
}

bool CRentalQrList::Load(bool force) {
  if (attempted_ && !force) return loaded_ != 0;
  attempted_ = 1;
  loaded_ = 0;
  Clear();
  auto file = plat::ReadFileBytes(path_);
  if (!file || file->size() < kHeaderBytes || file->size() > std::numeric_limits<uint32_t>::max()) return false;

  const uint32_t word = GetU32(file->data());
  const uint32_t lineCount = GetU32(file->data() + 4);
  ScrambleQrText(word, file->data() + kHeaderBytes, file->size() - kHeaderBytes);
  const char* base = reinterpret_cast<const char*>(file->data());
  const std::vector<std::string_view> lines = LineViews(std::string_view(base + kHeaderBytes, file->size() - kHeaderBytes));
  if (lines.size() != lineCount || lineCount < kQrListHeaderLines) return false;

  cid_ = lines[0];
  // A list stored by an earlier build may begin with a UTF-8 file's mark, which is no part of its CID.
  if (cid_.rfind("\xEF\xBB\xBF", 0) == 0) cid_.erase(0, 3);
  line1_ = lines[1];
  line2_ = lines[2];
  line3_ = lines[3];
  line4_ = lines[4];
  line5_ = lines[5];
  entries_.reserve(lines.size() - kQrListHeaderLines);
  for (size_t i = kQrListHeaderLines; i < lines.size(); ++i)
    if (!IsBlankEntry(lines[i]))
      entries_.push_back({static_cast<uint32_t>(lines[i].data() - base), static_cast<uint32_t>(lines[i].size())});
  text_ = std::move(*file);
  entryCount_ = static_cast<uint32_t>(entries_.size());
  loaded_ = 1;
  return true;
}

uint32_t CRentalQrList::GetEntryCount() {
  if (!attempted_) Load(false);
  return loaded_ ? entryCount_ : 0;
}

std::optional<std::string> CRentalQrList::BuildPayload(uint32_t index) {
  if (!attempted_) Load(false);
  if (!loaded_ || index >= entryCount_) return std::nullopt;
  payload_.reserve(kPayloadReserve);
  payload_ = line2_;
  if (!line2_.empty()) payload_ += '?';
  payload_ += ReplaceBrTags(line4_);
  payload_ += line1_;
  if (!line1_.empty()) payload_ += '&';
  payload_ += ReplaceBrTags(line5_);
  const Entry& entry = entries_[index];
  payload_ += ReplaceBrTags(std::string_view(reinterpret_cast<const char*>(text_.data()) + entry.offset, entry.length));
  return payload_;
}
