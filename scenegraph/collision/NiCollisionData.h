// Collision data of a scene object: how it takes part in collision tests (collision mode),
// whether a result found for it goes on to its parent (propagation mode), its bounding volume in
// model space and the copy placed by the object's world transform, the velocities of moving
// tests, and what triangle tests need: the geometry's vertices in world space and an
// oriented-box tree over its triangles. Read from and written to NIF files as "NiCollisionData".
#pragma once
#include <cstdint>
#include <memory>

#include "scenegraph/collision/NiBoundingVolume.h"
#include "scenegraph/core/scene/NiCollisionObject.h"

class NiOBBTree;
struct NiCollisionContact;

// Called with each contact a tree query finds: 0 goes on searching, 1 or 2 stop it.
using NiCollisionCallback = int (*)(NiCollisionContact& contact);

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

  // The record of the older initialisation entry (Initialize).
  struct InitRecord {
    NiAVObject* sceneObject = nullptr;
    uint32_t propagationMode = PROPAGATE_ALWAYS;
    bool hasVolume = false;
    NiNifStream* stream = nullptr;
  };

  explicit NiCollisionData(NiAVObject* sceneObject = nullptr);
  ~NiCollisionData() override;

  // Then keeps the geometry's positions and triangles for the triangle modes.
  void SetSceneObject(NiAVObject* sceneObject) override;
  // Takes an InitRecord: the scene object, the propagation mode and, when flagged, the volume
  // read from the stream.
  void Initialize(void* record) override;
  // On geometry with data, the modes USE_OBB and USE_TRI keep its positions, normals, indices
  // and bone data (keep bits 0x33).
  static void MarkGeometryDataKept(NiAVObject* object, uint32_t collisionMode);

  // Takes the volume and makes its world copy (placed when a scene object is set); null
  // leaves neither.
  void SetModelSpaceABV(NiBoundingVolume* volume);
  const NiBoundingVolume* GetModelSpaceABV() const { return m_spModelABV.get(); }
  // The world copy brought up to date; null without a model-space volume.
  const NiBoundingVolume* GetWorldSpaceABV();
  // The world volume follows the scene object's world transform; the world vertices go stale.
  void UpdateWorldData() override;
  // Nothing to do: the world data follow from the next update.
  void RecreateWorldData() override {}
  void AddViewerStrings(NiViewerTextArray* strings) override;

  uint32_t GetPropagationMode() const { return m_ePropagationMode; }
  void SetPropagationMode(uint32_t mode) { m_ePropagationMode = mode; }
  uint32_t GetCollisionMode() const { return m_eCollisionMode; }
  void SetCollisionMode(uint32_t mode) { m_eCollisionMode = mode; }
  const GePoint3& GetLocalVelocity() const { return m_kLocalVelocity; }
  void SetLocalVelocity(const GePoint3& v) { m_kLocalVelocity = v; }
  const GePoint3& GetWorldVelocity() const { return m_kWorldVelocity; }
  void SetWorldVelocity(const GePoint3& v) { m_kWorldVelocity = v; }
  NiCollisionCallback GetCollideCallback() const { return m_pfnCollideCallback; }
  void SetCollideCallback(NiCollisionCallback callback) { m_pfnCollideCallback = callback; }

  // On triangle geometry without world vertices: an array for the data's vertex count, stale.
  void CreateWorldVertices();
  // On geometry with world vertices that are stale: the data's active vertices placed by the
  // world transform. An array made for another vertex count is made anew for the current one,
  // and a tree over the old one is built anew over it.
  void UpdateWorldVertices();
  // Null until made; the counts of the geometry the array was made for.
  const GePoint3* GetWorldVertices() const { return m_pkWorldVertex.get(); }
  bool WorldVerticesNeedUpdate() const { return m_bWorldVerticesNeedUpdate; }
  uint16_t GetWorldVertexCount() const { return m_usNumVertices; }
  uint16_t GetWorldTriangleCount() const { return m_usNumTriangles; }
  // On a triangle shape or strips without a tree: makes and updates the world vertices, then
  // builds the tree over the triangles whose indices lie in the vertex arrays (strips: whose
  // three indices differ). No such triangle builds no tree.
  void CreateOBBTree(int32_t splitThreshold);
  NiOBBTree* GetOBBTree() const { return m_pkOBBTree; }

private:
  GePoint3 m_kLocalVelocity;
  GePoint3 m_kWorldVelocity;
  uint32_t m_ePropagationMode = PROPAGATE_ALWAYS;
  uint32_t m_eCollisionMode = NOTEST;
  std::unique_ptr<NiBoundingVolume> m_spModelABV;
  std::unique_ptr<NiBoundingVolume> m_spWorldABV;
  // Owned.
  NiOBBTree* m_pkOBBTree = nullptr;
  NiCollisionCallback m_pfnCollideCallback = nullptr;
  std::unique_ptr<GePoint3[]> m_pkWorldVertex;
  bool m_bWorldVerticesNeedUpdate = false;
  uint16_t m_usNumVertices = 0;
  uint16_t m_usNumTriangles = 0;
};

using NiCollisionDataPtr = NiPointer<NiCollisionData>;
