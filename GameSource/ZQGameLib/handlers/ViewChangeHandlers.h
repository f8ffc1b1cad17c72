// Message 16011: NPCs, monsters and entities entering and leaving the local player's view. Brief
// lists register ids as pending for their full records, full NPC records build the NPC units,
// leave lists despawn or remove them. Player lists, select lists and the complete view lists are
// dropped here. Every list count is bounded by its array and by the bytes the body holds.
#pragma once

class NetSystem;

void OnViewChangeMessage(const void* body, int length);

// Binds it in the in-game table.
void BindViewChangeHandlers(NetSystem& net);
