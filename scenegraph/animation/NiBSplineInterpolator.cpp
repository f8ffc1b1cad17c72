/*
 * Plays animation values from cubic B-splines. An interpolator turns a time into a parameter from
 * 0 to 1, the shared basis object turns that into up to four weights, and the data object sums the
 * weighted control points found at a channel's handle, from plain floats or from 16-bit values
 * with an offset and half range. Handles are read after the data they point into, so they are
 * checked only at link time. A channel without control points keeps the value held in the
 * interpolator, and the last evaluated time is remembered so that a repeated query skips the
 * evaluation.
 */
#include "scenegraph/animation/NiBSplineInterpolator.h"

#include <cmath>

#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"

// Each class needs its own entry with its direct base: the IsEqual methods compare GetClassInfo()
// before they cast, so two classes sharing one entry would pass for the same type.
NiImplementRTTI(NiBSplineBasisData, NiObject);
NiImplementRTTI(NiBSplineData, NiObject);
NiImplementRTTI(NiBSplineInterpolator, NiInterpolator);
NiImplementRTTI(NiBSplineTransformInterpolator, NiBSplineInterpolator);
NiImplementRTTI(NiBSplinePoint3Interpolator, NiBSplineInterpolator);
NiImplementRTTI(NiBSplineFloatInterpolator, NiBSplineInterpolator);
NiImplementRTTI(NiBSplineColorInterpolator, NiBSplineInterpolator);
NiImplementRTTI(NiBSplineCompTransformInterpolator, NiBSplineTransformInterpolator);
NiImplementRTTI(NiBSplineCompPoint3Interpolator, NiBSplinePoint3Interpolator);
NiImplementRTTI(NiBSplineCompFloatInterpolator, NiBSplineFloatInterpolator);
NiImplementRTTI(NiBSplineCompColorInterpolator, NiBSplineColorInterpolator);
// NiBSplineInterpolator has run-time type data above but no create function here; it serves as the
// common base of the value and transform classes.
NiImplementCreate(NiBSplineBasisData)
NiImplementCreate(NiBSplineData)
NiImplementCreate(NiBSplineTransformInterpolator)
NiImplementCreate(NiBSplinePoint3Interpolator)
NiImplementCreate(NiBSplineFloatInterpolator)
NiImplementCreate(NiBSplineColorInterpolator)
NiImplementCreate(NiBSplineCompTransformInterpolator)
NiImplementCreate(NiBSplineCompPoint3Interpolator)
NiImplementCreate(NiBSplineCompFloatInterpolator)
NiImplementCreate(NiBSplineCompColorInterpolator)

// ---- basis ----

const float* NiBSplineCubicBasis::ComputeWeights(float t, int32_t& first, int32_t& last) {
  // The clamping has to come before the cache test: a NaN compares unequal to everything, so it
  // would miss the cache and spoil the index computed from it. Times before or after the spline's
  // span end up on its first or last point here.
  if (!(t >= 0.0f)) t = 0.0f;  // NaN too
  if (t > 1.0f) t = 1.0f;
  // Channels evaluated at the same t reuse the weights, so a transform with three channels
  // computes them once. The returned pointer refers to the member array, which the next call with
  // another t overwrites.
  if (t == m_fLastT) {
    first = m_iLastMin;
    last = m_iLastMax;
    return m_afValues;
  }
  m_fLastT = t;
  const uint32_t n = m_uiNumControlPoints;
  // Below four points there is no span to compute (n - 3 would be zero or wrap around), so this
  // case must leave before the subtraction.
  if (n < 4) {
    // Too few points for a cubic: the first point holds.
    m_afValues[0] = 1.0f;
    m_afValues[1] = m_afValues[2] = m_afValues[3] = 0.0f;
    m_iLastMin = 0;
    // With no points at all, last is 0 as well; callers tell that case apart by the point count,
    // not by this range.
    m_iLastMax = n > 0 ? int32_t(n - 1) : 0;
    first = m_iLastMin;
    last = m_iLastMax;
    return m_afValues;
  }
  // n points give n - 3 spans of length 1, and x is the position measured in spans. For n = 6 and
  // t = 0.5 there are 3 spans and x = 1.5, so lastIndex is 4 and points 1 to 4 carry the value.
  const int32_t spans = int32_t(n - 3);
  const float x = t * float(spans);
  // At t = 1, x equals spans and int32_t(x) + 3 would be n, one past the end. Taking n - 1 keeps x
  // at the right edge of the last span, where the last point gets weight 1.
  int32_t lastIndex = t < 1.0f ? int32_t(x) + 3 : int32_t(n - 1);
  // Caps the index so that the four-point window never runs past the last control point.
  if (lastIndex > int32_t(n - 1)) lastIndex = int32_t(n - 1);
  // Knot j of the clamped uniform vector (0, 0, 0, 0, 1, ..., n-3, n-3, n-3, n-3).
  auto knot = [spans](int32_t j) {
    // Only interior knots step by 1; the clamp repeats both end values, which makes the curve
    // start on the first point and end on the last. With n = 6, knots 0 to 3 are 0, knots 4 and 5
    // are 1 and 2, and knots 6 to 9 are 3.
    const int32_t k = j - 3;
    return float(k < 0 ? 0 : (k > spans ? spans : k));
  };
  // Cox-de Boor over the span [knot(lastIndex), knot(lastIndex + 1)).
  float left[4] = {};
  float right[4] = {};
  float values[4] = {1.0f, 0.0f, 0.0f, 0.0f};
  // Raises the degree by one per pass, in place. For x = 1.5 with n = 6 the weights go from (1) to
  // (0.5, 0.5), then (0.125, 0.75, 0.125), then (0.03125, 0.46875, 0.46875, 0.03125). Every stage
  // sums to 1, so the result is a weighted average of the points.
  for (int j = 1; j <= 3; ++j) {
    left[j] = x - knot(lastIndex + 1 - j);
    right[j] = knot(lastIndex + j) - x;
    // Carries the left-hand share of the previous term into the next weight; this is what lets
    // values be overwritten while it is still being read.
    float saved = 0.0f;
    for (int r = 0; r < j; ++r) {
      // The sum is the distance between a knot at or before the span and one at or after its end;
      // x cancels out.
      const float denominator = right[r + 1] + left[j - r];
      const float term = denominator != 0.0f ? values[r] / denominator : 0.0f;
      values[r] = saved + right[r + 1] * term;
      saved = left[j - r] * term;
    }
    values[j] = saved;
  }
  // The members are filled only once the recursion is done, and the index range is stored with
  // them, so a later cache hit returns weights and indices that belong together.
  for (int k = 0; k < 4; ++k) m_afValues[k] = values[k];
  m_iLastMax = lastIndex;
  m_iLastMin = lastIndex - 3;
  first = m_iLastMin;
  last = m_iLastMax;
  return m_afValues;
}

