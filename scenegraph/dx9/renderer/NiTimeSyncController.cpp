/*
 * Finds or adds one float extra datum on the target and writes the time of each update that is not
 * skipped into it.
 */
#include "scenegraph/dx9/renderer/NiTimeSyncController.h"

#include "scenegraph/core/object/NiObjectNET.h"

NiImplementRTTI(NiTimeSyncController, NiTimeController);

NiTimeSyncController::NiTimeSyncController() {
  SetBit(COMPUTESCALEDTIME_MASK, false);
  m_fLoKeyTime = 0.0f;
  m_fHiKeyTime = 0.0f;
}

NiTimeSyncController::~NiTimeSyncController() = default;

void NiTimeSyncController::Update(float time) {
  if (!GetTarget() || !m_spUpdateTime || SkipsUpdate(time)) return;
  m_spUpdateTime->SetValue(time);
}

void NiTimeSyncController::SetTarget(NiObjectNET* target) {
  NiTimeController::SetTarget(target);
  // Dropped before the null check, so a controller without a target no longer writes to the old
  // target's value.
  m_spUpdateTime = nullptr;
  if (!target) return;
  const NiInternedString name("NDL_UpdateTime");  // per call: the string table may restart
  if (auto* found = NiDynamicCast<NiFloatExtraData>(target->GetExtraData(name))) {
    m_spUpdateTime = found;
    return;
  }
  NiPointer<NiFloatExtraData> fresh = new NiFloatExtraData(0.0f);
  // Kept only if the target accepts it; otherwise the pointer stays null and Update returns early.
  if (target->AddExtraData(name, fresh)) m_spUpdateTime = fresh;
}

NiTimeSyncController* NiTimeSyncController::AttachOnce(NiObjectNET* target) {
  if (!target) return nullptr;
  if (NiTimeController* found = target->GetControllerOfKind(ms_RTTI)) {
    return static_cast<NiTimeSyncController*>(found);
  }
  NiPointer<NiTimeSyncController> controller = new NiTimeSyncController;
  target->PrependController(controller);
  controller->SetTarget(target);
  return controller;
}
