/*
 * Each frame, Update samples the controller's interpolator and writes the result into the extra
 * data held in m_spExtraData. The base class keeps that reference: SetTarget, PostLinkObject and
 * ProcessClone are the places that set it, and the subclasses cast it to the class they write on
 * every use. MakePoseInterpolator and CopyPoseInto run the other way and read the current value
 * back into an interpolator. Streaming, cloning and comparing go up the base chain first and then
 * handle the subclass's own fields, so load and save must keep the same field order.
 */
#include "scenegraph/animation/NiExtraDataControllers.h"

#include <cstdio>
#include <string>

#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/object/NiObjectNET.h"
#include "scenegraph/core/object/NiViewerStrings.h"

// The second argument must name the direct base class, since NiDynamicCast relies on this chain.
// ProcessClone, for example, casts a clone of one of the four concrete controllers to
// NiExtraDataController.
NiImplementRTTI(NiExtraDataController, NiSingleInterpController);
NiImplementRTTI(NiFloatExtraDataController, NiExtraDataController);
NiImplementRTTI(NiFloatsExtraDataController, NiExtraDataController);
NiImplementRTTI(NiFloatsExtraDataPoint3Controller, NiExtraDataController);
NiImplementRTTI(NiColorExtraDataController, NiExtraDataController);
// NiExtraDataController has no create entry: its constructors are protected and it serves only as
// a base for the four classes listed here.
NiImplementCreate(NiFloatExtraDataController)
NiImplementCreate(NiFloatsExtraDataController)
NiImplementCreate(NiFloatsExtraDataPoint3Controller)
NiImplementCreate(NiColorExtraDataController)

namespace {

// An element of a float array; 0 for an index outside it.
float ElementAt(const NiFloatsExtraData* floats, int64_t index) {
  // The index is 64 bits wide so that adding 1 or 2 to a large int32_t cannot overflow, and a
  // negative one, such as the default -1, gives 0 instead of wrapping to a huge uint32_t. The
  // check covers the uint32_t range only; the array's length is left to GetValue. A null array
  // also gives 0, which MakePoseInterpolator relies on when its cast fails.
  return floats && index >= 0 && index <= UINT32_MAX ? floats->GetValue(uint32_t(index)) : 0.0f;
}

// Applies the same range check as ElementAt, so a write to a negative index is dropped. Unlike
// ElementAt it does not test the pointer: callers must have checked it.
void SetElement(NiFloatsExtraData* floats, int64_t index, float value) {
  if (index >= 0 && index <= UINT32_MAX) floats->SetValue(uint32_t(index), value);
}

// Builds the tag on the first call that has a name and stores it in the caller's member, so the
// returned pointer stays valid after the local string is gone. An empty name stores nothing, which
// lets a later call build the tag once a name is there.
const char* IndexedTag(NiInternedString& tag, const NiInternedString& name, int32_t index) {
  if (!tag.Exists()) {
    if (name.GetLength() == 0) return "";
    // Beyond the name, the text needs two brackets, up to 11 characters for an int32_t such as
    // -2147483648, and the terminator: 14 in all, so 15 is enough.
    std::string text(name.GetLength() + 15, '\0');
    const int n = std::snprintf(text.data(), text.size(), "%s[%d]", name.c_str(), int(index));
    // Cuts the buffer to what was written, without the terminator. For name "Glow" and index 3 the
    // buffer has 19 characters, snprintf returns 7 and the text becomes "Glow[3]". A negative
    // result from snprintf gives an empty text.
    text.resize(n > 0 ? std::min<size_t>(size_t(n), text.size() - 1) : 0);
    tag = text.c_str();
  }
  return tag.c_str();
}

}  // namespace

// ---- NiExtraDataController ----

void NiExtraDataController::FindExtraData() {
  // Takes whatever extra data has the name, without looking at its class; a wrong class shows up
  // later as a failed cast in the subclass. Without a target the reference is cleared.
  m_spExtraData = m_pkTarget ? m_pkTarget->GetExtraData(m_kExtraDataName) : nullptr;
}

