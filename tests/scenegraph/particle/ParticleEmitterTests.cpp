/*
 * Runs particle emitters, the spawn modifier and the age/death modifier inside small scene graphs
 * and checks the records, draws and places that result. The first tests call EmitParticles
 * directly, the middle ones step the particle system by hand, and the last drives a whole fountain
 * through its controllers. Particles are added to the data first and take part in the active count
 * after ResolveAddedParticles, so the tests that emit or spawn by hand resolve before they read.
 * Randomness comes from the C generator rand, which the tests share, so seeds and the position in
 * its sequence matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scenegraph/animation/NiAnimationRegisterClasses.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/particle/GeDistanceLOD.h"
#include "scenegraph/particle/NiPSysEmitter.h"
#include "scenegraph/particle/NiPSysEmitterCtlr.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiPSysRandom.h"
#include "scenegraph/particle/NiPSysSpawnModifier.h"
#include "scenegraph/particle/NiPSysUpdateCtlr.h"
#include "tests/scenegraph/particle/ParticleTestSupport.h"

namespace particleemittertest {
namespace {

using particletest::LoadBytes;
using particletest::SaveObjects;

constexpr float kHalfPi = 1.5707964f;

// Fixture shared by all the tests here. It adds the animation classes to the particle set-up and
// leaves two pieces of global state clean behind each test: the distance LOD instance and the
// random generator.
class EmitterTest : public particletest::ParticleTest {
protected:
  void SetUp() override {
    // The base set-up runs before the animation classes are registered, and TearDown undoes the
    // two in reverse order.
    particletest::ParticleTest::SetUp();
    NiAnimationRegisterClasses();
    srand(1);
  }
  void TearDown() override {
    // The fountain test can leave an enabled LOD with a viewer far away. Destroying the instance
    // keeps that from stopping emission in a later test.
    GeDistanceLOD::DestroyInstance();
    NiAnimationUnregisterClasses();
    particletest::ParticleTest::TearDown();
    // Seeds set inside a test end here, so the next test starts from the same sequence whatever
    // ran before it.
    srand(1);
  }
};

// The next n values of the generator, and the generator put back where it was.
std::vector<int> Draws(unsigned seed, int n) {
  srand(seed);
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(rand());
  // Without this second seeding the code under test would start at draw n instead of draw 0, and
  // the values returned would not be the ones it consumes.
  srand(seed);
  return out;
}
// Maps a draw from 0 to 32767 onto 0 to 1, both ends included. The expected values of the
// draw-order test are built from this and Symmetric.
float Unit(int r) { return float(double(r) / 32767.0); }
// Maps the same range onto -1 to 1: a draw of 0 gives -1 and 32767 gives 1.
float Symmetric(int r) { return float(double(r) * 2.0 / 32767.0 - 1.0); }
// How many draws happened since srand(seed): the position of the generator's next value.
int DrawsSince(unsigned seed) {
  // Takes one value, reseeds, and replays the sequence until that value turns up; the index of the
  // match is the number of draws made before the call. The call itself uses up one draw, and a
  // value that occurs twice is found at its earlier place. With nine draws made, the value taken
  // is at index 9.
  const int next = rand();
  srand(seed);
  for (int i = 0; i < 100000; ++i)
    if (rand() == next) return i;
  // Reached when the value does not occur in the first 100000 draws, for example because another
  // seed was in use.
  return -1;
}

// A scene with a box emitter in a particle system and a separate node that can serve as the
// emitter object. The node is a sibling of the system, so moving it does not move the system. The
// box is a raw pointer that relies on the system's modifier list to stay valid.
struct Rig {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> emitterNode = new NiNode;
  NiPointer<NiParticleSystem> system;
  NiPSysBoxEmitter* box = nullptr;
  explicit Rig(uint16_t capacity, bool worldSpace = false) {
    system = new NiParticleSystem(new NiPSysData(capacity, true, false, false), worldSpace);
    // No emitter object and a box of no extent: until a test sets them, every particle starts at a
    // single point.
    box = new NiPSysBoxEmitter("Box", 0, nullptr, 0.0f, 0.0f, 0.0f);
    system->AddModifier(box);
    root->AttachChild(system);
    root->AttachChild(emitterNode);
    // Brings the world transforms up to date after attaching; a test that moves a node afterwards
    // has to update again.
    root->Update(0.0f, false);
  }
  NiPSysData* Data() const { return system->GetPSysData(); }
};

// Scales a vector to length 1. The vector must not be zero, since the length is the divisor; the
// emission cases meet this by launching at speed 2.
GePoint3 Unitised(const GePoint3& v) {
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return GePoint3{v.x / n, v.y / n, v.z / n};
}

// One call of EmitParticles for each case; the particles made, as resolved.
TEST_F(EmitterTest, EmissionPlacesLaunchesAndAgesParticles) {
  struct Case {
    const char* what;
    uint16_t capacity;
    std::vector<float> ages;
    float lifeSpan;
    float declination;
    float planar;
    float width;
    bool useObject;       // the emitter node (turned 90 degrees about x, at (5, 0, 0), scale 3)
    uint16_t made;
    GePoint3 direction;   // of every particle made, in the emitter's own frame
  };
  // The cases isolate one rule each. In the first, age 0 does not exceed a life span of 0 but 0.01
  // does, so two ages make one particle. In the second, one slot serves three ages, so one
  // particle is made.
  const Case cases[] = {
      {"life span 0: age 0 is emitted, age 0.01 skipped", 8, {0.0f, 0.01f}, 0.0f, 0.0f, 0.0f, 0.0f, false, 1, {0, 0, 1}},
      {"the data full at the second: the batch ends", 1, {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 0.0f, false, 1, {0, 0, 1}},
      {"declination 0: +z turned by the emitter object", 8, {0.0f, 0.5f}, 1.0f, 0.0f, 0.0f, 0.0f, true, 2, {0, 0, 1}},
      {"declination pi/2: in the plane z = 0 at the planar angle", 8, {0.0f}, 1.0f, kHalfPi, kHalfPi, 0.0f, false, 1,
       {0, 1, 0}},
      {"a box of width 2 without object: x in [-1, 1] about the origin", 40, std::vector<float>(40, 0.0f), 1.0f, 0.0f,
       0.0f, 2.0f, false, 40, {0, 0, 1}},
      {"a box of width 2 on the object of scale 3: x in [5-3, 5+3], speed unscaled", 40, std::vector<float>(40, 0.0f),
       1.0f, 0.0f, 0.0f, 2.0f, true, 40, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig(c.capacity);
    rig.emitterNode->SetTranslate(GePoint3{5.0f, 0.0f, 0.0f});
    GeMatrix3 turn;
    turn.MakeXRotation(kHalfPi);
    rig.emitterNode->SetRotate(turn);
    rig.emitterNode->SetScale(3.0f);
    // The emitter node's translation, rotation and scale are local values; this update carries
    // them into its world transform before anything is emitted.
    rig.root->Update(0.0f, false);
    rig.box->SetEmitterObj(c.useObject ? rig.emitterNode.Get() : nullptr);
    rig.box->SetLifeSpan(c.lifeSpan);
    rig.box->SetSpeed(2.0f);
    rig.box->SetDeclination(c.declination);
    rig.box->SetPlanarAngle(c.planar);
    rig.box->SetEmitterWidth(c.width);
    rig.box->EmitParticles(10.0f, uint16_t(c.ages.size()), c.ages.data());
    rig.Data()->ResolveAddedParticles();
    ASSERT_EQ(rig.Data()->GetActiveVertexCount(), c.made);
    // Only the rotation acts on the launch direction. The node's translation and scale must not
    // show up in the velocity, which is why the speed below is 2 in every case.
    const GePoint3 want = c.useObject ? turn * c.direction : c.direction;
    if (c.useObject) {
      // Guards the test itself: if the rotation left +z where it was, the direction checks could
      // not tell whether the emitter object was used.
      EXPECT_GT(std::fabs(want.y), 0.99f) << "the turn moves +z onto the y axis";
    }
    for (uint16_t i = 0; i < c.made; ++i) {
      const NiPSysParticleInfo& p = rig.Data()->GetParticleInfo()[i];
      const GePoint3 d = Unitised(p.m_kVelocity);
      EXPECT_NEAR(d.x, want.x, 1e-5f) << i;
      EXPECT_NEAR(d.y, want.y, 1e-5f) << i;
      EXPECT_NEAR(d.z, want.z, 1e-5f) << i;
      EXPECT_NEAR(std::sqrt(p.m_kVelocity.x * p.m_kVelocity.x + p.m_kVelocity.y * p.m_kVelocity.y +
                            p.m_kVelocity.z * p.m_kVelocity.z),
                  2.0f, 1e-5f);
      EXPECT_EQ(p.m_fAge, c.ages[i]);
      // The last update is the moment of birth: emitted at 10 with age 0.5, a particle carries
      // 9.5, so a later step counts time from there.
      EXPECT_EQ(p.m_fLastUpdate, 10.0f - c.ages[i]);
      EXPECT_EQ(p.m_fLifeSpan, c.lifeSpan);
      EXPECT_EQ(rig.Data()->GetSizes()[i], 1.0f);
      const GePoint3 at = rig.Data()->GetVertices()[i];
      // The emitter object's scale widens the box: width 2 gives a half width of 1, times 3 makes
      // 3, so x runs from 2 to 8 around the node at 5. The rotation is about x and leaves this
      // axis alone.
      const float centre = c.useObject ? 5.0f : 0.0f, half = c.width * 0.5f * (c.useObject ? 3.0f : 1.0f);
      EXPECT_GE(at.x, centre - half);
      EXPECT_LE(at.x, centre + half);
      // Height and depth stay 0, so neither rotation nor scale can move a particle off the x axis.
      EXPECT_FLOAT_EQ(at.y, 0.0f);
      EXPECT_FLOAT_EQ(at.z, 0.0f);
    }
    if (c.width > 0.0f) {
      // The draws spread over the box, not one side of it.
      float lo = 1e9f, hi = -1e9f;
      for (uint16_t i = 0; i < c.made; ++i) {
        lo = std::min(lo, rig.Data()->GetVertices()[i].x);
        hi = std::max(hi, rig.Data()->GetVertices()[i].x);
      }
      // Forty draws should span more than half the unscaled width, here more than 1. A generator
      // stuck at one value would pass the range checks above but fail this one.
      EXPECT_GT(hi - lo, c.width * 0.5f);
    }
  }
}

// Every setting varied: the draws happen in their order (life, speed, declination, planar angle,
// the box's three, the radius), and a refusal ends the call before the next particle's draws.
TEST_F(EmitterTest, DrawsFollowTheirOrderAndARefusalDrawsNoMore) {
  // One slot for three requested particles: the first fills the data and the second is the refusal
  // the test is about.
  Rig rig(1);
  NiPSysBoxEmitter& e = *rig.box;
  e.SetLifeSpan(5.0f);
  e.SetLifeSpanVar(1.0f);
  e.SetSpeed(4.0f);
  e.SetSpeedVar(2.0f);
  e.SetDeclination(0.5f);
  e.SetDeclinationVar(0.25f);
  e.SetPlanarAngle(1.0f);
  e.SetPlanarAngleVar(0.5f);
  e.SetEmitterWidth(10.0f);
  e.SetEmitterHeight(20.0f);
  e.SetEmitterDepth(30.0f);
  e.SetInitialRadius(2.0f);
  e.SetRadiusVar(1.0f);
  e.SetInitialColor(GeColor{0.25f, 0.5f, 0.75f, 1.0f});
  // Draws leaves the generator at seed 7 again, so r[0] to r[7] are exactly the values the emitter
  // is about to use.
  const std::vector<int> r = Draws(7, 8);
  const float ages[3] = {0.0f, 0.0f, 0.0f};
  e.EmitParticles(1.0f, 3, ages);
  // Has to come straight after the emission, because any other use of rand in between would be
  // counted too. The third age adds nothing, as the batch has ended by then.
  EXPECT_EQ(DrawsSince(7), 9) << "eight draws for the particle, one life span for the refused one, no more";
  rig.Data()->ResolveAddedParticles();
  ASSERT_EQ(rig.Data()->GetActiveVertexCount(), 1);
  const NiPSysParticleInfo& p = rig.Data()->GetParticleInfo()[0];
  // For life span and speed the variation is the full width of the range: 5 with variation 1 gives
  // 4.5 to 5.5, and 4 with variation 2 gives 3 to 5.
  EXPECT_FLOAT_EQ(p.m_fLifeSpan, (Unit(r[0]) - 0.5f) * 1.0f + 5.0f);
  const float speed = (Unit(r[1]) - 0.5f) * 2.0f + 4.0f;
  // For the angles the variation is applied to each side in full: 0.5 with 0.25 gives 0.25 to
  // 0.75, and 1 with 0.5 gives 0.5 to 1.5. The radius below follows the same rule, 2 with 1 giving
  // 1 to 3.
  const float dec = 0.25f * Symmetric(r[2]) + 0.5f, pl = 0.5f * Symmetric(r[3]) + 1.0f;
  EXPECT_NEAR(p.m_kVelocity.x, speed * std::cos(pl) * std::sin(dec), 1e-5f);
  EXPECT_NEAR(p.m_kVelocity.y, speed * std::sin(pl) * std::sin(dec), 1e-5f);
  EXPECT_NEAR(p.m_kVelocity.z, speed * std::cos(dec), 1e-5f);
  const GePoint3 at = rig.Data()->GetVertices()[0];
  // The box draws depth first, then height, then width, so x uses the last of its three values and
  // z the first. Swapping the draws would keep particles in the box but change every seeded run.
  EXPECT_NEAR(at.x, (Unit(r[6]) - 0.5f) * 10.0f, 1e-4f);
  EXPECT_NEAR(at.y, (Unit(r[5]) - 0.5f) * 20.0f, 1e-4f);
  EXPECT_NEAR(at.z, (Unit(r[4]) - 0.5f) * 30.0f, 1e-4f);
  EXPECT_FLOAT_EQ(rig.Data()->GetRadii()[0], 1.0f * Symmetric(r[7]) + 2.0f);
  EXPECT_EQ(rig.Data()->GetColors()[0], (NiColorA{0.25f, 0.5f, 0.75f, 1.0f}));
}

// The cylinder and the sphere keep inside their volumes; in world space the system's own place
// does not move the volume.
TEST_F(EmitterTest, CylinderAndSphereStayInsideTheirVolumes) {
  for (int kind = 0; kind < 2; ++kind) {
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiParticleSystem> system = new NiParticleSystem(new NiPSysData(100, false, false, false), true);
    // The cast gives both branches of the conditional a common type, as the two emitter classes
    // are unrelated pointers to the compiler.
    NiPSysVolumeEmitter* emitter = kind == 0 ? static_cast<NiPSysVolumeEmitter*>(
                                                   new NiPSysCylinderEmitter("Cylinder", 0, nullptr, 4.0f, 6.0f))
                                             : new NiPSysSphereEmitter("Sphere", 0, nullptr, 4.0f);
    emitter->SetLifeSpan(1.0f);
    system->AddModifier(emitter);
    // If the system's place leaked into world-space emission, every particle would sit near x =
    // 100 and fail the radius check of 4.
    system->SetTranslate(GePoint3{100.0f, 0.0f, 0.0f});
    root->AttachChild(system);
    root->Update(0.0f, false);
    const std::vector<float> ages(100, 0.0f);
    emitter->EmitParticles(0.0f, 100, ages.data());
    system->GetPSysData()->ResolveAddedParticles();
    ASSERT_EQ(system->GetPSysData()->GetActiveVertexCount(), 100);
    float highest = 0.0f;
    for (uint16_t i = 0; i < 100; ++i) {
      const GePoint3 p = system->GetPSysData()->GetVertices()[i];
      const float across = std::sqrt(p.x * p.x + p.y * p.y);
      highest = std::max(highest, kind == 0 ? across : std::sqrt(across * across + p.z * p.z));
      EXPECT_LE(across, 4.0f + 1e-4f) << kind;
      if (kind == 0) {
        // The cylinder is centred on the origin along z, so its height of 6 reaches 3 to either
        // side.
        EXPECT_LE(std::fabs(p.z), 3.0f + 1e-4f);
      }
    }
    // At least one particle has to lie beyond half the radius, so a volume collapsed to its centre
    // does not pass.
    EXPECT_GT(highest, 2.0f) << kind;
  }
}

TEST_F(EmitterTest, EmittersStreamCloneAndCompare) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> anchor = new NiNode;
  anchor->SetName("Anchor");
  NiPointer<NiParticleSystem> system = new NiParticleSystem(new NiPSysData(4, false, false, false), false);
  // The box and the sphere link to the anchor while the cylinder has no emitter object, so set and
  // null links both go through the stream. The settings below are given distinct values for the
  // comparison.
  auto* box = new NiPSysBoxEmitter("Box", 3, anchor, 1.0f, 2.0f, 3.0f);
  box->SetSpeed(7.0f);
  box->SetRadiusVar(0.5f);
  box->SetLifeSpanVar(0.25f);
  box->SetInitialColor(GeColor{0.1f, 0.2f, 0.3f, 0.4f});
  system->AddModifier(box);
  system->AddModifier(new NiPSysCylinderEmitter("Cylinder", 4, nullptr, 5.0f, 6.0f));
  system->AddModifier(new NiPSysSphereEmitter("Sphere", 5, anchor, 8.0f));
  root->AttachChild(system);
  // Attach order fixes the child indices used below: the system is child 0 and the anchor child 1,
  // in the original, the loaded tree and the clone.
  root->AttachChild(anchor);
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, SaveObjects({root}))) << in.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  auto* loadedSystem = NiDynamicCast<NiParticleSystem>(loaded->GetAt(0));
  ASSERT_NE(loadedSystem, nullptr);
  for (const char* name : {"Box", "Cylinder", "Sphere"}) {
    NiPSysModifier* mine = system->GetModifierByName(name);
    NiPSysModifier* theirs = loadedSystem->GetModifierByName(name);
    ASSERT_NE(theirs, nullptr) << name;
    EXPECT_TRUE(mine->IsEqual(theirs)) << name;
  }
  auto* loadedBox = NiDynamicCast<NiPSysBoxEmitter>(loadedSystem->GetModifierByName("Box"));
  // Compared by address with the node in the loaded tree, which a link back to the original anchor
  // would fail even though the names agree.
  EXPECT_EQ(loadedBox->GetEmitterObj(), loaded->GetAt(1)) << "the link finds the loaded anchor";
  NiViewerTextArray texts;
  loadedBox->GetViewerStrings(&texts);
  bool shown = false;
  for (uint32_t i = 0; i < texts.GetSize(); ++i) shown |= std::string(texts.GetAt(i)).find("Anchor") != std::string::npos;
  EXPECT_TRUE(shown) << "the emitter object is shown by name";

  // A clone of the whole tree points at the cloned anchor; a clone of the system alone keeps it.
  NiCloningProcess process;
  NiPointer<NiNode> copy = NiDynamicCast<NiNode>(root->Clone(process));
  auto* copiedBox =
      NiDynamicCast<NiPSysBoxEmitter>(NiDynamicCast<NiParticleSystem>(copy->GetAt(0))->GetModifierByName("Box"));
  EXPECT_EQ(copiedBox->GetEmitterObj(), copy->GetAt(1));
  // A process of its own, so that nothing of the tree clone above takes part in this one.
  NiCloningProcess alone;
  NiPointer<NiParticleSystem> single = NiDynamicCast<NiParticleSystem>(system->Clone(alone));
  EXPECT_EQ(NiDynamicCast<NiPSysBoxEmitter>(single->GetModifierByName("Box"))->GetEmitterObj(), anchor.Get());

  // An emitter object that nothing of the load keeps alive is not kept.
  NiNifStream orphan;
  // Only the system is saved as a root here. The anchor is not its child, and just the emitters
  // refer to it.
  ASSERT_TRUE(LoadBytes(orphan, SaveObjects({system})));
  auto* orphanSystem = NiDynamicCast<NiParticleSystem>(orphan.GetObjectAt(0));
  ASSERT_NE(orphanSystem, nullptr);
  EXPECT_EQ(NiDynamicCast<NiPSysBoxEmitter>(orphanSystem->GetModifierByName("Box"))->GetEmitterObj(), nullptr);
}

// ---- spawning and death -----------------------------------------------------------------------

struct SpawnRig {
  // A system with no emitter, holding an age/death modifier that hands each dying particle to a
  // spawn modifier. The spawn modifier is created by its member initialiser, before the
  // constructor body passes it to the death modifier. Both are raw pointers that rely on the
  // system to keep them.
  NiPointer<NiParticleSystem> system;
  NiPSysSpawnModifier* spawn = new NiPSysSpawnModifier("Spawn", 1);
  NiPSysAgeDeathModifier* death = nullptr;
  explicit SpawnRig(uint16_t capacity) {
    system = new NiParticleSystem(new NiPSysData(capacity, true, false, false), false);
    death = new NiPSysAgeDeathModifier("Death", 0, true, spawn);
    system->AddModifier(death);
    system->AddModifier(spawn);
  }
  NiPSysData* Data() const { return system->GetPSysData(); }
  // A live particle at (1, 2, 3) with the record given.
  uint16_t Add(const GePoint3& velocity, float age, float life, float lastUpdate, uint16_t generation = 0) {
    // The index is used unchecked, so the data must have a free slot when this is called.
    const uint16_t i = Data()->AddParticle(1.0f);
    Data()->GetVertices()[i] = GePoint3{1.0f, 2.0f, 3.0f};
    NiPSysParticleInfo& p = Data()->GetParticleInfo()[i];
    // Clears the whole record before the given fields are set, so nothing left in a reused slot
    // reaches the test.
    p = NiPSysParticleInfo{};
    p.m_kVelocity = velocity;
    p.m_fAge = age;
    p.m_fLifeSpan = life;
    p.m_fLastUpdate = lastUpdate;
    p.m_usGeneration = generation;
    Data()->GetColors()[i] = NiColorA{0.5f, 0.25f, 0.125f, 1.0f};
    // Resolving comes last, after the record, place and colour are written, so that the particle
    // is complete when it becomes active.
    Data()->ResolveAddedParticles();
    return i;
  }
};

// One parent dying in one age/death step; its children afterwards.
TEST_F(EmitterTest, DyingParticlesSpawnTheirChildren) {
  struct Case {
    const char* what;
    uint16_t generation;
    uint16_t minimum, maximum;
    float dirChaos, speedChaos;
    GePoint3 parentVelocity;
    uint16_t children;
    GePoint3 childVelocity;  // each child's (when chaos is 0)
  };
  // The chaos-free cases pin down the direction rule: a slow sideways parent keeps its speed of
  // 0.005 but the child leaves along +z. A parent at rest gives no direction at all, and its
  // children stay at rest even with full chaos.
  const Case cases[] = {
      {"defaults: one child from generation 0", 0, 1, 1, 0, 0, {3, 4, 0}, 1, {3, 4, 0}},
      {"a child of generation 1 spawns nothing", 1, 1, 1, 0, 0, {3, 4, 0}, 0, {}},
      {"minimum and maximum 0 still give one child", 0, 0, 0, 0, 0, {3, 4, 0}, 1, {3, 4, 0}},
      {"three of three", 0, 3, 3, 0, 0, {0, 3, 4}, 3, {0, 3, 4}},
      {"a parent at rest gives children at rest", 0, 2, 2, 1, 1, {0, 0, 0}, 2, {0, 0, 0}},
      {"no chaos, slow sideways: the child goes up", 0, 1, 1, 0, 0, {0.005f, 0, 0}, 1, {0, 0, 0.005f}},
      {"no chaos, straight down: the child goes down", 0, 1, 1, 0, 0, {0, 0, -2}, 1, {0, 0, -2}},
      {"no chaos, straight up: the child goes up", 0, 1, 1, 0, 0, {0, 0, 2}, 1, {0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpawnRig rig(16);
    rig.spawn->SetMinNumToSpawn(c.minimum);
    rig.spawn->SetMaxNumToSpawn(c.maximum);
    rig.spawn->SetSpawnDirChaos(c.dirChaos);
    rig.spawn->SetSpawnSpeedChaos(c.speedChaos);
    rig.spawn->SetLifeSpan(2.0f);
    // Age 1.0 + 0.5 at the step at 3.0 passes the life span 1.25 by 0.25.
    rig.Add(c.parentVelocity, 1.0f, 1.25f, 2.5f, c.generation);
    rig.system->UpdateSystem(2.5f);  // the first step: an empty interval
    rig.system->UpdateSystem(3.0f);
    rig.Data()->ResolveAddedParticles();
    // The parent is gone by now, so the active count is the number of children alone.
    ASSERT_EQ(rig.Data()->GetActiveVertexCount(), c.children);
    for (uint16_t i = 0; i < c.children; ++i) {
      const NiPSysParticleInfo& child = rig.Data()->GetParticleInfo()[i];
      EXPECT_EQ(child.m_usGeneration, c.generation + 1);
      EXPECT_FLOAT_EQ(child.m_fAge, 0.25f) << "the child's age starts at age - life span";
      // The event lies between the steps: 0.25 before the step at 3.0, hence 2.75. The child's age
      // and last update agree with each other, so the next step adds only the time not yet
      // counted.
      EXPECT_FLOAT_EQ(child.m_fLastUpdate, 2.75f) << "at the event time";
      EXPECT_EQ(child.m_fLifeSpan, 2.0f);
      EXPECT_EQ(rig.Data()->GetVertices()[i], (GePoint3{1, 2, 3}));
      EXPECT_EQ(rig.Data()->GetColors()[i], (NiColorA{0.5f, 0.25f, 0.125f, 1.0f}));
      // With direction chaos and a moving parent the velocity is random, so it can be compared
      // only when one of the two is absent.
      if (c.dirChaos == 0.0f || c.parentVelocity == GePoint3{0, 0, 0}) {
        EXPECT_NEAR(child.m_kVelocity.x, c.childVelocity.x, 1e-5f);
        EXPECT_NEAR(child.m_kVelocity.y, c.childVelocity.y, 1e-5f);
        EXPECT_NEAR(child.m_kVelocity.z, c.childVelocity.z, 1e-5f);
      }
    }
  }
}

TEST_F(EmitterTest, ChaosScattersChildrenAroundTheParentsSpeedAndDirection) {
  SpawnRig rig(64);
  rig.spawn->SetMinNumToSpawn(20);
  rig.spawn->SetMaxNumToSpawn(20);
  rig.spawn->SetSpawnDirChaos(0.25f);  // at most a quarter turn off the parent's direction
  rig.spawn->SetSpawnSpeedChaos(0.5f);
  rig.spawn->SetLifeSpan(1.0f);
  // Age 2 is already past life span 1, so the parent dies in the very first step, at time 0. Its
  // velocity has length 10, which makes the bounds below easy to read.
  rig.Add(GePoint3{0, 6, 8}, 2.0f, 1.0f, 0.0f);
  rig.system->UpdateSystem(0.0f);
  rig.Data()->ResolveAddedParticles();
  ASSERT_EQ(rig.Data()->GetActiveVertexCount(), 20);
  for (uint16_t i = 0; i < 20; ++i) {
    const GePoint3 v = rig.Data()->GetParticleInfo()[i].m_kVelocity;
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    EXPECT_GE(speed, 10.0f - 1e-4f);
    // Speed chaos only adds: 0.5 of the parent's 10 gives 10 to 15, never less than the parent's
    // speed.
    EXPECT_LE(speed, 15.0f + 1e-4f);
    // Dot product with the parent's velocity over both lengths. Direction chaos 0.25 times pi is
    // 45 degrees, so the cosine may not fall below about 0.707.
    const float cosine = (v.y * 6 + v.z * 8) / (speed * 10);
    EXPECT_GE(cosine, std::cos(0.25f * 3.1415927f) - 1e-4f) << i;
  }
}

TEST_F(EmitterTest, AgeEqualToTheLifeSpanSurvivesOneStep) {
  SpawnRig rig(4);
  rig.death->SetSpawnOnDeath(false);
  rig.Add(GePoint3{0, 0, 1}, 0.5f, 1.0f, 0.0f);
  rig.system->UpdateSystem(0.0f);
  // The rig has no position modifier, so the test sets the time of the last update itself. The
  // next step then adds exactly 0.5 to the age of 0.5.
  rig.Data()->GetParticleInfo()[0].m_fLastUpdate = 0.0f;
  rig.system->UpdateSystem(0.5f);  // age 1.0: equal, kept
  EXPECT_EQ(rig.Data()->GetActiveVertexCount(), 1);
  EXPECT_FLOAT_EQ(rig.Data()->GetParticleInfo()[0].m_fAge, 1.0f);
  rig.Data()->GetParticleInfo()[0].m_fLastUpdate = 0.5f;
  // Adds 0.25 to an age of 1.0; 1.25 exceeds the life span, where the equal value one step earlier
  // did not.
  rig.system->UpdateSystem(0.75f);
  EXPECT_EQ(rig.Data()->GetActiveVertexCount(), 0) << "spawn on death off: only removed";

  // A full data refuses children silently, never adding past its capacity.
  SpawnRig full(3);
  full.spawn->SetMinNumToSpawn(4);
  full.spawn->SetMaxNumToSpawn(4);
  full.Add(GePoint3{0, 0, 1}, 2.0f, 1.0f, 0.0f);
  // With the dying parent and this survivor, two of the three slots are taken. The parent still
  // holds its slot while the children are added, so just one of the four finds room, and removing
  // the parent leaves two particles.
  full.Add(GePoint3{0, 0, 1}, 0.0f, 9.0f, 0.0f);
  full.system->UpdateSystem(0.0f);
  full.Data()->ResolveAddedParticles();
  EXPECT_EQ(full.Data()->GetActiveVertexCount(), 2) << "the survivor and the one child the third slot held";
}

TEST_F(EmitterTest, SpawnAndDeathModifiersStreamCloneAndCompare) {
  SpawnRig rig(4);
  rig.spawn->SetNumSpawnGenerations(3);
  rig.spawn->SetPercentageSpawned(0.5f);
  rig.spawn->SetMinNumToSpawn(2);
  rig.spawn->SetMaxNumToSpawn(5);
  rig.spawn->SetSpawnSpeedChaos(0.1f);
  rig.spawn->SetSpawnDirChaos(0.2f);
  rig.spawn->SetLifeSpan(3.0f);
  rig.spawn->SetLifeSpanVar(0.5f);
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, SaveObjects({rig.system}))) << in.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiParticleSystem>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  auto* death = NiDynamicCast<NiPSysAgeDeathModifier>(loaded->GetModifierByName("Death"));
  ASSERT_NE(death, nullptr);
  EXPECT_TRUE(death->IsEqual(rig.death));
  EXPECT_EQ(death->GetSpawnModifier(), loaded->GetModifierByName("Spawn"));
  EXPECT_TRUE(loaded->GetModifierByName("Spawn")->IsEqual(rig.spawn));
  // One changed setting must break equality; otherwise a comparison that ignored the settings
  // would have passed above.
  rig.spawn->SetMaxNumToSpawn(6);
  EXPECT_FALSE(loaded->GetModifierByName("Spawn")->IsEqual(rig.spawn));

  NiCloningProcess process;
  NiPointer<NiParticleSystem> copy = NiDynamicCast<NiParticleSystem>(rig.system->Clone(process));
  auto* copiedDeath = NiDynamicCast<NiPSysAgeDeathModifier>(copy->GetModifierByName("Death"));
  EXPECT_EQ(copiedDeath->GetSpawnModifier(), copy->GetModifierByName("Spawn")) << "the spawn modifier's clone";
  NiCloningProcess alone;
  NiPointer<NiPSysAgeDeathModifier> single = NiDynamicCast<NiPSysAgeDeathModifier>(rig.death->Clone(alone));
  EXPECT_EQ(single->GetSpawnModifier(), rig.spawn) << "not cloned with it: the same spawn modifier";
}

// ---- the fountain -----------------------------------------------------------------------------

struct FountainRun {
  uint32_t emitted = 0;
  uint16_t mostLive = 0;
  // The greatest age minus life span seen. It starts at 0 and living particles give values of 0 or
  // below, so a positive result means that one outlived its span.
  float oldest = 0.0f;
  std::vector<GePoint3> finalPlaces;
};

// Capacity 200, a box emitter on a moving node, 50 per second, 2 s life, no forces; the update
// controller steps it. `far` puts the viewer beyond the far distance from 5 s on.
FountainRun RunFountain(float fps, unsigned seed, bool far = false) {
  srand(seed);
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> nozzle = new NiNode;
  NiPointer<NiParticleSystem> system = new NiParticleSystem(new NiPSysData(200, false, false, false), true);
  auto* box = new NiPSysBoxEmitter("Nozzle", 0, nozzle, 4.0f, 4.0f, 1.0f);
  box->SetSpeed(30.0f);
  box->SetSpeedVar(5.0f);
  box->SetDeclinationVar(0.3f);
  box->SetPlanarAngleVar(3.1415927f);
  box->SetLifeSpan(2.0f);
  system->AddModifier(box);
  // Spawn on death is off and there is no spawn modifier, so every particle in the run comes from
  // the emitter.
  system->AddModifier(new NiPSysAgeDeathModifier("Death", 1, false, nullptr));
  system->AddModifier(new NiPSysPositionModifier("Move", 2));
  auto* update = new NiPSysUpdateCtlr;
  update->SetTarget(system);
  // The controller finds its emitter by name, so this string has to match the name given to the
  // box above.
  auto* emit = new NiPSysEmitterCtlr(NiInternedString("Nozzle"));
  emit->SetInterpolator(new NiFloatInterpolator(50.0f));
  // The first interpolator gives the constant birth rate, this second one the on/off state, here
  // constantly on.
  emit->ReplaceInterpolator(new NiBoolInterpolator(true), NiPSysEmitterCtlr::EMITTER_ACTIVE_INDEX);
  emit->SetCycleType(NiTimeController::CLAMP);
  emit->SetBeginKeyTime(0.0f);
  // The key range reaches far beyond the 10 s of the run, so clamping never cuts the emission
  // short.
  emit->SetEndKeyTime(1000.0f);
  emit->SetTarget(system);
  root->AttachChild(system);
  root->AttachChild(nozzle);
  FountainRun run;
  const int frames = int(std::lround(10.0f * fps));
  // The loop includes both ends: at 40 frames per second it runs frames 0 to 400, the last at
  // exactly 10 s. Time is divided out anew for each frame, so rounding errors do not add up.
  for (int f = 0; f <= frames; ++f) {
    const float t = float(f) / fps;
    if (far && f == int(5.0f * fps)) {
      // The instance is global and stays enabled after the run, so a far run has to be the last
      // one in its test. At 40 frames per second this happens at frame 200.
      GeDistanceLOD* lod = GeDistanceLOD::Instance();
      lod->m_enabled = true;
      lod->m_viewDirection = GePoint3{1, 0, 0};
      lod->m_position = GePoint3{-10000, 0, 0};
    }
    // The node is moved before the update, so that the emission of this frame sees its current
    // place.
    nozzle->SetTranslate(GePoint3{10.0f * t, 0.0f, 0.0f});
    root->Update(t, true);
    NiPSysData* data = system->GetPSysData();
    run.mostLive = std::max(run.mostLive, data->GetActiveVertexCount());
    for (uint16_t i = 0; i < data->GetActiveVertexCount(); ++i) {
      // A reference, because the mark below must be stored in the particle's own record to be
      // there in the next frame. A life of 2 s spans many frames, so a particle is seen and
      // counted before it is removed.
      NiPSysParticleInfo& p = data->GetParticleInfo()[i];
      run.oldest = std::max(run.oldest, p.m_fAge - p.m_fLifeSpan);
      // The emitter writes code 0: a particle not counted yet.
      if (p.m_usCode == 0) {
        ++run.emitted;
        p.m_usCode = 1;
      }
    }
  }
  NiPSysData* data = system->GetPSysData();
  for (uint16_t i = 0; i < data->GetActiveVertexCount(); ++i) run.finalPlaces.push_back(data->GetVertices()[i]);
  return run;
}

TEST_F(EmitterTest, AFountainEmitsAtItsRateWhateverTheFrameRate) {
  // Both runs cover the same 10 s with the same seed; only the step differs, 0.025 s against 0.1
  // s.
  const FountainRun fast = RunFountain(40.0f, 5), slow = RunFountain(10.0f, 5);
  for (const FountainRun* run : {&fast, &slow}) {
    EXPECT_LE(run->mostLive, 200);
    EXPECT_LE(run->oldest, 0.0f) << "no particle outlives its life span";
    // 50 a second for 10 s; about 100 live at any time (a particle's first step counts its
    // age at birth twice, so the slower frames end some a frame early).
    EXPECT_NEAR(double(run->emitted), 500.0, 1.0);
    EXPECT_NEAR(double(run->finalPlaces.size()), 100.0, 6.0);
  }
  EXPECT_NEAR(double(fast.emitted), double(slow.emitted), 1.0);
  const FountainRun again = RunFountain(40.0f, 5);
  // Compared exactly, without tolerance: the second run must repeat each draw and each step of the
  // first.
  EXPECT_EQ(again.finalPlaces, fast.finalPlaces) << "equal seeds, equal runs";
  // Viewed from beyond the far distance from 5 s on: no new particles, the old ones die out.
  const FountainRun far = RunFountain(40.0f, 5, true);
  // Emission stops at 5 s and the last particles live 2 s, so the 5 s that remain are enough for
  // the data to empty.
  EXPECT_EQ(far.finalPlaces.size(), 0u);
}

}  // namespace
}  // namespace particleemittertest
