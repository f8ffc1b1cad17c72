/*
 * Checks the solvers that find when two moving volumes first touch, for capsule against sphere and
 * capsule against capsule. Tables of hand-worked cases fix the result kind, time, point and
 * normal, and a random run compares the capsule and sphere solver with FirstContact, a slow
 * reference search in double precision. A solver is built from two volumes and an interval, is
 * then given the two velocities through Solve or Find, and is read through its getters last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scenegraph/collision/NiContactTimeSolver.h"
#include "tests/support/DistanceSampler.h"

namespace {

// The largest finite float. A miss has to leave exactly this value in the time, so the tests
// compare it with EXPECT_EQ and no tolerance.
constexpr float kNoTime = 3.4028235e38f;

// The settings every caller uses: step 0.001, tolerance 0.0001, 32 iterations.
struct CapsuleSphere {
  NiCapsuleBV capsule;
  NiSphereBV sphere;
  // The solver is given the addresses of this object's members and is returned by value, so keep
  // the CapsuleSphere alive and unchanged while the result is in use.
  NiCapsuleSphereContactSolver Solve(float tmax, const GePoint3& vA, const GePoint3& vB, int32_t iterations = 32) const {
    NiCapsuleSphereContactSolver solver(&capsule, &sphere, tmax, 0.001f, 0.0001f, iterations);
    solver.Find(vA, vB);
    return solver;
  }
};

// The tolerance applies to each axis separately. A NaN coordinate makes its comparison false, so a
// NaN result fails the check instead of slipping through.
bool NearPoint(const GePoint3& a, const GePoint3& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// A capsule along z through the centre: half of the straight part h, radius r.
NiCapsuleBV Upright(const GePoint3& centre, float h, float r) { return NiCapsuleBV(centre, GePoint3{0, 0, 1}, h + r, r); }

TEST(ContactTimeSolver, CapsuleAndSphere) {
  struct Case {
    const char* what;
    NiCapsuleBV capsule;
    NiSphereBV sphere;
    float tmax;
    GePoint3 vA, vB;
    // 1 is a miss within the interval, 2 a contact at the given time, and 3 an overlap that
    // already exists at time 0. Just touching at time 0 counts as 2, not 3.
    int32_t kind;
    float time;
    GePoint3 point, normal;  // checked for kinds 2 and 3
  };
  const NiCapsuleBV post = Upright(GePoint3{}, 2, 1);
  // Times are gap over closing speed: the sphere at x = 5 is 5 - 1 - 1 = 3 from the side, and at
  // speed 2 that takes 1.5, which also makes an interval of 1 too short. Over the cap the gap is
  // 6.5 - 3 = 3.5, at speed 4 giving 0.875. Passing by at y = 3 stays outside the reach of 2. The
  // normal points from the capsule to the sphere; with the centre on the segment there is no such
  // direction, and the axis z is expected.
  const Case cases[] = {
      {"the sphere reaches the side", post, NiSphereBV(1, {5, 0, 0}), 2, {}, {-2, 0, 0}, 2, 1.5f, {1, 0, 0}, {1, 0, 0}},
      {"the capsule moves instead", post, NiSphereBV(1, {5, 0, 0}), 2, {2, 0, 0}, {}, 2, 1.5f, {4, 0, 0}, {1, 0, 0}},
      {"over the end cap", post, NiSphereBV(0.5f, {0, 0, 7}), 1, {}, {0, 0, -4}, 2, 0.875f, {0, 0, 3}, {0, 0, 1}},
      {"overlapping at 0", post, NiSphereBV(1, {1, 0, 1}), 1, {}, {1, 0, 0}, 3, 0, {0.5f, 0, 1}, {1, 0, 0}},
      {"overlapping, one centre on the segment", post, NiSphereBV(1, {0, 0, 1}), 1, {}, {}, 3, 0, {0, 0, 1}, {0, 0, 1}},
      {"touching at 0", post, NiSphereBV(1, {2, 0, 0}), 1, {}, {1, 0, 0}, 2, 0, {1, 0, 0}, {1, 0, 0}},
      {"apart at equal velocities", post, NiSphereBV(1, {5, 0, 0}), 9, {1, 1, 0}, {1, 1, 0}, 1, kNoTime, {}, {}},
      {"moving apart", post, NiSphereBV(1, {5, 0, 0}), 9, {}, {1, 0, 0}, 1, kNoTime, {}, {}},
      {"too late for the interval", post, NiSphereBV(1, {5, 0, 0}), 1, {}, {-2, 0, 0}, 1, kNoTime, {}, {}},
      {"passing by", post, NiSphereBV(1, {5, 3, 0}), 9, {}, {-2, 0, 0}, 1, kNoTime, {}, {}},
  };
  for (const Case& c : cases) {
    NiCapsuleSphereContactSolver solver(&c.capsule, &c.sphere, c.tmax, 0.001f, 0.0001f, 32);
    solver.Solve(c.vA, c.vB);
    EXPECT_EQ(solver.GetResultKind(), c.kind) << c.what;
    if (c.kind == 1) {
      EXPECT_EQ(solver.GetContactTime(), kNoTime) << c.what;
      // Other results are not checked on a miss, so the loop moves on to the next case after this.
      EXPECT_TRUE(solver.GetContactPoint() == (GePoint3{kNoTime, kNoTime, kNoTime})) << c.what << ": point untouched";
      continue;
    }
    EXPECT_NEAR(solver.GetContactTime(), c.time, 1e-3f) << c.what;
    EXPECT_TRUE(NearPoint(solver.GetContactPoint(), c.point, 2e-3f)) << c.what;
    EXPECT_TRUE(NearPoint(solver.GetContactNormal(), c.normal, 1e-3f)) << c.what;
  }
  // A first contact, not a later one: the sphere passes through the capsule within the interval.
  NiCapsuleSphereContactSolver through(&post, &cases[0].sphere, 10, 0.001f, 0.0001f, 32);
  // The centre is at 5 - 2t, within the reach of 2 from t = 1.5 to 3.5. By the end of the interval
  // the two are far apart again, so looking at the end position alone would find no contact.
  through.Solve(GePoint3{}, GePoint3{-2, 0, 0});
  EXPECT_NEAR(through.GetContactTime(), 1.5f, 1e-3f);
}

// The first time the sphere's centre comes within rC + rS of the capsule's segment, from a
// fine time-step search and bisection in double precision.
double FirstContact(const NiCapsuleBV& c, const NiSphereBV& s, const GePoint3& vA, const GePoint3& vB, double tmax) {
  const double reach = double(c.GetRadius()) + s.m_fRadius;
  auto gap = [&](double t) {
    const NiLineSegment& seg = c.GetSegment();
    const distref::P3 o = distref::Of(seg.m_kOrigin) + t * distref::Of(vA);
    const distref::P3 d = distref::Of(seg.m_kDirection);
    const distref::P3 p = distref::Of(s.m_kCenter) + t * distref::Of(vB);
    const double dd = distref::Dot(d, d);
    // A capsule with no straight part has a direction of length zero; u = 0 then uses the origin
    // and avoids a division by zero.
    double u = dd > 0 ? distref::Dot(p - o, d) / dd : 0;
    u = std::clamp(u, 0.0, 1.0);
    return std::sqrt(distref::Sqr(p - (o + u * d))) - reach;
  };
  const int steps = 4000;
  for (int i = 1; i <= steps; ++i) {
    // For tmax = 2 a step is 0.0005 long. A graze that begins and ends between two steps goes
    // unnoticed.
    double hi = tmax * i / steps, lo = tmax * (i - 1) / steps;
    if (gap(hi) > 0) continue;
    // Given a start out of reach, lo is still apart and hi is in reach, and each halving keeps it
    // so. The returned hi is therefore on the contact side.
    for (int k = 0; k < 60; ++k) {
      const double mid = 0.5 * (lo + hi);
      (gap(mid) > 0 ? lo : hi) = mid;
    }
    return hi;
  }
  return -1;
}

TEST(ContactTimeSolver, CapsuleAndSphereAgainstATimeStepSearch) {
  distref::ShapeSource source(31);
  int contacts = 0;
  for (int i = 0; i < 200; ++i) {
    CapsuleSphere pair{NiCapsuleBV(source.Point(2), source.Point(1), 0, 0), NiSphereBV(source.Uniform(0.2f, 1), source.Point(6))};
    GePoint3 axis = pair.capsule.GetAxis();
    axis.Unitize();
    const float r = source.Uniform(0.2f, 1);
    // The half length is r plus a value from 0 up, so it never falls below the radius and the
    // straight part cannot become negative. The axis has to be unit length before it is passed in.
    pair.capsule.Set(pair.capsule.GetCenter(), axis, r + source.Uniform(0, 2), r);
    // The sphere heads roughly for the capsule.
    const GePoint3 vB = (pair.capsule.GetCenter() + source.Point(1.5f)) - pair.sphere.m_kCenter;
    const GePoint3 vA = source.Point(0.3f);
    // An overlap at the start would be kind 3, while the checks below expect 1 or 2.
    if (FirstContact(pair.capsule, pair.sphere, vA, vB, 0) == 0) continue;  // overlapping at 0
    const double expected = FirstContact(pair.capsule, pair.sphere, vA, vB, 2);
    const NiCapsuleSphereContactSolver solver = pair.Solve(2, vA, vB);
    if (expected < 0) {
      EXPECT_EQ(solver.GetResultKind(), 1) << i;
      continue;
    }
    ++contacts;
    ASSERT_EQ(solver.GetResultKind(), 2) << i;
    // The tolerance 0.0001 on the distance over the squared reach: a small time error.
    EXPECT_NEAR(solver.GetContactTime(), expected, 2e-3) << i;
    EXPECT_NEAR(NiLength(solver.GetContactNormal()), 1.0f, 1e-5f) << i;
  }
  // Without this count the test could pass on misses alone and never compare a contact time.
  EXPECT_GT(contacts, 50) << "the cases reach contacts";
}

TEST(ContactTimeSolver, TwoCapsules) {
  struct Case {
    const char* what;
    NiCapsuleBV a, b;
    float tmax;
    GePoint3 vA, vB;
    int32_t kind;
    float time;
    GePoint3 point, normal;
  };
  // Half length 1 equals the radius, so the straight part is zero and both act as unit spheres.
  // Their gap is 4 - 1 - 1 = 2, closed at speed 2 in time 1; an interval of 0.5 therefore ends in
  // a miss.
  const NiCapsuleBV unitA(GePoint3{0, 0, 0}, GePoint3{1, 0, 0}, 1, 1), unitB(GePoint3{4, 0, 0}, GePoint3{1, 0, 0}, 1, 1);
  // For the crossed posts the gap is 3 - 0.5 - 0.5 = 2, and speed 4 gives 0.5. Side by side, the
  // segments start at (0, 0, -2) and (1, 0, -2), and the point expected is halfway between them.
  const Case cases[] = {
      {"unit capsules 4 apart closing at 2", unitA, unitB, 2, {1, 0, 0}, {-1, 0, 0}, 2, 1, {2, 0, 0}, {1, 0, 0}},
      {"the second alone moves", unitA, unitB, 2, {}, {-2, 0, 0}, 2, 1, {1, 0, 0}, {1, 0, 0}},
      {"crossed posts", Upright({0, 0, 0}, 2, 0.5f), NiCapsuleBV({0, 3, 0}, {1, 0, 0}, 2.5f, 0.5f), 1, {}, {0, -4, 0}, 2,
       0.5f, {0, 0.5f, 0}, {0, 1, 0}},
      // Parallel segments: the closest pair the parallel case picks is the segments' starts.
      {"side by side, overlapping", Upright({0, 0, 0}, 2, 1), Upright({1, 0, 0}, 2, 1), 1, {}, {}, 3, 0, {0.5f, 0, -2},
       {1, 0, 0}},
      {"equal velocities", unitA, unitB, 5, {1, 2, 3}, {1, 2, 3}, 1, kNoTime, {}, {}},
      {"out of reach in the interval", unitA, unitB, 0.5f, {1, 0, 0}, {-1, 0, 0}, 1, kNoTime, {}, {}},
  };
  for (const Case& c : cases) {
    NiCapsuleCapsuleContactSolver solver(&c.a, &c.b, c.tmax, 0.001f, 0.0001f, 32);
    solver.Find(c.vA, c.vB);
    EXPECT_EQ(solver.GetResultKind(), c.kind) << c.what;
    if (c.kind == 1) {
      EXPECT_EQ(solver.GetContactTime(), kNoTime) << c.what;
      continue;
    }
    EXPECT_NEAR(solver.GetContactTime(), c.time, 1e-3f) << c.what;
    EXPECT_TRUE(NearPoint(solver.GetContactPoint(), c.point, 2e-3f)) << c.what;
    EXPECT_TRUE(NearPoint(solver.GetContactNormal(), c.normal, 1e-3f)) << c.what;
  }
}

TEST(ContactTimeSolver, NaNAndZeroRadiiMiss) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const NiCapsuleBV post = Upright(GePoint3{}, 2, 1);
  const NiCapsuleBV nanPost = Upright(GePoint3{nan, 0, 0}, 2, 1);
  const NiSphereBV ball(1, GePoint3{5, 0, 0});
  struct Case {
    const char* what;
    const NiCapsuleBV* capsule;
    NiSphereBV sphere;
    GePoint3 vB;
  };
  // Comparisons with NaN are false, so a NaN can fall through a test that was meant to reject it.
  // Wherever it enters, the result has to be a plain miss with the time untouched.
  const Case cases[] = {
      {"a NaN capsule", &nanPost, ball, {-2, 0, 0}},
      {"a NaN velocity", &post, ball, {nan, 0, 0}},
      {"a NaN radius", &post, NiSphereBV(nan, GePoint3{5, 0, 0}), {-2, 0, 0}},
  };
  for (const Case& c : cases) {
    NiCapsuleSphereContactSolver solver(c.capsule, &c.sphere, 2, 0.001f, 0.0001f, 32);
    solver.Solve(GePoint3{}, c.vB);
    EXPECT_EQ(solver.GetResultKind(), 1) << c.what;
    EXPECT_EQ(solver.GetContactTime(), kNoTime) << c.what;
  }
  // Radii of 0 (an infinite inverse squared radius): crossing segments, and segments that meet.
  const NiCapsuleBV line0(GePoint3{0, 0, 0}, GePoint3{1, 0, 0}, 1, 0), line1(GePoint3{0, 0, 0}, GePoint3{0, 1, 0}, 1, 0),
      above(GePoint3{0, 0, 1}, GePoint3{0, 1, 0}, 1, 0);
  // The first pair crosses at the origin from the start; the second meets at time 1, inside the
  // interval of 2. With a reach of 0 both are still expected to be misses.
  for (const auto& [other, v] : {std::pair{&line1, GePoint3{}}, std::pair{&above, GePoint3{0, 0, -1}}}) {
    NiCapsuleCapsuleContactSolver solver(&line0, other, 2, 0.001f, 0.0001f, 32);
    solver.Solve(GePoint3{}, v);
    EXPECT_EQ(solver.GetResultKind(), 1);
  }
}

}  // namespace
