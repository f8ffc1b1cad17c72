/*
 * Blends the transforms of several interpolators for a root that keeps travelling, so that a
 * looping clip carries it on instead of snapping it back. The accumulated transform has two
 * meanings. With one item it is an offset, and the result is that offset times the item's last
 * value; with more it is the result itself, moved at each blend by the items' weighted steps.
 * AddItem and RemoveItem convert between the two when the item count changes. They use one record
 * per slot, so records and item slots must keep the same indices.
 */
#include "scenegraph/animation/NiBlendInterpolator.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiBlendAccumTransformInterpolator, NiBlendInterpolator);
NiImplementCreate(NiBlendAccumTransformInterpolator)

namespace {

// A missing rotation counts as no turn, so ReferenceFrame also works for items that give only a
// translation.
NiQuat RotationOrIdentity(const NiQuatTransform& t) { return t.IsRotateValid() ? t.m_kRotate : NiQuat(); }

// The frame that turns a clip's motion into the accumulated frame: rot(A) * conj(rot(P)).
GeMatrix3 ReferenceFrame(const NiQuatTransform& accumulated, const NiQuatTransform& pose) {
  // Example about one axis: an accumulation turned by 90 degrees and a pose turned by 30 give a
  // frame of 60, which takes steps from the clip's axes into the accumulated ones.
  const NiQuat q = RotationOrIdentity(accumulated) * RotationOrIdentity(pose).Conjugate();
  GeMatrix3 m;
  q.ToRotation(m);
  return m;
}

NiQuatTransform AccumIdentity() { return NiQuatTransform(GePoint3{0.0f, 0.0f, 0.0f}, NiQuat(), 1.0f); }

NiQuatTransform TurnTranslation(NiQuatTransform t, const GeMatrix3& frame) {
  // Only the translation is turned. Rotation and scale pass unchanged, and an invalid translation
  // stays invalid.
  if (t.IsTranslateValid()) t.m_kTranslate = frame * t.m_kTranslate;
  return t;
}

void ResetRecord(NiBlendAccumTransformInterpolator::AccumRecord& record) {
  record = NiBlendAccumTransformInterpolator::AccumRecord();
}

// Row by row, the order SaveMatrix writes.
void LoadMatrix(NiNifStream& stream, GeMatrix3& m) {
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      float value = 0.0f;
      stream.ReadValue(value);
      m.Set(row, col, value);
    }
  }
}

void SaveMatrix(NiNifStream& stream, const GeMatrix3& m) {
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) stream.WriteValue(m.Get(row, col));
  }
}

// V(x): the item's transform at x, invalid when it fails.
NiQuatTransform AccumValueAt(NiInterpolator* interpolator, float x, NiObjectNET* target) {
  NiQuatTransform value;
  // Whatever a failing item left in the value must not enter the accumulation.
  if (!interpolator->TransformAt(x, target, value)) value.MakeInvalid();
  return value;
}

}  // namespace

NiBlendAccumTransformInterpolator::NiBlendAccumTransformInterpolator(bool managerControlled, float weightThreshold,
                                                                     uint8_t arraySize)
    : NiBlendInterpolator(managerControlled, weightThreshold, arraySize) {
  // One record per slot from the start, because AddItem indexes the records by slot without a
  // check.
  m_kRecords.resize(m_ucArraySize);
}

bool NiBlendAccumTransformInterpolator::AcceptsInterpolator(NiInterpolator* interpolator) const {
  return interpolator && interpolator->GivesTransform();
}

uint8_t NiBlendAccumTransformInterpolator::AddItem(NiInterpolator* interpolator, float weight, int8_t priority,
                                                   float ease) {
  // Read before the base call, which sets m_ucSingleIdx to INVALID_INDEX once there are two items.
  const uint8_t previousSingle = m_ucSingleIdx;
  const uint8_t slot = NiBlendInterpolator::AddItem(interpolator, weight, priority, ease);
  if (slot == INVALID_INDEX) return slot;
  ResetRecord(m_kRecords[slot]);
  if (m_ucInterpCount == 1) {
    // The next SingleTransform then takes the item's first value out of the accumulation, so the
    // root goes on from where it stands instead of jumping to the clip's pose.
    m_bReset = 1;
  } else if (m_ucInterpCount == 2 && previousSingle < m_kRecords.size()) {
    // The single item's last value joins the accumulation, so the root stays where it is.
    AccumRecord& record = m_kRecords[previousSingle];
    // The single item was never evaluated successfully, so there is no value to fold in.
    if (record.m_kLastValue.IsInvalid()) {
      ResetRecord(record);
    } else if (!m_kAccumulatedTransform.IsInvalid()) {
      // Turns the offset into a result: along one axis, offset 10 and last value 3 become 13. The
      // frame below needs this new accumulation, so the order matters.
      m_kAccumulatedTransform = m_kAccumulatedTransform * record.m_kLastValue;
      record.m_kRefFrame = ReferenceFrame(m_kAccumulatedTransform, record.m_kLastValue);
    }
  }
  return slot;
}

