// The movement controller's exchange with the server: the local player's move requests and
// stops, its own corrections, the routes and corrections the server broadcasts for others, the
// scheduled speed changes and stops, and the latency compensation of broadcast routes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/UnitMoveController.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/util/GeLog.h"
#include "net/GeNetClock.h"
#include "net/NetSystem.h"

namespace {

constexpr int32_t kActionIdle = 3;
constexpr int32_t kActionPick = 7;
constexpr int32_t kActionTalk = 8;
// Reason codes in the server's position messages: place and idle put the character on the spot,
// accepted asks for nothing, and the two return codes start a timed walk back in OnBcMoveSync.
constexpr int32_t kReasonPlace = -6101;
constexpr int32_t kReasonIdle = -6102;
constexpr int32_t kReasonAccepted = -6103;
constexpr int32_t kReasonFastReturn = -6106;
constexpr int32_t kReasonReturn = -6107;
// Seconds credited to a correction of a character that is not another player. Being above 0, it
// lets the correction apply at once instead of waiting in m_pendingMoves.
constexpr float kOtherDelay = 0.5f;
constexpr int32_t kCorrectionCells = 20;
constexpr int32_t kSamePlace = 3;  // the path search's answer for start and goal in one place
// Scheduled changes: at most this many queued per character, none timed more than this far ahead.
constexpr size_t kMaxMoveChanges = 64;
constexpr int32_t kMoveChangeAheadSeconds = 60;

// Ticks per second of the client clock; the server's usual 50 while no tick timer runs.
int32_t TicksPerSecond() {
  const int rate = GetTickRate();
  return rate > 0 ? rate : 50;
}

// Ticks from `from` to the client tick now, never negative.
int64_t TicksSince(uint32_t from) { return std::max<int64_t>(0, int64_t(GetClientTick()) - int64_t(from)); }

// The latency of a server stamp in ticks: delay + now - stamp + 1, in 64 bits.
int64_t LatencySample(uint32_t stamp) {
  // With a delay of 5, the clock at 1000 and a stamp of 995 the sample is 11. A stamp ahead of the
  // clock can give a negative sample; callers disregard samples below 0 or from kLatencySamples
  // up.
  return int64_t(GetMeasuredDelay()) + int64_t(GetClientTick()) - int64_t(stamp) + 1;
}

int64_t LatencyAverage() {
  const MoveLatencyWindow& window = GetMoveLatencyWindow();
  // Integer mean in ticks; an empty window answers 0 rather than dividing by zero.
  return window.Count() > 0 ? window.Sum() / window.Count() : 0;
}

float Planar(float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  return std::sqrt(dx * dx + dy * dy);
}

// Codes 0 and 2 count as a usable route. kSamePlace is not among them, so a caller for which
// standing on the goal is fine has to test for it separately.
bool FindOk(int32_t code) { return code == 0 || code == 2; }

// Exact comparison: a character a fraction of a unit off the integer point does not count as
// standing there.
bool AtPoint(const Man* man, int32_t x, int32_t y) {
  const GePoint3& at = man->GetPosition();
  return at.x == float(x) && at.y == float(y);
}

GePoint3 GroundPoint(int32_t x, int32_t y) {
  GePoint3 p{float(x), float(y), 0.0f};
  GetUnitGroundHeight(p.x, p.y, p.z);
  return p;
}

// The point reached after `distance` along the path (its end when the path is shorter).
MapPoint PointAlong(const CNaviPath& path, float distance, int32_t rounds) {
  // The path must hold at least one point. On (0,0), (100,0), (100,100) a distance of 150 uses up
  // the first 100, leaves 50 of the next segment and gives (100,50); fractions are cut off.
  const int32_t n = path.WaypointCount();
  MapPoint a = path.GetPoint(0);
  for (int32_t i = 1; i < n && i <= rounds; ++i) {
    const MapPoint b = path.GetPoint(i);
    const float segment = Planar(float(a.x), float(a.y), float(b.x), float(b.y));
    if (segment > distance) {
      const float t = segment > 0.0f ? distance / segment : 0.0f;
      return MapPoint{int32_t(float(a.x) + t * float(b.x - a.x)), int32_t(float(a.y) + t * float(b.y - a.y))};
    }
    distance -= segment;
    a = b;
  }
  return path.GetPoint(n - 1);
}

}  // namespace

bool IsManTalking(const Man* man) {
  return man && man->GetActionStateObject() && man->GetActionStateId() == kActionTalk;
}

// ---- the local player's requests

