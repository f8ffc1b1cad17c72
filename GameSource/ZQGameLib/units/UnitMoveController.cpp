/*
 * Moves a unit along a searched route, a frame at a time, and carries it through straight dashes.
 * Update is the hub: it reads the local player's keys, lets the current tracker choose a point,
 * walks the route by the distance due, and then starts a new path if one was asked for. MoveTo
 * searches the route, StartFollowing enters the move state, Advance uses up distance, and
 * NextWaypoint picks the next segment or ends the walk. These share m_route and m_waypoint, the
 * index of the point being walked to. The local player reports its moves and stops, while other
 * units follow the route they hold and leave the move state after a short delay. DashMover runs
 * separately and sets positions directly.
 */
#include "GameSource/ZQGameLib/units/UnitMoveController.h"

#include <cmath>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/TargetTrackers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "net/GeNetClock.h"

namespace {

// Callbacks into the rest of the game. An entry can be unset, so test it before each call.
MoveControllerHooks g_moveHooks;
// The local player's key move direction, shared by every controller.
GePoint g_keyDirection{0.0f, 0.0f};

bool FiniteValue(float v) { return std::isfinite(v); }

// The local player behind a character (null for others), without a cast check per frame.
ManPlayer* LocalPlayerOf(Man* man) { return man && man->IsMainPlayer() ? static_cast<ManPlayer*>(man) : nullptr; }

float PlanarDistance(float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  return std::sqrt(dx * dx + dy * dy);
}
float PlanarDistance(const GePoint3& a, const GePoint3& b) { return PlanarDistance(a.x, a.y, b.x, b.y); }

// The cast drops the fraction towards zero, so 12.9 becomes 12 and -0.5 becomes 0.
MapPoint ToMapPoint(const GePoint3& p) { return MapPoint{int32_t(p.x), int32_t(p.y)}; }

void FireLuaEvent(const char* name) { GeLuaCall("FireEvent").CallString(name); }

// Asks without reporting, so a tracker's check shows the player no message.
bool TrackerOwnerCanMove(Man* owner, int32_t flags) {
  return owner && owner->GetMoveController().CanMove(flags, false);
}

// True for the local player in a cast that is past its wind-up and does not move the character. A
// wind-up does not block, because MoveByTracker and KeyStep cancel it.
bool TrackerBlockedByCast(Man* owner, int32_t) {
  auto* player = LocalPlayerOf(owner);
  return player && !player->IsCastMoving() && player->IsCasting() && !player->IsCastWindingUp();
}

// Trackers ask the character's controller; installed once with the first controller.
void InstallTrackerChecks() {
  // The lambda runs when the static is first initialised, so later controllers skip the
  // installation.
  static const bool installed = [] {
    TargetTracker::OwnerChecks checks;
    checks.canMove = TrackerOwnerCanMove;
    checks.blockedByCast = TrackerBlockedByCast;
    TargetTracker::SetOwnerChecks(checks);
    return true;
  }();
  (void)installed;
}

// Leaves degrees untouched and returns false when there is no scene or camera.
bool DefaultCameraHeading(float& degrees) {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr;
  if (!camera) return false;
  degrees = camera->GetYawDegrees();
  return true;
}

}  // namespace

void SetMoveControllerHooks(const MoveControllerHooks& hooks) { g_moveHooks = hooks; }
const MoveControllerHooks& GetMoveControllerHooks() { return g_moveHooks; }

// ---- controller

UnitMoveController::UnitMoveController() { InstallTrackerChecks(); }

UnitMoveController::~UnitMoveController() {
  m_tracker = nullptr;
  m_moveFailed.Clear();
}

bool UnitMoveController::IsLocal() const { return m_owner && m_owner->IsMainPlayer(); }

bool UnitMoveController::OwnerMoving() const { return m_owner && m_owner->IsMoving(); }

// Needs an owner; callers check it first.
void UnitMoveController::StopOwner() { m_owner->ChangeState(0, EXPORT_STATE_STOP); }

void UnitMoveController::CancelCurrentSpell() {
  if (auto* player = LocalPlayerOf(m_owner)) player->CancelCurrentSpell(false, false, true);
}

// Route points hold whole x and y without a height, so z is looked up from the ground.
GePoint3 UnitMoveController::WorldPoint(int32_t index) const {
  const MapPoint p = m_route.GetPoint(index);
  GePoint3 out{float(p.x), float(p.y), 0.0f};
  GetUnitGroundHeight(out.x, out.y, out.z);
  return out;
}

void UnitMoveController::Place(const GePoint3& point) {
  GePoint3 at = point;
  GetUnitGroundHeight(at.x, at.y, at.z);
  m_owner->SetPosition(at);
}

// The local player may turn at any time. Other units keep their facing while a facing lock or a
// position correction is on.
void UnitMoveController::Face(const GePoint& direction, bool local) {
  if (local || (!m_facingLock && !m_correcting)) m_owner->SetFacing(direction, true);
}

