/*
 * Holds what a binary shader implementation needs, reads and writes it as a record, and turns it
 * into a renderer shader. Loading or the creating getters fill the object first;
 * SetupNiBinaryShader then pushes requirements, constant maps and render states into the shader
 * and converts the passes in slot order. Pass slots may be empty, and setup, counting and saving
 * all skip the empty ones. Save and load must visit the fields in the same order, with load
 * leaving out what the read version did not have yet.
 */
#include "scenegraph/shaderlib/NSBImplementation.h"

#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/shaderlib/NSBFormat.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "scenegraph/shaderlib/NiBinaryShader.h"

void NSBHardwareCaps::ClampPreferred() {
  if (m_uiVSPreferred > m_uiVSMax) m_uiVSPreferred = m_uiVSMax;
  if (m_uiPSPreferred > m_uiPSMax) m_uiPSPreferred = m_uiPSMax;
  if (m_uiUserPreferred > m_uiUserMax) m_uiUserPreferred = m_uiUserMax;
}

NSBImplementation::NSBImplementation() { m_kPasses.reserve(4); }
NSBImplementation::~NSBImplementation() = default;

// Creates the requirements on first use, which changes what is saved: from then on the record is
// written as present, even with nothing but defaults in it. PeekRequirements looks without
// creating.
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
  // Slots skipped over stay null. On an empty array, GetPass(3, true) leaves four slots of which
  // one is filled, so GetPassSlotCount gives 4 and GetPassCount gives 1.
  if (index >= m_kPasses.size()) m_kPasses.resize(size_t(index) + 1);
  m_kPasses[index] = std::make_unique<NSBPass>();
  return m_kPasses[index].get();
}

uint32_t NSBImplementation::GetPassCount() const {
  uint32_t count = 0;
  for (const auto& pass : m_kPasses) count += pass ? 1 : 0;
  return count;
}

// The downcast holds because SetupNiBinaryShader is the one place that stores an object here, and
// it stores a NiBinaryShader.
NiBinaryShader* NSBImplementation::GetLastShader() const { return static_cast<NiBinaryShader*>(m_spLastShader.Get()); }

bool NSBImplementation::ReleaseLastShader() {
  if (!m_spLastShader) return false;
  m_spLastShader = nullptr;
  return true;
}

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
    // The same values a fresh NSBRequirements has, set explicitly so that the shader does not keep
    // settings it had before.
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
  // A group that exists but has no states counts as none, so no renderer group is taken for it.
  if (m_pkRenderStates && m_pkRenderStates->GetStateCount() > 0) {
    group = NiD3DStateGroup::GetFreeGroup();
    if (!m_pkRenderStates->SetupRenderStateGroup(*group)) {
      // The shader has not been given the group yet, so it has to be handed back here.
      NiD3DStateGroup::ReleaseGroup(group);
      return false;
    }
  }
  shader.SetRenderStateGroup(group);

  // Counts the passes inserted, not the slots: passes in slots 0 and 2 become renderer passes 0
  // and 1.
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
    // The implementation's flag can switch software vertex processing on for a pass but not off;
    // when it is clear, the pass keeps its own setting.
    if (m_bSoftwareVP) pass->SetSoftwareVertexProcessing(true);
    NiD3DRenderPassPtr renderPass;
    NiD3DRenderPass::CreateNewPass(renderPass);
    if (!pass->SetupRenderPass(*renderPass, shaderInfo)) return false;
    shader.InsertPass(passNumber++, renderPass);
  }
  // Reached only when every pass was set up, so after a failure the previously recorded shader is
  // still the last one. The reference keeps the shader alive until the next successful setup or
  // ReleaseLastShader.
  m_spLastShader = &shader;
  return true;
}

// ---- records ------------------------------------------------------------------------------

bool NSBRequirements::SaveBinary(NiBinaryStream& stream) const {
  // The pixel version is written before the vertex version, unlike the order of the members;
  // LoadBinary depends on this order.
  return stream.WriteValue(m_uiPSVersion) && stream.WriteValue(m_uiVSVersion) && stream.WriteValue(m_uiGSVersion) &&
         stream.WriteValue(m_uiUserVersion) && stream.WriteValue(m_uiPlatformFlags) &&
         NSBSaveBool(stream, m_bUsesNiRenderState) && NSBSaveBool(stream, m_bUsesNiLightState) &&
         stream.WriteValue(m_uiBonesPerPartition) && stream.WriteValue(m_uiBoneMatrixRegisters) &&
         stream.WriteValue(m_uiBoneCalcMethod) && stream.WriteValue(m_uiBinormalTangentMethod) &&
         stream.WriteValue(m_uiBinormalTangentUVSource) && NSBSaveBool(stream, m_bSoftwareVPFallback) &&
         NSBSaveBool(stream, m_bSoftwareVPRequired);
}

