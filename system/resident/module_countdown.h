#pragma once
// The seconds left on the resident module's 30-second countdown, which every screen's start
// restarts; the name entry and the curtain editor show it and accept when it runs out.
#include <cstdint>

class CMod_ResourceInst;

// Whole seconds left, rounded up; 0 once the countdown has passed its end (it is stopped then),
// when it is stopped, and without a resident module.
uint32_t GetSecondsLeft(CMod_ResourceInst* resident);