bool UnitMoveController::RequestSendMove(int32_t first, uint32_t tick, bool withPosition, int32_t maxPoints) {
  if (!m_owner) return true;
  // A client clock that restarted below the last send tick would make TicksSince answer 0 until it
  // caught up, and every request would be put off; zeroing the tick ends that.
  if (GetClientTick() < m_sendTick) m_sendTick = 0;
  if (!m_resync) {
    const int64_t elapsed = TicksSince(m_sendTick);
    // Within 20 ticks of the last send the request is only scheduled. With 5 ticks gone at 50
    // ticks a second the timer gets 15 / 50 = 0.3 s.
    if (elapsed < kSendTicks) {
      m_delayedSend = 1;
      m_delayedTimer = float(kSendTicks - elapsed) / float(TicksPerSecond());
      m_endSent = m_route.WaypointCount();
      return true;
    }
    // A direct send needs that no delayed send is waiting and that the server has nearly walked
    // off the sent path. Otherwise the server is still under way on an older path, and the new
    // route must be fitted to that walk below.
    if (!m_delayedSend && !SentPathCovers()) {
      SendMovePath(first, tick, withPosition, maxPoints);
      return true;
    }
  } else if (!SentPathCovers()) {
    SendMovePath(first, tick, withPosition, maxPoints);
    return true;
  }
  // Here the server's walk and the route differ, so the route is replanned from where the server
  // should have the character. The replan may itself send through SendMovePath even though the
  // answer is false.
  m_endSent = m_route.WaypointCount();
  ResyncFromSentPath();
  return false;
}

void UnitMoveController::SendMovePath(int32_t first, uint32_t tick, bool withPosition, int32_t maxPoints) {
  // Both flags drop before the early return, so a call with an empty route also cancels the
  // delayed send.
  m_delayedSend = 0;
  m_resync = 0;
  SCENE_MOVE request;
  std::memset(&request, 0, sizeof request);
  const int32_t count = m_route.WaypointCount();
  if (count <= 0 || !m_owner) return;
  int32_t n = std::min(maxPoints, kMaxSendPoints);
  const int32_t i = std::max(first, 0);
  m_firstSent = i;
  // m_sentPath mirrors what goes out in this request. SentPathCovers and ResyncFromSentPath later
  // estimate the server's progress from it, so each point put in the request must be appended here
  // too.
  m_sentPath.Clear(GetCurrentMapLogic());
  int32_t k = 0;
  if (withPosition) {
    const GePoint3& at = m_owner->GetPosition();
    const int32_t px = int32_t(at.x), py = int32_t(at.y);
    // The position takes slot 0, one before route point first, so m_firstSent steps back by one
    // (to -1 for first 0) and one route point fewer fits: 19 of 20.
    --m_firstSent;
    --n;
    request.movepath[0].x = px;
    request.movepath[0].y = py;
    m_sentPath.AppendPoint(px, py);
    m_lastSentX = px, m_lastSentY = py;
    k = 1;
  }
  // Exclusive end in the route. The inner maximum covers a maxPoints of 0 with the position, where
  // n has become -1.
  const int32_t end = std::min(i + std::max(n, 0), count);
  request.speed = uint32_t(int32_t(m_owner->GetMoveSpeed()));
  for (int32_t j = i; j < end && k < kMaxSendPoints; ++j) {
    const MapPoint p = m_route.GetPoint(j);
    // A point equal to the one before it takes no slot, so request.num can be smaller than the
    // span of route points that m_endSent closes.
    if (k > 0 && request.movepath[k - 1].x == p.x && request.movepath[k - 1].y == p.y) continue;
    request.movepath[k].x = p.x;
    request.movepath[k].y = p.y;
    m_sentPath.AppendPoint(p.x, p.y);
    m_lastSentX = p.x, m_lastSentY = p.y;
    ++k;
  }
  m_endSent = end;
  request.num = uint32_t(k);
  ++m_pathSequence;
  // The sequence restarts at 1 before it could wrap to 0. The message carries its low 32 bits, and
  // OnMoveSync compares with the same cut.
  if (m_pathSequence == ~uint64_t(0)) m_pathSequence = 1;
  request.pathID = uint32_t(m_pathSequence);
  SetNextStamp(tick);
  m_sendTick = GetClientTick();
  // A new request allows one more SendStop and makes the sent path a valid measure again after a
  // speed change.
  m_stopSent = 0;
  m_speedChanged = 0;
  SendNetMessage(SCENE_MSGID_MOVE, &request, int(sizeof request));
  ++m_sends;
  if (IsLocal()) {
    // Judged on the whole route, not the sent batch: 6000 units at speed 500 take 12 s, above the
    // limit of 10, so the route is long. The speed test keeps a standing speed of 0 out of the
    // division.
    m_longRoute = m_speed > 0.0001f && m_route.Length() / m_speed > kLongRouteSeconds ? 1 : 0;
    ShowRoute(m_keyMoving != 0 || m_keyMoveRoute != 0);
  }
  m_lastRequestTick = tick;
}

void UnitMoveController::SendStop(uint32_t tick) {
  // m_stopSent stays up until SendMovePath clears it, so repeated stops after one request cost a
  // single message.
  if (!m_owner || m_stopSent) return;
  m_stopSent = 1;
  const GePoint3& at = m_owner->GetPosition();
  SCENE_STOP_MOVE stop;
  stop.position.x = int32_t(at.x);
  stop.position.y = int32_t(at.y);
  SetNextStamp(tick);
  // After a stop the server has no path left to walk. With the mirror empty, SentPathCovers
  // answers false and a resync starts from the stop position kept in m_lastSentX and m_lastSentY.
  m_sentPath.ClearWaypoints();
  m_lastSentX = stop.position.x, m_lastSentY = stop.position.y;
  SendNetMessage(SCENE_MSGID_STOP_MOVE, &stop, int(sizeof stop));
  ++m_stopsSent;
}

