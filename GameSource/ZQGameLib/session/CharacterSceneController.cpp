/*
 * Sets up and tears down the character selection and creation scene. LoadScene brings in the map,
 * cinematics, map logic, camera groups and a hidden anchor actor, then swaps the player's display
 * settings for the scene's own; UnloadScene takes these apart and puts the settings back. m_loaded
 * ties the two together: it blocks a second load and tells the unload whether there are saved
 * settings. Engine modules are looked up at each use and may be absent, so their pointers are
 * tested first.
 */
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"

#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/CameraAnimData.h"
#include "GameSource/ZQGameLib/session/CreateCharCinematics.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/units/ActorFadeTasks.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeEnvironmentSetting.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/GeSceneParts.h"

namespace {
// Points to the controller constructed last and is not owned.
CharacterSceneController* g_characterScene = nullptr;

// The engine's modules as they are: the scene never starts one (it may unload at shut-down).
GeSceneModule* SceneModule() { return GeSceneModuleImpl::Peek(); }

GeSceneCameraImpl* SceneCamera() {
  GeSceneModule* scene = SceneModule();
  return scene ? scene->GetSceneCamera() : nullptr;
}
}  // namespace

CharacterSceneController::CharacterSceneController() {
  g_characterScene = this;
  SetCurrentMapLogicSource(&CurrentSessionMapLogic);
  CharacterSceneGroups::InstallShowTaskHandler();
}

CharacterSceneController::~CharacterSceneController() {
  if (m_loaded) UnloadScene();
  // Cleared only if it still points here, so destroying an older controller does not drop a newer
  // one.
  if (g_characterScene == this) g_characterScene = nullptr;
}

AxMapLogic* CharacterSceneController::CreateMapLogicOnce() {
  // The controller keeps ownership and callers borrow the pointer. UnloadScene resets it, after
  // which the next call makes a new one.
  if (!m_mapLogic) m_mapLogic = std::make_unique<AxMapLogic>();
  return m_mapLogic.get();
}

void CharacterSceneController::OnSceneMapLoaded(const MapWalkGrid& grid, const std::string& mapFolderName) {
  SetCurrentMapFolderName(mapFolderName);
  // Goes through CreateMapLogicOnce, so it makes no difference whether this or LoadScene needs the
  // map logic first.
  CreateMapLogicOnce()->LoadOrBuildNaviQuad(grid);
}

void CharacterSceneController::LoadScene() {
  TraceGameCall("CharacterSceneController::LoadScene");
  // Loaded once: the procedures only load an unloaded scene.
  if (m_loaded) return;
  ClearTasks();
  GeSceneModule* scene = SceneModule();
  if (scene) scene->LoadMap(kCharacterSceneMap);

  CreateCharCinematics& cinematics = CreateCharCinematics::Instance();
  cinematics.Load();
  // Asks the script for 5 * 2 * 3 = 30 names, one for each career, gender and slot, and preloads
  // them so that a pose change need not wait for its cinematic.
  for (int32_t career = 0; career < 5; ++career) {
    for (int32_t gender = 0; gender < 2; ++gender) {
      for (int32_t slot = 0; slot < 3; ++slot) {
        std::string name;
        GeLuaCall("GetCreateCharCmt").Invoke(&GeLuaReadText, &name, career, gender, slot);
        cinematics.Preload(name.c_str());
      }
    }
  }

  AxMapLogic* logic = CreateMapLogicOnce();
  SetLogicMapId(0);
  SetCurrentMapFolderName(kCharacterSceneMap);
  logic->LoadLogicFile(kCharacterSceneMap);

  GeSceneCameraImpl* camera = SceneCamera();
  if (camera) {
    // Read before the override, because UnloadScene gives this value back to the camera.
    m_defaultFarDistance = camera->GetFarDistance();
    camera->SetFarDistance(kSceneFarDistance);
    camera->SetMode(1);
  }
  m_groups = std::make_unique<CharacterSceneGroups>(camera ? camera->GetNiCamera() : nullptr);
  // The groups load before the anchor is made, since the anchor's position below comes from their
  // home point.
  m_groups->Load(camera_anim::kFileName);

  m_objects = std::make_unique<AxObjectManager>();
  // The anchor belongs to m_objects and m_anchor only borrows it. UnloadScene removes it by handle
  // and clears the pointer before the manager goes.
  m_anchor = static_cast<Unit*>(m_objects->Create(kObjManPlayer));
  if (m_anchor) {
    const char* monster = PathManager::Instance() ? PathManager::Instance()->GetFolder("Monster") : nullptr;
    m_anchor->CreateActorFromFile((std::string(monster ? monster : "") + kCharacterSceneAnchorFile).c_str(), 0);
    if (GeActor* actor = m_anchor->GetActor()) {
      // The anchor is never seen; it exists to give the scene a focus actor at the home point.
      actor->SetSelected(false);
      actor->SetVisible(false);
      actor->SetPosition(m_groups->GetHomePoint());
      if (scene) scene->SetFocusActor(actor);
    }
  }

  if (scene) m_groups->AddActorsToScene(scene->GetSceneMap());
  // From here on UnloadScene will restore settings, so the save on the next line has to follow
  // every successful load.
  m_loaded = true;
  SaveAndOverrideSettings();
}

