// The character sheet over the sample layout: its control table, page switching, the attribute
// page from the records, the level-up button, the title list with its seen flags, the prestige
// groups and tree, and the badge strip and carousel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/TitleSystem.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "engine/modules/GeLuaCall.h"
#include "lauxlib.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/PlayerLayout.h"
#include "ui/framework/GeContainer.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiRichText.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

// The one role id of these tests: SetUp files the records under it, the level-up test reads it
// back from the message body, and the config test finds it again in the section name acct21.
constexpr uint64_t kSelf = 21;

// Fixture with a panel layer, a recording net, one player's records and a scripted Lua side. A
// test normally fills tables and records first, then calls Open, and then drives the panel by
// method calls or messages. The found windows are read by name through Text, Tip, Visible and
// Flashing.
class PlayerPanelTest : public paneltest::PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    ASSERT_TRUE(net.ok());
    // Set before the records are made, because panel code looks up the main player by this id.
    // TearDown puts it back to 0 so that no later test in the same process inherits it.
    SetTestMainPlayerId(kSelf);
    base = GetOrCreateBaseInfoData(kSelf);
    base->SetName("墨客");
    base->SetLevel(30);
    // The fight and main-player records must exist before a test asks for them: the attribute test
    // uses the pointers from FindFightData and FindMainPlayerData without a null check.
    GetOrCreateFightData(kSelf);
    GetOrCreateMainPlayerData(kSelf);
    // An empty bag record for the player. The slot-container test later files a second one under
    // the same key and id, which is what makes the slot groups bind again.
    tables.Store().Add(6, kSelf, new GeBagInfoData());
    // The factories have to be registered before a layout opens, so that its windows are built as
    // their own classes. Tests cast found windows to GeCheckbox, GuiRichText and GeContainer.
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    RegisterHypertextFactories(M()->GetFactoryRegistry());
    // Looks a key up in the Lua table Texts. A key without an entry gives nil, and so does a call
    // made while Texts itself is not set.
    Lua("GetStringTableString = function(key) return Texts and Texts[key] end");
    // Short words that differ from each other, so a tip shows which text was chosen. The patterns
    // show the numbers put in: '%d days' with 3 becomes '3 days', and '%llu' must carry a value
    // wider than 32 bits.
    Lua("Texts = {E_STRING_PLAYERINFO_LEVEL_REACH_LIMIT = 'reach', E_STRING_PLAYERINFO_LEVEL_LIMIT = 'limit',"
        " E_STRING_PLAYERINFO_LEVEL_MAX = 'max', E_STRING_PLAYERINFO_DAYS_TO_NEXT_LEVEL = '%d days',"
        " E_STRING_PLAYERINFO_LEVEL_TEMP_MAX = 'temp %d-%d', E_STRING_PLAYERINFO_EXP_STORE_LIMIT = 'store %llu',"
        " FAMILY_SCAR_TEXT_SHOW = '', FAMILY_SCAR_TEXT_HIDE = ''}");
    // Define takes the name of a Lua function and, if given, Lua source for its result. That is
    // why 'Lord' carries its own quotes while false and 0 do not.
    ui->recorder->Define("FireEvent");
    ui->recorder->Define("IsLevelupLimited", "false");
    ui->recorder->Define("CheckUseableInGTS", "true");
    ui->recorder->Define("macro", "0");
    ui->recorder->Define("AxGetWarStandingType", "'Lord'");
    ui->recorder->Define("AxGetWarStandingTip", "'lord tip'");
    PutLayout(playerlayout::kFile, layoutmanifest::Write(WithPlainButtons(playerlayout::FormManifest())));
  }
  void TearDown() override {
    // Some tests install a game interface and others do not. Clearing it here covers both, and it
    // happens before the base class takes the panel layer down.
    SetGameInterface(nullptr);
    SetTestMainPlayerId(0);
    PanelTest::TearDown();
  }
  // Runs a piece of Lua; on an error luaL_dostring leaves the message on top of the stack, which
  // is what gets printed. A failed ASSERT here returns from this helper alone, so the calling test
  // goes on, marked as failed.
  static void Lua(const std::string& code) {
    lua_State* L = GeLuaCall::GetState();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
  }
  // Creates the panel over the sample layout, hands it to the layer and keeps the pointer for the
  // test, which never deletes it. The check is an EXPECT because gtest's ASSERT macros need a
  // function that returns void.
  ZQUIPanelPlayer* Open() {
    panel = new ZQUIPanelPlayer();
    panel->SetLayout(playerlayout::kFile);
    EXPECT_TRUE(Layer().AddPanel(panel));
    return panel;
  }
  // A window that is not found reads as "<missing>", so a failed comparison tells a lost window
  // from one whose text is empty.
  std::string Text(const char* name) {
    GeWindow* w = M()->FindWindow(name, "");
    return w ? w->GetText() : "<missing>";
  }
  std::string Tip(const char* name) {
    GeWindow* w = M()->FindWindow(name, "");
    return w ? w->GetTooltipText() : "<missing>";
  }
  // FlashInterval is stored as text. A property that is not set, or text that atof cannot read and
  // so turns into 0.0, counts as not flashing.
  bool Flashing(const char* name) {
    GeWindow* w = M()->FindWindow(name, "");
    std::string interval;
    return w && w->GetProperty("FlashInterval", interval) && std::atof(interval.c_str()) > 0.0;
  }
  // A window that is not found counts as not visible, so a false result does not by itself prove
  // that the window exists.
  bool Visible(const char* name) {
    GeWindow* w = M()->FindWindow(name, "");
    return w && w->IsVisible(false);
  }
  // Writes one row per tuple: the id at offset 0, the name at 4, the description at 16 and the
  // sort value at 20. The description is the name plus " desc", so title "Two" is expected to show
  // "Two desc".
  void AddTitleRows(const std::vector<std::tuple<int, const char*, int>>& rows) {
    auto w = tabletest::StoredTables::Writer<AxTitleTable>();
    for (const auto& [id, name, sort] : rows) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, id);
      w.PutText(r, 4, name);
      w.PutText(r, 16, (std::string(name) + " desc").c_str());
      w.PutI32(r, 20, sort);
    }
    tables.Load<AxTitleTable>(w);
  }
  // Builds a whole title record and feeds it in as if it had come from the server. Byte 0 is the
  // worn title, 0 for none; after it comes one bit per owned id. Ids 1, 2 and 3 give byte 1 the
  // value 0x0E, while id 12 lands in byte 2 as 0x10. Each call describes the full set, so an empty
  // list takes the titles away.
  void OwnTitles(const std::vector<int>& ids, int worn) {
    std::vector<uint8_t> data(sizeof(TitleDataRecord), 0);
    data[0] = uint8_t(worn);
    for (int id : ids) data[1 + size_t(id) / 8] |= uint8_t(1u << (id % 8));
    GetTitleSystem()->OnActorTitleData(NetMsgBody(data.data(), int(data.size())));
  }

  tabletest::StoredTables tables;
  RecordingNetSystem net;
  // Taken from GetOrCreateBaseInfoData in SetUp and not deleted by the tests, which change it
  // directly and then let the panel notice.
  GeBaseInfoData* base = nullptr;
  // Null until Open runs. The short-layout test and the progress test work without it.
  ZQUIPanelPlayer* panel = nullptr;
};

