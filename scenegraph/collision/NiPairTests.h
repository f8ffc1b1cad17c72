// The routines in the cells of the collision library's pair and triangle tables. Each takes world
// volumes moving at constant velocities over [0, time]: a test answers whether they meet; a find
// gives the first contact's time, a point and, when asked, one normal per object pointing out of
// it at the contact (unit unless said otherwise). Single precision, nothing on the heap, no
// state kept between calls (unions write their hit index). A NaN input is a miss.
#pragma once

#include "scenegraph/collision/NiBoundingVolume.h"

// ---- spheres and capsules (the capsule first)

bool NiSphereSphereTest(float time, const NiBoundingVolume& a, const GePoint3& velocityA, const NiBoundingVolume& b,
                        const GePoint3& velocityB);
bool NiSphereSphereFindIntersect(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                 const NiBoundingVolume& b, const GePoint3& velocityB, float& contactTime,
                                 GePoint3& contactPoint, bool computeNormals, GePoint3& normalA, GePoint3& normalB);
bool NiCapsuleSphereTest(float time, const NiBoundingVolume& capsule, const GePoint3& velocityC,
                         const NiBoundingVolume& sphere, const GePoint3& velocityS);
// The contact time is written on every path (3.4028235e38 without a contact).
bool NiCapsuleSphereFindIntersect(float time, const NiBoundingVolume& capsule, const GePoint3& velocityC,
                                  const NiBoundingVolume& sphere, const GePoint3& velocityS, float& contactTime,
                                  GePoint3& contactPoint, bool computeNormals, GePoint3& normalC, GePoint3& normalS);
bool NiCapsuleCapsuleTest(float time, const NiBoundingVolume& a, const GePoint3& velocityA, const NiBoundingVolume& b,
                          const GePoint3& velocityB);
bool NiCapsuleCapsuleFindIntersect(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                   const NiBoundingVolume& b, const GePoint3& velocityB, float& contactTime,
                                   GePoint3& contactPoint, bool computeNormals, GePoint3& normalA, GePoint3& normalB);

// ---- unions: the first child in slot order that meets the other volume sets the hit index
// (a find reports that child's contact, not the earliest one)

bool NiUnionTest(float time, const NiBoundingVolume& onion, const GePoint3& velocityU, const NiBoundingVolume& other,
                 const GePoint3& velocityO);
bool NiUnionFindIntersect(float time, const NiBoundingVolume& onion, const GePoint3& velocityU,
                          const NiBoundingVolume& other, const GePoint3& velocityO, float& contactTime,
                          GePoint3& contactPoint, bool computeNormals, GePoint3& normalU, GePoint3& normalO);
// Sets both unions' hit indexes.
bool NiUnionUnionTest(float time, const NiBoundingVolume& a, const GePoint3& velocityA, const NiBoundingVolume& b,
                      const GePoint3& velocityB);
bool NiUnionUnionFindIntersect(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                               const NiBoundingVolume& b, const GePoint3& velocityB, float& contactTime,
                               GePoint3& contactPoint, bool computeNormals, GePoint3& normalA, GePoint3& normalB);

// ---- half-spaces (first) against a convex volume or another half-space

bool NiHalfSpaceSphereTest(float time, const NiBoundingVolume& h, const GePoint3& velocityH,
                           const NiBoundingVolume& sphere, const GePoint3& velocityS);
bool NiHalfSpaceSphereFindIntersect(float time, const NiBoundingVolume& h, const GePoint3& velocityH,
                                    const NiBoundingVolume& sphere, const GePoint3& velocityS, float& contactTime,
                                    GePoint3& contactPoint, bool computeNormals, GePoint3& normalH,
                                    GePoint3& normalS);
bool NiHalfSpaceBoxTest(float time, const NiBoundingVolume& h, const GePoint3& velocityH, const NiBoundingVolume& box,
                        const GePoint3& velocityB);
// The box's normal is the contact point minus the box's starting centre, not normalised.
bool NiHalfSpaceBoxFindIntersect(float time, const NiBoundingVolume& h, const GePoint3& velocityH,
                                 const NiBoundingVolume& box, const GePoint3& velocityB, float& contactTime,
                                 GePoint3& contactPoint, bool computeNormals, GePoint3& normalH, GePoint3& normalB);
bool NiHalfSpaceCapsuleTest(float time, const NiBoundingVolume& h, const GePoint3& velocityH,
                            const NiBoundingVolume& capsule, const GePoint3& velocityC);
bool NiHalfSpaceCapsuleFindIntersect(float time, const NiBoundingVolume& h, const GePoint3& velocityH,
                                     const NiBoundingVolume& capsule, const GePoint3& velocityC, float& contactTime,
                                     GePoint3& contactPoint, bool computeNormals, GePoint3& normalH,
                                     GePoint3& normalC);
// Half-spaces that are not opposite always meet; opposite ones meet once their planes cross.
bool NiHalfSpaceHalfSpaceTest(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                              const NiBoundingVolume& b, const GePoint3& velocityB);
bool NiHalfSpaceHalfSpaceFindIntersect(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                       const NiBoundingVolume& b, const GePoint3& velocityB, float& contactTime,
                                       GePoint3& contactPoint, bool computeNormals, GePoint3& normalA,
                                       GePoint3& normalB);

