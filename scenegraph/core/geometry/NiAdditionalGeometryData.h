// Extra per-vertex streams of geometry data: typed streams placed in raw data blocks,
// possibly interleaved. NIF block (10.3.0.7 on): vertex count, the stream records, then the
// blocks, each as groups of contiguous bytes with the component sizes that convert them.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/system/NiTArray.h"

class NiAdditionalGeometryData : public NiObject {
  NiDeclareRTTI
  NiDeclareCreate(NiAdditionalGeometryData)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  // Element types; within each run of four the last digit is the component count.
  enum Type : uint32_t {
    AGD_NITYPE_INVALID = 0,
    AGD_NITYPE_FLOAT1 = 1,
    AGD_NITYPE_FLOAT4 = 4,
    AGD_NITYPE_LONG1 = 5,
    AGD_NITYPE_ULONG1 = 9,
    AGD_NITYPE_SHORT1 = 13,
    AGD_NITYPE_USHORT1 = 17,
    AGD_NITYPE_BYTE1 = 21,
    AGD_NITYPE_UBYTE1 = 25,
    AGD_NITYPE_BLEND1 = 29,
    AGD_NITYPE_BLEND4 = 32,
    AGD_NITYPE_COUNT = 33,
  };
  // Stream flags: keep in bit 0, consistency in bits 1-2.
  enum Flags : uint8_t { AGD_KEEP = 0x01, AGD_MUTABLE = 0x02, AGD_VOLATILE = 0x04, AGD_CONSISTENCY_MASK = 0x06 };
  // Groups per block and components per group a file may carry; streams per block saved.
  static constexpr uint32_t MAX_GROUPS = 25;
  static constexpr uint32_t MAX_COMPONENTS = 25;
  static constexpr uint32_t MAX_STREAMS_PER_BLOCK = 25;

  struct NiAGDDataStream {
    uint8_t m_ucFlags = AGD_MUTABLE;
    uint32_t m_uiType = AGD_NITYPE_INVALID;
    uint32_t m_uiUnitSize = 0;
    uint32_t m_uiTotalSize = 0;
    uint32_t m_uiStride = 0;
    uint32_t m_uiBlockIndex = 0;
    uint32_t m_uiBlockOffset = 0;
  };

  // Owns its bytes (NiMemAlloc'd).
  struct NiAGDDataBlock : public NiMemObject {
    NiAGDDataBlock() = default;
    ~NiAGDDataBlock();
    NiAGDDataBlock(const NiAGDDataBlock&) = delete;
    NiAGDDataBlock& operator=(const NiAGDDataBlock&) = delete;

    uint32_t m_uiDataBlockSize = 0;
    unsigned char* m_pucDataBlock = nullptr;
  };

  NiAdditionalGeometryData();
  // That many default streams (flags MUTABLE), no blocks.
  NiAdditionalGeometryData(uint16_t vertexCount, uint32_t streamCount);
  ~NiAdditionalGeometryData() override;
  NiAdditionalGeometryData(const NiAdditionalGeometryData&) = delete;
  NiAdditionalGeometryData& operator=(const NiAdditionalGeometryData&) = delete;

  // False (nothing changes) for a vertex count other than the object's, a stream index out
  // of range or a block index above the used block slots. Flags stay.
  bool SetDataStream(uint32_t stream, uint32_t block, uint32_t blockOffset, uint32_t type, uint16_t vertexCount,
                     uint32_t unitSize, uint32_t stride);
  // The first element of a usable stream: typed, in a present block that holds every element
  // (offset + (vertices - 1) x stride + unit size).
  bool GetDataStream(uint32_t stream, unsigned char*& data, uint32_t& type, uint16_t& vertexCount,
                     uint32_t& totalSize, uint32_t& unitSize, uint32_t& stride) const;
  // Creates the block when the slot is empty or new; the bytes are copied (copy true; null
  // bytes give zeros) or taken (copy false: NiMemAlloc'd, now owned by the block). A block of
  // another size loses its old bytes first. False when the slot cannot be had.
  bool SetDataBlock(uint32_t block, unsigned char* bytes, uint32_t size, bool copy);
  // Null (size 0) for an empty slot or an index beyond the used slots.
  unsigned char* GetDataBlock(uint32_t block, uint32_t& size) const;
  // Frees the block; with resetStreams every stream in it becomes INVALID with zero sizes.
  bool RemoveDataBlock(uint32_t block, bool resetStreams);
  // Appends the component sizes of the stream's type to sizes[count...]; false (nothing added)
  // when they would pass `capacity`.
  static bool GetComponentSizes(const NiAGDDataStream& stream, uint32_t* sizes, uint32_t& count, uint32_t capacity);
  // "AGD_NITYPE_FLOAT3", ..., "UNKNOWN!!!" above 33.
  static const char* GetTypeName(uint32_t type);

  uint16_t GetVertexCount() const { return m_usVertexCount; }
  uint32_t GetDataStreamCount() const { return m_uiDataStreamCount; }
  // The caller keeps the index below the stream count.
  NiAGDDataStream& GetDataStreamRecord(uint32_t stream) { return m_pkDataStreamEntries[stream]; }
  const NiAGDDataStream& GetDataStreamRecord(uint32_t stream) const { return m_pkDataStreamEntries[stream]; }
  uint32_t GetDataBlockSlotCount() const { return m_aDataBlocks.GetSize(); }

private:
  struct Group;
  uint32_t CollectGroups(uint32_t block, uint32_t blockSize, Group* groups) const;
  bool LoadBlock(NiNifStream& stream, NiAGDDataBlock& block);
  void SaveBlock(NiNifStream& stream, uint32_t index, const NiAGDDataBlock& block) const;

  uint32_t m_uiReserved = 0;
  uint16_t m_usVertexCount = 0;
  uint32_t m_uiDataStreamCount = 0;
  NiAGDDataStream* m_pkDataStreamEntries = nullptr;
  NiTArray<NiAGDDataBlock*> m_aDataBlocks{0, 1};
};

using NiAdditionalGeometryDataPtr = NiPointer<NiAdditionalGeometryData>;
