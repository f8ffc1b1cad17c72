// Spheres and planes against single particles (a table of starts, velocities and intervals), the
// chain's earliest impact, what the manager's step leaves (bounce, slide, death, spawning, last
// update times), and the colliders through the file, the clone and bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/particle/NiPSysColliders.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiPSysSpawnModifier.h"
#include "tests/scenegraph/particle/ParticleTestSupport.h"

namespace particlecollidertest {
namespace {

using particletest::LoadBytes;
using particletest::SaveObjects;

// The tests drive a collider in the order that the manager uses: Prepare places the shape in the
// world, Update looks for an impact within the interval, and Resolve changes the particle that
// hit. Some call these steps directly on a chain, others go through a whole particle system.
class ColliderTest : public particletest::ParticleTest {};

// One active particle in slot 0 of a store for eight, which is the slot that the tests pass to
// Update and Resolve.
NiPointer<NiPSysData> OneParticle(const GePoint3& x, const GePoint3& v) {
  NiPointer<NiPSysData> data = new NiPSysData(8, false, false, false);
  data->GetVertices()[0] = x;
  data->GetParticleInfo()[0].m_kVelocity = v;
  data->SetActiveVertexCount(1);
  return data;
}

NiPointer<NiNode> NodeAt(const GePoint3& p, const char* name = "Collider") {
  NiPointer<NiNode> node = new NiNode;
  node->SetName(name);
  node->SetTranslate(p);
  // Colliders read the world transform, and SetTranslate alone does not change it. Without this
  // update the node would not yet be at p for them.
  node->Update(0.0f);
  return node;
}

// A square in the plane of x and y with its normal along +z. The default size of 10 reaches 5
// units to either side of the centre, so a particle at x = 6 falls past it. Without an object it
// lies at the origin.
NiPointer<NiPSysPlanarCollider> Ground(float bounce, NiAVObject* object = nullptr, float size = 10.0f) {
  return new NiPSysPlanarCollider(bounce, false, false, nullptr, object, size, size, GePoint3{1, 0, 0},
                                  GePoint3{0, 1, 0});
}

// Impact times are on the same clock as the interval, not relative to its start: a particle at x =
// 0.5 moving at 1 u/s from time 2 leaves the unit sphere at 2.5. Starting on a surface differs by
// shape: the plane reports a hit at the start, the sphere reports none. A particle that ends a
// step on the plane is therefore not a hit yet, but is caught when the next step starts there.
TEST_F(ColliderTest, EachShapeFindsItsImpactOverTheInterval) {
  NiPointer<NiNode> atOrigin = NodeAt({0, 0, 0});
  NiPointer<NiNode> scaled = NodeAt({0, 0, 0});
  scaled->SetScale(2.0f);
  scaled->Update(0.0f);
  struct Case {
    const char* what;
    bool sphere;
    NiAVObject* object;
    float radius;
    GePoint3 x, v;
    float start, end;
    bool hit;
    // Time and point are compared just for the rows that expect a hit; the others leave them at
    // zero.
    float time;
    GePoint3 point;
  };
  const Case cases[] = {
      {"on the sphere's surface", true, atOrigin, 1, {1, 0, 0}, {-1, 0, 0}, 0, 1, false, 0, {}},
      {"just inside the surface band", true, atOrigin, 1, {1.0004f, 0, 0}, {-1, 0, 0}, 0, 1, false, 0, {}},
      {"inside, moving up", true, atOrigin, 1, {0, 0, 0}, {0, 0, 2}, 0, 1, true, 0.5f, {0, 0, 1}},
      {"inside, moving out sideways", true, atOrigin, 1, {0.5f, 0, 0}, {1, 0, 0}, 2, 3, true, 2.5f, {1, 0, 0}},
      {"inside, leaving after the interval", true, atOrigin, 1, {0, 0, 0}, {0, 0, 0.5f}, 0, 1, false, 0, {}},
      {"outside, approaching", true, atOrigin, 1, {-3, 0, 0}, {2, 0, 0}, 0, 2, true, 1, {-1, 0, 0}},
      {"outside, arriving after the interval", true, atOrigin, 1, {-3, 0, 0}, {2, 0, 0}, 0, 0.5f, false, 0, {}},
      {"outside, moving away", true, atOrigin, 1, {-3, 0, 0}, {-2, 0, 0}, 0, 9, false, 0, {}},
      {"outside, passing by", true, atOrigin, 1, {-3, 2, 0}, {2, 0, 0}, 0, 9, false, 0, {}},
      {"the object's scale grows the sphere", true, scaled, 1, {-3, 0, 0}, {1, 0, 0}, 0, 2, true, 1, {-2, 0, 0}},
      {"radius 0", true, atOrigin, 0, {-3, 0, 0}, {2, 0, 0}, 0, 9, false, 0, {}},
      {"at rest inside", true, atOrigin, 1, {0, 0, 0}, {0, 0, 0}, 0, 9, false, 0, {}},
      {"on the plane inside the rectangle", false, nullptr, 0, {1, 1, 0}, {0, 0, -1}, 3, 4, true, 3, {1, 1, 0}},
      {"on the plane beyond the rectangle", false, nullptr, 0, {6, 0, 0}, {0, 0, -1}, 0, 1, false, 0, {}},
      {"through the plane", false, nullptr, 0, {0, 0, 1}, {0, 0, -2}, 0, 1, true, 0.5f, {0, 0, 0}},
      {"through the plane from below", false, nullptr, 0, {2, 0, -1}, {0, 0, 4}, 1, 2, true, 1.25f, {2, 0, 0}},
      {"ending on the plane", false, nullptr, 0, {0, 0, 1}, {0, 0, -1}, 0, 1, false, 0, {}},
      {"ending within the band", false, nullptr, 0, {0, 0, 1}, {0, 0, -1.0005f}, 0, 1, false, 0, {}},
      {"short of the plane", false, nullptr, 0, {0, 0, 1}, {0, 0, -0.5f}, 0, 1, false, 0, {}},
      {"through the plane beyond the rectangle", false, nullptr, 0, {20, 0, 1}, {0, 0, -2}, 0, 1, false, 0, {}},
      {"parallel to the plane", false, nullptr, 0, {0, 0, 1}, {3, 0, 0}, 0, 1, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPointer<NiPSysCollider> collider;
    if (c.sphere) {
      collider = new NiPSysSphericalCollider(1.0f, false, false, nullptr, c.object, c.radius);
    } else {
      collider = Ground(1.0f);
    }
    // Update works with the centre or plane that this call computes, so it has to come first.
    collider->Prepare();
    NiPointer<NiPSysData> data = OneParticle(c.x, c.v);
    // Passed by reference: it goes in as the end of the interval and comes back as the impact
    // time. A miss must leave it untouched, hence the exact comparison below.
    float earliest = c.end;
    NiPSysCollider* hit = collider->Update(c.start, earliest, data, 0);
    EXPECT_EQ(hit != nullptr, c.hit);
    if (!c.hit) {
      EXPECT_EQ(earliest, c.end);
      continue;
    }
    EXPECT_FLOAT_EQ(earliest, c.time);
    EXPECT_FLOAT_EQ(collider->GetCollisionTime(), c.time);
    EXPECT_NEAR(collider->GetCollisionPoint().x, c.point.x, 1e-5f);
    EXPECT_NEAR(collider->GetCollisionPoint().y, c.point.y, 1e-5f);
    EXPECT_NEAR(collider->GetCollisionPoint().z, c.point.z, 1e-5f);
  }
}

TEST_F(ColliderTest, TheChainResolvesOnlyTheEarliestImpact) {
  // Falling from z = 5 at 4 u/s over [0, 2]: the sphere round (0, 0, 2) is met at z = 3 (t 0.5),
  // the ground at t 1.25, whichever comes first in the chain.
  NiPointer<NiNode> ball = NodeAt({0, 0, 2});
  for (bool sphereFirst : {true, false}) {
    SCOPED_TRACE(sphereFirst ? "sphere first" : "ground first");
    NiPointer<NiPSysCollider> sphere = new NiPSysSphericalCollider(1.0f, false, false, nullptr, ball, 1.0f);
    NiPointer<NiPSysCollider> ground = Ground(1.0f);
    NiPointer<NiPSysColliderManager> manager = new NiPSysColliderManager("Colliders", 1);
    manager->AddCollider(sphereFirst ? sphere : ground);
    manager->AddCollider(sphereFirst ? ground : sphere);
    EXPECT_EQ(sphere->GetManager(), manager);
    EXPECT_EQ(ground->GetManager(), manager);
    manager->GetColliders()->Prepare();
    NiPointer<NiPSysData> data = OneParticle({0, 0, 5}, {0, 0, -4});
    float earliest = 2.0f;
    // The limit is handed along the chain. With the ground first it drops from 2 to 1.25 and the
    // sphere then lowers it to 0.5; with the sphere first, the ground's 1.25 comes too late to
    // replace 0.5.
    EXPECT_EQ(manager->GetColliders()->Update(0.0f, earliest, data, 0), sphere.Get());
    EXPECT_FLOAT_EQ(earliest, 0.5f);
  }

  // A particle lying on the ground hits it at once; a sphere after it in the chain is not asked.
  NiPointer<NiPSysCollider> ground = Ground(1.0f);
  NiPointer<NiPSysCollider> sphere = new NiPSysSphericalCollider(1.0f, false, false, nullptr, nullptr, 1.0f);
  ground->SetNext(sphere);
  ground->Prepare();
  // Moving up at 3 u/s from the centre, the particle would leave the sphere after a third of a
  // second, well within the interval. A collision time still at 0 therefore shows that the sphere
  // was passed over.
  NiPointer<NiPSysData> data = OneParticle({0, 0, 0}, {0, 0, 3});
  float earliest = 1.0f;
  EXPECT_EQ(ground->Update(0.0f, earliest, data, 0), ground.Get());
  EXPECT_EQ(earliest, 0.0f);
  EXPECT_EQ(sphere->GetCollisionTime(), 0.0f) << "inside the sphere, but it was never tested";
}

// A system of the given particles with the manager and a position modifier after it, stepped
// from 0 to `time`.
struct Fountain {
  NiPointer<NiPSysData> data;
  NiPointer<NiParticleSystem> system;
  NiPointer<NiPSysColliderManager> manager = new NiPSysColliderManager("Colliders", 10);

  Fountain(std::initializer_list<std::pair<GePoint3, GePoint3>> particles, uint16_t capacity = 16) {
    data = new NiPSysData(capacity, false, false, false);
    uint16_t i = 0;
    for (const auto& [x, v] : particles) {
      data->GetVertices()[i] = x;
      data->GetParticleInfo()[i].m_kVelocity = v;
      // Far longer than the steps taken here, so no particle expires of age, and different for
      // each slot.
      data->GetParticleInfo()[i].m_fLifeSpan = 100.0f + i;
      ++i;
    }
    // Set once the slots are filled; the capacity must be at least the number of particles given.
    data->SetActiveVertexCount(i);
    system = new NiParticleSystem(data, false);
    system->AddModifier(manager);
    system->AddModifier(new NiPSysPositionModifier("Position", 20));
    system->Update(0.0f);
  }
  void Step(float time) { system->DoUpdateSystem(time); }
  const GePoint3& X(int i) const { return data->GetVertices()[i]; }
  const NiPSysParticleInfo& Info(int i) const { return data->GetParticleInfo()[i]; }
};

TEST_F(ColliderTest, TheManagersStepBouncesSlidesAndStampsTheImpactTime) {
  // Bounce 0.5: the fall through the ground at t 0.5 comes back at half speed for the rest of
  // the step; a particle that meets nothing moves over the whole interval.
  Fountain f({{{0, 0, 1}, {0, 0, -2}}, {{3, 0, 5}, {1, 0, 0}}});
  f.manager->AddCollider(Ground(0.5f));
  f.Step(0.0f);
  // The step at 0 sets the starting time, so this one covers a full second. Particle 0 falls 1
  // unit at 2 u/s and meets the ground at 0.5; particle 1 moves from x = 3 to 4.
  f.Step(1.0f);
  EXPECT_FLOAT_EQ(f.Info(0).m_kVelocity.z, 1.0f);
  EXPECT_NEAR(f.X(0).z, 0.5f, 1e-6f) << "from the impact point, half a second at 1 u/s";
  EXPECT_EQ(f.Info(0).m_fLastUpdate, 1.0f) << "the position modifier completed the step";
  EXPECT_FLOAT_EQ(f.X(1).x, 4.0f);

  // Resolving at the impact time with hardly any speed into the plane slides along it; later it
  // bounces.
  for (float resolveAt : {0.25f, 1.0f}) {
    // Resolve is called directly because the outcome depends on the time it is given. The particle
    // lies on the plane when the interval starts, so the impact time is 0.25, the first of the two
    // values tried.
    NiPointer<NiPSysPlanarCollider> ground = Ground(0.5f);
    ground->Prepare();
    NiPointer<NiPSysData> data = OneParticle({1, 0, 0}, {2, 0, -0.0005f});
    float earliest = 1.0f;
    ASSERT_EQ(ground->Update(0.25f, earliest, data, 0), ground.Get());
    ground->Resolve(resolveAt, data, 0);
    const GePoint3 v = data->GetParticleInfo()[0].m_kVelocity;
    if (resolveAt == 0.25f) {
      // Sliding removes the speed into the plane and keeps the speed along it, without applying
      // the bounce factor.
      EXPECT_EQ(v, (GePoint3{2, 0, 0})) << "slides";
    } else {
      // A bounce scales the whole velocity by 0.5: 2 along the plane becomes 1, and 0.0005 into it
      // comes back as 0.00025.
      EXPECT_FLOAT_EQ(v.x, 1.0f);
      EXPECT_FLOAT_EQ(v.z, 0.00025f);
    }
  }
}

TEST_F(ColliderTest, AParticleThatDiesOnImpactLeavesItsSlotToTheLastOne) {
  // Particles 0 and 2 both fall through the ground; 0 dies, 2 moves into slot 0 with 0's
  // impact time as its last update and is not tested (it goes on falling); 1 is still tested.
  Fountain f({{{0, 0, 1}, {0, 0, -4}}, {{1, 0, 1}, {0, 0, -2}}, {{2, 0, 1}, {0, 0, -4}}});
  NiPointer<NiPSysPlanarCollider> ground = Ground(1.0f);
  ground->SetDieOnCollide(true);
  f.manager->AddCollider(ground);
  // Only the manager: the position modifier would hide the stamped times.
  f.system->GetModifierAt(1)->SetActive(false);
  f.Step(0.0f);
  f.Step(1.0f);
  ASSERT_EQ(f.data->GetActiveVertexCount(), 1u) << "1 died too, after 2 took 0's slot";
  EXPECT_EQ(f.X(0).x, 2.0f);
  EXPECT_EQ(f.X(0).z, 1.0f) << "not moved to the plane";
  EXPECT_EQ(f.Info(0).m_kVelocity.z, -4.0f) << "not bounced";
  EXPECT_FLOAT_EQ(f.Info(0).m_fLastUpdate, 0.25f) << "the dead particle's impact time";
}

// The collider holds the spawn modifier in both rounds; what differs is whether the system lists
// it. When it does not, the impact spawns nothing and the parent is left alone.
TEST_F(ColliderTest, SpawnOnImpactNeedsASpawnModifierOfTheSystem) {
  for (bool listed : {true, false}) {
    SCOPED_TRACE(listed ? "listed" : "gone");
    Fountain f({{{0, 0, 1}, {0, 0, -4}}});
    NiPointer<NiPSysSpawnModifier> spawner = new NiPSysSpawnModifier("Spawn", 5);
    // Equal limits take chance out of the number, so one parent and three children make exactly 4.
    // The life span of 2 outlasts the step, so none of them expires before the count.
    spawner->SetMinNumToSpawn(3);
    spawner->SetMaxNumToSpawn(3);
    spawner->SetLifeSpan(2.0f);
    if (listed) f.system->AddModifier(spawner);
    NiPointer<NiPSysPlanarCollider> ground = Ground(1.0f);
    ground->SetSpawnOnCollide(true);
    ground->SetSpawnModifier(spawner);
    f.manager->AddCollider(ground);
    f.Step(0.0f);
    f.Step(1.0f);
    EXPECT_EQ(f.data->GetActiveVertexCount(), listed ? 4u : 1u) << "the parent and its three children";
  }
}

TEST_F(ColliderTest, ShapesArePreparedAgainOnlyWhenTheirObjectMoves) {
  NiPointer<NiNode> ball = NodeAt({0, 0, 2});
  NiPointer<NiPSysSphericalCollider> sphere = new NiPSysSphericalCollider(1, false, false, nullptr, ball, 1);
  NiPointer<NiNode> floor = NodeAt({0, 0, -3});
  NiPointer<NiPSysPlanarCollider> plane = Ground(1.0f, floor);
  sphere->SetNext(plane);
  // Called on the head of the chain, it prepares the colliders behind it too; the plane is not
  // prepared separately in this test.
  sphere->Prepare();
  EXPECT_EQ(sphere->GetCentre(), (GePoint3{0, 0, 2}));
  // The plane constant is the normal dotted with a point on the plane: (0, 0, 1) with (0, 0, -3)
  // gives -3. After the half turn the normal is (0, 0, -1), and with the floor at z = 4 the
  // constant becomes -4.
  EXPECT_EQ(plane->GetPlaneConstant(), -3.0f);
  ball->SetTranslate(GePoint3{1, 0, 0});
  floor->SetTranslate(GePoint3{0, 0, 4});
  floor->SetRotate([] {
    GeMatrix3 m;
    m.MakeXRotation(float(M_PI));
    return m;
  }());
  sphere->Prepare();
  EXPECT_EQ(sphere->GetCentre(), (GePoint3{0, 0, 2})) << "the world transform has not been updated";
  ball->Update(0.0f);
  floor->Update(0.0f);
  sphere->Prepare();
  EXPECT_EQ(sphere->GetCentre(), (GePoint3{1, 0, 0}));
  EXPECT_NEAR(plane->GetPlaneNormal().z, -1.0f, 1e-6f);
  EXPECT_NEAR(plane->GetPlaneConstant(), -4.0f, 1e-5f);
}

// A collider refers to a scene object, a spawn modifier, its manager and the next collider. The
// test follows these links through a save and load and through a clone, and checks that they lead
// into the new tree and not back to the old one.
TEST_F(ColliderTest, CollidersSaveLoadCompareCloneAndDescribeTheirChain) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Root");
  NiPointer<NiNode> ball = NodeAt({0, 0, 2}, "Ball");
  NiPointer<NiNode> floor = NodeAt({0, 0, 0}, "Floor");
  Fountain f({{{0, 0, 1}, {0, 0, -4}}});
  // The order of attachment matters: the checks below find the system at child 0, the ball at 1
  // and the floor at 2, in the loaded tree and in the clone.
  root->AttachChild(f.system);
  root->AttachChild(ball);
  root->AttachChild(floor);
  // Order 5 places the spawn modifier ahead of the manager at 10, which is why the clone is read
  // with the spawner at index 0 and the manager at 1.
  NiPointer<NiPSysSpawnModifier> spawner = new NiPSysSpawnModifier("Spawn", 5);
  f.system->AddModifier(spawner);
  NiPointer<NiPSysPlanarCollider> plane = new NiPSysPlanarCollider(0.5f, true, true, spawner, floor, 40, 30,
                                                                   GePoint3{0, 1, 0}, GePoint3{0, 0, 1});
  NiPointer<NiPSysSphericalCollider> sphere = new NiPSysSphericalCollider(0.75f, false, false, nullptr, ball, 3);
  f.manager->AddCollider(plane);
  f.manager->AddCollider(sphere);

  const std::vector<uint8_t> bytes = SaveObjects({root});
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, bytes)) << in.GetLastErrorMessage();
  auto* loadedRoot = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(loadedRoot, nullptr);
  auto* system = NiDynamicCast<NiParticleSystem>(loadedRoot->GetAt(0));
  ASSERT_NE(system, nullptr);
  auto* manager = NiDynamicCast<NiPSysColliderManager>(system->GetModifierByName(NiInternedString("Colliders")));
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(f.manager->IsEqual(manager));
  auto* loadedPlane = NiDynamicCast<NiPSysPlanarCollider>(manager->GetColliders());
  ASSERT_NE(loadedPlane, nullptr);
  auto* loadedSphere = NiDynamicCast<NiPSysSphericalCollider>(loadedPlane->GetNext());
  ASSERT_NE(loadedSphere, nullptr);
  EXPECT_EQ(loadedPlane->GetColliderObj(), loadedRoot->GetAt(2));
  EXPECT_EQ(loadedSphere->GetColliderObj(), loadedRoot->GetAt(1));
  EXPECT_EQ(loadedSphere->GetManager(), manager);
  EXPECT_EQ(loadedPlane->GetSpawnModifier(), system->GetModifierByName(NiInternedString("Spawn")));
  // Changed on the original alone to show that the comparison goes past the first collider, then
  // put back so that the later checks start from the saved values.
  sphere->SetRadius(2.0f);
  EXPECT_FALSE(f.manager->IsEqual(manager)) << "the chain's second collider differs";
  sphere->SetRadius(3.0f);

