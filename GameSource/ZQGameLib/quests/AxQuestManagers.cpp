#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"

#include "engine/modules/GeLuaCall.h"
#include "GameSource/ZQGameLib/quests/AxQuestDescNode.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "GameSource/ZQGameLib/tables/AxQuestTables.h"

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"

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
bool AxToDoListMgr::GetEntry(int32_t todoId, int32_t& state, int32_t& firstValue) const {
  const auto it = m_entries.find(todoId);
  if (it == m_entries.end()) return false;
  state = it->second.first;
  firstValue = it->second.second;
  return true;
}

