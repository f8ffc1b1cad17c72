// Rotation, grow/fade and colour over single particles; every force, field and look modifier
// through the file, the clone and the comparison; bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scenegraph/animation/NiAnimationKey.h"
#include "scenegraph/animation/NiAnimationRegisterClasses.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/particle/NiPSysModifierCtlr.h"
#include "scenegraph/particle/NiPSysFieldModifiers.h"
#include "scenegraph/particle/NiPSysForceModifiers.h"
#include "scenegraph/particle/NiPSysLookModifiers.h"
#include "scenegraph/particle/NiPSysRandom.h"
#include "tests/scenegraph/particle/ParticleTestSupport.h"
#include "tests/support/NifByteBuilder.h"

namespace particlelooktest {
namespace {

using particletest::LoadBytes;
using particletest::SaveObjects;

// With the animation classes: colour data streams.
class LookTest : public particletest::ParticleTest {
protected:
  void SetUp() override {
    // The base setup comes first and TearDown undoes the steps in reverse order. The animation
    // classes must be registered before a test loads a file that holds colour data.
    particletest::ParticleTest::SetUp();
    NiAnimationRegisterClasses();
  }
  void TearDown() override {
    NiAnimationUnregisterClasses();
    particletest::ParticleTest::TearDown();
  }
};

// The particle sits in slot 0, last updated at time 0. No system is involved: the tests pass this
// data straight to a modifier's Initialize or Update, so the returned counted pointer is what
// keeps it alive.
NiPointer<NiPSysData> Single(float age, float life, uint16_t generation = 0) {
  NiPointer<NiPSysData> data = new NiPSysData(4, true, true, true);
  data->GetParticleInfo()[0] = NiPSysParticleInfo{{0, 0, 0}, age, life, 0.0f, generation, 0};
  data->SetActiveVertexCount(1);
  return data;
}

// Two linear keys: red at `from`, blue at `to`.
NiPointer<NiColorData> RedToBlue(float from, float to) {
  // The table returns an untyped key array for the content and key kind asked for, so the cast is
  // right only as long as both arguments name linear colour keys. ReplaceKeys takes the array over
  // with its count, and nothing here frees it.
  auto* keys = static_cast<LinearColorKey*>(NiKeyKindTable::Get(AnimKey::COLORCONTENT, AnimKey::LINKEY).CreateKeyArray(2));
  keys[0].m_fTime = from;
  keys[0].m_kValue = GeColor{1, 0, 0, 1};
  keys[1].m_fTime = to;
  keys[1].m_kValue = GeColor{0, 0, 1, 1};
  NiPointer<NiColorData> data = new NiColorData;
  data->ReplaceKeys(keys, 2, AnimKey::LINKEY);
  return data;
}

// Replaying the seed turns the value drawn after `run` into a count: it is the index at which that
// value shows up again. At most 31 draws can be counted; more give -1, which no test expects.
// `run` has its effect once, so its results can be checked afterwards.
int RandomDraws(const std::function<void()>& run) {
  srand(5);
  run();
  const int next = rand();
  srand(5);
  for (int n = 0; n < 32; ++n)
    if (rand() == next) return n;
  return -1;
}

TEST_F(LookTest, RotationTurnsByEachSpeedAndWrapsItsAngle) {
  struct Case {
    const char* name;
    float angle, speed, dt, want;
  };
  const float pi = 3.1415927f;
  // Whole turns are taken off an angle of 2 pi or more: 7 pi - 3 x 2 pi = pi. Above ten half
  // turns, about 31.416, the angle is simply set to 0, as with 1 + 31 = 32. The 6.28 lies just
  // below 2 pi, about 6.2832, and must stay.
  const Case cases[] = {
      {"7 pi wraps to pi", 0, 7 * pi, 1, pi},
      {"past ten half turns in one step: 0", 1, 31.0f, 1, 0},
      {"just under 2 pi stays", 0, 6.28f, 1, 6.28f},
      {"negative angles are left", 0, -20.0f, 1, -20.0f},
      {"by the particle's own interval", 1, 2, 0.5f, 2},
  };
  for (const Case& c : cases) {
    NiPointer<NiPSysData> data = Single(0, 10);
    data->GetRotationAngles()[0] = c.angle;
    data->GetRotationSpeeds()[0] = c.speed;
    // The update runs at time 1, so this stamp makes the particle's interval exactly c.dt. With dt
    // = 0.5 the angle becomes 1 + 2 x 0.5 = 2.
    data->GetParticleInfo()[0].m_fLastUpdate = 1.0f - c.dt;
    // The modifier lives on the stack, so it must not be handed to anything that holds it by a
    // counted pointer, which would try to delete it on release.
    NiPSysRotationModifier rotation("r", 0);
    rotation.Update(1.0f, data);
    EXPECT_NEAR(data->GetRotationAngles()[0], c.want, 1e-4f) << c.name;
  }
}

TEST_F(LookTest, NewParticlesTakeAxisAngleAndSpeedInTheirDrawOrder) {
  NiPointer<NiPSysData> data = Single(0, 10);
  // The array needs one entry for each of the 4 slots that Single allocates. It passes to the
  // data, which is why nothing frees it here. Its entries are unset until Initialize writes slot
  // 0.
  auto* axes = NiAlloc<GePoint3>(4);
  data->SetRotationAxes(axes);
  NiPSysRotationModifier rotation("r", 0);
  rotation.SetInitialRotSpeed(3.0f);
  rotation.SetInitialRotAngle(0.5f);
  rotation.SetInitialAxis(GePoint3{0, 0, 1});
  rotation.SetRandomInitialAxis(false);
  // The angle and the speed each take their draw even though no variation is set and the results
  // are exactly the initial values. Dropping such a draw would change the random sequence for
  // everything that follows.
  EXPECT_EQ(RandomDraws([&] { rotation.Initialize(data, 0); }), 2) << "angle and speed";
  EXPECT_EQ(data->GetRotationAxes()[0], (GePoint3{0, 0, 1})) << "exactly the initial axis";
  EXPECT_EQ(data->GetRotationAngles()[0], 0.5f);
  EXPECT_EQ(data->GetRotationSpeeds()[0], 3.0f);
  rotation.SetRandomInitialAxis(true);
  rotation.SetRandomRotSpeedSign(true);
  // Both options add draws: two for a random axis and one for the sign, on top of the two for
  // angle and speed.
  EXPECT_EQ(RandomDraws([&] { rotation.Initialize(data, 0); }), 5) << "two for the axis, angle, speed, sign";
  const GePoint3 axis = data->GetRotationAxes()[0];
  EXPECT_NEAR(axis.SqrLength(), 1.0f, 1e-5f) << "a direction on the sphere";
  EXPECT_EQ(std::fabs(data->GetRotationSpeeds()[0]), 3.0f);
  // The sign: negated unless the draw is above 0.5.
  int negative = 0;
  // About 100 of 200 speeds should be negative. The bounds of 60 and 140 lie more than five
  // standard deviations away, and the sequence goes on from the fixed seed in RandomDraws, so the
  // result doesn't vary from run to run.
  for (int i = 0; i < 200; ++i) {
    rotation.Initialize(data, 0);
    negative += data->GetRotationSpeeds()[0] < 0;
  }
  EXPECT_GT(negative, 60);
  EXPECT_LT(negative, 140);
}

TEST_F(LookTest, GrowFadeTakesTheSmallerFactorForItsGenerationsOnly) {
  struct Case {
    const char* name;
    float grow, fade, age, life;
    uint16_t generation;
    float want;
  };
  // The grow factor is age / grow and the fade factor (life - age) / fade. At age 0.1 of 0.3 they
  // are 0.2 and 0.5, at age 0.2 they are 0.4 and 0.25, so each of them is the smaller one once.
  // With a life span of 0 the remaining life is negative, and the result is raised to the floor of
  // 0.0001.
  const Case cases[] = {
      {"both times 0: size 1", 0, 0, 0.5f, 1, 0, 1},
      {"growing", 1, 0, 0.25f, 10, 0, 0.25f},
      {"fading", 0, 1, 9.5f, 10, 0, 0.5f},
      {"growing and fading: the smaller", 0.5f, 0.4f, 0.1f, 0.3f, 0, 0.2f},
      {"growing and fading: the smaller, other way", 0.5f, 0.4f, 0.2f, 0.3f, 0, 0.25f},
      {"another generation stays 1", 1, 1, 0.25f, 0.5f, 3, 1},
      {"at age 0 never below 0.0001", 1, 0, 0, 10, 0, 0.0001f},
      {"life span 0: no division, the floor", 0, 1, 0.5f, 0, 0, 0.0001f},
  };
  for (const Case& c : cases) {
    NiPointer<NiPSysData> data = Single(c.age, c.life, c.generation);
    // Each time is followed by the generation it applies to, here 0 for both. That is why the
    // particle of generation 3 keeps size 1.
    NiPSysGrowFadeModifier size("g", 0, c.grow, 0, c.fade, 0);
    // The time passed in is 0 for every case, since the size comes from the particle's own age and
    // life span.
    size.Update(0.0f, data);
    EXPECT_NEAR(data->GetSizes()[0], c.want, 1e-6f) << c.name;
  }
}

TEST_F(LookTest, ColourFollowsTheKeysByTheFractionOfLifeLived) {
  struct Case {
    const char* name;
    float from, to, age, life;
    GeColor want;
  };
  // The keys are read at age / life: 5 / 10 = 0.5 lies half way between red and blue, 1 / 10 = 0.1
  // lies before a first key at 0.2, and 12 / 10 = 1.2 is past the last. A life span of 0 must not
  // be divided by; any age then counts as the end of life and age 0 as its start.
  const Case cases[] = {
      {"half way", 0, 1, 5, 10, {0.5f, 0, 0.5f, 1}},
      {"before the first key: the first", 0.2f, 0.8f, 1, 10, {1, 0, 0, 1}},
      {"past its life: the last", 0, 1, 12, 10, {0, 0, 1, 1}},
      {"life span 0 with an age: the last", 0, 1, 0.5f, 0, {0, 0, 1, 1}},
      {"life span 0 at age 0: the first", 0, 1, 0, 0, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    NiPointer<NiPSysData> data = Single(c.age, c.life);
    NiPSysColorModifier colour("c", 0, RedToBlue(c.from, c.to));
    // The modifier takes both times from the colour data, so they have to follow the keys and not
    // the 0 to 1 range of a lifetime.
    EXPECT_EQ(colour.GetFirstKeyTime(), c.from);
    EXPECT_EQ(colour.GetLastKeyTime(), c.to);
    colour.Update(0.0f, data);
    const NiColorA got = data->GetColors()[0];
    EXPECT_NEAR(got.r, c.want.r, 1e-5f) << c.name;
    EXPECT_NEAR(got.b, c.want.b, 1e-5f) << c.name;
  }
  // Without data the step changes nothing; comparison and text treat the data as absent.
  NiPointer<NiPSysData> data = Single(5, 10);
  // A grey that neither key can produce makes it visible if the step writes a colour after all.
  data->GetColors()[0] = NiColorA{0.25f, 0.25f, 0.25f, 1};
  NiPointer<NiPSysColorModifier> bare = new NiPSysColorModifier("c", 0, nullptr);
  EXPECT_FALSE(bare->Update(0.0f, data));
  EXPECT_EQ(data->GetColors()[0].r, 0.25f);
  NiPointer<NiPSysColorModifier> other = new NiPSysColorModifier("c", 0, nullptr);
  EXPECT_TRUE(bare->IsEqual(other));
  other->SetColorData(RedToBlue(0, 1));
  // The comparison runs in both directions, so that missing data is handled on either side.
  EXPECT_FALSE(bare->IsEqual(other));
  EXPECT_FALSE(other->IsEqual(bare));
  NiViewerTextArray texts;
  bare->GetViewerStrings(&texts);
  EXPECT_STREQ(texts.GetAt(texts.GetSize() - 1), "Color Data = None");
}

// ---- streams, clones, comparison -------------------------------------------------------------

// A node holding a source node and a system with every force, field and look modifier, each
// set away from its defaults.
struct Rig {
  // Root is the only counted pointer; it keeps the source, the system and, through the system, the
  // modifiers alive. The raw pointers are valid as long as the Rig is.
  NiPointer<NiNode> root = new NiNode;
  NiNode* source = new NiNode;
  NiParticleSystem* system = nullptr;
  std::vector<NiPSysModifier*> modifiers;

  Rig() {
    source->SetName("Source");
    source->SetTranslate(GePoint3{1, 2, 3});
    system = new NiParticleSystem(new NiPSysData(4, true, true, true), false);
    // The system is attached first, which makes it child 0 and the source child 1. The tests below
    // fetch both from loaded and cloned trees by these positions.
    root->AttachChild(system);
    root->AttachChild(source);
    // The order numbers rise from 1 to 12 in the sequence of the `modifiers` vector, so that
    // GetModifierAt(i) and modifiers[i] name the same kind. A new modifier belongs at the end, or
    // the fixed indices in the tests shift.
    auto* gravity = new NiPSysGravityModifier("gravity", 1, source);
    // These three values are exact in binary and double as a landmark: the bad file test finds the
    // gravity block by their bytes, and the text check expects them printed as they are. Changing
    // them means changing both tests.
    gravity->SetGravityAxis(GePoint3{0.25f, 0.5f, 0.75f});
    gravity->SetDecay(0.5f);
    gravity->SetStrength(1234.5f);
    gravity->SetForceType(NiPSysGravityModifier::FORCE_SPHERICAL);
    gravity->SetTurbulence(0.25f);
    gravity->SetTurbulenceScale(2.0f);
    auto* drag = new NiPSysDragModifier("drag", 2, source);
    drag->SetDragAxis(GePoint3{0, 1, 0});
    drag->SetPercentage(0.5f);
    drag->SetRange(4.0f);
    drag->SetRangeFalloff(8.0f);
    // The bomb has no object, so an empty link also passes through saving, loading and cloning.
    auto* bomb = new NiPSysBombModifier("bomb", 3, nullptr);
    bomb->SetDecay(3.0f);
    bomb->SetDeltaV(9.0f);
    bomb->SetDecayType(NiPSysBombModifier::EXPONENTIAL);
    bomb->SetSymmType(NiPSysBombModifier::PLANAR);
    auto* vortex = new NiPSysVortexFieldModifier("vortex", 4, source, 2.0f, GePoint3{0, 0, 1});
    vortex->SetAttenuation(1.5f);
    vortex->SetUseMaxDistance(true);
    vortex->SetMaxDistance(7.0f);
    auto* turbulence = new NiPSysTurbulenceFieldModifier("turbulence", 5, source, 3.0f, 10.0f);
    auto* radial = new NiPSysRadialFieldModifier("radial", 6, source, 4.0f, 1.0f);
    auto* gravityField = new NiPSysGravityFieldModifier("gravityField", 7, source, 5.0f, GePoint3{1, 0, 0});
    auto* dragField = new NiPSysDragFieldModifier("dragField", 8, source, 6.0f);
    dragField->SetUseDirection(true);
    dragField->SetDirection(GePoint3{0, 1, 0});
    // A direction of length 2 lets the load test tell the stored direction from the derived unit
    // direction (0, 0, 1).
    auto* air = new NiPSysAirFieldModifier("air", 9, source, 7.0f, GePoint3{0, 0, 2});
    air->SetAirFriction(0.5f);
    air->SetInheritVelocity(0.25f);
    air->SetInheritRotation(true);
    air->SetComponentOnly(true);
    air->SetEnableSpread(true);
    air->SetSpread(0.75f);
    auto* rotation = new NiPSysRotationModifier("rotation", 10);
    rotation->SetInitialRotSpeed(1.0f);
    rotation->SetInitialRotSpeedVar(0.5f);
    rotation->SetInitialRotAngle(0.25f);
    rotation->SetInitialRotAngleVar(0.125f);
    rotation->SetInitialAxis(GePoint3{0, 1, 0});
    rotation->SetRandomInitialAxis(false);
    rotation->SetRandomRotSpeedSign(true);
    auto* grow = new NiPSysGrowFadeModifier("grow", 11, 0.5f, 2, 0.75f, 3);
    auto* colour = new NiPSysColorModifier("colour", 12, RedToBlue(0, 1));
    // Tests address the modifiers by position in this list: 0 is gravity, 3 the vortex, 8 the air
    // field, 11 the colour.
    modifiers = {gravity, drag, bomb, vortex, turbulence, radial, gravityField, dragField, air, rotation, grow, colour};
    for (NiPSysModifier* m : modifiers) system->AddModifier(m);
    root->Update(0.0f, false);
  }
};

TEST_F(LookTest, EveryModifierSavesLoadsComparesClonesAndDescribesItself) {
  Rig rig;
  const std::vector<uint8_t> bytes = SaveObjects({rig.root});
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, bytes)) << in.GetLastErrorMessage();
  auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  auto* system = NiDynamicCast<NiParticleSystem>(root->GetAt(0));
  ASSERT_NE(system, nullptr);
  ASSERT_EQ(system->GetModifierCount(), rig.modifiers.size());
  for (size_t i = 0; i < rig.modifiers.size(); ++i) {
    NiPSysModifier* original = rig.modifiers[i];
    NiPSysModifier* loaded = system->GetModifierAt(uint32_t(i));
    const char* name = original->GetClassInfo()->GetName();
    EXPECT_STREQ(loaded->GetClassInfo()->GetName(), name);
    // The class name is compared just before, so a failure here points to a value that was lost or
    // changed on its way through the file.
    EXPECT_TRUE(original->IsEqual(loaded)) << name;
    NiViewerTextArray texts;
    loaded->GetViewerStrings(&texts);
    bool titled = false;
    const std::string title = std::string("--- ") + name + " ---";
    for (uint32_t k = 0; k < texts.GetSize(); ++k) titled |= title == texts.GetAt(k);
    EXPECT_TRUE(titled) << name;
  }
  // Links find the loaded source; derived values come back.
  auto* gravity = NiDynamicCast<NiPSysGravityModifier>(system->GetModifierAt(0));
  // The link must lead to the source inside the loaded tree, child 1, and not to the one in the
  // Rig.
  EXPECT_EQ(gravity->GetGravityObj(), root->GetAt(1));
  // The square isn't what the Rig set: it follows from the max distance of 7. In the same way the
  // period of 0.1 below follows from the frequency of 10.
  EXPECT_EQ(NiDynamicCast<NiPSysVortexFieldModifier>(system->GetModifierAt(3))->GetMaxDistanceSqr(), 49.0f);
  EXPECT_FLOAT_EQ(NiDynamicCast<NiPSysTurbulenceFieldModifier>(system->GetModifierAt(4))->GetPeriod(), 0.1f);
  EXPECT_EQ(NiDynamicCast<NiPSysAirFieldModifier>(system->GetModifierAt(8))->GetUnitDirection(), (GePoint3{0, 0, 1}));
  auto* colour = NiDynamicCast<NiPSysColorModifier>(system->GetModifierAt(11));
  ASSERT_NE(colour->GetColorData(), nullptr);
  EXPECT_EQ(colour->GetLastKeyTime(), 1.0f);
  NiViewerTextArray texts;
  gravity->GetViewerStrings(&texts);
  std::string all;
  for (uint32_t k = 0; k < texts.GetSize(); ++k) all += std::string(texts.GetAt(k)) + "\n";
  for (const char* line : {"Gravity Object = Source", "Force Type = FORCE_SPHERICAL", "Gravity Axis = (0.25, 0.5, 0.75)"})
    EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;

