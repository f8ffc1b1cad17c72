// The character: a unit that moves, runs a state machine of two layers (basic: stands or moves;
// action: idles, casts, fights, dies ...), plays numbered actions of its animated actor on the
// right layer at the right speed, fades, despawns, hides in stealth and reacts to hits and death.
#pragma once
#include <cfloat>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/BuffStatusVisuals.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/units/ManParts.h"
#include "GameSource/ZQGameLib/units/Unit.h"

class AxChatActionTable;
class GeBaseInfoData;
class ManState;
struct tagmonster_speed;

// Action states read by the world code.
enum UnitActionState : int32_t { kActionDying = 6, kActionBorn = 13, kActionFlyDying = 16 };

// A request of Man::PlayAction.
struct ManActionRequest {
  int32_t action = 100;
  float blend = 0.0f;
  int32_t force = 0;
  float speed = 1.0f;  // for actions without a computed speed
  uint8_t weapon = 1;  // the first weapon effect plays the action too
};

// What running spells mark on a character (least form): the casting flag, the killed mark, the
// last attacker, the damage dealt per spell, the shield, the buff states shown, the movement
// controller's speed value and the pushed point.
struct ManSpellMarks {
  bool casting = false;
  bool killed = false;
  uint64_t attacker = 0;
  std::map<uint32_t, int64_t> totalDamage;
  int32_t shieldType = 0, shieldPercent = 0;
  std::map<uint64_t, int32_t> buffStates;
  float speedValue = 0.0f;
  bool pushed = false;
  GePoint3 pushPoint;
};

class Man : public Unit, public BuffVisualOwner {
public:
  AX_DECLARE_CLASS()
  static constexpr float kNoActionStart = FLT_MAX;
  static constexpr float kDefaultMoveSpeed = 450.0f;
  // A player's run stride per second at scale 1 (speed 450 plays the run at 1.0).
  static constexpr float kPlayerStride = 450.0f;
  static constexpr float kDeadCheckSeconds = 5.0f;
  static constexpr float kStealthAlpha = 0.4f;
  static constexpr float kDrawSeconds = 0.495f;
  static constexpr float kSheatheSeconds = 0.528f;
  static constexpr int32_t kSelectedLoadPriority = 17;

  explicit Man(int32_t type = 0);
  ~Man() override;

  // The characters alive in the process.
  static int32_t GetLiveCount();

  // ---- unit operations
  bool IsMan() const override { return true; }
  // A new actor gets the event handlers again.
  GeActor* SetActor(GeActor* actor) override;
  void OnMeshLoaded(bool reuse, bool real) override;
  // A new actor takes the plate lines the character already has.
  void OnActorCreated(GeActor* actor) override;
  void OnUnitHook() override;
  void Update(float seconds) override;
  // The interaction kind: 1 (attack) for a live hostile character while a main player exists.
  int32_t CanBeAttacked() const override;
  // The local player entering another cell revalidates its route.
  void UpdateFootprint(float x, float y) override;

