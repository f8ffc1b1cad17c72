// Pair and triangle routines of half-spaces (the points x with n·x >= k), the half-space first.
// s(x) = n·x - k is the signed value of a point; m = n·w the rate at which the other volume
// moves into the half-space (w its velocity relative to the half-space). Every rejection is
// written so that a NaN rejects.
#include <cmath>

#include "scenegraph/collision/NiPairTestSupport.h"
#include "scenegraph/collision/NiPairTests.h"

using namespace NiPairTest;

namespace {

// With a unit normal this is the distance to the plane, positive inside the half-space. It is
// linear in x, so over a segment or triangle its largest value is at an end or corner.
float Signed(const NiHalfSpaceBV& h, const GePoint3& x) { return h.GetNormal().Dot(x) - h.GetConstant(); }

// The box's reach along the normal: its half-extents projected on it.
float BoxReach(const NiBoxBV& box, const GePoint3& n) {
  float reach = 0.0f;
  // The absolute value picks the leading side for each axis. Extents (1, 2, 3) on the coordinate
  // axes with n = (0.6, 0, 0.8) reach 0.6 + 2.4 = 3.
  for (int i = 0; i < 3; ++i) reach += std::fabs(n.Dot(box.m_akAxis[i])) * box.m_afExtent[i];
  return reach;
}

// Also serves the capsule, which passes a point of its segment as the centre. The outputs are
// written only when it returns true.
bool SphereFind(float time, const NiHalfSpaceBV& h, const GePoint3& velocityH, const GePoint3& centre, float radius,
                const GePoint3& velocityS, float& contactTime, GePoint3& contactPoint, bool computeNormals,
                GePoint3& normalH, GePoint3& normalS) {
  const GePoint3& n = h.GetNormal();
  const float s = Signed(h, centre);
  // Holds for a sphere deep inside as well as for one that just touches; the reported point is the
  // centre projected onto the plane.
  if (s >= -radius) {
    contactTime = 0.0f;
    contactPoint = centre - s * n;
  } else {
    const float m = n.Dot(velocityS - velocityH);
    // The first condition also keeps the division below from having a zero divisor.
    if (!(m > 0.0f) || !(s + m * time >= -radius)) return false;
    // With s = -5, radius 1 and m = 2 the sphere has 4 to cover and touches at time 2.
    contactTime = -(s + radius) / m;
    // Only the sphere's own velocity is applied, so the point is in world space even if the
    // half-space moves too. The surface point that leads is the one along n.
    contactPoint = centre + contactTime * velocityS + radius * n;
  }
  if (computeNormals) {
    // n points into the half-space, so n leads out of the sphere and -n out of the half-space.
    normalS = n;
    normalH = -n;
  }
  return true;
}

}  // namespace

// ---- tests

bool NiHalfSpaceSphereTest(float time, const NiBoundingVolume& h, const GePoint3& velocityH,
                           const NiBoundingVolume& sphere, const GePoint3& velocityS) {
  const NiHalfSpaceBV& half = AsHalfSpace(h);
  const NiSphereBV& s = AsSphere(sphere);
  const float value = Signed(half, s.m_kCenter);
  // Gives the same answer as the matching find, without a time or a point.
  if (value >= -s.m_fRadius) return true;
  const float m = half.GetNormal().Dot(velocityS - velocityH);
  return m > 0.0f && value + m * time >= -s.m_fRadius;
}

bool NiHalfSpaceBoxTest(float time, const NiBoundingVolume& h, const GePoint3& velocityH, const NiBoundingVolume& box,
                        const GePoint3& velocityB) {
  const NiHalfSpaceBV& half = AsHalfSpace(h);
  const NiBoxBV& b = AsBox(box);
  // Along the normal a box behaves like a sphere whose radius is this reach, so the remaining
  // steps are those of the sphere test.
  const float reach = BoxReach(b, half.GetNormal());
  const float value = Signed(half, b.m_kCenter);
  if (value >= -reach) return true;
  const float m = half.GetNormal().Dot(velocityB - velocityH);
  return m > 0.0f && value + m * time >= -reach;
}

