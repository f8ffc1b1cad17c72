// The five position key kinds, with the derivatives and curvature that paths use.
#include <cmath>

#include "scenegraph/animation/NiKeyKindSupport.h"
#include "scenegraph/core/scene/NiMath.h"

namespace {

using nikey::At;

// ---- stream layouts ----

void ReadPointTimeValue(NiNifStream& s, Point3Key& k) {
  // The common start of the key layouts: the readers for tangents and TCB parameters call this
  // first and then read their own fields.
  s.ReadValue(k.m_fTime);
  GeLoadPoint(s, k.m_kValue);
}
void WritePointTimeValue(NiNifStream& s, const Point3Key& k) {
  s.WriteValue(k.m_fTime);
  GeSavePoint(s, k.m_kValue);
}
// Only the tangents are read. The coefficients m_kA and m_kB are not in the stream and come from
// BezierPointDerived.
void ReadBezierPoint(NiNifStream& s, BezierPoint3Key& k) {
  ReadPointTimeValue(s, k);
  GeLoadPoint(s, k.m_kInTan);
  GeLoadPoint(s, k.m_kOutTan);
}
void WriteBezierPoint(NiNifStream& s, const BezierPoint3Key& k) {
  WritePointTimeValue(s, k);
  GeSavePoint(s, k.m_kInTan);
  GeSavePoint(s, k.m_kOutTan);
}
// The derivatives m_kDS and m_kDD, like the coefficients, are not stored; TcbPointDerived works
// them out from these three parameters and the key values.
void ReadTcbPoint(NiNifStream& s, TcbPoint3Key& k) {
  ReadPointTimeValue(s, k);
  s.ReadValue(k.m_fTension);
  s.ReadValue(k.m_fContinuity);
  s.ReadValue(k.m_fBias);
}
void WriteTcbPoint(NiNifStream& s, const TcbPoint3Key& k) {
  WritePointTimeValue(s, k);
  s.WriteValue(k.m_fTension);
  s.WriteValue(k.m_fContinuity);
  s.WriteValue(k.m_fBias);
}

// Shared by the linear and hold kinds, which have the same layout; K decides which key class is
// created.
template <class K>
AnimKey* LoadPlainPoints(NiNifStream& s, uint32_t n) {
  return nikey::LoadKeysAs<K>(s, n, 16, [](NiNifStream& st, K& k) { ReadPointTimeValue(st, k); });
}
template <class K>
void SavePlainPoints(NiNifStream& s, const AnimKey* keys, uint32_t n) {
  nikey::SaveKeysAs<K>(s, keys, n, [](NiNifStream& st, const K& k) { WritePointTimeValue(st, k); });
}

// An unchecked cast. It holds because the functions of a row are registered under POINT3CONTENT
// and so receive position keys.
const Point3Key& PointOf(const AnimKey* k) { return *static_cast<const Point3Key*>(k); }
GePoint3& OutPoint(void* out) { return *static_cast<GePoint3*>(out); }

// ---- interpolation ----

void PointNone(float, const AnimKey*, const AnimKey*, void* out) { OutPoint(out) = GePoint3{}; }

void PointLinear(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  const GePoint3& a = PointOf(k0).m_kValue;
  const GePoint3& b = PointOf(k1).m_kValue;
  OutPoint(out) = GePoint3{NiLerp(u, a.x, b.x), NiLerp(u, a.y, b.y), NiLerp(u, a.z, b.z)};
}

// The first key's value stands for the whole segment and jumps at u = 1. FindSegment gives u = 1
// at the end of the path, which is how the last key's value is reached.
void PointHold(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  OutPoint(out) = (u < 1.0f ? PointOf(k0) : PointOf(k1)).m_kValue;
}

// P0 + u(d + u(A + uB)).
GePoint3 Cubic(float u, const GePoint3& p0, const GePoint3& d, const GePoint3& a, const GePoint3& b) {
  return GePoint3{p0.x + u * (d.x + u * (a.x + u * b.x)), p0.y + u * (d.y + u * (a.y + u * b.y)),
                  p0.z + u * (d.z + u * (a.z + u * b.z))};
}
// The derivative d + 2uA + 3u^2 B with one u factored out. Paths take the tangent and the speed
// from it.
GePoint3 CubicFirst(float u, const GePoint3& d, const GePoint3& a, const GePoint3& b) {
  return d + u * (2.0f * a + (3.0f * u) * b);
}
GePoint3 CubicSecond(float u, const GePoint3& a, const GePoint3& b) { return 2.0f * a + (6.0f * u) * b; }

// The second key is not needed: its value and incoming tangent are already contained in the
// coefficients stored in the first. After a change to either key the derived values must be
// computed again, or the curve no longer meets the next key.
void PointBezier(float u, const AnimKey* k0, const AnimKey*, void* out) {
  const auto& k = *static_cast<const BezierPoint3Key*>(k0);
  OutPoint(out) = Cubic(u, k.m_kValue, k.m_kOutTan, k.m_kA, k.m_kB);
}

// The same cubic as the Bezier kind, with the computed m_kDD in the place of the stored outgoing
// tangent.
void PointTcb(float u, const AnimKey* k0, const AnimKey*, void* out) {
  const auto& k = *static_cast<const TcbPoint3Key*>(k0);
  OutPoint(out) = Cubic(u, k.m_kValue, k.m_kDD, k.m_kA, k.m_kB);
}

// ---- derivatives (by u, not by time) ----

void PointZeroDerivative(float, const AnimKey*, const AnimKey*, void* out) { OutPoint(out) = GePoint3{}; }
// The whole offset between the keys, for any u. From (0, 0, 0) to (3, 4, 0) the speed is 5
// everywhere, so the segment length is 5 and the first guess in a search by length is already
// right.
void LinearFirst(float, const AnimKey* k0, const AnimKey* k1, void* out) {
  OutPoint(out) = PointOf(k1).m_kValue - PointOf(k0).m_kValue;
}
// The reverse of the linear kind's; only a follow frame's direction depends on it.
void HoldFirst(float, const AnimKey* k0, const AnimKey* k1, void* out) {
  OutPoint(out) = PointOf(k0).m_kValue - PointOf(k1).m_kValue;
}
void BezierFirst(float u, const AnimKey* k0, const AnimKey*, void* out) {
  const auto& k = *static_cast<const BezierPoint3Key*>(k0);
  OutPoint(out) = CubicFirst(u, k.m_kOutTan, k.m_kA, k.m_kB);
}
void BezierSecond(float u, const AnimKey* k0, const AnimKey*, void* out) {
  const auto& k = *static_cast<const BezierPoint3Key*>(k0);
  OutPoint(out) = CubicSecond(u, k.m_kA, k.m_kB);
}
void TcbFirst(float u, const AnimKey* k0, const AnimKey*, void* out) {
  const auto& k = *static_cast<const TcbPoint3Key*>(k0);
  OutPoint(out) = CubicFirst(u, k.m_kDD, k.m_kA, k.m_kB);
}
void TcbSecond(float u, const AnimKey* k0, const AnimKey*, void* out) {
  const auto& k = *static_cast<const TcbPoint3Key*>(k0);
  OutPoint(out) = CubicSecond(u, k.m_kA, k.m_kB);
}

// For kinds whose segments are not curved. The interpolator banks only with a max curvature above
// 0, so a path of such keys never banks.
float NoCurvature(const AnimKey*, uint32_t) { return 0.0f; }

// Step 1/20, as at start-up.
const float kCurvatureStep = 1.0f / 20.0f;

// The largest |D1 x D2| / |D1|^2 over 21 samples of every segment; 0 without segments.
template <class K>
float SampledCurvature(const AnimKey* keys, uint32_t n) {
  // Chosen at compile time. Both pairs of functions read the stored coefficients, so the derived
  // values must be up to date before the curvature is sampled.
  constexpr auto first = std::is_same_v<K, BezierPoint3Key> ? &BezierFirst : &TcbFirst;
  constexpr auto second = std::is_same_v<K, BezierPoint3Key> ? &BezierSecond : &TcbSecond;
  float largest = 0.0f;
  if (!keys) return largest;
  // Written as i + 1 < n because n - 1 would wrap round for n = 0.
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const K& k0 = At<K>(keys, i);
    const K& k1 = At<K>(keys, i + 1);
    // Both ends are included, so an inner key is sampled twice, once from each side, where the
    // curvature may differ.
    for (int sample = 0; sample <= 20; ++sample) {
      const float u = float(sample) * kCurvatureStep;
      GePoint3 d1;
      GePoint3 d2;
      first(u, &k0, &k1, &d1);
      second(u, &k0, &k1, &d2);
      const float squared = float(double(d1.x) * d1.x + double(d1.y) * d1.y + double(d1.z) * d1.z);
      if (!(squared > 0.0f)) continue;  // no direction, no curvature
      const float ratio = NiLength(NiCross(d1, d2)) / squared;
      // A sharper bend between two samples can be missed. The interpolator allows for this by
      // limiting the bank to its full angle when the curvature at a point exceeds the maximum.
      if (ratio > largest) largest = ratio;
    }
  }
  return largest;
}

