// Player against player: the PK mode cycle and its request, the kill and gem notices, souls and
// legal defences, and the fights with other players counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"

extern "C" {
#include <lauxlib.h>
}

namespace pvptest {

// SetUp makes base info records for the first three ids but none for kBystander, so it can stand
// for a player the client has no record of.
constexpr uint64_t kMe = 0x100, kRival = 0x200, kMonster = 0x300, kBystander = 0x400;
// Answers the isGameplayOpen hook for gameplay 2; the mode cycle cases flip it between calls.
bool g_gameplay2 = false;
// One trace shared by the hooks of both fixtures below. Entries keep call order, so comparing the
// whole vector checks the order as well as the content.
std::vector<std::string> g_log;

// Keeps each chat line as its channel, a space and the text, so an expected line such as "19
// E_STRING_..." checks both at once.
class ChatRecorder : public GameInterface {
public:
  void AddChatText(const char* text, int32_t channel) override {
    lines.push_back(std::to_string(channel) + " " + text);
  }
  std::vector<std::string> lines;
};

// Fixture that replaces the world around AxPVPSystem with hooks writing to g_log. The main player
// id, the hooks and the game interface are process-wide, so SetUp installs them for each test and
// TearDown takes them back.
class PVPSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetTestMainPlayerId(kMe);
    for (auto [id, name] : {std::pair{kMe, "me"}, std::pair{kRival, "rival"}, std::pair{kMonster, "wolf"}})
      GetOrCreateBaseInfoData(id)->SetName(name);
    // The string table is stubbed to return the key followed by two %s. A notice then shows which
    // arguments were filled in: one argument leaves the second placeholder standing, as in
    // "(rival,%s)".
    ASSERT_EQ(luaL_dostring(GeLuaCall::GetState(), "function GetStringTableString(k) return k .. '(%s,%s)' end"), 0);
    SetGameInterface(&chat);
    PVPWorldHooks hooks;
    // Being another player is decided here by id alone, so kBystander passes without a record
    // while kMonster fails in spite of having one.
    hooks.isOtherPlayer = [](uint64_t id) { return id == kRival || id == kBystander; };
    hooks.isGameplayOpen = [](int32_t id) { return id != 2 || g_gameplay2; };
    hooks.showPKMode = [](int32_t mode) { g_log.push_back("head " + std::to_string(mode)); };
    hooks.setPostProcess = [](int32_t effect, float value) {
      g_log.push_back("post " + std::to_string(effect) + " " + std::to_string(int(value)));
    };
    hooks.soulFly = [](uint64_t from, uint64_t to, float a, float b) {
      char text[96];
      // Ids are printed in hex, so a flight from kMe to kRival reads "soul 100>200".
      std::snprintf(text, sizeof text, "soul %llx>%llx %g %g", (unsigned long long)from, (unsigned long long)to, a, b);
      g_log.push_back(text);
    };
    hooks.goodsName = [](uint32_t tid) { return "gem" + std::to_string(tid); };
    hooks.itemName = [](uint32_t tid) { return "item" + std::to_string(tid); };
    SetPVPWorldHooks(hooks);
    // Globals outlive a test within the process; without this reset the exact comparisons of g_log
    // would see entries of earlier tests.
    g_log.clear();
    g_gameplay2 = false;
  }
  void TearDown() override {
    SetPVPWorldHooks(PVPWorldHooks());
    // The interface pointer refers to the chat member, which dies with the fixture, so it must be
    // cleared here.
    SetGameInterface(nullptr);
    SetTestMainPlayerId(0);
  }
  // The mode is stored as one unsigned byte, which is why the cases can use 200 but nothing above
  // 255.
  void SetMode(int32_t mode) { GetOrCreateBaseInfoData(kMe)->SetPk(uint8_t(mode), 0, 0, 0); }

  tabletest::StoredTables tables;
  RecordingScriptModule scripts{{"FireEvent"}};
  ChatRecorder chat;
  AxPVPSystem pvp;
};

