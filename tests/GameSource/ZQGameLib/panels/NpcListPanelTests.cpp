// The NPC list over its sample layout and a path list with two readings an entry: the search by
// characters and pinyin letters, the sorted and tabbed list, walks and route descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/navigation/NavigationTestSupport.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tools/layout/WorldLayouts.h"
#include "tools/map/WorldRouteWriter.h"
#include "tools/rbin/PathListPinyinWriter.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeListview.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

using paneltest::PanelTest;
using tabletest::StoredTables;

constexpr int32_t kMap = 1001, kOtherMap = 1002;

struct Place {
  int32_t id;
  const char* name;
  std::vector<std::string> nameReadings;
  const char* desc;
  std::vector<std::string> descReadings;
  uint8_t quest, shop, monster;
  int32_t map, x, y, listed, npc;
};
const std::vector<Place> kPlaces = {
    {11, "张记铺", {"zhang", "ji", "pu"}, "杂货", {"za", "huo"}, 0, 1, 0, kMap, 300, 400, 1, 0},
    {12, "船夫", {"chuan", "fu"}, "渡口船夫", {"du", "kou", "chuan", "fu"}, 1, 0, 0, kMap, 520, 620, 1, 101},
    {13, "水|鬼", {"shui", "|", "gui"}, "河妖", {"he", "yao"}, 0, 0, 1, kMap, 700, 700, 1, 0},
    {14, "秘密", {"mi", "mi"}, "", {}, 0, 0, 1, kMap, 800, 800, 0, 0},
    {15, "对岸人", {"dui", "an", "ren"}, "", {}, 1, 0, 0, kOtherMap, 600, 600, 1, 0},
    {16, "阿大", {"a", "da"}, "", {}, 0, 0, 0, kMap, 100, 100, 1, 0},
    {17, "阿二", {"a", "er"}, "", {}, 0, 0, 0, kMap, 100, 100, 1, 0},
    {18, "阿三", {"a", "san"}, "", {}, 0, 0, 0, kMap, 100, 100, 1, 0},
};

// The game behind the list: a player standing at (100, 100) of map 1001.
class FakeGame : public NpcListServices {
public:
  int32_t CurrentMapId() override { return map; }
  bool PlayerPosition(GePoint3& out) override {
    out = GePoint3{100.0f, 100.0f, 0.0f};
    return hasPlayer;
  }
  Event<void(const GePoint3&)>* PointNotice() override { return &notice; }
  void StartWalk(const GePoint3& point, int32_t npcId) override {
    walks.push_back(std::to_string(int(point.x)) + "," + std::to_string(int(point.y)) + "," + std::to_string(npcId));
    if (failWalk) notice.Raise(point);
  }
  bool IsShiftDown() override { return shift; }
  void AddChatInput(const std::string& text) override { chat.push_back(text); }
  void ShowScreenNotice(const std::string& text) override { notices.push_back(text); }
  void ShowGameText(const char* key) override { texts.push_back(key); }

  int32_t map = kMap;
  bool hasPlayer = true, shift = false, failWalk = false;
  Event<void(const GePoint3&)> notice;
  std::vector<std::string> walks, chat, notices, texts;
};

class NpcListTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    using namespace worldlayouts;
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    RegisterHypertextFactories(M()->GetFactoryRegistry());
    // The sample's buttons come from its control sets; plain buttons stand in for them here.
    std::string layout = layoutmanifest::Write(worldlayouts::NpcListManifest());
    for (size_t at = layout.find("CommonButton"); at != std::string::npos; at = layout.find("CommonButton", at))
      layout.replace(at, 12, "GeButton");
    PutLayout(kNpcList.file, layout);
    auto w = StoredTables::Writer<GePathListTable>();
    rbin::PathListPinyinWriter pinyin;
    for (const Place& p : kPlaces) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, p.id);
      w.PutI32(r, 4, p.npc);
      w.PutText(r, 8, p.name);
      w.PutU8(r, 12, p.quest);
      w.PutU8(r, 13, p.shop);
      w.PutU8(r, 15, p.monster);
      w.PutI32(r, 16, p.map);
      w.PutI32(r, 20, p.x);
      w.PutI32(r, 24, p.y);
      w.PutI32(r, 28, p.listed);
      w.PutText(r, 32, p.desc);
      ASSERT_TRUE(pinyin.AddRecord(p.name, p.desc, p.nameReadings, p.descReadings));
    }
    tabletest::PutFile(std::string(tabletest::kConfigFolder) + "PathListPinYin.bin", pinyin.Build());
    ASSERT_TRUE(tables.Load<GePathListTable>(w).HasPinyin());
    auto maps = StoredTables::Writer<AxMapInfoTable>();
    for (const auto& [id, name] : {std::pair{kMap, "渡口"}, std::pair{kOtherMap, "对岸"}}) {
      const size_t m = maps.AddRecord();
      maps.PutI32(m, 0, id);
      maps.PutText(m, 24, name);
    }
    tables.Load<AxMapInfoTable>(maps);
    ZQUIPanelNpcListProxy::SuppressTextChange() = false;
    panel = new ZQUIPanelNpcList;
    panel->SetServices(&game);
    panel->SetLayout(kNpcList.file);
    ASSERT_TRUE(Layer().AddPanel(panel));
    proxy = &panel->GetProxy();
    for (const char* name : {"NpcListView", "ResultView", "edtFindInput", "ResultListImage", "NpcListTitle01",
                             "NpcListPathForm", "NpcListPathText", "AutoMove", "NpcListPathClose", "MonsterTab"})
      ASSERT_NE(M()->FindWindow(name, ""), nullptr) << name;
  }
  void TearDown() override {
    ZQUIPanelNpcListProxy::SuppressTextChange() = false;
    PanelTest::TearDown();
  }
  GeWindow* Find(const char* name) { return M()->FindWindow(name, ""); }
  GeListview* View(const char* name) { return dynamic_cast<GeListview*>(Find(name)); }
  int32_t Send(uint32_t msg, const char* from, uint32_t data = 0) {
    GeUIMSG m{};
    m.Msg = msg;
    m.SrcWindowId = Find(from)->GetHandle();
    m.SrcFormId = panel->GetMainForm();
    m.MsgData = data;
    return panel->OnMessage(m);
  }
  void Type(const char* text) {
    Find("edtFindInput")->SetText(text);
    Send(1901, "edtFindInput");
  }
  std::vector<int32_t> Ids(const std::vector<const PathListEntry*>& entries) {
    std::vector<int32_t> ids;
    for (const PathListEntry* e : entries) ids.push_back(e->record->ID);
    return ids;
  }
  std::vector<std::string> Names(GeListview* view) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < view->GetRowCount(); ++i) names.push_back(view->GetRow(i)[0].text);
    return names;
  }

  StoredTables tables;
  FakeGame game;
  ZQUIPanelNpcList* panel = nullptr;
  ZQUIPanelNpcListProxy* proxy = nullptr;
};

// Letters stand anywhere at a character's start, then must follow in order; characters may be
// skipped; a typed character the first reading cannot take is tried in the second from its start.
TEST_F(NpcListTest, TheSearchMatchesCharactersAndPinyinAcrossBothReadings) {
  struct Case {
    const char* typed;
    std::vector<int32_t> ids;
  };
  const Case cases[] = {
      {"z", {11}},
      {"zh", {11}},             // z then h inside zhang
      {"ＺＨ", {11}},           // full-width letters normalised
      {"张铺", {11}},           // the first and the third character
      {"铺张", {}},             // characters keep their order
      {"x", {}},                // a letter in no reading
      {"dk", {12}},             // fails in chuan fu, continued in du kou
      {"cfk", {12}},            // chuan fu consumed, k found in the second reading
      {"hy", {13}},             // only the second reading
      {"mi", {}},               // unlisted
      {"dui", {}},              // another map's
      {"a", {11, 12, 13, 16, 17, 18}},
  };
  for (const Case& c : cases) {
    Type(c.typed);
    EXPECT_EQ(Ids(proxy->GetSuggestions()), c.ids) << c.typed;
    EXPECT_EQ(proxy->IsDropDownShown(), !c.ids.empty()) << c.typed;
  }
  // Six matches: five rows of the drop-down's line height, the frame around them.
  GeListview* results = View("ResultView");
  EXPECT_EQ(results->GetRowCount(), 6);
  EXPECT_EQ(results->GetSize().h, float(5 * results->GetLineHeight() + 2));
  EXPECT_EQ(Find("ResultListImage")->GetSize().h, results->GetSize().h + 4);
  EXPECT_EQ(results->GetSelectedRow(), -1);
  Type("");
  EXPECT_FALSE(proxy->IsDropDownShown());
  // Typed text of any length: nothing matches, nothing breaks.
  Type(std::string(5000, 'a').c_str());
  EXPECT_TRUE(proxy->GetSuggestions().empty());
}

