// The scene camera that follows the focus actor (zoom between its near and far distances, pitch
// and height from the distance, turning, the pull-in before terrain, the projection and the
// frustum), the actor cameras of the follow view and the interface's model views
// ("./GeActorCamera.fcf"), and the small helpers defined beside them.
#pragma once
#include <cstdint>
#include <memory>

#include "base/GeTypes.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeCameraOperator.h"
#include "scenegraph/collision/NiBoundingVolume.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class GeActor;
class GeScene;
class NiAVObject;
class NiBoundSphere;
class NiCamera;
class NiTexture;
class NiTexturingProperty;
struct GeInputEvent;
struct SCENE_CAMERA_CONFIG;

// Larger and smaller of two floats; the arccosine rounded to a float.
float GeMaxFloat(float a, float b);
float GeMinFloat(float a, float b);
float GeACosFloat(float x);
// Sets the four floats under the name on the object: the values of an existing floats record
// are replaced, otherwise a new record is added. Nothing without an object or values.
void GeSetVector4ExtraData(const float* values, NiAVObject* object, const char* name);

// The renderer's current render target (its default group outside a frame) in pixels; false
// (both 0) without a renderer or group.
bool GeRenderTargetSize(float& width, float& height);

// Set by the script function "SetVideoMode": lets "CameraSpeedUp" and "CameraSpeedDown" change
// the zoom speed factor (1.0 at start, never below 0.1).
extern bool VideoModeFlag;
void CameraSpeedUp();
void CameraSpeedDown();
float GetCameraZoomSpeed();
void SetCameraZoomSpeed(float factor);
// The native side of "AxInitSceneCameraConfig": copies the record into the default a new scene
// camera starts from. Non-finite fields keep their value; distances are taken only when
// near < mid < far, planes only when 0 < near plane < far plane.
void AxInitSceneCameraConfig(const SCENE_CAMERA_CONFIG& config);

class GeSceneCamera {
public:
  virtual ~GeSceneCamera() = default;
  virtual void ApplyToRenderer() = 0;
  virtual NiCamera* GetNiCamera() const = 0;  // also the eighth operation
  virtual void SetMode(int32_t mode) = 0;
  virtual int32_t GetMode() const = 0;
  virtual void SetYawDegrees(float degrees) = 0;
  virtual float GetYawDegrees() const = 0;
  virtual void SetCurrentDistance(float distance) = 0;
  virtual float GetCurrentDistance() const = 0;
  virtual void SetHeightOffsets(float nearOffset, float farOffset) = 0;
  virtual void SetPlanes(float nearPlane, float farPlane) = 0;
  virtual void SetPitches(float nearDegrees, float midDegrees, float farDegrees) = 0;
  virtual void GetPitches(float& nearDegrees, float& midDegrees, float& farDegrees) const = 0;
  virtual void SetDistances(float nearDistance, float midDistance, float farDistance) = 0;
  virtual void GetDistances(float& nearDistance, float& midDistance, float& farDistance) const = 0;
  virtual void SetFixedView(float pitchDegrees, float distance) = 0;
  virtual void GetFixedView(float& pitchDegrees, float& distance) const = 0;
  virtual void RebuildProjection() = 0;
  virtual const GePoint3& GetFinalPosition() const = 0;
  virtual const GePoint3& GetFinalLookAt() const = 0;
  virtual float GetFarPlane() const = 0;
  virtual void SetFarPlane(float farPlane) = 0;
  virtual void SetYawOffset(float radians) = 0;
  virtual void SetPitchOffset(float radians) = 0;
  virtual void SetRoll(float radians) = 0;
  virtual void SetDistanceOffset(float distance) = 0;
  virtual void SetForwardOffset(float distance) = 0;
  virtual void SetUpOffset(float distance) = 0;
  virtual void SetRightOffset(float distance) = 0;
  virtual void SetMaxPitch(float degrees) = 0;
  virtual void SetMinPitch(float degrees) = 0;
  virtual void SetTarget(GeActor* target) = 0;
  virtual GeActor* GetTarget() const = 0;
  virtual void OrbitPoint(GePoint3& out, float pitch, float yaw, float distance, float x, float y, float z) const = 0;
  virtual void GetFocusPoint(GePoint3& out) const = 0;
  virtual void GetIdentityRotation(GeMatrix3& out) const = 0;
  virtual void ClampPitch(float& radians) const = 0;
  virtual void Reserved(uint32_t, uint32_t) {}
};

class GeSceneCameraImpl : public GeSceneCamera, public GeCamera {
public:
  GeSceneCameraImpl();
  ~GeSceneCameraImpl() override;
  GeSceneCameraImpl(const GeSceneCameraImpl&) = delete;
  GeSceneCameraImpl& operator=(const GeSceneCameraImpl&) = delete;

