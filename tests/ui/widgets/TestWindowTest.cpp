// The test window: raw mouse messages with none of the window-level reactions.
#include <gtest/gtest.h>

#include "tests/support/UIInputSupport.h"
#include "ui/framework/GeForm.h"
#include "ui/widgets/GeTestWindow.h"
#include "ui/widgets/GeWidgetFactories.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// Checks a test window along two paths: calling its mouse handlers directly, and routing events
// through the root, where hover, enter and leave, and capture come into play. Each test compares
// the messages posted and the script events fired as exact lists, so order and extra entries
// count.
class TestWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterWidgetFactories(s.module->GetFactoryRegistry());
    form = s.AddForm("F", GeRect{0, 0, 400, 400});
    // The form starts at 0, 0, so this window covers 100 to 150 on both axes: 110, 110 hits it,
    // while 300, 300 hits only the form.
    w = s.Add("T", form, GeRect{100, 100, 50, 50}, "GeTestWindow");
    // Emptying both logs leaves each test only what its own input produces.
    s.Take();
    s.Fired();
  }
  UIInputScope s;
  GeForm* form = nullptr;
  GeWindow* w = nullptr;
};

TEST_F(TestWindowTest, EveryPressAndReleasePostsWhereverItHappens) {
  ASSERT_TRUE(GeWindowIsOfType(&GeTestWindow::ms_kClass, w));
  EXPECT_TRUE(w->HasFlag(GeWindowFlag::HoverWithoutHandling));
  // The first row's -0.7 is expected as 0, so coordinates are cut towards zero; rounding down
  // would give -1.
  const struct {
    bool down;
    int32_t button;
    GePoint at;
    Strings posted;
    Strings fired;
  } cases[] = {
      {true, 1, {-0.7f, 12.9f}, {"101:5:0:0:0:12"}, {"T:101/3"}},
      {true, 2, {120, 120}, {"102:5:0:0:120:120"}, {"T:102/3"}},
      {false, 1, {5, 5}, {"103:5:0:0:5:5"}, {"T:103/3"}},
      {false, 2, {900, 700}, {"104:5:0:0:900:700"}, {"T:104/3"}},  // outside: still posted
      {true, 4, {120, 120}, {}, {}},
      {false, 4, {120, 120}, {}, {}},
  };
  // Marker values that differ from the coordinates pressed below, so a stored press position would
  // show in the final checks.
  GeWindow::LastLeftPressPosition = GePoint{1, 2};
  GeWindow::LastRightPressPosition = GePoint{3, 4};
  w->SetFocusMode(1);
  for (const auto& c : cases) {
    GeMouseArgs a;
    a.eButton = c.button;
    a.kMousePosition = c.at;
    if (c.down) {
      w->OnMouseDown(a);
    } else {
      w->OnMouseUp(a);
    }
    EXPECT_EQ(s.Take(), c.posted);
    EXPECT_EQ(s.Fired(), c.fired);
    EXPECT_FALSE(a.handled);
  }
  EXPECT_EQ(GeWindow::LastLeftPressPosition.x, 1.0f);
  EXPECT_EQ(GeWindow::LastRightPressPosition.x, 3.0f);
  EXPECT_FALSE(w->HasFlag(GeWindowFlag::Pressed));
  EXPECT_EQ(s.module->GetFocusHandle(), 0u);
}

TEST_F(TestWindowTest, MovesPostWithoutScriptButEnterAndLeaveCallIt) {
  s.Route(MoveEvent(110, 110));
  EXPECT_EQ(s.root->GetHoverHandle(), w->GetHandle());  // hovered though it handles nothing
  s.Route(MoveEvent(120, 121));
  // Leaves the window but not the form, hence a 108 for the window alone.
  s.Route(MoveEvent(300, 300));
  const Strings posted = s.Take();
  // Form first: the enter chain runs from the outermost window.
  EXPECT_EQ(posted, (Strings{"106:5:0:0:110:110", "107:4:0:4:110:110", "107:5:0:5:110:110", "106:5:0:0:120:121",
                             "106:4:0:0:300:300", "108:5:0:5:300:300"}));
  EXPECT_EQ(s.Fired(), (Strings{"F:107/3", "T:107/3", "F:106/3", "T:108/3"}));
}

TEST_F(TestWindowTest, ThroughTheRootItIsNeverCaptured) {
  // Its press is never marked handled: nothing is captured and the release reaches nobody.
  EXPECT_FALSE(s.Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 110, 110)));
  EXPECT_EQ(s.Fired(), Strings{"T:101/3"});
  EXPECT_EQ(s.root->GetPressedHandle(), 0u);
  // Drops the press's message, so the last check sees only the release.
  s.Take();
  EXPECT_FALSE(s.Route(ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 110, 110)));
  EXPECT_EQ(s.Take(), Strings{});
}

}  // namespace
