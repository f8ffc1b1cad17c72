// The application's clock as the session systems read it: the time since start in double
// seconds (the float the application hands out loses milliseconds after long uptime) and the
// current frame rate. A test installs a clock of its own.
#pragma once

class AxAppClock {
public:
  virtual ~AxAppClock() = default;
  virtual double NowSeconds() = 0;
  virtual float Fps() = 0;
};

// The application's frame timer, 0 without an application.
double GetAppTimeSeconds();
float GetAppFps();
// Replaces the source; null goes back to the application.
void SetAppClock(AxAppClock* clock);
