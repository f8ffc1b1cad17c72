// The quest side of the world: the quest root object with its four sub-managers; in least form
// NPC dialogue menus, the to-do list, achievements, the kill tracker and the two
// process-wide quest systems. Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>


#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/quests/AxNPCFunc.h"
#include "GameSource/ZQGameLib/quests/AxNPCFuncExe.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "GameSource/ZQGameLib/quests/AxQuestKillTracker.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "GameSource/ZQGameLib/quests/AxTeamMateQuestInfo.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "zqproto.h"

class AxTTTSystem : public AxGameSystem {
public:
  // The tower messages (least form): the tower record, the last level result, the entry
  // counts, the level recorded at a chest, and what the tower panel shows.
  void ApplyInit(const ACTOR_RACE_TOWER_SYNC_INIT& tower);
  void ApplyResult(const BTP_RACE_RSP_NOTICE& notice) { m_lastResult = notice, ++m_results; }
  void OnEnterCounts(const BTP_PKG_TYPE_RACE_SYNC_ENTER_INFO_PKG& counts);
  void RecordCurrentLevel() { m_openedBoxes.push_back(m_challengingLevel); }
  const ACTOR_RACE_TOWER_SYNC_INIT& GetTower() const { return m_tower; }
  const BTP_RACE_RSP_NOTICE& GetLastResult() const { return m_lastResult; }
  int32_t GetResultCount() const { return m_results; }
  const std::vector<int32_t>& GetOpenedBoxes() const { return m_openedBoxes; }
  int32_t GetChallengingLevel() const { return m_challengingLevel; }
  void SetChallengingLevel(int32_t level) { m_challengingLevel = level; }
  // The normal and goods entries of today.
  int32_t GetNormalEnterCount() const { return int32_t(m_tower.today_normal_num); }
  int32_t GetGoodsEnterCount() const { return int32_t(m_tower.today_goods_num); }
  // The level's flag (its status is 1, passed) and the mode value (the start type).
  bool IsLevelFlagged(int32_t level) const;
  int32_t GetModeValue() const { return m_mode; }
  void SetModeValue(int32_t mode) { m_mode = mode; }
  // A character's tower layer (least form: the last one); it is also the character's scar state
  // number.
  void OnActorStateSync(uint64_t actorId, int16_t layer);
  uint64_t GetLastActor() const { return m_lastActor; }
  int16_t GetLastLayer() const { return m_lastLayer; }

private:
  uint64_t m_lastActor = 0;
  int16_t m_lastLayer = 0;
  ACTOR_RACE_TOWER_SYNC_INIT m_tower{};
  BTP_RACE_RSP_NOTICE m_lastResult{};
  int32_t m_results = 0;
  int32_t m_challengingLevel = 0;
  int32_t m_mode = 0;
  std::vector<int32_t> m_openedBoxes;
};
AxTTTSystem* GetTTTSystem();
// The ranked arena (least form): the last score list and the text of a big kill's points.
class AxJYZSystem : public AxGameSystem {
public:
  // At most the list's 10 entries.
  void ApplyScores(const EGR_POINT_INFO& scores);
  const std::vector<std::pair<std::string, int32_t>>& GetScores() const { return m_scores; }
  std::string MakeBigKillText(int32_t victimPoint) const;

private:
  std::vector<std::pair<std::string, int32_t>> m_scores;
};
AxJYZSystem* GetJYZSystem();

// The quest root of one stay in the world; each accessor hands out a counted reference.
class ZQQuestGlobalManager : public GameMemObj {
public:
  // Makes the instance, trigger, interface and team-mate managers, in this order.
  ZQQuestGlobalManager();
  // Releases them in the reverse order.
  ~ZQQuestGlobalManager() override;
  // The instance manager's update, then the interface manager's.
  void Update(float seconds);
  NiPointer<ZQQuestInstanceManager> GetInstanceManager() const { return m_instances; }
  NiPointer<ZQQuestTrigManager> GetTrigManager() const { return m_trig; }
  NiPointer<ZQQuestUIManager> GetUIManager() const { return m_ui; }
  NiPointer<AxTeamMateQuestInfoManager> GetTeamMateManager() const { return m_teamMates; }

private:
  NiPointer<ZQQuestInstanceManager> m_instances;
  NiPointer<ZQQuestTrigManager> m_trig;
  NiPointer<ZQQuestUIManager> m_ui;
  NiPointer<AxTeamMateQuestInfoManager> m_teamMates;
};

