// Shapes that show a bounding volume: a box as eight corners and twelve triangles.
#pragma once
#include "base/GeTypes.h"

class NiTriShape;

// Corners centre ± h0·a0 ± h1·a1 ± h2·a2 with hi = scale × half extent i; positions and triangles only.
NiTriShape* NiCollisionBuildBoxGeometry(const GePoint3& centre, const GePoint3 axes[3], const float halfExtents[3],
                                        float scale);
