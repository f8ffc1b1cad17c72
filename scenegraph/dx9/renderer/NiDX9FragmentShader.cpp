/*
 * Builds shader passes piece by piece and fills them with an object's textures and transforms at
 * draw time. During assembly AppendPass hands out the pass index that the other building methods
 * take, and AssignTextureStage stores in a stage a packed word naming its map or effect. For a
 * draw, UpdatePasses has ResolveStageTexture turn those words into textures from the current
 * properties and effects, and SetupTransformations loads the bone matrices of a skinned partition.
 * The shadow-writing subclass also picks a cull mode from the stencil property's draw mode.
 */
#include "scenegraph/dx9/renderer/NiDX9FragmentShader.h"

#include <strings.h>

#include <cstring>

#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

const NiClassTypeInfo NiDX9FragmentShader::ms_RTTI("NiDX9FragmentShader", &NiD3DShader::ms_RTTI);
const NiClassTypeInfo NiDX9ShadowWriteShader::ms_RTTI("NiDX9ShadowWriteShader", &NiDX9FragmentShader::ms_RTTI);

NiDX9FragmentShader::NiDX9FragmentShader(const NiMaterialDescriptor& descriptor)
    : m_kInstanceDescriptor(descriptor) {}

namespace {

// Walks the class records from the program's own up through its bases, so a subclass matches as
// well. A null program gives false.
bool IsProgramOf(const NiGPUProgram* program, const NiClassTypeInfo& info) {
  for (const NiClassTypeInfo* record = program ? program->GetClassInfo() : nullptr; record;
       record = record->GetBaseClass()) {
    if (record == &info) return true;
  }
  return false;
}

}  // namespace

bool NiDX9FragmentShader::SetApplyPropertyRenderStates(bool apply) {
  SetApplyPropertyStates(apply);
  return true;
}

bool NiDX9FragmentShader::AppendPass(uint32_t& passIndex) {
  NiPointer<NiD3DRenderPass> pass;
  NiD3DRenderPass::CreateNewPass(pass);
  if (!pass) return false;
  // The count before the append is the index of the new pass: 0 for the first one.
  passIndex = GetPassCount();
  NiD3DShader::AppendPass(pass);
  return true;
}

bool NiDX9FragmentShader::SetProgram(uint32_t passIndex, NiGPUProgram* program, uint32_t& programKind) {
  NiD3DRenderPass* pass = passIndex < GetPassCount() ? GetPass(passIndex) : nullptr;
  if (!pass || !program) return false;
  if (program->GetProgramType() == NiGPUProgram::PROGRAM_VERTEX) {
    // The type value alone does not prove the class, so the record check has to come before the
    // static_cast. On failure the pass and programKind are left untouched.
    if (!IsProgramOf(program, NiD3DVertexShader::ms_RTTI)) return false;
    pass->SetVertexShader(static_cast<NiD3DVertexShader*>(program));
    programKind = 0;
  } else if (program->GetProgramType() == NiGPUProgram::PROGRAM_PIXEL) {
    if (!IsProgramOf(program, NiD3DPixelShader::ms_RTTI)) return false;
    pass->SetPixelShader(static_cast<NiD3DPixelShader*>(program));
    programKind = 1;
  }
  return true;
}

