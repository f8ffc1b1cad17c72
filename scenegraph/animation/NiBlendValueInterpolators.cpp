/*
 * Samples blends of transforms, rotations, points, floats, colours and bools, and gives each kind
 * its loading, saving, comparing, cloning and viewer text. The sampling methods share one path: no
 * items gives false, a single item is sampled directly with its weight ignored, and several are
 * mixed by normalised weight. Items without a time or a value drop out and the remaining ones make
 * up for their share. Apart from the transform kind, each class keeps its last result in a member
 * that is saved, compared and copied, with an invalid marker for no value. Slots, weights, flags
 * and times live in the base class, whose part comes first in each load, save, copy and
 * comparison.
 */
#include <cmath>
#include <cstring>

#include "scenegraph/animation/NiBlendInterpolator.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiBlendTransformInterpolator, NiBlendInterpolator);
NiImplementRTTI(NiBlendQuaternionInterpolator, NiBlendInterpolator);
NiImplementRTTI(NiBlendPoint3Interpolator, NiBlendInterpolator);
NiImplementRTTI(NiBlendFloatInterpolator, NiBlendInterpolator);
NiImplementRTTI(NiBlendColorInterpolator, NiBlendInterpolator);
NiImplementRTTI(NiBlendBoolInterpolator, NiBlendInterpolator);
NiImplementCreate(NiBlendTransformInterpolator)
NiImplementCreate(NiBlendQuaternionInterpolator)
NiImplementCreate(NiBlendPoint3Interpolator)
NiImplementCreate(NiBlendFloatInterpolator)
NiImplementCreate(NiBlendColorInterpolator)
NiImplementCreate(NiBlendBoolInterpolator)

