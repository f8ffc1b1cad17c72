// The quest log (panel 7) over the quest world's trees and the NPC dialog and trace panel (panel
// 6): folding groups, the log count, the guide page's texts, the cancel box, links, dialog options,
// the trace canvases and the team-quest boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelQuest.h"
#include "GameSource/ZQGameLib/quests/AxQuestDescNode.h"
#include "engine/modules/GeStringTableText.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "tests/GameSource/ZQGameLib/quests/QuestWorld.h"
#include "tests/support/PanelHarness.h"
#include "tests/support/RecordingNetSystem.h"
#include "tools/layout/WorldLayouts.h"
#include "ui/hypertext/GuiLVData.h"
#include "ui/hypertext/GuiListview.h"
#include "ui/widgets/GeUITTreeView.h"

namespace {

using panelharness::PanelHarness;

// Kept outside the fixtures because the missing-control sweep, a plain TEST, opens the same
// layout.
LayoutFixture QuestLayout() {
  return LayoutFixture::WithPlainButtons(worldlayouts::kQuestDialog.file, worldlayouts::QuestManifest());
}
LayoutFixture QuestListLayout() {
  return LayoutFixture::WithPlainButtons(worldlayouts::kQuestList.file, worldlayouts::QuestListManifest());
}

// The game as the panels see it: boxes numbered from 100, panel switches, tracked NPCs; the log
// count and trace buttons reach the log.
class RecordingGame : public GameInterface {
public:
  // The box is stored before the number is worked out, so the first one is 99 + 1 = 100 and the
  // next 101. A test that clears the boxes starts the numbering at 100 again. A null text is kept
  // as an empty one.
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t) override {
    boxes.push_back({text ? text : "", kind});
    return uint32_t(99 + boxes.size());
  }
  void SetGamePanelVisible(int32_t panel, int32_t mode) override { switches.push_back({panel, mode}); }
  void TrackNpcOnList(int32_t id) override { tracked.push_back(id); }
  void OpenQuestListAt(int32_t id) override { opened.push_back(id); }
  // Passed on to the open log. Without one the count is dropped, as happens in the dialog tests,
  // which never set the list pointer.
  void SetQuestLogCount(int32_t count, int32_t limit) override {
    if (list) list->SetQuestCount(count, limit);
  }
  int32_t GetQuestListSelection() override { return list ? list->GetSelection() : 0; }
  void SetQuestTraceButton(bool traceable) override {
    if (list) list->ShowTraceButtons(traceable);
  }
  // Set by OpenList once the panel is open and not owned here. While it is null, the calls that
  // would reach the log do nothing and the selection reads 0.
  AxUIPanelQuestList* list = nullptr;
  std::vector<std::pair<std::string, int32_t>> boxes;
  std::vector<std::pair<int32_t, int32_t>> switches;
  std::vector<int32_t> tracked;
  std::vector<int32_t> opened;
};

// Joins two worlds: QuestWorld brings the quest manager and the server messages, the harness
// brings windows, Lua, the net and its own tables. The recording game links them, carrying the
// manager's calls to the open log and noting the rest for the checks.
class QuestPanelTest : public QuestWorld {
protected:
  void SetUp() override {
    QuestWorld::SetUp();
    h = std::make_unique<PanelHarness>();
    // The harness files its own data store: the player's level goes there.
    GetOrCreateBaseInfoData(kPlayer)->SetLevel(30);
    SetGameInterface(&game);
    // The trace manager is a single object for the whole process, so traced quests are cleared
    // before and after each test.
    AxQuestTraceManager::Instance().Clear();
  }
  // The panels go first, while the game interface and the quest world they work with are still in
  // place.
  void TearDown() override {
    h.reset();
    SetGameInterface(nullptr);
    AxQuestTraceManager::Instance().Clear();
    QuestWorld::TearDown();
  }
  // Opens the log and returns null if that fails, which the tests assert on. The game learns of
  // the list after a successful opening, so calls made during the opening do not reach it.
  AxUIPanelQuestList* OpenList() {
    auto* panel = new AxUIPanelQuestList();
    if (!h->Open(panel, QuestListLayout())) return nullptr;
    game.list = panel;
    return panel;
  }
  // Enters the world and then syncs a log that holds the given quests. An empty list still enters,
  // with nothing accepted.
  void EnterWith(const std::vector<int32_t>& accepted) {
    Enter();
    QuestInfoBuilder info(kPlayer, kNoon);
    for (int32_t id : accepted) info.Accept(id, 1);
    Sync(info);
  }
  // A message from the window with its form (its top window) as source form.
  int32_t SendFrom(const char* window, uint32_t msg, uint32_t data = 0, uint32_t w = 0, uint32_t l = 0) {
    GeWindow* source = h->Find(window);
    // The loop climbs to the window directly below the root: for root, form, canvas, button it
    // starts at the button and stops at the form. A window that is not found sends handle 0 for
    // both source and form.
    GeWindow* top = source;
    while (top && top->GetParent() && top->GetParent()->GetParent()) top = top->GetParent();
    return h->Send(msg, source ? source->GetHandle() : 0, data, w, l, top ? top->GetHandle() : 0);
  }
  // Quests 1 and 2 in the group "甲", 3 in "乙".
  void LoadTwoGroupsOfQuests() {
    h->World().tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({
        {.id = 1, .name = "甲一", .groupTitle = "甲", .groupKey = 1},
        {.id = 2, .name = "甲二", .groupTitle = "甲", .groupKey = 1},
        {.id = 3, .name = "乙一", .groupTitle = "乙", .groupKey = 2},
    }));
  }
  // A quest that is not traced also reads as not collapsed, so a false result means something just
  // for a traced quest.
  bool Collapsed(int32_t questId) const {
    for (const AxQuestTraceManager::Entry& e : AxQuestTraceManager::Instance().GetEntries())
      if (e.questId == questId) return e.collapsed;
    return false;
  }
  // Held by pointer so that SetUp can build it after the quest world and TearDown can destroy it
  // before.
  std::unique_ptr<PanelHarness> h;
  RecordingGame game;
  const char* form = worldlayouts::kQuestList.form;
};

