/*
 * Picks the start position and velocity of a new particle from the surface of one of several
 * emitter meshes. A mesh slot is drawn at random, then a vertex, triangle or edge of that mesh
 * gives a point and, if wanted, a velocity along the normal, both in the mesh's own space. Skinned
 * meshes take a separate path that works on skin partitions and deforms just the vertices it
 * needs. A last step moves the result by the mesh's transform and settles the velocity. Mesh slots
 * and partition holders share one index, so both arrays must be changed together.
 */
#include "scenegraph/particle/NiPSysMeshEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiPSysRandom.h"
#include "scenegraph/particle/NiPSysSourceObject.h"
#include "scenegraph/particle/NiParticleSystem.h"

NiImplementRTTI(NiPSysMeshEmitter, NiPSysEmitter);
NiImplementCreate(NiPSysMeshEmitter)

namespace {

// Averages three corners by multiplication; used for both positions and normals.
constexpr float kMeshEmitThird = 0.33333334f;
// Triangles tried from the drawn one before a degenerate one is taken anyway.
constexpr uint32_t kMeshEmitTries = 6;
// The mesh data's arrays the emitter reads stay on the CPU.
constexpr uint8_t kMeshEmitKeepFlags = 0x33;

// The five emission types come down to these three ways of choosing corners. Centre and surface
// types share a routine, which looks at m_eEmissionType again at its end to choose between the
// middle and a random point.
enum MeshEmitRoutine { kMeshEmitVertex, kMeshEmitFace, kMeshEmitEdge };

// trunc(u x n), with n itself taken as n - 1; 0 for n = 0.
uint32_t MeshEmitDraw(uint32_t n) {
  // Without this the clamp below would return 0 - 1, which wraps to the largest uint32_t.
  if (n == 0) return 0;
  const uint32_t i = uint32_t(NiPSysUnitRandom() * float(n));
  // Catches a random value of 1 and products that round up to n: with n = 5, 0.5 gives 2, while
  // 1.0 gives 5 and is returned as 4.
  return i >= n ? n - 1 : i;
}

// a x (1 / sqrt(a)) by the bit trick and one Newton step.
float MeshEmitFastSqrt(float a) {
  // The bits are copied with memcpy because reading a float through an integer pointer is
  // undefined behaviour. The input must not be negative. For 0 the estimate y stays finite, so the
  // product is 0 with no division by zero; for 0.25 the result is about 0.4992 rather than 0.5.
  uint32_t bits = 0;
  std::memcpy(&bits, &a, 4);
  bits = 0x5F3759DFu - (bits >> 1);
  float y = 0.0f;
  std::memcpy(&y, &bits, 4);
  y = y * (1.5f - 0.5f * a * y * y);
  return a * y;
}

// Takes its argument by value so that a sum can be normalised inside an expression without
// changing the caller's vector.
GePoint3 MeshEmitUnit(GePoint3 v) {
  v.Unitize();
  return v;
}

// The emission type may come straight from a file, so a value outside the enum is possible; it
// falls to the vertex routine.
int32_t MeshEmitRoutineFor(int32_t emissionType) {
  switch (emissionType) {
    case NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER:
    case NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE: return kMeshEmitFace;
    case NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER:
    case NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE: return kMeshEmitEdge;
    default: return kMeshEmitVertex;
  }
}

const char* MeshEmitVelocityName(int32_t type) {
  switch (type) {
    case NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS: return "NI_VELOCITY_USE_NORMALS";
    case NiPSysMeshEmitter::NI_VELOCITY_USE_RANDOM: return "NI_VELOCITY_USE_RANDOM";
    case NiPSysMeshEmitter::NI_VELOCITY_USE_DIRECTION: return "NI_VELOCITY_USE_DIRECTION";
    default: return "UNKNOWN!!!";
  }
}

const char* MeshEmitEmissionName(int32_t type) {
  switch (type) {
    case NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES: return "NI_EMIT_FROM_VERTICES";
    case NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER: return "NI_EMIT_FROM_FACE_CENTER";
    case NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER: return "NI_EMIT_FROM_EDGE_CENTER";
    case NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE: return "NI_EMIT_FROM_FACE_SURFACE";
    case NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE: return "NI_EMIT_FROM_EDGE_SURFACE";
    default: return "UNKNOWN!!!";
  }
}

// The corner pair of edge e of a triangle: (0, 1), (1, 2) or (0, 2).
void MeshEmitEdgeCorners(uint32_t edge, uint32_t& first, uint32_t& second) {
  first = edge == 1 ? 1 : 0;
  second = edge == 0 ? 1 : 2;
}

// A deformed vertex of one partition: its mesh vertex moved and turned by its weighted bones.
struct MeshEmitSkin {
  // All pointers are borrowed and must outlive the struct, which EmitSkinned builds on the stack
  // for one particle. Everything but normals must be set before Deform is called.
  const NiSkinInstance* skin = nullptr;
  const NiSkinData* skinData = nullptr;
  const NiSkinPartition::Partition* partition = nullptr;
  const GePoint3* positions = nullptr;
  const GePoint3* normals = nullptr;
  uint32_t meshVertices = 0;
  // Takes world space to the skin's space, so deformed points come out in the mesh's space, as
  // those of a rigid mesh do.
  GeTransform rootToSkin;

