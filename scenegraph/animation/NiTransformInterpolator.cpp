/*
 * Evaluates a translation, rotation and scale over time, each channel either from keys or from a
 * constant. m_kValue holds the constants and the last evaluated result at once: a channel with
 * keys overwrites its part on evaluation, one without keys leaves it alone. The keys live in a
 * data object that clones share, while each interpolator remembers one key index per channel.
 * SetData, SetPoseValue and FoldConstantKeys reset the indices of what they change and call
 * ForgetLastTime, because TransformAt answers a repeated time from m_kValue without looking at the
 * keys.
 */
#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"

NiImplementRTTI(NiTransformInterpolator, NiKeyBasedInterpolator);
NiImplementCreate(NiTransformInterpolator)

namespace {

// One channel of the transform data, as the channel operations see it.
struct TransformChannelView {
  AnimKey* keys = nullptr;
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t stride = 0;
  AnimKey::KeyContent content = AnimKey::NUMKEYCONTENTS;
};

// A known channel reports its content kind even without data; an unknown one gets the default
// view: null keys, count 0 and NUMKEYCONTENTS. The Channel methods below each pick one field of
// this view and so need no null check of their own.
TransformChannelView ViewOf(const NiTransformData* data, uint16_t channel) {
  TransformChannelView view;
  switch (channel) {
    case NiTransformInterpolator::POSITION: view.content = AnimKey::POINT3CONTENT; break;
    case NiTransformInterpolator::ROTATION: view.content = AnimKey::QUATCONTENT; break;
    case NiTransformInterpolator::SCALE: view.content = AnimKey::FLOATCONTENT; break;
    default: return view;
  }
  // Tested only after the switch, so that ChannelContent still answers POINT3CONTENT for POSITION
  // when there is no data.
  if (!data) return view;
  if (channel == NiTransformInterpolator::POSITION) view.keys = data->GetPositionKeys(view.count, view.type, view.stride);
  if (channel == NiTransformInterpolator::ROTATION) view.keys = data->GetRotationKeys(view.count, view.type, view.stride);
  if (channel == NiTransformInterpolator::SCALE) view.keys = data->GetScaleKeys(view.count, view.type, view.stride);
  return view;
}

}  // namespace

bool NiTransformInterpolator::TransformAt(float time, NiObjectNET*, NiQuatTransform& value) {
  // This shortcut holds only while m_kValue belongs to m_fLastTime, so code that changes the keys
  // or the value must call ForgetLastTime.
  if (time == m_fLastTime) {
    value = m_kValue;
    return !m_kValue.IsInvalid();
  }
  if (m_spData) {
    uint32_t count = 0;
    AnimKey::KeyType type = AnimKey::NOKEY;
    uint8_t stride = 0;
    // A channel without keys is skipped and keeps its part of m_kValue, for example a posed
    // translation beside a keyed rotation. Each getter overwrites count, type and stride, so a
    // channel must be evaluated before the next getter runs.
    if (const Point3Key* keys = m_spData->GetPositionKeys(count, type, stride); keys && count > 0) {
      m_kValue.m_kTranslate = EvaluateKeys(time, keys, type, count, m_uiLastTransIdx, stride);
    }
    if (const QuatKey* keys = m_spData->GetRotationKeys(count, type, stride); keys && count > 0) {
      m_kValue.m_kRotate = EvaluateKeys(time, keys, type, count, m_uiLastRotIdx, stride);
    }
    if (const FloatKey* keys = m_spData->GetScaleKeys(count, type, stride); keys && count > 0) {
      m_kValue.m_fScale = EvaluateKeys(time, keys, type, count, m_uiLastScaleIdx, stride);
    }
  }
  value = m_kValue;
  if (m_kValue.IsInvalid()) return false;
  // Remembered only for a usable result; after a failure the same time is evaluated again.
  m_fLastTime = time;
  return true;
}

uint32_t NiTransformInterpolator::ChannelKeyCount(uint16_t channel) const { return ViewOf(m_spData, channel).count; }

AnimKey::KeyType NiTransformInterpolator::ChannelKeyType(uint16_t channel) const { return ViewOf(m_spData, channel).type; }

AnimKey::KeyContent NiTransformInterpolator::ChannelContent(uint16_t channel) const {
  return ViewOf(m_spData, channel).content;
}

AnimKey* NiTransformInterpolator::ChannelKeys(uint16_t channel) const { return ViewOf(m_spData, channel).keys; }

uint8_t NiTransformInterpolator::ChannelKeyStride(uint16_t channel) const { return ViewOf(m_spData, channel).stride; }

