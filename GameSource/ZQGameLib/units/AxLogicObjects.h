// The logic-object class tree below Unit: characters (Man and its NPC, other-player, local
// player and client kinds), map entities with traps, triggers and loot, and the companions
// (Shikigami, LittleSprite), each with its class descriptor.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/EquipSetVisual.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/Unit.h"

// Type ids of AxObjectManager::Create.
enum AxObjectType : int32_t {
  kObjMan = 0,
  kObjManNPC = 1,
  kObjManOther = 2,
  kObjManPlayer = 3,
  kObjShikigami = 4,
  kObjLittleSprite = 5,
  kObjMapModelEntity = 7,
  kObjTrapEntity = 8,
  kObjTrophy = 9,
  kObjTriggerEntity = 10,
  kObjMoneyTrophy = 11,
  kObjCBESoulTrophy = 12,
  kObjSKExpTrophy = 13,
  kObjClientMan = 14,
};

// "MonsterDead" with the monster's table id and id to the scripts' "FireEvent".
void FireMonsterDeadEvent(int32_t tableId, AxIdType id);

class ManNPC : public Man {
public:
  AX_DECLARE_CLASS()
  // Its loader is a ManNpcLoader.
  ManNPC();
  // The halo cinematic is stopped and dropped.
  ~ManNPC() override;
  bool IsNpc() const override { return true; }
  // Least form: the two texts of the NPC table.
  void SetTexts(const std::string& a, const std::string& b) { m_textA = a, m_textB = b; }
  const std::string& GetTextA() const { return m_textA; }
  const std::string& GetTextB() const { return m_textB; }
  // With an actor and an NPC record: the greeting from the sound table (NPC start) in slot 0,
  // the appearance row's standing and moving lines in slots 3 and 6; then the script name.
  void InitVoices();
  // The talk mark (least form: the flag) and the interaction flag with it.
  void ShowTalkMark(bool shown, bool interactive) { m_talkMark = shown, m_interactive = interactive; }
  bool IsTalkMarkShown() const { return m_talkMark; }

  // The alpha is lowered to the alpha cap.
  void SetColor(const GeColor& colour) override;
  float GetAlphaCap() const { return m_alphaCap; }
  void SetAlphaCap(float cap) { m_alphaCap = cap; }
  // The halo of the NPC record's appearance decoration (table 188): the cinematic of column
  // 1..3 of the halo's row (table 189) replaces the running halo; no record, row, column or
  // name leaves the old halo playing. Least form: the value is kept on the NPC.
  void AttachHalo(int32_t haloId, float value);
  UCinematicDataInstance* GetHaloCinematic() const { return m_halo; }
  float GetHaloValue() const { return m_haloValue; }

  // The character's update, the kind title every 0.5 s, turning to the target, then a pending
  // "MonsterDead".
  void Update(float seconds) override;
  // The unit's scale times the table-188 factor of the NPC's appearance decoration.
  float GetAppearanceScale() const override;
  // 0 while not interactive; talk (3) for a peaceful quest NPC, interact (6) for a hostile
  // monster with an interaction value; else the character's answer.
  int32_t CanBeAttacked() const override;
  void TransformTo(int32_t appearanceId) override;
  // Not alive makes "MonsterDead" pending for an NPC with a record (fired by the next update).
  void SetAlive(bool alive) override;
  bool IsDeathEventPending() const { return m_deathEventPending; }
  uint64_t GetTitleColorSubjectId() const override;
  bool IsLevelShown() const override;
  int32_t GetNameColorIndex() const override;
  void SetInteractive(bool on) { m_interactive = on; }
  bool IsInteractive() const { return m_interactive; }
  // "ForbitNPCRotate": no turning until the spell clock passes start + hold.
  void ForbidRotate(float start, float hold);
  bool IsTurnAllowed() const { return m_turnAllowed; }
  // The turn lock's clock (the spell clock); the world sets it.
  static void SetTurnClock(float (*clock)());
  const std::string& GetSavedName() const { return m_savedName; }

private:
  void StopHalo();
  void UpdateTitleAndTurning(float seconds);
  void RefreshKindTitle();
  void TurnToTarget(const Unit* target);

