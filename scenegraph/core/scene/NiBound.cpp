/*
 * Fits a sphere round a set of points, and compares, streams and prints spheres. The fit makes two
 * passes over the points, because the centre comes from their box and must be settled before any
 * distance is measured.
 */
#include "scenegraph/core/scene/NiBound.h"

#include <cstring>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"

void NiBoundSphere::ComputeFromData(uint32_t count, const GePoint3* points) {
  // With no points the sphere becomes the empty bound at the origin; a single point also ends with
  // radius 0.
  if (count < 1 || !points) {
    m_kCenter = GePoint3{0.0f, 0.0f, 0.0f};
    m_fRadius = 0.0f;
    return;
  }
  GePoint3 lo = points[0];
  GePoint3 hi = points[0];
  for (uint32_t i = 1; i < count; ++i) {
    const GePoint3& p = points[i];
    if (p.x < lo.x) lo.x = p.x;
    if (p.y < lo.y) lo.y = p.y;
    if (p.z < lo.z) lo.z = p.z;
    if (p.x > hi.x) hi.x = p.x;
    if (p.y > hi.y) hi.y = p.y;
    if (p.z > hi.z) hi.z = p.z;
  }
  m_kCenter = GePoint3{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  // Squared distances are compared so that one root is enough. Points (0,0,0), (4,0,0) and (0,2,0)
  // give centre (2,1,0) and squared distance 5 each, so the radius is about 2.236.
  float largest = 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    const float d2 = NiSqrLength(points[i] - m_kCenter);
    if (d2 > largest) largest = d2;
  }
  m_fRadius = SqrtF(largest);
}

bool NiBoundSphere::operator==(const NiBoundSphere& o) const {
  return m_fRadius == o.m_fRadius && m_kCenter.x == o.m_kCenter.x && m_kCenter.y == o.m_kCenter.y &&
         m_kCenter.z == o.m_kCenter.z;
}

// Reads centre, then radius, the order SaveBinary writes.
void NiBoundSphere::LoadBinary(NiNifStream& stream) {
  GeLoadPoint(stream, m_kCenter);
  stream.ReadValue(m_fRadius);
}

void NiBoundSphere::SaveBinary(NiNifStream& stream) const {
  GeSavePoint(stream, m_kCenter);
  stream.WriteValue(m_fRadius);
}

char* NiBoundSphere::GetViewerString(const char* label) const {
  // strlen and %s need a real string, so a null label prints as an empty one.
  const char* text = label ? label : "";
  return NiViewerFormat(std::strlen(text) + 65, "%s = (%g, %g, %g) , %g", text, double(m_kCenter.x),
                       double(m_kCenter.y), double(m_kCenter.z), double(m_fRadius));
}
