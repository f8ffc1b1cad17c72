// The running spells' view of the characters and entities the local player sees: positions,
// the action layer, and the marks spells leave on characters and traps.
#pragma once
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"

class ManSpellServices : public SpellUnitServices {
public:
  bool GetUnitPosition(uint64_t id, GePoint3& out) override;
  // The cinematic on the unit (a soul's hit); nothing without the unit or a name.
  void PlayUnitCinematic(uint64_t id, const char* name) override;
  bool IsKnownNpc(uint64_t id) override;
  int32_t GetActionState(uint64_t id) override;
  void SetActionState(uint64_t id, int32_t state) override;
  void SetCasting(uint64_t id, bool casting) override;
  void SetEngaged(uint64_t id) override;
  void MarkKilled(uint64_t id) override;
  void TriggerTrap(uint64_t trapId) override;
  void MoveUnitTo(uint64_t id, const GePoint3& point, float seconds) override;
  void SetPushed(uint64_t id, const GePoint3& point) override;
  void SetSpeedValue(uint64_t id, float value) override;
  void TurnToward(uint64_t id, const GePoint3& point) override;
  void AddTotalDamage(uint64_t casterId, uint32_t spellId, int64_t amount) override;
  void AddBattleHit(uint64_t casterId, int64_t damage, int32_t spellId) override;
  void SetAttacker(uint64_t targetId, uint64_t attackerId) override;
  void PlayHurtReaction(uint64_t targetId, uint64_t attackerId) override;
  void SetShield(uint64_t targetId, int32_t shieldType, int32_t percent) override;
  void ShowBuffState(uint64_t targetId, uint64_t buffMid, int32_t state) override;
  float GetGroundHeight(float x, float y) override;
  // The cast bar of the interface.
  void BeginIntonate(uint64_t key, uint32_t milliseconds, int32_t spellId) override;
  void CompleteIntonate(uint64_t key) override;
  void BreakIntonate(uint64_t key) override;
  // Through the installed game text display (none: nothing).
  void ShowGameText(int32_t category, int32_t code) override;
  static void SetGameTextDisplay(void (*display)(int32_t category, int32_t code));
  // A reported kill: the dead flag, the death voice, the knock-back direction and the death.
  void SetKilledFlag(uint64_t id) override;
  void PlayDeathSound(uint64_t id) override;
  void SetDeathFlyDirection(uint64_t id, const GePoint3& direction) override;
  void StartDeath(uint64_t id, uint64_t killerId) override;
  void ResumeDefaultAction(uint64_t id) override;
  // The local player's normal attack as it stands, and its memo of a spell the server refused.
  int32_t GetNormalAttackSpell() override;
  void RefuseSpell(int32_t spellId, float seconds) override;

  // The process's instance, installed by the world while it lives.
  static ManSpellServices& Instance();
};
