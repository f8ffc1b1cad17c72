/*
 * Turns the shader's stream entries into a Direct3D vertex declaration and fills vertex buffers in
 * that layout. UpdateD3DDeclaration assigns packing offsets, strides and device elements, and
 * GetVertexStride, GetD3DDeclaration and PackStream go through it before they use the layout. Its
 * result is kept until MarkAsModified. PackStream then finds or creates the stream's buffer
 * region, locks it and writes the entries at their offsets; software skinning writes its results
 * straight into that memory.
 */
#include "scenegraph/dx9/renderer/NiDX9ShaderDeclaration.h"

#include <cstring>

#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiVBRegion.h"

NiImplementRTTI(NiDX9ShaderDeclaration, NiD3DShaderDeclaration);

NiShaderDeclaration* NiDX9Renderer::CreateShaderDeclaration(uint32_t entries, uint32_t streams) {
  return NiDX9ShaderDeclaration::Create(this, entries, streams);
}

NiDX9ShaderDeclaration* NiDX9ShaderDeclaration::Create(NiDX9Renderer* renderer, uint32_t maxEntries,
                                                       uint32_t streamCount) {
  // A device declaration holds at most 64 elements; more entries per stream cannot be laid out.
  if (!renderer || streamCount > renderer->GetMaxStreams() || maxEntries > MAXD3DDECLLENGTH) return nullptr;
  auto* declaration = new NiDX9ShaderDeclaration;
  if (!declaration->Initialize(renderer, maxEntries, streamCount)) {
    delete declaration;
    return nullptr;
  }
  return declaration;
}

NiDX9ShaderDeclaration::~NiDX9ShaderDeclaration() {
  delete[] m_pkElements;
  m_pkElements = nullptr;
  if (m_pkDeclaration) m_pkDeclaration->Release();
  m_pkDeclaration = nullptr;
}

void NiDX9ShaderDeclaration::MarkAsModified() {
  NiD3DShaderDeclaration::MarkAsModified();
  if (m_pkDeclaration) m_pkDeclaration->Release();
  m_pkDeclaration = nullptr;
}

uint32_t NiDX9ShaderDeclaration::GetVertexStride(uint32_t stream) {
  if (stream >= m_uiStreamCount) return 0;
  // The stride exists only after a layout pass. The pass sets it even when the device then refuses
  // the declaration, so the returned pointer is not needed here.
  UpdateD3DDeclaration();
  return m_pkStreamEntries[stream].m_uiStride;
}

bool NiDX9ShaderDeclaration::GetD3DDeclaration(IDirect3DVertexDeclaration9*& declaration, uint32_t& streamCount) {
  declaration = UpdateD3DDeclaration();
  streamCount = m_uiStreamCount;
  return declaration != nullptr;
}

IDirect3DVertexDeclaration9* NiDX9ShaderDeclaration::UpdateD3DDeclaration() {
  // The flag is cleared only once the device has accepted the declaration. After a failed creation
  // or an empty layout the caller gets null and the next call runs the whole pass again.
  if (!m_bModified) return m_pkDeclaration;
  if (m_pkDeclaration) m_pkDeclaration->Release();
  m_pkDeclaration = nullptr;

  // An entry needs both an input and a type to count; without them it takes neither an element nor
  // room in the vertex.
  auto used = [](const ShaderRegisterEntry& e) { return e.m_uiInput != SHADERPARAM_INVALID && e.m_uiType != SPTYPE_NONE; };
  uint32_t usedEntries = 0;
  for (uint32_t s = 0; s < m_uiStreamCount; ++s) {
    ShaderRegisterStream& stream = m_pkStreamEntries[s];
    stream.m_bInUse = false;
    stream.m_uiStride = 0;
    for (uint32_t i = 0; i < m_uiMaxStreamEntryCount; ++i) {
      if (!used(stream.m_pkEntries[i])) continue;
      stream.m_bInUse = true;
      ++usedEntries;
    }
  }
  // The extra element is for the end marker: 5 used entries need 6. An array that is already large
  // enough is kept and refilled.
  const uint32_t elements = usedEntries ? usedEntries + 1 : 0;
  if (m_uiElementCapacity < elements) {
    delete[] m_pkElements;
    m_pkElements = nullptr;
    m_uiElementCapacity = 0;
  }
  m_uiElementCount = 0;
  if (usedEntries == 0) {
    delete[] m_pkElements;
    m_pkElements = nullptr;
    m_uiElementCapacity = 0;
    return nullptr;
  }
  if (!m_pkElements) {
    m_pkElements = new D3DVERTEXELEMENT9[elements];
    m_uiElementCapacity = elements;
  }

  for (uint32_t s = 0; s < m_uiStreamCount; ++s) {
    ShaderRegisterStream& stream = m_pkStreamEntries[s];
    if (!stream.m_bInUse) continue;
    uint32_t offset = 0;
    for (uint32_t i = 0; i < m_uiMaxStreamEntryCount; ++i) {
      ShaderRegisterEntry& e = stream.m_pkEntries[i];
      if (!used(e)) continue;
      // Entries lie end to end in entry order without padding: sizes 12, 12 and 8 give offsets 0,
      // 12 and 24 and a stride of 32. PackStream writes at these offsets, so the entry and the
      // device element must carry the same value.
      e.m_uiPackingOffset = offset;
      D3DVERTEXELEMENT9& element = m_pkElements[m_uiElementCount++];
      element.Stream = WORD(s);
      element.Offset = WORD(offset);
      // Types past the device's stay invalid (the device refuses them) rather than wrapping.
      element.Type = BYTE(e.m_uiType < 0xFF ? e.m_uiType : 0xFF);
      element.Method = BYTE(e.m_uiExtraData < 0xFF ? e.m_uiExtraData : 0xFF);
      const uint32_t usage = GetSemanticIndex(e.m_kSemantic);
      element.Usage = BYTE(usage < SEMANTIC_COUNT ? usage : 0);
      element.UsageIndex = BYTE(e.m_uiUsageIndex < 0xFF ? e.m_uiUsageIndex : 0xFF);
      offset += GetTypeSize(e.m_uiType);
    }
    stream.m_uiStride = offset;
  }
  // CreateVertexDeclaration gets no count and reads up to this marker, so it has to come last.
  m_pkElements[m_uiElementCount++] = D3DVERTEXELEMENT9{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};

  IDirect3DVertexDeclaration9* declaration = nullptr;
  if (!m_pkD3DDevice || FAILED(m_pkD3DDevice->CreateVertexDeclaration(m_pkElements, &declaration)) || !declaration)
    return nullptr;
  m_pkDeclaration = declaration;
  m_bModified = false;
  return m_pkDeclaration;
}

