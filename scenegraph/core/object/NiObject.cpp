/*
 * Supplies the root behaviour that derived classes extend: streaming, comparison, kind tests and
 * cloning. Cloning runs in two passes over one NiCloningProcess, whose clone map pairs each
 * recorded source with its copy and whose process map marks objects already handled. Most virtual
 * methods here do little or nothing, so an override can call its base unconditionally.
 */
#include "scenegraph/core/object/NiObject.h"

#include <cstring>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

const NiClassTypeInfo NiObject::ms_RTTI("NiObject", nullptr);

// Read when a process is constructed; changing it later leaves existing processes as they are.
uint32_t NiCloningProcess::ms_eDefaultCopyType = NiCloningProcess::COPY_NONE;

NiCloningProcess::NiCloningProcess(uint32_t buckets)
    : m_kCloneMap(buckets), m_kProcessMap(buckets), m_eCopyType(ms_eDefaultCopyType) {}

NiObject* NiCloningProcess::GetClone(const NiObject* source) const {
  auto it = m_kCloneMap.find(source);
  return it == m_kCloneMap.end() ? nullptr : it->second;
}

void NiCloningProcess::SetClone(const NiObject* source, NiObject* clone) { m_kCloneMap[source] = clone; }

bool NiCloningProcess::IsProcessed(const NiObject* object) const {
  auto it = m_kProcessMap.find(object);
  return it != m_kProcessMap.end() && it->second;
}

void NiCloningProcess::SetProcessed(const NiObject* object) { m_kProcessMap[object] = true; }

NiObject* NiObject::CreateClone(NiCloningProcess&) { return this; }

void NiObject::LoadBinary(NiNifStream& stream) {
  if (stream.GetFileVersion() <= NiNifStream::GetVersion(10, 1, 0, 113)) {
    uint32_t index = 0;
    stream.ReadValue(index);
    NiAllocationGroup* group = stream.GetAllocationGroup(index);
    // Index 0 may stand for no group; any other index must resolve.
    if (index != 0 && !group) {
      stream.SetCorrupt();
      return;
    }
    SetAllocationGroup(group);
  }
}

void NiObject::LinkObject(NiNifStream&) {}

bool NiObject::RegisterStreamables(NiNifStream& stream) { return stream.RegisterSaveObject(this); }

void NiObject::SaveBinary(NiNifStream&) {}

// Compares class names only, not members. Overrides call this first, and a true result is what
// lets them cast the other object to their own class.
bool NiObject::IsEqual(NiObject* other) {
  if (!other) return false;
  const char* a = GetClassInfo()->GetName();
  const char* b = other->GetClassInfo()->GetName();
  return a && b && std::strcmp(a, b) == 0;
}

void NiObject::GetViewerStrings(NiViewerTextArray* strings) {
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiObject"));
  strings->Add(NiGetViewerPointerString("this", this));
  strings->Add(NiGetViewerUIntString("m_uiRefCount", GetRefCount()));
}

void NiObject::AddViewerStrings(NiViewerTextArray*) {}

void NiObject::ProcessClone(NiCloningProcess& process) { process.SetProcessed(this); }

void NiObject::PostLinkObject(NiNifStream&) {}

bool NiObject::HasStreamTypeFlag() const { return false; }

const NiClassTypeInfo* NiObject::GetStreamableClassInfo() const { return GetClassInfo(); }

uint32_t NiObject::GetBlockAllocationSize() const { return 0; }

NiAllocationGroup* NiObject::GetAllocationGroup() const { return nullptr; }

void NiObject::SetAllocationGroup(NiAllocationGroup*) {}

bool NiObject::IsKindOf(const NiClassTypeInfo& info, const NiObject* object) {
  if (!object) return false;
  // Walks from the object's own record up through the bases and ends at NiObject, whose base is
  // null.
  for (const NiClassTypeInfo* record = object->GetClassInfo(); record; record = record->GetBaseClass()) {
    if (record == &info) return true;
  }
  return false;
}

bool NiObject::IsExactKindOf(const NiClassTypeInfo& info, const NiObject* object) {
  return object && object->GetClassInfo() == &info;
}

NiObject* NiObject::Clone(NiCloningProcess& process) {
  NiObject* clone = CreateClone(process);
  // Runs after CreateClone has returned, so the clone map already holds the copies made in the
  // first pass.
  ProcessClone(process);
  return clone;
}

NiObject* NiObject::CloneDefault() {
  NiCloningProcess process(37);
  return Clone(process);
}

NiObject* NiObject::FindOrCreateClone(NiCloningProcess& process) {
  if (NiObject* clone = process.GetClone(this)) return clone;
  return CreateClone(process);
}

// Derived versions call this first, so a lookup of the source made while its parts are being
// cloned already finds dest.
void NiObject::CopyMembers(NiObject* dest, NiCloningProcess& process) { process.SetClone(this, dest); }

NiPointer<NiObject> NiObject::CopyThroughStream() {
  NiNifStream stream;
  stream.InsertObject(this);
  char* buffer = nullptr;
  uint32_t size = 0;
  if (!stream.SaveToBuffer(buffer, size)) {
    NiMemFree(buffer);
    return nullptr;
  }
  // Empties the stream before it is reused for loading, so index 0 is the loaded copy and not this
  // object. The result is held by a NiPointer and so outlives the local stream.
  stream.RemoveAllObjects();
  NiPointer<NiObject> copy;
  if (stream.LoadFromBuffer(buffer, size)) copy = stream.GetObjectAt(0);
  NiMemFree(buffer);
  return copy;
}
