/*
 * Runs small per-character behaviours: an action is made by kind, given its data, handed to the
 * manager and updated once per pass until it finishes or is removed. Callers go through
 * CreateAction, InitAction (Init, then Begin) and then SetMainAction or AddSubAction; Init may
 * already look the owner up, so the owner must be set before it. Actions hold ids instead of
 * character pointers and look the character up again when they need it. Updates and script
 * handlers can call back into the manager, so a removal during a pass only marks or parks actions,
 * and Sweep deletes them when the outermost pass ends.
 */
#include "GameSource/ZQGameLib/units/AIActions.h"

#include <algorithm>
#include <cmath>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/modules/GeLuaCall.h"

namespace {

constexpr int32_t kStandAction = 100;
constexpr int32_t kRunAction = 300;
constexpr float kTurnThreshold = 0.1f;  // radians
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const GePoint3& p) { return Finite(p.x) && Finite(p.y) && Finite(p.z); }
// Finite and not negative.
bool Amount(float v) { return Finite(v) && v >= 0.0f; }

// Instantiated per action class so that its address fits the factory's plain Creator pointer; the
// class needs a default constructor.
template <class T>
std::unique_ptr<AIAction> Make() {
  return std::make_unique<T>();
}

}  // namespace

// ---- the base

uint64_t AIAction::TakeNextId() {
  static uint64_t next = 0;
  return ++next;
}

// Looks the id up on every call, so an id the object manager no longer holds gives null instead of
// a stale pointer. The type must match too: a client-only character asked for as AI_Owner_Man is
// refused, and the reverse.
Man* AIAction::FindOwner(uint64_t id, int32_t type) const {
  AxObjectManager* objects = GetUnitObjectManager();
  AxLogicObject* object = objects ? objects->FindById(id) : nullptr;
  if (!object) return nullptr;
  if (type == AI_Owner_ClientMan) return dynamic_cast<ClientMan*>(object);
  if (type != AI_Owner_Man || dynamic_cast<ClientMan*>(object)) return nullptr;
  return dynamic_cast<Man*>(object);
}

// ---- follow

bool FollowTargetAction::Init(const AIData& data) {
  const auto* follow = dynamic_cast<const AIFollowTargetData*>(&data);
  // The data's class and its kind field must both fit. The checks come before the first
  // assignment, so refused data leaves the action unchanged.
  if (!follow || !IsOwnKind(data)) return false;
  for (float v : {follow->m_fMinDistance, follow->m_fMaxDistance, follow->m_fMaxPosSpeed, follow->m_fMinPosSpeed})
    if (!Amount(v)) return false;
  SetTarget(follow->m_ullTargetID, follow->m_kTargetType);
  m_minDistance = follow->m_fMinDistance;
  m_maxDistance = follow->m_fMaxDistance;
  m_maxSpeed = follow->m_fMaxPosSpeed;
  m_minSpeed = follow->m_fMinPosSpeed;
  return true;
}

// Works on e, the distance beyond m_maxDistance. With distances 2 and 10 and speeds 3 and 7, a
// target up to 12 away gives 3, one 20 or more away gives 7, and one at 16 has e = 6, so 3 + 4/8 *
// 4 = 5. When the least distance is not below the greatest, the two early returns cover every e,
// so the division never meets a zero span.
float FollowTargetAction::SpeedAt(float d) const {
  const float e = d - m_maxDistance;
  if (e >= m_maxDistance) return m_maxSpeed;
  if (e <= m_minDistance) return m_minSpeed;
  return m_minSpeed + (e - m_minDistance) / (m_maxDistance - m_minDistance) * (m_maxSpeed - m_minSpeed);
}

