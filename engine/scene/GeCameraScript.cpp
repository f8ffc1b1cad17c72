/*
 * Turns script camera calls into single operations on the scene camera's operator. The Ax
 * functions pass a fixed kind, 2 to 5, to one shared helper, which makes that kind current,
 * fetches the operator and casts it to the class the call needs. No state is held here: position
 * keys, look-at keys and blends are handed straight to the operator. Since every Ax call selects
 * its kind again, a call for another kind in the middle of a sequence changes the camera's kind.
 */
#include "engine/scene/GeCameraScript.h"

#include "engine/scene/GeCameraOperator.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"

namespace {

// The active operator after selecting the kind, when it is of class T.
template <class T>
T* OperatorOfKind(GeSceneCameraImpl* camera, int32_t kind) {
  // The kind must be set before GetOperator, because the operator fetched has to be the one for
  // that kind. The cast gives null for a missing operator or one of another class, but the kind
  // has been selected by then, so a call that does nothing else can still change the camera.
  if (!camera) return nullptr;
  camera->SetOperatorKind(kind);
  return dynamic_cast<T*>(camera->GetOperator());
}

}  // namespace

// Peek may give null, so callers can get null here; the functions below accept that and do
// nothing.
GeSceneCameraImpl* GeScriptSceneCamera() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetSceneCamera() : nullptr;
}

// Selects the kind alone, without fetching or casting the operator, so it takes any value of kind.
void ChangeCameraType(GeSceneCameraImpl* camera, int32_t kind) {
  if (camera) camera->SetOperatorKind(kind);
}

void AxSetCameraFPos(GeSceneCameraImpl* camera, const GePoint3& point, float step, float speed) {
  if (CammeraOperator* op = OperatorOfKind<CammeraOperator>(camera, 2)) op->AddPositionKey(point, step, speed);
}

void AxSetCameraFTargetPos(GeSceneCameraImpl* camera, const GePoint3& point, float step, float speed) {
  if (CammeraOperator* op = OperatorOfKind<CammeraOperator>(camera, 2)) op->AddLookAtKey(point, step, speed);
}

// The overload that aims by angles in degrees instead of at a point; it has no speed parameter,
// unlike the point version.
void AxSetCameraFTargetPos(GeSceneCameraImpl* camera, float pitchDegrees, float yawDegrees, float step) {
  if (CammeraOperator* op = OperatorOfKind<CammeraOperator>(camera, 2)) op->AddLookDirectionKey(pitchDegrees, yawDegrees, step);
}

void AxSetCameraFTargetId(GeSceneCameraImpl* camera, GeActor* object, float duration) {
  if (CammeraOperator* op = OperatorOfKind<CammeraOperator>(camera, 2)) op->LookAtObject(object, duration);
}

// Pitch, yaw and distance are three separate blends, each with its own duration, so a script can
// change one without restating the others.
void AxSetCameraSPitch(GeSceneCameraImpl* camera, float pitchDegrees, float duration) {
  if (auto* op = OperatorOfKind<StoryCammeraActorOperator>(camera, 3)) op->SetPitchBlend(pitchDegrees, duration);
}

void AxSetCameraSYaw(GeSceneCameraImpl* camera, float yawDegrees, float duration) {
  if (auto* op = OperatorOfKind<StoryCammeraActorOperator>(camera, 3)) op->SetYawBlend(yawDegrees, duration);
}

void AxSetCameraSDistance(GeSceneCameraImpl* camera, float distance, float duration) {
  if (auto* op = OperatorOfKind<StoryCammeraActorOperator>(camera, 3)) op->SetDistanceBlend(distance, duration);
}

// Goes through CammeraOperator, not StoryCammeraActorOperator, so it takes effect only while the
// kind 3 operator is also a CammeraOperator. The key's speed is fixed at 0.
void AxSetCameraSTargetPos(GeSceneCameraImpl* camera, const GePoint3& point, float step) {
  if (CammeraOperator* op = OperatorOfKind<CammeraOperator>(camera, 3)) op->AddLookAtKey(point, step, 0.0f);
}

