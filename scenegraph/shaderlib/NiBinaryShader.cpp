/*
 * Adds program loading, geometry preparation, texture binding and transforms to the base Direct3D
 * 9 shader. Passes are put in with InsertPass, after which Initialize loads their programs and
 * SetupGeometry fits a geometry's properties and controllers to the pass states and constant maps.
 * When geometry is drawn, UpdatePasses rewrites the textures of the stages and
 * SetupTransformations sends bones and the model transform. The stages belong to the shader and
 * not to a geometry, so one geometry's binding overwrites that of the one before.
 */
#include "scenegraph/shaderlib/NiBinaryShader.h"

#include <cstring>

#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiTimeSyncController.h"

const NiClassTypeInfo NiBinaryShader::ms_RTTI("NiBinaryShader", &NiD3DShader::ms_RTTI);

namespace {

// A constant map with an entry under one of these names makes SetupGeometry treat the shader as
// time-dependent.
constexpr const char* kTimeConstants[] = {"time", "sin_time", "cos_time", "tan_time", "time_sin_cos_tan"};

bool NamesTime(NiD3DShaderConstantMap* map) {
  if (!map) return false;
  for (const char* name : kTimeConstants) {
    if (map->GetEntry(name)) return true;
  }
  return false;
}

// Whether the group sets the render state to 1.
bool StateIsOne(const NiD3DStateGroup* group, uint32_t state) {
  uint32_t value = 0;
  bool save = false;
  return group && group->GetState(state, value, save) && value == 1;
}

}  // namespace

NiBinaryShader::NiBinaryShader() = default;

NiBinaryShader::~NiBinaryShader() {
  m_kPassUserData.clear();
  m_spImplementationUserData = nullptr;
  m_spShaderUserData = nullptr;
}

void NiBinaryShader::InsertPass(uint32_t index, NiD3DRenderPass* pass) {
  // Worked out before SetPassAt, because afterwards the slot is filled and a replaced pass could
  // not be told from a new one.
  const bool counts = index >= m_uiPassCount || !GetPass(index);
  SetPassAt(index, pass);
  if (counts && pass) {
    m_uiPassCount = index >= m_uiPassCount ? index + 1 : m_uiPassCount + 1;
  }
  // Entries at or past the pass count are cut off here, so user data for a pass has to be set
  // after the pass is inserted.
  m_kPassUserData.resize(m_uiPassCount);
}

void NiBinaryShader::SetPassUserDefinedDataSet(uint32_t index, NSBUserDefinedDataSet* set) {
  // Grows the list to reach the index; the entries skipped over hold null.
  if (index >= m_kPassUserData.size()) m_kPassUserData.resize(size_t(index) + 1);
  m_kPassUserData[index] = set;
}

// ---- programs -----------------------------------------------------------------------------

std::string NiBinaryShader::ProgramFileName(const char* name, const char* defaultExtension) {
  std::string file = name ? name : "";
  // The colon is a separator too, so a bare drive prefix is dropped. The directory goes before the
  // search for a dot, so "v1.0/Skin" with the default ".vsh" gives "Skin.vsh": the dot in the
  // directory does not pass for an extension.
  const size_t cut = file.find_last_of("\\/:");
  if (cut != std::string::npos) file.erase(0, cut + 1);
  if (file.find('.') == std::string::npos) file += defaultExtension;
  return file;
}

std::string NiBinaryShader::ProgramName(const char* name, const char* entryPoint) {
  std::string program = name ? name : "";
  // "Skin.vsh" with entry point "main" becomes "Skin.vsh##main", which keeps two entry points of
  // one source file apart. Unlike the file name, this name keeps its directory.
  if (entryPoint && *entryPoint) program.append("##").append(entryPoint);
  return program;
}

bool NiBinaryShader::LoadVertexProgram(NiD3DRenderPass& pass) {
  const char* name = pass.GetVertexProgramFileName();
  // A pass that names no vertex program is a success and its shader is left as it was.
  if (!name || !*name) return true;
  const char* entry = pass.GetVertexProgramEntryPoint();
  IDirect3DVertexDeclaration9* declaration = nullptr;
  uint32_t streams = 0;
  if (m_spShaderDecl) m_spShaderDecl->GetD3DDeclaration(declaration, streams);
  NiD3DVertexShader* program = NiD3DShaderProgramFactory::CreateVertexShaderFromFile(
      ProgramFileName(name, ".vsh").c_str(), ProgramName(name, entry).c_str(), entry,
      pass.GetVertexProgramShaderTarget(), declaration, 0, pass.GetSoftwareVertexProcessing(), true);
  if (!program) return false;
  pass.SetVertexShader(program);
  return true;
}

