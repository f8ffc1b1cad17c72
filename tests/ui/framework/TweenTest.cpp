// Tweens: the time line in its loop modes, the targets they move or fade, the finished message,
// the resize helper; the screen animation control's flights; the animation control transform.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/UIInputSupport.h"
#include "ui/framework/GeTweenResizeHelper.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"
#include "ui/framework/ScreenAnimationCtrl.h"

using namespace uitest;

namespace {

// Every tween here is driven the same way: it hangs under a window, its siblings (or that parent)
// are what it changes, and the recorded messages tell whether it reported its end. The tests
// therefore need a parent with at least one plain child, and a tween placed beside it.
class TweenTest : public ::testing::Test {
protected:
  void SetUp() override {
    parent = s.Add("P", nullptr, GeRect{0, 0, 400, 300});
    target = s.Add("T", parent, GeRect{0, 0, 10, 10});
    // Drops whatever building the two windows recorded, so a test counts only its own messages.
    s.Take();
  }
  // The cast is unchecked, so type must name a tween class. The tween becomes a child of under,
  // which makes the other children of under its targets. A test that needs the tween gone destroys
  // it through the module.
  GeUIWindowTimeInterpolator* MakeTween(const char* type, GeWindow* under) {
    auto* t = static_cast<GeUIWindowTimeInterpolator*>(s.module->CreateAndRegisterWindow(type, "Tw", ""));
    under->AddChild(t);
    return t;
  }
  // Taking the records also empties them, so each call counts only the messages since the previous
  // call, and records with other codes are dropped with them.
  int Finished() {
    int n = 0;
    // Searching backwards from place 0 can only match at the very start, so "2500:" counts and
    // "12500:" does not.
    for (const std::string& m : s.Take()) n += m.rfind("2500:", 0) == 0 ? 1 : 0;
    return n;
  }

