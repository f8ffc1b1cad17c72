// The parts a character embeds besides its states: the movement controller, the dash mover and
// the state buffer of control effects, in least form (what the character asks of them is kept
// and counted), and the world services a character reaches above its layer.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/navigation/TargetTracker.h"
#include "base/GeTypes.h"

class GeActor;
class Man;
class AxBuffRes;
class UCinematicDataInstance;

// Where a tracked move goes: a unit's id or a point.
struct UnitTargetDesc {
  uint64_t id = 0;
  GePoint3 point{0.0f, 0.0f, 0.0f};
};

// A move the server broadcast for a character.
struct UnitServerMove {
  GePoint3 from{0.0f, 0.0f, 0.0f};
  GePoint3 to{0.0f, 0.0f, 0.0f};
  float speed = 0.0f;
};


class UnitMoveController {
public:
  // Whether the main player may move now: false without one, while it is dying or forbidden to
  // move, or while one of its movement-blocking flags selected by the mask (bits 0-3) is set.
  static bool CanMove(int32_t mask, bool showTexts);

  void SetOwner(Man* owner) { m_owner = owner; }
  Man* GetOwner() const { return m_owner; }
  void Update(float seconds) { ++m_updates; }
  // Stops the character where it stands.
  void Halt() { ++m_halts; }
  int32_t GetHaltCount() const { return m_halts; }
  int32_t GetUpdateCount() const { return m_updates; }
  int32_t GetMoveLayer() const { return m_moveLayer; }
  void SetMoveLayer(int32_t layer) { m_moveLayer = layer; }
  int32_t GetPassMode() const { return m_passMode; }
  void SetPassMode(int32_t mode) { m_passMode = mode; }
  // The position hold guard: a byte and its timer.
  uint8_t GetHoldGuard() const { return m_holdGuard; }
  float GetHoldGuardTimer() const { return m_holdGuardTimer; }
  void SetHoldGuard(uint8_t guard, float timer) { m_holdGuard = guard, m_holdGuardTimer = timer; }
  // Set while the server moves the character back.
  bool IsServerReturnMove() const { return m_serverReturnMove != 0; }
  void SetServerReturnMove(bool on) { m_serverReturnMove = on ? 1 : 0; }
  void TrackToTarget(const UnitTargetDesc& target, int32_t actionFlag, uint32_t permissions) {
    m_target = target;
    ++m_tracks;
  }
  const UnitTargetDesc& GetTrackedTarget() const { return m_target; }
  int32_t GetTrackCount() const { return m_tracks; }
  void MoveByTracker(TargetTracker* tracker) { m_tracker = tracker; }
  TargetTracker* GetTracker() const { return m_tracker; }
  void ApplyServerMove(const UnitServerMove& move) { m_lastServerMove = move, ++m_serverMoves; }
  int32_t GetServerMoveCount() const { return m_serverMoves; }
  // The server changed the character's speed.
  void OnSpeedChanged(float speed) { m_speed = speed; }
  float GetSpeed() const { return m_speed; }

private:
  Man* m_owner = nullptr;
  int32_t m_updates = 0;
  int32_t m_halts = 0;
  int32_t m_moveLayer = 0;
  int32_t m_passMode = 0;
  uint8_t m_holdGuard = 0;
  float m_holdGuardTimer = 0.0f;
  uint8_t m_serverReturnMove = 0;
  UnitTargetDesc m_target;
  int32_t m_tracks = 0;
  NiPointer<TargetTracker> m_tracker;
  UnitServerMove m_lastServerMove;
  int32_t m_serverMoves = 0;
  float m_speed = 0.0f;
};

// Carries a character to a point for a spell.
class DashMover {
public:
  void SetOwner(Man* owner) { m_owner = owner; }
  void Update(float seconds) {}
  void Start(const GePoint3& point, float value, UCinematicDataInstance* spell) {
    m_point = point;
    m_active = true;
  }
  bool IsActive() const { return m_active; }
  void SetActive(bool on) { m_active = on; }
  const GePoint3& GetPoint() const { return m_point; }

private:
  Man* m_owner = nullptr;
  GePoint3 m_point{0.0f, 0.0f, 0.0f};
  bool m_active = false;
};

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
};
void SetManWorldHooks(const ManWorldHooks& hooks);
const ManWorldHooks& GetManWorldHooks();
