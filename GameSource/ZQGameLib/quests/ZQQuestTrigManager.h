// The objectives the client judges from its own data (bag, buffs, level, family, worn slots,
// soul gem, mount): built when a quest is accepted or synchronised, each with a trigger that the
// matching change of the player's data re-checks; the items running quests require; the
// teaching-action reports.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"

// One client-judged objective: the quest, its objective index, what it waits for.
struct QuestTrigger {
  int32_t questId = 0;
  int32_t index = 0;
  int64_t key = 0;
  int64_t value = 0;
};

// What the triggers read of the main player beyond its records; the world installs the answer
// (without it: no mount).
struct QuestPlayerQueries {
  int32_t (*mountValue)() = nullptr;
};
void SetQuestPlayerQueries(const QuestPlayerQueries& queries);

class ZQQuestTrigManager : public GameMemObj {
public:
  enum Kind : int32_t {
    kBagCount = 1,
    kBagHolds = 2,
    kTeachAction = 3,
    kLevel = 5,
    kBuff = 6,
    kQuestCommitted = 7,
    kFamily = 8,
    kSlotA = 9,
    kSlotB = 10,
    kContribution = 11,
    kGlory = 12,
    kSoulGem = 14,
    kMount = 15,
    kSoulGemGoods = 16,
  };
  static constexpr int32_t kKinds = 16;
  static constexpr int32_t kMountChangedKind = kMount;
  static constexpr int32_t kRequiredItemsObservable = 13;
  // The objective entries of a record a quest's counters cover.
  static constexpr int32_t kCounters = 8;

  ZQQuestTrigManager();

  // Whether one of the three soul-gem goods slots (kind 7, slots 166-168) of the main player's
  // bag holds goods of the type; false without the bag.
  static bool HasItemInSoulGemGoodsBag(int32_t goodsId);

  // Sets the objectives of the instance from its record (normal entries, then extra ones) with
  // the counters the server keeps, registering a trigger per client-judged objective; -1 when the
  // quest has no record, else 0.
  int32_t OnQuestAccepted(const int32_t counters[kCounters], AxQuestInstance* quest);
  // Drops every trigger of the quest, then its required items.
  void OnQuestRemoved(AxQuestInstance* quest);

  void OnLevelUp(int32_t level);
  void OnContainerItemChanged(int32_t goodsId);
  void OnSlotItemsChanged(int32_t goodsKey, int32_t level);
  void OnBuffChanged(int32_t buffId, bool added);
  // The main player's whole buff list: buffs not in it count as gone.
  void OnBuffList(const std::vector<int32_t>& buffIds);
  void OnQuestCommitted(int32_t questId);
  void OnFamilyChanged();
  void OnFamilyValuesChanged();
  void OnRideChanged();
  void OnSoulGemChanged();
  // A bag change of the goods (0: goods unknown), re-checked by the next flush: the bag tells its
  // observers before an item leaves, so the counts are read once the change is done.
  void QueueContainerChange(int32_t goodsId);
  // The queued goods' kinds (1, 2, 16), the worn-slot and soul-gem kinds, and the equip
  // teaching reports of worn goods; the quest root flushes every frame.
  void FlushContainerChanges();
  // Every container-judged kind again (1, 2, 9, 10, 16): after a change whose goods are unknown.
  void OnContainerChanged();
  // The kind's triggers again after a change of the player (the mount kind: OnRideChanged).
  void Recheck(int32_t kind);

  // Sends 7372 for each teaching objective waiting for the action that is not reached yet.
  void ReportTeachAction(int32_t actionType, int32_t actionKey);
  bool IsItemRequired(int32_t goodsId, int32_t mark) const;

  const std::vector<QuestTrigger>& GetTriggers(int32_t kind) const;
  bool IsBuffPresent(int32_t buffId) const { return m_buffsPresent.count(buffId) != 0; }

private:
  using RequiredItem = std::pair<int32_t, int32_t>;  // {mark, goods id}: ordered by mark, then goods
  void Add(int32_t kind, int32_t questId, int32_t index, int64_t key, int64_t value);
  void AddRequiredItem(int32_t questId, int32_t goodsId, int32_t mark);
  // Walks a snapshot of the matching (quest, index, count) triples: the counter updates reach the
  // interface and scripts, which may change the trigger lists.
  template <class Match>
  void Refresh(int32_t kind, Match match);
  void SetBuffTriggers(int32_t buffId, int32_t count);
  static void NotifyRequiredItems();

  std::map<int32_t, std::vector<QuestTrigger>> m_triggers;
  std::map<int32_t, int32_t> m_buffsPresent;
  int32_t m_buffGeneration = 0;
  std::map<int32_t, std::set<RequiredItem>> m_requiredItems;
  std::set<int32_t> m_pendingGoods;
  bool m_containerChanged = false;
  bool m_unknownGoodsChanged = false;
};

class GeItemSlotObserver;
// The observer of the main player's bag that queues its changes for the quest triggers; lives
// as long as the process (the bag keeps a plain pointer to it).
GeItemSlotObserver& GetQuestBagObserver();

// ---- the player data the triggers read (also used by the quest panels' tests)
namespace QuestPlayerTests {
int32_t BagCount(int32_t goodsId);
bool HasBuff(int32_t buffId);
bool HasFamily();
bool SlotTestA(int32_t key, int32_t level);
bool SlotTestB(int32_t key, int32_t level);
bool SoulGemTest(int32_t goodsId, int32_t level);
bool MountTest(int32_t key);
bool SoulGemGoodsHeld(int32_t goodsId);
// Whether one of the twenty worn slots holds the goods.
bool IsWorn(int32_t goodsId);
}  // namespace QuestPlayerTests
