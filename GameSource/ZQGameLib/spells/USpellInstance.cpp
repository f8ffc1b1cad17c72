/*
 * Carries one running spell cast from its start to its end on the client. Server events come in
 * through the two Apply methods, which move the state on and store results such as hurts, heals,
 * kills and pushes as records tagged with the current effect id. Play calls, due flight times or
 * the end of an effect later take matching records out of their lists and show them as combat
 * events, unit changes and cinematics. Stage functions chosen by spell kind run at fixed points,
 * and PlayStage lets scripts create the cinematics. Property and caster must be set before the
 * owner, and Start must run before Update has any effect.
 */
#include "GameSource/ZQGameLib/spells/USpellInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellCallbacks.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/spells/SpellCastEvents.h"
#include "GameSource/ZQGameLib/spells/SpellCombatEvents.h"
#include "GameSource/ZQGameLib/spells/SpellComboExp.h"
#include "GameSource/ZQGameLib/spells/SpellEventNotify.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicFlyControllers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeSaturate.h"

namespace {

// Not owned: a plain pointer set through SetLocalSpellCooldowns, null until then, so users here
// test it before each call.
SpellCDMgr* g_localCooldowns = nullptr;
// The parameters of the latest PlayStage call, overwritten by the next one and read through
// GetSpellCmtParams.
SpellCmtParams g_cmtParams;

// The type name under which unit ids are handed to Lua; IdArg pairs it with a copy of the id.
constexpr const char* kIdType = "struct AxIdType *";
constexpr float kMoveSeconds = 0.5f;

GeLuaCopy<AxIdType> IdArg(const AxIdType& id) { return GeLuaCopy<AxIdType>{id, kIdType}; }

// A script's number answer; anything else, and a number that is not finite, reads as 0.
template <class... A>
double ScriptNumber(const char* name, const A&... args) {
  double out = 0.0;
  GeLuaCall(name).Invoke(GeLuaReadNumber, &out, args...);
  return std::isfinite(out) ? out : 0.0;
}

// A cinematic id answered by a script: 0 unless a whole number in range.
uint64_t ScriptCinematicId(double value) {
  // The negated test refuses NaN along with zero and negatives. The upper bound is 2^64, the first
  // double that no longer fits, because casting such a value would be undefined. A fraction is
  // dropped by the cast, so 7.9 gives id 7.
  if (!(value > 0.0) || value >= 18446744073709551616.0) return 0;
  return static_cast<uint64_t>(value);
}

// Saturates instead of wrapping. Callers do their sums in 64 bits first, so an overflowing result
// ends at the nearest int32 limit.
int32_t Clamp32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Angle about z measured from the x axis, in radians; height is ignored. From (0,0) to (0,1) it is
// about 1.5708, and two equal points give 0.
float Yaw(const GePoint3& from, const GePoint3& to) { return std::atan2(to.y - from.y, to.x - from.x); }

// MarkEndNow stores this clock and RunTiming subtracts it from the time given to Update, so both
// times must come from the same clock.
float CinematicNow() {
  const UCinematicManager* cinematics = GetCurrentCinematicManager();
  return cinematics ? cinematics->GetTime() : 0.0f;
}

// Takes the records of a list that a play matches out of it, in list order.
template <class P, class Match>
std::vector<NiPointer<P>> TakeMatching(std::vector<NiPointer<P>>& list, Match matches) {
  // The list is already reduced when the caller starts to show the taken records. A play that
  // stores new records therefore appends to the member list and cannot disturb the loop over the
  // taken ones.
  std::vector<NiPointer<P>> taken, kept;
  for (auto& record : list) (matches(*record) ? taken : kept).push_back(record);
  list.swap(kept);
  return taken;
}

}  // namespace

// ---- hit types

bool IsInSoulBurst(uint64_t id) {
  // A unit without combo data is never in soul burst.
  const AxComboBattleData* combo = FindComboBattleData(id);
  return combo && combo->GetState() == 4;
}

// Turns an event's hit type into the display kind: 1 and 2 stay, or become 3 and 4 while the
// caster is in soul burst; 3 to 7 become 5 to 9; the rest give 0. The Store methods call it when
// the event arrives, so a burst that ends before the hit is shown still counts.
int32_t TranslateHitType(int32_t hitType, uint64_t casterId) {
  if (hitType == 1) return IsInSoulBurst(casterId) ? 3 : 1;
  if (hitType == 2) return IsInSoulBurst(casterId) ? 4 : 2;
  if (hitType >= 3 && hitType <= 7) return hitType + 2;
  return 0;
}

// Takes the translated kind, not the event's type: type 3 has become 5 by then and is refused, so
// ShowHurt adds nothing to the damage totals for it.
bool IsValidHitType(int32_t displayKind) { return displayKind >= 1 && displayKind <= 4; }

// ---- set-up

USpellInstance::USpellInstance(uint32_t spellId) : m_spellId(spellId) {}

USpellInstance::~USpellInstance() = default;

// Covers slots 0 and 1 only; the teleport cinematic in slot 2 runs on by itself. Zeroing the slots
// makes a second call do nothing.
void USpellInstance::StopCastCinematics() {
  for (int i = 0; i < 2; ++i) {
    // Two values mean that there is nothing to stop: 0, which PlayStage returns when the script
    // made no cinematic, and kNoCinematicInstance from CreateUnitCinematic.
    if (m_cinematics[i] != 0 && m_cinematics[i] != kNoCinematicInstance)
      if (UCinematicManager* cinematics = GetCurrentCinematicManager()) cinematics->StopInstance(m_cinematics[i]);
    m_cinematics[i] = 0;
  }
}

// The owner counts as casting only in the kChannelMoving state; FinishCast and Finish take the
// mark away again.
void USpellInstance::NotifyOwner() { GetSpellUnitServices().SetCasting(m_ownerId, m_state == kChannelMoving); }

// Finds the cinematic by spell, caster and kind, and runs it on the given unit. Without a manager,
// data or instance the result is kNoCinematicInstance, not 0.
uint64_t USpellInstance::CreateUnitCinematic(uint64_t unitId, uint32_t kind) {
  UCinematicManager* cinematics = GetCurrentCinematicManager();
  const UCinematicData* data = FindSpellCinematicData(static_cast<int32_t>(m_spellId), m_casterId, kind);
  if (!cinematics || !data) return kNoCinematicInstance;
  UCinematicDataInstance* instance = cinematics->CreateInstance(data, unitId, 0, 0);
  if (!instance) return kNoCinematicInstance;
  GePoint3 where;
  if (GetSpellUnitServices().GetUnitPosition(unitId, where)) instance->position = where;
  if (m_target.kind == SpellTarget::kUnit) instance->SetTarget(m_targetUnitId, 0);
  // CreateInstance hands back an instance without layer instances that is not started, so both
  // steps are needed, and in this order.
  instance->BuildLayerInstances();
  instance->Start(cinematics->GetTime());
  return instance->id;
}

// Sets the state and all three times before stage 1 runs, so a stage function sees a started cast
// with an age of zero. Update ignores the instance until this has run.
void USpellInstance::Start(float time) {
  m_state = kStarted;
  m_startTime = m_currentTime = m_previousTime = time;
  // Picks the time the instance lives on after its end mark. Soul burst has its own value, and the
  // choice is made once, at the start. For kinds 0 and 1 a zero here is replaced in RunTiming.
  if (m_property)
    m_stopDelay = IsInSoulBurst(m_casterId) ? m_property->burstSoulTimeValue : m_property->timeValue;
  RunStage(1);
  // Moves an owner in action state 3 or 5 to state 5; any other action state is left as it is.
  if (m_property && m_property->flagA) {
    SpellUnitServices& units = GetSpellUnitServices();
    const int32_t state = units.GetActionState(m_ownerId);
    if (state == 3 || state == 5) units.SetActionState(m_ownerId, 5);
  }
}

// Only entering kChannelMoving reaches the owner from here. Leaving it for another state sends
// nothing; the casting mark stays until FinishCast or Finish.
void USpellInstance::SetState(int32_t state) {
  m_state = state;
  if (state == kChannelMoving) NotifyOwner();
}

