#pragma once
// Shared by the QR tests: the table files the build writes, encoding into a BMP, and reading a
// BMP back with a standard decoder (zbarimg).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "system/qr/qr_encoder.h"
#include "tests/support/pic_bytes.h"
#include "tests/support/scoped_globals.h"

namespace qrtest {

inline std::string TableDir() { return BRG_BINARY_DIR "/qrdata"; }

inline bool HaveZbar() { return std::system("command -v zbarimg >/dev/null 2>&1") == 0; }

// A fresh, empty folder for one test, unique per process.
inline std::filesystem::path ScratchDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("brg_qr_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Encodes text into a BMP image at p pixels per module; empty on failure.
inline std::vector<uint8_t> EncodeBmp(CQrEncoder& enc, const std::string& text, int32_t p = 2) {
  if (!enc.Encode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()))) return {};
  std::vector<uint8_t> bmp(static_cast<size_t>(enc.WriteBmp(nullptr, 0, p)));
  if (bmp.empty() || enc.WriteBmp(bmp.data(), static_cast<int32_t>(bmp.size()), p) != static_cast<int32_t>(bmp.size()))
    return {};
  return bmp;
}

// What zbarimg reads from the picture (its own trailing line feed removed); nullopt when it
// finds no symbol.
inline std::optional<std::string> Decode(const std::vector<uint8_t>& bmp) {
  static int serial = 0;
  const auto path = std::filesystem::temp_directory_path() /
                    ("brg_qr_decode_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".bmp");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                              static_cast<std::streamsize>(bmp.size()));
  const std::string cmd = "zbarimg --raw -q -Sdisable -Sqrcode.enable '" + path.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  std::string out;
  if (pipe) {
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, got);
    ::pclose(pipe);
  }
  std::filesystem::remove(path);
  if (out.empty()) return std::nullopt;
  if (out.back() == '\n') out.pop_back();
  return out;
}

// Printable ASCII of a given length, varied so that every mask sees a mixed pattern.
inline std::string Payload(size_t length) {
  std::string s;
  for (size_t i = 0; s.size() < length; ++i) s += "QR" + std::to_string(i * 7919 % 10007) + "-";
  s.resize(length);
  return s;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A cabinet's working folder (Media, Media\CAMPAIGN, Media\QRDATA pointing at the built
// tables) and removable drives, on the manual clock so the settle waits take no time.
class CabinetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "game" / "Media" / "CAMPAIGN");
    std::filesystem::create_directory_symlink(TableDir(), root_ / "game" / "Media" / "QRDATA");
    oldCwd_ = plat::WorkingDirectory();
    ASSERT_TRUE(plat::SetWorkingDirectory((root_ / "game").string()));
    for (char letter = 'c'; letter <= 'z'; ++letter) plat::SetDriveRoot(letter, "");
  }
  void TearDown() override {
    plat::SetWorkingDirectory(oldCwd_);
    for (char letter = 'c'; letter <= 'z'; ++letter) plat::SetDriveRoot(letter, "");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A drive letter backed by a fresh folder.
  std::filesystem::path Drive(char letter) {
    auto dir = root_ / (std::string("drive_") + letter);
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot(letter, dir.string());
    return dir;
  }
  std::filesystem::path Media() const { return root_ / "game" / "Media"; }

  ScopedTestClock clock_{1000};
  std::filesystem::path root_;
  std::string oldCwd_;
};

// A plain list: CID, prefixes, scrambling word, texts, then the entries, CR LF between lines.
inline std::string PlainList(const std::vector<std::string>& entries, const std::string& word = "1234",
                             const std::string& end = "\r\n") {
  std::vector<std::string> lines = {"CID-0042", "https://b.example/r", "https://a.example/q", word,
                                    "id=", "code="};
  lines.insert(lines.end(), entries.begin(), entries.end());
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? end : "");
  return text;
}

// Picture files of w x h made here, complete as far as their headers go (which is all the
// campaign pictures' size check reads): PNG, BMP, and a whole run-length PIC (one run a row).
inline std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
inline std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

inline std::string PngOf(uint32_t w, uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + Be32(w) + Be32(h) + std::string("\x08\x02\0\0\0\0\0\0\0", 9);
}

inline std::string BmpOf(uint32_t w, uint32_t h) {
  return "BM" + Le32(54 + 3 * w * h) + Le32(0) + Le32(54) + Le32(40) + Le32(w) + Le32(h) +
         std::string("\x01\0\x18\0", 4) + std::string(24, '\0');
}

inline std::string PicOf(uint16_t w, uint16_t h) {
  const std::vector<uint8_t> pic = pictest::RlePic(w, h);
  return std::string(pic.begin(), pic.end());
}

}  // namespace qrtest
