// Interior node of the scene graph: child slots, the dynamic effects acting on its subtree
// and the merged bound of its children.
#pragma once
#include <cstdint>

#include "scenegraph/core/scene/NiAVObject.h"

class NiDynamicEffect;

class NiNode : public NiAVObject {
  NiDeclareRTTI
  NiDeclareCreate(NiNode)
  NiDeclareClone(NiNode)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  static constexpr uint32_t MAX_CHILDREN = 0xFFFF;
  // Deepest tree a file may build: the update passes and destruction recurse per level.
  static constexpr uint32_t MAX_LOADED_DEPTH = 512;

  explicit NiNode(uint32_t initialCapacity = 0);
  ~NiNode() override;

  // ---- virtual operations added to those of NiAVObject ----
  // Null does nothing. A child of another node is moved.
  virtual void AttachChild(NiAVObject* child, bool firstAvailable = false);
  virtual NiAVObjectPtr DetachChild(NiAVObject* child);
  virtual NiAVObjectPtr DetachChildAt(uint32_t index);
  virtual NiAVObjectPtr SetAt(uint32_t index, NiAVObject* child);
  virtual void UpdateUpwardPass();

  // ---- children ----
  // One past the highest slot set (empty slots included).
  uint32_t GetArrayCount() const { return m_usUsed; }
  uint32_t GetChildCount() const { return m_usCount; }
  uint32_t GetCapacity() const { return m_usCapacity; }
  NiAVObject* GetAt(uint32_t index) const { return index < m_usUsed ? m_pspChildren[index].Get() : nullptr; }

  // ---- effects ----
  void AttachEffect(NiDynamicEffect* effect);
  void DetachEffect(NiDynamicEffect* effect);
  void DetachAllEffects();
  const NiTPointerList<NiDynamicEffect*>& GetEffectList() const { return m_kEffects; }

  // State of the ancestors and this node.
  NiPropertyStatePtr BuildPropertyState();
  NiPointer<NiDynamicEffectState> BuildEffectState();
  // The state with the unaffected effects removed and this node's effects added (a copy
  // when asked and needed); the caller holds the result in an NiPointer.
  NiDynamicEffectState* PushLocalEffects(NiDynamicEffectState* state, bool copy);

  const NiBoundSphere& GetModelBound() const { return m_kModelBound; }

  // ---- overrides of NiAVObject ----
  void UpdateControllers(float time) override;
  void StoreModelBound() override;
  void ApplyTransform(const GeMatrix3& rotation, const GePoint3& translation, bool inParentFrame) override;
  void SetMaterialNeedsUpdate(bool needsUpdate) override;
  void SetDefaultMaterialNeedsUpdateFlag(bool flag) override;
  NiAVObject* GetObjectByName(const NiInternedString& name) override;
  bool ComputeSelectiveUpdateFlags(bool& selectiveUpdate, bool forceTransforms, bool& rigid) override;
  void UpdateDownwardPass(float time, bool updateControllers) override;
  void UpdateSelectedDownwardPass(float time) override;
  void UpdateRigidDownwardPass(float time) override;
  void UpdatePropertiesDownward(NiPropertyState* state) override;
  void UpdateEffectsDownward(NiDynamicEffectState* state) override;
  void UpdateWorldBound() override;
  void OnVisible(NiCullingProcess& culler) override;
  void PurgeRendererData(NiRenderer* renderer) override;
  void ProcessClone(NiCloningProcess& process) override;

  uint32_t GetLoadedHeight() const { return m_usLoadedHeight; }

protected:
  // False when linking the child while loading would make the tree deeper than
  // MAX_LOADED_DEPTH; otherwise records the new heights.
  bool LinkKeepsDepth(const NiAVObject* child);
  // False when the capacity cannot reach the asked size.
  bool Reserve(uint32_t capacity);
  void MergeChildBound(const NiAVObject* child);

  NiAVObjectPtr* m_pspChildren = nullptr;
  uint16_t m_usCapacity = 0;
  uint16_t m_usUsed = 0;
  uint16_t m_usCount = 0;
  uint16_t m_usGrowBy = 1;
  // Levels below this node among the links made so far while loading (0 for a leaf).
  uint16_t m_usLoadedHeight = 0;
  NiTPointerList<NiDynamicEffect*> m_kEffects;
  NiBoundSphere m_kModelBound;
};

using NiNodePtr = NiPointer<NiNode>;
