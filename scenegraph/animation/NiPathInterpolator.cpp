/*
 * Evaluates a position, and on request a rotation, along a keyed curve in two stages: the percent
 * keys turn a time into a progress value, and the path keys turn that progress into a segment and
 * a parameter u. TransformAt answers a repeated time from its cache and otherwise calls PathAt,
 * which uses FindSegment and, where a frame is wanted, FollowFrame. With ConstantVelocity the
 * segment comes from a table of arc lengths instead of the path key times. That table, its entry
 * count and the total describe one set of keys, so SetPathData resets them together with the
 * remembered segment, the max curvature and the cached answer. The interpolation and derivative
 * functions come from the key kind table, looked up by the path's key type.
 */
#include "scenegraph/animation/NiPathInterpolator.h"

#include <cmath>
#include <cstring>

#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"

NiImplementRTTI(NiPathInterpolator, NiKeyBasedInterpolator);
NiImplementCreate(NiPathInterpolator)

namespace {

// Five-point Gauss-Legendre rule on [0, 1].
constexpr float kGaussNodes[5] = {0.04691008f, 0.23076534f, 0.5f, 0.76923466f, 0.95308992f};
// The weights add up to 1, so a constant speed integrates exactly: speed 10 up to u = 0.5 gives
// 0.5 * 10 = 5.
constexpr float kGaussWeights[5] = {0.11846344f, 0.23931433f, 0.28444445f, 0.23931433f, 0.11846344f};
constexpr int kNewtonSteps = 32;
// Measured in units of path length, not of u.
constexpr float kLengthTolerance = 0.0001f;
// atan(1) is pi/4, so this factor makes the bank curve in FollowFrame reach 1 just where the
// curvature equals the maximum.
constexpr float kFourOverPi = 1.2732395f;

// A borrowed view of the path keys, which stay the property of the data object. At does no range
// check; callers compare with count first.
struct PathKeys {
  const Point3Key* keys = nullptr;
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t stride = 0;

