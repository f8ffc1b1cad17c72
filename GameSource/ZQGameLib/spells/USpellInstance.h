// A running spell on the client: its state, the results the server reports for it (held until a
// hit of its cinematic plays them), its stage cinematics and its timing; the target record a
// cast aims at, the cooldown manager's least form, the cast condition check and the failure
// texts.
#pragma once
#include <cfloat>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "base/GeTypes.h"
#include "scenegraph/core/object/NiRefObject.h"

class USpellProperty;
class UCinematicFlyTrackController;

// Where a spell goes: kind -1 none, 0 the caster itself, 1 a unit, 3 and 5 a point, 6 two points
// (a line or a directed area). The other values are the spell system's, copied as they are.
struct SpellTargetDesc {
  static constexpr int32_t kNone = -1, kSelf = 0, kUnit = 1, kPoint = 5, kPointDir = 6;
  int32_t kind = kNone;
  int32_t value = 0;
  uint64_t id = 0;          // kind 1
  int32_t pointValue = 0;   // kinds 5 and 6
  GePoint3 point{0.0f, 0.0f, 0.0f};
  int32_t extra[4] = {0, 0, 0, 0};
  GePoint3 point2{0.0f, 0.0f, 0.0f};  // kind 6
};
using SpellTarget = SpellTargetDesc;

// Failure codes of the cast conditions (-1: none; the others are SpellCanCast.h's).
enum SpellFailure : int32_t { kSpellFailNone = -1, kSpellFailInCast = 5, kSpellFailTooNear = 9 };

// ---- stored results

struct SpellHurtParams : NiRefObject {
  uint64_t targetId = 0;
  int32_t damageType = 0;
  int32_t damage = 0;
  int32_t extraDamage = 0;
  int32_t displayKind = 0;
  int32_t castType = 0;
  bool absorbed = false;
  int32_t effectId = 0;
};
struct SpellHealParams : NiRefObject {
  uint64_t targetId = 0;
  int32_t amount = 0;
  int32_t displayKind = 0;
  int32_t mana = 0;  // 0 health, 1 mana
  int32_t effectId = 0;
};
struct SpellKillParams : NiRefObject {
  uint64_t targetId = 0;
  uint64_t instanceId = 0;
  int32_t displayKind = 0;
  int32_t effectId = 0;
};
struct SpellPushParams : NiRefObject {
  uint64_t targetId = 0;
  int32_t mapId = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  int32_t effectId = 0;
};
struct SpellSoulParams : NiRefObject {
  int32_t soulType = 0;
  int32_t count = 1;
  uint64_t sourceId = 0;
  uint64_t casterId = 0;
  uint32_t delay = 0;      // milliseconds
  uint32_t startTick = 0;  // milliseconds
  int32_t effectId = 0;
  uint8_t comboState = 0;
};
struct SpellMpDamageParams : NiRefObject {
  uint64_t targetId = 0;
  int32_t damageType = 0;
  int32_t damage = 0;
  int32_t displayKind = 0;
  int32_t castType = 0;
};
struct SpellComboParmas : NiRefObject {
  uint32_t total = 0;
  uint32_t experience = 0;
  uint64_t playerId = 0;
  int32_t effectId = 0;
};

// The display kind of a server hit type: 1 -> 1 (3 in soul burst), 2 -> 2 (4), 3..7 -> 5..9,
// else 0. A unit is in soul burst when its combo-battle state is 4.
int32_t TranslateHitType(int32_t hitType, uint64_t casterId);
bool IsValidHitType(int32_t displayKind);
bool IsInSoulBurst(uint64_t id);

class USpellInstance : public NiRefObject {
public:
  static constexpr float kNotSet = FLT_MAX;
  static constexpr float kStuckSeconds = 15.0f, kExpiredSeconds = 120.0f, kOldSeconds = 60.0f;
  static constexpr float kDefaultStopDelay = 0.8f;
  static constexpr int32_t kMaxProjectiles = 8;

  // 0 created, 1 started, 2 reading, 3 channelling, 4 channelling (kind 5), 5 effect, 6 ended.
  enum State : int32_t { kCreated, kStarted, kReading, kChannel, kChannelMoving, kEffect, kEnded };
  // The names the cast phases of the local player use.
  static constexpr int32_t kNotStarted = kCreated, kRequested = kStarted, kWindUp = kReading,
                           kWindUpLate = kChannel, kMoving = kChannelMoving;
  // What a play matches.
  enum Match : int32_t { kMatchAll, kMatchEffect, kMatchTarget, kMatchBoth };

  explicit USpellInstance(uint32_t spellId = 0);
  ~USpellInstance() override;

