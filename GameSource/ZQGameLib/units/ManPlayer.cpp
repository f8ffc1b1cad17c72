/*
 * Runs the player's own character frame by frame and carries out its targeting, picks, approaches,
 * revive prompt, fog, worn-set effects and footsteps. World access goes through g_hooks, whose
 * entries are tested before they are called, so an unset one skips its step or falls back to the
 * object managers. SetTarget is the usual path for a target change: hits, picks, reached NPCs and
 * failed target checks use it, while ResetForNewMap clears the fields itself. Picks and approaches
 * come in two halves: a tracker is handed to the move controller, and OnEntityReached or
 * OnNpcReached finishes on arrival. Other units are kept as ids and looked up again when needed,
 * since they can disappear between frames.
 */
#include "GameSource/ZQGameLib/units/ManPlayer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/items/EquipSetVisual.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/TargetTrackers.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/config/GeIniDocument.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeSecondsCounter.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntity.h"
#include "engine/entity/GeEventSet.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

LocalPlayerHooks g_hooks;

// The first byte of the sync request in RequestTargetInfo: 15 for an NPC, 14 for another man that
// is visible.
constexpr int32_t kViewPlayer = 14, kViewNpc = 15;

// Folder and file are joined without a separator, so the folder must end with its own. Without a
// path manager or a known key the bare file name is left.
std::string FolderFile(const char* key, const char* file) {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder(key) : nullptr;
  return std::string(folder ? folder : "") + file;
}

// Without a net system the message is dropped and the caller is not told.
void Send(int id, const void* body, int length) {
  if (NetSystem* net = GetNetSystem()) net->SendMessage(id, body, length);
}

// The number a script function answers; NaN without one.
float ScriptNumber(const char* function) {
  // Both ways of getting no number end in NaN, which SetRangeGraces turns into 1, so an absent
  // script function still leaves a usable grace.
  double value = std::numeric_limits<double>::quiet_NaN();
  if (!GeLuaCall(function).Invoke(GeLuaReadNumber, &value)) return std::numeric_limits<float>::quiet_NaN();
  return float(value);
}

void FireEvent(const char* name, double value) { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, name, value); }

// A man keeps its action in its own state id, other units in the unit's action state, so callers
// that take any Unit have to ask through here.
int32_t ActionOf(const Unit* unit) {
  return unit->IsMan() ? static_cast<const Man*>(unit)->GetActionStateId() : unit->GetActionState();
}

// The object types that are units (all but the companions); checked without a cast.
bool IsUnitType(int32_t type) { return type >= kObjMan && type <= kObjClientMan && type != kObjShikigami && type != kObjLittleSprite && type != 6; }

bool UnitDying(const Unit* unit) {
  const int32_t a = ActionOf(unit);
  return a == EXPORT_STATE_DYING || a == EXPORT_STATE_FLYDIE;
}

}  // namespace

// The table is copied whole, so an installer replaces all earlier entries and cannot add to them.
void SetLocalPlayerHooks(const LocalPlayerHooks& hooks) { g_hooks = hooks; }
const LocalPlayerHooks& GetLocalPlayerHooks() { return g_hooks; }

// An installed findUnit replaces the object manager entirely: its null is final and there is no
// second search. On the manager path the type is checked before the downcast, because the object
// found need not be a Unit.
Unit* FindPlayerUnit(uint64_t id) {
  if (id == 0) return nullptr;
  if (g_hooks.findUnit) return g_hooks.findUnit(id);
  AxObjectManager* objects = GetUnitObjectManager();
  AxLogicObject* object = objects ? objects->FindById(id) : nullptr;
  return object && IsUnitType(object->GetType()) ? static_cast<Unit*>(object) : nullptr;
}

Man* FindPlayerMan(uint64_t id) {
  Unit* unit = FindPlayerUnit(id);
  return unit && unit->IsMan() ? static_cast<Man*>(unit) : nullptr;
}

Unit* FindPlayerNpc(uint64_t id) {
  if (id == 0) return nullptr;
  if (g_hooks.findNpc) return g_hooks.findNpc(id);
  Unit* unit = FindPlayerUnit(id);
  return unit && unit->IsNpc() ? unit : nullptr;
}

// NPCs are excluded explicitly; IsMan alone is not taken as proof of a player. The same caution
// shows where IsNpc is tested ahead of IsMan, as in OnHit.
Unit* FindPlayerOther(uint64_t id) {
  if (id == 0) return nullptr;
  if (g_hooks.findPlayer) return g_hooks.findPlayer(id);
  Unit* unit = FindPlayerUnit(id);
  return unit && unit->IsMan() && !unit->IsNpc() ? unit : nullptr;
}

AxEntity* FindPlayerEntity(uint64_t id) {
  if (id == 0) return nullptr;
  // The entity manager holds entities only.
  Unit* unit = GetEntityMng()->Find(id);
  return unit && !unit->IsMan() ? static_cast<AxEntity*>(unit) : nullptr;
}

