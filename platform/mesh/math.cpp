#include "platform/mesh/math.h"

#include <cmath>

namespace plat {

// ---- vectors

float Vec3Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Vec3Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3Length(const Vector3& v) { return std::sqrt(Vec3Dot(v, v)); }

Vector3 Vec3Normalize(const Vector3& v) {
  float len = Vec3Length(v);
  if (len == 0.0f) return {0.0f, 0.0f, 0.0f};
  return {v.x / len, v.y / len, v.z / len};
}

Vector3 Vec3Lerp(const Vector3& a, const Vector3& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vec3Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

Vector3 Vec3Subtract(const Vector3& a, const Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 Vec3Scale(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

Vector4 Vec4Transform(const Vector4& v, const Matrix& m) {
  return {v.x * m._11 + v.y * m._21 + v.z * m._31 + v.w * m._41,
          v.x * m._12 + v.y * m._22 + v.z * m._32 + v.w * m._42,
          v.x * m._13 + v.y * m._23 + v.z * m._33 + v.w * m._43,
          v.x * m._14 + v.y * m._24 + v.z * m._34 + v.w * m._44};
}

Vector4 Vec3Transform(const Vector3& v, const Matrix& m) {
  return Vec4Transform({v.x, v.y, v.z, 1.0f}, m);
}

Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m) {
  Vector4 r = Vec3Transform(v, m);
  if (r.w == 0.0f) return {r.x, r.y, r.z};
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m) {
  return {v.x * m._11 + v.y * m._21 + v.z * m._31, v.x * m._12 + v.y * m._22 + v.z * m._32,
          v.x * m._13 + v.y * m._23 + v.z * m._33};
}

// ---- matrices

Matrix MatrixIdentity() {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

bool MatrixIsIdentity(const Matrix& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.At(r, c) != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
  Matrix out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out.At(r, c) = a.At(r, 0) * b.At(0, c) + a.At(r, 1) * b.At(1, c) + a.At(r, 2) * b.At(2, c) +
                     a.At(r, 3) * b.At(3, c);
  return out;
}

Matrix MatrixTranspose(const Matrix& m) {
  Matrix out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.At(r, c) = m.At(c, r);
  return out;
}

namespace {

// The cofactor expansion shared by the determinant and the inverse: the adjugate of m (in
// double precision, so nearly singular matrices keep their digits) and det(m).
double Adjugate(const Matrix& m, double adj[4][4]) {
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = m.At(i / 4, i % 4);
  double inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
           a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
           a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
           a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
           a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
            a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
           a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
           a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
            a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
            a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
           a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
           a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
            a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
            a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  for (int i = 0; i < 16; ++i) adj[i / 4][i % 4] = inv[i];
  return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

}  // namespace

float MatrixDeterminant(const Matrix& m) {
  double adj[4][4];
  return static_cast<float>(Adjugate(m, adj));
}

bool MatrixInverse(const Matrix& m, Matrix* out, float* determinant) {
  double adj[4][4];
  double det = Adjugate(m, adj);
  if (determinant) *determinant = static_cast<float>(det);
  if (det == 0.0 || !std::isfinite(det)) return false;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out->At(r, c) = static_cast<float>(adj[r][c] / det);
  return true;
}

Matrix MatrixScaling(float sx, float sy, float sz) {
  return {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1};
}

Matrix MatrixTranslation(float x, float y, float z) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

Matrix MatrixRotationX(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}

Matrix MatrixRotationY(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
}

Matrix MatrixRotationZ(float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix MatrixRotationAxis(const Vector3& axis, float angle) {
  return MatrixRotationQuaternion(QuaternionRotationAxis(axis, angle));
}

Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
  return MatrixMultiply(MatrixMultiply(MatrixRotationZ(roll), MatrixRotationX(pitch)),
                        MatrixRotationY(yaw));
}

Matrix MatrixRotationQuaternion(const Quaternion& q) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  return {1 - 2 * (yy + zz), 2 * (xy + wz),     2 * (xz - wy),     0,
          2 * (xy - wz),     1 - 2 * (xx + zz), 2 * (yz + wx),     0,
          2 * (xz + wy),     2 * (yz - wx),     1 - 2 * (xx + yy), 0,
          0,                 0,                 0,                 1};
}

namespace {

// The view matrix of a camera at eye whose axes are x, y and z (in world coordinates).
Matrix ViewFromAxes(const Vector3& eye, const Vector3& x, const Vector3& y, const Vector3& z) {
  return {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0,
          -Vec3Dot(x, eye), -Vec3Dot(y, eye), -Vec3Dot(z, eye), 1};
}

Matrix LookAlong(const Vector3& eye, const Vector3& zaxis, const Vector3& up) {
  Vector3 xaxis = Vec3Normalize(Vec3Cross(up, zaxis));
  Vector3 yaxis = Vec3Cross(zaxis, xaxis);
  return ViewFromAxes(eye, xaxis, yaxis, zaxis);
}

}  // namespace

Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
  return LookAlong(eye, Vec3Normalize(Vec3Subtract(at, eye)), up);
}

Matrix MatrixLookAtRH(const Vector3& eye, const Vector3& at, const Vector3& up) {
  return LookAlong(eye, Vec3Normalize(Vec3Subtract(eye, at)), up);
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
  float ys = 1.0f / std::tan(fovY / 2.0f);
  float xs = ys / aspect;
  float q = zFar / (zFar - zNear);
  return {xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, 1, 0, 0, -zNear * q, 0};
}

Matrix MatrixPerspectiveFovRH(float fovY, float aspect, float zNear, float zFar) {
  float ys = 1.0f / std::tan(fovY / 2.0f);
  float xs = ys / aspect;
  float q = zFar / (zNear - zFar);
  return {xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, -1, 0, 0, zNear * q, 0};
}

Matrix MatrixFromSrt(const Vector3& scale, const Quaternion& rotation,
                     const Vector3& translation) {
  Matrix m = MatrixMultiply(MatrixScaling(scale.x, scale.y, scale.z),
                            MatrixRotationQuaternion(rotation));
  m._41 = translation.x;
  m._42 = translation.y;
  m._43 = translation.z;
  return m;
}

bool MatrixDecompose(const Matrix& m, Vector3* scale, Quaternion* rotation,
                     Vector3* translation) {
  *translation = {m._41, m._42, m._43};
  Vector3 rows[3] = {{m._11, m._12, m._13}, {m._21, m._22, m._23}, {m._31, m._32, m._33}};
  float s[3];
  for (int i = 0; i < 3; ++i) s[i] = Vec3Length(rows[i]);
  // A mirrored basis is carried by a negative x scale so the rest is a proper rotation.
  if (Vec3Dot(Vec3Cross(rows[0], rows[1]), rows[2]) < 0.0f) s[0] = -s[0];
  *scale = {s[0], s[1], s[2]};
  if (s[0] == 0.0f || s[1] == 0.0f || s[2] == 0.0f) {
    *rotation = QuaternionIdentity();
    return false;
  }
  Matrix r = MatrixIdentity();
  for (int i = 0; i < 3; ++i) {
    r.At(i, 0) = rows[i].x / s[i];
    r.At(i, 1) = rows[i].y / s[i];
    r.At(i, 2) = rows[i].z / s[i];
  }
  *rotation = QuaternionRotationMatrix(r);
  return true;
}

// ---- quaternions

Quaternion QuaternionIdentity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

float QuaternionDot(const Quaternion& a, const Quaternion& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quaternion QuaternionRotationAxis(const Vector3& axis, float angle) {
  Vector3 n = Vec3Normalize(axis);
  float s = std::sin(angle / 2.0f);
  return {n.x * s, n.y * s, n.z * s, std::cos(angle / 2.0f)};
}

Quaternion QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll) {
  float sy = std::sin(yaw / 2), cy = std::cos(yaw / 2);
  float sp = std::sin(pitch / 2), cp = std::cos(pitch / 2);
  float sr = std::sin(roll / 2), cr = std::cos(roll / 2);
  return {cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr,
          cy * cp * sr - sy * sp * cr, cy * cp * cr + sy * sp * sr};
}

Quaternion QuaternionRotationMatrix(const Matrix& m) {
  float trace = m._11 + m._22 + m._33;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m._23 - m._32) / s, (m._31 - m._13) / s, (m._12 - m._21) / s, 0.25f * s};
  } else if (m._11 > m._22 && m._11 > m._33) {
    float s = std::sqrt(1.0f + m._11 - m._22 - m._33) * 2.0f;
    q = {0.25f * s, (m._12 + m._21) / s, (m._31 + m._13) / s, (m._23 - m._32) / s};
  } else if (m._22 > m._33) {
    float s = std::sqrt(1.0f + m._22 - m._11 - m._33) * 2.0f;
    q = {(m._12 + m._21) / s, 0.25f * s, (m._23 + m._32) / s, (m._31 - m._13) / s};
  } else {
    float s = std::sqrt(1.0f + m._33 - m._11 - m._22) * 2.0f;
    q = {(m._31 + m._13) / s, (m._23 + m._32) / s, 0.25f * s, (m._12 - m._21) / s};
  }
  return q;
}

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b) {
  // b * a in Hamilton's convention.
  return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y,
          b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
          b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w,
          b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

Quaternion QuaternionSlerp(const Quaternion& a, const Quaternion& b, float t) {
  float cosom = QuaternionDot(a, b);
  float sign = 1.0f;
  if (cosom < 0.0f) {
    cosom = -cosom;
    sign = -1.0f;
  }
  float k0 = 1.0f - t, k1 = t;
  // Nearly parallel: the straight blend is exact to float precision and avoids 0/0.
  if (cosom < 0.9999f) {
    float omega = std::acos(cosom);
    float sinom = std::sin(omega);
    k0 = std::sin((1.0f - t) * omega) / sinom;
    k1 = std::sin(t * omega) / sinom;
  }
  k1 *= sign;
  return {k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z, k0 * a.w + k1 * b.w};
}

}  // namespace plat
