// Pair routines of an oriented box (first) against a sphere or a capsule.
#include <cmath>

#include "scenegraph/collision/NiPairTestSupport.h"
#include "scenegraph/collision/NiPairTests.h"
#include "scenegraph/collision/NiSqrDistance.h"

using namespace NiPairTest;

namespace {

// The point lies in the box (axis by axis in order; a NaN is outside).
bool InsideBox(const NiBoxBV& box, const GePoint3& p) {
  // The axes serve as unit vectors, so each dot product is a distance along one axis, compared
  // with that half-extent; a point exactly on a face is inside.
  const GePoint3 d = p - box.m_kCenter;
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(d.Dot(box.m_akAxis[k])) <= box.m_afExtent[k])) return false;
  return true;
}

}  // namespace

// Works in the box's frame: the box stands still while the sphere's centre sweeps a segment, and
// the two meet when that segment comes within the radius of the box. NiBoxBoxClampContactPoint
// relies on this with a 0.01 probe at rest.
bool NiBoxSphereTest(float time, const NiBoundingVolume& box, const GePoint3& velocityB, const NiBoundingVolume& sphere,
                     const GePoint3& velocityS) {
  const NiBoxBV& b = AsBox(box);
  const NiSphereBV& s = AsSphere(sphere);
  if (InsideBox(b, s.m_kCenter)) return true;
  const GePoint3 w = velocityS - velocityB;
  float t = 0.0f, b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
  float d2 = 0.0f;
  // Equal velocities would leave a segment of no length, so the point query takes over.
  if (w == kNoMotion)
    d2 = NiSqrDistPointBox(s.m_kCenter, b, b0, b1, b2);
  else
    d2 = NiSqrDistSegmentBox(NiLineSegment{s.m_kCenter, time * w}, b, t, b0, b1, b2);
  // Touching counts: with radius 2, a squared distance of exactly 4 is a hit.
  return d2 <= s.m_fRadius * s.m_fRadius;
}

bool NiBoxCapsuleTest(float time, const NiBoundingVolume& box, const GePoint3& velocityB,
                      const NiBoundingVolume& capsule, const GePoint3& velocityC) {
  const NiBoxBV& b = AsBox(box);
  const NiCapsuleBV& c = AsCapsule(capsule);
  // A centre inside at the start settles it without the solver; a capsule that overlaps only with
  // an end still goes on to it.
  if (InsideBox(b, c.GetCenter())) return true;
  NiBoxCapsuleContactSolver solver(&b, &c, time, kSolverStep, kSolverTolerance, kSolverIterations);
  solver.Find(velocityB, velocityC);
  const int32_t kind = solver.GetResultKind();
  // Overlap at the start is a hit like a later contact; every other kind is a miss.
  return kind == NiContactTimeSolver::CONTACT || kind == NiContactTimeSolver::OVERLAPPING;
}

bool NiBoxSphereFindIntersect(float time, const NiBoundingVolume& box, const GePoint3& velocityB,
                              const NiBoundingVolume& sphere, const GePoint3& velocityS, float& contactTime,
                              GePoint3& contactPoint, bool computeNormals, GePoint3& normalB, GePoint3& normalS) {
  NiBoxSphereContactSolver solver(&AsBox(box), &AsSphere(sphere), time, kSolverStep, kSolverTolerance,
                                  kSolverIterations);
  // Solve must run before SolverResult, which reads the outcome from the solver.
  solver.Solve(velocityB, velocityS);
  return SolverResult(solver, contactTime, contactPoint, computeNormals, normalB, normalS);
}

bool NiBoxCapsuleFindIntersect(float time, const NiBoundingVolume& box, const GePoint3& velocityB,
                               const NiBoundingVolume& capsule, const GePoint3& velocityC, float& contactTime,
                               GePoint3& contactPoint, bool computeNormals, GePoint3& normalB, GePoint3& normalC) {
  NiBoxCapsuleContactSolver solver(&AsBox(box), &AsCapsule(capsule), time, kSolverStep, kSolverTolerance,
                                   kSolverIterations);
  solver.Solve(velocityB, velocityC);
  return SolverResult(solver, contactTime, contactPoint, computeNormals, normalB, normalC);
}
