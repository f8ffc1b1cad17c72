// Forces and fields over single particles with values worked out by hand: one step from a
// particle's last update, the source object placed in the system's space.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/particle/NiPSysFieldModifiers.h"
#include "scenegraph/particle/NiPSysForceModifiers.h"
#include "scenegraph/particle/NiPSysRandom.h"
#include "tests/scenegraph/particle/ParticleTestSupport.h"

namespace particleforcetest {
namespace {

// A test calls Place first and One second, because One writes into the particle data that Place
// creates. The modifier under test is then built with `source` and handed to Step. A loop over
// cases repeats the whole sequence, so no case sees the velocity another one left behind.
class ForceTest : public particletest::ParticleTest {
protected:
  void TearDown() override {
    // The scene goes before the base teardown runs, so that its objects are released while
    // whatever the base class set up still stands.
    root = nullptr;
    particletest::ParticleTest::TearDown();
  }
  // A local-space system at the origin and a source node at `at` (turned by `turn`).
  void Place(const GePoint3& at, const GeMatrix3& turn = GeMatrix3()) {
    // Assigning the new node releases the previous tree, which lets a test call Place once per
    // case. Pointers taken from the earlier tree, modifiers included, must not be used after this.
    root = new NiNode;
    source = new NiNode;
    source->SetName("Source");
    source->SetTranslate(at);
    source->SetRotate(turn);
    data = new NiPSysData(8, true, true, true);
    system = new NiParticleSystem(data, false);
    root->AttachChild(source);
    root->AttachChild(system);
    // This update works out the world transforms from the local ones just set. Without it the
    // source's world position and rotation would not yet reflect `at` and `turn`.
    root->Update(0.0f, false);
  }
  // One live particle at `p` moving by `v`, last updated at `last`.
  void One(const GePoint3& p, const GePoint3& v, float last = 0.0f) {
    data->GetVertices()[0] = p;
    // The values are velocity, age 0, life span 10, last update, generation 0 and a final 0.
    // `last` decides the length of the step: a modifier updated at t acts over t - last, so last =
    // 0.5 and t = 1 give half a second.
    data->GetParticleInfo()[0] = NiPSysParticleInfo{v, 0.0f, 10.0f, last, 0, 0};
    data->SetActiveVertexCount(1);
  }
  GePoint3 Velocity(uint16_t i = 0) const { return data->GetParticleInfo()[i].m_kVelocity; }
  // Adds the modifier and steps it once at t.
  GePoint3 Step(NiPSysModifier* modifier, float t) {
    // The system takes hold of the modifier here, so tests pass a plain `new` and don't delete it.
    // Only this modifier's Update is then called, so others added earlier don't act. The helper
    // leaves m_fLastUpdate alone; a test that takes a second step must allow for that.
    system->AddModifier(modifier);
    modifier->Update(t, data);
    return Velocity();
  }

