/*
 * Checks the collision queries on moving bounding volumes: TestPair says whether two volumes meet
 * within a time interval, FindIntersectPair also gives a contact time, point and normals, and two
 * more entries do the same for a volume and a triangle. Queries go through tables indexed by the
 * volumes' kind numbers, which exist only while the collision library is started; an empty cell is
 * answered by its mirror, with the volumes swapped and the normals exchanged. The tests go from
 * the tables, through contacts worked out by hand, to random shapes compared with reference gap
 * functions that are negative while shapes overlap. Random cases whose least gap is close to 0 are
 * skipped, since rounding would decide them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "scenegraph/collision/NiCollisionLibrary.h"
#include "scenegraph/collision/NiPairTests.h"
#include "scenegraph/core/scene/NiMath.h"
#include "tests/support/ContactReference.h"
#include "tests/support/CollisionTestSupport.h"

namespace {

// The largest finite float, which a find writes as its time when it has searched and found no
// contact. That sets it apart from the -1 a Contact starts with.
constexpr float kNoContact = 3.4028235e38f;
const GePoint3 kStill{0, 0, 0};

using VolumePairs = collisiontest::LibraryTest;

// The starting values let a test tell an output that was never written from a real one: a contact
// time cannot be negative, so a time of -1 means the find returned without touching it.
struct Contact {
  bool hit = false;
  float time = -1.0f;
  GePoint3 point{-7, -7, -7}, normalA{-7, -7, -7}, normalB{-7, -7, -7};
};

// Each velocity follows its own volume, and a volume at time t stands at its start plus t times
// its velocity. The remaining outputs are written straight into the Contact that is returned.
Contact Find(float time, const NiBoundingVolume& a, const GePoint3& va, const NiBoundingVolume& b, const GePoint3& vb) {
  Contact c;
  c.hit = NiBoundingVolume::FindIntersectPair(time, a, va, b, vb, c.time, c.point, true, c.normalA, c.normalB);
  return c;
}

// A half-space n·x >= k.
NiHalfSpaceBV HalfSpace(const GePoint3& n, float k) {
  NiHalfSpaceBV h;
  h.SetPlane(NiPlane{n, k});
  return h;
}

// The slots follow the order of the list, which the tests of the hit child index depend on. The
// children come as plain pointers that the callers neither keep nor delete.
std::unique_ptr<NiUnionBV> UnionOf(std::initializer_list<NiBoundingVolume*> children) {
  auto u = std::make_unique<NiUnionBV>();
  for (NiBoundingVolume* child : children) u->AddBoundingVolume(child);
  return u;
}

// A volume of each live kind around a point; a half-space reaches down to the point's y from
// above (or, flipped, up to it from below).
std::unique_ptr<NiBoundingVolume> VolumeOfKind(int32_t kind, const GePoint3& at, bool flipped = false) {
  switch (kind) {
    case NiBoundingVolume::SPHERE_BV: return std::make_unique<NiSphereBV>(1.0f, at);
    case NiBoundingVolume::BOX_BV:
      // The box is turned about z. Its axes are of unit length, 0.64 + 0.36 = 1, and at right
      // angles, -0.48 + 0.48 = 0.
      return std::make_unique<NiBoxBV>(GePoint3{1, 0.8f, 0.6f}, at, GePoint3{0.8f, 0.6f, 0}, GePoint3{-0.6f, 0.8f, 0},
                                       GePoint3{0, 0, 1});
    case NiBoundingVolume::CAPSULE_BV: return std::make_unique<NiCapsuleBV>(at, GePoint3{0, 0, 1}, 2.0f, 0.5f);
    case NiBoundingVolume::UNION_BV: {
      // The first child is 40 away along z, so a query near the point has to pass over a child
      // that misses before it reaches the one that meets.
      std::unique_ptr<NiUnionBV> u = UnionOf({new NiSphereBV(0.2f, at + GePoint3{0, 0, 40}), new NiSphereBV(1.0f, at)});
      return u;
    }
    default: {
      auto h = std::make_unique<NiHalfSpaceBV>();
      const float y = at.y;
      // A plane {n, k} bounds the points with n·x >= k. Flipped at y = 0.5 it is -y >= -0.5, which
      // is y <= 0.5.
      h->SetPlane(flipped ? NiPlane{{0, -1, 0}, -y} : NiPlane{{0, 1, 0}, y});
      return h;
    }
  }
}

// The kind numbers that have a volume class here. The tables are six by six, so 3 is a valid index
// as well, but it has no volume and is tried below among the kinds that must be refused.
const int32_t kLiveKinds[] = {0, 1, 2, 4, 5};

TEST_F(VolumePairs, TheLibraryStartsOnceStopsOnceAndAnswersNothingWhileStopped) {
  NiCollisionShutdown();
  // The centres are 0.5 apart and the radii add up to 2, so the spheres plainly overlap and a
  // false answer can come only from the library being stopped.
  const NiSphereBV a(1, GePoint3{}), b(1, GePoint3{0.5f, 0, 0});
  EXPECT_EQ(NiGetCollisionTables(), nullptr);
  EXPECT_EQ(NiGetCollisionHooks().temporarySphere, nullptr);
  EXPECT_FALSE(NiBoundingVolume::TestPair(0, a, kStill, b, kStill)) << "no routine runs while stopped";
  EXPECT_FALSE(Find(0, a, kStill, b, kStill).hit);
  EXPECT_FALSE(NiBoundingVolume::TestTriangle(0, a, kStill, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kStill));

  NiCollisionStartup();
  const NiCollisionTables* tables = NiGetCollisionTables();
  ASSERT_NE(tables, nullptr);
  // Keeps the addresses of the arrays, so the comparison after the second start-up shows that the
  // same ones are still in use.
  const auto* pairTest = tables->pairTest;
  const auto* triangleFind = tables->triangleFind;
  NiCollisionStartup();
  EXPECT_EQ(NiGetCollisionTables(), tables);
  EXPECT_EQ(tables->pairTest, pairTest) << "a second start-up builds nothing again";
  EXPECT_EQ(tables->triangleFind, triangleFind);
  EXPECT_TRUE(NiBoundingVolume::TestPair(0, a, kStill, b, kStill));
  const NiCollisionHooks& hooks = NiGetCollisionHooks();
  EXPECT_EQ(hooks.temporarySphere, &NiCollisionTemporarySphere);
  EXPECT_EQ(hooks.createSphere, &NiCollisionCreateSphereBV);
  EXPECT_EQ(hooks.createBoxFromPoints, &NiCollisionCreateBoxBVFromPoints);

  // Two shut-downs free the tables once (a second free would stop the sanitizer build).
  NiCollisionShutdown();
  NiCollisionShutdown();
  EXPECT_EQ(NiGetCollisionTables(), nullptr);
  EXPECT_EQ(NiGetCollisionHooks().createSphere, nullptr);
  EXPECT_FALSE(NiBoundingVolume::TestPair(0, a, kStill, b, kStill));
  // Leaves the library running again at the end of the test.
  NiCollisionStartup();
}

TEST_F(VolumePairs, TheHooksMakeSpheresAndFittedBoxes) {
  // This sphere belongs to the library and must not be deleted by the caller. Its contents last
  // only until the next call, so whoever needs it longer has to copy it.
  NiBoundingVolume* scratch = NiCollisionTemporarySphere(2.5f, GePoint3{1, 2, 3});
  ASSERT_EQ(scratch->Type(), NiBoundingVolume::SPHERE_BV);
  EXPECT_TRUE(scratch->IsEqual(NiSphereBV(2.5f, GePoint3{1, 2, 3})));
  EXPECT_EQ(NiCollisionTemporarySphere(4, GePoint3{}), scratch) << "one scratch sphere, overwritten";
  EXPECT_TRUE(scratch->IsEqual(NiSphereBV(4, GePoint3{})));

  // Unlike the scratch sphere, a created one is a separate object that the caller deletes, hence
  // the unique_ptr.
  std::unique_ptr<NiBoundingVolume> sphere(NiCollisionCreateSphereBV(3, GePoint3{0, 1, 0}));
  EXPECT_NE(sphere.get(), scratch);
  EXPECT_TRUE(sphere->IsEqual(NiSphereBV(3, GePoint3{0, 1, 0})));

  const GePoint3 square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // No points and no array are both answered with a null pointer, so a caller has to check the
  // result before using it.
  EXPECT_EQ(NiCollisionCreateBoxBVFromPoints(0, square), nullptr);
  EXPECT_EQ(NiCollisionCreateBoxBVFromPoints(4, nullptr), nullptr);
  std::unique_ptr<NiBoundingVolume> box(NiCollisionCreateBoxBVFromPoints(4, square));
  ASSERT_NE(box, nullptr);
  NiBoxBV fitted;
  fitted.FitPoints(4, square);
  EXPECT_TRUE(box->IsEqual(fitted));
}

// Every ordered pair of the live kinds reaches a routine, directly or through its mirror.
TEST_F(VolumePairs, EveryPairOfKindsIsServedAndTheMirrorAnswersAsTheCellWould) {
  const NiCollisionTables* tables = NiGetCollisionTables();
  ASSERT_NE(tables, nullptr);
  for (int32_t ka : kLiveKinds) {
    for (int32_t kb : kLiveKinds) {
      const std::string what = "kinds " + std::to_string(ka) + ", " + std::to_string(kb);
      // The cell of a pair is 6 * first + second. Kinds 4 and 5 have cell 6 * 4 + 5 = 29, and
      // their mirror is 6 * 5 + 4 = 34.
      const bool own = tables->pairTest[6 * ka + kb] != nullptr, mirror = tables->pairTest[6 * kb + ka] != nullptr;
      // A cell must be filled in both tables or in neither. Otherwise the test and the find for
      // one pair would take different ways, one direct and one mirrored.
      EXPECT_EQ(own, tables->pairFind[6 * ka + kb] != nullptr) << what;
      EXPECT_TRUE(own || mirror) << what;

      // Overlapping at the origin: both meet at time 0. Apart (the second 30 along x, a second
      // half-space turned to face the first): neither meets.
      const auto a = VolumeOfKind(ka, GePoint3{0, 0, 0});
      const auto b = VolumeOfKind(kb, GePoint3{0, 0.5f, 0.2f}, true);
      EXPECT_TRUE(NiBoundingVolume::TestPair(1, *a, kStill, *b, kStill)) << what;
      const Contact met = Find(1, *a, kStill, *b, kStill);
      EXPECT_TRUE(met.hit) << what;
      EXPECT_EQ(met.time, 0.0f) << what;
      // The 30 along x separates the bounded volumes but not half-spaces, which have no end in x.
      // For them the heights count: y >= 10 and y <= -10 have no point in common.
      const auto farA = VolumeOfKind(ka, GePoint3{0, 10, 0});
      const auto farB = VolumeOfKind(kb, GePoint3{30, -10, 0}, true);
      EXPECT_FALSE(NiBoundingVolume::TestPair(1, *farA, kStill, *farB, kStill)) << what;
      EXPECT_FALSE(Find(1, *farA, kStill, *farB, kStill).hit) << what;

      // A moving pair asked both ways: where one way goes through the mirror the answers are
      // each other's, the normals exchanged.
      if (ka == kb) continue;
      const auto movingB = VolumeOfKind(kb, GePoint3{6, 0.3f, 0.1f}, true);
      // The volumes close in along x at 5.5 per unit of time, so in the interval of 1 their
      // distance in x falls from 6 to 0.5 and they meet on the way.
      const GePoint3 vA{0.5f, 0, 0}, vB{-5, -0.3f, 0};
      const bool forward = NiBoundingVolume::TestPair(1, *a, vA, *movingB, vB);
      EXPECT_EQ(forward, NiBoundingVolume::TestPair(1, *movingB, vB, *a, vA)) << what;
      const Contact ab = Find(1, *a, vA, *movingB, vB);
      const Contact ba = Find(1, *movingB, vB, *a, vA);
      EXPECT_EQ(ab.hit, ba.hit) << what;
      EXPECT_EQ(ab.hit, forward) << what << ": the find agrees with the test";
      // Times and points are compared exactly. Where one order goes through the mirror, both run
      // the same routine on the same arguments, so there is no rounding to allow for.
      EXPECT_EQ(ab.time, ba.time) << what;
      EXPECT_TRUE(ab.point == ba.point) << what;
      EXPECT_TRUE(ab.normalA == ba.normalB && ab.normalB == ba.normalA) << what;
    }
  }
}

// A volume whose kind the tables do not know is no index into them.
class OddVolume : public NiBoundingVolume {
public:
  explicit OddVolume(int32_t kind) : m_iKind(kind) {}
  int32_t Type() const override { return m_iKind; }

private:
  int32_t m_iKind;
};

TEST_F(VolumePairs, KindsOutsideTheTablesAndEmptyCellsAnswerFalse) {
  const NiSphereBV sphere(1, GePoint3{});
  const NiBoxBV box;
  // With six kinds, a first kind of 6 gives an index of at least 36, past the last cell, and a
  // negative first kind can give one before the table. A bad second kind can even land on a real
  // cell: 6 * 1 - 1 = 5 is the cell of kinds 0 and 5. Each kind therefore has to be checked by
  // itself, not just the index. Kind 3 is within range and stands for the empty cells.
  for (int32_t kind : {-1, 3, 6, 36, -7, 1000000}) {
    const OddVolume odd(kind);
    EXPECT_FALSE(NiBoundingVolume::TestPair(0, odd, kStill, sphere, kStill)) << kind;
    EXPECT_FALSE(NiBoundingVolume::TestPair(0, sphere, kStill, odd, kStill)) << kind;
    EXPECT_FALSE(Find(0, odd, kStill, sphere, kStill).hit) << kind;
    EXPECT_FALSE(Find(0, box, kStill, odd, kStill).hit) << kind;
    EXPECT_FALSE(NiBoundingVolume::TestTriangle(0, odd, kStill, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kStill)) << kind;
    Contact c;
    EXPECT_FALSE(NiBoundingVolume::FindIntersectTriangle(0, odd, kStill, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kStill,
                                                         c.time, c.point, true, c.normalA, c.normalB))
        << kind;
    // Only the return value may be used after a refusal, as the find leaves its outputs as they
    // were.
    EXPECT_EQ(c.time, -1.0f) << "outputs untouched";
  }
}

// The cases the routines are known by, each with the answer worked out by hand.
TEST_F(VolumePairs, KnownContactsOfSpheresCapsulesUnionsAndHalfSpaces) {
  struct Case {
    const char* what;
    // These are makers, not volumes, so each row builds fresh ones when it runs and they are gone
    // before the next row.
    std::function<std::unique_ptr<NiBoundingVolume>()> a, b;
    GePoint3 va, vb;
    float time;
    bool hit;
    float contactTime;  // < 0: not checked
    GePoint3 point;
    GePoint3 normalA;  // (9, 9, 9): not checked
  };
  auto sphere = [](float r, GePoint3 c) { return [=] { return std::unique_ptr<NiBoundingVolume>(new NiSphereBV(r, c)); }; };
  auto half = [](GePoint3 n, float k) {
    return [=] {
      auto h = std::make_unique<NiHalfSpaceBV>();
      h->SetPlane(NiPlane{n, k});
      return std::unique_ptr<NiBoundingVolume>(std::move(h));
    };
  };
  // The extent is measured from the centre to the tip of the cap, so the inner segment reaches
  // only extent - r to each side. With extent 3 and radius 1 it runs from -2 to 2 along the axis
  // and the caps end at -3 and 3.
  auto capsule = [](GePoint3 c, GePoint3 axis, float extent, float r) {
    return [=] { return std::unique_ptr<NiBoundingVolume>(new NiCapsuleBV(c, axis, extent, r)); };
  };
  const GePoint3 any{9, 9, 9};
  // The sphere passing through starts at x = -5 with speed 10 and touches when the centres are 2
  // apart, after 3 / 10 = 0.3. The tilted capsule's inner segment reaches 2 - 1 = 1 along its
  // axis, so its top is at -4 + 0.8 + 1 = -2.2, and at speed 4 it meets y = 0 after 2.2 / 4 =
  // 0.55.
  const Case cases[] = {
      {"unit spheres 2.0 apart touch", sphere(1, {}), sphere(1, {2, 0, 0}), {}, {}, 0, true, 0, {1, 0, 0}, {1, 0, 0}},
      {"unit spheres 2.0001 apart", sphere(1, {}), sphere(1, {2.0001f, 0, 0}), {}, {}, 0, false, -1, {}, any},
      {"a sphere passing through within the interval", sphere(1, {}), sphere(1, {-5, 0, 0}), {}, {10, 0, 0}, 1, true,
       0.3f, {-1, 0, 0}, {-1, 0, 0}},
      {"passing by 2.5 away", sphere(1, {}), sphere(1, {-5, 2.5f, 0}), {}, {10, 0, 0}, 1, false, -1, {}, any},
      {"coincident centres, moving", sphere(1, {1, 1, 1}), sphere(0.5f, {1, 1, 1}), {}, {1, 0, 0}, 1, true, 0,
       {1, 1, 1}, {1, 0, 0}},
      {"the slower sphere carries the point", sphere(1, {}), sphere(1, {1.5f, 0, 0}), {}, {3, 0, 0}, 1, true, 0,
       {1, 0, 0}, {1, 0, 0}},
      {"a sphere rising into the half-space y >= 0", half({0, 1, 0}, 0), sphere(1, {0, -2, 0}), {}, {0, 2, 0}, 1, true,
       0.5f, {0, 0, 0}, {0, -1, 0}},
      {"the half-space moving down to the sphere", half({0, 1, 0}, 0), sphere(1, {0, -2, 0}), {0, -2, 0}, {}, 1, true,
       0.5f, {0, -1, 0}, {0, -1, 0}},
      {"a sphere falling away", half({0, 1, 0}, 0), sphere(1, {0, -2, 0}), {}, {0, -2, 0}, 1, false, -1, {}, any},
      {"a capsule across the plane y >= 1", half({0, 1, 0}, 1), capsule({0, 0, 0}, {0, 1, 0}, 3, 1), {}, {}, 0, true, 0,
       {0, 1, 0}, {0, -1, 0}},
      {"a capsule's top end cap inside", half({0, 1, 0}, 2.5f), capsule({0, 0, 0}, {0, 1, 0}, 3, 1), {}, {}, 0, true,
       0, {0, 2.5f, 0}, {0, -1, 0}},
      {"a lying capsule rising", half({0, 1, 0}, 0), capsule({0, -3, 0}, {1, 0, 0}, 3, 1), {}, {0, 4, 0}, 1, true,
       0.5f, {0, 0, 0}, {0, -1, 0}},
      {"a tilted capsule leads with its upper end", half({0, 1, 0}, 0), capsule({0, -4, 0}, {0.6f, 0.8f, 0}, 2, 1), {},
       {0, 4, 0}, 1, true, 0.55f, {0.6f, 0, 0}, {0, -1, 0}},
      {"opposite half-spaces y >= 0 and y <= 5", half({0, 1, 0}, 0), half({0, -1, 0}, -5), {}, {}, 0, true, 0,
       {0, 5, 0}, {0, -1, 0}},
      {"opposite half-spaces closing", half({0, 1, 0}, 2), half({0, -1, 0}, 0), {}, {0, 4, 0}, 1, true, 0.5f,
       {0, 2, 0}, {0, -1, 0}},
      {"opposite half-spaces parting", half({0, 1, 0}, 2), half({0, -1, 0}, 0), {}, {0, -4, 0}, 1, false, -1, {}, any},
      {"crossing half-spaces y >= 1 and x >= 2", half({0, 1, 0}, 1), half({1, 0, 0}, 2), {}, {}, 0, true, 0, {2, 1, 0},
       {0, -1, 0}},
      {"parallel half-spaces facing one way", half({0, 1, 0}, 1), half({0, 1, 0}, 3), {}, {}, 0, true, 0, {0, 3, 0},
       {0, -1, 0}},
      {"capsule and sphere missing", capsule({0, 0, 0}, {0, 0, 1}, 2, 0.5f), sphere(0.5f, {5, 0, 0}), {}, {0, 1, 0}, 1,
       false, kNoContact, {}, any},
  };
  for (const Case& c : cases) {
    const auto a = c.a(), b = c.b();
    EXPECT_EQ(NiBoundingVolume::TestPair(c.time, *a, c.va, *b, c.vb), c.hit) << c.what;
    const Contact got = Find(c.time, *a, c.va, *b, c.vb);
    EXPECT_EQ(got.hit, c.hit) << c.what;
    // Read before the skip for misses, because the last row is a miss that still expects a time,
    // kNoContact.
    if (c.contactTime >= 0.0f) {
      EXPECT_NEAR(got.time, c.contactTime, 1e-5f) << c.what;
    }
    // A wrong answer has been reported already. Without a hit there is no point or normal to
    // compare.
    if (!c.hit || !got.hit) continue;
    EXPECT_TRUE(collisiontest::Near(got.point, c.point, 1e-5f)) << c.what << ": " << collisiontest::Text(got.point);
    if (!(c.normalA == any)) {
      EXPECT_TRUE(collisiontest::Near(got.normalA, c.normalA, 1e-5f)) << c.what << ": " << collisiontest::Text(got.normalA);
      // Two half-spaces can cross at any angle, so opposite normals are required only when at
      // least one volume is of another kind.
      if (a->Type() != NiBoundingVolume::HALFSPACE_BV || b->Type() != NiBoundingVolume::HALFSPACE_BV) {
        EXPECT_TRUE(got.normalB == -got.normalA) << c.what;
      }
    }
  }
}

TEST_F(VolumePairs, UnionsReportTheFirstChildThatMeets) {
  const NiSphereBV probe(1, GePoint3{0, 0, 0});
  // Only the last child, 1 away from the probe, is within the 2 that the radii add up to, so the
  // still query passes over slots 0 and 1 and reports 2.
  const auto u = UnionOf({new NiSphereBV(1, GePoint3{20, 0, 0}), new NiSphereBV(1, GePoint3{10, 0, 0}),
                          new NiSphereBV(1, GePoint3{1, 0, 0})});
  EXPECT_TRUE(NiBoundingVolume::TestPair(0, *u, kStill, probe, kStill));
  EXPECT_EQ(u->GetHitChildIndex(), 2);
  // Moving, the second child meets late in the interval and the third at once: the second is
  // reported, being first in slot order.
  const Contact moving = Find(1, *u, GePoint3{-9, 0, 0}, probe, kStill);
  ASSERT_TRUE(moving.hit);
  EXPECT_EQ(u->GetHitChildIndex(), 1) << "slot order, not the earliest contact";
  // Child 1 has to come from 10 to 2 away from the probe at speed 9, which takes 8 / 9. Child 0
  // gets no closer than 20 - 9 = 11.
  EXPECT_NEAR(moving.time, 8.0f / 9.0f, 1e-6f);
  EXPECT_TRUE(collisiontest::Near(moving.point, GePoint3{1, 0, 0}, 1e-5f)) << collisiontest::Text(moving.point);
  // Through the mirror (the probe first) the normals stay with their volumes.
  const Contact mirrored = Find(1, probe, kStill, *u, GePoint3{-9, 0, 0});
  EXPECT_TRUE(mirrored.normalA == moving.normalB && mirrored.normalB == moving.normalA);

  // Union against half-space through cell [4][5], half-space against union through its mirror.
  const NiHalfSpaceBV floor = HalfSpace(GePoint3{0, 1, 0}, 5);
  const Contact up = Find(1, *u, GePoint3{0, 10, 0}, floor, kStill);
  ASSERT_TRUE(up.hit);
  EXPECT_EQ(u->GetHitChildIndex(), 0);
  // The children are all centred at y = 0, so their tops at y = 1 rise the 4 to the floor at y = 5
  // together, in 4 / 10 = 0.4. Slot order then picks child 0, which puts the point at x = 20.
  EXPECT_NEAR(up.time, 0.4f, 1e-6f);
  EXPECT_TRUE(collisiontest::Near(up.point, GePoint3{20, 5, 0}, 1e-5f)) << collisiontest::Text(up.point);
  EXPECT_TRUE(collisiontest::Near(up.normalA, GePoint3{0, 1, 0}, 0) && collisiontest::Near(up.normalB, GePoint3{0, -1, 0}, 0));
  const Contact down = Find(1, floor, kStill, *u, GePoint3{0, 10, 0});
  EXPECT_TRUE(down.hit && down.time == up.time && down.point == up.point);
  EXPECT_TRUE(down.normalA == up.normalB && down.normalB == up.normalA);

  // Unions against unions set both indexes; unions with empty slots and nested unions.
  const auto v = UnionOf({new NiSphereBV(1, GePoint3{0, 50, 0}), new NiSphereBV(1, GePoint3{0, 51, 0}),
                          UnionOf({new NiSphereBV(1, GePoint3{19, 0, 0})}).release()});
  // Only u's sphere at x = 20 and the nested one at x = 19 overlap. v reports its own slot, 2,
  // which holds the nested union, and not the slot 0 that the sphere has inside it.
  EXPECT_TRUE(NiBoundingVolume::TestPair(0, *u, kStill, *v, kStill));
  EXPECT_EQ(u->GetHitChildIndex(), 0);
  EXPECT_EQ(v->GetHitChildIndex(), 2);
  const Contact both = Find(0, *v, kStill, *u, kStill);
  EXPECT_TRUE(both.hit);
  // The spheres overlap, so their facing sides do not coincide. The point expected is the near
  // side of u's sphere, 20 - 1 = 19.
  EXPECT_TRUE(collisiontest::Near(both.point, GePoint3{19, 0, 0}, 1e-5f)) << collisiontest::Text(both.point);
  // With no children there is nothing to meet, so an empty union misses in either position.
  const NiUnionBV empty;
  EXPECT_FALSE(NiBoundingVolume::TestPair(0, empty, kStill, probe, kStill));
  EXPECT_FALSE(NiBoundingVolume::TestPair(0, *u, kStill, empty, kStill));

  // The triangle entries walk the children the same way.
  EXPECT_TRUE(NiBoundingVolume::TestTriangle(0, *u, kStill, {9.5f, -1, -1}, {9.5f, 1, -1}, {9.5f, 0, 1}, kStill));
  // The triangle lies in the plane x = 9.5, which is 0.5 from the centre of child 1 and out of
  // reach of the children at 20 and 1.
  EXPECT_EQ(u->GetHitChildIndex(), 1);
  Contact tri;
  EXPECT_TRUE(NiBoundingVolume::FindIntersectTriangle(0, *u, kStill, {1.5f, -1, -1}, {1.5f, 1, -1}, {1.5f, 0, 1},
                                                      kStill, tri.time, tri.point, true, tri.normalA, tri.normalB));
  // At x = 1.5 the triangle is 0.5 from the centre of the last child, so the find has to go on
  // past two misses to slot 2.
  EXPECT_EQ(u->GetHitChildIndex(), 2);
}

// Moving pairs of seeded random shapes against the reference gap: the test agrees with whether
// the gap closes within the interval, and the find's time with the first time it does; the
// contact point lies on both volumes at that time and each normal points out of its volume.
struct RandomPairFamily {
  const char* name;
  // Fills the two volumes (a first); the gap of the pair at t.
  std::function<void(distref::ShapeSource&, std::unique_ptr<NiBoundingVolume>&, std::unique_ptr<NiBoundingVolume>&)>
      make;
  // Takes each volume with its velocity and returns the gap at time t: above 0 while they are
  // apart, below 0 while they overlap.
  std::function<double(const NiBoundingVolume&, const GePoint3&, const NiBoundingVolume&, const GePoint3&, double)> gap;
};

// Measures how far the world point p is from the volume once that has moved to time t. For a
// sphere or capsule the radius is taken off, so the result is negative inside: a point 1.5 from
// the centre of a unit sphere gives 0.5, one at 0.8 gives -0.2. The tests use it to check that a
// contact point lies on both volumes, for which it has to be near 0.
double PointGap(const NiBoundingVolume& v, const GePoint3& velocity, const GePoint3& p, double t) {
  using namespace contactref;
  const P3 q = Of(p);
  switch (v.Type()) {
    case NiBoundingVolume::SPHERE_BV: {
      const auto& s = static_cast<const NiSphereBV&>(v);
      return Length(q - Moved(s.m_kCenter, velocity, t)) - s.m_fRadius;
    }
    case NiBoundingVolume::BOX_BV: {
      const auto& b = static_cast<const NiBoxBV&>(v);
      return PointBox(q, b, Moved(b.m_kCenter, velocity, t));
    }
    // Any kind other than a sphere or box is taken to be a capsule without a check. A family that
    // brings in another kind needs a case of its own here first.
    default: {
      const auto& c = static_cast<const NiCapsuleBV&>(v);
      return PointSegment(q, Moved(c.GetSegmentOrigin(), velocity, t), Of(c.GetSegmentDirection())) - c.GetRadius();
    }
  }
}

// An unchecked cast: the caller must name the class the volume really has. In the table of
// families this holds because each gap function names the kinds its own maker builds, in the same
// order.
template <class V>
const V& As(const NiBoundingVolume& v) {
  return static_cast<const V&>(v);
}

TEST_F(VolumePairs, RandomMovingPairsAgreeWithTheReference) {
  using namespace contactref;
  auto sphereOf = [](distref::ShapeSource& s) { return std::make_unique<NiSphereBV>(s.Uniform(0.3f, 2), s.Point(3)); };
  auto capsuleOf = [](distref::ShapeSource& s) {
    GePoint3 axis = s.Point(1);
    // A capsule's axis has to be of unit length, as the extent is measured along it.
    axis.Unitize();
    const float r = s.Uniform(0.2f, 1.2f);
    // The extent is the radius plus a random amount, so the caps always fit. An amount of 0 would
    // leave no segment between them, which is a sphere.
    return std::make_unique<NiCapsuleBV>(s.Point(3), axis, r + s.Uniform(0, 2), r);
  };
  auto boxOf = [](distref::ShapeSource& s) { return std::make_unique<NiBoxBV>(s.Box(3, 2)); };
  // The first kind named fills a and the second fills b, and the gap functions cast in that order.
  // A box appears only as a, because the loop below shifts b and knows how to do so for spheres
  // and capsules alone.
  const RandomPairFamily families[] = {
      {"sphere-sphere", [&](auto& s, auto& a, auto& b) { a = sphereOf(s), b = sphereOf(s); },
       [](const auto& a, const auto& va, const auto& b, const auto& vb, double t) {
         return SphereSphereGap(As<NiSphereBV>(a), va, As<NiSphereBV>(b), vb, t);
       }},
      {"capsule-sphere", [&](auto& s, auto& a, auto& b) { a = capsuleOf(s), b = sphereOf(s); },
       [](const auto& a, const auto& va, const auto& b, const auto& vb, double t) {
         return CapsuleSphereGap(As<NiCapsuleBV>(a), va, As<NiSphereBV>(b), vb, t);
       }},
      {"capsule-capsule", [&](auto& s, auto& a, auto& b) { a = capsuleOf(s), b = capsuleOf(s); },
       [](const auto& a, const auto& va, const auto& b, const auto& vb, double t) {
         return CapsuleCapsuleGap(As<NiCapsuleBV>(a), va, As<NiCapsuleBV>(b), vb, t);
       }},
      {"box-sphere", [&](auto& s, auto& a, auto& b) { a = boxOf(s), b = sphereOf(s); },
       [](const auto& a, const auto& va, const auto& b, const auto& vb, double t) {
         return BoxSphereGap(As<NiBoxBV>(a), va, As<NiSphereBV>(b), vb, t);
       }},
      {"box-capsule", [&](auto& s, auto& a, auto& b) { a = boxOf(s), b = capsuleOf(s); },
       [](const auto& a, const auto& va, const auto& b, const auto& vb, double t) {
         return BoxCapsuleGap(As<NiBoxBV>(a), va, As<NiCapsuleBV>(b), vb, t);
       }},
  };
  // One source serves all the families in turn, so the shapes of a later family depend on how many
  // draws the earlier ones made.
  distref::ShapeSource source(2661);
  for (const RandomPairFamily& family : families) {
    int met = 0, missed = 0, overlapping = 0;
    for (int i = 0; i < 120; ++i) {
      std::unique_ptr<NiBoundingVolume> a, b;
      family.make(source, a, b);
      // The second starts about 8 away (every fourth close by) and moves back towards the
      // first, more or less.
      const GePoint3 offset = source.Point(i % 4 == 0 ? 1.0f : 8.0f);
      if (b->Type() == NiBoundingVolume::SPHERE_BV) static_cast<NiSphereBV&>(*b).m_kCenter += offset;
      if (b->Type() == NiBoundingVolume::CAPSULE_BV) {
        auto& c = static_cast<NiCapsuleBV&>(*b);
        c.SetCenter(c.GetCenter() + offset);
      }
      const GePoint3 va = source.Point(1);
      // At -offset alone, b would be back where it was drawn at t = 1. The interval lasts from 0.5
      // to 2, so some pairs run out of time before they get there, and the added random part makes
      // others pass by.
      const GePoint3 vb = -1.0f * offset + source.Point(3);
      const float tmax = source.Uniform(0.5f, 2);
      auto gap = [&](double t) { return family.gap(*a, va, *b, vb, t); };
      // The least gap over the whole interval decides the expected answer, so a pair that meets
      // and parts again before tmax still counts as meeting.
      const double least = contactref::LeastGap(gap, tmax);
      if (std::fabs(least) < 0.02) continue;  // grazing: either answer is fair
      const std::string what = std::string(family.name) + " case " + std::to_string(i);
      const bool meets = least < 0;
      EXPECT_EQ(NiBoundingVolume::TestPair(tmax, *a, va, *b, vb), meets) << what;
      const Contact c = Find(tmax, *a, va, *b, vb);
      EXPECT_EQ(c.hit, meets) << what;
      // Either there is no contact to examine or the find has missed one, which the check above
      // has already reported.
      if (!meets || !c.hit) {
        ++missed;
        continue;
      }
      const double first = contactref::FirstContact(gap, tmax);
      // An exact comparison, since a pair that overlaps at the start has its first contact at 0
      // itself and not merely near it.
      first == 0.0 ? ++overlapping : ++met;
      // The tolerance grows with the interval: for tmax = 2 the times may differ by 0.004.
      EXPECT_NEAR(c.time, first, 2e-3 * tmax) << what;
      if (first == 0.0) continue;  // overlapping at 0: each pair has its own point rule
      EXPECT_NEAR(PointGap(*a, va, c.point, c.time), 0.0, 5e-3) << what << ": the point is on the first volume";
      EXPECT_NEAR(PointGap(*b, vb, c.point, c.time), 0.0, 5e-3) << what << ": and on the second";
      EXPECT_NEAR(NiLength(c.normalA), 1.0f, 1e-4f) << what;
      EXPECT_TRUE(c.normalB == -c.normalA) << what;
      // Out of the first volume: a step along it leaves the first and goes into the second.
      const GePoint3 ahead = c.point + 0.01f * c.normalA;
      // A step of 0.01 along a true outward normal raises the gap by about 0.01, and 0.005 leaves
      // room for the small error of the contact point. A normal pointing inwards would make the
      // gap negative.
      EXPECT_GT(PointGap(*a, va, ahead, c.time), 0.005) << what;
    }
    // Skipped cases check nothing, so without these counts the test could pass although hardly any
    // contact, miss or overlap had been tried.
    EXPECT_GT(met, 15) << family.name << ": the cases reach contacts after 0";
    EXPECT_GT(missed, 15) << family.name << ": and misses";
    EXPECT_GT(overlapping, 3) << family.name << ": and overlaps at 0";
  }
}

TEST_F(VolumePairs, RandomTrianglesAgainstSpheresCapsulesAndHalfSpaces) {
  using namespace contactref;
  distref::ShapeSource source(2662);
  // Counted separately for the three entries below: 0 is the sphere, 1 the capsule and 2 the
  // half-space.
  int contacts[3] = {}, misses[3] = {};
  for (int i = 0; i < 100; ++i) {
    const Triangle tri{source.Point(3), source.Point(3), source.Point(3)};
    const GePoint3 vt = source.Point(2);
    const float tmax = source.Uniform(0.5f, 2);
    const GePoint3 start = source.Point(8);
    // At -start alone the volume would reach the origin at t = 1. The triangle's vertices are
    // drawn around the origin, so the random part decides between a hit and a miss.
    const GePoint3 v = -1.0f * start + source.Point(3);
    GePoint3 axis = source.Point(1);
    axis.Unitize();
    const float r = source.Uniform(0.2f, 1.2f);
    const NiSphereBV sphere(r, start);
    const NiCapsuleBV capsule(start, axis, r + source.Uniform(0, 2), r);
    GePoint3 n = source.Point(1);
    n.Unitize();
    const NiHalfSpaceBV half(start, n);
    // The gap functions hold references to the shapes of this round of the loop, so an entry must
    // not be kept beyond it.
    struct Entry {
      const NiBoundingVolume* volume;
      std::function<double(double)> gap;
    };
    const Entry entries[] = {
        {&sphere, [&](double t) { return SphereTriangleGap(sphere, v, tri, vt, t); }},
        {&capsule, [&](double t) { return CapsuleTriangleGap(capsule, v, tri, vt, t); }},
        {&half,
         [&](double t) {
           // How far the triangle's highest vertex is below the moving plane.
           const P3 nn = Of(n);
           const double k = Dot(Of(start) + t * Of(v), nn);
           // The half-space holds the points with n·x >= k, so the triangle first reaches it with
           // its highest vertex along n. The sign is turned to match the other gaps: with k = 3
           // and the highest vertex at 1 the gap is -(1 - 3) = 2, and it falls below 0 once a
           // vertex is inside.
           return -(std::max({Dot(Moved(tri.p0, vt, t), nn), Dot(Moved(tri.p1, vt, t), nn),
                              Dot(Moved(tri.p2, vt, t), nn)}) -
                    k);
         }},
    };
    for (int e = 0; e < 3; ++e) {
      const Entry& entry = entries[e];
      const std::string what = "entry " + std::to_string(e) + " case " + std::to_string(i);
      const double least = contactref::LeastGap(entry.gap, tmax);
      if (std::fabs(least) < 0.02) continue;
      const bool meets = least < 0;
      EXPECT_EQ(NiBoundingVolume::TestTriangle(tmax, *entry.volume, v, tri.p0, tri.p1, tri.p2, vt), meets) << what;
      Contact c;
      c.hit = NiBoundingVolume::FindIntersectTriangle(tmax, *entry.volume, v, tri.p0, tri.p1, tri.p2, vt, c.time,
                                                      c.point, true, c.normalA, c.normalB);
      EXPECT_EQ(c.hit, meets) << what;
      if (!meets || !c.hit) {
        ++misses[e];
        continue;
      }
      ++contacts[e];
      // Only reached by entries that do meet within tmax, so there is a first contact to look for.
      const double first = contactref::FirstContact(entry.gap, tmax);
      EXPECT_NEAR(c.time, first, 2e-3 * tmax) << what;
      // The point is on the triangle at the contact time, and the triangle's normal is its unit
      // normal edge0 × edge1 (the half-space's own normal for the half-space).
      EXPECT_NEAR(PointTriangle(Of(c.point), Moved(tri.p0, vt, c.time), Moved(tri.p1, vt, c.time),
                                Moved(tri.p2, vt, c.time)),
                  0.0, 5e-3)
          << what;
      // The starting vertices are enough here: all three move with vt, so the edges, and with them
      // the normal, are the same at any time. The order of the vertices sets the sign, whichever
      // side the volume comes from.
      GePoint3 unit = e == 2 ? half.GetNormal() : GePoint3::UnitCross(tri.p1 - tri.p0, tri.p2 - tri.p0);
      EXPECT_TRUE(collisiontest::Near(c.normalB, unit, 1e-5f)) << what;
      EXPECT_TRUE(c.normalA == -c.normalB) << what;
    }
  }
  for (int e = 0; e < 3; ++e) {
    EXPECT_GT(contacts[e], 15) << e;
    EXPECT_GT(misses[e], 10) << e;
  }
}

// Half-spaces against a moving sphere, box and capsule: the contact time is when the volume's
// leading point reaches the moving plane, and the point lies on that plane then.
TEST_F(VolumePairs, RandomHalfSpacePairsMeetWhenTheLeadingPointReachesThePlane) {
  using namespace contactref;
  distref::ShapeSource source(2663);
  int contacts = 0;
  for (int i = 0; i < 150; ++i) {
    GePoint3 n = source.Point(1);
    n.Unitize();
    const float k = source.Uniform(-2, 2);
    const NiHalfSpaceBV half = HalfSpace(n, k);
    const GePoint3 vh = source.Point(1);
    const float tmax = source.Uniform(0.5f, 2);
    // Something about 6 below the plane, moving up at some speed.
    GePoint3 across = source.Point(3);
    // Takes out the part along n, so what is left only shifts the volume sideways and the next
    // line alone sets its height.
    across = across - n.Dot(across) * n;
    // The centre lies from 1 to 8 below the plane. A volume that reaches up further than that
    // distance already touches the half-space at time 0.
    const GePoint3 at = (k - source.Uniform(1, 8)) * n + across;
    // The speed along n goes from -2 to 8, so some volumes move away from the plane and give
    // misses.
    const GePoint3 v = source.Uniform(-2, 8) * n + source.Point(2);
    GePoint3 axis = source.Point(1);
    axis.Unitize();
    const float r = source.Uniform(0.2f, 1.5f);
    const NiSphereBV sphere(r, at);
    const NiBoxBV box = source.Box(0, 2);
    // Takes the size and axes of the random box but centres it on the common starting point, so
    // the sphere, box and capsule all move along the same path.
    NiBoxBV placed(GePoint3{box.m_afExtent[0], box.m_afExtent[1], box.m_afExtent[2]}, at, box.m_akAxis[0],
                   box.m_akAxis[1], box.m_akAxis[2]);
    const NiCapsuleBV capsule(at, axis, r + source.Uniform(0.5f, 2), r);
    // The volume's highest point along n at t, less the plane's constant at t.
    auto lead = [&](const NiBoundingVolume& volume, double t) {
      const P3 nn = Of(n);
      double top = 0;
      if (&volume == &sphere) top = Dot(Moved(at, v, t), nn) + r;
      if (&volume == &placed) {
        top = Dot(Moved(at, v, t), nn);
        // A box reaches from its centre along n by the sum of |axis·n| times the extent over its
        // three axes. If n lies along the first axis, that is just the first extent.
        for (int j = 0; j < 3; ++j) top += std::fabs(Dot(Of(placed.m_akAxis[j]), nn)) * placed.m_afExtent[j];
      }
      if (&volume == &capsule) {
        const P3 o = Moved(capsule.GetSegmentOrigin(), v, t);
        // The highest point of a capsule is above the higher end of its segment, by the radius.
        top = std::max(Dot(o, nn), Dot(o + Of(capsule.GetSegmentDirection()), nn)) + r;
      }
      // The plane moves too, and only the part of its velocity along n changes its constant: with
      // vh·n = 0.5 the constant is k + 1 at t = 2.
      return top - (k + t * Dot(Of(vh), nn));
    };
    for (const NiBoundingVolume* volume : {static_cast<const NiBoundingVolume*>(&sphere),
                                           static_cast<const NiBoundingVolume*>(&placed),
                                           static_cast<const NiBoundingVolume*>(&capsule)}) {
      const std::string what = "kind " + std::to_string(volume->Type()) + " case " + std::to_string(i);
      // The lead is positive once the volume is past the plane, so it is negated to give a gap
      // that is positive while the two are apart, as LeastGap and FirstContact take it.
      auto gap = [&](double t) { return -lead(*volume, t); };
      const double least = contactref::LeastGap(gap, tmax);
      if (std::fabs(least) < 0.01) continue;
      const bool meets = least < 0;
      EXPECT_EQ(NiBoundingVolume::TestPair(tmax, half, vh, *volume, v), meets) << what;
      const Contact c = Find(tmax, half, vh, *volume, v);
      EXPECT_EQ(c.hit, meets) << what;
      if (!meets || !c.hit) continue;
      ++contacts;
      const double first = contactref::FirstContact(gap, tmax);
      EXPECT_NEAR(c.time, first, 1e-4 * (1 + tmax)) << what;
      // A volume that is inside the half-space from the start may have its contact point off the
      // plane, so this check is for contacts after 0.
      if (first > 0) {
        EXPECT_NEAR(Dot(Of(c.point), Of(n)), k + c.time * Dot(Of(vh), Of(n)), 2e-3) << what << ": on the plane";
      }
      // The contact normal points out of the half-space, while GetNormal points into it, towards
      // the points it holds.
      EXPECT_TRUE(c.normalA == -half.GetNormal()) << what;
    }
  }
  // At most 150 * 3 = 450 pairs are tried. This makes sure that a good part of them did meet and
  // had their time, point and normal checked.
  EXPECT_GT(contacts, 100);
}

TEST_F(VolumePairs, NaNAndDegenerateInputsAreMissesOrDefinedAnswers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int32_t ka : kLiveKinds) {
    for (int32_t kb : kLiveKinds) {
      const std::string what = "kinds " + std::to_string(ka) + ", " + std::to_string(kb);
      const auto a = VolumeOfKind(ka, GePoint3{0, 0, 0});
      // The position is NaN in all coordinates but the velocity given below is ordinary, so a miss
      // must come from the position alone.
      const auto b = VolumeOfKind(kb, GePoint3{nan, nan, nan}, true);
      EXPECT_FALSE(NiBoundingVolume::TestPair(1, *a, kStill, *b, GePoint3{1, 0, 0})) << what;
      const Contact c = Find(1, *a, kStill, *b, GePoint3{1, 0, 0});
      EXPECT_FALSE(c.hit) << what;
      // A NaN velocity: the answer at time 0 may stand, but nothing reported is NaN.
      const auto near = VolumeOfKind(kb, GePoint3{0, 0.5f, 0.2f}, true);
      // Starts from the overlapping place used for the pairs above, with NaN in the velocity only.
      const Contact v = Find(1, *a, kStill, *near, GePoint3{nan, 0, 0});
      if (v.hit) {
        EXPECT_FALSE(std::isnan(v.time)) << what;
        EXPECT_FALSE(std::isnan(v.point.x + v.point.y + v.point.z)) << what;
      }
    }
    const auto volume = VolumeOfKind(ka, GePoint3{0, 0, 0});
    // Each vertex of the triangle below has one NaN, in x, y and z in turn, so no vertex is whole
    // and none of the live kinds may report a hit.
    Contact t;
    EXPECT_FALSE(NiBoundingVolume::FindIntersectTriangle(1, *volume, kStill, {nan, 0, 0}, {1, nan, 0}, {0, 1, nan},
                                                         kStill, t.time, t.point, true, t.normalA, t.normalB))
        << ka;
  }
  // A triangle without area (collinear vertices) is measured by its edges and has no normal.
  const NiSphereBV ball(1, GePoint3{0, 0.5f, 0});
  Contact flat;
  // The sphere's centre is 0.5 above the line of the vertices and its radius is 1, so they overlap
  // at time 0. The closest point of the line, (0, 0, 0), is the contact point.
  ASSERT_TRUE(NiBoundingVolume::FindIntersectTriangle(0, ball, kStill, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, kStill,
                                                      flat.time, flat.point, true, flat.normalA, flat.normalB));
  EXPECT_TRUE(collisiontest::Near(flat.point, GePoint3{0, 0, 0}, 1e-6f));
  // The edges (1, 0, 0) and (2, 0, 0) have a zero cross product, so both normals are the zero
  // vector. A caller cannot count on a normal of unit length after a hit on such a triangle.
  EXPECT_TRUE(flat.normalB == GePoint3{} && flat.normalA == GePoint3{});
  const NiSphereBV high(1, GePoint3{0, 2, 0});
  // The sphere's lowest point starts 1 above the line and moves up at speed 3, so the gap only
  // grows.
  EXPECT_FALSE(NiBoundingVolume::TestTriangle(1, high, GePoint3{0, 3, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, kStill));
  // Spheres of no radius: the closed forms still answer; the searches find nothing.
  const NiSphereBV point(0, GePoint3{3, 0, 0});
  const NiBoxBV box;
  // The sphere of no radius goes from x = 3 to x = 0, the centre of the box, within the interval.
  EXPECT_TRUE(NiBoundingVolume::TestPair(1, box, kStill, point, GePoint3{-3, 0, 0})) << "its path enters the box";
  const Contact none = Find(1, box, kStill, point, GePoint3{-3, 0, 0});
  EXPECT_FALSE(none.hit);
  // The find did run and wrote its time for no contact, unlike the refused kinds above, which
  // leave -1 in place.
  EXPECT_EQ(none.time, kNoContact);
}

}  // namespace
