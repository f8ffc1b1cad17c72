// The character of the person playing: its selected target with the attack stance and the
// detail refresh, walks to loot, NPCs and places through target trackers with the action on
// arrival, the spell cast driver (range, cancellation by phase, the normal-attack combo, the
// automatic mount), the revive prompt and the fort states, the screen fog of the map's fog
// regions, footprints and footstep sounds, the mount's hoof sounds, the scene target arrow and
// the marked players.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/SceneTargets.h"

class GeEffect;

// What the local player reaches above its layer; the world installs them. Unset entries answer
// "none" and do nothing.
struct LocalPlayerHooks {
  // Units by id (unset: the world's object manager for units, the entity manager for entities).
  Unit* (*findUnit)(uint64_t id) = nullptr;
  Unit* (*findNpc)(uint64_t id) = nullptr;
  Unit* (*findPlayer)(uint64_t id) = nullptr;
  // Function NPCs in view by NPC table id and by name (0: none).
  uint64_t (*findNpcByTable)(int32_t tableId) = nullptr;
  uint64_t (*findNpcByName)(const char* name) = nullptr;
  // The team: membership, and whether a member's base record still has hit points.
  bool (*isTeammate)(uint64_t id) = nullptr;
  bool (*teammateHasHitPoints)(uint64_t id) = nullptr;
  // The game texts and the server clock in seconds.
  void (*showGameText)(const char* key) = nullptr;
  int64_t (*serverSeconds)() = nullptr;
  // The main interface layer: revive prompt, loot handling (2: taken over), cast bar, head panel
  // and pick bar.
  void (*showRevivePrompt)(const uint8_t options[4], int32_t value, int32_t seconds) = nullptr;
  int32_t (*handleLoot)(uint8_t kind, int32_t a, int32_t b, uint64_t id) = nullptr;
  void (*hideCastBar)() = nullptr;
  void (*headPanelTarget)(uint64_t id, bool refresh) = nullptr;
  void (*startPickBar)(const char* name) = nullptr;
  // The main procedure's per-unit entries (the Tab candidates) are emptied.
  void (*clearUnitEntries)() = nullptr;
  // The ground type at a planar point (0: none).
  int32_t (*groundType)(float x, float y) = nullptr;
  // The script's video mode.
  bool (*videoMode)() = nullptr;
  // The container's riding item: false without one; its riding buff id when it is a mount item
  // (else 0).
  bool (*ridingItem)(int32_t& ridingBuffId) = nullptr;
  // The stall data request for a stall owner.
  void (*requestPitchData)(uint64_t ownerId) = nullptr;
  // The career the scene-enter answer gave (-1: none, the base record's is used).
  int32_t (*enterCareer)() = nullptr;
  // The current map id.
  uint32_t (*mapId)() = nullptr;
  // Whether the fog regions of the current map hold the planar point; false without them.
  bool (*inFogRegion)(float x, float y) = nullptr;
  // The post-processing effect 3 (the screen fog): on/off, and its parameters.
  bool (*fogEffectOn)() = nullptr;
  void (*setFogEffectOn)(bool on) = nullptr;
  void (*setFogEffectParameter)(const char* name, const char* text, float value) = nullptr;
  // Entry 0 to 2 of the unit's footprint table (the mount's while riding): false without one.
  bool (*footprintEntry)(const Unit* unit, int32_t index, std::string& texture, float& size) = nullptr;
  // Footprints: the print at a point, left or right, with its texture and size.
  void (*addFootprint)(const GePoint3& at, const float rotation[3], bool left, const char* texture, float size) = nullptr;
  // The footstep sound for the ground type and the mount.
  void (*playFootstep)(int32_t groundType, int32_t mountId, const GePoint3& at) = nullptr;
};
void SetLocalPlayerHooks(const LocalPlayerHooks& hooks);
const LocalPlayerHooks& GetLocalPlayerHooks();

