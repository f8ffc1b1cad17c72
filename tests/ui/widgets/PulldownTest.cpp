// The pull-down list: bars made once and reused for entries in view, filled only when seen;
// scrolling by wheel, bar and key; selection through the handler (which may close, refuse or
// destroy); the bar's elements and the scripts' styles read once; bad style values and texts.
#include <gtest/gtest.h>

#include <cmath>

#include "lauxlib.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeAnchorContainer.h"
#include "ui/framework/GeTableLayout.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeStaticText.h"
#include "ui/widgets/GeUIPulldown.h"
#include "ui/widgets/GeUIScrollBar.h"

using namespace uitest;

namespace pulldowntest {
namespace {

using Strings = std::vector<std::string>;

// The scripts' eleven rectangles, 44 values.
struct Rects {
  GeRect r[11] = {
      {0, 0, 200, 40},    // bar
      {4, 4, 32, 32},     // icon
      {2, 2, 36, 36},     // icon background
      {40, 0, 100, 20},   // main title
      {40, 20, 100, 20},  // other title
      {150, 0, 40, 20},   // point
      {10, 40, 180, 0},   // content anchor
      {0, 0, 0, 0},       // content paddings
      {40, 20, 100, 20},  // rewards
      {4, 0, 0, 0},       // reward paddings
      {170, 10, 20, 20},  // finished mark
  };
  std::string Lua() const {
    std::string t = "{";
    for (const GeRect& x : r)
      for (float v : {x.x, x.y, x.w, x.h}) t += std::to_string(v) + ",";
    return t + "}";
  }
};

// Answers as told; may fill the bar's content or destroy the list.
class RecordingSelect final : public GeIUIPBSelect {
public:
  bool OnSelect(GeUIPulldownBar* bar) override {
    asked.push_back(bar->GetEntry().MainTitle);
    if (contentHeight > 0.0f) {
      GeWindow* row = GeUIModuleImpl::Peek()->CreateAndRegisterWindow("TestWidget", "Row", "");
      row->SetSize(GeSize{100, contentHeight});
      bar->AddContent(row);
      rows.push_back(row->GetRef());
    }
    if (destroy) GeUIModuleImpl::Peek()->DestroyWindow(destroy);
    return answer;
  }
  bool answer = true;
  float contentHeight = 0.0f;
  GeWindow* destroy = nullptr;
  Strings asked;
  std::vector<GeWindowRef> rows;
};

// The bars' elements and styles are engine objects.
struct PulldownEngineMemory {
  PulldownEngineMemory() { StartEngineMemory(); }
};

class PulldownTest : public ::testing::Test, public PulldownEngineMemory, public WidgetFixture {
protected:
  void SetUp() override {
    GeUIPBLayoutStyle::ResetShared();
    GeUIPBFontStyle::ResetShared();
    SetScale("1");
    for (int i = 52; i <= 61; ++i) {
      const std::string name = "Res" + std::to_string(i);
      s->images->Add(name.c_str());
      SetUIGlobeResName(i, ("Btn." + name).c_str());
    }
    s->images->Add("Sword");
    holder = s->Add("Holder", nullptr, GeRect{0, 0, 800, 600});
    Script(rects.Lua());
  }
  void TearDown() override {
    GeUIPBLayoutStyle::ResetShared();
    GeUIPBFontStyle::ResetShared();
  }
  void SetScale(const char* scale) {
    s->recorder->Define("GetScreenScaleValue", scale);
    GeScreenModuleImpl::Instance()->UpdateScreenRect();
  }
  // The two style functions over the values (a Lua table) and the four style names; each call
  // counted in PulldownAsked.
  void Script(const std::string& values) {
    lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    const std::string code = "PulldownAsked = 0\nPulldownValues = " + values +
                             "\nfunction GetPulldownPosotion(k) PulldownAsked = PulldownAsked + 1 "
                             "return PulldownValues[k + 1] end\n"
                             "function GetPulldownNormalStyle(i) PulldownAsked = PulldownAsked + 1 "
                             "return ({'PBMain', 'PBOther', 'PBPoint', 'PBReward'})[i + 1] end\n";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
  }
  int Asked() {
    lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    lua_getglobal(L, "PulldownAsked");
    const int n = int(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return n;
  }
  GeUIPulldown* List(GeRect rect, int32_t cache, const char* name = "List") {
    auto* l = static_cast<GeUIPulldown*>(s->Add(name, holder, rect, "GeUIPulldown"));
    l->SetProperty("CacheCount", std::to_string(cache).c_str());
    l->OnLoaded();
    return l;
  }
  static std::vector<GeUIPBEntry> Entries(int n, int expandableEvery = 1) {
    std::vector<GeUIPBEntry> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      GeUIPBEntry& e = out[size_t(i)];
      e.KeyLow = i;
      e.KeyHigh = 7;
      e.MainTitle = "T" + std::to_string(i);
      e.OtherTitle = "O" + std::to_string(i);
      e.PointText = std::to_string(i * 10);
      e.IconName = "Btn.Sword";
      e.Expandable = i % expandableEvery == 0;
      e.Finished = i % 10 == 9;
    }
    return out;
  }
  static std::vector<GeUIPulldownBar*> BarsOf(GeUIPulldown* l) {
    std::vector<GeUIPulldownBar*> out;
    for (GeWindow* c : l->Children()) out.push_back(dynamic_cast<GeUIPulldownBar*>(c));
    return out;
  }
  static std::string Titles(const std::vector<GeUIPulldownBar*>& bars) {
    std::string out;
    for (GeUIPulldownBar* b : bars) out += (out.empty() ? "" : " ") + b->GetEntry().MainTitle;
    return out;
  }
  static GeWindow* Part(GeWindow* bar, const char* name) {
    std::vector<GeWindow*> all;
    bar->CollectDescendants(all);
    for (GeWindow* w : all)
      if (w->GetName() == name) return w;
    return nullptr;
  }
  // A left release over the bar's middle while it is pressed.
  static void Click(GeUIPulldownBar* bar, bool ctrl = false) {
    bar->SetFlag(GeWindowFlag::Pressed, true);
    const GeRect r = bar->GetScreenRect();
    GeMouseArgs a = WidgetScope::Mouse(1, GePoint{r.x + r.w / 2, r.y + r.h / 2}, ctrl);
    const GeWindowRef ref = bar->GetRef();
    bar->OnMouseUp(a);
    if (GeWindow::IsStillRegistered(bar, ref)) bar->SetFlag(GeWindowFlag::Pressed, false);
  }
  static bool Drew(const char* image) {
    for (const ImageDraw& d : ImageDraws())
      if (d.image == image) return true;
    return false;
  }

