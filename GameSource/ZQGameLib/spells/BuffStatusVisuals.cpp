/*
 * Turns buff changes into cinematics on the owning character and, for the local player, into icon
 * sweeps run by script. A change is sorted by kind, and the buff's priority picks the layer whose
 * node list holds the effect. Starting or stopping on layers 1 to 3 marks the display dirty, and
 * Refresh then picks the one effect to show; layer 0 never takes part in that choice. Script calls
 * can destroy the object, so a shared flag tells a running method whether it may still touch its
 * members.
 */
#include "GameSource/ZQGameLib/spells/BuffStatusVisuals.h"

#include <cmath>

#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"

namespace {

int32_t EffectNumber(int32_t buffId) {
  const USpellManager* spells = GetCurrentSpellManager();
  return spells ? spells->GetEffectResId(buffId) : 0;
}

// The script's state for the buff: 0 without the function, on an error or a non-number.
int32_t ScriptState(const AxBuffInfo& entry) {
  double state = 0;
  const AxBuffInfo copy = entry;
  if (!GeLuaCall("AxGetBuffState").Invoke(GeLuaReadNumber, &state, GeLuaCopy<AxBuffInfo>{copy, "struct AxBuffInfo *"}))
    return 0;
  // The range is tested before the cast because converting NaN or an out-of-range double to
  // int32_t is undefined. A fraction is cut off, so 2.9 becomes 2.
  if (!std::isfinite(state) || state < -2147483648.0 || state > 2147483647.0) return 0;
  return int32_t(state);
}

// With rc 57, state 2 gives "status57_2.cmt". State 1 gives "status57.cmt" when a buff starts, but
// "status57_1.cmt" when ChangeState asks, since it passes false.
std::string EffectFile(int32_t rc, int32_t state, bool plainForOne) {
  char file[256];
  if (plainForOne && state == 1)
    GeFormatIntoArray(file, "status%d.cmt", rc);
  else
    GeFormatIntoArray(file, "status%d_%d.cmt", rc, state);
  return file;
}

}  // namespace

BuffStatusVisuals::~BuffStatusVisuals() {
  *m_alive = false;
  Clear();
}

// The priority is the layer index itself; anything outside 0 to 3 gives -1, which callers must
// reject before indexing m_layers.
int BuffStatusVisuals::LayerOf(const AxBuffInfo& entry) {
  const int32_t priority = entry.GetBuffPriority();
  return priority >= 0 && priority < kLayers ? int(priority) : -1;
}

void BuffStatusVisuals::OnBuffChange(const AxBuffInfo& entry, int32_t kind, int32_t state) {
  if (!m_owner || !entry.res || LayerOf(entry) < 0) return;
  switch (kind) {
    case 0:
    case 1: StartEffect(entry); break;
    case 2:
    case 3: StopEffect(entry); break;
    case 5: ChangeState(entry, state); break;
    default: break;
  }
}

// Writes icon only when it returns a spell, so callers read it only after a nonzero result.
int32_t BuffStatusVisuals::SweepSpell(const AxBuffInfo& entry, const char** icon) const {
  if (!m_owner || !m_owner->IsStatusOwnerLocalPlayer()) return 0;
  const AxSpellBookData* book = GetSpellBookData();
  const USpellManager* spells = GetCurrentSpellManager();
  if (!book || !spells) return 0;
  const int32_t spell = book->GetLearnedSpell(entry.GetHintSpellGroupId());
  if (spell == 0) return 0;
  const char* name = spells->GetSpellIcon(spell);
  if (!name || !*name) return 0;
  *icon = name;
  return spell;
}

