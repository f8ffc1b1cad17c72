// Camera operators: what decides each frame where the scene camera stands and what it looks at,
// and the key paths they share (position and look-at splines, played by the clock or by speed).
#pragma once
#include <cstdint>
#include <memory>

#include "base/GeTypes.h"
#include "engine/util/GeSpline.h"

class GeSceneCameraImpl;
class GeActor;

// Keys (time, value) sorted by time; no two keys share a time.
struct GeKeyChannel : GeSplineSource {
  // A key at the time of an existing key is dropped.
  void InsertKey(float time, float value);
  // An empty channel receives the key; otherwise the last key is overwritten.
  void SetLastKey(float time, float value);
};

// x, y, z and speed channels and the splines built from them.
struct GeCameraPath {
  GeKeyChannel x, y, z, speed;
  std::unique_ptr<GeCubicSpline> xSpline, ySpline, zSpline;
  std::unique_ptr<GeLinearSpline> speedSpline;
  float length = 1.0f;
  uint8_t measure = 1;

  // Longest measured span is sampled with at most this many steps (wider steps beyond).
  static constexpr int32_t kMaxLengthSamples = 100000;
  static constexpr double kLengthStep = 0.033;

  void AddPathKey(const GePoint3& point, float time, float speed);
  void SetLastPathKey(const GePoint3& point, float time, float speed);
  // Time of the last x key, 0 without keys.
  float LastKeyTime() const;
  // The keyed-point rule: a delay ≤ 0.01 counts as 0; a delay adds a key after the last one,
  // none replaces the last key.
  void AddKeyedPoint(const GePoint3& point, float delay, float speed);
  void Reset(const GePoint3& point, float time);
  void BuildSplines();
  // (0, 0, 0) without splines; each spline clamps t into its keys.
  GePoint3 EvaluatePath(float t) const;
  // Value and slope of the speed curve; 0 and 0 without it.
  void EvaluateSpeed(float t, float& value, float& slope) const;
  bool HasSplines() const { return xSpline != nullptr; }
};

// The paths of one scene camera, shared by every operator it creates; advanced once per frame.
struct GeCameraPathStore {
  GeCameraPath positionPath;
  GeCameraPath lookAtPath;
  float clock = 0.0f;
  float turnDuration = 0.0f;
  float turnStart = 0.0f;
  uint32_t turnObjectId = 0;
  float positionParameter = 0.0f;
  uint8_t positionPlaying = 0;  // played by speed instead of by the clock
  float lookAtParameter = 0.0f;
  uint8_t lookAtPlaying = 0;

  // Clock += dt; a path played by speed moves its parameter along its length up to its last key.
  void Advance(float dt);
  void ResetPositionPath(const GePoint3& point) { positionPath.Reset(point, clock); }
  void ResetLookAtPath(const GePoint3& point) { lookAtPath.Reset(point, clock); }
  float PositionTime() const { return positionPlaying ? positionParameter : clock; }
  float LookAtTime() const { return lookAtPlaying ? lookAtParameter : clock; }
};

// Kind 1: orbits the camera's target (raised by the height offset and the extra height) at the
// pitch, yaw and distance the camera hands in.
class CammeraOperator {
public:
  CammeraOperator(GeSceneCameraImpl* camera, GeCameraPathStore* store);
  virtual ~CammeraOperator() = default;
  CammeraOperator(const CammeraOperator&) = delete;
  CammeraOperator& operator=(const CammeraOperator&) = delete;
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
  // Look-at from the look-at path, by target mode (0 points, 1 turn toward an object, 2 offsets
  // from the position).
  GePoint3 LookAtPoint() const;
  GePoint3 OrbitOffset(float pitch, float yaw, float distance) const;

  GeSceneCameraImpl* m_camera;
  int32_t m_kind = 1;
  int32_t m_targetMode = 0;
  float m_pitch = 0.0f;
  float m_yaw = 0.0f;
  float m_distance = 0.0f;
  GePoint3 m_position;
  GePoint3 m_lookAt;
  GeCameraPathStore* m_store;
};

// Kind 4: position path built from many keys, look-at path.
class SplineCameraOperator : public CammeraOperator {
public:
  SplineCameraOperator(GeSceneCameraImpl* camera, GeCameraPathStore* store);
  void AddPositionKey(const GePoint3& point, float delay, float speed) override;
  void AddLookDirectionKey(float pitchDegrees, float yawDegrees, float delay) override;
  void AddLookAtKey(const GePoint3& point, float delay, float speed) override;
  void LookAtObject(GeActor* object, float duration) override;
  void Update(float dt) override;
  virtual void ClearPositionPath();

  // Builds the splines; true plays the path by speed from the current clock.
  void PlayPositionPath(bool bySpeed);
  void PlayLookAtPath(bool bySpeed);
  void ClearLookAtPath();

protected:
  // Position and look-at from the paths; with offsets the look-at is added to the position.
  void FollowPaths(bool offsets);
  // Re-orbits the position around the look-at by the camera's pitch and yaw offsets.
  void ApplyViewOffsets();
  GePoint3 LookDirectionKey(float pitchDegrees, float yawDegrees) const;
  GePoint3 LookDirectionStart() const;
};

// Kind 2: every key restarts its path from where the camera is now.
class StoryCammeraOperator : public SplineCameraOperator {
public:
  StoryCammeraOperator(GeSceneCameraImpl* camera, GeCameraPathStore* store);
  void AddPositionKey(const GePoint3& point, float delay, float speed) override;
  void AddLookDirectionKey(float pitchDegrees, float yawDegrees, float delay) override;
  void AddLookAtKey(const GePoint3& point, float delay, float speed) override;
};

// Kind 3: orbits the look-at with pitch, yaw and distance blended over time.
class StoryCammeraActorOperator : public StoryCammeraOperator {
public:
  StoryCammeraActorOperator(GeSceneCameraImpl* camera, GeCameraPathStore* store);
  void AddPositionKey(const GePoint3&, float, float) override {}
  void AddLookDirectionKey(float, float, float) override {}
  void Update(float dt) override;
  virtual void SetYawBlend(float yawDegrees, float duration);
  virtual void SetPitchBlend(float pitchDegrees, float duration);
  virtual void SetDistanceBlend(float distance, float duration);

  enum Blend { kPitch = 0, kYaw = 1, kDistance = 2 };
  float BlendValue(Blend which) const;
  float GetBlendEnd(Blend which) const { return m_end[which]; }

private:
  void StartBlend(Blend which, float end, float duration, float current);

  struct Timing {
    float start = 0.0f;
    float duration = 0.0f;
  };
  Timing m_timing[3];
  float m_start[3];
  float m_end[3];
};

// Kind 5: position path of offsets from the look-at.
class SplineCameraOperator2 : public SplineCameraOperator {
public:
  SplineCameraOperator2(GeSceneCameraImpl* camera, GeCameraPathStore* store);
  void AddPositionKey(const GePoint3&, float, float) override {}
  void AddLookDirectionKey(float, float, float) override {}
  void Update(float dt) override;
  void ClearPositionPath() override;
  virtual void AddOrbitKey(float pitchDegrees, float yawDegrees, float distance, float delay, float speed);
};

// A new operator of kind 1 to 5 on the store; null for another kind.
std::unique_ptr<CammeraOperator> GeMakeCameraOperator(int32_t kind, GeSceneCameraImpl* camera,
                                                      GeCameraPathStore* store);