  NiViewerTextArray texts;
  manager->GetViewerStrings(&texts);
  std::string all;
  // Joined with line breaks so that a line can be searched for wherever it stands in the list; a
  // failure prints the whole text.
  for (uint32_t k = 0; k < texts.GetSize(); ++k) all += std::string(texts.GetAt(k)) + "\n";
  for (const char* line : {"--- NiPSysColliderManager ---", "Bounce = 0.5", "Spawn on Collide = true",
                           "Die on Collide = true", "Spawn Modifier = Spawn", "Collider Object = Floor", "Width = 40",
                           "Height = 30", "X-Axis = (0, 1, 0)", "Y-Axis = (0, 0, 1)", "--- NiPSysSphericalCollider ---",
                           "Collider Object = Ball", "Radius = 3", "Spawn Modifier = None", "Manager = "})
    EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;

  // A clone of the tree: the chain's objects, spawn modifier and manager are the clones'.
  NiCloningProcess process;
  process.m_eCopyType = NiCloningProcess::COPY_EXACT;
  NiPointer<NiNode> copy = NiDynamicCast<NiNode>(root->Clone(process));
  auto* copiedSystem = NiDynamicCast<NiParticleSystem>(copy->GetAt(0));
  auto* copiedManager = NiDynamicCast<NiPSysColliderManager>(copiedSystem->GetModifierAt(1));
  ASSERT_NE(copiedManager, nullptr);
  EXPECT_TRUE(f.manager->IsEqual(copiedManager));
  auto* copiedPlane = NiDynamicCast<NiPSysPlanarCollider>(copiedManager->GetColliders());
  auto* copiedSphere = NiDynamicCast<NiPSysSphericalCollider>(copiedPlane->GetNext());
  EXPECT_NE(copiedPlane, plane.Get());
  EXPECT_EQ(copiedPlane->GetColliderObj(), copy->GetAt(2));
  EXPECT_EQ(copiedSphere->GetColliderObj(), copy->GetAt(1));
  EXPECT_EQ(copiedPlane->GetManager(), copiedManager);
  EXPECT_EQ(copiedSphere->GetManager(), copiedManager);
  EXPECT_EQ(copiedPlane->GetSpawnModifier(), copiedSystem->GetModifierAt(0));
  // The manager alone keeps the scene's objects.
  NiCloningProcess alone;
  NiPointer<NiPSysColliderManager> single = NiDynamicCast<NiPSysColliderManager>(f.manager->Clone(alone));
  EXPECT_EQ(NiDynamicCast<NiPSysPlanarCollider>(single->GetColliders())->GetColliderObj(), floor.Get());
  EXPECT_EQ(single->GetColliders()->GetNext()->GetManager(), single.Get());