void CharacterSceneController::UnloadScene() {
  TraceGameCall("CharacterSceneController::UnloadScene");
  if (m_mapLogic) m_mapLogic->UnloadMap();
  m_mapLogic.reset();
  ClearTasks();
  GeSceneModule* scene = SceneModule();
  if (GeSceneCameraImpl* camera = SceneCamera()) {
    camera->SetFarDistance(m_defaultFarDistance);
    camera->SetMode(0);
  }
  // The scene lets go of the focus actor before the anchor that owns it is removed, or it would
  // keep a dangling pointer.
  if (scene) scene->SetFocusActor(nullptr);
  if (m_objects && m_anchor) m_objects->Remove(m_anchor->GetHandle());
  m_anchor = nullptr;
  m_objects.reset();
  if (m_groups) {
    // Cinematics stop while their actors still exist, and the actors leave the scene map before
    // Clear lets go of them.
    m_groups->StopAllCinematics();
    if (scene) m_groups->RemoveActorsFromScene(scene->GetSceneMap());
    m_groups->Clear();
    m_groups.reset();
  }
  const bool wasLoaded = m_loaded;
  m_loaded = false;
  // Comes after the groups are cleared, because CSelectedManAvator::Destroy still unregisters its
  // actor with these cinematics.
  CreateCharCinematics::Instance().Unload();
  // Skipped for a scene that was not loaded; m_saved would then hold nothing worth writing back.
  if (wasLoaded) RestoreSettings();
  if (scene) scene->PurgeCaches();
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) {
    if (GeDX9Renderer* renderer = graphics->GetRenderer()) {
      // Evicting drops the video-memory copies of managed resources. Direct3D keeps the
      // system-memory copies and uploads them again on use, so this frees room for the next map.
      if (IDirect3DDevice9* device = renderer->GetD3DDevice()) device->EvictManagedResources();
    }
  }
}

// Must run once per load: a second call would save the scene's overrides as if they were the
// player's values. The m_loaded check in LoadScene prevents that.
void CharacterSceneController::SaveAndOverrideSettings() {
  GeOptionModule* options = GeOptionModuleImpl::Peek();
  GeDisplaySettings& display = GetDisplaySettings();
  TerrainRenderSettings& terrain = GetTerrainRenderSettings();
  // Records that a value was really read, so RestoreSettings does not write the fallback 0 into a
  // module that appeared later.
  m_saved.hasQualityOption = options != nullptr;
  m_saved.qualityOption = options ? options->GetOption(kQualityOption) : 0;
  if (options) options->SetOption(kQualityOption, kQualityAdjustOff);
  m_saved.highlight = display.renderer.objectHighlight;
  display.renderer.objectHighlight = false;
  m_saved.alphaFade = display.scene.alphaFade;
  display.scene.alphaFade = false;
  for (int i = 0; i < TerrainRenderSettings::kVisibleCounts; ++i) {
    m_saved.visibleCounts[i] = terrain.visibleCounts[i];
    terrain.visibleCounts[i] = kSceneVisibleCount;
  }
  GeDistanceLOD* lod = GeDistanceLOD::Peek();
  m_saved.hasDistanceLod = lod != nullptr;
  m_saved.distanceLod = lod ? lod->m_enabled : 0;
  if (lod) lod->m_enabled = 0;
  m_saved.sky = IsSkyEnabled();
  SetSkyEnabled(true);
  // This flag has no saved copy; RestoreSettings sets it to true.
  terrain.halveFog = false;
}

void CharacterSceneController::RestoreSettings() {
  GeOptionModule* options = GeOptionModuleImpl::Peek();
  GeDisplaySettings& display = GetDisplaySettings();
  TerrainRenderSettings& terrain = GetTerrainRenderSettings();
  if (options && m_saved.hasQualityOption) options->SetOption(kQualityOption, m_saved.qualityOption);
  display.renderer.objectHighlight = m_saved.highlight;
  display.scene.alphaFade = m_saved.alphaFade;
  for (int i = 0; i < TerrainRenderSettings::kVisibleCounts; ++i) terrain.visibleCounts[i] = m_saved.visibleCounts[i];
  GeDistanceLOD* lod = GeDistanceLOD::Peek();
  // Needs both the object now and a value saved earlier, as either may be missing independently.
  if (lod && m_saved.hasDistanceLod) lod->m_enabled = m_saved.distanceLod;
  SetSkyEnabled(m_saved.sky);
  terrain.halveFog = true;
}

void CharacterSceneController::OnCameraArrived() {
  // Without a listener the arrival has no effect, since EnablePanelInput makes the same test.
  if (m_listener) m_listener->ShowCareerAttrib();
  EnablePanelInput(true);
}

void CharacterSceneController::EnablePanelInput(bool enabled) {
  if (m_listener) m_listener->ShowTurnButtons(enabled);
}

// Null while no controller exists, so callers have to test it, as CSelectedManAvator::OnUnselected
// does.
CharacterSceneController* GetCharacterSceneController() { return g_characterScene; }
