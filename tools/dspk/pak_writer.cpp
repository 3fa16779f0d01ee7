#include "pak_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/file/pak_format.h"

namespace dspk {

bool PakWriter::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

bool PakWriter::Accept(std::string_view name, std::string* normal) {
  if (name.empty()) return Fail("empty entry name");
  const std::string text(name);
  if (text.find('\0') != std::string::npos) return Fail("entry name holds a zero byte");
  normal->assign(text.size() + 1, '\0');  // normalising keeps the length
  normal->resize(static_cast<size_t>(NormalizePakName(normal->data(), text.c_str(), static_cast<int>(normal->size()))));
  if (normal->size() > kPakMaxNameBytes)
    return Fail("entry name longer than " + std::to_string(kPakMaxNameBytes) + " bytes: " + *normal);
  for (const Entry& e : entries_)
    if (e.used && e.name == *normal) return Fail("duplicate entry name: " + *normal);
  return true;
}

bool PakWriter::Add(std::string_view name, std::vector<uint8_t> bytes) {
  std::string normal;
  if (!Accept(name, &normal)) return false;
  if (order_ == Order::ByIndex) {
    auto hole = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.used; });
    if (hole != entries_.end()) {
      *hole = Entry{std::move(normal), std::move(bytes), true};
      return true;
    }
  }
  entries_.push_back(Entry{std::move(normal), std::move(bytes), true});
  return true;
}

bool PakWriter::Put(uint32_t index, std::string_view name, std::vector<uint8_t> bytes) {
  if (order_ != Order::ByIndex) return Fail("entries of a pack looked up by name have no index");
  if (index < entries_.size() && entries_[index].used)
    return Fail("index " + std::to_string(index) + " is already taken");
  std::string normal;
  if (!Accept(name, &normal)) return false;
  if (index >= entries_.size()) entries_.resize(size_t{index} + 1);
  entries_[index] = Entry{std::move(normal), std::move(bytes), true};
  return true;
}

std::optional<std::vector<uint8_t>> PakWriter::Build() {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i].used) {
      Fail("no entry at index " + std::to_string(i));
      return std::nullopt;
    }

  std::vector<const Entry*> order;
  for (const Entry& e : entries_) order.push_back(&e);
  auto crcOf = [](const Entry* e) { return PakCrc32(e->name.data(), e->name.size()); };
  if (order_ == Order::ByNameCrc)
    std::sort(order.begin(), order.end(), [&](const Entry* a, const Entry* b) {
      uint32_t ca = crcOf(a), cb = crcOf(b);
      return ca != cb ? ca < cb : a->name < b->name;
    });

  const uint64_t dataOffset = PakEntryOffset(order.size());
  uint64_t total = dataOffset;
  for (const Entry* e : order) total += e->bytes.size();
  if (total > 0xFFFFFFFFu) {
    Fail("pack larger than 4 GiB");
    return std::nullopt;
  }

  std::vector<uint8_t> out(static_cast<size_t>(total), 0);
  size_t at = static_cast<size_t>(dataOffset);
  for (size_t i = 0; i < order.size(); ++i) {
    const Entry& e = *order[i];
    DSPakEntry record{};
    std::memcpy(record.name, e.name.data(), e.name.size());
    record.nameCrc = crcOf(&e);
    record.offset = static_cast<uint32_t>(at);
    record.size = static_cast<uint32_t>(e.bytes.size());
    std::memcpy(&out[PakEntryOffset(i)], &record, sizeof record);
    if (!e.bytes.empty()) std::memcpy(&out[at], e.bytes.data(), e.bytes.size());
    at += e.bytes.size();
  }

  DSPakHeader header{};
  header.magic = kPakMagic;
  header.version = kPakVersion;
  header.count = static_cast<uint32_t>(order.size());
  header.dataOffset = static_cast<uint32_t>(dataOffset);
  header.dataSize = static_cast<uint32_t>(total - dataOffset);
  std::memcpy(out.data(), &header, sizeof header);
  const DSPakCrcs crcs = ComputePakCrcs(out.data());
  header.dataCrc = crcs.dataCrc;
  header.allCrc = crcs.allCrc;
  std::memcpy(out.data(), &header, sizeof header);
  return out;
}

bool PakWriter::Write(const std::string& path) {
  auto bytes = Build();
  if (!bytes) return false;
  const std::string temp = path + ".part";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f) return Fail("cannot create " + temp);
    f.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    f.close();
    if (!f) {
      std::remove(temp.c_str());
      return Fail("cannot write " + temp);
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return Fail("cannot replace " + path);
  }
  return true;
}

std::optional<PakListing> ReadPak(const std::vector<uint8_t>& file, std::string* error) {
  if (const char* failure = CheckPakImage(file.data(), file.size())) {
    *error = failure;
    return std::nullopt;
  }
  DSPakHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  PakListing listing;
  for (uint32_t i = 0; i < header.count; ++i) {
    DSPakEntry entry;
    std::memcpy(&entry, &file[PakEntryOffset(i)], sizeof entry);
    if (!PakEntryInside(entry, file.size())) {
      *error = "an entry lies outside the file";
      return std::nullopt;
    }
    listing.items.push_back({std::string(PakEntryName(entry)), entry.nameCrc, entry.offset, entry.size});
  }
  return listing;
}

}  // namespace dspk
