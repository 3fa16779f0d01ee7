#pragma once
// The fatal-error screen: when the program ends on an error, the device and the modules are
// gone; the window then shows the prepared error picture with the error number on banded sides
// and plays the prepared error sound every half minute until Escape closes the window.
// Everything it needs is prepared at start, while memory is still there.
#include <cstddef>
#include <cstdint>

namespace plat {
class Canvas2D;
class Window;
struct Rect;
}  // namespace plat

inline constexpr const char kErrorPicturePath[] = ".\\hxdata\\ErrRes\\Error.bmp";
inline constexpr const char kErrorSoundPath[] = ".\\hxdata\\ErrRes\\Error.wav";
inline constexpr int kErrorPictureWidth = 320;
inline constexpr int kErrorPictureHeight = 240;
inline constexpr uint32_t kFatalRoundMs = 200;

// Colours are COLORREF words: red in the low byte, blue in the third.
uint32_t ColorRefToArgb(uint32_t colorRef);
// Nothing for a negative width or height; else 180 bands from the top colour to the bottom one.
void FillGradientRect(plat::Canvas2D& dc, const plat::Rect& rect, uint32_t top, uint32_t bottom);
void FillSolidRect(plat::Canvas2D& dc, const plat::Rect& rect, uint32_t colour);

// Takes the reserve, the font, the sound and the picture. False (nothing prepared) when the
// reserve cannot be taken.
bool PrepareFatalErrorScreen(bool fullScreen);
// Shows the screen on the window until it is closed or a WM_QUIT waits. False without a window.
bool RunFatalErrorScreen(plat::Window* window, int32_t code);
void ReleaseFatalErrorScreen();

// One round's picture of the screen for the error code (the first round starts from white).
void DrawFatalErrorFrame(plat::Canvas2D& dc, int32_t code);

// What the screen reads and plays (EngineBindings::fatalScreenIo); by default the platform's
// Escape key and wave player. Tests stand in for it.
class IFatalScreenIo {
 public:
  virtual ~IFatalScreenIo() = default;
  virtual int16_t EscapeState() = 0;
  virtual bool PlayWave(const void* bytes, size_t size) = 0;
  virtual void StopWave() = 0;
};

class PlatformFatalScreenIo : public IFatalScreenIo {
 public:
  int16_t EscapeState() override;
  bool PlayWave(const void* bytes, size_t size) override;
  void StopWave() override;
};

// Tests: what was prepared.
bool FatalScreenHasReserve();
bool FatalScreenHasFont();
bool FatalScreenHasPicture();
bool FatalScreenHasSound();
