/*
 * Moves or turns a scene object directly from Update, writing to the target's local transform. The
 * path controller keeps its settings and data in a private path interpolator and forwards to it,
 * while the look-at controller borrows the static LookRotation of the look-at interpolator. Both
 * read link IDs in LoadBinary and resolve them in LinkObject, which must ask for them in the same
 * order. The look-at controller also has to decide again whether it may hold its look-at target
 * whenever the target, the look-at object or the parent chain may have changed.
 */
#include "scenegraph/animation/NiPathController.h"

#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/animation/NiLookAtInterpolator.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiNode.h"

NiImplementRTTI(NiPathController, NiTimeController);
NiImplementRTTI(NiLookAtController, NiTimeController);
NiImplementCreate(NiPathController)
NiImplementCreate(NiLookAtController)

// ---- path ----

NiPathController::NiPathController() : m_spPath(new NiPathInterpolator) {}

bool NiPathController::HasValidTarget() const { return NiDynamicCast<NiAVObject>(m_pkTarget) != nullptr; }

void NiPathController::Update(float time) {
  auto* object = NiDynamicCast<NiAVObject>(m_pkTarget);
  NiFloatData* percent = GetPercentData();
  NiPosData* path = GetPathData();
  // Missing or empty data ends the update before any time handling, and the target keeps its
  // transform.
  if (!object || !percent || percent->GetNumKeys() == 0 || !path || path->GetNumKeys() == 0) return;
  // The raw time goes no further than this call; the path below is evaluated at m_fLastScaledTime,
  // so this check has to come first.
  if (SkipsUpdate(time)) return;
  const bool follow = GetFlag(NiPathInterpolator::Follow);
  GePoint3 position;
  GeMatrix3 frame;
  // Fewer than two path keys give no segment: nothing moves.
  if (!m_spPath->PathAt(m_fLastScaledTime, position, follow ? &frame : nullptr)) return;
  // Both writes wait until PathAt has succeeded, so the target never gets a rotation without the
  // matching position. Without Follow no frame is asked for and the rotation is left alone.
  if (follow) object->SetRotate(frame);
  object->SetTranslate(position);
}

void NiPathController::LoadBinary(NiNifStream& stream) {
  NiTimeController::LoadBinary(stream);
  uint16_t flags = 0;
  int32_t bankDirection = 1;
  float maxBankAngle = 0.0f;
  float smoothing = 0.0f;
  int16_t followAxis = 0;
  stream.ReadValue(flags);
  stream.ReadValue(bankDirection);
  stream.ReadValue(maxBankAngle);
  stream.ReadValue(smoothing);
  stream.ReadValue(followAxis);
  // The two IDs are the path data and then the percent data. They are only taken off the stream
  // here; LinkObject resolves them in this order.
  stream.ReadLinkID();
  stream.ReadLinkID();
  SetPathFlags(flags);
  SetBankDirection(bankDirection);
  SetMaxBankAngle(maxBankAngle);
  SetSmoothing(smoothing);
  SetFollowAxis(followAxis);
}

void NiPathController::LinkObject(NiNifStream& stream) {
  NiTimeController::LinkObject(stream);
  // New path data marks the lengths stale and measures the curvature of its keys.
  SetPathData(NiResolveLinkedObject<NiPosData>(stream));
  // Takes the second link read by LoadBinary. Swapping the two resolve calls would pair each link
  // with the wrong data class.
  SetPercentData(NiResolveLinkedObject<NiFloatData>(stream));
  // Lengths are measured from the path keys, so this must follow SetPathData. The flag was already
  // set by LoadBinary.
  if (GetFlag(NiPathInterpolator::ConstantVelocity)) m_spPath->RefreshLengths();
}

bool NiPathController::RegisterStreamables(NiNifStream& stream) {
  if (!NiTimeController::RegisterStreamables(stream)) return false;
  // Only the data objects are registered. The interpolator itself never becomes a block of the
  // file, because SaveBinary writes its settings as fields of the controller.
  if (NiPosData* path = GetPathData()) path->RegisterStreamables(stream);
  if (NiFloatData* percent = GetPercentData()) percent->RegisterStreamables(stream);
  return true;
}