// Reads the request back from the recorded body: player id at byte 0, old mode at 8, new mode at
// 12.
TEST_F(PVPSystemTest, TheCycleSkipsModesThePlayerMayNotChooseAndSendsTheChange) {
  // Mode 8 can be chosen only while gameplay 2 is open: forward from 5 gives 8 when it is open and
  // wraps to 1 when it is closed, and backward from 1 gives 8 or 5 likewise. Mode 4 is passed
  // over, so 3 steps forward to 5.
  const struct {
    int32_t mode;
    bool forward, gameplay2;
    int32_t sent;  // -1: nothing
  } kCases[] = {
      {5, true, false, 1}, {5, true, true, 8},  {1, false, false, 5}, {1, false, true, 8},
      {3, true, false, 5}, {8, true, true, 1},  {0, false, false, 5}, {9, true, false, 1},
      {200, true, false, 1},  {12, false, false, 5},  // modes outside 0-9 step on and wrap
  };
  RecordingNetSystem net;
  for (const auto& c : kCases) {
    net.Clear();
    SetMode(c.mode);
    g_gameplay2 = c.gameplay2;
    pvp.ChangePVPMode(c.forward);
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), 1u) << c.mode << c.forward << c.gameplay2;
    EXPECT_EQ(sent[0].id, SCENE_MSGID_PK_CHANGE_MODE_REQ);
    // Checked with ASSERT because the reads below would otherwise run past a body that is too
    // short.
    ASSERT_GE(sent[0].body.size(), AxPVPSystem::kModeChangeSize);
    EXPECT_EQ(GetLeU64(sent[0].body.data(), 0), kMe);
    // For mode 200 the stored byte is 0xC8, which goes out as -56. The smaller modes are unchanged
    // by the sign extension.
    EXPECT_EQ(GetLeI32(sent[0].body.data(), 8), int8_t(c.mode)) << "the byte, sign-extended";
    EXPECT_EQ(GetLeI32(sent[0].body.data(), 12), c.sent) << c.mode << c.forward << c.gameplay2;
  }
  net.Clear();
  SetMode(3);
  pvp.SetPVPMode(3);
  EXPECT_TRUE(net.Sent().empty()) << "the current mode sends nothing";
  // All three calls must return quietly when the main player has no record, the display refresh
  // included.
  SetTestMainPlayerId(kBystander);  // no record
  pvp.ChangePVPMode(true);
  pvp.SetPVPMode(2);
  pvp.RefreshPKModeDisplay();
  EXPECT_TRUE(net.Sent().empty());
  SetTestMainPlayerId(kMe);
  pvp.RefreshPKModeDisplay();
  // g_log is not cleared within this test, so the single entry also shows that none of the mode
  // changes above touched the head display by themselves.
  EXPECT_EQ(g_log, (std::vector<std::string>{"head 3"}));
}

