// The movement messages of the server: each finds its character (the local player for 10002 and
// 10004), keeps the server stamp of the message for the socket, and hands the record to the
// character's movement controller. Short bodies and characters out of view are dropped.
#pragma once

class NetSystem;

void On_SCENE_MSGID_STOP_MOVE_RSP(const void* body, int length);
void On_SCENE_MSGID_BC_MOVE(const void* body, int length);
void On_SCENE_MSGID_MOVE_SYNC(const void* body, int length);
void On_SCENE_MSGID_BC_MOVE_SYNC(const void* body, int length);
void On_SCENE_MSGID_BC_MOVE_CHANGE_ADVANCE(const void* body, int length);

// Binds the five in the in-game table.
void BindMoveHandlers(NetSystem& net);
