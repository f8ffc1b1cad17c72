// Screen-space elements: triangle data holding polygons addressed by stable handles, each
// with its own run of vertices and triangle indices, filled by Insert, SetRectangle and
// SetTextures (the game's full-screen quads, panels and video surfaces). NIF block: the
// triangle-list part, the polygon capacity, the polygon records (vertex count, first vertex,
// triangle count, first index), the handle indexer and six 16-bit counters.
#pragma once
#include <cstdint>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"

class NiScreenElementsData : public NiTriShapeData {
  NiDeclareRTTI
  NiDeclareCreate(NiScreenElementsData)
  NiDeclareViewerStrings
public:
  struct Polygon {
    uint16_t m_usNumVertices = 0;
    uint16_t m_usVOffset = 0;
    uint16_t m_usNumTriangles = 0;
    uint16_t m_usIOffset = 0;
    bool operator==(const Polygon& o) const {
      return m_usNumVertices == o.m_usNumVertices && m_usVOffset == o.m_usVOffset &&
             m_usNumTriangles == o.m_usNumTriangles && m_usIOffset == o.m_usIOffset;
    }
  };
  static constexpr uint16_t FREE_HANDLE = 0xFFFF;
  // Change flags of the geometry data set by the editing calls.
  static constexpr uint16_t POSITIONS_CHANGED = 0x1;
  static constexpr uint16_t TEXTURES_CHANGED = 0x8;

  // Capacities and steps below 1 become 1 (triangles count 3 index entries each).
  NiScreenElementsData(bool normals, bool colors, uint16_t textureSets, int32_t maxPolygons, int32_t polygonGrowBy,
                       int32_t maxVertices, int32_t vertexGrowBy, int32_t maxTriangles, int32_t triangleGrowBy);
  ~NiScreenElementsData() override;

  // A polygon of n vertices: t triangles from the list (indices relative to the polygon), or
  // a fan when t is 0. Returns its handle, or -1 (nothing changed) for fewer than 3 vertices,
  // triangles without a list, list indices past the polygon, or totals past 65535.
  int32_t Insert(uint16_t numVertices, uint16_t numTriangles = 0, const uint16_t* triangles = nullptr);
  // Corners (left, top), (left, top + height), (left + width, top + height), (left + width, top)
  // of a four-vertex polygon; false for any other handle.
  bool SetRectangle(int32_t handle, float left, float top, float width, float height);
  bool SetTextures(int32_t handle, uint16_t set, float left, float top, float right, float bottom);
  // The bound of the vertices; the owner calls it after moving them.
  void UpdateBound();

  bool IsBoundDirty() const { return m_bBoundDirty; }
  uint16_t GetNumPolygons() const { return m_usPQuantity; }
  uint16_t GetMaxPolygons() const { return m_usMaxPQuantity; }
  uint16_t GetMaxVertices() const { return m_usMaxVQuantity; }
  uint16_t GetMaxIndices() const { return m_usMaxIQuantity; }
  // Null for a handle out of range or free.
  const Polygon* GetPolygon(int32_t handle) const;

  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) override;
  bool IsEqual(NiObject* other) override;

protected:
  NiScreenElementsData() = default;

  // The polygon record of a handle in use, else null.
  Polygon* FindPolygon(int32_t handle) const;
  // Capacity that covers `needed` in steps of `growBy` from `capacity` (at most 65535).
  static uint16_t GrownCapacity(uint16_t capacity, uint32_t needed, uint16_t growBy);
  // Vertex arrays of `capacity` entries (texture sets at the current stride), keeping their
  // contents.
  void ResizeVertexArrays(uint16_t capacity);
  void ResizeIndexArray(uint16_t capacity);
  // Texture sets moved from one stride to another.
  void RestrideTextures(uint16_t oldStride, uint16_t newStride);
  bool GrowPolygons(uint16_t capacity);
  // Loaded data holds its arrays at their stored lengths: bring them to the capacities.
  void ReachCapacities();
  bool IsConsistent() const;

  Polygon* m_akPolygon = nullptr;
  uint16_t* m_ausPIndexer = nullptr;
  uint16_t m_usMaxPQuantity = 0;
  uint16_t m_usPGrowBy = 0;
  uint16_t m_usPQuantity = 0;
  uint16_t m_usMaxVQuantity = 0;
  uint16_t m_usVGrowBy = 0;
  uint16_t m_usMaxIQuantity = 0;
  uint16_t m_usIGrowBy = 0;
  bool m_bBoundDirty = false;
  // False after a load until the arrays reach the capacities.
  bool m_bArraysAtCapacity = true;
};

using NiScreenElementsDataPtr = NiPointer<NiScreenElementsData>;

class NiScreenElements : public NiTriShape {
  NiDeclareRTTI
  NiDeclareCreate(NiScreenElements)
  NiDeclareClone(NiScreenElements)
  NiDeclareViewerStrings
public:
  NiScreenElements() = default;
  explicit NiScreenElements(NiScreenElementsData* data);

  // Null when the data is of another class (a file may say so).
  NiScreenElementsData* GetElementsData() const { return NiDynamicCast<NiScreenElementsData>(GetModelData()); }
};

using NiScreenElementsPtr = NiPointer<NiScreenElements>;
