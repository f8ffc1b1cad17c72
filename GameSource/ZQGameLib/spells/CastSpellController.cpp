/*
 * Predicts the local player's casts and runs the one action that waits for its turn: a move, a
 * spell or the auto attack. TryCast checks a spell, starts it locally with its cool-downs, then
 * sends the request; a failed send undoes the prediction. Queued actions share a single slot, so
 * the latest replaces the one before, and Tick retries it until it can run. Update feeds the auto
 * attack into the same slot once the player is engaged and not casting.
 */
#include "GameSource/ZQGameLib/spells/CastSpellController.h"

#include <cmath>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/spells/SpellEventNotify.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSaturate.h"
#include "net/NetSystem.h"
#include "zqproto.h"

// The request is written by byte offsets, not through the structs, so their sizes must agree with
// the offsets table.
static_assert(sizeof(SPELL_CAST) == SpellCastAt::Size && sizeof(TARGET_PARAM) == SpellCastAt::ParamSize);

namespace {
constexpr int32_t kSpellTypeNoOwnCooldown = 1;
constexpr uint32_t kPublicCooldown = 1, kOwnCooldown = 2;

SpellCastServices& Player() { return GetSpellCastServices(); }

// Both outputs are written even when no cast is running; they start from 0.
bool IsCasting(int32_t* phase = nullptr, int32_t* spellId = nullptr) {
  int32_t id = 0, state = 0;
  const bool casting = Player().GetRunningCast(id, state);
  if (phase) *phase = state;
  if (spellId) *spellId = id;
  return casting;
}

void ClearDynamicBuffConditions() {
  if (SpellCanCast* checker = SpellCanCastInstance::Instance().GetChecker()) checker->ClearBuffConditions();
}
}  // namespace

// The buffer is zeroed first, so parameter bytes a target kind does not use go out as 0. For
// kPointDir with point (100, 50) and point2 (120, 60), offsets 0, 4, 8 and 12 hold 100, 50, 120
// and 60.
void BuildSpellCastRecord(uint32_t spellId, uint64_t serial, const SpellTarget& target, uint8_t out[SpellCastAt::Size]) {
  std::memset(out, 0, SpellCastAt::Size);
  PutLeU32(out, SpellCastAt::SpellID, spellId);
  PutLeU64(out, SpellCastAt::RequestFlow, serial);
  out[SpellCastAt::TargetType] = static_cast<uint8_t>(target.kind & 0xFF);
  uint8_t* param = out + SpellCastAt::TargetParam;
  switch (target.kind) {
    case SpellTarget::kSelf:
    case SpellTarget::kUnit: PutLeU64(param, 0, target.id); break;
    case SpellTarget::kPointDir:
      PutLeU32(param, 8, uint32_t(SaturateToInt32(target.point2.x)));
      PutLeU32(param, 12, uint32_t(SaturateToInt32(target.point2.y)));
      [[fallthrough]];
    case SpellTarget::kPoint:
      PutLeU32(param, 0, uint32_t(SaturateToInt32(target.point.x)));
      PutLeU32(param, 4, uint32_t(SaturateToInt32(target.point.y)));
      break;
    default: break;
  }
}

// ---- next actions

void AxNextActorAction_Move::SetTracker(TargetTracker* tracker) {
  m_tracker = tracker;
  // Changes the caller's tracker itself, clearing one permission bit and keeping the others.
  if (tracker) tracker->SetPermissionFlags(tracker->GetPermissionFlags() & ~TargetTracker::kInterruptsCast);
}

void AxNextActorAction_Move::Execute(float) {
  if (!m_controller) return;
  if (!Player().HasPlayer() || IsCasting()) return;
  // The slot is emptied before the walk starts, so an action queued during that call is not wiped.
  // The local pointer below keeps the tracker alive even if m_tracker is replaced meanwhile.
  m_controller->SetCurrentAction(CastSpellController::kActionNone);
  NiPointer<TargetTracker> tracker = m_tracker;
  Player().WalkByTracker(tracker);
}