  // A clone of the whole tree points at the cloned source; one of the system alone keeps it.
  NiCloningProcess process;
  process.m_eCopyType = NiCloningProcess::COPY_EXACT;  // names kept: the cloned source compares equal
  NiPointer<NiNode> copy = NiDynamicCast<NiNode>(rig.root->Clone(process));
  auto* copied = NiDynamicCast<NiParticleSystem>(copy->GetAt(0));
  for (size_t i = 0; i < rig.modifiers.size(); ++i)
    EXPECT_TRUE(rig.modifiers[i]->IsEqual(copied->GetModifierAt(uint32_t(i)))) << i;
  EXPECT_EQ(NiDynamicCast<NiPSysGravityModifier>(copied->GetModifierAt(0))->GetGravityObj(), copy->GetAt(1));
  EXPECT_EQ(NiDynamicCast<NiPSysFieldModifier>(copied->GetModifierAt(8))->GetFieldObj(), copy->GetAt(1));
  EXPECT_EQ(NiDynamicCast<NiPSysColorModifier>(copied->GetModifierAt(11))->GetColorData(),
            NiDynamicCast<NiPSysColorModifier>(rig.modifiers[11])->GetColorData())
      << "clones share the colour data";
  // The Rig sets the type to 1, yet the loop above found the clone equal, because the comparison
  // leaves the radial type out.
  EXPECT_EQ(NiDynamicCast<NiPSysRadialFieldModifier>(copied->GetModifierAt(5))->GetRadialType(), 0.0f)
      << "the radial type is not cloned";
  NiCloningProcess alone;
  // The source lies outside the system's subtree and isn't cloned with it, so the drag modifier of
  // the copy goes on pointing at the original.
  NiPointer<NiParticleSystem> single = NiDynamicCast<NiParticleSystem>(rig.system->Clone(alone));
  EXPECT_EQ(NiDynamicCast<NiPSysDragModifier>(single->GetModifierAt(1))->GetDragObj(), rig.source);

