/*
 * Supplies vertex buffer memory to buffer data under three policies: regions cut from pooled
 * chunks, one managed buffer per stream, or rewritable dynamic buffers. Adding geometry only
 * creates and attaches an empty buffer data; CreateChip later finds the memory, once vertex count,
 * strides and format are set, and leaves storing the returned region to its caller. Removal clears
 * the owner's pointer, detaches the buffer data, which gives its regions back through the group's
 * own ReleaseChip, and deletes it. Shared and unshared regions belong to one stream of one buffer
 * data, while dynamic regions stay with the group and are reused.
 */
#include "scenegraph/dx9/renderer/NiGeometryGroup.h"

#include <algorithm>

#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/geometry/NiTriStripsData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/special/NiScreenGeometry.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"

namespace {

// These two bits are added to a format key so that stride keys and software processing keys get
// pools of their own.
constexpr uint32_t kNoFvfKey = 0x80000000u;
constexpr uint32_t kSoftwareKey = 0x40000000u;

// Bytes of `vertices` vertices of `stride` bytes; false past 32 bits.
bool StreamBytes(uint32_t vertices, uint32_t stride, uint32_t& bytes) {
  // The product is taken in 64 bits, so 65536 vertices of 65536 bytes give 2^32 and are refused
  // instead of wrapping to 0.
  const uint64_t n = uint64_t{vertices} * stride;
  if (n > UINT32_MAX) return false;
  bytes = uint32_t(n);
  return true;
}

// The key of a stream's format: the FVF, or the stride marked as such.
uint32_t FormatKey(const NiGeometryBufferData* buffer, uint32_t stride) {
  // A stride of 32 without an FVF gives 0x80000020, which keeps it apart from an FVF code of the
  // value 32.
  return buffer->GetFVF() ? buffer->GetFVF() : (stride | kNoFvfKey);
}

uint32_t GeometryPrimitiveType(const NiGeometryData* data) {
  if (NiObject::IsKindOf(NiTriStripsData::ms_RTTI, data)) return D3DPT_TRIANGLESTRIP;
  return D3DPT_TRIANGLELIST;
}

}  // namespace

// ---- group base --------------------------------------------------------------------------

NiGeometryGroupBase::~NiGeometryGroupBase() {
  // Buffer data can outlive the group; clearing the back pointer keeps their destructors from
  // calling into it. Regions must be back by now, because ReleaseChip belongs to the derived
  // classes, whose destructors call DetachAll first.
  for (NiGeometryBufferData* buffer : m_kAttached) buffer->SetGroup(nullptr);
  m_kAttached.clear();
  if (m_pkD3DDevice) m_pkD3DDevice->Release();
  m_pkD3DDevice = nullptr;
}

void NiGeometryGroupBase::SetDevice(IDirect3DDevice9* device) {
  if (device == m_pkD3DDevice) return;
  // The new device gains its reference before the old one loses its own; passing null just drops
  // the held device.
  if (device) device->AddRef();
  if (m_pkD3DDevice) m_pkD3DDevice->Release();
  m_pkD3DDevice = device;
}

void NiGeometryGroupBase::Attach(NiGeometryBufferData* buffer) {
  if (!buffer) return;
  // An attached buffer data counts as one reference on the group, which Detach takes off again.
  m_uiRefCount.fetch_add(1);
  buffer->SetGroup(this);
  m_kAttached.insert(buffer);
}

void NiGeometryGroupBase::Detach(NiGeometryBufferData* buffer) {
  if (!buffer) return;
  // The count falls only if the buffer data was really in the set, so a second Detach does not
  // lower it twice.
  if (m_kAttached.erase(buffer)) m_uiRefCount.fetch_sub(1);
  buffer->SetGroup(nullptr);
  // The back pointer is already null here, but the regions still return properly because this
  // group's own ReleaseChip is called.
  for (uint32_t s = 0; s < buffer->GetStreamCount(); ++s) ReleaseChip(buffer, s);
  buffer->ReleaseIndexBuffer();
}

