// A scripted clock for the frame timer: Sleep advances the counter and the tick count together.
#pragma once
#include <cstdint>

#include "engine/app/GeFrameTimer.h"

class FakeFrameClock : public GeFrameClock {
public:
  explicit FakeFrameClock(int64_t ticksPerMs = 10000) : m_ticksPerMs(ticksPerMs) {}
  int64_t counter = 0;
  uint32_t tick = 0;
  int sleeps = 0;
  int64_t QueryCounter() override { return counter; }
  int64_t QueryFrequency() override { return m_ticksPerMs * 1000; }
  uint32_t TickCount() override { return tick; }
  void Sleep(uint32_t ms) override {
    ++sleeps;
    Advance(ms);
  }
  void Advance(uint32_t ms) {
    counter += int64_t{ms} * m_ticksPerMs;
    tick += ms;
  }

private:
  int64_t m_ticksPerMs;
};
