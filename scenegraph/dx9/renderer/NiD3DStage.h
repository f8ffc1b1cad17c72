// A texture stage of a pass: its texture, its block of texture-stage and sampler states (plain
// and saved values, as shader files and texturing properties give them), and its texture
// transform: its own matrix, a shared named one, or one computed from either and the camera.
// Stages and their state blocks come from process-wide pools; the stage pool is locked, as
// loading threads make stages while the render thread releases them.
#pragma once
#include <cstdint>

#include <d3d9.h>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiNamedTextureTransform.h"
#include "scenegraph/core/render/NiTexture.h"

class NiD3DStageStateBlock : public NiMemObject {
public:
  static constexpr uint32_t STAGE_STATES = 33;    // Direct3D texture-stage states 0-32
  static constexpr uint32_t SAMPLER_STATES = 14;  // engine sampler-state codes 0-13

  // Numbers past the tables are ignored.
  void SetStageState(uint32_t state, uint32_t value, bool save);
  // The saved value wins over a plain one.
  bool GetStageState(uint32_t state, uint32_t& value, bool& save) const;
  void SetSamplerState(uint32_t code, uint32_t value, bool save, bool useMapValue);
  bool GetSamplerState(uint32_t code, uint32_t& value, bool& save, bool& useMapValue) const;
  void ClearStageStates();
  void ClearSamplerStates();

  // Through the current render-state cache: the stage states when the index is a texture blend
  // stage, the sampler states when it is a sampler.
  bool Apply(uint32_t index) const;
  void ApplyStageStates(uint32_t stage) const;
  void ApplySamplerStates(uint32_t sampler) const;

  uint32_t GetStageStateCount() const { return m_uiStageCount + m_uiSavedStageCount; }
  uint32_t GetSamplerStateCount() const { return m_uiSamplerCount + m_uiSavedSamplerCount; }
  uint32_t GetUseMapValueCount() const { return m_uiUseMapCount; }

  // The cache's stage stamp (NiDX9RenderStateCache::GetStageStamp) taken once the block was
  // applied there; any change to the block forgets it.
  uint64_t GetAppliedStamp() const { return m_ulAppliedStamp; }
  void SetAppliedStamp(uint64_t stamp) { m_ulAppliedStamp = stamp; }

  static NiD3DStageStateBlock* TakeBlock();
  static void ReturnBlock(NiD3DStageStateBlock* block);
  static void InitializeBlockPool();
  static void ShutdownBlockPool();
  static uint32_t GetFreeBlockCount();

private:
  uint32_t m_auiStage[STAGE_STATES] = {};
  bool m_abStage[STAGE_STATES] = {};
  uint32_t m_uiStageCount = 0;
  uint32_t m_auiSavedStage[STAGE_STATES] = {};
  bool m_abSavedStage[STAGE_STATES] = {};
  uint32_t m_uiSavedStageCount = 0;

  uint32_t m_auiSampler[SAMPLER_STATES] = {};
  bool m_abSampler[SAMPLER_STATES] = {};
  uint32_t m_uiSamplerCount = 0;
  uint32_t m_auiSavedSampler[SAMPLER_STATES] = {};
  bool m_abSavedSampler[SAMPLER_STATES] = {};
  uint32_t m_uiSavedSamplerCount = 0;
  bool m_abUseMapValue[SAMPLER_STATES] = {};
  uint32_t m_uiUseMapCount = 0;

  uint64_t m_ulAppliedStamp = 0;
  bool m_bBusy = false;  // handed out by the pool
};

class NiD3DStage : public NiMemObject {
public:
  // Top nibble of the transform source word.
  enum TransformSource : uint32_t { TT_STAGE = 0, TT_SHARED = 1, TT_COMPUTED = 2 };
  // Computation kinds (low 28 bits).
  enum TransformKind : uint32_t {
    TK_NONE = 0, TK_WORLD_PARALLEL = 1, TK_WORLD_PERSPECTIVE = 2, TK_WORLD_SPHERE = 3, TK_CAMERA_SPHERE = 4,
    TK_SPECULAR_CUBE = 5, TK_DIFFUSE_CUBE = 6
  };