  // This is the one owning member. The three raw pointers below are borrowed: source and system
  // live as children of root, and data lives through the system, so all three end with the tree.
  NiPointer<NiNode> root;
  NiNode* source = nullptr;
  NiPSysData* data = nullptr;
  NiParticleSystem* system = nullptr;
};

// The tolerance is absolute and applies to each component separately. A tolerance of 0 demands an
// unchanged value, which the max distance test uses for particles that must not be touched.
void ExpectNear(const GePoint3& got, const GePoint3& want, const std::string& what, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// How many draws of the process-wide generator `run` takes.
template <class F>
int Draws(F run) {
  // The value drawn right after `run` is looked up in a replay from the same seed, and its index
  // is the count: after 3 draws the next value is the fourth, found at n = 3. This relies on that
  // value not occurring earlier in the sequence. `run` is executed just once, so its effect on the
  // particle can be checked afterwards.
  srand(11);
  run();
  const int next = rand();
  srand(11);
  for (int n = 0; n < 64; ++n) {
    if (rand() == next) return n;
  }
  // More than 63 draws end here; -1 matches no expected count, so the calling test fails instead
  // of passing on a wrong number.
  return -1;
}

// The wanted speeds rest on the modifier's default strength of 1: one second from rest gives 1.6 x
// 1. The draw count is checked beside the velocity, because an extra or missing draw would shift
// every later value of the shared generator.
TEST_F(ForceTest, GravityPullsAtOnePointSixTimesItsStrengthInEveryBranch) {
  struct Case {
    const char* name;
    int32_t type;
    float decay, turbulence;
    GePoint3 at;  // the particle; the source stands at (0, 0, 10), axis -z
    GePoint3 want;  // velocity after one second from rest (turbulence adds its own part)
    int draws;
  };
  // The decay factor is exp(-decay x distance). The planar decay cases stand at z = 8 or z = 12,
  // both 2 from the source at z = 10, so the factor is exp(-1), about 0.368, and the speed about
  // 0.589. The offset of 50 across the axis must not count.
  const float e = std::exp(-2.0f * 0.5f);
  // For the spherical cases the offset from (3, 0, 6) to the source is (-3, 0, 4), of length 5, so
  // the direction is (-0.6, 0, 0.8) and the velocity (-0.96, 0, 1.28). With decay 0.2 the whole
  // distance of 5 counts, which gives the factor exp(-1).
  const Case cases[] = {
      {"planar", 0, 0, 0, {5, 5, 0}, {0, 0, -1.6f}, 0},
      {"planar, decay: the distance along the axis only, either side", 0, 0.5f, 0, {50, 0, 8}, {0, 0, -1.6f * e}, 0},
      {"planar, decay, other side", 0, 0.5f, 0, {0, -50, 12}, {0, 0, -1.6f * e}, 0},
      {"spherical: towards the object", 1, 0, 0, {3, 0, 6}, {-1.6f * 0.6f, 0, 1.6f * 0.8f}, 0},
      {"spherical, decay by the whole distance", 1, 0.2f, 0, {3, 0, 6}, {-0.96f * std::exp(-1.0f), 0, 1.28f * std::exp(-1.0f)}, 0},
      {"spherical at the object: no direction", 1, 0, 0, {0, 0, 10}, {0, 0, 0}, 0},
      {"another force type does nothing", 7, 0, 0, {0, 0, 0}, {0, 0, 0}, 0},
      {"planar, turbulence", 0, 0, 1, {0, 0, 0}, {0, 0, -1.6f}, 3},
      {"planar, decay, turbulence", 0, 0.5f, 1, {0, 0, 8}, {0, 0, -1.6f * e}, 3},
      {"spherical, turbulence", 1, 0, 1, {0, 0, 0}, {0, 0, 1.6f}, 3},
      {"spherical, decay, turbulence", 1, 0.5f, 1, {0, 0, 8}, {0, 0, 1.6f * e}, 3},
  };
  for (const Case& c : cases) {
    Place(GePoint3{0, 0, 10});
    One(c.at, GePoint3{0, 0, 0});
    auto* gravity = new NiPSysGravityModifier("g", 0, source);
    gravity->SetGravityAxis(GePoint3{0, 0, -1});
    gravity->SetForceType(c.type);
    gravity->SetDecay(c.decay);
    gravity->SetTurbulence(c.turbulence);
    gravity->SetTurbulenceScale(0.001f);  // turbulence q = 0.5: each axis within +-0.5
    system->AddModifier(gravity);
    // The modifier is updated inside Draws and not through Step, so that the count covers the
    // update alone and not the adding of the modifier.
    EXPECT_EQ(Draws([&] { gravity->Update(1.0f, data); }), c.draws) << c.name;
    // Turbulence moves each axis by up to 0.5 at random, so those cases can only be held to a band
    // of that width, with a little room for rounding. Cases without draws are held to 1e-4.
    ExpectNear(Velocity(), c.want, c.name, c.draws ? 0.5001f : 1e-4f);
  }
  // Without its object gravity does nothing; a step of half a second gives half the speed.
  Place(GePoint3{0, 0, 10});
  One(GePoint3{0, 0, 0}, GePoint3{0, 0, 0}, 0.5f);
  auto* lone = new NiPSysGravityModifier("g", 0, nullptr);
  ExpectNear(Step(lone, 1.0f), GePoint3{0, 0, 0}, "no object");
  lone->SetGravityObj(source);
  lone->SetGravityAxis(GePoint3{0, 0, -4});  // the axis is taken at unit length
  // The modifier already belongs to the system, so it is updated directly. The particle is still
  // stamped 0.5, and the step to t = 1 gives 1.6 x 0.5 = 0.8; an axis used at its length of 4
  // would give 3.2.
  lone->Update(1.0f, data);
  ExpectNear(Velocity(), GePoint3{0, 0, -0.8f}, "half a second");
}

TEST_F(ForceTest, GravityAxisTurnsWithItsObject) {
  GeMatrix3 turn;
  turn.MakeZRotation(1.5707964f);
  Place(GePoint3{0, 0, 0}, turn);
  One(GePoint3{0, 0, 0}, GePoint3{0, 0, 0});
  auto* gravity = new NiPSysGravityModifier("g", 0, source);
  // The expected direction is taken from the source's own world rotation, so the test doesn't
  // depend on which way MakeZRotation turns. The particle sits right at the object, where a planar
  // pull still has a direction and a spherical one has none, so the default force type matters
  // here.
  const GePoint3 turned = source->GetWorldTransform().rotation * GePoint3{1, 0, 0};
  ExpectNear(Step(gravity, 1.0f), turned * 1.6f, "the default axis (1, 0, 0) turned with the object");
}

TEST_F(ForceTest, DragRemovesItsShareOfTheAxialSpeedPerThirtiethAndFadesOverItsRange) {
  struct Case {
    const char* name;
    float percentage, range, falloff, dt;
    GePoint3 at;
    float wantX;  // the axial speed left of 100 (the cross speed of 7 always stays)
  };
  // The largest float as range and falloff means that no distance used here weakens the drag, not
  // even 1000.
  const float f = 3.4028235e38f;
  // The share removed is percentage x dt x 30, held to at most 1. At a thirtieth of a second 0.05
  // takes 5 of 100; over 30 seconds the product is 45, and without the limit the particle would be
  // thrown backwards. Between range 10 and falloff 20 the share is scaled by (20 - 15) / (20 - 10)
  // = 0.5 at distance 15, which leaves 97.5.
  const Case cases[] = {
      {"0.05 at a thirtieth", 0.05f, f, f, 0.0333333f, {1000, 0, 0}, 95.0f},
      {"a long step takes the whole axial speed, never more", 0.05f, f, f, 30.0f, {0, 0, 0}, 0.0f},
      {"exactly at the range: the full share", 0.05f, 10, 20, 0.0333333f, {10, 0, 0}, 95.0f},
      {"half way to the falloff: half", 0.05f, 10, 20, 0.0333333f, {0, 15, 0}, 97.5f},
      {"at the falloff: none", 0.05f, 10, 20, 0.0333333f, {0, 0, 20}, 100.0f},
      {"beyond it: none", 0.05f, 10, 20, 30.0f, {25, 0, 0}, 100.0f},
      {"percentage 0 drags nothing", 0.0f, f, f, 30.0f, {0, 0, 0}, 100.0f},
  };
  for (const Case& c : cases) {
    Place(GePoint3{0, 0, 0});
    One(c.at, GePoint3{100, 7, 0});
    auto* drag = new NiPSysDragModifier("d", 0, source);
    drag->SetPercentage(c.percentage);
    drag->SetRange(c.range);
    drag->SetRangeFalloff(c.falloff);
    ExpectNear(Step(drag, c.dt), GePoint3{c.wantX, 7, 0}, c.name, 2e-3f);
  }
  // A zero axis and a missing object drag nothing.
  Place(GePoint3{0, 0, 0});
  One(GePoint3{0, 0, 0}, GePoint3{100, 7, 0});
  auto* flat = new NiPSysDragModifier("d", 0, source);
  flat->SetDragAxis(GePoint3{0, 0, 0});
  ExpectNear(Step(flat, 30.0f), GePoint3{100, 7, 0}, "zero axis");
  // The same particle serves both checks: its velocity is still (100, 7, 0) because the zero axis
  // changed nothing. The step of 30 seconds is long enough for even a small share to show if
  // either modifier did act.
  ExpectNear(Step(new NiPSysDragModifier("d", 0, nullptr), 30.0f), GePoint3{100, 7, 0}, "no object");
}

TEST_F(ForceTest, BombsPushByTheirDecayAndSymmetry) {
  using B = NiPSysBombModifier;
  struct Case {
    const char* name;
    uint32_t decayType, symmetry;
    float decay;
    GePoint3 at;  // bomb at the origin, axis +z, delta v 10, one second
    GePoint3 want;
  };
  // LINEAR scales the push by (decay - distance) / decay: (8 - 2) / 8 x 10 = 7.5. EXPONENTIAL uses
  // exp(-distance / decay) and still acts at exactly the decay distance. A cylinder pushes along
  // the offset from the axis, so (3, 4) of length 5 gives (6, 8). A plane measures along the axis
  // only: at (1, 1, 5) the factor is (10 - 5) / 10, whatever x and y are.
  const Case cases[] = {
      {"NONE pushes at any distance", B::NONE, B::SPHERICAL, 1, {0, 300, 0}, {0, 10, 0}},
      {"LINEAR inside", B::LINEAR, B::SPHERICAL, 8, {0, 0, 2}, {0, 0, 7.5f}},
      {"LINEAR at the decay distance: nothing", B::LINEAR, B::SPHERICAL, 8, {8, 0, 0}, {0, 0, 0}},
      {"LINEAR beyond: nothing", B::LINEAR, B::SPHERICAL, 8, {9, 0, 0}, {0, 0, 0}},
      {"EXPONENTIAL inside", B::EXPONENTIAL, B::SPHERICAL, 4, {4, 0, 0}, {10 * std::exp(-1.0f), 0, 0}},
      {"EXPONENTIAL beyond: nothing", B::EXPONENTIAL, B::SPHERICAL, 4, {4.5f, 0, 0}, {0, 0, 0}},
      {"LINEAR with decay 0 acts without range", B::LINEAR, B::SPHERICAL, 0, {0, 50, 0}, {0, 10, 0}},
      {"at the bomb: no push", B::NONE, B::SPHERICAL, 0, {0, 0, 0}, {0, 0, 0}},
      {"cylinder: away from the axis", B::NONE, B::CYLINDRICAL, 0, {3, 4, 77}, {6, 8, 0}},
      {"cylinder: on the axis nothing", B::NONE, B::CYLINDRICAL, 0, {0, 0, 5}, {0, 0, 0}},
      {"plane: along the axis", B::LINEAR, B::PLANAR, 10, {1, 1, 5}, {0, 0, 5}},
      {"plane: the other side", B::LINEAR, B::PLANAR, 10, {1, 1, -5}, {0, 0, -5}},
  };
  for (const Case& c : cases) {
    Place(GePoint3{0, 0, 0});
    One(c.at, GePoint3{0, 0, 0});
    auto* bomb = new B("b", 0, source);
    bomb->SetBombAxis(GePoint3{0, 0, 1});
    bomb->SetDeltaV(10);
    bomb->SetDecay(c.decay);
    bomb->SetDecayType(c.decayType);
    bomb->SetSymmType(c.symmetry);
    ExpectNear(Step(bomb, 1.0f), c.want, c.name);
  }
  // Last updated at the step's time: untouched. Without an object: from the system's origin.
  Place(GePoint3{100, 0, 0});
  // The source node stands at (100, 0, 0) but isn't given to the bomb, so a push along +y shows
  // that the system's origin was used. The stamp of 1 makes the first step zero seconds long and
  // the update at 2 one full second. The decay type and symmetry are the defaults.
  One(GePoint3{0, 5, 0}, GePoint3{0, 0, 0}, 1.0f);
  auto* bomb = new B("b", 0, nullptr);
  bomb->SetDeltaV(10);
  ExpectNear(Step(bomb, 1.0f), GePoint3{0, 0, 0}, "stamped at t");
  bomb->Update(2.0f, data);
  ExpectNear(Velocity(), GePoint3{0, 10, 0}, "from the origin");
}

// ---- fields -----------------------------------------------------------------------------------

// Every field with magnitude 0 leaves the particle alone; the max distance 5 holds a particle
// exactly at 5 and drops one just beyond it, in each field's plain and full branch.
TEST_F(ForceTest, FieldsDoNothingAtMagnitudeZeroAndHoldTheMaxDistanceEdgeInEveryBranch) {
  using Make = NiPSysFieldModifier* (*)(NiAVObject*, float magnitude, float attenuation);
  struct Field {
    const char* name;
    Make make;
  };
  // Each lambda names its return type because a lambda converts to the Make pointer only if the
  // types match exactly; left out, the type would be the derived class pointer. Captures would
  // prevent the conversion too, so everything a field needs comes in through the parameters.
  const Field fields[] = {
      {"vortex", [](NiAVObject* o, float m, float a) -> NiPSysFieldModifier* {
         auto* f = new NiPSysVortexFieldModifier("f", 0, o, m, GePoint3{0, 0, 1});
         f->SetAttenuation(a);
         return f;
       }},
      {"turbulence", [](NiAVObject* o, float m, float a) -> NiPSysFieldModifier* {
         auto* f = new NiPSysTurbulenceFieldModifier("f", 0, o, m, 0.0f);
         f->SetAttenuation(a);
         return f;
       }},
      {"radial", [](NiAVObject* o, float m, float a) -> NiPSysFieldModifier* {
         auto* f = new NiPSysRadialFieldModifier("f", 0, o, m, 1.0f);
         f->SetAttenuation(a);
         return f;
       }},
      {"gravity field", [](NiAVObject* o, float m, float a) -> NiPSysFieldModifier* {
         auto* f = new NiPSysGravityFieldModifier("f", 0, o, m, GePoint3{0, 0, -1});
         f->SetAttenuation(a);
         return f;
       }},
      {"drag field", [](NiAVObject* o, float m, float a) -> NiPSysFieldModifier* {
         auto* f = new NiPSysDragFieldModifier("f", 0, o, m);
         f->SetAttenuation(a);
         return f;
       }},
      {"air field", [](NiAVObject* o, float m, float a) -> NiPSysFieldModifier* {
         // Its full form through the inherited motion (attenuation weighs a push at the edge to 0).
         auto* f = new NiPSysAirFieldModifier("f", 0, o, m, GePoint3{0, 0, 1});
         f->SetInheritVelocity(a);
         f->SetAirFriction(1.0f);
         return f;
       }},
  };
  // The start velocity isn't zero, so the drag field has something to slow. Its z part runs
  // against the air field's wind along +z, so that field has a reason to push.
  const GePoint3 start{0, 1, -1};
  for (const Field& field : fields) {
    for (float attenuation : {0.0f, 1.0f}) {
      const std::string name = std::string(field.name) + (attenuation != 0 ? ", attenuated" : "");
      Place(GePoint3{0, 0, 0});
      One(GePoint3{5, 0, 0}, start);
      NiPSysFieldModifier* still = field.make(source, 0.0f, attenuation);
      still->SetUseMaxDistance(true);
      still->SetMaxDistance(5.0f);
      ExpectNear(Step(still, 0.5f), start, name + ": magnitude 0");

      Place(GePoint3{0, 0, 0});
      One(GePoint3{5, 0, 0}, start);
      NiPSysFieldModifier* edge = field.make(source, 0.5f, attenuation);
      edge->SetUseMaxDistance(true);
      edge->SetMaxDistance(5.0f);
      EXPECT_EQ(edge->GetMaxDistanceSqr(), 25.0f);
      // Any change of velocity is enough here; the amounts are checked in the tests of the single
      // fields. The particle's squared distance is exactly 25, equal to the limit, so the
      // comparison must let equality through.
      EXPECT_NE(Step(edge, 0.5f), start) << name << ": at the max distance";

      Place(GePoint3{0, 0, 0});
      One(GePoint3{5.001f, 0, 0}, start);
      NiPSysFieldModifier* beyond = field.make(source, 0.5f, attenuation);
      beyond->SetUseMaxDistance(true);
      beyond->SetMaxDistance(5.0f);
      // With tolerance 0 the velocity must come back unchanged: 5.001 squared is about 25.01,
      // beyond the limit of 25, and the particle has to be skipped altogether.
      ExpectNear(Step(beyond, 0.5f), start, name + ": just beyond", 0.0f);
    }
  }
}

TEST_F(ForceTest, VortexSwirlsAboutItsAxisAndWeakensWithAttenuation) {
  struct Case {
    const char* name;
    GePoint3 direction;
    float attenuation;
    GePoint3 at;
    GePoint3 want;  // magnitude 2, one second, from rest
  };
  // The swirl runs along direction x offset, taken at unit length: +z with (4, 0, 9) gives +y, at
  // the magnitude of 2. Attenuation divides by the distance raised to that power, 2 / 2^2 = 0.5.
  // On the axis the cross product is zero, and at the centre the distance is zero, so both must
  // give no push and no division by zero.
  const Case cases[] = {
      {"about +z: (x) -> +y", {0, 0, 3}, 0, {4, 0, 9}, {0, 2, 0}},
      {"about +z: (y) -> -x", {0, 0, 1}, 0, {0, 2, 0}, {-2, 0, 0}},
      {"attenuation 2: over the squared distance", {0, 0, 1}, 2, {2, 0, 0}, {0, 0.5f, 0}},
      {"on the axis: nothing", {0, 0, 1}, 0, {0, 0, 7}, {0, 0, 0}},
      {"attenuated at the centre: skipped", {0, 0, 1}, 2, {0, 0, 0}, {0, 0, 0}},
      {"no direction: nothing", {0, 0, 0}, 0, {4, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Place(GePoint3{0, 0, 0});
    One(c.at, GePoint3{0, 0, 0});
    auto* vortex = new NiPSysVortexFieldModifier("v", 0, source, 2.0f, c.direction);
    vortex->SetAttenuation(c.attenuation);
    ExpectNear(Step(vortex, 1.0f), c.want, c.name);
  }
}

TEST_F(ForceTest, TurbulenceJoltsOncePerPeriodWhateverTheStepRate) {
  for (float frequency : {0.0f, 10.0f}) {
    Place(GePoint3{0, 0, 0});
    One(GePoint3{1, 0, 0}, GePoint3{0, 0, 0});
    auto* turbulence = new NiPSysTurbulenceFieldModifier("t", 0, source, 1.0f, frequency);
    system->AddModifier(turbulence);
    // The period is one over the frequency. Frequency 0 gets a fixed long period in place of a
    // division by zero, which leaves room for a single jolt in the 0.6 seconds of this test.
    EXPECT_FLOAT_EQ(turbulence->GetPeriod(), frequency == 0.0f ? 10000.0f : 0.1f);
    int jolts = 0;
    for (int frame = 0; frame <= 20; ++frame) {  // 0.6 s in steps of 0.03 s
      const int draws = Draws([&] { turbulence->Update(float(frame) * 0.03f, data); });
      // One live particle takes three draws when it is jolted and none otherwise, so any other
      // count means a partial or repeated jolt. Steps of 0.03 s don't divide the period of 0.1 s
      // evenly: the 21 updates at frequency 10 must still give 6 jolts.
      EXPECT_TRUE(draws == 0 || draws == 3) << draws;
      jolts += draws == 3;
    }
    EXPECT_EQ(jolts, frequency == 0.0f ? 1 : 6) << "frequency " << frequency;
  }
}

TEST_F(ForceTest, RadialFieldPushesByTheOffsetAndFallsOffBeyondDistanceOne) {
  struct Case {
    const char* name;
    float attenuation;
    GePoint3 at;
    GePoint3 want;  // radial type 1, magnitude 2, one second
  };
  // The push is offset x magnitude x type, divided by distance^attenuation only beyond distance 1.
  // At 4 with attenuation 2 that is 4 x 2 / 16 = 0.5. At 0.5 the division would raise the push
  // from 1 to 4, and it would grow without limit towards the centre.
  const Case cases[] = {
      {"attenuation 2 inside 1: the offset", 2, {0.5f, 0, 0}, {1, 0, 0}},
      {"attenuation 2 beyond: size 2 / d", 2, {4, 0, 0}, {0.5f, 0, 0}},
      {"attenuation 1 beyond: constant size", 1, {0, 4, 0}, {0, 2, 0}},
      {"attenuation 1 inside", 1, {0, 0.5f, 0}, {0, 1, 0}},
      {"no attenuation: the plain offset", 0, {0, 4, 0}, {0, 8, 0}},
  };
  for (const Case& c : cases) {
    Place(GePoint3{0, 0, 0});
    One(c.at, GePoint3{0, 0, 0});
    auto* radial = new NiPSysRadialFieldModifier("r", 0, source, 2.0f, 1.0f);
    radial->SetAttenuation(c.attenuation);
    ExpectNear(Step(radial, 1.0f), c.want, c.name);
  }
}

TEST_F(ForceTest, GravityAndDragFieldsAccelerateAndStop) {
  Place(GePoint3{0, 0, 0});
  One(GePoint3{3, 0, 0}, GePoint3{0, 0, 0});
  ExpectNear(Step(new NiPSysGravityFieldModifier("g", 0, source, 2.0f, GePoint3{0, 0, -5}), 0.5f), GePoint3{0, 0, -1},
             "along the unit direction");
  Place(GePoint3{0, 0, 0});
  One(GePoint3{3, 0, 0}, GePoint3{0, 0, 0});
  auto* weak = new NiPSysGravityFieldModifier("g", 0, source, 2.0f, GePoint3{0, 0, -1});
  weak->SetAttenuation(2.0f);
  ExpectNear(Step(weak, 1.0f), GePoint3{0, 0, -2.0f / 9.0f}, "attenuated by the squared distance");

  struct Case {
    const char* name;
    bool useDirection;
    GePoint3 direction;
    float magnitude, dt;
    GePoint3 want;  // from (10, 0, 0)
  };
  // The velocity is scaled by 1 - dt x magnitude x weight, where the weight is 1 without a
  // direction. A share of 0.25 leaves 7.5 of 10. Motion against the direction weighs -1 and gives
  // 12.5, motion across it weighs 0. A share above 1 is held at 1, or 9 x 1 would turn the speed
  // into -80.
  const Case cases[] = {
      {"dt x magnitude 0.25", false, {}, 0.5f, 0.5f, {7.5f, 0, 0}},
      {"dt x magnitude 1 stops", false, {}, 2.0f, 0.5f, {0, 0, 0}},
      {"beyond 1 stops", false, {}, 9.0f, 1.0f, {0, 0, 0}},
      {"along the direction", true, {1, 0, 0}, 0.5f, 0.5f, {7.5f, 0, 0}},
      {"against it: sped up", true, {-1, 0, 0}, 0.5f, 0.5f, {12.5f, 0, 0}},
      {"across it: untouched", true, {0, 1, 0}, 0.5f, 0.5f, {10, 0, 0}},
      {"a zero direction weighs fully", true, {0, 0, 0}, 0.5f, 0.5f, {7.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    Place(GePoint3{0, 0, 0});
    One(GePoint3{0, 0, 0}, GePoint3{10, 0, 0});
    auto* drag = new NiPSysDragFieldModifier("d", 0, source, c.magnitude);
    drag->SetUseDirection(c.useDirection);
    drag->SetDirection(c.direction);
    ExpectNear(Step(drag, c.dt), c.want, c.name);
  }
}

TEST_F(ForceTest, AirFieldBlowsUpToItsOwnSpeedInheritsItsObjectsMotionAndSpreads) {
  // Simple form: wind 10 along +x (the zero direction blows along (1, 0, 0)), friction 0.5.
  struct Case {
    const char* name;
    GePoint3 direction, velocity, want;
  };
  // The push closes the gap to the wind's speed by friction x dt: (10 - 0) x 0.5 x 1 = 5. It works
  // one way only, so a particle at 30 isn't slowed down to 10.
  const Case cases[] = {
      {"slower than the wind: pushed", {1, 0, 0}, {0, 0, 0}, {5, 0, 0}},
      {"at the wind's speed: not pushed", {1, 0, 0}, {10, 0, 0}, {10, 0, 0}},
      {"faster: not pushed", {1, 0, 0}, {30, 0, 0}, {30, 0, 0}},
      {"a zero direction blows along +x", {0, 0, 0}, {0, 0, 0}, {5, 0, 0}},
  };
  for (const Case& c : cases) {
    Place(GePoint3{0, 0, 0});
    One(GePoint3{0, 0, 0}, c.velocity);
    auto* air = new NiPSysAirFieldModifier("a", 0, source, 10.0f, c.direction);
    air->SetAirFriction(0.5f);
    ExpectNear(Step(air, 1.0f), c.want, c.name);
  }

  // The object moves 10 units in 0.5 s: with inherit velocity 1 the wind gains 20 u/s along
  // the motion from the second full step on (magnitude 0: the inherited wind only).
  Place(GePoint3{0, 0, 0});
  One(GePoint3{0, 0, 0}, GePoint3{0, 0, 0});
  auto* moving = new NiPSysAirFieldModifier("a", 0, source, 0.0f, GePoint3{1, 0, 0});
  moving->SetAirFriction(1.0f);
  moving->SetInheritVelocity(1.0f);
  system->AddModifier(moving);
  // The field gets the object's speed from the change of its position between two updates. This
  // first one can only note the position and the time.
  moving->Update(0.5f, data);
  ExpectNear(Velocity(), GePoint3{0, 0, 0}, "the first full step knows no motion");
  source->SetTranslate(GePoint3{0, 10, 0});
  // The new translation reaches the world transform only through this update; without it the field
  // would see the source at rest.
  root->Update(0.0f, false);
  // The stamp moves on by hand, so that the second step lasts 0.5 s. The object's speed is 10 /
  // 0.5 = 20, and 20 x 0.5 gives the wanted 10.
  data->GetParticleInfo()[0].m_fLastUpdate = 0.5f;
  moving->Update(1.0f, data);
  ExpectNear(Velocity(), GePoint3{0, 10, 0}, "wind (0, 20, 0) x friction 1 x 0.5 s");

  // Spread: 0 pushes only particles straight down the wind; 1 every one in the forward half,
  // outward along its own direction at the wind's speed.
  struct Spread {
    float spread;
    GePoint3 at, want;
  };
  // With friction 1 over one second the particle takes on the full wind. At spread 1 the wind
  // follows the particle's own direction: (3, 4, 0) / 5 x 10 = (6, 8, 0). A particle at (-3, 4, 0)
  // lies behind the field and gets nothing.
  const Spread spreads[] = {
      {0.0f, {5, 0, 0}, {10, 0, 0}},
      {0.0f, {5, 1, 0}, {0, 0, 0}},
      {1.0f, {3, 4, 0}, {6, 8, 0}},
      {1.0f, {-3, 4, 0}, {0, 0, 0}},
  };
  for (const Spread& s : spreads) {
    Place(GePoint3{0, 0, 0});
    One(s.at, GePoint3{0, 0, 0});
    auto* air = new NiPSysAirFieldModifier("a", 0, source, 10.0f, GePoint3{1, 0, 0});
    air->SetAirFriction(1.0f);
    air->SetEnableSpread(true);
    air->SetSpread(s.spread);
    ExpectNear(Step(air, 1.0f), s.want, "spread " + std::to_string(s.spread), 1e-3f);
  }
  // No system takes this modifier over, so a counted pointer holds it. The setters limit their
  // values to the range 0 to 1, from above and from below.
  NiPointer<NiPSysAirFieldModifier> clamped = new NiPSysAirFieldModifier;
  clamped->SetSpread(1.5f);
  clamped->SetAirFriction(-0.2f);
  EXPECT_EQ(clamped->GetSpread(), 1.0f);
  EXPECT_EQ(clamped->GetAirFriction(), 0.0f);
}

}  // namespace
}  // namespace particleforcetest
