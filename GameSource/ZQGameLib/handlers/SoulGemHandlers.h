// The soul gem's server messages: its synchronisation (2151), the matrix durability (2152), the
// answers to the soul-gem operations (2150) and a new spell (2148).
#pragma once
#include <cstdint>

class NetSystem;

// The shikigami frame's part of the synchronisation (whether the player has a shikigami, its
// type, state and soul), installed by the game module; nothing while unset.
using ShikigamiPanelSync = void (*)(bool hasShikigami, int32_t typeId, int32_t state, int32_t soul);
void SetShikigamiPanelSync(ShikigamiPanelSync sync);

void On_SCENE_MSGID_SHIKIGAMI_SYNC_INFO(const void* body, int length);
void On_SCENE_MSGID_MATRIX_DUR_SYNC(const void* body, int length);
void On_SCENE_MSGID_SHIKIGAMI_OPERATE_RSP(const void* body, int length);
void On_SCENE_MSGID_SHIKIGAMI_NEW_SPELL(const void* body, int length);

void BindSoulGemHandlers(NetSystem& net);
