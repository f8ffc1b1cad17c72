/*
 * Runs a character on two layers of state objects, the basic one for standing or moving and the
 * action one for what it does besides, and plays the animations that go with them. PlayAction
 * turns a wanted action into a sequence of the actor, whose start and end events come back through
 * ManEventHandler. Update drives the base unit, the mover and the dash before the states, and
 * deletes replaced states only afterwards. Base info is looked up by id at each use and may be
 * absent, as may the world hooks, so both are tested before use.
 */
#include "GameSource/ZQGameLib/units/Man.h"

#include <cmath>
#include <cstdint>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/entity/GeEventSet.h"
#include "engine/modules/GeLuaCall.h"

namespace {

int32_t g_liveMen = 0;
ManWorldHooks g_manHooks;

constexpr int32_t kTransportBuff = 200105;
constexpr int32_t kBundleBuff = 120010800;

// Forwards an actor event to the character.
class ManEventHandler : public GeEventHandler {
public:
  using Call = bool (Man::*)(int32_t);
  ManEventHandler(Man* man, Call call) : m_man(man), m_call(call) {}
  bool Handle(GeEventRecord& record) override { return m_man && (m_man->*m_call)(record.sequence); }

private:
  // A plain pointer: the handler does not keep the character alive.
  Man* m_man;
  Call m_call;
};

// PlayStanceAction picks 1090 for moving and 1092 for standing while something is carried.
bool IsCarryAction(int32_t action) { return action == 1090 || action == 1092; }

// Actions of the primary animation layer; all others play on the second.
bool IsPrimaryAction(int32_t a) {
  switch (a) {
    case 10: case 50: case 80: case 81: case 100: case 101: case 130: case 131: case 132: case 200: case 300:
    case 301: case 1090: case 1091: case 1092: case 2000: case 2100: case 2600: case 2601: case 2602: case 2810:
    case 2820: case 4000:
      return true;
    default:
      return false;
  }
}

// The weapon hold mode of a played action: 2 in the hand, 1 on the back, 0 away; -1 unchanged.
int32_t HoldModeOf(int32_t a, int32_t chatAction) {
  switch (a) {
    case 101: case 301: case 490: case 500: case 700: case 2000: case 2100:
      return 2;
    case 200: case 600:
      return -1;
    case 1090: case 1092:
      return 0;
    case 80: case 81: case 100: case 130: case 131: case 132: case 300: case 480: case 1080: case 1081: case 1082:
    case 1091: case 1180: case 2600: case 2601: case 2602:
      return 1;
    default:
      // Unlisted actions put the weapon in the hand, except the current chat action, which leaves
      // it on the back. The lists above win even when the chat action is among them.
      return a == chatAction ? 1 : 2;
  }
}

bool KnowsSequence(const GeActor* actor, int32_t action) {
  bool loops = false;
  float length = 0.0f;
  return actor && actor->GetAnimationInfo(action, loops, length);
}

bool IsZero(const GePoint3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// The speed record of an appearance id (table 28's model name keys table 5).
const tagmonster_speed* SpeedRecordOfAppearance(int32_t appearanceId) {
  const AxNPCAppearConTable* looks = FindStoredTable<AxNPCAppearConTable>();
  const AxDataMonsterSpeedTable* speeds = FindStoredTable<AxDataMonsterSpeedTable>();
  const tagnpc_appearance_config* look = looks ? looks->FindRow(appearanceId) : nullptr;
  // A missing table, look or speed row gives null, which callers take as no record.
  return look && speeds ? speeds->FindByName(look->modelName.Get()) : nullptr;
}

// The local player, found through the world's object manager.
Man* FindLocalPlayer() {
  AxObjectManager* objects = GetUnitObjectManager();
  const uint64_t id = GetMainPlayerId();
  AxLogicObject* object = objects && id ? objects->FindById(id) : nullptr;
  // The class check guards the cast: an object of another class under the player's id counts as no
  // local player.
  return IsKindOf(object, ManPlayer::kClassDesc) ? static_cast<Man*>(object) : nullptr;
}

}  // namespace

AX_IMPLEMENT_CLASS(Man, Unit)

void SetManWorldHooks(const ManWorldHooks& hooks) { g_manHooks = hooks; }
const ManWorldHooks& GetManWorldHooks() { return g_manHooks; }

Man::Man(int32_t type) : Unit(type) {
  m_buffVisuals.SetOwner(this);
  m_move.SetOwner(this);
  m_dash.SetOwner(this);
  m_stateBuffer.SetOwner(this);
  m_cellSpan[0] = m_cellSpan[1] = 1;
  m_footprint = 257;
  SetCinematicPlayer(new CinematicPlayer(0));
  ShowNameLine(true);
  ++g_liveMen;
}

Man::~Man() {
  // Stopped effects may restore this character's action state: stop them while it is whole.
  m_buffVisuals.Clear();
  if (m_actor && g_manHooks.forgetActor) g_manHooks.forgetActor(m_actor);
  SetBasicState(EXPORT_STATE_NONE);
  SetActionState(EXPORT_STATE_NONE);
  if (m_stall && g_manHooks.removeStallCaption) g_manHooks.removeStallCaption(GetId());
  for (ManState* state : m_pending) delete state;
  m_pending.clear();
  // SetActionState can refuse the change above, so the action layer may still hold its object
  // here. Replaced states were deleted with m_pending.
  delete m_basic;
  delete m_actionObj;
  m_basic = m_actionObj = nullptr;
  --g_liveMen;
}

int32_t Man::GetLiveCount() { return g_liveMen; }

// ---- unit operations

GeActor* Man::SetActor(GeActor* actor) {
  // A new actor has none of the handlers of the old one.
  if (actor != m_actor) m_handlersInstalled = m_actionEndInstalled = false;
  return Unit::SetActor(actor);
}

void Man::OnActorCreated(GeActor* actor) {
  Unit::OnActorCreated(actor);
  RefreshTitleLines();
}

// Acts only when a model is loaded again for a character in use: states, stance, stall and
// meditation are applied anew, since the new model shows nothing of them yet.
void Man::OnMeshLoaded(bool reuse, bool real) {
  if (!reuse) return;
  const int32_t basic = GetBasicStateId(), action = GetActionStateId();
  // Going through STOP and IDLE makes the restored states enter once more. A character that was
  // standing is not entered again, because SetBasicState ignores the id it already has.
  SetBasicState(EXPORT_STATE_STOP);
  SetActionState(EXPORT_STATE_IDLE);
  PlayStanceAction(true);
  SetBasicState(basic);
  SetActionState(action);
  SetStallMode(false);
  if (const GeBaseInfoData* info = GetBaseInfo()) {
    if (info->GetDeadFlag() == 1) SetActionState(EXPORT_STATE_DYING);
    SetStallMode(info->GetPitchOpen() != 0);
    ReportMeditation(info->GetMeditation());
  }
  if (real) {
    // The wanted mount is saved before it is taken off, then asked for again, so that mounting
    // runs on the real model.
    const int32_t mount = m_requestedMount;
    SetMount(0, false);
    SetMount(mount, false);
  }
}

void Man::OnUnitHook() { m_move.Update(0.0f); }

void Man::UpdateFootprint(float x, float y) {
  // The old cell is copied before the base call overwrites it. Only a change of cell makes the
  // main player's route worth checking again.
  const int16_t cellX = m_cell[0], cellY = m_cell[1];
  Unit::UpdateFootprint(x, y);
  if (IsMainPlayer() && (cellX != m_cell[0] || cellY != m_cell[1])) m_move.RevalidateRoute();
}

void Man::Update(float seconds) {
  // A negative or non-finite step counts as 0, so the timers below never run backwards or turn
  // into NaN.
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  Unit::Update(seconds);
  m_stallTimer += seconds;
  m_move.Update(seconds);
  m_dash.Update(seconds);
  if (m_basic) m_basic->Update(seconds);
  if (m_actionObj) m_actionObj->Update(seconds);
  UpdateExtra(seconds);
  if (m_scarPending) {
    m_scarPending = false;
    GeBaseInfoData* info = GetBaseInfo();
    if (info && info->GetScarText().empty()) {
      if (g_manHooks.refreshScar) g_manHooks.refreshScar(GetId());
      info->SetScar(GeBaseInfoData::ScarRecord(info->GetScarRecord()));  // counts a change
    }
  }
  // Counts until it drops below zero and then rests there. A move back ordered by the server holds
  // up both this delay and the fade.
  if (m_despawn && m_despawnDelay >= 0.0f && !m_move.IsServerReturnMove()) m_despawnDelay -= seconds;
  // Alpha changes by the elapsed seconds, so a full fade takes one second. Stealth sets an alpha
  // of its own, which a running fade would overwrite.
  if (!m_stealth && m_fading && !m_move.IsServerReturnMove()) {
    m_fadeAlpha += m_fadeIn ? seconds : -seconds;
    if (m_fadeIn ? m_fadeAlpha >= 1.0f : m_fadeAlpha <= 0.0f) {
      m_fadeAlpha = m_fadeIn ? 1.0f : 0.0f;
      m_fading = false;
    }
    ApplyAlpha(m_fadeAlpha);
  }
  // Comes after both layers have updated: a state that replaced itself in its own Update must live
  // until that call has returned.
  DeletePendingStates();
  if (m_stall) {
    const GePoint3 at = GetPosition();
    float height = 0.0f;
    const bool ground = GetUnitGroundHeight(at.x, at.y, height);
    const GeBaseInfoData* info = GetBaseInfo();
    if (g_manHooks.moveStallCaption)
      g_manHooks.moveStallCaption(GetId(), info ? info->GetPitchName().c_str() : "", GePoint3{at.x, at.y, height},
                                  ground, m_stallColour);
    m_stallTimer = 0.0f;
  }
  UpdateActionEnd(seconds);
  CheckDeadState(seconds);
  // A chat sound ends with the chat action state, whichever way that was left; -1 means that none
  // is playing.
  if (m_chatSound != -1 && GetActionStateId() != EXPORT_STATE_CHAT_ACTION) {
    if (g_manHooks.stopSound) g_manHooks.stopSound(m_chatSound);
    m_chatSound = -1;
  }
}

int32_t Man::CanBeAttacked() const {
  if (!FindLocalPlayer() || IsDying(this)) return 0;
  GameSkillTest* test = GetCurrentSkillTest();
  return test && test->IsEnemy(GetId()) ? 1 : 0;
}

// ---- character operations

void Man::GetCellInfo(int32_t& mapId, float& fx, float& fy, uint32_t& packed) const {
  const GeBaseInfoData* info = GetBaseInfo();
  mapId = info ? int32_t(info->GetMapId()) : 0;
  if (AxMapLogic* logic = GetCurrentMapLogic()) {
    const float width = logic->GetGridWidth() > 0 ? float(logic->GetGridWidth()) : 1.0f;
    fx = float(m_cell[0]) / width;
    fy = float(m_cell[1]) / width;
  }
  // X goes into the low half and y into the high half: cell (3, 5) gives 0x00050003. The casts
  // through uint16_t keep the sign bits of a negative x out of y.
  packed = uint32_t(uint16_t(m_cell[0])) | (uint32_t(uint16_t(m_cell[1])) << 16);
}

void Man::SetFacingXY(float x, float y) { SetFacing(GePoint{x, y}, false); }

void Man::FaceUnit(const Unit* unit) {
  if (!unit) return;
  const GePoint3 from = GetPosition(), to = unit->GetPosition();
  const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!std::isfinite(length) || length <= 0.0f) return;
  const float nx = dx / length, ny = dy / length;
  // The direction is normalised in three dimensions, so a unit almost straight above or below
  // gives no usable heading: an offset of 0.5 sideways and 100 up yields about 0.005, and the
  // facing stays.
  if (std::sqrt(nx * nx + ny * ny) > 0.01f) SetFacing(GePoint{nx, ny}, false);
}

