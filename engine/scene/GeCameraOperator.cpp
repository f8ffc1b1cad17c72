/*
 * Computes the scene camera's position and look-at point each frame from a shared set of keyed
 * paths, or from an orbit around a point. Keys go into time-sorted channels, BuildSplines turns
 * the channels into curves, the store's Advance moves the clock and any path played by speed, and
 * an operator's Update then reads the curves at that time. Operators keep only raw pointers to the
 * camera and the store, so both must outlive them, and the paths stay in the store when one
 * operator replaces another. Angles are radians inside; the key and blend setters take degrees.
 * The setters drop non-finite input, because one NaN key time would break the sorted order the
 * channels depend on.
 */
#include "engine/scene/GeCameraOperator.h"

#include <algorithm>
#include <cmath>

#include "engine/entity/GeEntity.h"
#include "engine/scene/GeSceneCamera.h"

namespace {

constexpr float kOpPi = 3.1415927f;
constexpr float kOpTwoPi = 6.2831855f;
constexpr float kOpToRadians = kOpPi / 180.0f;
constexpr float kOpTiny = 0.00001f;
constexpr float kOpShortest = 0.01f;
constexpr float kLookDistance = 250.0f;

bool OpFinite(float v) { return std::isfinite(v); }
bool OpFinite(const GePoint3& p) { return OpFinite(p.x) && OpFinite(p.y) && OpFinite(p.z); }
// Rounding can push a ratio such as z / length slightly past 1, where asin returns NaN; the clamp
// prevents that.
float OpClampUnit(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

float OpEvaluate(const GeSpline* spline, double t) {
  if (!spline) return 0.0f;
  double value = 0.0, slope = 0.0;
  spline->Evaluate(t, value, slope);
  return static_cast<float>(value);
}

GePoint3 OpNormalized(GePoint3 v) {
  v.Unitize();
  return v;
}

}  // namespace

// ---- keys and paths --------------------------------------------------------------------------

void GeKeyChannel::InsertKey(float time, float value) {
  // Finds the first key not earlier than time, so inserting there keeps the channel sorted. With
  // keys at 0 and 2, a key at 1 goes between them and a second key at 2 is dropped.
  auto at = std::lower_bound(knots.begin(), knots.end(), time,
                             [](const GeSplineKnot& k, float t) { return k.x < t; });
  if (at != knots.end() && at->x == time) return;
  knots.insert(at, GeSplineKnot{time, value});
}

void GeKeyChannel::SetLastKey(float time, float value) {
  if (knots.empty()) {
    knots.push_back(GeSplineKnot{time, value});
    return;
  }
  // The time is not compared with the key before it; order holds because AddKeyedPoint passes the
  // last key's own time.
  knots.back() = GeSplineKnot{time, value};
}

// All four channels receive the same time, so they stay parallel and a duplicate time is dropped
// from each of them. LastKeyTime relies on this when it reads x alone.
void GeCameraPath::AddPathKey(const GePoint3& point, float time, float speedValue) {
  x.InsertKey(time, point.x);
  y.InsertKey(time, point.y);
  z.InsertKey(time, point.z);
  speed.InsertKey(time, speedValue);
}

void GeCameraPath::SetLastPathKey(const GePoint3& point, float time, float speedValue) {
  x.SetLastKey(time, point.x);
  y.SetLastKey(time, point.y);
  z.SetLastKey(time, point.z);
  speed.SetLastKey(time, speedValue);
}

float GeCameraPath::LastKeyTime() const { return x.knots.empty() ? 0.0f : x.knots.back().x; }

void GeCameraPath::AddKeyedPoint(const GePoint3& point, float delay, float speedValue) {
  // Negative delays become 0 here too, so a key is never placed before the last one. With the last
  // key at 5, a delay of 2 adds a key at 7, while 0.005 overwrites the key at 5.
  if (delay <= kOpShortest) delay = 0.0f;
  const float last = LastKeyTime();
  if (delay > kOpTiny || delay < -kOpTiny) {
    const float time = last + delay;
    if (OpFinite(time)) AddPathKey(point, time, speedValue);  // a time beyond the float range is refused
  } else {
    SetLastPathKey(point, last, speedValue);
  }
}

// Clears the keys but leaves the spline objects, so HasSplines keeps its answer; callers run
// BuildSplines to make curves from the new keys.
void GeCameraPath::Reset(const GePoint3& point, float time) {
  for (GeKeyChannel* c : {&x, &y, &z, &speed}) c->knots.clear();
  AddPathKey(point, time, 0.0f);
}

void GeCameraPath::BuildSplines() {
  // The splines must exist before the length is measured, since the sampling below goes through
  // EvaluatePath.
  xSpline = std::make_unique<GeCubicSpline>(x);
  ySpline = std::make_unique<GeCubicSpline>(y);
  zSpline = std::make_unique<GeCubicSpline>(z);
  speedSpline = std::make_unique<GeLinearSpline>(speed);
  if (!measure) return;
  double sum = 0.0;
  if (!x.knots.empty()) {
    const double t0 = x.knots.front().x, t1 = x.knots.back().x;
    // Steps of 0.033 s, the last one may pass the end; a long span takes wider steps.
    double step = kLengthStep;
    // A span of 1 s gives ceil(30.3) = 31 steps. Spans over 3300 s reach the cap: 6600 s is cut
    // into 100000 steps of 0.066 s. A single key still takes one step and adds no distance.
    const double steps = std::ceil((t1 - t0) / step);
    int64_t count = steps < 1.0 ? 1 : static_cast<int64_t>(std::min(steps, double(kMaxLengthSamples)));
    if (steps > kMaxLengthSamples) step = (t1 - t0) / double(count);
    GePoint3 previous = EvaluatePath(static_cast<float>(t0));
    for (int64_t i = 1; i <= count; ++i) {
      const GePoint3 at = EvaluatePath(static_cast<float>(t0 + step * static_cast<double>(i)));
      // The length is the sum of straight chords between samples, so it approximates the curve.
      sum += (at - previous).Length();
      previous = at;
    }
  }
  // The floor of 1 keeps the division by length in Advance valid for a path that doesn't move.
  length = std::max(static_cast<float>(sum), 1.0f);
}

GePoint3 GeCameraPath::EvaluatePath(float t) const {
  // BuildSplines creates all the splines together, so testing the x spline covers y and z.
  if (!xSpline) return GePoint3{};
  return GePoint3{OpEvaluate(xSpline.get(), t), OpEvaluate(ySpline.get(), t), OpEvaluate(zSpline.get(), t)};
}

void GeCameraPath::EvaluateSpeed(float t, float& value, float& slope) const {
  value = 0.0f;
  slope = 0.0f;
  if (!speedSpline) return;
  double v = 0.0, s = 0.0;
  speedSpline->Evaluate(t, v, s);
  value = static_cast<float>(v);
  slope = static_cast<float>(s);
}

void GeCameraPathStore::Advance(float dt) {
  // A NaN added to the clock would stay there for good, so such a step is skipped whole.
  if (!OpFinite(dt)) return;
  clock += dt;
  const auto play = [dt](const GeCameraPath& path, float& parameter) {
    float v = 0.0f, slope = 0.0f;
    path.EvaluateSpeed(parameter, v, slope);
    float step = 0.0f;
    // v * dt + slope * dt² / 2 is the distance covered under linearly changing speed; dividing by
    // the length gives the parameter step. Speed 100, slope 0, dt 0.1 and length 50 move it by
    // 0.2. Past the last key the step stays 0.
    if (path.LastKeyTime() >= parameter) step = dt * (v + 0.5f * slope * dt) / path.length;
    // The absolute value makes the parameter move forward even when the speed is negative.
    if (OpFinite(step)) parameter += std::fabs(step);
  };
  if (positionPlaying) play(positionPath, positionParameter);
  if (lookAtPlaying) play(lookAtPath, lookAtParameter);
}

// ---- kind 1 ----------------------------------------------------------------------------------

CammeraOperator::CammeraOperator(GeSceneCameraImpl* camera, GeCameraPathStore* store)
    : m_camera(camera), m_store(store) {
  // A new operator returns both paths to clock playback, whatever the previous one had set, and
  // leaves their keys alone.
  m_store->positionParameter = m_store->clock;
  m_store->lookAtParameter = m_store->clock;
  m_store->positionPlaying = 0;
  m_store->lookAtPlaying = 0;
  if (m_camera) {
    // Starting from the camera's final view lets derived operators begin their paths where the
    // camera already is.
    m_position = m_camera->GetFinalPosition();
    m_lookAt = m_camera->GetFinalLookAt();
  }
}

void CammeraOperator::Update(float) {
  GeActor* target = m_camera ? m_camera->GetTarget() : nullptr;
  if (!target) {
    // Without a target the camera orbits the world origin.
    m_lookAt = GePoint3{};
  } else {
    m_lookAt = target->GetPosition();
    m_lookAt.z += m_camera->GetHeightOffset() + m_camera->GetExtraHeight();
  }
  m_position = m_lookAt + OrbitOffset(m_pitch, m_yaw, m_distance);
}

// Vector from the look-at point to the camera. Distance 10 with pitch and yaw 0 gives (0, -10, 0);
// yaw 90° gives (-10, 0, 0); pitch 90° gives (0, 0, 10), rounding aside.
GePoint3 CammeraOperator::OrbitOffset(float pitch, float yaw, float distance) const {
  const float flat = std::cos(pitch) * distance;
  return GePoint3{-std::sin(yaw) * flat, -std::cos(yaw) * flat, std::sin(pitch) * distance};
}

GePoint3 CammeraOperator::LookAtPoint() const {
  GePoint3 t = m_store->lookAtPath.EvaluatePath(m_store->LookAtTime());
  if (m_targetMode == 1) {
    // The actor is looked up by id on each call instead of being held by pointer; when it isn't
    // found, the path point is used unchanged.
    GeActor* object = m_camera ? m_camera->FindSceneActor(m_store->turnObjectId) : nullptr;
    if (object) {
      GePoint3 o = object->GetPosition();
      o.z += m_camera->GetExtraHeight();
      if (m_store->turnDuration < kOpShortest) {
        t = o;
      } else {
        // With a turn started at 10 lasting 2, clock 11 gives u = 0.5, halfway to the object. From
        // 12 on, u stays 1 and the look-at follows the object as it moves.
        const float u = std::min((m_store->clock - m_store->turnStart) / m_store->turnDuration, 1.0f);
        t = t + (o - t) * u;
      }
    }
  } else if (m_targetMode == 2) {
    // Mode 2 keys are offsets from the camera, so m_position has to be current before this call.
    t = t + m_position;
  }
  return t;
}

// ---- kind 4 ----------------------------------------------------------------------------------

SplineCameraOperator::SplineCameraOperator(GeSceneCameraImpl* camera, GeCameraPathStore* store)
    : CammeraOperator(camera, store) {
  m_kind = 4;
  // m_position was filled by the base constructor, so the path begins at the camera's present
  // place.
  m_store->ResetPositionPath(m_position);
  m_store->positionPath.BuildSplines();
  m_store->positionPlaying = 0;
  // A look-at path already built on this store is kept, so a change of operator doesn't interrupt
  // it.
  if (!m_store->lookAtPath.HasSplines()) {
    m_store->ResetLookAtPath(m_lookAt);
    m_store->lookAtPath.BuildSplines();
    m_store->lookAtPlaying = 0;
  }
}

// Only stores the key; PlayPositionPath builds the splines after the keys are in.
void SplineCameraOperator::AddPositionKey(const GePoint3& point, float delay, float speed) {
  if (!OpFinite(point) || !OpFinite(delay) || !OpFinite(speed)) return;
  m_store->positionPath.AddKeyedPoint(point, delay, speed);
}

// Scaled to the same length as LookDirectionKey's result, so the start and the keys that follow
// are comparable vectors.
GePoint3 SplineCameraOperator::LookDirectionStart() const { return OpNormalized(m_lookAt - m_position) * kLookDistance; }

GePoint3 SplineCameraOperator::LookDirectionKey(float pitchDegrees, float yawDegrees) const {
  const GePoint3 o = OrbitOffset(pitchDegrees * kOpToRadians, yawDegrees * kOpToRadians, kLookDistance);
  // OrbitOffset points from the look-at to the camera, so it is negated to get the viewing
  // direction: pitch 0 and yaw 0 give (0, 250, 0).
  return GePoint3{} - o;
}

void SplineCameraOperator::AddLookDirectionKey(float pitchDegrees, float yawDegrees, float delay) {
  if (!OpFinite(pitchDegrees) || !OpFinite(yawDegrees) || !OpFinite(delay)) return;
  // Mode 2 keys are offsets while the other modes hold world points, and the two can't share a
  // path. The first direction key therefore restarts the path from the current view direction.
  if (m_targetMode != 2) {
    m_targetMode = 2;
    m_store->ResetLookAtPath(LookDirectionStart());
  }
  m_store->lookAtPath.AddKeyedPoint(LookDirectionKey(pitchDegrees, yawDegrees), delay, 0.0f);
}

void SplineCameraOperator::AddLookAtKey(const GePoint3& point, float delay, float speed) {
  if (!OpFinite(point) || !OpFinite(delay) || !OpFinite(speed)) return;
  // Leaving mode 1 or 2 restarts the path at the current look-at, for the same reason as in
  // AddLookDirectionKey.
  if (m_targetMode != 0) {
    m_targetMode = 0;
    m_store->ResetLookAtPath(m_lookAt);
  }
  m_store->lookAtPath.AddKeyedPoint(point, delay, speed);
}

void SplineCameraOperator::LookAtObject(GeActor* object, float duration) {
  if (!object || !OpFinite(duration)) return;
  m_targetMode = 1;
  // The path is cut to one key at the current look-at, which LookAtPoint uses as the start of the
  // turn. Its splines are built at once, so no PlayLookAtPath call is needed.
  m_store->ResetLookAtPath(m_lookAt);
  m_store->lookAtPath.BuildSplines();
  m_store->lookAtPlaying = 0;
  m_store->turnStart = m_store->clock;
  m_store->turnObjectId = object->GetUserData();
  // The minimum of 0.01 keeps the division in LookAtPoint away from zero.
  m_store->turnDuration = duration <= kOpShortest ? kOpShortest : duration;
}

// The order depends on offsets. World positions are set first because a mode 2 look-at is added to
// them; with offsets the look-at comes first because the position is built on it.
void SplineCameraOperator::FollowPaths(bool offsets) {
  const GePoint3 path = m_store->positionPath.EvaluatePath(m_store->PositionTime());
  if (!offsets) m_position = path;
  m_lookAt = LookAtPoint();
  if (offsets) m_position = path + m_lookAt;
}

// Converts the camera's offset from the look-at into pitch, azimuth and distance, adds the view
// offsets and converts back, so the distance is kept. The caller must have checked m_camera.
void SplineCameraOperator::ApplyViewOffsets() {
  const float pitchOffset = m_camera->GetPitchOffset(), yawOffset = m_camera->GetYawOffset();
  if (std::fabs(pitchOffset) <= kOpTiny && std::fabs(yawOffset) <= kOpTiny) return;
  const GePoint3 offset = m_position - m_lookAt;
  const float d = offset.Length();
  // Written as a negated comparison so that NaN returns as well as zero; d divides below.
  if (!(d > 0.0f)) return;
  const float e = std::asin(OpClampUnit(offset.z / d));
  const float flat = d * std::cos(e);
  if (!(std::fabs(flat) > 0.0f)) return;
  // The azimuth from the arcsine keeps to ±90°.
  const float a = std::asin(OpClampUnit(-offset.x / flat));
  m_position = m_lookAt + OrbitOffset(e + pitchOffset, a + yawOffset, d);
}

void SplineCameraOperator::Update(float) {
  if (!m_camera) return;
  FollowPaths(false);
  ApplyViewOffsets();
}

void SplineCameraOperator::ClearPositionPath() { m_store->ResetPositionPath(m_position); }

void SplineCameraOperator::PlayPositionPath(bool bySpeed) {
  m_store->positionPath.BuildSplines();
  m_store->positionPlaying = bySpeed ? 1 : 0;
  // Key times are clock times, so the parameter starts at the clock as well. Playing some time
  // after the path was reset starts partway along it.
  if (bySpeed) m_store->positionParameter = m_store->clock;
}

void SplineCameraOperator::PlayLookAtPath(bool bySpeed) {
  m_store->lookAtPath.BuildSplines();
  m_store->lookAtPlaying = bySpeed ? 1 : 0;
  if (bySpeed) m_store->lookAtParameter = m_store->clock;
}

void SplineCameraOperator::ClearLookAtPath() {
  m_targetMode = 0;
  m_store->ResetLookAtPath(m_lookAt);
}

// ---- kind 2 ----------------------------------------------------------------------------------

StoryCammeraOperator::StoryCammeraOperator(GeSceneCameraImpl* camera, GeCameraPathStore* store)
    : SplineCameraOperator(camera, store) {
  m_kind = 2;
}

void StoryCammeraOperator::AddPositionKey(const GePoint3& point, float delay, float speed) {
  if (!OpFinite(point) || !OpFinite(delay) || !OpFinite(speed)) return;
  // The path becomes two keys, the current position at the clock and the point at clock + delay,
  // and plays at once. A delay of 0.01 or less overwrites the first key, so the camera jumps to
  // the point.
  m_store->ResetPositionPath(m_position);
  m_store->positionPath.AddKeyedPoint(point, delay, speed);
  m_store->positionPath.BuildSplines();
  m_store->positionPlaying = 0;
}

void StoryCammeraOperator::AddLookDirectionKey(float pitchDegrees, float yawDegrees, float delay) {
  if (!OpFinite(pitchDegrees) || !OpFinite(yawDegrees) || !OpFinite(delay)) return;
  m_targetMode = 2;
  m_store->ResetLookAtPath(LookDirectionStart());
  m_store->lookAtPath.AddKeyedPoint(LookDirectionKey(pitchDegrees, yawDegrees), delay, 0.0f);
  m_store->lookAtPath.BuildSplines();
  m_store->lookAtPlaying = 0;
}

void StoryCammeraOperator::AddLookAtKey(const GePoint3& point, float delay, float speed) {
  if (!OpFinite(point) || !OpFinite(delay) || !OpFinite(speed)) return;
  m_targetMode = 0;
  m_store->ResetLookAtPath(m_lookAt);
  m_store->lookAtPath.AddKeyedPoint(point, delay, speed);
  m_store->lookAtPath.BuildSplines();
  m_store->lookAtPlaying = 0;
}

// ---- kind 3 ----------------------------------------------------------------------------------

StoryCammeraActorOperator::StoryCammeraActorOperator(GeSceneCameraImpl* camera, GeCameraPathStore* store)
    : StoryCammeraOperator(camera, store) {
  m_kind = 3;
  const float pitch = m_camera ? m_camera->GetFinalPitch() : 0.0f;
  const float yaw = m_camera ? m_camera->GetFinalYaw() : 0.0f;
  const float distance = m_camera ? m_camera->GetFinalDistance() : 0.0f;
  // Start and end are equal and the durations are 0, so the view holds still until a blend is set.
  m_start[kPitch] = m_end[kPitch] = pitch;
  m_start[kYaw] = m_end[kYaw] = yaw;
  m_start[kDistance] = m_end[kDistance] = distance;
}

void StoryCammeraActorOperator::StartBlend(Blend which, float end, float duration, float current) {
  if (duration < 0.0f) duration = 0.0f;
  m_timing[which].start = m_store->clock;
  m_timing[which].duration = duration;
  m_end[which] = end;
  // Without a duration the start equals the end, which also keeps the wrap test in SetYawBlend
  // from firing.
  m_start[which] = duration > kOpTiny ? current : end;
}

void StoryCammeraActorOperator::SetPitchBlend(float pitchDegrees, float duration) {
  if (!OpFinite(pitchDegrees) || !OpFinite(duration)) return;
  StartBlend(kPitch, pitchDegrees * kOpToRadians, duration, m_camera ? m_camera->GetFinalPitch() : 0.0f);
}

void StoryCammeraActorOperator::SetYawBlend(float yawDegrees, float duration) {
  if (!OpFinite(yawDegrees) || !OpFinite(duration)) return;
  StartBlend(kYaw, yawDegrees * kOpToRadians, duration, m_camera ? m_camera->GetFinalYaw() : 0.0f);
  // Going from 350° to 10° the difference is 340°, over 180°, so the end becomes 370° and the
  // camera turns 20° forward. GetBlendEnd then reports the raised value.
  if (m_start[kYaw] - m_end[kYaw] > kOpPi) m_end[kYaw] += kOpTwoPi;
}

void StoryCammeraActorOperator::SetDistanceBlend(float distance, float duration) {
  if (!OpFinite(distance) || !OpFinite(duration)) return;
  // Zero and negative distances are replaced by 1, which keeps the camera off the look-at point.
  if (distance <= kOpShortest) distance = 1.0f;
  StartBlend(kDistance, distance, duration, m_camera ? m_camera->GetFinalDistance() : 0.0f);
}

float StoryCammeraActorOperator::BlendValue(Blend which) const {
  const Timing& t = m_timing[which];
  if (t.duration < kOpShortest) return m_end[which];
  // A blend from 0 to 1 over 2 s reads 0.25 after 0.5 s, and holds the end value once the time is
  // up.
  const float u = std::clamp((m_store->clock - t.start) / t.duration, 0.0f, 1.0f);
  return m_start[which] + (m_end[which] - m_start[which]) * u;
}

void StoryCammeraActorOperator::Update(float dt) {
  // Runs first for the look-at it computes; the position it leaves is then replaced by the blended
  // orbit.
  SplineCameraOperator::Update(dt);
  if (!m_camera) return;
  m_pitch = BlendValue(kPitch) + m_camera->GetPitchOffset();
  m_yaw = BlendValue(kYaw) + m_camera->GetYawOffset();
  m_distance = BlendValue(kDistance);
  m_position = m_lookAt + OrbitOffset(m_pitch, m_yaw, m_distance);
}

// ---- kind 5 ----------------------------------------------------------------------------------

SplineCameraOperator2::SplineCameraOperator2(GeSceneCameraImpl* camera, GeCameraPathStore* store)
    : SplineCameraOperator(camera, store) {
  m_kind = 5;
  // The base constructor stored a world position as the first key; this replaces it with an offset
  // before the splines are rebuilt.
  SplineCameraOperator2::ClearPositionPath();
  m_store->positionPath.BuildSplines();
  m_store->positionPlaying = 0;
}

void SplineCameraOperator2::ClearPositionPath() {
  GeCameraPath& path = m_store->positionPath;
  for (GeKeyChannel* c : {&path.x, &path.y, &path.z, &path.speed}) c->knots.clear();
  path.AddPathKey(m_position - m_lookAt, m_store->clock, 0.0f);
}

void SplineCameraOperator2::AddOrbitKey(float pitchDegrees, float yawDegrees, float distance, float delay,
                                        float speed) {
  if (!OpFinite(pitchDegrees) || !OpFinite(yawDegrees) || !OpFinite(distance) || !OpFinite(delay) || !OpFinite(speed)) return;
  // The key stores x, y and z instead of angles, so the curve between two keys is interpolated per
  // axis, not along an arc.
  const GePoint3 offset = OrbitOffset(pitchDegrees * kOpToRadians, yawDegrees * kOpToRadians, distance);
  m_store->positionPath.AddKeyedPoint(offset, delay, speed);
}

void SplineCameraOperator2::Update(float) {
  if (!m_camera) return;
  // The path holds offsets: the look-at is added before the view offsets re-orbit the position.
  FollowPaths(true);
  ApplyViewOffsets();
}

// Creating an operator already changes the store: each kind resets the playback state, and kinds 2
// to 5 also restart the position path.
std::unique_ptr<CammeraOperator> GeMakeCameraOperator(int32_t kind, GeSceneCameraImpl* camera,
                                                      GeCameraPathStore* store) {
  switch (kind) {
    case 1:
      return std::make_unique<CammeraOperator>(camera, store);
    case 2:
      return std::make_unique<StoryCammeraOperator>(camera, store);
    case 3:
      return std::make_unique<StoryCammeraActorOperator>(camera, store);
    case 4:
      return std::make_unique<SplineCameraOperator>(camera, store);
    case 5:
      return std::make_unique<SplineCameraOperator2>(camera, store);
    default:
      return nullptr;
  }
}
