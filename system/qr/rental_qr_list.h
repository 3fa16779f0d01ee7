#pragma once
// CRentalQrList: the rental QR list as stored in the program's Media folder. Its text is the
// operator's plain list in Shift-JIS, lines 0-5 a header and one QR code entry per line after that:
//   0 CID   1 second prefix   2 first prefix   3 scrambling word   4, 5 texts after the prefixes
// Stored as {u32 scrambling word, u32 line count} and the text's bytes scrambled. A blank
// entry line (nothing, or only spaces and tabs) is a line of the text but carries no code.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kQrListName[] = "rqrdlist.rqr";
inline constexpr char kStoredQrListPath[] = "Media\\rqrdlist.rqr";
inline constexpr uint32_t kQrListHeaderLines = 6;

// Cuts text into lines at every CR LF or bare LF; a last line needs no line end, and nothing
// after the last line end is not a line. Returns the count.
size_t SplitLines(std::string_view text, std::vector<std::string>& lines);
// The same lines as views into text.
std::vector<std::string_view> LineViews(std::string_view text);
// An entry line that carries no code.
bool IsBlankEntry(std::string_view line);
// Every "<br>" becomes a line feed.
std::string ReplaceBrTags(std::string_view text);
// The stored file image of a plain list of `lines` lines.
std::vector<uint8_t> MakeStoredQrList(uint32_t word, uint32_t lines, std::vector<uint8_t> plain);

class CRentalQrList {
 public:
  CRentalQrList();

  // The stored list (or another file of its format), loaded at once.
  void Open(std::string_view path = kStoredQrListPath);
  // Without force only the first call loads; later ones return its result.
  bool Load(bool force);
  uint32_t GetEntryCount();
  // The text of entry i: first prefix "?" line 4, second prefix "&" line 5, the entry. Nothing
  // when the list is not loaded or i is past its end.
  std::optional<std::string> BuildPayload(uint32_t index);

  const std::string& Cid() const { return cid_; }
  bool IsLoaded() const { return loaded_ != 0; }

 private:
  void Clear();

  std::string path_;
  std::string payload_;
  std::string cid_;
  std::string line1_, line2_, line4_, line5_;
  std::string line3_;
  // The unscrambled file, and each entry's place in it (a list of 100,000 entries is one buffer).
  struct Entry {
    uint32_t offset, length;
  };
  std::vector<uint8_t> text_;
  std::vector<Entry> entries_;
  uint32_t entryCount_ = 0;
  uint8_t loaded_ = 0;
  uint8_t attempted_ = 0;
};
