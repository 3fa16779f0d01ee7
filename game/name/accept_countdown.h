#pragma once
// What the name entry and the curtain editor share: the two-digit display of the resident
// module's countdown, the OK its end gives, and the fade that ends the screen.
#include <cstdint>

#include "engine/text/str_disp.h"

class CModule;

// Two cells of the small digits (shared picture 4) at (454, y), drawn 58 x 78.
void SetUpCountdownDisplay(CNumDisp& display, int y);
// The seconds left; both cells always hold a digit.
void ShowSecondsLeft(CNumDisp& display);
// KEY_OK for no key once the countdown has run out, else the key.
uint32_t OkAtCountdownEnd(uint32_t key);
// The fade-out state: the first step fades the screen to colour over 400 ms, a later one goes
// on to the next module of the flow once the fade has ended.
void StepFadeToNextModule(CModule* module, uint32_t stepsInState, uint32_t colour);
