/*
 * Runs what a character does on entering, updating and leaving each state of its two layers, and
 * which changes a state refuses. Create turns an id into a state object. The object then drives
 * its owner through two stance slots, a standing and a moving action, and through single actions
 * played over them. States with a natural end watch the current action or a timer in Update and
 * hand over to idle themselves, while the others last until a caller changes the layer. Both
 * deaths share their entry and exit steps, and effects on the interface and on casting are limited
 * to the local player.
 */
#include "GameSource/ZQGameLib/units/ManState.h"

#include <cmath>
#include <cstdlib>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/modules/GeLuaCall.h"
#include "platform/win32/winkernel.h"

namespace {

bool IsLocal(const Man* man) { return man && man->IsMainPlayer(); }
bool IsPlayerCharacter(const Man* man) { return IsKindOf(man, ManOther::kClassDesc); }

// Slot 1 holds the standing action and slot 2 the moving one. Setting them starts nothing: callers
// play the stance or a single action themselves.
void Stance(Man* man, int32_t stand, int32_t move) {
  man->SetStanceAction(1, stand);
  man->SetStanceAction(2, move);
}

void Play(Man* man, int32_t action) { man->PlayAction(ManActionRequest{action, 0.0f, 0, 1.0f, 1}); }

// Other characters must not touch the player's action lock, and the hook is optional: without it
// nothing happens.
void SetActionLock(const Man* man) {
  if (IsLocal(man) && GetManWorldHooks().setActionLock) GetManWorldHooks().setActionLock();
}

void RequestDismount(const Man* man) {
  if (IsLocal(man) && GetManWorldHooks().requestDismount) GetManWorldHooks().requestDismount();
}

void ZeroHitPoints(Man* man) {
  if (GeBaseInfoData* info = man->GetBaseInfo()) info->SetHp(0);
}

// Dying and FlyDying: the local player only while its record says dead (or it has none).
bool MayDie(const Man* man) {
  if (!IsLocal(man)) return true;
  const GeBaseInfoData* info = man->GetBaseInfo();
  return !info || info->GetDeadFlag() == 1;
}

// The owner is turned towards the ground point below it over the seconds.
void TurnToGround(Man* man, float seconds) {
  // The height starts at 0, so a lookup that writes nothing leaves the target point at height 0.
  const GePoint3 at = man->GetPosition();
  float height = 0.0f;
  GetUnitGroundHeight(at.x, at.y, height);
  man->TurnTowards(GePoint3{at.x, at.y, height}, seconds);
}

// What entering either death shares once the death action plays.
void EnterDeath(Man* man, int32_t action) {
  man->GetMoveController().Halt();
  SetActionLock(man);
  ZeroHitPoints(man);
  // Both slots get the death action, so a replayed stance shows the death again whether the basic
  // layer says stop or move.
  Stance(man, action, action);
  man->SetSelectableBit(false, 1);
  man->SetPlateMark(1);
  man->ShowHeadTitle(false);
}

// Undoes the selection bit, the plate mark and the hidden title of EnterDeath. Hit points are not
// restored here.
void LeaveDeath(Man* man) {
  man->SetSelectableBit(true, 1);
  if (man->GetActor()) man->SetPlateMark(0);
  man->ShowHeadTitle(true);
}

// The flight time of the owner's model (table 122 by the model name of its appearance row).
float FlightTimeOf(const Man* man) {
  // A missing table, a missing row or a value that is not finite gives 0, which the knock-back
  // death takes as no flight.
  const AxNPCAppearConTable* looks = FindStoredTable<AxNPCAppearConTable>();
  const AxKFMTable* kfm = FindStoredTable<AxKFMTable>();
  const tagnpc_appearance_config* look = looks ? looks->FindRow(int32_t(man->GetAppearanceId())) : nullptr;
  const tagKFM_CONFIG* row = look && kfm ? kfm->FindRow(look->modelName.Get()) : nullptr;
  return row && std::isfinite(row->flightTime) ? row->flightTime : 0.0f;
}

}  // namespace