void NiBSplineBasisData::SetNumControlPoints(uint32_t count) {
  // Replaces the whole basis, not just the count: cached weights and indices belong to the old
  // count and would otherwise be returned for an unchanged t.
  m_kBasis = NiBSplineCubicBasis{};
  m_kBasis.m_uiNumControlPoints = count;
}

void NiBSplineBasisData::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  // Only the point count is streamed; the weights are derived from it on demand.
  stream.ReadValue(m_kBasis.m_uiNumControlPoints);
}
void NiBSplineBasisData::LinkObject(NiNifStream& stream) { NiObject::LinkObject(stream); }
bool NiBSplineBasisData::RegisterStreamables(NiNifStream& stream) { return NiObject::RegisterStreamables(stream); }
void NiBSplineBasisData::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.WriteValue(m_kBasis.m_uiNumControlPoints);
}
bool NiBSplineBasisData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  return m_kBasis.m_uiNumControlPoints == static_cast<NiBSplineBasisData*>(other)->m_kBasis.m_uiNumControlPoints;
}
void NiBSplineBasisData::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiBSplineBasisData"));
}
NiObject* NiBSplineBasisData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBSplineBasisData;
  CopyMembers(clone, process);
  return clone;
}
void NiBSplineBasisData::CopyMembers(NiBSplineBasisData* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  // Copies the cached weights along with the count, so the copy's cache matches its own count.
  dest->m_kBasis = m_kBasis;
}

// ---- control points ----

bool NiBSplineData::HoldsPoints(bool compact, uint32_t handle, uint32_t points, uint32_t dimension) const {
  const uint64_t size = compact ? m_kCompact.size() : m_kFloats.size();
  // The handle is an index of single numbers, not of points: 6 points of dimension 3 at handle 12
  // need 12 + 18 = 30 entries. The 64-bit arithmetic keeps large values read from a stream from
  // wrapping round to a small sum that would pass.
  return uint64_t(handle) + uint64_t(points) * dimension <= size;
}

namespace {

// The points that carry t: their weights, the first index and how many exist (up to 4).
uint32_t PointsAt(float t, NiBSplineBasisData* basis, const float*& weights, int32_t& first) {
  int32_t last = 0;
  weights = basis->ComputeWeights(t, first, last);
  const uint32_t n = basis->GetNumControlPoints();
  // Zero tells the evaluators that there is nothing to sum. The count has to be tested here
  // because ComputeWeights returns a weight of 1 even for an empty spline.
  if (n == 0 || first < 0) return 0;
  // With one to three points only the first has a weight, so one point is enough to read.
  return n < 4 ? 1u : 4u;
}

}  // namespace

