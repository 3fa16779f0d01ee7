#pragma once
// The fixed layout of a QR Code symbol of one version: which modules belong to function
// patterns (and which of those are dark), the order in which codeword bits fill the rest, and
// where the second copy of the format information goes.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class QrSymbolLayout {
 public:
  explicit QrSymbolLayout(int version);

  int Size() const { return n_; }
  bool IsFunction(int x, int y) const { return function_[Index(x, y)] != 0; }
  bool IsDarkFunction(int x, int y) const { return dark_[Index(x, y)] != 0; }
  // Every non-function module in placement order: two-module columns from the right, up and
  // down in turn, skipping the vertical timing pattern.
  const std::vector<std::pair<uint8_t, uint8_t>>& Path() const { return path_; }
  // (x, y) of format character j (j = 0 the most significant) in the copy beside the lower-left
  // and upper-right finders.
  std::pair<uint8_t, uint8_t> SecondFormatPosition(int j) const;

  // Alignment pattern centre coordinates of a version (empty for version 1).
  static std::vector<int> AlignmentCentres(int version);
  // The 18 version information bits (version and its BCH(18,6) code), 0 below version 7.
  static uint32_t VersionBits(int version);

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(n_) + static_cast<size_t>(x); }
  void Set(int x, int y, bool dark);
  void DrawFinder(int cx, int cy);
  void DrawAlignment(int cx, int cy);
  void DrawTiming();
  void ReserveFormat();
  void DrawVersion();
  void TracePath();

  int version_;
  int n_;
  std::vector<uint8_t> function_;
  std::vector<uint8_t> dark_;
  std::vector<std::pair<uint8_t, uint8_t>> path_;
};