// A rejected step returns before the ticks move on, so the next accepted step measures its elapsed
// ticks from the last accepted one.
bool UnitMoveController::Update(float seconds) {
  if (!m_owner || !FiniteValue(seconds) || seconds <= kMinStep) return false;
  // Zero means no speed is set yet, so a zero given to SetSpeed is replaced here by the owner's
  // own speed.
  if (m_speed == 0.0f) m_speed = m_owner->GetMoveSpeed();
  m_prevTick = m_tick;
  m_tick = GetClientTick();
  const bool local = IsLocal();
  if (local) KeyStep(seconds);
  // A delayed stop, armed when a unit that is not the local player runs out of path.
  // StartFollowing sets the delay to zero, so a path arriving in time continues without a break in
  // the move state.
  if (m_idleDelay > 0.0f) {
    m_idleDelay -= seconds;
    if (m_idleDelay <= 0.0f) {
      m_idleDelay = 0.0f;
      StopOwner();
    }
  }
  // One timer serves all four flags, and passing the limit clears them together. A flag whose
  // release never comes therefore cannot hold the unit for good.
  if (m_facingLock || m_holdGuard || m_correcting || m_serverReturnMove) {
    m_guardTimer += seconds;
    if (m_guardTimer > kGuardSeconds) m_facingLock = m_holdGuard = m_correcting = m_serverReturnMove = 0;
  }
  bool stopReached = false;
  const float distance = StepMoveChanges(seconds, stopReached);
  GePoint3 target;
  bool retarget = false;
  // The tracker picks its point before the walk, but MoveTo uses it after the walk, so the new
  // path starts from this frame's final position.
  if (local) retarget = TrackerStep(seconds, target);
  else StepRemoteMoves(seconds);

  if (OwnerMoving()) {
    // A segment needs the point before the waypoint, so index 0 or -1 means there is nothing to
    // walk. A unit still in the move state is then stopped, unless its tracker holds that state
    // while waiting.
    if (distance > 1e-8f && m_waypoint >= 1) {
      Advance(distance, local);
    } else if (!m_tracker || !m_tracker->HoldsMoveState()) {
      if (local) StopOwner();
      else if (m_idleDelay <= 0.0f) m_idleDelay = kIdleDelay;
    }
  }
  if (local) {
    // Checked every frame without reporting. Being stunned or rooted in mid-walk ends the spell
    // and the tracking, and the new target is dropped.
    if (!CanMove(m_permissions, false)) {
      CancelCurrentSpell();
      EndTracking(false);
    } else if (retarget) {
      MoveTo(target);
    }
    if (stopReached) Halt();
    // Counts down to a postponed send. Halt clears the flag, so a halt in this same frame cancels
    // it.
    if (m_delayedSend) {
      m_delayedTimer -= seconds;
      if (m_delayedTimer <= 0.0f) {
        m_delayedSend = 0;
        ResyncFromSentPath();
      }
    }
  }
  // A revalidation asked for while the walk loop held the route runs now.
  if (m_revalidatePending) {
    m_revalidatePending = false;
    RevalidateRoute();
  }
  if (local) UpdateRouteTime(seconds);
  return true;
}

bool UnitMoveController::MoveTo(const GePoint3& point) {
  if (!m_owner) return false;
  bool wasMoving = false;
  // The old route goes without a stop message, because a new path normally replaces it. The
  // failure branches below must therefore send the stop themselves if the unit was moving.
  if (OwnerMoving()) {
    wasMoving = true;
    StopMovement(false);
  }
  // Cleared on each new path; KeyStep sets it again after its own call.
  m_keyMoveRoute = 0;
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!logic) return false;
  m_waypoint = m_firstSent = m_endSent = 0;
  const bool local = IsLocal();
  int32_t last = -1;
  const int32_t code = logic->FindPathForUnitVec(m_owner->GetId(), Layer(), m_passMode, m_route, m_owner->GetPosition(),
                                                 point, 1, last);
  // The search answers 0 on success, 3 for start and goal in one place, 4 for no way.
  if (code != 0 && code != 2) {
    // Being at the goal already is no failure to announce, so code 3 skips the event. Code 2 is
    // accepted like 0 and does not get here.
    if (local) {
      if (wasMoving) SendStop();
      if (code != 3) m_moveFailed.Raise(point);
    }
    return false;
  }
  m_route.SmoothAndDensify(Layer());
  // A walk needs at least one segment, which takes two points, and smoothing may have changed
  // their number.
  if (m_route.WaypointCount() < 2) {
    if (local && wasMoving) SendStop();
    return false;
  }
  if (local) {
    RequestSendMove(0, m_tick, false, kMaxSendPoints);
    FireMainPlayerMove();
  } else {
    // Nothing is sent for other units, so the whole route counts as sent. NextWaypoint does not
    // walk beyond m_endSent.
    m_firstSent = 0;
    m_endSent = m_route.WaypointCount();
  }
  StartFollowing();
  return true;
}

void UnitMoveController::StartFollowing() {
  if (m_route.WaypointCount() < 2) {
    StopMovement(false);
    return;
  }
  // Cancels a pending delayed stop, which would otherwise end the new walk partway.
  if (m_idleDelay >= 0.0f) m_idleDelay = 0.0f;
  if (!OwnerMoving()) {
    if (!m_owner->IsCastMoving()) m_owner->PlayStanceAction(true);
    m_owner->ChangeState(0, EXPORT_STATE_MOVE);
  }
  // NextWaypoint raises the index to 1, so the first segment runs from point 0 to point 1.
  m_waypoint = m_firstSent = 0;
  m_serverReturnMove = m_correcting = 0;
  // A speed override belongs to the route it was set for, so a new walk returns to the owner's own
  // speed.
  if (m_speedOverride) {
    m_speed = m_owner->GetMoveSpeed();
    m_owner->UpdateMoveAnimSpeed(m_speed);
    m_speedOverride = false;
  }
  NextWaypoint(m_tick);
}

