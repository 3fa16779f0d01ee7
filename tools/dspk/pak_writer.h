#pragma once
// Writes "DSPK" pack files, as engine/file/pak_format.h describes them.
//
// A data pack is looked up by name: its directory is sorted by name CRC. A sound pack is
// addressed by index: its entries keep the places they were given.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dspk {

class PakWriter {
 public:
  enum class Order { ByNameCrc, ByIndex };
  explicit PakWriter(Order order) : order_(order) {}

  // Adds an entry (by index: at the next free place) under its name, Shift-JIS bytes stored
  // normalised. False, with Error() set, for an empty name, one holding a zero byte, one over
  // 63 bytes once normalised, or a name already in the pack.
  bool Add(std::string_view name, std::vector<uint8_t> bytes);
  // Places an entry at an index (by-index packs only); every index below the highest must be
  // filled by the time the pack is built.
  bool Put(uint32_t index, std::string_view name, std::vector<uint8_t> bytes);

  // The whole file; nullopt (Error() set) when an index is missing or the pack exceeds 4 GiB.
  std::optional<std::vector<uint8_t>> Build();
  // Builds and writes the file, replacing it only once it is complete.
  bool Write(const std::string& path);
  const std::string& Error() const { return error_; }

 private:
  struct Entry {
    std::string name;  // normalised
    std::vector<uint8_t> bytes;
    bool used = false;
  };
  bool Accept(std::string_view name, std::string* normal);
  bool Fail(std::string message);

  Order order_;
  std::vector<Entry> entries_;
  std::string error_;
};

// A pack read back for listing and extracting, fully checked.
struct PakListing {
  struct Item {
    std::string name;
    uint32_t nameCrc;
    uint32_t offset;
    uint32_t size;
  };
  std::vector<Item> items;
};
// Nullopt (error set) when the bytes are not a whole, intact pack: bad magic, version, sizes or
// CRCs, or an entry outside the file.
std::optional<PakListing> ReadPak(const std::vector<uint8_t>& file, std::string* error);

}  // namespace dspk