  UIInputScope s;
  GeWindow* parent = nullptr;
  GeWindow* target = nullptr;
};

// Each row gets a fresh tween but shares the one target. The steps go through the module's update,
// so the rows check time keeping, easing and posting together.
TEST_F(TweenTest, TimeLineTable) {
  struct Step {
    float seconds;
    float position;
    float value;  // the target's x (translate) or alpha
    // A running total for the row, not the number posted by this step: 0, 1, 1 means one message
    // at the second step and no repeat.
    int posted;   // 2500 records so far
  };
  struct Case {
    const char* what;
    const char* type;
    std::vector<std::pair<const char*, const char*>> properties;
    std::vector<Step> steps;
    int bounces = -1;  // checked when not -1
  };
  const char* kT = "GeUITranslateTween";
  const char* kA = "GeUIWindowAlphaTimeInterpolator";
  // Puts the two rectangles before the row's own properties. They differ only in x, from 0 to 100,
  // so the expected x reads as the share of the way in percent.
  const auto rects = [](std::vector<std::pair<const char*, const char*>> more) {
    std::vector<std::pair<const char*, const char*>> p = {{"RectInit", "x:0 y:0 w:10 h:10"},
                                                          {"RectTerminal", "x:100 y:0 w:10 h:10"}};
    p.insert(p.end(), more.begin(), more.end());
    return p;
  };
  // In the first row 0.5 s of 2 s is a quarter, so x is 25; x reaches 100 at 2.0 s but the message
  // comes one step later. Sine easing at that quarter expects 14, which fits (1 - cos(pi/4)) / 2 =
  // 0.146 with the fraction of 14.6 dropped. Bouncing reflects the overshoot: 0.75 + 0.75 = 1.5
  // becomes 0.5, then 0.5 - 0.75 = -0.25 becomes 0.25. With backward speed 2 the last step is 0.5
  // - 1.5 = -1, reflected to 1. Repeating wraps instead: 0.9 + 0.3 gives 0.2, and 0.1 - 0.3 gives
  // 0.8.
  const Case cases[] = {
      {"once: the end posts at the next step, once", kT, rects({{"Duration", "2"}, {"Playing", "true"}}),
       {{0.5f, 0.5f, 25, 0}, {0.5f, 1.0f, 50, 0}, {0.5f, 1.5f, 75, 0}, {0.5f, 2.0f, 100, 0}, {0.5f, 2.0f, 100, 1},
        {0.5f, 2.0f, 100, 1}}},
      {"sine easing", kT, rects({{"Duration", "2"}, {"Playing", "true"}, {"UseSin", "true"}}), {{0.5f, 0.5f, 14, 0}}},
      {"reversed once", kT, rects({{"Duration", "2"}, {"Reversed", "true"}, {"PlayPosition", "2"}, {"Playing", "true"}}),
       {{1.0f, 1.0f, 50, 0}, {1.0f, 0.0f, 0, 0}, {1.0f, 0.0f, 0, 1}}},
      {"inside the time line it runs without Playing", kT, rects({{"Duration", "2"}, {"PlayPosition", "1"}}),
       {{0.5f, 1.5f, 75, 0}, {0.5f, 2.0f, 100, 0}, {0.5f, 2.0f, 100, 0}}},
      {"bounce at the end, then at the start", kT, rects({{"Duration", "1"}, {"Loops", "1"}, {"Playing", "true"}}),
       {{0.75f, 0.75f, 75, 0}, {0.75f, 0.5f, 50, 0}, {0.75f, 0.25f, 25, 0}},
       2},
      {"the way back runs at the backward speed", kT,
       rects({{"Duration", "1"}, {"Loops", "1"}, {"Playing", "true"}, {"SpeedRateBackward", "2"}}),
       {{0.75f, 0.75f, 75, 0}, {0.75f, 0.5f, 50, 0}, {0.75f, 1.0f, 100, 0}},
       2},
      {"repeat wraps forward", kT, rects({{"Duration", "1"}, {"Loops", "2"}, {"PlayPosition", "0.9"}, {"Playing", "true"}}),
       {{0.3f, 0.2f, 20, 0}}},
      {"repeat wraps backward", kT,
       rects({{"Duration", "1"}, {"Loops", "2"}, {"Reversed", "true"}, {"PlayPosition", "0.1"}, {"Playing", "true"}}),
       {{0.3f, 0.8f, 80, 0}}},
      {"another loop mode freezes the position", kT,
       rects({{"Duration", "1"}, {"Loops", "7"}, {"PlayPosition", "0.5"}, {"Playing", "true"}}), {{0.3f, 0.5f, 50, 0}}},
      {"duration 0 ends at once with t = 1", kT, rects({{"Duration", "0"}, {"Playing", "true"}}),
       {{0.1f, 0.0f, 100, 1}, {0.1f, 0.0f, 100, 1}}},
      {"negative duration likewise", kT, rects({{"Duration", "-3"}, {"Playing", "true"}, {"Loops", "2"}}),
       {{0.1f, 0.0f, 100, 0}}},
      {"a NaN duration counts as 0", kT, rects({{"Duration", "nan"}, {"Playing", "true"}}), {{0.1f, 0.0f, 100, 1}}},
      {"alpha fades between its values", kA,
       {{"StartValue", "1"}, {"EndValue", "0.5"}, {"Duration", "1"}, {"Playing", "true"}},
       {{0.5f, 0.5f, 0.75f, 0}, {0.5f, 1.0f, 0.5f, 0}}},
  };
  for (const Case& c : cases) {
    // The previous row left the target moved or faded, and an alpha row does not set the position,
    // nor a translate row the alpha.
    target->SetRect(GeRect{0, 0, 10, 10});
    target->SetAlpha(1.0f);
    GeUIWindowTimeInterpolator* t = MakeTween(c.type, parent);
    // Properties are set in the order written. The rows give Duration before PlayPosition, because
    // a change of duration can rescale the position already set.
    for (const auto& [name, value] : c.properties) t->SetProperty(name, value);
    // Empties the records, so messages from the setup or the row before do not enter this row's
    // total.
    Finished();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& st = c.steps[i];
      s.module->Update(st.seconds);  // tweens are updated by the module, visible or not
      const std::string at = std::string(c.what) + " step " + std::to_string(i);
      EXPECT_NEAR(t->GetPlayPosition(), st.position, 1e-5f) << at;
      // This compares pointers, not text. It works because the rows store kT itself; a row with
      // its own copy of the literal could be read as an alpha row.
      const float value = c.type == kT ? target->GetPosition().x : target->GetAlpha(false);
      EXPECT_NEAR(value, st.value, 1e-5f) << at;
      // Being static, the total survives from one step to the next; the first step of each row
      // starts it again at 0.
      static int posted = 0;
      if (i == 0) posted = 0;
      posted += Finished();
      EXPECT_EQ(posted, st.posted) << at;
    }
    if (c.bounces >= 0) {
      EXPECT_EQ(t->GetBounceCount(), c.bounces) << c.what;
    }
    // Left alive, the tween would stay a child of parent, and the module could go on updating it
    // against the target the next row uses.
    s.module->DestroyWindow(t);
  }
}

