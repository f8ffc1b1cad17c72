/*
 * Moves a cinematic instance along a flight path, one Update at a time, and reports start and end
 * through a callback. CreateFlyController picks the class for a spell's params; the soul flights
 * are built through their own constructors. The target, the fallback point and the instance have
 * to be set before Start, because the Start overrides measure from the instance to the aim point.
 * An update refreshes the aim point first, then moves the instance, then turns it, since turning
 * reads both positions. Some flights step by speed and m_lastUpdateTime, others compute the
 * position from the time since m_startTime.
 */
#include "GameSource/ZQGameLib/spells/UCinematicFlyControllers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayerKinds.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/util/GeRandom.h"
#include "engine/util/GeSaturate.h"
#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/animation/NiInterpolator.h"
#include "scenegraph/animation/NiQuatTransform.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/scene/NiNode.h"

namespace {

const GePoint3 kUp{0.0f, 0.0f, 1.0f};

GePoint3 Unit(GePoint3 v) {
  v.Unitize();
  return v;
}

GePoint3 Cross(const GePoint3& a, const GePoint3& b) {
  return GePoint3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v turned about z by d degrees.
GePoint3 RotZ(const GePoint3& v, double degrees) {
  // Counter-clockwise seen from above: (1, 0, 0) turned by 90 degrees becomes (0, 1, 0). The z
  // component passes through unchanged.
  const double a = degrees * 3.1415927 / 180.0;
  const float c = float(std::cos(a)), s = float(std::sin(a));
  return GePoint3{v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// A fresh uniform draw in [0, 1].
float Draw() { return RandomFloatInRange(0.0f, 1.0f); }

// Amplitudes from data: anything not finite counts as 0.
float Amplitude(float value) { return std::isfinite(value) ? value : 0.0f; }

// The frame whose columns are the direction, up x direction and up, made orthonormal; false when
// the direction is zero or vertical.
bool GroundFrame(const GePoint3& direction, GeMatrix3& out) {
  // For the level direction (5, 0, 0) the columns are (5, 0, 0), (0, 5, 0) and up, which become
  // the identity. A vertical direction makes the cross product zero, so no frame exists. On
  // failure out keeps its old value, and the keyframed flight relies on that.
  GeMatrix3 frame(direction, Cross(kUp, direction), kUp);
  if (!frame.Reorthogonalize()) return false;
  out = frame;
  return true;
}

}  // namespace

// ---- shared steps

void UCinematicFlyTrackController::SetParams(uint64_t target, uint64_t source, const GePoint3& fallbackTarget,
                                             const GePoint3& start) {
  // Stores the values without looking the target up; m_aimPoint stays as it was until UpdateAim.
  // The start point is read by the Bezier flight, while the homing and line flights begin at the
  // instance's own position.
  m_target = target;
  m_source = source;
  m_fallbackTarget = fallbackTarget;
  m_startPosition = start;
}

GePoint3 UCinematicFlyTrackController::InstancePosition() const { return m_object ? m_object->origin : GePoint3{}; }

void UCinematicFlyTrackController::MoveInstance(const GePoint3& to) {
  if (m_object) m_object->origin = to;
}

void UCinematicFlyTrackController::StopInstance() {
  if (m_object) m_object->Stop();
}

float UCinematicFlyTrackController::HeightOffset() const { return m_params ? m_params->HeightOffset : 0.0f; }

// Higher bits of FlyKind are masked off, so a value of 20 (16 + 4) counts as kind 4.
uint32_t UCinematicFlyTrackController::Kind() const { return m_params ? uint32_t(m_params->FlyKind) & 15u : 0u; }

// The event borrows its id pointers. Callers pass addresses of local copies, so the ids hold still
// even if the callback changes m_target, but a receiver must copy an id it wants to keep after the
// call.
ControllerEvent UCinematicFlyTrackController::Event(const uint64_t* target, const uint64_t* second,
                                                   UCinematicDataInstance* instance, int32_t value) {
  ControllerEvent event;
  event.text = "";
  event.target = target;
  event.second = second;
  event.instance = instance;
  event.value = value;
  return event;
}

void UCinematicFlyTrackController::Tell(bool end, const ControllerEvent& event) {
  NiPointer<CallbackObject> callback = m_callback;  // the callback may replace itself
  if (!callback) return;
  if (end) callback->OnEnd(event);
  else callback->OnStart(event);
}

void UCinematicFlyTrackController::TellFlightStart() {
  const uint64_t target = m_target, caster = m_object ? m_object->casterId : 0;
  Tell(false, Event(&target, &caster, nullptr, 0));
}

// On the first update m_lastUpdateTime does not hold an earlier update yet, so the difference
// could be the whole clock value: at time 50 the missile would jump 50 seconds ahead. Returning 0
// prevents that. Callers must store m_lastUpdateTime at the end of their update for the next step
// to be right.
float UCinematicFlyTrackController::StepTime(float time) {
  if (!m_firstUpdate) return time - m_lastUpdateTime;
  m_firstUpdate = false;
  TellFlightStart();
  return 0.0f;
}

// The fallback is written first and stays when the id is 0, the target is not found or it gives no
// position. A target that vanishes in flight therefore redirects the missile to the fallback
// point, not to where the target was last seen. The height offset applies to a found target, not
// to the fallback.
void UCinematicFlyTrackController::UpdateAim() {
  m_aimPoint = m_fallbackTarget;
  if (m_target == 0) return;
  NiPointer<CCMTControllerTargetIntf> target = FindCtrlTarget(m_target);
  GePoint3 at;
  if (target && target->GetPosition(at, HeightOffset())) m_aimPoint = at;
}

// Call after UpdateAim and MoveInstance, because the axes come from the current aim point and
// position. With the instance at the origin and the aim at (1, 0, 0), the third axis is (-1, 0,
// 0): it points backwards along the flight.
void UCinematicFlyTrackController::FaceAim() {
  if (!m_object) return;
  const GePoint3 f = Unit(InstancePosition() - m_aimPoint);
  const GePoint3 x = GePoint3::UnitCross(GePoint3{0.0f, 0.0f, -1.0f}, f);
  const GePoint3 y = GePoint3::UnitCross(f, x);
  m_object->rotation = GeMatrix3(x, y, f);
}

void UCinematicFlyTrackController::GetAimDirection(GePoint3& out) {
  out = m_object ? m_aimPoint - InstancePosition() : GePoint3{};
}

// The flight is marked finished and the instance stopped before the callback runs, so the callback
// sees a completed flight. The instance is not moved onto the aim point; it stays where the last
// step left it.
void UCinematicFlyTrackController::Arrive() {
  m_finished = true;
  StopInstance();
  const uint64_t target = m_target;
  Tell(true, Event(&target, nullptr, nullptr, m_userValue));
}

// ---- homing

UCinematicFlyTrackController* UCinematicFlyTrackFollowTargetController::Clone() const {
  return new UCinematicFlyTrackFollowTargetController(m_params);
}

// Sets the speed and the initial aim offset for the kind. The instance and target must be set
// first, as the distance between them scales the offset. Without params the speed stays 0, and the
// first Update then arrives at once.
void UCinematicFlyTrackFollowTargetController::Start(int32_t index) {
  if (!m_params || !m_object) return;
  m_index = index;
  const GePoint3 p = InstancePosition();
  UpdateAim();
  const GePoint3 d = m_aimPoint - p;
  m_speed = m_params->Speed;
  const float speed = m_params->Speed;
  // The amplitudes become integers because the swing is drawn with RandomInRange, so fractions are
  // lost.
  const int32_t low = SaturateToInt32(Amplitude(m_params->MinAmplitude));
  const int32_t high = SaturateToInt32(Amplitude(m_params->MaxAmplitude));
  switch (Kind()) {
    case 1:
    case 2: {  // side swing, neighbouring flights to opposite sides
      // The swing widens for distant targets: a draw of 100 gives 120 beyond 1000 units and 75 up
      // to there.
      const float f = d.Length() > 1000.0f ? 1.2f : 0.75f;
      const GePoint3 side = GePoint3::UnitCross(-d, kUp);
      const float v = float(RandomInRange(low, high));
      // For non-negative numbers s is 1 or -1. With an even user value, index 0 gives 4 * -0.5 *
      // -0.5 = 1 and index 1 gives -1; an odd user value swaps the sides.
      const float s = 4.0f * (float(m_userValue % 2) - 0.5f) * (float(index % 2) - 0.5f);
      m_offset = side * (v * s * f);
      // Kind 1 adds a separately drawn lift, while kind 2 swings level.
      if (Kind() == 1) m_offset += kUp * (float(RandomInRange(low, high)) * f);
      // The change points against the offset and so shrinks it. At speed 600 it is 800 units a
      // second, and an offset of 200 is gone after 0.25 seconds.
      m_change = -Unit(m_offset) * (speed / 0.75f);
      m_decay = true;
      break;
    }
    case 3: {  // fan
      // A count of 0 or less becomes 1, which keeps the division below valid. The division is in
      // whole degrees: 5 missiles stand 72 degrees apart, 7 stand 51 apart. The fan is laid out
      // from the world x axis, not from the flight direction, and its offset stays constant, so
      // the missiles end beside the target.
      const int32_t n = m_params->SpreadCount > 0 ? m_params->SpreadCount : 1;
      m_offset = RotZ(GePoint3{Amplitude(m_params->MaxAmplitude), 0.0f, 0.0f}, double(index) * double(360 / n));
      m_change = GePoint3{};
      m_decay = false;
      break;
    }
    case 4: {  // lob
      // The offset falls at twice the amplitude per second whatever the missile's speed, so the
      // lob is over after 0.5 seconds for a far target and 0.3 seconds for a near one.
      const float f = d.Length() > 500.0f ? 1.0f : 0.6f;
      const float amplitude = Amplitude(m_params->MinAmplitude);
      m_offset = GePoint3{0.0f, 0.0f, amplitude * f};
      m_change = GePoint3{0.0f, 0.0f, -2.0f * amplitude};
      m_decay = true;
      break;
    }
    default: break;  // straight
  }
}

// Steers at the target plus the current offset, so a shrinking offset bends the path back onto the
// target. Arrival means that the remaining distance is less than this step would cover: at speed
// 600 and a step of 0.02 seconds, under 12 units.
void UCinematicFlyTrackFollowTargetController::Update(float time) {
  if (m_finished || !m_object) return;
  if (m_source == m_target) Arrive();
  const float dt = StepTime(time);
  if (m_decay) {
    if (m_offset != GePoint3{}) {
      const float change = m_change.Length();
      // Once the rest would be used up within this step, the offset snaps to zero; otherwise it
      // would overshoot to the other side and grow there. An offset of 5 changing by 800 a second
      // needs 0.00625 seconds, less than a step of 0.016. The test for a positive change also
      // guards the division.
      if (change > 0.0f && m_offset.Length() / change < dt) m_offset = GePoint3{};
      else m_offset += m_change * dt;
    }
  } else {
    m_offset += m_change * dt;
  }
  UpdateAim();
  // UpdateAim has just reset the aim point, so the offset is added once per update and does not
  // pile up.
  m_aimPoint += m_offset;
  const GePoint3 p = InstancePosition();
  GePoint3 dir;
  GetAimDirection(dir);
  // When source and target are the same, Arrive has already run above. A plain homing flight is
  // finished by then, but a multi-target flight may have hopped on and still has to move.
  if (!m_finished) {
    // A speed of 0 or one that is not finite would never arrive: it arrives at once.
    if (!(m_speed > 0.0f) || !std::isfinite(m_speed) || dir.Length() / m_speed < dt) {
      Arrive();
    } else {
      MoveInstance(p + Unit(dir) * (m_speed * dt));
      FaceAim();
    }
  }
  m_lastUpdateTime = time;
  KeepLastPosition();
}

// ---- several targets

UCinematicFlyTrackController* UCinematicMultiTargetController::Clone() const {
  return new UCinematicMultiTargetController(m_params);
}

// Duplicates are checked against the waiting list alone, so the current target or one already
// reached can be queued again.
void UCinematicMultiTargetController::AddTarget(uint64_t id) {
  if (std::find(m_pending.begin(), m_pending.end(), id) == m_pending.end()) m_pending.push_back(id);
}

// The pending list is read after OnEnd, so a target that the callback adds still extends the
// flight. With target 7 and pending 8 and 9, this sends OnEnd for 7, makes 8 the target, leaves 9
// waiting and sends OnStart with 8 and 7.
void UCinematicMultiTargetController::Arrive() {
  const uint64_t reached = m_target;
  Tell(true, Event(&reached, nullptr, nullptr, m_userValue));
  if (m_pending.empty()) {
    m_finished = true;
    StopInstance();
    return;
  }
  m_target = m_pending.front();
  m_pending.erase(m_pending.begin());
  UpdateAim();
  FaceAim();
  // The offset is computed anew from the present position to the new target. Reusing the index
  // keeps the missile's place in the side or fan pattern.
  Start(m_index);
  const uint64_t next = m_target;
  Tell(false, Event(&next, &reached, nullptr, 0));
}

// ---- Bezier

UCinematicFlyTrackController* UCinematicBeizFlyController::Clone() const {
  return new UCinematicBeizFlyController(m_params, m_duration);
}

// Runs in two phases: the rise moves m_startPosition along with the instance, then the curve
// starts from the point reached. OnStart is sent on the first update after the rise, not when the
// rise begins.
void UCinematicBeizFlyController::Update(float time) {
  if (m_finished) return;
  if (m_rising && m_riseEnabled) {
    // A start time near zero marks a rise that has not begun, and the random duration and
    // direction are drawn at that moment.
    if (m_riseStart < 0.0001f) {
      m_riseStart = time;
      m_riseDuration = RandomFloatInRange(1.0f, 1.2f);
      m_riseDirection = RotZ(GePoint3{1.0f, 0.0f, 0.0f}, RandomInRange(0, 360));
    }
    const float e = time - m_riseStart;
    if (e > m_riseDuration) {
      m_rising = false;
      // The control points must be built after the last rise step, because they are measured from
      // m_startPosition. Resetting m_startTime lets the curve begin at fraction 0; otherwise the
      // time spent rising would count towards its duration.
      BuildControlPoints();
      m_startTime = time;
    } else {
      // Each frame climbs by the time since the rise began: the rise speeds up.
      const float step = m_riseSpeed * e;
      // The sideways and upward steps are equal, so the soul or missile climbs at 45 degrees. At
      // 60 updates a second, a rise of one second adds up to about 305 units each way.
      m_startPosition += GePoint3{m_riseDirection.x * step, m_riseDirection.y * step, step};
      MoveInstance(m_startPosition);
      UpdateAim();
      FaceAim();
    }
    KeepLastPosition();
    return;
  }
  UpdateAim();
  const float e = time - m_startTime;
  if (m_firstUpdate) {
    m_firstUpdate = false;
    Tell(false, Event(nullptr, nullptr, nullptr, 0));
    KeepLastPosition();
    return;
  }
  // Written so that a duration of 0, a negative one or NaN ends the flight before the division
  // below.
  if (!(m_duration > 0.0f) || e > m_duration) {
    m_finished = true;
    StopInstance();
    const uint64_t target = m_target;
    Tell(true, Event(&target, nullptr, nullptr, m_userValue));
  } else {
    const float s = e / m_duration, r = 1.0f - s;
    // Quartic Bernstein weights: halfway they are 1, 4, 6, 4 and 1 sixteenths. The last point is
    // this update's aim point, so the curve's end follows a moving target while the three middle
    // points stay fixed.
    const GePoint3 b = m_startPosition * (r * r * r * r) + m_p1 * (4.0f * r * r * r * s) +
                       m_p2 * (6.0f * r * r * s * s) + m_p3 * (4.0f * r * s * s * s) + m_aimPoint * (s * s * s * s);
    MoveInstance(b);
    m_lastCurvePosition = b;
    FaceAim();
  }
  KeepLastPosition();
}

void UCinematicBeizFlyController::BuildControlPoints() {
  UpdateAim();
  const GePoint3 d = m_aimPoint - m_startPosition;
  const GePoint3 side = GePoint3::UnitCross(kUp, d);
  // Without params the amplitudes keep their earlier values, 0 by default, and the points are then
  // lifted but not swung.
  if (m_params) {
    m_minAmplitude = Amplitude(m_params->MinAmplitude);
    m_maxAmplitude = Amplitude(m_params->MaxAmplitude);
  }
  static const float kFraction[3] = {0.25f, 0.5f, 0.75f};
  static const float kShrink[3] = {1.0f, 0.8f, 0.6f};
  GePoint3* points[3] = {&m_p1, &m_p2, &m_p3};
  for (int k = 0; k < 3; ++k) {
    const float c = kShrink[k];
    // With amplitudes 100 to 200, the three points draw from 100 to 200, 80 to 160 and 60 to 120,
    // so the path narrows towards the target.
    const float m = RandomFloatInRange(c * m_minAmplitude, c * m_maxAmplitude);
    const float height = Draw() * 300.0f;
    // A draw of 0.3 floors to 0 and gives -1; 0.7 floors to 1 and gives 1. The side is drawn
    // separately for the three points, so the path may weave.
    const float sigma = std::floor(Draw() * 2.0f) != 0.0f ? 1.0f : -1.0f;
    *points[k] = m_startPosition + d * kFraction[k] + side * (sigma * m) + GePoint3{0.0f, 0.0f, height};
  }
}

// ---- soul rise

UCinematicSoulFlyTrackController::UCinematicSoulFlyTrackController(uint64_t target, const GePoint3& fallbackTarget,
                                                                   const GePoint3& origin, float riseBase,
                                                                   float riseRange, float totalTime,
                                                                   float horizontalSpeed, float holdTime)
    : UCinematicFlyTrackController(nullptr),
      m_origin(origin),
      m_horizontalSpeed(horizontalSpeed),
      m_holdTime(holdTime),
      m_riseBase(riseBase),
      m_riseRange(riseRange),
      m_totalTime(totalTime) {
  m_target = target;
  m_fallbackTarget = fallbackTarget;
  // The speed would cover h in the whole time, but the rise ends holdTime earlier. With h = 120, a
  // total of 3 seconds and a hold of 1, the soul climbs 40 units a second for 2 seconds and hovers
  // at 80.
  const float h = riseBase + Draw() * riseRange;
  // Total times of 0.1 seconds or less give no climb, which also avoids dividing by zero.
  m_verticalSpeed = totalTime > 0.1f ? h / totalTime : 0.0f;
  m_direction = Unit(RotZ(GePoint3{1.0f, 0.0f, 0.0f}, RandomInRange(0, 360)));
  m_riseTime = std::max(totalTime - holdTime, 0.0f);
}

UCinematicFlyTrackController* UCinematicSoulFlyTrackController::Clone() const {
  // The constructor draws again, so a clone rises in its own direction and to its own height.
  return new UCinematicSoulFlyTrackController(m_target, m_fallbackTarget, m_origin, m_riseBase, m_riseRange,
                                              m_totalTime, m_horizontalSpeed, m_holdTime);
}

void UCinematicSoulFlyTrackController::Update(float time) {
  if (m_finished) return;
  float e = time - m_startTime;
  if (m_firstUpdate) {
    m_firstUpdate = false;
    Tell(false, Event(nullptr, nullptr, nullptr, 0));
    e = 0.0f;
  }
  // Computed from the origin and the elapsed time rather than added up, so the path does not
  // depend on the update rate.
  const GePoint3 q = m_origin + GePoint3{m_direction.x * m_horizontalSpeed * e,
                                         m_direction.y * m_horizontalSpeed * e, m_verticalSpeed * e};
  if (e > m_riseTime) {
    // While hovering the instance is not moved at all and keeps the last position of the rise.
    m_verticalSpeed = m_horizontalSpeed = 0.0f;
    if (e > m_riseTime + m_holdTime) {
      m_finished = true;
      ControllerEvent event = Event(nullptr, nullptr, m_object, 0);
      event.targetNumber = kControllerEventNumber;
      Tell(true, event);
    }
  } else {
    MoveInstance(q);
  }
  KeepLastPosition();
}

// ---- soul follower

UCinematicSoulFollowTargetController::UCinematicSoulFollowTargetController(uint64_t target,
                                                                           const GePoint3& fallbackTarget,
                                                                           const GePoint3& origin, float height,
                                                                           float radius, float time)
    : UCinematicFlyTrackController(nullptr), m_p0(origin), m_radius(radius), m_height(height), m_time(time) {
  m_target = target;
  m_fallbackTarget = fallbackTarget;
  // Spreads the duration by up to 0.4 seconds either way, so souls released together do not arrive
  // together: 2 seconds becomes 1.6 to 2.4. A short time can come out at 0 or below, which Update
  // treats as immediate arrival.
  m_duration = time + Draw() * 0.8f - 0.4f;
  BuildCurve();
}

UCinematicFlyTrackController* UCinematicSoulFollowTargetController::Clone() const {
  // Passes the original m_time, not m_duration, so the random spread is not applied twice.
  return new UCinematicSoulFollowTargetController(m_target, m_fallbackTarget, m_p0, m_height, m_radius, m_time);
}

void UCinematicSoulFollowTargetController::SetObject(UCinematicDataInstance* instance) {
  UCinematicFlyTrackController::SetObject(instance);
  // A target lost before the instance came stops it now.
  if (m_finished) StopInstance();
}

// Ends the flight without OnEnd, so the callback does not hear of a lost target. During
// construction there is no instance to stop yet, and SetObject catches up on that.
bool UCinematicSoulFollowTargetController::LoseTargetIfGone() {
  if (FindCtrlTarget(m_target)) return false;
  StopInstance();
  m_finished = true;
  return true;
}

// Places the control points at one and two thirds of the way. A radius of 100 shifts them sideways
// by -50 to 50, and the lift is between 0 and the height. A new radius or height takes effect when
// this runs again.
void UCinematicSoulFollowTargetController::BuildCurve() {
  if (LoseTargetIfGone()) return;
  UpdateAim();
  m_p3 = m_aimPoint;
  const GePoint3 d = m_p3 - m_p0;
  const float length = d.Length();
  const GePoint3 n = Unit(d);
  const GePoint3 side = GePoint3::UnitCross(kUp, n);
  // Drawn in separate steps because C++ does not fix the order of calls inside one expression.
  const float u1 = Draw(), u2 = Draw();
  m_p1 = m_p0 + n * (length / 3.0f) + side * ((u2 - 0.5f) * m_radius) + GePoint3{0.0f, 0.0f, m_height * u1};
  const float u3 = Draw(), u4 = Draw();
  m_p2 = m_p0 + n * (2.0f * length / 3.0f) + side * ((u4 - 0.5f) * m_radius) + GePoint3{0.0f, 0.0f, m_height * u3};
}

void UCinematicSoulFollowTargetController::Update(float time) {
  if (m_finished) return;
  if (LoseTargetIfGone()) {
    KeepLastPosition();
    return;
  }
  float e = time - m_startTime;
  if (m_firstUpdate) {
    m_firstUpdate = false;
    Tell(false, Event(nullptr, nullptr, nullptr, 0));
    e = 0.0f;
  }
  UpdateAim();
  m_p3 = m_aimPoint;
  // A duration of 0 or less arrives at once.
  const bool timed = m_duration > 0.0f;
  const float t = timed ? std::min(e / m_duration, 1.0f) : 1.0f;
  // Squaring the time makes the soul start slowly and speed up: at half the duration it is a
  // quarter along the curve. Since t is capped at 1, the soul sits on the target while it lingers,
  // even if the target moves.
  const float s = t * t, r = std::max(1.0f - s, 0.0f);
  MoveInstance(m_p0 * (r * r * r) + m_p1 * (3.0f * r * r * s) + m_p2 * (3.0f * r * s * s) + m_p3 * (s * s * s));
  FaceAim();
  if (!timed || m_duration < e) {
    // Updates go on through the linger time, so the flag keeps OnEnd from being sent again.
    if (!m_arrived) {
      m_arrived = true;
      Tell(true, Event(nullptr, nullptr, nullptr, m_userValue));
    }
    if (!timed || m_duration + m_linger < e) {
      StopInstance();
      m_finished = true;
    }
  }
  KeepLastPosition();
}

// ---- line model

UCinematicFlyTrackController* UCinematicFlyLinePointController::Clone() const {
  return new UCinematicFlyLinePointController(m_params);
}

// The speed is set before anything can fail, so a flight without a usable model still goes
// straight to the target.
void UCinematicFlyLinePointController::Start(int32_t) {
  if (!m_params) return;
  m_speed = m_params->Speed;
  if (!GetCinematicLayerWorld().GetEntityModule()) return;
  if (NiPointer<NiAVObject> model = LoadFlyModel(m_params->ModelFile.c_str())) CollectLineVertices(model);
  BuildPath();
}

// Walks the tree depth first and joins the vertices of all lines into one polyline. They are taken
// as stored in the geometry, without the transforms of the nodes above.
void UCinematicFlyLinePointController::CollectLineVertices(NiObject* object) {
  if (!object || !m_object) return;
  if (auto* lines = NiDynamicCast<NiLines>(object)) {
    const NiGeometryData* data = lines->GetModelData();
    const GePoint3* vertices = data ? data->GetVertices() : nullptr;
    if (vertices) m_vertices.insert(m_vertices.end(), vertices, vertices + data->GetVertexCount());
  } else if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
      if (NiAVObject* child = node->GetAt(i)) CollectLineVertices(child);
  }
}

void UCinematicFlyLinePointController::BuildPath() {
  m_path.clear();
  m_lengths.clear();
  m_segmentCount = 0;
  m_segment = 0;
  const size_t n = m_vertices.size();
  if (n < 3) return;
  UpdateAim();
  const GePoint3 p = InstancePosition();
  const GePoint3 d = m_aimPoint - p;
  // Line ends that coincide give no scale; a target straight above or below no frame: both fly
  // straight.
  const float span = (m_vertices.front() * 5.0f - m_vertices.back() * 5.0f).Length();
  if (!(span > 1e-6f)) return;
  // The factor 5 is in both the span and the vertices, so it cancels out. Line ends 40 apart give
  // a span of 200; for a target 1000 away the scale is 5, and 40 * 5 * 5 is again 1000.
  m_scale = d.Length() / span;
  GeMatrix3 frame;
  if (!std::isfinite(m_scale) || !GroundFrame(d, frame)) return;
  // The model's origin lands on the instance. For a target on the same level, the model's x axis
  // points at it.
  for (const GePoint3& v : m_vertices) m_path.push_back(frame * (v * 5.0f) * m_scale + p);
  for (size_t i = 0; i + 1 < m_path.size(); ++i) {
    m_lengths.push_back((m_path[i + 1] - m_path[i]).Length());
    ++m_segmentCount;
  }
}

void UCinematicFlyLinePointController::GetAimDirection(GePoint3& out) {
  // On the last segment, or without a path, the flight heads for the live aim point and so still
  // meets a target that has moved. With 4 points, segments 0 and 1 lead to points 1 and 2, and
  // segment 2 leads to the target.
  const bool onPath = m_segmentCount != 0 && m_segmentCount != m_segment + 1 && m_segment + 1 < m_path.size();
  out = (onPath ? m_path[m_segment + 1] : m_aimPoint) - InstancePosition();
}

void UCinematicFlyLinePointController::Update(float time) {
  if (m_finished || !m_object) return;
  const float dt = StepTime(time);
  UpdateAim();
  const GePoint3 p = InstancePosition();
  GePoint3 dir;
  GetAimDirection(dir);
  // Arrival is judged by the distance to the target itself, whichever segment is being flown.
  if (!(m_speed > 0.0f) || !std::isfinite(m_speed) || (m_aimPoint - p).Length() / m_speed < dt) {
    Arrive();
  } else {
    const GePoint3 q = p + Unit(dir) * (m_speed * dt);
    MoveInstance(q);
    FaceAim();
    m_travelled += (q - p).Length();
    // One step may pass several segments, and the surplus carries over. With lengths 10, 4 and 20
    // and 15 travelled, segment 0 leaves 5, segment 1 leaves 1, and the flight is on segment 2.
    // The last segment is not left; arrival ends it.
    for (size_t i = m_segment; i < m_lengths.size() && m_lengths[i] <= m_travelled; ++i) {
      if (m_segment + 1 < m_lengths.size()) {
        ++m_segment;
        m_travelled -= m_lengths[i];
      }
    }
  }
  m_lastUpdateTime = time;
  KeepLastPosition();
}

// ---- keyframed marker

UCinematicFlyTransformController::~UCinematicFlyTransformController() = default;

UCinematicFlyTrackController* UCinematicFlyTransformController::Clone() const {
  return new UCinematicFlyTransformController(m_params);
}

bool UCinematicFlyTransformController::IsBound() const { return m_interpolator != nullptr; }

void UCinematicFlyTransformController::Start(int32_t) {
  if (!m_params) return;
  m_speed = m_params->Speed;
  if (!GetCinematicLayerWorld().GetEntityModule()) return;
  if (NiPointer<NiAVObject> model = LoadFlyModel(m_params->ModelFile.c_str())) BindTransform(model);
}

// Uses the first transform controller found on the node and ignores later ones. If nothing gets
// bound, m_interpolator stays null and Update ends the flight at once.
void UCinematicFlyTransformController::BindTransform(NiAVObject* root) {
  auto* node = NiDynamicCast<NiNode>(root);
  if (!node) return;
  NiAVObject* sphere = node->GetObjectByName(NiInternedString("Sphere01"));
  if (!sphere) return;
  for (NiTimeController* controller = sphere->GetControllers(); controller; controller = controller->GetNext()) {
    auto* transform = NiDynamicCast<NiTransformController>(controller);
    if (!transform) continue;
    m_duration = transform->GetEndKeyTime() - transform->GetBeginKeyTime();
    // Cloned so that sampling works on the flight's own interpolator, not on the loaded model's.
    if (NiInterpolator* interpolator = transform->GetInterpolator())
      m_interpolator = static_cast<NiInterpolator*>(interpolator->CloneDefault());
    return;
  }
}

void UCinematicFlyTransformController::Update(float time) {
  if (m_finished || !m_object) return;
  if (!m_interpolator) {
    // Nothing to fly along: the flight ends at once.
    Arrive();
    KeepLastPosition();
    return;
  }
  if (m_firstUpdate) {
    TellFlightStart();
    m_origin = InstancePosition();
    m_firstUpdate = false;
    // Set before the caster look-up because GroundFrame leaves the matrix alone for a vertical
    // facing; the identity then remains in use.
    m_frame.MakeIdentity();  // without a caster
    if (NiPointer<CCMTControllerTargetIntf> source = FindCtrlTarget(m_source)) {
      UpdateAim();
      GroundFrame(source->GetFacing(), m_frame);
    }
  }
  const float e = time - m_startTime;
  NiQuatTransform value;
  m_interpolator->TransformAt(e, nullptr, value);
  const GePoint3 t = value.IsTranslateValid() ? value.m_kTranslate : GePoint3{};
  // For a caster facing along y, a key translation of (3, 0, 1) moves the instance to the origin
  // plus (0, 30, 10). The path is not steered at the target; the aim point affects the turning
  // alone, and the flight ends by time.
  MoveInstance(m_origin + m_frame * (t * 10.0f));
  UpdateAim();
  FaceAim();
  if (m_duration < e) Arrive();
  m_lastUpdateTime = time;
  KeepLastPosition();
}

// Unlike the base version, this tells the callback before stopping the instance, because the event
// hands the instance over.
void UCinematicFlyTransformController::Arrive() {
  m_finished = true;
  const uint64_t source = m_source;
  ControllerEvent event = Event(nullptr, &source, m_object, m_userValue);
  event.targetNumber = kControllerEventNumber;
  Tell(true, event);
  StopInstance();
}

// ---- choice and look-ups

UCinematicFlyTrackController* CreateFlyController(const FlyParams* params) {
  // Kinds 1 to 4 are not separate classes: they fall through to the homing flights, whose Start
  // reads the kind again to choose the offset.
  switch (params ? uint32_t(params->FlyKind) & 15u : 0u) {
    case 5: return new UCinematicBeizFlyController(params, UCinematicBeizFlyController::kSpellDuration);
    case 6: return new UCinematicFlyLinePointController(params);
    case 7: return new UCinematicFlyTransformController(params);
    default: break;
  }
  if (!params || params->TargetMode == 0 || params->TargetMode == 3)
    return new UCinematicFlyTrackFollowTargetController(params);
  return new UCinematicMultiTargetController(params);
}

UCinematicDataInstance* FindCinematicInstance(uint64_t id) {
  if (id == kNoCinematicInstance) return nullptr;
  UCinematicManager* manager = GetCurrentCinematicManager();
  return manager ? manager->FindInstance(id) : nullptr;
}

NiPointer<NiAVObject> LoadFlyModel(const char* modelFile) {
  GeEntityModule* entities = GetCinematicLayerWorld().GetEntityModule();
  if (!entities || !modelFile || !IsCinematicFolderName(modelFile)) return nullptr;
  if (EntityKindRows().effects[0]) {
    GeEffect::NifDesc desc;
    desc.modelFile = modelFile;
    GeEntityPtr effect = entities->CreateEffect(desc, 0);
    // The returned pointer holds its own reference to the scene root, which therefore outlives the
    // local effect.
    return effect ? NiPointer<NiAVObject>(effect->GetSceneRoot()) : nullptr;
  }
  const PathManager* paths = PathManager::Peek();
  return entities->LoadModel((std::string(paths ? paths->GetFolder("Effect") : "") + modelFile).c_str());
}
