// The family facade ZQFamilySystem as scripts reach it, over the script world with the family
// "青山" (the player at duty 5, the mate leading, a third member), two friend families ("Wolves"
// and "77") and an enemy ("Bears"), permission bytes, a kick time and two PZ groups: every name
// with its prototypes and the kind of what it pushes, the overloads' choices and whole failure
// texts, the argument texts and neutral answers, the permission copy under edit, the failed
// sends' chat lines, the summary request and the mineral tax rows outside the table.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSecondsCounter.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"

namespace gamescriptfamilysystem {

using bindingtest::Bytes;
using bindingtest::LuaCase;
using scriptworld::kMate;
using scriptworld::kMateName;
using scriptworld::kSelf;
using scriptworld::kSelfName;
namespace fb = family_block;

// This is 23057 in decimal, the number that the kind test spells as Id(23057) for id arguments, so
// a change here has to be made there too.
constexpr uint64_t kFamily = 0x5A11;
// The id has bits set above the low 32, so it tests that both halves of an id reach the facade.
// The Lua helper Id splits it into 65536 and 2748, and as it lies below 2^53 a Lua number held as
// a double keeps it exactly.
constexpr uint64_t kThird = 0x0001000000000abcull;
constexpr uint64_t kWolves = 0x5C01, kSeventySeven = 0x5C02, kBears = 0x5C03;
constexpr uint32_t kNow = 1766210400;  // 2025-12-20 14:00 in Beijing
// The name is given as GBK bytes in escapes, so its value doesn't depend on the encoding of this
// source. The same bytes go into the family block and are expected back unchanged from
// GetFamilyName.
const std::string kFamilyName = "\xC7\xE0\xC9\xBD";  // 青山

// A facade function with one form: the kind of what it pushes ("-" nothing, a Lua type, or the
// class of a new object), its Lua name and its prototype.
struct Row {
  // An empty text means that the kind isn't fixed, and the kind test then skips the row; its
  // prototype is still checked by the list test.
  const char* result;
  const char* name;
  // The kind test cuts the parameter types out of this text, so it must end in ')' and separate
  // the types by bare commas. Each type has to be spelled exactly as a key of that test's argument
  // map.
  const char* proto;
};
// A new row needs more than its line here: the count of 180 in the list test covers these 172 rows
// and the 8 of kOverloaded, and a parameter type not used so far needs a sample value in the kind
// test. That test calls the rows in this order on one Lua state and one family, with no reset in
// between.
const std::vector<Row> kFunctions = {
    {"number", "ZQFamilySystem_GetDataVersion", "ZQFamilySystem::GetDataVersion()"},
    {"number", "ZQFamilySystem_GetFamilyLevel", "ZQFamilySystem::GetFamilyLevel()"},
    {"number", "ZQFamilySystem_GetFamilyGlory", "ZQFamilySystem::GetFamilyGlory()"},
    {"number", "ZQFamilySystem_GetFamilyFrozenGlory", "ZQFamilySystem::GetFamilyFrozenGlory()"},
    {"number", "ZQFamilySystem_GetMineralNum", "ZQFamilySystem::GetMineralNum()"},
    {"number", "ZQFamilySystem_GetFamilyKickCount", "ZQFamilySystem::GetFamilyKickCount()"},
    {"number", "ZQFamilySystem_GetOnlineMemberCount", "ZQFamilySystem::GetOnlineMemberCount()"},
    {"number", "ZQFamilySystem_GetSumContribution", "ZQFamilySystem::GetSumContribution()"},
    {"number", "ZQFamilySystem_GetContribution", "ZQFamilySystem::GetContribution()"},
    {"number", "ZQFamilySystem_GetRespondListNum", "ZQFamilySystem::GetRespondListNum()"},
    {"number", "ZQFamilySystem_GetFamilyFortAttLv", "ZQFamilySystem::GetFamilyFortAttLv()"},
    {"number", "ZQFamilySystem_GetFamilyFortQualifyingLv", "ZQFamilySystem::GetFamilyFortQualifyingLv()"},
    {"number", "ZQFamilySystem_GetFamilyKOFQualifyingLv", "ZQFamilySystem::GetFamilyKOFQualifyingLv()"},
    {"number", "ZQFamilySystem_GetFamilyFortQualifyingPoint", "ZQFamilySystem::GetFamilyFortQualifyingPoint()"},
    {"number", "ZQFamilySystem_GetOcpdCapitolNum", "ZQFamilySystem::GetOcpdCapitolNum()"},
    {"number", "ZQFamilySystem_GetFamilyMonsterAllExp", "ZQFamilySystem::GetFamilyMonsterAllExp()"},
    {"number", "ZQFamilySystem_GetJoinListCount", "ZQFamilySystem::GetJoinListCount()"},
    {"number", "ZQFamilySystem_GetApplicationListCount", "ZQFamilySystem::GetApplicationListCount()"},
    {"number", "ZQFamilySystem_GetFamilyMemCount", "ZQFamilySystem::GetFamilyMemCount()"},
    {"number", "ZQFamilySystem_GetTranslateFuncId", "ZQFamilySystem::GetTranslateFuncId()"},
    {"number", "ZQFamilySystem_GetCurListCount", "ZQFamilySystem::GetCurListCount()"},
    {"number", "ZQFamilySystem_GetNextJoinFamilyTime", "ZQFamilySystem::GetNextJoinFamilyTime()"},
    {"number", "ZQFamilySystem_GetFamilyEnemyCount", "ZQFamilySystem::GetFamilyEnemyCount()"},
    {"number", "ZQFamilySystem_GetFamilyFriendCount", "ZQFamilySystem::GetFamilyFriendCount()"},
    {"number", "ZQFamilySystem_GetFamilyInstanceID", "ZQFamilySystem::GetFamilyInstanceID()"},
    {"AxIdType *", "ZQFamilySystem_GetFamilyID", "ZQFamilySystem::GetFamilyID()"},
    {"AxIdType *", "ZQFamilySystem_GetFamilyMoney", "ZQFamilySystem::GetFamilyMoney()"},
    {"AxIdType *", "ZQFamilySystem_GetShaikhId", "ZQFamilySystem::GetShaikhId()"},
    {"string", "ZQFamilySystem_GetFamilyName", "ZQFamilySystem::GetFamilyName()"},
    {"string", "ZQFamilySystem_GetFamilySName", "ZQFamilySystem::GetFamilySName()"},
    {"string", "ZQFamilySystem_GetShaikhName", "ZQFamilySystem::GetShaikhName()"},
    {"string", "ZQFamilySystem_GetFamilyPublicNotice", "ZQFamilySystem::GetFamilyPublicNotice()"},
    {"string", "ZQFamilySystem_GetFamilyPrivateNotice", "ZQFamilySystem::GetFamilyPrivateNotice()"},
    {"string", "ZQFamilySystem_GetFamilyHWRoom", "ZQFamilySystem::GetFamilyHWRoom()"},
    {"string", "ZQFamilySystem_RandomSName", "ZQFamilySystem::RandomSName()"},
    {"string", "ZQFamilySystem_GetFamilyEventInfoData", "ZQFamilySystem::GetFamilyEventInfoData()"},
    {"boolean", "ZQFamilySystem_HaveFamilyLigeance", "ZQFamilySystem::HaveFamilyLigeance()"},
    {"boolean", "ZQFamilySystem_IsFamilyDead", "ZQFamilySystem::IsFamilyDead()"},
    {"boolean", "ZQFamilySystem_IsNormalMember", "ZQFamilySystem::IsNormalMember()"},
    {"boolean", "ZQFamilySystem_CanSpawnFamilyMonster", "ZQFamilySystem::CanSpawnFamilyMonster()"},
    {"boolean", "ZQFamilySystem_CanTranslate", "ZQFamilySystem::CanTranslate()"},
    {"-", "ZQFamilySystem_GetSelfRoom", "ZQFamilySystem::GetSelfRoom()"},
    {"-", "ZQFamilySystem_EnterRoom", "ZQFamilySystem::EnterRoom()"},
    {"-", "ZQFamilySystem_RequestSelfCreateInfo", "ZQFamilySystem::RequestSelfCreateInfo()"},
    {"-", "ZQFamilySystem_SendDisMissFamily", "ZQFamilySystem::SendDisMissFamily()"},
    {"-", "ZQFamilySystem_SendFamilyLeave", "ZQFamilySystem::SendFamilyLeave()"},
    {"-", "ZQFamilySystem_FamilyLevelUp", "ZQFamilySystem::FamilyLevelUp()"},
    {"-", "ZQFamilySystem_FamilyBuildingCreate", "ZQFamilySystem::FamilyBuildingCreate()"},
    {"-", "ZQFamilySystem_FamilyBuildingLevelUp", "ZQFamilySystem::FamilyBuildingLevelUp()"},
    {"-", "ZQFamilySystem_NotifyOcpdCapitol", "ZQFamilySystem::NotifyOcpdCapitol()"},
    {"-", "ZQFamilySystem_RequestJoinList", "ZQFamilySystem::RequestJoinList()"},
    {"-", "ZQFamilySystem_JoinFamilyApplicationReq", "ZQFamilySystem::JoinFamilyApplicationReq()"},
    {"-", "ZQFamilySystem_FamilyApplicationStateReq", "ZQFamilySystem::FamilyApplicationStateReq()"},
    {"-", "ZQFamilySystem_RequestFamilyData", "ZQFamilySystem::RequestFamilyData()"},
    {"-", "ZQFamilySystem_RequestFamilyFriendData", "ZQFamilySystem::RequestFamilyFriendData()"},
    {"-", "ZQFamilySystem_RequestFamilyEnemyData", "ZQFamilySystem::RequestFamilyEnemyData()"},
    {"-", "ZQFamilySystem_RequestFamilyFortData", "ZQFamilySystem::RequestFamilyFortData()"},
    {"-", "ZQFamilySystem_RequestFamilyEventData", "ZQFamilySystem::RequestFamilyEventData()"},
    {"-", "ZQFamilySystem_RequestFamilyWanted", "ZQFamilySystem::RequestFamilyWanted()"},
    {"-", "ZQFamilySystem_RequestPlayerWanted", "ZQFamilySystem::RequestPlayerWanted()"},
    {"-", "ZQFamilySystem_RequestFamilyNpcData", "ZQFamilySystem::RequestFamilyNpcData()"},
    {"-", "ZQFamilySystem_RequestFamilyPermissionData", "ZQFamilySystem::RequestFamilyPermissionData()"},
    {"-", "ZQFamilySystem_SetRecommendTabListAsCurList", "ZQFamilySystem::SetRecommendTabListAsCurList()"},
    {"-", "ZQFamilySystem_SetAllTabListAsCurList", "ZQFamilySystem::SetAllTabListAsCurList()"},
    {"-", "ZQFamilySystem_LeaveFamilyTimeReq", "ZQFamilySystem::LeaveFamilyTimeReq()"},
    {"-", "ZQFamilySystem_DelGatherMsg", "ZQFamilySystem::DelGatherMsg()"},
    {"-", "ZQFamilySystem_CloseGatherMsg", "ZQFamilySystem::CloseGatherMsg()"},
    {"boolean", "ZQFamilySystem_IsFamilyInstanceOpened", "ZQFamilySystem::IsFamilyInstanceOpened(int)"},
    {"number", "ZQFamilySystem_GetBuildingLevel", "ZQFamilySystem::GetBuildingLevel(int)"},
    {"number", "ZQFamilySystem_GetOcpdCapitolCount", "ZQFamilySystem::GetOcpdCapitolCount(int)"},
    {"number", "ZQFamilySystem_GetNpcScarRemainTimes", "ZQFamilySystem::GetNpcScarRemainTimes(unsigned int const)"},
    {"FAMILY_FORT_INFO_STRUCT *", "ZQFamilySystem_GetFort", "ZQFamilySystem::GetFort(int)"},
    {"-", "ZQFamilySystem_RequestCreateList", "ZQFamilySystem::RequestCreateList(int)"},
    {"-", "ZQFamilySystem_SendFortQualifyingExChangeReq", "ZQFamilySystem::SendFortQualifyingExChangeReq(int)"},
    {"-", "ZQFamilySystem_FamilyMonsterSpawnReq", "ZQFamilySystem::FamilyMonsterSpawnReq(int)"},
    {"-", "ZQFamilySystem_SendDenoteMoneyMsg", "ZQFamilySystem::SendDenoteMoneyMsg(int)"},
    {"-", "ZQFamilySystem_SendDenoteGoodsMsg", "ZQFamilySystem::SendDenoteGoodsMsg(int)"},
    {"-", "ZQFamilySystem_SendFortQualifyingInfoReq", "ZQFamilySystem::SendFortQualifyingInfoReq(int,int)"},
    {"-", "ZQFamilySystem_SendFortQualifyingSignReq", "ZQFamilySystem::SendFortQualifyingSignReq(int,int)"},
    {"-", "ZQFamilySystem_SendFortQualifyingEnterReq", "ZQFamilySystem::SendFortQualifyingEnterReq(int,int)"},
    {"-", "ZQFamilySystem_FamilyApplicationListReq", "ZQFamilySystem::FamilyApplicationListReq(int,int,int,int,int)"},
    {"boolean", "ZQFamilySystem_IsFamilyMemberByName", "ZQFamilySystem::IsFamilyMemberByName(char const *)"},
    {"-", "ZQFamilySystem_CreateRoom", "ZQFamilySystem::CreateRoom(char const *)"},
    {"-", "ZQFamilySystem_JoinRoom", "ZQFamilySystem::JoinRoom(char const *)"},
    {"-", "ZQFamilySystem_InvitePlayerResponse", "ZQFamilySystem::InvitePlayerResponse(char const *)"},
    {"-", "ZQFamilySystem_CheckName", "ZQFamilySystem::CheckName(char const *)"},
    {"-", "ZQFamilySystem_CheckSName", "ZQFamilySystem::CheckSName(char const *)"},
    {"-", "ZQFamilySystem_CreateFamilySName", "ZQFamilySystem::CreateFamilySName(char const *)"},
    {"-", "ZQFamilySystem_FamilyInvite", "ZQFamilySystem::FamilyInvite(char const *)"},
    {"-", "ZQFamilySystem_JoinFamily", "ZQFamilySystem::JoinFamily(char const *)"},
    {"-", "ZQFamilySystem_AddFamilyFriend", "ZQFamilySystem::AddFamilyFriend(char const *)"},
    {"-", "ZQFamilySystem_AddFamilyEnemy", "ZQFamilySystem::AddFamilyEnemy(char const *)"},
    {"-", "ZQFamilySystem_DelFamilyRelation", "ZQFamilySystem::DelFamilyRelation(char const *)"},
    {"-", "ZQFamilySystem_CheckRoom", "ZQFamilySystem::CheckRoom(char const *,char const *)"},
    {"-", "ZQFamilySystem_CreateFamily", "ZQFamilySystem::CreateFamily(char const *,char const *)"},
    {"-", "ZQFamilySystem_ChangeFamilyNotice", "ZQFamilySystem::ChangeFamilyNotice(char const *,char const *)"},
    {"-", "ZQFamilySystem_AddFamilyBubble", "ZQFamilySystem::AddFamilyBubble(char const *,char const *)"},
    {"-", "ZQFamilySystem_RequestFamilyMiniInfo", "ZQFamilySystem::RequestFamilyMiniInfo(char const *,bool)"},
    {"-", "ZQFamilySystem_SendInviteRsp", "ZQFamilySystem::SendInviteRsp(bool)"},
    {"-", "ZQFamilySystem_SetCanTranslate", "ZQFamilySystem::SetCanTranslate(bool,int)"},
    {"boolean", "ZQFamilySystem_IsNormalMemberById", "ZQFamilySystem::IsNormalMemberById(AxIdType)"},
    {"boolean", "ZQFamilySystem_IsFamilyMember", "ZQFamilySystem::IsFamilyMember(AxIdType)"},
    {"-", "ZQFamilySystem_RequestResponseCreate", "ZQFamilySystem::RequestResponseCreate(AxIdType)"},
    {"-", "ZQFamilySystem_RequestRefuseResponseCreate", "ZQFamilySystem::RequestRefuseResponseCreate(AxIdType)"},
    {"-", "ZQFamilySystem_RequestCreateFamilyInfo", "ZQFamilySystem::RequestCreateFamilyInfo(AxIdType)"},
    {"-", "ZQFamilySystem_KickOutMember", "ZQFamilySystem::KickOutMember(AxIdType)"},
    {"-", "ZQFamilySystem_ChangeShaikh", "ZQFamilySystem::ChangeShaikh(AxIdType)"},
    {"-", "ZQFamilySystem_WatchFriendRelation", "ZQFamilySystem::WatchFriendRelation(AxIdType)"},
    {"-", "ZQFamilySystem_WatchEnemyRelation", "ZQFamilySystem::WatchEnemyRelation(AxIdType)"},
    {"-", "ZQFamilySystem_ChangeMemberDuty", "ZQFamilySystem::ChangeMemberDuty(AxIdType,int)"},
    {"-", "ZQFamilySystem_FamilyJoinRsp", "ZQFamilySystem::FamilyJoinRsp(AxIdType,bool)"},
    {"-", "ZQFamilySystem_RequestUnFreezeFamily", "ZQFamilySystem::RequestUnFreezeFamily()"},
    {"-", "ZQFamilySystem_InitTempFamilyPermission", "ZQFamilySystem::InitTempFamilyPermission()"},
    {"-", "ZQFamilySystem_RequestFamilyPermissionChange", "ZQFamilySystem::RequestFamilyPermissionChange()"},
    {"-", "ZQFamilySystem_RequestFamilyPermissionReset", "ZQFamilySystem::RequestFamilyPermissionReset()"},
    {"-", "ZQFamilySystem_RequestFamilyConcilSave", "ZQFamilySystem::RequestFamilyConcilSave()"},
    {"-", "ZQFamilySystem_RequestFamilyPZGroupList", "ZQFamilySystem::RequestFamilyPZGroupList()"},
    {"-", "ZQFamilySystem_RequestFamilyPZGroupUnbind", "ZQFamilySystem::RequestFamilyPZGroupUnbind()"},
    {"number", "ZQFamilySystem_GetChallengeLaunchRemainTime", "ZQFamilySystem::GetChallengeLaunchRemainTime()"},
    {"number", "ZQFamilySystem_GetChallengedLaunchRemainTime", "ZQFamilySystem::GetChallengedLaunchRemainTime()"},
    {"number", "ZQFamilySystem_GetChallengePortalRemainTime", "ZQFamilySystem::GetChallengePortalRemainTime()"},
    {"number", "ZQFamilySystem_GetChallengedPortalRemainTime", "ZQFamilySystem::GetChallengedPortalRemainTime()"},
    {"number", "ZQFamilySystem_GetNpcReviveListNum", "ZQFamilySystem::GetNpcReviveListNum()"},
    {"number", "ZQFamilySystem_GetFamilyTotemCount", "ZQFamilySystem::GetFamilyTotemCount()"},
    {"number", "ZQFamilySystem_GetFamilyPermissionNum", "ZQFamilySystem::GetFamilyPermissionNum()"},
    {"number", "ZQFamilySystem_GetFamilyJoinLevel", "ZQFamilySystem::GetFamilyJoinLevel()"},
    {"number", "ZQFamilySystem_GetFamilyMineralTaxSize", "ZQFamilySystem::GetFamilyMineralTaxSize()"},
    {"number", "ZQFamilySystem_GetPZGroupListSize", "ZQFamilySystem::GetPZGroupListSize()"},
    {"number", "ZQFamilySystem_GetCurrentPZGroupId", "ZQFamilySystem::GetCurrentPZGroupId()"},
    {"string", "ZQFamilySystem_GetChallengeFamilyName", "ZQFamilySystem::GetChallengeFamilyName()"},
    {"string", "ZQFamilySystem_GetChallengedFamilyName", "ZQFamilySystem::GetChallengedFamilyName()"},
    {"string", "ZQFamilySystem_GetFamilyOldName", "ZQFamilySystem::GetFamilyOldName()"},
    {"boolean", "ZQFamilySystem_IsChallengeTargetNpcDead", "ZQFamilySystem::IsChallengeTargetNpcDead()"},
    {"boolean", "ZQFamilySystem_IsInSelfFamilyInstance", "ZQFamilySystem::IsInSelfFamilyInstance()"},
    {"boolean", "ZQFamilySystem_IsFamilyCanRename", "ZQFamilySystem::IsFamilyCanRename()"},
    {"boolean", "ZQFamilySystem_GetPZGroupEnable", "ZQFamilySystem::GetPZGroupEnable()"},
    {"AxIdType *", "ZQFamilySystem_GetChallengeFamilyRid", "ZQFamilySystem::GetChallengeFamilyRid()"},
    {"AxIdType *", "ZQFamilySystem_GetChallengedFamilyRid", "ZQFamilySystem::GetChallengedFamilyRid()"},
    {"-", "ZQFamilySystem_FamilyReviveNpcReq", "ZQFamilySystem::FamilyReviveNpcReq(int)"},
    {"-", "ZQFamilySystem_RequestFamilyChangeJoinLevel", "ZQFamilySystem::RequestFamilyChangeJoinLevel(int)"},
    {"-", "ZQFamilySystem_RequestFamilyPZGroupBind", "ZQFamilySystem::RequestFamilyPZGroupBind(int)"},
    {"-", "ZQFamilySystem_SendFamilyRefuseChallenge", "ZQFamilySystem::SendFamilyRefuseChallenge(int const)"},
    {"-", "ZQFamilySystem_SendCounterAttackChallenge", "ZQFamilySystem::SendCounterAttackChallenge(int const)"},
    {"string", "ZQFamilySystem_GetNpcReviveName", "ZQFamilySystem::GetNpcReviveName(int)"},
    {"string", "ZQFamilySystem_GetNpcReviveTitle", "ZQFamilySystem::GetNpcReviveTitle(int)"},
    {"string", "ZQFamilySystem_GetFamilyPermissionName", "ZQFamilySystem::GetFamilyPermissionName(int)"},
    {"number", "ZQFamilySystem_GetNpcReviveTime", "ZQFamilySystem::GetNpcReviveTime(int)"},
    // The permission table holds its types as texts: the type comes as the row's text, nil without it.
    {"", "ZQFamilySystem_GetFamilyPermissionType", "ZQFamilySystem::GetFamilyPermissionType(int)"},
    {"number", "ZQFamilySystem_GetPZGroupID", "ZQFamilySystem::GetPZGroupID(int)"},
    {"string", "ZQFamilySystem_GetPZGroupName", "ZQFamilySystem::GetPZGroupName(int)"},
    {"LUA_FAMILY_MINERAL_TAX *", "ZQFamilySystem_GetFamilyMineralTax", "ZQFamilySystem::GetFamilyMineralTax(int)"},
    {"number", "ZQFamilySystem_GetChallengedRefuseRemainTimes",
     "ZQFamilySystem::GetChallengedRefuseRemainTimes(unsigned int const)"},
    {"boolean", "ZQFamilySystem_GetFamilyPermissionEnable", "ZQFamilySystem::GetFamilyPermissionEnable(int,int)"},
    {"boolean", "ZQFamilySystem_GetFamilyPermissionDefault", "ZQFamilySystem::GetFamilyPermissionDefault(int,int)"},
    {"boolean", "ZQFamilySystem_GetFamilyServerPermission", "ZQFamilySystem::GetFamilyServerPermission(int,int)"},
    {"-", "ZQFamilySystem_SetTempFamilyPermission", "ZQFamilySystem::SetTempFamilyPermission(int,int,bool)"},
    {"boolean", "ZQFamilySystem_IsFamilyCustomConValid", "ZQFamilySystem::IsFamilyCustomConValid(int,int,int)"},
    {"-", "ZQFamilySystem_UpdateMonsterNameNearTotem",
     "ZQFamilySystem::UpdateMonsterNameNearTotem(int const,int const,int const)"},
    {"boolean", "ZQFamilySystem_UpdateTotemPosWithManplyer",
     "ZQFamilySystem::UpdateTotemPosWithManplyer(int const,int const,int const)"},
    {"-", "ZQFamilySystem_SendFamilyChallenge", "ZQFamilySystem::SendFamilyChallenge(AxIdType const)"},
    {"-", "ZQFamilySystem_SendTotemActive", "ZQFamilySystem::SendTotemActive(AxIdType const)"},
    {"-", "ZQFamilySystem_RequestFamilyConcilInfo", "ZQFamilySystem::RequestFamilyConcilInfo(AxIdType const)"},
    {"AxIdType *", "ZQFamilySystem_GetTotemOwnerFamily", "ZQFamilySystem::GetTotemOwnerFamily(AxIdType const)"},
    {"boolean", "ZQFamilySystem_IsForceFamilyMemberAvailable",
     "ZQFamilySystem::IsForceFamilyMemberAvailable(AxIdType const)"},
    {"-", "ZQFamilySystem_UpdateChallengedEnemyPlayer",
     "ZQFamilySystem::UpdateChallengedEnemyPlayer(AxIdType const,AxIdType const)"},
    {"string", "ZQFamilySystem_GetFamilyConcilName", "ZQFamilySystem::GetFamilyConcilName(AxIdType const,int)"},
    {"number", "ZQFamilySystem_GetFamilyConcilJob", "ZQFamilySystem::GetFamilyConcilJob(AxIdType const,int)"},
    {"number", "ZQFamilySystem_GetFamilyConcilSex", "ZQFamilySystem::GetFamilyConcilSex(AxIdType const,int)"},
    {"-", "ZQFamilySystem_RequestLegionFamilyInfo", "ZQFamilySystem::RequestLegionFamilyInfo(AxIdType const,int)"},
    {"-", "ZQFamilySystem_RequestFamilyRename", "ZQFamilySystem::RequestFamilyRename(char const *)"},
    {"boolean", "ZQFamilySystem_InitFamilyConcilAvatar",
     "ZQFamilySystem::InitFamilyConcilAvatar(char const *,AxIdType const,int)"},
    {"-", "ZQFamilySystem_ShowTotemEffectHint", "ZQFamilySystem::ShowTotemEffectHint(bool,char const *)"},
};

// The constructor and the seven overloaded names, their prototypes in the order of their failure texts.
const std::vector<std::vector<const char*>> kOverloaded = {
    {"ZQFamilySystem", "ZQFamilySystem::ZQFamilySystem()"},
    {"ZQFamilySystem_GetMemberDuty", "GetMemberDuty()", "ZQFamilySystem::GetMemberDuty(char const *)"},
    {"ZQFamilySystem_CheckFamilyMemberDuty", "CheckFamilyMemberDuty(int)", "ZQFamilySystem::CheckFamilyMemberDuty(AxIdType,int)"},
    {"ZQFamilySystem_GetMemberValid", "GetMemberValid(int,int,bool)", "ZQFamilySystem::GetMemberValid(int,int)"},
    {"ZQFamilySystem_IsFriendFamily", "IsFriendFamily(char const *)", "ZQFamilySystem::IsFriendFamily(AxIdType const)"},
    {"ZQFamilySystem_IsEnemyFamily", "IsEnemyFamily(char const *)", "ZQFamilySystem::IsEnemyFamily(AxIdType const)"},
    {"ZQFamilySystem_GetFamilyEnemyValid", "GetFamilyEnemyValid(int,int,bool)", "ZQFamilySystem::GetFamilyEnemyValid(int,int)"},
    {"ZQFamilySystem_GetFamilyFriendValid", "GetFamilyFriendValid(int,int,bool)",
     "ZQFamilySystem::GetFamilyFriendValid(int,int)"},
};

// The facade's other names, which scripts read records and lists through.
const std::set<std::string> kRecordReaders = {
    "ZQFamilySystem_GetMember",        "ZQFamilySystem_GetFamilyFriend",          "ZQFamilySystem_GetFamilyEnemy",
    "ZQFamilySystem_GetFamilyTotem",   "ZQFamilySystem_GetJoinMember",            "ZQFamilySystem_GetApplicationListMember",
    "ZQFamilySystem_GetSelfCreateInfo", "ZQFamilySystem_GetCurListFamilyInfo",    "ZQFamilySystem_GetRespondMember",
    "ZQFamilySystem_GetForceFamilyMember",
};

// The check runs both ways. The expected prototypes are first looked up among the registered
// names, then the registered facade names are looked up among the expected ones, so a new binding
// can't appear without being entered in one of the tables above.
TEST(GameScriptFamilySystemList, EveryFacadeNameCarriesItsPrototypesAndNoOtherNameIsBound) {
  // The rows start as a copy of the overloaded names, which already have the form of a name
  // followed by its prototypes. The functions with one form are then added as lists of two texts.
  std::vector<std::vector<const char*>> rows = kOverloaded;
  for (const Row& r : kFunctions) rows.push_back({r.name, r.proto});
  const auto registered = bindingtest::Registered(true);
  const std::map<std::string, int> seen = bindingtest::ExpectListed(rows, registered);
  // 172 functions with one form, seven overloaded names and the constructor make 180. The result
  // is keyed by name, so a row entered twice would count once and leave the sum short.
  EXPECT_EQ(seen.size(), 180u);
  for (const auto& [name, entry] : registered) {
    // Bindings of other classes are passed over. The constructor is registered as plain
    // "ZQFamilySystem" without the underscore, so it is passed over here too and is covered by its
    // row in kOverloaded.
    if (name.rfind("ZQFamilySystem_", 0) != 0) continue;
    // A name in kRecordReaders is accepted here without a look at its prototypes.
    EXPECT_TRUE(seen.count(name) || kRecordReaders.count(name)) << name << " is bound";
  }
  // The sum of the two counts is 0 only if both names are unbound. They are named outright, so
  // entering one of them in a table above wouldn't be enough to let it through.
  EXPECT_EQ(registered.count("ZQFamilySystem_GetLegionInfo") + registered.count("ZQFamilySystem_IsEnemyFamilyByName"), 0u);
}

// Chat lines and message boxes as "text/channel".
class FamilyInterface : public GameInterface {
public:
  // Lines pile up in the order they are shown until a test clears them, so a test that compares
  // the whole list has to clear it before each call.
  std::vector<std::string> chat;
  // The object makes itself the global interface for its lifetime, and the destructor sets the
  // pointer back to null so that no later code calls into a destroyed object. Two of these alive
  // at once would disturb each other: the first to go would clear the pointer for both.
  FamilyInterface() { SetGameInterface(this); }
  ~FamilyInterface() override { SetGameInterface(nullptr); }
  // A null text is recorded as an empty one, because building a std::string from null is
  // undefined. A line "abc" on channel 19 becomes "abc/19", which lets one comparison cover both
  // text and channel.
  void AddChatText(const char* text, int32_t channel) override {
    chat.push_back(std::string(text ? text : "") + "/" + std::to_string(channel));
  }
  // Boxes get the fixed answer 1 and leave no entry in chat, so a facade function that opens one
  // runs on without a real window.
  uint32_t ShowMessageBox(const char*, int32_t, uint32_t) override { return 1; }
};

// Builds one friend or enemy record: the id in bytes 0 to 7, a 32-bit 3 at offset 8 and the name
// from offset 12. The rest stays zero, which also ends the name. The copy has no length check, so
// a name must be shorter than kRelationSize less 12 bytes.
Bytes Relation(uint64_t id, const std::string& name) {
  Bytes e(fb::kRelationSize, 0);
  familytest::PutU64(e.data(), 0, id);
  PutLeU32(e.data(), 8, 3);
  std::memcpy(e.data() + 12, name.data(), name.size());
  return e;
}

// Both bases have a member called Run, as testing::Test has a private one of its own. The using
// declaration settles the name on the one from HostCalls, and without it the calls to Run in the
// tests would be ambiguous.
class GameScriptFamilySystem : public ::testing::Test, protected bindingtest::HostCalls {
protected:
  using bindingtest::HostCalls::Run;
  void SetUp() override {
    // The seconds counter is global to the process, so its value is kept here and put back in
    // TearDown; otherwise the fixed time would leak into later tests.
    before = GetSecondsCounter();
    // The clock is set before the family is built, because the kick time in the block is counted
    // back from kNow and has to agree with what the facade reads as the present.
    SetSecondsCounter(kNow);
    // The family system is reached through a global accessor and outlives a single test. It is
    // told to leave both here and in TearDown, so a test neither starts from another's state nor
    // passes on its own.
    GetFamilySystem()->OnLeave();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    // Opening the module may leave values on the Lua stack. Emptying it gives each test the same
    // starting point.
    lua_settop(L(), 0);
    // Id takes a 64-bit id apart for the AxIdType constructor, high word first: Id(23057) makes
    // AxIdType(0, 23057). Kind counts its arguments with select, since a call that pushes nothing
    // and one that pushes nil would look alike in a plain variable; the first gives '-' and the
    // second 'nil'.
    Run("G = GameScript\n"
        "function Id(v) return G.AxIdType(math.floor(v / 4294967296), v % 4294967296) end\n"
        // What a call pushed: '-' for nothing, the class of an object, or the Lua type.
        "function Kind(...) if select('#', ...) == 0 then return '-' end local v = ... "
        "if type(v) == 'userdata' then return swig_type(v) end return type(v) end");
    PutFamily();
    // Whatever the set-up sent is dropped, so the tests that expect an empty or exact list of sent
    // messages see just their own calls.
    world.net.Clear();
  }
  void TearDown() override {
    GetFamilySystem()->OnLeave();
    // The family and the base info were stored under the player's id, outside the fixture, so they
    // have to be taken out by hand.
    RemoveUnitData(kSelf);
    lua_settop(L(), 0);
    SetSecondsCounter(before);
  }
  // "青山" of three members: the player (duty 5), the mate (leader), a third (duty 4); friends
  // "Wolves" and "77", the enemy "Bears"; permission byte 0 allows duties 1 and 2, byte 20 duty 1;
  // two kicks today; the bound PZ group 4294967280.
  void PutFamily() {
    // The members' order sets their index: the player is 0, the mate 1 and the third 2. The
    // overload test relies on it when it finds index 2 valid and index 3 not.
    std::vector<uint8_t> block = familytest::FamilyBlock(
        kFamily, {{kSelf, kSelfName, 10, 5, 0}, {kMate, kMateName, 20, 1, 1}, {kThird, "Third", 15, 4, 0}}, kMate, -1,
        kFamilyName);
    // The level, the kick count and the kick time are written straight into the raw block at their
    // offsets. This has to happen before SetInfo, which is what hands the block to the family
    // data.
    PutLeU32(block.data(), fb::kLevel, 3);
    PutLeU32(block.data(), fb::kKickoutCountToday, 2);
    // The last kick lies a minute back, at 13:59 on the same day as kNow. Thus the two kicks
    // belong to the current day, and GetFamilyKickCount is expected to answer 2.
    PutLeU32(block.data(), fb::kLastKickoutTime, kNow - 60);
    GeFamilyData* family = GetOrCreateFamilyData(kSelf);
    family->SetInfo(block.data(), block.size());
    // The order gives Wolves index 0 and "77" index 1, and the count passed with the bytes must
    // match the number of records joined here. The name "77" is all digits on purpose of use: a
    // script can pass the number 77 and reach it as a text.
    const Bytes friends = bindingtest::Cat(Relation(kWolves, "Wolves"), Relation(kSeventySeven, "77"));
    family->SetFriendFamilies(2, friends.data(), friends.size());
    const Bytes enemies = Relation(kBears, "Bears");
    family->SetEnemyFamilies(1, enemies.data(), enemies.size());
    uint8_t permissions[fb::kPermissionsSize] = {};
    // The bit number is the duty: 0x06 is bit 1 plus bit 2, hence duties 1 and 2. The byte's index
    // is one less than the position scripts use, so byte 0 is position 1 and byte 20 is position
    // 21.
    permissions[0] = 0x06;
    permissions[20] = 0x02;
    family->SetPermissions(permissions, sizeof permissions);
    // As a signed 32-bit value this id is -16. Scripts are expected to read 4294967280, so the
    // test fails if the facade pushes the id without making it unsigned.
    family->SetPZGroupId(int32_t(0xFFFFFFF0u));
    // The player's base info holds the family's id and name apart from the family data. Both have
    // to be set for the player to belong to the family, and both are undone where a test needs a
    // player without one.
    GetOrCreateBaseInfoData(kSelf)->SetFamily(kFamily, kFamilyName);
  }
  // The family's two PZ groups (16801): 4294967280 "G1" and 4401 with a name of 31 bytes claimed.
  void PutPZGroups() {
    // The message is a 32-bit 0, the count 2, then two records of 38 bytes: a 4-byte id, a 4-byte
    // name length and 30 bytes of name. "G1" is padded with 28 zeros to fill its field; the second
    // record fills all 30 bytes and claims 31. The whole is 8 + 2 * 38 = 84 bytes.
    Bytes list = bindingtest::Cat({bindingtest::Le(0, 4), bindingtest::Le(2, 4), bindingtest::Le(0xFFFFFFF0u, 4),
                                   bindingtest::Le(2, 4), Bytes{'G', '1'}, Bytes(28, 0), bindingtest::Le(4401, 4),
                                   bindingtest::Le(31, 4), Bytes(30, 'n')});
    // The list goes in through the handler of the server's answer and not through a setter, so the
    // parsing of the name lengths is tested along with the getters.
    GetFamilySystem()->OnCsGetListRsp(NetMsgBody(list.data(), int(list.size())));
  }
  // The answer comes back as one text, "ok:" before the returned value or "err:" before the error
  // message. The code runs on the fixture's own Lua state, so it can use G, Id and Kind.
  std::string Eval(const std::string& code) { return LuaEvalOn(L(), code); }

