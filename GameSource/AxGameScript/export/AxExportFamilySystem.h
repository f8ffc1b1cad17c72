// The scripts' entry to the family system (ZQFamilySystem_…): the family requests, answering
// true when the message was handed to the network, and the queries of the main player's family
// record, answering their empty values without it. Script indexes, items and pages count from 1.
// Static functions only; every one reaches the single FamilySystem. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

class ZQFamilySystem {
public:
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
  static int32_t GetCurrentPZGroupId();
  static int32_t GetMemberDuty(const char* name);
  static bool GetFamilyServerPermission(int32_t duty, int32_t item);
  static void InitTempFamilyPermission();
  static void SetTempFamilyPermission(int32_t duty, int32_t item, int32_t on);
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
