#pragma once
// The operator screens' host over the running resident module: its record and live state, its
// fade, credit panel, option word and font, and the TEST MENU tree it holds. The default of
// SystemBindings::operatorHost; it is there only while the resident module runs.
#include "system/operator/operator_host.h"

class ResidentOperatorHost final : public IOperatorHost {
 public:
  bool Running() override;
  PLX_SYSInfo& Info() override;
  void FadeScreenTo(uint32_t colour, uint32_t ms) override;
  void FadeScreenClear(uint32_t ms) override;
  bool IsScreenFading() override;
  void SlideCreditPanel(int32_t mode, bool animate) override;
  uint32_t& OptionWord() override;

  int32_t MenuInput(uint32_t switchBits) override;
  void MenuBack() override;
  void MenuReset() override;
  void MenuResetItem(int32_t command) override;
  const char* RentalCid() override;
  CDS_Font* Font() override;
};
