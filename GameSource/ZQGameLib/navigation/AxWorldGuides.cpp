#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"

namespace {
GeActor* g_focusActor = nullptr;
}  // namespace

class AxRoadMark::Mark : public GeSceneAttachable {
public:
  explicit Mark(GeEntityPtr effect) : m_effect(std::move(effect)) {}
  void Update(float dt) override {
    if (m_effect) m_effect->Update(dt);
  }
  void Draw() override {
    if (m_effect) m_effect->Draw();
  }

private:
  GeEntityPtr m_effect;
};

namespace {
GeSceneMapImpl* RoadMarkSceneMap() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetSceneMap() : nullptr;
}
}  // namespace

AxRoadMark::AxRoadMark() = default;

AxRoadMark::~AxRoadMark() {
  for (Mark*& mark : m_marks) {
    delete mark;
    mark = nullptr;
  }
}

void AxRoadMark::Show(const GePoint3&) { TraceGameCall("AxRoadMark::Show"); }

void AxRoadMark::CreateMarks() {
  TraceGameCall("AxRoadMark::CreateMarks");
  GeSceneMapImpl* map = RoadMarkSceneMap();
  if (!map) return;
  GeEntityModule* entities = GeEntityModuleImpl::Peek();
  for (Mark*& mark : m_marks) {
    if (!mark && entities) {
      GeEffect::MarkDesc desc;
      desc.modelFile = "PickMark.nif";
      desc.scale = 1.5f;
      if (GeEntityPtr effect = entities->CreateEffect(desc, 0)) mark = new Mark(std::move(effect));
    }
    if (mark) map->AttachObject(mark);
  }
}

int AxRoadMark::RemoveMarks() {
  TraceGameCall("AxRoadMark::RemoveMarks");
  GeSceneMapImpl* map = RoadMarkSceneMap();
  if (!map) return -1;
  // The marks are released with their scene: the next scene makes them anew.
  for (Mark*& mark : m_marks) {
    if (!mark) continue;
    map->DetachObject(mark);
    delete mark;
    mark = nullptr;
  }
  return 0;
}

int AxRoadMark::CountMarks() const {
  int count = 0;
  for (const Mark* mark : m_marks) count += mark ? 1 : 0;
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
}

GeActor* GetSceneFocusActor() { return g_focusActor; }

void LoadHelpConfig() { TraceGameCall("LoadHelpConfig"); }

MapTransConditionSupport* GetMapTransConditionSupport() {
  static MapTransConditionSupport support;
  return &support;
}