// A suggestion clicked (the press outside the input hid the drop-down first) fills the input and
// the Find tab; the text change that follows does not reopen the drop-down.
TEST_F(NpcListTest, ATakenSuggestionFillsFindWithoutReopeningTheDropDown) {
  Type("zh");
  ASSERT_TRUE(proxy->IsDropDownShown());
  GeUIMSG select{};
  select.Msg = 1102;
  select.MsgData = 0;
  View("ResultView")->OnCommand(select);
  Send(101, "NpcListView");
  EXPECT_FALSE(proxy->IsDropDownShown());
  Send(1104, "ResultView", 0);
  EXPECT_EQ(Find("edtFindInput")->GetText(), "张记铺");
  EXPECT_EQ(proxy->GetTab(), ZQUIPanelNpcListProxy::kTabFind);
  EXPECT_EQ(Names(View("NpcListView")), std::vector<std::string>{"张记铺"});
  Send(1901, "edtFindInput");
  EXPECT_FALSE(proxy->IsDropDownShown());
  EXPECT_FALSE(ZQUIPanelNpcListProxy::SuppressTextChange());
  Send(1901, "edtFindInput");
  EXPECT_TRUE(proxy->IsDropDownShown()) << "the next change searches again";
}

// Header clicks from table order: ascending, descending, ascending by the first reading; the
// Monster tab lists the listed monsters only; Shift with a selection writes an escaped NPC link.
TEST_F(NpcListTest, HeaderTabsAndShiftLinks) {
  GeListview* view = View("NpcListView");
  GeWindow* title = Find("NpcListTitle01");
  EXPECT_EQ(Names(view), (std::vector<std::string>{"张记铺", "船夫", "水|鬼", "阿大", "阿二", "阿三"}));
  const std::vector<std::string> ascending = {"阿大", "阿二", "阿三", "船夫", "水|鬼", "张记铺"};
  const std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
  const struct {
    const char* mark;
    const std::vector<std::string>* order;
  } clicks[] = {{"↑", &ascending}, {"↓", &descending}, {"↑", &ascending}};
  for (const auto& c : clicks) {
    Send(101, "NpcListTitle01");
    EXPECT_EQ(title->GetText(), std::string("名称") + c.mark);
    EXPECT_EQ(Names(view), *c.order);
  }
  Send(401, "MonsterTab");
  EXPECT_EQ(Names(view), std::vector<std::string>{"水|鬼"});
  Send(1104, "NpcListView", 0);
  EXPECT_TRUE(game.chat.empty()) << "without Shift";
  game.shift = true;
  Send(1104, "NpcListView", 0);
  Send(1104, "NpcListView", 7);  // no such row
  EXPECT_EQ(game.chat, std::vector<std::string>{"<NPC,水<|鬼,13>"});
  Send(401, "TaskTab");
  EXPECT_EQ(Names(view), std::vector<std::string>{"船夫"});
}

