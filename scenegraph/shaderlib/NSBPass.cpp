#include "scenegraph/shaderlib/NSBPass.h"

#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"

namespace {

// A slot of a growable array of this folder, created up to the index when asked.
template <class T>
T* GetOrCreateSlots(std::vector<std::unique_ptr<T>>& slots, uint32_t index, bool create) {
  if (index < slots.size()) return slots[index].get();
  if (!create || index > NSB_MAX_SLOT_INDEX) return nullptr;
  while (slots.size() <= index) {
    auto made = std::make_unique<T>();
    made->SetStage(uint32_t(slots.size()));
    slots.push_back(std::move(made));
  }
  return slots[index].get();
}

}  // namespace

// ---- constant-map arrays ------------------------------------------------------------------

NSBConstantMap* NSBConstantMapArray::Get(uint32_t index, bool create) {
  if (index < m_kMaps.size()) {
    if (!m_kMaps[index] && create) m_kMaps[index] = new NSBConstantMap(m_uiProgramType);
    return m_kMaps[index];
  }
  if (index != m_kMaps.size() || !create || index > NSB_MAX_SLOT_INDEX) return nullptr;
  if (m_kMaps.capacity() == m_kMaps.size()) m_kMaps.reserve(m_kMaps.empty() ? 1 : m_kMaps.size() * 2);
  m_kMaps.push_back(new NSBConstantMap(m_uiProgramType));
  return m_kMaps.back();
}

// ---- texture stages -----------------------------------------------------------------------

NSBTextureStage::NSBTextureStage() {
  m_kTransform._11 = m_kTransform._22 = m_kTransform._33 = m_kTransform._44 = 1.0f;
}

NSBTextureStage::~NSBTextureStage() = default;

NSBStateGroup* NSBTextureStage::GetTextureStageGroup() {
  if (!m_pkStageGroup) m_pkStageGroup = std::make_unique<NSBStateGroup>();
  return m_pkStageGroup.get();
}

NSBStateGroup* NSBTextureStage::GetSamplerStageGroup() {
  if (!m_pkSamplerGroup) m_pkSamplerGroup = std::make_unique<NSBStateGroup>();
  return m_pkSamplerGroup.get();
}

bool NSBTextureStage::SetupTextureStage(NiD3DStage& stage) const {
  stage.SetStage(m_uiStage);
  stage.SetTextureSource(m_uiTextureFlags);
  stage.SetTextureTransformSource(m_uiTransformFlags, GetGlobalName());
  stage.SetEffectSource(m_usObjectTextureFlags);
  bool ok = true;
  if (m_pkStageGroup && m_pkStageGroup->GetStateCount() > 0) ok = m_pkStageGroup->SetupTextureStageStates(stage);
  if (ok && m_pkSamplerGroup && m_pkSamplerGroup->GetStateCount() > 0) {
    ok = m_pkSamplerGroup->SetupTextureSamplerStates(stage);
  }
  if (!ok) {
    stage.GetStateBlock().ClearStageStates();
    stage.GetStateBlock().ClearSamplerStates();
    return false;
  }
  stage.SetTextureMatrix(m_kTransform);
  return true;
}

bool NSBTexture::SetupTextureStage(NiD3DStage& stage) const {
  const uint32_t kept = stage.GetTextureSource() & KEEP_STAGE_BIT;
  stage.SetTextureSource((m_uiTextureFlags & ~KEEP_STAGE_BIT) | kept);
  stage.SetEffectSource(m_usObjectTextureFlags);
  return true;
}

// ---- passes -------------------------------------------------------------------------------

NSBPass::NSBPass() = default;
NSBPass::~NSBPass() = default;

NSBStateGroup* NSBPass::GetRenderStateGroup() {
  if (!m_pkRenderStates) m_pkRenderStates = std::make_unique<NSBStateGroup>();
  return m_pkRenderStates.get();
}

