/*
 * Builds fixed-function render passes for an object from its texture maps, alpha, fog and texture
 * effects. UpdatePasses decides whether the passes of the last build still fit; if not, it
 * releases them and BuildPasses makes new ones. BuildPasses opens a pass with BeginPass, fills it
 * through the Add...Stage methods and closes it with EndPass, and these share the current pass,
 * the stage and texture budgets and the pass count. The texture-coordinate generators must be
 * registered by InitGenerators before effects can get stages. PreProcessPipeline and
 * RestoreObjectState bracket the drawing and keep the lighting state unchanged across it.
 */
#include "scenegraph/dx9/renderer/NiD3DDefaultShader.h"

#include <algorithm>
#include <bit>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9LightManager.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9TextureManager.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiVBRegion.h"

const NiClassTypeInfo NiD3DDefaultShader::ms_RTTI("NiD3DDefaultShader", &NiD3DShader::ms_RTTI);
NiD3DTexCoordGenerator NiD3DDefaultShader::ms_apfnGenerators[GENERATOR_COUNT] = {};

namespace {

using Map = NiTexturingProperty::Map;

// The non-zero result for "nothing was built". UpdatePasses keeps passes for reuse just when the
// result is 0.
constexpr uint32_t kNoPasses = 0xFFFFFFFFu;

// A map without a texture counts as absent.
bool Present(const Map* map) { return map && map->GetTexture(); }

// The pass's render-state group, made when it has none.
NiD3DStateGroup* GroupOf(NiD3DRenderPass* pass) {
  NiD3DStateGroup* group = pass->GetRenderStateGroup();
  if (!group) {
    group = NiD3DStateGroup::GetFreeGroup();
    pass->SetRenderStateGroup(group);
  }
  return group;
}

// The null test here and in the two helpers below lets callers pass on the result of an
// Add...Stage call directly, which is null when the pass had no room.
void ColorOp(NiD3DStage* stage, uint32_t op) {
  if (stage) stage->SetStageState(D3DTSS_COLOROP, op);
}

void AlphaOp(NiD3DStage* stage, uint32_t op) {
  if (stage) stage->SetStageState(D3DTSS_ALPHAOP, op);
}

// Colour and alpha both op(arg1, diffuse).
void WithDiffuse(NiD3DStage* stage, uint32_t op) {
  if (!stage) return;
  stage->SetStageState(D3DTSS_COLOROP, op);
  stage->SetStageState(D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  stage->SetStageState(D3DTSS_ALPHAOP, op);
  stage->SetStageState(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

// The upper block at row j, column i: row i of P . row j of the camera rotation; the fourth
// row given.
void WriteEffectMatrix(NiD3DStage* stage, const NiTextureEffect* effect, bool position) {
  static const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
  NiDX9Renderer* renderer = NiD3DRenderPass::GetD3DRenderer();
  // Without a renderer the identity stands in, and the result is the effect's own projection.
  const D3DMATRIX& camera = renderer ? renderer->GetCameraWorld() : kIdentity;
  const GeMatrix3& p = effect->GetModelProjectionMatrix();
  const GePoint3& pt = effect->GetModelProjectionTranslation();
  const float r[3][3] = {{camera._11, camera._12, camera._13},
                         {camera._21, camera._22, camera._23},
                         {camera._31, camera._32, camera._33}};
  const float t[3] = {camera._41, camera._42, camera._43};
  D3DMATRIX m{};
  // Direct3D multiplies row vectors, so output i is the sum over j of input j times m[j][i]. That
  // equals row i of P applied to the input after the camera's rotation has turned it from camera
  // space to world space, which lets camera-space sources feed a world-space projection.
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      m.m[j][i] = p.m_afElement[i][0] * r[j][0] + p.m_afElement[i][1] * r[j][1] + p.m_afElement[i][2] * r[j][2];
    }
  }
  const float trans[3] = {pt.x, pt.y, pt.z};
  for (int i = 0; i < 3; ++i) {
    float v = trans[i];
    // Points also need the camera's position, directions do not. With no rotation, P's first row
    // (0.5, 0, 0), the camera at x = 10 and an offset of 0.5, v is 5.5. A point at camera-space x
    // = 2 then gets 2 * 0.5 + 5.5 = 6.5, the same as world x = 12 gives: 12 * 0.5 + 0.5.
    if (position) v = p.m_afElement[i][0] * t[0] + p.m_afElement[i][1] * t[1] + p.m_afElement[i][2] * t[2] + trans[i];
    m.m[3][i] = v;
  }
  stage->SetTextureMatrix(m);
}

void Generate(NiD3DStage* stage, const NiTextureEffect* effect, bool save, uint32_t source, uint32_t flags,
              bool position) {
  stage->SetStageState(D3DTSS_TEXCOORDINDEX, source, save);
  stage->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, flags, save);
  // A matrix is written only when the flags carry a coordinate count. Zero, which is
  // D3DTTFF_DISABLE, or the projected bit alone leaves the stage without one.
  const bool matrixOn = flags != 0 && flags != D3DTTFF_PROJECTED;
  stage->SetTextureTransformFlag(matrixOn);
  if (matrixOn) WriteEffectMatrix(stage, effect, position);
}

// The two world modes start from a position and pass true, so the camera's translation enters the
// matrix. The sphere and cube modes below start from a reflection vector or a normal, where a
// translation would bend the direction, and pass false. Cube maps take three coordinates, the
// parallel and sphere modes two.
void WorldParallel(NiD3DStage* stage, const NiTextureEffect* effect, bool save) {
  Generate(stage, effect, save, D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT2, true);
}
void WorldPerspective(NiD3DStage* stage, const NiTextureEffect* effect, bool save) {
  Generate(stage, effect, save, D3DTSS_TCI_CAMERASPACEPOSITION, NiDX9Renderer::GetProjectedTextureFlags(), true);
}
void SphereMap(NiD3DStage* stage, const NiTextureEffect* effect, bool save) {
  Generate(stage, effect, save, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTTFF_COUNT2, false);
}
void SpecularCubeMap(NiD3DStage* stage, const NiTextureEffect* effect, bool save) {
  Generate(stage, effect, save, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTTFF_COUNT3, false);
}
void DiffuseCubeMap(NiD3DStage* stage, const NiTextureEffect* effect, bool save) {
  Generate(stage, effect, save, D3DTSS_TCI_CAMERASPACENORMAL, D3DTTFF_COUNT3, false);
}

}  // namespace

// ---- generators ---------------------------------------------------------------------------

void NiD3DDefaultShader::InitGenerators() {
  // The table is indexed by the effect's coordinate mode. Until these entries are set,
  // GetGenerator returns null and AddEffectStage adds nothing.
  ms_apfnGenerators[NiTextureEffect::WORLD_PARALLEL] = &WorldParallel;
  ms_apfnGenerators[NiTextureEffect::WORLD_PERSPECTIVE] = &WorldPerspective;
  ms_apfnGenerators[NiTextureEffect::SPHERE_MAP] = &SphereMap;
  ms_apfnGenerators[NiTextureEffect::SPECULAR_CUBE_MAP] = &SpecularCubeMap;
  ms_apfnGenerators[NiTextureEffect::DIFFUSE_CUBE_MAP] = &DiffuseCubeMap;
}

void NiD3DDefaultShader::ShutdownGenerators() {
  for (NiD3DTexCoordGenerator& generator : ms_apfnGenerators) generator = nullptr;
}

NiD3DTexCoordGenerator NiD3DDefaultShader::GetGenerator(uint32_t mode) {
  // The bound is checked because the mode comes straight from the effect; a mode outside the table
  // gives null like an empty entry.
  return mode < GENERATOR_COUNT ? ms_apfnGenerators[mode] : nullptr;
}

