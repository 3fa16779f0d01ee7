/*
 * Tests the triple-copy record store. VoteCopies repairs the first copy byte by byte from the
 * majority. LoggingGame loads and saves a bound record through a main file and a backup file, each
 * holding three padded copies. A load tries the main, then the backup, and otherwise keeps the
 * record's defaults, moving unusable files aside as .bad. A save writes the main in full before
 * the backup, and CutFileSystem from the support header injects refused creates, short transfers
 * and power cuts at chosen bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>

#include "store_test_support.h"
#include "system/store/logging.h"

namespace {

namespace fs = std::filesystem;
using storetest::ReadBytes;
using storetest::WriteBytes;

TEST(Vote, TwoOfThreeWinsAndThreeWayDifferenceStops) {
  struct Case { uint8_t a, b, c; int32_t status; uint8_t result; };
  const Case cases[] = {
      {'x', 'x', 'y', kStatusOk, 'x'},   {'x', 'y', 'x', kStatusOk, 'x'},
      {'y', 'x', 'x', kStatusOk, 'x'},   {'x', 'y', 'z', kStatusFail, 'x'},
      {'x', 'x', 'x', kStatusOk, 'x'},
  };
  for (const Case& c : cases) {
    uint8_t buf[3] = {c.a, c.b, c.c};
    // VoteCopies reads three back-to-back copies of the given length, comparing buf[i], buf[n+i]
    // and buf[2n+i], and writes only into the first copy.
    EXPECT_EQ(VoteCopies(buf, 1), c.status) << c.a << c.b << c.c;
    EXPECT_EQ(buf[0], c.result);
    EXPECT_EQ(buf[1], c.b);  // copies 2 and 3 never change
    EXPECT_EQ(buf[2], c.c);
  }
  // Bytes before the failing position stay repaired; those after it are left alone.
  //               copy 1          copy 2          copy 3
  uint8_t buf[9] = {'q', 'x', 'q', 'b', 'y', 'q', 'b', 'z', 'w'};
  // Position 0 holds q, b, b, so the first copy becomes b. Position 1 holds x, y, z, a three-way
  // difference, so the vote stops there with a failure.
  EXPECT_EQ(VoteCopies(buf, 3), kStatusFail);
  EXPECT_EQ(buf[0], 'b');
  EXPECT_EQ(buf[1], 'x');
  EXPECT_EQ(buf[2], 'q');
}

// A record is 8476 bytes and each copy takes 8480, so four zero bytes pad each copy and a file is
// 25440 bytes.
constexpr uint32_t kRecordSize = 8476;
constexpr uint32_t kCopy = 8480;
constexpr size_t kFile = 3 * kCopy;

struct Record {
  std::array<uint8_t, kRecordSize> bytes;
  static Record Pattern(uint8_t seed) {
    Record r;
    // Seeds one apart differ at every byte, so a load that mixed two patterns would match neither.
    for (size_t i = 0; i < r.bytes.size(); ++i) r.bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return r;
  }
};

// Builds a file as the store writes it: three copies at 8480-byte steps, with zero padding.
std::vector<uint8_t> FileOf(const Record& r) {
  std::vector<uint8_t> f(kFile, 0);
  for (int c = 0; c < 3; ++c) std::memcpy(f.data() + c * kCopy, r.bytes.data(), kRecordSize);
  return f;
}

class StoreTest : public storetest::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // The store reads and writes live_ in place. Later assignments to live_ copy into the same
    // array, so the binding stays valid.
    store_.Bind(live_.bytes.data(), kRecordSize);
    ASSERT_EQ(store_.Init(), kStatusOk);
  }
  fs::path Main() const { return dir_ / "_KuruLog_M.log"; }
  fs::path Backup() const { return dir_ / "_KuruLog_B.log"; }
  // Loads into a record holding the defaults pattern; returns what the record holds after.
  Record LoadFresh(int32_t expectStatus = kStatusOk) {
    // Resetting to the defaults first means a load that changes nothing shows up as the defaults
    // pattern.
    live_ = defaults_;
    EXPECT_EQ(store_.Load(), expectStatus);
    return live_;
  }

  Record defaults_ = Record::Pattern(200);
  Record live_ = defaults_;
  LoggingGame store_;
};

TEST_F(StoreTest, NoFilesKeepsTheRecordAndTheNextSaveCreatesBoth) {
  // With neither file present, the load succeeds and leaves the defaults, and the save then writes
  // the main and the backup identically.
  EXPECT_EQ(LoadFresh().bytes, defaults_.bytes);
  ASSERT_EQ(store_.Save(), kStatusOk);
  const auto main = ReadBytes(Main());
  ASSERT_EQ(main.size(), kFile);
  EXPECT_EQ(main, FileOf(defaults_));  // padding bytes 8476..8479 are zero in every copy
  EXPECT_EQ(ReadBytes(Backup()), main);
  EXPECT_FALSE(fs::exists(dir_ / "_KuruLog_M.log.new"));
}

TEST_F(StoreTest, DamagedFilesVoteOrFallBackToTheBackup) {
  const Record good = Record::Pattern(1);
  const Record older = Record::Pattern(2);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    bool fromMain;
  };
  // With one copy damaged, the other two outvote it. With two copies damaged at different places,
  // every position still has two agreeing copies. A three-way difference, or any file shorter than
  // 3 × 8480 bytes, rejects the main and loads the older backup. Bytes after the three copies are
  // ignored.
  const Case cases[] = {
      {"one copy damaged", [](auto& f) { std::fill(f.begin() + kCopy, f.begin() + 2 * kCopy, 0xEE); }, true},
      {"two copies damaged at different places",
       [](auto& f) { f[10] ^= 0xFF; f[kCopy + 20] ^= 0x0F; f[2 * kCopy + 8470] ^= 1; }, true},
      {"three-way difference", [](auto& f) { f[100] = 1; f[kCopy + 100] = 2; f[2 * kCopy + 100] = 3; }, false},
      {"truncated to 0", [](auto& f) { f.resize(0); }, false},
      {"truncated to 1", [](auto& f) { f.resize(1); }, false},
      {"truncated to one copy", [](auto& f) { f.resize(kCopy); }, false},
      {"truncated to 3S-1", [](auto& f) { f.resize(kFile - 1); }, false},
      {"longer than three copies", [](auto& f) { f.resize(kFile + 5, 0x55); }, true},
  };
  for (const Case& c : cases) {
    auto main = FileOf(good);
    c.damage(main);
    WriteBytes(Main(), main);
    WriteBytes(Backup(), FileOf(older));
    EXPECT_EQ(LoadFresh().bytes, (c.fromMain ? good : older).bytes) << c.what;
    EXPECT_EQ(ReadBytes(Main()), main) << c.what << ": a load writes nothing";
  }
}

TEST_F(StoreTest, BothFilesUnusableLoadsDefaultsAndKeepsThemBeside) {
  auto main = FileOf(Record::Pattern(1));
  // Byte 5 differs three ways in the main and the 100-byte backup is too short, so neither file
  // loads.
  main[5] = 1, main[kCopy + 5] = 2, main[2 * kCopy + 5] = 3;
  const auto backup = std::vector<uint8_t>(100, 0x42);
  WriteBytes(Main(), main);
  WriteBytes(Backup(), backup);
  WriteBytes(dir_ / "_KuruLog_M.log.bad", {1, 2, 3});  // an older rejected file: newest wins

  EXPECT_EQ(LoadFresh().bytes, defaults_.bytes);
  // Both rejected files are moved aside, replacing the older .bad file. The save that follows
  // writes a fresh main without touching the .bad file.
  EXPECT_EQ(ReadBytes(dir_ / "_KuruLog_M.log.bad"), main);
  EXPECT_EQ(ReadBytes(dir_ / "_KuruLog_B.log.bad"), backup);
  ASSERT_EQ(store_.Save(), kStatusOk);
  EXPECT_EQ(ReadBytes(Main()), FileOf(defaults_));
  EXPECT_EQ(ReadBytes(dir_ / "_KuruLog_M.log.bad"), main);
}

// What a cut can leave beside the files never stops the next load and save: a stale new file
// is rewritten, a folder in a file's place is moved aside as a rejected file.
TEST_F(StoreTest, LeftoversOfACutNeverBlockTheSave) {
  struct Case {
    const char* what;
    const char* folder;     // made as a folder, with a file inside
    const char* staleFile;  // made as a file of junk
    const char* aside;      // where the folder must end up
    bool backupOnly;        // the main file is the folder: the backup's record is loaded
  } cases[] = {
      {"stale new file", nullptr, "_KuruLog_M.log.new", nullptr, false},
      {"folder as the new file", "_KuruLog_M.log.new", nullptr, "_KuruLog_M.log.new.bad", false},
      {"folder as the main file", "_KuruLog_M.log", nullptr, "_KuruLog_M.log.bad", true},
      {"folder as the main file, a rejected file beside", "_KuruLog_M.log", "_KuruLog_M.log.bad",
       "_KuruLog_M.log.bad.1", true},
      {"folder as the backup", "_KuruLog_B.log", nullptr, "_KuruLog_B.log.bad", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptying the directory first keeps each case from seeing what the one before it left.
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    WriteBytes(Main(), FileOf(Record::Pattern(3)));
    WriteBytes(Backup(), FileOf(Record::Pattern(4)));
    if (c.folder) {
      // The file just written at that path is removed so that the folder can take its place.
      fs::remove(dir_ / c.folder);
      fs::create_directory(dir_ / c.folder);
      WriteBytes(dir_ / c.folder / "inside", {7});
    }
    if (c.staleFile) WriteBytes(dir_ / c.staleFile, std::vector<uint8_t>(50, 0x5A));

    // Only a main that is a folder makes the backup's pattern load. A folder or junk in the .new
    // place does not stop the main from loading.
    EXPECT_EQ(LoadFresh().bytes, Record::Pattern(c.backupOnly ? 4 : 3).bytes);
    live_ = Record::Pattern(5);
    ASSERT_EQ(store_.Save(), kStatusOk);
    EXPECT_EQ(ReadBytes(Main()), FileOf(Record::Pattern(5)));
    EXPECT_EQ(ReadBytes(Backup()), FileOf(Record::Pattern(5)));
    EXPECT_FALSE(fs::exists(dir_ / "_KuruLog_M.log.new"));
    // The folder's content is kept where it was moved aside. When a .bad file is already there,
    // the folder goes to .bad.1.
    if (c.aside) {
      EXPECT_EQ(ReadBytes(dir_ / c.aside / "inside"), std::vector<uint8_t>{7});
    }
  }
}

TEST_F(StoreTest, MainMissingBackupGood) {
  WriteBytes(Backup(), FileOf(Record::Pattern(9)));
  EXPECT_EQ(LoadFresh().bytes, Record::Pattern(9).bytes);
  // A missing main is not a rejected file: the backup loads and is not moved aside.
  EXPECT_FALSE(fs::exists(dir_ / "_KuruLog_B.log.bad"));
}

TEST_F(StoreTest, SaveBeforeAnyLoadIsRefusedAndTouchesNothing) {
  WriteBytes(Main(), FileOf(Record::Pattern(1)));
  WriteBytes(Backup(), FileOf(Record::Pattern(2)));
  // SetUp only ran Init, and without a load the store refuses to save, so both files stay as they
  // were.
  EXPECT_EQ(store_.Save(), kStatusNothingToSave);
  EXPECT_EQ(ReadBytes(Main()), FileOf(Record::Pattern(1)));
  EXPECT_EQ(ReadBytes(Backup()), FileOf(Record::Pattern(2)));
}

TEST_F(StoreTest, MainThatCannotBeCreatedFailsWithoutRewritingTheBackup) {
  storetest::CutFileSystem cutfs;
  store_.SetFileSystem(&cutfs);
  WriteBytes(Main(), FileOf(Record::Pattern(1)));
  WriteBytes(Backup(), FileOf(Record::Pattern(1)));
  LoadFresh();
  live_ = Record::Pattern(3);
  // Any path containing _M.log is refused, which also covers the main's .new file.
  cutfs.refuseCreate = "_M.log";
  const uint32_t t0 = plat::TimeGetTime();
  EXPECT_EQ(store_.Save(), kStatusFail);
  // On the manual clock the failed save took 900 ms, nine pauses between ten create attempts. The
  // backup is never rewritten because the main failed first.
  EXPECT_EQ(plat::TimeGetTime() - t0, 900u);  // ten tries, nine pauses
  EXPECT_EQ(ReadBytes(Main()), FileOf(Record::Pattern(1)));
  EXPECT_EQ(ReadBytes(Backup()), FileOf(Record::Pattern(1)));
}

TEST_F(StoreTest, ShortTransfersAreResumedAtTheRightOffset) {
  storetest::CutFileSystem cutfs;
  // Every read and write moves at most 333 bytes, so a 25440-byte file needs at least 77
  // transfers, and each must continue at the offset where the last one stopped.
  cutfs.maxTransfer = 333;
  store_.SetFileSystem(&cutfs);
  LoadFresh();
  live_ = Record::Pattern(4);
  ASSERT_EQ(store_.Save(), kStatusOk);
  EXPECT_EQ(ReadBytes(Main()), FileOf(Record::Pattern(4)));
  EXPECT_EQ(LoadFresh().bytes, Record::Pattern(4).bytes);
}

// A power cut after n bytes of a save, at many points of both files: the next load gets
// either the record saved before or the one being saved, never a mix or the defaults.
TEST_F(StoreTest, PowerCutAtAnyByteOfASaveLosesNothingCommitted) {
  const Record committed = Record::Pattern(11);
  const Record saving = Record::Pattern(12);
  // n runs 0, 1597 and so on up to 49507, which gives 32 points across both files, and each point
  // is also tried at the next byte.
  for (int64_t n = 0; n <= static_cast<int64_t>(2 * kFile); n += 1597) {
    for (int64_t cutAt : {n, n + 1}) {
      WriteBytes(Main(), FileOf(committed));
      WriteBytes(Backup(), FileOf(committed));
      storetest::CutFileSystem cutfs;
      store_.SetFileSystem(&cutfs);
      LoadFresh();
      live_ = saving;
      cutfs.budget = cutAt;
      // The save's result is ignored: a cut save may fail, and only what the next load finds is
      // checked.
      store_.Save();

      store_.SetFileSystem(nullptr);
      const Record after = LoadFresh();
      // The main is written in full before the backup. With cutAt 25440 the budget covers every
      // main byte without setting cut, so the main commits. With 25439 the last write is
      // shortened, cut is set and the committed record stays.
      const bool mainDone = cutAt >= static_cast<int64_t>(kFile);
      EXPECT_EQ(after.bytes, (mainDone ? saving : committed).bytes) << "cut after " << cutAt;
      // Even a cut in the middle of the backup write never makes the next load reject the backup.
      EXPECT_FALSE(fs::exists(dir_ / "_KuruLog_B.log.bad"));
    }
  }
}

}  // namespace
