// The scene camera that follows the focus actor, and the actor cameras of the follow view and
// the interface's model views (least forms: placing, target, flags, distances, projection).
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/object/NiRefObject.h"

class GeActor;
class NiCamera;
class NiBoundSphere;
struct GeInputEvent;

class GeSceneCameraImpl : public GeCamera {
public:
  GeSceneCameraImpl();
  ~GeSceneCameraImpl() override;

  NiCamera* GetNiCamera() const override { return GeCamera::GetNiCamera(); }
  void SetMode(int32_t mode) { m_mode = mode; }
  int32_t GetMode() const { return m_mode; }
  // A new target marks a jump.
  void SetTarget(GeActor* target);
  GeActor* GetTarget() const { return m_target; }
  // Set by a new target or a move above 3200 units (jump) or 1600 units (far move); kept until
  // the chunk grid, which acts on them, clears them.
  bool IsJumped() const { return m_jumped != 0; }
  bool IsFarMoved() const { return m_farMoved != 0; }
  void ClearJumped() { m_jumped = 0; }
  void ClearFarMoved() { m_farMoved = 0; }
  // Places the camera behind the target at the current distance.
  void Update(float dt);
  // True when the wheel event was taken.
  bool OnWheel(const GeInputEvent& event);
  // The frustum again from the field of view and the render target's aspect.
  void RebuildProjection();
  // Key zoom (start or stop, zoom in or out); true when handled.
  bool SetMoveState(bool start, bool zoomIn);
  float GetCurrentDistance() const { return m_currentDistance; }
  float GetNearDistance() const { return m_nearDistance; }
  float GetFarDistance() const { return m_farDistance; }
  // The zoom ratio between the near and the far distance (0 when they meet).
  float GetZoomRatio() const;
  bool IsVisible(const NiBoundSphere& bound) const;

private:
  int32_t m_mode = 0;
  GeActor* m_target = nullptr;
  GePoint3 m_lastTargetPosition;
  uint8_t m_jumped = 0;
  uint8_t m_farMoved = 0;
  float m_nearDistance;
  float m_farDistance;
  float m_currentDistance;
  float m_pitch;
  float m_yaw;
  float m_fov;
};

class GeActorCameraImpl {
public:
  GeActorCameraImpl();
  ~GeActorCameraImpl();
  void SetTarget(GeActor* target) { m_target = target; }
  GeActor* GetTarget() const { return m_target; }
  // Places the camera at once around the target.
  void Reposition();
  NiCamera* GetNiCamera() const { return m_camera.GetNiCamera(); }

private:
  GeActor* m_target = nullptr;
  GeCamera m_camera;
};
