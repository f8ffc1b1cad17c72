/*
 * Evaluates curves through knots. The numerical routines work on plain arrays; the spline classes
 * copy a source's float knots into double arrays and choose a routine by knot count. A cubic
 * spline solves for its second derivatives once, in its constructor, so each later evaluation only
 * reads them. Evaluation clamps x to the knot range first, then the routine finds the interval
 * around x and works out its polynomial there.
 */
#include "engine/util/GeSpline.h"

#include <climits>
#include <cstdio>

// ---- numerical routines

void BracketInterval(int32_t n, const double* t, double x, int32_t& left, int32_t& right) {
  // Only inner knots are compared, so x before the first knot falls in the first interval and x
  // past the last knot in the last one. With knots 0, 10, 20 and x = 10 the test 10 < 10 fails,
  // which gives (2, 3): a knot belongs to the interval on its right.
  for (int32_t i = 2; i <= n - 1; ++i) {
    if (x < t[i - 1]) {
      left = i - 1;
      right = i;
      return;
    }
  }
  left = n - 1;
  right = n;
}

std::unique_ptr<double[]> SolveTridiagonal(int32_t n, const double* sub, double* diag, const double* super,
                                           double* rhs) {
  if (n <= 0) return nullptr;
  for (int32_t i = 0; i < n; ++i)
    if (diag[i] == 0.0) return nullptr;
  // Forward elimination: each row subtracts the multiple of the row above that cancels its sub
  // element. super[i] is stored by column, so it is the element of row i - 1 that stands right
  // above diag[i].
  for (int32_t i = 1; i < n; ++i) {
    const double factor = sub[i] / diag[i - 1];
    diag[i] -= factor * super[i];
    rhs[i] -= factor * rhs[i - 1];
    if (diag[i] == 0.0) return nullptr;  // elimination made the system singular
  }
  std::unique_ptr<double[]> x(new double[n]);
  x[n - 1] = rhs[n - 1] / diag[n - 1];
  // Back substitution runs upwards because each row needs the unknown of the row below it.
  for (int32_t i = n - 2; i >= 0; --i) x[i] = (rhs[i] - super[i + 1] * x[i + 1]) / diag[i];
  return x;
}

std::unique_ptr<double[]> SplineCubicSet(int32_t n, const double* t, const double* y, double ypp0, double yppn) {
  if (n < 2) {
    std::printf("\nSPLINE_CUBIC_SET - Fatal error!\n  The number of data points N must be at least 2.\n"
                "  The input value is %d\n",
                static_cast<int>(n));
    return nullptr;
  }
  for (int32_t i = 0; i < n - 1; ++i) {
    // Written as a negated test so that NaN knots are refused too, since comparisons with NaN are
    // false.
    if (!(t[i] < t[i + 1])) {
      std::printf("\nSPLINE_CUBIC_SET - Fatal error!\n  The knots must be strictly increasing, but\n"
                  "  T(%d) = %g\n  T(%d) = %g\n",
                  static_cast<int>(i), t[i], static_cast<int>(i + 1), t[i + 1]);
      return nullptr;
    }
  }
  std::vector<double> sub(n, 0.0), diag(n, 0.0), super(n, 0.0), rhs(n, 0.0);
  // The first and last rows hold nothing but a 1 on the diagonal, so the end second derivatives
  // come out as exactly ypp0 and yppn.
  diag[0] = 1.0;
  rhs[0] = ypp0;
  // Each inner row makes the slopes of the two cubics meeting at knot i equal. For knots 0, 1, 2
  // with values 0, 1, 0 the row is 1/6, 2/3, 1/6 with right side -1 - 1 = -2; with both ends 0 the
  // middle second derivative is -3.
  for (int32_t i = 1; i < n - 1; ++i) {
    sub[i] = (t[i] - t[i - 1]) / 6.0;
    diag[i] = (t[i + 1] - t[i - 1]) / 3.0;
    super[i + 1] = (t[i + 1] - t[i]) / 6.0;
    rhs[i] = (y[i + 1] - y[i]) / (t[i + 1] - t[i]) - (y[i] - y[i - 1]) / (t[i] - t[i - 1]);
  }
  diag[n - 1] = 1.0;
  rhs[n - 1] = yppn;
  std::unique_ptr<double[]> ypp = SolveTridiagonal(n, sub.data(), diag.data(), super.data(), rhs.data());
  if (!ypp) std::printf("\nSPLINE_CUBIC_SET - Fatal error!\n  The linear system could not be solved.\n");
  return ypp;
}

void SplineCubicValue(int32_t n, const double* t, const double* y, const double* ypp, double x, double& value,
                      double& derivative, double& second) {
  int32_t i = n - 2;
  for (int32_t k = 0; k <= n - 2; ++k) {
    if (x < t[k + 1]) {
      i = k;
      break;
    }
  }
  const double h = t[i + 1] - t[i];
  const double d = x - t[i];
  // The slope at the left knot: the chord's slope corrected for curvature. With values 0, 1 and
  // second derivatives 0, -3 over h = 1, s is 1 + 0.5 = 1.5, and x halfway gives 0.6875.
  const double s = (y[i + 1] - y[i]) / h - (ypp[i + 1] / 6.0 + ypp[i] / 3.0) * h;
  value = y[i] + d * (s + d * (ypp[i] / 2.0 + d * (ypp[i + 1] - ypp[i]) / (6.0 * h)));
  derivative = s + d * (ypp[i] + d * (ypp[i + 1] - ypp[i]) / (2.0 * h));
  second = ypp[i] + d * (ypp[i + 1] - ypp[i]) / h;
}