// For a unit it also remembers the id as the start of the next chain hop, and the unit's position
// as the fallback TargetPoint uses once the unit can no longer be found. Other kinds leave those
// remembered values untouched.
void USpellInstance::SetTarget(const SpellTarget& target) {
  m_target = target;
  if (target.kind != SpellTarget::kUnit) return;
  m_targetUnitId = target.id;
  m_lastChainTarget = target.id;
  GetSpellUnitServices().GetUnitPosition(target.id, m_targetPosition);
}

// Must come before SetOwner, which does nothing without a property. The kind is copied here, so a
// later change to the property's spell type does not reach this cast.
void USpellInstance::SetProperty(USpellProperty* property) {
  if (!property) return;
  m_property = property;
  m_kind = property->spellType;
}

// With a non-zero owner mode the given id is ignored and the caster becomes the owner, so the
// caster id has to be set by then.
void USpellInstance::SetOwner(uint64_t id) {
  if (!m_property) return;
  m_ownerId = m_property->ownerMode != 0 ? m_casterId : id;
}

void USpellInstance::SetFlyController(UCinematicFlyTrackController* controller) { m_flyController = controller; }

int32_t USpellInstance::GetKind() const { return m_kind; }

bool USpellInstance::IsLocalOwner() const {
  // Id 0 stands for no player. Without that test an instance whose owner is still 0 would pass as
  // the player's own.
  const uint64_t player = GetMainPlayerId();
  return player != 0 && m_ownerId == player;
}

// ---- events

bool USpellInstance::ApplyBroadcastEvent(const uint8_t* event) {
  if (!event) return false;
  // Handling an event can run stage functions, scripts and plays that make others drop this
  // instance; the local reference keeps it alive until the method returns.
  NiPointer<USpellInstance> hold(this);
  // Only the pointer is passed on, without a length, so the caller must hand over a buffer that
  // holds the whole event.
  const SpellEventReader r(event);
  namespace at = SpellEventAt;
  const uint64_t target = r.U64(at::TargetID);
  const uint64_t player = GetMainPlayerId();
  SpellUnitServices& units = GetSpellUnitServices();
  switch (r.Type()) {
    case BC_SPELL_CASTING_READING: SetState(kReading); break;
    case BC_SPELL_CASTING_CHANNEL: SetState(kChannel); break;
    case BC_SPELL_CASTING_COST: OnCost(r.I32(at::Value), r.I32(at::Value2)); break;
    case BC_SPELL_CASTING_EFFECT: OnEffect(r.I32(at::EffectId)); break;
    case BC_SPELL_CASTING_FINISH: FinishCast(); break;
    case BC_SPELL_CASTING_INTR: Interrupt(); break;
    // A hurt is only recorded here; a later play shows it. The chain effect, by contrast, runs at
    // once.
    case BC_SPELL_EFFECT_DAMAGE_C:
      StoreHurt(target, r.U8(at::DamageType), r.I32(at::Damage), 0, r.U8(at::DamageHitType), r.U8(at::DamageCastType));
      ChainEffect(target);
      // Being hit by this cast marks the caster as engaged when the target is the local player.
      // ApplyOwnEvent does the reverse and marks the target.
      if (player != 0 && target == player) units.SetEngaged(m_casterId);
      break;
    case BC_SPELL_EFFECT_HEAL_C:
      StoreHeal(target, r.I32(at::HealCount), r.U8(at::HealHitType), 0);
      if (player != 0 && target == player) units.SetEngaged(m_casterId);
      ChainEffect(target);
      break;
    case BC_SPELL_EFFECT_HEAL_MAGIC_C:
      StoreHeal(target, r.I32(at::HealCount), r.U8(at::HealHitType), 1);
      ChainEffect(target);
      HealMana(target, r.I32(at::HealCount));
      break;
    case BC_SPELL_EFFECT_KILL:
      StoreKill(target, r.U64(at::SpellMID), r.U8(at::KillHitType));
      units.MarkKilled(target);
      break;
    case BC_SPELL_EFFECT_ACTIVATE_TRAP: units.TriggerTrap(r.U64(at::TrapID)); break;
    case BC_SPELL_EFFECT_TELEPORT: OnTeleport(r.I32(at::TeleportMap), r.F32(at::TeleportX), r.F32(at::TeleportY)); break;
    case BC_SPELL_EFFECT_PUSH:
    case BC_SPELL_EFFECT_PULL:
      // The record just stored is the last one in the list, and it already holds the ground
      // height. StorePush answers false when it stored nothing, and then the list's end must not
      // be read.
      if (StorePush(target, r.I32(at::PushMap), r.F32(at::PushX), r.F32(at::PushY))) {
        const SpellPushParams& push = *m_pushes.back();
        units.SetPushed(target, GePoint3{push.x, push.y, push.z});
      }
      break;
    case BC_SPELL_EFFECT_ABSORB:
      OnAbsorb(target, r.I32(at::AbsorbDamage), r.I32(at::AbsorbExtra), r.I32(at::AbsorbShield), r.I32(at::AbsorbLeft),
               r.U64(at::AbsorbBuff));
      break;
    case BC_SPELL_EFFECT_HP_INFO: OnHealthInfo(target, r.I32(at::InfoValue)); break;
    case BC_SPELL_EFFECT_MP_DAMAGE_C:
      StoreMpDamage(target, r.U8(at::DamageType), r.I32(at::Damage), r.U8(at::DamageHitType), r.U8(at::DamageCastType));
      ChainEffect(target);
      break;
    case BC_SPELL_EFFECT_MP_INFO: OnManaInfo(target, r.I32(at::InfoValue)); break;
    case BC_SPELL_EFFECT_FINISH: OnEffectFinished(); break;
    // Results stored from now on carry this id, so the event has to precede the results it tags.
    // The event's number is kept plus one, 0 becoming 1; the sum is done in 64 bits so that the
    // largest int32 does not overflow.
    case BC_SPELL_EFFECT_ID: m_effectId = static_cast<int32_t>(static_cast<int64_t>(r.I32(at::Value)) + 1); break;
    default: break;
  }
  // True means that there was an event, not that its type was known; unknown types end here too.
  return true;
}

