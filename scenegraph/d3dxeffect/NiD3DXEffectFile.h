// One loaded D3DX effect: its parameter bindings and its techniques, grouped by shader name
// into technique sets (one technique per implementation number). Parsed once; prepared for a
// device whenever it holds an effect made on one; released when the device goes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <d3dx9.h>

#include "scenegraph/core/render/NiShaderRequirementSet.h"
#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectParameterBinding.h"
#include "scenegraph/d3dxeffect/NiShaderInfo.h"

class NiD3DXEffectFile;
class NiD3DXEffectShader;
class NiDX9Renderer;
class NiRenderer;

class NiD3DXEffectTechnique : public NiRefObject {
public:
  NiD3DXEffectTechnique() = default;
  ~NiD3DXEffectTechnique() override;

  void Initialize(const NiD3DXEffectTechniqueInfo* info);
  // To the front of the list; a time mapping (82-86) marks the technique as using time.
  void AddParameter(NiD3DXEffectParameterBinding* binding);
  NiD3DXEffectParameterBinding* GetFirstParameter();
  NiD3DXEffectParameterBinding* GetNextParameter();

  // The handle and pass flags of the technique in a newly loaded effect.
  void Prepare(ID3DXEffect* effect);
  // Validates against the renderer's device once and keeps the shader; null when it cannot run.
  NiD3DXEffectShader* GetD3DShader(NiDX9Renderer* renderer);
  // Drops the cached shader; true when there was one.
  bool ReleaseShader();
  // The handle goes and the cached shader drops its device objects.
  void ForgetDevice();

  void SetFile(NiD3DXEffectFile* file) { m_pkFile = file; }
  NiD3DXEffectFile* GetFile() const { return m_pkFile; }
  const std::string& GetName() const { return m_kName; }
  const std::string& GetShaderName() const { return m_kShaderName; }
  uint32_t GetImplementation() const { return m_uiImplementation; }
  D3DXHANDLE GetHandle() const { return m_hTechnique; }
  uint32_t GetPassCount() const { return m_uiPassCount; }
  bool GetTimeParameterPresent() const { return m_bUsesTime; }
  bool GetSoftwareVPRequired() const { return m_bSoftwareVPRequired; }
  bool GetSoftwareVPFallback() const { return m_bSoftwareVPFallback; }
  NiShaderRequirementSet& GetRequirements() { return *m_spRequirements; }
  NiShaderRequirementSet* GetRequirementSet() const { return m_spRequirements; }
  NiD3DXEffectShader* GetCachedShader() const;

  bool AllPassesHaveVertexShader() const;
  bool AnyPassHasVertexShader() const;
  bool AllPassesHavePixelShader() const;
  bool AnyPassHasPixelShader() const;
  bool PassHasVertexShader(uint32_t pass) const;

private:
  std::string m_kName;
  std::string m_kShaderName;
  uint32_t m_uiImplementation = 0;
  D3DXHANDLE m_hTechnique = nullptr;
  NiD3DXEffectFile* m_pkFile = nullptr;
  NiPointer<NiD3DXEffectShader> m_spShader;
  std::vector<NiD3DXEffectParameterBinding*> m_kParameters;  // front first; not owned
  size_t m_uiParameterPos = 0;
  uint32_t m_uiPassCount = 0;
  std::vector<bool> m_kVertexShaderPasses;
  std::vector<bool> m_kPixelShaderPasses;
  bool m_bUsesTime = false;
  bool m_bUsesNiRenderState = false;
  bool m_bUsesNiLightState = false;
  bool m_bSoftwareVPRequired = false;
  bool m_bSoftwareVPFallback = false;
  uint32_t m_uiBonesPerPartition = 0;
  uint32_t m_uiNBTMethod = 0;
  NiShaderRequirementSetPtr m_spRequirements = new NiShaderRequirementSet;
};

using NiD3DXEffectTechniquePtr = NiPointer<NiD3DXEffectTechnique>;

class NiD3DXEffectTechniqueSet : public NiRefObject {
public:
  static constexpr uint32_t ANY_IMPLEMENTATION = 0xFFFFFFFFu;

