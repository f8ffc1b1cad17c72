// The renderer's one way to the device's states: render, texture-stage and sampler states,
// bound textures, shaders and the vertex format reach the device only when they change. The
// cache also turns a geometry's fixed-function properties into states, forces a known table
// of defaults after a device reset, and owns the device material cache and the shader
// constant store.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include <d3d9.h>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/render/NiColor.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"

class NiDX9Renderer;
class NiDX9ShaderConstantStore;
class NiPropertyState;

// The device material of the current draw. Each material property holds its own device record
// in its renderer-data slot; the cache sends the current one when it changed.
class NiDX9MaterialCache {
public:
  // A property's device record: its D3DMATERIAL9 and the property revision it was filled from.
  struct MaterialData {
    D3DMATERIAL9 material{};
    uint32_t revision = 0;
  };

  ~NiDX9MaterialCache() = default;

  void SetMaterial(NiMaterialProperty* material);
  void UpdateToDevice(IDirect3DDevice9* device);
  // No current record, then the engine's default material made current.
  void ResetToDefault();
  // Frees the property's record; it stops being current.
  void PurgeMaterial(NiMaterialProperty* material);
  // Frees a record without a cache (nothing can hold it as current).
  static void FreeRecord(NiMaterialProperty* material);
  // Takes the property's record off it without touching the cache, for the drawing thread to
  // free later (ForgetRecord); null when it has none.
  static MaterialData* TakeRecord(NiMaterialProperty* material);
  // Frees a record taken off its property; it stops being current.
  void ForgetRecord(MaterialData* record);

  const MaterialData* GetCurrent() const { return m_pkCurrent; }
  bool IsDirty() const { return m_bChanged; }

private:
  MaterialData* m_pkCurrent = nullptr;
  bool m_bChanged = false;
};

class NiDX9RenderStateCache : public NiRefObject {
public:
  static constexpr uint32_t RENDER_STATES = 256;
  static constexpr uint32_t MAX_STAGES = 16;
  static constexpr uint32_t STAGE_STATES = 33;
  static constexpr uint32_t SAMPLER_STATES = 14;
  static constexpr uint32_t UNSET = 0x7FFFFFFF;

  enum Flags : uint32_t { TABLE_FOG = 0x1, DEPTH_BUFFER = 0x2, BORDER_ADDRESSING = 0x4 };

  // Engine sampler-state codes, translated to the Direct3D numbers.
  enum SamplerState : uint32_t {
    NISAMP_ADDRESSU, NISAMP_ADDRESSV, NISAMP_ADDRESSW, NISAMP_BORDERCOLOR, NISAMP_MAGFILTER, NISAMP_MINFILTER,
    NISAMP_MIPFILTER, NISAMP_MIPMAPLODBIAS, NISAMP_MAXMIPLEVEL, NISAMP_MAXANISOTROPY, NISAMP_SRGBTEXTURE,
    NISAMP_ELEMENTINDEX, NISAMP_DMAPOFFSET, NISAMP_TOTAL
  };

  // A cache over the renderer's device, with its constant store; null without renderer or
  // device. Nothing reaches the device until RestoreDefaults.
  static NiDX9RenderStateCache* Create(NiDX9Renderer* renderer, const D3DCAPS9& caps, bool depthBuffer);
  ~NiDX9RenderStateCache() override;