  Rects rects;
  GeWindow* holder = nullptr;
};

TEST_F(PulldownTest, BarsAreMadeOnceReusedAndFilledOnlyInView) {
  // Tall enough for twelve bars of 40.
  GeUIPulldown* tall = List(GeRect{0, 0, 200, 500}, 10, "Tall");
  ASSERT_EQ(tall->GetChildCount(), 10);
  for (GeUIPulldownBar* b : BarsOf(tall)) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetName(), "__pb__");
    EXPECT_FALSE(b->IsVisible(false));
  }
  ASSERT_NE(tall->GetScrollBar(), nullptr);
  EXPECT_EQ(tall->GetScrollBar()->GetParent(), holder);
  EXPECT_EQ(tall->GetScrollBar()->GetName(), "__ScrollBar__");
  tall->SetEntries(Entries(4));
  std::vector<GeUIPulldownBar*> bars = BarsOf(tall);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(bars[size_t(i)]->IsVisible(false), i < 4) << i;
    EXPECT_EQ(bars[size_t(i)]->GetEntryIndex(), i < 4 ? i : -1) << i;
  }
  EXPECT_EQ(Titles(tall->GetVisibleBars()), "T0 T1 T2 T3");
  tall->SetEntries(Entries(12));
  EXPECT_EQ(tall->GetChildCount(), 12);
  EXPECT_EQ(tall->GetContentHeight(), 480.0f);
  EXPECT_EQ(tall->GetScrollRange(), 0.0f);

  // 300 entries in a list 100 high: three bars in view (the third touches the bottom at 80..120
  // and a fourth would start below), all made from the cache.
  GeUIPulldown* list = List(GeRect{0, 0, 200, 100}, 4);
  list->SetEntries(Entries(300));
  EXPECT_EQ(list->GetEntryCount(), 300u);
  EXPECT_EQ(list->GetContentHeight(), 12000.0f);
  EXPECT_EQ(list->GetChildCount(), 4);
  EXPECT_EQ(Titles(list->GetVisibleBars()), "T0 T1 T2");
  int filled = 0;
  for (GeUIPulldownBar* b : BarsOf(list)) filled += b->IsFilled() ? 1 : 0;
  EXPECT_EQ(filled, 3);
  // The bars show their entries' texts, icons and marks.
  GeUIPulldownBar* first = list->GetVisibleBars()[0];
  EXPECT_EQ(Part(first, "__MainTitle__")->GetText(), "T0");
  EXPECT_EQ(Part(first, "__OtherTitle__")->GetText(), "O0");
  EXPECT_EQ(Part(first, "__PointText__")->GetText(), "0");
  EXPECT_EQ(std::string(static_cast<GeStaticImage*>(Part(first, "__Icon__"))->GetImageObject()->GetName()), "Sword");
  // Scrolling through the whole list keeps to the same bars, each filled with what it shows.
  for (float pos = 0; pos <= list->GetScrollRange(); pos += 170.0f) {
    list->SetScrollPos(pos);
    ASSERT_LE(list->GetChildCount(), 4);
    const std::vector<GeUIPulldownBar*> shown = list->GetVisibleBars();
    ASSERT_FALSE(shown.empty());
    // From the bar reaching the top edge (touching counts) to the one reaching the bottom.
    EXPECT_LE(shown[0]->GetPosition().y, 0.0f) << pos;
    EXPECT_GE(shown[0]->GetPosition().y + 40.0f, 0.0f) << pos;
    EXPECT_LE(shown.back()->GetPosition().y, 100.0f) << pos;
    EXPECT_GE(shown.back()->GetPosition().y + 40.0f, 100.0f) << pos;
    for (GeUIPulldownBar* b : shown) {
      EXPECT_TRUE(b->IsFilled());
      EXPECT_EQ(Part(b, "__MainTitle__")->GetText(), b->GetEntry().MainTitle);
      EXPECT_EQ(b->GetPosition().y, float(b->GetEntryIndex()) * 40.0f - list->GetScrollPos());
    }
  }
  // The screen pass draws only the bars in view.
  ImageDraws().clear();
  list->Draw();
  int backgrounds = 0;
  for (const ImageDraw& d : ImageDraws()) backgrounds += d.image == "Res52" ? 1 : 0;
  EXPECT_EQ(backgrounds, int(list->GetVisibleBars().size()));
}