// Never calls Finish, so following goes on until the action is removed or replaced. With either
// character or its actor missing, the frame is skipped and the action stays.
void FollowTargetAction::Update(float seconds) {
  Man* owner = Owner();
  Man* target = FindOwner(m_targetId, m_targetType);
  GeActor* actor = owner ? owner->GetActor() : nullptr;
  GeActor* targetActor = target ? target->GetActor() : nullptr;
  if (!actor || !targetActor || !Finite(seconds)) return;
  const GePoint3 from = actor->GetPosition(), to = targetActor->GetPosition();
  GePoint3 d{to.x - from.x, to.y - from.y, to.z - from.z};
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (distance > 0.0f) d = GePoint3{d.x / distance, d.y / distance, d.z / distance};
  // Tested before moving; it also covers two characters on the same spot, where d was left
  // unnormalized.
  if (distance <= m_minDistance) {
    owner->PlayAction(kStandAction);
    return;
  }
  const float speed = SpeedAt(distance);
  owner->SetMoveSpeed(speed);
  owner->PlayAction(kRunAction);
  actor->SetPosition(GePoint3{from.x + d.x * speed * seconds, from.y + d.y * speed * seconds,
                              from.z + d.z * speed * seconds});
  // PlayAction need not have taken effect: while the stand action is still current, the character
  // moves but is not turned.
  if (owner->GetCurrentAction() == kStandAction) return;
  GePoint facing = actor->GetFacing();
  GePoint towards{d.x, d.y};
  // A target straight above or below has no planar direction, so the present facing stays.
  if (towards.Unitize() <= 0.0f) return;
  if (facing.Unitize() > 0.0f) {
    // Rounding can push the dot product of two unit vectors just past 1, and acos would then
    // return NaN.
    const float dot = std::clamp(facing.x * towards.x + facing.y * towards.y, -1.0f, 1.0f);
    // Turns under 0.1 radian (about 5.7 degrees) are left out, so small shifts of the target do
    // not restart the turn each frame.
    if (std::acos(dot) < kTurnThreshold) return;
  }
  actor->SetFacing(towards, true);
}

// ---- live

bool LiveAction::ResetDefaults() {
  // The factory calls this right after construction, so an action that never gets Init data still
  // has a finite life.
  m_life = kDefaultLife;
  return true;
}

bool LiveAction::Init(const AIData& data) {
  const auto* live = dynamic_cast<const AILiveData*>(&data);
  if (!live || !IsOwnKind(data) || !Amount(live->m_fLive)) return false;
  m_life = live->m_fLive;
  return true;
}

void LiveAction::Update(float seconds) {
  m_elapsed += seconds;
  // The comparison is strict, so a life of 20 is still running at exactly 20 seconds; the negated
  // form also treats a NaN clock as not yet expired.
  if (!(m_elapsed > m_life)) return;
  Man* owner = Owner();
  if (!owner || owner->IsDespawning()) return;
  owner->BeginDespawn(true);
  Finish();
}

// ---- walk

bool MoveAIAction::Init(const AIData& data) {
  const auto* move = dynamic_cast<const AIMoveData*>(&data);
  if (!move || !IsOwnKind(data) || !Amount(move->m_fSpeed) || !Finite(move->m_kPos)) return false;
  m_speed = move->m_fSpeed;
  m_goal = GePoint{move->m_kPos.x, move->m_kPos.y};
  m_goalHeight = move->m_kPos.z;
  m_moveAnimation = move->m_iMoveAnimation;
  m_idleAnimation = move->m_iIdleAnimation;
  m_rateFlag = move->m_bAnimationFreChange ? 1 : 0;
  // Without an owner the path is planned from the origin and the action can still succeed; Update
  // then waits for the owner to appear.
  Man* owner = Owner();
  const GePoint3 start = owner ? owner->GetPosition() : GePoint3{0.0f, 0.0f, 0.0f};
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!logic) return false;
  m_path.Clear(logic);
  // A result of 0 is the only one taken as success.
  if (logic->FindPathPlanar(m_path, start.x, start.y, m_goal.x, m_goal.y, 1) != 0) return false;
  StartBatch();
  m_arrived = 0;
  // Read after StartBatch, so it measures the smoothed path. Refusing a length that is not above 0
  // keeps the slope below from dividing by zero.
  const float length = m_path.Length();
  if (!(length > 0.0f)) return false;
  m_startHeight = owner ? owner->GetHeightOffset() : 0.0f;
  // Splits the speed along the slope so that height and distance finish together. Over a length of
  // 30 with a rise of 40, speed 5 becomes 3 across and 4 up: both take 10 seconds.
  const float angle = std::atan((m_goalHeight - m_startHeight) / length);
  m_horizontalSpeed = m_speed * std::cos(angle);
  m_verticalSpeed = m_speed * std::sin(angle);
  if (owner && m_rateFlag) owner->SetMoveSpeed(m_horizontalSpeed);
  if (owner) owner->PlayAction(m_moveAnimation);
  return true;
}

