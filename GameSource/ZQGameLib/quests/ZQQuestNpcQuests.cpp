// The quests an NPC has for the player (to take, circle, team-random and daily-experience
// offers, those handed in at it) and the NPC dialogue that offers them.
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/QuestMarkup.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/tables/AxDailyExpTables.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"

#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

namespace {

// Gathers the quests an NPC offers or takes back and turns them into its talk dialogue. The list
// methods clear their output, collect candidate ids from a stored table or from the accepted
// quests, and keep those that pass the tests of the instance manager. OnNpcTalk leads to
// OpenNpcDialog, which pours these lists into the manager's shared view manager, reads rows back
// and then shows the dialogue or opens a lone quest directly. That view manager is cleared before
// and after use, so one talk leaves no entries for the next.
ZQQuestInstanceManager* NpcInstances() { return GetActiveQuestInstanceManager(); }

// The circle groups whose first (or second) NPC column names the NPC and that can be taken now.
void CircleGroups(int32_t npcId, bool second, std::vector<int32_t>& out) {
  // Cleared ahead of the early return, so a missing table or manager or a non-positive NPC id
  // gives an empty list, not the caller's old ids.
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
  // Code 0 means the quest can be taken now; any other code drops it.
  const ZQQuestInstanceManager* instances = NpcInstances();
  if (!instances) return;
  for (int32_t id : all)
    if (instances->GetQuestAcceptCode(id) == 0) out.push_back(id);
}

void ZQQuestUIManager::CircleGroupsOf(int32_t npcId, std::vector<int32_t>& out) { CircleGroups(npcId, false, out); }

void ZQQuestUIManager::CircleGroupsOfSecond(int32_t npcId, std::vector<int32_t>& out) { CircleGroups(npcId, true, out); }

// Matches one exact status per call, and by the NPC that takes the quest back: a quest handed in
// elsewhere is not listed, even if this NPC gave it.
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

void ZQQuestUIManager::TeamRandGroupsOf(int32_t npcId, std::vector<int32_t>& out) {
  out.clear();
  const AxTeamRandQuestTable* table = FindStoredTable<AxTeamRandQuestTable>();
  const ZQQuestInstanceManager* instances = NpcInstances();
  if (!table || !instances || npcId <= 0) return;
  std::vector<int32_t> ids;
  table->GetQuestsOfKey(npcId, ids);
  for (int32_t id : ids)
    if (instances->GetTeamRandAcceptCode(id) == 0) out.push_back(id);
}

void ZQQuestUIManager::DailyExpQuestsOf(int32_t npcId, std::vector<int32_t>& out) {
  out.clear();
  const AxDailyExpCfgTable* table = FindStoredTable<AxDailyExpCfgTable>();
  ZQQuestInstanceManager* instances = NpcInstances();
  if (!table || !instances || npcId <= 0) return;
  std::vector<int32_t> groups;
  table->GetConfigsOfKey(npcId, groups);
  for (int32_t group : groups) {
    const int32_t questId = instances->GetDailyExpQuest(group);
    if (questId <= 0) continue;
    AxQuestInstance* quest = instances->GetInstance(questId);
    if (!quest->IsValid() || !instances->CanTakeDailyExp(group, questId)) continue;
    // The group is written to the instance before the acceptance test and stays there if the test
    // refuses the quest, so asking for this list changes state.
    quest->SetGroupId(group);
    if (instances->GetQuestAcceptCode(questId) == 0) out.push_back(questId);
  }
}

// Stops at the first non-empty list. Accepted quests do not count: an NPC that only takes a quest
// back gives false.
bool ZQQuestUIManager::NpcHasQuests(int32_t npcId) {
  void (*const lists[])(int32_t, std::vector<int32_t>&) = {&AcceptableQuestsOf, &CircleGroupsOf, &CircleGroupsOfSecond,
                                                          &TeamRandGroupsOf, &DailyExpQuestsOf};
  std::vector<int32_t> ids;
  for (auto list : lists) {
    list(npcId, ids);
    if (!ids.empty()) return true;
  }
  return false;
}

void ZQQuestUIManager::CreatePreCircles(AxQuestInstanceViewManager& sorted, int32_t& count, int32_t npcId) {
  count = 0;
  std::vector<int32_t> first, second;
  CircleGroupsOf(npcId, first);
  CircleGroupsOfSecond(npcId, second);
  first.insert(first.end(), second.begin(), second.end());
  for (int32_t group : first) {
    NiPointer<AxQuestInstance> offer(new AxPreCircleQuestInstance(-1));
    offer->SetGroupId(group);
    offer->SetStatus(QUEST_STATUS_NOT_TAKEN);
    sorted.Insert(offer);
    ++count;
  }
}

void ZQQuestUIManager::CreatePreTeamRands(AxQuestInstanceViewManager& sorted, int32_t& count, int32_t npcId) {
  count = 0;
  std::vector<int32_t> groups;
  TeamRandGroupsOf(npcId, groups);
  for (int32_t group : groups) {
    NiPointer<AxQuestInstance> offer(new AxPreTeamRandQuestInstance(-1));
    offer->SetGroupId(group);
    offer->SetStatus(QUEST_STATUS_NOT_TAKEN);
    sorted.Insert(offer);
    ++count;
  }
}

void ZQQuestUIManager::OnNpcTalk(uint64_t npcId) {
  TraceGameCall("ZQQuestUIManager::OnNpcTalk");
  // Only a known NPC with its character in view; the control then takes the talk over.
  GeNPCData* data = FindNPCData(npcId);
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  if (!data || !hooks.npcExists || !hooks.npcExists(npcId)) return;
  AxNPCControl* control = GetNPCControl();
  // A refused talk returns before m_talkNpc is written, so the previous value stays.
  if (!control || !control->BeginTalk(npcId)) return;
  m_talkNpc = npcId;
  OpenNpcDialog(data, npcId);
}

void ZQQuestUIManager::OpenNpcDialog(const GeNPCData* data, uint64_t npcUnitId) {
  if (!data || data->GetKind() != 2 || data->GetTemplateId() <= 0) return;
  const int32_t npcId = data->GetTemplateId();
  // Holds a reference to this object through the script and interface calls below, in case one of
  // them drops another.
  NiPointer<ZQQuestUIManager> self(this);
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  GameInterface& ui = GetGameInterface();
  // The reset comes before the test for empty text, so an NPC without talk text still loses the
  // old dialogue and gets no new one.
  ui.ResetQuestNpcDialog();
  std::string text = QuestMarkup::NpcTalkText(npcId);
  if (text.empty()) return;
  // Script answers of another type read as "".
  std::string parsed;
  // If the script call fails, the unparsed text stays in use.
  if (GeLuaCall("PatternSystemParse").Invoke(&GeLuaReadText, &parsed, "Game.Npc", text)) text = parsed;

  // q counts accepted and acceptable quests, g the daily-experience, circle and team-random
  // offers. They are kept apart because only a lone quest from q can be opened without the
  // dialogue.
  int32_t q = 0, g = 0;
  std::vector<NpcDialogRow> rows;
  if (ZQQuestInstanceManager* instances = NpcInstances()) {
    NiPointer<ZQQuestInstanceManager> held(instances);
    AxQuestInstanceViewManager& sorted = instances->GetViewManager();
    sorted.Clear();
    std::vector<int32_t> ids;
    // A quest has one status at a time, so the three passes count each accepted quest at most
    // once.
    for (int32_t status : {QUEST_STATUS_DONE, QUEST_STATUS_ALL_DONE, QUEST_STATUS_OPEN}) {
      AcceptedAtNpc(npcId, status, ids);
      sorted.InsertQuests(ids);
      q += int32_t(ids.size());
    }
    AcceptableQuestsOf(npcId, ids);
    sorted.InsertQuests(ids);
    q += int32_t(ids.size());
    DailyExpQuestsOf(npcId, ids);
    sorted.InsertQuests(ids);
    g += int32_t(ids.size());
    int32_t made = 0;
    CreatePreCircles(sorted, made, npcId);
    g += made;
    CreatePreTeamRands(sorted, made, npcId);
    g += made;
    std::vector<NiPointer<NiRefObject>> entries;
    sorted.BuildNpcEntries(entries);
    // The entries hold their own references, so the views read below outlive this clearing.
    sorted.Clear();
    for (const NiPointer<NiRefObject>& entry : entries) {
      // Entries that are not quest views, or have no instance, give no row. The counts q and g
      // come from the lists, so skipped entries do not lower them.
      const auto* view = dynamic_cast<const AxQuestInstanceView*>(entry.Get());
      const AxQuestInstance* quest = view ? view->GetInstance() : nullptr;
      if (!quest) continue;
      NpcDialogRow row;
      row.questId = view->GetQuestId();
      row.groupId = quest->GetGroupId();
      row.statusCode = view->GetStatusCode();
      row.name = view->GetLevelText() + (quest->GetDisplayName() ? quest->GetDisplayName() : "");
      row.image = view->GetImage();
      row.status = view->GetStatusText();
      row.style = view->GetStyle();
      rows.push_back(std::move(row));
    }
  }
  // The NPC's function entries (its table id names its entry of table 126), under the quests.
  AxNPCFuncManager* functions = hooks.npcFuncManager ? hooks.npcFuncManager() : nullptr;
  const int32_t f = functions ? AppendNpcFuncRows(*functions, npcId, npcUnitId, rows) : 0;
  const char* name = AxNpcTableProvider::GetName(AxNpcTableProvider::kNpcKind, npcId);
  ui.SetQuestNpcDialog(name ? name : "", text, rows);
  // The dialogue is skipped only when there is exactly one thing to do and no group offer. With
  // q=1, f=0, g=0 the quest opens directly; q=1, f=1 adds up to 2 and shows the dialogue; q=0, f=0
  // shows it with the talk text alone; any g above 0 shows it too.
  if (q + f != 1 || g != 0) {
    ui.ShowQuestNpcDialog();
  } else if (q == 1) {
    OpenSingleQuest(npcId);
  } else if (functions && functions->TryAutoFire()) {
    ui.ShowQuestNpcDialog();
  }
}

// Asks the lists again to find which one holds the single quest counted by the caller, since the
// kind of list decides the dialogue: accept, commit or still going. A list of any other size is
// passed over, and if none has exactly one id nothing opens.
void ZQQuestUIManager::OpenSingleQuest(int32_t npcId) {
  std::vector<int32_t> ids;
  AcceptableQuestsOf(npcId, ids);
  if (ids.size() == 1) return ShowAcceptDialog(ids[0]);
  AcceptedAtNpc(npcId, QUEST_STATUS_DONE, ids);
  if (ids.size() == 1) return ShowCommitDialog(ids[0]);
  AcceptedAtNpc(npcId, QUEST_STATUS_ALL_DONE, ids);
  if (ids.size() == 1) return ShowCommitDialog(ids[0]);
  AcceptedAtNpc(npcId, QUEST_STATUS_OPEN, ids);
  if (ids.size() == 1) return ShowGoingDialog(ids[0]);
}
