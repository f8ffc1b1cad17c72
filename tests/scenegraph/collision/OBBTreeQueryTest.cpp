#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/collision/NiOBBTree.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiNode.h"
#include "tests/support/CollisionTestSupport.h"
#include "tests/support/ContactReference.h"
#include "tests/support/MeshReference.h"

namespace {

using meshref::Mesh;

// What the callbacks saw, and what they answer.
struct Seen {
  NiAVObject* self;  // the object whose callback ran
  NiCollisionContact contact;
};
std::vector<Seen> g_seen;
int32_t g_answer = 0;

NiAVObject* g_ownerA = nullptr;
int32_t CallbackA(NiCollisionContact& c) {
  g_seen.push_back({g_ownerA, c});
  return g_answer;
}
NiAVObject* g_ownerB = nullptr;
int32_t CallbackB(NiCollisionContact& c) {
  g_seen.push_back({g_ownerB, c});
  return 0;
}

template <class T>
T* QueryTestArray(const std::vector<T>& values) {
  T* array = NiAlloc<T>(values.empty() ? 1 : values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

// A mesh object placed in the world with its collision data and tree.
struct Body {
  Mesh mesh;
  NiPointer<NiTriShape> shape;
  NiPointer<NiCollisionData> data;
  NiOBBTree* tree = nullptr;

  Body(Mesh m, const GeTransform& place) : mesh(std::move(m)) {
    shape = new NiTriShape(new NiTriShapeData(uint16_t(mesh.vertices.size()), QueryTestArray(mesh.vertices), nullptr,
                                              nullptr, nullptr, 0, 0, mesh.TriangleCount(),
                                              QueryTestArray(mesh.indices)));
    shape->SetRotate(place.rotation);
    shape->SetTranslate(place.translate);
    shape->SetScale(place.scale);
    shape->Update(0);
    data = new NiCollisionData(shape);
    data->CreateOBBTree(1);
    tree = data->GetOBBTree();
    // The world boxes follow the placement from the first query on.
    if (tree) tree->SetRevision(1);
  }
  // The mesh as it stands in the world.
  Mesh World() const {
    Mesh w = mesh;
    for (size_t i = 0; i < w.vertices.size(); ++i) w.vertices[i] = data->GetWorldVertices()[i];
    return w;
  }
  int TriangleOf(const GePoint3* const* v) const {
    const GePoint3* base = data->GetWorldVertices();
    for (uint16_t k = 0; k < mesh.TriangleCount(); ++k) {
      bool same = true;
      for (int c = 0; c < 3; ++c) same = same && v[c] == base + mesh.indices[3 * k + c];
      if (same) return k;
    }
    return -1;
  }
};

GeTransform At(const GePoint3& translate) {
  GeTransform t;
  t.translate = translate;
  return t;
}

// A 2 x 2 grid standing upright in the plane x = 0.7, crossing the flat grid at z = 0.
GeTransform Upright() {
  GeTransform t;
  t.rotation.MakeYRotation(1.5707964f);
  // Whichever way the turn takes x, the grid spans z in [-1, 1].
  const float zOfX = (t.rotation * GePoint3{1, 0, 0}).z;
  t.translate = {0.7f, 0.1f, zOfX < 0 ? 1.0f : -1.0f};
  return t;
}

class OBBTreeQueries : public collisiontest::LibraryTest {
protected:
  void SetUp() override {
    LibraryTest::SetUp();
    g_seen.clear();
    g_answer = 0;
  }
  void Watch(Body& a, Body& b) {
    g_ownerA = a.shape;
    g_ownerB = b.shape;
    a.data->SetCollideCallback(CallbackA);
    b.data->SetCollideCallback(CallbackB);
  }
  int32_t Find(Body& a, Body& b, int32_t depthA, int32_t depthB, bool& collided) {
    return a.tree->FindCollisions(b.tree, a.shape, b.shape, a.shape, b.shape, depthA, depthB, collided);
  }
  // The contacts side A's callback saw.
  std::vector<NiCollisionContact> ContactsOfA() const {
    std::vector<NiCollisionContact> out;
    for (const Seen& s : g_seen)
      if (s.self == g_ownerA) out.push_back(s.contact);
    return out;
  }
};

TEST_F(OBBTreeQueries, TopsApartMeetNothingAndVisitNoChild) {
  Body a(meshref::Grid(2, 1.0f), At({0, 0, 0}));
  Body b(meshref::Grid(2, 1.0f), At({10, 0, 0}));
  Watch(a, b);
  EXPECT_FALSE(a.tree->TestCollision(b.tree, a.shape, b.shape, -1, -1));
  bool collided = false;
  EXPECT_EQ(Find(a, b, -1, -1, collided), 0);
  EXPECT_FALSE(collided);
  EXPECT_TRUE(g_seen.empty());
  for (Body* body : {&a, &b}) {
    EXPECT_EQ(body->tree->GetTop()->GetRevision(), 1) << "the tops were placed";
    EXPECT_EQ(body->tree->GetTop()->GetChild(0)->GetRevision(), 0) << "no child was visited";
  }
  // A tree against itself answers at once.
  EXPECT_FALSE(a.tree->TestCollision(a.tree, a.shape, a.shape, -1, -1));
  EXPECT_EQ(a.tree->FindCollisions(a.tree, a.shape, a.shape, a.shape, a.shape, -1, -1, collided), 0);
  EXPECT_FALSE(collided);
}

// Two resting meshes that cross: the budgets decide between box and triangle contacts, the
// callbacks' answers whether the search goes on.
TEST_F(OBBTreeQueries, BudgetsAndAnswersShapeTheContactsOfCrossingMeshes) {
  struct Case {
    const char* name;
    int32_t depthA, depthB, answer;
    int32_t result;
    bool triangles;     // triangle contacts rather than box contacts
    bool single;        // exactly one contact
  } cases[] = {
      {"budgets 0 and 0: the tops", 0, 0, 0, 0, false, true},
      {"budget 1 and 1: boxes below the tops", 1, 1, 0, 0, false, false},
      {"unlimited: triangles", -1, -1, 0, 0, true, false},
      {"unlimited, first answer 1 stops", -1, -1, 1, 1, true, true},
      {"unlimited, first answer 2 stops", -1, -1, 2, 2, true, true},
      {"A unlimited, B 0: leaves of A against B's top", -1, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_seen.clear();
    g_answer = c.answer;
    Body a(meshref::Grid(2, 1.0f), At({0, 0, 0}));
    Body b(meshref::Grid(2, 1.0f), Upright());
    Watch(a, b);
    EXPECT_TRUE(a.tree->TestCollision(b.tree, a.shape, b.shape, c.depthA, c.depthB));
    bool collided = false;
    EXPECT_EQ(Find(a, b, c.depthA, c.depthB, collided), c.result);
    EXPECT_TRUE(collided);
    const std::vector<NiCollisionContact> contacts = ContactsOfA();
    ASSERT_FALSE(contacts.empty());
    EXPECT_EQ(g_seen.size(), 2 * contacts.size()) << "both sides are asked, also after a stop";
    if (c.single) {
      EXPECT_EQ(contacts.size(), 1u);
    }
    for (const NiCollisionContact& k : contacts) {
      EXPECT_EQ(k.time, 0.0f) << "at rest";
      EXPECT_EQ(k.triangleA != nullptr, c.triangles);
      EXPECT_EQ(k.triangleB != nullptr, c.triangles);
    }
    if (c.depthA == 0) {
      const GePoint3 mid = (a.tree->GetTop()->GetBox().m_kWorld.centre + b.tree->GetTop()->GetBox().m_kWorld.centre) *
                           0.5f;
      EXPECT_TRUE(collisiontest::Near(contacts[0].point, mid, 1e-5f));
    }
    if (c.triangles && !c.single) {
      // Every pair of crossing triangles is reported (the brute force over all pairs), and only
      // pairs that meet; each point lies on both triangles.
      const Mesh wa = a.World(), wb = b.World();
      std::set<std::pair<int, int>> reported;
      for (const NiCollisionContact& k : contacts) {
        const int ta = a.TriangleOf(k.triangleA), tb = b.TriangleOf(k.triangleB);
        reported.insert({ta, tb});
        const GePoint3 none;
        EXPECT_LT(meshref::TriangleSeparation(wa, uint16_t(ta), none, wb, uint16_t(tb), none, 0.0), 1e-4);
        EXPECT_LT(contactref::PointTriangle(distref::Of(k.point), distref::Of(wb.Corner(uint16_t(tb), 0)),
                                            distref::Of(wb.Corner(uint16_t(tb), 1)),
                                            distref::Of(wb.Corner(uint16_t(tb), 2))),
                  1e-4);
      }
      for (uint16_t ta = 0; ta < wa.TriangleCount(); ++ta)
        for (uint16_t tb = 0; tb < wb.TriangleCount(); ++tb)
          if (meshref::TriangleSeparation(wa, ta, GePoint3{}, wb, tb, GePoint3{}, 0.0) < -1e-4) {
            EXPECT_TRUE(reported.count({ta, tb})) << ta << " against " << tb;
          }
    }
  }
}

// Seeded random meshes moving through each other: the earliest contact reported with unlimited
// budgets is the earliest first contact over all triangle pairs.
TEST_F(OBBTreeQueries, EarliestTriangleContactMatchesTheBruteForce) {
  int meetings = 0;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    g_seen.clear();
    Body a(meshref::RandomSoup(seed, 24, 1.5f, 1.0f), At({0, 0, 0}));
    Body b(meshref::RandomSoup(seed + 100, 24, 1.5f, 1.0f), At({6, 0.3f, -0.2f}));
    Watch(a, b);
    const GePoint3 va{0.5f, 0, 0}, vb{-3.0f, 0, 0.1f};
    a.tree->SetVelocity(va);
    b.tree->SetVelocity(vb);
    a.tree->SetIntervalEnd(2.0f);
    b.tree->SetIntervalEnd(2.0f);
    bool collided = false;
    EXPECT_EQ(Find(a, b, -1, -1, collided), 0);
    const Mesh wa = a.World(), wb = b.World();
    double reference = -1;
    for (uint16_t ta = 0; ta < wa.TriangleCount(); ++ta)
      for (uint16_t tb = 0; tb < wb.TriangleCount(); ++tb) {
        const double t = meshref::TriangleFirstContact(wa, ta, va, wb, tb, vb, 2.0);
        if (t >= 0 && (reference < 0 || t < reference)) reference = t;
      }
    const std::vector<NiCollisionContact> contacts = ContactsOfA();
    EXPECT_EQ(collided, !contacts.empty());
    ASSERT_EQ(reference >= 0, !contacts.empty());
    if (contacts.empty()) continue;
    ++meetings;
    float earliest = 3.4028235e38f;
    for (const NiCollisionContact& k : contacts) earliest = std::min(earliest, k.time);
    EXPECT_NEAR(earliest, reference, 1e-3);
    // The query says it collides exactly when contacts were found.
    EXPECT_TRUE(a.tree->TestCollision(b.tree, a.shape, b.shape, -1, -1));
  }
  EXPECT_GE(meetings, 4) << "the seeds should mostly meet";
}

// Face-first approach of two parallel grids: the contact comes when the faces meet.
TEST_F(OBBTreeQueries, ParallelGridsMeetWhenTheirPlanesDo) {
  Body a(meshref::Grid(2, 1.0f), At({0, 0, 0}));
  Body b(meshref::Grid(2, 1.0f), At({0.25f, 0.25f, 1.0f}));
  Watch(a, b);
  b.tree->SetVelocity(GePoint3{0, 0, -1});
  a.tree->SetIntervalEnd(2.0f);
  bool collided = false;
  EXPECT_EQ(Find(a, b, -1, -1, collided), 0);
  const std::vector<NiCollisionContact> contacts = ContactsOfA();
  ASSERT_FALSE(contacts.empty());
  for (const NiCollisionContact& k : contacts) {
    EXPECT_NEAR(k.time, 1.0f, 1e-5f);
    EXPECT_NEAR(k.point.z, 0.0f, 1e-5f) << "where B stands at that time";
    // Flat leaf boxes give the grids' normal axes.
    EXPECT_NEAR(std::fabs(k.normalA.z), 1.0f, 1e-5f);
  }
  // Moving apart instead: nothing.
  g_seen.clear();
  b.tree->SetVelocity(GePoint3{0, 0, 1});
  collided = false;
  EXPECT_EQ(Find(a, b, -1, -1, collided), 0);
  EXPECT_FALSE(collided);
}

// Whose callback runs: the object's collision data, else the geometry object's; side B sees the
// record with the objects and normals exchanged.
TEST_F(OBBTreeQueries, CallbacksComeFromTheObjectsOrTheirGeometry) {
  Body a(meshref::Grid(1, 1.0f), At({0, 0, 0}));
  Body b(meshref::Grid(1, 1.0f), Upright());
  Watch(a, b);
  NiPointer<NiNode> bare = new NiNode;                  // no collision data: falls back
  NiPointer<NiNode> silent = new NiNode;                // collision data without a callback
  NiPointer<NiCollisionData> silentData = new NiCollisionData(silent);
  struct Case {
    NiAVObject* objectA;
    NiAVObject* objectB;
    size_t callsA, callsB;
  } cases[] = {
      {a.shape, b.shape, 1, 1},
      {bare, b.shape, 1, 1},
      {silent, b.shape, 0, 1},
      {nullptr, b.shape, 0, 1},
      {a.shape, silent, 1, 0},
  };
  for (const Case& c : cases) {
    g_seen.clear();
    bool collided = false;
    a.tree->FindCollisions(b.tree, c.objectA, c.objectB, a.shape, b.shape, 0, 0, collided);
    size_t callsA = 0, callsB = 0;
    for (const Seen& s : g_seen) {
      if (s.self == g_ownerA) {
        ++callsA;
        EXPECT_EQ(s.contact.objectA, c.objectA);
        EXPECT_EQ(s.contact.objectB, c.objectB);
      } else {
        ++callsB;
        EXPECT_EQ(s.contact.objectA, c.objectB) << "B finds itself first";
        EXPECT_EQ(s.contact.objectB, c.objectA);
        EXPECT_EQ(s.contact.geometryObjectA, static_cast<NiAVObject*>(a.shape)) << "the geometry objects stay";
      }
    }
    EXPECT_EQ(callsA, c.callsA);
    EXPECT_EQ(callsB, c.callsB);
    EXPECT_TRUE(collided);
  }
  // The normals are exchanged for B: the upright grid's normal is x, the flat one's z.
  g_seen.clear();
  bool collided = false;
  a.tree->FindCollisions(b.tree, a.shape, b.shape, a.shape, b.shape, -1, -1, collided);
  ASSERT_EQ(g_seen.size() % 2, 0u);
  ASSERT_FALSE(g_seen.empty());
  EXPECT_NEAR(std::fabs(g_seen[0].contact.normalA.z), 1.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(g_seen[1].contact.normalA.x), 1.0f, 1e-5f);
}

TEST_F(OBBTreeQueries, NormalsOfBoxes) {
  NiOBBVolume v;
  NiOBBBox& box = v.m_kWorld;
  box.centre = {1, 2, 3};
  struct Case {
    float e0, e1, e2;
    GePoint3 point, normal;
  } cases[] = {
      {0, 0, 0, {5, 5, 5}, {1, 0, 0}},        // no extent at all: axis 0
      {1, 1, 0, {1, 2, 9}, {0, 0, 1}},        // flat: the thin axis, unsigned
      {1, 0, 1, {1, -9, 3}, {0, 1, 0}},
      {1, 2, 3, {1, 2, 0}, {0, 0, -1}},       // on the face -z
      {1, 2, 3, {2, 2, 3}, {1, 0, 0}},        // on the face +x
  };
  for (const Case& c : cases) {
    box.extent[0] = c.e0;
    box.extent[1] = c.e1;
    box.extent[2] = c.e2;
    GePoint3 n;
    v.GetNormal(c.point, n);
    EXPECT_TRUE(collisiontest::Near(n, c.normal, 1e-6f)) << collisiontest::Text(n);
  }
}

}  // namespace
