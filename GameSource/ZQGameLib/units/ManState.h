// The states of a character's two layers: the basic layer (stop, move) and the action layer
// (idle, cast, attack, dying, pick, talk, born, transform, stall, knock-back death, chat action,
// stun). A state left is queued on its owner and deleted in the owner's next update.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

// Declares the state objects that carry a character's behaviour, one object for one stay in a
// state. A change asks the current action state with CanChangeTo and the new one with CanEnter;
// Enter, Update and Leave then frame the stay. The base versions of these three keep the elapsed
// time, so overrides call them first. Several counters, such as the combat timer and the flight
// time flown, start from their member initialisers and not from Enter, so a state object must not
// be entered a second time.
class Man;

// The state ids as the scripts see them.
enum ManStateId : int32_t {
  // Scripts use these numbers, so existing values must not shift when an id is added. The base
  // class answers NONE for itself.
  EXPORT_STATE_NONE = 0,
  EXPORT_STATE_STOP = 1,
  EXPORT_STATE_MOVE = 2,
  EXPORT_STATE_IDLE = 3,
  EXPORT_STATE_CAST = 4,
  EXPORT_STATE_ATTACK = 5,
  EXPORT_STATE_DYING = 6,
  EXPORT_STATE_PICK = 7,
  EXPORT_STATE_TALK = 8,
  // Ids 9 to 12 are known by number only: Create returns null for them.
  EXPORT_STATE_MINE = 9,
  EXPORT_STATE_FISH = 10,
  EXPORT_STATE_REST = 11,
  EXPORT_STATE_SUMMON = 12,
  EXPORT_STATE_BORN = 13,
  EXPORT_STATE_TRANS = 14,
  EXPORT_STATE_PITCH = 15,
  EXPORT_STATE_FLYDIE = 16,
  EXPORT_STATE_CHAT_ACTION = 17,
  EXPORT_STATE_DIZZY = 18,
};

class ManState {
public:
  explicit ManState(Man* owner) : m_owner(owner) {}
  // The owner is only pointed to, never deleted here.
  virtual ~ManState() { m_owner = nullptr; }
  ManState(const ManState&) = delete;
  ManState& operator=(const ManState&) = delete;

  // Asked of the current action-layer state before a change; false refuses it.
  virtual bool CanChangeTo(int32_t id) const { return true; }
  // Asked of a new action-layer state; false discards it.
  virtual bool CanEnter() const { return true; }
  virtual int32_t GetId() const { return EXPORT_STATE_NONE; }
  virtual bool IsValid() const { return true; }
  // Seconds since Enter, summed from the frame times.
  virtual void Update(float seconds) { m_time += seconds; }
  virtual void Enter() { m_time = 0.0f; }
  virtual void Leave() { m_time = 0.0f; }
  // Told which action's sequence ended; of the states here, only the transform state listens.
  virtual void OnSequenceEnd(int32_t action) {}
  // Action-layer states: the basic layer changed.
  virtual void OnBasicStateChanged() {}

  Man* GetOwner() const { return m_owner; }
  float GetTime() const { return m_time; }

  // A new state of the id's class; null for ids without one.
  static ManState* Create(Man* owner, int32_t id);
  // The idle fidget timer that all characters share.
  static float& FidgetTimer();

protected:
  // May be null, so overrides test it before use. It must outlive the state.
  Man* m_owner;
  float m_time = 0.0f;
};

// Adds nothing to the base; it tells basic-layer states from action-layer ones by type.
class ManBasicState : public ManState {
public:
  using ManState::ManState;
};

class ManLocalState : public ManState {
public:
  using ManState::ManState;
};

class ManStateStop : public ManBasicState {
public:
  using ManBasicState::ManBasicState;
  int32_t GetId() const override { return EXPORT_STATE_STOP; }
  void Enter() override;
  void Leave() override;
};

class ManStateMove : public ManBasicState {
public:
  using ManBasicState::ManBasicState;
  int32_t GetId() const override { return EXPORT_STATE_MOVE; }
  void Update(float seconds) override;
  void Enter() override;
  void Leave() override;
};

class ManStateIdle : public ManLocalState {
public:
  // Limit of the shared fidget timer; the timer must exceed it, not just reach it.
  static constexpr float kFidgetSeconds = 5.0f;
  using ManLocalState::ManLocalState;
  int32_t GetId() const override { return EXPORT_STATE_IDLE; }
  void Update(float seconds) override;
  void Enter() override;
  void OnBasicStateChanged() override;
};

class ManStateCast : public ManLocalState {
public:
  using ManLocalState::ManLocalState;
  int32_t GetId() const override { return EXPORT_STATE_CAST; }
  void Enter() override;
};