TEST_F(PulldownTest, ScrollRangeScrollBarAndBarWidths) {
  GeUIPulldown* list = List(GeRect{10, 10, 200, 100}, 0);
  GeUIScrollBar* bar = list->GetScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetRect(), (GeRect{192, 10, 18, 100}));
  EXPECT_EQ(list->GetNarrowWidth(), 182.0f);
  EXPECT_EQ(list->GetFullWidth(), 200.0f);
  list->SetEntries(Entries(3));
  EXPECT_EQ(list->GetContentHeight(), 120.0f);
  EXPECT_EQ(list->GetScrollRange(), 20.0f);
  EXPECT_FLOAT_EQ(bar->GetScrollRange(), 1.2f);
  EXPECT_TRUE(bar->IsVisible(false));
  for (GeUIPulldownBar* b : list->GetVisibleBars()) EXPECT_EQ(b->GetSize().w, 182.0f);
  // The point's anchor keeps its distance to the narrower bar's right edge.
  GeWindow* point = Part(list->GetVisibleBars()[0], "__PointText__")->GetParent();
  EXPECT_EQ(point->GetPosition().x, 150.0f - 18.0f);
  list->SetEntries(Entries(2));
  EXPECT_EQ(list->GetScrollRange(), 0.0f);
  EXPECT_FLOAT_EQ(bar->GetScrollRange(), 0.8f);
  EXPECT_FALSE(bar->IsVisible(false));
  for (GeUIPulldownBar* b : list->GetVisibleBars()) EXPECT_EQ(b->GetSize().w, 200.0f);
  // Hiding and showing the list restores the bar's visibility.
  list->SetEntries(Entries(3));
  list->SetVisible(false);
  EXPECT_FALSE(bar->IsVisible(false));
  list->SetVisible(true);
  EXPECT_TRUE(bar->IsVisible(false));
}

