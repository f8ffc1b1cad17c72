// The family's management functions of "GameScript" (ZQFamilySystem_…): founding, dismissal,
// leaving, level-up, donations, buildings, the family monster, unfreezing, invitations, renaming,
// notices, totems, the council gallery, the player's legion family, mini info and the challenge
// timers.
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/GameScriptUnanswered.h"
#include "GameSource/ZQGameLib/social/AxFamilyRecords.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {
// Lets scripts run a family's affairs through free functions that forward to the one family system
// and turn script ids into plain numbers and back. Requests return a bool in C++ but are
// registered through Unanswered, while functions whose value matters to the script are bound
// directly. The system is dereferenced on each call, so it must exist before scripts use these
// functions. The challenge queries call static members and don't go through that object. Some
// script names differ from the C++ member behind them, so follow a call through its wrapper.
FamilySystem& Family() { return *GetFamilySystem(); }

// The bool stays on the C++ side, because the registration below wraps this function in
// Unanswered. The same goes for the other send wrappers here.
bool CreateFamily(const char* name, const char* notice) { return Family().CreateFamily(name, notice); }
bool SendDisMissFamily() { return Family().SendDisMissFamily(); }
bool SendFamilyLeave() { return Family().SendFamilyLeave(); }
bool FamilyLevelUp() { return Family().FamilyLevelUp(); }
bool SendDenoteMoneyMsg(int32_t count) { return Family().SendDenoteMoneyMsg(count); }
bool SendDenoteGoodsMsg(int32_t count) { return Family().SendDenoteGoodsMsg(count); }
// Scripts know this as creating a building, but it calls the level-up function. A change to
// FamilyBuildingLevelUp therefore also changes what FamilyBuildingCreate does for scripts.
bool FamilyBuildingCreate() { return Family().FamilyBuildingLevelUp(); }
bool FamilyMonsterSpawnReq(int32_t value) { return Family().FamilyMonsterSpawnReq(value); }
bool RequestUnFreezeFamily() { return Family().RequestUnFreezeFamily(); }
bool CreateFamilySName(const char* flag) { return Family().CreateFamilySName(flag); }
// Three names meet here: scripts call FamilyInvite, the wrapper is InviteIntoFamily and the
// system's function is SendFamilyInvite.
bool InviteIntoFamily(const char* name) { return Family().SendFamilyInvite(name); }
bool InvitePlayerResponse(const char* name) { return Family().InvitePlayerResponse(name); }
bool RequestFamilyRename(const char* name) { return Family().RequestFamilyRename(name); }
// Both notices are sent together, the public one first. They have the same type, so swapping them
// would compile and exchange the two texts.
bool ChangeFamilyNotice(const char* publicNotice, const char* privateNotice) {
  return Family().ChangeFamilyNotice(publicNotice, privateNotice);
}
// The id is unpacked to its full number, and the family and place together pick the figure. The
// name, sex and job getters below take the same pair.
bool InitFamilyConcilAvatar(const char* canvas, AxIdType familyId, int32_t place) {
  return Family().InitFamilyConcilAvatar(canvas, familyId.ToValue(), place);
}
std::string GetFamilyConcilName(AxIdType familyId, int32_t place) { return Family().GetFamilyConcilName(familyId.ToValue(), place); }
int32_t GetFamilyConcilSex(AxIdType familyId, int32_t place) { return Family().GetFamilyConcilSex(familyId.ToValue(), place); }
int32_t GetFamilyConcilJob(AxIdType familyId, int32_t place) { return Family().GetFamilyConcilJob(familyId.ToValue(), place); }
// The flag true: the answer comes as an event to the asking script. A null name sends nothing.
bool RequestFamilyMiniInfo(const char* name, bool flag) { return name && Family().RequestFamilyMiniInfo(name, flag ? 1u : 0u); }
// FromValue wraps the number in an id object, the reverse of ToValue. Scripts get the whole id
// this way and can pass it on to functions that take an AxIdType.
AxIdType GetChallengeFamilyRid() { return AxIdType::FromValue(FamilySystem::GetChallengeFamilyRid()); }
AxIdType GetChallengedFamilyRid() { return AxIdType::FromValue(FamilySystem::GetChallengedFamilyRid()); }
// The start time is supplied by the script as an unsigned number, while the remaining time comes
// back signed.
int32_t GetChallengedRefuseRemainTimes(uint32_t start) { return FamilySystem::GetChallengedRefuseRemainTimes(start); }
// One member serves both sides of a challenge, with true for the Challenge name and false for the
// Challenged one. The flag is fixed here, so scripts choose the side by function name. The portal
// pair below works the same way.
int32_t GetChallengeLaunchRemainTime() { return FamilySystem::GetChallengeLaunchRemainTime(true); }
int32_t GetChallengedLaunchRemainTime() { return FamilySystem::GetChallengeLaunchRemainTime(false); }
int32_t GetChallengePortalRemainTime() { return FamilySystem::GetChallengePortalRemainTime(true); }
int32_t GetChallengedPortalRemainTime() { return FamilySystem::GetChallengePortalRemainTime(false); }
bool SendFamilyRefuseChallenge(int32_t funcId) { return Family().SendFamilyRefuseChallenge(funcId); }
bool SendCounterAttackChallenge(int32_t funcId) { return Family().SendCounterAttackChallenge(funcId); }

}  // namespace