TEST_F(PVPSystemTest, KillsAndPkResultsBecomeNoticesEventsAndCounts) {
  // One row: the call to make, then the chat lines, kill count, g_log entries and number of
  // RoleLegalDefEvent events it must leave behind.
  struct Case {
    const char* what;
    std::function<void(AxPVPSystem&)> act;
    std::vector<std::string> chat;
    int32_t kills;
    std::vector<std::string> log;
    size_t events;
  };
  // A kill counts only if the victim is another player and has a record: kRival gives notice and
  // count, kBystander a notice with an empty name and no count, kMonster neither. For gems the
  // wording depends on the side the main player is on, and a fight between two others stays
  // silent.
  const Case cases[] = {
      {"I kill a player", [](AxPVPSystem& p) { p.OnKill(kRival); }, {"19 E_STRING_PVP_KILL_OTHER(rival,%s)"}, 1, {}, 0},
      {"I kill an NPC", [](AxPVPSystem& p) { p.OnKill(kMonster); }, {}, 0, {}, 0},
      {"a player kills me", [](AxPVPSystem& p) { p.OnKilledBy(kRival); }, {"19 E_STRING_PVP_KILLED_BY_OTHER(rival,%s)"}, 0, {}, 0},
      {"an NPC kills me", [](AxPVPSystem& p) { p.OnKilledBy(kMonster); }, {}, 0, {}, 0},
      {"a player without a record: a notice, no count", [](AxPVPSystem& p) { p.OnKill(kBystander); },
       {"19 E_STRING_PVP_KILL_OTHER(,%s)"}, 0, {}, 0},
      {"I destroy a gem", [](AxPVPSystem& p) { p.OnPkResult(kMe, "me", kRival, "victim", 9, 7); },
       {"19 E_STRING_PVP_DESTROY_OTHER_GAM(victim,gem9)"}, 0, {}, 0},
      {"my gem destroyed", [](AxPVPSystem& p) { p.OnPkResult(kRival, "rival", kMe, "me", 9, 7); },
       {"19 E_STRING_PVP_GAM_DESTROYED_BY_OTHER(item7,gem9)"}, 0, {}, 0},
      {"a gem between two others", [](AxPVPSystem& p) { p.OnPkResult(kRival, "rival", kBystander, "x", 9, 7); },
       {}, 0, {}, 0},
      {"a soul flies from the one who dropped it", [](AxPVPSystem& p) { p.OnSoulTransfer(kMe, kRival, 3, 2); }, {}, 0,
       {"soul 100>200 0.6 1"}, 0},
      {"my legal defence", [](AxPVPSystem& p) { p.OnLegalDefence(kRival, kMe); }, {}, 0, {}, 1},
      {"someone else's legal defence", [](AxPVPSystem& p) { p.OnLegalDefence(kRival, kBystander); }, {}, 0, {}, 0},
  };
  for (const Case& c : cases) {
    // A new system for each row, since the kill count adds up over the life of the object.
    AxPVPSystem fresh;
    chat.lines.clear(), g_log.clear();
    scripts.Recorder().Clear();
    c.act(fresh);
    EXPECT_EQ(chat.lines, c.chat) << c.what;
    EXPECT_EQ(fresh.GetKillValidPlayerCount(), c.kills) << c.what;
    EXPECT_EQ(g_log, c.log) << c.what;
    const auto events = scripts.Events("RoleLegalDefEvent");
    ASSERT_EQ(events.size(), c.events) << c.what;
  }
  // Without a main player nothing is told.
  SetTestMainPlayerId(0);
  chat.lines.clear();
  pvp.OnKill(kRival);
  pvp.OnKilledBy(kRival);
  // Id 0 is now also the main player id, so a plain comparison would take this for the player's
  // own deed. The legal defence below probes the same with 0 as the second id.
  pvp.OnPkResult(0, "", kRival, "rival", 9, 7);
  pvp.OnLegalDefence(kRival, 0);
  EXPECT_TRUE(chat.lines.empty());
  // The recorder was last cleared in the final row of the loop, which fires no such event, so an
  // event found here could only come from the calls just above.
  EXPECT_TRUE(scripts.Events("RoleLegalDefEvent").empty());
}

// Of the four hits, kRival and kBystander count and give 2; the monster and the player himself do
// not. Unlike a kill, a hit needs no record of the other player.
TEST_F(PVPSystemTest, OnlyOtherPlayersHitsCountAndTheDeathEffectSwitchesEffectEight) {
  pvp.OnCombatWith(kRival);
  pvp.OnCombatWith(kMonster);
  pvp.OnCombatWith(kMe);
  pvp.OnCombatWith(kBystander);
  EXPECT_EQ(pvp.GetAttackedByPlayerCount(), 2);
  pvp.ToggleDeadEffect(true);
  // Leaving the world must switch the effect off again, which is the second entry, "post 8 0".
  pvp.OnLeaveWorld();
  EXPECT_EQ(g_log, (std::vector<std::string>{"post 8 1", "post 8 0"}));
}

}  // namespace pvptest

namespace pvptest {

// The server's closed list and the scripts' switches.
TEST_F(PVPSystemTest, BlacklistsCloseGameplaysOfOneToTenAndReportEveryState) {
  // Runs two closed lists and one script switch in sequence; each step builds on the states left
  // by the one before.
  AxGameplayManager gameplays;
  // Returns the reported (id, state) pairs, which follow the event name in the arguments, and
  // clears the recorder, so each call sees only what was fired since the previous one.
  const auto states = [this] {
    std::vector<std::pair<int, int>> out;
    for (const auto& e : scripts.Events("GameplayStatusChange"))
      out.emplace_back(int(e.args[1].number), int(e.args[2].number));
    scripts.Recorder().Clear();
    return out;
  };
  EXPECT_TRUE(gameplays.IsGameplayOpen(77)) << "an id never set is open";
  // 12 lies outside 1 to 10: it stays open and is not reported, while 3 is closed.
  const int32_t list[] = {3, 12};
  gameplays.OnBlacklist(list, 2);
  EXPECT_FALSE(gameplays.IsGameplayOpen(3));
  EXPECT_TRUE(gameplays.IsGameplayOpen(12));
  EXPECT_EQ(states(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 1},
                                                        {8, 1}, {9, 1}, {10, 1}}));
  gameplays.SetGameplayStatus(42, 0);
  EXPECT_EQ(states(), (std::vector<std::pair<int, int>>{{42, 0}}));
  const int32_t second[] = {2};
  gameplays.OnBlacklist(second, 1);
  // Ten reports for 1 to 10 plus one for 42, which SetGameplayStatus added. Gameplay n stands at
  // index n - 1, and 42 comes last at index 10.
  const auto reported = states();
  ASSERT_EQ(reported.size(), 11u) << "42 is kept across resets";
  EXPECT_EQ(reported[1], (std::pair<int, int>{2, 0}));
  EXPECT_EQ(reported[2], (std::pair<int, int>{3, 1})) << "a later list replaces the closed set";
  EXPECT_EQ(reported[10], (std::pair<int, int>{42, 0}));
}

}  // namespace pvptest

