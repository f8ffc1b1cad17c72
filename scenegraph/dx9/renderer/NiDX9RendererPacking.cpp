// Geometry packing: buffer data of triangle shapes, strips, hardware skin partitions and screen
// quads filled through shader declarations or the fixed-function packer; the precache queue
// performed at the frame start with one lock per shared vertex buffer; the release of the CPU
// arrays of static data; purges.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/geometry/NiTriStripsData.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/core/special/NiScreenGeometry.h"
#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"
#include "scenegraph/dx9/renderer/NiDX9GeometryDataManager.h"
#include "scenegraph/dx9/renderer/NiDX9IndexBufferManager.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiGeometryGroup.h"

namespace {

// PackGeometryBuffer and PackSkinnedGeometryBuffer test these revision bits. The bit of
// kRevisionIndicesOnly also lies inside kRevisionConnectivity: a revision of 0x10 alone packs
// indices and leaves the vertex streams untouched, while 0x20 alone packs both.
constexpr uint32_t kRevisionAll = 0xFFF;
constexpr uint32_t kRevisionConnectivity = 0x30;
constexpr uint32_t kRevisionIndicesOnly = 0x10;
constexpr uint32_t kSoftwareSkinRevision = 0x03;
// With no usable declaration, a partition with more bones than this is refused by both
// PackSkinnedGeometryBuffer and PrepareGeometryBuffer.
constexpr uint32_t kMaxFixedFunctionBones = 4;
// Screen-texture revision bits.
constexpr uint32_t kScreenGeometry = 0x08;
constexpr uint32_t kScreenColors = 0x04;
constexpr uint32_t kScreenEverything = 0x0F;
// 4n quad vertices must stay reachable by 16-bit indices.
constexpr uint32_t kMaxScreenQuads = 65536 / 4;

// The declaration held by a geometry, when it is one the renderer packs with.
NiD3DShaderDeclaration* AsD3DDeclaration(NiObject* object) {
  return NiDynamicCast<NiD3DShaderDeclaration>(object);
}

// The declaration's stream count when it yields a Direct3D declaration, else 0.
uint32_t DeclarationStreams(NiD3DShaderDeclaration* declaration, IDirect3DVertexDeclaration9** d3d = nullptr) {
  // A result of 0 tells callers to use the single-stream fixed-function path. It covers a null
  // declaration, a failed GetD3DDeclaration and a null Direct3D pointer alike, and in these cases
  // *d3d is left as the caller set it.
  if (!declaration) return 0;
  IDirect3DVertexDeclaration9* out = nullptr;
  uint32_t streams = 0;
  if (!declaration->GetD3DDeclaration(out, streams) || !out) return 0;
  if (d3d) *d3d = out;
  return streams;
}

// Gives the chips of streams [from, to) back to the buffer's group, highest stream first; from 0
// to 2 releases 1, then 0. An equal pair releases nothing, and a buffer without a group is left
// alone.
void ReleaseStreams(NiGeometryBufferData* buffer, uint32_t from, uint32_t to) {
  NiGeometryGroupBase* group = buffer->GetGroup();
  if (!group) return;
  for (uint32_t s = to; s-- > from;) group->ReleaseChip(buffer, s);
}

// Packer flags of screen-texture revision bits: geometry writes positions and texture
// coordinates, colours write colours, all four bits everything.
uint32_t ScreenPackerFlags(uint32_t revision) {
  // All four bits together map to EVERYTHING. Any smaller set is built up bit by bit, so a
  // revision with neither the geometry nor the colour bit yields 0.
  if ((revision & kScreenEverything) == kScreenEverything) return NiDX9VertexBufferManager::EVERYTHING;
  uint32_t flags = 0;
  if (revision & kScreenGeometry) flags |= NiDX9VertexBufferManager::POSITIONS | NiDX9VertexBufferManager::SCREEN_TEXCOORDS;
  if (revision & kScreenColors) flags |= NiDX9VertexBufferManager::COLORS;
  return flags;
}

// v wrapped into [0, size); size is not 0.
int64_t Wrap(int64_t v, int64_t size) {
  // The C++ remainder takes the sign of v, so a negative result is moved up by one size: -10 in a
  // width of 800 gives -10, then 790.
  const int64_t r = v % size;
  return r < 0 ? r + size : r;
}

}  // namespace

// ---- connectivity ---------------------------------------------------------------------------

