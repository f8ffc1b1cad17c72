/*
 * Implements the controllers that carry interpolator results over to scene objects. The
 * single-interpolator path runs from Update through ReadyForUpdate, which settles the time and
 * whether work is due, to the interpolator and then NiWriteTransform. The multi-target controller
 * instead walks two parallel arrays, one of scene objects and one of blend interpolators, and
 * writes each blend's result to the object of the same index. Links are read in LoadBinary and
 * resolved in LinkObject in the same order, base class first. Cloning likewise has two phases,
 * with the multi-target clone receiving its objects only in ProcessClone.
 */
#include "scenegraph/animation/NiInterpController.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiAVObject.h"

NiImplementRTTI(NiInterpController, NiTimeController);
NiImplementRTTI(NiSingleInterpController, NiInterpController);
NiImplementRTTI(NiTransformController, NiSingleInterpController);
NiImplementRTTI(NiMultiTargetTransformController, NiInterpController);
// Only the two concrete controllers get a creator; the other two classes serve them as bases.
NiImplementCreate(NiTransformController)
NiImplementCreate(NiMultiTargetTransformController)

namespace {

// Packs the object's translation, rotation and scale into the form interpolators use, turning the
// rotation matrix into a quaternion. The object must not be null; callers check it first.
NiQuatTransform PoseOf(const NiAVObject* object) {
  NiQuat rotation;
  rotation.FromRotation(object->GetRotate());
  return NiQuatTransform(object->GetTranslate(), rotation, object->GetScale());
}

}  // namespace

// Writes the parts of the value that are valid and leaves the others as the object has them, so an
// animation with only rotation keys doesn't disturb position or scale. A null object is ignored.
void NiWriteTransform(NiAVObject* object, const NiQuatTransform& value) {
  if (!object) return;
  if (value.IsTranslateValid()) object->SetTranslate(value.m_kTranslate);
  if (value.IsRotateValid()) {
    GeMatrix3 rotation;
    value.m_kRotate.ToRotation(rotation);
    object->SetRotate(rotation);
  }
  // The sign is dropped: an interpolated scale of -2 is set as 2.
  if (value.IsScaleValid()) object->SetScale(std::fabs(value.m_fScale));
}

void CopyControllerTiming(const NiTimeController* from, NiTimeController* to) {
  if (!from || !to) return;
  constexpr uint16_t kTimingBits = 0x001F;
  // Replaces the low five flag bits and keeps the destination's others. With 0x0029 in the
  // destination and 0x0014 in the source, 0x0020 is kept and 0x0014 added, giving 0x0034.
  to->SetFlags(uint16_t((to->GetFlags() & ~kTimingBits) | (from->GetFlags() & kTimingBits)));
  to->SetFrequency(from->GetFrequency());
  to->SetBeginKeyTime(from->GetBeginKeyTime());
  to->SetEndKeyTime(from->GetEndKeyTime());
}

// ---- NiInterpController ----

void NiInterpController::LoadBinary(NiNifStream& stream) {
  NiTimeController::LoadBinary(stream);
  const uint32_t version = stream.GetFileVersion();
  if (version >= NiNifStream::GetVersion(10, 1, 0, 104) && version <= NiNifStream::GetVersion(10, 1, 0, 108)) {
    uint8_t managed = 0;
    stream.ReadValue(managed);
    SetManagerControlled(managed != 0);
  }
}
void NiInterpController::LinkObject(NiNifStream& stream) { NiTimeController::LinkObject(stream); }
bool NiInterpController::RegisterStreamables(NiNifStream& stream) { return NiTimeController::RegisterStreamables(stream); }
void NiInterpController::SaveBinary(NiNifStream& stream) { NiTimeController::SaveBinary(stream); }
bool NiInterpController::IsEqual(NiObject* other) { return NiTimeController::IsEqual(other); }
void NiInterpController::GetViewerStrings(NiViewerTextArray* strings) {
  NiTimeController::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiInterpController"));
  strings->Add(NiGetViewerBoolString("IsManagerControlled", IsManagerControlled()));
}
void NiInterpController::CopyMembers(NiInterpController* dest, NiCloningProcess& process) {
  // Adds nothing to the base copy, so the manager-controlled state is not set on the clone at this
  // level.
  NiTimeController::CopyMembers(dest, process);
}

