/*
 * Runs the scene side of the engine: it owns the cameras, the loaded map, the scene's asset
 * factory and the shadow map, and drives them through Update and Render. The constructor plugs
 * plain functions into the entity, decal, effect and graphics code, and most of these look the
 * module up again on each call and fall back to a neutral answer when it or its map is absent.
 * Init needs the constructor's factory to fetch its textures, and LoadMap swaps that factory for a
 * new one before it loads. Actors and updatables are held as raw pointers, so the actor-gone hook
 * and the updatable destructor clear them out.
 */
#include "engine/scene/GeSceneModule.h"

#include <cmath>
#include <cstring>

#include "base/GeGbk.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEffectDecal.h"
#include "engine/entity/GeEffectImpl.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeUpdateThrottle.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/modules/PendingModules.h"
#include "engine/scene/GeBumpEffectHelper.h"
#include "engine/scene/GeScene.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeSaturate.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiCamera.h"

bool ResourceCachePrintFlag = false;

namespace {

// The next updatable id, kept as two 32-bit halves. It starts at 1, so counting up from there
// keeps 0 free as the answer for a null object.
uint32_t g_counterLow = 1;
uint32_t g_counterHigh = 0;

// The order is tied to MaterialSlot: three actor channels, three avatar, three avatar gloss, each
// as R, G, B. Moving a key here without changing the slots would load a colour into the wrong
// channel.
const char* const kMaterialKeys[9] = {
    "ActorDefaultMaterialR",       "ActorDefaultMaterialG",       "ActorDefaultMaterialB",
    "AvatarDefaultMaterialR",      "AvatarDefaultMaterialG",      "AvatarDefaultMaterialB",
    "AvatarDefaultGlossMaterialR", "AvatarDefaultGlossMaterialG", "AvatarDefaultGlossMaterialB",
};

// Maps a position in kMaterialKeys to the float it configures. Index 4 is AvatarDefaultMaterialG
// and gives avatar[1]; index 8 gives avatarGloss[2]. The index must be 0 to 8, as nothing here
// checks it.
float* MaterialSlot(int index) {
  GeActorMaterialColours& c = ActorMaterialColours();
  if (index < 3) return &c.actor[index];
  if (index < 6) return &c.avatar[index - 3];
  return &c.avatarGloss[index - 6];
}

// The size is in bytes: 12 covers three floats and 16 covers four. A constant the shader factory
// doesn't know is skipped, so callers needn't check which ones exist.
void SetGlobal(const char* name, uint32_t size, const float* values) {
  const NiInternedString key(name);
  if (NiShaderFactory::FindGlobalConstant(key)) NiShaderFactory::UpdateGlobalConstant(key, size, values);
}

void OnActorGone(GeActor* actor) {
  if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) scene->ForgetActor(actor);
}

// Turns a missing folder into an empty string, because building a std::string from a null pointer
// is undefined.
std::string FolderOf(const char* key) {
  const char* folder = PathManager::Instance()->GetFolder(key);
  return folder ? folder : "";
}

}  // namespace

uint64_t PeekUpdatableCounter() { return (uint64_t(g_counterHigh) << 32) | g_counterLow; }
// Moves the numbering to a chosen point. Setting it back below ids already handed out can issue
// one that is still registered.
void SetUpdatableCounter(uint32_t low, uint32_t high) {
  g_counterLow = low;
  g_counterHigh = high;
}

// An object may be registered more than once, and UnregisterUpdatable drops one entry per call, so
// this repeats until a full search finds none. The search ends before the erase, since erasing
// inside the range loop would invalidate its iterator. A leftover entry would have Update call a
// destroyed object.
GeSceneUpdatable::~GeSceneUpdatable() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (!scene) return;
  while (true) {
    bool found = false;
    for (const auto& [id, object] : scene->GetUpdatables()) {
      if (object == this) {
        found = true;
        break;
      }
    }
    if (!found) break;
    scene->UnregisterUpdatable(this);
  }
}

