/*
 * Checks how a particle system runs its modifiers over time, and how its distance level, saving,
 * cloning and update controller work with that. A step goes from UpdateSystem through the
 * modifiers in their order to the particle data, and the last step time kept by the system decides
 * whether it continues, starts afresh or resets. The level depends on a process-wide object that
 * has to be given a camera before the scene is updated. Saved and cloned systems are examined for
 * links that must lead to the new objects, such as modifier to system and controller to target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/particle/GeDistanceLOD.h"
#include "scenegraph/particle/NiPSysBoundUpdateModifier.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiPSysUpdateCtlr.h"
#include "tests/scenegraph/particle/ParticleTestSupport.h"

namespace particlesystemtest {
namespace {

using particletest::FilledData;
using particletest::LoadBytes;
using particletest::LogModifier;
using particletest::SaveObjects;

class ParticleSystemTest : public particletest::ParticleTest {
protected:
  // The distance level object outlives a test unless it is destroyed, and one test's camera and
  // distances would then reach the next.
  void TearDown() override {
    GeDistanceLOD::DestroyInstance();
    particletest::ParticleTest::TearDown();
  }
  // Shared by the LogModifiers of a test: steps, resets and initialisations add their lines here,
  // so the order of the lines is the order of the calls.
  std::vector<std::string> log;
};

std::vector<std::string> Names(const NiParticleSystem& system) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < system.GetModifierCount(); ++i) names.push_back(system.GetModifierAt(i)->GetName().c_str());
  return names;
}

TEST_F(ParticleSystemTest, ModifiersRunByOrderEqualOrdersAsAdded) {
  NiPointer<NiParticleSystem> system = new NiParticleSystem(FilledData(4, 2));
  system->AddModifier(new LogModifier("b5", 5, log));
  system->AddModifier(new LogModifier("a9", 9, log));
  system->AddModifier(new LogModifier("c5", 5, log));
  system->AddModifier(new LogModifier("d0", 0, log));
  system->AddModifier(new LogModifier("e5", 5, log));
  system->AddModifier(nullptr);
  // The orders arrive as 5, 9, 5, 0, 5. Equal orders keep the sequence of adding, so b5, c5 and e5
  // stand between d0 and a9; the null passed above leaves no entry.
  EXPECT_EQ(Names(*system), (std::vector<std::string>{"d0", "b5", "c5", "e5", "a9"}));
  EXPECT_EQ(system->GetModifierByName("c5"), system->GetModifierAt(2));
  EXPECT_EQ(system->GetModifierByName("none"), nullptr);
  for (uint32_t i = 0; i < system->GetModifierCount(); ++i) EXPECT_EQ(system->GetModifierAt(i)->GetSystemPointer(), system);
  system->UpdateSystem(1.0f);
  // A line gives the modifier's name and the step time, then the live count and the time at which
  // the interval starts.
  EXPECT_EQ(log, (std::vector<std::string>{"d0@1 live=2 last=1", "b5@1 live=2 last=1", "c5@1 live=2 last=1",
                                           "e5@1 live=2 last=1", "a9@1 live=2 last=1"}));
}

// Steps at the times given; what the modifiers saw.
TEST_F(ParticleSystemTest, StepsResetWhenTimeRunsBackAndStartWithAnEmptyInterval) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<float> times;
    bool requestBeforeLast;
    std::vector<std::string> seen;
    float last;
  };
  // The value after "last" is where the interval starts: steps at 2 and 3.5 give the second one an
  // interval of 1.5. A first step, or one that resets, starts at its own time, so its interval is
  // 0, and a reset also leaves no live particles.
  const Case cases[] = {
      {"first step: the interval starts at the step", {2.0f}, false, {"m@2 live=3 last=2"}, 2.0f},
      {"forwards", {2.0f, 3.5f}, false, {"m@2 live=3 last=2", "m@3.5 live=3 last=2"}, 3.5f},
      {"the same time again: no reset", {2.0f, 2.0f}, false, {"m@2 live=3 last=2", "m@2 live=3 last=2"}, 2.0f},
      {"backwards: empty, then an empty interval",
       {2.0f, 1.0f},
       false,
       {"m@2 live=3 last=2", "reset m", "m@1 live=0 last=1"},
       1.0f},
      {"a requested reset", {2.0f, 3.0f}, true, {"m@2 live=3 last=2", "reset m", "m@3 live=0 last=3"}, 3.0f},
      {"times that are not finite make no step", {nan, inf, -inf, 4.0f}, false, {"m@4 live=3 last=4"}, 4.0f},
  };
  for (const Case& c : cases) {
    // The log belongs to the fixture and runs through all cases, so it is emptied before each.
    log.clear();
    NiPointer<NiPSysData> data = FilledData(5, 3);
    NiPointer<NiParticleSystem> system = new NiParticleSystem(data);
    system->AddModifier(new LogModifier("m", 1, log));
    for (size_t i = 0; i < c.times.size(); ++i) {
      // Requested just before the last step, so the earlier one runs normally. The step uses up
      // the request, which is why the flag reads false afterwards.
      if (c.requestBeforeLast && i + 1 == c.times.size()) system->SetResetSystem(true);
      system->UpdateSystem(c.times[i]);
    }
    EXPECT_EQ(log, c.seen) << c.what;
    EXPECT_EQ(system->GetLastTime(), c.last) << c.what;
    EXPECT_FALSE(system->GetResetSystem()) << c.what;
  }
}

TEST_F(ParticleSystemTest, InactiveModifiersAreSkippedButStillInitialiseNewParticles) {
  NiPointer<NiParticleSystem> system = new NiParticleSystem(FilledData(5, 1));
  auto* on = new LogModifier("on", 1, log);
  auto* off = new LogModifier("off", 2, log);
  system->AddModifier(on);
  system->AddModifier(off);
  off->SetActive(false);
  system->UpdateSystem(1.0f);
  // Initialising reaches both modifiers in their order, although the step before ran only the
  // active one. Particles born while a modifier is off are thus set up for it as well.
  system->InitializeNewParticle(3);
  EXPECT_EQ(log, (std::vector<std::string>{"on@1 live=1 last=1", "init on 3", "init off 3"}));
}

TEST_F(ParticleSystemTest, AStepWithoutModifiersResolvesMarksAndStoresTheTime) {
  NiPointer<NiPSysData> data = FilledData(5, 1);
  // Cleared first, so that the bits checked below come from what happens after this point.
  data->SetDirtyFlags(0);
  data->AddParticle(1.0f);
  NiPointer<NiParticleSystem> system = new NiParticleSystem(data);
  system->UpdateSystem(7.0f);
  // The step takes the added particle into the live count, 1 to 2, even with no modifier to run.
  EXPECT_EQ(data->GetActiveVertexCount(), 2);
  EXPECT_EQ(data->GetDirtyFlags() & 0x0FFF, 0x0007);
  EXPECT_EQ(system->GetLastTime(), 7.0f);
  system->ResetParticleSystem();
  EXPECT_EQ(data->GetActiveVertexCount(), 0);
  // A reset puts back the value of a system that was never stepped, not 0, which is an ordinary
  // step time.
  EXPECT_EQ(system->GetLastTime(), NiParticleSystem::NEVER_UPDATED);
}

// The camera at the origin looking along +x (its rotation's first column).
void LookAlongX(GeDistanceLOD& lod, float nearDistance, float farDistance, bool enabled) {
  // The camera is released on return; the position and view direction read later are the ones held
  // by the distance level object.
  NiPointer<NiCamera> camera = new NiCamera;
  camera->Update(0.0f, false);
  lod.SetFromCamera(camera.Get());
  lod.m_nearDistance = nearDistance;
  lod.m_farDistance = farDistance;
  lod.m_enabled = enabled;
}

TEST_F(ParticleSystemTest, TheDistanceLevelFollowsTheDepthAlongTheView) {
  struct Case {
    const char* what;
    float nearDistance, farDistance;
    bool enabled;
    GePoint3 point;
    int32_t level;
    float fraction;
  };
  // The depth along x decides, without its sign: below near is level 0, from near up to but not
  // including far is level 1, from far onwards level 2. The point (100, 9000, 0) has depth 100 and
  // stays at level 0 although it is more than 9000 away, and a depth of -4000 counts as 4000.
  const Case cases[] = {
      {"before near", 3000, 5000, true, {2999, 0, 0}, 0, 1.0f},
      {"exactly near", 3000, 5000, true, {3000, 0, 0}, 1, 0.5f},
      {"between", 3000, 5000, true, {4000, 0, 0}, 1, 0.5f},
      {"exactly far", 3000, 5000, true, {5000, 0, 0}, 2, 0.0f},
      {"depth, not distance: far beside the view", 3000, 5000, true, {100, 9000, 0}, 0, 1.0f},
      {"behind at the same depth", 3000, 5000, true, {-4000, 0, 0}, 1, 0.5f},
      {"near 0: never level 0", 0, 2000, true, {0, 0, 0}, 1, 0.5f},
      {"disabled", 3000, 5000, false, {9000, 0, 0}, 0, 1.0f},
  };
  for (const Case& c : cases) {
    GeDistanceLOD& lod = *GeDistanceLOD::Instance();
    LookAlongX(lod, c.nearDistance, c.farDistance, c.enabled);
    EXPECT_EQ(lod.m_viewDirection, (GePoint3{1, 0, 0})) << c.what;
    EXPECT_EQ(lod.LevelFor(c.point), c.level) << c.what;
    EXPECT_EQ(lod.EmissionFraction(lod.LevelFor(c.point)), c.fraction) << c.what;
  }
  GeDistanceLOD& lod = *GeDistanceLOD::Instance();
  lod.m_enabled = true;
  // Levels outside 0 to 2 have a fraction too: 3, the level before the first world update, gives
  // 0, and a negative one gives 1. When the object is disabled even level 3 gives 1.
  EXPECT_EQ(lod.EmissionFraction(3), 0.0f) << "a system never updated emits nothing";
  EXPECT_EQ(lod.EmissionFraction(-4), 1.0f);
  lod.m_enabled = false;
  EXPECT_EQ(lod.EmissionFraction(3), 1.0f);
  const GePoint3 before = lod.m_position;
  // A null object leaves the stored position as it was; the cast states which pointer type the
  // null has.
  lod.SetFromCamera(static_cast<const NiAVObject*>(nullptr));
  EXPECT_EQ(lod.m_position, before);

  GeDistanceLOD::DestroyInstance();
  // Peek reports the object without creating it, whereas Instance makes a new one with the default
  // distances, switched off.
  EXPECT_EQ(GeDistanceLOD::Peek(), nullptr);
  const GeDistanceLOD* fresh = GeDistanceLOD::Instance();
  EXPECT_FALSE(fresh->m_enabled);
  EXPECT_EQ(fresh->m_nearDistance, 3000.0f);
  EXPECT_EQ(fresh->m_farDistance, 5000.0f);
}

TEST_F(ParticleSystemTest, InWorldSpaceTheNodesScaleAloneIsDrawnAndTheLevelComesFromItsPlace) {
  // Has to come before root is updated, because the systems take their level during that update.
  // Their depth is 6000 and far is 5000, so both get level 2.
  LookAlongX(*GeDistanceLOD::Instance(), 3000, 5000, true);
  NiPointer<NiNode> root = new NiNode;
  root->SetTranslate(GePoint3{6000, 5, 7});
  GeMatrix3 turn;
  turn.MakeZRotation(0.5f);
  root->SetRotate(turn);
  root->SetScale(2.0f);
  NiPointer<NiPSysData> data = FilledData(8, 6);
  data->SetBound(NiBoundSphere(GePoint3{1, 2, 3}, 4));
  // Plain pointers are enough here, since root holds both systems once they are attached.
  NiParticleSystem* world = new NiParticleSystem(data, true);
  NiParticleSystem* local = new NiParticleSystem(FilledData(8, 6), false);
  root->AttachChild(world);
  root->AttachChild(local);
  EXPECT_EQ(world->GetLODLevel(), 3) << "before the first world update";
  root->Update(0.0f, true);
  const GeTransform& drawn = world->GetWorldTransform();
  // Particles in world space already have their final places, so applying the node's turn and move
  // again would displace them; only the scale remains.
  EXPECT_EQ(drawn.rotation, GeMatrix3());
  EXPECT_EQ(drawn.translate, (GePoint3{0, 0, 0}));
  EXPECT_EQ(drawn.scale, 2.0f);
  EXPECT_EQ(world->GetUnmodifiedWorldTransform().translate, (GePoint3{6000, 5, 7}));
  EXPECT_EQ(world->GetLODLevel(), 2);
  EXPECT_EQ(local->GetWorldTransform().translate, (GePoint3{6000, 5, 7}));
  EXPECT_EQ(local->GetLODLevel(), 2) << "in both spaces";
  // Without a bound modifier the stored bound is local: placed by the scene's transform.
  NiBoundSphere expected;
  expected.Transform(data->GetBound(), world->GetUnmodifiedWorldTransform());
  EXPECT_EQ(world->GetWorldBound(), expected);
  // With one the data's bound is in world coordinates: only scaled.
  world->AddModifier(new NiPSysBoundUpdateModifier("b", 0, 0));
  EXPECT_TRUE(world->GetDynamicBounds());
  root->Update(0.0f, true);
  // No step has run yet, so the data still holds the bound set above: centre (1, 2, 3) and radius
  // 4, times 2, give (2, 4, 6) and 8. The node's own place does not enter.
  EXPECT_EQ(world->GetWorldBound(), NiBoundSphere(GePoint3{2, 4, 6}, 8));

  // A far system keeps what lives and gets no new particles at its level's fraction.
  world->AddModifier(new NiPSysPositionModifier("p", 1));
  world->UpdateSystem(1.0f);
  world->UpdateSystem(2.0f);
  // Level 2 has fraction 0: the six live particles last through both steps, while AddParticle
  // below refuses a new one.
  EXPECT_EQ(data->GetActiveVertexCount(), 6);
  EXPECT_EQ(data->AddParticle(GeDistanceLOD::Instance()->EmissionFraction(world->GetLODLevel())),
            NiPSysData::INVALID_PARTICLE);

  // Both start at the opposite of the value expected, so the call has to write them.
  bool selective = false, rigid = true;
  world->ComputeSelectiveUpdateFlags(selective, false, rigid);
  EXPECT_TRUE(selective);
  EXPECT_FALSE(rigid);
  // The mask picks bits 1 to 4, of which 1 to 3 must be set and 4 clear; the other flag bits are
  // not compared.
  EXPECT_EQ(world->GetFlags() & 0x1E, 0x0E);
}

// Every class the registration creates, built, saved, loaded and compared; the rows of classes
// not built yet stay unregistered.
TEST_F(ParticleSystemTest, EveryRegisteredClassCreatesStreamsAndCompares) {
  uint32_t count = 0;
  const NiMainClassRegistration* rows = NiParticleGetClassRegistrations(count);
  ASSERT_EQ(count, 51u);
  EXPECT_STREQ(rows[0].name, "NiMeshParticleSystem");
  EXPECT_STREQ(rows[50].name, "NiPSysVortexFieldModifier");
  std::vector<std::string> built;
  for (uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(NiObjectFactory::GetCreateFunction(rows[i].name), rows[i].create) << rows[i].name;
    // A row without a create function is passed over here, but the number of built classes below
    // must still reach 51.
    if (!rows[i].create) continue;
    built.push_back(rows[i].name);
    NiPointer<NiObject> made = rows[i].create();
    EXPECT_STREQ(made->GetClassInfo()->GetName(), rows[i].name);
  }
  EXPECT_EQ(built.size(), 51u) << "every row has its create function";
  NiParticleRegisterClasses();  // a second start-up changes nothing
  NiParticleUnregisterClasses();
  EXPECT_EQ(NiObjectFactory::GetCreateFunction("NiPSysData"), nullptr);
  // A single unregistering removed the names even after repeated registration, so the rows are put
  // back for the loading below and for later tests.
  NiParticleRegisterClasses();

  std::vector<NiPointer<NiObject>> objects;
  // The vector takes its own reference before the temporary pointer returned by FilledData is
  // gone.
  objects.push_back(FilledData(3, 2).Get());
  objects.push_back(new NiPSysPositionModifier("pos", 7));
  objects.push_back(new NiPSysBoundUpdateModifier("bound", 8, -1));
  objects.push_back(new NiPSysUpdateCtlr);
  for (const NiPointer<NiObject>& object : objects) {
    NiNifStream in;
    ASSERT_TRUE(LoadBytes(in, SaveObjects({object}))) << object->GetClassInfo()->GetName();
    EXPECT_TRUE(object->IsEqual(in.GetObjectAt(0))) << object->GetClassInfo()->GetName();
    NiViewerTextArray texts;
    object->GetViewerStrings(&texts);
    EXPECT_GT(texts.GetSize(), 1u);
  }
}

// A node holding a system with an update controller, three modifiers (two of one order) and its
// data, through the file and back.
TEST_F(ParticleSystemTest, ASavedSystemLoadsWithItsModifiersInTheirOrderAndItsController) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiPSysData> data = FilledData(10, 4);
  auto* system = new NiParticleSystem(data, false);
  system->SetName("Sparks");
  // The orders are added as 3, 2, 2, so the list is already Pos, Pos2, Bound when saved. Two
  // modifiers of order 2 show that loading keeps the sequence among equals as well.
  system->AddModifier(new NiPSysBoundUpdateModifier("Bound", 3, NiPSysBoundUpdateModifier::AUTOMATIC_SKIP));
  system->AddModifier(new NiPSysPositionModifier("Pos", 2));
  system->AddModifier(new NiPSysPositionModifier("Pos2", 2));
  system->GetModifierByName("Pos2")->SetActive(false);
  auto* update = new NiPSysUpdateCtlr;
  update->SetTarget(system);
  root->AttachChild(system);

  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, SaveObjects({root}))) << in.GetLastErrorMessage();
  // From here on the test works with plain pointers to loaded objects, and the stream they came
  // from stays in scope to the end of the test.
  auto* loadedRoot = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(loadedRoot, nullptr);
  auto* loaded = NiDynamicCast<NiParticleSystem>(loadedRoot->GetAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(system->IsEqual(loaded));
  EXPECT_EQ(Names(*loaded), (std::vector<std::string>{"Pos", "Pos2", "Bound"}));
  EXPECT_FALSE(loaded->GetWorldSpace());
  EXPECT_TRUE(loaded->GetDynamicBounds()) << "the bound modifier marks its system";
  for (uint32_t i = 0; i < loaded->GetModifierCount(); ++i) EXPECT_EQ(loaded->GetModifierAt(i)->GetSystemPointer(), loaded);
  EXPECT_FALSE(loaded->GetModifierByName("Pos2")->GetActive());
  auto* loadedUpdate = NiDynamicCast<NiPSysUpdateCtlr>(loaded->GetControllers());
  ASSERT_NE(loadedUpdate, nullptr);
  EXPECT_EQ(loadedUpdate->GetTarget(), loaded);
  EXPECT_TRUE(data->IsEqual(loaded->GetPSysData()));

  // The controller steps the system with its scaled time, once a time.
  const GePoint3 before = loaded->GetPSysData()->GetVertices()[1];
  loadedRoot->Update(0.0f, true);
  // The step at 0 has stamped the particles, so this one moves them over half a second. Pos2 was
  // loaded inactive and takes no part.
  loadedRoot->Update(0.5f, true);
  EXPECT_EQ(loaded->GetLastTime(), 0.5f);
  EXPECT_EQ(loaded->GetPSysData()->GetVertices()[1], (GePoint3{before.x + 0.5f, before.y, before.z + 0.5f}));
}

// Saved as a particle system whose one modifier link names a node.
class ListsANode : public NiParticleSystem {
public:
  ListsANode(NiPSysData* data, NiNode* node) : NiParticleSystem(data, false), m_spNode(node) {}
  // Puts the base class's name in the file, so that loading creates a plain NiParticleSystem and
  // hands it the data written below.
  const NiClassTypeInfo* GetStreamableClassInfo() const override { return &NiParticleSystem::ms_RTTI; }
  bool RegisterStreamables(NiNifStream& stream) override {
    if (!NiParticleSystem::RegisterStreamables(stream)) return false;
    // The node must be among the saved objects, or the link written in SaveBinary would have
    // nothing in the file to refer to.
    m_spNode->RegisterStreamables(stream);
    return true;
  }
  void SaveBinary(NiNifStream& stream) override {
    // Goes straight to NiParticles and leaves out NiParticleSystem's own saving. The bool, the
    // count and the link that follow stand in for it, so their types and order must match what
    // NiParticleSystem loads.
    NiParticles::SaveBinary(stream);
    stream.WriteBool(false);
    stream.WriteValue(uint32_t(1));
    stream.SaveLinkID(m_spNode);
  }

private:
  NiPointer<NiNode> m_spNode;
};

TEST_F(ParticleSystemTest, ModifierLinksOfAnotherClassOrHeldByAnotherSystemAreDropped) {
  // Two systems list one modifier: only the first to link it takes it.
  NiPointer<NiNode> root = new NiNode;
  auto* first = new NiParticleSystem(FilledData(3, 1), false);
  auto* second = new NiParticleSystem(FilledData(3, 1), false);
  NiPointer<NiPSysModifier> shared = new NiPSysPositionModifier("Pos", 1);
  first->AddModifier(shared);
  second->AddModifier(shared);  // re-targets the modifier to the second system
  root->AttachChild(first);
  root->AttachChild(second);
  {
    NiNifStream in;
    ASSERT_TRUE(LoadBytes(in, SaveObjects({root})));
    auto* loadedRoot = NiDynamicCast<NiNode>(in.GetObjectAt(0));
    auto* a = NiDynamicCast<NiParticleSystem>(loadedRoot->GetAt(0));
    auto* b = NiDynamicCast<NiParticleSystem>(loadedRoot->GetAt(1));
    ASSERT_TRUE(a && b);
    // Checking the sum keeps the test independent of which system is linked first; whichever holds
    // the modifier must also be the one it points to.
    EXPECT_EQ(a->GetModifierCount() + b->GetModifierCount(), 1u) << "one system holds the modifier";
    NiParticleSystem* holder = a->GetModifierCount() ? a : b;
    EXPECT_EQ(holder->GetModifierAt(0)->GetSystemPointer(), holder);
  }
  // A system whose file lists a node where a modifier belongs.
  NiPointer<NiNode> owner = new NiNode;
  owner->AttachChild(new ListsANode(FilledData(3, 1), new NiNode));
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, SaveObjects({owner}))) << in.GetLastErrorMessage();
  auto* system = NiDynamicCast<NiParticleSystem>(NiDynamicCast<NiNode>(in.GetObjectAt(0))->GetAt(0));
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->GetModifierCount(), 0u) << "a node is no modifier";
  // The dropped link leaves no empty entry behind: the step runs through and stores its time.
  system->UpdateSystem(1.0f);
  EXPECT_EQ(system->GetLastTime(), 1.0f);
}

TEST_F(ParticleSystemTest, AClonedSystemHasParticlesAndModifiersOfItsOwn) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiPSysData> data = FilledData(10, 4);
  auto* system = new NiParticleSystem(data, true);
  system->AddModifier(new NiPSysPositionModifier("Pos", 1));
  system->AddModifier(new NiPSysBoundUpdateModifier("Bound", 2, NiPSysBoundUpdateModifier::AUTOMATIC_SKIP));
  (new NiPSysUpdateCtlr)->SetTarget(system);
  root->AttachChild(system);
  // This step settles the automatic skip before cloning: with capacity 10 it becomes 1, and the
  // clone takes over that value and the step time.
  system->UpdateSystem(1.0f);

  NiPointer<NiNode> cloneRoot = NiDynamicCast<NiNode>(root->CloneDefault());
  ASSERT_NE(cloneRoot, nullptr);
  auto* clone = NiDynamicCast<NiParticleSystem>(cloneRoot->GetAt(0));
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(system->IsEqual(clone));
  EXPECT_EQ(clone->GetLastTime(), 1.0f);
  EXPECT_TRUE(clone->GetDynamicBounds());
  ASSERT_NE(clone->GetPSysData(), nullptr);
  EXPECT_NE(clone->GetPSysData(), data.Get());
  EXPECT_EQ(Names(*clone), (std::vector<std::string>{"Pos", "Bound"}));
  for (uint32_t i = 0; i < clone->GetModifierCount(); ++i) {
    EXPECT_NE(clone->GetModifierAt(i), system->GetModifierAt(i));
    // Were the copy still pointing to the source, the clone's modifiers would act for a system
    // that does not hold them.
    EXPECT_EQ(clone->GetModifierAt(i)->GetSystemPointer(), clone);
  }
  auto* bound = static_cast<NiPSysBoundUpdateModifier*>(clone->GetModifierByName("Bound"));
  EXPECT_EQ(bound->GetUpdateSkip(), 1) << "the automatic skip chosen on the first step";
  EXPECT_EQ(bound->GetCurrentSlot(), 0);
  ASSERT_NE(NiDynamicCast<NiPSysUpdateCtlr>(clone->GetControllers()), nullptr);
  EXPECT_EQ(clone->GetControllers()->GetTarget(), clone);

  const GePoint3 before = data->GetVertices()[2];
  // The clone is stepped and then loses a particle. If the two systems shared their data, the
  // source would show 3 live particles instead of 4, and its last time would be 3 if they shared
  // that.
  clone->UpdateSystem(3.0f);
  clone->GetPSysData()->RemoveParticle(0);
  EXPECT_EQ(data->GetVertices()[2], before) << "the source's particles stay";
  EXPECT_EQ(data->GetActiveVertexCount(), 4);
  EXPECT_EQ(system->GetLastTime(), 1.0f);

  // A modifier cloned alone keeps its system.
  NiPointer<NiPSysModifier> alone = NiDynamicCast<NiPSysModifier>(system->GetModifierAt(0)->CloneDefault());
  // No system is copied along with it, so the pointer stays on the source, while the clone of a
  // whole system has its modifiers pointed to the new one.
  EXPECT_EQ(alone->GetSystemPointer(), system);
}

TEST_F(ParticleSystemTest, TheUpdateControllerRunsAfterEveryOtherController) {
  NiPointer<NiParticleSystem> system = new NiParticleSystem(FilledData(3, 1));
  NiPointer<NiTimeController> other = new NiTimeController;
  other->SetTarget(system);
  NiPointer<NiPSysUpdateCtlr> update = new NiPSysUpdateCtlr;
  update->SetTarget(system);
  NiPointer<NiTimeController> later = new NiTimeController;
  later->SetTarget(system);
  std::vector<NiTimeController*> chain;
  for (NiTimeController* c = system->GetControllers(); c; c = c->GetNext()) chain.push_back(c);
  // A plain controller goes to the head of the chain and the update controller to the end. Setting
  // the targets of other, update and later gives first other, then other, update, and finally
  // later, other, update, so the particles are stepped after the others have run.
  EXPECT_EQ(chain, (std::vector<NiTimeController*>{later, other, update}));
  EXPECT_TRUE(update->HasValidTarget());
  NiPointer<NiNode> node = new NiNode;
  update->SetTarget(node);
  EXPECT_FALSE(update->HasValidTarget());
  update->Update(1.0f);  // a target of another kind is not stepped
  // The controller now has a node as its target, and the system it left has not been stepped
  // either.
  EXPECT_EQ(system->GetLastTime(), NiParticleSystem::NEVER_UPDATED);
}

}  // namespace
}  // namespace particlesystemtest
