#include "scenegraph/dx9/renderer/NiDX9GPUProgramCache.h"

NiDX9GPUProgramCache::NiDX9GPUProgramCache(uint32_t programVersion, const char* directory, uint32_t programType,
                                           const NiInternedString& profile, const NiInternedString& materialName,
                                           bool autoSave, bool writeSource, bool locked, bool loadNow)
    : m_uiProgramVersion(programVersion),
      m_kDirectory(directory),
      m_uiProgramType(programType),
      m_kProfile(profile),
      m_kMaterialName(materialName),
      m_bAutoSave(autoSave),
      m_bWriteSource(writeSource),
      m_bLocked(locked),
      m_bLoadNow(loadNow) {}
