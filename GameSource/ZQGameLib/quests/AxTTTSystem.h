// The tower challenge ("通天塔"): the tower record the server sends (levels 1 to 199 with their
// status, best time and HP, the day's entries and their limits), the result of the level being
// played merged into it, the opened reward boxes, the items dropped in a run and the enter request.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "zqproto.h"

// One target of a tower level: how many of the monster, and its name.
struct AxTTTTargetInfo {
  int iNum = 0;
  std::string strTarget;
};

class AxTTTSystem : public AxGameSystem {
public:
  static constexpr int32_t kFirstLevel = 1, kLastLevel = 199;
  // Level statuses of the record.
  static constexpr uint8_t kNeverReached = 0, kPassed = 1, kReached = 2;
  // BTP_RACE_RSP_NOTICE's results and event kinds.
  static constexpr int32_t kResultSuccess = 1, kResultFail = 2;
  static constexpr int32_t kEventBossHp = 1, kEventActorHp = 2, kEventTimeCost = 3, kEventLayerFail = 4;
  // The shared observables told when the passed level or the entry counts change.
  static constexpr int32_t kSuccessLevelObservable = 15, kEnterCountObservable = 16;
  static constexpr int32_t kDropItemReason = 18;
  // The display items of the reward boxes: equipment boxes make shop equipment, goods boxes shop
  // goods, each under its own reason.
  static constexpr int32_t kBoxEquipReason = 19, kBoxGoodsReason = 20;
  static constexpr int32_t kTitleIconSlot = 1;
  static constexpr int32_t kEnterRequestId = 14601;

  // The tower record, stored as sent.
  void OnTtt(const ACTOR_RACE_TOWER_SYNC_INIT& tower);
  // A level's result merged into the record: a pass replaces a level not passed before, or a
  // passed level's entry when its time is shorter or, with the same time, more HP is left; a
  // failure replaces a level never reached, or a reached one when the boss kept less HP. A level
  // outside 1 to 199 is ignored.
  void ApplyResult(const BTP_RACE_RSP_NOTICE& notice);
  // The day's entries and limits: stored, then "TTTEnterCountUpdated" and observable 16.
  void OnEnterCounts(const BTP_PKG_TYPE_RACE_SYNC_ENTER_INFO_PKG& counts);
  // Forgets the opened boxes and asks to enter the level (14601, 2448 bytes): normal entry, or
  // with goods; false when nothing was sent.
  bool SendEnterReq(int32_t level, bool useGoods);
  // Whether the level after `level` that is to be played next opens to the player's level.
  bool CanChallengeNext(int32_t level) const;
  // The level after `floor` that is to be played next: the first one not passed or selectable, at
  // most 140.
  int32_t GetNextFloor(int32_t floor) const;
  // Whether the player's level plus 37 reaches the entry level of the level after `floor`; true
  // without the player's record or the level's row.
  bool CheckNextFloorLevel(int32_t floor) const;
  // The level's fight points and entry level (table 150); 0 without its row.
  int32_t GetRaceFightPoint(int32_t level) const;
  int32_t GetEnterLevel(int32_t level) const;

  const ACTOR_RACE_TOWER_SYNC_INIT& GetTower() const { return m_tower; }
  // A level's entry; a zeroed one outside 1 to 199.
  const ACBT_RACE_LEVEL_INFO& GetLevelInfo(int32_t level) const;
  // The level passed last: the last level when passed, the level below it when only reached.
  int32_t GetSuccessChallengeLevel() const;
  // The level's best time; the player's HP at its best pass (100 for a level not passed whose HP
  // is 0); 0 outside 1 to 199.
  int32_t GetLevelBestTime(int32_t level) const;
  int32_t GetLevelActorHp(int32_t level) const;
  bool IsHistoryChallengeLevel(int32_t level) const { return GetLevelInfo(level).status == kPassed; }
  int32_t GetNormalEnterCount() const { return int32_t(m_tower.today_normal_num); }
  int32_t GetGoodsEnterCount() const { return int32_t(m_tower.today_goods_num); }
  int32_t GetFreeEnterLimit() const { return int32_t(m_tower.today_max_normal_num); }
  int32_t GetChargedEnterLimit() const { return int32_t(m_tower.today_max_goods_num); }
  int32_t GetEnterTimeRefreshDays() const { return int32_t(m_tower.ttt_max_cumu_day); }