void Man::InstallActorEventHandlers() {
  // Set even without an actor; SetActor clears it when a different actor comes, and PlayAction
  // then installs the handlers again.
  m_handlersInstalled = true;
  if (!m_actor) return;
  m_actor->SetAnimationCallback(0, new ManEventHandler(this, &Man::OnSequenceStart));
  m_actor->SetAnimationCallback(3, new ManEventHandler(this, &Man::OnSequenceEnd));
}

void Man::EnableActionEndEvent(bool autoReturn) {
  // A repeated call for the same actor changes nothing, not even autoReturn, which decides whether
  // UpdateActionEnd goes back to the stance.
  if (m_actionEndInstalled) return;
  m_actionEndInstalled = true;
  m_autoReturn = autoReturn;
  if (m_actor) m_actor->SetAnimationCallback(3, new ManEventHandler(this, &Man::OnActionEndForScript));
}

bool Man::OnSequenceEnd(int32_t action) {
  if (m_actionObj) m_actionObj->OnSequenceEnd(action);
  return true;
}

bool Man::OnActionEndForScript(int32_t action) {
  // A failing "FireEvent" is reported by the script layer.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "UnitActiveEnd", double(GetId()), action);
  return true;
}

bool Man::OnSequenceStart(int32_t action) {
  if (action == 10) PlayBirthOrDeathEffect(0);
  else if (action == 81) PlayBirthOrDeathEffect(1);
  return true;
}

