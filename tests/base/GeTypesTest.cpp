/*
 * Pins the arithmetic of the geometry and colour value types by feeding them small hand-computable
 * inputs and comparing the results. Matrices come first, then transforms built on them, then
 * points, colours, angles and rectangles; table-driven tests walk an array of cases through one
 * loop. Exact comparisons are used where a result must match to the last bit or a value must stay
 * untouched, and tolerances where trigonometry or different rounding paths are involved. The tests
 * share no state, so they can run in any order.
 */
#include "base/GeTypes.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

namespace {

// Expected values are written row by row, as the matrix looks on paper. The default tolerance of 0
// demands equal values, so callers that go through sine, cosine or a square root pass their own.
void ExpectMatrix(const GeMatrix3& m, const float (&e)[3][3], float tol = 0.0f) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m_afElement[r][c], e[r][c], tol) << "row " << r << " col " << c;
}

TEST(GeMatrix3, ConstructionAndAxisRotations) {
  GeMatrix3 id;
  ExpectMatrix(id, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // Each constructor argument becomes a column, not a row: {1, 2, 3} is read downwards in the
  // expected matrix. The later tests that build matrices from three points depend on this.
  GeMatrix3 cols(GePoint3{1, 2, 3}, GePoint3{4, 5, 6}, GePoint3{7, 8, 9});
  ExpectMatrix(cols, {{1, 4, 7}, {2, 5, 8}, {3, 6, 9}});
  GePoint3 c1;
  cols.GetCol(1, c1);
  EXPECT_EQ(c1.x, 4.0f);
  EXPECT_EQ(c1.z, 6.0f);

  const float a = 0.5f, c = std::cos(a), s = std::sin(a), tol = 1e-6f;
  GeMatrix3 m;
  m.MakeXRotation(a);
  ExpectMatrix(m, {{1, 0, 0}, {0, c, s}, {0, -s, c}}, tol);
  m.MakeYRotation(a);
  ExpectMatrix(m, {{c, 0, -s}, {0, 1, 0}, {s, 0, c}}, tol);
  m.MakeZRotation(a);
  ExpectMatrix(m, {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}, tol);
  // The transposed convention turns a column vector by -a.
  GePoint3 v = m.Transform(GePoint3{1, 0, 0});
  // Transforming the x axis picks out column 0 of the Z rotation, which is (c, -s, 0). A matrix in
  // the usual column-vector convention would give +s here.
  EXPECT_NEAR(v.x, c, tol);
  EXPECT_NEAR(v.y, -s, tol);
}

TEST(GeMatrix3, MakeRotationAboutZMatchesZRotation) {
  GeMatrix3 a, b;
  a.MakeRotation(1.2f, GePoint3{0, 0, 1});
  b.MakeZRotation(1.2f);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.m_afElement[r][c], b.m_afElement[r][c], 1e-6f);
}

TEST(GeMatrix3, ArithmeticAndEquality) {
  GeMatrix3 a(GePoint3{1, 2, 3}, GePoint3{4, 5, 6}, GePoint3{7, 8, 10});
  GeMatrix3 id;
  // Small whole numbers are exact in float, so these identities need no tolerance.
  EXPECT_TRUE(a * id == a);
  EXPECT_TRUE(id * a == a);
  EXPECT_TRUE((a + a) == a * 2.0f);
  GeMatrix3 z;
  z.MakeZero();
  EXPECT_TRUE((a - a) == z);
  EXPECT_TRUE(a != id);
  // Row-by-column product: (a*b)(0,1) = sum a(0,k) b(k,1).
  GeMatrix3 b(GePoint3{0, 1, 0}, GePoint3{2, 0, 1}, GePoint3{1, 1, 1});
  GeMatrix3 p = a * b;
  // Row 0 of a is (1, 4, 7) and column 1 of b is (2, 0, 1), giving 9. With the operands swapped
  // the same element would be 16, so the check also fixes the order of multiplication.
  EXPECT_FLOAT_EQ(p.m_afElement[0][1], 1 * 2 + 4 * 0 + 7 * 1);
  EXPECT_FLOAT_EQ(p.m_afElement[2][0], 3 * 0 + 6 * 1 + 10 * 0);
}

