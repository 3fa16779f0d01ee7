#include "engine/sprite/anime_spr_tbl.h"

#include "engine/geometry/colour.h"
#include "engine/sprite/sprite_table.h"

int CDS_AnimeSprTbl::LoadDefs(const DSSpriteDef* rows) {
  const int n = LoadDefRows(sprites, rows);
  if (n != 0) SetPosition(kWhite, 0.0f, 0.0f);
  return n;
}

void CDS_AnimeSprTbl::ApplyPosition(float x, float y, uint32_t colour) {
  for (CDS_AnimeSpr& s : sprites) {
    s.parentX = x;
    s.parentY = y;
    s.parentColour = colour;
    s.dirty = 1;
    s.t = 1.0f;
  }
}

void CDS_AnimeSprTbl::Update(float dt) {
  CDS_POSCAnime::Update(dt);
  for (CDS_AnimeSpr& s : sprites) s.Update(dt);
}

void CDS_AnimeSprTbl::Draw() const {
  for (const CDS_AnimeSpr& s : sprites) {
    if (s.visible && s.opaque) s.CDS_Sprite::Draw();
  }
}

void CDS_AnimeSprTbl::ResetAll(bool visible) {
  for (CDS_AnimeSpr& s : sprites) {
    s.Idle();
    s.visible = visible ? 1 : 0;
  }
}

CDS_AnimeSpr* CDS_AnimeSprTbl::At(int index) {
  if (index < 0 || static_cast<size_t>(index) >= sprites.size()) return nullptr;
  return &sprites[static_cast<size_t>(index)];
}

CDS_AnimeSpr* CDS_AnimeSprTbl::FindFirstId1() {
  for (CDS_AnimeSpr& s : sprites) {
    if (s.id == 1) return &s;
  }
  return nullptr;
}
