/*
 * Turns an environment's sky chunk into a dome model and draws it behind the world. Either chunk
 * reader stores the values, then loads the model, which is shaded and scaled as soon as it has a
 * root; Update tries again if it had none. Each frame Update moves the dome to the camera and
 * advances its animation, and Render draws it through the scene camera, whose frustum is swapped
 * for the draw and then put back. The fog values reach the shaders as named floats on each shaded
 * geometry, written during preparation.
 */
#include "engine/scene/GeSceneSky.h"
#include "engine/entity/GeModelShading.h"

#include <cmath>
#include <cstring>

#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiFrustumCuller.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

namespace {

// Changes the value in place when the name already holds a float. Anything else under that name is
// removed first, so that the new float can take the name.
void SetSkyFloat(NiAVObject* object, const NiInternedString& name, float value) {
  if (auto* extra = NiDynamicCast<NiFloatExtraData>(object->GetExtraData(name))) {
    extra->SetValue(value);
    return;
  }
  object->RemoveExtraData(name);
  object->AddExtraData(name, new NiFloatExtraData(value));
}

// A missing property state, texturing property, base map or texture all count as untextured, which
// selects the "Sky" shader over "SkyTt".
bool SkyHasBaseTexture(NiGeometry* geometry) {
  NiPropertyState* state = geometry->GetPropertyState();
  auto* texturing = state ? static_cast<NiTexturingProperty*>(state->GetProperty(NiProperty::TEXTURING)) : nullptr;
  NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
  return base && base->GetTexture();
}

// Culls the graph against the camera and draws what is visible at once through the renderer,
// past its sorter: the renderer keeps its sorter when given none, and the game's sorter holds
// opaque geometry for a later draw, which would come after the far plane is put back (the dome
// beyond it, clipped away).
void DrawAtOnce(NiAVObject* root, NiCamera* camera) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!root || !camera || !renderer) return;
  NiVisibleArray visible(16, 16);
  NiPointer<NiFrustumCuller> culler = new NiFrustumCuller(&visible);
  culler->Cull(camera, root, &visible);
  for (uint32_t i = 0; i < visible.GetSize(); ++i)
    if (NiGeometry* geometry = visible.GetAt(i)) geometry->RenderImmediate(renderer);
}

}  // namespace

// ---- the sky

GeSceneSky::GeSceneSky()
    : m_names{NiInternedString("g_SkyFogBaseHeight"), NiInternedString("g_SkyFogMaxHeightInv"),
              NiInternedString("g_SkyFogFactor"), NiInternedString("g_SkyFogDensity")} {}

// The fog fields keep the values they had, as this version carries none. The name is stored after
// the whole chunk has been read, so a chunk cut short leaves the current sky as it was. True means
// the chunk was read, not that a model was found.
bool GeSceneSky::ReadV0(GeEnvChunkReader& in) {
  std::string name;
  float unused[2];
  if (!in.ReadName(name) || !in.ReadF32(unused[0]) || !in.ReadF32(unused[1])) {
    WriteLog("Scene", GE_LOG_ERROR, "environment: SKYD chunk cut short");
    return false;
  }
  m_effectName = name;
  Load();
  return true;
}

bool GeSceneSky::ReadV1(GeEnvChunkReader& in) {
  std::string name;
  float v[6];
  bool ok = in.ReadName(name);
  // The first failed read makes ok false, and the short circuit then skips the remaining reads.
  // v[0] and v[1] are read just to reach the four fog values behind them.
  for (float& f : v) ok = ok && in.ReadF32(f);
  if (!ok) {
    WriteLog("Scene", GE_LOG_ERROR, "environment: SKY1 chunk cut short");
    return false;
  }
  auto finite = [](float f) { return std::isfinite(f) ? f : 0.0f; };
  m_effectName = name;
  m_baseHeight = finite(v[2]);
  // A maximum height of 0 or not a number keeps no inverse: 0 rather than a division by it.
  m_maxHeightInverse = std::isfinite(v[3]) && v[3] != 0.0f ? 1.0f / v[3] : 0.0f;
  m_factor = finite(v[4]);
  m_density = finite(v[5]);
  // Has to follow the fog values: loading may prepare the model at once, and that copies them into
  // the geometries.
  Load();
  return true;
}

