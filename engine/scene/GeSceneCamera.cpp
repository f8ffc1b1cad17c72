#include "engine/scene/GeSceneCamera.h"

#include <cmath>

#include "engine/entity/GeEntity.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/modules/GeInputModule.h"
#include "engine/scene/SceneCameraConfig.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/scene/NiCamera.h"

namespace {
constexpr float kDegrees = 0.017453293f;
constexpr float kJumpSquared = 3200.0f * 3200.0f;
constexpr float kFarMoveSquared = 1600.0f * 1600.0f;

float SquaredDistance(const GePoint3& a, const GePoint3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}
}  // namespace

GeSceneCameraImpl::GeSceneCameraImpl() : GeCamera(new NiCamera) {
  const SCENE_CAMERA_CONFIG& c = SCENE_CAMERA_CONFIG::Default;
  m_nearDistance = c.fNearDistance;
  m_farDistance = c.fFarDistance;
  m_currentDistance = c.fNearDistance + (c.fFarDistance - c.fNearDistance) * c.fInitDistanceRatio;
  m_pitch = c.fFarPitch * kDegrees;
  m_yaw = c.fYaw * kDegrees;
  m_fov = c.fFOV;
  RebuildProjection();
}

GeSceneCameraImpl::~GeSceneCameraImpl() = default;

void GeSceneCameraImpl::SetTarget(GeActor* target) {
  if (target != m_target) m_jumped = 1;
  m_target = target;
  if (m_target) m_lastTargetPosition = m_target->GetPosition();
}

void GeSceneCameraImpl::Update(float dt) {
  NiCamera* camera = GetNiCamera();
  if (!camera || !m_target) return;
  const GePoint3 at = m_target->GetPosition();
  const float moved = SquaredDistance(at, m_lastTargetPosition);
  if (moved > kJumpSquared) m_jumped = 1;
  if (moved > kFarMoveSquared) m_farMoved = 1;
  m_lastTargetPosition = at;
  const float flat = m_currentDistance * std::cos(m_pitch);
  const GePoint3 eye{at.x - flat * std::cos(m_yaw), at.y - flat * std::sin(m_yaw),
                     at.z + m_currentDistance * std::sin(m_pitch)};
  camera->SetTranslate(eye);
  camera->Update(0.0f);
  camera->LookAtWorldPoint(at, GePoint3{0.0f, 0.0f, 1.0f});
  camera->Update(0.0f);
}

bool GeSceneCameraImpl::OnWheel(const GeInputEvent&) { return false; }

void GeSceneCameraImpl::RebuildProjection() {
  NiCamera* camera = GetNiCamera();
  if (!camera) return;
  float aspect = 4.0f / 3.0f;
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) {
    const float* size = graphics->GetScreenSize();
    if (size[0] > 0.0f && size[1] > 0.0f) aspect = size[0] / size[1];
  }
  const SCENE_CAMERA_CONFIG& c = SCENE_CAMERA_CONFIG::Default;
  const float half = std::tan(m_fov * kDegrees * 0.5f);
  camera->SetViewFrustum(NiFrustum(-half * aspect, half * aspect, half, -half, c.fNearPlane, c.fFarPlane, false));
}

bool GeSceneCameraImpl::SetMoveState(bool, bool) { return true; }

float GeSceneCameraImpl::GetZoomRatio() const {
  const float span = m_farDistance - m_nearDistance;
  if (!(span != 0.0f) || !std::isfinite(span)) return 0.0f;
  return (m_currentDistance - m_nearDistance) / span;
}

bool GeSceneCameraImpl::IsVisible(const NiBoundSphere&) const { return true; }

GeActorCameraImpl::GeActorCameraImpl() : m_camera(new NiCamera) {}
GeActorCameraImpl::~GeActorCameraImpl() = default;

void GeActorCameraImpl::Reposition() {
  NiCamera* camera = m_camera.GetNiCamera();
  if (!camera || !m_target) return;
  const GePoint3 at = m_target->GetPosition();
  camera->SetTranslate(GePoint3{at.x, at.y - 400.0f, at.z + 200.0f});
  camera->Update(0.0f);
}
