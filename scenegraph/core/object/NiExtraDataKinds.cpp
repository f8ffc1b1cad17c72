/*
 * Implements copying, streaming, comparison and viewer text for the extra data kinds that hold a
 * single value, four floats, an array, strings or raw bytes. A clone starts in CreateClone as a
 * default object and is filled by CopyMembers, base part first. LoadBinary and SaveBinary mirror
 * each other field by field, so a change to one needs the same change in the other, or what
 * follows is read out of step. Array kinds read a count, have LoadCount check it against the
 * stream, and only then allocate and read. The vertex weights kind stands apart: it passes over
 * its bytes on load and writes none.
 */
#include "scenegraph/core/object/NiExtraDataKinds.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

namespace {

// Duplicates the text with the engine allocator, so the copy is released with NiMemFree. Null
// comes back both for null text and for a failed allocation; a caller that must tell them apart
// tests its input first, as NiExtraDataStringArray::Set does.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text);
  char* copy = static_cast<char*>(NiMemAlloc(n + 1));
  // Copying n + 1 bytes takes the terminator along: "abc" has n = 3, and 4 bytes are copied.
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

// Formats four floats into a new buffer of size bytes, or returns null when the allocation fails.
// The format must agree with the label: with a label it needs a %s ahead of the four number
// fields, without one it holds the number fields alone. snprintf cuts longer text to size - 1
// characters.
char* FormatFour(const char* format, size_t size, const char* label, const float* v) {
  char* text = static_cast<char*>(NiMemAlloc(size));
  if (!text) return nullptr;
  if (label) {
    std::snprintf(text, size, format, label, double(v[0]), double(v[1]), double(v[2]), double(v[3]));
  } else {
    std::snprintf(text, size, format, double(v[0]), double(v[1]), double(v[2]), double(v[3]));
  }
  return text;
}

// Reads a count and checks that many elements of the given size can follow.
bool LoadCount(NiNifStream& stream, uint32_t& count, uint32_t elementSize) {
  count = 0;
  if (!stream.ReadValue(count)) return false;
  // Checking here, before the caller allocates, keeps a damaged count from requesting memory the
  // stream could never fill. A count of 1000 with 4-byte elements needs 4000 more bytes. A refused
  // count is reset to 0, so no caller can use it by mistake.
  if (!stream.CheckAvailable(count, elementSize)) {
    count = 0;
    return false;
  }
  return true;
}

// Compares with == rather than by bytes. For floats this makes 0.0 equal to -0.0, while an array
// holding a NaN differs even from its own copy. Callers compare the counts first, because n is
// applied to both arrays.
template <class T>
bool SameArrays(uint32_t n, const T* a, const T* b) {
  // One null and one real array differ whatever n is; two nulls skip the loop and count as equal.
  if ((a == nullptr) != (b == nullptr)) return false;
  for (uint32_t i = 0; i < n && a; ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

// Gives null for n = 0, for null values and for a failed allocation alike. The setters take null
// to mean empty and store count 0 with it. T must be trivially copyable, since its bytes are
// copied without running constructors.
template <class T>
T* CopyArray(uint32_t n, const T* values) {
  if (n == 0 || !values) return nullptr;
  T* copy = NiAlloc<T>(n);
  if (copy) std::memcpy(copy, values, sizeof(T) * n);
  return copy;
}

}  // namespace

// ---- string arrays --------------------------------------------------------------------------

bool NiExtraDataStringArray::Set(uint32_t count, const char* const* texts) {
  // The old texts are released before the new ones are read, so texts must not point into this
  // same array.
  Free();
  if (count == 0 || !texts) return true;
  m_ppcValue = NiAlloc<char*>(count);
  if (!m_ppcValue) return false;
  // The size is stored and every entry nulled before the first copy because Free walks m_uiSize
  // entries. If copying entry 2 of 5 fails, Free releases entries 0 and 1 and meets null in the
  // rest instead of uninitialised pointers.
  m_uiSize = count;
  for (uint32_t i = 0; i < count; ++i) m_ppcValue[i] = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    // A null source text is kept as a null entry and is no failure; only a real text whose copy
    // comes back null is.
    if (texts[i] && !(m_ppcValue[i] = CopyText(texts[i]))) {
      Free();
      return false;
    }
  }
  return true;
}

// Releases the texts before the pointer array that leads to them. Resetting both members lets Set,
// Load and the destructor call this repeatedly: a second call finds no entries.
void NiExtraDataStringArray::Free() {
  for (uint32_t i = 0; i < m_uiSize; ++i) NiMemFree(m_ppcValue[i]);
  NiMemFree(m_ppcValue);
  m_ppcValue = nullptr;
  m_uiSize = 0;
}

void NiExtraDataStringArray::Load(NiNifStream& stream) {
  // Old content goes first, so each early return below leaves an empty array rather than stale
  // texts.
  Free();
  uint32_t count = 0;
  // Each string has at least its 32-bit length.
  if (!LoadCount(stream, count, 4) || count == 0) return;
  m_ppcValue = NiAlloc<char*>(count);
  if (!m_ppcValue) {
    stream.SetCorrupt();
    return;
  }
  m_uiSize = count;
  // Entries must be null before reading starts: if the stream turns corrupt partway, the loop
  // stops and the entries it did not reach stay null, while m_uiSize keeps the full count.
  for (uint32_t i = 0; i < count; ++i) m_ppcValue[i] = nullptr;
  for (uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i) stream.ReadCString(m_ppcValue[i]);
}

// Writes the count and then each text, the layout Load expects. An empty array writes just a zero
// count.
void NiExtraDataStringArray::Save(NiNifStream& stream) const {
  stream.WriteValue(m_uiSize);
  for (uint32_t i = 0; i < m_uiSize; ++i) stream.WriteCString(m_ppcValue[i]);
}

// Compares contents, not addresses. Order matters, and a null entry matches only another null
// entry.
bool NiExtraDataStringArray::Equals(const NiExtraDataStringArray& other) const {
  if (m_uiSize != other.m_uiSize) return false;
  if (IsNull() != other.IsNull()) return false;
  for (uint32_t i = 0; i < m_uiSize; ++i) {
    const char* a = m_ppcValue[i];
    const char* b = other.m_ppcValue[i];
    if ((a == nullptr) != (b == nullptr)) return false;
    // Past the test above, a non-null a means b is non-null too, so strcmp gets two real texts.
    if (a && std::strcmp(a, b) != 0) return false;
  }
  return true;
}

// Needs a non-null array; the GetViewerStrings methods that call this return early when theirs is
// null.
void NiExtraDataStringArray::AddViewerStrings(NiViewerTextArray* strings) const {
  strings->Add(NiGetViewerUIntString("m_uiSize", m_uiSize));
  for (uint32_t i = 0; i < m_uiSize; ++i) strings->Add(NiGetViewerTextString("m_ppcValue[i]", m_ppcValue[i]));
}

// ---- vector ---------------------------------------------------------------------------------

NiImplementRTTI(NiVectorExtraData, NiExtraData);
NiImplementCreate(NiVectorExtraData)

void NiVectorExtraData::SetValue(float x, float y, float z, float w) {
  m_afVector[0] = x;
  m_afVector[1] = y;
  m_afVector[2] = z;
  m_afVector[3] = w;
}

NiObject* NiVectorExtraData::CreateClone(NiCloningProcess& process) {
  NiVectorExtraData* clone = new NiVectorExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiVectorExtraData::CopyMembers(NiVectorExtraData* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  // sizeof is applied to the member array, not to a pointer, so all four floats are copied.
  std::memcpy(dest->m_afVector, m_afVector, sizeof m_afVector);
}

// The four floats directly follow the base part, with no count in front, as their number is fixed.
void NiVectorExtraData::LoadBinary(NiNifStream& stream) {
  NiExtraData::LoadBinary(stream);
  stream.ReadValues(m_afVector, 4);
}

// The floats refer to no other objects, so linking concerns only the base part.
void NiVectorExtraData::LinkObject(NiNifStream& stream) { NiExtraData::LinkObject(stream); }

bool NiVectorExtraData::RegisterStreamables(NiNifStream& stream) {
  return NiExtraData::RegisterStreamables(stream);
}

void NiVectorExtraData::SaveBinary(NiNifStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.WriteValues(m_afVector, 4);
}

// The exact kind test makes the cast below valid and also rejects objects of a derived class. Only
// the value takes part, not the name held by the base. Floats are compared without tolerance, so a
// NaN component makes the object unequal even to itself.
bool NiVectorExtraData::IsEqual(NiObject* other) {
  if (!IsExactKindOf(ms_RTTI, other)) return false;
  const float* v = static_cast<NiVectorExtraData*>(other)->m_afVector;
  return v[0] == m_afVector[0] && v[1] == m_afVector[1] && v[2] == m_afVector[2] && v[3] == m_afVector[3];
}

void NiVectorExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  // The base call comes before the null test, so the base receives a null array as well.
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiVectorExtraData"));
  // 55 bytes hold 54 characters and the terminator. The vector 1, 2, 3, 4 gives "Vector =
  // (1.000,2.000,3.000,4.000)", which is 34 characters; text that large numbers push past 54 loses
  // its end.
  strings->Add(FormatFour("Vector = (%5.3f,%5.3f,%5.3f,%5.3f)", 55, nullptr, m_afVector));
}

// ---- strings --------------------------------------------------------------------------------

NiImplementRTTI(NiStringsExtraData, NiExtraData);
NiImplementCreate(NiStringsExtraData)

NiObject* NiStringsExtraData::CreateClone(NiCloningProcess& process) {
  NiStringsExtraData* clone = new NiStringsExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiStringsExtraData::CopyMembers(NiStringsExtraData* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  // Set wants an array of const pointers, so this collects borrowed ones from m_kStrings; no text
  // is duplicated until Set copies it into dest. Null entries pass through as null.
  std::vector<const char*> texts(m_kStrings.GetSize());
  for (uint32_t i = 0; i < m_kStrings.GetSize(); ++i) texts[i] = m_kStrings.GetAt(i);
  dest->m_kStrings.Set(uint32_t(texts.size()), texts.data());
}

void NiStringsExtraData::LoadBinary(NiNifStream& stream) {
  NiExtraData::LoadBinary(stream);
  m_kStrings.Load(stream);
}

void NiStringsExtraData::LinkObject(NiNifStream& stream) { NiExtraData::LinkObject(stream); }

bool NiStringsExtraData::RegisterStreamables(NiNifStream& stream) {
  return NiExtraData::RegisterStreamables(stream);
}

void NiStringsExtraData::SaveBinary(NiNifStream& stream) {
  NiExtraData::SaveBinary(stream);
  m_kStrings.Save(stream);
}

// Two objects match when they have the same exact kind and the same texts in the same order; the
// base name is not looked at.
bool NiStringsExtraData::IsEqual(NiObject* other) {
  if (!IsExactKindOf(ms_RTTI, other)) return false;
  return m_kStrings.Equals(static_cast<NiStringsExtraData*>(other)->m_kStrings);
}

void NiStringsExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiStringsExtraData"));
  m_kStrings.AddViewerStrings(strings);
}

// ---- switch string --------------------------------------------------------------------------

NiImplementRTTI(NiSwitchStringExtraData, NiExtraData);
NiImplementCreate(NiSwitchStringExtraData)

NiObject* NiSwitchStringExtraData::CreateClone(NiCloningProcess& process) {
  NiSwitchStringExtraData* clone = new NiSwitchStringExtraData;
  CopyMembers(clone, process);
  return clone;
}

// Strings are copied before the index because the range allowed for the index depends on how many
// strings dest ends up with.
void NiSwitchStringExtraData::CopyMembers(NiSwitchStringExtraData* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  std::vector<const char*> texts(m_kStrings.GetSize());
  for (uint32_t i = 0; i < m_kStrings.GetSize(); ++i) texts[i] = m_kStrings.GetAt(i);
  dest->m_kStrings.Set(uint32_t(texts.size()), texts.data());
  // Counting in dest rather than in the source covers a failed Set: dest is then empty and the
  // index becomes -1. With 3 strings, index 2 is kept, while 3 and -7 both become -1.
  const uint32_t count = dest->m_kStrings.GetSize();
  // Only cloning replaces an index outside the strings.
  dest->m_iIndex = (m_iIndex >= 0 && uint32_t(m_iIndex) < count) ? m_iIndex : -1;
}

void NiSwitchStringExtraData::LoadBinary(NiNifStream& stream) {
  NiExtraData::LoadBinary(stream);
  m_kStrings.Load(stream);
  // The index follows the strings and is stored as read, with no range check. GetValue answers
  // null for an index past the strings, so an odd index from a file reads no memory outside the
  // array.
  stream.ReadValue(m_iIndex);
}

void NiSwitchStringExtraData::LinkObject(NiNifStream& stream) { NiExtraData::LinkObject(stream); }

bool NiSwitchStringExtraData::RegisterStreamables(NiNifStream& stream) {
  return NiExtraData::RegisterStreamables(stream);
}

void NiSwitchStringExtraData::SaveBinary(NiNifStream& stream) {
  NiExtraData::SaveBinary(stream);
  m_kStrings.Save(stream);
  stream.WriteValue(m_iIndex);
}

// The selected index is part of the value: equal strings with different indices make unequal
// objects.
bool NiSwitchStringExtraData::IsEqual(NiObject* other) {
  if (!IsExactKindOf(ms_RTTI, other)) return false;
  auto* o = static_cast<NiSwitchStringExtraData*>(other);
  return o->m_iIndex == m_iIndex && m_kStrings.Equals(o->m_kStrings);
}

void NiSwitchStringExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiSwitchStringExtraData"));
  m_kStrings.AddViewerStrings(strings);
  strings->Add(NiGetViewerIntString("m_iIndex", m_iIndex));
}