  // The level of the last result, whether it was reached before, its entry then and the result.
  int32_t GetChallengingLevel() const { return m_challengingLevel; }
  void SetChallengingLevel(int32_t level) { m_challengingLevel = level; }
  bool WasReachedBefore() const { return m_reachedBefore; }
  const ACBT_RACE_LEVEL_INFO& GetPreviousEntry() const { return m_previousEntry; }
  const ACBT_RACE_LEVEL_INFO& GetLastResult() const { return m_lastResult; }
  int32_t GetResultCount() const { return m_results; }
  // The last failure: going on is allowed unless the limit is set and the failures passed it;
  // its price.
  bool CanContinueAfterFailure() const { return !(m_maxFailNum != 0 && m_maxFailNum < m_failNum); }
  int64_t GetContinuePrice() const { return m_failMoney; }

  // The chest of the level being played was opened.
  void RecordCurrentLevel() { m_openedBoxes.insert(m_challengingLevel); }
  bool IsRewardBoxOpened(int32_t level) const { return m_openedBoxes.count(level) != 0; }
  const std::set<int32_t>& GetOpenedBoxes() const { return m_openedBoxes; }

  // The level's flag (its status is 1, passed) and the mode value the start view reads.
  bool IsLevelFlagged(int32_t level) const { return IsHistoryChallengeLevel(level); }
  int32_t GetModeValue() const { return m_mode; }
  void SetModeValue(int32_t mode) { m_mode = mode; }
  // A character's tower layer (the last one is kept): its plate's title slot 1 shows the layer's
  // icon (emptied again when a layer without an icon follows one), and it is also the
  // character's scar state.
  void OnActorStateSync(uint64_t actorId, int16_t layer);
  uint64_t GetLastActor() const { return m_lastActor; }
  int16_t GetLastLayer() const { return m_lastLayer; }

  // The world's current instance behaves as the tower; false outside the world.
  bool IsInTTTInstance() const;
  // An item dropped in the tower: a copy of the record without its id joins the item manager
  // (reason 18) and its link joins the drop text; nothing without the manager or when the record
  // makes no item.
  void AddDropItem(const ITEM_PRO& item);
  // The drop items leave the item manager (reason 18); list and text emptied.
  void ClearTotalDropReward();
  const std::string& GetTotalDropReward() const { return m_dropText; }
  const std::vector<uint32_t>& GetDropItems() const { return m_dropItems; }

  // The tower tables' answers for a level (its layer row, 150; the row's race, 152; the race's
  // reward group, 151, and box, 153): 0, false, empty or null when a row is missing.
  int32_t GetRaceExpReward(int32_t level) const;
  bool CanRepeatExp(int32_t level) const;
  // "npc_head\<name>.tga" of the level's monster (its appearance row, table 28).
  std::string GetRaceMonsterIcon(int32_t level) const;
  // The name of the level's box for the main player's career (0 to 4).
  const char* GetLevelBoxName(int32_t level) const;
  // The handle of a display item of the box's index-th item (0 to 11), made once per item id and
  // kept until leaving the world; 0 for another box kind, an item id of 0 or less, a missing row,
  // an index outside 0 to 11 or without the item manager.
  uint32_t GetLevelBoxItem(int32_t level, int32_t index);
  // The level's two targets, each the count and the monster's name; the list stops at the first
  // target whose monster has no appearance row.
  std::vector<AxTTTTargetInfo> GetRaceTarget(int32_t level) const;
  // The level's recommendation texts, link tags converted, each followed by "<br>"; kept until
  // the next call; null without the row.
  const char* BuildInfoText(int32_t level);
  // The ids of the main player's buffs that can be removed, for leaving the tower.
  void GetDeleteBuffIds(std::vector<uint32_t>& ids) const;
  const std::map<int32_t, uint32_t>& GetBoxItems(int32_t boxKind) const {
    return boxKind == 1 ? m_boxGoods : m_boxEquips;
  }

  void OnEnterWorld() override { m_challengingLevel = 0; }
  // The box display items leave the item manager, then the drops.
  void OnLeaveWorld() override;

private:
  ACBT_RACE_LEVEL_INFO* LevelEntry(int32_t level);

  ACTOR_RACE_TOWER_SYNC_INIT m_tower{};
  int32_t m_challengingLevel = 0;
  bool m_reachedBefore = false;
  ACBT_RACE_LEVEL_INFO m_previousEntry{};
  ACBT_RACE_LEVEL_INFO m_lastResult{};
  int32_t m_results = 0;
  int32_t m_failNum = 0, m_maxFailNum = 0;
  int64_t m_failMoney = 0;
  std::set<int32_t> m_openedBoxes;
  int32_t m_mode = 0;
  uint64_t m_lastActor = 0;
  int16_t m_lastLayer = 0;
  std::vector<uint32_t> m_dropItems;
  std::string m_dropText;
  std::map<int32_t, uint32_t> m_boxEquips, m_boxGoods;  // item table id -> display item
  std::string m_recommendText;
  std::set<uint64_t> m_layerIcons;  // characters whose plate shows a layer's icon
};
AxTTTSystem* GetTTTSystem();
