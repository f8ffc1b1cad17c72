/*
 * Shows an actor model inside a layout window, for an appearance row, an avatar description or a
 * player's unit. Attach makes the canvas the window's render listener, and setting an appearance
 * starts a load whose model arrives through OnModelCreated and is dressed and posed in
 * OnModelLoaded. Update recycles a canvas hidden for too long, restores it when shown again, and
 * drives loading and turning; Render draws the model with the shared model-view camera. The canvas
 * owns its model, so helpers that point at the actor must let go before ReleaseModel deletes it.
 */
#include "GameSource/ZQGameLib/ui/AxAvatarCanvas.h"

#include <cmath>
#include <string>

#include "GameSource/ZQGameLib/common/LayoutWindowLookup.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/Unit.h"
#include "engine/entity/GeActorImpl.h"
#include "engine/graphics/GeAccumulator.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/GeSceneParts.h"
#include "engine/screen/GeScreenModule.h"
#include "platform/win32/windows.h"

namespace {

GeActorCameraImpl* ModelViewCamera() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetModelViewCamera() : nullptr;
}

// Layout text: decimal with saturation; anything else leaves the value.
void ReadNumberProperty(GeWindow& window, const char* name, int32_t& value) {
  // Reading stops at the first character that is not a digit, so "12px" gives 12, while "-" alone
  // changes nothing. Capping at 2147483648 inside the loop keeps the 64-bit sum from overflowing
  // and still lets -2147483648 through.
  if (!name || !*name) return;
  const std::string text = window.QueryProperty(name, false);
  if (text.empty()) return;
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return;
  int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > int64_t{INT32_MAX} + 1) v = int64_t{INT32_MAX} + 1;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  value = int32_t(v);
}

const tagnpc_appearance_config* FindAppearanceRow(uint32_t id) {
  const AxNPCAppearConTable* table = FindStoredTable<AxNPCAppearConTable>();
  return table ? table->FindRow(int32_t(id)) : nullptr;
}

}  // namespace

// ---- AxAvatarCanvasBase

AxAvatarCanvasBase::AxAvatarCanvasBase()
    : GeAutoRecycle(kCanvasRecycleDelay, kNone), m_camera(nullptr, true, true, false, 1.0f) {}

AxAvatarCanvasBase::~AxAvatarCanvasBase() {
  Detach();
  // The model goes with the canvas (the kinds' overrides have run in their destructors).
  AxAvatarCanvasBase::ReleaseModel();
  SetLoader(nullptr);
}

// The listener is cleared only while it is still this canvas, because another one may have taken
// the window over.
void AxAvatarCanvasBase::Detach() {
  if (GeWindow* window = GeWindow::Resolve(m_window))
    if (window->GetRenderListener() == this) window->SetRenderListener(nullptr);
  m_window = GeWindowRef();
}

void AxAvatarCanvasBase::Attach(const char* name, const char* distanceProperty, const char* heightProperty,
                                const char* rotationProperty, uint32_t, int32_t animation) {
  // Without a screen module or a window of that name, the existing attachment stays as it is. The
  // defaults are set before the layout is read, because a missing or unreadable property leaves
  // its value alone.
  if (!GeScreenModuleImpl::Peek()) return;
  GeWindow* window = AxFindLayoutWindow(name);
  if (!window) return;
  Detach();
  m_window = window->GetRef();
  window->SetRenderListener(this);
  m_animation = animation;
  m_distance = 600;
  m_height = 120;
  m_initialRotation = GeLuaCall(kCanvasDefaultRotateFunction).ReturnInt();
  ReadNumberProperty(*window, distanceProperty, m_distance);
  ReadNumberProperty(*window, heightProperty, m_height);
  ReadNumberProperty(*window, rotationProperty, m_initialRotation);
  m_camera.SetKeepAspect(true);
  GeActorCameraImpl* camera = ModelViewCamera();
  m_camera.SetCamera(camera ? camera->GetNiCamera() : nullptr);
}

bool AxAvatarCanvasBase::IsShown() const {
  GeWindow* window = m_enabled ? GeWindow::Resolve(m_window) : nullptr;
  return window && window->IsVisible(true);
}

