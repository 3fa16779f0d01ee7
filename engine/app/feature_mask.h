#pragma once
// The feature mask's bits (g_FeatureMask): parts of the cabinet's software a build turns on or
// off. The application sets the mask at start; the operator menu and the services read it.
#include <cstdint>

inline constexpr uint32_t FEATURE_QR_MENU = 1u << 12;            // the QR item of the game settings
inline constexpr uint32_t FEATURE_SYSTEM_LOG = 1u << 13;         // the system log item of the test menu
inline constexpr uint32_t FEATURE_COIN_WHEN_BLOCKED = 1u << 16;  // coins may arrive while blocked
inline constexpr uint32_t FEATURE_NO_QR = 1u << 17;              // QR codes off everywhere
inline constexpr uint32_t kStartFeatureMask = FEATURE_QR_MENU | FEATURE_SYSTEM_LOG | FEATURE_COIN_WHEN_BLOCKED;
// The cabinet's own start value; the resident module's option word starts as it too.
static_assert(kStartFeatureMask == 0x13000);
