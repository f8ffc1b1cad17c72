// What the item slot groups read of the game: the items' display facts, their tooltips and the
// goods cool-downs; and the bag panel's wearing of equipment and soul-gem goods.
#pragma once

void InstallItemSlotHooks();
// Back to the groups' own answers.
void RemoveItemSlotHooks();
