// Handlers of the server's achievement and statistic messages, bound in the in-game handler
// table: each hands the body to the achievement manager.
#pragma once

class NetSystem;

// ACTOR_ACHV_INFO (7531): the completed achievements, once per stay in the world.
void On_AMI_RSP_INIT_ACHV(const void* body, int length);
// RSP_ACHV_COMPLETE (7511): the answer to a completion request.
void On_AMI_RSP_COMPLETE(const void* body, int length);
// ACHV_COMPLETE_NOTICE (7571): some player completed an achievement.
void On_AMI_ACHV_COMPLETE_NOTICE(const void* body, int length);
// ACTOR_STATISTIC_INFO (7601) and STATISTIC_RECORD (7602): the player's statistics.
void On_STT_RSP_INIT(const void* body, int length);
void On_STT_RSP_CHANGE(const void* body, int length);

void BindAchievementHandlers(NetSystem& net);