  // ---- character operations
  virtual void UpdateExtra(float seconds) {}
  // The map id, the cell as a fraction of the map (with a map logic) and the packed cell word.
  virtual void GetCellInfo(int32_t& mapId, float& fx, float& fy, uint32_t& packed) const;
  virtual void SetFacingXY(float x, float y);
  virtual void FaceUnit(const Unit* unit);
  virtual void InstallActorEventHandlers();
  virtual void EnableActionEndEvent(bool autoReturn);
  virtual bool OnSequenceEnd(int32_t action);
  virtual bool OnActionEndForScript(int32_t action);
  virtual bool OnSequenceStart(int32_t action);
  virtual void Revive();
  // Layer 0 basic, 1 action; other layers do nothing.
  virtual void ChangeState(int32_t layer, int32_t id);
  // Kind 1 the stand action, 2 the move action.
  virtual void SetStanceAction(int32_t kind, int32_t action);
  virtual void PlayStanceAction(bool restart);
  virtual void OnHit(uint64_t attackerId);
  // "levelup_1m.cmt" and sound 11 when a level-up is pending.
  virtual void PlayPendingLevelUp();
  // The hurt voice (the death voice while dead) at the character: NPCs from their appearance row,
  // the local player from table 115.
  virtual void PlayHitSound();
  virtual float GetFloatQuery() const { return 1.0f; }
  virtual void SetDead(bool dead);
  virtual bool IsDead() const { return m_dead; }
  // A mount id below 1 dismounts; an id without a mount description keeps the current mount.
  // While the real model is loading only the request is kept (OnMeshLoaded applies it).
  virtual void SetMount(int32_t mountId, bool effect);
  virtual void TransformTo(int32_t appearanceId) {}
  // The model of the "Monster" folder (".kfm", else ".nif") replaces the actor; a name that is
  // not one plain path component is refused.
  virtual void ChangeModel(const char* name);
  using Unit::ChangeModel;
  virtual void SetMarkKind(int32_t kind) { m_markKind = kind; }
  virtual int32_t GetMarkKind() const { return m_markKind; }
  virtual void SetInteractionPartner(uint64_t id) { m_partnerId = id, m_partnerTimer = 0.0f; }
  virtual uint64_t GetInteractionPartner() const { return m_partnerId; }
  // A change of one of the character's buffs (kinds of AxBuffChange): a valid entry goes to the
  // status visuals; a status buff (type 3) also starts (kinds 0, 1) or ends (2, 3) its state effect.
  virtual void OnBuffChange(const AxBuffInfo& entry, int32_t kind, int32_t state);
  // The stance played again, so that a buff's idle pose is chosen anew.
  void RefreshIdleAnimation(bool force) override;
  // The status visuals' view of the character.
  UCinematicDataInstance* PlayStatusEffect(const char* file) override { return PlayCinematic(file, 0); }
  bool IsStatusOwnerLocalPlayer() const override { return IsMainPlayer(); }
  virtual void SetAlive(bool alive) { m_alive = alive; }
  virtual void OnCreated() {}
  virtual GePoint3 GetKnockBack() const { return m_knockBack; }
  virtual void SetKnockBack(const GePoint3& v) { m_knockBack = v; }
  virtual bool IsCastMoving() const { return m_castMoving; }
  virtual void SetCastMoving(bool on) { m_castMoving = on; }
  virtual uint64_t GetTitleColorSubjectId() const { return GetId(); }
  virtual bool IsLevelShown() const { return true; }
  virtual void RefreshEquipVisual() {}
  // Nothing while the model loader has not passed state 3; else the weapon set applies it.
  virtual void ApplyAppearance(const AxAppearanceDesc& look);
  // Characters other than the local player always pass (mode 1).
  virtual void SetPassMode(int32_t value);
  virtual int32_t GetNameColorIndex() const { return 5; }
  virtual float ComputeMoveAnimSpeed(float moveSpeed) const;
  virtual bool CanPlayAction(int32_t action, bool force) const;
  // "Horse_Ride.cmt" with the effect flag; the local player's mount sound (kind 18 mounting, 19
  // dismounting, keyed by the mount id).
  virtual void OnMountChanged(int32_t mountId, bool effect);
  // ---- effects, stalls and chat actions
  // The horse level-up: "Horse_LevelUp.cmt"; a mount change within 2 s shows no ride effect.
  void PlayMountLevelUp();
  // A changed level is stored and its level-up played.
  void SetLevel(int32_t level);
  // Kind 0 the birth effect (column 32), 1 the death effect (column 33; ice death for kind 1).
  void PlayBirthOrDeathEffect(int32_t kind);
  void PlayIceDeath();
  void PlayQuestFinish();
  void SetDeathKind(int32_t kind) { m_deathKind = kind; }
  int32_t GetDeathKind() const { return m_deathKind; }
  bool IsLevelUpPending() const { return m_levelUpPending; }
  // The process-wide horse scale of "AxSetHorseScale" (1.0 at start; not finite counts 1.0),
  // used clamped to [0.1, 3.0].
  static void SetHorseScale(float scale);
  static float GetHorseScale();
  // Stall mode: state 15 and a stall caption; off: state 3, the caption removed.
  void SetStallMode(bool on);
  bool IsStallMode() const { return m_stall; }
  void SetStallColor(float r, float g, float b, float a);
  void LockStallColor(bool lock);
  // The stall-attention flag: the caption red, other tints ignored.
  bool IsStallColorLocked() const { return m_stallColourLock; }
  const float* GetStallColor() const { return m_stallColour; }
  // "MeditationStateChanged" for characters other than the local player.
  void ReportMeditation(bool on);
  // Whether a chat action may start; a refusal shows its text (category 40) when show is set.
  bool CanStartChatAction(bool show) const;
  // Enters the chat action of the table's record and answers its chat text (empty when none).
  std::string StartChatAction(int32_t index, uint64_t targetId, const AxChatActionTable* table);
  bool CanDoChatAction(bool show) const { return CanStartChatAction(show); }
  std::string PlayChatAction(int32_t index, uint64_t targetId, const AxChatActionTable* table) {
    return StartChatAction(index, targetId, table);
  }
  // A player entering view: revived, stall and stealth off; then dead, stall and meditation from
  // its base record.
  void ResetFromInfo();
  // Player characters: the normal-attack combo counter and flag restart.
  virtual void ResetAttackCombo() {}
  // The local player: its last-picked entity becomes unset.
  virtual void ClearLastPicked() {}
  // When the local player's target is this character, the target is selected again.
  void ReselectIfLocalTarget();
  // Whether the character has an NPC record (players have none).
  bool HasNpcRecord() const;

