/*
 * Binds a skin description to live scene objects and deforms vertices by their world transforms.
 * Entry i of m_ppkBones belongs to record i of the skin data, so the constructor, cloning and
 * linking size the array through AllocateBones. The destructor frees the bone array but not the
 * scene objects in it. Loading takes three passes: LoadBinary reads link ids, LinkObject resolves
 * them in the same order, and PostLinkObject settles who holds the partition and checks it against
 * the bone count.
 */
#include "scenegraph/core/skin/NiSkinInstance.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiSkinInstance, NiObject);
NiImplementCreate(NiSkinInstance)

namespace {

constexpr uint32_t kInstancePartitionVersion = NiNifVersion(10, 1, 0, 101);

// The element `index` of an array whose elements lie `stride` bytes apart.
inline GePoint3& Strided(GePoint3* base, uint32_t index, uint32_t stride) {
  return *reinterpret_cast<GePoint3*>(reinterpret_cast<unsigned char*>(base) + size_t(index) * stride);
}

// A tightly packed array is cleared in one go; otherwise just the point in each element is zeroed,
// so other data between the points survives.
void ClearStrided(GePoint3* base, uint32_t count, uint32_t stride) {
  if (stride == sizeof(GePoint3)) {
    std::memset(static_cast<void*>(base), 0, size_t(count) * sizeof(GePoint3));
    return;
  }
  for (uint32_t i = 0; i < count; ++i) Strided(base, i, stride) = GePoint3{};
}

inline void AddScaled(GePoint3& target, float weight, const GePoint3& value) {
  target.x += weight * value.x;
  target.y += weight * value.y;
  target.z += weight * value.z;
}

// The linked object as a scene object; anything else marks the file corrupt.
NiAVObject* ResolveSceneObject(NiNifStream& stream) {
  NiObject* object = stream.ResolveNextLink();
  NiAVObject* scene = NiDynamicCast<NiAVObject>(object);
  if (object && !scene) stream.SetCorrupt();
  return scene;
}

// An object without a clone in this process is kept, so a skin cloned on its own still follows the
// original bones.
NiAVObject* CloneOrSelf(NiAVObject* object, NiCloningProcess& process) {
  if (!object) return nullptr;
  NiAVObject* clone = NiDynamicCast<NiAVObject>(process.GetClone(object));
  return clone ? clone : object;
}

}  // namespace

NiSkinInstance::NiSkinInstance() = default;

NiSkinInstance::NiSkinInstance(NiSkinData* skinData, NiAVObject* rootParent, NiAVObject* const* bones)
    : m_spSkinData(skinData), m_pkRootParent(rootParent) {
  AllocateBones(skinData ? skinData->GetBoneCount() : 0);
  for (uint32_t i = 0; bones && i < m_uiBoneCount; ++i) m_ppkBones[i] = bones[i];
}

NiSkinInstance::~NiSkinInstance() {
  NiMemFree(m_ppkBones);
  m_ppkBones = nullptr;
  m_uiBoneCount = 0;
  // The purge comes while partition and skin data are still held, but after the bone list is gone,
  // so the renderer sees a bone count of 0.
  if (NiRenderer* renderer = NiRenderer::GetCurrent()) renderer->PurgeSkinInstanceData(this);
  m_spSkinPartition = nullptr;
  m_spSkinData = nullptr;
}

// The count is set last, after the allocation succeeds, so a non-zero m_uiBoneCount goes with a
// filled array. A failure shows only as a count of 0, which LinkObject checks.
void NiSkinInstance::AllocateBones(uint32_t count) {
  NiMemFree(m_ppkBones);
  m_ppkBones = nullptr;
  m_uiBoneCount = 0;
  if (count == 0) return;
  m_ppkBones = NiAlloc<NiAVObject*>(count);
  if (!m_ppkBones) return;
  std::fill(m_ppkBones, m_ppkBones + count, nullptr);
  m_uiBoneCount = count;
}

bool NiSkinInstance::SetBone(uint32_t i, NiAVObject* bone) {
  if (i >= m_uiBoneCount) return false;
  m_ppkBones[i] = bone;
  return true;
}

// ---- skinning -----------------------------------------------------------------------------

GeTransform NiSkinInstance::WorldToSkin() const {
  GeTransform rootInverse;
  if (m_pkRootParent) rootInverse = m_pkRootParent->GetWorldTransform().Invert();
  // Applied right to left: world to root parent, then root parent to skin. The skin data is used
  // unchecked here, so callers test it first.
  return m_spSkinData->GetRootParentToSkin() * rootInverse;
}

