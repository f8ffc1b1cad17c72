// Skinned shapes built in code for the sample characters and their armour: a mesh that keeps
// each vertex's bone weights beside its geometry, open tubes and ellipsoids facing out.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "tools/nif/WorldModels.h"

// A skinned mesh under construction: geometry plus each vertex's bones (of any kind of bone key)
// and weights.
template <class Bone>
struct SkinnedMeshOf {
  MeshBuilder mesh;
  std::vector<std::vector<std::pair<Bone, float>>> weights;

  uint16_t Vertex(const GePoint3& p, const GePoint3& n, float u, float v, std::vector<std::pair<Bone, float>> w) {
    weights.push_back(std::move(w));
    return mesh.Vertex(p, n, u, v);
  }
};

// 0 below e0, 1 beyond e1 (either way round), smooth between.
inline float SmoothRamp(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

constexpr float kSkinnedShapePi = 3.14159265f;

// A tube along z from z0 down or up to z1 around (x, y), elliptical (ry = squash × rx), its radius
// at height z from `radius`, its vertices weighted by `weigh` (z), `slices` round.
template <class Bone, class Radius, class Weigh>
void SkinnedTube(SkinnedMeshOf<Bone>& m, float x, float y, float z0, float z1, float squash, uint32_t rings,
                 Radius radius, Weigh weigh, uint32_t slices = 10) {
  const uint16_t first = uint16_t(m.mesh.VertexCount());
  for (uint32_t j = 0; j <= rings; ++j) {
    const float z = z0 + (z1 - z0) * float(j) / float(rings);
    const float r = radius(z);
    for (uint32_t i = 0; i <= slices; ++i) {
      const float a = 2.0f * kSkinnedShapePi * float(i % slices) / float(slices);
      const float c = std::cos(a), s = std::sin(a);
      m.Vertex(GePoint3{x + r * c, y + r * squash * s, z}, GePoint3{c, s, 0.0f}, float(i) / float(slices),
               float(j) / float(rings), weigh(z));
    }
  }
  const uint32_t row = slices + 1;
  const bool up = z1 > z0;
  for (uint32_t j = 0; j < rings; ++j)
    for (uint32_t i = 0; i < slices; ++i) {
      const uint16_t a = uint16_t(first + j * row + i), b = uint16_t(a + 1), c = uint16_t(a + row), d = uint16_t(c + 1);
      if (up) {
        m.mesh.Triangle(a, b, d);
        m.mesh.Triangle(a, d, c);
      } else {
        m.mesh.Triangle(a, d, b);
        m.mesh.Triangle(a, c, d);
      }
    }
}

// An ellipsoid around centre on one bone, `slices` round and `stacks` from top to bottom.
template <class Bone>
void SkinnedBlob(SkinnedMeshOf<Bone>& m, const GePoint3& centre, float rx, float ry, float rz, Bone bone,
                 uint32_t slices = 10, uint32_t stacks = 7) {
  const uint16_t first = uint16_t(m.mesh.VertexCount());
  for (uint32_t j = 0; j <= stacks; ++j) {
    const float phi = kSkinnedShapePi * float(j) / float(stacks);
    for (uint32_t i = 0; i <= slices; ++i) {
      const float theta = 2.0f * kSkinnedShapePi * float(i % slices) / float(slices);
      const GePoint3 d{std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi)};
      m.Vertex(GePoint3{centre.x + rx * d.x, centre.y + ry * d.y, centre.z + rz * d.z}, d, float(i) / float(slices),
               float(j) / float(stacks), {{bone, 1.0f}});
    }
  }
  const uint32_t row = slices + 1;
  for (uint32_t j = 0; j < stacks; ++j)
    for (uint32_t i = 0; i < slices; ++i) {
      const uint16_t a = uint16_t(first + j * row + i), b = uint16_t(a + 1), c = uint16_t(a + row), d = uint16_t(c + 1);
      m.mesh.Triangle(a, c, b);
      m.mesh.Triangle(b, c, d);
    }
}
