// The activity calendar (14101, 14111), the online and once-only rewards (2240, 2242, 2249,
// 2271), the picture verification code (15803, 15804, 15806), the server's resource
// configuration (801, 802) and the returning-friend thank list (2308), with the returning-friend
// functions the scripts call (tables 245 to 247). Bodies are read through NetMsgBody.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

class NetSystem;

// The thank list handed to the scripts: names and role ids in the same order.
struct SFriendRetunThankList {
  std::vector<std::string> vecNames;
  std::vector<AxIdType> vecIds;
};
inline constexpr const char* kFriendReturnThankListTypeName = "SFriendRetunThankList *";

void On_ACTIVITY_MSGID_STATUS_RSP(const void* body, int length);
void On_ACTIVITY_MSGID_STATUS_SYNC(const void* body, int length);
void On_SCENE_MSGID_ONLINE_ACTIVITY_QUERY_RSP(const void* body, int length);
void On_SCENE_MSGID_ONLINE_ACTIVITY_GET_REWARD_RSP(const void* body, int length);
void On_SCENE_MSGID_ONCE_REWARD_RSP(const void* body, int length);
void On_SCENE_MSGID_AFFIX_ONLINE_ACTIVITY_GET_REWARD_RSP(const void* body, int length);
void On_VC_MSGID_NOTIFY_CLIENT_BUBBLE(const void* body, int length);
void On_VC_MSGID_CLIENT_GET_PIC_RSP(const void* body, int length);
void On_VC_MSGID_CLIENT_VERIFY_PIC_RSP(const void* body, int length);
// "DynamicResCfgRsp" with at most 1024 bytes of the resource text (a negative size: "").
void On_DYNRES_MSGID_CFG_PULL_RSP(const void* body, int length);
void On_DYNRES_MSGID_CFG_UPDATE_NOTIFY(const void* body, int length);
// A list of 0 to 32 entries fires "OnOldFriendReturnThankListRsp"; other lengths nothing.
void On_SCENE_MSGID_FRIENDS_RETURN_THK_LST_RSP(const void* body, int length);
// The thank list a body holds (entries the body lacks are left out); false for a length outside
// 0..32.
bool ReadFriendReturnThankList(const void* body, int length, SFriendRetunThankList& out);
void BindActivityRewardHandlers(NetSystem& net);

// ---- the returning-friend functions (requests: whether the message was handed over)
bool AxRequestOldFriendData();
bool AxRequestOldFriendGetExp();
bool AxRequestOldFriendGetBox();
bool AxFriendReturnInviteReq(uint64_t friendId);
bool AxFriendReturnThankListReq();
// 2305, 44 bytes: reward type, inviter id, inviter name (at most 31 bytes, whole characters);
// nothing without a name.
bool AxFriendReturnInviteRewardReq(uint64_t inviterId, const char* inviterName, int32_t rewardType);
bool AxAccGoldCoinCostReq();
bool AxAccActiveValueReq();
int32_t AxGetOldFriendExpPeriod(int32_t lossType, int32_t key);
int32_t AxGetOldFriendExpInterval(int32_t lossType, int32_t key);
// (period / interval) x experience per interval when 0 < interval < period, else 0; computed in
// 64 bits and saturated to the script's 32-bit integer.
int32_t AxGetOldFriendTotalExp(int32_t lossType, int32_t key);
int32_t AxGetOldFriendInviteTimes();
int32_t AxGetOldFriendRewardDays(int32_t lossType);
int32_t AxGetOldFriendRewardBoxId(int32_t lossType, int32_t day);
int32_t AxGetOldFriendInvitedReward(int32_t lossType);
int32_t AxGetOldFriendAccGoldCost(int32_t lossType);
int32_t AxGetOldFriendAccCostReward(int32_t lossType);
int32_t AxGetOldFriendAccActiveValue(int32_t lossType);
int32_t AxGetOldFriendAccActiveReward(int32_t lossType);
