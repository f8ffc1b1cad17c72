// The line list: lines cloned from templates and stacked with their spacing, the bounded refresh
// and item offsets, the normal strategy's animated scroll with its one 1110, the line strategy's
// wheel and bar; and the touch box's images and messages under routed input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeForm.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiListviewEx.h"
#include "ui/hypertext/GuiTouchBox.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

class LineListTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override { RegisterHypertextFactories(s->module->GetFactoryRegistry()); }
  // A loaded list 100 x h under a form, with a hidden template "Tpl" (line name "Row", 10 high).
  GuiListviewEx* Make(const char* mode, int space, float h) {
    GeForm* form = s->AddForm("Lines", GeRect{0, 0, 400, 300});
    auto* list = static_cast<GuiListviewEx*>(s->Add("List", form, GeRect{10, 10, 100, h}, "GuiListviewEx"));
    list->SetProperty("ScrollMode", mode);
    list->SetProperty("LineSpace", std::to_string(space).c_str());
    GeWindow* tpl = s->Add("Tpl", list, GeRect{3, 4, 60, 10});
    tpl->SetUserProperty("LvLineName", "Row");
    tpl->SetVisible(false);
    list->OnLoaded();
    list->SetMessageTarget(77);
    s->Take();
    return list;
  }
  // Lines of the given heights appended, then laid out from the top.
  static void Fill(GuiListviewEx* list, const std::vector<float>& heights) {
    for (float h : heights) {
      GeWindow* line = list->AddNewLine("Row");
      ASSERT_NE(line, nullptr);
      line->SetSize(GeSize{line->GetSize().w, h});
    }
    list->Refresh(true);
  }
  static std::vector<float> Tops(GuiListviewEx* list) {
    std::vector<float> out;
    for (int32_t i = 0; i < list->GetLineCount(); ++i) out.push_back(list->GetLineAt(i)->GetPosition().y);
    return out;
  }
  // The codes posted since the last take, 1110 with its source and destination.
  Strings Arrivals() {
    Strings out;
    for (const std::string& m : s->Take())
      if (m.rfind("1110:", 0) == 0) out.push_back(m);
    return out;
  }
  std::string Arrival(GuiListviewEx* list) { return "1110:" + std::to_string(list->GetHandle()) + ":77:0:0:0"; }
};

