// Map entities, the entity manager, loot on the ground and triggers: sequences, fades and expiry,
// removals per frame, the drop's flight, automatic pick-up and the trigger's transfer check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"
#include "GameSource/ZQGameLib/units/AxEntityModels.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "GameSource/ZQGameLib/units/AxVoice.h"
#include "engine/entity/GeEventSet.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/RecordingAudioModule.h"
#include "tests/support/RecordingNetSystem.h"
#include "zqproto.h"

namespace entitytest {

using tabletest::StoredTables;
// Exercises map entities through their public calls, with recorders in place of animation, sound,
// network and script. The fixture's object manager owns the units, while the global entity
// manager, record store and pick-up controller are shared between tests and must be emptied in
// TearDown. A test usually stores a record, makes a unit with a SequenceActor, initialises it from
// a model where needed, then steps time with Update. Results are read from the unit itself or from
// what the recorders collected. The main player's id is kMe throughout, which decides ownership
// and pick-up.
constexpr uint64_t kMe = 7;
// A global because the world hook set in SetUp has no captures and can reach the fixture's manager
// only this way.
AxObjectManager* g_objects = nullptr;

// An actor with the sequences the test gives (loop flag and length) and its handlers by kind.
class SequenceActor : public UnitTestActor {
public:
  struct Sequence {
    bool loops;
    float length;
  };
  // A sequence missing from the map answers false and leaves the outputs untouched; this is how a
  // test says that a model lacks a sequence.
  bool GetAnimationInfo(int32_t sequence, bool& loops, float& length) const override {
    const auto it = sequences.find(sequence);
    if (it == sequences.end()) return false;
    loops = it->second.loops, length = it->second.length;
    return true;
  }
  // Nothing plays and no time runs here: the number is noted and the sequence lasts until the test
  // calls End. Secondary sequences go into the same list.
  bool SetSequence(int32_t sequence, float, float, bool) override {
    started.push_back(sequence);
    return true;
  }
  bool SetSecondarySequence(int32_t sequence, float, float, bool) override {
    started.push_back(sequence);
    return true;
  }
  // Takes ownership of the handler and destroys the one it replaces, so there is at most one
  // handler for each kind.
  bool SetAnimationCallback(int32_t kind, GeEventHandler* handler) override {
    handlers[kind].reset(handler);
    return true;
  }
  // Plays the part of the animation system by sending an end event to the handler of kind 3. The
  // sequence is passed in and need not be the current one, which lets a test send an end that
  // should be ignored.
  void End(int32_t sequence) {
    GeEventRecord record;
    record.actor = this, record.sequence = sequence;
    if (handlers[3]) handlers[3]->Handle(record);
  }
  std::map<int32_t, Sequence> sequences;
  std::vector<int32_t> started;
  std::map<int32_t, std::unique_ptr<GeEventHandler>> handlers;
};

// A loot model with a sound and a name, the ground at height 0.
class TestLootModel : public AxTrophyModel {
public:
  using AxTrophyModel::AxTrophyModel;
  std::string GetDropSound() const override { return "drop"; }
  std::string GetDisplayName() const override { return "a sword"; }
};

// Notes each question and gives the answer chosen by the test, so a test can tell a refused check
// from one that was never made.
class RecordingTransfer : public MapTransConditionSupport {
public:
  bool CheckTransfer(const char* context, int32_t parameter) override {
    asked.emplace_back(context, parameter);
    return answer;
  }
  std::vector<std::pair<std::string, int32_t>> asked;
  bool answer = true;
};

class EntityTest : public ::testing::Test {
protected:
  void SetUp() override {
    UnitTestActor::Install();
    objects = std::make_unique<AxObjectManager>();
    g_objects = objects.get();
    SetMainPlayerIdSource([] { return kMe; });
    UnitWorldHooks world;
    world.objectManager = [] { return g_objects; };
    SetUnitWorldHooks(world);
    SetSoundAudioModule(&audio);
    tables = std::make_unique<StoredTables>();
    skills = new GameSkillTest();
    SkillTestWorldHooks skillHooks;
    // Builds the skill test's view of an entity from the global manager: a disabled entity counts
    // as busy, and one the player does not own as unusable. An unknown id answers false.
    skillHooks.findEntity = [](uint64_t id, SkillTestEntity& out) {
      const AxEntity* entity = GetEntityMng()->Find(id);
      if (!entity) return false;
      out.sequence = entity->GetCurrentSequence(), out.busy = entity->GetDisabled() != 0, out.usable = entity->IsMine();
      return true;
    };
    skillHooks.scriptReady = [] { return true; };
    SetSkillTestWorldHooks(skillHooks);
    scripts = GeScriptModuleLuaImpl::Instance();
    scripts->Init(nullptr);
    recorder = std::make_unique<LuaRecorder>(scripts->GetLuaState());
    ASSERT_TRUE(recorder->Install());
    // Puts a recorded FireEvent into the Lua state so that events fired by triggers can be
    // counted; the Clear below drops whatever was recorded during setup.
    ASSERT_TRUE(recorder->Define("FireEvent"));
    recorder->Clear();
  }

