// Abstract link between a scene object and its collision data. The scene object owns it
// through a counted reference; the collision object points back without one.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"

class NiAVObject;

class NiCollisionObject : public NiObject {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  explicit NiCollisionObject(NiAVObject* sceneObject = nullptr);
  ~NiCollisionObject() override = default;

  NiAVObject* GetSceneObject() const { return m_pkSceneObject; }
  // Stores the pointer and tells the scene object when it does not point here yet.
  virtual void SetSceneObject(NiAVObject* sceneObject);
  virtual void UpdateWorldData() = 0;
  virtual void RecreateWorldData() = 0;
  virtual void Initialize(void* data);
  virtual void Convert(uint32_t version, void* data);
  void AddViewerStrings(NiViewerTextArray* strings) override;
  // A scene object read from a file is kept only when it owns this collision object;
  // otherwise it is cleared.
  void PostLinkObject(NiNifStream& stream) override;

protected:
  void CopyMembers(NiCollisionObject* dest, NiCloningProcess& process);

  NiAVObject* m_pkSceneObject = nullptr;
};

using NiCollisionObjectPtr = NiPointer<NiCollisionObject>;