TEST_F(PlayerPanelTest, TheSampleLayoutHoldsEveryControlOnceAndAMissingOneIsNamedInABox) {
  std::vector<std::string> names;
  playerlayout::CollectNames(playerlayout::Form(), names);
  const std::vector<std::string>& table = ZQUIPanelPlayer::ControlNames();
  // An ASSERT, because the checks below index the table up to 181, its last valid position. The
  // positions matter as well as the names: Control(181) in the next test is expected to be
  // PlayerLordBtn.
  ASSERT_EQ(table.size(), 182u);
  EXPECT_EQ(table[75], "Mount_Star_Empty01");
  EXPECT_EQ(table[155], "EquipPanel");
  EXPECT_EQ(table[159], "Overview");
  EXPECT_EQ(table[181], "PlayerLordBtn");
  // Exactly one is asked for: zero would mean the layout lacks the control, and two would leave a
  // lookup by name ambiguous.
  for (const std::string& n : table) EXPECT_EQ(std::count(names.begin(), names.end(), n), 1) << n;
  Open();
  EXPECT_TRUE(platform::test::MessageBoxes().empty());
  EXPECT_EQ(panel->GetTitleRowCount(), playerlayout::kTitleRows);
  EXPECT_EQ(panel->GetCurrentPage(), ZQUIPanelPlayer::kPageEquip);

}

TEST_F(PlayerPanelTest, AMissingControlIsNamedInABoxAndLeftNull) {
  // A layout without one control: one box naming it, the panel goes on.
  std::string text = layoutmanifest::Write(WithPlainButtons(playerlayout::FormManifest()));
  const size_t at = text.find("GeButton PlayerLordBtn");
  ASSERT_NE(at, std::string::npos);
  // Renames the control in the written layout instead of cutting it out, so the rest of the layout
  // stays as it was and one name alone can no longer be found.
  text.replace(at, std::strlen("GeButton PlayerLordBtn"), "GeButton SomethingElse");
  PutLayout("winPlayerShort.fcf", text);
  // This panel is not added to the layer, so the test owns it and has to call OnInit itself.
  auto second = std::make_unique<ZQUIPanelPlayer>();
  second->SetLayout("winPlayerShort.fcf");
  second->OnInit();
  const auto boxes = platform::test::MessageBoxes();
  // The count is asserted first because boxes.back() on an empty list would be undefined
  // behaviour.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes.back().caption, "PlayerLordBtn");
  EXPECT_EQ(boxes.back().text, "载入数据失败，游戏数据文件不完整。");
  EXPECT_EQ(second->Control(181), nullptr);
}

