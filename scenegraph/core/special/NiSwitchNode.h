// Nodes that show one child: the switch node by its index (optionally updating only that
// child and the others when they become the shown one), the level-of-detail node by the
// index its selector picks from the camera at each cull. NIF blocks: the node part, the
// 16-bit switch flags and the 32-bit index; the LOD node adds the link of its selector.
#pragma once
#include <cstdint>

#include <vector>

#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/special/NiLODData.h"

class NiSwitchNode : public NiNode {
  NiDeclareRTTI
  NiDeclareCreate(NiSwitchNode)
  NiDeclareClone(NiSwitchNode)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  enum Flags : uint16_t { UPDATE_ONLY_ACTIVE = 0x1, UPDATE_CONTROLLERS = 0x2 };

  NiSwitchNode();

  int32_t GetIndex() const { return m_iIndex; }
  // -1 shows nothing.
  void SetIndex(int32_t index) { m_iIndex = index; }
  NiAVObject* GetActiveChild() const { return m_iIndex >= 0 ? GetAt(uint32_t(m_iIndex)) : nullptr; }
  bool GetUpdateOnlyActiveChild() const { return (m_usSwitchFlags & UPDATE_ONLY_ACTIVE) != 0; }
  void SetUpdateOnlyActiveChild(bool on) {
    m_usSwitchFlags = uint16_t(on ? (m_usSwitchFlags | UPDATE_ONLY_ACTIVE) : (m_usSwitchFlags & ~UPDATE_ONLY_ACTIVE));
  }
  uint16_t GetSwitchFlags() const { return m_usSwitchFlags; }
  uint32_t GetUpdateStamp() const { return m_uiRevID; }
  uint32_t GetChildStamp(uint32_t slot) const { return slot < m_kChildRevID.size() ? m_kChildRevID[slot] : 0; }
  float GetLastUpdateTime() const { return m_fSavedTime; }
  // Children not updated since the last pass are brought up to date.
  void UpdateStaleChildren();

  void AttachChild(NiAVObject* child, bool firstAvailable = false) override;
  NiAVObjectPtr DetachChild(NiAVObject* child) override;
  NiAVObjectPtr DetachChildAt(uint32_t index) override;
  NiAVObjectPtr SetAt(uint32_t index, NiAVObject* child) override;

  void UpdateControllers(float time) override;
  void StoreModelBound() override;
  void UpdateDownwardPass(float time, bool updateControllers) override;
  void UpdateSelectedDownwardPass(float time) override;
  void UpdateRigidDownwardPass(float time) override;
  void UpdateWorldBound() override;
  void OnVisible(NiCullingProcess& culler) override;

protected:
  void SetChildStamp(uint32_t slot, uint32_t stamp);
  // The child brought to the last pass's time when its stamp is behind.
  void RefreshChild(uint32_t slot, NiAVObject* child);
  // After a detach: an index past the used children or at an empty slot shows nothing.
  void CheckIndex();
  void ForgetStamp(uint32_t slot);
  // The active child's selected or rigid pass (rigid only when it updates selectively).
  void UpdateActiveSelected(float time, bool rigid);

  uint16_t m_usSwitchFlags = UPDATE_ONLY_ACTIVE | UPDATE_CONTROLLERS;
  int32_t m_iIndex = -1;
  float m_fSavedTime = 0.0f;
  uint32_t m_uiRevID = 1;
  // The update stamp at which each child slot was last updated.
  std::vector<uint32_t> m_kChildRevID;
};

class NiLODNode : public NiSwitchNode {
  NiDeclareRTTI
  NiDeclareCreate(NiLODNode)
  NiDeclareClone(NiLODNode)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiLODNode();
  ~NiLODNode() override;

  NiLODData* GetLODData() const { return m_spLODData; }
  void SetLODData(NiLODData* data) { m_spLODData = data; }
  bool GetLODActive() const { return m_bLODActive; }
  void SetLODActive(bool active) { m_bLODActive = active; }

  void UpdateWorldData() override;
  void OnVisible(NiCullingProcess& culler) override;

protected:
  NiLODDataPtr m_spLODData;
  bool m_bLODActive = true;
};

using NiSwitchNodePtr = NiPointer<NiSwitchNode>;
using NiLODNodePtr = NiPointer<NiLODNode>;
