/*
 * Supplies the vector, matrix and transform arithmetic of the scene graph, with the file and text
 * forms of these values. Matrices are addressed as row, then column. Angles are taken from a
 * matrix through NiFastATan2, while blending two transforms goes through quaternions. The file
 * forms are nested: a transform is a matrix, a point and a scale, and loading must mirror saving
 * field by field. Saving a matrix or transform also alters the caller's object.
 */
#include "scenegraph/core/scene/NiMath.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/scene/NiQuat.h"
#include "scenegraph/core/stream/NiNifStream.h"

float NiLength(const GePoint3& v) { return SqrtF(NiSqrLength(v)); }

float NiUnitize(GePoint3& v) {
  const float length = NiLength(v);
  // Keeps a zero vector from a division by zero. (3, 0, 4) becomes (0.6, 0, 0.8) and 5 is
  // returned.
  if (length > 0.0f) {
    const float inv = 1.0f / length;
    v = v * inv;
  }
  return length;
}

float NiACos(float x) {
  // Rounding can push the dot product of two unit vectors just past 1, where acos would give NaN;
  // the clamps give the end value instead.
  if (x <= -1.0f) return NI_PI;
  if (x >= 1.0f) return 0.0f;
  return static_cast<float>(std::acos(static_cast<double>(x)));
}

namespace {

// Fits the arc tangent for |r| up to 1, which NiFastATan2 ensures by dividing the smaller
// magnitude by the larger. At r = 1 it gives about 0.78541, against 0.78540 for pi/4.
float ATanPoly(float r) {
  const float r2 = r * r;
  return r * (0.999866f + r2 * (-0.3302995f + r2 * (0.180141f + r2 * (-0.085133f + r2 * 0.0208351f))));
}

}  // namespace

float NiFastATan2(float y, float x) {
  // No angle is defined here; returning 0 avoids dividing 0 by 0.
  if (y == 0.0f && x == 0.0f) return 0.0f;
  float result;
  if (std::fabs(x) < std::fabs(y)) {
    const float r = x / y;
    // A zero ratio has no sign to pick the base by, so the sign of y decides.
    if (r == 0.0f) return y > 0.0f ? NI_HALF_PI : -NI_HALF_PI;
    // Uses atan(y/x) = +-pi/2 - atan(x/y), the sign being that of the ratio. For y = 2, x = -1 the
    // ratio is -0.5 and the result about -1.107; adding pi below gives 2.034.
    const float base = r > 0.0f ? NI_HALF_PI : -NI_HALF_PI;
    result = base - ATanPoly(r);
  } else {
    const float r = y / x;
    if (r == 0.0f) return x > 0.0f ? 0.0f : NI_PI;
    result = ATanPoly(r);
  }
  // Opposite points share one ratio, so the left half-plane is turned by pi: y = 1, x = -1 gives
  // -pi/4 first and 3pi/4 in the end.
  if (y < 0.0f && x < 0.0f) {
    result -= NI_PI;
  } else if (y > 0.0f && x < 0.0f) {
    result += NI_PI;
  }
  return result;
}

// ---- matrices ---------------------------------------------------------------------------

GeMatrix3 GeTranspose(const GeMatrix3& m) {
  GeMatrix3 t;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t.m_afElement[r][c] = m.m_afElement[c][r];
  return t;
}

// Element (r, c) is the dot product of column r of a and column c of b, so no transposed copy is
// built. When a is a pure rotation, this is its inverse times b.
GeMatrix3 GeTransposeTimes(const GeMatrix3& a, const GeMatrix3& b) {
  GeMatrix3 m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      m.m_afElement[r][c] = a.m_afElement[0][r] * b.m_afElement[0][c] + a.m_afElement[1][r] * b.m_afElement[1][c] +
                            a.m_afElement[2][r] * b.m_afElement[2][c];
  return m;
}

GePoint3 operator*(const GePoint3& v, const GeMatrix3& m) {
  return GePoint3{v.x * m.m_afElement[0][0] + v.y * m.m_afElement[1][0] + v.z * m.m_afElement[2][0],
                  v.x * m.m_afElement[0][1] + v.y * m.m_afElement[1][1] + v.z * m.m_afElement[2][1],
                  v.x * m.m_afElement[0][2] + v.y * m.m_afElement[1][2] + v.z * m.m_afElement[2][2]};
}