TEST_F(QuestPanelTest, ACaptionClickFoldsItsGroupAndItsTracedQuestsFollowALeafClickDescribesIt) {
  LoadTwoGroupsOfQuests();
  AxUIPanelQuestList* panel = OpenList();
  ASSERT_NE(panel, nullptr);
  EnterWith({1, 2, 3});
  ZQQuestUIManager& ui = *m_root->GetUIManager();
  // One quest of each group is traced, so folding the first group can be seen to leave the second
  // alone.
  ASSERT_TRUE(ui.TraceQuest(1));
  ASSERT_TRUE(ui.TraceQuest(3));
  ui.RefreshQuestDescList();
  ASSERT_EQ(ui.GetDescNodes().size(), 2u);
  ITVNode_DataQuestDesc* group = ui.GetDescNodes()[0];
  ASSERT_EQ(group->name, "甲");
  EXPECT_TRUE(group->expanded);
  // Captions carry negative ids and quests positive ones. A click message holds one id, and its
  // sign is enough to tell a fold from a choice of quest.
  EXPECT_LT(group->GetId(), 0);
  EXPECT_NE(group->GetId(), ui.GetDescNodes()[1]->GetId());

  // The tree turns the caption over on its press, then names it by id.
  for (bool fold : {true, false, true}) {
    // Set by hand because the message is sent without the real tree, which would already have
    // turned the caption when the message arrives. The handler reads this state; it does not flip
    // it.
    group->expanded = !fold;
    EXPECT_EQ(SendFrom("QuestDescList", 1001, uint32_t(group->GetId())), 1);
    EXPECT_EQ(Collapsed(1), fold);
    EXPECT_FALSE(Collapsed(3)) << "another group's traced quest";
    // The same node object has to survive the rebuild, or the group pointer held by this loop
    // would no longer be the one in the list.
    ASSERT_EQ(ui.GetDescNodes()[0], group) << "the rebuild keeps the caption";
  }
  // A stale or forged id changes nothing.
  SendFrom("QuestDescList", 1001, uint32_t(-987654));
  SendFrom("QuestDescList", 1001, 0);
  SendFrom("QuestDescList", 1001, 77);
  EXPECT_TRUE(Collapsed(1));
  EXPECT_EQ(ui.GetSelectedQuest(), 0);

  ASSERT_TRUE(h->Lua().Define("AxQuestTextFormatInfo", "'desc of 2'"));
  SendFrom("QuestDescList", 1001, 2);
  EXPECT_EQ(ui.GetSelectedQuest(), 2);
  EXPECT_EQ(h->Find("QuestDescDesc")->GetText(), "desc of 2");
  const auto calls = h->Lua().Calls("AxQuestTextFormatInfo");
  ASSERT_EQ(calls.size(), 1u);
  // The script is asked once, with the quest's id as its first argument, and its result becomes
  // the description.
  EXPECT_EQ(calls[0].args[0].number, 2);
  // Quest 2 is not traced: its trace button shows.
  EXPECT_TRUE(h->Find("btnTraceQuest")->IsVisible(false));
  EXPECT_FALSE(h->Find("btnUnTraceQuest")->IsVisible(false));
  // The trace button traces it; the untrace button shows.
  SendFrom("btnTraceQuest", 401);
  EXPECT_TRUE(AxQuestTraceManager::Instance().IsTraced(2));
  EXPECT_FALSE(h->Find("btnTraceQuest")->IsVisible(false));
  EXPECT_TRUE(h->Find("btnUnTraceQuest")->IsVisible(false));
  // Lua without a text leaves the description empty.
  ASSERT_TRUE(h->Lua().Define("AxQuestTextFormatInfo", "42"));
  SendFrom("QuestDescList", 1001, 1);
  EXPECT_EQ(h->Find("QuestDescDesc")->GetText(), "");
}