void MoveAIAction::StartBatch() {
  m_path.SmoothAndDensify(0);
  m_count = m_path.WaypointCount();
  // m_next is the index of the waypoint being walked to; the current segment runs from m_next - 1
  // to m_next, so a batch starts at 1.
  m_next = 1;
}

void MoveAIAction::Arrive(Man& owner) {
  // The walk ends on its last waypoint, not up to a frame's step short of it.
  if (m_count > 0) {
    const MapPoint last = m_path.GetPoint(m_count - 1);
    float ground = 0.0f;
    GetUnitGroundHeight(float(last.x), float(last.y), ground);
    owner.SetPosition(GePoint3{float(last.x), float(last.y), ground});
    owner.SetHeightOffsetAndPlace(owner.GetHeightOffset());
  }
  m_arrived = 1;
  owner.PlayAction(m_idleAnimation);
  Finish();
}

void MoveAIAction::Update(float seconds) {
  Man* owner = Owner();
  if (!owner || m_arrived || m_count <= 1 || !Finite(seconds)) return;
  const float distance = std::max(0.0f, m_horizontalSpeed * seconds);
  const GePoint3 at = owner->GetPosition();
  const MapPoint first = m_path.GetPoint(m_next - 1);
  // Measured from the segment's start waypoint, not from the owner: 3 already covered plus a step
  // of 4 gives a reach of 7. A segment of 5 uses up 5 of it, and the remaining 2 place the owner a
  // fifth of the way along a next segment of 10.
  float reach = std::hypot(at.x - float(first.x), at.y - float(first.y)) + distance;
  // The cap bounds how many waypoints and batches one call can pass.
  for (int32_t step = 0; step < kMaxStepsPerFrame; ++step) {
    if (m_next < 1 || m_next >= m_count) return Arrive(*owner);
    const MapPoint a = m_path.GetPoint(m_next - 1), b = m_path.GetPoint(m_next);
    const float dx = float(b.x) - float(a.x), dy = float(b.y) - float(a.y);
    const float segment = std::hypot(dx, dy);
    // Reach is never negative, so a segment longer than it has a length above 0 and the divisions
    // below hold; zero-length segments are simply passed.
    if (segment > reach) {
      const float t = reach / segment;
      const float x = float(a.x) + t * dx, y = float(a.y) + t * dy;
      float ground = 0.0f;
      GetUnitGroundHeight(x, y, ground);
      owner->SetPosition(GePoint3{x, y, ground});
      owner->SetHeightOffsetAndPlace(owner->GetHeightOffset() + m_verticalSpeed * seconds);
      const NaviWaypoint& w = m_path.Waypoints()[size_t(m_next)];
      // The waypoint's own direction wins; a waypoint that has none takes the segment's.
      const GePoint facing = w.dx == 0.0f && w.dy == 0.0f ? GePoint{dx / segment, dy / segment} : GePoint{w.dx, w.dy};
      owner->SetFacing(facing, true);
      return;
    }
    reach -= segment;
    if (m_next < m_count - 1) {
      ++m_next;
      continue;
    }
    AxMapLogic* logic = m_path.GetMapLogic() ? m_path.GetMapLogic() : GetCurrentMapLogic();
    // Asked only at the end of a batch. A further batch restarts at its first segment with the
    // reach left over, so the step does not stop at the seam; no further batch means arrival.
    if (!logic || !logic->ContinuePortalPath(m_path)) return Arrive(*owner);
    StartBatch();
  }
}

