// The five float key kinds.
#include "scenegraph/animation/NiKeyKindSupport.h"

namespace {

using nikey::At;

// ---- stream layouts ----

void ReadTimeValue(NiNifStream& s, FloatKey& k) {
  // Time and then value open every stored float key, whatever its kind; the Bezier and TCB readers
  // append their extra fields after these two.
  s.ReadValue(k.m_fTime);
  s.ReadValue(k.m_fValue);
}
void WriteTimeValue(NiNifStream& s, const FloatKey& k) {
  s.WriteValue(k.m_fTime);
  s.WriteValue(k.m_fValue);
}
// The in tangent comes before the out tangent in the stream, and WriteBezierFloat must keep that
// order.
void ReadBezierFloat(NiNifStream& s, BezierFloatKey& k) {
  ReadTimeValue(s, k);
  s.ReadValue(k.m_fInTan);
  s.ReadValue(k.m_fOutTan);
}
void WriteBezierFloat(NiNifStream& s, const BezierFloatKey& k) {
  WriteTimeValue(s, k);
  s.WriteValue(k.m_fInTan);
  s.WriteValue(k.m_fOutTan);
}
// Only tension, continuity and bias are stored. m_fDS and m_fDD are not in the stream and have to
// be worked out by TcbFloatDerived before FloatTcb can use them.
void ReadTcbFloat(NiNifStream& s, TcbFloatKey& k) {
  ReadTimeValue(s, k);
  s.ReadValue(k.m_fTension);
  s.ReadValue(k.m_fContinuity);
  s.ReadValue(k.m_fBias);
}
void WriteTcbFloat(NiNifStream& s, const TcbFloatKey& k) {
  WriteTimeValue(s, k);
  s.WriteValue(k.m_fTension);
  s.WriteValue(k.m_fContinuity);
  s.WriteValue(k.m_fBias);
}

template <class K>
AnimKey* LoadPlainFloats(NiNifStream& s, uint32_t n) {
  // 8 is the stored size of one key, a float time and a float value. The Bezier and TCB loaders
  // pass 16 and 20 for their four and five floats, so this number must change along with the
  // reader.
  return nikey::LoadKeysAs<K>(s, n, 8, [](NiNifStream& st, K& k) { ReadTimeValue(st, k); });
}
template <class K>
void SavePlainFloats(NiNifStream& s, const AnimKey* keys, uint32_t n) {
  nikey::SaveKeysAs<K>(s, keys, n, [](NiNifStream& st, const K& k) { WriteTimeValue(st, k); });
}

// ---- interpolation ----

void FloatNoInterpolation(float, const AnimKey*, const AnimKey*, void*) {}

// u is the position within the segment, 0 at k0 and 1 at k1: with values 2 and 6, u = 0.25 gives
// 3. The casts are unchecked, so the keys must really be float keys and out must point to a float.
void FloatLinear(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  *static_cast<float*>(out) =
      NiLerp(u, static_cast<const FloatKey*>(k0)->m_fValue, static_cast<const FloatKey*>(k1)->m_fValue);
}

void FloatHold(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  *static_cast<float*>(out) = (u < 1.0f ? static_cast<const FloatKey*>(k0) : static_cast<const FloatKey*>(k1))->m_fValue;
}

// The curve leaves the first key along its out tangent and reaches the second along its in
// tangent; the other two tangents belong to the neighbouring segments.
void FloatBezier(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  const auto* a = static_cast<const BezierFloatKey*>(k0);
  const auto* b = static_cast<const BezierFloatKey*>(k1);
  *static_cast<float*>(out) = Hermite(u, a->m_fValue, a->m_fOutTan, b->m_fValue, b->m_fInTan);
}

// Uses the same curve as FloatBezier, but with derived tangents: m_fDD leaves the first key and
// m_fDS arrives at the second.
void FloatTcb(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  const auto* a = static_cast<const TcbFloatKey*>(k0);
  const auto* b = static_cast<const TcbFloatKey*>(k1);
  *static_cast<float*>(out) = Hermite(u, a->m_fValue, a->m_fDD, b->m_fValue, b->m_fDS);
}

// ---- comparison ----

bool FloatTimeValueEqual(const AnimKey& a, const AnimKey& b) {
  const auto& x = static_cast<const FloatKey&>(a);
  const auto& y = static_cast<const FloatKey&>(b);
  return x.m_fTime == y.m_fTime && x.m_fValue == y.m_fValue;
}

bool BezierFloatEqual(const AnimKey& a, const AnimKey& b) {
  const auto& x = static_cast<const BezierFloatKey&>(a);
  const auto& y = static_cast<const BezierFloatKey&>(b);
  return FloatTimeValueEqual(a, b) && x.m_fInTan == y.m_fInTan && x.m_fOutTan == y.m_fOutTan;
}

// The derived tangents are compared too, so two keys with the same stored fields differ if their
// neighbours gave them different derivatives.
bool TcbFloatEqual(const AnimKey& a, const AnimKey& b) {
  const auto& x = static_cast<const TcbFloatKey&>(a);
  const auto& y = static_cast<const TcbFloatKey&>(b);
  return FloatTimeValueEqual(a, b) && x.m_fTension == y.m_fTension && x.m_fContinuity == y.m_fContinuity &&
         x.m_fBias == y.m_fBias && x.m_fDS == y.m_fDS && x.m_fDD == y.m_fDD;
}

// ---- derived values and insertion ----

void FloatNothingDerived(AnimKey*, uint32_t, uint8_t) {}

// Works on the whole array because a TCB tangent depends on the keys on both sides. The member
// pointers tell the shared helper which field to read and which two to fill.
void TcbFloatDerived(AnimKey* keys, uint32_t n, uint8_t stride) {
  nikey::TcbArrayDerivatives<TcbFloatKey, float>(keys, n, stride, &TcbFloatKey::m_fValue, &TcbFloatKey::m_fDS,
                                                 &TcbFloatKey::m_fDD);
}

template <class K>
bool InsertPlainFloat(float t, AnimKey*& keys, uint32_t& n, AnimKey::KeyType type) {
  // The empty callback is enough here, as linear and hold keys have no tangents to set after the
  // insertion.
  return nikey::InsertKeyAs<K, FloatKey>(t, keys, n, type, [](AnimKey*, uint32_t, uint32_t) {});
}

bool InsertBezierFloat(float t, AnimKey*& keys, uint32_t& n) {
  return nikey::InsertKeyAs<BezierFloatKey, FloatKey>(t, keys, n, AnimKey::BEZKEY,
                                                      [t](AnimKey* grown, uint32_t count, uint32_t index) {
    // A first or last key keeps tangents 0; an inner one splits its segment.
    if (index == 0 || index + 1 == count) return;
    // Indices refer to the grown array, so the old segment's ends are now on either side of the
    // new key: for index 2 of 4 keys they are 1 and 3. Only k0's out tangent and k1's in tangent
    // shape that segment.
    auto& k0 = At<BezierFloatKey>(grown, index - 1);
    auto& k1 = At<BezierFloatKey>(grown, index + 1);
    auto& added = At<BezierFloatKey>(grown, index);
    SplitBezierSegment(t, k0.m_fTime, k0.m_fValue, k0.m_fOutTan, k1.m_fTime, k1.m_fValue, k1.m_fInTan, added.m_fInTan,
                       added.m_fOutTan);
  });
}

bool InsertTcbFloat(float t, AnimKey*& keys, uint32_t& n) {
  return nikey::InsertKeyAs<TcbFloatKey, FloatKey>(t, keys, n, AnimKey::TCBKEY,
                                                   [](AnimKey* grown, uint32_t count, uint32_t) {
    // Recomputes every key, not just the new one, because the keys beside it have a new neighbour
    // and their tangents change as well. The stride is a uint8_t, so TcbFloatKey must not exceed
    // 255 bytes.
    TcbFloatDerived(grown, count, uint8_t(sizeof(TcbFloatKey)));
  });
}

// For content without keys, creating and loading give null whatever the count, and neither loading
// nor saving touches the stream.
AnimKey* NoFloatKeys(uint32_t) { return nullptr; }
AnimKey* LoadNoFloatKeys(NiNifStream&, uint32_t) { return nullptr; }
void SaveNoFloatKeys(NiNifStream&, const AnimKey*, uint32_t) {}

}  // namespace

