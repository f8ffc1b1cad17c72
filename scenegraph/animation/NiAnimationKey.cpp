/*
 * Evaluates, cuts, extends and splits arrays of animation keys, using a table of operations that
 * supplies what differs between the kinds. An evaluation finds the segment around a time with
 * NiFindKeySegment, then hands its two keys to the table row's interpolator; cubic rotations skip
 * that lookup. The table fills itself on the first lookup or registration, and a row once
 * registered is never replaced. Euler rotations take their own branch when evaluated, cut or
 * extended, because their data sits in three separately owned float arrays.
 */
#include "scenegraph/animation/NiAnimationKey.h"

#include <cmath>

#include "scenegraph/animation/NiKeyKindSupport.h"
#include "scenegraph/core/scene/NiMath.h"

// ---- the table ----

namespace {

constexpr uint32_t kRowCount = uint32_t(AnimKey::NUMKEYCONTENTS) * uint32_t(AnimKey::NUMKEYTYPES);

struct KeyKindRows {
  NiKeyKind rows[kRowCount];
  // Tells a filled row from an empty one. The entries cannot, because a registered row may have
  // null pointers too.
  bool registered[kRowCount] = {};
};

// A function-local static is built on first use, so a registration that runs during static
// initialisation already finds the table.
KeyKindRows& Rows() {
  static KeyKindRows rows;
  return rows;
}

// Checks the ranges only, so content 4 gets an index although it has no kinds. POINT3CONTENT with
// LINKEY gives 1 x 6 + 1 = 7; BOOLCONTENT with HOLDKEY gives 5 x 6 + 5 = 35, the last row.
bool RowIndex(AnimKey::KeyContent content, AnimKey::KeyType type, uint32_t& index) {
  if (uint32_t(content) >= AnimKey::NUMKEYCONTENTS || uint32_t(type) >= AnimKey::NUMKEYTYPES) return false;
  index = uint32_t(content) * AnimKey::NUMKEYTYPES + uint32_t(type);
  return true;
}

// The 21 kinds: every type of floats and positions but AXESKEY, every type of rotations,
// colours without cubic types, bools with NOKEY and HOLDKEY only.
bool IsKeyKindPair(AnimKey::KeyContent content, AnimKey::KeyType type) {
  // The cases add up to 5 + 5 + 6 + 3 + 2 = 21 kinds. A type is a plain 32-bit value, so the first
  // two returns also test its range.
  switch (content) {
    case AnimKey::FLOATCONTENT:
    case AnimKey::POINT3CONTENT:
      return type < AnimKey::NUMKEYTYPES && type != AnimKey::AXESKEY;
    case AnimKey::QUATCONTENT:
      return type < AnimKey::NUMKEYTYPES;
    case AnimKey::COLORCONTENT:
      return type == AnimKey::NOKEY || type == AnimKey::LINKEY || type == AnimKey::HOLDKEY;
    case AnimKey::BOOLCONTENT:
      return type == AnimKey::NOKEY || type == AnimKey::HOLDKEY;
    default:
      return false;
  }
}

// The initialiser runs once, and other threads arriving meanwhile wait for it. Code reached from
// these register functions must fill rows through NiFillKeyKindRow: the NiKeyKindTable members
// would re-enter this static while it is still being initialised.
void FillAllKinds() {
  static const bool filled = [] {
    NiRegisterFloatKeyKinds();
    NiRegisterPoint3KeyKinds();
    NiRegisterQuatKeyKinds();
    NiRegisterColorKeyKinds();
    NiRegisterBoolKeyKinds();
    NiRegisterEulerKeyKind();
    return true;
  }();
  (void)filled;
}

const NiKeyKind kNoKeyKind{};

}  // namespace

// The first registration of a row wins. It does not trigger FillAllKinds, which is what lets it
// run during the fill.
bool NiFillKeyKindRow(AnimKey::KeyContent content, AnimKey::KeyType type, const NiKeyKind& row) {
  uint32_t index = 0;
  if (!IsKeyKindPair(content, type) || !RowIndex(content, type, index)) return false;
  KeyKindRows& rows = Rows();
  if (rows.registered[index]) return false;
  rows.rows[index] = row;
  rows.registered[index] = true;
  return true;
}

