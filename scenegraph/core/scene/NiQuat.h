// Rotation quaternion (w, x, y, z) and the process-wide point-transform routines.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class NiNifStream;

class NiQuat {
public:
  NiQuat() = default;
  NiQuat(float w, float x, float y, float z) : m_fW(w), m_fX(x), m_fY(y), m_fZ(z) {}

  void Set(float w, float x, float y, float z) {
    m_fW = w;
    m_fX = x;
    m_fY = y;
    m_fZ = z;
  }

  NiQuat operator+(const NiQuat& q) const { return NiQuat(m_fW + q.m_fW, m_fX + q.m_fX, m_fY + q.m_fY, m_fZ + q.m_fZ); }
  NiQuat operator-(const NiQuat& q) const { return NiQuat(m_fW - q.m_fW, m_fX - q.m_fX, m_fY - q.m_fY, m_fZ - q.m_fZ); }
  NiQuat operator-() const { return NiQuat(-m_fW, -m_fX, -m_fY, -m_fZ); }
  NiQuat operator*(float s) const { return NiQuat(m_fW * s, m_fX * s, m_fY * s, m_fZ * s); }
  friend NiQuat operator*(float s, const NiQuat& q) { return q * s; }
  NiQuat operator*(const NiQuat& q) const { return Multiply(*this, q); }
  bool operator==(const NiQuat& q) const { return m_fW == q.m_fW && m_fX == q.m_fX && m_fY == q.m_fY && m_fZ == q.m_fZ; }
  bool operator!=(const NiQuat& q) const { return !(*this == q); }

  static NiQuat Multiply(const NiQuat& a, const NiQuat& b);
  static float Dot(const NiQuat& a, const NiQuat& b);
  NiQuat Conjugate() const { return NiQuat(m_fW, -m_fX, -m_fY, -m_fZ); }
  // Divides by the exact length (a zero quaternion is left alone).
  void Normalize();
  // Approximate inverse square root around unit length, refined for shorter ones.
  void FastNormalize();
  // Exponential of a pure quaternion, logarithm of a unit one.
  NiQuat Exp() const;
  NiQuat Log() const;

  static NiQuat Slerp(float t, const NiQuat& p, const NiQuat& q);
  static NiQuat Squad(float t, const NiQuat& p, const NiQuat& a, const NiQuat& b, const NiQuat& q);
  static NiQuat Intermediate(const NiQuat& previous, const NiQuat& current, const NiQuat& next);

  void ToAngleAxis(float& angle, GePoint3& axis) const;
  void FromAngleAxis(float angle, const GePoint3& axis);
  void FromRotation(const GeMatrix3& m);
  void ToRotation(GeMatrix3& m) const;

  // Components of magnitude at most 1e-8 become exactly 0.
  void Snap();
  void LoadBinary(NiNifStream& stream);
  // Snaps first.
  void SaveBinary(NiNifStream& stream);
  // "%s: (w=%g,x=%g,y=%g,z=%g)", NiMemAlloc'd.
  char* GetViewerString(const char* label) const;

  float m_fW = 1.0f;
  float m_fX = 0.0f;
  float m_fY = 0.0f;
  float m_fZ = 0.0f;
};

// ---- point-transform routines ----

using NiTransformPointsFunction = void (*)(uint16_t count, const GePoint3* in, GePoint3* out, const GeTransform& t);

// rotation x (scale x p) + translation, and rotation x v.
extern NiTransformPointsFunction NiTransformPoints;
extern NiTransformPointsFunction NiTransformVectors;

enum NiProcessorLevel : int32_t {
  NI_PROCESSOR_UNSUPPORTED = 0,
  NI_PROCESSOR_PENTIUM = 1,
  NI_PROCESSOR_PENTIUM_MMX = 2,
  NI_PROCESSOR_PENTIUM_PRO = 3,
  NI_PROCESSOR_PENTIUM_II = 4,
  NI_PROCESSOR_PENTIUM_III = 5,
  NI_PROCESSOR_3DNOW = 6,
};

// Feature words of the identification instruction; a probe that faults reports false.
struct NiProcessorProbe {
  bool (*extendedMax)(uint32_t& eax);          // leaf 0x80000000
  bool (*extendedFeatures)(uint32_t& edx);     // leaf 0x80000001
  bool (*standardFeatures)(uint32_t& edx);     // leaf 1
};

// Level from the probe's answers, checked in the table's order.
int32_t NiClassifyProcessor(const NiProcessorProbe& probe);
// The detected level (probes once on the first call).
int32_t NiGetProcessorLevel();
const char* NiGetProcessorName(int32_t level);
// Test seam: fixes the level as detected (probing is skipped from then on).
void NiSetProcessorLevel(int32_t level);
// Plain pair first, the optimised pair for levels 1..6.
void NiSelectTransformRoutines();

void NiTransformPointsPlain(uint16_t count, const GePoint3* in, GePoint3* out, const GeTransform& t);
void NiTransformVectorsPlain(uint16_t count, const GePoint3* in, GePoint3* out, const GeTransform& t);
void NiTransformPointsFast(uint16_t count, const GePoint3* in, GePoint3* out, const GeTransform& t);
void NiTransformVectorsFast(uint16_t count, const GePoint3* in, GePoint3* out, const GeTransform& t);