// Reverses what dying left behind. The basic state must be STOP before PlayStanceAction, which
// picks its action from that layer, and the cleared timer gives CheckDeadState a full waiting time
// again.
void Man::Revive() {
  SetVisibleBit(true, 0);
  m_move.Halt();
  SetBasicState(EXPORT_STATE_STOP);
  m_rooted = m_stunned = false;
  // An idle character keeps its idle state (a fresh one per brief of a player in view would only
  // be made and dropped); the stance below restarts either way.
  if (GetActionStateId() != EXPORT_STATE_IDLE) SetActionState(EXPORT_STATE_IDLE);
  PlayStanceAction(true);
  m_alive = true;
  m_deadTimer = 0.0f;
}

void Man::ChangeState(int32_t layer, int32_t id) {
  TraceGameCall("Man::ChangeState");
  if (layer == 0) SetBasicState(id);
  else if (layer == 1) SetActionState(id);
}

void Man::OnHit(uint64_t attackerId) {
  // Death takes two steps: SetDead marks it and the next OnHit carries it out and clears the mark,
  // so later hits take the ordinary path below.
  if (m_dead) {
    PlayPendingLevelUp();
    if (g_manHooks.died) g_manHooks.died(GetId());
    // A knock-back vector other than zero selects the flying death. It is used up here, so that a
    // later death does not fly by an old vector.
    if (IsZero(m_knockBack)) {
      SetActionState(EXPORT_STATE_DYING);
    } else {
      SetActionState(EXPORT_STATE_FLYDIE);
      m_knockBack = GePoint3{0.0f, 0.0f, 0.0f};
    }
    m_alive = false;
    UpdateNameFromInfo();
    StopResidentCinematic();
    m_dead = false;
    return;
  }
  if (!m_riding) SetActionState(EXPORT_STATE_ATTACK);
  PlayPendingLevelUp();
}


