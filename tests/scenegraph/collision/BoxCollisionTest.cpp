/*
 * Checks a box against another box and against a triangle, moving or at rest, through the
 * library's test and find entries. Hand-worked tables fix the time, point and normals of chosen
 * contacts, and random scenes are then judged by a reference that measures separation over time.
 * BoxBox and BoxTri gather the find's outputs into one value for both kinds of check. The test and
 * the find run on the same table rows because they must agree on a hit. Velocities are per unit of
 * time, and the interval runs from 0 to tmax.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scenegraph/collision/NiCollisionLibrary.h"
#include "scenegraph/collision/NiPairTests.h"
#include "scenegraph/core/scene/NiMath.h"
#include "tests/support/BoxOverlapReference.h"
#include "tests/support/CollisionTestSupport.h"

namespace {

const GePoint3 kNoVelocity{0, 0, 0};
constexpr float kRoot2 = 1.41421356f, kHalfRoot2 = 0.70710678f;

using BoxCollision = collisiontest::LibraryTest;

// The half-extents come first, then the centre, then three unit axes. half reaches from the centre
// to a face, so Cube({2, 0, 0}) spans 1 to 3 on x.
NiBoxBV Cube(const GePoint3& centre, float half = 1) {
  return NiBoxBV(GePoint3{half, half, half}, centre, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
}
// A unit cube turned 45 degrees about z (its +x and -x features are edges along z).
NiBoxBV CubeTurnedAboutZ(const GePoint3& centre) {
  return NiBoxBV(GePoint3{1, 1, 1}, centre, {kHalfRoot2, kHalfRoot2, 0}, {-kHalfRoot2, kHalfRoot2, 0}, {0, 0, 1});
}
// Turned 45 degrees about y (its -x feature is an edge along y).
NiBoxBV CubeTurnedAboutY(const GePoint3& centre) {
  return NiBoxBV(GePoint3{1, 1, 1}, centre, {kHalfRoot2, 0, -kHalfRoot2}, {0, 1, 0}, {kHalfRoot2, 0, kHalfRoot2});
}

struct Found {
  bool hit = false;
  // No row expects -1, so a find that reports a hit without writing the time fails the comparison.
  float time = -1;
  GePoint3 point, normalA, normalB;
};

Found BoxBox(float tmax, const NiBoxBV& a, const GePoint3& va, const NiBoxBV& b, const GePoint3& vb) {
  Found f;
  f.hit = NiBoundingVolume::FindIntersectPair(tmax, a, va, b, vb, f.time, f.point, true, f.normalA, f.normalB);
  return f;
}

// An overlap at time 0 is answered from the two centres, a later meeting from the axis on which
// the boxes come to overlap last.
TEST_F(BoxCollision, BoxBoxCasesByTheirWinningAxis) {
  struct Case {
    const char* what;
    NiBoxBV a, b;
    GePoint3 va, vb;
    float tmax;
    bool hit;
    float time;
    GePoint3 point, normalA;
  };
  // In the first row the centres (0, 0, 0) and (2, 0.5, 0) give the midpoint (1, 0.25, 0) and the
  // direction (2, 0.5, 0) / 2.0616. In the row of B's edge its centre is at x = 5.4142 and the
  // edge at 4, a gap of 3 to A's face that closes in 1 at speed 3. With A moving instead the point
  // is x = 4, since a contact is given where the boxes stand at that time.
  const Case cases[] = {
      {"touching faces (p = R) meet", Cube({}), Cube({2, 0.5f, 0}), {}, {}, 0, true, 0, {1, 0.25f, 0},
       {0.97014250f, 0.24253563f, 0}},
      {"overlapping: the centres' midpoint and direction", Cube({}), Cube({0.6f, 0.8f, 0}), {1, 0, 0}, {}, 1, true, 0,
       {0.3f, 0.4f, 0}, {0.6f, 0.8f, 0}},
      {"equal centres", Cube({1, 2, 3}), Cube({1, 2, 3}, 0.5f), {}, {}, 1, true, 0, {1, 2, 3}, {1, 0, 0}},
      {"apart, tmax 0", Cube({}), Cube({3, 0, 0}), {}, {-9, 0, 0}, 0, false, 0, {}, {}},
      {"overlapping, tmax 0", Cube({}), Cube({1.5f, 0, 0}), {}, {-9, 0, 0}, 0, true, 0, {0.75f, 0, 0}, {1, 0, 0}},
      // B's -x feature is an edge along z where c_02 = 0: the edge's middle at the contact.
      {"a face of A met at half the interval by B's edge", Cube({}), CubeTurnedAboutZ({1 + kRoot2 + 3, 0.3f, 0.2f}),
       {}, {-3, 0, 0}, 2, true, 1, {1, 0.3f, 0.2f}, {1, 0, 0}},
      {"the same approach, A moving", Cube({}), CubeTurnedAboutZ({1 + kRoot2 + 3, 0.3f, 0.2f}), {3, 0, 0}, {}, 2, true,
       1, {4, 0.3f, 0.2f}, {1, 0, 0}},
      {"a face of B met by A's edge", CubeTurnedAboutZ({}), Cube({kRoot2 + 1 + 2, -0.2f, 0.1f}), {}, {-2, 0, 0}, 2,
       true, 1, {kRoot2, 0, 0}, {1, 0, 0}},
      {"B below A", Cube({}), Cube({0.2f, -5, 0.3f}), {}, {0, 6, 0}, 1, true, 0.5f, {0.2f, -1, 0.3f}, {0, -1, 0}},
      {"edge across edge", CubeTurnedAboutZ({}), CubeTurnedAboutY({2 * kRoot2 + 2, 0, 0}), {}, {-2, 0, 0}, 2, true, 1,
       {kRoot2, 0, 0}, {1, 0, 0}},
      {"separated on an axis at both ends", Cube({}), Cube({5, 0, 0}), {}, {-2, 0, 0}, 1, false, 0, {}, {}},
      {"moving apart", Cube({}), Cube({3, 0, 0}), {}, {2, 0, 0}, 1, false, 0, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NiBoundingVolume::TestPair(c.tmax, c.a, c.va, c.b, c.vb), c.hit) << c.what;
    const Found f = BoxBox(c.tmax, c.a, c.va, c.b, c.vb);
    EXPECT_EQ(f.hit, c.hit) << c.what;
    // Miss rows hold no real time or point to compare.
    if (!c.hit || !f.hit) continue;
    EXPECT_NEAR(f.time, c.time, 1e-5f) << c.what;
    EXPECT_TRUE(collisiontest::Near(f.point, c.point, 1e-4f)) << c.what << ": " << collisiontest::Text(f.point);
    EXPECT_TRUE(collisiontest::Near(f.normalA, c.normalA, 1e-5f)) << c.what << ": " << collisiontest::Text(f.normalA);
    EXPECT_TRUE(f.normalB == -f.normalA) << c.what;
  }
}

// Two axes enter at nearly the same time: a later entry replaces the earlier axis only when it
// is later by more than 1.1920929e-07.
TEST_F(BoxCollision, TheEntryTieKeepsTheEarlierAxis) {
  const NiBoxBV a = Cube({});
  // The x axis enters at (4 - 2) / 4 = 0.5. As a float 4.0000005 is 4.00000048, which makes y
  // later by 1.1920929e-07, just the margin and not more, so x stays. 4.000002 makes y later by
  // about 4.8e-07, and y takes over.
  for (const auto& [y, normal] : {std::pair{4.0f, GePoint3{1, 0, 0}}, std::pair{4.0000005f, GePoint3{1, 0, 0}},
                                  std::pair{4.000002f, GePoint3{0, 1, 0}}}) {
    const Found f = BoxBox(1, a, kNoVelocity, Cube({4, y, 0}), GePoint3{-4, -4, 0});
    ASSERT_TRUE(f.hit) << y;
    EXPECT_TRUE(f.normalA == normal) << y << ": " << collisiontest::Text(f.normalA);
  }
}

// The boxes are treated in turn, each where it stands at the given time, so the second has the
// last word where both move the point.
TEST_F(BoxCollision, ClampingMovesAPointOntoEachBoxItDoesNotReach) {
  const NiBoxBV first = Cube({});
  struct Case {
    const char* what;
    GePoint3 secondCentre;
    GePoint3 velocity1, velocity2;
    float time;
    GePoint3 in, out;
  };
  // In the third row y = 0.995 is past 0.99 and becomes 1, z = 3 is cut to 1, and x = 0.5 is moved
  // to 1 by the second box, which spans 1 to 3. In the fourth the second box sweeps from 4..6 to
  // -1..1 and so covers x = 3; at rest it does not, and the point goes to 1 and then to 4. In the
  // last both boxes stand at y = 3, so y is cut from 5 to 4 before x becomes 1.
  const Case cases[] = {
      {"within 0.01 of both: stays", {2, 0, 0}, {}, {}, 0, {1.005f, 0, 0}, {1.005f, 0, 0}},
      {"inside the second only: onto the first", {2, 0, 0}, {}, {}, 0, {1.5f, 0.5f, 0}, {1, 0.5f, 0}},
      {"coordinates beyond 99% of the half-extent snap onto the faces, those within stay", {2, 0, 0}, {}, {}, 0,
       {0.5f, 0.995f, 3}, {1, 1, 1}},
      {"within the region the second sweeps: only the first moves it", {5, 0, 0}, {}, {-5, 0, 0}, 0, {3, 0.5f, 0},
       {1, 0.5f, 0}},
      {"the same second at rest: onto both in turn", {5, 0, 0}, {}, {}, 0, {3, 0.5f, 0}, {4, 0.5f, 0}},
      {"onto each where it stands at the time", {2, 0, 0}, {0, 3, 0}, {0, 3, 0}, 1, {0.2f, 5, 0}, {1, 4, 0}},
  };
  for (const Case& c : cases) {
    GePoint3 p = c.in;
    NiBoxBoxClampContactPoint(1, first, c.velocity1, Cube(c.secondCentre), c.velocity2, c.time, p);
    EXPECT_TRUE(collisiontest::Near(p, c.out, 1e-6f)) << c.what << ": " << collisiontest::Text(p);
  }
}

// Seeded random moving boxes against the reference: the test agrees with whether the boxes
// overlap at some moment, the find gives the first moment and a point on both boxes then, and a
// unit normal from A towards B.
TEST_F(BoxCollision, RandomMovingBoxesAgreeWithTheReference) {
  distref::ShapeSource source(2671);
  int met = 0, missed = 0, atOnce = 0;
  for (int i = 0; i < 300; ++i) {
    const NiBoxBV a = source.Box(1, 2);
    NiBoxBV b = source.Box(1, 2);
    const GePoint3 offset = source.Point(i % 5 == 0 ? 1.5f : 9.0f);
    b.m_kCenter += offset;
    // Taking the offset back brings B to A in about one unit of time, so many pairs meet; the
    // added random part lets others miss.
    const GePoint3 va = source.Point(1), vb = -1.0f * offset + source.Point(4);
    const float tmax = source.Uniform(0.5f, 2);
    auto separation = [&](double t) { return boxref::Separation(boxref::BoxAt(a, va, t), boxref::BoxAt(b, vb, t)); };
    const double least = boxref::LeastSeparation(separation, tmax);
    // Within 0.02 of just touching, rounding could tip the answer either way, so such scenes are
    // left out.
    if (std::fabs(least) < 0.02) continue;
    const std::string what = "case " + std::to_string(i);
    const bool meets = least < 0;
    EXPECT_EQ(NiBoundingVolume::TestPair(tmax, a, va, b, vb), meets) << what;
    const Found f = BoxBox(tmax, a, va, b, vb);
    if (!meets) {
      ++missed;
      continue;  // the find keeps no exit times: it may report a pair that passes by
    }
    ASSERT_TRUE(f.hit) << what;
    const double first = boxref::FirstOverlap(separation, tmax);
    EXPECT_NEAR(f.time, first, 1e-4 * (1 + tmax)) << what;
    first == 0 ? ++atOnce : ++met;
    // An overlap at 0 gives the centres' midpoint, which need not lie on both boxes, so only later
    // contacts are held to that. The bound 0.011 is the 0.01 that clamping leaves alone plus a
    // little for rounding.
    if (first > 0) {
      EXPECT_LE(boxref::PointBoxDistance(f.point, a, va, f.time), 0.011) << what << ": " << collisiontest::Text(f.point);
      EXPECT_LE(boxref::PointBoxDistance(f.point, b, vb, f.time), 0.011) << what << ": " << collisiontest::Text(f.point);
    }
    EXPECT_NEAR(NiLength(f.normalA), 1.0f, 1e-5f) << what;
    // Measured between the centres at the contact time, as both have moved since 0.
    const GePoint3 apart = (b.m_kCenter + f.time * vb) - (a.m_kCenter + f.time * va);
    EXPECT_GE(f.normalA.Dot(apart), -1e-5f) << what << ": the normal points from A to B";
  }
  // Without these floors the loop would also pass if nearly every scene were skipped or went the
  // same way.
  EXPECT_GT(met, 30);
  EXPECT_GT(missed, 30);
  EXPECT_GT(atOnce, 10);
}

struct TriangleFound {
  bool hit = false;
  float time = -1;
  GePoint3 point, normalBox, normalTriangle;
};

TriangleFound BoxTri(float tmax, const NiBoxBV& box, const GePoint3& vBox, const GePoint3& p0, const GePoint3& p1,
                     const GePoint3& p2, const GePoint3& vTri) {
  TriangleFound f;
  f.hit = NiBoundingVolume::FindIntersectTriangle(tmax, box, vBox, p0, p1, p2, vTri, f.time, f.point, true,
                                                  f.normalBox, f.normalTriangle);
  return f;
}

TEST_F(BoxCollision, BoxTriangleCasesByTheirWinningAxis) {
  const NiBoxBV box = Cube({});
  struct Case {
    const char* what;
    GePoint3 p0, p1, p2;
    GePoint3 vBox, vTri;
    float tmax;
    bool hit;
    float time;
    GePoint3 point;
  };
  // The centroid of these vertices is (1, 0, -0.1667), and half-way to the box's centre at the
  // origin is (0.5, 0, -0.0833).
  const GePoint3 t0{1, -0.5f, -0.5f}, t1{1, 0.5f, -0.5f}, t2{1, 0, 0.5f};
  // In the second row V1 is nearest at x = 3, a gap of 2 that closes in 0.5 at speed 4, and the
  // contact is V1 moved by -2. Where a box face meets the plane, the same gap closes at speed 6 in
  // 1/3. In the last row the triangle has risen by 2 when x meets, so it spans y from 1.5 to 2.5,
  // beyond the box's 1, and still counts as a hit.
  const Case cases[] = {
      {"touching the +x face at 0: half-way from the centroid to the centre", t0, t1, t2, {}, {}, 1, true, 0,
       {0.5f, 0, -0.0833333f}},
      {"reaching the +x face at half the interval with V1 lowest", {4, 0, 0}, {3, 0.2f, 0.1f}, {4.5f, -0.3f, 0.4f}, {},
       {-4, 0, 0}, 1, true, 0.5f, {1, 0.2f, 0.1f}},
      {"the box moving to it instead", {4, 0, 0}, {3, 0.2f, 0.1f}, {4.5f, -0.3f, 0.4f}, {4, 0, 0}, {}, 1, true, 0.5f,
       {3, 0.2f, 0.1f}},
      {"V0 and V2 level beyond the +x face: V0", {3, 0, 0}, {4, 0.5f, 0}, {3, -0.25f, 0.5f}, {}, {-4, 0, 0}, 1, true,
       0.5f, {1, 0, 0}},
      {"beyond the -y face, V2 highest", {0.1f, -5, 0}, {0.3f, -6, 0.2f}, {-0.2f, -3, 0.1f}, {}, {0, 4, 0}, 1, true,
       0.5f, {-0.2f, -1, 0.1f}},
      {"a box face reaching the triangle's plane: its centre", {3, -5, -5}, {3, 5, -5}, {3, 0, 5}, {6, 0, 0}, {}, 1,
       true, 1.0f / 3.0f, {3, 0, 0}},
      {"apart at both ends", {4, 0, 0}, {3, 0.2f, 0.1f}, {4.5f, -0.3f, 0.4f}, {}, {-1, 0, 0}, 1, false, 0, {}},
      // Overlapping on y at 0 passes that axis even though the triangle has left it when x meets.
      {"axes that overlap at 0 pass though they drift apart", {3, -0.5f, 0}, {3, 0.5f, -0.5f}, {3, 0, 0.5f}, {},
       {-4, 4, 0}, 1, true, 0.5f, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NiBoundingVolume::TestTriangle(c.tmax, box, c.vBox, c.p0, c.p1, c.p2, c.vTri), c.hit) << c.what;
    const TriangleFound f = BoxTri(c.tmax, box, c.vBox, c.p0, c.p1, c.p2, c.vTri);
    EXPECT_EQ(f.hit, c.hit) << c.what;
    if (!c.hit || !f.hit) continue;
    EXPECT_NEAR(f.time, c.time, 1e-5f) << c.what;
    // A zero point marks a hit row whose point is not checked, here the last one.
    if (!(c.point == GePoint3{})) {
      EXPECT_TRUE(collisiontest::Near(f.point, c.point, 1e-5f)) << c.what << ": " << collisiontest::Text(f.point);
    }
    // This normal follows the vertex order and is not turned towards the box: swapping two
    // vertices flips both expected normals.
    const GePoint3 unit = GePoint3::UnitCross(c.p1 - c.p0, c.p2 - c.p0);
    EXPECT_TRUE(collisiontest::Near(f.normalTriangle, unit, 1e-6f)) << c.what;
    EXPECT_TRUE(f.normalBox == -f.normalTriangle) << c.what;
  }
  // An edge along a box axis gives an edge axis of no length: it neither separates nor wins.
  const TriangleFound along = BoxTri(1, box, kNoVelocity, {3, 0.2f, -0.4f}, {3, 0.2f, 0.6f}, {4, 1.5f, 0}, {-4, 0, 0});
  ASSERT_TRUE(along.hit);
  EXPECT_NEAR(along.time, 0.5f, 1e-6f);
  // V0 and V1 both arrive at 0.5, level at x = 3 before the move; the point is V1 moved by -2.
  EXPECT_TRUE(collisiontest::Near(along.point, GePoint3{1, 0.2f, 0.6f}, 1e-5f)) << collisiontest::Text(along.point);
  // A triangle without area has no normal; the other axes still decide.
  const TriangleFound flat = BoxTri(1, box, kNoVelocity, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {-4, 0, 0});
  ASSERT_TRUE(flat.hit);
  EXPECT_NEAR(flat.time, 0.5f, 1e-6f);
  // A hit does not promise a unit normal, so callers have to allow for zero.
  EXPECT_TRUE(flat.normalTriangle == GePoint3{} && flat.normalBox == GePoint3{});
  // The same line at y = 3 stays 2 above the box's top face while it moves along x, so the y axis
  // separates it at both ends.
  EXPECT_FALSE(NiBoundingVolume::TestTriangle(1, box, kNoVelocity, {3, 3, 0}, {4, 3, 0}, {5, 3, 0}, {-4, 0, 0}));
}

TEST_F(BoxCollision, RandomMovingTrianglesAgreeWithTheReference) {
  distref::ShapeSource source(2672);
  int met = 0, missed = 0;
  for (int i = 0; i < 300; ++i) {
    const NiBoxBV box = source.Box(1, 2);
    const GePoint3 offset = source.Point(i % 5 == 0 ? 1.5f : 8.0f);
    const GePoint3 p0 = source.Point(2) + offset, p1 = p0 + source.Point(3), p2 = p0 + source.Point(3);
    const GePoint3 vBox = source.Point(1), vTri = -1.0f * offset + source.Point(4);
    const float tmax = source.Uniform(0.5f, 2);
    auto separation = [&](double t) {
      return boxref::Separation(boxref::BoxAt(box, vBox, t), boxref::TriangleAt(p0, p1, p2, vTri, t));
    };
    const double least = boxref::LeastSeparation(separation, tmax);
    if (std::fabs(least) < 0.02) continue;
    const std::string what = "case " + std::to_string(i);
    const bool test = NiBoundingVolume::TestTriangle(tmax, box, vBox, p0, p1, p2, vTri);
    const TriangleFound f = BoxTri(tmax, box, vBox, p0, p1, p2, vTri);
    // Checked before the passing-by scenes are dropped, since the two must agree even where the
    // reference sees no contact.
    EXPECT_EQ(test, f.hit) << what << ": the test and the find judge alike";
    if (least > 0) {
      ++missed;
      continue;  // no exit times: a triangle passing by may still count as met
    }
    ++met;
    ASSERT_TRUE(test) << what;
    const double first = boxref::FirstOverlap(separation, tmax);
    EXPECT_NEAR(f.time, first, 1e-4 * (1 + tmax)) << what;
    if (first > 0) {
      EXPECT_LE(boxref::PointBoxDistance(f.point, box, vBox, f.time), 2e-3) << what << ": on the box";
      // In the triangle's plane at the time.
      const GePoint3 n = GePoint3::UnitCross(p1 - p0, p2 - p0);
      // Only the plane is tested, not whether the point is within the edges. n holds at any time
      // because the triangle moves without turning.
      EXPECT_NEAR(n.Dot(f.point - (p0 + f.time * vTri)), 0.0f, 2e-3f) << what << ": in the triangle's plane";
    }
  }
  EXPECT_GT(met, 40);
  EXPECT_GT(missed, 40);
}

TEST_F(BoxCollision, NaNBoxesAndTrianglesAreMisses) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const NiBoxBV box = Cube({});
  // NaN stands in turn in the centre, a half-extent and an axis. With the ordinary 0 or 1 there,
  // each would be a unit cube at the origin, overlapping both the cube and the triangle below.
  // Comparisons with NaN are false, so a miss must not depend on some axis being found to
  // separate.
  for (const NiBoxBV& other :
       {Cube({nan, 0, 0}), NiBoxBV(GePoint3{nan, 1, 1}, GePoint3{}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
        NiBoxBV(GePoint3{1, 1, 1}, GePoint3{}, {nan, 0, 0}, {0, 1, 0}, {0, 0, 1})}) {
    EXPECT_FALSE(NiBoundingVolume::TestPair(1, box, kNoVelocity, other, kNoVelocity));
    EXPECT_FALSE(BoxBox(1, box, kNoVelocity, other, kNoVelocity).hit);
    EXPECT_FALSE(NiBoundingVolume::TestTriangle(1, other, kNoVelocity, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kNoVelocity));
    EXPECT_FALSE(BoxTri(1, other, kNoVelocity, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kNoVelocity).hit);
  }
  // Apart at 0 with a NaN velocity: no entry time to trust.
  EXPECT_FALSE(BoxBox(1, box, kNoVelocity, Cube({5, 0, 0}), GePoint3{nan, 0, 0}).hit);
  EXPECT_FALSE(BoxTri(1, box, kNoVelocity, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}, GePoint3{nan, 0, 0}).hit);
  EXPECT_FALSE(BoxTri(1, box, kNoVelocity, {0, 0, nan}, {6, 0, 0}, {5, 1, 0}, kNoVelocity).hit);
}

}  // namespace