// The old reference is dropped first, so a null target leaves none behind. The base call has to
// come before the lookup, because FindExtraData reads m_pkTarget.
void NiExtraDataController::SetTarget(NiObjectNET* target) {
  m_spExtraData = nullptr;
  NiSingleInterpController::SetTarget(target);
  if (m_pkTarget) FindExtraData();
}

// A loaded controller looks its extra data up here, after the base has finished its own post-link
// work, since the reference itself is not streamed, only the name.
void NiExtraDataController::PostLinkObject(NiNifStream& stream) {
  NiSingleInterpController::PostLinkObject(stream);
  if (m_pkTarget) FindExtraData();
}

// Walks the target's list and compares names, skipping null entries. The class of the extra data
// is not tested, so a target can be accepted whose extra data Update then leaves unwritten.
bool NiExtraDataController::AcceptsTarget(NiObjectNET* target) const {
  if (!target || m_kExtraDataName.GetLength() == 0) return false;
  for (uint32_t i = 0; i < target->GetExtraDataSize(); ++i) {
    NiExtraData* extra = target->GetExtraDataAt(i);
    if (extra && extra->GetName() == m_kExtraDataName) return true;
  }
  return false;
}

// Points the clone at the copy of the extra data that belongs to the same cloning process, so that
// animating the clone does not write into the original's data. It works only when both controllers
// have a target; otherwise the clone's reference stays as it was.
void NiExtraDataController::ProcessClone(NiCloningProcess& process) {
  NiSingleInterpController::ProcessClone(process);
  auto* clone = NiDynamicCast<NiExtraDataController>(process.GetClone(this));
  if (!clone || clone == this || !m_pkTarget || !clone->m_pkTarget) return;
  clone->m_spExtraData = m_spExtraData ? NiDynamicCast<NiExtraData>(process.GetClone(m_spExtraData)) : nullptr;
}

// Copies the name but not m_spExtraData, which still refers to the source's data at this point;
// ProcessClone or a later SetTarget fills it in.
void NiExtraDataController::CopyMembers(NiExtraDataController* dest, NiCloningProcess& process) {
  NiSingleInterpController::CopyMembers(dest, process);
  dest->m_kExtraDataName = m_kExtraDataName;
}