// Sorts entities for OnEntityReached: 2 is loot, taken without stopping the walk, 1 is a trigger,
// and 0 is anything else, null included.
int32_t EntitySubKind(const Unit* entity) {
  switch (entity ? entity->GetType() : -1) {
    case kObjTriggerEntity: return 1;
    case kObjTrophy:
    case kObjMoneyTrophy:
    case kObjCBESoulTrophy:
    case kObjSKExpTrophy: return 2;
    default: return 0;
  }
}

// Enough for range checks, which compare it with the squared range and save the root.
float UnitDistanceSquared(const Unit* a, const Unit* b) {
  // Positions are copied: a unit with an actor answers a shared per-thread point.
  const GePoint3 p = a->GetPosition();
  const GePoint3 q = b->GetPosition();
  const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
  return dx * dx + dy * dy + dz * dz;
}

float UnitDistance(const Unit* a, const Unit* b) { return std::sqrt(UnitDistanceSquared(a, b)); }

// ---- construction

// The newest player's cooldowns are the ones the spells start and cancel.
ManPlayer::ManPlayer() : ManOther(kObjManPlayer), m_cooldowns(new SpellCDMgr) {
  SetLocalSpellCooldowns(m_cooldowns);
  m_mountSounds.Init();
}

ManPlayer::~ManPlayer() {
  if (m_local) TraceGameCall("~ManPlayer");
  // A newer player may already have installed its own cooldowns, so the shared pointer is cleared
  // only while it still names this player's. The comparison must come before m_cooldowns is let
  // go.
  if (GetLocalSpellCooldowns() == m_cooldowns) SetLocalSpellCooldowns(nullptr);
  m_cooldowns = nullptr;
  delete m_sceneTarget;
  m_sceneTarget = nullptr;
  // The fog effect belongs to the screen, not to the player, so a player that goes while inside a
  // fog region has to switch it off here.
  if (m_fogOn && g_hooks.fogEffectOn && g_hooks.fogEffectOn() && g_hooks.setFogEffectOn) g_hooks.setFogEffectOn(false);
  m_mountSounds.Stop();
}

uint64_t ManPlayer::GetRoleId() const { return GetMainPlayerId(); }

void ManPlayer::InitLocalPlayer() {
  TraceGameCall("ManPlayer::InitLocalPlayer");
  m_local = true;
  SetTitle(new AxPlayerTitle(this));
}

void ManPlayer::RenderOffscreen() { TraceGameCall("ManPlayer::RenderOffscreen"); }

bool ManPlayer::Dying() const {
  const int32_t a = GetActionStateId();
  return a == EXPORT_STATE_DYING || a == EXPORT_STATE_FLYDIE;
}

float ManPlayer::DistanceTo(const Unit* unit) const { return UnitDistance(this, unit); }

// A negative answer means the hook knows no career, and the character's own is used. Zero is a
// valid career.
int32_t ManPlayer::EnterCareer() const {
  const int32_t career = g_hooks.enterCareer ? g_hooks.enterCareer() : -1;
  return career >= 0 ? career : GetCareer();
}

// ---- the table's operations

namespace {
// The actor's text keys reach the player's footsteps.
class TextKeyHandler : public GeEventHandler {
public:
  explicit TextKeyHandler(ManPlayer* player) : m_player(player) {}
  // Passes on OnTextKey's result, which is false just when a footprint is due but the actor or the
  // key's node cannot be found.
  bool Handle(GeEventRecord& record) override { return m_player && m_player->OnTextKey(record.text.c_str()); }

private:
  // Not owned, so the handler must not be called after the player is gone.
  ManPlayer* m_player;
};
}  // namespace

void ManPlayer::InstallActorEventHandlers() {
  // The character's handlers stay (its action states end their actions on the sequence end).
  Man::InstallActorEventHandlers();
  if (GeActor* actor = GetActor()) actor->SetAnimationCallback(2, new TextKeyHandler(this));
}

bool ManPlayer::IsCastMoving() const { return m_cast && m_cast->GetState() == USpellInstance::kMoving; }
// Any state past kNotStarted counts, so the answer stays true until m_cast is dropped or replaced.
bool ManPlayer::IsCasting() const { return m_cast && m_cast->GetState() != USpellInstance::kNotStarted; }
bool ManPlayer::IsCastWindingUp() const {
  return m_cast && (m_cast->GetState() == USpellInstance::kWindUp || m_cast->GetState() == USpellInstance::kWindUpLate);
}

// Values other than 0 and 1 are ignored and leave the current mode in place.
void ManPlayer::SetPassMode(int32_t value) {
  if (value == 0 || value == 1) GetMoveController().SetPassMode(value);
}

// Asks the skill test about the player's own id: 8 while that id counts as an enemy, otherwise 0,
// also when there is no skill test.
int32_t ManPlayer::GetNameColorIndex() const {
  GameSkillTest* skills = GetCurrentSkillTest();
  return skills && skills->IsEnemy(GetId()) ? 8 : 0;
}

