// Collision data of a scene object: how it takes part in collision tests (collision mode),
// whether a result found for it goes on to its parent (propagation mode), its bounding volume in
// model space and the copy placed by the object's world transform, and the velocities of moving
// tests. Read from and written to NIF files as "NiCollisionData".
#pragma once
#include <cstdint>
#include <memory>

#include "scenegraph/collision/NiBoundingVolume.h"
#include "scenegraph/core/scene/NiCollisionObject.h"

class NiCollisionData : public NiCollisionObject {
  NiDeclareRTTI
  NiDeclareClone(NiCollisionData)
  NiDeclareCreate(NiCollisionData)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  enum PropagationMode : uint32_t {
    PROPAGATE_ON_SUCCESS = 0,
    PROPAGATE_ON_FAILURE = 1,
    PROPAGATE_ALWAYS = 2,
    PROPAGATE_NEVER = 3,
  };
  enum CollisionMode : uint32_t { NOTEST = 0, USE_OBB = 1, USE_TRI = 2, USE_ABV = 4, USE_NIBOUND = 8 };
  // Files before this version store the older collision-mode codes.
  static constexpr uint32_t CURRENT_MODE_CODES_VERSION = (20u << 24) | (3u << 16) | (0u << 8) | 5u;
  // The current code of an older one: 0 OBB, 1 TRI, 2 ABV, 3 NOTEST, 4 NIBOUND.
  static uint32_t ConvertOlderCollisionMode(uint32_t older);

  explicit NiCollisionData(NiAVObject* sceneObject = nullptr);
  ~NiCollisionData() override;

  // Takes the volume and makes its world copy (placed when a scene object is set); null
  // leaves neither.
  void SetModelSpaceABV(NiBoundingVolume* volume);
  const NiBoundingVolume* GetModelSpaceABV() const { return m_spModelABV.get(); }
  // The world copy brought up to date; null without a model-space volume.
  const NiBoundingVolume* GetWorldSpaceABV();
  void UpdateWorldData() override;
  void RecreateWorldData() override;
  void AddViewerStrings(NiViewerTextArray* strings) override;

  uint32_t GetPropagationMode() const { return m_ePropagationMode; }
  void SetPropagationMode(uint32_t mode) { m_ePropagationMode = mode; }
  uint32_t GetCollisionMode() const { return m_eCollisionMode; }
  void SetCollisionMode(uint32_t mode) { m_eCollisionMode = mode; }
  const GePoint3& GetLocalVelocity() const { return m_kLocalVelocity; }
  void SetLocalVelocity(const GePoint3& v) { m_kLocalVelocity = v; }
  const GePoint3& GetWorldVelocity() const { return m_kWorldVelocity; }
  void SetWorldVelocity(const GePoint3& v) { m_kWorldVelocity = v; }

private:
  GePoint3 m_kLocalVelocity;
  GePoint3 m_kWorldVelocity;
  uint32_t m_ePropagationMode = PROPAGATE_ALWAYS;
  uint32_t m_eCollisionMode = NOTEST;
  std::unique_ptr<NiBoundingVolume> m_spModelABV;
  std::unique_ptr<NiBoundingVolume> m_spWorldABV;
};

using NiCollisionDataPtr = NiPointer<NiCollisionData>;