bool UnitMoveController::SentPathCovers() const {
  const int32_t n = m_sentPath.WaypointCount();
  // After a speed change the time since the send no longer tells how far the server has walked, so
  // the sent path is not relied on until the next request.
  if (n == 0 || m_speedChanged || !m_owner) return false;
  float left = m_owner->GetMoveSpeed() * float(TicksSince(m_sendTick)) / float(TicksPerSecond());
  for (int32_t i = 1; i < n && i <= kWalkRounds; ++i) {
    const MapPoint a = m_sentPath.GetPoint(i - 1), b = m_sentPath.GetPoint(i);
    const float segment = Planar(float(a.x), float(a.y), float(b.x), float(b.y));
    // At speed 500, 2 s after the send, 1000 units are walked: a single segment of 1400 leaves 400
    // and covers, one of 1200 leaves 200 and does not. Standing on any segment before the last
    // counts as covering without measuring the rest.
    if (segment > left) return i < n - 1 || segment - left > kCoverReach;
    left -= segment;
  }
  return false;
}

void UnitMoveController::ResyncFromSentPath() {
  if (!m_owner) return;
  ++m_resyncs;
  // While the flag is up, RequestSendMove skips its 20-tick wait, so a request made during the
  // replan is not put off. It is lowered afterwards because the replan may end without a send.
  m_resync = 1;
  // With fewer than two sent points there is no walk to measure, so the last point told to the
  // server stands for its position.
  MapPoint e{m_lastSentX, m_lastSentY};
  if (m_sentPath.WaypointCount() >= 2) {
    const float walked = m_owner->GetMoveSpeed() * float(TicksSince(m_sendTick)) / float(TicksPerSecond());
    e = PointAlong(m_sentPath, walked, kWalkRounds);
  }
  ReplanFrom(e.x, e.y);
  m_resync = 0;
}

// ---- corrections

void UnitMoveController::ReplanFrom(int32_t x, int32_t y) {
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!m_owner || !logic) return;
  const GePoint3 p = m_owner->GetPosition();
  const GePoint3 from{float(x), float(y), 0.0f};
  int32_t last = -1;
  if (m_route.WaypointCount() > 0) {
    m_waypoint = -1;
    // The goal is copied out first because the search below writes its result into the same
    // m_route.
    const MapPoint goal = m_route.GetPoint(m_route.WaypointCount() - 1);
    const int32_t code = logic->FindPathForUnitVec(m_owner->GetId(), Layer(), m_passMode, m_route, from,
                                                   GePoint3{float(goal.x), float(goal.y), 0.0f}, 1, last);
    // The new route starts at the server's point, not at the character. MergeCorrection ties the
    // character's own position to it, and when that fails the character is placed on the server's
    // point.
    if (FindOk(code) && !MergeCorrection(int32_t(p.x), int32_t(p.y))) StopAt(x, y);
    return;
  }
  // Nothing is left to walk on this side, so a path is planned for the server alone: from its
  // estimated point to where the character stands.
  const int32_t code = logic->FindPathForUnitVec(m_owner->GetId(), Layer(), m_passMode, m_route, from, p, 1, last);
  // The character stands where the server's walk ends (a walk finished before a delayed send came
  // due): nothing to correct, and a tracker that has yet to see the arrival keeps going.
  if (code == kSamePlace) {
    m_sentPath.ClearWaypoints();
    return;
  }
  if (!FindOk(code)) {
    StopAt(x, y);
    return;
  }
  m_route.SmoothAndDensify(Layer());
  if (m_route.WaypointCount() < 2) {
    StopAt(x, y);
    return;
  }
  m_sendTick = 0;
  SendMovePath(0, GetClientTick(), false, kMaxSendPoints);
  // m_route served only to carry the points into SendMovePath, which keeps its own copy in
  // m_sentPath. Left in place, it would stand as a route of the character's own.
  m_route.Clear(logic);
}

