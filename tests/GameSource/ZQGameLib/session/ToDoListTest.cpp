// The daily to-do list over small tables: statistics that count and report rises, the condition
// tree, the opening windows against the server clock, the draws and the day's reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/ToDoListHandlers.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ServerClockSupport.h"
#include "zqproto.h"

namespace {

// 2026-03-07 (a Saturday) at the given time of day, UTC+8, as server seconds.
uint32_t SaturdayAt(int hour, int minute, int second = 0) {
  const uint32_t midnight = 1772812800u;  // 2026-03-07 00:00 UTC+8
  return midnight + uint32_t(hour * 3600 + minute * 60 + second);
}

struct StatRow {
  int32_t id, kind, parameter, serverMax, limitType;
};
struct ItemRow {
  int32_t id, statistic, lowestLevel, window, checkFamily;
};
struct WindowRow {
  int32_t id, startDay, startHour, startMinute, endDay, endHour, endMinute;
};
struct DrawRow {
  int32_t id, required;
};

// The world's list is the test's, so that the handlers reach it.
struct ToDoMainWorld : MainWorldState {
  void SetList(AxToDoListMgr* list) { m_toDo = list; }
};

// A world (the player "墨客" at level 1, a recording net and scripts), the shared observables and
// the to-do tables written from the rows given; the list is built, not yet initialised.
class ToDoWorld {
public:
  ToDoWorld(const std::vector<StatRow>& stats, const std::vector<ItemRow>& items,
            const std::vector<WindowRow>& windows = {}, const std::vector<DrawRow>& draws = {},
            const std::function<void(rbin::RbinTableWriter&)>& shows = nullptr)
      : world({"FireEvent"}), clock(SaturdayAt(10, 0)) {
    SetTestMainPlayerId(scriptworld::kSelf);  // the player of the script world, not the world's own
    world.scripts.Recorder().Define("RightSystemTodoItemVisible", "true");
    AxObservableManager::Get().CreateObservables();
    auto st = tabletest::StoredTables::Writer<AxToDoTable>();
    for (const StatRow& r : stats) {
      const size_t rec = st.AddRecord();
      for (int32_t i = 0; i < 5; ++i) st.PutI32(rec, uint32_t(4 * i), (&r.id)[i]);
    }
    world.tables.Load<AxToDoTable>(st);
    auto it = tabletest::StoredTables::Writer<AxToDoDescTable>();
    for (const ItemRow& r : items) {
      const size_t rec = it.AddRecord();
      it.PutI32(rec, 0, r.id);
      it.PutI32(rec, 8, 1);
      it.PutI32(rec, 12, r.statistic);
      it.PutI32(rec, 16, r.lowestLevel);
      it.PutI32(rec, 20, r.window);
      it.PutI32(rec, 60, r.checkFamily);
    }
    world.tables.Load<AxToDoDescTable>(it);
    auto wt = tabletest::StoredTables::Writer<AxToDoTimeTable>();
    for (const WindowRow& r : windows) {
      const size_t rec = wt.AddRecord();
      for (int32_t i = 0; i < 7; ++i) wt.PutI32(rec, uint32_t(4 * i), (&r.id)[i]);
    }
    world.tables.Load<AxToDoTimeTable>(wt);
    auto dt = tabletest::StoredTables::Writer<AxToDoDrawTable>();
    for (const DrawRow& r : draws) {
      const size_t rec = dt.AddRecord();
      dt.PutI32(rec, 0, r.id);
      dt.PutI32(rec, 16, r.required);
    }
    world.tables.Load<AxToDoDrawTable>(dt);
    auto sc = tabletest::StoredTables::Writer<AxToDoShowCondTable>();
    if (shows) shows(sc);
    world.tables.Load<AxToDoShowCondTable>(sc);
    BindToDoListHandlers(world.net.Net());
    world.net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    GetTTTSystem()->OnTtt(ACTOR_RACE_TOWER_SYNC_INIT{});
    todo = new AxToDoListMgr();
    todo->Build();
    main.SetList(todo);
    world.net.Clear();
    world.scripts.Recorder().Clear();
  }
  ~ToDoWorld() {
    main.SetList(nullptr);
    todo = nullptr;
    GetTTTSystem()->OnTtt(ACTOR_RACE_TOWER_SYNC_INIT{});
    AxObservableManager::Get().ReleaseObservables();
  }

