// The achievements of one stay in the world: the models and the tree built from tables 49 and 51,
// the server's completed list, the completion request (byte for byte, throttled), the answers
// with their level-up prompt, the notice event, the level rows and the reward texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "PlatformTest.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "zqproto.h"

namespace achievement_tests {

using tabletest::StoredTables;
using Ids = std::vector<int64_t>;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kTestKind = 5;

// A requirement kind whose states are met while their param1 is listed.
struct TestKind : AxIRequireCompound {
  static inline std::vector<int32_t> met;
  static inline Ids watchers;
  void Evaluate(AxAchRequireState& s) override {
    s.done = std::find(met.begin(), met.end(), s.param1) != met.end();
    s.current = s.done ? s.param2 : 0;
  }
  GeWindow* CreateWidget(const AxAchRequireState&) override { return nullptr; }
  void AddWatcher(int64_t id, int32_t) override { watchers.push_back(id); }
  void NotifyWatchers(int32_t) override {}
  void SetDone(AxAchRequireState& s) override {
    s.done = true;
    s.current = s.param2;
  }
};

// What the world was asked.
struct WorldRecord {
  static inline int effects = 0;
  static inline std::vector<std::string> hints;
  static inline bool panelVisible = false;
  static inline std::vector<std::string> panel;  // "entry 3", "progress 3", "show 3", "completed 3"
  static inline std::vector<int32_t> notified;
  static void Reset() {
    effects = 0, hints.clear(), panelVisible = false, panel.clear(), notified.clear();
  }
  static void Install() {
    Reset();
    AxAchWorldHooks h;
    h.playQuestFinishEffect = [] { ++effects; };
    h.addBattleHint = [](int32_t kind, const char* text) { hints.push_back(std::to_string(kind) + ":" + text); };
    h.isMainPanelVisible = [] { return panelVisible; };
    h.refreshEntry = [](int64_t id) { panel.push_back("entry " + std::to_string(id)); };
    h.refreshProgress = [](int64_t id) { panel.push_back("progress " + std::to_string(id)); };
    h.showAchievement = [](int64_t id) { panel.push_back("show " + std::to_string(id)); };
    h.showCompleted = [](const AxAchModelRef& r) { panel.push_back("completed " + std::to_string(r.GetId())); };
    h.notify = [](int32_t o) { notified.push_back(o); };
    SetAchWorldHooks(h);
  }
};

struct Row {
  int32_t id;
  int32_t category;
  int32_t points;
  int32_t next = 0;
  int32_t seriesMember = 0;
  int32_t requireKey = 0;  // 0: no requirement; else a test-kind requirement keyed so
  const char* name = "";
};

void PutLe(Bytes& b, size_t at, uint64_t v, int width) {
  for (int i = 0; i < width; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// ACTOR_ACHV_INFO with the given items (id, time) and count.
Bytes InitBody(const std::vector<std::pair<uint16_t, uint32_t>>& items, uint32_t count, size_t slots = 1024) {
  Bytes b(8 + slots * 6, 0);
  PutLe(b, 4, count, 4);
  for (size_t i = 0; i < items.size(); ++i) {
    PutLe(b, 8 + i * 6, items[i].first, 2);
    PutLe(b, 10 + i * 6, items[i].second, 4);
  }
  return b;
}
Bytes InitBody(const std::vector<std::pair<uint16_t, uint32_t>>& items) {
  return InitBody(items, uint32_t(items.size()));
}
Bytes CompleteBody(uint16_t id, uint32_t time) {
  Bytes b(6, 0);
  PutLe(b, 0, id, 2);
  PutLe(b, 2, time, 4);
  return b;
}

class AchievementTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::test::UseFakeClock(0, 100000);
    platform::test::CaptureDebugOutput(true);
    platform::test::ClearDebugOutput();
    TestKind::met.clear();
    TestKind::watchers.clear();
    WorldRecord::Install();
    // Texts of the string table: the key's short form with its conversions.
    lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
    ASSERT_EQ(luaL_dostring(L, "local t = {E_STRING_ACHV_LEVELUP_PROMPT = 'level %d', E_STRING_ACHV_BADGE_PROMPT = "
                               "'badge %s', E_STRING_ACHV_BADGE_DESC = '%s/%d/%d/%d', E_STRING_ACHV_REWARD_TITLE = "
                               "'title %s', E_STRING_ACHV_REWARD_ITEM = 'item %s'}\n"
                               "function GetStringTableString(k) return t[k] end"),
              0);
  }
  void TearDown() override {
    GetAchManager()->Clear();
    SetAchWorldHooks(AxAchWorldHooks());
    platform::test::CaptureDebugOutput(false);
  }

  // Table 49 from rows; types of table 51 and levels of table 52 (thresholds 0, 100, 300).
  void LoadAchievements(const std::vector<Row>& rows) {
    auto w = StoredTables::Writer<AxAchTable>();
    for (const Row& r : rows) {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, r.id);
      w.PutText(rec, 4, r.name);
      w.PutI32(rec, 8, r.seriesMember);
      w.PutI32(rec, 12, r.category);
      w.PutI32(rec, 16, r.points);
      w.PutText(rec, 20, std::string("desc ") + std::to_string(r.id));
      w.PutText(rec, 24, "icon" + std::to_string(r.id));
      w.PutI32(rec, 28, r.next);
      if (r.requireKey) {
        w.PutI32(rec, 40, kTestKind);
        w.PutI32(rec, 48, r.requireKey);
        w.PutI32(rec, 52, 50);
      }
    }
    tables.Load<AxAchTable>(w);
  }
  void LoadTypes(const std::vector<std::pair<int32_t, int32_t>>& rows) {
    auto w = StoredTables::Writer<AxAchTypeTable>();
    for (const auto& [id, parent] : rows) {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, id);
      w.PutI32(rec, 4, parent);
    }
    tables.Load<AxAchTypeTable>(w);
  }
  void LoadLevels() {
    auto w = StoredTables::Writer<AxAchLevelTable>();
    const std::pair<int32_t, const char*> rows[] = {{0, "bronze"}, {100, "silver"}, {300, "gold"}};
    int32_t level = 1;
    for (const auto& [threshold, badge] : rows) {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, level++);
      w.PutI32(rec, 4, threshold);
      w.PutText(rec, 8, badge);
    }
    tables.Load<AxAchLevelTable>(w);
  }
  // The standard world: 1 without requirements, the series 2 → 3 → 4, hidden 5, all under the
  // type tree 1 ← 2 ← 10 (the child's row first) and 1 ← 34.
  void LoadWorld() {
    LoadAchievements({{1, 10, 10, 0, 0, 0, "single"},
                      {2, 10, 10, 3, 0, 2, "A"},
                      {3, 10, 20, 4, 1, 3, "B"},
                      {4, 10, 30, 0, 1, 4, "C"},
                      {5, 34, 70, 0, 0, 5, "hidden"}});
    LoadTypes({{10, 2}, {2, 1}, {1, 0}, {34, 1}});
    LoadLevels();
    GetAchManager()->SetRequireKind(kTestKind, new TestKind);
    GetAchManager()->Init();
  }
  static Ids Collect(int32_t category) {
    Ids ids;
    AxAchCategoryProxy(category).CollectModels(ids);
    return ids;
  }
  static void Answer(uint16_t id, uint32_t time = 1234) {
    const Bytes b = CompleteBody(id, time);
    GetAchManager()->OnCompleteRsp(b.data(), int(b.size()));
  }
  static void SendInit(const Bytes& b) { GetAchManager()->OnInitAchv(b.data(), int(b.size())); }
  static std::vector<Bytes> Requests(RecordingNetSystem& net) {
    std::vector<Bytes> out;
    for (const auto& m : net.Sent())
      if (m.id == AMI_REQ_COMPLETE) out.emplace_back(m.body.begin(), m.body.begin() + std::min<size_t>(2, m.body.size()));
    return out;
  }

  RecordingScriptModule script{{"FireEvent"}};
  StoredTables tables;
};

