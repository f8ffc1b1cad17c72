#include "GameSource/ZQGameLib/handlers/ActivityRewardHandlers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/handlers/ServerActivityHandlers.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "platform/win32/winkernel.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/systems/AxVerifyCodeSupport.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

using IntVector = std::vector<int>;
constexpr const char* kIntVectorTypeName = "class std::vector< int > *";

// ACTIVITY_STATUS_RSP: cur_page_no, page_cnt, act_cnt bytes, then act_id_lst (up to 255 ids);
// ACTIVITY_STATUS_SYNC: is_open, act_id.
constexpr size_t kStatusIds = 3, kStatusIdCapacity = 255;
// The lottery part of an affix activity: show_bitmask and nine reward positions.
constexpr size_t kRewardPositions = 9;
static_assert(offsetof(ONLINE_ACTIVITY_QUERY_RSP, reward_bitmask) == 8 && offsetof(ONLINE_ACTIVITY_QUERY_RSP, affix_avt_type) == 12 &&
              offsetof(ONLINE_ACTIVITY_QUERY_RSP, affix_avt_data) + offsetof(AFFIX_ONLINE_ACTIVITY_JGG_DATA, reward_pos) == 20 &&
              sizeof(AFFIX_ONLINE_ACTIVITY_JGG_DATA::reward_pos) == 4 * kRewardPositions);
static_assert(offsetof(AFFIX_ONLINE_ACTIVITY_GET_REWARD_RSP, ret) == 4 &&
              offsetof(AFFIX_ONLINE_ACTIVITY_GET_REWARD_RSP, affix_avt_data) == 12 &&
              sizeof(AFFIX_ONLINE_ACTIVITY_GET_REWARD_RSP) == 16 + 4 * kRewardPositions);
constexpr size_t kResource = offsetof(DYNRES_CFG_PULL_RSP, resource),
                 kResourceCapacity = sizeof(DYNRES_CFG_PULL_RSP::resource);
constexpr size_t kThankList = offsetof(FRIENDS_RETURN_THK_LST_RSP, thk_lst), kThankEntry = sizeof(INVITER_DATA),
                 kThankName = sizeof(INVITER_DATA::actor_name);
constexpr int32_t kThankCapacity = int32_t(std::size(FRIENDS_RETURN_THK_LST_RSP{}.thk_lst));

IntVector ReadPositions(const NetMsgBody& in, size_t at) {
  IntVector out(kRewardPositions);
  for (size_t i = 0; i < kRewardPositions; ++i) out[i] = in.I32(at + 4 * i);
  return out;
}

bool SendZeroBody(int id, int size) {
  const uint8_t zero[4] = {};
  return SendNetMessage(id, zero, size);
}

// Table 245: int at a 32-bit position of the row of the loss type (0 without one).
int32_t RewardField(int32_t lossType, size_t position) {
  const AxOldFriendRewardTable* table = FindStoredTable<AxOldFriendRewardTable>();
  const tagRES_FRIENDS_RETURN_CFG* row = table ? table->FindRow(lossType) : nullptr;
  if (!row || position == 0 || position >= 19) return 0;
  return GetLeI32(row->rest.unused, (position - 1) * 4);
}

// Table 246's first row: smallest and largest loss type, the invitations' count-limit id.
const uint8_t* OldFriendSettings() {
  const AxOldFriendCfgTable* table = FindStoredTable<AxOldFriendCfgTable>();
  const tagRES_FRIENDS_RETURN_MISC* first = table ? table->GetRecord(0) : nullptr;
  return first ? first->bytes.unused : nullptr;
}

// Table 247's row of (loss type, key): loss type, key, period, interval, experience per interval.
const uint8_t* FindExpRewardRow(int32_t lossType, int32_t key) {
  const uint8_t* settings = OldFriendSettings();
  const AxOldFriendExpRewardTable* rows = FindStoredTable<AxOldFriendExpRewardTable>();
  if (!settings || !rows) return nullptr;
  if (lossType < GetLeI32(settings, 0)) return nullptr;
  lossType = std::min(lossType, GetLeI32(settings, 4));
  for (const tagRES_FRIENDS_RETURN_EXP_REWARD& row : *rows)
    if (GetLeI32(row.bytes.unused, 0) == lossType && GetLeI32(row.bytes.unused, 4) == key) return row.bytes.unused;
  return nullptr;
}

}  // namespace

