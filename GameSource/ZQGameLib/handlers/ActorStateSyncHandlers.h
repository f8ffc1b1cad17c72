// The full state of one character (16051): its base record, figure and combo records are
// refilled, the character is made (another player) or refreshed, placed with its path and buffs,
// and the scripts hear of its stall, online reward and returning-friend state.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"

class NetSystem;

void On_SCENE_MSGID_ACTOR_STATE_SYNC(const void* body, int length);
// The one point through which a full state's scar reaches the character (the record keeps it).
void ApplyStateSyncScar(uint64_t actorId, const GeBaseInfoData::ScarRecord& scar);
void BindActorStateSyncHandlers(NetSystem& net);
