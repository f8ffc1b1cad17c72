// Pair and triangle routines of spheres and capsules.
#include <cmath>

#include "scenegraph/collision/NiContactTimeSolver.h"
#include "scenegraph/collision/NiPairTestSupport.h"
#include "scenegraph/collision/NiPairTests.h"
#include "scenegraph/collision/NiSqrDistance.h"
#include "scenegraph/core/scene/NiMath.h"

using namespace NiPairTest;

namespace {

// True when a ball of radius rho around m0, moving at w relative to the triangle, cannot reach
// the triangle's plane within the interval. A triangle without area is never rejected here.
bool PlaneRejects(const NiEdgeTriangle& triangle, const GePoint3& m0, float rho, const GePoint3& w, float time) {
  // This normal is edge1 × edge0, the reverse of the edge0 × edge1 that TouchingTriangle reports;
  // it stays inside this function. It is left unnormalised until the first check passes, so the
  // common early exit needs no square root.
  GePoint3 n = NiCross(triangle.m_kEdge1, triangle.m_kEdge0);
  const float gap = n.Dot(m0) - n.Dot(triangle.m_kOrigin);
  // gap is |n| times the distance from m0 to the plane, so comparing squares asks whether that
  // distance exceeds rho. With |n| = 2, rho = 1 and a distance of 3, gap is 6 and 4 < 36 goes on;
  // at a distance of 0.5, 4 < 1 fails and nothing is rejected. Without area both sides are 0,
  // which also fails, so Unitize never sees a zero normal.
  if (!(n.SqrLength() * rho * rho < gap * gap)) return false;
  n.Unitize();
  // The offset has to be taken again, since n has just changed length.
  const float plane = n.Dot(triangle.m_kOrigin);
  GePoint3 q;
  if (plane < n.Dot(m0)) {
    // The ball is clear of the plane at the start, so moving away from it or parallel to it can
    // never bring it closer.
    if (n.Dot(w) >= 0.0f) return true;
    // The point of the ball nearest the plane. It moves in a straight line, so its height changes
    // linearly, and being more than 0.001 above the plane at both ends of the interval means it
    // stays above throughout.
    q = m0 - rho * n;
  } else {
    if (n.Dot(w) <= 0.0f) return true;
    q = m0 + rho * n;
  }
  return n.Dot(q) > plane + 0.001f && n.Dot(q + time * w) > plane + 0.001f;
}

// A contact at time 0 at the triangle point (s, t): the triangle's unit normal edge0 × edge1
// and its negation for the volume.
bool TouchingTriangle(const NiEdgeTriangle& triangle, float s, float t, float& contactTime, GePoint3& contactPoint,
                      bool computeNormals, GePoint3& normalV, GePoint3& normalT) {
  contactTime = 0.0f;
  // s and t are the edge weights left by the closest-point query the caller has just made. With s
  // = 0.25 and t = 0.5 the point weighs p0, p1 and p2 by 0.25, 0.25 and 0.5.
  contactPoint = triangle.m_kOrigin + s * triangle.m_kEdge0 + t * triangle.m_kEdge1;
  if (computeNormals) {
    triangle.GetNormal(normalT);
    normalV = -normalT;
  }
  return true;
}

}  // namespace

// ---- two spheres

bool NiSphereSphereTest(float time, const NiBoundingVolume& a, const GePoint3& velocityA, const NiBoundingVolume& b,
                        const GePoint3& velocityB) {
  const NiSphereBV& sa = AsSphere(a);
  const NiSphereBV& sb = AsSphere(b);
  const float r = sa.m_fRadius + sb.m_fRadius;
  const GePoint3 d = sb.m_kCenter - sa.m_kCenter;
  // A is treated as standing still and B moves at w, which turns the question into the distance
  // from a moving point to a fixed one.
  const GePoint3 w = velocityB - velocityA;
  const float qa = w.Dot(w), f = d.Dot(d), qb = w.Dot(d);
  if (qa > 0.0f && qb <= 0.0f) {
    // Approaching: the closest approach inside the interval, else the distance at its end.
    if (qb >= -qa * time) return qa * r * r >= qa * f - qb * qb;
    // Squared centre distance at the end, |d + time * w|², expanded. With d = (5, 0, 0), w = (-1,
    // 0, 0) and time = 2 it is 25 + 2 * (2 - 10) = 9, so radii summing to 2 miss and radii summing
    // to 3 just touch.
    return r * r >= f + time * (qa * time + 2.0f * qb);
  }
  return r * r >= f;
}

