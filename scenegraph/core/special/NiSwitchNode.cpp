/*
 * Shows one child of a node at a time and can spare the others their updates until they are
 * needed. In the UPDATE_ONLY_ACTIVE mode each pass raises a revision number and stamps only the
 * active child with it; a child whose stamp differs is stale and is caught up, with the saved time
 * and controller flag, when it becomes visible or when the model bound is stored. Without that
 * mode the passes go to the base node, which handles all children. The LOD node adds a choice of
 * the active index from the camera just before the switch node culls.
 */
#include "scenegraph/core/special/NiSwitchNode.h"

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiSwitchNode, NiNode);
NiImplementRTTI(NiLODNode, NiSwitchNode);
NiImplementCreate(NiSwitchNode)
NiImplementCreate(NiLODNode)

NiSwitchNode::NiSwitchNode() = default;

// ---- child stamps -------------------------------------------------------------------------

void NiSwitchNode::SetChildStamp(uint32_t slot, uint32_t stamp) {
  // Keeps a wild slot number from growing the table. Slots skipped by the growth get 0: setting
  // slot 5 in a table of 2 makes it 6 long, with slots 2 to 4 at 0.
  if (slot >= MAX_CHILDREN) return;
  if (slot >= m_kChildRevID.size()) m_kChildRevID.resize(slot + 1, 0);
  m_kChildRevID[slot] = stamp;
}

void NiSwitchNode::ForgetStamp(uint32_t slot) {
  if (slot >= m_kChildRevID.size()) return;
  m_kChildRevID[slot] = 0;
  // Only the last entry may be removed; taking one out of the middle would shift the stamps of the
  // slots after it.
  if (slot + 1 == m_kChildRevID.size()) m_kChildRevID.pop_back();
}

// Falls back to -1, no active child, when the index points outside the array or at an empty slot.
// Detaching the child in slot 2 while 2 is active ends this way.
void NiSwitchNode::CheckIndex() {
  if (m_iIndex != -1 && (m_iIndex < 0 || uint32_t(m_iIndex) >= GetArrayCount() || !GetAt(uint32_t(m_iIndex))))
    m_iIndex = -1;
}

// Brings a child up to the last pass with a single update, however many it missed: at revision 4 a
// child stamped 1 is updated once and stamped 4, and a second call does nothing.
void NiSwitchNode::RefreshChild(uint32_t slot, NiAVObject* child) {
  if (GetChildStamp(slot) == m_uiRevID) return;
  SetChildStamp(slot, m_uiRevID);
  // Uses the time and controller setting of the node's last pass, so the child ends up in step
  // with its parent.
  child->UpdateDownwardPass(m_fSavedTime, (m_usSwitchFlags & UPDATE_CONTROLLERS) != 0);
}

void NiSwitchNode::UpdateStaleChildren() {
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) RefreshChild(i, child);
  }
}

// ---- children -----------------------------------------------------------------------------

void NiSwitchNode::AttachChild(NiAVObject* child, bool firstAvailable) {
  m_uiRevID = 1;
  NiNode::AttachChild(child, firstAvailable);
  // The slot the child went to starts stale (attaching may have been refused).
  for (uint32_t i = 0; child && i < m_usUsed; ++i) {
    if (m_pspChildren[i] == child) {
      // Stamp 0 differs from the revision of 1 set above, so the next refresh updates the child.
      SetChildStamp(i, 0);
      break;
    }
  }
}

NiAVObjectPtr NiSwitchNode::SetAt(uint32_t index, NiAVObject* child) {
  m_uiRevID = 1;
  SetChildStamp(index, 0);
  return NiNode::SetAt(index, child);
}

NiAVObjectPtr NiSwitchNode::DetachChild(NiAVObject* child) {
  if (!child) return nullptr;
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    // Goes through DetachChildAt so that the stamp and the active index are put right there as
    // well.
    if (m_pspChildren[i] == child) return DetachChildAt(i);
  }
  return nullptr;
}

NiAVObjectPtr NiSwitchNode::DetachChildAt(uint32_t index) {
  m_uiRevID = 1;
  ForgetStamp(index);
  NiAVObjectPtr detached = NiNode::DetachChildAt(index);
  // Must follow the detach, since it tests whether the active slot still holds a child.
  CheckIndex();
  return detached;
}

// ---- update passes ------------------------------------------------------------------------

void NiSwitchNode::UpdateControllers(float time) {
  if (!(m_usSwitchFlags & UPDATE_ONLY_ACTIVE)) {
    NiNode::UpdateControllers(time);
    return;
  }
  // With no active child the node's own controllers do not run either.
  if (m_iIndex == -1) return;
  UpdateObjectControllers(time, true);
  if (NiAVObject* child = GetActiveChild()) child->UpdateControllers(time);
}

void NiSwitchNode::StoreModelBound() {
  // Inactive children may lag behind, so they are brought up to date before the base class works
  // out the bound.
  UpdateStaleChildren();
  NiNode::StoreModelBound();
}