// ---- NiSingleInterpController ----

void NiSingleInterpController::RecomputeKeyRange() {
  if (IsManagerControlled()) return;
  // Reset first, so a controller without an interpolator ends with the range 0 to 0.
  m_fLoKeyTime = m_fHiKeyTime = 0.0f;
  if (m_spInterpolator) m_spInterpolator->KeyTimeSpan(m_fLoKeyTime, m_fHiKeyTime);
}

void NiSingleInterpController::EnsureKeysAtSpan(float begin, float end) {
  if (m_spInterpolator) m_spInterpolator->EnsureKeysAtSpan(begin, end);
}

// Decides whether Update should go on, and prepares m_fLastScaledTime for it. A true result also
// promises that m_spInterpolator is set, which lets the caller use it without a check.
bool NiSingleInterpController::ReadyForUpdate(float time) {
  if (IsManagerControlled()) {
    // A managed controller doesn't skip by time; the interpolator is asked with the invalid time
    // instead.
    m_fLastScaledTime = NI_INVALID_FLOAT;
  } else if (SkipsUpdate(time) && !(m_spInterpolator && m_spInterpolator->NeedsEveryUpdate())) {
    return false;
  }
  return m_spInterpolator != nullptr;
}

void NiSingleInterpController::LoadBinary(NiNifStream& stream) {
  NiInterpController::LoadBinary(stream);
  // Files from before interpolators have no such link here; a derived class reads what they hold
  // instead, as NiTransformController does with its transform data.
  if (!NiBeforeInterpolators(stream)) m_spInterpolator = NiReadLinkedObject<NiInterpolator>(stream);
}
void NiSingleInterpController::LinkObject(NiNifStream& stream) { NiInterpController::LinkObject(stream); }
bool NiSingleInterpController::RegisterStreamables(NiNifStream& stream) {
  if (!NiInterpController::RegisterStreamables(stream)) return false;
  // Registers the object that SaveBinary links to; an empty slot is saved as a null link.
  if (m_spInterpolator) m_spInterpolator->RegisterStreamables(stream);
  return true;
}
void NiSingleInterpController::SaveBinary(NiNifStream& stream) {
  NiInterpController::SaveBinary(stream);
  stream.SaveLinkID(m_spInterpolator);
}
bool NiSingleInterpController::IsEqual(NiObject* other) {
  if (!NiInterpController::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  NiInterpolator* theirs = static_cast<NiSingleInterpController*>(other)->m_spInterpolator;
  // Two missing interpolators count as equal, one missing as different.
  if (!m_spInterpolator || !theirs) return !m_spInterpolator && !theirs;
  return m_spInterpolator->IsEqual(theirs);
}
void NiSingleInterpController::GetViewerStrings(NiViewerTextArray* strings) {
  NiInterpController::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiSingleInterpController"));
  if (m_spInterpolator) m_spInterpolator->GetViewerStrings(strings);
}
void NiSingleInterpController::CopyMembers(NiSingleInterpController* dest, NiCloningProcess& process) {
  NiInterpController::CopyMembers(dest, process);
  // The interpolator is cloned through the shared process instead of being shared with the
  // original, so later changes to one controller's keys don't reach the other through this
  // pointer.
  dest->m_spInterpolator =
      m_spInterpolator ? NiDynamicCast<NiInterpolator>(m_spInterpolator->FindOrCreateClone(process)) : nullptr;
}
void NiSingleInterpController::ProcessClone(NiCloningProcess& process) {
  NiInterpController::ProcessClone(process);
  // The check avoids a second pass over an interpolator that the process has already handled
  // through another owner.
  if (m_spInterpolator && !process.IsProcessed(m_spInterpolator)) m_spInterpolator->ProcessClone(process);
}

// ---- NiTransformController ----

bool NiTransformController::AcceptsTarget(NiObjectNET* target) const { return NiDynamicCast<NiAVObject>(target) != nullptr; }

bool NiTransformController::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->GivesTransform();
}