// Solves |d + t * w| = r for the first t. The squared form is qa * t² + 2 * qb * t + g = 0, where
// g is the squared start distance less the squared radius sum.
bool NiSphereSphereFindIntersect(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                 const NiBoundingVolume& b, const GePoint3& velocityB, float& contactTime,
                                 GePoint3& contactPoint, bool computeNormals, GePoint3& normalA, GePoint3& normalB) {
  const NiSphereBV& sa = AsSphere(a);
  const NiSphereBV& sb = AsSphere(b);
  const float r = sa.m_fRadius + sb.m_fRadius;
  const float rr = r * r;
  const GePoint3 d = sb.m_kCenter - sa.m_kCenter;
  const GePoint3 w = velocityB - velocityA;
  const float qa = w.Dot(w), f = d.Dot(d), qb = w.Dot(d);
  if (qa > 0.0f && qb <= 0.0f) {
    // Closest approach comes after the interval and the spheres are still apart at its end. The
    // 0.00001 lets a contact right at the end through despite rounding; the clamp on tau then
    // keeps its time within the interval.
    if (qb < -qa * time && rr + 0.00001f < f + time * (qa * time + 2.0f * qb)) return false;
    const float g = f - rr;
    const float disc = qb * qb - qa * g;
    // A negative value means the paths pass at more than r. The negated form also turns a NaN into
    // a miss.
    if (!(disc >= 0.0f)) return false;
    if (g <= 0.0f) {
      contactTime = 0.0f;
      contactPoint = (sa.m_kCenter + sb.m_kCenter) * 0.5f;
      if (computeNormals) {
        // Centres that nearly coincide give no usable direction, so the x axis stands in.
        normalA = GePoint3{1.0f, 0.0f, 0.0f};
        if (f > 1.1920929e-7f) {
          normalA = d;
          normalA.Unitize();
        }
        normalB = -normalA;
      }
      return true;
    }
    // The smaller root is the moment of entry. For d = (3, 0, 0), w = (-1, 0, 0) and r = 1: qa =
    // 1, qb = -3, g = 8, disc = 1 and tau = 2, when the centres are 1 apart.
    float tau = -(qb + std::sqrt(disc)) / qa;
    tau = tau < 0.0f ? 0.0f : (tau > time ? time : tau);
    contactTime = tau;
    const GePoint3 apart = d + tau * w;
    // At contact the centres are r apart, so this fraction of the way from A to B lands on A's
    // surface. A's own motion is added back because apart is relative.
    contactPoint = sa.m_kCenter + tau * velocityA + (sa.m_fRadius / r) * apart;
    if (computeNormals) {
      normalA = apart;
      normalA.Unitize();
      normalB = -normalA;
    }
    return true;
  }
  // Not approaching (or no relative motion): only an overlap at 0. The normals are written
  // whether asked for or not; the point lies on the slower sphere's surface.
  if (!(rr >= f)) return false;
  contactTime = 0.0f;
  // The speeds compared are the world ones, and equal speeds take the second branch, which puts
  // the point on B.
  if (velocityA.SqrLength() < velocityB.SqrLength()) {
    normalA = d;
    normalA.Unitize();
    contactPoint = sa.m_kCenter + sa.m_fRadius * normalA;
    normalB = -normalA;
  } else {
    normalB = sa.m_kCenter - sb.m_kCenter;
    normalB.Unitize();
    contactPoint = sb.m_kCenter + sb.m_fRadius * normalB;
    normalA = -normalB;
  }
  return true;
}

// ---- capsules

