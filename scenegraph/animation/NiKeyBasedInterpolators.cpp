// The single-channel interpolators: float, point, rotation, colour, bool and bool timeline.
#include "scenegraph/animation/NiKeyBasedInterpolators.h"

#include <cstring>

#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"

namespace {

// Validity is tested by exact equality with this value, so the marker has to be stored, loaded and
// copied unchanged; a marker that went through arithmetic would pass as a real value.
constexpr float kInvalid = NI_INVALID_FLOAT;

// ---- the five value types ----

bool IsValidValue(float v) { return v != kInvalid; }
// One real component makes the whole point valid: (kInvalid, 0, 0) passes, and only three markers
// together fail. The quaternion and colour overloads follow the same rule.
bool IsValidValue(const GePoint3& v) { return !(v.x == kInvalid && v.y == kInvalid && v.z == kInvalid); }
bool IsValidValue(const NiQuat& q) {
  return !(q.m_fW == kInvalid && q.m_fX == kInvalid && q.m_fY == kInvalid && q.m_fZ == kInvalid);
}
bool IsValidValue(const GeColor& c) { return !(c.r == kInvalid && c.g == kInvalid && c.b == kInvalid && c.a == kInvalid); }
bool IsValidValue(uint8_t b) { return b != NI_INVALID_BOOL; }

// Each overload fills every component, because IsValidValue rejects a value only when all of them
// hold the marker.
void MakeInvalid(float& v) { v = kInvalid; }
void MakeInvalid(GePoint3& v) { v = GePoint3{kInvalid, kInvalid, kInvalid}; }
void MakeInvalid(NiQuat& q) { q.Set(kInvalid, kInvalid, kInvalid, kInvalid); }
void MakeInvalid(GeColor& c) { c = GeColor{kInvalid, kInvalid, kInvalid, kInvalid}; }
void MakeInvalid(uint8_t& b) { b = NI_INVALID_BOOL; }

// Equality is exact, with no tolerance, so keys that differ by a rounding error do not count as
// the same value when constant keys are folded.
bool SameValue(float a, float b) { return a == b; }
bool SameValue(const GePoint3& a, const GePoint3& b) { return a == b; }
bool SameValue(const NiQuat& a, const NiQuat& b) { return a == b; }
bool SameValue(const GeColor& a, const GeColor& b) { return a == b; }
bool SameValue(uint8_t a, uint8_t b) { return a == b; }

float KeyValue(const FloatKey& k) { return k.m_fValue; }
GePoint3 KeyValue(const Point3Key& k) { return k.m_kValue; }
NiQuat KeyValue(const QuatKey& k) { return k.m_kQuat; }
GeColor KeyValue(const ColorKey& k) { return k.m_kValue; }
// Normalised to 0 or 1 so that a key compares directly with an evaluated bool in the timeline's
// scan.
uint8_t KeyValue(const BoolKey& k) { return k.m_bValue ? 1 : 0; }

// Bool keys evaluate to 0 or 1.
uint8_t EvaluateValue(float t, const BoolKey* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last,
                      uint8_t stride) {
  return EvaluateKeys(t, keys, type, n, last, stride) ? 1 : 0;
}
// The plain BoolKey overload wins over this template for bool keys; the other key types come here
// and keep the type EvaluateKeys returns.
template <class K>
auto EvaluateValue(float t, const K* keys, AnimKey::KeyType type, uint32_t n, uint32_t& last, uint8_t stride) {
  return EvaluateKeys(t, keys, type, n, last, stride);
}

void LoadValue(NiNifStream& s, float& v) { s.ReadValue(v); }
void LoadValue(NiNifStream& s, GePoint3& v) { GeLoadPoint(s, v); }
void LoadValue(NiNifStream& s, NiQuat& q) { q.LoadBinary(s); }
void LoadValue(NiNifStream& s, GeColor& c) {
  s.ReadValue(c.r);
  s.ReadValue(c.g);
  s.ReadValue(c.b);
  s.ReadValue(c.a);
}
// Any byte but 0 and the invalid mark reads as true.
void LoadValue(NiNifStream& s, uint8_t& b) {
  s.ReadValue(b);
  // BoolAt tests for exactly 1, so a stored 7 would otherwise be valid yet read as false.
  if (b != 0 && b != NI_INVALID_BOOL) b = 1;
}

void SaveValue(NiNifStream& s, float v) { s.WriteValue(v); }
void SaveValue(NiNifStream& s, const GePoint3& v) { GeSavePoint(s, v); }
// Written as held, so that the value reads back equal.
void SaveValue(NiNifStream& s, const NiQuat& q) {
  s.WriteValue(q.m_fW);
  s.WriteValue(q.m_fX);
  s.WriteValue(q.m_fY);
  s.WriteValue(q.m_fZ);
}
void SaveValue(NiNifStream& s, const GeColor& c) {
  s.WriteValue(c.r);
  s.WriteValue(c.g);
  s.WriteValue(c.b);
  s.WriteValue(c.a);
}
void SaveValue(NiNifStream& s, uint8_t b) { s.WriteValue(b); }

char* ViewerValue(const char* label, float v) { return NiGetViewerValueString(label, v); }
char* ViewerValue(const char* label, const GePoint3& v) { return GeGetViewerPointString(label, v); }
char* ViewerValue(const char* label, const NiQuat& q) { return q.GetViewerString(label); }
// The size allows 48 characters per component and 8 for " = (", three commas and ")"; the
// terminator fits in the slack. A 13-character label gives 13 + 192 + 8 = 213.
char* ViewerValue(const char* label, const GeColor& c) {
  // An invalid component prints 45 characters in this form.
  return NiViewerFormat(std::strlen(label) + 4 * 48 + 8, "%s = (%5.3f,%5.3f,%5.3f,%5.3f)", label, double(c.r),
                        double(c.g), double(c.b), double(c.a));
}
char* ViewerValue(const char* label, uint8_t b) { return NiGetViewerUIntString(label, b); }

// Class and member names of the debug texts.
template <class Channel>
struct Labels;
// The primary template has no definition, so a channel without its own specialisation fails to
// compile once GetViewerStrings is instantiated for it.
template <>
struct Labels<NiFloatChannel> {
  static constexpr const char* kClass = "NiFloatInterpolator";
  static constexpr const char* kValue = "m_fFloatValue";
  static constexpr const char* kData = "m_spFloatData";
};
template <>
struct Labels<NiPoint3Channel> {
  static constexpr const char* kClass = "NiPoint3Interpolator";
  static constexpr const char* kValue = "m_kPoint3Value";
  static constexpr const char* kData = "m_spPoint3Data";
};
template <>
struct Labels<NiQuaternionChannel> {
  static constexpr const char* kClass = "NiQuaternionInterpolator";
  static constexpr const char* kValue = "m_kQuaternionValue";
  static constexpr const char* kData = "m_spQuaternionData";
};
template <>
struct Labels<NiColorChannel> {
  static constexpr const char* kClass = "NiColorInterpolator";
  static constexpr const char* kValue = "m_kColorValue";
  static constexpr const char* kData = "m_spColorData";
};
template <>
struct Labels<NiBoolChannel> {
  static constexpr const char* kClass = "NiBoolInterpolator";
  static constexpr const char* kValue = "m_bBoolValue";
  static constexpr const char* kData = "m_spBoolData";
};

}  // namespace