void NiExtraDataController::LoadBinary(NiNifStream& stream) {
  NiSingleInterpController::LoadBinary(stream);
  stream.LoadFixedString(m_kExtraDataName);
}
void NiExtraDataController::LinkObject(NiNifStream& stream) { NiSingleInterpController::LinkObject(stream); }
// A false from the base ends the call before the name is registered, and the subclasses pass that
// result on unchanged.
bool NiExtraDataController::RegisterStreamables(NiNifStream& stream) {
  if (!NiSingleInterpController::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kExtraDataName);
  return true;
}
void NiExtraDataController::SaveBinary(NiNifStream& stream) {
  NiSingleInterpController::SaveBinary(stream);
  stream.SaveFixedString(m_kExtraDataName);
}
bool NiExtraDataController::IsEqual(NiObject* other) {
  if (!NiSingleInterpController::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiExtraDataController>(other);
  if (!o || m_kExtraDataName != o->m_kExtraDataName) return false;
  // Two controllers without extra data match, and one with and one without do not. When both have
  // it, the contents are compared, not the pointers, so controllers on two separate but equal
  // objects can be equal.
  if (!m_spExtraData || !o->m_spExtraData) return !m_spExtraData && !o->m_spExtraData;
  return m_spExtraData->IsEqual(o->m_spExtraData);
}
void NiExtraDataController::GetViewerStrings(NiViewerTextArray* strings) {
  NiSingleInterpController::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiExtraDataController"));
  strings->Add(NiGetViewerTextString("Extra Data Name", m_kExtraDataName.c_str() ? m_kExtraDataName.c_str() : ""));
}

// ---- NiFloatExtraDataController ----

void NiFloatExtraDataController::Update(float time) {
  float value = 0.0f;
  // ReadyForUpdate must be tested first: the interpolator is dereferenced, and m_fLastScaledTime
  // read, only after it returns true. The sample is taken at that scaled time, not at the time
  // passed in. If FloatAt gives no value, the extra data keeps its last one.
  if (!ReadyForUpdate(time) || !m_spInterpolator->FloatAt(m_fLastScaledTime, m_pkTarget, value)) return;
  if (auto* extra = NiDynamicCast<NiFloatExtraData>(m_spExtraData)) extra->SetValue(value);
}
const char* NiFloatExtraDataController::ControllerTag() const {
  return m_kExtraDataName.c_str() ? m_kExtraDataName.c_str() : "";
}
NiPointer<NiInterpolator> NiFloatExtraDataController::MakePoseInterpolator(uint16_t) {
  auto* extra = NiDynamicCast<NiFloatExtraData>(m_spExtraData);
  // Without a NiFloatExtraData to read, the pose starts at 0, so the caller gets an interpolator
  // in either case.
  return new NiFloatInterpolator(extra ? extra->GetValue() : 0.0f);
}
// Refreshes an existing pose interpolator and does nothing if either the interpolator or the extra
// data is of another class, leaving the old pose in place.
void NiFloatExtraDataController::CopyPoseInto(NiInterpolator* interpolator, uint16_t) {
  auto* pose = NiDynamicCast<NiFloatInterpolator>(interpolator);
  auto* extra = NiDynamicCast<NiFloatExtraData>(m_spExtraData);
  if (pose && extra) pose->SetPoseValue(extra->GetValue());
}
// The index and accumulate arguments are left unnamed because they have no effect here: the
// controller drives one float, and the blend interpolator is chosen by value type alone.
NiPointer<NiBlendInterpolator> NiFloatExtraDataController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                                float weightThreshold, uint8_t arraySize) {
  return new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
}
// Goes by the kind of value given, not by class, so an interpolator other than NiFloatInterpolator
// is accepted as long as it gives floats.
bool NiFloatExtraDataController::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->GivesFloat();
}
// The old data link follows the base fields in the stream, so it must be read after them.
// m_bReadsData carries the outcome to LinkObject, which passes it to NiLinkOldData together with
// the key data and interpolator types to use.
void NiFloatExtraDataController::LoadBinary(NiNifStream& stream) {
  NiExtraDataController::LoadBinary(stream);
  NiReadOldDataLink(stream, m_bReadsData);
}
void NiFloatExtraDataController::LinkObject(NiNifStream& stream) {
  NiExtraDataController::LinkObject(stream);
  NiLinkOldData<NiFloatData, NiFloatInterpolator>(stream, m_bReadsData, this);
}
bool NiFloatExtraDataController::RegisterStreamables(NiNifStream& stream) {
  return NiExtraDataController::RegisterStreamables(stream);
}
void NiFloatExtraDataController::SaveBinary(NiNifStream& stream) { NiExtraDataController::SaveBinary(stream); }
bool NiFloatExtraDataController::IsEqual(NiObject* other) { return NiExtraDataController::IsEqual(other); }
void NiFloatExtraDataController::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraDataController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiFloatExtraDataController"));
}
// The clone made here has the name but no extra data yet; that is connected in ProcessClone.
NiObject* NiFloatExtraDataController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiFloatExtraDataController;
  CopyMembers(clone, process);
  return clone;
}
void NiFloatExtraDataController::CopyMembers(NiFloatExtraDataController* dest, NiCloningProcess& process) {
  NiExtraDataController::CopyMembers(dest, process);
}

// ---- NiFloatsExtraDataController ----

