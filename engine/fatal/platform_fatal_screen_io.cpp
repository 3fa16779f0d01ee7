// Apart from the fatal-error screen, so that binding the default does not bring in its state.
#include "engine/fatal/fatal_error_screen.h"
#include "platform/audio/wave_image.h"
#include "platform/window/window.h"

int16_t PlatformFatalScreenIo::EscapeState() { return plat::GetAsyncKeyState(plat::VK_ESCAPE); }
bool PlatformFatalScreenIo::PlayWave(const void* bytes, size_t size) { return plat::PlayWaveImage(bytes, size); }
void PlatformFatalScreenIo::StopWave() { plat::StopWaveImage(); }