namespace {

// Same value as the header's default for m_fFloatValue, so a new float blend and a failed one read
// alike.
constexpr float kNoBlendValue = NI_INVALID_FLOAT;
// These markers fill the cached values at construction. A failed blend also writes them to the
// caller's value, so that output means nothing unless the sampling method returned true.
const NiQuat kNoBlendQuat(kNoBlendValue, kNoBlendValue, kNoBlendValue, kNoBlendValue);
const GePoint3 kNoBlendPoint{kNoBlendValue, kNoBlendValue, kNoBlendValue};
const GeColor kNoBlendColor{kNoBlendValue, kNoBlendValue, kNoBlendValue, kNoBlendValue};

// Exact on purpose: loading uses it to recognise the no-value marker, and a point merely close to
// the marker must still count as a real one.
bool SamePoint(const GePoint3& a, const GePoint3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SameColor(const GeColor& a, const GeColor& b) { return a == b; }

char* BlendColorText(const char* label, const GeColor& c) {
  // The size allows 48 characters per component; the longest float needs 44 (sign, 39 digits,
  // point, 3 decimals). The 8 covers " = (", three commas and ")", and the slack leaves room for
  // the terminator.
  return NiViewerFormat(std::strlen(label) + 4 * 48 + 8, "%s = (%5.3f,%5.3f,%5.3f,%5.3f)", label, double(c.r),
                        double(c.g), double(c.b), double(c.a));
}

// Sums weighted rotations, each turned to the running sum's side first.
class RotationSum {
public:
  void Add(NiQuat q, float weight) {
    // q and -q are the same rotation but cancel in a sum: (1,0,0,0) and (-1,0,0,0) at weight 0.5
    // each would add up to zero. Negating the second gives (1,0,0,0) instead. The first rotation
    // has nothing to be compared with and sets the side.
    if (m_bAny && NiQuat::Dot(q, m_kSum) < 0.0f) q = -q;
    m_kSum = m_bAny ? m_kSum + q * weight : q * weight;
    m_bAny = true;
  }
  bool Any() const { return m_bAny; }
  // Normalising a copy removes the total weight, so items that gave no rotation need no
  // correction. Check Any() first: an empty sum is all zeros and has no direction.
  NiQuat Result() const {
    NiQuat q = m_kSum;
    q.Normalize();
    return q;
  }

private:
  NiQuat m_kSum{0.0f, 0.0f, 0.0f, 0.0f};
  // This flag, not the zero sum, marks the empty state; the first Add replaces the zeros rather
  // than adding to them.
  bool m_bAny = false;
};

}  // namespace

// ---- transform ----

bool NiBlendTransformInterpolator::AcceptsInterpolator(NiInterpolator* interpolator) const {
  // The null test comes first, so a null interpolator is refused without being called.
  return interpolator && interpolator->GivesTransform();
}

// Translation, scale and rotation are blended independently, because an item may supply only some
// of them. The result may therefore be valid in part, and callers have to check each channel
// before using it.
bool NiBlendTransformInterpolator::TransformAt(float time, NiObjectNET* target, NiQuatTransform& value) {
  // Stored ahead of the early returns, so the time is remembered even when there is nothing to
  // sample.
  m_fLastTime = time;
  // The caller's value is left untouched here, unlike in the failure case below.
  if (m_ucInterpCount == 0) return false;
  if (m_ucInterpCount == 1) {
    // Under manager control the requested time is replaced by the one stored through SetTime.
    // NI_INVALID_FLOAT stands for no time, and the interpolator is then not called at all.
    const float x = SingleTime(time);
    if (x == NI_INVALID_FLOAT || !m_pkSingleInterpolator->TransformAt(x, target, value)) {
      // The interpolator was given the caller's value directly, so anything a failed call wrote
      // there is cleared.
      value.MakeInvalid();
      return false;
    }
    return true;
  }
  // Must run before the loop: Contributes and the weights below read the normalised values, which
  // changes to weight or ease only mark as stale.
  NormalizeWeights();
  GePoint3 translate;
  float scale = 0.0f;
  RotationSum rotation;
  // Weight that delivered nothing: lost counts items that failed as a whole, the other two count
  // items that answered but lacked that one channel.
  float lost = 0.0f;
  float lostTranslate = 0.0f;
  float lostScale = 0.0f;
  bool anyTranslate = false;
  bool anyScale = false;
  for (uint8_t i = 0; i < m_ucArraySize; ++i) {
    if (!Contributes(i)) continue;
    const float w = m_kItems[i].m_fNormalizedWeight;
    const float x = ItemTime(i, time);
    // Declared inside the loop so that a channel left unset by this item can't carry over from the
    // previous one.
    NiQuatTransform v;
    if (x == NI_INVALID_FLOAT || !m_kItems[i].m_spInterpolator->TransformAt(x, target, v)) {
      lost += w;
      continue;
    }
    if (v.IsTranslateValid()) {
      translate = translate + w * v.m_kTranslate;
      anyTranslate = true;
    } else {
      // Example: A (weight 0.6) gives everything and B (0.4) only a rotation. lostTranslate
      // becomes 0.4, the share 0.6, and the result 0.6 * A / 0.6 = A, so B doesn't pull the
      // translation towards the origin.
      lostTranslate += w;
    }
    if (v.IsScaleValid()) {
      scale += w * v.m_fScale;
      anyScale = true;
    } else {
      lostScale += w;
    }
    // No lost weight is tallied for rotation, since RotationSum normalises its result.
    if (v.IsRotateValid()) rotation.Add(v.m_kRotate, w);
  }
  NiQuatTransform result;
  // Subtracting the losses from 1 gives the delivered weight only because the normalised weights
  // are taken to sum to 1.
  const float translateShare = 1.0f - lost - lostTranslate;
  const float scaleShare = 1.0f - lost - lostScale;
  // Both tests matter: rounding can leave a tiny share when no item delivered, and the flag stops
  // that case from being divided.
  if (anyTranslate && translateShare != 0.0f) result.m_kTranslate = (1.0f / translateShare) * translate;
  if (anyScale && scaleShare != 0.0f) result.m_fScale = scale / scaleShare;
  // A channel that no item supplied keeps its state from the default-constructed result.
  if (rotation.Any()) result.m_kRotate = rotation.Result();
  value = result;
  return !result.IsInvalid();
}

void NiBlendTransformInterpolator::LoadBinary(NiNifStream& stream) {
  NiBlendInterpolator::LoadBinary(stream);
  if (stream.GetFileVersion() < NiNifStream::GetVersion(10, 1, 0, 110)) {
    NiQuatTransform dropped;
    dropped.LoadBinary(stream);
  }
}
// The class adds no object references to those of the base, so linking and registering just pass
// through. The same holds for the other kinds, whose own members are plain values.
void NiBlendTransformInterpolator::LinkObject(NiNifStream& stream) { NiBlendInterpolator::LinkObject(stream); }
bool NiBlendTransformInterpolator::RegisterStreamables(NiNifStream& stream) {
  return NiBlendInterpolator::RegisterStreamables(stream);
}
void NiBlendTransformInterpolator::SaveBinary(NiNifStream& stream) { NiBlendInterpolator::SaveBinary(stream); }
bool NiBlendTransformInterpolator::IsEqual(NiObject* other) { return NiBlendInterpolator::IsEqual(other); }
void NiBlendTransformInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiBlendInterpolator::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiBlendTransformInterpolator"));
}
NiObject* NiBlendTransformInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBlendTransformInterpolator;
  // The clone starts from the default constructor, so any state that must survive cloning has to
  // be copied in CopyMembers. A member added to one of these classes needs a line there.
  CopyMembers(clone, process);
  return clone;
}
void NiBlendTransformInterpolator::CopyMembers(NiBlendTransformInterpolator* dest, NiCloningProcess& process) {
  NiBlendInterpolator::CopyMembers(dest, process);
}

