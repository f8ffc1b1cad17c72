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
// Soul-gem experience goods are tested first (a screen notice and false when no soul-gem
// equipment is worn); otherwise the use request; true when it was made.
bool AxUseItem(client_id_type item);

// The use request of an item (2054: its bag position, use type 0, 8 zero bytes): 0 when made,
// -1 without the item manager or the item.
int32_t AxRequestUseItem(client_id_type item);
