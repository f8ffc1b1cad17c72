#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"

#include <string>

#include "GameSource/ZQGameLib/session/GameCallTrace.h"

AxTTTSystem* GetTTTSystem() {
  static AxTTTSystem system;
  return &system;
}
AxJYZSystem* GetJYZSystem() {
  static AxJYZSystem system;
  return &system;
}

ZQQuestGlobalManager::ZQQuestGlobalManager()
    : m_trig(new ZQQuestTrigManager()),
      m_ui(new ZQQuestUIManager()),
      m_instances(new ZQQuestInstanceManager()),
      m_teamMates(new ZQTeamMateQuestInfoManager()) {}

void ZQQuestGlobalManager::Update(float) { TraceGameCall("ZQQuestGlobalManager::Update"); }

template <class T>
static T* Acquire(const NiPointer<T>& p) {
  if (p) p->AddReference();
  return p.Get();
}

ZQQuestTrigManager* ZQQuestGlobalManager::AcquireTrigManager() { return Acquire(m_trig); }
ZQQuestUIManager* ZQQuestGlobalManager::AcquireUIManager() { return Acquire(m_ui); }
ZQQuestInstanceManager* ZQQuestGlobalManager::AcquireInstanceManager() { return Acquire(m_instances); }
ZQTeamMateQuestInfoManager* ZQQuestGlobalManager::AcquireTeamMateQuestInfoManager() { return Acquire(m_teamMates); }

void AxInstanceManager::Update(float) { TraceGameCall("AxInstanceManager::Update"); }
void AxNPCFuncManager::Build() { TraceGameCall("AxNPCFuncManager::Build"); }
bool AxNPCFuncManager::CheckConditions(const int32_t* ids, int32_t count) {
  for (int32_t i = 0; ids && i < count; ++i)
    if (ids[i] > 0 && !GetConditionChecker()->Check(0, ids[i])) return false;
  return true;
}
void AxToDoListMgr::Update() { TraceGameCall("AxToDoListMgr::Update"); }
void AxToDoListMgr::BuildFromTables() { TraceGameCall("AxToDoListMgr::BuildFromTables"); }
void AxAchManager::Reset() { TraceGameCall("AxAchManager::Reset"); }
void AxAchManager::Clear() { TraceGameCall("AxAchManager::Clear"); }

AxAchManager* GetAchManager() {
  static AxAchManager manager;
  return &manager;
}

void AxQuestKillTracker::Update(float seconds) {
  if (IsGameCallTraceOn())
    TraceGameCall(("AxQuestKillTracker::Update(" + std::to_string(static_cast<int>(seconds * 1000.0f)) + "ms)").c_str());
}