// ---- rotation ----

NiBlendQuaternionInterpolator::NiBlendQuaternionInterpolator() : m_kQuaternionValue(kNoBlendQuat) {}
NiBlendQuaternionInterpolator::NiBlendQuaternionInterpolator(bool managerControlled, float weightThreshold,
                                                             uint8_t arraySize)
    : NiBlendInterpolator(managerControlled, weightThreshold, arraySize), m_kQuaternionValue(kNoBlendQuat) {}

bool NiBlendQuaternionInterpolator::AcceptsInterpolator(NiInterpolator* interpolator) const {
  return interpolator && interpolator->GivesQuaternion();
}

// Folds the items in slot by slot and normalises after each step, where RotationSum normalises
// once at the end. With three or more items the result can therefore depend on the slot order.
bool NiBlendQuaternionInterpolator::QuaternionAt(float time, NiObjectNET* target, NiQuat& value) {
  m_fLastTime = time;
  if (m_ucInterpCount == 0) return false;
  if (m_ucInterpCount == 1) {
    const float x = SingleTime(time);
    NiQuat q;
    if (x == NI_INVALID_FLOAT || !m_pkSingleInterpolator->QuaternionAt(x, target, q)) {
      // A missing time also overwrites the output and the cache here; the point, float, colour and
      // bool versions leave both alone in that case.
      m_kQuaternionValue = value = kNoBlendQuat;
      return false;
    }
    m_kQuaternionValue = value = q;
    return true;
  }
  NormalizeWeights();
  NiQuat sum(0.0f, 0.0f, 0.0f, 0.0f);
  float total = 0.0f;
  for (uint8_t i = 0; i < m_ucArraySize; ++i) {
    if (!Contributes(i)) continue;
    const float x = ItemTime(i, time);
    NiQuat q;
    // A failed item is simply skipped: total grows only by weights that delivered, so there is no
    // lost share to correct.
    if (x == NI_INVALID_FLOAT || !m_kItems[i].m_spInterpolator->QuaternionAt(x, target, q)) continue;
    const float n = m_kItems[i].m_fNormalizedWeight;
    // Turns q to the side of the running sum so that the blend takes the shorter way round. For
    // the first item the sum is still zero and there is no side to compare.
    if (total > 0.0f && NiQuat::Dot(q, sum) < 0.0f) q = -q;
    // The sum has unit length after each step, so scaling it by total restores the weight of the
    // items already folded in. With weights 0.5, 0.3 and 0.2 the second step is q * 0.3 + sum *
    // 0.5 and the third q * 0.2 + sum * 0.8.
    sum = q * n + sum * total;
    sum.Normalize();
    total += n;
  }
  // Contributes admits only weights above 0, so a total of 0 means that no item delivered a
  // rotation.
  if (total <= 0.0f) {
    m_kQuaternionValue = value = kNoBlendQuat;
    return false;
  }
  m_kQuaternionValue = value = sum;
  return true;
}