void ManPlayer::SetMount(int32_t mountId, bool effect) {
  // Riding starts the mount's loops at the player; getting down ends them.
  if (mountId > 0) m_mountSounds.Start(mountId);
  else m_mountSounds.Stop();
  Man::SetMount(mountId, effect);
}

// ---- update

void ManPlayer::Update(float seconds) {
  TraceGameCall("ManPlayer::Update");
  // A NaN added to m_clock or a timer would stay there for good, and every later comparison with
  // it would fail, so a bad frame time counts as no time.
  if (!std::isfinite(seconds)) seconds = 0.0f;
  GetCastSpellController()->Tick(seconds);
  CastDriver();
  Man::Update(seconds);
  m_clock += seconds;
  UpdateRevivePrompt(seconds);
  // The clock and the revive prompt have already advanced by now; target checks, video hiding, the
  // arrow, mount sounds and worn sets wait until a spell manager exists.
  if (!GetCurrentSpellManager()) return;
  UpdateTargetCheck();
  // A failure noted at clock 10 with a hold of 1.5 is remembered until the clock passes 11.5.
  if (m_failedSpell != 0 && m_clock > m_failureTime + m_failureHold) m_failedSpell = 0;
  m_refreshTimer += seconds;
  // RequestTargetInfo resets the timer itself, even for target 0, so this fires once per interval
  // and not on every frame after it.
  if (m_refreshTimer > kRefreshSeconds) RequestTargetInfo(GetTargetId());
  const bool video = g_hooks.videoMode && g_hooks.videoMode();
  if (video) {
    // The bit is cleared again on each frame of the video but set back once, on the first frame
    // after it; m_videoHidden tells that frame from the ordinary ones.
    SetVisibleBit(false, 2);
    m_videoHidden = true;
  } else if (m_videoHidden) {
    SetVisibleBit(true, 2);
    m_videoHidden = false;
  }
  UpdateSceneArrow();
  m_mountSounds.Update(seconds);
  UpdateWornSets();
}

// Polls for changes by comparing a key of the worn container, its change count and the three model
// pointers with the last one. A new count alone recalculates the sets; a new body or hand model
// also resets the visual first. An equal key costs nothing more.
void ManPlayer::UpdateWornSets() {
  const GeInfoDataBase* worn = FindContainerData(GetId());
  const AvatarModelHolder& holder = GetModelHolder();
  const WornSetsKey key{worn, worn ? worn->GetChangeCount() : 0u, holder.GetBodyModel(), holder.GetHandModel(true),
                        holder.GetHandModel(false)};
  if (key == m_wornSets) return;
  // Lights hung on models that went are forgotten, so that the new ones get all of them.
  const bool models = key.body != m_wornSets.body || key.left != m_wornSets.left || key.right != m_wornSets.right;
  m_wornSets = key;
  if (models && GetEquipSetVisual()) GetEquipSetVisual()->Reset();
  RefreshEquipVisual();
}

// Without a worn container the summary stays empty and is still applied, so that the visual is
// told of no active sets and does not keep the last state. Owner and model holder are handed over
// before the sets that are applied to them.
void ManPlayer::RefreshEquipVisual() {
  EquipSetVisual* visual = GetEquipSetVisual();
  if (!visual) return;
  EquipSlotSummary summary;
  if (const GeInfoDataBase* worn = FindContainerData(GetId())) summary.FillAll(*worn);
  EquipSetVisualState state;
  summary.CalcActiveSets(state);
  const GeBaseInfoData* info = GetBaseInfo();
  visual->SetOwnerInfo(info ? int32_t(info->GetCareer()) : 0, info ? info->GetGender() : 0, GetId());
  visual->SetActor(&GetModelHolder());
  visual->ApplyActiveSets(state);
}

void ManPlayer::UpdateRevivePrompt(float seconds) {
  if (!m_revivePending) return;
  // 64-bit difference: a server clock near the 32-bit edge neither wraps nor overflows.
  const int64_t now = g_hooks.serverSeconds ? g_hooks.serverSeconds() : int64_t(GetSecondsCounter());
  // With a revive time of 1000 and a clock of 970, 30 seconds are left. Fort bits 0 or 2 close the
  // wait at once and report those 30 to the scripts; bit 1 closes it silently; with none of them
  // the prompt waits out kRevivePromptDelay.
  const int64_t left = int64_t(m_reviveTime) - now;
  if ((m_fortBits & 1) || (m_fortBits & 4)) {
    m_revivePending = false;
    if (left > 0) FireEvent("FortAlive", double(left));
    return;
  }
  if (m_fortBits & 2) {
    m_revivePending = false;
    return;
  }
  m_reviveDelay += seconds;
  if (m_reviveDelay <= kRevivePromptDelay) return;
  // A time that has already run out shows no prompt, yet the wait still ends below, so it is not
  // tried again on the next frame. The minimum keeps the narrowing to 32 bits in range.
  if (left > 0 && g_hooks.showRevivePrompt)
    g_hooks.showRevivePrompt(m_reviveOptions, m_reviveValue, int32_t(std::min<int64_t>(left, INT32_MAX)));
  m_revivePending = false;
  m_reviveDelay = 0.0f;
}

