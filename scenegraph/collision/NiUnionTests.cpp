// Pair and triangle routines of unions: each child in slot order is asked through the tables.
#include "scenegraph/collision/NiPairTestSupport.h"
#include "scenegraph/collision/NiPairTests.h"

using namespace NiPairTest;

bool NiUnionTest(float time, const NiBoundingVolume& onion, const GePoint3& velocityU, const NiBoundingVolume& other,
                 const GePoint3& velocityO) {
  const NiUnionBV& u = AsUnion(onion);
  for (uint32_t i = 0; i < u.GetSize(); ++i) {
    const NiBoundingVolume* child = u.GetBoundingVolume(i);
    if (child && NiBoundingVolume::TestPair(time, *child, velocityU, other, velocityO)) {
      u.SetHitChildIndex(int32_t(i));
      return true;
    }
  }
  return false;
}

bool NiUnionFindIntersect(float time, const NiBoundingVolume& onion, const GePoint3& velocityU,
                          const NiBoundingVolume& other, const GePoint3& velocityO, float& contactTime,
                          GePoint3& contactPoint, bool computeNormals, GePoint3& normalU, GePoint3& normalO) {
  const NiUnionBV& u = AsUnion(onion);
  for (uint32_t i = 0; i < u.GetSize(); ++i) {
    const NiBoundingVolume* child = u.GetBoundingVolume(i);
    if (child && NiBoundingVolume::FindIntersectPair(time, *child, velocityU, other, velocityO, contactTime,
                                                     contactPoint, computeNormals, normalU, normalO)) {
      u.SetHitChildIndex(int32_t(i));
      return true;
    }
  }
  return false;
}

bool NiUnionUnionTest(float time, const NiBoundingVolume& a, const GePoint3& velocityA, const NiBoundingVolume& b,
                      const GePoint3& velocityB) {
  const NiUnionBV& ua = AsUnion(a);
  const NiUnionBV& ub = AsUnion(b);
  for (uint32_t i = 0; i < ua.GetSize(); ++i) {
    const NiBoundingVolume* first = ua.GetBoundingVolume(i);
    if (!first) continue;
    for (uint32_t j = 0; j < ub.GetSize(); ++j) {
      const NiBoundingVolume* second = ub.GetBoundingVolume(j);
      if (second && NiBoundingVolume::TestPair(time, *first, velocityA, *second, velocityB)) {
        ua.SetHitChildIndex(int32_t(i));
        ub.SetHitChildIndex(int32_t(j));
        return true;
      }
    }
  }
  return false;
}

bool NiUnionUnionFindIntersect(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                               const NiBoundingVolume& b, const GePoint3& velocityB, float& contactTime,
                               GePoint3& contactPoint, bool computeNormals, GePoint3& normalA, GePoint3& normalB) {
  const NiUnionBV& ua = AsUnion(a);
  const NiUnionBV& ub = AsUnion(b);
  for (uint32_t i = 0; i < ua.GetSize(); ++i) {
    const NiBoundingVolume* first = ua.GetBoundingVolume(i);
    if (!first) continue;
    for (uint32_t j = 0; j < ub.GetSize(); ++j) {
      const NiBoundingVolume* second = ub.GetBoundingVolume(j);
      if (second && NiBoundingVolume::FindIntersectPair(time, *first, velocityA, *second, velocityB, contactTime,
                                                        contactPoint, computeNormals, normalA, normalB)) {
        ua.SetHitChildIndex(int32_t(i));
        ub.SetHitChildIndex(int32_t(j));
        return true;
      }
    }
  }
  return false;
}

bool NiUnionTriTest(float time, const NiBoundingVolume& onion, const GePoint3& velocityU, const GePoint3& p0,
                    const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT) {
  const NiUnionBV& u = AsUnion(onion);
  for (uint32_t i = 0; i < u.GetSize(); ++i) {
    const NiBoundingVolume* child = u.GetBoundingVolume(i);
    if (child && NiBoundingVolume::TestTriangle(time, *child, velocityU, p0, p1, p2, velocityT)) {
      u.SetHitChildIndex(int32_t(i));
      return true;
    }
  }
  return false;
}

bool NiUnionTriFindIntersect(float time, const NiBoundingVolume& onion, const GePoint3& velocityU, const GePoint3& p0,
                             const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT, float& contactTime,
                             GePoint3& contactPoint, bool computeNormals, GePoint3& normalV, GePoint3& normalT) {
  const NiUnionBV& u = AsUnion(onion);
  for (uint32_t i = 0; i < u.GetSize(); ++i) {
    const NiBoundingVolume* child = u.GetBoundingVolume(i);
    if (child && NiBoundingVolume::FindIntersectTriangle(time, *child, velocityU, p0, p1, p2, velocityT, contactTime,
                                                         contactPoint, computeNormals, normalV, normalT)) {
      u.SetHitChildIndex(int32_t(i));
      return true;
    }
  }
  return false;
}
