/*
 * Keeps the two-way link between an effect and the nodes it acts on, a one-way list of nodes it
 * must skip, and the state that gathers the effects of a subtree. Attaching or detaching changes
 * this side's list first and then calls the node, whose call back finds the work done and stops.
 * Shadow generators are reached through a global table of function pointers, each tested before
 * use. A state sorts lights and projected textures by effect index and has one slot for each kind
 * of map. Loading and cloning take plain data first and node links in a second step.
 */
#include "scenegraph/core/scene/NiDynamicEffect.h"

#include <atomic>
#include <vector>
#include <cstdio>
#include <utility>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiDynamicEffect, NiAVObject);

namespace {

// Atomic, so effects made on several threads still get different indices.
std::atomic<int32_t> g_effectIndex{1};
NiShadowGeneratorHooks g_shadowHooks;

}  // namespace

void NiSetShadowGeneratorHooks(const NiShadowGeneratorHooks& hooks) { g_shadowHooks = hooks; }

const NiShadowGeneratorHooks& NiGetShadowGeneratorHooks() { return g_shadowHooks; }

// fetch_add returns the old value, so with the counter starting at 1 the first effect gets index 2
// and the next 3. NiDynamicEffectState sorts and recognises effects by this number, so two effects
// must not share one.
NiDynamicEffect::NiDynamicEffect() : m_iIndex(g_effectIndex.fetch_add(1) + 1) {}

// The nodes must let go while this object can still answer their call to DetachAffectedNode. The
// generator is told, not deleted.
NiDynamicEffect::~NiDynamicEffect() {
  DetachAllAffectedNodes();
  DetachAllUnaffectedNodes();
  if (m_pkShadowGenerator && g_shadowHooks.releaseEffect) g_shadowHooks.releaseEffect(m_pkShadowGenerator);
  m_pkShadowGenerator = nullptr;
}

// ---- node lists ---------------------------------------------------------------------------

void NiDynamicEffect::AttachAffectedNode(NiNode* node) {
  if (!node || m_kAffectedNodes.FindPos(node)) return;
  // Must come before the call to the node: NiNode::AttachEffect calls straight back here, and
  // finding the node already listed is what ends the exchange.
  m_kAffectedNodes.AddHead(node);
  node->AttachEffect(this);
}

// Removal also comes before the call, so the call back from NiNode::DetachEffect finds no position
// and returns. A node that is not listed is left alone.
void NiDynamicEffect::DetachAffectedNode(NiNode* node) {
  NiTListIterator pos = m_kAffectedNodes.FindPos(node);
  if (!pos) return;
  m_kAffectedNodes.RemovePos(pos);
  node->DetachEffect(this);
}

void NiDynamicEffect::DetachAllAffectedNodes() {
  while (!m_kAffectedNodes.IsEmpty()) {
    // The node leaves the list before it is told, so the list shrinks on each turn and no position
    // is kept across a call that comes back into this object.
    NiNode* node = m_kAffectedNodes.RemoveHead();
    if (node) node->DetachEffect(this);
  }
}

// One-way, unlike the affected list: the node is not told. NiNode::PushLocalEffects asks
// IsUnaffectedNode and drops the effect from the state of that node's subtree.
void NiDynamicEffect::AttachUnaffectedNode(NiNode* node) {
  if (node && !m_kUnaffectedNodes.FindPos(node)) m_kUnaffectedNodes.AddHead(node);
}

void NiDynamicEffect::DetachUnaffectedNode(NiNode* node) { m_kUnaffectedNodes.Remove(node); }

void NiDynamicEffect::DetachAllUnaffectedNodes() { m_kUnaffectedNodes.RemoveAll(); }

bool NiDynamicEffect::IsUnaffectedNode(NiNode* node) const { return m_kUnaffectedNodes.FindPos(node) != nullptr; }

// The type code follows the generator: a spot light goes from 4 to 7 when it gets one and back to
// 4 on null.
void NiDynamicEffect::SetShadowGenerator(NiShadowGenerator* generator) {
  m_pkShadowGenerator = generator;
  SetShadowCasting(generator != nullptr);
}

