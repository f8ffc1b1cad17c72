// The checks before the local player casts a spell: the conditions in their order, each giving
// a failure code (-1 passes), the checker of the player with its three lists, the process's
// checker that reports a refusal once in 2 s as a notice and a voice, and what the conditions
// ask of the player and the world (installed by the session floor).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "base/GeTypes.h"

class TargetTracker;

// What the cast conditions ask of the local player, its cool-downs and the sounds. The base
// answers "no player"; the world installs its own while it lives.
class SpellCastServices {
public:
  virtual ~SpellCastServices() = default;
  virtual bool HasPlayer() { return false; }
  // The base record of the player (career, gender, points, buffs).
  virtual bool HasPlayerRecord() { return false; }
  virtual int32_t GetCareer() { return -1; }
  virtual int32_t GetGender() { return 0; }
  virtual int64_t GetMP() { return 0; }
  virtual int64_t GetHP() { return 0; }
  virtual bool HasBuff(uint32_t buffId) { return false; }
  virtual int64_t GetFamilyContribution() { return 0; }
  // The player's container data, and whether its equipment holds a weapon (slot 1).
  virtual bool HasContainerData() { return false; }
  virtual bool HasWeapon() { return false; }
  virtual bool IsStunned() { return false; }
  virtual bool IsSilenced() { return false; }
  // The player's action state (6 Dying, 15 keeping a stall, 16 FlyDying); -1 without one.
  virtual int32_t GetActionState() { return -1; }
  // The spell the server refused last, while the refusal lasts.
  virtual bool IsSpellRefused(int32_t spellId) { return false; }
  virtual GePoint3 GetPosition() { return GePoint3{0.0f, 0.0f, 0.0f}; }
  // The minimum-range grace the scripts gave the player.
  virtual double GetMinRangeGrace() { return 1.0; }
  // The player's cool-down manager and the spell cool-downs: 0 nothing runs, 1 or 2 the own
  // cool-down (by id, by group), 3 the public one ends later; remaining in seconds.
  virtual bool HasCooldownManager() { return false; }
  virtual int QueryCooldown(int32_t spellId, float& remaining) { return 0; }
  virtual void RemoveCooldowns(int32_t spellId) {}
  // The main procedure's Skigami object's state; -1 without the object.
  virtual int32_t GetSkigamiState() { return -1; }
  // The riding item of the mount configuration and its own readiness.
  virtual bool HasMountItem() { return false; }
  virtual bool IsMountItemReady() { return false; }
  virtual void PlaySoundByKind(int32_t kind, const char* key) {}

  // ---- what the hand casts ask of the player
  virtual uint64_t GetPlayerId() { return 0; }
  // The running cast's spell and phase (USpellInstance states); false while the player is free.
  virtual bool GetRunningCast(int32_t& spellId, int32_t& phase) { return false; }
  // Interrupts the running cast (a cancel request or a local stop, as its phase requires).
  virtual void CancelCurrentSpell(bool stopWindUp, bool sendInterrupt, bool cancelUnstarted) {}
  // The predicted instance becomes the player's running cast.
  virtual void SetRunningCast(USpellInstance* instance) {}
  // Walks into range of the target and casts there.
  virtual void ApproachAndCast(int32_t spellId, const SpellTarget& target, bool show) {}
  // Starts the automatic attack with the spell on the selection.
  virtual void StartAutoAttack(int32_t spellId, bool show) {}
  // Whether the player may walk now (a refusal shows its own text).
  virtual bool CanMove() { return false; }
  virtual uint64_t GetSelectedTarget() { return 0; }
  virtual int32_t GetNormalAttackBase() { return 0; }
  virtual int32_t GetComboStep() { return 0; }
  virtual void ResetComboStep() {}
  // The auto spell set in place of the normal attack (0 when none).
  virtual int32_t GetAutoSpellOverride() { return 0; }
  // The player walks by the tracker.
  virtual void WalkByTracker(TargetTracker* tracker) {}
  // The spell cool-down source: whether the spell's public cool-down runs (false without a
  // source), and its start (flag 1 public, 2 own).
  virtual bool IsPublicCooldownActive(int32_t spellId) { return false; }
  virtual void StartCooldown(int32_t spellId, uint32_t flag) {}
  // The player's test of a target against the spell's range.
  virtual bool IsInSpellRange(int32_t spellId, const SpellTarget& target) { return false; }
  // The player's facing in the ground plane and the point it aims at for a unit.
  virtual GePoint3 GetFacing() { return GePoint3{1.0f, 0.0f, 0.0f}; }
  virtual bool GetTargetingPosition(uint64_t unitId, GePoint3& out) { return false; }
  // The ground under the interface cursor (the current map's pick); false without one.
  virtual bool PickGroundAtCursor(GePoint3& out) { return false; }
  // The ids of the player manager's characters, then those of the NPC manager.
  virtual void GetCharacterIds(std::vector<uint64_t>& out) { out.clear(); }
  // The character plays the named cinematic: the instance's id, kNoCinematicInstance when none.
  virtual uint64_t PlayCharacterCinematic(uint64_t id, const char* name) { return ~uint64_t{0}; }
};
SpellCastServices& GetSpellCastServices();
void SetSpellCastServices(SpellCastServices* services);

