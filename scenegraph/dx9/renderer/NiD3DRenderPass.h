// One pass of a Direct3D shader: a render-state group, texture stages by index, a pixel and a
// vertex program with their constant maps and the texts that name the programs. A pass applies
// its programs and states through the render-state cache and puts back the render states it
// saved. Passes come from a locked process-wide pool and return to it with their last
// reference.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <d3d9.h>

#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"

class NiBoundSphere;
class NiD3DStage;
class NiD3DStateGroup;
class NiDX9RenderStateCache;
class NiDX9Renderer;

class NiD3DRenderPass : public NiRefObject {
public:
  static constexpr uint32_t STAGE_GROW_BY = 4;

  // An unpooled pass, deleted with its last reference.
  NiD3DRenderPass();
  ~NiD3DRenderPass() override;
  NiD3DRenderPass(const NiD3DRenderPass&) = delete;
  NiD3DRenderPass& operator=(const NiD3DRenderPass&) = delete;

  // ---- what every pass reaches: the renderer, its device (a reference is held) and its cache;
  // null clears them.
  static void SetD3DRenderer(NiDX9Renderer* renderer);
  static NiDX9Renderer* GetD3DRenderer() { return ms_pkRenderer; }
  static IDirect3DDevice9* GetD3DDevice() { return ms_pkDevice; }
  static NiDX9RenderStateCache* GetRenderStateCache() { return ms_pkCache; }
  // The device's stage limits.
  static void SetMaxTextureBlendStages(uint32_t count) { ms_uiMaxTextureBlendStages = count; }
  static void SetMaxSimultaneousTextures(uint32_t count) { ms_uiMaxSimultaneousTextures = count; }
  static void SetMaxSamplers(uint32_t count) { ms_uiMaxSamplers = count; }
  static uint32_t GetMaxTextureBlendStages() { return ms_uiMaxTextureBlendStages; }
  static uint32_t GetMaxSimultaneousTextures() { return ms_uiMaxSimultaneousTextures; }
  static uint32_t GetMaxSamplers() { return ms_uiMaxSamplers; }

  // ---- the pool
  static void InitializePool();
  static void ShutdownPool();
  // A pass from the pool, held by `pass` (a heap pass when the pool is not running).
  static void CreateNewPass(NiPointer<NiD3DRenderPass>& pass);
  static uint32_t GetFreePassCount();
  bool IsPooled() const { return m_bPooled; }

  // Whether `stages` more stages with `textures` more textures fit the device's limits.
  bool HasRoom(uint32_t stages, uint32_t textures) const;
  // 0, or 1 for an index from the sampler count (nothing changes). The pass takes a reference
  // to the stage and the stage takes the index; null clears the entry.
  uint32_t SetStage(uint32_t index, NiD3DStage* stage);
  NiD3DStage* GetStage(uint32_t index) const { return index < m_kStages.size() ? m_kStages[index] : nullptr; }
  // One past the highest index appended in order.
  uint32_t GetStageCount() const { return m_uiStageCount; }
  uint32_t GetStagesSetCount() const { return m_uiStagesSet; }
  uint32_t GetTexturedStageCount() const { return m_uiTexturedStages; }

  // The pass owns its group; the old one goes back to its pool.
  void SetRenderStateGroup(NiD3DStateGroup* group);
  NiD3DStateGroup* GetRenderStateGroup() const { return m_pkGroup; }

  NiD3DPixelShader* GetPixelShader() const { return m_spPixelShader; }
  void SetPixelShader(NiD3DPixelShader* program) { m_spPixelShader = program; }
  NiD3DVertexShader* GetVertexShader() const { return m_spVertexShader; }
  void SetVertexShader(NiD3DVertexShader* program) { m_spVertexShader = program; }
  NiD3DShaderConstantMap* GetPixelConstantMap() const { return m_spPixelConstantMap; }
  void SetPixelConstantMap(NiD3DShaderConstantMap* map) { m_spPixelConstantMap = map; }
  NiD3DShaderConstantMap* GetVertexConstantMap() const { return m_spVertexConstantMap; }
  void SetVertexConstantMap(NiD3DShaderConstantMap* map) { m_spVertexConstantMap = map; }

