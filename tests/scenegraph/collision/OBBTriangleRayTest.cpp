#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "scenegraph/collision/NiOBBTree.h"
#include "scenegraph/core/special/NiRayPicker.h"
#include "tests/support/CollisionTestSupport.h"
#include "tests/support/ContactReference.h"
#include "tests/support/MeshReference.h"

namespace {

using meshref::Mesh;
using OBBTriangleContacts = collisiontest::LibraryTest;
using OBBRayQueries = collisiontest::LibraryTest;

struct Tri {
  GePoint3 v[3];
  const GePoint3* p[3] = {&v[0], &v[1], &v[2]};
  Tri(GePoint3 a, GePoint3 b, GePoint3 c) : v{a, b, c} {}
  Tri(const Tri&) = delete;
};

bool OnSegment(const GePoint3& p, const GePoint3& a, const GePoint3& b) {
  return contactref::PointSegment(distref::Of(p), distref::Of(a), distref::Of(b - a)) < 1e-5;
}

TEST_F(OBBTriangleContacts, FirstContactsOfTrianglePairs) {
  const float none = 3.4028235e38f;
  struct Case {
    const char* name;
    GePoint3 p0, p1, p2, q0, q1, q2, v;
    float T;
    bool found;
    float time;
  } cases[] = {
      // P stands upright through Q: its edges cross Q's plane inside Q at time 0.
      {"resting crossing pair", {0.2f, 0.2f, -1}, {0.2f, 0.2f, 1}, {0.4f, 0.2f, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
       {0, 0, 0}, 1, true, 0},
      {"parallel apart at rest", {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, false,
       0},
      // P lies flat 1 above Q and falls with speed 2: its plane reaches Q's at time 0.5.
      {"face first", {0.1f, 0.1f, 1}, {0.5f, 0.1f, 1}, {0.1f, 0.5f, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
       {0, 0, -2}, 1, true, 0.5f},
      // P's lowest corner leads: it touches first, before the rest of P.
      {"corner first", {0.2f, 0.2f, 1}, {0.6f, 0.2f, 2}, {0.2f, 0.6f, 2}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
       {0, 0, -1}, 3, true, 1},
      {"falls short of the interval", {0.1f, 0.1f, 1}, {0.5f, 0.1f, 1}, {0.1f, 0.5f, 1}, {0, 0, 0}, {1, 0, 0},
       {0, 1, 0}, {0, 0, -1}, 0.5f, false, 0},
      {"passes beside", {3, 3, 1}, {3.5f, 3, 1}, {3, 3.5f, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -2}, 1, false,
       0},
      // Q without area has no plane: no contact rather than one at time 0 everywhere.
      {"degenerate other", {0.2f, 0.2f, -1}, {0.2f, 0.2f, 1}, {0.4f, 0.2f, 1}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0},
       {0, 0, 0}, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tri p(c.p0, c.p1, c.p2), q(c.q0, c.q1, c.q2);
    float earliest = none;
    GePoint3 point;
    EXPECT_EQ(NiTriTriFirstContact(p.p, q.p, c.v, c.T, earliest, point), c.found);
    if (!c.found) continue;
    EXPECT_NEAR(earliest, c.time, 1e-5f);
    EXPECT_LE(earliest, c.T);
    // The point is where P stands at that time and lies on Q.
    const GePoint3 moved = earliest * c.v;
    EXPECT_LT(contactref::PointTriangle(distref::Of(point), distref::Of(c.q0), distref::Of(c.q1), distref::Of(c.q2)),
              1e-5);
    EXPECT_LT(contactref::PointTriangle(distref::Of(point), distref::Of(c.p0 + moved), distref::Of(c.p1 + moved),
                                        distref::Of(c.p2 + moved)),
              1e-5);
  }
  // Resting crossing: the point is on one of P's edges.
  Tri p(cases[0].p0, cases[0].p1, cases[0].p2), q(cases[0].q0, cases[0].q1, cases[0].q2);
  float earliest = none;
  GePoint3 point;
  ASSERT_TRUE(NiTriTriFirstContact(p.p, q.p, GePoint3{}, 1, earliest, point));
  EXPECT_TRUE(OnSegment(point, p.v[0], p.v[1]) || OnSegment(point, p.v[0], p.v[2]) || OnSegment(point, p.v[1], p.v[2]));
}

TEST_F(OBBTriangleContacts, SweptEdgesMeetThePlaneAtTheirSides) {
  const GePoint3 n{0, 0, 1};
  float t0 = -1, t1 = -1;
  GePoint3 p0, p1;
  // An edge lying in the plane at time 0: both ends, both at 0.
  ASSERT_TRUE(NiSweptEdgePlane(2, n, 0, GePoint3{0, 0, 1}, GePoint3{0, 0, 0}, GePoint3{1, 0, 0}, t0, p0, t1, p1));
  EXPECT_EQ(t0, 0.0f);
  EXPECT_EQ(t1, 0.0f);
  EXPECT_TRUE(p0 == (GePoint3{0, 0, 0}) && p1 == (GePoint3{1, 0, 0}));
  // A tilted edge falling through: the lower end meets first, the upper one later.
  ASSERT_TRUE(NiSweptEdgePlane(4, n, 0, GePoint3{0, 0, -1}, GePoint3{0, 0, 1}, GePoint3{1, 0, 3}, t0, p0, t1, p1));
  EXPECT_FLOAT_EQ(t0, 1.0f);
  EXPECT_FLOAT_EQ(t1, 3.0f);
  EXPECT_TRUE(collisiontest::Near(p0, GePoint3{0, 0, 0}, 1e-6f));
  EXPECT_TRUE(collisiontest::Near(p1, GePoint3{1, 0, 0}, 1e-6f));
  // Moving away: no meeting.
  EXPECT_FALSE(NiSweptEdgePlane(4, n, 0, GePoint3{0, 0, 1}, GePoint3{0, 0, 1}, GePoint3{1, 0, 3}, t0, p0, t1, p1));
}

// ---- rays

struct RayTree {
  Mesh mesh;
  std::vector<GePoint3> world;
  std::unique_ptr<NiOBBTree> tree;
  explicit RayTree(Mesh m) : mesh(std::move(m)), world(mesh.vertices) {
    tree.reset(new NiOBBTree(mesh.TriangleCount(), mesh.indices.data(), mesh.vertices.data(), world.data(), 1));
  }
};

std::vector<double> Distances(const NiRayPickResults& results) {
  std::vector<double> out;
  for (uint32_t i = 0; i < results.GetValidCount(); ++i) out.push_back(results.GetAt(i)->distance);
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(OBBRayQueries, TreeQueryFindsWhatTheAllTrianglesReferenceFinds) {
  distref::ShapeSource source(77);
  int hits = 0;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    RayTree t(meshref::RandomSoup(seed, 300, 4.0f, 1.5f));
    for (int r = 0; r < 40; ++r) {
      // Origins inside and outside the mesh's box; both facings.
      const GePoint3 origin = source.Point(r % 2 ? 3.0f : 8.0f);
      const GePoint3 direction = source.Point(1.0f);
      const bool frontOnly = r % 4 < 2;
      NiRayPicker picker;
      picker.SetFrontOnly(frontOnly);
      bool hit = false;
      EXPECT_EQ(t.tree->FindRayIntersections(origin, direction, picker, hit, nullptr, 0), 0);
      std::vector<double> reference;
      for (const meshref::RayHit& h : meshref::RayHits(t.mesh, origin, direction, frontOnly))
        reference.push_back(h.t);
      std::sort(reference.begin(), reference.end());
      const std::vector<double> found = Distances(picker.GetResults());
      EXPECT_EQ(hit, !found.empty());
      // Hits grazing an edge may go either way: compare counts within one and distances in order.
      ASSERT_LE(std::abs(int(found.size()) - int(reference.size())), 1) << "seed " << seed << " ray " << r;
      if (found.size() != reference.size()) continue;
      for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], reference[i], 1e-3 * (1 + reference[i]));
      hits += int(found.size());
    }
  }
  EXPECT_GT(hits, 50) << "the rays should meet the soups";
}

TEST_F(OBBRayQueries, RecordsAndTheHitFlag) {
  RayTree t(meshref::Grid(4, 1.0f));  // z = 0, facing +z
  struct Case {
    const char* name;
    GePoint3 origin, direction;
    bool frontOnly;
    size_t records;
  } cases[] = {
      {"from above", {1.5f, 2.25f, 5}, {0, 0, -1}, true, 1},
      {"from below, front only", {1.5f, 2.25f, -5}, {0, 0, 1}, true, 0},
      {"from below, both sides", {1.5f, 2.25f, -5}, {0, 0, 1}, false, 1},
      {"starting on the grid (inside a flat leaf box)", {1.5f, 2.25f, 0}, {0, 0, -1}, true, 1},
      {"parallel to the grid above it", {-1, 2.25f, 0.5f}, {1, 0, 0}, false, 0},
      {"away from the grid", {1.5f, 2.25f, 5}, {0, 0, 1}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiRayPicker picker;
    picker.SetFrontOnly(c.frontOnly);
    picker.SetReturnNormal(true);
    bool hit = true;  // the query clears it
    t.tree->FindRayIntersections(c.origin, c.direction, picker, hit, nullptr, 0);
    ASSERT_EQ(picker.GetResults().GetValidCount(), c.records);
    EXPECT_EQ(hit, c.records > 0);
    if (c.records == 0) continue;
    const NiRayPickRecord* record = picker.GetResults().GetAt(0);
    EXPECT_NEAR(record->intersection.z, 0.0f, 1e-6f);
    EXPECT_NEAR(record->distance, std::fabs(c.origin.z), 1e-5f);
    EXPECT_TRUE(collisiontest::Near(record->normal, GePoint3{0, 0, 1}, 1e-6f));
  }
  // A leaf that misses after another leaf hit leaves the flag set.
  RayTree square(meshref::Grid(1, 1.0f));
  NiOBBTreeNode* top = square.tree->GetTop();
  ASSERT_TRUE(top->GetChild(0) && top->GetChild(1));
  size_t records = 0;
  for (NiOBBTreeNode* leaf : {top->GetChild(0), top->GetChild(1)}) {
    NiRayPicker picker;
    bool hit = true;
    leaf->FindRayIntersections(GePoint3{0.75f, 0.25f, 1}, GePoint3{0, 0, -1}, picker, hit, nullptr, 0);
    EXPECT_TRUE(hit);
    records += picker.GetResults().GetValidCount();
  }
  EXPECT_EQ(records, 1u) << "one of the two triangles is hit";
}

}  // namespace
