// Flights of running cinematics on a manual clock with the seeded generator: homing with swings,
// fans and lobs, hops between targets, Bezier flights, soul rises and followers, line-model and
// keyframed flights (models written by the NIF writer), and what their callbacks are told.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/spells/UCinematicFlyControllers.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayerKinds.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "engine/entity/GeEntityModule.h"
#include "scenegraph/animation/NiAnimationRegisterClasses.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/PlatformTempDir.h"
#include "tools/nif/EffectModels.h"

namespace flytest {

// These ids appear as plain numbers in the recorded events, so "S 22 11 0" is a start aimed at the
// target, with the caster as the second id and a value of 0.
constexpr uint64_t kCaster = 11, kTarget = 22;

// Units by id: a position, an optional chest point and a facing. Records the height offsets asked.
struct FakeUnit {
  GePoint3 position;
  // When set, the chest is reported exactly as stored and the height offset is not added to it.
  bool hasChest = false;
  GePoint3 chest;
  GePoint3 facing{1.0f, 0.0f, 0.0f};
};

// Holds references into the manager's map and offset list and looks its unit up again on each
// call. A test can therefore move or erase a unit in mid-flight and the controller sees it at its
// next query. The manager has to outlive these objects.
class FakeTarget : public CCMTControllerTargetIntf {
public:
  FakeTarget(std::map<uint64_t, FakeUnit>& units, uint64_t id, std::vector<float>& offsets)
      : m_units(units), m_id(id), m_offsets(offsets) {}
  bool GetPosition(GePoint3& out, float heightOffset) override {
    // Logged before the lookup, so a query for a missing unit still leaves its offset in the list.
    m_offsets.push_back(heightOffset);
    auto it = m_units.find(m_id);
    if (it == m_units.end()) return false;
    // A unit at (300, 0, 0) asked with an offset of 40 answers (300, 0, 40); with a chest the same
    // call answers the chest point.
    out = it->second.hasChest ? it->second.chest : it->second.position + GePoint3{0.0f, 0.0f, heightOffset};
    return true;
  }
  GePoint3 GetFacing() override {
    auto it = m_units.find(m_id);
    // A missing unit gives a zero facing, whereas GetPosition reports the loss through its return
    // value.
    return it == m_units.end() ? GePoint3{} : it->second.facing;
  }

private:
  std::map<uint64_t, FakeUnit>& m_units;
  uint64_t m_id;
  std::vector<float>& m_offsets;
};

class FakeTargetManager : public CCMTControllerTargetManager {
public:
  NiPointer<CCMTControllerTargetIntf> FindTarget(uint64_t id) override {
    // Uses count rather than operator[], which would insert an empty unit and make a lost target
    // look present.
    if (!units.count(id)) return nullptr;
    return new FakeTarget(units, id, offsets);
  }
  std::map<uint64_t, FakeUnit> units;
  std::vector<float> offsets;
};

// Records every event as text: "S" or "E", the target (or "#100"), the second id, whether the
// instance came along, and the value.
class RecordingCallback : public UCinematicController::CallbackObject {
public:
  void OnStart(ControllerEvent event) override { Record("S", event); }
  void OnEnd(ControllerEvent event) override { Record("E", event); }
  std::vector<std::string> events;
  // Raw pointers, kept only for comparison; the fixture's own list of instances keeps the objects
  // alive until TearDown.
  std::vector<UCinematicDataInstance*> instances;

private:
  void Record(const char* kind, const ControllerEvent& event) {
    char text[128];
    // A non-zero target number wins over a target id, and "-" stands for neither. This is how "E
    // #100 - 0" differs from an end at a unit with id 100.
    std::string target = event.targetNumber ? "#" + std::to_string(event.targetNumber)
                         : event.target    ? std::to_string(*event.target)
                                           : "-";
    // The temporary string made for the second id lives until the end of this whole call, so its
    // c_str stays valid while the text is formatted.
    std::snprintf(text, sizeof text, "%s %s %s %d", kind, target.c_str(),
                  event.second ? std::to_string(*event.second).c_str() : "-", event.value);
    events.push_back(text);
    instances.push_back(event.instance);
    // Checked on each recorded event, so any flight here that sends text along fails its test.
    EXPECT_STREQ(event.text.c_str(), "");
  }
};

// Takes the first object of the stream as the root. The result is null when the file can't be
// loaded, holds no objects, or starts with something that is not a scene object. The returned
// pointer holds its own reference, so the model outlives the local stream.
NiPointer<NiAVObject> ReadModel(const char* path) {
  NiNifStream stream;
  if (!stream.Load(path) || stream.GetObjectCount() == 0) return nullptr;
  return NiDynamicCast<NiAVObject>(stream.GetObjectAt(0));
}

// A NIF effect holding its model.
class ModelEffect : public GeEffect {
public:
  bool Load(const Desc& desc, bool) override {
    // A description of another kind leaves the root null and the load fails, as it does for an
    // unreadable file.
    const auto* nif = dynamic_cast<const NifDesc*>(&desc);
    root = nif ? ReadModel(nif->modelFile.c_str()) : nullptr;
    return root != nullptr;
  }
  NiAVObject* GetSceneRoot() const override { return root; }
  NiPointer<NiAVObject> root;
};

// Reads the models from the test's folder by file name, as models or as NIF effects; records
// what it was asked.
class ModelEntityModule : public GeEntityModule {
public:
  bool Init() override { return true; }
  GeActor* CreateActor(const GeActor::Desc&, uint8_t, uint8_t) override { return nullptr; }
  GeEntityPtr CreateEffect(const GeEffect::Desc& desc, uint8_t) override {
    const auto* nif = dynamic_cast<const GeEffect::NifDesc*>(&desc);
    // The "effect " prefix tells this route from LoadModel, which logs the bare path. Logging
    // comes before loading, so failed attempts are counted too.
    loads.push_back("effect " + (nif ? nif->modelFile : std::string("?")));
    GeEntityPtr effect(new ModelEffect);
    // A failed load returns an empty pointer, and the half-made effect is released with the local
    // one.
    return effect->Load(desc, false) ? effect : GeEntityPtr();
  }
  NiPointer<NiTexture> GetTexture(const char*) override { return nullptr; }
  bool HasHandle(uint32_t) override { return false; }
  bool IsActorAlive(const GeActor*) override { return false; }
  NiPointer<NiAVObject> LoadModel(const char* path) override {
    loads.push_back(path);
    return ReadModel(path);
  }
  GeActor* GetActorByHandle(uint32_t) override { return nullptr; }
  uint32_t GetActorHandle(const GeActor*) override { return 0; }
  std::vector<std::string> loads;
};

class ModelWorld : public CinematicLayerWorld {
public:
  GeEntityModule* GetEntityModule() override { return &entities; }
  ModelEntityModule entities;
};

float Distance(const GePoint3& a, const GePoint3& b) { return (a - b).Length(); }

class CinematicFlyTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
    NiAnimationRegisterClasses();
    // Both globals receive the addresses of fixture members, so TearDown has to clear them before
    // the fixture is destroyed.
    SetCtrlTargetManager(&targets);
    SetCinematicLayerWorld(&world);
    // Amplitudes and durations are drawn at random; a fixed seed makes a failing draw come back on
    // the next run.
    srand(1234);
    targets.units[kCaster].position = GePoint3{0.0f, 0.0f, 0.0f};
    targets.units[kTarget].position = GePoint3{300.0f, 0.0f, 0.0f};
    // With the target 300 away, a straight flight at this speed takes 3 seconds.
    params.Speed = 100.0f;
  }
  void TearDown() override {
    // Instances and the callback are engine objects, so they are released while the engine is
    // still running, and before the world and target manager are withdrawn.
    instances.clear();
    callback = nullptr;
    SetCinematicLayerWorld(nullptr);
    SetCtrlTargetManager(nullptr);
    NiAnimationUnregisterClasses();
    NiEngineShutdown();
  }

  // A fresh instance of the caster at the start point holding the controller.
  UCinematicDataInstance* Attach(UCinematicFlyTrackController* controller, const GePoint3& start = {},
                                 uint64_t target = kTarget) {
    NiPointer<UCinematicDataInstance> instance = new UCinematicDataInstance(nullptr, kCaster, 3, 0);
    instance->origin = start;
    // The list holds the reference that keeps the returned raw pointer valid after this function
    // ends.
    instances.push_back(instance);
    // Parameters and callback are set before the controller joins the instance, because joining
    // can already act: a controller that is finished by then stops its instance in AddController.
    controller->SetParams(target, kCaster, GePoint3{-1.0f, -1.0f, -1.0f}, start);
    // One recorder serves the controllers attached in a test, so their events pile up in one list.
    // Loops that compare whole lists set it to null first to get an empty one.
    if (!callback) callback = new RecordingCallback;
    controller->SetCallback(callback);
    instance->AddController(controller);
    return instance;
  }

  // Updates every dt from t0 until the controller finishes or the steps run out; the positions.
  std::vector<GePoint3> Fly(UCinematicController* controller, float t0, float dt, int steps) {
    std::vector<GePoint3> out;
    for (int i = 0; i < steps && !controller->IsFinished(); ++i) {
      // Time is computed from the step number instead of being summed, so rounding errors do not
      // build up over long flights.
      controller->Update(t0 + dt * float(i));
      // The update that finishes the flight is recorded as well, so the last entry is the final
      // position.
      out.push_back(controller->GetObject()->origin);
    }
    return out;
  }

  NiPointer<UCinematicFlyTrackFollowTargetController> Homing(int32_t kind, int32_t index, int32_t user = 0,
                                                             const GePoint3& start = {}) {
    // The controllers keep a pointer to this one params object, not a copy, so a later change to
    // it is visible to controllers made earlier.
    params.FlyKind = kind;
    NiPointer<UCinematicFlyTrackFollowTargetController> c = new UCinematicFlyTrackFollowTargetController(&params);
    Attach(c, start);
    // Set before Start, because Start uses the user value together with the index to pick the side
    // of a swing.
    c->SetUserValue(user);
    c->Start(index);
    return c;
  }

  FakeTargetManager targets;
  ModelWorld world;
  FlyParams params;
  NiPointer<RecordingCallback> callback;
  std::vector<NiPointer<UCinematicDataInstance>> instances;
};