bool NiHalfSpaceCapsuleTest(float time, const NiBoundingVolume& h, const GePoint3& velocityH,
                            const NiBoundingVolume& capsule, const GePoint3& velocityC) {
  const NiHalfSpaceBV& half = AsHalfSpace(h);
  const NiCapsuleBV& c = AsCapsule(capsule);
  const float r = c.GetRadius();
  const float s0 = Signed(half, c.GetSegmentOrigin());
  const float s1 = Signed(half, c.GetSegmentOrigin() + c.GetSegmentDirection());
  // Testing the two ends is enough, because no point between them can lie deeper than the deeper
  // end.
  if (s0 >= -r || s1 >= -r) return true;
  const float m = half.GetNormal().Dot(velocityC - velocityH);
  // The value an end needs at time 0 to arrive in time. With r = 1, m = 2 and time = 3, anything
  // from -7 upwards gets there.
  const float reach = -(r + m * time);
  return m > 0.0f && (s0 >= reach || s1 >= reach);
}

bool NiHalfSpaceHalfSpaceTest(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                              const NiBoundingVolume& b, const GePoint3& velocityB) {
  const NiHalfSpaceBV& ha = AsHalfSpace(a);
  const NiHalfSpaceBV& hb = AsHalfSpace(b);
  const float kA = ha.GetConstant(), kB = hb.GetConstant();
  // Unless the normals are opposite, within this limit, the planes cross or one half-space
  // contains the other, so the two always share points.
  if (ha.GetNormal().Dot(hb.GetNormal()) > -0.999999f) return true;
  // With nB = -nA, the second half-space is the set nA·x <= -kB. For kA = 5 and kB = -3 that is x
  // >= 5 against x <= 3, a gap of 2.
  if (-kB >= kA) return true;
  const float m = ha.GetNormal().Dot(velocityB - velocityA);
  // The second must advance along nA by at least the gap kA + kB.
  return m > 0.0f && kA <= m * time - kB;
}

bool NiHalfSpaceTriTest(float time, const NiBoundingVolume& h, const GePoint3& velocityH, const GePoint3& p0,
                        const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT) {
  const NiHalfSpaceBV& half = AsHalfSpace(h);
  const float s[3] = {Signed(half, p0), Signed(half, p1), Signed(half, p2)};
  // A triangle has no thickness, so the limit is 0 where the rounded volumes have -r.
  if (s[0] >= 0.0f || s[1] >= 0.0f || s[2] >= 0.0f) return true;
  const float m = half.GetNormal().Dot(velocityT - velocityH);
  if (!(m > 0.0f)) return false;
  // All three corners move at the same rate, so one threshold fits them all.
  const float reach = -m * time;
  return s[0] >= reach || s[1] >= reach || s[2] >= reach;
}

// ---- finds

bool NiHalfSpaceSphereFindIntersect(float time, const NiBoundingVolume& h, const GePoint3& velocityH,
                                    const NiBoundingVolume& sphere, const GePoint3& velocityS, float& contactTime,
                                    GePoint3& contactPoint, bool computeNormals, GePoint3& normalH,
                                    GePoint3& normalS) {
  const NiSphereBV& s = AsSphere(sphere);
  return SphereFind(time, AsHalfSpace(h), velocityH, s.m_kCenter, s.m_fRadius, velocityS, contactTime, contactPoint,
                    computeNormals, normalH, normalS);
}