// ---- the shader ---------------------------------------------------------------------------

NiD3DDefaultShader::NiD3DDefaultShader() {
  m_kName = "Default Shader From Meshwork 2.1";
  m_bImplementationFlag = true;
}

NiD3DDefaultShader::~NiD3DDefaultShader() {
  for (auto& list : m_akEffects) list.clear();
  m_spLastEffectState = nullptr;
}

bool NiD3DDefaultShader::Initialize() {
  // The base class goes first, and if it fails the capabilities are not read and the shader does
  // not report itself as initialized.
  if (!NiD3DShader::Initialize()) return false;
  InitCapabilities();
  return true;
}

void NiD3DDefaultShader::InitCapabilities() {
  if (!m_pkD3DRenderer) return;
  const uint32_t ops = m_pkD3DRenderer->GetDeviceCaps().TextureOpCaps;
  m_bBlendTextureAlpha = (ops & D3DTEXOPCAPS_BLENDTEXTUREALPHA) != 0;
  // Bump mapping with luminance is preferred over plain bump mapping. With neither, m_uiBumpOp
  // stays as it was; BuildPasses takes the value 1, D3DTOP_DISABLE, to mean that no bump stage may
  // be made.
  if (ops & D3DTEXOPCAPS_BUMPENVMAPLUMINANCE) {
    m_uiBumpOp = D3DTOP_BUMPENVMAPLUMINANCE;
  } else if (ops & D3DTEXOPCAPS_BUMPENVMAP) {
    m_uiBumpOp = D3DTOP_BUMPENVMAP;
  }
}

uint32_t NiD3DDefaultShader::PreProcessPipeline(NiGeometry* geometry, const NiSkinInstance* skin,
                                                NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                                const NiPropertyState* properties,
                                                const NiDynamicEffectState* effects, const GeTransform& world,
                                                const NiBoundSphere& bound) {
  // Leaves before touching states or lights, so an uninitialized shader changes nothing.
  if (!m_bInitialized) return kNoPasses;
  if (m_pkD3DRenderState) m_pkD3DRenderState->UpdateRenderStates(properties);
  if (m_pkD3DRenderer && m_pkD3DRenderer->GetLightManager()) {
    const NiTexturingProperty* texturing =
        properties ? static_cast<const NiTexturingProperty*>(properties->GetProperty(NiProperty::TEXTURING)) : nullptr;
    const NiVertexColorProperty* colors =
        properties ? static_cast<const NiVertexColorProperty*>(properties->GetProperty(NiProperty::VERTEX_COLOR))
                   : nullptr;
    m_pkD3DRenderer->GetLightManager()->SetLightingState(effects, texturing, colors);
  }
  const uint32_t result =
      NiD3DShader::PreProcessPipeline(geometry, skin, partition, buffer, properties, effects, world, bound);
  // Read after the light manager and the base class have run, so the saved value is the one they
  // left for this object. RestoreObjectState compares against it once the passes have been drawn
  // and puts it back if a pass changed it.
  if (m_pkD3DRenderState) m_uiSavedLighting = m_pkD3DRenderState->GetRenderState(D3DRS_LIGHTING);
  return result;
}

uint32_t NiD3DDefaultShader::UpdatePasses(NiGeometry* geometry, const NiSkinInstance*, NiSkinPartitionRecord*,
                                          NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                          const NiDynamicEffectState* effects, const GeTransform&,
                                          const NiBoundSphere&) {
  m_bPassesWereKept = false;
  // Texture effects' stages follow the camera: passes with them are built for each object.
  const bool keepable = buffer && properties && (geometry || buffer->AllStreamsValid());
  if (keepable) {
    // Must run before AnyTextureEffect, because the effect lists still hold the previous object's
    // effects until they are sorted again.
    SortEffects(effects);
    if (m_bPassesKept && !AnyTextureEffect() && PassInputsMatch(geometry, buffer, properties, m_kBuiltFrom)) {
      m_bPassesWereKept = true;
      return 0;
    }
    // Read into a second set of inputs, so m_kBuiltFrom goes on describing the last kept build
    // until a new one has succeeded.
    ReadPassInputs(geometry, buffer, properties, m_kInputs);
  }
  // This also clears m_bPassesKept, so a failed build or one with texture effects leaves nothing
  // to be reused by the next call.
  ReleasePasses();
  const uint32_t result = BuildPasses(geometry, buffer, properties, effects);
  if (keepable && result == 0 && !AnyTextureEffect()) {
    // Swapping instead of copying hands the old map list back to m_kInputs, whose storage the next
    // read can fill again.
    std::swap(m_kBuiltFrom, m_kInputs);
    m_bPassesKept = true;
  }
  return result;
}

void NiD3DDefaultShader::ReleasePasses() {
  // Cleared here and not in UpdatePasses, so a release from elsewhere through this method also
  // forces a rebuild.
  m_bPassesKept = false;
  NiD3DShader::ReleasePasses();
}

bool NiD3DDefaultShader::AnyTextureEffect() const {
  for (const auto& list : m_akEffects)
    if (!list.empty()) return true;
  return false;
}

uint32_t NiD3DDefaultShader::TextureSets(NiGeometry* geometry, NiGeometryBufferData* buffer) const {
  NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
  // Geometry whose consistency is not STATIC is asked for its own count of texture sets. For the
  // rest, and when there is no geometry, the count is unpacked from the buffer's flags, so the
  // buffer must not be null in that case.
  if (data && (data->GetDirtyFlags() & NiGeometryData::CONSISTENCY_MASK) != NiGeometryData::STATIC) {
    return data->GetTextureSets();
  }
  return (buffer->m_uiFlags & NiGeometryBufferData::TEXTURE_SET_MASK) >> NiGeometryBufferData::TEXTURE_SET_SHIFT;
}

void NiD3DDefaultShader::ReadPassInputs(NiGeometry* geometry, NiGeometryBufferData* buffer,
                                        const NiPropertyState* properties, PassInputs& out) {
  out.sets = TextureSets(geometry, buffer);
  out.maxStages = NiDX9Renderer::GetMaxTextureBlendStages();
  out.maxTextures = NiDX9Renderer::GetMaxSimultaneousTextures();
  out.blendTextureAlpha = m_bBlendTextureAlpha;
  out.bumpOp = m_uiBumpOp;
  const auto* alpha = static_cast<const NiAlphaProperty*>(properties->GetProperty(NiProperty::ALPHA));
  out.alpha = alpha != nullptr;
  out.alphaFlags = alpha ? alpha->GetFlags() : 0;
  const auto* fog = static_cast<const NiFogProperty*>(properties->GetProperty(NiProperty::FOG));
  out.fog = fog && fog->GetFog();
  // The colour counts as an input only while fog is on; without fog a changed fog colour does not
  // cause a rebuild.
  out.fogColor = out.fog && m_pkD3DRenderState ? m_pkD3DRenderState->GetPackedFogColor() : 0;
  auto* texturing = static_cast<NiTexturingProperty*>(properties->GetProperty(NiProperty::TEXTURING));
  out.texturing = texturing != nullptr;
  out.applyMode = texturing ? texturing->GetApplyMode() : 0;
  out.decals = texturing ? texturing->GetDecalMapCount() : 0;
  out.maps.clear();
  const uint32_t slots = texturing ? texturing->GetMapArraySize() : 0;
  for (uint32_t i = 0; i < slots; ++i) {
    MapInputs in;
    Map* map = texturing->GetMap(i);
    // An empty slot is recorded too, so that entry i stays slot i and the list's length equals the
    // slot count, which PassInputsMatch relies on. The map's contents are copied along with its
    // address because a map can be changed in place, and the address alone would then still match.
    in.map = map;
    if (map) {
      in.texture = map->GetTexture();
      in.type = map->GetMapType();
      in.flags = map->GetFlags();
      in.transform = map->GetTextureTransform();
      if (NiTextureTransform* transform = map->GetTextureTransform()) {
        const float(&m)[3][3] = transform->GetMatrix();
        // Floats are kept as bit patterns, so the comparison is exact: a NaN equals itself and
        // does not force a rebuild for each object, while 0.0 and -0.0 count as different.
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) in.matrix[r * 3 + c] = std::bit_cast<uint32_t>(m[r][c]);
      }
      if (in.type == NiTexturingProperty::MAP_BUMP) {
        const auto* bump = static_cast<const NiTexturingProperty::BumpMap*>(map);
        const float values[6] = {bump->m_fBumpMat00, bump->m_fBumpMat01, bump->m_fBumpMat10,
                                 bump->m_fBumpMat11, bump->m_fLumaScale,  bump->m_fLumaOffset};
        for (int i = 0; i < 6; ++i) in.bump[i] = std::bit_cast<uint32_t>(values[i]);
      }
    }
    out.maps.push_back(in);
  }
}

