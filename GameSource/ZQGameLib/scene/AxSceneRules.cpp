#include "GameSource/ZQGameLib/scene/AxSceneRules.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"

void AxSceneManager::Update(float) { TraceGameCall("AxSceneManager::Update"); }
void AxNPCControl::Update(float) { TraceGameCall("AxNPCControl::Update"); }

AxNPCControl* GetNPCControl() {
  static AxNPCControl control;
  return &control;
}