// A trace change of any quest updates the buttons, so they must follow the selected quest and not
// the one that changed. Quest 2 loses its trace first while quest 1 stays selected; taking the
// buttons from quest 2 would offer to trace a quest that is already traced.
TEST_F(QuestPanelTest, TheTraceButtonsFollowTheSelectedQuestWhenAnotherIsUntraced) {
  h->World().tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({
      {.id = 1, .name = "甲一", .groupTitle = "甲", .groupKey = 1},
      {.id = 2, .name = "甲二", .groupTitle = "甲", .groupKey = 1},
  }));
  AxUIPanelQuestList* panel = OpenList();
  ASSERT_NE(panel, nullptr);
  EnterWith({1, 2});
  ZQQuestUIManager& ui = *m_root->GetUIManager();
  ASSERT_TRUE(ui.TraceQuest(1));
  ASSERT_TRUE(ui.TraceQuest(2));
  SendFrom("QuestDescList", 1001, 1);
  ASSERT_EQ(ui.GetSelectedQuest(), 1);
  ASSERT_TRUE(h->Find("btnUnTraceQuest")->IsVisible(false));
  // Untracing quest 2 (its trace line, its removal) leaves the selected quest 1 traced.
  ASSERT_TRUE(ui.UntraceQuest(2));
  EXPECT_TRUE(AxQuestTraceManager::Instance().IsTraced(1));
  EXPECT_FALSE(h->Find("btnTraceQuest")->IsVisible(false));
  EXPECT_TRUE(h->Find("btnUnTraceQuest")->IsVisible(false));
  // Untracing the selected quest turns them over.
  ASSERT_TRUE(ui.UntraceQuest(1));
  EXPECT_TRUE(h->Find("btnTraceQuest")->IsVisible(false));
  EXPECT_FALSE(h->Find("btnUnTraceQuest")->IsVisible(false));
}

TEST_F(QuestPanelTest, TheTabCountsTheLogAgainstItsLimitAndTheCancelBoxAnswersOnlyItsOwnYes) {
  std::vector<Quest> quests;
  std::vector<int32_t> ids;
  // Twenty-five quests fill the log to its limit, so the tab reads 25/25.
  for (int32_t id = 1; id <= 25; ++id) {
    quests.push_back({.id = id, .name = "任务", .groupTitle = "甲", .groupKey = 1});
    ids.push_back(id);
  }
  h->World().tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>(quests));
  AxUIPanelQuestList* panel = OpenList();
  ASSERT_NE(panel, nullptr);
  EnterWith(ids);
  ZQQuestUIManager& ui = *m_root->GetUIManager();
  ui.ShowLogCount();
  EXPECT_EQ(h->Find("btnAcceptedQuest")->GetText(), "当前任务：25/25");

  // Several checks below expect that nothing was sent, which proves something only if the
  // recording net works.
  ASSERT_TRUE(h->Net().ok());
  // Without a selected quest the cancel button asks nothing.
  SendFrom("btnCancelQuest", 401);
  EXPECT_TRUE(game.boxes.empty());
  ui.SelectQuest(7);
  SendFrom("btnCancelQuest", 401);
  ASSERT_EQ(game.boxes.size(), 1u);
  EXPECT_EQ(game.boxes[0].second, 3);
  EXPECT_EQ(panel->GetCancelBox(), 100u);
  struct Answer {
    const char* what;
    uint32_t box, answer;
    bool sent;
  };
  // The rows run in order and share one box. The foreign answer must leave it pending, the no uses
  // it up, and the late yes then finds nothing to answer.
  const Answer answers[] = {
      {"another box's yes", 555, 1, false},
      {"its no", 100, 2, false},
      {"its yes after the no", 100, 1, false},  // the box was forgotten with its answer
  };
  for (const Answer& a : answers) {
    h->Net().Clear();
    // The answer travels as the message's data and the box number as its first parameter. The
    // return value is 1 even for a box that is not the panel's own.
    EXPECT_EQ(h->Send(10003, 0, a.answer, a.box, 0, h->Handle(form)), 1) << a.what;
    EXPECT_EQ(!h->Net().SentIds().empty(), a.sent) << a.what;
  }
  // The earlier box is used up, so a new one is opened. Its number is read from the panel because
  // the count has moved on to 101.
  SendFrom("btnCancelQuest", 401);
  h->Net().Clear();
  h->Send(10003, 0, 1, panel->GetCancelBox(), 0, h->Handle(form));
  EXPECT_EQ(h->Net().SentIds(), std::vector<int>{QMI_REQ_CANCEL});
}