TEST(GeMatrix3, Reorthogonalize) {
  GeMatrix3 z;
  z.MakeZero();
  GeMatrix3 before = z;
  // A first column of length 0 cannot be normalised, so the call fails before it has changed
  // anything.
  EXPECT_FALSE(z.Reorthogonalize());
  EXPECT_TRUE(z == before);

  // Parallel first columns, worked in place: column 0 is normalised and column 1 has already
  // lost its part along column 0 when its length fails; column 2 is untouched.
  GeMatrix3 par(GePoint3{2, 0, 0}, GePoint3{3, 0.000001f, 0}, GePoint3{0, 0, 5});
  // Taking 3 times column 0 from (3, 0.000001, 0) leaves (0, 0.000001, 0), and a length of
  // 0.000001 already counts as too short. A caller that needs the old matrix after a failure must
  // keep a copy.
  EXPECT_FALSE(par.Reorthogonalize());
  ExpectMatrix(par, {{1, 0, 0}, {0, 0.000001f, 0}, {0, 0, 5}});
  // Column 2 in the plane of the first two: both subtractions are kept.
  GeMatrix3 flat(GePoint3{1, 0, 0}, GePoint3{0, 2, 0}, GePoint3{3, 4, 0.000001f});
  EXPECT_FALSE(flat.Reorthogonalize());
  ExpectMatrix(flat, {{1, 0, 0}, {0, 1, 0}, {0, 0, 0.000001f}});

  GeMatrix3 skew(GePoint3{2, 0, 0}, GePoint3{1, 3, 0}, GePoint3{1, 1, 4});
  // Columns are handled left to right: (1, 3, 0) loses its x part and becomes (0, 1, 0), then (1,
  // 1, 4) loses x and y and becomes (0, 0, 1). Column 0 keeps its direction.
  ASSERT_TRUE(skew.Reorthogonalize());
  ExpectMatrix(skew, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1e-6f);
}

TEST(GeTransform, ApplyAndCompose) {
  GeTransform parent;
  parent.rotation.MakeZRotation(0.7f);
  parent.translate = GePoint3{1, 2, 3};
  parent.scale = 2.0f;
  GeTransform child;
  child.rotation.MakeXRotation(-0.3f);
  child.translate = GePoint3{-4, 0.5f, 2};
  child.scale = 0.5f;
  GePoint3 p{0.3f, -1.0f, 2.0f};
  // The right-hand operand of a product acts first, so parent * child must equal applying child
  // and then parent. The two routes round differently, hence the tolerance.
  GePoint3 twoStep = parent.Apply(child.Apply(p));
  GePoint3 composed = (parent * child).Apply(p);
  EXPECT_NEAR(twoStep.x, composed.x, 1e-5f);
  EXPECT_NEAR(twoStep.y, composed.y, 1e-5f);
  EXPECT_NEAR(twoStep.z, composed.z, 1e-5f);
  EXPECT_FLOAT_EQ((parent * child).scale, 1.0f);
}

TEST(GeTransform, ScaleAndTranslationOfAProductAndTheIdentity) {
  GeTransform a;
  a.translate = GePoint3{1, 0, 0};
  a.scale = 2.0f;
  GeTransform b;
  b.translate = GePoint3{1, 1, 1};
  b.scale = 3.0f;
  const GeTransform c = a * b;
  // The left scale stretches the right translation but not its own: x is 1 + 2 * 1 = 3, y and z
  // are 0 + 2 * 1 = 2. The scales multiply to 6.
  EXPECT_EQ(c.translate.x, 3.0f);
  EXPECT_EQ(c.translate.y, 2.0f);
  EXPECT_EQ(c.translate.z, 2.0f);
  EXPECT_EQ(c.scale, 6.0f);
  GeTransform identity;
  identity.MakeIdentity();
  for (const GeTransform& t : {identity * b, b * identity}) {
    EXPECT_EQ(t.rotation, b.rotation);
    EXPECT_EQ(t.translate.x, 1.0f);
    EXPECT_EQ(t.translate.z, 1.0f);
    EXPECT_EQ(t.scale, 3.0f);
  }
}

