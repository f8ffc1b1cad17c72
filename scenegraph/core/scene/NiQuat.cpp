/*
 * Implements quaternion arithmetic, interpolation and conversions, and the batch transforms of
 * points and vectors. Squad is built from Slerp, which ends in FastNormalize, while Intermediate
 * works through Log and Exp. The batch transforms are called through two function pointers that
 * start at the plain routines. NiSelectTransformRoutines repoints them from the processor level,
 * which is detected once and cached, so a level forced with NiSetProcessorLevel changes the
 * routines only at the next selection.
 */
#include "scenegraph/core/scene/NiQuat.h"

#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiQuat NiQuat::Multiply(const NiQuat& a, const NiQuat& b) {
  return NiQuat(a.m_fW * b.m_fW - a.m_fX * b.m_fX - a.m_fY * b.m_fY - a.m_fZ * b.m_fZ,
                a.m_fW * b.m_fX + a.m_fX * b.m_fW + a.m_fY * b.m_fZ - a.m_fZ * b.m_fY,
                a.m_fW * b.m_fY + a.m_fY * b.m_fW + a.m_fZ * b.m_fX - a.m_fX * b.m_fZ,
                a.m_fW * b.m_fZ + a.m_fZ * b.m_fW + a.m_fX * b.m_fY - a.m_fY * b.m_fX);
}

float NiQuat::Dot(const NiQuat& a, const NiQuat& b) {
  return a.m_fW * b.m_fW + a.m_fX * b.m_fX + a.m_fY * b.m_fY + a.m_fZ * b.m_fZ;
}

void NiQuat::Normalize() {
  const float length = SqrtF(Dot(*this, *this));
  // A zero quaternion has no direction to keep and stays as it is, which also avoids dividing by
  // zero.
  if (length == 0.0f) return;
  const float inv = 1.0f / length;
  m_fW *= inv;
  m_fX *= inv;
  m_fY *= inv;
  m_fZ *= inv;
}

namespace {

constexpr float kC0 = 0.959066f;
// Computed once in single precision, as at start-up.
const float kFastB = 1.000311017f / SqrtF(kC0);
// kFastB and kFastA are the value and slope of 1/sqrt(n) at n = kC0, both scaled up slightly to
// spread the error of the straight line.
const float kFastA = -0.5f * 1.000311017f / (kC0 * SqrtF(kC0));

float SinAbsBelow(float a) { return std::fabs(SinF(a)); }

}  // namespace

// Approximates 1/sqrt(n) by a line, so it suits squared lengths near or below 1, as blends of unit
// quaternions give. The factor t reaches zero near n = 2.88 and is negative beyond.
void NiQuat::FastNormalize() {
  const float n = Dot(*this, *this);
  float t = (n - kC0) * kFastA + kFastB;
  // Further from 1 the line is too coarse, so it is applied again to n * t * t, the squared length
  // after the previous step. For n = 0.5, t goes 1.266, 1.399, 1.4144, against an exact 1.4142.
  if (n <= 0.915212f) {
    t = t * (kFastB + kFastA * (n * t * t - kC0));
    if (n <= 0.6521197f) t = t * (kFastB + kFastA * (n * t * t - kC0));
  }
  m_fW *= t;
  m_fX *= t;
  m_fY *= t;
  m_fZ *= t;
}

// Takes the vector part as axis times half the rotation angle and ignores w; the result has unit
// length.
NiQuat NiQuat::Exp() const {
  const float a = SqrtF(m_fX * m_fX + m_fY * m_fY + m_fZ * m_fZ);
  // At a = 0 the quotient would be 0/0, so its limit of 1 is used.
  const float f = SinAbsBelow(a) < 0.001f ? 1.0f : SinF(a) / a;
  return NiQuat(CosF(a), f * m_fX, f * m_fY, f * m_fZ);
}

NiQuat NiQuat::Log() const {
  // Rounding can push w slightly outside -1..1, where acos gives NaN. Such values are clamped: a
  // stays 0 from 1 upwards and becomes pi from -1 downwards.
  float a = 0.0f;
  if (m_fW <= -1.0f) {
    a = NI_PI;
  } else if (m_fW < 1.0f) {
    a = static_cast<float>(std::acos(static_cast<double>(m_fW)));
  }
  const float f = SinAbsBelow(a) < 0.001f ? 1.0f : a / SinF(a);
  return NiQuat(0.0f, f * m_fX, f * m_fY, f * m_fZ);
}

