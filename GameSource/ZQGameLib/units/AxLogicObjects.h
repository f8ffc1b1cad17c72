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
  // The quest mark (0 none .. 6) and the head icon by name ("" clears it); the quest cursor goes
  // through the character's cursor name. The icon stands in the actor's quest mark slot, given
  // again to an actor that comes later.
  static constexpr int32_t kQuestIconSlot = 0;
  void SetQuestMarkState(int32_t state) { m_questMark = state; }
  int32_t GetQuestMarkState() const { return m_questMark; }
  void SetHeadIcon(const std::string& name);
  const std::string& GetHeadIcon() const { return m_headIcon; }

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
  void ApplyHeadIcon();
  void StopHalo();
  void UpdateTitleAndTurning(float seconds);
  void RefreshKindTitle();
  void TurnToTarget(const Unit* target);

  bool m_interactive = true;
  bool m_talkMark = false;
  int32_t m_questMark = 0;
  std::string m_headIcon;
  // The actor the head icon was last given to.
  const GeActor* m_headIconActor = nullptr;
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
class AxTrophyModel;
struct tagentity_common;

// Entity sub-kinds.
enum AxEntitySubKind : int32_t { kSubNone = 0, kSubTrigger = 1, kSubLoot = 2, kSubTrap = 3, kSubMapModel = 4 };
// Entity sequences: idle, fidget, weapon entry, activation, activated idle.
enum AxEntitySequence : int32_t { kSeqIdle = 100, kSeqFidget = 130, kSeqWeapon = 500, kSeqActivate = 600, kSeqActivated = 610 };

class AxEntity : public Unit {
public:
  AX_DECLARE_CLASS()
  static constexpr size_t kActivateSlots = 16;
  static constexpr size_t kActivateSize = 140;

  explicit AxEntity(int32_t type);
  // The actor's attachments go first.
  ~AxEntity() override;

  // Looping sequences on the primary layer, others on the secondary; a missing one plays idle.
  void PlaySequence(int32_t sequence, float speed = 1.0f);
  int32_t GetCurrentSequence() const { return m_sequence; }
  void StartFade(bool fadeIn);
  bool IsFading() const { return m_fading; }
  float GetFadeAlpha() const { return m_fadeAlpha; }
  // On: not selectable, the life is the activation's length (at least 1 s); off: selectable and
  // opaque again.
  void SetExpiring(bool expiring);
  bool IsExpiring() const { return m_expiring; }
  float GetLife() const { return m_life; }
  void SetLife(float seconds) { m_life = seconds; }
  // The owner list of the entity's record is empty or holds the main player.
  virtual bool IsMine() const;
  bool IsActivationSent() const { return m_activationSent; }
  void SetActivationSent(bool sent) { m_activationSent = sent; }

  // ---- entity operations
  virtual void SetTitleLine1(const char* text);
  virtual void SetTitleLine0(const char* text);
  virtual void HookAnimationEvents();
  virtual bool OnSequenceEnd(int32_t sequence);
  virtual bool OnAnimationEvent() { return true; }
  // The entity test of the skill rules.
  virtual bool CanActivate() const;
  // Message 1005 with this entity's id; the result is whether it went out.
  virtual bool RequestActivation();
  void InitFromModel(AxEntityModel& model);
  virtual void ApplyModel(AxEntityModel&) {}
  virtual void RefreshScriptName() { LoadScriptName(); }
  virtual void SetSubKind(int32_t kind) { m_subKind = kind; }
  virtual int32_t GetSubKind() const { return m_subKind; }
  virtual void SetDisabled(uint8_t disabled) { m_disabled = disabled; }
  uint8_t GetDisabled() const { return m_disabled; }
  virtual int32_t GetEntityTableId() const { return -1; }
  // The table-15 row of the table-15 id; null for -1 or a missing row.
  const tagentity_common* GetEntityCommonRow() const;
  // "Morvath_Sound/" + the activation sound of the entity row's appearance, at the entity.
  void PlayActivateSound();
  // The activation cinematic of the entity row's appearance (+ ".cmt"); nothing when unnamed.
  void PlayActivateCinematic();
  // The stand and move voices (slots 3 and 6) of an appearance row's first and fourth voice text.
  void SetAppearanceVoices(int32_t appearanceId);

