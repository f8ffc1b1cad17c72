// The look-drawn button and check button: events to look states and the queued messages.
#include <gtest/gtest.h>

#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeButton.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// Fixture holding a push button and a check button side by side under one 300 x 300 parent. Tests
// feed events straight to the handlers and compare look states and queued messages.
class ButtonTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    parent = s->Add("P", nullptr, GeRect{0, 0, 300, 300});
    b = static_cast<GeButton*>(s->Add("B", parent, GeRect{10, 10, 100, 40}, "GeButton"));
    c = static_cast<GeCheckbox*>(s->Add("C", parent, GeRect{10, 100, 100, 40}, "GeCheckbox"));
    // Empties the queue so that anything posted while the windows were set up can't show up in a
    // test's expected messages.
    s->Take();
  }
  // Runs the events on the window; returns the look state after each and the messages.
  struct Step {
    char event;  // 'd' down, 'u' up, 'e' enter, 'l' leave, 'm' move
    int32_t button;
    // The parent sits at 0,0, so these points can be compared directly with the rects given in
    // SetUp.
    GePoint at;
  };
  // Appends to looks and posted without clearing them, so a caller that reuses the vectors must
  // clear them between runs. Messages are drained after each event, which keeps them in event
  // order.
  void Run(GeWindow* w, const std::vector<Step>& steps, Strings& looks, Strings& posted) {
    for (const Step& st : steps) {
      GeMouseArgs a = WidgetScope::Mouse(st.button, st.at);
      a.window = w;
      switch (st.event) {
        case 'd': w->OnMouseDown(a); break;
        case 'u': w->OnMouseUp(a); break;
        case 'e': w->OnMouseEnter(a); break;
        case 'l': w->OnMouseLeave(a); break;
        default: w->OnMouseMove(a); break;
      }
      looks.push_back(w->GetLookState());
      for (const std::string& m : s->TakeShort()) posted.push_back(m);
    }
  }
  GeWindow* parent = nullptr;
  GeButton* b = nullptr;
  GeCheckbox* c = nullptr;
};

// A click needs button 1 pressed and released inside with no leave in between: 401/0 and 30001/1
// then come before the release message 103/0. A non-zero RedirectorId turns 401/0 into 403/7.
// Leaving drops the press, so re-entering and releasing gives only 103/0, while form dragging
// silences the release entirely.
TEST_F(ButtonTest, EventsToLookStatesAndMessages) {
  const GePoint in{20, 20}, out{200, 200};
  const struct {
    const char* what;
    const char* redirector;
    bool dragging;
    std::vector<Step> steps;
    Strings looks;
    Strings posted;
  } cases[] = {
      {"click", "0", false, {{'d', 1, in}, {'u', 1, in}}, {"Push", "Normal"}, {"101/0", "401/0", "30001/1", "103/0"}},
      {"redirected", "7", false, {{'d', 1, in}, {'u', 1, in}}, {"Push", "Normal"}, {"101/0", "403/7", "30001/1", "103/0"}},
      {"leave and re-enter",
       "0",
       false,
       {{'d', 1, in}, {'l', 0, out}, {'e', 0, in}, {'u', 1, in}},
       {"Push", "Normal", "Hover", "Hover"},
       {"101/0", "108", "107", "103/0"}},
      {"release outside", "0", false, {{'d', 1, in}, {'u', 1, out}}, {"Push", "Normal"}, {"101/0", "103/0"}},
      {"form dragging", "0", true, {{'d', 1, in}, {'u', 1, in}}, {"Push", "Normal"}, {"101/0"}},
      {"right click", "0", false, {{'d', 2, in}, {'u', 2, in}}, {"Normal", "Normal"}, {"102/0", "104/0"}},
      {"hover by move", "0", false, {{'m', 0, in}}, {"Hover"}, {"106/0"}},
  };
  for (const auto& tc : cases) {
    // A new button for each case keeps a press, hover, redirector or drag flag from leaking into
    // the next one.
    auto* w = static_cast<GeButton*>(s->Add("X", parent, GeRect{10, 10, 100, 40}, "GeButton"));
    w->SetProperty("RedirectorId", tc.redirector);
    w->SetFlag(GeWindowFlag::FormDragging, tc.dragging);
    s->Take();
    Strings looks, posted;
    Run(w, tc.steps, looks, posted);
    EXPECT_EQ(looks, tc.looks) << tc.what;
    EXPECT_EQ(posted, tc.posted) << tc.what;
    s->module->DestroyWindow(w);
  }
}

