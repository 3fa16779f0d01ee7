#pragma once
// Coins into play counters, the coin blocker and the scent solenoid; window thread only.
#include <cstdint>

inline constexpr uint32_t kScentDefaultMs = 120000;

// One accepted coin: blocks further coins and counts a play. Returns NOW (0 without a
// resident module).
uint32_t RegisterCoin();
void SetCoinBlock(bool blocked, bool force);
void OpenScentSolenoid(uint32_t ms);
void CloseScentSolenoid(bool force);
void UpdateScentSolenoid();
