// Handlers of the mount service: its answers (14622: fostering, breeding, drawing the baby,
// refining) and events (14632: level-ups, the partner's breeding steps, the breeding's end), into
// the breeding panel (42), the refine panel (43) and the character panel's mount page. Bound in
// the in-game table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class NetSystem;

// MOUNT_PKG_RSP (type, result, rsp_data) and MOUNT_PKG_EVENT (type, event_data). The unions'
// members, from their start: fostering bag_pos, foster_id; breeding, commit and cancel their
// result; putting a mount bag_pos; putting stuff bag_type, bag_pos; refining the mount's slot, the result
// code, the kind and three values before and after. Events: a level-up's actor_rid and bag_pos; the partner's mount mount_tid and
// its 92-byte mount_info; the partner's stuff goods_tid and num; a failure's error_code.
namespace mount_msg {
constexpr size_t kRspType = 0, kRspResult = 4, kRspData = 8, kRspSize = 8;
constexpr size_t kEvtType = 0, kEvtData = 4, kEvtSize = 4;
constexpr size_t kRspRecordSize = 8 + 64, kEvtRecordSize = 4 + 96;  // the unions' largest members
constexpr size_t kMountInfoSize = 92;
constexpr size_t kRefineValues = 12;  // a refine record's value pairs, after slot, code and kind
constexpr int32_t kCategory = 29;  // the mounts' game texts
constexpr int32_t kBreedPanel = 42;
// Answer kinds.
constexpr int32_t kFoster = 22, kBreed = 52, kBreedPutMount = 61, kBreedWithdrawMount = 72, kBreedPutStuff = 82,
                  kBreedWithdrawStuff = 92, kBreedCommit = 102, kBreedCancel = 112, kDrawBaby = 132, kEnhance = 142;
// Event kinds.
constexpr int32_t kEvtLevelUp = 2, kEvtBreed = 3, kEvtPutMount = 4, kEvtWithdrawMount = 5, kEvtSyncStuff = 6,
                  kEvtCommit = 7, kEvtCancel = 8, kEvtFail = 9, kEvtSuccess = 10, kEvtDrawBaby = 11;
constexpr int32_t kDrawBabyNoticeKind = 2;
constexpr int32_t kBreedNoticeKind = 2;
constexpr int32_t kOwnMountBag = 4;  // the bag kind of the player's mounts
constexpr int32_t kBreedPlayerPage = 51, kBreedPlayerItem = 160;
// Display items' add reasons: the partner's mount, the partner's stuff, the player's stuff.
constexpr int32_t kPartnerMountReason = 21, kPartnerStuffReason = 22, kOwnStuffReason = 23;
constexpr int32_t kPartnerStuffSlot = 0, kOwnStuffSlot = 1, kPartnerMountSlot = 2;
constexpr int32_t kTempFriendList = 3;
}  // namespace mount_msg

void On_MOUNT_MSGID_RSP(const void* body, int length);
void On_MOUNT_MSGID_EVENT(const void* body, int length);

// "%d小时" for more than 59 minutes (whole hours), else "%d分钟".
std::string BreedDurationText(int32_t minutes);

void BindMountHandlers(NetSystem& net);