TEST(GeValueHelpers, FourFloatInequality) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float a[4], b[4];
    int32_t differs;
  } cases[] = {{{1, 2, 3, 4}, {1, 2, 3, 4}, 0},
               {{0, 0, 0, 0}, {-0.0f, 0, 0, 0}, 0},
               {{1, 2, 3, 4}, {1, 2, 3, 5}, 1},
               {{9, 2, 3, 4}, {1, 2, 3, 4}, 1},
               {{nan, 0, 0, 0}, {nan, 0, 0, 0}, 1}};
  // The comparison follows float rules rather than bytes: 0 and -0 are equal, while NaN differs
  // even from itself. GeColor and GeRect must give the same answers as the helper.
  for (const Case& c : cases) {
    EXPECT_EQ(FourFloatNotEqual(c.a, c.b), c.differs) << c.a[0] << " " << c.b[3];
    const GeColor x{c.a[0], c.a[1], c.a[2], c.a[3]}, y{c.b[0], c.b[1], c.b[2], c.b[3]};
    EXPECT_EQ(x != y, c.differs == 1);
    EXPECT_EQ(x == y, c.differs == 0);
    const GeRect r{c.a[0], c.a[1], c.a[2], c.a[3]}, q{c.b[0], c.b[1], c.b[2], c.b[3]};
    EXPECT_EQ(r != q, c.differs == 1);
  }
}

TEST(GeValueHelpers, PointDivisionDotAndPlaneUnitize) {
  GePoint3 p{250, -50, 0};
  p /= 100.0f;
  EXPECT_FLOAT_EQ(p.x, 2.5f);
  EXPECT_FLOAT_EQ(p.y, -0.5f);
  EXPECT_EQ(p.z, 0.0f);
  EXPECT_EQ((GePoint3{1, 2, 3}).Dot(GePoint3{4, -5, 6}), 12.0f);

  struct Case {
    GePoint in;
    float length;
    GePoint out;
  } cases[] = {{{3, 4}, 5.0f, {0.6f, 0.8f}}, {{0.0000005f, 0}, 0.0f, {0, 0}}, {{0, 0}, 0.0f, {0, 0}}, {{0, -2}, 2.0f, {0, -1}}};
  for (const Case& c : cases) {
    GePoint v = c.in;
    // Unitize changes the point in place and returns its former length, so it works on a copy. For
    // the tiny input 0.0000005 it returns 0 and clears the point instead of dividing by almost
    // nothing.
    EXPECT_FLOAT_EQ(v.Unitize(), c.length);
    EXPECT_FLOAT_EQ(v.x, c.out.x);
    EXPECT_FLOAT_EQ(v.y, c.out.y);
  }
}

