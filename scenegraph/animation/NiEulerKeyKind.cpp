// The Euler rotation kind: one key holding three float channels, the angles about X, Y, Z.
#include "scenegraph/animation/NiKeyKindSupport.h"

namespace {

using nikey::At;

// Looks up the float row for an axis type. A row may leave function pointers null, so callers
// below test the pointer they need before calling it.
const NiKeyKind& AxisKind(AnimKey::KeyType type) { return NiKeyKindTable::Get(AnimKey::FLOATCONTENT, type); }

bool AxisHasKeys(const AxesQuatKey& k, int axis) { return k.m_apkKeys[axis] && k.m_auiNumKeys[axis] > 0; }

// Before 10.1.0.104 each Euler key carries a time of its own, read and dropped.
bool HasOwnTime(const NiNifStream& s) { return s.GetFileVersion() < NiNifStream::GetVersion(10, 1, 0, 104); }

// Reads one key's axes; false (stream corrupt) when an axis type is no float kind or
// its keys cannot be read.
bool ReadAxes(NiNifStream& s, AxesQuatKey& k) {
  if (HasOwnTime(s)) {
    float ignored = 0.0f;
    s.ReadValue(ignored);
  }
  for (int axis = 0; axis < 3 && !s.IsCorrupt(); ++axis) {
    uint32_t count = 0;
    s.ReadValue(count);
    // An empty axis is stored as its count alone, with no type word after it; reading a type here
    // would shift everything that follows.
    if (count == 0) continue;
    uint32_t type = 0;
    s.ReadValue(type);
    const auto keyType = AnimKey::KeyType(type);
    if (s.IsCorrupt()) break;
    // The type comes straight from the file and selects a table row, so it has to be checked
    // before AxisKind uses it.
    if (!NiKeyKindTable::IsKind(AnimKey::FLOATCONTENT, keyType)) {
      s.SetCorrupt();
      break;
    }
    // A NOKEY axis holds nothing, whatever its count.
    if (keyType == AnimKey::NOKEY) continue;
    AnimKey* keys = AxisKind(keyType).LoadKeys(s, count);
    if (!keys) {
      s.SetCorrupt();
      break;
    }
    // The axis fields are filled in only after its keys have loaded, so a failed axis never gets a
    // count without an array.
    k.m_apkKeys[axis] = static_cast<FloatKey*>(keys);
    k.m_auiNumKeys[axis] = count;
    k.m_aeType[axis] = keyType;
    k.m_aucKeySize[axis] = AxisKind(keyType).KeySize;
  }
  return !s.IsCorrupt();
}

// The size check comes before the allocation because n is a count from the caller: three 4-byte
// counts make 12 bytes per key, and the old 4-byte time makes 16. Two old keys thus need at least
// 32 bytes.
AnimKey* LoadEulerKeys(NiNifStream& s, uint32_t n) {
  // Each key has at least its three axis counts.
  if (n == 0 || !s.CheckAvailable(n, HasOwnTime(s) ? 16 : 12)) return nullptr;
  AnimKey* keys = nikey::CreateKeys<AxesQuatKey>(n);
  if (!keys) {
    s.SetCorrupt();
    return nullptr;
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (!ReadAxes(s, At<AxesQuatKey>(keys, i))) {
      // Passes the full n: the key that failed may already own axes read before the failure, as
      // earlier keys do.
      DeleteEulerKeys(keys, n);
      return nullptr;
    }
  }
  return keys;
}

void SaveEulerKeys(NiNifStream& s, const AnimKey* keys, uint32_t n) {
  if (!keys) return;
  for (uint32_t i = 0; i < n; ++i) {
    const auto& k = At<AxesQuatKey>(keys, i);
    for (int axis = 0; axis < 3; ++axis) {
      const AnimKey::KeyType type = k.m_aeType[axis];
      const NiKeyKind& kind = AxisKind(type);
      // An axis that cannot be saved is written as count 0 and no type, the form ReadAxes takes
      // for an empty axis. A NOKEY axis with a count of 5 but no array becomes a single 0.
      const uint32_t count = AxisHasKeys(k, axis) && kind.SaveKeys ? k.m_auiNumKeys[axis] : 0;
      s.WriteValue(count);
      if (count == 0) continue;
      s.WriteValue(uint32_t(type));
      kind.SaveKeys(s, k.m_apkKeys[axis], count);
    }
  }
}

void CopyEulerKey(AnimKey* dest, const AnimKey* source) {
  // Copying a key onto itself must stop here, since releasing the target's axes would free the
  // source's too.
  if (dest == source) return;
  auto& to = *static_cast<AxesQuatKey*>(dest);
  const auto& from = *static_cast<const AxesQuatKey*>(source);
  ReleaseEulerAxes(to);
  to.m_fTime = from.m_fTime;
  to.m_kQuat = from.m_kQuat;
  for (int axis = 0; axis < 3; ++axis) {
    const NiKeyKind& kind = AxisKind(from.m_aeType[axis]);
    to.m_auiNumKeys[axis] = from.m_auiNumKeys[axis];
    to.m_aeType[axis] = from.m_aeType[axis];
    to.m_aucKeySize[axis] = from.m_aucKeySize[axis];
    // Each Euler key owns its axis arrays, so the copy gets new ones; a shared pointer would be
    // released twice.
    FloatKey* copy = nullptr;
    if (AxisHasKeys(from, axis) && kind.CreateKeyArray && kind.CopyKey) {
      copy = static_cast<FloatKey*>(kind.CreateKeyArray(from.m_auiNumKeys[axis]));
      for (uint32_t i = 0; copy && i < from.m_auiNumKeys[axis]; ++i) {
        kind.CopyKey(NiKeyAt(copy, i, kind.KeySize), NiKeyAt(from.m_apkKeys[axis], i, from.m_aucKeySize[axis]));
      }
    }
    to.m_apkKeys[axis] = copy;
    // Without an array the count must be 0 too. This covers an empty source axis, a kind that
    // cannot copy and a failed allocation; the type is kept.
    if (!copy) {
      to.m_auiNumKeys[axis] = 0;
      to.m_aucKeySize[axis] = 0;
    }
  }
}

// The rotation qZ * qY * qX of the three angles at the absolute time t (an axis without
// keys turns by 0).
void EulerInterpolate(float t, const AnimKey* k0, const AnimKey*, void* out) {
  // One Euler key holds the whole curve of each axis, so the second key is unused and t goes
  // unscaled to the axis evaluation.
  const auto& k = *static_cast<const AxesQuatKey*>(k0);
  float angle[3] = {};
  for (int axis = 0; axis < 3; ++axis) {
    if (!AxisHasKeys(k, axis)) continue;
    angle[axis] = EvaluateKeys(t, k.m_apkKeys[axis], k.m_aeType[axis], k.m_auiNumKeys[axis], k.m_auiLastIdx[axis],
                               k.m_aucKeySize[axis]);
  }
  // Quaternions take half angles. With only Z turned by pi, cz is 0 and sz is 1, which gives (0,
  // 0, 0, 1) in w, x, y, z order.
  const float cx = CosF(0.5f * angle[0]);
  const float sx = SinF(0.5f * angle[0]);
  const float cy = CosF(0.5f * angle[1]);
  const float sy = SinF(0.5f * angle[1]);
  const float cz = CosF(0.5f * angle[2]);
  const float sz = SinF(0.5f * angle[2]);
  static_cast<NiQuat*>(out)->Set(cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz,
                                 cx * cy * sz - sx * sy * cz);
}

// Compares counts, types and key sizes of all axes first, so the second pass can use one index for
// both arrays. The key's own time and quaternion are not compared.
bool EulerKeysEqual(const AnimKey& a, const AnimKey& b) {
  const auto& x = static_cast<const AxesQuatKey&>(a);
  const auto& y = static_cast<const AxesQuatKey&>(b);
  for (int axis = 0; axis < 3; ++axis) {
    if (x.m_auiNumKeys[axis] != y.m_auiNumKeys[axis] || x.m_aeType[axis] != y.m_aeType[axis] ||
        x.m_aucKeySize[axis] != y.m_aucKeySize[axis]) {
      return false;
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (!AxisHasKeys(x, axis) || !AxisHasKeys(y, axis)) {
      // Counts already match here, so the two sides differ only when one has a count but no array.
      if (AxisHasKeys(x, axis) != AxisHasKeys(y, axis)) return false;
      continue;
    }
    const auto equal = AxisKind(x.m_aeType[axis]).KeysEqual;
    // A kind without a comparison function makes the keys unequal, even when a key is compared
    // with itself.
    if (!equal) return false;
    for (uint32_t i = 0; i < x.m_auiNumKeys[axis]; ++i) {
      if (!equal(*NiKeyAt(x.m_apkKeys[axis], i, x.m_aucKeySize[axis]),
                 *NiKeyAt(y.m_apkKeys[axis], i, y.m_aucKeySize[axis]))) {
        return false;
      }
    }
  }
  return true;
}

void EulerDerived(AnimKey* keys, uint32_t n, uint8_t stride) {
  if (!keys) return;
  for (uint32_t i = 0; i < n; ++i) {
    // The stride steps over Euler keys; each axis array is walked with its own stored key size.
    auto& k = *NiKeyAt(static_cast<AxesQuatKey*>(keys), i, stride);
    for (int axis = 0; axis < 3; ++axis) {
      const auto derive = AxisKind(k.m_aeType[axis]).ComputeDerived;
      if (AxisHasKeys(k, axis) && derive) derive(k.m_apkKeys[axis], k.m_auiNumKeys[axis], k.m_aucKeySize[axis]);
    }
  }
}

// Inserts into every axis that has keys (an empty array first gets one empty Euler key).
bool EulerInsert(float t, AnimKey*& keys, uint32_t& n) {
  if (!keys || n == 0) {
    // The replacement is created before the old array is freed, so on failure the caller's pointer
    // and count stay as they were.
    AnimKey* created = nikey::CreateKeys<AxesQuatKey>(1);
    if (!created) return false;
    nikey::DeleteKeys(keys);
    keys = created;
    n = 1;
  }
  // Only the first Euler key receives insertions. If X has 4 keys and Y and Z have none, only X is
  // changed. A newly created empty key has no axis to insert into, so the result is false although
  // keys and n have changed.
  auto& k = At<AxesQuatKey>(keys, 0);
  bool inserted = false;
  for (int axis = 0; axis < 3; ++axis) {
    const auto insert = AxisKind(k.m_aeType[axis]).InsertKey;
    if (!AxisHasKeys(k, axis) || !insert) continue;
    // The insert function takes the array pointer and count by reference and may replace both, so
    // the pointer goes through a base-typed local and is stored back.
    AnimKey* axisKeys = k.m_apkKeys[axis];
    if (insert(t, axisKeys, k.m_auiNumKeys[axis])) inserted = true;
    k.m_apkKeys[axis] = static_cast<FloatKey*>(axisKeys);
    // An insertion can shift key positions, so the remembered index starts again from 0.
    k.m_auiLastIdx[axis] = 0;
  }
  return inserted;
}

}  // namespace

// The functions above are local to this file; other code reaches them through the table row filled
// here.
void NiRegisterEulerKeyKind() {
  NiKeyKind euler;
  euler.LoadKeys = &LoadEulerKeys;
  euler.SaveKeys = &SaveEulerKeys;
  euler.CopyKey = &CopyEulerKey;
  euler.CreateKeyArray = &nikey::CreateKeys<AxesQuatKey>;
  // Frees the Euler keys only: owners release the axes first.
  euler.DeleteKeyArray = &nikey::DeleteKeys;
  euler.KeySize = sizeof(AxesQuatKey);
  euler.InterpolateKeys = &EulerInterpolate;
  euler.KeysEqual = &EulerKeysEqual;
  euler.ComputeDerived = &EulerDerived;
  euler.InsertKey = &EulerInsert;
  NiFillKeyKindRow(AnimKey::QUATCONTENT, AnimKey::AXESKEY, euler);
}