TEST_F(AchievementTest, CompletedListMarksPushesAndRequestsOnce) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LoadWorld();
  // The models are in the map with their requirements watched; series members too.
  EXPECT_EQ(GetAchManager()->GetModels().size(), 5u);
  EXPECT_EQ(TestKind::watchers, (Ids{2, 3, 4, 5}));
  // A, B, an unknown id and C completed, 1 and 5 not: the latest keep the last three, newest first.
  SendInit(InitBody({{2, 11}, {3, 12}, {999, 13}, {4, 14}, {5, 0}}));
  EXPECT_TRUE(GetAchManager()->IsInitialised());
  EXPECT_EQ(Collect(0), (Ids{4, 999, 3}));
  for (auto [id, done] : {std::pair{1, false}, {2, true}, {3, true}, {4, true}, {5, false}})
    EXPECT_EQ(AxAchModelRef(id).IsCompleted(), done) << id;
  // Only the achievement without requirements asks to be completed: its 2-byte body, and on the
  // wire the packed length and id, then the selector and the id in the codec's order.
  EXPECT_EQ(Requests(net), (std::vector<Bytes>{{1, 0}}));
  ASSERT_FALSE(net.SentWire().empty());
  const Bytes& wire = net.SentWire().back();
  ASSERT_EQ(wire.size(), 26u);
  EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 6), (Bytes{0, 0, 0, 26, 0x1d, 0x4e}));
  EXPECT_EQ(Bytes(wire.end() - 4, wire.end()), (Bytes{0x1d, 0x4e, 0, 1}));
  // The whole tree was counted: root 1 holds the leaf 10 (single, series) and the hidden 34.
  EXPECT_EQ(AxAchCategoryProxy(1).GetPoints(), 60);
  EXPECT_EQ(AxAchCategoryProxy(1).GetFinishedCount(), 3);
  // A second list in the same stay changes nothing.
  net.Clear();
  SendInit(InitBody({{5, 20}, {1, 20}}));
  EXPECT_FALSE(AxAchModelRef(5).IsCompleted());
  EXPECT_TRUE(Requests(net).empty());
}