  // ---- the three virtual slots
  // Stops the cast cinematics (the first two ids).
  virtual void StopCastCinematics();
  // Tells the owner unit (its casting flag follows the state).
  virtual void NotifyOwner();
  // The spell's cinematic of a kind for the caster, on the unit, started now; aimed at the target
  // unit for target kind 1. The new cinematic's id, or the none id.
  virtual uint64_t CreateUnitCinematic(uint64_t unitId, uint32_t kind);

  // ---- set-up
  // State 1, the times, the stop delay; stage 1; the owner's action state 3 or 5 goes to 5 when
  // the property's flag A is set.
  void Start(float time);
  // "SetSpellLocalState"; state 4 also sets the owner's casting flag.
  void SetState(int32_t state);
  int32_t GetState() const { return m_state; }
  void SetTarget(const SpellTarget& target);
  const SpellTarget& GetTarget() const { return m_target; }
  void SetProperty(USpellProperty* property);
  USpellProperty* GetProperty() const { return m_property; }
  // The caster, or the given id when the property's owner mode is 0; nothing without a property.
  void SetOwner(uint64_t id);
  uint64_t GetOwnerId() const { return m_ownerId; }
  void SetCasterId(uint64_t id) { m_casterId = id; }
  uint64_t GetCasterId() const { return m_casterId; }
  void SetOwnerHandle(int32_t handle) { m_ownerHandle = handle; }
  uint32_t GetSpellId() const { return m_spellId; }
  void SetSpellId(uint32_t id) { m_spellId = id; }
  void SetRequestSerial(uint64_t serial) { m_requestSerial = serial; }
  uint64_t GetRequestSerial() const { return m_requestSerial; }
  void SetServerInstanceId(uint64_t id) { m_serverInstanceId = id; }
  uint64_t GetServerInstanceId() const { return m_serverInstanceId; }
  // "AttachCmtEvenCallback".
  int32_t GetEffectIndex() const { return m_effectIndex; }
  void SetEffectIndex(int32_t index) { m_effectIndex = index; }
  int32_t GetEffectId() const { return m_effectId; }
  // The objects of the spell builder kept for the instance.
  void SetEventCallback(UCinematicDataInstance::CallbackObject* callback) { m_eventCallback = callback; }
  void SetFlyCallback(UCinematicController::CallbackObject* callback) { m_flyCallback = callback; }
  void SetFlyController(UCinematicFlyTrackController* controller);

  // ---- server events (52 bytes each; null: false). Unknown types are accepted and ignored.
  bool ApplyBroadcastEvent(const uint8_t* event);
  bool ApplyOwnEvent(const uint8_t* event);

  // ---- time
  void Update(float time);
  bool IsFinished() const { return m_finished; }
  bool IsStuck() const;
  bool IsExpired() const;
  bool IsOld() const;
  bool IsStarted() const { return m_startTime != kNotSet; }
  float GetStartTime() const { return m_startTime; }
  float GetCurrentTime() const { return m_currentTime; }
  float GetEndTime() const { return m_endTime; }
  float GetStopDelay() const { return m_stopDelay; }
  void SetEndTime(float time) { m_endTime = time; }
  // Finished = true, the owner's speed value and casting flag reset, the end time cleared, the
  // cast cinematics stopped (SpellInstanceFinish).
  void Finish();

  // ---- plays ("SpellPlayHurt" plays all)
  void PlayAll();
  void PlayByTarget(uint64_t targetId);
  // Then the stage-5 hit cinematic.
  void PlayByEffect(int32_t effectId);
  void PlayByTargetAndEffect(uint64_t targetId, int32_t effectId);
  void ScheduleHurts();
  // A hit of the cast cinematic: all results at once for fly speed 0, else the projectiles.
  void OnHit(int32_t number, uint64_t targetId);
  // A chain projectile's hop: the spell's chain cinematic from the previous target to the new one.
  void PlayChainHop(uint64_t newTarget, uint64_t previousTarget);
  // "SpellPlayFly".
  void PlayFly(uint64_t targetId, int32_t number = 0);
  // Effect finished (event 29).
  void OnEffectFinished();

  // ---- the stage functions' steps
  void RunStage(int32_t stage);
  // "PlaySpellCMT" for stage n; the new cinematic's id (0 none).
  uint64_t PlayStage(int32_t stage);
  void TurnOwner();
  void MarkEndNow();
  void SetCastCinematic(int index, uint64_t id);
  uint64_t GetCastCinematic(int index) const { return index >= 0 && index < 3 ? m_cinematics[index] : 0; }
  int32_t GetKind() const;
  void Interrupt();
  void FinishCast();

