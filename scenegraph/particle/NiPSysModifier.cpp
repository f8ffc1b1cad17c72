/*
 * Holds the default behaviour, file reading and writing, comparison and cloning that the concrete
 * modifiers build on. The pointer to the owning system runs through most of it: the system sets
 * it, or linking a file proposes it and the post-link pass confirms it, and cloning redirects it
 * to the copied system. Loading, linking and saving follow one fixed order of values and links, so
 * a change to one needs the same change in the others.
 */
#include "scenegraph/particle/NiPSysModifier.h"

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/NiParticleSystem.h"

NiImplementRTTI(NiPSysModifier, NiObject);

void NiPSysModifier::Initialize(NiPSysData*, uint16_t) {}
void NiPSysModifier::HandleReset() {}
void NiPSysModifier::SetActive(bool active) { m_bActive = active; }
void NiPSysModifier::SetSystemPointer(NiParticleSystem* target) { m_pkTarget = target; }

void NiPSysModifier::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  stream.LoadFixedString(m_kName);
  stream.ReadValue(m_uiOrder);
  // Only the link's ID is taken here, because the system may not be loaded yet; LinkObject turns
  // it into a pointer.
  stream.ReadLinkID();
  stream.ReadBool(m_bActive);
}

void NiPSysModifier::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  // A target of another class is dropped; a system that added the modifier already keeps it.
  auto* system = NiDynamicCast<NiParticleSystem>(stream.ResolveNextLink());
  if (!m_pkTarget) m_pkTarget = system;
}

void NiPSysModifier::PostLinkObject(NiNifStream& stream) {
  NiObject::PostLinkObject(stream);
  if (!m_pkTarget) return;
  // The match is by address, not by name, so a different modifier with the same name in that
  // system does not count.
  for (uint32_t i = 0; i < m_pkTarget->GetModifierCount(); ++i) {
    if (m_pkTarget->GetModifierAt(i) == this) return;
  }
  // Nothing keeps such a system alive for this modifier.
  m_pkTarget = nullptr;
}

bool NiPSysModifier::RegisterStreamables(NiNifStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kName);
  return true;
}

void NiPSysModifier::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveFixedString(m_kName);
  stream.WriteValue(m_uiOrder);
  stream.SaveLinkID(m_pkTarget);
  stream.WriteBool(m_bActive);
}

bool NiPSysModifier::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiPSysModifier*>(other);
  // The target is left out, so modifiers of two different systems can still be equal.
  return m_kName == o->m_kName && m_uiOrder == o->m_uiOrder && m_bActive == o->m_bActive;
}

void NiPSysModifier::CopyMembers(NiPSysModifier* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  dest->m_kName = m_kName;
  dest->m_uiOrder = m_uiOrder;
  dest->m_bActive = m_bActive;
  // Provisional: the copy points at the original's system until ProcessClone can look up that
  // system's clone.
  dest->m_pkTarget = m_pkTarget;
}

void NiPSysModifier::ProcessClone(NiCloningProcess& process) {
  NiObject::ProcessClone(process);
  auto* clone = static_cast<NiPSysModifier*>(process.GetClone(this));
  if (!clone || !m_pkTarget) return;
  // The clone of the system when it was cloned in the same operation, else the same system.
  if (auto* system = NiDynamicCast<NiParticleSystem>(process.GetClone(m_pkTarget))) {
    clone->m_pkTarget = system;
  } else {
    clone->m_pkTarget = m_pkTarget;
  }
}

void NiPSysModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysModifier"));
  strings->Add(NiGetViewerTextString("Name", m_kName.c_str() ? m_kName.c_str() : ""));
  strings->Add(NiGetViewerUIntString("Order", m_uiOrder));
  strings->Add(NiGetViewerBoolString("Active", m_bActive));
}
