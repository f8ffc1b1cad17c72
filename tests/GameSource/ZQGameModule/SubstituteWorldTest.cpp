// The substitute missions' availability over the hooks the game installs: the map entered, the
// player's circle quests and quest states, the achievements, the role's level and the to-do list.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxSubstituteSystem.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"
#include "GameSource/ZQGameModule/SubstituteWorldHooks.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"

namespace substituteworld {

// Checks which answer a substitute mission gives as the state behind the installed hooks changes.
// SetUp loads small stored tables, has the system read them, installs the hooks and calls Prepare
// for a baseline in which the missions are open. The table-driven test calls Prepare again before
// each case, applies one change, then compares both the returned code and the recorded script
// event. Quest manager, achievements, base info, map values and to-do list are shared state
// outside the fixture, so whatever a case alters must be put back by Prepare, and TearDown unhooks
// it.
constexpr uint64_t kSelf = 0x10000000051ull;
constexpr int32_t kAchievement = 900, kQuest = 300;
using Avail = AxSubstituteSystem;

// Derives from the world state to reach m_toDo. ClearToDo swaps in a new, empty list, which drops
// the entries Prepare made.
struct SubstituteTestWorld : MainWorldState {
  SubstituteTestWorld() { m_toDo = new AxToDoListMgr(); }
  void ClearToDo() { m_toDo = new AxToDoListMgr(); }
};

// The hook lambda in Prepare captures nothing, so it finds the current manager through this
// global. It does not own the object; m_quests does.
ZQQuestInstanceManager* g_quests = nullptr;

class SubstituteWorld : public ::testing::Test {
public:
  void SetUp() override {
    StartEngineMemory();
    SetTestMainPlayerId(kSelf);
    // Missions: 1 map 777, 2 circle series of quest 100, 3 quest 300, 5 an achievement; all
    // for levels 10 to 60 with to-do id 50 + work id.
    auto missions = tabletest::StoredTables::Writer<AxSubstituteTable>();
    // Work id 4 is left out on purpose: the "no mission" case asks for it.
    const struct {
      int32_t work, type, arg, achievement;
    } rows[] = {{1, 1, 777, 0}, {2, 2, 100, 0}, {3, 3, kQuest, 0}, {5, 0, 0, kAchievement}};
    for (const auto& m : rows) {
      const size_t r = missions.AddRecord();
      missions.PutI32(r, 0, m.work);
      missions.PutI32(r, 8, m.type);
      missions.PutI32(r, 12, m.arg);
      // Both bounds lie just inside the levels tested: 9 and 61 are refused, while the baseline 20
      // passes.
      missions.PutI32(r, 16, 10);
      missions.PutI32(r, 20, 60);
      missions.PutI32(r, 44, 50 + m.work);
      // The comma operator keeps both writes under the if, so rows with achievement 0 leave these
      // fields unset.
      if (m.achievement) missions.PutI32(r, 196 + 16, 1), missions.PutI32(r, 196 + 20, m.achievement);
    }
    tables.Load<AxSubstituteTable>(missions);
    // Circle quests: 100 and 101 share series 5, 102 is of series 6.
    auto circles = tabletest::StoredTables::Writer<AxCircleQuestTable>();
    for (const auto& [id, series] : {std::pair{100, 5}, {101, 5}, {102, 6}}) {
      const size_t r = circles.AddRecord();
      circles.PutI32(r, 0, id);
      circles.PutI32(r, 20, series);
    }
    tables.Load<AxCircleQuestTable>(circles);
    auto quests = tabletest::StoredTables::Writer<AxQuestTable>();
    quests.PutI32(quests.AddRecord(), 0, kQuest);
    tables.Load<AxQuestTable>(quests);
    // Runs after the three tables are loaded, since the missions are read from them.
    AxSubstituteSystem::Instance().LoadTable();
    InstallSubstituteWorldHooks();
    Prepare();
  }
  // The world of each case: level 20 on map 1, no quest, the achievement open, every mission's
  // to-do entry open.
  void Prepare() {
    // A new manager for each case drops the circle and quest states set by the one before.
    m_quests = new ZQQuestInstanceManager();
    g_quests = m_quests;
    QuestWorldHooks hooks;
    hooks.instanceManager = [] { return g_quests; };
    SetQuestWorldHooks(hooks);
    achievement.id = kAchievement;
    // The model is given the address of the fixture's record, so the manager must be cleared
    // before the fixture goes away.
    GetAchManager()->AddModel(new AxAchModel(&achievement));
    GetOrCreateBaseInfoData(kSelf)->SetLevel(20);
    GetEnterWorldValues().instanceUid = 1;
    for (const int32_t id : {51, 52, 53, 55}) GetToDoListMgr()->SetEntry(id, 0, 3);
  }
  void TearDown() override {
    SetSubstituteWorld(AxSubstituteWorld{});
    GetAchManager()->Clear();
    SetQuestWorldHooks(QuestWorldHooks{});
    // Cleared before m_quests lets go of the manager, so the global never points at a released
    // object.
    g_quests = nullptr;
    m_quests = nullptr;
    GetEnterWorldValues() = AxEnterWorldValues{};
    SetTestMainPlayerId(0);
  }
  // Writes through the returned reference, so the manager's own record changes. A ring of 0 leaves
  // the circle not started, and the mission stays available.
  void ActivateCircle(int32_t id, int32_t ring) {
    AxCircleQuestRecord& state = m_quests->GetCircleRecord(id);
    state.info.circle_id = uint32_t(id);
    state.currentRing = ring;
  }