TEST_F(AchievementTest, CompletedListReadsAtMost1024ItemsAndRefusesShortBodies) {
  LoadWorld();
  SendInit(Bytes(7, 0));
  EXPECT_FALSE(GetAchManager()->IsInitialised()) << "a short body counts as missing";
  // 2000 announced over a longer body: the item after the 1024th is not read.
  std::vector<std::pair<uint16_t, uint32_t>> items(1025, {999, 0});
  items[1024] = {5, 77};
  SendInit(InitBody(items, 2000, 2000));
  EXPECT_TRUE(GetAchManager()->IsInitialised());
  EXPECT_FALSE(AxAchModelRef(5).IsCompleted());
  // A count beyond the body reads only the items that are there.
  GetAchManager()->Clear();
  GetAchManager()->Init();
  SendInit(InitBody({{5, 77}}, 1000, 1));
  EXPECT_TRUE(AxAchModelRef(5).IsCompleted());
}

TEST_F(AchievementTest, RequestsAreThrottledRefusalsLoggedAndWideIdsNeverSent) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LoadAchievements({{1, 10, 10}, {70000, 10, 10}});
  GetAchManager()->Init();
  SendInit(InitBody({}));
  EXPECT_EQ(Requests(net), (std::vector<Bytes>{{1, 0}}));
  EXPECT_NE(platform::test::DebugOutput().find("成就编号超出请求范围"), std::string::npos);
  // Met again within 5 s: no second request; after 5 s one more.
  AxAchModelRef(1).Evaluate();
  EXPECT_EQ(Requests(net).size(), 1u);
  platform::test::SetTickCount(100000 + 5000);
  AxAchModelRef(1).Evaluate();
  AxAchModelRef(70000).Evaluate();
  EXPECT_EQ(Requests(net).size(), 2u);
  // A refused send writes its line and is tried again at the next evaluation.
  platform::test::ClearDebugOutput();
  net.SetConnected(false);
  platform::test::SetTickCount(100000 + 10000);
  AxAchModelRef(1).Evaluate();
  EXPECT_NE(platform::test::DebugOutput().find("完成成就请求失败!\n"), std::string::npos);
  EXPECT_EQ(platform::test::DebugOutput().find("成就编号超出请求范围"), std::string::npos) << "logged once";
  net.SetConnected(true);
  net.Clear();
  AxAchModelRef(1).Evaluate();
  EXPECT_EQ(Requests(net).size(), 1u);
}

