#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {
AxCbeSystem* g_cbeSystem = nullptr;
AxGamePortal* g_portal = nullptr;

bool PortalEndure(int32_t& current, int32_t& maximum) {
  if (!g_portal) return false;
  current = g_portal->GetCurrentEndure();
  maximum = g_portal->GetMaxEndure();
  return true;
}
}  // namespace

AxGamePortal::AxGamePortal() {
  g_portal = this;
  SetPortalEndureSource(&PortalEndure);
}
AxGamePortal::~AxGamePortal() {
  if (g_portal == this) g_portal = nullptr;
}
AxGamePortal* AxGamePortal::GetInstance() { return g_portal; }

AxCbeSystem::AxCbeSystem() { g_cbeSystem = this; }
AxCbeSystem::~AxCbeSystem() {
  if (g_cbeSystem == this) g_cbeSystem = nullptr;
}
AxCbeSystem* AxCbeSystem::GetInstance() { return g_cbeSystem; }

GeColor AxCbeSystem::GetCooldownColor(int32_t spellId, uint8_t localComboState) const {
  if (localComboState != 4) return m_normal;
  const AxDataResSpellTable* spells = FindStoredTable<AxDataResSpellTable>();
  const AxCbeSpellTable* cbe = FindStoredTable<AxCbeSpellTable>();
  const tagres_spell* row = spells ? spells->FindRow(spellId) : nullptr;
  if (!row || !cbe || !cbe->FindRow(row->cbeSpellId)) return m_normal;
  return m_burstSoul;
}

void AxCbeSystem::Update(float seconds) {
  AxGameSystem::Update(seconds);
  UpdateComboBattleRecords(seconds);
}

AxArenaSystem* GetArenaSystem() {
  static AxArenaSystem system;
  return &system;
}
SignupSystem* GetSignupSystem() {
  static SignupSystem system;
  return &system;
}

void AxActivityManager::RequestActivityStatus() { TraceGameCall("AxActivityManager::RequestActivityStatus"); }
void AxActivityManager::OnLoginWorldRsp() {
  if (m_requested) return;
  Clear();
  const uint8_t reserve = 0;
  m_requested = SendNetMessage(ACTIVITY_MSGID_STATUS_REQ, &reserve, 1);
}

void AxActivityManager::Clear() {
  TraceGameCall("AxActivityManager::Clear");
  m_requested = false;
  m_known = false;
  m_states.clear();
}

void AxActivityManager::SetActivityState(int32_t id, bool open) {
  m_known = true;
  m_states[id] = open;
}

bool AxActivityManager::IsActivityOpened(int32_t id) const {
  if (!m_known) return false;
  const auto it = m_states.find(id);
  return it != m_states.end() && it->second;
}

bool AxActivityManager::IsActivityGroupOpened(int32_t groupId) const {
  if (!m_known || groupId <= 0) return false;
  const AxActivityConfigTable* table = FindStoredTable<AxActivityConfigTable>();
  if (!table) return false;
  for (const tagRES_ACTIVITY_CFG* row : table->GetGroup(groupId))
    if (IsActivityOpened(row->id)) return true;
  return false;
}

AxOtherPlayerInfoProvider& AxOtherPlayerInfoProvider::Instance() {
  static AxOtherPlayerInfoProvider& instance = [] () -> AxOtherPlayerInfoProvider& {
    static AxOtherPlayerInfoProvider made;
    SetOtherPlayerEquipSource([] { return AxOtherPlayerInfoProvider::Instance().GetEquipContainer(); });
    return made;
  }();
  return instance;
}

void AxOtherPlayerInfoProvider::OnWatchActorInfoRsp(const void* body, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(body);
  m_last.assign(bytes, bytes ? bytes + length : bytes);
  ++m_answers;
}

AxActivityManager* GetActivityManager() {
  static AxActivityManager manager;
  return &manager;
}

void AxGameplayManager::ResetStates() {
  TraceGameCall("AxGameplayManager::ResetStates");
  for (int32_t id = 1; id <= 10; ++id) m_on[id] = true;
}

AxGameplayManager* GetGameplayManager() {
  static AxGameplayManager manager;
  return &manager;
}
