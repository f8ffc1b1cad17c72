// The small world systems' messages of the in-game table: the memory gate (2164, 15101), the
// substitutes (17102, 17103, 17122, 17124) and the drift bottles (17202, 17203, 17205, 17206).
// The gate's messages do nothing without a portal.
#pragma once

class NetSystem;

void On_SCENE_MSGID_ST_INFO_SYNC(const void* body, int length);
void On_STORAGE_TRANS_MSG_RSP(const void* body, int length);
void On_SUBSTITUTE_CSMSGID_DATA_SYNC(const void* body, int length);
void On_SUBSTITUTE_CSMSGID_START_WORK_RSP(const void* body, int length);
void On_SUBSTITUTE_CSMSGID_COMPLETE_IMMEDIATELY_MONEY_RSP(const void* body, int length);
void On_DRIFTER_MSGID_THROW_RSP(const void* body, int length);
void On_DRIFTER_MSGID_OBTAIN_SYNC(const void* body, int length);
void On_DRIFTER_MSGID_OBTAIN_REPLY_RSP(const void* body, int length);
void On_DRIFTER_MSGID_OBTAIN_REPLY_SYNC(const void* body, int length);

void BindWorldSystemHandlers(NetSystem& net);
