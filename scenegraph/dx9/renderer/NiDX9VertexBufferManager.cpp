/*
 * Packs mesh, skin-partition and screen-space vertices into interleaved Direct3D vertex buffers. A
 * packer works out the layout, records its format and stride on the buffer data, then hands Pack a
 * callback that writes the fields named by a revision mask. Pack either lets it write to the
 * caller's memory or picks a buffer region, locks it, writes and unlocks. LockVB gives out a
 * shared scratch block that UnlockVB copies to the device memory, so the two must be called in
 * pairs, and the lock taken in the first is held until the second.
 */
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiGeometryGroup.h"

namespace {

constexpr uint32_t kMaxFvfTextureSets = 8;

// Copies `count` items of Bytes bytes, packed in the source, to `stride`-spaced slots.
template <size_t Bytes>
void CopyStrided(uint8_t* out, uint32_t stride, const void* source, uint32_t count) {
  const auto* in = static_cast<const uint8_t*>(source);
  for (uint32_t i = 0; i < count; ++i, out += stride, in += Bytes) std::memcpy(out, in, Bytes);
}

// The same through a vertex map: slot k takes source item map[k].
template <size_t Bytes>
void CopyMapped(uint8_t* out, uint32_t stride, const void* source, const uint16_t* map, uint32_t count) {
  const auto* in = static_cast<const uint8_t*>(source);
  for (uint32_t k = 0; k < count; ++k, out += stride) std::memcpy(out, in + size_t{map[k]} * Bytes, Bytes);
}

void WriteColor(uint8_t* out, const NiColorA& c) {
  const uint32_t packed = NiDX9VertexBufferManager::PackColor(&c.r);
  std::memcpy(out, &packed, sizeof packed);
}

}  // namespace

NiDX9VertexBufferManager::NiDX9VertexBufferManager(IDirect3DDevice9* device) : m_pkD3DDevice(device) {
  if (m_pkD3DDevice) m_pkD3DDevice->AddRef();
}

NiDX9VertexBufferManager::~NiDX9VertexBufferManager() {
  if (m_pkD3DDevice) m_pkD3DDevice->Release();
  m_pkD3DDevice = nullptr;
}

// Rounds down to a whole number and returns its two's-complement bits: -1.5 truncates to -1, which
// is greater, so it steps to -2 and gives 0xFFFFFFFE.
uint32_t NiDX9VertexBufferManager::PackOutlyingChannel(float v) {
  // NaN gives 0, values past 32 bits saturate.
  if (v != v) return 0;
  // 2147483647 has no exact float, so the test is against 2^31 itself. Both limits must be ruled
  // out before the cast, which is undefined outside the int32_t range.
  if (v >= 2147483648.0f) return 0x7FFFFFFFu;
  if (v < -2147483648.0f) return 0x80000000u;
  int32_t t = int32_t(v);
  if (float(t) > v) --t;
  return uint32_t(t);
}

// Lays the fields out in the order a fixed vertex format demands, each starting at the stride
// reached so far. With a partition, normals, colours and two texture sets: position 0, weights 12,
// normal 24, colour 36, texture 40, stride 56. The weight field is three floats whatever the
// partition's bone count.
NiVertexLayout NiDX9VertexBufferManager::GenerateVertexLayout(const NiGeometryData* data,
                                                              const NiSkinPartition::Partition* partition) {
  NiVertexLayout layout;
  layout.m_uiPosition = 0;
  if (partition) {
    layout.m_uiFVF = D3DFVF_XYZB3;
    layout.m_uiWeights = 12;
    layout.m_uiStride = 24;
  } else {
    layout.m_uiFVF = D3DFVF_XYZ;
    layout.m_uiStride = 12;
  }
  if (data && data->GetNormals()) {
    layout.m_uiFVF |= D3DFVF_NORMAL;
    layout.m_uiNormal = layout.m_uiStride;
    layout.m_uiStride += 12;
  }
  if (data && data->GetColors()) {
    layout.m_uiFVF |= D3DFVF_DIFFUSE;
    layout.m_uiColor = layout.m_uiStride;
    layout.m_uiStride += 4;
  }
  uint32_t sets = data ? data->GetTextureSets() : 0;
  sets = std::min({sets, NiDX9Renderer::GetMaxTextureBlendStages(), kMaxFvfTextureSets});
  // Data without texture coordinates still gets one 8-byte set in the layout; the packers leave it
  // unwritten.
  if (sets == 0) sets = 1;
  layout.m_uiTextureSets = sets;
  layout.m_uiFVF |= sets << D3DFVF_TEXCOUNT_SHIFT;
  layout.m_uiTexture = layout.m_uiStride;
  layout.m_uiStride += 8 * sets;
  return layout;
}

