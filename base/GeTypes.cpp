#include "base/GeTypes.h"

#include <cmath>
#include <cstdio>

float GePoint3::Length() const { return std::sqrt(x * x + y * y + z * z); }

float GePoint3::Unitize() {
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length > 0.000001f) {
    const float r = 1.0f / length;
    x *= r;
    y *= r;
    z *= r;
    return length;
  }
  x = y = z = 0.0f;
  return 0.0f;
}

GePoint3 GePoint3::UnitCross(const GePoint3& a, const GePoint3& b) {
  GePoint3 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  c.Unitize();
  return c;
}

float GePoint::Unitize() {
  const float length = std::sqrt(x * x + y * y);
  if (length > 0.000001f) {
    const float r = 1.0f / length;
    x *= r;
    y *= r;
    return length;
  }
  x = 0.0f;
  y = 0.0f;
  return 0.0f;
}

void GeColor::Clamp() {
  if (r > 1.0f) r = 1.0f;
  if (g > 1.0f) g = 1.0f;
  if (b > 1.0f) b = 1.0f;
  if (a > 1.0f) a = 1.0f;
}

void GeColor::Scale() {
  float m = r;
  if (g > m) m = g;
  if (b > m) m = b;
  if (m > 1.0f) {
    float inv = 1.0f / m;
    r *= inv;
    g *= inv;
    b *= inv;
  }
  if (a > 1.0f) a = 1.0f;
}

GeMatrix3::GeMatrix3(const GePoint3& col0, const GePoint3& col1, const GePoint3& col2) {
  SetCol(0, col0);
  SetCol(1, col1);
  SetCol(2, col2);
}

void GeMatrix3::MakeXRotation(float angle) {
  float c = CosF(angle), s = SinF(angle);
  m_afElement[0][0] = 1.0f; m_afElement[0][1] = 0.0f; m_afElement[0][2] = 0.0f;
  m_afElement[1][0] = 0.0f; m_afElement[1][1] = c;    m_afElement[1][2] = s;
  m_afElement[2][0] = 0.0f; m_afElement[2][1] = -s;   m_afElement[2][2] = c;
}

void GeMatrix3::MakeYRotation(float angle) {
  float c = CosF(angle), s = SinF(angle);
  m_afElement[0][0] = c;    m_afElement[0][1] = 0.0f; m_afElement[0][2] = -s;
  m_afElement[1][0] = 0.0f; m_afElement[1][1] = 1.0f; m_afElement[1][2] = 0.0f;
  m_afElement[2][0] = s;    m_afElement[2][1] = 0.0f; m_afElement[2][2] = c;
}

void GeMatrix3::MakeZRotation(float angle) {
  float c = CosF(angle), s = SinF(angle);
  m_afElement[0][0] = c;    m_afElement[0][1] = s;    m_afElement[0][2] = 0.0f;
  m_afElement[1][0] = -s;   m_afElement[1][1] = c;    m_afElement[1][2] = 0.0f;
  m_afElement[2][0] = 0.0f; m_afElement[2][1] = 0.0f; m_afElement[2][2] = 1.0f;
}

void GeMatrix3::MakeRotation(float angle, const GePoint3& axis) {
  float c = CosF(angle), s = SinF(angle);
  float t = 1.0f - c;
  float x = axis.x, y = axis.y, z = axis.z;
  m_afElement[0][0] = t * x * x + c;
  m_afElement[0][1] = t * x * y + s * z;
  m_afElement[0][2] = t * x * z - s * y;
  m_afElement[1][0] = t * x * y - s * z;
  m_afElement[1][1] = t * y * y + c;
  m_afElement[1][2] = t * y * z + s * x;
  m_afElement[2][0] = t * x * z + s * y;
  m_afElement[2][1] = t * y * z - s * x;
  m_afElement[2][2] = t * z * z + c;
}

namespace {
constexpr float kDegenerateLength = 0.00001f;
}  // namespace