  void TearDown() override {
    // The entity manager is emptied before objects is reset, because the units it points to are
    // destroyed with their owner.
    GetEntityMng()->Clear();
    GetEntityMng()->SetKeyReader(nullptr);
    while (!GetAutoPickController()->GetPending().empty()) GetAutoPickController()->Flush();
    // The record and data stores are global, so ids left behind would be found by later tests;
    // Record notes each id it stores for this loop.
    for (uint64_t id : records) RemoveEntityRecord(id), RemoveEntityData(id);
    SetMapTransConditionSupport(nullptr);
    SetSkillTestWorldHooks(SkillTestWorldHooks());
    SetCurrentSkillTest(nullptr);
    skills = nullptr;
    tables.reset();
    // From here the hooks no longer hand out g_objects, which keeps its value until the object
    // manager has been destroyed.
    SetUnitWorldHooks(UnitWorldHooks());
    SetSoundAudioModule(nullptr);
    SetMainPlayerIdSource(nullptr);
    objects.reset();
    g_objects = nullptr;
    UnitTestActor::Uninstall();
  }

  template <class T>
  T* Make(int32_t type, uint64_t id, GePoint3 at = {0.0f, 0.0f, 0.0f}) {
    // The cast is unchecked, so the type number must belong to T. The object manager owns the
    // result; callers must not delete it. The unit is registered under its id but not added to the
    // entity manager here.
    auto* unit = static_cast<T*>(objects->Create(type));
    unit->SetId(id);
    objects->RegisterId(id, unit->GetHandle());
    unit->SetActor(new SequenceActor);
    unit->SetPosition(at);
    return unit;
  }
  // Valid for units from Make, which gives each one a SequenceActor.
  SequenceActor* ActorOf(Unit* unit) { return static_cast<SequenceActor*>(unit->GetActor()); }

  AxEntityRecord Record(uint64_t id, int32_t kind, int32_t config = 0) {
    AxEntityRecord record;
    record.id = id, record.entityKind = kind, record.configId = config;
    // The store keeps its own version: a change to the returned record has no effect on it until
    // StoreEntityRecord is called again.
    StoreEntityRecord(record);
    records.push_back(id);
    return record;
  }

  // A drop of the test model at (x, y) on ground 0, flight started when asked.
  Trophy* Drop(uint64_t id, float x, float y, int32_t type = kObjTrophy) {
    AxEntityRecord record = Record(id, kEntityDrop);
    // The position is set on the local copy and reaches the loot through the model; the stored
    // record keeps its default coordinates.
    record.x = x, record.y = y;
    auto* loot = Make<Trophy>(type, id, GePoint3{x, y, 0.0f});
    TestLootModel model(record);
    loot->InitFromModel(model);
    return loot;
  }

  void Trigger18Rows(const std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>>& rows) {
    auto w = StoredTables::Writer<AxDataEntityCondition>();
    for (const auto& [id, conditions] : rows) {
      const size_t r = w.AddRecord();
      w.PutKey(r, id);
      for (size_t i = 0; i < conditions.size(); ++i) {
        // Conditions lie 20 bytes apart, with the type at 68 and its parameter at 72. The third
        // condition of a row (i = 2) therefore goes to 108 and 112.
        w.PutI32(r, uint32_t(68 + 20 * i), conditions[i].first);
        w.PutI32(r, uint32_t(72 + 20 * i), conditions[i].second);
      }
    }
    tables->Load<AxDataEntityCondition>(w);
  }

