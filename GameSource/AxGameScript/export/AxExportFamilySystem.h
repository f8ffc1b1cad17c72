// The scripts' entry to the family system (ZQFamilySystem_…): the family requests, answering
// true when the message was handed to the network, and the queries of the main player's family
// record, answering their empty values without it. Script indexes, items and pages count from 1.
// Static functions only; every one reaches the single FamilySystem. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// A script's entry counted from 1 as an index of its list: an entry below 1 is -1, outside every
// list, so nothing is computed from it.
inline int32_t FamilyEntryIndex(int32_t entry) { return entry >= 1 ? entry - 1 : -1; }

// One of the family's two totems as the scripts read it.
struct FAMILY_TOTEM_STRUCT {
  int32_t iMap_id = 0;
  int32_t iMap_index = 0;
  uint64_t ullInstance_rid = 0;
  int32_t iPos_x = 0;
  int32_t iPos_y = 0;
  uint32_t dwCd_time = 0;
  uint32_t dwReset_time = 0;
  uint32_t dwCreate_time = 0;
  int32_t iLearned = 0;
};

// One of the family's three forts.
struct FAMILY_FORT_INFO_STRUCT {
  uint32_t dwFort_id = 0;
  uint32_t dwMap_id = 0;
  int32_t iOccupied_time = 0;
  int32_t iNext_war_time = 0;
  int32_t iWar_lasting = 0;
  int32_t iIncome = 0;
  int32_t iCoalman_count = 0;
};

// A row of the mineral tax table; fTax_Rate is what the family keeps (1 - the stored rate).
struct LUA_FAMILY_MINERAL_TAX {
  bool bValid = false;
  int32_t iMin_Mineral = 0;
  int32_t iMax_Mineral = 0;
  float fTax_Rate = 0.0f;
};

class ZQFamilySystem {
public:
  // ---- the family record; texts are copies held until the next call of the same getter, null
  // (nil) without a record
  static int32_t GetDataVersion();
  static AxIdType GetFamilyID();
  static const char* GetFamilyName();
  static const char* GetFamilySName();
  static int32_t GetFamilyLevel();
  static int32_t GetFamilyGlory();
  static int32_t GetFamilyFrozenGlory();
  static AxIdType GetFamilyMoney();
  static int32_t GetMineralNum();
  static bool HaveFamilyLigeance();
  static uint32_t GetFamilyInstanceID();
  static AxIdType GetShaikhId();
  static const char* GetShaikhName();
  static int32_t GetBuildingLevel(int32_t building);
  static const char* GetFamilyPublicNotice();
  static const char* GetFamilyPrivateNotice();
  static int32_t GetOnlineMemberCount();
  static int32_t GetFamilyMemCount();
  static int32_t GetFamilyFortAttLv();
  static int32_t GetFamilyMonsterAllExp();
  static int32_t GetSumContribution();
  static int32_t GetContribution();
  static int32_t GetFamilyKickCount();
  static bool IsFamilyDead();
  static int32_t GetOcpdCapitolNum();
  static int32_t GetOcpdCapitolCount(int32_t);
  static int32_t GetNpcScarRemainTimes(uint32_t start);
  // Row index from 0 below GetFamilyMineralTaxSize(); an invalid record otherwise.
  static LUA_FAMILY_MINERAL_TAX GetFamilyMineralTax(int32_t index);
  static int32_t GetFamilyMineralTaxSize();

  // ---- names
  static void CheckName(const char* name);
  // Eight characters of "hanzi.data" (sent as candidates); the previous text without the list.
  static const char* RandomSName();

  // ---- members and lists; positions count from 0, from the end when ascending is false
  static int32_t GetJoinListCount();
  static int32_t GetApplicationListCount();
  static FAMILY_MEMBER_STRUCT GetMember(AxIdType roleId);
  static FAMILY_MEMBER_STRUCT GetMemberAt(int32_t position, int32_t sortKind, bool ascending);
  static bool GetMemberValid(int32_t position, int32_t sortKind, bool ascending);
  static int32_t GetSelfMemberDuty();
  static bool CheckFamilyMemberDuty(int32_t duty);
  static bool CheckMemberDutyById(AxIdType roleId, int32_t duty);
  static bool IsNormalMember();
  static bool IsNormalMemberById(AxIdType roleId);
  static bool IsFamilyMember(AxIdType roleId);
  static bool IsFamilyMemberByName(const char* name);
  static void RequestFamilyWanted();
  static bool FamilyBuildingLevelUp();

  // ---- totems, monsters, instance and forts
  static int32_t GetFamilyTotemCount();
  static FAMILY_TOTEM_STRUCT GetFamilyTotem(int32_t index);
  static AxIdType GetTotemOwnerFamily(AxIdType npcId);
  static void ShowTotemEffectHint(bool strong, const char* text);
  static bool UpdateTotemPosWithManplyer(int32_t x, int32_t y, int32_t radius);
  // "【盟】" on the names of the monsters within the radius, taken off the others.
  static void UpdateMonsterNameNearTotem(int32_t x, int32_t y, int32_t radius);
  // "【敌】" before the family names of the players of the two families, taken off the others.
  static void UpdateChallengedEnemyPlayer(AxIdType first, AxIdType second);
  static bool CanSpawnFamilyMonster();
  static bool IsInSelfFamilyInstance();
  static bool IsFamilyInstanceOpened(int32_t instance);
  static FAMILY_FORT_INFO_STRUCT GetFort(int32_t index);

