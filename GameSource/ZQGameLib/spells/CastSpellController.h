// The local player's hand casts: a cast is checked, predicted as a spell instance and requested
// from the server (6012, SPELL_CAST); the queue of next actions (walk to a target, cast when in
// range, keep the automatic attack going) and the automatic attack's timer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "GameSource/ZQGameLib/navigation/TargetTracker.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "scenegraph/core/object/NiRefObject.h"

// The cast request's record: SpellID u32, RequestFlow u64, TargetType u8, TARGET_PARAM (24-byte
// union: Rid u64; PosInMap X, Y i32; LineInMap X, Y, X2, Y2 i32; ZQ_MAP_POSITION members unused).
namespace SpellCastAt {
constexpr size_t SpellID = 0, RequestFlow = 4, TargetType = 12, TargetParam = 13, Size = 37;
constexpr size_t ParamSize = 24;
}  // namespace SpellCastAt

// The 37 bytes of 6012 for an instance's spell, serial and target kind and the target's
// parameters (points truncate toward zero and saturate).
void BuildSpellCastRecord(uint32_t spellId, uint64_t serial, const SpellTarget& target, uint8_t out[SpellCastAt::Size]);

class CastSpellController;

// A next action of the player; Execute runs once per frame while it is the current one.
class IActorSpellAction {
public:
  explicit IActorSpellAction(CastSpellController* controller) : m_controller(controller) {}
  virtual ~IActorSpellAction() = default;
  virtual void Execute(float seconds) = 0;
  virtual void Reset() {}
  void SetController(CastSpellController* controller) { m_controller = controller; }

protected:
  CastSpellController* m_controller;
};

class AxNextActorAction_None : public IActorSpellAction {
public:
  using IActorSpellAction::IActorSpellAction;
  void Execute(float) override {}
};

// Hands its walk to the player once the player is free.
class AxNextActorAction_Move : public IActorSpellAction {
public:
  using IActorSpellAction::IActorSpellAction;
  void Execute(float seconds) override;
  void Reset() override { m_tracker = nullptr; }
  void SetTracker(TargetTracker* tracker);
  TargetTracker* GetTracker() const { return m_tracker; }

private:
  NiPointer<TargetTracker> m_tracker;
};

// Approaches and casts the queued spell once the player is free and the spell is not cooling.
class AxNextActorAction_Spell : public IActorSpellAction {
public:
  using IActorSpellAction::IActorSpellAction;
  void Execute(float seconds) override;
  void Set(int32_t spellId, const SpellTarget& target) { m_spellId = spellId, m_target = target; }
  int32_t GetSpellId() const { return m_spellId; }
  const SpellTarget& GetTarget() const { return m_target; }

private:
  int32_t m_spellId = 0;
  SpellTarget m_target;
};

// Starts the automatic attack whenever the player is free and the attack may run.
class AxNextActorAction_Auto_Spell : public IActorSpellAction {
public:
  using IActorSpellAction::IActorSpellAction;
  void Execute(float seconds) override;
};

class CastSpellController {
public:
  enum Action : int32_t { kActionNone, kActionMove, kActionSpell, kActionAutoSpell, kActionCount };
  static constexpr float kAutoAttackDelay = 0.55f;

  CastSpellController();
  ~CastSpellController();
  CastSpellController(const CastSpellController&) = delete;
  CastSpellController& operator=(const CastSpellController&) = delete;

  // Checks, predicts and requests a cast now; a refusal is shown and voiced, nothing is sent.
  void TryCast(int32_t spellId, const SpellTarget& target);
  // The spell becomes the next action: cast when the player is free and in range.
  void QueueSpell(int32_t spellId, const SpellTarget& target);
  // The walk becomes the next action (the tracker may no longer interrupt a cast); null is ignored.
  void QueueMove(TargetTracker* tracker);
  // Sends 6012 for the instance, fires "CastSpell" and starts the shortcuts' cool-down display.
  // Whether the request left; a failed send cancels the spell's cool-downs and finishes the
  // prediction.
  bool SendCastRequest(USpellInstance* instance, const SpellTarget& target);
  // The public cool-down of the spell's group, and unless the spell is of type 1 its own.
  void StartCooldowns(int32_t spellId);
  void SetEngaged(bool engaged) { m_engaged = engaged; }
  bool IsEngaged() const { return m_engaged; }
  // Drops the automatic attack's flags and the player's combo step.
  void ClearPending();
  // The override auto spell, else the normal attack plus the combo step; 0 without a player.
  int32_t GetAutoSpell() const;
  // The queued spell while the spell action is current, else 0.
  int32_t GetQueuedSpell() const;
  void ResetNextActions();
  // The current next action, then the automatic attack's timer.
  void Tick(float seconds);
  void Update(float seconds);

  // The player's cast phases: whether the automatic attack runs on and whether it may start.
  void SetAutoAttack(bool running, bool allowed) { m_autoRunning = running, m_autoAllowed = allowed; }
  bool IsAutoAttackRunning() const { return m_autoRunning; }
  bool IsAutoAttackAllowed() const { return m_autoAllowed; }
  float GetAutoAttackTimer() const { return m_autoTimer; }
  Action GetCurrentAction() const { return m_current; }
  void SetCurrentAction(Action action) { m_current = action; }
  AxNextActorAction_Move& GetMoveAction() { return m_move; }
  AxNextActorAction_Spell& GetSpellAction() { return m_spell; }
  // The last spell cast by hand (the player's cast phases compare a finished cast with it).
  void SetCurrentSpell(int32_t spellId) { m_currentSpell = spellId; }
  int32_t GetCurrentSpell() const { return m_currentSpell; }

private:
  IActorSpellAction* ActionAt(Action action);

  AxNextActorAction_None m_none{this};
  AxNextActorAction_Move m_move{this};
  AxNextActorAction_Spell m_spell{this};
  AxNextActorAction_Auto_Spell m_autoSpell{this};
  Action m_current = kActionNone;
  bool m_engaged = false;
  bool m_autoRunning = false;
  bool m_autoAllowed = false;
  float m_autoTimer = 0.0f;
  int32_t m_currentSpell = 0;
};
CastSpellController* GetCastSpellController();