// ---- string ---------------------------------------------------------------------------------

NiImplementRTTI(NiStringExtraData, NiExtraData);
NiImplementCreate(NiStringExtraData)

NiObject* NiStringExtraData::CreateClone(NiCloningProcess& process) {
  NiStringExtraData* clone = new NiStringExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiStringExtraData::CopyMembers(NiStringExtraData* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  dest->m_kString = m_kString;
}

// The text goes through the stream's fixed string calls, unlike the string arrays, which use
// ReadCString and WriteCString. Loading, registering and saving have to stay with the same family
// of calls.
void NiStringExtraData::LoadBinary(NiNifStream& stream) {
  NiExtraData::LoadBinary(stream);
  stream.LoadFixedString(m_kString);
}

void NiStringExtraData::LinkObject(NiNifStream& stream) { NiExtraData::LinkObject(stream); }

// The only kind here that registers something of its own; the others just forward to the base.
// When the base returns false the string is not registered and the false is passed on.
bool NiStringExtraData::RegisterStreamables(NiNifStream& stream) {
  if (!NiExtraData::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kString);
  return true;
}

void NiStringExtraData::SaveBinary(NiNifStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.SaveFixedString(m_kString);
}

bool NiStringExtraData::IsEqual(NiObject* other) {
  if (!IsExactKindOf(ms_RTTI, other)) return false;
  return static_cast<NiStringExtraData*>(other)->m_kString == m_kString;
}

void NiStringExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiStringExtraData"));
  strings->Add(NiGetViewerTextString("m_kString", m_kString.c_str()));
}