// ReadPassInputs' reads compared with the kept inputs as they are made, nothing written: a slot
// read from no map is all zeros, its matrix zeros without a transform, its bump zeros but for a bump map.
bool NiD3DDefaultShader::PassInputsMatch(NiGeometry* geometry, NiGeometryBufferData* buffer,
                                         const NiPropertyState* properties, const PassInputs& built) const {
  if (built.sets != TextureSets(geometry, buffer) || built.maxStages != NiDX9Renderer::GetMaxTextureBlendStages() ||
      built.maxTextures != NiDX9Renderer::GetMaxSimultaneousTextures() ||
      built.blendTextureAlpha != m_bBlendTextureAlpha || built.bumpOp != m_uiBumpOp) {
    return false;
  }
  const auto* alpha = static_cast<const NiAlphaProperty*>(properties->GetProperty(NiProperty::ALPHA));
  if (built.alpha != (alpha != nullptr) || built.alphaFlags != (alpha ? uint32_t(alpha->GetFlags()) : 0u)) return false;
  const auto* fog = static_cast<const NiFogProperty*>(properties->GetProperty(NiProperty::FOG));
  const bool fogOn = fog && fog->GetFog();
  if (built.fog != fogOn ||
      built.fogColor != (fogOn && m_pkD3DRenderState ? m_pkD3DRenderState->GetPackedFogColor() : 0u)) {
    return false;
  }
  const auto* texturing = static_cast<const NiTexturingProperty*>(properties->GetProperty(NiProperty::TEXTURING));
  const uint32_t slots = texturing ? texturing->GetMapArraySize() : 0;
  // The size test must come before the loop, which indexes the kept maps by the current slot
  // number.
  if (built.texturing != (texturing != nullptr) || built.applyMode != (texturing ? uint32_t(texturing->GetApplyMode()) : 0u) ||
      built.decals != (texturing ? texturing->GetDecalMapCount() : 0u) || built.maps.size() != slots) {
    return false;
  }
  for (uint32_t i = 0; i < slots; ++i) {
    const MapInputs& in = built.maps[i];
    const Map* map = texturing->GetMap(i);
    // With equal addresses an empty slot matches an empty slot, and there is nothing further to
    // read from it.
    if (in.map != map) return false;
    if (!map) continue;
    NiTextureTransform* transform = map->GetTextureTransform();
    if (in.texture != map->GetTexture() || in.type != uint32_t(map->GetMapType()) ||
        in.flags != uint32_t(map->GetFlags()) || in.transform != transform) {
      return false;
    }
    if (transform) {
      const float(&m)[3][3] = transform->GetMatrix();
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          if (in.matrix[r * 3 + c] != std::bit_cast<uint32_t>(m[r][c])) return false;
    }
    // The kept type was found equal to the map's current type above, so it is enough to decide the
    // cast to a bump map.
    if (in.type == NiTexturingProperty::MAP_BUMP) {
      const auto* bump = static_cast<const NiTexturingProperty::BumpMap*>(map);
      const float values[6] = {bump->m_fBumpMat00, bump->m_fBumpMat01, bump->m_fBumpMat10,
                               bump->m_fBumpMat11, bump->m_fLumaScale,  bump->m_fLumaOffset};
      for (int k = 0; k < 6; ++k)
        if (in.bump[k] != std::bit_cast<uint32_t>(values[k])) return false;
    }
  }
  return true;
}

uint32_t NiD3DDefaultShader::RestoreObjectState(NiGeometry* geometry, const NiSkinInstance* skin,
                                                NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                                const NiPropertyState* properties,
                                                const NiDynamicEffectState* effects, const GeTransform& world,
                                                const NiBoundSphere& bound) {
  // The cache sends a changed value to the device itself.
  if (m_pkD3DRenderState && m_pkD3DRenderState->GetRenderState(D3DRS_LIGHTING) != m_uiSavedLighting) {
    m_pkD3DRenderState->SetRenderState(D3DRS_LIGHTING, m_uiSavedLighting);
  }
  return NiD3DShader::RestoreObjectState(geometry, skin, partition, buffer, properties, effects, world, bound);
}

// ---- effects ------------------------------------------------------------------------------

void NiD3DDefaultShader::SortEffects(const NiDynamicEffectState* effects) {
  // Without effects now and before, the lists are empty already.
  if (effects == m_spLastEffectState && (effects || !AnyTextureEffect())) return;
  for (auto& list : m_akEffects) list.clear();
  m_spLastEffectState = const_cast<NiDynamicEffectState*>(effects);
  if (!effects) return;
  // AddEffect sorts by the effect's texture type and not by the list it came from. The clipping
  // flag matters just for lights and shadows, so the environment and fog maps below pass false.
  for (const auto* list : {&effects->GetProjectedLights(), &effects->GetProjectedShadows()}) {
    for (NiTListIterator pos = list->GetHeadPos(); pos; pos = list->GetNextPos(pos)) {
      NiDynamicEffect* effect = list->Get(pos);
      auto* textureEffect = NiDynamicCast<NiTextureEffect>(effect);
      AddEffect(effect, textureEffect && textureEffect->GetClippingPlaneEnable());
    }
  }
  AddEffect(effects->GetEnvironmentMap(), false);
  AddEffect(effects->GetFogMap(), false);
}

void NiD3DDefaultShader::AddEffect(NiDynamicEffect* dynamicEffect, bool clipped) {
  auto* effect = NiDynamicCast<NiTextureEffect>(dynamicEffect);
  // Effects that are switched off, have no texture, or whose texture the manager knows no format
  // for are dropped here. BuildPasses can then treat each listed effect as drawable and count
  // stages from the list sizes.
  if (!effect || !effect->GetSwitch()) return;
  NiTexture* texture = effect->GetEffectTexture();
  if (!texture) return;
  NiDX9TextureManager* manager = m_pkD3DRenderer ? m_pkD3DRenderer->GetTextureManager() : nullptr;
  if (!manager || manager->GetFormatIndex(texture) == NiDX9TextureManager::NO_FORMAT_INDEX) return;
  switch (effect->GetTextureType()) {
    case NiTextureEffect::PROJECTED_LIGHT: m_akEffects[clipped ? CLIPPED_LIGHTS : UNCLIPPED_LIGHTS].emplace_back(effect); break;
    case NiTextureEffect::PROJECTED_SHADOW:
      m_akEffects[clipped ? CLIPPED_SHADOWS : UNCLIPPED_SHADOWS].emplace_back(effect);
      break;
    case NiTextureEffect::ENVIRONMENT_MAP: m_akEffects[ENVIRONMENT_MAPS].emplace_back(effect); break;
    case NiTextureEffect::FOG_MAP: m_akEffects[FOG_MAPS].emplace_back(effect); break;
    default: break;
  }
}