void NiBlendQuaternionInterpolator::LoadBinary(NiNifStream& stream) {
  NiBlendInterpolator::LoadBinary(stream);
  m_kQuaternionValue.LoadBinary(stream);
}
void NiBlendQuaternionInterpolator::LinkObject(NiNifStream& stream) { NiBlendInterpolator::LinkObject(stream); }
bool NiBlendQuaternionInterpolator::RegisterStreamables(NiNifStream& stream) {
  return NiBlendInterpolator::RegisterStreamables(stream);
}
void NiBlendQuaternionInterpolator::SaveBinary(NiNifStream& stream) {
  NiBlendInterpolator::SaveBinary(stream);
  // Written as W, X, Y, Z; this order has to agree with the one NiQuat's LoadBinary reads.
  stream.WriteValue(m_kQuaternionValue.m_fW);
  stream.WriteValue(m_kQuaternionValue.m_fX);
  stream.WriteValue(m_kQuaternionValue.m_fY);
  stream.WriteValue(m_kQuaternionValue.m_fZ);
}
bool NiBlendQuaternionInterpolator::IsEqual(NiObject* other) {
  // The cast is reached only once the base comparison has succeeded, and relies on it to turn away
  // null and objects of another class.
  return NiBlendInterpolator::IsEqual(other) &&
         m_kQuaternionValue == static_cast<NiBlendQuaternionInterpolator*>(other)->m_kQuaternionValue;
}
void NiBlendQuaternionInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiBlendInterpolator::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBlendQuaternionInterpolator"));
  strings->Add(m_kQuaternionValue.GetViewerString("m_kQuaternionValue"));
}
NiObject* NiBlendQuaternionInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBlendQuaternionInterpolator;
  CopyMembers(clone, process);
  return clone;
}
void NiBlendQuaternionInterpolator::CopyMembers(NiBlendQuaternionInterpolator* dest, NiCloningProcess& process) {
  NiBlendInterpolator::CopyMembers(dest, process);
  dest->m_kQuaternionValue = m_kQuaternionValue;
}

// ---- point ----

NiBlendPoint3Interpolator::NiBlendPoint3Interpolator() : m_kPoint3Value(kNoBlendPoint) {}
NiBlendPoint3Interpolator::NiBlendPoint3Interpolator(bool managerControlled, float weightThreshold, uint8_t arraySize)
    : NiBlendInterpolator(managerControlled, weightThreshold, arraySize), m_kPoint3Value(kNoBlendPoint) {}

bool NiBlendPoint3Interpolator::AcceptsInterpolator(NiInterpolator* interpolator) const {
  return interpolator && interpolator->GivesPoint3();
}