// Apply is called directly, so no time passes and each result depends only on the play position.
// Mask 2 keeps a window out of the move but not out of the fade; mask 3 keeps it out of both.
TEST_F(TweenTest, TargetsMasksAndTheParent) {
  GeWindow* two = s.Add("Two", parent, GeRect{0, 0, 10, 10});
  GeWindow* three = s.Add("Three", parent, GeRect{0, 0, 10, 10});
  two->SetControllerDisablerMask(2);
  three->SetControllerDisablerMask(3);
  auto* move = static_cast<GeUITranslateTween*>(MakeTween("GeUITranslateTween", parent));
  move->SetRectTerminal(GeRect{40, 0, 10, 10});
  auto* fade = static_cast<GeUIWindowAlphaTimeInterpolator*>(MakeTween("GeUIWindowAlphaTimeInterpolator", parent));
  fade->SetStartValue(0.2f);
  move->Rewind(false);
  fade->Rewind(false);
  move->SetPlayPosition(1.0f);
  fade->SetPlayPosition(1.0f);
  move->Apply();
  fade->Apply();
  EXPECT_EQ(target->GetPosition().x, 40.0f);
  EXPECT_EQ(two->GetPosition().x, 0.0f);
  EXPECT_EQ(three->GetPosition().x, 0.0f);
  EXPECT_EQ(target->GetAlpha(false), 1.0f);
  EXPECT_EQ(two->GetAlpha(false), 1.0f);
  EXPECT_EQ(three->GetAlpha(false), 1.0f);
  // At the end of the fade the alpha is 1, the same as untouched. Only at the start value 0.2 can
  // a faded window be told from one that was left out.
  fade->SetPlayPosition(0.0f);
  fade->Apply();
  EXPECT_NEAR(two->GetAlpha(false), 0.2f, 1e-6f);
  EXPECT_EQ(three->GetAlpha(false), 1.0f);
  // The tween never touches itself; with TargetIsParent only the parent moves.
  EXPECT_EQ(move->GetPosition().x, 0.0f);
  move->SetTargetIsParent(true);
  // Back to x = 0, so that a move of the child along with its parent would show. The play position
  // is still 1, hence the parent takes the whole terminal rectangle, size included.
  target->SetRect(GeRect{0, 0, 10, 10});
  move->Apply();
  EXPECT_EQ(parent->GetRect(), (GeRect{40, 0, 10, 10}));
  EXPECT_EQ(target->GetPosition().x, 0.0f);
  // Without a parent nothing is touched.
  parent->RemoveChild(move);
  // An empty rectangle differs from the terminal one, so any write by the detached tween would be
  // seen.
  parent->SetRect(GeRect{});
  move->Apply();
  EXPECT_EQ(parent->GetRect(), GeRect{});
}

