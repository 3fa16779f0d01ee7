#pragma once
// What the operator screens (test mode, touch adjust, touch-panel error) use of the resident
// module: its record and live state, the screen fade, the credit panel and its option word.
// The host is there while the resident module runs; without it the screens skip what needs
// it and leave through their last state at once.
#include <cstdint>

class CDS_Font;
class PLX_SYSInfo;

class IOperatorHost {
 public:
  virtual ~IOperatorHost() = default;
  // The host is there to be used (the resident module's, while that runs).
  virtual bool Running() { return true; }
  virtual PLX_SYSInfo& Info() = 0;
  virtual void FadeScreenTo(uint32_t colour, uint32_t ms) = 0;
  // Fades to the fade's own colour with alpha 0.
  virtual void FadeScreenClear(uint32_t ms) = 0;
  virtual bool IsScreenFading() = 0;
  // Mode 0 out, 1 in, 2 following the credits.
  virtual void SlideCreditPanel(int32_t mode, bool animate) = 0;
  // Bit 1: the module menu panel, which the adjust and error screens hide while they run.
  virtual uint32_t& OptionWord() = 0;

  // The TEST MENU tree: the switch bits of this frame in, the chosen command out (0: none);
  // closing the deepest open page; re-reading every bound value; re-reading the value shown
  // beside the line with the given command.
  virtual int32_t MenuInput(uint32_t switchBits) = 0;
  virtual void MenuBack() = 0;
  virtual void MenuReset() = 0;
  virtual void MenuResetItem(int32_t command) = 0;
  // The rental QR list's CID, or null when there is no rental QR manager.
  virtual const char* RentalCid() = 0;
  // The resident module's font (height 26), or null when it has none.
  virtual CDS_Font* Font() { return nullptr; }
};

// The bound host (SystemBindings::operatorHost: by default the resident module's, tests bind
// their own) while it runs; null otherwise.
IOperatorHost* OperatorHost();

inline constexpr uint32_t OPT_MODULE_MENU_PANEL = 1u << 1;
