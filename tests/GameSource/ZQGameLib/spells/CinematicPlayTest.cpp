// Running cinematics: the layer edges on a manual clock, the update budget, which layers are
// built, stopping, the interface registry and players, and the actor interfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/spells/CinematicInterface.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayerKinds.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "engine/scene/GeSceneModule.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/EngineMemory.h"

namespace {

// What the recording interface answers, and what it was asked.
struct InterfaceScript {
  // A test sets these first four fields before the call it checks. They are the answers the
  // interface gives.
  bool localPlayer = false;
  bool screenEffects = false;
  bool conditional = false;
  GePoint3 position{0.0f, 0.0f, 0.0f};
  // The interface writes this counter and the list below. Nothing clears them within a test, so a
  // check that follows earlier calls has to reset them first.
  int localPlayerQueries = 0;
  std::vector<uint64_t> positionQueries;
};
// Create takes no argument, so an interface object cannot be handed its own script. All of them
// share this one, and SetUp puts it back to defaults before each test.
InterfaceScript g_script;

class RecordingCmtInterface : public CinematicInterface {
public:
  static CinematicInterface* Create() { return new RecordingCmtInterface; }
  bool InvolvesLocalPlayer(uint64_t, uint64_t) override {
    ++g_script.localPlayerQueries;
    return g_script.localPlayer;
  }
  void AllowScreenEffects(uint64_t, bool& allow) override {
    // Only ever raises the flag. With screenEffects off, the caller's own value stands.
    if (g_script.screenEffects) allow = true;
  }
  bool AcceptsConditionalLayers(uint64_t) override { return g_script.conditional; }
  bool GetPosition(uint64_t id, int32_t, GePoint3& out) override {
    // Noted before answering, and the answer is a success for any id. The list therefore shows
    // exactly whose position was asked for, and in which order.
    g_script.positionQueries.push_back(id);
    out = g_script.position;
    return true;
  }
};

// A layer instance of a given length that writes its edges as "S0.5", "U0.5", "E1.5".
class ProbeLayer : public UCinematicLayerInstance {
public:
  ProbeLayer(const UCinematicLayer* layer, UCinematicDataInstance* owner, float probeLength)
      : UCinematicLayerInstance(layer, owner), m_length(probeLength) {
    // Called from the constructor body, so it runs ProbeLayer's own Init, and m_length is already
    // set by the initializer list.
    Init();
  }
  void Init() override {
    // The length has to be in place before ComputeTimes, which works out when the layer ends.
    // Keeping it in m_length lets Init run again with the same result.
    length = m_length;
    ComputeTimes();
  }
  void OnStart(float t) override { Note("S", t); }
  void OnUpdate(float t) override { Note("U", t); }
  void OnEnd(float t) override { Note("E", t); }
  void Stop() override {
    // Counts the request and then passes it on, so the base class still does its part of the stop.
    ++stops;
    UCinematicLayerInstance::Stop();
  }
  // The test's own pointer to the probe keeps this list readable after the instance has dropped
  // the layer.
  std::vector<std::string> edges;
  int stops = 0;
  // Runs inside OnStart, in the middle of the instance's update. A test uses it to stop the
  // instance or remove layers while the walk over them is under way.
  std::function<void()> onStart;

private:
  void Note(const char* edge, float t) {
    // %g drops trailing zeros, so 0.5f gives "S0.5" and 1.0f gives "S1". The expected strings in
    // the tests rely on this form.
    char text[32];
    std::snprintf(text, sizeof text, "%s%g", edge, t);
    edges.push_back(text);
    // The edge is recorded before the hook runs, so "S0.5" is in the list even when the hook stops
    // the instance.
    if (*edge == 'S' && onStart) onStart();
  }
  float m_length;
};

// A controller that finishes when told.
class HeldController : public UCinematicController {
public:
  void Update(float clock) override { updates.push_back(clock); }
  bool IsFinished() const override { return done; }
  // Makes the protected back pointer readable, so that a test can check that AddController filled
  // it in.
  UCinematicDataInstance* Object() const { return m_object; }
  std::vector<float> updates;
  // While this is false the controller keeps even a stopped instance in the manager.
  bool done = false;
};

// Counts the layer callback's calls.
class CountingLayerCallback : public CCMTLayerCallBack {
public:
  void OnLayerStart(UCinematicLayerInstance*, float) override { ++starts; }
  void OnLayerUpdate(UCinematicLayerInstance*, float) override { ++updates; }
  void OnLayerEnd(UCinematicLayerInstance*, float) override { ++ends; }
  int starts = 0, updates = 0, ends = 0;
};

NiPointer<UCinematicLayer> MakeLayer(uint32_t type, float firstKey = 0.0f, bool conditional = false) {
  NiPointer<UCinematicLayer> layer = CreateCinematicLayer(type);
  NiPointer<UKeyData> key = new UKeyData;
  key->time = firstKey;
  layer->keys.push_back(key);
  layer->conditional = conditional;
  return layer;
}

class CinematicPlayTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    // The script is a global and outlives each test, so answers and counts from the one before
    // would carry over.
    g_script = InterfaceScript{};
    // Only kind 0 gets the recording interface. A test that wants another kind registers it
    // itself.
    RegisterCinematicInterfaceFactory(0, &RecordingCmtInterface::Create);
    manager = new UCinematicManager;
    SetCinematicManager(manager);
    ComputeCinematicBudget(0, 0.0f);  // every update due
  }
  void TearDown() override {
    // Clears every kind, not just 0, because a test may have registered others, such as the canvas
    // kind.
    for (int32_t kind = 0; kind < kCinematicInterfaceKinds; ++kind) RegisterCinematicInterfaceFactory(kind, nullptr);
    // The callbacks are local objects of a test body and are gone by now, so the global pointer to
    // them must not reach the next test.
    SetCMTLayerCallback(nullptr);
    SetCinematicManager(nullptr);
    ComputeCinematicBudget(0, 0.0f);
  }

  // An instance of no data (interface kind 3: none) holding one probe layer.
  NiPointer<ProbeLayer> Probe(NiPointer<UCinematicDataInstance>& instance, float firstKey, float length,
                              int32_t interfaceKind = 3) {
    // Replaces whatever the caller's pointer held, so a second call with the same variable lets go
    // of the earlier instance. The caster is 7, not 0, and there is no data, so the layer is put
    // in by hand.
    instance = new UCinematicDataInstance(nullptr, 7, interfaceKind, 0);
    probeLayer = MakeLayer(1, firstKey);
    NiPointer<ProbeLayer> probe = new ProbeLayer(probeLayer, instance, length);
    // The instance and the caller each hold a reference. The caller may ignore the returned one,
    // as the budget test does, and the layer still lives in the instance.
    instance->layers.emplace_back(probe.Get());
    return probe;
  }

  NiPointer<UCinematicManager> manager;
  // Holds the layer of the latest Probe call only, so that a test can build a second probe from
  // the same layer.
  NiPointer<UCinematicLayer> probeLayer;
};