void AxAvatarCanvasBase::Render(GeWindow* window) {
  if (!IsShown() || window != GetWindow()) return;
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  if (!scene || !graphics || !screen) return;
  screen->FlushScreenQuads();
  GeActorCameraImpl* camera = scene->GetModelViewCamera();
  if (!camera) return;
  // The camera belongs to the scene and is shared, so distance, height and pitch are set again for
  // each draw.
  camera->SetTarget(nullptr);
  camera->SetDistance(float(m_distance));
  camera->SetHeight(float(m_height));
  camera->SetPitch(m_pitch);
  if (m_model) {
    camera->SetTarget(m_model);
    camera->Reposition();
    // Attach may have run before the scene had a camera; it is picked up here.
    if (!m_camera.GetCamera()) m_camera.SetCamera(camera->GetNiCamera());
    if (m_camera.BeginRender(window->GetScreenRect(), true, window->GetClippedScreenRect())) {
      graphics->SetCamera(camera);
      GeAccumulator* acc = graphics->GetAccumulator();
      if (acc) acc->SetBucketDrawing(false);
      graphics->BeginVisibleSet(false);
      AxMapLogic* map = GetCurrentMapLogic();
      float saved[9];
      if (map) {
        // The map's colours are shared with the world, so they are saved here and put back once
        // the visible set is drawn.
        map->GetSunFogColours(saved);
        const float canvasSun[9] = {1.0f, -1.0f, 1.0f, 0.35f, 0.35f, 0.35f, 0.65f, 0.65f, 0.65f};
        map->SetSunFogColours(canvasSun);
      }
      m_model->Render();
      m_model->RenderEffects();
      if (acc) acc->SetBucketDrawing(true);
      graphics->DrawVisibleSet();
      if (map) map->SetSunFogColours(saved);
      if (dynamic_cast<GeActorImpl*>(m_model)) m_model->RenderLateEffects();
      m_camera.EndRender();
    }
    // The shared camera must not keep pointing at a model that this canvas may delete.
    camera->SetTarget(nullptr);
  }
  // The renderer keeps no reference to the canvas camera.
  graphics->SetCamera(nullptr);
  graphics->ClearRendererCamera();
}

bool AxAvatarCanvasBase::IsIdle() { return !IsShown(); }

// A canvas in use counts the time it stays hidden and is recycled past m_delay; being shown once
// sets the count back to 0. With a delay of 10, two hidden spells of 6 seconds with a shown frame
// between them do not recycle it. A bad dt skips the whole update.
void AxAvatarCanvasBase::Update(float dt) {
  if (!std::isfinite(dt) || dt < 0.0f) return;
  if (m_state == kReleased) {
    if (!IsIdle()) {
      Restore();
      m_state = kInUse;
      m_elapsed = 0.0f;
    }
  } else if (m_state == kInUse) {
    if (IsIdle()) {
      m_elapsed += dt;
      if (m_elapsed > m_delay) {
        Recycle();
        m_state = kReleased;
        m_elapsed = 0.0f;
      }
    } else {
      m_elapsed = 0.0f;
    }
  }
  // Runs for hidden canvases too, so a load in progress goes on.
  if (MeshLoader* loader = GetLoader()) loader->Update(dt);
  if (m_model && IsShown()) {
    float facing = m_model->GetYawDegrees();
    // m_turnSpeed is in degrees per second: 60 over 0.5 s turns 30. Left wins when both flags are
    // set.
    if (m_turningLeft)
      m_model->SetFacingDegrees(facing + float(m_turnSpeed) * dt, true);
    else if (m_turningRight)
      m_model->SetFacingDegrees(facing - float(m_turnSpeed) * dt, true);
    GeActorCameraImpl* camera = ModelViewCamera();
    GeDistanceLOD* lod = GeDistanceLOD::Peek();
    if (lod && camera && camera->GetNiCamera()) lod->SetFromCamera(*camera->GetNiCamera());
  }
}

void AxAvatarCanvasBase::Recycle() {
  ReleaseModel();
  ResetLoad();
}

void AxAvatarCanvasBase::OnModelCreated(GeActor* model) {
  // The same model may be reported again; without this test ReleaseModel would delete the one to
  // be kept.
  if (model == m_model) return;
  ReleaseModel();
  m_model = model;
}

void AxAvatarCanvasBase::ReleaseModel() {
  // The members are cleared first, so code reached during the teardown finds no model. The actor
  // leaves the scene's canvas list and the camera before it is deleted.
  GeActor* model = m_model;
  m_model = nullptr;
  m_sceneHandle = 0;
  if (!model) return;
  if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) {
    scene->UnregisterCanvasActor(model);
    if (ModelViewCamera() && ModelViewCamera()->GetTarget() == model) ModelViewCamera()->SetTarget(nullptr);
  }
  delete model;
}

