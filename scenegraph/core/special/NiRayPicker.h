// Ray picking over a subtree: bound spheres on the way down, then the triangles of the geometry,
// one pooled record per hit, sorted by distance or reduced to the nearest.
#pragma once
#include <cstdint>
#include <vector>

#include "base/GeTypes.h"
#include "scenegraph/core/render/NiColor.h"
#include "scenegraph/core/scene/NiAVObject.h"

class NiNode;
class NiLODNode;
class NiTriBasedGeom;
class NiTriShape;
class NiTriStrips;

struct NiRayPickRecord {
  NiPointer<NiAVObject> object;
  GePoint3 intersection;
  float distance = 0.0f;
  uint16_t triangle = 0;
  uint16_t vertexIndex[3] = {0, 0, 0};
  float texture[2] = {0.0f, 0.0f};
  GePoint3 normal;
  NiColorA colour;
};

class NiRayPickResults {
public:
  NiRayPickResults(uint32_t initialSize, uint32_t growth);
  ~NiRayPickResults();
  NiRayPickResults(const NiRayPickResults&) = delete;
  NiRayPickResults& operator=(const NiRayPickResults&) = delete;

  // Reuses the next pooled record when there is one, else appends a new one.
  NiRayPickRecord* Add(NiAVObject* object);
  uint32_t GetValidCount() const { return m_uiValid; }
  void SetValidCount(uint32_t count) { m_uiValid = count; }
  NiRayPickRecord* GetAt(uint32_t index) const { return index < m_uiValid ? m_kRecords[index] : nullptr; }
  // Records kept in the pool, valid or not.
  uint32_t GetPoolSize() const { return uint32_t(m_kRecords.size()); }
  void Swap(uint32_t a, uint32_t b) { std::swap(m_kRecords[a], m_kRecords[b]); }

private:
  std::vector<NiRayPickRecord*> m_kRecords;
  uint32_t m_uiGrowth;
  uint32_t m_uiValid = 0;
};

// Returns whether the ray meets the triangle; t, u (weight of v1) and v (weight of v2) on a hit.
bool NiRayTriangleIntersect(const GePoint3& origin, const GePoint3& direction, const GePoint3& v0, const GePoint3& v1,
                            const GePoint3& v2, bool frontOnly, GePoint3& point, float& t, float& u, float& v);

class NiRayPicker {
public:
  enum PickType { FIND_ALL = 0, FIND_FIRST = 1 };
  enum SortType { SORT = 0, NO_SORT = 1 };
  enum IntersectType { BOUND_INTERSECT = 0, TRIANGLE_INTERSECT = 1 };
  enum CoordinateType { MODEL_COORDINATES = 0, WORLD_COORDINATES = 1 };

  NiRayPicker(uint32_t initialSize = 0, uint32_t growth = 8);
  ~NiRayPicker();
  NiRayPicker(const NiRayPicker&) = delete;
  NiRayPicker& operator=(const NiRayPicker&) = delete;

  void SetPickType(int32_t type) { m_iPickType = type; }
  int32_t GetPickType() const { return m_iPickType; }
  void SetSortType(int32_t type) { m_iSortType = type; }
  int32_t GetSortType() const { return m_iSortType; }
  void SetIntersectType(int32_t type) { m_iIntersectType = type; }
  int32_t GetIntersectType() const { return m_iIntersectType; }
  void SetCoordinateType(int32_t type) { m_iCoordinateType = type; }
  int32_t GetCoordinateType() const { return m_iCoordinateType; }
  void SetFrontOnly(bool on) { m_bFrontOnly = on; }
  bool GetFrontOnly() const { return m_bFrontOnly; }
  void SetObserveAppCullFlag(bool on) { m_bObserveAppCull = on; }
  bool GetObserveAppCullFlag() const { return m_bObserveAppCull; }
  void SetTarget(NiAVObject* target) { m_spTarget = target; }
  NiAVObject* GetTarget() const { return m_spTarget; }
  void SetReturnTexture(bool on) { m_bReturnTexture = on; }
  void SetReturnNormal(bool on) { m_bReturnNormal = on; }
  bool GetReturnNormal() const { return m_bReturnNormal; }
  void SetUseVertexNormals(bool on) { m_bUseVertexNormals = on; }
  void SetReturnColor(bool on) { m_bReturnColour = on; }
  NiRayPickResults& GetResults() { return m_kResults; }
  const NiRayPickResults& GetResults() const { return m_kResults; }

  // The direction need not be unit length; distances are then in units of its length.
  bool Pick(const GePoint3& origin, const GePoint3& direction, bool append);

private:
  bool PickObject(NiAVObject* object);
  bool RayHitsBound(const GePoint3& centre, float radius) const;
  bool PickNode(NiNode* node);
  bool PickLODNode(NiLODNode* node);
  bool PickGeometry(NiTriBasedGeom* geometry);
  bool PickTriShape(NiTriShape* shape);
  // Strip triangles with a repeated first-second or second-third index are skipped.
  bool PickTriStrips(NiTriStrips* strips);
  // The triangles in index order against the ray in the geometry's model space.
  bool PickTriangles(NiTriBasedGeom* geometry, bool strips);
  // The record of least distance (the first on ties) into slot 0, alone.
  void KeepClosest();
  // The valid records by ascending distance.
  void SortResults();
  void AddTriangleHit(NiTriBasedGeom* geometry, const GePoint3& point, float t, float u, float v, uint16_t triangle,
                      const uint16_t* indices);
  bool DoneEarly() const {
    return m_iPickType == FIND_FIRST && m_iSortType == NO_SORT && m_kResults.GetValidCount() > 0;
  }

  int32_t m_iPickType = FIND_ALL;
  int32_t m_iSortType = SORT;
  int32_t m_iIntersectType = TRIANGLE_INTERSECT;
  int32_t m_iCoordinateType = WORLD_COORDINATES;
  bool m_bFrontOnly = true;
  bool m_bObserveAppCull = false;
  NiPointer<NiAVObject> m_spTarget;
  NiRayPickResults m_kResults;
  bool m_bReturnTexture = false;
  bool m_bReturnNormal = false;
  bool m_bUseVertexNormals = false;
  bool m_bReturnColour = false;
  GePoint3 m_kOrigin;
  GePoint3 m_kDirection;
};
