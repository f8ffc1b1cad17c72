/*
 * Checks the squared-distance routines for points, segments, triangles, parallelograms and boxes,
 * first on tables of hand-worked cases and then on seeded random shapes measured against the
 * double-precision references in distref. A routine returns the squared distance and writes the
 * parameters of its closest points through reference arguments, so the distance tests rebuild both
 * points from those parameters and require the same distance again. Where several closest pairs
 * exist, the tables leave the parameters open and rely on that second check. Each random test has
 * a ShapeSource with its own seed; any draw moves the source on, so adding or removing one changes
 * the later cases of that test. The last two tests cover NaN inputs and barycentric weights.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scenegraph/collision/NiSqrDistance.h"
#include "tests/support/DistanceSampler.h"

namespace {

using distref::At;
using distref::Of;
using distref::ShapeSource;
using distref::Sqr;

// A quiet NaN passes through arithmetic without trapping, so it can travel from an input to the
// returned distance.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Single-precision results against double-precision references.
double Tolerance(double reference) { return 1e-5 * (1.0 + reference); }

// Both comparisons are false for NaN, so a NaN parameter fails here just as one outside the range
// does. The ends count as inside, because a closest point held at an end of a segment has a
// parameter of exactly 0 or 1.
bool InUnit(float v) { return v >= 0.0f && v <= 1.0f; }

// The axes are the world's x, y and z, so a box coordinate is the world coordinate less the
// centre. The extents are half sizes: extent 1 about centre 10 covers 9 to 11.
NiBoxBV AxisBox(const GePoint3& extents, const GePoint3& centre = {}) {
  return NiBoxBV(extents, centre, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
}

// ---- point and segment, two segments

TEST(SqrDistance, PointToSegment) {
  // A segment is written as its origin and its direction vector, not its end point, and t is the
  // fraction of that vector at which the closest point lies.
  struct Case {
    GePoint3 p;
    NiLineSegment s;
    float expected, t;
    const char* what;
  };
  // Runs from (0, 0, 0) to (2, 0, 0). The point (5, 0, 4) projects to 5 / 2 = 2.5, which is held
  // at t = 1, so its squared distance is taken from the far end: 3² + 4² = 25.
  const NiLineSegment x{{0, 0, 0}, {2, 0, 0}};
  const Case cases[] = {
      {{-1, 1, 0}, x, 2, 0, "before the origin"},
      {{1, 3, 0}, x, 9, 0.5f, "over the middle"},
      {{5, 0, 4}, x, 25, 1, "beyond the far end"},
      {{0, 2, 0}, x, 4, 0, "over the origin"},
      {{1, 1, 1}, {{0, 0, 0}, {0, 0, 0}}, 3, 0, "a segment of no length"},
  };
  for (const Case& c : cases) {
    // Starts outside the valid range, so a t that the routine leaves unwritten is caught by the
    // check below.
    float t = -1;
    EXPECT_FLOAT_EQ(NiSqrDistPointSegment(c.p, c.s, t), c.expected) << c.what;
    EXPECT_FLOAT_EQ(t, c.t) << c.what;
  }
  ShapeSource source(11);
  for (int i = 0; i < 100; ++i) {
    const GePoint3 p = source.Point(2);
    const NiLineSegment s = source.Segment(2, 2);
    float t = -1;
    const double got = NiSqrDistPointSegment(p, s, t);
    const double ref = distref::PointSegment(p, s).value;
    // ASSERT ends the test at the first bad case, so a broken routine is reported once with its
    // index and not a hundred times.
    ASSERT_NEAR(got, ref, Tolerance(ref)) << i;
    ASSERT_TRUE(InUnit(t));
    // Ties t to the distance: a right distance returned with the t of some other point passes the
    // check above and fails here.
    ASSERT_NEAR(Sqr(At(s, t) - Of(p)), ref, Tolerance(ref)) << i;
  }
}

TEST(SqrDistance, SegmentToSegment) {
  struct Case {
    NiLineSegment a, b;
    float expected;
    float t0, t1;  // checked when not negative
    const char* what;
  };
  // Segments lying side by side have a whole range of closest pairs, so those rows give -1 for
  // both parameters. In the skew row the closest points are at x = 0, 1 of 2 along a, and at y =
  // 0, 1 of 2 along b, hence 0.5 and 0.5, with z differing by 1.
  const Case cases[] = {
      {{{0, 0, 0}, {4, 0, 0}}, {{0, 2, 0}, {4, 0, 0}}, 4, -1, -1, "parallel side by side 2 apart"},
      {{{0, 0, 0}, {4, 0, 0}}, {{4, 2, 0}, {-4, 0, 0}}, 4, -1, -1, "parallel, opposite directions"},
      {{{0, 0, 0}, {1, 0, 0}}, {{3, 0, 0}, {1, 0, 0}}, 4, 1, 0, "collinear, apart"},
      {{{3, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, 4, 0, 1, "collinear, the other first"},
      {{{-1, 0, 0}, {2, 0, 0}}, {{0, -1, 1}, {0, 2, 0}}, 1, 0.5f, 0.5f, "crossing skew lines"},
      {{{0, 0, 0}, {1, 0, 0}}, {{3, 2, 0}, {0, 1, 0}}, 8, 1, 0, "a corner of the square"},
      {{{0, 0, 0}, {0, 0, 0}}, {{-5, 1.5f, 0}, {10, 0, 0}}, 2.25f, 0, 0.5f, "a point against a segment"},
      {{{0, 0.5f, 1}, {1e-4f, 0, 0}}, {{0, 0, 0}, {0, 1, 0}}, 1, 0, 0.5f,
       "a short segment across a long one counts as parallel"},
      {{{-5, 1.5f, 0}, {10, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}, 2.25f, 0.5f, -1, "a segment against a point"},
  };
  for (const Case& c : cases) {
    float t0 = -1, t1 = -1;
    EXPECT_NEAR(NiSqrDistSegmentSegment(c.a, c.b, t0, t1), c.expected, 1e-5f) << c.what;
    if (c.t0 >= 0) {
      EXPECT_NEAR(t0, c.t0, 1e-6f) << c.what;
    }
    // In the row of a segment against a point, b has a zero direction, so any t1 gives the same
    // point and none can be expected.
    if (c.t1 >= 0) {
      EXPECT_NEAR(t1, c.t1, 1e-6f) << c.what;
    }
    // Runs for all rows, so even where the parameters are left open they must still name a pair of
    // points at the expected distance.
    EXPECT_NEAR(Sqr(At(c.a, t0) - At(c.b, t1)), c.expected, 1e-5) << c.what << ": the parameters' points";
  }
  ShapeSource source(12);
  for (int i = 0; i < 300; ++i) {
    const NiLineSegment a = source.Segment(2, 2);
    NiLineSegment b = source.Segment(2, 2);
    // Every third pair parallel (either way), every fifth a point or a very short segment.
    if (i % 3 == 0) b.m_kDirection = source.Uniform(-2, 2) * a.m_kDirection;
    // Comes after the line above, so when i is a multiple of 15 the direction is both parallel to
    // a's and shrunk by this factor. Each condition that holds takes a further number from the
    // source.
    if (i % 5 == 0) b.m_kDirection = source.Uniform(0, 1e-3f) * b.m_kDirection;
    float t0 = -1, t1 = -1;
    const double got = NiSqrDistSegmentSegment(a, b, t0, t1);
    const double ref = distref::SegmentSegment(a, b).value;
    ASSERT_NEAR(got, ref, Tolerance(ref)) << i;
    ASSERT_TRUE(InUnit(t0) && InUnit(t1)) << i;
    ASSERT_NEAR(Sqr(At(a, t0) - At(b, t1)), ref, Tolerance(ref)) << i;
  }
}

// ---- point and face

TEST(SqrDistance, PointToTriangle) {
  // The second and third members are edges leaving vertex 0, so the vertices are (0, 0, 0), (2, 0,
  // 0) and (0, 2, 0). The closest point is vertex 0 plus s times the first edge plus t times the
  // second: (0.5, 0.5, 3) projects to s = 0.5 / 2 = 0.25.
  const NiEdgeTriangle tri{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  struct Case {
    GePoint3 p;
    float expected, s, t;
    const char* what;
  };
  // The seven rows reach the seven regions given by the signs of s, t and 1 - s - t: the interior,
  // beside each edge and beyond each vertex. (2, 2, 0) projects to s = t = 1, outside the slanted
  // edge, and its closest point is (1, 1, 0), so s = t = 0.5 and the result is 1 + 1 = 2.
  const Case cases[] = {
      {{0.5f, 0.5f, 3}, 9, 0.25f, 0.25f, "over the interior"},
      {{-1, -1, 0}, 2, 0, 0, "beyond vertex 0"},
      {{4, -1, 0}, 5, 1, 0, "beyond vertex 1"},
      {{-1, 4, 0}, 5, 0, 1, "beyond vertex 2"},
      {{2, 2, 0}, 2, 0.5f, 0.5f, "beyond the slanted edge"},
      {{1, -2, 1}, 5, 0.5f, 0, "beside edge 0"},
      {{-2, 1, 0}, 4, 0, 0.5f, "beside edge 1"},
  };
  for (const Case& c : cases) {
    float s = -1, t = -1;
    EXPECT_NEAR(NiSqrDistPointTriangle(c.p, tri, s, t), c.expected, 1e-5f) << c.what;
    EXPECT_NEAR(s, c.s, 1e-6f) << c.what;
    EXPECT_NEAR(t, c.t, 1e-6f) << c.what;
  }
  // Beyond an obtuse vertex (regions 2 and 6) the closest point can lie inside either edge that
  // meets there; the second triangle is the first with its edges exchanged.
  const NiEdgeTriangle obtuse{{0, 0, 0}, {4, 0, 0}, {3, 1, 0}};
  const NiEdgeTriangle mirrored{{0, 0, 0}, {3, 1, 0}, {4, 0, 0}};
  // The triangle member refers to one of the two locals above, so they must outlive the table. In
  // the first row the point projects onto the edge (3, 1, 0) at (0.9 + 4.1) / 10 = 0.5, which is
  // (1.5, 0.5, 0), and 1.2² + 3.6² = 14.4.
  const struct {
    const NiEdgeTriangle& tri;
    GePoint3 p;
    float expected, s, t;
    const char* what;
  } beyond[] = {
      {obtuse, {0.3f, 4.1f, 0}, 14.4f, 0, 0.5f, "region 2, on the edge s = 0"},
      {obtuse, {5.9f, 2.1f, 0}, 8, 0.9f, 0.1f, "region 2, on the slanted edge"},
      {mirrored, {0.3f, 4.1f, 0}, 14.4f, 0.5f, 0, "region 6, on the edge t = 0"},
      {mirrored, {5.9f, 2.1f, 0}, 8, 0.1f, 0.9f, "region 6, on the slanted edge"},
  };
  for (const auto& c : beyond) {
    float s = -1, t = -1;
    EXPECT_NEAR(NiSqrDistPointTriangle(c.p, c.tri, s, t), c.expected, 1e-4f) << c.what;
    EXPECT_NEAR(s, c.s, 1e-6f) << c.what;
    EXPECT_NEAR(t, c.t, 1e-6f) << c.what;
  }
  // Triangles without area are measured by their edges (the regions would divide by 0).
  const struct {
    // In the rounding rows the second edge is three times the first, but floats hold these values
    // only approximately. The computed cross product need not be exactly 0, so a plain comparison
    // with 0 would not reliably find such a triangle.
    NiEdgeTriangle tri;
    GePoint3 p;
    float expected;
    const char* what;
  } flat[] = {
      {{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {2, 1, 0}, 1, "collinear edges"},
      {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 3, 4}, 25, "a point"},
      {{{0, 0, 0}, {0, 0, 0}, {0, 4, 0}}, {1, 2, 0}, 1, "a null edge"},
      {{{1, 1, 1}, {0.1f, 0.2f, 0.3f}, {0.3f, 0.6f, 0.9f}}, {1.15f, 1.3f, 1.45f}, 0, "collinear up to rounding"},
      {{{1, 1, 1}, {0.1f, 0.2f, 0.3f}, {0.3f, 0.6f, 0.9f}}, {1.3f, 1.6f, 2.9f}, 1, "collinear up to rounding, off"},
  };
  // s and t are not compared here, since a flat triangle can reach one point in several ways. In
  // the first row x = 2 is given by s = 0, t = 2/3 and also by s = t = 0.5. Only the rebuilt point
  // has to be right.
  for (const auto& c : flat) {
    float s = -1, t = -1;
    const float d = NiSqrDistPointTriangle(c.p, c.tri, s, t);
    EXPECT_NEAR(d, c.expected, 1e-5f) << c.what;
    EXPECT_NEAR(Sqr(At(c.tri, s, t) - Of(c.p)), c.expected, 1e-5) << c.what;
  }
  ShapeSource source(13);
  for (int i = 0; i < 200; ++i) {
    const GePoint3 p = source.Point(2);
    const NiEdgeTriangle f = source.Triangle(2, 2);
    float s = -1, t = -1;
    const double got = NiSqrDistPointTriangle(p, f, s, t);
    const double ref = distref::PointTriangle(p, f).value;
    ASSERT_NEAR(got, ref, Tolerance(ref)) << i;
    // The sum gets a little slack because s and t are rounded separately and can add up to just
    // over 1 on the slanted edge.
    ASSERT_TRUE(s >= 0 && t >= 0 && s + t <= 1.0f + 1e-6f) << i;
    ASSERT_NEAR(Sqr(At(f, s, t) - Of(p)), ref, Tolerance(ref)) << i;
  }
}

TEST(SqrDistance, PointToParallelogram) {
  // Has the same origin and edges as the triangle above, but s and t each run over 0 to 1 on their
  // own, so the face also takes in the far corner (2, 2, 0).
  const NiEdgeParallelogram square{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  struct Case {
    NiEdgeParallelogram pg;
    GePoint3 p;
    float expected, s, t;
    const char* what;
  };
  // Parallel edges flatten the face to a line, where different s and t can share a point. Those
  // rows fix the choice: the longer edge carries the parameter and the other stays at 0. With
  // edges of length 4 and 1 along x, the point at x = 2 gives s = 2 / 4 = 0.5 and t = 0.
  const Case cases[] = {
      {square, {1, 1.5f, 2}, 4, 0.5f, 0.75f, "over the interior"},
      {square, {3, 3, 0}, 2, 1, 1, "beyond the far corner"},
      {square, {-1, 3, 0}, 2, 0, 1, "beyond the corner (0, 1)"},
      {square, {3, -1, 0}, 2, 1, 0, "beyond the corner (1, 0)"},
      {square, {1, 3, 0}, 1, 0.5f, 1, "beside the edge t = 1"},
      {{{0, 0, 0}, {4, 0, 0}, {1, 0, 0}}, {2, 1, 0}, 1, 0.5f, 0, "parallel edges: along the longer edge0"},
      {{{0, 0, 0}, {1, 0, 0}, {0, 0, 4}}, {0, 1, 2}, 1, 0, 0.5f, "one edge much shorter: still a face"},
      {{{0, 0, 0}, {0, 0, 1}, {0, 0, 4}}, {0, 1, 2}, 1, 0, 0.5f, "parallel edges: along the longer edge1"},
  };
  for (const Case& c : cases) {
    float s = -1, t = -1;
    EXPECT_NEAR(NiSqrDistPointParallelogram(c.p, c.pg, s, t), c.expected, 1e-5f) << c.what;
    EXPECT_NEAR(s, c.s, 1e-6f) << c.what;
    EXPECT_NEAR(t, c.t, 1e-6f) << c.what;
  }
  ShapeSource source(14);
  for (int i = 0; i < 200; ++i) {
    const GePoint3 p = source.Point(2);
    const NiEdgeParallelogram f = source.Parallelogram(2, 2);
    float s = -1, t = -1;
    const double got = NiSqrDistPointParallelogram(p, f, s, t);
    const double ref = distref::PointParallelogram(p, f).value;
    ASSERT_NEAR(got, ref, Tolerance(ref)) << i;
    ASSERT_TRUE(InUnit(s) && InUnit(t)) << i;
    ASSERT_NEAR(Sqr(At(f, s, t) - Of(p)), ref, Tolerance(ref)) << i;
  }
}

// ---- segment and face, triangle and parallelogram

TEST(SqrDistance, SegmentToFaces) {
  const NiEdgeTriangle tri{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  const NiEdgeParallelogram square{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  // One segment is measured against both faces. The triangle is half of the square, so its
  // distance is never the smaller of the two.
  struct Case {
    NiLineSegment s;
    float triangle, parallelogram;
    const char* what;
  };
  // From (4, 4, 3) the closest point of the triangle is (1, 1, 0), giving 9 + 9 + 9 = 27, while
  // the square reaches out to (2, 2, 0), giving 4 + 4 + 9 = 17. In the second row (1.5, 1.5) is
  // inside the square but 1 / √2 beyond the triangle's slanted edge, hence 0.5.
  const Case cases[] = {
      {{{0.5f, 0.5f, -1}, {0, 0, 2}}, 0, 0, "through both faces"},
      {{{1.5f, 1.5f, -1}, {0, 0, 2}}, 0.5f, 0, "through the square, beside the triangle"},
      {{{0.5f, 0.5f, 1}, {0, 0, 2}}, 1, 1, "pointing away: its start"},
      {{{-1, 0.5f, 2}, {4, 0, 0}}, 4, 4, "parallel to the plane, 2 above"},
      {{{3, -1, 0}, {0, 4, 0}}, 1, 1, "in the plane beside the faces"},
      {{{4, 4, 3}, {1, 1, 1}}, 27, 17, "away from a corner"},
  };
  for (const Case& c : cases) {
    float t = -1, s0 = -1, s1 = -1;
    EXPECT_NEAR(NiSqrDistSegmentTriangle(c.s, tri, t, s0, s1), c.triangle, 1e-5f) << c.what;
    // The table holds no parameters, because a segment parallel to the plane can have many closest
    // points. Any pair that gives the expected distance is accepted.
    EXPECT_NEAR(Sqr(At(c.s, t) - At(tri, s0, s1)), c.triangle, 1e-5) << c.what;
    EXPECT_NEAR(NiSqrDistSegmentParallelogram(c.s, square, t, s0, s1), c.parallelogram, 1e-5f) << c.what;
    EXPECT_NEAR(Sqr(At(c.s, t) - At(square, s0, s1)), c.parallelogram, 1e-5) << c.what;
  }
  ShapeSource source(15);
  for (int i = 0; i < 150; ++i) {
    NiLineSegment s = source.Segment(1.5f, 2);
    const NiEdgeTriangle f = source.Triangle(1.5f, 2);
    const NiEdgeParallelogram g = source.Parallelogram(1.5f, 2);
    // Every fourth segment parallel to the face's plane.
    if (i % 4 == 0) s.m_kDirection = source.Uniform(-1, 1) * f.m_kEdge0 + source.Uniform(-1, 1) * f.m_kEdge1;
    float t = -1, s0 = -1, s1 = -1;
    double got = NiSqrDistSegmentTriangle(s, f, t, s0, s1);
    double ref = distref::SegmentTriangle(s, f).value;
    ASSERT_NEAR(got, ref, Tolerance(ref)) << "triangle " << i;
    ASSERT_TRUE(InUnit(t) && s0 >= 0 && s1 >= 0 && s0 + s1 <= 1.0f + 1e-6f) << i;
    ASSERT_NEAR(Sqr(At(s, t) - At(f, s0, s1)), ref, Tolerance(ref)) << "triangle " << i;
    // The direction set earlier lies in the triangle's plane, so it has to be drawn again from the
    // parallelogram's edges. This must come after the triangle checks, which still read the old
    // segment.
    if (i % 4 == 0) s.m_kDirection = source.Uniform(-1, 1) * g.m_kEdge0 + source.Uniform(-1, 1) * g.m_kEdge1;
    got = NiSqrDistSegmentParallelogram(s, g, t, s0, s1);
    ref = distref::SegmentParallelogram(s, g).value;
    ASSERT_NEAR(got, ref, Tolerance(ref)) << "parallelogram " << i;
    ASSERT_TRUE(InUnit(t) && InUnit(s0) && InUnit(s1)) << i;
    ASSERT_NEAR(Sqr(At(s, t) - At(g, s0, s1)), ref, Tolerance(ref)) << "parallelogram " << i;
  }
}

TEST(SqrDistance, TriangleToParallelogram) {
  struct Case {
    NiEdgeTriangle tri;
    NiEdgeParallelogram pg;
    float expected;
    const char* what;
  };
  // In the piercing row the triangle's first edge rises from z = -1 to z = 1 at (0.5, 0.5), which
  // is inside the square, so the distance is 0. In the last row both faces lie in z = 0 and the
  // gap is from x = 2 to x = 3.
  const Case cases[] = {
      {{{0, 0, 2}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 4, "parallel planes 2 apart"},
      {{{0.5f, 0.5f, -1}, {0, 0, 2}, {0.5f, 0, 2}}, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 0, "the triangle pierces"},
      {{{3, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 1, "side by side in one plane"},
  };
  for (const Case& c : cases) {
    // a and b weigh the triangle's edges, s and t the parallelogram's.
    float a = -1, b = -1, s = -1, t = -1;
    EXPECT_NEAR(NiSqrDistTriangleParallelogram(c.tri, c.pg, a, b, s, t), c.expected, 1e-5f) << c.what;
    EXPECT_NEAR(Sqr(At(c.tri, a, b) - At(c.pg, s, t)), c.expected, 1e-5) << c.what;
  }
  ShapeSource source(16);
  for (int i = 0; i < 80; ++i) {
    const NiEdgeTriangle f = source.Triangle(1.5f, 2);
    const NiEdgeParallelogram g = source.Parallelogram(1.5f, 2);
    float a = -1, b = -1, s = -1, t = -1;
    const double got = NiSqrDistTriangleParallelogram(f, g, a, b, s, t);
    const double ref = distref::TriangleParallelogram(f, g).value;
    ASSERT_NEAR(got, ref, Tolerance(ref)) << i;
    // The triangle's two weights share a total of 1, while each of the parallelogram's has the
    // full range to itself.
    ASSERT_TRUE(a >= 0 && b >= 0 && a + b <= 1.0f + 1e-6f && InUnit(s) && InUnit(t)) << i;
    ASSERT_NEAR(Sqr(At(f, a, b) - At(g, s, t)), ref, Tolerance(ref)) << i;
  }
}

// ---- boxes

TEST(SqrDistance, PointToBox) {
  // Covers x from 9 to 11, y from -2 to 2 and z from -3 to 3.
  const NiBoxBV box = AxisBox({1, 2, 3}, {10, 0, 0});
  struct Case {
    GePoint3 p;
    float expected;
    GePoint3 coordinates;
    const char* what;
  };
  // The point (8, -4, 5) has coordinates (-2, -4, 5) from the centre. Held to the extents they
  // become (-1, -2, 3), which leaves 1, 2 and 2 over and gives 1 + 4 + 4 = 9.
  const Case cases[] = {
      {{10.5f, -1, 2}, 0, {0.5f, -1, 2}, "inside: its own coordinates"},
      {{11, 0, 0}, 0, {1, 0, 0}, "on a face adds nothing"},
      {{13, 0, 0}, 4, {1, 0, 0}, "beyond a face"},
      {{8, -4, 5}, 9, {-1, -2, 3}, "beyond a corner"},
  };
  for (const Case& c : cases) {
    float b0, b1, b2;
    EXPECT_FLOAT_EQ(NiSqrDistPointBox(c.p, box, b0, b1, b2), c.expected) << c.what;
    // The inputs are small binary fractions and the axes are the world's, so the coordinates come
    // out without rounding and can be compared exactly.
    EXPECT_TRUE((GePoint3{b0, b1, b2}) == c.coordinates) << c.what << ": " << b0 << " " << b1 << " " << b2;
  }
  ShapeSource source(17);
  for (int i = 0; i < 100; ++i) {
    const GePoint3 p = source.Point(3);
    const NiBoxBV b = source.Box(1, 1.5f);
    float b0, b1, b2;
    const double got = NiSqrDistPointBox(p, b, b0, b1, b2);
    const double ref = distref::PointBox(p, b).value;
    ASSERT_NEAR(got, ref, Tolerance(ref)) << i;
    ASSERT_NEAR(Sqr(At(b, b0, b1, b2) - Of(p)), ref, Tolerance(ref)) << i;
  }
}

TEST(SqrDistance, SegmentToBox) {
  const NiBoxBV box = AxisBox({1, 1, 1});
  struct Case {
    NiLineSegment s;
    float expected;
    float t;  // checked when not negative
    GePoint3 coordinates;
    const char* what;
  };
  // The rows vary how many components of the direction are zero or negative. In the fifth the
  // segment is at (1.5, 1.5, 0.5) when t = 0.625, and the closest box point is (1, 1, 0.5), so the
  // result is 0.25 + 0.25 = 0.5.
  const Case cases[] = {
      {{{-3, 0.5f, 0.25f}, {6, 0.2f, 0.1f}}, 0, -1, {}, "through the box"},
      {{{-5, 0, 0}, {2, 0, 0}}, 4, 1, {-1, 0, 0}, "ending short of the box: its end"},
      {{{-3, 0, 0}, {-2, 0, 0}}, 4, 0, {-1, 0, 0}, "pointing away: its start"},
      {{{3, 3, 3}, {-0.5f, -0.5f, -0.5f}}, 6.75f, 1, {1, 1, 1}, "negative components: the corner unreflected"},
      {{{4, -1, 0.5f}, {-4, 4, 0}}, 0.5f, 0.625f, {1, 1, 0.5f}, "negative components, one zero: beside an edge"},
      {{{-4, 3, 0}, {8, 0, 0}}, 4, -1, {0, 1, 0}, "two zero components, over a face"},
      {{{-4, 3, 3}, {8, 0, 0}}, 8, -1, {0, 1, 1}, "two zero components, beside an edge"},
      {{{2, 3, 0}, {0, 0, 0}}, 5, 0, {1, 1, 0}, "no length: the point"},
      {{{3, -2, 0}, {-4, 4, 0}}, 0, -1, {}, "one zero component, across an edge"},
      {{{-3, -1.5f, 4}, {6, 6, 0}}, 9, -1, {}, "one zero component, over an edge"},
      {{{4, 5, 6}, {1, 2, 3}}, 50, 0, {1, 1, 1}, "no zero component, moving away"},
  };
  for (const Case& c : cases) {
    float t = -1, b0, b1, b2;
    const float d = NiSqrDistSegmentBox(c.s, box, t, b0, b1, b2);
    EXPECT_NEAR(d, c.expected, 1e-5f) << c.what;
    EXPECT_TRUE(InUnit(t)) << c.what;
    if (c.t >= 0) {
      EXPECT_EQ(t, c.t) << c.what;
    }
    // A segment that passes through the box has a stretch of points at distance 0, and one that
    // runs along a face has many closest points. The coordinates are therefore compared only for
    // separated shapes with a fixed t; in the other rows that column is not read.
    if (c.expected > 0 && c.t >= 0) {
      EXPECT_TRUE((GePoint3{b0, b1, b2}) == c.coordinates) << c.what << ": " << b0 << " " << b1 << " " << b2;
    }
    EXPECT_NEAR(Sqr(At(box, b0, b1, b2) - At(c.s, t)), c.expected, 1e-5) << c.what << ": the parameters' points";
  }
  ShapeSource source(18);
  for (int i = 0; i < 300; ++i) {
    NiBoxBV b = i % 3 == 0 ? AxisBox({source.Uniform(0.1f, 1.5f), source.Uniform(0.1f, 1.5f), 1}, source.Point(1))
                           : source.Box(1, 1.5f);
    NiLineSegment s = source.Segment(3, 4);
    // Axis-aligned boxes get segments along one axis or in a coordinate plane, which reach the
    // zero-component cases.
    if (i % 3 == 0) {
      // Within the multiples of 3, x is cleared for multiples of 6, y for multiples of 9 and z for
      // multiples of 12. So i = 9 clears y alone, 12 clears x and z, 18 clears x and y, and 36
      // clears all three and leaves a point.
      if (i % 2 == 0) s.m_kDirection.x = 0;
      if (i % 9 == 0) s.m_kDirection.y = 0;
      if (i % 4 == 0) s.m_kDirection.z = 0;
    }
    float t = -1, b0, b1, b2;
    const double got = NiSqrDistSegmentBox(s, b, t, b0, b1, b2);
    const double ref = distref::SegmentBox(s, b).value;
    ASSERT_NEAR(got, ref, Tolerance(ref)) << i;
    ASSERT_TRUE(InUnit(t)) << i;
    const float coordinates[3] = {b0, b1, b2};
    // The closest point must belong to the box. The slack is relative, because the random extents
    // differ in size and rounding grows with them.
    for (int k = 0; k < 3; ++k) ASSERT_LE(std::fabs(coordinates[k]), b.m_afExtent[k] * 1.00001f) << i;
    ASSERT_NEAR(Sqr(At(b, b0, b1, b2) - At(s, t)), ref, Tolerance(ref)) << i;
  }
}

// ---- NaN inputs and barycentric weights

TEST(SqrDistance, NaNInputsGiveNaNDistances) {
  const NiLineSegment segment{{0, 0, 0}, {1, 0, 0}};
  const NiLineSegment nanSegment{{0, kNaN, 0}, {1, 0, 0}};
  const NiEdgeTriangle tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const NiEdgeTriangle nanTri{{0, 0, 0}, {1, kNaN, 0}, {0, 1, 0}};
  const NiEdgeParallelogram pg{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const NiEdgeParallelogram nanPg{{0, 0, kNaN}, {1, 0, 0}, {0, 1, 0}};
  NiBoxBV nanBox = AxisBox({1, 1, 1});
  nanBox.m_afExtent[1] = kNaN;
  const GePoint3 nanPoint{kNaN, 0, 0};
  // Shared outputs that the calls below overwrite in turn; only the returned distances are judged.
  float a, b, c, d;
  // A NaN never compares as within any radius: each distance must be NaN, not a number that a
  // test against a squared radius would take.
  const std::pair<const char*, float> results[] = {
      {"point-segment", NiSqrDistPointSegment(nanPoint, segment, a)},
      {"segment-segment", NiSqrDistSegmentSegment(segment, nanSegment, a, b)},
      {"segment-segment, NaN direction", NiSqrDistSegmentSegment(NiLineSegment{{}, {kNaN, 0, 0}}, segment, a, b)},
      {"point-triangle", NiSqrDistPointTriangle(GePoint3{}, nanTri, a, b)},
      {"point-parallelogram", NiSqrDistPointParallelogram(nanPoint, pg, a, b)},
      {"segment-triangle", NiSqrDistSegmentTriangle(nanSegment, tri, a, b, c)},
      {"segment-parallelogram", NiSqrDistSegmentParallelogram(segment, nanPg, a, b, c)},
      {"triangle-parallelogram", NiSqrDistTriangleParallelogram(nanTri, pg, a, b, c, d)},
      {"point-box, NaN point", NiSqrDistPointBox(nanPoint, AxisBox({1, 1, 1}), a, b, c)},
      {"point-box, NaN extent", NiSqrDistPointBox(GePoint3{}, nanBox, a, b, c)},
      {"segment-box, NaN origin", NiSqrDistSegmentBox(nanSegment, AxisBox({1, 1, 1}), d, a, b, c)},
      {"segment-box, NaN extent", NiSqrDistSegmentBox(segment, nanBox, d, a, b, c)},
  };
  // EXPECT lets the loop go on, so one run names each routine that loses the NaN.
  for (const auto& [what, value] : results) EXPECT_TRUE(std::isnan(value)) << what << " gave " << value;
}

TEST(SqrDistance, BarycentricWeightsRebuildThePoint) {
  const GePoint3 v0{1, 0, 0}, v1{0, 2, 0}, v2{0, 0, 3};
  ShapeSource source(19);
  for (int i = 0; i < 20; ++i) {
    // The range goes past 0 and 1, so many points fall outside the triangle. The weights are
    // expected unclamped there: u = 1.5 and v = 0 should give w = (-0.5, 1.5, 0).
    const float u = source.Uniform(-0.5f, 1.5f), v = source.Uniform(-0.5f, 1.5f);
    const GePoint3 inPlane = v0 + u * (v1 - v0) + v * (v2 - v0);
    // Off the plane along its normal: the weights are those of the projection.
    const GePoint3 normal{6, 3, 2};
    float w[3];
    NiTriangleBarycentric(v0, v1, v2, inPlane + source.Uniform(-1, 1) * normal, w);
    // Checks the weight of v0 indirectly: w[1] and w[2] are compared with u and v below, so w[0]
    // must be 1 - u - v.
    EXPECT_NEAR(w[0] + w[1] + w[2], 1.0f, 1e-6f);
    EXPECT_NEAR(w[1], u, 1e-5f) << i;
    EXPECT_NEAR(w[2], v, 1e-5f) << i;
  }
}

}  // namespace
