// The built-in scroll state of self-scrolling views: finding or making its bar, the range and
// position it pushes, wheel steps and the bar's 1403 turned into positions.
#include <gtest/gtest.h>

#include "tests/support/UITestSupport.h"
#include "ui/framework/GeBuiltInScroll.h"
#include "ui/framework/GeScrollBarAccess.h"
#include "ui/framework/GeUIResources.h"

using namespace uitest;

namespace builtinscrolltest {
namespace {

// A bar that records what the state pushes.
class RecordingBar final : public GeWindow, public GeScrollBarAccess {
public:
  explicit RecordingBar(const char* name) : GeWindow(name) {}
  void SetScrollRange(float range) override { ranges.push_back(range); }
  bool SetPosition(float ratio) override {
    positions.push_back(ratio);
    return true;
  }
  using GeWindow::SetPosition;
  void OnLoaded() override {
    ++loads;
    GeWindow::OnLoaded();
  }
  std::vector<float> ranges, positions;
  int loads = 0;
};

// A view that counts the state's notices.
class ScrollView final : public GeWindow, public IScrollbarNotify {
public:
  explicit ScrollView(const char* name) : GeWindow(name) {}
  void OnScrollChanged() override { ++notices; }
  GeBuiltInScroll scroll{this};
  int notices = 0;
};

class BuiltInScrollTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestType<RecordingBar>(ui.module->GetFactoryRegistry(), "GeUIScrollBar");
    RegisterTestType<ScrollView>(ui.module->GetFactoryRegistry(), "ScrollView");
    parent = ui.Make("Parent");
    view = ui.Make<ScrollView>("View", "ScrollView");
    parent->AddChild(view);
    view->SetRect(GeRect{10, 20, 100, 50});
  }
  RecordingBar* Bar() { return dynamic_cast<RecordingBar*>(view->scroll.GetBar()); }
  static GeUIMSG Thumb(uint32_t data) {
    GeUIMSG m;
    m.Msg = 1403;
    m.MsgData = data;
    return m;
  }
  UIModuleScope ui;
  GeWindow* parent = nullptr;
  ScrollView* view = nullptr;
};

TEST_F(BuiltInScrollTest, OwnBarOrTheNamedOne) {
  // Without a parent there is no bar, and nothing fails later.
  ScrollView* lone = ui.Make<ScrollView>("Lone", "ScrollView");
  lone->scroll.Create();
  EXPECT_EQ(lone->scroll.GetBar(), nullptr);
  lone->scroll.SetMaximum(3);
  lone->scroll.UpdateScrollBar();
  EXPECT_EQ(lone->notices, 0);

  view->scroll.Create();
  RecordingBar* own = Bar();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(view->scroll.IsOwned());
  EXPECT_EQ(own->GetName(), "__BuildInScroll__");
  EXPECT_EQ(own->GetParent(), parent);
  EXPECT_EQ(own->GetMessageTarget(), view->GetHandle());
  EXPECT_EQ(own->loads, 1);
  EXPECT_EQ(own->GetRect(), (GeRect{110 - GetUIScrollbarDefaultWidth(), 20, GetUIScrollbarDefaultWidth(), 50}));
  // Made again: the old one goes.
  const uint32_t first = own->GetHandle();
  view->scroll.Create();
  EXPECT_EQ(parent->GetChildCount(), 2);
  EXPECT_NE(Bar(), nullptr);
  EXPECT_TRUE(ui.module->GetWindow(first) == nullptr || ui.module->GetWindow(first) == Bar());

  // A layout's bar named by "Scrollbar" stays where it is and is never destroyed here.
  RecordingBar* named = ui.Make<RecordingBar>("ListBar", "GeUIScrollBar");
  named->SetRect(GeRect{300, 5, 12, 40});
  view->SetUserPropertyValue("Scrollbar", "ListBar");
  view->scroll.Create();
  EXPECT_EQ(Bar(), named);
  EXPECT_FALSE(view->scroll.IsOwned());
  EXPECT_EQ(parent->GetChildCount(), 1);  // the owned one went
  view->scroll.PlaceScrollBar();
  EXPECT_EQ(named->GetRect(), (GeRect{300, 5, 12, 40}));
  view->scroll.Create();
  EXPECT_EQ(ui.module->GetWindow(named->GetHandle()), named);
  // A name that is no bar falls back to a bar of its own.
  view->SetUserPropertyValue("Scrollbar", "Parent");
  view->scroll.Create();
  EXPECT_TRUE(view->scroll.IsOwned());
  EXPECT_NE(Bar(), named);
}

