/*
 * Reads, writes, compares and frees the partitions of a skinned mesh, which come either from a
 * stream or from MakePartitions. Each record keeps five counts, and the array lengths follow from
 * them (with strips, the triangle list also from the strip lengths), so the counts are read and
 * compared before the arrays they size. LoadPartition checks that triangle and palette entries
 * stay inside their own record, while FitsMesh and FitsSkin check the indices that point out to
 * the mesh and the skin. A null pointer means an absent array, which the stream expresses with
 * has-flags for four of the six arrays.
 */
#include "scenegraph/core/skin/NiSkinPartition.h"

#include <algorithm>
#include <cstring>

#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiSkinPartition, NiObject);
NiImplementCreate(NiSkinPartition)

namespace {

// Five 16-bit counts and the four has-flags of one record.
constexpr uint64_t kPartitionRecordBytes = 5 * 2 + 4;

template <class T>
T* ReadArray(NiNifStream& stream, uint64_t count) {
  // The size is checked against the stream before allocating, so a damaged count does not ask for
  // a huge block. Zero entries still give a one-element block, which keeps a present but empty
  // array distinct from an absent one.
  if (!stream.CheckAvailable(count, sizeof(T))) return nullptr;
  T* values = NiAlloc<T>(count ? size_t(count) : 1);
  if (!values) {
    stream.SetCorrupt();
    return nullptr;
  }
  if (!stream.ReadValues(values, uint32_t(count))) {
    NiMemFree(values);
    return nullptr;
  }
  return values;
}

template <class T>
void WriteArray(NiNifStream& stream, const T* values, uint64_t count) {
  // An array without a has-flag is written even when null, as `count` default values: the reader
  // takes its length from the counts and would otherwise lose its place in the stream.
  if (values) {
    stream.WriteValues(values, uint32_t(count));
    return;
  }
  for (uint64_t i = 0; i < count; ++i) stream.WriteValue(T());
}

template <class T>
bool SameBytes(const T* a, const T* b, uint64_t count) {
  // Null against non-null differs even at count 0. The comparison is by bytes, so weights of 0.0
  // and -0.0 count as different.
  if ((a == nullptr) != (b == nullptr)) return false;
  return !a || count == 0 || std::memcmp(a, b, size_t(count) * sizeof(T)) == 0;
}

}  // namespace

// ---- records ------------------------------------------------------------------------------

NiSkinPartitionRecord::~NiSkinPartitionRecord() { FreeArrays(); }

void NiSkinPartitionRecord::FreeArrays() {
  NiMemFree(m_pusBones);
  NiMemFree(m_pfWeights);
  NiMemFree(m_pusVertexMap);
  NiMemFree(m_pucBonePalette);
  NiMemFree(m_pusTriList);
  NiMemFree(m_pusStripLengths);
  // Cleared so that the destructor's call does not free the arrays again after an explicit one.
  // The counts keep their values.
  m_pusBones = m_pusVertexMap = m_pusTriList = m_pusStripLengths = nullptr;
  m_pfWeights = nullptr;
  m_pucBonePalette = nullptr;
}

uint32_t NiSkinPartitionRecord::GetTriangleListLength() const {
  // Strips lie end to end in the same array: strip lengths 5 and 4 give 9 entries, while 10
  // triangles without strips give 30. Even 65535 strips of 65535 indices stay within 32 bits.
  if (m_usStrips == 0) return 3u * m_usTriangles;
  uint32_t sum = 0;
  for (uint32_t i = 0; m_pusStripLengths && i < m_usStrips; ++i) sum += m_pusStripLengths[i];
  return sum;
}

// ---- partitions ---------------------------------------------------------------------------

uint32_t MaxPartitionBoneCount(const NiSkinPartition* partition) {
  if (!partition || !partition->GetPartitions()) return 0;
  uint32_t most = 0;
  for (uint32_t i = 0; i < partition->GetPartitionCount(); ++i) {
    most = std::max<uint32_t>(most, partition->GetPartitions()[i].m_usBones);
  }
  return most;
}