bool NiDX9FragmentShader::AssignTextureStage(uint32_t passIndex, uint32_t& stageIndex, const char* mapName,
                                             uint32_t index) {
  NiD3DRenderPass* pass = passIndex < GetPassCount() ? GetPass(passIndex) : nullptr;
  if (!pass) return false;
  NiD3DStage* stage = NiD3DStage::CreateStage();
  // Setting a stage at the current count appends it, which makes its index the new count minus
  // one.
  if (pass->SetStage(pass->GetStageCount(), stage) != 0) {
    stage->ReleaseStage();
    return false;
  }
  stageIndex = pass->GetStageCount() - 1;

  static constexpr const char* kStandardMaps[] = {"Base", "Dark", "Detail", "Gloss", "Glow", "Bump", "Normal",
                                                  "Parallax"};
  static constexpr struct {
    const char* name;
    uint16_t kind;
  } kEffects[] = {{"ProjectedLight", 10}, {"ProjectedShadow", 9}, {"EnvironmentMap", 8}, {"FogMap", 11}};
  static constexpr struct {
    const char* name;
    uint16_t kind;
  } kShadows[] = {{"DirShadow", 13}, {"PointShadow", 12}, {"SpotShadow", 14}};

  // Bits 20-27 of the source word say which map the stage wants. Bits 20-23 hold a standard map's
  // position plus 2; bits 24-27 hold 1 for a decal or 2 for a shader map, with the index in the
  // low 16 bits. "Normal" at position 6 gives 8 << 20 = 0x00800000, and "Decal" with index 1 gives
  // 0x01000001. ResolveStageTexture decodes this, so both must change together.
  constexpr uint32_t kSourceMask = 0x0FF00000u;
  auto setSource = [&](uint32_t bits) { stage->SetTextureSource((stage->GetTextureSource() & ~kSourceMask) | bits); };
  bool named = false;
  if (mapName) {
    for (uint32_t i = 0; i < 8 && !named; ++i) {
      if (strcasecmp(mapName, kStandardMaps[i]) == 0) {
        setSource((i + 2) << 20);
        named = true;
      }
    }
    if (!named && strcasecmp(mapName, "Decal") == 0) {
      setSource((1u << 24) | (index & 0xFFFF));
      named = true;
    }
    if (!named && strcasecmp(mapName, "Shader") == 0) {
      setSource((2u << 24) | (index & 0xFFFF));
      named = true;
    }
    for (const auto& effect : kEffects) {
      if (named || strcasecmp(mapName, effect.name) != 0) continue;
      // Effects use a separate 16-bit word, kind in the high byte and index in the low:
      // "ProjectedShadow" with index 2 gives 0x0902. An index above 255 loses its upper bits.
      stage->SetEffectSource(uint16_t((effect.kind << 8) | (index & 0xFF)));
      named = true;
    }
    for (const auto& shadow : kShadows) {
      // Shadow names must match in exact case, unlike the names tested before them.
      if (named || std::strcmp(mapName, shadow.name) != 0) continue;
      stage->SetEffectSource(uint16_t((shadow.kind << 8) | (index & 0xFF)));
      named = true;
    }
  }
  // Gives up the reference from CreateStage now that the pass has the stage. A null or unmatched
  // name also ends here, with the stage appended and true returned.
  stage->ReleaseStage();
  return true;
}

// Makes the pass's constant map for the program kind on the first request and returns that same
// map afterwards. A bad pass index or another kind gives null.
NiShaderConstantMapBase* NiDX9FragmentShader::GetConstantMap(uint32_t passIndex, uint32_t programKind) {
  NiD3DRenderPass* pass = passIndex < GetPassCount() ? GetPass(passIndex) : nullptr;
  if (!pass) return nullptr;
  NiDX9Renderer* renderer = m_pkD3DRenderer ? m_pkD3DRenderer : NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
  if (programKind == NiShaderConstantMapBase::PROGRAM_VERTEX) {
    if (!pass->GetVertexConstantMap())
      pass->SetVertexConstantMap(new NiD3DShaderConstantMap(renderer, NiShaderConstantMapBase::PROGRAM_VERTEX));
    return pass->GetVertexConstantMap();
  }
  if (programKind == NiShaderConstantMapBase::PROGRAM_PIXEL) {
    if (!pass->GetPixelConstantMap())
      pass->SetPixelConstantMap(new NiD3DShaderConstantMap(renderer, NiShaderConstantMapBase::PROGRAM_PIXEL));
    return pass->GetPixelConstantMap();
  }
  return nullptr;
}

bool NiDX9FragmentShader::SetAlphaBlending(uint32_t passIndex, bool enable, bool defaultSource, uint32_t source,
                                           bool defaultDestination, uint32_t destination) {
  NiD3DRenderPass* pass = passIndex < GetPassCount() ? GetPass(passIndex) : nullptr;
  if (!pass) return false;
  NiD3DStateGroup* group = pass->GetRenderStateGroup();
  if (!group) {
    group = NiD3DStateGroup::GetFreeGroup();
    if (!group) return false;
    pass->SetRenderStateGroup(group);
  }
  group->SetState(D3DRS_ALPHABLENDENABLE, enable ? TRUE : FALSE, false);
  // When blending is turned off, blend factors already in the group stay as they are.
  if (!enable) return true;
  if (defaultSource) {
    // Removing the state, rather than writing a default value, means this pass no longer sets a
    // source factor of its own.
    group->RemoveState(D3DRS_SRCBLEND);
  } else {
    group->SetState(D3DRS_SRCBLEND, NiDX9RenderStateCache::GetD3DBlend(source, D3DBLEND_SRCALPHA), false);
  }
  if (defaultDestination) {
    group->RemoveState(D3DRS_DESTBLEND);
  } else {
    group->SetState(D3DRS_DESTBLEND, NiDX9RenderStateCache::GetD3DBlend(destination, D3DBLEND_INVSRCALPHA), false);
  }
  return true;
}