bool USpellInstance::ApplyOwnEvent(const uint8_t* event) {
  if (!event) return false;
  NiPointer<USpellInstance> hold(this);
  const SpellEventReader r(event);
  namespace at = SpellEventAt;
  const uint64_t target = r.U64(at::TargetID);
  SpellUnitServices& units = GetSpellUnitServices();
  // Differs from the broadcast switch by driving the intonate display and the player's messages,
  // and by two more results, hit souls and combos. The event type constants are a separate set.
  switch (r.Type()) {
    case SPELL_CASTING_READING: {
      SetState(kReading);
      units.BeginIntonate(m_serverInstanceId, r.U32(at::Value), static_cast<int32_t>(m_spellId));
      FireSpellScriptEvent("IntonateStart", static_cast<int32_t>(m_spellId));
      const uint64_t player = GetMainPlayerId();
      // Only a player in action state 17 is moved, to state 3; other states stay.
      if (player != 0 && units.GetActionState(player) == 17) units.SetActionState(player, 3);
      break;
    }
    case SPELL_CASTING_CHANNEL: {
      // The first factor is widened before the product, so it cannot wrap. 100000 times 50000 is
      // 5000000000, which is then capped at 4294967295 to fit the 32-bit parameter.
      const uint64_t ms = uint64_t(r.U32(at::Value)) * r.U32(at::Value2);
      units.BeginIntonate(m_serverInstanceId, ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(ms),
                          static_cast<int32_t>(m_spellId));
      break;
    }
    case SPELL_CASTING_COST: OnCost(r.I32(at::Value), r.I32(at::Value2)); break;
    // The effect number is read at Value here, while the broadcast event carries it at EffectId.
    case SPELL_CASTING_EFFECT: OnEffect(r.I32(at::Value)); break;
    case SPELL_CASTING_FINISH: FinishCast(); break;
    case SPELL_CASTING_INTR:
      units.ShowGameText(34, r.I32(at::Value));
      Interrupt();
      break;
    case SPELL_EFFECT_DAMAGE:
      StoreHurt(target, r.U8(at::DamageType), r.I32(at::Damage), 0, r.U8(at::DamageHitType), r.U8(at::DamageCastType));
      units.SetEngaged(target);
      ChainEffect(target);
      break;
    case SPELL_EFFECT_HEAL:
      StoreHeal(target, r.I32(at::HealCount), r.U8(at::HealHitType), 0);
      units.SetEngaged(target);
      ChainEffect(target);
      break;
    case SPELL_EFFECT_HEAL_MAGIC:
      StoreHeal(target, r.I32(at::HealCount), r.U8(at::HealHitType), 1);
      ChainEffect(target);
      HealMana(target, r.I32(at::HealCount));
      break;
    case SPELL_EFFECT_KILL: StoreKill(target, r.U64(at::SpellMID), r.U8(at::KillHitType)); break;
    case SPELL_EFFECT_TELEPORT: OnTeleport(r.I32(at::TeleportMap), r.F32(at::TeleportX), r.F32(at::TeleportY)); break;
    case SPELL_EFFECT_ABSORB:
      OnAbsorb(target, r.I32(at::AbsorbDamage), r.I32(at::AbsorbExtra), r.I32(at::AbsorbShield), r.I32(at::AbsorbLeft),
               r.U64(at::AbsorbBuff));
      break;
    case SPELL_EFFECT_PUSH:
    case SPELL_EFFECT_PULL: StorePush(target, r.I32(at::PushMap), r.F32(at::PushX), r.F32(at::PushY)); break;
    case SPELL_EFFECT_ACTIVATE_TRAP: units.TriggerTrap(r.U64(at::TrapID)); break;
    case SPELL_EFFECT_HP_INFO: OnHealthInfo(target, r.I32(at::InfoValue)); break;
    case SPELL_EFFECT_MP_DAMAGE:
      StoreMpDamage(target, r.U8(at::DamageType), r.I32(at::Damage), r.U8(at::DamageHitType), r.U8(at::DamageCastType));
      ChainEffect(target);
      break;
    case SPELL_EFFECT_MP_INFO: OnManaInfo(target, r.I32(at::InfoValue)); break;
    case SPELL_EFFECT_HIT_SOUL: OnHitSoul(event); break;
    // Combo records carry the local player's id instead of a target, and a play that matches by
    // target compares against that.
    case SPELL_EFFECT_CBE_COMBO: {
      NiPointer<SpellComboParmas> combo = new SpellComboParmas;
      combo->total = r.U32(at::ComboTotal);
      combo->experience = r.U32(at::ComboExp);
      combo->playerId = GetMainPlayerId();
      combo->effectId = m_effectId;
      m_combos.push_back(combo);
      break;
    }
    case SPELL_EFFECT_FINISH: OnEffectFinished(); break;
    case SPELL_EFFECT_ID: m_effectId = static_cast<int32_t>(static_cast<int64_t>(r.I32(at::Value)) + 1); break;
    default: break;
  }
  return true;
}

// Takes the costs off the owner's current values, with zero as the floor: 50 hit points and a cost
// of 80 leave 0. The 64-bit difference keeps extreme values from wrapping.
void USpellInstance::OnCost(int32_t hpCost, int32_t mpCost) {
  if (GeBaseInfoData* owner = FindBaseInfoData(m_ownerId)) {
    const int64_t hp = int64_t(owner->GetHp()) - hpCost, mp = int64_t(owner->GetMp()) - mpCost;
    owner->SetHp(Clamp32(hp < 0 ? 0 : hp));
    owner->SetMp(Clamp32(mp < 0 ? 0 : mp));
  }
  const USpellManager* spells = GetCurrentSpellManager();
  // The cooldown starts when the cost is paid, not at the start of the cast, and only for the
  // local player's own spells of type 1.
  if (IsLocalOwner() && spells && spells->GetSpellType(static_cast<int32_t>(m_spellId)) == 1)
    if (SpellCDMgr* cooldowns = GetLocalSpellCooldowns()) cooldowns->StartOwnCooldown(static_cast<int32_t>(m_spellId));
}

void USpellInstance::OnEffect(int32_t id) {
  const int32_t kind = GetKind();
  // Kinds 2 and 5 stay in their present state while effects arrive; Update times them only once
  // they reach kEnded.
  if (kind != 2 && kind != 5) SetState(kEffect);
  // Set before stage 3 runs, so the stage function can read which effect it is for. The plus one
  // is done in 64 bits, as for the effect id.
  m_effectIndex = static_cast<int32_t>(static_cast<int64_t>(id) + 1);
  RunStage(3);
}

// Breaks the cast off: stage 6, owner's speed value back to 0, then the local player's cooldown,
// events and intonate display. It only raises the finished flag, after which Update runs no more
// end timing.
void USpellInstance::Interrupt() {
  NiPointer<USpellInstance> hold(this);
  // Read before stage 6, because the stage function may change the state and the cooldown decision
  // needs the old one.
  const int32_t before = m_state;
  RunStage(6);
  SpellUnitServices& units = GetSpellUnitServices();
  units.SetSpeedValue(m_ownerId, 0.0f);
  const bool local = IsLocalOwner();
  // The cooldown is given back only if the cast was still starting or reading; from any later
  // state it keeps running.
  if (local && (before == kStarted || before == kReading))
    if (SpellCDMgr* cooldowns = GetLocalSpellCooldowns()) cooldowns->CancelCooldown(static_cast<int32_t>(m_spellId));
  if (local) {
    FireSpellScriptEvent("SpellInterrupted", static_cast<int32_t>(m_spellId));
    const int32_t kind = GetKind();
    if (kind == 1 || kind == 2 || kind == 5) {
      units.BreakIntonate(m_serverInstanceId);
      FireSpellScriptEvent("IntonateInterupt", static_cast<int32_t>(m_spellId));
    }
  }
  m_finished = true;
}

// Ends the casting, not the instance: the finished flag stays as it was, so stored results can
// still play and RunTiming can close the instance later.
void USpellInstance::FinishCast() {
  NiPointer<USpellInstance> hold(this);
  RunStage(8);
  SpellUnitServices& units = GetSpellUnitServices();
  if (IsLocalOwner()) {
    FireSpellScriptEvent("SpellFinished", static_cast<int32_t>(m_spellId));
    const int32_t kind = GetKind();
    if (kind == 1 || kind == 2 || kind == 5) {
      units.CompleteIntonate(m_serverInstanceId);
      FireSpellScriptEvent("IntonateFinish", static_cast<int32_t>(m_spellId));
    }
  }
  units.SetCasting(m_ownerId, false);
}

// Keeps what a later play needs. The display kind and the effect id are fixed now, because the
// caster's burst state and the current effect may have moved on by the time the hurt is shown.
void USpellInstance::StoreHurt(uint64_t target, int32_t type, int32_t damage, int32_t extra, int32_t hitType,
                               int32_t castType) {
  NiPointer<SpellHurtParams> hurt = new SpellHurtParams;
  hurt->targetId = target;
  hurt->damageType = type;
  hurt->damage = damage;
  hurt->extraDamage = extra;
  hurt->displayKind = TranslateHitType(hitType, m_casterId);
  hurt->castType = castType;
  hurt->effectId = m_effectId;
  m_hurts.push_back(hurt);
}

void USpellInstance::StoreHeal(uint64_t target, int32_t amount, int32_t hitType, int32_t mana) {
  NiPointer<SpellHealParams> heal = new SpellHealParams;
  heal->targetId = target;
  heal->amount = amount;
  heal->displayKind = TranslateHitType(hitType, m_casterId);
  heal->mana = mana;
  heal->effectId = m_effectId;
  m_heals.push_back(heal);
}

// Carries no effect id, since PlayMpDamages shows all of these records without matching.
void USpellInstance::StoreMpDamage(uint64_t target, int32_t type, int32_t damage, int32_t hitType, int32_t castType) {
  NiPointer<SpellMpDamageParams> record = new SpellMpDamageParams;
  record->targetId = target;
  record->damageType = type;
  record->damage = damage;
  record->displayKind = TranslateHitType(hitType, m_casterId);
  record->castType = castType;
  m_mpDamages.push_back(record);
}