NiSkinPartition::~NiSkinPartition() {
  // The renderer is told while the records still exist, since FreePartitions deletes them right
  // after and does not release the renderer's data.
  if (NiRenderer* renderer = NiRenderer::GetCurrent()) renderer->PurgeSkinPartitionData(this);
  FreePartitions();
}

void NiSkinPartition::FreePartitions() {
  delete[] m_pkPartitions;
  m_pkPartitions = nullptr;
  m_uiPartitions = 0;
}

bool NiSkinPartition::FitsMesh(uint32_t vertices) const {
  for (uint32_t p = 0; p < m_uiPartitions; ++p) {
    const Partition& part = m_pkPartitions[p];
    // Without a map, partition vertices stand for the mesh vertices of the same number, so
    // comparing the counts is enough.
    if (!part.m_pusVertexMap) {
      if (part.m_usVertices > vertices) return false;
      continue;
    }
    for (uint32_t i = 0; i < part.m_usVertices; ++i) {
      if (part.m_pusVertexMap[i] >= vertices) return false;
    }
  }
  return true;
}

bool NiSkinPartition::FitsSkin(uint32_t bones) const {
  for (uint32_t p = 0; p < m_uiPartitions; ++p) {
    const Partition& part = m_pkPartitions[p];
    for (uint32_t i = 0; part.m_pusBones && i < part.m_usBones; ++i) {
      if (part.m_pusBones[i] >= bones) return false;
    }
  }
  return true;
}

// ---- streaming ----------------------------------------------------------------------------

bool NiSkinPartition::LoadPartition(NiNifStream& stream, Partition& p) {
  stream.ReadValue(p.m_usVertices);
  stream.ReadValue(p.m_usTriangles);
  stream.ReadValue(p.m_usBones);
  stream.ReadValue(p.m_usStrips);
  stream.ReadValue(p.m_usBonesPerVertex);
  // Widened before multiplying: two 16-bit counts promote to int, which 65535 x 65535 would
  // overflow.
  const uint64_t rowEntries = uint64_t(p.m_usVertices) * p.m_usBonesPerVertex;
  p.m_pusBones = ReadArray<uint16_t>(stream, p.m_usBones);
  bool has = false;
  stream.ReadBool(has);
  if (has) p.m_pusVertexMap = ReadArray<uint16_t>(stream, p.m_usVertices);
  stream.ReadBool(has);
  if (has) p.m_pfWeights = ReadArray<float>(stream, rowEntries);
  // The strip lengths have to be in place before the triangle list, because their sum is its
  // length.
  if (p.m_usStrips > 0) p.m_pusStripLengths = ReadArray<uint16_t>(stream, p.m_usStrips);
  stream.ReadBool(has);
  if (has) {
    const uint32_t length = p.GetTriangleListLength();
    p.m_pusTriList = ReadArray<uint16_t>(stream, length);
    for (uint32_t i = 0; p.m_pusTriList && i < length; ++i) {
      if (p.m_pusTriList[i] >= p.m_usVertices) {
        stream.SetCorrupt();
        return false;
      }
    }
  }
  stream.ReadBool(has);
  if (has) {
    p.m_pucBonePalette = ReadArray<uint8_t>(stream, rowEntries);
    for (uint64_t i = 0; p.m_pucBonePalette && i < rowEntries; ++i) {
      if (p.m_pucBonePalette[i] >= p.m_usBones) {
        stream.SetCorrupt();
        return false;
      }
    }
  }
  // Failed array reads above do not return at once; they leave null pointers, which the checking
  // loops skip, and the stream's state decides here.
  return !stream.IsCorrupt();
}

