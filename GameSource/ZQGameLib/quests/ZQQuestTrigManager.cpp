/*
 * Judges quest objectives from the player's own data and passes new counts to the instance
 * manager. Accepting a quest walks its record, sets the starting counts and files triggers under a
 * kind. A later change of buffs, level, family or mount goes through Refresh, which matches the
 * triggers of one kind and calls OnRspUpdate. Bag changes take a longer way: the observer at the
 * end queues them and FlushContainerChanges works them off together. The QuestPlayerTests
 * functions serve the first count as well as the re-checks, so both follow the same rule.
 */
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"

#include <string>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"

namespace {

// Shared by the whole process and empty until SetQuestPlayerQueries fills it; until then MountTest
// works with a mount value of 0.
QuestPlayerQueries g_playerQueries;

// The worn soul gem's body slot and the soul-gem goods it carries (bag kind 7).
constexpr int32_t kSoulGemSlot = 17;
constexpr int32_t kSoulGemGoodsSlots = 3;

// Looked up anew at each call, so no caller keeps a bag across a change of the main player. Null
// when there is no player id, no container for it, or the container is not a bag; the tests below
// then answer 0 or false.
const GeBagInfoData* TrigMainBag() {
  const uint64_t id = GetMainPlayerId();
  return dynamic_cast<const GeBagInfoData*>(id ? FindContainerData(id) : nullptr);
}

const GeBaseInfoData* TrigMainBase() {
  const uint64_t id = GetMainPlayerId();
  return id ? FindBaseInfoData(id) : nullptr;
}

// Gives 0 for an empty slot as well as for a missing item service. SoulGemGoodsHeld and IsWorn
// therefore reject goods id 0 first, since an empty slot would match it.
int32_t TrigGoodsAt(const GeBagInfoData& bag, int32_t slot) {
  const ZQItem* item = bag.GetItemAt(slot);
  const GeContainerItems* items = GetContainerItems();
  return item && items ? items->FactsOf(*item).tableId : 0;
}

// The hook may not be installed and may itself answer null, so the result has to be tested before
// use.
ZQQuestInstanceManager* TrigInstances() {
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  return hooks.instanceManager ? hooks.instanceManager() : nullptr;
}

// Teaching actions that one report completes.
bool IsSingleReportAction(int32_t action) { return action == 1 || action == 7 || action == 9 || action == 12; }

}  // namespace

void SetQuestPlayerQueries(const QuestPlayerQueries& queries) { g_playerQueries = queries; }

namespace QuestPlayerTests {

int32_t BagCount(int32_t goodsId) {
  const GeBagInfoData* bag = TrigMainBag();
  return bag ? bag->CountItem(goodsId, 0) : 0;
}
bool HasBuff(int32_t buffId) {
  const GeBaseInfoData* base = TrigMainBase();
  return base && base->FindBuff(buffId).valid;
}
bool HasFamily() {
  const GeBaseInfoData* base = TrigMainBase();
  return base && base->GetFamilyId() != 0;
}
bool SlotTestA(int32_t key, int32_t level) {
  const GeBagInfoData* bag = TrigMainBag();
  return bag && bag->TestSlotItemA(key, level);
}
bool SlotTestB(int32_t key, int32_t level) {
  const GeBagInfoData* bag = TrigMainBag();
  return bag && bag->TestSlotItemB(key, level);
}
// Both conditions must hold for the gem that is worn: the right goods and an attribute level of at
// least the one asked. A gem of level 4 passes for 3 and 4 and fails for 5.
bool SoulGemTest(int32_t goodsId, int32_t level) {
  const GeBagInfoData* bag = TrigMainBag();
  if (!bag || TrigGoodsAt(*bag, kSoulGemSlot) != goodsId) return false;
  // The worn soul gem's level row, as the soul-gem information keeps it.
  const auto* gem = ZQItemCast<AxShikigamiEquip>(bag->GetItemAt(kSoulGemSlot));
  return gem && gem->GetAttributeLevel() >= level;
}
// Key 0 accepts any mount value of at least 1; another key must equal the value exactly. With
// value 7, keys 0 and 7 pass and key 3 fails.
bool MountTest(int32_t key) {
  const int32_t mount = g_playerQueries.mountValue ? g_playerQueries.mountValue() : 0;
  return key != 0 ? mount == key : mount >= 1;
}
bool SoulGemGoodsHeld(int32_t goodsId) {
  const GeBagInfoData* bag = TrigMainBag();
  if (!bag || goodsId == 0) return false;
  for (int32_t i = 0; i < kSoulGemGoodsSlots; ++i)
    if (TrigGoodsAt(*bag, GeBagInfoData::ToSlot(GeBagInfoData::kSoulGem, i)) == goodsId) return true;
  return false;
}
// Looks at the worn slots alone, so goods merely carried in the bag do not count. The reports for
// teaching action 1 rest on this difference.
bool IsWorn(int32_t goodsId) {
  const GeBagInfoData* bag = TrigMainBag();
  if (!bag || goodsId == 0) return false;
  for (int32_t i = 0; i < GeBagInfoData::kWornCount; ++i)
    if (TrigGoodsAt(*bag, GeBagInfoData::ToSlot(GeBagInfoData::kWorn, i)) == goodsId) return true;
  return false;
}

}  // namespace QuestPlayerTests

