// Camera operators: what decides each frame where the scene camera stands and what it looks at,
// and the path store they share (least form: the orbit operator and the store's clock).
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class GeSceneCameraImpl;
class GeActor;

// Keys and paths shared by every operator of one scene camera; advanced once per frame.
struct GeCameraPathStore {
  float clock = 0.0f;
  float positionParameter = 0.0f;
  uint8_t positionPlaying = 0;
  float lookAtParameter = 0.0f;
  uint8_t lookAtPlaying = 0;

  void Advance(float dt) { clock += dt; }
};

// Kind 1: orbits the camera's target (raised by the height offset and the extra height) at the
// pitch, yaw and distance the camera hands in.
class CammeraOperator {
public:
  CammeraOperator(GeSceneCameraImpl* camera, GeCameraPathStore* store);
  virtual ~CammeraOperator() = default;
  virtual void AddPositionKey(const GePoint3& point, float delay, float speed) {}
  virtual void AddLookDirectionKey(float pitchDegrees, float yawDegrees, float delay) {}
  virtual void AddLookAtKey(const GePoint3& point, float delay, float speed) {}
  virtual void LookAtObject(GeActor* object, float duration) {}
  virtual void Update(float dt);

  void SetView(float pitch, float yaw, float distance) {
    m_pitch = pitch;
    m_yaw = yaw;
    m_distance = distance;
  }
  int32_t GetKind() const { return m_kind; }
  int32_t GetTargetMode() const { return m_targetMode; }
  void SetTargetMode(int32_t mode) { m_targetMode = mode; }
  const GePoint3& GetPosition() const { return m_position; }
  const GePoint3& GetLookAt() const { return m_lookAt; }

protected:
  GeSceneCameraImpl* m_camera;
  int32_t m_kind = 1;
  int32_t m_targetMode = 0;  // 0 look-at points, 1 turn toward an object, 2 offsets from the position
  float m_pitch = 0.0f;
  float m_yaw = 0.0f;
  float m_distance = 0.0f;
  GePoint3 m_position;
  GePoint3 m_lookAt;
  GeCameraPathStore* m_store;
};
