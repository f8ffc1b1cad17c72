// Handlers of the split state broadcasts: the typed change lists of a character (16021, at most
// 32 entries) and of an NPC or monster (16031, at most 4), an entity's state (16041), a monster's
// transformation (2086), a switch of the logic map (2157), entity activation (1006, 1007) and a
// gameplay value (2213). Bodies come as (bytes, length); counts are clamped to the record and to
// the bytes present; names are read to their field width.
#pragma once
#include <cstdint>

class NetSystem;

void On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE(const void* body, int length);
void On_SCENE_MSGID_BC_SPLIT_NPC_STATE(const void* body, int length);
void On_SCENE_MSGID_BC_ENTITY_STATE(const void* body, int length);
void On_SCENE_MSGID_MONSTER_CHANGE_TYPE(const void* body, int length);
void On_SCENE_MSGID_SWITCH_LOGIC_MAP(const void* body, int length);
void On_SCENE_MSGID_ENTITY_ACTIVATE_RSP(const void* body, int length);
void On_SCENE_MSGID_ENTITY_ACTIVATE_READ(const void* body, int length);
void On_SCENE_MSGID_GAMEPLAY_NOTIFY_CLIENT(const void* body, int length);

// The game procedure's reload of the current map's data after a logic-map switch.
void SetLogicMapReloader(bool (*reload)());

// When the main player and its actor exist: no mount, then the actor's animation rate 1.0.
void DismountMainPlayer();

// Binds the handlers above in the in-game table.
// The main player's prestige: one camp's state (2160) or values (2161), or all camps (2162).
void On_SCENE_MSGID_PRESTIGE_STATE_SYNC(const void* body, int length);
void On_SCENE_MSGID_PRESTIGE_VALUE_SYNC(const void* body, int length);
void On_SCENE_MSGID_PRESTIGE_FULL_SYNC(const void* body, int length);
void BindUnitStateHandlers(NetSystem& net);