namespace {

// The graphics module's screen-bump effect reads and draws the bump helper's picture.
const GeScreenBumpSource kBumpSource{[] { return GeBumpEffectHelper::bumpActive; },
                                     [](NiRenderTargetGroup* group) { GeBumpEffectHelper::Render(group); },
                                     [] { GeBumpEffectHelper::Reset(); }};

// Effects keep their bump nodes in the bump helper under their own address: a cinematic effect
// layer adds them once the effect's scene is ready, the effect takes them out when it stops or dies.
const GeEffectBumpHooks kEffectBumpHooks{
    [](GeEffect* effect, void*) {
      if (effect) GeBumpEffectHelper::RegisterBumpNodes(effect, nullptr, effect->GetSceneRoot());
    },
    [](GeEffect* effect, void*) { GeBumpEffectHelper::UnregisterBumpNodes(effect); }, nullptr};

// The entities reach the scene through these; each asks the module of the moment, as a call
// of the module itself would.
const GeEntitySceneHooks kEntitySceneHooks{
    [](uint32_t userData) {
      if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) scene->SetHighlightActor(userData);
    },
    [](int32_t& side) -> const uint8_t* {
      // Without a map the caller gets a null layer and a side of 0, so side is written on both
      // paths.
      GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
      GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
      side = map ? map->GetCollisionLayerSide() : 0;
      return map ? map->GetCollisionLayer() : nullptr;
    },
    [](const GePoint3& point, float& x, float& y, float& depth) {
      GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
      return scene && scene->ProjectToScreenDepth(point, x, y, depth);
    },
    []() -> GeAssetFactory* {
      GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
      return scene ? scene->GetSceneAssetFactory() : nullptr;
    },
    []() -> const NiCamera* {
      GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
      GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr;
      return camera ? camera->GetNiCamera() : nullptr;
    },
    []() -> float {
      GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
      GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
      // A negative size tells the caller that no map is loaded.
      return map ? map->GetMapSize() : -1.0f;
    },
    [](float x, float y, GePoint3& normal) {
      GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
      GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
      return map && map->GetGroundNormal(x, y, normal);
    },
    [](const GePoint3& point, float& waterHeight) {
      GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
      GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
      return map && map->IsDeepUnderWater(point, waterHeight);
    },
    nullptr,
    [](NiPropertyState* state, NiCamera* camera) {
      GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
      if (GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr) map->DrawTerrainDecal(state, camera);
    }};

// The decals' drape asks the map of the moment for its heights.
bool DecalGroundHeight(float x, float y, float& height) {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
  return map && map->GetHeight(x, y, height);
}

}  // namespace

GeSceneModuleImpl::GeSceneModuleImpl() {
  SetEntitySceneHooks(kEntitySceneHooks);
  SetDecalGroundHook(&DecalGroundHeight);
  SetScreenBumpSource(&kBumpSource);
  GeOptionModuleImpl::Instance();
  if (GeFactoryModule* factories = GetGeFactoryModule())
    m_factory = factories->CreateAssetFactory(FolderOf("SceneTexture").c_str());
  m_camera = new GeSceneCameraImpl;
  SetActorGoneHook(&OnActorGone);
  SetEffectBumpHooks(kEffectBumpHooks);
}

GeSceneModuleImpl::~GeSceneModuleImpl() {
  // The actor, effect and decal hooks are detached before anything is deleted, so that teardown
  // below can't call back through them into a half-destroyed module.
  SetActorGoneHook(nullptr);
  SetEffectBumpHooks({});
  SetDecalGroundHook(nullptr);
  SetEnvironmentTexture(nullptr);
  delete m_followCamera;
  m_followCamera = nullptr;
  delete m_modelViewCamera;
  m_modelViewCamera = nullptr;
  // A map still loaded is unloaded here rather than left behind.
  delete m_map;
  m_map = nullptr;
  delete m_camera;
  m_camera = nullptr;
  // Comes after the map is deleted, the same order as in UnloadMap, so the factory outlives the
  // map loaded with it.
  DeleteFactory();
  m_updatables.clear();
  m_shadowMap = nullptr;
  m_defaultTexture = nullptr;
  m_focus = nullptr;
}

void GeSceneModuleImpl::DeleteFactory() {
  if (!m_factory) return;
  // If the factory module is already gone there is nobody to hand the factory back to, and only
  // the pointer is dropped.
  if (GeFactoryModule* factories = GeFactoryModuleImpl::Peek()) {
    factories->ResetLoader();
    factories->DestroyAssetFactory(m_factory);
  }
  m_factory = nullptr;
}

