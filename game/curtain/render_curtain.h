#pragma once
// Composing the flat picture of a curtain into its 860 x 430 render target: cloth, title by
// rank, mark and name. Done once per change; the picture is kept in system memory as well so
// that a lost device costs no new composition.
#include <cstdint>
#include <string_view>

#include "engine/texture/texture.h"
#include "game/curtain/noren_parts.h"

// Rank, design A or design B outside 0-9 (negative ones too) count as 9. False when the target
// holds no texture or no render state can begin; the target keeps its old picture then.
bool RenderCurtain(CNorenParts& parts, const DSTextureHandle& target, std::u16string_view name, int32_t rank,
                   int32_t designA, int32_t designB);
// The row a stored rank or design stands for.
int32_t ClampNorenChoice(int32_t value);
