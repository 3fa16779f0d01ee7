#pragma once
// Shared by the file and pack tests: a global allocator for the test's lifetime (unless start-up
// already made one) and a scratch folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/allocator.h"
#include "tests/support/scoped_globals.h"

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Unique per run, so test programs of several build trees can run at once.
    static const std::string run = std::to_string(std::random_device{}());
    dir_ = std::filesystem::temp_directory_path() /
           ("brg_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + run);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream f(dir_ / name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return PathOf(name);
  }

  ScopedSystemAllocator allocator_;
  std::filesystem::path dir_;
};

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