// ---- comparison ----

bool PointTimeValueEqual(const AnimKey& a, const AnimKey& b) {
  return a.m_fTime == b.m_fTime && PointOf(&a).m_kValue == PointOf(&b).m_kValue;
}

// Leaves out m_kA and m_kB: they follow from the values and tangents of this key and the next.
bool BezierPointEqual(const AnimKey& a, const AnimKey& b) {
  const auto& x = static_cast<const BezierPoint3Key&>(a);
  const auto& y = static_cast<const BezierPoint3Key&>(b);
  return PointTimeValueEqual(a, b) && x.m_kInTan == y.m_kInTan && x.m_kOutTan == y.m_kOutTan;
}

// Unlike the Bezier kind this compares the derived fields too, so a key whose derivatives have not
// been computed yet differs from one with the same parameters whose derivatives have.
bool TcbPointEqual(const AnimKey& a, const AnimKey& b) {
  const auto& x = static_cast<const TcbPoint3Key&>(a);
  const auto& y = static_cast<const TcbPoint3Key&>(b);
  return PointTimeValueEqual(a, b) && x.m_fTension == y.m_fTension && x.m_fContinuity == y.m_fContinuity &&
         x.m_fBias == y.m_fBias && x.m_kDS == y.m_kDS && x.m_kDD == y.m_kDD && x.m_kA == y.m_kA && x.m_kB == y.m_kB;
}