// The instance id names the cast that PlayKills interrupts when the kill is shown; all ones means
// there is none.
void USpellInstance::StoreKill(uint64_t target, uint64_t instanceId, int32_t hitType) {
  NiPointer<SpellKillParams> kill = new SpellKillParams;
  kill->targetId = target;
  kill->instanceId = instanceId;
  kill->displayKind = TranslateHitType(hitType, m_casterId);
  kill->effectId = m_effectId;
  m_kills.push_back(kill);
  // Until the kill plays, a revival in place has this instance replay its results.
  SpellKillObjectManager::Instance().Add(target, m_requestSerial);
}

// A coordinate that is NaN or infinite stores nothing and gives false. The event brings only x and
// y, so the height is looked up on the ground now and kept with the record.
bool USpellInstance::StorePush(uint64_t target, int32_t mapId, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  NiPointer<SpellPushParams> push = new SpellPushParams;
  push->targetId = target;
  push->mapId = mapId;
  push->x = x;
  push->y = y;
  push->z = GetSpellUnitServices().GetGroundHeight(x, y);
  push->effectId = m_effectId;
  m_pushes.push_back(push);
  return true;
}

// Raises the mana at once, while the heal record stored alongside is shown later. The maximum caps
// it: 90 plus 30 with a maximum of 100 gives 100.
void USpellInstance::HealMana(uint64_t target, int32_t amount) {
  GeBaseInfoData* data = FindBaseInfoData(target);
  if (!data) return;
  const int64_t mana = int64_t(data->GetMp()) + amount;
  data->SetMp(Clamp32(mana < data->GetMaxMp() ? mana : data->GetMaxMp()));
}

// Stored as a hurt with the absorbed flag, so it waits and plays like one. Its display kind is a
// fixed 1 without translation, which lets it count in the damage totals, while ShowHurt reports it
// to the combat event as 10. The shield itself changes at once.
void USpellInstance::OnAbsorb(uint64_t target, int32_t damage, int32_t extra, int32_t shield, int32_t left,
                              uint64_t buff) {
  NiPointer<SpellHurtParams> hurt = new SpellHurtParams;
  hurt->targetId = target;
  hurt->damage = damage;
  hurt->extraDamage = extra;
  hurt->displayKind = 1;
  hurt->absorbed = true;
  hurt->effectId = m_effectId;
  m_hurts.push_back(hurt);
  ChainEffect(target);
  SpellUnitServices& units = GetSpellUnitServices();
  units.SetShield(target, shield, left);
  const int32_t state = SaturateToInt32(ScriptNumber("AxGetShieldState", left));
  units.ShowBuffState(target, buff, state);
}

// The kill tracker's keys of this instance's hit-point changes: the two words of its server id.
int32_t USpellInstance::HpSpellKey() const { return int32_t(uint32_t(m_serverInstanceId)); }
// The upper word of the server id, not the id of a target: 0x0000000500000009 gives 9 for the
// spell key and 5 here. Storing and applying a change must use the same pair.
int32_t USpellInstance::HpTargetKey() const { return int32_t(uint32_t(m_serverInstanceId >> 32)); }

// The event brings the new total, not a change. With nothing waiting for this target it is set
// directly; otherwise the bar would drop before the hit is seen.
void USpellInstance::OnHealthInfo(uint64_t target, int32_t hp) {
  GeBaseInfoData* data = FindBaseInfoData(target);
  if (!data) return;
  // A hurt or heal of the target still to be shown brings the new hit points with it.
  const bool waiting = std::any_of(m_hurts.begin(), m_hurts.end(), [&](const auto& p) { return p->targetId == target; }) ||
                       std::any_of(m_heals.begin(), m_heals.end(), [&](const auto& p) { return p->targetId == target; });
  if (!waiting) {
    data->SetHp(hp);
    return;
  }
  // The difference from the hit points shown now: at 1000 shown and 700 reported, -300 is parked
  // until ShowHurt or PlayHeals applies it for this target.
  const int64_t delta = std::clamp<int64_t>(int64_t(hp) - data->GetHp(), INT32_MIN, INT32_MAX);
  AxQuestKillTracker::Instance().AddPendingHp(HpSpellKey(), HpTargetKey(), target, int32_t(delta));
}

void USpellInstance::OnManaInfo(uint64_t target, int32_t mp) {
  if (GeBaseInfoData* data = FindBaseInfoData(target)) data->SetMp(mp);
}

void USpellInstance::OnTeleport(int32_t mapId, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  SpellUnitServices& units = GetSpellUnitServices();
  units.MoveUnitTo(m_ownerId, GePoint3{x, y, units.GetGroundHeight(x, y)}, kMoveSeconds);
  // Slot 2 is outside the pair that StopCastCinematics stops, so the cinematic of stage 11
  // outlives the end of the cast.
  m_cinematics[2] = PlayStage(11);
}

void USpellInstance::OnHitSoul(const uint8_t* event) {
  const SpellEventReader r(event);
  namespace at = SpellEventAt;
  const uint64_t source = r.U64(at::SoulSrc);
  size_t count = r.U8(at::SoulCount);
  // The count comes from the event, so it is cut to the number of entries the layout has room for.
  if (count > at::SoulEntryMax) count = at::SoulEntryMax;
  const AxComboBattleData* combo = FindComboBattleData(m_casterId);
  // Read once, so that the delays of all souls in this event count from the same moment.
  const uint32_t tick = GetSpellUnitServices().GetTickCount();
  for (size_t i = 0; i < count; ++i) {
    // An entry holds a signed 16-bit value at 0, the delay in milliseconds at 2 and one byte for
    // the script event at 4.
    const size_t entry = at::SoulEntries + i * at::SoulEntrySize;
    const int32_t absorb = r.I16(entry);
    FireSpellScriptEvent("AbsorbSoulEffect", static_cast<int32_t>(r.U8(entry + 4)));
    // A negative value names no soul count.
    if (absorb < 0) continue;
    // One value packs type and number: the type is value / 4 and the number value % 4 + 1. A value
    // of 9 gives two souls of type 2.
    const int32_t souls = absorb % 4 + 1;
    for (int32_t n = 0; n < souls; ++n) {
      NiPointer<SpellSoulParams> soul = new SpellSoulParams;
      soul->soulType = absorb / 4;
      soul->sourceId = source;
      soul->casterId = m_casterId;
      soul->delay = r.U16(entry + 2);
      soul->startTick = tick;
      soul->effectId = m_effectId;
      soul->comboState = combo ? combo->GetState() : 0;
      m_souls.push_back(soul);
    }
  }
}

// Runs for each arriving hit, in two independent parts. In fly target mode 3 the struck unit
// becomes the cast's target and stages 1 and 8 play for it. Then the script's release type decides
// whether a chain cinematic links two units.
void USpellInstance::ChainEffect(uint64_t target) {
  if (m_property && m_property->fly.TargetMode == 3) {
    SpellTarget unit;
    unit.kind = SpellTarget::kUnit;
    unit.id = target;
    SetTarget(unit);
    PlayStage(1);
    PlayStage(8);
    ChangeOwnerDir();
  }
  // Type 6 goes from unit to unit, type 7 always from the owner. Outside target mode 3, a cast at
  // A that hits B and then C draws A to B and B to C for type 6, and owner to B and owner to C for
  // type 7.
  const int32_t release = SaturateToInt32(ScriptNumber("GetSpellReleaseType", m_requestSerial));
  if (release != 6 && release != 7) return;
  const std::string name = GeFormat("%d_chain.cmt", static_cast<int32_t>(m_spellId));
  const AxIdType from = AxIdType::FromValue(release == 7 ? m_ownerId : m_lastChainTarget);
  const AxIdType to = AxIdType::FromValue(target);
  GeLuaCall("PlayCMTWithTarget").Invoke(nullptr, nullptr, name.c_str(), IdArg(from), IdArg(to));
  if (release == 6) m_lastChainTarget = target;
}