// Returns true when the walk has ended. False also covers a failed send, so Advance checks
// m_waypoint as well before reading another segment.
bool UnitMoveController::NextWaypoint(uint32_t tick) {
  if (!m_owner) return false;
  const int32_t count = m_route.WaypointCount();
  if (m_endSent > count) m_endSent = count;
  int32_t end = m_endSent;
  bool result = false;
  // True when the sent part is used up. With m_endSent 5, waypoint 3 moves on to 4, but at 4 the
  // test holds, since 4 < 4 is false.
  if (!(end >= 1 && m_waypoint < end - 1)) {
    result = true;
    AxMapLogic* logic = GetCurrentMapLogic();
    if (!logic || !IsLocal()) {
      if (end != 0) Place(WorldPoint(m_waypoint));
      StopMovement(false);
      return true;
    }
    bool sent;
    // More of the route remains to be sent. The next part starts at the last point already sent:
    // with m_endSent 5 that is point 4, so the two parts join.
    if (end < count) {
      Place(WorldPoint(m_waypoint));
      sent = RequestSendMove(end - 1, tick, false, kMaxSendPoints);
    } else {
      // The route is finished, but it may be one leg of a journey through portals. If a further
      // leg is found, it is smoothed and sent as a new route, and numbering restarts at 0.
      if (!logic->ContinuePortalPath(m_route)) {
        if (end != 0) Place(WorldPoint(m_waypoint));
        StopMovement(false);
        return true;
      }
      m_route.SmoothAndDensify(Layer());
      m_waypoint = m_firstSent = end = 0;
      m_endSent = 0;
      sent = RequestSendMove(0, tick, true, kMaxSendPoints);
    }
    if (!sent) return false;
    result = false;
  }
  ++m_waypoint;
  // The override holds up to and including waypoint m_overrideEnd, and normal speed returns on the
  // segment after it.
  if (m_speedOverride && m_overrideEnd < m_waypoint) {
    m_speedOverride = false;
    SetSpeed(m_owner->GetMoveSpeed());
  }
  return result;
}

void UnitMoveController::Advance(float distance, bool local) {
  // Makes RevalidateRoute wait, since a new path now would replace the route under this loop. Both
  // ways out must clear it.
  m_walking = true;
  const GePoint3 position = m_owner->GetPosition();
  // Segments are measured on the plane; a placement finds its ground height.
  MapPoint a = m_route.GetPoint(m_waypoint - 1);
  // Distance is counted from the start of the segment. A unit 30 into a segment of 100 with a step
  // of 90 has 120 to spend: 100 finishes this segment and 20 goes into the next.
  float remaining = PlanarDistance(float(a.x), float(a.y), position.x, position.y) + distance;
  GePoint facing{0.0f, 0.0f};
  // The limit on rounds keeps many very short segments, or a waypoint that does not move on, from
  // looping endlessly in one frame.
  for (int32_t round = 0; round < kWalkRounds; ++round) {
    a = m_route.GetPoint(m_waypoint - 1);
    const MapPoint b = m_route.GetPoint(m_waypoint);
    const float ax = float(a.x), ay = float(a.y), bx = float(b.x), by = float(b.y);
    const float segment = PlanarDistance(ax, ay, bx, by);
    const NaviWaypoint& stored = m_route.Waypoints()[size_t(m_waypoint)];
    facing = GePoint{stored.dx, stored.dy};
    // A waypoint without a stored direction takes that of its segment. A segment of zero length
    // keeps the zero vector, which avoids dividing by zero.
    if (facing.x == 0.0f && facing.y == 0.0f && segment > 0.0f) facing = GePoint{(bx - ax) / segment, (by - ay) / segment};
    if (local && g_keyDirection.x != 0.0f && g_keyDirection.y != 0.0f) facing = g_keyDirection;
    if (segment > remaining) {
      const float t = remaining / segment;
      Face(facing, local);
      Place(GePoint3{ax + t * (bx - ax), ay + t * (by - ay), 0.0f});
      m_walking = false;
      return;
    }
    remaining -= segment;
    const uint32_t elapsed = m_tick - m_prevTick;
    // Dates the arrival back to when the point was passed. With 50 ticks elapsed, a step of 90 and
    // 20 left over, it was reached 50 * 20 / 90, so 11 whole ticks, before now.
    const uint32_t reached = m_tick - uint32_t(float(elapsed) * remaining / distance);
    if (NextWaypoint(reached) || m_waypoint <= 0) break;
  }
  m_walking = false;
  m_serverReturnMove = 0;
  Face(facing, local);
}

