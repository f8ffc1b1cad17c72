/*
 * Stores extra per-vertex data as raw byte blocks, with an array of stream descriptors saying
 * where in which block each stream lies. SetDataStream and SetDataBlock fill the two sides
 * separately; only a block index ties them, and GetDataStream joins them and checks the bounds at
 * lookup. The object owns the descriptors and the block buffers. For saving, CollectGroups merges
 * a block's streams into byte ranges with their component sizes, which SaveBlock writes and
 * LoadBlock reads back, swapping bytes if the file's order differs. Group sizes depend on the
 * vertex count, so it is streamed before the blocks.
 */
#include "scenegraph/core/geometry/NiAdditionalGeometryData.h"

#include <bit>
#include <cstring>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiAdditionalGeometryData, NiObject);
NiImplementCreate(NiAdditionalGeometryData)

namespace {

// Six 32-bit fields and the flags byte.
constexpr uint64_t kStreamRecordBytes = 25;

// Component bytes of the runs FLOAT, LONG, ULONG, SHORT, USHORT, BYTE, UBYTE, BLEND.
const uint32_t kFamilyComponentBytes[] = {4, 4, 4, 2, 2, 1, 1, 1};

const char* const kTypeNames[] = {
    "AGD_NITYPE_INVALID", "AGD_NITYPE_FLOAT1",  "AGD_NITYPE_FLOAT2",  "AGD_NITYPE_FLOAT3",  "AGD_NITYPE_FLOAT4",
    "AGD_NITYPE_LONG1",   "AGD_NITYPE_LONG2",   "AGD_NITYPE_LONG3",   "AGD_NITYPE_LONG4",   "AGD_NITYPE_ULONG1",
    "AGD_NITYPE_ULONG2",  "AGD_NITYPE_ULONG3",  "AGD_NITYPE_ULONG4",  "AGD_NITYPE_SHORT1",  "AGD_NITYPE_SHORT2",
    "AGD_NITYPE_SHORT3",  "AGD_NITYPE_SHORT4",  "AGD_NITYPE_USHORT1", "AGD_NITYPE_USHORT2", "AGD_NITYPE_USHORT3",
    "AGD_NITYPE_USHORT4", "AGD_NITYPE_BYTE1",   "AGD_NITYPE_BYTE2",   "AGD_NITYPE_BYTE3",   "AGD_NITYPE_BYTE4",
    "AGD_NITYPE_UBYTE1",  "AGD_NITYPE_UBYTE2",  "AGD_NITYPE_UBYTE3",  "AGD_NITYPE_UBYTE4",  "AGD_NITYPE_BLEND1",
    "AGD_NITYPE_BLEND2",  "AGD_NITYPE_BLEND3",  "AGD_NITYPE_BLEND4",  "AGD_NITYPE_COUNT",
};
// One invalid entry, eight families of four and the count entry make 34. GetTypeName also accepts
// AGD_NITYPE_COUNT itself, so that last entry is needed.
static_assert(sizeof kTypeNames / sizeof kTypeNames[0] == 34);

// Looks only at the consistency bits; any value other than mutable or volatile reads as static.
const char* ConsistencyName(uint8_t flags) {
  switch (flags & NiAdditionalGeometryData::AGD_CONSISTENCY_MASK) {
    case NiAdditionalGeometryData::AGD_MUTABLE: return "MUTABLE";
    case NiAdditionalGeometryData::AGD_VOLATILE: return "VOLATILE";
    default: return "STATIC";
  }
}

// Needed for block contents, which are read as raw bytes and must be swapped afterwards.
bool FileOrderDiffers(const NiNifStream& stream) {
  return stream.GetSourceIsLittleEndian() != (std::endian::native == std::endian::little);
}

}  // namespace

// A run of streams of one block that occupy one contiguous byte range.
struct NiAdditionalGeometryData::Group {
  // Start of the range, in bytes from the start of the block.
  uint32_t offset = 0;
  uint32_t componentCount = 0;
  // Component widths for one vertex, across all streams of the group in offset order.
  uint32_t componentSizes[MAX_COMPONENTS] = {};
  // Width of one vertex times the vertex count; set in the last pass of CollectGroups.
  uint64_t bytes = 0;
};