void AxAvatarCanvasBase::SetShowShadow(bool on) {
  m_showShadow = on;
  if (m_model) m_model->SetShadowEnabled(on);
}

// Undoes the shift of 90 that SetUpModel applies: a rotation of 30 is set as a facing of -60 and
// read back as 30.
int32_t AxAvatarCanvasBase::GetRotation() const {
  return m_model ? int32_t(m_model->GetYawDegrees() + 90.0f) : 0;
}

void AxAvatarCanvasBase::SetUpModel(int32_t facingDegrees) {
  if (!m_model) return;
  m_model->SetThrottleExempt(1);
  m_model->SetFacingDegrees(float(facingDegrees - 90), true);
  m_model->SetShadowEnabled(m_showShadow);
}

// The handle ties cinematics and set effects to this actor; 0 means there is no model or no scene.
uint64_t AxAvatarCanvasBase::RegisterModel() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (!m_model || !scene) return 0;
  return scene->RegisterCanvasActor(m_model);
}

// ---- loaders

bool AppAvatarCanvasLoader::Load(MeshLoader::Params* params, bool reuse) {
  // The base's result is not used: true means that the parameters are of the right kind and the
  // row exists, not that a model has arrived.
  MeshLoader::Load(params, reuse);
  return GetAppearanceParams() && GetRow();
}

bool AppAvatarCanvasLoader::LoadReal(bool background) {
  const tagnpc_appearance_config* row = GetRow();
  if (!row) return false;
  switch (m_kind) {
    case tagnpc_appearance_config::kMonster:
      return !m_kfm.kfmFile.empty() && CreateActorWith(m_kfm, background);
    case tagnpc_appearance_config::kMesh:
      return !m_nif.modelFile.empty() && CreateActorWith(m_nif, background);
    case tagnpc_appearance_config::kAvatar:
    case tagnpc_appearance_config::kAvatar3: {
      if (m_kfm.kfmFile.empty() || !CreateActorWith(m_kfm, background)) return false;
      AxAppearanceDesc look;
      BuildRowAppearance(*row, look);
      AvatarModelHolder parts;
      parts.SetActor(m_owner ? m_owner->GetActor() : nullptr, nullptr);
      ::ApplyAppearance(parts, look, true, AxGetAppFrontLoad() ? 0 : 1);
      // The holder is local and the actor is not its own, so it lets go before it is destroyed.
      parts.ForgetActor();
      return true;
    }
    default:
      return false;
  }
}

const ManAvatarCanvasLoader::Params* ManAvatarCanvasLoader::GetDescParams() const {
  return dynamic_cast<const Params*>(GetParams());
}

bool ManAvatarCanvasLoader::BuildRequests() {
  const Params* params = GetDescParams();
  if (!params || params->GetDesc().model.empty()) return false;
  GeActor::KfmDesc desc;
  desc.kfmFile = params->GetDesc().model;
  RequestKfmFiles(desc);
  RequestAvatarFiles(params->GetDesc());
  return true;
}

bool ManAvatarCanvasLoader::LoadPlaceholder() { return CreateActorWith(ChooseKfmPlaceholder(), false); }

bool ManAvatarCanvasLoader::LoadReal(bool background) {
  const Params* params = GetDescParams();
  return params && CreateActorFromPath(params->GetDesc().model, background);
}

// ---- AxAppAvatarCanvas

AxAppAvatarCanvas::AxAppAvatarCanvas() { SetLoader(new AppAvatarCanvasLoader); }

// The cinematic goes with the model (the base's destructor no longer reaches this kind).
AxAppAvatarCanvas::~AxAppAvatarCanvas() { ReleaseModel(); }

// The same id returns at once, even with another size or rotation. A rotation of -360 selects the
// one from the layout. The fields are set before Reload because OnModelLoaded reads them. Id 0
// just removes the model.
void AxAppAvatarCanvas::SetAppearance(uint32_t appearanceId, float targetSize, int32_t rotation) {
  if (appearanceId == m_appearanceId) return;
  m_rotation = rotation == -360 ? m_initialRotation : rotation;
  m_targetSize = targetSize;
  m_appearanceId = appearanceId;
  Reload();
  SetState(kInUse);
}