// The rule walked through here: a switch to the page that is showing hides the sheet, and any
// other switch shows the sheet at the wanted page. The steps depend on each other, since each
// starts from the page and visibility the one before left behind.
TEST_F(PlayerPanelTest, SwitchingToTheShownPageHidesTheSheetAndOnAHiddenSheetShowsThatPage) {
  Open();
  EXPECT_FALSE(panel->IsMainFormVisible());
  panel->SwitchPage(ZQUIPanelPlayer::kPageTitle, ZQUIPanelPlayer::kTabTitle);
  EXPECT_TRUE(panel->IsMainFormVisible());
  EXPECT_TRUE(Visible("ChengHaoPanel"));
  EXPECT_FALSE(Visible("EquipPanel"));
  EXPECT_FALSE(Visible("PlayerAttrPanel"));
  panel->SwitchPage(ZQUIPanelPlayer::kPageEquip, ZQUIPanelPlayer::kTabOverview);  // another page: shown there
  EXPECT_TRUE(panel->IsMainFormVisible());
  EXPECT_TRUE(Visible("EquipPanel"));
  EXPECT_TRUE(Visible("PlayerAttrPanel"));
  EXPECT_TRUE(Visible("PlayerBadgeGroup"));
  panel->SwitchPage(ZQUIPanelPlayer::kPageEquip, ZQUIPanelPlayer::kTabOverview);  // the same: hidden
  EXPECT_FALSE(panel->IsMainFormVisible());
  panel->SwitchPage(ZQUIPanelPlayer::kPageEquip, ZQUIPanelPlayer::kTabOverview);  // hidden: shown again
  EXPECT_TRUE(panel->IsMainFormVisible());
  // OpenLive is static, so it has to reach the open panel on its own and not through the fixture's
  // pointer.
  ZQUIPanelPlayer::OpenLive(ZQUIPanelPlayer::kPageBadge, ZQUIPanelPlayer::kTabBadge);
  EXPECT_TRUE(Visible("BadgePanel"));
  EXPECT_TRUE(dynamic_cast<GeCheckbox*>(M()->FindWindow("BadgeView", ""))->IsChecked());
}

TEST_F(PlayerPanelTest, TheAttributePageFollowsTheRecords) {
  Open();
  GeFightData* fight = FindFightData(kSelf);
  GeMainPlayerData* main = FindMainPlayerData(kSelf);
  // One row is one state of the records and what the sheet must show for it. The temp column is
  // not a record value: it goes in as the result of the Lua function macro.
  struct Case {
    const char* what;
    int level, limit, days, temp;
    uint64_t exp, need;
    const char* limitTip;
    bool levelupEnabled;
    int scarLeft;          // seconds of the family scar left
    const char* scarTime;  // its end in the tower tip, null: no scar shown
  };
  // The tip depends on days, level and temp. No days left gives "max"; with days left, a temp
  // equal to the limit wins ("temp 30-31"), else the level picks "reach" at the limit or "limit"
  // below it. The button needs exp >= need: 20 of 20 enables it, 19 of 20 does not, and 0 of 0
  // does. Scar time is rounded up to whole minutes: 61 seconds show 2 minutes, and 3541 seconds,
  // one past 59 minutes, show 1 hour 0 minutes.
  const Case cases[] = {
      {"level at the limit with days left", 30, 30, 3, 0, 10, 20, "reach<br>3 days", false, 1, "0小时1分"},
      {"below the limit with days left", 29, 30, 2, 0, 20, 20, "limit<br>2 days", true, 61, "0小时2分"},
      {"experience one below the need", 29, 30, 0, 0, 19, 20, "max", false, 3541, "1小时0分"},
      {"a temporary maximum at the limit", 29, 30, 2, 30, 30, 20, "temp 30-31", true, 0, nullptr},
      {"a temporary maximum elsewhere", 29, 30, 0, 40, 0, 0, "max", true, -5, nullptr},
  };
  // The scar table's 120 minutes; each case's scar began so that scarLeft seconds remain.
  auto scarTable = tabletest::StoredTables::Writer<AxFamilyScarTable>();
  scarTable.PutI32(scarTable.AddRecord(), 0, 120);
  tables.Load<AxFamilyScarTable>(scarTable);
  // A fixed server time keeps the remaining scar time exact, whatever the real clock says.
  constexpr uint32_t kNow = 100000;
  ServerClock clock(kNow);
  base->SetTowerValue(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the calls of the case before, because the count of PlayerInfoReady further down has to
    // be that of this case alone.
    ui->recorder->Clear();
    ui->recorder->Define("macro", std::to_string(c.temp));
    base->SetLevel(uint8_t(c.level));
    // The last value, 5000000000, is larger than 32 bits can hold, so a narrowed number would show
    // up in the experience tip.
    base->SetExp(c.exp, c.need, 5000000000ull);
    main->SetLevelSeal(c.limit, c.level);
    main->SetLevelSealValue(c.days);
    fight->SetAttribute(2, 77);
    fight->SetAttribute(12, 5), fight->SetAttribute(13, 9);
    GeBaseInfoData::ScarRecord scar;
    // Copies two name bytes and the literal's closing zero. The same two bytes are expected in the
    // tower tip unchanged.
    std::memcpy(scar.text, "\xD1\xAA", 3);
    // Counted back from the end: with 1 second left the start is 100000 - 7200 + 1 = 92801. The
    // sum is done in signed 64 bits because scarLeft may be negative; -5 gives 92795, a scar that
    // has already ended.
    scar.startTime = uint32_t(int64_t(kNow) - 120 * 60 + c.scarLeft);
    base->SetScar(scar);
    // No time passes, yet the sheet must refresh: what counts is that the records changed, not how
    // long the frame took.
    panel->Update(0.0f);
    EXPECT_EQ(Visible("PlayerScarIcon"), c.scarTime != nullptr);
    EXPECT_EQ(Visible("PlayerScarText"), c.scarTime != nullptr);
    if (c.scarTime)
      EXPECT_EQ(Tip("PlayerTTTIconBG"), std::string("通天塔4阶勇士<br><br>被\xD1\xAA血盟留下了耻辱刀疤<br>刀疤结束时间：") +
                                            c.scarTime + "<br>可以通过击杀该标记的血盟来消除刀疤");
    else
      EXPECT_EQ(Tip("PlayerTTTIconBG"), "通天塔4阶勇士<br>");
    EXPECT_EQ(Tip("ServerLevelLimitGroup"), c.limitTip);
    EXPECT_EQ(Text("PlayerLevel"), std::to_string(c.level));
    EXPECT_EQ(Text("CurExpText"), std::to_string(c.exp));
    EXPECT_EQ(Text("stPowerPoint"), "77");
    EXPECT_EQ(Text("stFzkHurtPoint"), "5~9");
    EXPECT_EQ(Tip("CurExpText"), "store 5000000000");
    EXPECT_EQ(M()->FindWindow("LevelupBtn", "")->IsEnabled(false), c.levelupEnabled);
    EXPECT_EQ(Visible("LevelupBtnMask"), !c.levelupEnabled);
    int ready = 0;
    // Adds 1 for each FireEvent call whose first argument is PlayerInfoReady. Many setters ran in
    // this case, but the refresh must announce itself exactly once.
    for (const LuaRecorder::Call& call : ui->recorder->Calls("FireEvent")) ready += call.args[0].text == "PlayerInfoReady";
    EXPECT_EQ(ready, 1);
  }
  // Nothing changed: no refresh, no event.
  ui->recorder->Clear();
  panel->Update(0.0f);
  EXPECT_TRUE(ui->recorder->Calls("FireEvent").empty());
  EXPECT_TRUE(Visible("PlayerLordBtn"));
  EXPECT_FALSE(Visible("PlayerCastellanBtn"));
  EXPECT_EQ(Tip("PlayerLordBtn"), "lord tip");
}