  void ApplyToRenderer() override { Apply(); }
  NiCamera* GetNiCamera() const override { return GeCamera::GetNiCamera(); }
  void SetMode(int32_t mode) override;
  int32_t GetMode() const override { return m_mode; }
  void SetYawDegrees(float degrees) override;
  float GetYawDegrees() const override;
  void SetCurrentDistance(float distance) override;
  float GetCurrentDistance() const override { return m_currentDistance; }
  void SetHeightOffsets(float nearOffset, float farOffset) override;
  void SetPlanes(float nearPlane, float farPlane) override;
  void SetPitches(float nearDegrees, float midDegrees, float farDegrees) override;
  void GetPitches(float& nearDegrees, float& midDegrees, float& farDegrees) const override;
  void SetDistances(float nearDistance, float midDistance, float farDistance) override;
  void GetDistances(float& nearDistance, float& midDistance, float& farDistance) const override;
  void SetFixedView(float pitchDegrees, float distance) override;
  void GetFixedView(float& pitchDegrees, float& distance) const override;
  void RebuildProjection() override;
  const GePoint3& GetFinalPosition() const override { return m_finalPosition; }
  const GePoint3& GetFinalLookAt() const override { return m_finalLookAt; }
  float GetFarPlane() const override { return m_farPlane; }
  void SetFarPlane(float farPlane) override;
  void SetYawOffset(float radians) override;
  void SetPitchOffset(float radians) override;
  void SetRoll(float radians) override;
  void SetDistanceOffset(float distance) override;
  void SetForwardOffset(float distance) override;
  void SetUpOffset(float distance) override;
  void SetRightOffset(float distance) override;
  void SetMaxPitch(float degrees) override;
  void SetMinPitch(float degrees) override;
  void SetTarget(GeActor* target) override;
  GeActor* GetTarget() const override { return m_target; }
  void OrbitPoint(GePoint3& out, float pitch, float yaw, float distance, float x, float y, float z) const override;
  void GetFocusPoint(GePoint3& out) const override;
  void GetIdentityRotation(GeMatrix3& out) const override { out.MakeIdentity(); }
  void ClampPitch(float& radians) const override;

  // The per-frame update: the zoom and turn, the pull-in before terrain, the frustum, the
  // streaming marks. Mode 1 only refreshes the frustum.
  void Update(float dt);
  // Wheel zoom (mode 0); true when the event was taken.
  bool OnWheel(GeInputEvent& event);
  // Key zoom; false outside mode 0.
  bool SetZoomState(bool start, bool zoomIn);
  // Key turning: direction true raises the yaw.
  void SetYawState(bool start, bool direction);
  // Replaces the operator by one of kind 1 to 5 on the same paths, carrying the target mode
  // over; the current kind, or one outside 1 to 5, keeps the operator.
  void SetOperatorKind(int32_t kind);
  CammeraOperator* GetOperator() const { return m_operator.get(); }
  GeCameraPathStore& GetPathStore() { return m_pathStore; }
  // False as soon as the volume lies outside one of the six frustum planes.
  bool IsVisible(const NiBoundingVolume& volume) const;
  bool IsVisible(const NiBoundSphere& bound) const;

  float GetHeightOffset() const { return m_heightOffset; }
  float GetPitch() const { return m_pitch; }
  float GetExtraHeight() const { return m_extraHeight; }
  void SetExtraHeight(float height);
  float GetPitchOffset() const { return m_pitchOffset; }
  float GetYawOffset() const { return m_yawOffset; }
  // The actor of the scene map with the id, null without one.
  virtual GeActor* FindSceneActor(uint32_t id) const;
  float GetFinalPitch() const { return m_finalPitch; }
  float GetFinalYaw() const { return m_finalYaw; }
  float GetFinalDistance() const { return m_finalDistance; }
  float GetTargetDistance() const { return m_targetDistance; }
  float GetSavedDistance() const { return m_savedDistance; }
  int32_t GetZoomState() const { return m_zoomState; }
  int32_t GetYawState() const { return m_yawState; }
  bool IsColliding() const { return m_collided != 0; }
  float GetRunningTime() const { return m_runningTime; }
  float GetNearHalfWidth() const { return m_nearHalfWidth; }
  float GetNearHalfHeight() const { return m_nearHalfHeight; }
  float GetNearDistance() const { return m_nearDistance; }
  float GetFarDistance() const { return m_farDistance; }
  // The farthest zoom distance alone (finite values above 0); the current distance follows.
  void SetFarDistance(float farDistance);
  // Where the current distance lies between near and far (0 when they meet).
  float GetZoomRatio() const;

  // Set by a new target or a move above 3200 units (jump) or 1600 units (far move); kept until
  // the chunk grid, which acts on them, clears them.
  bool IsJumped() const { return m_jumped != 0; }
  bool IsFarMoved() const { return m_farMoved != 0; }
  void ClearJumped() { m_jumped = 0; }
  void ClearFarMoved() { m_farMoved = 0; }