// ---- the shared single-channel part ----

template <class C>
NiSingleChannelInterpolator<C>::NiSingleChannelInterpolator() {
  // Without data or a pose, ValueAt fails and IsChannelPosed is false until one of them is
  // supplied.
  MakeInvalid(m_kValue);
}

template <class C>
NiSingleChannelInterpolator<C>::NiSingleChannelInterpolator(Data* data) : m_spData(data) {
  MakeInvalid(m_kValue);
}

// With no data to overwrite it, a valid pose is what ValueAt returns for every time.
template <class C>
NiSingleChannelInterpolator<C>::NiSingleChannelInterpolator(const Value& pose) : m_kValue(pose) {}

// There is one channel, so the index is ignored here and in the other Channel queries; absent data
// reads as no keys, not as an error.
template <class C>
uint32_t NiSingleChannelInterpolator<C>::ChannelKeyCount(uint16_t) const {
  return m_spData ? m_spData->GetNumKeys() : 0;
}

template <class C>
AnimKey::KeyType NiSingleChannelInterpolator<C>::ChannelKeyType(uint16_t) const {
  return m_spData ? m_spData->GetKeyType() : AnimKey::NOKEY;
}

template <class C>
AnimKey* NiSingleChannelInterpolator<C>::ChannelKeys(uint16_t) const {
  if (!m_spData) return nullptr;
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t stride = 0;
  return m_spData->GetKeys(count, type, stride);
}

