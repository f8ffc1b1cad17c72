// Reference squared distances for the collision distance routines, found by brute force in
// double precision: the closest-point parameters are sampled densely over segments, faces and
// boxes, then the best samples are refined by a pattern search with a shrinking step. Every
// distance here is convex in its parameters, so the refinement ends at the least. Also a seeded
// generator of random shapes.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "scenegraph/collision/NiBoundingVolume.h"
#include "scenegraph/collision/NiCollisionShapes.h"

namespace distref {

struct P3 {
  double x = 0, y = 0, z = 0;
};
inline P3 Of(const GePoint3& p) { return P3{p.x, p.y, p.z}; }
inline P3 operator+(P3 a, P3 b) { return P3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline P3 operator-(P3 a, P3 b) { return P3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P3 operator*(double s, P3 a) { return P3{s * a.x, s * a.y, s * a.z}; }
inline double Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Sqr(P3 a) { return Dot(a, a); }

// Points of the shapes at their parameters, in double precision.
inline P3 At(const NiLineSegment& s, double t) { return Of(s.m_kOrigin) + t * Of(s.m_kDirection); }
inline P3 At(const NiEdgeTriangle& f, double s, double t) {
  return Of(f.m_kOrigin) + s * Of(f.m_kEdge0) + t * Of(f.m_kEdge1);
}
inline P3 At(const NiEdgeParallelogram& f, double s, double t) {
  return Of(f.m_kOrigin) + s * Of(f.m_kEdge0) + t * Of(f.m_kEdge1);
}
// The point of the box at box coordinates b.
inline P3 At(const NiBoxBV& box, double b0, double b1, double b2) {
  return Of(box.m_kCenter) + b0 * Of(box.m_akAxis[0]) + b1 * Of(box.m_akAxis[1]) + b2 * Of(box.m_akAxis[2]);
}

template <int K>
struct Minimum {
  double value = 0;
  std::array<double, K> at{};
};

// The least of f over the parameters in [0, 1]^K for which inside() holds.
template <int K, class F, class Inside>
Minimum<K> Minimise(F f, Inside inside) {
  static_assert(K >= 1 && K <= 4);
  constexpr int steps = K == 1 ? 64 : K == 2 ? 32 : K == 3 ? 14 : 8;
  struct Sample {
    double value;
    std::array<double, K> at;
  };
  std::vector<Sample> samples;
  std::array<int, K> index{};
  for (;;) {
    std::array<double, K> x;
    for (int i = 0; i < K; ++i) x[i] = double(index[i]) / steps;
    if (inside(x)) samples.push_back({f(x), x});
    int i = 0;
    while (i < K && ++index[i] > steps) index[i++] = 0;
    if (i == K) break;
  }
  std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.value < b.value; });
  // Directions with one or two non-zero entries of ±1: the axes and the diagonals (a triangle's
  // slanted edge runs along one).
  std::vector<std::array<double, K>> directions;
  for (int i = 0; i < K; ++i) {
    for (double si : {-1.0, 1.0}) {
      std::array<double, K> d{};
      d[i] = si;
      directions.push_back(d);
      for (int j = i + 1; j < K; ++j) {
        for (double sj : {-1.0, 1.0}) {
          std::array<double, K> e = d;
          e[j] = sj;
          directions.push_back(e);
        }
      }
    }
  }
  Minimum<K> best;
  best.value = samples.front().value;
  best.at = samples.front().at;
  const size_t starts = std::min<size_t>(samples.size(), 4);
  for (size_t n = 0; n < starts; ++n) {
    std::array<double, K> x = samples[n].at;
    double value = samples[n].value;
    // A move must gain more than rounding does: along a flat valley (parallel shapes) rounding
    // alone would keep the search moving. Each step size makes a bounded number of moves.
    for (double step = 1.0 / steps; step > 1e-11; step *= 0.5) {
      for (int moves = 0; moves < 4 * steps; ++moves) {
        bool moved = false;
        for (const auto& d : directions) {
          std::array<double, K> y;
          for (int i = 0; i < K; ++i) y[i] = std::clamp(x[i] + step * d[i], 0.0, 1.0);
          if (!inside(y)) continue;
          const double v = f(y);
          if (v < value - 1e-14 * (1.0 + value)) {
            value = v;
            x = y;
            moved = true;
          }
        }
        if (!moved) break;
      }
    }
    if (value < best.value) {
      best.value = value;
      best.at = x;
    }
  }
  return best;
}

template <int K>
bool Anywhere(const std::array<double, K>&) {
  return true;
}
inline bool InTriangle(double s, double t) { return s + t <= 1.0; }

inline Minimum<1> PointSegment(const GePoint3& p, const NiLineSegment& s) {
  return Minimise<1>([&](const auto& x) { return Sqr(At(s, x[0]) - Of(p)); }, Anywhere<1>);
}
inline Minimum<2> SegmentSegment(const NiLineSegment& a, const NiLineSegment& b) {
  return Minimise<2>([&](const auto& x) { return Sqr(At(a, x[0]) - At(b, x[1])); }, Anywhere<2>);
}
inline Minimum<2> PointTriangle(const GePoint3& p, const NiEdgeTriangle& f) {
  return Minimise<2>([&](const auto& x) { return Sqr(At(f, x[0], x[1]) - Of(p)); },
                     [](const auto& x) { return InTriangle(x[0], x[1]); });
}
inline Minimum<2> PointParallelogram(const GePoint3& p, const NiEdgeParallelogram& f) {
  return Minimise<2>([&](const auto& x) { return Sqr(At(f, x[0], x[1]) - Of(p)); }, Anywhere<2>);
}
// at: segment parameter, then the face's two.
inline Minimum<3> SegmentTriangle(const NiLineSegment& s, const NiEdgeTriangle& f) {
  return Minimise<3>([&](const auto& x) { return Sqr(At(s, x[0]) - At(f, x[1], x[2])); },
                     [](const auto& x) { return InTriangle(x[1], x[2]); });
}
inline Minimum<3> SegmentParallelogram(const NiLineSegment& s, const NiEdgeParallelogram& f) {
  return Minimise<3>([&](const auto& x) { return Sqr(At(s, x[0]) - At(f, x[1], x[2])); }, Anywhere<3>);
}
// at: the triangle's two parameters, then the parallelogram's.
inline Minimum<4> TriangleParallelogram(const NiEdgeTriangle& tri, const NiEdgeParallelogram& pg) {
  return Minimise<4>([&](const auto& x) { return Sqr(At(tri, x[0], x[1]) - At(pg, x[2], x[3])); },
                     [](const auto& x) { return InTriangle(x[0], x[1]); });
}
// at: the box point's parameters in [0, 1] (box coordinate (2u - 1)·extent).
inline Minimum<3> PointBox(const GePoint3& p, const NiBoxBV& box) {
  const double e[3] = {box.m_afExtent[0], box.m_afExtent[1], box.m_afExtent[2]};
  return Minimise<3>(
      [&](const auto& x) {
        return Sqr(At(box, (2 * x[0] - 1) * e[0], (2 * x[1] - 1) * e[1], (2 * x[2] - 1) * e[2]) - Of(p));
      },
      Anywhere<3>);
}
// at: the segment parameter, then the box point's three.
inline Minimum<4> SegmentBox(const NiLineSegment& s, const NiBoxBV& box) {
  const double e[3] = {box.m_afExtent[0], box.m_afExtent[1], box.m_afExtent[2]};
  return Minimise<4>(
      [&](const auto& x) {
        return Sqr(At(box, (2 * x[1] - 1) * e[0], (2 * x[2] - 1) * e[1], (2 * x[3] - 1) * e[2]) - At(s, x[0]));
      },
      Anywhere<4>);
}

// Random shapes from a fixed seed (the same cases on every machine: the engine's own mapping
// of the generator's 32-bit outputs, no library distribution).
class ShapeSource {
public:
  explicit ShapeSource(uint32_t seed) : m_engine(seed) {}

