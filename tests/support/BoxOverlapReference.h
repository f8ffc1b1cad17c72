// Reference answers for moving oriented boxes and triangles: their static overlap at a time by the
// separating axes of the two shapes in double precision, as a signed separation (the largest gap
// over the axes, each measured along its unit axis: positive apart, 0 touching, negative
// overlapping), its least over an interval, and the first time two moving shapes overlap by a
// fine time-step search of it refined by bisection.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "scenegraph/collision/NiBoundingVolume.h"
#include "tests/support/DistanceSampler.h"

namespace boxref {

using distref::Dot;
using distref::Of;
using distref::P3;
using distref::Sqr;

inline P3 Cross(P3 a, P3 b) { return P3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A convex point set given by its corners.
struct Hull {
  std::vector<P3> points;
  std::vector<P3> faceAxes;  // face normals (not necessarily unit)
  std::vector<P3> edges;     // edge directions
};

inline Hull BoxAt(const NiBoxBV& box, const GePoint3& velocity, double t) {
  Hull h;
  const P3 c = Of(box.m_kCenter) + t * Of(velocity);
  const P3 a[3] = {Of(box.m_akAxis[0]), Of(box.m_akAxis[1]), Of(box.m_akAxis[2])};
  for (int corner = 0; corner < 8; ++corner) {
    P3 p = c;
    for (int k = 0; k < 3; ++k) p = p + ((corner >> k) & 1 ? 1.0 : -1.0) * double(box.m_afExtent[k]) * a[k];
    h.points.push_back(p);
  }
  for (int k = 0; k < 3; ++k) {
    h.faceAxes.push_back(a[k]);
    h.edges.push_back(a[k]);
  }
  return h;
}

inline Hull TriangleAt(const GePoint3& v0, const GePoint3& v1, const GePoint3& v2, const GePoint3& velocity, double t) {
  Hull h;
  const P3 m = t * Of(velocity);
  h.points = {Of(v0) + m, Of(v1) + m, Of(v2) + m};
  h.edges = {h.points[1] - h.points[0], h.points[2] - h.points[0], h.points[2] - h.points[1]};
  h.faceAxes = {Cross(h.edges[0], h.edges[1])};
  return h;
}

// The signed separation of two convex hulls over their face axes and edge-pair axes.
inline double Separation(const Hull& a, const Hull& b) {
  std::vector<P3> axes = a.faceAxes;
  axes.insert(axes.end(), b.faceAxes.begin(), b.faceAxes.end());
  for (const P3& ea : a.edges)
    for (const P3& eb : b.edges) axes.push_back(Cross(ea, eb));
  double best = -1e300;
  for (const P3& axis : axes) {
    const double length = std::sqrt(Sqr(axis));
    if (length < 1e-9) continue;
    double loA = 1e300, hiA = -1e300, loB = 1e300, hiB = -1e300;
    for (const P3& p : a.points) {
      const double v = Dot(p, axis) / length;
      loA = std::min(loA, v);
      hiA = std::max(hiA, v);
    }
    for (const P3& p : b.points) {
      const double v = Dot(p, axis) / length;
      loB = std::min(loB, v);
      hiB = std::max(hiB, v);
    }
    best = std::max(best, std::max(loB - hiA, loA - hiB));
  }
  return best;
}

// The least separation over [0, tmax]: the separation of two translating convex shapes is the
// largest of functions linear in time, so convex, and a ternary search finds its least.
template <class Sep>
double LeastSeparation(Sep separation, double tmax) {
  double lo = 0.0, hi = tmax;
  for (int i = 0; i < 80; ++i) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    if (separation(a) <= separation(b))
      hi = b;
    else
      lo = a;
  }
  return std::min({separation(0.0), separation(tmax), separation(0.5 * (lo + hi))});
}

// The first time in [0, tmax] the separation reaches 0 (negative: never): time steps, then
// bisection of the first step that closes it.
template <class Sep>
double FirstOverlap(Sep separation, double tmax, int steps = 200) {
  if (separation(0.0) <= 0) return 0.0;
  double before = 0.0;
  for (int i = 1; i <= steps; ++i) {
    const double t = tmax * i / steps;
    if (separation(t) <= 0) {
      double lo = before, hi = t;
      for (int k = 0; k < 50; ++k) {
        const double mid = 0.5 * (lo + hi);
        (separation(mid) <= 0 ? hi : lo) = mid;
      }
      return hi;
    }
    before = t;
  }
  return -1.0;
}

// The distance of a point to a box standing at its position at t (0 inside).
inline double PointBoxDistance(const GePoint3& p, const NiBoxBV& box, const GePoint3& velocity, double t) {
  const P3 d = Of(p) - (Of(box.m_kCenter) + t * Of(velocity));
  double sum = 0;
  for (int k = 0; k < 3; ++k) {
    const double along = Dot(d, Of(box.m_akAxis[k])), e = box.m_afExtent[k];
    const double out = along > e ? along - e : (along < -e ? along + e : 0.0);
    sum += out * out;
  }
  return std::sqrt(sum);
}

}  // namespace boxref