// Composing into either operand gives exactly the product, whose sums run left to right.
TEST(GeTransform, ComposeInPlaceIsExact) {
  GeTransform parent;
  parent.rotation.MakeRotation(0.9f, GePoint3{0.6f, 0.0f, 0.8f});
  parent.translate = GePoint3{1.5f, -2.25f, 3.1f};
  parent.scale = 1.7f;
  GeTransform child;
  child.rotation.MakeYRotation(-1.3f);
  child.translate = GePoint3{0.3f, 7.0f, -0.2f};
  child.scale = 0.9f;
  const GeTransform product = parent * child;
  const auto& a = parent.rotation.m_afElement;
  const auto& b = child.rotation.m_afElement;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(product.rotation.m_afElement[r][c], a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c]);
  const GePoint3& t = child.translate;
  // The rotated sum is formed first and then multiplied by the scale. Regrouping these operations
  // could change the last bit and break the exact comparison.
  EXPECT_EQ(product.translate.y, parent.translate.y + parent.scale * (a[1][0] * t.x + a[1][1] * t.y + a[1][2] * t.z));
  EXPECT_EQ(product.scale, parent.scale * child.scale);

  GeTransform intoChild = child;
  // The output is also an input here. Elements written too early would be read back as operands,
  // so both aliasing cases are compared with the separately stored product.
  GeCompose(parent, intoChild, intoChild);
  GeTransform intoParent = parent;
  GeCompose(intoParent, child, intoParent);
  for (const GeTransform* t2 : {&intoChild, &intoParent}) {
    EXPECT_TRUE(t2->rotation == product.rotation);
    EXPECT_TRUE(t2->translate.x == product.translate.x && t2->translate.y == product.translate.y &&
                t2->translate.z == product.translate.z);
    EXPECT_EQ(t2->scale, product.scale);
  }
}

TEST(GeColor, ClampAndScale) {
  GeColor c{-0.5f, 2.0f, 0.5f, 3.0f};
  c.Clamp();
  // Clamp limits only from above: values over 1 drop to 1, but the negative red stays.
  EXPECT_EQ(c.r, -0.5f);
  EXPECT_EQ(c.g, 1.0f);
  EXPECT_EQ(c.b, 0.5f);
  EXPECT_EQ(c.a, 1.0f);
  GeColor s{2, 1, 0.5f, 3};
  s.Scale();
  // The largest of red, green and blue is 2, so all three are halved and keep their proportions.
  // Alpha does not take part in choosing the divisor and ends at 1.
  EXPECT_FLOAT_EQ(s.r, 1.0f);
  EXPECT_FLOAT_EQ(s.g, 0.5f);
  EXPECT_FLOAT_EQ(s.b, 0.25f);
  EXPECT_FLOAT_EQ(s.a, 1.0f);
  GeColor keep{0.2f, 0.4f, 0.6f, 0.8f};
  keep.Scale();
  // With nothing above 1 the colour is left alone; dividing by the largest part, 0.6, would have
  // raised green to about 0.67.
  EXPECT_FLOAT_EQ(keep.g, 0.4f);
}