  // k counts the partition's own vertices, not the mesh's; the vertex map translates it. On false
  // the outputs may be untouched and the caller gives up on the particle.
  bool Deform(uint32_t k, GePoint3& position, GePoint3& normal) const {
    const NiSkinPartition::Partition& p = *partition;
    if (k >= p.m_usVertices || !p.m_pusVertexMap || !p.m_pfWeights || !p.m_pusBones) return false;
    const uint32_t vertex = p.m_pusVertexMap[k];
    if (vertex >= meshVertices) return false;
    const GePoint3 bindPosition = positions[vertex];
    // Stands in for a missing normal so that the loop can run the same way with or without
    // normals.
    const GePoint3 bindNormal = normals ? normals[vertex] : GePoint3{1.0f, 0.0f, 0.0f};
    position = GePoint3{0.0f, 0.0f, 0.0f};
    normal = GePoint3{0.0f, 0.0f, 0.0f};
    for (uint32_t j = 0; j < p.m_usBonesPerVertex; ++j) {
      // Weights and palette entries lie vertex by vertex: with 4 bones per vertex, influence 2 of
      // vertex 5 is entry 5 * 4 + 2 = 22.
      const uint32_t influence = k * p.m_usBonesPerVertex + j;
      // Two steps lead to the bone: the palette gives a slot within the partition, and m_pusBones
      // turns that slot into the skin's bone index. Without a palette the influence number itself
      // is the slot, so all vertices of the partition share the same bones.
      const uint32_t slot = p.m_pucBonePalette ? p.m_pucBonePalette[influence] : j;
      if (slot >= p.m_usBones) continue;
      const uint32_t bone = p.m_pusBones[slot];
      const NiAVObject* boneObject = skin->GetBone(bone);
      if (bone >= skinData->GetBoneCount() || !boneObject) continue;
      const float weight = p.m_pfWeights[influence];
      // Read from right to left: bind pose to bone space, bone space to world by the bone's
      // current transform, then world to skin space. Changing the order would mix spaces.
      const GeTransform m = rootToSkin * boneObject->GetWorldTransform() * skinData->GetBoneData()[bone].m_kSkinToBone;
      position += weight * m.Apply(bindPosition);
      normal += weight * (m.rotation * bindNormal);
    }
    // A weighted sum of turned normals is in general shorter than 1, and callers multiply the
    // normal by a speed.
    normal.Unitize();
    return true;
  }
};

}  // namespace

// Fills the first empty slot before growing the array. The same mesh may be added twice; it then
// holds two slots and is drawn twice as often. Null is ignored, which lets LinkObject pass in
// failed casts directly.
void NiPSysMeshEmitter::AddEmitterMesh(NiGeometry* mesh) {
  if (!mesh) return;
  size_t slot = 0;
  while (slot < m_kGeomEmitterArray.size() && m_kGeomEmitterArray[slot]) ++slot;
  if (slot == m_kGeomEmitterArray.size()) m_kGeomEmitterArray.emplace_back();
  m_kGeomEmitterArray[slot] = mesh;
  // The holder stands at the mesh's index.
  if (m_kSkinPartitions.size() < m_kGeomEmitterArray.size()) m_kSkinPartitions.resize(m_kGeomEmitterArray.size());
  // A fresh holder clears the checked and failed marks a former mesh may have left in this slot,
  // so PrepareSkin looks at the new mesh from the start.
  m_kSkinPartitions[slot] = PartitionHolder{};
  if (NiSkinInstance* skin = mesh->GetSkinInstance()) m_kSkinPartitions[slot].partition = skin->GetSkinPartition();
  if (NiGeometryData* data = mesh->GetModelData()) data->SetKeepFlags(uint8_t(data->GetKeepFlags() | kMeshEmitKeepFlags));
}

