// What the cast conditions read of the local player in the world: its record, states, position
// and graces, the spell cool-down source and the sound manager.
#pragma once
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"

class ManPlayerCastServices : public SpellCastServices {
public:
  bool HasPlayer() override;
  bool HasPlayerRecord() override;
  int32_t GetCareer() override;
  int32_t GetGender() override;
  int64_t GetMP() override;
  int64_t GetHP() override;
  bool HasBuff(uint32_t buffId) override;
  // The player's family contribution (its family record's member entry).
  int64_t GetFamilyContribution() override;
  bool HasContainerData() override;
  // An item in equipment slot 1.
  bool HasWeapon() override;
  bool IsStunned() override;
  bool IsSilenced() override;
  int32_t GetActionState() override;
  // The spell the server refused last, while the player keeps the refusal.
  bool IsSpellRefused(int32_t spellId) override;
  GePoint3 GetPosition() override;
  double GetMinRangeGrace() override;
  bool HasCooldownManager() override;
  int QueryCooldown(int32_t spellId, float& remaining) override;
  void RemoveCooldowns(int32_t spellId) override;
  // The state of the player's own shikigami in the world's shikigami manager; -1 without one.
  int32_t GetSkigamiState() override;
  // The mount ridden into battle (the first of the 6 mount slots in state 2), and whether the
  // player's level reaches its own.
  bool HasMountItem() override;
  bool IsMountItemReady() override;
  void PlaySoundByKind(int32_t kind, const char* key) override;

  uint64_t GetPlayerId() override;
  bool GetRunningCast(int32_t& spellId, int32_t& phase) override;
  void CancelCurrentSpell(bool stopWindUp, bool sendInterrupt, bool cancelUnstarted) override;
  void SetRunningCast(USpellInstance* instance) override;
  void ApproachAndCast(int32_t spellId, const SpellTarget& target, bool show) override;
  void StartAutoAttack(int32_t spellId, bool show) override;
  bool CanMove() override;
  uint64_t GetSelectedTarget() override;
  int32_t GetNormalAttackBase() override;
  int32_t GetComboStep() override;
  void ResetComboStep() override;
  int32_t GetAutoSpellOverride() override;
  void WalkByTracker(TargetTracker* tracker) override;
  bool IsPublicCooldownActive(int32_t spellId) override;
  void StartCooldown(int32_t spellId, uint32_t flag) override;
  bool IsInSpellRange(int32_t spellId, const SpellTarget& target) override;
  GePoint3 GetFacing() override;
  bool GetTargetingPosition(uint64_t unitId, GePoint3& out) override;
  bool PickGroundAtCursor(GePoint3& out) override;
  void GetCharacterIds(std::vector<uint64_t>& out) override;
  uint64_t PlayCharacterCinematic(uint64_t id, const char* name) override;

  static ManPlayerCastServices& Instance();
};