// Called by the buffer data's destructor after it has given back its regions, so that the set
// keeps no pointer to a deleted object.
void NiGeometryGroupBase::Forget(NiGeometryBufferData* buffer) { m_kAttached.erase(buffer); }

void NiGeometryGroupBase::DetachAll() {
  // The walk runs over a copy, independent of changes to the set. Unlike Detach, this leaves the
  // index buffers with their buffer data.
  std::vector<NiGeometryBufferData*> attached(m_kAttached.begin(), m_kAttached.end());
  for (NiGeometryBufferData* buffer : attached) {
    for (uint32_t s = 0; s < buffer->GetStreamCount(); ++s) ReleaseChip(buffer, s);
    buffer->SetGroup(nullptr);
  }
  m_kAttached.clear();
}

NiGeometryBufferData* NiGeometryGroupBase::NewBufferData(uint32_t primitiveType, uint32_t flags) {
  auto* buffer = new NiGeometryBufferData;
  buffer->m_uiPrimitiveType = primitiveType;
  buffer->m_uiFlags = flags;
  Attach(buffer);
  return buffer;
}

void NiGeometryGroupBase::DestroyBufferData(NiGeometryBufferData* buffer) {
  // Detach leaves the group pointer null, so the destructor run by the delete below skips its own
  // release of regions and only drops what else the buffer data holds.
  Detach(buffer);
  if (IsDynamic()) {
    for (uint32_t s = 0; s < buffer->GetStreamCount(); ++s) buffer->SetRegion(s, nullptr);
  }
  delete buffer;
}

void NiGeometryGroupBase::RemoveGeometry(NiScreenTexture* texture) {
  if (!texture || !texture->GetRendererData()) return;
  auto* buffer = static_cast<NiGeometryBufferData*>(texture->GetRendererData());
  // The texture lets go of the pointer before the object is deleted, so it never refers to freed
  // memory. The other two overloads keep the same order.
  texture->SetRendererData(nullptr);
  DestroyBufferData(buffer);
}

void NiGeometryGroupBase::RemoveGeometry(NiSkinPartition::Partition* partition) {
  if (!partition || !partition->m_pkBuffData) return;
  auto* buffer = static_cast<NiGeometryBufferData*>(partition->m_pkBuffData);
  partition->m_pkBuffData = nullptr;
  DestroyBufferData(buffer);
}

void NiGeometryGroupBase::RemoveGeometry(NiGeometryData* data) {
  if (!data || !data->GetRendererData()) return;
  auto* buffer = static_cast<NiGeometryBufferData*>(data->GetRendererData());
  data->SetRendererData(nullptr);
  DestroyBufferData(buffer);
}

// The screen texture and geometry additions every group shares; true when a buffer data was
// made.
bool NiGeometryGroupBase::AddScreenData(NiScreenTexture* texture) {
  // Existing renderer data is left alone, whichever group made it; moving a texture to another
  // group needs a RemoveGeometry first.
  if (!texture || texture->GetRendererData()) return false;
  texture->SetRendererData(NewBufferData(D3DPT_TRIANGLELIST, NiGeometryBufferData::SCREEN_TEXTURE_FLAGS));
  return true;
}

bool NiGeometryGroupBase::AddGeometryData(NiGeometryData* data, NiSkinPartition::Partition* partition) {
  // A partition takes its flags from the whole geometry's data, since normals, colours and texture
  // sets are stored there. Null data gives flags of 0.
  const uint32_t flags = NiGeometryBufferData::ComputeFlags(data, NiDX9Renderer::GetMaxTextureBlendStages());
  if (partition) {
    // With a partition the buffer data hangs on the partition and the geometry's own renderer data
    // is not touched, so several partitions of one geometry can each have theirs.
    if (partition->m_pkBuffData) return false;
    partition->m_pkBuffData = NewBufferData(partition->m_usStrips ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST, flags);
    return true;
  }
  if (!data || data->GetRendererData()) return false;
  data->SetRendererData(NewBufferData(GeometryPrimitiveType(data), flags));
  return true;
}

