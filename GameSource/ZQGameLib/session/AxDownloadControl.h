// The download control: drives the download glue's frame and one-second steps, classifies the
// measured download speed into a speed level ("PreloadSpeedLevelChanged"), throttles the
// download speed limit by the heartbeat latency, lifts the limit while the window is inactive or
// the device is lost, and warns in the world when the download system failed to start. Every
// threshold is a control parameter of NdlsPriority (0..14), read each time it is used.
#pragma once
#include <cstdint>

#include "engine/util/TSingleton.h"

class AxDownloadControl : public Singleton<AxDownloadControl> {
public:
  // Also creates the network speed sampler; the destructor releases it.
  AxDownloadControl();
  ~AxDownloadControl() override;
  AxDownloadControl(const AxDownloadControl&) = delete;
  AxDownloadControl& operator=(const AxDownloadControl&) = delete;

  // Every frame: the glue's frame step; once a second its one-second step, then Update.
  void Tick(float seconds);
  // The application's activation.
  void SetActive(bool active) { m_active = active; }
  // The one-second work: the start-failure warning, or the speed and latency steps while the
  // download system runs and packages are missing.
  void Update(float elapsed);

  bool IsActive() const { return m_active; }
  float GetSecondAccumulator() const { return m_secondAccumulator; }
  int32_t GetSpeedLevel() const { return m_speedLevel; }
  uint32_t GetLimitSpeed() const { return m_limitSpeed; }
  uint32_t GetSavedLimitSpeed() const { return m_savedLimitSpeed; }
  uint32_t GetMeasuredSpeed() const { return m_speed; }
  float GetWarningTime() const { return m_warningTime; }

private:
  void SpeedStep(float elapsed);
  void LatencyStep(float elapsed);
  void ApplyLimit(uint32_t limit);
  void ClearLatencyWindow();

  float m_secondAccumulator = 0.0f;
  uint32_t m_speed = 0;  // the glue's average over its last ten one-second samples
  float m_speedWindowTime = 0.0f;
  uint32_t m_speedSum = 0;
  int32_t m_speedLevel = 0;
  bool m_active = true;
  float m_latencyWindowTime = 0.0f;
  uint32_t m_limitSpeed;
  uint32_t m_savedLimitSpeed = 0;  // 0: none
  uint32_t m_latencySum = 0;       // milliseconds
  float m_warningTime = 0.0f;

  // Samples in the current speed and latency windows.
  static uint32_t s_speedSamples;
  static uint32_t s_latencySamples;
};

inline AxDownloadControl* GetDownloadControl() { return &AxDownloadControl::Get(); }

// The script functions: the immediate speed in KB/s (0 while the download system is not ready),
// the all-packages flag, the speed level and the current limit.
uint32_t AxGetImmDLSpeed();
bool AxGetPackagesIsDownloaded();
int32_t AxGetCurrentSpeedLevel();
uint32_t AxGetCurrentLimitSpeed();