GeShadowMap* GeSceneModuleImpl::GetShadowMap() const { return m_shadowMap; }

bool GeSceneModuleImpl::Init() {
  const float sunDir[3] = {-0.06f, 1.0f, -1.0f};
  const float sunColour[4] = {0.25f, 0.25f, 0.25f, 1.0f};
  const float sunAmbient[4] = {0.56f, 0.56f, 0.56f, 1.0f};
  SetGlobal("SunLightDir", 12, sunDir);
  SetGlobal("SunColor", 16, sunColour);
  SetGlobal("SunAmbient", 16, sunAmbient);
  SetGlobal("SCLightDir", 12, sunDir);
  // The SC constants take 12 bytes, so only the first three floats of the four-float colours are
  // sent and the trailing 1.0 is left out.
  SetGlobal("SCLightDiffuse", 12, sunColour);
  SetGlobal("SCLightAmbient", 12, sunAmbient);

  // The null checks here and below let Init run again without replacing cameras, shadow map or
  // default texture that already exist.
  if (!m_followCamera) m_followCamera = new GeActorCameraImpl;
  if (!m_modelViewCamera) m_modelViewCamera = new GeActorCameraImpl;
  // A focus set before Init reaches the follow camera now.
  if (m_focus) {
    m_followCamera->SetTarget(m_focus);
    m_followCamera->Reposition();
  }

  GeOptionModuleImpl* options = GeOptionModuleImpl::Instance();
  // Shadows need an option level of 3 or more. If the shadow map fails to initialise it is dropped
  // and Init still goes on; Update then sees no shadow map and forces the shadow levels to 0.
  if (options && options->GetLevel() >= 3 && !m_shadowMap) {
    m_shadowMap = new GeShadowMap;
    if (!m_shadowMap->Init()) m_shadowMap = nullptr;
  }

  const std::string materialFile = FolderOf("ConfigDebug") + "GeActorMaterial";
  if (std::unique_ptr<FcfDocument> doc = FcfDocument::Load(materialFile.c_str())) {
    for (int i = 0; i < 9; ++i) {
      if (!doc->GetRoot()->FindChild(kMaterialKeys[i])) continue;
      // The slot's present value serves as the default, and a NaN or infinite result is thrown
      // away, so a bad entry leaves the built-in colour standing.
      const float value = doc->GetFloat(kMaterialKeys[i], *MaterialSlot(i));
      if (std::isfinite(value)) *MaterialSlot(i) = value;
    }
  }

  if (!m_defaultTexture && m_factory) {
    static const uint8_t kBlack[8] = {};
    m_defaultTexture = m_factory->CreateTexture(4, 4, kBlack, 1);
  }
  // Having no factory is not a failure: the environment texture is left unset and Init still
  // succeeds.
  if (!m_factory) return true;
  const std::string envName = FolderOf("Avatar") + "EvnG.DDS";
  if (NiPointer<NiTexture> env = m_factory->GetTexture(envName.c_str(), true)) SetEnvironmentTexture(env);
  return true;
}

// The old map goes first, so any failure leaves no map loaded. The factory is renewed before the
// name is checked, which means a rejected name such as "town.map" still leaves a fresh factory
// behind.
bool GeSceneModuleImpl::LoadMap(const char* name) {
  UnloadMap();
  if (m_map) return false;
  GeFactoryModule* factories = GetGeFactoryModule();
  if (!factories) return false;
  DeleteFactory();
  m_factory = factories->CreateAssetFactory("Data\\Scene\\Model\\Texture\\");
  // Names come from scripts and the server: one plain component without an extension.
  if (!name || std::strchr(name, '.') || !GbkIsPlainFileName(name)) return false;
  auto* map = new GeSceneMapImpl;
  if (m_camera) m_camera->SetMode(0);
  if (!map->Load(name)) {
    delete map;
    return false;
  }
  // The member is set only after Load succeeds, so Update and Render never work on a map that
  // failed to load.
  m_map = map;
  return true;
}