// ---- integers -------------------------------------------------------------------------------

NiImplementRTTI(NiIntegersExtraData, NiExtraData);
NiImplementCreate(NiIntegersExtraData)

NiIntegersExtraData::~NiIntegersExtraData() { NiMemFree(m_piValue); }

// Replaces the array with a copy of values. The old array is freed first, so values must not point
// into it.
void NiIntegersExtraData::SetArray(uint32_t count, const int32_t* values) {
  NiMemFree(m_piValue);
  m_piValue = CopyArray(count, values);
  // The size follows the pointer, not the argument: count 4 with null values, or with a failed
  // allocation, stores size 0, so loops over m_uiSize never touch a null array.
  m_uiSize = m_piValue ? count : 0;
}

NiObject* NiIntegersExtraData::CreateClone(NiCloningProcess& process) {
  NiIntegersExtraData* clone = new NiIntegersExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiIntegersExtraData::CopyMembers(NiIntegersExtraData* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  // The clone gets an array of its own, which it needs because each object's destructor frees the
  // array it holds.
  dest->SetArray(m_uiSize, m_piValue);
}

void NiIntegersExtraData::LoadBinary(NiNifStream& stream) {
  NiExtraData::LoadBinary(stream);
  // Drops whatever the object held, so a refused or zero count below leaves it empty.
  SetArray(0, nullptr);
  uint32_t count = 0;
  // Each integer takes 4 bytes in the stream: a count of 5 needs 20 more bytes.
  if (!LoadCount(stream, count, 4) || count == 0) return;
  m_piValue = NiAlloc<int32_t>(count);
  if (!m_piValue) {
    // A failed allocation marks the stream corrupt, because the array's bytes remain unread and
    // later reads would start at the wrong place.
    stream.SetCorrupt();
    return;
  }
  m_uiSize = count;
  stream.ReadValues(m_piValue, count);
}

void NiIntegersExtraData::LinkObject(NiNifStream& stream) { NiExtraData::LinkObject(stream); }

bool NiIntegersExtraData::RegisterStreamables(NiNifStream& stream) {
  return NiExtraData::RegisterStreamables(stream);
}

void NiIntegersExtraData::SaveBinary(NiNifStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.WriteValue(m_uiSize);
  // For an empty array the pointer is null and zero elements are requested, so just the count 0
  // written above represents it.
  stream.WriteValues(m_piValue, m_uiSize);
}

bool NiIntegersExtraData::IsEqual(NiObject* other) {
  if (!IsExactKindOf(ms_RTTI, other)) return false;
  auto* o = static_cast<NiIntegersExtraData*>(other);
  // Sizes are compared first, so SameArrays never reads past the shorter array.
  return o->m_uiSize == m_uiSize && SameArrays(m_uiSize, m_piValue, o->m_piValue);
}

void NiIntegersExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiIntegersExtraData"));
  strings->Add(NiGetViewerUIntString("m_uiSize", m_uiSize));
  for (uint32_t i = 0; i < m_uiSize; ++i) strings->Add(NiGetViewerIntString("m_piValue[i]", m_piValue[i]));
}

