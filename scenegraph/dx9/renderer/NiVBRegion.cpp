/*
 * Hands out space in vertex buffers in two ways. A block is cut into regions at a used end that
 * moves up with each cut and falls back only when the region ending there is freed. A dynamic
 * buffer is appended to until a request no longer fits, then restarted at offset 0. Region records
 * come from process-wide free lists, which also serve block records.
 */
#include "scenegraph/dx9/renderer/NiVBRegion.h"

#include <memory>

namespace {

// A free list of records allocated `Grow` at a time; records are freed one by one so that one
// still in use when the list is emptied stays valid until it is given back.
template <class T, uint32_t Grow>
class NiVBRecordList {
public:
  ~NiVBRecordList() { Empty(); }
  T* Take() {
    if (m_kFree.empty()) {
      for (uint32_t i = 0; i < Grow; ++i) m_kFree.push_back(new T);
      m_uiAlive += Grow;
    }
    T* record = m_kFree.back();
    m_kFree.pop_back();
    *record = T();
    return record;
  }
  // The record is not deleted here; the next Empty, or the list's destructor, does that.
  void Give(T* record) {
    if (record) m_kFree.push_back(record);
  }
  void Empty() {
    for (T* record : m_kFree) delete record;
    // Must come before the clear, which would make the size 0. With 64 records alive and 3 in use,
    // 61 are subtracted and 3 remain counted.
    m_uiAlive -= uint32_t(m_kFree.size());
    m_kFree.clear();
  }
  uint32_t Alive() const { return m_uiAlive; }

private:
  std::vector<T*> m_kFree;
  uint32_t m_uiAlive = 0;
};

NiVBRecordList<NiVBRegion, 64>& RegionRecords() {
  static NiVBRecordList<NiVBRegion, 64> list;
  return list;
}

NiVBRecordList<NiVBChunk, 32>& ChunkRecords() {
  static NiVBRecordList<NiVBChunk, 32> list;
  return list;
}

}  // namespace

NiVBRegion* NiVBRegionTake() { return RegionRecords().Take(); }
void NiVBRegionGive(NiVBRegion* region) { RegionRecords().Give(region); }
NiVBChunk* NiVBChunkTake() { return ChunkRecords().Take(); }
void NiVBChunkGive(NiVBChunk* chunk) { ChunkRecords().Give(chunk); }
void NiVBEmptyFreeLists() {
  RegionRecords().Empty();
  ChunkRecords().Empty();
}
uint32_t NiVBRegionRecordCount() { return RegionRecords().Alive(); }
uint32_t NiVBChunkRecordCount() { return ChunkRecords().Alive(); }

NiVBRegion* NiVBRegionAllocate(NiVBChunk* block, uint32_t size) {
  // Holes below the used end do not count. In a block of 100 with regions of 40 and 30, freeing
  // the first leaves 70 bytes free in total but only 30 after the end, so a request for 40 gets
  // null.
  if (!block || size > block->m_uiFreeAfter) return nullptr;
  NiVBRegion* region = NiVBRegionTake();
  region->m_pkChunk = block;
  region->m_pkVB = block->m_pkVB;
  region->m_uiOffset = block->m_uiUsedEnd;
  region->m_uiSize = size;
  block->m_uiUsedEnd += size;
  block->m_uiFreeAfter -= size;
  block->m_uiTotalFree -= size;
  std::vector<NiVBRegion*>& slots = block->m_kRegions;
  uint32_t slot = 0;
  while (slot < slots.size() && slots[slot]) ++slot;
  if (slot == slots.size()) slots.push_back(region);
  else slots[slot] = region;
  region->m_uiIndex = slot;
  return region;
}

uint32_t NiVBRegionFree(NiVBChunk* block, uint32_t index) {
  if (!block || index >= block->m_kRegions.size() || !block->m_kRegions[index]) return 0;
  NiVBRegion* region = block->m_kRegions[index];
  // The slot is nulled rather than erased, because the other regions' m_uiIndex values must stay
  // true.
  block->m_kRegions[index] = nullptr;
  const uint32_t size = region->m_uiSize;
  if (uint64_t{region->m_uiOffset} + size == block->m_uiUsedEnd) {
    // Recomputing from the surviving regions also recovers holes just below: if 0-40 is already
    // free, freeing 40-70 takes the end back to 0.
    uint32_t highest = 0;
    for (const NiVBRegion* other : block->m_kRegions) {
      if (other && other->m_uiOffset + other->m_uiSize > highest) highest = other->m_uiOffset + other->m_uiSize;
    }
    block->m_uiUsedEnd = highest;
  }
  block->m_uiTotalFree += size;
  block->m_uiFreeAfter = block->m_uiSize - block->m_uiUsedEnd;
  NiVBRegionGive(region);
  return size;
}

void NiDynamicVB::ReleaseBuffer() {
  if (m_pkVB) m_pkVB->Release();
  m_pkVB = nullptr;
}

IDirect3DVertexBuffer9* NiDynamicVBGetWritePosition(NiDynamicVB& buffer, uint32_t size, uint32_t& offset,
                                                    uint32_t& lockFlags, bool discard, bool softwareProcessing) {
  offset = 0;
  lockFlags = 0;
  if (size > buffer.m_uiCapacity) {
    // 96 stays 96, while 100 becomes 96 + 32 = 128. The 64-bit sum lets a size near 2^32 be
    // refused before the old buffer is released.
    const uint64_t capacity = size % 16 == 0 ? uint64_t{size} : (uint64_t{size} & ~uint64_t{15}) + 32;
    if (capacity > UINT32_MAX) return nullptr;
    buffer.ReleaseBuffer();
    buffer.m_uiCapacity = uint32_t(capacity);
  }
  if (!buffer.m_pkVB) {
    if (!buffer.m_pkDevice) return nullptr;
    const DWORD usage = softwareProcessing ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING
                                           : D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    IDirect3DVertexBuffer9* vb = nullptr;
    // On failure the buffer stays null but keeps its capacity, so the next call tries again.
    if (FAILED(buffer.m_pkDevice->CreateVertexBuffer(buffer.m_uiCapacity, usage, buffer.m_uiFVF, D3DPOOL_DEFAULT, &vb,
                                                     nullptr)) ||
        !vb)
      return nullptr;
    buffer.m_pkVB = vb;
    buffer.m_uiWritePos = 0;
  }
  // With capacity 128 and write position 100, a request for 40 finds 28 bytes and restarts at 0.
  if (discard || buffer.m_uiCapacity - buffer.m_uiWritePos < size) {
    offset = 0;
    buffer.m_uiWritePos = size;
  } else {
    offset = buffer.m_uiWritePos;
    buffer.m_uiWritePos += size;
  }
  lockFlags = offset == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
  return buffer.m_pkVB;
}
