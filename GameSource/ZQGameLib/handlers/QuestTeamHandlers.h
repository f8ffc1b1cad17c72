// Handlers of the quests shared with others and of circle quests: share answers and offers (7171,
// 7181, 7211), team-accept notices (7301, 7331, 7361), the merchant carriage's status (7351) and
// position (5111), circle peeks (7151) and circle syncs (7382). Bound in the in-game table.
#pragma once
#include <cstddef>
#include <cstdint>

class NetSystem;

namespace quest_team {
// RSP_SHARE_QUEST (quest_id, ret), REQ_SHARE_OPEN (from_actor_rid, quest_id), RSP_SHARE_FEEDBACK
// (quest_id, actor_id, actor_name 32, ret).
constexpr size_t kShareSize = 8, kShareOpenQuest = 8, kShareOpenSize = 12;
constexpr size_t kFeedbackName = 12, kFeedbackNameSize = 32, kFeedbackRet = 44, kFeedbackSize = 48;
// RSP_NOTIFY_TEAM_ACCEPT (teamleader_rid, quest_type, id), RSP_TEAMMATE_AGREE (quest_type, id,
// errcode), NOTIFY_TA_INFO (tl_rid, tq_type, tq_id, rst_count, rst_array).
constexpr size_t kNotifyLeader = 0, kNotifyType = 8, kNotifyId = 12, kNotifySize = 16;
constexpr size_t kAgreeType = 0, kAgreeId = 4, kAgreeCode = 8, kAgreeSize = 12;
constexpr size_t kTaType = 8, kTaId = 12, kTaCount = 16, kTaResults = 17;
// NOTIFY_COC_HORSE_STATUS (48 bytes: team_rid, req_count, curr_count, reason, horse_cfg_id,
// monster_ctx, killed_monster_rid, entity_ctx).
constexpr size_t kHorseReq = 8, kHorseCurr = 12, kHorseReason = 16, kHorseCfg = 20, kHorseMonster = 24;
constexpr size_t kHorseKilled = 32, kHorseEntity = 40, kHorseSize = 48;
constexpr int32_t kHorseStates = 7;
// RSP_PEEK_QUEST (server_time, ret, quest_id, circle_info 154).
constexpr size_t kPeekRet = 4, kPeekQuest = 8, kPeekCircle = 12, kPeekSize = 12 + 154;
// COC_DATA_INFO_SYNC (type, then COC_ENTER_INFO: pos_x, pos_y, radius).
constexpr size_t kCocType = 0, kCocX = 4, kCocY = 8, kCocRadius = 12, kCocSize = 16;
constexpr int32_t kCocEnter = 1, kCocMarkKind = 9997, kCocMarkIcon = 1245, kCocLabel = 153, kCellUnits = 104;
constexpr int32_t kWorldMapPanel = 10;
}  // namespace quest_team

void On_QMI_RSP_SHARE(const void* body, int length);
void On_QMI_REQ_SHARE_OPEN(const void* body, int length);
void On_QMI_RSP_SHARE_FEEDBACK(const void* body, int length);
void On_QMI_RSP_NOTIFY_TEAM_ACCEPT(const void* body, int length);
void On_QMI_RSP_TEAMMATE_AGREE(const void* body, int length);
void On_QMI_NOTIFY_TA_INFO(const void* body, int length);
void On_QMI_NOTIFY_COC_HORSE_STATUS(const void* body, int length);
void On_QMI_RSP_PEEK(const void* body, int length);
void On_QMI_CIRCLEQUEST_SYNC(const void* body, int length);
void On_SC_MSGID_COC_INFO(const void* body, int length);

void BindQuestTeamHandlers(NetSystem& net);
