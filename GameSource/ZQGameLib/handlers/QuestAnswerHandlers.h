// Handlers of the server's answers to the player's quest requests: accept (7021), hand-in (7041),
// cancel (7061), failure (7081), skip (7131) and a circle quest's replacement (7153). Each moves
// the quest's state and the accepted list, builds or drops its objective triggers and tells the
// quest interface (traces and trees).
#pragma once
#include <cstdint>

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

void BindQuestAnswerHandlers(NetSystem& net);
