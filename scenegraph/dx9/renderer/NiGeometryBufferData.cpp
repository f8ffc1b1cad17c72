/*
 * Ties the vertex streams, vertex format and index buffer of one drawn item to the group that
 * supplies its stream regions and takes them back. An FVF code and a vertex declaration exclude
 * each other, so setting one clears the other. The flags word computed from geometry data later
 * answers which vertex parts exist.
 */
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"

#include <algorithm>

#include "scenegraph/dx9/renderer/NiGeometryGroup.h"

uint32_t NiGeometryBufferData::ComputeFlags(const NiGeometryData* data, uint32_t maxTextureSets) {
  if (!data) return 0;
  // The count must fit the six bits of TEXTURE_SET_MASK; two sets give 0x02000000.
  const uint32_t sets = std::min<uint32_t>(data->GetTextureSets(), std::min<uint32_t>(maxTextureSets, 0x3F));
  uint32_t flags = sets << TEXTURE_SET_SHIFT;
  if (data->GetNormals()) {
    flags |= HAS_NORMALS;
    if (data->GetNormalBinormalTangentMethod()) flags |= HAS_NBT;
  }
  if (data->GetColors()) flags |= HAS_COLORS;
  return flags;
}

NiGeometryBufferData::~NiGeometryBufferData() {
  if (m_pkGroup) {
    for (uint32_t s = 0; s < m_kRegions.size(); ++s) m_pkGroup->ReleaseChip(this, s);
    m_pkGroup->Forget(this);
  }
  ReleaseIndexBuffer();
  if (m_pkVertexDeclaration) m_pkVertexDeclaration->Release();
  m_pkVertexDeclaration = nullptr;
}

bool NiGeometryBufferData::HasParameter(uint32_t parameter) const {
  switch (parameter) {
    case 3: return (m_uiFlags & HAS_NORMALS) != 0;
    case 4: return (m_uiFlags & HAS_COLORS) != 0;
    case 13:
    case 14: return (m_uiFlags & HAS_NBT) != 0;
    default: break;
  }
  // With two sets stored, parameter 6 is set 1 and passes (1 < 2), while 7 fails (2 < 2).
  if (parameter >= 5 && parameter <= 12) return parameter - 5 < ((m_uiFlags & TEXTURE_SET_MASK) >> TEXTURE_SET_SHIFT);
  return false;
}

bool NiGeometryBufferData::AllStreamsValid() const {
  if (m_kRegions.empty()) return false;
  for (const NiVBRegion* region : m_kRegions) {
    // A region can outlive its vertex buffer, as after a purge of its group.
    if (!region || !region->m_pkVB) return false;
  }
  return true;
}

void NiGeometryBufferData::ReleaseIndexBuffer() {
  if (m_pkIB) m_pkIB->Release();
  m_pkIB = nullptr;
  m_uiIBSize = 0;
}

void NiGeometryBufferData::SetStreamCount(uint32_t count) {
  const uint32_t old = uint32_t(m_kRegions.size());
  if (count == old) return;
  // Regions go back before the resize, since GetRegion answers null past the end and they would be
  // lost.
  if (count < old && m_pkGroup) {
    for (uint32_t s = count; s < old; ++s) m_pkGroup->ReleaseChip(this, s);
  }
  m_kRegions.resize(count, nullptr);
  m_kStrides.resize(count, 0);
}

void NiGeometryBufferData::SetFVF(uint32_t fvf) {
  m_uiFVF = fvf;
  if (m_pkVertexDeclaration) m_pkVertexDeclaration->Release();
  m_pkVertexDeclaration = nullptr;
}

void NiGeometryBufferData::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  if (declaration != m_pkVertexDeclaration) {
    if (declaration) declaration->AddRef();
    if (m_pkVertexDeclaration) m_pkVertexDeclaration->Release();
    m_pkVertexDeclaration = declaration;
  }
  m_uiFVF = 0;
}
