// The distance level of detail of particle emission: one process-wide record of the viewer (a
// reference point and viewing direction), a near and a far depth, an on/off switch and the
// emission fraction of each level. Particle systems store their level at each world update;
// emitters ask the particle data for new particles with the fraction of that level.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class NiAVObject;

class GeDistanceLOD {
public:
  // The record, made on the first call; it lives for the process.
  static GeDistanceLOD* Instance();
  // The record when made, else null (shut-down paths never make it).
  static GeDistanceLOD* Peek();
  // Drops the record; the next Instance starts again from the first-call values.
  static void DestroyInstance();

  // The camera's viewing axis (the first column of its world rotation) and world position;
  // null changes nothing.
  void SetFromCamera(const NiAVObject* camera);
  void SetFromCamera(const NiAVObject& camera) { SetFromCamera(&camera); }
  // 0 before the near depth along the view, 1 from near, 2 from far; 0 while disabled.
  int32_t LevelFor(const GePoint3& point) const;
  // The level's fraction of the particle capacity (level clamped to 0..2); 1 while disabled.
  float EmissionFraction(int32_t level) const;

  float m_fractions[3] = {1.0f, 0.5f, 0.0f};
  bool m_enabled = false;
  float m_farDistance = 5000.0f;
  float m_nearDistance = 3000.0f;
  GePoint3 m_viewDirection{0.0f, 0.0f, 0.0f};
  GePoint3 m_position{0.0f, 0.0f, 0.0f};
};
