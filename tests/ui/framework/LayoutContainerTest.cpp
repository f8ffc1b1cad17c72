// Layout containers built in code: box, table and theatre arrangements, the vertical box's
// scrolling, box containers' refusals and change events, anchor containers and proxies, grips and
// movable planes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/UIInputSupport.h"
#include "ui/framework/GeAnchorContainer.h"
#include "ui/framework/GeBoxContainer.h"
#include "ui/framework/GeBoxLayout.h"
#include "ui/framework/GeMovablePlane.h"
#include "ui/framework/GeScrollBarAccess.h"
#include "ui/framework/GeSizableLocator.h"
#include "ui/framework/GeTableLayout.h"
#include "ui/framework/GeUIResources.h"

using namespace uitest;

namespace {

// A scroll bar that keeps what it is told and shows itself above range 1, as the widget does.
class RecordingScrollBar final : public GeWindow, public GeScrollBarAccess {
public:
  explicit RecordingScrollBar(const char* name) : GeWindow(name) {}
  void SetScrollRange(float range) override {
    this->range = range;
    SetVisible(range > 1.0f);
  }
  // A SetPosition declared here hides the overloads inherited from GeWindow, so the using
  // declaration below brings them back. Without it, placing the bar by a point through this type
  // would not compile.
  bool SetPosition(float ratio) override {
    position = ratio;
    return true;
  }
  using GeWindow::SetPosition;
  float range = 0.0f;
  // Starts at -1, which a box resting at its top would not report, since that ratio is 0.
  float position = -1.0f;
};

// Makes its parent one pixel wider (or taller) whenever something else changes the parent's size.
class ParentStretcher final : public GeWindow {
public:
  explicit ParentStretcher(const char* name) : GeWindow(name) {}
  // The base handler runs first, so the window has dealt with the change before its parent is
  // resized again. The handler is also called for changes to this window itself, which the
  // comparison with the parent filters out.
  void OnSizeChanged(GeSizeArgs& args) override {
    GeWindow::OnSizeChanged(args);
    // The SetSize below raises the same event again before it returns. The inside flag stops that
    // nested call from stretching once more, so each outside change adds one pixel, and the limit
    // ends the stretching if the changes never stop.
    if (args.window != GetParent() || inside || stretches >= limit) return;
    ++stretches;
    inside = true;
    const GeSize p = GetParent()->GetSize();
    GetParent()->SetSize(tall ? GeSize{p.w, p.h + 1.0f} : GeSize{p.w + 1.0f, p.h});
    inside = false;
  }
  bool tall = false;
  bool inside = false;
  int stretches = 0;
  int limit = 1000;
};

// What Box() needs to make one container. The 10x10 default is also what a container keeps when a
// layout skips it, as in the hidden middle case, where the rect stays "0,0 10x10".
struct Cell {
  bool customized = false;
  float w = 10.0f, h = 10.0f;
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  bool visible = true;
};

// %g drops trailing zeros and keeps six significant digits, so whole numbers compare as "100" and
// a third as "533.333". Expected strings in the tables must be written in that form.
std::string RectText(const GeRect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "%g,%g %gx%g", r.x, r.y, r.w, r.h);
  return text;
}

class LayoutContainerTest : public ::testing::Test {
protected:
  LayoutContainerTest() {
    // The recorder takes the type name of the real bar, so a vertical box that builds its own
    // scroll bar through the registry gets this one. The registration has to come before a test
    // creates a layout.
    RegisterTestType<RecordingScrollBar>(s.module->GetFactoryRegistry(), "GeUIScrollBar");
    RegisterTestType<ParentStretcher>(s.module->GetFactoryRegistry(), "ParentStretcher");
  }
  // A layout of the type at rect under the root, with one container a cell, loaded.
  GeBoxLayout* Box(const char* type, const GeRect& rect, const std::vector<Cell>& cells, bool load = true) {
    auto* layout = static_cast<GeBoxLayout*>(s.Add("Layout", nullptr, rect, type));
    for (size_t i = 0; i < cells.size(); ++i) {
      const Cell& c = cells[i];
      auto* box = static_cast<GeBoxContainer*>(
          s.Add(("Box" + std::to_string(i)).c_str(), layout, GeRect{0, 0, c.w, c.h}, "GeBoxContainer"));
      // The flag and margins are written straight to the fields before OnLoaded, so they raise no
      // change event and the first arrangement already sees them.
      box->m_bCustomized = c.customized;
      box->m_fMarginLeft = c.left, box->m_fMarginTop = c.top, box->m_fMarginRight = c.right,
      box->m_fMarginBottom = c.bottom;
      box->SetVisible(c.visible);
      boxes.push_back(box);
    }
    // With load false the caller can still add windows or set properties, and must call OnLoaded
    // itself to get the first arrangement.
    if (load) layout->OnLoaded();
    return layout;
  }
  std::vector<std::string> Rects() const {
    std::vector<std::string> out;
    for (GeBoxContainer* b : boxes) out.push_back(RectText(b->GetRect()));
    return out;
  }
  UIInputScope s;
  // Box() appends here and never clears. A test that builds several layouts empties the list
  // before each one, or Rects() would also read containers of a layout already destroyed.
  std::vector<GeBoxContainer*> boxes;
};