  // Comparison: the radial type and the air field's own settings other than its direction
  // take no part; a field's magnitude does.
  auto* air = NiDynamicCast<NiPSysAirFieldModifier>(copied->GetModifierAt(8));
  air->SetAirFriction(0.0f);
  air->SetSpread(0.0f);
  // Friction 0 against 0.5 and spread 0 against 0.75 still compare equal. Only the change of
  // direction below makes the two differ.
  EXPECT_TRUE(rig.modifiers[8]->IsEqual(air));
  air->SetDirection(GePoint3{1, 0, 0});
  EXPECT_FALSE(rig.modifiers[8]->IsEqual(air));
  NiDynamicCast<NiPSysFieldModifier>(copied->GetModifierAt(3))->SetMagnitude(9.0f);
  EXPECT_FALSE(rig.modifiers[3]->IsEqual(copied->GetModifierAt(3)));
}

// Controllers reach the new modifiers through their setters: the max distance with its square,
// the air field's values clamped to [0, 1].
TEST_F(LookTest, ControllersSetTheModifiersValues) {
  Rig rig;
  struct Case {
    // The cases keep the controllers in counted pointers, as the target is set on them directly.
    // The `read` functions refer to the local modifier pointers declared below, so they are usable
    // only within this test.
    NiPointer<NiPSysModifierFloatCtlr> ctlr;
    float value, want;
    std::function<float()> read;
  };
  auto* gravity = NiDynamicCast<NiPSysGravityModifier>(rig.modifiers[0]);
  auto* vortex = NiDynamicCast<NiPSysFieldModifier>(rig.modifiers[3]);
  auto* air = NiDynamicCast<NiPSysAirFieldModifier>(rig.modifiers[8]);
  auto* rotation = NiDynamicCast<NiPSysRotationModifier>(rig.modifiers[9]);
  // The name given to a controller picks its modifier in the target system, so it has to match a
  // name set in the Rig. Three cases want something other than the value sent: 6 is read back as
  // its square 36, 1.5 is held to 1 and -0.2 to 0.
  const Case cases[] = {
      {new NiPSysGravityStrengthCtlr(NiInternedString("gravity")), 3, 3, [&] { return gravity->GetStrength(); }},
      {new NiPSysFieldMagnitudeCtlr(NiInternedString("vortex")), 4, 4, [&] { return vortex->GetMagnitude(); }},
      {new NiPSysFieldAttenuationCtlr(NiInternedString("vortex")), 2, 2, [&] { return vortex->GetAttenuation(); }},
      {new NiPSysFieldMaxDistanceCtlr(NiInternedString("vortex")), 6, 36, [&] { return vortex->GetMaxDistanceSqr(); }},
      {new NiPSysFieldMagnitudeCtlr(NiInternedString("air")), 8, 8, [&] { return air->GetMagnitude(); }},
      {new NiPSysAirFieldAirFrictionCtlr(NiInternedString("air")), 1.5f, 1, [&] { return air->GetAirFriction(); }},
      {new NiPSysAirFieldInheritVelocityCtlr(NiInternedString("air")), -0.2f, 0, [&] { return air->GetInheritVelocity(); }},
      {new NiPSysAirFieldSpreadCtlr(NiInternedString("air")), 0.5f, 0.5f, [&] { return air->GetSpread(); }},
      {new NiPSysInitialRotSpeedCtlr(NiInternedString("rotation")), 7, 7, [&] { return rotation->GetInitialRotSpeed(); }},
      {new NiPSysInitialRotSpeedVarCtlr(NiInternedString("rotation")), 1, 1, [&] { return rotation->GetInitialRotSpeedVar(); }},
      {new NiPSysInitialRotAngleCtlr(NiInternedString("rotation")), 2, 2, [&] { return rotation->GetInitialRotAngle(); }},
      {new NiPSysInitialRotAngleVarCtlr(NiInternedString("rotation")), 3, 3, [&] { return rotation->GetInitialRotAngleVar(); }},
  };
  for (const Case& c : cases) {
    const char* name = c.ctlr->GetClassInfo()->GetName();
    // The interpolator gives the same constant at any time, so the result doesn't depend on how
    // 0.5 is mapped into the key range from 0 to 1. The target is set last, and the update runs
    // only after it.
    c.ctlr->SetInterpolator(new NiFloatInterpolator(c.value));
    c.ctlr->SetCycleType(NiTimeController::CLAMP);
    c.ctlr->SetBeginKeyTime(0.0f);
    c.ctlr->SetEndKeyTime(1.0f);
    c.ctlr->SetTarget(rig.system);
    EXPECT_TRUE(c.ctlr->HasValidTarget()) << name;
    c.ctlr->Update(0.5f);
    EXPECT_FLOAT_EQ(c.read(), c.want) << name;
  }
  // A controller of the wrong kind finds nothing: the gravity strength of a drag modifier.
  NiPointer<NiPSysModifierFloatCtlr> wrong = new NiPSysGravityStrengthCtlr(NiInternedString("drag"));
  // A modifier named "drag" does exist in the system, so finding the name isn't enough: its class
  // has to fit the controller as well.
  wrong->SetTarget(rig.system);
  EXPECT_FALSE(wrong->HasValidTarget());
}

// A strength of NaN, a missing source link and a colour link to a node, patched into a saved
// file: the loaded modifiers keep finite defaults, skip what is missing and never crash; nor does
// any cut-short copy of the file.
TEST_F(LookTest, BadValuesAndLinksFromAFileLeaveSafeModifiers) {
  Rig rig;
  std::vector<uint8_t> bytes = SaveObjects({rig.root});
  const auto find = [&](const std::vector<uint32_t>& words) {
    // The search moves byte by byte because blocks aren't aligned in the file. Offset 0 stands for
    // not found, so callers have to check for it. The bound keeps the whole pattern inside the
    // buffer.
    for (size_t i = 0; i + 4 * words.size() <= bytes.size(); ++i)
      if (std::memcmp(&bytes[i], words.data(), 4 * words.size()) == 0) return i;
    return size_t(0);
  };
  const auto word = [](float f) {
    uint32_t w;
    // Copying the bytes gives the float's bit pattern as it is stored in the file, without a
    // conversion of its value.
    std::memcpy(&w, &f, 4);
    return w;
  };
  // The gravity block: order 1, system link, active, object link, axis (0.25, 0.5, 0.75),
  // decay, strength 1234.5.
  const size_t axis = find({word(0.25f), word(0.5f), word(0.75f)});
  // More than 9 is required because the system link is read 9 bytes before the axis: 4 bytes of
  // link, 1 byte for active, then 4 bytes of object link right before the axis.
  ASSERT_GT(axis, 9u);
  const float nan = std::nanf(""), inf = INFINITY;
  // The axis takes 12 bytes and the decay 4, which puts the strength at offset 16. Offset 8 is the
  // z part of the axis.
  std::memcpy(&bytes[axis + 16], &nan, 4);
  std::memcpy(&bytes[axis + 8], &inf, 4);
  uint32_t systemLink = 0, sourceLink = 0;
  std::memcpy(&systemLink, &bytes[axis - 9], 4);
  std::memcpy(&sourceLink, &bytes[axis - 4], 4);
  // The colour block: order 12, the system link, active, then its data link: to the node.
  size_t colour = 0;
  for (size_t i = 0; i + 13 <= bytes.size() && !colour; ++i) {
    uint32_t order = 0, link = 0;
    std::memcpy(&order, &bytes[i], 4);
    std::memcpy(&link, &bytes[i + 4], 4);
    // Order, system link and active flag together single out the colour modifier, the only one
    // with order 12. They take 4 + 4 + 1 bytes, so the data link starts at i + 9, and the loop
    // needs 13 bytes to remain.
    if (order == 12 && link == systemLink && bytes[i + 8] == 1) colour = i + 9;
  }
  ASSERT_GT(colour, 0u);
  // The link now names an object that exists but has the wrong type. The load has to succeed and
  // leave the modifier without colour data.
  std::memcpy(&bytes[colour], &sourceLink, 4);
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, bytes)) << in.GetLastErrorMessage();
  auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  auto* system = NiDynamicCast<NiParticleSystem>(root->GetAt(0));
  ASSERT_NE(system, nullptr);
  auto* gravity = NiDynamicCast<NiPSysGravityModifier>(system->GetModifierAt(0));
  ASSERT_NE(gravity, nullptr);
  EXPECT_EQ(gravity->GetStrength(), 1.0f) << "NaN keeps the default";
  // A single infinite component is enough to make the whole axis fall back to its default.
  EXPECT_EQ(gravity->GetGravityAxis(), (GePoint3{1, 0, 0})) << "an infinite axis keeps the default";
  auto* loadedColour = NiDynamicCast<NiPSysColorModifier>(system->GetModifierAt(11));
  ASSERT_NE(loadedColour, nullptr);
  EXPECT_EQ(loadedColour->GetColorData(), nullptr) << "a node is no colour data";
  system->UpdateSystem(0.0f);
  // After the start at 0 this is a step of one second, which runs the modifiers with the patched
  // values and the missing colour data. Getting through it is the check.
  system->UpdateSystem(1.0f);

  // A link to no object fails the load.
  const int32_t missing = 9999;
  // The gravity's object link now holds an index with no object behind it. Unlike a link of the
  // wrong type, this makes the whole load fail.
  std::memcpy(&bytes[axis - 4], &missing, 4);
  NiNifStream broken;
  EXPECT_FALSE(LoadBytes(broken, bytes));
  // Every prefix: a failed load, never a read past the end.
  const std::vector<uint8_t> good = SaveObjects({rig.root});
  for (size_t n = 0; n < good.size(); ++n) {
    NiNifStream cut;
    EXPECT_FALSE(cut.LoadFromBuffer(good.data(), uint32_t(n))) << n;
  }
}