// Finds or builds the partition of a skinned mesh the first time it is drawn, and remembers the
// outcome, failure included, so that later particles pay nothing. Sources are tried in order: the
// partition held since the mesh was added, the one the skin instance has now, then one built from
// the skin data. The slot must already have a holder, which AddEmitterMesh provides.
bool NiPSysMeshEmitter::PrepareSkin(NiGeometry* mesh, uint32_t slot) {
  PartitionHolder& holder = m_kSkinPartitions[slot];
  if (holder.checked) return !holder.failed;
  holder.checked = true;
  NiSkinInstance* skin = mesh->GetSkinInstance();
  auto* data = NiDynamicCast<NiTriBasedGeomData>(mesh->GetModelData());
  if (NiDynamicCast<NiTriBasedGeom>(mesh) && data && skin) {
    if (holder.partition) {
      // Taken from the skin instance when the mesh was added.
    } else if (NiSkinPartition* partition = skin->GetSkinPartition()) {
      holder.partition = partition;
    } else if (NiSkinData* skinData = skin->GetSkinData()) {
      // Held by a smart pointer, so a partition for which MakePartitions fails is released at the
      // end of this branch.
      NiSkinPartitionPtr built = new NiSkinPartition;
      const uint32_t bones = std::max<uint32_t>(skinData->GetBoneCount(), 4);
      if (built->MakePartitions(data, skinData, bones, 4, true)) holder.partition = built;
    }
  }
  // A partition must name the mesh's vertices and the skin's bones.
  if (holder.partition && skin && skin->GetSkinData() &&
      !(holder.partition->FitsMesh(data ? data->GetVertexCount() : 0) &&
        holder.partition->FitsSkin(skin->GetSkinData()->GetBoneCount())))
    holder.partition = nullptr;
  // A partition object with no partitions in it counts as a failure too, as there would be nothing
  // to draw from.
  holder.failed = !holder.partition || holder.partition->GetPartitionCount() == 0;
  if (holder.failed) holder.partition = nullptr;
  return !holder.failed;
}

// Leaves both position and particle as they came in when no mesh is present or the drawn one
// yields no point; nothing is written until Place.
void NiPSysMeshEmitter::ComputeInitialPositionAndVelocity(GePoint3& position, NiPSysParticleInfo& particle) {
  uint32_t present = 0;
  for (const NiPointer<NiGeometry>& mesh : m_kGeomEmitterArray) present += mesh ? 1 : 0;
  if (present == 0) return;
  const uint32_t slot = MeshEmitDraw(present);
  NiGeometry* mesh = slot < m_kGeomEmitterArray.size() ? m_kGeomEmitterArray[slot].Get() : nullptr;
  if (!mesh) return;
  const int32_t routine = MeshEmitRoutineFor(m_eEmissionType);
  GePoint3 p{0.0f, 0.0f, 0.0f};
  // Starts from the particle's own velocity, which survives if the emission routine has no normals
  // to use.
  GePoint3 v = particle.m_kVelocity;
  bool placed = false;
  // A skinned mesh whose partition cannot be used emits nothing; it does not fall back to its
  // undeformed vertices.
  if (mesh->GetSkinInstance()) {
    placed = PrepareSkin(mesh, slot) && EmitSkinned(mesh, slot, routine, particle.m_kVelocity, p, v);
  } else {
    placed = EmitRigid(mesh, routine, particle.m_kVelocity, p, v);
  }
  if (placed) Place(mesh, p, v, position, particle);
}