// The link's data begins with the two names in an order set by the body kind: for 0 the player
// comes first, for 1 the spouse. The marriage value follows, and the player's own name closes the
// list in both cases.
TEST_F(PlayerPanelTest, TheMarriageLinkNamesTheCoupleByBodyKindAndKeepsMarkupOut) {
  Open();
  for (const uint8_t body : {uint8_t(0), uint8_t(1)}) {
    base->SetBodyKind(body, 0);
    GeBaseInfoData::MarriageRecord m;
    m.spouseId = 99;
    // The characters > and | end a tag and separate its fields in the link mark-up. Left in the
    // name they would break the link, so "A>b|" has to arrive as "Ab".
    m.spouseName = "A>b|";
    m.value = 7;
    base->SetMarriage(m);
    panel->Update(0.0f);
    const std::string link = Text("stMarriageNameText");
    EXPECT_TRUE(Visible("stMarriageNameText"));
    EXPECT_FALSE(Visible("stMarriageText"));
    const std::string data = body == 0 ? "墨客,Ab,7,墨客" : "Ab,墨客,7,墨客";
    EXPECT_NE(link.find("<superlink|type=21|text=Ab|data=" + data + ">"), std::string::npos) << link;
    // The sheet's window lays the link out: the player reads the name, never its mark-up.
    auto* rich = dynamic_cast<GuiRichText*>(M()->FindWindow("stMarriageNameText", ""));
    ASSERT_NE(rich, nullptr) << "the spouse line is a plain text window";
    std::string shown;
    // The laid-out text is split over several windows. Joining them with a bar lets the checks
    // below search the whole line for the name and for leftover mark-up.
    for (GeWindow* w : rich->GetHomeWindows()) shown += w->GetText() + "|";
    EXPECT_NE(shown.find("Ab"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("type="), std::string::npos) << shown;
    EXPECT_EQ(shown.find("data="), std::string::npos) << shown;
  }
}

TEST_F(PlayerPanelTest, TheAttributeGridsCloseButtonSaysWhatItHides) {
  Open();
  GeWindow* close = M()->FindWindow("AttrContainerClose", "");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->GetText(), "收起属性");
  // It lies inside the grid's panel and over none of its texts.
  GeWindow* grid = M()->FindWindow("PlayerAttrPanel", "");
  ASSERT_NE(grid, nullptr);
  const GeRect b = close->GetRect();
  EXPECT_LE(b.y + b.h, grid->GetSize().h);
  for (int i = 0; i < grid->GetChildCount(); ++i) {
    GeWindow* c = grid->GetChild(i);
    // The grid's texts are picked by name: rfind("st", 0) == 0 is true just for names that begin
    // with st. The button itself is skipped, as it would overlap itself.
    if (!c || c == close || c->GetName().rfind("st", 0) != 0) continue;
    const GeRect r = c->GetRect();
    // Two rectangles are apart when one ends at or before the start of the other on either axis.
    // Touching edges count as apart: 0 to 10 beside 10 to 20 passes.
    const bool apart = r.x + r.w <= b.x || b.x + b.w <= r.x || r.y + r.h <= b.y || b.y + b.h <= r.y;
    EXPECT_TRUE(apart) << c->GetName();
  }
}

