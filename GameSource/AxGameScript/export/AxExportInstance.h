// The scripts' instance functions over the world's instance manager: entering and leaving, the
// chosen level and delay, the instance texts of table 31, the NPC entry's map, the last run's
// award and the QSZ team information. Outside the world they do nothing and answer nil, 0 or false.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/session/AxBossIndicatorSupport.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

void AxEnterInstance();
void AxLeaveInstance();
void AxSendEnterInstanceByNpcReq();
void AxSendInstanceEnterInfoReq(int mapId);
void AxSetEnterInstanceLevel(int level);
void AxSetEnterInstanceTime(float seconds);
const char* AxGetInstanceName(int mapId);
const char* AxGetInstanceDesc(int mapId);
const char* AxGetInstanceSuccessText(int mapId);
const char* AxGetInstanceFailText(int mapId);
int GetInstanceMapID();
// A copy of the award; an empty one outside the world.
InstanceAwardInfo AxGetInstanceAwardInfo();
// True outside the world.
bool AxIsQSZInfoForAllTeam();
// The entries the record names (at most the 5 it holds).
int AxGetQSZEnterInfoNum();
// Entry 0..4 whatever the count (zeros before an answer); "" or 0 for another index.
const char* AxGetQSZEnterInfoName(int index);
int AxGetQSZEnterInfoLevelNum(int index);

// ---- table texts and settings (the instance-row search of table 31 for the player's career)
// "" when no row or no table.
const char* AxGetInstanceGoodsUseText(int mapId, int level);
const char* AxGetInstanceBanner(int mapId, int level);
// Table 35 has a row for the instance.
bool AxGetInstanceHWHasReward(int mapId);

struct AxInstanceStaticInfo {
  int32_t iDailyLimit = 0;
  int32_t iLimitTimesType = 0;
  int32_t iTeamMin = 0;
  int32_t iTeamMax = 0;
  int32_t iLevelMin = 0;
};
struct AxInstanceDynamicInfo {
  int32_t iEnterLevel = 0;
  int32_t iEnterNum = 0;
  int32_t iGSLimit = 0;
};
using InstanceChooseLevelVector = std::vector<AxInstanceChooseLevel>;

// Table 33's row; zeros without one.
AxInstanceStaticInfo AxGetInstanceStaticInfo(int mapId);
// The row's kind is 5.
bool AxInstanceNeedChooseLevel(int mapId);
// Table 32's rows of the instance, in table order.
InstanceChooseLevelVector AxGetInstanceChooseLevels(int mapId);
// The last entry answer's values when it was for the map (a member count above 5 reads 5); zeros
// otherwise.
AxInstanceDynamicInfo AxGetInstanceDynamicInfo(int mapId);
// Members of the last entry answer, from 1; 0 or false outside 1..its count (at most 5).
int AxGetInstanceMemberCount(int member);
AxIdType AxGetInstanceMemberId(int member);
bool AxGetInstanceMemberMapResReady(int member);
// Reward pair 1..6 of the instance's row at the level, filled by FillInstanceRewardInfo; an
// invalid record otherwise or without the item manager.
AxInstanceRewardInfo AxGetInstanceIcon(int mapId, int level, int reward);

// 5117 (36 bytes): 1, the current map, the three ints, the two ids; nothing without a network.
void SendInstanceReq(int request, int param1 = 0, int param2 = 0, AxIdType big1 = AxIdType(),
                     AxIdType big2 = AxIdType());

// ---- transfers (the current scene's last instance list)
struct sClientSwitchDesc {
  int map_id = 0;
  int session_type = 0;
  int map_type = 0;
  int map_number = 0;  // the lines kept
  std::string map_name;
};
struct sClientSwitchInfo {
  int map_index = 0;
  int map_status = 0;
};
// Zeros and "" without a scene.
sClientSwitchDesc AxTransGetDesc();
int AxTransGetMapSwitchNumber();
// Kept line from 0; zeros outside the lines.
sClientSwitchInfo AxTransGetMapSwitchInfo(int index);
// 2029 for the choice (the scene's count, which skips entries with no instance and a state).
void AxTransInstanceRequest(int choice);