  const Point3Key* At(uint32_t i) const { return NiKeyAt(keys, i, stride); }
};

// Without data or without an array the count is 0, so a test of count alone is enough before any
// key is read. The methods fetch the view anew instead of storing it, because the data's keys can
// change between calls.
PathKeys KeysOf(const NiPosData* data) {
  PathKeys path;
  if (data) path.keys = data->GetKeys(path.count, path.type, path.stride);
  if (!path.keys) path.count = 0;
  return path;
}

// As GePoint3::Unitize: lengths of 1e-6 or less give the zero vector.
GePoint3 UnitOrZero(const GePoint3& v) {
  const float length = NiLength(v);
  // The negated test also sends a NaN length to the zero vector.
  if (!(length > 1e-6f)) return GePoint3{};
  return v * (1.0f / length);
}

// An exact test, meant for the zero vector that stands for "no direction", not for short vectors.
bool IsZero(const GePoint3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

// A position of three invalid floats means that nothing has been evaluated yet; TransformAt tests
// for just this pattern.
NiPathInterpolator::NiPathInterpolator()
    : m_kRotation(NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT),
      m_kPosition{NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT} {}

// Only the curvature is computed here. The default flags include LengthsStale, so the arc lengths
// wait until something asks for them.
NiPathInterpolator::NiPathInterpolator(NiPosData* path, NiFloatData* percent) : NiPathInterpolator() {
  m_spPathData = path;
  m_spPctData = percent;
  UpdateMaxCurvature();
}

// The length table is a raw allocation owned by this object; the data objects are held by smart
// pointers.
NiPathInterpolator::~NiPathInterpolator() { FreeLengths(); }

// ---- evaluation ----

bool NiPathInterpolator::TransformAt(float time, NiObjectNET*, NiQuatTransform& value) {
  const bool follow = GetFlag(Follow);
  // A second call for the same time skips the key search. Whatever changes the keys therefore has
  // to call ForgetLastTime, as both data setters do.
  if (time == m_fLastTime) {
    if (m_kPosition.x == NI_INVALID_FLOAT && m_kPosition.y == NI_INVALID_FLOAT && m_kPosition.z == NI_INVALID_FLOAT) {
      value.InvalidateTranslate();
      value.InvalidateRotate();
      value.InvalidateScale();
      return false;
    }
    value.m_kTranslate = m_kPosition;
    if (follow) value.m_kRotate = m_kRotation;
    return true;
  }
  GeMatrix3 frame;
  GePoint3 position;
  // On failure neither the cache, the last time nor the caller's value has been written, so a
  // later call for this time evaluates again.
  if (!PathAt(time, position, follow ? &frame : nullptr)) return false;
  m_kPosition = position;
  if (follow) m_kRotation.FromRotation(frame);
  value.m_kTranslate = m_kPosition;
  if (follow) value.m_kRotate = m_kRotation;
  // Recorded only after position and rotation are stored, so the last time never refers to a
  // failed evaluation.
  m_fLastTime = time;
  return true;
}

bool NiPathInterpolator::PathAt(float time, GePoint3& position, GeMatrix3* frame) {
  uint32_t pctCount = 0;
  AnimKey::KeyType pctType = AnimKey::NOKEY;
  uint8_t pctStride = 0;
  const FloatKey* pctKeys = m_spPctData ? m_spPctData->GetKeys(pctCount, pctType, pctStride) : nullptr;
  const PathKeys path = KeysOf(m_spPathData);
  // A segment needs two keys.
  if (!pctKeys || pctCount == 0 || path.count < 2) return false;

  // The time is used up here: from now on the percent is the coordinate, and path key times are
  // compared with it, not with seconds.
  const float percent = EvaluateKeys(time, pctKeys, pctType, pctCount, m_uiLastPctIdx, pctStride);
  uint32_t i0 = 0;
  uint32_t i1 = 1;
  float u = 0.0f;
  if (!FindSegment(percent, i0, i1, u)) return false;
  const NiKeyKind& kind = NiKeyKindTable::Get(AnimKey::POINT3CONTENT, path.type);
  if (!kind.InterpolateKeys) return false;
  // The frame needs the same segment and u as the position, so both are taken from one FindSegment
  // result.
  if (frame) *frame = FollowFrame(i0, i1, u);
  kind.InterpolateKeys(u, path.At(i0), path.At(i1), &position);
  return true;
}

// Without ConstantVelocity the path key times are read as percents. Key times 0, 0.5 and 1 with
// percent 0.75 give segment (1, 2) and u = (0.75 - 0.5) / 0.5 = 0.5. The end tests come first, so
// a percent outside the keys is clamped to the first or last key; this differs from
// SearchByLength, which wraps.
bool NiPathInterpolator::FindSegment(float percent, uint32_t& i0, uint32_t& i1, float& u) {
  const PathKeys path = KeysOf(m_spPathData);
  const uint32_t n = path.count;
  if (n < 2) return false;
  if (GetFlag(ConstantVelocity)) {
    if (!SearchByLength(percent, i0, i1, u)) return false;
    m_uiLastPathIdx = i0;
    return true;
  }
  if (path.At(0)->m_fTime >= percent) {
    i0 = 0;
    i1 = 1;
    u = 0.0f;
    return true;
  }
  // The last key is expressed as the end of the last segment, u = 1, since no segment starts
  // there.
  if (percent >= path.At(n - 1)->m_fTime) {
    i0 = n - 2;
    i1 = n - 1;
    u = 1.0f;
    return true;
  }
  // The remembered segment may be past the keys (new keys in the data): start again at 0.
  uint32_t start = m_uiLastPathIdx < n - 1 ? m_uiLastPathIdx : 0;
  // The first pass starts at the remembered segment, which is quick while the percent moves
  // forward. When the percent has moved back, the second pass searches from the first key.
  for (int pass = 0; pass < 2; ++pass, start = 0) {
    for (uint32_t i = start; i + 1 < n; ++i) {
      const float t0 = path.At(i)->m_fTime;
      const float t1 = path.At(i + 1)->m_fTime;
      // The equality case gives u = 0 without a division, so two keys with the same time do no
      // harm. In the other case t1 > t0 holds, and the divisor is positive.
      if (t0 == percent || (t0 < percent && t1 > percent)) {
        m_uiLastPathIdx = i;
        i0 = i;
        i1 = i + 1;
        u = t0 == percent ? 0.0f : (percent - t0) / (t1 - t0);
        return true;
      }
    }
  }
  // Key times out of order: no segment holds the percent.
  return false;
}

// Turns a fraction of the whole arc length into a segment and u. With partial lengths 0, 2, 6, 10
// and percent 0.5 the target is 5: segment (1, 2) covers 2 to 6, 3 units remain to go, and the
// first guess is 3 / 4 = 0.75. Newton steps then correct the guess for the uneven speed within the
// segment.
bool NiPathInterpolator::SearchByLength(float percent, uint32_t& i0, uint32_t& i1, float& u) {
  const PathKeys path = KeysOf(m_spPathData);
  const uint32_t n = path.count;
  if (n < 2) return false;
  if (!std::isfinite(percent)) percent = 0.0f;
  if (percent == 0.0f) {
    i0 = 0;
    i1 = 1;
    u = 0.0f;
    return true;
  }
  // Percents outside 0 to 1 wrap round: -0.25 becomes 0.75 and -1 becomes 1.
  if (percent < 0.0f) percent = std::fmod(percent, 1.0f) + 1.0f;
  // Tested before the wrap below, which would turn 1 into 0 and throw the object from the end of
  // the path back to its start.
  if (percent == 1.0f) {
    i0 = n - 2;
    i1 = n - 1;
    u = 1.0f;
    return true;
  }
  if (percent > 1.0f) percent = std::fmod(percent, 1.0f);
  if (!EnsureLengths()) return false;

  const float* partial = m_pfPartialLength;
  const float target = percent * m_fTotalLength;
  // Rounding can leave the target past the last partial length: the last segment.
  uint32_t i = 0;
  while (i < n - 2 && !(partial[i + 1] >= target)) ++i;
  const float segment = partial[i + 1] - partial[i];
  // The distance still to cover inside segment i, which is what SegmentLength measures from the
  // segment's start.
  const float toGo = target - partial[i];
  // A segment of zero length has no better guess than its start.
  float guess = segment > 0.0f ? toGo / segment : 0.0f;
  if (!(guess >= 0.0f)) guess = 0.0f;
  if (guess > 1.0f) guess = 1.0f;
  // Newton's method on length(u) - toGo. The derivative of the length by u is the speed, so each
  // step divides the length error by SegmentSpeed. The step limit ends the search where the error
  // never gets within the tolerance.
  for (int step = 0; step < kNewtonSteps; ++step) {
    const float diff = SegmentLength(i, i + 1, guess) - toGo;
    if (std::fabs(diff) <= kLengthTolerance) break;
    const float speed = SegmentSpeed(i, i + 1, guess);
    // The curve stands still here: stay.
    if (!(speed > 0.0f)) break;
    const double next = double(guess) - double(diff) / double(speed);
    // A tiny speed can make the quotient overflow; the last finite guess is then kept.
    if (!std::isfinite(next)) break;
    guess = float(next);
  }
  i0 = i;
  i1 = i + 1;
  u = guess;
  return true;
}

// The derivative is by u, not by time, so its length is path units per whole segment. Keys out of
// range or a kind without a derivative count as standing still.
float NiPathInterpolator::SegmentSpeed(uint32_t a, uint32_t b, float u) const {
  const PathKeys path = KeysOf(m_spPathData);
  if (a >= path.count || b >= path.count) return 0.0f;
  const NiKeyKind& kind = NiKeyKindTable::Get(AnimKey::POINT3CONTENT, path.type);
  if (!kind.FirstDerivative) return 0.0f;
  GePoint3 derivative;
  kind.FirstDerivative(u, path.At(a), path.At(b), &derivative);
  return NiLength(derivative);
}

// Integrates the speed from 0 to u by moving the five nodes from [0, 1] to [0, u] and scaling the
// sum by u. For u = 1 this is the whole segment, as ComputeLengths needs it.
float NiPathInterpolator::SegmentLength(uint32_t a, uint32_t b, float u) const {
  float sum = 0.0f;
  for (int k = 0; k < 5; ++k) sum += kGaussWeights[k] * SegmentSpeed(a, b, u * kGaussNodes[k]);
  return u * sum;
}

// ---- lengths ----

void NiPathInterpolator::FreeLengths() {
  // The count goes to 0 together with the pointer, since it tells how many entries may be read.
  NiMemFree(m_pfPartialLength);
  m_pfPartialLength = nullptr;
  m_uiNumLengths = 0;
}

// A negative total means "unknown". The count is the only link between table and keys that is
// checked here, so replaced keys of equal number are recomputed only if the total was reset first,
// as SetPathData does.
float NiPathInterpolator::ComputeLengths() {
  const PathKeys path = KeysOf(m_spPathData);
  // A total is kept only while its table was made for these keys.
  if (m_fTotalLength >= 0.0f && m_uiNumLengths == path.count) return m_fTotalLength;
  FreeLengths();
  m_fTotalLength = -1.0f;
  if (path.count == 0) {
    m_fTotalLength = 0.0f;
    return m_fTotalLength;
  }
  m_pfPartialLength = NiAlloc<float>(path.count);
  // After a failed allocation the total stays -1 and the count 0, so the next call tries again.
  if (!m_pfPartialLength) return m_fTotalLength;
  m_uiNumLengths = path.count;
  m_pfPartialLength[0] = 0.0f;
  // A running sum: segments of length 2, 4 and 4 give entries 0, 2, 6, 10, and the last entry is
  // the total. A single key gives one entry, 0.
  for (uint32_t i = 0; i + 1 < path.count; ++i) {
    m_pfPartialLength[i + 1] = m_pfPartialLength[i] + SegmentLength(i, i + 1, 1.0f);
  }
  m_fTotalLength = m_pfPartialLength[path.count - 1];
  return m_fTotalLength;
}

void NiPathInterpolator::RefreshLengths() {
  if (!GetFlag(LengthsStale)) return;
  ComputeLengths();
  SetFlag(LengthsStale, false);
}

// The flag alone is not enough: RefreshLengths clears it even when the table could not be
// allocated, and the key count may have changed since. A true result lets SearchByLength index the
// table by path key.
bool NiPathInterpolator::EnsureLengths() {
  RefreshLengths();
  const uint32_t count = KeysOf(m_spPathData).count;
  if (!(m_fTotalLength >= 0.0f) || m_uiNumLengths != count) ComputeLengths();
  return m_pfPartialLength && m_uiNumLengths == count && m_fTotalLength >= 0.0f;
}

// Must run after each change of path data, because banking measures the curvature at a point
// against this maximum.
void NiPathInterpolator::UpdateMaxCurvature() {
  const PathKeys path = KeysOf(m_spPathData);
  const NiKeyKind& kind = NiKeyKindTable::Get(AnimKey::POINT3CONTENT, path.type);
  m_fMaxCurvature = path.count > 0 && kind.MaxCurvature ? kind.MaxCurvature(path.keys, path.count) : 0.0f;
}

// ---- the follow frame ----

void NiPathInterpolator::SegmentNormal(uint32_t a, uint32_t b, float u, GePoint3& normal, float& curvature) const {
  // Does no range check; FollowFrame makes sure that both keys exist.
  const PathKeys path = KeysOf(m_spPathData);
  GePoint3 tangent;
  GePoint3 binormal;
  ComputeFrenetFrame(u, path.At(a), path.At(b), path.type, tangent, normal, binormal, curvature);
}

// Builds the frame in fixed steps: curve directions, flip, choice of the axis that follows, then
// bank. The flip must come before the axis choice because it is defined on the unpermuted axes,
// with the tangent first.
GeMatrix3 NiPathInterpolator::FollowFrame(uint32_t i0, uint32_t i1, float u) const {
  const PathKeys path = KeysOf(m_spPathData);
  const uint32_t n = path.count;
  GeMatrix3 frame;
  if (n < 2 || i0 >= n || i1 >= n) return frame;
  GePoint3 tangent;
  GePoint3 normal;
  GePoint3 binormal;
  float curvature = 0.0f;
  ComputeFrenetFrame(u, path.At(i0), path.At(i1), path.type, tangent, normal, binormal, curvature);
  // A curve that stands still has no direction to follow.
  if (IsZero(tangent)) return frame;

  if (!GetFlag(CurveNormalFrame)) {
    // The side is level, at right angles to both world Z and the tangent. Tangent x side then
    // gives the upward axis, and the three form a right-handed set.
    const GePoint3 side = UnitOrZero(NiCross(GePoint3{0.0f, 0.0f, 1.0f}, tangent));
    frame = GeMatrix3(tangent, side, NiCross(tangent, side));
  } else {
    const float s = m_fSmoothing;
    // On an open curve the first and last segments have no neighbour beyond the ends; the index
    // tests below then fail and the normal stays unblended.
    const bool open = GetFlag(OpenCurve);
    if (s != 0.0f) {
      if (u >= 1.0f - s) {
        // Blend with the segment that starts where this one ends.
        const uint32_t next = (!open && i1 == n - 1) ? 0 : i1;
        if (next < n - 1) {
          // Runs from 1 at u = 1 - s to 0.5 at u = 1. The next segment begins with equal shares as
          // well, so both sides agree at the shared key. With s = 0.1 and u = 0.95, w = 0.15 / 0.2
          // = 0.75.
          const float w = (s + 1.0f - u) / (2.0f * s);
          GePoint3 n1;
          GePoint3 n2;
          float k1 = 0.0f;
          float k2 = 0.0f;
          SegmentNormal(i0, i1, 1.0f - s, n1, k1);
          SegmentNormal(next, next + 1, s, n2, k2);
          normal = w * n1 + (1.0f - w) * n2;
          NiUnitize(normal);
          curvature = w * k1 + (1.0f - w) * k2;
          binormal = NiCross(tangent, normal);
        }
      } else if (u <= s) {
        // Blend with the segment that ends where this one starts.
        const uint32_t end = (!open && i0 == 0) ? n - 1 : i0;
        if (end != 0) {
          // The mirror image: 0.5 at u = 0, falling to 0 at u = s, where this segment's own normal
          // takes over.
          const float w = (s - u) / (2.0f * s);
          GePoint3 n1;
          GePoint3 n2;
          float k1 = 0.0f;
          float k2 = 0.0f;
          SegmentNormal(i0, i1, s, n1, k1);
          SegmentNormal(end - 1, end, 1.0f - s, n2, k2);
          normal = (1.0f - w) * n1 + w * n2;
          NiUnitize(normal);
          curvature = (1.0f - w) * k1 + w * k2;
          binormal = NiCross(tangent, normal);
        }
      }
    }
    // Two vectors are negated, not one, which keeps the frame right-handed.
    frame = GeMatrix3(tangent, -normal, -binormal);
  }

  GePoint3 c0;
  GePoint3 c1;
  GePoint3 c2;
  frame.GetCol(0, c0);
  frame.GetCol(1, c1);
  frame.GetCol(2, c2);
  // Again two negations, so this is a half turn and not a mirroring.
  if (GetFlag(Flip)) {
    c0 = -c0;
    c1 = -c1;
  }
  // Moves the tangent c0 to the second or third place. Exchanging two axes reverses the
  // handedness, and the single minus sign restores it.
  if (m_sFollowAxis == 1) {
    frame = GeMatrix3(-c1, c0, c2);
  } else if (m_sFollowAxis == 2) {
    frame = GeMatrix3(-c2, c1, c0);
  } else {
    frame = GeMatrix3(c0, c1, c2);
  }

  // A path that never bends (max curvature 0) does not bank.
  if (GetFlag(Bank) && m_fMaxCurvature > 0.0f) {
    float angle = float(m_iBankDir) * m_fMaxBankAngle;
    // At or above the maximum the full bank angle applies. Below it the angle grows with the
    // arctangent: at half the maximum, 1.273 * atan(0.5) gives about 0.59 of the full angle.
    if (curvature < m_fMaxCurvature) {
      angle *= kFourOverPi * float(std::atan(double(curvature / m_fMaxCurvature)));
    }
    GeMatrix3 bank;
    bank.MakeRotation(angle, tangent);
    // The rotation is about the tangent, so banking tilts the frame without changing the direction
    // of travel.
    frame = bank * frame;
  }
  return frame;
}

// ---- channels and spans ----

uint32_t NiPathInterpolator::ChannelKeyCount(uint16_t channel) const {
  if (channel == PATH_CHANNEL) return m_spPathData ? m_spPathData->GetNumKeys() : 0;
  if (channel == PERCENT_CHANNEL) return m_spPctData ? m_spPctData->GetNumKeys() : 0;
  return 0;
}

AnimKey::KeyType NiPathInterpolator::ChannelKeyType(uint16_t channel) const {
  if (channel == PATH_CHANNEL && m_spPathData) return m_spPathData->GetKeyType();
  if (channel == PERCENT_CHANNEL && m_spPctData) return m_spPctData->GetKeyType();
  return AnimKey::NOKEY;
}

// Depends on the channel number alone, so a channel without data still reports its content, while
// its key type is NOKEY and its count 0.
AnimKey::KeyContent NiPathInterpolator::ChannelContent(uint16_t channel) const {
  if (channel == PATH_CHANNEL) return AnimKey::POINT3CONTENT;
  if (channel == PERCENT_CHANNEL) return AnimKey::FLOATCONTENT;
  return AnimKey::NUMKEYCONTENTS;
}

AnimKey* NiPathInterpolator::ChannelKeys(uint16_t channel) const {
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t stride = 0;
  if (channel == PATH_CHANNEL && m_spPathData) return m_spPathData->GetKeys(count, type, stride);
  if (channel == PERCENT_CHANNEL && m_spPctData) return m_spPctData->GetKeys(count, type, stride);
  return nullptr;
}

uint8_t NiPathInterpolator::ChannelKeyStride(uint16_t channel) const {
  if (channel == PATH_CHANNEL && m_spPathData) return m_spPathData->GetKeySize();
  if (channel == PERCENT_CHANNEL && m_spPctData) return m_spPctData->GetKeySize();
  return 0;
}

Point3Key* NiPathInterpolator::GetKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& stride) const {
  if (!m_spPathData) {
    count = 0;
    type = AnimKey::NOKEY;
    stride = 0;
    return nullptr;
  }
  return m_spPathData->GetKeys(count, type, stride);
}

// Path key times are progress values, so only the percent keys say when the motion begins and
// ends.
void NiPathInterpolator::KeyTimeSpan(float& begin, float& end) const {
  NiKeySpan span;
  if (m_spPctData) {
    uint32_t count = 0;
    AnimKey::KeyType type = AnimKey::NOKEY;
    uint8_t stride = 0;
    const FloatKey* keys = m_spPctData->GetKeys(count, type, stride);
    span.AddKeys(keys, count, stride);
  }
  span.Report(begin, end);
}

void NiPathInterpolator::EnsureKeysAtSpan(float begin, float end) {
  if (m_spPctData) m_spPctData->EnsureBoundaryKeys(begin, end);
}

// Only the percent keys are cut to the span; cutting the path by time would mix seconds with
// progress. SetPercentData also resets the copy's key index and last time, which belong to the
// uncut keys.
NiPointer<NiInterpolator> NiPathInterpolator::CopyForSpan(float begin, float end) {
  NiPointer<NiInterpolator> copy = NiInterpolator::CopyForSpan(begin, end);
  auto* path = NiDynamicCast<NiPathInterpolator>(copy);
  if (path && m_spPctData) path->SetPercentData(m_spPctData->CopyRange(begin, end));
  return copy;
}

void NiPathInterpolator::SetPathData(NiPosData* path) {
  m_spPathData = path;
  // The table was made for the old keys.
  FreeLengths();
  // Needed although the table is gone: a new path without keys has count 0, equal to the emptied
  // table's count, and ComputeLengths would otherwise return the old total.
  m_fTotalLength = -1.0f;
  SetFlag(LengthsStale, true);
  // The remembered segment belongs to the old keys.
  m_uiLastPathIdx = 0;
  UpdateMaxCurvature();
  ForgetLastTime();
}

void NiPathInterpolator::SetPercentData(NiFloatData* percent) {
  m_spPctData = percent;
  m_uiLastPctIdx = 0;
  ForgetLastTime();
}

// ---- streaming, comparison, cloning, debug texts ----

void NiPathInterpolator::LoadBinary(NiNifStream& stream) {
  NiKeyBasedInterpolator::LoadBinary(stream);
  stream.ReadValue(m_uFlags);
  stream.ReadValue(m_iBankDir);
  stream.ReadValue(m_fMaxBankAngle);
  stream.ReadValue(m_fSmoothing);
  stream.ReadValue(m_sFollowAxis);
  // The two link IDs, path first and then percent, must keep the order of SaveBinary and of the
  // resolving calls in LinkObject.
  stream.ReadLinkID();
  stream.ReadLinkID();
}

void NiPathInterpolator::LinkObject(NiNifStream& stream) {
  NiKeyBasedInterpolator::LinkObject(stream);
  m_spPathData = NiResolveLinkedObject<NiPosData>(stream);
  m_spPctData = NiResolveLinkedObject<NiFloatData>(stream);
  // Set whatever the loaded flags say, since the table is not part of the stream.
  SetFlag(LengthsStale, true);
  if (GetFlag(ConstantVelocity)) {
    ComputeLengths();
    SetFlag(LengthsStale, false);
  }
  // Possible only now: in LoadBinary the path data is still a link ID.
  UpdateMaxCurvature();
}

bool NiPathInterpolator::RegisterStreamables(NiNifStream& stream) {
  if (!NiKeyBasedInterpolator::RegisterStreamables(stream)) return false;
  if (m_spPathData) m_spPathData->RegisterStreamables(stream);
  if (m_spPctData) m_spPctData->RegisterStreamables(stream);
  return true;
}

void NiPathInterpolator::SaveBinary(NiNifStream& stream) {
  NiKeyBasedInterpolator::SaveBinary(stream);
  stream.WriteValue(m_uFlags);
  stream.WriteValue(m_iBankDir);
  stream.WriteValue(m_fMaxBankAngle);
  stream.WriteValue(m_fSmoothing);
  stream.WriteValue(m_sFollowAxis);
  stream.SaveLinkID(m_spPathData);
  stream.SaveLinkID(m_spPctData);
}

// The length table takes part in the comparison, both its presence and its bytes, so an object
// that has computed its lengths differs from one that has not. The remembered key indexes, the
// cached answer and the max curvature are left out.
bool NiPathInterpolator::IsEqual(NiObject* other) {
  if (!NiKeyBasedInterpolator::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  const auto* o = static_cast<NiPathInterpolator*>(other);
  auto sameData = [](NiObject* a, NiObject* b) { return (!a && !b) || (a && b && a->IsEqual(b)); };
  if (!sameData(m_spPathData, o->m_spPathData) || !sameData(m_spPctData, o->m_spPctData)) return false;
  if ((m_pfPartialLength == nullptr) != (o->m_pfPartialLength == nullptr)) return false;
  if (m_pfPartialLength && (m_uiNumLengths != o->m_uiNumLengths ||
                            std::memcmp(m_pfPartialLength, o->m_pfPartialLength, m_uiNumLengths * sizeof(float)) != 0)) {
    return false;
  }
  return m_fTotalLength == o->m_fTotalLength && m_uFlags == o->m_uFlags && m_iBankDir == o->m_iBankDir &&
         m_fMaxBankAngle == o->m_fMaxBankAngle && m_fSmoothing == o->m_fSmoothing && m_sFollowAxis == o->m_sFollowAxis;
}

void NiPathInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiKeyBasedInterpolator::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiPathInterpolator"));
}

NiObject* NiPathInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPathInterpolator;
  CopyMembers(clone, process);
  return clone;
}

