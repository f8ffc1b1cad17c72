// What the substitute missions' availability reads of the world: the current map's uid, the
// player's circle quests and quest states, the tower, the achievements, the role's level and the
// to-do list's entries.
#pragma once

void InstallSubstituteWorldHooks();