  // An unpooled stage with no reference: freed when its last reference goes.
  NiD3DStage();
  ~NiD3DStage();
  NiD3DStage(const NiD3DStage&) = delete;
  NiD3DStage& operator=(const NiD3DStage&) = delete;

  // A stage from the pool with one reference (a heap one when the pool is not running).
  static NiD3DStage* CreateStage();
  void IncRefCount() { ++m_uiRefCount; }
  // Drops a reference; the last one frees the stage or returns it, reset, to the pool.
  void ReleaseStage();
  uint32_t GetRefCount() const { return m_uiRefCount; }
  bool IsPooled() const { return m_bPooled; }

  uint32_t GetStage() const { return m_uiStage; }
  void SetStage(uint32_t stage) { m_uiStage = stage; }
  NiTexture* GetTexture() const { return m_spTexture; }
  void SetTexture(NiTexture* texture) { m_spTexture = texture; }
  uint32_t GetTextureSource() const { return m_uiTextureSource; }
  void SetTextureSource(uint32_t source) { m_uiTextureSource = source; }
  uint16_t GetEffectSource() const { return m_usEffectSource; }
  void SetEffectSource(uint16_t source) { m_usEffectSource = source; }
  NiD3DStageStateBlock& GetStateBlock() { return *m_pkBlock; }
  const NiD3DStageStateBlock& GetStateBlock() const { return *m_pkBlock; }

  void SetStageState(uint32_t state, uint32_t value, bool save = false) { m_pkBlock->SetStageState(state, value, save); }
  void SetSamplerState(uint32_t code, uint32_t value, bool save = false, bool useMapValue = false) {
    m_pkBlock->SetSamplerState(code, value, save, useMapValue);
  }
  // ADDRESSU and ADDRESSV from the clamp table (modes above 3 use 3).
  void SetClampMode(uint32_t mode);
  // MAGFILTER, MINFILTER and MIPFILTER from the filter table (modes from 6 use 2).
  void SetFilterMode(uint32_t mode);

  // A non-zero word turns the transform on. A shared source with a name holds the named
  // transform of that name (none when it is not registered); any other drops it.
  void SetTextureTransformSource(uint32_t word, const char* name);
  uint32_t GetTextureTransformSource() const { return m_uiTransformSource; }
  bool GetTextureTransformFlag() const { return m_bTextureTransform; }
  void SetTextureTransformFlag(bool on) { m_bTextureTransform = on; }
  NiNamedTextureTransform* GetSharedTransform() const { return m_spSharedTransform; }
  const D3DMATRIX& GetTextureMatrix() const { return m_kTextureMatrix; }
  void SetTextureMatrix(const D3DMATRIX& matrix) { m_kTextureMatrix = matrix; }

  // TEXCOORDINDEX of the block, else the stage index.
  uint32_t GetTexCoordIndex() const;
  bool IsTexCoordIndexSaved() const;

  // The block, the coordinate index, the device texture with its clamping and filtering, and
  // the texture transform, through the current renderer and its cache.
  bool ApplyStage();
  // Stages from `first` on turned off, and the samplers beyond the blend stages unbound.
  static void DisableStagesFrom(uint32_t first);

  // The matrix of a computation kind from an input matrix and the camera's world matrix (rows
  // right, up, direction, location); false for kinds without one.
  static bool ComputeTextureMatrix(uint32_t kind, const D3DMATRIX& input, const D3DMATRIX& camera, D3DMATRIX& out);

  static void InitializeStagePool();
  static void ShutdownStagePool();
  static uint32_t GetFreeStageCount();

private:
  void Reset();

  uint32_t m_uiStage = 0;
  NiTexturePtr m_spTexture;
  uint32_t m_uiTextureSource = 0;
  NiD3DStageStateBlock* m_pkBlock = nullptr;
  uint32_t m_uiTransformSource = 0;
  NiNamedTextureTransformPtr m_spSharedTransform;
  D3DMATRIX m_kTextureMatrix{};
  uint16_t m_usEffectSource = 0;
  bool m_bTextureTransform = false;
  bool m_bPooled = false;
  uint32_t m_uiRefCount = 0;
};