  // ---- positions ("GetSpellOwnerPos", "GetSpellGroundEffectPos", "GetSpellGroundEffectRotate",
  // "GetSpellAttackEffectRotate", "ChangeSpellOwnerDir"); rotations are yaws in radians.
  bool GetOwnerPosition(GePoint3& out) const;
  bool GetGroundEffectPosition(GePoint3& out) const;
  float GetGroundEffectRotate() const;
  float GetAttackEffectRotate() const;
  void ChangeOwnerDir();
  // The directions of the effect rotations, on ground-height points: the ground effect from the
  // caster to the target unit (kind 1) or the first point (5), or from the second point to the
  // first (6); the attack effect from the owner to the attack point (kind 0 the owner itself, 1
  // the target unit, 5 and 6 the first point, else the zero point). False: identity.
  bool GetGroundEffectDirection(GePoint3& out) const;
  bool GetAttackEffectDirection(GePoint3& out) const;
  // The effect rotation of those directions (SpellEffectRotation); identity when they have none.
  GeMatrix3 GetGroundEffectRotation() const;
  GeMatrix3 GetAttackEffectRotation() const;

  // ---- what the spell scripts read and set
  int32_t GetOwnerType() const { return m_ownerType; }
  void SetOwnerType(int32_t type) { m_ownerType = type; }
  uint64_t GetLastDamageId() const { return m_lastDamageId; }
  void SetLastDamageId(uint64_t id) { m_lastDamageId = id; }
  bool IsHurtLate() const { return m_hurtLate; }
  void SetHurtLate(bool late) { m_hurtLate = late; }
  float GetStartAttackTime() const { return m_startAttackTime; }
  void SetStartAttackTime(float time) { m_startAttackTime = time; }
  uint64_t GetTargetUnitId() const { return m_targetUnitId; }

  // ---- what is stored (tests and the manager)
  const std::vector<NiPointer<SpellHurtParams>>& GetHurts() const { return m_hurts; }
  const std::vector<NiPointer<SpellHealParams>>& GetHeals() const { return m_heals; }
  const std::vector<NiPointer<SpellKillParams>>& GetKills() const { return m_kills; }
  const std::vector<NiPointer<SpellPushParams>>& GetPushes() const { return m_pushes; }
  const std::vector<NiPointer<SpellSoulParams>>& GetSouls() const { return m_souls; }
  const std::vector<NiPointer<SpellMpDamageParams>>& GetMpDamages() const { return m_mpDamages; }
  const std::vector<NiPointer<SpellComboParmas>>& GetCombos() const { return m_combos; }
  // Pending flags: 0 hurt, 1 heal, 2 kill, 3 push, 4 combo.
  bool IsPending(int index) const { return index >= 0 && index < 5 && m_pending[index]; }
  const std::multimap<float, uint64_t>& GetScheduledHurts() const { return m_scheduled; }
  uint64_t GetLastChainTarget() const { return m_lastChainTarget; }
  // The cast request was dropped before the server answered.
  bool IsDropped() const { return m_dropped; }
  void SetDropped() { m_dropped = true; }

private:
  struct PlayArgs {
    Match match = kMatchAll;
    int32_t effectId = 0;
    uint64_t targetId = 0;
    bool showHit = false;
  };
  void Play(const PlayArgs& args);
  void PlayHurts(const PlayArgs& args);
  void PlayHeals(const PlayArgs& args);
  void PlayKills(const PlayArgs& args);
  void PlayMpDamages();
  void PlayPushes(const PlayArgs& args);
  void PlaySouls(const PlayArgs& args);
  void PlayCombos(const PlayArgs& args);
  void ShowHurt(const SpellHurtParams& hurt, bool showHit);
  void ShowSoul(const SpellSoulParams& soul);
  void CreateHitCinematic();

  void OnCost(int32_t hpCost, int32_t mpCost);
  void OnEffect(int32_t id);
  void OnAbsorb(uint64_t target, int32_t damage, int32_t extra, int32_t shield, int32_t left, uint64_t buff);
  void OnHealthInfo(uint64_t target, int32_t hp);
  int32_t HpSpellKey() const;
  int32_t HpTargetKey() const;
  void OnManaInfo(uint64_t target, int32_t mp);
  void OnTeleport(int32_t mapId, float x, float y);
  void OnHitSoul(const uint8_t* event);
  void StoreHurt(uint64_t target, int32_t type, int32_t damage, int32_t extra, int32_t hitType, int32_t castType);
  void StoreHeal(uint64_t target, int32_t amount, int32_t hitType, int32_t mana);
  void StoreMpDamage(uint64_t target, int32_t type, int32_t damage, int32_t hitType, int32_t castType);
  void StoreKill(uint64_t target, uint64_t instanceId, int32_t hitType);
  bool StorePush(uint64_t target, int32_t mapId, float x, float y);
  void ChainEffect(uint64_t target);
  void HealMana(uint64_t target, int32_t amount);
  void RunTiming();
  void PlayDueHurts();
  bool IsLocalOwner() const;
  bool TargetPoint(GePoint3& out) const;