// The map is deleted before the factory. Afterwards m_factory stays null until the next LoadMap,
// which is why its users test it.
void GeSceneModuleImpl::UnloadMap() {
  delete m_map;
  m_map = nullptr;
  DeleteFactory();
}

// The actor is kept as a raw pointer and null clears the focus. Update skips the camera, map and
// shadow map while there is no focus. The model view camera keeps its own target.
void GeSceneModuleImpl::SetFocusActor(GeActor* actor) {
  m_focus = actor;
  if (m_camera) m_camera->SetTarget(actor);
  if (m_followCamera) {
    m_followCamera->SetTarget(actor);
    m_followCamera->Reposition();
  }
}

// Drops each pointer the module holds to this actor; it runs through the actor-gone hook. The
// scene camera is checked apart from the focus because its target can differ from it. The
// highlight is stored as a handle, so it has to be resolved to an actor before it can be compared.
void GeSceneModuleImpl::ForgetActor(GeActor* actor) {
  if (!actor) return;
  if (m_focus == actor) SetFocusActor(nullptr);
  if (m_camera && m_camera->GetTarget() == actor) m_camera->SetTarget(nullptr);
  if (m_modelViewCamera && m_modelViewCamera->GetTarget() == actor) m_modelViewCamera->SetTarget(nullptr);
  if (m_map) m_map->ForgetActor(actor);
  UnregisterCanvasActor(actor);
  if (GeEntityModuleImpl* entities = GeEntityModuleImpl::Peek()) {
    if (m_highlight && entities->GetActorByHandle(m_highlight) == actor) m_highlight = 0;
  }
}

// Each call issues a new id, even for an actor already registered, and null gives 0.
// UnregisterCanvasActor removes all entries of the actor at once, unlike UnregisterUpdatable,
// which removes one.
uint64_t GeSceneModuleImpl::RegisterCanvasActor(GeActor* actor) {
  if (!actor) return 0;
  const uint64_t id = ++m_lastCanvasActor;
  m_canvasActors[id] = actor;
  return id;
}

void GeSceneModuleImpl::UnregisterCanvasActor(GeActor* actor) {
  // Erasing returns the following iterator, so the walk goes on safely past removed entries.
  for (auto it = m_canvasActors.begin(); it != m_canvasActors.end();)
    it = it->second == actor ? m_canvasActors.erase(it) : std::next(it);
}

GeActor* GeSceneModuleImpl::FindCanvasActor(uint64_t id) const {
  const auto it = m_canvasActors.find(id);
  return it == m_canvasActors.end() ? nullptr : it->second;
}

uint64_t GeSceneModuleImpl::RegisterUpdatable(GeSceneUpdatable* object) {
  if (!object) return 0;
  const uint64_t id = PeekUpdatableCounter();
  // Carries into the high half when the low half wraps: after low 0xFFFFFFFF, high 0 comes low 0,
  // high 1, and the 64-bit ids keep rising.
  if (++g_counterLow == 0) ++g_counterHigh;
  m_updatables.emplace(id, object);
  return id;
}

void GeSceneModuleImpl::UnregisterUpdatable(GeSceneUpdatable* object) {
  for (auto it = m_updatables.begin(); it != m_updatables.end(); ++it) {
    if (it->second == object) {
      m_updatables.erase(it);
      return;
    }
  }
}

GeSceneUpdatable* GeSceneModuleImpl::FindUpdatable(uint32_t low, uint32_t high) {
  auto it = m_updatables.find((uint64_t(high) << 32) | low);
  return it == m_updatables.end() ? nullptr : it->second;
}

// Scales the camera's 0 to 1 coordinates to render target pixels and flips the vertical axis. On
// an 800 by 600 target, u 0.25 and v 0.75 give x 200 and y 150. The camera's verdict is returned
// last, so x and y can be written even when the result is false.
bool GeSceneModuleImpl::ProjectToScreen(const GePoint3& point, float& x, float& y) {
  NiCamera* camera = m_camera ? m_camera->GetNiCamera() : nullptr;
  if (!camera) return false;
  float u = 0.0f, v = 0.0f;
  const bool ok = camera->ProjectToScreen(point, u, v, 0.00001f);
  // The largest float marks a coordinate that was not computed; scaling it would yield a
  // meaningless position, so x and y stay untouched.
  if (u == 3.4028235e38f || v == 3.4028235e38f) return false;
  float w = 0.0f, h = 0.0f;
  GeRenderTargetSize(w, h);
  x = u * w;
  y = (1.0f - v) * h;
  return ok;
}

