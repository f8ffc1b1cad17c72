/*
 * Decides, call by call, whether an animated object is due for an update. The sequence check
 * passes busy sequences on to the general check, which picks an interval from the quality level
 * and the camera distance and compares it with the time kept in the caller's State. The switch,
 * the distances and the adjustable intervals are one set shared by all callers.
 */
#include "engine/entity/GeUpdateThrottle.h"

#include <cmath>

#include "engine/entity/GeEntity.h"
#include "engine/modules/GeOptionModule.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiMath.h"

namespace {

// Seconds between updates: rows are quality levels, columns distance bands. At level 2 even the
// nearest band waits 1/15 s.
constexpr float kNormalDefaults[3][3] = {
    {0.01f, 0.01f, 0.01f},
    {0.05f, 1.0f / 15.0f, 0.1f},
    {1.0f / 15.0f, 1.0f / 12.0f, 0.1f},
};
constexpr float kAlternate[3][3] = {
    {0.01f, 0.01f, 1.0f / 30.0f},
    {0.01f, 1.0f / 30.0f, 0.05f},
    {1.0f / 30.0f, 1.0f / 15.0f, 1.0f / 12.0f},
};

struct ThrottleSettings {
  bool enabled = true;
  float nearSquared = 2500.0f * 2500.0f;
  float farSquared = 3500.0f * 3500.0f;
  float normal[3][3];
  ThrottleSettings() { Reset(); }
  // Restores the interval table only; the switch and the distances keep their values.
  void Reset() {
    for (int l = 0; l < 3; ++l)
      for (int b = 0; b < 3; ++b) normal[l][b] = kNormalDefaults[l][b];
  }
};
ThrottleSettings& Settings() {
  static ThrottleSettings settings;
  return settings;
}

bool IsThrottledSequence(int32_t sequence) {
  switch (sequence) {
    case 81: case 100: case 130: case 131: case 132: case 1092: case 2601: case -2: return true;
    default: return false;
  }
}

}  // namespace

bool GeUpdateThrottle::ShouldUpdateSequence(int32_t sequence, State& state, float time, const GePoint3& position,
                                            bool slow, bool exempt) {
  if (exempt || !IsThrottledSequence(sequence)) return true;
  return ShouldUpdate(position, state, time, slow, false);
}

bool GeUpdateThrottle::ShouldUpdate(const GePoint3& position, State& state, float time, bool slow, bool alternate) {
  if (!Settings().enabled) return true;
  // Read before it is overwritten: the first call after an object stops being slow updates at once
  // instead of waiting out an interval.
  const bool wasSlow = state.slow != 0;
  state.slow = slow ? 1 : 0;
  int32_t band = 0;
  if (!slow) {
    if (wasSlow) return true;
    // A moving object updates on each call and leaves lastTime alone, so once it stands still the
    // next interval is usually already over.
    if (position != state.lastPosition) {
      state.lastPosition = position;
      return true;
    }
    band = DistanceBand(position);
  }
  const float interval = slow ? 1.0f : GetInterval(QualityLevel(), band, alternate);
  // With level 1, band 1 and the default 1/15 s, a last update at 10.00 gives false at 10.05 and
  // true at 10.07.
  if (time - state.lastTime >= interval) {
    state.lastTime = time;
    return true;
  }
  return false;
}

int32_t GeUpdateThrottle::QualityLevel() {
  GeOptionModule* options = GeOptionModuleImpl::Peek();
  if (!options) return 0;
  switch (options->GetOption(15)) {
    case 51: return 2;
    case 52: return 1;
    case 53: return 0;
    // This value hands the choice to option 13.
    case 54:
      switch (options->GetOption(13)) {
        case 46: return 2;
        case 47: return 1;
        default: return 0;
      }
    default: return 0;
  }
}

int32_t GeUpdateThrottle::DistanceBand(const GePoint3& position) {
  auto sceneCamera = GetEntitySceneHooks().camera;
  const NiCamera* camera = sceneCamera ? sceneCamera() : nullptr;
  if (!camera) return 0;
  const GePoint3& at = camera->GetWorldTranslate();
  const float dx = position.x - at.x;
  const float dy = position.y - at.y;
  // Height is ignored and squares are compared, which saves the root: 3000 units give 9,000,000,
  // between 6,250,000 and 12,250,000, so band 1.
  const float d2 = dx * dx + dy * dy;
  if (d2 < Settings().nearSquared) return 0;
  if (d2 < Settings().farSquared) return 1;
  return 2;
}

void GeUpdateThrottle::SetEnabled(bool enabled) { Settings().enabled = enabled; }
bool GeUpdateThrottle::IsEnabled() { return Settings().enabled; }

void SetUpdateManagerActiveFlag(bool on) { GeUpdateThrottle::SetEnabled(on); }

void GeUpdateThrottle::SetInterval(int32_t level, int32_t band, float seconds) {
  if (level < 0 || level > 2 || band < 0 || band > 2) return;
  if (!std::isfinite(seconds) || seconds < 0.0f) return;
  Settings().normal[level][band] = seconds;
}

float GeUpdateThrottle::GetInterval(int32_t level, int32_t band, bool alternate) {
  if (level < 0 || level > 2 || band < 0 || band > 2) return 0.0f;
  return alternate ? kAlternate[level][band] : Settings().normal[level][band];
}

void GeUpdateThrottle::SetDistances(float nearDistance, float farDistance) {
  if (!std::isfinite(nearDistance) || !std::isfinite(farDistance)) return;
  Settings().nearSquared = nearDistance * nearDistance;
  Settings().farSquared = farDistance * farDistance;
}

void GeUpdateThrottle::ResetIntervals() { Settings().Reset(); }