// Works in the mesh's space: fills p, and v only when normals are asked for and present. False
// means no point could be found, for example when there are no vertices, no triangles or a corner
// index out of range.
bool NiPSysMeshEmitter::EmitRigid(NiGeometry* mesh, int32_t routine, const GePoint3& incoming, GePoint3& p,
                                  GePoint3& v) {
  NiGeometryData* data = mesh->GetModelData();
  const GePoint3* positions = data ? data->GetVertices() : nullptr;
  if (!positions) return false;
  const uint32_t count = data->GetVertexCount();
  const GePoint3* normals = data->GetNormals();
  const bool useNormals = m_eInitVelocityType == NI_VELOCITY_USE_NORMALS && normals;
  // The incoming velocity gives only its length here; the direction comes from the normal.
  const float speed = std::sqrt(incoming.SqrLength());
  // Lines have no faces, so face emission becomes edge emission. As m_eEmissionType stays a face
  // type, the point is then always the middle of the segment, even for NI_EMIT_FROM_FACE_SURFACE.
  if (routine == kMeshEmitFace && NiDynamicCast<NiLines>(mesh)) routine = kMeshEmitEdge;
  if (routine == kMeshEmitVertex) {
    if (count == 0) return false;
    const uint32_t i = std::min<uint32_t>(uint32_t(NiPSysUnitRandom() * float(count - 1)), count - 1);
    p = positions[i];
    if (useNormals) v = normals[i] * speed;
    return true;
  }
  uint32_t corners[3] = {0, 0, 0};
  if (NiDynamicCast<NiTriBasedGeom>(mesh)) {
    auto* tris = NiDynamicCast<NiTriBasedGeomData>(data);
    const uint32_t triangles = tris ? tris->GetTriangleCount() : 0;
    if (triangles == 0) return false;
    uint32_t t = MeshEmitDraw(triangles);
    // Steps to the next triangle, wrapping at the end, while two corners share an index. Starting
    // at 9 of 10 triangles, it looks at 9, 0, 1, 2, 3 and 4 at most, so a mesh made only of
    // degenerate triangles still ends the loop.
    for (uint32_t tries = 1;; ++tries) {
      uint16_t a = 0, b = 0, c = 0;
      tris->GetTriangleIndices(uint16_t(t), a, b, c);
      corners[0] = a, corners[1] = b, corners[2] = c;
      const bool degenerate = a == b || b == c || a == c;
      if (!degenerate || tries == kMeshEmitTries) break;
      t = (t + 1) % triangles;
    }
    // The indices are the mesh's own data and are checked before they are used to read positions
    // and normals.
    for (uint32_t corner : corners) {
      if (corner >= count) return false;
    }
  } else if (NiDynamicCast<NiLines>(mesh)) {
    if (routine != kMeshEmitEdge || count < 2) return false;
    // Segment i joins vertices i and i + 1. Drawing from count - 1 keeps i + 1 in range: 4
    // vertices give i from 0 to 2.
    const uint32_t i = MeshEmitDraw(count - 1);
    corners[0] = i;
    corners[1] = i + 1;
  } else {
    return false;
  }
  if (routine == kMeshEmitFace) {
    const GePoint3 a = positions[corners[0]], b = positions[corners[1]], c = positions[corners[2]];
    p = (a + b + c) * kMeshEmitThird;
    if (useNormals)
      v = MeshEmitUnit((normals[corners[0]] + normals[corners[1]] + normals[corners[2]]) * kMeshEmitThird) * speed;
    if (m_eEmissionType == NI_EMIT_FROM_FACE_SURFACE) {
      const float r1 = NiPSysUnitRandom();
      const float r2 = NiPSysUnitRandom();
      // Moves from b towards a point on the side a to c. The square root evens out the density,
      // which would otherwise crowd at b. With r1 = 0.25 and r2 = 0.5 the root is about 0.5,
      // giving roughly 0.25a + 0.5b + 0.25c. The velocity keeps the averaged normal wherever the
      // point lands.
      p = b + MeshEmitFastSqrt(r1) * (r2 * (c - a) - (b - a));
    }
    return true;
  }
  uint32_t first = 0, second = 1;
  if (NiDynamicCast<NiTriBasedGeom>(mesh)) {
    uint32_t pair[2];
    MeshEmitEdgeCorners(uint32_t(rand() % 3), pair[0], pair[1]);
    first = corners[pair[0]];
    second = corners[pair[1]];
  } else {
    first = corners[0];
    second = corners[1];
  }
  const GePoint3 a = positions[first], b = positions[second];
  p = (a + b) * 0.5f;
  if (useNormals) v = MeshEmitUnit((normals[first] + normals[second]) * 0.5f) * speed;
  if (m_eEmissionType == NI_EMIT_FROM_EDGE_SURFACE) p = a + (b - a) * NiPSysUnitRandom();
  return true;
}