void NiDynamicEffect::SetShadowCasting(bool on) {
  // Ambient lights and texture effects have no shadow-casting code.
  if (on && m_ucEffectType >= POINT_LIGHT && m_ucEffectType <= SPOT_LIGHT) {
    // The step of 3 relies on the enum order, 2 to 4 lining up with 5 to 7. A repeated call does
    // nothing, since a light already at 6 is outside 2 to 4.
    m_ucEffectType = uint8_t(m_ucEffectType + 3);
  } else if (!on && m_ucEffectType >= SHADOW_POINT_LIGHT && m_ucEffectType <= SHADOW_SPOT_LIGHT) {
    m_ucEffectType = uint8_t(m_ucEffectType - 3);
  }
}

// ---- streaming ----------------------------------------------------------------------------

void NiDynamicEffect::LoadBinary(NiNifStream& stream) {
  NiAVObject::LoadBinary(stream);
  // Older blocks have no switch byte; reading one there would shift all that follows, so m_bOn
  // keeps the value it had.
  if (stream.GetFileVersion() >= NiNifVersion(10, 1, 0, 102)) {
    bool on = true;
    stream.ReadBool(on);
    m_bOn = on;
  }
  // Pairs with NextLinkCount in LinkObject, so both methods must go through their link lists in
  // the same order.
  stream.ReadLinkCount();
}

// A null link is skipped. An object that is not a node marks the stream corrupt, but the loop goes
// on so the remaining links are still consumed.
void NiDynamicEffect::LinkObject(NiNifStream& stream) {
  NiAVObject::LinkObject(stream);
  const uint32_t count = stream.NextLinkCount();
  for (uint32_t i = 0; i < count; ++i) {
    NiObject* linked = stream.ResolveNextLink();
    if (!linked) continue;
    NiNode* node = NiDynamicCast<NiNode>(linked);
    if (!node) {
      stream.SetCorrupt();
      continue;
    }
    m_kUnaffectedNodes.AddHead(node);
  }
}

bool NiDynamicEffect::RegisterStreamables(NiNifStream& stream) {
  if (!NiAVObject::RegisterStreamables(stream)) return false;
  if (m_pkShadowGenerator && g_shadowHooks.registerStreamables)
    g_shadowHooks.registerStreamables(m_pkShadowGenerator, stream);
  return true;
}

// Affected nodes are not written: the nodes save their effects, and NiNode::LinkObject joins both
// sides again on loading.
void NiDynamicEffect::SaveBinary(NiNifStream& stream) {
  NiAVObject::SaveBinary(stream);
  stream.WriteBool(m_bOn);
  stream.WriteValue(uint32_t(m_kUnaffectedNodes.GetSize()));
  // Tail first, because LinkObject adds at the head: A, B, C is saved as C, B, A and comes back as
  // A, B, C.
  for (NiTListIterator pos = m_kUnaffectedNodes.GetTailPos(); pos; pos = m_kUnaffectedNodes.GetPrevPos(pos)) {
    stream.SaveLinkID(m_kUnaffectedNodes.Get(pos));
  }
}

namespace {

// Same length and, pair by pair, both null or both set.
bool SameNodeShape(const NiTPointerList<NiNode*>& a, const NiTPointerList<NiNode*>& b) {
  if (a.GetSize() != b.GetSize()) return false;
  NiTListIterator pa = a.GetHeadPos();
  NiTListIterator pb = b.GetHeadPos();
  for (; pa && pb; pa = a.GetNextPos(pa), pb = b.GetNextPos(pb)) {
    if ((a.Get(pa) == nullptr) != (b.Get(pb) == nullptr)) return false;
  }
  return true;
}

}  // namespace

// Nodes are not compared by content. NiNode::IsEqual compares a node's effects, so doing that here
// could recurse without end.
bool NiDynamicEffect::IsEqual(NiObject* other) {
  if (!NiAVObject::IsEqual(other)) return false;
  auto* o = static_cast<NiDynamicEffect*>(other);
  return SameNodeShape(m_kAffectedNodes, o->m_kAffectedNodes) &&
         SameNodeShape(m_kUnaffectedNodes, o->m_kUnaffectedNodes);
}

// ---- cloning ------------------------------------------------------------------------------