bool SplineQuadraticValue(int32_t n, const double* t, const double* y, double x, double& value, double& derivative) {
  value = 0.0;
  derivative = 0.0;
  const char* problem = nullptr;
  if (n < 3)
    problem = "  NDATA < 3.";
  else if (n % 2 == 0)
    problem = "  NDATA must be odd.";
  int32_t left = 0, right = 0;
  if (!problem) {
    BracketInterval(n, t, x, left, right);
    // Parabolas cover the knot triples 1-2-3, 3-4-5 and so on, so an even left steps back to its
    // triple's start. With five knots and x between the last two, left goes from 4 to 3. The odd
    // count guarantees that the third knot exists.
    if (left % 2 == 0) --left;
    if (!(t[left - 1] < t[left] && t[left] < t[left + 1])) problem = "  T2 <= T1 or T3 <= T2.";
  }
  if (problem) {
    std::printf("\nSPLINE_QUADRATIC_VAL - Fatal error!\n%s\n", problem);
    return false;
  }
  const double t1 = t[left - 1], t2 = t[left], t3 = t[left + 1];
  const double y1 = y[left - 1], y2 = y[left], y3 = y[left + 1];
  const double d1 = (y2 - y1) / (t2 - t1);
  // Newton's divided differences: knots 0, 1, 2 with values 0, 1, 4 give d1 = 1 and d2 = (2 - 1) /
  // 1 = 1, so x = 1.5 yields 1.5 * (1 + 0.5) = 2.25.
  const double d2 = ((y3 - y1) / (t3 - t1) - d1) / (t3 - t2);
  value = y1 + (x - t1) * (d1 + (x - t2) * d2);
  derivative = d1 + d2 * (2.0 * x - t1 - t2);
  return true;
}

void SplineLinearValue(int32_t n, const double* t, const double* y, double x, double& value, double& derivative) {
  if (n < 2) {
    value = n == 1 ? y[0] : 0.0;
    derivative = 0.0;
    return;
  }
  int32_t left = 0, right = 0;
  BracketInterval(n, t, x, left, right);
  const double dt = t[right - 1] - t[left - 1];
  // Two knots at one x would divide by zero: the left value holds, flat.
  const double slope = dt != 0.0 ? (y[right - 1] - y[left - 1]) / dt : 0.0;
  value = y[left - 1] + (dt != 0.0 ? (x - t[left - 1]) * slope : 0.0);
  derivative = slope;
}

// ---- splines

GeSpline::GeSpline(const GeSplineSource& source) : m_name(source.name) {
  const size_t count = source.knots.size() > static_cast<size_t>(INT32_MAX) ? INT32_MAX : source.knots.size();
  m_count = static_cast<int32_t>(count);
  m_xs.reserve(count);
  m_ys.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    m_xs.push_back(source.knots[i].x);
    m_ys.push_back(source.knots[i].y);
  }
}

// Needs at least one knot, so both Evaluate methods test for an empty spline before calling it.
// NaN passes through unchanged.
double GeSpline::ClampX(double x) const {
  if (x < m_xs.front()) return m_xs.front();
  if (x > m_xs.back()) return m_xs.back();
  return x;
}

GeCubicSpline::GeCubicSpline(const GeSplineSource& source) : GeSpline(source) {
  if (m_count > 3) m_ypp = SplineCubicSet(m_count, m_xs.data(), m_ys.data(), 0.0, 0.0);
}

bool GeCubicSpline::Evaluate(double x, double& value, double& derivative) const {
  if (m_count <= 0 || m_xs.empty()) {
    value = 0.0;
    derivative = 0.0;
    return false;
  }
  x = ClampX(x);
  if (m_count >= 4) {
    // Set-up failed in the constructor; unlike the empty case, value and derivative keep what the
    // caller had in them.
    if (!m_ypp) return false;
    double second = 0.0;
    SplineCubicValue(m_count, m_xs.data(), m_ys.data(), m_ypp.get(), x, value, derivative, second);
  } else if (m_count == 3) {
    if (!SplineQuadraticValue(m_count, m_xs.data(), m_ys.data(), x, value, derivative)) return false;
  } else if (m_count == 2) {
    SplineLinearValue(m_count, m_xs.data(), m_ys.data(), x, value, derivative);
  } else {
    value = m_ys[0];
    derivative = 0.0;
  }
  return true;
}

bool GeLinearSpline::Evaluate(double x, double& value, double& derivative) const {
  // Zeroed up front, so an empty spline reports zeros and a single knot keeps slope 0.
  value = 0.0;
  derivative = 0.0;
  if (m_count <= 0 || m_xs.empty()) return false;
  x = ClampX(x);
  if (m_count >= 2) {
    SplineLinearValue(m_count, m_xs.data(), m_ys.data(), x, value, derivative);
  } else {
    value = m_ys[0];
  }
  return true;
}