namespace pvptest {

TEST(CountLimitManager, FullSyncsFillTheCountsAndChangesOnlyStoreKnownIds) {
  NiPointer<AxCountLimitManager> limits = new AxCountLimitManager();
  // 1028 bytes are a 4-byte record count and 512 counts of two bytes each.
  std::vector<uint8_t> body(1028, 0);
  PutLeU32(body.data(), 0, 4);
  // Stores 10, 11, 12 and 0xfffe for ids 0 to 3. Id 0 still reads as 0 afterwards, and 0xfffe
  // reads as -2.
  for (uint32_t i = 0; i < 4; ++i) PutLeU16(body.data(), 4 + 2 * i, i == 3 ? 0xfffe : 10 + i);
  limits->OnCountLimitFullSync(body.data(), body.size());
  EXPECT_EQ(limits->GetCount(0), 0) << "index 0 is never read";
  EXPECT_EQ(limits->GetCount(2), 12);
  EXPECT_EQ(limits->GetCount(3), -2) << "sign-extended";
  EXPECT_EQ(limits->GetCount(4), 0);
  limits->OnCountLimitChangeSync(2, 7);
  // Neither change may be stored: id 0 is never used, and id 4 is one past the four records of the
  // last full sync.
  limits->OnCountLimitChangeSync(0, 9);
  limits->OnCountLimitChangeSync(4, 9);
  EXPECT_EQ(limits->GetCount(2), 7);
  EXPECT_EQ(limits->GetCount(4), 0) << "the array never grows on a change";
  // The claimed count is far above what either body holds. With 10 bytes there is room for (10 -
  // 4) / 2 = 3 records, ids 0 to 2, so id 2 goes from 7 back to 12 and id 3 loses its old -2.
  PutLeU32(body.data(), 0, 100000);
  limits->OnCountLimitFullSync(body.data(), 10);
  EXPECT_EQ(limits->GetCount(2), 12) << "a short body: the counts it holds";
  EXPECT_EQ(limits->GetCount(3), 0);
  limits->OnCountLimitFullSync(body.data(), body.size());
  EXPECT_EQ(limits->GetCount(511), 0);
  EXPECT_EQ(limits->GetCount(512), 0) << "at most 512 records";
}

TEST(CountLimitManager, TheTableGivesTypeAndMaximumAndALimitWithoutARowIsNotValid) {
  tabletest::StoredTables tables;
  NiPointer<AxCountLimitManager> limits = new AxCountLimitManager();
  std::vector<uint8_t> body(1028, 0);
  // Six records make ids 0 to 5 known; the one at byte 4 + 2 * 5 = 14 gives id 5 a used count of
  // 3.
  PutLeU32(body.data(), 0, 6);
  PutLeU16(body.data(), 4 + 2 * 5, 3);
  limits->OnCountLimitFullSync(body.data(), body.size());
  EXPECT_EQ(limits->GetMaxCount(5), 0) << "no table";
  auto w = tabletest::StoredTables::Writer<AxCountLimitTable>();
  const size_t r = w.AddRecord();
  // Row layout as the manager reads it: id at byte 0, type at 4 and the maximum at 8, the last
  // only 16 bits wide.
  w.PutI32(r, 0, 5);
  w.PutI32(r, 4, 2);
  w.PutI16(r, 8, 10);
  tables.Load<AxCountLimitTable>(w);
  EXPECT_EQ(limits->GetMaxCount(5), 10);
  EXPECT_EQ(limits->GetMaxCount(6), 0);
  const AxCountLimitInfo info = limits->GetLimitInfo(5);
  EXPECT_TRUE(info.valid);
  EXPECT_EQ(info.type, 2);
  EXPECT_EQ(info.usedCount, 3);
  EXPECT_EQ(info.maxCount, 10);
  const AxCountLimitInfo none = limits->GetLimitInfo(6);
  EXPECT_FALSE(none.valid);
  // 4 is the type reported when the table has no row for the id, so callers have to look at valid
  // and not at the type.
  EXPECT_EQ(none.type, 4);
  EXPECT_EQ(none.maxCount, 0);
}

// Fixture for CampSystem that logs each view refresh, hint, effect and sound in g_log. canAnnounce
// is fixed to true, so silence in these tests has to come from the system's own rules.
class CampTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetTestMainPlayerId(kMe);
    g_log.clear();
    CampWorldHooks hooks;
    hooks.refreshViews = [] { g_log.push_back("views"); };
    hooks.canAnnounce = [] { return true; };
    hooks.battleHint = [](int32_t kind, const char* camp, int32_t value, const char* text) {
      // Null texts are written as "-", because building a std::string from a null pointer is
      // undefined.
      g_log.push_back("hint " + std::to_string(kind) + " " + (camp ? camp : "-") + " " + std::to_string(value) + " " +
                      (text ? text : "-"));
    };
    hooks.playMainEffect = [](const char* file) { g_log.push_back(std::string("effect ") + file); };
    hooks.playSound = [](int32_t id) { g_log.push_back("sound " + std::to_string(id)); };
    SetCampWorldHooks(hooks);
    // Only camp 1 gets a row; asking for the name of camp 2 therefore gives null.
    auto camps = tabletest::StoredTables::Writer<AxCampInfoTable>();
    const size_t r = camps.AddRecord();
    camps.PutI32(r, 0, 1);
    camps.PutText(r, 4, "Sun");
    tables.Load<AxCampInfoTable>(camps);
  }
  void TearDown() override {
    // The listener is static and may point to this fixture's camps member, so it has to be unset
    // before that member is destroyed.
    GeBaseInfoData::SetPrestigeListener(nullptr);
    SetCampWorldHooks(CampWorldHooks());
    SetTestMainPlayerId(0);
  }
  // Table 48 from (key, level, threshold) rows, each named "L<level>".
  void Levels(const std::vector<std::array<int32_t, 3>>& rows) {
    auto w = tabletest::StoredTables::Writer<AxPrestigeThresHoldTable>();
    for (const auto& [key, level, threshold] : rows) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, key);
      w.PutText(r, 4, "L" + std::to_string(level));
      w.PutI32(r, 8, threshold);
    }
    tables.Load<AxPrestigeThresHoldTable>(w);
  }
  tabletest::StoredTables tables;
  RecordingScriptModule scripts{{"FireEvent"}};
  CampSystem camps;
};

