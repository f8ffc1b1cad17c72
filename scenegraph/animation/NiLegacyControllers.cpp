/*
 * Streams, clones and compares a controller driven by float keys, turns an object by such keys,
 * and rewrites roll, look-at and path controllers into transform controllers with interpolators.
 * Conversion walks an object's controller list, then its children, and hands each of those three
 * kinds to its own function. The results meet on the target's controller list: a roll can only
 * join a look-at interpolator that an earlier step left on the first transform controller. Loading
 * takes two passes, reading link numbers first and resolving them to objects later.
 */
#include "scenegraph/animation/NiLegacyControllers.h"

#include <cmath>

#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiLookAtInterpolator.h"
#include "scenegraph/animation/NiPathInterpolator.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiFloatController, NiTimeController);
NiImplementRTTI(NiRollController, NiFloatController);
NiImplementCreate(NiRollController)

FloatKey* NiFloatController::GetKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& size) const {
  // Without data the outputs are still written, so a caller can test the count without setting it
  // up beforehand.
  if (!m_spFloatData) {
    count = 0;
    type = AnimKey::NOKEY;
    size = 0;
    return nullptr;
  }
  return m_spFloatData->GetKeys(count, type, size);
}

void NiFloatController::LoadBinary(NiNifStream& stream) {
  NiTimeController::LoadBinary(stream);
  // The number read here is not kept; LinkObject resolves it later. Base first in both passes,
  // because links are resolved in the order they were read.
  stream.ReadLinkID();
}
void NiFloatController::LinkObject(NiNifStream& stream) {
  NiTimeController::LinkObject(stream);
  SetFloatData(NiResolveLinkedObject<NiFloatData>(stream));
}
bool NiFloatController::RegisterStreamables(NiNifStream& stream) {
  // A false from the base ends the registration before the data object is visited; the data's own
  // result does not change the answer.
  if (!NiTimeController::RegisterStreamables(stream)) return false;
  if (m_spFloatData) m_spFloatData->RegisterStreamables(stream);
  return true;
}
void NiFloatController::SaveBinary(NiNifStream& stream) {
  NiTimeController::SaveBinary(stream);
  stream.SaveLinkID(m_spFloatData);
}
bool NiFloatController::IsEqual(NiObject* other) {
  // The exact class has to match before the cast below, so the test order matters.
  if (!NiTimeController::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  NiFloatData* theirs = static_cast<NiFloatController*>(other)->m_spFloatData;
  // Equal without data only when neither has any.
  if (!m_spFloatData || !theirs) return !m_spFloatData && !theirs;
  return m_spFloatData->IsEqual(theirs);
}
void NiFloatController::GetViewerStrings(NiViewerTextArray* strings) {
  NiTimeController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiFloatController"));
}
void NiFloatController::CopyMembers(NiFloatController* dest, NiCloningProcess& process) {
  NiTimeController::CopyMembers(dest, process);
  // The clone shares the data object with its source; the keys are not duplicated.
  dest->m_spFloatData = m_spFloatData;
}
void NiFloatController::ProcessClone(NiCloningProcess& process) {
  NiTimeController::ProcessClone(process);
  if (m_spFloatData && !process.IsProcessed(m_spFloatData)) m_spFloatData->ProcessClone(process);
}

bool NiRollController::HasValidTarget() const { return NiDynamicCast<NiAVObject>(m_pkTarget) != nullptr; }

void NiRollController::Update(float time) {
  auto* object = NiDynamicCast<NiAVObject>(m_pkTarget);
  // The time argument serves only this test; the keys below are evaluated at m_fLastScaledTime.
  if (!object || SkipsUpdate(time)) return;
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t size = 0;
  FloatKey* keys = GetKeys(count, type, size);
  // Without keys there is no roll to add.
  if (!keys || count == 0) return;
  // m_uiLastIdx carries the last key position from one update to the next, so the search need not
  // start over.
  const float roll = EvaluateKeys(m_fLastScaledTime, keys, type, count, m_uiLastIdx, size);
  const float c = std::cos(roll);
  const float s = std::sin(roll);
  // Rotation about the z axis, rows first. A roll of pi/2 gives c = 0 and s = 1, hence rows (0,
  // -1, 0), (1, 0, 0), (0, 0, 1).
  GeMatrix3 z;
  z.Set(0, 0, c);
  z.Set(0, 1, -s);
  z.Set(0, 2, 0.0f);
  z.Set(1, 0, s);
  z.Set(1, 1, c);
  z.Set(1, 2, 0.0f);
  z.Set(2, 0, 0.0f);
  z.Set(2, 1, 0.0f);
  z.Set(2, 2, 1.0f);
  // The roll multiplies whatever rotation the object has now, on the right, so it turns about the
  // object's own z axis. A controller that sets the rotation afterwards overwrites it.
  object->SetRotate(object->GetRotate() * z);
}

void NiRollController::LoadBinary(NiNifStream& stream) { NiFloatController::LoadBinary(stream); }
void NiRollController::LinkObject(NiNifStream& stream) { NiFloatController::LinkObject(stream); }
bool NiRollController::RegisterStreamables(NiNifStream& stream) { return NiFloatController::RegisterStreamables(stream); }
void NiRollController::SaveBinary(NiNifStream& stream) { NiFloatController::SaveBinary(stream); }
bool NiRollController::IsEqual(NiObject* other) { return NiFloatController::IsEqual(other); }
void NiRollController::GetViewerStrings(NiViewerTextArray* strings) {
  NiFloatController::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiRollController"));
}
NiObject* NiRollController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiRollController;
  CopyMembers(clone, process);
  return clone;
}
void NiRollController::CopyMembers(NiRollController* dest, NiCloningProcess& process) {
  NiFloatController::CopyMembers(dest, process);
}