// Units as the local player finds them (null: none).
Unit* FindPlayerUnit(uint64_t id);
Man* FindPlayerMan(uint64_t id);
Unit* FindPlayerNpc(uint64_t id);
Unit* FindPlayerOther(uint64_t id);
AxEntity* FindPlayerEntity(uint64_t id);
// The entity kinds of the pick code: 1 trigger, 2 loot, 0 others.
int32_t EntitySubKind(const Unit* entity);
// The three-dimensional distance between two units, and its square.
float UnitDistance(const Unit* a, const Unit* b);
float UnitDistanceSquared(const Unit* a, const Unit* b);

class ManPlayer : public ManOther {
public:
  AX_DECLARE_CLASS()
  static constexpr float kTargetRange = 4500.0f;
  static constexpr float kRefreshSeconds = 2.5f;
  static constexpr float kRevivePromptDelay = 3.0f;
  static constexpr int32_t kFogBuff = 1808011;
  static constexpr int32_t kMountSpell = 1600200;
  static constexpr int32_t kNoMountBuffGroup = 113015011;
  static constexpr int32_t kAutoMountWaypoints = 6;
  static constexpr int32_t kFootprintEntries = 3;

  ManPlayer();
  ~ManPlayer() override;

  // ---- the table's operations
  bool IsOtherPlayer() const override { return false; }
  bool IsMainPlayer() const override { return true; }
  uint64_t GetRoleId() const override;
  void Update(float seconds) override;
  void UpdateExtra(float seconds) override;
  void InstallActorEventHandlers() override;
  void OnHit(uint64_t attackerId) override;
  void SetMount(int32_t mountId, bool effect) override;
  void OnCreated() override;
  // The worn container's active sets lit on the body and weapon models.
  void RefreshEquipVisual() override;
  bool IsCastMoving() const override;
  void SetPassMode(int32_t value) override;
  int32_t GetNameColorIndex() const override;
  void ClearLastPicked() override { m_lastPicked = ~uint64_t(0); }
  virtual void AttackTarget(uint64_t id);
  virtual void CastConfiguredSpellAt(uint64_t id);
  virtual void CancelCast();
  virtual bool IsCasting() const;
  virtual bool IsCastWindingUp() const;
  // Keys containing "foot" place a footstep; others answer true.
  virtual bool OnTextKey(const char* key);

  // Marks the player as the local one.
  void InitLocalPlayer();
  bool IsLocal() const { return m_local; }

  // ---- the target
  void SetTarget(uint64_t id, bool refresh);
  void RequestTargetInfo(uint64_t id);
  void ResetForNewMap();
  uint64_t GetCombatTargetId() const { return m_combat.id; }
  int32_t GetCombatTargetKind() const { return m_combat.kind; }
  const SpellTargetDesc& GetCombatTarget() const { return m_combat; }
  const SpellTargetDesc& GetCastTarget() const { return m_castTarget; }
  bool IsTargetValid(uint64_t id) const;

  // ---- the scene target arrow
  void SetSceneTarget(SceneTarget* marker);
  SceneTarget* GetSceneTarget() const { return m_sceneTarget; }
  bool IsArrowAttached() const { return m_decalAttached; }

