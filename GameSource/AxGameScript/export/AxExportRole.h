// The scripts' questions about the local player: name, career, level, hit points and mana,
// experience, money, fight values and the profile, read from its base (category 1), fight (5) and
// main-player (8) records, the combat formula tables, and what the team, family, mail, camp,
// title and xinfa systems know of it. Each call looks the data up anew; outside the world every
// function answers its missing value. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/systems/AxOtherPlayerInfo.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

struct AxActorFightStats {
  int32_t MaxHP = 0, MaxMP = 0, CurHP = 0, CurMP = 0, MaxPhyAttack = 0, MinPhyAttack = 0, MaxMagAttack = 0,
          MinMagAttack = 0, PhyHit = 0, MagHit = 0, PhyDef = 0, MagDef = 0, CriticalStrikeRate = 0, Dodge = 0,
          ShildHp = 0;
};

struct AxAttrTransferFactors {
  float StrToPhyAttack = 0, StrToPhyDef = 0, StaToMaxHp = 0, StaToPhyDef = 0, IntToMagAck = 0, IntToMagDef = 0,
        SprToMaxMp = 0, SprToMagDef = 0, SprToResist = 0, LuckToHit = 0, LuckToDodge = 0, LuckToCriticalStrike = 0;
};

struct AxCriticalAttackInfo {
  float Rate = 0;
  float ExtraDamage = 0;
};

struct AxMarriageInfo {
  int32_t MarriageType = 0;
  std::string MateName;
  uint32_t LastMarriageChangeTime = 0;
  uint32_t LastMarriageDuelRegisterTime = 0;
};

// ---- identity, career and level
const char* AxGetRoleName();  // null outside the world
// The account of the last login-world request; 0 before it and back at the login screen.
uint32_t AxGetRoleAccount();
// The launcher's text naming the server and zone logged into.
std::string AxGetRoleLoginedServerName();
AxIdType AxGetRoleId();
// The player character's target; 0 without the character.
AxIdType AxGetTargetId();
bool AxIsRoleTarget(AxIdType id);
bool AxIsRole(AxIdType id);
// A non-zero id compares ids; id 0 compares the name with the local player's.
bool AxIsRole(AxIdType id, const char* name);
int32_t AxGetRoleJob();  // -1 outside the world
// A negative career is the local player's; beyond 4 (or no career): null.
const char* AxGetRoleJobName(int32_t career = -1);
int32_t AxGetRoleLevel();
int32_t AxGetRoleGender();
bool AxGetPlayerAlive();
bool AxGetPlayerInBattle();  // always false
// Stacks of the goods id over the 169 bag slots; 0 without character, bag or item manager.
int32_t AxGetGoodsNum(int32_t goodsId);
// The character's basic (stop/move) and action layer state ids; 0 without the character.
int32_t AxGetRoleBasicState();
int32_t AxGetRoleLocalState();
// Bit 1 of the login-world answer's flag; 0 before it.
int32_t AxGetServerType();
int32_t AxGetRoleHeadImageIndex();
// "GetPlayerHeadIcon"(head image index, gender); "" outside the world or without an answer.
const char* AxGetRoleHeadIcon();
int32_t AxGetPlayerMap();
uint32_t AxGetRoleLostType();  // all bits set when none
bool AxIsRoleLostPlayer();
bool AxRoleWithBuff(int32_t buffId);
std::string AxGetRoleCurTitle();
bool AxGetRoleOnceRewardAcquired(int32_t rewardId);
int32_t AxGetOnceRewardLevel(int32_t rewardId);

// ---- hit points, mana and PK
int32_t AxGetHP();     // -1 outside the world
int32_t AxGetMaxHP();  // never 0 or less in the world (1), -1 outside
int32_t AxGetMP();
int32_t AxGetMaxMP();
int32_t AxGetRolePKValue();
int32_t AxGetRolePKRule();
int32_t AxGetRolePKNameColor();

// ---- experience
AxIdType AxGetRoleExp();
AxIdType AxGetRoleMaxExp();
AxIdType AxGetRoleOfflineExp();
AxIdType AxGetRoleGrowthExp();
AxIdType AxGetRoleSealExp();
bool AxGetRoleCanLevelup();

// ---- fight record
int32_t AxGetRolePhy();
int32_t AxGetRoleEng();
int32_t AxGetRoleSkillDiscipline();
int32_t AxGetRoleCharm();
int32_t AxGetRoleFightExponentValue();

// ---- main-player record
AxIdType AxGetMoney(int32_t kind);
int32_t AxGetExpRate();
int32_t AxGetLimitLevel();
int32_t AxGetDaysToNextLimitLevel();

// ---- composite records
AxActorFightStats AxGetActorFightStats();
AxPlayerProfile AxGetActorProfile();
AxMarriageInfo AxGetPlayerMarriageInfo(AxIdType id);

// ---- other characters by id
int32_t AxGetPlayerGender(AxIdType id);
int32_t AxGetPlayerJob(AxIdType id);  // -1 for NPCs and unknown ids
int32_t AxGetPlayerTempCamp(AxIdType id, int32_t index);
// A character of the id (player, other players, NPCs) that is another player or the player.
bool AxIsPlayerType(AxIdType id);
bool AxIsPlayerVisible(AxIdType id);
// Alive (not dying) and at most 4500 from the player in three dimensions.
bool AxIsTargetValid(AxIdType id);
bool AxIsTargetInvisibleForStalk(AxIdType id);
int32_t AxGetManHorse(AxIdType id);

// ---- hot relatives (the other players' manager; nothing outside the world)
void AxSetHotRelative(AxIdType id, bool on);
bool AxIsHotRelative(AxIdType id);
void AxResetHotRelative();

// ---- fight formulas
AxAttrTransferFactors AxGetAttrTransferFactors(int32_t row);
AxCriticalAttackInfo AxGetCriticalAttackInfo(float level);
float AxGetAttackResistDeltaEffect(int32_t key);
int32_t AxGetLevelupDisciplineRequirement(int32_t level);
AxIdType AxGetDecExpByLevel(int32_t level);

// ---- other systems
bool AxRoleWithFamily();
int32_t AxGetRoleFamilyLevel();
bool AxRoleWithFamilyLigeance();
// The camp's name from table 46; "未知阵营" without table or row.
const char* AxGetCampName(int32_t camp);
int32_t AxGetRoleTeamNum();
bool AxIsRoleLeader();
int32_t AxGetMailCount();
int32_t AxGetMailAttachCount();
int32_t AxGetRolePrestigeLv(int32_t camp);
bool AxRolePrestigeLesser(int32_t value, int32_t camp);
bool AxRolePrestigeGreater(int32_t value, int32_t camp);
// An id above 0: that title owned; 0 or less: any title owned.
bool AxGetRoleHasTitle(int32_t titleId);
int32_t AxGetRoleXinfaBaseLevel(int32_t xinfaId);