namespace qp = QuestPlayerTests;

bool ZQQuestTrigManager::HasItemInSoulGemGoodsBag(int32_t goodsId) { return QuestPlayerTests::SoulGemGoodsHeld(goodsId); }

// Creates an empty list for each number from 1 to kKinds, including those without an enumerator,
// such as 4 and 13.
ZQQuestTrigManager::ZQQuestTrigManager() {
  for (int32_t kind = 1; kind <= kKinds; ++kind) m_triggers[kind];
}

// The shared empty list lets a const lookup answer for an unknown kind without inserting one. The
// reference points into the live map, so a loop over it must not run code that adds or removes
// triggers; Refresh and ReportTeachAction collect first and act afterwards for that reason.
const std::vector<QuestTrigger>& ZQQuestTrigManager::GetTriggers(int32_t kind) const {
  static const std::vector<QuestTrigger> none;
  auto it = m_triggers.find(kind);
  return it == m_triggers.end() ? none : it->second;
}

void ZQQuestTrigManager::Add(int32_t kind, int32_t questId, int32_t index, int64_t key, int64_t value) {
  m_triggers[kind].push_back({questId, index, key, value});
}

// Objective indexes count filled entries only and run on from the normal group into the extra one;
// counters and later updates address objectives by that index. Normal types 4, 0, 2 followed by an
// extra type 7 give index 0 to the 4, index 1 to the 2 and index 2 to the 7.
int32_t ZQQuestTrigManager::OnQuestAccepted(const int32_t counters[kCounters], AxQuestInstance* quest) {
  const tagres_quest* record = quest ? quest->GetRecord() : nullptr;
  if (!record) return -1;
  NiPointer<AxQuestInstance> held(quest);  // a teaching report may reach scripts
  const int32_t questId = quest->GetQuestId();
  int32_t index = 0;
  for (int32_t group = 0; group < 2; ++group) {
    const tagres_quest_objective* entries = group == 0 ? record->objectives : record->extraObjectives;
    for (int32_t e = 0; e < 5; ++e) {
      const tagres_quest_objective& o = entries[e];
      if (o.type == 0) continue;
      const int32_t i = index++;
      // Two groups of five allow ten objectives, but there are only kCounters counters, so indexes
      // 8 and 9 start from 0. A null array makes all counters 0.
      const int32_t counter = i < kCounters && counters ? counters[i] : 0;
      const bool extra = group == 1;
      const std::string text = o.text.Get();
      // Caps the count at the requirement: 7 held of 5 needed is stored as 5.
      auto set = [&](int32_t current, int32_t required, int32_t key = 0, bool hidden = false) {
        quest->SetRequirement(i, current < required ? current : required, required, o.type, key, text, extra, hidden);
      };
      switch (o.type) {
        // These types take their count from the passed counters and register no trigger, so no
        // change of the player's data re-checks them here.
        case 1: case 17: case 10: case 14: case 21: case 26:
          set(counter, 1, o.key);
          break;
        case 2: case 3: case 8: case 15: case 18: case 22: case 33: case 37: case 38:
          set(counter, o.count, o.key);
          break;
        case 32:
          set(counter >= 1 ? 1 : 0, 1, o.key);
          break;
        // Both types count goods in the bag. Type 12 is set hidden, which keeps the interface from
        // announcing its counter, and only type 4 puts the goods on the required list, under mark
        // 2.
        case 4: case 12: {
          set(qp::BagCount(o.key), o.count, o.key, o.type == 12);
          Add(kBagCount, questId, i, o.key, 0);
          if (o.type == 4) AddRequiredItem(questId, o.key, 2);
          break;
        }
        case 6:
          set(qp::BagCount(o.key) >= 1 ? 1 : 0, 1, o.key);
          Add(kBagHolds, questId, i, o.key, 0);
          break;
        case 7: {
          const bool carried = qp::HasBuff(o.key);
          set(carried ? 1 : 0, 1, o.key);
          Add(kBuff, questId, i, o.key, 0);
          // A buff carried before any notice is known from now on, so a list without it clears it.
          if (carried) m_buffsPresent.emplace(o.key, m_buffGeneration);
          break;
        }
        case 9: {
          const bool reached = GetMainPlayerLevelForQuests() >= o.key;
          set(reached ? 1 : 0, 1, o.key);
          // A level already reached needs no further watching. The bag, buff and slot types
          // register even when fulfilled, because what they test can be lost again.
          if (!reached) Add(kLevel, questId, i, o.key, 0);
          break;
        }
        case 19: {
          ZQQuestInstanceManager* instances = TrigInstances();
          set(instances && instances->IsQuestFinished(o.key) ? 1 : 0, 1, o.key);
          Add(kQuestCommitted, questId, i, o.key, 0);
          break;
        }
        case 23:
          set(qp::HasFamily() ? 1 : 0, 1, o.key);
          Add(kFamily, questId, i, o.key, 0);
          break;
        case 25: {
          // For the single-report actions o.count is no amount but the key the report must carry,
          // so the requirement becomes 1 and the count moves into the trigger's value. Action 1
          // with count 500 needs one report for goods 500. Action 3 with count 5 gets requirement
          // 5 and trigger value -1.
          const bool single = IsSingleReportAction(o.key);
          set(counter, single ? 1 : o.count, o.key);
          Add(kTeachAction, questId, i, o.key, single ? int64_t(o.count) : int64_t(-1));
          // The goods may be worn before the quest is taken, and then no bag change need follow
          // that would send the report, so it goes out here.
          if (o.key == 1 && qp::IsWorn(o.count)) {
            if (ZQQuestInstanceManager* instances = TrigInstances()) instances->SendFinishTeachAction(1, o.count, questId);
          }
          break;
        }
        case 27: case 28:
          set(qp::SlotTestA(o.key, o.count) ? 1 : 0, 1, o.key);
          Add(kSlotA, questId, i, o.key, o.count);
          break;
        case 34:
          set(qp::SlotTestB(o.key, o.count) ? 1 : 0, 1, o.key);
          Add(kSlotB, questId, i, o.key, o.count);
          break;
        case 29:
          set(FamilySystem::GetContribution(), o.key, 1);
          // In types 29 and 30 the record's key is the amount needed. The trigger's key is 0
          // because OnFamilyValuesChanged matches on 0.
          Add(kContribution, questId, i, 0, 0);
          break;
        case 30:
          set(FamilySystem::GetFamilyGlory(), o.key, 1);
          Add(kGlory, questId, i, 0, 0);
          break;
        case 35:
          set(qp::SoulGemTest(o.key, o.count) ? 1 : 0, 1, o.key);
          Add(kSoulGem, questId, i, o.key, o.count);
          break;
        case 36:
          set(qp::MountTest(o.key) ? 1 : 0, 1, o.key);
          Add(kMount, questId, i, o.key, 0);
          break;
        case 39:
          set(qp::SoulGemGoodsHeld(o.key) ? 1 : 0, 1, o.key);
          Add(kSoulGemGoods, questId, i, o.key, 0);
          break;
        default:  // 5, 11, 13, 16, 20, 24, 31 and types outside 1..39 only consume the index
          break;
      }
    }
  }
  return 0;
}