// ---- integer --------------------------------------------------------------------------------

NiImplementRTTI(NiIntegerExtraData, NiExtraData);
NiImplementCreate(NiIntegerExtraData)

NiObject* NiIntegerExtraData::CreateClone(NiCloningProcess& process) {
  NiIntegerExtraData* clone = new NiIntegerExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiIntegerExtraData::CopyMembers(NiIntegerExtraData* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  dest->m_iValue = m_iValue;
}

// A single 32-bit value follows the base part; no count is stored, unlike in the array kind.
void NiIntegerExtraData::LoadBinary(NiNifStream& stream) {
  NiExtraData::LoadBinary(stream);
  stream.ReadValue(m_iValue);
}

void NiIntegerExtraData::LinkObject(NiNifStream& stream) { NiExtraData::LinkObject(stream); }

bool NiIntegerExtraData::RegisterStreamables(NiNifStream& stream) {
  return NiExtraData::RegisterStreamables(stream);
}

void NiIntegerExtraData::SaveBinary(NiNifStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.WriteValue(m_iValue);
}

bool NiIntegerExtraData::IsEqual(NiObject* other) {
  if (!IsExactKindOf(ms_RTTI, other)) return false;
  return static_cast<NiIntegerExtraData*>(other)->m_iValue == m_iValue;
}

void NiIntegerExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiIntegerExtraData"));
  strings->Add(NiGetViewerIntString("m_iValue", m_iValue));
}

