#include "scenegraph/core/skin/NiSkinData.h"

#include <vector>

#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiSkinData, NiObject);
NiImplementCreate(NiSkinData)

namespace {

constexpr uint32_t kPartitionLinkVersion = NiNifVersion(10, 1, 0, 101);
// Transform (13 floats), bound (4 floats) and weight count of one bone.
constexpr uint64_t kBoneRecordBytes = 13 * 4 + 4 * 4 + 2;
// Vertex index and weight of one pair.
constexpr uint64_t kPairBytes = 6;

}  // namespace

NiSkinData::NiSkinData(uint32_t bones, BoneData* boneData, const GeTransform& rootParentToSkin,
                       const GePoint3* positions, uint32_t vertexCount)
    : m_kRootParentToSkin(rootParentToSkin), m_pkBoneData(boneData), m_uiBones(boneData ? bones : 0) {
  std::vector<GePoint3> points;
  for (uint32_t b = 0; b < m_uiBones; ++b) {
    BoneData& bone = m_pkBoneData[b];
    points.clear();
    // A null positions array or missing pairs give an empty point list, and an index is used only
    // below vertexCount: with 100 vertices, 99 is kept and 100 skipped.
    for (uint32_t i = 0; positions && bone.m_pkBoneVertData && i < bone.m_usVerts; ++i) {
      const uint16_t v = bone.m_pkBoneVertData[i].m_usVert;
      if (v < vertexCount) points.push_back(positions[v]);
    }
    NiBoundSphere fitted;
    fitted.ComputeFromData(uint32_t(points.size()), points.data());
    // The fit is made in skin space, while m_kBound is kept in the bone's space so that the bone's
    // world transform can place it later.
    bone.m_kBound.Transform(fitted, bone.m_kSkinToBone);
  }
}

NiSkinData::~NiSkinData() {
  FreeBones();
  m_spSkinPartition = nullptr;
}

void NiSkinData::FreeBoneVertexData() {
  for (uint32_t b = 0; b < m_uiBones; ++b) {
    NiMemFree(m_pkBoneData[b].m_pkBoneVertData);
    m_pkBoneData[b].m_pkBoneVertData = nullptr;
  }
}

void NiSkinData::FreeBones() {
  // The pairs must go first, since BoneData has no destructor that frees them and their pointers
  // vanish with the array.
  FreeBoneVertexData();
  delete[] m_pkBoneData;
  m_pkBoneData = nullptr;
  m_uiBones = 0;
}

// ---- streaming ----------------------------------------------------------------------------

void NiSkinData::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  GeLoadTransform(stream, m_kRootParentToSkin);
  uint32_t bones = 0;
  stream.ReadValue(bones);
  // One record takes at least 52 + 16 + 2 = 70 bytes, so the count is checked before it sizes an
  // allocation; on failure no array is made.
  if (!stream.CheckAvailable(bones, kBoneRecordBytes)) return;
  if (bones > 0) {
    m_pkBoneData = new BoneData[bones];
    m_uiBones = bones;
  }
  // The id must be consumed here to keep the following fields in place; LinkObject resolves it
  // under the same version test.
  if (stream.GetFileVersion() < kPartitionLinkVersion) stream.ReadLinkID();
  bool hasWeights = false;
  stream.ReadBool(hasWeights);
  for (uint32_t b = 0; b < bones && !stream.IsCorrupt(); ++b) {
    BoneData& bone = m_pkBoneData[b];
    GeLoadTransform(stream, bone.m_kSkinToBone);
    bone.m_kBound.LoadBinary(stream);
    stream.ReadValue(bone.m_usVerts);
    if (!hasWeights) continue;
    if (!stream.CheckAvailable(bone.m_usVerts, kPairBytes)) return;
    // An empty bone still gets room for one pair, so its pointer is non-null. SaveBinary reads the
    // has-weights flag off bone 0's pointer, and a null there would drop the pairs of the whole
    // skin.
    bone.m_pkBoneVertData = NiAlloc<BoneVertData>(bone.m_usVerts ? bone.m_usVerts : 1);
    if (!bone.m_pkBoneVertData) {
      stream.SetCorrupt();
      return;
    }
    for (uint32_t i = 0; i < bone.m_usVerts; ++i) {
      BoneVertData& pair = bone.m_pkBoneVertData[i];
      pair = BoneVertData();
      stream.ReadValue(pair.m_usVert);
      stream.ReadValue(pair.m_fWeight);
    }
  }
}

void NiSkinData::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  if (stream.GetFileVersion() >= kPartitionLinkVersion) return;
  NiObject* partition = stream.ResolveNextLink();
  m_spSkinPartition = NiDynamicCast<NiSkinPartition>(partition);
  if (partition && !m_spSkinPartition) stream.SetCorrupt();
}

bool NiSkinData::RegisterStreamables(NiNifStream& stream) { return NiObject::RegisterStreamables(stream); }

void NiSkinData::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  GeSaveTransform(stream, m_kRootParentToSkin);
  stream.WriteValue(m_uiBones);
  const bool hasWeights = m_uiBones > 0 && m_pkBoneData[0].m_pkBoneVertData != nullptr;
  stream.WriteBool(hasWeights);
  for (uint32_t b = 0; b < m_uiBones; ++b) {
    BoneData& bone = m_pkBoneData[b];
    GeSaveTransform(stream, bone.m_kSkinToBone);
    bone.m_kBound.SaveBinary(stream);
    stream.WriteValue(bone.m_usVerts);
    if (!hasWeights) continue;
    for (uint32_t i = 0; i < bone.m_usVerts; ++i) {
      // A bone whose pairs were freed alone keeps its count: zero-weight pairs hold the place.
      const BoneVertData pair = bone.m_pkBoneVertData ? bone.m_pkBoneVertData[i] : BoneVertData();
      stream.WriteValue(pair.m_usVert);
      stream.WriteValue(pair.m_fWeight);
    }
  }
}

bool NiSkinData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiSkinData*>(other);
  if (m_kRootParentToSkin != o->m_kRootParentToSkin || m_uiBones != o->m_uiBones) return false;
  for (uint32_t b = 0; b < m_uiBones; ++b) {
    const BoneData& x = m_pkBoneData[b];
    const BoneData& y = o->m_pkBoneData[b];
    if (x.m_kSkinToBone != y.m_kSkinToBone || x.m_kBound != y.m_kBound || x.m_usVerts != y.m_usVerts) return false;
    // Past this test both bones have pairs or neither has, so the loop may check x alone.
    if ((x.m_pkBoneVertData == nullptr) != (y.m_pkBoneVertData == nullptr)) return false;
    for (uint32_t i = 0; x.m_pkBoneVertData && i < x.m_usVerts; ++i) {
      if (x.m_pkBoneVertData[i].m_usVert != y.m_pkBoneVertData[i].m_usVert ||
          x.m_pkBoneVertData[i].m_fWeight != y.m_pkBoneVertData[i].m_fWeight) {
        return false;
      }
    }
  }
  return true;
}