bool NiDX9Renderer::StoreConnectivity(NiGeometryBufferData* buffer, NiGeometryData* data) {
  // Copies the counts and borrows the index and strip-length pointers of the data; nothing is
  // duplicated, so the arrays must outlive their use through the buffer. The fields are first
  // reset to an unindexed state, which is what remains for data that is neither a shape nor
  // strips.
  buffer->m_uiVertexCount = data->GetVertexCount();
  buffer->m_uiActiveVertexCount = data->GetActiveVertexCount();
  buffer->m_uiStripCount = 1;
  buffer->m_pusStripLengths = nullptr;
  buffer->m_pusIndices = nullptr;
  buffer->m_uiTriangleCount = 0;
  buffer->m_uiPrimitiveCount = 0;
  buffer->m_uiIndexCount = 0;
  if (auto* shape = NiDynamicCast<NiTriShapeData>(data)) {
    const uint32_t t = shape->GetTriangleCount();
    // The active count is clamped to the total, so the index count taken from it stays within the
    // list whose length is checked against 3 * t on the next line.
    const uint32_t a = std::min<uint32_t>(shape->GetActiveTriangleCount(), t);
    if (shape->GetTriList() && shape->GetTriListLength() < 3 * t) return false;
    buffer->m_uiPrimitiveType = D3DPT_TRIANGLELIST;
    buffer->m_uiTriangleCount = t;
    buffer->m_uiPrimitiveCount = a;
    buffer->m_pusIndices = shape->GetTriList();
    buffer->m_uiIndexCount = shape->GetTriList() ? 3 * a : 0;
  } else if (auto* strips = NiDynamicCast<NiTriStripsData>(data)) {
    const uint32_t k = strips->GetStripCount();
    const uint32_t t = strips->GetTriangleCount();
    const uint32_t a = std::min<uint32_t>(strips->GetActiveTriangleCount(), t);
    if (strips->GetStripLists()) {
      // The lengths must fit the list they index.
      if (k && !strips->GetStripLengths()) return false;
      // The sum is 64 bits wide, so adding up many strip lengths can't wrap round and slip under
      // the list length.
      uint64_t sum = 0;
      for (uint32_t i = 0; i < k; ++i) sum += strips->GetStripLengths()[i];
      if (sum > strips->GetStripListLength()) return false;
    }
    buffer->m_uiPrimitiveType = D3DPT_TRIANGLESTRIP;
    buffer->m_uiTriangleCount = t;
    buffer->m_uiPrimitiveCount = a;
    buffer->m_uiStripCount = k;
    buffer->m_pusStripLengths = strips->GetStripLengths();
    buffer->m_pusIndices = strips->GetStripLists();
    // Each strip needs two indices more than it has triangles. Two strips of 5 and 4 indices hold
    // 3 + 2 triangles, and 5 + 2 * 2 gives back the 9 indices.
    buffer->m_uiIndexCount = strips->GetStripLists() ? a + 2 * k : 0;
  }
  return true;
}

// A partition has no separate active counts, so totals fill both fields. A strip count of 0 means
// a triangle list: 10 triangles need 30 indices as a list, but 10 + 2 * 2 = 24 as two strips. The
// checks run before the first write, so a refused partition leaves the buffer unchanged.
bool NiDX9Renderer::StoreConnectivity(NiGeometryBufferData* buffer, NiSkinPartitionRecord* partition) {
  const uint32_t strips = partition->m_usStrips;
  const uint32_t triangles = partition->m_usTriangles;
  const uint32_t count = strips ? triangles + 2 * strips : 3 * triangles;
  if (partition->m_pusTriList && count > partition->GetTriangleListLength()) return false;
  if (strips && !partition->m_pusStripLengths) return false;
  buffer->m_uiVertexCount = partition->m_usVertices;
  buffer->m_uiActiveVertexCount = partition->m_usVertices;
  buffer->m_uiPrimitiveType = strips ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST;
  buffer->m_uiTriangleCount = triangles;
  buffer->m_uiPrimitiveCount = triangles;
  // A list still counts as one strip, so the buffer's strip count is at least 1 here.
  buffer->m_uiStripCount = std::max<uint32_t>(strips, 1);
  buffer->m_pusStripLengths = partition->m_pusStripLengths;
  buffer->m_pusIndices = partition->m_pusTriList;
  buffer->m_uiIndexCount = partition->m_pusTriList ? count : 0;
  return true;
}

// Uploads the borrowed indices: count is what is written now, maxCount the room asked for. Having
// no manager, no indices or no room counts as success, so unindexed geometry passes through
// without an index buffer.
bool NiDX9Renderer::PackIndices(NiGeometryBufferData* buffer, uint32_t count, uint32_t maxCount) {
  if (!m_pkIBManager || !buffer->m_pusIndices || maxCount == 0) return true;
  uint32_t size = 0;
  const uint32_t usage = buffer->m_bSoftwareVP ? D3DUSAGE_SOFTWAREPROCESSING : 0;
  IDirect3DIndexBuffer9* ib =
      m_pkIBManager->PackBuffer(buffer->m_pusIndices, count, maxCount, buffer->m_pkIB, size, D3DPOOL_MANAGED, usage);
  if (!ib) return false;
  // The manager is handed the current index buffer and may return the same one. Releasing it in
  // that case would drop the buffer just filled, so the old one is given up only when the pointer
  // differs.
  if (ib != buffer->m_pkIB) {
    buffer->ReleaseIndexBuffer();
    buffer->m_pkIB = ib;
  }
  buffer->m_uiIBSize = size;
  buffer->m_uiIndexCount = count;
  buffer->m_uiBaseIndex = 0;
  return true;
}

// ---- packing --------------------------------------------------------------------------------

bool NiDX9Renderer::IsPackedAsIs(const NiGeometryBufferData* buffer, const NiGeometryData* data) const {
  // STATIC data counts as finished once packed, whatever its dirty flags say. Data of another
  // consistency goes on through PackGeometryBuffer, where the dirty bits decide what is written.
  return buffer && data && m_pkVBManager && buffer->m_bPacked && data->GetConsistency() == NiGeometryData::STATIC;
}