  // Every prefix of the file fails cleanly.
  for (size_t n = 0; n < bytes.size(); ++n) {
    NiNifStream cut;
    EXPECT_FALSE(cut.LoadFromBuffer(bytes.data(), uint32_t(n))) << n;
  }
}

// The chain is a, b and then a again. AddCollider builds the straight part and SetNext closes the
// ring before saving, so the link back is really in the bytes.
TEST_F(ColliderTest, AChainThatComesBackOnItselfIsCutOnLoad) {
  NiPointer<NiPSysColliderManager> manager = new NiPSysColliderManager("Colliders", 1);
  NiPointer<NiPSysCollider> a = Ground(1.0f);
  NiPointer<NiPSysCollider> b = new NiPSysSphericalCollider;
  manager->AddCollider(a);
  manager->AddCollider(b);
  b->SetNext(a);
  const std::vector<uint8_t> bytes = SaveObjects({manager});
  // The ring in memory is opened once the bytes are taken; from here on the loaded chain is what
  // is tested.
  b->SetNext(nullptr);
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, bytes)) << in.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiPSysColliderManager>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  int length = 0;
  // The limit of 5 ends the walk even if the loaded chain were still a ring, so the test would
  // fail instead of hanging.
  for (NiPSysCollider* at = loaded->GetColliders(); at && length < 5; at = at->GetNext()) ++length;
  EXPECT_LT(length, 5) << "no cycle";
  NiPointer<NiPSysData> data = OneParticle({0, 0, 1}, {0, 0, -1});
  // No result is compared here: the point is that an update over the loaded chain comes to an end.
  loaded->Update(1.0f, data);
}

}  // namespace
}  // namespace particlecollidertest