// Layout size and the containers' customized flags, sizes, margins and visibility give the rects;
// a hidden container keeps the rect it had.
TEST_F(LayoutContainerTest, HorizontalBoxesShareTheWidthByCustomizedSizesAndMargins) {
  const Cell plain;
  Cell custom;
  custom.customized = true, custom.w = 60, custom.left = 5, custom.right = 5, custom.top = 4, custom.bottom = 6;
  Cell hidden;
  hidden.visible = false;
  Cell wide;
  wide.customized = true, wide.w = 400;
  // Customized widths and side margins come off first and the plain visible containers split the
  // rest evenly. In the second case 300 - (60 + 5 + 5) = 230, so the two others get 115 each, and
  // the margins 4 and 6 leave a height of 50 - 10 = 40. In the fourth case 300 - 400 leaves -100.
  // In the last case no plain container is there to take the remaining 230, which stays empty.
  const struct {
    const char* name;
    GeRect layout;
    std::vector<Cell> cells;
    std::vector<std::string> rects;
  } cases[] = {
      {"three plain", {0, 0, 300, 50}, {plain, plain, plain}, {"0,0 100x50", "100,0 100x50", "200,0 100x50"}},
      {"customized first", {0, 0, 300, 50}, {custom, plain, plain}, {"5,4 60x40", "70,0 115x50", "185,0 115x50"}},
      {"hidden middle", {0, 0, 300, 50}, {plain, hidden, plain}, {"0,0 150x50", "0,0 10x10", "150,0 150x50"}},
      // Nothing is clamped: the others get what is left, below zero.
      {"customized wider than the layout", {0, 0, 300, 50}, {wide, plain}, {"0,0 400x50", "400,0 -100x50"}},
      {"all customized", {0, 0, 300, 50}, {custom}, {"5,4 60x40"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    GeBoxLayout* layout = Box("GeHBoxLayout", c.layout, c.cells);
    EXPECT_EQ(Rects(), c.rects);
    s.module->DestroyWindow(layout);
  }
}

// After load a container refuses moves, takes sizes only when customized, and announces margin,
// visibility and customized-size changes; the box re-arranges on each at once.
TEST_F(LayoutContainerTest, ContainersAnnounceTheirChangesAndTheBoxFollows) {
  Cell hidden;
  hidden.visible = false;
  Box("GeHBoxLayout", GeRect{0, 0, 300, 50}, {Cell{}, hidden, Cell{}});
  int changes = 0;
  struct Counter {
    int* count;
    void On(GeBoxContainer*) { ++*count; }
  } counter{&changes};
  // The counter hears the middle container only, so changes made by the box to its neighbours'
  // rects do not count.
  boxes[1]->ChangeEvent().Add(&counter, &Counter::On);
  boxes[1]->SetVisible(true);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Rects(), (std::vector<std::string>{"0,0 100x50", "100,0 100x50", "200,0 100x50"}));
  boxes[1]->SetVisible(true);
  EXPECT_EQ(changes, 1) << "no change, no event";
  // A loaded container that is not customized gets its place from the box alone, so both calls
  // leave the rect and the event count as they were.
  boxes[1]->SetPosition(GePoint{7, 7});
  boxes[1]->SetSize(GeSize{20, 20});
  EXPECT_EQ(RectText(boxes[1]->GetRect()), "100,0 100x50");
  EXPECT_EQ(changes, 1);
  boxes[1]->SetProperty("MarginLeft", "0");
  EXPECT_EQ(changes, 2) << "a margin set to its value still announces";
  // A NaN margin is stored as 0. Kept as NaN, it would spread through the sums of the arrangement
  // into the neighbours' rects.
  boxes[1]->SetProperty("MarginLeft", "nan");
  EXPECT_EQ(boxes[1]->m_fMarginLeft, 0.0f);
  // The count goes from 2 to 3 over the last two property sets together, the NaN margin and this
  // flag, so just one of them raises an event.
  boxes[1]->SetProperty("Customized", "true");
  EXPECT_EQ(changes, 3);
  // The width now counts as a fixed share: (300 - 40) / 2 = 130 for each neighbour.
  boxes[1]->SetSize(GeSize{40, 50});
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(Rects(), (std::vector<std::string>{"0,0 130x50", "130,0 40x50", "170,0 130x50"}));
  boxes[1]->SetSize(GeSize{40, 50});
  EXPECT_EQ(changes, 4) << "the same size again";
  // From here on the count can change only through the loose container below.
  boxes[1]->ChangeEvent().Remove(&counter, &Counter::On);
  // Before load a container is a plain window and announces nothing.
  auto* loose = static_cast<GeBoxContainer*>(s.Add("Loose", nullptr, GeRect{1, 2, 3, 4}, "GeBoxContainer"));
  loose->ChangeEvent().Add(&counter, &Counter::On);
  loose->SetProperty("MarginTop", "3");
  loose->SetPosition(GePoint{9, 9});
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(RectText(loose->GetRect()), "9,9 3x4");
}

TEST_F(LayoutContainerTest, BoxesTakeContainersOnlyAndDropThemCleanly) {
  GeBoxLayout* layout = Box("GeHBoxLayout", GeRect{0, 0, 300, 50}, {Cell{}, Cell{}});
  GeWindow* other = s.Add("Other", nullptr, GeRect{5, 6, 7, 8});
  // The box refuses a window that is not a container. The window keeps its old parent rather than
  // being left without one.
  layout->AddChild(other);
  EXPECT_EQ(other->GetParent(), s.root);
  EXPECT_EQ(layout->GetChildCount(), 2);
  // Removing a container arranges the rest at once, so the remaining one takes the full 300.
  layout->RemoveChild(boxes[0]);
  EXPECT_EQ(RectText(boxes[1]->GetRect()), "0,0 300x50");
  // The removed container no longer reaches the layout.
  boxes[0]->SetVisible(false);
  EXPECT_EQ(RectText(boxes[1]->GetRect()), "0,0 300x50");
  // Shown again before it goes back, because a hidden container would get no share of the width.
  // It returns at the end of the child order, so it now lies to the right of the one that stayed.
  boxes[0]->SetVisible(true);
  layout->AddChild(boxes[0]);
  EXPECT_EQ(RectText(boxes[1]->GetRect()), "0,0 150x50");
  EXPECT_EQ(RectText(boxes[0]->GetRect()), "150,0 150x50");
  // The layout goes first: the container it leaves behind announces to nobody.
  GeBoxContainer* kept = boxes[0];
  // The qualified call bypasses any override in the layout, so the container leaves the tree
  // without the layout's own removal work. Destroying the layout must then cut the tie by itself,
  // or the two visibility changes at the end would call into a destroyed window.
  layout->GeWindow::RemoveChild(kept);
  s.root->AddChild(kept);
  s.module->DestroyWindow(layout);
  kept->SetVisible(true);
  kept->SetVisible(false);
}

// A listener that resizes a container while the box places it does not re-enter the arrangement:
// the change is arranged once the arrangement is done, and a listener that undoes every placement
// is cut off after a few passes.
TEST_F(LayoutContainerTest, AChangeDuringAnArrangementIsArrangedAfterIt) {
  Cell custom;
  custom.customized = true, custom.w = 60;
  // Loading is put off because the stretcher must already sit inside the first container when the
  // first arrangement resizes it.
  GeBoxLayout* layout = Box("GeHBoxLayout", GeRect{0, 0, 300, 50}, {custom, Cell{}}, false);
  auto* stretcher =
      static_cast<ParentStretcher*>(s.Add("Stretcher", boxes[0], GeRect{0, 0, 5, 5}, "ParentStretcher"));
  layout->OnLoaded();
  // Placing the container changes its height from 10 to 50 and the stretcher widens it from 60 to
  // 61. The follow-up pass uses the customized 61 and changes nothing, so there is one stretch,
  // and the other container gets 300 - 61 = 239.
  EXPECT_EQ(stretcher->stretches, 1);
  EXPECT_EQ(Rects(), (std::vector<std::string>{"0,0 61x50", "61,0 239x50"}));
  // Height is not the container's to keep in a horizontal box: each pass sets it back to 60 and
  // the stretcher makes it 61 again. This never settles, so the limit on passes has to end it. The
  // test accepts 2 to 6 stretches and does not fix the exact limit.
  stretcher->tall = true;
  stretcher->stretches = 0;
  layout->SetSize(GeSize{300, 60});
  EXPECT_GE(stretcher->stretches, 2);
  EXPECT_LE(stretcher->stretches, 6);
  // However the passes end, the second container must start where the first one stops, so no
  // half-done arrangement is left behind.
  EXPECT_EQ(boxes[1]->GetRect().x, boxes[0]->GetRect().w);
}

// 200 high, three customized containers 80 high: 40 to scroll, the bar shown at range 1.2 and the
// containers that much narrower; the wheel moves by its step and stops at the ends, the bar's
// 1403 sets the position from per mille of the range.
TEST_F(LayoutContainerTest, AVerticalBoxScrollsByWheelAndBar) {
  SetUIScrollbarDefaultWidth(18.0f);
  Cell tall;
  // In a vertical box the customized measure is the height. The width of 50 is ignored, as the
  // expected rects show.
  tall.customized = true, tall.w = 50, tall.h = 80;
  GeBoxLayout* layout = Box("GeVBoxLayout", GeRect{20, 30, 100, 200}, {tall, tall, tall});
  auto* box = static_cast<GeVBoxLayout*>(layout);
  auto* bar = dynamic_cast<RecordingScrollBar*>(box->GetScrollBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetName(), "__BuildInScroll__");
  EXPECT_EQ(bar->GetParent(), s.root) << "the layout's sibling";
  // The bar lies inside the layout's right edge: 20 + 100 - 18 = 102, in the coordinates of their
  // common parent.
  EXPECT_EQ(RectText(bar->GetRect()), "102,30 18x200");
  // The bar's commands go to the layout, which is why the test can hand message 1403 straight to
  // the layout's OnCommand further down.
  EXPECT_EQ(bar->GetMessageTarget(), layout->GetHandle());
  // Three times 80 is 240 of content in a height of 200. The box keeps the difference, 240 - 200 =
  // 40, while the bar is told the quotient, 240 / 200 = 1.2.
  EXPECT_EQ(box->GetScrollRange(), 40.0f);
  EXPECT_FLOAT_EQ(bar->range, 1.2f);
  EXPECT_TRUE(bar->IsVisible(false));
  // The bar shows before the containers are placed: they leave room for it.
  EXPECT_EQ(Rects(), (std::vector<std::string>{"0,0 82x80", "0,80 82x80", "0,160 82x80"}));
  // Only the sign of the wheel value counts: -120 moves one step just as -1 does. A negative value
  // scrolls down, which moves the containers up, so position 1 puts the first one at y = -1. The
  // third notch is already at the top and stays at 0.
  const struct {
    float wheel;
    float position;
    float firstY;
  } notches[] = {{-1, 1, -1}, {1, 0, 0}, {1, 0, 0}, {-120, 1, -1}};
  // Drops the messages left from building the layout, so the later check for an empty list is
  // about the wheel alone.
  s.Take();
  for (const auto& n : notches) {
    GeMouseArgs args;
    args.fWheelChange = n.wheel;
    layout->OnMouseWheel(args);
    EXPECT_TRUE(args.handled);
    EXPECT_EQ(box->GetScrollPosition(), n.position) << n.wheel;
    EXPECT_EQ(boxes[0]->GetRect().y, n.firstY) << n.wheel;
  }
  // The bar gets the position as a ratio of the scrollable distance, here 1 of 40, not of the
  // content's height.
  EXPECT_FLOAT_EQ(bar->position, 1.0f / 40.0f);
  EXPECT_TRUE(s.Take().empty()) << "the wheel posts nothing";
  // The step applies from the position already reached: 1 + 15 = 16.
  layout->SetProperty("WheelUnitValue", "15");
  GeMouseArgs down;
  down.fWheelChange = -1;
  layout->OnMouseWheel(down);
  EXPECT_EQ(box->GetScrollPosition(), 16.0f);
  // The mouse rests over the box: the scrolled content asks for a hover refresh.
  s.Route(MoveEvent(60, 100));
  // Checked first, so that the refresh found pending at the end can only come from the command
  // below.
  ASSERT_FALSE(s.root->IsHoverRefreshPending());
  GeUIMSG msg;
  msg.Msg = 1403;
  // 500 per mille of 40 is 20, which puts the second container at 80 - 20 = 60. The position is
  // set outright, whatever the wheel had reached.
  msg.MsgData = 500;
  EXPECT_TRUE(layout->OnCommand(msg));
  EXPECT_EQ(box->GetScrollPosition(), 20.0f);
  EXPECT_EQ(RectText(boxes[1]->GetRect()), "0,60 82x80");
  EXPECT_TRUE(s.root->IsHoverRefreshPending());
}

TEST_F(LayoutContainerTest, AWheelOverABoxWithNothingToScrollIsConsumed) {
  // Plain containers share the height, 100 each, so the content fits exactly. The bar stays hidden
  // and the containers keep the full width of 100.
  GeBoxLayout* layout = Box("GeVBoxLayout", GeRect{0, 0, 100, 200}, {Cell{}, Cell{}});
  auto* box = static_cast<GeVBoxLayout*>(layout);
  EXPECT_EQ(box->GetScrollRange(), 0.0f);
  EXPECT_FALSE(box->GetScrollBar()->IsVisible(false));
  EXPECT_EQ(Rects(), (std::vector<std::string>{"0,0 100x100", "0,100 100x100"}));
  s.Take();
  GeMouseArgs args;
  args.fWheelChange = -1;
  layout->OnMouseWheel(args);
  // The event counts as handled although nothing moved.
  EXPECT_TRUE(args.handled);
  EXPECT_EQ(box->GetScrollPosition(), 0.0f);
  EXPECT_TRUE(s.Take().empty());
  // A named bar is used instead of a built one.
  GeWindow* named = s.Add("SideBar", nullptr, GeRect{0, 0, 10, 10}, "GeUIScrollBar");
  // The name takes effect at the next OnLoaded, which swaps the bar and destroys the one the box
  // had built for itself.
  layout->SetProperty("ScrollBar", "SideBar");
  layout->OnLoaded();
  EXPECT_EQ(box->GetScrollBar(), named);
  EXPECT_EQ(s.module->FindWindow("__BuildInScroll__", ""), nullptr) << "the built one was destroyed";
}

// 400 x 300 at 16:9: the area is as wide as the layout, or as high with "KeepHeight"; ratios below
// 1 are stored as 1, and a ratio of 0 set in code takes the whole layout.
TEST_F(LayoutContainerTest, TheatreAreasKeepTheirRatio) {
  Cell margins;
  margins.left = 10, margins.top = 5, margins.right = 20, margins.bottom = 15;
  // Kept by width, the height is 400 * 9 / 16 = 225, centred at (300 - 225) / 2 = 37.5. Kept by
  // height, the width is 300 * 16 / 9 = 533.333, wider than the layout, so x is (400 - 533.333) /
  // 2 = -66.6667. Both flags together give the whole layout. Margins are taken off inside the
  // area: 37.5 + 5 = 42.5, 400 - 30 = 370 and 225 - 20 = 205.
  const struct {
    const char* keepWidth;
    const char* keepHeight;
    Cell cell;
    const char* rect;
  } cases[] = {
      {"false", "false", Cell{}, "0,37.5 400x225"},
      {"false", "true", Cell{}, "-66.6667,0 533.333x300"},
      {"true", "false", Cell{}, "0,37.5 400x225"},
      {"true", "true", Cell{}, "0,0 400x300"},
      {"false", "false", margins, "10,42.5 370x205"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keepWidth) + " " + c.keepHeight);
    boxes.clear();
    // The second container has the same margins but is hidden. It must get the same rect, unlike
    // in the horizontal box, where a hidden one is skipped.
    Cell hidden = c.cell;
    hidden.visible = false;
    GeBoxLayout* layout = Box("GeTheatreLayout", GeRect{0, 0, 400, 300}, {c.cell, hidden}, false);
    layout->SetProperty("RatioWidth", "16");
    layout->SetProperty("RatioHeight", "9");
    layout->SetProperty("KeepWidth", c.keepWidth);
    layout->SetProperty("KeepHeight", c.keepHeight);
    layout->OnLoaded();
    EXPECT_EQ(Rects(), (std::vector<std::string>{c.rect, c.rect})) << "hidden containers are placed too";
    s.module->DestroyWindow(layout);
  }
  boxes.clear();
  auto* theatre = static_cast<GeTheatreLayout*>(Box("GeTheatreLayout", GeRect{0, 0, 400, 300}, {Cell{}}));
  // Zero, negative and non-numeric text all end up as 1, so a zero ratio cannot come in through
  // the property.
  for (const char* text : {"0", "-3", "x"}) {
    theatre->SetProperty("RatioWidth", text);
    std::string back;
    theatre->GetProperty("RatioWidth", back);
    EXPECT_EQ(back, "1") << text;
  }
  // Writing the field directly gets round that lower bound. A zero ratio would otherwise end up in
  // a division, so the arrangement has to handle it itself.
  theatre->m_iRatioWidth = 0;
  theatre->ArrangeChildren();
  EXPECT_EQ(RectText(boxes[0]->GetRect()), "0,0 400x300");
  // WheelUnitValue belongs to the vertical box. A layout that does not know a property answers
  // false.
  std::string absent;
  EXPECT_FALSE(theatre->GetProperty("WheelUnitValue", absent));
}