bool NiHalfSpaceBoxFindIntersect(float time, const NiBoundingVolume& h, const GePoint3& velocityH,
                                 const NiBoundingVolume& box, const GePoint3& velocityB, float& contactTime,
                                 GePoint3& contactPoint, bool computeNormals, GePoint3& normalH, GePoint3& normalB) {
  const NiHalfSpaceBV& half = AsHalfSpace(h);
  const NiBoxBV& b = AsBox(box);
  const GePoint3& n = half.GetNormal();
  const float reach = BoxReach(b, n);
  const float value = Signed(half, b.m_kCenter);
  // Already touching: the box is handled like a sphere in SphereFind, with its centre projected
  // onto the plane.
  if (value >= -reach) {
    contactTime = 0.0f;
    contactPoint = b.m_kCenter - value * n;
    if (computeNormals) {
      normalB = n;
      normalH = -n;
    }
    return true;
  }
  const float m = n.Dot(velocityB - velocityH);
  if (!(m > 0.0f) || !(value + m * time >= -reach)) return false;
  // The gap between the box's leading side and the plane, divided by the closing rate.
  contactTime = -(reach + value) / m;
  // The corner, edge or face of the box that leads towards the half-space.
  contactPoint = b.m_kCenter + contactTime * velocityB;
  for (int i = 0; i < 3; ++i) {
    const float along = n.Dot(b.m_akAxis[i]) * b.m_afExtent[i];
    // An axis nearly parallel to the plane has no leading side and adds nothing. With a face flat
    // against the plane only one axis adds, so the point is the middle of that face; with two it
    // is the middle of an edge.
    if (!(std::fabs(along) > 0.001f)) continue;
    if (along > 0.0f)
      contactPoint += b.m_afExtent[i] * b.m_akAxis[i];
    else
      contactPoint = contactPoint - b.m_afExtent[i] * b.m_akAxis[i];
  }
  if (computeNormals) {
    normalH = -n;
    normalB = contactPoint - b.m_kCenter;
  }
  return true;
}

bool NiHalfSpaceCapsuleFindIntersect(float time, const NiBoundingVolume& h, const GePoint3& velocityH,
                                     const NiBoundingVolume& capsule, const GePoint3& velocityC, float& contactTime,
                                     GePoint3& contactPoint, bool computeNormals, GePoint3& normalH,
                                     GePoint3& normalC) {
  const NiHalfSpaceBV& half = AsHalfSpace(h);
  const NiCapsuleBV& c = AsCapsule(capsule);
  const GePoint3& n = half.GetNormal();
  const GePoint3& o = c.GetSegmentOrigin();
  const GePoint3& d = c.GetSegmentDirection();
  const float r = c.GetRadius();
  const float s0 = Signed(half, o), s1 = Signed(half, o + d);
  // Strictly opposite signs, so the difference used as a divisor below cannot be zero. An end
  // lying exactly on the plane goes to the next branches.
  if ((s0 < 0.0f && 0.0f < s1) || (s0 > 0.0f && 0.0f > s1)) {
    // The segment crosses the plane.
    contactTime = 0.0f;
    // Linear interpolation to value 0: s0 = -1 and s1 = 3 give 0.25, a quarter of the way along d.
    contactPoint = o + (s0 / (s0 - s1)) * d;
  } else if (s0 >= -r) {
    // With both ends in reach the contact is placed at the middle, otherwise under the end that
    // touches. The chosen point is within r of the plane, so SphereFind answers with time 0.
    const GePoint3& centre = s1 >= -r ? c.GetCenter() : o;
    return SphereFind(time, half, velocityH, centre, r, velocityC, contactTime, contactPoint, computeNormals, normalH,
                      normalC);
  } else if (s1 >= -r) {
    return SphereFind(time, half, velocityH, o + d, r, velocityC, contactTime, contactPoint, computeNormals, normalH,
                      normalC);
  } else {
    const float m = n.Dot(velocityC - velocityH);
    if (!(m > 0.0f)) return false;
    // Neither end touches yet; both move at rate m, so one threshold decides for the two.
    const float least = -(m * time + r);
    if (!(s0 >= least) && !(s1 >= least)) return false;
    // The end with the larger value is nearer the plane and arrives first. The small margin stops
    // rounding from choosing an end when the capsule lies parallel to the plane.
    if (s0 > s1 + 0.000001f) {
      contactTime = -(s0 + r) / m;
      contactPoint = o + contactTime * velocityC + r * n;
    } else if (s1 > s0 + 0.000001f) {
      contactTime = -(s1 + r) / m;
      contactPoint = o + d + contactTime * velocityC + r * n;
    } else {
      // Parallel to the plane: the middle of the segment leads.
      contactTime = -(s1 + r) / m;
      contactPoint = o + d * 0.5f + contactTime * velocityC + r * n;
    }
  }
  if (computeNormals) {
    normalC = n;
    normalH = -n;
  }
  return true;
}

