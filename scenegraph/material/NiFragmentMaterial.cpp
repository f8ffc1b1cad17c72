#include "scenegraph/material/NiFragmentMaterial.h"

NiImplementRTTI(NiFragmentMaterial, NiMaterial);

NiFragmentMaterial::NiFragmentMaterial(NiMaterialFragmentLibrary* library, const NiInternedString& name,
                                       uint16_t vertexVersion, uint16_t geometryVersion, uint16_t pixelVersion)
    : NiMaterial(name),
      m_usVertexVersion(vertexVersion),
      m_usGeometryVersion(geometryVersion),
      m_usPixelVersion(pixelVersion) {
  if (library) m_kLibraries.emplace_back(library);
}

NiFragmentMaterial::~NiFragmentMaterial() = default;

void NiFragmentMaterial::SetProgramCache(NiGPUProgramCache* cache, uint32_t programType) {
  if (programType >= NiGPUProgramCache::PROGRAM_TYPE_COUNT) return;
  m_aspProgramCache[programType] = cache;
}

NiGPUProgramCache* NiFragmentMaterial::GetProgramCache(uint32_t programType) const {
  return programType < NiGPUProgramCache::PROGRAM_TYPE_COUNT ? m_aspProgramCache[programType].Get() : nullptr;
}

uint32_t NiFragmentMaterial::GetProgramVersion(uint32_t programType) const {
  uint32_t version = 0;
  switch (programType) {
    case NiGPUProgramCache::PROGRAM_VERTEX: version = m_usVertexVersion; break;
    case NiGPUProgramCache::PROGRAM_PIXEL: version = m_usPixelVersion; break;
    case NiGPUProgramCache::PROGRAM_GEOMETRY: version = m_usGeometryVersion; break;
    default: break;
  }
  version <<= 16;
  for (const NiMaterialFragmentLibraryPtr& library : m_kLibraries) {
    if (library) version += library->GetVersion();
  }
  return version;
}