// Replaces the stream's region with a new one from the buffer's group. The old one goes back to
// the group before the new one is asked for.
bool NiDX9VertexBufferManager::CreateStreamBuffer(NiGeometryBufferData* buffer, uint32_t stream) {
  NiGeometryGroupBase* group = buffer ? buffer->GetGroup() : nullptr;
  if (!group || stream >= buffer->GetStreamCount()) return false;
  group->ReleaseChip(buffer, stream);
  NiVBRegion* region = group->CreateChip(buffer, stream);
  if (!region) return false;
  buffer->SetRegion(stream, region);
  return region->m_pkVB != nullptr;
}

// Maps the range and returns scratch memory of that size, not the mapped memory itself. On success
// m_kLock stays held, because the scratch block and the locked range are shared members; a null
// result leaves it free.
void* NiDX9VertexBufferManager::LockVB(IDirect3DVertexBuffer9* vb, uint32_t offset, uint32_t size, uint32_t flags) {
  if (!vb || size == 0) return nullptr;
  void* memory = nullptr;
  if (FAILED(vb->Lock(offset, size, &memory, flags)) || !memory) return nullptr;
  m_kLock.Lock();
  m_pvLocked = memory;
  m_uiLockedSize = size;
  if (m_uiScratchSize < size) {
    m_pucScratch = std::make_unique<uint8_t[]>(size);
    m_uiScratchSize = size;
  }
  // UnlockVB writes the whole range back, so a partial revision needs the bytes it does not touch
  // loaded first. With discard or no-overwrite the old contents are not read.
  if (!(flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE))) std::memcpy(m_pucScratch.get(), memory, size);
  return m_pucScratch.get();
}

bool NiDX9VertexBufferManager::UnlockVB(IDirect3DVertexBuffer9* vb) {
  if (!vb || !m_pvLocked) return false;
  // The copy must come before the device unlock, which ends the mapping.
  std::memcpy(m_pvLocked, m_pucScratch.get(), m_uiLockedSize);
  // Cleared while the lock is still held, since another thread may enter LockVB as soon as it is
  // released.
  m_pvLocked = nullptr;
  m_uiLockedSize = 0;
  m_kLock.Unlock();
  return SUCCEEDED(vb->Unlock());
}

// Keeps the current region when it is large enough and its buffer has the same vertex format: 80
// vertices of 24 bytes need 1920, so a region of 2400 is kept. The format compared is the one
// SetStreamFormat has just stored.
IDirect3DVertexBuffer9* NiDX9VertexBufferManager::ChooseBuffer(NiGeometryBufferData* buffer, uint32_t bytes,
                                                               bool reuse, uint32_t& revision) {
  NiVBRegion* region = buffer->GetRegion(0);
  if (reuse && region && region->m_pkVB && region->m_uiSize >= bytes) {
    D3DVERTEXBUFFER_DESC desc{};
    if (SUCCEEDED(region->m_pkVB->GetDesc(&desc)) && desc.Format == D3DFMT_VERTEXDATA &&
        desc.FVF == buffer->GetFVF() && desc.Size >= bytes)
      return region->m_pkVB;
  }
  if (!CreateStreamBuffer(buffer, 0)) return nullptr;
  // A new region holds none of the earlier fields, so the caller's partial revision is widened to
  // a full write.
  revision = EVERYTHING;
  region = buffer->GetRegion(0);
  return region->m_uiSize >= bytes ? region->m_pkVB : nullptr;
}

