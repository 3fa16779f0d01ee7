#include <gtest/gtest.h>

#include <set>

#include "tests/engine/sound_test_env.h"

namespace {
using SoundPackTest = soundtest::SoundEnv;

TEST_F(SoundPackTest, GainsComeFromTheSettings) {
  AddSoundId(5, 1000);
  AddSoundId(1, 1000);
  DSVolumeSettings settings;
  settings.se = 8;
  settings.demo = 5;
  settings.voice = 3;
  settings.master = 6;
  ApplyVolumeSettings(&host_, settings);
  EXPECT_FLOAT_EQ(g_SoundManager->MasterVolume(), 0.6f);
  EXPECT_FLOAT_EQ(GetGroupVolume(VOL_SE), 0.8f);
  host_.attractDemo = 1;
  EXPECT_FLOAT_EQ(GetGroupVolume(VOL_SE), 0.4f);
  PlaySe(5);
  EXPECT_FLOAT_EQ(Ch(0).sound->gain, 0.4f);
  // The coin sound ignores the demonstration factor; flag 0 means the voice gain.
  PlaySeNoDemo(1, 0, 0);
  EXPECT_FLOAT_EQ(Ch(1).sound->gain, 0.3f);
  PlaySeNoDemo(1, 0, 1);
  EXPECT_FLOAT_EQ(Ch(2).sound->gain, 0.8f);
  // Without the resident module every group plays at 1.0.
  link_.state = nullptr;
  EXPECT_EQ(GetGroupVolume(VOL_VOICE), 1.0f);
  link_.state = &host_;
}

TEST_F(SoundPackTest, SoundsByIdAndByEntry) {
  AddSoundId(94, 100);
  EXPECT_FALSE(GetSound(94).Empty());
  EXPECT_EQ(GetSound(94)->soundId, SoundIdTable[94]);
  EXPECT_TRUE(GetSound(95).Empty());
  EXPECT_TRUE(GetSound(-1).Empty());
  EXPECT_TRUE(LoadPakSound(999).Empty());  // no such entry
  EXPECT_TRUE(LoadPakSound(-5).Empty());
  AddEntry(62, 100);
  DSSoundHandle a = LoadPakSound(62), b = LoadPakSound(62);
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_TRUE(DSSoundBuffer::IsSameSound(a.Get(), b.Get()));  // one entry, two loads
  link_.state = nullptr;
  EXPECT_TRUE(LoadPakSound(62).Empty());
  EXPECT_TRUE(GetSound(94).Empty());
  link_.state = &host_;
  // The table: 95 distinct entries.
  EXPECT_EQ(std::set<int32_t>(SoundIdTable, SoundIdTable + kSoundIdCount).size(), size_t(kSoundIdCount));
  EXPECT_EQ(SoundIdTable[1], 336);
  EXPECT_EQ(SoundIdTable[33], 0);
}

TEST_F(SoundPackTest, EffectsTakeTheFirstFreeOfEightChannels) {
  AddSoundId(3, 1000);
  AddSoundId(4, 300);
  for (int i = 0; i < 8; ++i) PlaySe(3);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(Busy(i)) << i;
  PlaySe(4);  // the ninth is dropped
  for (int i = 0; i < SND_CHANNEL_COUNT; ++i) {
    if (Ch(i).HasSound()) {
      EXPECT_FALSE(DSSoundBuffer::IsSameSound(Ch(i).sound.Get(), GetSound(4).Get())) << i;
    }
  }
  StopSoundChannel(5);
  PlaySe(4);
  EXPECT_TRUE(g_SoundManager->IsPlayingSound(5, GetSound(4).Get()));
  // Voice clips use channels 8-10 only.
  AddSoundId(51, 100);
  PlayVoiceClip(51);
  PlayVoiceClipDelayed(500, 51);
  EXPECT_TRUE(g_SoundManager->IsPlayingSound(8, GetSound(51).Get()));
  EXPECT_EQ(Ch(9).startDelay, 500u);
  EXPECT_FALSE(Ch(10).HasSound());
}

TEST_F(SoundPackTest, LimitedEffectsCountTheCopiesThatPlay) {
  AddSoundId(37, 200);
  AddSoundId(4, 5000);
  g_SoundManager->Play(3, GetSound(37), 0);
  PlaySeLimited(1, 37);
  EXPECT_FALSE(Ch(0).HasSound());
  PlaySeLimited(0, 37);  // 0 behaves as 1
  EXPECT_FALSE(Ch(0).HasSound());
  Run(200);  // it ended
  PlaySeLimited(0, 37);
  EXPECT_TRUE(Busy(0));
  PlaySeLimited(2, 4);
  PlaySeLimited(2, 4);
  PlaySeLimited(2, 4);
  EXPECT_TRUE(Busy(1));
  EXPECT_TRUE(Busy(2));
  EXPECT_FALSE(Ch(3).HasSound());
  // Fading out a sound fades every copy of it.
  FadeOutSe(4, 500);
  EXPECT_TRUE(Ch(1).FadeRunning());
  EXPECT_TRUE(Ch(2).FadeRunning());
  EXPECT_FALSE(Ch(0).FadeRunning());
  Run(500);
  EXPECT_FALSE(Busy(1));
  EXPECT_FALSE(Busy(2));
}

TEST_F(SoundPackTest, TimedAndLoopingEffects) {
  AddSoundId(4, 5000);
  PlaySeTimed(4, 100, 1000, 500, 1);
  EXPECT_EQ(Ch(0).startDelay, 100u);
  EXPECT_EQ(Ch(0).hold, 1000u);
  EXPECT_EQ(Ch(0).fadeTotal, 500u);
  PlaySeLoop(12, 4);
  EXPECT_TRUE(Busy(12));
  Run(6000);
  EXPECT_TRUE(Busy(12));
  EXPECT_FALSE(Busy(0));
}

TEST_F(SoundPackTest, MusicHelpers) {
  AddEntry(62, 10000);
  AddEntry(144, 10000);
  DSVolumeSettings settings;
  settings.bgm = 7;
  ApplyVolumeSettings(&host_, settings);
  DSSoundHandle title = LoadPakSound(62);
  PlayBgmFadeIn(title);  // fades in over 3 s even with nothing before it
  EXPECT_EQ(Level(SND_CH_BGM), 0.0f);
  EXPECT_FLOAT_EQ(title->gain, 0.7f);
  Run(1500);
  EXPECT_FLOAT_EQ(Level(SND_CH_BGM), 0.5f);
  Run(1500);
  EXPECT_EQ(Level(SND_CH_BGM), 1.0f);
  PlayBgm(title, 500);  // already playing: kept
  EXPECT_EQ(Ch(SND_CH_BGM).sound.Get(), title.Get());
  EXPECT_FALSE(Ch(SND_CH_BGM_FADE).HasSound());
  PlayBgmOnce(LoadPakSound(144), 0);  // no cross-fade: the old music stops at once
  EXPECT_FALSE(title->IsPlaying());
  FadeOutBgm(400);
  Run(400);
  EXPECT_FALSE(Ch(SND_CH_BGM).HasSound());
}

}  // namespace