// Expects m_route to start at the server's point, with (x, y) the character's position. The server
// is sent that route, while the character takes its own way to route point i and follows the rest
// from there. A false answer leaves the caller to place the character.
bool UnitMoveController::MergeCorrection(int32_t x, int32_t y) {
  if (!m_owner) return false;
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!logic) return true;
  m_route.SmoothAndDensify(Layer());
  if (m_route.WaypointCount() < 2) return false;
  const int32_t i = m_route.FindProgressIndex(MapPoint{x, y});
  if (i < 0 || i >= m_route.WaypointCount()) return false;
  // This must go out before m_route is rebuilt: the server walks from its own point, not along the
  // character's joining way. The call also sets m_endSent, on which the code below relies.
  SendMovePath(0, GetClientTick(), false, kMaxSendPoints);
  // The joining point lies past the batch just sent, so the character is put at the route's start
  // and walks the server's way instead.
  if (m_endSent - 1 < i) {
    Place(WorldPoint(0));
    StartFollowing();
    return true;
  }
  std::vector<NaviWaypoint> copy = m_route.Waypoints();
  m_route.ClearWaypoints();
  m_waypoint = -1;
  m_serverReturnMove = 0;
  const int32_t sentEnd = m_endSent;
  // True when the batch holds only part of the route. The old length then measures the server's
  // way to the batch's end, where both walks should meet.
  const bool over = sentEnd < int32_t(copy.size());
  float old = 0.0f;
  if (over) {
    for (int32_t j = 1; j < sentEnd; ++j)
      old += Planar(float(copy[size_t(j - 1)].x), float(copy[size_t(j - 1)].y), float(copy[size_t(j)].x),
                    float(copy[size_t(j)].y));
  }
  CNaviPath temp;
  int32_t last = -1;
  const NaviWaypoint& target = copy[size_t(i)];
  const int32_t code = logic->FindPathForUnitVec(m_owner->GetId(), Layer(), m_passMode, temp,
                                                 GePoint3{float(x), float(y), 0.0f},
                                                 GePoint3{float(target.x), float(target.y), 0.0f}, 1, last);
  if (FindOk(code)) {
    temp.SmoothAndDensify(Layer());
    if (temp.WaypointCount() < 2) return false;
    for (const NaviWaypoint& w : temp.Waypoints()) m_route.AppendWaypoint(w);
  } else if (code == 3) {
    m_route.AppendPoint(x, y);
  } else {
    // From the rebuild on, a false answer leaves m_route empty or without its goal, so callers
    // cannot resume the former walk.
    return false;
  }
  bool reached = false;
  for (int32_t j = i + 1; j < int32_t(copy.size()); ++j) {
    m_route.AppendWaypoint(copy[size_t(j)]);
    // The first point past the batch marks the new exclusive end. With 30 points, 20 sent, i = 4
    // and a joining way of 3 points, point 20 becomes the 19th entry and m_endSent is 18.
    if (!reached && j >= sentEnd) {
      reached = true;
      m_endSent = m_route.WaypointCount() - 1;
    }
  }
  if (!reached) m_endSent = m_route.WaypointCount();
  if (over) {
    // A merge onto an old length of 0 keeps the speed.
    const float length = m_route.LengthFrom(0, m_endSent);
    float ratio = old > 0.0f ? length / old : 1.0f;
    if (!std::isfinite(ratio)) ratio = 1.0f;
    // The character should cover its way to the batch's end in the server's time: 900 units
    // against 1000 give 0.9 of the speed. The limits keep the change within a fifth, so 1500
    // against 1000 gives 1.2 and not 1.5.
    ratio = std::min(1.2f, std::max(0.8f, ratio));
    m_overrideEnd = m_endSent;
    m_overrideSpeed = ratio * m_owner->GetMoveSpeed();
  }
  const int32_t keepEnd = m_endSent;
  StartFollowing();
  // The end worked out above is put back so that it holds whatever StartFollowing did to
  // m_endSent.
  m_endSent = keepEnd;
  if (over) {
    m_speedOverride = true;
    SetSpeed(m_overrideSpeed);
  }
  return true;
}

void UnitMoveController::ApplyServerPosition(int32_t x, int32_t y, int32_t reason) {
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!m_owner || !logic) return;
  const GePoint3 s = GroundPoint(x, y);
  const GePoint3 p = m_owner->GetPosition();
  const float v = m_owner->GetMoveSpeed();
  const bool local = IsLocal();
  // The mildest correction comes first: a walking local player keeps its goal and merges. A reason
  // repeated from the last correction, or three merges already made, leads to the firmer ways
  // below, which also reset the count.
  if (local && OwnerMoving() && CanMove(m_permissions, false) && reason != m_lastReason &&
      m_route.WaypointCount() > 0 && m_retries < kMaxRetries) {
    ++m_retries;
    m_waypoint = -1;
    const MapPoint goal = m_route.GetPoint(m_route.WaypointCount() - 1);
    int32_t last = -1;
    const int32_t code = logic->FindPathForUnitVec(m_owner->GetId(), Layer(), m_passMode, m_route, s,
                                                   GePoint3{float(goal.x), float(goal.y), 0.0f}, 1, last);
    if (FindOk(code) && MergeCorrection(int32_t(p.x), int32_t(p.y))) return;
  }
  m_retries = 0;
  if (local && GetMoveControllerHooks().reportCorrection) GetMoveControllerHooks().reportCorrection(p, s, reason);
  const float t = 0.6f * v;
  // The character may walk to the point if it is less than 0.6 s of walking away on each axis: 300
  // units at speed 500. Farther off, or while the tracker holds the move state, it is placed
  // there.
  if (std::fabs(s.x - p.x) < t && std::fabs(s.y - p.y) < t && !(m_tracker && m_tracker->HoldsMoveState())) {
    const int32_t count = m_route.WaypointCount();
    const MapPoint goal = count > 0 ? m_route.GetPoint(count - 1) : MapPoint{0, 0};
    // A walk that already ends at the server's point is left running; restarting it would gain
    // nothing.
    if (!OwnerMoving() || count < 2 || goal.x != x || goal.y != y) {
      m_route.Clear(logic);
      int32_t last = -1;
      const int32_t code = logic->FindPathForUnitVec(m_owner->GetId(), Layer(), m_passMode, m_route, p, s, 1, last);
      bool place = !FindOk(code);
      if (!place) {
        m_route.SmoothAndDensify(Layer());
        const float cell = float(std::max(logic->GetCellWidth(), 1));
        // A nearby point can still need a long way round. With cells 10 units wide, a way of 200
        // units or more is not walked and the character is placed.
        place = m_route.WaypointCount() < 2 || m_route.Length() >= float(kCorrectionCells) * cell;
      }
      if (place) {
        StopAt(x, y);
      } else {
        m_overrideEnd = m_endSent = m_route.WaypointCount();
        // A fifth faster than normal, so that the character catches up. The override is set after
        // StartFollowing and runs to the route's end.
        m_overrideSpeed = 1.2f * v;
        StartFollowing();
        m_firstSent = 0;
        m_endSent = m_overrideEnd;
        m_speedOverride = true;
        SetSpeed(m_overrideSpeed);
      }
    }
    m_correcting = 1;
    m_guardTimer = 0.0f;
  } else {
    StopAt(x, y);
  }
  EndTracking(true);
}