TEST_F(LineListTest, LinesStackWithTheirSpacing) {
  const struct {
    std::vector<float> heights;
    int space;
    std::vector<float> tops;
    float content;
  } cases[] = {
      {{20, 30, 40}, 5, {0, 25, 60}, 100},
      {{}, 5, {}, 0},
      {{20}, 5, {0}, 20},
      {{20, 30, 40}, 0, {0, 20, 50}, 90},
      {{20, 30, 40}, -10, {0, 10, 30}, 70},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heights.size() << " lines, space " << c.space);
    GuiListviewEx* list = Make("Normal", c.space, 50);
    Fill(list, c.heights);
    EXPECT_EQ(Tops(list), c.tops);
    EXPECT_EQ(list->GetContentHeight(), c.content);
    EXPECT_EQ(list->GetStrategy()->GetPosition(), 0);
    for (int32_t i = 0; i < list->GetLineCount(); ++i) {
      GeWindow* line = list->GetLineAt(i);
      EXPECT_TRUE(line->IsVisible(false)) << "clones are shown";
      EXPECT_EQ(line->GetSize().w, 100.0f) << "as wide as the list";
      EXPECT_EQ(line->GetPosition().x, 0.0f);
      EXPECT_EQ(line->GetParent(), list);
    }
    s->module->DestroyWindow(list->GetParent());
  }

  // Item offsets in a 50-high list of 20/30/40 with 5 between (content 100, largest position 50).
  GuiListviewEx* list = Make("Normal", 5, 50);
  EXPECT_EQ(list->ItemOffset(0, true), 0) << "no lines";
  Fill(list, {20, 30, 40});
  const struct {
    uint32_t index;
    bool alignTop;
    int32_t offset;
  } offsets[] = {{1, true, 50}, {1, false, 10}, {2, true, 50}, {0, true, 25}, {0, false, 0},
                 {2, false, 50}, {3, true, 0},   {0xFFFFFFFFu, false, 0}};
  for (const auto& o : offsets) EXPECT_EQ(list->ItemOffset(o.index, o.alignTop), o.offset) << o.index << o.alignTop;

  // The position is kept by a refresh while the content allows it, and bounded when it shrinks.
  list->ScrollBottom();
  EXPECT_EQ(list->GetStrategy()->GetPosition(), 50);
  EXPECT_EQ(Tops(list), (std::vector<float>{-50, -25, 10}));
  list->Refresh(false);
  EXPECT_EQ(list->GetStrategy()->GetPosition(), 50);
  // A middle line removed: nothing moves until the refresh closes the gap.
  GeWindow* middle = list->GetLineAt(1);
  const uint32_t middleHandle = middle->GetHandle();
  list->RemoveLine(1);
  EXPECT_EQ(s->module->GetWindow(middleHandle), nullptr);
  EXPECT_EQ(Tops(list), (std::vector<float>{-50, 10}));
  list->Refresh(false);
  EXPECT_EQ(list->GetStrategy()->GetPosition(), 15) << "content 65 in 50";
  EXPECT_EQ(Tops(list), (std::vector<float>{-15, 10}));
  list->RemoveLine(2);
  list->RemoveLine(0xFFFFFFFFu);
  EXPECT_EQ(list->GetLineCount(), 2);
  EXPECT_EQ(list->GetLineAt(2), nullptr);
  EXPECT_EQ(list->GetLineAt(-1), nullptr);
  // A line destroyed elsewhere leaves the list.
  s->module->DestroyWindow(list->GetLineAt(0));
  EXPECT_EQ(list->GetLineCount(), 1);
  list->Refresh(true);
  EXPECT_EQ(Tops(list), (std::vector<float>{0}));

  // Only templates by name: an unknown name, a null name; the template stays hidden.
  EXPECT_EQ(list->AddNewLine("Nothing"), nullptr);
  EXPECT_EQ(list->AddNewLine(nullptr), nullptr);
  EXPECT_FALSE(list->FindTemplate("Row")->IsVisible(false));
  list->Clear();
  EXPECT_EQ(list->GetLineCount(), 0);
  EXPECT_EQ(list->GetContentHeight(), 0.0f);
  EXPECT_NE(list->FindTemplate("Row"), nullptr);

  // Properties: the mode's text as it is, LineSpace as " %d".
  std::string text;
  ASSERT_TRUE(list->GetProperty("ScrollMode", text));
  EXPECT_EQ(text, "Normal");
  auto* fresh = static_cast<GuiListviewEx*>(s->Add("Fresh", nullptr, GeRect{0, 0, 10, 10}, "GuiListviewEx"));
  ASSERT_TRUE(fresh->GetProperty("ScrollMode", text));
  EXPECT_EQ(text, "Line");
  EXPECT_TRUE(fresh->HasFlag(GeWindowFlag::MouseWheelHandle));
  EXPECT_TRUE(fresh->HasFlag(GeWindowFlag::ModuleUpdated));
  EXPECT_EQ(fresh->GetFocusMode(), 1);
  for (const auto& [in, out] : {std::pair{" 7", "7"}, {"-3", "-3"}, {"abc", "0"}, {"", "0"}}) {
    fresh->SetProperty("LineSpace", in);
    ASSERT_TRUE(fresh->GetProperty("LineSpace", text));
    EXPECT_EQ(text, out) << in;
  }
  // The list's width goes to its lines.
  Fill(list, {20, 20});
  list->SetSize(GeSize{80, 50});
  EXPECT_EQ(list->GetLineAt(1)->GetSize().w, 80.0f);
  EXPECT_EQ(list->GetLineAt(1)->GetSize().h, 20.0f);
}