// On sampling, the output, the cached point and its validity flag change together, so IsValueValid
// describes what GetValue returns.
bool NiBlendPoint3Interpolator::Point3At(float time, NiObjectNET* target, GePoint3& value) {
  m_fLastTime = time;
  if (m_ucInterpCount == 0) return false;
  if (m_ucInterpCount == 1) {
    const float x = SingleTime(time);
    // Without a time nothing is sampled, and the output, the cached point and the flag keep what
    // they held.
    if (x == NI_INVALID_FLOAT) return false;
    GePoint3 p;
    // Sampled into a local so that a failed call can't leave a half-written point in the output or
    // the cache.
    const bool ok = m_pkSingleInterpolator->Point3At(x, target, p);
    m_kPoint3Value = value = ok ? p : kNoBlendPoint;
    m_bValidValue = ok ? 1 : 0;
    return ok;
  }
  NormalizeWeights();
  GePoint3 sum;
  float lost = 0.0f;
  bool any = false;
  for (uint8_t i = 0; i < m_ucArraySize; ++i) {
    if (!Contributes(i)) continue;
    const float w = m_kItems[i].m_fNormalizedWeight;
    const float x = ItemTime(i, time);
    GePoint3 p;
    if (x == NI_INVALID_FLOAT || !m_kItems[i].m_spInterpolator->Point3At(x, target, p)) {
      lost += w;
      continue;
    }
    sum = sum + w * p;
    any = true;
  }
  const float share = 1.0f - lost;
  // The any flag catches the case where all items failed but rounding keeps share from being
  // exactly 0.
  if (!any || share == 0.0f) {
    m_kPoint3Value = value = kNoBlendPoint;
    m_bValidValue = 0;
    return false;
  }
  m_kPoint3Value = value = (1.0f / share) * sum;
  m_bValidValue = 1;
  return true;
}

void NiBlendPoint3Interpolator::LoadBinary(NiNifStream& stream) {
  NiBlendInterpolator::LoadBinary(stream);
  GeLoadPoint(stream, m_kPoint3Value);
  // The file holds no validity flag, so it is derived from the point. All three components must
  // equal the marker; a point with just one such component counts as valid.
  m_bValidValue = SamePoint(m_kPoint3Value, kNoBlendPoint) ? 0 : 1;
}
void NiBlendPoint3Interpolator::LinkObject(NiNifStream& stream) { NiBlendInterpolator::LinkObject(stream); }
bool NiBlendPoint3Interpolator::RegisterStreamables(NiNifStream& stream) {
  return NiBlendInterpolator::RegisterStreamables(stream);
}
void NiBlendPoint3Interpolator::SaveBinary(NiNifStream& stream) {
  NiBlendInterpolator::SaveBinary(stream);
  GeSavePoint(stream, m_kPoint3Value);
}
bool NiBlendPoint3Interpolator::IsEqual(NiObject* other) {
  // Only the points are compared, exactly and without tolerance; the validity flag takes no part.
  return NiBlendInterpolator::IsEqual(other) &&
         SamePoint(m_kPoint3Value, static_cast<NiBlendPoint3Interpolator*>(other)->m_kPoint3Value);
}
void NiBlendPoint3Interpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiBlendInterpolator::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBlendPoint3Interpolator"));
  strings->Add(GeGetViewerPointString("m_kPoint3Value", m_kPoint3Value));
}
NiObject* NiBlendPoint3Interpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBlendPoint3Interpolator;
  CopyMembers(clone, process);
  return clone;
}
void NiBlendPoint3Interpolator::CopyMembers(NiBlendPoint3Interpolator* dest, NiCloningProcess& process) {
  NiBlendInterpolator::CopyMembers(dest, process);
  dest->m_kPoint3Value = m_kPoint3Value;
  // The flag is copied as well, because a clone doesn't pass through LoadBinary, where it would be
  // derived.
  dest->m_bValidValue = m_bValidValue;
}

// ---- float ----

bool NiBlendFloatInterpolator::AcceptsInterpolator(NiInterpolator* interpolator) const {
  return interpolator && interpolator->GivesFloat();
}