bool NiCapsuleSphereTest(float time, const NiBoundingVolume& capsule, const GePoint3& velocityC,
                         const NiBoundingVolume& sphere, const GePoint3& velocityS) {
  const NiCapsuleBV& c = AsCapsule(capsule);
  const NiSphereBV& s = AsSphere(sphere);
  const GePoint3 w = velocityS - velocityC;
  float q = 0.0f, t0 = 0.0f, t1 = 0.0f;
  // Seen from the capsule, the sphere's centre sweeps a segment, and the two meet when that comes
  // within both radii of the capsule's own segment. Without motion the sweep would have no length,
  // so the point query is used instead.
  if (w != kNoMotion)
    q = NiSqrDistSegmentSegment(NiLineSegment{s.m_kCenter, time * w}, c.GetSegment(), t0, t1);
  else
    q = NiSqrDistPointSegment(s.m_kCenter, c.GetSegment(), t0);
  const float r = c.GetRadius() + s.m_fRadius;
  // Touching counts as meeting, and a NaN distance compares false.
  return q <= r * r;
}

// The search writes contactTime even on a miss; the point and normals keep the caller's values
// then.
bool NiCapsuleSphereFindIntersect(float time, const NiBoundingVolume& capsule, const GePoint3& velocityC,
                                  const NiBoundingVolume& sphere, const GePoint3& velocityS, float& contactTime,
                                  GePoint3& contactPoint, bool computeNormals, GePoint3& normalC, GePoint3& normalS) {
  NiCapsuleSphereContactSolver solver(&AsCapsule(capsule), &AsSphere(sphere), time, kSolverStep, kSolverTolerance,
                                      kSolverIterations);
  solver.Solve(velocityC, velocityS);
  return SolverResult(solver, contactTime, contactPoint, computeNormals, normalC, normalS);
}

bool NiCapsuleCapsuleTest(float time, const NiBoundingVolume& a, const GePoint3& velocityA, const NiBoundingVolume& b,
                          const GePoint3& velocityB) {
  const NiCapsuleBV& ca = AsCapsule(a);
  const NiCapsuleBV& cb = AsCapsule(b);
  const GePoint3 w = velocityB - velocityA;
  float q = 0.0f, t = 0.0f, s0 = 0.0f, s1 = 0.0f;
  // Moving b's segment by the relative motion covers a parallelogram, whose distance to a's
  // segment is the least over the whole interval. With no motion one side would vanish, so the
  // segments are compared directly.
  if (w != kNoMotion) {
    const NiEdgeParallelogram sweep{cb.GetSegmentOrigin(), cb.GetSegmentDirection(), time * w};
    q = NiSqrDistSegmentParallelogram(ca.GetSegment(), sweep, t, s0, s1);
  } else {
    q = NiSqrDistSegmentSegment(ca.GetSegment(), cb.GetSegment(), s0, s1);
  }
  const float r = ca.GetRadius() + cb.GetRadius();
  return q <= r * r;
}

bool NiCapsuleCapsuleFindIntersect(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                   const NiBoundingVolume& b, const GePoint3& velocityB, float& contactTime,
                                   GePoint3& contactPoint, bool computeNormals, GePoint3& normalA, GePoint3& normalB) {
  NiCapsuleCapsuleContactSolver solver(&AsCapsule(a), &AsCapsule(b), time, kSolverStep, kSolverTolerance,
                                       kSolverIterations);
  // Solve must run before SolverResult, which only reads what the search left behind.
  solver.Solve(velocityA, velocityB);
  return SolverResult(solver, contactTime, contactPoint, computeNormals, normalA, normalB);
}

// ---- triangles

bool NiSphereTriTest(float time, const NiBoundingVolume& sphere, const GePoint3& velocityS, const GePoint3& p0,
                     const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT) {
  const NiSphereBV& s = AsSphere(sphere);
  const NiEdgeTriangle triangle = TriangleOf(p0, p1, p2);
  // Relative to the triangle, so the triangle stays put and only the sphere's centre is swept.
  const GePoint3 w = velocityS - velocityT;
  float q = 0.0f, u = 0.0f, ts = 0.0f, tt = 0.0f;
  if (w != kNoMotion)
    q = NiSqrDistSegmentTriangle(NiLineSegment{s.m_kCenter, time * w}, triangle, u, ts, tt);
  else
    q = NiSqrDistPointTriangle(s.m_kCenter, triangle, ts, tt);
  return q <= s.m_fRadius * s.m_fRadius;
}