void NSBPass::SetProgramText(ProgramKind kind, ProgramText text, const char* value) {
  if (kind >= PROGRAM_KINDS || text >= TEXT_COUNT) return;
  m_akPrograms[kind][text] = value ? value : "";
}

const char* NSBPass::GetProgramText(ProgramKind kind, ProgramText text) const {
  if (kind >= PROGRAM_KINDS || text >= TEXT_COUNT) return nullptr;
  const std::string& value = m_akPrograms[kind][text];
  return value.empty() ? nullptr : value.c_str();
}

bool NSBPass::NamesVertexProgram() const {
  for (uint32_t file = FILE_DX9; file <= FILE_D3D10; ++file) {
    if (!m_akPrograms[VERTEX_PROGRAM][file].empty()) return true;
  }
  return false;
}

NSBTextureStage* NSBPass::GetStage(uint32_t index, bool create) { return GetOrCreateSlots(m_kStages, index, create); }

NSBTexture* NSBPass::GetTexture(uint32_t index, bool create) { return GetOrCreateSlots(m_kTextures, index, create); }

bool NSBPass::SetupRenderPass(NiD3DRenderPass& pass, NiShaderInfo* shaderInfo) {
  NiD3DStateGroup* group = nullptr;
  if (m_pkRenderStates && m_pkRenderStates->GetStateCount() > 0) {
    group = NiD3DStateGroup::GetFreeGroup();
    if (!m_pkRenderStates->SetupRenderStateGroup(*group)) {
      NiD3DStateGroup::ReleaseGroup(group);
      return false;
    }
  }
  pass.SetRenderStateGroup(group);

  NSBConstantMap* vertexMap = m_kVertexMaps.First();
  pass.SetVertexConstantMap(vertexMap ? vertexMap->GetVertexConstantMap(shaderInfo) : nullptr);
  NSBConstantMap* pixelMap = m_kPixelMaps.First();
  pass.SetPixelConstantMap(pixelMap ? pixelMap->GetPixelConstantMap(shaderInfo) : nullptr);

  if (!NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent())) return false;

  pass.SetVertexProgramFileName(GetProgramText(VERTEX_PROGRAM, FILE_DX9));
  pass.SetPixelProgramFileName(GetProgramText(PIXEL_PROGRAM, FILE_DX9));
  pass.SetVertexProgramEntryPoint(GetProgramText(VERTEX_PROGRAM, ENTRY_POINT));
  pass.SetVertexProgramShaderTarget(GetProgramText(VERTEX_PROGRAM, SHADER_TARGET));
  pass.SetPixelProgramEntryPoint(GetProgramText(PIXEL_PROGRAM, ENTRY_POINT));
  pass.SetPixelProgramShaderTarget(GetProgramText(PIXEL_PROGRAM, SHADER_TARGET));
  pass.SetSoftwareVertexProcessing(m_bSoftwareVP);

  const uint32_t stageCount = GetStageCount();
  if (stageCount > NiD3DRenderPass::GetMaxTextureBlendStages()) return false;
  for (uint32_t i = 0; i < stageCount; ++i) {
    const NSBTextureStage* source = m_kStages[i].get();
    if (!source) continue;
    NiD3DStage* stage = pass.GetStage(i);
    const bool made = stage == nullptr;
    if (made) stage = NiD3DStage::CreateStage();
    if (!source->SetupTextureStage(*stage)) {
      if (made) stage->ReleaseStage();
      return false;
    }
    if (made) {
      pass.SetStage(i, stage);
      stage->ReleaseStage();
    }
  }
  const uint32_t textureCount = GetTextureCount() < stageCount ? GetTextureCount() : stageCount;
  for (uint32_t j = 0; j < textureCount; ++j) {
    NiD3DStage* stage = pass.GetStage(j);
    if (m_kTextures[j] && stage) m_kTextures[j]->SetupTextureStage(*stage);
  }
  return true;
}
