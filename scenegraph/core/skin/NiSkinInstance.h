// Binding of one geometry's skin to scene objects: the shared skin data, an optional
// partition for skinning on the device, the root parent that defines skin space and one
// object per bone. Root parent and bones are not counted: the scene graph must outlive the
// binding. NIF block: links of skin data, partition (10.1.0.101 on) and root parent, then
// the bone count and the bone links.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/scene/NiBound.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinPartition.h"

class NiAVObject;

class NiSkinInstance : public NiObject {
  NiDeclareRTTI
  NiDeclareCreate(NiSkinInstance)
  NiDeclareClone(NiSkinInstance)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  static constexpr uint32_t RENDERER_DATA_WORDS = 5;

  NiSkinInstance();
  // `bones` holds the skin data's bone count of objects (null leaves them all unset).
  NiSkinInstance(NiSkinData* skinData, NiAVObject* rootParent, NiAVObject* const* bones);
  ~NiSkinInstance() override;
  NiSkinInstance(const NiSkinInstance&) = delete;
  NiSkinInstance& operator=(const NiSkinInstance&) = delete;

  void PostLinkObject(NiNifStream& stream) override;

  // The bound of the skinned geometry in its model space: the first bone's bound and those
  // of the later bones that take selective updates, in world space, brought into skin
  // space. Without skin data or bones the bound passed in stays.
  void UpdateModelBound(NiBoundSphere& bound) const;
  // Software skinning of `vertices` vertices into outputs `stride` bytes apart: positions
  // always, normals when both normal arrays are given, binormals and tangents too when both
  // of those outputs are given (read from the second and third part of `normals`). Weights
  // naming vertices at or beyond the count, null bones and freed weights add nothing; a null
  // root parent counts as identity.
  void Deform(const GePoint3* positions, const GePoint3* normals, uint32_t vertices, GePoint3* outPositions,
              GePoint3* outNormals, GePoint3* outBinormals, GePoint3* outTangents, uint32_t stride) const;
  // 1: a partition is attached; 2: its first partition uses more than 4 bones; others: the
  // first partition's renderer data answers.
  bool ContainsVertexData(uint32_t code) const;

  NiSkinData* GetSkinData() const { return m_spSkinData; }
  NiSkinPartition* GetSkinPartition() const { return m_spSkinPartition; }
  void SetSkinPartition(NiSkinPartition* partition) { m_spSkinPartition = partition; }
  NiAVObject* GetRootParent() const { return m_pkRootParent; }
  void SetRootParent(NiAVObject* root) { m_pkRootParent = root; }
  // The skin data's bone count.
  uint32_t GetBoneCount() const { return m_uiBoneCount; }
  NiAVObject* GetBone(uint32_t i) const { return i < m_uiBoneCount ? m_ppkBones[i] : nullptr; }
  // False for an index beyond the bones.
  bool SetBone(uint32_t i, NiAVObject* bone);
  NiAVObject* const* GetBones() const { return m_ppkBones; }

  // Owned by the renderer: a frame word (-1 when new) and five pointer-sized words.
  uint32_t GetRendererWord() const { return m_uiRendererWord; }
  void SetRendererWord(uint32_t word) { m_uiRendererWord = word; }
  uintptr_t GetRendererData(uint32_t i) const { return i < RENDERER_DATA_WORDS ? m_auiRendererData[i] : 0; }
  void SetRendererData(uint32_t i, uintptr_t value) {
    if (i < RENDERER_DATA_WORDS) m_auiRendererData[i] = value;
  }

private:
  // Skin space from world space: root-parent-to-skin x inverse(root parent's world).
  GeTransform WorldToSkin() const;
  void AllocateBones(uint32_t count);

  NiSkinDataPtr m_spSkinData;
  NiSkinPartitionPtr m_spSkinPartition;
  NiAVObject* m_pkRootParent = nullptr;
  NiAVObject** m_ppkBones = nullptr;
  uint32_t m_uiBoneCount = 0;
  uint32_t m_uiRendererWord = 0xFFFFFFFFu;
  uintptr_t m_auiRendererData[RENDERER_DATA_WORDS] = {};
};

using NiSkinInstancePtr = NiPointer<NiSkinInstance>;
