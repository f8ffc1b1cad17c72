// The server's remaining notices: the server-close countdown (251, "ServerClose" with the seconds
// left) and the secondary-password answers (14771-14861, into AxPassportManager) of the login
// table; a character starting or ending a stall (13011, actions 2600 and 2602) and the
// extra-experience answers (2144-2146: a failure as a category-33 text, a success to the scripts'
// "AxExtraExp_Get", "AxExtraExp_Freeze", "AxExtraExp_Unfreeze" with its time and limit flag) of the
// in-game table. Bodies shorter than their fields are dropped with one log line.
#pragma once

class NetSystem;

void On_LOGIN_MSGID_CLOSE_SERVER_NOTIFY(const void* body, int length);
void On_SEC_PASSWD_MSGID_QUERY_RSP(const void* body, int length);
void On_SEC_PASSWD_MSGID_ADD_RSP(const void* body, int length);
void On_SEC_PASSWD_MSGID_MODIFY_RSP(const void* body, int length);
void On_SEC_PASSWD_MSGID_DEL_RSP(const void* body, int length);
void On_SEC_PASSWD_MSGID_CNL_DEL_RSP(const void* body, int length);
void On_SEC_PASSWD_MSGID_CHK_ASK(const void* body, int length);
void On_SEC_PASSWD_MSGID_CHK_RSP(const void* body, int length);
void On_PITCH_MSGID_BC_PITCH_STATUS(const void* body, int length);
void On_SCENE_MSGID_DRAW_EXTRA_EXP_RSP(const void* body, int length);
void On_SCENE_MSGID_FREEZE_EXTRA_EXP_RSP(const void* body, int length);
void On_SCENE_MSGID_UNFREEZE_EXTRA_EXP_RSP(const void* body, int length);

void BindServerNoticeHandlers(NetSystem& net);
