// The mall's usage report: how long the mall panel stays open and each purchase made from it, sent
// as quality-of-service reports on channel 1 (kinds 20 and 24).
#pragma once
#include <cstdint>
#include <string>

#include "engine/util/TSingleton.h"

class AxMallRkasReporter : public Singleton<AxMallRkasReporter> {
public:
  static AxMallRkasReporter& Instance() { return Get(); }

  // Entering the world: idle, with the logged-in player's account number.
  void Init();
  // The mall opens: the clock starts unless it runs.
  void Start();
  // The mall closes: stops the clock; true when it ran for at least a second.
  bool Stop();
  // Leaving the world: an open mall is reported once; the clock is idle afterwards.
  void Flush();
  // Reports the measured seconds (kind 20) and forgets them.
  void ReportDuration();
  // Reports a purchase (kind 24).
  void ReportBuy(int32_t commodityId, int32_t count);

  bool IsRunning() const { return m_running; }
  uint32_t GetDuration() const { return m_duration; }

private:
  bool m_running = false;
  // Milliseconds of timeGetTime at the start: the difference is taken as unsigned 32-bit before
  // it becomes seconds, so the tick's wrap costs nothing.
  uint32_t m_startMs = 0;
  uint32_t m_duration = 0;  // seconds
  uint32_t m_account = 0;
  std::string m_text;  // nothing sets it; the first text of a purchase report
};
