/*
 * Checks helpers that map a draw of 0 to 32767 onto a range, first with given draws and then with
 * live ones.
 */
#include "engine/util/GeRandom.h"

#include <gtest/gtest.h>

#include <cmath>

#include <windows.h>

namespace {

TEST(GeRandomHelpers, RangesFromDraws) {
  struct Case {
    int draw, a, b, expect;
  } cases[] = {
      {0, 5, 5, 5}, {32767, 5, 5, 5}, {16383, 0, 1, 0}, {16384, 0, 1, 1}, {32767, 0, 1, 1},
      {0, -3, 3, -3}, {32767, -3, 3, 3}, {32766, 0, 9, 9},
      // Bounds the wrong way round are taken in order.
      {0, 7, 2, 2}, {32767, 7, 2, 7}, {16384, 3, -3, 0},
  };
  // The integer results fit draw * count / 32768, rounded down, plus the lower bound: over 0..1,
  // 16383 gives 0 and 16384 gives 1.
  for (const Case& k : cases)
    EXPECT_EQ(RandomInRangeFrom(k.draw, k.a, k.b), k.expect) << k.draw << " " << k.a << ".." << k.b;
  // The helpers draw from the Windows generator.
  srand(7);
  int draw = rand();
  ASSERT_LE(draw, 32767);
  // The same seed replays the same first draw.
  srand(7);
  EXPECT_EQ(RandomInRange(0, 99), RandomInRangeFrom(draw, 0, 99));
  for (int i = 0; i < 2000; ++i) {
    int v = RandomInRange(-2, 7);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 7);
  }
  // Unlike the integer form, the largest draw must reach the upper bound itself.
  EXPECT_FLOAT_EQ(RandomFloatInRangeFrom(32767, 2.0f, 4.0f), 4.0f);
  EXPECT_FLOAT_EQ(RandomFloatInRangeFrom(0, 2.0f, 4.0f), 2.0f);
}

TEST(GeRandomHelpers, PointsOnARing) {
  for (int i = 0; i < 100; ++i) {
    GePoint3 q = RandomPointOnRing(1.0f, 3.0f);
    // Measures in the x-y plane only; the margin allows for float rounding.
    float d = std::sqrt(q.x * q.x + q.y * q.y);
    ASSERT_GE(d, 1.0f - 1e-5f);
    ASSERT_LE(d, 3.0f + 1e-5f);
  }
}

}  // namespace