NiPointer<NiInterpolator> NiBlendAccumTransformInterpolator::RemoveItem(uint8_t index) {
  // The same folding for the last item to leave. It has to precede the base call, which clears
  // m_ucSingleIdx; without it the root would fall back to the bare offset.
  if (m_ucInterpCount == 1 && index == m_ucSingleIdx && index < m_kRecords.size() &&
      !m_kAccumulatedTransform.IsInvalid() && !m_kRecords[index].m_kLastValue.IsInvalid()) {
    m_kAccumulatedTransform = m_kAccumulatedTransform * m_kRecords[index].m_kLastValue;
  }
  NiPointer<NiInterpolator> removed = NiBlendInterpolator::RemoveItem(index);
  // Removing from an empty slot gives null and changes nothing. With one item left the
  // accumulation is still a result, and the reset flag has SingleTransform make an offset of it.
  // The blank record also drops the blend step in m_kDeltaValue, which single mode would take for
  // a whole loop's step.
  if (removed && m_ucInterpCount == 1) {
    m_bReset = 1;
    ResetRecord(m_kRecords[m_ucSingleIdx]);
  }
  return removed;
}

bool NiBlendAccumTransformInterpolator::TransformAt(float time, NiObjectNET* target, NiQuatTransform& value) {
  m_fLastTime = time;
  if (m_ucInterpCount == 0) return false;
  if (m_ucInterpCount == 1) return SingleTransform(time, target, value);
  return BlendTransforms(time, target, value);
}

bool NiBlendAccumTransformInterpolator::SingleTransform(float time, NiObjectNET* target, NiQuatTransform& value) {
  const float x = SingleTime(time);
  if (x == NI_INVALID_FLOAT) return false;
  AccumRecord& record = m_kRecords[m_ucSingleIdx];
  NiInterpolator* item = m_pkSingleInterpolator;
  if (x != record.m_fLastTime) {
    if (x < record.m_fLastTime) {
      // The clip wrapped: the step from its first to its last pose joins the accumulation.
      if (record.m_kDeltaValue.IsInvalid()) {
        float begin = 0.0f;
        float end = 0.0f;
        item->KeyTimeSpan(begin, end);
        const NiQuatTransform last = AccumValueAt(item, end, target);
        const NiQuatTransform first = AccumValueAt(item, begin, target);
        // For a root at 10 * t over a span of 0 to 1 this step is 10. Going from time 0.9 to 0.1
        // with offset 0, the offset becomes 10 and the result moves from 9 to 11. The step is
        // worked out once and kept until the record is reset.
        record.m_kDeltaValue = last * first.Inverse();
      }
      if (!m_kAccumulatedTransform.IsInvalid()) m_kAccumulatedTransform = m_kAccumulatedTransform * record.m_kDeltaValue;
    }
    record.m_kLastValue = AccumValueAt(item, x, target);
    record.m_fLastTime = x;
  }
  // Needs the value at x, so it follows the update above. With accumulation 13 and last value 2
  // the offset becomes 11 and the result is still 13. Without an accumulation the result starts at
  // identity.
  if (m_bReset || m_kAccumulatedTransform.IsInvalid()) {
    const NiQuatTransform inverse = record.m_kLastValue.Inverse();
    m_kAccumulatedTransform = m_kAccumulatedTransform.IsInvalid() ? inverse : m_kAccumulatedTransform * inverse;
    m_bReset = 0;
  }
  if (m_kAccumulatedTransform.IsInvalid()) return false;
  value = m_kAccumulatedTransform * record.m_kLastValue;
  return true;
}