  // Program texts: a copy is kept; null or empty leaves none (the getters answer null).
  void SetPixelProgramFileName(const char* text) { SetText(m_kPixelFile, text); }
  void SetPixelProgramEntryPoint(const char* text) { SetText(m_kPixelEntry, text); }
  void SetPixelProgramShaderTarget(const char* text) { SetText(m_kPixelTarget, text); }
  void SetVertexProgramFileName(const char* text) { SetText(m_kVertexFile, text); }
  void SetVertexProgramEntryPoint(const char* text) { SetText(m_kVertexEntry, text); }
  void SetVertexProgramShaderTarget(const char* text) { SetText(m_kVertexTarget, text); }
  const char* GetPixelProgramFileName() const { return GetText(m_kPixelFile); }
  const char* GetPixelProgramEntryPoint() const { return GetText(m_kPixelEntry); }
  const char* GetPixelProgramShaderTarget() const { return GetText(m_kPixelTarget); }
  const char* GetVertexProgramFileName() const { return GetText(m_kVertexFile); }
  const char* GetVertexProgramEntryPoint() const { return GetText(m_kVertexEntry); }
  const char* GetVertexProgramShaderTarget() const { return GetText(m_kVertexTarget); }

  // Used when the pass has no vertex program.
  void SetSoftwareVertexProcessing(bool software) { m_bSoftwareVP = software; }
  bool GetSoftwareVertexProcessing() const { return m_bSoftwareVP; }

  // ---- the pass operations, each for one object drawn
  // Binds the programs (on change) with their constants, or the vertex format without a
  // vertex program. 0.
  virtual uint32_t ApplyPrograms(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                 NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                 const NiDynamicEffectState* effects, const GeTransform& world,
                                 const NiBoundSphere& bound);
  // Vertex processing, the group's states, the stages in order, then every later stage off.
  // The last stage's answer (0 without stages).
  virtual uint32_t ApplyPassStates(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                   NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                   const NiDynamicEffectState* effects, const GeTransform& world,
                                   const NiBoundSphere& bound);
  // The group's saved states put back. 0.
  virtual uint32_t RestorePassStates(NiGeometry* geometry, const NiSkinInstance* skin,
                                     NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                     const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                     const GeTransform& world, const NiBoundSphere& bound);

  // A pooled pass is emptied and goes back to the pool.
  void DeleteThis() override;

private:
  static void SetText(std::string& field, const char* text) { field = text ? text : ""; }
  static const char* GetText(const std::string& field) { return field.empty() ? nullptr : field.c_str(); }
  void Empty();

  bool m_bPooled = false;
  uint32_t m_uiStageCount = 0;
  uint32_t m_uiStagesSet = 0;
  uint32_t m_uiTexturedStages = 0;
  std::vector<NiD3DStage*> m_kStages;  // one reference each
  NiD3DStateGroup* m_pkGroup = nullptr;
  NiD3DShaderConstantMapPtr m_spPixelConstantMap;
  std::string m_kPixelFile, m_kPixelEntry, m_kPixelTarget;
  NiD3DPixelShaderPtr m_spPixelShader;
  NiD3DShaderConstantMapPtr m_spVertexConstantMap;
  std::string m_kVertexFile, m_kVertexEntry, m_kVertexTarget;
  NiD3DVertexShaderPtr m_spVertexShader;
  bool m_bSoftwareVP = false;

  static inline NiDX9Renderer* ms_pkRenderer = nullptr;
  static inline IDirect3DDevice9* ms_pkDevice = nullptr;
  static inline NiDX9RenderStateCache* ms_pkCache = nullptr;
  static inline uint32_t ms_uiMaxTextureBlendStages = 0;
  static inline uint32_t ms_uiMaxSimultaneousTextures = 0;
  static inline uint32_t ms_uiMaxSamplers = 0;
};

using NiD3DRenderPassPtr = NiPointer<NiD3DRenderPass>;