namespace {

NiTransformController* FirstTransformController(NiObjectNET* target) {
  return static_cast<NiTransformController*>(target->GetControllerOfKind(NiTransformController::ms_RTTI));
}

// The controller leaves its target's list and forgets the target.
void Detach(NiTimeController* controller) {
  // This reference keeps the controller alive while the target's list gives up its own.
  NiPointer<NiTimeController> hold(controller);
  controller->SetTarget(nullptr);
}

// Reuses the first transform controller only if it holds a NiTransformInterpolator, whose position
// and scale keys then live on beside the look-at rotation. Its rotation keys are not carried over,
// and a reused controller keeps its own timing.
void ConvertLookAt(NiLookAtController* lookAt, NiObjectNET* target) {
  NiPointer<NiTransformController> controller = FirstTransformController(target);
  auto* transform = controller ? NiDynamicCast<NiTransformInterpolator>(controller->GetInterpolator()) : nullptr;
  if (!transform) {
    controller = new NiTransformController;
    CopyControllerTiming(lookAt, controller);
  }
  // An axis number above 2 falls back to axis 0, so 3 becomes 0 while 2 stays 2.
  NiPointer<NiLookAtInterpolator> interpolator = new NiLookAtInterpolator(
      lookAt->GetLookAt(), NiLookAtInterpolator::Axis(lookAt->GetAxis() > 2 ? 0 : lookAt->GetAxis()), lookAt->GetFlip());
  if (NiTransformData* data = transform ? transform->GetData() : nullptr) {
    uint32_t count = 0;
    AnimKey::KeyType type = AnimKey::NOKEY;
    uint8_t size = 0;
    // The position and scale keys move out of the data into sub-interpolators.
    if (Point3Key* keys = data->GetPositionKeys(count, type, size); keys && count > 0) {
      NiPointer<NiPosData> positions = new NiPosData;
      positions->SetKeys(keys, count, type);
      data->SetPositionKeys(nullptr, 0, AnimKey::NOKEY);
      interpolator->SetTranslationInterpolator(new NiPoint3Interpolator(positions));
    }
    if (FloatKey* keys = data->GetScaleKeys(count, type, size); keys && count > 0) {
      NiPointer<NiFloatData> scales = new NiFloatData;
      scales->SetKeys(keys, count, type);
      data->SetScaleKeys(nullptr, 0, AnimKey::NOKEY);
      interpolator->SetScaleInterpolator(new NiFloatInterpolator(scales));
    }
  }
  // Has to follow the key transfer above, since the data object is reached through the
  // interpolator being replaced.
  controller->ReplaceInterpolator(interpolator, 0);
  interpolator->FoldConstantKeys();
  controller->SetTarget(target);
  Detach(lookAt);
}

void ConvertRoll(NiRollController* roll, NiObjectNET* target) {
  NiTransformController* controller = FirstTransformController(target);
  auto* lookAt = controller ? NiDynamicCast<NiLookAtInterpolator>(controller->GetInterpolator()) : nullptr;
  if (lookAt) {
    lookAt->SetRollInterpolator(new NiFloatInterpolator(roll->GetFloatData()));
    CopyControllerTiming(roll, controller);
    float begin = 0.0f;
    float end = 0.0f;
    // The span is taken once the roll is attached, and folding waits until the key range has been
    // recomputed, because folding can remove keys.
    lookAt->KeyTimeSpan(begin, end);
    lookAt->EnsureKeysAtSpan(begin, end);
    controller->RecomputeKeyRange();
    lookAt->FoldConstantKeys();
  }
  // Dropped also when no look-at interpolator is there yet.
  Detach(roll);
}

void ConvertPath(NiPathController* path, NiObjectNET* target) {
  NiPointer<NiPathInterpolator> interpolator = new NiPathInterpolator(path->GetPathData(), path->GetPercentData());
  // Bits 1 to 6 come from the path controller, the others stay as the interpolator had them:
  // 0x0001 combined with path flags 0x00FF gives 0x007F.
  constexpr uint16_t kCopiedBits = 0x007E;
  interpolator->SetFlags(uint16_t((interpolator->GetFlags() & ~kCopiedBits) | (path->GetPathFlags() & kCopiedBits)));
  interpolator->SetBankDirection(path->GetBankDirection());
  interpolator->SetMaxBankAngle(path->GetMaxBankAngle());
  interpolator->SetSmoothing(path->GetSmoothing());
  interpolator->SetFollowAxis(path->GetFollowAxis());
  // Depends on the flags copied above, so it cannot move ahead of them.
  if (interpolator->GetFlag(NiPathInterpolator::ConstantVelocity)) interpolator->RefreshLengths();

  NiTransformController* existing = FirstTransformController(target);
  // An existing transform controller is filled only while it has no interpolator; one already in
  // use is left untouched.
  if (!existing || existing->GetInterpolator()) {
    // A new controller takes the path controller's place in the list.
    NiPointer<NiTransformController> controller = new NiTransformController;
    controller->SetInterpolator(interpolator);
    CopyControllerTiming(path, controller);
    // The successor is read before the path controller is unlinked: A, path, B becomes A,
    // controller, B.
    controller->SetNext(path->GetNext());
    if (target->GetControllers() == path) {
      target->SetControllers(controller);
    } else {
      for (NiTimeController* c = target->GetControllers(); c; c = c->GetNext()) {
        if (c->GetNext() != path) continue;
        c->SetNext(controller);
        break;
      }
    }
    // Cleared only after the splice, so the path controller no longer leads into the live list.
    path->SetNext(nullptr);
    controller->SetTarget(target);
  } else {
    existing->SetInterpolator(interpolator);
    CopyControllerTiming(path, existing);
  }
  interpolator->FoldConstantKeys();
  Detach(path);
}

void ConvertObject(NiAVObject* object) {
  NiPointer<NiTimeController> current = object->GetControllers();
  while (current) {
    // Fetched and held before converting, since ConvertPath clears the link and detaching takes
    // the current controller off the list. A controller spliced in its place is therefore not
    // visited.
    NiPointer<NiTimeController> next = current->GetNext();
    if (auto* roll = NiDynamicCast<NiRollController>(current)) {
      ConvertRoll(roll, object);
    } else if (auto* lookAt = NiDynamicCast<NiLookAtController>(current)) {
      ConvertLookAt(lookAt, object);
    } else if (auto* path = NiDynamicCast<NiPathController>(current)) {
      ConvertPath(path, object);
    }
    current = next;
  }
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      // Empty child slots are skipped.
      if (NiAVObject* child = node->GetAt(i)) ConvertObject(child);
    }
  }
}

}  // namespace

void ConvertLegacyControllersBelow(NiObject* object) {
  // Objects that are not a NiAVObject are ignored.
  if (auto* av = NiDynamicCast<NiAVObject>(object)) ConvertObject(av);
}

void ConvertLegacyControllers(NiNifStream& stream, NiObject* object) {
  if (stream.GetFileVersion() >= NiNifStream::GetVersion(10, 1, 0, 104)) return;
  ConvertLegacyControllersBelow(object);
}
