// The shader library of D3DX effect files: shader names map to the technique sets of the files
// added, a later file winning a name. Also owns the effect subsystem's start-up and shut-down.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/render/NiShader.h"
#include "scenegraph/d3dxeffect/NiShaderInfo.h"

class NiD3DXEffectFile;
class NiD3DXEffectTechniqueSet;

// Direct3D shader libraries.
class NiD3DShaderLibrary : public NiShaderLibrary {
public:
  explicit NiD3DShaderLibrary(const char* name) : NiShaderLibrary(name) {}

  using NiShaderLibrary::ReleaseShader;
  // By the shader's name and implementation number (false for null).
  bool ReleaseShader(NiShader* shader) override;
};

// A library's description: its shaders' descriptions and the union of their ranges and flags.
class NiShaderLibraryInfo : public NiShaderLibraryDesc {
public:
  void AddShaderInfo(NiShaderInfo* info);
  uint32_t GetShaderInfoCount() const { return uint32_t(m_kInfos.size()); }
  NiShaderInfo* GetShaderInfo(uint32_t index) const { return index < m_kInfos.size() ? m_kInfos[index] : nullptr; }
  NiShaderInfo* FindShaderInfo(const char* name) const;
  NiShaderRequirementSet& GetRequirements() { return m_kRequirements; }

private:
  std::vector<NiShaderInfoPtr> m_kInfos;
  NiShaderRequirementSet m_kRequirements;  // the widened ranges and flags
};

class NiD3DXEffectShaderLibrary : public NiD3DShaderLibrary {
public:
  static constexpr const char* LIBRARY_NAME = "NiD3DXEffectShaderLib";

  NiD3DXEffectShaderLibrary();
  ~NiD3DXEffectShaderLibrary() override;

  // Never set in this client: always null.
  static NiD3DXEffectShaderLibrary* GetInstance() { return ms_pkInstance; }

  NiShader* GetShader(NiRenderer* renderer, const char* name, uint32_t implementation) override;
  using NiD3DShaderLibrary::ReleaseShader;
  bool ReleaseShader(const char* name, uint32_t implementation) override;
  void SetRenderer(NiRenderer* renderer) override;

  // The library owns the file from here; false for null or a file already listed.
  bool AddEffectFile(NiD3DXEffectFile* file);
  // The file whose name, without folder and extension, is the key (ASCII case-insensitive).
  NiD3DXEffectFile* FindEffectFile(const char* key) const;
  uint32_t GetFileCount() const { return uint32_t(m_kFiles.size()); }

private:
  std::vector<NiD3DXEffectFile*> m_kFiles;  // owned, in order of addition
  std::vector<std::pair<std::string, NiD3DXEffectTechniqueSet*>> m_kSets;
  mutable NiRecursiveLock m_kLock;
  NiPointer<NiShaderLibraryInfo> m_spInfo;

  static inline NiD3DXEffectShaderLibrary* ms_pkInstance = nullptr;
};

class GeD3DXEffectShaderLibrary : public NiD3DXEffectShaderLibrary {
public:
  GeD3DXEffectShaderLibrary() = default;
  ~GeD3DXEffectShaderLibrary() override;
};

// The effect subsystem's pair in the engine's library table.
void EffectShaderLibraryStart();
void EffectShaderLibraryStop();