  std::vector<std::string> Events() {
    std::vector<std::string> names;
    for (const LuaRecorder::Call& c : world.scripts.Recorder().Calls("FireEvent"))
      if (!c.args.empty()) names.push_back(c.args[0].text);
    world.scripts.Recorder().Clear();
    return names;
  }
  // The statistic ids of the 16501 reports sent since the last look.
  std::vector<int32_t> Reports() {
    std::vector<int32_t> ids;
    for (const RecordingNetSystem::Message& m : world.net.Sent()) {
      if (m.id != TODOLIST_MSGID_COMPLETE_REQ || m.body.size() < 4) continue;
      int32_t id = 0;
      std::memcpy(&id, m.body.data(), 4);
      ids.push_back(id);
    }
    world.net.Clear();
    return ids;
  }
  void Tower(uint32_t normal, uint32_t maxNormal) {
    ACTOR_RACE_TOWER_SYNC_INIT tower{};
    tower.today_normal_num = normal;
    tower.today_max_normal_num = maxNormal;
    GetTTTSystem()->OnTtt(tower);
  }
  void Receive(int id, const serverpkt::Bytes& body) { world.net.Receive(serverpkt::Merged({{id, body}})); }

  scriptworld::ScriptTestWorld world;
  ServerClock clock;
  ToDoMainWorld main;
  NiPointer<AxToDoListMgr> todo;
};

}  // namespace