TEST_F(LineListTest, AnimatedScrollArrivesOnceWithItsMessage) {
  GuiListviewEx* list = Make("Normal", 5, 50);
  Fill(list, {20, 30, 40});
  auto* normal = dynamic_cast<GuiLvScroll_Normal*>(list->GetStrategy());
  ASSERT_NE(normal, nullptr);
  list->AutoScrollToItem(2, false, 25);
  list->Update(1.0f);
  EXPECT_EQ(normal->GetPosition(), 25);
  EXPECT_EQ(Tops(list), (std::vector<float>{-25, 0, 35}));
  EXPECT_TRUE(Arrivals().empty());
  list->Update(1.0f);
  EXPECT_EQ(normal->GetPosition(), 50);
  EXPECT_EQ(Arrivals(), (Strings{Arrival(list)}));
  list->Update(1.0f);
  EXPECT_TRUE(Arrivals().empty()) << "once";
  EXPECT_FALSE(normal->IsAnimating());
  // Back up to the top: 50 to 0 at 30 a frame.
  list->AutoScrollToItem(0, false, 30);
  list->Update(1.0f);
  EXPECT_EQ(normal->GetPosition(), 20);
  list->Update(1.0f);
  EXPECT_EQ(normal->GetPosition(), 0);
  EXPECT_EQ(Arrivals().size(), 1u);
  // Already there: arrives in the first frame.
  list->AutoScrollToItem(0, false, 30);
  list->Update(0.0f);
  EXPECT_EQ(Arrivals().size(), 1u);

  // Speeds are limited to 0.01..100; NaN, negative and zero crawl at the minimum.
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    float asked, used;
  } speeds[] = {{500, 100}, {100, 100}, {25, 25}, {0, 0.01f}, {-3, 0.01f}, {nan, 0.01f}, {inf, 100}, {-inf, 0.01f}};
  for (const auto& sp : speeds) {
    list->AutoScrollToItem(2, false, sp.asked);
    EXPECT_EQ(normal->GetSpeed(), sp.used) << sp.asked;
  }
  list->AutoScrollToItem(2, false, nan);
  list->Update(150.0f);
  EXPECT_EQ(normal->GetPosition(), 1) << "a NaN speed still moves";
  list->Update(1e6f);
  EXPECT_EQ(normal->GetPosition(), 50);
  EXPECT_EQ(Arrivals().size(), 1u);
  list->AutoScrollToItem(0, false, 500);
  list->Update(0.4f);
  EXPECT_EQ(normal->GetPosition(), 10) << "500 moves as 100";
  // A new scroll replaces the running one; NaN and negative frame times move nothing.
  list->AutoScrollToItem(2, false, 10);
  list->Update(nan);
  list->Update(-5.0f);
  EXPECT_EQ(normal->GetPosition(), 10);
  list->Update(4.0f);
  EXPECT_EQ(Arrivals().size(), 1u);
  EXPECT_EQ(normal->GetPosition(), 50);

  // Jumps never post 1110.
  list->ScrollToItem(0, false);
  list->ScrollBottom();
  list->Refresh(true);
  list->ScrollToItem(1, false);
  EXPECT_EQ(normal->GetPosition(), 10);
  for (int i = 0; i < 3; ++i) list->Update(1.0f);
  EXPECT_TRUE(Arrivals().empty());
}

TEST_F(LineListTest, RemovingTheLineScrolledToEndsTheScroll) {
  // Twelve lines of 20 in 50: content 240, the last line at the bottom at 190.
  GuiListviewEx* list = Make("Normal", 0, 50);
  Fill(list, std::vector<float>(12, 20));
  auto* normal = dynamic_cast<GuiLvScroll_Normal*>(list->GetStrategy());
  list->AutoScrollToItem(11, false, 10);
  list->Update(1.0f);
  EXPECT_EQ(normal->GetPosition(), 10);
  // A line above it moves the target line up one index; the scroll goes on.
  list->RemoveLine(0);
  EXPECT_TRUE(normal->IsAnimating());
  EXPECT_TRUE(Arrivals().empty());
  list->RemoveLine(10);
  EXPECT_FALSE(normal->IsAnimating());
  EXPECT_EQ(Arrivals(), (Strings{Arrival(list)}));
  EXPECT_EQ(normal->GetPosition(), 150) << "ten lines left: 200 - 50";
  EXPECT_EQ(list->GetLineAt(0)->GetPosition().y, -150.0f);
  list->Update(1.0f);
  EXPECT_TRUE(Arrivals().empty());

  // Clear during a scroll ends it at the top, once.
  list->AutoScrollToItem(0, true, 10);
  list->Update(1.0f);
  EXPECT_EQ(normal->GetPosition(), 140);
  list->Clear();
  EXPECT_FALSE(normal->IsAnimating());
  EXPECT_EQ(normal->GetPosition(), 0);
  EXPECT_EQ(Arrivals().size(), 1u);
  list->Update(1.0f);
  EXPECT_TRUE(Arrivals().empty());
  // Removing while no scroll runs posts nothing.
  Fill(list, {20, 20});
  list->RemoveLine(0);
  list->Update(1.0f);
  EXPECT_TRUE(Arrivals().empty());
}

