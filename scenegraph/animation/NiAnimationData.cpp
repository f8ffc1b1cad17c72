/*
 * Owns arrays of animation keys and moves them between memory and a stream. NiKeyChannel does the
 * work: it looks up the handler for its content and key type in NiKeyKindTable and calls that for
 * deleting, loading, saving and comparing. The data classes wrap one channel, or three for
 * transforms, and forward streaming, equality and range copies to them. A channel's content is
 * fixed at construction, while array, count, type and stride change together, so code that swaps
 * the array must keep them in step.
 */
#include "scenegraph/animation/NiAnimationData.h"

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

// ---- channel ----

void NiKeyChannel::Release() {
  if (m_pkKeys) {
    // AXESKEY is tested together with the content, so only quaternion channels take the Euler
    // path. That path needs the count to walk the keys, which is why it runs before the fields are
    // cleared.
    if (m_eContent == AnimKey::QUATCONTENT && m_eType == AnimKey::AXESKEY) {
      DeleteEulerKeys(m_pkKeys, m_uiNumKeys);
    } else {
      NiKeyKindTable::Get(m_eContent, m_eType).DeleteKeyArray(m_pkKeys);
    }
  }
  // Clearing the pointer makes a second Release harmless, such as the destructor's after an
  // explicit call.
  m_pkKeys = nullptr;
  m_uiNumKeys = 0;
  m_eType = AnimKey::NOKEY;
  m_ucKeySize = 0;
}

void NiKeyChannel::Set(AnimKey* keys, uint32_t count, AnimKey::KeyType type) {
  // A refused array is not freed here: it stays with the caller, and the channel reports no keys.
  if (!keys || count == 0 || !NiKeyKindTable::IsKind(m_eContent, type)) {
    m_pkKeys = nullptr;
    m_uiNumKeys = 0;
    m_eType = AnimKey::NOKEY;
    m_ucKeySize = 0;
    return;
  }
  m_pkKeys = keys;
  m_uiNumKeys = count;
  m_eType = type;
  m_ucKeySize = NiKeyKindTable::KeySize(m_eContent, type);
}

void NiKeyChannel::Replace(AnimKey* keys, uint32_t count, AnimKey::KeyType type) {
  // The array this channel holds, handed back (as a boundary-key pass that inserted
  // nothing does), must survive its own replacement.
  if (keys && keys == m_pkKeys && count > 0 && NiKeyKindTable::IsKind(m_eContent, type)) {
    Set(keys, count, type);
    return;
  }
  // The old array has to go first, because Set overwrites the pointer without freeing what it
  // held.
  Release();
  Set(keys, count, type);
}

void NiKeyChannel::EnsureBoundaryKeys(float begin, float end) {
  if (!m_pkKeys) return;
  AnimKey* keys = m_pkKeys;
  uint32_t count = m_uiNumKeys;
  InsertBoundaryKeys(m_eContent, m_eType, keys, count, begin, end);
  // Only array and count are written back; key type and stride stay as they were.
  m_pkKeys = keys;
  m_uiNumKeys = count;
}

void NiKeyChannel::CopyRangeInto(NiKeyChannel& dest, float begin, float end) const {
  AnimKey* keys = nullptr;
  uint32_t count = 0;
  CopyKeysInRange(m_eContent, m_eType, m_pkKeys, m_uiNumKeys, begin, end, keys, count);
  // The destination takes over the new array and frees its former keys. If the range yields no
  // keys, the destination ends up empty.
  dest.Replace(keys, count, m_eType);
}

void NiKeyChannel::Load(NiNifStream& stream, bool typeStored, AnimKey::KeyType implied) {
  // Emptying first means that each early return below leaves an empty channel rather than stale
  // keys.
  Release();
  uint32_t count = 0;
  // A count of 0 ends the record: no key type follows it, matching what Save writes.
  if (stream.IsCorrupt() || !stream.ReadValue(count) || count == 0) return;
  AnimKey::KeyType type = implied;
  if (typeStored) {
    uint32_t stored = 0;
    if (!stream.ReadValue(stored)) return;
    type = AnimKey::KeyType(stored);
  }
  // The type may come straight from the file, so it is checked before the table lookup. Without a
  // known kind the keys cannot be read, and the stream position after them is lost.
  if (!NiKeyKindTable::IsKind(m_eContent, type)) {
    stream.SetCorrupt();
    return;
  }
  const NiKeyKind& kind = NiKeyKindTable::Get(m_eContent, type);
  AnimKey* keys = kind.LoadKeys(stream, count);
  if (stream.IsCorrupt()) return;
  // ComputeDerived is optional per kind, hence the null test. It runs before the channel adopts
  // the keys.
  if (keys && kind.ComputeDerived) kind.ComputeDerived(keys, count, kind.KeySize);
  Replace(keys, count, type);
}