// Works as LoadVertexProgram does, but a pixel program needs neither the vertex declaration nor
// the vertex processing mode.
bool NiBinaryShader::LoadPixelProgram(NiD3DRenderPass& pass) {
  const char* name = pass.GetPixelProgramFileName();
  if (!name || !*name) return true;
  const char* entry = pass.GetPixelProgramEntryPoint();
  NiD3DPixelShader* program = NiD3DShaderProgramFactory::CreatePixelShaderFromFile(
      ProgramFileName(name, ".psh").c_str(), ProgramName(name, entry).c_str(), entry,
      pass.GetPixelProgramShaderTarget(), true);
  if (!program) return false;
  pass.SetPixelShader(program);
  return true;
}

bool NiBinaryShader::Initialize() {
  if (m_bInitialized) return true;
  if (!NiD3DShader::Initialize()) return false;
  for (uint32_t i = 0; i < m_kPasses.GetSize(); ++i) {
    NiD3DRenderPass* pass = m_kPasses.GetAt(i);
    if (!pass) continue;
    // When no program can be created the pass is left without a new one; a pass that has no vertex
    // shader is later handed to the base class by SetupTransformations.
    LoadVertexProgram(*pass);
    LoadPixelProgram(*pass);
  }
  m_bInitialized = true;
  return true;
}

// ---- geometry -----------------------------------------------------------------------------

bool NiBinaryShader::SetupGeometry(NiGeometry* geometry) {
  if (!geometry) return false;

  NiPointer<NiAlphaProperty> alpha;
  // Only the shader's own group and that of the first pass are looked at; blending set by a later
  // pass adds no property.
  const NiD3DStateGroup* groups[] = {m_pkRenderStateGroup, GetPass(0) ? GetPass(0)->GetRenderStateGroup() : nullptr};
  for (const NiD3DStateGroup* group : groups) {
    // The property is made on the first state found to be on, and both groups add to the same one.
    // A group can switch a flag on but never off again, and with neither state on no property is
    // made.
    if (StateIsOne(group, D3DRS_ALPHABLENDENABLE)) {
      if (!alpha) alpha = new NiAlphaProperty;
      alpha->SetAlphaBlending(true);
    }
    if (StateIsOne(group, D3DRS_ALPHATESTENABLE)) {
      if (!alpha) alpha = new NiAlphaProperty;
      alpha->SetAlphaTesting(true);
    }
  }
  if (alpha) {
    // A property on the geometry that already blends or tests is kept as it is. One with both
    // switched off is replaced, since it would contradict the shader's states.
    auto* current = static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
    if (!current) {
      geometry->AddProperty(alpha);
    } else if (!current->GetAlphaBlending() && !current->GetAlphaTesting()) {
      geometry->RemoveProperty(NiProperty::ALPHA);
      geometry->AddProperty(alpha);
    }
  }

  // A time constant in the shader-wide maps or in those of a single pass is enough.
  bool time = NamesTime(m_spVertexConstantMap) || NamesTime(m_spPixelConstantMap);
  bool software = false;
  for (uint32_t i = 0; i < m_kPasses.GetSize(); ++i) {
    NiD3DRenderPass* pass = m_kPasses.GetAt(i);
    if (!pass) continue;
    time = time || NamesTime(pass->GetVertexConstantMap()) || NamesTime(pass->GetPixelConstantMap());
    software = software || pass->GetSoftwareVertexProcessing();
  }
  if (time) {
    // One controller per geometry however often it is set up.
    NiTimeSyncController::AttachOnce(geometry);
    // The flag goes on the geometry and on each ancestor it has at this moment, so that a
    // selective update starting at the root can get down to the controller.
    for (NiAVObject* object = geometry; object; object = object->GetParent()) {
      object->SetFlags(uint16_t(object->GetFlags() | NiAVObject::SELECTIVE_UPDATE));
    }
  }
  // One declaration serves all the passes, so a single pass asking for software processing decides
  // for it.
  if (m_spShaderDecl) m_spShaderDecl->SetSoftwareVertexProcessing(software);
  return NiD3DShader::SetupGeometry(geometry);
}

// ---- texture binding ----------------------------------------------------------------------