// Fills one row of the key table per float key kind. A row must be filled before keys of that kind
// are loaded, interpolated or otherwise handled through the table.
void NiRegisterFloatKeyKinds() {
  // InsertKey is not set for this kind and keeps NiKeyKind's default. FloatNoInterpolation leaves
  // the output untouched, so a caller's initial value survives.
  NiKeyKind none;
  none.LoadKeys = &LoadNoFloatKeys;
  none.SaveKeys = &SaveNoFloatKeys;
  none.CopyKey = &nikey::CopyKeyAs<FloatKey>;
  none.CreateKeyArray = &NoFloatKeys;
  none.DeleteKeyArray = &nikey::DeleteKeys;
  none.KeySize = sizeof(FloatKey);
  none.InterpolateKeys = &FloatNoInterpolation;
  none.KeysEqual = &FloatTimeValueEqual;
  none.ComputeDerived = &FloatNothingDerived;
  NiFillKeyKindRow(AnimKey::FLOATCONTENT, AnimKey::NOKEY, none);

  NiKeyKind linear;
  linear.LoadKeys = &LoadPlainFloats<LinearFloatKey>;
  linear.SaveKeys = &SavePlainFloats<LinearFloatKey>;
  linear.CopyKey = &nikey::CopyKeyAs<LinearFloatKey>;
  linear.CreateKeyArray = &nikey::CreateKeys<LinearFloatKey>;
  linear.DeleteKeyArray = &nikey::DeleteKeys;
  linear.KeySize = sizeof(LinearFloatKey);
  linear.InterpolateKeys = &FloatLinear;
  linear.KeysEqual = &FloatTimeValueEqual;
  linear.ComputeDerived = &FloatNothingDerived;
  linear.InsertKey = [](float t, AnimKey*& keys, uint32_t& n) {
    return InsertPlainFloat<LinearFloatKey>(t, keys, n, AnimKey::LINKEY);
  };
  NiFillKeyKindRow(AnimKey::FLOATCONTENT, AnimKey::LINKEY, linear);

  NiKeyKind bezier;
  // The class, the stored size and the reader belong together, and SaveKeys below must use the
  // writer that matches this reader.
  bezier.LoadKeys = [](NiNifStream& s, uint32_t n) { return nikey::LoadKeysAs<BezierFloatKey>(s, n, 16, &ReadBezierFloat); };
  bezier.SaveKeys = [](NiNifStream& s, const AnimKey* keys, uint32_t n) {
    nikey::SaveKeysAs<BezierFloatKey>(s, keys, n, &WriteBezierFloat);
  };
  bezier.CopyKey = &nikey::CopyKeyAs<BezierFloatKey>;
  bezier.CreateKeyArray = &nikey::CreateKeys<BezierFloatKey>;
  bezier.DeleteKeyArray = &nikey::DeleteKeys;
  bezier.KeySize = sizeof(BezierFloatKey);
  bezier.InterpolateKeys = &FloatBezier;
  bezier.KeysEqual = &BezierFloatEqual;
  bezier.ComputeDerived = &FloatNothingDerived;
  bezier.InsertKey = &InsertBezierFloat;
  NiFillKeyKindRow(AnimKey::FLOATCONTENT, AnimKey::BEZKEY, bezier);

  NiKeyKind tcb;
  tcb.LoadKeys = [](NiNifStream& s, uint32_t n) { return nikey::LoadKeysAs<TcbFloatKey>(s, n, 20, &ReadTcbFloat); };
  tcb.SaveKeys = [](NiNifStream& s, const AnimKey* keys, uint32_t n) {
    nikey::SaveKeysAs<TcbFloatKey>(s, keys, n, &WriteTcbFloat);
  };
  tcb.CopyKey = &nikey::CopyKeyAs<TcbFloatKey>;
  tcb.CreateKeyArray = &nikey::CreateKeys<TcbFloatKey>;
  tcb.DeleteKeyArray = &nikey::DeleteKeys;
  tcb.KeySize = sizeof(TcbFloatKey);
  tcb.InterpolateKeys = &FloatTcb;
  tcb.KeysEqual = &TcbFloatEqual;
  // Of the five kinds only this one has real work here; the others register a function that does
  // nothing.
  tcb.ComputeDerived = &TcbFloatDerived;
  tcb.InsertKey = &InsertTcbFloat;
  NiFillKeyKindRow(AnimKey::FLOATCONTENT, AnimKey::TCBKEY, tcb);

  // Starts from the finished linear row and replaces what depends on the key class or the way of
  // interpolating. Deletion, comparison and the empty derived step are shared, so a change to
  // those in the linear row also changes hold keys.
  NiKeyKind hold = linear;
  hold.LoadKeys = &LoadPlainFloats<HoldFloatKey>;
  hold.SaveKeys = &SavePlainFloats<HoldFloatKey>;
  hold.CopyKey = &nikey::CopyKeyAs<HoldFloatKey>;
  hold.CreateKeyArray = &nikey::CreateKeys<HoldFloatKey>;
  hold.KeySize = sizeof(HoldFloatKey);
  hold.InterpolateKeys = &FloatHold;
  hold.InsertKey = [](float t, AnimKey*& keys, uint32_t& n) {
    return InsertPlainFloat<HoldFloatKey>(t, keys, n, AnimKey::HOLDKEY);
  };
  NiFillKeyKindRow(AnimKey::FLOATCONTENT, AnimKey::HOLDKEY, hold);
}