TEST_F(QuestPanelTest, TheGuidePageShowsTheMapTheStarsAndTheNpcLinkedOnlyWithAPathEntry) {
  // Both NPCs have names, but just the first gets a path entry, and that entry is what turns a
  // name into a link.
  constexpr int32_t kGiver = 501, kNoPath = 502, kMap = 1001;
  auto npcs = StoredTables::Writer<GeNPCInfoTable>();
  for (auto [id, name] : {std::pair<int32_t, const char*>{kGiver, "船夫"}, {kNoPath, "老人"}}) {
    const size_t n = npcs.AddRecord();
    npcs.PutI32(n, 0, id);
    npcs.PutText(n, 4, name);
  }
  h->World().tables.Load<GeNPCInfoTable>(npcs);
  auto paths = StoredTables::Writer<GePathListTable>();
  const size_t p = paths.AddRecord();
  paths.PutI32(p, 0, 61);      // path id
  paths.PutI32(p, 4, kGiver);  // its NPC
  paths.PutText(p, 8, "船夫");
  paths.PutI32(p, 16, kMap);
  // Positions are given in units of 104 to a map cell, and the remainder is dropped: 104 * 12 + 50
  // = 1298 shows as 12, and 728 as 7, hence "(12, 7)" in the link.
  paths.PutI32(p, 20, 104 * 12 + 50);
  paths.PutI32(p, 24, 104 * 7);
  paths.PutI32(p, 28, 1);
  h->World().tables.Load<GePathListTable>(paths);
  auto maps = StoredTables::Writer<AxMapInfoTable>();
  const size_t m = maps.AddRecord();
  maps.PutI32(m, 0, kMap);
  maps.PutText(m, 24, "墨川");
  h->World().tables.Load<AxMapInfoTable>(maps);
  // Row 0 is quest 1 and row 1 is quest 2; the writes below name the row first and then the column
  // offset.
  auto quests = QuestWriter<AxQuestTable>({{.id = 1, .name = "寻人"}, {.id = 2, .name = "问路"}});
  quests.PutI32(0, 40, 3);  // difficulty
  quests.PutI32(0, 44, kMap);
  quests.PutI32(0, 88, 2);  // given by an NPC
  quests.PutI32(0, 92, kGiver);
  quests.PutI32(1, 92, kNoPath);
  h->World().tables.Load<AxQuestTable>(quests);
  AxUIPanelQuestList* panel = OpenList();
  ASSERT_NE(panel, nullptr);
  // No quest is accepted: the guide texts come from the tables and do not need the quest in the
  // log.
  EnterWith({});

  const AxQuestInstance* linked = M().GetInstance(1);
  const std::string content = "<style|value=" + GetStringTableText("E_STYLE_QUEST_CONTENT") + ">";
  const std::string blue = "<style|value=" + GetStringTableText("E_STYLE_QUEST_BLUE") + ">";
  EXPECT_EQ(QuestGuideView::MapText(linked), content + "　　墨川");
  const std::string link = QuestGuideView::NpcText(linked);
  EXPECT_EQ(link.rfind(blue + "　　<superlink|", 0), 0u) << link;
  // The link data packs the kind into the upper 32 bits and the id into the lower: kind 7 with
  // path 61 gives 30064771133, a number the link test takes apart again.
  EXPECT_NE(link.find("text=船夫(12, 7)|data=" + std::to_string((7ll << 32) | 61)), std::string::npos) << link;
  EXPECT_EQ(QuestGuideView::NpcText(M().GetInstance(2)), blue + "　　老人");
  EXPECT_EQ(QuestGuideView::NpcText(M().GetInstance(3)), "") << "no quest";

  struct Case {
    int32_t quest;
    int stars;
  };
  // The order matters: quest 1 lights three stars, so quest 2 with no difficulty proves that they
  // are put out again. Quest 999 has no row and also shows none.
  for (const Case& c : {Case{1, 3}, Case{2, 0}, Case{999, 0}}) {
    panel->GetGuideView().Show(c.quest);
    for (int star = 1; star <= 5; ++star) {
      const std::string name = "QuestGuideDiffiStar" + std::to_string(star);
      EXPECT_EQ(h->Find(name.c_str())->IsVisible(false), star <= c.stars) << c.quest << " " << name;
    }
  }
  panel->ClearGuide();
  EXPECT_EQ(h->Find("QuestGuidePerson")->GetText(), "");
}

