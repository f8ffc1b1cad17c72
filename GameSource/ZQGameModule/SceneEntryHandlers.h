// The answer to entering a scene (2001, login-phase table): on success the role's name and
// position are kept for the world, the current map id is set (the scene rules follow), and the
// world is entered, or its map reloaded when it is already current.
#pragma once

class NetSystem;

void On_SCENE_MSGID_ENTER_RSP(const void* body, int length);
void BindSceneEntryHandlers(NetSystem& net);