// Floats have no validity flag: NI_INVALID_FLOAT in the cached value is the only sign that the
// last blend gave nothing.
bool NiBlendFloatInterpolator::FloatAt(float time, NiObjectNET* target, float& value) {
  m_fLastTime = time;
  if (m_ucInterpCount == 0) return false;
  if (m_ucInterpCount == 1) {
    const float x = SingleTime(time);
    if (x == NI_INVALID_FLOAT) return false;
    float f = 0.0f;
    const bool ok = m_pkSingleInterpolator->FloatAt(x, target, f);
    m_fFloatValue = value = ok ? f : kNoBlendValue;
    return ok;
  }
  NormalizeWeights();
  float sum = 0.0f;
  float lost = 0.0f;
  bool any = false;
  for (uint8_t i = 0; i < m_ucArraySize; ++i) {
    if (!Contributes(i)) continue;
    const float w = m_kItems[i].m_fNormalizedWeight;
    const float x = ItemTime(i, time);
    float f = 0.0f;
    if (x == NI_INVALID_FLOAT || !m_kItems[i].m_spInterpolator->FloatAt(x, target, f)) {
      // The weight is recorded rather than ignored; otherwise a failed item would act like one
      // with the value 0 and drag the result down.
      lost += w;
      continue;
    }
    sum += w * f;
    any = true;
  }
  // Example: weights 0.5, 0.3 and 0.2 with values 10, 20 and a failure give sum = 5 + 6 = 11 and
  // share = 0.8, so the result is 13.75, the average of the two that answered weighted 5 to 3.
  const float share = 1.0f - lost;
  if (!any || share == 0.0f) {
    m_fFloatValue = value = kNoBlendValue;
    return false;
  }
  m_fFloatValue = value = sum / share;
  return true;
}

void NiBlendFloatInterpolator::LoadBinary(NiNifStream& stream) {
  NiBlendInterpolator::LoadBinary(stream);
  stream.ReadValue(m_fFloatValue);
}
void NiBlendFloatInterpolator::LinkObject(NiNifStream& stream) { NiBlendInterpolator::LinkObject(stream); }
bool NiBlendFloatInterpolator::RegisterStreamables(NiNifStream& stream) {
  return NiBlendInterpolator::RegisterStreamables(stream);
}
void NiBlendFloatInterpolator::SaveBinary(NiNifStream& stream) {
  NiBlendInterpolator::SaveBinary(stream);
  stream.WriteValue(m_fFloatValue);
}
bool NiBlendFloatInterpolator::IsEqual(NiObject* other) {
  return NiBlendInterpolator::IsEqual(other) && m_fFloatValue == static_cast<NiBlendFloatInterpolator*>(other)->m_fFloatValue;
}
void NiBlendFloatInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiBlendInterpolator::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBlendFloatInterpolator"));
  strings->Add(NiGetViewerValueString("m_fFloatValue", m_fFloatValue));
}
NiObject* NiBlendFloatInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBlendFloatInterpolator;
  CopyMembers(clone, process);
  return clone;
}
void NiBlendFloatInterpolator::CopyMembers(NiBlendFloatInterpolator* dest, NiCloningProcess& process) {
  NiBlendInterpolator::CopyMembers(dest, process);
  dest->m_fFloatValue = m_fFloatValue;
}

// ---- colour ----

NiBlendColorInterpolator::NiBlendColorInterpolator() : m_kColorValue(kNoBlendColor) {}
NiBlendColorInterpolator::NiBlendColorInterpolator(bool managerControlled, float weightThreshold, uint8_t arraySize)
    : NiBlendInterpolator(managerControlled, weightThreshold, arraySize), m_kColorValue(kNoBlendColor) {}

bool NiBlendColorInterpolator::AcceptsInterpolator(NiInterpolator* interpolator) const {
  return interpolator && interpolator->GivesColor();
}