TEST_F(QuestPanelTest, LinksParseStrictlyAndOpenTheirTargets) {
  struct Case {
    const char* text;
    bool ok;
    int32_t kind, id;
  };
  // 55834574849 is 13 * 2^32 + 1, so it splits into kind 13 and id 1. With -1 all bits are set and
  // both halves read -1. The rest must be refused whole: empty text, trailing letters, a leading
  // blank, an exponent, and a number too large for 64 bits.
  const Case cases[] = {
      {"55834574849", true, 13, 1},
      {"30064771133", true, 7, 61},
      {"-1", true, -1, -1},
      {"", false, 0, 0},
      {"13x", false, 0, 0},
      {" 13", false, 0, 0},
      {"99999999999999999999", false, 0, 0},
      {"1e5", false, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t kind = 0, id = 0;
    EXPECT_EQ(ParseQuestLinkData(c.text, kind, id), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_EQ(id, c.id) << c.text;
  }

  AxUIPanelQuestList* panel = OpenList();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(h->Lua().Define("Ax_OnSuperLinkClick"));
  GeWindow* link = h->Find("btnCha");  // any window of the form holds the link's data as text
  // Puts the data on the window, empties the records of the last click and sends the link message.
  // The message counts as handled, result 1, even when the data cannot be parsed.
  const auto click = [&](const char* data) {
    link->SetText(data);
    game.switches.clear();
    game.tracked.clear();
    ASSERT_TRUE(h->Lua().Clear());
    EXPECT_EQ(SendFrom("btnCha", 2001, 5, 6, 7), 1);
  };
  click("55834574849");  // kind 13: the bag shows
  EXPECT_EQ(game.switches, (std::vector<std::pair<int32_t, int32_t>>{{AGPT_GOODS, GUPSS_SHOW}}));
  click("30064771133");  // kind 7: the NPC list walks to path 61
  EXPECT_EQ(game.tracked, std::vector<int32_t>{61});
  // 3 * 2^32 + 2. The panel has no target of its own for this kind and passes the click to the Lua
  // handler.
  click("12884901890");  // kind 3: the scripts
  EXPECT_EQ(h->Lua().Count("Ax_OnSuperLinkClick"), 1u);
  click("3x");  // bad data: nothing
  EXPECT_TRUE(game.switches.empty());
  EXPECT_TRUE(game.tracked.empty());
  EXPECT_EQ(h->Lua().Count("Ax_OnSuperLinkClick"), 0u);
}

// ---- the quest panel

class QuestDialogTest : public QuestPanelTest {
protected:
  // Returns null if the panel does not open. The game's list pointer stays null, since no quest
  // log is open in these tests.
  ZQUIPanelQuest* OpenQuest() {
    auto* panel = new ZQUIPanelQuest();
    return h->Open(panel, QuestLayout()) ? panel : nullptr;
  }
  const char* dialog = worldlayouts::kQuestDialog.form;
};

TEST_F(QuestDialogTest, TraceFlagsOptionsAndTheDialogArea) {
  ZQUIPanelQuest* panel = OpenQuest();
  ASSERT_NE(panel, nullptr);
  GeWindow* big = h->Find("Canvas_Trace_Big");
  GeWindow* small = h->Find("Canvas_Trace_Small");
  struct Flags {
    bool big, visible;
    bool bigShown, smallShown;
  };
  // The four pairs of size and visibility. A canvas shows only if the trace is visible and its
  // size is the chosen one; the last pair checks that choosing the small size does not bring a
  // hidden trace back.
  for (const Flags& f : {Flags{true, true, true, false}, Flags{false, true, false, true}, Flags{true, false, false, false},
                         Flags{false, false, false, false}}) {
    panel->SwitchTracePanel(f.big);
    panel->SwitchTraceVisible(f.visible);
    EXPECT_EQ(big->IsVisible(false), f.bigShown) << f.big << f.visible;
    EXPECT_EQ(small->IsVisible(false), f.smallShown) << f.big << f.visible;
  }
  // Both canvases get the text at once, so a later change of size finds it already there.
  panel->SetTraceText("<br>渡口");
  EXPECT_EQ(h->Find("TraceBigText")->GetText(), "<br>渡口");
  EXPECT_EQ(h->Find("TraceSmallText")->GetText(), "<br>渡口");
  // Folding is shared by the two sizes: hiding the big canvas's body also brings up the small
  // one's show button, and showing it from the small one takes the big one's show button away.
  SendFrom("TraceBigHideBtn", 401);
  EXPECT_FALSE(h->Find("TraceBigMainBackgroud")->IsVisible(false));
  EXPECT_TRUE(h->Find("TraceSmallShowBtn")->IsVisible(false));
  SendFrom("TraceSmallShowBtn", 401);
  EXPECT_TRUE(h->Find("TraceSmallMainBackgroud")->IsVisible(false));
  EXPECT_FALSE(h->Find("TraceBigShowBtn")->IsVisible(false));

  GeWindow* content = h->Find("NPCDialogContent");
  GeWindow* split = h->Find("NPCDialogSplitLine");
  // Measured before any option page is set, as the heights the layout gave. Later checks compare
  // with these, so a height that kept growing with each change would be caught.
  const float laid = content->GetSize().h, list = h->Find("NPCDialogListView")->GetSize().h;
  panel->SetDialogOptions(GuiLVDataPage());
  EXPECT_FLOAT_EQ(content->GetSize().h, laid + list) << "no options: the text takes the whole area";
  EXPECT_FALSE(split->IsVisible(false));
  // A quest row is turned into a list row with its status code and quest id, 1 and 5 here. A
  // function row carries the function kind, 15, and its function id, 9.
  std::vector<NpcDialogRow> rows(2);
  rows[0].questId = 5, rows[0].statusCode = 1, rows[0].name = "接";
  rows[1].kind = kNpcFuncRowKind, rows[1].funcId = 9, rows[1].name = "渡河";
  panel->SetNpcDialog("船夫", "渡河吗", rows);
  EXPECT_FLOAT_EQ(content->GetSize().h, laid);
  EXPECT_TRUE(split->IsVisible(false));
  EXPECT_EQ(h->Find("NPCName")->GetText(), "船夫");
  const GuiLVDataPage& page = dynamic_cast<GuiListview*>(h->Find("NPCDialogListView"))->GetPage();
  ASSERT_EQ(page.GetCount(), 2u);
  EXPECT_EQ(page.GetRow(0).WParam, 1u);
  EXPECT_EQ(page.GetRow(0).LParam, 5u);
  EXPECT_EQ(page.GetRow(1).WParam, 15u);
  EXPECT_EQ(page.GetRow(1).LParam, 9u);

  // Option kinds: 15 keeps the dialog, every other kind hides the panel first.
  ASSERT_TRUE(h->Net().ok());
  // The chosen row's kind is the message's first parameter. The comparison wants the hide request
  // as the one recorded switch, so a second switch would fail it too.
  for (uint32_t kind : {1u, 2u, 3u, 9u, 10u, 11u, 15u, 16u, 40u}) {
    game.switches.clear();
    SendFrom("NPCDialogListView", 1107, 0, kind, 0);
    const bool hidden = game.switches == std::vector<std::pair<int32_t, int32_t>>{{AGPT_QUEST, GUPSS_HIDE}};
    EXPECT_EQ(hidden, kind != 15) << kind;
  }
  game.switches.clear();
  SendFrom("NPCDialogQuit", 401);
  EXPECT_EQ(game.switches, (std::vector<std::pair<int32_t, int32_t>>{{AGPT_QUEST, GUPSS_HIDE}}));
}

TEST_F(QuestDialogTest, TeamQuestBoxesAnswerByKindAndANewerBoxReplacesTheOlder) {
  // Loaded without rows: the tables have to be there, but no quest needs to be found in them.
  h->World().tables.Load<AxCircleQuestTable>(StoredTables::Writer<AxCircleQuestTable>());
  h->World().tables.Load<AxTeamRandQuestTable>(StoredTables::Writer<AxTeamRandQuestTable>());
  ZQUIPanelQuest* panel = OpenQuest();
  ASSERT_NE(panel, nullptr);
  EnterWith({});
  ZQQuestUIManager& ui = *m_root->GetUIManager();
  ASSERT_TRUE(h->Net().ok());
  const uint32_t owner = h->Handle(dialog);
  struct Case {
    const char* what;
    // A pointer to the panel method that opens the box, so one loop can run the own and the
    // leader's questions for both quest types.
    void (ZQUIPanelQuest::*ask)(const char*);
    bool circle;
    uint32_t answer;
    int sent;  // 0: nothing
    const char* text;
  };
  // A yes to the own circle quest sends the accept request, and a no to an own quest sends
  // nothing. For a leader's quest both answers are reported, 7312 for yes and 7322 for no. Closing
  // the box, answer 0, is not a refusal and sends nothing.
  const Case cases[] = {
      {"own circle, yes", &ZQUIPanelQuest::AskTeamCircleQuest, true, 1, QMI_REQ_ACCEPT, "确认接受组队环任务：环"},
      {"own circle, no", &ZQUIPanelQuest::AskTeamCircleQuest, true, 2, 0, nullptr},
      {"leader's circle, yes", &ZQUIPanelQuest::AskLeaderTeamCircleQuest, true, 1, 7312,
       "您的队长要求接受组队环任务：环,您是否接受该任务?"},
      {"leader's circle, no", &ZQUIPanelQuest::AskLeaderTeamCircleQuest, true, 2, 7322, nullptr},
      {"own random, no", &ZQUIPanelQuest::AskTeamRandomQuest, false, 2, 0, "确认接受组队随机任务：环"},
      {"leader's random, no", &ZQUIPanelQuest::AskLeaderTeamRandomQuest, false, 2, 7322, nullptr},
      {"leader's random, closed", &ZQUIPanelQuest::AskLeaderTeamRandomQuest, false, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    if (c.circle) ui.ShowCircleTeamAccept(41, false);  // stores the pending group
    else ui.ShowTeamRandAccept(62, false);
    // Drops any box opened while the pending group was stored, so the question asked next is the
    // first one and gets number 100.
    game.boxes.clear();
    (panel->*c.ask)("环");
    ASSERT_EQ(game.boxes.size(), 1u) << c.what;
    if (c.text) { EXPECT_EQ(game.boxes[0].first, c.text) << c.what; }
    const uint32_t box = uint32_t(99 + 1);
    h->Net().Clear();
    h->Send(10003, 0, c.answer, box, 0, owner);
    const std::vector<int> sent = h->Net().SentIds();
    EXPECT_EQ(sent, c.sent ? std::vector<int>{c.sent} : std::vector<int>{}) << c.what;
    // Answered once: the same answer again reaches nothing.
    h->Net().Clear();
    h->Send(10003, 0, c.answer, box, 0, owner);
    EXPECT_TRUE(h->Net().SentIds().empty()) << c.what;
  }
  // A newer box of the same kind takes the place of the older one.
  game.boxes.clear();
  // The same question twice gives boxes 100 and 101. The panel remembers the later number, so a no
  // to 100 is ignored and a no to 101 sends the refusal.
  panel->AskLeaderTeamCircleQuest("环");
  panel->AskLeaderTeamCircleQuest("环");
  ASSERT_EQ(game.boxes.size(), 2u);
  h->Net().Clear();
  h->Send(10003, 0, 2, 100, 0, owner);
  EXPECT_TRUE(h->Net().SentIds().empty()) << "the older box";
  h->Send(10003, 0, 2, 101, 0, owner);
  EXPECT_EQ(h->Net().SentIds(), std::vector<int>{7322});
}

// The executor that counts its confirmations.
struct CountingExecutor : AxNPCFuncExe {
  // Counts instead of acting, so the test can tell a box answered with yes from one that was
  // refused or closed.
  void Confirm() override { ++confirmed; }
  int confirmed = 0;
};

TEST_F(QuestDialogTest, DialogLinksReachTheirTargetsAndTheFunctionBoxRunsItsExecutorOnYesOnly) {
  ZQUIPanelQuest* panel = OpenQuest();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(h->Lua().Define("AxSuperlinkNotifyClick"));
  ASSERT_TRUE(h->Lua().Define("Ax_OnSuperLinkClick"));
  GeWindow* link = h->Find("NPCName");
  // Takes the number itself and writes it out as text, because the panel reads a link's data from
  // the window's text.
  const auto click = [&](uint64_t data) {
    link->SetText(std::to_string(data).c_str());
    ASSERT_TRUE(h->Lua().Clear());
    EXPECT_EQ(SendFrom("NPCName", 2001, 1, 2, 3), 1);
  };
  // The shift binds tighter than the bar, so this is kind 8 in the upper half and quest 12 in the
  // lower. The quest log is asked to open at that quest.
  click(8ull << 32 | 12);
  EXPECT_EQ(game.opened, std::vector<int32_t>{12});
  click(7ull << 32 | 61);
  EXPECT_EQ(game.tracked, std::vector<int32_t>{61});
  // Kind 14 goes to a script of its own. It gets the id as a number first and the full data as
  // text second, out of six arguments.
  click(14ull << 32 | 900);
  const auto notify = h->Lua().Calls("AxSuperlinkNotifyClick");
  ASSERT_EQ(notify.size(), 1u);
  ASSERT_EQ(notify[0].args.size(), 6u);
  EXPECT_EQ(notify[0].args[0].number, 900);
  EXPECT_EQ(notify[0].args[1].text, std::to_string(14ull << 32 | 900));
  EXPECT_EQ(notify[0].args[5].number, 0);
  click(2ull << 32 | 1);
  EXPECT_EQ(h->Lua().Count("Ax_OnSuperLinkClick"), 1u);

  const uint32_t owner = h->Handle(dialog);
  CountingExecutor executor;
  // The yes comes last because the counter is never reset: it must still be 0 after the no and the
  // close, and 1 at the end. Any of the three answers leaves the panel without a box number.
  for (uint32_t answer : {2u, 0u, 1u}) {
    // The executor is handed over again for each box, so no round depends on what the answer
    // before did with it.
    panel->SetNpcFuncExecutor(&executor);
    game.boxes.clear();
    panel->AskNpcFunc("离婚吗");
    ASSERT_EQ(game.boxes.size(), 1u);
    EXPECT_EQ(game.boxes[0].first, "离婚吗");
    h->Send(10003, 0, answer, panel->GetNpcFuncBox(), 0, owner);
    EXPECT_EQ(executor.confirmed, answer == 1 ? 1 : 0) << answer;
    EXPECT_EQ(panel->GetNpcFuncBox(), 0u);
  }
}

// Every control of the two quest layouts left out in turn (with its children): nothing crashes;
// each box names a control the panel looks for, and a control it looks for names itself.
template <class Panel>
void ExpectBoxesName(const std::map<std::string, std::vector<std::string>>& sweep) {
  // Tells whether a name is among the controls the panel looks up, by a plain search through its
  // name list.
  const auto known = [](const std::string& name) {
    for (const char* n : Panel::kControlNames)
      if (name == n) return true;
    return false;
  };
  for (const auto& [control, boxes] : sweep) {
    for (const std::string& b : boxes) EXPECT_TRUE(known(b)) << control << ": " << b;
    // Searched for, not compared with the whole list: a control left out takes its children along,
    // and they may have boxes of their own.
    if (known(control)) { EXPECT_NE(std::find(boxes.begin(), boxes.end(), control), boxes.end()) << control; }
    if (control == "Frame" || control.rfind("QuestNode", 0) == 0) { EXPECT_TRUE(boxes.empty()) << control; }
  }
}

TEST(QuestPanelMissingTest, EachMissingControlShowsBoxesNamedAfterWhatIsMissing) {
  // For each control left out, the first function makes the panel and the second works it. The
  // calls touch texts, both trace sizes, folding and a frame, so a window that is gone is met in
  // use as well as at opening.
  ExpectBoxesName<ZQUIPanelQuest>(panelharness::MissingControlSweep<ZQUIPanelQuest>(
      QuestLayout(), [] { return new ZQUIPanelQuest(); },
      [](PanelHarness& h, ZQUIPanelQuest& panel) {
        panel.SetNpcDialog("船夫", "<br>渡河吗", {NpcDialogRow{}});
        panel.SetTraceText("渡口寻人");
        panel.SwitchTracePanel(false);
        panel.Collapse(true);
        h.Tick(1.0f);
      }));
  ExpectBoxesName<AxUIPanelQuestList>(panelharness::MissingControlSweep<AxUIPanelQuestList>(
      QuestListLayout(), [] { return new AxUIPanelQuestList(); },
      [](PanelHarness& h, AxUIPanelQuestList& panel) {
        panel.ShowTraceButtons(true);
        panel.SetQuestCount(2, AxUIPanelQuestList::kLogCapacity);
        // Both pages are opened one after the other, so the controls of each are used while
        // something is missing.
        panel.ShowGuidePage();
        panel.ShowDescPage();
        panel.GetGuideView().Show(1);
        h.SwitchForm(worldlayouts::kQuestList.form);
        h.Tick(0.5f);
      }));
}

// The log's rows by the mouse: a pressed and released row is the one highlighted and described; a
// row the mouse only crosses shows its hover look and loses it again, never two rows at once.
TEST_F(QuestPanelTest, OneRowOfTheLogIsHighlightedAtATime) {
  LoadTwoGroupsOfQuests();
  AxUIPanelQuestList* panel = OpenList();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(h->Lua().Define("AxQuestTextFormatInfo", "'desc'"));
  EnterWith({1, 2, 3});
  ZQQuestUIManager& ui = *m_root->GetUIManager();
  ui.RefreshQuestDescList();
  // The shown leaf rows of the tree by quest id.
  const auto leaves = [&] {
    // Collected afresh at each call, because a click can rebuild the tree and replace its rows.
    // Captions are left out: their data has no parent.
    std::map<int32_t, GeUITTreeViewNode*> out;
    std::vector<GeWindow*> all;
    h->Find("QuestDescList")->CollectDescendants(all);
    for (GeWindow* w : all)
      if (auto* node = dynamic_cast<GeUITTreeViewNode*>(w))
        if (node->IsVisible(false) && node->GetData() && node->GetData()->parent)
          out[node->GetData()->GetId()] = node;
    return out;
  };
  const auto shown = [](GeUITTreeViewNode* node, const char* name) {
    GeWindow* w = node->FindChild(name);
    return w && w->IsVisible(false);
  };
  // A row counts as highlighted with either the pushed or the hover picture. The ids come out in
  // ascending order because the map is sorted by them.
  const auto highlighted = [&] {
    std::vector<int32_t> ids;
    for (const auto& [id, node] : leaves())
      if (shown(node, "QuestNodeLeafPushedBG") || shown(node, "QuestNodeLeafHoverBG")) ids.push_back(id);
    return ids;
  };
  const auto click = [&](int32_t id) {
    // Indexing the map with an id that has no row gives a null pointer, which the ASSERT catches.
    GeUITTreeViewNode* node = leaves()[id];
    ASSERT_NE(node, nullptr) << id;
    // The mouse reaches the row itself, not its texts or pictures: on its level and on its name.
    const GeRect row = node->GetScreenRect();
    // Two points at half the row's height are tried, 16 units from the left edge and the middle.
    // Both must hit the row itself, since a text or picture on top of it would take the press.
    for (float dx : {16.0f, row.w / 2}) {
      const GeWindow* hit = GeUIModuleImpl::Peek()->GetRootWindow()->FindDescendantAt(GePoint{row.x + dx, row.y + row.h / 2});
      EXPECT_EQ(hit, node) << "pressed " << dx << " into the row: " << (hit ? hit->GetName() : std::string("nothing"));
    }
    GeMouseArgs args;
    args.eButton = 1;
    node->OnMouseEnter(args);
    node->OnMouseDown(args);
    node->OnMouseUp(args);
    h->Tick(0.05f);  // the pump hands the press's message on at the next frame
    h->Tick(0.05f);
    // The row is looked up again because the frames before may have replaced it. The mouse then
    // leaves it, so its hover look cannot pass for the selected look in later checks.
    if ((node = leaves()[id]) != nullptr) node->OnMouseLeave(args);
  };
  // The manager's nodes in the log's tree, as its refresh puts them there in the game.
  auto* tree = dynamic_cast<GeUITTreeView*>(h->Find("QuestDescList"));
  ASSERT_NE(tree, nullptr);
  // The tree is emptied before the nodes go in, and each caption is added ahead of its quests. The
  // rows themselves come from Build.
  tree->Clear();
  for (ITVNode_DataQuestDesc* group : ui.GetDescNodes()) {
    tree->AddNode(group);
    for (ITVNode_DataQuestDesc* child : group->children) tree->AddNode(child);
  }
  tree->Build(true);
  ASSERT_EQ(leaves().size(), 3u);
  EXPECT_TRUE(highlighted().empty());
  // A press on a group's caption row reaches that row too (it folds the group).
  GeWindow* form = h->Find(worldlayouts::kQuestList.form);
  ASSERT_NE(form, nullptr);
  form->SetVisible(true);
  {
    std::vector<GeWindow*> all;
    tree->CollectDescendants(all);
    int captions = 0;
    for (GeWindow* w : all) {
      auto* node = dynamic_cast<GeUITTreeViewNode*>(w);
      // Keeps the visible rows whose data has no parent, which are the group captions.
      if (!node || !node->IsVisible(true) || !node->GetData() || node->GetData()->parent) continue;
      ++captions;
      const GeRect row = node->GetScreenRect();
      const GeWindow* hit = GeUIModuleImpl::Peek()->GetRootWindow()->FindDescendantAt(GePoint{row.x + row.w / 2, row.y + row.h / 2});
      EXPECT_EQ(hit, node) << "the caption's middle reaches " << (hit ? hit->GetName() : std::string("nothing"));
    }
    // Two captions for two groups. Without this count the loop would also pass if it had found no
    // caption at all.
    EXPECT_EQ(captions, 2);
  }
  // Coming back to quest 1 at the end shows that a row can be chosen again after losing its
  // highlight. It also leaves quest 1 selected, which the hover steps below build on.
  for (int32_t id : {1, 2, 3, 1}) {
    SCOPED_TRACE(id);
    click(id);
    EXPECT_EQ(ui.GetSelectedQuest(), id);
    EXPECT_EQ(highlighted(), std::vector<int32_t>{id});
    ASSERT_NE(leaves()[id], nullptr);
    EXPECT_TRUE(shown(leaves()[id], "QuestNodeLeafPushedBG"));
  }
  // The mouse crossing another row: its hover look while over it, then the selected row alone.
  GeMouseArgs args;
  GeUITTreeViewNode* other = leaves()[2];
  other->OnMouseEnter(args);
  // While the mouse is over quest 2 its hover look stands beside the pushed look of the selected
  // quest 1. After it leaves, quest 1 alone remains, so crossing a row does not change the
  // selection.
  EXPECT_EQ(highlighted(), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(shown(other, "QuestNodeLeafHoverBG"));
  other->OnMouseLeave(args);
  EXPECT_EQ(highlighted(), std::vector<int32_t>{1});
}

}  // namespace