// The instance the player is in, by kind (least forms).
class AxInstance {
public:
  virtual ~AxInstance() = default;
};
class AxInstanceHMG : public AxInstance {
public:
  // The wheel: the 24 bytes after the type and the word after them.
  void ApplyWheel(const uint8_t (&wheel)[24], int32_t word) {
    std::copy(std::begin(wheel), std::end(wheel), m_wheel), m_word = word, ++m_wheels;
  }
  const uint8_t* GetWheel() const { return m_wheel; }
  int32_t GetWheelWord() const { return m_word; }
  int32_t GetWheelCount() const { return m_wheels; }

private:
  uint8_t m_wheel[24] = {};
  int32_t m_word = 0;
  int32_t m_wheels = 0;
};
class AxInstanceDefault : public AxInstance {
public:
  void SetResetCountdown(int32_t seconds) { m_reset = seconds; }
  int32_t GetResetCountdown() const { return m_reset; }

private:
  int32_t m_reset = -1;
};
class AxInstanceQSZ : public AxInstance {
public:
  void SetState(int32_t state) { m_state = state; }
  int32_t GetState() const { return m_state; }
  void SetRewards(const QSZ_REWARD& rewards) { m_rewards = rewards; }
  const QSZ_REWARD& GetRewards() const { return m_rewards; }
  // The reward value kept for a key; 0 when none.
  void SetReward(int32_t key, int32_t value) { m_rewardMap[key] = value; }
  int32_t GetReward(int32_t key) const {
    const auto it = m_rewardMap.find(key);
    return it == m_rewardMap.end() ? 0 : it->second;
  }

private:
  int32_t m_state = 0;
  QSZ_REWARD m_rewards{};
  std::map<int32_t, int32_t> m_rewardMap;
};

// The HDBZ part of the instance manager (least form: the last of each record and counts).
struct AxInstanceHDBZ {
  std::vector<int32_t> maps;
  HDBZ_MAP_YMYW mapState{};
  HDBZ_SPAWN_YMYW spawn{};
  HDBZ_RM_YMYW removed{};
  int32_t lastCommonType = 0;
  int32_t commonCount = 0;
};

class AxInstanceManager : public NiRefObject {
public:
  // The server's instance records (least form: the last of each kind).
  void ApplyResult(const NOTIFY_INSTANCE_RESULT& result) { m_result = result, ++m_results; }
  const NOTIFY_INSTANCE_RESULT& GetLastResult() const { return m_result; }
  int32_t GetResultCount() const { return m_results; }
  void ApplyTeamQSZ(const TEAM_QSZ_RSP& entry) { m_teamQSZ = entry, ++m_teamQSZs; }
  const TEAM_QSZ_RSP& GetTeamQSZ() const { return m_teamQSZ; }
  int32_t GetTeamQSZCount() const { return m_teamQSZs; }
  void ApplyEnterInfo(const ENTER_INSTANCE_INFO_RSP& info) { m_enterInfo = info, ++m_enterInfos; }
  const ENTER_INSTANCE_INFO_RSP& GetEnterInfo() const { return m_enterInfo; }
  int32_t GetEnterInfoCount() const { return m_enterInfos; }
  // Instance maps and their kinds.
  void SetInstanceMapKind(uint32_t mapId, int32_t kind) { m_mapKinds[mapId] = kind; }
  // False for a map that is not an instance map.
  bool GetInstanceMapKind(uint32_t mapId, int32_t* kind) const;
  // The instance timer (seconds, -1 none) and the kill count.
  void SetInstanceTime(int64_t seconds) { m_time = seconds; }
  int64_t GetInstanceTime() const { return m_time; }
  void SetKillCount(int32_t count) { m_kills = count; }
  int32_t GetKillCount() const { return m_kills; }
  AxInstanceHDBZ& GetHDBZ() { return m_hdbz; }
  // The instance object of the current instance (owned); null when none.
  void SetCurrentInstanceObject(std::unique_ptr<AxInstance> instance) { m_instance = std::move(instance); }
  AxInstance* GetCurrentInstanceObject() const { return m_instance.get(); }

  void Update(float seconds);
  // The logic map changed (least form: the last map and a count).
  void OnSwitchLogicMap(uint32_t mapId) { m_lastMap = mapId, ++m_switches; }
  uint32_t GetLastSwitchedMap() const { return m_lastMap; }
  int32_t GetSwitchCount() const { return m_switches; }
  // The instance the player is in (least form: its id, 0 = none) and the map changes it was
  // told of.
  void SetCurrentInstance(int32_t instanceId) { m_current = instanceId; }
  int32_t GetCurrentInstance() const { return m_current; }
  void OnInstanceMapChanging() { ++m_instanceMapChanges; }
  int32_t GetInstanceMapChanges() const { return m_instanceMapChanges; }
  // The soul flight of a QSZ instance from an object to an NPC (least form: the last call kept).
  struct SoulEffect {
    uint64_t objectId = 0;
    int32_t npcClientId = 0;
    float value = 0.0f;
  };
  void PlaySoulEffect(uint64_t objectId, int32_t npcClientId, float value) {
    m_soulEffect = SoulEffect{objectId, npcClientId, value};
    ++m_soulEffects;
  }
  const SoulEffect& GetLastSoulEffect() const { return m_soulEffect; }
  int32_t GetSoulEffectCount() const { return m_soulEffects; }
  // The player's record of an instance map (2142, 2143), kept under its map id.
  struct InstanceRecord {
    uint32_t mapId = 0;
    int32_t enterTime = 0;
    uint8_t enterCount = 0;
    int32_t deathCount = 0;
  };
  void SetInstanceRecord(const InstanceRecord& record) { m_records[record.mapId] = record; }
  // Null when the map has no record.
  const InstanceRecord* FindInstanceRecord(uint32_t mapId) const {
    auto at = m_records.find(mapId);
    return at == m_records.end() ? nullptr : &at->second;
  }
  size_t GetInstanceRecordCount() const { return m_records.size(); }

private:
  std::map<uint32_t, InstanceRecord> m_records;
  NOTIFY_INSTANCE_RESULT m_result{};
  int32_t m_results = 0;
  TEAM_QSZ_RSP m_teamQSZ{};
  int32_t m_teamQSZs = 0;
  ENTER_INSTANCE_INFO_RSP m_enterInfo{};
  int32_t m_enterInfos = 0;
  std::map<uint32_t, int32_t> m_mapKinds;
  int64_t m_time = -1;
  int32_t m_kills = 0;
  AxInstanceHDBZ m_hdbz;
  std::unique_ptr<AxInstance> m_instance;
  uint32_t m_lastMap = 0;
  int32_t m_switches = 0;
  int32_t m_current = 0;
  int32_t m_instanceMapChanges = 0;
  SoulEffect m_soulEffect;
  int32_t m_soulEffects = 0;
};

