/*
 * Checks curves through knots and the numeric routines beneath them. The cubic spline picks its
 * method by knot count: second derivatives solved at construction for four, a parabola for three,
 * a line for two, a constant for one and failure for none. Bad input is reported on standard
 * output, so those tests capture it and look for the message.
 */
#include "engine/util/GeSpline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each knot is an {x, y} pair, and x has to increase from knot to knot.
GeSplineSource Knots(std::initializer_list<GeSplineKnot> knots) { return GeSplineSource{"path", knots}; }

TEST(GeSpline, NaturalCubicThroughFourKnots) {
  const GeCubicSpline spline(Knots({{0, 0}, {1, 1}, {2, 0}, {3, 1}}));
  ASSERT_NE(spline.GetSecondDerivatives(), nullptr);
  EXPECT_EQ(spline.GetName(), "path");
  double value = 0, slope = 0;
  const double ys[] = {0, 1, 0, 1};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(spline.Evaluate(i, value, slope));
    EXPECT_NEAR(value, ys[i], 1e-12) << i;
  }
  // Natural ends, and the interior moments of this symmetric data.
  const double* m = spline.GetSecondDerivatives();
  EXPECT_DOUBLE_EQ(m[0], 0.0);
  EXPECT_DOUBLE_EQ(m[3], 0.0);
  // With unit spacing and zero ends the moments satisfy 4*m1 + m2 = 6*(0 - 2 + 0) = -12 and m1 +
  // 4*m2 = 12, which gives -4 and 4.
  EXPECT_NEAR(m[1], -4.0, 1e-12);
  EXPECT_NEAR(m[2], 4.0, 1e-12);
  // The derivative matches a central difference of the value.
  for (double x : {0.25, 0.9, 1.5, 2.7}) {
    // The slopes of the two side points land in d and are not used; only their values enter the
    // difference.
    double lo = 0, hi = 0, d = 0;
    spline.Evaluate(x - 1e-6, lo, d);
    spline.Evaluate(x + 1e-6, hi, d);
    spline.Evaluate(x, value, slope);
    EXPECT_NEAR(slope, (hi - lo) / 2e-6, 1e-5) << x;
  }
  // Past the ends the end knots hold.
  double end = 0, endSlope = 0;
  spline.Evaluate(3, end, endSlope);
  // The slope is held as well and does not drop to zero: at the last knot it is 1 + 4/6.
  ASSERT_TRUE(spline.Evaluate(5, value, slope));
  EXPECT_EQ(value, end);
  EXPECT_EQ(slope, endSlope);
  ASSERT_TRUE(spline.Evaluate(-2, value, slope));
  EXPECT_NEAR(value, 0.0, 1e-12);
}

TEST(GeSpline, FewerKnotsFallBack) {
  double value = 0, slope = 0;
  // Three knots: the parabola y = x^2.
  const GeCubicSpline parabola(Knots({{0, 0}, {1, 1}, {2, 4}}));
  // Null here means that the parabola is used, not that the spline failed.
  EXPECT_EQ(parabola.GetSecondDerivatives(), nullptr);
  for (double x : {0.0, 0.5, 1.5, 2.0}) {
    ASSERT_TRUE(parabola.Evaluate(x, value, slope));
    EXPECT_NEAR(value, x * x, 1e-12) << x;
    EXPECT_NEAR(slope, 2 * x, 1e-12) << x;
  }
  // Two knots: the line through them, for both kinds.
  const GeCubicSpline line(Knots({{0, 1}, {2, 5}}));
  const GeLinearSpline linear(Knots({{0, 1}, {2, 5}}));
  for (const GeSpline* s : {static_cast<const GeSpline*>(&line), static_cast<const GeSpline*>(&linear)}) {
    // The line is y = 1 + 2x, so 0.5 gives 2.
    ASSERT_TRUE(s->Evaluate(0.5, value, slope));
    EXPECT_DOUBLE_EQ(value, 2.0);
    EXPECT_DOUBLE_EQ(slope, 2.0);
  }
  // One knot: its value, flat, everywhere.
  const GeCubicSpline one(Knots({{3, 7}}));
  const GeLinearSpline oneLinear(Knots({{3, 7}}));
  for (double x : {-10.0, 3.0, 10.0}) {
    ASSERT_TRUE(one.Evaluate(x, value, slope));
    EXPECT_EQ(value, 7.0);
    EXPECT_EQ(slope, 0.0);
    ASSERT_TRUE(oneLinear.Evaluate(x, value, slope));
    EXPECT_EQ(value, 7.0);
  }
  // None: false with zeros.
  const GeCubicSpline none(Knots({}));
  // Starts from 9 to show that the failing call writes zeros itself.
  value = slope = 9;
  EXPECT_FALSE(none.Evaluate(1, value, slope));
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(slope, 0.0);
  const GeLinearSpline noneLinear(Knots({}));
  EXPECT_FALSE(noneLinear.Evaluate(1, value, slope));
}