TEST_F(PulldownTest, WheelScrollBarAndKeysMoveTheScrollPosition) {
  GeUIPulldown* list = List(GeRect{0, 0, 200, 100}, 2);
  RecordingSelect handler;
  list->SetSelectHandler(&handler);
  struct Case {
    const char* what;
    int entries;
    float barHeight;
    float from;
    int wheel;            // notches; 0: none
    int32_t scrollBar;    // 1403's data; -1: none
    int32_t keyLow;       // SelectByKey; -1: none
    float expected;
  };
  const Case cases[] = {
      {"wheel down asks 38, stops at the range", 3, 40, 0, -1, -1, -1, 20},
      {"wheel up asks -1, stops at 0", 3, 40, 20, 1, -1, -1, 0},
      {"all fitting: consumed, nothing moves", 2, 40, 0, -1, -1, -1, 0},
      {"down past a bar nearly out of view", 30, 40, 35, -1, -1, -1, 78},
      {"scroll bar at 500 of 1000", 3, 40, 0, 0, 500, -1, 10},
      {"scroll bar past its end", 3, 40, 0, 0, 5000, -1, 20},
      {"key of the third entry, heights truncated", 6, 40.7f, 0, 0, -1, 2, 80},
      {"key near the end: held at the range", 6, 40.7f, 0, 0, -1, 5, 144.2f},
      {"unknown key: nothing", 6, 40.7f, 30, 0, -1, 99, 30},
  };
  for (const Case& c : cases) {
    GeUIPBLayoutStyle::ResetShared();
    rects.r[0].h = c.barHeight;
    Script(rects.Lua());
    list->SetEntries(Entries(c.entries));
    list->SetScrollPos(c.from);
    if (c.wheel != 0) {
      GeMouseArgs a;
      a.fWheelChange = float(c.wheel);
      list->OnMouseWheel(a);
      EXPECT_TRUE(a.handled) << c.what;
    }
    if (c.scrollBar >= 0) { EXPECT_TRUE(list->OnCommand(UIMsg(1403, 0, uint32_t(c.scrollBar)))) << c.what; }
    if (c.keyLow >= 0) { EXPECT_EQ(list->SelectByKey(c.keyLow, 7), c.keyLow < c.entries) << c.what; }
    EXPECT_NEAR(list->GetScrollPos(), c.expected, 1e-3) << c.what;
    if (c.keyLow >= 0 && c.keyLow < c.entries) {
      ASSERT_NE(list->GetSelected(), nullptr) << c.what;
      EXPECT_EQ(list->GetSelected()->GetEntry().KeyLow, c.keyLow) << c.what;
      EXPECT_TRUE(list->GetSelected()->IsExpanded()) << c.what;
      const GeRect sr = list->GetSelected()->GetRect();
      EXPECT_GE(sr.y, -1e-3f) << c.what;
      EXPECT_LE(sr.y, 100.0f) << c.what;
    }
  }
  EXPECT_EQ(handler.asked, (Strings{"T2", "T5"}));
}

TEST_F(PulldownTest, SelectionClosesOpensAndAsksTheHandler) {
  GeUIPulldown* list = List(GeRect{0, 0, 200, 200}, 4);
  RecordingSelect handler;
  list->SetSelectHandler(&handler);
  list->SetEntries(Entries(4));
  std::vector<GeUIPulldownBar*> bars = list->GetVisibleBars();
  ASSERT_EQ(bars.size(), 4u);
  // Ctrl held: nothing at all, not even the base's release message.
  s->Take();
  Click(bars[0], true);
  EXPECT_TRUE(handler.asked.empty());
  EXPECT_EQ(list->GetSelected(), nullptr);
  EXPECT_TRUE(s->Take().empty());
  // A closed bar asks the handler and opens.
  Click(bars[0]);
  EXPECT_EQ(handler.asked, (Strings{"T0"}));
  EXPECT_EQ(list->GetSelected(), bars[0]);
  EXPECT_TRUE(bars[0]->IsExpanded());
  // Another bar closes the open one first.
  Click(bars[1]);
  EXPECT_FALSE(bars[0]->IsExpanded());
  EXPECT_TRUE(bars[1]->IsExpanded());
  // The open bar closes without asking.
  Click(bars[1]);
  EXPECT_FALSE(bars[1]->IsExpanded());
  EXPECT_EQ(handler.asked, (Strings{"T0", "T1"}));
  // Refused: selected, closed and not lit.
  handler.answer = false;
  Click(bars[2]);
  EXPECT_EQ(list->GetSelected(), bars[2]);
  EXPECT_FALSE(bars[2]->IsExpanded());
  ImageDraws().clear();
  bars[2]->Draw();
  EXPECT_TRUE(Drew("Res52"));
  EXPECT_FALSE(Drew("Res56"));
  // Hover lights a bar; an open one stays lit.
  GeMouseArgs enter;
  bars[3]->OnMouseEnter(enter);
  ImageDraws().clear();
  bars[3]->Draw();
  EXPECT_TRUE(Drew("Res56"));
  // Without a handler the bar opens by itself; a check-box message is consumed.
  list->SetSelectHandler(nullptr);
  list->SelectBar(bars[3]);
  EXPECT_TRUE(bars[3]->IsExpanded());
  EXPECT_TRUE(bars[3]->OnCommand(UIMsg(1801)));
  list->SelectBar(nullptr);
  EXPECT_EQ(list->GetSelected(), bars[3]);
  // New entries drop the selection.
  list->SetEntries(Entries(4));
  EXPECT_EQ(list->GetSelected(), nullptr);
}

