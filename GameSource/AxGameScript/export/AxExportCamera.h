// The scripts' camera functions over the scene module's camera: angles (degrees in, the final
// values in radians), distance, height offsets, planes, the looked-at unit, and the story and
// spline operators (each F, S, FC and SC function first selects its kind). Without a camera the
// setters do nothing and the getters answer 0 or the zero point.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"

float AxGetCameraYaw();
void AxSetCameraYaw(float degrees);
// The third of the camera's three pitch values, in degrees.
float AxGetCurrentCameraPitch();
// All three pitch values, each clamped into the camera's limits; also "AxSetCurrentCameraPitch".
void AxSetCameraPitch(float degrees);
// The camera system's lower and upper limits (degrees); the last two are not used.
void AxSetCameraPitch(float lower, float upper, float unused1, float unused2);
float AxGetCurrentDistance();
// Current and final distance; also "AxSetCurrentDistance".
void AxSetCameraDistance(float distance);
// The three distance settings; the current distance clamped into them.
void AxSetCameraDistance(float nearest, float middle, float farthest);
void AxSetCameraZOffset(float nearOffset, float farOffset);
// The extra height over the target, and the offset in use now.
float AxGetCameraZOffSet();
void AxSetCameraZOffSet(float offset);
float AxGetCameraCurrentZOffSet();
void AxSetCameraPlane(float nearPlane, float farPlane);
float AxGetCameraFinalPitch();
float AxGetCameraFinalYaw();
float AxGetCameraFinalDistance();
GePoint3 AxGetCameraPosition();
GePoint3 AxGetCameraTargetPos();
// The camera looks at the actor of the logic object with the id.
void AxSetLookActor(AxIdType id);
void ChangeCameraType(int kind);

// Kind 2.
void AxSetCameraFPos(GePoint3 point, float step, float speed = 0.0f);
void AxSetCameraFTargetPos(GePoint3 point, float step, float speed = 0.0f);
void AxSetCameraFTargetPos(float pitchDegrees, float yawDegrees, float step);
void AxSetCameraFTargetId(AxIdType id, float blend);
// Kind 3.
void AxSetCameraSPitch(float degrees, float time);
void AxSetCameraSYaw(float degrees, float time);
void AxSetCameraSDistance(float distance, float time);
void AxSetCameraSTargetPos(GePoint3 point, float step);
void AxSetCameraSTargetId(AxIdType id, float blend);
// Kind 4.
void AxAddCameraFCPos(GePoint3 point, float step, float speed = 0.0f);
void AxAddCameraFCTargetPos(GePoint3 point, float step, float speed = 0.0f);
void AxAddCameraFCTargetPos(float pitchDegrees, float yawDegrees, float step);
void AxClearCameraFCPath();
void AxClearCameraFCTargetPath();
void AxSetupCameraFCPath(bool held = false);
void AxSetupCameraFCTargetPath(bool held = false);
void AxSetCameraFCTargetId(AxIdType id, float blend);
// Kind 5.
void AxAddCameraSCPos(float pitchDegrees, float yawDegrees, float distance, float step);
void AxAddCameraSCTargetPos(GePoint3 point, float step, float speed = 0.0f);
void AxClearCameraSCPath();
void AxClearCameraSCTargetPath();
void AxSetupCameraSCPath(bool held = false);
void AxSetupCameraSCTargetPath(bool held = false);
void AxSetCameraSCTargetId(AxIdType id, float blend);