// ---- edges

TEST_F(CinematicPlayTest, LayerEdgesFireInOrderAndStopOnceFinished) {
  // Take "later start": start 5 plus key 0.25 begins at 5.25, and length 1 ends it at 6.25. Clock
  // 5.1 gives nothing, 5.5 gives start and update, 6.5 gives the end, and the instance counts as
  // finished at 7. In "key at 0" the clock 1.0 lies exactly on the end and fires neither an update
  // nor the end, which comes at 1.5.
  const struct {
    const char* name;
    float start, firstKey, length;
    std::vector<float> clocks;
    std::vector<std::string> edges;
    float finishedAt;  // the first clock after which the instance is finished
  } cases[] = {
      // A key at 0 gets no start at Start (start is not below the clock) but at the next update.
      {"key at 0", 0.0f, 0.0f, 1.0f, {0.5f, 1.0f, 1.5f, 2.0f, 3.0f}, {"S0.5", "U0.5", "E1.5"}, 2.0f},
      // Start and end lying between two updates fire together.
      {"between updates", 0.0f, 0.2f, 0.5f, {1.0f, 1.5f}, {"S1", "E1"}, 1.5f},
      {"later start", 5.0f, 0.25f, 1.0f, {5.1f, 5.5f, 6.5f, 7.0f}, {"S5.5", "U5.5", "E6.5"}, 7.0f},
      // The end is reached while updates run: one update per frame in between.
      {"updates", 0.0f, 0.0f, 2.0f, {0.5f, 1.0f, 2.5f, 3.0f}, {"S0.5", "U0.5", "U1", "E2.5"}, 3.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NiPointer<UCinematicDataInstance> instance;
    NiPointer<ProbeLayer> probe = Probe(instance, c.firstKey, c.length);
    instance->Start(c.start);
    // Start fires no edge of its own. It only sets the time from which the first update measures.
    EXPECT_TRUE(probe->edges.empty());
    EXPECT_FLOAT_EQ(probe->lastTime, c.start);
    for (float clock : c.clocks) {
      // True means the update ran and was not skipped by the budget, which SetUp left with every
      // update due.
      ASSERT_TRUE(instance->Update(clock));
      // The instance is finished one update after the end edge, not with it: "updates" ends at 2.5
      // and is finished at 3.
      EXPECT_EQ(instance->IsFinished(), clock >= c.finishedAt) << clock;
    }
    EXPECT_EQ(probe->edges, c.edges);
    EXPECT_TRUE(probe->finished);
    // Finished: later updates change nothing, even a time that would lie inside the layer.
    probe->lastTime = c.start;
    instance->Update(c.clocks.back() + 1.0f);
    EXPECT_EQ(probe->edges, c.edges);
  }
}

TEST_F(CinematicPlayTest, TheLayerCallbackHearsEveryEdgeAfterTheLayer) {
  CountingLayerCallback callback;
  SetCMTLayerCallback(&callback);
  NiPointer<UCinematicDataInstance> instance;
  NiPointer<ProbeLayer> probe = Probe(instance, 0.0f, 1.0f);
  instance->Start(0.0f);
  instance->Update(0.5f);
  EXPECT_EQ(callback.starts, 1);
  // One update past the start gives both the start and the first layer update, so both counts are
  // 1 after a single call.
  EXPECT_EQ(callback.updates, 1);
  EXPECT_EQ(callback.ends, 0);
  instance->Update(2.0f);
  EXPECT_EQ(callback.ends, 1);

  // A start that stops the instance: the layer stops, no update or end follows, and the
  // instance stays alive through its own update even when its last holder lets go.
  CountingLayerCallback second;
  // A fresh counter, so the counts from the first half do not mix with this one.
  SetCMTLayerCallback(&second);
  NiPointer<ProbeLayer> stopping = Probe(instance, 0.0f, 1.0f);
  // The hook below empties the smart pointer, so the rest of the case has to reach the instance
  // through this raw one.
  UCinematicDataInstance* raw = instance;
  stopping->onStart = [&] {
    raw->Stop();
    instance = nullptr;
  };
  raw->Start(0.0f);
  // Taken by hand because the hook gives up the test's only smart pointer during Update. It keeps
  // raw valid for the check afterwards, and the Release at the end balances it.
  raw->AddReference();
  raw->Update(0.5f);
  EXPECT_EQ(stopping->edges, std::vector<std::string>{"S0.5"});
  EXPECT_EQ(second.updates, 0);
  EXPECT_EQ(stopping->stops, 1);
  EXPECT_TRUE(raw->IsFinished());
  raw->Release();

  // A start that removes its group: the walk still reaches the other layer of this update, and
  // both are gone afterwards.
  NiPointer<UCinematicDataInstance> pruned;
  NiPointer<ProbeLayer> first = Probe(pruned, 0.0f, 1.0f);
  // Built from the same layer as the first probe and so in the same group. The removal in the hook
  // hits both, although this one has not had its turn yet.
  NiPointer<ProbeLayer> next = new ProbeLayer(probeLayer, pruned, 1.0f);
  pruned->layers.emplace_back(next.Get());
  first->onStart = [&] { pruned->RemoveLayersOfGroup(1); };
  pruned->Start(0.0f);
  first = nullptr;  // only the instance holds it now
  pruned->Update(0.5f);
  EXPECT_TRUE(pruned->layers.empty());
  // Both edges arrive after the layer was taken out of the instance, because the update under way
  // still finishes its walk.
  EXPECT_EQ(next->edges, (std::vector<std::string>{"S0.5", "U0.5"}));
  // Removal clears the back pointer. The layer itself lives on here through the test's own
  // reference.
  EXPECT_EQ(next->owner, nullptr);
}

// ---- budget

TEST_F(CinematicPlayTest, TheBudgetSkipsOthersButNeverTheLocalPlayer) {
  ComputeCinematicBudget(1, 10.0f);  // 0.1 s
  NiPointer<UCinematicDataInstance> other;
  Probe(other, 0.0f, 5.0f, 0);
  other->Start(0.0f);
  // The wait is counted from the last update that ran, not from the last call. 0.03 and 0.06 are
  // both within 0.1 of 0 and are skipped, leaving elapsed and the clock unmoved. 0.12 is due and
  // advances by the full 0.12, so no time is lost.
  EXPECT_FALSE(other->Update(0.03f));
  EXPECT_FALSE(other->Update(0.06f));
  EXPECT_FLOAT_EQ(other->elapsed, 0.0f);
  EXPECT_FLOAT_EQ(other->lastUpdateClock, 0.0f);
  EXPECT_TRUE(other->Update(0.12f));  // one advance by the whole interval
  EXPECT_FLOAT_EQ(other->elapsed, 0.12f);
  EXPECT_FLOAT_EQ(other->lastUpdateClock, 0.12f);

  g_script.localPlayer = true;
  NiPointer<UCinematicDataInstance> local;
  Probe(local, 0.0f, 5.0f, 0);
  local->Start(0.0f);
  // Each step is 0.01, far below the interval of 0.1, yet all three run because the interface says
  // the local player is involved.
  for (float clock : {0.01f, 0.02f, 0.03f}) EXPECT_TRUE(local->Update(clock));
  EXPECT_FLOAT_EQ(local->elapsed, 0.03f);

  // Kind 3 has no interface: only the budget decides.
  g_script.localPlayerQueries = 0;
  // The instances above have raised the query counter through their interface, so it was set to
  // zero for this part.
  NiPointer<UCinematicDataInstance> bare;
  Probe(bare, 0.0f, 5.0f, 3);
  EXPECT_EQ(bare->interface, nullptr);
  bare->Start(0.0f);
  EXPECT_FALSE(bare->Update(0.05f));
  // A gap of exactly one interval is already due.
  EXPECT_TRUE(bare->Update(0.1f));
  EXPECT_EQ(g_script.localPlayerQueries, 0);
}

TEST_F(CinematicPlayTest, SpeedScalesLocalTimeAndBadSpeedsCountAsOne) {
  // Local time is the start plus the clock's advance times the speed, and the edges carry local
  // time. At speed 2, clock 10.75 gives 10 + 0.75 * 2 = 11.5, past the end at 11. At speed 1 the
  // same clock gives 10.75, so the end waits for 11.25.
  for (float speed : {1.0f, 2.0f}) {
    SCOPED_TRACE(speed);
    NiPointer<UCinematicDataInstance> instance;
    NiPointer<ProbeLayer> probe = Probe(instance, 0.0f, 1.0f);
    instance->SetSpeed(speed);
    instance->Start(10.0f);
    instance->Update(10.25f);
    instance->Update(10.75f);
    // Speed 2 reaches the end (local 11) at clock 10.75; speed 1 only after clock 11.
    EXPECT_EQ(probe->edges.back() == "E11.5", speed == 2.0f);
    instance->Update(11.25f);
    EXPECT_EQ(probe->edges.back(), speed == 2.0f ? "E11.5" : "E11.25");
  }
  NiPointer<UCinematicDataInstance> instance = new UCinematicDataInstance;
  for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    // Set to 0.5 first, so that a result of 1 can only come from the bad value and not from the
    // default or from an ignored call.
    instance->SetSpeed(0.5f);
    instance->SetSpeed(bad);
    EXPECT_EQ(instance->GetSpeed(), 1.0f) << bad;
  }
  // Zero is a valid speed and is kept, unlike the negative and non-finite values above.
  instance->SetSpeed(0.0f);
  EXPECT_EQ(instance->GetSpeed(), 0.0f);
}

