// The full state of one character (16051): its base record, figure and combo records are
// refilled, the character is made (another player) or refreshed, placed with its path and buffs,
// and the scripts hear of its stall, online reward and returning-friend state.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"

class NetSystem;
struct tagACTOR_SCAR_INFO;
typedef struct tagACTOR_SCAR_INFO ACTOR_SCAR_INFO;
struct tagSELF_SYNC_INFO;
typedef struct tagSELF_SYNC_INFO SELF_SYNC_INFO;

void On_SCENE_MSGID_ACTOR_STATE_SYNC(const void* body, int length);
// A full state's scar goes through the scar system: record, then the character's display.
void ApplyStateSyncScar(uint64_t actorId, const ACTOR_SCAR_INFO& scar);
// Step 2: the character's base record reset and filled from the full state.
void FillStateSyncBaseInfo(GeBaseInfoData& base, const SELF_SYNC_INFO& info, bool isMain);
void BindActorStateSyncHandlers(NetSystem& net);