// A tower count (kind 8) as the tower's entries change: each rise one 16501 with the statistic's
// id, a drop (a new day) stored without one; limit type 3 finishes at the maximum and caps the
// count, and with a maximum of 0 counts as type 2 and never finishes. The item's model follows.
TEST(ToDoStatistics, TowerCountsReportEachRiseAndFollowTheirLimit) {
  struct Step {
    uint32_t normal, maxNormal;
    std::vector<int32_t> reports;
    uint32_t current;
    bool finished;
    int32_t limitType;
  };
  const struct {
    const char* name;
    int32_t limitType;
    uint32_t startMax;
    std::vector<Step> steps;
  } cases[] = {
      {"limited", 3, 3,
       {{1, 3, {7}, 1, false, 3}, {1, 3, {}, 1, false, 3}, {3, 3, {7}, 3, true, 3}, {5, 3, {7}, 3, true, 3},
        {0, 3, {}, 0, false, 3}}},
      {"limited without a maximum", 3, 0, {{1, 0, {7}, 1, false, 2}, {9, 0, {7}, 9, false, 2}, {2, 0, {}, 2, false, 2}}},
      {"unlimited", 2, 4, {{6, 4, {7}, 6, false, 2}}},
      {"not counted", 1, 4, {{2, 4, {}, 0, false, 1}}},
      {"an unknown limit type is not counted", 9, 4, {{2, 4, {}, 0, false, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToDoWorld w({{7, 8, 0, 0, c.limitType}}, {{50, 7, 1, 0, 0}});
    w.Tower(0, c.startMax);
    w.todo->InitList();
    ToDoStatistic* s = w.todo->FindStatistic(7);
    ASSERT_NE(s, nullptr);

    w.Events();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::to_string(step.normal) + "/" + std::to_string(step.maxNormal));
      w.Tower(step.normal, step.maxNormal);
      AxObservableProxy(kToDoTowerObservable).NotifyNow();
      EXPECT_EQ(w.Reports(), step.reports);
      EXPECT_EQ(s->current, step.current);
      EXPECT_EQ(s->finished, step.finished);
      EXPECT_EQ(s->limitType, step.limitType);
      const ToDoModel& m = w.todo->FindItem(50)->model;
      EXPECT_EQ(m.CurNum, step.current);
      EXPECT_EQ(m.Finished, step.finished);
      EXPECT_EQ(m.NumLimitType, step.limitType);
    }
  }
}

// The server's counts (16503) reach the statistics they name: a server count finishes at the row's
// maximum and sends nothing; ids the list does not hold are skipped; a count past the array is
// clamped and a body stops where it ends; the new day sets every count back to 0.
TEST(ToDoStatistics, ServerCountsApplyToKnownStatisticsOnly) {
  ToDoWorld w({{1, 4, 0, 2, 3}, {2, 11, 0, 0, 2}}, {{60, 1, 1, 0, 0}, {61, 2, 1, 0, 0}});
  w.todo->InitList();
  w.Events();
  const auto list = [](std::vector<std::pair<int32_t, int32_t>> entries, int32_t count) {
    serverpkt::Bytes body(4 + 8 * entries.size());
    std::memcpy(body.data(), &count, 4);
    for (size_t i = 0; i < entries.size(); ++i) {
      std::memcpy(body.data() + 4 + 8 * i, &entries[i].first, 4);
      std::memcpy(body.data() + 8 + 8 * i, &entries[i].second, 4);
    }
    return body;
  };
  w.Receive(TODOLIST_MSGID_LIST_SYNC, list({{1, 1}, {99, 5}, {2, 6}}, 3));
  EXPECT_EQ(w.todo->FindStatistic(1)->current, 1u);
  EXPECT_FALSE(w.todo->FindItem(60)->model.Finished);
  EXPECT_EQ(w.todo->FindItem(61)->model.CurNum, 6u);
  EXPECT_EQ(w.todo->FindItem(61)->model.ServerNum, 6);
  EXPECT_EQ(w.Events(), (std::vector<std::string>{"ToDoItemChanged", "ToDoItemChanged"}));
  const serverpkt::Bytes negative = list({{1, 5}}, -3), past = list({{2, 7}}, 100000);
  w.todo->OnListSync(negative.data(), negative.size());  // nothing
  EXPECT_EQ(w.todo->FindStatistic(1)->current, 1u);
  w.todo->OnListSync(past.data(), past.size());  // one entry there, read
  EXPECT_EQ(w.todo->FindStatistic(2)->current, 7u);
  w.todo->OnListSync(past.data(), 10);  // the entry cut short: not read
  w.Receive(TODOLIST_MSGID_LIST_SYNC, list({{1, 5}}, 1));
  EXPECT_EQ(w.todo->FindStatistic(1)->current, 2u);
  EXPECT_TRUE(w.todo->FindItem(60)->model.Finished);
  EXPECT_EQ(w.Reports(), std::vector<int32_t>{});
  w.todo->OnNewDay(1);
  EXPECT_EQ(w.todo->FindStatistic(1)->current, 0u);
  EXPECT_FALSE(w.todo->FindItem(60)->model.Finished);
  EXPECT_EQ(w.todo->FindStatistic(2)->current, 0u);
}

// A trigger that, told of a change, makes the count change again and notifies at once: the
// statistic's update is not re-entered, so one change gives one report and one evaluation.
TEST(ToDoStatistics, ANotificationDuringAnUpdateIsNotANewEvaluation) {
  ToDoWorld w({{7, 8, 0, 0, 2}}, {});
  w.todo->InitList();
  ToDoStatistic* s = w.todo->FindStatistic(7);
  struct Echo : ToDoStatisticTrigger {
    Echo(ToDoWorld& w, ToDoStatistic* s) : ToDoStatisticTrigger(nullptr, nullptr), world(w), statistic(s) {}
    void OnChildChanged() override {
      ++told;
      world.Tower(statistic->current + 1, 0);
      statistic->OnChanged();
    }
    ToDoWorld& world;
    ToDoStatistic* statistic;
    int told = 0;
  };
  NiPointer<Echo> echo(new Echo(w, s));
  s->Register(echo);
  w.Tower(1, 0);
  s->OnChanged();
  EXPECT_EQ(w.Reports(), std::vector<int32_t>{7});
  EXPECT_EQ(echo->told, 1);
  EXPECT_EQ(s->current, 1u);
}

// The condition tree of an item: a missing show-condition row leaves only the gameplay condition;
// the level entry, the prestige entry of camp 0 (always met) and the career; the level limit and
// the family check make the item available or not.
TEST(ToDoConditions, ShowRowsBuildTheirConditionsAndDecideVisibility) {
  const auto row = [](int32_t id, std::vector<tagTODOLIST_SHOW_ENTRY> entries) {
    return [=](rbin::RbinTableWriter& w) {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, id);
      for (size_t i = 0; i < entries.size(); ++i) {
        const uint32_t at = uint32_t(4 + 16 * i);
        w.PutI32(rec, at, entries[i].kind);
        w.PutI32(rec, at + 4, entries[i].a);
        w.PutI32(rec, at + 8, entries[i].b);
        w.PutI32(rec, at + 12, entries[i].c);
      }
    };
  };
  const struct {
    const char* name;
    std::vector<tagTODOLIST_SHOW_ENTRY> entries;
    bool withRow;
    size_t children;  // of the visible conditions
    bool visible;
  } cases[] = {
      {"no row", {}, false, 1, true},
      {"level 1 to 10", {{2, 1, 10, 0}}, true, 2, true},
      {"level 5 to 10", {{2, 5, 10, 0}}, true, 2, false},
      {"prestige of camp 0", {{4, 0, 5, 9}}, true, 2, true},
      {"kind 3 and unknown kinds add nothing", {{3, 1, 1, 1}, {9, 0, 0, 0}}, true, 1, true},
      {"the career 0", {{1, 0, 0, 0}}, true, 2, true},
      {"another career", {{1, 3, 0, 0}}, true, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToDoWorld w({}, {{70, 0, 1, 0, 0}}, {}, {},
                c.withRow ? std::function<void(rbin::RbinTableWriter&)>(row(70, c.entries)) : nullptr);
    w.todo->InitList();
    ToDoListItem* item = w.todo->FindItem(70);
    ASSERT_EQ(item->children.size(), 3u);
    EXPECT_EQ(item->children[0]->children.size(), c.children);
    EXPECT_EQ(item->model.Visible, c.visible);
    EXPECT_TRUE(item->model.Available);
  }
  // The scripts hide the item; a level above the item's lowest one, or a family it needs, makes
  // it unavailable.
  ToDoWorld w({}, {{71, 0, 1, 0, 0}, {72, 0, 5, 0, 0}, {73, 0, 1, 0, 1}});
  w.world.scripts.Recorder().Define("RightSystemTodoItemVisible", "false");
  w.todo->InitList();
  EXPECT_FALSE(w.todo->FindItem(71)->model.Visible);
  EXPECT_TRUE(w.todo->FindItem(71)->model.Available);
  EXPECT_FALSE(w.todo->FindItem(72)->model.Available);
  EXPECT_FALSE(w.todo->FindItem(73)->model.Available);
  // Level 5 reached: the level limit is met and stays met.
  w.world.Base().SetLevel(5);
  AxObservableProxy(kToDoLevelObservable).NotifyNow();
  EXPECT_TRUE(w.todo->FindItem(72)->model.Available);
  w.world.Base().SetLevel(1);
  AxObservableProxy(kToDoLevelObservable).NotifyNow();
  EXPECT_TRUE(w.todo->FindItem(72)->model.Available);
}

// Minutes until a window opens (time, window → NextOpenTime, Opened, Recent).
TEST(ToDoWindows, OpeningTimesCountDownInMinutes) {
  const struct {
    const char* name;
    WindowRow window;
    int hour, minute, weekday;
    uint32_t minutes;
  } cases[] = {
      {"20:00-22:00 at 23:00", {1, 0, 20, 0, 0, 22, 0}, 23, 0, 6, 1260},
      {"20:00-22:00 at 19:30", {1, 0, 20, 0, 0, 22, 0}, 19, 30, 6, 30},
      {"20:00-22:00 at 21:00", {1, 0, 20, 0, 0, 22, 0}, 21, 0, 6, 0},
      {"both times 0", {1, 0, 0, 0, 0, 0, 0}, 12, 0, 3, 0},
      {"Monday to Friday on Saturday, inside the hours", {1, 1, 8, 0, 5, 12, 0}, 9, 0, 6, 2 * 1440},
      {"Monday to Friday after Friday's end", {1, 1, 8, 0, 5, 12, 0}, 13, 0, 5, 2 * 1440 + 1140},
      {"Saturday to Monday on Sunday", {1, 6, 8, 0, 1, 20, 0}, 9, 0, 7, 0},
      {"Saturday to Monday on Wednesday", {1, 6, 8, 0, 1, 20, 0}, 7, 0, 3, 3 * 1440 + 60},
      {"from midnight to 01:00 at 02:00", {1, 0, 0, 0, 0, 1, 0}, 2, 0, 2, 1320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToDoModel::MinutesUntilOpen(reinterpret_cast<const tagRES_TODOLIST_TIME_CONTROL&>(c.window), c.hour,
                                          c.minute, c.weekday),
              c.minutes);
  }
  static_assert(sizeof(WindowRow) == sizeof(tagRES_TODOLIST_TIME_CONTROL));
}

// Items choose the window that opens first; the clock at 23:00 leaves the evening one 1260 minutes
// away (not recent), the always-open one open and recent; the changes fire their events.
TEST(ToDoWindows, TheClockKeepsTheItemsOpeningTimes) {
  ToDoWorld w({}, {{80, 0, 1, 1, 0}, {81, 0, 1, 2, 0}, {82, 0, 1, 0, 0}},
              {{1, 0, 20, 0, 0, 22, 0}, {2, 0, 0, 0, 0, 0, 0}});
  w.clock.Set(SaturdayAt(23, 0));
  w.todo->Tick();
  const ToDoModel& evening = w.todo->FindItem(80)->model;
  EXPECT_EQ(evening.NextOpenTime, 1260u);
  EXPECT_FALSE(evening.Recent);
  EXPECT_FALSE(evening.Opened);
  EXPECT_EQ(evening.GetTimeBegin(), 1200);
  EXPECT_EQ(evening.GetTimeType(), 0);
  const ToDoModel& always = w.todo->FindItem(81)->model;
  EXPECT_EQ(always.NextOpenTime, 0u);
  EXPECT_TRUE(always.Opened);
  EXPECT_TRUE(always.Recent);
  EXPECT_EQ(always.GetTimeType(), 2);
  EXPECT_EQ(w.todo->FindItem(82)->model.NextOpenTime, uint32_t(-1));  // no window: untouched
  EXPECT_EQ(w.Events(), (std::vector<std::string>{"ToDoRecentChanged", "ToDoOpenChanged"}));
  w.clock.Set(SaturdayAt(19, 30));  // a new minute: the evening opens in 30 minutes
  w.todo->Tick();
  EXPECT_EQ(evening.NextOpenTime, 30u);
  EXPECT_TRUE(evening.Recent);
  EXPECT_EQ(w.Events(), (std::vector<std::string>{"ToDoRecentChanged"}));
}

// The first Tick writes the mini-map's clock; the list is initialised at the first change of the
// second after it, once. The clock is the server's (UTC+8) whatever the machine's zone, and the
// weekday turns at midnight UTC+8.
TEST(ToDoClock, TheFirstTickWritesTheClockAndTheNextSecondInitialises) {
  for (const char* zone : {"UTC", "America/New_York"}) {
    SCOPED_TRACE(zone);
    ToDoWorld w({}, {{90, 0, 1, 1, 0}}, {{1, 6, 0, 30, 6, 1, 0}});  // Saturday 00:30 to 01:00
    ScopedTimeZone tz(zone);
    w.clock.Set(SaturdayAt(0, 0) - 31);  // Friday 23:59:29
    w.todo->Tick();
    EXPECT_EQ(w.todo->GetClockText(), "23:59");
    EXPECT_EQ(w.todo->FindItem(90)->model.NextOpenTime, 31u);
    w.todo->Tick();  // the same second
    EXPECT_FALSE(w.todo->IsInitialised());
    w.clock.Set(SaturdayAt(0, 0) - 30);
    w.todo->Tick();
    EXPECT_TRUE(w.todo->IsInitialised());
    w.clock.Set(SaturdayAt(0, 0) + 1);
    w.todo->Tick();
    EXPECT_EQ(w.todo->GetClockText(), "00:00");
    EXPECT_EQ(w.todo->FindItem(90)->model.NextOpenTime, 30u);
    std::vector<std::string> events = w.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "ToDoListInit"), 1);
    EXPECT_EQ(w.todo->GetStatus().LoginTime, SaturdayAt(0, 0) - 30);
    EXPECT_EQ(w.todo->GetStatus().PlayTime, 31u);
  }
}