void BuffStatusVisuals::StartEffect(const AxBuffInfo& entry) {
  const int layer = LayerOf(entry);
  if (!m_owner || layer < 0) return;
  // This local copy keeps the flag readable after the object is gone. The test below must read it
  // before m_owner, which is a member and may no longer exist.
  const std::shared_ptr<bool> alive = m_alive;
  const int32_t state = ScriptState(entry);
  if (!*alive || !m_owner) return;  // the script removed the character
  const std::string file = EffectFile(EffectNumber(entry.buffId), state, true);
  if (UCinematicDataInstance* effect = m_owner->PlayStatusEffect(file.c_str())) {
    Node node;
    node.instanceId = entry.instanceId;
    node.state = 1;
    node.effect = effect;
    m_layers[layer].push_back(node);
    effect->SetTag(kEffectTag);
    if (layer > 0) {
      // Effects above layer 0 start hidden; Refresh reveals this one only if no higher layer is
      // occupied.
      effect->SetLayersVisible(false);
      m_dirty = true;
    }
    Refresh();
  }
  const char* icon = nullptr;
  if (const int32_t spell = SweepSpell(entry, &icon))
    GeLuaCall("RunCDEffect").Invoke(nullptr, nullptr, icon, spell, entry.duration, entry.buffId);
}

void BuffStatusVisuals::StopEffect(const AxBuffInfo& entry) {
  const int layer = LayerOf(entry);
  if (!m_owner || layer < 0) return;
  m_owner->RefreshIdleAnimation(false);
  std::vector<Node>& nodes = m_layers[layer];
  // The loop goes on after a match because StartEffect does not refuse a second node with the same
  // instance id.
  for (size_t i = 0; i < nodes.size();) {
    if (nodes[i].instanceId != entry.instanceId) {
      ++i;
      continue;
    }
    // Takes its own reference, since erasing the node drops the one held there and Stop is still
    // to be called.
    NiPointer<UCinematicDataInstance> effect = nodes[i].effect;
    nodes.erase(nodes.begin() + ptrdiff_t(i));
    if (effect) {
      if (effect == m_shown) m_shown = nullptr;
      effect->Stop();
    }
    if (layer > 0) m_dirty = true;
    Refresh();
  }
  const char* icon = nullptr;
  if (const int32_t spell = SweepSpell(entry, &icon)) GeLuaCall("StopCDEffect").Invoke(nullptr, nullptr, spell);
}

void BuffStatusVisuals::ChangeState(const AxBuffInfo& entry, int32_t state) {
  const int layer = LayerOf(entry);
  if (!m_owner || layer < 0) return;
  for (Node& node : m_layers[layer]) {
    if (node.instanceId != entry.instanceId) continue;
    // An unchanged state returns early, so the running cinematic is not restarted.
    if (node.state == state) return;
    if (node.effect) {
      if (node.effect == m_shown) m_shown = nullptr;
      node.effect->Stop();
      node.effect = nullptr;
    }
    node.effect = m_owner->PlayStatusEffect(EffectFile(EffectNumber(entry.buffId), state, false).c_str());
    node.state = state;
    return;
  }
}

void BuffStatusVisuals::Refresh() {
  if (!m_dirty) return;
  m_dirty = false;
  if (m_shown) {
    m_shown->SetLayersVisible(false);
    m_shown = nullptr;
  }
  for (int layer = kLayers - 1; layer >= 1; --layer) {
    if (m_layers[layer].empty()) continue;
    if (UCinematicDataInstance* effect = m_layers[layer].back().effect) {
      effect->SetLayersVisible(true);
      m_shown = effect;
    }
    // The search ends at the highest occupied layer even if its newest node has no effect; lower
    // layers then stay hidden.
    return;
  }
}

void BuffStatusVisuals::Clear() {
  for (std::vector<Node>& nodes : m_layers) {
    // The list is emptied before any Stop call, while the taken nodes keep their effects
    // referenced until the loop is done.
    std::vector<Node> taken;
    taken.swap(nodes);
    for (Node& node : taken)
      if (node.effect) node.effect->Stop();
  }
  m_shown = nullptr;
  m_dirty = false;
}