  // ---- movement
  // The approach to a spell target.
  void StartTargetTracking(const SpellTargetDesc& target, int32_t actionFlag, uint32_t permissions);
  // The point of the unit this character walks to: the unit's position limited to the cells of
  // its footprint nearest to this character, on the ground (the zero point for null).
  GePoint3 GetTargetPoint(const Unit* unit) const;
  // Hands a tracker to the movement controller and starts it (null: none).
  void SetTargetTracker(TargetTracker* tracker);
  TargetTracker* GetTargetTracker() const { return m_move.GetTracker(); }
  void DashTo(const GePoint3& point, float value, UCinematicDataInstance* spell);
  void CancelDash();
  void SetInCombat(bool on);
  bool IsInCombat() const { return (m_combatFlags & 1) != 0; }
  void SetAppearance(const AxAppearanceDesc& look);
  // The career of the base record; 0 without one.
  int32_t GetCareer() const;
  static MeshLoadable* DynamicCast(const AxClassDesc& desc, MeshLoadable* object);
  void SetMoveSpeed(float speed);
  // Ignored for an older sequence; otherwise the base record, the controller and the walk flag.
  void SetMoveSpeedFromServer(uint16_t speed, int32_t sequence);
  // The sequence number of the last server move state (-1 none).
  void SetMoveSequence(int32_t sequence) { m_moveSequence = sequence; }
  float GetMoveSpeed() const { return m_moveSpeed; }
  void SetSelected(bool on);
  void SetSelectionMarkerEnabled(bool on) { m_selectionMarker = on; }
  void StartFade(bool fadeIn);
  void BeginDespawn(bool on);
  bool IsDespawning() const { return m_despawn; }
  float GetDespawnDelay() const { return m_despawnDelay; }
  bool IsFading() const { return m_fading; }
  float GetFadeAlpha() const { return m_fadeAlpha; }
  void SetStunned(bool on) { m_stunned = on; }
  bool IsStunned() const { return m_stunned; }
  void SetRooted(bool on) { m_rooted = on; }
  bool IsRooted() const { return m_rooted; }
  void SetSilenced(bool on) { m_silenced = on; }
  void SetUntargetable(bool on) { m_untargetable = on; }
  // The four control flags by index: rooted, stunned, silenced, untargetable.
  bool GetMoveBlock(int index) const;
  void SetMoveBlock(int index, bool on);
  // The other-player filter: 0 shows all; 1 and 2 hide the model and the shadow and make the
  // character unselectable, 1 keeps the name plate.
  void ApplyDisplayFilter(int32_t mode);
  void SetStealth(bool on);
  void ApplyStealthVisibility(bool hostile);
  void RefreshNameAndStealth();
  bool IsStealthed() const { return m_stealth; }
  GeBaseInfoData* GetBaseInfo() const;
  bool IsAlive() const { return m_alive; }
  bool IsRiding() const { return m_riding; }
  void SetRiding(bool on) { m_riding = on; }
  int32_t GetMountId() const { return m_mountId; }
  int32_t GetRequestedMountId() const { return m_requestedMount; }
  bool IsHorseLevelUp() const { return m_horseLevelUp; }
  UCinematicDataInstance* GetRidingEffect() const { return m_ridingEffect; }
  void SetTransformTarget(int32_t id) { m_transformTarget = id; }
  int32_t GetTransformTarget() const { return m_transformTarget; }
  void SetChatAction(int32_t action) { m_chatAction = action; }
  int32_t GetChatAction() const { return m_chatAction; }
  void SetChatSound(int32_t handle) { m_chatSound = handle; }
  int32_t GetChatSound() const { return m_chatSound; }
  void SetScarTextPending(bool on) { m_scarPending = on; }
  UnitMoveController& GetMoveController() { return m_move; }
  DashMover& GetDashMover() { return m_dash; }
  StateBuffer& GetStateBuffer() { return m_stateBuffer; }
  BuffStatusVisuals& GetBuffVisuals() { return m_buffVisuals; }
  ManSpellMarks& GetSpellMarks() { return m_spellMarks; }
  // Adds to the damage counter of a spell, saturating.
  void AddTotalDamage(uint32_t spellId, int64_t amount);