// The counterpart of EmitRigid for a skinned mesh: draws a partition first, then a vertex,
// triangle or edge inside it, and deforms only those corners. PrepareSkin must have succeeded for
// this slot. Each partition is equally likely, whatever its size.
bool NiPSysMeshEmitter::EmitSkinned(NiGeometry* mesh, uint32_t slot, int32_t routine, const GePoint3& incoming,
                                    GePoint3& p, GePoint3& v) {
  NiSkinInstance* skin = mesh->GetSkinInstance();
  NiSkinPartition* partitions = m_kSkinPartitions[slot].partition;
  NiGeometryData* data = mesh->GetModelData();
  if (!NiDynamicCast<NiTriBasedGeom>(mesh) || !skin || !skin->GetSkinData() || !partitions || !data ||
      !data->GetVertices())
    return false;
  MeshEmitSkin deform;
  deform.skin = skin;
  deform.skinData = skin->GetSkinData();
  deform.positions = data->GetVertices();
  deform.normals = data->GetNormals();
  deform.meshVertices = data->GetVertexCount();
  GeTransform rootWorld;
  // Without a root parent the identity stays, and the bones' world transforms are used as they
  // are.
  rootWorld.MakeIdentity();
  if (const NiAVObject* root = skin->GetRootParent()) rootWorld = root->GetWorldTransform();
  deform.rootToSkin = deform.skinData->GetRootParentToSkin() * rootWorld.Invert();
  const uint32_t count = partitions->GetPartitionCount();
  if (count == 0) return false;
  const NiSkinPartition::Partition& partition =
      partitions->GetPartitions()[std::min<uint32_t>(MeshEmitDraw(count), count - 1)];
  deform.partition = &partition;
  const float speed = std::sqrt(incoming.SqrLength());
  // A partition without a triangle list can still emit from its vertices, so face and edge
  // emission change to that instead of failing.
  if (routine != kMeshEmitVertex && (partition.m_usTriangles == 0 || !partition.m_pusTriList)) routine = kMeshEmitVertex;
  if (routine == kMeshEmitVertex) {
    if (partition.m_usVertices == 0) return false;
    const uint32_t k = std::min<uint32_t>(uint32_t(NiPSysUnitRandom() * float(partition.m_usVertices - 1)),
                                          uint32_t(partition.m_usVertices) - 1);
    GePoint3 n;
    if (!deform.Deform(k, p, n)) return false;
    if (m_eInitVelocityType == NI_VELOCITY_USE_NORMALS && deform.normals) v = n * speed;
    return true;
  }
  const uint32_t t = std::min<uint32_t>(MeshEmitDraw(partition.m_usTriangles), partition.m_usTriangles - 1u);
  // In a strip each index starts a new triangle, in a plain list every third one does: for t = 4
  // the corners are entries 4, 5, 6 or 12, 13, 14.
  const uint32_t first = partition.m_usStrips ? t : 3 * t;
  if (first + 2 >= partition.GetTriangleListLength()) return false;
  // These are the partition's vertex numbers, which Deform maps to the mesh; they must not index
  // the mesh's arrays directly.
  const uint32_t corners[3] = {partition.m_pusTriList[first], partition.m_pusTriList[first + 1],
                               partition.m_pusTriList[first + 2]};
  const bool normalsVelocity = m_eInitVelocityType == NI_VELOCITY_USE_NORMALS;
  if (routine == kMeshEmitFace) {
    GePoint3 at[3], n[3];
    for (int c = 0; c < 3; ++c) {
      if (!deform.Deform(corners[c], at[c], n[c])) return false;
    }
    p = (at[0] + at[1] + at[2]) * kMeshEmitThird;
    if (normalsVelocity) v = MeshEmitUnit((n[0] + n[1] + n[2]) / 3.0f) * speed;
    if (m_eEmissionType == NI_EMIT_FROM_FACE_SURFACE) {
      const float r1 = NiPSysUnitRandom();
      const float r2 = NiPSysUnitRandom();
      // Same formula as for a rigid face, but on corners already deformed, so the point follows
      // the current pose.
      p = at[1] + MeshEmitFastSqrt(r1) * (r2 * (at[2] - at[0]) - (at[1] - at[0]));
    }
    return true;
  }
  uint32_t pair[2];
  MeshEmitEdgeCorners(uint32_t(rand() % 3), pair[0], pair[1]);
  GePoint3 a, b, na, nb;
  if (!deform.Deform(corners[pair[0]], a, na) || !deform.Deform(corners[pair[1]], b, nb)) return false;
  p = (a + b) * 0.5f;
  if (normalsVelocity) v = MeshEmitUnit((na + nb) * 0.5f) * speed;
  if (m_eEmissionType == NI_EMIT_FROM_EDGE_SURFACE) p = a + (b - a) * NiPSysUnitRandom();
  return true;
}

