#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "scenegraph/collision/NiBoundingVolume.h"
#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/collision/NiCollisionLibrary.h"
#include "scenegraph/collision/NiSqrDistance.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "tests/support/DistanceSampler.h"
#include "tests/support/EngineMemory.h"

namespace {

constexpr float kNaNMember = std::numeric_limits<float>::quiet_NaN();

// Volumes are engine objects: their memory comes from the engine's allocator; pair queries go
// through the collision library's tables.
class BoundingVolume : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    NiCollisionStartup();
  }
  void TearDown() override { NiCollisionShutdown(); }
};

std::vector<std::string> TextsOf(const NiBoundingVolume& v, const char* name) {
  NiViewerTextArray texts;
  v.AddViewerStrings(name, &texts);
  std::vector<std::string> out;
  for (uint32_t i = 0; i < texts.GetSize(); ++i) out.emplace_back(texts.GetAt(i));
  return out;
}

GeTransform Placement(const GePoint3& translate, float scale, float turnAboutZ = 0.0f) {
  GeTransform t;
  t.MakeIdentity();
  t.rotation.MakeZRotation(turnAboutZ);
  t.translate = translate;
  t.scale = scale;
  return t;
}

bool Near(const GePoint3& a, const GePoint3& b, float tolerance = 1e-5f) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

TEST_F(BoundingVolume, KindsAndDefaults) {
  const NiBoundingVolume base;
  EXPECT_EQ(base.Type(), -1);
  const NiSphereBV sphere;
  EXPECT_EQ(sphere.Type(), 0);
  EXPECT_TRUE(sphere.m_kCenter == GePoint3{});
  EXPECT_EQ(sphere.m_fRadius, 1.0f);
  const NiBoxBV box;
  EXPECT_EQ(box.Type(), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(box.m_afExtent[i], 1.0f);
    EXPECT_TRUE(box.m_akAxis[i] == (GePoint3{i == 0 ? 1.f : 0.f, i == 1 ? 1.f : 0.f, i == 2 ? 1.f : 0.f}));
  }
  // The default capsule is a unit sphere: extent = radius, a segment of no length.
  const NiCapsuleBV capsule;
  EXPECT_EQ(capsule.Type(), 2);
  EXPECT_TRUE(capsule.GetAxis() == (GePoint3{1, 0, 0}));
  EXPECT_TRUE(capsule.GetSegmentOrigin() == GePoint3{});
  EXPECT_TRUE(capsule.GetSegmentDirection() == GePoint3{});
  const NiUnionBV onion;
  EXPECT_EQ(onion.Type(), 4);
  EXPECT_EQ(onion.GetSize(), 0u);
  EXPECT_EQ(onion.GetHitChildIndex(), 0);
  const NiHalfSpaceBV half;
  EXPECT_EQ(half.Type(), 5);
  EXPECT_TRUE(half.GetNormal() == (GePoint3{0, 1, 0}));
  EXPECT_EQ(half.GetConstant(), 0.0f);
  for (const NiBoundingVolume* v : {static_cast<const NiBoundingVolume*>(&sphere), static_cast<const NiBoundingVolume*>(&box),
                                    static_cast<const NiBoundingVolume*>(&capsule), static_cast<const NiBoundingVolume*>(&half)}) {
    std::unique_ptr<NiBoundingVolume> made(v->Create());
    EXPECT_EQ(made->Type(), v->Type());
    EXPECT_EQ(made->GetHitChildIndex(), 0);
    EXPECT_TRUE(made->IsEqual(*v)) << "Create gives the kind's defaults";
  }
}

