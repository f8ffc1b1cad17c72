#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scenegraph/collision/NiBoundingVolume.h"

namespace {

TEST(BoundingVolume, KindsAndDefaults) {
  const NiBoundingVolume base;
  const NiHalfSpaceBV half;
  EXPECT_EQ(base.Type(), -1);
  EXPECT_EQ(NiSphereBV().Type(), 0);
  EXPECT_EQ(NiBoxBV().Type(), 1);
  EXPECT_EQ(half.Type(), 5);
  const GePoint3 up{0, 1, 0};
  EXPECT_TRUE(half.GetNormal() == up);
  EXPECT_EQ(half.GetConstant(), 0.0f);
  NiBoundingVolume* made = half.Create();
  EXPECT_EQ(made->Type(), 5);
  delete made;
}

TEST(BoundingVolume, HalfSpacePlaneIsStoredWithAUnitNormal) {
  // Through (0, 0, 10) facing up: the points with z >= 10.
  const NiHalfSpaceBV h(GePoint3{3, 4, 10}, GePoint3{0, 0, 2});
  EXPECT_TRUE(h.GetNormal() == (GePoint3{0, 0, 1}));
  EXPECT_FLOAT_EQ(h.GetConstant(), 10.0f);
  EXPECT_TRUE(h.GetCenter() == (GePoint3{3, 4, 10}));
  NiHalfSpaceBV zero;
  zero.SetPlane(0, 0, 0, 7.0f);
  EXPECT_TRUE(zero.GetNormal() == GePoint3{});
  EXPECT_EQ(zero.GetConstant(), 0.0f) << "a zero normal gives the zero plane, not a division by 0";
}

TEST(BoundingVolume, HalfSpaceAgainstSpheresAndBoxes) {
  const NiHalfSpaceBV floor(GePoint3{0, 0, 10}, GePoint3{0, 0, 1});
  const GePoint3 still;
  const NiBoxBV tilted(GePoint3{1, 1, 1}, GePoint3{0, 0, 8.6f}, GePoint3{0.70710678f, 0, 0.70710678f},
                       GePoint3{0, 1, 0}, GePoint3{-0.70710678f, 0, 0.70710678f});
  struct Case {
    const NiBoundingVolume* volume;
    bool meets;
    const char* what;
  };
  const NiSphereBV above(1.0f, GePoint3{0, 0, 20}), touching(1.0f, GePoint3{0, 0, 9}), below(1.0f, GePoint3{0, 0, 8.9f});
  const NiBoxBV boxBelow(GePoint3{1, 1, 1}, GePoint3{0, 0, 8.5f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const NiBoxBV boxAcross(GePoint3{1, 1, 1}, GePoint3{0, 0, 9.5f}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const NiSphereBV nan(1.0f, GePoint3{0, 0, std::numeric_limits<float>::quiet_NaN()});
  for (const Case& c : {Case{&above, true, "inside"}, Case{&touching, true, "touching"}, Case{&below, false, "outside"},
                        Case{&boxBelow, false, "box outside"}, Case{&boxAcross, true, "box across"},
                        Case{&tilted, true, "tilted box reaches by its corner (8.6 + 1.414)"},
                        Case{&nan, false, "a NaN centre is nowhere"}}) {
    EXPECT_EQ(NiBoundingVolume::TestPair(0.0f, floor, still, *c.volume, still), c.meets) << c.what;
    EXPECT_EQ(NiBoundingVolume::TestPair(0.0f, *c.volume, still, floor, still), c.meets) << c.what << " (swapped)";
  }
  // Moving up by 5 units per second for a second reaches the half-space; moving down does not.
  EXPECT_TRUE(NiBoundingVolume::TestPair(1.0f, floor, still, below, GePoint3{0, 0, 5}));
  EXPECT_FALSE(NiBoundingVolume::TestPair(1.0f, floor, still, below, GePoint3{0, 0, -5}));
  EXPECT_FALSE(NiBoundingVolume::TestPair(0.0f, floor, still, NiBoundingVolume(), still)) << "no test for the pair";
}

TEST(BoundingVolume, SpheresMeetAtTheirClosestApproach) {
  const NiSphereBV a(1.0f, GePoint3{0, 0, 0}), b(1.0f, GePoint3{10, 3, 0});
  const GePoint3 still;
  EXPECT_FALSE(NiBoundingVolume::TestPair(0.0f, a, still, b, still));
  EXPECT_TRUE(NiBoundingVolume::TestPair(0.0f, a, still, NiSphereBV(1.0f, GePoint3{1.5f, 0, 0}), still));
  // b passes a at 3 units: misses; at 1.5 units within the time: meets; too late: misses.
  EXPECT_FALSE(NiBoundingVolume::TestPair(2.0f, a, still, b, GePoint3{-10, 0, 0}));
  const NiSphereBV c(1.0f, GePoint3{10, 1.5f, 0});
  EXPECT_TRUE(NiBoundingVolume::TestPair(2.0f, a, still, c, GePoint3{-10, 0, 0}));
  EXPECT_FALSE(NiBoundingVolume::TestPair(0.5f, a, still, c, GePoint3{-10, 0, 0}));
}

}  // namespace