// The lists stay in the map, only the quest's entries go. The notice follows the erase, so a
// listener that asks IsItemRequired already gets the new answer, and a quest without required
// items causes none.
void ZQQuestTrigManager::OnQuestRemoved(AxQuestInstance* quest) {
  if (!quest) return;
  const int32_t questId = quest->GetQuestId();
  for (auto& [kind, list] : m_triggers)
    std::erase_if(list, [questId](const QuestTrigger& t) { return t.questId == questId; });
  if (m_requiredItems.erase(questId) != 0) NotifyRequiredItems();
}

// The matcher decides for each trigger and writes the count to send. Nothing here remembers
// earlier counts, so a matching trigger sends its count even when it has not changed.
template <class Match>
void ZQQuestTrigManager::Refresh(int32_t kind, Match match) {
  struct Update {
    int32_t questId, index, count;
  };
  std::vector<Update> updates;
  for (const QuestTrigger& t : GetTriggers(kind)) {
    int32_t count = 0;
    if (match(t, count)) updates.push_back({t.questId, t.index, count});
  }
  if (updates.empty()) return;
  ZQQuestInstanceManager* instances = TrigInstances();
  if (!instances) return;
  // The updates can lead to scripts that release either manager; these two pointers keep both
  // alive until the loop ends.
  NiPointer<ZQQuestTrigManager> self(this);
  NiPointer<ZQQuestInstanceManager> held(instances);
  for (const Update& u : updates) instances->OnRspUpdate(u.questId, u.index, u.count);
}