TEST_F(AchievementTest, AnswersCompleteAndPromptOnlyWhenTheLevelRises) {
  LoadWorld();
  SendInit(InitBody({{1, 1}, {2, 2}}));  // 20 points: level 1
  struct Step {
    uint16_t id;
    uint32_t time;
    bool visible;
    int effects;  // after the step
    std::vector<std::string> hints;
    std::vector<std::string> panel;
    Ids latest;  // newest first
  };
  const Step steps[] = {
      {5, 0, true, 0, {}, {}, {2, 1}},                                        // time 0: nothing
      {5, 9, false, 0, {}, {"completed 5"}, {5, 2, 1}},                       // 90 points: no level
      {3, 9, true, 1, {"10:level 2", "10:badge silver"}, {"entry 3", "completed 3"}, {3, 5, 2}},  // 110
      {3, 9, false, 1, {}, {"completed 3"}, {3, 3, 5}},                       // again: pushed again
      {999, 9, false, 1, {}, {"completed -1"}, {999, 3, 3}},                  // unknown id
  };
  std::vector<std::string> hints, panel;
  size_t notices = 0;
  for (const Step& s : steps) {
    WorldRecord::panelVisible = s.visible;
    Answer(s.id, s.time);
    hints.insert(hints.end(), s.hints.begin(), s.hints.end());
    panel.insert(panel.end(), s.panel.begin(), s.panel.end());
    notices += s.time ? 1 : 0;
    EXPECT_EQ(WorldRecord::effects, s.effects) << s.id;
    EXPECT_EQ(WorldRecord::hints, hints) << s.id;
    EXPECT_EQ(WorldRecord::panel, panel) << s.id;
    EXPECT_EQ(Collect(0), s.latest) << s.id;
    EXPECT_EQ(WorldRecord::notified, std::vector<int32_t>(notices, 11)) << s.id;
  }
  EXPECT_TRUE(AxAchModelRef(5).IsCompleted());
  EXPECT_EQ(AxAchCategoryProxy(1).GetPoints(), 110);
}

// The notice event's AxIdType argument, read from the script object.
std::optional<uint64_t> IdArg(const LuaRecorder::Value& v) {
  if (v.type != LUA_TUSERDATA || !v.pointer) return std::nullopt;
  const auto* ud = static_cast<const ScriptBindUserdata*>(v.pointer);
  return ud->ptr ? std::optional<uint64_t>(static_cast<const AxIdType*>(ud->ptr)->ToValue()) : std::nullopt;
}

