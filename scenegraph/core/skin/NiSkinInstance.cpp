#include "scenegraph/core/skin/NiSkinInstance.h"

NiImplementRTTI(NiSkinPartition, NiObject);
NiImplementRTTI(NiSkinInstance, NiObject);

NiObject* NiSkinInstance::CreateClone(NiCloningProcess& process) {
  NiSkinInstance* clone = new NiSkinInstance;
  CopyMembers(clone, process);
  return clone;
}

void NiSkinInstance::CopyMembers(NiSkinInstance* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  dest->m_spSkinPartition = m_spSkinPartition;
}

void NiSkinInstance::UpdateModelBound(NiBoundSphere&) {}