// Plays one hop between two given units without asking for the release type, and makes the new
// target the start of the next hop.
void USpellInstance::PlayChainHop(uint64_t newTarget, uint64_t previousTarget) {
  const std::string name = GeFormat("%d_chain.cmt", static_cast<int32_t>(m_spellId));
  GeLuaCall("PlayCMTWithTarget").Invoke(nullptr, nullptr, name.c_str(), IdArg(AxIdType::FromValue(previousTarget)),
                                        IdArg(AxIdType::FromValue(newTarget)));
  m_lastChainTarget = newTarget;
}

// ---- plays

void USpellInstance::Play(const PlayArgs& args) {
  // The event and script calls in these plays may release the instance. Hurts and heals go before
  // kills, so the numbers of the last hit are reported before the death.
  NiPointer<USpellInstance> hold(this);
  PlayHurts(args);
  PlayHeals(args);
  PlayKills(args);
  PlayMpDamages();
  PlayPushes(args);
  PlaySouls(args);
  PlayCombos(args);
}

namespace {
// The id to compare is passed separately because records keep it in different fields: hurts use
// the target, souls the caster, combos the player. An unknown match value accepts every record.
template <class P>
bool Matches(const P& record, int32_t match, int32_t effectId, uint64_t targetId, uint64_t recordTarget) {
  const bool effect = record.effectId == effectId, target = recordTarget == targetId;
  switch (match) {
    case USpellInstance::kMatchEffect: return effect;
    case USpellInstance::kMatchTarget: return target;
    case USpellInstance::kMatchBoth: return effect && target;
    default: return true;
  }
}
}  // namespace

void USpellInstance::PlayHurts(const PlayArgs& a) {
  // Notes that a play was asked for before any hurt had arrived. OnEffectFinished reads the mark
  // and makes up for the play; heals, kills and pushes use slots 1, 2 and 3 the same way.
  m_pending[0] = m_hurts.empty();
  for (const auto& hurt : TakeMatching(m_hurts, [&](const SpellHurtParams& p) {
         return Matches(p, a.match, a.effectId, a.targetId, p.targetId);
       }))
    ShowHurt(*hurt, a.showHit);
}

void USpellInstance::ShowHurt(const SpellHurtParams& hurt, bool showHit) {
  SpellUnitServices& units = GetSpellUnitServices();
  // Brings the parked hit points in before the event is fired, so the bar and the number change
  // together.
  AxQuestKillTracker::Instance().ApplyPendingHp(HpSpellKey(), HpTargetKey(), hurt.targetId);
  FireCombatEvent(0, hurt.absorbed ? 10 : hurt.displayKind, hurt.targetId, m_casterId, hurt.damage, hurt.extraDamage, 0);
  // Only kinds 1 to 4 count as damage done. The sums are widened first, since damage plus extra
  // damage can exceed 32 bits.
  if (IsValidHitType(hurt.displayKind)) {
    units.AddTotalDamage(m_casterId, m_spellId, int64_t(hurt.damage) + hurt.extraDamage);
    units.AddBattleHit(m_casterId, int64_t(hurt.damage) + hurt.extraDamage, static_cast<int32_t>(m_spellId));
    units.SetAttacker(hurt.targetId, m_casterId);
    const uint64_t player = GetMainPlayerId();
    // The hurt reaction and the PvP notice are limited to fights in which the local player is
    // caster or target.
    if (player != 0 && (m_casterId == player || hurt.targetId == player)) {
      units.PlayHurtReaction(hurt.targetId, m_casterId);
      GetPVPSystem()->OnCombatWith(m_casterId);
    }
  }
  if (showHit) CreateUnitCinematic(hurt.targetId, 2);
  SpellEventNotify::Instance().Notify(SpellHurtEventParam(hurt.targetId, m_ownerId, hurt.displayKind, hurt.damage),
                                      SpellEventNotify::kHurt);
}

void USpellInstance::PlayHeals(const PlayArgs& a) {
  m_pending[1] = m_heals.empty();
  for (const auto& heal : TakeMatching(m_heals, [&](const SpellHealParams& p) {
         return Matches(p, a.match, a.effectId, a.targetId, p.targetId);
       })) {
    AxQuestKillTracker::Instance().ApplyPendingHp(HpSpellKey(), HpTargetKey(), heal->targetId);
    // One list serves both heals, and the record's mana flag tells the combat event which of the
    // two it is.
    FireCombatEvent(heal->mana, heal->displayKind, heal->targetId, m_casterId, heal->amount, 0, 1);
    if (a.showHit && FindSpellCinematicData(static_cast<int32_t>(m_spellId), m_casterId, 2))
      CreateUnitCinematic(heal->targetId, 2);
  }
}

void USpellInstance::PlayKills(const PlayArgs& a) {
  m_pending[2] = m_kills.empty();
  for (const auto& kill : TakeMatching(m_kills, [&](const SpellKillParams& p) {
         return Matches(p, a.match, a.effectId, a.targetId, p.targetId);
       })) {
    USpellManager* spells = GetCurrentSpellManager();
    // Dying ends the cast named by the kill, if it is confirmed and not finished yet. The counted
    // pointer keeps that instance alive through its own Interrupt.
    if (spells && kill->instanceId != ~uint64_t{0}) {
      NiPointer<USpellInstance> other = spells->FindConfirmed(kill->instanceId);
      if (other && !other->IsFinished()) other->Interrupt();
    }
    FireSpellScriptEvent("KillEvent", m_ownerId, kill->targetId, kill->displayKind);
    GeLuaCall("SpellKill").Invoke(nullptr, nullptr, IdArg(AxIdType::FromValue(m_ownerId)),
                                  IdArg(AxIdType::FromValue(kill->targetId)), kill->displayKind);
    // The kill has now been shown, so the target no longer needs this instance to replay its
    // results.
    SpellKillObjectManager::Instance().Erase(kill->targetId);
  }
}

void USpellInstance::PlayMpDamages() {
  std::vector<NiPointer<SpellMpDamageParams>> taken;
  // The list is emptied before the events fire, so a record stored meanwhile waits for the next
  // play instead of changing the loop.
  taken.swap(m_mpDamages);
  for (const auto& record : taken)
    FireCombatEvent(1, record->displayKind, record->targetId, m_casterId, record->damage, 0, 0);
}

void USpellInstance::PlayPushes(const PlayArgs& a) {
  m_pending[3] = m_pushes.empty();
  SpellUnitServices& units = GetSpellUnitServices();
  for (const auto& push : TakeMatching(m_pushes, [&](const SpellPushParams& p) {
         return Matches(p, a.match, a.effectId, a.targetId, p.targetId);
       })) {
    // The push is already out of the list, so one for another map is dropped for good and not
    // tried again later.
    if (push->mapId != units.GetCurrentMapId()) continue;
    units.MoveUnitTo(push->targetId, GePoint3{push->x, push->y, push->z}, kMoveSeconds);
    if (a.showHit && FindSpellCinematicData(static_cast<int32_t>(m_spellId), m_casterId, 2))
      CreateUnitCinematic(push->targetId, 2);
  }
}

void USpellInstance::PlaySouls(const PlayArgs& a) {
  for (const auto& soul : TakeMatching(m_souls, [&](const SpellSoulParams& p) {
         return Matches(p, a.match, a.effectId, a.targetId, p.casterId);
       }))
    ShowSoul(*soul);
}