void NiTransformController::Update(float time) {
  if (!ReadyForUpdate(time)) return;
  NiQuatTransform value;
  // If the interpolator has no value to give, the object keeps its present transform.
  if (m_spInterpolator->TransformAt(m_fLastScaledTime, m_pkTarget, value)) {
    NiWriteTransform(NiDynamicCast<NiAVObject>(m_pkTarget), value);
  }
}

NiPointer<NiInterpolator> NiTransformController::MakePoseInterpolator(uint16_t) {
  auto* object = NiDynamicCast<NiAVObject>(m_pkTarget);
  // Without a scene object there is no pose to read, so the caller gets a default interpolator,
  // not null as from the multi-target version.
  if (!object) return new NiTransformInterpolator;
  return new NiTransformInterpolator(PoseOf(object));
}

void NiTransformController::CopyPoseInto(NiInterpolator* interpolator, uint16_t) {
  auto* transform = NiDynamicCast<NiTransformInterpolator>(interpolator);
  auto* object = NiDynamicCast<NiAVObject>(m_pkTarget);
  // Both casts must succeed; a different kind of interpolator or a missing object leaves the pose
  // as it was.
  if (transform && object) transform->SetPoseValue(PoseOf(object));
}

NiPointer<NiBlendInterpolator> NiTransformController::MakeBlendInterpolator(uint16_t, bool managerControlled,
                                                                           bool accumulate, float weightThreshold,
                                                                           uint8_t arraySize) {
  // Of the arguments, accumulate alone selects the type; the others are passed on alike to both.
  if (accumulate) return new NiBlendAccumTransformInterpolator(managerControlled, weightThreshold, arraySize);
  return new NiBlendTransformInterpolator(managerControlled, weightThreshold, arraySize);
}

void NiTransformController::LoadBinary(NiNifStream& stream) {
  NiSingleInterpController::LoadBinary(stream);
  // Old files store a link to transform data where newer ones store the interpolator. The flag
  // carries that choice over to LinkObject, which must resolve exactly the links that were read.
  m_bReadsData = NiBeforeInterpolators(stream);
  if (m_bReadsData) stream.ReadLinkID();
}
void NiTransformController::LinkObject(NiNifStream& stream) {
  NiSingleInterpController::LinkObject(stream);
  if (!m_bReadsData) return;
  // Lowered before use, so another link pass would not take a link that was not read for it.
  m_bReadsData = false;
  if (NiTransformData* data = NiResolveLinkedObject<NiTransformData>(stream)) {
    // Wraps the old data in an interpolator, so that Update needs no separate path for old files.
    // If the link resolves to nothing, the controller stays without one.
    m_spInterpolator = new NiTransformInterpolator(data);
    m_spInterpolator->FoldConstantKeys();
  }
}
bool NiTransformController::RegisterStreamables(NiNifStream& stream) {
  return NiSingleInterpController::RegisterStreamables(stream);
}
void NiTransformController::SaveBinary(NiNifStream& stream) { NiSingleInterpController::SaveBinary(stream); }
bool NiTransformController::IsEqual(NiObject* other) { return NiSingleInterpController::IsEqual(other); }
void NiTransformController::GetViewerStrings(NiViewerTextArray* strings) {
  NiSingleInterpController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiTransformController"));
}
NiObject* NiTransformController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiTransformController;
  CopyMembers(clone, process);
  return clone;
}
void NiTransformController::CopyMembers(NiTransformController* dest, NiCloningProcess& process) {
  NiSingleInterpController::CopyMembers(dest, process);
}

// ---- NiMultiTargetTransformController ----

void NiMultiTargetTransformController::SetTargetCount(uint16_t count) {
  m_kBlends.clear();
  m_kTargets.assign(count, nullptr);
  for (uint16_t i = 0; i < count; ++i) m_kBlends.emplace_back(new NiBlendTransformInterpolator(true, 0.0f, 2));
  m_usNumInterps = count;
}

// Fills the first empty slot and returns its index. Slots are not added here, so SetTargetCount
// must have made enough of them; once all are taken the result is INVALID_INDEX. A null object
// changes nothing, and the returned slot stays free.
uint16_t NiMultiTargetTransformController::AddTarget(NiAVObject* object) {
  for (uint16_t i = 0; i < m_usNumInterps; ++i) {
    if (m_kTargets[i]) continue;
    m_kTargets[i] = object;
    if (object) object->SetFlags(uint16_t(object->GetFlags() | NiAVObject::ANIMATED_TRANSFORMS));
    return i;
  }
  return INVALID_INDEX;
}