// The state is allocated with new, so the caller takes it over. Id 0 and ids 9 to 12 end in the
// default branch.
ManState* ManState::Create(Man* owner, int32_t id) {
  switch (id) {
    case EXPORT_STATE_STOP: return new ManStateStop(owner);
    case EXPORT_STATE_MOVE: return new ManStateMove(owner);
    case EXPORT_STATE_IDLE: return new ManStateIdle(owner);
    case EXPORT_STATE_CAST: return new ManStateCast(owner);
    case EXPORT_STATE_ATTACK: return new ManStateAttack(owner);
    case EXPORT_STATE_DYING: return new ManStateDying(owner);
    case EXPORT_STATE_PICK: return new ManStatePick(owner);
    case EXPORT_STATE_TALK: return new ManStateTalk(owner);
    case EXPORT_STATE_BORN: return new ManStateBorn(owner);
    case EXPORT_STATE_TRANS: return new ManStateTransform(owner);
    case EXPORT_STATE_PITCH: return new ManStatePitch(owner);
    case EXPORT_STATE_FLYDIE: return new ManStateFlyDying(owner);
    case EXPORT_STATE_CHAT_ACTION: return new ManStateChatAction(owner);
    case EXPORT_STATE_DIZZY: return new ManStateDizzy(owner);
    default: return nullptr;
  }
}

// One static value serves all characters, and each idle one adds its own frame time. Ten idle
// characters at 0.05 s a frame add 0.5 s per frame, so the 5 s limit is reached after about ten
// frames, not after 5 s.
float& ManState::FidgetTimer() {
  static float timer = 0.0f;
  return timer;
}

// ---- basic layer

void ManStateStop::Enter() {
  ManState::Enter();
  if (AxPlayVoice* voice = m_owner ? m_owner->GetVoice() : nullptr) voice->PlayVoice(AxPlayVoice::kStandSlot);
}

void ManStateStop::Leave() {
  ManState::Leave();
  if (AxPlayVoice* voice = m_owner ? m_owner->GetVoice() : nullptr) voice->StopVoice(AxPlayVoice::kStandSlot);
}

void ManStateMove::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  if (AxPlayVoice* voice = m_owner->GetVoice()) voice->PlayVoice(AxPlayVoice::kMoveSlot);
  // Starting to move breaks a player character's attack combo; for the local player it also drops
  // what the cast controller holds pending.
  if (IsPlayerCharacter(m_owner)) m_owner->ResetAttackCombo();
  if (IsLocal(m_owner)) GetCastSpellController()->ClearPending();
}

void ManStateMove::Update(float seconds) {
  ManState::Update(seconds);
  // The local player's stance is asserted again each frame, except while it moves during a cast,
  // so that the stance does not replace the cast's own action.
  if (IsLocal(m_owner) && !m_owner->IsCastMoving()) m_owner->PlayStanceAction(true);
}

void ManStateMove::Leave() {
  ManState::Leave();
  if (AxPlayVoice* voice = m_owner ? m_owner->GetVoice() : nullptr) voice->StopVoice(AxPlayVoice::kMoveSlot);
}

// ---- action layer

void ManStateIdle::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  Stance(m_owner, 100, 300);
  m_owner->PlayStanceAction(false);
  // Coming out of combat, action 490 is played over the stance just started, as the counterpart of
  // 480 on entering attack. The owner's previous state must therefore be recorded before Enter
  // runs.
  if (m_owner->GetPreviousActionState() == EXPORT_STATE_ATTACK) Play(m_owner, 490);
}

void ManStateIdle::Update(float seconds) {
  ManState::Update(seconds);
  if (!m_owner) return;
  const int32_t action = m_owner->GetCurrentAction();
  float& timer = FidgetTimer();
  // A character already playing a fidget (130 to 132) adds nothing to the shared timer.
  if (action < 130 || action > 132) timer += seconds;
  if (timer <= kFidgetSeconds) return;
  // rand() % 5 > 1 holds for 2, 3 and 4, a chance of three in five. The action is then 130, 131 or
  // 132, and only for an owner with an NPC record that is in plain action 100.
  if (m_owner->HasNpcRecord() && std::rand() % 5 > 1 && action == 100) Play(m_owner, 130 + std::rand() % 3);
  // The timer restarts even if no fidget was played, so the character whose update crosses the
  // limit uses up the turn for everyone.
  timer = 0.0f;
}

// The stance depends on the basic layer, so it is played again to swap between 100 and 300 when
// the character starts or stops moving.
void ManStateIdle::OnBasicStateChanged() {
  if (m_owner) m_owner->PlayStanceAction(false);
}