TEST_F(BoundingVolume, CapsuleSegmentFollowsEveryChange) {
  const GePoint3 axis{0, 0, 1};
  NiCapsuleBV capsule;
  capsule.SetAxis(axis);
  capsule.SetCenter(GePoint3{1, 1, 1});
  capsule.SetExtent(3.0f);
  capsule.SetRadius(1.0f);
  // h = extent - radius = 2: origin centre - 2·axis, direction 4·axis.
  EXPECT_TRUE(capsule.GetSegmentOrigin() == (GePoint3{1, 1, -1}));
  EXPECT_TRUE(capsule.GetSegmentDirection() == (GePoint3{0, 0, 4}));
  // World placement: centre T + sR c, axis R·axis, extent and radius scaled.
  NiCapsuleBV world;
  world.UpdateWorldData(capsule, Placement(GePoint3{2, 5, 0}, 3.0f));
  EXPECT_TRUE(world.GetSegmentOrigin() == (GePoint3{5, 8, -3}));
  EXPECT_TRUE(world.GetSegmentDirection() == (GePoint3{0, 0, 12}));
  EXPECT_EQ(world.GetRadius(), 3.0f);
  // Clone and Copy recompute the segment from the four members.
  std::unique_ptr<NiBoundingVolume> clone(capsule.Clone());
  EXPECT_TRUE(static_cast<NiCapsuleBV&>(*clone).GetSegment() == capsule.GetSegment());
  NiCapsuleBV copy;
  copy.Copy(capsule);
  EXPECT_TRUE(copy.GetSegment() == capsule.GetSegment());
  EXPECT_TRUE(copy.IsEqual(capsule));
}

TEST_F(BoundingVolume, HalfSpacePlanes) {
  // SetPlane stores a unit normal and scales the constant with it.
  NiHalfSpaceBV h;
  h.SetPlane(NiPlane{{0, 0, 2}, 20.0f});
  EXPECT_TRUE(h.GetNormal() == (GePoint3{0, 0, 1}));
  EXPECT_FLOAT_EQ(h.GetConstant(), 10.0f);
  const NiHalfSpaceBV through(GePoint3{3, 4, 10}, GePoint3{0, 0, 2});
  EXPECT_TRUE(through.GetPlane() == h.GetPlane()) << "through (3, 4, 10) facing up: z >= 10";
  EXPECT_TRUE(through.GetCenter() == (GePoint3{3, 4, 10}));
  // A normal too short to scale stays as given (no division by 0, no plane lost).
  NiHalfSpaceBV zero;
  zero.SetPlane(NiPlane{{0, 0, 0}, 7.0f});
  EXPECT_TRUE(zero.GetNormal() == GePoint3{});
  EXPECT_EQ(zero.GetConstant(), 7.0f);
  zero.SetPlane(NiPlane{{1e-7f, 0, 0}, 7.0f});
  EXPECT_EQ(zero.GetNormal().x, 1e-7f);
  EXPECT_EQ(zero.GetConstant(), 7.0f);

  // World plane: n' = R n, c' = n'·T + s c; the centre stays.
  struct Case {
    NiPlane model;
    GeTransform world;
    NiPlane expected;
    const char* what;
  };
  const Case cases[] = {
      {{{0, 1, 0}, 2}, Placement({0, 5, 0}, 3), {{0, 1, 0}, 11}, "translated and scaled"},
      {{{1, 0, 0}, 1}, Placement({4, 0, 0}, 2, NI_HALF_PI), {{0, -1, 0}, 2}, "turned a quarter about z"},
      {{{0, 0, 1}, -3}, Placement({1, 2, 3}, 0.5f), {{0, 0, 1}, 1.5f}, "a negative constant"},
  };
  for (const Case& c : cases) {
    NiHalfSpaceBV model;
    model.SetPlane(c.model);
    model.SetCenter(GePoint3{9, 9, 9});
    NiHalfSpaceBV world;
    world.UpdateWorldData(model, c.world);
    EXPECT_TRUE(Near(world.GetNormal(), c.expected.m_kNormal)) << c.what;
    EXPECT_NEAR(world.GetConstant(), c.expected.m_fConstant, 1e-5f) << c.what;
    EXPECT_TRUE(world.GetCenter() == GePoint3{}) << c.what;
  }
  // Copy takes the plane and keeps its own centre; Clone takes both; equality ignores centres.
  NiHalfSpaceBV a(GePoint3{5, 0, 0}, GePoint3{0, 0, 1}), b(GePoint3{0, 9, 0}, GePoint3{1, 0, 0});
  b.Copy(a);
  EXPECT_TRUE(b.GetPlane() == a.GetPlane());
  EXPECT_TRUE(b.GetCenter() == (GePoint3{0, 9, 0}));
  EXPECT_TRUE(b.IsEqual(a));
  std::unique_ptr<NiBoundingVolume> clone(a.Clone());
  EXPECT_TRUE(static_cast<NiHalfSpaceBV&>(*clone).GetCenter() == a.GetCenter());
}

