// What the quest kill tracker and the escort carriage reach of the running game: the characters in
// view, the battle hints, sounds, game texts and the main player's scene arrow.
#pragma once
#include <cstdint>

// Installs the hooks (part of InstallManWorldHooks); removal leaves every entry unset.
void InstallQuestCombatHooks();
void RemoveQuestCombatHooks();
// A unit's death is shown: its held kill reports (experience, quest counters, combos) follow.
void ShowKillReports(uint64_t unitId);