// Leaves in m_kDeltaValue how far the item moved since its previous update, for BlendTransforms to
// weight.
void NiBlendAccumTransformInterpolator::UpdateRecord(uint8_t index, float x, NiObjectNET* target) {
  AccumRecord& record = m_kRecords[index];
  NiInterpolator* item = m_kItems[index].m_spInterpolator;
  if (!item || x == record.m_fLastTime) {
    // No time has passed, so the step is identity: blending twice at one time must not move the
    // root twice.
    record.m_kDeltaValue = AccumIdentity();
    record.m_fLastTime = x;
    return;
  }
  // There is no earlier pose to measure from, so the pose at x becomes the starting point and its
  // frame is aligned with the accumulation.
  if (m_bReset || record.m_kLastValue.IsInvalid()) {
    m_bReset = 0;
    record.m_kLastValue = AccumValueAt(item, x, target);
    record.m_kRefFrame = ReferenceFrame(m_kAccumulatedTransform, record.m_kLastValue);
  }
  const NiQuatTransform now = AccumValueAt(item, x, target);
  if (record.m_fLastTime > x) {
    float begin = 0.0f;
    float end = 0.0f;
    item->KeyTimeSpan(begin, end);
    const NiQuatTransform first = AccumValueAt(item, begin, target);
    // The clip wrapped, so the step has two halves. For a root at 10 * t over 0 to 1, going from
    // 0.9 to 0.1 gives 1 up to the end plus 1 from the beginning, 2 in all, where a plain
    // difference would give -8.
    NiQuatTransform delta =
        TurnTranslation(record.m_kLastValue.InvertParts().CombineParts(AccumValueAt(item, end, target)), record.m_kRefFrame);
    // The clip starts again from its first pose, so the frame is taken anew before the second half
    // is turned; the first half above still needed the old one.
    record.m_kRefFrame = ReferenceFrame(m_kAccumulatedTransform, first);
    const NiQuatTransform since = TurnTranslation(first.InvertParts().CombineParts(now), record.m_kRefFrame);
    record.m_kDeltaValue = delta.CombineParts(since);
  } else {
    record.m_kDeltaValue = TurnTranslation(record.m_kLastValue.InvertParts().CombineParts(now), record.m_kRefFrame);
  }
  record.m_kLastValue = now;
  record.m_fLastTime = x;
}

bool NiBlendAccumTransformInterpolator::BlendTransforms(float time, NiObjectNET* target, NiQuatTransform& value) {
  NormalizeWeights();
  for (uint8_t i = 0; i < m_ucArraySize; ++i) {
    const float x = ItemTime(i, time);
    if (Contributes(i) && x != NI_INVALID_FLOAT) UpdateRecord(i, x, target);
  }
  // Without an accumulation the poses themselves start it; otherwise the steps move it.
  const bool fromPoses = m_kAccumulatedTransform.IsInvalid();
  // Identity lets the blended poses be combined onto it below just like a step.
  if (fromPoses) m_kAccumulatedTransform = AccumIdentity();
  GePoint3 translate;
  float translateWeight = 0.0f;
  float scale = 0.0f;
  float scaleWeight = 0.0f;
  NiQuat rotation(0.0f, 0.0f, 0.0f, 0.0f);
  bool anyRotation = false;
  for (uint8_t i = 0; i < m_ucArraySize; ++i) {
    if (!Contributes(i)) continue;
    const float w = m_kItems[i].m_fNormalizedWeight;
    const NiQuatTransform& part = fromPoses ? m_kRecords[i].m_kLastValue : m_kRecords[i].m_kDeltaValue;
    // Each part has its own weight total, because an item may lack some parts. With weights 0.75
    // and 0.25 and a scale of 2 in the first item only, 1.5 / 0.75 gives 2 again.
    if (part.IsTranslateValid()) {
      translate = translate + w * part.m_kTranslate;
      translateWeight += w;
    }
    if (part.IsScaleValid()) {
      scale += w * part.m_fScale;
      scaleWeight += w;
    }
    if (part.IsRotateValid()) {
      NiQuat q = part.m_kRotate;
      // q and -q are the same rotation; taking the one on the sum's side keeps the two from
      // cancelling.
      if (anyRotation && NiQuat::Dot(q, rotation) < 0.0f) q = -q;
      rotation = anyRotation ? rotation + q * w : q * w;
      anyRotation = true;
    }
  }
  NiQuatTransform blend;
  if (translateWeight > 0.0f) blend.m_kTranslate = (1.0f / translateWeight) * translate;
  if (scaleWeight > 0.0f) blend.m_fScale = scale / scaleWeight;
  if (anyRotation) {
    // Normalising also makes up for weights that do not add up to 1, so no division is needed
    // here.
    rotation.Normalize();
    blend.m_kRotate = rotation;
  }
  if (blend.IsInvalid()) return false;
  m_kAccumulatedTransform = m_kAccumulatedTransform.CombineParts(blend);
  if (m_kAccumulatedTransform.IsInvalid()) return false;
  value = m_kAccumulatedTransform;
  return true;
}

