#include "engine/fatal/fatal_error_screen.h"

#include <cstdio>
#include <memory>

#include "engine/app/screen.h"
#include "engine/app/win_main.h"
#include "engine/core/allocator.h"
#include "engine/core/engine_bindings.h"
#include "engine/core/startup.h"
#include "engine/file/raw_file.h"
#include "engine/geometry/colour.h"
#include "platform/audio/wave_image.h"
#include "platform/gfx/canvas2d.h"
#include "platform/gfx/picture.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "platform/window/window.h"

namespace {

constexpr size_t kReserveSize = 0x80000;
constexpr int kFontHeight = 25;
constexpr int kGradientBands = 180;
constexpr uint32_t kBandColour = 0xE00040;  // COLORREF: blue 0xE0, red 0x40
constexpr uint32_t kTextColour = 0x000040;  // dark red
constexpr int kFirstSoundRound = 8;        // rounds before the first sound
constexpr int kSoundRoundGap = 150;        // rounds between two sounds

IFatalScreenIo& Io() { return *EngineBindings::Current().fatalScreenIo; }

struct FatalScreenState {
  void* reserve = nullptr;
  uint8_t* wave = nullptr;
  uint32_t waveSize = 0;
  std::unique_ptr<plat::CanvasFont> font;
  std::unique_ptr<plat::Picture> bitmap;
  bool fullScreen = false;

  ~FatalScreenState() { ReleaseFatalErrorScreen(); }
};

// The state is freed at static clean-up, before the system allocator goes.
const bool g_started = (SystemStartup(), true);
FatalScreenState g_state;

template <typename T>
void FreeToSystem(T*& block) {
  if (block && g_SystemAllocator) g_SystemAllocator->Free(block);
  block = nullptr;
}

std::unique_ptr<plat::Picture> LoadPicture(const char* path) {
  const auto bytes = plat::ReadFileBytes(path);
  if (!bytes) return nullptr;
  auto picture = std::make_unique<plat::Picture>();
  if (!plat::DecodePicture(bytes->data(), bytes->size(), *picture)) return nullptr;
  return picture;
}

uint8_t Channel(uint32_t colour, int shift) { return static_cast<uint8_t>(colour >> shift); }

}  // namespace

uint32_t ColorRefToArgb(uint32_t c) {
  return kBlack | (uint32_t{Channel(c, 0)} << 16) | (uint32_t{Channel(c, 8)} << 8) | Channel(c, 16);
}

void FillSolidRect(plat::Canvas2D& dc, const plat::Rect& r, uint32_t colour) {
  dc.FillRect(r.left, r.top, r.right, r.bottom, ColorRefToArgb(colour));
}

void FillGradientRect(plat::Canvas2D& dc, const plat::Rect& r, uint32_t top, uint32_t bottom) {
  const int height = r.bottom - r.top;
  if (r.right - r.left < 0 || height < 0 || !g_SystemAllocator) return;
  auto* table = static_cast<uint32_t*>(g_SystemAllocator->Alloc(kGradientBands * sizeof(uint32_t), -1));
  if (!table) return;
  const int last = kGradientBands - 1;
  table[0] = top;
  table[last] = bottom;
  for (int i = 1; i < last; ++i) {
    uint32_t c = 0;
    for (int shift : {0, 8, 16}) {
      const int from = Channel(top, shift), delta = Channel(bottom, shift) - from;
      c |= static_cast<uint32_t>(static_cast<uint8_t>(from + (delta * i + 178) / 179)) << shift;
    }
    table[i] = c;
  }
  for (int j = 0; j < kGradientBands; ++j) {
    const int y0 = r.top + height * j / kGradientBands, y1 = r.top + height * (j + 1) / kGradientBands;
    if (y1 > y0) FillSolidRect(dc, plat::Rect{r.left, y0, r.right, y1}, table[j]);
  }
  g_SystemAllocator->Free(table);
}

