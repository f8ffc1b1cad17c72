// Animation keys: the 21 key records (what a key holds x how an array of them interpolates),
// the per-kind operation table, and the helpers that evaluate, cut and extend key arrays.
// Key arrays are read and written in the NIF stream layout of each kind.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/core/scene/NiQuat.h"

class NiNifStream;

// The time-stamped part of every key record.
struct AnimKey {
  // What a key holds; stored as 32-bit values. Content 4 has no kinds.
  enum KeyContent : uint32_t {
    FLOATCONTENT = 0,
    POINT3CONTENT = 1,
    QUATCONTENT = 2,
    COLORCONTENT = 3,
    BOOLCONTENT = 5,
    NUMKEYCONTENTS = 6,
  };
  // How an array of keys interpolates; stored as 32-bit values.
  enum KeyType : uint32_t {
    NOKEY = 0,
    LINKEY = 1,
    BEZKEY = 2,
    TCBKEY = 3,
    AXESKEY = 4,  // rotations from three float channels
    HOLDKEY = 5,
    NUMKEYTYPES = 6,
  };

  float m_fTime;
};

// ---- key records (plain data: arrays are made by CreateKeyArray, zero-filled) ----

struct FloatKey : AnimKey {
  float m_fValue;
};
struct LinearFloatKey : FloatKey {};
struct HoldFloatKey : FloatKey {};
struct BezierFloatKey : FloatKey {
  float m_fInTan;
  float m_fOutTan;
};
struct TcbFloatKey : FloatKey {
  float m_fTension;
  float m_fContinuity;
  float m_fBias;
  float m_fDS;  // incoming derivative (derived)
  float m_fDD;  // outgoing derivative (derived)
};

struct Point3Key : AnimKey {
  GePoint3 m_kValue;
};
struct LinearPoint3Key : Point3Key {};
struct HoldPoint3Key : Point3Key {};
struct BezierPoint3Key : Point3Key {
  GePoint3 m_kInTan;
  GePoint3 m_kOutTan;
  GePoint3 m_kA;  // cubic coefficients of the segment to the next key (derived)
  GePoint3 m_kB;
};
struct TcbPoint3Key : Point3Key {
  float m_fTension;
  float m_fContinuity;
  float m_fBias;
  GePoint3 m_kDS;  // derived: incoming and outgoing derivative, cubic coefficients
  GePoint3 m_kDD;
  GePoint3 m_kA;
  GePoint3 m_kB;
};

struct QuatKey : AnimKey {
  NiQuat m_kQuat;
};
struct LinearQuatKey : QuatKey {};
struct HoldQuatKey : QuatKey {};
struct BezierQuatKey : QuatKey {
  NiQuat m_kIntermediate;  // derived
};
struct TcbQuatKey : QuatKey {
  float m_fTension;
  float m_fContinuity;
  float m_fBias;
  NiQuat m_kA;  // outgoing control (derived)
  NiQuat m_kB;  // incoming control (derived)
};
// A rotation composed from three float channels X, Y, Z. Its own time and quaternion are
// never read. The axis arrays are owned by the key but released only by ReleaseEulerAxes.
struct AxesQuatKey : QuatKey {
  uint32_t m_auiNumKeys[3];
  AnimKey::KeyType m_aeType[3];  // a float key type
  uint8_t m_aucKeySize[3];
  FloatKey* m_apkKeys[3];
  mutable uint32_t m_auiLastIdx[3];  // evaluation resumes here
};

struct ColorKey : AnimKey {
  GeColor m_kValue;
};
struct LinearColorKey : ColorKey {};
struct HoldColorKey : ColorKey {};

struct BoolKey : AnimKey {
  bool m_bValue;
};
struct HoldBoolKey : BoolKey {};

// Key i of an array whose keys lie `stride` bytes apart.
template <class K>
inline K* NiKeyAt(K* keys, uint32_t i, uint8_t stride) {
  return reinterpret_cast<K*>(reinterpret_cast<char*>(keys) + size_t(i) * stride);
}
template <class K>
inline const K* NiKeyAt(const K* keys, uint32_t i, uint8_t stride) {
  return reinterpret_cast<const K*>(reinterpret_cast<const char*>(keys) + size_t(i) * stride);
}

// ---- the per-kind operation table ----