bool GeInverse(const GeMatrix3& m, GeMatrix3& out) {
  const auto& e = m.m_afElement;
  // Built in a local and assigned at the end, so out may be the same object as m.
  GeMatrix3 adj;
  adj.m_afElement[0][0] = e[1][1] * e[2][2] - e[1][2] * e[2][1];
  adj.m_afElement[0][1] = e[0][2] * e[2][1] - e[0][1] * e[2][2];
  adj.m_afElement[0][2] = e[0][1] * e[1][2] - e[0][2] * e[1][1];
  adj.m_afElement[1][0] = e[1][2] * e[2][0] - e[1][0] * e[2][2];
  adj.m_afElement[1][1] = e[0][0] * e[2][2] - e[0][2] * e[2][0];
  adj.m_afElement[1][2] = e[0][2] * e[1][0] - e[0][0] * e[1][2];
  adj.m_afElement[2][0] = e[1][0] * e[2][1] - e[1][1] * e[2][0];
  adj.m_afElement[2][1] = e[0][1] * e[2][0] - e[0][0] * e[2][1];
  adj.m_afElement[2][2] = e[0][0] * e[1][1] - e[0][1] * e[1][0];
  // Expands along the first row, whose cofactors are the first column of the adjugate.
  const float det = e[0][0] * adj.m_afElement[0][0] + e[0][1] * adj.m_afElement[1][0] + e[0][2] * adj.m_afElement[2][0];
  // The negated test refuses a NaN determinant too. The bound is absolute: a diagonal of 0.005
  // gives 1.25e-7 and counts as singular.
  if (!(std::fabs(det) > 1e-6f)) return false;
  const float inv = 1.0f / det;
  out = adj * inv;
  return true;
}

GeMatrix3 GeZRotation(float angle) {
  GeMatrix3 m;
  m.MakeZRotation(angle);
  return m;
}

GeMatrix3 GeFromEulerAnglesXYZ(float x, float y, float z) {
  GeMatrix3 rx, ry, rz;
  rx.MakeXRotation(x);
  ry.MakeYRotation(y);
  rz.MakeZRotation(z);
  return rx * (ry * rz);
}

bool GeToEulerAnglesXYZ(const GeMatrix3& m, float& x, float& y, float& z) {
  // X*Y*Z gives m02 = -sin y, m12 = sin x cos y, m22 = cos x cos y, m01 = cos y sin z,
  // m00 = cos y cos z.
  const float m02 = m.Get(0, 2);
  // Inside these bounds asin is defined and cos y is positive, so it cancels out of both arc
  // tangents below.
  if (m02 > -1.0f && m02 < 1.0f) {
    y = static_cast<float>(std::asin(static_cast<double>(-m02)));
    x = NiFastATan2(m.Get(1, 2), m.Get(2, 2));
    z = NiFastATan2(m.Get(0, 1), m.Get(0, 0));
    return true;
  }
  // Pole: only x - z (or x + z) is defined; z is taken as 0.
  y = m02 <= -1.0f ? NI_HALF_PI : -NI_HALF_PI;
  x = NiFastATan2(m.Get(1, 0), m.Get(1, 1));
  z = 0.0f;
  return false;
}

GePoint3 MatrixToEulerAngles(const GeMatrix3& m) {
  GePoint3 angles{};
  GeToEulerAnglesXYZ(m, angles.x, angles.y, angles.z);
  return angles;
}

