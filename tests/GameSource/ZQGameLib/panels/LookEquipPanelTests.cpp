// The look-equipment panel over its sample layout "winLookEquip.fcf": a linked piece right of the
// worn pieces of its slot (both rings for a ring), the texts centred alone, the form closing on its
// button and when it loses its active state, and the comparison box beside an item tooltip kept on
// the screen with the tooltip moved alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelLookEquip.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/support/PanelHarness.h"
#include "tools/layout/LookEquipLayout.h"
#include "engine/screen/GeScreenModule.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace lookequippanel {
namespace {

using panelharness::PanelHarness;
// Message ids the tests put in GeUIMSG::Msg. With kActive the state travels in MsgData: 0 says it
// was lost, 1 that it was gained.
constexpr uint32_t kButtonClick = 401, kActive = 302;

// The worn pieces' tips by slot, as the bag panel would give them.
class TestLookEquip : public ZQUIPanelLookEquip {
public:
  // Read at the moment of a show call, so a test fills it before calling the panel. A slot without
  // an entry counts as nothing worn.
  std::map<int32_t, std::string> worn;
  bool bag = true;
  // Each slot the panel asks for, in order, also where nothing is worn. Nothing here clears it, so
  // it holds the asks of the whole test.
  std::vector<int32_t> asked;

protected:
  bool HasBagPanel() const override { return bag; }
  std::string WornTipText(int32_t slot) const override {
    // The override has to be const to match its base, yet it records the call. The write is
    // defined because the tests create the panel as a non-const object.
    const_cast<TestLookEquip*>(this)->asked.push_back(slot);
    const auto it = worn.find(slot);
    return it == worn.end() ? std::string() : it->second;
  }
};

void ExpectSize(const GeSize& got, float w, float h) {
  EXPECT_FLOAT_EQ(got.w, w);
  EXPECT_FLOAT_EQ(got.h, h);
}

// A tip of its own width: "<header>|<fixwidth|value=W>text".
std::string Tip(int width, const char* text) {
  // The escape ends at the comma, which is no hex digit. Tip(120, "左戒") gives byte 1, then
  // ",1,0|<fixwidth|value=120>左戒". The tag holds a "|" of its own, so a header is cut rightly only
  // at the first one.
  return "\x01,1,0|<fixwidth|value=" + std::to_string(width) + ">" + text;
}

// Opens one panel over the sample layout for each test and gives short access to its windows by
// name. A failed ASSERT in SetUp keeps the test body from running, so the bodies may use panel
// without checking it.
class LookEquipTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(h.Started());
    panel = new TestLookEquip();
    ASSERT_TRUE(h.Open(panel, LayoutFixture::WithPlainButtons(lookequiplayout::kFile, lookequiplayout::Manifest())));
    GeScreenModuleImpl::Instance()->SetScreenRect(GeRect{0.0f, 0.0f, 1024.0f, 768.0f});
    // Read back from the UI so that the centring checks use the size the panel itself works with,
    // not the constants above.
    screen = h.UI()->GetScreenRect();
  }
  GeWindow* W(const char* name) { return h.Find(name); }
  // A name that finds no window counts as not shown; IsVisible is called only on a window that
  // exists.
  bool Shown(const char* name) {
    GeWindow* w = W(name);
    return w && w->IsVisible(false);
  }
  // X and Width use the window unchecked, so call them only with names the layout holds. A piece's
  // x is measured inside its form: a row starts at 0 while the form itself stands centred.
  float X(const char* name) { return W(name)->GetPosition().x; }
  float Width(const char* name) { return W(name)->GetSize().w; }

  PanelHarness h;
  TestLookEquip* panel = nullptr;
  GeRect screen{};
};