void NiPathController::SaveBinary(NiNifStream& stream) {
  NiTimeController::SaveBinary(stream);
  // The order of these writes must match the reads in LoadBinary and the resolve calls in
  // LinkObject.
  stream.WriteValue(GetPathFlags());
  stream.WriteValue(GetBankDirection());
  stream.WriteValue(GetMaxBankAngle());
  stream.WriteValue(GetSmoothing());
  stream.WriteValue(GetFollowAxis());
  stream.SaveLinkID(GetPathData());
  stream.SaveLinkID(GetPercentData());
}

bool NiPathController::IsEqual(NiObject* other) {
  if (!NiTimeController::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  // Data, lengths, total, flags, bank, smoothing and axis, as the interpolator compares them.
  return m_spPath->IsEqual(static_cast<NiPathController*>(other)->m_spPath);
}

void NiPathController::GetViewerStrings(NiViewerTextArray* strings) {
  NiTimeController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiPathController"));
}

NiObject* NiPathController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPathController;
  CopyMembers(clone, process);
  return clone;
}

// The interpolator made by the constructor of dest is replaced by a clone, so the two controllers
// share key data but not settings or search indices.
void NiPathController::CopyMembers(NiPathController* dest, NiCloningProcess& process) {
  NiTimeController::CopyMembers(dest, process);
  // Data shared, settings, table and total copied.
  dest->m_spPath = static_cast<NiPathInterpolator*>(m_spPath->CreateClone(process));
  // Asked of dest after the replacement, so the flag tested is the copied one.
  if (dest->GetFlag(NiPathInterpolator::ConstantVelocity)) dest->m_spPath->RefreshLengths();
}

void NiPathController::ProcessClone(NiCloningProcess& process) {
  NiTimeController::ProcessClone(process);
  // The data is shared and may be reached from several controllers, so it is passed on only if
  // this process has not handled it yet.
  if (NiPosData* path = GetPathData(); path && !process.IsProcessed(path)) path->ProcessClone(process);
  if (NiFloatData* percent = GetPercentData(); percent && !process.IsProcessed(percent)) percent->ProcessClone(process);
}

// ---- look-at ----

bool NiLookAtController::HasValidTarget() const { return NiDynamicCast<NiAVObject>(m_pkTarget) != nullptr; }

// Flags 0x0005 give (5 & 6) >> 1 = 2, the Z axis. Flags 0x0006 give 3, which becomes 0, so the
// cast to the interpolator's Axis in Update only meets values from 0 to 2.
uint16_t NiLookAtController::GetAxis() const {
  const uint16_t axis = uint16_t((m_uLookAtFlags & AXIS_MASK) >> AXIS_POS);
  return axis <= 2 ? axis : uint16_t(0);
}

void NiLookAtController::SetLookAt(NiAVObject* target) {
  m_pkLookAt = target;
  RefreshHold();
}

void NiLookAtController::SetTarget(NiObjectNET* target) {
  NiTimeController::SetTarget(target);
  // Whether the look-at object is an ancestor depends on the target, so this must run after the
  // base call has stored the new one.
  RefreshHold();
}

void NiLookAtController::RefreshHold() {
  bool ancestor = false;
  if (auto* object = NiDynamicCast<NiAVObject>(m_pkTarget); object && m_pkLookAt) {
    for (const NiAVObject* p = object->GetParent(); p; p = p->GetParent()) {
      if (p == m_pkLookAt) {
        ancestor = true;
        break;
      }
    }
  }
  // Only the counted reference depends on the outcome; m_pkLookAt stays set, and an ancestor is
  // still looked at.
  m_spLookAtHold = ancestor ? nullptr : static_cast<NiObject*>(m_pkLookAt);
}