// ---- format pool -------------------------------------------------------------------------

NiVBFormatPool::NiVBFormatPool(IDirect3DDevice9* device, uint32_t formatKey, uint32_t fvf, uint32_t poolFlags)
    : m_uiFormatKey(formatKey), m_uiFVF(fvf), m_uiPoolFlags(poolFlags), m_pkD3DDevice(device) {
  if (m_pkD3DDevice) m_pkD3DDevice->AddRef();
  // The usage applies to every chunk of the pool, which is why software processing needs a
  // separate pool and key.
  if (poolFlags & SOFTWARE_VP) m_uiUsage |= D3DUSAGE_SOFTWAREPROCESSING;
}

NiVBFormatPool::~NiVBFormatPool() {
  // DestroyChunk empties slots without erasing them, so this loop stays valid while the chunks go.
  for (NiVBChunk* chunk : m_kChunks) {
    if (chunk) DestroyChunk(chunk);
  }
  m_kChunks.clear();
  m_pkListHead = nullptr;
  if (m_pkD3DDevice) m_pkD3DDevice->Release();
}

uint32_t NiVBFormatPool::GetChunkCount() const {
  // Destroyed chunks leave null slots behind, so the vector's size would count too many.
  return uint32_t(std::count_if(m_kChunks.begin(), m_kChunks.end(), [](NiVBChunk* c) { return c != nullptr; }));
}

// Follows the list order, so the values come out ascending; chunks left off the list do not
// appear.
std::vector<uint32_t> NiVBFormatPool::GetListedFreeBytes() const {
  std::vector<uint32_t> out;
  for (NiVBChunk* c = m_pkListHead; c; c = c->m_pkNext) out.push_back(c->m_uiFreeAfter);
  return out;
}

NiVBChunk* NiVBFormatPool::CreateChunk(uint32_t size) {
  if (!m_pkD3DDevice) return nullptr;
  IDirect3DVertexBuffer9* vb = nullptr;
  // A failed creation returns before a chunk record is taken, so nothing has to be undone.
  if (FAILED(m_pkD3DDevice->CreateVertexBuffer(size, m_uiUsage, m_uiFVF, m_ePool, &vb, nullptr)) || !vb)
    return nullptr;
  NiVBChunk* chunk = NiVBChunkTake();
  chunk->m_pkPool = this;
  chunk->m_pkVB = vb;
  chunk->m_uiSize = size;
  chunk->m_uiFormatKey = m_uiFormatKey;
  chunk->m_uiPoolFlags = m_uiPoolFlags;
  chunk->m_uiUsage = m_uiUsage;
  chunk->m_ePool = m_ePool;
  // A new chunk is one free stretch: nothing used, and both free counts equal to its size.
  chunk->m_uiUsedEnd = 0;
  chunk->m_uiFreeAfter = size;
  chunk->m_uiTotalFree = size;
  // The first empty slot is reused and the others never move, because each chunk remembers its
  // slot in m_uiIndex. With slots A, null, C the new chunk takes 1.
  uint32_t slot = 0;
  while (slot < m_kChunks.size() && m_kChunks[slot]) ++slot;
  if (slot == m_kChunks.size()) m_kChunks.push_back(chunk);
  else m_kChunks[slot] = chunk;
  chunk->m_uiIndex = slot;
  return chunk;
}

void NiVBFormatPool::DestroyChunk(NiVBChunk* chunk) {
  // Regions still held by buffer data outlive the chunk: they forget it and their buffer.
  for (NiVBRegion* region : chunk->m_kRegions) {
    // This leaves the free list alone: ReleaseChip unlinks the chunk beforehand, and the pool's
    // destructor drops the list head afterwards.
    if (!region) continue;
    region->m_pkChunk = nullptr;
    region->m_pkVB = nullptr;
  }
  if (chunk->m_uiIndex < m_kChunks.size() && m_kChunks[chunk->m_uiIndex] == chunk) m_kChunks[chunk->m_uiIndex] = nullptr;
  if (chunk->m_pkVB) chunk->m_pkVB->Release();
  // The record is wiped before it goes back for reuse, so its next user finds no old links or
  // regions.
  chunk->Clear();
  NiVBChunkGive(chunk);
}

