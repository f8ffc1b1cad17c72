/*
 * Checks a box against spheres and capsules, and spheres and capsules against a triangle, on
 * hand-worked geometry. It starts with the yes-or-no tests, goes on to the normals a box builds
 * from face flags, and then turns to the contact solvers. A solver is built from its volumes and
 * the interval, run by Solve with two velocities, and then asked for its result kind, time, point
 * and normal. The find entries run on the same geometry and must give matching answers. Radius 0
 * comes last, where the solvers find no contact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scenegraph/collision/NiCollisionLibrary.h"
#include "scenegraph/collision/NiContactTimeSolver.h"
#include "scenegraph/collision/NiPairTests.h"
#include "scenegraph/core/scene/NiMath.h"
#include "tests/support/CollisionTestSupport.h"

namespace {

// The largest finite float, given as the time when there is no contact; the tests compare it
// exactly.
constexpr float kNever = 3.4028235e38f;
const GePoint3 kAtRest{0, 0, 0};

using BoxAgainstRound = collisiontest::LibraryTest;

// A box turned about z: axes (0.8, 0.6, 0), (-0.6, 0.8, 0), (0, 0, 1), half-extents 1, 2, 3.
const GePoint3 kA0{0.8f, 0.6f, 0}, kA1{-0.6f, 0.8f, 0}, kA2{0, 0, 1};
// The axes have unit length, so InBox coordinates are distances: v = 2.5 lies 0.5 beyond the A1
// face at 2.
NiBoxBV TurnedBox(const GePoint3& centre = {}) { return NiBoxBV(GePoint3{1, 2, 3}, centre, kA0, kA1, kA2); }
// A point given in the turned box's coordinates.
GePoint3 InBox(float u, float v, float w, const GePoint3& centre = {}) { return centre + u * kA0 + v * kA1 + w * kA2; }

TEST_F(BoxAgainstRound, SphereTestsByTheDistanceOfItsSweptCentre) {
  const NiBoxBV box = TurnedBox(GePoint3{5, 0, 0});
  const GePoint3 c{5, 0, 0};
  struct Case {
    const char* what;
    NiSphereBV sphere;
    GePoint3 vBox, vSphere;
    float tmax;
    bool meets;
  };
  // The nearest distance from the sphere's centre to the box decides. Over the edge, 0.6 and 0.8
  // outside make 1, so radius 1.0001 reaches. The corner sweep passes 0.3 and 0.3 outside, 0.424
  // away and within 0.5; with 0.4 and 0.4 it is 0.566 and misses. In the short interval the centre
  // moves 1.6, from v = -4 to -2.4, and is still 0.583 away.
  const Case cases[] = {
      {"centre inside, radius 0, moving off", NiSphereBV(0, InBox(0.9f, -1.9f, 2.9f, c)), {}, {100, 0, 0}, 1, true},
      {"centre inside, a NaN-free huge speed", NiSphereBV(0.1f, InBox(0, 0, 0, c)), {-1e6f, 0, 0}, {1e6f, 0, 0}, 5,
       true},
      {"reaching the +A1 face at rest", NiSphereBV(0.5001f, InBox(0.3f, 2.5f, 0, c)), {}, {}, 0, true},
      {"just short of the face", NiSphereBV(0.4999f, InBox(0.3f, 2.5f, 0, c)), {}, {}, 0, false},
      {"reaching over the +A0+A1 edge", NiSphereBV(1.0001f, InBox(1 + 0.6f, 2 + 0.8f, 0, c)), {}, {}, 0, true},
      {"sweeping past a corner within the radius", NiSphereBV(0.5f, InBox(1.3f, -4, 3.3f, c)), {}, {0, 0, 0}, 0,
       false},
      {"the same sweep over time", NiSphereBV(0.5f, InBox(1.3f, -4, 3.3f, c)), {}, 8.0f * kA1, 1, true},
      {"passing the corner farther out", NiSphereBV(0.5f, InBox(1.4f, -4, 3.4f, c)), {}, 8.0f * kA1, 1, false},
      {"the box moving instead", NiSphereBV(0.5f, InBox(1.3f, -4, 3.3f, c)), -8.0f * kA1, {}, 1, true},
      {"both moving, no relative motion", NiSphereBV(0.5f, InBox(1.3f, -4, 3.3f, c)), {3, 1, 2}, {3, 1, 2}, 1, false},
      {"too short an interval", NiSphereBV(0.5f, InBox(1.3f, -4, 3.3f, c)), {}, 8.0f * kA1, 0.2f, false},
  };
  for (const Case& t : cases) {
    EXPECT_EQ(NiBoxSphereTest(t.tmax, box, t.vBox, t.sphere, t.vSphere), t.meets) << t.what;
    // TestPair gets the sphere first here, and the order of the two volumes must not change the
    // answer.
    EXPECT_EQ(NiBoundingVolume::TestPair(t.tmax, t.sphere, t.vSphere, box, t.vBox), t.meets) << t.what << " (mirror)";
  }
  // Touching exactly (d² = r²) meets.
  const NiBoxBV cube(GePoint3{1, 1, 1}, GePoint3{}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  // 1.5, 0.25 and 0.5 are exact as floats, so this tests equality itself and not how a value was
  // rounded.
  EXPECT_TRUE(NiBoxSphereTest(0, cube, kAtRest, NiSphereBV(0.5f, {1.5f, 0.25f, 0}), kAtRest));
  EXPECT_FALSE(NiBoxSphereTest(0, cube, kAtRest, NiSphereBV(0.4999f, {1.5f, 0.25f, 0}), kAtRest));
  EXPECT_TRUE(NiBoxSphereTest(0, cube, kAtRest, NiSphereBV(0.5f, {1.3f, 1.4f, 0}), kAtRest)) << "over an edge";
}

// Each flag of 1 or -1 adds or subtracts its box axis, and the sum is scaled to unit length; with
// nothing added the normal stays zero.
TEST_F(BoxAgainstRound, ContactNormalsFromFaceFlags) {
  const NiBoxBV box = TurnedBox();
  const float h = 0.70710678f, third = 0.57735027f;
  struct Case {
    int32_t f0, f1, f2;
    // Zero leaves every flagged axis in; any other direction drops the axes perpendicular to it.
    GePoint3 direction;
    GePoint3 normal;
  };
  // For the flags 1, -1, 0 the sum A0 - A1 has length 1.414, hence the factor 0.7071; three axes
  // give 1.732, hence 0.5774.
  const Case cases[] = {
      {1, 0, 0, {}, kA0},
      {-1, 0, 0, {}, -1.0f * kA0},
      {0, 0, -1, {}, -1.0f * kA2},
      {1, -1, 0, {}, h * (kA0 - kA1)},
      {1, 1, 1, {}, third * (kA0 + kA1 + kA2)},
      {0, 0, 0, {}, {}},
      {1, 1, 0, kA0, kA0},                      // the direction is perpendicular to A1: A1 takes no part
      {1, 1, 0, 2.0f * kA1, kA1},               // and here to A0
      {1, 1, 0, kA0 + kA1, h * (kA0 + kA1)},    // both take part
      {1, 1, 0, kA2, {}},                       // neither
      {2, 7, -3, {}, {}},                       // flags other than -1, 0, 1 add nothing
  };
  for (const Case& c : cases) {
    const GePoint3 n = box.GetContactNormal(c.f0, c.f1, c.f2, c.direction);
    EXPECT_TRUE(collisiontest::Near(n, c.normal, 1e-6f)) << c.f0 << " " << c.f1 << " " << c.f2 << " " << collisiontest::Text(c.direction) << ": "
                                            << collisiontest::Text(n);
  }
}

// The box solvers and the routines that run them, case by case.
TEST_F(BoxAgainstRound, BoxSolversAndTheirContacts) {
  const NiBoxBV cube(GePoint3{1, 1, 1}, GePoint3{}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  struct Case {
    const char* what;
    NiSphereBV sphere;
    GePoint3 vBox, vSphere;
    float tmax;
    // 1 is no contact, 2 is volumes that touch now or come to touch, 3 is volumes that already
    // overlap at time 0.
    int32_t kind;
    float time;
    GePoint3 point, normal;
  };
  // The sphere's centre (0.5, 0.3) with the box's speed 2 added to x gives (2.5, 0.3), whose
  // squared length is 6.34. The expected point lies one radius from the centre, against that
  // direction.
  const float w0 = -2.5f / std::sqrt(6.34f), w1 = -0.3f / std::sqrt(6.34f);
  // The sphere at y = 4 has 2.5 to cover before it touches the face at 1, which takes 0.5 at speed
  // 5, so an interval of 0.4 ends too soon. Near the corner its centre is 1.732 (2 - t) away,
  // which is 0.5 at t = 1.711. When the box moves instead, the point is y = 3.5, on the resting
  // sphere.
  const Case cases[] = {
      {"resting against the +x face", NiSphereBV(1, {2, 0.5f, 0}), {}, {-1, 0, 0}, 1, 2, 0, {1, 0.5f, 0}, {1, 0, 0}},
      {"inside, both at rest: the centres' midpoint", NiSphereBV(1, {0.5f, 0, 0}), {}, {}, 1, 3, 0, {0.25f, 0, 0},
       {1, 0, 0}},
      {"overlapping, the box faster", NiSphereBV(1, {0.5f, 0.3f, 0}), {2, 0, 0}, {}, 1, 3, 0,
       {0.5f + w0, 0.3f + w1, 0}, {-w0, -w1, 0}},
      {"overlapping, the sphere faster: its nearest box point", NiSphereBV(1, {1.5f, 0, 0}), {}, {0, 3, 0}, 1, 3, 0,
       {1, 0, 0}, {1, 0, 0}},
      {"reaching the +y face", NiSphereBV(0.5f, {0.2f, 4, 0}), {}, {0, -5, 0}, 1, 2, 0.5f, {0.2f, 1, 0}, {0, 1, 0}},
      {"the box reaching it", NiSphereBV(0.5f, {0.2f, 4, 0}), {0, 5, 0}, {}, 1, 2, 0.5f, {0.2f, 3.5f, 0}, {0, 1, 0}},
      {"reaching a corner", NiSphereBV(0.5f, {3, 3, 3}), {}, {-1, -1, -1}, 3, 2, 2 - 0.5f / std::sqrt(3.0f),
       {1, 1, 1}, {0.57735027f, 0.57735027f, 0.57735027f}},
      {"never within the interval", NiSphereBV(0.5f, {0.2f, 4, 0}), {}, {0, -5, 0}, 0.4f, 1, kNever, {}, {}},
      {"moving away", NiSphereBV(0.5f, {0.2f, 4, 0}), {}, {0, 5, 0}, 1, 1, kNever, {}, {}},
  };
  for (const Case& c : cases) {
    NiBoxSphereContactSolver solver(&cube, &c.sphere, c.tmax, 0.001f, 0.0001f, 32);
    // The getters describe the result of this call, so it has to come first. The velocities follow
    // the order of the volumes in the constructor.
    solver.Solve(c.vBox, c.vSphere);
    EXPECT_EQ(solver.GetResultKind(), c.kind) << c.what;
    // The find reports the solver's answer, the sphere's normal the negation of the box's.
    float time = -1;
    GePoint3 point, normalBox, normalSphere;
    const bool hit =
        NiBoxSphereFindIntersect(c.tmax, cube, c.vBox, c.sphere, c.vSphere, time, point, true, normalBox, normalSphere);
    EXPECT_EQ(hit, c.kind != 1) << c.what;
    if (c.kind == 1) {
      // A miss writes the time as well, over the -1 set above.
      EXPECT_EQ(time, kNever) << c.what;
      continue;
    }
    EXPECT_NEAR(time, c.time, 1e-3f) << c.what;
    EXPECT_TRUE(collisiontest::Near(point, c.point, 2e-3f)) << c.what << ": " << collisiontest::Text(point);
    EXPECT_TRUE(collisiontest::Near(normalBox, c.normal, 2e-3f)) << c.what << ": " << collisiontest::Text(normalBox);
    EXPECT_TRUE(normalSphere == -normalBox) << c.what;
  }

  // A capsule along z reaching the box's +x+y edge gets the edge's normal; one reaching the +x
  // face the face's.
  struct CapsuleCase {
    const char* what;
    NiCapsuleBV capsule;
    GePoint3 vCapsule;
    float time;
    GePoint3 point, normal;  // along a face or edge parallel to the segment the point's z is free
  };
  const float h = 0.70710678f;
  // The edge is 1.414 (2 - t) from the capsule's segment, which is 0.5 at t = 1.646; the face is 2
  // - t away, which gives 1.5. In the second row a segment of length 1 about z = 0.2 starts at
  // -0.3, the lowest z the point may have.
  const CapsuleCase capsules[] = {
      {"to the edge", NiCapsuleBV({3, 3, 0}, {0, 0, 1}, 2, 0.5f), {-1, -1, 0}, 2 - 0.5f * h, {1, 1, -1}, {h, h, 0}},
      {"to the face", NiCapsuleBV({3, 0.5f, 0.2f}, {0, 0, 1}, 1, 0.5f), {-1, 0, 0}, 1.5f, {1, 0.5f, -0.3f}, {1, 0, 0}},
  };
  for (const CapsuleCase& c : capsules) {
    float time = -1;
    GePoint3 point, normalBox, normalCapsule;
    ASSERT_TRUE(NiBoxCapsuleFindIntersect(3, cube, kAtRest, c.capsule, c.vCapsule, time, point, true, normalBox,
                                          normalCapsule))
        << c.what;
    EXPECT_NEAR(time, c.time, 1e-3f) << c.what;
    // z is left out because the segment runs parallel to the edge or face and touches it along a
    // line; the next check only bounds it.
    EXPECT_TRUE(collisiontest::Near(GePoint3{point.x, point.y, 0}, GePoint3{c.point.x, c.point.y, 0}, 2e-3f))
        << c.what << ": " << collisiontest::Text(point);
    EXPECT_TRUE(point.z >= c.point.z - 1e-5f && point.z <= 1 + 1e-5f) << c.what << ": on both";
    EXPECT_TRUE(collisiontest::Near(normalBox, c.normal, 1e-5f)) << c.what << ": " << collisiontest::Text(normalBox);
    EXPECT_TRUE(NiBoxCapsuleTest(3, cube, kAtRest, c.capsule, c.vCapsule)) << c.what;
    // The contacts come at 1.646 and 1.5, both after an interval of 1 has ended.
    EXPECT_FALSE(NiBoxCapsuleTest(1, cube, kAtRest, c.capsule, c.vCapsule)) << c.what << " (too short)";
  }
  EXPECT_TRUE(NiBoxCapsuleTest(0, cube, kAtRest, NiCapsuleBV({0.9f, 0, 0}, {1, 0, 0}, 5, 0.1f), kAtRest))
      << "the centre inside";
  EXPECT_TRUE(NiBoundingVolume::TestPair(0, NiCapsuleBV({0.9f, 0, 0}, {1, 0, 0}, 5, 0.1f), kAtRest, cube, kAtRest));
}

// The triangle solvers' normal is the negated unit normal edge0 × edge1 whichever side the volume
// comes from; the point is on the triangle at the contact time.
TEST_F(BoxAgainstRound, TriangleSolversNormalOpposesTheTriangleNormal) {
  // For this vertex order edge0 × edge1 is (0, 0, 1).
  const GePoint3 v0{0, 0, 0}, v1{1, 0, 0}, v2{0, 1, 0};
  struct Case {
    const char* what;
    float z;
    GePoint3 vVolume, vTriangle;
    float time;
    GePoint3 point;
  };
  // Radius 1 at height 3 leaves a gap of 2, closed in 0.5 at speed 4. At the triangle's speed of 1
  // it takes 2, and the triangle then stands at z = 2, where the point is.
  const Case cases[] = {
      {"from above", 3, {0, 0, -4}, {}, 0.5f, {0.2f, 0.2f, 0}},
      {"from below", -3, {0, 0, 4}, {}, 0.5f, {0.2f, 0.2f, 0}},
      {"the triangle rising to it", 3, {}, {0, 0, 1}, 2, {0.2f, 0.2f, 2}},
  };
  for (const Case& c : cases) {
    const NiSphereBV sphere(1, GePoint3{0.2f, 0.2f, c.z});
    NiSphereTriContactSolver s(&sphere, v0, v1, v2, 4, 0.001f, 0.0001f, 32);
    s.Solve(c.vVolume, c.vTriangle);
    EXPECT_EQ(s.GetResultKind(), 2) << c.what;
    EXPECT_NEAR(s.GetContactTime(), c.time, 1e-3f) << c.what;
    EXPECT_TRUE(collisiontest::Near(s.GetContactPoint(), c.point, 2e-3f)) << c.what << ": " << collisiontest::Text(s.GetContactPoint());
    // Compared exactly in every row, as the normal comes from the vertices and not from the side
    // of approach.
    EXPECT_TRUE(s.GetContactNormal() == (GePoint3{0, 0, -1})) << c.what;

    // A capsule lying along x with its lowest point where the sphere's was.
    const NiCapsuleBV capsule(GePoint3{0.2f, 0.2f, c.z}, GePoint3{1, 0, 0}, 1.5f, 1.0f);
    NiCapsuleTriContactSolver k(&capsule, v0, v1, v2, 4, 0.001f, 0.0001f, 32);
    k.Solve(c.vVolume, c.vTriangle);
    EXPECT_EQ(k.GetResultKind(), 2) << c.what;
    // The capsule's point is not compared: it touches the triangle along a line, so more than one
    // point would be right.
    EXPECT_NEAR(k.GetContactTime(), c.time, 1e-3f) << c.what;
    EXPECT_TRUE(k.GetContactNormal() == (GePoint3{0, 0, -1})) << c.what;

    // Through the triangle entries: the triangle's normal is +z, the volume's -z.
    float time = -1;
    GePoint3 point, normalV, normalT;
    ASSERT_TRUE(NiSphereTriFindIntersect(4, sphere, c.vVolume, v0, v1, v2, c.vTriangle, time, point, true, normalV,
                                         normalT))
        << c.what;
    EXPECT_TRUE(normalT == (GePoint3{0, 0, 1}) && normalV == (GePoint3{0, 0, -1})) << c.what;
    ASSERT_TRUE(NiCapsuleTriFindIntersect(4, capsule, c.vVolume, v0, v1, v2, c.vTriangle, time, point, true, normalV,
                                          normalT))
        << c.what;
    EXPECT_TRUE(normalT == (GePoint3{0, 0, 1}) && normalV == (GePoint3{0, 0, -1})) << c.what;
  }
}

// A volume of no radius has no normalised distance: the searches answer no contact.
TEST_F(BoxAgainstRound, ZeroRadiiGiveNoContactRatherThanNaN) {
  const NiBoxBV cube(GePoint3{1, 1, 1}, GePoint3{}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const NiSphereBV dot(0, GePoint3{3, 0, 0});
  const NiSphereBV inside(0, GePoint3{0.5f, 0, 0});
  const NiCapsuleBV line(GePoint3{3, 0, 0}, GePoint3{0, 0, 1}, 0.5f, 0);
  // Moving by 4 takes the outer dot and the line from x = 3 into the cube and through the
  // triangles at x = 0, so it is the zero radius alone that leaves no contact.
  const GePoint3 in{-4, 0, 0};
  // NiBoxSphereTest does accept radius 0 with the centre inside, as a case above shows, so a yes
  // from it does not promise a contact from the solver.
  for (const NiSphereBV* s : {&dot, &inside}) {
    NiBoxSphereContactSolver solver(&cube, s, 1, 0.001f, 0.0001f, 32);
    solver.Solve(kAtRest, in);
    EXPECT_EQ(solver.GetResultKind(), 1);
    EXPECT_EQ(solver.GetContactTime(), kNever);
  }
  NiBoxCapsuleContactSolver capsule(&cube, &line, 1, 0.001f, 0.0001f, 32);
  capsule.Solve(kAtRest, in);
  EXPECT_EQ(capsule.GetResultKind(), 1);
  NiSphereTriContactSolver tri(&dot, {0, -1, -1}, {0, 1, -1}, {0, 0, 1}, 1, 0.001f, 0.0001f, 32);
  // The moving volume's velocity comes first with a triangle, whereas the box's comes first with a
  // box.
  tri.Solve(in, kAtRest);
  EXPECT_EQ(tri.GetResultKind(), 1);
  NiCapsuleTriContactSolver capsuleTri(&line, {0, -1, -1}, {0, 1, -1}, {0, 0, 1}, 1, 0.001f, 0.0001f, 32);
  capsuleTri.Solve(in, kAtRest);
  EXPECT_EQ(capsuleTri.GetResultKind(), 1);
}

}  // namespace