// Drops a combat target that is dying, too far away or gone. Teammates are exempt from the range
// limit but not from the dying check.
void ManPlayer::UpdateTargetCheck() {
  if (m_combat.kind != SpellTargetDesc::kUnit || m_combat.id == 0) return;
  const uint64_t id = m_combat.id;
  Unit* unit = FindPlayerUnit(id);
  if (unit) {
    if (UnitDying(unit)) {
      SetTarget(0, false);
      m_castTarget.kind = SpellTargetDesc::kNone;
      return;
    }
    const bool mate = g_hooks.isTeammate && g_hooks.isTeammate(id);
    if (!mate && UnitDistanceSquared(this, unit) > kTargetRange * kTargetRange) SetTarget(0, false);
    return;
  }
  // The unit is not in the world here. A teammate may merely be out of sight, so its target is
  // kept as long as the team data says it has hit points; anyone else is dropped.
  const bool mate = g_hooks.isTeammate && g_hooks.isTeammate(id);
  const bool alive = mate && g_hooks.teammateHasHitPoints && g_hooks.teammateHasHitPoints(id);
  if (!alive) SetTarget(0, false);
}

void ManPlayer::UpdateSceneArrow() {
  GeActor* actor = GetActor();
  if (!m_sceneTarget) {
    if (m_decalAttached && actor && m_arrow) actor->DetachEffect(m_arrow);
    m_decalAttached = false;
    return;
  }
  GePoint3 p;
  // A marker without a position is finished. SetSceneTarget deletes it, so m_sceneTarget must not
  // be touched after the call.
  if (!m_sceneTarget->GetPosition(p)) {
    SetSceneTarget(nullptr);
    return;
  }
  if (!actor) return;
  if (!m_arrow) {
    GeEntityPtr arrow;
    if (m_sceneTarget->CreateArrow(arrow)) m_arrow = arrow.Get();
    // It rides on the node's place only: its turn below is the world's, not the player's facing.
    if (m_arrow) m_arrow->SetFollowRotation(0);
  }
  if (!m_decalAttached) {
    if (m_arrow) actor->AttachEffectAt("Root", m_arrow, 0);
    m_decalAttached = true;
  }
  if (!m_arrow) return;
  const GePoint3 me = GetPosition();
  float dx = p.x - me.x, dy = p.y - me.y, dz = p.z - me.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Written as a negation so that NaN is refused along with zero: a player standing exactly on the
  // target keeps the arrow's last turn and nothing is divided by zero.
  if (!(length > 0.0f)) return;
  // For a target straight along +x, d is (1, 0, 0), which gives X = (0, 1, 0) and Y = (-1, 0, 0):
  // the arrow's Y axis points from the target back to the player.
  dx /= length, dy /= length, dz /= length;
  // Columns X = (-d) x (0, 0, 1), Y = -d, Z = (0, 0, 1).
  m_arrow->SetRotation(GeMatrix3(GePoint3{-dy, dx, 0.0f}, GePoint3{-dx, -dy, -dz}, GePoint3{0.0f, 0.0f, 1.0f}));
}

void ManPlayer::UpdateExtra(float) {
  // Static, so the last map seen is shared by all players and survives the one that stored it.
  static int64_t s_fogMap = -1;
  const int64_t map = g_hooks.mapId ? int64_t(g_hooks.mapId()) : -1;
  if (map != s_fogMap) {
    s_fogMap = map;
    if (g_hooks.fogEffectOn && g_hooks.fogEffectOn() && g_hooks.setFogEffectOn) g_hooks.setFogEffectOn(false);
  }
  // Leaving here keeps m_fogOn as it was, so a region check that cannot be made does not count as
  // walking out.
  if (!GetCurrentMapLogic() || !g_hooks.inFogRegion) return;
  const GePoint3 p = GetPosition();
  const bool inside = g_hooks.inFogRegion(p.x, p.y);
  const bool effect = g_hooks.setFogEffectParameter != nullptr;
  const GeBaseInfoData* info = GetBaseInfo();
  // Parameters are sent on the frame the player crosses the border, not on every frame inside,
  // since m_fogOn still holds the previous frame's answer. The thin texture is chosen when the
  // player carries the kFogBuff buff.
  if (!m_fogOn && inside && effect && info) {
    const bool thin = info->FindBuff(int32_t(kFogBuff)).buffId == int32_t(kFogBuff);
    const std::string texture = FolderFile("Effect", thin ? "ScreenFog_Thin.DDS" : "ScreenFog_Thick.DDS");
    g_hooks.setFogEffectParameter("TestureName", texture.c_str(), 0.0f);
    g_hooks.setFogEffectParameter("FadeInTime", nullptr, 3.0f);
    g_hooks.setFogEffectParameter("StartTime", nullptr, -1.0f);
  } else if (m_fogOn && !inside && effect) {
    g_hooks.setFogEffectParameter("FadeOutTime", nullptr, 3.0f);
    g_hooks.setFogEffectParameter("StartTime", nullptr, -1.0f);
  }
  m_fogOn = inside;
}