void AxSetCameraSTargetId(GeSceneCameraImpl* camera, GeActor* object, float duration) {
  if (CammeraOperator* op = OperatorOfKind<CammeraOperator>(camera, 3)) op->LookAtObject(object, duration);
}

void AxAddCameraFCPos(GeSceneCameraImpl* camera, const GePoint3& point, float step, float speed) {
  if (CammeraOperator* op = OperatorOfKind<CammeraOperator>(camera, 4)) op->AddPositionKey(point, step, speed);
}

void AxAddCameraFCTargetPos(GeSceneCameraImpl* camera, const GePoint3& point, float step, float speed) {
  if (CammeraOperator* op = OperatorOfKind<CammeraOperator>(camera, 4)) op->AddLookAtKey(point, step, speed);
}

void AxAddCameraFCTargetPos(GeSceneCameraImpl* camera, float pitchDegrees, float yawDegrees, float step) {
  if (CammeraOperator* op = OperatorOfKind<CammeraOperator>(camera, 4)) op->AddLookDirectionKey(pitchDegrees, yawDegrees, step);
}

// Clears position keys only; the look-at path has its own clear and play calls, so a script
// replacing both paths must clear both.
void AxClearCameraFCPath(GeSceneCameraImpl* camera) {
  if (auto* op = OperatorOfKind<SplineCameraOperator>(camera, 4)) op->ClearPositionPath();
}

void AxSetupCameraFCPath(GeSceneCameraImpl* camera, bool bySpeed) {
  if (auto* op = OperatorOfKind<SplineCameraOperator>(camera, 4)) op->PlayPositionPath(bySpeed);
}

void AxClearCameraFCTargetPath(GeSceneCameraImpl* camera) {
  if (auto* op = OperatorOfKind<SplineCameraOperator>(camera, 4)) op->ClearLookAtPath();
}

void AxSetupCameraFCTargetPath(GeSceneCameraImpl* camera, bool bySpeed) {
  if (auto* op = OperatorOfKind<SplineCameraOperator>(camera, 4)) op->PlayLookAtPath(bySpeed);
}

void AxSetCameraFCTargetId(GeSceneCameraImpl* camera, GeActor* object, float duration) {
  if (CammeraOperator* op = OperatorOfKind<CammeraOperator>(camera, 4)) op->LookAtObject(object, duration);
}

// The point is given as an orbit of pitch, yaw and distance, so this needs SplineCameraOperator2
// rather than the common base. Its keys carry speed 0, while the look-at keys of the same kind can
// carry one.
void AxAddCameraSCPos(GeSceneCameraImpl* camera, float pitchDegrees, float yawDegrees, float distance, float step) {
  if (auto* op = OperatorOfKind<SplineCameraOperator2>(camera, 5)) op->AddOrbitKey(pitchDegrees, yawDegrees, distance, step, 0.0f);
}

void AxAddCameraSCTargetPos(GeSceneCameraImpl* camera, const GePoint3& point, float step, float speed) {
  if (CammeraOperator* op = OperatorOfKind<CammeraOperator>(camera, 5)) op->AddLookAtKey(point, step, speed);
}

void AxClearCameraSCPath(GeSceneCameraImpl* camera) {
  if (auto* op = OperatorOfKind<SplineCameraOperator2>(camera, 5)) op->ClearPositionPath();
}

void AxSetupCameraSCPath(GeSceneCameraImpl* camera, bool bySpeed) {
  if (auto* op = OperatorOfKind<SplineCameraOperator2>(camera, 5)) op->PlayPositionPath(bySpeed);
}

void AxClearCameraSCTargetPath(GeSceneCameraImpl* camera) {
  if (auto* op = OperatorOfKind<SplineCameraOperator2>(camera, 5)) op->ClearLookAtPath();
}

void AxSetupCameraSCTargetPath(GeSceneCameraImpl* camera, bool bySpeed) {
  if (auto* op = OperatorOfKind<SplineCameraOperator2>(camera, 5)) op->PlayLookAtPath(bySpeed);
}

void AxSetCameraSCTargetId(GeSceneCameraImpl* camera, GeActor* object, float duration) {
  if (CammeraOperator* op = OperatorOfKind<CammeraOperator>(camera, 5)) op->LookAtObject(object, duration);
}