TEST_F(TweenTest, DurationRewindAndWhatATweenIsNot) {
  auto* t = static_cast<GeUITranslateTween*>(MakeTween("GeUITranslateTween", parent));
  t->SetProperty("RectTerminal", "x:100 y:0 w:10 h:10");
  std::string text;
  t->GetProperty("RectTerminal", text);
  EXPECT_EQ(text, "x:100 y:0 w:10 h:10");
  // Position 1 of 2 s is half way. At 4 s the same half is position 2, and x is 50 of 100. The
  // target has moved without any module update, because the setter itself applied the tween.
  t->SetDuration(2.0f);
  t->SetPlayPosition(1.0f);
  t->SetPlaying(true);
  t->SetDuration(4.0f);  // keeps its share and applies while playing
  EXPECT_EQ(t->GetPlayPosition(), 2.0f);
  EXPECT_EQ(target->GetPosition().x, 50.0f);

  t->SetPlaying(false);
  t->SetReversed(true);
  // For a reversed tween the start of the run is the far end: position 4 of 4, with x = 100
  // applied at once although it is not playing.
  t->Rewind(false);
  EXPECT_EQ(t->GetPlayPosition(), 4.0f);
  EXPECT_EQ(target->GetPosition().x, 100.0f);
  // Moved by hand to a place the tween would not give, so one more application would be noticed.
  // Position 4 is not strictly inside the time line, so unlike the table's row without Playing,
  // nothing runs.
  target->SetPosition(GePoint{5, 0});
  s.module->Update(1.0f);
  EXPECT_EQ(target->GetPosition().x, 5.0f) << "a rewound, stopped tween sits at an end";

  EXPECT_FALSE(t->IsEnabled(false));
  EXPECT_TRUE(t->HasFlag(GeWindowFlag::ModuleUpdated));
  GeWindow* child = s.module->CreateAndRegisterWindow("TestWidget", "C", "");
  // The tween refuses children, so this window stays without a parent and the test has to destroy
  // it itself.
  t->AddChild(child);
  EXPECT_EQ(t->GetChildCount(), 0);
  s.module->DestroyWindow(child);
  Journal().clear();
  t->Draw();
  EXPECT_TRUE(Journal().empty());
}

// Heights follow from whole rows: the extra window's height without its fraction, plus 42 for each
// started row of 8, with at least minRows rows. So 60 items need 8 rows and 30 + 8 * 42 = 366; 10
// items need 2 rows, raised to 6, which gives 282.
TEST_F(TweenTest, ResizeHelperKeepsTheBottomEdge) {
  GeForm* form = s.AddForm("F", GeRect{100, 300, 200, 282});
  GeWindow* extra = s.Add("Extra", form, GeRect{0, 0, 200, 30.7f});
  auto* t = static_cast<GeUITranslateTween*>(MakeTween("GeUITranslateTween", form));
  t->SetDuration(1.0f);
  t->SetTargetIsParent(true);  // as a panel's layout sets it
  GeTweenResizeHelper helper;
  EXPECT_FALSE(helper.ResizeForCounts(10, 60, 6)) << "not set up";
  helper.Init(t, extra, 8, 42);
  const struct {
    int32_t minRows, count, height;
  } heights[] = {{6, 10, 282}, {6, 60, 366}, {0, 0, 30}, {0, 9, 114}, {0, 8, 72}, {-1, 1, 72}};
  for (const auto& h : heights) EXPECT_EQ(helper.GetHeightForCount(h.minRows, h.count), h.height) << h.count;

  // The form grows by 366 - 282 = 84, so its top goes up from 300 to 216 and its bottom stays at
  // 582. The helper only fills in and starts the tween; the form itself changes with the module's
  // update.
  ASSERT_TRUE(helper.ResizeForCounts(10, 60, 6));
  EXPECT_EQ(t->GetRectInit(), (GeRect{100, 300, 200, 282}));
  EXPECT_EQ(t->GetRectTerminal(), (GeRect{100, 216, 200, 366}));
  EXPECT_TRUE(t->IsPlaying());
  s.module->Update(1.0f);
  EXPECT_EQ(form->GetRect(), (GeRect{100, 216, 200, 366}));
  EXPECT_FALSE(helper.ResizeForCounts(10, 60, 6)) << "already there";

  // The helper was given this window in Init and takes part of the height from it, so it has to
  // notice that the window no longer exists.
  s.module->DestroyWindow(extra);
  EXPECT_FALSE(helper.ResizeForCounts(60, 10, 6)) << "the extra window is gone";
  // Before clearing, 5 items would give one row and a height of 72; a cleared helper answers 0.
  helper.Clear();
  EXPECT_EQ(helper.GetTween(), nullptr);
  EXPECT_EQ(helper.GetHeightForCount(0, 5), 0);
}

// ---- the screen animation control

class ScreenAnimationTest : public ::testing::Test {
protected:
  // The source has a child, so a copy must bring its subtree along and takes two handles.
  void SetUp() override {
    control = static_cast<ScreenAnimationCtrl*>(s.Add("Fly", nullptr, GeRect{0, 0, 1024, 768}, "ScreenAnimationCtrl"));
    source = s.Add("Src", nullptr, GeRect{10, 10, 32, 32});
    s.Add("SrcChild", source, GeRect{1, 1, 4, 4});
  }
  UIInputScope s;
  ScreenAnimationCtrl* control = nullptr;
  GeWindow* source = nullptr;
};

