#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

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