  bool m_interactive = true;
  bool m_talkMark = false;
  bool m_turnAllowed = true;
  float m_turnLockStart = 0.0f, m_turnLockHold = 0.0f;
  float m_titleTimer = 0.0f;
  std::string m_savedName;
  int32_t m_lastShare = 0;
  float m_fullBarHold = 0.0f;
  bool m_deathEventPending = false;
  int32_t m_deathEventTableId = 0;

  std::string m_textA, m_textB;
  float m_alphaCap = 1.0f;
  NiPointer<UCinematicDataInstance> m_halo;
  float m_haloValue = 0.0f;
};

class ManOther : public Man {
public:
  AX_DECLARE_CLASS()
  // Its loader is an OtherPlayerLoader.
  ManOther() : ManOther(kObjManOther) {}
  // The companion goes and the stall closes.
  ~ManOther() override;
  bool IsOtherPlayer() const override { return true; }
  // The figure record's active sets lit on the weapon set's models.
  void RefreshEquipVisual() override;
  EquipSetVisual* GetEquipSetVisual() const { return m_setVisual.get(); }
  // 5, or what the relation rules give.
  int32_t GetNameColorIndex() const override;
  // The normal-attack combo: the base spell, the flag, the length and the step.
  int32_t GetNormalAttackBase() const { return m_attackBase; }
  void SetNormalAttackBase(int32_t spellId) { m_attackBase = spellId; }
  bool GetComboFlag() const { return m_comboFlag; }
  int32_t GetComboLength() const { return m_comboLength; }
  void SetComboLength(int32_t length) { m_comboLength = length; }
  int32_t GetComboStep() const { return m_comboStep; }
  void ResetAttackCombo() override { m_comboStep = 0, m_comboFlag = false; }

protected:
  explicit ManOther(int32_t type);
  int32_t m_attackBase = 0;
  bool m_comboFlag = false;
  int32_t m_comboLength = 0, m_comboStep = 0;
  std::unique_ptr<EquipSetVisual> m_setVisual;
};

class ClientMan : public Man {
public:
  AX_DECLARE_CLASS()
  static constexpr size_t kNoCullLimit = 31;

  // Its loader is an AppearanceLoader; its cinematics reach it as a client-side character
  // (interface kind 2).
  ClientMan();
  // Leaves the AI manager and the no-cull list.
  ~ClientMan() override;
  int32_t GetCinematicOwnerKind() const override { return 2; }
  // The unit's update (no states, no server moves), then the one-shot action's end.
  void Update(float seconds) override;
  // A client character never marks the grid.
  void UpdateFootprint(float, float) override {}
  // The actor stands at the point itself (no height offset).
  void SetPosition(const GePoint3& point) override;
  using Unit::SetPosition;
  float ComputeMoveAnimSpeed(float moveSpeed) const override;
  bool CanPlayAction(int32_t, bool) const override { return true; }
  float GetAge() const { return m_age; }

  // On: the actor updates every frame whatever its distance (at most 31 characters); off: it
  // may skip far updates again. False when refused or not listed.
  bool SetNoCull(bool on);
  static void ClearNoCull();
  static const std::vector<uint64_t>& GetNoCullIds();

private:
  float m_age = 0.0f;
};

// Map entities (models, traps, triggers, loot).
class AxEntityModel;