void Man::SetDead(bool dead) {
  m_move.SetHoldGuard(0, 0.0f);
  // Scheduled speed changes and stops die with the character.
  if (dead) m_move.ClearMoveChanges();
  m_dead = dead;
}


void Man::OnBuffChange(const AxBuffInfo& entry, int32_t kind, int32_t state) {
  if (!entry.IsValid() || !entry.res) return;
  const AxBuffRes* buff = entry.res;
  const bool status = buff->GetType() == 3;
  // The visuals may run scripts; the entry and resource are the caller's copies.
  m_buffVisuals.OnBuffChange(entry, kind, state);
  // The visuals hear of every valid buff, but only type 3 reaches the state buffer: kinds 0 and 1
  // add the effect, 2 and 3 remove it.
  if (!status) return;
  if (kind == 0 || kind == 1) m_stateBuffer.AddEffect(buff, state);
  else if (kind == 2 || kind == 3) m_stateBuffer.RemoveEffect(buff, state);
}

void Man::RefreshIdleAnimation(bool force) { PlayStanceAction(force); }

void Man::ApplyAppearance(const AxAppearanceDesc& look) {
  // Ignored while the loader still works towards the real model; an idle loader has not been
  // asked for one (the model came another way).
  MeshLoader* loader = GetLoader();
  if (loader && loader->GetState() != MeshLoader::kIdle && loader->GetState() <= MeshLoader::kPlaceholder) return;
  Unit::ApplyAppearance(look);
  RefreshEquipVisual();
}

void Man::SetPassMode(int32_t) { m_move.SetPassMode(1); }

// ---- movement

void Man::StartTargetTracking(const SpellTargetDesc& target, int32_t actionFlag, uint32_t permissions) {
  m_move.TrackToTarget(target, uint8_t(actionFlag), int32_t(permissions));
}

void Man::SetTargetTracker(TargetTracker* tracker) {
  if (tracker) m_move.MoveByTracker(tracker);
  else m_move.DropTracker(false);
}


void Man::DashTo(const GePoint3& point, float value, UCinematicDataInstance* spell) {
  // The ordinary move stops first, so that mover and dash do not both drive the position.
  m_move.Halt();
  m_dash.Start(point, spell);
}

void Man::CancelDash() { m_dash.Stop(); }

void Man::AddTotalDamage(uint32_t spellId, int64_t amount) {
  int64_t& total = m_spellMarks.totalDamage[spellId];
  // The limit is tested before adding, because signed overflow is undefined: with the total 5
  // below INT64_MAX, an amount of 10 gives INT64_MAX. An unknown spell id starts at 0.
  if (amount > 0 && total > INT64_MAX - amount) total = INT64_MAX;
  else if (amount < 0 && total < INT64_MIN - amount) total = INT64_MIN;
  else total += amount;
}

void Man::SetInCombat(bool on) { m_combatFlags = on ? uint16_t(m_combatFlags | 1) : uint16_t(m_combatFlags & ~1); }

void Man::SetAppearance(const AxAppearanceDesc& look) { ApplyAppearance(look); }

int32_t Man::GetCareer() const {
  const GeBaseInfoData* info = GetBaseInfo();
  return info ? int32_t(info->GetCareer()) : Unit::GetCareer();
}

MeshLoadable* Man::DynamicCast(const AxClassDesc& desc, MeshLoadable* object) {
  return object && IsKindOf(object, desc) ? object : nullptr;
}

void Man::SetMoveSpeed(float speed) {
  if (!std::isfinite(speed) || speed < 0.0f) return;
  m_moveSpeed = speed;
  EvaluateWalkFlag();
}

void Man::SetMoveSpeedFromServer(uint16_t speed, int32_t sequence) {
  // Drops a message that is older than the current move: with m_moveSequence 12, sequence 11 is
  // ignored and 12 is taken. A value of -1 on either side turns the test off.
  if (sequence != -1 && m_moveSequence != -1 && sequence < m_moveSequence) return;
  if (GeBaseInfoData* info = GetBaseInfo()) info->SetMoveSpeed(speed);
  const float value = float(speed);
  // The mover hears of the new speed while m_moveSpeed still holds the old one.
  if (value != m_moveSpeed) m_move.OnSpeedChanged(value);
  m_moveSpeed = value;
  EvaluateWalkFlag();
}

void Man::SetSelected(bool on) {
  if (m_selectionMarker && m_actor) m_actor->SetSelected(on);
  if (AxUnitTitle* title = GetTitle()) title->SetSelected(on);
  // Deselecting ends here: the raised download priorities are not lowered again.
  if (!on) return;
  SetDownloadPriority(kSelectedLoadPriority);
  m_attachAdapter.SetDownloadPriority(kSelectedLoadPriority);
}