// The cases run on one panel without reopening it, so each must also undo the one before: the
// third has to hide the WearMain window that both ring cases showed.
TEST_F(LookEquipTest, ALinkedPieceStandsRightOfTheWornPiecesOfItsSlot) {
  EXPECT_TRUE(PanelHarness::Boxes().empty()) << "every control of the layout is found";
  struct Case {
    const char* what;
    int32_t slot;
    std::map<int32_t, std::string> worn;
    std::vector<const char*> row;  // the windows shown, left to right
  };
  // In the third case slot 12 itself is empty, so its pair's window begins the row at x 0 and no
  // gap is left for the missing piece. The weapon case has a text in slot 2 as well, which must
  // not appear because slot 1 has no pair.
  const Case cases[] = {
      {"a ring with both rings worn", 9, {{9, Tip(120, "左戒")}, {10, Tip(140, "右戒")}},
       {"LookEquip_WearMain", "LookEquip_WearSecond", "LookEquip_Target"}},
      {"the other ring, its pair first", 10, {{10, Tip(140, "右戒")}, {9, Tip(120, "左戒")}},
       {"LookEquip_WearMain", "LookEquip_WearSecond", "LookEquip_Target"}},
      {"a ring with only its pair worn", 12, {{13, Tip(130, "护符")}}, {"LookEquip_WearSecond", "LookEquip_Target"}},
      {"a weapon worn: no pair", 1, {{1, Tip(150, "长剑")}, {2, Tip(100, "别的")}},
       {"LookEquip_WearMain", "LookEquip_Target"}},
      {"nothing worn in the slot", 3, {}, {"LookEquip_Target"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    panel->worn = c.worn;
    panel->ShowItemLink(Tip(160, "链接的装备"), c.slot);
    ASSERT_TRUE(Shown("LookEquip_Form"));
    // Running left edge and greatest height of the row. Both are built from the windows' real
    // sizes, so the check does not depend on how a fixwidth turns into a window width.
    float x = 0.0f, height = 0.0f;
    for (const char* name : {"LookEquip_WearMain", "LookEquip_WearSecond"}) {
      bool inRow = false;
      // Compared as std::string, since comparing two const char* would compare addresses and equal
      // literals need not share one.
      for (const char* r : c.row) inRow = inRow || std::string(r) == name;
      EXPECT_EQ(Shown(name), inRow) << name;
    }
    for (const char* name : c.row) {
      EXPECT_TRUE(Shown(name)) << name;
      EXPECT_FLOAT_EQ(X(name), x) << name;
      // A width of zero would let two pieces stand at the same x and still pass the position
      // check.
      EXPECT_GT(Width(name), 0.0f) << name;
      x += Width(name);
      height = std::max(height, W(name)->GetSize().h);
    }
    const std::string target = W("LookEquip_Target")->GetText();
    // rfind with position 0 looks only at the start, so 0 means the text begins with the tag and
    // npos that something stands before it.
    EXPECT_EQ(target.rfind("<fixwidth", 0), 0u) << "the header is dropped: " << target;
    EXPECT_NE(target.find("链接的装备"), std::string::npos);
    GeWindow* form = W("LookEquip_Form");
    ExpectSize(form->GetSize(), x, height);
    // The half is cut to a whole number, not rounded: on a screen 1024 wide, a row of 421 leaves
    // 603, half of that is 301.5, and the form stands at 301.
    EXPECT_FLOAT_EQ(form->GetPosition().x, float(int((screen.w - x) / 2)));
    EXPECT_FLOAT_EQ(form->GetPosition().y, float(int((screen.h - height) / 2)));
  }
  // The worn texts go right of each other in slot order, each without its header.
  EXPECT_EQ(W("LookEquip_WearMain")->GetText().rfind("<fixwidth", 0), 0u);
}

// Walks through the ways a show can end early, one after another on the same panel. The list of
// asked slots at the end shows how far each call got.
TEST_F(LookEquipTest, TextsWithoutAHeaderOrWithoutTheBagShowNothing) {
  panel->worn = {{9, Tip(120, "左戒")}};
  panel->ShowItemLink(Tip(160, "先前"), 9);
  ASSERT_TRUE(Shown("LookEquip_Form"));
  // Taken after the one show that succeeds, so the later comparison proves that the calls ending
  // early are not counted.
  const int32_t count = panel->GetShowCount();
  // A linked text without "|": the form goes and nothing more happens.
  panel->ShowItemLink("没有分隔", 9);
  EXPECT_FALSE(Shown("LookEquip_Form"));
  // A worn piece's text without "|" ends the showing too.
  panel->worn = {{9, "坏的提示"}};
  panel->ShowItemLink(Tip(160, "链接"), 9);
  EXPECT_FALSE(Shown("LookEquip_Form"));
  // Slot 0 or below without "|": nothing, the form as it was.
  panel->ShowItemLink("没有分隔", 0);
  // The call before had already hidden the form, so leaving it as it was means hidden here.
  EXPECT_FALSE(Shown("LookEquip_Form"));
  EXPECT_EQ(panel->GetShowCount(), count);
  // Without the bag panel nothing is shown.
  panel->bag = false;
  panel->worn = {};
  panel->ShowItemLink(Tip(160, "链接"), 3);
  EXPECT_FALSE(Shown("LookEquip_Form"));
  // The first call asks for 9 and its pair 10. The second stops at the link text and asks nothing.
  // The third asks for 9, gets a text without "|" and stops before 10. Slot 0 and the missing bag
  // panel add no ask.
  EXPECT_EQ(panel->asked, (std::vector<int32_t>{9, 10, 9})) << "the bag is asked only while a link text was whole";
}

// A full ring comparison comes first, so the lone tip has something to clean up: two worn windows,
// a wide form and a Target window pushed to the right.
TEST_F(LookEquipTest, ASlotOfZeroShowsTheTipAloneWhereTheFormStands) {
  panel->worn = {{9, Tip(120, "左戒")}, {10, Tip(140, "右戒")}};
  panel->ShowItemLink(Tip(160, "戒指"), 9);
  // Kept as a value before the second show. Centring anew would give a different x, because the
  // form shrinks from three pieces to one.
  const GePoint before = W("LookEquip_Form")->GetPosition();
  panel->ShowItemLink(Tip(100, "魂石"), 0);
  EXPECT_TRUE(Shown("LookEquip_Form"));
  EXPECT_FALSE(Shown("LookEquip_WearMain"));
  EXPECT_FALSE(Shown("LookEquip_WearSecond")) << "no stale worn piece beside it";
  EXPECT_FLOAT_EQ(W("LookEquip_Form")->GetPosition().x, before.x);
  EXPECT_FLOAT_EQ(W("LookEquip_Form")->GetPosition().y, before.y);
  ExpectSize(W("LookEquip_Form")->GetSize(), Width("LookEquip_Target"), W("LookEquip_Target")->GetSize().h);
  // Target stood right of both rings a call earlier and must come back to the left edge.
  EXPECT_FLOAT_EQ(X("LookEquip_Target"), 0.0f);
}

// The three texts share one way of showing and differ in prefix and in the value GetShown reports.
TEST_F(LookEquipTest, GoodsAchievementAndRuleTextsShowCentredAloneWithTheirPrefixes) {
  panel->worn = {{9, Tip(120, "左戒")}};
  // Puts a worn ring beside the link first; without it the checks that both worn windows are
  // hidden would pass on a panel that never hides them.
  panel->ShowItemLink(Tip(160, "戒指"), 9);
  struct Case {
    const char* what;
    std::function<void()> show;
    const char* prefix;
    ZQUIPanelLookEquip::Shown shown;
  };
  // The order matters for the last check of the test: the rules must come after the achievement
  // text so that its absence shows the replacement. The lambdas capture by reference and run only
  // inside this test.
  const Case cases[] = {
      {"goods", [&] { panel->ShowGoodsLink("一把铜钱"); }, "<cursor|value=0,0><fixwidth|value=300><background|margin=10|file=",
       ZQUIPanelLookEquip::Shown::kGoods},
      {"achievement", [&] { panel->ShowAchievementLink("初入江湖"); }, "<fixwidth|value=300><background|margin=10|file=",
       ZQUIPanelLookEquip::Shown::kAchievement},
      {"rules", [&] { panel->ShowPKRule(); }, "<fixwidth|value=340><background|margin=10|file=",
       ZQUIPanelLookEquip::Shown::kPKRule},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.show();
    EXPECT_EQ(panel->GetShown(), c.shown);
    // The prefix ends at "file=", so the picture's path is left open while the widths, 300 or 340,
    // and the margin are fixed.
    EXPECT_EQ(W("LookEquip_Target")->GetText().rfind(c.prefix, 0), 0u) << W("LookEquip_Target")->GetText();
    EXPECT_FALSE(Shown("LookEquip_WearMain"));
    EXPECT_FALSE(Shown("LookEquip_WearSecond"));
    EXPECT_TRUE(Shown("LookEquip_Target"));
    GeWindow* form = W("LookEquip_Form");
    EXPECT_TRUE(Shown("LookEquip_Form"));
    ExpectSize(form->GetSize(), Width("LookEquip_Target"), W("LookEquip_Target")->GetSize().h);
    EXPECT_FLOAT_EQ(form->GetPosition().x, float(int((screen.w - form->GetSize().w) / 2)));
    EXPECT_FLOAT_EQ(form->GetPosition().y, float(int((screen.h - form->GetSize().h) / 2)));
  }
  EXPECT_EQ(W("LookEquip_Target")->GetText().find("初入江湖"), std::string::npos) << "each text replaces the last";
}

TEST_F(LookEquipTest, TheFormClosesOnItsButtonAndWhenItLosesItsActiveState) {
  const uint32_t form = h.Handle("LookEquip_Form"), close = h.Handle("LookEquip_Close");
  // Shows the form again before each case, since some cases close it. The ASSERT inside leaves
  // only the lambda, not the test.
  const auto reopen = [&] {
    panel->ShowGoodsLink("一把铜钱");
    ASSERT_TRUE(Shown("LookEquip_Form"));
  };
  struct Case {
    const char* what;
    uint32_t msg, src, data;
    int32_t result;
    bool stays;
  };
  // The result and the closing are separate: an active message gives 1 even when it comes from
  // another window or reports a gain, yet the form closes only when its own state is lost. A click
  // gives 1 only from the close button.
  const Case cases[] = {
      {"the close button", kButtonClick, close, 0, 1, false},
      {"another button", kButtonClick, form, 0, 0, true},
      {"the form lost its active state", kActive, form, 0, 1, false},
      {"the form became active", kActive, form, 1, 1, true},
      {"another window's active state", kActive, close, 0, 1, true},
      {"any other message", 101, form, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reopen();
    GeUIMSG msg{};
    msg.Msg = c.msg;
    msg.SrcWindowId = c.src;
    msg.MsgData = c.data;
    // The same in every case, so the panel has to tell the sources apart by SrcWindowId.
    msg.SrcFormId = form;
    EXPECT_EQ(panel->OnMessage(msg), c.result);
    EXPECT_EQ(Shown("LookEquip_Form"), c.stays);
  }
}

// Only 9 with 10 and 12 with 13 are pairs, and each works both ways. For other slots tried here,
// zero and negative ones included, -1 means no partner to look up.
TEST(LookEquipSlots, PairsAndTheTooltipsWearSlots) {
  for (const auto& [slot, pair] : std::vector<std::pair<int32_t, int32_t>>{
           {9, 10}, {10, 9}, {12, 13}, {13, 12}, {11, -1}, {1, -1}, {0, -1}, {-1, -1}, {166, -1}})
    EXPECT_EQ(ZQUIPanelLookEquip::PairedSlot(slot), pair) << slot;
}

// Adds what the comparison box needs to the opened panel: an equipment table and a soul gem table
// that turn an item id into a slot, and the UI's own tooltip to stand beside.
class EquipCompareTest : public LookEquipTest {
protected:
  void SetUp() override {
    // Must run first, because the tables are loaded into the harness's world and the tooltip is
    // looked up among its windows.
    LookEquipTest::SetUp();
    auto equip = tabletest::StoredTables::Writer<GeDataEquipTable>();
    // Pairs of item id and slot: 501 is a ring for slot 9, 502 a weapon for slot 1. The id goes to
    // offset 0 of the record and the slot to offset 76.
    for (const auto& [id, part] : std::vector<std::pair<int32_t, int32_t>>{{501, 9}, {502, 1}}) {
      const size_t r = equip.AddRecord();
      equip.PutI32(r, 0, id);
      equip.PutText(r, 4, "装备");
      equip.PutI32(r, 76, part);
    }
    h.World().tables.Load<GeDataEquipTable>(equip);
    auto gems = tabletest::StoredTables::Writer<AxSKGMGoodsTable>();
    const size_t r = gems.AddRecord();
    gems.PutI32(r, 0, 701);
    // The gem's position, 2. CompareSlotOf adds it to 166, so gem 701 is compared with slot 168.
    gems.PutI32(r, 4, 2);
    h.World().tables.Load<AxSKGMGoodsTable>(gems);
    // The cast gives null both for a missing window and for one of another type, and the ASSERT
    // after it stops either.
    tooltip = dynamic_cast<GeTooltip*>(h.Find("__GE_DEFAULT_TOOLTIP__"));
    ASSERT_NE(tooltip, nullptr);
  }
  // The tooltip at a place with an item header of the kind and table id.
  void Tooltip(int kind, int64_t id, GePoint at) {
    // The kind is written as a raw byte and the id as decimal digits: kind 1 with id 501 gives
    // byte 1, then ",501,0|物品".
    tooltip->SetText((std::string(1, char(kind)) + "," + std::to_string(id) + ",0|物品").c_str());
    tooltip->SetSize(GeSize{200.0f, 150.0f});
    tooltip->SetPosition(at);
  }
  GeTooltip* tooltip = nullptr;
};

// Starts with the way from kind and id to a slot, then places the box for tooltips in free space,
// near the left edge and near the bottom.
TEST_F(EquipCompareTest, TheWornPiecesStandLeftOfTheTooltipAndBothStayOnTheScreen) {
  EXPECT_EQ(ZQUIPanelLookEquip::CompareSlotOf(1, 501), 9);
  EXPECT_EQ(ZQUIPanelLookEquip::CompareSlotOf(3, 701), 168);
  EXPECT_EQ(ZQUIPanelLookEquip::CompareSlotOf(1, 999), -1);
  EXPECT_EQ(ZQUIPanelLookEquip::CompareSlotOf(2, 501), -1);
  // Cut to 32 bits this id would be 501 again and wrongly find slot 9.
  EXPECT_EQ(ZQUIPanelLookEquip::CompareSlotOf(1, 0x100000000 + 501), -1) << "no id of 64 bits is cut to 32";
  panel->worn = {{9, Tip(120, "左戒")}, {10, Tip(140, "右戒")}, {1, Tip(150, "长剑")}, {168, Tip(110, "魂石")}};
  struct Case {
    const char* what;
    int kind;
    int64_t id;
    float x, y;
    std::vector<const char*> row;
    // The tooltip's expected move (the box stands left of it after the move unless clamped left).
    float dx, dy;
  };
  // Leaves 60 units below the tooltip's top, so a box taller than that passes the bottom and has
  // to be pulled up.
  const float bottom = screen.h - 60.0f;
  // Only the signs of dx and dy are used: below zero picks the check for a moved tooltip, and the
  // distance is worked out from the box's real size.
  const Case cases[] = {
      {"both rings left of a ring's tip", 1, 501, 500.0f, 100.0f, {"TipsContent_WearMain", "TipsContent_WearSecond"}, 0, 0},
      {"the weapon alone", 1, 502, 500.0f, 100.0f, {"TipsContent_WearMain"}, 0, 0},
      {"a soul gem: slot 166 + its position", 3, 701, 500.0f, 100.0f, {"TipsContent_WearMain"}, 0, 0},
      {"at the left edge: moved right", 1, 501, 100.0f, 100.0f, {"TipsContent_WearMain", "TipsContent_WearSecond"},
       -1, 0},
      {"past the bottom: moved up", 1, 502, 500.0f, bottom, {"TipsContent_WearMain"}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew for each case because ShowEquipCompare may have moved the tooltip in the one
    // before.
    Tooltip(c.kind, c.id, GePoint{c.x, c.y});
    panel->ShowEquipCompare(tooltip, c.kind);
    GeWindow* box = W("EquipCompareForm");
    ASSERT_TRUE(Shown("EquipCompareForm"));
    float x = 0.0f, height = 0.0f;
    for (const char* name : c.row) {
      EXPECT_TRUE(Shown(name)) << name;
      EXPECT_FLOAT_EQ(X(name), x) << name;
      x += Width(name);
      height = std::max(height, W(name)->GetSize().h);
    }
    if (c.row.size() == 1) { EXPECT_FALSE(Shown("TipsContent_WearSecond")); }
    ExpectSize(box->GetSize(), x, height);
    const GePoint b = box->GetPosition(), t = tooltip->GetPosition();
    EXPECT_GE(b.x, 0.0f);
    EXPECT_LE(b.x + x, screen.w);
    EXPECT_LE(b.y + height, screen.h);
    if (c.dx < 0) {
      // Clamped at the left edge: the box at 0 and the tooltip moved right by as much.
      EXPECT_FLOAT_EQ(b.x, 0.0f);
      // The sum comes to x, the box's width. With the tooltip at 100 and a box 260 wide, the box
      // would start at -160; both move right by 160, so the box stands at 0 and the tooltip at
      // 260.
      EXPECT_FLOAT_EQ(t.x, c.x + (x - c.x));
    } else {
      EXPECT_FLOAT_EQ(b.x, t.x - x);
    }
    if (c.dy < 0) {
      EXPECT_FLOAT_EQ(b.y + height, screen.h);
      // Moved up by the overhang. On a screen 768 high, a box 200 high at 708 reaches 908, so both
      // go up by 140 to 568.
      EXPECT_FLOAT_EQ(t.y, c.y - (c.y + height - screen.h));
    } else {
      EXPECT_FLOAT_EQ(t.y, c.y);
    }
    // Holds in every case: whatever the clamping did, the tops of box and tooltip stay level.
    EXPECT_FLOAT_EQ(b.y, t.y);
  }
}

TEST_F(EquipCompareTest, AtTheRightEdgeTheBoxAndItsTooltipMoveLeftTogether) {
  panel->worn = {{9, Tip(120, "左戒")}, {10, Tip(140, "右戒")}};
  // A tooltip whose left edge lies past the screen: the box left of it would still pass the edge.
  const float at = screen.w + 50.0f;
  Tooltip(1, 501, GePoint{at, 100.0f});
  panel->ShowEquipCompare(tooltip, 1);
  GeWindow* box = W("EquipCompareForm");
  ASSERT_TRUE(Shown("EquipCompareForm"));
  const float w = box->GetSize().w;
  // With a screen 1024 wide the tooltip starts at 1074, where the box's right edge would also lie.
  // Both move left by 50, which puts that edge and the tooltip's left side at 1024.
  EXPECT_FLOAT_EQ(box->GetPosition().x + w, screen.w);
  // The box passed the edge by as much as the tooltip's left edge did.
  EXPECT_FLOAT_EQ(tooltip->GetPosition().x, screen.w);
  EXPECT_FLOAT_EQ(tooltip->GetPosition().y, 100.0f);
}

// The box is opened once and stays open through all the cases, so a call that hid it by mistake
// would show at once.
TEST_F(EquipCompareTest, NothingToCompareLeavesTheBoxAndAClosingTipHidesIt) {
  panel->worn = {{9, Tip(120, "左戒")}};
  Tooltip(1, 501, GePoint{500.0f, 100.0f});
  panel->ShowEquipCompare(tooltip, 1);
  ASSERT_TRUE(Shown("EquipCompareForm"));
  const GePoint before = tooltip->GetPosition();
  struct Case {
    const char* what;
    int kind;
    int64_t id;
    std::map<int32_t, std::string> worn;
  };
  // Each case breaks the search at another step: the kind has no slot, the id has no record, or
  // slot 1 is known but only slot 9 is worn.
  const Case cases[] = {
      {"a goods tip (kind 2)", 2, 501, {{9, Tip(120, "左戒")}}},
      {"an id no record names", 1, 999, {{9, Tip(120, "左戒")}}},
      {"nothing worn in the slot or its pair", 1, 502, {{9, Tip(120, "左戒")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    panel->worn = c.worn;
    Tooltip(c.kind, c.id, before);
    panel->ShowEquipCompare(tooltip, c.kind);
    EXPECT_TRUE(Shown("EquipCompareForm")) << "left as it was";
  }
  // A worn text without "|" ends it before the box changes.
  panel->worn = {{9, "坏的提示"}};
  Tooltip(1, 501, before);
  panel->ShowEquipCompare(tooltip, 1);
  // Only the box itself is left standing; the worn piece inside it is already hidden when the bad
  // text stops the call.
  EXPECT_TRUE(Shown("EquipCompareForm"));
  EXPECT_FALSE(Shown("TipsContent_WearMain"));
  // The tip closing (its id 0) hides the box.
  Tooltip(1, 0, before);
  panel->ShowEquipCompare(tooltip, 1);
  EXPECT_FALSE(Shown("EquipCompareForm"));
  // Has only to return without touching the null tooltip; there is no state to check afterwards.
  panel->ShowEquipCompare(nullptr, 1);
}

TEST_F(EquipCompareTest, TheTooltipsHookFindsTheMainLayersPanel) {
  panel->worn = {{9, Tip(120, "左戒")}};
  Tooltip(1, 501, GePoint{500.0f, 100.0f});
  // Without the main layer's panel the hook does nothing.
  LookEquipTooltipHook(tooltip, 1);
  EXPECT_FALSE(Shown("EquipCompareForm"));
  // The finder's lambda captures nothing, so the panel reaches it through a static. It is assigned
  // on a line of its own because a static's initialiser runs once, while the test may be repeated
  // in one process.
  static TestLookEquip* found = nullptr;
  found = panel;
  ZQUIPanelGoods::SetGamePanelFinder([](int32_t id) -> GeUIPanel* { return id == APGT_LOOK_EQUIP ? found : nullptr; });
  LookEquipTooltipHook(tooltip, 1);
  EXPECT_TRUE(Shown("EquipCompareForm"));
  LookEquipTooltipHook(nullptr, 1);
  // The finder is set through a static method and would outlast this test, still handing out its
  // panel, so it is taken away again.
  ZQUIPanelGoods::SetGamePanelFinder(nullptr);
}

// Every show is run with a control missing, to prove that the panel reports it and still gets
// through all the calls.
TEST(LookEquipControls, EachMissingControlIsNamedAndTheShowsGoOn) {
  const LayoutFixture layout = LayoutFixture::WithPlainButtons(lookequiplayout::kFile, lookequiplayout::Manifest());
  // The second argument makes a new panel and the third drives it. The result pairs each control
  // with the captions of the boxes seen for it.
  const auto boxes = panelharness::MissingControlSweep<TestLookEquip>(
      layout, [] { return new TestLookEquip(); },
      [](PanelHarness& h, TestLookEquip& panel) {
        panel.worn = {{9, Tip(120, "左戒")}, {10, Tip(140, "右戒")}};
        panel.ShowItemLink(Tip(160, "链接"), 9);
        panel.ShowItemLink(Tip(160, "链接"), 0);
        panel.ShowGoodsLink("铜钱");
        panel.ShowPKRule();
        auto* tip = dynamic_cast<GeTooltip*>(h.Find("__GE_DEFAULT_TOOLTIP__"));
        panel.ShowEquipCompare(tip, 1);
        // Zeroed, so MsgData is 0 and the message reports a lost active state.
        GeUIMSG msg{};
        msg.Msg = kActive;
        panel.OnMessage(msg);
        EXPECT_TRUE(panel.IsInitialised());
      });
  for (const auto& [control, captions] : boxes)
    EXPECT_EQ(captions, std::vector<std::string>{control}) << control;
}

}  // namespace
}  // namespace lookequippanel