  explicit NiD3DXEffectTechniqueSet(const char* name) : m_kName(name ? name : "") {}
  ~NiD3DXEffectTechniqueSet() override;

  // Stored at its implementation number; one already there is replaced.
  void AddTechnique(NiD3DXEffectTechnique* technique);
  NiD3DXEffectTechnique* GetTechnique(uint32_t implementation) const;
  uint32_t GetTechniqueCount() const { return uint32_t(m_kTechniques.size()); }
  // The technique at the number; any other number asks for the best one.
  NiD3DXEffectShader* GetD3DShader(NiDX9Renderer* renderer, uint32_t implementation);
  NiD3DXEffectShader* GetBestShader(NiDX9Renderer* renderer);
  void ReleaseResources();
  // Built once from the techniques and the file's attributes.
  NiShaderInfo* GetShaderDescription(const NiD3DXEffectAttributeList& attributes);
  const std::string& GetName() const { return m_kName; }

private:
  std::string m_kName;
  std::vector<NiD3DXEffectTechniquePtr> m_kTechniques;
  NiD3DXEffectTechnique* m_pkBest = nullptr;
  NiShaderInfoPtr m_spDescription;
};

using NiD3DXEffectTechniqueSetPtr = NiPointer<NiD3DXEffectTechniqueSet>;

class NiD3DXEffectFile : public NiMemObject {
public:
  NiD3DXEffectFile();
  ~NiD3DXEffectFile();
  NiD3DXEffectFile(const NiD3DXEffectFile&) = delete;
  NiD3DXEffectFile& operator=(const NiD3DXEffectFile&) = delete;

  void SetName(const char* name) { m_kName = name ? name : ""; }
  const std::string& GetName() const { return m_kName; }
  const char* GetNameText() const { return m_kName.c_str(); }

  // Takes the effect (a reference is added); parses it once and prepares it for the device.
  // False for the same effect again or a failed parse or preparation.
  bool SetEffect(ID3DXBaseEffect* effect, IDirect3DDevice9* device);
  bool Parse(IDirect3DDevice9* device);
  void AddTechnique(NiD3DXEffectTechnique* technique);
  bool PrepareForDevice();
  // The effect and every device object made from it go; the parsed state stays.
  void ReleaseEffect();
  // The effect made again on the renderer's device through the loader.
  bool Reload(NiRenderer* renderer);

  NiD3DXEffectTechniqueSet* GetTechniqueSet(const char* shaderName);
  NiD3DXEffectTechnique* GetTechniqueByName(const char* techniqueName);
  NiD3DXEffectTechnique* GetFirstTechnique();
  NiD3DXEffectTechnique* GetNextTechnique();
  NiShaderInfo* GetFirstShaderDescription();
  NiShaderInfo* GetNextShaderDescription();
  NiShaderInfo* GetShaderDescription(const char* shaderName);
  NiD3DXEffectParameterBinding* GetFirstParameter();
  NiD3DXEffectParameterBinding* GetNextParameter();
  uint32_t GetParameterCount() const { return uint32_t(m_kParameters.size()); }
  const NiD3DXEffectAttributeList& GetAttributes() const { return m_kAttributes; }

  ID3DXBaseEffect* GetEffect() const { return m_pkEffect; }
  bool IsReady() const { return m_bReady; }
  bool IsParsed() const { return m_bParsed; }

  void Lock();
  void Unlock();

private:
  void DestroyBinding(NiD3DXEffectParameterBinding* binding);

  std::string m_kName;
  NiRecursiveLock m_kLock;
  std::vector<std::pair<std::string, NiD3DXEffectTechniqueSetPtr>> m_kSets;  // in order of creation
  std::vector<NiD3DXEffectParameterBinding*> m_kParameters;                  // owned
  size_t m_uiParameterPos = 0;
  size_t m_uiSetPos = 0;
  uint32_t m_uiNextImplementation = 0;
  size_t m_uiDescriptionPos = 0;
  NiD3DXEffectAttributeList m_kAttributes;
  ID3DXBaseEffect* m_pkEffect = nullptr;
  bool m_bReady = false;
  bool m_bParsed = false;
};
