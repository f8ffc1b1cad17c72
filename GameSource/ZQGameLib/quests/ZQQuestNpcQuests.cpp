// The quests an NPC has for the player: to take, circle groups, and those handed in at it.
#include <vector>

#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

namespace {

ZQQuestInstanceManager* NpcInstances() { return GetActiveQuestInstanceManager(); }

// The circle groups whose first (or second) NPC column names the NPC and that can be taken now.
void CircleGroups(int32_t npcId, bool second, std::vector<int32_t>& out) {
  out.clear();
  const AxCircleQuestTable* table = FindStoredTable<AxCircleQuestTable>();
  ZQQuestInstanceManager* instances = NpcInstances();
  if (!table || !instances || npcId <= 0) return;
  std::vector<int32_t> ids;
  for (const tagres_circle_quest& row : *table)
    if (row.id > 0 && (second ? row.secondNpc : row.npc) == npcId) ids.push_back(row.id);
  for (int32_t id : ids)
    if (instances->GetCircleAcceptCode(id) == 0) out.push_back(id);
}

}  // namespace

void ZQQuestUIManager::AllQuestsOf(int32_t npcId, std::vector<int32_t>& out) {
  out.clear();
  if (const AxQuestTable* table = FindStoredTable<AxQuestTable>()) table->GetQuestsOfNpc(npcId, out);
}

void ZQQuestUIManager::AcceptableQuestsOf(int32_t npcId, std::vector<int32_t>& out) {
  std::vector<int32_t> all;
  AllQuestsOf(npcId, all);
  out.clear();
  const ZQQuestInstanceManager* instances = NpcInstances();
  if (!instances) return;
  for (int32_t id : all)
    if (instances->GetQuestAcceptCode(id) == 0) out.push_back(id);
}

void ZQQuestUIManager::CircleGroupsOf(int32_t npcId, std::vector<int32_t>& out) { CircleGroups(npcId, false, out); }

void ZQQuestUIManager::CircleGroupsOfSecond(int32_t npcId, std::vector<int32_t>& out) { CircleGroups(npcId, true, out); }

void ZQQuestUIManager::AcceptedAtNpc(int32_t npcId, int32_t status, std::vector<int32_t>& out) {
  out.clear();
  const ZQQuestInstanceManager* instances = NpcInstances();
  if (!instances || npcId <= 0) return;
  std::vector<int32_t> accepted;
  instances->GetAcceptedQuests(accepted);
  for (int32_t id : accepted) {
    const AxQuestInstance* quest = instances->GetInstance(id);
    const tagres_quest* record = quest->IsValid() ? quest->GetRecord() : nullptr;
    if (record && quest->GetStatus() == status && record->commitNpc == npcId) out.push_back(id);
  }
}

bool ZQQuestUIManager::NpcHasQuests(int32_t npcId) {
  std::vector<int32_t> ids;
  AcceptableQuestsOf(npcId, ids);
  if (!ids.empty()) return true;
  CircleGroupsOf(npcId, ids);
  if (!ids.empty()) return true;
  CircleGroupsOfSecond(npcId, ids);
  return !ids.empty();
}