// ---- stages -------------------------------------------------------------------------------

namespace {

// A new stage appended to the open pass, or null without a pass or room. The pass holds it.
NiD3DStage* AppendStage(NiD3DRenderPass* pass, NiTexture* texture) {
  // A stage without a texture asks for a stage slot but for no texture slot.
  if (!pass || !pass->HasRoom(1, texture ? 1 : 0)) return nullptr;
  NiD3DStage* stage = NiD3DStage::CreateStage();
  if (!stage) return nullptr;
  stage->SetTexture(texture);
  // SetStage reports success with 0. The hold from CreateStage is given up in both cases, so on
  // success the pass alone keeps the stage and the caller borrows it; on failure the pointer must
  // not be handed out.
  const bool held = pass->SetStage(pass->GetStageCount(), stage) == 0;
  stage->ReleaseStage();
  return held ? stage : nullptr;
}

void Lower(uint32_t& budget) {
  // Stops at zero, since an unsigned budget would otherwise wrap round to a huge one.
  if (budget > 0) --budget;
}

}  // namespace

void NiD3DDefaultShader::SetStageMapTransform(NiD3DStage* stage, const float (&m)[3][3]) {
  // The transform is written transposed, since Direct3D multiplies row vectors, and its third
  // column goes to the third row because two-coordinate input is extended by a 1 there. A matrix
  // with rows (1, 0, 0.25) and (0, 1, 0.5) thus gives _31 = 0.25 and _32 = 0.5, and u becomes u +
  // 0.25.
  stage->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  stage->SetTextureTransformFlag(true);
  D3DMATRIX matrix{};
  matrix._11 = m[0][0];
  matrix._21 = m[0][1];
  matrix._31 = m[0][2];
  matrix._12 = m[1][0];
  matrix._22 = m[1][1];
  matrix._32 = m[1][2];
  stage->SetTextureMatrix(matrix);
}

