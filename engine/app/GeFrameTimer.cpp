/*
 * Measures seconds since a reset with a high-resolution counter, corrects them against the coarser
 * tick count, and holds a loop to a minimum frame time. Both Now and WaitNextFrame read time
 * through NowSeconds, which moves the start counter when the two sources disagree. The paced clock
 * can sit between the timer and another clock to limit how far one reading advances.
 */
#include "engine/app/GeFrameTimer.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t kFrequencyRereadCalls = 200;
constexpr int32_t kDriftLimitMs = 100;

// The performance counter is read with the thread pinned to the first processor.
class SystemFrameClock final : public GeFrameClock {
public:
  int64_t QueryCounter() override {
    HANDLE thread = GetCurrentThread();
    // The old mask comes back, or 0 on failure, so the restore below runs only if the affinity was
    // really changed.
    const DWORD_PTR previous = SetThreadAffinityMask(thread, 1);
    LARGE_INTEGER v{};
    QueryPerformanceCounter(&v);
    if (previous) SetThreadAffinityMask(thread, previous);
    return v.QuadPart;
  }
  int64_t QueryFrequency() override {
    LARGE_INTEGER v{};
    QueryPerformanceFrequency(&v);
    return v.QuadPart;
  }
  uint32_t TickCount() override { return GetTickCount(); }
  void Sleep(uint32_t ms) override { ::Sleep(ms); }
};

}  // namespace

GeFrameClock& GetSystemFrameClock() {
  static SystemFrameClock clock;
  return clock;
}

// The limit becomes counter ticks once: 100 ms at 10,000,000 ticks per second is 1,000,000. It
// uses m_frequency, which must therefore stay declared before m_stepLimit.
GePacedFrameClock::GePacedFrameClock(GeFrameClock& source, uint32_t stepLimitMs)
    : m_source(source), m_frequency(std::max<int64_t>(1, source.QueryFrequency())),
      m_stepLimit(std::max<int64_t>(1, int64_t(stepLimitMs) * m_frequency / 1000)) {}

void GePacedFrameClock::Start() {
  m_started = true;
  m_lastSource = m_paced = m_firstPaced = m_source.QueryCounter();
  m_startTick = m_source.TickCount();
}

int64_t GePacedFrameClock::QueryCounter() {
  if (!m_started) {
    Start();
    return m_paced;
  }
  const int64_t now = m_source.QueryCounter();
  // With a limit of 1,000 ticks, a source step of 3,000 adds 1,000 and the rest is dropped for
  // good; a step backwards adds 0.
  m_paced += std::clamp<int64_t>(now - m_lastSource, 0, m_stepLimit);
  m_lastSource = now;
  return m_paced;
}

uint32_t GePacedFrameClock::TickCount() {
  if (!m_started) Start();
  // Ticks come from the paced counter, so held-back time does not show up as drift in a timer
  // comparing the two.
  const int64_t elapsed = m_paced - m_firstPaced;
  const int64_t ms = elapsed / m_frequency * 1000 + elapsed % m_frequency * 1000 / m_frequency;
  return m_startTick + static_cast<uint32_t>(ms);
}

GeFrameTimer::GeFrameTimer(GeFrameClock* clock) : m_clock(clock ? clock : &GetSystemFrameClock()) {
  Reset();
  SetTargetFps(30);
  m_curFrame = m_prevFrame = NowSeconds();
}

void GeFrameTimer::Reset() {
  m_startTick = m_clock->TickCount();
  m_lastElapsed = 0;
  m_queryCount = 0;
  m_startCounter = m_clock->QueryCounter();
  m_frequency = std::max<int64_t>(1, m_clock->QueryFrequency());
}

// elapsed * 1000 / frequency without overflowing the product.
int64_t GeFrameTimer::CounterToMs(int64_t elapsed) const {
  return elapsed / m_frequency * 1000 + elapsed % m_frequency * 1000 / m_frequency;
}

double GeFrameTimer::NowSeconds() {
  const int64_t counter = m_clock->QueryCounter();
  if (++m_queryCount >= kFrequencyRereadCalls) {
    m_queryCount = 0;
    m_frequency = std::max<int64_t>(1, m_clock->QueryFrequency());
  }
  int64_t elapsed = counter - m_startCounter;
  int64_t ms = CounterToMs(elapsed);
  // Positive when the counter runs ahead of the tick count. The unsigned sum wraps as the tick
  // count does, and the signed cast recovers the small difference.
  const auto drift = static_cast<int32_t>(static_cast<uint32_t>(ms) + m_startTick - m_clock->TickCount());
  if (drift < -kDriftLimitMs || drift > kDriftLimitMs) {
    // Never cut back more than the counter advanced since the last reading.
    const int64_t adjust =
        std::min<int64_t>(static_cast<int64_t>(drift) * m_frequency / 1000, elapsed - m_lastElapsed);
    // At 5,250 ms against 5,000 ticks the drift is 250, so the start moves 250 ms later and
    // elapsed falls back to 5,000. A negative drift moves the start earlier, and time jumps
    // forward.
    m_startCounter += adjust;
    elapsed -= adjust;
    ms = CounterToMs(elapsed);
  }
  m_lastElapsed = elapsed;
  m_now = static_cast<double>(ms) / 1000.0;
  return m_now;
}

float GeFrameTimer::Now() { return static_cast<float>(NowSeconds()); }

void GeFrameTimer::WaitNextFrame() {
  m_prevFrame = m_curFrame;
  m_curFrame = NowSeconds();
  const double target = m_prevFrame + static_cast<double>(m_minFrameTime);
  // Without a limit a frame never waits, even when the clock has not moved.
  while (m_minFrameTime > 0.0f && target >= m_curFrame) {
    m_clock->Sleep(1);
    m_curFrame = NowSeconds();
  }
  ++m_countedFrames;
  m_frameDelta = m_curFrame - m_prevFrame;
  m_accumulated += m_frameDelta;
  // The rate is averaged over slightly more than a second: 31 frames in 1.033 s give "FPS = 30.0".
  if (m_accumulated > 1.0) {
    m_measuredRate = static_cast<float>(m_countedFrames / m_accumulated);
    std::snprintf(m_rateText, sizeof m_rateText, "FPS = %.1f", static_cast<double>(m_measuredRate));
    m_countedFrames = 0;
    m_accumulated = 0;
    ++m_rateUpdates;
  }
}

void GeFrameTimer::SetTargetFps(int n) {
  if (n <= 0) {
    SetTargetFps(0.0f, 0.0f);
    return;
  }
  SetTargetFps(static_cast<float>(n), 0.95f / static_cast<float>(n));
}

void GeFrameTimer::SetTargetFps(float fps, float minFrameTime) {
  m_targetRate = fps;
  m_minFrameTime = minFrameTime;
}