// Shows one soul leaving the source and flying to the caster. It gives up quietly when either unit
// has no position or the soul type has no cinematic.
void USpellInstance::ShowSoul(const SpellSoulParams& soul) {
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 source, caster;
  if (!units.GetUnitPosition(soul.sourceId, source) || !units.GetUnitPosition(soul.casterId, caster)) return;
  units.GetUnitBonePoint(soul.sourceId, "P_Chest", source);
  UCinematicManager* cinematics = GetCurrentCinematicManager();
  // The soul type picks the cinematic, padded to two digits: type 2 looks for soul_fly_02.cmt.
  const UCinematicData* data =
      cinematics ? cinematics->FindData(GeFormat("soul_fly_%02d.cmt", soul.soulType).c_str()) : nullptr;
  if (!data) return;
  // Time left of the delay, counted from the event's arrival. Start 1000, delay 1500 and now 1800
  // leave 700 ms, or 0.7 s; a late play gets 0. The signed 64-bit sum is what lets the result go
  // negative instead of wrapping.
  const int64_t leftMs = int64_t(soul.startTick) + soul.delay - int64_t(units.GetTickCount());
  const float remaining = leftMs > 0 ? static_cast<float>(leftMs) / 1000.0f : 0.0f;
  // Reads one flight setting for this soul type from the script; a missing or non-numeric answer
  // gives 0.
  const auto param = [&](const char* key) {
    const double value = ScriptNumber("GetFLySoulPam", soul.soulType, key);
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
  };
  const float height = param("Height");
  const float radius = param("Radius");
  const float xySpeed = param("XYSpeed");
  const float stayTime = param("StayTime");
  UCinematicDataInstance* instance = cinematics->CreateInstance(data, soul.sourceId, 0, 0);
  if (!instance) return;
  instance->position = source;
  // The soul rises and hovers over the source; its callback then sends it into the caster.
  NiPointer<UCinematicSoulFlyTrackController> rise =
      new UCinematicSoulFlyTrackController(soul.casterId, caster, source, height, radius, remaining, xySpeed, stayTime);
  NiPointer<USoulFlyCallbackObject> fly = new USoulFlyCallbackObject(instance, soul.soulType, soul.casterId, remaining, 1);
  fly->SetMode(soul.comboState);
  rise->SetCallback(fly);
  // The controller and its callback are in place before the layers are built and the instance
  // starts. Controller and instance take their start time from the same cinematic clock.
  instance->AddController(rise);
  rise->SetStartTime(cinematics->GetTime());
  instance->BuildLayerInstances();
  instance->Start(cinematics->GetTime());
}

void USpellInstance::PlayCombos(const PlayArgs& a) {
  for (const auto& combo : TakeMatching(m_combos, [&](const SpellComboParmas& p) {
         return Matches(p, a.match, a.effectId, a.targetId, p.playerId);
       })) {
    // Written only if the local player has combo data; the script event below is sent in either
    // case.
    if (AxComboBattleData* data = FindComboBattleData(GetMainPlayerId())) {
      data->SetComboCount(combo->total);
      data->SetComboExperience(static_cast<uint32_t>(AxGetCBEComboExp(static_cast<int32_t>(combo->experience))));
    }
    FireSpellScriptEvent("CBEComboNumChange", static_cast<int32_t>(combo->total),
                         static_cast<int32_t>(combo->experience));
  }
}

void USpellInstance::PlayAll() { Play(PlayArgs{kMatchAll, 0, 0, true}); }

void USpellInstance::PlayByTarget(uint64_t targetId) { Play(PlayArgs{kMatchTarget, 0, targetId, true}); }

// Passes false for the hit display, because the single cinematic of CreateHitCinematic at the
// target point replaces one cinematic per struck unit.
void USpellInstance::PlayByEffect(int32_t effectId) {
  NiPointer<USpellInstance> hold(this);
  Play(PlayArgs{kMatchEffect, effectId, 0, false});
  CreateHitCinematic();
}

void USpellInstance::PlayByTargetAndEffect(uint64_t targetId, int32_t effectId) {
  NiPointer<USpellInstance> hold(this);
  Play(PlayArgs{kMatchBoth, effectId, targetId, false});
  CreateHitCinematic();
}

// Makes up for plays that came too early. If a play found no hurts and the damage arrived
// afterwards, the mark in slot 0 is set and the hurts are shown now, along with mana damage and
// souls.
void USpellInstance::OnEffectFinished() {
  NiPointer<USpellInstance> hold(this);
  // Copied first, because the plays below write the same marks again when they look at their
  // lists.
  const bool hurt = m_pending[0], heal = m_pending[1], kill = m_pending[2], push = m_pending[3], combo = m_pending[4];
  const PlayArgs all;
  if (hurt) {
    PlayHurts(all);
    PlayMpDamages();
    PlaySouls(all);
  }
  if (heal) PlayHeals(all);
  if (kill) PlayKills(all);
  if (push) PlayPushes(all);
  if (combo) PlayCombos(all);
  // Cleared after the plays, which may just have set some; a mark left over would trigger a replay
  // at the end of the next effect.
  for (bool& flag : m_pending) flag = false;
  const USpellManager* spells = GetCurrentSpellManager();
  // Spells of hit mode 2 get one more full play here, whatever the marks said.
  if (spells && spells->GetSpellHitMode(static_cast<int32_t>(m_spellId)) == 2) Play(all);
}

// Creates the kind 5 cinematic once for the whole hit, owned by the cast's owner and placed at the
// target point. How it is turned depends on the kind of target.
void USpellInstance::CreateHitCinematic() {
  UCinematicManager* cinematics = GetCurrentCinematicManager();
  const UCinematicData* data = FindSpellCinematicData(static_cast<int32_t>(m_spellId), m_casterId, 5);
  if (!cinematics || !data) return;
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 caster, where;
  const bool haveCaster = units.GetUnitPosition(m_casterId, caster);
  TargetPoint(where);
  GeMatrix3 rotation;
  if (m_target.kind == SpellTarget::kUnit) {
    if (haveCaster) rotation.MakeZRotation(Yaw(caster, where));
  } else if (m_target.kind == SpellTarget::kPoint) {
    // Tilts the effect to lie on the slope by turning up onto the ground normal. The axis is up
    // cross normal and the angle the arc cosine of their dot product: normal (0, 0.6, 0.8) gives
    // axis (-1, 0, 0) and about 0.64 radians.
    const GePoint3 n = units.GetGroundNormal(where.x, where.y);
    const float length = n.Length();
    if (length > 0.0f && std::isfinite(length)) {
      const GePoint3 up{0.0f, 0.0f, 1.0f}, unit = n / length;
      const GePoint3 axis{up.y * unit.z - up.z * unit.y, up.z * unit.x - up.x * unit.z, up.x * unit.y - up.y * unit.x};
      const float axisLength = axis.Length();
      // On flat ground the cross product vanishes and has no direction, so no turn is made. The
      // clamp keeps rounding from pushing the cosine past 1, where acos gives NaN.
      if (axisLength > 1e-6f) rotation.MakeRotation(std::acos(std::fmax(-1.0f, std::fmin(1.0f, up.Dot(unit)))),
                                                    axis / axisLength);
    }
  } else if (m_target.kind == SpellTarget::kPointDir) {
    // A quarter turn past the direction from the caster to the second point, so the effect lies
    // across that line.
    if (haveCaster) rotation.MakeZRotation(Yaw(caster, m_target.point2) + 1.5707963f);
  }
  UCinematicDataInstance* instance = cinematics->CreateInstance(data, m_ownerId, 0, 0);
  if (!instance) return;
  instance->rotation = rotation;
  instance->position = where;
  instance->BuildLayerInstances();
  instance->Start(cinematics->GetTime());
}

// Delays each hurt by the time a projectile needs from owner to target. The hurts stay in their
// list; only target ids are scheduled, and PlayDueHurts later plays by target.
void USpellInstance::ScheduleHurts() {
  if (m_hurts.empty()) {
    // Nothing to schedule yet, so the mark has OnEffectFinished show the hurts when they have
    // arrived.
    m_pending[0] = true;
    return;
  }
  m_scheduleBase = m_currentTime == kNotSet ? 0.0f : m_currentTime;
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 owner;
  const bool haveOwner = units.GetUnitPosition(m_ownerId, owner);
  const float speed = m_property ? m_property->fly.Speed : 0.0f;
  for (const auto& hurt : m_hurts) {
    GePoint3 target;
    // A target without a position gets no entry; its hurt stays stored for a later play.
    if (!units.GetUnitPosition(hurt->targetId, target)) continue;
    float travel = 0.0f;
    if (haveOwner && speed > 0.0f && std::isfinite(speed)) {
      const GePoint3 d{target.x - owner.x, target.y - owner.y, target.z - owner.z};
      // Distance over speed: 30 units at speed 15 are due 2 seconds after the base. Without an
      // owner position or a usable speed the travel time stays 0 and the hurt is due at once.
      travel = d.Length() / speed;
      if (!std::isfinite(travel)) travel = 0.0f;
    }
    m_scheduled.emplace(travel, hurt->targetId);
  }
  // The schedule is sorted by travel time, so its first entry is the next one due.
  if (!m_scheduled.empty()) m_nextDue = m_scheduleBase + m_scheduled.begin()->first;
}

