// The program cache of one fragment material and program type on Direct3D 9 (a cache file
// per material and profile). So far it keeps what it was made with; finding, generating,
// loading and saving programs come with the shader programs.
#pragma once
#include <cstdint>

#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/material/NiGPUProgramCache.h"

class NiDX9GPUProgramCache : public NiGPUProgramCache {
public:
  NiDX9GPUProgramCache(uint32_t programVersion, const char* directory, uint32_t programType,
                       const NiInternedString& profile, const NiInternedString& materialName, bool autoSave,
                       bool writeSource, bool locked, bool loadNow);

  uint32_t GetProgramVersion() const { return m_uiProgramVersion; }
  const NiInternedString& GetDirectory() const { return m_kDirectory; }
  uint32_t GetProgramType() const { return m_uiProgramType; }
  const NiInternedString& GetProfile() const { return m_kProfile; }
  const NiInternedString& GetMaterialName() const { return m_kMaterialName; }
  bool GetAutoSave() const { return m_bAutoSave; }
  bool GetWriteSource() const { return m_bWriteSource; }
  bool GetLocked() const { return m_bLocked; }
  bool GetLoadNow() const { return m_bLoadNow; }

private:
  uint32_t m_uiProgramVersion;
  NiInternedString m_kDirectory;
  uint32_t m_uiProgramType;
  NiInternedString m_kProfile;
  NiInternedString m_kMaterialName;
  bool m_bAutoSave;
  bool m_bWriteSource;
  bool m_bLocked;
  bool m_bLoadNow;
};