// Shared last step of both paths. v is passed by value because the random and direction types
// replace it entirely; just the normals type makes use of what the emission routine computed.
void NiPSysMeshEmitter::Place(NiGeometry* mesh, const GePoint3& p, GePoint3 v, GePoint3& position,
                              NiPSysParticleInfo& particle) {
  const GeTransform t = NiPSysSourceTransform(GetSystemPointer(), mesh);
  position = t.translate + t.scale * (t.rotation * p);
  switch (m_eInitVelocityType) {
    // Only the rotation is applied, so a scaled mesh changes where particles start but not how
    // fast they leave.
    case NI_VELOCITY_USE_NORMALS: v = t.rotation * v; break;
    case NI_VELOCITY_USE_RANDOM: {
      const float x = NiPSysSymmetricRandom();
      const float y = NiPSysSymmetricRandom();
      const float z = NiPSysSymmetricRandom();
      const GePoint3 d = MeshEmitUnit(GePoint3{x, y, z});
      // The variation is spread evenly around the speed: speed 10 and variation 4 give 8 to 12.
      v = d * ((NiPSysUnitRandom() - 0.5f) * m_fSpeedVar + m_fSpeed);
      break;
    }
    case NI_VELOCITY_USE_DIRECTION: {
      const GePoint3 d = t.rotation * m_kEmitAxis;
      const float s = (NiPSysUnitRandom() - 0.5f) * m_fSpeedVar + m_fSpeed;
      // The axis is normalised after turning, so its length has no effect on the speed.
      v = MeshEmitUnit(d) * s;
      break;
    }
    // An unknown type, possible since files are read unchecked, keeps the velocity that came in.
    default: break;
  }
  particle.m_kVelocity = v;
}

// ---- streaming, comparison, cloning, texts ------------------------------------------------------

void NiPSysMeshEmitter::LoadBinary(NiNifStream& stream) {
  NiPSysEmitter::LoadBinary(stream);
  // Only notes the mesh links; LinkObject takes them up with NextLinkCount once objects can be
  // resolved. The order of reads here must match the writes in SaveBinary.
  stream.ReadLinkCount();
  uint32_t velocity = 0, emission = 0;
  stream.ReadValue(velocity);
  stream.ReadValue(emission);
  m_eInitVelocityType = int32_t(velocity);
  m_eEmissionType = int32_t(emission);
  NiPSysReadFinite(stream, m_kEmitAxis, GePoint3{1.0f, 0.0f, 0.0f});
}

void NiPSysMeshEmitter::LinkObject(NiNifStream& stream) {
  NiPSysEmitter::LinkObject(stream);
  const uint32_t count = stream.NextLinkCount();
  m_kGeomEmitterArray.clear();
  m_kSkinPartitions.clear();
  m_kGeomEmitterArray.reserve(count);
  // Each link is resolved even if it is null or not a geometry, so that the next one lines up.
  // Such entries are then dropped, and the array may end up shorter than count.
  for (uint32_t i = 0; i < count; ++i) AddEmitterMesh(NiDynamicCast<NiGeometry>(stream.ResolveNextLink()));
}

bool NiPSysMeshEmitter::RegisterStreamables(NiNifStream& stream) {
  if (!NiPSysEmitter::RegisterStreamables(stream)) return false;
  for (const NiPointer<NiGeometry>& mesh : m_kGeomEmitterArray) {
    // Meshes the emitter refers to must be registered as well, since SaveBinary writes links to
    // them.
    if (mesh) mesh->RegisterStreamables(stream);
  }
  return true;
}