  std::unique_ptr<AxObjectManager> objects;
  std::unique_ptr<StoredTables> tables;
  NiPointer<GameSkillTest> skills;
  GeScriptModuleLuaImpl* scripts = nullptr;
  std::unique_ptr<LuaRecorder> recorder;
  std::vector<uint64_t> records;
  RecordingAudioModule audio;
};

// ---- sequences, fades, expiry

TEST_F(EntityTest, AfterActivationTheEntityReturnsToIdleUnlessItHasAnActivatedIdle) {
  for (const bool activatedIdle : {false, true}) {
    // A trap keeps the plain end handler (the map model replaces it).
    auto* plain = Make<AxTrapEntity>(kObjTrapEntity, 200 + activatedIdle);
    SequenceActor* actor = ActorOf(plain);
    actor->sequences = {{kSeqIdle, {true, 1.0f}}, {kSeqActivate, {false, 0.5f}}};
    if (activatedIdle) actor->sequences[kSeqActivated] = {true, 1.0f};
    plain->PlaySequence(kSeqActivate);
    actor->End(kSeqActivate);
    EXPECT_EQ(plain->GetCurrentSequence(), activatedIdle ? kSeqActivated : kSeqIdle) << activatedIdle;
    // Ends of other sequences than the current one change nothing.
    actor->End(kSeqFidget);
    EXPECT_EQ(plain->GetCurrentSequence(), activatedIdle ? kSeqActivated : kSeqIdle);
    if (activatedIdle) {
      actor->End(kSeqActivated);
      EXPECT_EQ(plain->GetCurrentSequence(), kSeqActivated) << "it stays activated";
    }
  }
}

TEST_F(EntityTest, AMissingSequencePlaysIdleAndIdleLoopsSometimesFidget) {
  auto* trap = Make<AxTrapEntity>(kObjTrapEntity, 300);
  SequenceActor* actor = ActorOf(trap);
  actor->sequences = {{kSeqIdle, {true, 1.0f}}, {kSeqFidget, {false, 1.0f}}};
  // The actor has no activation sequence, so the request falls back to idle.
  trap->PlaySequence(kSeqActivate);
  EXPECT_EQ(trap->GetCurrentSequence(), kSeqIdle);
  // A fixed seed makes the run repeatable with one C library. The bounds are wide because rand
  // differs between libraries: 61 to 139 fidgets in 300 rounds allow anything from about 20 to 46
  // percent.
  std::srand(1);
  int fidgets = 0;
  for (int i = 0; i < 300; ++i) {
    // A looping idle also reports an end, and that is the moment when a fidget may be chosen. A
    // fidget is ended in the same round, so it is counted once.
    actor->End(trap->GetCurrentSequence());
    if (trap->GetCurrentSequence() == kSeqFidget) ++fidgets, actor->End(kSeqFidget);
  }
  EXPECT_GT(fidgets, 60);
  EXPECT_LT(fidgets, 140);
}

TEST_F(EntityTest, AThreeSecondLifeFadesWhenOneSecondIsLeftAndEndsAfterThree) {
  auto* trap = Make<AxTrapEntity>(kObjTrapEntity, 400);
  ActorOf(trap)->sequences = {{kSeqActivate, {false, 3.0f}}};
  GetEntityMng()->Add(trap);
  // With an activation sequence present, the life is taken from its length, here 3 seconds. The
  // entity also stops being selectable at once.
  trap->SetExpiring(true);
  EXPECT_FLOAT_EQ(trap->GetLife(), 3.0f);
  EXPECT_FALSE(trap->IsSelectable());
  float elapsed = 0.0f, fadeStart = -1.0f;
  // The second condition stops the loop if the entity never leaves.
  while (GetEntityMng()->Find(400) && elapsed < 10.0f) {
    GetEntityMng()->Update(0.1f);
    elapsed += 0.1f;
    // Find comes before IsFading because the trap must not be read once the manager has removed
    // it.
    if (fadeStart < 0.0f && GetEntityMng()->Find(400) && trap->IsFading()) fadeStart = elapsed;
  }
  // The tolerance is a little over one step of 0.1 s, since both moments can be noticed only at
  // the end of a frame.
  EXPECT_NEAR(fadeStart, 2.0f, 0.11f) << "the fade starts with one second of life left";
  EXPECT_NEAR(elapsed, 3.1f, 0.11f);
}

TEST_F(EntityTest, ExpiringEntitiesLeaveTwoAFrame) {
  for (uint64_t id = 501; id <= 505; ++id) {
    auto* trap = Make<AxTrapEntity>(kObjTrapEntity, id);
    GetEntityMng()->Add(trap);
    trap->SetExpiring(true);
  }
  std::vector<size_t> left;
  for (int frame = 0; frame < 4; ++frame) {
    // These traps have no activation sequence, and the first frame of 1.5 s uses up all five lives
    // together. Only two may leave in a frame, so 5 becomes 3, then 1, then 0, although the later
    // frames are just 0.01 s long.
    GetEntityMng()->Update(frame == 0 ? 1.5f : 0.01f);
    left.push_back(GetEntityMng()->GetObjects().size());
  }
  EXPECT_EQ(left, (std::vector<size_t>{3, 1, 0, 0}));
}

// The frame walks the entities the manager holds now: one added since the last frame is updated,
// one removed is not touched (it is gone), whether or not a frame passed between the changes.
TEST_F(EntityTest, EachFrameWalksTheEntitiesAddedAndRemovedSinceTheLast) {
  std::vector<AxTrapEntity*> traps;
  for (uint64_t id = 601; id <= 604; ++id) {
    auto* trap = Make<AxTrapEntity>(kObjTrapEntity, id);
    ActorOf(trap)->sequences = {{kSeqActivate, {false, 3.0f}}};
    // All four start with 3 seconds, and life runs down only through the manager's frames here, so
    // the life left tells how many frames reached each trap.
    trap->SetExpiring(true);
    traps.push_back(trap);
  }
  GetEntityMng()->Add(traps[0]);
  GetEntityMng()->Add(traps[1]);
  GetEntityMng()->Update(0.5f);
  GetEntityMng()->Update(0.5f);
  GetEntityMng()->RemoveById(601);
  GetEntityMng()->Add(traps[2]);
  GetEntityMng()->Update(0.5f);
  GetEntityMng()->Add(traps[3]);
  GetEntityMng()->Update(0.5f);
  EXPECT_EQ(GetEntityMng()->Find(601), nullptr);
  // Trap 602 was present for four frames of 0.5 s, so 3 - 2 = 1. Trap 603 had two frames and keeps
  // 2, and 604 had one and keeps 2.5.
  EXPECT_NEAR(traps[1]->GetLife(), 1.0f, 1e-4f);
  EXPECT_NEAR(traps[2]->GetLife(), 2.0f, 1e-4f);
  EXPECT_NEAR(traps[3]->GetLife(), 2.5f, 1e-4f);
  GetEntityMng()->RemoveById(603);
  // The frame after removing 603 must still reach the traps on both sides of it, each losing
  // another 0.5 s.
  GetEntityMng()->Update(0.5f);
  EXPECT_NEAR(traps[1]->GetLife(), 0.5f, 1e-4f);
  EXPECT_NEAR(traps[3]->GetLife(), 2.0f, 1e-4f);
}

TEST_F(EntityTest, SetExpiringOffRestoresSelectionAndOpacity) {
  auto* trap = Make<AxTrapEntity>(kObjTrapEntity, 600);
  trap->SetExpiring(true);
  trap->StartFade(false);
  // The trap is not in the manager, so the test steps it directly; half a second is enough to make
  // it partly transparent.
  trap->Update(0.5f);
  EXPECT_LT(ActorOf(trap)->color.a, 1.0f);
  trap->SetExpiring(false);
  EXPECT_TRUE(trap->IsSelectable());
  EXPECT_FLOAT_EQ(ActorOf(trap)->color.a, 1.0f);
  EXPECT_FALSE(trap->IsFading());
  EXPECT_EQ(trap->GetLife(), 0.0f);
}

TEST_F(EntityTest, OwnershipFollowsTheOwnerListOfTheRecord) {
  auto* entity = Make<AxTrapEntity>(kObjTrapEntity, 700);
  EXPECT_FALSE(entity->IsMine()) << "no record";
  AxEntityRecord record = Record(700, kEntityTrap);
  EXPECT_TRUE(entity->IsMine()) << "no owners";
  // Three answers so far: no record means not mine, an empty owner list means anyone's, and a
  // filled list must contain the player's id.
  record.owners = {1, 2};
  StoreEntityRecord(record);
  EXPECT_FALSE(entity->IsMine());
  record.owners = {1, kMe};
  StoreEntityRecord(record);
  EXPECT_TRUE(entity->IsMine());
  // Forty entries exceed the limit. The local list keeps its length and the stored one is cut to
  // kMaxOwners.
  record.owners.assign(40, kMe + 1);
  StoreEntityRecord(record);
  EXPECT_EQ(FindEntityRecord(700)->owners.size(), AxEntityRecord::kMaxOwners) << "a server list is clamped";
}

// ---- the manager

TEST_F(EntityTest, TheManagerRefusesDuplicatesAndAnswersAbsentIds) {
  auto* a = Make<AxTrapEntity>(kObjTrapEntity, 800);
  GetEntityMng()->Add(a);
  auto* b = Make<AxTrapEntity>(kObjTrapEntity, 801);
  // Only the unit's own id changes; the object manager still has it registered as 801. That gives
  // the entity manager two different units with the same id, and it must keep the first.
  b->SetId(800);
  EXPECT_FALSE(GetEntityMng()->Add(b));
  EXPECT_EQ(GetEntityMng()->Find(800), a);
  EXPECT_FALSE(GetEntityMng()->Add(nullptr));
  // An absent entity is infinitely far away, so a comparison by distance cannot pick it.
  EXPECT_TRUE(std::isinf(GetEntityMng()->GetDistanceSq(999)));
  EXPECT_EQ(GetEntityMng()->FindByActor(a->GetActor()), a);
  GetEntityMng()->RemoveById(999);  // nothing
  std::vector<uint64_t> ids;
  a->SetExpiring(true);
  GetEntityMng()->CollectQueryIds(ids);
  EXPECT_TRUE(ids.empty()) << "expiring entities are not queried";
  // The refused unit never entered the entity manager, so it is removed from its owner by handle.
  objects->Remove(b->GetHandle());
}

// ---- loot

TEST_F(EntityTest, TheArcIsSampledByTheTotalClockAndLandsWithOneSound) {
  RecordingNetSystem net;
  auto* loot = Drop(900, 500.0f, 500.0f);
  // The length comes from the start height of 1.2: 1.2 * 20 + 25 = 49, its root is 7, a tenth of
  // that is 0.7, and with the fixed 0.5 the flight takes 1.2 seconds.
  EXPECT_NEAR(loot->GetFlightLength(), 0.5f + std::sqrt(1.2f * 20.0f + 25.0f) / 10.0f, 1e-5f);
  EXPECT_FLOAT_EQ(loot->GetStartHeight(), 1.2f);
  ASSERT_TRUE(loot->StartFlight());
  // A second start is refused, so a flight under way is not restarted.
  EXPECT_FALSE(loot->StartFlight());
  std::vector<int32_t> sampled;
  int landedAt = -1;
  for (int update = 1; update <= 12; ++update) {
    // Step and clock are read before Update, which moves both on; the values are those the update
    // starts from.
    const int32_t before = loot->GetArcStep();
    const float clock = loot->GetFlightClock();
    loot->Update(0.025f);
    if (clock > 0.03f && before < 20) sampled.push_back(before);
    if (landedAt < 0 && loot->GetArcStep() == 21) landedAt = update;
  }
  // The gaps are 1, 2, 3, 4 and 5: the step moves further as the total clock grows, instead of by
  // one for each update.
  EXPECT_EQ(sampled, (std::vector<int32_t>{1, 2, 4, 7, 11, 16}));
  // Step 21 marks the landing. The loop runs three updates beyond it, so a sound repeated after
  // landing would show in the list below.
  EXPECT_EQ(landedAt, 9) << "eight updates after the first one";
  // World units to the audio module's metres, as every other 3-D sound.
  EXPECT_EQ(audio.Take(), (std::vector<std::string>{"play3d drop 5 5 0"}));
  EXPECT_FLOAT_EQ(loot->GetPosition().z, 0.0f) << "it lies on the ground";
}

TEST_F(EntityTest, ALabelStaysHiddenForTheFirstSecondOfTheFlight) {
  auto* loot = Drop(910, 0.0f, 0.0f);
  GetEntityMng()->UpdateLabel(loot);
  ASSERT_EQ(GetEntityMng()->GetLabels().size(), 1u);
  EXPECT_EQ(GetEntityMng()->GetLabels()[0].name, "a sword");
  loot->StartFlight();
  std::vector<int> visible;
  for (int i = 0; i < 6; ++i) {
    loot->Update(0.25f);
    visible.push_back(GetEntityMng()->GetLabels()[0].visible);
  }
  // After four updates exactly 4 * 0.25 = 1 second has passed and the label is still hidden; the
  // fifth update shows it.
  EXPECT_EQ(visible, (std::vector<int>{0, 0, 0, 0, 1, 1}));
  GetEntityMng()->RemoveById(910);
  EXPECT_TRUE(GetEntityMng()->GetLabels().empty()) << "the label leaves with its loot";
}

// The label's state: 0 the player may pick it, 1 not, 2 an item a roll is running for (a roll
// never marks loot the player may not pick).
TEST_F(EntityTest, ALabelShowsARunningRollOnlyForAnItemThePlayerMayPick) {
  // The order of precedence shows in the third case: a rolling item that is disabled gets 1, not
  // 2. Money ignores the roll and stays at 0.
  const struct {
    uint8_t dropKind;
    bool rolling, disabled;
    uint8_t state;
  } kCases[] = {{kDropItem, false, false, 0}, {kDropItem, true, false, 2}, {kDropItem, true, true, 1},
                {kDropMoney, true, false, 0}, {kDropItem, false, true, 1}};
  uint64_t id = 930;
  for (const auto& c : kCases) {
    auto* loot = Drop(++id, 0.0f, 0.0f);
    // Works on a copy of the stored record and stores it back, because the label reads the drop
    // kind and roll from the store.
    AxEntityRecord record = *FindEntityRecord(id);
    record.dropKind = c.dropKind, record.rolling = c.rolling;
    StoreEntityRecord(record);
    loot->SetDisabled(c.disabled ? 1 : 0);
    GetEntityMng()->UpdateLabel(loot);
    EXPECT_EQ(GetEntityMng()->GetLabels().back().state, c.state) << int(c.dropKind) << c.rolling << c.disabled;
  }
}

TEST_F(EntityTest, ReleaseDropsShowsWaitingLootAndStartsTheOthers) {
  AxEntityRecord a = Record(920, kEntityDrop), b = Record(921, kEntityDrop), c = Record(922, kEntityDrop);
  // The owner is set on the local records after they were stored, so the loot learns it from the
  // model built on them.
  a.ownerId = b.ownerId = 42, c.ownerId = 43;
  std::vector<Trophy*> drops;
  for (const AxEntityRecord* r : {&a, &b, &c}) {
    auto* loot = Make<Trophy>(kObjTrophy, r->id);
    TestLootModel model(*r);
    loot->InitFromModel(model);
    drops.push_back(loot);
  }
  drops[0]->StartFlight();
  // The first drop is in flight but hidden and waiting, the second has not started, and the third
  // belongs to another owner. Releasing 42 must fade in the first, start the second and leave the
  // third alone, which gives two labels.
  drops[0]->SetWaitForOwner(true);
  drops[0]->SetVisibleBit(false, 0);
  GetEntityMng()->ReleaseDrops(42);
  EXPECT_TRUE(drops[0]->IsVisible());
  EXPECT_TRUE(drops[0]->IsFading());
  EXPECT_TRUE(drops[1]->IsFlightStarted());
  EXPECT_FALSE(drops[2]->IsFlightStarted());
  EXPECT_EQ(GetEntityMng()->GetLabels().size(), 2u);
}

TEST_F(EntityTest, TwelveCandidatesGoOutAsElevenThenOne) {
  RecordingNetSystem net;
  net.Clear();
  AutoPickController* picks = GetAutoPickController();
  // The list holds eleven ids. The twelfth is refused and not queued, so it has to be added again
  // after the flush.
  for (uint64_t id = 1; id <= 12; ++id) EXPECT_EQ(picks->Add(id), id <= 11) << id;
  picks->Flush();
  picks->Flush();  // nothing pending: nothing sent
  ASSERT_TRUE(picks->Add(12));
  picks->Flush();
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& m : sent) {
    EXPECT_EQ(m.id, SCENE_MSGID_ENTITY_ACTIVATE);
    ASSERT_GE(m.body.size(), AxEntity::kActivateSize);
  }
  uint32_t count = 0;
  // The body starts with the player's id in 8 bytes, then a 4-byte count at offset 8, then the ids
  // from offset 12. The eleventh id is at 12 + 8 * 10 = 92.
  std::memcpy(&count, sent[0].body.data() + 8, 4);
  EXPECT_EQ(count, 11u);
  uint64_t first = 0, last = 0, me = 0;
  std::memcpy(&me, sent[0].body.data(), 8);
  std::memcpy(&first, sent[0].body.data() + 12, 8);
  std::memcpy(&last, sent[0].body.data() + 12 + 8 * 10, 8);
  EXPECT_EQ(me, kMe);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(last, 11u);
  std::memcpy(&first, sent[1].body.data() + 12, 8);
  EXPECT_EQ(first, 12u);
}

