// Every quest the client knows for one stay in the world: one instance per quest of the quest
// tables, the quest log, the handed-in bits, the daily and team-random counters, the circle states
// and the daily-experience accept records, filled from the server's quest information.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstanceViewManager.h"
#include "engine/util/Event.h"

// The wire record CIRCLE_INFO of one circle group (154 bytes, packed little-endian), kept as received.
struct QuestCircleInfo {
  static constexpr size_t kSize = 154;
  static constexpr int32_t kTimes = 7;
  struct RecentNum {
    uint32_t last_time = 0;
    uint8_t num = 0;
    uint32_t times[kTimes] = {};
  };
  uint32_t circle_id = 0;
  uint32_t last_fin_ts = 0;
  int32_t current_shot = 0;
  int32_t today_circle_acc_num = 0;
  int32_t today_circle_acc_max = 0;
  RecentNum recent_acc_num;
  RecentNum recent_bonus_num;
  int64_t exp_accu = 0;
  int64_t money_accu[4] = {};
  int32_t accu_family_exp = 0;
  int32_t accu_family_cont = 0;
  int32_t accu_family_money = 0;
  int32_t accu_family_mineral = 0;
  int32_t accu_shikigami_exp = 0;
  int32_t week_left_num = 0;
  int32_t month_left_num = 0;

  // Reads kSize bytes; false (nothing read) when fewer are given.
  bool Read(const uint8_t* bytes, size_t length);
  void Write(uint8_t* out) const;  // kSize bytes
};

struct AxCircleQuestRecord {
  int32_t currentRing = 0;    // the ring shown to the player
  int32_t shownAccepts = -1;  // the accept count shown (-1: the record's own)
  int32_t ringsPerCircle = 0;
  QuestCircleInfo info;
};

// The last accept day and level of each daily-experience group (DAILY_EXP_QUEST_INFO, 400 bytes).
class AxDailyExpQuestManager : public GameMemObj {
public:
  static constexpr int32_t kGroups = 100;
  static constexpr size_t kRecordSize = 400;
  void SetDay(int32_t group, uint16_t day);
  void SetLevel(int32_t group, uint16_t level);
  int32_t GetDay(int32_t group) const;
  int32_t GetLevel(int32_t group) const;
  // Copies the 400 bytes, or zeroes them without a record (or a short one).
  void Import(const uint8_t* record, size_t length);

private:
  uint16_t m_days[kGroups] = {};
  uint16_t m_levels[kGroups] = {};
};

// The world's services the quest managers use, registered by the world.
struct QuestWorldHooks {
  Event<void(int32_t)>* dayChanged = nullptr;  // raised with the new server day
  void (*notify)(int32_t observable) = nullptr;
  class ZQQuestInstanceManager* (*instanceManager)() = nullptr;
  class ZQQuestTrigManager* (*trigManager)() = nullptr;
  class ZQQuestUIManager* (*uiManager)() = nullptr;
  // The NPC characters in view, whether one is there, and its quest mark, head icon and cursor
  // (false when the character is gone).
  std::vector<uint64_t> (*npcIds)() = nullptr;
  bool (*npcExists)(uint64_t unitId) = nullptr;
  bool (*setNpcMarks)(uint64_t unitId, int32_t state, const std::string& headIcon, const std::string& cursor) = nullptr;
  // The NPC function manager of the world (null outside it).
  class AxNPCFuncManager* (*npcFuncManager)() = nullptr;
  // A designer text with its link tags made rich-text mark-up.
  std::string (*convertLinkTags)(const char* text) = nullptr;
};
void SetQuestWorldHooks(const QuestWorldHooks& hooks);
const QuestWorldHooks& GetQuestWorldHooks();
// The instance manager of the world, or null outside it.
ZQQuestInstanceManager* GetActiveQuestInstanceManager();

class ZQQuestInstanceManager : public GameMemObj {
public:
  static constexpr int32_t kCounters = 1024;
  static constexpr size_t kCommittedBytes = 4096;
  static constexpr int32_t kAcceptedEntries = 25;
  static constexpr size_t kAcceptedEntrySize = 120;
  static constexpr size_t kBasicInfoSize = 4 + kAcceptedEntries * kAcceptedEntrySize;  // 3004
  static constexpr int32_t kMaxCircles = 60;
  static constexpr int32_t kDailyObservable = 9;
  static constexpr int32_t kCircleObservable = 10;