TEST_F(PulldownTest, AHandlerThatDestroysTheListEndsTheClickQuietly) {
  GeUIPulldown* list = List(GeRect{0, 0, 200, 200}, 2);
  RecordingSelect handler;
  handler.destroy = list;
  list->SetSelectHandler(&handler);
  list->SetEntries(Entries(3));
  GeUIPulldownBar* bar = list->GetVisibleBars()[1];
  const GeWindowRef listRef = list->GetRef(), barRef = bar->GetRef();
  Click(bar);
  EXPECT_FALSE(GeWindow::IsStillRegistered(list, listRef));
  EXPECT_FALSE(GeWindow::IsStillRegistered(bar, barRef));
  EXPECT_EQ(handler.asked, (Strings{"T1"}));
}

TEST_F(PulldownTest, OpeningGrowsTheBarByItsContentAndTheListFollows) {
  rects.r[0] = GeRect{0, 0, 500, 80};
  rects.r[6] = GeRect{10, 80, 480, 0};
  Script(rects.Lua());
  GeUIPulldown* list = List(GeRect{0, 0, 500, 300}, 3);
  RecordingSelect handler;
  handler.contentHeight = 120;
  list->SetSelectHandler(&handler);
  std::vector<GeUIPBEntry> entries = Entries(3);
  entries[1].Expandable = false;
  list->SetEntries(entries);
  const uint32_t h = list->GetHandle();
  const std::string grown = "1701:" + std::to_string(h) + ":" + std::to_string(h) + ":120:0:0";
  const std::string shrunk = "1701:" + std::to_string(h) + ":" + std::to_string(h) + ":120:1:0";
  GeUIPulldownBar* bar = list->GetVisibleBars()[0];
  s->Take();
  list->SelectBar(bar);
  EXPECT_EQ(bar->GetSize().h, 200.0f);
  EXPECT_EQ(s->Take(), (Strings{grown}));
  list->OnCommand(UIMsg(1701, h, 120, 0));
  EXPECT_EQ(list->GetContentHeight(), 360.0f);
  EXPECT_EQ(list->GetScrollRange(), 60.0f);
  EXPECT_EQ(list->GetVisibleBars()[1]->GetPosition().y, 200.0f);
  // A forged height change moves nothing: the bars' heights count.
  list->OnCommand(UIMsg(1701, h, 100000, 0));
  EXPECT_EQ(list->GetContentHeight(), 360.0f);
  // Closing: back to 80, reported shorter.
  GeWindow* row = GeWindow::Resolve(handler.rows[0]);
  ASSERT_NE(row, nullptr);
  list->SelectBar(bar);  // the selected open bar closes, then opens again with a new row
  s->Take();
  bar->ToggleExpand();
  EXPECT_EQ(bar->GetSize().h, 80.0f);
  EXPECT_EQ(s->Take(), (Strings{shrunk}));
  list->OnCommand(UIMsg(1701, h, 120, 1));
  EXPECT_EQ(list->GetContentHeight(), 240.0f);
  // The rows taken out are not destroyed.
  EXPECT_TRUE(GeWindow::Resolve(handler.rows[0]) != nullptr);
  EXPECT_EQ(GeWindow::Resolve(handler.rows[1])->GetParent(), nullptr);
  // Not expandable: only the highlight changes, nothing is posted.
  GeUIPulldownBar* plain = list->GetVisibleBars()[1];
  handler.contentHeight = 0;
  list->SelectBar(plain);
  EXPECT_TRUE(plain->IsExpanded());
  EXPECT_EQ(plain->GetSize().h, 80.0f);
  EXPECT_TRUE(s->Take().empty());
  // Filling an open bar again closes it and empties its table without destroying the rows.
  handler.contentHeight = 120;
  GeUIPulldownBar* third = list->GetVisibleBars()[2];
  list->SelectBar(third);
  ASSERT_TRUE(third->GetContent()->IsOpen());
  third->Fill();
  EXPECT_FALSE(third->GetContent()->IsOpen());
  EXPECT_EQ(third->GetContent()->GetTable()->GetChildCount(), 0);
  EXPECT_NE(GeWindow::Resolve(handler.rows.back()), nullptr);
  EXPECT_EQ(third->GetSize().h, 80.0f);
}