// ---- building

TEST_F(CinematicPlayTest, BuildingLeavesOutWhatCannotPlay) {
  NiPointer<UCinematicData> data = new UCinematicData;
  // One layer of each type in rising order, so the string built below shows the order of the
  // instances as well as which were left out.
  for (uint32_t type = 0; type < UCinematicLayer::kTypeCount; ++type) data->layers.push_back(MakeLayer(type));
  data->layers.push_back(MakeLayer(1, 0.0f, true));  // conditional
  // Writes each built layer as its type, then "c" if conditional and "g" if in group 0, so "2g" is
  // type 2 in group 0.
  auto builtTypes = [&](uint64_t caster, uint64_t target) {
    NiPointer<UCinematicDataInstance> instance = manager->CreateInstance(data, caster, 0, 0);
    // The target goes in before the build, since type 8 is built only when there is one.
    if (target) instance->SetTarget(target, 0);
    instance->BuildLayerInstances();
    std::string types;
    for (const auto& layer : instance->layers) {
      types += std::to_string(layer->layer->GetType());
      if (layer->layer->conditional) types += "c";
      if (layer->GetGroup() == 0) types += "g";
      types += " ";
    }
    return types;
  };
  // Against the plain row, a target adds 8, screen permission adds 9 and 10, and accepting
  // conditional layers adds the extra type 1 at the end. Type 11 is built in none of them.
  const struct {
    const char* name;
    bool screen, conditional;
    uint64_t target;
    std::string types;
  } cases[] = {
      {"plain", false, false, 0, "0 1 2g 3 4 5 6 7 12 13 "},
      {"with target", false, false, 99, "0 1 2g 3 4 5 6 7 8 12 13 "},
      {"screen allowed", true, false, 0, "0 1 2g 3 4 5 6 7 9 10 12 13 "},
      {"conditional accepted", false, true, 0, "0 1 2g 3 4 5 6 7 12 13 1c "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_script.screenEffects = c.screen;
    g_script.conditional = c.conditional;
    EXPECT_EQ(builtTypes(42, c.target), c.types);
  }

  // The chain runs from the caster to the target; the others carry the caster and the kind.
  g_script = InterfaceScript{};
  // The script was reset just above because the "with target" case had already left a 99 in the
  // position queries.
  g_script.position = GePoint3{1.0f, 2.0f, 3.0f};
  NiPointer<UCinematicDataInstance> instance = manager->CreateInstance(data, 42, 0, 0);
  instance->SetTarget(99, 1);
  // SetTarget asks for the target's position once and keeps it as the face point.
  EXPECT_EQ(g_script.positionQueries, std::vector<uint64_t>{99});
  EXPECT_EQ(instance->facePoint, (GePoint3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(instance->targetKind, 1);
  instance->BuildLayerInstances();
  for (const auto& layer : instance->layers) {
    EXPECT_EQ(layer->casterId, 42u);
    EXPECT_EQ(layer->interface, instance->interface);
    EXPECT_EQ(layer->owner, instance.Get());
    if (auto* chain = dynamic_cast<UChainLayerInstance*>(layer.Get())) {
      EXPECT_EQ(chain->targetId, 99u);
    }
  }
  instance->BuildLayerInstances();  // again: the old ones go first
  // 11 is the count of the "with target" row. A build that only appended would give 22.
  EXPECT_EQ(instance->layers.size(), 11u);

  // Caster 0: nothing built, finished and removed at its first due update.
  UCinematicDataInstance* casterless = manager->CreateInstance(data, 0, 0, 0);
  // Copied out while the instance is alive. The manager drops it in the update below, and the raw
  // pointer must not be read after that.
  const uint64_t id = casterless->id;
  casterless->BuildLayerInstances();
  casterless->Start(0.0f);
  EXPECT_TRUE(casterless->layers.empty());
  manager->Update(0.1f);
  EXPECT_EQ(manager->FindInstance(id), nullptr);
}

TEST_F(CinematicPlayTest, GroupsVisibilityAndControllers) {
  NiPointer<UCinematicData> data = new UCinematicData;
  // The two layers of type 2 are in group 0, so removing that group takes two of the four.
  for (uint32_t type : {2u, 1u, 2u, 4u}) data->layers.push_back(MakeLayer(type));
  NiPointer<UCinematicDataInstance> instance = manager->CreateInstance(data, 5, 0, 0);
  instance->BuildLayerInstances();
  instance->SetLayersVisible(false);
  for (const auto& layer : instance->layers) EXPECT_FALSE(layer->visible);
  // Keeps the first layer alive past its removal, so its owner can still be checked.
  NiPointer<UCinematicLayerInstance> effect = instance->layers.front();
  instance->RemoveLayersOfGroup(0);
  ASSERT_EQ(instance->layers.size(), 2u);
  EXPECT_EQ(effect->owner, nullptr);

  NiPointer<HeldController> controller = new HeldController;
  // A null controller is ignored, which is why the count below is 1 and not 2.
  instance->AddController(nullptr);
  instance->AddController(controller);
  EXPECT_EQ(instance->controllers.size(), 1u);
  EXPECT_EQ(controller->Object(), instance.Get());
  instance->Start(0.0f);
  instance->Update(0.25f);
  EXPECT_EQ(controller->updates, std::vector<float>{0.25f});
}

// ---- stopping

TEST_F(CinematicPlayTest, StopRunsOnceAndTheInstanceGoesWhenItsControllersEnd) {
  NiPointer<UCinematicDataInstance> held;
  NiPointer<ProbeLayer> probe = Probe(held, 0.0f, 10.0f);
  // The manager now holds the instance too. The test's own pointer stays, so the id and the probe
  // can still be read after the manager has let go.
  UCinematicDataInstance* instance = manager->AddInstance(held);
  NiPointer<HeldController> controller = new HeldController;
  instance->AddController(controller);
  instance->Start(0.0f);
  instance->Stop();
  instance->Stop();
  EXPECT_EQ(probe->stops, 1);
  EXPECT_TRUE(instance->stopped);
  // Stopped is not enough to be removed: the controller has not finished, so the manager keeps the
  // instance until the update after done is set.
  manager->Update(0.1f);
  EXPECT_EQ(manager->FindInstance(instance->id), instance) << "its controller runs on";
  controller->done = true;
  manager->Update(0.1f);
  EXPECT_EQ(manager->FindInstance(held->id), nullptr);
  EXPECT_TRUE(probe->edges.empty()) << "a stopped layer fires nothing";
}

// ---- registry and players

TEST_F(CinematicPlayTest, RegistryIgnoresKindsPastFiveAndPlayersPlayOnlyKnownNames) {
  // The valid kinds run from 0 to 5, so this tests one step past each end.
  EXPECT_FALSE(RegisterCinematicInterfaceFactory(6, &RecordingCmtInterface::Create));
  EXPECT_FALSE(RegisterCinematicInterfaceFactory(-1, &RecordingCmtInterface::Create));
  EXPECT_EQ(CreateCinematicInterface(6), nullptr);
  // Kind 3 is in range but nothing is registered for it, and the answer is null as well. Probe
  // relies on this for instances without an interface.
  EXPECT_EQ(CreateCinematicInterface(3), nullptr);
  NiPointer<CinematicInterface> made = CreateCinematicInterface(0);
  NiPointer<CinematicInterface> again = CreateCinematicInterface(0);
  EXPECT_NE(made, nullptr);
  EXPECT_NE(made, again) << "a new object each time";

  manager->AddCinematicData("Glow");
  // Names are matched without regard to case: added as "Glow", found as "GLOW" and played as
  // "glow". FindData returns a const pointer, so the cast is needed to add a layer.
  const_cast<UCinematicData*>(manager->FindData("GLOW"))->layers.push_back(MakeLayer(1, 0.5f));
  manager->Update(2.0f);  // the manager's clock
  NiPointer<CinematicPlayer> player = new CinematicPlayer(0);
  EXPECT_EQ(player->GetOwnerId(), kNoCinematicInstance);
  // Wider than 32 bits on purpose, since cutting it down anywhere on the way would leave 7.
  player->SetOwnerId(0x100000007ull);
  EXPECT_EQ(player->PlayForId("NoSuch"), kNoCinematicInstance);
  EXPECT_EQ(player->Play(""), nullptr);
  EXPECT_EQ(player->Play(nullptr), nullptr);
  UCinematicDataInstance* played = player->Play("glow");
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->casterId, 0x100000007ull);
  EXPECT_EQ(played->interfaceKind, 0);
  EXPECT_EQ(played->visibilityMode, 2);
  EXPECT_NE(played->interface, nullptr);
  // The instance starts at the manager's present clock, which the update above moved to 2.
  EXPECT_FLOAT_EQ(played->startClock, 2.0f);
  EXPECT_EQ(played->layers.size(), 1u);
  EXPECT_EQ(manager->FindInstance(played->id), played);
  const uint64_t id = player->PlayForId("Glow");
  EXPECT_NE(id, kNoCinematicInstance);
  EXPECT_NE(manager->FindInstance(id), nullptr);

  EXPECT_EQ(NiPointer<CinematicPlayer>(new CinematicPlayer(6))->PlayForId("Glow"), kNoCinematicInstance);
  // The player looks for the manager at the time of the call, so taking it away makes a name that
  // played before fail without a crash.
  SetCinematicManager(nullptr);
  EXPECT_EQ(player->PlayForId("Glow"), kNoCinematicInstance);
}

// ---- actor interfaces

class CinematicActor : public actortest::RecordingActor {
public:
  // Knows sequence 7, which loops, and 8, which does not. The outputs are written even when the
  // answer is false.
  bool GetAnimationInfo(int32_t sequence, bool& loops, float& length) const override {
    loops = sequence == 7;
    length = 1.5f;
    return sequence == 7 || sequence == 8;
  }
  // The interface chooses the attach mode by this kind, so switching animated off changes what
  // reaches AttachEffectAt.
  int32_t GetKind() const override { return animated ? 1 : 0; }
  void AttachEffectAt(const char* node, GeEffect* effect, int32_t mode) override {
    // Records node and mode as "Bip01/2", which shows the mode the interface passed on and not the
    // one it was given.
    boneAttached.push_back(std::string(node) + "/" + std::to_string(mode));
  }
  void SetColor(float r, float g, float b, float a) override { colour = {r, g, b, a}; }
  void SetPositionOffset(const GePoint3&) override { ++offsets; }
  void SetScale(float) override { ++scales; }
  void SetFixedTime(bool on) override { frozen = on; }
  void SetAnimationLock(bool on) override { deferred = on; }

  bool animated = true;
  std::vector<std::string> boneAttached;
  GeColor colour{1.0f, 1.0f, 1.0f, 1.0f};
  // Both are expected to stay at 0, because the canvas interface does not pass offset or scale on.
  int offsets = 0, scales = 0;
  bool frozen = false, deferred = false;
};

class CinematicEffect : public actortest::RecordingEffect {
public:
  void SetFadeTime(float seconds) override { fades.push_back(seconds); }
  void SetColor(float r, float, float, float) override { red = r; }
  void SetVisible(bool on) override { visible = on; }
  void SetEndTarget(GeEntity* target) override { end = target; }
  std::vector<float> fades;
  float red = 1.0f;
  bool visible = true;
  GeEntity* end = nullptr;
};

TEST_F(CinematicPlayTest, ActorInterfacesActOnTheActorOfTheIdOnly) {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Instance();
  CinematicActor actor, other;
  GeEntityPtr weapons[2] = {new CinematicEffect, new CinematicEffect};
  actor.SetLink(weapons[0].Get(), 0);
  actor.SetLink(weapons[1].Get(), 1);
  actor.SetPosition(GePoint3{4.0f, 5.0f, 6.0f});
  const uint64_t id = scene->RegisterCanvasActor(&actor);
  const uint64_t otherId = scene->RegisterCanvasActor(&other);
  EXPECT_EQ(otherId, id + 1);
  RegisterCinematicInterfaceFactory(kCanvasInterfaceKind, &CanvasActorCmtInterface::Create);
  NiPointer<CinematicInterface> canvas = CreateCinematicInterface(kCanvasInterfaceKind);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->GetActor(id, 0), &actor);
  // No actor was registered under this id, so the lookup gives null. Later calls use the same id
  // to test a missing actor.
  EXPECT_EQ(canvas->GetActor(id + 100, 0), nullptr);

  // Animations: the answer of the actor, with its loop flag and length.
  bool loops = false;
  float length = 0.0f;
  EXPECT_TRUE(canvas->PlayAnimation(id, 0, 7, loops, length));
  EXPECT_TRUE(loops);
  EXPECT_FLOAT_EQ(length, 1.5f);
  EXPECT_FALSE(canvas->PlayAnimation(id, 0, 9, loops, length));
  EXPECT_FALSE(canvas->PlayAnimation(id + 100, 0, 7, loops, length));
  // Only the first call reached the actor's playback. Sequence 9 failed on the actor's own answer,
  // and the third call found no actor.
  EXPECT_EQ(actor.sequences, std::vector<uint32_t>{7});

  // Effects: an empty bone attaches to the actor; a bone with mode 2 on an animated actor sets
  // the attach parameter to 0 and passes 2.
  GeEntityPtr effect = new CinematicEffect;
  auto* recorded = static_cast<CinematicEffect*>(effect.Get());
  canvas->AttachEffect(id, 0, effect.Get(), "", 2);
  canvas->AttachEffect(id, 0, effect.Get(), nullptr, 2);
  EXPECT_EQ(actor.attached.size(), 2u);
  canvas->AttachEffect(id, 0, effect.Get(), "Bip01", 2);
  canvas->AttachEffect(id, 0, effect.Get(), "Bip01", 1);
  // From here the actor reports kind 0, so mode 2 is passed on as 0, just as mode 1 was on the
  // animated actor. The single fade of 0 comes from the first bone call alone.
  actor.animated = false;
  canvas->AttachEffect(id, 0, effect.Get(), "Bip01", 2);
  EXPECT_EQ(actor.boneAttached, (std::vector<std::string>{"Bip01/2", "Bip01/0", "Bip01/0"}));
  EXPECT_EQ(recorded->fades, std::vector<float>{0.0f});
  canvas->DetachEffect(id, 0, effect.Get(), 0);
  EXPECT_EQ(actor.detached.size(), 1u);
  // The chain is attached to the first actor, which becomes its owner, and the second actor
  // becomes its end target. This is the third plain attachment after the two with an empty bone.
  canvas->AttachChain(id, 0, otherId, 0, effect.Get(), 0);
  EXPECT_EQ(recorded->Record().owner, &actor);
  EXPECT_EQ(recorded->end, &other);
  EXPECT_EQ(actor.attached.size(), 3u);

  // A character layer's requests: colour and weapons change, offset and scale never.
  canvas->SetColor(id, 0, 0.5f, 0.25f, 0.125f, 1.0f);
  EXPECT_FLOAT_EQ(actor.colour.r, 0.5f);
  for (const GeEntityPtr& weapon : weapons) EXPECT_FLOAT_EQ(static_cast<CinematicEffect*>(weapon.Get())->red, 0.5f);
  canvas->SetWeaponsVisible(id, false);
  for (const GeEntityPtr& weapon : weapons) EXPECT_FALSE(static_cast<CinematicEffect*>(weapon.Get())->visible);
  canvas->SetOffset(id, 0, 1.0f, 2.0f, 3.0f);
  canvas->SetScale(id, 0, 2.0f);
  // Neither counter can go below zero, so a sum of 0 means that both are 0.
  EXPECT_EQ(actor.offsets + actor.scales, 0);
  canvas->FreezeAnimation(id, 0, true);
  canvas->DeferAnimation(id, 0, true);
  EXPECT_TRUE(actor.frozen && actor.deferred);
  GePoint3 at;
  EXPECT_TRUE(canvas->GetPosition(id, 0, at));
  EXPECT_EQ(at, (GePoint3{4.0f, 5.0f, 6.0f}));

  // Neutral answers: no screen layers, no conditional layers, never the local player.
  bool allow = false;
  canvas->AllowScreenEffects(id, allow);
  EXPECT_FALSE(allow);
  EXPECT_FALSE(canvas->AcceptsConditionalLayers(id));
  EXPECT_FALSE(canvas->InvolvesLocalPlayer(id, id));
  EXPECT_FLOAT_EQ(canvas->GetShakeAttenuation(id, 0, 1.0f, 2.0f), 1.0f);

  // So a canvas cinematic builds neither screen nor conditional layers.
  NiPointer<UCinematicData> data = new UCinematicData;
  // Of these three and the conditional one added below, only type 4 needs no permission, so it
  // alone is built.
  for (uint32_t type : {9u, 10u, 4u}) data->layers.push_back(MakeLayer(type));
  data->layers.push_back(MakeLayer(2, 0.0f, true));
  NiPointer<UCinematicDataInstance> instance = manager->CreateInstance(data, id, kCanvasInterfaceKind, 2);
  instance->BuildLayerInstances();
  ASSERT_EQ(instance->layers.size(), 1u);
  EXPECT_EQ(instance->layers.front()->layer->GetType(), 4u);
  EXPECT_EQ(instance->layers.front()->objectKind, kCanvasInterfaceKind);

  // A destroyed actor leaves the canvas map; without the scene module nothing is found.
  scene->ForgetActor(&other);
  // The interface keeps no actor pointers of its own to go stale: a forgotten actor is no longer
  // found by its id.
  EXPECT_EQ(canvas->GetActor(otherId, 0), nullptr);
  // The scene pointer is dead from here on. The interface has to look the module up at each call
  // to answer null in the next check.
  GeSceneModuleImpl::DestroyInstance();
  EXPECT_EQ(canvas->GetActor(id, 0), nullptr);
  // The weapons were declared after the actor and are destroyed before it, so the links are
  // cleared while both ends still exist.
  actor.SetLink(nullptr, 0);
  actor.SetLink(nullptr, 1);
}

}  // namespace