// ---- homing

TEST_F(CinematicFlyTest, AHomingFlightWhoseSourceIsItsTargetArrivesOnItsFirstUpdate) {
  params.FlyKind = 0;
  NiPointer<UCinematicFlyTrackFollowTargetController> c = new UCinematicFlyTrackFollowTargetController(&params);
  // The third argument makes the caster its own target, so source and target ids are equal.
  UCinematicDataInstance* instance = Attach(c, {}, kCaster);
  c->Start(0);
  c->Update(3.0f);
  EXPECT_TRUE(c->IsFinished());
  EXPECT_TRUE(instance->stopped);
  ASSERT_FALSE(callback->events.empty());
  // The end is the first event, so no start was reported before it.
  EXPECT_EQ(callback->events.front(), "E 11 - 0");
}

TEST_F(CinematicFlyTest, AStraightFlightHomesOnTheMovingChestAtItsSpeedFacingAwayFromTheAim) {
  params.HeightOffset = 40.0f;
  // Kind 9 gives no swing, which keeps the expected positions on a straight line. The user value 5
  // returns as the value of the end event.
  NiPointer<UCinematicFlyTrackFollowTargetController> c = Homing(9, 0, 5);
  // The first update only sets the clock: the start is reported and the aim is found, but the
  // instance stays where it is.
  c->Update(1.0f);  // dt 0
  EXPECT_EQ(callback->events, std::vector<std::string>{"S 22 11 0"});
  EXPECT_EQ(c->GetObject()->origin, GePoint3{});
  // Without a chest the aim is raised by the height offset.
  EXPECT_EQ(c->GetAimPoint(), (GePoint3{300.0f, 0.0f, 40.0f}));
  EXPECT_FLOAT_EQ(targets.offsets.back(), 40.0f);
  // Moving the aim between updates shows that it is queried again during the flight and not fixed
  // at the start.
  targets.units[kTarget].hasChest = true;
  targets.units[kTarget].chest = GePoint3{0.0f, 300.0f, 0.0f};
  // Half a second at 100 per second covers 50 of the 300 units towards the new aim at (0, 300, 0).
  c->Update(1.5f);
  EXPECT_NEAR(c->GetObject()->origin.x, 0.0f, 1e-4f);
  EXPECT_NEAR(c->GetObject()->origin.y, 50.0f, 1e-4f);
  GePoint3 facing;
  c->GetObject()->rotation.GetCol(2, facing);
  EXPECT_NEAR(facing.y, -1.0f, 1e-5f);  // from the aim toward the instance
  // 250 left at 100 per second: 2.5 s more; a step of 3 s arrives without moving onto the aim.
  c->Update(4.5f);
  EXPECT_TRUE(c->IsFinished());
  EXPECT_NEAR(c->GetObject()->origin.y, 50.0f, 1e-4f);
  // The start event carried the value 0; only the end carries the user value.
  EXPECT_EQ(callback->events.back(), "E 22 - 5");
  EXPECT_EQ(c->GetLastPosition(), c->GetObject()->origin);
}