TEST_F(PulldownTest, SelectedBarIsKeptInView) {
  GeUIPulldown* list = List(GeRect{0, 0, 200, 100}, 2);
  list->SetEntries(Entries(10));
  list->SelectByKey(3, 7);  // scrolled to 120, opened (no content: no height change)
  GeUIPulldownBar* bar = list->GetSelected();
  ASSERT_NE(bar, nullptr);
  // Partly above the top edge: up by the hidden part.
  list->SetScrollPos(130);
  EXPECT_EQ(bar->GetRect().y, -10.0f);
  list->KeepSelectedVisible();
  EXPECT_EQ(list->GetScrollPos(), 120.0f);
  // Partly below the bottom edge: down by the hidden part.
  list->SetScrollPos(50);
  EXPECT_EQ(bar->GetRect().y, 70.0f);
  list->KeepSelectedVisible();
  EXPECT_EQ(list->GetScrollPos(), 60.0f);
  // Scrolled far away, the selected bar keeps its entry and place.
  list->SetScrollPos(300);
  EXPECT_EQ(bar->GetEntry().KeyLow, 3);
  EXPECT_EQ(bar->GetRect().y, -180.0f);
  EXPECT_LE(list->GetChildCount(), 5);
}

TEST_F(PulldownTest, ElementsShowRewardsFinishedMarksAndStyles) {
  AddTestStyle("PBMain", 2, nullptr);
  AddTestStyle("PBReward", 1, nullptr);
  GeUIPulldown* list = List(GeRect{0, 0, 200, 400}, 3);
  std::vector<GeUIPBEntry> entries = Entries(3);
  for (int i = 0; i < 5; ++i) entries[0].Rewards.push_back({"R" + std::to_string(i), "tip" + std::to_string(i)});
  entries[1].Rewards.push_back({"Only", "one"});
  entries[2].Finished = true;
  list->SetEntries(entries);
  std::vector<GeUIPulldownBar*> bars = list->GetVisibleBars();
  ASSERT_EQ(bars.size(), 3u);
  // The bar's children in build order, each part passing its mouse events up.
  Strings names;
  for (GeWindow* c : bars[0]->Children()) {
    names.push_back(c->GetName() + ":" + (c->GetChildCount() ? c->GetChild(c->GetChildCount() - 1)->GetName() : ""));
    EXPECT_TRUE(c->HasFlag(GeWindowFlag::MsgPassUp));
  }
  EXPECT_EQ(names, (Strings{"__Achor__:__PointText__", "__Achor__:__MainTitle__", "__Achor__:__OtherTitle__",
                            "__Achor__:__IconBG__", "__Achor__:__Icon__", "__Achor__:__pb__",
                            "__Achor__:__TABLE_LAYOUT_", "__Achor__:__FinishedBG__"}));
  EXPECT_EQ(Part(bars[0], "__MainTitle__")->GetParent()->GetRect(), rects.r[3]);
  EXPECT_EQ(Part(bars[0], "__MainTitle__")->GetStyleName(), "PBMain");
  EXPECT_EQ(static_cast<GeStaticText*>(Part(bars[0], "__MainTitle__"))->GetVertFormat(), 0u);
  EXPECT_EQ(Part(bars[0], "__RewardText__")->GetStyleName(), "PBReward");
  EXPECT_EQ(std::string(static_cast<GeStaticImage*>(Part(bars[0], "__TitleBG__"))->GetImageObject()->GetName()),
            "Res59");
  EXPECT_EQ(std::string(static_cast<GeStaticImage*>(Part(bars[0], "__PointBG__"))->GetImageObject()->GetName()),
            "Res57");
  // Rewards: five show three, one shows one, none hides the area.
  const auto shownRewards = [&](GeUIPulldownBar* b) {
    Strings out;
    for (GeWindow* t : Part(b, "__TABLE_LAYOUT_")->Children())
      if (t->IsVisible(false)) out.push_back(t->GetText() + "/" + t->GetTooltipText());
    return out;
  };
  EXPECT_EQ(shownRewards(bars[0]), (Strings{"R0/tip0", "R1/tip1", "R2/tip2"}));
  EXPECT_EQ(shownRewards(bars[1]), (Strings{"Only/one"}));
  EXPECT_TRUE(Part(bars[1], "__TABLE_LAYOUT_")->GetParent()->IsVisible(false));
  EXPECT_FALSE(Part(bars[2], "__TABLE_LAYOUT_")->GetParent()->IsVisible(false));
  // The finished mark shows only when finished, and never answers the mouse.
  for (int i = 0; i < 3; ++i) {
    GeWindow* mark = Part(bars[size_t(i)], "__FinishedBG__");
    EXPECT_EQ(mark->GetParent()->IsVisible(false), i == 2) << i;
    EXPECT_FALSE(mark->IsEnabled(false));
    EXPECT_FALSE(mark->GetParent()->IsEnabled(false));
  }
  // A later bar asks the scripts nothing.
  const int asked = Asked();
  EXPECT_EQ(asked, 48);
  List(GeRect{0, 0, 200, 100}, 2, "Second")->SetEntries(Entries(2));
  EXPECT_EQ(Asked(), asked);
}

