/*
 * Flags the target particle system for a reset when the controller's scaled time falls back.
 * Update compares each scaled time with the one kept from the update before and only sets the
 * flag. The kept time is the class's one field and is not streamed, so the streaming methods just
 * call NiTimeController.
 */
#include "scenegraph/particle/NiPSysResetOnLoopCtlr.h"

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/particle/NiParticleSystem.h"

NiImplementRTTI(NiPSysResetOnLoopCtlr, NiTimeController);
NiImplementCreate(NiPSysResetOnLoopCtlr)

void NiPSysResetOnLoopCtlr::Update(float time) {
  // Set on every update, so a cycle type from a file or a caller does not last.
  SetCycleType(LOOP);
  auto* system = NiDynamicCast<NiParticleSystem>(m_pkTarget);
  if (!system || SkipsUpdate(time)) return;
  if (m_fLastLoopTime == NEVER_UPDATED) m_fLastLoopTime = m_fLastScaledTime;
  // Scaled times 0.2, 0.9, 0.1 reset on the third, as 0.1 < 0.9; an equal time does not. On the
  // first update both sides are equal.
  if (m_fLastScaledTime < m_fLastLoopTime) system->SetResetSystem(true);
  m_fLastLoopTime = m_fLastScaledTime;
}

bool NiPSysResetOnLoopCtlr::HasValidTarget() const { return NiDynamicCast<NiParticleSystem>(m_pkTarget) != nullptr; }

void NiPSysResetOnLoopCtlr::LoadBinary(NiNifStream& stream) { NiTimeController::LoadBinary(stream); }
void NiPSysResetOnLoopCtlr::LinkObject(NiNifStream& stream) { NiTimeController::LinkObject(stream); }
bool NiPSysResetOnLoopCtlr::RegisterStreamables(NiNifStream& stream) {
  return NiTimeController::RegisterStreamables(stream);
}
void NiPSysResetOnLoopCtlr::SaveBinary(NiNifStream& stream) { NiTimeController::SaveBinary(stream); }
bool NiPSysResetOnLoopCtlr::IsEqual(NiObject* other) { return NiTimeController::IsEqual(other); }

NiObject* NiPSysResetOnLoopCtlr::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysResetOnLoopCtlr;
  CopyMembers(clone, process);
  return clone;
}

// The clone starts as never updated.
void NiPSysResetOnLoopCtlr::CopyMembers(NiPSysResetOnLoopCtlr* dest, NiCloningProcess& process) {
  NiTimeController::CopyMembers(dest, process);
}

void NiPSysResetOnLoopCtlr::GetViewerStrings(NiViewerTextArray* strings) {
  NiTimeController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiPSysResetOnLoopCtlr"));
}