TEST_F(CinematicFlyTest, SpeedsThatNeverArriveArriveAtOnce) {
  // Zero, negative and NaN speeds would never close the distance, and infinity gives no usable
  // step, so each must end on the first update without leaving the start.
  for (float speed : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    callback = nullptr;
    params.Speed = speed;
    // Homing makes a new recorder here because the old one was dropped, so the last event belongs
    // to this speed.
    NiPointer<UCinematicFlyTrackFollowTargetController> c = Homing(0, 0);
    c->Update(1.0f);
    EXPECT_TRUE(c->IsFinished()) << speed;
    EXPECT_EQ(c->GetObject()->origin, GePoint3{}) << speed;
    EXPECT_EQ(callback->events.back(), "E 22 - 0") << speed;
  }
  // Without params nothing starts: the flight ends at its first update too.
  NiPointer<UCinematicFlyTrackFollowTargetController> bare = new UCinematicFlyTrackFollowTargetController(nullptr);
  Attach(bare);
  bare->Start(0);
  bare->Update(1.0f);
  EXPECT_TRUE(bare->IsFinished());
}

TEST_F(CinematicFlyTest, SideSwingsOfNeighbouringFlightsBendToOppositeSides) {
  // Equal bounds leave the random draw a single possible value, so the offsets can be checked
  // exactly.
  params.MinAmplitude = params.MaxAmplitude = 100.0f;
  struct Case {
    int32_t kind;
    float targetX;
    float factor;
  } cases[] = {{2, 300.0f, 0.75f}, {2, 1500.0f, 1.2f}, {1, 300.0f, 0.75f}};
  // The factor depends on the distance: an amplitude of 100 gives a swing of 75 at 300 units and
  // of 120 at 1500.
  for (const Case& k : cases) {
    targets.units[kTarget].position = GePoint3{k.targetX, 0.0f, 0.0f};
    NiPointer<UCinematicFlyTrackFollowTargetController> first = Homing(k.kind, 0, 1);
    NiPointer<UCinematicFlyTrackFollowTargetController> second = Homing(k.kind, 1, 1);
    const GePoint3 a = first->GetAimOffset(), b = second->GetAimOffset();
    // The side is unit(-D x up) = (0, 1, 0) for a target along +x; user 1 and index 0 give -1.
    EXPECT_NEAR(a.y, -100.0f * k.factor, 1e-3f) << k.kind << " " << k.targetX;
    EXPECT_NEAR(b.y, 100.0f * k.factor, 1e-3f) << k.kind << " " << k.targetX;
    // Kind 1 lifts the aim by as much as it moves it sideways, so its offset at 300 units is (0,
    // -75, 75) for index 0, while kind 2 stays level.
    EXPECT_NEAR(a.z, k.kind == 1 ? 100.0f * k.factor : 0.0f, 1e-3f);
    EXPECT_TRUE(first->GetDecayMode());
    const GePoint3 change = first->GetOffsetChange();
    // The rate of decay has the length 100 / 0.75, about 133.3 per second, whatever the distance
    // or kind. A swing of 75 is thus used up in about 0.56 seconds.
    EXPECT_NEAR(change.Length(), 100.0f / 0.75f, 1e-2f);
    // A negative dot product means that the change points against the offset and shrinks it.
    EXPECT_LT(change.Dot(a), 0.0f);
    // Both fly: they bend apart.
    first->Update(1.0f), second->Update(1.0f);
    // The update at 1.0 set the clock; this one moves 0.2 seconds, long enough to leave the centre
    // line while the offset is still there.
    first->Update(1.2f), second->Update(1.2f);
    EXPECT_LT(first->GetObject()->origin.y, 0.0f);
    EXPECT_GT(second->GetObject()->origin.y, 0.0f);
  }
}

TEST_F(CinematicFlyTest, ADecayingOffsetReachesZeroAndTheFlightEndsAtTheTarget) {
  params.MinAmplitude = 50.0f, params.MaxAmplitude = 80.0f;
  params.Speed = 200.0f;
  NiPointer<UCinematicFlyTrackFollowTargetController> c = Homing(2, 0, 0);
  // Without this check the test could pass on a flight that never had an offset to decay.
  ASSERT_NE(c->GetAimOffset(), GePoint3{});
  std::vector<GePoint3> path = Fly(c, 0.5f, 0.05f, 200);
  EXPECT_TRUE(c->IsFinished());
  // Compared exactly: the offset has to settle at zero and not swing past it to the other side.
  EXPECT_EQ(c->GetAimOffset(), GePoint3{});
  // Arrival does not snap onto the aim, so the last position may be short by one step: 200 per
  // second times 0.05 seconds, or 10 units.
  EXPECT_LT(Distance(path.back(), GePoint3{300.0f, 0.0f, 0.0f}), 200.0f * 0.05f + 1e-3f);
}

TEST_F(CinematicFlyTest, FansTurnBy360DivTheSpreadCount) {
  params.MaxAmplitude = 10.0f;
  struct Case {
    int32_t spread, index;
    float degrees;
  } cases[] = {{0, 1, 0.0f}, {0, 2, 0.0f}, {-3, 1, 0.0f}, {1, 1, 0.0f}, {7, 1, 51.0f}, {7, 2, 102.0f}, {4, 3, 270.0f}};
  // The angle step is a whole number of degrees: 360 / 7 gives 51, not 51.43, so index 2 lands on
  // 102. Counts of zero or below give no turn instead of a division by zero.
  for (const Case& k : cases) {
    params.SpreadCount = k.spread;
    NiPointer<UCinematicFlyTrackFollowTargetController> c = Homing(3, k.index);
    const float a = k.degrees * 3.1415927f / 180.0f;
    // With a spread of 7 and index 1 the offset is about (6.29, 7.77), on a circle whose radius is
    // MaxAmplitude.
    EXPECT_NEAR(c->GetAimOffset().x, 10.0f * std::cos(a), 1e-4f) << k.spread << " " << k.index;
    EXPECT_NEAR(c->GetAimOffset().y, 10.0f * std::sin(a), 1e-4f) << k.spread << " " << k.index;
    // A fan keeps its offset: it neither changes nor decays, so the flight heads for a point
    // beside the target throughout.
    EXPECT_EQ(c->GetOffsetChange(), GePoint3{});
    EXPECT_FALSE(c->GetDecayMode());
  }
}