// ---- the server's messages

void UnitMoveController::OnStopMoveRsp(const SCENE_STOP_MOVE_RSP& rsp) {
  // A result of 0 needs no correction, and a character that is walking again has outrun the answer
  // to its earlier stop.
  if (!m_owner || rsp.ret == 0 || OwnerMoving()) return;
  if (AtPoint(m_owner, rsp.position.x, rsp.position.y)) return;
  if (GetMoveControllerHooks().reportCorrection)
    GetMoveControllerHooks().reportCorrection(m_owner->GetPosition(), GroundPoint(rsp.position.x, rsp.position.y), rsp.ret);
  StopAt(rsp.position.x, rsp.position.y);
  const int32_t action = m_owner->GetActionStateId();
  if (action == kActionPick || (action == kActionTalk && IsManTalking(m_owner))) m_owner->ChangeState(1, kActionIdle);
}

void UnitMoveController::OnMoveSync(const SCENE_MOVE_SYNC& sync) {
  if (!m_owner || sync.status != 3 || m_owner->IsDead()) return;
  // Retries count along corrections of consecutive requests: after one for path 7, one for path 8
  // goes on counting, one for path 10 starts afresh. A correction of the newest request clears
  // just the last reason, so the same reason may merge again.
  if (sync.pathID != m_lastAcked + 1) {
    m_retries = 0;
    m_lastReason = 0;
  } else if (sync.pathID == uint32_t(m_pathSequence)) {
    m_lastReason = 0;
  }
  switch (sync.reason) {
    case 0:
    case kReasonAccepted:
      return;
    case kReasonIdle:
      m_owner->ChangeState(1, kActionIdle);
      [[fallthrough]];
    case kReasonPlace:
      if (!AtPoint(m_owner, sync.pos.x, sync.pos.y)) StopAt(sync.pos.x, sync.pos.y);
      break;
    default:
      if (m_acceptCorrections) {
        m_resync = 1;
        ApplyServerPosition(sync.pos.x, sync.pos.y, sync.reason);
        m_resync = 0;
        m_lastAcked = sync.pathID;
        // Stored after the call, because ApplyServerPosition compares the new reason with the one
        // before. The early return also keeps the sent path that a merge has just filled.
        m_lastReason = sync.reason;
        return;
      }
      if (!AtPoint(m_owner, sync.pos.x, sync.pos.y)) StopAt(sync.pos.x, sync.pos.y);
      break;
  }
  // The character now stands where the server put it, so a request still waiting and the old sent
  // path no longer describe its walk.
  m_delayedSend = 0;
  m_sentPath.ClearWaypoints();
}