TEST_F(BoundingVolume, WorldPlacementOfSpheresBoxesAndUnions) {
  const GeTransform t = Placement(GePoint3{0, 5, 0}, 3.0f, NI_HALF_PI);
  NiSphereBV sphere(2.0f, GePoint3{1, 0, 0}), placed;
  placed.UpdateWorldData(sphere, t);
  // The quarter turn about z takes x to -y and y to x.
  EXPECT_TRUE(Near(placed.m_kCenter, GePoint3{0, 2, 0}));
  EXPECT_FLOAT_EQ(placed.m_fRadius, 6.0f);
  const NiBoxBV box(GePoint3{1, 2, 3}, GePoint3{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  NiBoxBV placedBox;
  placedBox.UpdateWorldData(box, t);
  EXPECT_TRUE(Near(placedBox.m_kCenter, GePoint3{0, 2, 0}));
  EXPECT_TRUE(Near(placedBox.m_akAxis[0], GePoint3{0, -1, 0}));
  EXPECT_TRUE(Near(placedBox.m_akAxis[1], GePoint3{1, 0, 0}));
  EXPECT_FLOAT_EQ(placedBox.m_afExtent[2], 9.0f);

  // A union places child i from the model's child i; slots beyond either union are left.
  NiUnionBV model;
  model.AddBoundingVolume(new NiSphereBV(2.0f, GePoint3{1, 0, 0}));
  model.AddBoundingVolume(new NiBoxBV(box));
  model.AddBoundingVolume(new NiSphereBV(1.0f, GePoint3{0, 0, 7}));
  std::unique_ptr<NiBoundingVolume> made(model.Create());
  auto& world = static_cast<NiUnionBV&>(*made);
  ASSERT_EQ(world.GetSize(), 3u);
  world.UpdateWorldData(model, t);
  EXPECT_TRUE(world.GetBoundingVolume(0)->IsEqual(placed));
  EXPECT_TRUE(world.GetBoundingVolume(1)->IsEqual(placedBox));
  NiUnionBV shorter;
  shorter.AddBoundingVolume(new NiSphereBV);
  shorter.UpdateWorldData(model, t);
  EXPECT_TRUE(shorter.GetBoundingVolume(0)->IsEqual(placed));
  EXPECT_EQ(shorter.GetSize(), 1u);
  NiUnionBV mismatched;
  mismatched.AddBoundingVolume(new NiBoxBV);
  mismatched.UpdateWorldData(shorter, t);  // child 0 is a box here, a sphere there: left alone
  EXPECT_TRUE(mismatched.GetBoundingVolume(0)->IsEqual(NiBoxBV()));
  world.UpdateWorldData(shorter, t);  // the model has one child: the other two stay
  EXPECT_TRUE(world.GetBoundingVolume(1)->IsEqual(placedBox));
}

TEST_F(BoundingVolume, EqualityClonesAndCopies) {
  // Capsules compare by segment and radius, not by centre.
  const NiCapsuleBV a(GePoint3{0, 0, 0}, GePoint3{1, 0, 0}, 2.0f, 1.0f);
  const NiCapsuleBV b(GePoint3{0, 0, 0}, GePoint3{-1, 0, 0}, 2.0f, 1.0f);
  EXPECT_FALSE(a.IsEqual(b)) << "the segment runs the other way";
  // The centre is the segment's middle, so only rounding lets two centres share a segment: at
  // 1e8 the float spacing is 8 and the centre's unit offset is lost in the origin.
  const NiCapsuleBV far0(GePoint3{0, 0, 0}, GePoint3{1, 0, 0}, 1e8f, 1.0f);
  const NiCapsuleBV far1(GePoint3{1, 0, 0}, GePoint3{1, 0, 0}, 1e8f, 1.0f);
  ASSERT_TRUE(far0.GetSegment() == far1.GetSegment());
  EXPECT_TRUE(far0.IsEqual(far1)) << "different centres, equal segments and radii";
  // Other axes and extents that make one segment compare equal too.
  NiCapsuleBV halfAxis;
  halfAxis.Set(GePoint3{}, GePoint3{0.5f, 0, 0}, 3.0f, 1.0f);  // h = 2: origin -x, direction 2x
  EXPECT_TRUE(halfAxis.IsEqual(NiCapsuleBV(GePoint3{}, GePoint3{1, 0, 0}, 2.0f, 1.0f)));
  EXPECT_FALSE(halfAxis.IsEqual(NiCapsuleBV(GePoint3{}, GePoint3{1, 0, 0}, 2.5f, 1.5f))) << "another radius";
  EXPECT_FALSE(NiSphereBV(1.0f, GePoint3{}).IsNotEqual(NiSphereBV(1.0f, GePoint3{})));
  EXPECT_TRUE(NiSphereBV(1.0f, GePoint3{}).IsNotEqual(NiSphereBV(1.0f, GePoint3{0, 0, 1e-7f})));
  EXPECT_FALSE(NiSphereBV().IsEqual(NiBoxBV()));
  EXPECT_FALSE(NiSphereBV(kNaNMember, GePoint3{}).IsEqual(NiSphereBV(kNaNMember, GePoint3{}))) << "a NaN member differs";
  NiBoxBV turned;
  turned.m_akAxis[2] = GePoint3{0, 0, -1};
  EXPECT_FALSE(turned.IsEqual(NiBoxBV()));

  // A union holds each volume once, clones deeply and keeps empty slots.
  NiUnionBV onion;
  auto* sphere = new NiSphereBV(4.0f, GePoint3{1, 2, 3});
  EXPECT_TRUE(onion.AddBoundingVolume(sphere));
  EXPECT_TRUE(onion.AddBoundingVolume(sphere));  // held already: not added twice
  EXPECT_FALSE(onion.AddBoundingVolume(nullptr));
  onion.AddBoundingVolume(new NiCapsuleBV(GePoint3{}, GePoint3{0, 0, 1}, 5.0f, 1.0f));
  EXPECT_EQ(onion.GetSize(), 2u);
  std::unique_ptr<NiBoundingVolume> clone(onion.Clone());
  EXPECT_TRUE(clone->IsEqual(onion));
  EXPECT_NE(static_cast<NiUnionBV&>(*clone).GetBoundingVolume(0), sphere);
  NiUnionBV copy;
  copy.Copy(onion);
  EXPECT_TRUE(copy.IsEqual(onion));
  copy.Copy(NiSphereBV());  // not a union: ignored
  EXPECT_TRUE(copy.IsEqual(onion));
  copy.AddBoundingVolume(new NiSphereBV);
  EXPECT_FALSE(copy.IsEqual(onion)) << "another slot count";
  // Create and Copy keep the slot layout of a union that has an empty slot.
  NiUnionBV holey;
  holey.AddBoundingVolume(new NiSphereBV(3.0f, GePoint3{}));
  holey.AddBoundingVolume(new NiBoxBV);
  NiUnionBV spaced;
  spaced.Copy(holey);
  std::unique_ptr<NiBoundingVolume> created(holey.Create());
  auto& fresh = static_cast<NiUnionBV&>(*created);
  ASSERT_EQ(fresh.GetSize(), 2u);
  EXPECT_TRUE(fresh.GetBoundingVolume(0)->IsEqual(NiSphereBV()));
  EXPECT_TRUE(fresh.GetBoundingVolume(1)->IsEqual(NiBoxBV()));
  EXPECT_TRUE(spaced.IsEqual(holey));
  onion.RemoveAllBoundingVolumes();
  EXPECT_EQ(onion.GetSize(), 0u);
}

TEST_F(BoundingVolume, ViewerTexts) {
  NiUnionBV inner;
  inner.AddBoundingVolume(new NiBoxBV);
  NiUnionBV onion;
  onion.AddBoundingVolume(new NiSphereBV(1.239f, GePoint3{1, 2, 3}));
  onion.AddBoundingVolume(inner.Clone());
  onion.AddBoundingVolume(new NiHalfSpaceBV);
  struct Case {
    const NiBoundingVolume* volume;
    std::vector<std::string> texts;
  };
  const NiSphereBV negative(-2.5f, GePoint3{}), nan(kNaNMember, GePoint3{}), huge(3e38f, GePoint3{});
  const NiCapsuleBV capsule;
  const Case cases[] = {
      {&negative, {"v = SPHERE_BV", "     center = (0,0,0)", "     radius = -2.5"}},
      {&nan, {"v = SPHERE_BV", "     center = (0,0,0)", "     radius = nan"}},
      {&huge, {"v = SPHERE_BV", "     center = (0,0,0)", "     radius = inf"}},
      {&capsule, {"v = CAPSULE_BV"}},
      {&onion,
       {"v = UNION_BV", "   child 0 = SPHERE_BV", "     center = (1,2,3)", "     radius = 1.23", "   child 1 = UNION_BV",
        "   child 0 = BOX_BV", "   child 2 = HALFSPACE_BV"}},
  };
  for (const Case& c : cases) EXPECT_EQ(TextsOf(*c.volume, "v"), c.texts);
  // Through the collision data, under the model volume's name.
  NiPointer<NiCollisionData> data = new NiCollisionData;
  data->SetModelSpaceABV(new NiBoxBV);
  NiViewerTextArray texts;
  data->AddViewerStrings(&texts);
  bool found = false;
  for (uint32_t i = 0; i < texts.GetSize(); ++i) found = found || std::string(texts.GetAt(i)) == "m_pkModelABV->Type = BOX_BV";
  EXPECT_TRUE(found);
}

TEST_F(BoundingVolume, BoxFitsPoints) {
  // Flat in z: the world axes, a zero half-extent raised to 0.1.
  const GePoint3 square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  NiBoxBV box;
  box.FitPoints(4, square);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(box.m_akAxis[i] == NiBoxBV().m_akAxis[i]);
  EXPECT_TRUE((GePoint3{box.m_afExtent[0], box.m_afExtent[1], box.m_afExtent[2]}) == (GePoint3{0.5f, 0.5f, 0.1f}));
  EXPECT_TRUE(box.m_kCenter == (GePoint3{0.5f, 0.5f, 0}));
  const GePoint3 one{3, -4, 5};
  box.FitPoints(1, &one);
  EXPECT_TRUE((GePoint3{box.m_afExtent[0], box.m_afExtent[1], box.m_afExtent[2]}) == (GePoint3{0.1f, 0.1f, 0.1f}));
  EXPECT_TRUE(box.m_kCenter == one);
  box.FitPoints(0, &one);
  EXPECT_TRUE(box.IsEqual(NiBoxBV())) << "no points: the default box";

  // The corners of a turned box (and a turned slab whose points share no world coordinate):
  // a right-handed frame along the box's own axes, the same extents, every point inside.
  distref::ShapeSource source(21);
  for (int n = 0; n < 12; ++n) {
    const NiBoxBV truth = source.Box(5, 3);
    std::vector<GePoint3> points;
    const bool slab = n % 3 == 0;
    for (int k = 0; k < 8; ++k) {
      const float s0 = k & 1 ? 1.f : -1.f, s1 = k & 2 ? 1.f : -1.f, s2 = slab ? 0.f : (k & 4 ? 1.f : -1.f);
      points.push_back(truth.m_kCenter + (s0 * truth.m_afExtent[0]) * truth.m_akAxis[0] +
                       (s1 * truth.m_afExtent[1]) * truth.m_akAxis[1] + (s2 * truth.m_afExtent[2]) * truth.m_akAxis[2]);
    }
    NiBoxBV fitted;
    fitted.FitPoints(uint16_t(points.size()), points.data());
    const GePoint3* a = fitted.m_akAxis;
    EXPECT_NEAR(NiDot(NiCross(a[0], a[1]), a[2]), 1.0f, 1e-4f) << n;
    EXPECT_TRUE(Near(fitted.m_kCenter, truth.m_kCenter, 1e-4f)) << n;
    // Each fitted axis is one of the box's, with that axis's extent.
    for (int i = 0; i < 3; ++i) {
      int match = -1;
      for (int j = 0; j < 3; ++j)
        if (std::fabs(std::fabs(NiDot(a[i], truth.m_akAxis[j])) - 1.0f) < 1e-4f) match = j;
      ASSERT_GE(match, 0) << n << " axis " << i;
      EXPECT_NEAR(fitted.m_afExtent[i], slab && match == 2 ? 0.0f : truth.m_afExtent[match], 1e-4f) << n;
    }
    for (const GePoint3& p : points) {
      float b0, b1, b2;
      EXPECT_LT(NiSqrDistPointBox(p, fitted, b0, b1, b2), 1e-8f) << n;
    }
  }
}

TEST_F(BoundingVolume, HalfSpaceAgainstSpheresAndBoxes) {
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
  const NiSphereBV nan(1.0f, GePoint3{0, 0, kNaNMember});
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

TEST_F(BoundingVolume, SpheresMeetAtTheirClosestApproach) {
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
