/*
 * Renders the depth of shadow casters from a light camera and hands the result to receivers as a
 * texture and shader constants. Init creates the target, the depth materials and the camera;
 * Update then aims the camera, and BeginPass swaps the renderer's sorter, target, background and
 * camera for the shadow's own. Casters submitted to the sorter are drawn on the spot, and EndPass
 * gives the frame its state back. A device lost in between leaves that saved state in place for a
 * later pass to return.
 */
#include "engine/scene/GeShadowMap.h"
#include "engine/entity/GeModelShading.h"

#include <cstring>

#include "engine/entity/GeTextureHelpers.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

NiImplementRTTI(GeShadowMapSorter, NiAccumulator);

namespace {

// Indices into m_names; their order must match the constructor's list of names.
enum { LIGHT_VIEW_PROJ, VIEW_TO_LIGHT_PROJ, WORLD_TO_LIGHT_PROJ, SMAP_SIZE };

// Row-vector product: a point multiplied by the result goes through a first, then b. out must be
// neither a nor b, since it is written while both are still being read.
void MultiplyRows(const float a[4][4], const float b[4][4], float out[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[r][k] * b[k][c];
      out[r][c] = sum;
    }
}

bool ShadowNameHasEffect(const NiAVObject* object) {
  const char* name = object->GetName().c_str();
  return IsEffectPartName(name);
}

// Tests the geometry and its ancestors up to the root, so one effect name on a parent node
// excludes everything below it.
bool UnderEffectPart(NiGeometry* geometry) {
  for (const NiAVObject* o = geometry; o; o = o->GetParent())
    if (ShadowNameHasEffect(o)) return true;
  return false;
}

void AttachShadowTexture(NiAVObject* object, NiTexture* texture) {
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    NiTexturingProperty* texturing = GeGetTexturingProperty(geometry);
    if (!texturing) return;
    // A map already in the slot just changes its texture and keeps its clamp and filter modes, so
    // attaching twice adds nothing.
    if (NiTexturingProperty::ShaderMap* map = texturing->GetShaderMap(GeShadowMap::kReceiverSlot)) {
      map->SetTexture(texture);
      return;
    }
    auto* map = new NiTexturingProperty::ShaderMap(texture, 0);
    // Clamped, so that coordinates outside the map repeat its edge instead of wrapping round to
    // shadows from the opposite side.
    map->SetClampMode(NiTexturingProperty::CLAMP_S_CLAMP_T);
    map->SetFilterMode(NiTexturingProperty::FILTER_NEAREST);
    texturing->SetShaderMap(GeShadowMap::kReceiverSlot, map);
    return;
  }
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) AttachShadowTexture(node->GetAt(i), texture);
  }
}

}  // namespace

// ---- the sorter

const char* const GeShadowMapSorter::kShaderNames[SLOT_COUNT] = {
    "Model_Render_Shader_Depth_Alpha", "SkinModel_Render_Shader_Depth_Alpha",  "Model_Render_Shader_Depth",
    "SkinModel_Render_Shader_Depth",   "Avatar_Render_Shader_DepthPass_Alpha", "Avatar_Render_Shader_DepthPass"};

// Effect parts, geometries on the standard material, those without a base map and blended ones
// cast nothing. For the rest, alpha testing picks the variant and the skin partition picks the
// family.
GeShadowMapSorter::Slot GeShadowMapSorter::Choose(NiGeometry* g) {
  if (!g || UnderEffectPart(g)) return SLOT_COUNT;
  NiMaterial* active = g->GetActiveMaterial();
  if (active && std::strcmp(active->GetName().c_str() ? active->GetName().c_str() : "", "NiStandardMaterial") == 0)
    return SLOT_COUNT;
  NiPropertyState* state = g->GetPropertyState();
  auto* texturing = state ? static_cast<NiTexturingProperty*>(state->GetProperty(NiProperty::TEXTURING)) : nullptr;
  auto* alpha = state ? static_cast<NiAlphaProperty*>(state->GetProperty(NiProperty::ALPHA)) : nullptr;
  if (!texturing || !texturing->GetBaseMap()) return SLOT_COUNT;
  if (alpha && alpha->GetAlphaBlending()) return SLOT_COUNT;
  const bool tested = alpha && alpha->GetAlphaTesting();
  NiSkinInstance* skin = g->GetSkinInstance();
  NiSkinPartition* partition = skin ? skin->GetSkinPartition() : nullptr;
  if (!partition) return tested ? MODEL_ALPHA : MODEL;
  // A largest bone count of 4 selects the SKIN pair, another count the AVATAR pair. An
  // alpha-tested geometry with 4 bones gets SKIN_ALPHA, slot 1, and so
  // "SkinModel_Render_Shader_Depth_Alpha"; an untested one with 30 gets AVATAR, slot 5.
  if (MaxPartitionBoneCount(partition) == 4) return tested ? SKIN_ALPHA : SKIN;
  return tested ? AVATAR_ALPHA : AVATAR;
}