// Gram-Schmidt on the columns, each step written into the matrix before the next test, so a
// false result leaves the matrix as far as it got.
bool GeMatrix3::Reorthogonalize() {
  float (&m)[3][3] = m_afElement;
  auto length = [&m](int c) { return SqrtF(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]); };
  auto dot = [&m](int a, int b) { return m[0][a] * m[0][b] + m[1][a] * m[1][b] + m[2][a] * m[2][b]; };
  auto subtract = [&m](int c, float k, int u) {
    for (int r = 0; r < 3; ++r) m[r][c] -= k * m[r][u];
  };
  auto divide = [&m](int c, float d) {
    for (int r = 0; r < 3; ++r) m[r][c] /= d;
  };
  const float l0 = length(0);
  if (l0 < kDegenerateLength) return false;
  divide(0, l0);
  subtract(1, dot(0, 1), 0);
  const float l1 = length(1);
  if (l1 < kDegenerateLength) return false;
  divide(1, l1);
  subtract(2, dot(0, 2), 0);
  subtract(2, dot(1, 2), 1);
  const float l2 = length(2);
  if (l2 < kDegenerateLength) return false;
  divide(2, l2);
  return true;
}

void GeMatrix3::GetCol(int i, GePoint3& out) const {
  out.x = m_afElement[0][i];
  out.y = m_afElement[1][i];
  out.z = m_afElement[2][i];
}

void GeMatrix3::SetCol(int i, const GePoint3& col) {
  m_afElement[0][i] = col.x;
  m_afElement[1][i] = col.y;
  m_afElement[2][i] = col.z;
}

bool GeMatrix3::operator==(const GeMatrix3& o) const {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (!(m_afElement[r][c] == o.m_afElement[r][c])) return false;
  return true;
}

GeMatrix3 GeMatrix3::operator+(const GeMatrix3& o) const {
  GeMatrix3 m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m_afElement[r][c] = m_afElement[r][c] + o.m_afElement[r][c];
  return m;
}

GeMatrix3 GeMatrix3::operator-(const GeMatrix3& o) const {
  GeMatrix3 m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m_afElement[r][c] = m_afElement[r][c] - o.m_afElement[r][c];
  return m;
}

GeMatrix3 GeMatrix3::operator*(const GeMatrix3& o) const {
  GeMatrix3 m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      m.m_afElement[r][c] = m_afElement[r][0] * o.m_afElement[0][c] + m_afElement[r][1] * o.m_afElement[1][c] +
                            m_afElement[r][2] * o.m_afElement[2][c];
  return m;
}

GeMatrix3 GeMatrix3::operator*(float s) const {
  GeMatrix3 m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m_afElement[r][c] = m_afElement[r][c] * s;
  return m;
}

void GeTransform::MakeIdentity() {
  rotation.MakeIdentity();
  translate = GePoint3{0.0f, 0.0f, 0.0f};
  scale = 1.0f;
}

GeTransform GeTransform::Invert() const {
  GeTransform inv;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inv.rotation.m_afElement[r][c] = rotation.m_afElement[c][r];
  // A transform scaled to nothing has no inverse: the result scales to nothing too (and
  // moves nothing) instead of giving infinities.
  const float inverse = 1.0f / scale;
  inv.scale = std::isfinite(inverse) ? inverse : 0.0f;
  const GePoint3 r = inv.rotation.Transform(GePoint3{-translate.x, -translate.y, -translate.z});
  inv.translate = GePoint3{inv.scale * r.x, inv.scale * r.y, inv.scale * r.z};
  return inv;
}

float CosF(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float SinF(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }

float DegreesToRadians(float x) { return x * 3.1415927f / 180.0f; }

GePoint3 PointAtAngle(float d, float angleDegrees) {
  GeMatrix3 m;
  m.MakeZRotation(DegreesToRadians(angleDegrees));
  // Row vector (d, 0, 0) times the matrix: d times row 0.
  return GePoint3{d * m.m_afElement[0][0], d * m.m_afElement[0][1], d * m.m_afElement[0][2]};
}

GeColor GeColorHelper::StringToColor(const char* text) {
  unsigned v = 0;
  // Eight hex digits first (what " %8X" reads of them, without the scanner's cost).
  int digits = 0;
  for (; text && digits < 8; ++digits) {
    const char c = text[digits];
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) break;
    v = (v << 4) | unsigned(d);
  }
  if (digits == 8) return FromArgb(v);
  v = 0;
  if (!text || std::sscanf(text, " %8X", &v) != 1) v = 0;
  return FromArgb(v);
}

