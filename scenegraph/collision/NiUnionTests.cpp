// Pair and triangle routines of unions: each child in slot order is asked through the tables.
#include "scenegraph/collision/NiPairTestSupport.h"
#include "scenegraph/collision/NiPairTests.h"

using namespace NiPairTest;

namespace {

// The first child in slot order for which meets(child) holds becomes the hit child.
template <class Meets>
bool FirstChildThatMeets(const NiUnionBV& u, Meets meets) {
  // An empty union never enters the loop and so meets nothing.
  for (uint32_t i = 0; i < u.GetSize(); ++i) {
    const NiBoundingVolume* child = u.GetBoundingVolume(i);
    // Empty slots are skipped but still counted, so the recorded index is the slot number. With
    // slot 0 empty, slot 1 missing and slot 2 meeting, the hit child is 2.
    if (child && meets(*child)) {
      // Written only on a hit. After a false result the index still holds whatever it held before,
      // so read it only when the routine returned true.
      u.SetHitChildIndex(int32_t(i));
      return true;
    }
  }
  return false;
}

}  // namespace

bool NiUnionTest(float time, const NiBoundingVolume& onion, const GePoint3& velocityU, const NiBoundingVolume& other,
                 const GePoint3& velocityO) {
  // Each child is tested with the union's own velocity, since children have none of their own
  // here. The child stays the first of the pair, as the union was.
  return FirstChildThatMeets(AsUnion(onion), [&](const NiBoundingVolume& child) {
    return NiBoundingVolume::TestPair(time, child, velocityU, other, velocityO);
  });
}

bool NiUnionFindIntersect(float time, const NiBoundingVolume& onion, const GePoint3& velocityU,
                          const NiBoundingVolume& other, const GePoint3& velocityO, float& contactTime,
                          GePoint3& contactPoint, bool computeNormals, GePoint3& normalU, GePoint3& normalO) {
  // The contact reported is that of the first child in slot order that hits, not the earliest in
  // time. If slot 0 touches at 0.8 and slot 1 at 0.2, the search stops at slot 0 and slot 1 is
  // never asked.
  return FirstChildThatMeets(AsUnion(onion), [&](const NiBoundingVolume& child) {
    return NiBoundingVolume::FindIntersectPair(time, child, velocityU, other, velocityO, contactTime, contactPoint,
                                               computeNormals, normalU, normalO);
  });
}

bool NiUnionUnionTest(float time, const NiBoundingVolume& a, const GePoint3& velocityA, const NiBoundingVolume& b,
                      const GePoint3& velocityB) {
  // For each child of a, all children of b are tried before the next child of a. The inner search
  // records b's hit child and the outer one then records a's, so after a true result the two
  // indices name the pair that met.
  return FirstChildThatMeets(AsUnion(a), [&](const NiBoundingVolume& first) {
    return FirstChildThatMeets(AsUnion(b), [&](const NiBoundingVolume& second) {
      return NiBoundingVolume::TestPair(time, first, velocityA, second, velocityB);
    });
  });
}

bool NiUnionUnionFindIntersect(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                               const NiBoundingVolume& b, const GePoint3& velocityB, float& contactTime,
                               GePoint3& contactPoint, bool computeNormals, GePoint3& normalA, GePoint3& normalB) {
  return FirstChildThatMeets(AsUnion(a), [&](const NiBoundingVolume& first) {
    return FirstChildThatMeets(AsUnion(b), [&](const NiBoundingVolume& second) {
      // The outputs pass straight through both searches, so contact time, point and normals come
      // from this single pair call, with normalA on the side of a's child.
      return NiBoundingVolume::FindIntersectPair(time, first, velocityA, second, velocityB, contactTime, contactPoint,
                                                 computeNormals, normalA, normalB);
    });
  });
}

bool NiUnionTriTest(float time, const NiBoundingVolume& onion, const GePoint3& velocityU, const GePoint3& p0,
                    const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT) {
  // The triangle moves with velocityT and the child with the union's velocity; the search again
  // stops at the first hit.
  return FirstChildThatMeets(AsUnion(onion), [&](const NiBoundingVolume& child) {
    return NiBoundingVolume::TestTriangle(time, child, velocityU, p0, p1, p2, velocityT);
  });
}

bool NiUnionTriFindIntersect(float time, const NiBoundingVolume& onion, const GePoint3& velocityU, const GePoint3& p0,
                             const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT, float& contactTime,
                             GePoint3& contactPoint, bool computeNormals, GePoint3& normalV, GePoint3& normalT) {
  // As with pairs, slot order decides which contact is returned, and normalV belongs to the
  // child's side.
  return FirstChildThatMeets(AsUnion(onion), [&](const NiBoundingVolume& child) {
    return NiBoundingVolume::FindIntersectTriangle(time, child, velocityU, p0, p1, p2, velocityT, contactTime,
                                                   contactPoint, computeNormals, normalV, normalT);
  });
}
