#pragma once
// One driver for every game screen's test: a screen runs as in the game, frame by frame on the
// injected clock, over the real GL device (SDL's offscreen driver), the generated packs and a
// resident module built without its Init. The pointer and the keys are scripted; the sounds
// started, the voice lines asked for and the modules requested are recorded.
//
//   class MyScreenTest : public screentest::ScreenTest {};
//   TEST_F(MyScreenTest, Plays) {
//     auto m = Start<CMod_GameNormal>(MOD_GAME_NORMAL);
//     RunUntil(*m, [&] { return !Requests().empty(); }, 2000);
//   }
//
// What loads slowly (the window and device, the packs, the decoded sounds and voice lines) is
// made once for the test program; everything else is made anew for each test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/app_links.h"
#include "engine/core/startup.h"
#include "engine/device/d3d.h"
#include "engine/device/device_inst.h"
#include "engine/file/file_data.h"
#include "engine/file/pak_file.h"
#include "engine/file/pak_hook.h"
#include "engine/geometry/colour.h"
#include "engine/input/input_manager.h"
#include "engine/module/control_module.h"
#include "engine/module/game_base.h"
#include "engine/sound/sound_channel.h"
#include "engine/sound/sound_manager.h"
#include "engine/sound/sound_observer.h"
#include "engine/sound/sound_pack.h"
#include "engine/text/font.h"
#include "engine/texture/texture_loader.h"
#include "platform/audio/audio_device.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/gl_device_testing.h"
#include "platform/gfx/picture.h"
#include "platform/os/clock.h"
#include "platform/os/random.h"
#include "platform/window/window.h"
#include "system/record/kuru_all_log.h"
#include "system/record/play_result.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_link.h"
#include "system/services/cabinet_services.h"
#include "system/services/coins.h"
#include "tests/support/scoped_bindings.h"
#include "tests/support/scoped_globals.h"
#include "tests/support/resident_link_doubles.h"

namespace screentest {

inline constexpr int kScreenW = 1024;
inline constexpr int kScreenH = 768;
inline constexpr uint32_t kFrameMs = 16;
inline constexpr uint32_t kClockStart = 100000;
inline constexpr uint32_t kFeatureMask = kStartFeatureMask;

// A sound as a channel started it.
struct SoundStart {
  uint32_t time;    // clock at the start (after any start delay)
  int channel;      // 0..18
  int32_t entry;    // sound-pack entry
};

struct VoiceRequest {
  uint32_t time;
  int32_t situation;
  bool played;
};

// The program-wide part: window, device, packs, the sound table and the voice lines.
class ScreenEnv {
 public:
  static ScreenEnv& Get() {
    static ScreenEnv env;
    return env;
  }
  static std::string CabinetGame() { return std::string(BRG_BINARY_DIR) + "/cabinet/d/BRGAME"; }

  CD3D d3d;
  plat::Window* window = nullptr;
  CMEMPakFile dataPak;
  CMEMPakFile soundPak;
  PakFileSoundPakEntries soundPakEntries{soundPak};
  DSSoundState sounds;  // the decoded sound table and voice lines, copied into each resident
  bool ok = false;
  std::string failure;

 private:
  static plat::LRESULT Proc(plat::Window* w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp) {
    return plat::DefWindowProc(w, m, wp, lp);
  }

  ScreenEnv() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SystemStartup();
    plat::RegisterClass({"Kurumaru", &Proc});
    window = plat::Window::Create("Kurumaru", "Kurumaru", plat::WindowStyle::Captioned, kScreenW, kScreenH);
    if (!window || !CreateD3DDevice(&d3d, window, kScreenW, kScreenH, 2) || !AcquireDeviceInst(d3d.device)) {
      failure = "no offscreen GL device";
      return;
    }
    if (!dataPak.Open((CabinetGame() + "/hxdata/data.bin").c_str()) ||
        !soundPak.Open((CabinetGame() + "/hxdata/sound.bin").c_str())) {
      failure = "the generated packs are missing (build the cabinet target)";
      return;
    }
    plat::audiotest::ForceSilent(true);
    if (!CreateSoundManager(nullptr)) {
      failure = "no sound manager";
      return;
    }
    sounds.entries = &soundPakEntries;
    // The voice lines load through the sound helpers, which find the table as the resident's.
    SoundStateLink link(&sounds);
    ScopedBindings scope;
    scope.Engine().resident = &link;
    LoadSoundTable(&sounds);
    sounds.voice.Load();
    ok = true;
  }
};