// ---- cinematic

bool CMTAIAction::Init(const AIData& data) {
  const auto* cmt = dynamic_cast<const AICMTData*>(&data);
  if (!cmt || !IsOwnKind(data) || !Finite(cmt->m_fStartTime) || !Finite(cmt->m_fEndTime)) return false;
  m_startTime = cmt->m_fStartTime;
  m_endTime = cmt->m_fEndTime;
  // This is the class's own m_name, the cinematic's. GetName, which the end event reports, still
  // returns the base class's name.
  m_name = cmt->m_sCMTName;
  m_elapsed = 0.0f;
  m_started = 0;
  return true;
}

void CMTAIAction::Update(float seconds) {
  m_elapsed += seconds;
  Man* owner = Owner();
  if (!owner) return;
  if (m_elapsed > m_startTime && !m_started) {
    // Set before the call, so the cinematic is tried once even if no instance comes back.
    m_started = 1;
    if (UCinematicDataInstance* instance = owner->PlayCinematic(m_name.c_str(), 0)) m_instanceId = instance->id;
  }
  // Not an else branch: with start 1 and end 2, a single update of 3 seconds plays and stops the
  // cinematic in the same call.
  if (m_elapsed > m_endTime && m_instanceId != 0) {
    UCinematicManager::StopInstanceGlobal(m_instanceId);
    Finish();
    m_instanceId = 0;
  }
}

// ---- slide

bool PosAIAction::Init(const AIData& data) {
  const auto* pos = dynamic_cast<const AIPosData*>(&data);
  if (!pos || !IsOwnKind(data) || !Finite(pos->m_kPos) || !Amount(pos->m_fSpeed)) return false;
  Man* owner = Owner();
  if (!owner) return false;
  m_goal = pos->m_kPos;
  m_speed = pos->m_fSpeed;
  m_rateFlag = pos->m_bAnimationFreChange ? 1 : 0;
  m_start = owner->GetPosition();
  // Already being at the goal counts as a failed Init, so InitAction destroys the action and no
  // end event follows.
  if (m_start.x == m_goal.x && m_start.y == m_goal.y && m_start.z == m_goal.z) return false;
  owner->SetFacing(GePoint{m_goal.x - m_start.x, m_goal.y - m_start.y}, true);
  if (m_rateFlag) owner->SetMoveSpeed(m_speed);
  owner->PlayAction(kRunAction);
  const float dx = m_goal.x - m_start.x, dy = m_goal.y - m_start.y, dz = m_goal.z - m_start.z;
  // A slide without speed arrives on its first update instead of never.
  m_duration = m_speed > 0.0f ? std::sqrt(dx * dx + dy * dy + dz * dz) / m_speed : 0.0f;
  return true;
}

void PosAIAction::Update(float seconds) {
  Man* owner = Owner();
  if (!owner) return;
  m_elapsed += seconds;
  // The position is always blended from the stored start, not added up step by step. A distance of
  // 10 at speed 5 lasts 2 seconds, so 0.5 seconds give t = 0.25; the cap at 1 makes the last
  // update land exactly on the goal.
  const float t = m_duration > 0.0f ? std::min(m_elapsed / m_duration, 1.0f) : 1.0f;
  owner->SetPosition(GePoint3{m_start.x * (1.0f - t) + m_goal.x * t, m_start.y * (1.0f - t) + m_goal.y * t,
                              m_start.z * (1.0f - t) + m_goal.z * t});
  if (t < 1.0f) return;
  owner->PlayAction(kStandAction);
  Finish();
}