bool GeSceneModuleImpl::ProjectToScreenInt(const GePoint3& point, int32_t& x, int32_t& y) {
  float fx = 0.0f, fy = 0.0f;
  if (!ProjectToScreen(point, fx, fy)) return false;
  // Saturates because a float outside the int32 range has no defined plain conversion.
  x = SaturateToInt32(fx);
  y = SaturateToInt32(fy);
  return true;
}

bool GeSceneModuleImpl::ScreenToRay(int32_t x, int32_t y, GePoint3& origin, GePoint3& direction) {
  NiCamera* camera = m_camera ? m_camera->GetNiCamera() : nullptr;
  // Negative positions must be turned away before the unsigned casts below, where -1 would become
  // 4294967295.
  if (!camera || x < 0 || y < 0) return false;
  float w = 0.0f, h = 0.0f;
  // The far edges are exclusive: at a width of 800 the last accepted x is 799. The check is
  // skipped when the target size can't be had.
  if (GeRenderTargetSize(w, h) && (float(x) >= w || float(y) >= h)) return false;
  return camera->WindowPointToRay(uint32_t(x), uint32_t(y), origin, direction);
}

// Unlike ProjectToScreen, a failed projection returns before x and y are written.
bool GeSceneModuleImpl::ProjectToScreenDepth(const GePoint3& point, float& x, float& y, float& depth) {
  NiCamera* camera = m_camera ? m_camera->GetNiCamera() : nullptr;
  if (!camera) return false;
  float u = 0.0f, v = 0.0f;
  if (!camera->ProjectToScreenWithDepth(point, u, v, depth, 0.00001f)) return false;
  float w = 0.0f, h = 0.0f;
  GeRenderTargetSize(w, h);
  x = u * w;
  y = (1.0f - v) * h;
  return true;
}

bool GeSceneModuleImpl::OnInput(GeInputEvent& event) {
  // The camera gets first pick of the event; the map sees it only if the camera did not use it.
  if (m_camera && m_camera->OnWheel(event)) return true;
  return m_map ? m_map->OnInput(event) : false;
}

void GeSceneModuleImpl::SetClock(float (*time)(), float (*timeScale)()) {
  m_time = time;
  m_timeScale = timeScale;
}

void GeSceneModuleImpl::Update(float dt) {
  // Written every frame, so shadow settings changed elsewhere can't switch shadows on while there
  // is no shadow map to draw them.
  if (!m_shadowMap) {
    GeSceneOptionSettings& scene = GetDisplaySettings().scene;
    scene.shadowLevel = scene.effectShadowLevel = scene.avatarShadowLevel = 0;
  }
  if (m_factory) m_factory->SweepCaches();
  if (GeEntityModuleImpl* entities = GeEntityModuleImpl::Peek()) {
    if (GeAssetFactory* f = entities->GetAssetFactory()) f->SweepCaches();
  }
  if (m_map && m_focus) {
    // The camera moves first so that the zoom ratio read below for the shadow map is this frame's.
    // It takes the plain dt, as do the updatables, while the map's time is stretched by the time
    // scale.
    if (m_camera) m_camera->Update(dt);
    const float scale = m_timeScale ? m_timeScale() : 1.0f;
    m_map->Update(dt * scale);
    const float r = m_camera ? m_camera->GetZoomRatio() : 0.0f;
    if (m_shadowMap) {
      if (GeMapEnvironment* environment = GetCurrentMapEnvironment())
        m_shadowMap->Update(environment->GetLightDirection(), m_focus->GetPosition(), r);
    }
  }
  GeDistanceLOD* lod = GeDistanceLOD::Instance();
  // Distance LOD and update throttling are switched off while the updatables run, unless m_keepLOD
  // is set, and then put back as they were. Both are shared settings, so leaving this function in
  // between would leave them off for everyone else.
  const uint8_t lodWas = lod->m_enabled;
  const bool throttleWas = GeUpdateThrottle::IsEnabled();
  if (!m_keepLOD) {
    lod->m_enabled = 0;
    GeUpdateThrottle::SetEnabled(false);
  }
  // An update may register or unregister objects: step by id, looking each next one up again.
  uint64_t next = 0;
  while (true) {
    auto it = m_updatables.lower_bound(next);
    if (it == m_updatables.end()) break;
    // Taken before Update, which may erase this very entry and invalidate the iterator. With ids
    // 1, 2 and 5, next is 3 after the second, and lower_bound finds 5. Objects registered during
    // the pass get higher ids as the counter rises, so they are updated in the same pass.
    next = it->first + 1;
    it->second->Update(dt);
    // The id after the highest 64-bit value wraps to 0, which would start the whole pass again.
    if (next == 0) break;
  }
  if (!m_keepLOD) {
    lod->m_enabled = lodWas;
    GeUpdateThrottle::SetEnabled(throttleWas);
  }
}

