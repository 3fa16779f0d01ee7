// Read-backs of every measured screen at fixed frames on the screen driver (injected clock,
// seeded generator), written as raw A8R8G8B8 frames to $BRG_SHOT_DIR/<screen>_<frame>.argb.
// Built from the same source at two revisions, the two folders compare byte for byte: a
// change to the renderer that leaves every picture as it was leaves every file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/file/file_data.h"
#include "engine/texture/texture_loader.h"
#include "game/bonus/game_bonus.h"
#include "game/curtain/curtain_edit.h"
#include "game/name/name_entry.h"
#include "game/normal/game_normal.h"
#include "game/result/result.h"
#include "game/title/title.h"
#include "tests/support/screen_driver.h"

namespace {

class ScreenShots : public screentest::ScreenTest {
 protected:
  // Frames 1 .. the last of `shots`, the pixels drawn only for those in `shots` (every frame's
  // draw calls run): their read-backs.
  void Shoot(CMod_GameBase& m, const char* screen, std::initializer_list<int> shots,
             const std::function<void(int)>& before = {}) {
    const char* dir = std::getenv("BRG_SHOT_DIR");
    ASSERT_NE(dir, nullptr) << "BRG_SHOT_DIR names the folder for the frames";
    int last = 0;
    for (int s : shots) last = std::max(last, s);
    auto next = shots.begin();
    for (int f = 1; f <= last; ++f) {
      if (before) before(f);
      const bool shot = next != shots.end() && f == *next;
      Step(m, shot);
      if (!shot) continue;
      ++next;
      const std::vector<uint32_t> px = Capture();
      const std::string path = std::string(dir) + "/" + screen + "_" + std::to_string(f) + ".argb";
      ASSERT_TRUE(WriteFrame(path, px)) << "cannot write " << path;
    }
  }
};

TEST_F(ScreenShots, TitleLogosAndAttract) {
  auto t = Start<CMod_Title>(MOD_TITLE, 0);
  Shoot(*t, "title", {20, 60, 120});
  // A touch without credit skips the logos into the attract with the demonstration griddle.
  Shoot(*t, "attract", {60, 200, 400, 700}, [&](int f) {
    if (f == 1) Press(500, 600);
    if (f == 2) Lift();
  });
}

TEST_F(ScreenShots, NormalGameFullPlate) {
  auto m = Start<CMod_GameNormal>(MOD_GAME_NORMAL, 0);
  Shoot(*m, "normal", {30, 100, 200, 300, 420, 520, 640});
}

TEST_F(ScreenShots, BonusGameSpinning) {
  auto m = Start<CMod_GameBonus>(MOD_GAME_BONUS, 0);
  // A finger circling the ball from the play on keeps it spinning.
  Shoot(*m, "bonus", {30, 200, 300, 360, 420, 480}, [&](int f) {
    if (m->state != BONUS_PLAY) return;
    const float a = static_cast<float>(f) * 0.2f;
    const int x = 512 + static_cast<int>(150 * std::sin(a)), y = 440 - static_cast<int>(150 * std::cos(a));
    if (pointer_.down) {
      Move(x, y);
    } else {
      Press(x, y);
    }
  });
}

TEST_F(ScreenShots, ResultsCounting) {
  Play().score = 1234;
  Play().burnt = 2;
  Play().bonusScore = 345;
  Play().bonusGrade = 2;
  auto r = Start<CMod_Result>(MOD_RESULT, 0);
  Shoot(*r, "result", {30, 90, 150, 240, 360});
  auto b = Start<CMod_Result>(MOD_RESULT_BONUS, 1);
  Shoot(*b, "result_bonus", {30, 90, 150, 240, 360});
}

TEST_F(ScreenShots, NameEntryAndCurtainEditor) {
  auto n = Start<CMod_NameEntry>(MOD_NAME_ENTRY, 0);
  Shoot(*n, "name", {30, 90, 200});
  auto e = Start<CMod_Edit>(MOD_EDIT, 0);
  Shoot(*e, "edit", {30, 90, 200});
}

TEST_F(ScreenShots, QrOfferAfterPlay) {
  OfferCodes(true);
  auto t = Start<CMod_Title>(MOD_TITLE_AFTER_PLAY, 1);
  // The offer comes about 5 s in.
  Shoot(*t, "qr", {60, 330, 400, 500});
}

}  // namespace