void NiKeyChannel::Save(NiNifStream& stream) const {
  stream.WriteValue(m_uiNumKeys);
  if (m_uiNumKeys == 0) return;
  // Written as 32 bits because Load reads the type back as a uint32_t.
  stream.WriteValue(uint32_t(m_eType));
  NiKeyKindTable::Get(m_eContent, m_eType).SaveKeys(stream, m_pkKeys, m_uiNumKeys);
}

bool NiKeyChannel::SameShape(const NiKeyChannel& other) const {
  return m_uiNumKeys == other.m_uiNumKeys && m_eType == other.m_eType && m_ucKeySize == other.m_ucKeySize;
}

bool NiKeyChannel::SameKeys(const NiKeyChannel& other) const {
  // Equal shape guarantees that one count and one stride fit both arrays in the loop below.
  // Content is not compared, so callers must pass channels of the same content.
  if (!SameShape(other)) return false;
  const auto equal = NiKeyKindTable::Get(m_eContent, m_eType).KeysEqual;
  for (uint32_t i = 0; i < m_uiNumKeys; ++i) {
    // A kind without a comparison function makes any non-empty channels unequal, while two empty
    // channels never enter the loop and count as equal.
    if (!equal || !equal(*NiKeyAt(m_pkKeys, i, m_ucKeySize), *NiKeyAt(other.m_pkKeys, i, m_ucKeySize))) return false;
  }
  return true;
}

// ---- single-channel classes ----

void NiSingleKeyData::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  m_kChannel.Load(stream, StoresKeyType(stream), AnimKey::HOLDKEY);
}

void NiSingleKeyData::LinkObject(NiNifStream& stream) { NiObject::LinkObject(stream); }

bool NiSingleKeyData::RegisterStreamables(NiNifStream& stream) { return NiObject::RegisterStreamables(stream); }

void NiSingleKeyData::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  m_kChannel.Save(stream);
}

bool NiSingleKeyData::IsEqual(NiObject* other) {
  // The exact class match makes the cast below valid and ensures that both channels have the same
  // content.
  if (!other || other->GetClassInfo() != GetClassInfo()) return false;
  return m_kChannel.SameKeys(static_cast<NiSingleKeyData*>(other)->m_kChannel);
}

void NiSingleKeyData::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle(GetClassInfo()->GetName()));
  strings->Add(NiGetViewerUIntString("m_uiNumKeys", m_kChannel.GetNumKeys()));
}

bool NiSingleKeyData::StoresKeyType(const NiNifStream&) const { return true; }

NiPointer<NiObject> NiSingleKeyData::CopyRangeOf(float begin, float end) {
  // The stream copy first holds all keys; its channel is then replaced by the requested range. An
  // empty source skips that step, since its copy is already empty.
  NiPointer<NiObject> copy = CopyThroughStream();
  if (!copy || copy->GetClassInfo() != GetClassInfo()) return nullptr;
  if (m_kChannel.GetNumKeys() > 0) {
    m_kChannel.CopyRangeInto(static_cast<NiSingleKeyData*>(copy.Get())->m_kChannel, begin, end);
  }
  return copy;
}

NiImplementRTTI(NiFloatData, NiObject);
NiImplementCreate(NiFloatData)

void NiFloatData::ReplaceKeys(FloatKey* keys, uint32_t count, AnimKey::KeyType type) {
  if (type == AnimKey::NOKEY) {
    m_kChannel.Release();
    return;
  }
  m_kChannel.Replace(keys, count, type);
}

void NiFloatData::SetKeys(FloatKey* keys, uint32_t count, AnimKey::KeyType type) {
  // Passing null sends Set into its empty branch. Unlike ReplaceKeys, this does not free the array
  // held before.
  m_kChannel.Set(type == AnimKey::NOKEY ? nullptr : keys, count, type);
}