  ZQQuestInstanceManager();
  ~ZQQuestInstanceManager() override;

  // The instance of the id, or the placeholder (never null).
  AxQuestInstance* GetInstance(int32_t questId) const;
  int32_t GetStatusOf(int32_t questId) const { return GetInstance(questId)->GetStatus(); }
  void GetAcceptedQuests(std::vector<int32_t>& out) const { out = m_accepted; }
  AxQuestInstance* FindAcceptedByGroup(int32_t groupId, int32_t category) const;
  bool IsQuestFinished(int32_t questId) const;
  // The entity conditions' quest queries. Running: the quest is held with its objectives open.
  bool IsQuestRunning(int32_t questId) const;
  // Running, of a kind other than 6 (kind 2: accepted at a time), and no objective of type 15
  // naming the entity is complete.
  bool IsEntityQuestOpen(int32_t questId, int32_t entity) const;
  // Running with the same kind rules, and an objective of type 15 naming the entity, or of type
  // 4 naming the target, is not complete.
  bool HasOpenEntityObjective(int32_t questId, int32_t entity, int32_t target) const;
  void MarkQuestFinished(int32_t questId);
  bool IsDailyQuest(int32_t questId) const;
  int32_t GetDailyCount(int32_t questId) const;
  void AddDailyCount(int32_t questId);
  int32_t GetTeamRandCount(int32_t index) const;
  void AddTeamRandCount(int32_t index);

  void AddAcceptedQuest(int32_t questId);
  void RemoveActive(int32_t questId);
  void OnRspUpdate(int32_t questId, int32_t index, int32_t value);
  // Message 7381's accepted-quest block (3004 bytes) and committed bit set (4096 bytes, kept by
  // reference: the bytes belong to the player's quest record). Ignored while quests are in the log.
  void OnQuestInfo(const uint8_t* basicInfo, size_t basicLength, uint8_t* committed, uint32_t serverTime);
  // Whether a quest information was taken into this manager.
  bool IsQuestInfoApplied() const { return m_questInfoApplied; }
  // From the last accepted quest to the first: the first valid one not traced whose auto-trace
  // flag is set; -1 when none.
  int32_t FindAutoTraceCandidate() const;
  // The level-sorted list the quest lists and the NPC dialogue gather their quests in.
  AxQuestInstanceViewManager& GetViewManager() { return m_views; }
  // CIRCLE_QUEST_INFO: count and up to 60 records; taken once per manager.
  void OnCircleInfo(const uint8_t* block, size_t length);
  // 1024 counters and the day they were counted on; kept only when that day is today.
  void SetDailyCounters(const uint8_t* block, size_t length);
  void SetTeamRandFlags(const uint8_t* block, size_t length);

  AxCircleQuestRecord& GetCircleRecord(int32_t groupId);
  // The state of a group, null when none was made.
  const AxCircleQuestRecord* FindCircleRecord(int32_t groupId) const;
  int32_t GetCircleTimesLeft(int32_t groupId);
  int32_t GetCircleAcceptsLeft(int32_t groupId);
  int32_t FindActiveCircleOfType(int32_t groupId) const;
  const std::vector<AxCircleQuestRecord*>& GetCircleRecords() const { return m_circles; }

  int32_t GetDailyExpQuest(int32_t groupId) const;
  bool CanTakeDailyExp(int32_t groupId, int32_t questId) const;

  void CollectAcceptableQuests(std::vector<int32_t>& out) const;
  void CollectAcceptableCircles(std::vector<int32_t>& out);
  void CollectGiverNpcs(std::set<int32_t>& out) const;
  void CollectCommitNpcs(std::set<int32_t>& out) const;
  void CollectCircleNpcs(std::set<int32_t>& out);