TEST_F(LineListTest, TheModesScrollByWheelAndBar) {
  // Normal: the wheel and the bar's message do not scroll.
  GuiListviewEx* normal = Make("Normal", 0, 50);
  Fill(normal, {20, 30, 40, 50});
  GeMouseArgs down = WidgetScope::Mouse(0, GePoint{20, 20});
  down.fWheelChange = -1.0f;
  normal->OnMouseWheel(down);
  EXPECT_EQ(normal->GetStrategy()->GetPosition(), 0);
  EXPECT_FALSE(normal->OnCommand(UIMsg(1403, 0, 500)));
  EXPECT_EQ(normal->GetStrategy()->GetPosition(), 0);
  EXPECT_EQ(normal->GetSize().w, 100.0f) << "no room taken";
  s->module->DestroyWindow(normal->GetParent());

  // Line: "__BuildInScroll__" beside the list; content 140 in 50: maximum 90, a notch 35.
  GuiListviewEx* list = Make("Line", 0, 50);
  auto* line = dynamic_cast<GuiLvScroll_Line*>(list->GetStrategy());
  ASSERT_NE(line, nullptr);
  GeWindow* bar = line->GetScroll().GetBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetName(), "__BuildInScroll__");
  EXPECT_EQ(bar->GetMessageTarget(), list->GetHandle());
  Fill(list, {20, 30, 40, 50});
  const float narrowed = 100.0f - 18.0f * s->module->GetScreenScale();
  EXPECT_EQ(list->GetSize().w, narrowed) << "room for the bar while there is content";
  EXPECT_EQ(list->GetLineAt(3)->GetSize().w, narrowed);
  EXPECT_EQ(line->GetMaximum(), 90);
  EXPECT_EQ(line->GetScroll().GetLineStep(), 35);
  EXPECT_EQ(line->GetScroll().GetPageCount(), 50);
  const struct {
    float delta;
    int32_t after;
    bool handled;
  } notches[] = {{-1, 35, true}, {-1, 70, true}, {-1, 90, true}, {-1, 90, true}, {1, 55, true}, {1, 20, true}, {1, 0, true}};
  for (const auto& n : notches) {
    GeMouseArgs wheel = WidgetScope::Mouse(0, GePoint{20, 20});
    wheel.fWheelChange = n.delta;
    list->OnMouseWheel(wheel);
    EXPECT_EQ(line->GetPosition(), n.after);
    EXPECT_EQ(list->GetLineAt(0)->GetPosition().y, -float(n.after));
    EXPECT_EQ(wheel.handled, n.handled);
  }
  // The bar's 1403 in thousandths of the maximum: position and lines.
  EXPECT_TRUE(list->OnCommand(UIMsg(1403, bar->GetHandle(), 500)));
  EXPECT_EQ(line->GetPosition(), 45);
  EXPECT_EQ(Tops(list), (std::vector<float>{-45, -25, 5, 45}));
  EXPECT_TRUE(list->OnCommand(UIMsg(1403, bar->GetHandle(), 1000)));
  EXPECT_EQ(line->GetPosition(), 90);
  // No animation in line mode; the jumps work.
  list->AutoScrollToItem(0, true, 50);
  list->Update(1.0f);
  EXPECT_EQ(line->GetPosition(), 90);
  EXPECT_TRUE(Arrivals().empty());
  list->ScrollToItem(0, true);
  EXPECT_EQ(line->GetPosition(), 20);
  EXPECT_EQ(list->GetLineAt(0)->GetPosition().y, -20.0f);
  list->Refresh(true);
  list->ScrollBottom();
  EXPECT_EQ(line->GetPosition(), 90);
  EXPECT_EQ(list->GetLineAt(3)->GetPosition().y, 0.0f);
  // Empty again: the full width back, nothing to scroll.
  list->Clear();
  EXPECT_EQ(list->GetSize().w, 100.0f);
  EXPECT_EQ(line->GetMaximum(), 0);
  EXPECT_FALSE(list->OnCommand(UIMsg(1403, bar->GetHandle(), 500)));
}

// ---- touch box

class TouchBoxTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    for (const char* n : {"n", "h", "p", "d", "n2"}) s->images->Add(n);
    GeForm* form = s->AddForm("Touch", GeRect{0, 0, 400, 300});
    box = static_cast<GuiTouchBox*>(s->Add("Box", form, GeRect{100, 100, 80, 40}, "GuiTouchBox"));
    child = s->Add("Inner", box, GeRect{40, 0, 40, 40});
    box->SetProperty("NormalImage", "Btn.n");
    box->SetProperty("HoverImage", "Btn.h");
    box->SetProperty("PushImage", "Btn.p");
    box->SetProperty("DisableImage", "Btn.d");
    form->OnLoaded();
    s->Take();
    s->Fired();
  }
  // The image the box draws now.
  std::string Shown() {
    ImageDraws().clear();
    box->Draw();
    std::string out = ImageDraws().empty() ? "" : ImageDraws()[0].image;
    ImageDraws().clear();
    return out;
  }
  // The mouse codes posted from the box and its child.
  Strings Codes() {
    Strings out;
    for (const std::string& m : s->Take()) out.push_back(m.substr(0, m.find(':')));
    return out;
  }
  GuiTouchBox* box = nullptr;
  GeWindow* child = nullptr;
};