// Brings one unpartitioned buffer up to date: connectivity first, since the vertex and index
// counts come from it, then stream count, vertex streams and indices. Callers that changed STATIC
// data must pass force, or the early return below keeps the old contents.
bool NiDX9Renderer::PackGeometryBuffer(NiGeometryBufferData* buffer, NiGeometryData* data, NiSkinInstance* skin,
                                       NiD3DShaderDeclaration* declaration, bool force) {
  if (!buffer || !data || !m_pkVBManager) return false;
  if (!force && IsPackedAsIs(buffer, data)) return true;
  const uint16_t consistency = data->GetConsistency();
  buffer->m_uiFlags = NiGeometryBufferData::ComputeFlags(data, GetMaxTextureBlendStages());
  if (!StoreConnectivity(buffer, data)) return false;

  const uint32_t declared = DeclarationStreams(declaration);
  // A declaration that yields no Direct3D declaration is treated as absent, so one stream goes
  // through the fixed-function packer.
  if (!declared) declaration = nullptr;
  const uint32_t streams = declared ? declared : 1;
  uint32_t revision = data->GetDirtyFlags() & NiGeometryData::DIRTY_MASK;
  // A software-skinned mesh moves with its bones even when its data is not marked dirty. The frame
  // count stamped on the skin adds the skinning bits on the first call of a frame and leaves them
  // out on later calls of that frame.
  if (skin && skin->GetRendererWord() != m_pkVBManager->GetFrameCount()) {
    skin->SetRendererWord(m_pkVBManager->GetFrameCount());
    revision |= kSoftwareSkinRevision;
  }
  if (consistency == NiGeometryData::VOLATILE || force) revision = kRevisionAll;
  if (buffer->m_bPacked) {
    // The old streams must go while GetStreamCount still gives the old number; after
    // SetStreamCount the surplus ones would no longer be covered. New streams start without
    // contents, so everything is packed again.
    if (buffer->GetStreamCount() != streams) {
      ReleaseStreams(buffer, 0, buffer->GetStreamCount());
      buffer->SetStreamCount(streams);
      revision = kRevisionAll;
    }
  } else {
    // First packing: chips left from an earlier attempt are dropped and all revision bits set, as
    // the streams hold nothing that a partial update could build on.
    ReleaseStreams(buffer, 0, buffer->GetStreamCount());
    buffer->SetStreamCount(streams);
    buffer->m_uiBaseVertexIndex = 0;
    revision = kRevisionAll;
  }

  // A revision of 0 or of the indices-only bit skips the streams. Any other bit visits each stream
  // and passes the full revision on to the packer.
  if (revision & ~kRevisionIndicesOnly) {
    for (uint32_t s = 0; s < streams; ++s) {
      const bool packed =
          declaration ? declaration->PackStream(data, skin, nullptr, revision, buffer->GetRegion(s), s, nullptr) != nullptr
                      : m_pkVBManager->PackVertices(data, skin, revision, buffer) != nullptr;
      // Leaving here skips the dirty-flag reset below, so the changes of the data stay marked.
      if (!packed) return false;
    }
  }
  if ((revision & kRevisionConnectivity) && buffer->m_pusIndices) {
    // Room is asked for all triangles though only the active ones are written. A list of 10
    // triangles with 6 active passes 18 as count and 30 as maxCount.
    uint32_t maxCount = buffer->m_uiIndexCount;
    if (buffer->m_uiPrimitiveType == D3DPT_TRIANGLELIST) maxCount = 3 * buffer->m_uiTriangleCount;
    else maxCount = buffer->m_uiTriangleCount + 2 * buffer->m_uiStripCount;
    if (!PackIndices(buffer, buffer->m_uiIndexCount, maxCount)) return false;
  }
  // Writing the bare consistency value drops the dirty bits just handled, so the next call for
  // this data doesn't pack them again.
  data->SetDirtyFlags(consistency);
  buffer->m_bPacked = true;
  return true;
}

// The counterpart for one hardware skin partition: vertices and indices come from the partition's
// own counts, and the bones are left to the device. The data's dirty flags stay as they are,
// because one data feeds several partition buffers and clearing them after the first would hide
// the change from the rest.
bool NiDX9Renderer::PackSkinnedGeometryBuffer(NiGeometryBufferData* buffer, NiGeometryData* data,
                                              NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                              NiD3DShaderDeclaration* declaration, bool force) {
  if (!buffer || !data || !partition || !m_pkVBManager) return false;
  const uint16_t consistency = data->GetConsistency();
  if (buffer->m_bPacked && !force && consistency == NiGeometryData::STATIC) return true;
  buffer->m_uiFlags = NiGeometryBufferData::ComputeFlags(data, GetMaxTextureBlendStages());
  if (!StoreConnectivity(buffer, partition)) return false;

  const uint32_t declared = DeclarationStreams(declaration);
  if (!declared) declaration = nullptr;
  // This test runs before any stream is touched, so a refused partition keeps the streams it had.
  if (!declaration && partition->m_usBones > kMaxFixedFunctionBones) return false;
  const uint32_t streams = declared ? declared : 1;
  uint32_t revision = data->GetDirtyFlags() & NiGeometryData::DIRTY_MASK;
  if (consistency == NiGeometryData::VOLATILE || force) revision = kRevisionAll;
  if (buffer->m_bPacked) {
    if (buffer->GetStreamCount() != streams) {
      ReleaseStreams(buffer, 0, buffer->GetStreamCount());
      buffer->SetStreamCount(streams);
      revision = kRevisionAll;
    }
  } else {
    ReleaseStreams(buffer, 0, buffer->GetStreamCount());
    buffer->SetStreamCount(streams);
    buffer->m_uiBaseVertexIndex = 0;
    revision = kRevisionAll;
  }

  if (revision & ~kRevisionIndicesOnly) {
    for (uint32_t s = 0; s < streams; ++s) {
      const bool packed =
          declaration
              ? declaration->PackStream(data, skin, partition, revision, buffer->GetRegion(s), s, nullptr) != nullptr
              : m_pkVBManager->PackSkinPartition(data, skin, partition, revision, buffer) != nullptr;
      if (!packed) return false;
    }
  }
  if ((revision & kRevisionConnectivity) && buffer->m_pusIndices) {
    // The same number serves as count and room, since a partition has no active subset that could
    // grow.
    if (!PackIndices(buffer, buffer->m_uiIndexCount, buffer->m_uiIndexCount)) return false;
  }
  buffer->m_bPacked = true;
  return true;
}