  void Update(float seconds) override;
  UCinematicDataInstance* PlayCinematic(const char* name, int32_t mode) override;
  // The cinematics find an entity through the entity manager.
  int32_t GetCinematicOwnerKind() const override { return 1; }

  // Least forms kept for the loot hooks: the dropped item's record, and the kind of the model.
  void SetItemRecord(const uint8_t* record, size_t size) { m_itemRecord.assign(record, record + size); }
  const std::vector<uint8_t>& GetItemRecord() const { return m_itemRecord; }
  const std::string& GetModelKind() const { return m_modelKind; }
  // A drop's kind byte and two values from its item record (0 where the record ends).
  void GetLootInfo(uint8_t& kind, int32_t& a, int32_t& b) const;

  // Sends 1005 with the ids (at most 16 go out) for the main player; false without the network.
  static bool SendActivateRequest(const uint64_t* ids, size_t count);

protected:
  void FadeStep(float seconds);
  bool ActorHasSequence(int32_t sequence, bool* loops = nullptr, float* length = nullptr) const;

  int32_t m_sequence = 0;
  bool m_activationSent = false;
  int32_t m_subKind = kSubNone;
  bool m_eventsHooked = false;
  bool m_expiring = false;
  float m_life = 0.0f;
  bool m_concealed = false;
  bool m_fading = false;
  float m_fadeAlpha = 0.0f;
  bool m_fadeIn = false;
  bool m_idleCycle = true;
  uint8_t m_disabled = 0;

private:
  std::vector<uint8_t> m_itemRecord;
  std::string m_modelKind;
};

class AxMapModelEntity : public AxEntity {
public:
  AX_DECLARE_CLASS()
  AxMapModelEntity();
  // The map model record its id names (the current map logic's) places it where the record
  // stands now; farther than 9000 from the main player a standing model hides.
  void Update(float seconds) override;
  // The record's next action, unless the ended one loops and stays the record's.
  bool OnSequenceEnd(int32_t sequence) override;
};

// The entity of a map model record: type 7 from the object manager, the stand and move voices of
// the record's appearance, the id, an actor of the record's model in the entity manager, placed,
// turned (360 minus the record's angle) and scaled as the record stands now, fading in. Null when
// none was made (a refused one leaves nothing behind).
class MapModelPath;
class AxObjectManager;
AxMapModelEntity* CreateMapModelEntity(AxObjectManager& objects, MapModelPath& record, uint64_t id);

class AxTrapEntity : public AxEntity {
public:
  AX_DECLARE_CLASS()
  AxTrapEntity();
  void ApplyModel(AxEntityModel& model) override;
  int32_t GetTrapId() const { return m_trapId; }
  bool IsConcealed() const { return m_concealed; }
  // A spell triggered the trap (least form: counted).
  void PlayActivation() { ++m_activations; }
  int32_t GetActivationCount() const { return m_activations; }

private:
  int32_t m_trapId = 0;
  int32_t m_activations = 0;
};

class AxPickableEntity : public AxEntity {
public:
  AX_DECLARE_CLASS()
  using AxEntity::AxEntity;
  // Pick (2) while it can be activated.
  int32_t CanBeAttacked() const override;
  // Once a second the activation test; a changed answer switches the highlight.
  void Update(float seconds) override;
  virtual void SetHighlight(bool on) {}
  bool GetLastCanActivate() const { return m_lastCanActivate; }

private:
  float m_highlightTimer = 0.0f;
  bool m_lastCanActivate = false;
};

class AxTriggerEntity : public AxPickableEntity {
public:
  AX_DECLARE_CLASS()
  AxTriggerEntity();
  int32_t GetEntityTableId() const override;
  void SetHighlight(bool on) override;
  void ApplyModel(AxEntityModel& model) override;
  // The transfer check first; "PickChangMapEntity" after a sent request.
  bool RequestActivation() override;
  // The first transfer condition of types 1, 15, 17, 18 decides; none passes.
  bool CheckTransfer() const;
  void NotifyTransfer() const;
};

class Trophy : public AxPickableEntity {
public:
  AX_DECLARE_CLASS()
  static constexpr float kCell = 104.0f;
  static constexpr float kPickRange = 300.0f;