// One row: the operations of one (content, type) pair. Arrays are made and freed only by
// their kind's CreateKeyArray / DeleteKeyArray. An empty row has only null entries.
struct NiKeyKind {
  // n keys in the stream layout; null for NOKEY, or with the stream marked corrupt when
  // the keys cannot be read.
  AnimKey* (*LoadKeys)(NiNifStream& stream, uint32_t n) = nullptr;
  void (*SaveKeys)(NiNifStream& stream, const AnimKey* keys, uint32_t n) = nullptr;
  void (*CopyKey)(AnimKey* dest, const AnimKey* source) = nullptr;
  // n zero-filled keys; null for NOKEY, for n = 0 and when the memory cannot be had.
  AnimKey* (*CreateKeyArray)(uint32_t n) = nullptr;
  void (*DeleteKeyArray)(AnimKey* keys) = nullptr;
  uint8_t KeySize = 0;
  // Writes the value at u of the segment (k0, k1) to the content's value type; the Euler
  // kind takes the absolute time in place of u and reads k0 only.
  void (*InterpolateKeys)(float u, const AnimKey* k0, const AnimKey* k1, void* out) = nullptr;
  // Position kinds (GePoint3 out; the bool NOKEY row writes false).
  void (*FirstDerivative)(float u, const AnimKey* k0, const AnimKey* k1, void* out) = nullptr;
  void (*SecondDerivative)(float u, const AnimKey* k0, const AnimKey* k1, void* out) = nullptr;
  float (*MaxCurvature)(const AnimKey* keys, uint32_t n) = nullptr;
  bool (*KeysEqual)(const AnimKey& a, const AnimKey& b) = nullptr;
  void (*ComputeDerived)(AnimKey* keys, uint32_t n, uint8_t stride) = nullptr;
  // Inserts a key at t keeping the curve's shape; false for a time that has a key.
  bool (*InsertKey)(float t, AnimKey*& keys, uint32_t& n) = nullptr;
};

// The process-wide table, one row per kind at content x 6 + type. It is filled on first
// use, whatever the order of static initialisation.
class NiKeyKindTable {
public:
  // The row of a pair; the empty row for any pair that is no kind (out-of-range values too).
  static const NiKeyKind& Get(AnimKey::KeyContent content, AnimKey::KeyType type);
  // True for the 21 kinds.
  static bool IsKind(AnimKey::KeyContent content, AnimKey::KeyType type);
  static uint8_t KeySize(AnimKey::KeyContent content, AnimKey::KeyType type) { return Get(content, type).KeySize; }
  // Fills a kind's row the first time; later calls change nothing and return false, as
  // does a pair that is none of the 21 kinds.
  static bool RegisterKeyKind(AnimKey::KeyContent content, AnimKey::KeyType type, const NiKeyKind& row);
};

// ---- evaluation ----

// The value of an array at t. The search resumes at `last` (one per channel, kept by the
// caller) and restarts at 0 when t goes back. Times before the first key give its value,
// after the last the last key's value; no array (or n = 0) gives the content's default.
// Rotation AXESKEY arrays evaluate their first key's three axes at t.
inline float EvaluateKeys(float t, const FloatKey* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last,
                          uint8_t stride);
GePoint3 EvaluateKeys(float t, const Point3Key* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last, uint8_t stride);
NiQuat EvaluateKeys(float t, const QuatKey* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last, uint8_t stride);
GeColor EvaluateKeys(float t, const ColorKey* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last, uint8_t stride);
bool EvaluateKeys(float t, const BoolKey* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last, uint8_t stride);

// As above from a search at 0: the default without keys, the end values outside the keys.
float EvaluateKeysClamped(float t, const FloatKey* keys, AnimKey::KeyType type, uint32_t n, uint8_t stride);
GePoint3 EvaluateKeysClamped(float t, const Point3Key* keys, AnimKey::KeyType type, uint32_t n, uint8_t stride);
NiQuat EvaluateKeysClamped(float t, const QuatKey* keys, AnimKey::KeyType type, uint32_t n, uint8_t stride);
GeColor EvaluateKeysClamped(float t, const ColorKey* keys, AnimKey::KeyType type, uint32_t n, uint8_t stride);
bool EvaluateKeysClamped(float t, const BoolKey* keys, AnimKey::KeyType type, uint32_t n, uint8_t stride);

// Tangent, normal, binormal and curvature at u of a position segment. A straight or
// degenerate segment gets curvature 0 and a normal perpendicular to the tangent.
void ComputeFrenetFrame(float u, const Point3Key* k0, const Point3Key* k1, AnimKey::KeyType type, GePoint3& tangent,
                        GePoint3& normal, GePoint3& binormal, float& curvature);

// The index a key at t would take (after every key not later than t); false when a key
// has exactly that time.
bool FindInsertIndex(float t, const AnimKey* keys, uint32_t n, uint32_t& index, uint8_t stride);