// A trigger with key 20 matches at level 20 and again at each later level-up while the quest runs,
// since a match does not remove it. The interface is told afterwards whether or not a trigger
// matched.
void ZQQuestTrigManager::OnLevelUp(int32_t level) {
  Refresh(kLevel, [level](const QuestTrigger& t, int32_t& count) {
    count = 1;
    return t.key <= level;
  });
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  if (ZQQuestUIManager* ui = hooks.uiManager ? hooks.uiManager() : nullptr) {
    NiPointer<ZQQuestUIManager> held(ui);
    ui->OnLevelChanged();
  }
}

void ZQQuestTrigManager::OnContainerItemChanged(int32_t goodsId) {
  int32_t bagCount = -1;  // counted once, when a trigger asks
  auto count = [&] { return bagCount < 0 ? (bagCount = qp::BagCount(goodsId)) : bagCount; };
  Refresh(kBagCount, [&](const QuestTrigger& t, int32_t& n) {
    if (t.key != goodsId) return false;
    n = count();
    return true;
  });
  Refresh(kBagHolds, [&](const QuestTrigger& t, int32_t& n) {
    if (t.key != goodsId) return false;
    n = count() >= 1 ? 1 : 0;
    return true;
  });
  // Asks the soul-gem goods slots themselves rather than reusing the bag count from above.
  Refresh(kSoulGemGoods, [&](const QuestTrigger& t, int32_t& n) {
    if (t.key != goodsId) return false;
    n = qp::SoulGemGoodsHeld(goodsId) ? 1 : 0;
    return true;
  });
}

// Triggers that ask for more than the given level are left alone: a change at level 3 re-tests
// those needing 1 to 3, not one needing 4. FlushContainerChanges has no level at hand and re-tests
// the whole kind.
void ZQQuestTrigManager::OnSlotItemsChanged(int32_t goodsKey, int32_t level) {
  Refresh(kSlotA, [&](const QuestTrigger& t, int32_t& n) {
    if (t.key != goodsKey || t.value > level) return false;
    n = qp::SlotTestA(goodsKey, int32_t(t.value)) ? 1 : 0;
    return true;
  });
  Refresh(kSlotB, [&](const QuestTrigger& t, int32_t& n) {
    if (t.key != goodsKey || t.value > level) return false;
    n = qp::SlotTestB(goodsKey, int32_t(t.value)) ? 1 : 0;
    return true;
  });
}

// Flushes at once, so changes queued earlier are worked off in the same pass.
void ZQQuestTrigManager::OnContainerChanged() {
  QueueContainerChange(0);
  FlushContainerChanges();
}

void ZQQuestTrigManager::QueueContainerChange(int32_t goodsId) {
  m_containerChanged = true;
  if (goodsId != 0) m_pendingGoods.insert(goodsId);
  else m_unknownGoodsChanged = true;
}