// Reads the upper triangle alone, so m must be symmetric. The values come out unsorted: diagonal
// 3, 1, 2 returns 3, 1, 2 with the unit axes. On false neither output has been written.
bool GeMatrix3::EigenSolveSymmetric(const GeMatrix3& m, float eigenvalues[3], GeMatrix3& eigenvectors) {
  // Householder reduction of the 3x3 symmetric matrix to tridiagonal form; the reduction is a
  // reflection when it rotates at all.
  const float a00 = m.Get(0, 0);
  float a01 = m.Get(0, 1), a02 = m.Get(0, 2);
  const float a11 = m.Get(1, 1), a12 = m.Get(1, 2), a22 = m.Get(2, 2);
  float diag[3];
  float sub[3];
  GeMatrix3 rot;
  diag[0] = a00;
  sub[2] = 0.0f;
  // With a02 negligible the matrix is already tridiagonal and needs no reduction.
  const bool reflection = std::fabs(a02) > 1e-8f;
  if (reflection) {
    const float length = SqrtF(a01 * a01 + a02 * a02);
    const float inv = 1.0f / length;
    a01 *= inv;
    a02 *= inv;
    const float q = 2.0f * a01 * a12 + a02 * (a22 - a11);
    diag[1] = a11 + a02 * q;
    diag[2] = a22 - a02 * q;
    sub[0] = length;
    sub[1] = a12 - a01 * q;
    rot.m_afElement[0][0] = 1.0f; rot.m_afElement[0][1] = 0.0f; rot.m_afElement[0][2] = 0.0f;
    rot.m_afElement[1][0] = 0.0f; rot.m_afElement[1][1] = a01;  rot.m_afElement[1][2] = a02;
    rot.m_afElement[2][0] = 0.0f; rot.m_afElement[2][1] = a02;  rot.m_afElement[2][2] = -a01;
  } else {
    diag[1] = a11;
    diag[2] = a22;
    sub[0] = a01;
    sub[1] = a12;
    rot.MakeIdentity();
  }

  // QL iterations with implicit shifts.
  for (int l = 0; l < 3; ++l) {
    int iteration = 0;
    for (;;) {
      int n = l;
      for (; n < 2; ++n) {
        const float scale = std::fabs(diag[n]) + std::fabs(diag[n + 1]);
        // An off-diagonal entry counts as zero once adding it no longer changes the float sum of
        // its diagonal neighbours. n stops at the first such entry, or at 2.
        if (std::fabs(sub[n]) + scale == scale) break;
      }
      if (n == l) break;
      if (++iteration > 32) return false;
      // With finite input sub[l] is not zero here, or the scan would have stopped at n == l.
      float g = (diag[l + 1] - diag[l]) / (2.0f * sub[l]);
      float r = SqrtF(g * g + 1.0f);
      // r takes the sign of g, so the two never cancel and the divisor is at least 1 in magnitude.
      g = diag[n] - diag[l] + sub[l] / (g + (g < 0.0f ? -r : r));
      float s = 1.0f, c = 1.0f, p = 0.0f;
      for (int i = n - 1; i >= l; --i) {
        float f = s * sub[i];
        const float b = c * sub[i];
        // Dividing by the larger of the two keeps the ratio within 1.
        if (std::fabs(f) >= std::fabs(g)) {
          c = g / f;
          r = SqrtF(c * c + 1.0f);
          sub[i + 1] = f * r;
          s = 1.0f / r;
          c *= s;
        } else {
          s = f / g;
          r = SqrtF(s * s + 1.0f);
          sub[i + 1] = g * r;
          c = 1.0f / r;
          s *= c;
        }
        g = diag[i + 1] - p;
        r = (diag[i] - g) * s + 2.0f * b * c;
        p = s * r;
        diag[i + 1] = g + p;
        g = c * r - b;
        // The same rotation is applied to two columns of rot, so that its columns turn into the
        // eigenvectors.
        for (int k = 0; k < 3; ++k) {
          f = rot.m_afElement[k][i + 1];
          rot.m_afElement[k][i + 1] = s * rot.m_afElement[k][i] + c * f;
          rot.m_afElement[k][i] = c * rot.m_afElement[k][i] - s * f;
        }
      }
      diag[l] -= p;
      sub[l] = g;
      sub[n] = 0.0f;
    }
  }
  // The columns of rot are the eigenvectors; they leave as rows.
  for (int i = 0; i < 3; ++i) {
    eigenvalues[i] = diag[i];
    // The reflection has determinant -1. Negating one vector makes the rows right-handed again,
    // and a negated eigenvector is still an eigenvector.
    const float sign = reflection && i == 2 ? -1.0f : 1.0f;
    for (int k = 0; k < 3; ++k) eigenvectors.m_afElement[i][k] = sign * rot.m_afElement[k][i];
  }
  return true;
}

