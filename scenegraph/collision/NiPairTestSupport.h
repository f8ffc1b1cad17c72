// What the pair routines of the collision library share: the settings of their contact-time
// searches, the casts from the tables' base references and the copy of a search's result.
// Used inside this library only.
#pragma once

#include "scenegraph/collision/NiBoundingVolume.h"
#include "scenegraph/collision/NiContactTimeSolver.h"

namespace NiPairTest {

// Every search: step 0.001, tolerance 0.0001, 32 iterations.
inline constexpr float kSolverStep = 0.001f;
inline constexpr float kSolverTolerance = 0.0001f;
inline constexpr int32_t kSolverIterations = 32;

inline const GePoint3 kNoMotion{0.0f, 0.0f, 0.0f};

// The tables call a routine only with volumes of its cell's kinds.
inline const NiSphereBV& AsSphere(const NiBoundingVolume& v) { return static_cast<const NiSphereBV&>(v); }
inline const NiBoxBV& AsBox(const NiBoundingVolume& v) { return static_cast<const NiBoxBV&>(v); }
inline const NiCapsuleBV& AsCapsule(const NiBoundingVolume& v) { return static_cast<const NiCapsuleBV&>(v); }
inline const NiUnionBV& AsUnion(const NiBoundingVolume& v) { return static_cast<const NiUnionBV&>(v); }
inline const NiHalfSpaceBV& AsHalfSpace(const NiBoundingVolume& v) { return static_cast<const NiHalfSpaceBV&>(v); }

inline NiEdgeTriangle TriangleOf(const GePoint3& p0, const GePoint3& p1, const GePoint3& p2) {
  return NiEdgeTriangle{p0, p1 - p0, p2 - p0};
}

// Copies a finished search into a find's outputs: the time always, the point and normals (the
// second the negation of the first) for a contact or an overlap.
inline bool SolverResult(const NiContactTimeSolver& solver, float& contactTime, GePoint3& contactPoint,
                         bool computeNormals, GePoint3& normalFirst, GePoint3& normalSecond) {
  contactTime = solver.GetContactTime();
  const int32_t kind = solver.GetResultKind();
  if (kind != NiContactTimeSolver::CONTACT && kind != NiContactTimeSolver::OVERLAPPING) return false;
  contactPoint = solver.GetContactPoint();
  if (computeNormals) {
    normalFirst = solver.GetContactNormal();
    normalSecond = -normalFirst;
  }
  return true;
}

}  // namespace NiPairTest