// Sets up the layout and asks for stream storage without writing a vertex, so that PrecacheBuffer
// can queue the regions and PerformPrecache can fill them later. Vertex count, stream count and
// strides are set before CreateStreamBuffer is called for each stream.
bool NiDX9Renderer::PrepareGeometryBuffer(NiGeometryBufferData* buffer, NiGeometryData* data,
                                          NiSkinPartitionRecord* partition, NiD3DShaderDeclaration* declaration) {
  if (!buffer || !data || !m_pkVBManager) return false;
  IDirect3DVertexDeclaration9* d3d = nullptr;
  const uint32_t streams = DeclarationStreams(declaration, &d3d);
  buffer->m_uiVertexCount = partition ? partition->m_usVertices : data->GetVertexCount();
  if (streams) {
    buffer->SetStreamCount(streams);
    buffer->SetVertexDeclaration(d3d);
    for (uint32_t s = 0; s < streams; ++s) buffer->SetStride(s, declaration->GetVertexStride(s));
  } else {
    if (partition && partition->m_usBones > kMaxFixedFunctionBones) return false;
    const NiVertexLayout layout = NiDX9VertexBufferManager::GenerateVertexLayout(data, partition);
    buffer->SetStreamCount(1);
    buffer->SetFVF(layout.m_uiFVF);
    buffer->SetStride(0, layout.m_uiStride);
  }
  buffer->m_uiFlags = NiGeometryBufferData::ComputeFlags(data, GetMaxTextureBlendStages());
  // The software processing flag is taken from the declaration only on a device created with
  // software or mixed vertex processing. PackIndices reads it later to choose the usage of the
  // index buffer.
  if (streams && (m_uiBehaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)))
    buffer->m_bSoftwareVP = declaration->GetSoftwareVertexProcessing();
  for (uint32_t s = 0; s < buffer->GetStreamCount(); ++s) {
    if (!m_pkVBManager->CreateStreamBuffer(buffer, s)) {
      // Undoes the streams made so far together with the one that failed, hence s + 1: a failure
      // at stream 1 releases 1 and 0.
      ReleaseStreams(buffer, 0, s + 1);
      return false;
    }
  }
  return true;
}

// ---- precache -------------------------------------------------------------------------------

bool NiDX9Renderer::PrecacheBuffer(NiGeometryBufferData* buffer, NiGeometryData* data, NiSkinInstance* skin,
                                   NiSkinPartitionRecord* partition, NiD3DShaderDeclaration* declaration,
                                   uint32_t bonesPerPartition, uint32_t bonesPerVertex) {
  if (!buffer) return false;
  // A packed buffer needs no entry; the call succeeds without queuing anything.
  if (buffer->m_bPacked) return true;
  if (!(partition ? StoreConnectivity(buffer, partition) : StoreConnectivity(buffer, data))) return false;
  if (!PrepareGeometryBuffer(buffer, data, partition, declaration)) return false;
  for (uint32_t s = 0; s < buffer->GetStreamCount(); ++s) {
    const NiVBRegion* region = buffer->GetRegion(s);
    // Regions cut from a shared chunk are written together; others on their own.
    const uintptr_t id = region && region->m_pkChunk ? reinterpret_cast<uintptr_t>(region->m_pkVB) : 0;
    PrecacheEntry entry;
    entry.m_pkData = data;
    entry.m_pkSkin = skin;
    entry.m_pkPartition = partition;
    entry.m_spDeclaration = declaration;
    entry.m_uiBonesPerPartition = bonesPerPartition;
    entry.m_uiBonesPerVertex = bonesPerVertex;
    entry.m_pkBuffer = buffer;
    entry.m_uiStream = s;
    m_kPrecache[id].push_back(entry);
  }
  return true;
}