// ---- floats ---------------------------------------------------------------------------------

NiImplementRTTI(NiFloatsExtraData, NiExtraData);
NiImplementCreate(NiFloatsExtraData)

NiFloatsExtraData::NiFloatsExtraData(uint32_t count, const float* values) { SetArray(count, values); }

NiFloatsExtraData::~NiFloatsExtraData() { NiMemFree(m_pfValue); }

// Also called by the constructor, where the first free sees the null that the member initialiser
// put there. Otherwise it frees before copying, so values must not come from this object's
// GetArray.
void NiFloatsExtraData::SetArray(uint32_t count, const float* values) {
  NiMemFree(m_pfValue);
  m_pfValue = CopyArray(count, values);
  m_uiSize = m_pfValue ? count : 0;
}

bool NiFloatsExtraData::SetValue(uint32_t index, float value) {
  // The index is unsigned, so one comparison covers the whole range; an empty array has size 0 and
  // is refused before its null pointer is used.
  if (index >= m_uiSize) return false;
  m_pfValue[index] = value;
  return true;
}

// A stored 0.0 looks the same as an index out of range; callers that care compare with GetSize
// first.
float NiFloatsExtraData::GetValue(uint32_t index) const { return index < m_uiSize ? m_pfValue[index] : 0.0f; }

