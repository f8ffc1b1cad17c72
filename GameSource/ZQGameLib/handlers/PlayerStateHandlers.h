// The player's smaller state messages: the attribute refresh (2098), the level-up answer (2096)
// and the seal level (2179). Bodies are read through NetMsgBody; short bodies change nothing.
#pragma once
#include <cstdint>

class NetSystem;

// SCENE_ACTOR_ATTR_UPDATE (324 bytes): the attribute hints, the 63 values into the role's fight
// record (made when missing), the other fields into its base record; observable 8.
void On_SCENE_MSGID_ACTOR_ATTR_UPDATE(const void* body, int length);
// ret, role id, new level, three 64-bit experience values (40 bytes). A refusal for the main
// player is shown (-120007 a box, others category 42); the values and the level are then stored.
void On_SCENE_MSGID_LEVELUP_RSP(const void* body, int length);
// Level byte and value (5 bytes): the seal level (0 kept as -1) and the value (negative as 0).
void On_SCENE_MSGID_LEVEL_LIMIT_NOTIFY(const void* body, int length);
void BindPlayerStateHandlers(NetSystem& net);