TEST_F(TouchBoxTest, ImagesFollowTheMouseAndOnlyTheReleaseIsPosted) {
  EXPECT_TRUE(child->HasFlag(GeWindowFlag::MsgPassUp));
  EXPECT_EQ(Shown(), "n");
  const struct {
    const char* what;
    GeInputEvent event;
    const char* shown;
    Strings posted;
  } steps[] = {
      {"enter", MoveEvent(110, 110), "h", {}},
      {"press", ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 110, 110), "p", {}},
      {"release", ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 110, 110), "h", {"103"}},
      {"press again", ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 110, 110), "p", {}},
      // The pressed window keeps the mouse: no leave until the release.
      {"out while pressed", MoveEvent(300, 250), "p", {}},
      {"release outside", ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 300, 250), "h", {"103"}},
      {"then away", MoveEvent(310, 250), "n", {}},
      {"back in", MoveEvent(120, 110), "h", {}},
      {"right press inside", ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_RIGHT, 120, 110), "p", {}},
      {"right release", ButtonEvent(GE_ACTION_UP, GE_BUTTON_RIGHT, 120, 110), "h", {"104"}},
      {"away", MoveEvent(300, 250), "n", {}},
      {"over the child", MoveEvent(160, 110), "h", {}},
  };
  for (const auto& st : steps) {
    s->Route(st.event);
    EXPECT_EQ(Shown(), st.shown) << st.what;
    Strings posted;
    for (const std::string& c : Codes())
      if (c != "106" && c != "107" && c != "108") posted.push_back(c);
    EXPECT_EQ(posted, st.posted) << st.what;
  }
  EXPECT_EQ(GeWindow::LastLeftPressPosition.x, 110.0f);
  EXPECT_FALSE(box->HasFlag(GeWindowFlag::Pressed));
  // The press fires no script event; the release does.
  s->Fired();
  GeMouseArgs press = WidgetScope::Mouse(1, GePoint{110, 110});
  box->OnMouseDown(press);
  EXPECT_TRUE(press.handled);
  EXPECT_TRUE(box->HasFlag(GeWindowFlag::Pressed));
  EXPECT_TRUE(s->Fired().empty());
  EXPECT_TRUE(Codes().empty());

  // Disabled: the box takes no input and keeps its look; the Disable image is only stored.
  s->Route(MoveEvent(300, 250));
  box->SetEnable(false);
  s->Route(MoveEvent(110, 110));
  s->Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 110, 110));
  s->Route(ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 110, 110));
  EXPECT_EQ(Shown(), "n");
  for (const std::string& m : s->Take()) EXPECT_NE(m.rfind("103:" + std::to_string(box->GetHandle()) + ":", 0), 0u) << m;
  // Hidden: nothing drawn.
  box->SetVisible(false);
  EXPECT_EQ(Shown(), "");
}

TEST_F(TouchBoxTest, ImageNamesReadBackAndUnknownNamesKeepTheImage) {
  std::string text;
  const struct {
    const char* property;
    const char* set;
    const char* read;
  } cases[] = {
      {"NormalImage", "Btn.n2", "Btn.n2"}, {"NormalImage", "Btn.missing", "Btn.n2"}, {"NormalImage", "", "Btn.n2"},
      {"HoverImage", "Nowhere.h", "Btn.h"}, {"PushImage", "Btn.p", "Btn.p"},        {"DisableImage", "Btn.d", "Btn.d"},
  };
  for (const auto& c : cases) {
    box->SetProperty(c.property, c.set);
    ASSERT_TRUE(box->GetProperty(c.property, text));
    EXPECT_EQ(text, c.read) << c.property << " " << c.set;
  }
  EXPECT_EQ(Shown(), "n2");
  auto* empty = static_cast<GuiTouchBox*>(s->Add("Empty", nullptr, GeRect{0, 0, 10, 10}, "GuiTouchBox"));
  ASSERT_TRUE(empty->GetProperty("PushImage", text));
  EXPECT_EQ(text, "");
  ImageDraws().clear();
  empty->Draw();
  EXPECT_TRUE(ImageDraws().empty());
  // The image is drawn stretched over the box in white.
  ImageDraws().clear();
  box->Draw();
  ASSERT_EQ(ImageDraws().size(), 1u);
  EXPECT_EQ(ImageDraws()[0].rect, box->GetScreenRect());
  EXPECT_EQ(ImageDraws()[0].h, GE_ALIGN_STRETCHED);
  EXPECT_EQ(ImageDraws()[0].colour.r, 1.0f);
}

}  // namespace