void AxNextActorAction_Spell::Execute(float) {
  if (!m_controller) return;
  USpellManager* spells = GetCurrentSpellManager();
  SpellCastServices& player = Player();
  int32_t phase = 0, running = 0;
  const bool hasPlayer = player.HasPlayer();
  const bool casting = hasPlayer && IsCasting(&phase, &running);
  const int32_t type = spells ? spells->GetSpellType(m_spellId) : -1;
  // For types 2 and 5 a repeat of the running spell keeps waiting, even in the not-started phase
  // that the next test would let through.
  if ((type == 2 || type == 5) && (!hasPlayer || casting) && running == m_spellId) return;
  if (!(hasPlayer && (!casting || phase == USpellInstance::kNotStarted))) return;
  if (player.IsPublicCooldownActive(m_spellId)) return;
  int32_t spellId = m_spellId;
  const int32_t base = player.GetNormalAttackBase();
  // Only the base attack itself is shifted by the combo: with base 100 and step 2, a queued 100 is
  // cast as 102, while a queued 101 stays 101.
  if (base != 0 && spellId == base) spellId = base + player.GetComboStep();
  m_controller->SetCurrentAction(CastSpellController::kActionNone);
  player.ApproachAndCast(spellId, m_target, true);
}

// Does not empty the slot itself, so the auto attack runs again on later ticks. The spell is asked
// for each time and thus follows the combo step.
void AxNextActorAction_Auto_Spell::Execute(float) {
  if (!m_controller) return;
  SpellCastServices& player = Player();
  if (!player.HasPlayer() || IsCasting() || !m_controller->IsAutoAttackRunning()) return;
  const int32_t spellId = m_controller->GetAutoSpell();
  if (player.IsPublicCooldownActive(spellId)) return;
  ClearDynamicBuffConditions();
  player.StartAutoAttack(spellId, false);
}

// ---- the controller

CastSpellController::CastSpellController() = default;
CastSpellController::~CastSpellController() = default;

// Any value without its own action maps to m_none, so the result is never null and Tick can call
// it untested.
IActorSpellAction* CastSpellController::ActionAt(Action action) {
  switch (action) {
    case kActionMove: return &m_move;
    case kActionSpell: return &m_spell;
    case kActionAutoSpell: return &m_autoSpell;
    default: return &m_none;
  }
}

// A target of kind kNone is dropped silently, while a failed check or an active public cool-down
// is reported to the player.
void CastSpellController::TryCast(int32_t spellId, const SpellTarget& target) {
  if (target.kind == SpellTarget::kNone) return;
  USpellManager* spells = GetCurrentSpellManager();
  SpellCastServices& player = Player();
  if (!spells || !player.HasPlayer()) return;
  SpellCanCastInstance& checker = SpellCanCastInstance::Instance();
  const int32_t failure = checker.Check(uint32_t(spellId), 0, &target, 0, 0);
  if (failure != kSpellFailNone) {
    checker.ReportFailure(failure);
    return;
  }
  if (player.IsPublicCooldownActive(spellId)) {
    checker.ReportFailure(kSpellFailNoCD);
    return;
  }
  NiPointer<USpellInstance> instance = spells->CreateInstance(spellId);
  if (!instance) return;
  const uint64_t playerId = player.GetPlayerId();
  instance->SetCasterId(playerId);
  instance->SetOwner(playerId);
  instance->SetTarget(target);
  instance->Start(spells->GetTime());
  // The old cast is cancelled before the new one is registered; the other way round, the cancel
  // would hit the new cast.
  player.CancelCurrentSpell(true, true, false);
  player.SetRunningCast(instance);
  StartCooldowns(spellId);
  m_currentSpell = spellId;
  SendCastRequest(instance, target);
}

