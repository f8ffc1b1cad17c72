/*
 * Supplies the base controller's position tracking and the lookup of flight targets through one
 * installed manager.
 */
#include "GameSource/ZQGameLib/spells/UCinematicController.h"

#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"

namespace {
CCMTControllerTargetManager* g_targetManager = nullptr;
}  // namespace

void UCinematicController::Update(float) { KeepLastPosition(); }

void UCinematicController::KeepLastPosition() {
  // Without an object the previous position stays.
  if (m_object) m_lastPosition = m_object->origin;
}

void SetCtrlTargetManager(CCMTControllerTargetManager* manager) { g_targetManager = manager; }
CCMTControllerTargetManager* GetCtrlTargetManager() { return g_targetManager; }

NiPointer<CCMTControllerTargetIntf> FindCtrlTarget(uint64_t id) {
  // Callers must test the result, as it can be null even with a manager.
  return g_targetManager ? g_targetManager->FindTarget(id) : NiPointer<CCMTControllerTargetIntf>();
}