// The old model goes first, so an empty name, an unresolved path or a failed load leaves no sky
// rather than the previous one.
void GeSceneSky::Load() {
  m_prepared = false;
  m_model = nullptr;
  std::string path;
  if (m_effectName.empty() || !GeEnvironmentPath("SceneSkyEffect", m_effectName, path)) return;
  m_model = GeModel::Create(path.c_str(), kEnvironmentModelKind, false);
  if (m_model && m_model->GetRoot()) Prepare();
}

void GeSceneSky::Prepare() {
  NiAVObject* root = m_model ? m_model->GetRoot() : nullptr;
  if (!root) return;
  // No static lights: the sky is lit by the map's two lights only.
  m_model->ApplyLighting(0, true);
  ApplyShaders(root, false);
  // A root without a bound keeps its scale (a division by 0 would make it infinite).
  const float radius = root->GetWorldBound().GetRadius();
  // The world bound already contains the root's present scale, hence the factor at the end. A
  // bound of 199 at scale 1 gives 99500 / 199 * 1 = 500; the same model at scale 2 has a bound of
  // 398 and gives 250 * 2 = 500 again.
  if (radius > 0.0f && std::isfinite(radius)) m_model->SetScale(kRadius / radius * root->GetScale());
  m_prepared = true;
}

// Walks the tree and passes clear down: below a node with an effect name, geometries lose their
// applied material and get no fog floats. Particles are tested before geometries because they are
// geometries too and must keep their own material.
void GeSceneSky::ApplyShaders(NiAVObject* object, bool clear) {
  if (!object) return;
  if (NiDynamicCast<NiParticles>(object)) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    if (clear) {
      geometry->ApplyMaterial(nullptr);
      return;
    }
    // Without the shader material the geometry keeps the one it has, and the fog floats are still
    // written.
    if (NiMaterial* material = GeEnvironmentShaderMaterial(SkyHasBaseTexture(geometry) ? "SkyTt" : "Sky"))
      geometry->ApplyMaterial(material);
    SetSkyFloat(geometry, m_names[0], m_baseHeight);
    SetSkyFloat(geometry, m_names[1], m_maxHeightInverse);
    SetSkyFloat(geometry, m_names[2], m_factor);
    SetSkyFloat(geometry, m_names[3], m_density);
    return;
  }
  auto* node = NiDynamicCast<NiNode>(object);
  if (!node) return;
  const char* name = node->GetName().c_str();
  const bool childClear = clear || IsEffectPartName(name);
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ApplyShaders(node->GetAt(i), childClear);
}

void GeSceneSky::Update(float dt) {
  if (!m_model || !m_model->GetRoot() || !IsSkyEnabled()) return;
  if (!m_prepared) Prepare();
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  // The dome moves with the camera, so the viewer stays at its centre. Without a camera it stays
  // where it is, but its animation still advances.
  if (GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr) {
    const GePoint3 p = camera->GetFinalPosition();
    m_model->SetTranslate(p.x, p.y, p.z);
  }
  m_model->AdvanceTime(dt);
}

void GeSceneSky::Render() {
  if (!m_model || !m_model->GetRoot() || !IsSkyEnabled()) return;
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneCameraImpl* sceneCamera = scene ? scene->GetSceneCamera() : nullptr;
  NiCamera* camera = sceneCamera ? sceneCamera->GetNiCamera() : nullptr;
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!camera || !renderer) return;
  const NiFrustum saved = camera->GetViewFrustum();
  // Just the far plane changes, so the dome lines up with the world drawn through the saved
  // frustum.
  camera->SetViewFrustum(NiFrustum(saved.m_fLeft, saved.m_fRight, saved.m_fTop, saved.m_fBottom, saved.m_fNear, kFar, false));
  renderer->SetCameraData(camera);
  DrawAtOnce(m_model->GetRoot(), camera);
  camera->SetViewFrustum(saved);
  // The renderer has to be given the camera again: restoring the frustum on the camera alone would
  // leave later draws with the sky's projection.
  renderer->SetCameraData(camera);
}