void AxAppAvatarCanvas::Reload() {
  ReleaseModel();
  MeshLoader* loader = GetLoader();
  if (!loader || !m_appearanceId) return;
  NiPointer<MeshLoader::Params> params = new AppearanceLoader::Params(m_appearanceId, false, 1.0f);
  if (loader->Load(params, false) && m_model) {
    m_turnSpeed = 60;
    StartCinematic();
  }
}

void AxAppAvatarCanvas::StartCinematic() {
  const tagnpc_appearance_config* row = FindAppearanceRow(m_appearanceId);
  UCinematicManager* manager = GetCinematicManager();
  if (!row || !manager || !m_model) return;
  const char* name = row->cinematic.Get();
  if (!name || !*name) return;
  const std::string file = std::string(name) + ".cmt";
  const UCinematicData* data = manager->FindData(file.c_str());
  if (!data) return;
  UCinematicDataInstance* instance = manager->CreateInstance(data, m_sceneHandle, 5, 2);
  if (!instance) return;
  // Holds the instance through building and starting. Afterwards its id is kept instead of a
  // pointer, and ReleaseModel stops it by that id.
  NiPointer<UCinematicDataInstance> hold(instance);
  instance->BuildLayerInstances();
  instance->Start(manager->GetTime());
  m_cinematic = instance->id;
}

// The cinematic plays on this actor's scene handle, so it is stopped before the base deletes the
// actor.
void AxAppAvatarCanvas::ReleaseModel() {
  if (m_cinematic) {
    if (UCinematicManager* manager = GetCinematicManager()) manager->StopInstance(m_cinematic);
    m_cinematic = 0;
  }
  AxAvatarCanvasBase::ReleaseModel();
}

void AxAppAvatarCanvas::OnModelLoaded(bool setupDone, bool complete) {
  if (!m_model) return;
  // Facing and registration are done once per model; later stages arrive with setupDone true.
  if (!setupDone) {
    SetUpModel(m_rotation);
    m_sceneHandle = RegisterModel();
  }
  if (complete) {
    // The update comes before the footprint is measured. A target of 150 with a footprint of 50
    // gives a scale of 3. A target at or above kCanvasSizeLimit, or a footprint of 0, leaves the
    // scale alone.
    m_model->Update(0.0f);
    auto* impl = dynamic_cast<GeActorImpl*>(m_model);
    const float reference = impl ? impl->GetFootprintSize() : 0.0f;
    if (m_targetSize < kCanvasSizeLimit && reference > 0.0f) m_model->SetScale(m_targetSize / reference);
    m_model->SetSequence(m_animation, 1.0f, 0.0f);
  } else {
    m_model->SetScale(1.0f);
    m_model->SetSequence(-1, 1.0f, 0.0f);
  }
}

// ---- AxManAvatarCanvas

AxManAvatarCanvas::AxManAvatarCanvas() { SetLoader(new ManAvatarCanvasLoader); }

AxManAvatarCanvas::~AxManAvatarCanvas() { DropParts(); }

// The set effects go first because ApplySets gave them a pointer to the parts holder. The holder
// then forgets the actor, which the canvas owns and deletes itself.
void AxManAvatarCanvas::DropParts() {
  m_sets.reset();
  if (m_parts) m_parts->ForgetActor();
  m_parts.reset();
}

void AxManAvatarCanvas::SetAvatar(const AxAppearanceDesc& desc, const GeFigureInfoData* figure) {
  m_desc = desc;
  // A copy, so the caller's figure data need not outlive the call.
  m_figure = figure ? std::make_unique<GeFigureInfoData>(*figure) : nullptr;
  Rebuild();
  SetState(kInUse);
}

void AxManAvatarCanvas::Recycle() {
  DropParts();
  AxAvatarCanvasBase::Recycle();
}

// The helpers are dropped before the model they point at, then made anew for the next one. An
// empty model name leaves the canvas without a model.
void AxManAvatarCanvas::Rebuild() {
  m_turnSpeed = 120;
  DropParts();
  ReleaseModel();
  m_parts = std::make_unique<AvatarModelHolder>();
  m_sets = std::make_unique<EquipSetVisual>();
  MeshLoader* loader = GetLoader();
  if (!loader || m_desc.model.empty()) return;
  NiPointer<MeshLoader::Params> params = new ManAvatarCanvasLoader::Params(m_desc);
  loader->Load(params, false);
  if (m_model) {
    SetUpModel(m_initialRotation);
    m_model->SetSequence(m_animation, 1.0f, 0.0f);
    m_model->SetScale(1.0f);
  }
}