// Failure codes 0..22 (-1 none).
enum SpellFailureCode : int32_t {
  kSpellFailFail = 0, kSpellFailNoTarget = 1, kSpellFailBadTarget = 2, kSpellFailNoMP = 3, kSpellFailNoCD = 4,
  kSpellFailDizzy = 6, kSpellFailFixed = 7, kSpellFailTooFar = 8, kSpellFailNoGod = 10, kSpellFailBlock = 11,
  kSpellFailNoWeapon = 12, kSpellFailNoLearn = 13, kSpellFailOnHorse = 14, kSpellFailFamily = 15, kSpellFailNoHP = 16,
  kSpellFailPitch = 17, kSpellFailLevel = 18, kSpellFailHorseLevel = 19, kSpellFailNoHorse = 20,
  kSpellFailMagicBlock = 21, kSpellFailNoBuff = 22, kSpellFailCodes = 23
};
// The notice text ("" for 21, 22 and unknown codes) and the voice's reason name of a code.
const char* SpellFailureText(int32_t code);
const char* SpellFailureReason(int32_t code);

class ConditionInterface {
public:
  virtual ~ConditionInterface() = default;
  // A failure code, or -1 when the spell may be cast.
  virtual int32_t Test(uint32_t spellLow, uint32_t spellHigh, const SpellTarget* target) = 0;
};

#define GE_SPELL_CONDITION(Name)                                                         \
  class Name : public ConditionInterface {                                               \
  public:                                                                                \
    int32_t Test(uint32_t spellLow, uint32_t spellHigh, const SpellTarget* target) override; \
  };
GE_SPELL_CONDITION(LearnCondition)
GE_SPELL_CONDITION(WeaponState)
GE_SPELL_CONDITION(MPCondition)
GE_SPELL_CONDITION(HPCondition)
GE_SPELL_CONDITION(CDCondition)
GE_SPELL_CONDITION(DizzyStateCondition)
GE_SPELL_CONDITION(FixStateCondition)
GE_SPELL_CONDITION(DealStateCondition)
GE_SPELL_CONDITION(SilentStateCondition)
GE_SPELL_CONDITION(DisableSpellCondition)
GE_SPELL_CONDITION(PitchStateCondition)
GE_SPELL_CONDITION(TargetCondition)
GE_SPELL_CONDITION(FamilyCondition)
GE_SPELL_CONDITION(DistanceCondition)
GE_SPELL_CONDITION(SkigamiCondition)
GE_SPELL_CONDITION(HorseSpellCondition)
GE_SPELL_CONDITION(MapCondition)
GE_SPELL_CONDITION(MagicBlockCondition)
GE_SPELL_CONDITION(WalkBlockCondition)
#undef GE_SPELL_CONDITION

// Refuses its spell with 22 while the player lacks its buff.
class BuffCondition : public ConditionInterface {
public:
  BuffCondition(uint32_t buffId, uint64_t spellId) : m_buffId(buffId), m_spellId(spellId) {}
  int32_t Test(uint32_t spellLow, uint32_t spellHigh, const SpellTarget* target) override;

private:
  uint32_t m_buffId;
  uint64_t m_spellId;
};

// A checker: list A (the ordinary conditions), B (the block conditions), C (the dynamic buff
// conditions). Mode 0 runs A, then C when A passes; mode 1 runs B; other modes pass.
class SpellCanCast {
public:
  SpellCanCast() = default;
  SpellCanCast(const SpellCanCast&) = delete;
  SpellCanCast& operator=(const SpellCanCast&) = delete;
  virtual ~SpellCanCast() = default;
  virtual void BuildConditions() {}
  virtual int32_t Check(uint32_t spellLow, uint32_t spellHigh, const SpellTarget* target, int32_t mode);
  virtual void AddCondition(ConditionInterface* condition);
  virtual void AddBlockCondition(ConditionInterface* condition);
  void AddBuffCondition(ConditionInterface* condition);
  void ClearBuffConditions() { m_buffs.clear(); }
  size_t GetBuffConditionCount() const { return m_buffs.size(); }

private:
  using List = std::vector<std::unique_ptr<ConditionInterface>>;
  static int32_t Run(const List& list, uint32_t spellLow, uint32_t spellHigh, const SpellTarget* target);
  List m_conditions, m_blocks, m_buffs;
};

// The local player's checker with its nineteen conditions.
class ManSpellCanCast : public SpellCanCast {
public:
  ManSpellCanCast() { BuildConditions(); }
  void BuildConditions() override;
};

// The process's checker and its last reported refusal.
class SpellCanCastInstance {
public:
  static SpellCanCastInstance& Instance();
  int32_t Check(uint32_t spellLow, uint32_t spellHigh, const SpellTarget* target, int32_t mode, int32_t kind = 0);
  // Shows the code's notice (kind 0) and plays its voice, unless the same code was reported no
  // more than 2 s ago by the spell manager's clock.
  void ReportFailure(int32_t code);
  // "SPELL_" + reason + "_" + career + "_" + gender as a sound of kind 17.
  void PlayFailVoice(int32_t code);
  SpellCanCast* GetChecker() const { return m_checker.get(); }
  // Puts another checker of the current kind in place; the one it replaces is returned.
  std::unique_ptr<SpellCanCast> ReplaceChecker(std::unique_ptr<SpellCanCast> checker) {
    m_checker.swap(checker);
    return checker;
  }
  // Forgets the last report (a new session).
  void ResetReports() { m_lastCode = -1, m_lastTime = 0.0; }

private:
  SpellCanCastInstance();
  std::unique_ptr<SpellCanCast> m_checker;
  int32_t m_kind = 0;
  int32_t m_lastCode = -1;
  double m_lastTime = 0.0;
};

// The script natives: whether the group's learned spell passes the check against the player's
// target record; a buff condition for the current checker.
bool CanReleaseSpell(int32_t group, const SpellTarget& target);
void AddDynamicBuffCondition(uint32_t buffId, uint64_t spellId);
// The sound kind of the failure voices.
inline constexpr int32_t kSpellFailVoiceKind = 17;
