/*
 * Gives the spell scripts functions to read, steer and end a running spell, play its cinematics
 * and settle kills. Scripts hold ids rather than pointers, so the calls look up the instance or
 * cinematic again through the current managers and fall back to a neutral answer when it is gone.
 * Cinematics share one path: CreateSpellCinematic prepares an instance, the caller builds its
 * layers and starts it on the cinematic manager's clock, and InstallCallback ties its events to a
 * spell instance. Positions and deaths go through the spell unit services.
 */
#include "GameSource/AxGameScript/export/AxExportSpellInstance.h"

#include <cmath>

#include "GameSource/AxGameScript/export/AxExportCombo.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/SpellCallbacks.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/spells/SpellEventNotify.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/modules/GeLuaCall.h"
#include "scenegraph/core/scene/NiMath.h"

namespace spell_export {

constexpr float kSpecialCmtDistance = 350.0f;
constexpr int32_t kAttackKind = 1;
constexpr int32_t kSpellCmtMode = 2;

// Null without a manager or for an id it does not hold, so callers must test the result. The
// pointer is meant for the current call; scripts keep the id.
USpellInstance* Find(AxIdType id) {
  const USpellManager* spells = GetCurrentSpellManager();
  return spells ? spells->FindInstance(id.ToValue()) : nullptr;
}

const USpellProperty* PropertyOf(AxIdType id) {
  const USpellInstance* instance = Find(id);
  return instance ? instance->GetProperty() : nullptr;
}

GePoint3 Zero() { return GePoint3{0.0f, 0.0f, 0.0f}; }

// Keeps x and y and replaces z with the ground's height there, which drops a unit in the air onto
// the terrain.
GePoint3 OnGround(GePoint3 p) {
  p.z = GetSpellUnitServices().GetGroundHeight(p.x, p.y);
  return p;
}

GePoint3 Normalised(const GePoint3& v) {
  const float length = v.Length();
  // Written as a negated comparison so that a NaN length fails too. Vectors shorter than 0.000001
  // give the zero vector instead of a huge or undefined one; (3, 4, 0) gives (0.6, 0.8, 0).
  if (!(length >= 0.000001f) || !std::isfinite(length)) return Zero();
  return v / length;
}

// Right-handed: x cross y gives z. Swapping the arguments flips the sign, which
// GetSpecialCmtRotate depends on.
GePoint3 Cross(const GePoint3& a, const GePoint3& b) {
  return GePoint3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The burst speed ratio: the property's normal time over its burst time (1 when not a number).
float BurstSpeed(const USpellProperty& property) {
  // A normal time of 3 over a burst time of 2 plays at 1.5. A burst time of 0 gives infinity or
  // NaN, and the test below turns both, like zero and negative ratios, into 1.
  const float ratio = property.timeValue / property.burstSoulTimeValue;
  return std::isfinite(ratio) && ratio > 0.0f ? ratio : 1.0f;
}

// Creates the spell's cinematic of the kind for the caster (mode 2); null on failure.
UCinematicDataInstance* CreateSpellCinematic(uint64_t caster, int32_t option, uint32_t spellId, int32_t kind) {
  // Refused before the cast below, which would turn -1 into a very large unsigned kind.
  if (kind < 0) return nullptr;
  const int32_t spell = static_cast<int32_t>(spellId);
  const UCinematicData* data = FindSpellCinematicData(spell, caster, static_cast<uint32_t>(kind));
  UCinematicManager* cinematics = GetCurrentCinematicManager();
  USpellManager* spells = GetCurrentSpellManager();
  // The data, managers and property are checked before CreateInstance, so a failed lookup leaves
  // no half-prepared cinematic behind.
  if (!data || !cinematics || !spells) return nullptr;
  const NiPointer<USpellProperty> property = spells->FindSpellProperty(spell);
  if (!property) return nullptr;
  const float speed = kind == kAttackKind && AxIsBurstSuol(AxIdType::FromValue(caster)) ? BurstSpeed(*property) : 1.0f;
  UCinematicDataInstance* instance = cinematics->CreateInstance(data, caster, option, kSpellCmtMode);
  if (!instance) return nullptr;
  // Speed and tag are set, but the cinematic is not running yet: the caller still has to build the
  // layers and call Start.
  instance->SetSpeed(speed);
  instance->SetTag(kind);
  return instance;
}

// The callback is given the spell's id, not its pointer. The effect index is copied when the
// instance can be found; otherwise the callback is still installed with the index it was
// constructed with.
void InstallCallback(UCinematicDataInstance& cinematic, AxIdType spellInstance) {
  NiPointer<UEventCallbackObject> callback = new UEventCallbackObject(spellInstance.ToValue());
  if (const USpellInstance* instance = Find(spellInstance)) callback->SetEffectIndex(instance->GetEffectIndex());
  cinematic.SetCallback(callback);
}

}  // namespace spell_export

namespace se = spell_export;

// ---- by spell id

int32_t GetSpellReleaseType(uint32_t spellId) {
  const USpellManager* spells = GetCurrentSpellManager();
  return spells ? spells->GetSpellTargetKind(static_cast<int32_t>(spellId)) : -1;
}

bool IsSpellLockAttack(uint32_t spellId) {
  const USpellManager* spells = GetCurrentSpellManager();
  return spells && spells->IsSpellLockAttack(static_cast<int32_t>(spellId));
}

int32_t AxGetSpellRangeMin(uint32_t spellId) {
  const USpellManager* spells = GetCurrentSpellManager();
  return spells ? spells->GetSpellRangeMin(static_cast<int32_t>(spellId)) : 0;
}

int32_t AxGetSpellRangeMax(uint32_t spellId) {
  const USpellManager* spells = GetCurrentSpellManager();
  return spells ? spells->GetSpellRangeMax(static_cast<int32_t>(spellId)) : 0;
}

int32_t GetShortcutIndexBySpellGroupId(uint32_t group) {
  const ZQUIPanelSkill* panel = ZQUIManager::GetSkillPanel();
  return panel ? panel->GetShortcutIndexBySpellGroupId(static_cast<int32_t>(group)) : -1;
}

void FireSpell(uint32_t spellId) {
  if (USpellManager* spells = GetCurrentSpellManager()) spells->FireSpell(static_cast<int32_t>(spellId));
}

bool CanReleaseSpell(uint32_t group) {
  const ManPlayer* player = GetMainPlayer();
  // Not a recursion: the second argument picks the two-argument overload, which tests the group
  // against the player's current combat target. Without a main player the answer is false.
  return player && CanReleaseSpell(static_cast<int32_t>(group), player->GetCombatTarget());
}

bool IsEmnemy(AxIdType id) {
  const GameSkillTest* test = GetCurrentSkillTest();
  // Only the hostile relation counts; other relations, and a missing skill test, give false.
  return test && test->GetRelation(id.ToValue()) == GameSkillTest::kHostile;
}

// ---- reading an instance

int32_t GetSpellID(AxIdType instance) {
  const USpellInstance* s = se::Find(instance);
  return s ? static_cast<int32_t>(s->GetSpellId()) : 0;
}

int32_t GetSpellType(AxIdType instance) {
  const USpellProperty* p = se::PropertyOf(instance);
  return p ? p->spellType : 0;
}

int32_t GetSpellClientID(AxIdType instance) {
  const USpellProperty* p = se::PropertyOf(instance);
  return p ? p->propertyKey : 0;
}

AxIdType GetSpellOwnerID(AxIdType instance) {
  const USpellInstance* s = se::Find(instance);
  return AxIdType::FromValue(s ? s->GetOwnerId() : 0);
}

AxIdType GetSpellTargetID(AxIdType instance) {
  const USpellInstance* s = se::Find(instance);
  return AxIdType::FromValue(s ? s->GetTargetUnitId() : 0);
}

int32_t GetSpellOwnerType(AxIdType instance) {
  const USpellInstance* s = se::Find(instance);
  return s ? s->GetOwnerType() : 0;
}

AxIdType GetLastDamageID(AxIdType instance) {
  const USpellInstance* s = se::Find(instance);
  return AxIdType::FromValue(s ? s->GetLastDamageId() : 0);
}

bool IsSpellHurtLate(AxIdType instance) {
  const USpellInstance* s = se::Find(instance);
  return s && s->IsHurtLate();
}

float GetSpellFlySpeed(AxIdType instance) {
  const USpellInstance* s = se::Find(instance);
  const USpellManager* spells = GetCurrentSpellManager();
  if (!s || !spells) return 0.0f;
  // Read from the manager's property for the spell id, not from the instance's own property as
  // GetSpellType does. The NiPointer keeps that property referenced while its speed is read.
  const NiPointer<USpellProperty> p = spells->FindSpellProperty(static_cast<int32_t>(s->GetSpellId()));
  return p ? p->fly.Speed : 0.0f;
}

int32_t GetSpellEffectType(AxIdType instance) {
  const USpellInstance* s = se::Find(instance);
  const AxDataResSpellTable* table = FindStoredTable<AxDataResSpellTable>();
  // Without an instance, row 0 is looked up; the -1 comes from a missing table or row.
  const tagres_spell* row = table ? table->FindRow(s ? static_cast<int32_t>(s->GetSpellId()) : 0) : nullptr;
  return row ? row->effectType : -1;
}

GePoint3 GetSpellOwnerPos(AxIdType instance) {
  GePoint3 where = se::Zero();
  const USpellInstance* s = se::Find(instance);
  // Returns a fresh zero point on failure, so whatever the failed call wrote into the local is not
  // passed on.
  if (!s || !s->GetOwnerPosition(where)) return se::Zero();
  return where;
}

GePoint3 GetSpellGroundEffectPos(AxIdType instance) {
  const USpellInstance* s = se::Find(instance);
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 where = se::Zero();
  // The caster must have a position even when the target is a fixed point; otherwise the answer is
  // the zero point. The value read here is not used further: a unit target overwrites it.
  if (!s || !units.GetUnitPosition(s->GetCasterId(), where)) return se::Zero();
  const SpellTarget& target = s->GetTarget();
  // A unit target is followed to where it stands now, while the two point kinds use the point
  // stored at the cast. Both are set on the ground; other kinds give the zero point, without a
  // ground lookup.
  switch (target.kind) {
    case SpellTarget::kUnit:
      if (!units.GetUnitPosition(s->GetTargetUnitId(), where)) return se::Zero();
      return se::OnGround(where);
    case SpellTarget::kPoint:
    case SpellTarget::kPointDir: return se::OnGround(target.point);
    default: return se::Zero();
  }
}

GeMatrix3 GetSpellGroundEffectRotate(AxIdType instance) {
  const USpellInstance* s = se::Find(instance);
  return s ? s->GetGroundEffectRotation() : GeMatrix3();
}

GePoint3 GetSpellAttackEffectRotate(AxIdType instance) {
  const USpellInstance* s = se::Find(instance);
  return s ? MatrixToEulerAngles(s->GetAttackEffectRotation()) : se::Zero();
}

// ---- acting on an instance

void SetSpellLocalState(AxIdType instance, uint32_t state) {
  if (USpellInstance* s = se::Find(instance)) s->SetState(static_cast<int32_t>(state));
}

void SetSpellStartAttackTime(AxIdType instance) {
  const UCinematicManager* cinematics = GetCurrentCinematicManager();
  USpellInstance* s = se::Find(instance);
  // Uses the same clock that cinematics are started with, so the attack time can be compared with
  // theirs.
  if (s && cinematics) s->SetStartAttackTime(cinematics->GetTime());
}

void SetSpellCastCmtInstanceID(AxIdType instance, GeInt64 cinematic) {
  // Slot 0 holds the cast cinematic and slot 1, set by the next function, the ground one; the two
  // do not overwrite each other.
  if (USpellInstance* s = se::Find(instance)) s->SetCastCinematic(0, static_cast<uint64_t>(cinematic));
}

void SetSpellCastGroundCmtInstanceID(AxIdType instance, GeInt64 cinematic) {
  if (USpellInstance* s = se::Find(instance)) s->SetCastCinematic(1, static_cast<uint64_t>(cinematic));
}

void SetLastDamageID(AxIdType instance, AxIdType id) {
  if (USpellInstance* s = se::Find(instance)) s->SetLastDamageId(id.ToValue());
}

void ChangeSpellOwnerDir(AxIdType instance) {
  if (USpellInstance* s = se::Find(instance)) s->ChangeOwnerDir();
}

void StopSpellCastEffect(AxIdType instance) {
  USpellInstance* s = se::Find(instance);
  if (!s) return;
  // The cast cinematics stop first, and then the owner goes back to its default action.
  s->StopCastCinematics();
  GetSpellUnitServices().ResumeDefaultAction(s->GetOwnerId());
}

void SpellPlayFly(AxIdType instance, int32_t number, AxIdType target) {
  // The NiPointer holds a reference for the whole call, so the instance outlives PlayFly even if
  // the flight leads to its release. SpellPlayHurt does the same around PlayAll.
  NiPointer<USpellInstance> s = se::Find(instance);
  if (s) s->PlayFly(target.ToValue(), number);
}

void SpellPlayHurt(AxIdType instance) {
  NiPointer<USpellInstance> s = se::Find(instance);
  if (s) s->PlayAll();
}

void TerminateSpell(AxIdType instance) {
  USpellManager* spells = GetCurrentSpellManager();
  USpellInstance* s = se::Find(instance);
  if (!spells || !s) return;
  // Must come before the finish: finishing may give up other references to the instance, and this
  // hold keeps the pointer valid for the rest of the call and for callers further up.
  spells->HoldUntilUpdate(s);
  SpellInstanceFinish(s);
}

// ---- cinematics of a spell

GeInt64 PlaySpellCMT(AxIdType caster, int32_t option, AxIdType target, uint32_t spellId, int32_t kind) {
  UCinematicDataInstance* instance = se::CreateSpellCinematic(caster.ToValue(), option, spellId, kind);
  const UCinematicManager* cinematics = GetCurrentCinematicManager();
  if (!instance || !cinematics) return 0;
  GePoint3 where;
  // If the caster has no position, the cinematic still plays, at the position it was created with.
  if (GetSpellUnitServices().GetUnitPosition(caster.ToValue(), where)) instance->position = where;
  instance->SetTarget(target.ToValue(), 0);
  // Position and target are set before the layers are built, so that building and starting can
  // both use them. Start comes last.
  instance->BuildLayerInstances();
  instance->Start(cinematics->GetTime());
  return static_cast<GeInt64>(instance->id);
}

// Follows PlaySpellCMT with the attack kind, but sets neither position nor target and returns no
// id. The callback is therefore attached here, as the script has no id to pass to
// AttachCmtEvenCallback.
void PlaySpellAttackCMT(AxIdType caster, int32_t option, uint32_t spellId, AxIdType callbackInstance) {
  UCinematicDataInstance* instance = se::CreateSpellCinematic(caster.ToValue(), option, spellId, se::kAttackKind);
  const UCinematicManager* cinematics = GetCurrentCinematicManager();
  if (!instance || !cinematics) return;
  instance->BuildLayerInstances();
  instance->Start(cinematics->GetTime());
  se::InstallCallback(*instance, callbackInstance);
}

void AttachCmtEvenCallback(GeInt64 cinematic, AxIdType spellInstance) {
  const UCinematicManager* cinematics = GetCurrentCinematicManager();
  // The id is the one PlaySpellCMT returned. Its failure value 0, or a cinematic no longer found,
  // leaves nothing to attach to.
  UCinematicDataInstance* instance = cinematics ? cinematics->FindInstance(static_cast<uint64_t>(cinematic)) : nullptr;
  if (instance) se::InstallCallback(*instance, spellInstance);
}

void SetCmtAttackID(GeInt64 cinematic, AxIdType attack) {
  const UCinematicManager* cinematics = GetCurrentCinematicManager();
  UCinematicDataInstance* instance = cinematics ? cinematics->FindInstance(static_cast<uint64_t>(cinematic)) : nullptr;
  if (instance) instance->attackId = attack.ToValue();
}

GePoint3 GetSpecialCmtPos(AxIdType from, AxIdType to) {
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 a, b;
  if (!units.GetUnitPosition(from.ToValue(), a) || !units.GetUnitPosition(to.ToValue(), b)) return se::Zero();
  a = se::OnGround(a);
  // Both ends are put on the ground first, so the direction follows the slope and not the units'
  // flying height. The distance is fixed: on flat ground, from (0, 0, 0) toward (100, 0, 0) gives
  // (350, 0, 0), beyond the second unit. Two units on the same spot give a zero direction and thus
  // the first unit's ground point.
  const GePoint3 f = se::Normalised(se::OnGround(b) - a);
  return GePoint3{a.x + f.x * se::kSpecialCmtDistance, a.y + f.y * se::kSpecialCmtDistance,
                  a.z + f.z * se::kSpecialCmtDistance};
}

GePoint3 GetSpecialCmtRotate(AxIdType from, AxIdType to) {
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 a, b;
  if (!units.GetUnitPosition(from.ToValue(), a) || !units.GetUnitPosition(to.ToValue(), b)) return se::Zero();
  const GePoint3 f = se::Normalised(se::OnGround(b) - se::OnGround(a));
  // Builds the axes from the forward direction f: right is f cross up, then up is right cross f,
  // which tilts it with the slope. For f = (0, 1, 0) this gives (1, 0, 0) and (0, 0, 1), so the
  // matrix is the identity and the angles are zero. The columns must stay in the order right,
  // forward, up.
  const GePoint3 r = se::Normalised(se::Cross(f, GePoint3{0.0f, 0.0f, 1.0f}));
  const GePoint3 u = se::Normalised(se::Cross(r, f));
  GeMatrix3 m;
  m.SetCol(0, r);
  m.SetCol(1, f);
  m.SetCol(2, u);
  return MatrixToEulerAngles(m);
}

// ---- kills

void SpellKill(AxIdType killer, AxIdType victim, int32_t kind) {
  SpellUnitServices& units = GetSpellUnitServices();
  const uint64_t player = GetMainPlayerId();
  const uint64_t killerId = killer.ToValue(), victimId = victim.ToValue();
  GePoint3 at;
  // Nothing is marked or counted unless the main player exists and the victim has a position; that
  // position is also the end point of the fly direction below.
  if (player == 0 || !units.GetUnitPosition(victimId, at)) return;
  units.SetKilledFlag(victimId);
  if (killerId == player || victimId == player) units.PlayDeathSound(victimId);
  GePoint3 from;
  // The direction runs from the player to the victim: a player at (0, 0, 0) and a victim at (0, 5,
  // 0) give (0, 1, 0). Heights are kept, so a higher victim is thrown upward too. It is set before
  // StartDeath so that the death can use it.
  if (killerId == player && kind >= 2 && kind <= 4 && units.CanFlyAwayOnDeath(victimId) &&
      units.GetUnitPosition(player, from))
    units.SetDeathFlyDirection(victimId, se::Normalised(at - from));
  units.StartDeath(victimId, killerId);
  AxQuestKillTracker& kills = AxQuestKillTracker::Instance();
  // The tracker is told after the death has started: experience first, then quests, then the
  // combo. It is told whoever the killer was, so the tracker has to decide what counts for the
  // player.
  kills.ApplyExpOnDeath(victimId);
  kills.ApplyQuestUpdatesOnDeath(victimId);
  kills.ApplyComboOnDeath(victimId);
  // Fired last, so script handlers run once the death and the tracker's updates are done.
  if (victimId == player) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PlayerDead");
}

// ---- spell events

void AxRegisterSpellEvent(AxIdType spellInstance, int32_t eventType) {
  // The id goes in as its two halves, low before high; swapping them would register a different
  // instance.
  SpellEventNotify::Instance().AddListener(spellInstance.low, spellInstance.high, eventType);
}
