// A settable application clock for the session systems, installed for the scope, and a probe
// round trip of the heartbeat system measured on it.
#pragma once
#include "GameSource/ZQGameLib/session/AxAppClock.h"
#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"

class ScopedAppClock : public AxAppClock {
public:
  explicit ScopedAppClock(double start = 64.0) : now(start) { SetAppClock(this); }
  ~ScopedAppClock() override { SetAppClock(nullptr); }
  ScopedAppClock(const ScopedAppClock&) = delete;
  ScopedAppClock& operator=(const ScopedAppClock&) = delete;
  double NowSeconds() override { return now; }
  float Fps() override { return fps; }

  double now;
  float fps = 40.0f;
};

// Frames of 1 s until the next probe goes out, then its answer after roundTrip seconds.
inline void ProbeRoundTrip(AxHeartBeatSystem& heartBeat, ScopedAppClock& clock, double roundTrip) {
  for (int i = 0; i < 5 && heartBeat.IsAnswered(); ++i) heartBeat.Update(1.0f);
  clock.now += roundTrip;
  heartBeat.OnAnswer();
}