void NiLookAtController::Update(float) {
  auto* object = NiDynamicCast<NiAVObject>(m_pkTarget);
  if (!object || !m_pkLookAt || !GetActive()) return;
  // The target may have been attached elsewhere since the last update. If it now sits below the
  // look-at object, the hold must go, or the two would keep each other alive.
  RefreshHold();
  GeMatrix3 local;
  // The result is not checked: when the look-at object is too near, local is the identity, and
  // that is what the target gets.
  NiLookAtInterpolator::LookRotation(object->GetParent(), object->GetTranslate(), m_pkLookAt->GetWorldTranslate(),
                                     NiLookAtInterpolator::Axis(GetAxis()), GetFlip(), local);
  object->SetRotate(local);
}

void NiLookAtController::LoadBinary(NiNifStream& stream) {
  // The base load comes first because it may bring back the flag bit that the constructor cleared.
  NiTimeController::LoadBinary(stream);
  // The look-at update never asks for a scaled time.
  SetBit(COMPUTESCALEDTIME_MASK, false);
  stream.ReadValue(m_uLookAtFlags);
  stream.ReadLinkID();
}

void NiLookAtController::LinkObject(NiNifStream& stream) {
  NiTimeController::LinkObject(stream);
  SetLookAt(NiResolveLinkedObject<NiAVObject>(stream));
}

bool NiLookAtController::RegisterStreamables(NiNifStream& stream) {
  if (!NiTimeController::RegisterStreamables(stream)) return false;
  // The look-at object is saved along with the controller even if nothing else in the saved scene
  // refers to it. The early return above ends the walk when that object leads back here.
  if (m_pkLookAt) m_pkLookAt->RegisterStreamables(stream);
  return true;
}

void NiLookAtController::SaveBinary(NiNifStream& stream) {
  NiTimeController::SaveBinary(stream);
  stream.WriteValue(m_uLookAtFlags);
  stream.SaveLinkID(m_pkLookAt);
}

bool NiLookAtController::IsEqual(NiObject* other) {
  if (!NiTimeController::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  NiAVObject* theirs = static_cast<NiLookAtController*>(other)->m_pkLookAt;
  // Two controllers without a look-at object match; one with and one without do not.
  if (!m_pkLookAt || !theirs) return !m_pkLookAt && !theirs;
  return m_pkLookAt->IsEqual(theirs);
}

void NiLookAtController::GetViewerStrings(NiViewerTextArray* strings) {
  NiTimeController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiLookAtController"));
}

NiObject* NiLookAtController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiLookAtController;
  CopyMembers(clone, process);
  return clone;
}

void NiLookAtController::CopyMembers(NiLookAtController* dest, NiCloningProcess& process) {
  NiTimeController::CopyMembers(dest, process);
  // Only the flip and axis bits are taken over, and higher bits of dest stay as they are. A source
  // value of 0x000D contributes 0x0005.
  dest->m_uLookAtFlags = uint16_t((dest->m_uLookAtFlags & ~0x0007) | (m_uLookAtFlags & 0x0007));
  dest->SetLookAt(m_pkLookAt);
}

void NiLookAtController::ProcessClone(NiCloningProcess& process) {
  NiTimeController::ProcessClone(process);
  if (!m_pkLookAt) return;
  auto* clone = NiDynamicCast<NiLookAtController>(process.GetClone(this));
  auto* clonedTarget = NiDynamicCast<NiAVObject>(process.GetClone(m_pkLookAt));
  if (!clone || clone == this) return;
  // The pointer is set directly and not through SetLookAt, since the hold is refreshed below in
  // either case, also when the look-at object was not cloned.
  if (clonedTarget) clone->m_pkLookAt = clonedTarget;
  // The cloned tree is whole now: an ancestor is known as one.
  clone->RefreshHold();
}

// LinkObject chose the hold while parent links could still be incomplete, so the choice is made
// again once linking is done.
void NiLookAtController::PostLinkObject(NiNifStream& stream) {
  NiTimeController::PostLinkObject(stream);
  RefreshHold();
}