NiPointer<NiFloatData> NiFloatData::CopyRange(float begin, float end) {
  // The temporary pointer lives until the returned one holds its own reference, so the copy
  // survives. A failed copy passes through as null.
  return static_cast<NiFloatData*>(CopyRangeOf(begin, end).Get());
}

NiImplementRTTI(NiPosData, NiObject);
NiImplementCreate(NiPosData)

NiPointer<NiPosData> NiPosData::CopyRange(float begin, float end) {
  return static_cast<NiPosData*>(CopyRangeOf(begin, end).Get());
}

NiImplementRTTI(NiRotData, NiObject);
NiImplementCreate(NiRotData)

NiPointer<NiRotData> NiRotData::CopyRange(float begin, float end) {
  return static_cast<NiRotData*>(CopyRangeOf(begin, end).Get());
}

NiImplementRTTI(NiColorData, NiObject);
NiImplementCreate(NiColorData)

NiPointer<NiColorData> NiColorData::CopyRange(float begin, float end) {
  return static_cast<NiColorData*>(CopyRangeOf(begin, end).Get());
}

NiImplementRTTI(NiBoolData, NiObject);
NiImplementCreate(NiBoolData)

NiPointer<NiBoolData> NiBoolData::CopyRange(float begin, float end) {
  return static_cast<NiBoolData*>(CopyRangeOf(begin, end).Get());
}

bool NiBoolData::StoresKeyType(const NiNifStream& stream) const {
  return stream.GetFileVersion() >= NiNifStream::GetVersion(10, 1, 0, 104);
}

// ---- transform data ----

NiImplementRTTI(NiTransformData, NiObject);
NiImplementCreate(NiTransformData)

void NiTransformData::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  // The channels follow each other without tags, so this order must match SaveBinary.
  m_kRotation.Load(stream);
  m_kPosition.Load(stream);
  m_kScale.Load(stream);
}

void NiTransformData::LinkObject(NiNifStream& stream) { NiObject::LinkObject(stream); }

bool NiTransformData::RegisterStreamables(NiNifStream& stream) { return NiObject::RegisterStreamables(stream); }

void NiTransformData::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  m_kRotation.Save(stream);
  m_kPosition.Save(stream);
  m_kScale.Save(stream);
}

bool NiTransformData::IsEqual(NiObject* other) {
  if (!other || other->GetClassInfo() != GetClassInfo()) return false;
  const auto* o = static_cast<NiTransformData*>(other);
  // All three shapes are compared before any key, so a differing scale count is found without
  // walking the rotation keys.
  return m_kRotation.SameShape(o->m_kRotation) && m_kPosition.SameShape(o->m_kPosition) &&
         m_kScale.SameShape(o->m_kScale) && m_kRotation.SameKeys(o->m_kRotation) &&
         m_kPosition.SameKeys(o->m_kPosition) && m_kScale.SameKeys(o->m_kScale);
}

void NiTransformData::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiTransformData"));
  strings->Add(NiGetViewerUIntString("m_uiNumRotKeys", m_kRotation.GetNumKeys()));
  strings->Add(NiGetViewerUIntString("m_uiNumPosKeys", m_kPosition.GetNumKeys()));
  strings->Add(NiGetViewerUIntString("m_uiNumScaleKeys", m_kScale.GetNumKeys()));
}

void NiTransformData::EnsureBoundaryKeys(float begin, float end) {
  m_kRotation.EnsureBoundaryKeys(begin, end);
  m_kPosition.EnsureBoundaryKeys(begin, end);
  m_kScale.EnsureBoundaryKeys(begin, end);
}

NiPointer<NiTransformData> NiTransformData::CopyRange(float begin, float end) {
  NiPointer<NiObject> object = CopyThroughStream();
  if (!object || object->GetClassInfo() != GetClassInfo()) return nullptr;
  auto* copy = static_cast<NiTransformData*>(object.Get());
  // Each channel is cut independently, and the guards keep empty ones, which have no array or key
  // type, out of the range copy.
  if (m_kRotation.GetNumKeys() > 0) m_kRotation.CopyRangeInto(copy->m_kRotation, begin, end);
  if (m_kPosition.GetNumKeys() > 0) m_kPosition.CopyRangeInto(copy->m_kPosition, begin, end);
  if (m_kScale.GetNumKeys() > 0) m_kScale.CopyRangeInto(copy->m_kScale, begin, end);
  return copy;
}
