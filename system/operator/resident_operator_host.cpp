#include "system/operator/resident_operator_host.h"

#include <type_traits>

#include "engine/text/font.h"
#include "system/operator/test_menu.h"
#include "system/resident/resident_inst.h"
#include "system/resident/resident_overlays.h"
#include "system/services/cabinet_services.h"

namespace {

// The resident module's font as the menus draw it; null while it is not a font object.
template <class F>
CDS_Font* AsMenuFont(F* font) {
  if constexpr (std::is_convertible_v<F*, CDS_Font*>) {
    return font;
  } else {
    return nullptr;
  }
}

class ResidentHost final : public IOperatorHost {
 public:
  PLX_SYSInfo& Info() override { return *ResourceInst(); }
  void FadeScreenTo(uint32_t colour, uint32_t ms) override { ::FadeScreenTo(colour, ms); }
  void FadeScreenClear(uint32_t ms) override { ::FadeScreenClear(ms); }
  bool IsScreenFading() override { return ::IsScreenFading(); }
  void SlideCreditPanel(int32_t mode, bool animate) override { ::SlideCreditPanel(mode, animate); }
  uint32_t& OptionWord() override { return ResourceInst()->optionWord; }

  int32_t MenuInput(uint32_t switchBits) override { return Tree().Input(switchBits); }
  void MenuBack() override { Tree().Back(); }
  void MenuReset() override { Tree().Reset(); }
  void MenuResetItem(int32_t command) override { Tree().ResetItem(static_cast<uint32_t>(command)); }
  const char* RentalCid() override { return g_CabinetServices ? g_CabinetServices->qr.GetCid() : nullptr; }
  CDS_Font* Font() override { return AsMenuFont(ResourceInst()->font.get()); }

 private:
  // A resident start-up that set only the defaults leaves the tree to be built on first use.
  static CUIMenu& Tree() {
    CUIMenu& tree = ResourceInst()->testMenu;
    if (tree.lines.empty()) BuildTestMenuTree(*ResourceInst());
    return tree;
  }
};

ResidentHost g_residentHost;

}  // namespace

IOperatorHost* ResidentOperatorHost() { return ResourceInst() ? &g_residentHost : nullptr; }
