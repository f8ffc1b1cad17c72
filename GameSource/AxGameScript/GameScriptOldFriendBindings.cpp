// The returning-friend functions of "GameScript": the figures of its three tables and its
// requests (which give the script nothing back), and the thank list the server's answer carries;
// the common event request in its seven forms and the records scripts fill: the interface
// message's (declared with the panels) and the chat's sender source and player.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/ActivityRewardHandlers.h"
#include "GameSource/ZQGameLib/social/TitleSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

void RequestOldFriendData() { AxRequestOldFriendData(); }
void RequestOldFriendGetExp() { AxRequestOldFriendGetExp(); }
void RequestOldFriendGetBox() { AxRequestOldFriendGetBox(); }
void FriendReturnThankListReq() { AxFriendReturnThankListReq(); }
void AccGoldCoinCostReq() { AxAccGoldCoinCostReq(); }
void AccActiveValueReq() { AxAccActiveValueReq(); }
void FriendReturnInviteReq(AxIdType id) { AxFriendReturnInviteReq(id.ToValue()); }
void FriendReturnInviteRewardReq(AxIdType id, const char* name, int rewardType) {
  AxFriendReturnInviteRewardReq(id.ToValue(), name, rewardType);
}

void UpComment1(int t) { SubmitUpComment(t); }
void UpComment2(int t, int p1) { SubmitUpComment(t, p1); }
void UpComment3(int t, int p1, int p2) { SubmitUpComment(t, p1, p2); }
void UpComment4(int t, int p1, int p2, int p3) { SubmitUpComment(t, p1, p2, p3); }
void UpComment5(int t, int p1, int p2, int p3, int p4) { SubmitUpComment(t, p1, p2, p3, p4); }
void UpComment6(int t, int p1, int p2, int p3, int p4, AxIdType big1) {
  SubmitUpComment(t, p1, p2, p3, p4, big1.ToValue());
}
void UpComment7(int t, int p1, int p2, int p3, int p4, AxIdType big1, AxIdType big2) {
  SubmitUpComment(t, p1, p2, p3, p4, big1.ToValue(), big2.ToValue());
}

}  // namespace

void DeclareGameScriptOldFriendBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetOldFriendRewardDays>("AxGetOldFriendRewardDays(int)");
  m.Function<&AxGetOldFriendInvitedReward>("AxGetOldFriendInvitedReward(int)");
  m.Function<&AxGetOldFriendAccCostReward>("AxGetOldFriendAccCostReward(int)");
  m.Function<&AxGetOldFriendAccActiveReward>("AxGetOldFriendAccActiveReward(int)");
  m.Function<&AxGetOldFriendAccGoldCost>("AxGetOldFriendAccGoldCost(int)");
  m.Function<&AxGetOldFriendAccActiveValue>("AxGetOldFriendAccActiveValue(int)");
  m.Function<&AxGetOldFriendRewardBoxId>("AxGetOldFriendRewardBoxId(int,int)");
  m.Function<&AxGetOldFriendExpPeriod>("AxGetOldFriendExpPeriod(int,int)");
  m.Function<&AxGetOldFriendExpInterval>("AxGetOldFriendExpInterval(int,int)");
  m.Function<&AxGetOldFriendTotalExp>("AxGetOldFriendTotalExp(int,int)");
  m.Function<&AxGetOldFriendInviteTimes>("AxGetOldFriendInviteTimes()");
  m.Function<&RequestOldFriendData>("AxRequestOldFriendData()");
  m.Function<&RequestOldFriendGetExp>("AxRequestOldFriendGetExp()");
  m.Function<&RequestOldFriendGetBox>("AxRequestOldFriendGetBox()");
  m.Function<&FriendReturnThankListReq>("AxFriendReturnThankListReq()");
  m.Function<&AccGoldCoinCostReq>("AxAccGoldCoinCostReq()");
  m.Function<&AccActiveValueReq>("AxAccActiveValueReq()");
  m.Function<&FriendReturnInviteReq>("AxFriendReturnInviteReq(AxIdType)");
  m.Function<&FriendReturnInviteRewardReq>("AxFriendReturnInviteRewardReq(AxIdType,char const *,int)");
  // The thank list of "OnOldFriendReturnThankListRsp"; its two lists reach scripts with the
  // container classes, read as copies and written from copies.
  using T = SFriendRetunThankList;
  m.Class<T>("SFriendRetunThankList", "_p_SFriendRetunThankList", kFriendReturnThankListTypeName)
      .Constructor<>("SFriendRetunThankList::SFriendRetunThankList()")
      .Attr<&T::vecNames>("vecNames", "StringVector const &")
      .Attr<&T::vecIds>("vecIds", "IdTypeVector const &");
  // Each form has its own count; the failure text lists them from one value to seven.
  m.Overloads("SubmitUpComment",
              {ScriptBindFn<&UpComment1>("SubmitUpComment(int)"),
               ScriptBindFn<&UpComment2>("SubmitUpComment(int,int)"),
               ScriptBindFn<&UpComment3>("SubmitUpComment(int,int,int)"),
               ScriptBindFn<&UpComment4>("SubmitUpComment(int,int,int,int)"),
               ScriptBindFn<&UpComment5>("SubmitUpComment(int,int,int,int,int)"),
               ScriptBindFn<&UpComment6>("SubmitUpComment(int,int,int,int,int,AxIdType)"),
               ScriptBindFn<&UpComment7>("SubmitUpComment(int,int,int,int,int,AxIdType,AxIdType)")});
  // Records handed to script events as Lua-owned copies (AxIdType: GameScriptValueBindings.cpp).
  m.Class<AxChatSenderSrcInfo>("AxChatSenderSrcInfo", "_p_AxChatSenderSrcInfo", "AxChatSenderSrcInfo *")
      .Constructor<>("AxChatSenderSrcInfo::AxChatSenderSrcInfo()")
      .Attr<&AxChatSenderSrcInfo::SenderSrc>("SenderSrc", "unsigned char")
      .Attr<&AxChatSenderSrcInfo::IsSenderInFamily>("IsSenderInFamily", "unsigned char");
  m.Class<AxChatPlayerBriefInfo>("AxChatPlayerBriefInfo", "_p_AxChatPlayerBriefInfo", "AxChatPlayerBriefInfo *")
      .Constructor<>("AxChatPlayerBriefInfo::AxChatPlayerBriefInfo()")
      .Attr<&AxChatPlayerBriefInfo::ullId>("ullId", "AxIdType const &")
      .Attr<&AxChatPlayerBriefInfo::sServerId>("sServerId", "short");
}
