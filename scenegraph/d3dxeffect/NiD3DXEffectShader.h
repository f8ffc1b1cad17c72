// The renderer's shader for one technique of a D3DX effect: the pipeline steps map onto the
// effect's Begin / BeginPass / CommitChanges / EndPass / End, values come from the technique's
// bindings, and every state the effect sets goes through the renderer's render-state cache.
#pragma once
#include <bitset>
#include <cstdint>
#include <vector>

#include <d3dx9.h>

#include "scenegraph/dx9/renderer/NiD3DShader.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"

class NiD3DXEffectTechnique;
class NiDX9Renderer;

class NiD3DXEffectShader : public NiD3DShader {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  NiD3DXEffectShader() = default;
  ~NiD3DXEffectShader() override;

  bool Initialize() override;
  bool SetupGeometry(NiGeometry* geometry) override;
  uint32_t PreProcessPipeline(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                              NiGeometryBufferData* buffer, const NiPropertyState* properties,
                              const NiDynamicEffectState* effects, const GeTransform& world,
                              const NiBoundSphere& bound) override;
  uint32_t SetupTransformations(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                const NiDynamicEffectState* effects, const GeTransform& world,
                                const NiBoundSphere& bound) override;
  uint32_t SetupShaderPrograms(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                               NiGeometryBufferData* buffer, const NiPropertyState* properties,
                               const NiDynamicEffectState* effects, const GeTransform& world,
                               const NiBoundSphere& bound) override;
  uint32_t PostRender(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                      NiGeometryBufferData* buffer, const NiPropertyState* properties,
                      const NiDynamicEffectState* effects, const GeTransform& world,
                      const NiBoundSphere& bound) override;
  uint32_t FirstPass() override;
  uint32_t NextPass() override;

  // Loss and reset reach each effect once through the loader.
  void OnDeviceLost();
  void OnDeviceReset();
  void DestroyRendererData() override;
  bool RecreateRendererData() override;
  bool AllPassesHaveVertexProgram() const override;
  bool AnyPassHasVertexProgram() const override;
  bool AllPassesHavePixelProgram() const override;
  bool AnyPassHasPixelProgram() const override;

  void SetTechnique(NiD3DXEffectTechnique* technique) { m_pkTechnique = technique; }
  // The technique no longer serves this shader (released or destroyed): the shader keeps no
  // effect and draws nothing, even while others still hold it.
  void Detach();
  NiD3DXEffectTechnique* GetTechnique() const { return m_pkTechnique; }
  void SetTechniqueIndex(uint32_t index) { m_uiTechniqueIndex = index; }
  void SetSoftwareVertexProcessing(bool software) { m_bSoftwareVP = software; }
  bool GetSoftwareVertexProcessing() const { return m_bSoftwareVP; }
  void SetBoneLayout(uint32_t rows, bool worldSpace) {
    m_uiBoneRows = rows;
    m_bWorldSpaceBones = worldSpace;
  }
  uint32_t GetBoneRows() const { return m_uiBoneRows; }
  bool GetWorldSpaceBones() const { return m_bWorldSpaceBones; }
  ID3DXEffect* GetEffect() const { return m_pkEffect; }
  D3DXHANDLE GetTechniqueHandle() const { return m_hTechnique; }
  uint32_t GetEffectPassCount() const { return m_uiEffectPassCount; }

private:
  // The declaration from the vertex-shader inputs of every pass; none when no pass reads any.
  void BuildShaderDeclaration();

  NiD3DXEffectTechnique* m_pkTechnique = nullptr;
  D3DXHANDLE m_hTechnique = nullptr;
  ID3DXEffect* m_pkEffect = nullptr;  // one reference held
  uint32_t m_uiTechniqueIndex = 0;
  uint32_t m_uiBoneRows = 4;
  bool m_bWorldSpaceBones = false;
  bool m_bSoftwareVP = false;
  bool m_bTimeControllerAttached = false;
  uint32_t m_uiEffectPass = 0;
  uint32_t m_uiEffectPassCount = 0;
};

using NiD3DXEffectShaderPtr = NiPointer<NiD3DXEffectShader>;

// The effects' state manager over the renderer's render-state cache: repeated states never
// reach the device. One process-wide instance, held by the effects that use it.
class NiD3DXEffectStateCache : public ID3DXEffectStateManager {
public:
  // The instance of the renderer's state cache and device; made on first request.
  static NiD3DXEffectStateCache* GetInstance(NiDX9Renderer* renderer);
  static NiD3DXEffectStateCache* Peek() { return ms_pkInstance; }

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT SetTexture(DWORD stage, LPDIRECT3DBASETEXTURE9 texture) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT SetNPatchMode(FLOAT segments) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT SetVertexShader(LPDIRECT3DVERTEXSHADER9 shader) override;
  HRESULT SetVertexShaderConstantF(UINT start, const FLOAT* data, UINT registers) override;
  HRESULT SetVertexShaderConstantI(UINT start, const INT* data, UINT registers) override;
  HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT registers) override;
  HRESULT SetPixelShader(LPDIRECT3DPIXELSHADER9 shader) override;
  HRESULT SetPixelShaderConstantF(UINT start, const FLOAT* data, UINT registers) override;
  HRESULT SetPixelShaderConstantI(UINT start, const INT* data, UINT registers) override;
  HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT registers) override;

  // The highest texture stage set since the last reset; -1 after a reset.
  int32_t GetHighestStage() const { return m_iHighestStage; }
  void ResetHighestStage() { m_iHighestStage = -1; }
  NiDX9RenderStateCache* GetRenderState() const { return m_pkRenderState; }

  // Effects begin without saving state, so what their passes set would stay for every later
  // draw. From BeginSavingStates on, the first change of each render, sampler and texture-stage
  // state keeps the value it replaced; RestoreSavedStates puts those back through the render-state
  // cache (last change first) and stops saving. A second begin restores what is still saved.
  void BeginSavingStates();
  void RestoreSavedStates();
  bool IsSavingStates() const { return m_bSaving; }
  size_t GetSavedStateCount() const { return m_kSaved.size(); }

private:
  NiD3DXEffectStateCache(NiDX9RenderStateCache* state, IDirect3DDevice9* device);
  virtual ~NiD3DXEffectStateCache();

  enum class SavedKind : uint8_t { RENDER, SAMPLER, STAGE };
  struct SavedState {
    SavedKind kind;
    uint8_t unit;     // sampler or stage
    uint16_t state;   // render-state number, engine sampler code or stage-state number
    uint32_t value;   // the value before the effect changed it
  };
  // Keeps `before` for the state unless it is kept already, unchanged or never known.
  void Save(SavedKind kind, uint32_t unit, uint32_t state, uint32_t before, uint32_t value);

  ULONG m_uiRefCount = 0;
  NiDX9RenderStateCache* m_pkRenderState = nullptr;
  IDirect3DDevice9* m_pkDevice = nullptr;
  int32_t m_iHighestStage = -1;
  bool m_bSaving = false;
  std::vector<SavedState> m_kSaved;
  std::bitset<NiDX9RenderStateCache::RENDER_STATES> m_kSavedRender;
  std::bitset<NiDX9RenderStateCache::MAX_STAGES * NiDX9RenderStateCache::SAMPLER_STATES> m_kSavedSampler;
  std::bitset<NiDX9RenderStateCache::MAX_STAGES * NiDX9RenderStateCache::STAGE_STATES> m_kSavedStage;

  static inline NiD3DXEffectStateCache* ms_pkInstance = nullptr;
};