void NiVBFormatPool::Insert(NiVBChunk* chunk) {
  NiVBChunk* prev = nullptr;
  NiVBChunk* next = m_pkListHead;
  // The list ascends by m_uiFreeAfter, and equal values keep their order of arrival: 400 put into
  // 100, 400, 900 lands just before 900.
  while (next && next->m_uiFreeAfter <= chunk->m_uiFreeAfter) {
    prev = next;
    next = next->m_pkNext;
  }
  chunk->m_pkPrev = prev;
  chunk->m_pkNext = next;
  if (prev) prev->m_pkNext = chunk;
  else m_pkListHead = chunk;
  if (next) next->m_pkPrev = chunk;
  chunk->m_bListed = true;
}

void NiVBFormatPool::Unlink(NiVBChunk* chunk) {
  // Chunks with too little free space are not listed, so callers may unlink without checking.
  if (!chunk->m_bListed) return;
  if (chunk->m_pkPrev) chunk->m_pkPrev->m_pkNext = chunk->m_pkNext;
  else m_pkListHead = chunk->m_pkNext;
  if (chunk->m_pkNext) chunk->m_pkNext->m_pkPrev = chunk->m_pkPrev;
  chunk->m_pkPrev = chunk->m_pkNext = nullptr;
  chunk->m_bListed = false;
}

NiVBRegion* NiVBFormatPool::AllocateChip(uint32_t size, bool forceNew) {
  NiVBChunk* chunk = nullptr;
  if (!forceNew) {
    for (NiVBChunk* c = m_pkListHead; c; c = c->m_pkNext) {
      // The list ascends, so the first chunk that fits is also the tightest: a request for 300
      // with 100, 400, 900 listed takes 400.
      if (c->m_uiFreeAfter >= size) {
        chunk = c;
        break;
      }
    }
    // The chunk leaves the list before the allocation changes m_uiFreeAfter, the value the list is
    // sorted by.
    if (chunk) Unlink(chunk);
  }
  if (!chunk) {
    // EXACT_SIZE gives the request a buffer of just its size; otherwise m_uiChunkSize is the
    // minimum, and a larger request gets a chunk as large as itself.
    const uint32_t chunkSize = (m_uiPoolFlags & EXACT_SIZE) ? size : std::max(size, m_uiChunkSize);
    chunk = CreateChunk(chunkSize);
    if (!chunk) return nullptr;
  }
  NiVBRegion* region = NiVBRegionAllocate(chunk, size);
  // A chunk whose remaining space is at or below the threshold stays unlisted, which keeps nearly
  // full chunks out of the search.
  if (chunk->m_uiFreeAfter > m_uiThreshold) Insert(chunk);
  return region;
}

void NiVBFormatPool::ReleaseChip(NiVBRegion* region) {
  // The region must still have its chunk; the shared group checks this before calling.
  NiVBChunk* chunk = region->m_pkChunk;
  const uint32_t before = chunk->m_uiFreeAfter;
  NiVBRegionFree(chunk, region->m_uiIndex);
  // An unchanged m_uiFreeAfter means the list order still holds, so the chunk stays where it is,
  // listed or not.
  if (chunk->m_uiFreeAfter == before) return;
  Unlink(chunk);
  // A chunk with no regions left gives up its vertex buffer at once. Otherwise it is filed under
  // its new free space, even if it was unlisted before.
  if (chunk->m_uiTotalFree == chunk->m_uiSize) DestroyChunk(chunk);
  else Insert(chunk);
}

// ---- shared group ------------------------------------------------------------------------