void On_ACTIVITY_MSGID_STATUS_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  AxActivityManager* activities = GetActivityManager();
  if (!activities || !in.Has(0, kStatusIds)) return;
  const size_t count = in.Count(in.U8(2), kStatusIdCapacity, kStatusIds, 4);
  for (size_t i = 0; i < count; ++i) activities->SetActivityOpen(in.I32(kStatusIds + 4 * i), 1);
  // The last page: the ids above fired nothing.
  if (int32_t(in.U8(0)) >= int32_t(in.U8(1)) - 1) activities->MarkKnown();
}

void On_ACTIVITY_MSGID_STATUS_SYNC(const void* body, int length) {
  const NetMsgBody in(body, length);
  AxActivityManager* activities = GetActivityManager();
  if (!activities || !in.Has(0, 5)) return;
  activities->SetActivityOpen(in.I32(1), in.U8(0) != 0 ? 1 : 0);
}

void On_SCENE_MSGID_ONLINE_ACTIVITY_QUERY_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, 16)) return;
  const int32_t ret = in.I32(0);
  const uint32_t bits = in.U32(8);
  GeFireScriptEvent("ActivityQueryRsp", ret, in.U32(4), int32_t(bits & 1), int32_t((bits >> 1) & 1), int32_t((bits >> 2) & 1));
  if (in.I32(12) == 1 && in.Has(16, 4 + 4 * kRewardPositions)) {
    const IntVector positions = ReadPositions(in, 20);
    GeFireScriptEvent("ActivityLotteryQueryRsp", ret, in.I32(16), GeLuaCopy<IntVector>{positions, kIntVectorTypeName});
  }
}

void On_SCENE_MSGID_ONLINE_ACTIVITY_GET_REWARD_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (in.Has(4, 4)) GeFireScriptEvent("ActivityGetRewardRsp", in.I32(4));
}

void On_SCENE_MSGID_ONCE_REWARD_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, sizeof(GET_ONCE_REWARD_RSP))) return;
  GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  if (!base) return;
  base->SetOnceRewardBits(in.U64(offsetof(GET_ONCE_REWARD_RSP, reward_bitmask)));
  GeFireScriptEvent("OnceRewardRspEvent", in.I32(offsetof(GET_ONCE_REWARD_RSP, ret)), in.I32(offsetof(GET_ONCE_REWARD_RSP, reward_id)));
}

void On_SCENE_MSGID_AFFIX_ONLINE_ACTIVITY_GET_REWARD_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, 16 + 4 * kRewardPositions)) return;
  const IntVector positions = ReadPositions(in, 16);
  GeFireScriptEvent("ActivityOpenLotteryRsp", in.I32(4), in.I32(0), in.I32(8), in.I32(12),
       GeLuaCopy<IntVector>{positions, kIntVectorTypeName});
}

void On_VC_MSGID_NOTIFY_CLIENT_BUBBLE(const void* body, int length) { AxVerifyCodeSupport::Instance().OnNotifyBubble(); }

void On_VC_MSGID_CLIENT_GET_PIC_RSP(const void* body, int length) { AxVerifyCodeSupport::Instance().OnGetPicRsp(body, length); }

void On_VC_MSGID_CLIENT_VERIFY_PIC_RSP(const void* body, int length) {
  AxVerifyCodeSupport::Instance().OnVerifyPicRsp(body, length);
}

void On_DYNRES_MSGID_CFG_PULL_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!body || !in.Has(0, kResource)) return;
  const int32_t size = std::clamp<int32_t>(in.I32(offsetof(DYNRES_CFG_PULL_RSP, file_size)), 0, int32_t(kResourceCapacity));
  // Only the bytes the body holds.
  const size_t n = std::min(size_t(size), in.Size() - kResource);
  auto text = std::make_unique<char[]>(kResourceCapacity + 1);
  in.Copy(kResource, text.get(), n);
  text[n] = '\0';
  GeFireScriptEvent("DynamicResCfgRsp", std::string(text.get(), n));
}