void Man::StartFade(bool fadeIn) {
  m_fading = true;
  m_fadeIn = fadeIn;
  m_fadeAlpha = fadeIn ? 0.0f : 1.0f;
}

void Man::BeginDespawn(bool on) {
  if (on) {
    m_despawn = true;
    // The fade lasts one second, so the character stays invisible for about another second before
    // the delay runs out.
    m_despawnDelay = 2.0f;
    StartFade(false);
    return;
  }
  m_despawn = false;
  m_fading = false;
  ApplyAlpha(1.0f);
  m_despawnDelay = 0.0f;
}

bool Man::GetMoveBlock(int index) const {
  switch (index) {
    case 0: return m_rooted;
    case 1: return m_stunned;
    case 2: return m_silenced;
    case 3: return m_untargetable;
    default: return false;
  }
}

void Man::SetMoveBlock(int index, bool on) {
  switch (index) {
    case 0: m_rooted = on; break;
    case 1: m_stunned = on; break;
    case 2: m_silenced = on; break;
    case 3: m_untargetable = on; break;
    default: break;
  }
}

void Man::SetStealth(bool on) {
  if (on) {
    // Who may attack whom decides the look of stealth: a character the local player can attack
    // disappears, any other only turns translucent.
    GameSkillTest* test = GetCurrentSkillTest();
    ApplyStealthVisibility(test && test->CanAttack(GetId()) == 1);
    return;
  }
  m_stealth = false;
  SetVisibleBit(true, 1);
  GeColor colour = GetColor();
  colour.a = 1.0f;
  SetColor(colour);
}

void Man::ApplyStealthVisibility(bool hostile) {
  if (hostile) {
    SetVisibleBit(false, 1);
    Man* local = FindLocalPlayer();
    // A hidden enemy must not stay the local player's target.
    if (local && local != this && local->GetTargetId() == GetId()) local->SetTargetId(0);
  } else {
    SetVisibleBit(true, 1);
  }
  GeColor colour = GetColor();
  colour.a = kStealthAlpha;
  SetColor(colour);
  m_stealth = true;
}

void Man::RefreshNameAndStealth() {
  UpdateNameFromInfo();
  if (!m_stealth) return;
  // Whether the character is hostile may have changed since stealth began, so it is tested again
  // here.
  GameSkillTest* test = GetCurrentSkillTest();
  ApplyStealthVisibility(test && test->CanAttack(GetId()) == 1);
}

GeBaseInfoData* Man::GetBaseInfo() const { return FindBaseInfoData(GetId()); }

void Man::SetActionTimeScale(float scale) {
  // Sequence lengths are divided by this scale, so zero is replaced by 1. A sequence of 3 seconds
  // at scale 1.5 counts as 2 seconds.
  m_timeScale = std::isfinite(scale) && scale != 0.0f ? scale : 1.0f;
  m_timeScaleChanged = true;
}

void Man::ReselectIfLocalTarget() {
  Man* local = FindLocalPlayer();
  if (local && local->GetTargetId() == GetId()) local->SetTargetId(GetId());
}

bool Man::HasNpcRecord() const { return FindNPCData(GetId()) != nullptr; }

// Never answers 0, since the stride calculations divide by products of it.
float Man::ActorScale() const {
  const float scale = m_actor ? m_actor->GetScale() : 1.0f;
  return scale == 0.0f || !std::isfinite(scale) ? 1.0f : scale;
}

void Man::ApplyAlpha(float alpha) {
  GeColor colour = GetColor();
  colour.a = alpha;
  SetColor(colour);
  SetPlateAlpha(alpha);
}

// Catches a death that no hit brought about: when base info has reported death for longer than
// kDeadCheckSeconds and the character is still not dying, death is carried out here.
void Man::CheckDeadState(float seconds) {
  const GeBaseInfoData* info = GetBaseInfo();
  if (!info || info->GetDeadFlag() != 1) return;
  if (m_deadTimer <= kDeadCheckSeconds) m_deadTimer += seconds;
  if (m_deadTimer <= kDeadCheckSeconds || IsDying(this)) return;
  // OnHit takes its death branch only with the mark set, so SetDead has to come first.
  SetDead(true);
  OnHit(0);
  if (g_manHooks.killed) g_manHooks.killed(GetId());
  // If the character is still not dying after this, the next attempt follows after another full
  // waiting time.
  m_deadTimer = 0.0f;
}

// ---- states

void Man::SetBasicState(int32_t id) {
  // Asking for the current id does nothing; ResetState empties the layer first to get around this.
  if (m_basic && m_basic->GetId() == id) return;
  if (m_basic) {
    m_basic->Leave();
    // The change may come from a method of the old state itself, so the object is only put aside
    // and DeletePendingStates frees it later.
    m_pending.push_back(m_basic);
  }
  m_basicId = id;
  // Ids without a class leave the layer empty.
  m_basic = id == EXPORT_STATE_STOP || id == EXPORT_STATE_MOVE ? ManState::Create(this, id) : nullptr;
  if (m_basic) m_basic->Enter();
  // The action state is told last, when the basic layer already answers with its new id.
  if (m_actionObj) m_actionObj->OnBasicStateChanged();
}