void NiFloatsExtraDataController::Update(float time) {
  float value = 0.0f;
  if (!ReadyForUpdate(time) || !m_spInterpolator->FloatAt(m_fLastScaledTime, m_pkTarget, value)) return;
  // An index of -1, the default until one is set or loaded, fails SetElement's range check, so
  // nothing is written.
  if (auto* extra = NiDynamicCast<NiFloatsExtraData>(m_spExtraData)) SetElement(extra, m_iFloatsExtraDataIndex, value);
}
const char* NiFloatsExtraDataController::ControllerTag() const {
  return IndexedTag(m_kCtlrTag, m_kExtraDataName, m_iFloatsExtraDataIndex);
}
NiPointer<NiInterpolator> NiFloatsExtraDataController::MakePoseInterpolator(uint16_t) {
  // The cast may give null; ElementAt turns that, like an index out of range, into a pose of 0.
  return new NiFloatInterpolator(ElementAt(NiDynamicCast<NiFloatsExtraData>(m_spExtraData), m_iFloatsExtraDataIndex));
}
void NiFloatsExtraDataController::CopyPoseInto(NiInterpolator* interpolator, uint16_t) {
  auto* pose = NiDynamicCast<NiFloatInterpolator>(interpolator);
  auto* extra = NiDynamicCast<NiFloatsExtraData>(m_spExtraData);
  if (pose && extra) pose->SetPoseValue(ElementAt(extra, m_iFloatsExtraDataIndex));
}
NiPointer<NiBlendInterpolator> NiFloatsExtraDataController::MakeBlendInterpolator(uint16_t, bool managerControlled,
                                                                                 bool, float weightThreshold,
                                                                                 uint8_t arraySize) {
  return new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
}
bool NiFloatsExtraDataController::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->GivesFloat();
}
// The index sits between the name and the old data link. Reading these in another order would
// shift every later field of the stream.
void NiFloatsExtraDataController::LoadBinary(NiNifStream& stream) {
  NiExtraDataController::LoadBinary(stream);
  stream.ReadValue(m_iFloatsExtraDataIndex);
  NiReadOldDataLink(stream, m_bReadsData);
}
void NiFloatsExtraDataController::LinkObject(NiNifStream& stream) {
  NiExtraDataController::LinkObject(stream);
  NiLinkOldData<NiFloatData, NiFloatInterpolator>(stream, m_bReadsData, this);
}
bool NiFloatsExtraDataController::RegisterStreamables(NiNifStream& stream) {
  return NiExtraDataController::RegisterStreamables(stream);
}
// Writes the name and then the index, matching LoadBinary. The old data link is read but not
// written back.
void NiFloatsExtraDataController::SaveBinary(NiNifStream& stream) {
  NiExtraDataController::SaveBinary(stream);
  stream.WriteValue(m_iFloatsExtraDataIndex);
}
bool NiFloatsExtraDataController::IsEqual(NiObject* other) {
  if (!NiExtraDataController::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiFloatsExtraDataController>(other);
  // The cached tag is left out of the comparison, as it is derived from the name and index and may
  // not have been built yet.
  return o && m_iFloatsExtraDataIndex == o->m_iFloatsExtraDataIndex;
}
void NiFloatsExtraDataController::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraDataController::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiFloatsExtraDataController"));
  strings->Add(NiGetViewerIntString("m_iFloatsExtraDataIndex", m_iFloatsExtraDataIndex));
}
NiObject* NiFloatsExtraDataController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiFloatsExtraDataController;
  CopyMembers(clone, process);
  return clone;
}
// m_kCtlrTag is not copied, so the clone builds its own on its first ControllerTag call.
void NiFloatsExtraDataController::CopyMembers(NiFloatsExtraDataController* dest, NiCloningProcess& process) {
  NiExtraDataController::CopyMembers(dest, process);
  dest->m_iFloatsExtraDataIndex = m_iFloatsExtraDataIndex;
}

// ---- NiFloatsExtraDataPoint3Controller ----

