/*
 * Drives two cameras: a scene camera that orbits a target and avoids the terrain, and an actor
 * camera placed directly from yaw, pitch, height and distance. In mode 0 each Update moves the
 * scene camera's distance, derives pitch and focus height from it, has the operator compose a
 * view, pulls the camera in where ground blocks it, then refreshes the culling half spaces.
 * m_currentDistance links these steps: zooming and collision both write it, and the pitch curves
 * read it. Wheel and key handlers leave states and a target distance for the next Update. The
 * actor camera has no frame step; its setters reposition it at once.
 */
#include "engine/scene/GeSceneCamera.h"

#include <cmath>

#include "engine/config/FcfDocument.h"
#include "engine/entity/GeEntity.h"
#include "engine/modules/GeInputModule.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/GeSceneParts.h"
#include "engine/scene/SceneCameraConfig.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiFrustumCuller.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/scene/NiBound.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiMath.h"

namespace {

constexpr float kCamPi = 3.1415927f;
constexpr float kCamTwoPi = 6.2831854820251465f;
constexpr float kCamToRadians = kCamPi / 180.0f;
constexpr float kCamToDegrees = 180.0f / kCamPi;
constexpr float kActorToRadians = 0.017453293005625408f;
constexpr float kCamZoomSpeed = 2000.0f;
constexpr float kCamYawSpeed = 0.9f;
constexpr float kCamNotchDistance = 500.0f;
constexpr float kCamRestoreSpeed = 800.0f;
constexpr float kCamClosest = 250.0f;
constexpr float kCamTiny = 0.00001f;

float g_zoomSpeed = 1.0f;

// A NaN fails both comparisons and comes back unchanged, so values from outside are tested with
// Finite first.
float ClampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float ClampUnit(float v) { return ClampTo(v, -1.0f, 1.0f); }
bool Finite(float v) { return std::isfinite(v); }
void TakeFinite(float& field, float value) {
  if (Finite(value)) field = value;
}

// Fields of wanted that are finite, the rest from fallback; distances only when they rise
// near < mid < far, planes only when 0 < near < far.
SCENE_CAMERA_CONFIG Sanitized(const SCENE_CAMERA_CONFIG& wanted, const SCENE_CAMERA_CONFIG& fallback) {
  SCENE_CAMERA_CONFIG c = fallback;
  TakeFinite(c.fFOV, wanted.fFOV);
  TakeFinite(c.fNearPlane, wanted.fNearPlane);
  TakeFinite(c.fFarPlane, wanted.fFarPlane);
  TakeFinite(c.fYaw, wanted.fYaw);
  TakeFinite(c.fFarDistance, wanted.fFarDistance);
  TakeFinite(c.fFarPitch, wanted.fFarPitch);
  TakeFinite(c.fMidDistance, wanted.fMidDistance);
  TakeFinite(c.fMidPitch, wanted.fMidPitch);
  TakeFinite(c.fNearDistance, wanted.fNearDistance);
  TakeFinite(c.fNearPitch, wanted.fNearPitch);
  TakeFinite(c.fFarZOffset, wanted.fFarZOffset);
  TakeFinite(c.fNearZOffset, wanted.fNearZOffset);
  TakeFinite(c.fInitDistanceRatio, wanted.fInitDistanceRatio);
  // The three distances are accepted or refused as a group, because replacing just one could break
  // the order again. Wanted values of near 500, mid 400 and far 900 bring back all three fallback
  // distances.
  if (!(c.fNearDistance < c.fMidDistance && c.fMidDistance < c.fFarDistance)) {
    c.fNearDistance = fallback.fNearDistance;
    c.fMidDistance = fallback.fMidDistance;
    c.fFarDistance = fallback.fFarDistance;
  }
  if (!(0.0f < c.fNearPlane && c.fNearPlane < c.fFarPlane)) {
    c.fNearPlane = fallback.fNearPlane;
    c.fFarPlane = fallback.fFarPlane;
  }
  return c;
}

// The 4 is the size in bytes of one float. A name the shader factory does not know is skipped.
void SetGlobalConstant(const NiInternedString& name, float value) {
  if (NiShaderFactory::FindGlobalConstant(name)) NiShaderFactory::UpdateGlobalConstant(name, 4, &value);
}

float HorizontalDistance(const GePoint3& p, const float (&mark)[2]) {
  const float dx = p.x - mark[0], dy = p.y - mark[1];
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// ---- shared helpers --------------------------------------------------------------------------

float GeMaxFloat(float a, float b) { return a > b ? a : b; }
float GeMinFloat(float a, float b) { return a < b ? a : b; }
float GeACosFloat(float x) { return float(std::acos(double(x))); }

// Stores four floats under a name on a scene object, reusing an existing float entry where there
// is one.
void GeSetVector4ExtraData(const float* values, NiAVObject* object, const char* name) {
  if (!values || !object || !name) return;
  const NiInternedString key(name);
  NiExtraData* existing = object->GetExtraData(key);
  if (auto* floats = NiDynamicCast<NiFloatsExtraData>(existing)) {
    // Writing single values needs four existing slots; a shorter array is replaced as a whole.
    if (floats->GetSize() >= 4) {
      for (uint32_t i = 0; i < 4; ++i) floats->SetValue(i, values[i]);
    } else {
      floats->SetArray(4, values);
    }
    return;
  }
  // Another kind under the name is replaced rather than written as floats.
  if (existing) object->RemoveExtraData(key);
  object->AddExtraData(key, new NiFloatsExtraData(4, values));
}

// Both sizes are zeroed first, so a failed call leaves 0 × 0. True only means that a target group
// was found; RebuildProjection still checks that both sizes are above zero before dividing.
bool GeRenderTargetSize(float& width, float& height) {
  width = height = 0.0f;
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return false;
  const NiRenderTargetGroup* group = renderer->GetCurrentRenderTargetGroup();
  if (!group) group = renderer->GetDefaultRenderTargetGroup();
  if (!group) return false;
  width = float(group->GetWidth(0));
  height = float(group->GetHeight(0));
  return true;
}

// Gates the stepwise speed changes below; SetCameraZoomSpeed works without it.
bool VideoModeFlag = false;

void CameraSpeedUp() {
  if (VideoModeFlag) g_zoomSpeed += 0.1f;
}

void CameraSpeedDown() {
  if (VideoModeFlag) g_zoomSpeed = GeMaxFloat(g_zoomSpeed - 0.1f, 0.1f);
}

float GetCameraZoomSpeed() { return g_zoomSpeed; }
void SetCameraZoomSpeed(float factor) {
  if (Finite(factor)) g_zoomSpeed = GeMaxFloat(factor, 0.1f);
}

// Refused fields keep their previous default. The constructor reads these defaults, so cameras
// that already exist do not change.
void AxInitSceneCameraConfig(const SCENE_CAMERA_CONFIG& config) {
  SCENE_CAMERA_CONFIG::Default = Sanitized(config, SCENE_CAMERA_CONFIG::Default);
}

// ---- scene camera ----------------------------------------------------------------------------

GeSceneCameraImpl::GeSceneCameraImpl()
    : m_transDistanceName("g_fTransDistance"), m_invRangeName("g_fInvRange") {
  // The shared defaults are filtered once more against the struct's own initial values, which also
  // covers a value written to Default directly.
  const SCENE_CAMERA_CONFIG c = Sanitized(SCENE_CAMERA_CONFIG::Default, SCENE_CAMERA_CONFIG{});
  m_yaw = c.fYaw * kCamToRadians;
  m_nearDistance = c.fNearDistance;
  m_midDistance = c.fMidDistance;
  m_farDistance = c.fFarDistance;
  m_nearPitch = c.fNearPitch * kCamToRadians;
  m_midPitch = c.fMidPitch * kCamToRadians;
  m_farPitch = c.fFarPitch * kCamToRadians;
  m_nearHeightOffset = c.fNearZOffset;
  m_farHeightOffset = c.fFarZOffset;
  m_fov = c.fFOV;
  m_nearPlane = c.fNearPlane;
  m_farPlane = c.fFarPlane;
  // Ratio 0 starts at the near distance and 1 at the far one: near 500, far 2500 and ratio 0.25
  // give 1000.
  const float r = ClampTo(c.fInitDistanceRatio, 0.0f, 1.0f);
  m_currentDistance = m_nearDistance + (m_farDistance - m_nearDistance) * r;
  m_targetDistance = m_currentDistance;
  m_savedDistance = m_currentDistance;
  for (NiHalfSpaceBV& h : m_frustum) h.SetPlane(NiPlane{});
  // Needs the distances, pitches and height offsets set above.
  DerivePitch();
  m_operator = std::make_unique<CammeraOperator>(this, &m_pathStore);
  RebuildProjection();
}

// The operator was given this camera and its path store, so it is released before the members are
// destroyed.
GeSceneCameraImpl::~GeSceneCameraImpl() { m_operator.reset(); }

// A new mode takes effect at once through an Update of zero length; setting the current mode again
// does nothing.
void GeSceneCameraImpl::SetMode(int32_t mode) {
  if (mode == m_mode) return;
  m_mode = mode;
  Update(0.0f);
}

// The final yaw is set too, so both agree until the next Compose works it out again from the
// composed position.
void GeSceneCameraImpl::SetYawDegrees(float degrees) {
  if (!Finite(degrees)) return;
  m_yaw = m_finalYaw = degrees * kCamToRadians;
}

float GeSceneCameraImpl::GetYawDegrees() const { return m_yaw * kCamToDegrees; }

// The value is not clamped, and a running zoom keeps its old target distance.
void GeSceneCameraImpl::SetCurrentDistance(float distance) {
  if (!Finite(distance)) return;
  m_currentDistance = m_finalDistance = distance;
}

void GeSceneCameraImpl::SetHeightOffsets(float nearOffset, float farOffset) {
  TakeFinite(m_nearHeightOffset, nearOffset);
  TakeFinite(m_farHeightOffset, farOffset);
}

void GeSceneCameraImpl::SetPlanes(float nearPlane, float farPlane) {
  // A NaN fails the comparisons, and an infinite near plane cannot lie below a finite far one, so
  // only the far plane needs its own test.
  if (!(0.0f < nearPlane && nearPlane < farPlane) || !Finite(farPlane)) return;
  m_nearPlane = nearPlane;
  m_farPlane = farPlane;
  RebuildProjection();
}

// Takes degrees, clamps them to the limits, which are also in degrees, and stores radians. A
// non-finite argument leaves its own field alone.
void GeSceneCameraImpl::SetPitches(float nearDegrees, float midDegrees, float farDegrees) {
  const auto store = [this](float& field, float degrees) {
    if (Finite(degrees)) field = ClampTo(degrees, m_minPitch, m_maxPitch) * kCamToRadians;
  };
  store(m_nearPitch, nearDegrees);
  store(m_midPitch, midDegrees);
  store(m_farPitch, farDegrees);
  m_finalPitch = m_midPitch;
}

void GeSceneCameraImpl::GetPitches(float& nearDegrees, float& midDegrees, float& farDegrees) const {
  nearDegrees = m_nearPitch * kCamToDegrees;
  midDegrees = m_midPitch * kCamToDegrees;
  farDegrees = m_farPitch * kCamToDegrees;
}

void GeSceneCameraImpl::SetDistances(float nearDistance, float midDistance, float farDistance) {
  // The middle distance needs no finite test, since it must lie strictly between two finite
  // values.
  if (!(nearDistance < midDistance && midDistance < farDistance) || !Finite(nearDistance) || !Finite(farDistance))
    return;
  m_nearDistance = nearDistance;
  m_midDistance = midDistance;
  m_farDistance = farDistance;
  // Pulls the camera into the new range at once instead of zooming there.
  m_currentDistance = ClampTo(m_currentDistance, m_nearDistance, m_farDistance);
}

void GeSceneCameraImpl::SetFarDistance(float farDistance) {
  if (!Finite(farDistance) || !(farDistance > 0.0f)) return;
  m_farDistance = farDistance;
  m_currentDistance = ClampTo(m_currentDistance, m_nearDistance, m_farDistance);
}

void GeSceneCameraImpl::GetDistances(float& nearDistance, float& midDistance, float& farDistance) const {
  nearDistance = m_nearDistance;
  midDistance = m_midDistance;
  farDistance = m_farDistance;
}

void GeSceneCameraImpl::SetFixedView(float pitchDegrees, float distance) {
  if (Finite(pitchDegrees)) m_fixedPitch = pitchDegrees * kCamToRadians;
  TakeFinite(m_fixedDistance, distance);
  // In mode 1 Update does not compose a view, so the new values have to be applied here.
  if (m_mode == 1 && m_target) Compose(m_fixedPitch, m_fixedDistance, 0.0f);
}

void GeSceneCameraImpl::GetFixedView(float& pitchDegrees, float& distance) const {
  pitchDegrees = m_fixedPitch * kCamToDegrees;
  distance = m_fixedDistance;
}

void GeSceneCameraImpl::RebuildProjection() {
  NiCamera* camera = GetNiCamera();
  // The first call, from the constructor, creates the camera and hands it to the shared distance
  // LOD.
  if (!camera) {
    SetNiCamera(new NiCamera);
    camera = GetNiCamera();
    GeDistanceLOD* lod = GeDistanceLOD::Instance();
    lod->SetFromCamera(*camera);
    lod->m_enabled = 1;
  }
  float w = 0.0f, h = 0.0f;
  // Without a usable render target the view is treated as square.
  const float aspect = GeRenderTargetSize(w, h) && h > 0.0f && w > 0.0f ? w / h : 1.0f;
  // The tangent of half the vertical field of view is the half height at distance 1. With 90
  // degrees, aspect 1.5 and near plane 10, t is 1, the near half height 10 and the near half width
  // 15. Probe uses these near sizes, while the frustum below takes its sides at distance 1.
  const float t = std::tan(m_fov * kCamPi / 180.0f * 0.5f);
  m_nearHalfWidth = aspect * t * m_nearPlane;
  m_nearHalfHeight = t * m_nearPlane;
  camera->SetViewFrustum(NiFrustum(-t * aspect, t * aspect, t, -t, m_nearPlane, m_farPlane, false));
  camera->SetViewPort(NiViewport{0.0f, 1.0f, 1.0f, 0.0f});
  SetGlobalConstant(m_transDistanceName, 5000.0f);
  // The test keeps the divisor positive. A far plane of 10000 gives 1 / 4000 = 0.00025, the same
  // value used when the far plane is 6000 or less.
  SetGlobalConstant(m_invRangeName, m_farPlane > 6000.0f ? 1.0f / (m_farPlane - 6000.0f) : 0.00025f);
}

void GeSceneCameraImpl::SetFarPlane(float farPlane) {
  if (!Finite(farPlane) || !(farPlane > m_nearPlane)) return;
  m_farPlane = farPlane;
  RebuildProjection();
}

// Compose adds these offsets to local copies, so the base yaw, pitch and distance stay as they are
// and the effect shows with the next composed view.
void GeSceneCameraImpl::SetYawOffset(float radians) { TakeFinite(m_yawOffset, radians); }
void GeSceneCameraImpl::SetPitchOffset(float radians) { TakeFinite(m_pitchOffset, radians); }
void GeSceneCameraImpl::SetRoll(float radians) { TakeFinite(m_roll, radians); }
void GeSceneCameraImpl::SetDistanceOffset(float distance) { TakeFinite(m_distanceOffset, distance); }
void GeSceneCameraImpl::SetForwardOffset(float distance) { TakeFinite(m_forwardOffset, distance); }
void GeSceneCameraImpl::SetUpOffset(float distance) { TakeFinite(m_upOffset, distance); }
void GeSceneCameraImpl::SetRightOffset(float distance) { TakeFinite(m_rightOffset, distance); }
// The pitch limits are in degrees, unlike the stored pitches, and ClampPitch converts them on use.
// Pitches already stored are not changed, but Compose clamps the pitch it uses.
void GeSceneCameraImpl::SetMaxPitch(float degrees) { TakeFinite(m_maxPitch, degrees); }
void GeSceneCameraImpl::SetMinPitch(float degrees) { TakeFinite(m_minPitch, degrees); }
void GeSceneCameraImpl::SetExtraHeight(float height) { TakeFinite(m_extraHeight, height); }

void GeSceneCameraImpl::SetTarget(GeActor* target) {
  m_target = target;
  // A new target counts as a jump, which makes MarkMovement clear the far-move flag.
  m_jumped = 1;
}

// Yaw 0 puts the point on the negative y side of the centre. With pitch 30 degrees, yaw 0 and
// distance 1000 the flat part is about 866, so the result is (x, y - 866, z + 500).
void GeSceneCameraImpl::OrbitPoint(GePoint3& out, float pitch, float yaw, float distance, float x, float y,
                                   float z) const {
  const float flat = std::cos(pitch) * distance;
  out = GePoint3{x - std::sin(yaw) * flat, y - std::cos(yaw) * flat, z + std::sin(pitch) * distance};
}

void GeSceneCameraImpl::GetFocusPoint(GePoint3& out) const {
  // Without a target the last look-at is kept, so the view does not drop to the origin.
  if (!m_target) {
    out = m_finalLookAt;
    return;
  }
  out = m_target->GetPosition();
  out.z += m_heightOffset + m_extraHeight;
}

void GeSceneCameraImpl::ClampPitch(float& radians) const {
  radians = ClampTo(radians, m_minPitch * kCamToRadians, m_maxPitch * kCamToRadians);
}

// The ratio is 0 at the near distance and 1 at the far one. It is not clamped: collision may bring
// the camera closer than the near distance, which makes it negative.
float GeSceneCameraImpl::GetZoomRatio() const {
  const float span = m_farDistance - m_nearDistance;
  if (!(span > 0.0f)) return 0.0f;
  return (m_currentDistance - m_nearDistance) / span;
}

// ---- per frame -------------------------------------------------------------------------------

void GeSceneCameraImpl::Update(float dt) {
  m_runningTime += dt;
  // Taken before this frame's movement, so the LOD works from the camera as the last composed view
  // left it.
  if (NiCamera* camera = GetNiCamera()) GeDistanceLOD::Instance()->SetFromCamera(*camera);
  // The fixed view is composed by SetFixedView; here only its half spaces are refreshed.
  if (m_mode == 1) {
    RefreshFrustum();
    return;
  }
  if (m_mode != 0) return;
  // Collide tests the view that Advance has just composed, and the half spaces are read from the
  // camera, so they must follow both.
  Advance(dt);
  Collide(dt);
  RefreshFrustum();
  MarkMovement();
}

// Collide passes false for turn when it composes again within a frame; otherwise the yaw step
// would be added several times.
void GeSceneCameraImpl::Advance(float dt, bool turn) {
  if (m_zoomState != 0) {
    // At factor 1 and dt 0.05 this is 100 units, so one wheel notch of 500 takes five such frames.
    const float step = dt * kCamZoomSpeed * g_zoomSpeed;
    if (m_zoomState == 2) {
      m_currentDistance -= step;
      // An overshoot is set back to the target exactly and ends the zoom.
      if (m_targetDistance > m_currentDistance) {
        m_currentDistance = m_targetDistance;
        m_zoomState = 0;
      }
    } else {
      m_currentDistance += step;
      if (m_targetDistance < m_currentDistance) {
        m_currentDistance = m_targetDistance;
        m_zoomState = 0;
      }
    }
  }
  if (turn) {
    if (m_yawState == 1) m_yaw += dt * kCamYawSpeed;
    else if (m_yawState == 2) m_yaw -= dt * kCamYawSpeed;
  }
  // Pitch and focus height depend on the distance, so they are derived after the zoom step and
  // before the view is composed.
  DerivePitch();
  Compose(m_pitch, m_currentDistance, dt);
}

void GeSceneCameraImpl::DerivePitch() {
  const float d = m_currentDistance;
  const float n = m_nearDistance, m = m_midDistance, f = m_farDistance;
  // Equal reference distances give the nearer value (t = 0).
  if (d >= m) {
    // The exponent below 1 makes the pitch change fastest just beyond the middle distance. With
    // mid 1000, far 3000 and d 2000, t is 0.5^0.66, about 0.63, so the far pitch already weighs
    // more. The test avoids dividing by zero or a negative span, as SetFarDistance does not
    // compare its value with the middle distance.
    const float t = f > m ? std::pow((d - m) / (f - m), 0.66f) : 0.0f;
    m_pitch = (1.0f - t) * m_midPitch + t * m_farPitch;
  } else if (d >= n) {
    // The exponent above 1 makes the change start slowly at the near distance: halfway to the
    // middle, t is 0.5^1.5, about 0.35.
    const float t = m > n ? std::pow((d - n) / (m - n), 1.5f) : 0.0f;
    m_pitch = (1.0f - t) * m_nearPitch + t * m_midPitch;
  } else {
    m_pitch = m_nearPitch;
  }
  if (d >= n) {
    // The height offset is blended linearly over the whole near to far range, without a break at
    // the middle distance.
    const float t = f > n ? (d - n) / (f - n) : 0.0f;
    m_heightOffset = m_nearHeightOffset * (1.0f - t) + m_farHeightOffset * t;
  } else {
    m_heightOffset = m_nearHeightOffset;
  }
}

void GeSceneCameraImpl::Compose(float pitch, float distance, float dt) {
  float p = pitch + m_pitchOffset;
  const float y = m_yaw + m_yawOffset;
  const float d = distance + m_distanceOffset;
  m_pathStore.Advance(dt);
  // Clamped after the offset is added, so a pitch offset cannot push the view beyond the limits.
  ClampPitch(p);
  m_operator->SetView(p, y, d);
  m_operator->Update(dt);
  GePoint3 position = m_operator->GetPosition();
  const GePoint3 lookAt = m_operator->GetLookAt();

  // Unitize returns the length before scaling, so zero means that there is no view direction to
  // build axes from.
  GePoint3 dir = lookAt - position;
  if (dir.Unitize() > 0.0f) {
    GeMatrix3 roll;
    // Roll tilts the world up vector around the view direction. The right vector comes from that
    // tilted up, and the true up from right and direction, so the three axes are perpendicular.
    roll.MakeRotation(m_roll, dir);
    const GePoint3 up0 = GePoint3{0.0f, 0.0f, 1.0f} * roll;
    GePoint3 right = NiCross(dir, up0);
    GePoint3 up;
    if (right.Unitize() > 0.0f) {
      up = NiCross(right, dir);
      up.Unitize();
      // The camera shifts along its own axes while the look-at point stays, so the final distance,
      // pitch and yaw below include these shifts.
      position += dir * m_forwardOffset + up * m_upOffset + right * m_rightOffset;
      // A NiCamera looks along its first axis, with up second and right third.
      m_rotation = GeMatrix3(dir, up, right);
    }
  }
  // When the position meets the look-at, or the view is vertical, the last rotation stays.

  m_finalPosition = position;
  m_finalLookAt = lookAt;
  const GePoint3 offset = position - lookAt;
  m_finalDistance = offset.Length();
  if (m_finalDistance > kCamTiny) {
    // Rounding can push the quotient slightly past 1, where asin would give NaN.
    m_finalPitch = std::asin(ClampUnit(offset.z / m_finalDistance));
    const float h = std::cos(m_finalPitch) * m_finalDistance;
    if (h > kCamTiny) {
      // The reverse of OrbitPoint. The arc cosine covers only half a turn, so the sign of the sine
      // picks the half: an offset of (500, 0, 0) gives a = π/2 and s below 0, so the yaw is 3π/2.
      const float a = std::acos(ClampUnit(-offset.y / h));
      const float s = std::asin(ClampUnit(-offset.x / h));
      m_finalYaw = s < 0.0f ? kCamTwoPi - a : a;
    }
  }
  if (NiCamera* camera = GetNiCamera()) {
    camera->SetTranslate(position);
    camera->SetRotate(m_rotation);
    // Brings the world transform up to date, which Probe and RefreshFrustum read afterwards.
    camera->Update(0.0f, true);
  }
}

// Null without a scene module; Probe treats a null map as no collision.
GeScene* GeSceneCameraImpl::GetCollisionScene() const {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetSceneMap() : nullptr;
}

// A coarse test made before the ground picks: it looks for terrain along the view that is higher
// than 70 units below the camera.
bool GeSceneCameraImpl::TerrainNearView(GeScene* map, const GePoint3& at, const GePoint3 (&ray)[2]) const {
  float heights[16];
  for (int i = 0; i < 16; ++i) {
    const GePoint3 sample = at + ray[i < 8 ? 0 : 1] * (float(i) * 0.0625f * 2000.0f);
    // A sample without ground gets a very low height, so it does not count as terrain near the
    // view.
    heights[i] = -99999.0f;
    float h;
    if (map->GetHeight(sample.x, sample.y, h)) heights[i] = h;
  }
  for (float h : heights)
    if (h >= at.z - 70.0f) return true;
  return false;
}

// A corner is blocked when the ground is hit before the ray reaches it: with a reach of 12, a hit
// at 8 blocks and a hit at 15 does not.
bool GeSceneCameraImpl::CornerOccluded(GeScene* map, const GePoint3& at, const GePoint3 (&corner)[2]) const {
  for (const GePoint3& c : corner) {
    GePoint3 direction = c;
    const float reach = direction.Unitize();
    GePoint3 hit;
    if (reach > 0.0f && map->PickGround(at, direction, hit) && reach > (hit - at).Length()) return true;
  }
  return false;
}

bool GeSceneCameraImpl::Probe(GeScene* map, bool first) {
  NiCamera* camera = GetNiCamera();
  if (!map || !camera) return false;
  const GePoint3 at = camera->GetWorldTranslate();
  float ground;
  if (!map->GetHeight(at.x, at.y, ground)) return false;
  // The camera must stay at least 5 units above the ground: over ground at 100, a height of 103
  // collides without any picking.
  if (ground + 5.0f > at.z) return true;
  const GePoint3 dir = camera->GetWorldDirection();
  const GePoint3 up = camera->GetWorldUpVector();
  const GePoint3 right = camera->GetWorldRightVector();
  // The vectors lead from the camera to the two lower corners of the near plane, the edge that
  // meets rising ground first.
  const GePoint3 forward = dir * m_nearPlane - up * m_nearHalfHeight;
  const GePoint3 corner[2] = {forward - right * m_nearHalfWidth, forward + right * m_nearHalfWidth};
  // Only the first probe of a frame takes this early exit; the probes made during the search
  // always test the corners.
  if (first) {
    GePoint3 ray[2] = {corner[0], corner[1]};
    ray[0].Unitize();
    ray[1].Unitize();
    if (!TerrainNearView(map, at, ray)) return false;
  }
  return CornerOccluded(map, at, corner);
}

// The lower bound is a fixed 250 rather than the near distance, so collision can bring the camera
// closer than zooming does.
void GeSceneCameraImpl::ClampDistance() { m_currentDistance = ClampTo(m_currentDistance, kCamClosest, m_farDistance); }

void GeSceneCameraImpl::Collide(float dt) {
  GeScene* map = GetCollisionScene();
  if (Probe(map, true)) {
    if (!m_collided) {
      m_collided = 1;
      // Remembers the distance from before the first contact. It is not overwritten while the
      // collision lasts, so the camera can later return to it.
      m_savedDistance = m_currentDistance;
    }
    // Bisection towards the nearest clear distance; the re-runs do not turn the camera again.
    float step = -200.0f;
    bool last = true;
    for (int i = 0; i < 10; ++i) {
      m_currentDistance += step;
      ClampDistance();
      // Ends a running zoom, which would otherwise move the distance again inside the Advance
      // below.
      m_targetDistance = m_currentDistance;
      m_zoomState = 0;
      Advance(dt, false);
      const bool colliding = Probe(map, false);
      // Each change between blocked and clear turns the search round and halves the step. From
      // 1000 with 800 blocked and 600 clear it tries 700; if that is blocked, 650 follows.
      if (colliding != last) step = -step * 0.5f;
      last = colliding;
    }
    // The search can end on a blocked distance. Then come up to two more steps inwards, and after
    // them steeper views.
    if (!last) return;
    for (int i = 0; i < 2; ++i) {
      m_currentDistance -= std::fabs(step);
      ClampDistance();
      Advance(dt, false);
      if (!Probe(map, false)) return;
    }
    for (int i = 0; i < 11; ++i) {
      float n, m, f;
      GetPitches(n, m, f);
      // Raises the view by 5 degrees per try, up to 70. Writing one value to all three pitches
      // makes DerivePitch return it at whatever distance the camera has.
      n = GeMinFloat(n + 5.0f, 70.0f);
      SetPitches(n, n, n);
      Advance(dt, false);
      if (!Probe(map, false)) return;
    }
    return;
  }
  if (!m_collided) return;
  const float before = m_currentDistance;
  // With the view clear again, the camera moves back out at 800 units a second, 40 units at dt
  // 0.05, until it reaches the saved distance.
  m_currentDistance += dt * kCamRestoreSpeed;
  if (m_currentDistance > m_savedDistance) {
    m_currentDistance = m_savedDistance;
    m_collided = 0;
  }
  ClampDistance();
  m_targetDistance = m_currentDistance;
  m_zoomState = 0;
  Advance(dt, false);
  // The larger distance is tried out first. If it is blocked, the old one is restored and the
  // collision stays active, so a later frame tries again.
  if (Probe(map, false)) {
    m_currentDistance = before;
    m_collided = 1;
    ClampDistance();
    m_targetDistance = m_currentDistance;
    m_zoomState = 0;
    if (m_mode == 0) Advance(dt, false);
  }
}

void GeSceneCameraImpl::MarkMovement() {
  const GePoint3 at = m_target ? m_target->GetPosition() : GePoint3{m_streamMark[0], m_streamMark[1], 0.0f};
  // Measured before the mark moves. The mark follows whenever the target is more than 200 away, so
  // over 3200 means a leap between updates rather than steady walking.
  const float c = HorizontalDistance(at, m_streamMark);
  if (c > 200.0f) {
    m_streamMark[0] = at.x;
    m_streamMark[1] = at.y;
  }
  if (c > 3200.0f) m_jumped = 1;
  // A second, coarser mark that moves only after 1600 units, independent of the first.
  if (HorizontalDistance(at, m_farMoveMark) > 1600.0f) {
    m_farMoved = 1;
    m_farMoveMark[0] = at.x;
    m_farMoveMark[1] = at.y;
  }
  // A jump takes precedence, so both flags are not left set together.
  if (m_jumped) m_farMoved = 0;
}

void GeSceneCameraImpl::RefreshFrustum() {
  NiCamera* camera = GetNiCamera();
  if (!camera) return;
  NiCullPlanes planes;
  planes.SetFromCamera(*camera);
  for (uint32_t i = 0; i < NiCullPlanes::MAX_PLANES; ++i) {
    const NiCullPlane& p = planes.GetPlane(i);
    m_frustum[i].SetPlane(NiPlane{p.m_kNormal, p.m_fConstant});
    // For a unit normal n and a plane constant c, the point n × c lies on the plane: (0, 0, 1)
    // with 50 gives (0, 0, 50).
    m_frustum[i].SetCenter(p.m_kNormal * p.m_fConstant);
  }
}

// A volume is rejected once it lies outside one half space. One beyond a corner of the frustum can
// still pass, so true means possibly visible.
bool GeSceneCameraImpl::IsVisible(const NiBoundingVolume& volume) const {
  const GePoint3 still;
  for (const NiHalfSpaceBV& h : m_frustum)
    if (!NiBoundingVolume::TestPair(0.0f, h, still, volume, still)) return false;
  return true;
}

bool GeSceneCameraImpl::IsVisible(const NiBoundSphere& bound) const {
  return IsVisible(NiSphereBV(bound.GetRadius(), bound.GetCenter()));
}

// ---- input -----------------------------------------------------------------------------------

bool GeSceneCameraImpl::OnWheel(GeInputEvent& event) {
  if (m_mode != 0 || event.kind != GE_INPUT_WHEEL) return false;
  const int32_t notches = event.body.wheel.notches;
  // Marked as handled even when the zoom is refused below.
  event.handled = 1;
  // Refuses to zoom while the camera is closer than the near distance, and to zoom out while
  // terrain holds it in.
  if (m_currentDistance < m_nearDistance || (notches < 0 && m_collided)) {
    m_zoomState = 0;
    return true;
  }
  if (notches < 0) {
    m_zoomState = 1;
  } else {
    m_zoomState = 2;
    m_collided = 0;
  }
  // Positive notches zoom in: 2 notches at distance 2000 aim for 1000. The target starts from the
  // current distance, so a second event before the next Update replaces the first rather than
  // adding to it.
  m_targetDistance = ClampTo(m_currentDistance - float(notches) * kCamNotchDistance, m_nearDistance, m_farDistance);
  return true;
}

// A start aims for the near or far limit and keeps going until a stop call, which leaves the
// camera where it is. Zooming in also gives up the return to the saved distance; zooming out is
// refused during a collision.
bool GeSceneCameraImpl::SetZoomState(bool start, bool zoomIn) {
  if (m_mode != 0) return false;
  if (!start) {
    m_zoomState = 0;
  } else if (zoomIn) {
    m_zoomState = 2;
    m_targetDistance = m_nearDistance;
    m_collided = 0;
  } else if (!m_collided) {
    m_zoomState = 1;
    m_targetDistance = m_farDistance;
  } else {
    m_zoomState = 0;
  }
  return true;
}

void GeSceneCameraImpl::SetYawState(bool start, bool direction) {
  if (m_mode != 0) return;
  const int32_t d = direction ? 1 : 2;
  if (start) m_yawState = d;
  else if (m_yawState == d) m_yawState = 0;
}

void GeSceneCameraImpl::SetOperatorKind(int32_t kind) {
  if (m_operator && m_operator->GetKind() == kind) return;
  // A kind without an operator keeps the current one: the camera always needs one.
  if (kind < 1 || kind > 5) return;
  // The target mode is read before the old operator is released and is passed on to the new one.
  const int32_t targetMode = m_operator ? m_operator->GetTargetMode() : 0;
  m_operator.reset();
  m_operator = GeMakeCameraOperator(kind, this, &m_pathStore);
  m_operator->SetTargetMode(targetMode);
}

// Searches the whole actor list, including actors that are not visible, and gives null when the
// module, map or list is absent.
GeActor* GeSceneCameraImpl::FindSceneActor(uint32_t id) const {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
  GeSceneActorList* actors = map ? map->GetActorList() : nullptr;
  return actors ? GeSceneActorList::FindById(actors->GetAll(), id) : nullptr;
}

// ---- actor camera ----------------------------------------------------------------------------

GeActorCameraImpl::GeActorCameraImpl() {
  // These apply when the file cannot be loaded. The file holds yaw and pitch in degrees, converted
  // below.
  float yaw = 0.0f, pitch = 6.0f;
  if (std::unique_ptr<FcfDocument> doc = FcfDocument::Load("./GeActorCamera.fcf")) {
    TakeFinite(yaw, doc->GetFloat("Yaw", 0.0f));
    TakeFinite(pitch, doc->GetFloat("Pitch", 6.0f));
    TakeFinite(m_height, doc->GetFloat("Height", 90.0f));
    TakeFinite(m_distance, doc->GetFloat("Distance", 500.0f));
  }
  m_yaw = yaw * kActorToRadians;
  m_pitch = pitch * kActorToRadians;
  SetNiCamera(new NiCamera);
  NiCamera* camera = GetNiCamera();
  const float t = std::tan(m_fov * kActorToRadians * 0.5f);
  camera->SetViewFrustum(NiFrustum(-t * m_aspect, t * m_aspect, t, -t, m_nearPlane, m_farPlane, false));
  camera->SetViewPort(NiViewport{0.0f, 1.0f, 1.0f, 0.0f});
  Reposition();
}

GeActorCameraImpl::~GeActorCameraImpl() = default;

void GeActorCameraImpl::SetYaw(float radians) {
  if (!Finite(radians) || radians == m_yaw) return;
  m_yaw = radians;
  Reposition();
}

float GeActorCameraImpl::GetYawDegrees() const { return m_yaw * kCamToDegrees; }

void GeActorCameraImpl::SetPitch(float radians) {
  if (!Finite(radians) || radians == m_pitch) return;
  m_pitch = radians;
  Reposition();
}

float GeActorCameraImpl::GetPitchDegrees() const { return m_pitch * kCamToDegrees; }

void GeActorCameraImpl::SetHeight(float height) {
  if (!Finite(height) || height == m_height) return;
  m_height = height;
  Reposition();
}

void GeActorCameraImpl::SetDistance(float distance) {
  if (!Finite(distance) || distance == m_distance) return;
  m_distance = distance;
  Reposition();
}

void GeActorCameraImpl::SetAspect(float aspect) {
  if (!Finite(aspect) || !(aspect > 0.0f)) return;
  // The ratio is stored even without a camera. With one, only the four sides change, so its near
  // and far planes are kept.
  m_aspect = aspect;
  NiCamera* camera = GetNiCamera();
  if (!camera) return;
  const float t = std::tan(m_fov * kActorToRadians * 0.5f);
  NiFrustum f = camera->GetViewFrustum();
  f.m_fLeft = -t * aspect;
  f.m_fRight = t * aspect;
  f.m_fTop = t;
  f.m_fBottom = -t;
  camera->SetViewFrustum(f);
}

void GeActorCameraImpl::SetPosition(const GePoint3& position) {
  if (position == m_position) return;
  m_position = position;
  if (NiCamera* camera = GetNiCamera()) {
    camera->SetTranslate(position);
    // Updates the world position, from which LookAt then works out the direction.
    camera->Update(0.0f);
  }
}

void GeActorCameraImpl::LookAt(const GePoint3& point) {
  m_lookAt = point;
  if (NiCamera* camera = GetNiCamera()) {
    camera->LookAtWorldPoint(point, GePoint3{0.0f, 0.0f, 1.0f});
    camera->Update(0.0f);
  }
}

// With a null target the camera keeps its last view.
void GeActorCameraImpl::SetTarget(GeActor* target) {
  m_target = target;
  Reposition();
}

void GeActorCameraImpl::Reposition() {
  if (!m_target) return;
  GePoint3 at = m_target->GetPosition();
  at.z += m_height;
  // The height is added to the look-at point first, so the orbit is centred there rather than at
  // the actor's position. With pitch 0, yaw 90 degrees and distance 500 the camera stands 500
  // units along positive x from it; x has the opposite sign to OrbitPoint.
  const float h = std::cos(m_pitch) * m_distance;
  SetPosition(GePoint3{at.x + std::sin(m_yaw) * h, at.y - std::cos(m_yaw) * h, at.z + std::sin(m_pitch) * m_distance});
  // Must follow SetPosition, as the direction depends on where the camera stands. It runs even if
  // the position is unchanged.
  LookAt(at);
}
