#include <gtest/gtest.h>

#include <string>

#include "FakeFrameClock.h"
#include "engine/app/GeFrameTimer.h"

namespace {

using FakeClock = FakeFrameClock;  // a 10 MHz counter

TEST(GeFrameTimerTest, LimiterHoldsTheMinimumFrameTime) {
  FakeClock clock;
  GeFrameTimer timer(&clock);
  timer.SetTargetFps(40.0f, 0.02375f);
  for (int i = 0; i < 10; ++i) {
    clock.sleeps = 0;
    clock.Advance(5);  // 5 ms of work
    timer.WaitNextFrame();
    // Sleeps until strictly past prev + 0.02375 s on a 1 ms clock: 24 ms per frame.
    EXPECT_FLOAT_EQ(timer.GetFrameDelta(), 0.024f) << i;
    EXPECT_EQ(clock.sleeps, 19) << i;
  }
}

TEST(GeFrameTimerTest, LongFrameDoesNotSleep) {
  FakeClock clock;
  GeFrameTimer timer(&clock);
  timer.SetTargetFps(40);
  EXPECT_FLOAT_EQ(timer.GetMinFrameTime(), 0.95f / 40.0f);
  clock.Advance(100);
  timer.WaitNextFrame();
  EXPECT_EQ(clock.sleeps, 0);
  EXPECT_FLOAT_EQ(timer.GetFrameDelta(), 0.1f);
}

TEST(GeFrameTimerTest, RateIsMeasuredAfterMoreThanOneSecond) {
  FakeClock clock;
  GeFrameTimer timer(&clock);
  timer.SetTargetFps(40.0f, 0.02375f);
  for (int i = 0; i < 41; ++i) {
    timer.WaitNextFrame();
    EXPECT_EQ(timer.GetFps(), 0.0f);
    EXPECT_STREQ(timer.GetFpsText(), "");
  }
  timer.WaitNextFrame();  // 42 frames x 24 ms = 1.008 s
  EXPECT_NEAR(timer.GetFps(), 42 / 1.008, 1e-3);
  EXPECT_STREQ(timer.GetFpsText(), "FPS = 41.7");
}

TEST(GeFrameTimerTest, CounterJumpIsCutBackButTimeNeverRunsBackwards) {
  FakeClock clock;
  GeFrameTimer timer(&clock);
  clock.Advance(1000);
  EXPECT_DOUBLE_EQ(timer.NowSeconds(), 1.0);
  // The counter leaps 5 s ahead of the tick count: the correction is limited to what the
  // counter advanced since the last reading, so the clock stays where it was.
  clock.counter += int64_t{5000} * 10000;
  EXPECT_DOUBLE_EQ(timer.NowSeconds(), 1.0);
  clock.Advance(10);
  EXPECT_DOUBLE_EQ(timer.NowSeconds(), 1.01);
  // Small drift within 100 ms is left alone.
  clock.counter += int64_t{50} * 10000;
  EXPECT_DOUBLE_EQ(timer.NowSeconds(), 1.06);
  // The counter falling behind the tick count by more than 100 ms moves the clock forward.
  clock.tick += 500;
  EXPECT_NEAR(timer.NowSeconds(), 1.51, 1e-9);
}

TEST(GeFrameTimerTest, ClockKeepsMillisecondsAfterDaysOfRunning) {
  FakeClock clock;
  GeFrameTimer timer(&clock);
  timer.SetTargetFps(40.0f, 0.02375f);
  // 60 days: past the 32-bit millisecond wrap and far past float resolution.
  for (int d = 0; d < 60; ++d) clock.Advance(86400000);
  timer.WaitNextFrame();
  for (int i = 0; i < 5; ++i) {
    timer.WaitNextFrame();
    EXPECT_FLOAT_EQ(timer.GetFrameDelta(), 0.024f);
  }
  EXPECT_NEAR(timer.GetTimeSeconds(), 60 * 86400.0 + 5 * 0.024, 1e-6);
}

TEST(GeFrameTimerTest, ZeroOrNegativeTargetMeansNoLimit) {
  for (int n : {0, -5}) {
    FakeClock clock;
    GeFrameTimer timer(&clock);
    timer.SetTargetFps(40);
    timer.SetTargetFps(n);
    EXPECT_EQ(timer.GetTargetFps(), 0.0f) << n;
    EXPECT_EQ(timer.GetMinFrameTime(), 0.0f) << n;
    // No frame waits, not even one on a clock that has not moved.
    for (uint32_t work : {0u, 1u, 5u}) {
      clock.Advance(work);
      timer.WaitNextFrame();
      EXPECT_EQ(clock.sleeps, 0) << n << " " << work;
      EXPECT_FLOAT_EQ(timer.GetFrameDelta(), work / 1000.0f) << n << " " << work;
    }
    // A positive target limits again.
    timer.SetTargetFps(40);
    timer.WaitNextFrame();
    EXPECT_GT(clock.sleeps, 0) << n;
  }
}

// On the paced clock a long frame counts as the step limit at most, and the frames of a quiet
// machine keep their own length; the tick count moves with the counter, so the timer's drift
// correction never pulls the paced time back to the source's.
TEST(GeFrameTimerTest, PacedClockSlowsTimeWithTheFramesOfALoadedMachine) {
  FakeClock source;
  GePacedFrameClock paced(source, 50);
  GeFrameTimer timer(&paced);
  timer.SetTargetFps(40.0f, 0.02375f);
  struct Case {
    uint32_t workMs;
    float delta;
  };
  for (const Case& c : {Case{5, 0.024f}, Case{40, 0.040f}, Case{400, 0.050f}, Case{5, 0.024f}, Case{3000, 0.050f}}) {
    source.Advance(c.workMs);
    timer.WaitNextFrame();
    EXPECT_FLOAT_EQ(timer.GetFrameDelta(), c.delta) << c.workMs << " ms of work";
  }
  EXPECT_NEAR(timer.GetTimeSeconds(), 0.024 + 0.040 + 0.050 + 0.024 + 0.050, 1e-9);
  EXPECT_EQ(paced.TickCount(), 188u) << "the tick count follows the paced counter";
  // A counter that runs backwards moves nothing.
  source.counter -= 10000;
  const int64_t before = paced.QueryCounter();
  EXPECT_EQ(paced.QueryCounter(), before);
}

}  // namespace