template <class C>
uint8_t NiSingleChannelInterpolator<C>::ChannelKeyStride(uint16_t) const {
  return m_spData ? m_spData->GetKeySize() : 0;
}

template <class C>
bool NiSingleChannelInterpolator<C>::IsChannelPosed(uint16_t) const {
  // Data takes precedence: once keys have been evaluated m_kValue holds a valid value too, but
  // that is a cached result and not a pose.
  return !m_spData && IsValidValue(m_kValue);
}

// m_kValue serves both as the pose and as the cache of the last evaluation. With keys it is
// recomputed for a new time; without keys it is returned as it stands.
template <class C>
bool NiSingleChannelInterpolator<C>::ValueAt(float time, Value& out) {
  // A repeated time skips evaluation, so code that swaps the data or its keys has to call
  // ForgetLastTime, or the old value comes back. On this path out is written even when the value
  // is invalid.
  if (time == m_fLastTime) {
    out = m_kValue;
    return IsValidValue(m_kValue);
  }
  if (m_spData) {
    uint32_t count = 0;
    AnimKey::KeyType type = AnimKey::NOKEY;
    uint8_t stride = 0;
    const Key* keys = m_spData->GetKeys(count, type, stride);
    // m_uiLastIdx is passed by reference and carries the key position from one call to the next,
    // which is why it is reset whenever the key array is replaced.
    if (keys && count > 0) m_kValue = EvaluateValue(time, keys, type, count, m_uiLastIdx, stride);
  }
  // On failure neither out nor m_fLastTime changes, so another call with the same time tries the
  // evaluation again.
  if (!IsValidValue(m_kValue)) return false;
  m_fLastTime = time;
  out = m_kValue;
  return true;
}

// Clears the key index, which might lie beyond the end of the new array, and the cached time.
// m_kValue is kept, so passing null turns the last value into the pose unless the caller
// overwrites it, as SetPoseValue and FoldConstantKeys do.
template <class C>
void NiSingleChannelInterpolator<C>::ReplaceData(Data* data) {
  m_spData = data;
  m_uiLastIdx = 0;
  ForgetLastTime();
}

template <class C>
void NiSingleChannelInterpolator<C>::SetPoseValue(const Value& pose) {
  // The data has to go, since the next evaluation of its keys would overwrite the pose.
  ReplaceData(nullptr);
  m_kValue = pose;
}

// Turns keys that NiKeysFold finds constant into a pose: if it accepts three float keys of 2.5,
// the data is dropped and m_kValue becomes 2.5.
template <class C>
void NiSingleChannelInterpolator<C>::FoldConstantKeys() {
  if (!m_spData) return;
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t stride = 0;
  const Key* keys = m_spData->GetKeys(count, type, stride);
  // Data without keys gives no value, so the result is an invalid pose and any value cached
  // earlier is discarded.
  if (!keys || count == 0) {
    ReplaceData(nullptr);
    MakeInvalid(m_kValue);
    return;
  }
  // An Euler rotation is three channels, not one constant value.
  if (C::kContent == AnimKey::QUATCONTENT && type == AnimKey::AXESKEY) return;
  const bool folds =
      NiKeysFold(keys, count, type, stride, [](const Key& a, const Key& b) { return SameValue(KeyValue(a), KeyValue(b)); });
  if (!folds) return;
  // Copied before the data is dropped, because releasing the last reference would free the array
  // that keys points into.
  const Value first = KeyValue(*keys);
  ReplaceData(nullptr);
  m_kValue = first;
}