NiShaderDeclaration* NiDX9FragmentShader::CreateShaderDeclaration(uint32_t streams, uint32_t entries) {
  NiDX9Renderer* renderer = m_pkD3DRenderer ? m_pkD3DRenderer : NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
  if (!renderer) return nullptr;
  // The renderer takes the entry count first and the stream count second, the reverse of this
  // method's parameters. A declaration of another class becomes null in the cast, and the shader's
  // declaration is then set to null too.
  auto* declaration = NiDynamicCast<NiD3DShaderDeclaration>(renderer->CreateShaderDeclaration(entries, streams));
  SetShaderDecl(declaration);
  return declaration;
}

uint32_t NiDX9FragmentShader::UpdatePasses(NiGeometry*, const NiSkinInstance*, NiSkinPartitionRecord*,
                                           NiGeometryBufferData*, const NiPropertyState* properties,
                                           const NiDynamicEffectState* effects, const GeTransform&,
                                           const NiBoundSphere&) {
  for (uint32_t p = 0; p < GetPassCount(); ++p) {
    NiD3DRenderPass* pass = GetPass(p);
    for (uint32_t i = 0; pass && i < pass->GetStageCount(); ++i) {
      if (NiD3DStage* stage = pass->GetStage(i)) ResolveStageTexture(stage, properties, effects);
    }
  }
  return 0;
}

// Looks up the texture, clamp and filter that a stage's packed words ask for. A valid effect word
// wins when an effect state is given, and the map word is then not consulted even if the effect
// turns out to be missing or switched off. For environment and fog maps the index is ignored,
// since each has a single slot.
void NiDX9FragmentShader::ResolveStageTexture(NiD3DStage* stage, const NiPropertyState* properties,
                                              const NiDynamicEffectState* effects) {
  NiTexture* texture = nullptr;
  uint32_t clamp = 0;
  uint32_t filter = 0;
  const uint32_t source = stage->GetTextureSource();
  const uint16_t effectSource = stage->GetEffectSource();
  const uint32_t effectKind = effectSource >> 8;
  if (effectSource != 0 && effects && effectKind >= 8 && effectKind <= 14) {
    NiDynamicEffect* effect = nullptr;
    const uint32_t index = effectSource & 0xFF;
    switch (effectKind) {
      case 8: effect = effects->GetEnvironmentMap(); break;
      case 9: effect = NiDynamicEffectState::NthSwitchedOn(effects->GetProjectedShadows(), index); break;
      case 10: effect = NiDynamicEffectState::NthSwitchedOn(effects->GetProjectedLights(), index); break;
      case 11: effect = effects->GetFogMap(); break;
      // Shadow maps of shadow-casting lights carry no texture here.
      default: break;
    }
    const auto* textureEffect = NiDynamicCast<NiTextureEffect>(effect);
    if (textureEffect && textureEffect->GetSwitch()) {
      texture = textureEffect->GetEffectTexture();
      clamp = textureEffect->GetTextureClamp();
      filter = textureEffect->GetTextureFilter();
    }
  } else if (source & 0x0FF00000u) {
    const auto* texturing =
        properties ? static_cast<const NiTexturingProperty*>(properties->GetProperty(NiProperty::TEXTURING)) : nullptr;
    const NiTexturingProperty::Map* map = nullptr;
    const uint32_t standard = (source >> 20) & 0xF;
    const uint32_t group = (source >> 24) & 0xF;
    const uint32_t index = source & 0xFFFF;
    if (texturing) {
      // Undoes the offset of 2 from AssignTextureStage: 0x00800000 holds 8, which is map 6. Decal
      // and shader indices are checked against their counts, and one out of range leaves the stage
      // without a texture.
      if (standard >= 2 && standard <= 9) {
        map = texturing->GetMap(standard - 2);
      } else if (group == 1 && index < texturing->GetDecalMapCount()) {
        map = texturing->GetDecalMap(index);
      } else if (group == 2 && index < texturing->GetShaderArraySize()) {
        map = texturing->GetShaderMap(index);
      }
    }
    if (map) {
      texture = map->GetTexture();
      filter = map->GetFilterMode();
      clamp = map->GetClampMode();
      // A top nibble of 1 makes the stage follow the map's own texture coordinate set. Only the
      // low 16 bits are replaced, because Direct3D keeps the coordinate generation flags in the
      // high ones: 0x00020000 with set 1 becomes 0x00020001. The save flag is written back as it
      // was read.
      if ((source >> 28) == 1) {
        uint32_t current = 0;
        bool save = false;
        stage->GetStateBlock().GetStageState(D3DTSS_TEXCOORDINDEX, current, save);
        stage->SetStageState(D3DTSS_TEXCOORDINDEX, (current & 0xFFFF0000u) | map->GetTextureIndex(), save);
      }
    }
  }
  // Written even when nothing was found, so that a stage does not keep the texture of the object
  // drawn before.
  stage->SetTexture(texture);
  stage->SetClampMode(clamp);
  stage->SetFilterMode(filter);
}

