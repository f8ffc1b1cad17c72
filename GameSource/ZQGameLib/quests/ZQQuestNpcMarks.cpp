// The quest mark, head icon and cursor of every NPC in view.
#include <algorithm>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "lua.h"

namespace {

constexpr int32_t kQuestLevelReach = 8;
constexpr int32_t kNearBelow = 0, kNearAbove = 2;

// Six names of a script's answer, a table indexed 0 to 5; anything else reads as "".
bool ReadSixNames(lua_State* L, void* out) {
  auto* names = static_cast<std::string*>(out);
  if (!lua_istable(L, -1)) return false;
  for (int i = 0; i < int(ZQQuestUIManager::kMarkNames); ++i) {
    lua_rawgeti(L, -1, i);
    if (lua_type(L, -1) == LUA_TSTRING) {
      size_t length = 0;
      const char* text = lua_tolstring(L, -1, &length);
      names[i].assign(text, length);
    }
    lua_pop(L, 1);
  }
  return true;
}

// A kind-2 NPC's table id, 0 for any other unit.
int32_t NpcTableIdOf(uint64_t unitId) {
  const GeNPCData* data = FindNPCData(unitId);
  return data && data->GetKind() == AxNpcTableProvider::kNpcKind && data->GetTemplateId() > 0 ? data->GetTemplateId() : 0;
}

}  // namespace

void ZQQuestUIManager::LoadMarkNames() {
  std::string icons[kMarkNames], cursors[kMarkNames];
  GeLuaCall("GetNpcHeadIconState").Invoke(&ReadSixNames, icons);
  GeLuaCall("GetNpcCursorState").Invoke(&ReadSixNames, cursors);
  for (size_t i = 0; i < kMarkNames; ++i) {
    m_headIconNames[i] = icons[i];
    m_cursorNames[i] = cursors[i];
  }
}

ZQQuestUIManager::NpcMark ZQQuestUIManager::ComputeNpcMark(int32_t npcId) {
  ZQQuestInstanceManager* instances = GetActiveQuestInstanceManager();
  if (!instances || npcId <= 0) return {};
  NiPointer<ZQQuestInstanceManager> held(instances);
  const int32_t level = std::max(0, GetMainPlayerLevelForQuests());
  std::vector<int32_t> ids;
  // One walk over the log: whether a quest handed in here is finished, or still running.
  bool finishedHere = false, runningHere = false;
  instances->GetAcceptedQuests(ids);
  for (int32_t id : ids) {
    const AxQuestInstance* quest = instances->GetInstance(id);
    const tagres_quest* record = quest->IsValid() ? quest->GetRecord() : nullptr;
    if (!record || record->commitNpc != npcId) continue;
    const int32_t status = quest->GetStatus();
    finishedHere = finishedHere || status == QUEST_STATUS_DONE || status == QUEST_STATUS_ALL_DONE;
    runningHere = runningHere || status == QUEST_STATUS_OPEN;
  }
  if (finishedHere) return {1, 0, 0};
  bool markedNear = false;
  AcceptableQuestsOf(npcId, ids);
  for (int32_t id : ids) {
    const AxQuestInstance* quest = instances->GetInstance(id);
    const tagres_quest* record = quest->IsValid() ? quest->GetRecord() : nullptr;
    if (!record || quest->GetLevel() < level - kQuestLevelReach) continue;
    if (record->marker == 0) return {2, 2, 2};
    markedNear = true;
  }
  DailyExpQuestsOf(npcId, ids);
  if (!ids.empty()) return {2, 4, 4};
  std::vector<int32_t> second;
  CircleGroupsOf(npcId, ids);
  for (int32_t group : ids)
    if (instances->GetCircleTimesLeft(group) > 0) return {3, 3, 3};
  CircleGroupsOfSecond(npcId, second);
  if (markedNear || !ids.empty() || !second.empty()) return {4, 4, 4};
  TeamRandGroupsOf(npcId, ids);
  if (!ids.empty()) return {4, 4, 4};
  if (runningHere) return {6, 1, 1};
  AllQuestsOf(npcId, ids);
  for (int32_t id : ids)
    if (instances->GetQuestAcceptCode(id, true, kNearBelow, kNearAbove) == 0) return {5, 5, 5};
  return {};
}

bool ZQQuestUIManager::UpdateNpcMarks(uint64_t unitId, int32_t npcId) {
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  if (!hooks.setNpcMarks) return false;
  const NpcMark mark = ComputeNpcMark(npcId);
  static const std::string kNone;
  return hooks.setNpcMarks(unitId, mark.state, mark.icon >= 0 ? m_headIconNames[mark.icon] : kNone,
                           mark.cursor >= 0 ? m_cursorNames[mark.cursor] : kNone);
}

void ZQQuestUIManager::RefreshAllMarks() { RefreshMarksOf(0); }

void ZQQuestUIManager::RefreshMarksOf(int32_t npcId) {
  TraceGameCall("ZQQuestUIManager::RefreshNpcMarks");
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  if (!hooks.npcIds) return;
  NiPointer<ZQQuestUIManager> self(this);
  // A snapshot of the ids: each NPC is looked up again, the marks never hold one.
  const std::vector<uint64_t> units = hooks.npcIds();
  for (uint64_t unit : units) {
    const int32_t id = NpcTableIdOf(unit);
    if (id > 0 && (npcId == 0 || id == npcId)) UpdateNpcMarks(unit, id);
  }
}

void ZQQuestUIManager::OnCampChanged(uint64_t unitId) {
  if (const int32_t id = NpcTableIdOf(unitId)) UpdateNpcMarks(unitId, id);
}
