// Binding of a geometry to its bones, and the partition of a skinned mesh into blocks the
// device can blend. Only what drawable geometry asks of them stands yet: the partition
// link, the model bound and cloning; bones, weights and streaming come with skinning.
#pragma once
#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/scene/NiBound.h"

class NiSkinPartition : public NiObject {
  NiDeclareRTTI
};

using NiSkinPartitionPtr = NiPointer<NiSkinPartition>;

class NiSkinInstance : public NiObject {
  NiDeclareRTTI
public:
  NiSkinInstance() = default;

  NiObject* CreateClone(NiCloningProcess& process) override;

  NiSkinPartition* GetSkinPartition() const { return m_spSkinPartition; }
  void SetSkinPartition(NiSkinPartition* partition) { m_spSkinPartition = partition; }

  // The bound of the skinned geometry in its model space. Without bones the bound passed
  // in (the geometry data's) stays.
  virtual void UpdateModelBound(NiBoundSphere& bound);

protected:
  void CopyMembers(NiSkinInstance* dest, NiCloningProcess& process);

  NiSkinPartitionPtr m_spSkinPartition;
};

using NiSkinInstancePtr = NiPointer<NiSkinInstance>;