void UnitMoveController::OnBcMoveSync(const SCENE_BC_MOVE_SYNC& sync) {
  if (!m_owner || sync.status != 3) return;
  AxMapLogic* logic = GetCurrentMapLogic();
  const int32_t x = sync.pos.x, y = sync.pos.y;
  // For the local player just the place and idle reasons act here; its other corrections arrive
  // through OnMoveSync.
  if (IsLocal()) {
    if (m_owner->IsDead() || !logic) return;
    if (sync.reason == kReasonIdle) m_owner->ChangeState(1, kActionIdle);
    else if (sync.reason != kReasonPlace) return;
    if (!AtPoint(m_owner, x, y)) StopAt(x, y);
    m_delayedSend = 0;
    m_sentPath.ClearWaypoints();
    if (sync.reason == kReasonIdle && GetMoveControllerHooks().resumeNpcTrack) GetMoveControllerHooks().resumeNpcTrack();
    return;
  }
  // A newer word on the position replaces whatever routes and corrections were still waiting.
  m_pendingMoves.clear();
  if (!logic) return;
  const GePoint3 p = m_owner->GetPosition();
  switch (sync.reason) {
    case kReasonReturn:
    case kReasonFastReturn: {
      const GePoint3 g = GroundPoint(x, y);
      const float d = Planar(p.x, p.y, g.x, g.y);
      const float v = m_owner->GetMoveSpeed();
      // The time allowed comes from the straight distance. A fast return scales the normal walking
      // time: 1000 units at speed 500 with a factor of 0.5 give 1 s.
      const float time = sync.reason == kReasonReturn ? d / GetHelpReturnSpeed() : d / v * GetHelpFastReturn();
      MoveTo(g);
      m_firstSent = 0;
      m_endSent = m_overrideEnd = m_route.WaypointCount();
      // The negated comparisons also catch values that are not numbers, which a plain test for 0
      // or less would let through.
      if (m_route.WaypointCount() < 2 || !(d > 0.0f) || !(time > 0.0f)) {
        // No way, or nothing to walk: stand at the point.
        StopAt(x, y);
        return;
      }
      const float length = m_route.Length();
      if (sync.reason == kReasonReturn) {
        m_overrideSpeed = length / time;
      } else if (length / d <= 2.5f) {
        // The planned way may bend, so its length over the allowed time sets the speed: 1500 units
        // in 1 s give 1500. A fast return does not go below the normal speed.
        m_overrideSpeed = std::max(length / time, v);
      } else {
        // The way round is more than 2.5 times the straight distance, as with 1200 units against
        // 400. The character then goes straight to the point at its normal speed, without a path
        // search.
        m_route.ClearWaypoints();
        m_route.AppendPoint(int32_t(p.x), int32_t(p.y));
        m_route.AppendPoint(x, y);
        m_endSent = m_overrideEnd = 2;
        m_overrideSpeed = v;
        StartFollowing();
        m_endSent = 2;
      }
      m_speedOverride = true;
      SetSpeed(m_overrideSpeed);
      m_serverReturnMove = 1;
      m_guardTimer = -5.0f;
      return;
    }
    case kReasonIdle:
    case kReasonPlace:
      if (!AtPoint(m_owner, x, y)) StopAt(x, y);
      return;
    default:
      break;
  }
  float e = kOtherDelay;
  if (m_owner->IsOtherPlayer()) {
    const int64_t s = LatencySample(sync.timestamp);
    // The deviation from the usual latency, in seconds; an implausible sample counts as 0.
    e = s >= 0 && s < kLatencySamples ? float(s - LatencyAverage()) / float(TicksPerSecond()) : 0.0f;
  }
  if (m_owner->GetDashMover().IsHeld() || e <= 0.0f) {
    PendingRemoteMove pending;
    // A message that came sooner than usual waits for the difference: sample 12 against an average
    // of 15 at 50 ticks a second gives 0.06 s. For a held character a positive e makes the delay
    // negative, so the correction is due on release.
    pending.delay = -e;
    pending.correction = 1;
    pending.x = x, pending.y = y;
    m_pendingMoves.push_back(pending);
    return;
  }
  m_pendingMoves.clear();
  ApplyServerPosition(x, y, 0);
  if (sync.reason == 0 && Planar(m_owner->GetPosition().x, m_owner->GetPosition().y, float(x), float(y)) >
                              0.3f * m_owner->GetMoveSpeed())
    m_correcting = 0;
}

void UnitMoveController::OnBcMove(const SCENE_BC_MOVE& move) {
  if (move.num <= 1) return;
  const int64_t s = LatencySample(move.timestamp);
  float e = 0.0f;
  if (s >= 0 && s < kLatencySamples) {
    MoveLatencyWindow& window = GetMoveLatencyWindow();
    // Read before the new sample goes in. Until the window has filled, the average is not used and
    // the route enters with 0, which queues it with no delay.
    const bool full = window.Count() >= MoveLatencyWindow::kCapacity;
    window.Add(int32_t(s));
    if (full) e = float(s - LatencyAverage()) / float(TicksPerSecond());
  }
  ApplyRemotePath(move, e);
}

void UnitMoveController::SetMovePathFromServer(const SCENE_BC_MOVE& move, uint32_t serverTick) {
  if (!m_owner || IsLocal() || move.num < 2) return;
  // Just above 0, so that ApplyRemotePath starts the route at once; 0 would send it to the pending
  // queue.
  float e = 0.001f;
  if (serverTick > 0)
    e = float(int64_t(GetClientTick()) + GetMeasuredDelay() - LatencyAverage() - int64_t(serverTick) + 1) /
        float(TicksPerSecond());
  ApplyRemotePath(move, e);
}