TEST_F(EntityTest, AWalkingPlayerAsksForLootWithinThreeHundred) {
  RecordingNetSystem net;
  Man* me = Make<Man>(kObjMan, kMe, GePoint3{0.0f, 0.0f, 0.0f});
  // The pick-up depends on the main player walking; the unit counts as the main player because its
  // id is kMe.
  me->SetBasicState(EXPORT_STATE_MOVE);
  const struct {
    float distance;
    // The limit itself is outside: 299.9 asks and 300.0 does not.
    bool asked;
  } kCases[] = {{299.9f, true}, {300.0f, false}};
  uint64_t id = 950;
  for (const auto& c : kCases) {
    auto* loot = Drop(++id, c.distance, 0.0f, kObjMoneyTrophy);
    // Placed again after the drop was initialised, at height 0 like the player, so the distance
    // between them is exactly the case's number.
    loot->SetPosition(GePoint3{c.distance, 0.0f, 0.0f});
    loot->Update(0.01f);
    EXPECT_EQ(loot->IsActivationSent(), c.asked) << c.distance;
    EXPECT_EQ(GetAutoPickController()->GetPending().size(), c.asked ? 1u : 0u) << c.distance;
    // Empties the list so that the next case counts its own request alone.
    GetAutoPickController()->Flush();
  }
  // Standing still asks for nothing.
  me->SetBasicState(EXPORT_STATE_STOP);
  auto* near = Drop(960, 10.0f, 0.0f, kObjMoneyTrophy);
  near->Update(0.01f);
  EXPECT_FALSE(near->IsActivationSent());
}

