/*
 * Moves a ring of ground marks to move destinations, keeps the scene's focus actor, reads two
 * return settings from an ini file and asks scripts whether a map transfer may go ahead. The scene
 * module is looked up anew on each use, so the functions here cope with a missing scene or map.
 * Marks have to be created and attached before Place has a visible effect, because it only moves
 * an existing one. Effects are detached before they are released, as the map works with plain
 * pointers to them. The focus actor, the settings and the replacement transfer check are
 * file-level state.
 */
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"

#include <cmath>
#include <string>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"

namespace {
// Not owned: the focus has to be cleared or changed before the actor is destroyed.
GeActor* g_focusActor = nullptr;
}  // namespace

namespace {
GeSceneMapImpl* RoadMarkSceneMap() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetSceneMap() : nullptr;
}
}  // namespace

std::unique_ptr<SceneEffect> AttachSceneEffect(GeEntityPtr effect) {
  if (!effect) return nullptr;
  auto held = std::make_unique<SceneEffect>(std::move(effect));
  // Without a map the holder is still returned, but unattached, and nothing here attaches it
  // later.
  if (GeSceneMapImpl* map = RoadMarkSceneMap()) map->AttachObject(held.get());
  return held;
}

void DetachSceneEffect(std::unique_ptr<SceneEffect>& effect) {
  if (!effect) return;
  // Has to come before the reset, or the map would keep a pointer to a destroyed holder.
  if (GeSceneMapImpl* map = RoadMarkSceneMap()) map->DetachObject(effect.get());
  effect.reset();
}

GeEffect* GetSceneEffect(const SceneEffect* effect) { return effect ? effect->Get() : nullptr; }

AxRoadMark::AxRoadMark() = default;
AxRoadMark::~AxRoadMark() = default;

int AxRoadMark::Place(const GePoint3& point) {
  TraceGameCall("AxRoadMark::Place");
  if (GeEffect* mark = GetSceneEffect(m_marks[m_next].get())) mark->SetPosition(point);
  // The index moves on even when the slot is empty. After 5 it returns to 0, so the seventh
  // placement moves the first mark again.
  m_next = (m_next + 1) % kMarkCount;
  return 0;
}

// Fills only empty slots. If the entity module is missing or an effect cannot be created, the slot
// stays empty and the next call tries again; with add set, marks that already exist are attached
// as well.
void AxRoadMark::MakeMissing(bool add) {
  GeSceneMapImpl* map = RoadMarkSceneMap();
  if (!map) return;
  GeEntityModule* entities = GeEntityModuleImpl::Peek();
  for (std::unique_ptr<SceneEffect>& mark : m_marks) {
    if (!mark && entities) {
      GeEffect::MarkDesc desc;
      desc.modelFile = "PickMark.nif";
      desc.scale = 1.5f;
      GeEntityPtr effect = entities->CreateEffect(desc, 0);
      if (effect) mark = std::make_unique<SceneEffect>(std::move(effect));
    }
    if (mark && add) map->AttachObject(mark.get());
  }
}

void AxRoadMark::CreateMarks() {
  TraceGameCall("AxRoadMark::CreateMarks");
  MakeMissing(true);
}

// The marks are detached but kept, so CreateMarks can attach the same ones again.
int AxRoadMark::RemoveMarks() {
  TraceGameCall("AxRoadMark::RemoveMarks");
  GeSceneMapImpl* map = RoadMarkSceneMap();
  if (!map) return -1;
  for (std::unique_ptr<SceneEffect>& mark : m_marks)
    if (mark) map->DetachObject(mark.get());
  return 0;
}

void AxRoadMark::OnEnterWorld() {
  m_next = 0;
  MakeMissing(false);
}

void AxRoadMark::OnLeaveWorld() {
  if (GeSceneMapImpl* map = RoadMarkSceneMap())
    for (std::unique_ptr<SceneEffect>& mark : m_marks)
      if (mark) map->DetachObject(mark.get());
  // Runs even without a map, so the effects are released in either case.
  for (std::unique_ptr<SceneEffect>& mark : m_marks) mark.reset();
}

// Null stands both for an index outside 0 to 5 and for a mark not made yet.
GeEffect* AxRoadMark::GetMark(int index) const {
  return index >= 0 && index < kMarkCount ? GetSceneEffect(m_marks[index].get()) : nullptr;
}

int AxRoadMark::CountMarks() const {
  int count = 0;
  for (const auto& mark : m_marks) count += mark ? 1 : 0;
  return count;
}

AxRoadMark* GetRoadMark() {
  static AxRoadMark mark;
  return &mark;
}

// The actor is remembered even without a scene, but the scene is not told later; another call is
// needed once it exists. Null skips the map step and still clears the scene's focus, leaving the
// former actor registered with the map.
void SetSceneFocusActor(GeActor* actor) {
  TraceGameCall(actor ? "SetSceneFocusActor" : "SetSceneFocusActor(null)");
  g_focusActor = actor;
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (!scene) return;
  // Registered once with the map (a second add would draw it twice), followed by the camera.
  if (GeSceneMapImpl* map = actor ? scene->GetSceneMap() : nullptr) {
    map->RemoveActor(actor);
    map->AddActor(actor);
  }
  scene->SetFocusActor(actor);
}

GeActor* GetSceneFocusActor() { return g_focusActor; }

namespace {
// These starting values repeat the fallbacks in LoadHelpConfig; change both together.
float g_returnSpeed = 900.0f;
float g_fastReturn = 1.5f;

// Infinity would pass the test for a positive value, hence the separate finite check.
float HelpValue(float value, float fallback) { return std::isfinite(value) && value > 0.0f ? value : fallback; }
}  // namespace

void LoadHelpConfig() {
  TraceGameCall("LoadHelpConfig");
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Config") : nullptr;
  GeIniDocument document;
  // Folder and file name are joined without a separator, so the folder text has to end with one;
  // with no folder the bare file name is tried.
  if (!document.Load((std::string(folder ? folder : "") + "ZQHelpConfig.ini").c_str())) return;
  g_returnSpeed = HelpValue(document.GetFloat("Monster", "ReturnSpeed"), 900.0f);
  g_fastReturn = HelpValue(document.GetFloat("Monster", "FastReturn"), 1.5f);
}

float GetHelpReturnSpeed() { return g_returnSpeed; }
float GetHelpFastReturn() { return g_fastReturn; }

bool MapTransConditionSupport::CheckTransfer(const char* context, int32_t parameter) {
  // Both answers start as false, so a script call that writes no result counts as a refusal.
  bool levelMet = false;
  GeLuaCall("CheckMapTransLevelCondition").Invoke(&GeLuaReadBool, &levelMet, parameter);
  if (!levelMet) return false;
  bool resourcesReady = false;
  GeLuaCall("SceneResourcePrompt").Invoke(&GeLuaReadBool, &resourcesReady, context ? context : "", parameter);
  return resourcesReady;
}

namespace {
// Not owned: a replacement must outlive its use here, or be taken out by setting null, which
// brings the built-in check back.
MapTransConditionSupport* g_transferSupport = nullptr;
}
MapTransConditionSupport* GetMapTransConditionSupport() {
  static MapTransConditionSupport support;
  return g_transferSupport ? g_transferSupport : &support;
}
void SetMapTransConditionSupport(MapTransConditionSupport* support) { g_transferSupport = support; }