void On_DYNRES_MSGID_CFG_UPDATE_NOTIFY(const void* body, int length) {
  if (body) GeFireScriptEvent("DynamicResCfgUpdateNotify");
}

bool ReadFriendReturnThankList(const void* body, int length, SFriendRetunThankList& out) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, kThankList)) return false;
  const int32_t count = in.I32(offsetof(FRIENDS_RETURN_THK_LST_RSP, lst_len));
  if (count < 0 || count > kThankCapacity) return false;
  // Entries the body does not hold are left out.
  const size_t n = in.Count(uint64_t(count), size_t(kThankCapacity), kThankList, kThankEntry);
  out = SFriendRetunThankList();
  for (size_t i = 0; i < n; ++i) {
    const size_t at = kThankList + i * kThankEntry;
    out.vecIds.push_back(AxIdType::FromValue(in.U64(at + offsetof(INVITER_DATA, actor_rid))));
    out.vecNames.push_back(in.Text(at + offsetof(INVITER_DATA, actor_name), kThankName));
  }
  return true;
}

void On_SCENE_MSGID_FRIENDS_RETURN_THK_LST_RSP(const void* body, int length) {
  SFriendRetunThankList list;
  if (!ReadFriendReturnThankList(body, length, list)) return;
  GeFireScriptEvent("OnOldFriendReturnThankListRsp", int32_t(list.vecIds.size()),
       GeLuaCopy<SFriendRetunThankList>{list, "struct SFriendRetunThankList *"});
}

void BindActivityRewardHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kLoginTable, ACTIVITY_MSGID_STATUS_RSP, &On_ACTIVITY_MSGID_STATUS_RSP);
  net.BindHandler(NetSystem::kLoginTable, ACTIVITY_MSGID_STATUS_SYNC, &On_ACTIVITY_MSGID_STATUS_SYNC);
  net.BindHandler(NetSystem::kLoginTable, VC_MSGID_NOTIFY_CLIENT_BUBBLE, &On_VC_MSGID_NOTIFY_CLIENT_BUBBLE);
  net.BindHandler(NetSystem::kLoginTable, VC_MSGID_CLIENT_GET_PIC_RSP, &On_VC_MSGID_CLIENT_GET_PIC_RSP);
  net.BindHandler(NetSystem::kLoginTable, VC_MSGID_CLIENT_VERIFY_PIC_RSP, &On_VC_MSGID_CLIENT_VERIFY_PIC_RSP);
  net.BindHandler(NetSystem::kLoginTable, DYNRES_MSGID_CFG_PULL_RSP, &On_DYNRES_MSGID_CFG_PULL_RSP);
  net.BindHandler(NetSystem::kLoginTable, DYNRES_MSGID_CFG_UPDATE_NOTIFY, &On_DYNRES_MSGID_CFG_UPDATE_NOTIFY);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_ONLINE_ACTIVITY_QUERY_RSP, &On_SCENE_MSGID_ONLINE_ACTIVITY_QUERY_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_ONLINE_ACTIVITY_GET_REWARD_RSP,
                  &On_SCENE_MSGID_ONLINE_ACTIVITY_GET_REWARD_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_ONCE_REWARD_RSP, &On_SCENE_MSGID_ONCE_REWARD_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_AFFIX_ONLINE_ACTIVITY_GET_REWARD_RSP,
                  &On_SCENE_MSGID_AFFIX_ONLINE_ACTIVITY_GET_REWARD_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_FRIENDS_RETURN_THK_LST_RSP, &On_SCENE_MSGID_FRIENDS_RETURN_THK_LST_RSP);
  BindServerActivityHandlers(net);
}

bool AxRequestOldFriendData() { return SendZeroBody(SCENE_MSGID_FRIENDS_RETURN_DATA_SYNC_REQ, 4); }
bool AxRequestOldFriendGetExp() { return SendZeroBody(SCENE_MSGID_FRIENDS_RETURN_GET_EXP_REWARD_REQ, 4); }
bool AxRequestOldFriendGetBox() { return SendZeroBody(SCENE_MSGID_FRIENDS_RETURN_GET_BOX_REWARD_REQ, 4); }

