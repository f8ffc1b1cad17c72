/*
 * Forwards free camera functions to the scene camera and keeps no state of its own: the camera is
 * fetched again on each call. The getters and simple setters down to AxSetLookActor check that
 * pointer themselves, so without a camera a getter answers zero and a setter does nothing. From
 * ChangeCameraType on, the functions hand the pointer over unchecked to an overload of the same
 * name that takes the camera first. Functions given an object id turn it into an actor beforehand
 * and leave the camera alone when there is none.
 */
#include "GameSource/AxGameScript/export/AxExportCamera.h"

#include <cmath>

#include "GameSource/ZQGameLib/session/AxGameCamera.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/AxLogicObject.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "engine/scene/GeCameraScript.h"
#include "engine/scene/GeSceneCamera.h"

namespace {


GeSceneCameraImpl* Camera() { return GeScriptSceneCamera(); }

// The actor of the logic object with the id, or null.
GeActor* ActorOf(AxIdType id) {
  // Both the object manager and the object may be missing; either case ends in null, which the
  // callers take as a reason to skip the camera call.
  AxObjectManager* objects = GetObjectManager();
  AxLogicObject* object = objects ? objects->FindById(id.ToValue()) : nullptr;
  return object ? object->GetActor() : nullptr;
}

}  // namespace

// The 0 returned without a camera is also a valid yaw, so a caller can't tell the two apart by the
// value.
float AxGetCameraYaw() {
  const GeSceneCameraImpl* camera = Camera();
  return camera ? camera->GetYawDegrees() : 0.0f;
}
void AxSetCameraYaw(float degrees) {
  if (GeSceneCameraImpl* camera = Camera()) camera->SetYawDegrees(degrees);
}
// The camera holds three pitches, and the one for the farthest distance is the answer. After
// AxSetCameraPitch(30) has passed 30 for all three, it makes no difference which one is read.
float AxGetCurrentCameraPitch() {
  const GeSceneCameraImpl* camera = Camera();
  if (!camera) return 0.0f;
  float nearest = 0.0f, middle = 0.0f, farthest = 0.0f;
  camera->GetPitches(nearest, middle, farthest);
  return farthest;
}
void AxSetCameraPitch(float degrees) {
  if (GeSceneCameraImpl* camera = Camera()) camera->SetPitches(degrees, degrees, degrees);
}
// Only the first two numbers count; the last two are accepted and dropped.
void AxSetCameraPitch(float lower, float upper, float, float) { AxSetCameraPitch(lower, upper); }
float AxGetCurrentDistance() {
  const GeSceneCameraImpl* camera = Camera();
  return camera ? camera->GetCurrentDistance() : 0.0f;
}
void AxSetCameraDistance(float distance) {
  if (GeSceneCameraImpl* camera = Camera()) camera->SetCurrentDistance(distance);
}
// Sets the three distances, while the overload with one number sets the current distance that
// AxGetCurrentDistance reads.
void AxSetCameraDistance(float nearest, float middle, float farthest) {
  if (GeSceneCameraImpl* camera = Camera()) camera->SetDistances(nearest, middle, farthest);
}
// Differs from AxSetCameraZOffSet only in the case of one letter, but sets the near and far height
// offsets; the other sets the extra height.
void AxSetCameraZOffset(float nearOffset, float farOffset) {
  if (GeSceneCameraImpl* camera = Camera()) camera->SetHeightOffsets(nearOffset, farOffset);
}
float AxGetCameraZOffSet() {
  const GeSceneCameraImpl* camera = Camera();
  return camera ? camera->GetExtraHeight() : 0.0f;
}
void AxSetCameraZOffSet(float offset) {
  if (GeSceneCameraImpl* camera = Camera()) camera->SetExtraHeight(offset);
}
// Reads the height offset, not the extra height that AxGetCameraZOffSet returns.
float AxGetCameraCurrentZOffSet() {
  const GeSceneCameraImpl* camera = Camera();
  return camera ? camera->GetHeightOffset() : 0.0f;
}
void AxSetCameraPlane(float nearPlane, float farPlane) {
  if (GeSceneCameraImpl* camera = Camera()) camera->SetPlanes(nearPlane, farPlane);
}
float AxGetCameraFinalPitch() {
  const GeSceneCameraImpl* camera = Camera();
  return camera ? camera->GetFinalPitch() : 0.0f;
}
float AxGetCameraFinalYaw() {
  const GeSceneCameraImpl* camera = Camera();
  return camera ? camera->GetFinalYaw() : 0.0f;
}
float AxGetCameraFinalDistance() {
  const GeSceneCameraImpl* camera = Camera();
  return camera ? camera->GetFinalDistance() : 0.0f;
}
// Without a camera the answer is the origin, which can't be told from a real position there.
GePoint3 AxGetCameraPosition() {
  const GeSceneCameraImpl* camera = Camera();
  return camera ? camera->GetFinalPosition() : GePoint3{0.0f, 0.0f, 0.0f};
}
GePoint3 AxGetCameraTargetPos() {
  const GeSceneCameraImpl* camera = Camera();
  return camera ? camera->GetFinalLookAt() : GePoint3{0.0f, 0.0f, 0.0f};
}
// The actor is looked up only when a camera exists. An unknown id makes no SetTarget call, so it
// can't be used to clear the target.
void AxSetLookActor(AxIdType id) {
  GeSceneCameraImpl* camera = Camera();
  if (GeActor* actor = camera ? ActorOf(id) : nullptr) camera->SetTarget(actor);
}
// The added first argument selects the overload that takes a camera, so this is not recursion.
// That overload receives null when there is no camera, and the same holds for the forwards below.
void ChangeCameraType(int kind) { ChangeCameraType(Camera(), kind); }

