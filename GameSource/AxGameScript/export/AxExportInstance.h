// The scripts' instance functions over the world's instance manager: entering and leaving, the
// chosen level and delay, the instance texts of table 31, the NPC entry's map, the last run's
// award and the QSZ team information. Outside the world they do nothing and answer nil, 0 or false.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"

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
bool AxIsQSZInfoForAllTeam();
// The entries the record holds (at most 5).
int AxGetQSZEnterInfoNum();
// Entry from 0; "" or 0 outside the entries.
const char* AxGetQSZEnterInfoName(int index);
int AxGetQSZEnterInfoLevelNum(int index);