void UnitMoveController::StopMovement(bool sendStop) {
  if (!m_owner) return;
  // When the owner is not moving, everything below is skipped, including clearing the route and
  // sending a stop.
  if (!m_owner->GetBasicState() || !OwnerMoving()) {
    m_delayedSend = 0;
    return;
  }
  const bool local = IsLocal();
  // A tracker that holds the move state keeps the unit in it without a route, for example between
  // two paths of a chase. One that ends with its path does not.
  if (!m_tracker || !m_tracker->HoldsMoveState() || m_tracker->EndsWithPath()) {
    if (local) {
      // During key movement each new target passes through here, so the move state is kept and the
      // walk does not flicker. KeyStep ends it when the keys are released.
      if (!m_keyMoving) StopOwner();
    } else if (m_idleDelay <= 0.0f) {
      m_idleDelay = kIdleDelay;
    }
  }
  ClearMovePath();
  if (sendStop && local) {
    FireLuaEvent("ClosePathFindingForm");
    SendStop();
  }
  if (local) {
    if (!m_tracker || !m_tracker->HoldsMoveState() || !m_tracker->HasBegun()) FireLuaEvent("ClosePathFindingForm");
    ClearRouteDisplay();
  }
}

bool UnitMoveController::StopMove() {
  if (m_tracker) {
    // The tracker alone is keeping the unit in the move state here, with no route to end, so the
    // state is left directly.
    if (m_tracker->HoldsMoveState() && IsLocal() && m_waypoint <= 0 && OwnerMoving()) StopOwner();
    NiPointer<TargetTracker> held = m_tracker;
    held->Reset();
  }
  StopMovement(true);
  return true;
}

// Stops in place without sending a stop. The sent path and any delayed send are discarded, and the
// present spot becomes the last sent position.
bool UnitMoveController::Halt() {
  if (!m_owner) return false;
  EndTracking(false);
  StopMovement(false);
  m_delayedSend = 0;
  m_sentPath.ClearWaypoints();
  const GePoint3& at = m_owner->GetPosition();
  m_lastSentX = int32_t(at.x), m_lastSentY = int32_t(at.y);
  return true;
}

// Stops at a given point, unless the hold guard forbids moving the unit. A tracker that outlives
// its path is left running. The result is always 0.
int UnitMoveController::StopAt(int32_t x, int32_t y) {
  if (!m_owner) return 0;
  StopMovement(false);
  if (!m_holdGuard) {
    Place(GePoint3{float(x), float(y), 0.0f});
    m_lastSentX = x, m_lastSentY = y;
  }
  m_sentPath.ClearWaypoints();
  EndTracking(true);
  return 0;
}

void UnitMoveController::ClearMovePath() {
  m_route.Clear(GetCurrentMapLogic());
  // -1 marks the absence of a route, which the walking and revalidation checks rely on.
  m_waypoint = -1;
  m_serverReturnMove = 0;
}

void UnitMoveController::SetSpeed(float speed) {
  if (!m_owner || !FiniteValue(speed) || speed < 0.0f) return;
  m_speed = speed;
  m_owner->UpdateMoveAnimSpeed(speed);
}

void UnitMoveController::SetMoveLayer(int32_t layer) {
  if (layer >= 1 && layer <= 4) m_moveLayer = layer;
}

// Restarts the shared guard timer, so other guards that are on get a fresh period too.
void UnitMoveController::SetFacingLock(uint8_t lock) {
  if (!m_owner) return;
  m_facingLock = lock;
  m_guardTimer = 0.0f;
}

void UnitMoveController::SetServerReturnMove(bool on) {
  m_serverReturnMove = on ? 1 : 0;
  // The return guard lasts 8 s.
  if (on) m_guardTimer = -5.0f;
}

void UnitMoveController::GetDestination(int32_t& x, int32_t& y) const {
  if (m_route.WaypointCount() < 1) {
    x = y = -1;
    return;
  }
  const MapPoint goal = m_route.GetPoint(m_route.WaypointCount() - 1);
  x = goal.x, y = goal.y;
}

// ---- trackers

int UnitMoveController::MoveByTracker(TargetTracker* tracker) {
  // Trackers drive the local player's character; other units ignore the call.
  if (!m_owner || !tracker || !IsLocal()) return 0;
  NiPointer<TargetTracker> incoming = tracker;
  auto* player = LocalPlayerOf(m_owner);
  // A cast still winding up gives way to the move. Past that point the cast goes on, and a copy of
  // the tracker is queued for later.
  if ((tracker->GetPermissionFlags() & TargetTracker::kInterruptsCast) && !m_owner->IsCastMoving() && player &&
      player->IsCasting()) {
    if (player->IsCastWindingUp()) {
      player->CancelCast();
    } else {
      // Kinds that cannot be copied (spell targets) are not queued.
      NiPointer<TargetTracker> copy = tracker->Clone();
      if (copy && g_moveHooks.queueAction) g_moveHooks.queueAction(copy);
      return 0;
    }
  }
  if (OwnerMoving()) {
    // Repeating the same order keeps the running tracker, so the path is not searched again.
    if (m_tracker && m_tracker->HasBegun() && m_tracker->IsSame(tracker)) return 0;
    m_wasMovingOnRetarget = 1;
  } else {
    m_wasMovingOnRetarget = 0;
  }
  StopMovement(false);
  NiPointer<TargetTracker> old = m_tracker;
  m_tracker = nullptr;
  m_permissions = tracker->GetPermissionFlags();
  if (CanMove(tracker->GetPermissionFlags(), true)) {
    if (tracker->GetActionFlag()) {
      if (player) player->CancelCast();
      const int32_t action = m_owner->GetActionStateId();
      if (action != EXPORT_STATE_IDLE && action != EXPORT_STATE_ATTACK) m_owner->ChangeState(1, EXPORT_STATE_IDLE);
    }
    if (old && !old->IsSame(tracker)) old->OnExit();
    m_tracker = tracker;
    tracker->SetOwner(m_owner);
    StartTracking();
    // StopMovement above sent nothing. If the new tracker did not start a walk at once, the stop
    // must be sent here.
    if (!OwnerMoving() && m_wasMovingOnRetarget) SendStop();
    if (g_moveHooks.clearQueuedAction) g_moveHooks.clearQueuedAction();
  } else {
    CancelCurrentSpell();
    if (m_wasMovingOnRetarget) SendStop();
    if (old) old->OnExit();
  }
  return 0;
}