NiD3DStage* NiD3DDefaultShader::AddMapStage(Map* map) {
  const bool textured = Present(map);
  NiD3DStage* stage = AppendStage(m_spCurrentPass, textured ? map->GetTexture() : nullptr);
  if (!stage) return nullptr;
  // Both budgets fall by one, for an untextured stage too. They are the builder's own bookkeeping;
  // the hard limit is the HasRoom test in AppendStage.
  Lower(m_uiStagesLeft);
  Lower(m_uiTexturesLeft);
  if (textured) {
    stage->SetStageState(D3DTSS_RESULTARG, D3DTA_CURRENT);
    // A map asking for a texture set the geometry lacks falls back to the highest usable one:
    // index 3 with two usable sets reads set 1.
    stage->SetStageState(D3DTSS_TEXCOORDINDEX, std::min(map->GetTextureIndex(), m_uiHighestTexCoord));
    // The default for a textured stage is to replace the colour and pass the alpha on. Callers
    // change the operations afterwards to combine it with earlier stages.
    stage->SetStageState(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    stage->SetStageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
    stage->SetStageState(D3DTSS_COLORARG2, D3DTA_CURRENT);
    stage->SetStageState(D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    stage->SetStageState(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    // When the pass was opened to carry diffuse alpha, its first stage feeds that in instead of
    // the current alpha. The flag is cleared at once, so later stages pass on what has been
    // accumulated.
    stage->SetStageState(D3DTSS_ALPHAARG2, m_bDiffuseAlpha ? D3DTA_DIFFUSE : D3DTA_CURRENT);
    m_bDiffuseAlpha = false;
    stage->SetFilterMode(map->GetFilterMode());
    stage->SetClampMode(map->GetClampMode());
    if (NiTextureTransform* transform = map->GetTextureTransform()) {
      SetStageMapTransform(stage, transform->GetMatrix());
    } else {
      // Switched off explicitly, because a pooled stage may still have a transform enabled from
      // earlier use.
      stage->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
      stage->SetTextureTransformFlag(false);
    }
  } else {
    // Without a texture the stage outputs the diffuse colour; its alpha is the diffuse alpha only
    // if the pass still owes it, otherwise the current alpha passes through.
    stage->SetStageState(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    stage->SetStageState(D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    stage->SetStageState(D3DTSS_COLORARG2, D3DTA_CURRENT);
    stage->SetStageState(D3DTSS_ALPHAOP, m_bDiffuseAlpha ? D3DTOP_SELECTARG1 : D3DTOP_SELECTARG2);
    m_bDiffuseAlpha = false;
    stage->SetStageState(D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    stage->SetStageState(D3DTSS_ALPHAARG2, D3DTA_CURRENT);
  }
  return stage;
}

NiD3DStage* NiD3DDefaultShader::AddEffectStage(NiTextureEffect* effect) {
  if (!effect) return nullptr;
  // The coordinate mode picks the generator; a mode without one gives no stage.
  NiD3DTexCoordGenerator generator = GetGenerator(effect->GetTextureCoordGen());
  // Tested before the stage is appended, so an effect without a generator uses up no stage and no
  // budget.
  if (!generator) return nullptr;
  NiD3DStage* stage = AppendStage(m_spCurrentPass, effect->GetEffectTexture());
  if (!stage) return nullptr;
  Lower(m_uiStagesLeft);
  Lower(m_uiTexturesLeft);
  stage->SetStageState(D3DTSS_RESULTARG, D3DTA_CURRENT);
  // A placeholder: the generators of this file write their own coordinate source over it further
  // down.
  stage->SetStageState(D3DTSS_TEXCOORDINDEX, 1);
  stage->SetStageState(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  stage->SetStageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
  stage->SetStageState(D3DTSS_COLORARG2, D3DTA_CURRENT);
  stage->SetStageState(D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  stage->SetStageState(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  stage->SetStageState(D3DTSS_ALPHAARG2, m_bDiffuseAlpha ? D3DTA_DIFFUSE : D3DTA_CURRENT);
  m_bDiffuseAlpha = false;
  generator(stage, effect, false);
  stage->SetFilterMode(effect->GetTextureFilter());
  stage->SetClampMode(effect->GetTextureClamp());
  return stage;
}

NiD3DStage* NiD3DDefaultShader::AddClipPlaneStage(NiTextureEffect* effect) {
  if (!effect || !m_pkD3DRenderer) return nullptr;
  NiD3DStage* stage = AppendStage(m_spCurrentPass, m_pkD3DRenderer->GetTwoTexelTexture());
  if (!stage) return nullptr;
  Lower(m_uiStagesLeft);
  Lower(m_uiTexturesLeft);
  stage->SetStageState(D3DTSS_RESULTARG, D3DTA_CURRENT);
  // The clip is done by a texture lookup: the camera-space position is turned into a coordinate
  // that tells on which side of the plane a point lies, and the two-texel texture gives each side
  // its value.
  stage->SetStageState(D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
  stage->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  stage->SetTextureTransformFlag(true);
  stage->SetStageState(D3DTSS_COLOROP, D3DTOP_MODULATE);
  stage->SetStageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
  stage->SetStageState(D3DTSS_COLORARG2, D3DTA_CURRENT);
  stage->SetStageState(D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  stage->SetStageState(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  stage->SetStageState(D3DTSS_ALPHAARG2, m_bDiffuseAlpha ? D3DTA_DIFFUSE : D3DTA_CURRENT);
  m_bDiffuseAlpha = false;
  stage->SetFilterMode(0);
  stage->SetClampMode(0);

  NiPlane plane = effect->GetWorldClippingPlane();
  // Negating the plane swaps the two sides. A light is multiplied by the clip texel while a shadow
  // has it added, so the two need opposite texels on the side to be cut off.
  if (effect->GetTextureType() == NiTextureEffect::PROJECTED_SHADOW) {
    plane.m_kNormal = GePoint3{-plane.m_kNormal.x, -plane.m_kNormal.y, -plane.m_kNormal.z};
    plane.m_fConstant = -plane.m_fConstant;
  }
  const D3DMATRIX& camera = m_pkD3DRenderer->GetCameraWorld();
  const GePoint3& n = plane.m_kNormal;
  // Cleared first: a pooled stage may hold an earlier matrix.
  D3DMATRIX m{};
  m._11 = camera._11 * n.x + camera._12 * n.y + camera._13 * n.z;
  m._21 = camera._21 * n.x + camera._22 * n.y + camera._23 * n.z;
  m._31 = camera._31 * n.x + camera._32 * n.y + camera._33 * n.z;
  // The coordinate is the world-space distance from the plane plus 0.5, so points on the plane
  // fall on the border between the two texels. With normal (1, 0, 0) and constant 10, x = 10 gives
  // 0.5 and x = 10.25 gives 0.75; with the plane negated for a shadow, x = 10.25 gives 0.25.
  m._41 = camera._41 * n.x + camera._42 * n.y + camera._43 * n.z + 0.5f - plane.m_fConstant;
  stage->SetTextureMatrix(m);
  return stage;
}

NiD3DStage* NiD3DDefaultShader::AddBumpStage(NiTexturingProperty::BumpMap* map) {
  if (!Present(map)) return nullptr;
  NiD3DStage* stage = AddMapStage(map);
  if (!stage) return nullptr;
  // AddMapStage has set the stage up as an ordinary map; the operation is then replaced. The bump
  // values are passed as the bits of the floats, since stage states are 32-bit integers: 1.0 goes
  // in as 0x3F800000.
  stage->SetStageState(D3DTSS_COLOROP, m_uiBumpOp);
  stage->SetStageState(D3DTSS_BUMPENVMAT00, std::bit_cast<uint32_t>(map->m_fBumpMat00));
  stage->SetStageState(D3DTSS_BUMPENVMAT01, std::bit_cast<uint32_t>(map->m_fBumpMat01));
  stage->SetStageState(D3DTSS_BUMPENVMAT10, std::bit_cast<uint32_t>(map->m_fBumpMat10));
  stage->SetStageState(D3DTSS_BUMPENVMAT11, std::bit_cast<uint32_t>(map->m_fBumpMat11));
  stage->SetStageState(D3DTSS_BUMPENVLSCALE, std::bit_cast<uint32_t>(map->m_fLumaScale));
  stage->SetStageState(D3DTSS_BUMPENVLOFFSET, std::bit_cast<uint32_t>(map->m_fLumaOffset));
  return stage;
}

// ---- passes -------------------------------------------------------------------------------

void NiD3DDefaultShader::BeginPass(uint32_t srcBlend, uint32_t destBlend, bool reserve, bool diffuseAlpha) {
  // With a pass already open this does nothing, and the requested blending is ignored. Callers
  // that need a certain blend must close the pass first or test it with PassBlendIs.
  if (PassOpen()) return;
  NiD3DRenderPassPtr pass;
  NiD3DRenderPass::CreateNewPass(pass);
  if (!pass) return;
  m_spCurrentPass = pass;
  // The pass goes into the slot at m_uiPassCount, but the count rises only in EndPass. A count of
  // 0 with a pass open therefore means that the first pass is being filled.
  SetPassAt(m_uiPassCount, pass);
  if (m_uiPassCount > 0) {
    NiD3DStateGroup* group = GroupOf(pass);
    // Source one and destination zero simply replace the target, so blending is switched off and
    // the two factors are not stored.
    if (srcBlend == D3DBLEND_ONE && destBlend == D3DBLEND_ZERO) {
      group->SetState(D3DRS_ALPHABLENDENABLE, FALSE, true);
    } else {
      group->SetState(D3DRS_SRCBLEND, srcBlend, false);
      group->SetState(D3DRS_DESTBLEND, destBlend, false);
      group->SetState(D3DRS_ALPHABLENDENABLE, TRUE, true);
    }
  }
  m_bReserve = reserve;
  m_bDiffuseAlpha = diffuseAlpha;
  m_uiStagesLeft = NiDX9Renderer::GetMaxTextureBlendStages();
  m_uiTexturesLeft = NiDX9Renderer::GetMaxSimultaneousTextures();
  // Holds back one stage and one texture for the base map that EndPass appends. With 8 of each,
  // the callers can use 7.
  if (reserve) {
    Lower(m_uiStagesLeft);
    Lower(m_uiTexturesLeft);
  }
}

void NiD3DDefaultShader::EndPass(Map* baseMap) {
  if (!PassOpen()) return;
  if (m_bReserve && baseMap) {
    NiD3DStage* stage = AddMapStage(baseMap);
    // The reserved stage brings in just the alpha of the base map, times the diffuse alpha; the
    // colour the pass has built up goes through unchanged.
    if (stage) {
      stage->SetStageState(D3DTSS_COLOROP, D3DTOP_SELECTARG2);
      stage->SetStageState(D3DTSS_ALPHAOP, D3DTOP_MODULATE);
      stage->SetStageState(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
  }
  m_spCurrentPass = nullptr;
  ++m_uiPassCount;
  // With the budgets at zero, loops that test the budget stop until BeginPass refills it.
  m_uiStagesLeft = 0;
  m_uiTexturesLeft = 0;
}

bool NiD3DDefaultShader::PassBlendIs(uint32_t srcBlend, uint32_t destBlend) const {
  // Also true when no pass is open, and for the first pass, whose blending is not set here.
  // Callers that need an open pass test PassOpen as well.
  if (m_uiPassCount == 0 || !PassOpen()) return true;
  const NiD3DStateGroup* group = m_spCurrentPass->GetRenderStateGroup();
  if (!group) return false;
  uint32_t src = 0, dest = 0;
  bool save = false;
  return group->GetState(D3DRS_SRCBLEND, src, save) && group->GetState(D3DRS_DESTBLEND, dest, save) &&
         src == srcBlend && dest == destBlend;
}

void NiD3DDefaultShader::ApplyFogToPasses(const NiFogProperty* fog, const NiAlphaProperty* alpha, Map* baseMap,
                                          uint32_t applyMode) {
  // Fog needs this treatment only when several passes are combined in the target. Fogging each one
  // with the real colour would add that colour, or multiply by it, more than once.
  if (m_uiPassCount < 2 || !fog || !fog->GetFog()) return;
  // The list grows but never shrinks; entries past the pass count may be left from an earlier
  // object and are not read.
  if (m_kFogFlags.size() < m_uiPassCount) m_kFogFlags.resize(m_uiPassCount);
  m_kFogFlags[0] = 1;
  for (uint32_t i = 1; i < m_uiPassCount; ++i) {
    // A pass that stores no factors is taken as a plain replace, which ends in the branch that
    // clears the flags of the passes before it.
    uint32_t src = D3DBLEND_ONE, dest = D3DBLEND_ZERO;
    if (NiD3DRenderPass* pass = GetPass(i)) {
      if (const NiD3DStateGroup* group = pass->GetRenderStateGroup()) {
        bool save = false;
        group->GetState(D3DRS_SRCBLEND, src, save);
        group->GetState(D3DRS_DESTBLEND, dest, save);
      }
    }
    // A flag of 1 fogs the pass to black, 0 leaves it unfogged. A multiplying pass must stay
    // unfogged, or the fade is applied twice. With a fog factor of 0.75, a base of 0.8 becomes 0.6
    // and a multiplier of 0.5 makes it 0.3, which is the product 0.4 faded once. The extra pass
    // then adds 0.25 of the fog colour.
    if (src == D3DBLEND_SRCCOLOR || src == D3DBLEND_INVSRCCOLOR || dest == D3DBLEND_INVSRCCOLOR ||
        dest == D3DBLEND_DESTCOLOR) {
      m_kFogFlags[i] = 1;
    } else if (src == D3DBLEND_ZERO || src == D3DBLEND_DESTCOLOR) {
      m_kFogFlags[i] = 0;
    } else if (dest == D3DBLEND_ZERO || dest == D3DBLEND_SRCCOLOR) {
      for (uint32_t j = 0; j < i; ++j) m_kFogFlags[j] = 0;
      m_kFogFlags[i] = 1;
    } else {
      m_kFogFlags[i] = 1;
    }
  }
  for (uint32_t i = 0; i < m_uiPassCount; ++i) {
    NiD3DRenderPass* pass = GetPass(i);
    if (!pass) continue;
    NiD3DStateGroup* group = GroupOf(pass);
    if (m_kFogFlags[i]) {
      group->SetState(D3DRS_FOGENABLE, TRUE, false);
      group->SetState(D3DRS_FOGCOLOR, 0xFF000000u, false);
    } else {
      group->SetState(D3DRS_FOGENABLE, FALSE, false);
    }
  }

  // One more pass adds the fog colour over the passes fogged to black.
  const uint32_t flags = alpha ? alpha->GetFlags() : 0;
  const bool needsAlpha = (flags & 0x0001) != 0 || (flags & 0x0200) != 0;
  // q tells whether the fog pass must carry the base map's alpha, w whether it must carry the
  // diffuse alpha, with the same apply-mode tests as in BuildPasses. Without q the stage is made
  // with no texture.
  const bool q = needsAlpha && baseMap && applyMode != 1;
  const bool w = needsAlpha && applyMode != 0;
  const uint32_t src = NiDX9RenderStateCache::GetD3DBlend(alpha ? alpha->GetSrcBlendMode() : 0, D3DBLEND_ONE);
  // Destination one makes the pass add to the target. It outputs black from the texture factor
  // with the real fog colour switched on, so what it adds is the fog's share alone.
  BeginPass(src, D3DBLEND_ONE, false, false);
  if (!PassOpen()) return;
  NiD3DStage* stage = AddMapStage(q ? baseMap : nullptr);
  if (stage) {
    stage->SetStageState(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    stage->SetStageState(D3DTSS_COLORARG1, D3DTA_TFACTOR);
    if (w) {
      stage->SetStageState(D3DTSS_ALPHAOP, q ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
      stage->SetStageState(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    } else {
      stage->SetStageState(D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    }
  }
  NiD3DStateGroup* group = GroupOf(m_spCurrentPass);
  group->SetState(D3DRS_TEXTUREFACTOR, 0xFF000000u, false);
  group->SetState(D3DRS_FOGENABLE, TRUE, false);
  group->SetState(D3DRS_FOGCOLOR, m_pkD3DRenderState ? m_pkD3DRenderState->GetPackedFogColor() : 0, false);
  m_bReserve = false;
  EndPass(nullptr);
}

uint32_t NiD3DDefaultShader::BuildPasses(NiGeometry* geometry, NiGeometryBufferData* buffer,
                                         const NiPropertyState* properties, const NiDynamicEffectState* effects) {
  // Passes are appended from the current pass count, so the old ones must have been released
  // first, as UpdatePasses does.
  if (!buffer || !properties) return kNoPasses;
  if (!geometry && !buffer->AllStreamsValid()) return kNoPasses;

  // 1. Effects and texture sets.
  SortEffects(effects);
  const uint32_t sets = TextureSets(geometry, buffer);
  const uint32_t maxStages = NiDX9Renderer::GetMaxTextureBlendStages();
  const uint32_t maxTextures = NiDX9Renderer::GetMaxSimultaneousTextures();
  // Three texture sets on a device with two stages leave two usable, with 1 as the highest index.
  // With no set at all, the lambda below returns null for each map.
  const uint32_t usable = std::min(sets, maxStages);
  m_uiHighestTexCoord = usable > 0 ? usable - 1 : 0;

  // 2. Maps.
  auto* texturing = static_cast<NiTexturingProperty*>(properties->GetProperty(NiProperty::TEXTURING));
  auto standard = [&](uint32_t index) -> Map* {
    if (!texturing || usable == 0) return nullptr;
    Map* map = texturing->GetMap(index);
    return Present(map) ? map : nullptr;
  };
  // Kept even when the map has no texture, unlike base: the alpha decisions and EndPass work with
  // the slot.
  Map* baseSlot = texturing && usable > 0 ? texturing->GetMap(NiTexturingProperty::BASE_INDEX) : nullptr;
  Map* base = standard(NiTexturingProperty::BASE_INDEX);
  Map* dark = standard(NiTexturingProperty::DARK_INDEX);
  Map* detail = standard(NiTexturingProperty::DETAIL_INDEX);
  Map* gloss = standard(NiTexturingProperty::GLOSS_INDEX);
  Map* glow = standard(NiTexturingProperty::GLOW_INDEX);
  auto* bump = static_cast<NiTexturingProperty::BumpMap*>(standard(NiTexturingProperty::BUMP_INDEX));
  // The slot's map is known to be a bump map only after this type test; until then the cast above
  // must not be relied on.
  if (bump && bump->GetMapType() != NiTexturingProperty::MAP_BUMP) bump = nullptr;
  uint32_t decalCount = 0;
  uint32_t applyMode = 0;
  if (texturing) {
    decalCount = texturing->GetDecalMapCount();
    for (uint32_t i = NiTexturingProperty::DECAL_BASE; i < texturing->GetMapArraySize(); ++i) {
      Map* map = texturing->GetMap(i);
      // Decal slots that hold a map without a texture are taken off the count: four decals with
      // one untextured leave three.
      if (map && !map->GetTexture() && decalCount > 0) --decalCount;
    }
    const uint32_t slots = texturing->GetMapArraySize() > NiTexturingProperty::DECAL_BASE
                               ? texturing->GetMapArraySize() - NiTexturingProperty::DECAL_BASE
                               : 0;
    decalCount = std::min(decalCount, slots);
    applyMode = texturing->GetApplyMode();
  }
  const auto& environments = m_akEffects[ENVIRONMENT_MAPS];
  // A bump stage shifts a two-coordinate lookup, so it is kept just for sphere maps.
  if (!environments.empty() && environments.front()->GetTextureCoordGen() != NiTextureEffect::SPHERE_MAP) {
    bump = nullptr;
  }

  // 3. Alpha.
  auto* alpha = static_cast<NiAlphaProperty*>(properties->GetProperty(NiProperty::ALPHA));
  bool blending = false, testing = false;
  if (alpha) {
    // Blending whose two factors both lie outside this range does not depend on alpha, so the
    // stages need not carry it.
    auto alphaFunction = [](uint32_t f) { return f >= NiAlphaProperty::ALPHA_SRCALPHA && f <= NiAlphaProperty::ALPHA_SRCALPHASAT; };
    blending = alpha->GetAlphaBlending() &&
               (alphaFunction(alpha->GetSrcBlendMode()) || alphaFunction(alpha->GetDestBlendMode()));
    testing = alpha->GetAlphaTesting();
  }
  const bool needsAlpha = blending || testing;
  const bool baseAlphaWanted = needsAlpha && baseSlot && applyMode != 1;
  const bool diffuseAlphaWanted = needsAlpha && applyMode != 0;
  // The source factor of the passes that add light. A blended object's later additions are then
  // weighted like its first pass; without blending they are added in full.
  const uint32_t alphaSrc =
      blending ? NiDX9RenderStateCache::GetD3DBlend(alpha->GetSrcBlendMode(), D3DBLEND_ONE) : uint32_t(D3DBLEND_ONE);

  // 4. Lights, dark, base and detail.
  const auto& clipped = m_akEffects[CLIPPED_LIGHTS];
  const auto& unclipped = m_akEffects[UNCLIPPED_LIGHTS];
  size_t clippedNext = 0, unclippedNext = 0;
  bool darkPending = dark != nullptr;
  bool basePending = base != nullptr, detailPending = detail != nullptr;
  // Counts stages still to place. A clipped light needs two, one for its texture and one for the
  // clipping plane, and the dark map is handled like a light: one clipped light, two unclipped
  // ones and a dark map make 5.
  int64_t lights = int64_t(2 * clipped.size() + unclipped.size()) + (darkPending ? 1 : 0);
  int64_t maps = (basePending ? 1 : 0) + (detailPending ? 1 : 0);
  // True while the diffuse colour still has to be multiplied in. Where possible it is folded into
  // another stage, otherwise it gets its own. Apply mode 0 leaves it out.
  bool vertexOwed = applyMode != 0;
  while (vertexOwed || lights + maps > 0) {
    const int64_t before = lights + maps + (vertexOwed ? 1 : 0);
    // With 4 textures, a dark map, one unclipped light, base, detail and diffuse owed, lights is 2
    // and mapsNeeded 3, which makes 5 and does not fit. The first pass then sums the two lights.
    // In the second, lights is 0 and mapsNeeded 2, so base times diffuse and the detail map are
    // multiplied over that sum.
    const int64_t mapsNeeded =
        maps + ((vertexOwed && (clippedNext < clipped.size() || lights > 1 || maps == 0)) ? 1 : 0);
    const bool fits = (m_uiPassCount == 0 && clipped.size() <= 1 && mapsNeeded + lights <= int64_t(maxTextures)) ||
                      (m_uiPassCount > 0 && lights == 0 && mapsNeeded <= int64_t(maxTextures));
    // When the maps do not fit, the base map comes in a later pass, so this pass has to fetch the
    // base alpha through the reserved stage.
    const bool reserve = baseAlphaWanted && !fits;
    const bool diffuseAlpha = diffuseAlphaWanted && !fits;
    if (lights > 0) {
      BeginPass(alphaSrc, D3DBLEND_ONE, reserve, diffuseAlpha);
    } else {
      // Source zero and destination source colour multiply the target by the pass: the lights are
      // summed first and the maps then scale the sum.
      BeginPass(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, reserve, diffuseAlpha);
    }
    if (!PassOpen()) break;
    auto first = [&] { return m_spCurrentPass->GetStageCount() == 0; };

    // One clipped light per pass at most, as the clip stage multiplies what the pass has gathered
    // so far and would cut off other lights placed before it.
    if (clippedNext < clipped.size() && BudgetLeft()) {
      NiTextureEffect* light = clipped[clippedNext++];
      if (AddEffectStage(light) && BudgetLeft()) {
        NiD3DStage* clip = AddClipPlaneStage(light);
        ColorOp(clip, D3DTOP_MODULATE);
        AlphaOp(clip, D3DTOP_SELECTARG2);
      }
      // Taken off even if a stage could not be made, so the loop still moves forward.
      lights -= 2;
    }
    auto placeLight = [&](NiD3DStage* stage, bool wasFirst, size_t pending) {
      if (!stage) return;
      if (!wasFirst) {
        ColorOp(stage, D3DTOP_ADD);
      } else if (vertexOwed && pending < 2) {
        WithDiffuse(stage, D3DTOP_MODULATE);
        AlphaOp(stage, D3DTOP_SELECTARG2);
        vertexOwed = false;
      }
    };
    auto pendingLights = [&] {
      return (clipped.size() - clippedNext) + (unclipped.size() - unclippedNext) + (darkPending ? 1 : 0);
    };
    if (darkPending && BudgetLeft()) {
      const size_t pending = pendingLights();
      const bool wasFirst = first();
      placeLight(AddMapStage(dark), wasFirst, pending);
      darkPending = false;
      --lights;
    }
    while (unclippedNext < unclipped.size() && BudgetLeft()) {
      const size_t pending = pendingLights();
      const bool wasFirst = first();
      placeLight(AddEffectStage(unclipped[unclippedNext++]), wasFirst, pending);
      --lights;
    }

    if (fits) {
      if (basePending) {
        const bool wasFirst = first();
        NiD3DStage* stage = AddMapStage(base);
        if (!wasFirst) {
          ColorOp(stage, D3DTOP_MODULATE);
          // If the diffuse alpha is already in the current value, the base alpha multiplies it;
          // otherwise the base alpha replaces it.
          AlphaOp(stage, diffuseAlphaWanted && !vertexOwed ? D3DTOP_MODULATE : D3DTOP_SELECTARG1);
        } else if (vertexOwed) {
          WithDiffuse(stage, D3DTOP_MODULATE);
          vertexOwed = false;
        } else {
          ColorOp(stage, D3DTOP_SELECTARG1);
          AlphaOp(stage, D3DTOP_SELECTARG1);
        }
        basePending = false;
        --maps;
      }
      if (detailPending) {
        const bool wasFirst = first();
        NiD3DStage* stage = AddMapStage(detail);
        // The doubled product makes 0.5 the neutral detail value: 0.5 times the colour times 2
        // gives the colour back, while brighter texels lighten it.
        ColorOp(stage, D3DTOP_MODULATE2X);
        if (wasFirst && stage) {
          stage->SetStageState(D3DTSS_COLORARG2, D3DTA_DIFFUSE);
          stage->SetStageState(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
          AlphaOp(stage, D3DTOP_MODULATE2X);
          vertexOwed = false;
        }
        detailPending = false;
        --maps;
      }
      if (vertexOwed) {
        const bool wasFirst = first();
        NiD3DStage* stage = AddMapStage(nullptr);
        // Over earlier stages the diffuse colour multiplies in modulate mode; as the first stage,
        // or in another mode, it is the output itself.
        if (!wasFirst && applyMode == NiTexturingProperty::APPLY_MODULATE) {
          ColorOp(stage, D3DTOP_MODULATE);
          AlphaOp(stage, D3DTOP_MODULATE);
        } else {
          ColorOp(stage, D3DTOP_SELECTARG1);
          AlphaOp(stage, D3DTOP_SELECTARG1);
        }
        vertexOwed = false;
      }
    } else {
      // The pass is closed with the base slot so that the reserved alpha stage can be added. A
      // pass that fits stays open instead, and the sections below may append to it.
      EndPass(baseSlot);
    }
    // A device too small for any stage would loop for ever.
    if (lights + maps + (vertexOwed ? 1 : 0) == before) break;
  }

  // 5. Decals.
  if (decalCount > 0 && texturing) {
    std::vector<Map*> decals;
    decals.reserve(decalCount);
    for (uint32_t i = NiTexturingProperty::DECAL_BASE; i < texturing->GetMapArraySize() && decals.size() < decalCount;
         ++i) {
      Map* map = texturing->GetMap(i);
      if (Present(map)) decals.push_back(map);
    }
    size_t next = 0;
    // Decals can be blended inside the first pass only while its alpha is not needed for blending
    // or testing and no diffuse colour is involved. Otherwise they are drawn over the finished
    // surface in passes of their own.
    if (m_bBlendTextureAlpha && m_uiPassCount == 0 && !blending && !testing && applyMode == 0) {
      while (next < decals.size() && BudgetLeft()) {
        ColorOp(AddMapStage(decals[next++]), D3DTOP_BLENDTEXTUREALPHA);
      }
      if (next < decals.size()) EndPass(nullptr);
    } else {
      EndPass(baseSlot);
    }
    while (next < decals.size()) {
      BeginPass(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false);
      if (!PassOpen()) break;
      NiD3DStage* stage = AddMapStage(decals[next++]);
      if (m_bBlendTextureAlpha && applyMode == 0) {
        if (stage) {
          // Starts a pass that several decals share: the colour is scaled by the texture's own
          // alpha and that alpha is kept. Later decals blend over it by their alpha, and the
          // alphas are added up so that the pass covers the target wherever one of them does.
          stage->SetStageState(D3DTSS_COLOROP, D3DTOP_MODULATE);
          stage->SetStageState(D3DTSS_COLORARG2, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
          stage->SetStageState(D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        }
        while (next < decals.size() && BudgetLeft()) {
          NiD3DStage* more = AddMapStage(decals[next++]);
          ColorOp(more, D3DTOP_BLENDTEXTUREALPHA);
          AlphaOp(more, D3DTOP_ADD);
        }
        if (!BudgetLeft()) EndPass(nullptr);
      } else if (applyMode != 0) {
        // Here the diffuse colour has to scale the decal, so each gets a pass to itself, which is
        // closed at once.
        WithDiffuse(stage, D3DTOP_MODULATE);
        EndPass(nullptr);
      } else {
        AlphaOp(stage, D3DTOP_SELECTARG1);
        EndPass(nullptr);
      }
    }
  }

  // 6. Projected shadows.
  const auto& clippedShadows = m_akEffects[CLIPPED_SHADOWS];
  const auto& unclippedShadows = m_akEffects[UNCLIPPED_SHADOWS];
  if (!clippedShadows.empty() || !unclippedShadows.empty()) {
    // Shadows multiply the target. Unclipped ones can join a pass that does the same, or the first
    // pass; a clipped one needs a pass of its own to start from.
    if (!clippedShadows.empty() || !PassBlendIs(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR)) EndPass(baseSlot);
    size_t clippedAt = 0, unclippedAt = 0;
    while (clippedAt < clippedShadows.size() || unclippedAt < unclippedShadows.size()) {
      const size_t before = clippedAt + unclippedAt;
      bool fresh = false;
      if (!PassOpen()) {
        BeginPass(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, baseAlphaWanted, diffuseAlphaWanted);
        if (!PassOpen()) break;
        fresh = true;
      }
      // Taken only as the first stage of a new pass. The clip texel is added to the shadow, so
      // where it is white the multiplication leaves the target as it was, and the unclipped
      // shadows that follow can still multiply in.
      if (fresh && clippedAt < clippedShadows.size()) {
        NiTextureEffect* shadow = clippedShadows[clippedAt++];
        if (AddEffectStage(shadow) && BudgetLeft()) ColorOp(AddClipPlaneStage(shadow), D3DTOP_ADD);
      }
      while (unclippedAt < unclippedShadows.size() && BudgetLeft()) {
        const bool wasFirst = m_spCurrentPass->GetStageCount() == 0;
        NiD3DStage* stage = AddEffectStage(unclippedShadows[unclippedAt++]);
        if (!wasFirst) ColorOp(stage, D3DTOP_MODULATE);
      }
      const bool remain = clippedAt < clippedShadows.size() || unclippedAt < unclippedShadows.size();
      // Closed only if shadows remain; the last shadow pass stays open for the sections below.
      if (remain) EndPass(baseSlot);
      if (clippedAt + unclippedAt == before) break;
    }
  }

  // 7. Environment map.
  if (!environments.empty()) {
    NiTextureEffect* environment = environments.front();
    bool bumpUsed = bump != nullptr && m_uiBumpOp != 1;
    bool glossUsed = gloss != nullptr;
    uint32_t needed = 1 + (glossUsed ? 1 : 0) + (bumpUsed ? 1 : 0);
    const uint32_t reserveStage = baseAlphaWanted ? 1 : 0;
    while (needed + reserveStage > maxStages && needed + reserveStage > maxTextures && needed > 1) {
      // Gloss is given up before bump, and the environment map itself always remains because
      // needed does not go below 1.
      if (glossUsed) {
        glossUsed = false;
      } else {
        bumpUsed = false;
      }
      --needed;
    }
    // A gloss map multiplies the current value, which in a shared pass would also dim the colours
    // gathered before it, so it forces a new pass. Without gloss, an open pass can be used if it
    // adds to the target and has enough stages and textures left.
    if (glossUsed || !PassBlendIs(D3DBLEND_ONE, D3DBLEND_ONE) || m_uiStagesLeft < needed ||
        m_uiTexturesLeft < needed) {
      EndPass(baseSlot);
    }
    const bool wasOpen = PassOpen();
    if (!wasOpen) BeginPass(alphaSrc, D3DBLEND_ONE, baseAlphaWanted, diffuseAlphaWanted);
    // The bump stage must come directly before the environment stage, since the fixed pipeline
    // applies its offset to the next stage's coordinates. Two free places are needed, one for
    // each.
    if (bumpUsed && m_uiStagesLeft > 1 && m_uiTexturesLeft > 1) AddBumpStage(bump);
    NiD3DStage* stage = AddEffectStage(environment);
    if (wasOpen) ColorOp(stage, D3DTOP_ADD);
    if (glossUsed) ColorOp(AddMapStage(gloss), D3DTOP_MODULATE);
  }

  // 8. Glow map.
  if (glow) {
    // Glow is added light, so it can share the first pass or one that adds to the target; other
    // passes are closed first. In a shared pass the stage adds to the current colour, in a new one
    // it is the output.
    if (!(PassOpen() && PassBlendIs(D3DBLEND_ONE, D3DBLEND_ONE) && BudgetLeft())) EndPass(baseSlot);
    const bool wasOpen = PassOpen();
    if (!wasOpen) BeginPass(alphaSrc, D3DBLEND_ONE, baseAlphaWanted, diffuseAlphaWanted);
    ColorOp(AddMapStage(glow), wasOpen ? D3DTOP_ADD : D3DTOP_SELECTARG1);
  }

  // 9. Fog maps.
  const auto& fogMaps = m_akEffects[FOG_MAPS];
  if (!fogMaps.empty()) {
    size_t next = 0;
    // In the first pass fog maps are mixed over the colour by their own alpha, without an extra
    // pass, until the budget runs out.
    if (m_bBlendTextureAlpha && m_uiPassCount == 0) {
      while (next < fogMaps.size() && PassOpen() && BudgetLeft()) {
        ColorOp(AddEffectStage(fogMaps[next++]), D3DTOP_BLENDTEXTUREALPHA);
      }
    }
    if (next < fogMaps.size()) {
      // Only a pass that blends by source alpha itself takes a fog map; the first pass's
      // blending is the object's.
      bool blendsAlpha = false;
      // The count is tested here because PassBlendIs answers true for the first pass whatever is
      // asked.
      if (PassOpen() && m_uiPassCount > 0) blendsAlpha = PassBlendIs(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
      if (!blendsAlpha) {
        m_bReserve = false;
        EndPass(nullptr);
      }
      while (next < fogMaps.size()) {
        if (!PassOpen()) BeginPass(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, baseAlphaWanted, diffuseAlphaWanted);
        if (!PassOpen()) break;
        // The pass blends by source alpha, so the fog map's own alpha must be its output; it
        // decides how much of the target the fog covers.
        AlphaOp(AddEffectStage(fogMaps[next++]), D3DTOP_SELECTARG1);
        m_bReserve = false;
        EndPass(nullptr);
      }
    }
  }

  // 10. The last pass, then fog.
  EndPass(baseSlot);
  // Runs after the last pass is closed, because it works on the count of finished passes and opens
  // a further one itself.
  ApplyFogToPasses(static_cast<NiFogProperty*>(properties->GetProperty(NiProperty::FOG)), alpha, baseSlot, applyMode);
  return 0;
}
