// Handlers of the server's quest synchronisation: the full quest information (7381) and a quest
// counter update (7071), bound in the in-game handler table.
#pragma once
#include <cstddef>
#include <cstdint>

class NetSystem;

inline constexpr uint16_t kQuestInfoMessage = 7381;    // SCENE_MSGID_QUEST_INFO
inline constexpr uint16_t kQuestUpdateMessage = 7071;  // QMI_RSP_UPDATE

// The actor, the server time and the 18800-byte quest record: the actor's quest record (created
// when missing) takes the record; then the instance manager applies the accepted quests and
// handed-in bits, the circle states, the daily and team-random counters and the daily-experience
// days. A short body is refused (logged).
void On_SCENE_MSGID_QUEST_INFO(const void* body, int length);
// quest_id, counter_idx, counter_val, update_ctx: a quest in status 1 or 2 takes the new count; a
// kill or collect objective (types 2, 3, 33) only with a monster (update_ctx type 1), through the
// kill tracker, which holds it until the monster's death shows.
void On_QMI_RSP_UPDATE(const void* body, int length);

// Binds the two handlers above in the in-game handler table.
void BindQuestSyncHandlers(NetSystem& net);
