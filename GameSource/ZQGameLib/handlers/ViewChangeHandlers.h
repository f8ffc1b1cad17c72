// Message 16011: other players, NPCs, monsters and entities entering and leaving the local
// player's view. Player briefs create and place the players and register them for their records;
// NPC and entity briefs register ids as pending; full records build the units; select and
// hit-point lists fill the base records; leave lists despawn players and NPCs, let triggers and
// traps expire and remove the rest; view pages are assembled by the pending registry. Every list
// count is bounded by its array and by the bytes the body holds.
#pragma once

class NetSystem;

void OnViewChangeMessage(const void* body, int length);

// Binds it in the in-game table.
void BindViewChangeHandlers(NetSystem& net);