// Goods kinds come first, then the worn-slot kinds, the soul gem and the teaching reports. The set
// holds an id once, so ten changes of the same goods between two flushes cost one check.
void ZQQuestTrigManager::FlushContainerChanges() {
  if (!m_containerChanged) return;
  NiPointer<ZQQuestTrigManager> self(this);
  if (m_unknownGoodsChanged)
    for (int32_t kind : {kBagCount, kBagHolds, kSoulGemGoods})
      for (const QuestTrigger& t : GetTriggers(kind)) m_pendingGoods.insert(int32_t(t.key));
  // The queue and both flags are cleared before the checks run, so a change that scripts queue
  // meanwhile stays for the next flush instead of being wiped.
  const std::set<int32_t> goods = std::move(m_pendingGoods);
  m_pendingGoods.clear();
  m_containerChanged = m_unknownGoodsChanged = false;
  for (int32_t id : goods) OnContainerItemChanged(id);
  for (int32_t kind : {kSlotA, kSlotB}) {
    const bool a = kind == kSlotA;
    Refresh(kind, [a](const QuestTrigger& t, int32_t& n) {
      n = (a ? &qp::SlotTestA : &qp::SlotTestB)(int32_t(t.key), int32_t(t.value)) ? 1 : 0;
      return true;
    });
  }
  OnSoulGemChanged();
  for (int32_t id : goods)
    if (qp::IsWorn(id)) ReportTeachAction(1, id);
}

void ZQQuestTrigManager::SetBuffTriggers(int32_t buffId, int32_t count) {
  Refresh(kBuff, [buffId, count](const QuestTrigger& t, int32_t& n) {
    n = count;
    return t.key == buffId;
  });
}

// A removal counts only if the buff was known as present, so a repeated one sends nothing. A newly
// added buff is stored with generation 0, which does not pass for a listed one, so the next full
// list without it clears it.
void ZQQuestTrigManager::OnBuffChanged(int32_t buffId, bool added) {
  if (added) {
    m_buffsPresent.emplace(buffId, 0);
    SetBuffTriggers(buffId, 1);
  } else if (m_buffsPresent.erase(buffId) != 0) {
    SetBuffTriggers(buffId, 0);
  }
}

// Listed buffs get the new generation; entries with an older one are dropped and sent as 0. With
// 10 and 11 present and a list of 10 and 12, the triggers get 1 for 10, 0 for 11 and 1 for 12.
void ZQQuestTrigManager::OnBuffList(const std::vector<int32_t>& buffIds) {
  const int32_t generation = ++m_buffGeneration;
  for (int32_t id : buffIds) m_buffsPresent[id] = generation;
  std::vector<std::pair<int32_t, int32_t>> changes;  // the walk may reach scripts: settle first
  for (auto it = m_buffsPresent.begin(); it != m_buffsPresent.end();) {
    const bool present = it->second == generation;
    changes.emplace_back(it->first, present ? 1 : 0);
    it = present ? std::next(it) : m_buffsPresent.erase(it);
  }
  for (const auto& [id, count] : changes) SetBuffTriggers(id, count);
}

// The id is that of the finished quest, which the trigger keeps as its key, not that of the quest
// owning the objective.
void ZQQuestTrigManager::OnQuestCommitted(int32_t questId) {
  if (IsGameCallTraceOn())
    TraceGameCall(("ZQQuestTrigManager::OnQuestCommitted(" + std::to_string(questId) + ")").c_str());
  Refresh(kQuestCommitted, [questId](const QuestTrigger& t, int32_t& n) {
    n = 1;
    return t.key == questId;
  });
}

void ZQQuestTrigManager::OnFamilyChanged() {
  const int32_t has = qp::HasFamily() ? 1 : 0;
  Refresh(kFamily, [has](const QuestTrigger& t, int32_t& n) {
    n = has;
    return t.key == 0;
  });
}

void ZQQuestTrigManager::OnFamilyValuesChanged() {
  const int32_t contribution = FamilySystem::GetContribution();
  Refresh(kContribution, [contribution](const QuestTrigger& t, int32_t& n) {
    n = contribution;
    return t.key == 0;
  });
  const int32_t glory = FamilySystem::GetFamilyGlory();
  Refresh(kGlory, [glory](const QuestTrigger& t, int32_t& n) {
    n = glory;
    return t.key == 0;
  });
}

void ZQQuestTrigManager::OnRideChanged() {
  if (IsGameCallTraceOn()) TraceGameCall("ZQQuestTrigManager::OnRideChanged");
  Refresh(kMount, [](const QuestTrigger& t, int32_t& n) {
    n = qp::MountTest(int32_t(t.key)) ? 1 : 0;
    return true;
  });
}