void UnitMoveController::ApplyTrackerOutcome(TargetTracker* tracker) {
  if (tracker->IsFinished()) {
    // Read before EndTracking, which resets the tracker.
    const bool stop = tracker->IsStopRequested();
    EndTracking(false);
    if (stop) StopMovement(true);
  }
}

void UnitMoveController::StartTracking() {
  // Lua may drop the tracker while it runs: hold it, and read the held one again after.
  NiPointer<TargetTracker> tracker = m_tracker;
  if (!tracker) return;
  GePoint3 point;
  // The tracker is applied only if it is still the current one, since its own calls may have
  // replaced it.
  if (tracker->Begin(point)) MoveTo(point);
  if (m_tracker == tracker) ApplyTrackerOutcome(tracker);
}

bool UnitMoveController::TrackerStep(float seconds, GePoint3& point) {
  NiPointer<TargetTracker> tracker = m_tracker;
  if (!tracker || !tracker->HoldsMoveState()) return false;
  const bool found = tracker->Update(seconds, point);
  if (m_tracker == tracker) ApplyTrackerOutcome(tracker);
  return found;
}

void UnitMoveController::TrackToTarget(const SpellTargetDesc& target, uint8_t actionFlag, int32_t permissions) {
  ++m_tracks;
  NiPointer<TargetTracker> tracker = new SpellTargetTracker(target);
  tracker->SetPermissionFlags(permissions);
  tracker->SetActionFlag(actionFlag);
  MoveByTracker(tracker);
}

// Resets the tracker but keeps it in m_tracker; DropTracker also lets it go.
void UnitMoveController::EndTracking(bool onlyIfEndsWithPath) {
  NiPointer<TargetTracker> tracker = m_tracker;
  if (!tracker || (onlyIfEndsWithPath && !tracker->EndsWithPath())) return;
  if (tracker->HoldsMoveState() && IsLocal() && m_waypoint <= 0 && OwnerMoving()) StopOwner();
  tracker->Reset();
}

void UnitMoveController::DropTracker(bool onlyIfEndsWithPath) {
  NiPointer<TargetTracker> tracker = m_tracker;
  if (!tracker || (onlyIfEndsWithPath && !tracker->EndsWithPath())) return;
  EndTracking(false);
  tracker->OnExit();
  // OnExit may have installed another tracker, and that one must stay.
  if (m_tracker == tracker) m_tracker = nullptr;
}

// Returns null when standing, without a tracker, or for a kind that cannot be copied.
TargetTracker* UnitMoveController::CloneActiveTracker() const {
  if (!OwnerMoving() || !m_tracker) return nullptr;
  return m_tracker->Clone();
}

void UnitMoveController::FireMainPlayerMove() { FireLuaEvent("MainPlayerMove"); }

// ---- permissions

bool UnitMoveController::CanMove(int32_t flags, bool report) const {
  // Each bit of flags selects one test: 1 stunned, 2 rooted, 4 general permission, 8 following a
  // team. A value of 3 tests the first two, 0 passes for any owner, and 255 tests all four. The
  // first failure decides, and its message is the one shown when report is set.
  if (!m_owner) return false;
  if ((flags & 1) && m_owner->IsStunned()) {
    if (report && g_moveHooks.reportCastFailure) g_moveHooks.reportCastFailure(6, "您处于眩晕状态");
    return false;
  }
  if ((flags & 2) && m_owner->IsRooted()) {
    if (report && g_moveHooks.reportCastFailure) g_moveHooks.reportCastFailure(7, "您被定身了");
    return false;
  }
  if (flags & 4) {
    bool may;
    // An installed hook replaces the built-in test entirely.
    if (g_moveHooks.mayMove) {
      may = g_moveHooks.mayMove(m_owner);
    } else {
      auto* player = LocalPlayerOf(m_owner);
      may = !(player && player->IsMoveForbidden()) && !Unit::IsDying(m_owner) && !m_owner->GetDashMover().IsHeld();
    }
    if (!may) {
      if (report && g_moveHooks.showScreenNotice) g_moveHooks.showScreenNotice("你现在不可移动！", 3);
      return false;
    }
  }
  if ((flags & 8) && g_moveHooks.isTeamFollowing && g_moveHooks.isTeamFollowing()) {
    if (report && g_moveHooks.showScreenNotice) g_moveHooks.showScreenNotice("你现在处于队伍跟随状态，不可移动！", 3);
    return false;
  }
  return true;
}