// ---- derived values ----

void PointNothingDerived(AnimKey*, uint32_t, uint8_t) {}

// Coefficients of each segment from its end values and tangents (the last key has none).
template <class K>
void SegmentCoefficients(AnimKey* keys, uint32_t n, uint8_t stride, GePoint3 K::*out, GePoint3 K::*in) {
  // The two member pointers name the outgoing and incoming tangent, which lets both curved key
  // classes share the loop. Values and tangents are only read and only A and B are written, so no
  // step disturbs the next.
  for (uint32_t i = 0; i < n; ++i) {
    K& k0 = *NiKeyAt(static_cast<K*>(keys), i, stride);
    // No segment starts at the last key; zeros replace whatever an earlier, longer array left
    // there.
    if (i + 1 == n) {
      k0.m_kA = GePoint3{};
      k0.m_kB = GePoint3{};
      break;
    }
    const K& k1 = *NiKeyAt(static_cast<K*>(keys), i + 1, stride);
    const GePoint3 delta = k1.m_kValue - k0.m_kValue;
    // Solves for a cubic that ends at the next key's value with slope equal to its incoming
    // tangent. For a component going from 0 to 10 with both tangents 0, A = 30 and B = -20:
    // halfway the value is 0.25 * (30 - 10) = 5, and at u = 1 it is 30 - 20 = 10.
    k0.m_kA = 3.0f * delta - 2.0f * (k0.*out) - k1.*in;
    k0.m_kB = k0.*out + k1.*in - 2.0f * delta;
  }
}

void BezierPointDerived(AnimKey* keys, uint32_t n, uint8_t stride) {
  // A single key has no segment, so nothing is computed for it.
  if (!keys || n < 2) return;
  SegmentCoefficients<BezierPoint3Key>(keys, n, stride, &BezierPoint3Key::m_kOutTan, &BezierPoint3Key::m_kInTan);
}

void TcbPointDerived(AnimKey* keys, uint32_t n, uint8_t stride) {
  if (!keys || n < 2) return;
  // Must come first: it fills m_kDS and m_kDD, which the coefficients below are made from.
  nikey::TcbArrayDerivatives<TcbPoint3Key, GePoint3>(keys, n, stride, &TcbPoint3Key::m_kValue, &TcbPoint3Key::m_kDS,
                                                     &TcbPoint3Key::m_kDD);
  SegmentCoefficients<TcbPoint3Key>(keys, n, stride, &TcbPoint3Key::m_kDD, &TcbPoint3Key::m_kDS);
}