void NiFloatsExtraDataPoint3Controller::Update(float time) {
  GePoint3 value{0, 0, 0};
  // One Point3At sample supplies all three elements, so when it fails none of them is touched and
  // the array never mixes old and new components.
  if (!ReadyForUpdate(time) || !m_spInterpolator->Point3At(m_fLastScaledTime, m_pkTarget, value)) return;
  auto* extra = NiDynamicCast<NiFloatsExtraData>(m_spExtraData);
  if (!extra) return;
  // Widened to 64 bits before the additions below. Each element is then checked by itself: index 4
  // writes x, y and z to elements 4, 5 and 6, and in an array of 6 elements only z is dropped.
  const int64_t index = m_iFloatsExtraDataIndex;
  SetElement(extra, index, value.x);
  SetElement(extra, index + 1, value.y);
  SetElement(extra, index + 2, value.z);
}
const char* NiFloatsExtraDataPoint3Controller::ControllerTag() const {
  return IndexedTag(m_kCtlrTag, m_kExtraDataName, m_iFloatsExtraDataIndex);
}
// Reads the same three elements that Update writes, in the same order, so a pose taken and played
// back lands where it came from. Elements that cannot be read become 0.
NiPointer<NiInterpolator> NiFloatsExtraDataPoint3Controller::MakePoseInterpolator(uint16_t) {
  auto* extra = NiDynamicCast<NiFloatsExtraData>(m_spExtraData);
  const int64_t index = m_iFloatsExtraDataIndex;
  return new NiPoint3Interpolator(
      GePoint3{ElementAt(extra, index), ElementAt(extra, index + 1), ElementAt(extra, index + 2)});
}
void NiFloatsExtraDataPoint3Controller::CopyPoseInto(NiInterpolator* interpolator, uint16_t) {
  auto* pose = NiDynamicCast<NiPoint3Interpolator>(interpolator);
  auto* extra = NiDynamicCast<NiFloatsExtraData>(m_spExtraData);
  if (!pose || !extra) return;
  const int64_t index = m_iFloatsExtraDataIndex;
  pose->SetPoseValue(GePoint3{ElementAt(extra, index), ElementAt(extra, index + 1), ElementAt(extra, index + 2)});
}
NiPointer<NiBlendInterpolator> NiFloatsExtraDataPoint3Controller::MakeBlendInterpolator(uint16_t, bool managerControlled,
                                                                                       bool, float weightThreshold,
                                                                                       uint8_t arraySize) {
  return new NiBlendPoint3Interpolator(managerControlled, weightThreshold, arraySize);
}
bool NiFloatsExtraDataPoint3Controller::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->GivesPoint3();
}
// Unlike the other three controllers, this one reads no old data link, so LinkObject has nothing
// to add to the base either.
void NiFloatsExtraDataPoint3Controller::LoadBinary(NiNifStream& stream) {
  NiExtraDataController::LoadBinary(stream);
  stream.ReadValue(m_iFloatsExtraDataIndex);
}
void NiFloatsExtraDataPoint3Controller::LinkObject(NiNifStream& stream) { NiExtraDataController::LinkObject(stream); }
bool NiFloatsExtraDataPoint3Controller::RegisterStreamables(NiNifStream& stream) {
  return NiExtraDataController::RegisterStreamables(stream);
}
void NiFloatsExtraDataPoint3Controller::SaveBinary(NiNifStream& stream) {
  NiExtraDataController::SaveBinary(stream);
  stream.WriteValue(m_iFloatsExtraDataIndex);
}
bool NiFloatsExtraDataPoint3Controller::IsEqual(NiObject* other) {
  if (!NiExtraDataController::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiFloatsExtraDataPoint3Controller>(other);
  return o && m_iFloatsExtraDataIndex == o->m_iFloatsExtraDataIndex;
}
void NiFloatsExtraDataPoint3Controller::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraDataController::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiFloatsExtraDataPoint3Controller"));
  strings->Add(NiGetViewerIntString("m_iFloatsExtraDataIndex", m_iFloatsExtraDataIndex));
}
NiObject* NiFloatsExtraDataPoint3Controller::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiFloatsExtraDataPoint3Controller;
  CopyMembers(clone, process);
  return clone;
}
// As in the single-element controller, the index is copied and the tag is left for the clone to
// build.
void NiFloatsExtraDataPoint3Controller::CopyMembers(NiFloatsExtraDataPoint3Controller* dest,
                                                    NiCloningProcess& process) {
  NiExtraDataController::CopyMembers(dest, process);
  dest->m_iFloatsExtraDataIndex = m_iFloatsExtraDataIndex;
}