void GeSnapMatrix(GeMatrix3& m) {
  for (auto& row : m.m_afElement)
    for (float& v : row)
      if (v != 0.0f && std::fabs(v) <= 1e-8f) v = 0.0f;
}

// ---- transforms -------------------------------------------------------------------------

GeTransform GeTransform::Interpolate(float t, const GeTransform& a, const GeTransform& b) {
  if (!(t > 0.0f)) return a;  // NaN too
  // Both ends come back exactly as stored, without the rounding of a trip through quaternions.
  if (t >= 1.0f) return b;
  GeTransform r;
  // Scale and translation are blended linearly: 1 to 3 at t = 0.25 gives 1.5.
  r.scale = a.scale + t * (b.scale - a.scale);
  r.translate = a.translate + t * (b.translate - a.translate);
  NiQuat qa, qb;
  qa.FromRotation(a.rotation);
  qb.FromRotation(b.rotation);
  // A rotation has two quaternions; take the one on a's side so the blend takes the short
  // way and never passes near the zero quaternion.
  if (NiQuat::Dot(qa, qb) < 0.0f) qb = -qb;
  NiQuat::Slerp(t, qa, qb).ToRotation(r.rotation);
  return r;
}

bool operator==(const GeTransform& a, const GeTransform& b) {
  return a.rotation == b.rotation && a.translate == b.translate && a.scale == b.scale;
}

// ---- NIF forms --------------------------------------------------------------------------

void GePoint3::LoadBinary(NiNifStream& stream) {
  stream.ReadValue(x);
  stream.ReadValue(y);
  stream.ReadValue(z);
}

void GePoint3::SaveBinary(NiNifStream& stream) const {
  stream.WriteValue(x);
  stream.WriteValue(y);
  stream.WriteValue(z);
}

void GeLoadPoint(NiNifStream& stream, GePoint3& p) { p.LoadBinary(stream); }

void GeSavePoint(NiNifStream& stream, const GePoint3& p) { p.SaveBinary(stream); }

void GeLoadMatrix(NiNifStream& stream, GeMatrix3& m) {
  for (auto& row : m.m_afElement)
    for (float& v : row) stream.ReadValue(v);
}

void GeSaveMatrix(NiNifStream& stream, GeMatrix3& m) {
  // Changes the caller's matrix, which is why it is not const here or in GeSaveTransform:
  // afterwards memory and file hold the same values.
  GeSnapMatrix(m);
  for (const auto& row : m.m_afElement)
    for (float v : row) stream.WriteValue(v);
}

void GeLoadTransform(NiNifStream& stream, GeTransform& t) {
  // The order is the file layout and must match GeSaveTransform.
  GeLoadMatrix(stream, t.rotation);
  GeLoadPoint(stream, t.translate);
  stream.ReadValue(t.scale);
}

void GeSaveTransform(NiNifStream& stream, GeTransform& t) {
  GeSaveMatrix(stream, t.rotation);
  GeSavePoint(stream, t.translate);
  stream.WriteValue(t.scale);
}

// ---- debug texts ------------------------------------------------------------------------


char* GeGetViewerMatrixString(const char* label, const GeMatrix3& m) {
  const char* text = label ? label : "";
  const auto& e = m.m_afElement;
  // Nine numbers of at most 12 characters, such as -3.40282e+38, make 108; the punctuation adds 19
  // and the terminator 1, which is 128. A longer format needs a larger allowance.
  return NiViewerFormat(std::strlen(text) + 128, "%s = ((%g,%g,%g),(%g,%g,%g),(%g,%g,%g))", text, double(e[0][0]),
                       double(e[0][1]), double(e[0][2]), double(e[1][0]), double(e[1][1]), double(e[1][2]),
                       double(e[2][0]), double(e[2][1]), double(e[2][2]));
}

char* GeGetViewerPointString(const char* label, const GePoint3& p) {
  const char* text = label ? label : "";
  // Three numbers of at most 12 characters, 7 of punctuation and the terminator need 44 of the 64.
  return NiViewerFormat(std::strlen(text) + 64, "%s = (%g,%g,%g)", text, double(p.x), double(p.y), double(p.z));
}
