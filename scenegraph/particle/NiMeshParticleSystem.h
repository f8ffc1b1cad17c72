// Mesh particles: a particle system that draws each particle as a scene object. Its data keeps a
// container node whose child i is the mesh of particle i (children follow the particles when
// they die or move), and pools of spare meshes per generation; the mesh update modifier gives new
// particles an instance of their generation's mesh and places, turns, scales and animates each
// instance every step. The system updates, culls and draws the container instead of its points.
// NIF blocks: the mesh data, after the particle data, (after 10.1.0.0) the default pool size
// (uint32), the fill-pools byte, the pool count and each pool's capacity (uint32 each; 0 for no
// pool), then a link to the container; the system as a particle system; the update modifier,
// after the modifier part, a mesh count and that many links (its order is always 6500).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiPSysModifier.h"
#include "scenegraph/particle/NiParticleSystem.h"

class NiMeshPSysData : public NiPSysData {
  NiDeclareRTTI
  NiDeclareCreate(NiMeshPSysData)
  NiDeclareClone(NiMeshPSysData)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiMeshPSysData();
  // Room for `capacity` particles, `pools` pools of `defaultPoolSize` each, an empty container.
  NiMeshPSysData(uint16_t capacity, bool colors, bool rotationAngles, bool rotationSpeeds, uint32_t pools,
                 uint32_t defaultPoolSize, bool fillPoolsOnLoad = false);
  ~NiMeshPSysData() override;

  // The children from `count` on are released.
  void SetActiveVertexCount(uint16_t count) override;
  // The last particle's mesh moves into the gap; the removed one goes back to its pool.
  void RemoveParticle(uint16_t index) override;
  // The added particles' meshes are drawn from now on.
  void ResolveAddedParticles() override;

  // Shrinking drops the last pools; new pools hold the default pool size.
  void SetPoolCount(uint32_t count);
  uint32_t GetPoolCount() const { return uint32_t(m_kPools.size()); }
  // Capacity of pool g, 0 when there is none; its spare meshes.
  uint32_t GetPoolCapacity(uint32_t generation) const;
  uint32_t GetPoolSize(uint32_t generation) const;
  // Kept when the generation has a pool with room, else dropped.
  void ReturnMeshToPool(uint32_t generation, NiAVObject* mesh);
  // Fills the generation's pool to its capacity with default clones of the mesh.
  void FillPool(uint32_t generation, NiAVObject* mesh);
  // The pool's last mesh, taken out of it; null for an empty or absent pool.
  NiPointer<NiAVObject> TakeMeshFromPool(uint32_t generation);
  // The meshes waiting in every pool, for the renderer's purge.
  void ForEachPooledMesh(void (*visit)(NiAVObject*, void*), void* context) const;

  NiNode* GetParticleMeshes() const { return m_spParticleMeshes; }
  bool GetFillPoolsOnLoad() const { return m_bFillPoolsOnLoad; }
  void SetFillPoolsOnLoad(bool fill) { m_bFillPoolsOnLoad = fill; }
  uint32_t GetDefaultPoolSize() const { return m_uiDefaultPoolSize; }
  void SetDefaultPoolSize(uint32_t size) { m_uiDefaultPoolSize = size; }

  void ProcessClone(NiCloningProcess& process) override;
  // A linked container that has a parent is refused (replaced by an empty one).
  void PostLinkObject(NiNifStream& stream) override;
  // Refuses the container when it has a parent or is the object or one of its ancestors: the
  // container is the data's own, never a node of the tree the system draws in.
  void RefuseContainerAbove(const NiAVObject* object);

private:
  struct Pool {
    std::vector<NiPointer<NiAVObject>> meshes;
    uint32_t capacity = 0;
  };
  // A pool never needs more spare meshes than the data has particles.
  std::unique_ptr<Pool> NewPool(uint32_t capacity) const;
  Pool* PoolAt(uint32_t generation) const;

  NiPointer<NiNode> m_spParticleMeshes;
  bool m_bFillPoolsOnLoad = false;
  uint32_t m_uiDefaultPoolSize = 0;
  std::vector<std::unique_ptr<Pool>> m_kPools;
};

using NiMeshPSysDataPtr = NiPointer<NiMeshPSysData>;

class NiMeshParticleSystem : public NiParticleSystem {
  NiDeclareRTTI
  NiDeclareCreate(NiMeshParticleSystem)
  NiDeclareClone(NiMeshParticleSystem)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiMeshParticleSystem() = default;
  explicit NiMeshParticleSystem(NiMeshPSysData* data, bool worldSpace = true) : NiParticleSystem(data, worldSpace) {}

  NiMeshPSysData* GetMeshData() const;
  float GetLastUpdateTime() const { return m_fLastUpdate; }
  bool GetUpdateControllers() const { return m_bUpdateControllers; }

  // Controllers of the properties and the system, the world data, then the update controller
  // last (the step and the meshes' placement see this frame's transform), then the bound.
  void UpdateDownwardPass(float time, bool updateControllers) override;
  void UpdateSelectedDownwardPass(float time) override;
  void UpdateRigidDownwardPass(float time) override;
  bool ComputeSelectiveUpdateFlags(bool& selectiveUpdate, bool forceTransforms, bool& rigid) override;
  // The container stands where the system stands.
  void UpdateWorldData() override;
  void UpdateWorldBound() override;
  void UpdatePropertiesDownward(NiPropertyState* state) override;
  void UpdateEffectsDownward(NiDynamicEffectState* state) override;
  void OnVisible(NiCullingProcess& culler) override;
  void PurgeRendererData(NiRenderer* renderer) override;
  // The data's container may not stand in this system's own tree.
  void PostLinkObject(NiNifStream& stream) override;

private:
  float m_fLastUpdate = 0.0f;
  bool m_bUpdateControllers = true;
};

class NiPSysMeshUpdateModifier : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysMeshUpdateModifier)
  NiDeclareClone(NiPSysMeshUpdateModifier)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  static constexpr uint32_t ORDER = 6500;

  NiPSysMeshUpdateModifier() { m_uiOrder = ORDER; }
  explicit NiPSysMeshUpdateModifier(const char* name) : NiPSysModifier(name, ORDER) {}

  // Places, turns and scales each particle's instance and updates it at the particle's age.
  bool Update(float time, NiPSysData* data) override;
  // A pooled or freshly cloned instance of the generation's mesh at the particle's index; a
  // generation whose mesh is null gets none.
  void Initialize(NiPSysData* data, uint16_t particle) override;

  uint32_t GetMeshCount() const { return uint32_t(m_kMeshes.size()); }
  NiAVObject* GetMeshAt(uint32_t i) const { return i < m_kMeshes.size() ? m_kMeshes[i].Get() : nullptr; }
  // Mesh for generation i (the last serves every later generation).
  void SetMeshAt(uint32_t i, NiAVObject* mesh);

  void ProcessClone(NiCloningProcess& process) override;
  // Sizes (old files) or fills (when the data asks) the data's pools.
  void PostLinkObject(NiNifStream& stream) override;

private:
  std::vector<NiPointer<NiAVObject>> m_kMeshes;
};