bool CastSpellController::SendCastRequest(USpellInstance* cast, const SpellTarget& target) {
  if (!cast) return false;
  // Holds a reference, because the failure path drops the cast from the manager and the player
  // while still using it.
  NiPointer<USpellInstance> instance = cast;
  const int32_t spellId = static_cast<int32_t>(instance->GetSpellId());
  SpellTarget sent = target;
  // The kind comes from the instance, the id and points from the argument; the kind decides which
  // of them are written.
  sent.kind = instance->GetTarget().kind;
  uint8_t body[SpellCastAt::Size];
  BuildSpellCastRecord(uint32_t(spellId), instance->GetRequestSerial(), sent, body);
  NetSystem* net = GetNetSystem();
  const bool sentOk = net && net->SendMessage(REQ_SPELL_CAST, body, int(sizeof body));
  if (!sentOk) {
    // Nothing reaches the server: no answer would end the prediction or its cool-downs.
    if (SpellCDMgr* cooldowns = GetLocalSpellCooldowns()) cooldowns->CancelCooldown(spellId);
    Player().RemoveCooldowns(spellId);
    instance->SetState(USpellInstance::kEnded);
    SpellInstanceFinish(instance);
    if (USpellManager* spells = GetCurrentSpellManager()) spells->RemoveClient(instance->GetRequestSerial());
    int32_t running = 0, phase = 0;
    // The running cast is cleared only if it still has this spell id, so a different cast is left
    // alone.
    if (Player().GetRunningCast(running, phase) && running == spellId) Player().SetRunningCast(nullptr);
    return false;
  }
  int32_t group = 0;
  if (USpellManager* spells = GetCurrentSpellManager(); spells && spells->FindSpellGroup(spellId, group))
    FireSpellScriptEvent("CastSpell", group, spellId);
  GameInterface& ui = GetGameInterface();
  ui.StartSpellCooldown(spellId, 0);
  ui.UpdateSpellState(spellId, 0);
  return true;
}

// Type 1 starts only the public cool-down. Without a spell manager the type is -1, so both are
// started.
void CastSpellController::StartCooldowns(int32_t spellId) {
  SpellCastServices& player = Player();
  if (!player.HasCooldownManager()) return;
  player.StartCooldown(spellId, kPublicCooldown);
  USpellManager* spells = GetCurrentSpellManager();
  const int32_t type = spells ? spells->GetSpellType(spellId) : -1;
  if (type != kSpellTypeNoOwnCooldown) player.StartCooldown(spellId, kOwnCooldown);
}

void CastSpellController::QueueSpell(int32_t spellId, const SpellTarget& target) {
  m_spell.SetController(this);
  m_spell.Set(spellId, target);
  ClearDynamicBuffConditions();
  m_current = kActionSpell;
}

// A null tracker is ignored and leaves the action already queued in place.
void CastSpellController::QueueMove(TargetTracker* tracker) {
  if (!tracker) return;
  m_move.SetController(this);
  m_move.SetTracker(tracker);
  m_current = kActionMove;
}

// Stops the auto attack and resets the combo; m_current is not touched, so a queued move or spell
// still runs.
void CastSpellController::ClearPending() {
  m_autoRunning = m_autoAllowed = false;
  Player().ResetComboStep();
}

// A nonzero override wins over the combo: override 300 gives 300, otherwise base 100 with step 1
// gives 101.
int32_t CastSpellController::GetAutoSpell() const {
  SpellCastServices& player = Player();
  if (!player.HasPlayer()) return 0;
  if (const int32_t override = player.GetAutoSpellOverride()) return override;
  return player.GetNormalAttackBase() + player.GetComboStep();
}

int32_t CastSpellController::GetQueuedSpell() const {
  return m_current == kActionSpell ? m_spell.GetSpellId() : 0;
}

void CastSpellController::ResetNextActions() {
  TraceGameCall("CastSpellController::ResetNextActions");
  for (int32_t i = 0; i < kActionCount; ++i) ActionAt(Action(i))->Reset();
  m_current = kActionNone;
}

// The waiting action runs before Update, so an auto attack that Update queues is first tried on
// the next tick.
void CastSpellController::Tick(float seconds) {
  ActionAt(m_current)->Execute(seconds);
  Update(seconds);
}

void CastSpellController::Update(float seconds) {
  SpellCastServices& player = Player();
  if (!player.HasPlayer() || !m_engaged) return;
  if (IsCasting()) return;
  if (m_autoRunning) {
    if (player.IsPublicCooldownActive(GetAutoSpell())) return;
    m_autoSpell.SetController(this);
    m_current = kActionAutoSpell;
    return;
  }
  if (!m_autoAllowed) return;
  // Time adds up only while engaged, allowed, not casting and not yet running.
  m_autoTimer += seconds;
  if (!(m_autoTimer > kAutoAttackDelay)) return;
  // The timer restarts even if the test below fails, so a player without a target waits the full
  // delay again.
  m_autoTimer = 0.0f;
  if (player.CanMove() && player.GetSelectedTarget() != 0) m_autoRunning = true;
}

CastSpellController* GetCastSpellController() {
  static CastSpellController controller;
  return &controller;
}
