// Handlers of the server's answers to the player's quest requests: accept (7021), hand-in (7041),
// cancel (7061), failure (7081), skip (7131) and a circle quest's replacement (7153). Each moves
// the quest's state and the accepted list, builds or drops its objective triggers, walks the
// answer's result list, tells the quest interface (traces and trees) and plays the answer's sound
// and script event.
#pragma once
#include <cstddef>
#include <cstdint>

class NetMsgBody;

class NetSystem;

inline constexpr uint16_t kQuestAcceptAnswer = 7021;   // QMI_RSP_ACCEPT
inline constexpr uint16_t kQuestCommitAnswer = 7041;   // QMI_RSP_COMMIT
inline constexpr uint16_t kQuestCancelAnswer = 7061;   // QMI_RSP_CANCEL
inline constexpr uint16_t kQuestFailNotice = 7081;     // QMI_RSP_FAIL
inline constexpr uint16_t kQuestSkipAnswer = 7131;     // QMI_RSP_SKIP
inline constexpr uint16_t kQuestReplaceAnswer = 7153;  // QMI_RSP_REPLACE

// req_id, req_type, quest_id, result_count, 20 results, ret (3354 bytes).
void On_QMI_RSP_ACCEPT(const void* body, int length);
// quest_id, result_count, 20 results, ret (3349 bytes); cancel and skip alike.
void On_QMI_RSP_COMMIT(const void* body, int length);
void On_QMI_RSP_CANCEL(const void* body, int length);
void On_QMI_RSP_SKIP(const void* body, int length);
// quest_id.
void On_QMI_RSP_FAIL(const void* body, int length);
// server_time, ret, replaced_quest_id, quest_id, circle_id (20 bytes).
void On_QMI_RSP_REPLACE(const void* body, int length);

// The answers' result list (result_array): 20 entries of 167 bytes, result_type and its union
// (circle_sync with server_timestamp; circle_id, circle_type, server_ts of a finish, then its
// actor_lvl, today_fini_num, open_gametime and accu_exp_obtained, unused; actor_rid and errcode of a
// team-accept failure; tl_rid; teammate_rid and the count still waiting).
namespace quest_results {
constexpr size_t kEntrySize = 167, kMaxEntries = 20, kListSize = kEntrySize * kMaxEntries;
constexpr uint8_t kCircleSync = 27, kCircleFinish = 31, kTeamAcceptFail = 40, kSummonStart = 41,
                  kSummonAgree = 42, kSummonReject = 43, kSummonTimeout = 44;
constexpr int32_t kQuestListObservable = 9, kCircleObservable = 10;
constexpr int32_t kAcceptSound = 25, kCommitSound = 26, kCancelSound = 27, kShareSound = 28;
}  // namespace quest_results

// Walks the first count entries (at most 20, none for a count of 0 or less) of the list at offset
// of the body for the quest and its request kind: circle syncs (27) and finishes (31) into the
// circle records, team-accept results (40-44) to the quest interface; other types are passed over.
void WalkQuestResults(int32_t count, const NetMsgBody& body, size_t offset, int32_t questId, int32_t kind);
// "FireEvent"("QuestAccessSuccess", quest) and "FireEvent"("QuestCommitSuccess", quest).
void FireQuestAccessSuccess(int32_t questId);
void FireQuestCommitSuccess(int32_t questId);

void BindQuestAnswerHandlers(NetSystem& net);
