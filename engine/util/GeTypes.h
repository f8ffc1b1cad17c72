// Small value types shared by every layer: points, sizes, rectangles, colours,
// 3x3 matrices and similarity transforms. All components are 32-bit floats.
#pragma once
#include <cstdint>
#include <string>

struct GePoint {
  float x = 0.0f;
  float y = 0.0f;
};

struct GePoint3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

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
};

// Row-major 3x3 matrix; vectors are columns. Default-constructed as identity.
class GeMatrix3 {
public:
  GeMatrix3() { MakeIdentity(); }
  // The three vectors become columns 0, 1 and 2.
  GeMatrix3(const GePoint3& col0, const GePoint3& col1, const GePoint3& col2);

  void MakeZero();
  void MakeIdentity();
  void MakeXRotation(float angle);
  void MakeYRotation(float angle);
  void MakeZRotation(float angle);
  // Rotation about a unit axis (not normalised here).
  void MakeRotation(float angle, const GePoint3& axis);
  // Gram-Schmidt on the columns; false when a column degenerates (matrix left part-way).
  bool Reorthogonalize();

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
  GePoint3 Transform(const GePoint3& v) const;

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
  GeTransform Invert() const;
  // t <= 0 gives a, t >= 1 gives b; otherwise linear scale and translation and a spherical
  // interpolation of the rotations. Defined with the scene graph's quaternions
  // (scenegraph/core/scene/NiMath.cpp).
  static GeTransform Interpolate(float t, const GeTransform& a, const GeTransform& b);
};

// Single-precision wrappers computed in double.
float CosF(float x);
float SinF(float x);
float SqrtF(float x);

// Random helpers over the Windows 15-bit rand (results 0..32767).
int RandomInRange(int a, int b);
float RandomFloatInRange(float a, float b);
// Forms taking the generator's result, for callers holding their own draw.
int RandomInRangeFrom(int randValue, int a, int b);
float RandomFloatInRangeFrom(int randValue, float a, float b);
float DegreesToRadians(float x);
GePoint3 PointAtAngle(float d, float angleDegrees);
GePoint3 RandomPointOnRing(float minDist, float maxDist);

class GeColorHelper {
public:
  // Reads " %8X" as 0xAARRGGBB; nothing read gives (0, 0, 0, 0).
  static GeColor StringToColor(const char* text);
  // "%.8X" of the truncated 0xAARRGGBB value.
  static std::string ColorToString(const GeColor& c);
  static void RGBToHSL(float r, float g, float b, float& h, float& s, float& l);
  static void HSLToRGB(float h, float s, float l, float& r, float& g, float& b);
};
