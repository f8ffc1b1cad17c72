// Reference answers for the collision pair routines, computed another way than the library does:
// gaps between volumes in double precision (point-box by clamping in box coordinates,
// point-triangle by projecting on the plane or else the nearest edge, segments against convex
// shapes by a ternary search along the segment: the distance of a moving point to a convex set is
// convex), and the first contact time of two moving volumes: the gap is convex in time, so its
// least comes from a ternary search over the interval and its first closing by bisection.
#pragma once
#include <algorithm>
#include <cmath>
#include <utility>

#include "scenegraph/collision/NiBoundingVolume.h"
#include "tests/support/DistanceSampler.h"

namespace contactref {

using distref::Dot;
using distref::Of;
using distref::P3;
using distref::Sqr;

inline double Length(P3 a) { return std::sqrt(Sqr(a)); }
inline P3 Cross(P3 a, P3 b) { return P3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

inline double PointSegment(P3 p, P3 origin, P3 direction) {
  const double l = Sqr(direction);
  double t = l > 0 ? Dot(p - origin, direction) / l : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return Length(p - (origin + t * direction));
}

// The least of a convex function over [lo, hi] and where it is.
template <class F>
std::pair<double, double> ConvexLeast(F f, double lo, double hi) {
  const double from = lo, to = hi;
  for (int i = 0; i < 80; ++i) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    if (f(a) <= f(b))
      hi = b;
    else
      lo = a;
  }
  std::pair<double, double> best{0.5 * (lo + hi), f(0.5 * (lo + hi))};
  for (double t : {from, to})
    if (const double v = f(t); v < best.second) best = {t, v};
  return best;
}

// The least of a convex function of t in [0, 1].
template <class F>
double ConvexMinimum(F f) {
  return ConvexLeast(f, 0.0, 1.0).second;
}

// A box at the given centre (its axes and extents from the volume).
inline double PointBox(P3 p, const NiBoxBV& box, P3 centre) {
  const P3 d = p - centre;
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    const double along = Dot(d, Of(box.m_akAxis[i]));
    const double e = box.m_afExtent[i];
    const double out = along > e ? along - e : (along < -e ? along + e : 0.0);
    sum += out * out;
  }
  return std::sqrt(sum);
}

inline double PointTriangle(P3 p, P3 v0, P3 v1, P3 v2) {
  const P3 n = Cross(v1 - v0, v2 - v0);
  const double nn = Sqr(n);
  if (nn > 1e-20) {
    // Inside the prism over the triangle: the distance to the plane.
    const P3 q = p - (Dot(p - v0, n) / nn) * n;
    const double a = Dot(Cross(v1 - v0, q - v0), n), b = Dot(Cross(v2 - v1, q - v1), n),
                 c = Dot(Cross(v0 - v2, q - v2), n);
    if (a >= 0 && b >= 0 && c >= 0) return std::fabs(Dot(p - v0, n)) / std::sqrt(nn);
  }
  return std::min({PointSegment(p, v0, v1 - v0), PointSegment(p, v1, v2 - v1), PointSegment(p, v2, v0 - v2)});
}

inline P3 Moved(const GePoint3& p, const GePoint3& v, double t) { return Of(p) + t * Of(v); }

// Gaps (distance less the radii) of the pairs at time t: negative when they overlap.
inline double SphereSphereGap(const NiSphereBV& a, const GePoint3& va, const NiSphereBV& b, const GePoint3& vb,
                              double t) {
  return Length(Moved(b.m_kCenter, vb, t) - Moved(a.m_kCenter, va, t)) - (double(a.m_fRadius) + b.m_fRadius);
}
inline double CapsuleSphereGap(const NiCapsuleBV& c, const GePoint3& vc, const NiSphereBV& s, const GePoint3& vs,
                               double t) {
  return PointSegment(Moved(s.m_kCenter, vs, t), Moved(c.GetSegmentOrigin(), vc, t), Of(c.GetSegmentDirection())) -
         (double(c.GetRadius()) + s.m_fRadius);
}
inline double CapsuleCapsuleGap(const NiCapsuleBV& a, const GePoint3& va, const NiCapsuleBV& b, const GePoint3& vb,
                                double t) {
  const P3 oa = Moved(a.GetSegmentOrigin(), va, t), da = Of(a.GetSegmentDirection());
  const P3 ob = Moved(b.GetSegmentOrigin(), vb, t), db = Of(b.GetSegmentDirection());
  return ConvexMinimum([&](double u) { return PointSegment(oa + u * da, ob, db); }) -
         (double(a.GetRadius()) + b.GetRadius());
}
inline double BoxSphereGap(const NiBoxBV& box, const GePoint3& vb, const NiSphereBV& s, const GePoint3& vs, double t) {
  return PointBox(Moved(s.m_kCenter, vs, t), box, Moved(box.m_kCenter, vb, t)) - s.m_fRadius;
}
inline double BoxCapsuleGap(const NiBoxBV& box, const GePoint3& vb, const NiCapsuleBV& c, const GePoint3& vc,
                            double t) {
  const P3 centre = Moved(box.m_kCenter, vb, t);
  const P3 o = Moved(c.GetSegmentOrigin(), vc, t), d = Of(c.GetSegmentDirection());
  return ConvexMinimum([&](double u) { return PointBox(o + u * d, box, centre); }) - c.GetRadius();
}
struct Triangle {
  GePoint3 p0, p1, p2;
};
inline double SphereTriangleGap(const NiSphereBV& s, const GePoint3& vs, const Triangle& tri, const GePoint3& vt,
                                double t) {
  return PointTriangle(Moved(s.m_kCenter, vs, t), Moved(tri.p0, vt, t), Moved(tri.p1, vt, t), Moved(tri.p2, vt, t)) -
         s.m_fRadius;
}
inline double CapsuleTriangleGap(const NiCapsuleBV& c, const GePoint3& vc, const Triangle& tri, const GePoint3& vt,
                                 double t) {
  const P3 o = Moved(c.GetSegmentOrigin(), vc, t), d = Of(c.GetSegmentDirection());
  const P3 v0 = Moved(tri.p0, vt, t), v1 = Moved(tri.p1, vt, t), v2 = Moved(tri.p2, vt, t);
  return ConvexMinimum([&](double u) { return PointTriangle(o + u * d, v0, v1, v2); }) - c.GetRadius();
}

// The gap between two convex volumes moving at constant velocities is convex in time: its least
// over [0, tmax] by a ternary search.
template <class Gap>
double LeastGap(Gap gap, double tmax) {
  return ConvexLeast(gap, 0.0, tmax).second;
}

// The first time in [0, tmax] at which gap(t) <= 0, negative when the gap stays open: the gap
// falls until its least, so the first closing lies before it, found by bisection.
template <class Gap>
double FirstContact(Gap gap, double tmax) {
  if (gap(0.0) <= 0) return 0.0;
  const auto [at, least] = ConvexLeast(gap, 0.0, tmax);
  if (least > 0) return -1.0;
  double lo = 0.0, hi = at;
  for (int k = 0; k < 50; ++k) {
    const double mid = 0.5 * (lo + hi);
    (gap(mid) <= 0 ? hi : lo) = mid;
  }
  return hi;
}

}  // namespace contactref
