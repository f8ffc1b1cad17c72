// The revive choice over its sample layout: which buttons a dead role may use, the requests its
// clicks and the countdown send, and the in-place confirmation with its cost and cash warning.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxAliveSelectPanel.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/modules/GeLuaCall.h"
#include "tests/support/PanelHarness.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/WorldLayouts.h"

namespace {

using panelharness::PanelHarness;

constexpr uint64_t kDeadRole = 0x5001;
constexpr uint32_t kClick = 401, kBoxAnswer = 10003;

// Returns false both when there is no Lua state and when the code fails to load or run.
bool AliveLua(const char* code) {
  lua_State* L = GeLuaCall::GetState();
  return L && luaL_dostring(L, code) == 0;
}

// The fields follow the table's columns: the level range with both ends included, which revival
// the price starts at, the money kind and the amount. {1, 100, 1, 0, 50} asks 50 of kind 0 from
// the first revival on, for levels 1 to 100.
struct ReviveRow {
  int32_t low, high, revival, kind, amount;
};

// A plain struct instead of a test fixture class, because tests build a fresh one for each case
// with its own map, level and price rows. A constructor cannot use ASSERT macros, so the result of
// opening the panel is kept in opened, and tests that use the form check it first.
struct AliveFixture {
  PanelHarness h;
  // Member initialisers run in declaration order before the constructor's body, so the panel is
  // created after the harness but before the role, the price table and the strings are set up.
  AxAliveSelectPanel* panel = new AxAliveSelectPanel;
  bool opened = false;