void NiSkinInstance::UpdateModelBound(NiBoundSphere& bound) const {
  if (!m_spSkinData) return;
  const NiSkinData::BoneData* bones = m_spSkinData->GetBoneData();
  NiBoundSphere world;
  bool started = false;
  for (uint32_t i = 0; i < m_uiBoneCount; ++i) {
    const NiAVObject* bone = m_ppkBones[i];
    if (!bone) continue;
    // The first bone always counts; later ones only while they take selective updates.
    if (started && !(bone->GetFlags() & NiAVObject::SELECTIVE_UPDATE)) continue;
    NiBoundSphere moved;
    moved.Transform(bones[i].m_kBound, bone->GetWorldTransform());
    if (started) {
      world.Merge(moved);
    } else {
      world = moved;
      started = true;
    }
  }
  // Bounds are merged in world space and converted once; with no bone set, the caller's bound
  // keeps its value.
  if (started) bound.Transform(world, WorldToSkin());
}

// Linear blend skinning: each output is the weighted sum of its vertex under the bones that list
// it. Normals, binormals and tangents lie one after another in the normals array, so with 100
// vertices those of vertex 5 are at 5, 105 and 205. Outputs are cleared before the inputs are
// read, so the two must not overlap.
void NiSkinInstance::Deform(const GePoint3* positions, const GePoint3* normals, uint32_t vertices,
                            GePoint3* outPositions, GePoint3* outNormals, GePoint3* outBinormals,
                            GePoint3* outTangents, uint32_t stride) const {
  if (!positions || !outPositions) return;
  const bool withNormals = normals && outNormals;
  const bool withFrames = withNormals && outBinormals && outTangents;
  // The bones add into the outputs, so these must start at zero; a vertex without weights ends at
  // the origin. Weights 0.75 and 0.25 with x at 4 and 8 give 3 + 2 = 5.
  ClearStrided(outPositions, vertices, stride);
  if (withNormals) ClearStrided(outNormals, vertices, stride);
  if (withFrames) {
    ClearStrided(outBinormals, vertices, stride);
    ClearStrided(outTangents, vertices, stride);
  }
  if (m_spSkinData) {
    const NiSkinData::BoneData* bones = m_spSkinData->GetBoneData();
    const GeTransform toSkin = WorldToSkin();
    for (uint32_t b = 0; b < m_uiBoneCount; ++b) {
      const NiAVObject* bone = m_ppkBones[b];
      const NiSkinData::BoneData& data = bones[b];
      if (!bone || !data.m_pkBoneVertData) continue;
      // Read right to left: skin space to bone, bone to world, world back to skin.
      const GeTransform m = (toSkin * bone->GetWorldTransform()) * data.m_kSkinToBone;
      // Scale goes into the matrix for positions alone; the direction vectors below use the bare
      // rotation.
      const GeMatrix3 scaled = m.rotation * m.scale;
      for (uint32_t i = 0; i < data.m_usVerts; ++i) {
        const uint32_t v = data.m_pkBoneVertData[i].m_usVert;
        if (v >= vertices) continue;
        const float w = data.m_pkBoneVertData[i].m_fWeight;
        const GePoint3 p = scaled * positions[v];
        AddScaled(Strided(outPositions, v, stride), w,
                  GePoint3{p.x + m.translate.x, p.y + m.translate.y, p.z + m.translate.z});
        if (!withNormals) continue;
        AddScaled(Strided(outNormals, v, stride), w, m.rotation * normals[v]);
        if (!withFrames) continue;
        AddScaled(Strided(outBinormals, v, stride), w, m.rotation * normals[vertices + v]);
        AddScaled(Strided(outTangents, v, stride), w, m.rotation * normals[2 * size_t(vertices) + v]);
      }
    }
  }
  // A weighted sum of unit vectors can come out short: two perpendicular ones at 0.5 each have a
  // length of about 0.71. Hence the rescaling after the bone loop.
  if (withNormals) NiFastUnitizeVectors(outNormals, vertices, stride);
  if (withFrames) {
    NiFastUnitizeVectors(outBinormals, vertices, stride);
    NiFastUnitizeVectors(outTangents, vertices, stride);
  }
}

// Codes 1 and 2 are answered from the partition itself: 1 asks whether there is one, 2 whether the
// first uses more than 4 bones, so 4 gives false and 5 true. Other codes go to the first
// partition's buffer data, which stands for the rest.
bool NiSkinInstance::ContainsVertexData(uint32_t code) const {
  const NiSkinPartition* partition = m_spSkinPartition;
  if (code == 1) return partition != nullptr;
  if (!partition || partition->GetPartitionCount() == 0) return false;
  const NiSkinPartition::Partition& first = partition->GetPartitions()[0];
  if (code == 2) return first.m_usBones > 4;
  return first.m_pkBuffData && first.m_pkBuffData->ContainsVertexData(code);
}

// ---- cloning ------------------------------------------------------------------------------

NiObject* NiSkinInstance::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiSkinInstance;
  CopyMembers(clone, process);
  return clone;
}

void NiSkinInstance::CopyMembers(NiSkinInstance* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  dest->m_spSkinData = m_spSkinData;
  dest->m_spSkinPartition = m_spSkinPartition;
  // Objects cloned with this one take their clones' places, so a subtree cloned as a whole
  // binds its own bones.
  dest->m_pkRootParent = CloneOrSelf(m_pkRootParent, process);
  dest->AllocateBones(m_uiBoneCount);
  for (uint32_t i = 0; i < dest->m_uiBoneCount; ++i) dest->m_ppkBones[i] = CloneOrSelf(m_ppkBones[i], process);
}

