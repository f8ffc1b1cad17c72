// What the achievements reach of the world: the main player's effect, battle hints, the two
// achievement panels of the main layer and the observable channels.
#pragma once

void InstallAchievementHooks();
// Leaves every entry unset.
void RemoveAchievementHooks();