NiObject* NiFloatsExtraData::CreateClone(NiCloningProcess& process) {
  NiFloatsExtraData* clone = new NiFloatsExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiFloatsExtraData::CopyMembers(NiFloatsExtraData* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  dest->SetArray(m_uiSize, m_pfValue);
}

void NiFloatsExtraData::LoadBinary(NiNifStream& stream) {
  NiExtraData::LoadBinary(stream);
  // Emptying comes before the count is read, so size and pointer agree on every early return.
  SetArray(0, nullptr);
  uint32_t count = 0;
  if (!LoadCount(stream, count, 4) || count == 0) return;
  m_pfValue = NiAlloc<float>(count);
  if (!m_pfValue) {
    stream.SetCorrupt();
    return;
  }
  m_uiSize = count;
  stream.ReadValues(m_pfValue, count);
}

void NiFloatsExtraData::LinkObject(NiNifStream& stream) { NiExtraData::LinkObject(stream); }

bool NiFloatsExtraData::RegisterStreamables(NiNifStream& stream) {
  return NiExtraData::RegisterStreamables(stream);
}

void NiFloatsExtraData::SaveBinary(NiNifStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.WriteValue(m_uiSize);
  stream.WriteValues(m_pfValue, m_uiSize);
}

bool NiFloatsExtraData::IsEqual(NiObject* other) {
  if (!IsExactKindOf(ms_RTTI, other)) return false;
  auto* o = static_cast<NiFloatsExtraData*>(other);
  // Values are compared exactly, and a NaN anywhere makes the arrays unequal.
  return o->m_uiSize == m_uiSize && SameArrays(m_uiSize, m_pfValue, o->m_pfValue);
}

void NiFloatsExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiFloatsExtraData"));
  strings->Add(NiGetViewerUIntString("m_uiSize", m_uiSize));
  for (uint32_t i = 0; i < m_uiSize; ++i) strings->Add(NiGetViewerValueString("m_pfValue[i]", m_pfValue[i]));
}

