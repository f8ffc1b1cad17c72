// Facing matrices, 2-D lines and depth-first searches over scene graphs, shared by spell
// areas, ground effects, components and actors.
#pragma once
#include <cmath>
#include <cstdint>

#include "base/GeTypes.h"

class NiAVObject;
class NiGeometry;
class NiLODNode;

// Columns r = f x up, f = (-x, -y, 0), up = (0, 0, 1), then re-orthonormalised; false when a
// column degenerates.
bool FacingMatrixFromVector(const GePoint& facing, GeMatrix3& matrix);
// The direction turned about up by angle degrees, faced away; no re-orthonormalisation.
void FacingMatrixFromDirection(const GePoint3& direction, float angleDegrees, GeMatrix3& matrix);
void CopyMatrix3(const GeMatrix3& source, GeMatrix3& target);
// GePoint3::UnitCross inline, for the per-vertex loops of the beams and streaks: the same
// numbers (the zero point when the product's length is 1e-6 or less).
inline GePoint3 InlineUnitCross(const GePoint3& a, const GePoint3& b) {
  const GePoint3 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  const float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
  if (!(length > 0.000001f)) return GePoint3{};
  const float r = 1.0f / length;
  return GePoint3{c.x * r, c.y * r, c.z * r};
}

// Lines as A x + B y + C = 0.
struct GeLine2D {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
};
// 0 for a line with A = B = 0.
float DistancePointToLine2D(const GeLine2D& line, float x, float y);
GeLine2D LineThroughPoints2D(float x1, float y1, float x2, float y2);
GeLine2D LineFromPointAngle2D(float x, float y, float angleDegrees);

// Node names compare without regard to case, GBK-aware; a null or empty name gives node.
NiAVObject* FindNodeByNameNoCase(NiAVObject* node, const char* name);
NiGeometry* FindFirstGeometry(NiAVObject* node);
// Every geometry below the object, depth first, children in order.
void VisitGeometries(NiAVObject* object, void (*visit)(NiGeometry* geometry, void* context), void* context);
NiLODNode* FindFirstLODNode(NiAVObject* node);
void SetAppCulledRecursive(NiAVObject* node, bool culled);