// The functions named here are the wrappers from the unnamed namespace above, not the members of
// FamilySystem with the same names. No classes are declared, so the records a script needs come
// from the other family bindings.
void DeclareGameScriptFamilyManagementBindings(ScriptBindModuleDecl& m) {
  m.Function<&Unanswered<&CreateFamily>::Send>("ZQFamilySystem_CreateFamily", "ZQFamilySystem::CreateFamily(char const *,char const *)");
  m.Function<&Unanswered<&SendDisMissFamily>::Send>("ZQFamilySystem_SendDisMissFamily", "ZQFamilySystem::SendDisMissFamily()");
  m.Function<&Unanswered<&SendFamilyLeave>::Send>("ZQFamilySystem_SendFamilyLeave", "ZQFamilySystem::SendFamilyLeave()");
  m.Function<&Unanswered<&FamilyLevelUp>::Send>("ZQFamilySystem_FamilyLevelUp", "ZQFamilySystem::FamilyLevelUp()");
  m.Function<&Unanswered<&SendDenoteMoneyMsg>::Send>("ZQFamilySystem_SendDenoteMoneyMsg", "ZQFamilySystem::SendDenoteMoneyMsg(int)");
  m.Function<&Unanswered<&SendDenoteGoodsMsg>::Send>("ZQFamilySystem_SendDenoteGoodsMsg", "ZQFamilySystem::SendDenoteGoodsMsg(int)");
  m.Function<&Unanswered<&FamilyBuildingCreate>::Send>("ZQFamilySystem_FamilyBuildingCreate", "ZQFamilySystem::FamilyBuildingCreate()");
  m.Function<&Unanswered<&FamilyMonsterSpawnReq>::Send>("ZQFamilySystem_FamilyMonsterSpawnReq", "ZQFamilySystem::FamilyMonsterSpawnReq(int)");
  m.Function<&Unanswered<&RequestUnFreezeFamily>::Send>("ZQFamilySystem_RequestUnFreezeFamily", "ZQFamilySystem::RequestUnFreezeFamily()");
  m.Function<&Unanswered<&CreateFamilySName>::Send>("ZQFamilySystem_CreateFamilySName", "ZQFamilySystem::CreateFamilySName(char const *)");
  // The script name differs from the wrapper's. Scripts depend on the string, so the C++ function
  // can be renamed freely as long as the string stays.
  m.Function<&Unanswered<&InviteIntoFamily>::Send>("ZQFamilySystem_FamilyInvite", "ZQFamilySystem::FamilyInvite(char const *)");
  m.Function<&Unanswered<&InvitePlayerResponse>::Send>("ZQFamilySystem_InvitePlayerResponse", "ZQFamilySystem::InvitePlayerResponse(char const *)");
  m.Function<&Unanswered<&RequestFamilyRename>::Send>("ZQFamilySystem_RequestFamilyRename", "ZQFamilySystem::RequestFamilyRename(char const *)");
  m.Function<&Unanswered<&ChangeFamilyNotice>::Send>("ZQFamilySystem_ChangeFamilyNotice", "ZQFamilySystem::ChangeFamilyNotice(char const *,char const *)");
  // This one and the three getters after it are bound directly, so the script sees whether the
  // figure was set up and gets the name, sex and job as values.
  m.Function<&InitFamilyConcilAvatar>("ZQFamilySystem_InitFamilyConcilAvatar",
                                      "ZQFamilySystem::InitFamilyConcilAvatar(char const *,AxIdType const,int)");
  m.Function<&GetFamilyConcilName>("ZQFamilySystem_GetFamilyConcilName", "ZQFamilySystem::GetFamilyConcilName(AxIdType const,int)");
  m.Function<&GetFamilyConcilSex>("ZQFamilySystem_GetFamilyConcilSex", "ZQFamilySystem::GetFamilyConcilSex(AxIdType const,int)");
  m.Function<&GetFamilyConcilJob>("ZQFamilySystem_GetFamilyConcilJob", "ZQFamilySystem::GetFamilyConcilJob(AxIdType const,int)");
  // With a null name the wrapper returns false before it touches the family system. The script
  // can't tell this from a request that was sent. Otherwise its flag goes on as 1 or 0.
  m.Function<&Unanswered<&RequestFamilyMiniInfo>::Send>("ZQFamilySystem_RequestFamilyMiniInfo", "ZQFamilySystem::RequestFamilyMiniInfo(char const *,bool)");
  m.Function<&GetChallengeFamilyRid>("ZQFamilySystem_GetChallengeFamilyRid", "ZQFamilySystem::GetChallengeFamilyRid()");
  m.Function<&GetChallengedFamilyRid>("ZQFamilySystem_GetChallengedFamilyRid", "ZQFamilySystem::GetChallengedFamilyRid()");
  m.Function<&GetChallengedRefuseRemainTimes>("ZQFamilySystem_GetChallengedRefuseRemainTimes",
                                              "ZQFamilySystem::GetChallengedRefuseRemainTimes(unsigned int const)");
  // The signature shows no argument, although the member behind it takes a flag. The wrapper
  // supplies that flag, so scripts must not pass one.
  m.Function<&GetChallengeLaunchRemainTime>("ZQFamilySystem_GetChallengeLaunchRemainTime", "ZQFamilySystem::GetChallengeLaunchRemainTime()");
  m.Function<&GetChallengedLaunchRemainTime>("ZQFamilySystem_GetChallengedLaunchRemainTime",
                                             "ZQFamilySystem::GetChallengedLaunchRemainTime()");
  m.Function<&GetChallengePortalRemainTime>("ZQFamilySystem_GetChallengePortalRemainTime", "ZQFamilySystem::GetChallengePortalRemainTime()");
  m.Function<&GetChallengedPortalRemainTime>("ZQFamilySystem_GetChallengedPortalRemainTime",
                                             "ZQFamilySystem::GetChallengedPortalRemainTime()");
  // Both answers to a challenge take a single int and are registered as sends, so the script
  // learns nothing from the call itself. The remaining times above are read through their own
  // getters.
  m.Function<&Unanswered<&SendFamilyRefuseChallenge>::Send>("ZQFamilySystem_SendFamilyRefuseChallenge", "ZQFamilySystem::SendFamilyRefuseChallenge(int const)");
  m.Function<&Unanswered<&SendCounterAttackChallenge>::Send>("ZQFamilySystem_SendCounterAttackChallenge", "ZQFamilySystem::SendCounterAttackChallenge(int const)");
}