// Works like the point version with four channels. Nothing is clamped, so colours outside 0 to 1
// stay outside.
bool NiBlendColorInterpolator::ColorAt(float time, NiObjectNET* target, GeColor& value) {
  m_fLastTime = time;
  if (m_ucInterpCount == 0) return false;
  if (m_ucInterpCount == 1) {
    const float x = SingleTime(time);
    if (x == NI_INVALID_FLOAT) return false;
    GeColor c;
    const bool ok = m_pkSingleInterpolator->ColorAt(x, target, c);
    m_kColorValue = value = ok ? c : kNoBlendColor;
    m_bValidValue = ok ? 1 : 0;
    return ok;
  }
  NormalizeWeights();
  GeColor sum;
  float lost = 0.0f;
  bool any = false;
  for (uint8_t i = 0; i < m_ucArraySize; ++i) {
    if (!Contributes(i)) continue;
    const float w = m_kItems[i].m_fNormalizedWeight;
    const float x = ItemTime(i, time);
    GeColor c;
    if (x == NI_INVALID_FLOAT || !m_kItems[i].m_spInterpolator->ColorAt(x, target, c)) {
      lost += w;
      continue;
    }
    // Alpha is weighted like the other channels and doesn't scale them.
    sum = GeColor{sum.r + w * c.r, sum.g + w * c.g, sum.b + w * c.b, sum.a + w * c.a};
    any = true;
  }
  const float share = 1.0f - lost;
  if (!any || share == 0.0f) {
    m_kColorValue = value = kNoBlendColor;
    m_bValidValue = 0;
    return false;
  }
  const float k = 1.0f / share;
  m_kColorValue = value = GeColor{k * sum.r, k * sum.g, k * sum.b, k * sum.a};
  m_bValidValue = 1;
  return true;
}

void NiBlendColorInterpolator::LoadBinary(NiNifStream& stream) {
  NiBlendInterpolator::LoadBinary(stream);
  // The channels are read one by one as r, g, b, a, the order SaveBinary writes; change both
  // together.
  stream.ReadValue(m_kColorValue.r);
  stream.ReadValue(m_kColorValue.g);
  stream.ReadValue(m_kColorValue.b);
  stream.ReadValue(m_kColorValue.a);
  // Derived as for points: only a colour with all four channels at the marker counts as having no
  // value.
  m_bValidValue = SameColor(m_kColorValue, kNoBlendColor) ? 0 : 1;
}
void NiBlendColorInterpolator::LinkObject(NiNifStream& stream) { NiBlendInterpolator::LinkObject(stream); }
bool NiBlendColorInterpolator::RegisterStreamables(NiNifStream& stream) {
  return NiBlendInterpolator::RegisterStreamables(stream);
}
void NiBlendColorInterpolator::SaveBinary(NiNifStream& stream) {
  NiBlendInterpolator::SaveBinary(stream);
  stream.WriteValue(m_kColorValue.r);
  stream.WriteValue(m_kColorValue.g);
  stream.WriteValue(m_kColorValue.b);
  stream.WriteValue(m_kColorValue.a);
}
bool NiBlendColorInterpolator::IsEqual(NiObject* other) {
  return NiBlendInterpolator::IsEqual(other) &&
         SameColor(m_kColorValue, static_cast<NiBlendColorInterpolator*>(other)->m_kColorValue);
}
void NiBlendColorInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiBlendInterpolator::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBlendColorInterpolator"));
  strings->Add(BlendColorText("m_kColorValue", m_kColorValue));
}
NiObject* NiBlendColorInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBlendColorInterpolator;
  CopyMembers(clone, process);
  return clone;
}
void NiBlendColorInterpolator::CopyMembers(NiBlendColorInterpolator* dest, NiCloningProcess& process) {
  NiBlendInterpolator::CopyMembers(dest, process);
  dest->m_kColorValue = m_kColorValue;
  dest->m_bValidValue = m_bValidValue;
}

