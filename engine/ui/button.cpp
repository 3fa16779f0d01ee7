#include "engine/ui/button.h"

#include "engine/geometry/colour.h"

void DSButton::Init(const DSButtonDef& row, const std::vector<DSTextureHandle>* textures, float dx, float dy) {
  Clear();
  stateTextures = textures;
  key = row.key;
  group = row.group;
  state = BUTTON_UNSHOWN;
  pressed = disabled = 0;
  const float x = static_cast<float>(row.x);
  const float y = static_cast<float>(row.y);
  const float w = static_cast<float>(row.w);
  const float h = static_cast<float>(row.h);
  dest = DSRect{x + dx, y + dy, w, h};
  src = DSRect{x, y, w, h};
  SetQuad(dest);
  SetColour(kWhite);
  visible = 1;
  UpdateState(BUTTON_NORMAL);
}

void DSButton::UpdateState(int32_t requested) {
  if (!stateTextures) return;
  const int32_t s = disabled ? BUTTON_DISABLED : pressed ? BUTTON_PRESSED : requested;
  if (s == state) return;
  state = s;
  const bool have = s >= 0 && static_cast<size_t>(s) < stateTextures->size();
  SetTexture(have ? (*stateTextures)[static_cast<size_t>(s)] : DSTextureHandle());
  SetUV(src);
  visible = texture ? 1 : 0;
}
