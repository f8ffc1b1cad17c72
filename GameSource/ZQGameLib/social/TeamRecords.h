// Offsets of the team records as the protocol lays them out (packed): TEAM_MEMBER_INFO,
// TEAM_INFO, TEAM_SYNC_PRO, WATCH_ACTOR_INFO_REQ/RSP and REQ_ACTOR_QUESTS, and the BUFF_INFO reader.
#pragma once
#include <cstddef>
#include <cstdint>

#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "net/NetMsgBody.h"
#include "zqproto.h"

namespace team_record {
inline constexpr size_t kNameSize = 32;
inline constexpr int32_t kMaxMembers = 5;

// ACTOR_MODEL
inline constexpr size_t kModelGender = 0, kModelBody = 4, kModelFace = 20, kModelHead = 24;

// BUFF_INFO: BuffID u32, InstanceID u64, ExpireLength u32, ParamCnt u8, ParamLst u32[5].
inline constexpr size_t kBuffSize = 37;
inline constexpr size_t kMaxBuffs = 128;
inline constexpr size_t kBuffParams = 5;
// Bytes past the body read as 0; the parameter count is kept as sent (the list takes at most 5).
inline BUFF_INFO ReadBuff(const NetMsgBody& b) {
  BUFF_INFO info{};
  info.BuffID = b.U32(0);
  info.InstanceID = b.U64(4);
  info.ExpireLength = b.U32(12);
  info.ParamCnt = b.U8(16);
  for (size_t i = 0; i < kBuffParams; ++i) info.ParamLst[i] = b.U32(17 + 4 * i);
  return info;
}

// TEAM_MEMBER_INFO (4889 bytes)
inline constexpr size_t kMemberSize = 4889;
inline constexpr size_t kMemberId = 0, kMemberName = 8, kMemberTeamId = 40, kMemberModel = 48, kMemberCareer = 76,
                        kMemberMap = 77, kMemberInstance = 81, kMemberPosX = 89, kMemberPosY = 93, kMemberLevel = 97,
                        kMemberAlive = 98, kMemberHp = 99, kMemberMaxHp = 103, kMemberMp = 107, kMemberMaxMp = 111,
                        kMemberGs = 115, kMemberBuffNum = 119, kMemberBuffs = 123, kMemberOnline = 4859,
                        kMemberAchvPoint = 4863, kMemberCombo = 4867;
inline constexpr size_t kComboSize = 22;

// TEAM_INFO (24465 bytes)
inline constexpr size_t kInfoTeamId = 0, kInfoLeaderId = 8, kInfoNum = 16, kInfoMembers = 20;
inline constexpr size_t kInfoSize = kInfoMembers + kMaxMembers * kMemberSize;

// TEAM_SYNC_PRO
inline constexpr size_t kSyncRollRule = 16, kSyncRollColor = 17;

// WATCH_ACTOR_INFO_REQ (53 bytes), sent as 2088
inline constexpr int kWatchRequestMessage = 2088;
inline constexpr size_t kWatchReqSize = 53;
inline constexpr uint8_t kWatchBasic = 1, kWatchAttr = 4, kWatchPos = 10;

// WATCH_ACTOR_INFO_RSP (18491 bytes)
inline constexpr size_t kWatchTarget = 0, kWatchName = 8, kWatchRet = 40, kWatchEquip = 44, kWatchShowBitmap = 3924,
                        kWatchInfoCount = 4510, kWatchInfos = 4511;
inline constexpr size_t kItemProSize = 194, kWatchEquipItems = 20;
inline constexpr size_t kWatchInfoSize = 1165, kMaxWatchInfos = 12;
inline constexpr size_t kWatchRspSize = kWatchInfos + kMaxWatchInfos * kWatchInfoSize;
// within the data union of one item
inline constexpr size_t kBasicModel = 40, kBasicCareer = 68, kBasicLevel = 69;
inline constexpr size_t kAttrHp = 20, kAttrMp = 24, kAttrAchvPoint = 28, kAttrValues = 32;

// Requests of the team service (byte-packed; sizes asserted against the schema by the handlers).
inline constexpr int kInviteMessage = 9083, kJoinMessage = 9273, kQueryTeamMessage = 9271, kLeaveMessage = 9193,
                     kDismissMessage = 9023, kKickMessage = 9163, kPromoteMessage = 9053, kRollRuleMessage = 9494,
                     kInviteAnswerMessage = 9113, kJoinAnswerMessage = 9293, kMemberInviteAnswerMessage = 9133,
                     kFollowStartMessage = 9332, kFollowStopMessage = 9352, kMemberStopFollowMessage = 9412;
inline constexpr size_t kNameRequestSize = 40;  // actor_id, target_name
inline constexpr size_t kIdPairSize = 16, kIdTripleSize = 24, kRollRuleSize = 16;

// INVITE_YOU_ENTER_TEAM_REQ (188 bytes) and its answer INVITE_YOU_ENTER_TEAM_RSP (160 bytes)
inline constexpr size_t kInviteActor = 0, kInviteInviter = 8, kInviteName = 16, kInviteTeam = 48, kInviteSessionLen = 56,
                        kInviteSession = 60, kSessionSize = 128, kInviteSize = 188;
inline constexpr size_t kInviteAnswerSize = 160;

// WAITING_QUEUE_RECORD at the head of ACTOR_JOIN_TEAM_REQ / MEMBER_INVITE_ACTOR_ENTER_REQ (96 bytes)
inline constexpr size_t kQueueType = 0, kQueueMemberId = 4, kQueueMemberName = 12, kQueueTargetId = 44,
                        kQueueTargetName = 52, kQueueTime = 84, kQueueTeamId = 88, kQueueRequestSize = 96;
// ACTOR_JOIN_TEAM_RSP / MEMBER_INVITE_ACTOR_ENTER_RSP (100 bytes)
inline constexpr size_t kJoinAnswerSize = 100;

// QUERY_TEAM_INFO_RSP (434 bytes): ret, then TEAM_MINI_INFO with five TEAM_MEMBER_MINI_INFO of 82 bytes
inline constexpr size_t kMiniTeamId = 4, kMiniLeaderId = 12, kMiniNum = 20, kMiniMembers = 24, kMiniMemberSize = 82;
inline constexpr size_t kMiniId = 0, kMiniName = 8, kMiniModel = 48, kMiniCareer = 76, kMiniLevel = 77, kMiniOnline = 78;
inline constexpr size_t kQueryTeamRspSize = kMiniMembers + kMaxMembers * kMiniMemberSize;

// REQ_ACTOR_QUESTS (44 bytes), sent as 7222
inline constexpr int kQuestRequestMessage = 7222;
inline constexpr size_t kQuestReqSize = 44;
}  // namespace team_record
