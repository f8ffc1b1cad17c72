// The relation functions of "GameScript": the relation facade ZQRelationSystem (its requests, the
// five lists and the nearby teams), the enemy detail record and the enemy-watch prices.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportRelation.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The name and position forms of the overloaded friend getters.
using RS = ZQRelationSystem;
// RS::IsFriend is overloaded, so a bare &RS::IsFriend names a set of functions and cannot stand
// alone as the template argument of ScriptBindFn. This wrapper has one signature and lets its
// parameter type pick the overload. The comparison with 0 turns any nonzero result into true, so
// scripts see a bool and not the raw value.
bool IsFriendByName(const char* n) { return RS::IsFriend(n) != 0; }
// Same member name as above, chosen here by the AxIdType parameter. Changing the parameter type
// could silently select the text overload or fail to compile.
bool IsFriendById(AxIdType id) { return RS::IsFriend(id) != 0; }
// Bound in place of the member so that scripts get a bool: a result of 0 becomes false, any other
// value true. Unlike IsFriend, only this text form is offered to scripts.
bool IsInMute(const char* n) { return RS::IsInMute(n) != 0; }
// The ByName and At wrappers from here on come in pairs around one overloaded getter. They add no
// check or default of their own, so a name that is not found or a position out of range gives
// whatever RS returns for it.
bool FriendGetInfoByName(const char* n) { return RS::GetFriendIsGetInfo(n); }
// The three arguments are handed on in the order received. The first two are both int, so swapping
// them would still compile and only show up as wrong results at run time.
bool FriendGetInfoAt(int i, int o, bool a) { return RS::GetFriendIsGetInfo(i, o, a); }
bool FriendOnlineByName(const char* n) { return RS::GetFriendIsOnline(n); }
bool FriendOnlineAt(int i, int o, bool a) { return RS::GetFriendIsOnline(i, o, a); }
int FriendSpecialByName(const char* n) { return RS::GetFriendSpecialRlt(n); }
int FriendSpecialAt(int i, int o, bool a) { return RS::GetFriendSpecialRlt(i, o, a); }
int FriendCareerByName(const char* n) { return RS::GetFriendCareer(n); }
int FriendCareerAt(int i, int o, bool a) { return RS::GetFriendCareer(i, o, a); }
int FriendLvByName(const char* n) { return RS::GetFriendLv(n); }
int FriendLvAt(int i, int o, bool a) { return RS::GetFriendLv(i, o, a); }
int FriendDegreeByName(const char* n) { return RS::GetFriendDegree(n); }
int FriendDegreeAt(int i, int o, bool a) { return RS::GetFriendDegree(i, o, a); }
// The text pointer is passed through without a copy, so the wrapper neither owns nor extends the
// life of the string it returns.
const char* FriendMoodByName(const char* n) { return RS::GetFriendMood(n); }
const char* FriendMoodAt(int i, int o, bool a) { return RS::GetFriendMood(i, o, a); }

}  // namespace

