/*
 * Builds a triangle mesh of an oriented box by offsetting the centre along three axes.
 */
#include "scenegraph/core/special/NiCollisionVisual.h"

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/scene/NiMath.h"

NiTriShape* NiCollisionBuildBoxGeometry(const GePoint3& centre, const GePoint3 axes[3], const float halfExtents[3],
                                        float scale) {
  // Corners 0 to 3 lie on the negative side of axis 2, and 4 to 7 repeat them on the positive
  // side. The triangle table depends on this order: two triangles per face, counter-clockwise from
  // outside for right-handed axes.
  static const float kSigns[8][3] = {{1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1},
                                     {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},  {-1, -1, 1}};
  static const uint16_t kTriangles[36] = {3, 2, 1, 3, 1, 0, 0, 1, 5, 0, 5, 4, 4, 5, 6, 4, 6, 7,
                                          7, 6, 2, 7, 2, 3, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
  GePoint3* corners = NiAlloc<GePoint3>(8);
  for (int c = 0; c < 8; ++c) {
    GePoint3 p = centre;
    for (int i = 0; i < 3; ++i) p = p + axes[i] * (kSigns[c][i] * scale * halfExtents[i]);
    corners[c] = p;
  }
  // The shape receives its own copy, as the table is constant and shared.
  uint16_t* triangles = NiAlloc<uint16_t>(36);
  for (int i = 0; i < 36; ++i) triangles[i] = kTriangles[i];
  return new NiTriShape(8, corners, nullptr, nullptr, nullptr, 0, 0, 12, triangles);
}