  // Whether the quest's reward or extra reward group holds a shikigami-spirit line.
  bool HasSKGMReward(int32_t questId) const;
  // The accepted quest of the circle group and kind; the placeholder when none.
  AxQuestInstance* FindCircleQuest(int32_t circleId, int32_t kind) const { return FindAcceptedByGroup(circleId, kind); }
  // The accepted quests whose objectives may still need goods.
  void CollectNeedGoods(std::vector<int32_t>& out) const { GetAcceptedQuests(out); }
  // Whether the COC quest item has been used.
  bool IsCOCItemUsed() const { return m_cocItemUsed; }
  // The merchant-guild task entity and its target place (the quest arrow's).
  void SetCOCTaskTarget(uint64_t entityId, float x, float y, bool hasTarget) {
    m_cocTaskEntity = entityId, m_cocTargetX = x, m_cocTargetY = y, m_cocHasTarget = hasTarget;
  }
  uint64_t GetCOCTaskEntity() const { return m_cocTaskEntity; }
  // False without a target place.
  bool GetCOCTaskTarget(float& x, float& y) const {
    if (m_cocHasTarget) x = m_cocTargetX, y = m_cocTargetY;
    return m_cocHasTarget;
  }
  void SetCOCItemUsed(bool used) { m_cocItemUsed = used; }
  // ---- the acceptance check: 0 may be taken, 1 wrong career, 2 level outside the window,
  // 3 done and not repeatable, 4 already held, 5 a prerequisite is not done, 6 conflicts with a
  // quest held or done, 7 not available.
  // With relative set the player's level must lie within below levels under and above levels
  // over the quest's level; otherwise within the record's window.
  int32_t GetQuestAcceptCode(int32_t questId, bool relative = false, int32_t below = 0, int32_t above = 0) const;
  // The three accept conditions: 0, 6 or 7.
  int32_t CheckQuestConditions(int32_t questId) const;
  // 0, 1, 2, 4 or 7.
  int32_t GetCircleAcceptCode(int32_t groupId);
  // 0, 2, 4 or 7.
  int32_t GetTeamRandAcceptCode(int32_t teamRandId) const;

  bool IsCareerAllowed(int32_t required) const;
  bool IsLevelInWindow(int32_t minimum, int32_t maximum) const;
  bool IsLevelNearQuest(int32_t questLevel, int32_t below, int32_t above) const;
  bool IsQuestNotDone(int32_t questId, int32_t repeatable) const;
  bool ArePrerequisitesDone(const int32_t ids[3]) const;
  bool IsUnderDailyLimit(int32_t questId, int32_t limit) const;
  bool IsUnderTeamRandLimit(int32_t teamRandId, int32_t limit) const;
  // Every circle group a reward entry of type 6 names was completed today.
  bool IsCircleLinkOpen(int32_t questId) const;
  bool CanTakeCircle(int32_t groupId);
  bool HasNoGroupQuest(int32_t groupId, int32_t category) const;

  // ---- requests to the scene server; the NPC sent is the current NPC of the conversation, else
  // the last one. A refused send writes its debug line.
  void RequestAccept(int32_t id, int32_t type);
  // Sends the accept without NPC (all bits set) when the acceptance check answers 0.
  void RequestAcceptWithoutNpc(int32_t questId);
  void RequestCommit(int32_t questId, int32_t choice);
  void RequestCancel(int32_t questId);
  void SkipCircleQuest(int32_t questId);
  void PeekCircle(int32_t groupId);
  void ReplaceCircleQuest(int32_t groupId);
  void RequestShare(int32_t questId);
  void AcceptSharedQuest(int32_t questId);
  void RejectSharedQuest(int32_t questId);
  // The team-accept answers carry the leader of the last team-accept notice.
  void AgreeTeamAccept(int32_t id, int32_t type);
  void RejectTeamAccept(int32_t id, int32_t type);
  void SendFinishTeachAction(int32_t actionType, int32_t actionKey, int32_t questId);
  // Asks the last NPC of the conversation to talk again.
  void SendNpcTalkRequest();

  void Update(float seconds);
  void OnNewDay(int32_t day);

  AxDailyExpQuestManager& GetDailyExp() { return m_dailyExp; }
  // The sync's daily-experience block (last accept days and levels).
  void SetDailyExpInfo(const uint8_t* block, size_t length) { m_dailyExp.Import(block, length); }
  const AxDailyExpQuestManager& GetDailyExp() const { return m_dailyExp; }
  uint64_t GetTeamAcceptLeaderId() const { return m_teamAcceptLeaderId; }
  void SetTeamAcceptLeaderId(uint64_t id) { m_teamAcceptLeaderId = id; }
  size_t GetInstanceCount() const { return m_instances.size(); }
  // The camp-monster event the world follows: its target, the kills counted and the total.
  struct CampMonsterProgress {
    int32_t target = 0;
    int32_t current = 0;
    int32_t total = 0;
  };
  const CampMonsterProgress& GetCampMonsterProgress() const { return m_campMonster; }
  void SetCampMonsterProgress(const CampMonsterProgress& progress) { m_campMonster = progress; }
  // The escort cart the player leads (id 0: none) and its soul counts.
  struct CartState {
    uint64_t cartId = 0;
    int32_t collected = 0;
    int32_t required = 0;
  };
  const CartState& GetCart() const { return m_cart; }
  void SetCart(const CartState& cart) { m_cart = cart; }