  tabletest::StoredTables tables;
  SubstituteTestWorld world;
  NiPointer<ZQQuestInstanceManager> m_quests;
  tagres_achievement achievement{};
};

TEST_F(SubstituteWorld, AvailabilityReadsTheInstalledWorld) {
  RecordingScriptModule scripts{{"FireEvent"}};
  // A null setUp tests the baseline itself. In the series case circle 101 is running, yet the
  // expected argument is 100: the mission names quest 100, and both share series 5.
  const struct {
    const char* name;
    int32_t work;
    std::function<void(SubstituteWorld&)> setUp;
    int32_t code, argument;
  } cases[] = {
      {"no mission", 4, nullptr, Avail::kNoMission, 0},
      {"open", 1, nullptr, Avail::kAvailable, 0},
      {"on the mission's map", 1, [](SubstituteWorld&) { GetEnterWorldValues().instanceUid = 777; }, Avail::kOnMap, 777},
      {"circle of the same series running", 2, [](SubstituteWorld& t) { t.ActivateCircle(101, 2); }, Avail::kQuestBusy,
       100},
      {"circle of the series not started", 2, [](SubstituteWorld& t) { t.ActivateCircle(101, 0); }, Avail::kAvailable, 0},
      {"circle of another series", 2, [](SubstituteWorld& t) { t.ActivateCircle(102, 1); }, Avail::kAvailable, 0},
      {"quest not taken", 3, nullptr, Avail::kAvailable, 0},
      {"quest taken", 3, [](SubstituteWorld& t) { t.m_quests->GetInstance(kQuest)->SetStatus(QUEST_STATUS_OPEN); },
       Avail::kQuestBusy, kQuest},
      {"achievement missing", 5, nullptr, Avail::kAchievementMissing, kAchievement},
      {"achievement done", 5, [](SubstituteWorld&) { AxAchModelRef(int64_t(kAchievement)).SetCompleted(true); },
       Avail::kAvailable, 0},
      {"level below", 1, [](SubstituteWorld&) { FindBaseInfoData(kSelf)->SetLevel(9); }, Avail::kLevelOutside, 0},
      {"level above", 1, [](SubstituteWorld&) { FindBaseInfoData(kSelf)->SetLevel(61); }, Avail::kLevelOutside, 0},
      {"to-do done today", 1, [](SubstituteWorld&) { GetToDoListMgr()->SetEntry(51, 1, 3); }, Avail::kTodoDone, 0},
      {"to-do without a first value", 1, [](SubstituteWorld&) { GetToDoListMgr()->SetEntry(51, 0, -1); },
       Avail::kTodoDone, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Prepare adds the achievement model again, so the old one, perhaps already completed, has to
    // go first.
    GetAchManager()->Clear();
    Prepare();
    if (c.setUp) c.setUp(*this);
    // Cleared after the setup, so only events from the call under test are counted.
    scripts.Recorder().Clear();
    EXPECT_EQ(AxSubstituteSystem::Instance().GetSubstituteAvailable(c.work, true), c.code);
    const auto answers = scripts.Events("GetSubstituteAvailableRsp");
    if (c.code == Avail::kNoMission) {  // no row: answered at once, without the event
      EXPECT_TRUE(answers.empty());
      continue;
    }
    // ASSERT rather than EXPECT, because the lines below index into the event and its arguments.
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].args.size(), 4u);
    EXPECT_EQ(answers[0].args[1].number, c.work);
    EXPECT_EQ(answers[0].args[2].number, c.code);
    EXPECT_EQ(answers[0].args[3].number, c.argument);
  }
}

// Mission 1 passes its other conditions here, with level 20 and map 1 instead of 777, so the
// missing entry 51 alone decides the answer.
TEST_F(SubstituteWorld, AToDoIdTheListDoesNotHoldIsDone) {
  // The running game's list before it is built holds no entry.
  world.ClearToDo();
  EXPECT_EQ(AxSubstituteSystem::Instance().GetSubstituteAvailable(1, false), Avail::kTodoDone);
}

}  // namespace substituteworld
