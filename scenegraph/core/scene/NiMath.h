// Matrix and transform operations the scene graph relies on, beyond the value types of
// base/GeTypes.h, and their NIF forms and debug texts.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class NiNifStream;

inline constexpr float NI_PI = 3.1415927f;
inline constexpr float NI_HALF_PI = 1.5707964f;
inline constexpr float NI_INFINITY = 3.4028235e38f;

inline float NiDot(const GePoint3& a, const GePoint3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline GePoint3 NiCross(const GePoint3& a, const GePoint3& b) {
  return GePoint3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float NiSqrLength(const GePoint3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
float NiLength(const GePoint3& v);
// Divides by the length; a zero vector stays zero. Returns the old length.
float NiUnitize(GePoint3& v);

// x <= -1 gives pi, x >= 1 gives 0.
float NiACos(float x);
// Arc tangent by the Abramowitz-Stegun polynomial, in (-pi, pi].
float NiFastATan2(float y, float x);

// ---- 3x3 matrices ----
GeMatrix3 GeTranspose(const GeMatrix3& m);
// Transpose of a times b.
GeMatrix3 GeTransposeTimes(const GeMatrix3& a, const GeMatrix3& b);
// Row vector times matrix.
GePoint3 operator*(const GePoint3& v, const GeMatrix3& m);
// Adjugate over determinant; false (out untouched) when |det| <= 1e-6.
bool GeInverse(const GeMatrix3& m, GeMatrix3& out);
// Rows (c, s, 0), (-s, c, 0), (0, 0, 1).
GeMatrix3 GeZRotation(float angle);
// Product of the three axis rotations X * Y * Z.
GeMatrix3 GeFromEulerAnglesXYZ(float x, float y, float z);
// False at the poles (|m02| >= 1); the angles are still filled with one solution.
bool GeToEulerAnglesXYZ(const GeMatrix3& m, float& x, float& y, float& z);
// The same angles as a point (x, y, z), radians.
GePoint3 MatrixToEulerAngles(const GeMatrix3& m);
// GeMatrix3::EigenSolveSymmetric is declared in base/GeTypes and defined here.
// Elements of magnitude at most 1e-8 become exactly 0.
void GeSnapMatrix(GeMatrix3& m);

// ---- transforms ----
// GeTransform::MakeIdentity, Invert and operator* are in base/GeTypes; Interpolate is
// defined here, over NiQuat.
// Exact comparison of the rotation, translation and scale.
bool operator==(const GeTransform& a, const GeTransform& b);
inline bool operator!=(const GeTransform& a, const GeTransform& b) { return !(a == b); }

// ---- NIF forms ----
// The same as GePoint3::LoadBinary and SaveBinary.
void GeLoadPoint(NiNifStream& stream, GePoint3& p);
void GeSavePoint(NiNifStream& stream, const GePoint3& p);
void GeLoadMatrix(NiNifStream& stream, GeMatrix3& m);
// Snaps tiny elements in the matrix itself, then writes it row by row.
void GeSaveMatrix(NiNifStream& stream, GeMatrix3& m);
// Rotation, translation, scale.
void GeLoadTransform(NiNifStream& stream, GeTransform& t);
void GeSaveTransform(NiNifStream& stream, GeTransform& t);

// ---- debug texts (NiMemAlloc'd) ----
char* GeGetViewerMatrixString(const char* label, const GeMatrix3& m);
char* GeGetViewerPointString(const char* label, const GePoint3& p);
