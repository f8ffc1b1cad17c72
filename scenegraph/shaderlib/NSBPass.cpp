/*
 * Holds the parts of a shader pass, applies them to a Direct3D 9 render pass and moves them to and
 * from a binary stream. Slots are made on demand by the getters or appended while loading.
 * SetupRenderPass hands over render states, constant maps and programs, then the stages, and last
 * the textures, which override part of what the stages set. Saving writes one layout, but loading
 * branches on NSBGetReadVersion, so the read version has to match the stream before LoadBinary
 * runs.
 */
#include "scenegraph/shaderlib/NSBPass.h"

#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/shaderlib/NSBFormat.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"

namespace {

// A slot of a growable array of this folder, created up to the index when asked.
template <class T>
T* GetOrCreateSlots(std::vector<std::unique_ptr<T>>& slots, uint32_t index, bool create) {
  // An existing slot is returned as it is, even when it is empty; create does not fill it.
  if (index < slots.size()) return slots[index].get();
  // The limit is checked before the loop, so a huge index cannot set off a huge allocation: at
  // most 65536 slots are created here.
  if (!create || index > NSB_MAX_SLOT_INDEX) return nullptr;
  while (slots.size() <= index) {
    auto made = std::make_unique<T>();
    // The number is taken before the push, when the size equals the index of the new slot. With
    // two slots and index 4, the loop makes stages 2, 3 and 4.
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
  // Unlike the stage and texture arrays, this one leaves no gap to fill: with three maps, index 3
  // appends and index 4 gives null.
  if (index != m_kMaps.size() || !create || index > NSB_MAX_SLOT_INDEX) return nullptr;
  // The capacity grows 1, 2, 4, 8, so a pass with a single map reserves room for just one.
  if (m_kMaps.capacity() == m_kMaps.size()) m_kMaps.reserve(m_kMaps.empty() ? 1 : m_kMaps.size() * 2);
  m_kMaps.push_back(new NSBConstantMap(m_uiProgramType));
  return m_kMaps.back();
}

bool NSBConstantMapArray::SaveBinary(NiBinaryStream& stream) const {
  if (!stream.WriteValue(GetCount())) return false;
  for (const NSBConstantMapPtr& map : m_kMaps) {
    if (!SaveOptionalConstantMap(stream, map)) return false;
  }
  return true;
}

bool NSBConstantMapArray::LoadBinary(NiBinaryStream& stream) {
  uint32_t count = 0;
  if (!stream.ReadValue(count) || !NSBRecordsFit(stream, count, 4)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    NSBConstantMapPtr map;
    if (!LoadOptionalConstantMap(stream, map)) return false;
    // Checked per slot because loading appends to maps already present, so the count in the file
    // does not bound the total.
    if (m_kMaps.size() > NSB_MAX_SLOT_INDEX) return false;
    // A null map is pushed too, so the maps after it keep their slot numbers.
    m_kMaps.push_back(map);
  }
  return true;
}

bool NSBConstantMapArray::LoadSingle(NiBinaryStream& stream) {
  NSBConstantMapPtr map;
  if (!LoadOptionalConstantMap(stream, map)) return false;
  // An absent map changes nothing: an empty array stays empty, and a map already in slot 0 is
  // kept.
  if (map) {
    if (m_kMaps.empty()) m_kMaps.push_back(map);
    else m_kMaps[0] = map;
  }
  return true;
}

// ---- texture stages -----------------------------------------------------------------------

NSBTextureStage::NSBTextureStage() {
  // The member starts zeroed, so setting the diagonal is enough to make the identity matrix.
  m_kTransform._11 = m_kTransform._22 = m_kTransform._33 = m_kTransform._44 = 1.0f;
}

// Defined here because the header just declares NSBStateGroup, and the unique pointers need the
// complete class to delete it.
NSBTextureStage::~NSBTextureStage() = default;

NSBStateGroup* NSBTextureStage::GetTextureStageGroup() {
  // Asking for the group creates it, so a group can exist without states. SetupTextureStage
  // therefore tests the state count as well as the pointer.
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
  // The sampler states are skipped once the stage states have failed.
  if (ok && m_pkSamplerGroup && m_pkSamplerGroup->GetStateCount() > 0) {
    ok = m_pkSamplerGroup->SetupTextureSamplerStates(stage);
  }
  if (!ok) {
    // Both sets are cleared whichever group failed, so no half-applied states remain. The stage
    // number, texture sources and effect source set above are not undone.
    stage.GetStateBlock().ClearStageStates();
    stage.GetStateBlock().ClearSamplerStates();
    return false;
  }
  stage.SetTextureMatrix(m_kTransform);
  return true;
}

// The field order is the file layout and has to match LoadBinary. The matrix goes out as 16
// consecutive floats from _11, row by row, and the 16-bit object flags are widened to 32 bits.
bool NSBTextureStage::SaveBinary(NiBinaryStream& stream) const {
  return NSBSaveString(stream, m_kName) && stream.WriteValue(m_uiStage) && stream.WriteValue(m_uiTextureFlags) &&
         SaveOptionalStateGroup(stream, m_pkStageGroup.get()) && SaveOptionalStateGroup(stream, m_pkSamplerGroup.get()) &&
         NSBSaveBool(stream, m_bUseTextureTransform) && stream.WriteValues(&m_kTransform._11, 16) &&
         stream.WriteValue(m_uiTransformFlags) && NSBSaveString(stream, m_kGlobalName) &&
         stream.WriteValue(uint32_t(m_usObjectTextureFlags));
}

bool NSBTextureStage::LoadBinary(NiBinaryStream& stream) {
  if (!NSBLoadString(stream, m_kName) || !stream.ReadValue(m_uiStage) || !stream.ReadValue(m_uiTextureFlags) ||
      !LoadOptionalStateGroup(stream, m_pkStageGroup) || !LoadOptionalStateGroup(stream, m_pkSamplerGroup) ||
      !NSBLoadBool(stream, m_bUseTextureTransform) || !stream.ReadValues(&m_kTransform._11, 16) ||
      !stream.ReadValue(m_uiTransformFlags) || !NSBLoadString(stream, m_kGlobalName)) {
    return false;
  }
  // Older files end the record before this field, so reading it would consume bytes of the next
  // record. The flags then keep their value, 0 in a new stage.
  if (NSBGetReadVersion() >= NSB_VERSION_OBJECT_TEXTURES) {
    uint32_t flags = 0;
    if (!stream.ReadValue(flags)) return false;
    m_usObjectTextureFlags = uint16_t(flags);
  }
  return true;
}

// The object texture flags are written in their own 16-bit type here, not widened as in the stage
// record, so the two records cannot share a reader.
bool NSBTexture::SaveBinary(NiBinaryStream& stream) const {
  return NSBSaveString(stream, m_kName) && stream.WriteValue(m_uiStage) && stream.WriteValue(m_uiTextureFlags) &&
         stream.WriteValue(m_usObjectTextureFlags);
}

bool NSBTexture::LoadBinary(NiBinaryStream& stream) {
  return NSBLoadString(stream, m_kName) && stream.ReadValue(m_uiStage) && stream.ReadValue(m_uiTextureFlags) &&
         stream.ReadValue(m_usObjectTextureFlags);
}

bool NSBTexture::SetupTextureStage(NiD3DStage& stage) const {
  // The kept bit comes from the renderer stage and the rest from the texture: a source of
  // 0x10000002 with texture flags 0x00000005 gives 0x10000005.
  const uint32_t kept = stage.GetTextureSource() & KEEP_STAGE_BIT;
  stage.SetTextureSource((m_uiTextureFlags & ~KEEP_STAGE_BIT) | kept);
  stage.SetEffectSource(m_usObjectTextureFlags);
  return true;
}

// ---- passes -------------------------------------------------------------------------------

NSBPass::NSBPass() = default;
// Defined here for the same reason as the stage's destructor: the render state group is an
// incomplete class in the header.
NSBPass::~NSBPass() = default;

NSBStateGroup* NSBPass::GetRenderStateGroup() {
  if (!m_pkRenderStates) m_pkRenderStates = std::make_unique<NSBStateGroup>();
  return m_pkRenderStates.get();
}

void NSBPass::SetProgramText(ProgramKind kind, ProgramText text, const char* value) {
  if (kind >= PROGRAM_KINDS || text >= TEXT_COUNT) return;
  // A std::string cannot be assigned from null, so null becomes empty text, which GetProgramText
  // gives back as null.
  m_akPrograms[kind][text] = value ? value : "";
}

const char* NSBPass::GetProgramText(ProgramKind kind, ProgramText text) const {
  if (kind >= PROGRAM_KINDS || text >= TEXT_COUNT) return nullptr;
  const std::string& value = m_akPrograms[kind][text];
  // The pointer leads into the stored string and is good until that text is set again or the pass
  // is destroyed.
  return value.empty() ? nullptr : value.c_str();
}

bool NSBPass::NamesVertexProgram() const {
  // Relies on the four platform files standing together in the enumeration, from FILE_DX9 to
  // FILE_D3D10.
  for (uint32_t file = FILE_DX9; file <= FILE_D3D10; ++file) {
    if (!m_akPrograms[VERTEX_PROGRAM][file].empty()) return true;
  }
  return false;
}

NSBTextureStage* NSBPass::GetStage(uint32_t index, bool create) { return GetOrCreateSlots(m_kStages, index, create); }

NSBTexture* NSBPass::GetTexture(uint32_t index, bool create) { return GetOrCreateSlots(m_kTextures, index, create); }

// A false result can leave the pass partly set up, because the parts are applied in order and
// earlier ones are not rolled back.
bool NSBPass::SetupRenderPass(NiD3DRenderPass& pass, NiShaderInfo* shaderInfo) {
  NiD3DStateGroup* group = nullptr;
  if (m_pkRenderStates && m_pkRenderStates->GetStateCount() > 0) {
    group = NiD3DStateGroup::GetFreeGroup();
    // The group is not yet attached to the pass, so on failure it has to be released here or it
    // would be lost to the pool.
    if (!m_pkRenderStates->SetupRenderStateGroup(*group)) {
      NiD3DStateGroup::ReleaseGroup(group);
      return false;
    }
  }
  // Null is set when there are no states, so the pass does not go on with a group from an earlier
  // set-up.
  pass.SetRenderStateGroup(group);

  NSBConstantMap* vertexMap = m_kVertexMaps.First();
  pass.SetVertexConstantMap(vertexMap ? vertexMap->GetVertexConstantMap(shaderInfo) : nullptr);
  NSBConstantMap* pixelMap = m_kPixelMaps.First();
  pass.SetPixelConstantMap(pixelMap ? pixelMap->GetPixelConstantMap(shaderInfo) : nullptr);

  // This check comes after the states and constant maps, so those are already set when another
  // renderer makes the call fail.
  if (!NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent())) return false;

  // Just the file names depend on the platform; entry point and target are single texts per
  // program. Texts that are not set reach the pass as null.
  pass.SetVertexProgramFileName(GetProgramText(VERTEX_PROGRAM, FILE_DX9));
  pass.SetPixelProgramFileName(GetProgramText(PIXEL_PROGRAM, FILE_DX9));
  pass.SetVertexProgramEntryPoint(GetProgramText(VERTEX_PROGRAM, ENTRY_POINT));
  pass.SetVertexProgramShaderTarget(GetProgramText(VERTEX_PROGRAM, SHADER_TARGET));
  pass.SetPixelProgramEntryPoint(GetProgramText(PIXEL_PROGRAM, ENTRY_POINT));
  pass.SetPixelProgramShaderTarget(GetProgramText(PIXEL_PROGRAM, SHADER_TARGET));
  pass.SetSoftwareVertexProcessing(m_bSoftwareVP);

  const uint32_t stageCount = GetStageCount();
  // Tested before the loop, so too many stages fail the call with no stage touched.
  if (stageCount > NiD3DRenderPass::GetMaxTextureBlendStages()) return false;
  for (uint32_t i = 0; i < stageCount; ++i) {
    const NSBTextureStage* source = m_kStages[i].get();
    if (!source) continue;
    // A stage already in the pass is reused. The slot index picks the place in the pass, while the
    // source's own stage number is what SetupTextureStage writes into it.
    NiD3DStage* stage = pass.GetStage(i);
    const bool made = stage == nullptr;
    if (made) stage = NiD3DStage::CreateStage();
    if (!source->SetupTextureStage(*stage)) {
      // ReleaseStage balances CreateStage on both paths: here the stage is dropped, below the pass
      // has received it first. A reused stage is not released, as this call did not create it.
      if (made) stage->ReleaseStage();
      return false;
    }
    if (made) {
      pass.SetStage(i, stage);
      stage->ReleaseStage();
    }
  }
  // Textures modify stages, so those beyond the last stage are ignored: with two stages and three
  // textures, the third has no effect. This loop must follow the stage loop, since a texture keeps
  // one bit of the flags set there.
  const uint32_t textureCount = GetTextureCount() < stageCount ? GetTextureCount() : stageCount;
  for (uint32_t j = 0; j < textureCount; ++j) {
    NiD3DStage* stage = pass.GetStage(j);
    if (m_kTextures[j] && stage) m_kTextures[j]->SetupTextureStage(*stage);
  }
  return true;
}

// ---- the pass record ----------------------------------------------------------------------

bool NSBPass::SaveProgramBlock(NiBinaryStream& stream, ProgramKind kind) const {
  // The enumeration order is the file order, so moving a ProgramText value changes the layout that
  // LoadProgramBlock expects.
  for (uint32_t text = 0; text < TEXT_COUNT; ++text) {
    if (!NSBSaveString(stream, m_akPrograms[kind][text])) return false;
  }
  return true;
}

bool NSBPass::LoadProgramBlock(NiBinaryStream& stream, ProgramKind kind, uint32_t version) {
  std::string* texts = m_akPrograms[kind];
  if (version == NSB_VERSION_FIRST) {
    if (!NSBLoadString(stream, texts[FILE_DX9])) return false;
    // The first version stores one file name per program, which is copied to all four platforms.
    texts[FILE_XENON] = texts[FILE_PS3] = texts[FILE_D3D10] = texts[FILE_DX9];
  } else {
    std::string dropped;
    // Versions between the first and NSB_VERSION_XENON carry two more texts ahead of the Direct3D
    // 9 file. They are read and discarded so that the next read starts at the right place.
    if (version < NSB_VERSION_XENON && (!NSBLoadString(stream, dropped) || !NSBLoadString(stream, dropped))) {
      return false;
    }
    if (!NSBLoadString(stream, texts[FILE_DX9])) return false;
    // Each further platform file is present from its own version on. In older files the text keeps
    // its value, empty in a new pass.
    if (version >= NSB_VERSION_XENON && !NSBLoadString(stream, texts[FILE_XENON])) return false;
    if (version >= NSB_VERSION_PS3 && !NSBLoadString(stream, texts[FILE_PS3])) return false;
    if (version >= NSB_VERSION_D3D10 && !NSBLoadString(stream, texts[FILE_D3D10])) return false;
  }
  // Older pixel blocks end here. Reading on would take the bytes of the constant map that follows.
  if (kind == PIXEL_PROGRAM && version < NSB_VERSION_PIXEL_ENTRY) return true;
  return NSBLoadString(stream, texts[ENTRY_POINT]) && NSBLoadString(stream, texts[SHADER_TARGET]);
}

// Programs are written in the order pixel, vertex, geometry, each followed by its constant maps.
// This differs from the ProgramKind order, and LoadBinary follows the same sequence.
bool NSBPass::SaveBinary(NiBinaryStream& stream) const {
  if (!NSBSaveString(stream, m_kName) || !NSBSaveUserData(stream, m_spUserData) ||
      !SaveOptionalStateGroup(stream, m_pkRenderStates.get()) || !SaveProgramBlock(stream, PIXEL_PROGRAM) ||
      !m_kPixelMaps.SaveBinary(stream) || !SaveProgramBlock(stream, VERTEX_PROGRAM) ||
      !m_kVertexMaps.SaveBinary(stream) || !SaveProgramBlock(stream, GEOMETRY_PROGRAM) ||
      !m_kGeometryMaps.SaveBinary(stream) || !NSBSaveBool(stream, m_bSoftwareVP)) {
    return false;
  }
  uint32_t count = 0;
  // Empty slots are not counted or written, so the rest close up: stages in slots 0 and 2 come
  // back in slots 0 and 1. Each one's own stage number is stored in its record and survives.
  for (const auto& stage : m_kStages) count += stage ? 1 : 0;
  if (!stream.WriteValue(count)) return false;
  for (const auto& stage : m_kStages) {
    if (stage && !stage->SaveBinary(stream)) return false;
  }
  count = 0;
  for (const auto& texture : m_kTextures) count += texture ? 1 : 0;
  if (!stream.WriteValue(count)) return false;
  for (const auto& texture : m_kTextures) {
    if (texture && !texture->SaveBinary(stream)) return false;
  }
  return true;
}

// Stages, textures and listed constant maps are appended to what the pass already holds, so a new
// pass is needed to get exactly the contents of the record.
bool NSBPass::LoadBinary(NiBinaryStream& stream) {
  const uint32_t version = NSBGetReadVersion();
  if (!NSBLoadString(stream, m_kName)) return false;
  if (version >= NSB_VERSION_USER_DATA && !NSBLoadUserData(stream, m_spUserData)) return false;
  if (!LoadOptionalStateGroup(stream, m_pkRenderStates)) return false;
  // Before this version a program had a single optional constant map instead of a list, and the
  // record had no geometry block.
  const bool lists = version >= NSB_VERSION_D3D10;
  if (!LoadProgramBlock(stream, PIXEL_PROGRAM, version) ||
      !(lists ? m_kPixelMaps.LoadBinary(stream) : m_kPixelMaps.LoadSingle(stream)) ||
      !LoadProgramBlock(stream, VERTEX_PROGRAM, version) ||
      !(lists ? m_kVertexMaps.LoadBinary(stream) : m_kVertexMaps.LoadSingle(stream))) {
    return false;
  }
  if (lists && (!LoadProgramBlock(stream, GEOMETRY_PROGRAM, version) || !m_kGeometryMaps.LoadBinary(stream))) {
    return false;
  }
  uint32_t count = 0;
  if (!NSBLoadBool(stream, m_bSoftwareVP) || !stream.ReadValue(count) ||
      !NSBRecordsFit(stream, count, NSB_STAGE_MIN_BYTES)) {
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    // A stage joins the pass after it has been read completely, so a failed read leaves no
    // half-filled stage behind.
    auto stage = std::make_unique<NSBTextureStage>();
    if (!stage->LoadBinary(stream)) return false;
    m_kStages.push_back(std::move(stage));
  }
  // Older records stop after the stages; the load is complete and the pass gets no textures from
  // it.
  if (version < NSB_VERSION_TEXTURES) return true;
  if (!stream.ReadValue(count) || !NSBRecordsFit(stream, count, NSB_TEXTURE_MIN_BYTES)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    auto texture = std::make_unique<NSBTexture>();
    if (!texture->LoadBinary(stream)) return false;
    m_kTextures.push_back(std::move(texture));
  }
  return true;
}