void ZQQuestTrigManager::OnSoulGemChanged() {
  Refresh(kSoulGem, [](const QuestTrigger& t, int32_t& n) {
    n = qp::SoulGemTest(int32_t(t.key), int32_t(t.value)) ? 1 : 0;
    return true;
  });
}

// The level case also reaches the interface through OnLevelUp. Contribution and glory share one
// method, so asking for either refreshes both. A kind without a case of its own leads to the
// container check.
void ZQQuestTrigManager::Recheck(int32_t kind) {
  switch (kind) {
    case kMount: OnRideChanged(); break;
    case kSoulGem: OnSoulGemChanged(); break;
    case kFamily: OnFamilyChanged(); break;
    case kContribution: case kGlory: OnFamilyValuesChanged(); break;
    case kLevel: OnLevelUp(GetMainPlayerLevelForQuests()); break;
    default: OnContainerChanged(); break;
  }
}

void ZQQuestTrigManager::ReportTeachAction(int32_t actionType, int32_t actionKey) {
  ZQQuestInstanceManager* instances = TrigInstances();
  if (!instances) return;
  struct Report {
    int32_t questId, key;
  };
  std::vector<Report> reports;
  for (const QuestTrigger& t : GetTriggers(kTeachAction)) {
    // Both parts must match exactly. Counted actions wait under -1, so their caller passes -1 as
    // the key, and the report then carries the objective's total instead: with a total of 5, key 5
    // is sent.
    if (t.key != int64_t(actionType) || t.value != int64_t(actionKey)) continue;
    const AxQuestInstance* quest = instances->GetInstance(t.questId);
    // Full objectives send nothing, so further changes of worn goods do not repeat a report once
    // its count has arrived.
    if (!quest->IsValid() || quest->GetRequirementCount(t.index) >= quest->GetRequirementTotal(t.index)) continue;
    reports.push_back({t.questId, actionKey == -1 ? quest->GetRequirementTotal(t.index) : actionKey});
  }
  NiPointer<ZQQuestInstanceManager> held(instances);
  for (const Report& r : reports) instances->SendFinishTeachAction(actionType, r.key, r.questId);
}

// Goods listed under another mark do not count; type 4 objectives register under mark 2.
bool ZQQuestTrigManager::IsItemRequired(int32_t goodsId, int32_t mark) const {
  for (const auto& [quest, items] : m_requiredItems)
    if (items.count({mark, goodsId})) return true;
  return false;
}

void ZQQuestTrigManager::AddRequiredItem(int32_t questId, int32_t goodsId, int32_t mark) {
  m_requiredItems[questId].insert({mark, goodsId});
  NotifyRequiredItems();
}

// Native listeners hear of it before the scripts. Neither is told which goods changed, so they
// have to ask again.
void ZQQuestTrigManager::NotifyRequiredItems() {
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  if (hooks.notify) hooks.notify(kRequiredItemsObservable);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "QuestRequiredItemChanged");
}

namespace {

class QuestBagObserver : public GeItemSlotObserver {
public:
  // Only queues, because a leaving item is still in the bag at this moment and a count taken now
  // would include it. An item that cannot be found queues 0, which makes the flush check the goods
  // that bag triggers wait for.
  void OnItemChanged(uint64_t itemId) override {
    const QuestWorldHooks& hooks = GetQuestWorldHooks();
    ZQQuestTrigManager* trig = hooks.trigManager ? hooks.trigManager() : nullptr;
    if (!trig) return;
    const GeBagInfoData* bag = TrigMainBag();
    const ZQItem* item = bag ? bag->GetItemById(itemId) : nullptr;
    const GeContainerItems* items = GetContainerItems();
    trig->QueueContainerChange(item && items ? items->FactsOf(*item).tableId : 0);
  }
  void RefreshAll() override {
    const QuestWorldHooks& hooks = GetQuestWorldHooks();
    if (ZQQuestTrigManager* trig = hooks.trigManager ? hooks.trigManager() : nullptr) trig->QueueContainerChange(0);
  }
  GeWindow* FindWindowOfGoods(int32_t, bool) override { return nullptr; }
};

}  // namespace

GeItemSlotObserver& GetQuestBagObserver() {
  static QuestBagObserver observer;
  return observer;
}
