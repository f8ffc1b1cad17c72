/*
 * Casts a ray through a scene subtree and gathers the hits in pooled records. Pick stores the ray,
 * then PickObject recurses through nodes down to PickTriangles, with the ray, the option fields
 * and m_kResults shared by each step. Bound spheres discard whole branches before their triangles
 * are read. Triangles are tested in model space, and AddTriangleHit turns a hit into the requested
 * coordinates. Sorting or reduction to the nearest comes once, after the walk, so until then new
 * records stand in traversal order.
 */
#include "scenegraph/core/special/NiRayPicker.h"

#include <cmath>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/special/NiSwitchNode.h"

namespace {

// Determinants inside plus or minus this band count as a ray parallel to the triangle, which keeps
// 1 / det bounded.
constexpr float kDetBand = 0.00001f;

GePoint3 Add(const GePoint3& a, const GePoint3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
GePoint3 Sub(const GePoint3& a, const GePoint3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// A vector no longer than 1e-6 becomes zero instead of being divided by almost nothing.
void Normalise(GePoint3& v) {
  const float len = std::sqrt(NiDot(v, v));
  if (len > 1e-6f) v = v * (1.0f / len);
  else v = {0.0f, 0.0f, 0.0f};
}

}  // namespace

NiRayPickResults::NiRayPickResults(uint32_t initialSize, uint32_t growth) : m_uiGrowth(growth ? growth : 1) {
  m_kRecords.reserve(initialSize);
}

NiRayPickResults::~NiRayPickResults() {
  // The pool owns its records, including those past m_uiValid that are only kept for reuse.
  for (NiRayPickRecord* record : m_kRecords) delete record;
}

// Slots below m_uiValid are current and those above wait for reuse: after SetValidCount(0) the
// next call hands out slot 0 again without allocating. A reused record keeps its old values except
// for the object, so the caller must write each field it wants read.
NiRayPickRecord* NiRayPickResults::Add(NiAVObject* object) {
  NiRayPickRecord* record;
  if (m_uiValid < m_kRecords.size()) {
    record = m_kRecords[m_uiValid];
  } else {
    if (m_kRecords.size() == m_kRecords.capacity()) m_kRecords.reserve(m_kRecords.size() + m_uiGrowth);
    record = new NiRayPickRecord;
    m_kRecords.push_back(record);
  }
  record->object = object;
  ++m_uiValid;
  return record;
}

// Möller-Trumbore test with the division put off until a hit is certain: u, v and t stay
// multiplied by det, so limits of 0 and 1 become 0 and det. Origin (0.25, 0.25, 1), direction (0,
// 0, -1) and corners (0,0,0), (1,0,0), (0,1,0) give det 1, u 0.25, v 0.25, t 1. After a false
// return the outputs may hold unscaled values or nothing new.
bool NiRayTriangleIntersect(const GePoint3& origin, const GePoint3& direction, const GePoint3& v0, const GePoint3& v1,
                            const GePoint3& v2, bool frontOnly, GePoint3& point, float& t, float& u, float& v) {
  const GePoint3 e1 = Sub(v1, v0), e2 = Sub(v2, v0);
  const GePoint3 pvec = NiCross(direction, e2);
  const float det = NiDot(e1, pvec);
  const GePoint3 tvec = Sub(origin, v0);
  if (det >= kDetBand) {
    u = NiDot(tvec, pvec);
    if (u < 0.0f || u > det) return false;
    const GePoint3 qvec = NiCross(tvec, e1);
    v = NiDot(direction, qvec);
    if (v < 0.0f || u + v > det) return false;
    t = NiDot(e2, qvec);
    if (t < 0.0f) return false;
  } else {
    // From the back det is negative, so each comparison is mirrored: u, v and their sum must lie
    // between det and 0, and t must not be positive.
    if (det > -kDetBand || frontOnly) return false;
    u = NiDot(tvec, pvec);
    if (u > 0.0f || u < det) return false;
    const GePoint3 qvec = NiCross(tvec, e1);
    v = NiDot(direction, qvec);
    if (v > 0.0f || u + v < det) return false;
    t = NiDot(e2, qvec);
    if (t > 0.0f) return false;
  }
  const float inv = 1.0f / det;
  t *= inv;
  u *= inv;
  v *= inv;
  point = Add(origin, direction * t);
  return true;
}

NiRayPicker::NiRayPicker(uint32_t initialSize, uint32_t growth) : m_kResults(initialSize, growth) {}

NiRayPicker::~NiRayPicker() = default;

bool NiRayPicker::Pick(const GePoint3& origin, const GePoint3& direction, bool append) {
  // When appending, earlier records stay valid and are sorted or reduced together with the new
  // ones.
  if (!append) m_kResults.SetValidCount(0);
  m_kOrigin = origin;
  m_kDirection = direction;
  if (!PickObject(m_spTarget)) return false;
  const uint32_t count = m_kResults.GetValidCount();
  if (count == 0) return false;
  // Bound hits write no distance, so there is nothing to order them by.
  if (m_iSortType == NO_SORT || m_iIntersectType == BOUND_INTERSECT || count == 1) return true;
  if (m_iPickType == FIND_FIRST)
    KeepClosest();
  else
    SortResults();
  return true;
}

void NiRayPicker::KeepClosest() {
  const uint32_t count = m_kResults.GetValidCount();
  if (count == 0) return;
  uint32_t best = 0;
  for (uint32_t i = 1; i < count; ++i) {
    if (m_kResults.GetAt(i)->distance < m_kResults.GetAt(best)->distance) best = i;
  }
  // Swapping instead of overwriting keeps each record pointer in the pool exactly once, as the
  // destructor's deletes require.
  m_kResults.Swap(0, best);
  m_kResults.SetValidCount(1);
}

void NiRayPicker::SortResults() {
  const uint32_t count = m_kResults.GetValidCount();
  // After pass i, slot i holds the smallest distance still left. Only pointers move, the work
  // grows with the square of the hit count, and records of equal distance may change their
  // relative order.
  for (uint32_t i = 0; i + 1 < count; ++i) {
    for (uint32_t j = i + 1; j < count; ++j) {
      if (m_kResults.GetAt(j)->distance < m_kResults.GetAt(i)->distance) m_kResults.Swap(i, j);
    }
  }
}

// Solves the sphere equation without a square root or a unit direction. An origin inside the
// sphere (c <= 0) hits at once; otherwise the ray must head towards the centre and the
// discriminant must not be negative. Radius 1 at zero, origin (0,0,5) and direction (0,0,-2) give
// c = 24 and wd = -10, and 24 * 4 <= 100 is a hit.
bool NiRayPicker::RayHitsBound(const GePoint3& centre, float radius) const {
  const GePoint3 w = Sub(m_kOrigin, centre);
  const float c = NiDot(w, w) - radius * radius;
  if (c <= 0.0f) return true;
  const float wd = NiDot(w, m_kDirection);
  return wd < 0.0f && c * NiDot(m_kDirection, m_kDirection) <= wd * wd;
}

bool NiRayPicker::PickObject(NiAVObject* object) {
  if (!object) return false;
  // A culled object takes its whole subtree out of the pick, as does a missed bound below.
  if (m_bObserveAppCull && object->GetAppCulled()) return false;
  const NiBoundSphere& bound = object->GetWorldBound();
  if (!RayHitsBound(bound.GetCenter(), bound.GetRadius())) return false;
  // The node flag is file data; only a real node has a child list.
  if (auto* node = NiDynamicCast<NiNode>(object)) return PickNode(node);
  if (auto* geometry = NiDynamicCast<NiTriBasedGeom>(object)) return PickGeometry(geometry);
  return false;
}

bool NiRayPicker::PickNode(NiNode* node) {
  // The first node whose bound is met answers for its subtree, so a target that is a node is
  // itself the result. Other bound picks go on down and record geometry.
  if (m_iIntersectType == BOUND_INTERSECT && m_iPickType == FIND_FIRST) {
    m_kResults.Add(node);
    return true;
  }
  // Must come before the loop, which would test the children of every detail level instead of the
  // current one.
  if (auto* lod = NiDynamicCast<NiLODNode>(node)) return PickLODNode(lod);
  bool hit = false;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    // Stops only for an unsorted first hit; when the nearest is wanted, a later child may still be
    // closer.
    if (DoneEarly()) return true;
    NiAVObject* child = node->GetAt(i);
    if (child && PickObject(child)) hit = true;
  }
  return hit;
}

bool NiRayPicker::PickLODNode(NiLODNode* node) {
  const int32_t index = node->GetIndex();
  if (index < 0) return false;
  if (DoneEarly()) return true;
  return PickObject(node->GetAt(uint32_t(index)));
}

bool NiRayPicker::PickGeometry(NiTriBasedGeom* geometry) {
  // A bound pick is answered by the bound alone.
  if (m_iIntersectType == BOUND_INTERSECT) {
    m_kResults.Add(geometry);
    return true;
  }
  if (auto* strips = NiDynamicCast<NiTriStrips>(geometry)) return PickTriStrips(strips);
  if (auto* shape = NiDynamicCast<NiTriShape>(geometry)) return PickTriShape(shape);
  return PickTriangles(geometry, false);
}

bool NiRayPicker::PickTriShape(NiTriShape* shape) { return PickTriangles(shape, false); }

bool NiRayPicker::PickTriStrips(NiTriStrips* strips) { return PickTriangles(strips, true); }

bool NiRayPicker::PickTriangles(NiTriBasedGeom* geometry, bool strips) {
  auto* data = NiDynamicCast<NiTriBasedGeomData>(geometry->GetModelData());
  if (!data) return false;
  const GePoint3* vertices = data->GetVertices();
  const uint16_t vertexCount = data->GetVertexCount();
  const uint16_t triangles = data->GetTriangleCount();
  if (!vertices || vertexCount == 0 || triangles == 0) return false;

  const GeTransform& world = geometry->GetWorldTransform();
  // An object shrunk to nothing has no triangles to hit (and no model-space ray).
  if (world.scale == 0.0f) return false;
  // For a pure rotation the transpose is the inverse.
  const GeMatrix3 inverse = GeTranspose(world.rotation);
  const float scale = world.scale;
  // The origin is divided by the scale but the direction is only rotated, so t comes out in model
  // units. At scale 2, a surface 10 units away along a unit direction gives t = 5, and
  // AddTriangleHit multiplies it back to 10.
  const GePoint3 origin = inverse * Sub(m_kOrigin, world.translate) * (1.0f / scale);
  const GePoint3 direction = inverse * m_kDirection;

  // Triangle lists are read in place; other data answers per triangle.
  auto* shapeData = strips ? nullptr : NiDynamicCast<NiTriShapeData>(data);
  const uint16_t* list = shapeData ? shapeData->GetTriList() : nullptr;
  // A list too short for the triangle count is not indexed; the per-triangle accessor is used
  // instead.
  if (list && shapeData->GetTriListLength() < uint32_t(triangles) * 3) list = nullptr;
  bool hit = false;
  for (uint16_t tri = 0; tri < triangles; ++tri) {
    uint16_t i[3];
    if (list) {
      i[0] = list[3 * tri];
      i[1] = list[3 * tri + 1];
      i[2] = list[3 * tri + 2];
    } else {
      data->GetTriangleIndices(tri, i[0], i[1], i[2]);
    }
    // Equal first and third indices need no test here: they make one edge zero, so det is 0 and
    // the intersection test rejects the triangle.
    if (strips && (i[0] == i[1] || i[1] == i[2])) continue;
    if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount) continue;
    GePoint3 point;
    float t, u, v;
    if (!NiRayTriangleIntersect(origin, direction, vertices[i[0]], vertices[i[1]], vertices[i[2]], m_bFrontOnly, point,
                                t, u, v))
      continue;
    AddTriangleHit(geometry, point, t, u, v, tri, i);
    if (DoneEarly()) return true;
    hit = true;
  }
  return hit;
}