// The owner of the NPC function tree for one stay in the world: the tree objects cached by
// function id, the executors, and the current NPC's menu.
class AxNPCFuncManager : public GameMemObj {
public:
  // Trees deeper than this end in null children.
  static constexpr int32_t kMaxTreeDepth = 32;
  static constexpr int32_t kValidSearchDepth = 6;

  AxNPCFuncManager();
  ~AxNPCFuncManager() override;
  void RegisterExecutors();
  // The tree object of the id, made on first use; null without table 129 or its record.
  AxNPCFunc* GetFunc(int32_t funcId);
  // Renews the cache and appends the entry's visible functions; their number.
  int32_t BuildNpcMenu(int32_t entryId, uint64_t npcId, GuiLVDataPage& page);
  // False when the current function fired by itself instead of a menu.
  bool TryAutoFire();
  AxNPCFunc* GetEntryFunc(int32_t funcId);
  // The scripts' name of GetEntryFunc.
  AxNPCFunc* FindEntryFuncNode(int32_t funcId) { return GetEntryFunc(funcId); }
  bool IsCurrentNpcFuncValid(int32_t kind);
  // The server's answer 5401 with ret 0 for a function: its leaf goes on (any other id: nothing).
  void OnNpcFuncRsp(int32_t funcId);
  // All five show conditions of the function's record pass; false without it.
  bool CheckFuncConditions(int32_t funcId);
  // The checker the tree objects borrow; the manager's own unless one was set.
  AxNPCFuncCond* GetConditionChecker() { return m_checker ? m_checker : &m_ownChecker; }
  void SetConditionChecker(AxNPCFuncCond* checker) { m_checker = checker; }
  AxNPCFuncExeManager& GetExecutors() { return *m_executors; }
  AxNPCFunc* GetCurrentFunc() const { return m_current; }
  uint64_t GetCurrentNpc() const { return m_npcId; }
  int32_t GetCurrentEntry() const { return m_entryId; }
  size_t GetCachedCount() const { return m_funcs.size(); }
  // The value kept for the running NPC function (sent next to the current NPC id).
  int32_t GetFuncValue() const { return m_funcValue; }
  void SetFuncValue(int32_t value) { m_funcValue = value; }

private:
  AxNPCFunc* MakeFunc(int32_t funcId, int32_t depth);
  bool HasKind(int32_t funcId, int32_t kind, int32_t depth, std::map<int32_t, int32_t>& searched) const;

  AxNPCFuncCondManager m_ownChecker;
  AxNPCFuncCond* m_checker = nullptr;
  std::unique_ptr<AxNPCFuncExeManager> m_executors;
  std::map<int32_t, std::unique_ptr<AxNPCFunc>> m_funcs;
  AxNPCFunc* m_current = nullptr;
  uint64_t m_npcId = 0;
  int32_t m_entryId = 0;
  int32_t m_funcValue = 0;
};

// The menu of the NPC's function entry appended to the dialogue's rows (kind 15); their number.
int32_t AppendNpcFuncRows(AxNPCFuncManager& functions, int32_t entryId, uint64_t npcId, std::vector<NpcDialogRow>& rows);

class AxToDoListMgr : public NiRefObject {
public:
  void Update();
  // Opens the to-do list's exit page ("SwitchScriptPanel" with "ToDoListExit" and 0).
  void ExitList();
  void BuildFromTables();
  // Experience the main player gained (least form: the sum and the number of gains).
  void OnActorGainExp(uint64_t gain) { m_gainedExp += gain, ++m_gainCount; }
  uint64_t GetGainedExp() const { return m_gainedExp; }
  int32_t GetGainCount() const { return m_gainCount; }
  // The activity value the scripts set (least form: kept).
  void SetActiveValue(int64_t value) { m_activeValue = value; }
  int64_t GetActiveValue() const { return m_activeValue; }

private:
  int64_t m_activeValue = 0;
  uint64_t m_gainedExp = 0;
  int32_t m_gainCount = 0;
};