// Keys win over a valid constant, because TransformAt would overwrite that constant.
bool NiTransformInterpolator::IsChannelPosed(uint16_t channel) const {
  if (ViewOf(m_spData, channel).count > 0) return false;
  switch (channel) {
    case POSITION: return m_kValue.IsTranslateValid();
    case ROTATION: return m_kValue.IsRotateValid();
    case SCALE: return m_kValue.IsScaleValid();
    default: return false;
  }
}

// Turns each channel whose keys NiKeysFold accepts as constant into a plain value and drops those
// keys. Other channels keep their keys and their part of the old value.
void NiTransformInterpolator::FoldConstantKeys() {
  NiQuatTransform result;
  bool foldedTranslate = false;
  bool foldedRotate = false;
  bool foldedScale = false;
  if (m_spData) {
    uint32_t count = 0;
    AnimKey::KeyType type = AnimKey::NOKEY;
    uint8_t stride = 0;
    const Point3Key* position = m_spData->GetPositionKeys(count, type, stride);
    if (NiKeysFold(position, count, type, stride, [](const Point3Key& a, const Point3Key& b) { return a.m_kValue == b.m_kValue; })) {
      // Read before the keys are replaced below, since position points at keys held by the data
      // object.
      result.m_kTranslate = position->m_kValue;
      foldedTranslate = true;
    }
    if (foldedTranslate || count == 0) m_spData->ReplacePositionKeys(nullptr, 0, AnimKey::NOKEY);

    const QuatKey* rotation = m_spData->GetRotationKeys(count, type, stride);
    // An Euler rotation is three channels, not one constant value.
    if (type != AnimKey::AXESKEY &&
        NiKeysFold(rotation, count, type, stride, [](const QuatKey& a, const QuatKey& b) { return a.m_kQuat == b.m_kQuat; })) {
      result.m_kRotate = rotation->m_kQuat;
      foldedRotate = true;
    }
    if (foldedRotate || count == 0) m_spData->ReplaceRotationKeys(nullptr, 0, AnimKey::NOKEY);

    const FloatKey* scale = m_spData->GetScaleKeys(count, type, stride);
    if (NiKeysFold(scale, count, type, stride, [](const FloatKey& a, const FloatKey& b) { return a.m_fValue == b.m_fValue; })) {
      result.m_fScale = scale->m_fValue;
      foldedScale = true;
    }
    if (foldedScale || count == 0) m_spData->ReplaceScaleKeys(nullptr, 0, AnimKey::NOKEY);

    // With no channel left the data object is released, and TransformAt then answers from m_kValue
    // alone.
    if (m_spData->GetNumPosKeys() == 0 && m_spData->GetNumRotKeys() == 0 && m_spData->GetNumScaleKeys() == 0) {
      m_spData = nullptr;
    }
  }
  // A folded key value takes precedence over the old constant. A part neither folded nor valid
  // before stays as the default transform has it.
  if (!foldedTranslate && m_kValue.IsTranslateValid()) result.m_kTranslate = m_kValue.m_kTranslate;
  if (!foldedRotate && m_kValue.IsRotateValid()) result.m_kRotate = m_kValue.m_kRotate;
  if (!foldedScale && m_kValue.IsScaleValid()) result.m_fScale = m_kValue.m_fScale;
  m_kValue = result;
  m_uiLastTransIdx = m_uiLastRotIdx = m_uiLastScaleIdx = 0;
  ForgetLastTime();
}

void NiTransformInterpolator::KeyTimeSpan(float& begin, float& end) const {
  NiKeySpan span;
  if (m_spData) {
    uint32_t count = 0;
    AnimKey::KeyType type = AnimKey::NOKEY;
    uint8_t stride = 0;
    const Point3Key* position = m_spData->GetPositionKeys(count, type, stride);
    span.AddKeys(position, count, stride);
    const QuatKey* rotation = m_spData->GetRotationKeys(count, type, stride);
    // type still describes the rotation here, as GetRotationKeys was the last getter called. The
    // cast to AxesQuatKey depends on this check; an Euler rotation keeps its times in the keys of
    // its separate axes.
    if (type == AnimKey::AXESKEY && rotation) {
      span.AddEulerAxes(*static_cast<const AxesQuatKey*>(rotation));
    } else {
      span.AddKeys(rotation, count, stride);
    }
    const FloatKey* scale = m_spData->GetScaleKeys(count, type, stride);
    span.AddKeys(scale, count, stride);
  }
  span.Report(begin, end);
}

void NiTransformInterpolator::EnsureKeysAtSpan(float begin, float end) {
  if (m_spData) m_spData->EnsureBoundaryKeys(begin, end);
}