TEST(GeSpline, KnotsNotIncreasing) {
  double value = 42, slope = 43;
  // Four knots with a repeated x: no second derivatives, every evaluation false and untouched.
  testing::internal::CaptureStdout();
  // The constructor does the solving, so the message appears here and not at evaluation. It
  // numbers the knots from zero.
  const GeCubicSpline repeated(Knots({{0, 0}, {1, 1}, {1, 2}, {3, 1}}));
  const std::string message = testing::internal::GetCapturedStdout();
  EXPECT_NE(message.find("SPLINE_CUBIC_SET - Fatal error!"), std::string::npos);
  EXPECT_NE(message.find("  T(1) = 1\n  T(2) = 1"), std::string::npos);
  EXPECT_EQ(repeated.GetSecondDerivatives(), nullptr);
  // This failure leaves both outputs alone, unlike the empty spline and the bad parabola, which
  // set them to zero. Callers must go by the return value.
  EXPECT_FALSE(repeated.Evaluate(0.5, value, slope));
  EXPECT_EQ(value, 42.0);
  EXPECT_EQ(slope, 43.0);

  // Three knots out of order: the quadratic form refuses at evaluation.
  testing::internal::CaptureStdout();
  const GeCubicSpline badParabola(Knots({{0, 0}, {2, 1}, {1, 4}}));
  EXPECT_FALSE(badParabola.Evaluate(0.5, value, slope));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("T2 <= T1 or T3 <= T2."), std::string::npos);
  EXPECT_EQ(value, 0.0);

  // Two knots at one x would divide by zero: the left value, flat.
  const GeLinearSpline flat(Knots({{1, 3}, {1, 7}}));
  const GeCubicSpline flatCubic(Knots({{1, 3}, {1, 7}}));
  ASSERT_TRUE(flat.Evaluate(1, value, slope));
  EXPECT_EQ(value, 3.0);
  EXPECT_EQ(slope, 0.0);
  ASSERT_TRUE(flatCubic.Evaluate(5, value, slope));
  EXPECT_EQ(value, 3.0);
  EXPECT_EQ(slope, 0.0);
}

TEST(GeSpline, LinearSplineBetweenKnots) {
  const GeLinearSpline s(Knots({{0, 0}, {1, 2}, {3, 0}, {4, 4}}));
  // At an inner knot the segment to its right counts: x = 1 has slope (0 - 2) / (3 - 1) = -1. Past
  // the ends the value holds, but the slope is still that of the end segment, 2 and 4 here.
  const struct {
    double x, value, slope;
  } cases[] = {{-1, 0, 2}, {0.5, 1, 2}, {1, 2, -1}, {2, 1, -1}, {3.5, 2, 4}, {9, 4, 4}};
  for (const auto& c : cases) {
    double value = 0, slope = 0;
    ASSERT_TRUE(s.Evaluate(c.x, value, slope));
    EXPECT_DOUBLE_EQ(value, c.value) << c.x;
    EXPECT_DOUBLE_EQ(slope, c.slope) << c.x;
  }
}

TEST(GeSpline, BracketAndSolve) {
  const double t[] = {0, 1, 2, 3};
  const struct {
    double x;
    // The indexes count from 1, so the pair 1, 2 means t[0] and t[1]. An inner knot belongs to the
    // interval on its right, and an x outside the range takes the nearest end interval.
    int32_t left, right;
  } cases[] = {{-1, 1, 2}, {0.5, 1, 2}, {1, 2, 3}, {2.5, 3, 4}, {3, 3, 4}, {5, 3, 4}};
  for (const auto& c : cases) {
    int32_t left = 0, right = 0;
    BracketInterval(4, t, c.x, left, right);
    EXPECT_EQ(left, c.left) << c.x;
    EXPECT_EQ(right, c.right) << c.x;
  }

  // [2 1 0; 1 3 1; 0 1 2] x = [3 5 3] has x = [1 1 1].
  double sub[] = {0, 1, 1}, diag[] = {2, 3, 2}, super[] = {0, 1, 1}, rhs[] = {3, 5, 3};
  // The entries of sub and super are indexed by row and by column: sub[i] is left of diag[i] and
  // super[i] is above it, so slot 0 of both is unused.
  const auto x = SolveTridiagonal(3, sub, diag, super, rhs);
  ASSERT_NE(x, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], 1.0, 1e-12);
  double zeroDiag[] = {2, 0, 2}, rhs2[] = {3, 5, 3};
  EXPECT_EQ(SolveTridiagonal(3, sub, zeroDiag, super, rhs2), nullptr);
  EXPECT_EQ(rhs2[1], 5.0);  // refused before anything changed
  // A diagonal that elimination brings to zero is refused too.
  double sub3[] = {0, 1}, diag3[] = {1, 1}, super3[] = {0, 1}, rhs3[] = {1, 1};
  // Eliminating the first row leaves 1 - 1 * 1 = 0 on the diagonal, which the check of the given
  // diagonal cannot see.
  EXPECT_EQ(SolveTridiagonal(2, sub3, diag3, super3, rhs3), nullptr);

  testing::internal::CaptureStdout();
  EXPECT_EQ(SplineCubicSet(1, t, t, 0, 0), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("The input value is 1"), std::string::npos);
  double value = 0, slope = 0;
  testing::internal::CaptureStdout();
  // Neighbouring parabolas share an end point, so each one after the first adds two points and the
  // count must be odd; 4 is refused.
  EXPECT_FALSE(SplineQuadraticValue(4, t, t, 1, value, slope));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("NDATA must be odd."), std::string::npos);
}

}  // namespace