// ---- turn

bool DirAIAction::Init(const AIData& data) {
  const auto* dir = dynamic_cast<const AIDirData*>(&data);
  if (!dir || !IsOwnKind(data) || !Finite(dir->m_kPos) || !Finite(dir->m_fAngleOffset)) return false;
  SetTarget(dir->m_ullTargetID, dir->m_kTargetType);
  m_point = dir->m_kPos;
  m_dirType = dir->m_kType;
  m_angleOffset = dir->m_fAngleOffset;
  return true;
}

// An unknown direction type or a missing target yields the origin.
GePoint3 DirAIAction::AimPoint() const {
  if (m_dirType == Dir_Pos) return m_point;
  if (m_dirType != Dir_Target) return GePoint3{0.0f, 0.0f, 0.0f};
  const Man* target = FindOwner(m_targetId, m_targetType);
  return target ? target->GetPosition() : GePoint3{0.0f, 0.0f, 0.0f};
}

void DirAIAction::Apply() {
  Man* owner = Owner();
  if (!owner) return;
  const GePoint3 aim = AimPoint(), at = owner->GetPosition();
  const float vx = aim.x - at.x, vy = aim.y - at.y;
  // Turns the planar direction clockwise for a positive offset: at 90 degrees, (1, 0) becomes (0,
  // -1). Height plays no part.
  const float a = m_angleOffset * kDegreesToRadians, c = std::cos(a), s = std::sin(a);
  owner->SetFacing(GePoint{c * vx + s * vy, -s * vx + c * vy}, true);
}

void DirAIAction::Begin() {
  Apply();
  // Finished before it is handed to the manager, the action still gets one Update in the next
  // pass, which applies the turn again and then reports the end.
  if (m_dirType == Dir_Pos) Finish();
}

void DirAIAction::Update(float) { Apply(); }

// ---- scale

bool ScaleAIAction::Init(const AIData& data) {
  const auto* scale = dynamic_cast<const AIScaleData*>(&data);
  if (!scale || !IsOwnKind(data) || !Amount(scale->m_fDuration) || !Finite(scale->m_fScale)) return false;
  m_duration = scale->m_fDuration;
  m_scale = scale->m_fScale;
  return true;
}

void ScaleAIAction::Update(float seconds) {
  Man* owner = Owner();
  if (!owner) return;
  // Keeps a duration of 0 from giving 0/0; such an action reaches its full scale almost at once.
  if (m_duration < kLeastDuration) m_duration = kLeastDuration;
  m_elapsed += seconds;
  const float t = std::min(m_elapsed / m_duration, 1.0f);
  // Blends from 1 to m_scale: scale 2 over 4 seconds gives 1.25 after 1 second. The factor is
  // pushed on every update, also after t has reached 1.
  owner->PushScaleFactor(m_scale * t + (1.0f - t));
}

// ---- the factory

AIActionFactory::AIActionFactory() {
  Register(AI_ACTION_FOLLOWTARGET, &Make<FollowTargetAction>);
  Register(AI_ACTION_LIVE_TIME, &Make<LiveAction>);
  Register(AI_ACTION_MOVE, &Make<MoveAIAction>);
  Register(AI_ACTION_CMT, &Make<CMTAIAction>);
  Register(AI_ACTION_POS, &Make<PosAIAction>);
  Register(AI_ACTION_DIR, &Make<DirAIAction>);
  Register(AI_ACTION_SCALE, &Make<ScaleAIAction>);
}

AIActionFactory& AIActionFactory::Instance() {
  static AIActionFactory factory;
  return factory;
}

void AIActionFactory::Register(int32_t type, Creator creator) {
  // emplace leaves an existing entry alone, so the first creator registered for a kind stays.
  if (creator) m_creators.emplace(type, creator);
}