class ScreenTest : public ::testing::Test, private IModuleFactory, private ISoundObserver {
 protected:
  void SetUp() override {
    ScreenEnv& env = ScreenEnv::Get();
    if (!env.ok) FAIL() << env.failure;
    plat::Srand(1);
    g_FeatureMask = kFeatureMask;

    // The resident module's own links; the files from the generated pack; requests and sounds
    // recorded here.
    bindings_.Engine().resident = &residentLink_;
    bindings_.System().services = &residentServices_;
    bindings_.Engine().dataFiles = &dataFiles_;
    bindings_.Engine().modules = this;
    bindings_.Engine().soundObserver = this;
    g_App.control = std::make_unique<CMyControlModule>();
    g_App.d3d = &env.d3d;
    g_SoundManager->StopAll();

    auto resident = std::make_unique<CMod_ResourceInst>(&g_App);
    resident_ = resident.get();
    g_App.resident = std::move(resident);
    CMod_ResourceInst& r = *resident_;
    PublishResidentSysInfo(&r);
    Control().resident = &r;
    r.initialised = 1;
    r.optionWord = g_FeatureMask;
    r.sound.entries = env.sounds.entries;
    r.sound.sounds = env.sounds.sounds;
    r.sound.voice = env.sounds.voice;
    ApplyStartDefaults(r.record);
    ApplyVolumeSettings(&r.sound, DSVolumeSettings{});
    r.font = CreateLoadingFont();
    r.LoadSharedTextures();
    r.BuildCreditPanel();
    r.fade.SetFullScreen();
    r.countdown.Start(kModuleCountdownMs);
    r.Tick();
  }

  void TearDown() override {
    if (!resident_) return;
    if (g_SoundManager) g_SoundManager->StopAll();
    Control().resident = nullptr;
    Control().pending.reset();
    g_App.resident.reset();
    resident_ = nullptr;
    g_App.control.reset();
    g_App.d3d = nullptr;
  }

  // The screen of module `id`, constructed as the factory does (owner g_App) and initialised.
  template <class M, class... Args>
  std::unique_ptr<M> Start(int32_t id, Args&&... args) {
    auto m = std::make_unique<M>(&g_App, std::forward<Args>(args)...);
    m->id = id;
    Control().currentId = Control().nextId = id;
    m->Init();
    return m;
  }

  CMod_ResourceInst& Resident() { return *resident_; }
  CCabinetServices& Services() { return services_; }
  // A coin accepted by the board (the resident module's next Update turns it into credits).
  void Coin() { RegisterCoin(); }
  // The SERVICE switch pressed and released, seen by the resident module's next Update.
  void Service() {
    resident_->switchPressed |= SW_SERVICE;
    resident_->switchReleased |= SW_SERVICE;
  }
  STPlayResult& Play() { return resident_->playResult; }
  KuruAllLog& Record() { return resident_->record; }
  CD3D& D3D() { return ScreenEnv::Get().d3d; }
  // QR codes offered after a play: the campaign pictures and, with withCode, a made code.
  void OfferCodes(bool withCode) {
    Record().qrSwitch = 1;
    Record().qrIssued = 3;
    Record().qrLimit = 10;
    const std::string media = ScreenEnv::CabinetGame() + "/Media/CAMPAIGN/";
    for (const char* name : {"campaign01.bmp", "campaign02.bmp"})
      Resident().campaignPictures.emplace_back(LoadFileData((media + name).c_str()));
    if (withCode) {
      LoadTextureFile(".\\data\\img\\QR_S.png", Resident().titleQrTexture, 0, nullptr);
      Resident().titleQrMade = 1;
    }
  }

