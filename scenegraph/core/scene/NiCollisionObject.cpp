/*
 * Keeps the back pointer from collision data to its scene object in step with the scene object's
 * own pointer, at run time and through a file. Loading takes three steps in order: the link is
 * read, resolved to an object, then checked against what that object points to.
 */
#include "scenegraph/core/scene/NiCollisionObject.h"

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiCollisionObject, NiObject);

NiCollisionObject::NiCollisionObject(NiAVObject* sceneObject) : m_pkSceneObject(sceneObject) {
  // Skipped when the scene object already points here, which ends the exchange if the call came
  // from there.
  if (sceneObject && sceneObject->GetCollisionObject() != this) sceneObject->SetCollisionObject(this);
}

// Null clears only this side; the former scene object is not told.
void NiCollisionObject::SetSceneObject(NiAVObject* sceneObject) {
  m_pkSceneObject = sceneObject;
  if (sceneObject && sceneObject->GetCollisionObject() != this) sceneObject->SetCollisionObject(this);
}

void NiCollisionObject::Initialize(void*) {}

void NiCollisionObject::Convert(uint32_t, void*) {}

void NiCollisionObject::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  stream.ReadLinkID();
}

void NiCollisionObject::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  NiObject* linked = stream.ResolveNextLink();
  // Stored directly: the scene object's own link step sets the other direction.
  m_pkSceneObject = NiDynamicCast<NiAVObject>(linked);
  // A null link is allowed, but one to an object of another type marks the stream as corrupt.
  if (linked && !m_pkSceneObject) stream.SetCorrupt();
}

void NiCollisionObject::PostLinkObject(NiNifStream& stream) {
  NiObject::PostLinkObject(stream);
  // Checked only now because the scene object's own link may not be set yet during LinkObject.
  if (m_pkSceneObject && m_pkSceneObject->GetCollisionObject() != this) m_pkSceneObject = nullptr;
}

bool NiCollisionObject::RegisterStreamables(NiNifStream& stream) {
  // Must stop on false: the two objects refer to each other, and going on regardless could run
  // round that loop.
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_pkSceneObject) m_pkSceneObject->RegisterStreamables(stream);
  return true;
}

void NiCollisionObject::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(m_pkSceneObject);
}

bool NiCollisionObject::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  const NiCollisionObject* o = static_cast<const NiCollisionObject*>(other);
  // Compares only whether both have a scene object, so equal collision data on different objects
  // can match.
  return (m_pkSceneObject == nullptr) == (o->m_pkSceneObject == nullptr);
}

// The scene object is not copied, so the clone does not point at the source's owner.
void NiCollisionObject::CopyMembers(NiCollisionObject* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
}

void NiCollisionObject::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiCollisionObject"));
  AddViewerStrings(strings);
}

void NiCollisionObject::AddViewerStrings(NiViewerTextArray* strings) {
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiCollisionObject"));
  strings->Add(NiGetViewerPointerString("m_pkSceneObject", m_pkSceneObject));
}
