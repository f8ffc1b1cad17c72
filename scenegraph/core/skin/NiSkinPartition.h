// A skinned triangle mesh split into partitions the device draws with one bone palette each:
// the palette, the partition's vertices with their weights and palette positions, and its
// triangles or strips. NIF block: the partition count, then each record (see LoadBinary).
#pragma once
#include <cstdint>

#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/object/NiObject.h"

class NiSkinData;

// One partition (NiSkinPartition::Partition). The arrays are NiAlloc'd and owned; the
// renderer data belongs to the renderer, which releases it when it purges the partition.
class NiSkinPartitionRecord : public NiMemObject {
public:
  NiSkinPartitionRecord() = default;
  ~NiSkinPartitionRecord();
  NiSkinPartitionRecord(const NiSkinPartitionRecord&) = delete;
  NiSkinPartitionRecord& operator=(const NiSkinPartitionRecord&) = delete;

  // Entries of the triangle list: the sum of the strip lengths, or 3 per triangle.
  uint32_t GetTriangleListLength() const;
  // Frees the six arrays.
  void FreeArrays();

  uint16_t* m_pusBones = nullptr;         // palette: skin-data bone indices
  float* m_pfWeights = nullptr;           // vertices x bones per vertex
  uint16_t* m_pusVertexMap = nullptr;     // partition vertex -> mesh vertex
  uint8_t* m_pucBonePalette = nullptr;    // vertices x bones per vertex palette positions
  uint16_t* m_pusTriList = nullptr;       // partition-vertex indices
  uint16_t* m_pusStripLengths = nullptr;  // strips entries
  uint16_t m_usVertices = 0;
  uint16_t m_usTriangles = 0;
  uint16_t m_usBones = 0;
  uint16_t m_usStrips = 0;
  uint16_t m_usBonesPerVertex = 0;
  NiGeometryData::RendererData* m_pkBuffData = nullptr;
};

class NiSkinPartition : public NiObject {
  NiDeclareRTTI
  NiDeclareCreate(NiSkinPartition)
  NiDeclareStream
public:
  using Partition = NiSkinPartitionRecord;

  NiSkinPartition() = default;
  ~NiSkinPartition() override;
  NiSkinPartition(const NiSkinPartition&) = delete;
  NiSkinPartition& operator=(const NiSkinPartition&) = delete;

  // Splits the mesh so that no partition uses more than maxBones bones and no vertex more
  // than maxPerVertex (the weakest influences go; seams stay closed). With equal limits the
  // bone indices are made only when asked. False, and no partitions, when a vertex would lose
  // its last bone, for limits of 0, or without bones or data. Replaces earlier partitions.
  bool MakePartitions(const NiTriBasedGeomData* data, const NiSkinData* skin, uint32_t maxBones,
                      uint32_t maxPerVertex, bool makeBoneIndices);

  uint32_t GetPartitionCount() const { return m_uiPartitions; }
  Partition* GetPartitions() const { return m_pkPartitions; }

  // Whether every vertex-map entry names one of `vertices` mesh vertices.
  bool FitsMesh(uint32_t vertices) const;
  // Whether every palette entry names one of `bones` skin bones.
  bool FitsSkin(uint32_t bones) const;

private:
  void FreePartitions();
  bool LoadPartition(NiNifStream& stream, Partition& p);
  static void SavePartition(NiNifStream& stream, const Partition& p);
  static bool SamePartition(const Partition& a, const Partition& b);

  uint32_t m_uiPartitions = 0;
  Partition* m_pkPartitions = nullptr;
};

using NiSkinPartitionPtr = NiPointer<NiSkinPartition>;

// The largest bone count of the partitions; 0 for no skin partition or no partitions.
uint32_t MaxPartitionBoneCount(const NiSkinPartition* partition);
