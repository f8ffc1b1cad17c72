// What units read of the world around them: the world's object manager, the ground height, the
// main player's movement controller, and the sound manager's 3D events. The world installs its
// own while it exists; until then units answer "none" (no id registration, height 0, no notice)
// and sounds go to the engine's current sound manager.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class AxMapLogic;
class AxObjectManager;
class Unit;

struct UnitWorldHooks {
  AxObjectManager* (*objectManager)() = nullptr;
  bool (*groundHeight)(float x, float y, float& height) = nullptr;
  // The main player entered another cell.
  void (*mainPlayerCellChanged)(Unit* unit, int32_t cellX, int32_t cellY) = nullptr;
  // A character's footprint width as its movement layer.
  void (*setMoveLayer)(Unit* unit, int32_t layer) = nullptr;
  // Whether a unit may block the cell it stands on at the integer position; null: the map
  // logic's region query (AxMapLogic::RegionPriorityAt).
  bool (*mayBlockAt)(AxMapLogic* logic, int32_t x, int32_t y) = nullptr;
  // 3D sound events; null: the engine's current sound manager.
  bool (*stopSound3D)(int32_t handle) = nullptr;
  bool (*moveSound3D)(float seconds, int32_t handle, const GePoint3& position) = nullptr;
  int32_t (*playSound3D)(const char* name, const GePoint3& position) = nullptr;
};
void SetUnitWorldHooks(const UnitWorldHooks& hooks);
const UnitWorldHooks& GetUnitWorldHooks();

AxObjectManager* GetUnitObjectManager();
bool GetUnitGroundHeight(float x, float y, float& height);
bool MayUnitBlockAt(AxMapLogic* logic, int32_t x, int32_t y);
bool StopUnitSound3D(int32_t handle);
// False once the sound has ended.
bool MoveUnitSound3D(float seconds, int32_t handle, const GePoint3& position);
// The new event's handle; -1 when nothing played.
int32_t PlayUnitSound3D(const char* name, const GePoint3& position);