void AxSetCameraFPos(GePoint3 point, float step, float speed) { AxSetCameraFPos(Camera(), point, step, speed); }
void AxSetCameraFTargetPos(GePoint3 point, float step, float speed) {
  AxSetCameraFTargetPos(Camera(), point, step, speed);
}
// Takes angles in degrees instead of a point. Both overloads have three parameters, so the type of
// the first argument decides between them.
void AxSetCameraFTargetPos(float pitchDegrees, float yawDegrees, float step) {
  AxSetCameraFTargetPos(Camera(), pitchDegrees, yawDegrees, step);
}
// Only the actor is checked here; the camera may still be null when it is passed on.
void AxSetCameraFTargetId(AxIdType id, float blend) {
  if (GeActor* actor = ActorOf(id)) AxSetCameraFTargetId(Camera(), actor, blend);
}
void AxSetCameraSPitch(float degrees, float time) { AxSetCameraSPitch(Camera(), degrees, time); }
void AxSetCameraSYaw(float degrees, float time) { AxSetCameraSYaw(Camera(), degrees, time); }
void AxSetCameraSDistance(float distance, float time) { AxSetCameraSDistance(Camera(), distance, time); }
void AxSetCameraSTargetPos(GePoint3 point, float step) { AxSetCameraSTargetPos(Camera(), point, step); }
void AxSetCameraSTargetId(AxIdType id, float blend) {
  if (GeActor* actor = ActorOf(id)) AxSetCameraSTargetId(Camera(), actor, blend);
}
void AxAddCameraFCPos(GePoint3 point, float step, float speed) { AxAddCameraFCPos(Camera(), point, step, speed); }
void AxAddCameraFCTargetPos(GePoint3 point, float step, float speed) {
  AxAddCameraFCTargetPos(Camera(), point, step, speed);
}
void AxAddCameraFCTargetPos(float pitchDegrees, float yawDegrees, float step) {
  AxAddCameraFCTargetPos(Camera(), pitchDegrees, yawDegrees, step);
}
// Positions and targets are separate paths, each with its own add, clear and setup calls, so a
// caller replacing both has to clear both.
void AxClearCameraFCPath() { AxClearCameraFCPath(Camera()); }
void AxClearCameraFCTargetPath() { AxClearCameraFCTargetPath(Camera()); }
void AxSetupCameraFCPath(bool held) { AxSetupCameraFCPath(Camera(), held); }
void AxSetupCameraFCTargetPath(bool held) { AxSetupCameraFCTargetPath(Camera(), held); }
void AxSetCameraFCTargetId(AxIdType id, float blend) {
  if (GeActor* actor = ActorOf(id)) AxSetCameraFCTargetId(Camera(), actor, blend);
}
// Unlike AxAddCameraFCPos, a position here is given as pitch, yaw and distance rather than as a
// point; the matching target entries are still points.
void AxAddCameraSCPos(float pitchDegrees, float yawDegrees, float distance, float step) {
  AxAddCameraSCPos(Camera(), pitchDegrees, yawDegrees, distance, step);
}
void AxAddCameraSCTargetPos(GePoint3 point, float step, float speed) {
  AxAddCameraSCTargetPos(Camera(), point, step, speed);
}
void AxClearCameraSCPath() { AxClearCameraSCPath(Camera()); }
void AxClearCameraSCTargetPath() { AxClearCameraSCTargetPath(Camera()); }
void AxSetupCameraSCPath(bool held) { AxSetupCameraSCPath(Camera(), held); }
void AxSetupCameraSCTargetPath(bool held) { AxSetupCameraSCTargetPath(Camera(), held); }
// The id is resolved once, at the time of the call; an object that appears under it later has no
// effect until the function is called again.
void AxSetCameraSCTargetId(AxIdType id, float blend) {
  if (GeActor* actor = ActorOf(id)) AxSetCameraSCTargetId(Camera(), actor, blend);
}