// The button spans x 280 to 380 but the parent ends at 300. The release at 320 is inside the
// button's own rect yet outside its visible part, so the click messages are missing.
TEST_F(ButtonTest, ReleaseInAClippedAwayPartDoesNotClick) {
  auto* w = static_cast<GeButton*>(s->Add("X", parent, GeRect{280, 10, 100, 40}, "GeButton"));
  s->Take();
  ASSERT_LT(w->GetClippedScreenRect().w, w->GetScreenRect().w);
  Strings looks, posted;
  Run(w, {{'d', 1, {290, 20}}, {'u', 1, {320, 20}}}, looks, posted);
  EXPECT_EQ(posted, (Strings{"101/0", "103/0"}));
}

TEST_F(ButtonTest, CheckboxTogglesOnACompletedClickOnly) {
  const GePoint in{20, 110}, out{200, 200};
  Strings looks, posted;
  Run(c, {{'d', 1, in}, {'u', 1, in}}, looks, posted);
  // Unlike the plain button, a completed click here posts no 401/0 or 30001/1; the toggle shows
  // only in the look and the property.
  EXPECT_EQ(posted, (Strings{"101/0", "103/0"}));
  EXPECT_EQ(looks, (Strings{"Push", "CheckedNormal"}));
  std::string v;
  c->GetProperty("Checked", v);
  EXPECT_EQ(v, "true");

  // Released outside: neither a toggle nor the base release.
  looks.clear();
  posted.clear();
  Run(c, {{'d', 1, in}, {'u', 1, out}}, looks, posted);
  EXPECT_EQ(posted, (Strings{"101/0"}));
  EXPECT_TRUE(c->IsChecked());
  // With the base release skipped the press stays set, so it has to be cleared by hand before the
  // next case, or that release would complete a click.
  EXPECT_TRUE(c->HasFlag(GeWindowFlag::Pressed));

  // Released inside without a press on it: no toggle.
  c->SetPushed(false);
  posted.clear();
  Run(c, {{'u', 1, in}}, looks, posted);
  EXPECT_EQ(posted, (Strings{"103/0"}));
  EXPECT_TRUE(c->IsChecked());
}

TEST_F(ButtonTest, HoverSwitchAndDisabledAncestors) {
  Strings looks, posted;
  c->SetChecked(true);
  Run(c, {{'e', 0, {20, 110}}}, looks, posted);
  EXPECT_EQ(c->GetLookState(), "CheckedHover");
  s->Take();
  // Reads as false, so it switches hover off under the mouse: the look falls back at once and 108
  // is posted, as on a real leave.
  c->SetProperty("EnableHover", "TRUE");  // only "True" and "true" are true
  EXPECT_EQ(c->GetLookState(), "CheckedNormal");
  EXPECT_EQ(s->TakeShort(), (Strings{"108"}));
  std::string v;
  c->GetProperty("EnableHover", v);
  EXPECT_EQ(v, "false");
  Run(c, {{'e', 0, {20, 110}}}, looks, posted);
  EXPECT_EQ(c->GetLookState(), "CheckedNormal");

  // A button has no "EnableHover": its hover stays on.
  b->SetProperty("EnableHover", "false");
  EXPECT_FALSE(b->GetProperty("EnableHover", v));
  EXPECT_TRUE(b->IsHoverEnabled());

  b->SetPushed(true);
  // Only the parent is disabled, yet both children show it. Disabled wins over the press on b, and
  // c keeps its Checked prefix.
  parent->SetEnable(false);
  EXPECT_EQ(b->GetLookState(), "Disable");
  EXPECT_EQ(c->GetLookState(), "CheckedDisable");
}

// Counts its check-change hooks.
class CountingCheckbox final : public GeCheckbox {
public:
  CountingCheckbox() : GeCheckbox("N") {}
  void OnCheckChanged(GeWindowArgs& args) override {
    ++changes;
    lastWindow = args.window;
  }
  int changes = 0;
  GeWindow* lastWindow = nullptr;
};

TEST_F(ButtonTest, SetCheckedWithTheSameValueIsSilent) {
  auto* owner = static_cast<CanvasOwner*>(s->Add("O", nullptr, GeRect{0, 0, 200, 200}, "CanvasOwner"));
  auto* n = new CountingCheckbox();
  // The window is built directly instead of through s->Add, so it is given its handle here before
  // it joins the owner.
  s->module->AssignHandle(n, true);
  owner->AddChild(n);
  // Zeroed after AddChild so that only redraws caused by SetChecked are counted.
  owner->canvas.invalidations = 0;
  // A new check button starts unchecked, so this is already the same value.
  n->SetChecked(false);
  EXPECT_EQ(n->changes, 0);
  EXPECT_EQ(owner->canvas.invalidations, 0);
  n->SetChecked(true);
  EXPECT_EQ(n->changes, 1);
  EXPECT_EQ(n->lastWindow, n);
  EXPECT_EQ(owner->canvas.invalidations, 1);
  n->SetChecked(true);
  EXPECT_EQ(n->changes, 1);
}

}  // namespace