// Picks shader, skinning path and declaration, has the geometry added to a group, then queues its
// buffers. A true result can also mean that there was nothing to queue, as with volatile data.
bool NiDX9Renderer::PrecacheGeometry(NiGeometry* geometry, uint32_t bonesPerPartition, uint32_t bonesPerVertex) {
  if (!NiDynamicCast<NiTriBasedGeom>(geometry)) return false;
  NiGeometryData* data = geometry->GetModelData();
  if (!data || !m_pkGeometryDataManager) return false;
  NiShader* shader = FindShaderForGeometry(geometry);
  if (!shader) {
    char text[256];
    _snprintf(text, sizeof text, "PrecacheGeometry> No shader found for object %s!\n",
              geometry->GetName().c_str() ? geometry->GetName().c_str() : "");
    OutputDebugStringA(text);
    return false;
  }
  NiSkinInstance* skin = geometry->GetSkinInstance();
  const bool hardware = CanSkinInHardware(geometry, shader);
  // Vertices skinned on the CPU change with the bones, so contents cached ahead would be stale.
  // Marking the data VOLATILE ends the precache here and makes PackGeometryBuffer rewrite all of
  // it on each call.
  if (skin && !hardware) data->SetConsistency(NiGeometryData::VOLATILE);
  if (data->GetConsistency() == NiGeometryData::VOLATILE) return true;

  LockRenderer();
  if (!geometry->GetShaderDeclaration()) NiShaderDeclaration::CreateForGeometry(geometry);
  NiD3DShaderDeclaration* declaration = AsD3DDeclaration(geometry->GetShaderDeclaration());
  // This must come before the buffers are read below, as they are fetched from the partitions or
  // the data afterwards. One that is still null makes PrecacheBuffer return false.
  m_pkGeometryDataManager->AddGeometryToGroup(m_pkDefaultPacker, data, hardware ? skin : nullptr);
  bool result = true;
  if (hardware) {
    NiSkinPartition* partitions = skin->GetSkinPartition();
    NiSkinPartitionRecord* blocks = partitions->GetPartitions();
    for (uint32_t i = 0; i < partitions->GetPartitionCount(); ++i) {
      auto* buffer = static_cast<NiGeometryBufferData*>(blocks[i].m_pkBuffData);
      // A failed partition turns the result false, but the loop goes on, so the remaining
      // partitions are still queued.
      if (!PrecacheBuffer(buffer, data, skin, &blocks[i], declaration, bonesPerPartition, bonesPerVertex))
        result = false;
    }
  } else {
    auto* buffer = static_cast<NiGeometryBufferData*>(data->GetRendererData());
    result = PrecacheBuffer(buffer, data, nullptr, nullptr, declaration, bonesPerPartition, bonesPerVertex);
  }
  UnlockRenderer();
  return result;
}

// Empties the queue in three stages: pack all entries and note each outcome, work out which
// buffers are complete, then release CPU arrays. The release waits until the end because
// partitions and streams share one data; freeing its arrays earlier would starve entries still to
// be packed.
void NiDX9Renderer::PerformPrecache() {
  LockRenderer();
  if (!m_pkVBManager) {
    m_kPrecache.clear();
    UnlockRenderer();
    return;
  }
  struct Done {
    PrecacheEntry entry;
    bool ok;
  };
  std::vector<Done> done;
  for (auto& [id, entries] : m_kPrecache) {
    if (id == 0) {
      for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        // The pack methods called below handle all streams of a buffer at once, so the entry of
        // stream 0 stands for the whole buffer and the others are passed over.
        if (it->m_uiStream != 0) continue;
        auto* declaration = AsD3DDeclaration(it->m_spDeclaration);
        const bool ok =
            it->m_pkPartition
                ? PackSkinnedGeometryBuffer(it->m_pkBuffer, it->m_pkData, it->m_pkSkin, it->m_pkPartition, declaration, true)
                : PackGeometryBuffer(it->m_pkBuffer, it->m_pkData, nullptr, declaration, true);
        done.push_back({*it, ok});
      }
      continue;
    }
    // One lock over the union of the entries' ranges.
    IDirect3DVertexBuffer9* vb = nullptr;
    // Regions at offset 4096 with 1024 bytes and at 8192 with 2048 give low 4096 and high 10240:
    // one lock of 6144 bytes, with the second region starting 4096 bytes into it. The 64-bit high
    // keeps offset plus size from wrapping.
    uint32_t low = UINT32_MAX;
    uint64_t high = 0;
    for (const PrecacheEntry& e : entries) {
      const NiVBRegion* region = e.m_pkBuffer->GetRegion(e.m_uiStream);
      if (!region || !region->m_pkVB) continue;
      vb = region->m_pkVB;
      low = std::min(low, region->m_uiOffset);
      high = std::max(high, uint64_t{region->m_uiOffset} + region->m_uiSize);
    }
    uint8_t* locked = nullptr;
    if (vb && high > low && high - low <= UINT32_MAX)
      locked = static_cast<uint8_t*>(m_pkVBManager->LockVB(vb, low, uint32_t(high - low), 0));
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      NiGeometryBufferData* buffer = it->m_pkBuffer;
      NiVBRegion* region = buffer->GetRegion(it->m_uiStream);
      // A failed lock, or a region that no longer lies in the locked buffer, marks the entry as
      // failed, because the destination worked out below would not belong to it.
      bool ok = locked && region && region->m_pkVB == vb;
      if (ok) {
        uint8_t* destination = locked + (region->m_uiOffset - low);
        auto* declaration = AsD3DDeclaration(it->m_spDeclaration);
        NiSkinInstance* skin = it->m_pkPartition ? it->m_pkSkin : nullptr;
        // The destination points into the range already locked, so the packer gets memory to write
        // to. An entry without a declaration comes out false here and goes on to the
        // fixed-function attempt.
        ok = declaration && declaration->PackStream(it->m_pkData, skin, it->m_pkPartition, kRevisionAll, region,
                                                    it->m_uiStream, destination) != nullptr;
        if (!ok && it->m_uiStream == 0) {
          // The fixed-function layout must fit the region it was cut for.
          const NiVertexLayout layout = NiDX9VertexBufferManager::GenerateVertexLayout(it->m_pkData, it->m_pkPartition);
          // The byte count is formed in 64 bits and compared with the region before anything is
          // written: 1000 vertices of 32 bytes need 32000 bytes, and a smaller region is left
          // untouched and reported as failed.
          const uint64_t bytes = uint64_t{buffer->m_uiVertexCount} * layout.m_uiStride;
          if (bytes <= region->m_uiSize) {
            ok = it->m_pkPartition
                     ? m_pkVBManager->PackSkinPartition(it->m_pkData, skin, it->m_pkPartition,
                                                        NiDX9VertexBufferManager::EVERYTHING, buffer, destination) != nullptr
                     : m_pkVBManager->PackVertices(it->m_pkData, nullptr, NiDX9VertexBufferManager::EVERYTHING, buffer,
                                                   destination) != nullptr;
          }
        }
      }
      // Indices belong to the buffer as a whole, so they are packed once, along with stream 0, and
      // only if its vertices were written.
      if (ok && it->m_uiStream == 0 && buffer->m_pusIndices) {
        uint32_t count = 0;
        if (buffer->m_pusStripLengths) {
          // With strip lengths the count is their sum, for example 5 + 4 = 9. Without them a list
          // takes three indices per triangle and a lone strip two more than its triangles.
          for (uint32_t i = 0; i < buffer->m_uiStripCount; ++i) count += buffer->m_pusStripLengths[i];
        } else if (buffer->m_uiPrimitiveType == D3DPT_TRIANGLELIST) {
          count = 3 * buffer->m_uiTriangleCount;
        } else if (buffer->m_uiPrimitiveType == D3DPT_TRIANGLESTRIP) {
          count = buffer->m_uiTriangleCount + 2;
        }
        ok = PackIndices(buffer, count, count);
      }
      done.push_back({*it, ok});
    }
    if (locked) m_pkVBManager->UnlockVB(vb);
  }
  // The results hold copies of the entries, so the queue can be emptied before they are evaluated.
  m_kPrecache.clear();

  // A buffer data is packed when every stream of it was.
  for (const Done& d : done) d.entry.m_pkBuffer->m_bPacked = true;
  for (const Done& d : done) {
    if (!d.ok) d.entry.m_pkBuffer->m_bPacked = false;
  }
  for (const Done& d : done) {
    NiGeometryData* data = d.entry.m_pkData;
    // The entry of stream 0 stands for its buffer, so the release runs once per buffer and not
    // once per stream. Buffers that failed are passed over here.
    if (d.entry.m_uiStream != 0 || !d.entry.m_pkBuffer->m_bPacked) continue;
    if (data->GetConsistency() != NiGeometryData::STATIC) continue;
    data->SetDirtyFlags(NiGeometryData::STATIC);
    ReleaseStaticCopies(data, d.entry.m_pkSkin, d.entry.m_pkBuffer);
  }
  UnlockRenderer();
}

