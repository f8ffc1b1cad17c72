// The returning-friend functions of "GameScript": the figures of its three tables and its
// requests (which give the script nothing back), and the thank list the server's answer carries.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/ActivityRewardHandlers.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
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
}