// Makes the character reach the route's end when the server does: it picks the waypoint to join at
// and the speed that covers the remaining way in the remaining time. Where no such walk exists,
// the character is placed at the end.
bool UnitMoveController::ApplyRemotePath(const SCENE_BC_MOVE& move, float elapsed) {
  if (!m_owner || IsLocal()) return true;
  if (m_owner->GetDashMover().IsHeld() || elapsed <= 0.0f) {
    PendingRemoteMove pending;
    pending.delay = -elapsed;
    pending.move = move;
    m_pendingMoves.push_back(pending);
    return true;
  }
  // Bounds the count from the message by the size of the point arrays used below.
  const int32_t n = std::min<int32_t>(move.num, kMaxSendPoints);
  const GePoint3 p = m_owner->GetPosition();
  if (n < 1) return true;
  m_pendingMoves.clear();
  m_route.Clear(GetCurrentMapLogic());
  m_firstSent = 0;
  m_route.AppendPoint(int32_t(p.x), int32_t(p.y));
  auto stopAtEnd = [&] {
    StopAt(move.movepath[n - 1].x, move.movepath[n - 1].y);
    return true;
  };
  CNaviPath m;
  m.Waypoints().reserve(size_t(n));
  for (int32_t j = 0; j < n; ++j) m.AppendWaypoint(NaviWaypoint{move.movepath[j].x, move.movepath[j].y, 0.0f, 0.0f});
  const int32_t mn = m.WaypointCount();
  int32_t i = m.FindProgressIndex(MapPoint{int32_t(p.x), int32_t(p.y)});
  const float v = m_owner->GetMoveSpeed();
  if (i < 0 || i > mn - 1 || !(v > 0.0f)) return stopAtEnd();
  const float total = m.Length() / v;
  if (elapsed >= total) return stopAtEnd();
  const float left = total - elapsed;
  // The way from each point to the last, by per-axis integer differences.
  float tail[kMaxSendPoints + 1] = {};
  for (int32_t j = mn - 2; j >= 0; --j) {
    const MapPoint a = m.GetPoint(j), b = m.GetPoint(j + 1);
    const double dx = double(int64_t(b.x) - a.x), dy = double(int64_t(b.y) - a.y);
    tail[j] = tail[j + 1] + float(std::sqrt(dx * dx + dy * dy));
  }
  bool back = false, forward = false;
  float speed = 0.0f;
  // g is the needed speed over the normal one. Above 2 the joining point moves forward to shorten
  // the way, below 0.9 it moves back to lengthen it. At speed 500 with 1 s left, 800 units give
  // 1.6 and are taken, 1200 give 2.4 and skip a waypoint.
  for (int32_t round = 0; round < kWalkRounds; ++round) {
    const MapPoint mi = m.GetPoint(i);
    const float dist = Planar(p.x, p.y, float(mi.x), float(mi.y)) + tail[i];
    const float g = dist / v / left;
    if (g > 2.0f) {
      ++i;
      // A step back has made the way too long, so it is undone and the speed of the round before
      // stands. The two flags keep the search from swinging between neighbouring waypoints.
      if (back) break;
      forward = true;
      if (i >= mn) return stopAtEnd();
    } else {
      speed = v * g;
      if (g >= 0.9f || i < 1 || forward) break;
      --i;
      back = true;
    }
  }
  if (!(speed > 0.01f) || i >= mn) return stopAtEnd();
  for (int32_t j = i; j < mn; ++j) {
    const MapPoint q = m.GetPoint(j);
    m_route.AppendPoint(q.x, q.y);
  }
  if (m_route.WaypointCount() < 2) return stopAtEnd();
  m_endSent = m_overrideEnd = m_route.WaypointCount();
  StartFollowing();
  m_endSent = m_overrideEnd;
  m_speedOverride = true;
  SetSpeed(speed);
  return true;
}

void UnitMoveController::QueueMoveChange(const SCENE_BC_MOVE_CHANGE_ADVANCE& change) {
  // Only speed changes and stops act; path changes and unknown types are dropped here.
  if (change.type != SCENE_MOVE_CHANGE_SPEED && change.type != SCENE_MOVE_CHANGE_STOP) return;
  // A change timed beyond the window ahead of the clock would wait for the character's life. Both
  // this refusal and a drop are logged once until a change is taken in plainly again, so that a
  // flood does not become a flood of log lines.
  const int64_t ahead = int64_t(int32_t(change.tick - GetClientTick()));
  // At 50 ticks a second the limit is 3000 ticks. The signed difference makes a past tick
  // negative, so late changes pass and act on the next step.
  if (ahead > int64_t(kMoveChangeAheadSeconds) * TicksPerSecond()) {
    if (!m_moveChangesRefused)
      g_logZq.Write(GE_LOG_ERROR, ("SCENE_MSGID_BC_MOVE_CHANGE_ADVANCE: tick " + std::to_string(change.tick) +
                                   " too far ahead for " + std::to_string(change.target_id))
                                      .c_str());
    m_moveChangesRefused = true;
    return;
  }
  if (m_moveChanges.size() >= kMaxMoveChanges) {
    if (!m_moveChangesRefused)
      g_logZq.Write(GE_LOG_ERROR, ("SCENE_MSGID_BC_MOVE_CHANGE_ADVANCE: queue full for " +
                                   std::to_string(change.target_id) + ", the oldest changes dropped")
                                      .c_str());
    m_moveChangesRefused = true;
    m_moveChanges.erase(m_moveChanges.begin());
  } else {
    m_moveChangesRefused = false;
  }
  m_moveChanges.push_back(change);
}

void UnitMoveController::ClearMoveChanges() {
  m_moveChanges.clear();
  m_lastSpeedChangeTick = -1;
}

// ---- per frame

