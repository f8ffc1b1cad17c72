#include "engine/scene/GeChunkGroundPick.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/entity/GeEntity.h"
#include "engine/scene/GeMapHeightData.h"

namespace {

constexpr int32_t kSide = 17;
constexpr int32_t kCells = 16;

GePoint3 Sub(const GePoint3& a, const GePoint3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
GePoint3 Cross(const GePoint3& a, const GePoint3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const GePoint3& a, const GePoint3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Ray against one triangle (Möller-Trumbore); front only refuses faces turned away from the ray.
bool RayTriangle(const GePoint3& o, const GePoint3& d, const GePoint3& p0, const GePoint3& p1, const GePoint3& p2,
                 bool frontOnly, float& t, GePoint3& normal) {
  const GePoint3 e1 = Sub(p1, p0), e2 = Sub(p2, p0);
  normal = Cross(e1, e2);
  const float facing = Dot(normal, d);
  if (frontOnly && facing >= 0.0f) return false;
  const GePoint3 p = Cross(d, e2);
  const float det = Dot(e1, p);
  if (std::fabs(det) < 1e-12f) return false;
  const float inv = 1.0f / det;
  const GePoint3 s = Sub(o, p0);
  const float u = Dot(s, p) * inv;
  if (u < 0.0f || u > 1.0f) return false;
  const GePoint3 q = Cross(s, e1);
  const float v = Dot(d, q) * inv;
  if (v < 0.0f || u + v > 1.0f) return false;
  t = Dot(e2, q) * inv;
  return t >= 0.0f;
}

}  // namespace

void GeChunkPickNode::Build(const GePoint3& boxCentre, const GePoint3& halfExtents) {
  centre = boxCentre;
  extents = halfExtents;
  colour[0] = 0.5f + float(rand() % 50) / 100.0f;
  colour[1] = 0.5f + float(rand() % 50) / 100.0f;
  colour[2] = 0.0f;
}

bool GeChunkPickNode::Hits(const GePoint3& origin, const GePoint3& direction) const {
  const float o[3] = {origin.x - centre.x, origin.y - centre.y, origin.z - centre.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  const float e[3] = {std::fabs(extents.x), std::fabs(extents.y), std::fabs(extents.z)};
  float near = 0.0f, far = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) {
      if (o[i] < -e[i] || o[i] > e[i]) return false;
      continue;
    }
    float a = (-e[i] - o[i]) / d[i], b = (e[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    if (a > near) near = a;
    if (b < far) far = b;
    if (near > far) return false;
  }
  return true;
}

const std::vector<uint16_t>& GeChunkGroundPick::SharedIndices() {
  static const std::vector<uint16_t> table = [] {
    std::vector<uint16_t> t;
    t.reserve(kCells * kCells * 6);
    for (int32_t r = 0; r < kCells; ++r) {
      for (int32_t c = 0; c < kCells; ++c) {
        const uint16_t l = uint16_t(kSide * r + c);
        for (uint16_t i : {l, uint16_t(l + 18), uint16_t(l + 17), l, uint16_t(l + 1), uint16_t(l + 18)}) t.push_back(i);
      }
    }
    return t;
  }();
  return table;
}

bool GeChunkGroundPick::Build(const GeMapHeightData* heights, int32_t row, int32_t column) {
  if (!heights) return false;
  std::vector<GePoint3> vertices(size_t(kSide * kSide));
  if (!heights->FillChunkPositions(column, row, vertices.data())) return false;
  m_vertices = std::move(vertices);
  m_indices = SharedIndices();
  return true;
}

bool GeChunkGroundPick::Pick(const GeChunkPickNode* node, const GePoint3& origin, const GePoint3& direction,
                             bool returnNormal, GeRayHit& hit) {
  if (!node || !node->Hits(origin, direction)) return false;
  ++m_meshTests;
  bool found = false;
  float best = std::numeric_limits<float>::max();
  GePoint3 bestNormal;
  for (size_t i = 0; i + 2 < m_indices.size(); i += 3) {
    float t = 0.0f;
    GePoint3 normal;
    if (!RayTriangle(origin, direction, m_vertices[m_indices[i]], m_vertices[m_indices[i + 1]],
                     m_vertices[m_indices[i + 2]], true, t, normal))
      continue;
    if (t < best) {
      best = t;
      bestNormal = normal;
      found = true;
    }
  }
  if (!found) return false;
  hit.distance = best;
  hit.point = {origin.x + direction.x * best, origin.y + direction.y * best, origin.z + direction.z * best};
  hit.normal = {};
  if (returnNormal) {
    const float len = std::sqrt(Dot(bestNormal, bestNormal));
    if (len > 0.0f) hit.normal = {bestNormal.x / len, bestNormal.y / len, bestNormal.z / len};
  }
  return true;
}

bool GeChunkGroundPick::RayPick(const GePoint3& origin, const GeChunkPickNode* node, const GePoint3& direction,
                                GePoint3& point, GePoint3& normal) {
  GeRayHit hit;
  if (!Pick(node, origin, direction, true, hit)) return false;
  point = hit.point;
  normal = hit.normal;
  return true;
}

bool GeChunkGroundPick::HeightAt(float x, float y, const GeChunkPickNode* node, float& height) {
  GeRayHit hit;
  if (!Pick(node, {x, y, 999999.0f}, {0.0f, 0.0f, -1.0f}, false, hit)) return false;
  height = hit.point.z;
  return true;
}

GeActor* PickActorByRay(const GePoint3& origin, const GePoint3& direction, GeActor* actor, float tolerance) {
  return actor && actor->Pick(origin, direction, tolerance) ? actor : nullptr;
}
