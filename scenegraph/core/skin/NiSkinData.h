// The shareable description of a skin: for every bone the transform from skin space into
// the bone, the bound of the vertices it moves and its (vertex, weight) pairs. NIF block: the
// root-parent-to-skin transform, the bone count, a partition link (before 10.1.0.101), the
// has-weights byte, then per bone transform, bound, weight count and the pairs.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/scene/NiBound.h"
#include "scenegraph/core/skin/NiSkinPartition.h"

class NiSkinData : public NiObject {
  NiDeclareRTTI
  NiDeclareCreate(NiSkinData)
  NiDeclareStream
public:
  struct BoneVertData {
    uint16_t m_usVert = 0;
    float m_fWeight = 0.0f;
  };

  class BoneData : public NiMemObject {
  public:
    GeTransform m_kSkinToBone;
    NiBoundSphere m_kBound;
    BoneVertData* m_pkBoneVertData = nullptr;  // NiAlloc'd, m_usVerts pairs, or null
    uint16_t m_usVerts = 0;                    // kept when the pairs are freed
  };

  NiSkinData() = default;
  // Takes the bone records (new BoneData[bones]) with their pairs and fits each bone's bound
  // to the positions of its weighted vertices (indices at or beyond vertexCount left out).
  NiSkinData(uint32_t bones, BoneData* boneData, const GeTransform& rootParentToSkin, const GePoint3* positions,
             uint32_t vertexCount);
  ~NiSkinData() override;
  NiSkinData(const NiSkinData&) = delete;
  NiSkinData& operator=(const NiSkinData&) = delete;

  // Frees every bone's pairs; the counts stay.
  void FreeBoneVertexData();

  uint32_t GetBoneCount() const { return m_uiBones; }
  BoneData* GetBoneData() const { return m_pkBoneData; }
  const GeTransform& GetRootParentToSkin() const { return m_kRootParentToSkin; }
  void SetRootParentToSkin(const GeTransform& transform) { m_kRootParentToSkin = transform; }
  // Set only while a file older than 10.1.0.101 loads; the skin instance takes it.
  NiSkinPartition* GetSkinPartition() const { return m_spSkinPartition; }
  void SetSkinPartition(NiSkinPartition* partition) { m_spSkinPartition = partition; }

private:
  void FreeBones();

  NiSkinPartitionPtr m_spSkinPartition;
  GeTransform m_kRootParentToSkin;
  BoneData* m_pkBoneData = nullptr;
  uint32_t m_uiBones = 0;
};

using NiSkinDataPtr = NiPointer<NiSkinData>;
