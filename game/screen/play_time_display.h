#pragma once
// The play time at the top of the title, the normal game and the bonus game: big digits in
// tenths of a second, the tenths set apart after a decimal point.
#include <cstdint>

#include "engine/text/str_disp.h"

// Laid out for a play of playMs (three digits before the point from 100 s on); the number and
// its fill are the screen's.
void InitPlayTimeDisplay(CNumDisp& display, uint32_t playMs);
