// The relation functions of "GameScript": the common event request in its seven forms and the
// relation facade ZQRelationSystem (its requests, counts and friends) and the enemy detail record.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportRelation.h"
#include "GameSource/ZQGameLib/social/TitleSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

void Submit1(int t) { SubmitUpComment(t); }
void Submit2(int t, int p1) { SubmitUpComment(t, p1); }
void Submit3(int t, int p1, int p2) { SubmitUpComment(t, p1, p2); }
void Submit4(int t, int p1, int p2, int p3) { SubmitUpComment(t, p1, p2, p3); }
void Submit5(int t, int p1, int p2, int p3, int p4) { SubmitUpComment(t, p1, p2, p3, p4); }
void Submit6(int t, int p1, int p2, int p3, int p4, AxIdType big1) {
  SubmitUpComment(t, p1, p2, p3, p4, big1.ToValue());
}
void Submit7(int t, int p1, int p2, int p3, int p4, AxIdType big1, AxIdType big2) {
  SubmitUpComment(t, p1, p2, p3, p4, big1.ToValue(), big2.ToValue());
}

}  // namespace

void DeclareGameScriptRelationBindings(ScriptBindModuleDecl& m) {
  m.Overloads("SubmitUpComment",
              {ScriptBindFn<&Submit7>("SubmitUpComment(int,int,int,int,int,AxIdType,AxIdType)"),
               ScriptBindFn<&Submit6>("SubmitUpComment(int,int,int,int,int,AxIdType)"),
               ScriptBindFn<&Submit5>("SubmitUpComment(int,int,int,int,int)"),
               ScriptBindFn<&Submit4>("SubmitUpComment(int,int,int,int)"),
               ScriptBindFn<&Submit3>("SubmitUpComment(int,int,int)"),
               ScriptBindFn<&Submit2>("SubmitUpComment(int,int)"),
               ScriptBindFn<&Submit1>("SubmitUpComment(int)")});
  using R = ZQRelationSystem;
  m.Class<R>("ZQRelationSystem", "_p_ZQRelationSystem", "ZQRelationSystem *").Constructor<>("ZQRelationSystem::ZQRelationSystem()");
  // The binder hands "char *" a private copy of the script's bytes.
  m.Function<&R::RequestAddFriend>("ZQRelationSystem_RequestAddFriend", "ZQRelationSystem::RequestAddFriend(char *)");
  m.Function<&R::AxApplyDeal>("ZQRelationSystem_AxApplyDeal", "ZQRelationSystem::AxApplyDeal(AxIdType)");
  m.Function<&R::RequestAddMute>("ZQRelationSystem_RequestAddMute", "ZQRelationSystem::RequestAddMute(char const *)");
  m.Function<&R::RequestDelMute>("ZQRelationSystem_RequestDelMute", "ZQRelationSystem::RequestDelMute(char const *)");
  m.Function<&R::RequestDelFriend>("ZQRelationSystem_RequestDelFriend", "ZQRelationSystem::RequestDelFriend(char const *)");
  m.Function<&R::RequestDelEnemy>("ZQRelationSystem_RequestDelEnemy", "ZQRelationSystem::RequestDelEnemy(char const *)");
  m.Function<&R::DelInstable>("ZQRelationSystem_DelInstable", "ZQRelationSystem::DelInstable(char const *)");
  m.Function<&R::RequestLockEnemy>("ZQRelationSystem_RequestLockEnemy", "ZQRelationSystem::RequestLockEnemy(char const *)");
  m.Function<&R::RequestUnlockEnemy>("ZQRelationSystem_RequestUnlockEnemy",
                                     "ZQRelationSystem::RequestUnlockEnemy(char const *)");
  m.Function<&R::TellAddFriendReq>("ZQRelationSystem_TellAddFriendReq", "ZQRelationSystem::TellAddFriendReq(char const *,int)");
  m.Function<&R::RequestWriteMood>("ZQRelationSystem_RequestWriteMood", "ZQRelationSystem::RequestWriteMood(char const *,int)");
  m.Function<&R::GetNearPlayer>("ZQRelationSystem_GetNearPlayer", "ZQRelationSystem::GetNearPlayer()");
  m.Function<&R::ClearNearPlayer>("ZQRelationSystem_ClearNearPlayer", "ZQRelationSystem::ClearNearPlayer()");
  m.Function<&R::RequestEnemyOnlineState>("ZQRelationSystem_RequestEnemyOnlineState",
                                          "ZQRelationSystem::RequestEnemyOnlineState()");
  m.Function<&R::GetFriendCount>("ZQRelationSystem_GetFriendCount", "ZQRelationSystem::GetFriendCount()");
  m.Function<&R::GetInstableCount>("ZQRelationSystem_GetInstableCount", "ZQRelationSystem::GetInstableCount()");
  m.Function<&R::GetEnemyCount>("ZQRelationSystem_GetEnemyCount", "ZQRelationSystem::GetEnemyCount()");
  m.Function<&R::GetMuteCount>("ZQRelationSystem_GetMuteCount", "ZQRelationSystem::GetMuteCount()");
  m.Function<&R::GetNearPlayerCount>("ZQRelationSystem_GetNearPlayerCount", "ZQRelationSystem::GetNearPlayerCount()");
  m.Function<&R::GetFriendName>("ZQRelationSystem_GetFriendName", "ZQRelationSystem::GetFriendName(int,int,bool)");
  m.Function<&R::GetFriendMood>("ZQRelationSystem_GetFriendMood", "ZQRelationSystem::GetFriendMood(int,int,bool)");
  using E = EnemyDetailInfo;
  m.Class<E>("EnemyDetailInfo", "_p_EnemyDetailInfo", "EnemyDetailInfo *")
      .Constructor<>("EnemyDetailInfo::EnemyDetailInfo()")
      .Attr<&E::iWatchEndTime>("iWatchEndTime", "int")
      .Attr<&E::iOnline>("iOnline", "int")
      .Attr<&E::iMapId>("iMapId", "int")
      .Attr<&E::iPosX>("iPosX", "int")
      .Attr<&E::iPosY>("iPosY", "int")
      .Attr<&E::iMapIndex>("iMapIndex", "int");
}