TEST_F(CinematicFlyTest, ALobStartsAt06OfTheAmplitudeWithin500) {
  params.MinAmplitude = 100.0f;
  // 500 and 501 pin the border: exactly 500 still counts as near and gives 60, one unit more gives
  // the full 100.
  for (float x : {400.0f, 500.0f, 501.0f, 2000.0f}) {
    targets.units[kTarget].position = GePoint3{x, 0.0f, 0.0f};
    NiPointer<UCinematicFlyTrackFollowTargetController> c = Homing(4 + 16, 0);  // high bits ignored
    EXPECT_FLOAT_EQ(c->GetAimOffset().z, x <= 500.0f ? 60.0f : 100.0f) << x;
    // The aim drops by 200 per second for an amplitude of 100, and the distance plays no part in
    // this rate.
    EXPECT_FLOAT_EQ(c->GetOffsetChange().z, -200.0f);
  }
}

TEST_F(CinematicFlyTest, AmplitudesTheWrongWayRoundOrNotFiniteStayInRange) {
  // Swapped bounds must still give draws between 30 and 90; twenty flights sample that range.
  params.MinAmplitude = 90.0f, params.MaxAmplitude = 30.0f;
  for (int i = 0; i < 20; ++i) {
    NiPointer<UCinematicFlyTrackFollowTargetController> c = Homing(2, 0, 0);
    // Divides out the 0.75 that applies at this distance, so a measured offset of 45 stands for a
    // drawn amplitude of 60.
    const float v = std::fabs(c->GetAimOffset().y) / 0.75f;
    EXPECT_GE(v, 30.0f - 1e-3f);
    EXPECT_LE(v, 90.0f + 1e-3f);
  }
  params.MinAmplitude = std::numeric_limits<float>::quiet_NaN();
  params.MaxAmplitude = std::numeric_limits<float>::infinity();
  // A swing, a fan and a lob are each flown, since a NaN or infinity taken over into the offset
  // would spread to the position on the first move.
  for (int32_t kind : {1, 3, 4}) {
    NiPointer<UCinematicFlyTrackFollowTargetController> c = Homing(kind, 1);
    Fly(c, 1.0f, 0.1f, 100);
    const GePoint3 at = c->GetObject()->origin;
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << kind;
  }
}

// ---- several targets

TEST_F(CinematicFlyTest, AMultiTargetFlightHopsOnAndReportsEachTarget) {
  targets.units[kTarget].position = GePoint3{100.0f, 0.0f, 0.0f};
  targets.units[33].position = GePoint3{100.0f, 100.0f, 0.0f};
  targets.units[44].position = GePoint3{0.0f, 100.0f, 0.0f};
  params.Speed = 500.0f;
  params.TargetMode = 2;
  NiPointer<UCinematicMultiTargetController> c = new UCinematicMultiTargetController(&params);
  UCinematicDataInstance* instance = Attach(c);
  // The second 33 is dropped as a duplicate, and the first target, 22, is not in the waiting list
  // because it came through SetParams.
  for (uint64_t id : {33, 44, 33}) c->AddTarget(id);
  EXPECT_EQ(c->GetPending(), (std::vector<uint64_t>{33, 44}));
  c->SetUserValue(4);
  c->Start(0);
  Fly(c, 1.0f, 0.05f, 200);
  EXPECT_TRUE(c->IsFinished());
  // The instance stops only after the last target, not at the hops in between.
  EXPECT_TRUE(instance->stopped);
  // At a hop the end of one target comes before the start of the next, and the second id of the
  // new start is the target just left: 22, then 33. The user value 4 appears in the ends only.
  EXPECT_EQ(callback->events, (std::vector<std::string>{"S 22 11 0", "E 22 - 4", "S 33 22 0", "E 33 - 4",
                                                        "S 44 33 0", "E 44 - 4"}));
  EXPECT_LT(Distance(instance->origin, GePoint3{0.0f, 100.0f, 0.0f}), 500.0f * 0.05f + 1e-3f);
}

// ---- Bezier

TEST_F(CinematicFlyTest, ABezierFlightRisesForOneToOnePointTwoSecondsThenFlies12SecondsOntoTheMovingTarget) {
  params.FlyKind = 5;
  params.MinAmplitude = 20.0f, params.MaxAmplitude = 60.0f;
  // A short and a long way are flown to show that the duration does not depend on the distance.
  for (float distance : {50.0f, 3000.0f}) {
    for (int run = 0; run < 4; ++run) {
      callback = nullptr;
      targets.units[kTarget].position = GePoint3{distance, 0.0f, 0.0f};
      NiPointer<UCinematicFlyTrackController> c = CreateFlyController(&params);
      ASSERT_NE(dynamic_cast<UCinematicBeizFlyController*>(c.Get()), nullptr);
      UCinematicDataInstance* instance = Attach(c);
      c->Start(0);
      auto* bezier = static_cast<UCinematicBeizFlyController*>(c.Get());
      const float t0 = 5.0f, dt = 0.01f;
      float riseEnd = 0.0f, finish = 0.0f;
      float z = 0.0f;
      GePoint3 flightStart;
      // The cap of 1000 steps is 10 seconds, well above the 2.4 that rise and flight can take
      // together, so a flight that never ends fails at the assertion below the loop.
      for (int i = 0; i < 1000 && !c->IsFinished(); ++i) {
        const float t = t0 + dt * float(i);
        if (bezier->IsRising()) {
          c->Update(t);
          // Asked again after the update to catch the very step on which the rise ends; its time
          // and position are where the timed flight begins.
          if (bezier->IsRising()) {
            EXPECT_GE(instance->origin.z, z);  // climbing
            z = instance->origin.z;
          } else {
            riseEnd = t;
            flightStart = instance->origin;
          }
        } else {
          // The target walks along y while the missile flies.
          targets.units[kTarget].position.y = 100.0f * (t - riseEnd);
          c->Update(t);
          if (c->IsFinished()) finish = t;
        }
      }
      ASSERT_TRUE(c->IsFinished());
      EXPECT_GE(bezier->GetRiseDuration(), 1.0f);
      EXPECT_LE(bezier->GetRiseDuration(), 1.2f);
      // A phase ends on the first update at or after its limit, so it may run over by one step.
      EXPECT_NEAR(riseEnd - t0, bezier->GetRiseDuration(), dt + 1e-3f);
      EXPECT_NEAR(finish - riseEnd, 1.2f, dt + 1e-3f) << distance;
      // The last frame is within a frame of the end: (1 - s^4) of the control points' spread off.
      const float spread = Distance(flightStart, targets.units[kTarget].position) + 60.0f + 300.0f;
      // One step before the end s is 1 - 0.01 / 1.2, about 0.992, and 1 - s^4 is about 0.033,
      // which the factor 0.04 covers.
      EXPECT_LT(Distance(c->GetLastPosition(), targets.units[kTarget].position), 0.04f * spread + 2.0f)
          << distance;
      EXPECT_TRUE(instance->stopped);
      // This start names neither target nor source, unlike that of a homing flight.
      EXPECT_EQ(callback->events, (std::vector<std::string>{"S - - 0", "E 22 - 0"}));
    }
  }
}

