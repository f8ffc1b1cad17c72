/*
 * Gives units access to the surrounding world through one shared, file-local set of function
 * pointers. Each query looks at its own pointer when called, so a partly filled set works: sound
 * and blocking queries fall back to the engine or the map, the others answer with null or false.
 */
#include "GameSource/ZQGameLib/units/UnitServices.h"

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "engine/modules/SoundManager.h"

namespace {
UnitWorldHooks g_worldHooks;
}

void SetUnitWorldHooks(const UnitWorldHooks& hooks) { g_worldHooks = hooks; }
const UnitWorldHooks& GetUnitWorldHooks() { return g_worldHooks; }

AxObjectManager* GetUnitObjectManager() { return g_worldHooks.objectManager ? g_worldHooks.objectManager() : nullptr; }

bool GetUnitGroundHeight(float x, float y, float& height) {
  // Written before the hook test, so the caller reads 0 rather than an uninitialised value when no
  // hook is set.
  height = 0.0f;
  return g_worldHooks.groundHeight && g_worldHooks.groundHeight(x, y, height);
}

bool MayUnitBlockAt(AxMapLogic* logic, int32_t x, int32_t y) {
  if (g_worldHooks.mayBlockAt) return g_worldHooks.mayBlockAt(logic, x, y);
  // Without map logic there is nothing to ask, and the unit may block.
  return !logic || logic->RegionPriorityAt(x, y, nullptr);
}

bool StopUnitSound3D(int32_t handle) {
  if (g_worldHooks.stopSound3D) return g_worldHooks.stopSound3D(handle);
  SoundManager* sounds = SoundManager::Current();
  return sounds && sounds->StopEvent3D(handle);
}

bool MoveUnitSound3D(float seconds, int32_t handle, const GePoint3& position) {
  if (g_worldHooks.moveSound3D) return g_worldHooks.moveSound3D(seconds, handle, position);
  SoundManager* sounds = SoundManager::Current();
  return sounds && sounds->SetEvent3DPosition(seconds, handle, position);
}

int32_t PlayUnitSound3D(const char* name, const GePoint3& position) {
  // Checked ahead of the hook, so a hook is not handed a null or empty name.
  if (!name || !*name) return -1;
  if (g_worldHooks.playSound3D) return g_worldHooks.playSound3D(name, position);
  SoundManager* sounds = SoundManager::Current();
  const int32_t id = sounds ? sounds->PlayEvent3D(name, position, 0) : -1;
  // An id of 0 from the engine also counts as not played: 0 becomes -1, 7 stays 7. A hook's answer
  // above is returned unchanged.
  return id > 0 ? id : -1;
}