TEST_F(AchievementTest, NoticesReachTheScriptsWithTheNameOrEmptyAndMinusOne) {
  LoadWorld();
  for (auto [id, name, sent] : {std::tuple{uint16_t(2), "A", int64_t(2)}, {uint16_t(999), "", int64_t(-1)}}) {
    script.Recorder().Clear();
    Bytes b(38, 0);
    PutLe(b, 0, 0x1122334455667788ull, 8);
    std::memcpy(&b[8], "0123456789abcdefXX", 16);  // a full 16-byte name, unterminated
    PutLe(b, 24, 0x99ull, 8);
    PutLe(b, 32, 4321, 4);
    PutLe(b, 36, id, 2);
    GetAchManager()->OnCompleteNotice(b.data(), int(b.size()));
    const auto events = script.Events("PlayerAchvmentCompleteNofity");
    ASSERT_EQ(events.size(), 1u);
    const auto& a = events[0].args;
    ASSERT_EQ(a.size(), 7u);
    EXPECT_EQ(a[2].text, "0123456789abcdef");
    EXPECT_EQ(a[4].text, name);
    EXPECT_EQ(a[6].number, 4321.0);
    if (auto actor = IdArg(a[1])) { EXPECT_EQ(*actor, 0x1122334455667788ull); }
    if (auto family = IdArg(a[3])) { EXPECT_EQ(*family, 0x99ull); }
    if (auto achv = IdArg(a[5])) { EXPECT_EQ(*achv, uint64_t(sent)); }
  }
  EXPECT_FALSE(AxAchModelRef(2).IsCompleted()) << "the notice changes no state";
  script.Recorder().Clear();
  GetAchManager()->OnCompleteNotice(Bytes(37, 0).data(), 37);
  EXPECT_TRUE(script.Events("PlayerAchvmentCompleteNofity").empty());
}

TEST_F(AchievementTest, TreeSeriesHiddenAndOrdering) {
  LoadWorld();
  SendInit(InitBody({{2, 1}}));
  // One step done: the series shows it and the next; counts one more than done.
  EXPECT_EQ(Collect(10), (Ids{2, 1, 3})) << "completed first, then ascending id";
  EXPECT_EQ(AxAchCategoryProxy(10).GetCount(), 3);  // single + series of 2 visited
  EXPECT_EQ(Collect(34), Ids{}) << "hidden until completed";
  EXPECT_EQ(AxAchCategoryProxy(34).GetCount(), 0);
  // All three and the hidden one done.
  for (uint16_t id : {3, 4, 5}) Answer(id);
  EXPECT_EQ(Collect(10), (Ids{4, 1}));
  AxAchModelRef c(4);
  EXPECT_EQ(c.GetPoints(), 60) << "the latest step carries the series' points";
  ASSERT_NE(c.GetRequireStates(), nullptr);
  ASSERT_EQ(c.GetRequireStates()->size(), 2u);
  EXPECT_EQ((*c.GetRequireStates())[0].current, 2);
  EXPECT_EQ((*c.GetRequireStates())[1].text, "desc 3");
  EXPECT_EQ((*c.GetRequireStates())[1].kind, 43);
  EXPECT_EQ(AxAchCategoryProxy(34).GetCount(), 1);
  EXPECT_EQ(Collect(34), Ids{5});
  EXPECT_EQ(AxAchCategoryProxy(1).GetPoints(), 130);
  // Sorting C (open, 3), A (done, 5), B (done, 2) gives B, A, C.
  GetAchManager()->Clear();
  LoadAchievements({{3, 7, 1}, {5, 7, 1}, {2, 7, 1}});
  GetAchManager()->Init();
  SendInit(InitBody({{5, 1}, {2, 1}}));
  EXPECT_EQ(Collect(7), (Ids{2, 5, 3}));
  // Push of A, B, C, D keeps D, C, B.
  AxAchCategoryLastest latest;
  for (int64_t id : {1, 2, 3, 4}) latest.Push(id);
  Ids kept;
  latest.CollectModels(kept);
  EXPECT_EQ(kept, (Ids{4, 3, 2}));
}

