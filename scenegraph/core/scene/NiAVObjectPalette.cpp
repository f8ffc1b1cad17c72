#include "scenegraph/core/scene/NiAVObjectPalette.h"

#include <cstring>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiAVObjectPalette, NiObject);
NiImplementRTTI(NiDefaultAVObjectPalette, NiAVObjectPalette);
NiImplementCreate(NiDefaultAVObjectPalette)

void NiAVObjectPalette::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiAVObjectPalette"));
}

NiDefaultAVObjectPalette::NiDefaultAVObjectPalette(NiAVObject* root) : m_pkScene(root) {}

NiAVObject* NiDefaultAVObjectPalette::GetAVObject(const char* name) {
  if (!name) return nullptr;
  NiAVObject* object = nullptr;
  if (m_kHash.GetAt(name, object)) return object;
  if (!m_pkScene) return nullptr;
  NiAVObject* found = nullptr;
  {
    const NiInternedString interned(name);
    found = m_pkScene->GetObjectByName(interned);
  }
  if (found) SetAVObject(name, found);
  return found;
}

void NiDefaultAVObjectPalette::SetAVObject(const char* name, NiAVObject* object) {
  if (!name) return;
  if (object) {
    m_kHash.SetAt(name, object);
  } else {
    m_kHash.RemoveAt(name);
  }
}

// ---- streaming --------------------------------------------------------------------------

void NiDefaultAVObjectPalette::LoadBinary(NiNifStream& stream) {
  NiAVObjectPalette::LoadBinary(stream);
  NiObject* root = stream.ReadObjectRef();
  m_pkScene = NiDynamicCast<NiAVObject>(root);
  if (root && !m_pkScene) stream.SetCorrupt();
  uint32_t count = 0;
  stream.ReadValue(count);
  // Each entry takes at least a length and a reference.
  if (!stream.CheckAvailable(count, 8)) return;
  for (uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i) {
    char* name = nullptr;
    stream.ReadCString(name);
    NiObject* linked = stream.ReadObjectRef();
    NiAVObject* object = NiDynamicCast<NiAVObject>(linked);
    if (linked && !object) stream.SetCorrupt();
    if (name && object) SetAVObject(name, object);
    NiMemFree(name);
  }
}

void NiDefaultAVObjectPalette::LinkObject(NiNifStream& stream) { NiAVObjectPalette::LinkObject(stream); }

bool NiDefaultAVObjectPalette::RegisterStreamables(NiNifStream& stream) {
  return NiAVObjectPalette::RegisterStreamables(stream);
}

void NiDefaultAVObjectPalette::SaveBinary(NiNifStream& stream) {
  NiAVObjectPalette::SaveBinary(stream);
  stream.SaveLinkID(m_pkScene);
  stream.WriteValue(uint32_t(m_kHash.GetCount()));
  for (NiTMapIterator pos = m_kHash.GetFirstPos(); pos;) {
    const char* name = nullptr;
    NiAVObject* object = nullptr;
    m_kHash.GetNext(pos, name, object);
    stream.WriteCString(name);
    stream.SaveLinkID(object);
  }
}

bool NiDefaultAVObjectPalette::IsEqual(NiObject* other) {
  if (!NiAVObjectPalette::IsEqual(other)) return false;
  NiDefaultAVObjectPalette* o = static_cast<NiDefaultAVObjectPalette*>(other);
  if (m_kHash.GetCount() != o->m_kHash.GetCount()) return false;
  for (NiTMapIterator pos = m_kHash.GetFirstPos(); pos;) {
    const char* name = nullptr;
    NiAVObject* object = nullptr;
    m_kHash.GetNext(pos, name, object);
    if (!o->GetAVObject(name)) return false;
  }
  return true;
}

// ---- cloning and debug texts ------------------------------------------------------------

NiObject* NiDefaultAVObjectPalette::CreateClone(NiCloningProcess& process) {
  NiDefaultAVObjectPalette* clone = new NiDefaultAVObjectPalette;
  CopyMembers(clone, process);
  return clone;
}

void NiDefaultAVObjectPalette::CopyMembers(NiDefaultAVObjectPalette* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
}

void NiDefaultAVObjectPalette::ProcessClone(NiCloningProcess& process) {
  NiAVObjectPalette::ProcessClone(process);
  NiDefaultAVObjectPalette* clone = NiDynamicCast<NiDefaultAVObjectPalette>(process.GetClone(this));
  if (!clone) return;
  clone->m_pkScene = m_pkScene ? NiDynamicCast<NiAVObject>(process.GetClone(m_pkScene)) : nullptr;
  for (NiTMapIterator pos = m_kHash.GetFirstPos(); pos;) {
    const char* name = nullptr;
    NiAVObject* object = nullptr;
    m_kHash.GetNext(pos, name, object);
    if (NiAVObject* objectClone = NiDynamicCast<NiAVObject>(process.GetClone(object))) {
      clone->SetAVObject(name, objectClone);
    }
  }
}

void NiDefaultAVObjectPalette::GetViewerStrings(NiViewerTextArray* strings) {
  NiAVObjectPalette::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiDefaultAVObjectPalette"));
}
