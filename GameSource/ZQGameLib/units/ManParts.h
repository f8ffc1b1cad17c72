// The parts a character embeds besides its states: the movement controller and the dash mover
// (UnitMoveController.h), the state buffer of control effects in least form (what the character
// asks of it is counted), and the world services a character reaches above its layer.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/units/UnitMoveController.h"
#include "base/GeTypes.h"

class GeActor;
class Man;
class Unit;
class AxBuffRes;
class UCinematicDataInstance;

// Reacts to the buffs added to and removed from a character.
class Buffer {
public:
  virtual ~Buffer() = default;
  virtual void OnBuffAdded(const AxBuffRes* buff) = 0;
  virtual void OnBuffRemoved(const AxBuffRes* buff) = 0;
  void SetOwner(Man* owner) { m_owner = owner; }
  Man* GetOwner() const { return m_owner; }

protected:
  Man* m_owner = nullptr;
};

// The control effects of a character's state buffs (type 3; the kind is the buff's first
// parameter): stealth, root, stun, untargetable, silence. Root and stun end with the last buff
// that holds them.
class StateBuffer : public Buffer {
public:
  static constexpr int32_t kKinds = 18;

  StateBuffer() { InitHandlers(); }
  void InitHandlers();
  void OnBuffAdded(const AxBuffRes* buff) override;
  void OnBuffRemoved(const AxBuffRes* buff) override;
  // The character's buff changes: kinds 0 and 1 add, 2 and 3 remove.
  void AddEffect(const AxBuffRes* buff, int32_t) {
    ++m_added;
    OnBuffAdded(buff);
  }
  void RemoveEffect(const AxBuffRes* buff, int32_t) {
    ++m_removed;
    OnBuffRemoved(buff);
  }
  int32_t GetAddedCount() const { return m_added; }
  int32_t GetRemovedCount() const { return m_removed; }
  const std::vector<uint64_t>& GetHolders(int32_t kind) const { return m_holders[kind >= 0 && kind < kKinds ? kind : 0]; }

private:
  using Handler = void (StateBuffer::*)(const AxBuffRes* buff);
  // The kind of a state buff; -1 for other buffs and kinds outside the tables.
  static int32_t KindOf(const AxBuffRes* buff);
  void Nothing(const AxBuffRes*) {}
  void StealthOn(const AxBuffRes*);
  void StealthOff(const AxBuffRes*);
  void RootOn(const AxBuffRes* buff);
  void RootOff(const AxBuffRes* buff);
  void StunOn(const AxBuffRes* buff);
  void StunOff(const AxBuffRes* buff);
  void UntargetableOn(const AxBuffRes*);
  void UntargetableOff(const AxBuffRes*);
  void SilenceOn(const AxBuffRes*);
  void SilenceOff(const AxBuffRes*);

  Handler m_onAdd[kKinds] = {};
  Handler m_onRemove[kKinds] = {};
  std::vector<uint64_t> m_holders[kKinds];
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
  // The sound manager: a sound of a kind by its key text, a sound by its id.
  void (*playSoundByKind)(int32_t kind, const char* key) = nullptr;
  void (*playSoundById)(int32_t id) = nullptr;
  // The main procedure's action-lock mark evaluated again (a stall closed).
  void (*refreshActionLock)() = nullptr;
  // The script panel switch ("SwitchScriptPanel" with the panel's name and the mode).
  void (*switchScriptPanel)(const char* panel, int32_t mode) = nullptr;
  // The owner of the stall the local player is viewing (0: none).
  uint64_t (*viewedStallOwner)() = nullptr;
  // The quest trigger manager checks its triggers again (the mount changed).
  void (*recheckQuestTriggers)() = nullptr;
  // A game text of the category by its key.
  void (*showTextByKey)(int32_t category, const char* key) = nullptr;
  // The main procedure's two selected-actor slots (hovered, last picked): whether the unit holds
  // one; the unit in the first (the second cleared); both cleared.
  bool (*isSelectedUnit)(const Unit* unit) = nullptr;
  void (*selectUnit)(Unit* unit) = nullptr;
  void (*clearSelectedUnits)() = nullptr;
  // The companion summoned by the player of the id goes.
  void (*removeShikigami)(uint64_t ownerId) = nullptr;
  // The quest-instance manager's escort cart: its id and the soul counts; false without one.
  bool (*questCart)(uint64_t& cartId, int32_t& collected, int32_t& required) = nullptr;
};
void SetManWorldHooks(const ManWorldHooks& hooks);
const ManWorldHooks& GetManWorldHooks();