std::unique_ptr<AIAction> AIActionFactory::Create(int32_t type) const {
  const auto it = m_creators.find(type);
  if (it == m_creators.end()) return nullptr;
  std::unique_ptr<AIAction> action = it->second();
  if (action) action->ResetDefaults();
  return action;
}

// ---- the manager

AIManager& AIManager::Instance() {
  static AIManager manager;
  return manager;
}

AIManager* GetAIManager() { return &AIManager::Instance(); }

std::unique_ptr<AIAction> AIManager::CreateAction(int32_t type, uint64_t ownerId, uint64_t targetId,
                                                  int32_t targetType) {
  std::unique_ptr<AIAction> action = AIActionFactory::Instance().Create(type);
  if (!action) return nullptr;
  // The owner is taken as client-only; for another character, SetOwner must be called again before
  // InitAction. The target only sticks in actions derived from TargetAIAction, and the manager
  // does not hold the action yet.
  action->SetOwner(ownerId, AI_Owner_ClientMan);
  action->SetTarget(targetId, targetType);
  action->SetId(AIAction::TakeNextId());
  return action;
}

bool AIManager::InitAction(std::unique_ptr<AIAction>& action, const AIData& data) {
  if (!action) return false;
  if (!action->Init(data)) {
    action.reset();
    return false;
  }
  action->Begin();
  return true;
}

// During a pass the action may be the very one whose Update is on the call stack, so it is parked
// alive in the graveyard instead of being deleted under its own code.
void AIManager::DropMain(Record& record) {
  if (!record.main) return;
  if (m_updating) {
    record.main->m_removed = true;
    m_graveyard.push_back(std::move(record.main));
  }
  record.main.reset();
}

void AIManager::DropSub(Record& record, size_t index) {
  if (m_updating) {
    // Slots stay while a pass walks them; the sweep erases them.
    record.subs[index]->m_removed = true;
    m_sweepNeeded = true;
    return;
  }
  record.subs.erase(record.subs.begin() + std::ptrdiff_t(index));
}

void AIManager::SetMainAction(std::unique_ptr<AIAction> action) {
  if (!action) return;
  Record& record = m_records[action->GetOwnerId()];
  // Takes back a RemoveOwner made earlier in the same pass; otherwise Sweep would erase the record
  // together with the new action.
  record.ownerRemoved = false;
  DropMain(record);
  record.main = std::move(action);
}

void AIManager::AddSubAction(std::unique_ptr<AIAction> action) {
  if (!action) return;
  Record& record = m_records[action->GetOwnerId()];
  record.ownerRemoved = false;
  record.subs.push_back(std::move(action));
}

void AIManager::StopMainAction(uint64_t ownerId) {
  const auto it = m_records.find(ownerId);
  if (it != m_records.end()) DropMain(it->second);
}

void AIManager::RemoveAction(uint64_t actionId) {
  for (auto& [owner, record] : m_records) {
    // Returns straight after the drop, because outside a pass DropSub erases from the list being
    // walked.
    if (IsLive(record.main.get()) && record.main->GetId() == actionId) return DropMain(record);
    for (size_t i = 0; i < record.subs.size(); ++i)
      if (IsLive(record.subs[i].get()) && record.subs[i]->GetId() == actionId) return DropSub(record, i);
  }
}

AIAction* AIManager::FindAction(uint64_t actionId) const {
  for (const auto& [owner, record] : m_records) {
    if (IsLive(record.main.get()) && record.main->GetId() == actionId) return record.main.get();
    for (const auto& sub : record.subs)
      if (IsLive(sub.get()) && sub->GetId() == actionId) return sub.get();
  }
  return nullptr;
}

