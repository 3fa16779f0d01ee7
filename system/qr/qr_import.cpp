#include "system/qr/qr_import.h"

#include <cstdio>
#include <limits>

#include "engine/texture/texture_loader.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "system/qr/rental_qr_list.h"
#include "system/qr/rental_qrcode.h"

namespace {

constexpr uint32_t kSettleMs = 100;  // lets a removable drive's file system catch up

// A regular file of at most maxBytes, read whole. A file that is there but not taken is
// reported; a drive without the file says nothing.
std::optional<std::vector<uint8_t>> ReadSource(const std::string& path, int64_t maxBytes) {
  if (!plat::FileExists(path)) return std::nullopt;
  if (!plat::IsRegularFile(path)) {
    ReportRefused(path, "not a regular file");
    return std::nullopt;
  }
  const int64_t size = plat::FileSize(path);
  if (size > maxBytes) {
    ReportRefused(path, std::to_string(size) + " bytes, over the limit of " + std::to_string(maxBytes));
    return std::nullopt;
  }
  auto bytes = plat::ReadFileBytes(path);
  if (!bytes) ReportRefused(path, "cannot be read");
  return bytes;
}

// Writes bytes beside destination, checks what was written, and renames it over destination.
bool ReplaceVerified(const std::string& destination, const std::vector<uint8_t>& bytes,
                     const std::function<bool(const std::string&)>& verify) {
  const std::string fresh = destination + ".new";
  plat::File out;
  if (!out.Open(fresh, plat::OpenMode::CreateTruncate)) return false;
  const bool written = out.WriteAll(bytes.data(), bytes.size()) && out.Flush();
  out.Close();
  plat::Sleep(kSettleMs);
  if (!written || !verify(fresh) || !plat::RenameFile(fresh, destination)) {
    plat::DeleteFile(fresh);
    return false;
  }
  plat::SyncDirectoryOf(destination);
  return true;
}

std::string DrivePath(std::string_view drive, std::string_view name) {
  std::string path(drive);
  path += '\\';
  path += name;
  return path;
}

}  // namespace

void ReportRefused(std::string_view drivePath, std::string_view why) {
  std::fprintf(stderr, "%.*s: not taken in: %.*s; it stays on the drive and the stored one stays in use\n",
               static_cast<int>(drivePath.size()), drivePath.data(), static_cast<int>(why.size()), why.data());
}

uint32_t ParseScrambleWord(std::string_view line) {
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < line.size() && blank(line[i])) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > kLimit) value = kLimit;  // saturated; further digits cannot bring it back
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  return static_cast<uint32_t>(static_cast<int32_t>(value));
}

namespace {

// What an operator reads of a list that does not convert to the system's text.
std::string TextFault(const plat::TextFileReading& reading) {
  const std::string as = plat::TextEncodingName(reading.encoding);
  const std::string line = "line " + std::to_string(reading.line);
  if (reading.fault == plat::TextFileReading::Fault::NoShiftJisForm)
    return "saved as " + as + ", and " + line + " holds a character that has no Shift-JIS form";
  return "saved as " + as + ", but " + line + " is not valid " + as;
}

}  // namespace

