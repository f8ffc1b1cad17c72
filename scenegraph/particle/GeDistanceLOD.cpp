/*
 * Grades points by their depth along the viewing axis and turns the grade into an emission
 * fraction. All calls share one record, made on demand. Until SetFromCamera stores an axis, the
 * zero axis gives finite points depth 0, so level 0.
 */
#include "scenegraph/particle/GeDistanceLOD.h"

#include <cmath>
#include <new>

#include "scenegraph/core/scene/NiAVObject.h"

namespace {

GeDistanceLOD* g_record = nullptr;

}  // namespace

GeDistanceLOD* GeDistanceLOD::Instance() {
  if (!g_record) g_record = new (std::nothrow) GeDistanceLOD;
  return g_record;
}

GeDistanceLOD* GeDistanceLOD::Peek() { return g_record; }

void GeDistanceLOD::DestroyInstance() {
  GeDistanceLOD* record = g_record;
  g_record = nullptr;
  delete record;
}

void GeDistanceLOD::SetFromCamera(const NiAVObject* camera) {
  if (!camera) return;
  const GeTransform& world = camera->GetWorldTransform();
  world.rotation.GetCol(0, m_viewDirection);
  m_position = world.translate;
}

int32_t GeDistanceLOD::LevelFor(const GePoint3& p) const {
  if (!m_enabled) return 0;
  // The absolute value grades points behind the viewer like those in front: with the first-call
  // distances, a depth of -4000 becomes 4000, so level 1 and fraction 0.5.
  const float d = std::fabs(m_viewDirection.x * (p.x - m_position.x) + m_viewDirection.y * (p.y - m_position.y) +
                            m_viewDirection.z * (p.z - m_position.z));
  // A depth that is not a number compares false everywhere: the farthest level.
  if (d < m_nearDistance) return 0;
  if (d < m_farDistance) return 1;
  return 2;
}

float GeDistanceLOD::EmissionFraction(int32_t level) const {
  if (!m_enabled) return 1.0f;
  return m_fractions[level < 0 ? 0 : (level > 2 ? 2 : level)];
}