template <class C>
void NiSingleChannelInterpolator<C>::KeyTimeSpan(float& begin, float& end) const {
  NiKeySpan span;
  if (m_spData) {
    uint32_t count = 0;
    AnimKey::KeyType type = AnimKey::NOKEY;
    uint8_t stride = 0;
    const Key* keys = m_spData->GetKeys(count, type, stride);
    // An Euler rotation keeps its key times in the separate axes, so those are added instead. The
    // cast goes through AnimKey because this branch is compiled for every channel, and a FloatKey
    // pointer, for one, cannot be cast straight to AxesQuatKey.
    if (C::kContent == AnimKey::QUATCONTENT && type == AnimKey::AXESKEY && keys) {
      span.AddEulerAxes(*static_cast<const AxesQuatKey*>(static_cast<const AnimKey*>(keys)));
    } else {
      span.AddKeys(keys, count, stride);
    }
  }
  span.Report(begin, end);
}

template <class C>
void NiSingleChannelInterpolator<C>::EnsureKeysAtSpan(float begin, float end) {
  // A pose has no key times and holds for any span, so there is nothing to add.
  if (m_spData) m_spData->EnsureBoundaryKeys(begin, end);
}

template <class C>
NiPointer<NiInterpolator> NiSingleChannelInterpolator<C>::CopyForSpan(float begin, float end) {
  NiPointer<NiInterpolator> copy = NiInterpolator::CopyForSpan(begin, end);
  // The exact class match makes the downcast below valid; a copy of another class is returned as
  // the base made it.
  if (!copy || copy->GetClassInfo() != GetClassInfo()) return copy;
  // Only the copy receives the cut range; this object's data pointer stays as it was. ReplaceData
  // also resets the copy's key index, which may not fit the shorter array.
  if (m_spData) static_cast<NiSingleChannelInterpolator*>(copy.Get())->ReplaceData(m_spData->CopyRange(begin, end));
  return copy;
}

template <class C>
void NiSingleChannelInterpolator<C>::LoadBinary(NiNifStream& stream) {
  NiKeyBasedInterpolator::LoadBinary(stream);
  // The value comes before the data link, in the same order as SaveBinary writes them; changing
  // one side alone misreads the rest of the stream.
  LoadValue(stream, m_kValue);
  m_spData = NiReadLinkedObject<Data>(stream);
}

template <class C>
void NiSingleChannelInterpolator<C>::LinkObject(NiNifStream& stream) {
  // m_spData is already assigned in LoadBinary, which leaves only the base with links to resolve.
  NiKeyBasedInterpolator::LinkObject(stream);
}

template <class C>
bool NiSingleChannelInterpolator<C>::RegisterStreamables(NiNifStream& stream) {
  // When the base returns false the data is not visited from here.
  if (!NiKeyBasedInterpolator::RegisterStreamables(stream)) return false;
  if (m_spData) m_spData->RegisterStreamables(stream);
  return true;
}

template <class C>
void NiSingleChannelInterpolator<C>::SaveBinary(NiNifStream& stream) {
  NiKeyBasedInterpolator::SaveBinary(stream);
  // For a keyed interpolator this is the value last evaluated, so the bytes written depend on the
  // time it was last asked for.
  SaveValue(stream, m_kValue);
  stream.SaveLinkID(m_spData);
}

template <class C>
bool NiSingleChannelInterpolator<C>::IsEqual(NiObject* other) {
  // The class is compared before the cast. The cached m_kValue takes part too, so equal keys last
  // evaluated to different values compare as unequal.
  if (!NiKeyBasedInterpolator::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  const auto* o = static_cast<NiSingleChannelInterpolator*>(other);
  if (!SameValue(m_kValue, o->m_kValue)) return false;
  // Two missing data objects are equal; one missing and one present are not.
  if (!m_spData || !o->m_spData) return !m_spData && !o->m_spData;
  return m_spData->IsEqual(o->m_spData);
}

template <class C>
void NiSingleChannelInterpolator<C>::GetViewerStrings(NiViewerTextArray* strings) {
  NiKeyBasedInterpolator::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle(Labels<C>::kClass));
  strings->Add(ViewerValue(Labels<C>::kValue, m_kValue));
  strings->Add(NiGetViewerPointerString(Labels<C>::kData, m_spData.Get()));
}

template <class C>
void NiSingleChannelInterpolator<C>::ProcessClone(NiCloningProcess& process) {
  NiKeyBasedInterpolator::ProcessClone(process);
  // Several interpolators can share one data object, and the check keeps it from being processed
  // again in the same cloning pass.
  if (m_spData && !process.IsProcessed(m_spData)) m_spData->ProcessClone(process);
}