// A fly speed of 0 means the hit lands at once, and everything stored is played. The same happens
// if the script gives no usable number; otherwise projectiles are launched.
void USpellInstance::OnHit(int32_t number, uint64_t targetId) {
  if (ScriptNumber("GetSpellFlySpeed", m_requestSerial) == 0.0) PlayAll();
  else PlayFly(targetId, number);
}

// Launches the spell's projectiles, one kind 7 cinematic each. A target id of 0 falls back to the
// cast's unit target.
void USpellInstance::PlayFly(uint64_t targetId, int32_t number) {
  if (targetId == 0 && m_target.kind == SpellTarget::kUnit) targetId = m_targetUnitId;
  UCinematicManager* cinematics = GetCurrentCinematicManager();
  const UCinematicData* data = FindSpellCinematicData(static_cast<int32_t>(m_spellId), m_casterId, 7);
  if (!m_property || !data || !cinematics) return;
  const FlyParams& fly = m_property->fly;
  // The configured number is kept between 1 and kMaxProjectiles, so a zero or negative setting
  // still launches one.
  int32_t count = fly.SpreadCount;
  if (count <= 0) count = 1;
  if (count > kMaxProjectiles) count = kMaxProjectiles;
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 owner;
  units.GetUnitPosition(m_ownerId, owner);
  for (int32_t i = 0; i < count; ++i) {
    UCinematicDataInstance* instance = cinematics->CreateInstance(data, m_ownerId, 0, 0);
    if (!instance) return;
    // The stored controller serves as a pattern: each projectile flies with its own clone, since
    // target, start and index are set per projectile.
    if (m_flyController) {
      NiPointer<UCinematicFlyTrackController> controller = m_flyController->Clone();
      GePoint3 start = owner, aim;
      if (!fly.boneName.empty()) units.GetUnitBonePoint(m_ownerId, fly.boneName.c_str(), start);
      // Aims at the given point, or at the unit's spine bone, or at the unit's position if that
      // bone is not found.
      if (m_target.kind == SpellTarget::kPoint) aim = m_target.point;
      else if (!units.GetUnitBonePoint(targetId, "Bip01 Spine1", aim)) units.GetUnitPosition(targetId, aim);
      aim.z += fly.HeightOffset;
      controller->SetParams(targetId, m_ownerId, aim, start);
      controller->SetCallback(m_flyCallback);
      // The hit number travels with the controller, next to the callback that is set on it.
      controller->SetUserValue(number);
      instance->AddController(controller);
      controller->Start(i);
      instance->position = start;
    } else {
      GePoint3 vertex;
      // Without a controller the projectiles do not fly: each appears at a random vertex of the
      // configured model, taken relative to the owner.
      units.GetRandomModelVertex(fly.ModelFile.c_str(), vertex);
      instance->position = GePoint3{owner.x + vertex.x, owner.y + vertex.y, owner.z + vertex.z};
      instance->stopped = true;
    }
    instance->BuildLayerInstances();
    instance->Start(cinematics->GetTime());
  }
}

// ---- stages

void USpellInstance::RunStage(int32_t stage) {
  // With a manager its stage table alone decides, and an empty entry means the stage does nothing;
  // the defaults are used only when there is no manager.
  const int32_t kind = GetKind();
  const USpellManager* spells = GetCurrentSpellManager();
  const SpellStageFunction function = spells ? spells->GetStageFunction(kind, stage) : DefaultSpellStage(kind, stage);
  if (function) function(*this);
}

// Asks the script to create the cinematic of a stage, then places it. Returns its id, or 0 when
// the script made none.
uint64_t USpellInstance::PlayStage(int32_t stage) {
  // Filled before the script call, so that code running during the call can already read this
  // cast's values.
  g_cmtParams = SpellCmtParams{m_ownerId, m_ownerHandle, m_targetUnitId, m_spellId};
  const uint64_t id = ScriptCinematicId(ScriptNumber("PlaySpellCMT", IdArg(AxIdType::FromValue(m_ownerId)),
                                                     m_ownerHandle, IdArg(AxIdType::FromValue(m_targetUnitId)),
                                                     m_spellId, stage));
  if (id == 0) return 0;
  GePoint3 where;
  // Stage 1 gets the event callbacks and is moved to the owner only for spells that lock their
  // attack. Every other stage is put at the target point, if there is one, and turned along the
  // ground direction.
  if (stage == 1) {
    GeLuaCall("AttachCmtEvenCallback").Invoke(nullptr, nullptr, static_cast<double>(id), m_requestSerial);
    if (m_eventCallback)
      if (UCinematicManager* cinematics = GetCurrentCinematicManager())
        if (UCinematicDataInstance* instance = cinematics->FindInstance(id)) instance->SetCallback(m_eventCallback);
    if (ScriptNumber("IsSpellLockAttack", m_requestSerial) == 1.0 && GetOwnerPosition(where)) {
      GeLuaCall("SetCmtPosition").Invoke(nullptr, nullptr, static_cast<double>(id), where.x, where.y, where.z);
      GeLuaCall("SetCmtRotate").Invoke(nullptr, nullptr, static_cast<double>(id), GetAttackEffectRotate());
    }
  } else if (GetGroundEffectPosition(where)) {
    GeLuaCall("SetCmtPosition").Invoke(nullptr, nullptr, static_cast<double>(id), where.x, where.y, where.z);
    GeLuaCall("SetCmtRotate").Invoke(nullptr, nullptr, static_cast<double>(id), GetGroundEffectRotate());
  }
  return id;
}

void USpellInstance::TurnOwner() { ChangeOwnerDir(); }

// Starts the countdown to the end: RunTiming finishes the instance once the stop delay has passed
// since this moment.
void USpellInstance::MarkEndNow() { m_endTime = CinematicNow(); }

// There are three slots; an index outside them is ignored.
void USpellInstance::SetCastCinematic(int index, uint64_t id) {
  if (index >= 0 && index < 3) m_cinematics[index] = id;
}

// ---- time

void USpellInstance::Update(float time) {
  if (m_state == kCreated) return;
  // No hold here: plays hold the instance themselves, and nothing else may release it.
  m_currentTime = time;
  // Due hurts play before the end timing runs, so hits that fall due in the last update are still
  // shown.
  if (m_nextDue <= time) PlayDueHurts();
  const int32_t kind = m_kind;
  // Kinds 0 and 1 are timed in any started state, kinds 2 and 5 only after they have ended. Other
  // kinds are not ended from here.
  if ((kind == 0 || kind == 1 || ((kind == 2 || kind == 5) && m_state == kEnded)) && !m_finished) RunTiming();
  m_previousTime = time;
}

void USpellInstance::PlayDueHurts() {
  // Due hurts leave the schedule before they play: a play may schedule again.
  std::vector<uint64_t> due;
  // Entries are sorted, so the loop stops at the first one still in flight. With a base of 10 and
  // a travel time of 2, an update at 12 or later takes the entry.
  while (!m_scheduled.empty() && m_scheduleBase + m_scheduled.begin()->first <= m_currentTime) {
    due.push_back(m_scheduled.begin()->second);
    m_scheduled.erase(m_scheduled.begin());
  }
  m_nextDue = m_scheduled.empty() ? kNotSet : m_scheduleBase + m_scheduled.begin()->first;
  // The first play for a target takes all its records, so a second entry for the same target finds
  // no hurts left.
  for (uint64_t target : due) PlayByTarget(target);
}

void USpellInstance::RunTiming() {
  const int32_t kind = GetKind();
  // Zero means that the property gave no delay; kinds 0 and 1 then use the default.
  if ((kind == 0 || kind == 1) && m_stopDelay == 0.0f) m_stopDelay = kDefaultStopDelay;
  // Nothing happens until an end mark is set. With a mark at 20 and a delay of 3, the first update
  // past 23 finishes the instance.
  if (m_endTime != kNotSet && m_currentTime - m_endTime > m_stopDelay) Finish();
}

