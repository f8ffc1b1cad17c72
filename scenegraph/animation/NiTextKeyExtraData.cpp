/*
 * Streams, compares and lists two kinds of text data: keys that pair a time with a text, and a
 * palette that packs null-terminated strings into one buffer addressed by byte offset. Loading
 * checks a count from the file against the data available before it sizes a container. The texts
 * of keys go through the stream's fixed strings, so RegisterStreamables hands them over for
 * SaveBinary to write. A cloned key list holds its own keys, whereas cloning a palette returns the
 * same object, so text added through one user appears for the others.
 */
#include "scenegraph/animation/NiTextKeyExtraData.h"

#include <cstring>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiTextKeyExtraData, NiExtraData);
NiImplementCreate(NiTextKeyExtraData)
NiImplementRTTI(NiStringPalette, NiObject);
NiImplementCreate(NiStringPalette)

// ---- NiTextKeyExtraData ----

NiObject* NiTextKeyExtraData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiTextKeyExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiTextKeyExtraData::CopyMembers(NiTextKeyExtraData* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  dest->m_kKeys = m_kKeys;
}

void NiTextKeyExtraData::LoadBinary(NiNifStream& stream) {
  NiExtraData::LoadBinary(stream);
  uint32_t count = 0;
  stream.ReadValue(count);
  // Each key holds at least a time and a four-byte text field.
  if (!stream.CheckAvailable(count, 8)) count = 0;
  // Replaces keys from an earlier load; a refused count leaves the list empty.
  m_kKeys.assign(count, NiTextKey());
  for (NiTextKey& key : m_kKeys) {
    stream.ReadValue(key.m_fTime);
    stream.LoadFixedString(key.m_kText);
    // Stops at the first corrupt key. The list keeps its full size, with the keys after it still
    // default.
    if (stream.IsCorrupt()) break;
  }
}

void NiTextKeyExtraData::LinkObject(NiNifStream& stream) { NiExtraData::LinkObject(stream); }

bool NiTextKeyExtraData::RegisterStreamables(NiNifStream& stream) {
  if (!NiExtraData::RegisterStreamables(stream)) return false;
  // Runs only when the base class accepts the object; a false from it ends the registration before
  // any text is handed over.
  for (const NiTextKey& key : m_kKeys) stream.RegisterFixedString(key.m_kText);
  return true;
}

void NiTextKeyExtraData::SaveBinary(NiNifStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.WriteValue(uint32_t(m_kKeys.size()));
  for (const NiTextKey& key : m_kKeys) {
    stream.WriteValue(key.m_fTime);
    stream.SaveFixedString(key.m_kText);
  }
}

bool NiTextKeyExtraData::IsEqual(NiObject* other) {
  // The exact class has to match before the cast below, so an object of a derived class is never
  // equal.
  if (!other || other->GetClassInfo() != GetClassInfo() || !NiExtraData::IsEqual(other)) return false;
  const auto* o = static_cast<NiTextKeyExtraData*>(other);
  if (o->m_kKeys.size() != m_kKeys.size()) return false;
  for (size_t i = 0; i < m_kKeys.size(); ++i) {
    if (m_kKeys[i].m_fTime != o->m_kKeys[i].m_fTime || m_kKeys[i].m_kText != o->m_kKeys[i].m_kText) return false;
  }
  return true;
}

void NiTextKeyExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiTextKeyExtraData"));
  strings->Add(NiGetViewerUIntString("m_uiNumKeys", GetNumKeys()));
  for (const NiTextKey& key : m_kKeys) {
    char* time = NiGetViewerValueString("Time", key.m_fTime);
    char* text = NiGetViewerTextString("Text", key.m_kText.c_str() ? key.m_kText.c_str() : "");
    // The 16 spare bytes cover the separator and the terminator: parts of 10 and 8 characters need
    // 22 bytes and get 34.
    const size_t size = std::strlen(time) + std::strlen(text) + 16;
    char* joined = NiViewerFormat(size, "%s : %s", time, text);
    strings->Add(NiViewerFormat(std::strlen(joined) + 16, "%s = %s", "TextKey", joined));
    // The three intermediate strings are released here; the one given to Add is not.
    NiMemFree(time);
    NiMemFree(text);
    NiMemFree(joined);
  }
}

// ---- NiStringPalette ----

NiObject* NiStringPalette::CreateClone(NiCloningProcess&) { return this; }

// Returns the offset at which the text starts. In an empty palette "walk" gets 0 and "run" then
// gets 5, leaving a length of 9. Equal texts are not merged, and null adds an empty string.
uint32_t NiStringPalette::AddText(const char* text) {
  // A loaded buffer may be longer than its counted length; cutting the excess makes the new text
  // start exactly at the returned offset.
  m_kBuffer.resize(m_uiLength);
  const uint32_t offset = m_uiLength;
  const size_t n = text ? std::strlen(text) : 0;
  m_kBuffer.insert(m_kBuffer.end(), text, text + n);
  m_kBuffer.push_back('\0');
  m_uiLength = uint32_t(m_kBuffer.size());
  return offset;
}

// An offset inside a string gives its tail: 2 into "walk" yields "lk". When the offset is past the
// buffer, text stays unchanged.
bool NiStringPalette::GetText(uint32_t offset, std::string& text) const {
  if (offset >= m_kBuffer.size()) return false;
  const char* start = m_kBuffer.data() + offset;
  const void* end = std::memchr(start, '\0', m_kBuffer.size() - offset);
  // Without a terminator the text runs to the end of the buffer.
  text.assign(start, end ? static_cast<const char*>(end) : m_kBuffer.data() + m_kBuffer.size());
  return true;
}

void NiStringPalette::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  uint32_t size = 0;
  stream.ReadValue(size);
  if (!stream.CheckAvailable(size, 1)) size = 0;
  m_kBuffer.assign(size, '\0');
  if (size) stream.ReadBytes(m_kBuffer.data(), size);
  stream.ReadValue(m_uiLength);
  // The length counts characters of the buffer: never more than it holds.
  if (m_uiLength > size) m_uiLength = size;
}

void NiStringPalette::LinkObject(NiNifStream& stream) { NiObject::LinkObject(stream); }

bool NiStringPalette::RegisterStreamables(NiNifStream& stream) { return NiObject::RegisterStreamables(stream); }

void NiStringPalette::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  // The length is written twice, first as the buffer size and then as the character count that
  // LoadBinary reads after the bytes. Anything in the buffer beyond it is not saved.
  stream.WriteValue(m_uiLength);
  if (m_uiLength) stream.WriteBytes(m_kBuffer.data(), m_uiLength);
  stream.WriteValue(m_uiLength);
}

bool NiStringPalette::IsEqual(NiObject* other) {
  if (!other || other->GetClassInfo() != GetClassInfo() || !NiObject::IsEqual(other)) return false;
  const auto* o = static_cast<NiStringPalette*>(other);
  // Compares the whole buffer, including bytes past the counted length.
  return o->m_uiLength == m_uiLength && o->m_kBuffer == m_kBuffer;
}

void NiStringPalette::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiStringPalette"));
  strings->Add(NiGetViewerUIntString("m_uiLength", m_uiLength));
}