  float Uniform(float lo, float hi) { return lo + (hi - lo) * float(double(m_engine()) / 4294967296.0); }
  GePoint3 Point(float range) { return GePoint3{Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)}; }
  NiLineSegment Segment(float range, float length) { return NiLineSegment{Point(range), Point(length)}; }
  NiEdgeTriangle Triangle(float range, float size) { return NiEdgeTriangle{Point(range), Point(size), Point(size)}; }
  NiEdgeParallelogram Parallelogram(float range, float size) {
    return NiEdgeParallelogram{Point(range), Point(size), Point(size)};
  }
  // A box turned by a random rotation (a unit quaternion's matrix, rows as axes).
  NiBoxBV Box(float range, float size) {
    double q[4];
    double n = 0;
    do {
      n = 0;
      for (double& v : q) {
        v = Uniform(-1, 1);
        n += v * v;
      }
    } while (n > 1 || n < 0.01);
    n = std::sqrt(n);
    const double w = q[0] / n, x = q[1] / n, y = q[2] / n, z = q[3] / n;
    const GePoint3 a0{float(1 - 2 * (y * y + z * z)), float(2 * (x * y + w * z)), float(2 * (x * z - w * y))};
    const GePoint3 a1{float(2 * (x * y - w * z)), float(1 - 2 * (x * x + z * z)), float(2 * (y * z + w * x))};
    const GePoint3 a2{float(2 * (x * z + w * y)), float(2 * (y * z - w * x)), float(1 - 2 * (x * x + y * y))};
    const GePoint3 extents{Uniform(0.1f, size), Uniform(0.1f, size), Uniform(0.1f, size)};
    return NiBoxBV(extents, Point(range), a0, a1, a2);
  }

private:
  std::mt19937 m_engine;
};

}  // namespace distref
