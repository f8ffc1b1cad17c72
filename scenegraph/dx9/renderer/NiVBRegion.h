// What geometry groups cut vertex buffers with: a region (one stream's place in a
// vertex buffer), the block a shared group cuts into regions, the dynamic vertex buffer that is
// appended to with no-overwrite locks and refilled with discard locks, and the process-wide
// free lists of region and block records.
#pragma once
#include <cstdint>
#include <vector>

#include <d3d9.h>

class NiVBFormatPool;
class NiVBChunk;
struct NiDynamicVB;

// One stream of one geometry in a vertex buffer (a chip). The shared group's regions belong
// to a chunk and come from the process-wide pool; the dynamic group's name the dynamic buffer
// they were last written into; the unshared group's have no owner.
struct NiVBRegion {
  uint32_t m_uiIndex = 0;                // slot in the chunk's region array
  NiVBChunk* m_pkChunk = nullptr;        // shared group
  NiDynamicVB* m_pkDynamicVB = nullptr;  // dynamic group
  IDirect3DVertexBuffer9* m_pkVB = nullptr;
  uint32_t m_uiOffset = 0;
  uint32_t m_uiLockFlags = 0;  // for the next write (dynamic group)
  uint32_t m_uiSize = 0;
  NiVBRegion* m_pkPrev = nullptr;
  NiVBRegion* m_pkNext = nullptr;
};

// One vertex buffer of a shared group's format pool, cut into regions from its start.
class NiVBChunk {
public:
  NiVBFormatPool* m_pkPool = nullptr;
  uint32_t m_uiIndex = 0;  // slot in the pool's chunk array
  IDirect3DVertexBuffer9* m_pkVB = nullptr;
  uint32_t m_uiSize = 0;
  uint32_t m_uiFormatKey = 0;
  uint32_t m_uiPoolFlags = 0;
  uint32_t m_uiUsage = 0;
  D3DPOOL m_ePool = D3DPOOL_MANAGED;
  uint32_t m_uiUsedEnd = 0;    // bytes cut from the start
  uint32_t m_uiFreeAfter = 0;  // free bytes after the used end
  uint32_t m_uiTotalFree = 0;
  std::vector<NiVBRegion*> m_kRegions;  // empty slots are null and reused first
  NiVBChunk* m_pkPrev = nullptr;
  NiVBChunk* m_pkNext = nullptr;
  bool m_bListed = false;  // in the pool's list of chunks with free space

  // Back to the state of a fresh record.
  void Clear() { *this = NiVBChunk(); }
};

// Cuts `size` bytes at the block's used end; null when they do not fit after it.
NiVBRegion* NiVBRegionAllocate(NiVBChunk* block, uint32_t size);
// Gives back the region in slot `index`: its size, 0 for an empty slot.
uint32_t NiVBRegionFree(NiVBChunk* block, uint32_t index);

// Records of the process-wide free lists. The lists grow by a fixed number of records when
// empty; emptying frees the records on the lists (records in use are freed when given back).
NiVBRegion* NiVBRegionTake();
void NiVBRegionGive(NiVBRegion* region);
NiVBChunk* NiVBChunkTake();
void NiVBChunkGive(NiVBChunk* chunk);
void NiVBEmptyFreeLists();
// Records alive, on the lists or in use (for tests and leak checks).
uint32_t NiVBRegionRecordCount();
uint32_t NiVBChunkRecordCount();

// A dynamic vertex buffer in the default pool, appended to until full.
struct NiDynamicVB {
  IDirect3DVertexBuffer9* m_pkVB = nullptr;  // one reference, or null
  uint32_t m_uiCapacity = 0;
  uint32_t m_uiWritePos = 0;
  uint32_t m_uiFVF = 0;
  IDirect3DDevice9* m_pkDevice = nullptr;  // not counted: the group holds the device

  NiDynamicVB() = default;
  NiDynamicVB(IDirect3DDevice9* device, uint32_t capacity, uint32_t fvf)
      : m_uiCapacity(capacity), m_uiFVF(fvf), m_pkDevice(device) {}
  ~NiDynamicVB() { ReleaseBuffer(); }
  NiDynamicVB(const NiDynamicVB&) = delete;
  NiDynamicVB& operator=(const NiDynamicVB&) = delete;
  void ReleaseBuffer();
};

// Where the next `size` bytes go: the offset and the lock flags (D3DLOCK_DISCARD at offset 0,
// else D3DLOCK_NOOVERWRITE). A request larger than the buffer replaces it with one that fits;
// a missing buffer is created (dynamic, write-only, software processing when asked). Null when
// the buffer cannot be created or the size cannot be held in 32 bits.
IDirect3DVertexBuffer9* NiDynamicVBGetWritePosition(NiDynamicVB& buffer, uint32_t size, uint32_t& offset,
                                                    uint32_t& lockFlags, bool discard, bool softwareProcessing);