GeColor GeColorHelper::FromArgb(uint32_t v) {
  GeColor c;
  c.a = static_cast<float>(v >> 24) / 255.0f;
  c.r = static_cast<float>((v >> 16) & 255u) / 255.0f;
  c.g = static_cast<float>((v >> 8) & 255u) / 255.0f;
  c.b = static_cast<float>(v & 255u) / 255.0f;
  return c;
}

namespace {
// Truncation toward zero with a defined result for values outside 32 bits.
uint32_t ComponentByte(float v) {
  // Clamped to one byte so that a channel outside 0..1 cannot spill into its neighbour.
  const float x = v * 255.0f;
  if (!(x > 0.0f)) return 0;  // NaN too
  if (x >= 255.0f) return 255;
  return static_cast<uint32_t>(x);
}
}  // namespace

std::string GeColorHelper::ColorToString(const GeColor& c) {
  uint32_t v = (ComponentByte(c.a) << 24) | (ComponentByte(c.r) << 16) | (ComponentByte(c.g) << 8) | ComponentByte(c.b);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.8X", static_cast<unsigned>(v));
  return buf;
}

void GeColorHelper::RGBToHSL(float r, float g, float b, float& h, float& s, float& l) {
  float mx = r, mn = r;
  if (g > mx) mx = g;
  if (b > mx) mx = b;
  if (g < mn) mn = g;
  if (b < mn) mn = b;
  l = (mx + mn) / 2.0f;
  if (l <= 0.0f) return;
  float d = mx - mn;
  s = d;
  if (!(d > 0.0f)) return;
  s = (l <= 0.5f) ? d / (mx + mn) : d / (2.0f - mx - mn);
  float rd = (mx - r) / d, gd = (mx - g) / d, bd = (mx - b) / d;
  float hh;
  if (r == mx) hh = (g == mn) ? 5.0f + bd : 1.0f - gd;
  else if (g == mx) hh = (b == mn) ? 1.0f + rd : 3.0f - bd;
  else hh = (r == mn) ? 3.0f + gd : 5.0f - rd;
  h = hh / 6.0f;
}

void GeColorHelper::HSLToRGB(float h, float s, float l, float& r, float& g, float& b) {
  float v = (l <= 0.5f) ? l * (1.0f + s) : l + s - l * s;
  if (v <= 0.0f) {
    r = g = b = 0.0f;
    return;
  }
  float m = 2.0f * l - v;
  float sv = (v - m) / v;
  float h6 = h * 6.0f;
  if (!(h6 > -1.0f && h6 < 6.0f)) return;  // sextant outside 0..5: outputs untouched
  int sextant = static_cast<int>(h6);
  float f = h6 - static_cast<float>(sextant);
  float vsf = v * sv * f;
  float mid1 = m + vsf, mid2 = v - vsf;
  switch (sextant) {
    case 0: r = v; g = mid1; b = m; break;
    case 1: r = mid2; g = v; b = m; break;
    case 2: r = m; g = v; b = mid1; break;
    case 3: r = m; g = mid2; b = v; break;
    case 4: r = mid1; g = m; b = v; break;
    case 5: r = v; g = m; b = mid2; break;
    default: break;
  }
}

GeRect GeRect::Intersect(const GeRect& a, const GeRect& b) {
  if (a.x > b.x + b.w || a.y > b.y + b.h || b.x > a.x + a.w || b.y > a.y + a.h) return GeRect{};
  const float left = a.x > b.x ? a.x : b.x;
  const float top = a.y > b.y ? a.y : b.y;
  const float right = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
  const float bottom = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
  return GeRect{left, top, right - left, bottom - top};
}

void GeRect::Shrink(float d) {
  x += d;
  y += d;
  w -= 2.0f * d;
  h -= 2.0f * d;
  if (!(w >= 0.0f)) w = 0.0f;
  if (!(h >= 0.0f)) h = 0.0f;
}

GeRect GeRect::SnapToPixels(const GeRect& r) {
  return GeRect{std::floor(r.x + 0.001f), std::floor(r.y + 0.001f), std::floor(r.w + 0.001f),
                std::floor(r.h + 0.001f)};
}
