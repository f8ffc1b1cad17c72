// The scripts' decorations of characters (head icons, the player icon), the battle statistics of
// other players, the distance to a character, the soul-flight effect and item use. Characters are
// found by id (the player, other players, NPCs); a missing one does nothing or gives false, 0 or -1.
// Main thread only.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"

using client_id_type = uint32_t;

// False for a null image name, a missing character or actor, or an icon the actor refuses.
bool AxSetActorHeadIcon(AxIdType id, unsigned int slot, const char* image, const GePoint& offset, const GeSize& size);
void AxRemoveActorHeadIcon(AxIdType id, unsigned int slot);
void AxClearActorHeadIcon(AxIdType id);
void AxSetPlayerIcon(AxIdType id, const char* icon);

int AxGetPlayerTotalHurt(AxIdType id);
// Damage over fighting time; 0 while the time is not above 0.
double AxGetPlayerDpsValue(AxIdType id);
// The straight-line distance from the main player, truncated; -1 when either is missing.
int AxGetPlayerDistance(AxIdType id);

void AxPlaySoulEffect(client_id_type object, int npcClientId, float value);
// The soul-gem experience stage first (its notice and false when it refuses), then the final use
// step; true when it answered 0.
bool AxUseItem(client_id_type item);

// The final use step of an item (SendUseItem): 0 after a use on the client or a send attempt, -1
// without the item manager or the item or on a refused map transfer, -2 without a network.
int32_t AxRequestUseItem(client_id_type item);