bool UnitMoveController::CanMainPlayerMove(int32_t flags, bool report) {
  AxObjectManager* objects = GetUnitObjectManager();
  const uint64_t id = GetMainPlayerId();
  // An object that is not a Man gives null from the cast, and the answer is then false.
  auto* player = objects && id != 0 ? dynamic_cast<Man*>(objects->FindById(id)) : nullptr;
  return player && player->GetMoveController().CanMove(flags, report);
}

// ---- keys

void UnitMoveController::SetMovingDirection(int32_t kind, int32_t flag) {
  if (kind < 0 || kind > 3) return;
  // The flag is inverted: 0 means the key is down, any other value means it is up.
  m_keys[kind] = flag == 0 ? 1 : 0;
}

GePoint UnitMoveController::GetKeyMoveDirection() { return g_keyDirection; }

GePoint3 UnitMoveController::GetKeyMoveTarget() const {
  float heading = 0.0f;
  const bool camera = g_moveHooks.cameraHeading ? g_moveHooks.cameraHeading(heading) : DefaultCameraHeading(heading);
  if (!camera || !m_owner || !FiniteValue(heading)) return GePoint3{0.0f, 0.0f, 0.0f};
  // Angles from the camera heading for key kinds 0 to 3, in degrees.
  static const float kOffsets[4] = {0.0f, 180.0f, -90.0f, 90.0f};
  GePoint v{0.0f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    if (!m_keys[i]) continue;
    const float a = (heading + kOffsets[i]) * 3.1415927f / 180.0f;
    // The sum is not normalised. At heading 0, keys 0 and 3 give about (1, 1), a target further
    // off than for one key. Opposite keys cancel, and the target is then practically the unit's
    // own spot.
    v.x += std::cos(a), v.y += std::sin(a);
  }
  const GePoint3 p = m_owner->GetPosition();
  GePoint3 k{p.x + kKeyReach * v.x + 0.01f, p.y + kKeyReach * v.y + 0.01f, 0.0f};
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!logic) return k;
  // Tries the full direction, then x alone, then y alone, so a character pushing diagonally into a
  // wall slides along it. If none can be walked straight, the full target is returned and the path
  // search looks for a way round.
  static const float kMasks[3][2] = {{1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
  for (const auto& m : kMasks) {
    const GePoint w{v.x * m[0], v.y * m[1]};
    // Skips a direction with almost no length, such as the y part when moving purely along x.
    if (w.x * w.x + w.y * w.y < 0.0001f) continue;
    const GePoint3 q{p.x + kKeyReach * w.x + 0.01f, p.y + kKeyReach * w.y + 0.01f, 0.0f};
    if (!logic->IsPointPassable(Layer(), int32_t(q.x), int32_t(q.y))) continue;
    if (logic->IsStraightWalkable(Layer(), m_passMode, ToMapPoint(p), ToMapPoint(q))) return q;
  }
  return k;
}

void UnitMoveController::KeyStep(float seconds) {
  auto* player = LocalPlayerOf(m_owner);
  if (m_keys[0] || m_keys[1] || m_keys[2] || m_keys[3]) {
    if (g_moveHooks.clearPendingCast) g_moveHooks.clearPendingCast();
    if (g_moveHooks.clearQueuedAction) g_moveHooks.clearQueuedAction();
    m_keyTimer += seconds;
    const GePoint3 target = GetKeyMoveTarget();
    const GePoint3& p = m_owner->GetPosition();
    // Refreshed every frame while a key is held, even when no new path is due, because Advance
    // turns the character by it.
    g_keyDirection = GePoint{target.x - p.x, target.y - p.y};
    // Limits how often a held key starts a path search.
    if (m_keyTimer <= kKeyHoldSeconds) return;
    if (!m_owner->IsCastMoving() && player) {
      if (player->IsCastWindingUp()) {
        player->CancelCast();
      } else if (player->IsCasting()) {
        // Remembers that the cast held back the keys, so that releasing them can resume the attack
        // below.
        m_castBlockedKey = 1;
        m_keyTimer = 0.0f;
        return;
      }
    }
    if (CanMove(255, false)) {
      m_keyTimer = 0.0f;
      DropTracker(true);
      if (player) player->CancelCast();
      // Must be set before MoveTo, whose StopMovement then leaves the move state alone.
      m_keyMoving = 1;
      MoveTo(target);
      // Must come after MoveTo, which clears it.
      m_keyMoveRoute = 1;
    } else {
      // The next try comes once the rest of the time up to kKeyHoldSeconds has passed.
      m_keyTimer = kKeyRetrySeconds;
    }
    return;
  }
  g_keyDirection = GePoint{0.0f, 0.0f};
  m_keyTimer = 0.0f;
  if (m_keyMoving) {
    m_keyMoving = 0;
    if (OwnerMoving()) {
      SendStop();
      StopOwner();
      ClearMovePath();
    }
  }
  if (m_castBlockedKey) {
    const uint64_t target = player ? player->GetTargetId() : 0;
    // Keys pressed during a cast may have interrupted the fight, so auto attack takes up the
    // selected target again if it is an enemy.
    if (player && g_moveHooks.isAutoAttackOn && g_moveHooks.isAutoAttackOn() && target != 0 && g_moveHooks.isEnemy &&
        g_moveHooks.isEnemy(target))
      player->AttackTarget(target);
    m_castBlockedKey = 0;
  }
}

// ---- route revalidation

void UnitMoveController::RevalidateRoute() {
  if (!m_owner || !IsLocal()) return;
  // The walk loop holds the route: revalidate at the end of the update.
  if (m_walking) {
    m_revalidatePending = true;
    return;
  }
  // The signed difference stays right when the tick counter wraps: a send at 0xFFFFFFFB and a
  // present tick of 5 give 10.
  if (int32_t(m_tick - m_sendTick) < kRevalidateTicks) return;
  const int32_t count = m_route.WaypointCount();
  if (m_waypoint < 0 || m_waypoint >= count || m_speedOverride || m_correcting) return;
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!logic || logic->GetCellWidth() <= 0 || logic->GetCellHeight() <= 0) return;
  const GePoint3 position = m_owner->GetPosition();
  const MapPoint at = ToMapPoint(position);
  MapPoint q = m_route.GetPoint(m_waypoint);
  const int32_t cw = logic->GetCellWidth(), ch = logic->GetCellHeight();
  // Within the waypoint's own cell there is no stretch worth testing.
  if (at.x / cw == q.x / cw && at.y / ch == q.y / ch) return;
  MapPoint from = at;
  int32_t index = m_waypoint;
  // Tests the route ahead, leg by leg. It is accepted at the last point or beyond the distance
  // limit; a blocked point or leg leaves the loop and causes a new search.
  while (logic->IsPointPassable(Layer(), q.x, q.y) && logic->IsStraightWalkable(Layer(), m_passMode, from, q)) {
    // Widened to 64 bits so that the squares cannot overflow.
    const int64_t dx = int64_t(q.x) - at.x, dy = int64_t(q.y) - at.y;
    if (dx * dx + dy * dy > kRevalidateSquared) return;
    if (index >= count - 1) return;
    from = q;
    q = m_route.GetPoint(++index);
  }
  // Copied first, because MoveTo clears the route it comes from.
  const MapPoint goal = m_route.GetPoint(count - 1);
  MoveTo(GePoint3{float(goal.x), float(goal.y), 0.0f});
}

