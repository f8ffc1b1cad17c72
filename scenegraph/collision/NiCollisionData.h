// Collision data of a scene object (least form): a bounding volume in model space and its copy
// placed by the object's world transform, refreshed by UpdateWorldData.
#pragma once
#include <memory>

#include "scenegraph/collision/NiBoundingVolume.h"
#include "scenegraph/core/scene/NiCollisionObject.h"

class NiCollisionData : public NiCollisionObject {
  NiDeclareRTTI
  NiDeclareClone(NiCollisionData)
public:
  explicit NiCollisionData(NiAVObject* sceneObject = nullptr);
  ~NiCollisionData() override;

  // Takes the volume (a sphere or a box; other kinds are kept but never placed).
  void SetModelSpaceABV(NiBoundingVolume* volume);
  const NiBoundingVolume* GetModelSpaceABV() const { return m_spModelABV.get(); }
  // The placed volume; null without a model-space one.
  const NiBoundingVolume* GetWorldSpaceABV();
  void UpdateWorldData() override;
  void RecreateWorldData() override;

private:
  std::unique_ptr<NiBoundingVolume> m_spModelABV;
  std::unique_ptr<NiBoundingVolume> m_spWorldABV;
};
