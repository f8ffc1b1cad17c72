// The heartbeat system of the world, a game system of the system list, in the least form the
// heartbeat report reads: the instance exists while the world is entered (the constructor sets
// the pointer, the destructor clears it) and keeps the last ten round trips of its probe.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "GameSource/ZQGameLib/session/AxGameSystem.h"

class AxHeartBeatSystem : public AxGameSystem {
public:
  static constexpr size_t kWindow = 10;

  AxHeartBeatSystem();
  ~AxHeartBeatSystem() override;
  AxHeartBeatSystem(const AxHeartBeatSystem&) = delete;
  AxHeartBeatSystem& operator=(const AxHeartBeatSystem&) = delete;

  // The live instance, or null.
  static AxHeartBeatSystem* GetInstance();

  // One accepted round trip in seconds; the oldest leaves a full window.
  void RecordRoundTrip(float seconds);
  // The window's mean round trip in milliseconds, truncated; 0 when the window is empty.
  int32_t GetAverageLatencyMs() const;

private:
  std::deque<float> m_window;
  float m_roundTripSum = 0.0f;
};
