// Scalar splines y(x) through knots, evaluated for a value and its first derivative: a natural
// cubic spline (quadratic, linear or constant with fewer than four knots) and straight lines
// between knots. All arithmetic is in double precision; knots must be strictly increasing in x.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GeSplineKnot {
  float x = 0.0f;
  float y = 0.0f;
};

struct GeSplineSource {
  std::string name;
  std::vector<GeSplineKnot> knots;
};

class GeSpline {
public:
  explicit GeSpline(const GeSplineSource& source);
  virtual ~GeSpline() = default;

  // x is clamped to the knots' range. False (value and derivative as each kind says) when the
  // spline has no knots or could not be set up.
  virtual bool Evaluate(double x, double& value, double& derivative) const = 0;

  const std::string& GetName() const { return m_name; }
  int32_t GetCount() const { return m_count; }

protected:
  double ClampX(double x) const;

  std::string m_name;
  int32_t m_count = 0;
  std::vector<double> m_xs;
  std::vector<double> m_ys;
};

class GeCubicSpline : public GeSpline {
public:
  // With more than three knots the second derivatives are solved for at once (0 at both ends).
  explicit GeCubicSpline(const GeSplineSource& source);
  bool Evaluate(double x, double& value, double& derivative) const override;
  // The second derivatives at the knots; null with three knots or fewer, or when the knots
  // are not strictly increasing.
  const double* GetSecondDerivatives() const { return m_ypp.get(); }

private:
  std::unique_ptr<double[]> m_ypp;
};

class GeLinearSpline : public GeSpline {
public:
  explicit GeLinearSpline(const GeSplineSource& source) : GeSpline(source) {}
  bool Evaluate(double x, double& value, double& derivative) const override;
};

// ---- numerical routines (t: knot positions, y: values, n: count)

// Second derivatives of the cubic spline with the given end values, or null (n < 2, knots not
// strictly increasing, or a singular system), with a message on standard output.
std::unique_ptr<double[]> SplineCubicSet(int32_t n, const double* t, const double* y, double ypp0, double yppn);
// Value, first and second derivative on the first interval whose right knot lies beyond x
// (the last interval past the end).
void SplineCubicValue(int32_t n, const double* t, const double* y, const double* ypp, double x, double& value,
                      double& derivative, double& second);
// The parabola through the three knots bracketing x (n odd, at least 3). False, with a
// message on standard output, when those conditions or the knot order fail.
bool SplineQuadraticValue(int32_t n, const double* t, const double* y, double x, double& value, double& derivative);
// The line through the two knots bracketing x. Two knots at one x give the left value and slope 0.
void SplineLinearValue(int32_t n, const double* t, const double* y, double x, double& value, double& derivative);
// The bracketing knots, counted from 1: the first i in 2..n-1 with x < t[i-1] gives (i-1, i),
// otherwise (n-1, n).
void BracketInterval(int32_t n, const double* t, double x, int32_t& left, int32_t& right);
// Solves a tridiagonal system without pivoting: sub[i] = A(i, i-1), diag[i] = A(i, i),
// super[i] = A(i-1, i) (i from 1). Null, before touching anything, when a diagonal element is 0;
// otherwise the solution, with the inputs left modified.
std::unique_ptr<double[]> SolveTridiagonal(int32_t n, const double* sub, double* diag, const double* super,
                                           double* rhs);