// Gives up the CPU arrays of STATIC data that its keep flags don't ask for. This is meant for data
// already in device buffers: a later repack would find the dropped arrays missing.
void NiDX9Renderer::ReleaseStaticCopies(NiGeometryData* data, NiSkinInstance* skin, NiGeometryBufferData* buffer) {
  if (!data || data->GetConsistency() != NiGeometryData::STATIC) return;
  const uint8_t keep = data->GetKeepFlags();
  // Replace is called only if an array is both present and unwanted, so a second call for the same
  // data, as with several partitions, finds nothing left to drop.
  const bool drops = (data->GetVertices() && !(keep & NiGeometryData::KEEP_XYZ)) ||
                     (data->GetNormals() && !(keep & NiGeometryData::KEEP_NORM)) ||
                     (data->GetColors() && !(keep & NiGeometryData::KEEP_COLOR)) ||
                     (data->GetTextures() && !(keep & NiGeometryData::KEEP_UV));
  if (drops)
    data->Replace(data->GetVertexCount(), (keep & NiGeometryData::KEEP_XYZ) ? data->GetVertices() : nullptr,
                (keep & NiGeometryData::KEEP_NORM) ? data->GetNormals() : nullptr,
                (keep & NiGeometryData::KEEP_COLOR) ? data->GetColors() : nullptr,
                (keep & NiGeometryData::KEEP_UV) ? data->GetTextures() : nullptr, data->GetTextureSets(),
                data->GetNormalBinormalTangentMethod());
  if (skin) {
    // A skinned geometry draws from the indices of its partitions. It gives up the per-bone vertex
    // data instead and returns, leaving the index arrays of the data in place.
    if (!(keep & NiGeometryData::KEEP_BONEDATA) && skin->GetSkinData()) skin->GetSkinData()->FreeBoneVertexData();
    return;
  }
  if (keep & NiGeometryData::KEEP_INDICES) return;
  if (auto* shape = NiDynamicCast<NiTriShapeData>(data)) {
    // The triangle or strip counts are passed back unchanged and only the index list becomes null;
    // strips keep their lengths too.
    shape->SetTriangles(shape->GetTriangleCount(), nullptr);
  } else if (auto* strips = NiDynamicCast<NiTriStripsData>(data)) {
    strips->Replace(strips->GetStripCount(), const_cast<uint16_t*>(strips->GetStripLengths()), nullptr);
  } else {
    return;
  }
  // The buffer borrowed this pointer in StoreConnectivity, and it would otherwise still refer to
  // the list just given up.
  if (buffer) buffer->m_pusIndices = nullptr;
}

void NiDX9Renderer::ClearPrecache() {
  LockRenderer();
  // Queued work is dropped without being packed. The buffers keep the streams
  // PrepareGeometryBuffer made for them and are not marked as packed.
  m_kPrecache.clear();
  UnlockRenderer();
}

