// Handlers of the appearance messages: the answer to a change of the equipment-show settings
// (2185). Bodies come as (bytes, length).
#pragma once
#include <cstdint>

class NetSystem;

inline constexpr uint16_t kChangeEquipShowConfigAnswer = 2185;  // SCENE_MSGID_CHANGE_EQUIP_SHOW_CONFIG_RSP

// The body's first 32-bit value is a result code: a code other than 0 shows its game text. A
// null or short body shows nothing.
void On_SCENE_MSGID_CHANGE_EQUIP_SHOW_CONFIG_RSP(const void* body, int length);

// Binds the handler above in the in-game handler table.
void BindAppearanceHandlers(NetSystem& net);