// ---- the target

void ManPlayer::RequestTargetInfo(uint64_t id) {
  // Reset before the id is checked, so any target change also pushes the periodic request back by
  // a full interval.
  m_refreshTimer = 0.0f;
  if (id == 0) return;
  int32_t kind = 0;
  if (Unit* unit = FindPlayerUnit(id)) {
    if (unit->IsNpc()) kind = kViewNpc;
    else if (unit->IsMan() && unit->IsVisible()) kind = kViewPlayer;
  }
  if (kind == 0) return;
  // Byte 0 is the kind, byte 1 is 1, bytes 2 to 9 hold the id in memory order, and the rest stays
  // zero.
  uint8_t body[258] = {};
  body[0] = uint8_t(kind);
  body[1] = 1;
  std::memcpy(body + 2, &id, 8);
  SendObjectSyncRequest(body);
}

void ManPlayer::FireTargetChange(uint64_t id, bool refresh) {
  if (g_hooks.headPanelTarget) g_hooks.headPanelTarget(id, refresh);
  GeLuaCall("FireEvent").CallStringIdType("TargetChange", AxIdType::FromValue(id));  // a script-owned id copy
}

void ManPlayer::SetTarget(uint64_t id, bool refresh) {
  // The old target must lose its mark first: once SetTargetId has run, its id can no longer be
  // read.
  if (Man* previous = FindPlayerMan(GetTargetId())) previous->SetSelected(false);
  // Choosing the same target again sends no request and keeps a pending cast; only a real change
  // discards it.
  if (id != GetTargetId()) {
    RequestTargetInfo(id);
    GetCastSpellController()->ClearPending();
  }
  SetTargetId(id);
  if (id == 0) {
    m_castTarget.kind = SpellTargetDesc::kNone, m_castTarget.id = 0;
    m_combat.kind = SpellTargetDesc::kNone, m_combat.id = 0;
    FireTargetChange(0, refresh);
    return;
  }
  Unit* unit = FindPlayerUnit(id);
  if (unit && (!unit->IsSelectable() || ActionOf(unit) == EXPORT_STATE_BORN)) {
    SetTargetId(0);
    return;
  }
  if (unit && unit->IsMan()) static_cast<Man*>(unit)->SetSelected(true);
  // Set even when no unit was found, so that a teammate outside the loaded world can be targeted
  // by id.
  m_combat.kind = SpellTargetDesc::kUnit, m_combat.id = id;
  // A visible unit is announced by its id, after the switch to the attack state if it is an enemy.
  // An unseen teammate is announced too. For any other unseen id the listeners get 0, although the
  // target id stays set.
  if (unit && unit->IsVisible()) {
    GameSkillTest* skills = GetCurrentSkillTest();
    if (skills && skills->IsEnemy(id)) ChangeState(1, EXPORT_STATE_ATTACK);
    FireTargetChange(id, refresh);
  } else if (g_hooks.isTeammate && g_hooks.isTeammate(id)) {
    FireTargetChange(id, refresh);
  } else {
    FireTargetChange(0, refresh);
  }
}

// Clears target, pick and cast state directly and announces target 0 once. The old target is
// unmarked while its id is still known, and RequestTargetInfo(0) sends nothing but restarts the
// refresh timer. The cast pointer is dropped without finishing the instance, unlike a death in
// OnHit.
void ManPlayer::ResetForNewMap() {
  Revive();
  const uint64_t target = GetTargetId();
  if (Man* man = FindPlayerMan(target)) man->SetSelected(false);
  if (target != 0) {
    RequestTargetInfo(0);
    GetCastSpellController()->ClearPending();
  }
  SetTargetId(0);
  m_combat = SpellTargetDesc();
  m_castTarget = SpellTargetDesc();
  FireTargetChange(0, false);
  ForgetCell();
  m_pickTarget = 0;
  m_pickName.clear();
  m_pickValue = 0;
  m_cast = nullptr;
  SetSceneTarget(nullptr);
}

// Searches men alone, so the id of any other unit is invalid, as is an unknown one. A distance of
// exactly kTargetRange still passes.
bool ManPlayer::IsTargetValid(uint64_t id) const {
  const Unit* unit = FindPlayerMan(id);
  return unit && !UnitDying(unit) && UnitDistanceSquared(this, unit) <= kTargetRange * kTargetRange;
}

