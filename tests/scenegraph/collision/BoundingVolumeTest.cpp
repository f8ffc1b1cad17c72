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

namespace {

TEST(BoundingVolume, WorldPlacementOfEachKind) {
  GeTransform t;
  t.MakeIdentity();
  t.translate = GePoint3{0, 5, 0};
  t.scale = 3.0f;
  // Half-space: n' = R n, c' = n' . T + s c.
  NiHalfSpaceBV model, world;
  model.SetPlane(0, 1, 0, 2.0f);
  world.UpdateWorldData(model, t);
  EXPECT_FLOAT_EQ(world.GetConstant(), 11.0f);
  NiSphereBV sphere(2.0f, GePoint3{1, 0, 0}), placed;
  placed.UpdateWorldData(sphere, t);
  EXPECT_TRUE(placed.m_kCenter == (GePoint3{3, 5, 0}));
  EXPECT_FLOAT_EQ(placed.m_fRadius, 6.0f);
  // Capsules: the segment follows centre, axis, extent and radius.
  NiCapsuleBV capsule;
  EXPECT_TRUE(capsule.GetSegmentOrigin() == GePoint3{});
  EXPECT_TRUE(capsule.GetSegmentDirection() == GePoint3{});
  capsule.Set(GePoint3{1, 1, 1}, GePoint3{0, 0, 1}, 3.0f, 1.0f);
  EXPECT_TRUE(capsule.GetSegmentOrigin() == (GePoint3{1, 1, -1}));
  EXPECT_TRUE(capsule.GetSegmentDirection() == (GePoint3{0, 0, 4}));
  NiCapsuleBV moved;
  moved.UpdateWorldData(capsule, t);
  EXPECT_TRUE(moved.GetSegmentOrigin() == (GePoint3{3, 8, -3}));
  EXPECT_TRUE(moved.GetSegmentDirection() == (GePoint3{0, 0, 12}));
  // A union places each child by its slot.
  NiUnionBV onion;
  onion.AddBoundingVolume(new NiSphereBV(2.0f, GePoint3{1, 0, 0}));
  onion.AddBoundingVolume(new NiBoxBV);
  NiBoundingVolume* worldUnion = onion.Create();
  worldUnion->UpdateWorldData(onion, t);
  const auto* child = static_cast<const NiSphereBV*>(static_cast<NiUnionBV*>(worldUnion)->GetBoundingVolume(0));
  EXPECT_TRUE(child->m_kCenter == (GePoint3{3, 5, 0}));
  delete worldUnion;
}

TEST(BoundingVolume, EqualityClonesAndCopies) {
  // Capsules compare by segment and radius.
  const NiCapsuleBV a(GePoint3{0, 0, 0}, GePoint3{1, 0, 0}, 2.0f, 1.0f);
  const NiCapsuleBV b(GePoint3{0, 0, 0}, GePoint3{-1, 0, 0}, 2.0f, 1.0f);
  EXPECT_FALSE(a.IsEqual(b)) << "the segment runs the other way";
  EXPECT_FALSE(NiSphereBV(1.0f, GePoint3{}).IsNotEqual(NiSphereBV(1.0f, GePoint3{})));
  EXPECT_FALSE(NiSphereBV().IsEqual(NiBoxBV()));
  // Half-spaces ignore the centre.
  EXPECT_TRUE(NiHalfSpaceBV(GePoint3{5, 0, 0}, GePoint3{0, 0, 1}).IsEqual(NiHalfSpaceBV(GePoint3{0, 9, 0}, GePoint3{0, 0, 1})));
  // A union clone is deep and keeps empty slots out of the way.
  NiUnionBV onion;
  auto* sphere = new NiSphereBV(4.0f, GePoint3{1, 2, 3});
  onion.AddBoundingVolume(sphere);
  onion.AddBoundingVolume(sphere);  // held already: not added twice
  onion.AddBoundingVolume(new NiCapsuleBV(GePoint3{}, GePoint3{0, 0, 1}, 5.0f, 1.0f));
  EXPECT_EQ(onion.GetSize(), 2u);
  NiBoundingVolume* clone = onion.Clone();
  EXPECT_TRUE(clone->IsEqual(onion));
  EXPECT_NE(static_cast<NiUnionBV*>(clone)->GetBoundingVolume(0), sphere);
  NiUnionBV copy;
  copy.Copy(onion);
  EXPECT_TRUE(copy.IsEqual(onion));
  copy.Copy(NiSphereBV());  // not a union: ignored
  EXPECT_TRUE(copy.IsEqual(onion));
  delete clone;
}

}  // namespace