// ---- bool ----

bool NiBlendBoolInterpolator::AcceptsInterpolator(NiInterpolator* interpolator) const {
  return interpolator && interpolator->GivesBool();
}

// Blends by weighted vote: the weight of the items that say true is compared with the weight of
// all that answered.
bool NiBlendBoolInterpolator::BoolAt(float time, NiObjectNET* target, bool& value) {
  m_fLastTime = time;
  if (m_ucInterpCount == 0) return false;
  if (m_ucInterpCount == 1) {
    const float x = SingleTime(time);
    if (x == NI_INVALID_FLOAT) return false;
    bool b = false;
    if (!m_pkSingleInterpolator->BoolAt(x, target, b)) {
      // The output can't express "no value", so it becomes false while the cached byte takes
      // NI_INVALID_BOOL. Only the return value tells a caller this apart from a real false.
      value = false;
      m_bBoolValue = NI_INVALID_BOOL;
      return false;
    }
    value = b;
    m_bBoolValue = b ? 1 : 0;
    return true;
  }
  NormalizeWeights();
  float sum = 0.0f;
  float lost = 0.0f;
  bool any = false;
  for (uint8_t i = 0; i < m_ucArraySize; ++i) {
    if (!Contributes(i)) continue;
    const float w = m_kItems[i].m_fNormalizedWeight;
    const float x = ItemTime(i, time);
    bool b = false;
    if (x == NI_INVALID_FLOAT || !m_kItems[i].m_spInterpolator->BoolAt(x, target, b)) {
      lost += w;
      continue;
    }
    if (b) sum += w;
    // Set for a false answer too: it adds nothing to sum but is still a vote, so a blend of
    // nothing but false succeeds with false.
    any = true;
  }
  const float share = 1.0f - lost;
  if (!any || share == 0.0f) {
    value = false;
    m_bBoolValue = NI_INVALID_BOOL;
    return false;
  }
  // A tie gives true. Example: true at 0.4, false at 0.3 and a failure at 0.3 give 0.4 / 0.7,
  // about 0.57, hence true; without dividing by share, 0.4 would have given false.
  value = sum / share >= 0.5f;
  m_bBoolValue = value ? 1 : 0;
  return true;
}

void NiBlendBoolInterpolator::LoadBinary(NiNifStream& stream) {
  NiBlendInterpolator::LoadBinary(stream);
  stream.ReadValue(m_bBoolValue);
}
void NiBlendBoolInterpolator::LinkObject(NiNifStream& stream) { NiBlendInterpolator::LinkObject(stream); }
bool NiBlendBoolInterpolator::RegisterStreamables(NiNifStream& stream) {
  return NiBlendInterpolator::RegisterStreamables(stream);
}
void NiBlendBoolInterpolator::SaveBinary(NiNifStream& stream) {
  NiBlendInterpolator::SaveBinary(stream);
  // The whole byte is stored, so the no-value state survives saving and loading.
  stream.WriteValue(m_bBoolValue);
}
bool NiBlendBoolInterpolator::IsEqual(NiObject* other) {
  return NiBlendInterpolator::IsEqual(other) && m_bBoolValue == static_cast<NiBlendBoolInterpolator*>(other)->m_bBoolValue;
}
void NiBlendBoolInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiBlendInterpolator::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBlendBoolInterpolator"));
  // Shown as a number so that NI_INVALID_BOOL can be told from 0 and 1.
  strings->Add(NiGetViewerUIntString("m_bBoolValue", m_bBoolValue));
}
NiObject* NiBlendBoolInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBlendBoolInterpolator;
  CopyMembers(clone, process);
  return clone;
}
void NiBlendBoolInterpolator::CopyMembers(NiBlendBoolInterpolator* dest, NiCloningProcess& process) {
  NiBlendInterpolator::CopyMembers(dest, process);
  dest->m_bBoolValue = m_bBoolValue;
}
