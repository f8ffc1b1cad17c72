/*
 * Drives a particle system from the controller chain: each due update passes the controller's
 * scaled time to UpdateSystem. SetTarget places this controller last in the target's chain, so
 * that controllers ahead of it have set their values before the system steps. It adds no fields,
 * so streaming, comparison and copying go to NiTimeController.
 */
#include "scenegraph/particle/NiPSysUpdateCtlr.h"

#include "scenegraph/core/object/NiObjectNET.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/particle/NiParticleSystem.h"

NiImplementRTTI(NiPSysUpdateCtlr, NiTimeController);
NiImplementCreate(NiPSysUpdateCtlr)

void NiPSysUpdateCtlr::Update(float time) {
  SetCycleType(CLAMP);
  // The range is open only while SkipsUpdate runs, so that clamping cuts off no time; it goes back
  // to 0 afterwards, whether or not the update is due.
  m_fLoKeyTime = -3.4028235e38f;
  m_fHiKeyTime = 3.4028235e38f;
  const bool due = !SkipsUpdate(time);
  m_fLoKeyTime = 0.0f;
  m_fHiKeyTime = 0.0f;
  auto* system = NiDynamicCast<NiParticleSystem>(m_pkTarget);
  if (system && due) system->UpdateSystem(m_fLastScaledTime);
}

void NiPSysUpdateCtlr::SetTarget(NiObjectNET* target) {
  NiTimeController::SetTarget(target);
  if (!m_pkTarget) return;
  // Finds the tail before unlinking, while the chain is whole. A chain of this, A, B becomes A, B,
  // this.
  NiTimeController* last = m_pkTarget->GetControllers();
  if (!last) return;
  while (last->GetNext()) last = last->GetNext();
  if (last == this) return;
  // Leaving the chain may drop the last reference to this controller, so the local pointer keeps
  // it alive until the tail takes hold of it.
  NiPointer<NiTimeController> hold(this);
  m_pkTarget->RemoveController(this);
  last->SetNext(this);
}

bool NiPSysUpdateCtlr::HasValidTarget() const { return NiDynamicCast<NiParticleSystem>(m_pkTarget) != nullptr; }

void NiPSysUpdateCtlr::LoadBinary(NiNifStream& stream) { NiTimeController::LoadBinary(stream); }
void NiPSysUpdateCtlr::LinkObject(NiNifStream& stream) { NiTimeController::LinkObject(stream); }
bool NiPSysUpdateCtlr::RegisterStreamables(NiNifStream& stream) { return NiTimeController::RegisterStreamables(stream); }
void NiPSysUpdateCtlr::SaveBinary(NiNifStream& stream) { NiTimeController::SaveBinary(stream); }
bool NiPSysUpdateCtlr::IsEqual(NiObject* other) { return NiTimeController::IsEqual(other); }

NiObject* NiPSysUpdateCtlr::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysUpdateCtlr;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysUpdateCtlr::CopyMembers(NiPSysUpdateCtlr* dest, NiCloningProcess& process) {
  NiTimeController::CopyMembers(dest, process);
}

void NiPSysUpdateCtlr::GetViewerStrings(NiViewerTextArray* strings) {
  NiTimeController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiPSysUpdateCtlr"));
}
