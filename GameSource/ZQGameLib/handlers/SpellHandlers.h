// Handlers of the spell messages: a refused cast (6021), the events of the player's own casts
// (6041) and the broadcast events of any caster (6051), handed to the current spell manager; the
// full list of learned spell groups (6131, at most 128 entries) into the spell book; buffs added
// (6211), removed (6221) and updated (6231) on a character's base record, the spell messages'
// buff part applied the same way.
// Bodies come as (bytes, length); nothing outside the world.
#pragma once

class NetSystem;

void On_RSP_SPELL_CAST_FAIL(const void* body, int length);
void On_RSP_SPELL_CAST_EVENT(const void* body, int length);
void On_BCMSG_SPELL_CAST_EVENT(const void* body, int length);
// The learned list (needs the spell-level table): after the first list of a stay in the world,
// every spell the book did not hold is placed (when the spell manager knows it), announced on
// chat channel 19 and played on the main player; the book then takes the list.
void On_SYNC_SPELL_LEARN_ALL(const void* body, int length);
void On_SYNC_ADD_BUFF(const void* body, int length);
void On_SYNC_DEL_BUFF(const void* body, int length);
void On_SYNC_BUFF_DATA(const void* body, int length);

// Binds the handlers above in the in-game handler table, and the spell messages' buff part.
void BindSpellHandlers(NetSystem& net);
