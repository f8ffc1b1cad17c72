/*
 * Tests the time controllers that drive a particle system: when and with which ages the emitter
 * controller releases particles, and how the value, active-flag, reset and update controllers
 * reach the system. Most emission tests build an EmitRig, where interpolators feed an
 * NiPSysEmitterCtlr, the controller finds its emitter by name, and a RecordingEmitter stores each
 * call in place of making particles. The expected numbers follow from one rule: births lie on a
 * grid of 1/rate seconds, and an age is the end of the emitted interval minus the birth instant.
 * Further tests load, save and compare the controllers through NIF streams built in memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "scenegraph/animation/NiAnimationRegisterClasses.h"
#include "scenegraph/animation/NiBlendInterpolator.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/particle/GeDistanceLOD.h"
#include "scenegraph/particle/NiPSysEmitter.h"
#include "scenegraph/particle/NiPSysEmitterCtlr.h"
#include "scenegraph/particle/NiPSysModifierCtlr.h"
#include "scenegraph/particle/NiPSysRandom.h"
#include "scenegraph/particle/NiPSysResetOnLoopCtlr.h"
#include "scenegraph/particle/NiPSysUpdateCtlr.h"
#include "tests/scenegraph/particle/ParticleTestSupport.h"
#include "tests/support/NifByteBuilder.h"

namespace particlecontrollertest {
namespace {

using namespace niftest;
using particletest::FilledData;
using particletest::LoadBytes;
using particletest::LogModifier;
using particletest::SaveObjects;

// Registers the animation classes on top of the base fixture's setup, so streams in these tests
// can create controllers and interpolators by class name. TearDown undoes this before the base
// fixture takes down its own part.
class ControllerTest : public particletest::ParticleTest {
protected:
  void SetUp() override {
    particletest::ParticleTest::SetUp();
    NiAnimationRegisterClasses();
    // The generator is shared by the whole process, so a fixed seed gives each test the same draws
    // whatever ran before it.
    srand(1);
  }
  void TearDown() override {
    GeDistanceLOD::DestroyInstance();
    NiAnimationUnregisterClasses();
    particletest::ParticleTest::TearDown();
    srand(1);
  }
};

// An emitter that writes down each call: the emission time and every age.
class RecordingEmitter : public NiPSysEmitter {
public:
  explicit RecordingEmitter(const char* name) : NiPSysEmitter(name, 0) {}
  // Copies the ages instead of keeping the pointer: the controller reuses its ages array for later
  // calls, so a kept pointer would show newer values. The base class is not called, hence no
  // particle reaches the system's data.
  void EmitParticles(float time, uint16_t count, const float* ages) override {
    Call call{time, {}};
    for (uint16_t i = 0; i < count; ++i) call.ages.push_back(ages[i]);
    calls.push_back(call);
  }
  void ComputeInitialPositionAndVelocity(GePoint3&, NiPSysParticleInfo&) override {}
  // The clone takes over the emitter's own members but starts with an empty call list, since the
  // base class copy knows nothing of the recording.
  NiObject* CreateClone(NiCloningProcess& process) override {
    auto* clone = new RecordingEmitter(GetName().c_str());
    CopyMembers(clone, process);
    return clone;
  }
  struct Call {
    float time;
    std::vector<float> ages;
  };
  std::vector<Call> calls;
  // Birth instants: emission time - age, over every call.
  std::vector<float> Births() const {
    std::vector<float> out;
    // A call at 0.5 with ages 0.2, 0.1 and 0 gives births at 0.3, 0.4 and 0.5. Ages depend on when
    // the update came, births do not, so runs with different steps can be compared.
    for (const Call& c : calls)
      for (float a : c.ages) out.push_back(c.time - a);
    return out;
  }
};

// Creates the array through the table entry for this content and type. K has to be the key class
// of that same pair, because the static_cast checks nothing. Callers pass the array on to a key
// data object and do not free it.
template <class K>
K* Keys(AnimKey::KeyContent content, AnimKey::KeyType type, uint32_t n) {
  return static_cast<K*>(NiKeyKindTable::Get(content, type).CreateKeyArray(n));
}

// Builds a float interpolator that runs in straight lines between the points. They are stored in
// the order given, without sorting, so list them by rising time.
NiPointer<NiFloatInterpolator> LinearRate(std::vector<std::pair<float, float>> points) {
  auto* keys = Keys<LinearFloatKey>(AnimKey::FLOATCONTENT, AnimKey::LINKEY, uint32_t(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    keys[i].m_fTime = points[i].first;
    keys[i].m_fValue = points[i].second;
  }
  auto* data = new NiFloatData;
  data->ReplaceKeys(keys, uint32_t(points.size()), AnimKey::LINKEY);
  return new NiFloatInterpolator(data);
}

// Builds a bool interpolator whose value holds from one key to the next: {0, false}, {1, true},
// {2, false} is on from 1 to 2. As in LinearRate, the points are not sorted.
NiPointer<NiBoolInterpolator> Steps(std::vector<std::pair<float, bool>> points) {
  auto* keys = Keys<HoldBoolKey>(AnimKey::BOOLCONTENT, AnimKey::HOLDKEY, uint32_t(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    keys[i].m_fTime = points[i].first;
    keys[i].m_bValue = points[i].second;
  }
  auto* data = new NiBoolData;
  data->ReplaceKeys(keys, uint32_t(points.size()), AnimKey::HOLDKEY);
  return new NiBoolInterpolator(data);
}

// Wires one system, one recording emitter and one emitter controller together. The controller
// looks its modifier up by name, so the two "Emitter" strings have to stay equal.
struct EmitRig {
  NiPointer<NiParticleSystem> system;
  // A plain pointer for reading the recorded calls. The constructor hands the emitter to the
  // system, so use it only while the rig is alive.
  RecordingEmitter* emitter = new RecordingEmitter("Emitter");
  NiPointer<NiPSysEmitterCtlr> ctlr = new NiPSysEmitterCtlr(NiInternedString("Emitter"));
  // The rate goes to slot 0 and the activity to the emitter-active slot. A null activity is
  // allowed and is used to test a controller without one. The capacity limits how many births a
  // single call can carry.
  explicit EmitRig(NiInterpolator* rate, NiInterpolator* active, uint16_t capacity = 1000) {
    system = new NiParticleSystem(new NiPSysData(capacity, false, false, false), false);
    system->AddModifier(emitter);
    ctlr->SetInterpolator(rate);
    ctlr->ReplaceInterpolator(active, NiPSysEmitterCtlr::EMITTER_ACTIVE_INDEX);
    // Clamping to a range of 0 to 1000 passes the tests' ordinary times through unchanged. Tests
    // about looping or extreme key times set their own cycle and range afterwards.
    ctlr->SetCycleType(NiTimeController::CLAMP);
    ctlr->SetBeginKeyTime(0.0f);
    ctlr->SetEndKeyTime(1000.0f);
    ctlr->SetTarget(system);
  }
  // Updates the controller alone and never steps the system, so the recorded call times come from
  // the controller's clock. Tests that need the system's clock call UpdateSystem themselves.
  void Run(std::initializer_list<float> times) {
    for (float t : times) ctlr->Update(t);
  }
};

TEST_F(ControllerTest, ConstantRateEmitsOnItsGridWithAgesAtTheIntervalEnd) {
  // At rate 10 the grid is 0.1 apart, counted from 0. The update at 0.25 covers births at 0.1 and
  // 0.2. The one at 0.5 covers 0.3, 0.4 and 0.5, so a birth exactly at the interval's end belongs
  // to that interval and has age 0.
  EmitRig rig(new NiFloatInterpolator(10.0f), new NiBoolInterpolator(true));
  rig.Run({0.25f, 0.5f});
  ASSERT_EQ(rig.emitter->calls.size(), 2u);
  const std::vector<float>& ages = rig.emitter->calls[1].ages;
  ASSERT_EQ(ages.size(), 3u) << "births at 0.3, 0.4 and 0.5";
  EXPECT_NEAR(ages[0], 0.2f, 1e-6f);
  EXPECT_NEAR(ages[1], 0.1f, 1e-6f);
  EXPECT_NEAR(ages[2], 0.0f, 1e-6f);
  EXPECT_EQ(rig.emitter->calls[0].ages.size(), 2u) << "the first update: the births since 0";
  EXPECT_EQ(rig.emitter->calls[0].time, 0.25f) << "a system never stepped: at the controller's time";
}

// The same two seconds at 40 and at 10 updates a second: the same birth instants.
TEST_F(ControllerTest, BirthsDoNotDependOnTheFrameRate) {
  std::vector<float> births[2];
  const float rates[2] = {40.0f, 10.0f};
  for (int k = 0; k < 2; ++k) {
    EmitRig rig(new NiFloatInterpolator(10.0f), new NiBoolInterpolator(true));
    float systemTime = NiParticleSystem::NEVER_UPDATED;
    // The upper bound is inclusive, so both runs end exactly at t = 2 (80 steps at 40 a second, 20
    // steps at 10) and the birth at 2.0 is counted in each.
    for (int f = 0; f <= int(2.0f * rates[k]); ++f) {
      const float t = float(f) / rates[k];
      rig.ctlr->Update(t);
      // Comes after the controller's update, so that at the next emission the system's last time
      // and the controller's last time are the same instant.
      rig.system->UpdateSystem(t);  // the system's last time follows
      systemTime = t;
    }
    (void)systemTime;
    births[k] = rig.emitter->Births();
  }
  ASSERT_EQ(births[0].size(), 20u);
  ASSERT_EQ(births[1].size(), 20u);
  // Birth i is at 0.1 * (i + 1), as nothing is born at 0 itself. The tolerance is wider than for
  // single ages because each birth is rebuilt from two rounded floats.
  for (size_t i = 0; i < 20; ++i) {
    EXPECT_NEAR(births[0][i], 0.1f * float(i + 1), 1e-4f) << i;
    EXPECT_NEAR(births[1][i], births[0][i], 1e-4f) << i;
  }
}

TEST_F(ControllerTest, SilentCasesEmitNothing) {
  struct Case {
    const char* what;
    NiPointer<NiInterpolator> rate, active;
    std::vector<float> times;
    size_t calls;  // EmitParticles calls
  };
  // With constant activity the first update already emits the births since 0. With keyed activity
  // it merely records the time, which is why 0.5 alone gives no call and 0.5 followed by 1.0 gives
  // one.
  const Case cases[] = {
      {"rate 0", new NiFloatInterpolator(0.0f), new NiBoolInterpolator(true), {0.0f, 1.0f}, 0},
      {"rate below 0", new NiFloatInterpolator(-5.0f), new NiBoolInterpolator(true), {0.0f, 1.0f}, 0},
      {"inactive", new NiFloatInterpolator(10.0f), new NiBoolInterpolator(false), {0.0f, 1.0f}, 0},
      {"keyed activity: the first update records only", new NiFloatInterpolator(10.0f), Steps({{0.0f, true}}),
       {0.5f}, 0},
      {"keyed activity: the second emits", new NiFloatInterpolator(10.0f), Steps({{0.0f, true}, {2.0f, true}}),
       {0.5f, 1.0f}, 1},
      {"no emitter-active interpolator", new NiFloatInterpolator(10.0f), nullptr, {0.0f, 1.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmitRig rig(c.rate, c.active);
    for (float t : c.times) rig.ctlr->Update(t);
    EXPECT_EQ(rig.emitter->calls.size(), c.calls);
  }
  // A run that ends before the window starts.
  EmitRig rig(new NiFloatInterpolator(10.0f), new NiBoolInterpolator(true));
  // The arguments are emission time, window end, window start, run start, run end and rate. Here
  // the run 0 to 1 is over before the window 1.5 to 2 opens.
  rig.ctlr->EmitRun(0.0f, 2.0f, 1.5f, 0.0f, 1.0f, 10.0f);
  // The run 2 to 3 begins just where the window 0 to 2 ends. The overlap has no length, and a
  // run's first birth comes one period after its start, so nothing is due.
  rig.ctlr->EmitRun(0.0f, 2.0f, 0.0f, 2.0f, 3.0f, 10.0f);
  EXPECT_TRUE(rig.emitter->calls.empty());
}

// Keyed activity: on from 1 to 2, so updates at 0.5, 1.5 and 3 emit the run's births up to 1.5,
// then the rest up to its end.
TEST_F(ControllerTest, KeyedActivityEmitsEachRunFromItsStart) {
  // The grid restarts with the run: its first birth is at 1 + 0.1, not at 1. The update at 0.5
  // gives no call, being the first one with keyed activity.
  EmitRig rig(new NiFloatInterpolator(10.0f), Steps({{0.0f, false}, {1.0f, true}, {2.0f, false}}));
  rig.Run({0.5f, 1.5f, 3.0f});
  ASSERT_EQ(rig.emitter->calls.size(), 2u);
  EXPECT_EQ(rig.emitter->calls[0].ages.size(), 5u) << "births at 1.1 .. 1.5";
  EXPECT_NEAR(rig.emitter->calls[0].ages.front(), 0.4f, 1e-5f);
  EXPECT_EQ(rig.emitter->calls[1].ages.size(), 5u) << "births at 1.6 .. 2.0";
  // The run ended at 2 although the update came at 3, so the birth at 2.0 has age 0 and not 1. The
  // ages refer to the end of the emitted piece.
  EXPECT_NEAR(rig.emitter->calls[1].ages.back(), 0.0f, 1e-5f) << "ages at the run's end";
}

// A keyed birth rate over a looping cycle [0, 1]: at the wrap the tail of the old cycle comes
// first, then the start of the new one, shifted by the cycle's length.
TEST_F(ControllerTest, AWrapEmitsTheTailThenTheHead) {
  // Both keys hold 10, so the rate matches a constant one and the numbers stay simple, while the
  // controller still has to deal with a keyed rate over a cycle.
  EmitRig rig(LinearRate({{0.0f, 10.0f}, {1.0f, 10.0f}}), new NiBoolInterpolator(true));
  rig.ctlr->SetCycleType(NiTimeController::LOOP);
  rig.ctlr->SetBeginKeyTime(0.0f);
  rig.ctlr->SetEndKeyTime(1.0f);
  // The controller folds 1.25 back to 0.25 in its cycle. The step from 0.75 therefore splits into
  // 0.75 to 1.0 and 0 to 0.25, which have to come as two calls in that order.
  for (float t : {0.0f, 0.75f, 1.25f}) {
    rig.ctlr->Update(t);
    rig.system->UpdateSystem(t);  // the system's own, unlooped time
  }
  ASSERT_EQ(rig.emitter->calls.size(), 3u) << "nothing at 0, births to 0.7, then the wrap's two pieces";
  EXPECT_EQ(rig.emitter->calls[0].ages.size(), 7u);
  EXPECT_EQ(rig.emitter->calls[1].ages.size(), 3u) << "the tail: births at 0.8, 0.9 and 1.0";
  EXPECT_NEAR(rig.emitter->calls[1].ages.front(), 0.2f, 1e-5f);
  EXPECT_NEAR(rig.emitter->calls[1].ages.back(), 0.0f, 1e-5f);
  EXPECT_EQ(rig.emitter->calls[2].ages.size(), 2u) << "the head: births at 0.1 and 0.2";
  // The birth at 0.1 in the new cycle is 0.15 old at the folded time 0.25.
  EXPECT_NEAR(rig.emitter->calls[2].ages.front(), 0.15f, 1e-5f);
  // In the system's time: the tail's births at 0.8 .. 1.0, the head's at 1.1 and 1.2.
  EXPECT_NEAR(rig.emitter->calls[1].time - rig.emitter->calls[1].ages.front(), 0.8f, 1e-5f);
  // The head's call time is the folded 0.25 plus the cycle's length of 1, so 1.25 - 0.15 = 1.1.
  // Without the shift the head's births would lie before the tail's.
  EXPECT_NEAR(rig.emitter->calls[2].time - rig.emitter->calls[2].ages.front(), 1.1f, 1e-5f);
  EXPECT_NEAR(rig.emitter->calls[2].time, 1.25f, 1e-5f) << "shifted by the cycle";
}

// Key times near the float limit (a file's begin 3.4e38, end 2.3e-10) and runs whose length
// or birth count is not finite: nothing is emitted.
TEST_F(ControllerTest, RunsWithoutFiniteBoundsEmitNothing) {
  const float huge = 3.4e38f, inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The begin time is far above the end time here, so clamping and looping both work on a reversed
  // range whose length is about -3.4e38.
  for (NiTimeController::CycleType cycle : {NiTimeController::CLAMP, NiTimeController::LOOP}) {
    SCOPED_TRACE(int(cycle));
    EmitRig rig(new NiFloatInterpolator(10.0f), new NiBoolInterpolator(true));
    rig.ctlr->SetCycleType(cycle);
    rig.ctlr->SetBeginKeyTime(huge);
    rig.ctlr->SetEndKeyTime(2.3e-10f);
    rig.Run({0.0f, 0.5f, 1.0f, huge});
    // This part does not demand silence. It checks that whatever the controller does emit has a
    // finite time and finite ages.
    for (const auto& call : rig.emitter->calls) {
      EXPECT_TRUE(std::isfinite(call.time));
      for (float age : call.ages) EXPECT_TRUE(std::isfinite(age));
    }
  }
  // The fields are passed to EmitRun in this order. In the first row both run bounds are finite,
  // yet their distance of 6.8e38 is beyond a float. In the second the length fits, but 3.4e38 * 10
  // births does not. So checking the inputs alone is not enough: the derived length and count need
  // the check too.
  const struct {
    const char* what;
    float a, b, c, d, e, r;
  } runs[] = {
      {"a run longer than a float", 0, huge, -huge, -huge, huge, 1},
      {"births past a float", 0, huge, 0, 0, huge, 10},
      {"an infinite window end", 0, inf, 0, 0, inf, 10},
      {"an infinite run start", 0, 1, 0, -inf, 1, 10},
      {"an infinite emission time", inf, 1, 0, 0, 1, 10},
      {"a NaN window start", 0, 1, nan, 0, 1, 10},
      {"an infinite rate", 0, 1, 0, 0, 1, inf},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    EmitRig rig(new NiFloatInterpolator(10.0f), new NiBoolInterpolator(true));
    rig.ctlr->EmitRun(run.a, run.b, run.c, run.d, run.e, run.r);
    EXPECT_TRUE(rig.emitter->calls.empty());
  }
}

TEST_F(ControllerTest, AHugeBirthCountIsCutToTheCapacityKeepingTheYoungest) {
  // One second at this rate makes 100000 births for 50 slots. Cut to 16 bits the count would be
  // 34464, so the limit has to be applied before the count is narrowed.
  EmitRig rig(new NiFloatInterpolator(100000.0f), new NiBoolInterpolator(true), 50);
  rig.Run({0.0f, 1.0f});
  ASSERT_EQ(rig.emitter->calls.size(), 1u);
  ASSERT_EQ(rig.emitter->calls[0].ages.size(), 50u) << "not 100000 wrapped at 16 bits";
  EXPECT_NEAR(rig.emitter->calls[0].ages.back(), 0.0f, 1e-6f);
  // The 50 youngest are 0.00001 apart, so the oldest one kept is about 0.00049 old. Keeping the
  // first births instead would give an age near 1.
  EXPECT_LT(rig.emitter->calls[0].ages.front(), 0.001f);
  const size_t capacity = rig.ctlr->GetAgesCapacity();
  // Each of these updates again covers a full second of births and is cut to 50 in the same way,
  // so the array has no reason to grow.
  rig.Run({2.0f, 3.0f});
  EXPECT_EQ(rig.ctlr->GetAgesCapacity(), capacity) << "the ages array is reused";
}

TEST_F(ControllerTest, InterpolatorSlotsByIndexAndName) {
  NiPointer<NiPSysEmitterCtlr> ctlr = new NiPSysEmitterCtlr(NiInternedString("E"));
  // Slot names match without regard to case: slot 0 is the birth rate, slot 1 the activity. An
  // unknown name gives INVALID_INDEX, and an index past the slots gives a null tag or
  // interpolator.
  EXPECT_EQ(ctlr->FindInterpolator("birthrate"), 0);
  EXPECT_EQ(ctlr->FindInterpolator("EMITTERACTIVE"), 1);
  EXPECT_EQ(ctlr->FindInterpolator("Speed"), NiInterpController::INVALID_INDEX);
  EXPECT_STREQ(ctlr->InterpolatorTag(1), "EmitterActive");
  EXPECT_EQ(ctlr->InterpolatorTag(2), nullptr);
  NiPointer<NiInterpolator> rate = new NiFloatInterpolator(1.0f), on = new NiBoolInterpolator(true);
  // Acceptance depends on the slot's value type: a bool interpolator is refused for the birth
  // rate. The blend interpolator made for a slot has to be accepted by that slot, or blending
  // could not be installed there.
  EXPECT_TRUE(ctlr->AcceptsInterpolator(rate, 0));
  EXPECT_FALSE(ctlr->AcceptsInterpolator(on, 0));
  EXPECT_TRUE(ctlr->AcceptsInterpolator(on, 1));
  EXPECT_TRUE(ctlr->AcceptsInterpolator(ctlr->MakeBlendInterpolator(1, true, false, 0.0f, 2), 1));
  EXPECT_TRUE(ctlr->AcceptsInterpolator(ctlr->MakeBlendInterpolator(0, true, false, 0.0f, 2), 0));
  ctlr->ReplaceInterpolator(on, 1);
  ctlr->ReplaceInterpolator(rate, 0);
  EXPECT_EQ(ctlr->InterpolatorAt(1), on.Get());
  EXPECT_EQ(ctlr->InterpolatorAt(0), rate.Get());
  EXPECT_EQ(ctlr->InterpolatorAt(7), nullptr);
  // Starts from a range outside all the keys, so the test shows that the recomputation replaces
  // the old range. The keys span 1 to 3 and 0.5 to 2, and the result is their union, 0.5 to 3.
  ctlr->SetBeginKeyTime(5.0f);
  ctlr->SetEndKeyTime(6.0f);
  ctlr->ReplaceInterpolator(LinearRate({{1.0f, 1.0f}, {3.0f, 2.0f}}), 0);
  ctlr->ReplaceInterpolator(Steps({{0.5f, true}, {2.0f, false}}), 1);
  ctlr->RecomputeKeyRange();
  EXPECT_EQ(ctlr->GetBeginKeyTime(), 0.5f);
  EXPECT_EQ(ctlr->GetEndKeyTime(), 3.0f);
}

// An emitter controller of a 10.1.0.103 file: its key data becomes the two interpolators.
TEST_F(ControllerTest, OldKeyDataBecomesInterpolators) {
  // Writes the two blocks by hand, field after field. The loader reads by position, so an added or
  // missing field would shift everything behind it.
  NifFileLayout file;
  file.version = Version(10, 1, 0, 103);
  file.types = {"NiPSysEmitterCtlr", "NiPSysEmitterCtlrData"};
  file.strings = {"Emitter"};
  NifBlockWriter c(file);
  c.ObjectPart();
  c.I32(-1).U16(0x004C).F32(1.0f).F32(0.0f).F32(0.0f).F32(4.0f).I32(-1);  // next, flags, timing, target
  c.Name(0);
  c.I32(1);  // the key data
  NifBlockWriter d(file);
  d.ObjectPart();
  d.U32(2).U32(1).F32(0.0f).F32(5.0f).F32(4.0f).F32(25.0f);  // linear birth rates
  d.U32(2).F32(0.0f).U8(1).F32(3.0f).U8(0);                     // step keys, no type stored
  file.blocks = {{0, false, c.Bytes()}, {1, false, d.Bytes()}};
  file.roots = {0};
  const std::vector<uint8_t> good = BuildNif(file);
  NiNifStream in;
  ASSERT_TRUE(in.LoadFromBuffer(good.data(), uint32_t(good.size()))) << in.GetLastErrorMessage();
  auto* ctlr = NiDynamicCast<NiPSysEmitterCtlr>(in.GetObjectAt(0));
  ASSERT_NE(ctlr, nullptr);
  auto* rate = NiDynamicCast<NiFloatInterpolator>(ctlr->GetBirthRateInterpolator());
  auto* active = NiDynamicCast<NiBoolInterpolator>(ctlr->GetEmitterActiveInterpolator());
  ASSERT_NE(rate, nullptr);
  ASSERT_NE(active, nullptr);
  float value = 0.0f;
  // Halfway between 5 at time 0 and 25 at time 4: 5 + 20 * 2 / 4 = 15.
  ASSERT_TRUE(rate->FloatAt(2.0f, nullptr, value));
  EXPECT_FLOAT_EQ(value, 15.0f);
  bool on = false;
  // The step keys switch on at 0 and off at 3, so a sample is taken on each side of the change.
  ASSERT_TRUE(active->BoolAt(1.0f, nullptr, on));
  EXPECT_TRUE(on);
  ASSERT_TRUE(active->BoolAt(3.5f, nullptr, on));
  EXPECT_FALSE(on);
  EXPECT_EQ(ctlr->GetModifierName(), NiInternedString("Emitter"));

  // Key counts beyond the bytes there are fail the load without reading past them.
  NifBlockWriter wild(file);
  wild.ObjectPart();
  // Claims 2^30 keys but supplies one. At 8 bytes a key that is 2^33 bytes, which is 0 in 32-bit
  // arithmetic, so a size check done in 32 bits would let it pass.
  wild.U32(0x40000000).U32(1).F32(0.0f).F32(5.0f);
  // Replaces the key data block alone. The controller block stays the one that loaded above, so
  // the failure comes from the key count.
  file.blocks[1].bytes = wild.Bytes();
  NiNifStream bad;
  const std::vector<uint8_t> bytes = BuildNif(file);
  EXPECT_FALSE(bad.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())));
}

TEST_F(ControllerTest, EmitterControllerAndDataStreamAndCompare) {
  NiPointer<NiParticleSystem> system = new NiParticleSystem(new NiPSysData(8, false, false, false), false);
  system->AddModifier(new NiPSysBoxEmitter("Box", 0, nullptr, 1, 1, 1));
  auto* ctlr = new NiPSysEmitterCtlr(NiInternedString("Box"));
  ctlr->SetInterpolator(LinearRate({{0.0f, 3.0f}, {2.0f, 4.0f}}));
  ctlr->ReplaceInterpolator(Steps({{0.0f, true}}), 1);
  // Setting the target also puts the controller into the system's controller list, so saving the
  // system is enough to save the controller with it.
  ctlr->SetTarget(system);
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, SaveObjects({system}))) << in.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiParticleSystem>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  auto* loadedCtlr = NiDynamicCast<NiPSysEmitterCtlr>(loaded->GetControllers());
  ASSERT_NE(loadedCtlr, nullptr);
  EXPECT_TRUE(loadedCtlr->IsEqual(ctlr));
  EXPECT_EQ(loadedCtlr->GetModifier(), loaded->GetModifierByName("Box")) << "found by name after linking";
  EXPECT_TRUE(loadedCtlr->HasValidTarget());

  // Tests the key data class by itself: it has to survive a save and load, and its viewer strings
  // have to show the key type by name along with the key count.
  NiPointer<NiPSysEmitterCtlrData> data = new NiPSysEmitterCtlrData;
  auto* keys = Keys<LinearFloatKey>(AnimKey::FLOATCONTENT, AnimKey::LINKEY, 1);
  keys[0].m_fTime = 1.0f;
  keys[0].m_fValue = 2.0f;
  data->SetBirthRateKeys(keys, 1, AnimKey::LINKEY);
  NiNifStream dataIn;
  ASSERT_TRUE(LoadBytes(dataIn, SaveObjects({data})));
  EXPECT_TRUE(data->IsEqual(dataIn.GetObjectAt(0)));
  NiViewerTextArray texts;
  data->GetViewerStrings(&texts);
  std::string all;
  // Joins the lines so that the checks do not depend on their order or number.
  for (uint32_t i = 0; i < texts.GetSize(); ++i) all += std::string(texts.GetAt(i)) + "\n";
  EXPECT_NE(all.find("LINKEY"), std::string::npos) << all;
  EXPECT_NE(all.find("Num Birth Rate Keys"), std::string::npos) << all;
}

// ---- modifier value controllers ---------------------------------------------------------------

// A modifier that counts its active-flag changes.
class FlagModifier : public LogModifier {
public:
  FlagModifier(const char* name, std::vector<std::string>& log) : LogModifier(name, 0, log) {}
  // Counts calls, including those that repeat the current value. That lets a test tell a
  // controller that sets the flag on changes from one that sets it on each update.
  void SetActive(bool active) override {
    ++sets;
    LogModifier::SetActive(active);
  }
  int sets = 0;
};

TEST_F(ControllerTest, ValueControllersDriveTheirEmittersValues) {
  NiPointer<NiParticleSystem> system = new NiParticleSystem(new NiPSysData(8, false, false, false), false);
  auto* box = new NiPSysBoxEmitter("Box", 0, nullptr, 1, 1, 1);
  system->AddModifier(box);
  // Pairs a controller with the getter of the one emitter value it is meant to drive. A new value
  // controller for emitters needs just another row.
  struct Case {
    NiPointer<NiPSysModifierFloatCtlr> ctlr;
    float (NiPSysEmitter::*get)() const;
  };
  const NiInternedString name("Box");
  const Case cases[] = {
      {new NiPSysEmitterSpeedCtlr(name), &NiPSysEmitter::GetSpeed},
      {new NiPSysEmitterDeclinationCtlr(name), &NiPSysEmitter::GetDeclination},
      {new NiPSysEmitterDeclinationVarCtlr(name), &NiPSysEmitter::GetDeclinationVar},
      {new NiPSysEmitterPlanarAngleCtlr(name), &NiPSysEmitter::GetPlanarAngle},
      {new NiPSysEmitterPlanarAngleVarCtlr(name), &NiPSysEmitter::GetPlanarAngleVar},
      {new NiPSysEmitterLifeSpanCtlr(name), &NiPSysEmitter::GetLifeSpan},
      {new NiPSysEmitterInitialRadiusCtlr(name), &NiPSysEmitter::GetInitialRadius},
  };
  float value = 1.0f;
  for (const Case& c : cases) {
    // Each row uses its own value, so a controller that writes to the wrong field cannot pass on a
    // number left by an earlier row. The first row runs from 2 to 3 and reads 2.5 at 0.5, the next
    // one reads 3.5.
    value += 1.0f;
    c.ctlr->SetInterpolator(LinearRate({{0.0f, value}, {1.0f, value + 1.0f}}));
    c.ctlr->SetCycleType(NiTimeController::CLAMP);
    c.ctlr->SetBeginKeyTime(0.0f);
    c.ctlr->SetEndKeyTime(1.0f);
    c.ctlr->SetTarget(system);
    EXPECT_TRUE(c.ctlr->HasValidTarget()) << c.ctlr->GetClassInfo()->GetName();
    // Updates this controller directly and does not go through the system, so the controllers
    // attached by earlier rows do not run again.
    c.ctlr->Update(0.5f);
    EXPECT_FLOAT_EQ((box->*c.get)(), value + 0.5f) << c.ctlr->GetClassInfo()->GetName();
    float seen = 0.0f;
    c.ctlr->GetModifierValue(seen);
    EXPECT_FLOAT_EQ(seen, value + 0.5f);
    // The pose interpolator captures the modifier's present value as a constant, so sampling it at
    // 0 still gives the value set at 0.5.
    NiPointer<NiInterpolator> pose = c.ctlr->MakePoseInterpolator(0);
    float posed = 0.0f;
    ASSERT_TRUE(pose->FloatAt(0.0f, nullptr, posed));
    EXPECT_FLOAT_EQ(posed, value + 0.5f);
  }
  // A controller of another kind finds nothing.
  NiPointer<NiPSysModifierFloatCtlr> gravity = new NiPSysGravityStrengthCtlr(name);
  // The name "Box" does match a modifier here, but one of the wrong class. A valid target needs
  // both the name and the kind.
  gravity->SetTarget(system);
  EXPECT_FALSE(gravity->HasValidTarget()) << "the box is no gravity modifier";
}

TEST_F(ControllerTest, AVanishedModifierNameDoesNothingAndFailsTheTargetCheck) {
  NiPointer<NiParticleSystem> system = new NiParticleSystem(new NiPSysData(8, false, false, false), false);
  auto* box = new NiPSysBoxEmitter("Box", 0, nullptr, 1, 1, 1);
  system->AddModifier(box);
  NiPointer<NiPSysEmitterSpeedCtlr> ctlr = new NiPSysEmitterSpeedCtlr(NiInternedString("Box"));
  ctlr->SetInterpolator(new NiFloatInterpolator(9.0f));
  ctlr->SetTarget(system);
  // Renamed after SetTarget, so a modifier found while attaching must not go on being used once
  // its name no longer matches.
  box->SetName("Renamed");
  EXPECT_FALSE(ctlr->HasValidTarget());
  ctlr->Update(1.0f);
  // The interpolator would have written 9, so a speed still at 0 shows that the update left the
  // box alone.
  EXPECT_EQ(box->GetSpeed(), 0.0f);
  NiPointer<NiPSysEmitterSpeedCtlr> none = new NiPSysEmitterSpeedCtlr(NiInternedString("Missing"));
  none->SetInterpolator(new NiFloatInterpolator(9.0f));
  none->SetTarget(system);
  EXPECT_FALSE(none->HasValidTarget());
  none->Update(1.0f);
  EXPECT_EQ(box->GetSpeed(), 0.0f);
  NiPointer<NiNode> node = new NiNode;
  ctlr->SetTarget(node);
  EXPECT_FALSE(ctlr->HasValidTarget()) << "not a particle system";
}

TEST_F(ControllerTest, TheActiveControllerSetsTheFlagOnlyOnAChange) {
  std::vector<std::string> log;
  NiPointer<NiParticleSystem> system = new NiParticleSystem(new NiPSysData(8, false, false, false), false);
  auto* flag = new FlagModifier("Flag", log);
  system->AddModifier(flag);
  NiPointer<NiPSysModifierActiveCtlr> ctlr = new NiPSysModifierActiveCtlr(NiInternedString("Flag"));
  // The flag starts out active, so the first key brings no change. The updates at 1.0 and 2.5 are
  // the ones that flip it, and those at 0.5, 1.5 and 2.75 repeat the value already set.
  ctlr->SetInterpolator(Steps({{0.0f, true}, {1.0f, false}, {2.0f, true}}));
  ctlr->SetCycleType(NiTimeController::CLAMP);
  ctlr->SetBeginKeyTime(0.0f);
  ctlr->SetEndKeyTime(3.0f);
  ctlr->SetTarget(system);
  for (float t : {0.0f, 0.5f, 1.0f, 1.5f, 2.5f, 2.75f}) ctlr->Update(t);
  EXPECT_EQ(flag->sets, 2) << "off at 1, on at 2";
  EXPECT_TRUE(flag->GetActive());
}

TEST_F(ControllerTest, ResetOnLoopEmptiesAtEachWrapOnly) {
  NiPointer<NiParticleSystem> system = new NiParticleSystem(FilledData(8, 5), false);
  NiPointer<NiPSysResetOnLoopCtlr> ctlr = new NiPSysResetOnLoopCtlr;
  ctlr->SetBeginKeyTime(0.0f);
  ctlr->SetEndKeyTime(1.0f);
  ctlr->SetTarget(system);
  // The cycle type stays at its default, and the range is 0 to 1. Folded into it, 1.2 becomes 0.2
  // and 2.1 becomes 0.1, each below the time before it, and such a step back is the wrap that asks
  // for a reset.
  const struct {
    float time;
    bool reset;
  } steps[] = {{0.6f, false}, {0.9f, false}, {1.2f, true}, {1.5f, false}, {2.1f, true}};
  for (const auto& s : steps) {
    ctlr->Update(s.time);
    EXPECT_EQ(system->GetResetSystem(), s.reset) << s.time;
    // The system is never stepped here, so the flag is cleared by hand. Otherwise the next row
    // would still see the reset of this one.
    system->SetResetSystem(false);
  }
  EXPECT_TRUE(ctlr->HasValidTarget());
}

// The update controller stays last: an emitter controller attached after it still emits before
// the step, which makes its particles live in the same frame.
TEST_F(ControllerTest, TheUpdateControllerStepsAfterControllersAttachedLater) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiParticleSystem> system = new NiParticleSystem(new NiPSysData(50, false, false, false), false);
  auto* box = new NiPSysBoxEmitter("Box", 0, nullptr, 1, 1, 1);
  // Longer than the simulated second, so no particle dies before the final count.
  box->SetLifeSpan(10.0f);
  system->AddModifier(box);
  auto* update = new NiPSysUpdateCtlr;
  update->SetTarget(system);
  auto* emit = new NiPSysEmitterCtlr(NiInternedString("Box"));
  emit->SetInterpolator(new NiFloatInterpolator(10.0f));
  emit->ReplaceInterpolator(new NiBoolInterpolator(true), 1);
  emit->SetCycleType(NiTimeController::CLAMP);
  emit->SetBeginKeyTime(0.0f);
  emit->SetEndKeyTime(100.0f);
  // Attached second, yet it has to end up in front of the update controller. The two checks below
  // pin the order emit, then update.
  emit->SetTarget(system);
  EXPECT_EQ(system->GetControllers(), emit);
  EXPECT_EQ(emit->GetNext(), update);
  root->AttachChild(system);
  // The update at 0 sets the starting time and emits nothing. The one at 1 emits ten births, from
  // 0.1 to 1.0.
  root->Update(0.0f, true);
  root->Update(1.0f, true);
  // Added particles stay pending until the system's step resolves them. With the update controller
  // running first, these ten would still be waiting and the count would be 0.
  EXPECT_EQ(system->GetPSysData()->GetActiveVertexCount(), 10);
}

}  // namespace
}  // namespace particlecontrollertest