void NiSwitchNode::UpdateDownwardPass(float time, bool updateControllers) {
  // Remembers whether this pass ran controllers, because RefreshChild repeats the pass later for
  // children skipped now.
  m_usSwitchFlags = uint16_t(updateControllers ? (m_usSwitchFlags | UPDATE_CONTROLLERS)
                                               : (m_usSwitchFlags & ~UPDATE_CONTROLLERS));
  m_fSavedTime = time;
  if (!(m_usSwitchFlags & UPDATE_ONLY_ACTIVE)) {
    NiNode::UpdateDownwardPass(time, updateControllers);
    return;
  }
  // Makes the stamps of earlier passes out of date without touching the table.
  ++m_uiRevID;
  if (updateControllers) UpdateObjectControllers(time, true);
  // Comes after the controllers, which may move the node, and before the child, whose world
  // transform builds on this one.
  UpdateWorldData();
  if (NiAVObject* child = GetActiveChild()) {
    child->UpdateDownwardPass(time, updateControllers);
    SetChildStamp(uint32_t(m_iIndex), m_uiRevID);
    m_kWorldBound = child->GetWorldBound();
  }
}

// Shared by the selected and rigid passes, whose callers save the time first. A rigid pass updates
// the child only if it carries SELECTIVE_UPDATE; the stamp and bound are taken either way.
void NiSwitchNode::UpdateActiveSelected(float time, bool rigid) {
  ++m_uiRevID;
  UpdateObjectControllers(time, (m_uFlags & SELECTIVE_UPDATE_PROPERTY_CONTROLLERS) != 0);
  UpdateWorldData();
  NiAVObject* child = GetActiveChild();
  if (!child) return;
  if (!rigid) {
    child->UpdateSelected(time);
  } else if (child->GetFlags() & SELECTIVE_UPDATE) {
    child->UpdateRigidDownwardPass(time);
  }
  SetChildStamp(uint32_t(m_iIndex), m_uiRevID);
  m_kWorldBound = child->GetWorldBound();
}

void NiSwitchNode::UpdateSelectedDownwardPass(float time) {
  m_fSavedTime = time;
  if (!(m_usSwitchFlags & UPDATE_ONLY_ACTIVE)) {
    NiNode::UpdateSelectedDownwardPass(time);
    return;
  }
  UpdateActiveSelected(time, false);
}

void NiSwitchNode::UpdateRigidDownwardPass(float time) {
  m_fSavedTime = time;
  if (!(m_usSwitchFlags & UPDATE_ONLY_ACTIVE)) {
    NiNode::UpdateRigidDownwardPass(time);
    return;
  }
  UpdateActiveSelected(time, true);
}

void NiSwitchNode::UpdateWorldBound() {
  if (!(m_usSwitchFlags & UPDATE_ONLY_ACTIVE)) {
    NiNode::UpdateWorldBound();
    return;
  }
  if (NiAVObject* child = GetActiveChild()) {
    m_kWorldBound = child->GetWorldBound();
  } else {
    // A zero radius marks the bound as empty; the centre keeps its old value.
    m_kWorldBound.m_fRadius = 0.0f;
  }
}

void NiSwitchNode::OnVisible(NiCullingProcess& culler) {
  NiAVObject* child = GetActiveChild();
  if (!child) return;
  // Only the active child is updated in this mode: it may have been idle until now. (In the
  // other mode every pass updates every child.)
  if (m_usSwitchFlags & UPDATE_ONLY_ACTIVE) RefreshChild(uint32_t(m_iIndex), child);
  child->Cull(culler);
}

// ---- streaming ----------------------------------------------------------------------------

void NiSwitchNode::LoadBinary(NiNifStream& stream) {
  NiNode::LoadBinary(stream);
  stream.ReadValue(m_usSwitchFlags);
  stream.ReadValue(m_iIndex);
  // Set whatever the file says, so a child refreshed before the first downward pass has its
  // controllers run.
  m_usSwitchFlags |= UPDATE_CONTROLLERS;
}

void NiSwitchNode::LinkObject(NiNifStream& stream) {
  // The children are linked first because the index is checked against their array.
  NiNode::LinkObject(stream);
  // An index the children cannot satisfy shows nothing.
  if (m_iIndex < -1 || m_iIndex >= int32_t(GetArrayCount())) m_iIndex = -1;
}

bool NiSwitchNode::RegisterStreamables(NiNifStream& stream) { return NiNode::RegisterStreamables(stream); }

void NiSwitchNode::SaveBinary(NiNifStream& stream) {
  NiNode::SaveBinary(stream);
  stream.WriteValue(m_usSwitchFlags);
  stream.WriteValue(m_iIndex);
}