TEST(GeColorHelper, StringToColor) {
  struct Case {
    const char* text;
    float a, r, g, b;
  } cases[] = {
      {"FF0000", 0, 1, 0, 0},        // six digits: transparent red
      {"FFFF0000", 1, 1, 0, 0},
      {"  80FFFFFF", 128 / 255.0f, 1, 1, 1},
      {"ff00ff00zz", 1, 0, 1, 0},
      {"FF00FF00AB", 1, 0, 1, 0},    // at most eight digits
      {"", 0, 0, 0, 0},
      {"xyz", 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    // Digits are read as one hexadecimal number in the order alpha, red, green, blue, so six
    // digits leave alpha at 0. Leading blanks are skipped, reading stops at the first character
    // that is no hex digit, and no digits at all gives zeros.
    GeColor c = GeColorHelper::StringToColor(k.text);
    EXPECT_FLOAT_EQ(c.a, k.a) << k.text;
    EXPECT_FLOAT_EQ(c.r, k.r) << k.text;
    EXPECT_FLOAT_EQ(c.g, k.g) << k.text;
    EXPECT_FLOAT_EQ(c.b, k.b) << k.text;
  }
  GeColor n = GeColorHelper::StringToColor(nullptr);
  EXPECT_EQ(n.a, 0.0f);
}

TEST(GeColorHelper, ColorToString) {
  // 0.5 * 255 is 127.5 and prints as 7F, so the fraction is cut off; rounding would print 80.
  EXPECT_EQ(GeColorHelper::ColorToString(GeColor{1, 0.5f, 0, 1}), "FFFF7F00");
  EXPECT_EQ(GeColorHelper::ColorToString(GeColor{0, 0, 0, 0}), "00000000");
  EXPECT_EQ(GeColorHelper::ColorToString(GeColorHelper::StringToColor("12345678")), "12345678");
}

TEST(GeColorHelper, HslEdgesAndRoundTrip) {
  // The starting values are markers. Black sets only the lightness, and grey sets lightness and
  // saturation, so the hue must still be 0.7 after both calls.
  float h = 0.7f, s = 0.3f, l = -1.0f;
  GeColorHelper::RGBToHSL(0, 0, 0, h, s, l);
  EXPECT_EQ(l, 0.0f);
  EXPECT_EQ(h, 0.7f);
  EXPECT_EQ(s, 0.3f);
  GeColorHelper::RGBToHSL(0.5f, 0.5f, 0.5f, h, s, l);
  EXPECT_FLOAT_EQ(l, 0.5f);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(h, 0.7f);

  float r = 9, g = 9, b = 9;
  // Hue 1.0 is already outside the accepted range, as is a negative one. Both calls leave the
  // outputs at their marker value 9.
  GeColorHelper::HSLToRGB(1.0f, 0.5f, 0.5f, r, g, b);
  EXPECT_EQ(r, 9.0f);
  GeColorHelper::HSLToRGB(-0.2f, 0.5f, 0.5f, r, g, b);
  EXPECT_EQ(g, 9.0f);
  GeColorHelper::HSLToRGB(0.3f, 0.5f, 0.0f, r, g, b);
  EXPECT_EQ(r + g + b, 0.0f);

  // Green, blue and red each take a turn as the largest part, since the hue is worked out relative
  // to that part.
  const float colors[][3] = {{0.2f, 0.8f, 0.4f}, {0.1f, 0.2f, 0.9f}, {0.9f, 0.7f, 0.1f}, {0.6f, 0.3f, 0.8f}};
  for (const auto& c : colors) {
    GeColorHelper::RGBToHSL(c[0], c[1], c[2], h, s, l);
    GeColorHelper::HSLToRGB(h, s, l, r, g, b);
    EXPECT_NEAR(r, c[0], 1e-5f);
    EXPECT_NEAR(g, c[1], 1e-5f);
    EXPECT_NEAR(b, c[2], 1e-5f);
  }
}

TEST(GeAngleHelpers, PointAtAngle) {
  GePoint3 p = PointAtAngle(2.0f, 90.0f);
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.y, 2.0f, 1e-6f);
  EXPECT_EQ(p.z, 0.0f);
  EXPECT_FLOAT_EQ(DegreesToRadians(180.0f), 3.1415927f);
}

