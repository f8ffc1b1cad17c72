// The two watchers of a stay in the world. The heartbeat system sends a latency probe (8042) to
// the scene server every 3 s, measures the answer (8051) against the latest probe, keeps the last
// ten round trips, grades the latency into levels 0 to 3 for the mini-map's delay indicator and
// reports at the end of the stay how often the latency was bad. The hang-up monitor tells the
// server every 300 s whether the player touched mouse or keyboard (2172). Round trips are
// measured in double seconds of the application clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"

class NetSystem;

class AxHeartBeatSystem : public AxGameSystem {
public:
  static constexpr size_t kWindow = 10;
  static constexpr int kProbeId = 8042;
  static constexpr int kAnswerId = 8051;

  // Becomes the live instance and listens to the net system's disconnect event.
  AxHeartBeatSystem();
  // Sends the stay's report (kind 1: 18, the bad count, the login account), stops listening and
  // clears the live instance.
  ~AxHeartBeatSystem() override;
  AxHeartBeatSystem(const AxHeartBeatSystem&) = delete;
  AxHeartBeatSystem& operator=(const AxHeartBeatSystem&) = delete;

  // The live instance, or null.
  static AxHeartBeatSystem* GetInstance();

  // Probe timing; a frame of 3 s or more (or one that is not a time) resets both timers.
  void Update(float seconds) override;
  // One answer: a round trip above 1 ms and below 3 s joins the window and sets the level.
  void OnAnswer();
  // Stores the level (2 and 3 count as bad) and refreshes the delay indicator from the scripts.
  void SetLevel(int32_t level);
  // After a map load: the probe counts as answered and its send time is forgotten.
  void Reset();

  // The window's mean round trip in milliseconds, truncated; 0 when the window is empty.
  int32_t GetAverageLatencyMs() const;
  // The latest accepted round trip in milliseconds, truncated.
  int32_t GetCurrentLatencyMs() const;
  float GetLastRoundTrip() const { return static_cast<float>(m_lastRoundTrip); }
  int32_t GetLevel() const { return m_level; }
  int32_t GetBadCount() const { return m_badCount; }
  bool IsAnswered() const { return m_answered; }
  size_t GetWindowSize() const { return m_window.size(); }
  float GetWaiting() const { return m_waiting; }
  float GetSinceSend() const { return m_sinceSend; }

private:
  void OnDisconnected();

  float m_sinceSend = 0.0f;
  float m_waiting = 0.0f;
  double m_sendStamp = 0.0;
  double m_lastRoundTrip = 0.0;
  double m_roundTripSum = 0.0;
  int32_t m_level = 3;
  std::deque<double> m_window;
  bool m_answered = true;
  int32_t m_badCount = 0;
  NetSystem* m_net = nullptr;  // whose disconnect event is listened to
};

class AxHangupMonitor : public AxGameSystem {
public:
  static constexpr float kInterval = 300.0f;
  static constexpr int kReportId = 2172;

  AxHangupMonitor() { SetInterval(kInterval); }
  void OnEnterWorld() override;
  // Mouse buttons, moves, wheel and keys mark the player active; the event is never handled.
  void OnInputEvent(GeInputEvent& event) override;
  // Reports 1 when the player was active in the interval, else 0.
  void OnTimer() override;
  bool IsActive() const { return m_active; }

private:
  bool m_active = true;
};