void Man::SetActionState(int32_t id) {
  // The running state may refuse any change. Asking for the same id is not filtered as in the
  // basic layer: unless refused, it creates a fresh state.
  if (m_actionObj && !m_actionObj->CanChangeTo(id)) return;
  if (id < EXPORT_STATE_IDLE) return;
  ManState* state = ManState::Create(this, id);
  if (!state) return;
  // The new state is asked before the old one is left, so a refusal leaves the layer as it was.
  if (!state->CanEnter()) {
    delete state;
    return;
  }
  if (m_actionObj) {
    m_actionObj->Leave();
    m_pending.push_back(m_actionObj);
  }
  m_prevActionId = m_actionId;
  m_actionId = id;
  m_actionObj = state;
  Unit::SetActionState(id);
  // Entered last, because Enter may play an action and PlayAction reads the state id of this
  // layer.
  state->Enter();
}

int32_t Man::GetBasicStateId() const { return m_basic ? m_basic->GetId() : EXPORT_STATE_NONE; }
int32_t Man::GetActionStateId() const { return m_actionObj ? m_actionObj->GetId() : EXPORT_STATE_NONE; }

int32_t Man::GetLayerState(int32_t layer) const {
  return layer == 0 ? GetBasicStateId() : layer == 1 ? GetActionStateId() : -1;
}

bool Man::IsMoving() const { return GetBasicStateId() == EXPORT_STATE_MOVE; }

bool Man::IsBorn(const Man* man) { return man && man->GetActionStateId() == EXPORT_STATE_BORN; }

void Man::ResetState() {
  TraceGameCall("Man::ResetState");
  // Both layers are left as they are (no refusal asked), then the character stands idle: a fresh
  // stand state starts its stand voice even when it stood before.
  for (ManState** layer : {&m_basic, &m_actionObj}) {
    if (!*layer) continue;
    (*layer)->Leave();
    m_pending.push_back(*layer);
    *layer = nullptr;
  }
  m_basicId = EXPORT_STATE_NONE;
  m_prevActionId = m_actionId;
  m_actionId = EXPORT_STATE_NONE;
  Unit::SetActionState(EXPORT_STATE_NONE);
  // With both layers empty, neither the test for an equal id nor a refusal by the old state can
  // stop these two calls.
  SetBasicState(EXPORT_STATE_STOP);
  SetActionState(EXPORT_STATE_IDLE);
}

void Man::DeletePendingStates() {
  std::vector<ManState*> pending;
  // The list is swapped out first, so that a state put aside during a deletion lands in the fresh
  // list and not in the one being walked.
  pending.swap(m_pending);
  for (ManState* state : pending) {
    // A state that is still current gets its layer emptied before it is deleted, so the layer
    // keeps no dangling pointer.
    if (state == m_basic) m_basic = nullptr;
    if (state == m_actionObj) {
      m_actionObj = nullptr;
      Unit::SetActionState(EXPORT_STATE_NONE);
    }
    delete state;
  }
}

// ---- actions

int32_t Man::PlayAction(int32_t action, float speed, bool weapon) {
  TraceGameCall("Man::PlayAction");
  return PlayAction(ManActionRequest{action, 0.0f, 0, speed, uint8_t(weapon ? 1 : 0)});
}

