#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"

#include "engine/modules/GeLuaCall.h"
#include "GameSource/ZQGameLib/quests/AxQuestDescNode.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "GameSource/ZQGameLib/tables/AxQuestTables.h"

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"

AxTTTSystem* GetTTTSystem() {
  static AxTTTSystem system;
  return &system;
}
void AxTTTSystem::OnActorStateSync(uint64_t actorId, int16_t layer) {
  m_lastActor = actorId, m_lastLayer = layer;
  if (AxScarSystem* scars = GetScarSystem()) scars->SetScarState(actorId, layer);
}

void AxTTTSystem::ApplyInit(const ACTOR_RACE_TOWER_SYNC_INIT& tower) {
  m_tower = tower;
  m_challengingLevel = tower.last_level;
}

void AxTTTSystem::OnEnterCounts(const BTP_PKG_TYPE_RACE_SYNC_ENTER_INFO_PKG& c) {
  m_tower.today_goods_num = c.today_goods_num;
  m_tower.last_goods_time = c.last_goods_time;
  m_tower.today_normal_num = c.today_normal_num;
  m_tower.last_normal_time = c.last_normal_time;
  m_tower.today_max_goods_num = c.today_max_goods_num;
  m_tower.today_max_normal_num = c.today_max_normal_num;
}

bool AxTTTSystem::IsLevelFlagged(int32_t level) const {
  return level >= 1 && level < 200 && m_tower.level_info[level].status == 1;
}

void AxJYZSystem::ApplyScores(const EGR_POINT_INFO& scores) {
  m_scores.clear();
  const size_t count = std::min<size_t>(scores.num, std::size(scores.points));
  for (size_t i = 0; i < count; ++i) {
    const EGR_POINT& p = scores.points[i];
    m_scores.emplace_back(std::string(p.name, strnlen(p.name, sizeof p.name)), int32_t(p.point));
  }
}

std::string AxJYZSystem::MakeBigKillText(int32_t victimPoint) const { return std::to_string(victimPoint); }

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
  if (m_trig) m_trig->FlushContainerChanges();
  if (m_ui) m_ui->Update(seconds);
}

void AxToDoListMgr::Update() { TraceGameCall("AxToDoListMgr::Update"); }
void AxToDoListMgr::ExitList() { GeLuaCall("SwitchScriptPanel").CallStringInt("ToDoListExit", 0); }
void AxToDoListMgr::BuildFromTables() { TraceGameCall("AxToDoListMgr::BuildFromTables"); }

void AxQuestKillTracker::Update(float seconds) {
  if (IsGameCallTraceOn())
    TraceGameCall(("AxQuestKillTracker::Update(" + std::to_string(static_cast<int>(seconds * 1000.0f)) + "ms)").c_str());
}

namespace {
AxQuestKillTracker::ComboReport g_comboReport;
}
void AxQuestKillTracker::OnComboKill(uint64_t monsterId, int32_t secondLevel, int32_t firstLevel, int32_t total,
                                     int32_t comboType, int32_t displayKind) {
  const int32_t count = g_comboReport.count + 1;
  g_comboReport = ComboReport{monsterId, secondLevel, firstLevel, total, comboType, displayKind, count};
}
const AxQuestKillTracker::ComboReport& AxQuestKillTracker::GetComboReport() { return g_comboReport; }
void AxQuestKillTracker::ResetComboReport() { g_comboReport = ComboReport(); }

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

namespace {
uint64_t g_lastKilled = 0;
int32_t g_killedCount = 0;
}  // namespace

void AxQuestKillTracker::OnKilled(uint64_t id) { g_lastKilled = id, ++g_killedCount; }
uint64_t AxQuestKillTracker::GetLastKilled() { return g_lastKilled; }
int32_t AxQuestKillTracker::GetKilledCount() { return g_killedCount; }

namespace {
AxQuestKillTracker::ExpReport g_expReports[4];
void ReportExp(int kind, uint64_t first, uint64_t gain, uint64_t compensation, uint64_t extra) {
  AxQuestKillTracker::ExpReport& r = g_expReports[kind];
  r.first = first, r.gain = gain, r.compensation = compensation, r.extra = extra, ++r.count;
}
}  // namespace

void AxQuestKillTracker::OnGainExp(uint64_t expData, uint64_t gain, uint64_t compensation, uint64_t extra) {
  ReportExp(1, expData, gain, compensation, extra);
}
void AxQuestKillTracker::QueueExpReport(uint64_t unitId, uint32_t highWord, uint64_t gain) {
  ReportExp(2, unitId, gain, highWord, 0);
}
void AxQuestKillTracker::ForgetUnit(uint64_t unitId) { ReportExp(3, unitId, 0, 0, 0); }
const AxQuestKillTracker::ExpReport& AxQuestKillTracker::GetExpReport(int kind) {
  return g_expReports[kind >= 1 && kind <= 3 ? kind : 0];
}
void AxQuestKillTracker::ResetExpReports() {
  for (auto& r : g_expReports) r = AxQuestKillTracker::ExpReport();
}