// Draws: the activity value unlocks them, a drawn one stays drawn until the new day, whose reset
// makes a draw that needs nothing drawable; the lottery sync takes bits 0-63 only; a draw is asked
// for only while it can be drawn, and a failed answer leaves it.
TEST(ToDoDraws, TheActivityValueAndTheSyncSetTheDrawStates) {
  ToDoWorld w({}, {}, {}, {{1, 50}, {2, 0}, {64, 100}});
  const auto state = [&](int32_t id) { return w.todo->FindDraw(id)->info.State; };
  EXPECT_EQ(state(2), kToDoDrawUnsatisfied);
  POINT_SYNC point{};
  point.reason = 2;
  point.piont = 60;
  w.Receive(TODOLIST_MSGID_POINT_SYNC, serverpkt::BodyOf(point));
  EXPECT_EQ(w.todo->GetActiveValue(), 60);
  EXPECT_EQ(state(1), kToDoDrawSatisfied);
  const std::vector<LuaRecorder::Call> changed = w.world.scripts.Events("ToDoActiveValueChanged");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].args[1].number, 60);
  EXPECT_EQ(changed[0].args[2].number, 0);
  EXPECT_EQ(changed[0].args[3].number, 2);
  w.Events();

  ASSERT_TRUE(w.todo->RequestDraw(1));
  ASSERT_EQ(w.world.net.SentIds(), std::vector<int>{TODOLIST_MSGID_LOTTERY_REQ});
  w.world.net.Clear();
  TDL_LOTTERY_DATA_SYNC sync{};
  sync.bitmask = ~0ull;
  w.Receive(TODOLIST_MSGID_LOTTERY_SYNC, serverpkt::BodyOf(sync));
  EXPECT_EQ(state(1), kToDoDrawDrawn);
  EXPECT_EQ(state(2), kToDoDrawDrawn);
  EXPECT_EQ(state(64), kToDoDrawUnsatisfied);  // id 64 lies past the mask: unchanged
  EXPECT_EQ(w.Events(), (std::vector<std::string>{"ToDoDrawStateChanged", "ToDoDrawStateChanged", "ToDoDrawStateInit"}));
  EXPECT_FALSE(w.todo->RequestDraw(1));
  EXPECT_TRUE(w.world.net.SentIds().empty());

  w.todo->OnNewDay(1);
  EXPECT_EQ(state(1), kToDoDrawUnsatisfied);
  EXPECT_EQ(state(2), kToDoDrawSatisfied);
  EXPECT_EQ(w.todo->GetActiveValue(), 0);
  TODOLIST_LOTTERY_RSP answer{};
  answer.ret = 5;
  answer.id = 2;
  w.Receive(TODOLIST_MSGID_LOTTERY_RSP, serverpkt::BodyOf(answer));
  EXPECT_EQ(state(2), kToDoDrawSatisfied);
  answer.ret = 0;
  w.Receive(TODOLIST_MSGID_LOTTERY_RSP, serverpkt::BodyOf(answer));
  EXPECT_EQ(state(2), kToDoDrawDrawn);
  answer.id = 99;  // a draw the list does not hold
  w.Receive(TODOLIST_MSGID_LOTTERY_RSP, serverpkt::BodyOf(answer));
}