void NiBinaryShader::ChooseStageTexture(NiD3DStage& stage, uint32_t, NiGeometry*, const NiPropertyState* properties,
                                        const NiDynamicEffectState* effects) const {
  NiTexture* texture = nullptr;
  uint32_t filter = 0, clamp = 0;
  bool chosen = false;
  // The texture flags hold, from the top, four bits of mode, four of map group, four of standard
  // map number, and an index in the low 16 bits. For example 0x10300000 has mode 1, group 0 and
  // standard number 3, which selects GetMap(1) and also takes the coordinate index from the map.
  const uint32_t flags = stage.GetTextureSource();
  const uint16_t object = stage.GetEffectSource();
  const bool fromTop = (flags >> 28) == 0x1;

  // A nonzero object source takes over: the texture flags then no longer select a map, and only
  // their top four bits still count.
  if (object == 0) {
    const auto* texturing =
        properties ? static_cast<const NiTexturingProperty*>(properties->GetProperty(NiProperty::TEXTURING)) : nullptr;
    const NiTexturingProperty::Map* map = nullptr;
    const uint32_t group = (flags >> 24) & 0xF;
    const uint32_t number = flags & 0xFFFF;
    if (texturing && flags != 0) {
      if (group == 0) {
        // Numbers 2 to 9 stand for maps 0 to 7; other numbers select nothing.
        const uint32_t standard = (flags >> 20) & 0xF;
        if (standard >= 2 && standard <= 9) map = texturing->GetMap(standard - 2);
      } else if (group == 1) {
        // Decals lie behind the first DECAL_BASE entries. The size is compared first because the
        // subtraction is unsigned and would wrap on a shorter array.
        const uint32_t count = texturing->GetMapArraySize();
        if (count > NiTexturingProperty::DECAL_BASE && number < count - NiTexturingProperty::DECAL_BASE) {
          map = texturing->GetDecalMap(number);
        }
      } else if (group == 2) {
        if (number < texturing->GetShaderArraySize()) map = texturing->GetShaderMap(number);
      }
    }
    if (map) {
      texture = map->GetTexture();
      filter = map->GetFilterMode();
      clamp = map->GetClampMode();
      chosen = true;
      if (fromTop) {
        uint32_t current = 0;
        bool save = false;
        // Only the low half, the coordinate set, is replaced; the high half holds Direct3D's
        // generation mode and is kept. 0x00020001 with texture index 3 becomes 0x00020003.
        stage.GetStateBlock().GetStageState(D3DTSS_TEXCOORDINDEX, current, save);
        stage.SetStageState(D3DTSS_TEXCOORDINDEX, (current & 0xFFFF0000u) | map->GetTextureIndex(), save);
      }
    }
  } else if (effects) {
    // 0x0902, for instance, is kind 9, a projected shadow, with index 2.
    const uint32_t kind = object >> 8;
    const uint32_t index = object & 0xFF;
    NiDynamicEffect* effect = nullptr;
    switch (kind) {
      case 8: effect = effects->GetEnvironmentMap(); break;
      case 9: effect = NiDynamicEffectState::NthSwitchedOn(effects->GetProjectedShadows(), index); break;
      case 10: effect = NiDynamicEffectState::NthSwitchedOn(effects->GetProjectedLights(), index); break;
      case 11: effect = effects->GetFogMap(); break;
      // Lights 2-7: the shadow generators here keep no texture per geometry; nothing binds.
      default: break;
    }
    // With no effect found, or one that is not a texture effect, the texture stays null and
    // nothing counts as chosen.
    if (const auto* textureEffect = NiDynamicCast<NiTextureEffect>(effect)) {
      texture = textureEffect->GetEffectTexture();
      filter = textureEffect->GetTextureFilter();
      clamp = textureEffect->GetTextureClamp();
      chosen = true;
      if (fromTop) {
        const GeMatrix3& m = textureEffect->GetWorldProjectionMatrix();
        const GePoint3& t = textureEffect->GetWorldProjectionTranslation();
        // Direct3D multiplies row vectors from the left, so the rotation is written transposed:
        // entry (0,1) lands in out[4], which is _21. For the same reason the translation fills the
        // fourth row.
        D3DMATRIX matrix{};
        float* out = &matrix._11;
        for (uint32_t r = 0; r < 3; ++r) {
          for (uint32_t c = 0; c < 3; ++c) out[c * 4 + r] = m.Get(int(r), int(c));
        }
        matrix._41 = t.x;
        matrix._42 = t.y;
        matrix._43 = t.z;
        matrix._44 = 1.0f;
        stage.SetTextureMatrix(matrix);
      }
    }
  }
  // Done even when nothing was found, because otherwise the stage would keep the texture of the
  // geometry drawn before.
  stage.SetTexture(texture);

  NiD3DStageStateBlock& block = stage.GetStateBlock();
  if (!chosen || block.GetUseMapValueCount() == 0) return;
  const auto& tables = NiDX9Renderer::GetFilterClampTables();
  // Values outside the tables are brought into range: an unknown clamp mode uses the last row, an
  // unknown filter mode row 2.
  const auto& clampValues = tables.m_akClamp[clamp < tables.CLAMP_MODES ? clamp : tables.CLAMP_MODES - 1];
  const auto& filterValues = tables.m_akFilter[filter < tables.FILTER_MODES ? filter : 2];
  for (uint32_t id = 0; id < NiD3DStageStateBlock::SAMPLER_STATES; ++id) {
    uint32_t value = 0;
    bool save = false, useMap = false;
    // Only sampler states marked to follow the map are rewritten; those with a fixed value stay.
    if (!block.GetSamplerState(id, value, save, useMap) || !useMap) continue;
    switch (id) {
      case NiDX9RenderStateCache::NISAMP_ADDRESSU: value = clampValues.m_uiAddressU; break;
      case NiDX9RenderStateCache::NISAMP_ADDRESSV: value = clampValues.m_uiAddressV; break;
      case NiDX9RenderStateCache::NISAMP_MAGFILTER: value = filterValues.m_uiMag; break;
      case NiDX9RenderStateCache::NISAMP_MINFILTER: value = filterValues.m_uiMin; break;
      case NiDX9RenderStateCache::NISAMP_MIPFILTER: value = filterValues.m_uiMip; break;
      default: continue;
    }
    // Passing true keeps the mark, so the next geometry's map can set the state again.
    block.SetSamplerState(id, value, save, true);
  }
}