void ManStateCast::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  // Stands as in combat (101) but moves as in idle (300).
  Stance(m_owner, 101, 300);
  m_owner->PlayStanceAction(true);
}

bool ManStateAttack::CanChangeTo(int32_t id) const {
  return id != EXPORT_STATE_TALK && id != EXPORT_STATE_CHAT_ACTION;
}

// Player characters need a weapon in slot 0 to enter combat; other characters, and a state without
// an owner, pass.
bool ManStateAttack::CanEnter() const {
  if (!m_owner || !IsPlayerCharacter(m_owner)) return true;
  return m_owner->GetModelHolder().GetWeapon(0) != nullptr;
}

void ManStateAttack::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  Stance(m_owner, 101, 301);
  const int32_t action = m_owner->GetCurrentAction();
  // The transition 480 plays only from the plain stance actions 100 and 300. Any other running
  // action is left alone, and re-entering attack does not repeat it.
  if (m_owner->GetPreviousActionState() != EXPORT_STATE_ATTACK && (action == 100 || action == 300))
    Play(m_owner, 480);
}

void ManStateAttack::Update(float seconds) {
  ManState::Update(seconds);
  if (!m_owner) return;
  // For the local player the timer stands still while an enemy is targeted, but it is not reset:
  // with 5 s already counted, combat ends just over 3 s after the enemy is deselected. Other
  // characters always count on.
  bool advance = true;
  if (IsLocal(m_owner)) {
    const uint64_t target = m_owner->GetTargetId();
    GameSkillTest* test = GetCurrentSkillTest();
    advance = target == 0 || !test || !test->IsEnemy(target);
  }
  if (advance) m_combatTimer += seconds;
  // Kept as the last step, because the change replaces this state.
  if (m_combatTimer > kCombatSeconds) m_owner->SetActionState(EXPORT_STATE_IDLE);
}

void ManStateAttack::OnBasicStateChanged() {
  if (m_owner) m_owner->PlayStanceAction(false);
}

// A dead character takes no attack, chat action or stun, but other changes, such as back to idle,
// stay open.
bool ManStateDying::CanChangeTo(int32_t id) const {
  return id != EXPORT_STATE_ATTACK && id != EXPORT_STATE_CHAT_ACTION && id != EXPORT_STATE_DIZZY;
}

bool ManStateDying::CanEnter() const { return MayDie(m_owner); }

void ManStateDying::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  m_owner->SetAlive(false);
  if (m_owner->GetMountId() != 0) m_owner->SetMount(0, false);
  Play(m_owner, 81);
  // The turn to the ground lasts as long as the death action, so both finish together.
  const float length = m_owner->GetSequenceLength(81);
  const GePoint3 at = m_owner->GetPosition();
  // A position of exactly (0, 0, 0) is taken as not placed yet, and without a map there is no
  // ground to turn to.
  if (GetCurrentMapLogic() && (at.x != 0.0f || at.y != 0.0f || at.z != 0.0f)) TurnToGround(m_owner, length);
  EnterDeath(m_owner, 81);
}

void ManStateDying::Update(float seconds) {
  ManState::Update(seconds);
  if (!m_owner) return;
  const GeBaseInfoData* info = m_owner->GetBaseInfo();
  // Corrects a character that is still dying although its record has dead flag 0. With any other
  // flag, or without a record, the state stays.
  if (!info || m_owner->GetActionStateId() != EXPORT_STATE_DYING || info->GetDeadFlag() != 0) return;
  Man* owner = m_owner;  // the revive replaces this state
  owner->Revive();
  owner->SetAlive(true);
  owner->UpdateNameFromInfo();
  OutputDebugStringA("人物死亡状态错误，强制修正！");
}

void ManStateDying::Leave() {
  ManState::Leave();
  if (m_owner) LeaveDeath(m_owner);
}

bool ManStatePick::CanChangeTo(int32_t id) const { return id != EXPORT_STATE_ATTACK && id != EXPORT_STATE_CHAT_ACTION; }

bool ManStatePick::CanEnter() const {
  // Only the local player is held back, and only while the installed hook reports a cast.
  if (!IsLocal(m_owner)) return true;
  const ManWorldHooks& hooks = GetManWorldHooks();
  return !hooks.isCasting || !hooks.isCasting();
}