// Item generations are views on the rows of their table, one per row in table order with the
// row's two conditions; a view without a row reads empty.
TEST(ToDoDraws, ItemGenerationsAreViewsOnTheRowsOfTheirTable) {
  ToDoWorld w({}, {});
  auto gt = tabletest::StoredTables::Writer<AxToDoGenerateItemTable>();
  for (int32_t id : {7, 5}) {
    const size_t rec = gt.AddRecord();
    gt.PutI32(rec, 0, id);
    gt.PutText(rec, 4, "gem");
    for (int32_t f = 0; f < 4; ++f) gt.PutI32(rec, uint32_t(8 + 4 * f), id * 10 + f);
    gt.PutText(rec, 24, "a gem of the draw");
  }
  w.world.tables.Load<AxToDoGenerateItemTable>(gt);

  const std::vector<ToDoDrawItemGenInfo> infos = AxGetToDoDrawItemGenInfos();
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].GetId(), 7);
  EXPECT_EQ(infos[1].GetId(), 5);
  EXPECT_STREQ(infos[0].GetIcon(), "gem");
  EXPECT_STREQ(infos[0].GetDesc(), "a gem of the draw");
  const std::vector<ToDoDrawItemGenCond> conds = infos[1].GetConds();
  ASSERT_EQ(conds.size(), 2u);
  EXPECT_EQ(conds[0].GetType(), 50);
  EXPECT_EQ(conds[0].GetArg(), 51);
  EXPECT_EQ(conds[1].GetType(), 52);
  EXPECT_EQ(conds[1].GetArg(), 53);

  const ToDoDrawItemGenInfo none;
  EXPECT_EQ(none.GetId(), -1);
  EXPECT_STREQ(none.GetIcon(), "");
  EXPECT_TRUE(none.GetConds().empty());
  EXPECT_EQ(ToDoDrawItemGenCond().GetType(), -1);
  EXPECT_EQ(ToDoDrawItemGenCond().GetArg(), -1);
}

// The recommended items: visible, counted up to a maximum and not finished; available first, then
// the lower id among equals; at most n.
TEST(ToDoRecommendation, TheListTakesOpenCountedItemsInOrder) {
  ToDoWorld w({{1, 4, 0, 3, 3}, {2, 4, 0, 0, 2}}, {{103, 1, 1, 0, 0}, {101, 1, 9, 0, 0}, {102, 1, 1, 0, 0}, {104, 2, 1, 0, 0}});
  w.todo->InitList();
  const auto ids = [](const std::vector<ToDoModel>& models) {
    std::vector<int32_t> out;
    for (const ToDoModel& m : models) out.push_back(m.GetId());
    return out;
  };
  EXPECT_EQ(ids(w.todo->GetRecommendList(10)), (std::vector<int32_t>{102, 103, 101}));
  EXPECT_EQ(ids(w.todo->GetRecommendList(1)), (std::vector<int32_t>{102}));
  int32_t state = -1, first = -1;
  ASSERT_TRUE(w.todo->GetEntry(104, state, first));
  EXPECT_EQ(state, 0);
  EXPECT_EQ(first, 0);
  EXPECT_FALSE(w.todo->GetEntry(999, state, first));
}
