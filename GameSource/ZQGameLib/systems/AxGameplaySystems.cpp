#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

namespace {
AxCbeSystem* g_cbeSystem = nullptr;
}  // namespace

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
void AxActivityManager::Clear() { TraceGameCall("AxActivityManager::Clear"); }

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