  // One 16 ms frame as the main loop runs it: sound, the resident module (a non-zero result
  // holds the screen), the screen's step, then the frame drawn. Presses last one frame.
  void Frame(CMod_GameBase& m) { Step(m, true); }
  // n frames; only the last one's pixels are drawn (the others' draw calls run all the same:
  // the back buffer's pixels are what a frame costs on the software renderer).
  void Frames(CMod_GameBase& m, int n) {
    for (int i = 0; i < n; ++i) Step(m, i == n - 1);
  }
  // Frames until `done` holds (checked after each frame); false if it never did. The frames'
  // pixels are not drawn: a `done` that looks at the screen, or a look after it, needs WatchUntil.
  bool RunUntil(CMod_GameBase& m, const std::function<bool()>& done, int maxFrames) {
    return StepUntil(m, done, maxFrames, false);
  }
  // As RunUntil, every frame drawn.
  bool WatchUntil(CMod_GameBase& m, const std::function<bool()>& done, int maxFrames) {
    return StepUntil(m, done, maxFrames, true);
  }
  // One frame, its pixels drawn or not.
  void Step(CMod_GameBase& m, bool pixels) {
    plat::testclock::Advance(kFrameMs);
    if (g_SoundManager) g_SoundManager->Update();
    if (resident_->Update() == 0) m.Update();
    plat::testdevice::SkipBackBufferPixels(*D3D().device, !pixels);
    Draw(m);
    plat::testdevice::SkipBackBufferPixels(*D3D().device, false);
    pixelsDrawn_ = pixels;
    pointer_.pressed = 0;
    keyboard_.pressed.Clear();
    keyboard_.repeated.Clear();
  }
  // The frame's draw passes in the program's order, without a present: the back buffer keeps
  // the picture for Pixel and Capture.
  void Draw(CMod_GameBase& m) {
    CD3D& d3d = D3D();
    d3d.SetDefaultStates();
    d3d.device->Clear(0, nullptr, plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (!d3d.BeginFrame()) return;
    resident_->DrawPre(&d3d);
    m.DrawPre(&d3d);
    m.Draw(&d3d);
    m.DrawPost(&d3d);
    resident_->Draw(&d3d);
    resident_->DrawPost(&d3d);
    d3d.device->EndScene();
  }

  // The pointer (the touch panel) in screen pixels; a press is seen by the next frame.
  void Press(int x, int y) {
    pointer_.x = x;
    pointer_.y = y;
    pointer_.down |= 1;
    pointer_.pressed |= 1;
  }
  void Move(int x, int y) {
    pointer_.x = x;
    pointer_.y = y;
  }
  void Lift() { pointer_.down &= ~1u; }
  // A key (virtual-key code) pressed for the next frame and held until KeyUp.
  void KeyDown(uint32_t vk) {
    keyboard_.down.Set(vk);
    keyboard_.pressed.Set(vk);
  }
  void KeyUp(uint32_t vk) { keyboard_.down.Reset(vk); }

  // Modules requested through the controller, in order.
  const std::vector<int32_t>& Requests() const { return requests_; }
  int32_t LastRequest() const { return requests_.empty() ? 0 : requests_.back(); }

  const std::vector<SoundStart>& Sounds() const { return sounds_; }
  const std::vector<VoiceRequest>& Voices() const { return voices_; }
  void ClearSounds() {
    sounds_.clear();
    voices_.clear();
  }
  // Starts of sound id `id` (through the sound table) on any channel.
  int CountSound(int32_t id) const { return CountEntry(SoundIdTable[id]); }
  int CountEntry(int32_t entry) const {
    int n = 0;
    for (const SoundStart& s : sounds_) n += s.entry == entry;
    return n;
  }
  // The first start of sound id `id`, or null.
  const SoundStart* FindSound(int32_t id) const {
    for (const SoundStart& s : sounds_)
      if (s.entry == SoundIdTable[id]) return &s;
    return nullptr;
  }
  bool VoiceAsked(int32_t situation) const {
    for (const VoiceRequest& v : voices_)
      if (v.situation == situation) return true;
    return false;
  }

  // Milliseconds since the test's start on the injected clock.
  static uint32_t Elapsed() { return plat::TimeGetTime() - kClockStart; }

  // Read-backs of the last frame (ARGB, opaque); a frame stepped without its pixels fails the test.
  uint32_t Pixel(int x, int y) {
    uint32_t p = 0;
    if (LastFrameDrawn()) D3D().device->ReadBackBuffer(x, y, 1, 1, &p);
    KeepPixel(x, y, p);
    return p | 0xFF000000u;
  }
  std::vector<uint32_t> Capture() {
    std::vector<uint32_t> px;
    if (LastFrameDrawn()) {
      D3D().device->ReadBackBuffer(px);
      KeepCapture(px);
    } else {
      px.assign(size_t(kScreenW) * kScreenH, kBlack);
    }
    return px;
  }
  // A read-back as raw ARGB, as two builds' frames are compared byte for byte.
  static bool WriteFrame(const std::string& path, const std::vector<uint32_t>& px) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(px.data(), sizeof(uint32_t), px.size(), f) == px.size();
    return std::fclose(f) == 0 && written;
  }
  // The last frame as a PNG under the build tree, for looking at a failure.
  void SaveFrame(const char* name) {
    plat::Picture p;
    p.width = kScreenW;
    p.height = kScreenH;
    p.argb = Capture();
    plat::SavePicturePng(p, (std::string(BRG_BINARY_DIR) + "/" + name).c_str());
  }
  static int Channel(uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); }
  // Each of red, green and blue within `tolerance`.
  static bool Near(uint32_t got, uint32_t want, int tolerance) {
    for (int s : {0, 8, 16})
      if (std::abs(Channel(got, s) - Channel(want, s)) > tolerance) return false;
    return true;
  }

  CMyControlModule& Control() { return *g_App.control; }

  DSPointerState pointer_;
  DSKeyboardState keyboard_;

 private:
  bool StepUntil(CMod_GameBase& m, const std::function<bool()>& done, int maxFrames, bool pixels) {
    for (int i = 0; i < maxFrames; ++i) {
      Step(m, pixels);
      if (done()) return true;
    }
    return false;
  }
  // With BRG_CAPTURE_DIR set, each read-back is also kept there: a whole screen as raw ARGB
  // (Suite.Test.N.argb), a pixel as a line of Suite.Test.pixels, so two builds can be shown to
  // draw the same pictures.
  static std::string KeptName(const std::string& suffix) {
    const char* dir = std::getenv("BRG_CAPTURE_DIR");
    if (!dir || !*dir) return {};
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." + suffix;
    for (char& c : name)
      if (c == '/') c = '_';
    return std::string(dir) + "/" + name;
  }
  void KeepCapture(const std::vector<uint32_t>& px) {
    const std::string name = KeptName(std::to_string(captures_++) + ".argb");
    if (!name.empty()) WriteFrame(name, px);
  }
  static void KeepPixel(int x, int y, uint32_t p) {
    const std::string name = KeptName("pixels");
    if (name.empty()) return;
    if (std::FILE* f = std::fopen(name.c_str(), "a")) {
      std::fprintf(f, "%d %d %08x\n", x, y, p);
      std::fclose(f);
    }
  }
  bool LastFrameDrawn() {
    if (!pixelsDrawn_) ADD_FAILURE() << "the screen was looked at after frames stepped without their pixels"
                                        " (RunUntil or Frames): use WatchUntil, or a Frame before the look";
    return pixelsDrawn_;
  }
  std::unique_ptr<CMyModuleBase> CreateModule(int32_t id) override {
    requests_.push_back(id);
    return std::make_unique<CMyModuleBase>(&g_App, 0);
  }
  void SoundStarted(const DSSoundChannel& ch) override {
    if (!g_SoundManager) return;
    for (int i = 0; i < SND_CHANNEL_COUNT; ++i)
      if (g_SoundManager->GetChannel(i) == &ch)
        sounds_.push_back({plat::TimeGetTime(), i, ch.sound ? ch.sound->soundId : -1});
  }
  void VoiceRequested(int32_t situation, bool played) override {
    voices_.push_back({plat::TimeGetTime(), situation, played});
  }

  // Every binding and global goes back as it was when the fixture goes, after TearDown.
  ScopedTestClock clock_{kClockStart};
  ScopedBindings bindings_;
  ResidentLink residentLink_;
  ResidentServicesLink residentServices_;
  PakDataFiles dataFiles_{ScreenEnv::Get().dataPak};
  // An unopened container: the board's fields stand for what the program sends the board.
  CCabinetServices services_;
  ScopedGlobal<CCabinetServices*> publishedServices_{g_CabinetServices, &services_};
  ScopedGlobal<DSPointerState*> publishedPointer_{g_Pointer, &pointer_};
  ScopedGlobal<DSKeyboardState*> publishedKeyboard_{g_Keyboard, &keyboard_};
  CMod_ResourceInst* resident_ = nullptr;  // owned by the application
  std::vector<int32_t> requests_;
  std::vector<SoundStart> sounds_;
  std::vector<VoiceRequest> voices_;
  bool pixelsDrawn_ = true;  // the last frame's pixels are in the back buffer
  int captures_ = 0;
};

}  // namespace screentest