QrListImport ImportQrListFromDrive(std::string_view drive, CRentalQrList& list) {
  const std::string source = DrivePath(drive, kQrListName);
  auto plain = ReadSource(source, kMaxQrListBytes);
  if (!plain) return QrListImport::None;
  const plat::TextFileReading reading = plat::TextFileToSjis(*plain);
  if (reading.fault != plat::TextFileReading::Fault::None) {
    ReportRefused(source, TextFault(reading));
    return QrListImport::None;
  }

  // Counted exactly as the stored list's reader will split it.
  uint32_t count = 0;
  uint32_t word = 0;
  std::vector<uint32_t> entryLines;  // the line (from 1) of each entry that carries a code
  {
    const std::vector<std::string_view> lines =
        LineViews(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
    if (lines.size() < kQrListHeaderLines) {
      ReportRefused(source, std::to_string(lines.size()) + " lines, fewer than the " +
                                std::to_string(kQrListHeaderLines) + " a list begins with");
      return QrListImport::None;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].size() > kMaxQrListLine) {
        ReportRefused(source, "line " + std::to_string(i + 1) + " holds " + std::to_string(lines[i].size()) +
                                  " bytes, over the limit of " + std::to_string(kMaxQrListLine));
        return QrListImport::None;
      }
      if (i >= kQrListHeaderLines && !IsBlankEntry(lines[i])) entryLines.push_back(static_cast<uint32_t>(i + 1));
    }
    count = static_cast<uint32_t>(lines.size());
    word = ParseScrambleWord(lines[3]);
  }

  const auto stored = MakeStoredQrList(word, count, std::move(*plain));
  plain.reset();
  const bool same = plat::FileSize(kStoredQrListPath) == static_cast<int64_t>(stored.size()) &&
                    plat::ReadFileBytes(kStoredQrListPath) == stored;
  if (!same) {
    std::string why = "the stored list could not be written";
    auto reloads = [&entryLines, &why](const std::string& path) {
      CRentalQrList check;
      check.Open(path);
      if (!check.IsLoaded() || check.GetEntryCount() != entryLines.size()) return false;
      const std::optional<uint32_t> bad = FirstEntryWithoutCode(check);
      if (!bad) return true;
      why = "the entry on line " + std::to_string(entryLines[*bad]) + " makes a code text of " +
            std::to_string(check.BuildPayload(*bad).value_or("").size()) + " bytes, over the limit of " +
            std::to_string(LongestTitlePayload());
      return false;
    };
    if (!ReplaceVerified(kStoredQrListPath, stored, reloads)) {
      ReportRefused(source, why);
      return QrListImport::None;
    }
  }
  plat::Sleep(kSettleMs);
  plat::DeleteFile(source);  // a write-protected drive keeps it; the next scan finds it stored
  list.Load(true);
  return same ? QrListImport::AlreadyStored : QrListImport::Imported;
}

bool CopyFileReplacing(std::string_view source, std::string_view destination, int64_t maxBytes,
                       const PictureCheck& check) {
  const std::string from(source);
  auto bytes = ReadSource(from, maxBytes);
  if (!bytes) return false;
  bool refused = false;
  auto sameAndAccepted = [&](const std::string& path) {
    auto back = plat::ReadFileBytes(path);
    if (!back || *back != *bytes) return false;
    refused = check && !check(*back);
    return !refused;
  };
  if (!ReplaceVerified(std::string(destination), *bytes, sameAndAccepted)) {
    if (!refused) ReportRefused(from, "cannot be stored as " + std::string(destination));
    return false;
  }
  plat::Sleep(kSettleMs);
  plat::DeleteFile(from);
  return true;
}

std::string CampaignPictureRefusal(const uint8_t* bytes, size_t size) {
  uint32_t width = 0, height = 0;
  // The kinds an operator is offered (the loaders convert PIC pictures too, unnamed), and the
  // size as the header declares it: one beyond what the loaders decode is told the limit too.
  if (!ReadDeclaredPictureSize(bytes, size, width, height)) return "not a BMP, JPEG, PNG or TGA picture";
  if (width > kMaxCampaignSide || height > kMaxCampaignSide) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels, over the limit of " +
           std::to_string(kMaxCampaignSide) + " x " + std::to_string(kMaxCampaignSide);
  }
  return {};
}

bool ImportCampaignBitmap(std::string_view drive, std::string_view name, const PictureCheck& check) {
  const std::string source = DrivePath(drive, name);
  auto accepted = [&](const std::vector<uint8_t>& bytes) {
    std::string why = CampaignPictureRefusal(bytes.data(), bytes.size());
    if (why.empty() && check && !check(bytes)) why = "damaged, or a kind of picture the cabinet does not decode";
    if (!why.empty()) ReportRefused(source, why);
    return why.empty();
  };
  return CopyFileReplacing(source, DrivePath(kCampaignFolder, name), kMaxCampaignBytes, accepted);
}