template <class Write>
NiGeometryBufferData* NiDX9VertexBufferManager::Pack(NiGeometryBufferData* buffer, uint32_t bytes, bool reuse,
                                                    uint32_t revision, void* destination, Write&& write) {
  // The caller's memory takes the revision as given and bypasses regions and locking; it must have
  // room for `bytes`.
  if (destination) {
    write(static_cast<uint8_t*>(destination), revision);
    return buffer;
  }
  IDirect3DVertexBuffer9* vb = ChooseBuffer(buffer, bytes, reuse, revision);
  if (!vb) return nullptr;
  const NiVBRegion* region = buffer->GetRegion(0);
  void* out = LockVB(vb, region->m_uiOffset, region->m_uiSize, region->m_uiLockFlags);
  if (!out) return nullptr;
  write(static_cast<uint8_t*>(out), revision);
  return UnlockVB(vb) ? buffer : nullptr;
}

namespace {

// Stream 0 of the buffer data gets the layout's format and stride.
void SetStreamFormat(NiGeometryBufferData* buffer, const NiVertexLayout& layout, uint32_t vertices) {
  // Has to run before Pack: ChooseBuffer compares this format, and CreateStreamBuffer refuses
  // stream 0 while the count is 0.
  if (buffer->GetStreamCount() == 0) buffer->SetStreamCount(1);
  buffer->SetFVF(layout.m_uiFVF);
  buffer->SetStride(0, layout.m_uiStride);
  buffer->m_uiVertexCount = vertices;
}

}  // namespace

NiGeometryBufferData* NiDX9VertexBufferManager::PackVertices(NiGeometryData* data, NiSkinInstance* skin,
                                                             uint32_t revision, NiGeometryBufferData* buffer,
                                                             void* destination) {
  if (!data || !buffer) return nullptr;
  // No partition even when a skin is given: the skin deforms the vertices on the CPU, so they
  // carry no weights.
  const NiVertexLayout layout = GenerateVertexLayout(data, nullptr);
  const uint32_t vertices = data->GetVertexCount();
  SetStreamFormat(buffer, layout, vertices);
  if (vertices == 0) return buffer;
  const uint32_t stride = layout.m_uiStride;
  // Volatile geometry gets a new region and so a full write, unless the caller supplies the
  // memory.
  const bool reuse = data->GetConsistency() != NiGeometryData::VOLATILE;
  return Pack(buffer, vertices * stride, reuse, revision, destination, [&](uint8_t* out, uint32_t rev) {
    if (!skin) {
      // Each vertex written whole in one walk: the buffer is passed over once, not once a field.
      const GePoint3* positions = (rev & POSITIONS) ? data->GetVertices() : nullptr;
      const GePoint3* normals =
          (rev & NORMALS) && layout.m_uiNormal != NiVertexLayout::UNUSED ? data->GetNormals() : nullptr;
      const NiColorA* colors =
          (rev & COLORS) && layout.m_uiColor != NiVertexLayout::UNUSED ? data->GetColors() : nullptr;
      const NiTexCoord* sets[kMaxFvfTextureSets] = {};
      uint32_t setCount = 0;
      if (rev & TEXCOORDS) {
        setCount = std::min<uint32_t>({layout.m_uiTextureSets, data->GetTextureSets(), kMaxFvfTextureSets});
        for (uint32_t t = 0; t < setCount; ++t) sets[t] = data->GetTextureSet(t);
      }
      uint8_t* texture = out + layout.m_uiTexture;
      for (uint32_t i = 0; i < vertices; ++i, out += stride, texture += stride) {
        if (positions) std::memcpy(out + layout.m_uiPosition, positions + i, 12);
        if (normals) std::memcpy(out + layout.m_uiNormal, normals + i, 12);
        if (colors) WriteColor(out + layout.m_uiColor, colors[i]);
        for (uint32_t t = 0; t < setCount; ++t) {
          if (sets[t]) std::memcpy(texture + 8 * t, sets[t] + i, 8);
        }
      }
      return;
    }
    // Skinned: the skin deforms positions and normals straight into the buffer.
    if ((rev & POSITIONS) && data->GetVertices()) {
      // Normals are deformed in the same pass as positions, so the POSITIONS bit governs both
      // here.
      const bool normals = layout.m_uiNormal != NiVertexLayout::UNUSED && data->GetNormals();
      skin->Deform(data->GetVertices(), normals ? data->GetNormals() : nullptr, vertices,
                   reinterpret_cast<GePoint3*>(out + layout.m_uiPosition),
                   normals ? reinterpret_cast<GePoint3*>(out + layout.m_uiNormal) : nullptr, nullptr, nullptr, stride);
    }
    if ((rev & COLORS) && data->GetColors() && layout.m_uiColor != NiVertexLayout::UNUSED) {
      for (uint32_t i = 0; i < vertices; ++i) WriteColor(out + size_t{i} * stride + layout.m_uiColor, data->GetColors()[i]);
    }
    if (rev & TEXCOORDS) {
      const uint32_t sets = std::min<uint32_t>(layout.m_uiTextureSets, data->GetTextureSets());
      for (uint32_t t = 0; t < sets; ++t) {
        if (const NiTexCoord* set = data->GetTextureSet(t))
          CopyStrided<8>(out + layout.m_uiTexture + 8 * t, stride, set, vertices);
      }
    }
  });
}