TEST_F(PlayerPanelTest, WithoutAScarTheTowerTipNamesTheTier) {
  Open();
  base->SetTowerValue(3);
  panel->UpdateTowerTip();
  EXPECT_EQ(Tip("PlayerTTTIconBG"), "通天塔3阶勇士<br>");
  EXPECT_FALSE(Visible("PlayerScarIcon"));
}

TEST_F(PlayerPanelTest, LevelUpSendsTheRoleIdOrShowsTheLimit) {
  Open();
  net.Clear();
  panel->ClickLevelup();
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, ZQUIPanelPlayer::kLevelupMessage);
  // The body has to hold at least 12 bytes, the 8-byte role id and 4 zero bytes, before the
  // iterators below may reach that far.
  ASSERT_GE(sent[0].body.size(), 12u);
  EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin() + 8, sent[0].body.begin() + 12), std::vector<uint8_t>(4, 0));
  uint64_t id = 0;
  std::memcpy(&id, sent[0].body.data(), 8);
  EXPECT_EQ(id, kSelf);
  net.Clear();
  ui->recorder->Define("IsLevelupLimited", "true");
  ui->recorder->Define("GetLevelupLimitedDetailString", "'too soon'");
  // Enabled by hand, so that the disabled button checked at the end can be put down to
  // ClickLevelup.
  M()->FindWindow("LevelupBtn", "")->SetEnable(true);
  panel->ClickLevelup();
  EXPECT_TRUE(net.SentIds().empty());
  EXPECT_FALSE(M()->FindWindow("LevelupBtn", "")->IsEnabled(false));
}

TEST_F(PlayerPanelTest, TitlesAreListedBySortValueAndWornOnesAreTakenOff) {
  InstallGameInterface();
  // Titles 1 and 3 share the sort value 5, which tests ties as well: the higher value comes first,
  // then the equal ones by id, giving 2, 1, 3.
  AddTitleRows({{1, "One", 5}, {2, "Two", 9}, {3, "Three", 5}});
  OwnTitles({1, 2, 3}, 1);
  Open();
  panel->SwitchPage(ZQUIPanelPlayer::kPageTitle, ZQUIPanelPlayer::kTabTitle);
  // A row background is shown once: later refreshes do not pass it through hidden again.
  const auto shownRows = [&] {
    int n = 0;
    for (const LuaRecorder::Call& call : ui->recorder->Calls("UIEventFire"))
      n += call.args.size() >= 2 && call.args[0].text.rfind("ChengHaoItemBG", 0) == 0 && call.args[1].text == "UIVisible";
    return n;
  };
  ui->recorder->Define("UIEventFire");
  // Emptying the list first leaves no title rows, so the next filling has to show three
  // backgrounds. Without this step they would already be visible and the count of three could not
  // be reached.
  OwnTitles({}, 0);
  panel->RefreshTitleList();
  ui->recorder->Clear();
  OwnTitles({1, 2, 3}, 1);  // the title page refreshes
  panel->RefreshTitleList();
  EXPECT_EQ(shownRows(), 3);
  ui->recorder->Clear();
  panel->RefreshTitleList();
  EXPECT_EQ(shownRows(), 0);
  for (const char* row : {"ChengHaoItemText01", "ChengHaoItemText02", "ChengHaoItemText03"})
    EXPECT_TRUE(Flashing(row)) << row << ": unseen";
  EXPECT_EQ(panel->GetTitleIds(), (std::vector<int32_t>{2, 1, 3}));
  // Three titles fit into the rows of the page, which leaves one scroll position. There is nothing
  // to scroll, so the bar is hidden and ScrollTitles stays at offset 0.
  EXPECT_EQ(panel->GetScrollPositions(), 1);
  EXPECT_FALSE(Visible("ChengHaoListScrollbar"));
  EXPECT_TRUE(Visible("ChengHaoItemBG03"));
  EXPECT_FALSE(Visible("ChengHaoItemBG04"));
  EXPECT_EQ(Text("ChengHaoItemText01"), "Two");
  EXPECT_TRUE(dynamic_cast<GeCheckbox*>(M()->FindWindow("ChengHaoItemBtn02", ""))->IsChecked());  // worn: id 1
  panel->ScrollTitles(-1);
  EXPECT_EQ(panel->GetScrollOffset(), 0);

  // The worn title's button asks for none; another's asks for it.
  net.Clear();
  // Rows count from 0 in list order, so row 1 is title 1, the worn one, and asks for title 0,
  // meaning none. Row 0 is title 2 and asks for 2. The flag true stands for the row's button,
  // false for its text.
  panel->ClickTitleRow(1, true);
  panel->ClickTitleRow(0, true);
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].id, ZQUIPanelPlayer::kChangeTitleMessage);
  ASSERT_FALSE(sent[0].body.empty());
  ASSERT_FALSE(sent[1].body.empty());
  EXPECT_EQ(sent[0].body[0], 0);
  EXPECT_EQ(sent[1].body[0], 2);
  EXPECT_FALSE(panel->IsTitleUnseen(2));
  EXPECT_TRUE(panel->IsTitleUnseen(3));
  // An id past the range of the title flags is never reported as unseen, even though no click has
  // marked it.
  EXPECT_FALSE(panel->IsTitleUnseen(300));
  panel->RefreshTitleList();
  EXPECT_EQ(Text("ChengHaoProp"), "Two desc");
  EXPECT_FALSE(Flashing("ChengHaoItemText01")) << "seen once clicked";
  EXPECT_FALSE(Flashing("ChengHaoItemText02"));
  EXPECT_TRUE(Flashing("ChengHaoItemText03"));
}