template <class C>
void NiSingleChannelInterpolator<C>::CopyMembers(NiSingleChannelInterpolator* dest, NiCloningProcess& process) {
  NiInterpolator::CopyMembers(dest, process);
  dest->m_kValue = m_kValue;
  // Data objects clone to themselves: the clone shares them.
  dest->m_spData = m_spData ? NiDynamicCast<Data>(m_spData->CreateClone(process)) : nullptr;
  // The index stays valid in the clone because both read the same key array.
  dest->m_uiLastIdx = m_uiLastIdx;
}

// The member bodies live in this source file, so other sources link against these instantiations.
// A new channel needs a line here as well as its Labels.
template class NiSingleChannelInterpolator<NiFloatChannel>;
template class NiSingleChannelInterpolator<NiPoint3Channel>;
template class NiSingleChannelInterpolator<NiQuaternionChannel>;
template class NiSingleChannelInterpolator<NiColorChannel>;
template class NiSingleChannelInterpolator<NiBoolChannel>;

// ---- the concrete classes ----

NiImplementRTTI(NiFloatInterpolator, NiKeyBasedInterpolator);
// The RTTI parent is NiKeyBasedInterpolator; the template layer between them does not appear in
// the class chain.
NiImplementCreate(NiFloatInterpolator)
NiImplementRTTI(NiPoint3Interpolator, NiKeyBasedInterpolator);
NiImplementCreate(NiPoint3Interpolator)
NiImplementRTTI(NiQuaternionInterpolator, NiKeyBasedInterpolator);
NiImplementCreate(NiQuaternionInterpolator)
NiImplementRTTI(NiColorInterpolator, NiKeyBasedInterpolator);
NiImplementCreate(NiColorInterpolator)
NiImplementRTTI(NiBoolInterpolator, NiKeyBasedInterpolator);
NiImplementCreate(NiBoolInterpolator)
NiImplementRTTI(NiBoolTimelineInterpolator, NiBoolInterpolator);
// Registered under NiBoolInterpolator, so a dynamic cast to that class accepts a timeline as well.
NiImplementCreate(NiBoolTimelineInterpolator)

namespace {

// Hands the keys to the interpolator's data object (made when missing); count 0 empties
// an existing one. The data object owns its array: the previous one is released.
template <class Data, class K>
bool PutKeys(NiPointer<Data>& data, K* keys, uint32_t count, AnimKey::KeyType type) {
  // With a count of 0, keys and type are ignored and no data object is created.
  if (count == 0) {
    if (data) data->ReplaceKeys(nullptr, 0, AnimKey::NOKEY);
    return false;
  }
  if (!data) data = new Data;
  // The data object is changed in place, so a clone sharing it sees the new keys too.
  data->ReplaceKeys(keys, count, type);
  return true;
}

}  // namespace

bool NiFloatInterpolator::FloatAt(float time, NiObjectNET*, float& value) { return ValueAt(time, value); }

// After a count of 0 the last value in m_kValue remains, and ValueAt goes on returning it if it is
// valid.
void NiFloatInterpolator::SetKeys(FloatKey* keys, uint32_t count, AnimKey::KeyType type) {
  PutKeys(m_spData, keys, count, type);
  // An index of 40 left from a longer array would be meaningless in a new one of 3 keys.
  m_uiLastIdx = 0;
  ForgetLastTime();
}

// Each concrete class builds its own type, since the shared template cannot know it; the class
// check in CopyForSpan relies on the clone having the same class.
NiObject* NiFloatInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiFloatInterpolator;
  CopyMembers(clone, process);
  return clone;
}

bool NiPoint3Interpolator::Point3At(float time, NiObjectNET*, GePoint3& value) { return ValueAt(time, value); }

void NiPoint3Interpolator::SetKeys(Point3Key* keys, uint32_t count, AnimKey::KeyType type) {
  PutKeys(m_spData, keys, count, type);
  m_uiLastIdx = 0;
  ForgetLastTime();
}

NiObject* NiPoint3Interpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPoint3Interpolator;
  CopyMembers(clone, process);
  return clone;
}

bool NiQuaternionInterpolator::QuaternionAt(float time, NiObjectNET*, NiQuat& value) { return ValueAt(time, value); }