TEST(GeRectTest, IntersectAndSnapToPixels) {
  const struct {
    GeRect a, b, expected;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
      {{0, 0, 10, 10},
       {10, 0, 10, 10},
       {10, 0, 0, 10}}, // touching: empty but there
      {{0, 0, 10, 10}, {11, 0, 10, 10}, {0, 0, 0, 0}},
      {{2, 3, 4, 5}, {0, 0, 100, 100}, {2, 3, 4, 5}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GeRect::Intersect(c.a, c.b), c.expected);
  // Cutting off the fraction would fail here: -0.5 must become -1, not 0, and 4.9992 must become
  // 5, not 4.
  EXPECT_EQ(GeRect::SnapToPixels({10.2f, 4.9992f, -0.5f, 19.9995f}),
            (GeRect{10, 5, -1, 20}));
}

TEST(GeRectTest, ShrinkInsetsAndStopsAtAnEmptySize) {
  const struct {
    GeRect r;
    float d;
    GeRect expected;
  } cases[] = {
      {{0, 0, 36, 36}, 2, {2, 2, 32, 32}},
      {{10, 20, 36, 36}, 20, {30, 40, 0, 0}},  // sizes below 0 become 0
      {{0, 0, 10, 4}, -1, {-1, -1, 12, 6}},    // a negative margin grows
      {{0, 0, 10, 10}, NAN, {NAN, NAN, 0, 0}},
  };
  for (const auto &c : cases) {
    GeRect r = c.r;
    // The margin moves the origin by d and takes 2 * d from each size. With d = 20 the size 36 -
    // 40 is held at 0, yet the origin still moves the full 20.
    r.Shrink(c.d);
    EXPECT_EQ(r.w, c.expected.w);
    EXPECT_EQ(r.h, c.expected.h);
    // False only for the NaN margin, whose origin becomes NaN and could never compare equal; that
    // case is judged by its sizes alone.
    if (c.d == c.d) {
      EXPECT_EQ(r, c.expected);
    }
  }
}

TEST(GeRectTest, PointsLieInsideByTheLeftAndTopEdgesAndExpandGrowsAllRound) {
  const struct {
    GeRect r;
    GePoint p;
    bool inside;
  } points[] = {
      {{0, 0, 10, 10}, {0, 0}, true},     {{0, 0, 10, 10}, {9.5f, 9.5f}, true},
      {{0, 0, 10, 10}, {10, 5}, false},   {{0, 0, 10, 10}, {5, 10}, false},
      {{0, 0, 10, 10}, {-0.01f, 5}, false}, {{0, 0, 0, 10}, {0, 5}, false},
      {{0, 0, 10, 10}, {NAN, 5}, false},
  };
  // The right and bottom edges are outside, so neighbouring rectangles never share a point, and a
  // rectangle of width 0 does not hold even its own corner. A NaN coordinate is outside.
  for (const auto &c : points)
    EXPECT_EQ(c.r.GetPointInRect(c.p), c.inside) << c.p.x << "," << c.p.y;
  const struct {
    GeRect r;
    float d;
    GeRect expected;
  } grown[] = {
      {{10, 10, 4, 4}, -1, {11, 11, 2, 2}},
      {{10, 10, 4, 4}, 3, {7, 7, 10, 10}},
      {{0, 0, 2, 2}, -2, {2, 2, -2, -2}},  // no clamp, unlike Shrink
  };
  for (const auto &c : grown) {
    GeRect r = c.r;
    // A size of 2 grown by -2 gives 2 - 4 = -2, so callers can get negative sizes back.
    r.Expand(c.d);
    EXPECT_EQ(r, c.expected);
  }
}

}  // namespace

TEST(GeValueHelpers, PointSquareLengthReciprocalDivisionAndUnitCross) {
  EXPECT_EQ((GePoint3{1, 2, 3}).SqrLength(), 14.0f);
  const GePoint3 q = GePoint3{3, 6, 9} / 3.0f;
  const float r = 1.0f / 3.0f;
  // Multiplying by a rounded 1/3 can differ in the last bit from dividing, so the expected value
  // is built the same way.
  EXPECT_EQ(q, (GePoint3{3 * r, 6 * r, 9 * r})) << "multiplied by the reciprocal";
  struct Case {
    GePoint3 a, b, want;
  };
  // (2, 0, 0) and (0, 3, 0) cross to (0, 0, 6), which is scaled to length 1. Parallel inputs give
  // zero, and so does the last pair, whose product of length 1e-8 is too short to normalise
  // although the inputs are at right angles.
  for (const Case& c : {Case{{2, 0, 0}, {0, 3, 0}, {0, 0, 1}}, Case{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                        Case{{1, 1, 0}, {2, 2, 0}, {0, 0, 0}}, Case{{1e-4f, 0, 0}, {0, 1e-4f, 0}, {0, 0, 0}}}) {
    EXPECT_EQ(GePoint3::UnitCross(c.a, c.b), c.want) << c.a.x << " " << c.b.y;
  }
}
