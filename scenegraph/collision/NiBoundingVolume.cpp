#include "scenegraph/collision/NiBoundingVolume.h"

#include <cmath>

namespace {

// The largest value of normal · x over a sphere or box moving by velocity over [0, time]; false
// for a kind without a test.
bool Reach(const NiBoundingVolume& v, const GePoint3& n, float& out) {
  if (v.Type() == NiBoundingVolume::SPHERE_BV) {
    const auto& s = static_cast<const NiSphereBV&>(v);
    out = n.Dot(s.m_kCenter) + std::fabs(s.m_fRadius);
    return true;
  }
  if (v.Type() == NiBoundingVolume::BOX_BV) {
    const auto& b = static_cast<const NiBoxBV&>(v);
    out = n.Dot(b.m_kCenter);
    for (int i = 0; i < 3; ++i) out += std::fabs(b.m_afExtent[i]) * std::fabs(n.Dot(b.m_akAxis[i]));
    return true;
  }
  return false;
}

bool HalfSpaceAgainst(float time, const NiHalfSpaceBV& h, const GePoint3& hv, const NiBoundingVolume& other,
                      const GePoint3& ov) {
  const GePoint3& n = h.GetNormal();
  float reach = 0.0f;
  if (!Reach(other, n, reach)) return false;
  // Relative motion of the other volume seen from the half-space.
  const float drift = n.Dot(ov - hv) * time;
  const float best = drift > 0.0f ? reach + drift : reach;
  return best >= h.GetConstant();  // NaN: false
}

// Whether the sphere, moved by offset, meets the box: the box point nearest the centre lies
// within the radius.
bool SphereMeetsBox(const NiSphereBV& s, const GePoint3& offset, const NiBoxBV& b) {
  const GePoint3 d = s.m_kCenter + offset - b.m_kCenter;
  float outside = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float along = d.Dot(b.m_akAxis[i]);
    const float extent = std::fabs(b.m_afExtent[i]);
    const float excess = std::fabs(along) - extent;
    if (excess > 0.0f) outside += excess * excess;
  }
  return outside <= s.m_fRadius * s.m_fRadius;  // NaN: false
}

// Least form for moving volumes: the positions at the start and at the end of the interval.
bool SphereAgainstBox(float time, const NiSphereBV& s, const GePoint3& sv, const NiBoxBV& b, const GePoint3& bv) {
  if (SphereMeetsBox(s, GePoint3{0.0f, 0.0f, 0.0f}, b)) return true;
  const GePoint3 w = sv - bv;
  if (w.Dot(w) == 0.0f || !(time > 0.0f)) return false;
  return SphereMeetsBox(s, w * time, b);
}

}  // namespace

NiHalfSpaceBV::NiHalfSpaceBV(const GePoint3& centre, const GePoint3& normal) : m_kCenter(centre) {
  SetPlane(normal.x, normal.y, normal.z, normal.Dot(centre));
}

void NiHalfSpaceBV::SetPlane(float nx, float ny, float nz, float constant) {
  GePoint3 n{nx, ny, nz};
  const float length = n.Unitize();
  m_kNormal = n;
  m_fConstant = length > 0.0f ? constant / length : 0.0f;
}

bool NiBoundingVolume::TestPair(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                const NiBoundingVolume& b, const GePoint3& velocityB) {
  if (a.Type() == HALFSPACE_BV) return HalfSpaceAgainst(time, static_cast<const NiHalfSpaceBV&>(a), velocityA, b, velocityB);
  if (b.Type() == HALFSPACE_BV) return HalfSpaceAgainst(time, static_cast<const NiHalfSpaceBV&>(b), velocityB, a, velocityA);
  if (a.Type() == SPHERE_BV && b.Type() == SPHERE_BV) {
    const auto& s = static_cast<const NiSphereBV&>(a);
    const auto& t = static_cast<const NiSphereBV&>(b);
    // Closest approach of the centres over [0, time].
    const GePoint3 d = t.m_kCenter - s.m_kCenter;
    const GePoint3 w = velocityB - velocityA;
    const float ww = w.Dot(w);
    float u = ww > 0.0f ? -d.Dot(w) / ww : 0.0f;
    u = u < 0.0f ? 0.0f : (u > time ? time : u);
    const GePoint3 c = d + w * u;
    const float r = s.m_fRadius + t.m_fRadius;
    return c.Dot(c) <= r * r;
  }
  if (a.Type() == SPHERE_BV && b.Type() == BOX_BV)
    return SphereAgainstBox(time, static_cast<const NiSphereBV&>(a), velocityA, static_cast<const NiBoxBV&>(b), velocityB);
  if (a.Type() == BOX_BV && b.Type() == SPHERE_BV)
    return SphereAgainstBox(time, static_cast<const NiSphereBV&>(b), velocityB, static_cast<const NiBoxBV&>(a), velocityA);
  return false;
}