// Blends linearly and corrects the uneven speed by warping t, with a stronger warp the further
// apart p and q are. With d = 0, k is 0.585 and t = 0.25 becomes about 0.305. Neither sign is
// flipped, so a negative d blends the longer way round.
NiQuat NiQuat::Slerp(float t, const NiQuat& p, const NiQuat& q) {
  const float d = Dot(p, q);
  const float base = 1.0f - 0.8227969f * d;
  const float k = 0.5854922f * base * base;
  auto warp = [k](float u) { return u * (1.0f + k + k * u * (2.0f * u - 3.0f)); };
  // The second half mirrors the first, so 0, 0.5 and 1 map to themselves.
  const float tw = t <= 0.5f ? warp(t) : 1.0f - warp(1.0f - t);
  NiQuat r = p + (q - p) * tw;
  r.FastNormalize();
  return r;
}

NiQuat NiQuat::Squad(float t, const NiQuat& p, const NiQuat& a, const NiQuat& b, const NiQuat& q) {
  // The weight is 0 at both ends, so the curve starts at p and ends at q; it peaks at 0.5 for t =
  // 0.5, where a and b pull hardest.
  return Slerp(2.0f * t * (1.0f - t), Slerp(t, p, q), Slerp(t, a, b));
}

// Computes the Squad control point at current. The conjugate stands in for the inverse, so current
// must have unit length. When the neighbours lie symmetrically around it, the two logarithms
// cancel and the result is current itself.
NiQuat NiQuat::Intermediate(const NiQuat& previous, const NiQuat& current, const NiQuat& next) {
  const NiQuat inv = current.Conjugate();
  const NiQuat sum = (inv * next).Log() + (inv * previous).Log();
  return current * (sum * -0.25f).Exp();
}

void NiQuat::ToAngleAxis(float& angle, GePoint3& axis) const {
  const float length = SqrtF(m_fX * m_fX + m_fY * m_fY + m_fZ * m_fZ);
  // Without a usable vector part there is no axis. The zero axis and angle returned here turn back
  // into the identity in FromAngleAxis.
  if (length < 0.001f) {
    angle = 0.0f;
    axis = GePoint3{0.0f, 0.0f, 0.0f};
    return;
  }
  float a = 0.0f;
  if (m_fW <= -1.0f) {
    a = NI_PI;
  } else if (m_fW < 1.0f) {
    a = static_cast<float>(std::acos(static_cast<double>(m_fW)));
  }
  angle = 2.0f * a;
  const float inv = 1.0f / length;
  axis = GePoint3{m_fX * inv, m_fY * inv, m_fZ * inv};
}

// The axis must have unit length for the result to be a unit quaternion.
void NiQuat::FromAngleAxis(float angle, const GePoint3& axis) {
  const float half = 0.5f * angle;
  const float s = SinF(half);
  Set(CosF(half), s * axis.x, s * axis.y, s * axis.z);
}