// ---- streaming ----------------------------------------------------------------------------

void NiSkinInstance::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  stream.ReadLinkID();
  if (stream.GetFileVersion() >= kInstancePartitionVersion) stream.ReadLinkID();
  stream.ReadLinkID();
  stream.ReadLinkCount();
}

void NiSkinInstance::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  NiObject* data = stream.ResolveNextLink();
  m_spSkinData = NiDynamicCast<NiSkinData>(data);
  if (data && !m_spSkinData) stream.SetCorrupt();
  if (stream.GetFileVersion() >= kInstancePartitionVersion) {
    NiObject* partition = stream.ResolveNextLink();
    m_spSkinPartition = NiDynamicCast<NiSkinPartition>(partition);
    if (partition && !m_spSkinPartition) stream.SetCorrupt();
  }
  m_pkRootParent = ResolveSceneObject(stream);
  const uint32_t count = stream.NextLinkCount();
  // One bone per bone of the skin data, no more and no fewer.
  if (count != (m_spSkinData ? m_spSkinData->GetBoneCount() : 0)) {
    stream.SetCorrupt();
    return;
  }
  AllocateBones(count);
  if (m_uiBoneCount != count) {
    stream.SetCorrupt();
    return;
  }
  for (uint32_t i = 0; i < count; ++i) m_ppkBones[i] = ResolveSceneObject(stream);
}

void NiSkinInstance::PostLinkObject(NiNifStream& stream) {
  NiObject::PostLinkObject(stream);
  // Older files resolve the partition in the skin data's own LinkObject, so the hand-over waits
  // for this pass. Clearing the source leaves the instance as its holder.
  if (stream.GetFileVersion() < kInstancePartitionVersion && m_spSkinData) {
    m_spSkinPartition = m_spSkinData->GetSkinPartition();
    m_spSkinData->SetSkinPartition(nullptr);
  }
  // Every palette entry must name a bone of the skin.
  const uint32_t bones = m_spSkinData ? m_spSkinData->GetBoneCount() : 0;
  if (m_spSkinPartition && !m_spSkinPartition->FitsSkin(bones)) stream.SetCorrupt();
}

bool NiSkinInstance::RegisterStreamables(NiNifStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_spSkinData) m_spSkinData->RegisterStreamables(stream);
  if (m_spSkinPartition) m_spSkinPartition->RegisterStreamables(stream);
  if (m_pkRootParent) m_pkRootParent->RegisterStreamables(stream);
  for (uint32_t i = 0; i < m_uiBoneCount; ++i) {
    if (m_ppkBones[i]) m_ppkBones[i]->RegisterStreamables(stream);
  }
  return true;
}

void NiSkinInstance::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(m_spSkinData);
  stream.SaveLinkID(m_spSkinPartition);
  stream.SaveLinkID(m_pkRootParent);
  stream.WriteValue(m_uiBoneCount);
  for (uint32_t i = 0; i < m_uiBoneCount; ++i) stream.SaveLinkID(m_ppkBones[i]);
}

// Compares skin data and partition by content. Root parent and bones are left out, so instances
// bound to different skeletons can be equal.
bool NiSkinInstance::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiSkinInstance*>(other);
  NiSkinData* a = m_spSkinData;
  NiSkinData* b = o->m_spSkinData;
  if ((a == nullptr) != (b == nullptr) || (a && !a->IsEqual(b))) return false;
  NiSkinPartition* pa = m_spSkinPartition;
  NiSkinPartition* pb = o->m_spSkinPartition;
  if ((pa == nullptr) != (pb == nullptr)) return false;
  return !pa || pa->IsEqual(pb);
}

void NiSkinInstance::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiSkinInstance"));
  constexpr const char* kNoName = "<noname>";
  if (m_pkRootParent) {
    const char* name = m_pkRootParent->GetName().c_str();
    strings->Add(NiGetViewerTextString("Root Parent", name ? name : kNoName));
  }
  if (!m_spSkinData) return;
  strings->Add(NiGetViewerUIntString("Hardware partitions",
                                     m_spSkinPartition ? m_spSkinPartition->GetPartitionCount() : 0));
  strings->Add(NiGetViewerUIntString("Bone Count", m_uiBoneCount));
  // Names in ascending byte order; bones without a name sort as "<noname>".
  std::vector<std::string> names;
  names.reserve(m_uiBoneCount);
  for (uint32_t i = 0; i < m_uiBoneCount; ++i) {
    const char* name = m_ppkBones[i] ? m_ppkBones[i]->GetName().c_str() : nullptr;
    names.emplace_back(name ? name : kNoName);
  }
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i < names.size(); ++i) {
    // The number is the place in the sorted list, not the bone's index: the eighth name gets 7,
    // padded to width 3.
    char* label = NiViewerFormat(16, "  %3d", int(i));
    strings->Add(NiGetViewerTextString(label, names[i].c_str()));
    NiMemFree(label);
  }
}