void AIManager::RemoveOwner(uint64_t ownerId) {
  const auto it = m_records.find(ownerId);
  if (it == m_records.end()) return;
  // Erasing the record is left for Sweep during a pass, since Update may be holding an iterator
  // and a reference to it.
  if (!m_updating) {
    m_records.erase(it);
    return;
  }
  DropMain(it->second);
  for (auto& sub : it->second.subs)
    if (sub) sub->m_removed = true;
  it->second.ownerRemoved = true;
  m_sweepNeeded = true;
}

// A record outlives its actions: an owner whose actions have all ended still counts until
// RemoveOwner or Clear.
bool AIManager::HasOwner(uint64_t ownerId) const {
  const auto it = m_records.find(ownerId);
  return it != m_records.end() && !it->second.ownerRemoved;
}

AIAction* AIManager::GetMainAction(uint64_t ownerId) const {
  const auto it = m_records.find(ownerId);
  return it != m_records.end() && IsLive(it->second.main.get()) ? it->second.main.get() : nullptr;
}

std::vector<AIAction*> AIManager::GetSubActions(uint64_t ownerId) const {
  std::vector<AIAction*> out;
  const auto it = m_records.find(ownerId);
  if (it == m_records.end()) return out;
  for (const auto& sub : it->second.subs)
    if (IsLive(sub.get())) out.push_back(sub.get());
  return out;
}

void AIManager::Clear() {
  if (m_updating) {
    // RemoveOwner erases nothing during a pass, so this walk over the same map stays valid.
    for (auto& [owner, record] : m_records) RemoveOwner(owner);
    return;
  }
  m_records.clear();
}

// Handlers receive the event name, action id, action name and owner id, in that order.
void AIManager::FireEnd(const char* event, const AIAction& action) const {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, event,
                                GeLuaCopy<AxIdType>{AxIdType::FromValue(action.GetId()), "struct AxIdType *"},
                                action.GetName().c_str(),
                                GeLuaCopy<AxIdType>{AxIdType::FromValue(action.GetOwnerId()), "struct AxIdType *"});
}

void AIManager::Update(float seconds) {
  ++m_updating;
  // Records are never erased during a pass, so the walk stays good across the handlers (a record a
  // handler makes is walked when it sorts after the current one).
  for (auto it = m_records.begin(); it != m_records.end(); ++it) {
    Record& record = it->second;
    if (IsLive(record.main.get())) {
      record.main->Update(seconds);
      // Checked for null again because the update itself may have dropped the main action.
      if (record.main && record.main->IsFinished()) {
        // Moved out before the event, so the handler finds the main slot empty and can set a
        // successor, while the finished action stays alive until the handler returns.
        const std::unique_ptr<AIAction> done = std::move(record.main);
        FireEnd("MainActionEnd", *done);
      }
    }
    // Subs added by a handler wait for the next pass.
    const size_t count = record.subs.size();
    // Walked by index because AddSubAction may reallocate the vector during an update.
    for (size_t i = 0; i < count; ++i) {
      if (!IsLive(record.subs[i].get())) continue;
      record.subs[i]->Update(seconds);
      if (!record.subs[i]->IsFinished()) continue;
      const std::unique_ptr<AIAction> done = std::move(record.subs[i]);
      m_sweepNeeded = true;
      FireEnd("AIActionEnd", *done);
    }
  }
  // A counter, not a flag: if a handler runs Update again, the inner pass must not sweep slots the
  // outer one is still walking.
  if (--m_updating == 0) Sweep();
}

void AIManager::Sweep() {
  m_graveyard.clear();
  if (!m_sweepNeeded) return;
  m_sweepNeeded = false;
  for (auto it = m_records.begin(); it != m_records.end();) {
    Record& record = it->second;
    // Null slots are subs that ended and were moved out; marked ones were removed during the pass.
    record.subs.erase(std::remove_if(record.subs.begin(), record.subs.end(),
                                     [](const std::unique_ptr<AIAction>& a) { return !a || a->m_removed; }),
                      record.subs.end());
    if (record.ownerRemoved) {
      it = m_records.erase(it);
      continue;
    }
    ++it;
  }
}
