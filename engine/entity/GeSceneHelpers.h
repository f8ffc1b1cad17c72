// Facing matrices, 2-D lines and depth-first searches over scene graphs, shared by spell
// areas, ground effects, components and actors.
#pragma once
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