// The block owns its buffer, so memory handed to SetDataBlock without copying must be such as
// NiMemFree can release.
NiAdditionalGeometryData::NiAGDDataBlock::~NiAGDDataBlock() { NiMemFree(m_pucDataBlock); }

NiAdditionalGeometryData::NiAdditionalGeometryData() = default;

NiAdditionalGeometryData::NiAdditionalGeometryData(uint16_t vertexCount, uint32_t streamCount)
    : m_usVertexCount(vertexCount) {
  if (streamCount == 0) return;
  m_pkDataStreamEntries = NiAlloc<NiAGDDataStream>(streamCount);
  // After a failed allocation the stream count stays 0, so loops over the streams do nothing.
  if (!m_pkDataStreamEntries) return;
  // NiAlloc gives raw memory, so each descriptor is constructed in place before the count makes it
  // visible.
  for (uint32_t i = 0; i < streamCount; ++i) new (&m_pkDataStreamEntries[i]) NiAGDDataStream;
  m_uiDataStreamCount = streamCount;
}

NiAdditionalGeometryData::~NiAdditionalGeometryData() {
  for (uint32_t i = 0; i < m_aDataBlocks.GetSize(); ++i) delete m_aDataBlocks.RemoveAt(i);
  // Freed as raw memory with no destructor calls, so the descriptor type must not come to own
  // anything.
  NiMemFree(m_pkDataStreamEntries);
}

// ---- streams and blocks -------------------------------------------------------------------

bool NiAdditionalGeometryData::SetDataStream(uint32_t stream, uint32_t block, uint32_t blockOffset, uint32_t type,
                                             uint16_t vertexCount, uint32_t unitSize, uint32_t stride) {
  if (vertexCount != m_usVertexCount || stream >= m_uiDataStreamCount || !m_pkDataStreamEntries) return false;
  // An index equal to the array size is accepted, so a stream can be described just before its
  // block is appended: with 2 blocks, 2 passes and 3 fails.
  if (block > m_aDataBlocks.GetSize()) return false;
  // Computed in 64 bits because it can pass the 32-bit range: 100000 * 65535 is 6553500000, which
  // is refused.
  const uint64_t total = uint64_t(unitSize) * vertexCount;
  if (total > UINT32_MAX) return false;
  NiAGDDataStream& s = m_pkDataStreamEntries[stream];
  // The flags are left as they were. Neither the type nor the fit inside the block is checked
  // here; GetDataStream does that at lookup.
  s.m_uiType = type;
  s.m_uiBlockIndex = block;
  s.m_uiBlockOffset = blockOffset;
  s.m_uiStride = stride;
  s.m_uiUnitSize = unitSize;
  s.m_uiTotalSize = uint32_t(total);
  return true;
}

bool NiAdditionalGeometryData::GetDataStream(uint32_t stream, unsigned char*& data, uint32_t& type,
                                             uint16_t& vertexCount, uint32_t& totalSize, uint32_t& unitSize,
                                             uint32_t& stride) const {
  // On every failure the output arguments are left untouched.
  if (stream >= m_uiDataStreamCount || !m_pkDataStreamEntries) return false;
  const NiAGDDataStream& s = m_pkDataStreamEntries[stream];
  if (s.m_uiType == AGD_NITYPE_INVALID) return false;
  // The stream may name a block that has not been set yet or has been removed.
  const NiAGDDataBlock* block = m_aDataBlocks.GetAt(s.m_uiBlockIndex);
  if (!block || !block->m_pucDataBlock) return false;
  // Every element must lie inside the block.
  uint64_t end = s.m_uiBlockOffset;
  // The last element needs only its own size, not a full stride. Offset 8, stride 16, unit size 12
  // and 3 vertices end at 8 + 2 * 16 + 12 = 52. With no vertices only the offset is checked.
  if (m_usVertexCount > 0) end += uint64_t(m_usVertexCount - 1) * s.m_uiStride + s.m_uiUnitSize;
  if (end > block->m_uiDataBlockSize) return false;
  data = block->m_pucDataBlock + s.m_uiBlockOffset;
  type = s.m_uiType;
  vertexCount = m_usVertexCount;
  // For a stream set by SetDataStream this is the packed size, unit size times vertices, without
  // stride gaps: 36 in the example above, though the data spans 44 bytes.
  totalSize = s.m_uiTotalSize;
  unitSize = s.m_uiUnitSize;
  stride = s.m_uiStride;
  return true;
}