// The own bar destroyed elsewhere and its handle handed to another bar: that bar is not taken
// for the state's, and making the bar again leaves it alone.
TEST_F(BuiltInScrollTest, AHandleReusedByAnotherBarIsNotTheStatesBar) {
  view->scroll.Create();
  ASSERT_NE(Bar(), nullptr);
  const uint32_t handle = view->scroll.GetBarHandle();
  ui.module->DestroyWindow(Bar());
  RecordingBar* other = ui.Make<RecordingBar>("Other", "GeUIScrollBar");
  ASSERT_EQ(other->GetHandle(), handle);
  parent->AddChild(other);
  EXPECT_EQ(view->scroll.GetBar(), nullptr);
  view->scroll.SetMaximum(5);
  view->scroll.UpdateScrollBar();
  EXPECT_TRUE(other->ranges.empty());
  view->scroll.Create();
  EXPECT_EQ(ui.module->GetWindow(handle), other);
  ASSERT_NE(Bar(), nullptr);
  EXPECT_NE(Bar(), other);
}

TEST_F(BuiltInScrollTest, RangeAndPositionPushedToTheBar) {
  view->scroll.Create();
  const struct {
    int32_t maximum, page, position;
    float range, ratio;
  } cases[] = {
      {0, 5, 0, 1.0f, 0.0f},             // nothing to scroll: the bar hides itself
      {10, 5, 3, 1.45f, 0.3f},           // (10 / 5) * (10 / 50) + 1 + 0.05
      {10, 0, 10, 3.05f, 1.0f},          // page below 1 counts as 1
      {100000, 20000, 0, 20003.05f, 0.0f},  // page above 9999 counts as 9999
  };
  for (const auto& c : cases) {
    view->scroll.SetMaximum(c.maximum);
    view->scroll.SetPageCount(c.page);
    view->scroll.ClampPosition(c.position);
    view->notices = 0;
    view->scroll.UpdateScrollBar();
    EXPECT_FLOAT_EQ(Bar()->ranges.back(), c.range) << c.maximum;
    EXPECT_FLOAT_EQ(Bar()->positions.back(), c.ratio) << c.maximum;
    EXPECT_EQ(view->notices, 1);
  }
  // Positions clamp to 0..maximum; the same position changes nothing.
  view->scroll.SetMaximum(10);
  EXPECT_TRUE(view->scroll.SetPosition(40));
  EXPECT_EQ(view->scroll.GetPosition(), 10);
  EXPECT_FALSE(view->scroll.SetPosition(10));
  EXPECT_FALSE(view->scroll.SetPosition(11));  // past the end is the end
  EXPECT_TRUE(view->scroll.SetPosition(-5));
  EXPECT_EQ(view->scroll.GetPosition(), 0);
}

TEST_F(BuiltInScrollTest, WheelAndThumbMessages) {
  view->scroll.Create();
  // maximum 0 refuses both.
  EXPECT_FALSE(view->scroll.ScrollByWheel(-1.0f));
  EXPECT_FALSE(view->scroll.OnScrollMessage(Thumb(700)));
  // maximum 1 splits at 500.
  view->scroll.SetMaximum(1);
  const struct {
    uint32_t data;
    int32_t position;
    int notices;
  } thumb[] = {{0, 0, 0}, {500, 0, 0}, {501, 1, 1}, {1000, 1, 0}, {200, 0, 1}, {0xFFFFFFFFu, 1, 1}};
  for (const auto& t : thumb) {
    view->notices = 0;
    const size_t pushed = Bar()->positions.size();
    EXPECT_TRUE(view->scroll.OnScrollMessage(Thumb(t.data)));
    EXPECT_EQ(view->scroll.GetPosition(), t.position) << t.data;
    EXPECT_EQ(view->notices, t.notices) << t.data;
    EXPECT_EQ(Bar()->positions.size(), pushed);  // the bar is not told again
  }
  GeUIMSG other = Thumb(500);
  other.Msg = 1402;
  EXPECT_FALSE(view->scroll.OnScrollMessage(other));

  // An upward notch at the top: refused, nobody told.
  view->scroll.SetMaximum(20);
  view->scroll.ClampPosition(0);
  view->scroll.SetLineStep(3);
  view->notices = 0;
  EXPECT_FALSE(view->scroll.ScrollByWheel(1.0f));
  EXPECT_EQ(view->notices, 0);
  EXPECT_TRUE(view->scroll.ScrollByWheel(-1.0f));
  EXPECT_TRUE(view->scroll.ScrollByWheel(0.0f));
  EXPECT_EQ(view->scroll.GetPosition(), 6);
  EXPECT_TRUE(view->scroll.ScrollByWheel(2.0f));
  EXPECT_EQ(view->scroll.GetPosition(), 3);
  EXPECT_EQ(view->notices, 3);
  // A huge step saturates instead of wrapping.
  view->scroll.SetLineStep(INT32_MAX);
  EXPECT_TRUE(view->scroll.ScrollByWheel(-1.0f));
  EXPECT_EQ(view->scroll.GetPosition(), 20);
}

}  // namespace
}  // namespace builtinscrolltest
