/*
 * Implements named extra data and a variant that adds one boolean, covering cloning, streaming,
 * comparison and viewer text. Most overrides call their base class first and then handle their own
 * member, so a boolean object is streamed as the NiObject part, the name and then the flag.
 * Loading and saving must keep that same order.
 */
#include "scenegraph/core/object/NiExtraData.h"

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiExtraData, NiObject);
NiImplementCreate(NiExtraData)

NiObject* NiExtraData::CreateClone(NiCloningProcess& process) {
  // Each class creates its own type here and lets the CopyMembers chain fill it, so a derived
  // class needs its own CreateClone to avoid being cloned as its base.
  NiExtraData* clone = new NiExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiExtraData::CopyMembers(NiExtraData* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  // Extra data keep their names whatever the copy type.
  dest->m_kName = m_kName;
}

void NiExtraData::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  stream.LoadFixedString(m_kName);
}

void NiExtraData::LinkObject(NiNifStream& stream) { NiObject::LinkObject(stream); }

bool NiExtraData::RegisterStreamables(NiNifStream& stream) {
  // A false result from the base is passed on and the name is not registered again.
  if (!NiObject::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kName);
  return true;
}

void NiExtraData::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveFixedString(m_kName);
}

bool NiExtraData::IsEqual(NiObject* other) {
  // A failed base comparison ends the test before the cast below.
  if (!NiObject::IsEqual(other)) return false;
  return static_cast<NiExtraData*>(other)->m_kName == m_kName;
}

void NiExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  // The base has already been given the pointer, null or not; this test guards only the lines
  // added here.
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiExtraData"));
  strings->Add(NiGetViewerTextString("m_pcName", m_kName.c_str()));
}

NiImplementRTTI(NiBooleanExtraData, NiExtraData);
NiImplementCreate(NiBooleanExtraData)

NiObject* NiBooleanExtraData::CreateClone(NiCloningProcess& process) {
  NiBooleanExtraData* clone = new NiBooleanExtraData;
  CopyMembers(clone, process);
  return clone;
}

void NiBooleanExtraData::CopyMembers(NiBooleanExtraData* dest, NiCloningProcess& process) {
  NiExtraData::CopyMembers(dest, process);
  // Copied after the base members; dest must already be a NiBooleanExtraData.
  dest->m_bValue = m_bValue;
}

void NiBooleanExtraData::LoadBinary(NiNifStream& stream) {
  NiExtraData::LoadBinary(stream);
  // Must mirror SaveBinary: reading the flag before the name would misread everything that
  // follows.
  stream.ReadBool(m_bValue);
}

void NiBooleanExtraData::LinkObject(NiNifStream& stream) { NiExtraData::LinkObject(stream); }

bool NiBooleanExtraData::RegisterStreamables(NiNifStream& stream) {
  // The flag is written inline and is not a string, so there is nothing more to register.
  return NiExtraData::RegisterStreamables(stream);
}

void NiBooleanExtraData::SaveBinary(NiNifStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.WriteBool(m_bValue);
}

bool NiBooleanExtraData::IsEqual(NiObject* other) {
  // The exact type match is what makes the cast below valid.
  if (!IsExactKindOf(ms_RTTI, other)) return false;
  return static_cast<NiBooleanExtraData*>(other)->m_bValue == m_bValue;
}

void NiBooleanExtraData::GetViewerStrings(NiViewerTextArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBooleanExtraData"));
  strings->Add(NiGetViewerBoolString("m_bValue", m_bValue));
}