// With copy set, the caller keeps its bytes and the block gets its own buffer; without it, the
// block takes over the pointer and frees it later. Existing blocks are updated in place, so
// streams that name the index stay attached.
bool NiAdditionalGeometryData::SetDataBlock(uint32_t index, unsigned char* bytes, uint32_t size, bool copy) {
  if (index >= NI_ARRAY_MAX_SIZE) return false;
  NiAGDDataBlock* block = m_aDataBlocks.GetAt(index);
  if (!block) {
    if (index >= m_aDataBlocks.GetAllocatedSize() && !m_aDataBlocks.SetSize(index + 1)) return false;
    block = new NiAGDDataBlock;
    // Stored before any buffer exists, so a failed allocation below still leaves an empty block at
    // this index.
    m_aDataBlocks.SetAt(index, block);
  }
  // A copy of equal size reuses the buffer, while a handover replaces it. Handing over the very
  // buffer the block already holds must not free it, since that pointer stays in use.
  if (block->m_pucDataBlock && (block->m_uiDataBlockSize != size || !copy)) {
    // A buffer handed over replaces the old bytes; it is not copied into them.
    if (block->m_pucDataBlock != bytes) {
      NiMemFree(block->m_pucDataBlock);
      block->m_pucDataBlock = nullptr;
    }
  }
  if (!block->m_pucDataBlock) {
    if (copy) {
      if (size > 0) {
        block->m_pucDataBlock = NiAlloc<unsigned char>(size);
        if (!block->m_pucDataBlock) {
          // Keeps the size in step with the null buffer.
          block->m_uiDataBlockSize = 0;
          return false;
        }
        // Null bytes with copy set ask for a new, zero-filled buffer. If a buffer of the same size
        // already exists, its contents are left alone.
        if (bytes) {
          std::memcpy(block->m_pucDataBlock, bytes, size);
        } else {
          std::memset(block->m_pucDataBlock, 0, size);
        }
      }
    } else {
      block->m_pucDataBlock = bytes;
    }
  } else if (copy && bytes && bytes != block->m_pucDataBlock) {
    // Same size: the new bytes replace the old ones in place.
    std::memcpy(block->m_pucDataBlock, bytes, size);
  }
  block->m_uiDataBlockSize = size;
  return true;
}

// The returned pointer still belongs to the block and is good only until the block is removed or
// its buffer replaced. A block with no buffer gives null too.
unsigned char* NiAdditionalGeometryData::GetDataBlock(uint32_t index, uint32_t& size) const {
  const NiAGDDataBlock* block = m_aDataBlocks.GetAt(index);
  if (!block) {
    size = 0;
    return nullptr;
  }
  size = block->m_uiDataBlockSize;
  return block->m_pucDataBlock;
}

bool NiAdditionalGeometryData::RemoveDataBlock(uint32_t index, bool resetStreams) {
  NiAGDDataBlock* block = m_aDataBlocks.GetAt(index);
  if (!block) return false;
  delete m_aDataBlocks.RemoveAt(index);
  // Without a reset, streams keep naming this index: lookups fail until a new block is set there,
  // then work again if the data fits.
  if (!resetStreams) return true;
  for (uint32_t i = 0; i < m_uiDataStreamCount; ++i) {
    NiAGDDataStream& s = m_pkDataStreamEntries[i];
    if (s.m_uiBlockIndex != index) continue;
    s.m_uiType = AGD_NITYPE_INVALID;
    // Index 0 is also a real block, so the invalid type is what marks a stream as unused.
    // CollectGroups still meets such streams under block 0, but they add no components.
    s.m_uiUnitSize = s.m_uiTotalSize = s.m_uiStride = s.m_uiBlockIndex = s.m_uiBlockOffset = 0;
  }
  return true;
}