// ---- float ----------------------------------------------------------------------------------

NiImplementRTTI(NiFloatExtraData, NiExtraData);
NiImplementCreate(NiFloatExtraData)

NiObject* NiFloatExtraData::CreateClone(NiCloningProcess& process) {
  NiFloatExtraData* clone = new NiFloatExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiFloatExtraData::CopyMembers(NiFloatExtraData* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  dest->m_fValue = m_fValue;
}

void NiFloatExtraData::LoadBinary(NiNifStream& stream) {
  NiExtraData::LoadBinary(stream);
  stream.ReadValue(m_fValue);
}

void NiFloatExtraData::LinkObject(NiNifStream& stream) { NiExtraData::LinkObject(stream); }

bool NiFloatExtraData::RegisterStreamables(NiNifStream& stream) {
  return NiExtraData::RegisterStreamables(stream);
}

void NiFloatExtraData::SaveBinary(NiNifStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.WriteValue(m_fValue);
}

// Exact comparison without tolerance: values that differ only by rounding are unequal.
bool NiFloatExtraData::IsEqual(NiObject* other) {
  if (!IsExactKindOf(ms_RTTI, other)) return false;
  return static_cast<NiFloatExtraData*>(other)->m_fValue == m_fValue;
}

void NiFloatExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiFloatExtraData"));
  strings->Add(NiGetViewerValueString("m_fValue", m_fValue));
}

// ---- colour ---------------------------------------------------------------------------------

NiImplementRTTI(NiColorExtraData, NiExtraData);
NiImplementCreate(NiColorExtraData)

void NiColorExtraData::SetValue(float r, float g, float b, float a) {
  m_afColor[0] = r;
  m_afColor[1] = g;
  m_afColor[2] = b;
  m_afColor[3] = a;
}

NiObject* NiColorExtraData::CreateClone(NiCloningProcess& process) {
  NiColorExtraData* clone = new NiColorExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiColorExtraData::CopyMembers(NiColorExtraData* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  // Copies the alpha in element 3 together with the three colour components.
  std::memcpy(dest->m_afColor, m_afColor, sizeof m_afColor);
}

void NiColorExtraData::LoadBinary(NiNifStream& stream) {
  NiExtraData::LoadBinary(stream);
  stream.ReadValues(m_afColor, 4);
}

void NiColorExtraData::LinkObject(NiNifStream& stream) { NiExtraData::LinkObject(stream); }

bool NiColorExtraData::RegisterStreamables(NiNifStream& stream) {
  return NiExtraData::RegisterStreamables(stream);
}

void NiColorExtraData::SaveBinary(NiNifStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.WriteValues(m_afColor, 4);
}

// Alpha counts as much as the colour components, and all four must match exactly.
bool NiColorExtraData::IsEqual(NiObject* other) {
  if (!IsExactKindOf(ms_RTTI, other)) return false;
  const float* c = static_cast<NiColorExtraData*>(other)->m_afColor;
  return c[0] == m_afColor[0] && c[1] == m_afColor[1] && c[2] == m_afColor[2] && c[3] == m_afColor[3];
}

void NiColorExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiColorExtraData"));
  strings->Add(FormatFour("%s = (%5.3f,%5.3f,%5.3f,%5.3f)", 64, "Color = ", m_afColor));
}

// ---- binary ---------------------------------------------------------------------------------

NiImplementRTTI(NiBinaryExtraData, NiExtraData);
NiImplementCreate(NiBinaryExtraData)

NiBinaryExtraData::~NiBinaryExtraData() { NiMemFree(m_pcBinaryData); }

// Treats the data as bytes, so size is both the element count and the byte count. The old blob is
// freed before the copy, so data must not point into it.
void NiBinaryExtraData::SetData(uint32_t size, const void* data) {
  NiMemFree(m_pcBinaryData);
  m_pcBinaryData = CopyArray(size, static_cast<const uint8_t*>(data));
  m_uiSize = m_pcBinaryData ? size : 0;
}

