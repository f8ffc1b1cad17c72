// The server's scene resource messages, rows of the login-phase handler table so that they work
// from connection on: 2273 asks the client to confirm a map, 2277 answers a player query.
#pragma once

class NetSystem;

// The map id in the second 32-bit field; a body shorter than 8 bytes does nothing.
void On_SCENE_MSGID_MAP_RES_ERROR_NOTIFY(const void* body, int length);
void On_SCENE_MSGID_MAP_RES_QUERY_RSP(const void* body, int length);
// Binds both in handler table 0.
void BindSceneResourceHandlers(NetSystem& net);