// ---- route display

void UnitMoveController::BuildRoutePoints(std::vector<GePoint>& points) const {
  points = m_route.ToPointList();
  const auto& portals = m_route.PortalPoints();
  const int32_t total = int32_t(portals.size());
  // With 5 portal points and 2 consumed, the loop adds indices 2, 1 and 0. Portal points are in
  // cells, so they are scaled to map units.
  const int32_t consumed = m_route.GetConsumedPortals() > 0 ? m_route.GetConsumedPortals() : 0;
  // Counted from the start end of the list; the rest, walking towards the goal at index 0.
  for (int32_t i = total - consumed - 1; i >= 0; --i)
    points.push_back(GePoint{float(portals[size_t(i)]->x * AxMapLogic::kCellSize),
                             float(portals[size_t(i)]->y * AxMapLogic::kCellSize)});
}

void UnitMoveController::ShowRoute(bool hidden) {
  bool draw = !hidden;
  std::vector<GePoint> points;
  if (!hidden) {
    BuildRoutePoints(points);
    // Too few points draw no line, but the count is not zero, so the views are still shown and the
    // road mark is still placed.
    if (points.size() < size_t(kMinDrawnPoints)) draw = false;
  }
  const size_t count = points.size();
  MiniMapRouteView* mini = m_miniMapDisplay && g_moveHooks.miniMap ? g_moveHooks.miniMap() : nullptr;
  WorldMapRouteView* world = m_worldMapDisplay && g_moveHooks.worldMap ? g_moveHooks.worldMap() : nullptr;
  if (mini) {
    mini->ResetRoute(draw);
    if (draw) {
      for (const GePoint& p : points) mini->AddRoutePoint(p.x, p.y);
      mini->FinishRoute();
    }
  }
  if (world) world->SetRoute(draw, points);
  if (IsLocal() && g_moveHooks.refreshLocalPath) g_moveHooks.refreshLocalPath();
  // Reached with no points when hiding, after the views were reset above.
  if (count == 0) return;
  if (mini) mini->ShowRoute(true);
  if (world) world->ShowRoute(true);
  int32_t x = -1, y = -1;
  GetDestination(x, y);
  if (m_tracker && m_tracker->IsCursorTracker() && g_moveHooks.placeRoadMark) {
    GePoint3 at{float(x), float(y), 0.0f};
    GetUnitGroundHeight(at.x, at.y, at.z);
    g_moveHooks.placeRoadMark(at);
  }
}

// Ignores the display switches, so a route drawn before a map was switched off is cleared as well.
void UnitMoveController::ClearRouteDisplay() {
  ++m_routeClears;
  MiniMapRouteView* mini = g_moveHooks.miniMap ? g_moveHooks.miniMap() : nullptr;
  WorldMapRouteView* world = g_moveHooks.worldMap ? g_moveHooks.worldMap() : nullptr;
  if (mini) mini->ResetRoute(false);
  if (world) world->SetRoute(false, {});
  if (mini) mini->ShowRoute(false);
  if (world) world->ShowRoute(false);
  if (IsLocal() && g_moveHooks.refreshWorldPathOrHide) g_moveHooks.refreshWorldPathOrHide();
}

