// Triangle strips: a strip of n indices makes n - 2 triangles, odd ones with their first two
// corners swapped. NIF block: the triangle-based part, strip count, lengths, has-lists
// byte and the lists (nothing after a count of 0).
#pragma once
#include <cstdint>

#include "scenegraph/core/geometry/NiGeometryData.h"

class NiTriStripsData : public NiTriBasedGeomData {
  NiDeclareRTTI
  NiDeclareCreate(NiTriStripsData)
  NiDeclareViewerStrings
public:
  NiTriStripsData() = default;
  ~NiTriStripsData() override;

  // Takes the arrays (NiAlloc'd) and the strip count; the triangle counts stay.
  void Replace(uint16_t strips, uint16_t* stripLengths, uint16_t* stripLists);
  uint16_t GetStripCount() const { return m_usStrips; }
  const uint16_t* GetStripLengths() const { return m_pusStripLengths; }
  const uint16_t* GetStripLists() const { return m_pusStripLists; }
  // Entries of the lists: 2 x strips + triangles.
  uint32_t GetStripListLength() const { return 2u * m_usStrips + m_usTriangles; }

  void CalculateNormals() override;
  void GetTriangleIndices(uint16_t triangle, uint16_t& i0, uint16_t& i1, uint16_t& i2) const override;
  void GetStripData(uint16_t& primitives, const uint16_t*& stripLengths, const uint16_t*& indices,
                    uint32_t& indexCount) const override;
  uint32_t GetBlockAllocationSize() const override;

  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) override;
  bool IsEqual(NiObject* other) override;

private:
  uint16_t m_usStrips = 0;
  uint16_t* m_pusStripLengths = nullptr;
  uint16_t* m_pusStripLists = nullptr;
};

using NiTriStripsDataPtr = NiPointer<NiTriStripsData>;