  scriptworld::ScriptTestWorld world{{"FireEvent", "SwitchScriptPanel", "OpenCreateFamilySNamePanel"}};
  // It is declared after world, so it is built after it and destroyed before it. The interface
  // pointer is thus set and cleared while the world still stands.
  FamilyInterface ui;
  uint32_t before = 0;
};

// Each function called with plain arguments of its declared types pushes what it declares: nothing
// for the requests, a number, a boolean, a text or a new object.
TEST_F(GameScriptFamilySystem, EveryFunctionPushesTheKindItDeclares) {
  // The keys are the types as the prototypes spell them, so "int" and "int const" need an entry
  // each. The sample values fit the fixture: 'Wolves' is a friend family and 23057 the player's
  // own family.
  const std::map<std::string, std::string> args = {
      {"int", "1"}, {"int const", "1"}, {"unsigned int const", "1"}, {"bool", "true"},
      {"char const *", "'Wolves'"}, {"AxIdType", "Id(23057)"}, {"AxIdType const", "Id(23057)"}};
  for (const Row& r : kFunctions) {
    if (!*r.result) continue;
    SCOPED_TRACE(r.name);
    const std::string proto(r.proto);
    // Takes the text between the opening bracket and the final one. In
    // "ZQFamilySystem::GetFort(int)" the bracket is at 23 and the length is 28, so it takes 28 -
    // 23 - 2 = 3 characters from 24, "int". Without parameters the result is empty, the loop below
    // doesn't run and the function is called with no arguments.
    const std::string params = proto.substr(proto.find('(') + 1, proto.size() - proto.find('(') - 2);
    std::string call;
    for (size_t at = 0; at < params.size();) {
      // At the last type there is no further comma and find gives npos, which min cuts down to the
      // end of the text. For "int,int" the ends are 3 and 7, and the start then moves to 8, past
      // the size, which stops the loop.
      const size_t end = std::min(params.find(',', at), params.size());
      // The lookup uses at, so a type without a sample value throws and fails the test instead of
      // calling the function with an argument short.
      call += (call.empty() ? "" : ", ") + args.at(params.substr(at, end - at));
      at = end + 1;
    }
    // The call sits directly inside Kind, which keeps a result of no values apart from nil. An
    // error raised by the function comes back as "err:" and fails the comparison too, so the
    // sample arguments must be accepted by the binding.
    EXPECT_EQ(Eval(std::string("return Kind(G.") + r.name + "(" + call + "))"), std::string("ok:") + r.result);
  }
}

// The forms the overloads take and their whole failure texts.
TEST_F(GameScriptFamilySystem, OverloadsTakeTheirFormsOrFailWithTheirWholeTexts) {
  // Builds the whole failure text of an overloaded name. The first prototype is listed without its
  // class and the second with it, as in kOverloaded, so callers pass both bare and the prefix is
  // added to the second alone. The text ends in a line break.
  const auto text = [](const std::string& name, const std::string& first, const std::string& second) {
    return "err:Wrong arguments for overloaded function 'ZQFamilySystem_" + name +
           "'\n  Possible C/C++ prototypes are:\n    " + first + "\n    ZQFamilySystem::" + second + "\n";
  };
  // The same text is expected for a table, an object of another class and a call with no argument:
  // once no form fits, the message doesn't say which argument was at fault.
  const std::string friendText = text("IsFriendFamily", "IsFriendFamily(char const *)", "IsFriendFamily(AxIdType const)");
  const std::string enemyText = text("IsEnemyFamily", "IsEnemyFamily(char const *)", "IsEnemyFamily(AxIdType const)");
  const std::string validText = text("GetMemberValid", "GetMemberValid(int,int,bool)", "GetMemberValid(int,int)");
  // Nil passes as a name and finds no family, but it is no boolean, so as the third value of
  // GetFamilyFriendValid it fails. With three members index 2 is valid and 3 is not; with two
  // friends index 1 is valid and 2 is not. 'THIRD' finds the member "Third" with duty 4, so names
  // are matched without regard to case.
  Check({
      // The id form first, the name form for a text, a number (as its text) or nil.
      {"return G.ZQFamilySystem_IsFriendFamily(Id(" + std::to_string(kWolves) + "))", "ok:true"},
      {"return G.ZQFamilySystem_IsFriendFamily(Id(" + std::to_string(kBears) + "))", "ok:false"},
      {"return G.ZQFamilySystem_IsFriendFamily('Wolves')", "ok:true"},
      {"return G.ZQFamilySystem_IsFriendFamily(77)", "ok:true"},
      {"return G.ZQFamilySystem_IsFriendFamily(78)", "ok:false"},
      {"return G.ZQFamilySystem_IsFriendFamily(nil)", "ok:false"},
      {"return G.ZQFamilySystem_IsFriendFamily({})", friendText},
      {"return G.ZQFamilySystem_IsFriendFamily(G.LUA_FAMILY_MINERAL_TAX())", friendText},
      {"return G.ZQFamilySystem_IsFriendFamily()", friendText},
      {"return G.ZQFamilySystem_IsEnemyFamily(Id(" + std::to_string(kBears) + "))", "ok:true"},
      {"return G.ZQFamilySystem_IsEnemyFamily('Bears')", "ok:true"},
      {"return G.ZQFamilySystem_IsEnemyFamily('Wolves')", "ok:false"},
      {"return G.ZQFamilySystem_IsEnemyFamily(true)", enemyText},
      // Two numbers pass true as the third value; a number is no boolean.
      {"return tostring(G.ZQFamilySystem_GetMemberValid(0, 0)) .. tostring(G.ZQFamilySystem_GetMemberValid(0, 0, true)) .. "
       "tostring(G.ZQFamilySystem_GetMemberValid(2, 0, false)) .. tostring(G.ZQFamilySystem_GetMemberValid(3, 0))",
       "ok:truetruetruefalse"},
      {"return G.ZQFamilySystem_GetMemberValid(0, 0, 1)", validText},
      {"return G.ZQFamilySystem_GetMemberValid(0)", validText},
      {"return tostring(G.ZQFamilySystem_GetFamilyEnemyValid(0, 0)) .. tostring(G.ZQFamilySystem_GetFamilyFriendValid(1, 0)) .. "
       "tostring(G.ZQFamilySystem_GetFamilyFriendValid(2, 0, true))",
       "ok:truetruefalse"},
      {"return G.ZQFamilySystem_GetFamilyEnemyValid(0, 0, 'x')",
       text("GetFamilyEnemyValid", "GetFamilyEnemyValid(int,int,bool)", "GetFamilyEnemyValid(int,int)")},
      {"return G.ZQFamilySystem_GetFamilyFriendValid(0, 0, nil)",
       text("GetFamilyFriendValid", "GetFamilyFriendValid(int,int,bool)", "GetFamilyFriendValid(int,int)")},
      // No argument: the player's own duty; nil: the member of no name.
      {"return G.ZQFamilySystem_GetMemberDuty() .. ' ' .. G.ZQFamilySystem_GetMemberDuty(nil) .. ' ' .. "
       "G.ZQFamilySystem_GetMemberDuty('THIRD')",
       "ok:5 0 4"},
      {"return G.ZQFamilySystem_GetMemberDuty({})", text("GetMemberDuty", "GetMemberDuty()", "GetMemberDuty(char const *)")},
      {"return tostring(G.ZQFamilySystem_CheckFamilyMemberDuty(5)) .. tostring(G.ZQFamilySystem_CheckFamilyMemberDuty(Id(" +
           std::to_string(kThird) + "), 4))",
       "ok:truetrue"},
      {"return G.ZQFamilySystem_CheckFamilyMemberDuty(nil, 1)",
       text("CheckFamilyMemberDuty", "CheckFamilyMemberDuty(int)", "CheckFamilyMemberDuty(AxIdType,int)")},
  });
}

// Argument texts inside the forms, unsigned arguments, and the neutral answers.
TEST_F(GameScriptFamilySystem, ArgumentsAreCheckedAsDeclaredAndTheAnswersStayNeutral) {
  // A negative number for an unsigned parameter gives this bare text, with neither the function's
  // name nor the argument's position, unlike the type errors below.
  const std::string negative = "err:number must not be negative";
  // The groups aren't part of the fixture's family and have to arrive before the cases run, or the
  // list size below would not be 2.
  PutPZGroups();
  // The type errors carry the prototype's name with '::' and the declared type. Where a class is
  // expected, nil and numbers fail this way, while an object of a wrong class gets past that check
  // and fails in the conversion. In the group case, indexes 0 and 3 lie outside the two groups and
  // answer 0, with an empty name for index 0.
  Check({
      {"return G.ZQFamilySystem_KickOutMember(nil)",
       "err:Error in ZQFamilySystem::KickOutMember (arg 1), expected 'AxIdType' got 'nil'"},
      {"return G.ZQFamilySystem_SendFamilyChallenge(5)",
       "err:Error in ZQFamilySystem::SendFamilyChallenge (arg 1), expected 'AxIdType const' got 'number'"},
      // An object of another class fails its conversion under the Lua name.
      {"return G.ZQFamilySystem_SendTotemActive(G.LUA_FAMILY_MINERAL_TAX())",
       "err:Error in ZQFamilySystem_SendTotemActive (arg 1), expected 'AxIdType *' got 'LUA_FAMILY_MINERAL_TAX *'"},
      {"return G.ZQFamilySystem_SendFamilyRefuseChallenge('x')",
       "err:Error in ZQFamilySystem::SendFamilyRefuseChallenge (arg 1), expected 'int const' got 'string'"},
      {"return G.ZQFamilySystem_SetTempFamilyPermission(1, 1, 1)",
       "err:Error in ZQFamilySystem::SetTempFamilyPermission (arg 3), expected 'bool' got 'number'"},
      {"return G.ZQFamilySystem_RequestFamilyMiniInfo('Wolves', 1)",
       "err:Error in ZQFamilySystem::RequestFamilyMiniInfo (arg 2), expected 'bool' got 'number'"},
      {"return G.ZQFamilySystem_GetFamilyConcilName(Id(1))",
       "err:Error in ZQFamilySystem::GetFamilyConcilName expected 2..2 args, got 1"},
      // The facade object: new, empty, named by its constructor.
      {"local f = G.ZQFamilySystem() return swig_type(f) .. ' ' .. tostring(f.GetFamilyLevel)", "ok:ZQFamilySystem * nil"},
      {"return G.ZQFamilySystem(1)", "err:Error in ZQFamilySystem::ZQFamilySystem expected 0..0 args, got 1"},
      {"return G.ZQFamilySystem_GetNpcScarRemainTimes(-1)", negative},
      {"return G.ZQFamilySystem_GetChallengedRefuseRemainTimes(-1)", negative},
      {"return G.ZQFamilySystem_GetChallengedRefuseRemainTimes(0)", "ok:0"},
      {"return G.ZQFamilySystem_GetNpcReviveName(0) .. '|' .. G.ZQFamilySystem_GetNpcReviveTitle(0) .. '|' .. "
       "G.ZQFamilySystem_GetNpcReviveTime(0)",
       "ok:||0"},
      {"return G.ZQFamilySystem_GetFamilyTotemCount()", "ok:2"},
      // Kind 4 is no comparison, whatever the condition and value.
      {"return tostring(G.ZQFamilySystem_IsFamilyCustomConValid(0, 4, 0)) .. "
       "tostring(G.ZQFamilySystem_IsFamilyCustomConValid(1, 4, 66)) .. tostring(G.ZQFamilySystem_IsFamilyCustomConValid(-1, 4, -1))",
       "ok:falsefalsefalse"},
      // PZ groups count from 1; ids are unsigned; a name claiming more than its 30 bytes is "".
      {"return G.ZQFamilySystem_GetPZGroupListSize() .. ' ' .. G.ZQFamilySystem_GetPZGroupID(0) .. '[' .. "
       "G.ZQFamilySystem_GetPZGroupName(0) .. '] ' .. G.ZQFamilySystem_GetPZGroupID(1) .. '[' .. G.ZQFamilySystem_GetPZGroupName(1) .. "
       "'] ' .. G.ZQFamilySystem_GetPZGroupID(2) .. '[' .. G.ZQFamilySystem_GetPZGroupName(2) .. '] ' .. "
       "G.ZQFamilySystem_GetPZGroupID(3) .. ' ' .. G.ZQFamilySystem_GetCurrentPZGroupId()",
       "ok:2 0[] 4294967280[G1] 4401[] 0 4294967280"},
      // Each call hands out a new id.
      {"local a, b = G.ZQFamilySystem_GetChallengeFamilyRid(), G.ZQFamilySystem_GetChallengeFamilyRid() "
       "return tostring(rawequal(a, b)) .. ' ' .. a:ToString() .. ' ' .. b:ToString()",
       "ok:false 0 0"},
      {"return G.ZQFamilySystem_GetFamilyKickCount() .. ' ' .. G.ZQFamilySystem_GetFamilyName() .. ' ' .. "
       "G.ZQFamilySystem_GetShaikhId():ToString()",
       "ok:2 " + kFamilyName + " " + std::to_string(kMate)},
      {"return '[' .. G.ZQFamilySystem_GetFamilyEventInfoData() .. ']'", "ok:[]"},
  });
  // The request functions called above were given bad arguments, so they must have stopped before
  // anything was sent, and the getters must not ask the server for data on their own.
  EXPECT_TRUE(world.net.Sent().empty());
  // Without a family: no texts, ids of 0.
  RemoveFamilyData(kSelf);
  // Removing the family data leaves the id and name in the base info, so these are cleared as
  // well; otherwise the player would still count as belonging to the family.
  GetOrCreateBaseInfoData(kSelf)->SetFamily(0, "");
  // "00002" is five answers in a row: the three ids as "0", the duty 0 and the totem count, which
  // stays 2 because it doesn't depend on a family. The names of families that were a friend and an
  // enemy before now answer false, as those lists went with the family data.
  Check({
      {"return table.concat({tostring(G.ZQFamilySystem_GetFamilyName()), tostring(G.ZQFamilySystem_GetFamilySName()), "
       "tostring(G.ZQFamilySystem_GetShaikhName()), tostring(G.ZQFamilySystem_GetFamilyPublicNotice()), "
       "tostring(G.ZQFamilySystem_GetFamilyPrivateNotice()), tostring(G.ZQFamilySystem_GetFamilyOldName())}, ' ')",
       "ok:nil nil nil nil nil nil"},
      {"return G.ZQFamilySystem_GetFamilyID():ToString() .. G.ZQFamilySystem_GetFamilyMoney():ToString() .. "
       "G.ZQFamilySystem_GetShaikhId():ToString() .. G.ZQFamilySystem_GetMemberDuty() .. G.ZQFamilySystem_GetFamilyTotemCount()",
       "ok:00002"},
      {"return tostring(G.ZQFamilySystem_IsFriendFamily('Wolves')) .. tostring(G.ZQFamilySystem_IsEnemyFamily(Id(" +
           std::to_string(kBears) + "))) .. G.ZQFamilySystem_GetCurrentPZGroupId()",
       "ok:falsefalse0"},
  });
}

// The copy under edit takes the family's 21 bytes; duty 6 and positions past 21 change nothing; the
// change request sends the copy.
TEST_F(GameScriptFamilySystem, ThePermissionCopyUnderEditGoesOutWhole) {
  // The copy has to be made first, as the later calls edit it and the last one sends it. Of the
  // five edits three are refused: duty 6, position 22 and position 0, positions being counted from
  // 1. The other two take duty 2 out of position 1 and add duty 5 to position 21.
  Run("G.ZQFamilySystem_InitTempFamilyPermission() G.ZQFamilySystem_SetTempFamilyPermission(6, 1, true) "
      "G.ZQFamilySystem_SetTempFamilyPermission(1, 22, true) G.ZQFamilySystem_SetTempFamilyPermission(1, 0, true) "
      "G.ZQFamilySystem_SetTempFamilyPermission(2, 1, false) G.ZQFamilySystem_SetTempFamilyPermission(5, 21, true) "
      "G.ZQFamilySystem_RequestFamilyPermissionChange()");
  Bytes mask(fb::kPermissionsSize, 0);
  // The family's byte was 0x06; taking out duty 2 clears bit 2, 0x06 less 0x04, and leaves 0x02.
  mask[0] = 0x02;
  // The family's byte was 0x02; adding duty 5 sets bit 5, 0x02 plus 0x20, which gives 0x22. This
  // is the last byte, so it also shows that position 21 is still inside the range.
  mask[20] = 0x22;
  // The message holds the whole table of 21 bytes, with the untouched zeros, and not a list of the
  // changes.
  bindingtest::ExpectSent(world.net, 9623, mask);
}

// The summary request: the name in its 16 bytes, then the flag as the callback value; nil sends nothing.
TEST_F(GameScriptFamilySystem, TheSummaryRequestCarriesItsFlag) {
  // Six letters and ten zeros fill the fixed field, so the flag that follows starts at offset 16
  // whatever the name's length.
  const Bytes wolves = {'W', 'o', 'l', 'v', 'e', 's', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // An id of 0 with an empty record stands for a call that sends nothing. The other records are 24
  // bytes long: the name field and then the flag as an 8-byte little-endian 1 or 0.
  const struct {
    std::string code;
    int id;
    Bytes record;
  } cases[] = {
      {"G.ZQFamilySystem_RequestFamilyMiniInfo('Wolves', true)", 9610, bindingtest::Cat({wolves, bindingtest::Le(1, 8)})},
      {"G.ZQFamilySystem_RequestFamilyMiniInfo('Wolves', false)", 9610, bindingtest::Cat({wolves, bindingtest::Le(0, 8)})},
      {"G.ZQFamilySystem_RequestFamilyMiniInfo(nil, true)", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Without this the message of the previous case would still be in the list and be compared
    // with this one.
    world.net.Clear();
    // The function pushes nothing in any of the cases, so a script can't tell from the call
    // whether the request went out.
    EXPECT_EQ(Eval("return Kind(" + c.code + ")"), "ok:-");
    bindingtest::ExpectSent(world.net, c.id, c.record);
  }
}

// The requests whose failed send is told in the family's chat channel.
TEST_F(GameScriptFamilySystem, FailedSendsShowTheirChatLines) {
  // From here on sends fail. The connection is cut after SetUp, so the family is in place and the
  // requests get as far as the send itself.
  world.net.SetConnected(false);
  // The expected text ends in "/19" because FamilyInterface adds the channel after the line; 19 is
  // the family's chat channel here.
  const LuaCase cases[] = {
      {"G.ZQFamilySystem_RequestFamilyPermissionChange()", "血盟权限改变请求发送失败!/19"},
      {"G.ZQFamilySystem_RequestFamilyPermissionReset()", "血盟权限重置请求发送失败!/19"},
      {"G.ZQFamilySystem_RequestFamilyChangeJoinLevel(30)", "血盟准入等级改变请求发送失败!/19"},
      {"G.ZQFamilySystem_RequestFamilyConcilInfo(Id(1))", "血盟长老阁信息请求发送失败!/19"},
      {"G.ZQFamilySystem_RequestFamilyConcilSave()", "血盟长老阁信息保存请求发送失败!/19"},
      {"G.ZQFamilySystem_RequestLegionFamilyInfo(Id(1), 1)", "军团中血盟信息请求发送失败!/19"},
      {"G.ZQFamilySystem_RequestFamilyPZGroupList()", "血盟PZ群列表请求发送失败!/19"},
      {"G.ZQFamilySystem_RequestFamilyPZGroupBind(4401)", "血盟PZ群绑定请求发送失败!/19"},
      {"G.ZQFamilySystem_RequestFamilyPZGroupUnbind()", "血盟PZ群解绑请求发送失败!/19"},
  };
  for (const LuaCase& c : cases) {
    SCOPED_TRACE(c.code);
    ui.chat.clear();
    EXPECT_EQ(Eval("return Kind(" + c.code + ")"), "ok:-");
    // The whole list is compared with a list of one, so a second line, or the same line shown
    // twice, fails as well as a wrong text.
    EXPECT_EQ(ui.chat, std::vector<std::string>{c.expected});
  }
  // A request that fails must not be recorded as sent; the chat line is its only trace.
  EXPECT_TRUE(world.net.Sent().empty());
}

// Rows outside the mineral tax table answer an invalid record of zeros.
TEST_F(GameScriptFamilySystem, MineralTaxRowsOutsideTheTableAreInvalidZeros) {
  // The test writes its own small table, so the expected values don't depend on the game's data.
  auto tax = tabletest::StoredTables::Writer<AxFamilyMineralTaxTable>();
  for (int32_t i = 0; i < 2; ++i) {
    const size_t r = tax.AddRecord();
    // The fields lie at offsets 0, 4, 8 and 12 of a row. The two rows differ in the first two
    // fields, so reading a wrong row shows up in the minimum, 100 against 200.
    tax.PutI32(r, 0, i + 1);
    tax.PutI32(r, 4, 100 * (i + 1));
    tax.PutI32(r, 8, 900);
    // The rate is written as the bits of a 32-bit float. Scripts are expected to read 0.8 from it,
    // which is 1 less the stored 0.2, so the value in the table and the one in the record are not
    // the same.
    tax.PutI32(r, 12, 0x3E4CCCCD);  // 0.2
  }
  world.tables.Load<AxFamilyMineralTaxTable>(tax);
  // The helper row is local to its chunk, so its text is put in front of each piece of code that
  // uses it. The rate is printed with one decimal because 0.8 as a float has no exact value and
  // would otherwise show rounding digits.
  const std::string read = "local function row(i) local t = G.ZQFamilySystem_GetFamilyMineralTax(i) "
                           "return tostring(t.bValid) .. ' ' .. t.iMin_Mineral .. ' ' .. t.iMax_Mineral .. ' ' .. "
                           "string.format('%.1f', t.fTax_Rate) end ";
  // Rows count from 0 here, while the PZ groups count from 1. The outside rows are the first one
  // past the end, the one before the start and both ends of the 32-bit range, so a range check
  // that overflows or looks at one side alone would fail. They still give an object, whose bValid
  // tells the script that the zeros are no real tax row.
  Check({
      {read + "return G.ZQFamilySystem_GetFamilyMineralTaxSize() .. ': ' .. row(0) .. ', ' .. row(1)",
       "ok:2: true 100 900 0.8, true 200 900 0.8"},
      {read + "return row(2) .. ', ' .. row(-1) .. ', ' .. row(2147483647) .. ', ' .. row(-2147483648)",
       "ok:false 0 0 0.0, false 0 0 0.0, false 0 0 0.0, false 0 0 0.0"},
  });
}

}  // namespace gamescriptfamilysystem
