/*
 * Builds glides between two points, from a speed or from a duration, and steps them in
 * milliseconds. A glide speeds up to its peak and then slows to rest with no cruising between, so
 * its mean speed is half the peak and its total time is 2 * distance / peak. The second setting is
 * the percentage of that time spent accelerating. A build comes first; then each Step adds to the
 * elapsed time, writes the distance travelled since the start and returns true once the total time
 * is reached.
 */
#include "engine/util/CameraGlideProfile.h"

#include <gtest/gtest.h>

namespace {

const GePoint3 kOrigin{0, 0, 0};
const GePoint3 kAt1000{600, 800, 0};  // 1000 units from the origin

// The peak of 2000 units per second is 2 units per millisecond, reached in 500 ms, hence 2 / 500 =
// 0.004. After 500 ms the distance is 0.004 * 500 * 500 / 2 = 500. The next 250 ms add 2 * 250 -
// 0.004 * 250 * 250 / 2 = 375, which makes 875.
TEST(CameraGlideProfile, SpeedTwoThousandOverOneThousandUnits) {
  CameraGlideSettings settings{2000, 50};
  CameraGlideProfile track(&settings);
  track.BuildBySpeed(kOrigin, kAt1000);
  EXPECT_EQ(track.GetDistance(), 1000u);
  EXPECT_EQ(track.GetTotalTime(), 1000u);
  EXPECT_EQ(track.GetAccelTime(), 500u);
  EXPECT_EQ(track.GetDecelTime(), 500u);
  EXPECT_FLOAT_EQ(track.GetAcceleration(), 0.004f);
  EXPECT_FLOAT_EQ(track.GetDeceleration(), 0.004f);
  float travelled = -1;
  EXPECT_FALSE(track.Step(500, travelled));
  EXPECT_NEAR(travelled, 500.0f, 1e-3f);
  EXPECT_FALSE(track.Step(250, travelled));
  EXPECT_NEAR(travelled, 875.0f, 1e-3f);
  // Overshooting clamps to the end and gives exactly the distance.
  EXPECT_TRUE(track.Step(5000, travelled));
  EXPECT_EQ(track.GetElapsed(), 1000u);
  EXPECT_EQ(travelled, 1000.0f);

  // The same track built from its duration.
  CameraGlideProfile timed(&settings);
  // The peak follows from the duration here: 2 * 1000 units / 1000 ms is again 2 units per
  // millisecond.
  timed.BuildByDuration(1000, kOrigin, kAt1000);
  EXPECT_EQ(timed.GetTotalTime(), 1000u);
  EXPECT_FLOAT_EQ(timed.GetAcceleration(), 0.004f);
  EXPECT_FLOAT_EQ(timed.GetDeceleration(), 0.004f);
}

// With 1000 units to cover, speed 4000 gives 2 * 1000 / 4000 s = 500 ms, and a share of 25 makes
// 125 ms of it acceleration.
TEST(CameraGlideProfile, SettingsDefaultsAndLimits) {
  const struct {
    int32_t speed, share;
    uint32_t total, accelTime;
  } cases[] = {
      {0, 50, 2000, 1000},     // 0 means 1000 units per second
      {-500, 50, 2000, 1000},  // a negative speed from data counts as 0
      {4000, 25, 500, 125},
      {2000, 100, 1000, 1000},
      {2000, 150, 1000, 1000},  // above 100 means 100
      {2000, -5, 1000, 1000},   // negative shares too
      {2000, 0, 1000, 0},
  };
  for (const auto& c : cases) {
    CameraGlideSettings settings{c.speed, c.share};
    CameraGlideProfile track(&settings);
    track.BuildBySpeed(kOrigin, kAt1000);
    EXPECT_EQ(track.GetTotalTime(), c.total) << c.speed << "/" << c.share;
    EXPECT_EQ(track.GetAccelTime(), c.accelTime) << c.speed << "/" << c.share;
  }
}

TEST(CameraGlideProfile, OnePhaseTracks) {
  // Share 100: accelerating all the way, no deceleration.
  CameraGlideSettings all{2000, 100};
  CameraGlideProfile up(&all);
  up.BuildBySpeed(kOrigin, kAt1000);
  EXPECT_EQ(up.GetDecelTime(), 0u);
  // A phase that does not exist reports -1 as its rate, so -1 is a marker and must not enter a
  // formula.
  EXPECT_EQ(up.GetDeceleration(), -1.0f);
  float travelled = 0;
  EXPECT_FALSE(up.Step(500, travelled));
  // The whole 1000 ms go into reaching 2 units per millisecond, so the rate is 0.002 and half the
  // time covers only a quarter of the way.
  EXPECT_NEAR(travelled, 250.0f, 1e-3f);
  EXPECT_TRUE(up.Step(500, travelled));
  EXPECT_NEAR(travelled, 1000.0f, 1e-3f);

  // Share 0: full speed at once, decelerating throughout.
  CameraGlideSettings none{2000, 0};
  CameraGlideProfile down(&none);
  down.BuildBySpeed(kOrigin, kAt1000);
  EXPECT_EQ(down.GetAcceleration(), -1.0f);
  EXPECT_FALSE(down.Step(0, travelled));
  EXPECT_NEAR(travelled, 0.0f, 1e-3f);
  EXPECT_FALSE(down.Step(500, travelled));
  // Starting at the peak, 500 ms cover 2 * 500 - 0.002 * 500 * 500 / 2 = 750 units.
  EXPECT_NEAR(travelled, 750.0f, 1e-3f);
  EXPECT_TRUE(down.Step(500, travelled));
  EXPECT_EQ(travelled, 1000.0f);
}

TEST(CameraGlideProfile, ZeroDistanceFinishesAtOnce) {
  CameraGlideSettings settings{2000, 50};
  CameraGlideProfile timed(&settings);
  // Equal end points win over the requested 800 ms: the total time becomes 0 and even a step of 0
  // finishes.
  timed.BuildByDuration(800, kAt1000, kAt1000);
  EXPECT_EQ(timed.GetTotalTime(), 0u);
  EXPECT_EQ(timed.GetAcceleration(), -1.0f);
  EXPECT_EQ(timed.GetDeceleration(), -1.0f);
  float travelled = -1;
  EXPECT_TRUE(timed.Step(0, travelled));
  EXPECT_EQ(travelled, 0.0f);

  CameraGlideProfile fast(&settings);
  fast.BuildBySpeed(kOrigin, GePoint3{0.5f, 0, 0});  // truncated to 0
  EXPECT_EQ(fast.GetDistance(), 0u);
  EXPECT_TRUE(fast.Step(16, travelled));
  EXPECT_EQ(travelled, 0.0f);

  // A zero duration with a distance: peak speed 1000, total 0, no phase.
  CameraGlideProfile instant(&settings);
  instant.BuildByDuration(0, kOrigin, kAt1000);
  EXPECT_EQ(instant.GetTotalTime(), 0u);
  EXPECT_TRUE(instant.Step(1, travelled));
  // Finished does not mean arrived in this case: the travelled distance is 0 although the points
  // are 1000 units apart.
  EXPECT_EQ(travelled, 0.0f);
}

TEST(CameraGlideProfile, StepsNeverRunBackwardsOrWrap) {
  CameraGlideSettings settings{2000, 50};
  CameraGlideProfile track(&settings);
  track.BuildBySpeed(kOrigin, kAt1000);
  float travelled = 0;
  EXPECT_FALSE(track.Step(300, travelled));
  const float before = travelled;
  // A negative step is ignored: it neither finishes the glide nor moves it back.
  EXPECT_FALSE(track.Step(-100, travelled));
  EXPECT_EQ(track.GetElapsed(), 300u);
  EXPECT_EQ(travelled, before);
  // INT32_MIN has no positive counterpart in 32 bits, so it checks that a negative step is refused
  // without being negated.
  EXPECT_FALSE(track.Step(INT32_MIN, travelled));
  EXPECT_EQ(track.GetElapsed(), 300u);

  // A duration taken as unsigned: huge, and stepping toward it never wraps the elapsed time.
  CameraGlideProfile slow(&settings);
  slow.BuildByDuration(-1, kOrigin, kAt1000);
  EXPECT_EQ(slow.GetTotalTime(), 0xFFFFFFFFu);
  EXPECT_FALSE(slow.Step(INT32_MAX, travelled));
  EXPECT_FALSE(slow.Step(INT32_MAX, travelled));
  // Two steps of 2147483647 make 4294967294, one short of the total. A third plain addition would
  // overflow 32 bits, so the step has to be limited to the time left.
  EXPECT_EQ(slow.GetElapsed(), 0xFFFFFFFEu);
  EXPECT_TRUE(slow.Step(INT32_MAX, travelled));
  EXPECT_EQ(slow.GetElapsed(), 0xFFFFFFFFu);
}

TEST(CameraGlideProfile, TravelGrowsSteadilyToTheDistance) {
  for (int32_t share : {0, 10, 33, 50, 77, 100}) {
    for (int32_t speed : {700, 1000, 3000}) {
      CameraGlideSettings settings{speed, share};
      CameraGlideProfile track(&settings);
      // The offsets 1200, -500 and 300 give a length of about 1334.17, truncated to 1334.
      track.BuildBySpeed(GePoint3{10, 20, 30}, GePoint3{1210, -480, 330});
      float last = 0, travelled = 0;
      bool done = false;
      // The slowest glide takes about 3.8 s, some 545 steps of 7 ms. The cap only keeps a glide
      // that never finishes from hanging the test.
      for (int i = 0; i < 10000 && !done; ++i) {
        done = track.Step(7, travelled);
        // The small tolerance allows for float rounding, mainly where one phase passes into the
        // other.
        EXPECT_GE(travelled, last - 1e-3f) << share << "/" << speed << " at " << track.GetElapsed();
        last = travelled;
      }
      ASSERT_TRUE(done);
      // Whole-millisecond truncation of the times leaves at most a few units short.
      EXPECT_NEAR(travelled, static_cast<float>(track.GetDistance()), 3.0f) << share << "/" << speed;
    }
  }
}

// A profile without settings ignores both builds and keeps zero distance and time, so its first
// step finishes and overwrites travelled with 0.
TEST(CameraGlideProfile, WithoutSettingsNothingIsBuilt) {
  CameraGlideProfile track;
  track.BuildBySpeed(kOrigin, kAt1000);
  track.BuildByDuration(1000, kOrigin, kAt1000);
  EXPECT_EQ(track.GetDistance(), 0u);
  EXPECT_EQ(track.GetTotalTime(), 0u);
  float travelled = -1;
  EXPECT_TRUE(track.Step(10, travelled));
  EXPECT_EQ(travelled, 0.0f);
  // The length is the square root of 3, about 1.73, and the fraction is dropped.
  EXPECT_EQ(CameraGlideProfile::TruncatedDistance(GePoint3{0, 0, 0}, GePoint3{1, 1, 1}), 1u);
}

}  // namespace
