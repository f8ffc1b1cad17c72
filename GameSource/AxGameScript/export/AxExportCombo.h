// The battle-soul (combo) gauge of the scripts: souls, states, timers and the combo experience of
// a role's combo-battle record, by role id or by watch slot (0 the player, 1 its target, 2-5 the
// team's head frames); the burst request (15851). Without a record getters answer 0 and setters
// do nothing; a watch slot outside 0-5 finds no record.
#pragma once
#include <cstdint>

#include "GameSource/AxGameScript/export/AxExportWatch.h"
#include "GameSource/ZQGameLib/spells/SpellComboExp.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// Gauge states.
enum : int32_t {
  E_CBE_STATE_NOR = 1,
  E_CBE_STATE_COMBO = 2,
  E_CBE_STATE_FULL = 3,
  E_CBE_STATE_BURST = 4,
  E_CBE_STATE_LOSS = 5,
  E_CBE_STATE_INVALID = 6,
};

int32_t AxGetCBESoulNum(AxIdType id);
int32_t AxGetCBESoulNum(ActorWatchType slot);
int32_t AxGetCBETempSoulNum(AxIdType id);
int32_t AxGetCBETempSoulNum(ActorWatchType slot);
int32_t AxGetCBETotalSoulNum(ActorWatchType slot);
int32_t AxGetCBEComboNum(AxIdType id);
int32_t AxGetCBEComboNum(ActorWatchType slot);
uint8_t AxGetCBEState(AxIdType id);
uint8_t AxGetCBEState(ActorWatchType slot);
// The temporary-soul state; 0 unless the gauge is in state 2.
uint32_t AxGetCBETempState(ActorWatchType slot);
uint32_t AxGetTempSoulState(AxIdType id);
int32_t AxGetCBEMaxSoul(AxIdType id);
int32_t AxGetCBEMaxSoul(ActorWatchType slot);
int32_t AxGetCBEBrunSoul(AxIdType id);
bool AxIsBurstSuol(AxIdType id);
uint32_t AxGetCBELeftTime(AxIdType id);
// The seconds left less the time spent in the state, never below 0.
float AxGetCurrentStateLeftTime(AxIdType id);
int32_t AxGetCBEComboTimeout(ActorWatchType slot);
int32_t AxGetCBEComboExperiance();

// The change counter moves only when the soul count differs.
void AxSetCBESoulNum(AxIdType id, int32_t souls);
// Also clears the combo count.
void AxSetCBEState(AxIdType id, uint8_t state);
// Also clears the time spent in the state; 0xFFFFFFFF (a script's -1) is refused.
void AxSetCBELeftTime(AxIdType id, uint32_t seconds);
// Stored without moving the change counter.
void AxSetTempSoulState(AxIdType id, uint32_t state);
// Hands the state to the spell cool-downs of the data sources, when they exist.
void AxSetCdManager_CbeState(uint8_t state);
// Sends 15851 when the player is not bursting and its current and temporary souls reach its
// burst threshold; nothing otherwise.
void AxRequestBurstSoul();
