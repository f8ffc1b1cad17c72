/*
 * Stateless helpers for building facing matrices, for 2D line arithmetic and for searching or
 * changing a scene tree. The line functions share the form a*x + b*y + c = 0, so a line built from
 * points or an angle can go straight into the distance function. Both facing functions pass their
 * axes in the order right, forward, up, with forward opposite to the given direction. The tree
 * functions accept null and go depth first, children in index order, handling an object before
 * what lies below it.
 */
#include "engine/entity/GeSceneHelpers.h"

#include <cmath>

#include "base/GeGbk.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/special/NiSwitchNode.h"

bool FacingMatrixFromVector(const GePoint& facing, GeMatrix3& matrix) {
  // The facing is negated and flattened: (0, -1) gives forward (0, 1, 0) and right (1, 0, 0), the
  // unrotated axes.
  const GePoint3 f{-facing.x, -facing.y, 0.0f};
  const GePoint3 up{0.0f, 0.0f, 1.0f};
  const GePoint3 r = NiCross(f, up);
  matrix = GeMatrix3(r, f, up);
  // Neither axis was normalised above, so the facing may have any length; the caller learns from
  // the result whether the axes could be made orthogonal. The matrix is overwritten either way.
  return matrix.Reorthogonalize();
}

void FacingMatrixFromDirection(const GePoint3& direction, float angleDegrees, GeMatrix3& matrix) {
  const float radians = angleDegrees * 3.1415927f / 180.0f;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  // Turns the direction about the z axis and keeps its height: (1, 0, 0) by 90 degrees becomes (0,
  // 1, 0).
  GePoint3 v{direction.x * c - direction.y * s, direction.x * s + direction.y * c, direction.z};
  NiUnitize(v);
  GePoint3 f = -v;
  NiUnitize(f);
  const GePoint3 up{0.0f, 0.0f, 1.0f};
  GePoint3 r = NiCross(f, up);
  // A vertical direction is parallel to up and leaves almost no cross product; right is then set
  // to zero instead of scaling up rounding noise.
  if (NiLength(r) > 1e-6f) NiUnitize(r);
  else r = GePoint3{};
  matrix = GeMatrix3(r, f, up);
}

void CopyMatrix3(const GeMatrix3& source, GeMatrix3& target) {
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) target.Set(row, col, source.Get(row, col));
}

float DistancePointToLine2D(const GeLine2D& line, float x, float y) {
  const float norm = std::sqrt(line.a * line.a + line.b * line.b);
  // A line with a and b both 0 has no direction; returning 0 avoids the division. Otherwise the
  // scale of the coefficients cancels: {3, 4, -10} is 10 / 5 = 2 from the origin.
  if (!(norm > 0.0f)) return 0.0f;
  return std::fabs(line.a * x + line.b * y + line.c) / norm;
}

GeLine2D LineThroughPoints2D(float x1, float y1, float x2, float y2) {
  if (x1 == x2 && y1 == y2) return {};
  if (x1 == x2) return {1.0f, 0.0f, -x1};
  if (y1 == y2) return {0.0f, 1.0f, -y1};
  // Points (1, 1) and (3, 2) give {1, -2, 1}, and both satisfy the equation. Coincident points
  // returned a default line above.
  return {y2 - y1, x1 - x2, x1 * (y1 - y2) + y1 * (x2 - x1)};
}

GeLine2D LineFromPointAngle2D(float x, float y, float angleDegrees) {
  const float radians = angleDegrees * 3.1415927f / 180.0f;
  const float a = static_cast<float>(std::tan(radians));
  // The slope form y = a*x + c, rearranged: (2, 3) at 45 degrees gives about {1, -1, 1}.
  return {a, -1.0f, y - a * x};
}

NiAVObject* FindNodeByNameNoCase(NiAVObject* node, const char* name) {
  // A null or empty name returns the start node itself, so a result does not prove that a name
  // matched.
  if (!node || !name || !*name) return node;
  const char* own = node->GetName().c_str();
  if (own && GbkEqualNoCase(own, name)) return node;
  if (NiNode* parent = NiDynamicCast<NiNode>(node)) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) {
      NiAVObject* child = parent->GetAt(i);
      if (!child) continue;
      if (NiAVObject* found = FindNodeByNameNoCase(child, name)) return found;
    }
  }
  return nullptr;
}

NiGeometry* FindFirstGeometry(NiAVObject* node) {
  if (!node) return nullptr;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(node)) return geometry;
  if (NiNode* parent = NiDynamicCast<NiNode>(node)) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) {
      if (NiGeometry* found = FindFirstGeometry(parent->GetAt(i))) return found;
    }
  }
  return nullptr;
}

NiLODNode* FindFirstLODNode(NiAVObject* node) {
  if (!node) return nullptr;
  // Tested before descending, because an LOD node is itself a node; of nested ones the outermost
  // is returned.
  if (NiLODNode* lod = NiDynamicCast<NiLODNode>(node)) return lod;
  if (NiNode* parent = NiDynamicCast<NiNode>(node)) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) {
      if (NiLODNode* found = FindFirstLODNode(parent->GetAt(i))) return found;
    }
  }
  return nullptr;
}

void SetAppCulledRecursive(NiAVObject* node, bool culled) {
  if (!node) return;
  // Flags are written on the whole subtree, so showing a parent again also shows children that had
  // been hidden one by one.
  node->SetAppCulled(culled);
  if (NiNode* parent = NiDynamicCast<NiNode>(node)) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) SetAppCulledRecursive(parent->GetAt(i), culled);
  }
}

// Unlike the shading walk, this one does not filter by name. The context pointer is passed through
// to the callback untouched.
void VisitGeometries(NiAVObject* object, void (*visit)(NiGeometry* geometry, void* context), void* context) {
  if (!object) return;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    visit(geometry, context);
    return;
  }
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) VisitGeometries(node->GetAt(i), visit, context);
  }
}