TEST_F(EntityTest, MoneyNamesItsAmountInSixtyFourBits) {
  AxEntityRecord record;
  // The amount is above 4294967296, the range of 32 bits; cut to 32 bits it would read 705032704.
  record.entityKind = kEntityDrop, record.dropKind = kDropMoney, record.amount = 5000000000ull;
  EXPECT_EQ(AxMoneyTrophyModel(record).GetDisplayName(), "5000000000文");
  EXPECT_EQ(AxMoneyTrophyModel(record).GetFallbackModelPath(), "Trophy\\P_Bd_01_01.nif");
  EXPECT_EQ(AxCBESoulTrophyModel(record).GetDisplayName(), "战魂");
  EXPECT_EQ(AxSKExpTrophyModel(record).GetDisplayName(), "元魂");
}

// ---- triggers

TEST_F(EntityTest, TheTransferConditionDecidesBeforeTheRequest) {
  RecordingNetSystem net;
  RecordingTransfer transfer;
  SetMapTransConditionSupport(&transfer);
  // Row 1 holds condition types that need no transfer check, and row 2 puts one such type before
  // an 18. The parameters all differ, so the recorded 21 shows which condition was asked about.
  Trigger18Rows({{1, {{2, 10}, {3, 11}, {4, 12}}}, {2, {{5, 20}, {18, 21}}}});
  const struct {
    const char* why;
    int32_t row;
    bool answer;
    size_t asked;
    size_t sent;
    size_t fired;
  } kCases[] = {
      {"types 2, 3, 4: no check", 1, false, 0, 1, 0},
      {"5 then 18: 18 decides, passes", 2, true, 1, 1, 1},
      {"5 then 18: 18 refuses", 2, false, 1, 0, 0},
  };
  uint64_t id = 1000;
  for (const auto& c : kCases) {
    transfer.asked.clear(), transfer.answer = c.answer;
    net.Clear();
    recorder->Clear();
    Record(++id, kEntityTrigger, c.row);
    auto* trigger = Make<AxTriggerEntity>(kObjTriggerEntity, id);
    // The return value says whether the request was sent. A refusal by condition 18 stops both the
    // message and the script event.
    EXPECT_EQ(trigger->RequestActivation(), c.sent == 1) << c.why;
    ASSERT_EQ(transfer.asked.size(), c.asked) << c.why;
    if (c.asked) { EXPECT_EQ(transfer.asked[0], (std::pair<std::string, int32_t>{"TriggerEntity", 21})) << c.why; }
    EXPECT_EQ(net.Sent().size(), c.sent) << c.why;
    const auto fired = recorder->Calls("FireEvent");
    ASSERT_EQ(fired.size(), c.fired) << c.why;
    if (c.fired) {
      EXPECT_EQ(fired[0].args[0].text, "PickChangMapEntity");
      EXPECT_EQ(fired[0].args[1].number, 21.0);
    }
  }
  auto* unknown = Make<AxTriggerEntity>(kObjTriggerEntity, 1100);
  // A trigger without a record fails the check, unlike one whose row merely has nothing to check.
  EXPECT_FALSE(unknown->CheckTransfer()) << "no record";
}