void NiQuat::FromRotation(const GeMatrix3& m) {
  const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
  // For a rotation matrix the trace is 4w² - 1, so here w exceeds 0.5 and the division by r is
  // well conditioned.
  if (trace > 0.0f) {
    const float r = SqrtF(trace + 1.0f);
    const float s = 0.5f / r;
    m_fW = r * 0.5f;
    m_fX = (m.Get(2, 1) - m.Get(1, 2)) * s;
    m_fY = (m.Get(0, 2) - m.Get(2, 0)) * s;
    m_fZ = (m.Get(1, 0) - m.Get(0, 1)) * s;
    return;
  }
  static const int kNext[3] = {1, 2, 0};
  // Otherwise the largest diagonal element selects the largest of x, y and z, which keeps r away
  // from zero. A half turn about z has diagonal (-1, -1, 1), giving i = 2, r = 2, z = 1 and w = 0.
  int i = 0;
  if (m.Get(1, 1) > m.Get(0, 0)) i = 1;
  if (m.Get(2, 2) > m.Get(i, i)) i = 2;
  const int j = kNext[i];
  const int k = kNext[j];
  const float r = SqrtF(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
  const float s = 0.5f / r;
  float* components[3] = {&m_fX, &m_fY, &m_fZ};
  *components[i] = r * 0.5f;
  m_fW = (m.Get(k, j) - m.Get(j, k)) * s;
  *components[j] = (m.Get(j, i) + m.Get(i, j)) * s;
  *components[k] = (m.Get(k, i) + m.Get(i, k)) * s;
}

// Assumes unit length; nothing is normalized here. A quarter turn about z (w = z = 0.7071) gives
// -1 at (0, 1) and 1 at (1, 0).
void NiQuat::ToRotation(GeMatrix3& m) const {
  const float tx = 2.0f * m_fX, ty = 2.0f * m_fY, tz = 2.0f * m_fZ;
  const float twx = tx * m_fW, twy = ty * m_fW, twz = tz * m_fW;
  const float txx = tx * m_fX, txy = ty * m_fX, txz = tz * m_fX;
  const float tyy = ty * m_fY, tyz = tz * m_fY, tzz = tz * m_fZ;
  m.Set(0, 0, 1.0f - (tyy + tzz));
  m.Set(0, 1, txy - twz);
  m.Set(0, 2, txz + twy);
  m.Set(1, 0, txy + twz);
  m.Set(1, 1, 1.0f - (txx + tzz));
  m.Set(1, 2, tyz - twx);
  m.Set(2, 0, txz - twy);
  m.Set(2, 1, tyz + twx);
  m.Set(2, 2, 1.0f - (txx + tyy));
}

void NiQuat::Snap() {
  for (float* c : {&m_fW, &m_fX, &m_fY, &m_fZ}) {
    if (*c != 0.0f && std::fabs(*c) <= 1e-8f) *c = 0.0f;
  }
}

void NiQuat::LoadBinary(NiNifStream& stream) {
  stream.ReadValue(m_fW);
  stream.ReadValue(m_fX);
  stream.ReadValue(m_fY);
  stream.ReadValue(m_fZ);
}

void NiQuat::SaveBinary(NiNifStream& stream) {
  // Saving also changes this object: components of magnitude up to 1e-8 become zero in memory as
  // well as in the stream.
  Snap();
  stream.WriteValue(m_fW);
  stream.WriteValue(m_fX);
  stream.WriteValue(m_fY);
  stream.WriteValue(m_fZ);
}

char* NiQuat::GetViewerString(const char* label) const {
  const char* text = label ? label : "";
  return NiViewerFormat(std::strlen(text) + 128, "%s: (w=%g,x=%g,y=%g,z=%g)", text, double(m_fW), double(m_fX),
                       double(m_fY), double(m_fZ));
}

// ---- point-transform routines -----------------------------------------------------------

void NiTransformPointsPlain(uint16_t count, const GePoint3* in, GePoint3* out, const GeTransform& t) {
  for (uint32_t i = 0; i < count; ++i) {
    // Scale comes first, then rotation, then translation, so the translation is not scaled.
    const GePoint3 p = in[i] * t.scale;
    const GePoint3 r = t.rotation.Transform(p);
    out[i] = r + t.translate;
  }
}

void NiTransformVectorsPlain(uint16_t count, const GePoint3* in, GePoint3* out, const GeTransform& t) {
  // Directions are only rotated; the scale and translation of the transform are ignored.
  for (uint32_t i = 0; i < count; ++i) out[i] = t.rotation.Transform(in[i]);
}

// Same arithmetic in the same order as the plain pair, with the transform held in locals
// so the compiler keeps it in registers across the loop.
void NiTransformPointsFast(uint16_t count, const GePoint3* in, GePoint3* out, const GeTransform& t) {
  const float m00 = t.rotation.Get(0, 0), m01 = t.rotation.Get(0, 1), m02 = t.rotation.Get(0, 2);
  const float m10 = t.rotation.Get(1, 0), m11 = t.rotation.Get(1, 1), m12 = t.rotation.Get(1, 2);
  const float m20 = t.rotation.Get(2, 0), m21 = t.rotation.Get(2, 1), m22 = t.rotation.Get(2, 2);
  const float s = t.scale, tx = t.translate.x, ty = t.translate.y, tz = t.translate.z;
  for (uint32_t i = 0; i < count; ++i) {
    // The whole input point is read before any output is written, so in and out may be the same
    // array.
    const float x = in[i].x * s, y = in[i].y * s, z = in[i].z * s;
    out[i].x = (m00 * x + m01 * y + m02 * z) + tx;
    out[i].y = (m10 * x + m11 * y + m12 * z) + ty;
    out[i].z = (m20 * x + m21 * y + m22 * z) + tz;
  }
}

void NiTransformVectorsFast(uint16_t count, const GePoint3* in, GePoint3* out, const GeTransform& t) {
  const float m00 = t.rotation.Get(0, 0), m01 = t.rotation.Get(0, 1), m02 = t.rotation.Get(0, 2);
  const float m10 = t.rotation.Get(1, 0), m11 = t.rotation.Get(1, 1), m12 = t.rotation.Get(1, 2);
  const float m20 = t.rotation.Get(2, 0), m21 = t.rotation.Get(2, 1), m22 = t.rotation.Get(2, 2);
  for (uint32_t i = 0; i < count; ++i) {
    const float x = in[i].x, y = in[i].y, z = in[i].z;
    out[i].x = m00 * x + m01 * y + m02 * z;
    out[i].y = m10 * x + m11 * y + m12 * z;
    out[i].z = m20 * x + m21 * y + m22 * z;
  }
}

// Both pointers are valid from the start, so transforms work before any selection has run.
NiTransformPointsFunction NiTransformPoints = &NiTransformPointsPlain;
NiTransformPointsFunction NiTransformVectors = &NiTransformVectorsPlain;

namespace {

int32_t g_processorLevel = NI_PROCESSOR_UNSUPPORTED;
bool g_processorDetected = false;

// Indexed by processor level, so the order must match the level codes.
const char* const kProcessorNames[] = {
    "Unsupported processor", "Pentium",     "Pentium with MMX", "Pentium Pro",
    "Pentium II",            "Pentium III", "3DNow-compatible",
};

#if defined(__x86_64__) || defined(__i386__)
// Reports the highest extended leaf, which NiClassifyProcessor checks before asking for the
// extended features.
bool CpuExtendedMax(uint32_t& eax) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  __cpuid(0x80000000u, a, b, c, d);
  eax = a;
  return true;
}
bool CpuExtendedFeatures(uint32_t& edx) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  __cpuid(0x80000001u, a, b, c, d);
  edx = d;
  return true;
}
bool CpuStandardFeatures(uint32_t& edx) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  edx = d;
  return true;
}
#else
// No identification instruction: every probe faults.
bool CpuExtendedMax(uint32_t&) { return false; }
bool CpuExtendedFeatures(uint32_t&) { return false; }
bool CpuStandardFeatures(uint32_t&) { return false; }
#endif

}  // namespace