// Each entry pairs a function pointer, from which the C++ types are known at compile time, with
// strings for the script name and the argument list. The compiler does not check those strings
// against the function, so a changed parameter list needs its signature text edited by hand.
// Renaming a C++ member while keeping the first string leaves the name scripts call unchanged.
void DeclareGameScriptRelationBindings(ScriptBindModuleDecl& m) {
  using R = ZQRelationSystem;
  // Constructor<> with an empty list binds the default constructor. The wrappers above call the
  // class without an object, so its state is not held in an instance that a script creates.
  m.Class<R>("ZQRelationSystem", "_p_ZQRelationSystem", "ZQRelationSystem *").Constructor<>("ZQRelationSystem::ZQRelationSystem()");
  m.Function<&R::RequestAddFriend>("ZQRelationSystem_RequestAddFriend", "ZQRelationSystem::RequestAddFriend(char const *)");
  // This one is keyed by an AxIdType, while the friend, mute and enemy requests around it are
  // keyed by a name text. A script has to keep both keys of a player to use the whole group.
  m.Function<&R::AxApplyDeal>("ZQRelationSystem_AxApplyDeal", "ZQRelationSystem::AxApplyDeal(AxIdType)");
  m.Function<&R::RequestAddMute>("ZQRelationSystem_RequestAddMute", "ZQRelationSystem::RequestAddMute(char const *)");
  m.Function<&R::RequestDelMute>("ZQRelationSystem_RequestDelMute", "ZQRelationSystem::RequestDelMute(char const *)");
  m.Function<&R::RequestDelFriend>("ZQRelationSystem_RequestDelFriend", "ZQRelationSystem::RequestDelFriend(char const *)");
  m.Function<&R::RequestDelEnemy>("ZQRelationSystem_RequestDelEnemy", "ZQRelationSystem::RequestDelEnemy(char const *)");
  m.Function<&R::DelInstable>("ZQRelationSystem_DelInstable", "ZQRelationSystem::DelInstable(char const *)");
  m.Function<&R::RequestLockEnemy>("ZQRelationSystem_RequestLockEnemy", "ZQRelationSystem::RequestLockEnemy(char const *)");
  m.Function<&R::RequestUnlockEnemy>("ZQRelationSystem_RequestUnlockEnemy",
                                     "ZQRelationSystem::RequestUnlockEnemy(char const *)");
  // Takes an int after the name, unlike RequestAddFriend, which takes the name alone; the two are
  // separate entries and not overloads of one script name.
  m.Function<&R::TellAddFriendReq>("ZQRelationSystem_TellAddFriendReq", "ZQRelationSystem::TellAddFriendReq(char const *,int)");
  m.Function<&R::RequestWriteMood>("ZQRelationSystem_RequestWriteMood", "ZQRelationSystem::RequestWriteMood(char const *,int)");
  m.Function<&R::GetNearPlayer>("ZQRelationSystem_GetNearPlayer", "ZQRelationSystem::GetNearPlayer()");
  m.Function<&R::ClearNearPlayer>("ZQRelationSystem_ClearNearPlayer", "ZQRelationSystem::ClearNearPlayer()");
  m.Function<&R::RequestEnemyOnlineState>("ZQRelationSystem_RequestEnemyOnlineState",
                                          "ZQRelationSystem::RequestEnemyOnlineState()");
  // The counts take no arguments, one for each of the five lists. They go with the position
  // getters further down, which take (int,int,bool) and not a name.
  m.Function<&R::GetFriendCount>("ZQRelationSystem_GetFriendCount", "ZQRelationSystem::GetFriendCount()");
  m.Function<&R::GetInstableCount>("ZQRelationSystem_GetInstableCount", "ZQRelationSystem::GetInstableCount()");
  m.Function<&R::GetEnemyCount>("ZQRelationSystem_GetEnemyCount", "ZQRelationSystem::GetEnemyCount()");
  m.Function<&R::GetMuteCount>("ZQRelationSystem_GetMuteCount", "ZQRelationSystem::GetMuteCount()");
  m.Function<&R::GetNearPlayerCount>("ZQRelationSystem_GetNearPlayerCount", "ZQRelationSystem::GetNearPlayerCount()");
  // Gender and start time are bound by name only. A script that walks the friend list by position
  // first gets the name from GetFriendName and then passes it here.
  m.Function<&R::GetFriendGender>("ZQRelationSystem_GetFriendGender", "ZQRelationSystem::GetFriendGender(char const *)");
  m.Function<&R::GetFriendStartTime>("ZQRelationSystem_GetFriendStartTime", "ZQRelationSystem::GetFriendStartTime(char const *)");
  m.Function<&R::GetInstableCareer>("ZQRelationSystem_GetInstableCareer", "ZQRelationSystem::GetInstableCareer(char const *)");
  m.Function<&R::GetInstableLv>("ZQRelationSystem_GetInstableLv", "ZQRelationSystem::GetInstableLv(char const *)");
  m.Function<&R::GetInstableGender>("ZQRelationSystem_GetInstableGender", "ZQRelationSystem::GetInstableGender(char const *)");
  m.Function<&R::GetEnemyCareer>("ZQRelationSystem_GetEnemyCareer", "ZQRelationSystem::GetEnemyCareer(char const *)");
  m.Function<&R::GetEnemyLv>("ZQRelationSystem_GetEnemyLv", "ZQRelationSystem::GetEnemyLv(char const *)");
  m.Function<&R::GetEnemyGender>("ZQRelationSystem_GetEnemyGender", "ZQRelationSystem::GetEnemyGender(char const *)");
  // The spelling "Geting" is part of the name scripts call, so correcting it in the string would
  // break existing callers. IsGetInfo and IsGetingInfo are two separate queries.
  m.Function<&R::GetFriendIsGetingInfo>("ZQRelationSystem_GetFriendIsGetingInfo", "ZQRelationSystem::GetFriendIsGetingInfo(char const *)");
  // The two names for this list have no "Is", unlike those of the friend, enemy and mute lists, so
  // a script cannot build the name by swapping the list word alone.
  m.Function<&R::GetInstableGetInfo>("ZQRelationSystem_GetInstableGetInfo", "ZQRelationSystem::GetInstableGetInfo(char const *)");
  m.Function<&R::GetInstableGetingInfo>("ZQRelationSystem_GetInstableGetingInfo", "ZQRelationSystem::GetInstableGetingInfo(char const *)");
  m.Function<&R::GetEnemyIsGetInfo>("ZQRelationSystem_GetEnemyIsGetInfo", "ZQRelationSystem::GetEnemyIsGetInfo(char const *)");
  m.Function<&R::GetEnemyIsGetingInfo>("ZQRelationSystem_GetEnemyIsGetingInfo", "ZQRelationSystem::GetEnemyIsGetingInfo(char const *)");
  m.Function<&R::GetMuteIsGetInfo>("ZQRelationSystem_GetMuteIsGetInfo", "ZQRelationSystem::GetMuteIsGetInfo(char const *)");
  m.Function<&R::GetMuteIsGetingInfo>("ZQRelationSystem_GetMuteIsGetingInfo", "ZQRelationSystem::GetMuteIsGetingInfo(char const *)");
  m.Function<&R::GetFriendFamilyName>("ZQRelationSystem_GetFriendFamilyName", "ZQRelationSystem::GetFriendFamilyName(char const *)");
  m.Function<&R::GetInstableFamilyName>("ZQRelationSystem_GetInstableFamilyName", "ZQRelationSystem::GetInstableFamilyName(char const *)");
  m.Function<&R::GetEnemyFamilyName>("ZQRelationSystem_GetEnemyFamilyName", "ZQRelationSystem::GetEnemyFamilyName(char const *)");
  // The unqualified IsInMute is the wrapper from the unnamed namespace, not the member
  // R::IsInMute. Writing &R::IsInMute here would bypass the conversion to bool.
  m.Function<&IsInMute>("ZQRelationSystem_IsInMute", "ZQRelationSystem::IsInMute(char const *)");
  // The (int,int,bool) getters from here on address an entry by position. The name getters are the
  // step from a position to the text that the char const * functions expect, and the uid getters
  // below do the same for functions keyed by AxIdType.
  m.Function<&R::GetNearPlayerName>("ZQRelationSystem_GetNearPlayerName", "ZQRelationSystem::GetNearPlayerName(int,int,bool)");
  m.Function<&R::GetFriendName>("ZQRelationSystem_GetFriendName", "ZQRelationSystem::GetFriendName(int,int,bool)");
  m.Function<&R::GetInstableName>("ZQRelationSystem_GetInstableName", "ZQRelationSystem::GetInstableName(int,int,bool)");
  m.Function<&R::GetEnemyName>("ZQRelationSystem_GetEnemyName", "ZQRelationSystem::GetEnemyName(int,int,bool)");
  m.Function<&R::GetMuteName>("ZQRelationSystem_GetMuteName", "ZQRelationSystem::GetMuteName(int,int,bool)");
  // Named Id where the other four lists say Uid; scripts must use this spelling for near players.
  m.Function<&R::GetNearPlayerId>("ZQRelationSystem_GetNearPlayerId", "ZQRelationSystem::GetNearPlayerId(int,int,bool)");
  m.Function<&R::GetFriendUid>("ZQRelationSystem_GetFriendUid", "ZQRelationSystem::GetFriendUid(int,int,bool)");
  m.Function<&R::GetInstableUid>("ZQRelationSystem_GetInstableUid", "ZQRelationSystem::GetInstableUid(int,int,bool)");
  m.Function<&R::GetEnemyUid>("ZQRelationSystem_GetEnemyUid", "ZQRelationSystem::GetEnemyUid(int,int,bool)");
  m.Function<&R::GetMuteUid>("ZQRelationSystem_GetMuteUid", "ZQRelationSystem::GetMuteUid(int,int,bool)");
  // Career and level of a near player are bound by position only, while those of the instable and
  // enemy lists are bound by name only, and those of friends both ways.
  m.Function<&R::GetNearPlayerCareer>("ZQRelationSystem_GetNearPlayerCareer", "ZQRelationSystem::GetNearPlayerCareer(int,int,bool)");
  m.Function<&R::GetNearPlayerLv>("ZQRelationSystem_GetNearPlayerLv", "ZQRelationSystem::GetNearPlayerLv(int,int,bool)");
  m.Function<&R::GetInstableMakeType>("ZQRelationSystem_GetInstableMakeType", "ZQRelationSystem::GetInstableMakeType(int,int,bool)");
  m.Function<&R::GetEnemyKillCount>("ZQRelationSystem_GetEnemyKillCount", "ZQRelationSystem::GetEnemyKillCount(int,int,bool)");
  m.Function<&R::GetEnemyOnline>("ZQRelationSystem_GetEnemyOnline", "ZQRelationSystem::GetEnemyOnline(int,int,bool)");
  m.Function<&R::GetEnemyWatchEndTime>("ZQRelationSystem_GetEnemyWatchEndTime", "ZQRelationSystem::GetEnemyWatchEndTime(int,int,bool)");
  m.Function<&R::GetEnemyIsLock>("ZQRelationSystem_GetEnemyIsLock", "ZQRelationSystem::GetEnemyIsLock(int,int,bool)");
  // Setting works by name only, though the getter of the same flag is registered below in both a
  // name and a position form.
  m.Function<&R::SetFriendIsGetInfo>("ZQRelationSystem_SetFriendIsGetInfo", "ZQRelationSystem::SetFriendIsGetInfo(char const *,bool)");
  // Spelled with a capital S, unlike DelInstable and the GetInstable getters; the script name has
  // to match it exactly.
  m.Function<&R::AddInStable>("ZQRelationSystem_AddInStable", "ZQRelationSystem::AddInStable(char const *,AxIdType,int)");
  // Near teams are addressed by a single int, not by the (int,int,bool) triple that the player
  // lists use.
  m.Function<&R::GetNearTeamLeaderName>("ZQRelationSystem_GetNearTeamLeaderName", "ZQRelationSystem::GetNearTeamLeaderName(int)");
  m.Function<&R::GetNearTeamLeaderLv>("ZQRelationSystem_GetNearTeamLeaderLv", "ZQRelationSystem::GetNearTeamLeaderLv(int)");
  m.Function<&R::GetNearTeammateNum>("ZQRelationSystem_GetNearTeammateNum", "ZQRelationSystem::GetNearTeammateNum(int)");
  m.Function<&R::GetNearTeamCount>("ZQRelationSystem_GetNearTeamCount", "ZQRelationSystem::GetNearTeamCount()");
  m.Function<&R::RequestEnemyDetailInfo>("ZQRelationSystem_RequestEnemyDetailInfo", "ZQRelationSystem::RequestEnemyDetailInfo()");
  m.Function<&R::RequestFriendDetailInfo>("ZQRelationSystem_RequestFriendDetailInfo", "ZQRelationSystem::RequestFriendDetailInfo()");
  m.Function<&R::IsEnemyPlayer>("ZQRelationSystem_IsEnemyPlayer", "ZQRelationSystem::IsEnemyPlayer(AxIdType)");
  m.Function<&R::GetEnemyDetailInfo>("ZQRelationSystem_GetEnemyDetailInfo", "ZQRelationSystem::GetEnemyDetailInfo(AxIdType)");
  // Here the id comes first and the int second, while ShowEnemyPos on the next entry takes the int
  // first and the id second. Copying a call from one to the other needs its arguments reordered.
  m.Function<&R::RequestWatchEnemy>("ZQRelationSystem_RequestWatchEnemy", "ZQRelationSystem::RequestWatchEnemy(AxIdType,int)");
  m.Function<&R::ShowEnemyPos>("ZQRelationSystem_ShowEnemyPos", "ZQRelationSystem::ShowEnemyPos(int,AxIdType)");
  // Both forms take one argument, so the argument count cannot tell them apart as it does for the
  // getters below; what separates them is text against id.
  m.Overloads("ZQRelationSystem_IsFriend", {ScriptBindFn<&IsFriendByName>("IsFriend(char const *)"),
                                            ScriptBindFn<&IsFriendById>("ZQRelationSystem::IsFriend(AxIdType)")});
  // The two forms differ in argument count: GetFriendIsGetInfo("abc") fits only the one-argument
  // name form, and GetFriendIsGetInfo(0, 0, true) only the position form. The remaining pairs
  // follow the same pattern, so a new form with one or three arguments would have to be told apart
  // by type.
  m.Overloads("ZQRelationSystem_GetFriendIsGetInfo", {ScriptBindFn<&FriendGetInfoByName>("GetFriendIsGetInfo(char const *)"),
                                         ScriptBindFn<&FriendGetInfoAt>("ZQRelationSystem::GetFriendIsGetInfo(int,int,bool)")});
  m.Overloads("ZQRelationSystem_GetFriendIsOnline", {ScriptBindFn<&FriendOnlineByName>("GetFriendIsOnline(char const *)"),
                                         ScriptBindFn<&FriendOnlineAt>("ZQRelationSystem::GetFriendIsOnline(int,int,bool)")});
  m.Overloads("ZQRelationSystem_GetFriendSpecialRlt", {ScriptBindFn<&FriendSpecialByName>("GetFriendSpecialRlt(char const *)"),
                                         ScriptBindFn<&FriendSpecialAt>("ZQRelationSystem::GetFriendSpecialRlt(int,int,bool)")});
  m.Overloads("ZQRelationSystem_GetFriendCareer", {ScriptBindFn<&FriendCareerByName>("GetFriendCareer(char const *)"),
                                         ScriptBindFn<&FriendCareerAt>("ZQRelationSystem::GetFriendCareer(int,int,bool)")});
  m.Overloads("ZQRelationSystem_GetFriendLv", {ScriptBindFn<&FriendLvByName>("GetFriendLv(char const *)"),
                                         ScriptBindFn<&FriendLvAt>("ZQRelationSystem::GetFriendLv(int,int,bool)")});
  m.Overloads("ZQRelationSystem_GetFriendDegree", {ScriptBindFn<&FriendDegreeByName>("GetFriendDegree(char const *)"),
                                         ScriptBindFn<&FriendDegreeAt>("ZQRelationSystem::GetFriendDegree(int,int,bool)")});
  // Both forms give text, so a script can treat the result alike whichever way it addressed the
  // friend.
  m.Overloads("ZQRelationSystem_GetFriendMood", {ScriptBindFn<&FriendMoodByName>("GetFriendMood(char const *)"),
                                         ScriptBindFn<&FriendMoodAt>("ZQRelationSystem::GetFriendMood(int,int,bool)")});
  // These two are free functions, so they carry no ZQRelationSystem_ prefix. With a single string,
  // the script name and the argument list share one text.
  m.Function<&AxGetWatchEnemyPayType>("AxGetWatchEnemyPayType(int)");
  m.Function<&AxGetWatchEnemyPayValue>("AxGetWatchEnemyPayValue(int)");
  using E = EnemyDetailInfo;
  // Attr exposes data members directly through member pointers, so no getter code runs between a
  // script and the field. All six are declared as "int" in text, which must be kept in step with
  // the field types by hand.
  m.Class<E>("EnemyDetailInfo", "_p_EnemyDetailInfo", "EnemyDetailInfo *")
      .Constructor<>("EnemyDetailInfo()")
      .Attr<&E::iWatchEndTime>("iWatchEndTime", "int")
      .Attr<&E::iOnline>("iOnline", "int")
      .Attr<&E::iMapId>("iMapId", "int")
      .Attr<&E::iPosX>("iPosX", "int")
      .Attr<&E::iPosY>("iPosY", "int")
      .Attr<&E::iMapIndex>("iMapIndex", "int");
}
