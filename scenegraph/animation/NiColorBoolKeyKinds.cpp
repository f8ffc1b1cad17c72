// The colour kinds (none, linear, hold) and the bool kinds (none, hold).
#include "scenegraph/animation/NiKeyKindSupport.h"

namespace {

// ---- colours ----

void ReadColorKey(NiNifStream& s, ColorKey& k) {
  // The stream order is time, red, green, blue, alpha, and WriteColorKey must keep to it.
  s.ReadValue(k.m_fTime);
  s.ReadValue(k.m_kValue.r);
  s.ReadValue(k.m_kValue.g);
  s.ReadValue(k.m_kValue.b);
  s.ReadValue(k.m_kValue.a);
}
void WriteColorKey(NiNifStream& s, const ColorKey& k) {
  s.WriteValue(k.m_fTime);
  s.WriteValue(k.m_kValue.r);
  s.WriteValue(k.m_kValue.g);
  s.WriteValue(k.m_kValue.b);
  s.WriteValue(k.m_kValue.a);
}

// K sets the type of the array's elements, while the stream layout is the same for each colour
// kind. The 20 is the size of a key in the stream, five 4-byte values, and must change along with
// ReadColorKey.
template <class K>
AnimKey* LoadColors(NiNifStream& s, uint32_t n) {
  return nikey::LoadKeysAs<K>(s, n, 20, [](NiNifStream& st, K& k) { ReadColorKey(st, k); });
}
template <class K>
void SaveColors(NiNifStream& s, const AnimKey* keys, uint32_t n) {
  nikey::SaveKeysAs<K>(s, keys, n, [](NiNifStream& st, const K& k) { WriteColorKey(st, k); });
}

// The cast is unchecked, so the key must really be a ColorKey or derived from it.
const GeColor& ColorOf(const AnimKey* k) { return static_cast<const ColorKey*>(k)->m_kValue; }

// Gives opaque black without looking at the keys, which may therefore be null.
void ColorNone(float, const AnimKey*, const AnimKey*, void* out) {
  *static_cast<GeColor*>(out) = GeColor{0.0f, 0.0f, 0.0f, 1.0f};
}

// Alpha is blended like the other channels. With u 0.25, a red of 0.2 and one of 0.6 give 0.3.
void ColorLinear(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  const GeColor& a = ColorOf(k0);
  const GeColor& b = ColorOf(k1);
  *static_cast<GeColor*>(out) =
      GeColor{NiLerp(u, a.r, b.r), NiLerp(u, a.g, b.g), NiLerp(u, a.b, b.b), NiLerp(u, a.a, b.a)};
}

// The first key's value holds right up to the second: u 0.99 still gives k0, and u 1 gives k1.
void ColorHold(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  *static_cast<GeColor*>(out) = ColorOf(u < 1.0f ? k0 : k1);
}

// The comparison is exact, with no tolerance for rounding.
bool ColorKeysEqual(const AnimKey& a, const AnimKey& b) {
  const GeColor& x = ColorOf(&a);
  const GeColor& y = ColorOf(&b);
  return a.m_fTime == b.m_fTime && x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// The callback is empty because colour keys have no derived values to refresh after an insertion.
template <class K, AnimKey::KeyType Type>
bool InsertColor(float t, AnimKey*& keys, uint32_t& n) {
  return nikey::InsertKeyAs<K, ColorKey>(t, keys, n, Type, [](AnimKey*, uint32_t, uint32_t) {});
}

// The kind without keys ignores the count: it allocates nothing, and its load and save leave the
// stream where it is.
AnimKey* NoColorKeys(uint32_t) { return nullptr; }
AnimKey* LoadNoColorKeys(NiNifStream&, uint32_t) { return nullptr; }
void SaveNoColorKeys(NiNifStream&, const AnimKey*, uint32_t) {}

// ---- bools ----

void ReadBoolKey(NiNifStream& s, BoolKey& k) {
  s.ReadValue(k.m_fTime);
  uint8_t value = 0;
  s.ReadValue(value);
  // Any non-zero byte loads as true, so a stored 2 is written back as 1.
  k.m_bValue = value != 0;
}
void WriteBoolKey(NiNifStream& s, const BoolKey& k) {
  s.WriteValue(k.m_fTime);
  s.WriteValue(uint8_t(k.m_bValue ? 1 : 0));
}

bool BoolOf(const AnimKey* k) { return static_cast<const BoolKey*>(k)->m_bValue; }

void BoolNone(float, const AnimKey*, const AnimKey*, void* out) { *static_cast<bool*>(out) = false; }

// Bools have no value in between, so this steps at u 1 as ColorHold does.
void BoolHold(float u, const AnimKey* k0, const AnimKey* k1, void* out) {
  *static_cast<bool*>(out) = BoolOf(u < 1.0f ? k0 : k1);
}

float BoolNoCurvature(const AnimKey*, uint32_t) { return 0.0f; }

bool BoolKeysEqual(const AnimKey& a, const AnimKey& b) { return a.m_fTime == b.m_fTime && BoolOf(&a) == BoolOf(&b); }

void BoolNothingDerived(AnimKey*, uint32_t, uint8_t) {}

AnimKey* NoBoolKeys(uint32_t) { return nullptr; }
AnimKey* LoadNoBoolKeys(NiNifStream&, uint32_t) { return nullptr; }
void SaveNoBoolKeys(NiNifStream&, const AnimKey*, uint32_t) {}

}  // namespace

void NiRegisterColorKeyKinds() {
  NiKeyKind none;
  none.LoadKeys = &LoadNoColorKeys;
  none.SaveKeys = &SaveNoColorKeys;
  none.CopyKey = &nikey::CopyKeyAs<ColorKey>;
  none.CreateKeyArray = &NoColorKeys;
  none.DeleteKeyArray = &nikey::DeleteKeys;
  none.KeySize = sizeof(ColorKey);
  none.InterpolateKeys = &ColorNone;
  none.KeysEqual = &ColorKeysEqual;
  // Colour arrays have no derived values: ComputeDerived stays empty.
  NiFillKeyKindRow(AnimKey::COLORCONTENT, AnimKey::NOKEY, none);

  // Starting from a copy keeps DeleteKeyArray and KeysEqual. The entries that depend on the key
  // type must be replaced together, so that loading, copying, creating and KeySize all agree on
  // one type.
  NiKeyKind linear = none;
  linear.LoadKeys = &LoadColors<LinearColorKey>;
  linear.SaveKeys = &SaveColors<LinearColorKey>;
  linear.CopyKey = &nikey::CopyKeyAs<LinearColorKey>;
  linear.CreateKeyArray = &nikey::CreateKeys<LinearColorKey>;
  linear.KeySize = sizeof(LinearColorKey);
  linear.InterpolateKeys = &ColorLinear;
  linear.InsertKey = &InsertColor<LinearColorKey, AnimKey::LINKEY>;
  NiFillKeyKindRow(AnimKey::COLORCONTENT, AnimKey::LINKEY, linear);

  // Copied from linear, so an entry added there reaches this row too unless it is set again below.
  NiKeyKind hold = linear;
  hold.LoadKeys = &LoadColors<HoldColorKey>;
  hold.SaveKeys = &SaveColors<HoldColorKey>;
  hold.CopyKey = &nikey::CopyKeyAs<HoldColorKey>;
  hold.CreateKeyArray = &nikey::CreateKeys<HoldColorKey>;
  hold.KeySize = sizeof(HoldColorKey);
  hold.InterpolateKeys = &ColorHold;
  hold.InsertKey = &InsertColor<HoldColorKey, AnimKey::HOLDKEY>;
  NiFillKeyKindRow(AnimKey::COLORCONTENT, AnimKey::HOLDKEY, hold);
}

void NiRegisterBoolKeyKinds() {
  NiKeyKind none;
  none.LoadKeys = &LoadNoBoolKeys;
  none.SaveKeys = &SaveNoBoolKeys;
  none.CopyKey = &nikey::CopyKeyAs<BoolKey>;
  none.CreateKeyArray = &NoBoolKeys;
  none.DeleteKeyArray = &nikey::DeleteKeys;
  none.KeySize = sizeof(BoolKey);
  none.InterpolateKeys = &BoolNone;
  // This row also answers the path columns: false, and curvature 0.
  none.FirstDerivative = &BoolNone;
  none.SecondDerivative = &BoolNone;
  none.MaxCurvature = &BoolNoCurvature;
  none.KeysEqual = &BoolKeysEqual;
  none.ComputeDerived = &BoolNothingDerived;
  NiFillKeyKindRow(AnimKey::BOOLCONTENT, AnimKey::NOKEY, none);

  // Built afresh, not from none, so the derivative and curvature entries set above do not carry
  // over.
  NiKeyKind hold;
  hold.LoadKeys = [](NiNifStream& s, uint32_t n) {
    // A key takes 5 bytes in the stream, 4 for the time and 1 for the value, whatever
    // sizeof(HoldBoolKey) is.
    return nikey::LoadKeysAs<HoldBoolKey>(s, n, 5, [](NiNifStream& st, HoldBoolKey& k) { ReadBoolKey(st, k); });
  };
  hold.SaveKeys = [](NiNifStream& s, const AnimKey* keys, uint32_t n) {
    nikey::SaveKeysAs<HoldBoolKey>(s, keys, n, [](NiNifStream& st, const HoldBoolKey& k) { WriteBoolKey(st, k); });
  };
  hold.CopyKey = &nikey::CopyKeyAs<HoldBoolKey>;
  hold.CreateKeyArray = &nikey::CreateKeys<HoldBoolKey>;
  hold.DeleteKeyArray = &nikey::DeleteKeys;
  hold.KeySize = sizeof(HoldBoolKey);
  hold.InterpolateKeys = &BoolHold;
  hold.KeysEqual = &BoolKeysEqual;
  hold.ComputeDerived = &BoolNothingDerived;
  // The lambda captures nothing, so it converts to a plain function pointer.
  hold.InsertKey = [](float t, AnimKey*& keys, uint32_t& n) {
    return nikey::InsertKeyAs<HoldBoolKey, BoolKey>(t, keys, n, AnimKey::HOLDKEY, [](AnimKey*, uint32_t, uint32_t) {});
  };
  NiFillKeyKindRow(AnimKey::BOOLCONTENT, AnimKey::HOLDKEY, hold);
}