NiPointer<NiInterpolator> NiTransformInterpolator::CopyForSpan(float begin, float end) {
  NiPointer<NiInterpolator> copy = NiInterpolator::CopyForSpan(begin, end);
  auto* transform = NiDynamicCast<NiTransformInterpolator>(copy);
  // SetData also resets the copy's indices, which may not fit the shorter key range.
  if (transform && m_spData) transform->SetData(m_spData->CopyRange(begin, end));
  return copy;
}

// The indices and the remembered time belong to the former keys, so both are reset. m_kValue stays
// and still serves channels for which the new data has no keys.
void NiTransformInterpolator::SetData(NiTransformData* data) {
  m_spData = data;
  m_uiLastTransIdx = m_uiLastRotIdx = m_uiLastScaleIdx = 0;
  ForgetLastTime();
}

// Each valid part becomes its channel's constant, and that channel's keys go because they would
// overwrite it. Invalid parts change nothing: a pose with only a rotation leaves the translation
// and scale keys in place. Unlike FoldConstantKeys, this keeps the data object even when its last
// keys are gone.
void NiTransformInterpolator::SetPoseValue(const NiQuatTransform& pose) {
  if (pose.IsRotateValid()) {
    m_kValue.m_kRotate = pose.m_kRotate;
    if (m_spData) m_spData->ReplaceRotationKeys(nullptr, 0, AnimKey::NOKEY);
    m_uiLastRotIdx = 0;
  }
  if (pose.IsScaleValid()) {
    m_kValue.m_fScale = pose.m_fScale;
    if (m_spData) m_spData->ReplaceScaleKeys(nullptr, 0, AnimKey::NOKEY);
    m_uiLastScaleIdx = 0;
  }
  if (pose.IsTranslateValid()) {
    m_kValue.m_kTranslate = pose.m_kTranslate;
    if (m_spData) m_spData->ReplacePositionKeys(nullptr, 0, AnimKey::NOKEY);
    m_uiLastTransIdx = 0;
  }
  ForgetLastTime();
}

// ---- streaming, comparison, cloning, debug texts ----

void NiTransformInterpolator::LoadBinary(NiNifStream& stream) {
  // The order is the record's layout and must match SaveBinary: base, value, data link.
  NiKeyBasedInterpolator::LoadBinary(stream);
  m_kValue.LoadBinary(stream);
  m_spData = NiReadLinkedObject<NiTransformData>(stream);
}

void NiTransformInterpolator::LinkObject(NiNifStream& stream) { NiKeyBasedInterpolator::LinkObject(stream); }

bool NiTransformInterpolator::RegisterStreamables(NiNifStream& stream) {
  if (!NiKeyBasedInterpolator::RegisterStreamables(stream)) return false;
  if (m_spData) m_spData->RegisterStreamables(stream);
  return true;
}

void NiTransformInterpolator::SaveBinary(NiNifStream& stream) {
  NiKeyBasedInterpolator::SaveBinary(stream);
  m_kValue.SaveBinary(stream);
  stream.SaveLinkID(m_spData);
}

bool NiTransformInterpolator::IsEqual(NiObject* other) {
  // The class check makes the cast below valid.
  if (!NiKeyBasedInterpolator::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  const auto* o = static_cast<NiTransformInterpolator*>(other);
  if (m_kValue != o->m_kValue) return false;
  // If either side lacks data, the two are equal only when both lack it.
  if (!m_spData || !o->m_spData) return !m_spData && !o->m_spData;
  return m_spData->IsEqual(o->m_spData);
}

void NiTransformInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiKeyBasedInterpolator::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiTransformInterpolator"));
  m_kValue.GetViewerStrings(strings);
  if (m_spData) m_spData->GetViewerStrings(strings);
}

NiObject* NiTransformInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiTransformInterpolator;
  CopyMembers(clone, process);
  return clone;
}

void NiTransformInterpolator::CopyMembers(NiTransformInterpolator* dest, NiCloningProcess& process) {
  NiKeyBasedInterpolator::CopyMembers(dest, process);
  dest->m_kValue = m_kValue;
  // Data objects clone to themselves: the clone shares them.
  dest->m_spData = m_spData ? NiDynamicCast<NiTransformData>(m_spData->CreateClone(process)) : nullptr;
  // The indices stay usable because the clone reads the same keys.
  dest->m_uiLastTransIdx = m_uiLastTransIdx;
  dest->m_uiLastRotIdx = m_uiLastRotIdx;
  dest->m_uiLastScaleIdx = m_uiLastScaleIdx;
}

void NiTransformInterpolator::ProcessClone(NiCloningProcess& process) {
  NiKeyBasedInterpolator::ProcessClone(process);
  // Several interpolators can share one data object, so it is processed only once per cloning run.
  if (m_spData && !process.IsProcessed(m_spData)) m_spData->ProcessClone(process);
}
