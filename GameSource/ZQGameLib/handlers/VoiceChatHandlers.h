// The voice chat messages of the in-game handler table (15901, 15911, 15921, 15931, 15941,
// 15953) into HWChatSystem; bodies shorter than their fields are dropped with one log line.
#pragma once

class NetSystem;

void On_PZTALK_INVITATION_REQ_ACK_MSGID(const void* body, int length);
void On_PZTALK_INVITATION_JOIN_REQ_MSGID(const void* body, int length);
void On_PZTALK_INVITATION_RSP_MSGID(const void* body, int length);
void On_PZTALK_INFO_NOTIFY_ACK_MSGID(const void* body, int length);
void On_PZTALK_INFO_FORWARD_MSGID(const void* body, int length);
void On_PZTALK_TEAM_INVITATION_JOIN_REQ_MSGID(const void* body, int length);
// Binds the handlers above in the game table and gives HWChatSystem its invitation text.
void BindVoiceChatHandlers(NetSystem& net);
