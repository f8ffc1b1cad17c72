/*
 * Runs one NPC conversation at a time and closes it once the player is too far away. The game is
 * reached through shared hooks, and an unset one skips its step or yields a fallback. BeginTalk
 * opens a talk, Update polls it, and EndTalk closes it.
 */
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"

#include <algorithm>
#include <cmath>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"

namespace {
NpcTalkHooks g_hooks;
float g_talkClock = 0.0f;
}  // namespace

void SetNpcTalkHooks(const NpcTalkHooks& hooks) { g_hooks = hooks; }
const NpcTalkHooks& GetNpcTalkHooks() { return g_hooks; }
void ResetNpcTalkClock() { g_talkClock = 0.0f; }

AxNPCControl::AxNPCControl() : m_currentNpcId(0), m_npcActive(false) {}

bool AxNPCControl::BeginTalk(uint64_t id) {
  // Runs before the test, so even a refused talk closes the previous one.
  EndTalk();
  // 0 refuses the talk; a negative result, also used without a hook, starts it without turning the
  // NPC.
  const int32_t test = g_hooks.talkTest ? g_hooks.talkTest(id) : -1;
  if (test == 0) return false;
  if (test > 0 && g_hooks.setFacingTarget)
    g_hooks.setFacingTarget(id, g_hooks.localPlayerId ? g_hooks.localPlayerId() : 0);
  m_currentNpcId = id;
  m_lastNpcId = id;
  m_npcActive = true;
  return true;
}

void AxNPCControl::EndTalk() {
  m_currentNpcId = 0;
  m_npcActive = false;
  // m_lastNpcId outlives the talk, so a repeated call resets that NPC's facing again.
  if (m_lastNpcId != 0 && g_hooks.talkTest && g_hooks.talkTest(m_lastNpcId) >= 0 && g_hooks.setFacingTarget)
    g_hooks.setFacingTarget(m_lastNpcId, 0);
  if (g_hooks.hideNpcPanels) g_hooks.hideNpcPanels();
  GeLuaCall("HideTaggedPanels").CallString("NPC");
}

void AxNPCControl::Update(float seconds) {
  TraceGameCall("AxNPCControl::Update");
  g_talkClock += seconds;
  if (g_talkClock < 1.0f) return;
  // The clock also runs between talks, so the first check can come sooner than a second after
  // BeginTalk.
  g_talkClock = 0.0f;
  if (!m_npcActive) return;
  float npc[3] = {}, player[3] = {};
  const GeNPCData* data = FindNPCData(m_currentNpcId);
  const bool known = g_hooks.talkTest && g_hooks.talkTest(m_currentNpcId) >= 0;
  if (!known || !data || !g_hooks.position || !g_hooks.position(m_currentNpcId, npc)) return EndTalk();
  const uint64_t self = g_hooks.localPlayerId ? g_hooks.localPlayerId() : 0;
  // Without a player position the talk stays open, unlike a lost NPC.
  if (self == 0 || !g_hooks.position(self, player)) return;
  const float range = std::max(kMinTalkDistance, AxNpcTableProvider::GetInteractDistance(data->GetKind(), data->GetTemplateId()));
  const float dx = npc[0] - player[0], dy = npc[1] - player[1], dz = npc[2] - player[2];
  // Offsets 3, 4, 0 give 5, which ends the talk only if range is below 5.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) > range) EndTalk();
}

AxNPCControl* GetNPCControl() {
  static AxNPCControl control;
  return &control;
}