  // ---- picks and approaches
  void PickEntity(uint64_t id);
  bool OnEntityReached(uint64_t id);
  void ApproachNpc(uint64_t id, const GePoint3& point);
  void ApproachPlace(int32_t npcValue, const GePoint3& point);
  bool OnNpcReached(uint64_t id);
  bool CancelPick();
  uint64_t GetPickTarget() const { return m_pickTarget; }
  // The pending activation target goes when it is the id (or none).
  void ClearActivateTarget(uint64_t id) {
    if (m_pickTarget == id || m_pickTarget == 0 || m_pickTarget == ~uint64_t(0)) m_pickTarget = 0;
  }
  // The grey-name set: of the five ids all but the player's own and all-ones are kept. Answers
  // the ids that entered or left the set (their names change colour).
  std::vector<uint64_t> SetGreyNameList(const uint64_t (&ids)[5]) {
    std::set<uint64_t> next;
    for (uint64_t id : ids)
      if (id != 0 && id != ~uint64_t(0) && id != GetId()) next.insert(id);
    std::vector<uint64_t> changed;
    for (uint64_t id : next)
      if (!m_greyNames.count(id)) changed.push_back(id);
    for (uint64_t id : m_greyNames)
      if (!next.count(id)) changed.push_back(id);
    m_greyNames.swap(next);
    return changed;
  }
  bool IsInGreyList(uint64_t id) const { return m_greyNames.count(id) != 0; }
  // Set by the trade panel while it shows.
  void SetTrading(bool trading) { m_trading = trading; }
  bool IsTrading() const { return m_trading; }
  // Selection, targets and the pending pick dropped (a map switch).
  void ClearInteraction() {
    SetTarget(0, false);
    m_pickTarget = 0;
  }
  int32_t GetPickValue() const { return m_pickValue; }
  uint64_t GetLastPicked() const { return m_lastPicked; }
  void CatchHorse(uint64_t id);

  // The last act of the mouse input (kept for the input's callers).
  enum ActKind : int32_t { kActNone, kActApproach, kActPickUp, kActAttack, kActCatch };
  struct ActRequest {
    ActKind kind = kActNone;
    uint64_t id = 0;
    GePoint3 position;
  };
  const ActRequest& GetLastRequest() const { return m_request; }

  // ---- revive and fort states
  void SetReviveInfo(const uint8_t options[4], bool forced, int32_t reviveTime, int32_t value);
  // The revive information record: the revive time (int32) at byte 0, the option bytes at 4 to 7,
  // the forced flag at byte 8 or 9, the value (int32) at 14. False for a short record (nothing
  // changes).
  static constexpr size_t kReviveRecordSize = 18;
  bool ApplyReviveRecord(const uint8_t* record, size_t length);
  bool IsRevivePromptPending() const { return m_revivePending; }
  bool GetFortState(int32_t bit) const;
  void SetFortState(int32_t bit);
  void ClearFortState(int32_t bit);

  // ---- attackers, failures, marks
  void ForgetAttacker(uint64_t id);
  uint64_t GetLastAttackerPlayer() const { return m_lastPlayerAttacker; }
  uint64_t GetLastAttackerNpc() const { return m_lastNpcAttacker; }
  void NoteSpellFailure(int32_t spellId, float holdSeconds);
  int32_t GetFailedSpell() const { return m_failedSpell; }
  bool IsMarked(uint64_t id) const { return m_marked.count(id) != 0; }
  void SetMarked(uint64_t id, bool on);
  int32_t ReplaceMarked(const uint64_t* ids, int32_t count);
  void UnmarkCharacter(uint64_t id) { m_marked.erase(id); }

  // ---- casting
  int32_t StartCast(int32_t spellId, const SpellTargetDesc& target, bool show);
  int32_t StartCastOnCombatTarget(int32_t spellId, bool show) { return StartCast(spellId, m_combat, show); }
  bool CancelCurrentSpell(bool stopWindUp, bool sendInterrupt, bool cancelUnstarted);
  // Interrupts an interruptible action of the player (none exist yet: false).
  bool InterruptAction() { return false; }
  int32_t CheckCastConditions(int32_t spellId, bool show, int32_t extra);
  bool InCastRange(int32_t spellId, const SpellTargetDesc& target) const;
  bool IsTooClose(int32_t spellId, const SpellTargetDesc& target) const;
  bool GetTargetPosition(const SpellTargetDesc& target, GePoint3& out) const;
  int32_t GetCastSpellId() const { return m_cast ? m_cast->GetSpellId() : 0; }
  bool HasCastInstance() const { return m_cast != nullptr; }
  USpellInstance* GetCastInstance() const { return m_cast; }
  // The spell system's cast (its events move the phases); null releases it.
  void SetCastInstance(USpellInstance* cast) { m_cast = cast; }
  void CountCombo(int32_t finishedSpell);
  void RequestDismount();
  void TryAutoMount();
  SpellCDMgr* GetCooldowns() const { return m_cooldowns; }
  float GetMinRangeGrace() const { return m_minGrace; }
  float GetMaxRangeGrace() const { return m_maxGrace; }
  void SetRangeGraces(float minGrace, float maxGrace);
  double GetClock() const { return m_clock; }
  void SetNormalAttackOverride(int32_t spellId) { m_attackOverride = spellId; }
  int32_t GetNormalAttackOverride() const { return m_attackOverride; }