// Takes ownership of the marker and deletes the previous one.
void ManPlayer::SetSceneTarget(SceneTarget* marker) {
  // Without this, setting the current marker again would delete it and then store the dead
  // pointer.
  if (marker == m_sceneTarget) return;
  delete m_sceneTarget;
  m_sceneTarget = nullptr;
  // The detach needs the old arrow, so it has to come before m_arrow is cleared.
  if (m_decalAttached) {
    if (GeActor* actor = GetActor()) {
      if (m_arrow) actor->DetachEffect(m_arrow);
      m_decalAttached = false;
    }
  }
  // Each target supplies its own arrow model.
  m_arrow = nullptr;
  m_decalAttached = false;
  m_sceneTarget = marker;
  // Announced last, once the old marker is gone and the new one is in place.
  if (marker) marker->Announce();
}

// ---- hits, revive, forts, marks

void ManPlayer::OnHit(uint64_t attackerId) {
  if (g_hooks.clearUnitEntries) g_hooks.clearUnitEntries();
  // An attacker that cannot be found or seen is not remembered, although its id may still become
  // the target below.
  if (Unit* attacker = FindPlayerUnit(attackerId); attacker && attacker->IsVisible()) {
    if (attacker->IsNpc()) m_lastNpcAttacker = attackerId;
    else if (attacker->IsMan()) m_lastPlayerAttacker = attackerId;
  }
  if (IsDead()) {
    if (m_cast) {
      if (g_hooks.hideCastBar) g_hooks.hideCastBar();
      // The instance is finished while the pointer is still held; after m_cast is cleared, the
      // cast can no longer be reached from here.
      SpellInstanceFinish(m_cast);
    }
    m_cast = nullptr;
    GetCastSpellController()->ClearPending();
  } else if (attackerId != 0 && attackerId != GetId() && GetTargetId() == 0) {
    SetTarget(attackerId, false);
  }
  Man::OnHit(attackerId);
}

void ManPlayer::SetReviveInfo(const uint8_t options[4], bool forced, int32_t reviveTime, int32_t value) {
  for (int i = 0; i < 4; ++i) m_reviveOptions[i] = options ? options[i] : 0;
  m_revivePending = true;
  m_reviveTime = reviveTime;
  m_reviveValue = value;
  // This is fort bit 2: a forced revive makes UpdateRevivePrompt fire FortAlive and not show the
  // prompt. An unforced one clears the bit left by an earlier record.
  if (forced) m_fortBits |= 4u;
  else m_fortBits &= ~4u;
}

// Layout: revive time in bytes 0 to 3, four options in 4 to 7, two flags in 8 and 9 of which
// either forces the revive, and the value in 14 to 17. The numbers are copied out because offset
// 14 need not be aligned for an int32_t.
bool ManPlayer::ApplyReviveRecord(const uint8_t* record, size_t length) {
  if (!record || length < kReviveRecordSize) return false;
  int32_t time = 0, value = 0;
  std::memcpy(&time, record, 4);
  std::memcpy(&value, record + 14, 4);
  SetReviveInfo(record + 4, record[8] != 0 || record[9] != 0, time, value);
  return true;
}

// The range is checked before the shift, since shifting by a negative count is undefined. With
// m_fortBits at 5, bits 0 and 2 are set and bit 1 is not.
bool ManPlayer::GetFortState(int32_t bit) const { return bit >= 0 && bit <= 2 && (m_fortBits >> bit & 1u); }
void ManPlayer::SetFortState(int32_t bit) {
  if (bit >= 0 && bit <= 2) m_fortBits |= 1u << bit;
}
void ManPlayer::ClearFortState(int32_t bit) {
  if (bit >= 0 && bit <= 2) m_fortBits &= ~(1u << bit);
}

void ManPlayer::ForgetAttacker(uint64_t id) {
  if (m_lastPlayerAttacker == id) m_lastPlayerAttacker = 0;
  if (m_lastNpcAttacker == id) m_lastNpcAttacker = 0;
}

void ManPlayer::NoteSpellFailure(int32_t spellId, float holdSeconds) {
  m_failedSpell = spellId;
  m_failureTime = m_clock;
  // A NaN hold would make the expiry test in Update false for good and the failure would never be
  // forgotten; 0 lets it lapse as soon as the clock moves on.
  m_failureHold = std::isfinite(holdSeconds) ? holdSeconds : 0.0f;
}

// The set changes first, so a name rebuilt afterwards can see the new mark. An id without a man in
// the world is still stored.
void ManPlayer::SetMarked(uint64_t id, bool on) {
  if (on) m_marked.insert(id);
  else m_marked.erase(id);
  if (Man* man = FindPlayerMan(id)) man->UpdateNameFromInfo();
}