class ManStateAttack : public ManLocalState {
public:
  // Seconds on the combat timer after which attack falls back to idle. The local player's timer
  // pauses while an enemy is targeted.
  static constexpr float kCombatSeconds = 8.0f;
  using ManLocalState::ManLocalState;
  int32_t GetId() const override { return EXPORT_STATE_ATTACK; }
  bool CanChangeTo(int32_t id) const override;
  bool CanEnter() const override;
  void Update(float seconds) override;
  void Enter() override;
  void OnBasicStateChanged() override;
  float GetCombatTimer() const { return m_combatTimer; }

private:
  // Not cleared by Enter: each new attack state starts at 0 because it is a new object.
  float m_combatTimer = 0.0f;
};

class ManStateDying : public ManLocalState {
public:
  using ManLocalState::ManLocalState;
  int32_t GetId() const override { return EXPORT_STATE_DYING; }
  bool CanChangeTo(int32_t id) const override;
  bool CanEnter() const override;
  void Update(float seconds) override;
  void Enter() override;
  void Leave() override;
};

class ManStatePick : public ManLocalState {
public:
  using ManLocalState::ManLocalState;
  int32_t GetId() const override { return EXPORT_STATE_PICK; }
  bool CanChangeTo(int32_t id) const override;
  bool CanEnter() const override;
  void Enter() override;
  void Leave() override;
  void OnBasicStateChanged() override;
};

class ManStateTalk : public ManLocalState {
public:
  using ManLocalState::ManLocalState;
  int32_t GetId() const override { return EXPORT_STATE_TALK; }
  void Enter() override;
  void OnBasicStateChanged() override;
};

class ManStateBorn : public ManLocalState {
public:
  using ManLocalState::ManLocalState;
  int32_t GetId() const override { return EXPORT_STATE_BORN; }
  bool CanChangeTo(int32_t id) const override;
  void Update(float seconds) override;
  void Enter() override;
  void Leave() override;
};

class ManStateTransform : public ManLocalState {
public:
  using ManLocalState::ManLocalState;
  int32_t GetId() const override { return EXPORT_STATE_TRANS; }
  bool CanChangeTo(int32_t id) const override;
  void Update(float seconds) override;
  void Enter() override;
  void Leave() override;
  void OnSequenceEnd(int32_t action) override;
  bool IsTransformed() const { return m_transformed; }

private:
  // True once the model swap step has run and the closing action has started, even if there was no
  // target to change into.
  bool m_transformed = false;
  // Set when the opening action reports its end. It lets Update go on even if that action still
  // counts as current.
  bool m_startEnded = false;
};

class ManStatePitch : public ManLocalState {
public:
  using ManLocalState::ManLocalState;
  int32_t GetId() const override { return EXPORT_STATE_PITCH; }
  bool CanChangeTo(int32_t id) const override;
  void Enter() override;
};

class ManStateFlyDying : public ManLocalState {
public:
  // Units per second for a direction of length 1.
  static constexpr float kFlightSpeed = 1000.0f;
  // The direction is the owner's knock-back vector.
  explicit ManStateFlyDying(Man* owner);
  int32_t GetId() const override { return EXPORT_STATE_FLYDIE; }
  bool CanChangeTo(int32_t id) const override;
  bool CanEnter() const override;
  void Update(float seconds) override;
  void Enter() override;
  void Leave() override;
  float GetFlightTime() const { return m_flightTime; }
  bool IsBlocked() const { return m_blocked; }
  bool HasLanded() const { return m_landed; }

private:
  // Length of the death action; it sets how long the landing turn takes.
  float m_deathLength = 0.0f;
  // Seconds of flight from the model's row, or 0 for none. Update treats 0.01 and less as no
  // flight.
  float m_flightTime = 0.0f;
  // Seconds flown so far, also counted on while the flight is blocked.
  float m_flown = 0.0f;
  float m_speed = kFlightSpeed;
  // Stays true once the way was impassable, off the map range or without a map.
  bool m_blocked = false;
  // Makes the landing turn happen once.
  bool m_landed = false;
  // Copied from the owner at construction and not normalised, so its length scales the speed.
  GePoint3 m_direction{0.0f, 0.0f, 0.0f};
};

class ManStateChatAction : public ManLocalState {
public:
  using ManLocalState::ManLocalState;
  int32_t GetId() const override { return EXPORT_STATE_CHAT_ACTION; }
  void Update(float seconds) override;
  void Enter() override;
  void Leave() override;
  void OnBasicStateChanged() override;
};

// Has no Update of its own, so a stun lasts until a caller changes the action state.
class ManStateDizzy : public ManLocalState {
public:
  using ManLocalState::ManLocalState;
  int32_t GetId() const override { return EXPORT_STATE_DIZZY; }
  bool CanChangeTo(int32_t id) const override;
  void Enter() override;
};
