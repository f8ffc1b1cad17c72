// Small value types shared by every layer: points, sizes, rectangles, colours,
// 3x3 matrices and similarity transforms. All components are 32-bit floats.
#pragma once
#include <cstdint>
#include <string>

class NiNifStream;

struct GePoint {
  float x = 0.0f;
  float y = 0.0f;

  // Normalises in place and returns the former length; a length of 1e-6 or less gives (0, 0)
  // and 0.
  float Unitize();
};

struct GePoint3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  float Dot(const GePoint3& o) const { return x * o.x + y * o.y + z * o.z; }
  float Length() const;
  float SqrLength() const { return x * x + y * y + z * z; }
  // Division by a scalar done as multiplication by its reciprocal.
  GePoint3 operator/(float s) const {
    const float r = 1.0f / s;
    return GePoint3{x * r, y * r, z * r};
  }
  // The vector product of a and b, normalised; the zero point when its length is 1e-6 or less.
  static GePoint3 UnitCross(const GePoint3& a, const GePoint3& b);
  GePoint3& operator+=(const GePoint3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  GePoint3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // out = s · p (the scalar first).
  static void ScaleBy(float s, const GePoint3& p, GePoint3& out) { out = GePoint3{s * p.x, s * p.y, s * p.z}; }
  // Normalises in place and returns the former length; a length of 1e-6 or less gives the zero
  // point and 0.
  float Unitize();
  // Multiplies by the reciprocal, rounded to a float once (may differ from three divisions in
  // the last bit). The divisor must not be 0.
  GePoint3& operator/=(float s) {
    const float r = 1.0f / s;
    x *= r;
    y *= r;
    z *= r;
    return *this;
  }
  // Normalises in place with the engine's table-driven square root (length within about 0.4%
  // above 1); a zero point stays zero. Defined with the square-root table
  // (scenegraph/core/geometry/NiGeometryData.cpp).
  void UnitizeFast();
  // x, y and z as three 32-bit floats of a NIF stream. Defined with the stream
  // (scenegraph/core/scene/NiMath.cpp).
  void LoadBinary(NiNifStream& stream);
  void SaveBinary(NiNifStream& stream) const;
};