  // ---- cached setters: the device hears only of changes. Numbers past the tables are ignored.
  // 0 when nothing was sent, else the device's answer.
  HRESULT SetRenderState(uint32_t state, uint32_t value) {
    if (state >= RENDER_STATES) return D3DERR_INVALIDCALL;
    uint32_t& current = m_auiRenderState[state][0];
    if (current == value) return D3D_OK;
    current = value;
    return m_pkDevice->SetRenderState(D3DRENDERSTATETYPE(state), value);
  }
  uint32_t GetRenderState(uint32_t state) const { return state < RENDER_STATES ? m_auiRenderState[state][0] : UNSET; }
  HRESULT SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value);
  uint32_t GetTextureStageState(uint32_t stage, uint32_t state) const;
  // An engine sampler-state code 0-13.
  HRESULT SetSamplerState(uint32_t sampler, uint32_t code, uint32_t value);
  uint32_t GetSamplerState(uint32_t sampler, uint32_t code) const;
  // The Direct3D number of an engine sampler-state code; 0 for codes past 13.
  static uint32_t GetD3DSamplerState(uint32_t code);
  // A number that changes whenever a texture-stage or sampler state of the stage changes in
  // this cache; never the same in two caches or two stages, never 0, and growing. Equal numbers
  // mean the stage's states are as they were; a number from before the last change of the
  // stage counts (GetCountsStamp) holds for nothing.
  uint64_t GetStageStamp(uint32_t stage) const { return stage < MAX_STAGES ? m_aulStageStamp[stage] : 0; }
  static uint64_t GetCountsStamp() { return ms_ulCountsStamp.load(std::memory_order_relaxed); }

  // The saved half of a render state (what RestoreDefaults forced, or what was saved since).
  uint32_t GetSavedRenderState(uint32_t state) const { return state < RENDER_STATES ? m_auiRenderState[state][1] : UNSET; }
  void SaveRenderState(uint32_t state) {
    if (state < RENDER_STATES) m_auiRenderState[state][1] = m_auiRenderState[state][0];
  }

  HRESULT SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture);
  IDirect3DBaseTexture9* GetTexture(uint32_t stage) const { return stage < MAX_STAGES ? m_apkTextures[stage] : nullptr; }
  // The first stage from which every stage is off as far as this cache set it: no texture, both
  // operations D3DTOP_DISABLE, no texture transform (NO_STAGES_OFF when not known). Setting a
  // stage at or past it on moves it past that stage.
  static constexpr uint32_t NO_STAGES_OFF = 0xFFFFFFFFu;
  uint32_t GetStagesOffFrom() const { return m_uiStagesOffFrom; }
  void SetStagesOffFrom(uint32_t stage) { m_uiStagesOffFrom = stage; }
  // Unbinds the texture from every stage that has it (its device object is going away).
  void ClearTexture(IDirect3DBaseTexture9* texture);

  void SetVertexShader(IDirect3DVertexShader9* shader);
  void ClearVertexShader();
  IDirect3DVertexShader9* GetVertexShader() const { return m_pkVertexShader; }
  void SetPixelShader(IDirect3DPixelShader9* shader);
  void ClearPixelShader();
  IDirect3DPixelShader9* GetPixelShader() const { return m_pkPixelShader; }
  void SetDeclaration(IDirect3DVertexDeclaration9* declaration);
  IDirect3DVertexDeclaration9* GetDeclaration() const { return m_pkDeclaration; }
  // A code of 0 is ignored.
  void SetFVF(uint32_t fvf);
  uint32_t GetFVF() const { return m_uiFVF; }
  bool GetUsingDeclaration() const { return m_bDeclaration; }
  // The shader is being released: the device lets go of it if it is current.
  void ForgetVertexShader(IDirect3DVertexShader9* shader);

  // Only on a device created with mixed vertex processing.
  void SetSoftwareVertexProcessing(bool software);
  bool GetSoftwareVertexProcessing() const { return m_bSoftwareVP; }

  // ---- fixed-function properties
  void UpdateRenderStates(const NiPropertyState* state);
  void UpdateNormalizeNormals(float worldScale);
  void SetForceNormalizeNormals(bool force) { m_bForceNormalizeNormals = force; }
  bool GetForceNormalizeNormals() const { return m_bForceNormalizeNormals; }
  // The vertex-blend value for a partition's bones per vertex (0-4; more gives 3 weights).
  static uint32_t GetVertexBlend(uint32_t bonesPerVertex);
  // The D3DBLEND of an alpha property's blend function; the fallback past the table.
  static uint32_t GetD3DBlend(uint32_t function, uint32_t fallback);

  // Every default forced onto the device: after creation and after each reset.
  void RestoreDefaults();

  // ---- values the renderer keeps here
  void SetCameraNearAndFar(float nearDistance, float farDistance) {
    m_fCameraNear = nearDistance;
    m_fCameraFar = farDistance;
    m_fCameraDepthRange = farDistance - nearDistance;
  }
  float GetCameraNear() const { return m_fCameraNear; }
  float GetCameraFar() const { return m_fCameraFar; }
  // The factor of the fog range added beyond the far plane (1 / max fog value - 1).
  float GetFogEndFactor() const { return m_fFogEndFactor; }
  // 0 or below becomes 0.00001.
  void SetMaxFogValue(float value);
  float GetMaxFogValue() const { return m_fMaxFogValue; }
  void SetCullFlip(bool flip) { m_uiFlipCull = flip ? 1 : 0; }
  bool GetCullFlip() const { return m_uiFlipCull != 0; }
  uint32_t GetFlags() const { return m_uiFlags; }
  uint32_t GetPackedFogColor() const { return m_uiFogColor; }
  NiAlphaProperty* GetDefaultAlpha() const { return m_spDefaultAlpha; }
  NiDX9MaterialCache& GetMaterialCache() { return m_kMaterials; }
  NiDX9ShaderConstantStore* GetShaderConstantStore() const { return m_pkConstants; }
  NiDX9Renderer* GetRenderer() const { return m_pkRenderer; }
  IDirect3DDevice9* GetDevice() const { return m_pkDevice; }

  // The process-wide tables RestoreDefaults forces on the device, which the graphics
  // configuration may edit before the device is made: render states (at most 257 pairs; the
  // ZENABLE pair follows the depth buffer of the last cache created) and sampler states (15
  // pairs, those of state 0 unused).
  struct StatePair {
    uint32_t state;
    uint32_t value;
  };
  static constexpr uint32_t DEFAULT_SAMPLER_STATES = 15;
  static constexpr uint32_t MAX_DEFAULT_RENDER_STATES = 257;
  static std::vector<StatePair>& GetDefaultRenderStates();
  static StatePair* GetDefaultSamplerStates();

  // Stages and samplers RestoreDefaults covers (at most 16), from the device's caps.
  static void SetStageCounts(uint32_t stages, uint32_t samplers);
  static uint32_t GetNumTextureStages() { return ms_uiNumStages; }
  static uint32_t GetNumSamplers() { return ms_uiNumSamplers; }

  // ---- the renderer, device and cache the state groups and stages write through; set when
  // the renderer finishes initialisation, cleared (null) at shutdown.
  static void SetCurrent(NiDX9Renderer* renderer, IDirect3DDevice9* device, NiDX9RenderStateCache* cache);
  static NiDX9Renderer* GetCurrentRenderer() { return ms_pkRenderer; }
  static IDirect3DDevice9* GetCurrentDevice() { return ms_pkDevice; }
  static NiDX9RenderStateCache* GetCurrent() { return ms_pkCache; }

