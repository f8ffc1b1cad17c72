// The player's dungeon instances: the requests that enter and leave them, the behaviour of the one
// the player is in (rebuilt on every logic-map switch), the last run's award, the pre-entry and
// QSZ team information, the per-instance records the server syncs and the treasure event's lists.
// Reads the bodies of 2115, 2142, 2143, 2171 and 2187 (bounds-checked, short bodies read as zero).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxHdbzInfo.h"
#include "GameSource/ZQGameLib/quests/AxInstances.h"
#include "GameSource/ZQGameLib/quests/AxInstanceRecords.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "zqproto.h"

struct InstanceAwardItem {
  int32_t iItemType = 0;  // 1 equipment, 2 goods
  int32_t iItemTypeId = 0;
  int32_t iItemCount = 0;
};

// The result of the last finished instance, as the scripts read it.
struct InstanceAwardInfo {
  int32_t iResult = 0;
  int32_t iInstance = 0;  // the instance's map id
  int32_t iSpendTime = 0;
  int32_t iRemainTime = 0;
  int32_t iMaxHurt = 0;
  int32_t iExp = 0;
  int32_t iExpExtra = 0;
  int32_t iSilver = 0;
  int32_t iSilverExtra = 0;
  int32_t iSilverBind = 0;
  int32_t iSilverBindExtra = 0;
  std::vector<InstancePlayerHurtInfo> vecPlayers;  // the main player's entry first
  std::vector<InstanceAwardItem> vecItems;
  void Clear() { *this = InstanceAwardInfo(); }
  void AddPlayer(InstancePlayerHurtInfo& player) { vecPlayers.push_back(player); }
  void AddItem(InstanceAwardItem& item) { vecItems.push_back(item); }
  unsigned int GetPlayerCount() const { return unsigned(vecPlayers.size()); }
  unsigned int GetItemCount() const { return unsigned(vecItems.size()); }
  // Copies of an entry; a default one past the list.
  InstancePlayerHurtInfo GetPlayer(unsigned int index) const {
    return index < vecPlayers.size() ? vecPlayers[index] : InstancePlayerHurtInfo();
  }
  InstanceAwardItem GetItem(unsigned int index) const {
    return index < vecItems.size() ? vecItems[index] : InstanceAwardItem();
  }
};

// Observable 20 (the display mode applied) shows the current instance again.
class AxInstanceResChangeObserver : public NiRefObject {
public:
  void OnNotify();
};

class AxInstanceManager : public GameMemObj {
public:
  static constexpr int32_t kMapTypeInstance = 2;
  static constexpr int32_t kMapTypeFamily = 4;
  static constexpr int32_t kDisplayModeObservable = 20;
  static constexpr int32_t kInstanceDataObservable = 23;
  static constexpr float kCrystalShakePeriod = 15.0f;

  AxInstanceManager();
  ~AxInstanceManager() override;

  // ---- requests (nothing is sent without the network)
  void EnterInstance();
  void LeaveInstance();
  void SendEnterInstanceByNpcReq();
  void SendLeaveInstanceByNpcReq();
  void SendInstanceEnterInfoReq(int32_t mapId);
  void SetEnterInstanceLevel(int32_t level) { chooseLevel = level; }
  int32_t GetEnterInstanceLevel() const { return chooseLevel; }
  // An NPC function that enters an instance: the entry kept, 2186 sent unless skipped.
  void SetNpcEnterInfo(uint64_t npcId, int32_t funcId, int32_t mapId, bool skipInfoRequest);
  void SetNpcLeaveInfo(uint64_t npcId, int32_t funcId);
  // EnterInstance once the seconds have run out.
  void SetEnterInstanceTime(float seconds);
  // When the current instance's time is not frozen.
  void SetInstanceTime(int32_t seconds);
  void SetInstanceValue(int32_t value);
  // The delayed entry, then the current instance.
  void Update(float seconds);

  // ---- the tables
  bool IsInInstanceMap() const;
  bool IsInstanceMap(int32_t mapId) const;
  int32_t GetInstanceKind(int32_t mapId) const;
  // Of the map's row for the player's career at the highest level; null when table 31 has none.
  const char* GetInstanceName(int32_t mapId) const;
  const char* GetInstanceDesc(int32_t mapId) const;
  const char* GetInstanceSuccessText(int32_t mapId) const;
  const char* GetInstanceFailText(int32_t mapId) const;
  bool HasInstanceConfig(int32_t id) const;
  int32_t GetConfigMapType(int32_t id) const;
  const char* GetConfigName(int32_t id) const;

  // ---- the server's records
  const ACTOR_INSTANCE_RECORD* FindInstanceData(uint32_t mapId) const;
  void SetInstanceRecord(const ACTOR_INSTANCE_RECORD& record);
  // 2142: each of the body's records, then observable 23.
  void OnInstanceDataSync(const void* body, int length);
  // 2143.
  void OnOneInstanceSync(const void* body, int length);
  // 2115: the award of the run (the main player's rewards first); "InstanceEnd" or
  // "SingleInstanceEnd".
  void OnNotifyInstanceResult(const void* body, int length);
  // 2171.
  void OnTeamQszRsp(const void* body, int length);
  // 2187 with result 0: kept, then "EnterInstanceInfoRsp" with the map id.
  void OnEnterInstanceInfoRsp(const void* body, int length);
  // The current map's logic layer changed (its id already the new one).
  void OnSwitchLogicMap();

  // The soul flight of a QSZ instance.
  void PlaySoulEffect(uint64_t sourceId, int32_t npcTypeId, float speed);
  int32_t GetInstanceMapID() const { return int32_t(npcEnterMapId); }

  AxInstance* GetCurrent() const { return current.get(); }
  // The current behaviour replaced (null ends it without a new one).
  void SetCurrent(std::unique_ptr<AxInstance> instance) { current = std::move(instance); }
  AxHdbzInfo& GetHdbz() { return *hdbz; }
  const InstanceAwardInfo& GetAward() const { return award; }
  const TEAM_QSZ_RSP& GetTeamQszInfo() const { return teamQszInfo; }
  const ENTER_INSTANCE_INFO_RSP& GetEnterInfo() const { return enterInfo; }
  bool IsNpcEntered() const { return npcEntered; }
  size_t GetInstanceDataCount() const { return instanceData.size(); }

private:
  const struct tagres_instance_info* FindInfo(int32_t mapId) const;
  const struct tagres_instance_info* FindRow(int32_t mapId) const;
  int32_t CurrentMapType() const;

  InstanceAwardInfo award;
  uint64_t npcEnterId = 0;
  int32_t npcEnterFunc = 0;
  int32_t npcEnterSpare = 0;
  uint64_t npcLeaveId = 0;
  int32_t npcLeaveFunc = 0;
  TEAM_QSZ_RSP teamQszInfo;
  std::unique_ptr<AxInstance> current;
  std::unique_ptr<AxHdbzInfo> hdbz;
  NiPointer<AxInstanceResChangeObserver> resChangeObserver;
  ENTER_INSTANCE_INFO_RSP enterInfo;
  bool npcEntered = false;
  int32_t chooseLevel = 0;
  float enterDelay = 0.0f;
  bool enterDelayArmed = false;
  std::map<uint32_t, ACTOR_INSTANCE_RECORD> instanceData;
  uint32_t npcEnterMapId = 0;
};

// The world's instance manager, or null outside the world; installed by the world.
AxInstanceManager* GetInstanceManager();
using InstanceManagerSource = AxInstanceManager* (*)();
void SetInstanceManagerSource(InstanceManagerSource source);