TEST_F(CinematicFlyTest, BezierControlPointsShrinkAlongTheWayAndStayWithinTheirBand) {
  params.FlyKind = 5;
  params.MinAmplitude = 100.0f, params.MaxAmplitude = 40.0f;  // the wrong way round still bounds them
  NiPointer<UCinematicBeizFlyController> c = new UCinematicBeizFlyController(&params, 1.2f);
  // The control points are laid between the instance and its target, so the controller is attached
  // before any are built.
  Attach(c);
  // Each round draws new points; repeating it tests the bounds against thirty draws instead of
  // one.
  for (int i = 0; i < 30; ++i) {
    c->BuildControlPoints();
    // The third point, for example, lies at x = 225, with its sideways distance between 40 * 0.6 =
    // 24 and 100 * 0.6 = 60 on either side.
    const float fractions[3] = {0.25f, 0.5f, 0.75f}, shrink[3] = {1.0f, 0.8f, 0.6f};
    for (int k = 0; k < 3; ++k) {
      const GePoint3 p = c->GetControlPoint(k);
      EXPECT_FLOAT_EQ(p.x, 300.0f * fractions[k]);
      EXPECT_GE(std::fabs(p.y), 40.0f * shrink[k] - 1e-3f);
      EXPECT_LE(std::fabs(p.y), 100.0f * shrink[k] + 1e-3f);
      EXPECT_GE(p.z, 0.0f);
      EXPECT_LE(p.z, 300.0f);
    }
  }
  NiPointer<UCinematicFlyTrackController> copy = c->Clone();
  // The duration comes from the constructor and not from the params, so the clone has to carry it
  // over itself.
  EXPECT_FLOAT_EQ(static_cast<UCinematicBeizFlyController*>(copy.Get())->GetDuration(), 1.2f);
}

// ---- souls

TEST_F(CinematicFlyTest, ASoulRiseWithoutTimeHoversAndEndsAfterTheHoldWithoutStopping) {
  // The time to rise is what remains of the total after the hold, never below zero: 0.1 - 0.5
  // leaves none, 1.0 - 0.4 leaves 0.6 seconds.
  struct Case {
    float total, hold;
    bool rises;
  } cases[] = {{0.1f, 0.5f, false}, {0.05f, 0.3f, false}, {1.0f, 0.4f, true}};
  for (const Case& k : cases) {
    callback = nullptr;
    NiPointer<UCinematicSoulFlyTrackController> c = new UCinematicSoulFlyTrackController(
        kTarget, GePoint3{}, GePoint3{10.0f, 10.0f, 5.0f}, 50.0f, 20.0f, k.total, 0.0f, k.hold);
    UCinematicDataInstance* instance = Attach(c, GePoint3{10.0f, 10.0f, 5.0f});
    // Sets the zero of the controller's clock, so the first update at 2.0 already counts as
    // elapsed time 0.
    c->SetStartTime(2.0f);
    EXPECT_EQ(c->GetVerticalSpeed() > 0.0f, k.rises);
    EXPECT_FLOAT_EQ(c->GetRiseTime(), std::max(k.total - k.hold, 0.0f));
    float end = 0.0f, top = 0.0f;
    for (int i = 0; i < 300 && !c->IsFinished(); ++i) {
      const float t = 2.0f + 0.01f * float(i);
      c->Update(t);
      top = std::max(top, instance->origin.z);
      if (c->IsFinished()) end = t - 2.0f;
    }
    ASSERT_TRUE(c->IsFinished());
    // The hold runs in full even without a rise: the first case ends at 0.5 seconds, the last at
    // 0.6 + 0.4 = 1.0, give or take one step.
    EXPECT_NEAR(end, std::max(k.total - k.hold, 0.0f) + k.hold, 0.0101f);
    // The peak is at least 5 + 50 * 0.6 * 0.99 = 34.7; the last percent allows for sampling in
    // steps.
    if (k.rises) EXPECT_GE(top, 5.0f + 50.0f * 0.6f * 0.99f);
    else EXPECT_FLOAT_EQ(top, 5.0f);
    // The end of a rise leaves its instance running, whereas the other flights here stop theirs.
    EXPECT_FALSE(instance->stopped);
    EXPECT_EQ(callback->events, (std::vector<std::string>{"S - - 0", "E #100 - 0"}));
    EXPECT_EQ(callback->instances.back(), instance);
  }
}

TEST_F(CinematicFlyTest, ASoulFollowerArrivesOnItsMovingUnitAndEndsOnce02SecondsBeforeItFinishes) {
  NiPointer<UCinematicSoulFollowTargetController> c =
      new UCinematicSoulFollowTargetController(kTarget, GePoint3{}, GePoint3{0.0f, 0.0f, 50.0f}, 80.0f, 40.0f, 1.0f);
  UCinematicDataInstance* instance = Attach(c, GePoint3{0.0f, 0.0f, 50.0f});
  c->SetUserValue(6);
  c->SetStartTime(1.0f);
  // The duration is drawn around the given time, up to 0.4 seconds either way, so the test reads
  // it back instead of assuming 1.0.
  const float duration = c->GetDuration();
  EXPECT_GE(duration, 0.6f - 1e-5f);
  EXPECT_LE(duration, 1.4f + 1e-5f);
  float ended = -1.0f, finished = -1.0f;
  GePoint3 arrivedAt, targetAt;
  for (int i = 0; i < 300 && !c->IsFinished(); ++i) {
    const float e = 0.01f * float(i);
    targets.units[kTarget].position.y = 20.0f * e;
    // Comparing the number of events around the update finds the exact step that reported the end,
    // so the positions can be captured at that moment.
    const size_t before = callback->events.size();
    c->Update(1.0f + e);
    if (callback->events.size() > before && callback->events.back()[0] == 'E') {
      ended = e;
      arrivedAt = instance->origin;
      targetAt = targets.units[kTarget].position;
    }
    if (c->IsFinished()) finished = e;
  }
  // Only one end is recorded although updates go on for another 0.2 seconds.
  EXPECT_EQ(callback->events, (std::vector<std::string>{"S - - 0", "E - - 6"}));
  EXPECT_NEAR(ended, duration, 0.0101f);
  // Both moments are rounded up to a step of 0.01, so their difference may be off by two steps.
  EXPECT_NEAR(finished - ended, 0.2f, 0.0201f);
  // Unlike a homing flight, the follower lands exactly on the unit's current position, even though
  // the unit is moving.
  EXPECT_LT(Distance(arrivedAt, targetAt), 1e-3f);
  EXPECT_TRUE(instance->stopped);
}