  // ---- footsteps, fog, sounds
  const std::map<int32_t, std::string>& GetFootstepEffects() const { return m_footsteps; }
  bool IsScreenFogOn() const { return m_fogOn; }
  AxMountSoundPlayer& GetMountSounds() { return m_mountSounds; }

  // The movement-forbidden flag that story scenes set.
  void SetMoveForbidden(bool on) { m_moveForbidden = on; }
  bool IsMoveForbidden() const { return m_moveForbidden; }
  // The off-screen drawing step of the shadow pass.
  void RenderOffscreen();
  bool HasCompanion() const { return m_hasCompanion; }
  void SetHasCompanion(bool has) { m_hasCompanion = has; }

private:
  std::set<uint64_t> m_greyNames;
  bool m_trading = false;
  void FireTargetChange(uint64_t id, bool refresh);
  void SendInterrupt();
  void CastDriver();
  void ReleaseCast() { m_cast = nullptr; }
  void UpdateRevivePrompt(float seconds);
  void UpdateTargetCheck();
  void UpdateSceneArrow();
  // RefreshEquipVisual when the worn container changed or the models carrying the lights did.
  void UpdateWornSets();
  void Approach(const GePoint3& point, uint8_t flag);
  int32_t EnterCareer() const;
  bool Dying() const;
  float DistanceTo(const Unit* unit) const;

  std::set<uint64_t> m_marked;
  double m_clock = 0.0;
  SpellTargetDesc m_combat;  // kind 1 and the id while a unit is selected
  std::string m_pickName;
  uint64_t m_pickTarget = 0;
  int32_t m_pickValue = 0;
  int32_t m_attackOverride = 0;
  NiPointer<SpellCDMgr> m_cooldowns;
  SpellTargetDesc m_castTarget;
  NiPointer<USpellInstance> m_cast;
  bool m_revivePending = false;
  float m_reviveDelay = 0.0f;
  uint8_t m_reviveOptions[4] = {0, 0, 0, 0};
  uint32_t m_fortBits = 0;
  int32_t m_reviveTime = 0;
  int32_t m_reviveValue = 0;
  uint64_t m_lastPicked = ~uint64_t(0);
  int32_t m_failedSpell = 0;
  double m_failureTime = 0.0;
  float m_failureHold = 0.0f;
  bool m_fogOn = false;
  float m_refreshTimer = 0.0f;
  float m_minGrace = 1.0f, m_maxGrace = 1.0f;
  NiPointer<GeEffect> m_arrow;
  bool m_decalAttached = false;
  bool m_moveForbidden = false;
  SceneTarget* m_sceneTarget = nullptr;
  uint64_t m_lastPlayerAttacker = 0, m_lastNpcAttacker = 0;
  AxMountSoundPlayer m_mountSounds;
  std::map<int32_t, std::string> m_footsteps;

  ActRequest m_request;
  // What the set lights were last refreshed for.
  struct WornSetsKey {
    const void* container = nullptr;
    uint32_t changes = 0;
    const void* body = nullptr;
    const void* left = nullptr;
    const void* right = nullptr;
    bool operator==(const WornSetsKey&) const = default;
  };
  WornSetsKey m_wornSets;
  bool m_videoHidden = false;
  bool m_hasCompanion = false;
  bool m_local = false;
};