uint32_t NiBinaryShader::UpdatePasses(NiGeometry* geometry, const NiSkinInstance*, NiSkinPartitionRecord*,
                                      NiGeometryBufferData*, const NiPropertyState* properties,
                                      const NiDynamicEffectState* effects, const GeTransform&, const NiBoundSphere&) {
  // Textures are chosen for all passes in one go, ahead of the pass being current; empty pass
  // slots and stages are skipped.
  for (uint32_t p = 0; p < m_kPasses.GetSize(); ++p) {
    NiD3DRenderPass* pass = m_kPasses.GetAt(p);
    for (uint32_t i = 0; pass && i < pass->GetStageCount(); ++i) {
      if (NiD3DStage* stage = pass->GetStage(i)) ChooseStageTexture(*stage, p, geometry, properties, effects);
    }
  }
  return 0;
}

// ---- transformations ----------------------------------------------------------------------

uint32_t NiBinaryShader::SetupTransformations(NiGeometry* geometry, const NiSkinInstance* skin,
                                              NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                              const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                              const GeTransform& world, const NiBoundSphere& bound) {
  NiDX9Renderer* renderer = m_pkD3DRenderer;
  auto uploadBones = [&] {
    // Bones go up in the first pass only, and later passes rely on the same matrices. A register
    // count of 0 means four rows per bone.
    if (renderer && m_uiCurrentPass == 0 && partition && skin) {
      const uint32_t rows = m_uiBoneMatrixRegisters ? m_uiBoneMatrixRegisters : 4;
      renderer->CalculateBoneMatrices(const_cast<NiSkinInstance*>(skin), world, m_uiBoneCalcMethod == 1, rows, false);
    }
  };
  // Partitions of more than four bones take this path whether or not the pass has a vertex shader.
  if (m_uiBonesPerPartition > 4 && partition) {
    uploadBones();
    if (m_pkD3DRenderState) {
      const uint32_t blend = NiDX9RenderStateCache::GetVertexBlend(partition->m_usBonesPerVertex);
      // The state is sent only on a change. The member starts at 0xFFFFFFFF, which is no Direct3D
      // blend value, so the first partition always sends it.
      if (blend != m_uiLastVertexBlend) {
        m_pkD3DRenderState->SetRenderState(D3DRS_VERTEXBLEND, blend);
        m_uiLastVertexBlend = blend;
      }
    }
    if (renderer) renderer->SetModelTransform(world, true);
    return 0;
  }
  NiD3DRenderPass* pass = m_spCurrentPass;
  // Without a vertex shader the fixed pipeline has to transform the vertices, and the base class
  // sets that up completely.
  if (!pass || !pass->GetVertexShader()) {
    return NiD3DShader::SetupTransformations(geometry, skin, partition, buffer, properties, effects, world, bound);
  }
  uploadBones();
  if (renderer) renderer->SetModelTransform(world, true);
  return 0;
}