bool NiHalfSpaceHalfSpaceFindIntersect(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                       const NiBoundingVolume& b, const GePoint3& velocityB, float& contactTime,
                                       GePoint3& contactPoint, bool computeNormals, GePoint3& normalA,
                                       GePoint3& normalB) {
  const NiHalfSpaceBV& ha = AsHalfSpace(a);
  const NiHalfSpaceBV& hb = AsHalfSpace(b);
  const GePoint3& nA = ha.GetNormal();
  const GePoint3& nB = hb.GetNormal();
  const float kA = ha.GetConstant(), kB = hb.GetConstant();
  const float c = nA.Dot(nB);
  if (c > -0.999999f) {
    // Not opposite: they meet at once, on the line where the planes cross.
    contactTime = 0.0f;
    const float den = 1.0f - c * c;
    // Fails when both normals are the same, which would otherwise divide by zero.
    if (den > 0.0f) {
      const float inv = 1.0f / den;
      // Solves for the combination of nA and nB that satisfies both plane equations, the point of
      // the crossing line nearest the origin. For perpendicular normals c is 0 and the point is kA
      // * nA + kB * nB.
      contactPoint = ((kA - c * kB) * inv) * nA + ((kB - c * kA) * inv) * nB;
    } else {
      // Parallel planes facing one way: the deeper one's plane point lies in both.
      contactPoint = (kA > kB ? kA : kB) * nA;
    }
    if (computeNormals) {
      normalA = -nA;
      normalB = -nB;
    }
    return true;
  }
  if (-kB >= kA) {
    contactTime = 0.0f;
    contactPoint = (kA - kB) * nA;
  } else {
    const float m = nA.Dot(velocityB - velocityA);
    if (!(m > 0.0f) || !(kA <= m * time - kB)) return false;
    // For kA = 5, kB = -3 and m = 1 the gap of 2 closes at time 2.
    contactTime = (kA + kB) / m;
    // Any point of the touching planes would do; this one is on the first plane, carried along by
    // its velocity.
    contactPoint = kA * nA + contactTime * velocityA;
  }
  if (computeNormals) {
    // The normals are opposite here, so nB leads out of the first half-space and nA out of the
    // second.
    normalA = nB;
    normalB = nA;
  }
  return true;
}

bool NiHalfSpaceTriFindIntersect(float time, const NiBoundingVolume& h, const GePoint3& velocityH, const GePoint3& p0,
                                 const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT, float& contactTime,
                                 GePoint3& contactPoint, bool computeNormals, GePoint3& normalV, GePoint3& normalT) {
  const NiHalfSpaceBV& half = AsHalfSpace(h);
  const GePoint3* vertex[3] = {&p0, &p1, &p2};
  const float s[3] = {Signed(half, p0), Signed(half, p1), Signed(half, p2)};
  int32_t inside = -1;
  // Stops at the first corner inside, which is not necessarily the deepest one.
  for (int32_t i = 0; i < 3 && inside < 0; ++i)
    if (s[i] >= 0.0f) inside = i;
  if (inside >= 0) {
    contactTime = 0.0f;
    contactPoint = *vertex[inside];
  } else {
    const float m = half.GetNormal().Dot(velocityT - velocityH);
    if (!(m > 0.0f)) return false;
    const float reach = -m * time;
    // Ruled out only if no corner arrives; past this line the leading corner is known to meet the
    // plane within the time.
    if (!(s[0] >= reach) && !(s[1] >= reach) && !(s[2] >= reach)) return false;
    // The vertex nearest the plane leads (ties to the lower index).
    int32_t lead = 0;
    for (int32_t i = 1; i < 3; ++i)
      if (s[i] > s[lead]) lead = i;
    // All the values are negative here and m is positive, so the time is above 0.
    contactTime = -s[lead] / m;
    contactPoint = *vertex[lead] + contactTime * velocityT;
  }
  if (computeNormals) {
    normalT = half.GetNormal();
    normalV = -half.GetNormal();
  }
  return true;
}