// The keys with start <= time <= end, re-timed by -start, as a new array (null and 0 when
// none). An AXESKEY array gives one new Euler key holding each axis's cut.
void CopyKeysInRange(AnimKey::KeyContent content, AnimKey::KeyType type, const AnimKey* keys, uint32_t n,
                     float start, float end, AnimKey*& outKeys, uint32_t& outCount);

// Keys exactly at start and end (the array may be replaced and grows by up to two).
void InsertBoundaryKeys(AnimKey::KeyContent content, AnimKey::KeyType type, AnimKey*& keys, uint32_t& n, float start,
                        float end);

// Releases the key's axes, then takes over the three arrays (a null array, a count of 0 or
// an axis type that is no float kind leaves the axis empty; what is not kept is freed).
void SetEulerAxes(AxesQuatKey& key, const uint32_t counts[3], const AnimKey::KeyType types[3], FloatKey* const arrays[3]);
// Frees the three axis arrays and empties the axes.
void ReleaseEulerAxes(AxesQuatKey& key);
// ReleaseEulerAxes of each key, then the array itself.
void DeleteEulerKeys(AnimKey* keys, uint32_t n);

// y0 + u(d0 + u((3D - (d1 + 2 d0)) + u(d0 + d1 - 2D))), D = y1 - y0.
float Hermite(float u, float y0, float d0, float y1, float d1);
inline float NiLerp(float u, float y0, float y1) { return (1.0f - u) * y0 + u * y1; }

// Puts each quaternion on the hemisphere of its predecessor and clamps w to [-1, 1].
void AlignRotKeys(QuatKey* keys, uint32_t n, uint8_t stride);

// Splits the Hermite segment of (k0.value, k0 out-tangent, k1.value, k1 in-tangent) over
// [t0, t1] at t: the tangents of a new key at t and the shortened outer tangents, so that
// the curve is unchanged.
void SplitBezierSegment(float t, float t0, float y0, float& outTan0, float t1, float y1, float& inTan1, float& newIn,
                        float& newOut);

// ---- inline parts of the evaluation (every animated channel, every frame) ----

// Finds the segment of t: true with u and the keys (last, next) when t lies strictly inside
// the array's times; false with `single` the key whose own value answers (n = 1, or t at or
// beyond an end). Times out of order or equal never lead outside [0, n).
inline bool NiFindKeySegment(float t, const AnimKey* keys, uint32_t n, uint32_t& last, uint8_t stride, uint32_t& next,
                             float& u, uint32_t& single) {
  if (n <= 1) {
    single = 0;
    return false;
  }
  // The comparisons are written so that a NaN time answers with an end key.
  if (!(t > keys->m_fTime)) {
    last = 0;
    single = 0;
    return false;
  }
  if (!(t < NiKeyAt(keys, n - 1, stride)->m_fTime)) {
    last = n - 2;
    single = n - 1;
    return false;
  }
  if (last >= n - 1 || !(NiKeyAt(keys, last, stride)->m_fTime <= t)) last = 0;
  // Key n - 1 is later than t, so the scan ends inside the array whatever the order.
  uint32_t i = last + 1;
  while (i < n - 1 && !(NiKeyAt(keys, i, stride)->m_fTime >= t)) last = i++;
  next = i;
  const float t0 = NiKeyAt(keys, last, stride)->m_fTime;
  const float gap = NiKeyAt(keys, i, stride)->m_fTime - t0;
  u = gap > 0.0f ? (t - t0) / gap : 1.0f;
  if (!(u >= 0.0f)) {
    u = 0.0f;
  } else if (u > 1.0f) {
    u = 1.0f;
  }
  return true;
}

// Bezier and TCB float keys.
float NiEvaluateCubicFloatKeys(float t, const FloatKey* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last,
                               uint8_t stride);

inline float EvaluateKeys(float t, const FloatKey* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last,
                          uint8_t stride) {
  // Linear and step keys, the most common float channels, are interpolated here directly.
  if (type != AnimKey::LINKEY && type != AnimKey::HOLDKEY) return NiEvaluateCubicFloatKeys(t, keys, type, n, last, stride);
  if (!keys || n == 0) return 0.0f;
  uint32_t next = 0;
  uint32_t single = 0;
  float u = 0.0f;
  if (!NiFindKeySegment(t, keys, n, last, stride, next, u, single)) return NiKeyAt(keys, single, stride)->m_fValue;
  const float y0 = NiKeyAt(keys, last, stride)->m_fValue;
  const float y1 = NiKeyAt(keys, next, stride)->m_fValue;
  if (type == AnimKey::HOLDKEY) return u < 1.0f ? y0 : y1;
  return NiLerp(u, y0, y1);
}
