// Bounding sphere: centre and radius; a radius of exactly 0 is an empty bound.
#pragma once
#include <cstdint>

#include "engine/util/GeTypes.h"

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
  void Transform(const NiBoundSphere& source, const GeTransform& transform);

  bool operator==(const NiBoundSphere& o) const;
  bool operator!=(const NiBoundSphere& o) const { return !(*this == o); }

  void LoadBinary(NiNifStream& stream);
  void SaveBinary(NiNifStream& stream) const;
  // "%s = (%g, %g, %g) , %g", NiMemAlloc'd.
  char* GetViewerString(const char* label) const;

  GePoint3 m_kCenter;
  float m_fRadius = 0.0f;
};