void NiPSysMeshEmitter::SaveBinary(NiNifStream& stream) {
  NiPSysEmitter::SaveBinary(stream);
  // The count includes empty slots, and a link is written for each of them, so the two always
  // agree.
  stream.WriteValue(uint32_t(m_kGeomEmitterArray.size()));
  for (const NiPointer<NiGeometry>& mesh : m_kGeomEmitterArray) stream.SaveLinkID(mesh);
  stream.WriteValue(uint32_t(m_eInitVelocityType));
  stream.WriteValue(uint32_t(m_eEmissionType));
  NiPSysWritePoint(stream, m_kEmitAxis);
}

// Meshes are compared slot by slot, so the same meshes in another order are not equal. Two empty
// slots match, and a shared mesh is accepted without a deep comparison. Partition holders are left
// out, being derived from the meshes.
bool NiPSysMeshEmitter::IsEqual(NiObject* other) {
  if (!NiPSysEmitter::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysMeshEmitter>(other);
  if (!o || m_kGeomEmitterArray.size() != o->m_kGeomEmitterArray.size()) return false;
  for (size_t i = 0; i < m_kGeomEmitterArray.size(); ++i) {
    NiGeometry* a = m_kGeomEmitterArray[i];
    NiGeometry* b = o->m_kGeomEmitterArray[i];
    if (!a || !b) {
      if (a != b) return false;
    } else if (a != b && !a->IsEqual(b)) {
      return false;
    }
  }
  return m_eInitVelocityType == o->m_eInitVelocityType && m_eEmissionType == o->m_eEmissionType &&
         m_kEmitAxis == o->m_kEmitAxis;
}

NiObject* NiPSysMeshEmitter::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysMeshEmitter;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysMeshEmitter::CopyMembers(NiPSysMeshEmitter* dest, NiCloningProcess& process) {
  NiPSysEmitter::CopyMembers(dest, process);
  dest->m_eInitVelocityType = m_eInitVelocityType;
  dest->m_eEmissionType = m_eEmissionType;
  dest->m_kEmitAxis = m_kEmitAxis;
  // The mesh list is left empty on purpose: ProcessClone fills it and takes an empty list as the
  // sign that it has not yet done so.
  dest->m_kGeomEmitterArray.clear();
  dest->m_kSkinPartitions.clear();
  dest->m_kGeomEmitterArray.reserve(m_kGeomEmitterArray.size());
}

void NiPSysMeshEmitter::ProcessClone(NiCloningProcess& process) {
  NiPSysEmitter::ProcessClone(process);
  auto* clone = NiDynamicCast<NiPSysMeshEmitter>(process.GetClone(this));
  // Once per clone: a second visit would add the meshes again.
  if (!clone || !clone->m_kGeomEmitterArray.empty()) return;
  for (const NiPointer<NiGeometry>& mesh : m_kGeomEmitterArray) {
    if (!mesh) continue;
    auto* cloned = NiDynamicCast<NiGeometry>(process.GetClone(mesh));
    // A mesh that was not cloned along is shared with the source. Going through AddEmitterMesh
    // gives the clone its own unchecked holders, and empty slots of the source are not carried
    // over.
    clone->AddEmitterMesh(cloned ? cloned : mesh.Get());
  }
}

void NiPSysMeshEmitter::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysEmitter::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysMeshEmitter"));
  for (const NiPointer<NiGeometry>& mesh : m_kGeomEmitterArray) strings->Add(NiPSysViewerObjectString("Emitter Object", mesh));
  strings->Add(NiGetViewerTextString("m_eInitVelocityType", MeshEmitVelocityName(m_eInitVelocityType)));
  strings->Add(NiGetViewerTextString("m_eEmissionType", MeshEmitEmissionName(m_eEmissionType)));
  // The label differs from the field's name, m_kEmitAxis.
  strings->Add(NiGetViewerValueString("m_kEmissionAxis.x", m_kEmitAxis.x));
  strings->Add(NiGetViewerValueString("m_kEmissionAxis.y", m_kEmitAxis.y));
  strings->Add(NiGetViewerValueString("m_kEmissionAxis.z", m_kEmitAxis.z));
}