TEST_F(ScreenAnimationTest, FlightsGoStraightThenCurveToTheEnd) {
  const uint32_t before = s.module->GetRegistrySize();
  GeWindow* copy = control->CreateScreenAnimation(int32_t(source->GetHandle()), GePoint{100, 500}, GePoint{400, 100},
                                                  0.5f, 1.5f, -100.0f);
  ASSERT_NE(copy, nullptr);
  const uint32_t handle = copy->GetHandle();
  EXPECT_EQ(copy->GetParent(), control);
  EXPECT_EQ(copy->GetChildCount(), 1);
  EXPECT_EQ(copy->GetPosition().x, 100.0f);
  EXPECT_EQ(copy->GetPosition().y, 500.0f);
  const GePoint expected[] = {{100, 450}, {175, 362.5f}};
  for (const GePoint& p : expected) {
    s.module->Update(0.5f);
    // Asked by handle before the pointer is used, since an arrival destroys the copy.
    ASSERT_EQ(s.module->GetWindow(handle), copy);
    EXPECT_NEAR(copy->GetPosition().x, p.x, 1e-3f);
    EXPECT_NEAR(copy->GetPosition().y, p.y, 1e-3f);
  }
  // Hidden, the control is not updated: the flight waits.
  control->SetVisible(false);
  s.module->Update(0.5f);
  EXPECT_NEAR(copy->GetPosition().x, 175.0f, 1e-3f);
  control->SetVisible(true);
  // Only 1.0 s of flight has counted, as the hidden step added nothing; this step makes it 1.5 s,
  // the arrival time.
  s.module->Update(0.5f);
  EXPECT_EQ(s.module->GetWindow(handle), nullptr) << "arrived: removed and destroyed";
  EXPECT_EQ(control->GetChildCount(), 0);
  EXPECT_TRUE(control->GetFlights().empty());
  // The registry does not shrink when windows go. It stays two larger, for the copy and its child,
  // with both places ready for reuse.
  EXPECT_EQ(s.module->GetRegistrySize(), before + 2);  // the copies' handles are free again
}

TEST_F(ScreenAnimationTest, DegenerateFlightsLandOnTheEndPoint) {
  const float nan = std::nanf("");
  const struct {
    const char* what;
    float a, b, c;
    std::vector<GePoint> positions;  // after each 0.5 s step; the last one arrives
  } cases[] = {
      {"b below a: straight, then the end when a is reached", 1.0f, 0.5f, -100.0f, {{100, 450}, {400, 100}}},
      {"b equal to a", 0.5f, 0.5f, 10.0f, {{400, 100}}},
      {"NaN times count as 0", nan, nan, nan, {{400, 100}}},
  };
  for (const auto& c : cases) {
    GeWindow* copy = control->CreateScreenAnimation(int32_t(source->GetHandle()), GePoint{100, 500},
                                                    GePoint{400, 100}, c.a, c.b, c.c);
    ASSERT_NE(copy, nullptr) << c.what;
    const uint32_t handle = copy->GetHandle();
    GePoint last;
    // Positions are compared for every step but the last, whose arrival destroys the copy. The
    // handle is looked up again after each update because the pointer may be dead by then.
    for (size_t i = 0; i < c.positions.size(); ++i) {
      ASSERT_EQ(s.module->GetWindow(handle), copy) << c.what << " " << i;
      control->Update(0.5f);
      if (GeWindow* w = s.module->GetWindow(handle)) last = w->GetPosition();
      if (i + 1 < c.positions.size()) {
        EXPECT_EQ(last.x, c.positions[i].x) << c.what << " " << i;
        EXPECT_EQ(last.y, c.positions[i].y) << c.what << " " << i;
      }
    }
    EXPECT_EQ(s.module->GetWindow(handle), nullptr) << c.what;
  }
  // A curve so short its square is 0 would divide by it: the copy lands at once instead.
  GeWindow* copy = control->CreateScreenAnimation(int32_t(source->GetHandle()), GePoint{100, 500},
                                                  GePoint{400, 100}, 0.0f, 1e-23f, 0.0f);
  ASSERT_NE(copy, nullptr);
  const uint32_t handle = copy->GetHandle();
  // The square of 1e-23 is 1e-46, below the smallest float of about 1.4e-45, so it becomes 0
  // although the time itself is not. With zero elapsed seconds the share would be 0 / 0.
  control->Update(0.0f);
  if (GeWindow* w = s.module->GetWindow(handle)) {
    EXPECT_TRUE(std::isfinite(w->GetPosition().x) && std::isfinite(w->GetPosition().y));
  }
  EXPECT_EQ(s.module->GetWindow(handle), nullptr);
  EXPECT_EQ(control->CreateScreenAnimation(9999, GePoint{}, GePoint{}, 0, 1, 0), nullptr);
}