void NiRayPicker::AddTriangleHit(NiTriBasedGeom* geometry, const GePoint3& point, float t, float u, float v,
                                 uint16_t triangle, const uint16_t* i) {
  const GeTransform& world = geometry->GetWorldTransform();
  const NiGeometryData* data = geometry->GetModelData();
  NiRayPickRecord* record = m_kResults.Add(geometry);
  record->intersection =
      m_iCoordinateType == WORLD_COORDINATES ? Add(world.translate, world.rotation * (point * world.scale)) : point;
  record->distance = world.scale * t;
  record->triangle = triangle;
  for (int k = 0; k < 3; ++k) record->vertexIndex[k] = i[k];
  // Weights of the three corners, adding up to 1: u = v = 0.25 gives 0.5, 0.25, 0.25.
  const float w[3] = {1.0f - (u + v), u, v};

  // Written even when not requested, because a pooled record may still hold an earlier hit's
  // values.
  record->texture[0] = record->texture[1] = 0.0f;
  if (m_bReturnTexture && data->GetTextures()) {
    const NiTexCoord* uv = data->GetTextures();
    for (int k = 0; k < 3; ++k) {
      record->texture[0] += w[k] * uv[i[k]].u;
      record->texture[1] += w[k] * uv[i[k]].v;
    }
  }

  record->normal = {0.0f, 0.0f, 0.0f};
  if (m_bReturnNormal) {
    const GePoint3* p = data->GetVertices();
    GePoint3 n;
    if (m_bUseVertexNormals && data->GetNormals()) {
      const GePoint3* vn = data->GetNormals();
      n = Add(Add(vn[i[0]] * w[0], vn[i[1]] * w[1]), vn[i[2]] * w[2]);
    } else {
      n = NiCross(Sub(p[i[1]], p[i[0]]), Sub(p[i[2]], p[i[0]]));
    }
    // A blend of unit normals is usually shorter than unit length, and the cross product's length
    // depends on the triangle's area.
    Normalise(n);
    record->normal = m_iCoordinateType == WORLD_COORDINATES ? world.rotation * n : n;
  }

  record->colour = {1.0f, 1.0f, 1.0f, 1.0f};
  if (m_bReturnColour && data->GetColors()) {
    const NiColorA* c = data->GetColors();
    // The white default would otherwise be added into the weighted sum.
    record->colour = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
      record->colour.r += w[k] * c[i[k]].r;
      record->colour.g += w[k] * c[i[k]].g;
      record->colour.b += w[k] * c[i[k]].b;
      record->colour.a += w[k] * c[i[k]].a;
    }
  }
}