void GeSceneModuleImpl::Render() {
  if (!m_map) return;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics) return;
  const int32_t level = GetDisplaySettings().scene.shadowLevel;
  // The shadow casters are drawn in their own pass, before the main camera and post-process scene
  // are set up.
  if (level != 0 && m_shadowMap) {
    m_shadowMap->BeginPass();
    m_map->RenderShadowCasters(level);
    m_shadowMap->EndPass(graphics->VisibleSetSize() > 0);
  }
  graphics->SetCamera(m_camera);
  GePostProcessGroup* group = graphics->GetPostProcessGroup();
  // The map has to be drawn between BeginScene and the group's Render, which finishes the frame.
  // Without a clock the effects get time 0.
  group->BeginScene();
  m_map->Render();
  group->Render(m_time ? m_time() : 0.0f);
}

void GeSceneModuleImpl::DrawStatistics() {
  if (m_map) m_map->DrawStatistics();
  if (m_factory) m_factory->DrawStatistics("Scene Module", 500.0f, 200.0f, GeColor{0.0f, 1.0f, 1.0f, 1.0f});
  GeEntityModuleImpl* entities = GeEntityModuleImpl::Peek();
  if (entities && entities->GetAssetFactory())
    entities->GetAssetFactory()->DrawStatistics("Entity Module", 500.0f, 350.0f, GeColor{1.0f, 1.0f, 0.0f, 1.0f});
  if (!ResourceCachePrintFlag) return;
  const int32_t actors = entities ? int32_t(entities->GetActorInfo().GetActorCount()) : 0;
  const std::string text = GeFormat("ActorInfoMgr Count: %d \n NiRefObject::GetRefCount: %d \n", actors,
                                    int32_t(NiRefObject::GetLiveObjectCount()));
  // The text is cut to 511 characters before drawing.
  DrawDebugText(text.substr(0, 511).c_str(), 500.0f, 550.0f, 0xFFFF00FFu);
}

void GeSceneModuleImpl::DrawProjectedDecal(uint32_t a, uint32_t b) {
  if (m_map) m_map->DrawProjectedDecal(a, b);
}

void GeSceneModuleImpl::PurgeCaches() {
  if (m_factory) m_factory->PurgeCaches();
  if (GeEntityModuleImpl* entities = GeEntityModuleImpl::Peek()) {
    if (GeAssetFactory* f = entities->GetAssetFactory()) f->PurgeCaches();
  }
}

void GeSceneModuleImpl::SetHighlightActor(uint32_t handle) {
  GeOptionModuleImpl* options = GeOptionModuleImpl::Peek();
  // The handle is kept only if option 4 reads 16 at the time of the call; otherwise the current
  // highlight is cleared, whatever was passed.
  m_highlight = options && options->GetOption(4) == 16 ? handle : 0;
}

void GeSceneModuleImpl::RefreshCameraProjection() {
  if (m_camera) m_camera->RebuildProjection();
}

bool GeSceneModuleImpl::SetCameraMoveState(bool start, bool zoomIn) {
  return m_camera ? m_camera->SetZoomState(start, zoomIn) : false;
}

GeSceneModule* GetGeSceneModule() { return GeSceneModuleImpl::Instance(); }