// Walks: the selected row, an unlisted entry by id; a walk that finds no way asks for a same-map
// description, and without one shows the game text; another map's entry gets the world route's
// description; unknown ids and another listed map get the notices.
TEST_F(NpcListTest, WalksRoutesAndNotices) {
  GeListview* view = View("NpcListView");
  GeUIMSG select{};
  select.Msg = 1102;
  select.MsgData = 1;
  view->OnCommand(select);
  Layer().OpenForm(panel->GetMainForm());
  ASSERT_TRUE(panel->IsMainFormVisible());
  Send(401, "AutoMove");
  EXPECT_EQ(game.walks, std::vector<std::string>{"520,620,101"});
  EXPECT_FALSE(panel->IsMainFormVisible()) << "the list hides once the walk starts";
  EXPECT_TRUE(panel->TrackNpc(14)) << "unlisted, still tracked";
  EXPECT_EQ(game.walks.back(), "800,800,0");

  game.failWalk = true;
  EXPECT_TRUE(panel->MoveToLocalPos(900, 900, 0));
  EXPECT_EQ(game.texts, std::vector<std::string>{"ZQERR_NAVIGATE_LOCAL_FAIL"}) << "no map logic: no description";
  EXPECT_EQ(game.notice.Count(), 0u) << "the handler leaves with the start";
  game.failWalk = false;

  EXPECT_FALSE(panel->TrackNpc(99));
  EXPECT_EQ(game.notices.back(), "无法追踪其他地图上的目标！");
  game.map = kOtherMap;
  Send(401, "AutoMove");
  EXPECT_EQ(game.notices.back(), "无法追踪【渡口】上的目标！") << "the list shows map 1001";
  game.map = kMap;

  // Another map's entry: the world route over a transfer from 1001 to 1002.
  using Rec = WorldRouteWriter::Record;
  auto logic = navitest::BuildLogic(navitest::TestGrid(16));
  const auto bytes = WorldRouteWriter().AddMap(kMap).World(Rec{500, 500, 0, 0, 0, 0, kOtherMap, 300, 300}).AddMap(kOtherMap).Build();
  ASSERT_TRUE(logic->GetRouteTable().LoadBytes(bytes.data(), bytes.size()));
  static AxMapLogic* current = nullptr;
  current = logic.get();
  SetCurrentMapLogicSource([] { return current; });
  SetMainPlayerIdSource([] { return uint64_t{7}; });
  ASSERT_TRUE(ui->recorder->Define("FormatWorldPathDesc", "'by the ferry'"));
  EXPECT_TRUE(panel->TrackNpc(15));
  EXPECT_EQ(Find("NpcListPathText")->GetText(), "by the ferry");
  EXPECT_TRUE(Find("NpcListPathForm")->IsVisible(false));
  EXPECT_EQ(panel->GetActiveKind(), 2);
  panel->RefreshLocalPath();
  EXPECT_EQ(ui->recorder->Count("FormatWorldPathDesc"), 1u) << "a world route is no local one";
  panel->RefreshWorldPathOrHide();
  EXPECT_EQ(ui->recorder->Count("FormatWorldPathDesc"), 2u);
  Send(401, "NpcListPathClose");
  EXPECT_EQ(panel->GetActiveKind(), 0);
  EXPECT_FALSE(Find("NpcListPathForm")->IsVisible(false));
  ASSERT_TRUE(ui->recorder->Define("FormatWorldPathDesc", "''"));
  EXPECT_FALSE(panel->TrackNpc(15)) << "an empty description";
  EXPECT_FALSE(Find("NpcListPathForm")->IsVisible(false));
  SetMainPlayerIdSource(nullptr);
  SetCurrentMapLogicSource(nullptr);
  current = nullptr;
}

// Sort keys stop at 511 bytes; counts that claim more characters than the entry holds read only
// what is there.
TEST(NpcListRules, SortKeysAreCutAndCountsAreBounded) {
  PathListEntry e;
  e.nameCount = 3;
  e.nameCodes = {1, 2, 3, 0};
  e.nameReadings = {std::string(200, 'a'), std::string(200, 'b'), std::string(200, 'c')};
  const std::string key = NpcListSortKey(e);
  EXPECT_EQ(key.size(), 511u);
  EXPECT_EQ(key.substr(395, 10), "bbbbbccccc");
  e.nameCount = 50;  // more than the readings
  EXPECT_EQ(NpcListSortKey(e).size(), 511u);
  const uint16_t typed[] = {'c', 'c'};
  EXPECT_TRUE(NpcListEntryMatches(e, typed, 2));
  const uint16_t absent[] = {'z'};
  EXPECT_FALSE(NpcListEntryMatches(e, absent, 1));
  e.nameReadings.clear();
  EXPECT_EQ(NpcListSortKey(e), "");
  EXPECT_FALSE(NpcListEntryMatches(e, typed, 1)) << "no reading at all";
  EXPECT_TRUE(NpcListEntryMatches(e, typed, 0)) << "nothing typed";
}

}  // namespace

namespace {

TEST_F(NpcListTest, ItsCloseButtonHidesTheList) {
  ASSERT_NE(Find("btnCloseNpcList"), nullptr);
  const GeRect close = Find("btnCloseNpcList")->GetRect();
  EXPECT_LE(close.x + close.w, Find("NpcListForm")->GetSize().w) << "inside the form";
  Layer().OpenForm(panel->GetMainForm());
  ASSERT_TRUE(panel->IsMainFormVisible());
  EXPECT_EQ(Send(401, "btnCloseNpcList"), 1);
  EXPECT_FALSE(panel->IsMainFormVisible());
  EXPECT_TRUE(game.walks.empty()) << "closing walks nowhere";
}

}  // namespace
