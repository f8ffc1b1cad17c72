#include "scenegraph/shaderlib/NSBImplementation.h"

#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "scenegraph/shaderlib/NiBinaryShader.h"

void NSBHardwareCaps::ClampPreferred() {
  if (m_uiVSPreferred > m_uiVSMax) m_uiVSPreferred = m_uiVSMax;
  if (m_uiPSPreferred > m_uiPSMax) m_uiPSPreferred = m_uiPSMax;
  if (m_uiUserPreferred > m_uiUserMax) m_uiUserPreferred = m_uiUserMax;
}

NSBImplementation::NSBImplementation() { m_kPasses.reserve(4); }
NSBImplementation::~NSBImplementation() = default;

NSBRequirements* NSBImplementation::GetRequirements() {
  if (!m_pkRequirements) m_pkRequirements = std::make_unique<NSBRequirements>();
  return m_pkRequirements.get();
}

NSBStateGroup* NSBImplementation::GetRenderStateGroup() {
  if (!m_pkRenderStates) m_pkRenderStates = std::make_unique<NSBStateGroup>();
  return m_pkRenderStates.get();
}

NSBPass* NSBImplementation::GetPass(uint32_t index, bool create) {
  if (index < m_kPasses.size() && m_kPasses[index]) return m_kPasses[index].get();
  if (!create || index > NSB_MAX_SLOT_INDEX) return nullptr;
  if (index >= m_kPasses.size()) m_kPasses.resize(size_t(index) + 1);
  m_kPasses[index] = std::make_unique<NSBPass>();
  return m_kPasses[index].get();
}

uint32_t NSBImplementation::GetPassCount() const {
  uint32_t count = 0;
  for (const auto& pass : m_kPasses) count += pass ? 1 : 0;
  return count;
}

NiBinaryShader* NSBImplementation::GetLastShader() const { return static_cast<NiBinaryShader*>(m_spLastShader.Get()); }

bool NSBImplementation::SetupNiBinaryShader(NiBinaryShader& shader, NiShaderInfo* shaderInfo) {
  if (const NSBRequirements* r = m_pkRequirements.get()) {
    shader.SetApplyPropertyStates(r->m_bUsesNiRenderState);
    shader.SetApplyLights(r->m_bUsesNiLightState);
    shader.SetBonesPerPartition(r->m_uiBonesPerPartition);
    shader.SetBoneMatrixRegisters(r->m_uiBoneMatrixRegisters);
    shader.SetBoneCalcMethod(r->m_uiBoneCalcMethod);
    shader.SetBinormalTangentMethod(r->m_uiBinormalTangentMethod);
    shader.SetBinormalTangentUVSource(r->m_uiBinormalTangentUVSource);
  } else {
    shader.SetApplyPropertyStates(false);
    shader.SetApplyLights(false);
    shader.SetBonesPerPartition(0);
    shader.SetBoneMatrixRegisters(0);
    shader.SetBoneCalcMethod(0);
    shader.SetBinormalTangentMethod(0);
    shader.SetBinormalTangentUVSource(0xFFFF);
  }

  NSBConstantMap* vertexMap = m_kVertexMaps.First();
  shader.SetVertexConstantMap(vertexMap ? vertexMap->GetVertexConstantMap(shaderInfo) : nullptr);
  NSBConstantMap* pixelMap = m_kPixelMaps.First();
  shader.SetPixelConstantMap(pixelMap ? pixelMap->GetPixelConstantMap(shaderInfo) : nullptr);

  NiD3DStateGroup* group = nullptr;
  if (m_pkRenderStates && m_pkRenderStates->GetStateCount() > 0) {
    group = NiD3DStateGroup::GetFreeGroup();
    if (!m_pkRenderStates->SetupRenderStateGroup(*group)) {
      NiD3DStateGroup::ReleaseGroup(group);
      return false;
    }
  }
  shader.SetRenderStateGroup(group);

  uint32_t passNumber = 0;
  for (const auto& pass : m_kPasses) {
    if (!pass) continue;
    if (pass->NamesVertexProgram() && m_kPackingDef.empty()) {
      NiShaderFactory::ReportError(1, 0,
                                   "* ERROR: NSBImplementation::SetupNiBinaryShader\n"
                                   "    Failed to find packing definition for implementation that uses vertex "
                                   "shaders.\n    Shader %s, implementation %s\n",
                                   shader.GetName().Exists() ? shader.GetName().c_str() : "",
                                   m_kName.c_str());
      return false;
    }
    if (m_bSoftwareVP) pass->SetSoftwareVertexProcessing(true);
    NiD3DRenderPassPtr renderPass;
    NiD3DRenderPass::CreateNewPass(renderPass);
    if (!pass->SetupRenderPass(*renderPass, shaderInfo)) return false;
    shader.InsertPass(passNumber++, renderPass);
  }
  m_spLastShader = &shader;
  return true;
}