void ReleaseFatalErrorScreen() {
  g_state.font.reset();
  g_state.bitmap.reset();
  FreeToSystem(g_state.reserve);
  FreeToSystem(g_state.wave);
  g_state.waveSize = 0;
  // The display mode of a full-screen window goes back with the window itself.
  g_state.fullScreen = false;
}

bool PrepareFatalErrorScreen(bool fullScreen) {
  ReleaseFatalErrorScreen();
  g_state.reserve = g_SystemAllocator ? g_SystemAllocator->Alloc(kReserveSize, -1) : nullptr;
  if (!g_state.reserve) {
    ReleaseFatalErrorScreen();
    return false;
  }
  g_state.font = plat::CanvasFont::Open(kFontHeight);
  int32_t size = 0;
  g_state.wave = ReadWholeFile(kErrorSoundPath, &size);
  g_state.waveSize = g_state.wave ? static_cast<uint32_t>(size) : 0;
  g_state.bitmap = LoadPicture(kErrorPicturePath);
  g_state.fullScreen = fullScreen;
  return true;
}

void DrawFatalErrorFrame(plat::Canvas2D& dc, int32_t code) {
  const int w = dc.Width(), h = dc.Height();
  const int bx = (w - kErrorPictureWidth) / 2, by = (h - kErrorPictureHeight) / 2;
  const int pictureBottom = by + kErrorPictureHeight, pictureRight = bx + kErrorPictureWidth;
  FillGradientRect(dc, plat::Rect{0, 0, w, by}, kBandColour, 0);
  FillGradientRect(dc, plat::Rect{0, pictureBottom, w, h}, 0, kBandColour);
  if (g_state.bitmap) dc.Blit(*g_state.bitmap, bx, by, kErrorPictureWidth, kErrorPictureHeight);
  FillSolidRect(dc, plat::Rect{0, by, bx, pictureBottom}, 0);
  FillSolidRect(dc, plat::Rect{pictureRight, by, w, pictureBottom}, 0);
  if (g_state.font) {
    char text[512];
    std::snprintf(text, sizeof text, "ERROR No. ( %04d )", code);
    dc.DrawTextCentred(*g_state.font, text, bx, by + 160, pictureRight, ColorRefToArgb(kTextColour));
  }
}

bool RunFatalErrorScreen(plat::Window* window, int32_t code) {
  if (!plat::IsWindow(window)) return false;
  plat::SetCursor(false);
  if (g_state.fullScreen) plat::EnterFullScreenMode(window, kScreenWidth, kScreenHeight);
  // The reserve is the memory the screen itself may need now.
  FreeToSystem(g_state.reserve);
  window->Show();
  const plat::Rect client = window->ClientRect();
  plat::Canvas2D dc(client.right - client.left, client.bottom - client.top, kWhite);
  Io().EscapeState();  // forget an earlier press
  int countdown = kFirstSoundRound;
  // A display that went away takes the screen and its Escape key with it.
  while (plat::IsWindow(window) && !plat::DisplayLost()) {
    DrawFatalErrorFrame(dc, code);
    dc.Present(window);
    if (--countdown < 0) {
      if (g_state.wave) Io().PlayWave(g_state.wave, g_state.waveSize);
      countdown = kSoundRoundGap;
    }
    plat::Sleep(kFatalRoundMs);
    if (Io().EscapeState()) plat::PostMessage(window, plat::WM_CLOSE, 0, 0);
    if (PumpMessages() == 2) break;
  }
  if (g_state.fullScreen) plat::LeaveFullScreenMode(window);
  Io().StopWave();
  plat::SetCursor(true);
  return true;
}

bool FatalScreenHasReserve() { return g_state.reserve != nullptr; }
bool FatalScreenHasFont() { return g_state.font != nullptr; }
bool FatalScreenHasPicture() { return g_state.bitmap != nullptr; }
bool FatalScreenHasSound() { return g_state.wave != nullptr; }
