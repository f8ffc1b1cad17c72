// Native side of the camera-path script functions: each selects its operator kind on the scene
// camera, then calls the operator (nothing without a camera, or when the operator is not of the
// kind's class). Objects are the actors the script's ids resolve to.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class GeActor;
class GeSceneCameraImpl;

// The scene module's camera, null without one.
GeSceneCameraImpl* GeScriptSceneCamera();

void ChangeCameraType(GeSceneCameraImpl* camera, int32_t kind);

// Kind 2: story camera.
void AxSetCameraFPos(GeSceneCameraImpl* camera, const GePoint3& point, float step, float speed = 0.0f);
void AxSetCameraFTargetPos(GeSceneCameraImpl* camera, const GePoint3& point, float step, float speed = 0.0f);
void AxSetCameraFTargetPos(GeSceneCameraImpl* camera, float pitchDegrees, float yawDegrees, float step);
void AxSetCameraFTargetId(GeSceneCameraImpl* camera, GeActor* object, float duration);

// Kind 3: story camera around an actor.
void AxSetCameraSPitch(GeSceneCameraImpl* camera, float pitchDegrees, float duration);
void AxSetCameraSYaw(GeSceneCameraImpl* camera, float yawDegrees, float duration);
void AxSetCameraSDistance(GeSceneCameraImpl* camera, float distance, float duration);
void AxSetCameraSTargetPos(GeSceneCameraImpl* camera, const GePoint3& point, float step);
void AxSetCameraSTargetId(GeSceneCameraImpl* camera, GeActor* object, float duration);

// Kind 4: spline paths. Setup with true plays the path by its speed keys from now.
void AxAddCameraFCPos(GeSceneCameraImpl* camera, const GePoint3& point, float step, float speed = 0.0f);
void AxAddCameraFCTargetPos(GeSceneCameraImpl* camera, const GePoint3& point, float step, float speed = 0.0f);
void AxAddCameraFCTargetPos(GeSceneCameraImpl* camera, float pitchDegrees, float yawDegrees, float step);
void AxClearCameraFCPath(GeSceneCameraImpl* camera);
void AxSetupCameraFCPath(GeSceneCameraImpl* camera, bool bySpeed = false);
void AxClearCameraFCTargetPath(GeSceneCameraImpl* camera);
void AxSetupCameraFCTargetPath(GeSceneCameraImpl* camera, bool bySpeed = false);
void AxSetCameraFCTargetId(GeSceneCameraImpl* camera, GeActor* object, float duration);

// Kind 5: position keys as pitch, yaw and distance around the look-at.
void AxAddCameraSCPos(GeSceneCameraImpl* camera, float pitchDegrees, float yawDegrees, float distance, float step);
void AxAddCameraSCTargetPos(GeSceneCameraImpl* camera, const GePoint3& point, float step, float speed = 0.0f);
void AxClearCameraSCPath(GeSceneCameraImpl* camera);
void AxSetupCameraSCPath(GeSceneCameraImpl* camera, bool bySpeed = false);
void AxClearCameraSCTargetPath(GeSceneCameraImpl* camera);
void AxSetupCameraSCTargetPath(GeSceneCameraImpl* camera, bool bySpeed = false);
void AxSetCameraSCTargetId(GeSceneCameraImpl* camera, GeActor* object, float duration);