// Component-wise sums, differences and products; equality is exact per component.
inline GePoint3 operator+(const GePoint3& a, const GePoint3& b) { return GePoint3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline GePoint3 operator-(const GePoint3& a, const GePoint3& b) { return GePoint3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline GePoint3 operator-(const GePoint3& a) { return GePoint3{-a.x, -a.y, -a.z}; }
inline GePoint3 operator*(float s, const GePoint3& a) { return GePoint3{s * a.x, s * a.y, s * a.z}; }
inline GePoint3 operator*(const GePoint3& a, float s) { return GePoint3{a.x * s, a.y * s, a.z * s}; }
inline bool operator==(const GePoint3& a, const GePoint3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const GePoint3& a, const GePoint3& b) { return !(a == b); }

// 1 when any of the four components differs (a NaN differs even from itself), else 0.
inline int32_t FourFloatNotEqual(const float (&a)[4], const float (&b)[4]) {
  return a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || a[3] != b[3] ? 1 : 0;
}

struct GeSize {
  float w = 0.0f;
  float h = 0.0f;
};

// Left, top, width, height.
struct GeRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  bool operator!=(const GeRect& o) const {
    const float a[4] = {x, y, w, h}, b[4] = {o.x, o.y, o.w, o.h};
    return FourFloatNotEqual(a, b) != 0;
  }
  bool operator==(const GeRect& o) const { return !(*this != o); }

  // False when one lies wholly beyond the other's right or bottom edge (touching ones overlap).
  static bool Overlaps(const GeRect& a, const GeRect& b) {
    return !(a.x > b.x + b.w || a.y > b.y + b.h || b.x > a.x + a.w || b.y > a.y + a.h);
  }
  // The overlap of two rectangles (touching ones overlap with an empty extent); the zero
  // rectangle when they are apart.
  static GeRect Intersect(const GeRect& a, const GeRect& b);
  // Each of x, y, width and height as floor(value + 0.001).
  static GeRect SnapToPixels(const GeRect& r);
  // In place: x and y grow by d, width and height lose 2d; a size below 0 (or NaN) becomes 0.
  void Shrink(float d);
  // x <= p.x < x + w and y <= p.y < y + h, on the float sums.
  bool GetPointInRect(const GePoint& p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  // In place: x and y move by -d, width and height grow by 2d (a negative d shrinks, unclamped).
  void Expand(float d) {
    x -= d;
    y -= d;
    w += 2.0f * d;
    h += 2.0f * d;
  }
};

struct GeColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  // Components above 1 become 1; negative ones are left alone.
  void Clamp();
  // When the largest of r, g, b exceeds 1, scales r, g, b so it becomes 1; then caps a at 1.
  void Scale();

  bool operator!=(const GeColor& o) const {
    const float x[4] = {r, g, b, a}, y[4] = {o.r, o.g, o.b, o.a};
    return FourFloatNotEqual(x, y) != 0;
  }
  bool operator==(const GeColor& o) const { return !(*this != o); }
  // Channel by channel.
  GeColor operator*(const GeColor& o) const { return GeColor{r * o.r, g * o.g, b * o.b, a * o.a}; }
  // All four channels, alpha too.
  GeColor operator*(float s) const { return GeColor{r * s, g * s, b * s, a * s}; }
};

// Row-major 3x3 matrix; vectors are columns. Default-constructed as identity.
class GeMatrix3 {
public:
  GeMatrix3() { MakeIdentity(); }
  // The three vectors become columns 0, 1 and 2.
  GeMatrix3(const GePoint3& col0, const GePoint3& col1, const GePoint3& col2);

  // Element by element, not in a loop, so that the optimiser can drop the stores when every
  // element is overwritten next (a product built into a fresh matrix).
  void MakeZero() {
    auto& e = m_afElement;
    e[0][0] = 0.0f; e[0][1] = 0.0f; e[0][2] = 0.0f;
    e[1][0] = 0.0f; e[1][1] = 0.0f; e[1][2] = 0.0f;
    e[2][0] = 0.0f; e[2][1] = 0.0f; e[2][2] = 0.0f;
  }
  void MakeIdentity() {
    auto& e = m_afElement;
    e[0][0] = 1.0f; e[0][1] = 0.0f; e[0][2] = 0.0f;
    e[1][0] = 0.0f; e[1][1] = 1.0f; e[1][2] = 0.0f;
    e[2][0] = 0.0f; e[2][1] = 0.0f; e[2][2] = 1.0f;
  }
  void MakeXRotation(float angle);
  void MakeYRotation(float angle);
  void MakeZRotation(float angle);
  // Rotation about a unit axis (not normalised here).
  void MakeRotation(float angle, const GePoint3& axis);
  // Gram-Schmidt on the columns; false when a column degenerates (matrix left part-way).
  bool Reorthogonalize();
  // Eigenvalues and unit eigenvectors of a symmetric matrix (Householder reduction to
  // tridiagonal form, then QL iteration). The vectors are the rows of `eigenvectors`, in the
  // order the iteration leaves them (not sorted), the third negated after a reflecting
  // reduction so that the rows form a right-handed frame. False when a value does not settle
  // in 32 steps. Defined in scenegraph/core/scene/NiMath.cpp.
  static bool EigenSolveSymmetric(const GeMatrix3& m, float eigenvalues[3], GeMatrix3& eigenvectors);

  void GetCol(int i, GePoint3& out) const;
  void SetCol(int i, const GePoint3& col);

  float Get(int row, int col) const { return m_afElement[row][col]; }
  void Set(int row, int col, float v) { m_afElement[row][col] = v; }

  bool operator==(const GeMatrix3& o) const;
  bool operator!=(const GeMatrix3& o) const { return !(*this == o); }
  GeMatrix3 operator+(const GeMatrix3& o) const;
  GeMatrix3 operator-(const GeMatrix3& o) const;
  GeMatrix3 operator*(const GeMatrix3& o) const;
  GeMatrix3 operator*(float s) const;
  GePoint3 operator*(const GePoint3& v) const { return Transform(v); }
  GePoint3 Transform(const GePoint3& v) const {
    const auto& e = m_afElement;
    return GePoint3{e[0][0] * v.x + e[0][1] * v.y + e[0][2] * v.z, e[1][0] * v.x + e[1][1] * v.y + e[1][2] * v.z,
                    e[2][0] * v.x + e[2][1] * v.y + e[2][2] * v.z};
  }

  float m_afElement[3][3];
};

// Maps p to translate + scale * (rotation * p).
struct GeTransform {
  GeMatrix3 rotation;
  GePoint3 translate;
  float scale = 1.0f;

  GePoint3 Apply(const GePoint3& p) const;
  // this (parent) composed with child.
  GeTransform operator*(const GeTransform& child) const;
  // Identity rotation, zero translation, scale 1.
  void MakeIdentity();
  // Rotation transposed, scale inverted, translation = (1 / scale) x (transposed rotation x -translate).
  // A scale whose inverse is not finite (0) inverts to scale 0 and translation 0.
  GeTransform Invert() const;
  // t <= 0 (or NaN) gives a, t >= 1 gives b; otherwise linear scale and translation and a spherical
  // interpolation of the rotations. Defined with the scene graph's quaternions
  // (scenegraph/core/scene/NiMath.cpp).
  static GeTransform Interpolate(float t, const GeTransform& a, const GeTransform& b);
};

// out = parent * child; out may be either operand. Every element is summed left to right,
// as the matrix product and Apply do.
inline void GeCompose(const GeTransform& parent, const GeTransform& child, GeTransform& out) {
  const auto& a = parent.rotation.m_afElement;
  const auto& b = child.rotation.m_afElement;
  const float a00 = a[0][0], a01 = a[0][1], a02 = a[0][2];
  const float a10 = a[1][0], a11 = a[1][1], a12 = a[1][2];
  const float a20 = a[2][0], a21 = a[2][1], a22 = a[2][2];
  const float b00 = b[0][0], b01 = b[0][1], b02 = b[0][2];
  const float b10 = b[1][0], b11 = b[1][1], b12 = b[1][2];
  const float b20 = b[2][0], b21 = b[2][1], b22 = b[2][2];
  const float ps = parent.scale, cs = child.scale;
  const GePoint3 pt = parent.translate, ct = child.translate;
  const float rx = a00 * ct.x + a01 * ct.y + a02 * ct.z;
  const float ry = a10 * ct.x + a11 * ct.y + a12 * ct.z;
  const float rz = a20 * ct.x + a21 * ct.y + a22 * ct.z;
  auto& m = out.rotation.m_afElement;
  m[0][0] = a00 * b00 + a01 * b10 + a02 * b20;
  m[0][1] = a00 * b01 + a01 * b11 + a02 * b21;
  m[0][2] = a00 * b02 + a01 * b12 + a02 * b22;
  m[1][0] = a10 * b00 + a11 * b10 + a12 * b20;
  m[1][1] = a10 * b01 + a11 * b11 + a12 * b21;
  m[1][2] = a10 * b02 + a11 * b12 + a12 * b22;
  m[2][0] = a20 * b00 + a21 * b10 + a22 * b20;
  m[2][1] = a20 * b01 + a21 * b11 + a22 * b21;
  m[2][2] = a20 * b02 + a21 * b12 + a22 * b22;
  out.scale = ps * cs;
  out.translate = GePoint3{pt.x + ps * rx, pt.y + ps * ry, pt.z + ps * rz};
}

inline GeTransform GeTransform::operator*(const GeTransform& child) const {
  GeTransform t;
  GeCompose(*this, child, t);
  return t;
}

inline GePoint3 GeTransform::Apply(const GePoint3& p) const {
  const GePoint3 r = rotation.Transform(p);
  return GePoint3{translate.x + scale * r.x, translate.y + scale * r.y, translate.z + scale * r.z};
}

// Single-precision wrappers computed in double.
float CosF(float x);
float SinF(float x);
inline float SqrtF(float x) { return static_cast<float>(__builtin_sqrt(static_cast<double>(x))); }

float DegreesToRadians(float x);
GePoint3 PointAtAngle(float d, float angleDegrees);

class GeColorHelper {
public:
  // Reads " %8X" as 0xAARRGGBB; nothing read gives (0, 0, 0, 0).
  static GeColor StringToColor(const char* text);
  // An A8R8G8B8 word, each channel divided by 255.
  static GeColor FromArgb(uint32_t argb);
  // "%.8X" of the truncated 0xAARRGGBB value, each channel clamped to 0..255.
  static std::string ColorToString(const GeColor& c);
  static void RGBToHSL(float r, float g, float b, float& h, float& s, float& l);
  static void HSLToRGB(float h, float s, float l, float& r, float& g, float& b);
};