// A pair that is in range but no kind returns its untouched row, so callers must test an entry for
// null before they call it.
const NiKeyKind& NiKeyKindTable::Get(AnimKey::KeyContent content, AnimKey::KeyType type) {
  FillAllKinds();
  uint32_t index = 0;
  if (!RowIndex(content, type, index)) return kNoKeyKind;
  return Rows().rows[index];
}

bool NiKeyKindTable::IsKind(AnimKey::KeyContent content, AnimKey::KeyType type) {
  FillAllKinds();
  uint32_t index = 0;
  return RowIndex(content, type, index) && Rows().registered[index];
}

bool NiKeyKindTable::RegisterKeyKind(AnimKey::KeyContent content, AnimKey::KeyType type, const NiKeyKind& row) {
  // Filling first gives the built-in registrations priority over the caller's row.
  FillAllKinds();
  return NiFillKeyKindRow(content, type, row);
}

// ---- search and evaluation ----

namespace {

// The content's default comes in as value and goes back unchanged when there are no keys or the
// row has no interpolator. For one-key arrays and times at or beyond an end, own reads the key
// directly and the table is not consulted.
template <class K, class V>
V EvaluateAs(float t, const K* keys, AnimKey::KeyContent content, AnimKey::KeyType type, uint32_t n, uint32_t& last,
             uint8_t stride, V value, V (*own)(const K&)) {
  if (!keys || n == 0) return value;
  uint32_t next = 0;
  uint32_t single = 0;
  float u = 0.0f;
  if (!NiFindKeySegment(t, keys, n, last, stride, next, u, single)) return own(*NiKeyAt(keys, single, stride));
  if (auto interpolate = NiKeyKindTable::Get(content, type).InterpolateKeys) {
    interpolate(u, NiKeyAt(keys, last, stride), NiKeyAt(keys, next, stride), &value);
  }
  return value;
}

float OwnFloat(const FloatKey& k) { return k.m_fValue; }
GePoint3 OwnPoint(const Point3Key& k) { return k.m_kValue; }
NiQuat OwnQuat(const QuatKey& k) { return k.m_kQuat; }
GeColor OwnColor(const ColorKey& k) { return k.m_kValue; }
bool OwnBool(const BoolKey& k) { return k.m_bValue; }

constexpr GeColor kDefaultColor{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

// Receives every float type the inline EvaluateKeys does not handle itself, so NOKEY and
// out-of-range types arrive here as well as the cubic ones.
float NiEvaluateCubicFloatKeys(float t, const FloatKey* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last,
                               uint8_t stride) {
  return EvaluateAs(t, keys, AnimKey::FLOATCONTENT, type, n, last, stride, 0.0f, &OwnFloat);
}

GePoint3 EvaluateKeys(float t, const Point3Key* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last,
                      uint8_t stride) {
  return EvaluateAs(t, keys, AnimKey::POINT3CONTENT, type, n, last, stride, GePoint3{}, &OwnPoint);
}

NiQuat EvaluateKeys(float t, const QuatKey* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last, uint8_t stride) {
  // Euler keys are not searched by time: the interpolator gets t itself and the first key, passed
  // twice. The caller's last stays untouched, since each axis keeps its own index inside the key.
  if (type == AnimKey::AXESKEY) {
    NiQuat value;
    if (!keys || n == 0) return value;
    if (auto interpolate = NiKeyKindTable::Get(AnimKey::QUATCONTENT, AnimKey::AXESKEY).InterpolateKeys) {
      interpolate(t, keys, keys, &value);
    }
    return value;
  }
  if (type != AnimKey::TCBKEY && type != AnimKey::BEZKEY) {
    return EvaluateAs(t, keys, AnimKey::QUATCONTENT, type, n, last, stride, NiQuat(), &OwnQuat);
  }
  // The cubic kinds, played on most bones, go to the squad without the table.
  if (!keys || n == 0) return NiQuat();
  uint32_t next = 0;
  uint32_t single = 0;
  float u = 0.0f;
  if (!NiFindKeySegment(t, keys, n, last, stride, next, u, single)) return NiKeyAt(keys, single, stride)->m_kQuat;
  // The casts hold only if type is the array's real kind. The curve leaves k0 by its outgoing
  // control and reaches k1 by its incoming one, so k0 gives m_kA and k1 gives m_kB; a Bezier key
  // has one control for both sides.
  if (type == AnimKey::TCBKEY) {
    const auto* k0 = static_cast<const TcbQuatKey*>(NiKeyAt(keys, last, stride));
    const auto* k1 = static_cast<const TcbQuatKey*>(NiKeyAt(keys, next, stride));
    return NiQuat::Squad(u, k0->m_kQuat, k0->m_kA, k1->m_kB, k1->m_kQuat);
  }
  const auto* k0 = static_cast<const BezierQuatKey*>(NiKeyAt(keys, last, stride));
  const auto* k1 = static_cast<const BezierQuatKey*>(NiKeyAt(keys, next, stride));
  return NiQuat::Squad(u, k0->m_kQuat, k0->m_kIntermediate, k1->m_kIntermediate, k1->m_kQuat);
}

GeColor EvaluateKeys(float t, const ColorKey* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last,
                     uint8_t stride) {
  return EvaluateAs(t, keys, AnimKey::COLORCONTENT, type, n, last, stride, kDefaultColor, &OwnColor);
}

bool EvaluateKeys(float t, const BoolKey* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last, uint8_t stride) {
  return EvaluateAs(t, keys, AnimKey::BOOLCONTENT, type, n, last, stride, false, &OwnBool);
}

// With last starting at 0, each call scans from the first key. That needs no state from the caller
// but costs more on long arrays than a kept index.
float EvaluateKeysClamped(float t, const FloatKey* keys, AnimKey::KeyType type, uint32_t n, uint8_t stride) {
  uint32_t last = 0;
  return EvaluateKeys(t, keys, type, n, last, stride);
}

GePoint3 EvaluateKeysClamped(float t, const Point3Key* keys, AnimKey::KeyType type, uint32_t n, uint8_t stride) {
  uint32_t last = 0;
  return EvaluateKeys(t, keys, type, n, last, stride);
}

NiQuat EvaluateKeysClamped(float t, const QuatKey* keys, AnimKey::KeyType type, uint32_t n, uint8_t stride) {
  uint32_t last = 0;
  return EvaluateKeys(t, keys, type, n, last, stride);
}

GeColor EvaluateKeysClamped(float t, const ColorKey* keys, AnimKey::KeyType type, uint32_t n, uint8_t stride) {
  uint32_t last = 0;
  return EvaluateKeys(t, keys, type, n, last, stride);
}

bool EvaluateKeysClamped(float t, const BoolKey* keys, AnimKey::KeyType type, uint32_t n, uint8_t stride) {
  uint32_t last = 0;
  return EvaluateKeys(t, keys, type, n, last, stride);
}

// ---- path frame ----

namespace {

// Lengths of 1e-6 or less give the zero vector.
GePoint3 NormalizedOrZero(const GePoint3& v) {
  const float length = NiLength(v);
  // The negated test also sends a NaN length to the zero vector.
  if (!(length > 1e-6f)) return GePoint3{};
  return v * (1.0f / length);
}

}  // namespace

void ComputeFrenetFrame(float u, const Point3Key* k0, const Point3Key* k1, AnimKey::KeyType type, GePoint3& tangent,
                        GePoint3& normal, GePoint3& binormal, float& curvature) {
  // Zero derivatives stand in when a key is null or the type lacks them; tangent, normal, binormal
  // and curvature then all come out zero.
  GePoint3 d1{};
  GePoint3 d2{};
  const NiKeyKind& kind = NiKeyKindTable::Get(AnimKey::POINT3CONTENT, type);
  if (k0 && k1 && kind.FirstDerivative && kind.SecondDerivative) {
    kind.FirstDerivative(u, k0, k1, &d1);
    kind.SecondDerivative(u, k0, k1, &d2);
  }
  const float length = NiLength(d1);
  tangent = length > 0.0f ? d1 * (1.0f / length) : GePoint3{};
  const float squared = NiSqrLength(d1);
  // A vanishing first derivative has no curvature to speak of.
  curvature = squared > 0.0f ? NiLength(NiCross(d1, d2)) / squared : 0.0f;
  if (std::fabs(curvature) > 1e-6f) {
    // Removes from d2 its part along d1, scaled by the squared length to avoid a division. For d1
    // = (2,0,0) and d2 = (3,4,0) this is (12,16,0) - (12,0,0) = (0,16,0), so the normal is
    // (0,1,0).
    normal = NormalizedOrZero(d2 * squared - d1 * NiDot(d1, d2));
  } else {
    curvature = 0.0f;
    // Both fallbacks have a zero dot product with the tangent. The first would shrink to nothing
    // for a tangent along z, where the second takes over: (0,0,1) gives (0,-1,0).
    if (std::fabs(tangent.x) > 1e-6f || std::fabs(tangent.y) > 1e-6f) {
      normal = NormalizedOrZero(GePoint3{tangent.y, -tangent.x, 0.0f});
    } else {
      normal = NormalizedOrZero(GePoint3{0.0f, -tangent.z, tangent.y});
    }
  }
  binormal = NiCross(tangent, normal);
}

// ---- array helpers ----

bool FindInsertIndex(float t, const AnimKey* keys, uint32_t n, uint32_t& index, uint8_t stride) {
  // Relies on ascending times, as the scan stops at the first later key. Times 0, 1, 3 give index
  // 2 for t = 2 and index 3, an append, for t = 4. On a duplicate time index is left unset.
  uint32_t i = 0;
  for (; i < n; ++i) {
    const float time = NiKeyAt(keys, i, stride)->m_fTime;
    if (time > t) break;
    if (time == t) return false;
  }
  index = i;
  return true;
}

void CopyKeysInRange(AnimKey::KeyContent content, AnimKey::KeyType type, const AnimKey* keys, uint32_t n, float start,
                     float end, AnimKey*& outKeys, uint32_t& outCount) {
  // Cleared first, so every early return reports an empty result.
  outKeys = nullptr;
  outCount = 0;
  if (!keys || n == 0) return;
  if (content == AnimKey::QUATCONTENT && type == AnimKey::AXESKEY) {
    // Only the first key is read. Each axis is cut as a float array of its own type, and an axis
    // with nothing in range comes back null with count 0.
    const auto* euler = static_cast<const AxesQuatKey*>(keys);
    uint32_t counts[3] = {};
    AnimKey::KeyType types[3] = {};
    FloatKey* arrays[3] = {};
    for (int axis = 0; axis < 3; ++axis) {
      AnimKey* cut = nullptr;
      CopyKeysInRange(AnimKey::FLOATCONTENT, euler->m_aeType[axis], euler->m_apkKeys[axis], euler->m_auiNumKeys[axis],
                      start, end, cut, counts[axis]);
      arrays[axis] = static_cast<FloatKey*>(cut);
      types[axis] = euler->m_aeType[axis];
    }
    const NiKeyKind& kind = NiKeyKindTable::Get(AnimKey::QUATCONTENT, AnimKey::AXESKEY);
    AnimKey* created = kind.CreateKeyArray ? kind.CreateKeyArray(1) : nullptr;
    if (!created) {
      // The cuts have no owner until SetEulerAxes takes them, so they must be freed here.
      for (FloatKey* array : arrays) nikey::DeleteKeys(array);
      return;
    }
    // SetEulerAxes releases the key's old axes first, which relies on CreateKeyArray having
    // zero-filled the new key.
    SetEulerAxes(*static_cast<AxesQuatKey*>(created), counts, types, arrays);
    outKeys = created;
    outCount = 1;
    return;
  }
  const NiKeyKind& kind = NiKeyKindTable::Get(content, type);
  if (!kind.CreateKeyArray || !kind.CopyKey) return;
  const uint8_t stride = kind.KeySize;
  // Counts first so that the array is allocated once at its final size; the copy loop must use the
  // same inclusive test. Times 0, 1, 2, 4 cut to [1, 3] give two keys, at 0 and 1.
  uint32_t count = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const float time = NiKeyAt(keys, i, stride)->m_fTime;
    if (start <= time && time <= end) ++count;
  }
  if (count == 0) return;
  AnimKey* cut = kind.CreateKeyArray(count);
  if (!cut) return;
  uint32_t j = 0;
  for (uint32_t i = 0; i < n && j < count; ++i) {
    const AnimKey* key = NiKeyAt(keys, i, stride);
    if (!(start <= key->m_fTime && key->m_fTime <= end)) continue;
    AnimKey* copy = NiKeyAt(cut, j++, stride);
    kind.CopyKey(copy, key);
    copy->m_fTime -= start;
  }
  outKeys = cut;
  outCount = count;
}

void InsertBoundaryKeys(AnimKey::KeyContent content, AnimKey::KeyType type, AnimKey*& keys, uint32_t& n, float start,
                        float end) {
  if (content == AnimKey::QUATCONTENT && type == AnimKey::AXESKEY) {
    if (!keys || n == 0) return;
    auto* euler = static_cast<AxesQuatKey*>(keys);
    for (int axis = 0; axis < 3; ++axis) {
      if (!euler->m_apkKeys[axis] || euler->m_auiNumKeys[axis] == 0) continue;
      // The insertion may replace the array, so it works on locals and the pointer and count are
      // written back. The saved search index belonged to the old array and restarts at 0.
      AnimKey* axisKeys = euler->m_apkKeys[axis];
      uint32_t count = euler->m_auiNumKeys[axis];
      InsertBoundaryKeys(AnimKey::FLOATCONTENT, euler->m_aeType[axis], axisKeys, count, start, end);
      euler->m_apkKeys[axis] = static_cast<FloatKey*>(axisKeys);
      euler->m_auiNumKeys[axis] = count;
      euler->m_auiLastIdx[axis] = 0;
      euler->m_aucKeySize[axis] = NiKeyKindTable::KeySize(AnimKey::FLOATCONTENT, euler->m_aeType[axis]);
    }
    return;
  }
  const NiKeyKind& kind = NiKeyKindTable::Get(content, type);
  if (!kind.InsertKey) return;
  // A lone key answers for every time with its own value, so the array stays at one key and none
  // is added at end.
  if (n == 1 && keys && keys->m_fTime == start) return;
  // Both calls share keys and n, so the second sees the array the first may have replaced. A false
  // result only means the time already has a key and is ignored.
  kind.InsertKey(start, keys, n);
  kind.InsertKey(end, keys, n);
}

void SetEulerAxes(AxesQuatKey& key, const uint32_t counts[3], const AnimKey::KeyType types[3],
                  FloatKey* const arrays[3]) {
  // Frees the arrays the key holds now, so the caller must not pass those same arrays back in.
  ReleaseEulerAxes(key);
  for (int axis = 0; axis < 3; ++axis) {
    FloatKey* array = arrays[axis];
    const AnimKey::KeyType type = types[axis];
    const bool keep = array && counts[axis] > 0 && type != AnimKey::NOKEY &&
                      NiKeyKindTable::IsKind(AnimKey::FLOATCONTENT, type);
    key.m_auiLastIdx[axis] = 0;
    // ReleaseEulerAxes has already emptied this axis, so skipping the assignments leaves it empty.
    if (!keep) {
      nikey::DeleteKeys(array);
      continue;
    }
    key.m_apkKeys[axis] = array;
    key.m_auiNumKeys[axis] = counts[axis];
    key.m_aeType[axis] = type;
    key.m_aucKeySize[axis] = NiKeyKindTable::KeySize(AnimKey::FLOATCONTENT, type);
  }
}

// Resetting pointers and counts along with the free lets the key be filled or released again
// without touching freed memory.
void ReleaseEulerAxes(AxesQuatKey& key) {
  for (int axis = 0; axis < 3; ++axis) {
    // Every kind's array is one block of the engine allocator.
    nikey::DeleteKeys(key.m_apkKeys[axis]);
    key.m_apkKeys[axis] = nullptr;
    key.m_auiNumKeys[axis] = 0;
    key.m_aeType[axis] = AnimKey::NOKEY;
    key.m_aucKeySize[axis] = 0;
    key.m_auiLastIdx[axis] = 0;
  }
}

// The axis arrays must go first, because the key array holds the only pointers used here to reach
// them. n has to be the array's real count.
void DeleteEulerKeys(AnimKey* keys, uint32_t n) {
  if (!keys) return;
  for (uint32_t i = 0; i < n; ++i) ReleaseEulerAxes(nikey::At<AxesQuatKey>(keys, i));
  nikey::DeleteKeys(keys);
}

// ---- small helpers ----

float Hermite(float u, float y0, float d0, float y1, float d1) {
  // Tangents are per unit of u, not per second. At u = 0 the result is y0, and at u = 1 the
  // tangents cancel and leave y1. With y0 = 0, y1 = 1 and flat tangents, u = 0.25 gives 0.0625 x
  // 2.5 = 0.15625.
  const float delta = y1 - y0;
  return y0 + u * (d0 + u * ((3.0f * delta - (d1 + 2.0f * d0)) + u * (d0 + d1 - 2.0f * delta)));
}

void AlignRotKeys(QuatKey* keys, uint32_t n, uint8_t stride) {
  if (!keys) return;
  // q and -q are the same rotation, but blending across a negative dot product takes the long way
  // round. Going in order matters: each key is compared with a predecessor that may itself have
  // just been flipped.
  for (uint32_t i = 1; i < n; ++i) {
    const NiQuat& previous = NiKeyAt(keys, i - 1, stride)->m_kQuat;
    NiQuat& current = NiKeyAt(keys, i, stride)->m_kQuat;
    if (NiQuat::Dot(previous, current) < 0.0f) current = -current;
  }
  for (uint32_t i = 0; i < n; ++i) {
    float& w = NiKeyAt(keys, i, stride)->m_kQuat.m_fW;
    if (w > 1.0f) {
      w = 1.0f;
    } else if (w < -1.0f) {
      w = -1.0f;
    }
  }
}

void SplitBezierSegment(float t, float t0, float y0, float& outTan0, float t1, float y1, float& inTan1, float& newIn,
                        float& newOut) {
  const float span = t1 - t0;
  if (!(span > 0.0f)) {
    newIn = 0.0f;
    newOut = 0.0f;
    return;
  }
  const float u = (t - t0) / span;
  const float d0 = outTan0;
  const float d1 = inTan1;
  const float delta = y1 - y0;
  // The curve's slope at t per unit of time: the derivative by u divided by span. Splitting [0, 4]
  // at t = 1, with values 0 to 1 and flat tangents, gives u = 0.25 and h = 1.125 / 4 = 0.28125.
  const float h = (d0 + u * (2.0f * (3.0f * delta - 2.0f * d0 - d1) + 3.0f * u * (d0 + d1 - 2.0f * delta))) / span;
  // Tangents are scaled to the width of their segment, so the slope is multiplied by each new
  // width: 0.28125 x 1 and 0.28125 x 3 in that example. The outer tangents shrink by the same
  // fractions.
  newIn = h * (t - t0);
  newOut = h * (t1 - t);
  outTan0 = d0 * u;
  inTan1 = d1 * ((t1 - t) / span);
}