NiObject* NiQuaternionInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiQuaternionInterpolator;
  CopyMembers(clone, process);
  return clone;
}

bool NiColorInterpolator::ColorAt(float time, NiObjectNET*, GeColor& value) { return ValueAt(time, value); }

NiObject* NiColorInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiColorInterpolator;
  CopyMembers(clone, process);
  return clone;
}

// Separates "false" from "no value": a held 0 gives value false and returns true, while an invalid
// value gives false for both.
bool NiBoolInterpolator::BoolAt(float time, NiObjectNET*, bool& value) {
  uint8_t held = 0;
  const bool valid = ValueAt(time, held);
  value = valid && held == 1;
  return valid;
}

BoolKey* NiBoolInterpolator::GetKeys(uint32_t& count, AnimKey::KeyType& type, uint8_t& stride) const {
  if (!m_spData) {
    count = 0;
    type = AnimKey::NOKEY;
    stride = 0;
    return nullptr;
  }
  return m_spData->GetKeys(count, type, stride);
}

NiObject* NiBoolInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBoolInterpolator;
  CopyMembers(clone, process);
  return clone;
}

// Reports a change that began and ended between two calls. With key values 0, 1, 0 and the index
// moving from 0 to 2, the evaluated value is 0 both times, but key 1 differs, so this call reports
// true.
bool NiBoolTimelineInterpolator::BoolAt(float time, NiObjectNET*, bool& value) {
  // Returns the reported value, pulse included. Evaluating the same time twice would leave no keys
  // between the two indices and lose the pulse.
  if (time == m_fLastTime) {
    value = m_kValue == 1;
    return IsValidValue(m_kValue);
  }
  uint32_t count = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t stride = 0;
  const BoolKey* keys = m_spData ? m_spData->GetKeys(count, type, stride) : nullptr;
  if (keys && count > 0) {
    // Saved before evaluation, which advances m_uiLastIdx through its reference.
    m_uiPreviousIdx = m_uiLastIdx;
    const uint32_t previous = m_uiPreviousIdx;
    const uint8_t current = EvaluateValue(time, keys, type, count, m_uiLastIdx, stride);
    // If the value differs from the previous one the change is already visible, so the scan is
    // needed only when they match.
    uint8_t reported = current;
    if (current == m_ucPreviousValue) {
      // A key of the opposite value among those passed since the previous call.
      const uint32_t last = m_uiLastIdx;
      // Tests the half-open range [from, to). The 64-bit bounds keep previous + 1 from wrapping,
      // and the check against count stops an old index from reading past the array.
      auto passed = [&](uint64_t from, uint64_t to) {
        for (uint64_t i = from; i < to && i < count; ++i) {
          if (KeyValue(*NiKeyAt(keys, uint32_t(i), stride)) != current) return true;
        }
        return false;
      };
      // A smaller index means time went back, as in a loop, so the scan runs to the end and
      // resumes at the start. With 6 keys, previous 4 and last 1, it looks at keys 5 and 0.
      const bool pulse = last >= previous ? passed(uint64_t(previous) + 1, last)
                                          : passed(uint64_t(previous) + 1, count) || passed(0, last);
      if (pulse) reported = current ? 0 : 1;
    }
    // The two differ during a pulse: m_kValue holds what was reported, m_ucPreviousValue what the
    // keys gave. Storing the reported value in both would make the next call take the return to
    // normal for a change and skip its scan.
    m_kValue = reported;
    m_ucPreviousValue = current;
  }
  // Without keys the pose decides, and an invalid one leaves m_fLastTime unchanged.
  if (!IsValidValue(m_kValue)) {
    value = false;
    return false;
  }
  m_fLastTime = time;
  value = m_kValue == 1;
  return true;
}

void NiBoolTimelineInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiBoolInterpolator::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiBoolTimelineInterpolator"));
}

// The inherited version would create a plain NiBoolInterpolator and drop the pulse detection.
NiObject* NiBoolTimelineInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBoolTimelineInterpolator;
  CopyMembers(clone, process);
  clone->m_uiPreviousIdx = m_uiPreviousIdx;
  // Lets the clone's next call compare with the same earlier value as the original, so both detect
  // the same pulses.
  clone->m_ucPreviousValue = m_ucPreviousValue;
  return clone;
}
