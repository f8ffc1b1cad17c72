// Triangle meshes made by code (grids, seeded random soups) and brute-force references over all
// their triangles in double precision: every triangle a ray hits, and the separation and first
// contact of two triangles moving at constant velocities.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/GeTypes.h"
#include "tests/support/BoxOverlapReference.h"
#include "tests/support/DistanceSampler.h"

namespace meshref {

using distref::Dot;
using distref::Of;
using distref::P3;

struct Mesh {
  std::vector<GePoint3> vertices;
  std::vector<uint16_t> indices;  // three per triangle
  uint16_t TriangleCount() const { return uint16_t(indices.size() / 3); }
  const GePoint3& Corner(uint16_t triangle, int k) const { return vertices[indices[3 * triangle + k]]; }
};

// A grid of n × n squares in the plane z = height over [x0, x0 + n·size] × [y0, y0 + n·size],
// two triangles per square, facing +z.
inline Mesh Grid(int n, float size, float x0 = 0.0f, float y0 = 0.0f, float height = 0.0f) {
  Mesh m;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) m.vertices.push_back(GePoint3{x0 + i * size, y0 + j * size, height});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const uint16_t a = uint16_t(j * (n + 1) + i), b = uint16_t(a + 1), c = uint16_t(a + n + 1), d = uint16_t(c + 1);
      m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
    }
  return m;
}

// count independent triangles with corners within range of the origin and edges up to size.
inline Mesh RandomSoup(uint32_t seed, int count, float range, float size) {
  distref::ShapeSource source(seed);
  Mesh m;
  for (int k = 0; k < count; ++k) {
    const GePoint3 p = source.Point(range);
    m.vertices.push_back(p);
    m.vertices.push_back(p + source.Point(size));
    m.vertices.push_back(p + source.Point(size));
    const uint16_t first = uint16_t(3 * k);
    m.indices.insert(m.indices.end(), {first, uint16_t(first + 1), uint16_t(first + 2)});
  }
  return m;
}

struct RayHit {
  uint16_t triangle;
  double t;
};

// Every triangle the half-line origin + t·direction (t ≥ 0) meets, by its plane and the signs of
// the three edge volumes; with front only, triangles facing away (normal · direction ≥ 0) are
// skipped. In triangle order.
inline std::vector<RayHit> RayHits(const Mesh& m, const GePoint3& origin, const GePoint3& direction, bool frontOnly) {
  std::vector<RayHit> hits;
  const P3 o = Of(origin), d = Of(direction);
  for (uint16_t k = 0; k < m.TriangleCount(); ++k) {
    const P3 v0 = Of(m.Corner(k, 0)), v1 = Of(m.Corner(k, 1)), v2 = Of(m.Corner(k, 2));
    const P3 n = boxref::Cross(v1 - v0, v2 - v0);
    const double facing = Dot(n, d);
    if (std::fabs(facing) < 1e-12 || (frontOnly && facing >= 0)) continue;
    const double t = Dot(n, v0 - o) / facing;
    if (t < 0) continue;
    const P3 p = o + t * d;
    const double a = Dot(boxref::Cross(v1 - v0, p - v0), n), b = Dot(boxref::Cross(v2 - v1, p - v1), n),
                 c = Dot(boxref::Cross(v0 - v2, p - v2), n);
    if (a >= 0 && b >= 0 && c >= 0) hits.push_back(RayHit{k, t});
  }
  return hits;
}

// The signed separation of two triangles moving with their velocities, at time t.
inline double TriangleSeparation(const Mesh& a, uint16_t ta, const GePoint3& va, const Mesh& b, uint16_t tb,
                                 const GePoint3& vb, double t) {
  return boxref::Separation(boxref::TriangleAt(a.Corner(ta, 0), a.Corner(ta, 1), a.Corner(ta, 2), va, t),
                            boxref::TriangleAt(b.Corner(tb, 0), b.Corner(tb, 1), b.Corner(tb, 2), vb, t));
}

// The first time in [0, tmax] two moving triangles meet (negative: never).
// Pairs whose bounding spheres never come within reach over the interval are answered at once.
inline double TriangleFirstContact(const Mesh& a, uint16_t ta, const GePoint3& va, const Mesh& b, uint16_t tb,
                                   const GePoint3& vb, double tmax) {
  auto sphere = [](const Mesh& m, uint16_t t, P3& centre, double& radius) {
    centre = (1.0 / 3) * (Of(m.Corner(t, 0)) + Of(m.Corner(t, 1)) + Of(m.Corner(t, 2)));
    radius = 0;
    for (int k = 0; k < 3; ++k) radius = std::max(radius, std::sqrt(distref::Sqr(Of(m.Corner(t, k)) - centre)));
  };
  P3 ca, cb;
  double ra, rb;
  sphere(a, ta, ca, ra);
  sphere(b, tb, cb, rb);
  const P3 d = cb - ca, w = Of(vb) - Of(va);
  const double ww = distref::Sqr(w);
  const double at = ww > 0 ? std::clamp(-Dot(d, w) / ww, 0.0, tmax) : 0.0;
  if (std::sqrt(distref::Sqr(d + at * w)) > ra + rb + 1e-6) return -1.0;
  return boxref::FirstOverlap([&](double t) { return TriangleSeparation(a, ta, va, b, tb, vb, t); }, tmax);
}

}  // namespace meshref