void NiPathInterpolator::CopyMembers(NiPathInterpolator* dest, NiCloningProcess& process) {
  NiKeyBasedInterpolator::CopyMembers(dest, process);
  dest->m_uFlags = m_uFlags;
  dest->m_uiLastPathIdx = m_uiLastPathIdx;
  dest->m_uiLastPctIdx = m_uiLastPctIdx;
  // Data objects clone to themselves: the clone shares them.
  dest->m_spPathData = m_spPathData ? NiDynamicCast<NiPosData>(m_spPathData->CreateClone(process)) : nullptr;
  dest->m_spPctData = m_spPctData ? NiDynamicCast<NiFloatData>(m_spPctData->CreateClone(process)) : nullptr;
  // Empties the target's table first, so that a failed allocation below leaves a null table with
  // count 0.
  dest->FreeLengths();
  if (m_pfPartialLength) {
    dest->m_pfPartialLength = NiAlloc<float>(m_uiNumLengths);
    if (dest->m_pfPartialLength) {
      std::memcpy(dest->m_pfPartialLength, m_pfPartialLength, m_uiNumLengths * sizeof(float));
      dest->m_uiNumLengths = m_uiNumLengths;
    }
  }
  // Without its table the clone computes the lengths again.
  dest->m_fTotalLength = dest->m_pfPartialLength || !m_pfPartialLength ? m_fTotalLength : -1.0f;
  dest->m_fMaxBankAngle = m_fMaxBankAngle;
  dest->m_fSmoothing = m_fSmoothing;
  dest->m_sFollowAxis = m_sFollowAxis;
  dest->m_fMaxCurvature = m_fMaxCurvature;
  dest->m_iBankDir = m_iBankDir;
  dest->m_kRotation = m_kRotation;
  dest->m_kPosition = m_kPosition;
}

void NiPathInterpolator::ProcessClone(NiCloningProcess& process) {
  NiKeyBasedInterpolator::ProcessClone(process);
  // The data objects are shared, so the test keeps several users of the same data from processing
  // it again.
  if (m_spPathData && !process.IsProcessed(m_spPathData)) m_spPathData->ProcessClone(process);
  if (m_spPctData && !process.IsProcessed(m_spPctData)) m_spPctData->ProcessClone(process);
}