TEST_F(CampTest, ValuesFallIntoLevelsWithProgressAndRange) {
  // A level spans from its own threshold to that of the next row present. With 100 and 300, value
  // 150 is level 1, 50 into a range of 200. With keys 0, 2 and 4, the same value lies between 100
  // and 200, 50 into a range of 100. The last row has no next one, so 500 over a last threshold of
  // 100 falls outside.
  const struct {
    std::vector<std::array<int32_t, 3>> rows;
    int32_t value, level, progress, range;
    const char* name;
    int32_t levelOfValue;
  } kCases[] = {
      {{{0, 0, 0}, {1, 1, 100}, {2, 2, 300}, {3, 3, 1000}}, 150, 1, 50, 200, "L1", 1},
      {{{0, 0, -300}, {1, 1, -100}, {2, 2, 0}}, -250, 0, 149, 200, "L0", 0},
      {{{0, 0, 0}, {1, 1, 100}}, -5, 7, -9, -9, "未知", -1},   // below the first
      {{{0, 0, 0}, {1, 1, 100}}, 500, 7, -9, -9, "未知", -1},  // past the last
      {{{0, 0, 0}, {2, 2, 100}, {4, 4, 200}}, 150, 2, 50, 100, "L2", 2},  // missing keys skipped
  };
  GeBaseInfoData* me = GetOrCreateBaseInfoData(kMe);
  for (const auto& c : kCases) {
    Levels(c.rows);
    me->SetPrestigeValues(3, c.value, c.value);
    // -9 marks the outputs as untouched. Outside the levels GetPrestigeInfo returns 7 and leaves
    // both alone but still sets the name, whereas LevelOfValue answers -1 for the same value.
    int32_t progress = -9, range = -9;
    std::string name;
    EXPECT_EQ(camps.GetPrestigeInfo(3, progress, range, name), c.level) << c.value;
    EXPECT_EQ(progress, c.progress) << c.value;
    EXPECT_EQ(range, c.range) << c.value;
    EXPECT_EQ(name, c.name) << c.value;
    EXPECT_EQ(CampSystem::LevelOfValue(c.value), c.levelOfValue) << c.value;
  }
  EXPECT_EQ(camps.GetPrestigeLevel(41), -1);
  // The numbers are those of camps above the given level: above 0 there is only camp 3, and above
  // -1 there are all 40. The levels are those of the last case's table, with camp 3 at 150.
  EXPECT_EQ(camps.CountCampsAtLevel(0), 1) << "camp 3 stands at 2, the others at 0";
  EXPECT_EQ(camps.CountCampsAtLevel(-1), 40);
  EXPECT_STREQ(CampSystem::GetCampName(1), "Sun");
  EXPECT_EQ(CampSystem::GetCampName(2), nullptr);
}