  // ---- permissions (permission from 1) and custom conditions
  static int32_t GetFamilyPermissionNum();
  static std::string GetFamilyPermissionName(int32_t permission);
  static const char* GetFamilyPermissionType(int32_t permission);
  static bool GetFamilyPermissionEnable(int32_t duty, int32_t permission);
  static bool GetFamilyPermissionDefault(int32_t duty, int32_t permission);
  static bool IsFamilyCustomConValid(int32_t condition, int32_t kind, int32_t value);

  // ---- legion and PZ groups
  static bool IsForceFamilyMemberAvailable(AxIdType familyId);
  static std::vector<LegionFamilyMember> GetForceFamilyMember(AxIdType familyId);
  static bool GetPZGroupEnable();

  static bool IsFriendFamily(AxIdType familyId);
  static bool IsFriendFamilyByName(const char* name);
  static bool JoinFamily(const char* name);
  static bool LeaveFamilyTimeReq();
  static bool RequestLegionFamilyInfo(AxIdType familyId, int32_t infoType);
  static bool WatchFriendRelation(AxIdType familyId);
  static bool WatchEnemyRelation(AxIdType familyId);
  static bool AddFamilyFriend(const char* name);
  static bool AddFamilyEnemy(const char* name);
  static bool DelFamilyRelation(const char* name);
  static bool RequestFamilyData();
  static bool RequestFamilyNpcData();
  static bool RequestFamilyPermissionData();
  static bool RequestFamilyFriendData();
  static bool RequestFamilyEnemyData();
  static bool RequestFamilyFortData();
  static bool RequestFamilyEventData();
  static bool RequestJoinList();
  static bool JoinFamilyApplicationReq();
  static bool FamilyApplicationStateReq();
  static bool RequestFamilyPermissionChange();
  static bool RequestFamilyPermissionReset();
  static bool RequestSelfCreateInfo();
  static bool RequestFamilyConcilSave();
  static bool RequestFamilyPZGroupList();
  static bool RequestFamilyPZGroupUnbind();
  static bool ChangeShaikh(AxIdType memberId);
  static bool FamilyJoinRsp(AxIdType actorId, bool agree);
  static bool CheckSName(const char* flagName);
  static bool FamilyApplicationListReq(int32_t needSearch, int32_t career, int32_t minLevel, int32_t maxLevel, int32_t firstIndex);
  static bool KickOutMember(AxIdType memberId);
  static bool ChangeMemberDuty(AxIdType memberId, int32_t duty);
  static bool FamilyReviveNpcReq(int32_t index);
  static bool SendTotemActive(AxIdType npcId);
  static bool SendFortQualifyingInfoReq(int32_t a, int32_t b);
  static bool SendFortQualifyingSignReq(int32_t a, int32_t b);
  static bool SendFortQualifyingExChangeReq(int32_t a);
  static bool SendFortQualifyingEnterReq(int32_t mapId, int32_t value);
  static bool RequestCreateList(int32_t page);
  static bool RequestCreateFamilyInfo(AxIdType familyId);
  static bool RequestResponseCreate(AxIdType familyId);
  static bool RequestRefuseResponseCreate(AxIdType familyId);
  static bool SendInviteRsp(bool accept);
  static bool RequestFamilyChangeJoinLevel(int32_t level);
  static bool RequestFamilyConcilInfo(AxIdType familyId);
  static bool RequestFamilyPZGroupBind(int32_t groupId);
  static bool SendFamilyChallenge(AxIdType familyId);
  static bool IsEnemyFamily(AxIdType familyId);
  static bool IsEnemyFamilyByName(const char* name);
  static int32_t GetFamilyFriendCount();
  static int32_t GetFamilyEnemyCount();
  static FAMILY_FRIEND_STRUCT GetFamilyFriend(int32_t position, int32_t view, bool ascending);
  static bool GetFamilyFriendValid(int32_t position, int32_t view, bool ascending);
  static FAMILY_FRIEND_STRUCT GetFamilyEnemy(int32_t position, int32_t view, bool ascending);
  static bool GetFamilyEnemyValid(int32_t position, int32_t view, bool ascending);
  static int32_t GetNpcReviveListNum();
  static std::string GetNpcReviveName(int32_t index);
  static std::string GetNpcReviveTitle(int32_t index);
  static int32_t GetNpcReviveTime(int32_t index);
  static std::string GetChallengeFamilyName();
  static std::string GetChallengedFamilyName();
  static bool IsChallengeTargetNpcDead();
  static int32_t GetFamilyFortQualifyingLv();
  static int32_t GetFamilyKOFQualifyingLv();
  static int32_t GetFamilyFortQualifyingPoint();
  static bool IsFamilyCanRename();
  static const char* GetFamilyOldName();
  static int32_t GetFamilyJoinLevel();
  static uint32_t GetCurrentPZGroupId();
  static int32_t GetMemberDuty(const char* name);
  static bool GetFamilyServerPermission(int32_t duty, int32_t item);
  static void InitTempFamilyPermission();
  static void SetTempFamilyPermission(int32_t duty, int32_t item, bool on);
  static void NotifyOcpdCapitol();
  static void SetCanTranslate(bool flag, int32_t funcId);
  static bool CanTranslate();
  static int32_t GetTranslateFuncId();
  // The family's event history, newest line first.
  static std::string GetFamilyEventInfoData();
  static void SetAllTabListAsCurList();
  static void SetRecommendTabListAsCurList();
  static int32_t GetCurListCount();
  // index counts from 0 like the list the search answer fills.
  static FAMILY_SEARCH_STRUCT GetCurListFamilyInfo(int32_t index);
  static int32_t GetNextJoinFamilyTime();
};
