// Application clock and frame limiter: one WaitNextFrame per frame sleeps in 1 ms steps
// until the minimum frame time has passed, then yields the frame delta and keeps the rate.
// Time is kept in double seconds inside; the float accessors are the interface callers use.
#pragma once
#include <cstdint>

// Time sources of the timer; replaceable so the limiter can run on a scripted clock.
class GeFrameClock {
public:
  virtual ~GeFrameClock() = default;
  virtual int64_t QueryCounter() = 0;    // high-resolution counter, read on the first CPU
  virtual int64_t QueryFrequency() = 0;  // counter ticks per second
  virtual uint32_t TickCount() = 0;      // system milliseconds, wrapping at 2^32
  virtual void Sleep(uint32_t ms) = 0;
};

// The process clock (performance counter, tick count, Sleep).
GeFrameClock& GetSystemFrameClock();

// A clock that follows another but moves at most `stepLimitMs` between two readings: on a
// machine too loaded for the frame rate the game's time slows down with the frames instead of
// leaping past what they should show.
class GePacedFrameClock final : public GeFrameClock {
public:
  GePacedFrameClock(GeFrameClock& source, uint32_t stepLimitMs);
  int64_t QueryCounter() override;
  int64_t QueryFrequency() override { return m_frequency; }
  uint32_t TickCount() override;
  void Sleep(uint32_t ms) override { m_source.Sleep(ms); }

private:
  void Start();

  GeFrameClock& m_source;
  int64_t m_frequency;
  int64_t m_stepLimit;  // in counter ticks
  bool m_started = false;
  int64_t m_lastSource = 0;
  int64_t m_firstPaced = 0;
  int64_t m_paced = 0;
  uint32_t m_startTick = 0;
};

class GeFrameTimer {
public:
  explicit GeFrameTimer(GeFrameClock* clock = nullptr);

  void Reset();
  // Seconds since the last reset, corrected against the tick count.
  float Now();
  double NowSeconds();
  void WaitNextFrame();

  // n frames per second: minimum frame time 0.95 / n. n <= 0: no limit (target 0, no wait).
  void SetTargetFps(int n);
  void SetTargetFps(float fps, float minFrameTime);

  float GetFrameDelta() const { return static_cast<float>(m_frameDelta); }
  float GetTime() const { return static_cast<float>(m_curFrame); }
  double GetTimeSeconds() const { return m_curFrame; }
  float GetFps() const { return m_measuredRate; }
  const char* GetFpsText() const { return m_rateText; }
  float GetTargetFps() const { return m_targetRate; }
  // Counts the updates of the measured rate (one per second of frames).
  uint32_t GetRateUpdateCount() const { return m_rateUpdates; }
  float GetMinFrameTime() const { return m_minFrameTime; }
  float GetReserved0() const { return m_reserved[0]; }
  float GetReserved1() const { return m_reserved[1]; }

private:
  int64_t CounterToMs(int64_t elapsed) const;

  GeFrameClock* m_clock;
  double m_now = 0;
  uint32_t m_startTick = 0;
  int64_t m_lastElapsed = 0;
  int64_t m_startCounter = 0;
  int64_t m_frequency = 1;
  uint32_t m_queryCount = 0;
  float m_targetRate = 30.0f;
  float m_measuredRate = 0.0f;
  char m_rateText[64] = {};
  double m_prevFrame = 0;
  double m_curFrame = 0;
  float m_minFrameTime = 0;
  double m_frameDelta = 0;
  double m_accumulated = 0;
  uint32_t m_countedFrames = 0;
  uint32_t m_rateUpdates = 0;
  float m_reserved[2] = {0.0f, 0.0f};
};
