#pragma once
// A sound manager on a silent device driven by the test clock, and a sound pack of
// synthetic waves: entry i lasts the milliseconds given for it.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/allocator.h"
#include "engine/sound/create_sound.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_pack.h"
#include "platform/audio/audio_device.h"
#include "platform/os/clock.h"
#include "tests/support/scoped_bindings.h"
#include "tests/support/scoped_globals.h"
#include "tests/support/sound_fixtures.h"
#include "tests/support/resident_link_doubles.h"

namespace soundtest {

// 24 kHz mono 16-bit: the silent mixer steps it exactly, so a sound ends on the millisecond.
inline std::vector<uint8_t> WaveOfMs(uint32_t ms) {
  return MakeWave(1, 1, 24000, 2, 16, Pcm16(std::vector<int16_t>(ms * 24, 1000)));
}

class SoundEnv : public ::testing::Test {
 protected:
  ScopedSystemAllocator allocator_;
  ScopedTestClock clock_{100000};
  void SetUp() override {
    plat::audiotest::ForceSilent(true);
    ASSERT_TRUE(CreateSoundManager(nullptr));
    host_.entries = &entries_;
    bindings_.Engine().resident = &link_;
  }
  void TearDown() override {
    host_.voice.Clear();
    host_.sounds.clear();
    DestroySoundManager();
    plat::audiotest::ForceSilent(false);
  }

  void AddEntry(uint32_t index, uint32_t ms) { pack_[index] = WaveOfMs(ms); }
  // Gives sound id `id` a wave of `ms` ms (its pack entry as the table says).
  void AddSoundId(int id, uint32_t ms) {
    AddEntry(SoundIdTable[id], ms);
    if (host_.sounds.size() < kSoundIdCount) host_.sounds.resize(kSoundIdCount);
    host_.sounds[id] = LoadPakSound(SoundIdTable[id]);
    ASSERT_FALSE(host_.sounds[id].Empty());
  }
  DSSoundHandle Sound(uint32_t ms, int32_t id = -1) {
    std::vector<uint8_t> w = WaveOfMs(ms);
    return CreateSound(w.data(), uint32_t(w.size()), id);
  }

  // Moves the clock on in 50 ms manager updates.
  void Run(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 50) {
      plat::testclock::Advance(50);
      g_SoundManager->Update();
    }
  }

  DSSoundChannel& Ch(int i) { return *g_SoundManager->GetChannel(i); }
  float Level(int i) { return Ch(i).HasSound() ? Ch(i).sound->level : -1.0f; }
  bool Busy(int i) { return g_SoundManager->IsPlayingSound(i, nullptr); }

  // The pack's entries from pack_.
  class MapSoundPakEntries : public ISoundPakEntries {
   public:
    explicit MapSoundPakEntries(const std::map<uint32_t, std::vector<uint8_t>>& pack) : pack_(pack) {}
    bool Entry(uint32_t i, const uint8_t** data, uint32_t* size) override {
      auto it = pack_.find(i);
      if (it == pack_.end()) return false;
      *data = it->second.data();
      *size = uint32_t(it->second.size());
      return true;
    }

   private:
    const std::map<uint32_t, std::vector<uint8_t>>& pack_;
  };

  DSSoundState host_;
  // The sound helpers find host_ as the resident module's sound state.
  SoundStateLink link_{&host_};
  ScopedBindings bindings_;
  std::map<uint32_t, std::vector<uint8_t>> pack_;
  MapSoundPakEntries entries_{pack_};
};

}  // namespace soundtest