class AxEntity : public Unit {
public:
  AX_DECLARE_CLASS()
  explicit AxEntity(int32_t type) : Unit(type) {}
  // Least forms: the dropped item's record and the model's kind are kept.
  void SetItemRecord(const uint8_t* record, size_t size) { m_itemRecord.assign(record, record + size); }
  const std::vector<uint8_t>& GetItemRecord() const { return m_itemRecord; }
  void SetModel(const AxEntityModel& model);
  // The kind name of the model given ("" without one).
  const std::string& GetModelKind() const { return m_modelKind; }
  // Least forms of the use test's parts: the sequence playing (600 is the finish), the busy
  // flag, and the entity's own test of whether the player may use it.
  void SetPlayingSequence(int32_t sequence) { m_sequence = sequence; }
  int32_t GetPlayingSequence() const { return m_sequence; }
  void SetBusy(bool busy) { m_busy = busy; }
  bool IsBusy() const { return m_busy; }
  // A trigger or trap that left view lives on until its end sequence is over (least form: the
  // flag).
  void SetExpiring(bool on) { m_expiring = on; }
  bool IsExpiring() const { return m_expiring; }
  virtual bool IsMine() const { return true; }
  // The activation test (the player may use it now) and the activation request (least form:
  // counted; false while busy).
  virtual bool CanActivate() const { return !m_busy && IsMine(); }
  virtual bool RequestActivation();
  int32_t GetActivationRequests() const { return m_activations; }
  // A drop's kind byte and two values from its item record (0 where the record ends).
  void GetLootInfo(uint8_t& kind, int32_t& a, int32_t& b) const;

private:
  std::vector<uint8_t> m_itemRecord;
  std::string m_modelKind;
  int32_t m_sequence = 0;
  bool m_busy = false;
  bool m_expiring = false;
  int32_t m_activations = 0;
};

class AxMapModelEntity : public AxEntity {
public:
  AX_DECLARE_CLASS()
  AxMapModelEntity() : AxEntity(kObjMapModelEntity) {}
};

class AxTrapEntity : public AxEntity {
public:
  AX_DECLARE_CLASS()
  AxTrapEntity() : AxEntity(kObjTrapEntity) {}
  // A spell triggered the trap (least form: counted).
  void PlayActivation() { ++m_activations; }
  int32_t GetActivationCount() const { return m_activations; }

private:
  int32_t m_activations = 0;
};

class AxPickableEntity : public AxEntity {
public:
  AX_DECLARE_CLASS()
  using AxEntity::AxEntity;
};

class AxTriggerEntity : public AxPickableEntity {
public:
  AX_DECLARE_CLASS()
  AxTriggerEntity() : AxPickableEntity(kObjTriggerEntity) {}
};

class Trophy : public AxPickableEntity {
public:
  AX_DECLARE_CLASS()
  explicit Trophy(int32_t type = kObjTrophy) : AxPickableEntity(type) {}
};

class AutoPickTrophy : public Trophy {
public:
  AX_DECLARE_CLASS()
  using Trophy::Trophy;
  // Picked up automatically while set (cleared while the player walks to it).
  void SetAutoPick(bool on) { m_autoPick = on; }
  bool IsAutoPick() const { return m_autoPick; }

private:
  bool m_autoPick = true;
};

class MoneyTrophy : public AutoPickTrophy {
public:
  AX_DECLARE_CLASS()
  MoneyTrophy() : AutoPickTrophy(kObjMoneyTrophy) {}
};

class CBESoulTrophy : public AutoPickTrophy {
public:
  AX_DECLARE_CLASS()
  CBESoulTrophy() : AutoPickTrophy(kObjCBESoulTrophy) {}
};

class SKExpTrophy : public AutoPickTrophy {
public:
  AX_DECLARE_CLASS()
  SKExpTrophy() : AutoPickTrophy(kObjSKExpTrophy) {}
};

// Companions: logic objects without a unit's model handling; their managers key them by id.
class Shikigami : public AxLogicObject {
public:
  AX_DECLARE_CLASS()
  Shikigami() : AxLogicObject(kObjShikigami) {}
  uint64_t GetId() const override { return m_id; }
  void SetId(uint64_t id) { m_id = id; }

private:
  uint64_t m_id = 0;
};

class LittleSprite : public AxLogicObject {
public:
  AX_DECLARE_CLASS()
  LittleSprite() : AxLogicObject(kObjLittleSprite) {}
  uint64_t GetId() const override { return m_id; }
  void SetId(uint64_t id) { m_id = id; }

private:
  uint64_t m_id = 0;
};

#include "GameSource/ZQGameLib/units/ManPlayer.h"