void UnitMoveController::StepRemoteMoves(float seconds) {
  // A character held by a spell keeps its moves pending until it is released.
  if (!m_owner || IsLocal() || m_owner->GetDashMover().IsHeld()) return;
  // Goes from the newest entry back. The first one due wins and the older ones are dropped with
  // it, while newer ones keep waiting. Delays of 0.1, 0.3 and 0.2 after 0.25 s apply the last and
  // empty the queue.
  for (size_t k = m_pendingMoves.size(); k-- > 0;) {
    m_pendingMoves[k].delay -= seconds;
    if (m_pendingMoves[k].delay > 0.0f) continue;
    // Copied, since the erase below destroys the entry.
    const PendingRemoteMove due = m_pendingMoves[k];
    m_pendingMoves.erase(m_pendingMoves.begin(), m_pendingMoves.begin() + ptrdiff_t(k) + 1);
    if (due.correction) {
      ApplyServerPosition(due.x, due.y, 0);
      return;
    }
    m_route.Clear(GetCurrentMapLogic());
    const GePoint3 p = m_owner->GetPosition();
    m_route.AppendPoint(int32_t(p.x), int32_t(p.y));
    const int32_t n = std::min<int32_t>(due.move.num, kMaxSendPoints);
    // Starts at 1 because the character's own position stands in for the route's first point.
    for (int32_t j = 1; j < n; ++j) m_route.AppendPoint(due.move.movepath[j].x, due.move.movepath[j].y);
    m_endSent = m_route.WaypointCount();
    StartFollowing();
    m_endSent = m_route.WaypointCount();
    return;
  }
}

// Splits the frame at each due change. From tick 100 at 50 ticks a second, a 0.1 s step with a
// change from 500 to 700 at tick 102 walks 0.04 s at 500 and 0.06 s at 700: 20 + 42 = 62 units.
float UnitMoveController::StepMoveChanges(float seconds, bool& stopReached) {
  stopReached = false;
  const float rate = float(TicksPerSecond());
  int64_t c = m_prevTick;
  float left = seconds;
  float d = m_speed * seconds;
  float sum = 0.0f;
  if (m_owner && !m_owner->GetDashMover().IsHeld() && !m_moveChanges.empty()) {
    // The due changes leave the queue in one pass, in arrival order; later ones stay queued. They
    // are applied from a copy: a speed change can reach scripts that clear or refill the queue.
    std::vector<SCENE_BC_MOVE_CHANGE_ADVANCE> due;
    auto kept = m_moveChanges.begin();
    for (const SCENE_BC_MOVE_CHANGE_ADVANCE& change : m_moveChanges) {
      // The signed difference keeps the order right when the tick counter wraps.
      if (int32_t(change.tick - m_tick) > 0) *kept++ = change;
      else due.push_back(change);
    }
    m_moveChanges.erase(kept, m_moveChanges.end());
    for (const SCENE_BC_MOVE_CHANGE_ADVANCE& change : due) {
      // A change stamped before the current part of the frame counts as acting at its start, not
      // as negative time.
      const float h = std::max(0.0f, float(int64_t(change.tick) - c) / rate);
      if (change.type == SCENE_MOVE_CHANGE_SPEED) {
        sum += h * m_speed;
        c = change.tick;
        m_owner->SetMoveSpeedFromServer(change.parameter, -1);
        m_lastSpeedChangeTick = change.tick;
        // The server's new speed ends a catch-up speed, and m_speedChanged stops SentPathCovers
        // from reckoning with the old one.
        m_speedOverride = false;
        m_speedChanged = 1;
        left -= h;
        d = m_speed * left;
      } else if (change.type == SCENE_MOVE_CHANGE_STOP) {
        sum += h * m_speed;
        stopReached = true;
        d = 0.0f;
        left -= h;
      }
    }
  }
  // Tick times and frame seconds need not agree, so the time left can fall below 0; the character
  // must not be moved backwards for it.
  const float distance = sum + std::max(d, 0.0f);
  return std::isfinite(distance) ? distance : 0.0f;
}

bool ParseScriptMovePath(const char* path, uint64_t id, SCENE_BC_MOVE& out) {
  if (!path) return false;
  std::vector<int32_t> values;
  const char* p = path;
  for (;;) {
    // strtoll stops at the comma; a part without a number reads 0.
    const long long v = std::strtoll(p, nullptr, 10);
    values.push_back(int32_t(std::clamp<long long>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
    const char* end = std::strchr(p, ',');
    if (!end) break;
    p = end + 1;
  }
  // "10,20,30,40" gives two points. A trailing comma adds a part that reads 0, so "10,20," has
  // three parts and is refused, and an empty text is refused as a single part.
  if (values.size() % 2 != 0) return false;
  out = SCENE_BC_MOVE{};
  out.target_id = id;
  const size_t points = std::min<size_t>(values.size() / 2, std::size(out.movepath));
  out.num = uint8_t(points);
  for (size_t i = 0; i < points; ++i) {
    out.movepath[i].x = values[2 * i];
    out.movepath[i].y = values[2 * i + 1];
  }
  return points > 0;
}