NiSharedGeometryGroup::~NiSharedGeometryGroup() {
  // Regions return while their chunks and pools still exist; only then are the pools deleted.
  DetachAll();
  Purge();
}

void NiSharedGeometryGroup::Purge() {
  // Buffer data may still be attached. Their regions lose chunk and vertex buffer, AllStreamsValid
  // turns false, and the streams must be created anew before drawing.
  for (auto& [key, pool] : m_kPools) delete pool;
  m_kPools.clear();
}

void NiSharedGeometryGroup::AddScreenGeometry(NiScreenTexture* texture) {
  AddScreenData(texture);
}

void NiSharedGeometryGroup::AddGeometry(NiGeometryData* data, NiSkinInstance*, NiSkinPartition::Partition* partition) {
  AddGeometryData(data, partition);
}

NiVBFormatPool* NiSharedGeometryGroup::FindPool(uint32_t formatKey) const {
  auto it = m_kPools.find(formatKey);
  return it == m_kPools.end() ? nullptr : it->second;
}

NiVBRegion* NiSharedGeometryGroup::CreateChip(NiGeometryBufferData* buffer, uint32_t stream) {
  if (!buffer || stream >= buffer->GetStreamCount()) return nullptr;
  const uint32_t stride = buffer->GetStride(stream);
  uint32_t size = 0;
  // A zero stride is refused because the region's offset is divided by it below.
  if (stride == 0 || !StreamBytes(buffer->m_uiVertexCount, stride, size)) return nullptr;
  uint32_t key = FormatKey(buffer, stride);
  uint32_t poolFlags = 0;
  if (buffer->m_bSoftwareVP) {
    key |= kSoftwareKey;
    poolFlags |= NiVBFormatPool::SOFTWARE_VP;
  }
  // The reference is to the map's own slot, so a pool made here is stored at once and found again
  // by the next stream of this format.
  NiVBFormatPool*& pool = m_kPools[key];
  if (!pool) pool = new NiVBFormatPool(m_pkD3DDevice, key, buffer->GetFVF(), poolFlags);
  // Several streams share one m_uiBaseVertexIndex, so each gets a fresh chunk. Within a shared
  // chunk, offset 960 would mean vertex 30 at stride 32 but vertex 40 at stride 24.
  NiVBRegion* region = pool->AllocateChip(size, buffer->GetStreamCount() > 1);
  if (!region) return nullptr;
  // Draws address vertices from the start of the whole buffer: offset 3200 at stride 32 makes the
  // first vertex number 100.
  buffer->m_uiBaseVertexIndex = region->m_uiOffset / stride;
  return region;
}

void NiSharedGeometryGroup::ReleaseChip(NiGeometryBufferData* buffer, uint32_t stream) {
  NiVBRegion* region = buffer ? buffer->GetRegion(stream) : nullptr;
  if (!region) return;
  if (region->m_pkChunk && region->m_pkChunk->m_pkPool) region->m_pkChunk->m_pkPool->ReleaseChip(region);
  else NiVBRegionGive(region);  // its chunk went with a purge
  buffer->SetRegion(stream, nullptr);
}

// ---- unshared group ----------------------------------------------------------------------

NiUnsharedGeometryGroup* NiUnsharedGeometryGroup::Get() {
  // Made on first use. SetDevice has to follow before CreateChip can succeed, as it returns null
  // without a device.
  if (!ms_pkInstance) ms_pkInstance = new NiUnsharedGeometryGroup;
  return ms_pkInstance;
}

NiUnsharedGeometryGroup::~NiUnsharedGeometryGroup() {
  DetachAll();
  if (ms_pkInstance == this) ms_pkInstance = nullptr;
}

void NiUnsharedGeometryGroup::AddScreenGeometry(NiScreenTexture* texture) {
  AddScreenData(texture);
}

void NiUnsharedGeometryGroup::AddGeometry(NiGeometryData* data, NiSkinInstance*,
                                          NiSkinPartition::Partition* partition) {
  AddGeometryData(data, partition);
}