// A rotation modifier of a 20.0.0.1 file: the short form (speed, random axis, axis); written
// back whole and read again equal.
TEST_F(LookTest, OldRotationFilesReadTheShortForm) {
  using namespace niftest;
  NifFileLayout file;
  file.version = Version(20, 0, 0, 1);
  file.types = {"NiPSysRotationModifier"};
  file.strings = {"Spin"};
  NifBlockWriter b(file);
  b.ObjectPart();
  b.Name(0).U32(4).I32(-1).U8(1);  // name, order, no system, active
  // The block ends after the speed 2.5, the random axis flag 0 and the axis (0, 1, 0). Variation,
  // angle and random sign aren't in this form, so the checks below expect a variation of 0 and no
  // random sign.
  b.F32(2.5f).U8(0).F32(0).F32(1).F32(0);
  file.blocks = {{0, false, b.Bytes()}};
  file.roots = {0};
  const std::vector<uint8_t> bytes = BuildNif(file);
  NiNifStream in;
  ASSERT_TRUE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << in.GetLastErrorMessage();
  auto* rotation = NiDynamicCast<NiPSysRotationModifier>(in.GetObjectAt(0));
  ASSERT_NE(rotation, nullptr);
  EXPECT_EQ(rotation->GetInitialRotSpeed(), 2.5f);
  EXPECT_EQ(rotation->GetInitialRotSpeedVar(), 0.0f);
  EXPECT_FALSE(rotation->GetRandomInitialAxis());
  EXPECT_FALSE(rotation->GetRandomRotSpeedSign());
  EXPECT_EQ(rotation->GetInitialAxis(), (GePoint3{0, 1, 0}));
  EXPECT_EQ(rotation->GetOrder(), 4u);
  NiNifStream again;
  // Saving goes through the normal writer and not through the hand-built layout above, so this
  // shows that a modifier read from the short form survives the full one.
  ASSERT_TRUE(LoadBytes(again, SaveObjects({rotation})));
  EXPECT_TRUE(rotation->IsEqual(again.GetObjectAt(0)));
}

}  // namespace
}  // namespace particlelooktest