void GeShadowMapSorter::DrawVisibleArray(NiVisibleArray& visible) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return;
  const uint32_t count = visible.GetSize();
  for (uint32_t i = 0; i < count; ++i) {
    NiGeometry* g = visible.GetAt(i);
    // The first empty entry ends the list.
    if (!g) break;
    const Slot slot = Choose(g);
    // Without its depth shader a caster would write colour, not depth: left out.
    if (slot == SLOT_COUNT || !m_materials[slot]) continue;
    // A bare pointer, which does not keep the material alive while the depth material is applied.
    // The loop below therefore compares addresses without reading through it, and the material is
    // applied again if the geometry still lists it; otherwise the geometry is left with none.
    NiMaterial* previous = g->GetActiveMaterial();
    g->ApplyMaterial(m_materials[slot]);
    g->RenderImmediate(renderer);
    bool listed = false;
    for (uint32_t m = 0; m < g->GetMaterialCount() && previous; ++m)
      listed = listed || g->GetMaterialInstance(m).m_spMaterial == previous;
    g->ApplyMaterial(listed ? previous : nullptr);
  }
}

// ---- the shadow map

GeShadowMap::GeShadowMap()
    : m_names{NiInternedString("kLightViewProj"), NiInternedString("kViewToLightProj"),
              NiInternedString("WorldToLightProj"), NiInternedString("SMAP_SIZE")} {}

// The graphics module may still hold the wrapper, so it is handed the saved camera, or none,
// before the wrapper is deleted.
GeShadowMap::~GeShadowMap() {
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) {
    if (graphics->GetCamera() == m_cameraWrapper) graphics->SetCamera(m_saved ? m_savedCamera : nullptr);
  }
  delete m_cameraWrapper;
}

// False means the shadow map cannot be used: no renderer, target or shader factory. A missing
// depth shader is no failure; its slot stays null and the sorter leaves out the casters that need
// it.
bool GeShadowMap::Init() {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return false;
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = NiTexture::SINGLE_COLOR_16;
  prefs.m_eAlphaFmt = 3;
  prefs.m_eMipMapped = 2;
  m_texture = NiRenderedTexture::Create(kSize, kSize, renderer, prefs, 256);
  if (!m_texture) return false;
  m_targetGroup = NiRenderTargetGroup::Create(m_texture->GetBuffer(), renderer, true, true);
  if (!m_targetGroup || !NiShaderFactory::GetInstance()) return false;
  m_sorter = new GeShadowMapSorter;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  for (uint32_t i = 0; i < GeShadowMapSorter::SLOT_COUNT; ++i) {
    NiShader* shader = graphics ? graphics->GetEffectShader(GeShadowMapSorter::kShaderNames[i]) : nullptr;
    m_sorter->m_materials[i] = shader ? NiSingleShaderMaterial::GetOrCreate(shader, true) : nullptr;
  }
  m_camera = new NiCamera;
  delete m_cameraWrapper;
  m_cameraWrapper = new GeCameraShadowMapTest(m_camera);
  m_camera->SetViewFrustum(NiFrustum(-kHalfWidth, kHalfWidth, kHalfWidth, -kHalfWidth, 100.0f, 100000.0f, true));
  m_camera->SetViewPort(NiViewport{0.0f, 1.0f, 1.0f, 0.0f});
  m_width = m_height = kSize;
  return true;
}

// lightDirection points from the focus towards the light, as the camera is placed 10000 units
// along it and looks back. With planes at 400 and 20000, the map covers casters from 9600 units on
// the light's side of the focus to 10000 beyond it.
void GeShadowMap::Update(const GePoint3& lightDirection, const GePoint3& focus, float zoomRatio) {
  if (!m_camera) return;
  GePoint3 u = lightDirection;
  u.Unitize();
  m_camera->SetTranslate(focus + u * 10000.0f);
  // The new position has to reach the world transform before the camera is turned towards the
  // focus.
  m_camera->Update(0.0f);
  m_camera->LookAtWorldPoint(focus, GePoint3{0.0f, 0.0f, 1.0f});
  // The covered area shrinks half as fast as the zoom. A ratio of 1 gives a half width of 1500,
  // 0.5 gives 0.75 * 1500 = 1125, and 0 still gives 750. At 1, a texel spans 3000 / 1024, about
  // 2.9 units.
  const float k = zoomRatio * 0.5f + 0.5f, h = kHalfWidth * k;
  m_camera->SetViewFrustum(NiFrustum(-h, h, h, -h, 400.0f, 20000.0f, true));
  m_camera->Update(0.0f);
}