TEST_F(PulldownTest, StylesScaleAndBadValuesGiveDefaults) {
  SetScale("1.5");
  rects.r[1] = GeRect{10, 20, 100, 30};
  Script(rects.Lua());
  GeUIPBLayoutStyle::LoadShared();
  EXPECT_EQ(GeUIPBLayoutStyle::SharedRect(1), (GeRect{15, 30, 150, 45}));
  EXPECT_EQ(GeUIPBLayoutStyle::SharedRect(11), GeRect{});
  // Missing, non-numeric, NaN, huge and negative sizes.
  GeUIPBLayoutStyle::ResetShared();
  SetScale("1");
  Script("{nil, 'abc', 0/0, 1e30, 5, 6, -7, -8, 1/0}");
  GeUIPBLayoutStyle::LoadShared();
  EXPECT_EQ(GeUIPBLayoutStyle::SharedRect(0), (GeRect{0, 0, 0, GeUIPBLayoutStyle::kMaxValue}));
  EXPECT_EQ(GeUIPBLayoutStyle::SharedRect(1), (GeRect{5, 6, 0, 0}));
  EXPECT_EQ(GeUIPBLayoutStyle::SharedRect(2), (GeRect{0, 0, 0, 0}));
  // A script error gives the value 0 and is reported.
  GeUIPBLayoutStyle::ResetShared();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  ASSERT_EQ(luaL_dostring(L, "function GetPulldownPosotion(k) error('broken') end"), 0);
  GeUIPBLayoutStyle::LoadShared();
  EXPECT_EQ(GeUIPBLayoutStyle::SharedRect(0), GeRect{});
  // Unknown style names leave the slot's copy empty.
  GeUIPBNormalStyle normal;
  normal.Load();
  EXPECT_EQ(normal.GetStyleName(0), "PBMain");
  ASSERT_NE(normal.GetStyle(0), nullptr);
  EXPECT_EQ(normal.GetStyle(0)->GetEntryCount(), 0u);
  EXPECT_EQ(normal.GetStyle(4), nullptr);
  EXPECT_EQ(normal.GetStyleName(-1), "");
}