// Appends to the list, so repeated calls build up the layout of a whole group. False means only
// that the sizes do not fit; invalid or unknown types add nothing and still succeed.
bool NiAdditionalGeometryData::GetComponentSizes(const NiAGDDataStream& stream, uint32_t* sizes, uint32_t& count,
                                                 uint32_t capacity) {
  const uint32_t type = stream.m_uiType;
  if (type == AGD_NITYPE_INVALID || type > AGD_NITYPE_BLEND4) return true;
  // Types run in families of four after the invalid 0. Type 14 is SHORT2: 13 % 4 + 1 = 2
  // components, and 13 / 4 = 3 picks the 2-byte family.
  const uint32_t components = (type - 1) % 4 + 1;
  // Subtracting after the first test avoids the wraparound that adding to count could cause.
  if (count > capacity || components > capacity - count) return false;
  const uint32_t bytes = kFamilyComponentBytes[(type - 1) / 4];
  for (uint32_t i = 0; i < components; ++i) sizes[count++] = bytes;
  return true;
}

const char* NiAdditionalGeometryData::GetTypeName(uint32_t type) {
  return type <= AGD_NITYPE_COUNT ? kTypeNames[type] : "UNKNOWN!!!";
}

// ---- streaming ----------------------------------------------------------------------------

bool NiAdditionalGeometryData::LoadBlock(NiNifStream& stream, NiAGDDataBlock& block) {
  uint32_t size = 0;
  stream.ReadValue(size);
  // The group data fills the block: it cannot be larger than what the file still holds.
  if (!stream.CheckAvailable(size, 1)) return false;
  if (size > 0) {
    block.m_pucDataBlock = NiAlloc<unsigned char>(size);
    if (!block.m_pucDataBlock) {
      stream.SetCorrupt();
      return false;
    }
    // The groups need not cover the whole block, so bytes between them must have a defined value.
    std::memset(block.m_pucDataBlock, 0, size);
  }
  block.m_uiDataBlockSize = size;
  uint32_t groups = 0;
  stream.ReadValue(groups);
  // The offsets go into a fixed array, so the count must be checked before they are read.
  if (groups > MAX_GROUPS) {
    stream.SetCorrupt();
    return false;
  }
  uint32_t offsets[MAX_GROUPS] = {};
  // All offsets come first, then the groups one by one, as SaveBlock writes them.
  if (!stream.ReadValues(offsets, groups)) return false;
  for (uint32_t g = 0; g < groups; ++g) {
    uint32_t components = 0;
    stream.ReadValue(components);
    if (components > MAX_COMPONENTS) {
      stream.SetCorrupt();
      return false;
    }
    uint32_t sizes[MAX_COMPONENTS] = {};
    if (!stream.ReadValues(sizes, components)) return false;
    uint64_t width = 0;
    for (uint32_t c = 0; c < components; ++c) {
      if (sizes[c] != 1 && sizes[c] != 2 && sizes[c] != 4) {
        stream.SetCorrupt();
        return false;
      }
      width += sizes[c];
    }
    // A group with three 4-byte and four 1-byte components is 16 bytes wide, so 100 vertices take
    // 1600 bytes. The 64-bit sum in the next test cannot wrap, even with an offset near the 32-bit
    // limit.
    const uint64_t bytes = width * m_usVertexCount;
    if (uint64_t(offsets[g]) + bytes > size) {
      stream.SetCorrupt();
      return false;
    }
    // An empty block has a null buffer, so stop before doing pointer arithmetic on it.
    if (bytes == 0) continue;
    unsigned char* at = block.m_pucDataBlock + offsets[g];
    if (!stream.ReadBytes(at, uint32_t(bytes))) return false;
    // Each component is swapped at its own width, which is why the sizes are stored with the
    // group.
    if (FileOrderDiffers(stream)) NiBinaryStream::SwapBytes(at, uint32_t(bytes), sizes, components);
  }
  return !stream.IsCorrupt();
}