bool NiBSplineData::EvaluateControlPoints(float t, float* out, uint32_t dimension, NiBSplineBasisData* basis,
                                          uint32_t handle) const {
  // out must have room for dimension floats. It is zeroed before the tests, so a false return from
  // here leaves zeros rather than old contents.
  for (uint32_t j = 0; j < dimension; ++j) out[j] = 0.0f;
  if (!basis) return false;
  const float* w = nullptr;
  int32_t first = 0;
  const uint32_t count = PointsAt(t, basis, w, first);
  // Checks the entries from the handle to the end of the window, not the whole channel: with first
  // = 1 and four weights, 5 points must exist. It must precede the pointer arithmetic below.
  if (count == 0 || !HoldsPoints(false, handle, uint32_t(first) + count, dimension)) return false;
  // Points are stored one after another with their components together, so component j of the k-th
  // point in the window is at k * dimension + j.
  const float* p = m_kFloats.data() + handle + uint64_t(first) * dimension;
  for (uint32_t j = 0; j < dimension; ++j) {
    float sum = 0.0f;
    for (uint32_t k = 0; k < count; ++k) sum += w[k] * p[k * dimension + j];
    out[j] = sum;
  }
  return true;
}

bool NiBSplineData::EvaluateCompactControlPoints(float t, float* out, uint32_t dimension, NiBSplineBasisData* basis,
                                                 uint32_t handle, float offset, float halfRange) const {
  for (uint32_t j = 0; j < dimension; ++j) out[j] = 0.0f;
  if (!basis) return false;
  const float* w = nullptr;
  int32_t first = 0;
  const uint32_t count = PointsAt(t, basis, w, first);
  // Same test as for float points, but against the 16-bit array; a handle has meaning only
  // together with the array it was made for.
  if (count == 0 || !HoldsPoints(true, handle, uint32_t(first) + count, dimension)) return false;
  const int16_t* p = m_kCompact.data() + handle + uint64_t(first) * dimension;
  for (uint32_t j = 0; j < dimension; ++j) {
    float sum = 0.0f;
    for (uint32_t k = 0; k < count; ++k) {
      // Unpacks a stored number before weighting it: a stored 0 gives exactly offset, and
      // halfRange scales the distance from it. One offset and half range serve all components of
      // the channel.
      const float value = offset + halfRange * (float(p[k * dimension + j]) * kCompactScale);
      sum += w[k] * value;
    }
    out[j] = sum;
  }
  return true;
}

void NiBSplineData::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  uint32_t count = 0;
  m_kFloats.clear();
  m_kCompact.clear();
  // The count is checked against what the stream still holds before the resize, so a damaged count
  // does not lead to a huge allocation.
  if (stream.ReadValue(count) && stream.CheckAvailable(count, sizeof(float))) {
    m_kFloats.resize(count);
    stream.ReadValues(m_kFloats.data(), count);
  }
  // Reset so that the second block cannot inherit the first block's count.
  count = 0;
  if (!stream.IsCorrupt() && stream.ReadValue(count) && stream.CheckAvailable(count, sizeof(int16_t))) {
    m_kCompact.resize(count);
    stream.ReadValues(m_kCompact.data(), count);
  }
  // A stream that broke in either block leaves both arrays empty. Handles whose points would lie
  // in them then fail HoldsPoints and are dropped when the interpolators link.
  if (stream.IsCorrupt()) {
    m_kFloats.clear();
    m_kCompact.clear();
  }
}
void NiBSplineData::LinkObject(NiNifStream& stream) { NiObject::LinkObject(stream); }
bool NiBSplineData::RegisterStreamables(NiNifStream& stream) { return NiObject::RegisterStreamables(stream); }
void NiBSplineData::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  // Each array is preceded by its count, floats first, and both counts are written even when zero,
  // because LoadBinary reads them in this order.
  stream.WriteValue(uint32_t(m_kFloats.size()));
  stream.WriteValues(m_kFloats.data(), uint32_t(m_kFloats.size()));
  stream.WriteValue(uint32_t(m_kCompact.size()));
  stream.WriteValues(m_kCompact.data(), uint32_t(m_kCompact.size()));
}
bool NiBSplineData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  const auto* o = static_cast<NiBSplineData*>(other);
  return m_kFloats.size() == o->m_kFloats.size() && m_kCompact.size() == o->m_kCompact.size();
}
void NiBSplineData::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBSplineData"));
  strings->Add(NiGetViewerUIntString("m_uiControlPointCount", GetControlPointCount()));
  strings->Add(NiGetViewerUIntString("m_uiCompactControlPointCount", GetCompactControlPointCount()));
}

// ---- the interpolator base ----

uint32_t NiBSplineInterpolator::ChannelControlPointCount(uint16_t channel) const {
  // Zero covers every reason for having no curve: unknown channel, no data, no basis or no handle.
  // The count comes from the basis, so all channels of an interpolator that have a handle share
  // it.
  if (channel >= ChannelCount() || !m_spData || !m_spBasisData) return 0;
  if (ControlPointHandle(channel) == INVALID_HANDLE) return 0;
  return m_spBasisData->GetNumControlPoints();
}

