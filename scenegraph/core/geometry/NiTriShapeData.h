// Indexed triangle lists, with optional shared-normal groups (vertices at one position that
// share a normal), and the dynamic form whose active counts differ from the totals.
// NIF block: the triangle-based part, list length, has-list byte, list, then the groups.
#pragma once
#include <cstdint>

#include "scenegraph/core/geometry/NiGeometryData.h"

class NiTriShapeData : public NiTriBasedGeomData {
  NiDeclareRTTI
  NiDeclareCreate(NiTriShapeData)
  NiDeclareViewerStrings
public:
  // The vertices that share vertex v's normal.
  struct SharedNormalGroup {
    uint16_t count = 0;
    uint16_t* indices = nullptr;
  };

  NiTriShapeData() = default;
  // Takes the arrays and the list (NiAlloc'd).
  NiTriShapeData(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color, NiTexCoord* texture,
                 uint16_t textureSets, uint16_t nbtMethod, uint16_t triangles, uint16_t* triList);
  ~NiTriShapeData() override;

  // Frees the old list when it differs; the length becomes 3 x the triangle count.
  void SetTriangles(uint16_t triangles, uint16_t* triList);
  uint32_t GetTriListLength() const { return m_uiTriListLength; }
  uint16_t* GetTriList() const { return m_pusTriList; }
  uint16_t GetSharedNormalGroupCount() const { return m_usSharedNormalGroups; }
  const SharedNormalGroup* GetSharedNormalGroups() const { return m_pkSharedNormals; }

  void CalculateNormals() override;
  void GetTriangleIndices(uint16_t triangle, uint16_t& i0, uint16_t& i1, uint16_t& i2) const override;
  void GetStripData(uint16_t& primitives, const uint16_t*& stripLengths, const uint16_t*& indices,
                    uint32_t& indexCount) const override;

  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) override;
  bool IsEqual(NiObject* other) override;

protected:
  // Normals of the first `triangles` triangles, unitized over the first `vertices`.
  void AccumulateNormals(uint32_t triangles, uint32_t vertices);

  uint32_t m_uiTriListLength = 0;
  uint16_t* m_pusTriList = nullptr;

private:
  struct IndexChunk {
    uint16_t* buffer = nullptr;
    uint32_t next = 0;
    uint32_t capacity = 0;
    uint32_t free = 0;
    IndexChunk* older = nullptr;
  };
  // Room for count indices in the pool (newest chunk first); null when none can be had.
  uint16_t* TakeIndices(uint32_t count);
  bool AddChunk(uint32_t capacity);
  void FreeGroups();

  SharedNormalGroup* m_pkSharedNormals = nullptr;
  uint16_t m_usSharedNormalGroups = 0;
  IndexChunk* m_pkNewestChunk = nullptr;
};

using NiTriShapeDataPtr = NiPointer<NiTriShapeData>;

// Triangle list filled at run time: the active vertex and triangle counts are kept apart
// from the totals (and never above them).
class NiTriShapeDynamicData : public NiTriShapeData {
  NiDeclareRTTI
  NiDeclareCreate(NiTriShapeDynamicData)
  NiDeclareViewerStrings
public:
  NiTriShapeDynamicData() = default;
  // The bound covers the active vertices only.
  NiTriShapeDynamicData(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color, NiTexCoord* texture,
                        uint16_t textureSets, uint16_t nbtMethod, uint16_t triangles, uint16_t* triList,
                        uint16_t activeVertices, uint16_t activeTriangles);

  void SetActiveVertexCount(uint16_t count) override;
  void SetVertexCount(uint16_t count) override;
  void SetActiveTriangleCount(uint16_t count) override;
  void SetTriangleCount(uint16_t count) override;
  void GetStripData(uint16_t& primitives, const uint16_t*& stripLengths, const uint16_t*& indices,
                    uint32_t& indexCount) const override;

  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) override;
  bool IsEqual(NiObject* other) override;
};