void NiDynamicEffect::CopyMembers(NiDynamicEffect* dest, NiCloningProcess& process) {
  NiAVObject::CopyMembers(dest, process);
  // The index is not copied: the clone keeps the one from its own constructor, so source and clone
  // can stand in the same state. The node lists are left to ProcessClone.
  dest->m_uiPushCount = m_uiPushCount;
  dest->m_uiRevID = m_uiRevID;
  dest->m_bOn = m_bOn;
  // The clone must not share the source's generator, or its destructor would release that one. The
  // hook may supply another.
  dest->m_pkShadowGenerator = nullptr;
  if (m_pkShadowGenerator && g_shadowHooks.cloneForEffect)
    g_shadowHooks.cloneForEffect(m_pkShadowGenerator, dest, process);
}

void NiDynamicEffect::ProcessClone(NiCloningProcess& process) {
  NiAVObject::ProcessClone(process);
  NiDynamicEffect* clone = NiDynamicCast<NiDynamicEffect>(process.GetClone(this));
  // Placed before the early return, so the generator gets its second step even when no nodes are
  // carried over.
  if (m_pkShadowGenerator && g_shadowHooks.processClone) g_shadowHooks.processClone(m_pkShadowGenerator, process);
  // 0 carries no nodes, 1 only those that have a clone, and other values fall back to the source
  // node. If A was cloned as A2 and B was not, 1 gives A2 while 2 gives A2 and B.
  const uint32_t relation = process.m_eAffectedNodeRelationBehavior;
  if (!clone || relation == 0) return;
  auto carry = [&](const NiTPointerList<NiNode*>& list, void (NiDynamicEffect::*attach)(NiNode*)) {
    // Snapshot first: attaching the source node to the clone does not touch this list, but
    // the node's own bookkeeping may.
    std::vector<NiNode*> nodes;
    for (NiTListIterator pos = list.GetHeadPos(); pos; pos = list.GetNextPos(pos)) nodes.push_back(list.Get(pos));
    for (NiNode* node : nodes) {
      NiNode* target = NiDynamicCast<NiNode>(process.GetClone(node));
      if (!target && relation != 1) target = node;
      if (target) (clone->*attach)(target);
    }
  };
  // A pair already joined by NiNode::ProcessClone is recognised by the attach method and not
  // listed twice.
  carry(m_kAffectedNodes, &NiDynamicEffect::AttachAffectedNode);
  carry(m_kUnaffectedNodes, &NiDynamicEffect::AttachUnaffectedNode);
}

// ---- debug texts --------------------------------------------------------------------------

void NiDynamicEffect::GetViewerStrings(NiViewerTextArray* strings) {
  NiAVObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiDynamicEffect"));
  if (m_kAffectedNodes.IsEmpty()) return;
  int32_t index = 0;
  char label[64];
  for (NiTListIterator pos = m_kAffectedNodes.GetHeadPos(); pos; pos = m_kAffectedNodes.GetNextPos(pos), ++index) {
    std::snprintf(label, sizeof label, "affected node[%d]", index);
    strings->Add(NiGetViewerPointerString(label, m_kAffectedNodes.Get(pos)));
  }
  for (NiTListIterator pos = m_kUnaffectedNodes.GetHeadPos(); pos; pos = m_kUnaffectedNodes.GetNextPos(pos), ++index) {
    std::snprintf(label, sizeof label, "unaffected node[%d]", index);
    strings->Add(NiGetViewerPointerString(label, m_kUnaffectedNodes.Get(pos)));
  }
}

// ---- effect state -------------------------------------------------------------------------

void NiDynamicEffectState::InsertSorted(NiTPointerList<NiDynamicEffect*>& list, NiDynamicEffect* effect) {
  // Ascending by index: with 2 and 5 in the list, 3 goes before 5, 7 goes to the tail and a second
  // 5 is dropped.
  const int32_t index = effect->GetIndex();
  for (NiTListIterator pos = list.GetHeadPos(); pos; pos = list.GetNextPos(pos)) {
    const int32_t at = list.Get(pos)->GetIndex();
    if (at == index) return;
    if (at > index) {
      list.InsertBefore(pos, effect);
      return;
    }
  }
  list.AddTail(effect);
}