bool NiBSplineInterpolator::IsChannelPosed(uint16_t channel) const {
  // A posed channel holds a constant instead of a curve. The one-channel classes have just channel
  // 0; the transform class replaces this with a test for each of its parts.
  return channel == 0 && ChannelControlPointCount(0) == 0;
}

uint32_t NiBSplineInterpolator::ChannelControlPointBytes(uint16_t channel) const {
  // Computed in 64 bits and capped at the largest 32-bit value. Six points of dimension 3 take 72
  // bytes as floats and 36 in compact form.
  const uint64_t bytes =
      uint64_t(ChannelDimension(channel)) * ChannelControlPointCount(channel) * (UsesCompactControlPoints() ? 2u : 4u);
  return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(bytes);
}

void NiBSplineInterpolator::KeyTimeSpan(float& begin, float& end) const {
  // Both ends must still carry their unset marks for the empty span 0 to 0; if just one has been
  // set, the pair is returned as it stands.
  if (m_fStartTime == UNSET_START && m_fEndTime == NI_INVALID_FLOAT) {
    begin = 0.0f;
    end = 0.0f;
    return;
  }
  begin = m_fStartTime;
  end = m_fEndTime;
}

// Returns null for any span, so callers must be ready to get no cut-down copy from a B-spline.
NiPointer<NiInterpolator> NiBSplineInterpolator::CopyForSpan(float, float) { return nullptr; }

void NiBSplineInterpolator::SetData(NiBSplineData* data, NiBSplineBasisData* basis) {
  m_spData = data;
  m_spBasisData = basis;
  // Without this, a query for the time evaluated last would still return the value from the old
  // data. The handles stay as they are and must suit the new data.
  ForgetLastTime();
}

float NiBSplineInterpolator::ParameterAt(float time) const {
  // Times map linearly to the curve: with a span from 2 to 6, time 3 gives 0.25. Time 7 gives
  // 1.25, which ComputeWeights later clamps to 1.
  const float span = m_fEndTime - m_fStartTime;
  // A span of no length (or never set) stays at the first point.
  if (!(span != 0.0f) || !std::isfinite(span)) return 0.0f;
  return (time - m_fStartTime) / span;
}

bool NiBSplineInterpolator::EvaluateChannel(uint16_t channel, float t, float* out) const {
  const uint32_t handle = ControlPointHandle(channel);
  // This early return leaves out untouched, while a failure in the data object leaves zeros.
  // Callers therefore use out only when the result is true.
  if (handle == INVALID_HANDLE || !m_spData || !m_spBasisData) return false;
  const uint32_t dimension = ChannelDimension(channel);
  if (UsesCompactControlPoints()) {
    // The range is looked up per channel, since translation, rotation and scale each have their
    // own offset and half range.
    float offset = 0.0f;
    float halfRange = 0.0f;
    CompactRange(channel, offset, halfRange);
    return m_spData->EvaluateCompactControlPoints(t, out, dimension, m_spBasisData, handle, offset, halfRange);
  }
  return m_spData->EvaluateControlPoints(t, out, dimension, m_spBasisData, handle);
}

void NiBSplineInterpolator::DropHandlesOutsideData() {
  // Unlike the evaluators, this tests all points of a channel at once. Clearing a bad handle makes
  // the channel count as having no control points, so its held value is used instead.
  const uint32_t points = m_spBasisData ? m_spBasisData->GetNumControlPoints() : 0;
  for (uint16_t c = 0; c < ChannelCount(); ++c) {
    const uint32_t handle = ControlPointHandle(c);
    if (handle == INVALID_HANDLE) continue;
    if (!m_spData || !m_spData->HoldsPoints(UsesCompactControlPoints(), handle, points, ChannelDimension(c))) {
      SetControlPointHandle(INVALID_HANDLE, c);
    }
  }
}