// ---- NiColorExtraDataController ----

void NiColorExtraDataController::Update(float time) {
  GeColor value;
  if (!ReadyForUpdate(time) || !m_spInterpolator->ColorAt(m_fLastScaledTime, m_pkTarget, value)) return;
  // The components go in as r, g, b, a; MakePoseInterpolator and CopyPoseInto read them back as
  // c[0] to c[3] in that order, and the three must stay in step.
  if (auto* extra = NiDynamicCast<NiColorExtraData>(m_spExtraData)) extra->SetValue(value.r, value.g, value.b, value.a);
}
const char* NiColorExtraDataController::ControllerTag() const {
  return m_kExtraDataName.c_str() ? m_kExtraDataName.c_str() : "";
}
NiPointer<NiInterpolator> NiColorExtraDataController::MakePoseInterpolator(uint16_t) {
  // Keeps GeColor's default value when there is no NiColorExtraData to read.
  GeColor pose;
  if (auto* extra = NiDynamicCast<NiColorExtraData>(m_spExtraData)) {
    const float* c = extra->GetValue();
    pose = GeColor{c[0], c[1], c[2], c[3]};
  }
  return new NiColorInterpolator(pose);
}
void NiColorExtraDataController::CopyPoseInto(NiInterpolator* interpolator, uint16_t) {
  auto* pose = NiDynamicCast<NiColorInterpolator>(interpolator);
  auto* extra = NiDynamicCast<NiColorExtraData>(m_spExtraData);
  // The test comes before GetValue because four floats are read through the pointer it returns.
  if (!pose || !extra) return;
  const float* c = extra->GetValue();
  pose->SetPoseValue(GeColor{c[0], c[1], c[2], c[3]});
}
NiPointer<NiBlendInterpolator> NiColorExtraDataController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                                float weightThreshold, uint8_t arraySize) {
  return new NiBlendColorInterpolator(managerControlled, weightThreshold, arraySize);
}
bool NiColorExtraDataController::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->GivesColor();
}
void NiColorExtraDataController::LoadBinary(NiNifStream& stream) {
  NiExtraDataController::LoadBinary(stream);
  NiReadOldDataLink(stream, m_bReadsData);
}
// Has the same two-step scheme as the float controller, but old links are resolved as NiColorData
// and handed to a NiColorInterpolator.
void NiColorExtraDataController::LinkObject(NiNifStream& stream) {
  NiExtraDataController::LinkObject(stream);
  NiLinkOldData<NiColorData, NiColorInterpolator>(stream, m_bReadsData, this);
}
bool NiColorExtraDataController::RegisterStreamables(NiNifStream& stream) {
  return NiExtraDataController::RegisterStreamables(stream);
}
void NiColorExtraDataController::SaveBinary(NiNifStream& stream) { NiExtraDataController::SaveBinary(stream); }
bool NiColorExtraDataController::IsEqual(NiObject* other) { return NiExtraDataController::IsEqual(other); }
void NiColorExtraDataController::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraDataController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiColorExtraDataController"));
}
NiObject* NiColorExtraDataController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiColorExtraDataController;
  CopyMembers(clone, process);
  return clone;
}
// Adds nothing of its own, since a colour controller has no fields beyond the base's; a new field
// would have to be copied here.
void NiColorExtraDataController::CopyMembers(NiColorExtraDataController* dest, NiCloningProcess& process) {
  NiExtraDataController::CopyMembers(dest, process);
}