  uint32_t m_spellId;
  uint64_t m_requestSerial = 0;
  uint64_t m_serverInstanceId = 0;
  int32_t m_state = kCreated;
  float m_startTime = kNotSet, m_currentTime = kNotSet, m_previousTime = kNotSet, m_endTime = kNotSet;
  float m_stopDelay = 0.0f;
  // Kept beside the times for the per-frame update: the earliest scheduled hurt's time and the
  // property's spell kind (-1 without a property).
  float m_nextDue = kNotSet;
  int32_t m_kind = -1;
  uint64_t m_lastChainTarget = 0;
  uint64_t m_cinematics[3] = {0, 0, 0};
  NiPointer<USpellProperty> m_property;
  uint64_t m_casterId = 0;
  uint64_t m_ownerId = 0;
  int32_t m_ownerHandle = 0;
  SpellTarget m_target;
  uint64_t m_targetUnitId = 0;
  std::multimap<float, uint64_t> m_scheduled;
  float m_scheduleBase = 0.0f;
  int32_t m_effectIndex = 0;
  int32_t m_effectId = 0;
  GePoint3 m_targetPosition;
  bool m_pending[5] = {false, false, false, false, true};
  bool m_finished = false;
  std::vector<NiPointer<SpellHurtParams>> m_hurts;
  std::vector<NiPointer<SpellHealParams>> m_heals;
  std::vector<NiPointer<SpellKillParams>> m_kills;
  std::vector<NiPointer<SpellPushParams>> m_pushes;
  std::vector<NiPointer<SpellSoulParams>> m_souls;
  std::vector<NiPointer<SpellMpDamageParams>> m_mpDamages;
  std::vector<NiPointer<SpellComboParmas>> m_combos;
  NiPointer<UCinematicDataInstance::CallbackObject> m_eventCallback;
  NiPointer<UCinematicController::CallbackObject> m_flyCallback;
  NiPointer<UCinematicFlyTrackController> m_flyController;
  bool m_dropped = false;
  int32_t m_ownerType = 0;
  uint64_t m_lastDamageId = 0;
  bool m_hurtLate = false;
  float m_startAttackTime = kNotSet;
};

// The rotation of an effect facing against the direction d: f = -d normalised, r = f x (0, 0, 1)
// normalised; the columns are r, f and straight up. A vector shorter than 0.000001 normalises to
// zero.
GeMatrix3 SpellEffectRotation(const GePoint3& d);

// "TerminateSpell": finishes the instance (null: nothing).
void SpellInstanceFinish(USpellInstance* instance);

// Whether the unit's character state machine exists and is in state 3, or 5.
bool UnitStateIs3(uint64_t unitId);
bool UnitStateIs5(uint64_t unitId);

// The current spell cinematic parameters, set before each "PlaySpellCMT".
struct SpellCmtParams {
  uint64_t ownerId = 0;
  int32_t ownerHandle = 0;
  uint64_t targetId = 0;
  uint32_t spellId = 0;
};
const SpellCmtParams& GetSpellCmtParams();

// A stage function of a spell kind (0..5) at a stage (1, 3, 6, 8).
using SpellStageFunction = void (*)(USpellInstance& instance);
// The built-in stage function (null for none).
SpellStageFunction DefaultSpellStage(int32_t kind, int32_t stage);

// The spell cool-down operations of the local player: the skill panel's slot marks (a cast
// pending), the display resets, the own cool-downs started by casts, the cancel of a refused or
// cancelled cast (both cool-down lists and the slot mark) and the public cool-down request.
class SpellCDMgr : public NiRefObject {
public:
  void Reset() { m_pending.clear(), ++m_resets; }
  // The slot mark on and off.
  void MarkPending(int32_t spellId) { m_pending.insert(spellId); }
  void ClearPending(int32_t spellId) { m_pending.erase(spellId); }
  bool IsPending(int32_t spellId) const { return m_pending.count(spellId) != 0; }
  void ResetDisplay(int32_t spellId) { ++m_displayResets[spellId]; }
  int32_t GetDisplayResets(int32_t spellId) const;
  int32_t GetResetCount() const { return m_resets; }
  // The spell's own cooldown starts; cancelling drops it and refreshes the shortcut display.
  void StartOwnCooldown(int32_t spellId) { m_running.insert(spellId); }
  void CancelCooldown(int32_t spellId);
  // "GetManPlayerPublicCD"(career); its answer is not used.
  void RequestPublicCooldown(int32_t career);
  bool IsCoolingDown(int32_t spellId) const { return m_running.count(spellId) != 0; }

private:
  std::set<int32_t> m_pending;
  std::set<int32_t> m_running;
  std::map<int32_t, int32_t> m_displayResets;
  int32_t m_resets = 0;
};
// The local player's cooldowns (not counted): set by the player while it lives.
SpellCDMgr* GetLocalSpellCooldowns();
void SetLocalSpellCooldowns(SpellCDMgr* cooldowns);