  void Advance(float dt) { Advance(dt, true); }
  void Compose(float pitch, float distance, float dt);
  void Collide(float dt);
  void MarkMovement();

protected:
  // The map the collision probes ask (the scene module's); null: no collision.
  virtual GeScene* GetCollisionScene() const;

private:
  void Advance(float dt, bool turn);
  void DerivePitch();
  void RefreshFrustum();
  // First test of a frame: the terrain-near-view probe takes part.
  bool Probe(GeScene* map, bool first);
  bool TerrainNearView(GeScene* map, const GePoint3& at, const GePoint3 (&ray)[2]) const;
  bool CornerOccluded(GeScene* map, const GePoint3& at, const GePoint3 (&corner)[2]) const;
  void ClampDistance();

  int32_t m_mode = 0;
  float m_yaw;
  float m_nearDistance, m_midDistance, m_farDistance;
  float m_nearPitch, m_midPitch, m_farPitch;
  float m_nearHeightOffset, m_farHeightOffset;
  float m_fixedPitch = 0.2617994f;
  float m_fixedDistance = 500.0f;
  float m_fov;
  float m_nearPlane, m_farPlane;
  float m_extraHeight = 0.0f;
  GePoint3 m_finalPosition;
  GePoint3 m_finalLookAt;
  GeActor* m_target = nullptr;
  int32_t m_zoomState = 0;
  int32_t m_yawState = 0;
  float m_pitch = 0.0f;
  float m_heightOffset = 0.0f;
  float m_targetDistance;
  float m_currentDistance;
  NiHalfSpaceBV m_frustum[6];
  uint8_t m_jumped = 1;
  uint8_t m_farMoved = 1;
  float m_streamMark[2] = {0.0f, 0.0f};
  float m_farMoveMark[2] = {0.0f, 0.0f};
  float m_runningTime = 0.0f;
  float m_savedDistance;
  uint8_t m_collided = 0;
  float m_nearHalfWidth = 0.0f;
  float m_nearHalfHeight = 0.0f;
  NiInternedString m_transDistanceName;
  NiInternedString m_invRangeName;
  float m_yawOffset = 0.0f, m_pitchOffset = 0.0f, m_roll = 0.0f;
  float m_distanceOffset = 0.0f;
  float m_forwardOffset = 0.0f, m_upOffset = 0.0f, m_rightOffset = 0.0f;
  float m_maxPitch = 70.0f, m_minPitch = 25.0f;
  float m_finalPitch = 0.0f, m_finalYaw = 0.0f, m_finalDistance = 0.0f;
  std::unique_ptr<CammeraOperator> m_operator;
  GeCameraPathStore m_pathStore;
  GeMatrix3 m_rotation;  // the last rotation composed
};

class GeActorCamera {
public:
  virtual ~GeActorCamera() = default;
  virtual void ApplyToRenderer() = 0;
  virtual NiCamera* GetNiCamera() const = 0;
  virtual void SetYaw(float radians) = 0;
  virtual float GetYawDegrees() const = 0;
  virtual void SetPitch(float radians) = 0;
  virtual float GetPitchDegrees() const = 0;
  virtual void SetHeight(float height) = 0;
  virtual float GetHeight() const = 0;
  virtual void SetDistance(float distance) = 0;
  virtual float GetDistance() const = 0;
  virtual void SetAspect(float aspect) = 0;
  virtual float GetAspect() const = 0;
  virtual void SetPosition(const GePoint3& position) = 0;
  virtual const GePoint3& GetPosition() const = 0;
  virtual void LookAt(const GePoint3& point) = 0;
  virtual const GePoint3& GetLookAt() const = 0;
};

// Looks at one actor from the yaw, pitch, height and distance of "./GeActorCamera.fcf".
class GeActorCameraImpl : public GeActorCamera, public GeCamera {
public:
  GeActorCameraImpl();
  ~GeActorCameraImpl() override;
  GeActorCameraImpl(const GeActorCameraImpl&) = delete;
  GeActorCameraImpl& operator=(const GeActorCameraImpl&) = delete;

  void ApplyToRenderer() override { Apply(); }
  NiCamera* GetNiCamera() const override { return GeCamera::GetNiCamera(); }
  void SetYaw(float radians) override;
  float GetYawDegrees() const override;
  void SetPitch(float radians) override;
  float GetPitchDegrees() const override;
  void SetHeight(float height) override;
  float GetHeight() const override { return m_height; }
  void SetDistance(float distance) override;
  float GetDistance() const override { return m_distance; }
  void SetAspect(float aspect) override;
  float GetAspect() const override { return m_aspect; }
  void SetPosition(const GePoint3& position) override;
  const GePoint3& GetPosition() const override { return m_position; }
  void LookAt(const GePoint3& point) override;
  const GePoint3& GetLookAt() const override { return m_lookAt; }

  void SetTarget(GeActor* target);
  GeActor* GetTarget() const { return m_target; }
  // Places the camera around the target (nothing without one).
  void Reposition();

private:
  GeActor* m_target = nullptr;
  float m_yaw = 0.0f;
  float m_pitch = 0.0f;
  float m_height = 90.0f;
  float m_distance = 500.0f;
  float m_fov = 45.0f;
  float m_aspect = 1.0f;
  float m_nearPlane = 100.0f;
  float m_farPlane = 10000.0f;
  GePoint3 m_position;
  GePoint3 m_lookAt;
};
