// The message push handlers of the in-game table: 16711 (push id, time left), 16712 (push id) and
// 16713 (push id, time left) reach the scripts as pushed messages; the answers 2025, 16302, 16702
// and 17208 show the game text of their result code (the second 32-bit field) unless it is 0.
// Bodies shorter than their record are dropped.
#pragma once

class NetSystem;

void On_MSGID_MSGP_ADD(const void* body, int length);
void On_MSGID_MSGP_DEL(const void* body, int length);
void On_MSGID_MSGP_SYNC(const void* body, int length);
void OnResultCodeAnswer(const void* body, int length);
void BindMessagePushHandlers(NetSystem& net);