TEST_F(CinematicFlyTest, ASoulFollowerWhoseTargetIsLostStops) {
  NiPointer<UCinematicSoulFollowTargetController> c =
      new UCinematicSoulFollowTargetController(kTarget, GePoint3{}, GePoint3{}, 80.0f, 40.0f, 1.0f);
  UCinematicDataInstance* instance = Attach(c);
  c->Update(0.0f);
  c->Update(0.1f);
  EXPECT_FALSE(c->IsFinished());
  // From here on the unit can't be found, neither by a new lookup nor through a target object the
  // controller already holds.
  targets.units.erase(kTarget);
  c->Update(0.2f);
  EXPECT_TRUE(c->IsFinished());
  EXPECT_TRUE(instance->stopped);
  // A lost target stops the flight without an end event, so a listener that waits for the end gets
  // none.
  EXPECT_EQ(callback->events, std::vector<std::string>{"S - - 0"});
  // Lost before it was attached: finished at once, its instance stopped when it comes.
  NiPointer<UCinematicSoulFollowTargetController> late =
      new UCinematicSoulFollowTargetController(kTarget, GePoint3{}, GePoint3{}, 80.0f, 40.0f, 1.0f);
  // The constructor already looks for the target, so the controller is finished before it has an
  // instance to stop.
  EXPECT_TRUE(late->IsFinished());
  EXPECT_TRUE(Attach(late)->stopped);
}

TEST_F(CinematicFlyTest, ASoulFollowerWithoutTimeArrivesAtOnce) {
  for (float time : {-1.0f, 0.0f, -0.4f}) {
    callback = nullptr;
    // Any draw gives time + u * 0.8 - 0.4 <= 0 for time -0.4 and below; 0 may go either way.
    srand(time == 0.0f ? 1 : 5);
    NiPointer<UCinematicSoulFollowTargetController> c =
        new UCinematicSoulFollowTargetController(kTarget, GePoint3{}, GePoint3{}, 80.0f, 40.0f, time);
    // A draw that came out positive for time 0 is an ordinary flight and is skipped; only
    // durations of zero or less are tested here.
    if (c->GetDuration() > 0.0f) continue;
    UCinematicDataInstance* instance = Attach(c);
    c->Update(0.0f);
    EXPECT_TRUE(c->IsFinished()) << time;
    EXPECT_EQ(instance->origin, targets.units[kTarget].position) << time;
    EXPECT_EQ(callback->events, (std::vector<std::string>{"S - - 0", "E - - 0"})) << time;
  }
}

// ---- line and transform models

class CinematicFlyModelTest : public CinematicFlyTest {
protected:
  // A failed ASSERT returns from this helper only; the calling test goes on and its own checks
  // then fail as well.
  void Write(const char* name, NiNode* root) { ASSERT_TRUE(WriteNifFile(root, folder.path() + "/" + name)); }
  // Models are looked up by name under the folder the test works in.
  TempDir folder;
};

TEST_F(CinematicFlyModelTest, ALineFlightFollowsItsPathStretchedFromTheStartToTheTarget) {
  Write("Line.nif", BuildFlyLineModel({{0, 0, 0}, {10, 4, 0}, {20, -4, 2}, {30, 0, 0}}));
  params.FlyKind = 6;
  params.ModelFile = "Line.nif";
  params.Speed = 150.0f;
  NiPointer<UCinematicFlyTrackController> c = CreateFlyController(&params);
  auto* line = dynamic_cast<UCinematicFlyLinePointController*>(c.Get());
  // The raw pointer gives access to the line-specific getters, while the smart pointer keeps
  // owning the controller.
  ASSERT_NE(line, nullptr);
  const GePoint3 start{10.0f, 20.0f, 0.0f};
  targets.units[kTarget].position = GePoint3{10.0f, 320.0f, 0.0f};  // along +y: the model turns
  UCinematicDataInstance* instance = Attach(c, start);
  c->SetUserValue(2);
  c->Start(0);
  ASSERT_EQ(line->GetVertices().size(), 4u);
  const std::vector<GePoint3>& path = line->GetPath();
  ASSERT_EQ(path.size(), 4u);
  EXPECT_LT(Distance(path.front(), start), 1e-3f);
  // The ends of the path must lie on the start and the target, wherever the model's own points
  // were.
  EXPECT_LT(Distance(path.back(), targets.units[kTarget].position), 1e-3f);
  // Turned a quarter about z and scaled by 300 / 150: (10, 4, 0) * 5 gives (-40, 100, 0) + start.
  EXPECT_NEAR(path[1].x, 10.0f - 40.0f, 1e-3f);
  EXPECT_NEAR(path[1].y, 20.0f + 100.0f, 1e-3f);
  // The turn about z leaves heights alone, so only the scale acts on them: the model is 30 long
  // and the way 300, so a height of 2 becomes 20.
  EXPECT_NEAR(path[2].z, 20.0f, 1e-3f);
  ASSERT_EQ(line->GetSegmentLengths().size(), 3u);
  std::vector<GePoint3> flown = Fly(c, 1.0f, 0.02f, 1000);
  EXPECT_TRUE(c->IsFinished());
  // Four points make three segments, counted from 0, so 2 is the last one.
  EXPECT_EQ(line->GetCurrentSegment(), 2u);
  // It passes near the bend at path[1] before it arrives.
  float nearest = 1e9f;
  for (const GePoint3& p : flown) nearest = std::min(nearest, Distance(p, path[1]));
  // Flown positions are 150 * 0.02 = 3 units apart, so a flight through the bend has a sample
  // within that distance. A straight flight would miss it by about 40.
  EXPECT_LT(nearest, 150.0f * 0.02f + 1e-3f);
  EXPECT_TRUE(instance->stopped);
  EXPECT_EQ(callback->events, (std::vector<std::string>{"S 22 11 0", "E 22 - 2"}));
}

