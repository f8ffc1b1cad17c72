// Building blocks shared by the key kinds' operations (private to the animation library).
#pragma once
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "scenegraph/animation/NiAnimationKey.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/stream/NiNifStream.h"

// Fills the rows of one content; run once, by the table's first use.
void NiRegisterFloatKeyKinds();
void NiRegisterPoint3KeyKinds();
void NiRegisterQuatKeyKinds();
void NiRegisterColorKeyKinds();
void NiRegisterBoolKeyKinds();
void NiRegisterEulerKeyKind();
// Writes a row while the table is being filled.
bool NiFillKeyKindRow(AnimKey::KeyContent content, AnimKey::KeyType type, const NiKeyKind& row);

namespace nikey {

// Array byte sizes are 32-bit quantities: a larger request fails like a failed allocation.
template <class K>
AnimKey* CreateKeys(uint32_t n) {
  static_assert(std::is_trivially_copyable_v<K> && std::is_trivially_destructible_v<K>);
  if (n == 0 || uint64_t(n) * sizeof(K) > 0xFFFFFFFFu) return nullptr;
  K* keys = NiAlloc<K>(n);
  if (!keys) return nullptr;
  // Every field zero: quaternions and colours too, not their usual defaults.
  for (uint32_t i = 0; i < n; ++i) std::memset(static_cast<void*>(new (&keys[i]) K()), 0, sizeof(K));
  return keys;
}

inline void DeleteKeys(AnimKey* keys) { NiMemFree(keys); }

template <class K>
void CopyKeyAs(AnimKey* dest, const AnimKey* source) {
  if (dest != source) *static_cast<K*>(dest) = *static_cast<const K*>(source);
}

template <class K>
K& At(AnimKey* keys, uint32_t i) {
  return *NiKeyAt(static_cast<K*>(keys), i, uint8_t(sizeof(K)));
}
template <class K>
const K& At(const AnimKey* keys, uint32_t i) {
  return *NiKeyAt(static_cast<const K*>(keys), i, uint8_t(sizeof(K)));
}

// n keys of `fileBytes` each, read by `read`; null (stream corrupt) when they cannot be.
template <class K>
AnimKey* LoadKeysAs(NiNifStream& stream, uint32_t n, uint32_t fileBytes, void (*read)(NiNifStream&, K&)) {
  if (n == 0 || !stream.CheckAvailable(n, fileBytes)) return nullptr;
  AnimKey* keys = CreateKeys<K>(n);
  if (!keys) {
    stream.SetCorrupt();
    return nullptr;
  }
  for (uint32_t i = 0; i < n && !stream.IsCorrupt(); ++i) read(stream, At<K>(keys, i));
  if (stream.IsCorrupt()) {
    DeleteKeys(keys);
    return nullptr;
  }
  return keys;
}

template <class K>
void SaveKeysAs(NiNifStream& stream, const AnimKey* keys, uint32_t n, void (*write)(NiNifStream&, const K&)) {
  if (!keys) return;
  for (uint32_t i = 0; i < n; ++i) write(stream, At<K>(keys, i));
}

template <class K>
void EachKey(AnimKey* keys, uint32_t n, uint8_t stride, void (*f)(K&)) {
  for (uint32_t i = 0; i < n; ++i) f(*NiKeyAt(static_cast<K*>(keys), i, stride));
}

// The generic insertion: a new array with a key at t whose value keeps the curve (the
// old array evaluated at t), then `finish` (new keys, new count, new key's index) for the
// kind's own fields.
template <class K, class Base, class Finish>
bool InsertKeyAs(float t, AnimKey*& keys, uint32_t& n, AnimKey::KeyType type, Finish finish) {
  uint32_t index = 0;
  if (!FindInsertIndex(t, keys, n, index, uint8_t(sizeof(K)))) return false;
  const auto value = EvaluateKeysClamped(t, static_cast<const Base*>(keys), type, n, uint8_t(sizeof(K)));
  if (uint64_t(n) + 1 > 0xFFFFFFFFu) return false;
  AnimKey* grown = CreateKeys<K>(n + 1);
  if (!grown) return false;
  for (uint32_t i = 0; i < index; ++i) At<K>(grown, i) = At<K>(keys, i);
  for (uint32_t i = index; i < n; ++i) At<K>(grown, i + 1) = At<K>(keys, i);
  K& added = At<K>(grown, index);
  added.m_fTime = t;
  if constexpr (std::is_base_of_v<QuatKey, K>) {
    added.m_kQuat = value;
  } else if constexpr (std::is_base_of_v<FloatKey, K>) {
    added.m_fValue = value;
  } else if constexpr (std::is_base_of_v<BoolKey, K>) {
    added.m_bValue = value;
  } else {
    added.m_kValue = value;
  }
  finish(grown, n + 1, index);
  DeleteKeys(keys);
  keys = grown;
  ++n;
  return true;
}

}  // namespace nikey

namespace nikey {

// Kochanek-Bartels derivatives of a key with value y between p and x, time gaps a and b:
// incoming ds and outgoing dd, each weighted by its gap (a zero total gap weighs 1).
template <class V>
void TcbDerivatives(const V& p, const V& y, const V& x, float a, float b, float tension, float continuity, float bias,
                    V& ds, V& dd) {
  const V in = y - p;
  const V out = x - y;
  const float t = 1.0f - tension;
  const float sum = a + b;
  const float wIn = sum > 0.0f ? 2.0f * a / sum : 1.0f;
  const float wOut = sum > 0.0f ? 2.0f * b / sum : 1.0f;
  ds = (in * (0.5f * t * (1.0f - continuity) * (1.0f + bias)) + out * (0.5f * t * (1.0f + continuity) * (1.0f - bias))) * wIn;
  dd = (in * (0.5f * t * (1.0f + continuity) * (1.0f + bias)) + out * (0.5f * t * (1.0f - continuity) * (1.0f - bias))) * wOut;
}

// Derivatives of every key of a TCB array (two keys at least); the ends use phantom
// neighbours mirrored through them, with both gaps 1.
template <class K, class V>
void TcbArrayDerivatives(AnimKey* keys, uint32_t n, uint8_t stride, V K::*value, V K::*ds, V K::*dd) {
  if (!keys || n < 2) return;
  auto key = [&](uint32_t i) -> K& { return *NiKeyAt(static_cast<K*>(keys), i, stride); };
  for (uint32_t i = 0; i < n; ++i) {
    K& k = key(i);
    const V& y = k.*value;
    V p;
    V x;
    float a = 1.0f;
    float b = 1.0f;
    if (i == 0) {
      p = y * 2.0f - key(1).*value;
    } else {
      p = key(i - 1).*value;
    }
    if (i == n - 1) {
      x = y * 2.0f - key(n - 2).*value;
    } else {
      x = key(i + 1).*value;
    }
    if (i > 0 && i < n - 1) {
      a = k.m_fTime - key(i - 1).m_fTime;
      b = key(i + 1).m_fTime - k.m_fTime;
    }
    TcbDerivatives(p, y, x, a, b, k.m_fTension, k.m_fContinuity, k.m_fBias, k.*ds, k.*dd);
  }
}

}  // namespace nikey
