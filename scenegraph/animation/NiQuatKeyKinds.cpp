// The rotation key kinds other than the Euler kind.
#include "scenegraph/animation/NiKeyKindSupport.h"

namespace {

using nikey::At;

// ---- stream layouts ----

void ReadQuatTime(NiNifStream& s, QuatKey& k) {
  // The stored order is the time, then w, x, y, z. WriteQuatTime keeps the same order, so the two
  // have to change together.
  s.ReadValue(k.m_fTime);
  s.ReadValue(k.m_kQuat.m_fW);
  s.ReadValue(k.m_kQuat.m_fX);
  s.ReadValue(k.m_kQuat.m_fY);
  s.ReadValue(k.m_kQuat.m_fZ);
}
void WriteQuatTime(NiNifStream& s, const QuatKey& k) {
  s.WriteValue(k.m_fTime);
  s.WriteValue(k.m_kQuat.m_fW);
  s.WriteValue(k.m_kQuat.m_fX);
  s.WriteValue(k.m_kQuat.m_fY);
  s.WriteValue(k.m_kQuat.m_fZ);
}
// Reads 32 bytes: the 20 of ReadQuatTime, then three floats. The derived m_kA and m_kB are not
// stored, so TcbQuatDerived has to produce them before QuatTcb can use loaded keys.
void ReadTcbQuat(NiNifStream& s, TcbQuatKey& k) {
  ReadQuatTime(s, k);
  s.ReadValue(k.m_fTension);
  s.ReadValue(k.m_fContinuity);
  s.ReadValue(k.m_fBias);
}
void WriteTcbQuat(NiNifStream& s, const TcbQuatKey& k) {
  WriteQuatTime(s, k);
  s.WriteValue(k.m_fTension);
  s.WriteValue(k.m_fContinuity);
  s.WriteValue(k.m_fBias);
}

// Linear, hold and Bezier keys share the 20-byte layout (a Bezier key stores no intermediate).
template <class K>
AnimKey* LoadPlainQuats(NiNifStream& s, uint32_t n) {
  // The 20 is five 4-byte floats, the time and four components, and must match what ReadQuatTime
  // consumes for a key.
  return nikey::LoadKeysAs<K>(s, n, 20, [](NiNifStream& st, K& k) { ReadQuatTime(st, k); });
}
template <class K>
void SavePlainQuats(NiNifStream& s, const AnimKey* keys, uint32_t n) {
  nikey::SaveKeysAs<K>(s, keys, n, [](NiNifStream& st, const K& k) { WriteQuatTime(st, k); });
}

// The cast is unchecked: k must point at a QuatKey or a type derived from it, so these functions
// belong only in rows of rotation content.
const QuatKey& QuatOf(const AnimKey* k) { return *static_cast<const QuatKey*>(k); }
NiQuat& OutQuat(void* out) { return *static_cast<NiQuat*>(out); }

// ---- interpolation ----

void QuatNone(float, const AnimKey*, const AnimKey*, void* out) { OutQuat(out) = NiQuat(); }

void QuatLinear(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  OutQuat(out) = NiQuat::Slerp(u, QuatOf(k0).m_kQuat, QuatOf(k1).m_kQuat);
}

// Keeps k0's rotation through the segment and jumps to k1's at its end: u = 0.99 gives k0, u = 1
// gives k1.
void QuatHold(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  OutQuat(out) = (u < 1.0f ? QuatOf(k0) : QuatOf(k1)).m_kQuat;
}

void QuatBezier(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  const auto& a = *static_cast<const BezierQuatKey*>(k0);
  const auto& b = *static_cast<const BezierQuatKey*>(k1);
  OutQuat(out) = NiQuat::Squad(u, a.m_kQuat, a.m_kIntermediate, b.m_kIntermediate, b.m_kQuat);
}

// The curve leaves k0 through its outgoing point m_kA and enters k1 through its incoming point
// m_kB, so the two are not interchangeable.
void QuatTcb(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  const auto& a = *static_cast<const TcbQuatKey*>(k0);
  const auto& b = *static_cast<const TcbQuatKey*>(k1);
  OutQuat(out) = NiQuat::Squad(u, a.m_kQuat, a.m_kA, b.m_kB, b.m_kQuat);
}

// ---- comparison ----

bool QuatTimeValueEqual(const AnimKey& a, const AnimKey& b) {
  return a.m_fTime == b.m_fTime && QuatOf(&a).m_kQuat == QuatOf(&b).m_kQuat;
}

// The derived intermediate counts too, so keys with the same time and rotation can differ when
// only one of them has had it computed.
bool BezierQuatEqual(const AnimKey& a, const AnimKey& b) {
  return QuatTimeValueEqual(a, b) &&
         static_cast<const BezierQuatKey&>(a).m_kIntermediate == static_cast<const BezierQuatKey&>(b).m_kIntermediate;
}

bool TcbQuatEqual(const AnimKey& a, const AnimKey& b) {
  const auto& x = static_cast<const TcbQuatKey&>(a);
  const auto& y = static_cast<const TcbQuatKey&>(b);
  return QuatTimeValueEqual(a, b) && x.m_fTension == y.m_fTension && x.m_fContinuity == y.m_fContinuity &&
         x.m_fBias == y.m_fBias && x.m_kA == y.m_kA && x.m_kB == y.m_kB;
}

// ---- derived values ----

void AlignQuats(AnimKey* keys, uint32_t n, uint8_t stride) { AlignRotKeys(static_cast<QuatKey*>(keys), n, stride); }

// Gives each key its Squad control point from its own rotation and its neighbours'. It has to run
// again after a rotation changes, since that rotation also enters the neighbours' points. Fewer
// than two keys form no segment and are left as they are.
void BezierQuatDerived(AnimKey* keys, uint32_t n, uint8_t stride) {
  if (!keys || n < 2) return;
  // Alignment may rewrite the rotations, so it comes before the points computed from them.
  AlignQuats(keys, n, stride);
  auto key = [&](uint32_t i) -> BezierQuatKey& { return *NiKeyAt(static_cast<BezierQuatKey*>(keys), i, stride); };
  for (uint32_t i = 0; i < n; ++i) {
    // At either end the key stands in for its missing neighbour: with n = 3, key 0 uses rotations
    // 0, 0, 1 and key 2 uses 1, 2, 2.
    const NiQuat& previous = key(i > 0 ? i - 1 : i).m_kQuat;
    const NiQuat& next = key(i + 1 < n ? i + 1 : i).m_kQuat;
    key(i).m_kIntermediate = NiQuat::Intermediate(previous, key(i).m_kQuat, next);
  }
}

// Turns tension, continuity and bias into two control points a key, m_kA for the segment after it
// and m_kB for the one before.
void TcbQuatDerived(AnimKey* keys, uint32_t n, uint8_t stride) {
  if (!keys || n < 2) return;
  AlignQuats(keys, n, stride);
  auto key = [&](uint32_t i) -> TcbQuatKey& { return *NiKeyAt(static_cast<TcbQuatKey*>(keys), i, stride); };
  for (uint32_t i = 0; i < n; ++i) {
    TcbQuatKey& k = key(i);
    const TcbQuatKey& p = key(i > 0 ? i - 1 : i);
    const TcbQuatKey& x = key(i + 1 < n ? i + 1 : i);
    // l0 is the log of the turn from the previous key to this one, l1 of the turn to the next. At
    // the first key p is k itself, so l0 vanishes; at the last key l1 does. The conjugate serves
    // as the inverse only for unit quaternions.
    const NiQuat l0 = (p.m_kQuat.Conjugate() * k.m_kQuat).Log();
    const NiQuat l1 = (k.m_kQuat.Conjugate() * x.m_kQuat).Log();
    // Weights from the neighbours' times; two neighbours at one time weigh alike.
    const float span = x.m_fTime - p.m_fTime;
    // Neighbours at times 0 and 4 around a key at 1 give alpha 0.25 and beta 0.75.
    const float alpha = span > 0.0f ? (k.m_fTime - p.m_fTime) / span : 0.5f;
    const float beta = span > 0.0f ? (x.m_fTime - k.m_fTime) / span : 0.5f;
    const float t = 1.0f - k.m_fTension;
    const float c = k.m_fContinuity;
    const float b = k.m_fBias;
    // With tension, continuity and bias 0 and even spacing, out and in both come to (l0 - l1) / 2,
    // so m_kA and m_kB coincide. A tension of 1 makes t zero and leaves out = -l1 and in = l0.
    const NiQuat out = l0 * (alpha * t * (1.0f + c) * (1.0f + b)) + l1 * (alpha * t * (1.0f - c) * (1.0f - b)) - l1;
    const NiQuat in = l0 - l0 * (beta * t * (1.0f - c) * (1.0f + b)) - l1 * (beta * t * (1.0f + c) * (1.0f - b));
    k.m_kA = k.m_kQuat * (out * 0.5f).Exp();
    k.m_kB = k.m_kQuat * (in * 0.5f).Exp();
  }
}

// ---- insertion ----

template <class K, AnimKey::KeyType Type, void (*Derived)(AnimKey*, uint32_t, uint8_t)>
bool InsertQuat(float t, AnimKey*& keys, uint32_t& n) {
  // The whole array is derived again, because a new key becomes a neighbour of the keys beside it.
  // The stride is cut to 8 bits, so a key type has to stay below 256 bytes.
  return nikey::InsertKeyAs<K, QuatKey>(t, keys, n, Type, [](AnimKey* grown, uint32_t count, uint32_t) {
    Derived(grown, count, uint8_t(sizeof(K)));
  });
}

AnimKey* NoQuatKeys(uint32_t) { return nullptr; }
AnimKey* LoadNoQuatKeys(NiNifStream&, uint32_t) { return nullptr; }
void SaveNoQuatKeys(NiNifStream&, const AnimKey*, uint32_t) {}

}  // namespace