// Windows of the sheet a script destroyed: the next title refresh and row clicks skip them.
TEST_F(PlayerPanelTest, WindowsDestroyedByAScriptAreSkipped) {
  InstallGameInterface();
  AddTitleRows({{1, "One", 5}, {2, "Two", 9}, {3, "Three", 5}});
  OwnTitles({1, 2, 3}, 1);
  Open();
  panel->SwitchPage(ZQUIPanelPlayer::kPageTitle, ZQUIPanelPlayer::kTabTitle);
  // The first row loses its background and text, the second its button, and the page its
  // description, so both rows clicked below lack something.
  for (const char* name : {"ChengHaoItemBG01", "ChengHaoItemText01", "ChengHaoItemBtn02", "ChengHaoProp"}) {
    ASSERT_NE(M()->FindWindow(name, ""), nullptr) << name;
    M()->DestroyWindowByHandle(M()->FindWindow(name, "")->GetHandle());
  }
  panel->RefreshTitleList();
  panel->ClickTitleRow(1, true);
  panel->ClickTitleRow(0, false);
  panel->RefreshTitleList();
  // Row 2 still gets its text, title 1 by the sort order, which shows that the refresh went on
  // past the windows that are gone.
  EXPECT_EQ(Text("ChengHaoItemText02"), "One");
  EXPECT_TRUE(Visible("ChengHaoItemBG03"));
}

// Mount and equipment containers a script destroyed: when the player's container list is replaced,
// the slot groups bind again over the held windows, the gone ones as empty slots.
TEST_F(PlayerPanelTest, SlotContainersDestroyedByAScriptAreSkippedWhenTheGroupsBindAgain) {
  InstallGameInterface();
  Open();
  for (const char* name : {"Horse1", "Horse4", "Equip03"}) {
    ASSERT_NE(dynamic_cast<GeContainer*>(M()->FindWindow(name, "")), nullptr) << name;
    M()->DestroyWindowByHandle(M()->FindWindow(name, "")->GetHandle());
  }
  tables.Store().Add(6, kSelf, new GeBagInfoData());
  panel->Update(0.1f);
  panel->Update(0.1f);
  // The neighbouring container is still there, while the destroyed one was not created again by
  // the binding.
  EXPECT_NE(dynamic_cast<GeContainer*>(M()->FindWindow("Horse2", "")), nullptr);
  EXPECT_EQ(M()->FindWindow("Horse1", ""), nullptr);
}

TEST_F(PlayerPanelTest, ManyTitlesScroll) {
  std::vector<std::string> names;
  // The names are complete before their c_str() pointers are taken below. If the vector still grew
  // after that, moved strings could leave those pointers dangling.
  for (int i = 1; i <= 12; ++i) names.push_back("T" + std::to_string(i));
  std::vector<std::tuple<int, const char*, int>> rows;
  std::vector<int> ids;
  // The sort value falls as the id rises, 99 for title 1 down to 88 for title 12, so the list runs
  // in id order and the first visible row is T(offset + 1).
  for (int i = 1; i <= 12; ++i) rows.emplace_back(i, names[size_t(i - 1)].c_str(), 100 - i), ids.push_back(i);
  AddTitleRows(rows);
  OwnTitles(ids, 0);
  Open();
  panel->RefreshTitleList();
  // With n rows on the page there are 12 - n + 1 positions, offsets 0 to 12 - n. A step of -100
  // moves down the list and stops at the last of them.
  EXPECT_EQ(panel->GetScrollPositions(), 12 - playerlayout::kTitleRows + 1);
  EXPECT_TRUE(Visible("ChengHaoListScrollbar"));
  panel->ScrollTitles(-100);
  EXPECT_EQ(panel->GetScrollOffset(), panel->GetScrollPositions() - 1);
  EXPECT_EQ(Text("ChengHaoItemText01"), "T" + std::to_string(panel->GetScrollOffset() + 1));
  panel->ScrollTitlesTo(0);
  EXPECT_EQ(panel->GetScrollOffset(), 0);
}

