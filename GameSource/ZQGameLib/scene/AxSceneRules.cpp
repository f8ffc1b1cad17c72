#include "GameSource/ZQGameLib/scene/AxSceneRules.h"

#include "GameSource/ZQGameLib/common/GameCallTrace.h"

AxNPCControl::AxNPCControl() : m_currentNpcId(0), m_npcActive(false) {}

void AxNPCControl::Update(float) { TraceGameCall("AxNPCControl::Update"); }

AxNPCControl* GetNPCControl() {
  static AxNPCControl control;
  return &control;
}