void AxManAvatarCanvas::OnModelCreated(GeActor* model) {
  if (model == m_model) return;
  // The base deletes the old actor, so the parts must forget it first. Registration comes after,
  // because ReleaseModel sets the scene handle to 0.
  if (m_parts) m_parts->ForgetActor();
  AxAvatarCanvasBase::OnModelCreated(model);
  if (m_model) m_sceneHandle = RegisterModel();
}

void AxManAvatarCanvas::OnModelLoaded(bool, bool complete) {
  if (!m_model) return;
  SetUpModel(m_initialRotation);
  m_model->SetSequence(m_animation, 1.0f, 0.0f);
  // Parts and set effects wait for the complete model; earlier stages get just facing and
  // animation.
  if (!complete || !m_parts) return;
  m_parts->SetActor(m_model, nullptr);
  ::ApplyAppearance(*m_parts, m_desc, true, 1);
  ApplyEquipSets();
}

void AxManAvatarCanvas::ApplySets(const GeFigureInfoData* figure, int32_t career, int32_t body) {
  if (!m_sets || !m_parts) return;
  // Without a figure the state stays empty, and the sets are applied with no bonuses filled in.
  EquipSetVisualState state;
  if (figure) figure->FillSetBonuses(state);
  m_sets->SetActor(m_parts.get());
  m_sets->SetOwnerInfo(career, body, m_sceneHandle);
  m_sets->ApplyActiveSets(state);
}

void AxManAvatarCanvas::ApplyEquipSets() { ApplySets(m_figure.get(), m_desc.career, m_desc.body); }

// ---- AxPlayerAvatarCanvas

void AxPlayerAvatarCanvas::SetUnit(uint64_t unitId) {
  // Stored before SetAvatar, because a load that finishes inside that call reaches ApplyEquipSets,
  // which looks data up by this id.
  m_unitId = unitId;
  Unit* unit = FindUnitById(unitId);
  if (!unit) return;
  SetAvatar(unit->GetAppearance(), nullptr);
}

void AxPlayerAvatarCanvas::SetAppearanceDesc(const AxAppearanceDesc& desc) {
  // Changes the look without a rebuild. Without a model the description is just remembered. While
  // the loader is below kReal the dressing here is skipped, since OnModelLoaded applies m_desc
  // when the load completes.
  m_desc = desc;
  if (!m_model) return;
  MeshLoader* loader = GetLoader();
  if (!loader || loader->GetState() >= MeshLoader::kReal) {
    if (!m_parts) m_parts = std::make_unique<AvatarModelHolder>();
    m_parts->SetActor(m_model, nullptr);
    ::ApplyAppearance(*m_parts, m_desc, false, 1);
    if (m_sets) m_sets->Reset();
  }
  if (loader) {
    NiPointer<MeshLoader::Params> params = new ManAvatarCanvasLoader::Params(m_desc);
    loader->Load(params, true);
  }
}

void AxPlayerAvatarCanvas::Reset() {
  if (Unit* unit = FindUnitById(m_unitId)) SetAppearanceDesc(unit->GetAppearance());
  ChangeHorse(0);
}

bool AxPlayerAvatarCanvas::ChangePart(int32_t) { return false; }

bool AxPlayerAvatarCanvas::ChangeHorse(uint32_t mountId) {
  // Only dismounting works here: any other id returns false and changes nothing.
  if (mountId) return false;
  if (m_model) m_model->SetRider(nullptr, nullptr, nullptr, 0, 1.0f);
  m_mountId = 0;
  return true;
}

// The unit's current records come first, and both are needed; otherwise the figure and description
// given to the canvas are used.
void AxPlayerAvatarCanvas::ApplyEquipSets() {
  const GeFigureInfoData* figure = FindFigureInfoData(m_unitId);
  const GeBaseInfoData* base = FindBaseInfoData(m_unitId);
  if (!figure || !base) {
    AxManAvatarCanvas::ApplyEquipSets();
    return;
  }
  ApplySets(figure, int32_t(base->GetCareer()), int32_t(base->GetGender()));
}