// Anything between empty and full is drawn between 0.02 and 0.98, so a bar just begun or nearly
// done still looks that way: 1 of 100 draws 0.02 and 99 of 100 draws 0.98. The true ends stay 0
// and 1, and a maximum of 0 draws 0.0 without dividing.
TEST_F(PlayerPanelTest, PrestigeProgressKeepsItsEndsVisible) {
  const std::tuple<int, int, float> cases[] = {{1, 100, 0.02f}, {99, 100, 0.98f}, {0, 100, 0.0f},
                                               {100, 100, 1.0f}, {50, 100, 0.5f}, {5, 0, 0.0f}};
  for (const auto& [current, maximum, drawn] : cases)
    EXPECT_FLOAT_EQ(ZQUIPanelPlayer::PrestigeProgress(current, maximum), drawn) << current << "/" << maximum;
}

TEST_F(PlayerPanelTest, PrestigeGroupsFollowTheDisplayTableOnceEachWithTheUngroupedLast) {
  auto camps = tabletest::StoredTables::Writer<AxCampInfoTable>();
  for (const auto& [id, name, group] :
       {std::tuple{1, "东城", "城邦"}, std::tuple{2, "西城", "城邦"}, std::tuple{3, "山寨", ""}, std::tuple{4, "水寨", "江湖"}}) {
    const size_t r = camps.AddRecord();
    camps.PutI32(r, 0, id);
    camps.PutText(r, 4, name);
    camps.PutText(r, 8, group);
    camps.PutText(r, 12, "desc");
  }
  tables.Load<AxCampInfoTable>(camps);
  auto display = tabletest::StoredTables::Writer<AxCampDisplayTable>();
  // The display table sets the order. Camp 4 opens the group 江湖, camp 2 opens 城邦, the repeated 2
  // is dropped, and camp 1 joins 城邦 behind camp 2.
  for (int camp : {4, 2, 2, 1}) {
    const size_t r = display.AddRecord();
    display.PutI32(r, 0, 0);
    display.PutI32(r, 4, camp);
  }
  tables.Load<AxCampDisplayTable>(display);
  // Camps 1, 3 and 4 get a prestige entry and camp 2 does not. The groups still list camp 2, but
  // the tree built from them leaves it out.
  base->SetPrestigeState(1, 1);
  base->SetPrestigeState(3, 1);
  base->SetPrestigeState(4, 1);
  Open();
  const auto& groups = panel->GetPrestigeGroups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name, "江湖");
  EXPECT_EQ(groups[0].camps, std::vector<int32_t>{4});
  EXPECT_EQ(groups[1].name, "城邦");
  EXPECT_EQ(groups[1].camps, (std::vector<int32_t>{2, 1}));
  // Camps without a group (or without a row) are ungrouped, ascending after the listed ones.
  ASSERT_EQ(panel->GetUngroupedCamps().size(), 37u);
  EXPECT_EQ(panel->GetUngroupedCamps()[0], 3);
  panel->RebuildPrestigeTree();
  const auto& roots = panel->GetPrestigeNodes();
  // Two named groups and, behind them, one root for the ungrouped camps.
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[1]->name, "城邦");
  ASSERT_EQ(roots[1]->children.size(), 1u);  // camp 2 has no prestige entry
  EXPECT_EQ(roots[1]->children[0]->campId, 1);
  EXPECT_EQ(roots[2]->name, "未知阵营组");
}

