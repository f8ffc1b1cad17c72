// Handlers of the server messages that feed the scene rules: the instance list (2132), the line
// of the current scene (2141) and the dynamic map marks (2174), with the two steps other
// handlers take: map entry (the current map id, then the scene rules) and the local player's PK
// rule of a state synchronisation (16021, 16051). Bodies come as (bytes, length).
#pragma once
#include <cstdint>

class NetSystem;

// GET_INSTANCE_RSP: the current scene takes the list, then the script panel "InstanceSwitch"
// opens ("SwitchScriptPanel"). Nothing outside the world or for a short body.
void On_SCENE_MSGID_GET_INSTANCE_RSP(const void* body, int length);
// SYSTEM_INSTANCE_INDEX_NOTIFY (scene id, line): the current scene's line notice.
void On_SCENE_MSGID_SYSTEM_INSTANCE_INDEX_NOTIFY(const void* body, int length);
// SCENE_MAP_MARK_NOTIFY: the current scene's marks.
void On_SCENE_MSGID_MAP_MARK_NOTIFY(const void* body, int length);

// The map-enter handling's steps for the scene rules: the current map id is stored, then the
// scene manager switches rules.
void EnterSceneRulesMap(uint32_t mapId);
// A state synchronisation's PK rule: the current scene takes it when the character is the local
// player.
void ApplyStateSyncPvpRule(uint64_t actorId, uint8_t pkRule);

// Binds the three handlers above in the in-game handler table.
void BindSceneRuleHandlers(NetSystem& net);
