/*
 * Keeps a static actor's model from request to screen. InitFromDesc or Reload records the file
 * names, and LoadModel submits a task that later hands its result to InstallModel. m_loadState
 * follows this: 0 is idle, 1 is requested, 2 is installed. Update then runs the model on the
 * actor's clock and refreshes its brightness, while Draw and Render share Submit. Without a model
 * these steps do nothing to the scene, so they may be called before the load has ended.
 */
#include "engine/entity/GeActorNIFImpl.h"

#include <cmath>
#include <string>

#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeActorLoadProcedures.h"
#include "engine/entity/GeActorProperty.h"
#include "engine/entity/GeEntityComponent.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeEventSet.h"
#include "engine/entity/GeModelShading.h"
#include "engine/entity/GeSceneHelpers.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/entity/GeModelShading.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/scene/NiNode.h"

GeActor* CreateNifActor() { return new GeActorNIFImpl; }

GeActorNIFImpl::~GeActorNIFImpl() {
  NotifyGone();
  m_model = nullptr;
}

// With async set this only records the names and returns true; Load starts the work later.
// Otherwise the result is LoadModel's.
bool GeActorNIFImpl::InitFromDesc(const Desc& desc, bool async) {
  const auto* nif = dynamic_cast<const NifDesc*>(&desc);
  if (!nif) return false;
  m_desc.modelFile = nif->modelFile;
  m_desc.textureFile = nif->textureFile;
  m_async = async ? 1 : 0;
  return async || LoadModel();
}

bool GeActorNIFImpl::LoadModel() {
  if (m_loadState != 0) return true;
  m_loadState = 1;
  const std::string& name = m_desc.modelFile;
  if (!HasActorFileExtension(name, "nif")) return false;
  const std::string folder = GetActorFolder();
  const std::string path = folder + name;
  {
    // Opened only to learn whether the file exists; the inner block closes it again before the
    // task is submitted.
    std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
    if (!file) return false;
  }
  // An empty texture name stays empty. Prefixed with the folder it would look like a file to load.
  const std::string second = m_desc.textureFile.empty() ? std::string() : folder + m_desc.textureFile;
  auto* procedure = new GeActorCreateNifNodeProcedure(this, path, second);
  if (GetLoadPriority() < 2) procedure->SetLoadPriority(GetLoadPriority());
  procedure->SubmitWith(m_async != 0);
  return true;
}

void GeActorNIFImpl::InstallModel(NiAVObject* model) {
  if (!model) return;
  m_flags |= FLAG_MODEL_READY;
  m_model = model;
  // m_model is already set here, because the transform and colour updates below reach the model
  // through GetModelRoot and GetRenderRoots.
  NiTimeController::StartAnimationsAtTime(model, m_time);
  model->Update(m_time, true);
  model->UpdateEffects();
  model->UpdateProperties();
  // Must precede the colour update, which saves the colours it finds as the material's own and
  // scales from them afterwards.
  ApplyActorDefaultMaterial(model, ActorMaterialColours().actor);
  AssignModelShaders(model, 0, 0, 0, 0);
  m_transform->MarkDirty();
  m_transform->Update(0.0f);
  m_colour->MarkDirty();
  m_colour->Update(0.0f);
  m_shaderEffect->Update(0.0f);
  if (NiNode* root = GetModelRoot()) CollectCollisionSpheres(root, nullptr);
  m_loadState = 2;
}

void GeActorNIFImpl::ReleaseParts() {
  if (m_loadState != 2 && !m_model) return;
  GeActorImpl::ReleaseParts();
  m_model = nullptr;
  m_loadState = 0;
}

bool GeActorNIFImpl::Reload(const Desc& desc, bool async) {
  if (desc.GetKind() != GetKind()) return false;
  const auto* nif = dynamic_cast<const NifDesc*>(&desc);
  if (!nif) return false;
  if (nif->modelFile == m_desc.modelFile && nif->textureFile == m_desc.textureFile) return true;
  // The new generation marks a task still running for the old names as outdated. The old model
  // stays in m_model and on screen until InstallModel replaces it.
  ++m_modelGeneration;
  m_desc.modelFile = nif->modelFile;
  m_desc.textureFile = nif->textureFile;
  m_flags &= ~FLAG_MODEL_READY;
  m_async = async ? 1 : 0;
  m_loadState = 0;
  return async || LoadModel();
}

void GeActorNIFImpl::Update(float dt) {
  GeActorImpl::Update(dt);
  // At 0.01 seconds a frame, three frames give 0.03 and are not enough; the fourth gives 0.04 and
  // is due. The mark is set to the present time, so a long frame is not caught up in several
  // steps.
  const bool due = m_time - m_lastControllerUpdate > kControllerStep;
  if (due) m_lastControllerUpdate = m_time;
  if (m_model) {
    m_brightnessTimer += dt;
    const GePoint3& at = m_model->GetTranslate();
    const bool moved = at.x != m_lastLightPosition.x && at.y != m_lastLightPosition.y;
    if (m_brightnessTimer > kLightRefreshSeconds || moved || m_brightness < 0.0f) {
      float brightness = 1.0f;
      if (m_groundShade) {
        brightness = GroundShadeFactor();
        // Written as a negated comparison so that a result that is not a number also becomes the
        // least brightness.
        if (!(brightness > kLeastBrightness)) brightness = kLeastBrightness;
      }
      // SetTint updates the colour property at once, which can walk the whole model, so a change
      // too small to see is not passed on.
      if (std::fabs(brightness - m_brightness) > 0.000001f) {
        m_colour->SetTint(brightness, brightness, brightness);
        m_brightness = brightness;
      }
      m_lastLightPosition = at;
      m_brightnessTimer = 0.0f;
    }
    m_model->Update(m_time, due);
  }
  UpdateEffects(dt);
}

void GeActorNIFImpl::Submit(bool cullTest) {
  if (!m_model || !IsVisible() || (cullTest && IsCulled()) || !IsInView()) return;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (graphics && graphics->SubmitObject(m_model)) ++VisibleActorCount;
}

void GeActorNIFImpl::Draw() { Submit(true); }
void GeActorNIFImpl::Render() { Submit(false); }

bool GeActorNIFImpl::SetSequence(int32_t sequence, float, float, bool) {
  if (!m_model) return false;
  if (sequence == -1) NiTimeController::StopAnimations(m_model);
  else NiTimeController::StartAnimationsAtTime(m_model, m_time);
  return true;
}

// Static actors raise no animation events: the handed-over handler is not kept.
bool GeActorNIFImpl::SetAnimationCallback(int32_t, GeEventHandler* handler) {
  delete handler;
  return true;
}

void GeActorNIFImpl::ForEachGeometry(void (*visit)(NiGeometry* geometry, void* context), void* context) {
  if (visit) VisitGeometries(GetModelRoot(), visit, context);
}

// Null when the model's top object is not a node, so callers test the result.
NiNode* GeActorNIFImpl::GetModelRoot() const { return NiDynamicCast<NiNode>(m_model.Get()); }

void GeActorNIFImpl::SetModelScale(float scale) {
  // The sign is dropped: -2 scales the model by 2 and does not mirror it.
  if (m_model) m_model->SetScale(std::fabs(scale));
}
