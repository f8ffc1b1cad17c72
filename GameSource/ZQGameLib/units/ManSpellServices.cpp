/*
 * Turns calls that name units by id into operations on the unit objects, on behalf of the spell
 * code. A unit is looked up afresh on each call that works on it, and a missing one is skipped or
 * answered with a neutral value, so no unit pointer is held between calls. Some calls act on the
 * unit at once, while others only write to its spell marks for other code to read. The one piece
 * of state kept here is the text display callback, which has to be installed before any game text
 * can show. The last functions serve the local player alone, whose combo step and failed spell
 * they read or set.
 */
#include "GameSource/ZQGameLib/units/ManSpellServices.h"

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"

namespace {
// Null until SetGameTextDisplay is called; texts asked for before that are dropped.
void (*g_gameTextDisplay)(int32_t, int32_t) = nullptr;
}  // namespace

ManSpellServices& ManSpellServices::Instance() {
  // Created on the first call and shared by all callers.
  static ManSpellServices services;
  return services;
}

bool ManSpellServices::GetUnitPosition(uint64_t id, GePoint3& out) {
  const Unit* unit = FindPlayerUnit(id);
  // The output is left untouched on failure, so the result must be tested before using it.
  if (!unit) return false;
  out = unit->GetPosition();
  return true;
}

void ManSpellServices::PlayUnitCinematic(uint64_t id, const char* name) {
  Unit* unit = FindPlayerUnit(id);
  if (unit && name && *name) unit->PlayCinematic(name, 0);
}

bool ManSpellServices::IsKnownNpc(uint64_t id) { return FindPlayerNpc(id) != nullptr; }

int32_t ManSpellServices::GetActionState(uint64_t id) {
  const Unit* unit = FindPlayerUnit(id);
  // -1 stands for a unit that cannot be found.
  return unit ? unit->GetActionState() : -1;
}

void ManSpellServices::SetActionState(uint64_t id, int32_t state) {
  if (Man* man = FindPlayerMan(id)) man->ChangeState(1, state);
}

void ManSpellServices::SetCasting(uint64_t id, bool casting) {
  if (Man* man = FindPlayerMan(id)) man->GetSpellMarks().casting = casting;
}

void ManSpellServices::SetEngaged(uint64_t id) {
  if (Man* man = FindPlayerMan(id)) man->SetInCombat(true);
}

void ManSpellServices::MarkKilled(uint64_t id) {
  // Sets the mark only; the dead flag itself is set by SetKilledFlag.
  if (Man* man = FindPlayerMan(id)) man->GetSpellMarks().killed = true;
}

void ManSpellServices::TriggerTrap(uint64_t trapId) {
  Unit* unit = FindPlayerEntity(trapId);
  // The id may belong to an entity or to a unit, and entities are tried first. The cast below
  // gives null for a null pointer and for anything that is not a trap, so both end quietly.
  if (!unit) unit = FindPlayerUnit(trapId);
  if (auto* trap = dynamic_cast<AxTrapEntity*>(unit)) trap->PlayActivation();
}

void ManSpellServices::MoveUnitTo(uint64_t id, const GePoint3& point, float seconds) {
  if (Man* man = FindPlayerMan(id)) man->DashTo(point, seconds, nullptr);
}

void ManSpellServices::SetPushed(uint64_t id, const GePoint3& point) {
  if (Man* man = FindPlayerMan(id)) {
    // Only records the push and its point; the unit is not moved here, unlike in MoveUnitTo.
    man->GetSpellMarks().pushed = true;
    man->GetSpellMarks().pushPoint = point;
  }
}

void ManSpellServices::SetSpeedValue(uint64_t id, float value) {
  if (Man* man = FindPlayerMan(id)) man->GetSpellMarks().speedValue = value;
}

void ManSpellServices::TurnToward(uint64_t id, const GePoint3& point) {
  Man* man = FindPlayerMan(id);
  if (!man) return;
  const GePoint3& at = man->GetPosition();
  const float dx = point.x - at.x, dy = point.y - at.y;
  // A point straight above, below or at the unit gives no direction, and the old facing is kept.
  if (dx != 0.0f || dy != 0.0f) man->SetFacingXY(dx, dy);
}

void ManSpellServices::AddTotalDamage(uint64_t casterId, uint32_t spellId, int64_t amount) {
  if (Man* man = FindPlayerMan(casterId)) man->AddTotalDamage(spellId, amount);
}