// Closes the instance and undoes what the cast set on its owner. Clearing the end mark keeps the
// timing from firing a second time.
void USpellInstance::Finish() {
  m_finished = true;
  SpellUnitServices& units = GetSpellUnitServices();
  units.SetSpeedValue(m_ownerId, 0.0f);
  units.SetCasting(m_ownerId, false);
  m_endTime = kNotSet;
  StopCastCinematics();
}

// The age is measured at the last Update, not at the time of asking. This check also requires the
// ended state; IsExpired and IsOld go by age alone, each with its own limit.
bool USpellInstance::IsStuck() const {
  return IsStarted() && m_currentTime != kNotSet && m_currentTime - m_startTime > kStuckSeconds && m_state == kEnded;
}

bool USpellInstance::IsExpired() const {
  return IsStarted() && m_currentTime != kNotSet && m_currentTime - m_startTime > kExpiredSeconds;
}

bool USpellInstance::IsOld() const {
  return IsStarted() && m_currentTime != kNotSet && m_currentTime - m_startTime > kOldSeconds;
}

// ---- positions

bool USpellInstance::GetOwnerPosition(GePoint3& out) const { return GetSpellUnitServices().GetUnitPosition(m_ownerId, out); }

// The unit's live position wins over the one remembered by SetTarget. For a target kind without a
// place it answers false and leaves the output untouched.
bool USpellInstance::TargetPoint(GePoint3& out) const {
  if (m_target.kind == SpellTarget::kUnit) {
    if (!GetSpellUnitServices().GetUnitPosition(m_targetUnitId, out)) out = m_targetPosition;
    return true;
  }
  if (m_target.kind == SpellTarget::kPoint || m_target.kind == SpellTarget::kPointDir || m_target.kind == 3) {
    out = m_target.point;
    return true;
  }
  return false;
}

bool USpellInstance::GetGroundEffectPosition(GePoint3& out) const { return TargetPoint(out); }

namespace {

// Replaces the height with that of the ground below, so that a difference of two such points
// follows the terrain and not the heights of the units.
GePoint3 OnGround(GePoint3 p) {
  p.z = GetSpellUnitServices().GetGroundHeight(p.x, p.y);
  return p;
}

GePoint3 Normalised(const GePoint3& v) {
  const float length = v.Length();
  // Written as a negated comparison so that NaN fails it as well. Vectors too short to have a
  // direction become zero instead of being divided by almost nothing.
  if (!(length >= 0.000001f) || !std::isfinite(length)) return GePoint3{0.0f, 0.0f, 0.0f};
  return v / length;
}

}  // namespace

// Points from caster to target, not normalised. For kPointDir it runs from the second point to the
// first, though the caster must still have a position.
bool USpellInstance::GetGroundEffectDirection(GePoint3& out) const {
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 caster, target;
  if (!units.GetUnitPosition(m_casterId, caster)) return false;
  switch (m_target.kind) {
    case SpellTarget::kUnit:
      if (!units.GetUnitPosition(m_targetUnitId, target)) return false;
      out = OnGround(target) - OnGround(caster);
      return true;
    case SpellTarget::kPoint: out = OnGround(m_target.point) - OnGround(caster); return true;
    case SpellTarget::kPointDir: out = OnGround(m_target.point) - OnGround(m_target.point2); return true;
    default: return false;
  }
}

// Measured from the owner, not the caster, and only the owner's end is dropped to the ground. For
// a self target the difference is purely vertical, so the rotate angle is 0.
bool USpellInstance::GetAttackEffectDirection(GePoint3& out) const {
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 owner, point{0.0f, 0.0f, 0.0f};
  if (!units.GetUnitPosition(m_ownerId, owner)) return false;
  switch (m_target.kind) {
    case SpellTarget::kSelf: point = owner; break;
    case SpellTarget::kUnit: units.GetUnitPosition(m_targetUnitId, point); break;
    case SpellTarget::kPoint:
    case SpellTarget::kPointDir: point = m_target.point; break;
    default: break;
  }
  out = point - OnGround(owner);
  return true;
}

GeMatrix3 USpellInstance::GetGroundEffectRotation() const {
  GePoint3 d;
  return GetGroundEffectDirection(d) ? SpellEffectRotation(d) : GeMatrix3();
}

GeMatrix3 USpellInstance::GetAttackEffectRotation() const {
  GePoint3 d;
  return GetAttackEffectDirection(d) ? SpellEffectRotation(d) : GeMatrix3();
}

// The heading alone, in radians: direction (1, 1) gives about 0.785. The result is 0 both without
// a direction and along the x axis.
float USpellInstance::GetGroundEffectRotate() const {
  GePoint3 d;
  return GetGroundEffectDirection(d) ? std::atan2(d.y, d.x) : 0.0f;
}

float USpellInstance::GetAttackEffectRotate() const {
  GePoint3 d;
  return GetAttackEffectDirection(d) ? std::atan2(d.y, d.x) : 0.0f;
}

// Builds the columns right, reversed direction and world up, with right as the cross product of
// the other two. For d = (0, -1, 0) they are (1,0,0), (0,1,0) and (0,0,1), so an effect facing
// along negative y is not turned.
GeMatrix3 SpellEffectRotation(const GePoint3& d) {
  const GePoint3 up{0.0f, 0.0f, 1.0f};
  const GePoint3 f = Normalised(GePoint3{-d.x, -d.y, -d.z});
  const GePoint3 r = Normalised(GePoint3{f.y * up.z - f.z * up.y, f.z * up.x - f.x * up.z, f.x * up.y - f.y * up.x});
  GeMatrix3 m;
  m.SetCol(0, r);
  m.SetCol(1, f);
  m.SetCol(2, up);
  return m;
}

// Turns the owner to the target point if the property asks for it; kind 3 needs a second flag as
// well. The speed value of 1 set here goes back to 0 in Interrupt or Finish.
void USpellInstance::ChangeOwnerDir() {
  if (!m_property || !m_property->flagA) return;
  if (GetKind() == 3 && !m_property->flagE) return;
  GePoint3 target;
  if (!TargetPoint(target)) return;
  SpellUnitServices& units = GetSpellUnitServices();
  units.TurnToward(m_ownerId, target);
  units.SetSpeedValue(m_ownerId, 1.0f);
}

// ---- free functions

void SpellInstanceFinish(USpellInstance* instance) {
  if (instance) instance->Finish();
}

bool UnitStateIs3(uint64_t unitId) { return GetSpellUnitServices().GetActionState(unitId) == 3; }
bool UnitStateIs5(uint64_t unitId) { return GetSpellUnitServices().GetActionState(unitId) == 5; }

// Refers to the shared record itself, so its contents change with the next PlayStage; copy it to
// keep the values.
const SpellCmtParams& GetSpellCmtParams() { return g_cmtParams; }

// Looks up without inserting; a spell that has no entry reads as 0.
int32_t SpellCDMgr::GetDisplayResets(int32_t spellId) const {
  auto it = m_displayResets.find(spellId);
  return it == m_displayResets.end() ? 0 : it->second;
}

SpellCDMgr* GetLocalSpellCooldowns() { return g_localCooldowns; }
// Stores the pointer without taking ownership, so it has to be set to null before the object goes
// away.
void SetLocalSpellCooldowns(SpellCDMgr* cooldowns) { g_localCooldowns = cooldowns; }

// Removes every trace of the spell's cooldown: the running entry, the one held by the cast
// services and the pending one, then resets the display. Interrupt uses it for casts broken off
// early.
void SpellCDMgr::CancelCooldown(int32_t spellId) {
  m_running.erase(spellId);
  GetSpellCastServices().RemoveCooldowns(spellId);
  ClearPending(spellId);
  ResetDisplay(spellId);
}

// Only calls the script with the career; no result is read back here.
void SpellCDMgr::RequestPublicCooldown(int32_t career) { GeLuaCall("GetManPlayerPublicCD").Invoke(nullptr, nullptr, career); }