void ManStatePick::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  Stance(m_owner, 1091, 300);
  m_owner->PlayStanceAction(true);
}

void ManStatePick::Leave() {
  ManState::Leave();
  if (!IsLocal(m_owner)) return;
  m_owner->ClearLastPicked();
  GeLuaCall("SwitchScriptPanel").Invoke(nullptr, nullptr, "AxPitch", 2);
}

void ManStatePick::OnBasicStateChanged() {
  if (m_owner) m_owner->PlayStanceAction(false);
}

void ManStateTalk::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  Stance(m_owner, 100, 300);
  m_owner->PlayStanceAction(false);
}

void ManStateTalk::OnBasicStateChanged() {
  if (m_owner) m_owner->PlayStanceAction(false);
}

bool ManStateBorn::CanChangeTo(int32_t id) const { return id != EXPORT_STATE_ATTACK && id != EXPORT_STATE_CHAT_ACTION; }

void ManStateBorn::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  Stance(m_owner, 100, 300);
  m_owner->PlayStanceAction(true);
  // Played after the stance so that action 10 is the current one: Update takes any other current
  // action as the end of the birth.
  Play(m_owner, 10);
  m_owner->ShowNameLine(false);
  m_owner->ShowHeadTitle(false);
}

void ManStateBorn::Update(float seconds) {
  ManState::Update(seconds);
  if (m_owner && m_owner->GetCurrentAction() != 10) m_owner->SetActionState(EXPORT_STATE_IDLE);
}

void ManStateBorn::Leave() {
  ManState::Leave();
  if (!m_owner || m_owner->GetCurrentAction() == 10) return;
  m_owner->ShowNameLine(true);
  m_owner->ShowHeadTitle(true);
}

bool ManStateTransform::CanChangeTo(int32_t id) const {
  return id != EXPORT_STATE_ATTACK && id != EXPORT_STATE_CHAT_ACTION;
}

void ManStateTransform::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  // The change runs in two parts: 2820 plays, then the model is swapped and 2810 plays, then the
  // state returns to idle.
  Play(m_owner, 2820);
  Stance(m_owner, 2820, 2820);
  m_owner->ShowNameLine(false);
  m_transformed = m_startEnded = false;
}

void ManStateTransform::Update(float seconds) {
  ManState::Update(seconds);
  if (!m_owner) return;
  // Waits in both parts. Before the swap it holds while 2820 is current and its end has not been
  // reported; after the swap it holds until 2810 is no longer current.
  if ((!m_startEnded && m_owner->GetCurrentAction() == 2820) || m_transformed) {
    if (m_transformed && m_owner->GetCurrentAction() != 2810) m_owner->SetActionState(EXPORT_STATE_IDLE);
    return;
  }
  // A target of 0 or less skips the swap, but the closing action 2810 still plays.
  if (m_owner->GetTransformTarget() > 0) {
    m_owner->TransformTo(m_owner->GetTransformTarget());
    m_owner->ReselectIfLocalTarget();
  }
  Play(m_owner, 2810);
  // Keeps the swap from running again on the next update.
  m_transformed = true;
}

void ManStateTransform::Leave() {
  ManState::Leave();
  if (m_owner) m_owner->ShowNameLine(true);
}

void ManStateTransform::OnSequenceEnd(int32_t action) {
  if (action == 2820 && !m_transformed) m_startEnded = true;
}

bool ManStatePitch::CanChangeTo(int32_t id) const { return id != EXPORT_STATE_ATTACK && id != EXPORT_STATE_CHAT_ACTION; }

void ManStatePitch::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  Play(m_owner, 2601);
  // Only the standing slot changes; the moving slot keeps what the state before set.
  m_owner->SetStanceAction(1, 2601);
}

ManStateFlyDying::ManStateFlyDying(Man* owner) : ManLocalState(owner) {
  // The vector is copied here, so it must be set on the owner before the state is created. Update
  // may then clear the owner's value without changing the flight.
  if (owner) m_direction = owner->GetKnockBack();
}

bool ManStateFlyDying::CanChangeTo(int32_t id) const {
  return id != EXPORT_STATE_ATTACK && id != EXPORT_STATE_CHAT_ACTION && id != EXPORT_STATE_DIZZY;
}

bool ManStateFlyDying::CanEnter() const { return MayDie(m_owner); }

