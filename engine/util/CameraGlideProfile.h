// One track of a camera glide: a point that accelerates uniformly, then decelerates uniformly,
// so that its speed over time is a triangle. Built from a speed or from a duration, stepped by
// elapsed milliseconds; the travelled distance goes from 0 to the track's distance.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

// The scene's glide settings, read from its data file.
struct CameraGlideSettings {
  int32_t glideSpeed = 0;    // units per second; 0 (or negative) means 1000
  int32_t accelPercent = 0;  // share of the time spent accelerating; above 100 (unsigned) means 100
};

class CameraGlideProfile {
public:
  // The settings are not owned; without them the Build operations do nothing.
  explicit CameraGlideProfile(const CameraGlideSettings* settings = nullptr) : m_settings(settings) {}

  void SetSettings(const CameraGlideSettings* settings) { m_settings = settings; }

  // Peak speed from the settings; the time follows from the distance.
  void BuildBySpeed(const GePoint3& from, const GePoint3& to);
  // The given time (taken as unsigned); the peak speed follows from the distance.
  void BuildByDuration(int32_t durationMs, const GePoint3& from, const GePoint3& to);
  // Advances by ms (negative steps count as 0). Returns true once the elapsed time has reached
  // the total time (or when the track has no phase at all); travelled is the distance from the
  // start, exactly the track's distance at the end.
  bool Step(int32_t ms, float& travelled);

  uint32_t GetDistance() const { return m_distance; }
  uint32_t GetTotalTime() const { return m_totalTime; }
  uint32_t GetAccelTime() const { return m_accelTime; }
  uint32_t GetDecelTime() const { return m_decelTime; }
  uint32_t GetElapsed() const { return m_elapsed; }
  float GetAcceleration() const { return m_acceleration; }  // -1 without an accelerating phase
  float GetDeceleration() const { return m_deceleration; }  // -1 without a decelerating phase

  // The straight-line distance in single precision, truncated to whole units.
  static uint32_t TruncatedDistance(const GePoint3& from, const GePoint3& to);

private:
  uint32_t SharePercent() const;
  void SetPhases(uint32_t accelTime, float peakSpeed);

  uint32_t m_distance = 0;
  uint32_t m_totalTime = 0;
  uint32_t m_accelTime = 0;
  uint32_t m_decelTime = 0;
  uint32_t m_elapsed = 0;
  float m_acceleration = -1.0f;
  float m_deceleration = -1.0f;
  const CameraGlideSettings* m_settings;
};