uint32_t NiDX9Renderer::GetPrecacheEntryCount() const {
  auto* self = const_cast<NiDX9Renderer*>(this);
  self->LockRenderer();
  // Entries are counted per stream, not per geometry: a skin of 3 partitions with 2 streams each
  // adds 6.
  size_t n = 0;
  for (const auto& [id, entries] : m_kPrecache) n += entries.size();
  self->UnlockRenderer();
  return uint32_t(n);
}

// ---- purges ---------------------------------------------------------------------------------

bool NiDX9Renderer::PurgeGeometryData(NiGeometryData* data) {
  if (!data) return false;
  auto* buffer = static_cast<NiGeometryBufferData*>(data->GetRendererData());
  LockRenderer();
  for (auto it = m_kPrecache.begin(); it != m_kPrecache.end();) {
    std::vector<PrecacheEntry>& entries = it->second;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [data](const PrecacheEntry& e) { return e.m_pkData == data; }),
                  entries.end());
    // Erasing returns the next position, so the walk stays valid. Lists left empty are removed
    // with their key.
    it = entries.empty() ? m_kPrecache.erase(it) : std::next(it);
  }
  UnlockRenderer();
  if (!buffer) return false;
  // With a manager the removal is its job. Without one, the data's pointer is cleared first and
  // the buffer deleted here.
  if (m_pkGeometryDataManager) return m_pkGeometryDataManager->RemoveGeometry(data, nullptr);
  data->SetRendererData(nullptr);
  delete buffer;
  return true;
}

bool NiDX9Renderer::PurgeSkinPartitionRendererData(NiSkinPartition* partition) {
  if (!partition || !partition->GetPartitions()) return false;
  NiSkinPartitionRecord* blocks = partition->GetPartitions();
  const uint32_t count = partition->GetPartitionCount();
  LockRenderer();
  for (auto it = m_kPrecache.begin(); it != m_kPrecache.end();) {
    std::vector<PrecacheEntry>& entries = it->second;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const PrecacheEntry& e) {
                                   // The records form one array, so an address range tells which
                                   // entries belong to this partition set: with 3 records, blocks
                                   // + 0 to blocks + 2 match.
                                   return e.m_pkPartition >= blocks && e.m_pkPartition < blocks + count;
                                 }),
                  entries.end());
    it = entries.empty() ? m_kPrecache.erase(it) : std::next(it);
  }
  UnlockRenderer();
  bool removed = false;
  NiGeometryGroupBase* first = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    auto* buffer = static_cast<NiGeometryBufferData*>(blocks[i].m_pkBuffData);
    if (!buffer) continue;
    NiGeometryGroupBase* group = buffer->GetGroup();
    // The group is remembered outside the loop because the buffers that name it are given up
    // inside. It can be purged only after the loop, once it is known whether anything still uses
    // it.
    if (!first) first = group;
    if (group) {
      group->RemoveGeometry(&blocks[i]);
    } else {
      blocks[i].m_pkBuffData = nullptr;
      delete buffer;
    }
    removed = true;
  }
  if (first && m_pkGeometryDataManager && m_pkGeometryDataManager->IsGroupUnused(first)) first->Purge();
  return removed;
}

// ---- screen textures ------------------------------------------------------------------------

bool NiDX9Renderer::PackScreenTexture(NiScreenTexture* texture) {
  auto* buffer = texture ? static_cast<NiGeometryBufferData*>(texture->GetRendererData()) : nullptr;
  if (!buffer) return false;
  buffer->m_uiFlags = NiGeometryBufferData::SCREEN_TEXTURE_FLAGS;
  buffer->SetStreamCount(1);
  // Everything is the starting point. Only a packed buffer with valid streams in a group that
  // isn't dynamic is narrowed down to the changed bits, because its earlier contents can be built
  // upon.
  uint32_t revision = kScreenEverything;
  if (!buffer->m_bPacked) {
    ReleaseStreams(buffer, 0, 1);
    buffer->m_uiBaseVertexIndex = 0;
  } else if (buffer->AllStreamsValid() && buffer->GetGroup() && !buffer->GetGroup()->IsDynamic()) {
    // The stream still serves: only what changed.
    revision = texture->GetFlags() & kScreenEverything;
    if (revision == 0) {
      texture->SetFlags(0);
      return true;
    }
  }
  const bool ok = PackScreenTextureQuads(texture, revision);
  texture->SetFlags(0);
  if (ok) buffer->m_bPacked = true;
  return ok;
}