void NiAdditionalGeometryData::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  stream.ReadValue(m_usVertexCount);
  uint32_t streams = 0;
  stream.ReadValue(streams);
  // Checks the count against the bytes left before allocating, so a damaged count cannot cause a
  // huge allocation.
  if (!stream.CheckAvailable(streams, kStreamRecordBytes)) return;
  if (streams > 0) {
    m_pkDataStreamEntries = NiAlloc<NiAGDDataStream>(streams);
    if (!m_pkDataStreamEntries) {
      stream.SetCorrupt();
      return;
    }
    m_uiDataStreamCount = streams;
  }
  // The loop does not stop on a read error, because every descriptor already counted must be
  // constructed.
  for (uint32_t i = 0; i < streams; ++i) {
    NiAGDDataStream& s = *new (&m_pkDataStreamEntries[i]) NiAGDDataStream;
    stream.ReadValue(s.m_uiType);
    stream.ReadValue(s.m_uiUnitSize);
    stream.ReadValue(s.m_uiTotalSize);
    stream.ReadValue(s.m_uiStride);
    stream.ReadValue(s.m_uiBlockIndex);
    stream.ReadValue(s.m_uiBlockOffset);
    stream.ReadValue(s.m_ucFlags);
  }
  uint32_t blocks = 0;
  stream.ReadValue(blocks);
  // Each block takes at least its one-byte presence flag.
  if (!stream.CheckAvailable(blocks, 1)) return;
  if (blocks > NI_ARRAY_MAX_SIZE || !m_aDataBlocks.SetSize(blocks)) {
    stream.SetCorrupt();
    return;
  }
  for (uint32_t i = 0; i < blocks && !stream.IsCorrupt(); ++i) {
    bool has = false;
    stream.ReadBool(has);
    if (!has) {
      // Empty slots are kept, because streams refer to blocks by position.
      m_aDataBlocks.SetAt(i, nullptr);
      continue;
    }
    auto* block = new NiAGDDataBlock;
    // Stored before it is filled, so the destructor frees it even if LoadBlock fails halfway.
    m_aDataBlocks.SetAt(i, block);
    if (!LoadBlock(stream, *block)) return;
  }
}

void NiAdditionalGeometryData::LinkObject(NiNifStream& stream) { NiObject::LinkObject(stream); }

bool NiAdditionalGeometryData::RegisterStreamables(NiNifStream& stream) {
  return NiObject::RegisterStreamables(stream);
}