void ManStateFlyDying::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  if (m_owner->GetMountId() != 0) m_owner->SetMount(0, false);
  Play(m_owner, 80);
  m_deathLength = m_owner->GetSequenceLength(80);
  m_flightTime = FlightTimeOf(m_owner);
  // A direction that is zero or not finite gives no flight.
  const GePoint3& d = m_direction;
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z) || (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f))
    m_flightTime = 0.0f;
  EnterDeath(m_owner, 80);
}

void ManStateFlyDying::Update(float seconds) {
  ManState::Update(seconds);
  if (!m_owner) return;
  if (m_flightTime > 0.01f) {
    m_flown += seconds;
    if (m_flown <= m_flightTime && !m_blocked) {
      const GePoint3 at = m_owner->GetPosition();
      // The step scales with the length of the direction. A unit vector at 1000 units per second
      // and a 0.05 s frame moves the owner 50 units.
      const float step = m_speed * seconds;
      const float x = at.x + m_direction.x * step, y = at.y + m_direction.y * step;
      AxMapLogic* logic = GetCurrentMapLogic();
      // Checked before the casts below, as converting a float outside the int32_t range is
      // undefined. The limit of 2.0e9 stays under 2147483647.
      const bool inside = std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 2.0e9f && std::fabs(y) < 2.0e9f;
      if (!logic || !inside ||
          !logic->IsPointPassable(m_owner->GetMoveController().GetMoveLayer() - 1, int32_t(x), int32_t(y))) {
        // Blocking is final: the owner stays where it is, with no further steps and no landing
        // turn.
        m_blocked = true;
        return;
      }
      float height = 0.0f;
      GetUnitGroundHeight(x, y, height);
      m_owner->SetPosition(GePoint3{x, y, height});
      return;
    }
    // Past the flight time, the landing below runs once.
    if (m_flown <= m_flightTime || m_landed || m_blocked) return;
    m_landed = true;
    // The turn fills what is left of the death action: 2.0 s of action and 0.5 s of flight leave
    // 1.5 s. If the flight lasts as long or longer, 0.3 of the action is used, here 0.6 s.
    TurnToGround(m_owner,
                 m_deathLength > m_flightTime ? m_deathLength - m_flightTime : 0.3f * m_deathLength);
  }
  m_owner->SetKnockBack(GePoint3{0.0f, 0.0f, 0.0f});
}

void ManStateFlyDying::Leave() {
  ManState::Leave();
  if (m_owner) LeaveDeath(m_owner);
}

void ManStateChatAction::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  RequestDismount(m_owner);
  m_owner->GetMoveController().Halt();
  Play(m_owner, m_owner->GetChatAction());
  // Set without playing, so the chat action goes on and these serve once it is over. Update reads
  // the return to 100 as the end.
  Stance(m_owner, 100, 300);
}

void ManStateChatAction::Update(float seconds) {
  ManState::Update(seconds);
  if (m_owner && m_owner->GetCurrentAction() == 100) m_owner->SetActionState(EXPORT_STATE_IDLE);
}

void ManStateChatAction::Leave() {
  ManState::Leave();
  // A chat action cut short is replaced by the stance at once; one already finished needs nothing.
  if (m_owner && m_owner->GetCurrentAction() == m_owner->GetChatAction()) m_owner->PlayStanceAction(true);
}

void ManStateChatAction::OnBasicStateChanged() {
  if (!m_owner) return;
  m_owner->PlayStanceAction(false);
  // Moving ends the chat action.
  if (m_owner->GetBasicStateId() == EXPORT_STATE_MOVE) m_owner->SetActionState(EXPORT_STATE_IDLE);
}

bool ManStateDizzy::CanChangeTo(int32_t id) const {
  // Refusing its own id means a second stun does not restart the first.
  return id != EXPORT_STATE_ATTACK && id != EXPORT_STATE_CHAT_ACTION && id != EXPORT_STATE_DIZZY;
}

void ManStateDizzy::Enter() {
  ManState::Enter();
  if (!m_owner) return;
  RequestDismount(m_owner);
  m_owner->GetMoveController().Halt();
  // Only the standing slot is set, since the basic layer is forced to stop right after.
  m_owner->SetStanceAction(1, 100);
  m_owner->SetBasicState(EXPORT_STATE_STOP);
}