TEST_F(CinematicFlyModelTest, ModelsComeAsNifEffectsOnceThatKindIsBuilt) {
  Write("Line.nif", BuildFlyLineModel({{0, 0, 0}, {10, 4, 0}, {20, -4, 2}, {30, 0, 0}}));
  params.ModelFile = "Line.nif";
  for (bool built : {false, true}) {
    const GeEffectMaker maker = [] { return static_cast<GeEffect*>(new ModelEffect); };
    // This table is global: with a maker in its first row, models are asked for as effects; with
    // null they go through LoadModel.
    EntityKindRows().effects[0] = built ? maker : nullptr;
    world.entities.loads.clear();
    NiPointer<UCinematicFlyLinePointController> c = new UCinematicFlyLinePointController(&params);
    Attach(c);
    c->Start(0);
    EXPECT_EQ(c->GetPath().size(), 4u) << built;
    // Exactly one load is expected, so trying one route and falling back to the other would fail.
    EXPECT_EQ(world.entities.loads, std::vector<std::string>{built ? "effect Line.nif" : "Line.nif"});
  }
  // Puts the global table back, or tests that run later in this process would load their models as
  // effects.
  EntityKindRows().effects[0] = nullptr;
}

TEST_F(CinematicFlyModelTest, LineModelsThatGiveNoPathFlyStraight) {
  // Two points are too few for a path to follow, and in the next model the first and last points
  // coincide, leaving no length to stretch onto the way to the target.
  Write("Two.nif", BuildFlyLineModel({{0, 0, 0}, {30, 0, 0}}));
  Write("Closed.nif", BuildFlyLineModel({{0, 0, 0}, {10, 5, 0}, {20, 5, 0}, {0, 0, 0}}));
  Write("Empty.nif", BuildFlyPathModel({}, "Nothing"));
  std::string outside = std::string("..\\") + "Line.nif";
  for (const std::string& name : {std::string("Two.nif"), std::string("Closed.nif"), std::string("Empty.nif"),
                                  std::string("Missing.nif"), outside, std::string("/etc/passwd")}) {
    world.entities.loads.clear();
    params.ModelFile = name;
    NiPointer<UCinematicFlyLinePointController> c = new UCinematicFlyLinePointController(&params);
    UCinematicDataInstance* instance = Attach(c);
    c->Start(0);
    EXPECT_TRUE(c->GetPath().empty()) << name;
    c->Update(1.0f);
    c->Update(2.0f);
    // The first update sets the clock and the second flies one second at 100 per second, straight
    // along x.
    EXPECT_NEAR(instance->origin.x, 100.0f, 1e-3f) << name;
    EXPECT_NEAR(instance->origin.y, 0.0f, 1e-3f) << name;
    // Names that lead out of the folder or start at the root are turned down before the entity
    // module is asked; the others are requested once, even if that request fails.
    if (name == outside || name[0] == '/') EXPECT_TRUE(world.entities.loads.empty()) << name;
    else EXPECT_EQ(world.entities.loads.size(), 1u) << name;
  }
}

TEST_F(CinematicFlyModelTest, ATransformFlightFollowsTheMarkerTurnedToTheCasterFacing) {
  // The keys hold a time and a position: along x during the first second, then up during the next.
  Write("Arc.nif", BuildFlyPathModel({{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}, {2.0f, {10, 0, 5}}}));
  params.FlyKind = 7;
  params.ModelFile = "Arc.nif";
  struct Case {
    bool caster;
    GePoint3 atOne;  // origin + 10 * frame * T(1)
  } cases[] = {{true, {0.0f, 100.0f, 0.0f}}, {false, {100.0f, 0.0f, 0.0f}}};
  // Facing +y turns the model's x axis onto y, so the key (10, 0, 0) becomes (0, 100, 0) after the
  // scale of 10.
  targets.units[kCaster].facing = GePoint3{0.0f, 1.0f, 0.0f};
  for (const Case& k : cases) {
    callback = nullptr;
    // Without the caster there is no facing and the model's own axes are used. The erased unit is
    // not put back, so the case that needs it has to come first.
    if (!k.caster) targets.units.erase(kCaster);
    NiPointer<UCinematicFlyTrackController> c = CreateFlyController(&params);
    auto* transform = dynamic_cast<UCinematicFlyTransformController*>(c.Get());
    ASSERT_NE(transform, nullptr);
    const GePoint3 origin{5.0f, 5.0f, 0.0f};
    UCinematicDataInstance* instance = Attach(c, origin);
    c->SetUserValue(3);
    c->Start(0);
    // Called after Start, so time 10 is the start of the model's animation and 11 reads its key at
    // 1.
    c->SetStartTime(10.0f);
    ASSERT_TRUE(transform->IsBound());
    EXPECT_FLOAT_EQ(transform->GetDuration(), 2.0f);
    c->Update(10.0f);
    EXPECT_EQ(instance->origin, origin);
    c->Update(11.0f);
    EXPECT_LT(Distance(instance->origin, origin + k.atOne), 1e-3f) << k.caster;
    c->Update(12.0f);
    // Reaching the exact duration does not finish the flight yet; it ends on the first update
    // beyond it.
    EXPECT_FALSE(c->IsFinished());
    EXPECT_NEAR(instance->origin.z, 50.0f, 1e-3f);
    c->Update(12.1f);
    EXPECT_TRUE(c->IsFinished());
    EXPECT_TRUE(instance->stopped);
    // The end carries the number 100 in place of a target id, the caster as the second id and the
    // user value.
    EXPECT_EQ(callback->events, (std::vector<std::string>{"S 22 11 0", "E #100 11 3"}));
    EXPECT_EQ(callback->instances.back(), instance);
  }
}