  // ---- states the server's state lists set (least forms: the values are kept)
  void SetShikigamiForm(bool on) { m_shikigamiForm = on; }
  bool IsShikigamiForm() const { return m_shikigamiForm; }
  void SetMeditating(bool on) { m_meditating = on; }
  bool IsMeditating() const { return m_meditating; }
  void SetPitchState(bool open) { m_pitchOpen = open; }
  bool GetPitchState() const { return m_pitchOpen; }
  void SetAttackTarget(uint64_t id) { m_attackTarget = id; }
  uint64_t GetAttackTarget() const { return m_attackTarget; }
  void SetBlockFlag(uint8_t flag) { m_blockFlag = flag; }
  uint8_t GetBlockFlag() const { return m_blockFlag; }
  // The relation to the local player and the legion display are drawn anew (counted).
  void RefreshRelation() { ++m_relationRefreshes; }
  int32_t GetRelationRefreshCount() const { return m_relationRefreshes; }
  void RefreshLegionDisplay() { ++m_legionRefreshes; }
  int32_t GetLegionRefreshCount() const { return m_legionRefreshes; }
  // The animation rate of the character's actor (1.0 normal); the attack speed marks it set.
  void SetAnimationRate(float rate) { m_animationRate = rate; }
  float GetAnimationRate() const { return m_animationRate; }
  void SetAttackSpeedSet(bool on) { m_attackSpeedSet = on; }
  bool IsAttackSpeedSet() const { return m_attackSpeedSet; }
  // The entity-activation action state (7).
  bool IsInActivateState() const { return GetActionStateId() == 7; }