// Replaces sequences that the model lacks, works out the speed, asks CanPlayAction and then plays
// on the layer that belongs to the action. Answers the running action when a death animation
// holds, otherwise 0, also when nothing was played.
int32_t Man::PlayAction(const ManActionRequest& request) {
  USpellManager* spells = GetCurrentSpellManager();
  if (!spells) return 0;
  const int32_t layer = GetActionStateId();
  // A dying character keeps its death animation 80 or 81, whatever is asked of it.
  if ((layer == EXPORT_STATE_DYING || layer == EXPORT_STATE_FLYDIE) && (m_action == 80 || m_action == 81))
    return m_action;
  int32_t a = request.action;
  // UpdateActionEnd times the weapon's change of place from this moment.
  if (a == 490 || a == 480) m_drawTimer = 0.0f;
  // Models need not have every sequence: 131 and 132 fall back to 130, 130 to the stance, 301 to
  // 300, and 2810 and 2820 to 100. Without an actor nothing is replaced.
  if (m_actor && !KnowsSequence(m_actor, a)) {
    if (a == 130) {
      PlayStanceAction(true);
      return 0;
    }
    if (a == 131 || a == 132) return PlayAction(ManActionRequest{130, 0.0f, 0, 1.0f, 1});
    if (a == 301) a = 300;
    else if (a == 2810 || a == 2820) a = 100;
  }
  float speed = request.speed;
  if (a == 300 || a == 301) {
    // Tested after the fallback, so 301 as well as 300 becomes the walk 200 for a slow character.
    if (m_walk) a = 200;
    speed = ComputeMoveAnimSpeed(m_moveSpeed);
  } else if (a == 1090) {
    speed = 1.0f;
    if (!HasNpcRecord()) {
      // A player's carrying gait fits a speed of 225: at 450 it plays at 2.0. NPCs use the length
      // and time of their own second gait instead.
      speed = m_moveSpeed / 225.0f;
    } else if (const tagmonster_speed* record = FindSpeedRecord(false)) {
      const float length = record->gait2[0], time = record->gait2[1];
      if (length != 0.0f && time != 0.0f) speed = m_moveSpeed / (length * ActorScale() / time);
    }
  }
  if (!std::isfinite(speed)) speed = 1.0f;
  if (!CanPlayAction(a, request.force != 0)) return 0;
  // While 200 or 300 plays, CanPlayAction lets 600 and 601 through only when forced on an NPC
  // whose look has hurtAlways. They become 602, and a model without that plays nothing.
  if ((a == 600 || a == 601) && (m_action == 200 || m_action == 300)) {
    if (!KnowsSequence(m_actor, 602)) return 0;
    a = 602;
  }
  if (m_actor) {
    m_animSpeed = speed;
    // These actions take the whole body, so the second layer is stopped first or it would go on
    // playing over them.
    if (a == 80 || a == 81 || a == 2820) m_actor->SetSecondarySequence(-1);
    if (IsPrimaryAction(a)) m_actor->SetSequence(a, speed, request.blend, false);
    else m_actor->SetSecondarySequence(a, speed, request.blend, false);
    const int32_t previous = m_action;
    // Read back from the actor, so m_action holds what the actor reports, which need not be the
    // action asked for.
    m_action = m_actor->GetCurrentSequence();
    UpdateCarryModel(previous, m_action);
    if (GeEffect* weapon = m_weapons.GetWeapon(0); weapon && request.weapon) weapon->SetAnimation(0, a);
    if (!m_handlersInstalled) InstallActorEventHandlers();
    const int32_t hold = HoldModeOf(a, m_chatAction);
    if (hold >= 0) m_weapons.SetWeaponStance(hold);
  }
  // Without an actor the length is -1, and a negative length makes UpdateActionEnd measure again
  // later.
  m_actionLength = GetSequenceLength(m_action) / m_timeScale;
  m_actionStart = spells->GetTime();
  return 0;
}

void Man::SetStanceAction(int32_t kind, int32_t action) {
  if (kind == 1) m_standAction = action;
  else if (kind == 2) m_moveAction = action;
}

bool Man::PlayCounterpartAction(int32_t action) {
  // False tells the caller that the model is not ready and nothing was played.
  if (!m_actor || !m_actor->IsModelReady()) return false;
  if (action == 100) PlayStanceAction(true);
  else PlayAction(action);
  return true;
}

void Man::PlayStanceAction(bool restart) {
  // A restart clears the second layer but lets 480 and 490 finish, since the weapon changes its
  // place during them.
  if (restart && m_actor && m_action != 480 && m_action != 490) m_actor->SetSecondarySequence(-1, 1.0f, 0.0f);
  const bool carrying = IsCarryingTransport() || IsCarryingBundle();
  int32_t action;
  switch (GetBasicStateId()) {
    // Carrying goes before an open stall, and a stall before the set stand action. When moving,
    // the stall plays no part.
    case EXPORT_STATE_STOP: action = carrying ? 1092 : m_stall ? 2601 : m_standAction; break;
    case EXPORT_STATE_MOVE: action = carrying ? 1090 : m_moveAction; break;
    default: return;
  }
  PlayAction(ManActionRequest{action, 0.0f, 0, 1.0f, 1});
}

const tagmonster_speed* Man::FindSpeedRecord(bool mount) const {
  if (!mount) return SpeedRecordOfAppearance(int32_t(GetAppearanceId()));
  const AxMountKindTable* kinds = FindStoredTable<AxMountKindTable>();
  const tagRES_MOUNT_KIND* kind = kinds ? kinds->FindRow(m_mountId) : nullptr;
  return kind ? SpeedRecordOfAppearance(kind->appearanceId) : nullptr;
}

// Gives the playback rate at which the feet keep up with the ground. The rider's mount decides
// before anything else, then the fixed player stride, then the NPC's own record; without usable
// data the rate is 1.
float Man::ComputeMoveAnimSpeed(float moveSpeed) const {
  const float scale = ActorScale();
  const tagmonster_speed* record = nullptr;
  if (m_riding) record = FindSpeedRecord(true);
  else if (!HasNpcRecord()) return moveSpeed / (scale * kPlayerStride);
  else record = FindSpeedRecord(false);
  if (!record) return 1.0f;
  const float* stride = m_walk ? record->gait2 : record->gait1;
  if (stride[0] == 0.0f || stride[1] == 0.0f) return 1.0f;
  // Stride length over time is the speed at which the sequence fits: 120 in 1.2 seconds is 100, so
  // a move speed of 150 plays at 1.5. A model at scale 2 takes strides twice as long and plays at
  // 0.75.
  const float speed = moveSpeed / (scale * stride[0] / stride[1]);
  return std::isfinite(speed) ? speed : 1.0f;
}

