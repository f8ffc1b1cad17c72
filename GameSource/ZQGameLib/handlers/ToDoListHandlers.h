// The to-do list's messages of the in-game table: the server's counts (16503), the drawn draws
// (16504), the activity value (16505) and a draw's answer (16507, a non-zero result shown as its
// game text). Nothing happens outside the world.
#pragma once

class NetSystem;

void On_TODOLIST_MSGID_LIST_SYNC(const void* body, int length);
void On_TODOLIST_MSGID_LOTTERY_SYNC(const void* body, int length);
void On_TODOLIST_MSGID_POINT_SYNC(const void* body, int length);
void On_TODOLIST_MSGID_LOTTERY_RSP(const void* body, int length);
void BindToDoListHandlers(NetSystem& net);