void NiBSplineInterpolator::LoadBinary(NiNifStream& stream) {
  NiInterpolator::LoadBinary(stream);
  stream.ReadValue(m_fStartTime);
  stream.ReadValue(m_fEndTime);
  // The links are read here, but the handles follow in the derived LoadBinary methods. That is why
  // the handles cannot be checked yet.
  m_spData = NiReadLinkedObject<NiBSplineData>(stream);
  m_spBasisData = NiReadLinkedObject<NiBSplineBasisData>(stream);
}
void NiBSplineInterpolator::LinkObject(NiNifStream& stream) {
  NiInterpolator::LinkObject(stream);
  // The data was read with the handles: a handle whose points are not all there is absent.
  DropHandlesOutsideData();
}
bool NiBSplineInterpolator::RegisterStreamables(NiNifStream& stream) {
  // A false result from the base stops here, so the data and basis are not offered to the stream
  // again through this interpolator.
  if (!NiInterpolator::RegisterStreamables(stream)) return false;
  if (m_spData) m_spData->RegisterStreamables(stream);
  if (m_spBasisData) m_spBasisData->RegisterStreamables(stream);
  return true;
}
void NiBSplineInterpolator::SaveBinary(NiNifStream& stream) {
  NiInterpolator::SaveBinary(stream);
  // Times, data link, basis link: this order is the file layout and must match LoadBinary.
  stream.WriteValue(m_fStartTime);
  stream.WriteValue(m_fEndTime);
  stream.SaveLinkID(m_spData);
  stream.SaveLinkID(m_spBasisData);
}

bool NiBSplineInterpolator::SameBase(NiBSplineInterpolator* o) {
  // Two missing objects count as equal, one missing object does not; otherwise the objects compare
  // themselves, so separate but equal copies match.
  auto same = [](NiObject* a, NiObject* b) { return (!a && !b) || (a && b && a->IsEqual(b)); };
  return m_fStartTime == o->m_fStartTime && m_fEndTime == o->m_fEndTime && same(m_spData, o->m_spData) &&
         same(m_spBasisData, o->m_spBasisData);
}

bool NiBSplineInterpolator::IsEqual(NiObject* other) {
  if (!NiInterpolator::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  return SameBase(static_cast<NiBSplineInterpolator*>(other));
}
void NiBSplineInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiInterpolator::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBSplineInterpolator"));
  strings->Add(NiGetViewerValueString("m_fStartTime", m_fStartTime));
  strings->Add(NiGetViewerValueString("m_fEndTime", m_fEndTime));
  if (m_spData) m_spData->GetViewerStrings(strings);
  if (m_spBasisData) m_spBasisData->GetViewerStrings(strings);
}
void NiBSplineInterpolator::CopyMembers(NiBSplineInterpolator* dest, NiCloningProcess& process) {
  NiInterpolator::CopyMembers(dest, process);
  dest->m_fStartTime = m_fStartTime;
  dest->m_fEndTime = m_fEndTime;
  // The control points are shared; interpolators cloned together share one basis copy.
  dest->m_spData = m_spData;
  // FindOrCreateClone goes through the cloning process, which is what gives a shared basis a
  // single copy. The handles remain usable in the clone because they index the data both share.
  dest->m_spBasisData =
      m_spBasisData ? NiDynamicCast<NiBSplineBasisData>(m_spBasisData->FindOrCreateClone(process)) : nullptr;
}
void NiBSplineInterpolator::ProcessClone(NiCloningProcess& process) {
  NiInterpolator::ProcessClone(process);
  // Several interpolators may refer to the same basis, so it is processed only the first time. The
  // control point data is not cloned and needs no step here.
  if (m_spBasisData && !process.IsProcessed(m_spBasisData)) m_spBasisData->ProcessClone(process);
}

// ---- transform ----

NiBSplineTransformInterpolator::NiBSplineTransformInterpolator(NiBSplineData* data, uint32_t translation,
                                                               uint32_t rotation, uint32_t scale,
                                                               NiBSplineBasisData* basis)
    : NiBSplineInterpolator(data, basis) {
  m_auiHandles[POSITION] = translation;
  m_auiHandles[ROTATION] = rotation;
  m_auiHandles[SCALE] = scale;
}

uint32_t NiBSplineTransformInterpolator::ChannelDimension(uint16_t channel) const {
  // Translation has three components, the rotation quaternion four and scale one. The largest, 4,
  // sets the size of the buffer in TransformAt.
  static constexpr uint32_t kDimensions[3] = {3, 4, 1};
  return channel < 3 ? kDimensions[channel] : 0u;
}

bool NiBSplineTransformInterpolator::IsChannelPosed(uint16_t channel) const {
  // A channel with a curve is not posed, whatever the held value; without one, it is posed only if
  // that part of the held transform is valid.
  if (channel >= 3 || ChannelControlPointCount(channel) != 0) return false;
  if (channel == POSITION) return m_kValue.IsTranslateValid();
  if (channel == ROTATION) return m_kValue.IsRotateValid();
  return m_kValue.IsScaleValid();
}