// A trigger's stand and move voices, activation sound and cinematics come from the appearance of
// its table-15 row.
TEST_F(EntityTest, ATriggerSpeaksItsAppearancesVoicesAndPlaysItsActivationSoundAndCinematics) {
  auto rows = StoredTables::Writer<AxDataEntityTable>();
  const size_t row = rows.AddRecord();
  rows.PutKey(row, 40);
  // Row 40 names appearance 700, the key of the row written below; voices and cinematics are
  // reached through this link.
  rows.PutI32(row, 16, 700);
  tables->Load<AxDataEntityTable>(rows);
  auto looks = StoredTables::Writer<AxNPCAppearConTable>();
  const size_t look = looks.AddRecord();
  looks.PutKey(look, 700);
  // Five voice names at offsets 136 to 152. The test expects the first as the stand voice, the
  // second as the activation sound and the fourth as the move voice.
  for (uint32_t column = 0; column < 5; ++column)
    looks.PutText(look, 136 + 4 * column, ("gate/v" + std::to_string(column)).c_str());
  looks.PutText(look, 128, "gate/rise");
  looks.PutText(look, 132, "gate/open");
  tables->Load<AxNPCAppearConTable>(looks);
  // The activation cinematic: the appearance's death effect with ".cmt".
  NiPointer<UCinematicManager> cinematics(new UCinematicManager());
  SetCinematicManager(cinematics);
  for (const char* name : {"gate/rise.cmt", "gate/open.cmt"}) {
    cinematics->AddCinematicData(name);
    // FindData returns constant data, so the cast is needed to give each cinematic a layer.
    const_cast<UCinematicData*>(cinematics->FindData(name))->layers.emplace_back(CreateCinematicLayer(1));
  }
  const struct {
    int32_t config;
    const char* stand;
    // Config 41 has no row in the table; its null names also tell the loop to expect silence.
    const char* move;
  } kCases[] = {{40, "gate/v0", "gate/v3"}, {41, nullptr, nullptr}};
  uint64_t id = 1200;
  for (const auto& c : kCases) {
    AxEntityRecord record = Record(++id, kEntityTrigger, c.config);
    auto* trigger = Make<AxTriggerEntity>(kObjTriggerEntity, id, GePoint3{300.0f, 400.0f, 0.0f});
    AxTriggerModel model(record);
    // Throws away sounds recorded so far, so that spoken holds just what the initialisation plays.
    audio.Take();
    trigger->InitFromModel(model);
    const std::vector<std::string> spoken = audio.Take();
    const AxVoice* stand = trigger->GetVoice()->GetVoice(AxPlayVoice::kStandSlot);
    const AxVoice* move = trigger->GetVoice()->GetVoice(AxPlayVoice::kMoveSlot);
    // The activation sound: the appearance's second voice under "Morvath_Sound/", at the entity;
    // the entity data's trigger block names the row.
    if (AxEntityData* data = GetOrCreateEntityData(id)) {
      // The row number is written lowest byte first in four bytes; 40 and 41 fit in the first
      // byte.
      const uint8_t block[4] = {uint8_t(c.config), 0, 0, 0};
      data->SetState(5, block, sizeof block);
    }
    trigger->PlayActivateSound();
    const std::vector<std::string> activated = audio.Take();
    // The instance count is compared with its value before the call, since instances from an
    // earlier case may still be there.
    const size_t before = cinematics->GetInstanceCount();
    trigger->PlayActivateCinematic();
    const size_t opened = cinematics->GetInstanceCount() - before;
    if (!c.stand) {
      EXPECT_EQ(stand, nullptr) << "no row: silent";
      EXPECT_EQ(move, nullptr);
      EXPECT_TRUE(spoken.empty());
      EXPECT_TRUE(activated.empty());
      EXPECT_EQ(opened, 0u) << "no row: no cinematic";
      continue;
    }
    EXPECT_EQ(opened, 1u) << "the activation cinematic";
    // The appearance cinematic (a record of type 23): the birth effect of the unit's appearance.
    trigger->SetAppearanceId(700);
    trigger->PlayAppearanceCinematic();
    EXPECT_EQ(cinematics->GetInstanceCount() - before, 2u) << "the appearance cinematic";
    EXPECT_EQ(activated, (std::vector<std::string>{"play3d Morvath_Sound/gate/v1 3 4 0"}));
    ASSERT_NE(stand, nullptr);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(stand->GetEventName(), c.stand);
    EXPECT_EQ(move->GetEventName(), c.move);
    EXPECT_EQ(spoken, (std::vector<std::string>{"play3d gate/v0 3 4 0"})) << "its idle speaks the stand voice";
  }
  SetCinematicManager(nullptr);
}

TEST_F(EntityTest, TriggerSixEightZeroOneShowsTheRecordsOwnName) {
  AxEntityRecord record;
  record.entityKind = kEntityTrigger, record.name = "own", record.name2 = "row";
  // With this config the record's name wins over name2; the two strings differ so that a mix-up
  // would show.
  record.configId = AxTriggerModel::kOwnNameConfig;
  EXPECT_EQ(AxTriggerModel(record).GetDisplayName(), "own");
}

}  // namespace entitytest
