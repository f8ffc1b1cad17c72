#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"

namespace {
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
  if (GeSceneMapImpl* map = RoadMarkSceneMap()) map->AttachObject(held.get());
  return held;
}

void DetachSceneEffect(std::unique_ptr<SceneEffect>& effect) {
  if (!effect) return;
  if (GeSceneMapImpl* map = RoadMarkSceneMap()) map->DetachObject(effect.get());
  effect.reset();
}

GeEffect* GetSceneEffect(const SceneEffect* effect) { return effect ? effect->Get() : nullptr; }

AxRoadMark::AxRoadMark() = default;
AxRoadMark::~AxRoadMark() = default;

void AxRoadMark::Show(const GePoint3&) { TraceGameCall("AxRoadMark::Show"); }

void AxRoadMark::CreateMarks() {
  TraceGameCall("AxRoadMark::CreateMarks");
  GeSceneMapImpl* map = RoadMarkSceneMap();
  if (!map) return;
  GeEntityModule* entities = GeEntityModuleImpl::Peek();
  for (std::unique_ptr<SceneEffect>& mark : m_marks) {
    if (mark) {
      map->AttachObject(mark.get());
    } else if (entities) {
      GeEffect::MarkDesc desc;
      desc.modelFile = "PickMark.nif";
      desc.scale = 1.5f;
      mark = AttachSceneEffect(entities->CreateEffect(desc, 0));
    }
  }
}

int AxRoadMark::RemoveMarks() {
  TraceGameCall("AxRoadMark::RemoveMarks");
  if (!RoadMarkSceneMap()) return -1;
  // The marks are released with their scene: the next scene makes them anew.
  for (std::unique_ptr<SceneEffect>& mark : m_marks) DetachSceneEffect(mark);
  return 0;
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

void AIManager::Update(float) { TraceGameCall("AIManager::Update"); }

AIManager* GetAIManager() {
  static AIManager manager;
  return &manager;
}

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

void LoadHelpConfig() { TraceGameCall("LoadHelpConfig"); }

MapTransConditionSupport* GetMapTransConditionSupport() {
  static MapTransConditionSupport support;
  return &support;
}
