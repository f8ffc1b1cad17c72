// Bounding volumes drawn as coloured wireframes: a node with one triangle shape per volume (a
// split icosahedron for a sphere, eight corners for a box, rings and caps for a capsule, a square
// with two fins for a half-space; a union's children in turn), wireframe, vertex colours off and
// the colour as the material's emittance.
#pragma once
#include "base/GeTypes.h"

class NiAVObject;
class NiBoundingVolume;
class NiCapsuleBV;
class NiHalfSpaceBV;
class NiNode;
class NiTriShape;
class NiUnionBV;

// Null for a null volume, a kind that cannot be drawn, or a half-space without a size reference
// (whose world bound gives the square's size).
NiNode* NiCollisionCreateVolumeVisual(const NiBoundingVolume* volume, const GePoint3& colour, float scale,
                                      const NiAVObject* sizeReference);

// Spheres and capsules are drawn 1.05 times as large as they are; boxes at their size.
NiTriShape* NiCollisionBuildSphereGeometry(const GePoint3& centre, float radius, float scale);
NiTriShape* NiCollisionBuildCapsuleGeometry(const NiCapsuleBV& capsule, float scale);
NiTriShape* NiCollisionBuildHalfSpaceGeometry(const NiHalfSpaceBV& halfSpace, float scale,
                                              const NiAVObject& sizeReference);
// Attaches the shapes of the union's drawable children to the node (a union child as a node of
// its own); half-spaces are left out.
void NiCollisionBuildUnionGeometry(const NiUnionBV& onion, float scale, NiNode& node);