NiVBRegion* NiUnsharedGeometryGroup::CreateChip(NiGeometryBufferData* buffer, uint32_t stream) {
  if (!buffer || !m_pkD3DDevice || stream >= buffer->GetStreamCount()) return nullptr;
  uint32_t size = 0;
  if (!StreamBytes(buffer->m_uiVertexCount, buffer->GetStride(stream), size)) return nullptr;
  // The managed pool lets Direct3D restore these buffers after a device reset, so they need no
  // rebuilding then.
  const DWORD usage = buffer->m_bSoftwareVP ? D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING : D3DUSAGE_WRITEONLY;
  IDirect3DVertexBuffer9* vb = nullptr;
  if (FAILED(m_pkD3DDevice->CreateVertexBuffer(size, usage, buffer->GetFVF(), D3DPOOL_MANAGED, &vb, nullptr)) || !vb)
    return nullptr;
  auto* region = new NiVBRegion;
  region->m_pkVB = vb;
  region->m_uiSize = size;
  // The region has the vertex buffer to itself, so its vertices count from 0.
  buffer->m_uiBaseVertexIndex = 0;
  return region;
}

void NiUnsharedGeometryGroup::ReleaseChip(NiGeometryBufferData* buffer, uint32_t stream) {
  NiVBRegion* region = buffer ? buffer->GetRegion(stream) : nullptr;
  if (!region) return;
  // The region holds the buffer's only reference kept by this group, so both end together.
  if (region->m_pkVB) region->m_pkVB->Release();
  delete region;
  buffer->SetRegion(stream, nullptr);
}

// ---- dynamic group -----------------------------------------------------------------------

NiDynamicGeometryGroup* NiDynamicGeometryGroup::Get() {
  if (!ms_pkInstance) ms_pkInstance = new NiDynamicGeometryGroup;
  return ms_pkInstance;
}

NiDynamicGeometryGroup::~NiDynamicGeometryGroup() {
  DetachAll();
  // DestroyBuffers still writes to the regions, so they are deleted after it.
  DestroyBuffers();
  for (auto& [key, region] : m_kRegions) delete region;
  for (NiVBRegion* region : m_kStreamRegions) delete region;
  m_kRegions.clear();
  m_kStreamRegions.clear();
  if (ms_pkInstance == this) ms_pkInstance = nullptr;
}

void NiDynamicGeometryGroup::DestroyBuffers() {
  for (auto& [key, vb] : m_kBuffers) delete vb;
  m_kBuffers.clear();
  for (NiDynamicVB*& vb : m_kStreamBuffers) {
    delete vb;
    vb = nullptr;
  }
  auto forget = [](NiVBRegion* region) {
    if (!region) return;
    // The region objects survive, since buffer data may still point to them; a null vertex buffer
    // marks their streams as invalid until the next CreateChip.
    region->m_pkVB = nullptr;
    region->m_pkDynamicVB = nullptr;
  };
  for (auto& [key, region] : m_kRegions) forget(region);
  for (NiVBRegion* region : m_kStreamRegions) forget(region);
}

void NiDynamicGeometryGroup::Purge() { DestroyBuffers(); }

void NiDynamicGeometryGroup::AddScreenGeometry(NiScreenTexture* texture) {
  // Flags are set only for a texture that has just received its buffer data; adding it again
  // leaves them as they are.
  if (AddScreenData(texture)) texture->SetFlags(0xFFFF);
}

void NiDynamicGeometryGroup::AddGeometry(NiGeometryData* data, NiSkinInstance*,
                                         NiSkinPartition::Partition* partition) {
  // Every call marks the data VOLATILE and keeps the pending dirty bits, even if the buffer data
  // already exists.
  if (data) data->SetDirtyFlags(uint16_t((data->GetDirtyFlags() & NiGeometryData::DIRTY_MASK) | NiGeometryData::VOLATILE));
  // New buffer data holds no vertices yet, so all parts are marked as changed.
  if (AddGeometryData(data, partition) && data)
    data->MarkAsChanged(NiGeometryData::DIRTY_MASK);
}

