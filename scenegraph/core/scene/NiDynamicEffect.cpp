#include "scenegraph/core/scene/NiDynamicEffect.h"

#include <atomic>
#include <utility>

#include "scenegraph/core/scene/NiNode.h"

NiImplementRTTI(NiDynamicEffect, NiAVObject);

namespace {

std::atomic<int32_t> g_effectIndex{1};

}  // namespace

NiDynamicEffect::NiDynamicEffect() : m_iIndex(g_effectIndex.fetch_add(1) + 1) {}

NiDynamicEffect::~NiDynamicEffect() {
  // Nodes still listing this effect must forget it.
  while (!m_kAffectedNodes.IsEmpty()) {
    NiNode* node = m_kAffectedNodes.GetHead();
    if (node) {
      node->DetachEffect(this);
    }
    // DetachEffect removed the entry through DetachAffectedNode; a stale entry goes here.
    if (!m_kAffectedNodes.IsEmpty() && m_kAffectedNodes.GetHead() == node) m_kAffectedNodes.RemoveHead();
  }
  m_kUnaffectedNodes.RemoveAll();
}

void NiDynamicEffect::AttachAffectedNode(NiNode* node) {
  if (node && !m_kAffectedNodes.FindPos(node)) m_kAffectedNodes.AddHead(node);
}

void NiDynamicEffect::DetachAffectedNode(NiNode* node) { m_kAffectedNodes.Remove(node); }

void NiDynamicEffect::AttachUnaffectedNode(NiNode* node) {
  if (node && !m_kUnaffectedNodes.FindPos(node)) m_kUnaffectedNodes.AddHead(node);
}

void NiDynamicEffect::DetachUnaffectedNode(NiNode* node) { m_kUnaffectedNodes.Remove(node); }

bool NiDynamicEffect::IsUnaffectedNode(NiNode* node) const { return m_kUnaffectedNodes.FindPos(node) != nullptr; }

void NiDynamicEffect::CopyMembers(NiDynamicEffect* dest, NiCloningProcess& process) {
  NiAVObject::CopyMembers(dest, process);
  dest->m_bOn = m_bOn;
  dest->m_ucEffectType = m_ucEffectType;
}

// ---- effect state -------------------------------------------------------------------------

void NiDynamicEffectState::InsertSorted(NiTPointerList<NiDynamicEffect*>& list, NiDynamicEffect* effect) {
  for (NiTListIterator pos = list.GetHeadPos(); pos; pos = list.GetNextPos(pos)) {
    NiDynamicEffect* e = list.Get(pos);
    if (e->GetIndex() == effect->GetIndex()) return;
    if (e->GetIndex() > effect->GetIndex()) {
      list.InsertBefore(pos, effect);
      return;
    }
  }
  list.AddTail(effect);
}

void NiDynamicEffectState::UpdateTextureFlag() {
  m_bHasTextureEffects =
      !m_kProjLights.IsEmpty() || !m_kProjShadows.IsEmpty() || m_pkEnvMap != nullptr || m_pkFogMap != nullptr;
}

void NiDynamicEffectState::AddEffect(NiDynamicEffect* effect) {
  if (!effect) return;
  if (effect->IsLight()) {
    InsertSorted(m_kLights, effect);
    return;
  }
  switch (effect->GetTextureKind()) {
    case NiDynamicEffect::PROJECTED_SHADOW: InsertSorted(m_kProjShadows, effect); break;
    case NiDynamicEffect::ENVIRONMENT_MAP: m_pkEnvMap = effect; break;
    case NiDynamicEffect::FOG_MAP: m_pkFogMap = effect; break;
    default: InsertSorted(m_kProjLights, effect); break;
  }
  UpdateTextureFlag();
}

void NiDynamicEffectState::RemoveEffect(NiDynamicEffect* effect) {
  if (!effect) return;
  m_kLights.Remove(effect);
  m_kProjLights.Remove(effect);
  m_kProjShadows.Remove(effect);
  if (m_pkEnvMap == effect) m_pkEnvMap = nullptr;
  if (m_pkFogMap == effect) m_pkFogMap = nullptr;
  UpdateTextureFlag();
}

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