// Packs the partition's own vertices, pulled through its vertex map, with blend weights for
// skinning on the device. Vertex k of the buffer is mesh vertex map[k], while weights are indexed
// by k itself.
NiGeometryBufferData* NiDX9VertexBufferManager::PackSkinPartition(NiGeometryData* data, NiSkinInstance* skin,
                                                                  const NiSkinPartition::Partition* partition,
                                                                  uint32_t revision, NiGeometryBufferData* buffer,
                                                                  void* destination) {
  if (!data || !partition || !buffer) return nullptr;
  const uint32_t vertices = partition->m_usVertices;
  const uint32_t bones = partition->m_usBonesPerVertex;
  const uint16_t* map = partition->m_pusVertexMap;
  if (vertices && (!map || !partition->m_pfWeights)) return nullptr;
  if (bones == 0 || bones > MAX_BONES_PER_VERTEX) return nullptr;
  // Checked in full before the buffer data is touched, because CopyMapped and the colour loop
  // index with the map unchecked.
  for (uint32_t k = 0; k < vertices; ++k) {
    if (map[k] >= data->GetVertexCount()) return nullptr;
  }
  const NiVertexLayout layout = GenerateVertexLayout(data, partition);
  SetStreamFormat(buffer, layout, vertices);
  if (vertices == 0) return buffer;
  const uint32_t stride = layout.m_uiStride;
  const bool reuse = data->GetConsistency() != NiGeometryData::VOLATILE;
  // Weights written per vertex: all but the last, which the device derives; 1 and 3 bones
  // write the last one too.
  const uint32_t written = (bones == 1 || bones == 3) ? bones : bones - 1;
  return Pack(buffer, vertices * stride, reuse, revision, destination, [&](uint8_t* out, uint32_t rev) {
    // Weights have no bit of their own and go with the positions.
    if (rev & POSITIONS) {
      if (data->GetVertices()) CopyMapped<12>(out + layout.m_uiPosition, stride, data->GetVertices(), map, vertices);
      for (uint32_t k = 0; k < vertices; ++k) {
        const float* w = partition->m_pfWeights + size_t{k} * bones;
        float sum = 0.0f;
        for (uint32_t b = 0; b < bones; ++b) sum += w[b];
        // The sum includes a weight that is not written. A sum off by more than 0.00001, such as
        // 0.999, is noted and the weights go out unchanged; a later bad vertex replaces the note.
        if (std::fabs(1.0f - sum) > 0.00001f) {
          char text[128];
          _snprintf(text, sizeof text, "ILLEGAL WEIGHTS! Vertex %4d - Weight Sum %8.5f  (%8.5f)\n", int(k), double(sum),
                    double(1.0f - sum));
          m_kWeightDiagnostic = text;
        }
        std::memcpy(out + size_t{k} * stride + layout.m_uiWeights, w, 4 * size_t{written});
      }
    }
    if ((rev & NORMALS) && data->GetNormals() && layout.m_uiNormal != NiVertexLayout::UNUSED)
      CopyMapped<12>(out + layout.m_uiNormal, stride, data->GetNormals(), map, vertices);
    if ((rev & COLORS) && data->GetColors() && layout.m_uiColor != NiVertexLayout::UNUSED) {
      for (uint32_t k = 0; k < vertices; ++k)
        WriteColor(out + size_t{k} * stride + layout.m_uiColor, data->GetColors()[map[k]]);
    }
    if (rev & TEXCOORDS) {
      const uint32_t sets = std::min<uint32_t>(layout.m_uiTextureSets, data->GetTextureSets());
      for (uint32_t t = 0; t < sets; ++t) {
        if (const NiTexCoord* set = data->GetTextureSet(t))
          CopyMapped<8>(out + layout.m_uiTexture + 8 * t, stride, set, map, vertices);
      }
    }
  });
}