// Replaces the whole set; a null list empties it. Own, all-ones and unfound ids are skipped and
// duplicates merge, so the result can be below count. From {1, 2} to {2, 3}, with all present, 2
// and 3 are renamed in the first loop, 1 in the last, and 2 is returned.
int32_t ManPlayer::ReplaceMarked(const uint64_t* ids, int32_t count) {
  const std::set<uint64_t> old = m_marked;
  m_marked.clear();
  for (int32_t i = 0; ids && i < count; ++i) {
    const uint64_t id = ids[i];
    if (id == ~uint64_t(0) || id == GetId()) continue;
    Man* man = FindPlayerMan(id);
    if (!man) continue;
    m_marked.insert(id);
    man->UpdateNameFromInfo();
  }
  for (const uint64_t id : old)
    if (!m_marked.count(id))
      if (Man* man = FindPlayerMan(id)) man->UpdateNameFromInfo();
  return int32_t(m_marked.size());
}

// ---- picks and approaches

void ManPlayer::PickEntity(uint64_t id) {
  TraceGameCall("ManPlayer::PickEntity");
  // Recorded before the checks, so a refused pick still shows up as the last request.
  m_request = ActRequest{kActPickUp, id, GePoint3{}};
  if (Dying() || IsCarryingTransport() || IsCarryingBundle() || GetActionStateId() == EXPORT_STATE_PITCH || m_cast) {
    if (g_hooks.showGameText) g_hooks.showGameText("PICK_ERROR_IN_WRONG_ACTION_STATE");
    return;
  }
  SetTarget(0, false);
  m_castTarget.id = 0, m_castTarget.kind = SpellTargetDesc::kNone;
  m_pickTarget = id, m_pickName.clear(), m_pickValue = 0;
  // OnEntityReached sets m_lastPicked for kinds other than loot, so this refuses a second pick of
  // the same activated object in a row but not of a trophy.
  if (id == m_lastPicked) {
    if (g_hooks.showGameText) g_hooks.showGameText("PICK_ERROR_SAME_TARGET");
    return;
  }
  NiPointer<TargetTracker> tracker = new EntityTargetTracker(id);
  tracker->SetActionFlag(0);
  GetMoveController().MoveByTracker(tracker);
}

// Sends a single zero byte and hides the cast bar at once, without waiting for an answer.
void ManPlayer::SendInterrupt() {
  const uint8_t body = 0;
  Send(REQ_SPELL_CANCEL, &body, 1);
  if (g_hooks.hideCastBar) g_hooks.hideCastBar();
}

// Returns false only when the entity no longer exists; a refused activation still counts as
// reached.
bool ManPlayer::OnEntityReached(uint64_t id) {
  AxEntity* entity = FindPlayerEntity(id);
  if (!entity) return false;
  const int32_t kind = EntitySubKind(entity);
  if (kind != 2) GetMoveController().StopMove();
  // A pick still running is cancelled before the new entity is activated.
  if (GetActionStateId() == EXPORT_STATE_PICK) SendInterrupt();
  m_pickTarget = 0, m_pickName.clear(), m_pickValue = 0;
  if (kind == 2 && g_hooks.handleLoot) {
    uint8_t lootKind = 0;
    int32_t a = 0, b = 0;
    entity->GetLootInfo(lootKind, a, b);
    // An answer of 2 ends the matter here; other answers go on to the activation.
    if (g_hooks.handleLoot(lootKind, a, b, id) == 2) return true;
    // The interface may have removed the entity: look it up again.
    entity = FindPlayerEntity(id);
    if (!entity) return true;
  }
  if (entity->RequestActivation()) {
    // Loot is taken in passing, without the pick state, the bar or the repeat check that other
    // entities get.
    if (kind != 2) {
      ChangeState(1, EXPORT_STATE_PICK);
      if (g_hooks.startPickBar) g_hooks.startPickBar(entity->GetName().c_str());
      m_lastPicked = id;
    }
    const GePoint3 me = GetPosition();
    const GePoint3 at = entity->GetPosition();
    const float dx = at.x - me.x, dy = at.y - me.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The direction is flat and of length 1; standing exactly on the entity leaves the facing
    // unchanged.
    if (length > 0.0f) SetFacingXY(dx / length, dy / length);
  }
  return true;
}

// Reads the pick fields for the tracker, so both callers set them before calling. The flag is 0
// for a known NPC and 1 for a place.
void ManPlayer::Approach(const GePoint3& point, uint8_t flag) {
  NiPointer<TargetTracker> tracker = new NPCTargetTracker(m_pickTarget, m_pickValue, m_pickName, point, flag);
  GetMoveController().MoveByTracker(tracker);
  // The greeting of the NPC approached; the tracker's start ran scripts, so the NPC is looked up
  // again.
  if (Unit* npc = FindPlayerNpc(m_pickTarget))
    if (AxPlayVoice* voice = npc->GetVoice()) voice->PlayVoice(AxPlayVoice::kGreetingSlot);
}

void ManPlayer::ApproachNpc(uint64_t id, const GePoint3& point) {
  TraceGameCall("ManPlayer::ApproachNpc");
  m_request = ActRequest{kActApproach, id, point};
  if (Dying()) return;
  m_pickTarget = id, m_pickName.clear(), m_pickValue = 0;
  Approach(point, 0);
}