TEST_F(PulldownTest, TextsAreCutOnCharacterBoundaries) {
  GeUIPBEntry e;
  std::string gbk;
  for (int i = 0; i < 700; ++i) gbk += "\xD6\xD0";  // 1400 bytes of "中"
  e.MainTitle = "a" + gbk;                          // odd: the cut falls inside a character
  e.OtherTitle = gbk;
  e.Rewards.assign(1000, GeUIPBRewardItem{gbk, gbk});
  const GeUIPBEntry b = e.Bounded();
  EXPECT_EQ(b.MainTitle.size(), 1023u);
  EXPECT_EQ(b.OtherTitle.size(), 1022u);
  EXPECT_EQ(b.Rewards.size(), 3u);
  EXPECT_EQ(b.Rewards[0].Text.size(), 1022u);
  GeUIPulldown* list = List(GeRect{0, 0, 200, 100}, 1);
  std::vector<GeUIPBEntry> entries(1, e);
  entries.push_back(GeUIPBEntry());  // all texts empty
  list->SetEntries(entries);
  EXPECT_EQ(Part(list->GetVisibleBars()[0], "__MainTitle__")->GetText(), b.MainTitle);
  EXPECT_EQ(Part(list->GetVisibleBars()[1], "__MainTitle__")->GetText(), "");
}

TEST_F(PulldownTest, ListsAndBarsWithoutHeightScrollNothing) {
  // A list 0 high.
  GeUIPulldown* flat = List(GeRect{0, 0, 200, 0}, 2, "Flat");
  flat->SetEntries(Entries(50));
  EXPECT_EQ(flat->GetScrollRange(), 0.0f);
  EXPECT_FALSE(flat->GetScrollBar()->IsVisible(false));
  GeMouseArgs down;
  down.fWheelChange = -1;
  flat->OnMouseWheel(down);
  EXPECT_EQ(flat->GetScrollPos(), 0.0f);
  flat->OnCommand(UIMsg(1403, 0, 1000));
  EXPECT_EQ(flat->GetScrollPos(), 0.0f);
  EXPECT_LE(flat->GetChildCount(), 2);
  // Bars 0 high: nothing scrolls, and no more bars than the cache are made for 300 entries.
  GeUIPBLayoutStyle::ResetShared();
  rects.r[0].h = 0;
  Script(rects.Lua());
  GeUIPulldown* list = List(GeRect{0, 0, 200, 100}, 3);
  list->SetEntries(Entries(300));
  EXPECT_EQ(list->GetContentHeight(), 0.0f);
  EXPECT_EQ(list->GetScrollRange(), 0.0f);
  EXPECT_EQ(list->GetChildCount(), 3);
  list->OnMouseWheel(down);
  EXPECT_EQ(list->GetScrollPos(), 0.0f);
  EXPECT_FALSE(list->SelectByKey(1000, 7));
  EXPECT_TRUE(list->SelectByKey(299, 7));
}

TEST_F(PulldownTest, PropertiesAndKinds) {
  GeUIPulldown* list = List(GeRect{0, 0, 200, 100}, 0);
  const struct {
    const char* set;
    const char* read;
  } cases[] = {{"12", "12"}, {" 3", "3"}, {"x", "0"}, {"", "0"}, {"99999999999", "2147483647"}};
  std::string v;
  for (const auto& c : cases) {
    list->SetProperty("CacheCount", c.set);
    ASSERT_TRUE(list->GetProperty("CacheCount", v));
    EXPECT_EQ(v, c.read) << c.set;
  }
  EXPECT_TRUE(list->HasFlag(GeWindowFlag::MouseWheelHandle));
  EXPECT_STREQ(list->GetWindowClass()->typeName, "GeUIPulldown");
  EXPECT_TRUE(s->module->GetFactoryRegistry()->HasType("GeUIPulldownBar"));
  EXPECT_TRUE(s->module->GetFactoryRegistry()->HasType("GeCategoryButton"));
  // A huge cache asked by a layout is held to a sane number of bars.
  list->SetProperty("CacheCount", "2147483647");
  auto* big = static_cast<GeUIPulldown*>(s->Add("Big", holder, GeRect{0, 0, 10, 10}, "GeUIPulldown"));
  big->SetCacheCount(1 << 30);
  big->OnLoaded();
  EXPECT_EQ(big->GetChildCount(), 256);
  // Loading twice makes nothing twice.
  big->OnLoaded();
  EXPECT_EQ(big->GetChildCount(), 256);
}

}  // namespace
}  // namespace pulldowntest