// Cells as wide as the widest visible child plus the padding, centred; the height follows the rows.
TEST_F(LayoutContainerTest, TablesPlaceChildrenInCentredCells) {
  struct Child {
    float w, h;
    bool visible;
  };
  // Columns are as many cells as fit, but no more than there are visible children. In the first
  // case a cell is 60 + 10 = 70 wide, three fit in 250, and the spare 40 puts the first at 20.
  // Rows are 20 + 5 = 25 high, so two make 50. The short second row starts at 20 too, and a child
  // sits at the left of its cell: the 30-wide one in the second case is at 125. With a zero-wide
  // cell or layout nothing is placed, yet the height is still set for one row.
  const struct {
    const char* name;
    float width;
    float widthPadding, heightPadding;
    std::vector<Child> children;
    std::vector<std::string> positions;  // of every child
    float height;
  } cases[] = {
      {"five in two rows", 250, 10, 5, {{60, 20, true}, {60, 20, true}, {60, 20, true}, {60, 20, true}, {60, 20, true}},
       {"20,0", "90,0", "160,0", "20,25", "90,25"}, 50},
      {"two centred", 250, 0, 0, {{50, 10, true}, {30, 10, true}}, {"75,0", "125,0"}, 10},
      {"invisible children take no room", 200, 0, 0, {{100, 10, true}, {100, 10, true}, {300, 10, false}},
       {"0,0", "100,0", "-1,-1"}, 10},
      {"none visible", 200, 0, 0, {{50, 10, false}}, {"-1,-1"}, 0},
      {"zero-wide cells", 200, 0, 4, {{0, 10, true}, {0, 10, true}}, {"-1,-1", "-1,-1"}, 14},
      {"zero-wide layout", 0, 0, 0, {{20, 10, true}}, {"-1,-1"}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The height of 99 matches no expected height, so the check below shows that the table really
    // set it, to 0 as well.
    auto* table = static_cast<GeTableLayout*>(s.Add("Table", nullptr, GeRect{0, 0, c.width, 99}, "GeTableLayout"));
    table->SetProperty("WidthPadding", std::to_string(c.widthPadding).c_str());
    table->SetProperty("HeightPadding", std::to_string(c.heightPadding).c_str());
    std::vector<GeWindow*> children;
    for (const Child& child : c.children) {
      // Children start at -1,-1, so one that was never placed can be told from one placed at 0,0.
      children.push_back(s.Add("Cell", table, GeRect{-1, -1, child.w, child.h}));
      children.back()->SetVisible(child.visible);
    }
    table->OnLoaded();
    std::vector<std::string> positions;
    for (GeWindow* w : children) {
      char text[32];
      std::snprintf(text, sizeof text, "%g,%g", w->GetPosition().x, w->GetPosition().y);
      positions.push_back(text);
    }
    EXPECT_EQ(positions, c.positions);
    EXPECT_EQ(table->GetSize().h, c.height);
    EXPECT_EQ(table->GetSize().w, c.width);
    s.module->DestroyWindow(table);
  }
}

TEST_F(LayoutContainerTest, TablesRearrangeOnlyWhenTheirWidthMovesByMoreThanOne) {
  auto* table = static_cast<GeTableLayout*>(s.Add("Table", nullptr, GeRect{0, 0, 200, 10}, "GeTableLayout"));
  GeWindow* a = s.Add("A", table, GeRect{0, 0, 50, 10});
  GeWindow* b = s.Add("B", table, GeRect{0, 0, 50, 10});
  table->OnLoaded();
  // Two cells of 50 leave 100 of the 200 free, so the row starts at 50 and the second child at
  // 100.
  EXPECT_EQ(b->GetPosition().x, 100.0f);
  // Adding a child arranges nothing.
  GeWindow* c = s.Add("C", table, GeRect{0, 0, 50, 10});
  EXPECT_EQ(c->GetPosition().x, 0.0f);
  // A change of exactly 1 is still too small to arrange, so the added child stays at 0. At 250 all
  // three are arranged: (250 - 150) / 2 = 50 for the first and 150 for the third, and the height
  // given with the size is replaced by the row's 10.
  table->SetSize(GeSize{201, 40});
  EXPECT_EQ(c->GetPosition().x, 0.0f);
  table->SetSize(GeSize{250, 40});
  EXPECT_EQ(a->GetPosition().x, 50.0f);
  EXPECT_EQ(c->GetPosition().x, 150.0f);
  EXPECT_EQ(table->GetSize().h, 10.0f);
  // Detaching takes the children off both the child list and the draw list and does not destroy
  // them.
  GeTableLayout::DetachChildren(table);
  EXPECT_EQ(table->GetChildCount(), 0);
  EXPECT_EQ(table->GetDrawListCount(), 0);
  EXPECT_EQ(a->GetParent(), nullptr);
  // Detached windows have no parent, so they go back under the root to be in the tree when the
  // fixture ends.
  s.root->AddChild(a), s.root->AddChild(b), s.root->AddChild(c);
}

// ---- anchors

class AnchorTest : public LayoutContainerTest {
protected:
  // A 300 x 200 parent with a container at (10, 20), 100 x 50 (margins 10, 20, 190, 130), a child
  // inside it, loaded.
  GeAnchorContainer* Anchored(const std::vector<const char*>& flags, const char* type = "GeAnchorContainer") {
    parent = s.Add("Parent", nullptr, GeRect{0, 0, 300, 200});
    auto* a = static_cast<GeAnchorContainer*>(s.Add("Anchor", parent, GeRect{10, 20, 100, 50}, type));
    // The flags are set, and the parent has its size, before OnLoaded. The margins come from the
    // rects at load: 300 - 10 - 100 = 190 on the right and 200 - 20 - 50 = 130 at the bottom.
    for (const char* f : flags) a->SetProperty(f, "true");
    child = s.Add("Child", a, GeRect{3, 4, 5, 6});
    a->OnLoaded();
    return a;
  }
  GeWindow* parent = nullptr;
  GeWindow* child = nullptr;
};

TEST_F(AnchorTest, ContainersFollowTheirParentByTheirAnchors) {
  // With both anchors on an axis the container stretches: 400 - 10 - 190 = 200. With only the far
  // one it keeps its size and moves: 400 - 190 - 100 = 110 across, 260 - 130 - 50 = 80 down. With
  // the near one or none it stays where it is.
  const struct {
    std::vector<const char*> flags;
    GeSize parentSize;
    const char* rect;
  } cases[] = {
      {{"LeftAnchor", "RightAnchor"}, {400, 200}, "10,20 200x50"},
      {{"RightAnchor"}, {400, 200}, "110,20 100x50"},
      {{"LeftAnchor"}, {400, 200}, "10,20 100x50"},
      {{}, {400, 260}, "10,20 100x50"},
      {{"TopAnchor", "BottomAnchor"}, {300, 260}, "10,20 100x110"},
      {{"BottomAnchor"}, {300, 260}, "10,80 100x50"},
  };
  for (const auto& c : cases) {
    GeAnchorContainer* a = Anchored(c.flags);
    EXPECT_EQ(RectText(child->GetRect()), "0,0 100x50") << "filled at load";
    parent->SetSize(c.parentSize);
    EXPECT_EQ(RectText(a->GetRect()), c.rect);
    // Takes the size part after the space in the container's text. The child fills the container
    // after each change, not just at load.
    EXPECT_EQ(RectText(child->GetRect()), "0,0 " + RectText(a->GetRect()).substr(RectText(a->GetRect()).find(' ') + 1));
    s.module->DestroyWindow(parent);
  }
}

// Margins 10 and 190 wrap the width: 150 wide makes the parent 350; hidden, 200; shown, 350. The
// container's own resizing of its parent starts no second pass.
TEST_F(AnchorTest, AWrappingContainerSizesItsParent) {
  GeAnchorContainer* a = Anchored({"HorzAnchor"});
  a->SetSize(GeSize{150, 50});
  EXPECT_EQ(parent->GetSize().w, 350.0f);
  EXPECT_EQ(parent->GetSize().h, 200.0f);
  EXPECT_EQ(RectText(a->GetRect()), "10,20 150x50") << "no second pass moved it";
  EXPECT_EQ(child->GetSize().w, 150.0f);
  a->SetVisible(false);
  EXPECT_EQ(parent->GetSize().w, 200.0f);
  a->SetVisible(true);
  EXPECT_EQ(parent->GetSize().w, 350.0f);
  s.module->DestroyWindow(parent);
  // Margins of 10 and 20 in a 130-wide parent.
  parent = s.Add("Parent", nullptr, GeRect{0, 0, 130, 80});
  a = static_cast<GeAnchorContainer*>(s.Add("Anchor", parent, GeRect{10, 0, 100, 80}, "GeAnchorContainer"));
  a->SetProperty("HorzAnchor", "true");
  a->OnLoaded();
  // The margins are added to the container's width: 150 + 10 + 20 = 180. Hidden, the container
  // counts as zero wide and the margins alone remain, 30.
  a->SetSize(GeSize{150, 80});
  EXPECT_EQ(parent->GetSize().w, 180.0f);
  a->SetVisible(false);
  EXPECT_EQ(parent->GetSize().w, 30.0f);
  a->SetVisible(true);
  EXPECT_EQ(parent->GetSize().w, 180.0f);
  // A right-anchored container keeps its right margin when its own size changes.
  s.module->DestroyWindow(parent);
  GeAnchorContainer* right = Anchored({"RightAnchor"});
  // The right edge stays at 300 - 190 = 110, so the container grows to the left: 110 - 150 = -40.
  // The position is not held at 0.
  right->SetSize(GeSize{150, 50});
  EXPECT_EQ(RectText(right->GetRect()), "-40,20 150x50");
}

TEST_F(AnchorTest, AProxyHandsMouseInputToItsParent) {
  // The parent is a movable plane because it stores the point of a press, which shows what
  // arguments reached it.
  parent = s.Add("Parent", nullptr, GeRect{0, 0, 300, 200}, "GeMovablePlane");
  auto* proxy = static_cast<GeControlProxy*>(s.Add("Proxy", parent, GeRect{10, 10, 50, 50}, "GeControlProxy"));
  EXPECT_TRUE(GeWindowIsOfType(&GeWindow::ms_kClass, proxy));
  EXPECT_FALSE(GeWindowIsOfType(&GeAnchorContainer::ms_kClass, proxy));
  s.Take();
  s.Fired();
  GeMouseArgs args;
  args.eButton = 1;
  args.kMousePosition = GePoint{25, 30};
  proxy->OnMouseDown(args);
  const std::vector<std::string> posted = s.Take();
  ASSERT_EQ(posted.size(), 1u);
  // The posted text starts with the message number and the window handle, each followed by a
  // colon. "101:" fills the first four characters, so a search from index 4 finds the colon after
  // the handle and cuts off the rest.
  EXPECT_EQ(posted[0].substr(0, posted[0].find(':', 4)), "101:" + std::to_string(parent->GetHandle()));
  // The point arrives unchanged as 25. Made relative to the proxy at x = 10 it would be 15.
  EXPECT_EQ(static_cast<GeMovablePlane*>(parent)->m_kGrabPoint.x, 25.0f) << "the same arguments";
  EXPECT_TRUE(parent->HasFlag(GeWindowFlag::Pressed));
  EXPECT_FALSE(proxy->HasFlag(GeWindowFlag::Pressed));
  // Without a parent it ignores everything.
  s.Fired();
  parent->RemoveChild(proxy);
  // Calls through member pointers are still virtual, so the proxy's own handlers run here, each
  // without a parent to pass the event on to.
  for (auto handler : {&GeWindow::OnMouseDown, &GeWindow::OnMouseUp, &GeWindow::OnMouseMove, &GeWindow::OnMouseWheel,
                       &GeWindow::OnMouseEnter, &GeWindow::OnMouseLeave, &GeWindow::OnMouseDoubleClick})
    (proxy->*handler)(args);
  EXPECT_TRUE(s.Take().empty());
  EXPECT_TRUE(s.Fired().empty());
  s.root->AddChild(proxy);
}

// ---- grips

class GripTest : public LayoutContainerTest {
protected:
  // A grip at (190, 90) in a 200 x 100 parent at (50, 60).
  GeSizableLocator* Grip(const std::vector<std::pair<const char*, const char*>>& properties) {
    parent = s.Add("Parent", nullptr, GeRect{50, 60, 200, 100});
    auto* grip = static_cast<GeSizableLocator*>(s.Add("Grip", parent, GeRect{190, 90, 10, 10}, "GeSizableLocator"));
    // Properties go in before OnLoaded, because loading settles which edges can be dragged.
    for (const auto& [name, value] : properties) grip->SetProperty(name, value);
    grip->OnLoaded();
    return grip;
  }
  // Press at the grip's (5, 5), then move by (dx, dy).
  void Drag(GeSizableLocator* grip, float dx, float dy) {
    // Read once, before the press. Resizing the parent can move the grip, so the end point is
    // worked out from where the drag began.
    const GePoint at = grip->GetScreenPosition();
    GeMouseArgs down;
    down.eButton = 1;
    down.kMousePosition = GePoint{at.x + 5, at.y + 5};
    grip->OnMouseDown(down);
    GeMouseArgs move;
    move.kMousePosition = GePoint{at.x + 5 + dx, at.y + 5 + dy};
    // No release follows, so the grip is still held when this returns. A test that needs it let go
    // sends the mouse-up itself.
    grip->OnMouseMove(move);
  }
  GeWindow* parent = nullptr;
};

TEST_F(GripTest, GripsResizeWithinTheirLimits) {
  using P = std::vector<std::pair<const char*, const char*>>;
  // MaxHeight is far below the parent's height of 100, yet the height stays at 100 in these cases:
  // a sideways drag does not apply the vertical limits.
  const P right = {{"RightLocator", "true"}, {"MinWidth", "100"}, {"MaxWidth", "220"}, {"MaxHeight", "1"}};
  const P left = {{"LeftLocator", "true"}, {"MinWidth", "100"}, {"MaxWidth", "220"}};
  // The new size is limited first and the position follows from it. Dragging the left edge by 150
  // would leave 50, which becomes 100, and the right edge at 50 + 200 = 250 gives x = 150. By -50
  // it would be 250, which becomes 220, so x = 30. The top edge works the same way: 60 + 30 = 90
  // with 70 high keeps the bottom at 160. When opposite edges are both on, the position stays and
  // only the size changes.
  const struct {
    const char* name;
    P properties;
    float dx, dy;
    const char* rect;
  } cases[] = {
      {"right by 50 stops at MaxWidth", right, 50, 0, "50,60 220x100"},
      {"right by -150 stops at MinWidth", right, -150, 0, "50,60 100x100"},
      {"right by 10", right, 10, 0, "50,60 210x100"},
      {"left keeps the right edge at MinWidth", left, 150, 0, "150,60 100x100"},
      {"left keeps the right edge at MaxWidth", left, -50, 0, "30,60 220x100"},
      {"both horizontal: the right wins", P{{"LeftLocator", "true"}, {"RightLocator", "true"}, {"MaxWidth", "300"}}, 30,
       0, "50,60 230x100"},
      {"both vertical: the bottom wins",
       P{{"TopLocator", "true"}, {"BottomLocator", "true"}, {"MaxHeight", "300"}}, 0, 30, "50,60 200x130"},
      {"top", P{{"TopLocator", "true"}, {"MinHeight", "50"}, {"MaxHeight", "300"}}, 0, 30, "50,90 200x70"},
      {"defaults: every edge off at load", P{{"TopLocator", "true"}, {"RightLocator", "true"}}, 30, 30,
       "50,60 200x100"},
      {"minimum above maximum", P{{"RightLocator", "true"}, {"MinWidth", "300"}, {"MaxWidth", "250"}}, 30, 0,
       "50,60 200x100"},
      {"NaN limits read as 0", P{{"RightLocator", "true"}, {"MaxWidth", "nan"}}, 30, 0, "50,60 200x100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeSizableLocator* grip = Grip(c.properties);
    Drag(grip, c.dx, c.dy);
    EXPECT_EQ(RectText(parent->GetRect()), c.rect);
    s.module->DestroyWindow(parent);
  }
}

TEST_F(GripTest, ADisabledOrReleasedGripChangesNothing) {
  const std::vector<std::pair<const char*, const char*>> right = {{"RightLocator", "true"}, {"MaxWidth", "400"}};
  GeSizableLocator* grip = Grip(right);
  grip->SetEnable(false);
  Drag(grip, 30, 0);
  EXPECT_EQ(parent->GetSize().w, 200.0f);
  grip->SetEnable(true);
  // A new press after enabling: the drag made while disabled left nothing behind, so the width
  // grows by exactly 30.
  Drag(grip, 30, 0);
  EXPECT_EQ(parent->GetSize().w, 230.0f);
  GeMouseArgs up;
  up.eButton = 1;
  grip->OnMouseUp(up);
  GeMouseArgs move;
  // A point this far away would change the width if the grip still followed the mouse, as MaxWidth
  // leaves room up to 400.
  move.kMousePosition = GePoint{900, 900};
  grip->OnMouseMove(move);
  EXPECT_EQ(parent->GetSize().w, 230.0f);
}

TEST_F(GripTest, TheTopLocatorGrowsUpwardsAndRestores) {
  GeSizableLocator* grip = Grip({{"TopLocator", "true"}, {"MaxHeight", "250"}});
  // RestoreSize applies the remembered rect without asking whether there is one, so before the
  // first SetTopLocatorMax it collapses the parent to an empty rect.
  grip->RestoreSize();
  EXPECT_EQ(RectText(parent->GetRect()), "0,0 0x0") << "nothing remembered yet";
  parent->SetRect(GeRect{50, 300, 200, 100});
  // The rect is remembered and the parent then grows to MaxHeight with its bottom edge fixed: 300
  // + 100 - 250 = 150.
  grip->SetTopLocatorMax();
  EXPECT_EQ(RectText(parent->GetRect()), "50,150 200x250");
  grip->RestoreSize();
  EXPECT_EQ(RectText(parent->GetRect()), "50,300 200x100");
  // With the flag off, SetTopLocatorMax neither resizes nor remembers. The 10x10 rect is therefore
  // not stored, and the restore goes back to the earlier one.
  grip->m_bTopLocator = false;
  parent->SetRect(GeRect{0, 0, 10, 10});
  grip->SetTopLocatorMax();
  EXPECT_EQ(RectText(parent->GetRect()), "0,0 10x10");
  grip->RestoreSize();
  EXPECT_EQ(RectText(parent->GetRect()), "50,300 200x100") << "the remembered rect, flag or not";
}

// ---- movable planes

TEST_F(LayoutContainerTest, PlanesStayInBoundsByTheirMode) {
  // In TerrainMode the plane must go on covering its 400x300 parent: x runs from 400 - 1000 = -600
  // to 0 and y from 300 - 800 = -500 to 0. In ChildMode it must stay inside: x from 0 to 400 - 100
  // = 300. A plane of the wrong size on one axis for its mode does not move on either, as the
  // 300x800 and 500x100 cases show. Other mode texts, "Child" among them, move nothing.
  const struct {
    const char* mode;
    GeRect plane;
    float dx, dy;
    const char* rect;
  } cases[] = {
      {"TerrainMode", {0, 0, 1000, 800}, 50, 0, "0,0 1000x800"},
      {"TerrainMode", {0, 0, 1000, 800}, -700, -700, "-600,-500 1000x800"},
      {"TerrainMode", {0, 0, 1000, 800}, -100, -40, "-100,-40 1000x800"},
      {"TerrainMode", {0, 0, 300, 800}, -50, -50, "0,0 300x800"},
      {"ChildMode", {100, 100, 100, 100}, 500, 0, "300,100 100x100"},
      {"ChildMode", {100, 100, 100, 100}, 0, -500, "100,0 100x100"},
      {"ChildMode", {100, 100, 500, 100}, 10, 10, "100,100 500x100"},
      {"None", {100, 100, 100, 100}, 10, 10, "100,100 100x100"},
      {"Child", {100, 100, 100, 100}, 10, 10, "100,100 100x100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + RectText(c.plane));
    GeWindow* parent = s.Add("Parent", nullptr, GeRect{10, 10, 400, 300});
    auto* plane = static_cast<GeMovablePlane*>(s.Add("Plane", parent, c.plane, "GeMovablePlane"));
    plane->SetProperty("MoveMode", c.mode);
    s.Take();
    GeMouseArgs down;
    down.eButton = 1;
    down.kMousePosition = GePoint{200, 200};
    plane->OnMouseDown(down);
    GeMouseArgs move;
    // The plane moves by the distance from the press point. Rects are relative to the parent, so
    // the parent's own offset of 10,10 does not show in the results.
    move.kMousePosition = GePoint{200 + c.dx, 200 + c.dy};
    plane->OnMouseMove(move);
    EXPECT_EQ(RectText(plane->GetRect()), c.rect);
    const std::vector<std::string> posted = s.Take();
    // Both messages are posted in every case, including those where the mode keeps the plane
    // still.
    ASSERT_EQ(posted.size(), 2u) << "the base's mouse messages";
    EXPECT_EQ(posted[1].substr(0, 4), "106:");
    GeMouseArgs up;
    up.eButton = 1;
    plane->OnMouseUp(up);
    // The release clears the grab point and takes the current position as the start, so the next
    // drag begins from where this one ended.
    EXPECT_EQ(plane->m_kGrabPoint.x, 0.0f);
    EXPECT_EQ(plane->m_kStartPosition.x, plane->GetPosition().x);
    s.module->DestroyWindow(parent);
  }
}

}  // namespace