  // ---- name plate lines and head title
  // The local player refreshes every character first; then this one's lines from its record.
  void UpdateNameFromInfo();
  int32_t GetNameRefreshCount() const { return m_nameRefreshes; }
  // Set while the character is being removed from view.
  bool IsLeavingView() const { return m_leavingView; }
  void SetLeavingView(bool on) { m_leavingView = on; }
  // Whether the character shows its selection decal when selected (the scripts' choice).
  void SetSelectedDecalShown(bool shown) { m_selectedDecalShown = shown; }
  bool IsSelectedDecalShown() const { return m_selectedDecalShown; }
  void SetDisplayName(const char* name);
  const std::string& GetDisplayName() const { return m_displayName; }
  void SetCustomTitle(const char* title);
  const std::string& GetCustomTitle() const { return m_customTitle; }
  void SetPlayerIcon(const char* icon);
  void RefreshTitleLines();
  void ShowName(bool show);
  void SetTitleLine(int32_t line, const char* text);
  void SetTitleLines(const char* line0, const char* line1, const char* line2);
  int32_t GetTitleColorType(int32_t line) const;
  // Style index outside 0..19: the character of the id's name colour index (else 5); 20 always.
  static void GetNamePlateStyle(GeColor& colour, std::string& font, int32_t& effect, GeColor& outline, uint64_t id,
                                int32_t index);
  // Changes the index only when a relation or a rule of the local player's mode matches.
  static void GetRelationColorIndex(int32_t& index, uint64_t id, uint64_t familyId);
  void RefreshTitleText();
  void RefreshTitleLayout();
  bool SetHeadIcon(int32_t index, const char* icon, const GePoint& offset, const GeSize& size);
  void RemoveHeadIcon(int32_t index);
  void ClearHeadIcons();
  // The state machine's switch of the line (picked up, transformed): ShowName with it.
  void ShowNameLine(bool on) { m_nameLineShown = on, ShowName(on); }
  bool IsNameLineShown() const { return m_nameLineShown; }
  void ShowHeadTitle(bool on);
  bool IsHeadTitleShown() const { return m_headTitleShown; }
  // The family text of the record: its override text, else its family name.
  std::string GetFamilyLineText() const;
  void SetPlateMark(int32_t mark) { m_plateMark = mark; }
  int32_t GetPlateMark() const { return m_plateMark; }
  // The plate's side lines and icons (the scar line and icon), passed to the actor; nothing
  // without one.
  void SetPlateLineText(int32_t line, const char* text);
  void SetPlateLineOffset(int32_t line, float x, float y);
  void SetPlateLineStyle(int32_t line, const char* font, const GeColor& colour, int32_t effect,
                         const GeColor& effectColour);
  void SetPlateIcon(int32_t slot, const char* image);
  void SetPlateIconOffset(int32_t slot, float x, float y);
  void SetScarShown(bool on) { m_scarShown = on; }
  bool IsScarShown() const { return m_scarShown; }

  // ---- actions
  int32_t PlayAction(const ManActionRequest& request);
  // Blend 0, no force, the speed, the weapon flag.
  int32_t PlayAction(int32_t action, float speed = 1.0f, bool weapon = true);
  // The god companion's play on this model: nothing (false) until its actor's model is loaded;
  // action 100 is the stance action, others play as asked (the first play installs the actor's
  // event handlers).
  bool PlayCounterpartAction(int32_t action);
  void UpdateMoveAnimSpeed(float moveSpeed);
  float GetSequenceLength(int32_t action) const;
  bool IsSequenceLooping(int32_t action) const;
  bool IsCarryingTransport() const;
  bool IsCarryingBundle() const;
  void UpdateCarryModel(int32_t oldAction, int32_t newAction);
  int32_t GetCurrentAction() const { return m_action; }
  int32_t GetLastAction() const { return m_action; }
  float GetAnimSpeed() const { return m_animSpeed; }
  bool IsWalking() const { return m_walk; }
  // Zero or not finite counts as 1.
  void SetActionTimeScale(float scale);
  float GetActionTimeScale() const { return m_timeScale; }
  float GetActionLength() const { return m_actionLength; }
  float GetActionStart() const { return m_actionStart; }
  int32_t GetStandAction() const { return m_standAction; }
  int32_t GetMoveAction() const { return m_moveAction; }
  bool GetAutoReturn() const { return m_autoReturn; }

  // ---- states
  void SetBasicState(int32_t id);
  void SetActionState(int32_t id);
  int32_t GetBasicStateId() const;
  int32_t GetActionStateId() const;
  int32_t GetPreviousActionState() const { return m_prevActionId; }
  ManState* GetBasicState() const { return m_basic; }
  ManState* GetActionStateObject() const { return m_actionObj; }
  int32_t GetLayerState(int32_t layer) const;
  bool IsMoving() const;
  size_t GetPendingStateCount() const { return m_pending.size(); }
  float GetDeadTimer() const { return m_deadTimer; }
  // Action state 13 (birth); false for null.
  static bool IsBorn(const Man* man);
  // Least form kept for the creation handlers.
  void ResetState();
  // The last hit-effect time that cinematics keep on the character.
  float GetCinematicValue() const { return m_cinematicValue; }
  void SetCinematicValue(float value) { m_cinematicValue = value; }
  // Held while its companion's summon or dismiss cinematic plays (the local player's).
  void SetCinematicLock(bool locked) { m_cinematicLock = locked; }
  bool IsCinematicLocked() const { return m_cinematicLock; }

protected:
  // The speed record of the appearance (or of the mount while riding); null without one.
  const tagmonster_speed* FindSpeedRecord(bool mount) const;
  float ActorScale() const;
  void EvaluateWalkFlag();
  void ApplyAlpha(float alpha);
  void UpdateActionEnd(float seconds);
  void CheckDeadState(float seconds);
  // Removes the actor's mount (the rider's three empty names, priority 2500, scale 1).
  void RemoveRider();
  // The actor leaves the scene and goes; the new one from the model files, else none. The
  // position, facing and selection follow.
  struct ActorSwap {
    GePoint3 position;
    GePoint facing;
    bool selected = false;
  };
  ActorSwap BeginActorSwap();
  void EndActorSwap(const ActorSwap& swap);
  void DeletePendingStates();

private:
  friend class ManState;