void NiMultiTargetTransformController::Update(float time) {
  for (uint16_t i = 0; i < m_usNumInterps; ++i) {
    NiAVObject* target = m_kTargets[i];
    // Empty slots and objects without selective update are passed over, so their blends aren't
    // sampled.
    if (!target || !target->GetSelectiveUpdate()) continue;
    NiQuatTransform value;
    // The time goes to the blend as received, without the scaling and skipping that ReadyForUpdate
    // does for single controllers.
    if (m_kBlends[i]->TransformAt(time, target, value)) NiWriteTransform(target, value);
  }
}

bool NiMultiTargetTransformController::HasValidTarget() const { return NiDynamicCast<NiAVObject>(m_pkTarget) != nullptr; }

const char* NiMultiTargetTransformController::InterpolatorTag(uint16_t index) const {
  const NiAVObject* target = GetTarget(index);
  const char* name = target ? target->GetName().c_str() : nullptr;
  return name ? name : "";
}

uint16_t NiMultiTargetTransformController::FindInterpolator(const char* tag) const {
  // An empty tag is refused outright, because it would match the first object with an empty name.
  if (!tag || !*tag) return INVALID_INDEX;
  for (uint16_t i = 0; i < m_usNumInterps; ++i) {
    const char* name = m_kTargets[i] ? m_kTargets[i]->GetName().c_str() : nullptr;
    // The match is exact, including case, and the lowest slot wins among objects of the same name.
    if (name && std::strcmp(name, tag) == 0) return i;
  }
  return INVALID_INDEX;
}

NiInterpolator* NiMultiTargetTransformController::InterpolatorAt(uint16_t index) const {
  return index < m_usNumInterps ? m_kBlends[index].Get() : nullptr;
}

void NiMultiTargetTransformController::RecomputeKeyRange() {
  if (IsManagerControlled()) return;
  // Starting from opposite infinities lets the first span replace both limits: spans of 1 to 3 and
  // 0 to 2 give 0 to 3.
  float low = NI_INFINITY;
  float high = -NI_INFINITY;
  for (const auto& blend : m_kBlends) {
    float begin = 0.0f;
    float end = 0.0f;
    blend->KeyTimeSpan(begin, end);
    if (begin < low) low = begin;
    if (end > high) high = end;
  }
  // Without blends the limits would still be infinite, so the range becomes 0 to 0.
  m_fLoKeyTime = m_kBlends.empty() ? 0.0f : low;
  m_fHiKeyTime = m_kBlends.empty() ? 0.0f : high;
}

NiPointer<NiInterpolator> NiMultiTargetTransformController::MakePoseInterpolator(uint16_t index) {
  const NiAVObject* target = GetTarget(index);
  // Null when the slot has no target, so the caller must check the result.
  if (!target) return nullptr;
  return new NiTransformInterpolator(PoseOf(target));
}

NiPointer<NiBlendInterpolator> NiMultiTargetTransformController::MakeBlendInterpolator(uint16_t index, bool, bool,
                                                                                      float, uint8_t) {
  // Hands out the slot's existing blend instead of making one, so the requested settings have no
  // effect and everything attached to it feeds Update directly. An index past the slots gives
  // null.
  return index < m_usNumInterps ? m_kBlends[index].Get() : nullptr;
}

void NiMultiTargetTransformController::EnsureKeysAtSpan(float begin, float end) {
  for (auto& blend : m_kBlends) blend->EnsureKeysAtSpan(begin, end);
}

bool NiMultiTargetTransformController::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->GivesTransform();
}