bool NiSwitchNode::IsEqual(NiObject* other) {
  if (!NiNode::IsEqual(other)) return false;
  auto* o = static_cast<NiSwitchNode*>(other);
  // UPDATE_CONTROLLERS is left out because it only records the last pass. A loaded node always has
  // it set and would otherwise differ from a source last updated without controllers.
  return m_iIndex == o->m_iIndex && (m_usSwitchFlags & UPDATE_ONLY_ACTIVE) == (o->m_usSwitchFlags & UPDATE_ONLY_ACTIVE);
}

NiObject* NiSwitchNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiSwitchNode;
  CopyMembers(clone, process);
  return clone;
}

// Stamps, revision and saved time are not copied; the clone keeps those of a new node.
void NiSwitchNode::CopyMembers(NiSwitchNode* dest, NiCloningProcess& process) {
  NiNode::CopyMembers(dest, process);
  dest->m_usSwitchFlags = m_usSwitchFlags;
  dest->m_iIndex = m_iIndex;
}

void NiSwitchNode::GetViewerStrings(NiViewerTextArray* strings) {
  NiNode::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiSwitchNode"));
  strings->Add(NiGetViewerIntString("m_iIndex", m_iIndex));
  strings->Add(NiGetViewerBoolString("m_bUpdateOnlyActive", (m_usSwitchFlags & UPDATE_ONLY_ACTIVE) != 0));
}

// ---- NiLODNode ----------------------------------------------------------------------------

NiLODNode::NiLODNode() { m_iIndex = 0; }

NiLODNode::~NiLODNode() = default;

void NiLODNode::UpdateWorldData() {
  // The node's own world transform comes first, since the LOD data is then updated from this node.
  NiAVObject::UpdateWorldData();
  if (m_spLODData) m_spLODData->UpdateWorldData(this);
}

void NiLODNode::OnVisible(NiCullingProcess& culler) {
  const NiCamera* camera = culler.GetCamera();
  // Without a camera, without data or with the choice switched off, the index stays as it was.
  if (m_bLODActive && m_spLODData && camera) {
    int32_t index = m_spLODData->GetLODLevel(camera, this);
    if (index >= 0) {
      // Past the children or at an empty slot: the next coarser one that exists.
      while (index >= 0 && (uint32_t(index) >= GetArrayCount() || !GetAt(uint32_t(index)))) --index;
    }
    // Levels below -1 become -1. With three filled slots, level 4 steps down through 3 to 2; if no
    // lower slot is filled, the loop ends at -1 and nothing is shown.
    m_iIndex = index < -1 ? -1 : index;
  }
  // Runs after the choice, so a newly chosen child is refreshed before it is culled.
  NiSwitchNode::OnVisible(culler);
}

void NiLODNode::LoadBinary(NiNifStream& stream) {
  NiSwitchNode::LoadBinary(stream);
  stream.ReadLinkID();
}

void NiLODNode::LinkObject(NiNifStream& stream) {
  // The base class has to take its links first, in the order LoadBinary read them, or this link
  // would resolve to one of theirs.
  NiSwitchNode::LinkObject(stream);
  NiObject* linked = stream.ResolveNextLink();
  m_spLODData = NiDynamicCast<NiLODData>(linked);
  if (linked && !m_spLODData) stream.SetCorrupt();
}

bool NiLODNode::RegisterStreamables(NiNifStream& stream) {
  if (!NiSwitchNode::RegisterStreamables(stream)) return false;
  if (m_spLODData) m_spLODData->RegisterStreamables(stream);
  return true;
}

void NiLODNode::SaveBinary(NiNifStream& stream) {
  NiSwitchNode::SaveBinary(stream);
  stream.SaveLinkID(m_spLODData);
}

bool NiLODNode::IsEqual(NiObject* other) {
  if (!NiSwitchNode::IsEqual(other)) return false;
  auto* o = static_cast<NiLODNode*>(other);
  if (!m_spLODData || !o->m_spLODData) return !m_spLODData && !o->m_spLODData;
  // The classes are compared first, as two kinds of LOD data are never equal.
  return m_spLODData->GetClassInfo() == o->m_spLODData->GetClassInfo() && m_spLODData->IsEqual(o->m_spLODData);
}

NiObject* NiLODNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiLODNode;
  CopyMembers(clone, process);
  return clone;
}

void NiLODNode::CopyMembers(NiLODNode* dest, NiCloningProcess& process) {
  NiSwitchNode::CopyMembers(dest, process);
  // Each clone needs its own data, because UpdateWorldData updates it from the node that holds it;
  // shared data would follow whichever node was updated last.
  dest->m_spLODData = m_spLODData ? m_spLODData->Duplicate() : nullptr;
}

void NiLODNode::GetViewerStrings(NiViewerTextArray* strings) {
  NiSwitchNode::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiLODNode"));
  if (m_spLODData) {
    m_spLODData->GetViewerStrings(strings);
  } else {
    strings->Add(NiViewerFormat(16, "NULL LOD Data"));
  }
}
