// The spell scripts' view of a running spell: properties by spell id, the instance the spell
// manager holds under an id (its ids, positions and effect rotations), the stage steps (state,
// times, cast cinematics, flights, hurts, the end), the kind-named cinematics of a spell, kills
// and the spell event listeners. A missing manager, instance, unit, table or property gives the
// neutral answer (0, -1, false, the zero point, identity) and changes nothing.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"

using GeInt64 = int64_t;

// ---- by spell id
int32_t GetSpellReleaseType(uint32_t spellId);  // -1
bool IsSpellLockAttack(uint32_t spellId);
int32_t AxGetSpellRangeMin(uint32_t spellId);
int32_t AxGetSpellRangeMax(uint32_t spellId);
int32_t GetShortcutIndexBySpellGroupId(uint32_t group);  // -1
void FireSpell(uint32_t spellId);
bool CanReleaseSpell(uint32_t group);
bool IsEmnemy(AxIdType id);

// ---- reading an instance
int32_t GetSpellID(AxIdType instance);
int32_t GetSpellType(AxIdType instance);
int32_t GetSpellClientID(AxIdType instance);
AxIdType GetSpellOwnerID(AxIdType instance);
AxIdType GetSpellTargetID(AxIdType instance);
int32_t GetSpellOwnerType(AxIdType instance);
AxIdType GetLastDamageID(AxIdType instance);
bool IsSpellHurtLate(AxIdType instance);
float GetSpellFlySpeed(AxIdType instance);
// Byte 116 of the spell's row of table 20; -1 without the table or the row.
int32_t GetSpellEffectType(AxIdType instance);
GePoint3 GetSpellOwnerPos(AxIdType instance);
GePoint3 GetSpellGroundEffectPos(AxIdType instance);
GeMatrix3 GetSpellGroundEffectRotate(AxIdType instance);
// Euler angles (x, y, z) in radians.
GePoint3 GetSpellAttackEffectRotate(AxIdType instance);

// ---- acting on an instance
void SetSpellLocalState(AxIdType instance, uint32_t state);
void SetSpellStartAttackTime(AxIdType instance);
void SetSpellCastCmtInstanceID(AxIdType instance, GeInt64 cinematic);
void SetSpellCastGroundCmtInstanceID(AxIdType instance, GeInt64 cinematic);
void SetLastDamageID(AxIdType instance, AxIdType id);
void ChangeSpellOwnerDir(AxIdType instance);
void StopSpellCastEffect(AxIdType instance);
void SpellPlayFly(AxIdType instance, int32_t number, AxIdType target);
void SpellPlayHurt(AxIdType instance);
// The instance stays alive until the spell manager's next update.
void TerminateSpell(AxIdType instance);

// ---- cinematics of a spell
// Kinds 1, 2, 5, 6, 7, 8, 10, 11, 14; the cinematic instance's id, 0 on failure. Only the Attack
// kind plays at the burst speed while the caster bursts.
GeInt64 PlaySpellCMT(AxIdType caster, int32_t option, AxIdType target, uint32_t spellId, int32_t kind);
void PlaySpellAttackCMT(AxIdType caster, int32_t option, uint32_t spellId, AxIdType callbackInstance);
void AttachCmtEvenCallback(GeInt64 cinematic, AxIdType spellInstance);
// The running cinematic's attack id (all ones: no attack); a cinematic aimed at the local player
// updates every frame.
void SetCmtAttackID(GeInt64 cinematic, AxIdType attack);
// 350 units from the first unit toward the second, on ground-height points.
GePoint3 GetSpecialCmtPos(AxIdType from, AxIdType to);
GePoint3 GetSpecialCmtRotate(AxIdType from, AxIdType to);

// ---- kills
// The victim (a unit in view, with the main player present) is marked killed; its death sound
// plays when the local player is the killer or the victim; the local player's kinds 2-4 send it
// flying away from the player where its look allows; its death starts; the quest kill tracker
// hears of it; the local player's own death fires "PlayerDead".
void SpellKill(AxIdType killer, AxIdType victim, int32_t kind);

// ---- spell events
// Once per instance and event type; a type without an event is ignored.
void AxRegisterSpellEvent(AxIdType spellInstance, int32_t eventType);
