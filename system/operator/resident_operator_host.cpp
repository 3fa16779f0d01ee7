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

// A resident start-up that set only the defaults leaves the tree to be built on first use.
CUIMenu& Tree() {
  CUIMenu& tree = ResourceInst()->testMenu;
  if (tree.lines.empty()) BuildTestMenuTree(*ResourceInst());
  return tree;
}

}  // namespace

bool ResidentOperatorHost::Running() { return ResourceInst() != nullptr; }
PLX_SYSInfo& ResidentOperatorHost::Info() { return *ResourceInst(); }
void ResidentOperatorHost::FadeScreenTo(uint32_t colour, uint32_t ms) { ::FadeScreenTo(colour, ms); }
void ResidentOperatorHost::FadeScreenClear(uint32_t ms) { ::FadeScreenClear(ms); }
bool ResidentOperatorHost::IsScreenFading() { return ::IsScreenFading(); }
void ResidentOperatorHost::SlideCreditPanel(int32_t mode, bool animate) { ::SlideCreditPanel(mode, animate); }
uint32_t& ResidentOperatorHost::OptionWord() { return ResourceInst()->optionWord; }

int32_t ResidentOperatorHost::MenuInput(uint32_t switchBits) { return Tree().Input(switchBits); }
void ResidentOperatorHost::MenuBack() { Tree().Back(); }
void ResidentOperatorHost::MenuReset() { Tree().Reset(); }
void ResidentOperatorHost::MenuResetItem(int32_t command) { Tree().ResetItem(static_cast<uint32_t>(command)); }
const char* ResidentOperatorHost::RentalCid() { return g_CabinetServices ? g_CabinetServices->qr.GetCid() : nullptr; }
CDS_Font* ResidentOperatorHost::Font() { return AsMenuFont(ResourceInst()->font.get()); }