  AliveFixture(uint32_t map, uint8_t level, std::vector<ReviveRow> rows = {{1, 100, 1, 0, 50}}) {
    SetTestMainPlayerId(kDeadRole);
    if (!rows.empty()) {
      auto w = tabletest::StoredTables::Writer<AxActorReviveTable>();
      for (const ReviveRow& row : rows) {
        const size_t r = w.AddRecord();
        // The second argument is the column's byte offset: five 32-bit values, one after another,
        // at 0, 4, 8, 12 and 16.
        w.PutI32(r, 0, row.low), w.PutI32(r, 4, row.high), w.PutI32(r, 8, row.revival);
        w.PutI32(r, 12, row.kind), w.PutI32(r, 16, row.amount);
      }
      h.World().tables.Load<AxActorReviveTable>(w);
    }
    h.World().AddRecord(kDeadRole);
    GeBaseInfoData* base = GetOrCreateBaseInfoData(kDeadRole);
    base->SetMapInfo(map, 0, 0);
    base->SetLevel(level);
    base->SetDeadFlag(1);
    EXPECT_TRUE(AliveLua(
        "function GetStringTableString(k)\n"
        "  if k == 'E_STRING_ORIGINAL_NOLIMIT_REVIVE_MSG' then return 'cost %s' end\n"
        "  if k == 'E_STRING_REVIVE_SILVER_CASH_MSG' then return ' +silver' end\n"
        "  if k == 'E_STRING_REVIVE_GOLDEN_CASH_MSG' then return ' +golden' end\n"
        "end"));
    h.Net();
    // the confirmation's box
    h.Put(LayoutFixture("Messagebox.fcf", worldlayouts::FormManifest(
                                              worldlayouts::Layout{"Messagebox.fcf", "MessageBoxForm", 0, 0, 200, 100, false},
                                              "NormalPanel", "Panel")));
    opened = h.Open(panel, LayoutFixture::WithPlainButtons(worldlayouts::kAliveSelect.file, worldlayouts::AliveSelectManifest()));
  }
  // The message boxes and the main player's id are shared by the whole process, so both are reset
  // before the next case builds its own fixture. The harness is a member and is destroyed only
  // after this body has run.
  ~AliveFixture() {
    ZQUIManager::CloseAllMessageBoxes();
    SetTestMainPlayerId(0);
  }
  // The position of an argument is its money kind, 0 to 3, the same number that the price rows
  // use.
  void Money(int64_t m0, int64_t m1, int64_t m2 = 0, int64_t m3 = 0) {
    const int64_t amounts[GeMainPlayerData::kMoneyKinds] = {m0, m1, m2, m3};
    GetOrCreateMainPlayerData(kDeadRole)->SetMoney(0, AxIdType{}, amounts);
  }
  bool Enabled(const char* name) {
    GeWindow* w = h.Find(name);
    return w && w->IsEnabled(false);
  }
  bool Shown() {
    GeWindow* w = h.Find(AxAliveSelectPanel::kFormName);
    return w && w->IsVisible(false);
  }
  void Click(const char* name) { h.Send(kClick, h.Handle(name), 0, 0, 0, h.Handle(AxAliveSelectPanel::kFormName)); }
  // The kinds of the revive requests sent so far.
  std::vector<int32_t> Requests() {
    std::vector<int32_t> kinds;
    for (auto& m : h.Net().Sent()) {
      if (m.id != SCENE_MSGID_ACTOR_REVIVE_REQ) continue;
      EXPECT_GE(m.body.size(), 12u);
      int32_t kind = -1;
      // The kind is a 32-bit value at byte 8, which is why the body needs at least 12 bytes. A
      // shorter body fails the check above and is recorded as -1. Copying the bytes avoids an
      // unaligned read.
      if (m.body.size() >= 12) std::memcpy(&kind, m.body.data() + 8, 4);
      kinds.push_back(kind);
    }
    return kinds;
  }
};

TEST(AliveSelectPanelTest, ButtonsFollowTheFlagsExceptForANewbieOnTheFirstMap) {
  struct Case {
    uint32_t map;
    uint8_t level;
    uint8_t flags[4];
    bool cemetery, inPlace, castle;
  };
  // The flags stand for cemetery, in place, an unused one and castle. The first three rows share
  // the same flags and vary the map and level: only map 10000 with level 10 overrides them, while
  // level 11 on that map, or level 5 on map 20, follows them. The newbie rule therefore needs both
  // the map and the level.
  const Case cases[] = {
      {10000, 10, {1, 0, 0, 1}, false, true, false},  // newbie: in place only, whatever the flags
      {10000, 11, {1, 0, 0, 1}, true, false, true},
      {20, 5, {1, 0, 0, 1}, true, false, true},
      {20, 40, {0, 1, 1, 0}, false, true, false},  // the third flag enables nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "map " << c.map << " level " << int(c.level));
    AliveFixture f(c.map, c.level);
    ASSERT_TRUE(f.opened);
    f.panel->ShowRevive(c.flags[0], c.flags[1], c.flags[2], c.flags[3], 30.0f, 0);
    EXPECT_EQ(f.Enabled(AxAliveSelectPanel::kCemeteryButton), c.cemetery);
    EXPECT_EQ(f.Enabled(AxAliveSelectPanel::kInPlaceButton), c.inPlace);
    EXPECT_EQ(f.Enabled(AxAliveSelectPanel::kCastleButton), c.castle);
  }
}

TEST(AliveSelectPanelTest, CountsDownShowingTheFormAndTheWholeSeconds) {
  AliveFixture f(20, 30);
  ASSERT_TRUE(f.opened);
  // 2.5 s is shown as 2 because the text drops the fraction. ShowRevive writes the text at once,
  // with a space before the unit, and the first update rewrites it without one, so the two
  // expected strings differ.
  f.panel->ShowRevive(1, 1, 0, 1, 2.5f, 0);
  EXPECT_EQ(f.panel->GetText(), "请选择你的复活方式，复活时间：2 秒");
  EXPECT_FALSE(f.Shown());  // the update shows it
  f.h.Tick(0.1f);
  EXPECT_TRUE(f.Shown());
  EXPECT_EQ(f.panel->GetText(), "请选择你的复活方式，复活时间：2秒");
  // About 2.4 s are left at this point; 30 steps of 0.1 s go well past the end and would expose a
  // remaining time that drops below 0.
  for (int i = 0; i < 30; ++i) f.h.Tick(0.1f);
  EXPECT_FALSE(f.panel->IsCounting());
  EXPECT_EQ(f.panel->GetRemaining(), 0.0f);  // never below 0
  f.h.Tick(0.1f);
  EXPECT_FALSE(f.Shown());
  EXPECT_TRUE(f.Requests().empty());  // the automatic revive is the server's
}

// The form is shown by the update of a running count, and a count of 0 seconds does not start one.
TEST(AliveSelectPanelTest, ZeroSecondsLeaveAnIdlePanelHidden) {
  AliveFixture f(20, 30);
  ASSERT_TRUE(f.opened);
  f.panel->ShowRevive(1, 1, 0, 1, 0.0f, 0);
  f.h.Tick(0.1f);
  EXPECT_FALSE(f.panel->IsCounting());
  EXPECT_FALSE(f.Shown());
}

TEST(AliveSelectPanelTest, ARoleSeenAliveStopsTheCount) {
  AliveFixture f(20, 30);
  ASSERT_TRUE(f.opened);
  f.panel->ShowRevive(1, 1, 0, 1, 20.0f, 0);
  f.h.Tick(0.1f);
  // Almost 20 s are still left, so the count can only stop because the update sees that the role
  // is no longer dead. The form is checked one tick later.
  GetOrCreateBaseInfoData(kDeadRole)->SetDeadFlag(0);
  f.h.Tick(0.1f);
  EXPECT_FALSE(f.panel->IsCounting());
  f.h.Tick(0.1f);
  EXPECT_FALSE(f.Shown());
}

TEST(AliveSelectPanelTest, ANewbieWhoCanPayAsksForTheInPlaceReviveInTheLastFullSecond) {
  struct Case {
    int64_t silver;
    size_t requestsInLastSecond;
  };
  // The fixture's default row asks 50 of money kind 0, so 50 is just enough and 49 is one short.
  for (const Case& c : {Case{50, 10}, Case{49, 0}}) {
    SCOPED_TRACE(c.silver);
    AliveFixture f(10000, 3);
    ASSERT_TRUE(f.opened);
    f.Money(c.silver, 0);
    // All flags are 0, yet the newbie may still revive in place. Starting at 2.95 keeps each step
    // 0.05 away from a whole second, so rounding cannot shift a step into the next one. Nine steps
    // leave 2.05; the next ten run from 1.95 to 1.05, and each of them sends a request, hence 10.
    f.panel->ShowRevive(0, 0, 0, 0, 2.95f, 0);
    for (int i = 0; i < 9; ++i) f.h.Tick(0.1f);  // 2.05 left: not yet
    EXPECT_TRUE(f.Requests().empty());
    for (int i = 0; i < 10; ++i) f.h.Tick(0.1f);  // through the last full second
    const std::vector<int32_t> kinds = f.Requests();
    EXPECT_EQ(kinds.size(), c.requestsInLastSecond);
    for (int32_t k : kinds) EXPECT_EQ(k, AxAliveSelectPanel::kReviveInPlace);
  }
}

TEST(AliveSelectPanelTest, CemeteryAndCastleClicksSendTheirKinds) {
  AliveFixture f(20, 30);
  ASSERT_TRUE(f.opened);
  f.panel->ShowRevive(1, 1, 0, 1, 20.0f, 0);
  f.h.Tick(0.1f);
  f.Click(AxAliveSelectPanel::kCemeteryButton);
  f.Click(AxAliveSelectPanel::kCastleButton);
  // The order matters too: the requests must appear in the order of the clicks.
  EXPECT_EQ(f.Requests(), (std::vector<int32_t>{AxAliveSelectPanel::kReviveCemetery, AxAliveSelectPanel::kReviveCastle}));
}

// The manager's boxes live in its own layers, which the harness does not make: the confirmation's
// text is checked here, its answers in the client run.
TEST(AliveSelectPanelTest, TheInPlaceConfirmationShowsTheCostAndWarnsOfMissingCash) {
  struct Case {
    int64_t money0, money1;
    bool warned;
  };
  // The price is 60 of kind 1. The warning looks at that kind alone: 100 of kind 0 still warns,
  // although CanPay would accept it by adding both kinds together, while 100 of kind 1 does not.
  for (const Case& c : {Case{100, 0, true}, Case{0, 100, false}, Case{0, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.money0 << "/" << c.money1);
    AliveFixture f(20, 30, {{1, 100, 1, 1, 60}});
    ASSERT_TRUE(f.opened);
    f.Money(c.money0, c.money1);
    f.panel->ShowRevive(1, 1, 0, 1, 20.0f, 0);
    f.h.Tick(0.1f);
    f.Click(AxAliveSelectPanel::kInPlaceButton);
    const std::string& text = f.panel->GetConfirmText();
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the text begins with "cost ".
    EXPECT_EQ(text.rfind("cost ", 0), 0u) << text;
    EXPECT_NE(text.find("60"), std::string::npos) << text;
    EXPECT_EQ(text.find(" +silver") != std::string::npos, c.warned) << text;
    EXPECT_TRUE(f.Requests().empty());  // nothing before the answer
  }
}

TEST(AliveSelectPanelTest, PayingTestsAddTheBoundFormOfTheCashKinds) {
  AliveFixture f(20, 30);
  struct Case {
    int64_t m0, m1, m2, m3;
    int32_t kind;
    int64_t amount;
    bool pays;
  };
  // Kind 1 may also draw on kind 0, and kind 3 on kind 2: 40 + 20 pays 60 of kind 1, but 40 + 19
  // does not. It does not work the other way round, so 60 of kind 1 cannot pay a price of kind 0.
  // An unknown kind such as 4 is refused however much the role has.
  for (const Case& c : {Case{40, 20, 0, 0, 1, 60, true}, Case{40, 19, 0, 0, 1, 60, false}, Case{60, 0, 0, 0, 0, 60, true},
                        Case{0, 60, 0, 0, 0, 60, false}, Case{0, 0, 5, 5, 3, 10, true}, Case{0, 0, 0, 9, 2, 9, false},
                        Case{99, 99, 99, 99, 4, 1, false}}) {
    f.Money(c.m0, c.m1, c.m2, c.m3);
    EXPECT_EQ(AxAliveSelectPanel::CanPay(c.kind, c.amount), c.pays) << c.kind << "/" << c.amount;
  }
}

TEST(AliveSelectPanelTest, InPlaceCostTakesTheHighestApplyingRowOfTheLevel) {
  AliveFixture f(20, 30, {{1, 50, 1, 0, 10}, {1, 50, 3, 1, 30}, {1, 50, 3, 2, 99}, {51, 100, 1, 3, 7}});
  struct Case {
    int32_t level, done, kind, amount;
  };
  // A row applies once the coming revival, done + 1, reaches its number. At level 30, done 0 or 1
  // gives the row for revival 1 and its price of 10, while done 2 reaches revival 3 and costs 30,
  // as does done 9. Two rows share revival 3 and the earlier one wins, so 99 is not used. Level 60
  // falls into the 51 to 100 row.
  for (const Case& c : {Case{30, 0, 0, 10}, Case{30, 1, 0, 10}, Case{30, 2, 1, 30}, Case{30, 9, 1, 30},
                        Case{60, 0, 3, 7}, Case{101, 0, 0, 0}}) {
    // Starting from -1 proves that both results are written even when no row covers the level:
    // level 101 must give 0 and 0, not the old values.
    int32_t kind = -1, amount = -1;
    AxAliveSelectPanel::InPlaceCost(c.level, c.done, kind, amount);
    EXPECT_EQ(kind, c.kind) << c.level << "/" << c.done;
    EXPECT_EQ(amount, c.amount) << c.level << "/" << c.done;
  }
}

}  // namespace