bool NiBSplineTransformInterpolator::TransformAt(float time, NiObjectNET*, NiQuatTransform& value) {
  // m_kValue doubles as cache and fallback: channels with a curve overwrite their part, while the
  // others keep the value that was loaded or set.
  if (time != m_fLastTime) {
    const float t = ParameterAt(time);
    float out[4];
    if (EvaluateChannel(POSITION, t, out)) m_kValue.m_kTranslate = GePoint3{out[0], out[1], out[2]};
    if (EvaluateChannel(ROTATION, t, out)) {
      NiQuat q(out[0], out[1], out[2], out[3]);
      // A weighted sum of unit quaternions is in general shorter than 1, so it has to be brought
      // back to unit length before it serves as a rotation.
      q.FastNormalize();
      m_kValue.m_kRotate = q;
    }
    if (EvaluateChannel(SCALE, t, out)) m_kValue.m_fScale = out[0];
  }
  value = m_kValue;
  // value is filled even when false is returned. The time is remembered only after a valid result,
  // so an invalid transform is evaluated again on the next call.
  if (m_kValue.IsInvalid()) return false;
  m_fLastTime = time;
  return true;
}

void NiBSplineTransformInterpolator::LoadBinary(NiNifStream& stream) {
  NiBSplineInterpolator::LoadBinary(stream);
  // The held transform comes before the three handles, which follow in channel order: translation,
  // rotation, scale.
  m_kValue.LoadBinary(stream);
  for (uint32_t& handle : m_auiHandles) stream.ReadValue(handle);
}
void NiBSplineTransformInterpolator::LinkObject(NiNifStream& stream) { NiBSplineInterpolator::LinkObject(stream); }
bool NiBSplineTransformInterpolator::RegisterStreamables(NiNifStream& stream) {
  return NiBSplineInterpolator::RegisterStreamables(stream);
}
void NiBSplineTransformInterpolator::SaveBinary(NiNifStream& stream) {
  NiBSplineInterpolator::SaveBinary(stream);
  m_kValue.SaveBinary(stream);
  for (uint32_t handle : m_auiHandles) stream.WriteValue(handle);
}
bool NiBSplineTransformInterpolator::IsEqual(NiObject* other) {
  if (!NiBSplineInterpolator::IsEqual(other)) return false;
  // The cast relies on the base IsEqual having already established that both objects are of the
  // same class.
  const auto* o = static_cast<NiBSplineTransformInterpolator*>(other);
  return m_kValue == o->m_kValue && m_auiHandles[0] == o->m_auiHandles[0] && m_auiHandles[1] == o->m_auiHandles[1] &&
         m_auiHandles[2] == o->m_auiHandles[2];
}
void NiBSplineTransformInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiBSplineInterpolator::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBSplineTransformInterpolator"));
  m_kValue.GetViewerStrings(strings);
  strings->Add(NiGetViewerUIntString("m_kTransCPHandle", m_auiHandles[POSITION]));
  strings->Add(NiGetViewerUIntString("m_kRotCPHandle", m_auiHandles[ROTATION]));
  strings->Add(NiGetViewerUIntString("m_kScaleCPHandle", m_auiHandles[SCALE]));
}
NiObject* NiBSplineTransformInterpolator::CreateClone(NiCloningProcess& process) {
  // Each concrete class creates its own type here and then fills it through its own CopyMembers,
  // which calls up the chain of bases. A derived class without this pair would be cloned as its
  // base and lose its extra fields.
  auto* clone = new NiBSplineTransformInterpolator;
  CopyMembers(clone, process);
  return clone;
}
void NiBSplineTransformInterpolator::CopyMembers(NiBSplineTransformInterpolator* dest, NiCloningProcess& process) {
  NiBSplineInterpolator::CopyMembers(dest, process);
  dest->m_kValue = m_kValue;
  for (int i = 0; i < 3; ++i) dest->m_auiHandles[i] = m_auiHandles[i];
}

void NiBSplineCompTransformInterpolator::CompactRange(uint16_t channel, float& offset, float& halfRange) const {
  // Indexed by the same channel numbers as the handles; an unknown channel gets 0 for both, which
  // unpacks every stored number to 0.
  offset = channel < 3 ? m_afOffset[channel] : 0.0f;
  halfRange = channel < 3 ? m_afHalfRange[channel] : 0.0f;
}
void NiBSplineCompTransformInterpolator::LoadBinary(NiNifStream& stream) {
  NiBSplineTransformInterpolator::LoadBinary(stream);
  // Stored as three pairs of offset and half range, after everything the float version stores;
  // SaveBinary writes the same interleaved order.
  for (int i = 0; i < 3; ++i) {
    stream.ReadValue(m_afOffset[i]);
    stream.ReadValue(m_afHalfRange[i]);
  }
}
void NiBSplineCompTransformInterpolator::LinkObject(NiNifStream& stream) {
  NiBSplineTransformInterpolator::LinkObject(stream);
}
bool NiBSplineCompTransformInterpolator::RegisterStreamables(NiNifStream& stream) {
  return NiBSplineTransformInterpolator::RegisterStreamables(stream);
}
void NiBSplineCompTransformInterpolator::SaveBinary(NiNifStream& stream) {
  NiBSplineTransformInterpolator::SaveBinary(stream);
  for (int i = 0; i < 3; ++i) {
    stream.WriteValue(m_afOffset[i]);
    stream.WriteValue(m_afHalfRange[i]);
  }
}
bool NiBSplineCompTransformInterpolator::IsEqual(NiObject* other) {
  if (!NiBSplineTransformInterpolator::IsEqual(other)) return false;
  const auto* o = static_cast<NiBSplineCompTransformInterpolator*>(other);
  for (int i = 0; i < 3; ++i) {
    // Compared exactly: a different range makes the same stored 16-bit numbers mean different
    // values.
    if (m_afOffset[i] != o->m_afOffset[i] || m_afHalfRange[i] != o->m_afHalfRange[i]) return false;
  }
  return true;
}
void NiBSplineCompTransformInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiBSplineTransformInterpolator::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiBSplineCompTransformInterpolator"));
}
NiObject* NiBSplineCompTransformInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBSplineCompTransformInterpolator;
  CopyMembers(clone, process);
  return clone;
}
void NiBSplineCompTransformInterpolator::CopyMembers(NiBSplineCompTransformInterpolator* dest,
                                                     NiCloningProcess& process) {
  NiBSplineTransformInterpolator::CopyMembers(dest, process);
  for (int i = 0; i < 3; ++i) {
    dest->m_afOffset[i] = m_afOffset[i];
    dest->m_afHalfRange[i] = m_afHalfRange[i];
  }
}

