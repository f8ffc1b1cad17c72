// Where the help tips find the units they point at: a character (source 0) or an entity the main
// player can use (source 1), projected to the screen at a height above it. The world installs the
// locator when it is entered and takes it away when it is left.
#pragma once
#include <cstdint>

class Unit;

// The unit of the id in the source; null for id 0, an unknown source, a missing unit, or an
// entity that is not a pickable one whose activation test passes.
const Unit* FindHelpTipUnit(uint64_t id, int32_t source);
// The screen point of the unit at the height above its position; false without the unit, the
// scene or a projection.
bool LocateHelpTipUnit(uint64_t id, int32_t source, float height, float& x, float& y);

void InstallHelpTipUnitLocator();
void RemoveHelpTipUnitLocator();
