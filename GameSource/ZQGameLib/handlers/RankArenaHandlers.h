// The rank-list and arena answers into their systems; negative rank codes and non-zero enter
// and refuse codes show their game texts first.
#pragma once

class NetMsgBody;

void On_RANKING_MSGID_RANKING_DATA_RSP(const NetMsgBody& body);
void On_RANKING_MSGID_RANKING_COUNT_RSP(const NetMsgBody& body);
void On_RANKING_MSGID_RANKING_KEY_RSP(const NetMsgBody& body);

void On_ARES_MSGID_ACTOR_INFO_SYNC(const NetMsgBody& body);
void On_ARES_MSGID_LEVEL_INFO_RSP(const NetMsgBody& body);
void On_ARES_MSGID_LEVEL_SIGN_RSP(const NetMsgBody& body);
void On_ARES_MSGID_ACTOR_SIGN_RSP(const NetMsgBody& body);
void On_ARES_MSGID_ACTOR_ENTER_RSP(const NetMsgBody& body);  // also the refuse answer
void On_ARES_MSGID_SYNC_LEAVE_SIGN(const NetMsgBody& body);
void On_ARES_MSGID_ACTOR_ARRANGE_SYNC(const NetMsgBody& body);
void On_ARES_MSGID_OPPO_STATE_SYNC(const NetMsgBody& body);
void On_ARES_MSGID_ACTOR_ENTER_TIMEOUT(const NetMsgBody& body);
void On_ARES_MSGID_RESIGN_SYNC(const NetMsgBody& body);
void On_ARES_MSGID_LEVEL_CHANGE_NOTIFY(const NetMsgBody& body);
void On_ARES_MSGID_SELF_SIGN_INFO_SYNC(const NetMsgBody& body);
void On_SC_MSGID_ACTOR_ARES(const NetMsgBody& body);
