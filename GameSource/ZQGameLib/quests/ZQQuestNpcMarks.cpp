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
// The acceptance code of a level outside the record's window.
constexpr int32_t kAcceptWrongLevel = 2;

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

ZQQuestUIManager::HandInSnapshot ZQQuestUIManager::HandInSnapshot::Take() {
  HandInSnapshot log;
  ZQQuestInstanceManager* instances = GetActiveQuestInstanceManager();
  if (!instances) return log;
  std::vector<int32_t> ids;
  instances->GetAcceptedQuests(ids);
  for (int32_t id : ids) {
    const AxQuestInstance* quest = instances->GetInstance(id);
    const tagres_quest* record = quest->IsValid() ? quest->GetRecord() : nullptr;
    if (!record || record->commitNpc <= 0) continue;
    const int32_t status = quest->GetStatus();
    State& here = log.byNpc[record->commitNpc];
    here.finished = here.finished || status == QUEST_STATUS_DONE || status == QUEST_STATUS_ALL_DONE;
    here.running = here.running || status == QUEST_STATUS_OPEN;
  }
  return log;
}

ZQQuestUIManager::NpcMark ZQQuestUIManager::ComputeNpcMark(int32_t npcId) {
  return ComputeNpcMark(npcId, HandInSnapshot::Take());
}

ZQQuestUIManager::NpcMark ZQQuestUIManager::ComputeNpcMark(int32_t npcId, const HandInSnapshot& log) {
  ZQQuestInstanceManager* instances = GetActiveQuestInstanceManager();
  if (!instances || npcId <= 0) return {};
  NiPointer<ZQQuestInstanceManager> held(instances);
  const int32_t level = std::max(0, GetMainPlayerLevelForQuests());
  const auto here = log.byNpc.find(npcId);
  const HandInSnapshot::State handIn = here != log.byNpc.end() ? here->second : HandInSnapshot::State{};
  if (handIn.finished) return {1, 0, 0};
  // The NPC's quests with their acceptance codes, asked once: the acceptable ones (code 0) in
  // list order, and those outside the record's level window for the near window below.
  std::vector<int32_t> all;
  AllQuestsOf(npcId, all);
  std::vector<int32_t> acceptable, outsideWindow;
  for (int32_t id : all) {
    const int32_t code = instances->GetQuestAcceptCode(id);
    if (code == 0) acceptable.push_back(id);
    else if (code == kAcceptWrongLevel) outsideWindow.push_back(id);
  }
  bool markedNear = false;
  for (int32_t id : acceptable) {
    const AxQuestInstance* quest = instances->GetInstance(id);
    const tagres_quest* record = quest->IsValid() ? quest->GetRecord() : nullptr;
    if (!record || quest->GetLevel() < level - kQuestLevelReach) continue;
    if (record->marker == 0) return {2, 2, 2};
    markedNear = true;
  }
  std::vector<int32_t> ids;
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
  if (handIn.running) return {6, 1, 1};
  // The near window differs from the record's only in the level test, which comes after the
  // career and log tests and before the rest: a refusal other than the window's holds for both.
  // An acceptable quest never gets here (within eight levels below it marked the NPC above,
  // further below it is not near), so only the quests the window refused are asked again.
  for (int32_t id : outsideWindow)
    if (instances->GetQuestAcceptCode(id, true, kNearBelow, kNearAbove) == 0) return {5, 5, 5};
  return {};
}

bool ZQQuestUIManager::UpdateNpcMarks(uint64_t unitId, int32_t npcId) {
  return UpdateNpcMarks(unitId, npcId, HandInSnapshot::Take());
}

bool ZQQuestUIManager::UpdateNpcMarks(uint64_t unitId, int32_t npcId, const HandInSnapshot& log) {
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  if (!hooks.setNpcMarks) return false;
  const NpcMark mark = ComputeNpcMark(npcId, log);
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
  // The log is read once for all of them; the marks written change nothing in it.
  const HandInSnapshot log = HandInSnapshot::Take();
  for (uint64_t unit : units) {
    const int32_t id = NpcTableIdOf(unit);
    if (id > 0 && (npcId == 0 || id == npcId)) UpdateNpcMarks(unit, id, log);
  }
}

void ZQQuestUIManager::RefreshMarksOfQuestKey(uint32_t key) {
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  if (!hooks.npcIds) return;
  NiPointer<ZQQuestUIManager> self(this);
  const std::vector<uint64_t> units = hooks.npcIds();
  const HandInSnapshot log = HandInSnapshot::Take();
  for (uint64_t unit : units) {
    const int32_t id = NpcTableIdOf(unit);
    if (id > 0 && FindNPCData(unit)->GetStateU32(GeNPCData::kQuestKeyAt) == key) UpdateNpcMarks(unit, id, log);
  }
}

void ZQQuestUIManager::OnCampChanged(uint64_t unitId) {
  if (const int32_t id = NpcTableIdOf(unitId)) UpdateNpcMarks(unitId, id);
}
