// The scripts' reads of single table fields by id (camps, forts, goods, maps, mounts, family
// levels, totems, money limits, NPC and monster names) and the routes and icons they put on both
// map panels. Missing tables or rows answer nil (a null text), "", 0 or false; every call looks
// its row up afresh. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"

const char* AxGetCampResConfig(int32_t camp);
int32_t AxGetFortFort_level(int32_t fort);
const char* AxGetGoodName(int32_t goods);
const char* AxGetGoodIcon(int32_t goods);

const char* AxGetMapDir(int32_t map);
int32_t AxGetMapSize(int32_t map);
bool AxGetMapRotate(int32_t map);
bool AxGetMapRollover(int32_t map);
const char* AxGetMapMinmap_resource_name(int32_t map);
int32_t AxGetMapMinEnterLevel(int32_t map);
int32_t AxGetMapMaxEnterLevel(int32_t map);
bool AxGetMapCanShowIndex(int32_t map);
std::vector<int> AxGetAllMapIds();

const char* AxGetMountName(int32_t kind);

int32_t AxGetFamilyMaxMemberCountByLv(int32_t level);
int32_t AxGetFamilyKickMax(int32_t level);
int32_t AxGetFamilyKickExpCost(int32_t level);
int32_t AxGetFamilyKickMoneyCost(int32_t level);
int32_t AxGetFamilyReservedMoney(int32_t level);
int32_t AxGetFamilyMaintainCost(int32_t level);
int32_t AxGetFamilyReviveNpcCost(int32_t level);
int32_t AxGetFamilyUnfreezeCoseType(int32_t level);
int32_t AxGetFamilyUnfreezeCoseNum(int32_t level);
int32_t AxGetFamilyChallengeLaunchCost(int32_t id);
int32_t AxGetFamilyChallengeRefuseCost(int32_t id);
const char* AxGetFamilyLevelUpText(int32_t level);
// Condition 1..4 of a level: its type, or its parameter 1 or 2; 0 for anything else.
int32_t AxGetFamilyLevelUpCondition(int32_t level, uint32_t condition);
int32_t AxGetFamilyLevelUpParam(int32_t level, uint32_t condition, int32_t parameter);
int32_t AxGetTotemNpcId(int32_t totem);
// The totem range is AxGetTotemRange of social/AxFamilyTotemEffect.h.

// The first row of the key whose second key is 0.
AxIdType AxGetBagMoneyLimit(int32_t key);
AxIdType AxGetWhMoneyLimit(int32_t key);
AxIdType AxGetDealMoneyLimit(int32_t key);
AxIdType AxGetMailMoneyLimit(int32_t key);
AxIdType AxGetPitchSingleMoneyLimit(int32_t key);
AxIdType AxGetPitchMoneyLimit(int32_t key);

// Null for a monster or an NPC without a row.
const char* AxGetMonsterName(int32_t monster);
const char* AxGetNPCName(int32_t npc);
int32_t AxGetNPCAppearId(int32_t npc);
// "npc_head\<picture>.tga" of the monster's appearance, "" without one.
std::string AxGetMonsterHeadIcon(int32_t monster);

// ---- the two map panels
void AxMiniMapUpdatePKRule();
void AxMapClearRoute();
void AxMapAttachIconByWorldPos(const GePoint& world, const char* icon);
// The path's waypoints, then its coarse cells still to walk (nearest last) in world units.
void AxMapDrawRoute(const GePoint& start, const GePoint& end, const char* style);
// The planar route the map panels get for a found path (exposed for the map logic's tests).
class CNaviPath;
std::vector<GePoint> AxMapRoutePoints(const CNaviPath& path);