TEST_F(CinematicFlyModelTest, ATransformFlightWithoutAMarkerOrItsKeysNeverMovesAndEndsAtOnce) {
  const std::vector<FlyPathKey> keys = {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}};
  Write("Other.nif", BuildFlyPathModel(keys, "Sphere02"));
  Write("Bare.nif", BuildFlyPathModel(keys, "Sphere01", false));
  Write("NoKeys.nif", BuildFlyPathModel(keys, "Sphere01", true, false));
  Write("Line.nif", BuildFlyLineModel({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
  // The models written above each lack something the flight needs, the line model has no such
  // marker at all, and the last file does not exist.
  for (const char* name : {"Other.nif", "Bare.nif", "NoKeys.nif", "Line.nif", "Missing.nif"}) {
    callback = nullptr;
    params.ModelFile = name;
    NiPointer<UCinematicFlyTransformController> c = new UCinematicFlyTransformController(&params);
    UCinematicDataInstance* instance = Attach(c, GePoint3{1.0f, 2.0f, 3.0f});
    c->Start(0);
    EXPECT_FALSE(c->IsBound()) << name;
    c->Update(0.5f);
    c->Update(1.0f);
    EXPECT_EQ(instance->origin, (GePoint3{1.0f, 2.0f, 3.0f})) << name;
    EXPECT_TRUE(c->IsFinished()) << name;
    EXPECT_TRUE(instance->stopped) << name;
    // Only an end is reported: a flight that found nothing to follow never counts as started.
    EXPECT_EQ(callback->events, std::vector<std::string>{"E #100 11 0"}) << name;
  }
}

// ---- choice, cloning, the instance and the generator

TEST_F(CinematicFlyTest, TheFlyBlockChoosesTheController) {
  // Kinds 5, 6 and 7 decide alone, whatever the target mode. For the other kinds listed, modes 1,
  // 2 and 7 give the multi-target flight and modes 0 and 3 plain homing. 0x15 counts as 5.
  struct Case {
    int32_t kind, mode;
    const char* expect;
  } cases[] = {{5, 0, "bezier"}, {6, 2, "line"}, {7, 1, "transform"}, {0x15, 0, "bezier"}, {0, 0, "homing"},
               {2, 3, "homing"}, {1, 1, "multi"}, {4, 2, "multi"}, {9, 7, "multi"}};
  auto name = [](UCinematicFlyTrackController* c) -> std::string {
    // Asked before homing, so a multi-target controller that also passes for a homing one still
    // gets its own name.
    if (dynamic_cast<UCinematicMultiTargetController*>(c)) return "multi";
    if (dynamic_cast<UCinematicFlyTrackFollowTargetController*>(c)) return "homing";
    if (dynamic_cast<UCinematicBeizFlyController*>(c)) return "bezier";
    if (dynamic_cast<UCinematicFlyLinePointController*>(c)) return "line";
    if (dynamic_cast<UCinematicFlyTransformController*>(c)) return "transform";
    return "?";
  };
  for (const Case& k : cases) {
    params.FlyKind = k.kind;
    params.TargetMode = k.mode;
    NiPointer<UCinematicFlyTrackController> c = CreateFlyController(&params);
    EXPECT_EQ(name(c), k.expect) << k.kind << " " << k.mode;
    NiPointer<UCinematicFlyTrackController> copy = c->Clone();
    EXPECT_EQ(name(copy), k.expect);
    // A clone shares the params object instead of copying it, so the params have to outlive the
    // clones too.
    EXPECT_EQ(copy->GetParams(), &params);
    // Only the multi-target flight keeps further targets.
    copy->AddTarget(5);
    if (auto* multi = dynamic_cast<UCinematicMultiTargetController*>(copy.Get())) {
      EXPECT_EQ(multi->GetPending().size(), 1u);
    }
  }
  // Without params the choice falls back to homing rather than to null.
  EXPECT_EQ(name(NiPointer<UCinematicFlyTrackController>(CreateFlyController(nullptr))), "homing");
}

TEST_F(CinematicFlyTest, TheInstanceMovesWithItsControllerAndFinishesWithIt) {
  NiPointer<UCinematicManager> manager = new UCinematicManager;
  SetCinematicManager(manager);
  NiPointer<UCinematicDataInstance> instance =
      manager->AddInstance(new UCinematicDataInstance(nullptr, kCaster, 3, 0));
  // The manager is updated with time steps instead of absolute times; at this speed a step of 0.1
  // covers 100 units.
  params.Speed = 1000.0f;
  NiPointer<UCinematicFlyTrackController> c = CreateFlyController(&params);
  c->SetParams(kTarget, kCaster, GePoint3{}, GePoint3{});
  instance->AddController(c);
  c->Start(0);
  instance->Start(0.0f);
  EXPECT_EQ(FindCinematicInstance(instance->id), instance.Get());
  EXPECT_EQ(FindCinematicInstance(kNoCinematicInstance), nullptr);
  EXPECT_FALSE(instance->IsFinished());
  manager->Update(0.1f);
  // The first update only sets the controller's clock, so two updates move the instance 100 units
  // and not 200.
  manager->Update(0.1f);
  EXPECT_NEAR(instance->origin.x, 100.0f, 1e-2f);
  EXPECT_FALSE(instance->IsFinished());
  // 200 units remain, so five steps are more than enough to arrive and have the instance removed.
  for (int i = 0; i < 5; ++i) manager->Update(0.1f);
  EXPECT_TRUE(c->IsFinished());
  EXPECT_EQ(FindCinematicInstance(instance->id), nullptr);  // finished and dropped
  SetCinematicManager(nullptr);
  EXPECT_EQ(FindCinematicInstance(instance->id), nullptr);
  // Releases the manager and what it holds here, while the engine is still up, since TearDown
  // shuts it down.
  manager = nullptr;
}

TEST_F(CinematicFlyTest, TwoRunsWithTheSameSeedFlyTheSamePaths) {
  params.MinAmplitude = 10.0f, params.MaxAmplitude = 200.0f;
  auto run = [this](int32_t kind) {
    // Seeding again inside the run gives both flights the same draws; without it the second would
    // continue the first one's sequence.
    srand(99);
    params.FlyKind = kind;
    NiPointer<UCinematicFlyTrackController> c = CreateFlyController(&params);
    Attach(c);
    c->SetUserValue(1);
    c->Start(3);
    return Fly(c, 2.0f, 0.03f, 400);
  };
  for (int32_t kind : {1, 2, 5}) {
    const std::vector<GePoint3> a = run(kind), b = run(kind);
    // Rules out a trivial match between two flights that ended at once.
    ASSERT_GT(a.size(), 10u);
    EXPECT_EQ(a.size(), b.size());
    // Positions are compared exactly, without a tolerance: the same seed and the same times must
    // give the same floats.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) ASSERT_EQ(a[i], b[i]) << kind << " frame " << i;
  }
}

}  // namespace flytest