TEST_F(ScreenAnimationTest, DestroyingTheControlReleasesEachCopyOnce) {
  const uint32_t freeBefore = s.module->GetRegistrySize();
  GeWindow* a = control->CreateScreenAnimation(int32_t(source->GetHandle()), GePoint{}, GePoint{1, 1}, 1, 2, 0);
  GeWindow* b = control->CreateScreenAnimation(int32_t(source->GetHandle()), GePoint{}, GePoint{1, 1}, 1, 2, 0);
  ASSERT_TRUE(a && b);
  // Both flights are still under way at this point. The handles are kept because the pointers
  // cannot be used after the control is destroyed.
  const uint32_t ha = a->GetHandle(), hb = b->GetHandle();
  s.module->DestroyWindow(control);  // the copies go with the children first
  EXPECT_EQ(s.module->GetWindow(ha), nullptr);
  EXPECT_EQ(s.module->GetWindow(hb), nullptr);
  // The freed handles are reused by new windows, which the dead control must not have touched.
  GeWindow* n1 = s.Add("N1", nullptr, GeRect{});
  GeWindow* n2 = s.Add("N2", nullptr, GeRect{});
  EXPECT_TRUE(s.module->GetWindow(n1->GetHandle()) == n1 && s.module->GetWindow(n2->GetHandle()) == n2);
  // Two copies with a child each take at most four new places, and the two new windows go into
  // freed ones, so the bound holds with one to spare.
  EXPECT_LE(s.module->GetRegistrySize(), freeBefore + 5);
}

// ---- the control transform

struct CountingControl : GeAnimationControlObject {
  // Counts the notices, so the test can require exactly one for each control transform, even in a
  // mode that changes nothing.
  void OnTransformChanged() override { ++changes; }
  int changes = 0;
};

// Mode 0 resets to the neutral transform and mode 1 takes the arguments as they are. Mode 2 joins
// them with the base values: offsets add, 5 + 10 = 15 and 5 + 20 = 25, while factor and scale
// multiply, 1 * 0.5 = 0.5 and 1.5 * 2 = 3.
TEST(AnimationControlTest, ControlTransformByMode) {
  const struct {
    int32_t mode;
    GeUIAnimTransform expected;
  } cases[] = {
      {0, {0, 0, 0, 0, 1, 1}},
      {1, {0, 0, 10, 20, 0.5f, 2}},
      {2, {0, 0, 15, 25, 0.5f, 3}},
      {7, {0, 0, 3, 4, 0.25f, 5}},  // unknown: unchanged
  };
  for (const auto& c : cases) {
    CountingControl o;
    // Starting values that none of modes 0 to 2 would produce, so a reset, an overwrite and no
    // change can be told apart.
    o.Transform() = GeUIAnimTransform{0, 0, 3, 4, 0.25f, 5};
    o.SetBaseValues(5, 5, 1, 1.5f);
    o.SetMode(c.mode);
    o.SetControlTransform(0.5f, 2.0f, 10.0f, 20.0f);
    const GeUIAnimTransform& t = o.Transform();
    EXPECT_EQ(t.offsetX, c.expected.offsetX) << c.mode;
    EXPECT_EQ(t.offsetY, c.expected.offsetY) << c.mode;
    EXPECT_EQ(t.factor, c.expected.factor) << c.mode;
    EXPECT_EQ(t.scale, c.expected.scale) << c.mode;
    EXPECT_EQ(o.changes, 1) << c.mode;
    // In mode 0 the object reports no transform at all; an unknown mode still reports the one it
    // holds.
    EXPECT_EQ(o.GetTransform() != nullptr, c.mode != 0) << c.mode;
  }
  CountingControl lone;
  EXPECT_EQ(lone.GetController(), nullptr);
}

}  // namespace
