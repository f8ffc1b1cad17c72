#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"

namespace {
GeActor* g_focusActor = nullptr;
}  // namespace

void AxRoadMark::Show(const GePoint3&) { TraceGameCall("AxRoadMark::Show"); }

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
