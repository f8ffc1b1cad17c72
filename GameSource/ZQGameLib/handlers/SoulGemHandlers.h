// The soul gem's server messages: its synchronisation (2151), the matrix durability (2152), the
// answers to the soul-gem operations (2150) and a new spell (2148).
#pragma once

class NetSystem;

void On_SCENE_MSGID_SHIKIGAMI_SYNC_INFO(const void* body, int length);
void On_SCENE_MSGID_MATRIX_DUR_SYNC(const void* body, int length);
void On_SCENE_MSGID_SHIKIGAMI_OPERATE_RSP(const void* body, int length);
void On_SCENE_MSGID_SHIKIGAMI_NEW_SPELL(const void* body, int length);

void BindSoulGemHandlers(NetSystem& net);
