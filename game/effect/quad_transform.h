#pragma once
// Placing the one shared quad of an effect: a unit square scaled, turned about X, Y and Z and
// moved to its box, and the texture cell it shows.
#include "engine/sprite/quad.h"

// The corners (+-0.5, +-0.5, 1, 1) through Scaling(w sx, h sy, 1), RotationX, RotationY,
// RotationZ and Translation(x - 0.5 + w / 2, y - 0.5 + h / 2, z); each result gives x, y, z, rhw.
void SetQuadTransformed(DSRPR_VTXYWH& quad, float x, float y, float z, float w, float h, float rotX,
                        float rotY, float rotZ, float scaleX, float scaleY);
// u from x to x + w and v from y to y + h, times the inverse texture size.
void SetQuadCellUV(DSRPR_VTXYWH& quad, float x, float y, float w, float h, float invWidth, float invHeight);