void UnitMoveController::UpdateRouteTime(float seconds) {
  if (!IsLocal()) return;
  MiniMapRouteView* mini = g_moveHooks.miniMap ? g_moveHooks.miniMap() : nullptr;
  if (!OwnerMoving()) {
    if (mini) mini->SetRemainingTime(0.0f, true);
    return;
  }
  m_routeTime += seconds;
  // The remaining time is recomputed at intervals, not every frame.
  if (m_routeTime <= kRouteTimeSeconds) return;
  m_routeTime = 0.0f;
  std::vector<GePoint> points;
  BuildRoutePoints(points);
  float time = 0.0f;
  const int32_t i = m_waypoint;
  if (i >= 0 && size_t(i) < points.size()) {
    // Differences are whole units before they are squared.
    auto span = [](float ax, float ay, float bx, float by) {
      const double dx = double(int32_t(bx - ax)), dy = double(int32_t(by - ay));
      return std::sqrt(dx * dx + dy * dy);
    };
    const GePoint3 at = m_owner->GetPosition();
    // Adds the way to the next waypoint to all later stretches, portal points included. With 300
    // and then 600 units at speed 300, the result is 3 seconds. Without a waypoint or speed it
    // stays 0.
    double d = span(at.x, at.y, points[size_t(i)].x, points[size_t(i)].y);
    for (size_t k = size_t(i) + 1; k < points.size(); ++k)
      d += span(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y);
    if (m_speed > 0.0001f) time = float(d / m_speed);
  }
  if (mini) mini->SetRemainingTime(time, m_longRoute != 0);
}

// ---- dash mover

namespace {
int32_t (*g_spellKindSource)(UCinematicDataInstance*) = nullptr;
void (*g_displacementEnd)(UCinematicDataInstance*) = nullptr;
}  // namespace

void DashMover::SetSpellKindSource(int32_t (*source)(UCinematicDataInstance*)) { g_spellKindSource = source; }
void DashMover::SetDisplacementEndNotice(void (*notice)(UCinematicDataInstance*)) { g_displacementEnd = notice; }

DashMover::~DashMover() = default;

void DashMover::SetHeld(bool held) {
  m_held = held ? 1 : 0;
  // Each new hold restarts the full period, which runs down in Update while no dash is under way.
  if (held) m_holdLeft = kHoldSeconds;
}

void DashMover::EndNotice() {
  if (!m_spell) return;
  // The member is cleared before the callback, so each spell is reported once even if the callback
  // starts another dash. The local pointer keeps the spell alive meanwhile.
  NiPointer<UCinematicDataInstance> spell = m_spell;
  m_spell = nullptr;
  if (g_displacementEnd) g_displacementEnd(spell);
}

void DashMover::Start(const GePoint3& target, UCinematicDataInstance* spell) {
  if (!m_owner) return;
  if (!FiniteValue(target.x) || !FiniteValue(target.y) || !FiniteValue(target.z)) return;
  m_start = m_owner->GetPosition();
  m_target = target;
  m_elapsed = 0.0f;
  // A dash that replaces another first reports the end of the earlier spell.
  EndNotice();
  m_spell = spell;
  if (spell) m_spellKind = g_spellKindSource ? g_spellKindSource(spell) : -1;
  const float d = PlanarDistance(m_start, m_target);
  // A zero distance gives a zero duration, and the next Update then lands on the target at once.
  m_duration = d / (m_spellKind == kFastKind ? kFastSpeed : kSpeed);
  if (d > 0.00001f) m_owner->SetFacing(GePoint{(m_target.x - m_start.x) / d, (m_target.y - m_start.y) / d}, true);
  m_dashing = 1;
}

bool DashMover::Update(float seconds) {
  if (!m_owner) return false;
  if (!FiniteValue(seconds) || seconds < 0.0f) return true;
  if (m_dashing) {
    m_elapsed += seconds;
    // A cap on time, so a very long dash jumps to its target instead of going on.
    if (m_elapsed > kMaxSeconds) {
      m_owner->SetPosition(m_target);
      m_dashing = m_held = 0;
      m_owner->PlayStanceAction(true);
    } else if (m_duration > 0.00001f && m_elapsed / m_duration < 1.0f) {
      // The share of the dash covered. From x 100 to 300 in 0.5 s, 0.2 s gives 0.4 and x 180.
      // Height follows the ground on the way, while the end point uses the target's own z.
      const float t = m_elapsed / m_duration;
      GePoint3 at{m_start.x * (1.0f - t) + m_target.x * t, m_start.y * (1.0f - t) + m_target.y * t, 0.0f};
      GetUnitGroundHeight(at.x, at.y, at.z);
      m_owner->SetPosition(at);
      return true;
    } else {
      m_owner->SetPosition(m_target);
      Stop();
    }
    // Both ways of finishing report here; a dash still under way has already returned.
    EndNotice();
  } else if (m_held) {
    m_holdLeft -= seconds;
    if (m_holdLeft <= 0.0f) m_held = 0;
  }
  return true;
}

// Leaves the unit where it is and gives no end notice itself; Update does that after calling it.
void DashMover::Stop() {
  m_dashing = m_held = 0;
  if (m_owner) m_owner->PlayStanceAction(true);
}