// Sorts the block's streams, merges them into groups, then sizes and filters the groups. Each
// stream opens at most one group, so the caller's array needs MAX_STREAMS_PER_BLOCK entries;
// streams past that limit are not collected.
uint32_t NiAdditionalGeometryData::CollectGroups(uint32_t index, uint32_t blockSize, Group* groups) const {
  // The block's streams by ascending offset; equal offsets keep stream order.
  const NiAGDDataStream* members[MAX_STREAMS_PER_BLOCK];
  uint32_t count = 0;
  for (uint32_t i = 0; i < m_uiDataStreamCount && count < MAX_STREAMS_PER_BLOCK; ++i) {
    const NiAGDDataStream& s = m_pkDataStreamEntries[i];
    if (s.m_uiBlockIndex != index) continue;
    // Insertion sort: offsets 12, 0, 12 become 0, 12, 12, and the strict comparison keeps the two
    // equal ones in stream order.
    uint32_t at = count++;
    while (at > 0 && members[at - 1]->m_uiBlockOffset > s.m_uiBlockOffset) {
      members[at] = members[at - 1];
      --at;
    }
    members[at] = &s;
  }
  uint32_t groupCount = 0;
  // End of the stream that opened the group; later members do not move it. Three streams of 1200
  // bytes at 0, 1200 and 2400 give two groups: 1200 is not past the end, 2400 is.
  uint64_t groupEnd = 0;
  // Marks the open group as having more than MAX_COMPONENTS components. Such a group is dropped
  // whole when the next one opens or the loop ends.
  bool overflow = false;
  for (uint32_t i = 0; i < count; ++i) {
    const NiAGDDataStream& s = *members[i];
    if (groupCount == 0 || s.m_uiBlockOffset > groupEnd) {
      // A stream that starts beyond the starting stream of the group opens a new one.
      if (groupCount > 0 && overflow) --groupCount;
      Group& g = groups[groupCount++];
      // The slot may hold a dropped group, so its old component list must be cleared.
      g = Group();
      g.offset = s.m_uiBlockOffset;
      groupEnd = uint64_t(s.m_uiBlockOffset) + s.m_uiTotalSize;
      overflow = false;
    }
    Group& g = groups[groupCount - 1];
    if (!GetComponentSizes(s, g.componentSizes, g.componentCount, MAX_COMPONENTS)) overflow = true;
  }
  if (groupCount > 0 && overflow) --groupCount;
  // Groups a reader would refuse (bytes beyond the block) are left out.
  uint32_t kept = 0;
  for (uint32_t i = 0; i < groupCount; ++i) {
    Group& g = groups[i];
    uint64_t width = 0;
    for (uint32_t c = 0; c < g.componentCount; ++c) width += g.componentSizes[c];
    g.bytes = width * m_usVertexCount;
    // Same bound as in LoadBlock. Moving kept groups forward is harmless, since kept never passes
    // i.
    if (uint64_t(g.offset) + g.bytes <= blockSize) groups[kept++] = g;
  }
  return kept;
}

// The field order must mirror LoadBlock. Bytes outside the kept groups are not written and read
// back as zero.
void NiAdditionalGeometryData::SaveBlock(NiNifStream& stream, uint32_t index, const NiAGDDataBlock& block) const {
  stream.WriteValue(block.m_uiDataBlockSize);
  Group groups[MAX_STREAMS_PER_BLOCK];
  // A block without a buffer saves its size and no groups; if that size is not 0, it loads as a
  // zero-filled buffer.
  const uint32_t count = block.m_pucDataBlock ? CollectGroups(index, block.m_uiDataBlockSize, groups) : 0;
  stream.WriteValue(count);
  for (uint32_t g = 0; g < count; ++g) stream.WriteValue(groups[g].offset);
  for (uint32_t g = 0; g < count; ++g) {
    const Group& group = groups[g];
    stream.WriteValue(group.componentCount);
    stream.WriteValues(group.componentSizes, group.componentCount);
    stream.WriteBytes(block.m_pucDataBlock + group.offset, uint32_t(group.bytes));
  }
}

void NiAdditionalGeometryData::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.WriteValue(m_usVertexCount);
  stream.WriteValue(m_uiDataStreamCount);
  // Each record must stay at six 32-bit fields and one byte, the size LoadBinary uses to check the
  // count.
  for (uint32_t i = 0; i < m_uiDataStreamCount; ++i) {
    const NiAGDDataStream& s = m_pkDataStreamEntries[i];
    stream.WriteValue(s.m_uiType);
    stream.WriteValue(s.m_uiUnitSize);
    stream.WriteValue(s.m_uiTotalSize);
    stream.WriteValue(s.m_uiStride);
    stream.WriteValue(s.m_uiBlockIndex);
    stream.WriteValue(s.m_uiBlockOffset);
    stream.WriteValue(s.m_ucFlags);
  }
  const uint32_t blocks = m_aDataBlocks.GetSize();
  stream.WriteValue(blocks);
  for (uint32_t i = 0; i < blocks; ++i) {
    const NiAGDDataBlock* block = m_aDataBlocks.GetAt(i);
    stream.WriteBool(block != nullptr);
    if (block) SaveBlock(stream, i, *block);
  }
}