TEST_F(CampTest, TheFirstSyncIsSilentAndLaterChangesAreAnnouncedForOpenCamps) {
  Levels({{0, 0, 0}, {1, 1, 100}, {2, 2, 300}});
  GeBaseInfoData::SetPrestigeListener(&camps);
  GeBaseInfoData* me = GetOrCreateBaseInfoData(kMe);
  // Both records are given their ids so that a change can be told apart by its owner; the rival's
  // change near the end must log nothing.
  me->SetId(kMe);
  GetOrCreateBaseInfoData(kRival)->SetId(kRival);
  std::array<GeBaseInfoData::PrestigeEntry, GeBaseInfoData::kCampCount> all{};
  // Entry 0 belongs to camp 1: state 1, which is open, with value 50. The other entries stay zero,
  // which leaves camp 2 closed.
  all[0] = {1, 50, 50};
  me->SetPrestigeAll(all);
  EXPECT_EQ(g_log, (std::vector<std::string>{"views"})) << "the first sync is silent";
  EXPECT_FALSE(camps.IsFirstSync());
  struct Step {
    uint32_t camp;
    int32_t value;
    std::vector<std::string> log;
    size_t events;
  };
  // Each hint carries the difference from the previous value: 50 to 80 gives 30, 80 to 120 gives
  // 40. The second step also crosses the threshold of 100, which adds the level hint with the name
  // L1, the effect and the sound. A closed camp still refreshes the views but fires no event.
  const Step steps[] = {
      {1, 80, {"views", "hint 16 Sun 30 -"}, 1},
      {1, 120, {"views", "hint 16 Sun 40 -", "hint 17 Sun 0 L1", "effect status500000006.cmt", "sound 11"}, 1},
      {2, 500, {"views"}, 0},  // camp 2 is closed
  };
  for (const Step& s : steps) {
    g_log.clear();
    scripts.Recorder().Clear();
    me->SetPrestigeValues(s.camp, s.value, s.value);
    EXPECT_EQ(g_log, s.log) << s.value;
    EXPECT_EQ(scripts.Events("PrestigeChangeEvent").size(), s.events) << s.value;
  }
  g_log.clear();
  // A change of state has its own hint, 15, carrying the new state as its value, and another sound
  // than a level gained.
  me->SetPrestigeState(1, 2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"views", "hint 15 Sun 2 -", "effect status500000006.cmt", "sound 29"}));
  g_log.clear();
  GetOrCreateBaseInfoData(kRival)->SetPrestigeValues(1, 900, 900);
  EXPECT_TRUE(g_log.empty()) << "another character's prestige";
  // Leaving the world arms the silence again, so the next full sync will not be announced as a
  // change.
  camps.OnLeaveWorld();
  EXPECT_TRUE(camps.IsFirstSync());
}

}  // namespace pvptest