int32_t NiClassifyProcessor(const NiProcessorProbe& probe) {
  uint32_t extMax = 0;
  if (!probe.extendedMax || !probe.extendedMax(extMax)) return NI_PROCESSOR_UNSUPPORTED;
  // The top bit is set only when extended leaves exist; without them, the extended feature query
  // would return meaningless bits.
  if (extMax & 0x80000000u) {
    uint32_t extEdx = 0;
    if (!probe.extendedFeatures || !probe.extendedFeatures(extEdx)) return NI_PROCESSOR_UNSUPPORTED;
    // Bit 31 reports 3DNow and wins over the standard features; processors without it are
    // classified by those below.
    if (extEdx & 0x80000000u) return NI_PROCESSOR_3DNOW;
  }
  uint32_t edx = 0;
  if (!probe.standardFeatures || !probe.standardFeatures(edx)) return NI_PROCESSOR_UNSUPPORTED;
  // Bits 23, 15 and 25 are MMX, conditional move and SSE. A processor with all three is classed as
  // Pentium III, however recent it is.
  const bool mmx = (edx & (1u << 23)) != 0;
  const bool cmov = (edx & (1u << 15)) != 0;
  const bool sse = (edx & (1u << 25)) != 0;
  if (!mmx && !cmov) return NI_PROCESSOR_PENTIUM;
  if (mmx && !cmov) return NI_PROCESSOR_PENTIUM_MMX;
  if (!mmx && cmov) return NI_PROCESSOR_PENTIUM_PRO;
  return sse ? NI_PROCESSOR_PENTIUM_III : NI_PROCESSOR_PENTIUM_II;
}

int32_t NiGetProcessorLevel() {
  if (!g_processorDetected) {
    const NiProcessorProbe probe{&CpuExtendedMax, &CpuExtendedFeatures, &CpuStandardFeatures};
    g_processorLevel = NiClassifyProcessor(probe);
    g_processorDetected = true;
  }
  return g_processorLevel;
}

const char* NiGetProcessorName(int32_t level) {
  if (level < 0 || level > NI_PROCESSOR_3DNOW) return kProcessorNames[0];
  return kProcessorNames[level];
}

void NiSetProcessorLevel(int32_t level) {
  g_processorLevel = level;
  // Marking detection as done keeps a later NiGetProcessorLevel from overwriting the forced level.
  g_processorDetected = true;
}

void NiSelectTransformRoutines() {
  const int32_t level = NiGetProcessorLevel();
  // Restoring the plain pair first lets a repeated call undo an earlier choice when the level is
  // now unsupported.
  NiTransformPoints = &NiTransformPointsPlain;
  NiTransformVectors = &NiTransformVectorsPlain;
  if (level >= NI_PROCESSOR_PENTIUM && level <= NI_PROCESSOR_3DNOW) {
    NiTransformPoints = &NiTransformPointsFast;
    NiTransformVectors = &NiTransformVectorsFast;
  }
}
