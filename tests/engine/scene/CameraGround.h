// A scene map of analytic ground for the scene camera: heights from a function and picks against
// a list of triangles (both windings), and the camera that collides with it.
#pragma once
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneCamera.h"

namespace cameratest {

struct Triangle {
  GePoint3 a, b, c;
};

class FakeGround : public GeScene {
public:
  // Heights inside the square of half side `extent` around the origin; none outside.
  FakeGround(std::function<float(float, float)> height, std::vector<Triangle> triangles, float extent = 8000.0f)
      : m_height(std::move(height)), m_triangles(std::move(triangles)), m_extent(extent) {}

  // z = slope · x + lift, as two triangles over the square.
  static FakeGround Plane(float slope, float lift, float extent = 8000.0f) {
    const auto z = [=](float x) { return slope * x + lift; };
    const GePoint3 p0{-extent, -extent, z(-extent)}, p1{extent, -extent, z(extent)}, p2{extent, extent, z(extent)},
        p3{-extent, extent, z(-extent)};
    return FakeGround([=](float x, float) { return z(x); }, {{p0, p1, p2}, {p0, p2, p3}}, extent);
  }
  // Flat ground at 0 with a wall of the height standing on x in [from, to] (faces and top).
  static FakeGround Wall(float from, float to, float height, float extent = 8000.0f) {
    FakeGround g = Plane(0.0f, 0.0f, extent);
    g.m_height = [=](float x, float) { return x >= from && x <= to ? height : 0.0f; };
    for (float x : {from, to}) {
      const GePoint3 q0{x, -extent, 0}, q1{x, extent, 0}, q2{x, extent, height}, q3{x, -extent, height};
      g.m_triangles.push_back({q0, q1, q2});
      g.m_triangles.push_back({q0, q2, q3});
    }
    const GePoint3 t0{from, -extent, height}, t1{to, -extent, height}, t2{to, extent, height}, t3{from, extent, height};
    g.m_triangles.push_back({t0, t1, t2});
    g.m_triangles.push_back({t0, t2, t3});
    return g;
  }
  // z = height(x, y) sampled on a grid of the step, two triangles a cell.
  static FakeGround Grid(std::function<float(float, float)> height, float extent, float step) {
    std::vector<Triangle> triangles;
    for (float x = -extent; x < extent; x += step) {
      for (float y = -extent; y < extent; y += step) {
        const GePoint3 p0{x, y, height(x, y)}, p1{x + step, y, height(x + step, y)},
            p2{x + step, y + step, height(x + step, y + step)}, p3{x, y + step, height(x, y + step)};
        triangles.push_back({p0, p1, p2});
        triangles.push_back({p0, p2, p3});
      }
    }
    return FakeGround(std::move(height), std::move(triangles), extent);
  }

  bool GetHeight(float x, float y, float& height) override {
    ++heights;
    if (!(std::fabs(x) <= m_extent && std::fabs(y) <= m_extent)) return false;
    height = m_height(x, y);
    return true;
  }
  bool PickGround(const GePoint3& origin, const GePoint3& direction, GePoint3& out) override {
    ++picks;
    float best = -1.0f;
    for (const Triangle& t : m_triangles) {
      const GePoint3 e1 = t.b - t.a, e2 = t.c - t.a;
      const GePoint3 p = Cross(direction, e2);
      const float det = e1.Dot(p);
      if (std::fabs(det) < 1e-12f) continue;
      const float inv = 1.0f / det;
      const GePoint3 s = origin - t.a;
      const float u = s.Dot(p) * inv;
      if (u < 0.0f || u > 1.0f) continue;
      const GePoint3 q = Cross(s, e1);
      const float v = direction.Dot(q) * inv;
      if (v < 0.0f || u + v > 1.0f) continue;
      const float d = e2.Dot(q) * inv;
      if (d >= 0.0f && (best < 0.0f || d < best)) best = d;
    }
    if (best < 0.0f) return false;
    out = origin + direction * best;
    return true;
  }

  void AddActor(GeActor*) override {}
  void RemoveActor(GeActor*) override {}
  void EnableActorFarVisual(bool) override {}
  void AttachObject(GeSceneAttachable*) override {}
  uint32_t DetachObject(GeSceneAttachable*) override { return 0; }
  void AddResidueEffect(GeEffect*) override {}
  MapPickResult PickAtScreen(int32_t, int32_t, bool) override { return {}; }
  bool RayHitsActor(int32_t, int32_t, GeActor*) override { return false; }
  bool GetGroundNormal(float, float, GePoint3&) override { return false; }
  uint8_t GetAreaFlags(float, float) override { return 0; }
  bool GetChunkHeightVertices(GePoint3*, int32_t, int32_t) override { return false; }
  int32_t GetCollisionLayerSide() override { return 0; }
  const uint8_t* GetCollisionLayer() override { return nullptr; }
  float GetMapSize() override { return 2.0f * m_extent; }
  float GetChunkSize() override { return m_extent; }

  uint32_t heights = 0;
  uint32_t picks = 0;

private:
  static GePoint3 Cross(const GePoint3& a, const GePoint3& b) {
    return GePoint3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }

  std::function<float(float, float)> m_height;
  std::vector<Triangle> m_triangles;
  float m_extent;
};

// The scene camera colliding with the ground it is given (none: no collision).
class GroundCamera : public GeSceneCameraImpl {
public:
  GeScene* ground = nullptr;
  std::vector<GeActor*> actors;  // the map's actors the operators look for by id

  GeActor* FindSceneActor(uint32_t id) const override { return GeSceneActorList::FindById(actors, id); }

protected:
  GeScene* GetCollisionScene() const override { return ground; }
};

}  // namespace cameratest