// ---- boxes against spheres and capsules (the box first)

bool NiBoxSphereTest(float time, const NiBoundingVolume& box, const GePoint3& velocityB, const NiBoundingVolume& sphere,
                     const GePoint3& velocityS);
// The contact time is written on every path (3.4028235e38 without a contact).
bool NiBoxSphereFindIntersect(float time, const NiBoundingVolume& box, const GePoint3& velocityB,
                              const NiBoundingVolume& sphere, const GePoint3& velocityS, float& contactTime,
                              GePoint3& contactPoint, bool computeNormals, GePoint3& normalB, GePoint3& normalS);
bool NiBoxCapsuleTest(float time, const NiBoundingVolume& box, const GePoint3& velocityB,
                      const NiBoundingVolume& capsule, const GePoint3& velocityC);
bool NiBoxCapsuleFindIntersect(float time, const NiBoundingVolume& box, const GePoint3& velocityB,
                               const NiBoundingVolume& capsule, const GePoint3& velocityC, float& contactTime,
                               GePoint3& contactPoint, bool computeNormals, GePoint3& normalB, GePoint3& normalC);

// ---- two boxes: separating axes over the interval (the 15 axes of the boxes, and for the test
// the six across the relative velocity); the find's time is the latest entry time of an axis
// (one beating the current by 1.1920929e-07 or less does not replace it), its point the nearest
// vertex, edge or face of the winning axis, moved onto both boxes; normalA points from A to B

bool NiBoxBoxTest(float time, const NiBoundingVolume& boxA, const GePoint3& velocityA, const NiBoundingVolume& boxB,
                  const GePoint3& velocityB);
bool NiBoxBoxFindIntersect(float time, const NiBoundingVolume& boxA, const GePoint3& velocityA,
                           const NiBoundingVolume& boxB, const GePoint3& velocityB, float& contactTime,
                           GePoint3& contactPoint, bool computeNormals, GePoint3& normalA, GePoint3& normalB);
// The same search as the find for oriented-box trees: every later entry time replaces the current
// one, the point is not moved onto the boxes and no normals are made.
bool NiBoxBoxFirstContact(float time, const NiBoxBV& a, const GePoint3& velocityA, const NiBoxBV& b,
                          const GePoint3& velocityB, float& contactTime, GePoint3& contactPoint);
// Moves the point onto box1 and then onto box2, each where it stands at the time, unless it lies
// within 0.01 of the region that box sweeps over [0, tmax].
void NiBoxBoxClampContactPoint(float tmax, const NiBoxBV& box1, const GePoint3& velocity1, const NiBoxBV& box2,
                               const GePoint3& velocity2, float time, GePoint3& point);

// ---- triangle entries: the volume, then the triangle p0, p1, p2 and its velocity; normalV is
// the volume's normal, normalT the triangle's

bool NiSphereTriTest(float time, const NiBoundingVolume& sphere, const GePoint3& velocityS, const GePoint3& p0,
                     const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT);
bool NiSphereTriFindIntersect(float time, const NiBoundingVolume& sphere, const GePoint3& velocityS, const GePoint3& p0,
                              const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT, float& contactTime,
                              GePoint3& contactPoint, bool computeNormals, GePoint3& normalV, GePoint3& normalT);
bool NiCapsuleTriTest(float time, const NiBoundingVolume& capsule, const GePoint3& velocityC, const GePoint3& p0,
                      const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT);
bool NiCapsuleTriFindIntersect(float time, const NiBoundingVolume& capsule, const GePoint3& velocityC,
                               const GePoint3& p0, const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT,
                               float& contactTime, GePoint3& contactPoint, bool computeNormals, GePoint3& normalV,
                               GePoint3& normalT);
// Separating axes: the triangle normal, the box axes and the nine box axis × edge products.
// The triangle's normal is its unit normal edge0 × edge1 (zero for a triangle without area),
// the box's its negation.
bool NiBoxTriTest(float time, const NiBoundingVolume& box, const GePoint3& velocityB, const GePoint3& p0,
                  const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT);
bool NiBoxTriFindIntersect(float time, const NiBoundingVolume& box, const GePoint3& velocityB, const GePoint3& p0,
                           const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT, float& contactTime,
                           GePoint3& contactPoint, bool computeNormals, GePoint3& normalV, GePoint3& normalT);
bool NiUnionTriTest(float time, const NiBoundingVolume& onion, const GePoint3& velocityU, const GePoint3& p0,
                    const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT);
bool NiUnionTriFindIntersect(float time, const NiBoundingVolume& onion, const GePoint3& velocityU, const GePoint3& p0,
                             const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT, float& contactTime,
                             GePoint3& contactPoint, bool computeNormals, GePoint3& normalV, GePoint3& normalT);
bool NiHalfSpaceTriTest(float time, const NiBoundingVolume& h, const GePoint3& velocityH, const GePoint3& p0,
                        const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT);
bool NiHalfSpaceTriFindIntersect(float time, const NiBoundingVolume& h, const GePoint3& velocityH, const GePoint3& p0,
                                 const GePoint3& p1, const GePoint3& p2, const GePoint3& velocityT, float& contactTime,
                                 GePoint3& contactPoint, bool computeNormals, GePoint3& normalV, GePoint3& normalT);
