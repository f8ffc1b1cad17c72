// The program cache of one fragment material and program type on Direct3D 9: the file
// "<material>_<profile>_DX9.cache" in the program directory, programs compiled from generated
// HLSL through the program factory and read back from compiled code in the file.
#pragma once
#include <cstdint>

#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/material/NiGPUProgramCache.h"

class NiDX9GPUProgramCache : public NiGPUProgramCache {
public:
  // Loads the file at once when loadNow is set and a directory is given.
  NiDX9GPUProgramCache(uint32_t programVersion, const char* directory, uint32_t programType,
                       const NiInternedString& profile, const NiInternedString& materialName, bool autoSave,
                       bool writeSource, bool locked, bool loadNow);

  NiGPUProgram* GenerateProgram(const NiInternedString& name, const char* hlsl,
                                NiMaterialResourceArray& uniforms) override;
  const char* GetLanguage() const override { return "hlsl"; }
  const char* GetPlatform() const override { return "DX9"; }
  bool WriteProgram(NiBinaryStream& file, NiGPUProgram* program) override;
  // A program already made under the name is taken as it is; a record of the other program
  // kind is damage.
  bool ReadProgram(NiBinaryStream& file, const NiInternedString& name, NiGPUProgramPtr& program, bool skip) override;

  uint32_t GetProgramType() const { return m_uiProgramType; }
  bool GetWriteSource() const { return m_bWriteSource; }
  const NiInternedString& GetMaterialName() const { return m_kMaterialName; }

  // The profiles a cache of the type and profile accepts, best first (none for a profile of
  // the other kind or an unknown one).
  static std::vector<NiInternedString> ShaderTargetsFor(uint32_t programType, const char* profile);

private:
  uint32_t m_uiProgramType;
  bool m_bWriteSource;
  NiInternedString m_kMaterialName;
};