TEST_F(PlayerPanelTest, ElevenBadgesMakeTwoIconPagesAndTheCarouselMovesBothWays) {
  auto w = tabletest::StoredTables::Writer<AxBadgeTable>();
  std::vector<uint8_t> entries;
  for (int id = 1; id <= 11; ++id) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, id);
    w.PutText(r, 4, ("B" + std::to_string(id)).c_str());
    w.PutText(r, 8, "desc");
    w.PutText(r, 72, "pic");
    w.PutText(r, 76, "badge");
    // One badge entry of fixed size: the id in its first four bytes, the rest zero. The entries
    // are laid end to end, and the count passed to SetBadges must agree with them.
    uint8_t e[GeBaseInfoData::kBadgeSize] = {};
    std::memcpy(e, &id, 4);
    entries.insert(entries.end(), e, e + sizeof e);
  }
  tables.Load<AxBadgeTable>(w);
  base->SetBadges(11, entries.data(), entries.size());
  Open();
  panel->OpenAtPage(ZQUIPanelPlayer::kPageBadge, ZQUIPanelPlayer::kTabBadge);
  EXPECT_TRUE(Visible("BadgeIconPageGroup"));
  EXPECT_EQ(panel->GetBadgeIconPage(), 0);
  EXPECT_FALSE(M()->FindWindow("BadgeIconPrePage", "")->IsEnabled(false));
  // The click goes straight to OnMessage with the button's handle as its source, and the panel
  // tells its buttons apart by that handle.
  GeUIMSG click;
  click.Msg = 401;
  click.SrcWindowId = M()->FindWindow("BadgeIconNextPage", "")->GetHandle();
  EXPECT_EQ(panel->OnMessage(click), UMR_HANDLE);
  EXPECT_EQ(panel->GetBadgeIconPage(), 1);
  // Page 0 took ten of the eleven badges, so page 1 has one icon, and the next button is off
  // because no page follows.
  EXPECT_TRUE(Visible("BadgeIcon01"));
  EXPECT_FALSE(Visible("BadgeIcon02"));
  EXPECT_FALSE(M()->FindWindow("BadgeIconNextPage", "")->IsEnabled(false));

  // Turning the icon page did not touch the current badge, which is still the first.
  EXPECT_EQ(Text("BadgeCurrentName"), "B1");
  click.SrcWindowId = M()->FindWindow("BadgeSelectNext", "")->GetHandle();
  panel->OnMessage(click);
  EXPECT_EQ(panel->GetBadgeIndex(), 1);
  // Each move raises the sequence by one, so a repeated move can be told from the last. Next plays
  // at speed -1 after a jump to the end; previous plays at speed 1 without the jump.
  EXPECT_EQ(panel->GetCarouselPlay().sequence, 1);
  EXPECT_FLOAT_EQ(panel->GetCarouselPlay().speed, -1.0f);
  EXPECT_TRUE(panel->GetCarouselPlay().jumpToEnd);
  EXPECT_EQ(Text("BadgeCurrentName"), "B2");
  click.SrcWindowId = M()->FindWindow("BadgeSelectPre", "")->GetHandle();
  panel->OnMessage(click);
  EXPECT_EQ(panel->GetBadgeIndex(), 0);
  EXPECT_EQ(panel->GetCarouselPlay().sequence, 2);
  EXPECT_FLOAT_EQ(panel->GetCarouselPlay().speed, 1.0f);
  EXPECT_FALSE(panel->GetCarouselPlay().jumpToEnd);
}

TEST_F(PlayerPanelTest, SeenTitlesSurvivePlayerConfigAndIdsBeyond255AreIgnored) {
  // Static, so the directory is added once per process even when gtest repeats the test, and the
  // first result is kept for the later runs.
  static const bool mounted = GeFileSystem::Instance()->AddDirectory();
  ASSERT_TRUE(mounted);
  TempDir dir;
  FcfDocument folders;
  const std::string table = "UserData = User\\Data\\\n";
  folders.ParseText(table.data(), table.size());
  PathManager::Instance()->AddFolders(folders);
  AxPlayerServerConfig* config = AxPlayerServerConfig::Instance();
  // The config is shared by the whole process, so it is emptied before use and again at the end,
  // together with the role name.
  config->GetPlayerConfig().Clear();
  GetEnterWorldValues().roleName = "acct";  // the role name the scene entry kept
  AddTitleRows({{1, "One", 5}, {2, "Two", 9}});
  OwnTitles({1, 2}, 0);
  Open();
  EXPECT_TRUE(panel->IsTitleUnseen(1));
  EXPECT_TRUE(panel->IsTitleUnseen(2));
  panel->RefreshTitleList();
  panel->ClickTitleRow(0, false);  // the text: seen, no request
  EXPECT_FALSE(panel->IsTitleUnseen(2));
  // The section name is the role name followed by the role id, acct21 here, and the key is "title"
  // plus the title's id.
  EXPECT_EQ(config->GetPlayerConfig().GetInt("acct" + std::to_string(kSelf), "title2"), 1);
  // Ids outside the flag range, 300 above and -1 below, must be ignored: no key is written for
  // 300.
  panel->MarkTitleSeen(300);
  panel->MarkTitleSeen(-1);
  EXPECT_EQ(config->GetPlayerConfig().GetValue("acct" + std::to_string(kSelf), "title300"), nullptr);

  // The values in memory are thrown away before loading, so the flag for title 2 can come back
  // from the stored config alone. The test never asks for a save, so marking a title seen has to
  // store it. A title without a key, like 1, counts as unseen.
  config->GetPlayerConfig().Clear();
  ASSERT_TRUE(config->LoadPlayerConfig());
  panel->LoadTitleSeenFlags();
  EXPECT_FALSE(panel->IsTitleUnseen(2));
  EXPECT_TRUE(panel->IsTitleUnseen(1));
  config->GetPlayerConfig().Clear();
  GetEnterWorldValues().roleName.clear();
}

}  // namespace