void NiSkinPartition::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  uint32_t count = 0;
  stream.ReadValue(count);
  if (!stream.CheckAvailable(count, kPartitionRecordBytes) || count == 0) return;
  m_pkPartitions = new Partition[count];
  // Set before the records are read: if one fails, the loop stops, the later records stay empty
  // and the destructor frees them all.
  m_uiPartitions = count;
  for (uint32_t i = 0; i < count; ++i) {
    if (!LoadPartition(stream, m_pkPartitions[i])) return;
  }
}

void NiSkinPartition::LinkObject(NiNifStream& stream) { NiObject::LinkObject(stream); }

bool NiSkinPartition::RegisterStreamables(NiNifStream& stream) { return NiObject::RegisterStreamables(stream); }

void NiSkinPartition::SavePartition(NiNifStream& stream, const Partition& p) {
  stream.WriteValue(p.m_usVertices);
  stream.WriteValue(p.m_usTriangles);
  stream.WriteValue(p.m_usBones);
  stream.WriteValue(p.m_usStrips);
  stream.WriteValue(p.m_usBonesPerVertex);
  const uint64_t rowEntries = uint64_t(p.m_usVertices) * p.m_usBonesPerVertex;
  WriteArray(stream, p.m_pusBones, p.m_usBones);
  stream.WriteBool(p.m_pusVertexMap != nullptr);
  if (p.m_pusVertexMap) WriteArray(stream, p.m_pusVertexMap, p.m_usVertices);
  stream.WriteBool(p.m_pfWeights != nullptr);
  if (p.m_pfWeights) WriteArray(stream, p.m_pfWeights, rowEntries);
  if (p.m_usStrips > 0) WriteArray(stream, p.m_pusStripLengths, p.m_usStrips);
  stream.WriteBool(p.m_pusTriList != nullptr);
  if (p.m_pusTriList) WriteArray(stream, p.m_pusTriList, p.GetTriangleListLength());
  stream.WriteBool(p.m_pucBonePalette != nullptr);
  if (p.m_pucBonePalette) WriteArray(stream, p.m_pucBonePalette, rowEntries);
}

void NiSkinPartition::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.WriteValue(m_uiPartitions);
  for (uint32_t i = 0; i < m_uiPartitions; ++i) SavePartition(stream, m_pkPartitions[i]);
}

bool NiSkinPartition::SamePartition(const Partition& a, const Partition& b) {
  // Equal counts are established first because the lengths below are taken from `a` and used to
  // read the arrays of `b` as well. Renderer data takes no part in the comparison.
  if (a.m_usVertices != b.m_usVertices || a.m_usTriangles != b.m_usTriangles || a.m_usBones != b.m_usBones ||
      a.m_usStrips != b.m_usStrips || a.m_usBonesPerVertex != b.m_usBonesPerVertex) {
    return false;
  }
  const uint64_t rowEntries = uint64_t(a.m_usVertices) * a.m_usBonesPerVertex;
  if (!SameBytes(a.m_pusBones, b.m_pusBones, a.m_usBones)) return false;
  if (!SameBytes(a.m_pusVertexMap, b.m_pusVertexMap, a.m_usVertices)) return false;
  if (!SameBytes(a.m_pfWeights, b.m_pfWeights, rowEntries)) return false;
  if (a.m_usStrips > 0 && !SameBytes(a.m_pusStripLengths, b.m_pusStripLengths, a.m_usStrips)) return false;
  if (a.GetTriangleListLength() != b.GetTriangleListLength()) return false;
  if (!SameBytes(a.m_pusTriList, b.m_pusTriList, a.GetTriangleListLength())) return false;
  return SameBytes(a.m_pucBonePalette, b.m_pucBonePalette, rowEntries);
}

bool NiSkinPartition::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiSkinPartition*>(other);
  if (m_uiPartitions != o->m_uiPartitions) return false;
  for (uint32_t i = 0; i < m_uiPartitions; ++i) {
    if (!SamePartition(m_pkPartitions[i], o->m_pkPartitions[i])) return false;
  }
  return true;
}