// ---- insertion ----

template <class K>
bool InsertPlainPoint(float t, AnimKey*& keys, uint32_t& n, AnimKey::KeyType type) {
  // Plain keys hold no values that depend on their neighbours, so nothing is left to do once the
  // key is in place.
  return nikey::InsertKeyAs<K, Point3Key>(t, keys, n, type, [](AnimKey*, uint32_t, uint32_t) {});
}

// The callback works on the grown array, with the new key already at its index.
bool InsertBezierPoint(float t, AnimKey*& keys, uint32_t& n) {
  return nikey::InsertKeyAs<BezierPoint3Key, Point3Key>(t, keys, n, AnimKey::BEZKEY,
                                                        [t](AnimKey* grown, uint32_t count, uint32_t index) {
    // Only a key between two others divides a segment. At either end of the array there is no
    // curve to split, and the tangents are left alone.
    if (index > 0 && index + 1 < count) {
      auto& k0 = At<BezierPoint3Key>(grown, index - 1);
      auto& k1 = At<BezierPoint3Key>(grown, index + 1);
      auto& added = At<BezierPoint3Key>(grown, index);
      float GePoint3::*const parts[] = {&GePoint3::x, &GePoint3::y, &GePoint3::z};
      // The split works on single floats, so it is done once for each of x, y and z, with the
      // neighbours' facing tangents and both tangents of the new key.
      for (float GePoint3::*c : parts) {
        SplitBezierSegment(t, k0.m_fTime, k0.m_kValue.*c, k0.m_kOutTan.*c, k1.m_fTime, k1.m_kValue.*c,
                           k1.m_kInTan.*c, added.m_kInTan.*c, added.m_kOutTan.*c);
      }
    }
    // Needed even without a split: the key before the new one has a new end point, so its
    // coefficients are out of date.
    BezierPointDerived(grown, count, uint8_t(sizeof(BezierPoint3Key)));
  });
}

// The derivatives of a TCB key depend on the keys on both sides of it, so an insertion also
// changes the neighbours; the whole array is computed again.
bool InsertTcbPoint(float t, AnimKey*& keys, uint32_t& n) {
  return nikey::InsertKeyAs<TcbPoint3Key, Point3Key>(t, keys, n, AnimKey::TCBKEY,
                                                     [](AnimKey* grown, uint32_t count, uint32_t) {
    TcbPointDerived(grown, count, uint8_t(sizeof(TcbPoint3Key)));
  });
}

// Keys without a type have no array: creating and loading give null, and saving writes nothing.
AnimKey* NoPointKeys(uint32_t) { return nullptr; }
AnimKey* LoadNoPointKeys(NiNifStream&, uint32_t) { return nullptr; }
void SaveNoPointKeys(NiNifStream&, const AnimKey*, uint32_t) {}

}  // namespace

