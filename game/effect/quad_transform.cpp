/*
 * Builds the screen-space corners of an effect's shared quad and its texture window; both
 * functions write only the quad passed in.
 */
#include "game/effect/quad_transform.h"

#include "platform/mesh/math.h"

void SetQuadTransformed(DSRPR_VTXYWH& quad, float x, float y, float z, float w, float h, float rotX,
                        float rotY, float rotZ, float scaleX, float scaleY) {
  using namespace plat;
  Matrix m = MatrixScaling(w * scaleX, h * scaleY, 1.0f);
  m = MatrixMultiply(m, MatrixRotationX(rotX));
  m = MatrixMultiply(m, MatrixRotationY(rotY));
  m = MatrixMultiply(m, MatrixRotationZ(rotZ));
  // Moves the unit square's centre to the middle of the w × h box. The -0.5 is the half-pixel
  // shift that lines texels up with pixels for pretransformed vertices.
  m = MatrixMultiply(m, MatrixTranslation(x - 0.5f + w / 2.0f, y - 0.5f + h / 2.0f, z));
  static constexpr float kCornerX[4] = {-0.5f, 0.5f, -0.5f, 0.5f};
  static constexpr float kCornerY[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
  for (int i = 0; i < 4; ++i) {
    const Vector4 v = Vec4Transform(Vector4{kCornerX[i], kCornerY[i], 1.0f, 1.0f}, m);
    quad.vtx[i].x = v.x;
    quad.vtx[i].y = v.y;
    quad.vtx[i].z = v.z;
    quad.vtx[i].rhw = v.w;
  }
}

void SetQuadCellUV(DSRPR_VTXYWH& quad, float x, float y, float w, float h, float invWidth, float invHeight) {
  quad.SetUVs(x * invWidth, y * invHeight, (x + w) * invWidth, (y + h) * invHeight);
}
