// Lets distant, standing or hidden animated objects skip animation updates: an interval by
// quality level and distance band, a second per update for slow objects.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class GeUpdateThrottle {
public:
  // Kept by its user; starts zeroed.
  struct State {
    uint8_t slow = 0;
    GePoint3 lastPosition;
    float lastTime = 0.0f;
  };

  // Throttles only the busy sequences, and only when not exempt.
  static bool ShouldUpdateSequence(int32_t sequence, State& state, float time, const GePoint3& position, bool slow,
                                   bool exempt);
  static bool ShouldUpdate(const GePoint3& position, State& state, float time, bool slow, bool alternate);
  // 0..2 from options 15 and 13.
  static int32_t QualityLevel();
  // 0..2 by the horizontal distance to the scene camera; 0 without one.
  static int32_t DistanceBand(const GePoint3& position);

  static void SetEnabled(bool enabled);
  static bool IsEnabled();
  // One entry of the normal table; rows and columns outside 0-2 and negative or
  // non-finite values are ignored.
  static void SetInterval(int32_t level, int32_t band, float seconds);
  static float GetInterval(int32_t level, int32_t band, bool alternate);
  // The distances that end bands 0 and 1 (2500 and 3500 at start), kept squared; a non-finite
  // value leaves both unchanged.
  static void SetDistances(float nearDistance, float farDistance);
  // The normal table's defaults again.
  static void ResetIntervals();
};

// The entity update manager's switch (the throttle above): on, busy actors and effects skip
// updates by their distance and the quality level.
void SetUpdateManagerActiveFlag(bool on);