// Builds four vertices per rectangle in scratch arrays shared by all screen textures, then packs
// the parts the revision names. Having no quads is a success that leaves the buffer as it was.
bool NiDX9Renderer::PackScreenTextureQuads(NiScreenTexture* texture, uint32_t revision) {
  auto* buffer = texture ? static_cast<NiGeometryBufferData*>(texture->GetRendererData()) : nullptr;
  if (!buffer || !m_pkVBManager || !m_pkIBManager) return false;
  const uint32_t quads = texture->GetNumScreenRects();
  // 16384 quads make 65536 vertices, whose last index, 65535, is the highest a 16-bit index can
  // hold.
  if (quads > kMaxScreenQuads) return false;
  if (quads == 0) return true;
  const uint32_t vertices = 4 * quads;
  buffer->m_uiPrimitiveType = D3DPT_TRIANGLELIST;
  buffer->m_uiTriangleCount = buffer->m_uiPrimitiveCount = 2 * quads;
  buffer->m_uiVertexCount = buffer->m_uiActiveVertexCount = vertices;
  buffer->m_uiStripCount = 1;
  buffer->m_pusStripLengths = nullptr;
  buffer->m_pusIndices = nullptr;

  // The three arrays grow together, so the size of the positions speaks for all of them. They
  // don't shrink, which saves allocations when smaller textures follow.
  if (m_kScreenPositions.size() < 2 * size_t{vertices}) {
    m_kScreenPositions.resize(2 * size_t{vertices});
    m_kScreenColors.resize(4 * size_t{vertices});
    m_kScreenTexCoords.resize(2 * size_t{vertices});
  }
  // A stream too small for the quads is made again with everything.
  const NiVBRegion* region = buffer->GetRegion(0);
  const uint32_t stride = buffer->GetStride(0);
  // The zero stride is tested before the division. A missing or short stream overrides the
  // requested revision, since a colour-only update would leave a new stream without positions.
  if (!region || !region->m_pkVB || stride == 0 || region->m_uiSize / stride < vertices) revision = kScreenEverything;

  const NiRenderTargetGroup* target = GetCurrentRenderTargetGroup();
  if (!target) target = GetDefaultRenderTargetGroup();
  const uint32_t width = target ? target->GetWidth(0) : 0;
  const uint32_t height = target ? target->GetHeight(0) : 0;
  if (width == 0 || height == 0) return false;
  float texWidth = 0.0f;
  float texHeight = 0.0f;
  if (auto* property = NiDynamicCast<NiTexturingProperty>(texture->GetTexturingProperty())) {
    const NiTexturingProperty::Map* map = property->GetMap(0);
    if (map && map->GetTexture()) {
      texWidth = float(map->GetTexture()->GetWidth());
      texHeight = float(map->GetTexture()->GetHeight());
    }
  }
  // Texel coordinates are scaled by the size of the texture. Without one the factors stay 0 and
  // all texture coordinates become 0, which also avoids dividing by zero.
  const float du = texWidth > 0.0f ? 1.0f / texWidth : 0.0f;
  const float dv = texHeight > 0.0f ? 1.0f / texHeight : 0.0f;
  for (uint32_t q = 0; q < quads; ++q) {
    const NiScreenTexture::ScreenRect& rect = texture->GetScreenRect(q);
    // Left and top wrap round the target, so -10 on a width of 800 starts at 790. The half pixel
    // taken off, giving 789.5, lines texels up with pixel centres as Direct3D 9 rasterizes them.
    const float x = float(Wrap(rect.m_sPixLeft, width)) - 0.5f;
    const float y = float(Wrap(rect.m_sPixTop, height)) - 0.5f;
    const float left = rect.m_usTexLeft * du;
    // A rectangle from texel 16 with a width of 32 in a texture 256 wide runs from 16 / 256 =
    // 0.0625 to 48 / 256 = 0.1875. The pixel width doubles as the texel width, so the image is
    // drawn unscaled.
    const float right = (float(rect.m_usTexLeft) + rect.m_usPixWidth) * du;
    const float top = rect.m_usTexTop * dv;
    const float bottom = (float(rect.m_usTexTop) + rect.m_usPixHeight) * dv;
    for (uint32_t k = 0; k < 4; ++k) {
      const size_t v = 4 * size_t{q} + k;
      // Bit 1 of k selects the right side and bit 0 the bottom: 0 is top left, 1 bottom left, 2
      // top right, 3 bottom right. The index pattern further down relies on this order.
      m_kScreenPositions[2 * v] = x + (k > 1 ? rect.m_usPixWidth : 0);
      m_kScreenPositions[2 * v + 1] = y + ((k & 1) ? rect.m_usPixHeight : 0);
      m_kScreenTexCoords[2 * v] = k > 1 ? right : left;
      m_kScreenTexCoords[2 * v + 1] = (k & 1) ? bottom : top;
      m_kScreenColors[4 * v] = rect.m_kColor.r;
      m_kScreenColors[4 * v + 1] = rect.m_kColor.g;
      m_kScreenColors[4 * v + 2] = rect.m_kColor.b;
      m_kScreenColors[4 * v + 3] = rect.m_kColor.a;
    }
  }
  if (!m_pkVBManager->PackScreenVertices(vertices, m_kScreenPositions.data(), m_kScreenColors.data(),
                                         m_kScreenTexCoords.data(), ScreenPackerFlags(revision), buffer))
    return false;
  // Indices depend on the number of quads and not on colours, so an update without the geometry
  // bit ends here and keeps the index buffer.
  if (!(revision & kScreenGeometry)) return true;

  const uint32_t indices = 6 * quads;
  // The indices of a quad depend on its number alone, so a longer array also serves fewer quads
  // and is rebuilt only to grow. Quad 1 gets 4, 5, 6, 6, 5, 7: two triangles sharing the edge
  // between vertices 5 and 6.
  if (m_kQuadIndices.size() < indices) {
    m_kQuadIndices.resize(indices);
    for (uint32_t q = 0; q < quads; ++q) {
      const uint16_t base = uint16_t(4 * q);
      const uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
      for (uint32_t i = 0; i < 6; ++i) m_kQuadIndices[6 * size_t{q} + i] = uint16_t(base + pattern[i]);
    }
  }
  // The shared array is lent just for this call: PackIndices does nothing without a pointer, and
  // one left behind would dangle when the array is next resized.
  buffer->m_pusIndices = m_kQuadIndices.data();
  const bool ok = PackIndices(buffer, indices, indices);
  buffer->m_pusIndices = nullptr;
  return ok;
}