bool AxFriendReturnInviteReq(uint64_t friendId) {
  uint8_t body[sizeof(FRIENDS_RETURN_INVITE_REQ)];
  PutLeU64(body, offsetof(FRIENDS_RETURN_INVITE_REQ, friend_rid), friendId);
  return SendNetMessage(SCENE_MSGID_FRIENDS_RETURN_INVITE_REQ, body, int(sizeof body));
}

bool AxFriendReturnThankListReq() { return SendZeroBody(SCENE_MSGID_FRIENDS_RETURN_THK_LST_REQ, 1); }

bool AxFriendReturnInviteRewardReq(uint64_t inviterId, const char* inviterName, int32_t rewardType) {
  using Req = FRIENDS_RETURN_INVITE_REWARD_REQ;
  static_assert(sizeof(Req) == 44, "2305 is 44 bytes");
  if (!inviterName) return false;
  uint8_t body[sizeof(Req)] = {};
  PutLeU32(body, offsetof(Req, reward_type), uint32_t(rewardType));
  PutLeU64(body, offsetof(Req, inviter.actor_rid), inviterId);
  // The name keeps its terminator and whole characters.
  static_assert(sizeof(Req::inviter.actor_name) == kRelationNameBytes);
  char name[kRelationNameBytes] = {};
  RelationCopyName(name, inviterName);
  std::memcpy(body + offsetof(Req, inviter.actor_name), name, sizeof name);
  return SendNetMessage(SCENE_MSGID_FRIENDS_RETURN_INVITE_REWARD_REQ, body, int(sizeof body));
}

bool AxAccGoldCoinCostReq() { return SendZeroBody(SCENE_MSGID_ACC_GOLD_COIN_COST_REQ, 1); }
bool AxAccActiveValueReq() { return SendZeroBody(SCENE_MSGID_ACC_ACTIVE_VALUE_REQ, 1); }

int32_t AxGetOldFriendExpPeriod(int32_t lossType, int32_t key) {
  const uint8_t* row = FindExpRewardRow(lossType, key);
  return row ? GetLeI32(row, 8) : 0;
}

int32_t AxGetOldFriendExpInterval(int32_t lossType, int32_t key) {
  const uint8_t* row = FindExpRewardRow(lossType, key);
  return row ? GetLeI32(row, 12) : 0;
}

int32_t AxGetOldFriendTotalExp(int32_t lossType, int32_t key) {
  const uint8_t* row = FindExpRewardRow(lossType, key);
  if (!row) return 0;
  const int64_t period = GetLeI32(row, 8), interval = GetLeI32(row, 12), perInterval = GetLeI32(row, 16);
  if (interval <= 0 || interval >= period) return 0;
  const int64_t total = (period / interval) * perInterval;  // at most 2^31 * 2^31: fits 64 bits
  return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

int32_t AxGetOldFriendInviteTimes() {
  const uint8_t* settings = OldFriendSettings();
  AxCountLimitManager* limits = GetCountLimitManager();
  return settings && limits ? limits->GetCount(GetLeI32(settings, 8)) : 0;
}

int32_t AxGetOldFriendRewardDays(int32_t lossType) { return RewardField(lossType, 3); }

int32_t AxGetOldFriendRewardBoxId(int32_t lossType, int32_t day) {
  if (day < 1 || day > 7 || day > AxGetOldFriendRewardDays(lossType)) return 0;
  return RewardField(lossType, size_t(day) + 3);
}

int32_t AxGetOldFriendInvitedReward(int32_t lossType) { return RewardField(lossType, 11); }
int32_t AxGetOldFriendAccGoldCost(int32_t lossType) { return RewardField(lossType, 13); }
int32_t AxGetOldFriendAccCostReward(int32_t lossType) { return RewardField(lossType, 14); }
int32_t AxGetOldFriendAccActiveValue(int32_t lossType) { return RewardField(lossType, 16); }
int32_t AxGetOldFriendAccActiveReward(int32_t lossType) { return RewardField(lossType, 17); }