// Works in order of cost: overlap at the start, too little motion, the plane check, and only then
// the iterative search. The two rejections return before contactTime is written.
bool NiSphereTriFindIntersect(float time, const NiBoundingVolume& sphere, const GePoint3& velocityS, const GePoint3& p0,
                              const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT, float& contactTime,
                              GePoint3& contactPoint, bool computeNormals, GePoint3& normalV, GePoint3& normalT) {
  const NiSphereBV& s = AsSphere(sphere);
  const NiEdgeTriangle triangle = TriangleOf(p0, p1, p2);
  float ts = 0.0f, tt = 0.0f;
  const float q = NiSqrDistPointTriangle(s.m_kCenter, triangle, ts, tt);
  if (q - s.m_fRadius * s.m_fRadius <= 0.0f)
    return TouchingTriangle(triangle, ts, tt, contactTime, contactPoint, computeNormals, normalV, normalT);
  const GePoint3 w = velocityS - velocityT;
  // Almost no relative motion cannot turn a start without overlap into a contact worth searching
  // for. A relative speed of 0.003 over time 1 gives 0.000009 and is a miss; a zero interval ends
  // here too.
  if (!(w.SqrLength() * time > 0.00001f)) return false;
  if (PlaneRejects(triangle, s.m_kCenter, s.m_fRadius, w, time)) return false;
  NiSphereTriContactSolver solver(&s, p0, p1, p2, time, kSolverStep, kSolverTolerance, kSolverIterations);
  solver.Solve(velocityS, velocityT);
  return SolverResult(solver, contactTime, contactPoint, computeNormals, normalV, normalT);
}

bool NiCapsuleTriTest(float time, const NiBoundingVolume& capsule, const GePoint3& velocityC, const GePoint3& p0,
                      const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT) {
  const NiCapsuleBV& c = AsCapsule(capsule);
  const NiEdgeTriangle triangle = TriangleOf(p0, p1, p2);
  const GePoint3 w = velocityC - velocityT;
  const float rho = c.GetRadius() > c.GetExtent() ? c.GetRadius() : c.GetExtent();
  if (PlaneRejects(triangle, c.GetCenter(), rho, w, time)) return false;
  float q = 0.0f, u = 0.0f, ts = 0.0f, tt = 0.0f, ps = 0.0f, pt = 0.0f;
  // The capsule's segment swept by the relative motion is a parallelogram; the capsule meets the
  // triangle when the two come within its radius.
  if (w != kNoMotion) {
    const NiEdgeParallelogram sweep{c.GetSegmentOrigin(), c.GetSegmentDirection(), time * w};
    q = NiSqrDistTriangleParallelogram(triangle, sweep, ts, tt, ps, pt);
  } else {
    q = NiSqrDistSegmentTriangle(c.GetSegment(), triangle, u, ts, tt);
  }
  return q <= c.GetRadius() * c.GetRadius();
}

bool NiCapsuleTriFindIntersect(float time, const NiBoundingVolume& capsule, const GePoint3& velocityC,
                               const GePoint3& p0, const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT,
                               float& contactTime, GePoint3& contactPoint, bool computeNormals, GePoint3& normalV,
                               GePoint3& normalT) {
  const NiCapsuleBV& c = AsCapsule(capsule);
  const NiEdgeTriangle triangle = TriangleOf(p0, p1, p2);
  float u = 0.0f, ts = 0.0f, tt = 0.0f;
  // Only the triangle's parameters ts and tt are used afterwards; u, the place on the capsule's
  // segment, is not needed for the contact.
  const float q = NiSqrDistSegmentTriangle(c.GetSegment(), triangle, u, ts, tt);
  if (q - c.GetRadius() * c.GetRadius() <= 0.0f)
    return TouchingTriangle(triangle, ts, tt, contactTime, contactPoint, computeNormals, normalV, normalT);
  const GePoint3 w = velocityC - velocityT;
  if (!(w.SqrLength() * time > 0.00001f)) return false;
  const float rho = c.GetRadius() > c.GetExtent() ? c.GetRadius() : c.GetExtent();
  if (PlaneRejects(triangle, c.GetCenter(), rho, w, time)) return false;
  NiCapsuleTriContactSolver solver(&c, p0, p1, p2, time, kSolverStep, kSolverTolerance, kSolverIterations);
  // The solver takes both world velocities, not w, which serves the checks above.
  solver.Solve(velocityC, velocityT);
  return SolverResult(solver, contactTime, contactPoint, computeNormals, normalV, normalT);
}
