// The camera glide of the character selection and creation scene: the look-at point travels at
// the configured speed, the camera position in exactly the same time, each along its own
// accelerate-then-decelerate track. Drives the engine camera directly and tells its owner when a
// glide starts and ends.
#pragma once
#include <cstdint>

#include "engine/util/CameraGlideProfile.h"
#include "scenegraph/core/scene/NiCamera.h"

// What the glide asks of the scene that owns it (the character groups).
class CharacterSceneGlideOwner {
public:
  virtual ~CharacterSceneGlideOwner() = default;
  // Glide speed and acceleration share; read each time a glide starts.
  virtual const CameraGlideSettings* GetGlideSettings() const = 0;
  virtual void PlaySelect(int32_t key, int32_t index) = 0;
  virtual void PlayUnselect(int32_t key, int32_t index) = 0;
  virtual void PlayGroupSelect(int32_t key) = 0;
  // The glide has ended: the creation panel hears that the camera arrived and takes input again.
  virtual void OnCameraArrived() = 0;
};

class CharacterSceneCamera {
public:
  // Neither the camera nor the owner is owned; either may be null.
  CharacterSceneCamera(NiCamera* camera, CharacterSceneGlideOwner* owner);

  // Moves the camera to position and turns it toward lookAt with world up (0, 0, 1), updating it
  // before and after the turn. Nothing without a camera.
  static void Place(NiCamera* camera, const GePoint3& position, const GePoint3& lookAt);
  void Place(const GePoint3& position, const GePoint3& lookAt) { Place(m_camera, position, lookAt); }

  // Puts the camera on a viewpoint at once: it becomes the current and start viewpoint, and a
  // running glide stops. placeAt, when given, is where the camera is put instead of position.
  void Jump(const GePoint3& position, const GePoint3& lookAt, const GePoint3* placeAt = nullptr);

  // Starts a glide from the current viewpoint to the target (the caller sets it moving). With
  // leavePrevious the character of the previous target unselects first.
  void GlideTo(const GePoint3& position, const GePoint3& lookAt, int32_t key, int32_t index, bool leavePrevious);
  void SetMoving(bool moving) { m_moving = moving; }
  bool IsMoving() const { return m_moving; }

  // Advances a running glide; once both tracks are done the camera stands on the target and the
  // owner hears of the arrival.
  void Update(float seconds);

  NiCamera* GetCamera() const { return m_camera; }
  const GePoint3& GetCurrentPosition() const { return m_curPos; }
  const GePoint3& GetCurrentLookAt() const { return m_curLookAt; }
  const GePoint3& GetStartPosition() const { return m_fromPos; }
  const GePoint3& GetStartLookAt() const { return m_fromLookAt; }
  int32_t GetTargetKey() const { return m_targetKey; }
  int32_t GetTargetIndex() const { return m_targetIndex; }
  const CameraGlideProfile& GetPositionProfile() const { return m_posProfile; }
  const CameraGlideProfile& GetLookAtProfile() const { return m_lookAtProfile; }

private:
  void ApplyCurrent();

  GePoint3 m_fromPos{}, m_fromLookAt{};
  GePoint3 m_toPos{}, m_toLookAt{};
  GePoint3 m_curPos{}, m_curLookAt{};
  CameraGlideProfile m_posProfile;
  CameraGlideProfile m_lookAtProfile;
  NiCamera* m_camera;
  CharacterSceneGlideOwner* m_owner;
  bool m_moving = false;
  int32_t m_targetKey = 0;
  int32_t m_targetIndex = 0;
};
