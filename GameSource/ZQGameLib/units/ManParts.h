// The parts a character embeds besides its states: the movement controller and the dash mover
// (UnitMoveController.h), the state buffer of control effects in least form (what the character
// asks of it is counted), and the world services a character reaches above its layer.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/units/UnitMoveController.h"
#include "base/GeTypes.h"

class GeActor;
class Man;
class AxBuffRes;
class UCinematicDataInstance;

// The control effects of a character's state buffs.
class StateBuffer {
public:
  void SetOwner(Man* owner) { m_owner = owner; }
  void AddEffect(const AxBuffRes* buff, int32_t value) { ++m_added; }
  void RemoveEffect(const AxBuffRes* buff, int32_t value) { ++m_removed; }
  int32_t GetAddedCount() const { return m_added; }
  int32_t GetRemovedCount() const { return m_removed; }

private:
  Man* m_owner = nullptr;
  int32_t m_added = 0;
  int32_t m_removed = 0;
};

// What characters reach of the game above their layer; the world installs its own, unset
// entries do nothing.
struct ManWorldHooks {
  // The quest kill tracker: the id was killed.
  void (*killed)(uint64_t id) = nullptr;
  // The scar system refreshes the scar text of the id.
  void (*refreshScar)(uint64_t id) = nullptr;
  // The entity manager: the character of the id died.
  void (*died)(uint64_t id) = nullptr;
  // The main procedure's action-lock mark.
  void (*setActionLock)() = nullptr;
  // The local player asks to get off its mount.
  void (*requestDismount)() = nullptr;
  // Whether the local player has a cast instance running.
  bool (*isCasting)() = nullptr;
  // The stall caption of the main interface follows the character.
  void (*moveStallCaption)(uint64_t id, const char* name, const GePoint3& at, bool ground, const float colour[4]) =
      nullptr;
  void (*removeStallCaption)(uint64_t id) = nullptr;
  // The attachment registry forgets the actor.
  void (*forgetActor)(GeActor* actor) = nullptr;
  // Stops a sound of the audio module.
  void (*stopSound)(int32_t handle) = nullptr;
};
void SetManWorldHooks(const ManWorldHooks& hooks);
const ManWorldHooks& GetManWorldHooks();
