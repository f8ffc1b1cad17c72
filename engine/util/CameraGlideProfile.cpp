/*
 * Works out how far a point has moved along a straight glide whose speed rises and then falls
 * linearly. Either Build method fixes distance and total time, then hands the accelerating time
 * and the peak speed to SetPhases, which derives both rates and rewinds the clock. Step evaluates
 * a closed formula for the elapsed time, so the result does not depend on how that time was split
 * into steps.
 */
#include "engine/util/CameraGlideProfile.h"

#include "engine/util/GeSaturate.h"

uint32_t CameraGlideProfile::TruncatedDistance(const GePoint3& from, const GePoint3& to) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float dz = to.z - from.z;
  return SaturateToUInt32(SqrtF(dx * dx + dy * dy + dz * dz));
}

uint32_t CameraGlideProfile::SharePercent() const {
  // The cast turns a negative percentage into a huge number, so -1 ends up as 100.
  const uint32_t share = static_cast<uint32_t>(m_settings->accelPercent);
  return share > 100 ? 100 : share;
}

void CameraGlideProfile::SetPhases(uint32_t accelTime, float peakSpeed) {
  const float perMs = peakSpeed / 1000.0f;
  m_accelTime = accelTime;
  m_decelTime = m_totalTime - accelTime;
  // A phase of zero length gets -1 instead of a division by zero. A peak of 1000 units per second
  // is 1 unit per ms, so a 100 ms phase gives 0.01.
  m_acceleration = m_accelTime ? perMs / static_cast<float>(m_accelTime) : -1.0f;
  m_deceleration = m_decelTime ? perMs / static_cast<float>(m_decelTime) : -1.0f;
  m_elapsed = 0;
}

void CameraGlideProfile::BuildBySpeed(const GePoint3& from, const GePoint3& to) {
  if (!m_settings) return;
  // A speed of 0 means 1000; a negative one from a damaged file is taken the same way.
  const float speed = m_settings->glideSpeed > 0 ? static_cast<float>(m_settings->glideSpeed) : 1000.0f;
  const uint32_t share = SharePercent();
  m_distance = TruncatedDistance(from, to);
  // The mean speed of a triangle is half its peak, hence the factor 2: 100 units at 1000 take 200
  // ms.
  m_totalTime = SaturateToUInt32(2.0f * static_cast<float>(m_distance) / speed * 1000.0f);
  SetPhases(SaturateToUInt32(static_cast<float>(m_totalTime) * static_cast<float>(share) / 100.0f), speed);
}

void CameraGlideProfile::BuildByDuration(int32_t durationMs, const GePoint3& from, const GePoint3& to) {
  if (!m_settings) return;
  const uint32_t duration = static_cast<uint32_t>(durationMs);
  m_distance = TruncatedDistance(from, to);
  float peak = 1000.0f;
  if (m_distance != 0) {
    m_totalTime = duration;
    if (duration != 0)
      peak = static_cast<float>(SaturateToUInt32(2.0 * m_distance * 1000.0 / static_cast<double>(duration)));
  } else {
    m_totalTime = 0;
  }
  const uint32_t share = SharePercent();
  SetPhases(SaturateToUInt32(static_cast<float>(share) / 100.0f * static_cast<float>(m_totalTime)), peak);
}

bool CameraGlideProfile::Step(int32_t ms, float& travelled) {
  // The 64-bit sum cannot wrap, so a large step still counts as finished.
  const uint64_t elapsed = static_cast<uint64_t>(m_elapsed) + static_cast<uint64_t>(ms > 0 ? ms : 0);
  const bool finished = elapsed >= m_totalTime;
  m_elapsed = finished ? m_totalTime : static_cast<uint32_t>(elapsed);
  if (m_acceleration < 0.0f && m_deceleration < 0.0f) {
    travelled = 0.0f;
    return true;
  }
  const float t = static_cast<float>(m_elapsed);
  const float left = static_cast<float>(m_totalTime - m_elapsed);
  const float distance = static_cast<float>(m_distance);
  const bool accelerating = m_elapsed <= m_accelTime;
  const bool useAcceleration = accelerating ? m_acceleration > 0.0f : !(m_deceleration > 0.0f);
  if (useAcceleration)
    travelled = 0.5f * m_acceleration * (t * t);
  else
    travelled = distance - 0.5f * m_deceleration * (left * left);
  return finished;
}
