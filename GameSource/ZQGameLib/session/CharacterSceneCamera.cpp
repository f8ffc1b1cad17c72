/*
 * Moves a camera between viewpoints, either at once with Jump or over time with GlideTo and
 * Update. GlideTo builds two distance profiles, one for the position and one for the look-at
 * point; Update steps both by the frame time and turns the travelled distances into points. The
 * current viewpoint is kept here and not read back from the engine camera, so a new glide starts
 * from it. The owner is called at the start and the end of a glide.
 */
#include "GameSource/ZQGameLib/session/CharacterSceneCamera.h"

#include <cmath>
#include <limits>

namespace {

// from + (to - from) / distance x travelled; from itself on a zero-length track.
GePoint3 AlongTrack(const GePoint3& from, const GePoint3& to, uint32_t distance, float travelled) {
  if (distance == 0) return from;
  // With a distance of 10 and 4 travelled, f is 0.4, so the point lies 40% of the way.
  const float f = travelled / float(distance);
  return GePoint3{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.z + (to.z - from.z) * f};
}

// Whole milliseconds of a frame time, truncated; negative or not-a-number times count as 0 and
// huge ones stop at the largest step.
int32_t FrameMilliseconds(float seconds) {
  const double ms = double(seconds) * 1000.0;
  // Written as a negated comparison so that not-a-number also lands here. A frame of 0.0167 s
  // becomes 16 ms.
  if (!(ms > 0.0)) return 0;
  if (ms >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return int32_t(ms);
}

}  // namespace

CharacterSceneCamera::CharacterSceneCamera(NiCamera* camera, CharacterSceneGlideOwner* owner)
    : m_camera(camera), m_owner(owner) {
  const CameraGlideSettings* settings = owner ? owner->GetGlideSettings() : nullptr;
  m_posProfile.SetSettings(settings);
  m_lookAtProfile.SetSettings(settings);
  m_posProfile.BuildBySpeed(m_fromPos, m_toPos);
  m_lookAtProfile.BuildBySpeed(m_fromLookAt, m_toLookAt);
}

void CharacterSceneCamera::Place(NiCamera* camera, const GePoint3& position, const GePoint3& lookAt) {
  if (!camera) return;
  camera->SetTranslate(position);
  // LookAtWorldPoint works from the camera's world position, which Update derives from the new
  // translation. Without this call the turn would be computed from the old place.
  camera->Update(0.0f);
  camera->LookAtWorldPoint(lookAt, GePoint3{0.0f, 0.0f, 1.0f});
  camera->Update(0.0f);
}

void CharacterSceneCamera::Jump(const GePoint3& position, const GePoint3& lookAt, const GePoint3* placeAt) {
  m_moving = false;
  // The stored viewpoint is position even when placeAt put the camera elsewhere, so the next glide
  // sets out from position.
  m_curPos = m_fromPos = position;
  m_curLookAt = m_fromLookAt = lookAt;
  Place(placeAt ? *placeAt : position, lookAt);
}

void CharacterSceneCamera::GlideTo(const GePoint3& position, const GePoint3& lookAt, int32_t key, int32_t index,
                                   bool leavePrevious) {
  // Has to run before m_targetKey and m_targetIndex are overwritten below, as they still name the
  // character being left.
  if (leavePrevious && m_owner) m_owner->PlayUnselect(m_targetKey, m_targetIndex);
  m_fromPos = m_curPos;
  m_fromLookAt = m_curLookAt;
  m_toPos = position;
  m_toLookAt = lookAt;
  const CameraGlideSettings* settings = m_owner ? m_owner->GetGlideSettings() : nullptr;
  m_lookAtProfile.SetSettings(settings);
  m_posProfile.SetSettings(settings);
  // Built first because its total time sets the position's duration. If the look-at point covers
  // 10 units and the position 50, the position averages five times the speed.
  m_lookAtProfile.BuildBySpeed(m_fromLookAt, m_toLookAt);
  // The position takes exactly as long as the look-at point.
  m_posProfile.BuildByDuration(int32_t(m_lookAtProfile.GetTotalTime()), m_fromPos, m_toPos);
  m_targetKey = key;
  m_targetIndex = index;
  if (!m_owner) return;
  if (leavePrevious)
    m_owner->PlaySelect(0, index);
  else
    m_owner->PlayGroupSelect(0);
}

void CharacterSceneCamera::ApplyCurrent() { Place(m_curPos, m_curLookAt); }

void CharacterSceneCamera::Update(float seconds) {
  if (!m_moving) return;
  const int32_t ms = FrameMilliseconds(seconds);
  float posTravelled = 0.0f, lookTravelled = 0.0f;
  // Both profiles are stepped before the results are combined; a short-circuit in one expression
  // could leave the second track behind.
  const bool posDone = m_posProfile.Step(ms, posTravelled);
  const bool lookDone = m_lookAtProfile.Step(ms, lookTravelled);
  const bool done = posDone && lookDone;
  if (done) {
    // On the target exactly, also when one track had no length while the other moved.
    m_curPos = m_toPos;
    m_curLookAt = m_toLookAt;
  } else {
    m_curPos = AlongTrack(m_fromPos, m_toPos, m_posProfile.GetDistance(), posTravelled);
    m_curLookAt = AlongTrack(m_fromLookAt, m_toLookAt, m_lookAtProfile.GetDistance(), lookTravelled);
  }
  ApplyCurrent();
  if (!done) return;
  // Cleared before the owner is called, so a glide that the owner starts from these calls is not
  // switched off afterwards. Key 0 stands for no group and skips the group select.
  m_moving = false;
  if (!m_owner) return;
  if (m_targetKey != 0) m_owner->PlayGroupSelect(m_targetKey);
  m_owner->OnCameraArrived();
}