// Each later kind starts as a copy of a filled row and replaces what depends on its key type. An
// entry left out keeps the copied type's function or size, which for KeySize would mean stepping
// through the array wrongly.
void NiRegisterQuatKeyKinds() {
  NiKeyKind none;
  none.LoadKeys = &LoadNoQuatKeys;
  none.SaveKeys = &SaveNoQuatKeys;
  none.CopyKey = &nikey::CopyKeyAs<QuatKey>;
  none.CreateKeyArray = &NoQuatKeys;
  none.DeleteKeyArray = &nikey::DeleteKeys;
  none.KeySize = sizeof(QuatKey);
  none.InterpolateKeys = &QuatNone;
  none.KeysEqual = &QuatTimeValueEqual;
  none.ComputeDerived = &AlignQuats;
  NiFillKeyKindRow(AnimKey::QUATCONTENT, AnimKey::NOKEY, none);

  // Keeps DeleteKeyArray, KeysEqual and ComputeDerived from the empty kind: linear keys compare by
  // time and rotation and need no derived step beyond alignment.
  NiKeyKind linear = none;
  linear.LoadKeys = &LoadPlainQuats<LinearQuatKey>;
  linear.SaveKeys = &SavePlainQuats<LinearQuatKey>;
  linear.CopyKey = &nikey::CopyKeyAs<LinearQuatKey>;
  linear.CreateKeyArray = &nikey::CreateKeys<LinearQuatKey>;
  linear.KeySize = sizeof(LinearQuatKey);
  linear.InterpolateKeys = &QuatLinear;
  linear.InsertKey = &InsertQuat<LinearQuatKey, AnimKey::LINKEY, &AlignQuats>;
  NiFillKeyKindRow(AnimKey::QUATCONTENT, AnimKey::LINKEY, linear);

  NiKeyKind bezier = none;
  bezier.LoadKeys = &LoadPlainQuats<BezierQuatKey>;
  bezier.SaveKeys = &SavePlainQuats<BezierQuatKey>;
  bezier.CopyKey = &nikey::CopyKeyAs<BezierQuatKey>;
  bezier.CreateKeyArray = &nikey::CreateKeys<BezierQuatKey>;
  bezier.KeySize = sizeof(BezierQuatKey);
  bezier.InterpolateKeys = &QuatBezier;
  bezier.KeysEqual = &BezierQuatEqual;
  bezier.ComputeDerived = &BezierQuatDerived;
  bezier.InsertKey = &InsertQuat<BezierQuatKey, AnimKey::BEZKEY, &BezierQuatDerived>;
  NiFillKeyKindRow(AnimKey::QUATCONTENT, AnimKey::BEZKEY, bezier);

  NiKeyKind tcb = none;
  tcb.LoadKeys = [](NiNifStream& s, uint32_t n) { return nikey::LoadKeysAs<TcbQuatKey>(s, n, 32, &ReadTcbQuat); };
  tcb.SaveKeys = [](NiNifStream& s, const AnimKey* keys, uint32_t n) {
    nikey::SaveKeysAs<TcbQuatKey>(s, keys, n, &WriteTcbQuat);
  };
  tcb.CopyKey = &nikey::CopyKeyAs<TcbQuatKey>;
  tcb.CreateKeyArray = &nikey::CreateKeys<TcbQuatKey>;
  tcb.KeySize = sizeof(TcbQuatKey);
  tcb.InterpolateKeys = &QuatTcb;
  tcb.KeysEqual = &TcbQuatEqual;
  tcb.ComputeDerived = &TcbQuatDerived;
  // New keys start with tension, continuity and bias 0 (zero-filled).
  tcb.InsertKey = &InsertQuat<TcbQuatKey, AnimKey::TCBKEY, &TcbQuatDerived>;
  NiFillKeyKindRow(AnimKey::QUATCONTENT, AnimKey::TCBKEY, tcb);

  // Copied once linear is complete, so hold keys share its comparison and alignment.
  NiKeyKind hold = linear;
  hold.LoadKeys = &LoadPlainQuats<HoldQuatKey>;
  hold.SaveKeys = &SavePlainQuats<HoldQuatKey>;
  hold.CopyKey = &nikey::CopyKeyAs<HoldQuatKey>;
  hold.CreateKeyArray = &nikey::CreateKeys<HoldQuatKey>;
  hold.KeySize = sizeof(HoldQuatKey);
  hold.InterpolateKeys = &QuatHold;
  hold.InsertKey = &InsertQuat<HoldQuatKey, AnimKey::HOLDKEY, &AlignQuats>;
  NiFillKeyKindRow(AnimKey::QUATCONTENT, AnimKey::HOLDKEY, hold);
}
