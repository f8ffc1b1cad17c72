// Message 16011: other players, NPCs, monsters and entities entering and leaving the local
// player's view. Player briefs create and place the players and register them for their records;
// NPC and entity briefs register ids as pending; full records (every field: paths, functions,
// buffs, owners, looks, PK state) fill the data records and build, place and name the units, and
// records nobody asked for are reported; select and hit-point lists fill the base records; leave
// lists despawn players and NPCs, let triggers and traps expire and remove the rest; complete view
// lists are compared with the objects held, differences reported, missing NPCs and entities asked
// for and surplus ones removed. Every list count is bounded by its array and by the bytes the body
// holds.
#pragma once

class NetSystem;

void OnViewChangeMessage(const void* body, int length);

// Binds it in the in-game table.
void BindViewChangeHandlers(NetSystem& net);
