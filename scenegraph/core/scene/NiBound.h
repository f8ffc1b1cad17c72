// Bounding sphere: centre and radius; a radius of exactly 0 is an empty bound.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class NiNifStream;

class NiBoundSphere {
public:
  NiBoundSphere() = default;
  NiBoundSphere(const GePoint3& centre, float radius) : m_kCenter(centre), m_fRadius(radius) {}

  const GePoint3& GetCenter() const { return m_kCenter; }
  float GetRadius() const { return m_fRadius; }
  void SetCenter(const GePoint3& centre) { m_kCenter = centre; }
  void SetRadius(float radius) { m_fRadius = radius; }
  void SetCenterAndRadius(const GePoint3& centre, float radius) {
    m_kCenter = centre;
    m_fRadius = radius;
  }

  // Centre of the axis-aligned box of the points, radius to the farthest one.
  void ComputeFromData(uint32_t count, const GePoint3* points);
  // Grows this sphere to enclose the other (an empty other is not special here).
  void Merge(const NiBoundSphere& other);
  // this = source moved by the transform.
  void Transform(const NiBoundSphere& source, const GeTransform& transform) {
    const GePoint3 c = transform.rotation.Transform(source.m_kCenter);
    const float s = transform.scale;
    const GePoint3& t = transform.translate;
    m_kCenter = GePoint3{t.x + s * c.x, t.y + s * c.y, t.z + s * c.z};
    m_fRadius = source.m_fRadius * s;
  }

  bool operator==(const NiBoundSphere& o) const;
  bool operator!=(const NiBoundSphere& o) const { return !(*this == o); }

  void LoadBinary(NiNifStream& stream);
  void SaveBinary(NiNifStream& stream) const;
  // "%s = (%g, %g, %g) , %g", NiMemAlloc'd.
  char* GetViewerString(const char* label) const;

  GePoint3 m_kCenter;
  float m_fRadius = 0.0f;
};

inline void NiBoundSphere::Merge(const NiBoundSphere& other) {
  const GePoint3 diff{m_kCenter.x - other.m_kCenter.x, m_kCenter.y - other.m_kCenter.y, m_kCenter.z - other.m_kCenter.z};
  const float d2 = diff.x * diff.x + diff.y * diff.y + diff.z * diff.z;
  const float delta = other.m_fRadius - m_fRadius;
  const float delta2 = delta * delta;
  if (delta >= 0.0f) {
    if (d2 <= delta2) {
      *this = other;
      return;
    }
  } else if (d2 <= delta2) {
    return;
  }
  const float d = SqrtF(d2);
  if (d > 1e-6f) {
    const float k = (d - delta) / (2.0f * d);
    m_kCenter = GePoint3{other.m_kCenter.x + diff.x * k, other.m_kCenter.y + diff.y * k, other.m_kCenter.z + diff.z * k};
  }
  m_fRadius = (d + m_fRadius + other.m_fRadius) * 0.5f;
}