  uint16_t m_combatFlags = 0;
  ManSpellMarks m_spellMarks;
  int32_t m_bodyKind = 0;
  UnitMoveController m_move;
  DashMover m_dash;
  float m_moveSpeed = kDefaultMoveSpeed;
  float m_animSpeed = 1.0f;
  float m_timeScale = 1.0f;
  bool m_walk = false;
  bool m_leavingView = false;
  bool m_selectedDecalShown = true;
  int32_t m_action = 100;
  bool m_dead = false;
  bool m_alive = true;
  bool m_shikigamiForm = false;
  bool m_meditating = false;
  bool m_pitchOpen = false;
  uint8_t m_blockFlag = 0;
  uint64_t m_attackTarget = 0;
  int32_t m_relationRefreshes = 0;
  int32_t m_legionRefreshes = 0;
  float m_animationRate = 1.0f;
  bool m_attackSpeedSet = false;
  bool m_stealth = false;
  bool m_levelUpPending = false;
  int32_t m_basicId = 0, m_actionId = 0, m_prevActionId = 0;
  ManState* m_basic = nullptr;
  ManState* m_actionObj = nullptr;
  int32_t m_standAction = 100, m_moveAction = 300;
  std::vector<ManState*> m_pending;
  int32_t m_mountId = 0, m_requestedMount = 0;
  bool m_handlersInstalled = false, m_actionEndInstalled = false;
  int32_t m_markKind = 0;
  uint64_t m_partnerId = 0;
  float m_partnerTimer = 4.0f;
  bool m_stall = false;
  float m_stallTimer = 0.0f;
  bool m_despawn = false;
  float m_despawnDelay = 0.0f;
  bool m_fading = false;
  float m_fadeAlpha = 0.0f;
  bool m_fadeIn = false;
  float m_actionStart = kNoActionStart;
  float m_actionLength = 0.0f;
  float m_drawTimer = 0.0f;
  bool m_rooted = false, m_stunned = false, m_silenced = false, m_untargetable = false;
  bool m_timeScaleChanged = false, m_horseLevelUp = false, m_autoReturn = true, m_riding = false;
  int32_t m_horseLevelUpTime = 0;
  int32_t m_deathKind = 0;
  GePoint3 m_knockBack{0.0f, 0.0f, 0.0f};
  int32_t m_transformTarget = 0;
  int32_t m_chatAction = -1, m_chatSound = -1;
  float m_deadTimer = 0.0f;
  bool m_castMoving = false;
  float m_stallColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool m_stallColourLock = false;
  bool m_scarPending = false;
  float m_cinematicValue = 0.0f;
  bool m_cinematicLock = false;
  StateBuffer m_stateBuffer;
  BuffStatusVisuals m_buffVisuals;
  NiPointer<UCinematicDataInstance> m_ridingEffect;
  std::string m_iconText, m_customTitle, m_displayName;
  bool m_selectionMarker = true;
  // Least forms of the name line, the head title and the name-plate mark.
  int32_t m_nameRefreshes = 0;
  bool m_nameLineShown = true;
  bool m_headTitleShown = true;
  int32_t m_plateMark = 0;
  bool m_scarShown = false;
  int32_t m_moveSequence = -1;
};