// Saves the frame's state, binds the shadow target and publishes the light's matrices. The later
// returns, without a DX9 renderer or a scene camera, come after the swap, so EndPass has to be
// called even when the pass did not become active.
void GeShadowMap::BeginPass() {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!graphics || graphics->IsDeviceLost() || !renderer || !m_sorter || !m_targetGroup) return;
  // A pass whose end found the device lost still holds what the frame had before it: kept.
  if (!m_saved) {
    m_savedSorter = renderer->GetSorter();
    NiColorA background;
    renderer->GetBackgroundColor(background);
    m_savedBackground[0] = background.r;
    m_savedBackground[1] = background.g;
    m_savedBackground[2] = background.b;
    m_savedBackground[3] = background.a;
    m_savedTargetGroup = const_cast<NiRenderTargetGroup*>(renderer->GetCurrentRenderTargetGroup());
    m_savedCamera = graphics->GetCamera();
    m_saved = true;
  }
  // The map is cleared to 1, the far end of the depth range, so texels no caster covers hold the
  // greatest depth.
  renderer->SetBackgroundColor(NiColorA{1.0f, 1.0f, 1.0f, 0.0f});
  if (renderer->IsRenderTargetGroupActive()) renderer->EndUsingRenderTargetGroup();
  auto* dx9 = NiDynamicCast<NiDX9Renderer>(renderer);
  // A reset loses the target's contents.
  const uint32_t resets = dx9 ? dx9->GetResetCounter() : 0;
  // The first pass clears, as m_clear starts false. After EndPass(false) the next pass skips the
  // clear; after EndPass(true), or when the reset counter has moved, it clears again.
  const bool clear = !m_clear || resets != m_clearResets;
  // A target that could not be bound (so not cleared) is cleared at the next pass.
  m_clear = renderer->BeginUsingRenderTargetGroup(m_targetGroup, clear ? 7 : 0);
  m_clearResets = resets;
  renderer->SetSorter(m_sorter);
  // Must come before the matrices are read below, which have to be the light camera's.
  graphics->SetCamera(m_cameraWrapper);

  if (!dx9) return;
  const D3DMATRIX& view = dx9->GetD3DView();
  const D3DMATRIX& proj = dx9->GetD3DProj();
  float viewProj[4][4];
  MultiplyRows(view.m, proj.m, viewProj);
  NiShaderFactory::UpdateGlobalConstant(m_names[LIGHT_VIEW_PROJ], 64, viewProj);
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneCameraImpl* sceneCamera = scene ? scene->GetSceneCamera() : nullptr;
  NiCamera* camera = sceneCamera ? sceneCamera->GetNiCamera() : nullptr;
  if (!camera) return;
  const GeMatrix3& R = camera->GetWorldRotate();
  const GePoint3 T = camera->GetWorldTranslate();
  // The scene camera's view-to-world matrix. Its rows are the camera's right, up and viewing axes,
  // held in rotation columns 2, 1 and 0, then its position. The view-space point (0, 0, 5) thus
  // becomes the position plus 5 times column 0, five units ahead of the camera.
  const float c[4][4] = {{R.Get(0, 2), R.Get(1, 2), R.Get(2, 2), 0.0f},
                         {R.Get(0, 1), R.Get(1, 1), R.Get(2, 1), 0.0f},
                         {R.Get(0, 0), R.Get(1, 0), R.Get(2, 0), 0.0f},
                         {T.x, T.y, T.z, 1.0f}};
  float viewToLight[4][4];
  // Goes from the scene camera's view space to the world, then into the light's projection, for
  // shaders that work from view-space positions.
  MultiplyRows(c, viewProj, viewToLight);
  NiShaderFactory::UpdateGlobalConstant(m_names[VIEW_TO_LIGHT_PROJ], 64, viewToLight);
  NiShaderFactory::UpdateGlobalConstant(m_names[WORLD_TO_LIGHT_PROJ], 64, viewProj);
  const float size = float(m_width);
  NiShaderFactory::UpdateGlobalConstant(m_names[SMAP_SIZE], 4, &size);
  // Set last, once the target, camera and constants are all in place.
  passActive = true;
}

void GeShadowMap::EndPass(bool drawn) {
  // Noted before the device check, so that a pass ending on a lost device still has its target
  // cleared next time.
  if (drawn) m_clear = false;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  // m_saved stays set, so the next BeginPass does not take the shadow's own sorter, target and
  // camera for the frame's.
  if (graphics && graphics->IsDeviceLost()) return;
  passActive = false;
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer || !m_saved) return;
  if (m_savedSorter) renderer->SetSorter(m_savedSorter);
  // The shadow target is released before the frame's is bound, and receivers can then sample its
  // texture.
  if (renderer->IsRenderTargetGroupActive()) renderer->EndUsingRenderTargetGroup();
  // Bound without clearing, to keep what the frame had already drawn there.
  if (m_savedTargetGroup) renderer->BeginUsingRenderTargetGroup(m_savedTargetGroup, 0);
  if (graphics) graphics->SetCamera(m_savedCamera);
  renderer->SetBackgroundColor(
      NiColorA{m_savedBackground[0], m_savedBackground[1], m_savedBackground[2], m_savedBackground[3]});
  // Dropping the references keeps the shadow map from holding the frame's sorter and target alive
  // between passes.
  m_savedSorter = nullptr;
  m_savedTargetGroup = nullptr;
  m_savedCamera = nullptr;
  m_saved = false;
}

// Does nothing until Init has created the texture. The walk covers the tree as it stands now, so
// geometry added later needs another call.
void GeShadowMap::AttachToReceiver(NiAVObject* object) {
  if (object && m_texture) AttachShadowTexture(object, m_texture);
}