// Fills the five rows for position keys. Each kind starts as a copy of an earlier one and replaces
// what differs, so an entry left unset here is inherited, and a change to the first row reaches
// all the others.
void NiRegisterPoint3KeyKinds() {
  NiKeyKind none;
  none.LoadKeys = &LoadNoPointKeys;
  none.SaveKeys = &SaveNoPointKeys;
  none.CopyKey = &nikey::CopyKeyAs<Point3Key>;
  none.CreateKeyArray = &NoPointKeys;
  none.DeleteKeyArray = &nikey::DeleteKeys;
  none.KeySize = sizeof(Point3Key);
  none.InterpolateKeys = &PointNone;
  none.FirstDerivative = &PointZeroDerivative;
  none.SecondDerivative = &PointZeroDerivative;
  none.MaxCurvature = &NoCurvature;
  none.KeysEqual = &PointTimeValueEqual;
  none.ComputeDerived = &PointNothingDerived;
  NiFillKeyKindRow(AnimKey::POINT3CONTENT, AnimKey::NOKEY, none);

  // Keeps from the first row the key deletion, the comparison of time and value, the zero second
  // derivative and curvature, and the empty derived step.
  NiKeyKind linear = none;
  linear.LoadKeys = &LoadPlainPoints<LinearPoint3Key>;
  linear.SaveKeys = &SavePlainPoints<LinearPoint3Key>;
  linear.CopyKey = &nikey::CopyKeyAs<LinearPoint3Key>;
  linear.CreateKeyArray = &nikey::CreateKeys<LinearPoint3Key>;
  linear.KeySize = sizeof(LinearPoint3Key);
  linear.InterpolateKeys = &PointLinear;
  linear.FirstDerivative = &LinearFirst;
  linear.InsertKey = [](float t, AnimKey*& keys, uint32_t& n) {
    return InsertPlainPoint<LinearPoint3Key>(t, keys, n, AnimKey::LINKEY);
  };
  NiFillKeyKindRow(AnimKey::POINT3CONTENT, AnimKey::LINKEY, linear);

  NiKeyKind bezier = none;
  // The 40 matches the fields ReadBezierPoint reads: 4 bytes of time and three points of 12 bytes
  // each. It has to change with that layout.
  bezier.LoadKeys = [](NiNifStream& s, uint32_t n) { return nikey::LoadKeysAs<BezierPoint3Key>(s, n, 40, &ReadBezierPoint); };
  bezier.SaveKeys = [](NiNifStream& s, const AnimKey* keys, uint32_t n) {
    nikey::SaveKeysAs<BezierPoint3Key>(s, keys, n, &WriteBezierPoint);
  };
  bezier.CopyKey = &nikey::CopyKeyAs<BezierPoint3Key>;
  bezier.CreateKeyArray = &nikey::CreateKeys<BezierPoint3Key>;
  bezier.KeySize = sizeof(BezierPoint3Key);
  bezier.InterpolateKeys = &PointBezier;
  bezier.FirstDerivative = &BezierFirst;
  bezier.SecondDerivative = &BezierSecond;
  // Together with the derivatives this replaces the flat defaults; with NoCurvature left in place,
  // a curved path would never bank.
  bezier.MaxCurvature = &SampledCurvature<BezierPoint3Key>;
  bezier.KeysEqual = &BezierPointEqual;
  bezier.ComputeDerived = &BezierPointDerived;
  bezier.InsertKey = &InsertBezierPoint;
  NiFillKeyKindRow(AnimKey::POINT3CONTENT, AnimKey::BEZKEY, bezier);

  NiKeyKind tcb = none;
  // Here the fields add up to 28: time 4, value 12 and three floats 12.
  tcb.LoadKeys = [](NiNifStream& s, uint32_t n) { return nikey::LoadKeysAs<TcbPoint3Key>(s, n, 28, &ReadTcbPoint); };
  tcb.SaveKeys = [](NiNifStream& s, const AnimKey* keys, uint32_t n) {
    nikey::SaveKeysAs<TcbPoint3Key>(s, keys, n, &WriteTcbPoint);
  };
  tcb.CopyKey = &nikey::CopyKeyAs<TcbPoint3Key>;
  tcb.CreateKeyArray = &nikey::CreateKeys<TcbPoint3Key>;
  tcb.KeySize = sizeof(TcbPoint3Key);
  tcb.InterpolateKeys = &PointTcb;
  tcb.FirstDerivative = &TcbFirst;
  tcb.SecondDerivative = &TcbSecond;
  tcb.MaxCurvature = &SampledCurvature<TcbPoint3Key>;
  tcb.KeysEqual = &TcbPointEqual;
  tcb.ComputeDerived = &TcbPointDerived;
  tcb.InsertKey = &InsertTcbPoint;
  NiFillKeyKindRow(AnimKey::POINT3CONTENT, AnimKey::TCBKEY, tcb);

  // Copied from the linear row, so it has to stay below it. Everything that depends on the key
  // class or key type is then replaced.
  NiKeyKind hold = linear;
  hold.LoadKeys = &LoadPlainPoints<HoldPoint3Key>;
  hold.SaveKeys = &SavePlainPoints<HoldPoint3Key>;
  hold.CopyKey = &nikey::CopyKeyAs<HoldPoint3Key>;
  hold.CreateKeyArray = &nikey::CreateKeys<HoldPoint3Key>;
  hold.KeySize = sizeof(HoldPoint3Key);
  hold.InterpolateKeys = &PointHold;
  hold.FirstDerivative = &HoldFirst;
  // With the inherited entry, an insertion would treat the array as linear keys and pass LINKEY as
  // its type.
  hold.InsertKey = [](float t, AnimKey*& keys, uint32_t& n) {
    return InsertPlainPoint<HoldPoint3Key>(t, keys, n, AnimKey::HOLDKEY);
  };
  NiFillKeyKindRow(AnimKey::POINT3CONTENT, AnimKey::HOLDKEY, hold);
}
