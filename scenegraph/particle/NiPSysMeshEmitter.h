// An emitter that sprays particles from scene meshes: from a random vertex, a triangle's centre
// or surface, or an edge's middle or length, of rigid meshes (their model data) or skinned ones
// (vertices deformed by their bones, through the skin partition), optionally along the mesh
// normal. The point and velocity are carried from the mesh's space into the system's.
// NIF block, after the emitter part: a mesh count and that many links, the initial velocity type,
// the emission type (uint32 each) and the emission axis (3 floats).
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/particle/NiPSysEmitter.h"

class NiPSysMeshEmitter : public NiPSysEmitter {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysMeshEmitter)
  NiDeclareClone(NiPSysMeshEmitter)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  enum InitVelocityType : int32_t {
    NI_VELOCITY_USE_NORMALS = 0,
    NI_VELOCITY_USE_RANDOM = 1,
    NI_VELOCITY_USE_DIRECTION = 2,
  };
  enum EmissionType : int32_t {
    NI_EMIT_FROM_VERTICES = 0,
    NI_EMIT_FROM_FACE_CENTER = 1,
    NI_EMIT_FROM_EDGE_CENTER = 2,
    NI_EMIT_FROM_FACE_SURFACE = 3,
    NI_EMIT_FROM_EDGE_SURFACE = 4,
  };

  NiPSysMeshEmitter() = default;
  NiPSysMeshEmitter(const char* name, uint32_t order, int32_t velocityType, int32_t emissionType,
                    const GePoint3& emissionAxis)
      : NiPSysEmitter(name, order), m_eInitVelocityType(velocityType), m_eEmissionType(emissionType),
        m_kEmitAxis(emissionAxis) {}

  void ComputeInitialPositionAndVelocity(GePoint3& position, NiPSysParticleInfo& particle) override;

  // Into the first empty slot (or appended), with the mesh's skin partition when it has one;
  // the mesh data keeps its arrays on the CPU. Null is ignored.
  void AddEmitterMesh(NiGeometry* mesh);
  uint32_t GetEmitterMeshCount() const { return uint32_t(m_kGeomEmitterArray.size()); }
  NiGeometry* GetEmitterMeshAt(uint32_t i) const {
    return i < m_kGeomEmitterArray.size() ? m_kGeomEmitterArray[i].Get() : nullptr;
  }
  // The partition the skinned routines read for slot i (built from the skin data when missing).
  NiSkinPartition* GetSkinPartitionAt(uint32_t i) const {
    return i < m_kSkinPartitions.size() ? m_kSkinPartitions[i].partition.Get() : nullptr;
  }

  int32_t GetInitVelocityType() const { return m_eInitVelocityType; }
  void SetInitVelocityType(int32_t type) { m_eInitVelocityType = type; }
  int32_t GetEmissionType() const { return m_eEmissionType; }
  void SetEmissionType(int32_t type) { m_eEmissionType = type; }
  const GePoint3& GetEmissionAxis() const { return m_kEmitAxis; }
  void SetEmissionAxis(const GePoint3& axis) { m_kEmitAxis = axis; }

  void ProcessClone(NiCloningProcess& process) override;

private:
  struct PartitionHolder {
    NiSkinPartitionPtr partition;
    // Checked against the mesh and the skin once, at the first emission.
    bool checked = false;
    // A partition that failed its build or its check: the mesh emits nothing.
    bool failed = false;
  };
  // Corners of a triangle, or the ends of an edge, in the mesh's space; false when the mesh
  // cannot give them.
  bool EmitRigid(NiGeometry* mesh, int32_t routine, const GePoint3& incoming, GePoint3& p, GePoint3& v);
  bool EmitSkinned(NiGeometry* mesh, uint32_t slot, int32_t routine, const GePoint3& incoming, GePoint3& p,
                   GePoint3& v);
  bool PrepareSkin(NiGeometry* mesh, uint32_t slot);
  void Place(NiGeometry* mesh, const GePoint3& p, GePoint3 v, GePoint3& position, NiPSysParticleInfo& particle);

  std::vector<NiPointer<NiGeometry>> m_kGeomEmitterArray;
  std::vector<PartitionHolder> m_kSkinPartitions;
  int32_t m_eInitVelocityType = NI_VELOCITY_USE_NORMALS;
  int32_t m_eEmissionType = NI_EMIT_FROM_VERTICES;
  GePoint3 m_kEmitAxis{1.0f, 0.0f, 0.0f};
};