uint32_t NiDX9FragmentShader::SetupTransformations(NiGeometry* geometry, const NiSkinInstance* skin,
                                                   NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                                   const NiPropertyState* properties,
                                                   const NiDynamicEffectState* effects, const GeTransform& world,
                                                   const NiBoundSphere& bound) {
  NiDX9Renderer* renderer = m_pkD3DRenderer;
  if (!partition || !renderer) {
    return NiD3DShader::SetupTransformations(geometry, skin, partition, buffer, properties, effects, world, bound);
  }
  // The bone matrices are computed in pass 0 and reused by the later passes of the same object, so
  // pass 0 has to run first.
  if (m_uiCurrentPass == 0 && skin) {
    renderer->CalculateBoneMatrices(const_cast<NiSkinInstance*>(skin), world, true, 3, true);
  }
  if (m_pkD3DRenderState) {
    const uint32_t blend = NiDX9RenderStateCache::GetVertexBlend(partition->m_usBonesPerVertex);
    // Skips the write when the device state already has this blend value.
    if (m_pkD3DRenderState->GetRenderState(D3DRS_VERTEXBLEND) != blend)
      m_pkD3DRenderState->SetRenderState(D3DRS_VERTEXBLEND, blend);
  }
  renderer->SetSkinnedModelTransforms(const_cast<NiSkinInstance*>(skin), partition, world);
  return 0;
}

// Rows are draw modes 0 to 3, columns are unflipped and flipped. Modes 0 and 1 cull
// counter-clockwise faces, mode 2 clockwise ones, and a flip swaps the two; mode 3 culls nothing
// either way. The mask keeps the row in the table, so 5 reads row 1.
uint32_t NiDX9ShadowWriteShader::GetCullMode(uint32_t drawMode, bool flipped) {
  static constexpr uint32_t kTable[4][2] = {
      {D3DCULL_CCW, D3DCULL_CW}, {D3DCULL_CCW, D3DCULL_CW}, {D3DCULL_CW, D3DCULL_CCW}, {D3DCULL_NONE, D3DCULL_NONE}};
  return kTable[drawMode & 3][flipped ? 1 : 0];
}

uint32_t NiDX9ShadowWriteShader::PreProcessPipeline(NiGeometry* geometry, const NiSkinInstance* skin,
                                                    NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                                    const NiPropertyState* properties,
                                                    const NiDynamicEffectState* effects, const GeTransform& world,
                                                    const NiBoundSphere& bound) {
  // The base runs first so that the cull mode written below is the one that stands.
  const uint32_t result =
      NiD3DShader::PreProcessPipeline(geometry, skin, partition, buffer, properties, effects, world, bound);
  if (NiDX9Renderer::GetDrawModeCulling() && m_pkD3DRenderState) {
    const auto* stencil =
        properties ? static_cast<const NiStencilProperty*>(properties->GetProperty(NiProperty::STENCIL)) : nullptr;
    // Without a stencil property the object is treated as draw mode 0.
    const uint32_t drawMode = stencil ? stencil->GetDrawMode() : 0;
    m_pkD3DRenderState->SetRenderState(D3DRS_CULLMODE, GetCullMode(drawMode, m_pkD3DRenderState->GetCullFlip()));
  }
  return result;
}