NiObject* NiBinaryExtraData::CreateClone(NiCloningProcess& process) {
  NiBinaryExtraData* clone = new NiBinaryExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiBinaryExtraData::CopyMembers(NiBinaryExtraData* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  dest->SetData(m_uiSize, m_pcBinaryData);
}

void NiBinaryExtraData::LoadBinary(NiNifStream& stream) {
  NiExtraData::LoadBinary(stream);
  SetData(0, nullptr);
  uint32_t size = 0;
  // An element is one byte here, so the count is itself the number of bytes that must still
  // follow.
  if (!LoadCount(stream, size, 1) || size == 0) return;
  m_pcBinaryData = NiAlloc<uint8_t>(size);
  if (!m_pcBinaryData) {
    stream.SetCorrupt();
    return;
  }
  m_uiSize = size;
  stream.ReadBytes(m_pcBinaryData, size);
}

void NiBinaryExtraData::LinkObject(NiNifStream& stream) { NiExtraData::LinkObject(stream); }

bool NiBinaryExtraData::RegisterStreamables(NiNifStream& stream) {
  return NiExtraData::RegisterStreamables(stream);
}

void NiBinaryExtraData::SaveBinary(NiNifStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.WriteValue(m_uiSize);
  stream.WriteBytes(m_pcBinaryData, m_uiSize);
}

bool NiBinaryExtraData::IsEqual(NiObject* other) {
  if (!IsExactKindOf(ms_RTTI, other)) return false;
  auto* o = static_cast<NiBinaryExtraData*>(other);
  if (o->m_uiSize != m_uiSize) return false;
  // The size 0 shortcut keeps memcmp from being called with the null pointers of two empty blobs.
  return m_uiSize == 0 || std::memcmp(o->m_pcBinaryData, m_pcBinaryData, m_uiSize) == 0;
}

// Shows the size of the blob but not its bytes.
void NiBinaryExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBinaryExtraData"));
  strings->Add(NiGetViewerUIntString("m_uiSize", m_uiSize));
}

// ---- vertex weights -------------------------------------------------------------------------

NiImplementRTTI(NiVertWeightsExtraData, NiExtraData);
NiImplementCreate(NiVertWeightsExtraData)

void NiVertWeightsExtraData::LoadBinary(NiNifStream& stream) {
  // Nothing is read. Bytes an old exporter left in the block are passed over by the size the
  // file gives; files without sizes cannot show them.
  uint32_t size = 0;
  // Without a block size there is no telling whether extra bytes exist, so nothing is consumed.
  // The base load is not called either, which means no name is read.
  if (!stream.GetCurrentBlockSize(size)) return;
  unsigned char chunk[256];
  // Skips by reading into a small scratch buffer, so no allocation depends on the size in the
  // file. A size of 600 is passed over as 256, 256 and 88 bytes; a corrupt stream ends the loop
  // early.
  while (size > 0 && !stream.IsCorrupt()) {
    const uint32_t n = size < sizeof chunk ? size : uint32_t(sizeof chunk);
    stream.ReadBytes(chunk, n);
    size -= n;
  }
}

// The base part was never loaded, so there is nothing for the base to link and it is not called.
void NiVertWeightsExtraData::LinkObject(NiNifStream&) {}

bool NiVertWeightsExtraData::RegisterStreamables(NiNifStream& stream) {
  return NiExtraData::RegisterStreamables(stream);
}

// Leaves out even the base part, in step with LoadBinary, which expects no fields.
void NiVertWeightsExtraData::SaveBinary(NiNifStream&) {}

// With no data to compare, having the same exact kind is enough.
bool NiVertWeightsExtraData::IsEqual(NiObject* other) { return IsExactKindOf(ms_RTTI, other); }
