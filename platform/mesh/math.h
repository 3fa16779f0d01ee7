#pragma once
// Matrix, vector and quaternion mathematics with the conventions the engine was written for:
// row vectors (v' = v * M), matrices stored row by row as _11.._44, left-handed unless a
// function says RH, angles in radians. Quaternions are (x, y, z, w) with w the real part.
#include <cstddef>

namespace plat {

struct Vector2 {
  float x, y;
};

struct Vector3 {
  float x, y, z;
};

struct Vector4 {
  float x, y, z, w;
};

struct Quaternion {
  float x, y, z, w;
};

struct Matrix {
  float _11, _12, _13, _14;
  float _21, _22, _23, _24;
  float _31, _32, _33, _34;
  float _41, _42, _43, _44;

  // Cell access by row and column (0-based).
  float& At(int row, int col) { return (&_11)[row * 4 + col]; }
  float At(int row, int col) const { return (&_11)[row * 4 + col]; }
};

static_assert(sizeof(Vector3) == 12);
static_assert(sizeof(Vector4) == 16);
static_assert(sizeof(Quaternion) == 16);
static_assert(sizeof(Matrix) == 64);
static_assert(offsetof(Matrix, _12) == 4 && offsetof(Matrix, _21) == 16);
static_assert(offsetof(Matrix, _41) == 48 && offsetof(Matrix, _44) == 60);

// ---- vectors
float Vec3Dot(const Vector3& a, const Vector3& b);
Vector3 Vec3Cross(const Vector3& a, const Vector3& b);
float Vec3Length(const Vector3& v);
// A zero vector stays zero.
Vector3 Vec3Normalize(const Vector3& v);
Vector3 Vec3Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 Vec3Add(const Vector3& a, const Vector3& b);
Vector3 Vec3Subtract(const Vector3& a, const Vector3& b);
Vector3 Vec3Scale(const Vector3& v, float s);
// (x, y, z, 1) * M.
Vector4 Vec3Transform(const Vector3& v, const Matrix& m);
// (x, y, z, 1) * M divided by the resulting w.
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m);
// (x, y, z, 0) * M: the upper 3x3 only.
Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m);
Vector4 Vec4Transform(const Vector4& v, const Matrix& m);

// ---- matrices
Matrix MatrixIdentity();
bool MatrixIsIdentity(const Matrix& m);
// a * b: the transform a followed by b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranspose(const Matrix& m);
float MatrixDeterminant(const Matrix& m);
// False (out untouched) when m is singular. determinant may be null.
bool MatrixInverse(const Matrix& m, Matrix* out, float* determinant = nullptr);
Matrix MatrixScaling(float sx, float sy, float sz);
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// Rotation about an arbitrary axis (normalised here).
Matrix MatrixRotationAxis(const Vector3& axis, float angle);
// Roll about z, then pitch about x, then yaw about y.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
Matrix MatrixRotationQuaternion(const Quaternion& q);
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
Matrix MatrixLookAtRH(const Vector3& eye, const Vector3& at, const Vector3& up);
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Matrix MatrixPerspectiveFovRH(float fovY, float aspect, float zNear, float zFar);
// scaling * rotation * translation.
Matrix MatrixFromSrt(const Vector3& scale, const Quaternion& rotation, const Vector3& translation);
// Splits m into scaling, rotation and translation; false when a scale factor is zero.
bool MatrixDecompose(const Matrix& m, Vector3* scale, Quaternion* rotation, Vector3* translation);

// ---- quaternions
Quaternion QuaternionIdentity();
float QuaternionDot(const Quaternion& a, const Quaternion& b);
Quaternion QuaternionRotationAxis(const Vector3& axis, float angle);
Quaternion QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll);
// The rotation part of m (assumed orthonormal).
Quaternion QuaternionRotationMatrix(const Matrix& m);
// The rotation a followed by the rotation b (the Hamilton product b * a).
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);
// Spherical interpolation along the shorter arc; t = 0 gives a, t = 1 gives b.
Quaternion QuaternionSlerp(const Quaternion& a, const Quaternion& b, float t);

}  // namespace plat
