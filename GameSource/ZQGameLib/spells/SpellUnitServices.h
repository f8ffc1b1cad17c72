// What the running spells need of the units and the interface: the world installs its
// implementation while it lives; the base answers "no such unit" and does nothing, so a spell
// without a world skips every step that needs one.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class UCinematicData;

class SpellUnitServices {
public:
  virtual ~SpellUnitServices() = default;

  // ---- looking units up
  // The unit's position; false when no unit of the id is in view.
  virtual bool GetUnitPosition(uint64_t id, GePoint3& out) { return false; }
  // The point of a named bone of the unit's actor; false without the unit or the bone.
  virtual bool GetUnitBonePoint(uint64_t id, const char* bone, GePoint3& out) { return false; }
  // A known NPC (the relevance test's look-up of NPCs).
  virtual bool IsKnownNpc(uint64_t id) { return false; }
  // The unit's special flag.
  virtual bool IsSpecialUnit(uint64_t id) { return false; }
  // The state of the character state machine's action layer; -1 without a machine.
  virtual int32_t GetActionState(uint64_t id) { return -1; }
  // Switches the action layer (layer 1) of the machine to a state.
  virtual void SetActionState(uint64_t id, int32_t state) {}

  // ---- what the spells do to units
  virtual void SetCasting(uint64_t id, bool casting) {}
  virtual void SetEngaged(uint64_t id) {}
  virtual void MarkKilled(uint64_t id) {}
  virtual void TriggerTrap(uint64_t trapId) {}
  // Moves the unit to the point in the given seconds.
  virtual void MoveUnitTo(uint64_t id, const GePoint3& point, float seconds) {}
  // The move controller's pushed mode toward the point.
  virtual void SetPushed(uint64_t id, const GePoint3& point) {}
  // The movement controller's speed value (0 reset, 1 after a turn).
  virtual void SetSpeedValue(uint64_t id, float value) {}
  // Turns the unit to face the point in the ground plane.
  virtual void TurnToward(uint64_t id, const GePoint3& point) {}
  virtual void AddTotalDamage(uint64_t casterId, uint32_t spellId, int64_t amount) {}
  // One hit of the caster's spell for the battle totals (damage: the hit's two values summed).
  virtual void AddBattleHit(uint64_t casterId, int64_t damage, int32_t spellId) {}
  virtual void SetAttacker(uint64_t targetId, uint64_t attackerId) {}
  // The hurt reaction of the target (the local player is involved).
  virtual void PlayHurtReaction(uint64_t targetId, uint64_t attackerId) {}
  virtual void SetShield(uint64_t targetId, int32_t shieldType, int32_t percent) {}
  virtual void ShowBuffState(uint64_t targetId, uint64_t buffMid, int32_t state) {}

  // ---- the interface
  // The cast bar of the local player under a key.
  virtual void BeginIntonate(uint64_t key, uint32_t milliseconds, int32_t spellId) {}
  virtual void CompleteIntonate(uint64_t key) {}
  virtual void BreakIntonate(uint64_t key) {}
  // A game text of a category and code.
  virtual void ShowGameText(int32_t category, int32_t code) {}
  // A line on a chat channel.
  virtual void AddChatText(const char* text, int32_t channel) {}

  // ---- the local player's casts
  virtual bool HasLocalPlayer() { return false; }
  // The normal attack as it stands: the normal-attack spell plus the combo step (0 without one).
  virtual int32_t GetNormalAttackSpell() { return 0; }
  // The player remembers a refused spell from its current time for the seconds given.
  virtual void RefuseSpell(int32_t spellId, float seconds) {}
  // Releases the player's running cast reference.
  virtual void ReleaseLocalCast() {}
  // The team system's follow flag.
  virtual bool IsTeamFollowing() { return false; }
  // The unit plays a cinematic of the name.
  virtual void PlayUnitCinematic(uint64_t id, const char* name) {}

  // ---- the world
  virtual int32_t GetCurrentMapId() { return 0; }
  virtual float GetGroundHeight(float x, float y) { return 0.0f; }
  // The ground's normal at a point (up without a ground).
  virtual GePoint3 GetGroundNormal(float x, float y) { return GePoint3{0.0f, 0.0f, 1.0f}; }
  // Milliseconds of the process clock.
  virtual uint32_t GetTickCount() { return 0; }
  // A vertex of a model file, for projectiles without a controller; false without one.
  virtual bool GetRandomModelVertex(const char* modelFile, GePoint3& out) { return false; }

  // ---- a kill the spell scripts report
  // The character is marked killed (dead flag on).
  virtual void SetKilledFlag(uint64_t id) {}
  virtual void PlayDeathSound(uint64_t id) {}
  // Whether the character's appearance lets it fly away when it dies.
  virtual bool CanFlyAwayOnDeath(uint64_t id) { return false; }
  virtual void SetDeathFlyDirection(uint64_t id, const GePoint3& direction) {}
  // The character's death starts (dying, or fly-dying with a fly-away direction).
  virtual void StartDeath(uint64_t id, uint64_t killerId) {}
  // The character goes back to its stance action (after a stopped cast).
  virtual void ResumeDefaultAction(uint64_t id) {}
};

// The installed services (not owned); a neutral base while none is installed.
SpellUnitServices& GetSpellUnitServices();
void SetSpellUnitServices(SpellUnitServices* services);

// A spell's cinematic of a kind (1 attack, 2 hurt, 5 hurt on the ground, 6 cast, 7 fly, ...) for a
// character. The default finds "<group>_<word>.cmt" in the current cinematic manager; the game
// installs its own (gender variants).
using SpellCinematicFinder = const UCinematicData* (*)(int32_t spellId, uint64_t characterId, uint32_t kind);
void SetSpellCinematicFinder(SpellCinematicFinder finder);
const UCinematicData* FindSpellCinematicData(int32_t spellId, uint64_t characterId, uint32_t kind);