TEST_F(AchievementTest, LoopingTablesEndAndOpenLatestFollowsCompletedSteps) {
  // A series whose last step points back at its first, and type rows that name each other.
  LoadAchievements({{1, 10, 1, 2}, {2, 10, 1, 3, 1}, {3, 10, 1, 1, 1}});
  LoadTypes({{20, 21}, {21, 20}, {10, 20}});
  GetAchManager()->Init();
  SendInit(InitBody({{1, 1}, {2, 1}}));
  EXPECT_EQ(Collect(10), (Ids{2, 3}));
  AxAchCategoryProxy(21).Refresh();
  EXPECT_EQ(AxAchCategoryProxy(21).GetCount(), 3) << "21 holds 20, which holds 10; the loop link is left out";
  AxAchModelRef(1).OpenLatestInSeries();
  AxAchModelRef(3).OpenLatestInSeries();
  Answer(3);
  AxAchModelRef(1).OpenLatestInSeries();  // every step done: the chain loops and ends
  EXPECT_EQ(WorldRecord::panel, (std::vector<std::string>{"show 2", "show 2", "completed 3", "show 1"}));
}

TEST_F(AchievementTest, LevelRowsAndRewards) {
  LoadLevels();
  struct Case {
    int32_t points, level, next;
    const char* badge;
  };
  for (const Case& c : {Case{-5, 1, 100, "bronze"}, Case{0, 1, 100, "bronze"}, Case{99, 1, 100, "bronze"},
                        Case{100, 2, 300, "silver"}, Case{299, 2, 300, "silver"}, Case{300, 3, 300, "gold"},
                        Case{5000, 3, 300, "gold"}}) {
    AxAchLevelInfo info(c.points);
    EXPECT_EQ(info.GetLevel(), c.level) << c.points;
    EXPECT_EQ(info.GetNextThreshold(), c.next) << c.points;
    EXPECT_STREQ(info.GetBadgeName(), c.badge) << c.points;
  }
  EXPECT_EQ(AxAchLevelInfo(150).GetBadgeDesc(), "silver/2/150/300");
  tables.Remove<AxAchLevelTable>();
  EXPECT_EQ(AxAchLevelInfo(150).GetLevel(), 0);
  EXPECT_EQ(AxAchLevelInfo(150).GetBadgeDesc(), "");

  // Rewards: a title (kind 1), goods missing from table 11 (kind 2) and kind 3.
  auto titles = StoredTables::Writer<AxTitleTable>();
  const size_t t = titles.AddRecord();
  titles.PutI32(t, 0, 7);
  titles.PutText(t, 4, "hero");
  titles.PutText(t, 16, "a hero's title");
  tables.Load<AxTitleTable>(titles);
  auto w = StoredTables::Writer<AxAchTable>();
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, 1);
  w.PutText(rec, 24, "cup");
  w.PutI32(rec, 16, 15);
  w.PutI32(rec, 32, 1);
  const int32_t rewards[3][2] = {{1, 7}, {2, 123456}, {3, 7}};
  for (int i = 0; i < 3; ++i) {
    w.PutI32(rec, uint32_t(296 + 12 * i), rewards[i][0]);
    w.PutI32(rec, uint32_t(300 + 12 * i), rewards[i][1]);
  }
  tables.Load<AxAchTable>(w);
  GetAchManager()->Init();
  AxAchModelRef ref(1);
  ASSERT_NE(ref.GetRewardTexts(), nullptr);
  ASSERT_EQ(ref.GetRewardTexts()->size(), 3u);
  EXPECT_EQ((*ref.GetRewardTexts())[1].text, "") << "goods missing";
  EXPECT_EQ((*ref.GetRewardTexts())[2].text, "");
  EXPECT_EQ((*ref.GetRewardTexts())[2].tip, "");
  const AxAchInfo info = ref.MakeInfo();
  EXPECT_EQ(info.id, 1);
  EXPECT_TRUE(info.displayMark);
  EXPECT_EQ(info.iconPath, "icons/cup.tga");
  EXPECT_EQ(info.pointsText, "15");
  EXPECT_EQ(info.rewards, (std::vector<std::pair<std::string, std::string>>{{"title hero", "a hero's title"}}));
  AxAchInfo filled;
  filled.id = 5;
  EXPECT_FALSE(AxAchModelRef(42).FillInfo(filled));
  EXPECT_EQ(filled.id, 0);
}

}  // namespace achievement_tests
