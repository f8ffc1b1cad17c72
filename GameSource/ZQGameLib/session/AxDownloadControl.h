// The download control's tick, in its least form: every frame the download glue's frame step,
// and once a second its one-second step (the everything-downloaded test and a rate sample). The
// latency throttle and speed levels are not built yet.
#pragma once

#include "engine/util/TSingleton.h"

class AxDownloadControl : public Singleton<AxDownloadControl> {
public:
  void Tick(float seconds);
  // The application's activation (least: kept).
  void SetActive(bool active) { m_active = active; }
  bool IsActive() const { return m_active; }
  float GetSecondAccumulator() const { return m_secondAccumulator; }

private:
  float m_secondAccumulator = 0.0f;
  bool m_active = true;
};

inline AxDownloadControl* GetDownloadControl() { return &AxDownloadControl::Get(); }