void ManPlayer::ApproachPlace(int32_t npcValue, const GePoint3& point) {
  if (Dying()) return;
  // With no pick target, the NPC lookup in Approach finds nothing and no greeting is played.
  m_pickTarget = 0, m_pickName.clear(), m_pickValue = npcValue;
  Approach(point, 1);
}

bool ManPlayer::OnNpcReached(uint64_t id) {
  const GeNPCData* record = FindNPCData(id);
  // An NPC without a record or of another kind returns before anything is cleared, so target and
  // pick fields stay as they were.
  if (!record || record->GetKind() != 2) return false;
  SetTarget(id, false);
  m_pickTarget = 0, m_pickName.clear(), m_pickValue = 0;
  Send(SCENE_MSGID_NPC_TALK_REQ, &id, 8);
  return true;
}

// True means that a pick was running and its cancel was sent; the action state itself is not
// changed here.
bool ManPlayer::CancelPick() {
  if (GetActionStateId() != EXPORT_STATE_PICK) return false;
  SendInterrupt();
  return true;
}

void ManPlayer::CatchHorse(uint64_t id) {
  TraceGameCall("ManPlayer::CatchHorse");
  m_request = ActRequest{kActCatch, id, GePoint3{}};
}

// ---- creation, footsteps

void ManPlayer::OnCreated() {
  const int32_t career = EnterCareer();
  // Each career gets a block of 100: career 0 starts at 1000100, career 3 at 1000400.
  m_attackBase = career * 100 + 1000100;
  if (career == 0 || career == 1) m_comboLength = 3;
  if (m_cooldowns) m_cooldowns->Reset();
  SetRangeGraces(ScriptNumber("GetMinRangeGrace"), ScriptNumber("GetMaxRangeGrace"));
  // Cleared before loading, so a second creation does not keep entries that the file no longer
  // has.
  m_footsteps.clear();
  GeIniDocument ini;
  const std::string path = FolderFile("Config", "SoundWalk.ini");
  if (ini.Load(path.c_str())) {
    for (const std::string& section : ini.GetSectionNames()) {
      const char* name = ini.GetValue(section.c_str(), "NifName");
      // The section name is the ground number. A name that is not a number becomes 0, an entry
      // OnTextKey does not reach, since it returns early for ground 0.
      if (name && name[0]) m_footsteps[std::atoi(section.c_str())] = name;
    }
  }
  m_mountSounds.SetOwner(GetId());
}

void ManPlayer::SetRangeGraces(float minGrace, float maxGrace) {
  // Scripts may answer anything: not finite counts as 1.
  m_minGrace = std::isfinite(minGrace) ? std::max(minGrace, 1.0f) : 1.0f;
  m_maxGrace = std::isfinite(maxGrace) ? std::min(maxGrace, 1.0f) : 1.0f;
}

bool ManPlayer::OnTextKey(const char* key) {
  if (!key || !std::strstr(key, "foot")) return true;
  const GePoint3 me = GetPosition();
  const int32_t ground = g_hooks.groundType ? g_hooks.groundType(me.x, me.y) : 0;
  if (ground == 0) return true;
  // Played before the stealth check, so a stealthed player is still heard but leaves no print or
  // ground effect.
  if (g_hooks.playFootstep) g_hooks.playFootstep(ground, GetMountId(), me);
  if (IsStealthed()) return true;
  GeActor* actor = GetActor();
  GePoint3 at;
  // The text key doubles as the name of the foot's node, so keys in the animation must match the
  // skeleton.
  if (!actor || !actor->GetNodeWorldPosition(key, at)) return false;
  // The print of entry n - 1 of the footprint table, n after the key's last '_'.
  const char* underscore = std::strrchr(key, '_');
  // A key ending in "_2" gives n = 2 and thus entry 1. Without an underscore, or with no digits
  // after it, n is 0 and no print is placed.
  const long n = underscore ? std::strtol(underscore + 1, nullptr, 10) : 0;
  // An index outside the table places no print.
  std::string texture;
  float size = 0.0f;
  if (n >= 1 && n <= kFootprintEntries && g_hooks.footprintEntry && g_hooks.addFootprint &&
      g_hooks.footprintEntry(this, int32_t(n - 1), texture, size)) {
    GeMatrix3 node;
    actor->GetNodeWorldRotation(key, node);
    // The node's local Y axis in the world: its rotation's second column.
    const float rotation[3] = {node.Get(0, 1), node.Get(1, 1), node.Get(2, 1)};
    // The flag is set by a lower-case l anywhere in the key, so the rest of a node's name matters
    // as well.
    g_hooks.addFootprint(at, rotation, std::strchr(key, 'l') != nullptr, texture.c_str(), size);
  }
  // Depends on the ground alone and plays even when no print was placed.
  auto effect = m_footsteps.find(ground);
  if (effect != m_footsteps.end()) PlayCinematicAt(effect->second.c_str(), at, 0);
  return true;
}