bool NSBRequirements::LoadBinary(NiBinaryStream& stream) {
  const uint32_t version = NSBGetReadVersion();
  if (!stream.ReadValue(m_uiPSVersion) || !stream.ReadValue(m_uiVSVersion)) return false;
  // A field the read version lacks keeps its current value. In a new object that is 0 for the
  // geometry version, which compares as none, and 0xFFFF for the UV source further down.
  if (version >= NSB_VERSION_D3D10 && !stream.ReadValue(m_uiGSVersion)) return false;
  if (!stream.ReadValue(m_uiUserVersion) || !stream.ReadValue(m_uiPlatformFlags) ||
      !NSBLoadBool(stream, m_bUsesNiRenderState) || !NSBLoadBool(stream, m_bUsesNiLightState) ||
      !stream.ReadValue(m_uiBonesPerPartition) || !stream.ReadValue(m_uiBoneMatrixRegisters) ||
      !stream.ReadValue(m_uiBoneCalcMethod) || !stream.ReadValue(m_uiBinormalTangentMethod)) {
    return false;
  }
  if (version >= NSB_VERSION_UV_SOURCE && !stream.ReadValue(m_uiBinormalTangentUVSource)) return false;
  if (version >= NSB_VERSION_SOFTWARE_VP &&
      (!NSBLoadBool(stream, m_bSoftwareVPFallback) || !NSBLoadBool(stream, m_bSoftwareVPRequired))) {
    return false;
  }
  return true;
}

bool NSBImplementation::SaveBinary(NiBinaryStream& stream) const {
  if (!NSBSaveString(stream, m_kName) || !NSBSaveString(stream, m_kDescription) ||
      !NSBSaveString(stream, m_kClassName) || !stream.WriteValue(m_uiIndex) ||
      !stream.WriteValue(m_pkRequirements ? NSB_RECORD_PRESENT : NSB_RECORD_ABSENT) ||
      (m_pkRequirements && !m_pkRequirements->SaveBinary(stream)) || !NSBSaveUserData(stream, m_spUserData) ||
      !NSBSaveString(stream, m_kPackingDef) || !SaveOptionalStateGroup(stream, m_pkRenderStates.get()) ||
      !m_kPixelMaps.SaveBinary(stream) || !m_kVertexMaps.SaveBinary(stream) || !m_kGeometryMaps.SaveBinary(stream) ||
      !stream.WriteValue(GetPassCount())) {
    return false;
  }
  // Empty slots leave no trace in the record, matching the count written above. Passes in slots 0
  // and 2 are written as two records and come back in slots 0 and 1.
  for (const auto& pass : m_kPasses) {
    if (pass && !pass->SaveBinary(stream)) return false;
  }
  return NSBSaveBool(stream, m_bSoftwareVP);
}

bool NSBImplementation::LoadBinary(NiBinaryStream& stream) {
  const uint32_t version = NSBGetReadVersion();
  uint32_t present = 0;
  if (!NSBLoadString(stream, m_kName) || !NSBLoadString(stream, m_kDescription)) return false;
  if (version >= NSB_VERSION_CLASS_NAME && !NSBLoadString(stream, m_kClassName)) return false;
  if (!stream.ReadValue(m_uiIndex) || !stream.ReadValue(present)) return false;
  // Only the value 1 means that a requirements record follows. With any other value, 2 for
  // example, nothing is read for it and the next bytes are taken as the following field.
  if (present == NSB_RECORD_PRESENT && !GetRequirements()->LoadBinary(stream)) return false;
  if (version >= NSB_VERSION_USER_DATA && !NSBLoadUserData(stream, m_spUserData)) return false;
  if (!NSBLoadString(stream, m_kPackingDef) || !LoadOptionalStateGroup(stream, m_pkRenderStates)) return false;
  if (version >= NSB_VERSION_D3D10) {
    if (!m_kPixelMaps.LoadBinary(stream) || !m_kVertexMaps.LoadBinary(stream) || !m_kGeometryMaps.LoadBinary(stream)) {
      return false;
    }
  } else if (!m_kPixelMaps.LoadSingle(stream) || !m_kVertexMaps.LoadSingle(stream)) {
    return false;
  }
  uint32_t count = 0;
  // Checked before any pass is created: a count of 10 needs at least 240 bytes left in the stream.
  if (!stream.ReadValue(count) || !NSBRecordsFit(stream, count, NSB_PASS_MIN_BYTES)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    auto pass = std::make_unique<NSBPass>();
    const bool read = pass->LoadBinary(stream);
    // A pass beyond the last allowed slot is still read and then dropped, because the stream must
    // move past it to reach the flag after the passes. Passes are appended, so they start at slot
    // 0 only if the implementation had none before.
    if (m_kPasses.size() <= NSB_MAX_SLOT_INDEX) m_kPasses.push_back(std::move(pass));
    if (!read) return false;
  }
  // Cleared first, so a file from before this flag existed loads as false whatever the object
  // held.
  m_bSoftwareVP = false;
  return version < NSB_VERSION_SOFTWARE_VP || NSBLoadBool(stream, m_bSoftwareVP);
}