// Depends on the order InsertSorted keeps: once a larger index turns up, the effect cannot follow.
void NiDynamicEffectState::RemoveSorted(NiTPointerList<NiDynamicEffect*>& list, NiDynamicEffect* effect) {
  const int32_t index = effect->GetIndex();
  for (NiTListIterator pos = list.GetHeadPos(); pos; pos = list.GetNextPos(pos)) {
    const int32_t at = list.Get(pos)->GetIndex();
    if (at == index) {
      list.RemovePos(pos);
      return;
    }
    if (at > index) return;
  }
}

void NiDynamicEffectState::UpdateTextureFlag() {
  m_bHasTextureEffects =
      !m_kProjLights.IsEmpty() || !m_kProjShadows.IsEmpty() || m_pkEnvMap != nullptr || m_pkFogMap != nullptr;
}

void NiDynamicEffectState::AddEffect(NiDynamicEffect* effect) {
  if (!effect) return;
  // Tested first because GetTextureKind answers PROJECTED_LIGHT by default, which would file a
  // light among the projected textures.
  if (effect->IsLight()) {
    InsertSorted(m_kLights, effect);
    return;
  }
  switch (effect->GetTextureKind()) {
    case NiDynamicEffect::PROJECTED_LIGHT: InsertSorted(m_kProjLights, effect); break;
    case NiDynamicEffect::PROJECTED_SHADOW: InsertSorted(m_kProjShadows, effect); break;
    // One slot, so the last map added wins. A node's own map thus replaces an inherited one.
    case NiDynamicEffect::ENVIRONMENT_MAP: m_pkEnvMap = effect; break;
    case NiDynamicEffect::FOG_MAP: m_pkFogMap = effect; break;
    default: return;  // a kind the state has no place for
  }
  m_bHasTextureEffects = true;
}

void NiDynamicEffectState::RemoveEffect(NiDynamicEffect* effect) {
  if (!effect) return;
  if (effect->IsLight()) {
    RemoveSorted(m_kLights, effect);
  } else {
    switch (effect->GetTextureKind()) {
      case NiDynamicEffect::PROJECTED_LIGHT: RemoveSorted(m_kProjLights, effect); break;
      case NiDynamicEffect::PROJECTED_SHADOW: RemoveSorted(m_kProjShadows, effect); break;
      case NiDynamicEffect::ENVIRONMENT_MAP:
        // The slot may hold a later map by now, which must stay.
        if (m_pkEnvMap == effect) m_pkEnvMap = nullptr;
        break;
      case NiDynamicEffect::FOG_MAP:
        if (m_pkFogMap == effect) m_pkFogMap = nullptr;
        break;
      default: break;
    }
  }
  UpdateTextureFlag();
}

// Appending in list order keeps the copy sorted without a search. The effects are shared, not
// cloned, and the caller takes over the new state.
NiDynamicEffectState* NiDynamicEffectState::Copy() const {
  NiDynamicEffectState* copy = new NiDynamicEffectState;
  for (const auto& [from, to] : {std::pair{&m_kLights, &copy->m_kLights}, std::pair{&m_kProjLights, &copy->m_kProjLights},
                                 std::pair{&m_kProjShadows, &copy->m_kProjShadows}}) {
    for (NiTListIterator pos = from->GetHeadPos(); pos; pos = from->GetNextPos(pos)) to->AddTail(from->Get(pos));
  }
  copy->m_pkEnvMap = m_pkEnvMap;
  copy->m_pkFogMap = m_pkFogMap;
  copy->m_bHasTextureEffects = m_bHasTextureEffects;
  return copy;
}

// Switched-off and null entries do not use up the index: with on, off, on, index 1 gives the third
// entry.
NiDynamicEffect* NiDynamicEffectState::NthSwitchedOn(const NiTPointerList<NiDynamicEffect*>& list, uint32_t index) {
  for (NiTListIterator pos = list.GetHeadPos(); pos; pos = list.GetNextPos(pos)) {
    NiDynamicEffect* effect = list.Get(pos);
    if (!effect || !effect->GetSwitch()) continue;
    if (index-- == 0) return effect;
  }
  return nullptr;
}
