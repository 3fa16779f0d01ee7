#pragma once
// Taking the rental QR list and the campaign pictures in from the root of a drive ("d:").
// A file is moved: the copy is written beside its destination, flushed and checked, then
// renamed over the old one, and only then is the drive's file deleted. A failed step leaves
// the stored files and the drive's files as they were.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CRentalQrList;

inline constexpr char kCampaignFolder[] = "Media\\CAMPAIGN";
// A list of 100,000 URL-length entries saved as UTF-16 (two bytes a character) stays within it.
inline constexpr int64_t kMaxQrListBytes = 32 << 20;
// Campaign pictures are taken in up to this size a side; the title shows them at their own size,
// centred, and what lies beyond the screen is cut.
inline constexpr uint32_t kMaxCampaignSide = 2048;
// The largest campaign picture at 32 bits a pixel without compression, and room for its headers.
inline constexpr int64_t kMaxCampaignBytes = int64_t{kMaxCampaignSide} * kMaxCampaignSide * 4 + (1 << 20);
// Longest line the plain list may hold.
inline constexpr size_t kMaxQrListLine = 2952;

// True when the bytes of a picture load as a texture.
using PictureCheck = std::function<bool(const std::vector<uint8_t>&)>;

enum class QrListImport {
  None,           // no list there, or refused: nothing changed
  Imported,       // a new list is stored
  AlreadyStored,  // the same list is stored already: not a new list
};

// One line on stderr for a drive's file that is not taken in: its name on the drive and why.
void ReportRefused(std::string_view drivePath, std::string_view why);

// The scrambling word of line 3: leading blanks, an optional sign and the leading decimal
// digits, held to the signed 32-bit range, as a 32-bit word.
uint32_t ParseScrambleWord(std::string_view line);

// Why a campaign picture is not taken in, from its header alone (its pixels are not decoded):
// no picture of a kind the loaders read, or larger than kMaxCampaignSide a side. Empty when
// the header is one to take in.
std::string CampaignPictureRefusal(const uint8_t* bytes, size_t size);

// Takes a list saved as Shift-JIS, UTF-8 or UTF-16 (see plat::TextFileToSjis) and stores it as
// Shift-JIS. Refuses, with a line on stderr, a list that does not convert, one with fewer lines
// than its header or a line over kMaxQrListLine, and one with an entry whose code the title
// could not make (see FirstEntryWithoutCode).
QrListImport ImportQrListFromDrive(std::string_view drive, CRentalQrList& list);
// Refuses a picture CampaignPictureRefusal refuses before check sees it. A picture not taken
// in is reported (ReportRefused) with what was wrong.
bool ImportCampaignBitmap(std::string_view drive, std::string_view name, const PictureCheck& check);

// Moves source to destination (at most maxBytes, a regular file); check, when set, must
// accept the bytes read back from the new copy. A source that is there and not moved is
// reported, except when check refused it: check reports its own reasons.
bool CopyFileReplacing(std::string_view source, std::string_view destination, int64_t maxBytes,
                       const PictureCheck& check);