  explicit Trophy(int32_t type = kObjTrophy);
  void ApplyModel(AxEntityModel& model) override;
  void Update(float seconds) override;
  void SetHighlight(bool on) override;
  virtual bool IsAutoPick() const { return false; }
  // The quality of the item record's item (0 when none) and its label colour.
  virtual void SetQuality(const uint8_t* itemRecord, size_t size);
  // "GetTrophyDropPath" of the scripts; empty when it fails.
  virtual std::string QueryDropPath() const;

  bool StartFlight();
  bool IsFlightStarted() const { return m_flightStarted; }
  void SetWaitForOwner(bool wait) { m_waitOwner = wait; }
  bool IsWaitingForOwner() const { return m_waitOwner; }
  uint64_t GetOwnerId() const { return m_ownerId; }
  int32_t GetArcStep() const { return m_step; }
  float GetFlightClock() const { return m_clock; }
  float GetFlightLength() const { return m_flightLength; }
  float GetStartHeight() const { return m_z0; }
  float GetCurrentHeight() const { return m_height; }
  const GePoint3& GetGroundPosition() const { return m_ground; }
  const GePoint& GetLabelPosition() const { return m_label; }
  const GeColor& GetLabelColor() const { return m_labelColour; }
  int32_t GetQuality() const { return m_quality; }
  const std::string& GetDropSound() const { return m_dropSound; }
  uint8_t GetDropObjectKind() const { return m_dropKind; }
  int32_t GetDropConfigId() const { return m_dropConfigId; }
  // The drop object data of an entity state (its item record): kept, and its quality taken.
  void SetDropData(const uint8_t* data, size_t size);
  const std::vector<uint8_t>& GetDropData() const { return m_dropData; }

protected:
  void ComputeLabelPosition();
  void PlayDropSound();
  void Land();

  float m_clock = 0.0f;
  uint64_t m_ownerId = 0;
  bool m_flightStarted = false, m_waitOwner = false;
  GePoint3 m_start{0, 0, 0}, m_ground{0, 0, 0}, m_current{0, 0, 0};
  GePoint m_label{0.0f, 0.0f};
  float m_vSpeed = 0.0f, m_flightLength = 0.0f, m_z0 = 0.0f, m_groundCells = 0.0f, m_height = 0.0f;
  int32_t m_step = 1;
  std::string m_dropSound;
  GeColor m_labelColour{0.0f, 0.0f, 0.0f, 0.0f};
  uint8_t m_dropKind = 0;
  int32_t m_dropConfigId = 0;
  std::vector<uint8_t> m_dropData;
  int32_t m_quality = 0;
  bool m_labelShown = false;
  GePoint3 m_direction{0.0f, -1.0f, 0.0f};
};

class AutoPickTrophy : public Trophy {
public:
  AX_DECLARE_CLASS()
  using Trophy::Trophy;
  bool IsAutoPick() const override { return m_autoPick; }
  // Picked up automatically while set.
  virtual void SetAutoPick(bool on) { m_autoPick = on; }
  // Within 300 of a walking main player the id goes to the pick-up controller.
  void Update(float seconds) override;

private:
  bool m_autoPick = true;
};

class MoneyTrophy : public AutoPickTrophy {
public:
  AX_DECLARE_CLASS()
  MoneyTrophy() : AutoPickTrophy(kObjMoneyTrophy) {}
  void SetQuality(const uint8_t* itemRecord, size_t size) override;
  uint8_t GetMoneyType() const { return m_moneyType; }
  uint64_t GetAmount() const { return m_amount; }
  void SetMoney(uint8_t type, uint64_t amount) { m_moneyType = type, m_amount = amount; }

private:
  uint8_t m_moneyType = 0;
  uint64_t m_amount = 0;
};

class CBESoulTrophy : public AutoPickTrophy {
public:
  AX_DECLARE_CLASS()
  CBESoulTrophy() : AutoPickTrophy(kObjCBESoulTrophy) {}
  std::string QueryDropPath() const override;
  uint8_t GetSoulType() const { return m_soulType; }
  int32_t GetCount() const { return m_count; }

private:
  uint8_t m_soulType = 0;
  int32_t m_count = 0;
};

class SKExpTrophy : public AutoPickTrophy {
public:
  AX_DECLARE_CLASS()
  SKExpTrophy() : AutoPickTrophy(kObjSKExpTrophy) {}
  int32_t GetAmount() const { return m_amount; }

private:
  int32_t m_amount = 0;
};

#include "GameSource/ZQGameLib/units/Companions.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