// Packs vertices already in screen space, which skip the device's transform. Missing colours or
// texture coordinates drop the field from the layout: with both present colour is at 16, texture
// at 20 and the stride is 28; with neither the stride is 16.
NiGeometryBufferData* NiDX9VertexBufferManager::PackScreenVertices(uint32_t vertices, const float* positions,
                                                                   const float* colors, const float* texCoords,
                                                                   uint32_t revision, NiGeometryBufferData* buffer,
                                                                   void* destination) {
  if (!buffer) return nullptr;
  NiVertexLayout layout;
  layout.m_uiFVF = D3DFVF_XYZRHW;
  layout.m_uiStride = 16;
  if (colors) {
    layout.m_uiFVF |= D3DFVF_DIFFUSE;
    layout.m_uiColor = layout.m_uiStride;
    layout.m_uiStride += 4;
  }
  if (texCoords) {
    layout.m_uiFVF |= D3DFVF_TEX1;
    layout.m_uiTexture = layout.m_uiStride;
    layout.m_uiTextureSets = 1;
    layout.m_uiStride += 8;
  }
  // A 64-bit product, since 200,000,000 vertices of 28 bytes are 5,600,000,000 and would wrap in
  // 32 bits. The refusal comes before the buffer data is changed.
  const uint64_t bytes = uint64_t{vertices} * layout.m_uiStride;
  if (bytes > UINT32_MAX) return nullptr;
  SetStreamFormat(buffer, layout, vertices);
  if (vertices == 0) return buffer;
  const uint32_t stride = layout.m_uiStride;
  return Pack(buffer, uint32_t(bytes), true, revision, destination, [&](uint8_t* out, uint32_t rev) {
    if ((rev & POSITIONS) && positions) {
      for (uint32_t i = 0; i < vertices; ++i) {
        // The input is x, y pairs; depth is set to 0 and the reciprocal w to 1.
        const float v[4] = {positions[2 * size_t{i}], positions[2 * size_t{i} + 1], 0.0f, 1.0f};
        std::memcpy(out + size_t{i} * stride, v, sizeof v);
      }
    }
    if ((rev & COLORS) && colors) {
      for (uint32_t i = 0; i < vertices; ++i) {
        const float* c = colors + 4 * size_t{i};
        const uint32_t packed = PackColor(c[0], c[1], c[2], c[3]);
        std::memcpy(out + size_t{i} * stride + layout.m_uiColor, &packed, sizeof packed);
      }
    }
    if ((rev & SCREEN_TEXCOORDS) && texCoords)
      CopyStrided<8>(out + layout.m_uiTexture, stride, texCoords, vertices);
  });
}