// ---- point, float, colour ----

namespace {

// These overloads let the ValueAt template below serve all three value types. The input must hold
// as many floats as the type has components, which is 4 at most.
void ToValue(const float* in, GePoint3& v) { v = GePoint3{in[0], in[1], in[2]}; }
void ToValue(const float* in, float& v) { v = in[0]; }
void ToValue(const float* in, GeColor& v) { v = GeColor{in[0], in[1], in[2], in[3]}; }

void LoadControlValue(NiNifStream& stream, GePoint3& v) { GeLoadPoint(stream, v); }
void LoadControlValue(NiNifStream& stream, float& v) { stream.ReadValue(v); }
void LoadControlValue(NiNifStream& stream, GeColor& v) {
  // The components are streamed one by one in the order r, g, b, a; the matching SaveControlValue
  // must keep that order.
  stream.ReadValue(v.r);
  stream.ReadValue(v.g);
  stream.ReadValue(v.b);
  stream.ReadValue(v.a);
}
void SaveControlValue(NiNifStream& stream, const GePoint3& v) { GeSavePoint(stream, v); }
void SaveControlValue(NiNifStream& stream, float v) { stream.WriteValue(v); }
void SaveControlValue(NiNifStream& stream, const GeColor& v) {
  stream.WriteValue(v.r);
  stream.WriteValue(v.g);
  stream.WriteValue(v.b);
  stream.WriteValue(v.a);
}
// Exact comparison, component by component, so a value containing NaN does not equal itself.
bool SameControlValue(const GePoint3& a, const GePoint3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SameControlValue(float a, float b) { return a == b; }
bool SameControlValue(const GeColor& a, const GeColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

template <class V, uint32_t Dimension>
bool NiBSplineValueInterpolator<V, Dimension>::ValueAt(float time, V& out) {
  // Unlike TransformAt, this reports success even without a curve: the held value is then the
  // answer. The time is remembered in either case, so anything that changes the data has to call
  // ForgetLastTime, as SetData does.
  if (time != m_fLastTime) {
    float values[4];
    // The held value is replaced only after a successful evaluation, because a failed one may
    // leave values uninitialised.
    if (EvaluateChannel(0, ParameterAt(time), values)) ToValue(values, m_kValue);
    m_fLastTime = time;
  }
  out = m_kValue;
  return true;
}

// Streaming, comparison, cloning and texts of the one-channel classes and their compact forms.
#define NI_BSPLINE_VALUE_MEMBERS(Name, Handle, ExtraTexts)                                        \
  void Name::LoadBinary(NiNifStream& stream) {                                                    \
    NiBSplineInterpolator::LoadBinary(stream);                                                    \
    LoadControlValue(stream, m_kValue);                                                                  \
    stream.ReadValue(m_uiHandle);                                                                 \
  }                                                                                               \
  void Name::LinkObject(NiNifStream& stream) { NiBSplineInterpolator::LinkObject(stream); }       \
  bool Name::RegisterStreamables(NiNifStream& stream) {                                           \
    return NiBSplineInterpolator::RegisterStreamables(stream);                                    \
  }                                                                                               \
  void Name::SaveBinary(NiNifStream& stream) {                                                    \
    NiBSplineInterpolator::SaveBinary(stream);                                                    \
    SaveControlValue(stream, m_kValue);                                                                  \
    stream.WriteValue(m_uiHandle);                                                                \
  }                                                                                               \
  bool Name::IsEqual(NiObject* other) {                                                           \
    if (!NiBSplineInterpolator::IsEqual(other)) return false;                                     \
    const auto* o = static_cast<Name*>(other);                                                    \
    return SameControlValue(m_kValue, o->m_kValue) && m_uiHandle == o->m_uiHandle;                       \
  }                                                                                               \
  void Name::GetViewerStrings(NiViewerTextArray* strings) {                                       \
    NiBSplineInterpolator::GetViewerStrings(strings);                                             \
    if (!strings) return;                                                                         \
    strings->Add(NiGetViewerTitle(#Name));                                                        \
    ExtraTexts;                                                                                   \
    strings->Add(NiGetViewerUIntString(Handle, m_uiHandle));                                      \
  }                                                                                               \
  NiObject* Name::CreateClone(NiCloningProcess& process) {                                        \
    auto* clone = new Name;                                                                       \
    CopyMembers(clone, process);                                                                  \
    return clone;                                                                                 \
  }                                                                                               \
  void Name::CopyMembers(Name* dest, NiCloningProcess& process) {                                 \
    NiBSplineInterpolator::CopyMembers(dest, process);                                            \
    dest->m_kValue = m_kValue;                                                                    \
    dest->m_uiHandle = m_uiHandle;                                                                \
  }

// The second argument is the label shown for the handle and the third an extra statement for
// GetViewerStrings, where (void)0 stands for none; the float class uses it to show its held value.
// In the stream, the held value comes before the handle.
NI_BSPLINE_VALUE_MEMBERS(NiBSplinePoint3Interpolator, "m_kPoint3CPHandle", (void)0)
NI_BSPLINE_VALUE_MEMBERS(NiBSplineFloatInterpolator, "m_kFloatCPHandle",
                         strings->Add(NiGetViewerValueString("m_fFloatValue", m_kValue)))
NI_BSPLINE_VALUE_MEMBERS(NiBSplineColorInterpolator, "m_kColorACPHandle", (void)0)
#undef NI_BSPLINE_VALUE_MEMBERS

#define NI_BSPLINE_COMPACT_MEMBERS(Name, Base)                                                          \
  void Name::LoadBinary(NiNifStream& stream) {                                                          \
    Base::LoadBinary(stream);                                                                           \
    stream.ReadValue(m_fOffset);                                                                        \
    stream.ReadValue(m_fHalfRange);                                                                     \
  }                                                                                                     \
  void Name::LinkObject(NiNifStream& stream) { Base::LinkObject(stream); }                              \
  bool Name::RegisterStreamables(NiNifStream& stream) { return Base::RegisterStreamables(stream); }     \
  void Name::SaveBinary(NiNifStream& stream) {                                                          \
    Base::SaveBinary(stream);                                                                           \
    stream.WriteValue(m_fOffset);                                                                       \
    stream.WriteValue(m_fHalfRange);                                                                    \
  }                                                                                                     \
  bool Name::IsEqual(NiObject* other) {                                                                 \
    if (!Base::IsEqual(other)) return false;                                                            \
    const auto* o = static_cast<Name*>(other);                                                          \
    return m_fOffset == o->m_fOffset && m_fHalfRange == o->m_fHalfRange;                                \
  }                                                                                                     \
  void Name::GetViewerStrings(NiViewerTextArray* strings) {                                             \
    Base::GetViewerStrings(strings);                                                                    \
    if (strings) strings->Add(NiGetViewerTitle(#Name));                                                 \
  }                                                                                                     \
  NiObject* Name::CreateClone(NiCloningProcess& process) {                                              \
    auto* clone = new Name;                                                                             \
    CopyMembers(clone, process);                                                                        \
    return clone;                                                                                       \
  }                                                                                                     \
  void Name::CopyMembers(Name* dest, NiCloningProcess& process) {                                       \
    Base::CopyMembers(dest, process);                                                                   \
    dest->m_fOffset = m_fOffset;                                                                        \
    dest->m_fHalfRange = m_fHalfRange;                                                                  \
  }

NI_BSPLINE_COMPACT_MEMBERS(NiBSplineCompPoint3Interpolator, NiBSplinePoint3Interpolator)
NI_BSPLINE_COMPACT_MEMBERS(NiBSplineCompFloatInterpolator, NiBSplineFloatInterpolator)
NI_BSPLINE_COMPACT_MEMBERS(NiBSplineCompColorInterpolator, NiBSplineColorInterpolator)
#undef NI_BSPLINE_COMPACT_MEMBERS

template class NiBSplineValueInterpolator<GePoint3, 3>;
// ValueAt is defined here and not in a header, so each combination of type and dimension has to be
// instantiated here to be available to other source files. A new value type also needs its own
// ToValue overload.
template class NiBSplineValueInterpolator<float, 1>;
template class NiBSplineValueInterpolator<GeColor, 4>;