bool NiBlendAccumTransformInterpolator::GetAccumulatedTransform(NiQuatTransform& value) const {
  if (m_kAccumulatedTransform.IsInvalid()) return false;
  // Follows the two meanings of the accumulation. No item is evaluated, so this is the state of
  // the latest evaluation.
  if (m_ucInterpCount == 1 && m_ucSingleIdx < m_kRecords.size()) {
    value = m_kAccumulatedTransform * m_kRecords[m_ucSingleIdx].m_kLastValue;
  } else {
    value = m_kAccumulatedTransform;
  }
  return true;
}

// ---- streaming, comparison, cloning, debug texts ----

void NiBlendAccumTransformInterpolator::LoadBinary(NiNifStream& stream) {
  NiBlendInterpolator::LoadBinary(stream);
  // The base has to load first, since it sets m_ucArraySize.
  m_kRecords.assign(m_ucArraySize, AccumRecord());
  // Each record: two transforms (8 floats each, with validity bytes in old files) and nine floats.
  const uint64_t transformBytes = stream.GetFileVersion() < NiNifStream::GetVersion(10, 1, 0, 110) ? 35 : 32;
  // A record takes 2 * 32 + 36 = 100 bytes, or 106 in old files. When they are not there, the
  // records keep their initial state.
  if (!stream.CheckAvailable(m_ucArraySize, 2 * transformBytes + 36)) return;
  for (AccumRecord& record : m_kRecords) {
    record.m_kLastValue.LoadBinary(stream);
    record.m_kDeltaValue.LoadBinary(stream);
    LoadMatrix(stream, record.m_kRefFrame);
  }
  m_kAccumulatedTransform.LoadBinary(stream);
}
void NiBlendAccumTransformInterpolator::LinkObject(NiNifStream& stream) { NiBlendInterpolator::LinkObject(stream); }
bool NiBlendAccumTransformInterpolator::RegisterStreamables(NiNifStream& stream) {
  return NiBlendInterpolator::RegisterStreamables(stream);
}
void NiBlendAccumTransformInterpolator::SaveBinary(NiNifStream& stream) {
  NiBlendInterpolator::SaveBinary(stream);
  // No record count is written: the loader reads m_ucArraySize records, so the two sizes must
  // agree.
  for (const AccumRecord& record : m_kRecords) {
    record.m_kLastValue.SaveBinary(stream);
    record.m_kDeltaValue.SaveBinary(stream);
    SaveMatrix(stream, record.m_kRefFrame);
  }
  m_kAccumulatedTransform.SaveBinary(stream);
}
bool NiBlendAccumTransformInterpolator::IsEqual(NiObject* other) {
  // The base compares the class first, which makes the cast valid. The records do not take part.
  return NiBlendInterpolator::IsEqual(other) &&
         m_kAccumulatedTransform == static_cast<NiBlendAccumTransformInterpolator*>(other)->m_kAccumulatedTransform;
}
void NiBlendAccumTransformInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiBlendInterpolator::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBlendAccumTransformInterpolator"));
  m_kAccumulatedTransform.GetViewerStrings(strings);
}
NiObject* NiBlendAccumTransformInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBlendAccumTransformInterpolator;
  CopyMembers(clone, process);
  return clone;
}
void NiBlendAccumTransformInterpolator::CopyMembers(NiBlendAccumTransformInterpolator* dest,
                                                    NiCloningProcess& process) {
  NiBlendInterpolator::CopyMembers(dest, process);
  // With the records and the pending reset flag, the clone carries on from the same root position.
  dest->m_kRecords = m_kRecords;
  dest->m_kAccumulatedTransform = m_kAccumulatedTransform;
  dest->m_bReset = m_bReset;
}
