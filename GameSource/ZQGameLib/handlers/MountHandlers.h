// Handlers of the mount service: its answers (14622: fostering, breeding, drawing the baby,
// refining) and events (14632: level-ups, the partner's breeding steps, the breeding's end).
// Bound in the in-game table. The breeding, character and refine panels are not part of this
// client yet: their steps are left out, the texts, events and cinematics are not.
#pragma once
#include <cstddef>
#include <cstdint>

class NetSystem;

// MOUNT_PKG_RSP (type, result, rsp_data) and MOUNT_PKG_EVENT (type, event_data; a level-up's
// actor_rid and bag_pos, a failure's error_code).
namespace mount_msg {
constexpr size_t kRspType = 0, kRspResult = 4, kRspData = 8, kRspSize = 8;
constexpr size_t kEvtType = 0, kEvtData = 4, kEvtSize = 4;
constexpr int32_t kCategory = 29;  // the mounts' game texts
constexpr int32_t kBreedPanel = 42;
// Answer kinds.
constexpr int32_t kFoster = 22, kBreed = 52, kBreedPutMount = 61, kBreedWithdrawMount = 72, kBreedPutStuff = 82,
                  kBreedWithdrawStuff = 92, kBreedCommit = 102, kBreedCancel = 112, kDrawBaby = 132, kEnhance = 142;
// Event kinds.
constexpr int32_t kEvtLevelUp = 2, kEvtBreed = 3, kEvtPutMount = 4, kEvtWithdrawMount = 5, kEvtSyncStuff = 6,
                  kEvtCommit = 7, kEvtCancel = 8, kEvtFail = 9, kEvtSuccess = 10, kEvtDrawBaby = 11;
constexpr int32_t kDrawBabyNoticeKind = 2;
}  // namespace mount_msg

void On_MOUNT_MSGID_RSP(const void* body, int length);
void On_MOUNT_MSGID_EVENT(const void* body, int length);

void BindMountHandlers(NetSystem& net);