bool NiAdditionalGeometryData::IsEqual(NiObject* other) {
  // The base must have refused null and other classes before the cast.
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiAdditionalGeometryData*>(other);
  if (m_usVertexCount != o->m_usVertexCount || m_uiDataStreamCount != o->m_uiDataStreamCount) return false;
  for (uint32_t i = 0; i < m_uiDataStreamCount; ++i) {
    const NiAGDDataStream& a = m_pkDataStreamEntries[i];
    const NiAGDDataStream& b = o->m_pkDataStreamEntries[i];
    if (a.m_uiType != b.m_uiType || a.m_uiUnitSize != b.m_uiUnitSize || a.m_uiTotalSize != b.m_uiTotalSize ||
        a.m_uiStride != b.m_uiStride || a.m_uiBlockIndex != b.m_uiBlockIndex ||
        a.m_uiBlockOffset != b.m_uiBlockOffset || a.m_ucFlags != b.m_ucFlags) {
      return false;
    }
  }
  if (m_aDataBlocks.GetSize() != o->m_aDataBlocks.GetSize()) return false;
  for (uint32_t i = 0; i < m_aDataBlocks.GetSize(); ++i) {
    const NiAGDDataBlock* a = m_aDataBlocks.GetAt(i);
    const NiAGDDataBlock* b = o->m_aDataBlocks.GetAt(i);
    if ((a == nullptr) != (b == nullptr)) return false;
    if (!a) continue;
    if (a->m_uiDataBlockSize != b->m_uiDataBlockSize) return false;
    if ((a->m_pucDataBlock == nullptr) != (b->m_pucDataBlock == nullptr)) return false;
    // Compares the whole buffer, including bytes no stream covers, so a saved and reloaded copy
    // can differ if such bytes were not zero.
    if (a->m_pucDataBlock && std::memcmp(a->m_pucDataBlock, b->m_pucDataBlock, a->m_uiDataBlockSize) != 0) {
      return false;
    }
  }
  return true;
}

void NiAdditionalGeometryData::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiAdditionalGeometryData"));
  strings->Add(NiGetViewerUShortString("m_usVertexCount", m_usVertexCount));
  strings->Add(NiGetViewerUIntString("m_uiDataStreamCount", m_uiDataStreamCount));
  for (uint32_t i = 0; i < m_uiDataStreamCount; ++i) {
    const NiAGDDataStream& s = m_pkDataStreamEntries[i];
    strings->Add(NiGetViewerUIntString("    DataStream Index", i));
    // A type past the table, which a file can supply, shows as unknown.
    strings->Add(NiGetViewerTextString("        m_uiType", GetTypeName(s.m_uiType)));
    strings->Add(NiGetViewerUIntString("        m_uiUnitSize", s.m_uiUnitSize));
    strings->Add(NiGetViewerUIntString("        m_uiTotalSize", s.m_uiTotalSize));
    strings->Add(NiGetViewerUIntString("        m_uiStride", s.m_uiStride));
    strings->Add(NiGetViewerUIntString("        m_uiBlockIndex", s.m_uiBlockIndex));
    strings->Add(NiGetViewerUIntString("        m_uiBlockOffset", s.m_uiBlockOffset));
    strings->Add(NiGetViewerBoolString("        Keep", (s.m_ucFlags & AGD_KEEP) != 0));
    strings->Add(NiGetViewerTextString("        Consistency", ConsistencyName(s.m_ucFlags)));
  }
  strings->Add(NiGetViewerUIntString("m_aDataBlocks.GetSize()", m_aDataBlocks.GetSize()));
  for (uint32_t i = 0; i < m_aDataBlocks.GetSize(); ++i) {
    const NiAGDDataBlock* block = m_aDataBlocks.GetAt(i);
    strings->Add(NiGetViewerUIntString("    DataBlock Index", i));
    if (block) {
      strings->Add(NiGetViewerUIntString("        m_uiDataBlockSize", block->m_uiDataBlockSize));
      strings->Add(NiGetViewerPointerString("        m_pucDataBlock", block->m_pucDataBlock));
    } else {
      // Empty slots print the same two labels, so the listing keeps its shape.
      strings->Add(NiGetViewerUIntString("        m_uiDataBlockSize", 0));
      strings->Add(NiGetViewerTextString("        m_pucDataBlock", "NULL"));
    }
  }
}