NiVBRegion* NiDX9ShaderDeclaration::PackStream(NiGeometryData* data, NiSkinInstance* skin,
                                               NiSkinPartitionRecord* partition, uint32_t revision, NiVBRegion* chip,
                                               uint32_t stream, void* destination) {
  if (!data) return nullptr;
  const uint32_t vertices = partition ? partition->m_usVertices : data->GetVertexCount();
  // Having no vertices is not a failure: the chip comes back unchanged, while the exits further
  // down return null when something went wrong.
  if (vertices == 0) return chip;
  IDirect3DVertexDeclaration9* d3dDeclaration = nullptr;
  uint32_t streams = 0;
  if (!GetD3DDeclaration(d3dDeclaration, streams) || stream >= m_uiStreamCount) return nullptr;
  const uint32_t stride = m_pkStreamEntries[stream].m_uiStride;

  auto* buffer = static_cast<NiGeometryBufferData*>(partition ? partition->m_pkBuffData : data->GetRendererData());
  if (buffer) {
    buffer->SetVertexDeclaration(d3dDeclaration);
    if (stream < buffer->GetStreamCount()) buffer->SetStride(stream, stride);
    if (m_pkRenderer && m_pkRenderer->GetSWVertexCapable()) buffer->m_bSoftwareVP = m_bSoftwareVB;
  }

  // The product is taken in 64 bits; in 32 bits a large mesh could wrap to a small number and pass
  // the size tests below.
  const uint64_t bytes = uint64_t(stride) * vertices;
  bool locked = false;
  if (!destination) {
    if (!buffer || !m_pkVBManager) return nullptr;
    // The old region is kept only for data that is not volatile and only if it holds all the
    // bytes. The buffer's own description must then agree in format and size as well.
    bool reuse = chip && chip->m_pkVB && data->GetConsistency() != NiGeometryData::VOLATILE && chip->m_uiSize >= bytes;
    if (reuse) {
      D3DVERTEXBUFFER_DESC desc{};
      reuse = SUCCEEDED(chip->m_pkVB->GetDesc(&desc)) && desc.Format == D3DFMT_VERTEXDATA && desc.Size >= bytes;
    }
    if (!reuse) {
      if (!m_pkVBManager->CreateStreamBuffer(buffer, stream)) return nullptr;
      chip = buffer->GetRegion(stream);
      // A new region has no earlier contents to keep, so the caller's revision mask is replaced
      // and the entries are written afresh.
      revision = NiDX9VertexBufferManager::EVERYTHING;
      if (!chip || chip->m_uiSize < bytes) return nullptr;
    }
    destination = m_pkVBManager->LockVB(chip->m_pkVB, chip->m_uiOffset, chip->m_uiSize, chip->m_uiLockFlags);
    if (!destination) return nullptr;
    // No path returns between here and UnlockVB; an exit added in between would leave the buffer
    // locked.
    locked = true;
  }

  uint8_t* out = static_cast<uint8_t*>(destination);
  // A skin is deformed on the CPU only when the whole geometry is packed; with a partition its
  // entries go through PackEntry like the others.
  const bool softwareSkinning = skin && !partition;
  uint8_t* positions = nullptr;
  uint8_t* normals = nullptr;
  uint8_t* tangents = nullptr;
  uint8_t* binormals = nullptr;
  const ShaderRegisterStream& s = m_pkStreamEntries[stream];
  for (uint32_t i = 0; i < m_uiMaxStreamEntryCount; ++i) {
    const ShaderRegisterEntry& e = s.m_pkEntries[i];
    if (e.m_uiInput == SHADERPARAM_INVALID || e.m_uiType == SPTYPE_NONE) continue;
    uint8_t* at = out + e.m_uiPackingOffset;
    uint8_t** remembered = nullptr;
    uint32_t bit = 0;
    // Known inputs belong to revision groups. A revision of 0x05 packs positions and colors and
    // leaves normals, tangents, binormals and texture coordinates as they are in the buffer. Other
    // inputs keep bit 0 and are packed whatever the revision says.
    switch (e.m_uiInput) {
      case SHADERPARAM_NI_POSITION: bit = 0x01; remembered = &positions; break;
      case SHADERPARAM_NI_NORMAL: bit = 0x02; remembered = &normals; break;
      case SHADERPARAM_NI_TANGENT: bit = 0x02; remembered = &tangents; break;
      case SHADERPARAM_NI_BINORMAL: bit = 0x02; remembered = &binormals; break;
      case SHADERPARAM_NI_COLOR: bit = 0x04; break;
      default:
        if (e.m_uiInput >= SHADERPARAM_NI_TEXCOORD0 && e.m_uiInput <= SHADERPARAM_NI_TEXCOORD7) bit = 0x08;
        break;
    }
    if (bit && !(revision & bit)) continue;
    // Deformed positions and frames are written below; they must be three floats.
    if (softwareSkinning && remembered && e.m_uiType == SPTYPE_FLOAT3) {
      *remembered = at;
      continue;
    }
    PackEntry(vertices, data, skin, partition, e, stride, at);
  }

  if (softwareSkinning && positions && data->GetVertices()) {
    // Tangents and binormals are deformed as a pair or not at all. If the stream has only one of
    // them, or the geometry has no method for them, what is there goes through PackEntry below.
    const bool frames = data->GetNormalBinormalTangentMethod() != 0 && tangents && binormals;
    GePoint3* normalsIn = data->GetNormals();
    skin->Deform(data->GetVertices(), normalsIn, vertices, reinterpret_cast<GePoint3*>(positions),
                 normalsIn ? reinterpret_cast<GePoint3*>(normals) : nullptr,
                 frames ? reinterpret_cast<GePoint3*>(binormals) : nullptr,
                 frames ? reinterpret_cast<GePoint3*>(tangents) : nullptr, stride);
    // Frames the deformation cannot write keep their undeformed values.
    for (uint8_t* lone : {frames ? nullptr : tangents, frames ? nullptr : binormals}) {
      if (!lone) continue;
      const uint32_t parameter = lone == tangents ? SHADERPARAM_NI_TANGENT : SHADERPARAM_NI_BINORMAL;
      for (uint32_t i = 0; i < m_uiMaxStreamEntryCount; ++i) {
        if (s.m_pkEntries[i].m_uiInput == parameter) PackEntry(vertices, data, skin, partition, s.m_pkEntries[i], stride, lone);
      }
    }
    if (normals && !normalsIn) {
      for (uint32_t i = 0; i < m_uiMaxStreamEntryCount; ++i) {
        if (s.m_pkEntries[i].m_uiInput == SHADERPARAM_NI_NORMAL)
          PackEntry(vertices, data, skin, partition, s.m_pkEntries[i], stride, normals);
      }
    }
  } else if (softwareSkinning) {
    // Nothing to deform: the remembered entries are packed as they are.
    for (uint32_t i = 0; i < m_uiMaxStreamEntryCount; ++i) {
      const ShaderRegisterEntry& e = s.m_pkEntries[i];
      uint8_t* at = out + e.m_uiPackingOffset;
      if (at == positions || at == normals || at == tangents || at == binormals)
        PackEntry(vertices, data, skin, partition, e, stride, at);
    }
  }

  // A failed unlock gives null just as a failed lock does. When the caller supplied the
  // destination nothing was locked here, and the chip is returned as it came in.
  if (locked && !m_pkVBManager->UnlockVB(chip->m_pkVB)) return nullptr;
  return chip;
}