  // ---- the escort carriage ("COC")
  // The last carriage status (7351, NOTIFY_COC_HORSE_STATUS, 48 bytes); all 0 when none.
  struct CarriageStatus {
    static constexpr size_t kSize = 48;
    uint64_t team_rid = 0;
    int32_t req_count = 0;   // the load the carriage needs
    int32_t curr_count = 0;  // its load now
    int32_t reason = 0;      // 1 load changed, 2 changed by a totem
    int32_t horse_cfg_id = 0;
    uint64_t monster_ctx = 0;
    uint64_t killed_monster_rid = 0;
    uint64_t entity_ctx = 0;  // the carriage's scene entity
  };
  // Where the carriage stands and how far the player may stray (5111, COC_ENTER_INFO of type 1);
  // all 0 when unknown.
  struct CarriagePoint {
    int32_t pos_x = 0;
    int32_t pos_y = 0;
    int32_t radius = 0;
    int32_t type = 0;
  };
  // The point, or zero without one.
  void SetCocTarget(const CarriagePoint* point);
  // A status (null: the map switched, the status is cleared): the load's screen notice, the totem's
  // event and, for a full carriage, the escort arrow at its entity. Only with the main player.
  void SetTrackTarget(const CarriageStatus* status);
  const CarriageStatus& GetCarriageStatus() const { return m_carriageStatus; }
  const CarriagePoint& GetCarriagePoint() const { return m_carriagePoint; }
  bool IsCollectNoticeShown() const { return m_collectNoticeShown; }
  bool IsRangeNoticeShown() const { return m_rangeNoticeShown; }
  static constexpr float kCarriageWatchPeriod = 0.5f;

private:
  // Counted references to the accepted quests' instances, taken before a walk that may run scripts.
  std::vector<NiPointer<AxQuestInstance>> AcceptedSnapshot() const;
  bool DailyIndex(int32_t questId, int32_t& index) const;
  int32_t CheckCondition(const int32_t* condition) const;
  // Twice a second: the collect and range notices.
  void WatchCarriage(float seconds);
  // Shows (with the key's text) or withdraws (with "") a notice when its state changes.
  void SetCarriageNotice(bool& shown, bool show, const char* name, const char* key);

  std::map<int32_t, NiPointer<AxQuestInstance>> m_instances;
  CartState m_cart;
  bool m_cocItemUsed = false;
  NiPointer<AxQuestInstance> m_invalid;
  std::vector<int32_t> m_accepted;
  uint8_t* m_committed = nullptr;
  bool m_questInfoApplied = false;
  AxQuestInstanceViewManager m_views;
  bool m_circlesLoaded = false;
  std::vector<AxCircleQuestRecord*> m_circles;
  uint8_t m_dailyCounts[kCounters] = {};
  uint8_t m_teamRandCounts[kCounters] = {};
  uint64_t m_teamAcceptLeaderId = 0;
  CampMonsterProgress m_campMonster;
  AxDailyExpQuestManager m_dailyExp;
  float m_traceSeconds = 0.0f;
  uint32_t m_lastDay = 0;
  Event<void(int32_t)>* m_dayEvent = nullptr;
  uint64_t m_cocTaskEntity = 0;
  float m_cocTargetX = 0.0f, m_cocTargetY = 0.0f;
  bool m_cocHasTarget = false;
  // The carriage: carriageStatus, carriagePoint, the notices shown (collectNoticeShown,
  // rangeNoticeShown) and the watch's gathered time.
  CarriageStatus m_carriageStatus;
  CarriagePoint m_carriagePoint;
  bool m_collectNoticeShown = false;
  bool m_rangeNoticeShown = false;
  float m_carriageSeconds = 0.0f;
};