void ManSpellServices::AddBattleHit(uint64_t casterId, int64_t damage, int32_t spellId) {
  // The caster is not looked up, so the hit is passed on even if the unit cannot be found.
  if (AxGameTotalSystem* totals = AxGameTotalSystem::GetInstance()) totals->AddHit(casterId, damage, spellId);
}

void ManSpellServices::SetAttacker(uint64_t targetId, uint64_t attackerId) {
  if (Man* man = FindPlayerMan(targetId)) man->GetSpellMarks().attacker = attackerId;
}

void ManSpellServices::PlayHurtReaction(uint64_t targetId, uint64_t attackerId) {
  if (Man* man = FindPlayerMan(targetId)) man->OnHit(attackerId);
}

void ManSpellServices::SetShield(uint64_t targetId, int32_t shieldType, int32_t percent) {
  if (Man* man = FindPlayerMan(targetId)) {
    man->GetSpellMarks().shieldType = shieldType;
    man->GetSpellMarks().shieldPercent = percent;
  }
}

void ManSpellServices::ShowBuffState(uint64_t targetId, uint64_t buffMid, int32_t state) {
  Man* man = FindPlayerMan(targetId);
  if (!man) return;
  // Keyed by the buff's instance id, so two buffs of the same kind keep separate states. It is
  // written before the base record is tested, and so is kept even without one.
  man->GetSpellMarks().buffStates[buffMid] = state;
  // The shield's buff shows the new state.
  const GeBaseInfoData* base = man->GetBaseInfo();
  if (!base) return;
  // Held by value, so the handler may change the buff list without affecting the entry it was
  // given.
  const AxBuffInfo entry = base->FindBuffByInstance(buffMid);
  man->OnBuffChange(entry, kBuffStateChanged, state);
}

float ManSpellServices::GetGroundHeight(float x, float y) {
  float height = 0.0f;
  // 0 also stands for no ground found, so callers cannot tell that from ground at height 0.
  return GetUnitGroundHeight(x, y, height) ? height : 0.0f;
}

void ManSpellServices::BeginIntonate(uint64_t key, uint32_t milliseconds, int32_t spellId) {
  GetGameInterface().BeginIntonate(key, milliseconds, spellId);
}
void ManSpellServices::CompleteIntonate(uint64_t key) { GetGameInterface().CompleteIntonate(key); }
void ManSpellServices::BreakIntonate(uint64_t key) { GetGameInterface().BreakIntonate(key); }

void ManSpellServices::ShowGameText(int32_t category, int32_t code) {
  if (g_gameTextDisplay) g_gameTextDisplay(category, code);
}

// Replaces the earlier callback; null turns the display off again.
void ManSpellServices::SetGameTextDisplay(void (*display)(int32_t, int32_t)) { g_gameTextDisplay = display; }

void ManSpellServices::SetKilledFlag(uint64_t id) {
  if (Man* man = FindPlayerMan(id)) man->SetDead(true);
}

void ManSpellServices::PlayDeathSound(uint64_t id) {
  if (Man* man = FindPlayerMan(id)) man->PlayHitSound();
}

void ManSpellServices::SetDeathFlyDirection(uint64_t id, const GePoint3& direction) {
  if (Man* man = FindPlayerMan(id)) man->SetKnockBack(direction);
}

void ManSpellServices::StartDeath(uint64_t id, uint64_t killerId) {
  // The same call as PlayHurtReaction. The dead flag and the killed mark are not set here but by
  // SetKilledFlag and MarkKilled.
  if (Man* man = FindPlayerMan(id)) man->OnHit(killerId);
}

void ManSpellServices::ResumeDefaultAction(uint64_t id) {
  if (Man* man = FindPlayerMan(id)) man->PlayStanceAction(true);
}

namespace {
// Null when the main player's unit cannot be found or is not a ManPlayer.
ManPlayer* LocalPlayer() { return dynamic_cast<ManPlayer*>(FindPlayerMan(GetMainPlayerId())); }
}  // namespace

int32_t ManSpellServices::GetNormalAttackSpell() {
  const ManPlayer* player = LocalPlayer();
  // With base 100 and step 2 this gives 102, the next spell of the chain that CountCombo advances.
  // The attack override is not considered, and 0 means there is no local player.
  return player ? player->GetNormalAttackBase() + player->GetComboStep() : 0;
}

void ManSpellServices::RefuseSpell(int32_t spellId, float seconds) {
  if (ManPlayer* player = LocalPlayer()) player->NoteSpellFailure(spellId, seconds);
}