void NiMultiTargetTransformController::LoadBinary(NiNifStream& stream) {
  NiInterpController::LoadBinary(stream);
  uint16_t count = 0;
  stream.ReadValue(count);
  // Each link takes 4 bytes; a count that the remaining data cannot hold is treated as zero,
  // leaving the controller without slots.
  if (!stream.CheckAvailable(count, 4)) count = 0;
  SetTargetCount(count);
  for (uint16_t i = 0; i < count; ++i) stream.ReadLinkID();
}
void NiMultiTargetTransformController::LinkObject(NiNifStream& stream) {
  NiInterpController::LinkObject(stream);
  // Each slot takes one link, even where it resolves to null; skipping one would move the
  // following objects to the wrong blends.
  for (uint16_t i = 0; i < m_usNumInterps; ++i) m_kTargets[i] = NiResolveLinkedObject<NiAVObject>(stream);
}
bool NiMultiTargetTransformController::RegisterStreamables(NiNifStream& stream) {
  return NiInterpController::RegisterStreamables(stream);
}
void NiMultiTargetTransformController::SaveBinary(NiNifStream& stream) {
  NiInterpController::SaveBinary(stream);
  stream.WriteValue(m_usNumInterps);
  // Empty slots are written as well, to keep the count and the slot positions true on loading.
  for (NiAVObject* target : m_kTargets) stream.SaveLinkID(target);
}
bool NiMultiTargetTransformController::IsEqual(NiObject* other) {
  if (!NiInterpController::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  const auto* o = static_cast<NiMultiTargetTransformController*>(other);
  if (m_usNumInterps != o->m_usNumInterps) return false;
  for (uint16_t i = 0; i < m_usNumInterps; ++i) {
    NiAVObject* a = m_kTargets[i];
    NiAVObject* b = o->m_kTargets[i];
    if (!a || !b) {
      // An empty slot matches only an empty slot at the same index, so the same objects in another
      // order compare as different.
      if (a || b) return false;
      continue;
    }
    // By name: a deep comparison would recurse forever through a target that owns this controller.
    if (std::strcmp(a->GetName().c_str() ? a->GetName().c_str() : "", b->GetName().c_str() ? b->GetName().c_str() : "") != 0) {
      return false;
    }
  }
  return true;
}
void NiMultiTargetTransformController::GetViewerStrings(NiViewerTextArray* strings) {
  NiInterpController::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiMultiTargetTransformController"));
  strings->Add(NiGetViewerUShortString("m_usNumInterps", m_usNumInterps));
  for (uint16_t i = 0; i < m_usNumInterps; ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "Target%d", int(i));
    strings->Add(NiGetViewerPointerString(label, m_kTargets[i]));
  }
}
NiObject* NiMultiTargetTransformController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiMultiTargetTransformController;
  CopyMembers(clone, process);
  return clone;
}
void NiMultiTargetTransformController::CopyMembers(NiMultiTargetTransformController* dest, NiCloningProcess& process) {
  NiInterpController::CopyMembers(dest, process);
  dest->m_usNumInterps = m_usNumInterps;
  // Targets stay empty for now, since their clones may not exist yet; ProcessClone fills them in.
  dest->m_kTargets.assign(m_usNumInterps, nullptr);
  dest->m_kBlends.clear();
  for (const auto& blend : m_kBlends) {
    // Each blend is cloned in a process of its own, apart from the running one, and only the
    // finished copy is entered there.
    NiCloningProcess own;
    auto* copy = static_cast<NiBlendTransformInterpolator*>(blend->Clone(own));
    dest->m_kBlends.emplace_back(copy);
    // Sequences bound to this controller find their blends' clones through the process.
    process.SetClone(blend, copy);
  }
}
void NiMultiTargetTransformController::ProcessClone(NiCloningProcess& process) {
  NiInterpController::ProcessClone(process);
  // Runs on the original, so the clone has to be looked up. Nothing is done if there is none or if
  // the process maps the controller to itself.
  auto* clone = NiDynamicCast<NiMultiTargetTransformController>(process.GetClone(this));
  if (!clone || clone == this) return;
  for (uint16_t i = 0; i < m_usNumInterps && i < clone->m_usNumInterps; ++i) {
    // The clone should drive the cloned objects, not the originals, so each target is exchanged
    // for its counterpart in the process; an empty slot stays empty.
    NiObject* target = m_kTargets[i] ? process.GetClone(m_kTargets[i]) : nullptr;
    clone->m_kTargets[i] = NiDynamicCast<NiAVObject>(target);
  }
}