private:
  NiDX9RenderStateCache(NiDX9Renderer* renderer, IDirect3DDevice9* device, const D3DCAPS9& caps);
  void SetFogColor(const NiColor& color);

  uint32_t m_uiFlags = 0;
  NiAlphaPropertyPtr m_spDefaultAlpha;
  float m_fCameraNear = 0.0f;
  float m_fCameraFar = 0.0f;
  float m_fCameraDepthRange = 0.0f;
  float m_fFogEndFactor = 0.0f;
  float m_fMaxFogValue = 1.0f;
  NiColor m_kFogColor;
  uint32_t m_uiFogColor = 0;
  uint32_t m_uiFlipCull = 0;
  NiDX9MaterialCache m_kMaterials;
  uint32_t m_auiRenderState[RENDER_STATES][2];
  uint32_t m_auiStageState[MAX_STAGES][STAGE_STATES][2];
  uint32_t m_auiSamplerState[MAX_STAGES][SAMPLER_STATES][2];
  IDirect3DBaseTexture9* m_apkTextures[MAX_STAGES] = {};
  uint32_t m_uiStagesOffFrom = NO_STAGES_OFF;
  IDirect3DVertexShader9* m_pkVertexShader = nullptr;
  IDirect3DPixelShader9* m_pkPixelShader = nullptr;
  uint32_t m_uiFVF = 0;
  IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;
  bool m_bDeclaration = false;
  NiDX9ShaderConstantStore* m_pkConstants = nullptr;
  bool m_bForceNormalizeNormals = false;
  bool m_bSoftwareVP = false;
  D3DCAPS9 m_kCaps{};
  IDirect3DDevice9* m_pkDevice = nullptr;
  NiDX9Renderer* m_pkRenderer = nullptr;

  void StampStage(uint32_t stage) { m_aulStageStamp[stage] = ms_ulLastStamp.fetch_add(1, std::memory_order_relaxed) + 1; }
  void StampAllStages();

  uint64_t m_aulStageStamp[MAX_STAGES] = {};

  static inline std::atomic<uint64_t> ms_ulLastStamp{0};
  static inline std::atomic<uint64_t> ms_ulCountsStamp{0};
  static inline uint32_t ms_uiNumStages = 0;
  static inline uint32_t ms_uiNumSamplers = 0;
  static inline NiDX9Renderer* ms_pkRenderer = nullptr;
  static inline IDirect3DDevice9* ms_pkDevice = nullptr;
  static inline NiDX9RenderStateCache* ms_pkCache = nullptr;
};

using NiDX9RenderStateCachePtr = NiPointer<NiDX9RenderStateCache>;
