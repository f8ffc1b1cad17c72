#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"

#include "engine/modules/GeLuaCall.h"
#include "GameSource/ZQGameLib/quests/AxQuestDescNode.h"

#include <string>

#include "GameSource/ZQGameLib/tables/AxQuestTables.h"

#include "GameSource/ZQGameLib/common/GameCallTrace.h"

AxTTTSystem* GetTTTSystem() {
  static AxTTTSystem system;
  return &system;
}
AxJYZSystem* GetJYZSystem() {
  static AxJYZSystem system;
  return &system;
}

ZQQuestGlobalManager::ZQQuestGlobalManager() {
  m_instances = new ZQQuestInstanceManager();
  m_trig = new ZQQuestTrigManager();
  m_ui = new ZQQuestUIManager();
  m_teamMates = new AxTeamMateQuestInfoManager();
}

ZQQuestGlobalManager::~ZQQuestGlobalManager() {
  m_teamMates = nullptr;
  m_ui = nullptr;
  m_trig = nullptr;
  m_instances = nullptr;
}

void ZQQuestGlobalManager::Update(float seconds) {
  TraceGameCall("ZQQuestGlobalManager::Update");
  if (m_instances) m_instances->Update(seconds);
  if (m_ui) m_ui->Update(seconds);
}

void ZQQuestUIManager::Update(float) { TraceGameCall("ZQQuestUIManager::Update"); }

void ZQQuestUIManager::OnCounterChanged(int32_t questId, int32_t index) {
  if (IsGameCallTraceOn())
    TraceGameCall(("ZQQuestUIManager::OnCounterChanged(" + std::to_string(questId) + "," + std::to_string(index) + ")").c_str());
}

void ZQQuestUIManager::RefreshDescList() { TraceGameCall("ZQQuestUIManager::RefreshDescList"); }

namespace {

// An objective's start from the server's counter: types the server counts take it (against the
// entry's count or against 1); types the client judges itself start at 0 until their triggers.
bool StartOf(const tagres_quest_objective& o, int32_t counter, int32_t& current, int32_t& required) {
  switch (o.type) {
    case 1: case 17: case 10: case 14: case 21: case 26:
      current = counter, required = 1;
      return true;
    case 2: case 3: case 8: case 15: case 18: case 22: case 33: case 37: case 38:
      current = counter, required = o.count;
      return true;
    case 32:
      current = counter >= 1 ? 1 : 0, required = 1;
      return true;
    case 25:  // teaching actions: equip, 7, 9 and 12 need one report
      current = counter;
      required = o.key == 1 || o.key == 7 || o.key == 9 || o.key == 12 ? 1 : o.count;
      return true;
    case 4: case 12:
      current = 0, required = o.count;
      return true;
    case 29: case 30:
      current = 0, required = o.key;
      return true;
    case 5: case 11: case 13: case 16: case 20: case 24: case 31:
      return false;
    default:
      current = 0, required = 1;
      return true;
  }
}

}  // namespace

int32_t ZQQuestTrigManager::OnQuestAccepted(const int32_t counters[8], AxQuestInstance* quest) {
  const tagres_quest* record = quest ? quest->GetRecord() : nullptr;
  if (!record) return -1;
  int32_t index = 0;
  for (int32_t group = 0; group < 2; ++group) {
    const tagres_quest_objective* entries = group == 0 ? record->objectives : record->extraObjectives;
    for (int32_t e = 0; e < 5; ++e) {
      const tagres_quest_objective& o = entries[e];
      if (o.type == 0) continue;
      const int32_t i = index++;
      int32_t current = 0, required = 0;
      if (o.type < 1 || o.type > 39 || !StartOf(o, i < 8 ? counters[i] : 0, current, required)) continue;
      const int32_t key = o.type == 29 || o.type == 30 ? 1 : o.key;
      quest->SetRequirement(i, current < required ? current : required, required, o.type, key, o.text.Get(),
                            group == 1, o.type == 12);
    }
  }
  return 0;
}

void ZQQuestTrigManager::OnQuestCommitted(int32_t questId) {
  if (IsGameCallTraceOn())
    TraceGameCall(("ZQQuestTrigManager::OnQuestCommitted(" + std::to_string(questId) + ")").c_str());
}

void AxInstanceManager::Update(float) { TraceGameCall("AxInstanceManager::Update"); }
void AxNPCFuncManager::Build() { TraceGameCall("AxNPCFuncManager::Build"); }
bool AxNPCFuncManager::CheckConditions(const int32_t* ids, int32_t count) {
  for (int32_t i = 0; ids && i < count; ++i)
    if (ids[i] > 0 && !GetConditionChecker()->Check(0, ids[i])) return false;
  return true;
}
void AxToDoListMgr::Update() { TraceGameCall("AxToDoListMgr::Update"); }
void AxToDoListMgr::ExitList() { GeLuaCall("SwitchScriptPanel").CallStringInt("ToDoListExit", 0); }
void AxToDoListMgr::BuildFromTables() { TraceGameCall("AxToDoListMgr::BuildFromTables"); }

void AxQuestKillTracker::Update(float seconds) {
  if (IsGameCallTraceOn())
    TraceGameCall(("AxQuestKillTracker::Update(" + std::to_string(static_cast<int>(seconds * 1000.0f)) + "ms)").c_str());
}

namespace {
AxQuestKillTracker::SpellReport g_spellReports[3];
void Report(int kind, uint64_t instanceId, uint64_t targetId, int64_t value) {
  AxQuestKillTracker::SpellReport& r = g_spellReports[kind];
  r.instanceId = instanceId, r.targetId = targetId, r.value = value, ++r.count;
}
}  // namespace

void AxQuestKillTracker::OnSpellHurt(uint64_t instanceId, uint64_t targetId) { Report(0, instanceId, targetId, 0); }
void AxQuestKillTracker::OnSpellHeal(uint64_t instanceId, uint64_t targetId) { Report(1, instanceId, targetId, 0); }
void AxQuestKillTracker::OnHitPointChange(uint64_t instanceId, uint64_t targetId, int64_t change) {
  Report(2, instanceId, targetId, change);
}
const AxQuestKillTracker::SpellReport& AxQuestKillTracker::GetSpellReport(int kind) {
  return g_spellReports[kind >= 0 && kind < 3 ? kind : 0];
}
void AxQuestKillTracker::ResetSpellReports() {
  for (auto& r : g_spellReports) r = AxQuestKillTracker::SpellReport();
}

ITVNode_DataQuestDesc* ZQQuestUIManager::FindQuestNode(const std::vector<ITVNode_DataQuestDesc*>& nodes,
                                                       int32_t questId) {
  for (ITVNode_DataQuestDesc* node : nodes)
    if (node && node->questId == questId) return node;
  return nullptr;
}

namespace {
uint64_t g_lastKilled = 0;
int32_t g_killedCount = 0;
}  // namespace

void AxQuestKillTracker::OnKilled(uint64_t id) { g_lastKilled = id, ++g_killedCount; }
uint64_t AxQuestKillTracker::GetLastKilled() { return g_lastKilled; }
int32_t AxQuestKillTracker::GetKilledCount() { return g_killedCount; }
