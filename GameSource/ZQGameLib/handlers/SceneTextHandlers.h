// Handlers of the scene server's texts and small notices: chat lines (2037: chat channel or battle
// hint, the NPC's bubble and voice), broadcast texts of table 17 with their "v1".."v5" values
// (2009), portal regions (2032: the transfer countdown), refused requests (2204), zone names (2301),
// the GM query answer (4915) and the first ring's falling stone (5061). Bound in the in-game table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class NetSystem;

// MESSAGEINFO (2037), packed: sendtime, rectime, sourceType, sourceName, sourceId, itemType,
// itemName, itemId, transferId, dialogType, dialogStr, audioRes.
namespace chat_line {
constexpr size_t kSourceType = 8, kSourceName = 12, kNameSize = 32, kSourceId = 44, kItemType = 52,
                 kItemName = 56, kItemNameSize = 32, kItemId = 88, kTransferId = 96, kDialogType = 100,
                 kDialogStr = 104, kDialogSize = 256, kAudioRes = 360, kSize = 364;
constexpr int32_t kSystemSource = 9900;  // a system text: every line to chat channel 19
constexpr float kBubbleSeconds = 5.0f;
constexpr int32_t kBubbleWidth = 200;
constexpr int32_t kNpcSoundKind = 14, kStaticNpcSoundKind = 15;
}  // namespace chat_line

// TEXT_MESSAGE (2009): id, num, five 16-byte values.
namespace text_message {
constexpr size_t kId = 0, kNum = 4, kStrings = 5, kStringSize = 16, kValues = 5, kSize = 85;
constexpr int32_t kSecondSetOffset = 1000000;
constexpr uint32_t kShowBroadcast = 1, kAlsoChat = 2;
}  // namespace text_message

// TRANSFER_REGION_NOTIFY (2032): action, waypoint_id, traget_num, five {target_map_id,
// target_waypoint_id}.
namespace region_notice {
constexpr size_t kAction = 0, kFirstTarget = 12, kTargetSize = 8;
constexpr int32_t kEnter = 0, kLeave = 1;
constexpr float kCountdownSeconds = 3.1f;
}  // namespace region_notice

// SCENE_PROTO_REFUSE (2204: msg_id, logic_id, reason), SERVER_NAME_QUERY_RSP (2301: server_id_num,
// server_id_arr of server_id and server_name), CIRCLE1_STATE_SYNC (5061: type, stone_rid),
// ZQGM_CMD_RSP (4915: ret, type).
namespace scene_notice {
constexpr size_t kRefuseMsgId = 0, kRefuseLogicId = 4, kRefuseReason = 8, kRefuseSize = 12;
constexpr int32_t kRefuseReport = 17;
constexpr size_t kServerCount = 0, kServers = 4, kServerEntry = 18, kServerName = 2, kServerNameSize = 16,
                 kMaxServers = 32;
constexpr size_t kCircleType = 0, kStoneRid = 4, kCircleSize = 12;
constexpr int32_t kStoneSync = 1, kStoneSequence = 600;
constexpr size_t kGmRet = 0, kGmType = 8, kGmSize = 12;
}  // namespace scene_notice

// The broadcast text's markers "v1".."v5" replaced in turn by the values: each marker is searched
// from the end of the previous replacement, and the chain stops at the first missing marker or
// after a value that holds its own marker. Neither the text nor a value is ever a format.
std::string FillMessageMarkers(std::string_view text, const std::string values[text_message::kValues]);
// The text 2009 shows for a message id (table 17, the second set first when the server asks for
// it); "没有找到广播消息" when none; flags of the found record in *flags (0 when none).
std::string FindBroadcastText(int32_t id, const std::string values[text_message::kValues], uint32_t* flags,
                              bool* found);

void On_SCENE_MSGID_CHATMSG_DOWN(const void* body, int length);
void On_SCENE_MSGID_TEXT_MESSAGE(const void* body, int length);
// Entering a portal region starts the countdown (main layer current, the "WayPoint" transfer
// check of the first target passed); leaving hides it. Bodies too short for what they use do
// nothing.
void On_SCENE_MSGID_TRANSFER_REGION_NOTIFY(const void* body, int length);
void On_SCENE_MSGID_PROTO_REFUSE(const void* body, int length);
void On_SCENE_MSGID_SERVER_NAME_QUERY_RSP(const void* body, int length);
void On_SC_MSGID_CIRCLE1_SYNC(const void* body, int length);
void On_GM_MSGID_CMD_RSP(const void* body, int length);

void BindSceneTextHandlers(NetSystem& net);