bool Man::CanPlayAction(int32_t action, bool force) const {
  const AxNPCAppearConTable* looks = FindStoredTable<AxNPCAppearConTable>();
  if (!looks) return false;
  // Only 600 and 601 are restricted: they may interrupt the listed standing actions, and others
  // just when forced on an NPC with hurtAlways.
  if (action != 600 && action != 601) return true;
  switch (m_action) {
    case 100: case 101: case 130: case 131: case 132: return true;
    default: break;
  }
  if (!force || !HasNpcRecord()) return false;
  const tagnpc_appearance_config* look = looks->FindRow(int32_t(GetAppearanceId()));
  return look && look->hurtAlways != 0;
}

void Man::UpdateMoveAnimSpeed(float moveSpeed) {
  if (m_action != 200 && m_action != 300) return;
  const float speed = ComputeMoveAnimSpeed(moveSpeed);
  if (speed == m_animSpeed) return;
  m_animSpeed = speed;
  // For a stunned character the new rate is only remembered, so its animation is not changed by a
  // speed message.
  if (!m_stunned && m_actor) m_actor->SetSequenceFrequency(m_action, speed);
}

void Man::EvaluateWalkFlag() {
  const tagmonster_speed* record = FindSpeedRecord(false);
  if (!record) return;
  // The limit lies midway between the two gaits: with 300 and 100 at scale 1, a speed below 200
  // walks. Without a record the flag keeps its value.
  m_walk = m_moveSpeed < (record->gait1[2] + record->gait2[2]) / 2.0f * ActorScale();
}

float Man::GetSequenceLength(int32_t action) const {
  if (!m_actor) return -1.0f;
  bool loops = false;
  float length = 0.0f;
  m_actor->GetAnimationInfo(action, loops, length);
  return length;
}

bool Man::IsSequenceLooping(int32_t action) const {
  bool loops = false;
  float length = 0.0f;
  return m_actor && m_actor->GetAnimationInfo(action, loops, length) && loops;
}

bool Man::IsCarryingTransport() const {
  const GeBaseInfoData* info = GetBaseInfo();
  return info && info->FindBuff(kTransportBuff).buffId == kTransportBuff;
}

bool Man::IsCarryingBundle() const {
  const GeBaseInfoData* info = GetBaseInfo();
  return info && info->FindBuff(kBundleBuff).buffId == kBundleBuff;
}

void Man::UpdateCarryModel(int32_t oldAction, int32_t newAction) {
  if (oldAction == newAction || !GetBaseInfo() || HasNpcRecord()) return;
  // The carried model changes only on entering or leaving the carry actions, so going from 1090 to
  // 1092 keeps it in place. The transport wins when both buffs are present.
  if (IsCarryAction(newAction) && !IsCarryAction(oldAction)) {
    if (IsCarryingTransport()) SetSceneMarker("WN_035_Transport.nif", "P_Weapon1", true);
    else if (IsCarryingBundle()) SetSceneMarker("WHb_010a.nif", "P_Weapon1", true);
  } else if (!IsCarryAction(newAction) && IsCarryAction(oldAction)) {
    SetSceneMarker(nullptr, nullptr, false);
  }
}

void Man::UpdateActionEnd(float seconds) {
  if (m_action == 480) {
    m_drawTimer += seconds;
    // The weapon moves to the hand part way through the draw, once kDrawSeconds have passed, and
    // not at its start.
    if (m_drawTimer > kDrawSeconds) m_weapons.SetWeaponStance(2);
  } else if (m_action == 490) {
    m_drawTimer += seconds;
    if (m_drawTimer > kSheatheSeconds) m_weapons.SetWeaponStance(1);
  }
  USpellManager* spells = GetCurrentSpellManager();
  if (!spells) return;
  const float now = spells->GetTime();
  // No length was known when the action began, so it is measured now and the action counts as
  // starting here.
  if (m_actionLength < 0.0f) {
    m_actionLength = GetSequenceLength(m_action) / m_timeScale;
    m_actionStart = now;
    return;
  }
  // kNoActionStart marks an end already dealt with, so each action returns to the stance at most
  // once. Looping sequences do not end.
  if (m_actionStart == kNoActionStart || now <= m_actionStart + m_actionLength) return;
  if (IsSequenceLooping(m_action)) return;
  m_actionStart = kNoActionStart;
  if (m_autoReturn) PlayStanceAction(true);
}

// Mode 1 hides the model and shadow and makes the character unselectable but keeps its title; mode
// 2 hides the title too. Any other mode lifts all of this, though the model still needs IsVisible.
void Man::ApplyDisplayFilter(int32_t mode) {
  const bool hide = mode == 1 || mode == 2;
  SetModelShown(!hide && IsVisible());
  SetTitleBit(mode != 2, 2);
  SetShadowHiddenBit(hide, 2);
  SetSelectableBit(!hide, 4);
}