NiDynamicVB* NiDynamicGeometryGroup::FindBuffer(uint32_t formatKey) const {
  auto it = m_kBuffers.find(formatKey);
  return it == m_kBuffers.end() ? nullptr : it->second;
}

NiVBRegion* NiDynamicGeometryGroup::CreateChip(NiGeometryBufferData* buffer, uint32_t stream) {
  if (!buffer || stream >= buffer->GetStreamCount()) return nullptr;
  const uint32_t stride = buffer->GetStride(stream);
  uint32_t size = 0;
  if (!StreamBytes(buffer->m_uiVertexCount, stride, size)) return nullptr;
  const uint32_t streams = buffer->GetStreamCount();
  NiDynamicVB* vb = nullptr;
  NiVBRegion** slot = nullptr;
  bool discard = false;
  if (streams > 1) {
    if (m_kStreamBuffers.size() < streams) {
      m_kStreamBuffers.resize(streams, nullptr);
      m_kStreamRegions.resize(streams, nullptr);
    }
    // Streams take the buffers in turn, whatever their number: with two slots, successive calls
    // use 0, 1, 0, 1, so the streams of one geometry do not overwrite each other.
    if (m_uiCursor >= m_kStreamBuffers.size()) m_uiCursor = 0;
    NiDynamicVB*& held = m_kStreamBuffers[m_uiCursor];
    if (!held) held = new NiDynamicVB(m_pkD3DDevice, INITIAL_SIZE, 0);
    vb = held;
    slot = &m_kStreamRegions[m_uiCursor];
    discard = true;
    ++m_uiCursor;
  } else {
    if (stride == 0) return nullptr;
    const uint32_t key = FormatKey(buffer, stride);
    NiDynamicVB*& held = m_kBuffers[key];
    // The buffer and its region are shared by all single-stream buffer data of this format. The
    // next CreateChip for the format moves the region, so its offset must be used before then.
    if (!held) held = new NiDynamicVB(m_pkD3DDevice, INITIAL_SIZE, buffer->GetFVF());
    vb = held;
    slot = &m_kRegions[key];
  }
  uint32_t offset = 0;
  uint32_t lockFlags = 0;
  // Chooses where in the buffer to write and the lock flags that go with it, which the region
  // carries to the later lock.
  IDirect3DVertexBuffer9* d3dvb =
      NiDynamicVBGetWritePosition(*vb, size, offset, lockFlags, discard, buffer->m_bSoftwareVP);
  if (!*slot) *slot = new NiVBRegion;
  NiVBRegion* region = *slot;
  region->m_pkDynamicVB = vb;
  // Set on each call, because ReleaseChip and DestroyBuffers clear it in the kept region.
  region->m_pkVB = d3dvb;
  region->m_uiOffset = offset;
  region->m_uiSize = size;
  region->m_uiLockFlags = lockFlags;
  // With several streams the index is 0, as one value could not match offsets at different
  // strides.
  buffer->m_uiBaseVertexIndex = (streams > 1 || stride == 0) ? 0 : offset / stride;
  return region;
}

void NiDynamicGeometryGroup::ReleaseChip(NiGeometryBufferData* buffer, uint32_t stream) {
  NiVBRegion* region = buffer ? buffer->GetRegion(stream) : nullptr;
  if (!region) return;
  // The region stays in the group's table for the next CreateChip, so it is neither deleted nor
  // given back.
  region->m_pkVB = nullptr;
  buffer->SetRegion(stream, nullptr);
}

// ---- manager base ------------------------------------------------------------------------

NiGeometryDataManager::NiGeometryDataManager() { ms_pkManager = this; }

NiGeometryDataManager::~NiGeometryDataManager() {
  // A manager constructed later has replaced this one in ms_pkManager and must stay registered.
  if (ms_pkManager == this) ms_pkManager = nullptr;
}
