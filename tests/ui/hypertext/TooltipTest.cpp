// The tooltip: its delays and states, item-tip headers and the game's callback, the mouse keeping
// a hiding tip open, placement beside the cursor and the owner's lifetime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/support/TgaPicture.h"
#include "tests/support/UIInputSupport.h"
#include "tests/support/UITestSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeWindowFactoryRegistry.h"
#include "ui/hypertext/GeRichText.h"
#include "ui/hypertext/GuiHypertextFactories.h"

using namespace uitest;
using Strings = std::vector<std::string>;

namespace {

// Drives the module's default tooltip and checks its state, the posted 2301 and 2302 records, the
// callback's kinds, its rich text and its position. The fixture installs the widget factories,
// starts the module, hooks up a callback that appends to this list, and adds a form with an owner
// window. Tests then set a text and pass time through Update calls, so no delay depends on a real
// clock. The callback is a plain function without test data, hence the static list, which has to
// be cleared between checks. The last test builds its own setting, where the hypertext factories
// arrive late.
std::vector<int>& CallbackKinds() {
  static std::vector<int> kinds;
  return kinds;
}
void RecordCallback(GeTooltip*, int32_t kind) { CallbackKinds().push_back(kind); }

// The tooltip lays its text out in the hypertext library's rich text.
void RegisterTipFactories(GeWindowFactoryRegistry* registry) {
  RegisterWidgetFactories(registry);
  RegisterHypertextFactories(registry);
}

// Files and images live in the engine allocator, which the engine starts first.
struct EngineMemory {
  EngineMemory() {
    // Both statics are initialised once per process, in this order, so Startup runs a single time
    // however many tests create this struct, and the allocator outlives each of them.
    static NiStandardAllocator allocator;
    static const bool started = NiMemoryManager::Startup(&allocator);
    (void)started;
  }
};

// Members are built in declaration order, which matters here: the allocator comes first, then the
// factory hook, then the UI scope whose module start uses that hook. Moving the scope above the
// hook would make the default tooltip without its rich text.
class TooltipTest : public ::testing::Test {
protected:
  EngineMemory memory;
  // Installed before the module starts, which makes the default tooltip.
  ScopedWidgetFactoryHook hook{&RegisterTipFactories};
  TooltipTest() {
    // Asked before Instance() below, which would create the screen and make the answer useless.
    // The destructor uses it to leave a screen that existed earlier in place.
    hadScreen = GeScreenModuleImpl::Peek() != nullptr;
    // The placement test counts on this 1024 by 768 area for its edge cases.
    GeScreenModuleImpl::Instance()->SetScreenRect(GeRect{0, 0, 1024, 768});
    s.recorder->Define("FireEvent");
    CallbackKinds().clear();
    s.module->SetTooltipCallback(&RecordCallback);
    tip = s.module->GetDefaultTooltip();
    owner = s.Add("Owner", s.AddForm("F", GeRect{0, 0, 300, 300}), GeRect{0, 0, 50, 50});
  }
  ~TooltipTest() override {
    if (!hadScreen) GeScreenModuleImpl::DestroyInstance();
  }
  // The 2301/2302 records posted since the last look.
  Strings Shows() {
    // Taking the records also removes them, so a second call returns just what was posted in
    // between. A record counts if its text starts with the number and a colon, and only the four
    // digits are kept.
    Strings out;
    for (const std::string& m : s.Take()) {
      if (m.rfind("2301:", 0) == 0 || m.rfind("2302:", 0) == 0) out.push_back(m.substr(0, 4));
    }
    return out;
  }
  UIInputScope s;
  bool hadScreen = false;
  GeTooltip* tip = nullptr;
  GeWindow* owner = nullptr;
};

// The steps run in order on one tooltip, so each starts from the state the one before left behind.
// Inserting or reordering a step changes what the later ones must expect.
TEST_F(TooltipTest, StatesFollowTheDelaysAndTheCalls) {
  using State = GeTooltip::State;
  // One action and what must hold right after it. The action is a plain function pointer, so the
  // lambdas capture nothing and get the tip and the owner's handle as arguments.
  struct Step {
    const char* what;
    void (*act)(GeTooltip* tip, uint32_t owner);
    State state;
    bool visible;
    Strings shows;
    std::vector<int> callbacks;
  };
  const Step steps[] = {
      {"a tip waits", [](GeTooltip* t, uint32_t o) { t->ShowTip("Hello", o); }, State::kWaiting, false, {}, {}},
      {"not yet", [](GeTooltip* t, uint32_t) { t->Update(0.2f); }, State::kWaiting, false, {}, {}},
      {"the same text restarts the delay without hiding",
       [](GeTooltip* t, uint32_t o) {
         // The step before had already used 0.2 s. Without a restart, another 0.25 s would pass
         // the 0.3 s delay and show the tip; with it, the tip still waits, and the next step's 0.1
         // s brings it over.
         t->ShowTip("Hello", o);
         t->Update(0.25f);
       },
       State::kWaiting, false, {}, {}},
      {"shown after 0.3 s; a plain text tells the callback its first character",
       [](GeTooltip* t, uint32_t) { t->Update(0.1f); }, State::kShown, true, {"2301"}, {'H'}},
      {"hiding after a delay", [](GeTooltip* t, uint32_t) { t->StartHide(0.5f); }, State::kHiding, true, {}, {}},
      {"the mouse enters: kept", [](GeTooltip* t, uint32_t) {
         // The hide delay was 0.5 s, so a full second would have hidden the tip had the mouse not
         // stopped the countdown.
         GeMouseArgs a;
         t->OnMouseEnter(a);
         t->Update(1.0f);
       },
       State::kKept, true, {}, {}},
      {"the mouse leaves: hidden; id 0 tells nothing",
       [](GeTooltip* t, uint32_t) {
         // Leaving hides the tip within the call, with no Update needed.
         GeMouseArgs a;
         t->OnMouseLeave(a);
       },
       State::kHidden, false, {"2302"}, {}},
      {"an item tip opens", [](GeTooltip* t, uint32_t o) {
         // The first byte, 1, is the kind and 5 is the id. With an id other than 0 the callback
         // hears of the closing too, so the next step expects kind 1 again.
         t->ShowTip("\x01item,5,2|Sword", o);
         t->Update(0.3f);
       },
       State::kShown, true, {"2301"}, {1}},
      {"and closes", [](GeTooltip* t, uint32_t) { t->StartHide(0.0f); }, State::kHidden, false, {"2302"}, {1}},
      {"a waiting tip hides at once", [](GeTooltip* t, uint32_t o) {
         // The 5 s delay is not used, since nothing is on screen yet. The tip was never shown, so
         // neither a record nor a callback follows.
         t->ShowTip("x", o);
         t->StartHide(5.0f);
       },
       State::kHidden, false, {}, {}},
      {"a hidden tip ignores hiding", [](GeTooltip* t, uint32_t) { t->StartHide(1.0f); }, State::kHidden, false, {}, {}},
  };
  // Drops the records left from the setup, so the first step sees only its own.
  Shows();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    CallbackKinds().clear();
    step.act(tip, owner->GetHandle());
    EXPECT_EQ(tip->GetState(), step.state);
    EXPECT_EQ(tip->IsVisible(false), step.visible);
    EXPECT_EQ(Shows(), step.shows);
    EXPECT_EQ(CallbackKinds(), step.callbacks);
  }
}

// Waiting after 0.2 s is what proves the single step: a tip stepped twice per frame would have
// counted 0.4 s and be shown already.
TEST_F(TooltipTest, TheModulesFrameStepsTheDefaultTipOnce) {
  tip->ShowTip("Hello", owner->GetHandle());
  s.module->Update(0.2f);
  EXPECT_EQ(tip->GetState(), GeTooltip::kWaiting);
  s.module->Update(0.1f);
  EXPECT_EQ(tip->GetState(), GeTooltip::kShown);
}

// A step of 0 counts as 0.005 s. ShowTip's own step and the 58 here make 59 * 0.005 = 0.295 s,
// just short of 0.3. Two more follow rather than one, as the sum of 60 float steps need not reach
// 0.3 exactly.
TEST_F(TooltipTest, AZeroStepStillAdvancesTheDelay) {
  tip->ShowTip("Hello", owner->GetHandle());  // one step of 0.005 s already
  for (int i = 0; i < 58; ++i) tip->Update(0.0f);
  EXPECT_EQ(tip->GetState(), GeTooltip::kWaiting);
  tip->Update(0.0f);
  tip->Update(0.0f);
  EXPECT_EQ(tip->GetState(), GeTooltip::kShown);
}

// A header is a kind byte, a name, an id and an index, separated by commas and closed by a bar.
// The offset is where the shown text begins: in the first case the bar is at position 9, so the
// offset is 10.
TEST_F(TooltipTest, HeadersAreReadWithTheirLimits) {
  // The bar lies at position 305, beyond the cut, so the header counts as unclosed. The kind byte
  // is a literal of its own because a following 'a' would be read as part of the hex escape.
  const std::string longHeader = "\x02" + std::string(300, 'a') + ",7,1|x";
  const struct {
    const char* what;
    std::string text;
    bool ok;
    int kind;
    int64_t id;
    int32_t index;
    size_t offset;
  } cases[] = {
      {"item", "\x01name,5,2|Sword", true, 1, 5, 2, 10},
      {"no header", "Plain", true, 'P', 0, -1, 0},
      {"GBK first byte", "\xD6\xD0", true, int8_t(0xD6), 0, -1, 0},
      {"no bar", "\x01name,5,2 Sword", false, 1, 0, -1, 0},
      {"no index", "\x03n,5|x", false, 3, 0, -1, 0},
      {"not a number reads as 0", "\x03n,five,2x|x", true, 3, 0, 2, 11},
      {"huge id saturates", "\x01n,99999999999999999999999,2|x", true, 1, INT64_MAX, 2, 29},
      {"huge negative index saturates", "\x01n,-5,-99999999999|x", true, 1, -5, INT32_MIN, 19},
      {"the header is cut at 259 characters", longHeader, false, 2, 0, -1, 0},
      {"empty", "", true, 0, 0, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int8_t kind = 0;
    int64_t id = 0;
    int32_t index = 0;
    size_t offset = 0;
    EXPECT_EQ(GeTooltip::ParseTipHeader(c.text, kind, id, index, offset), c.ok);
    // The kind is set even when parsing fails. The cast makes 0xD6 compare as the signed value
    // -42.
    EXPECT_EQ(kind, int8_t(c.kind));
    if (c.ok) {
      EXPECT_EQ(id, c.id);
      EXPECT_EQ(index, c.index);
      EXPECT_EQ(offset, c.offset);
    }
  }
}

TEST_F(TooltipTest, TextsGoToTheRichTextWithTheScriptsMarginAndPrefix) {
  s.recorder->Define("GetCurrentTipsMargin", "4");
  s.recorder->Define("GetCurrentTipsPrefix", "'<p>'");
  auto* rich = dynamic_cast<GeRichText*>(tip->GetRichTextWindow());
  ASSERT_NE(rich, nullptr);
  EXPECT_EQ(rich->GetName(), "__tip_window__");
  RecordingFont font;
  // Set before the text, so the layout measures with this font's fixed sizes.
  rich->SetFont(&font);
  tip->SetText("Plain");
  EXPECT_EQ(rich->GetText(), "<p>Plain");
  EXPECT_EQ(rich->GetMargin(), 4);
  // The tip keeps the text as given; the prefix goes only to the rich text.
  EXPECT_EQ(tip->GetText(), "Plain");
  EXPECT_EQ(tip->GetSize().w, rich->GetSize().w);
  EXPECT_EQ(tip->GetSize().h, rich->GetSize().h);
  // "<p>" is no tag of the rich text: five 7-px letters, one 12-px line at 1.15, both margins.
  EXPECT_FLOAT_EQ(tip->GetSize().w, 4.0f + 35.0f + 4.0f);
  EXPECT_FLOAT_EQ(tip->GetSize().h, 4.0f + 12.0f * 1.15f + 4.0f);
  // Mark-up shows as laid-out windows, not as tags.
  tip->SetText("<COLOR|value=FFFF0000>Red");
  ASSERT_EQ(rich->GetVisibleWindows().size(), 1u);
  EXPECT_EQ(rich->GetVisibleWindows()[0]->GetText(), "Red");
  // An item tip shows the text after the bar; a malformed one changes nothing.
  tip->SetText("\x01n,5,2|Sword");
  // The script still defines the prefix here, yet an item tip is passed on without it.
  EXPECT_EQ(rich->GetText(), "Sword");
  EXPECT_EQ(tip->GetTipId(), 5);
  EXPECT_EQ(tip->GetTipIndex(), 2);
  tip->SetText("\x01n,5|Broken");
  // The index is missing, so the header fails and both the shown and the stored text stay as they
  // were.
  EXPECT_EQ(rich->GetText(), "Sword");
  EXPECT_EQ(tip->GetText(), "\x01n,5,2|Sword");
  // Script results of the wrong type: margin 0, no prefix.
  s.recorder->Define("GetCurrentTipsMargin", "{}");
  s.recorder->Define("GetCurrentTipsPrefix", "12");
  tip->SetText("Plain");
  EXPECT_EQ(rich->GetMargin(), 0);
  EXPECT_EQ(rich->GetText(), "Plain");
  // A very long text from the server is laid out whole.
  const std::string huge(100000, 'w');
  tip->SetText(huge.c_str());
  EXPECT_EQ(rich->GetText(), huge);
  tip->SetText(("\x01" + huge + "|x").c_str());  // its header is cut: malformed
  EXPECT_EQ(rich->GetText(), huge);
}

// The anchor is the mouse plus 20 each way. In the second case 688 + 300 passes 768, so the tip
// goes to 688 - 300 = 388 and x drops from 120 to 100. In the third, 1020 + 50 passes 1024, so x
// becomes 1024 - 50 = 974. In the last, 720 - 1000 is negative and y is held at 0.
TEST_F(TooltipTest, TheTipOpensBesideTheCursorInsideTheScreen) {
  GeUICursor* cursor = s.module->GetCursorState();
  const struct {
    const char* what;
    GePoint mouse;
    GeSize size;
    GePoint expected;
  } cases[] = {
      {"below right of the cursor", {100, 100}, {50, 30}, {120, 120}},
      {"300 high, 100 above the bottom: above, 20 further left", {100, 668}, {50, 300}, {100, 388}},
      {"at the right edge", {1000, 100}, {50, 30}, {974, 120}},
      {"taller than the screen", {5, 700}, {50, 1000}, {5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cursor->SetMousePosition(c.mouse);
    tip->SetSize(c.size);
    tip->Place();
    EXPECT_EQ(tip->GetPosition().x, c.expected.x);
    EXPECT_EQ(tip->GetPosition().y, c.expected.y);
  }
}

// With the 32 by 32 image the anchor lies 22 from the mouse instead of 20, and Place follows it.
// Clearing the images brings the 20 back, and is done before their imageset is destroyed.
TEST_F(TooltipTest, AMouseImageMovesTheAnchor) {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  ASSERT_NE(screen->CreateAtlasImageset("Icons", 128, 128, 32, 32, NiPixelFormatDesc::RGBA32, ""), nullptr);
  MemoryFileSource::Mounted()->Put("pic.tga", TgaPicture(32, 32, [](int, int) { return 0xFF00FF00u; }));
  GeUICursor* cursor = s.module->GetCursorState();
  EXPECT_FALSE(s.module->AddMouseImage("Nowhere.none", nullptr, nullptr));
  const GeSize size{32, 32};
  ASSERT_TRUE(s.module->AddMouseImage("Icons.pic.tga", &size, nullptr));
  cursor->SetMousePosition(GePoint{100, 100});
  EXPECT_EQ(cursor->GetTipAnchor().x, 122.0f);
  EXPECT_EQ(cursor->GetTipAnchor().y, 122.0f);
  tip->SetSize(GeSize{10, 10});
  tip->Place();
  EXPECT_EQ(tip->GetPosition().x, 122.0f);
  EXPECT_EQ(tip->GetPosition().y, 122.0f);
  s.module->ClearMouseImages();
  EXPECT_EQ(cursor->GetTipAnchor().x, 120.0f);
  screen->DestroyImageset(screen->FindImageset("Icons"));
}

TEST_F(TooltipTest, TheOwnersFormCountsAndItsDestructionHidesTheTip) {
  tip->ShowTip("Hello", owner->GetHandle());
  tip->Update(0.3f);
  ASSERT_EQ(tip->GetState(), GeTooltip::kShown);
  EXPECT_EQ(tip->GetFormHandle(), owner->GetParent()->GetHandle());
  EXPECT_TRUE(s.module->HideTooltip());
  EXPECT_FALSE(s.module->HideTooltip());  // already hidden
  tip->ShowTip("Hello", owner->GetHandle());
  tip->Update(0.3f);
  // Destroys the form, not the owner itself; the owner goes as its child, and the tip must let go
  // of both handles.
  s.module->DestroyWindow(owner->GetParent());
  EXPECT_TRUE(tip->IsIdle());
  EXPECT_EQ(tip->GetFormHandle(), 0u);
  // An owner that does not exist is not kept.
  tip->ShowTip("Hello", 999);
  EXPECT_EQ(tip->GetOwner(), 0u);
  // Disabled tooltips ignore shown texts.
  s.module->SetTooltipsEnabled(false);
  // Clears the tip started just above, so that being idle afterwards shows the text was ignored.
  tip->HideNow();
  s.module->ShowTooltipText("x");
  EXPECT_TRUE(tip->IsIdle());
  s.module->SetTooltipsEnabled(true);
  s.module->ShowTooltipText("x");
  // No Update came in between: a text shown this way skips the delay.
  EXPECT_EQ(tip->GetState(), GeTooltip::kShown);
}

}  // namespace

// The game registers the hypertext widgets after the module has made its tooltip: the tip still
// gets its rich text and shows a hovered window's text.
TEST(TooltipLateFactoryTest, AWindowHoveredAfterTheHypertextCameLateShowsItsTip) {
  const EngineMemory memory;
  // In place before the module starts, so the default tooltip is made while no rich-text factory
  // exists.
  ScopedWidgetFactoryHook none{&RegisterWidgetFactories};
  const bool hadScreen = GeScreenModuleImpl::Peek() != nullptr;
  GeScreenModuleImpl::Instance()->SetScreenRect(GeRect{0, 0, 1024, 768});
  {
    UIInputScope s;
    s.recorder->Define("FireEvent");
    GeTooltip* tip = s.module->GetDefaultTooltip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetRichTextWindow(), nullptr) << "no rich-text factory yet";
    ScopedWidgetFactoryHook late{&RegisterTipFactories};
    GeWindow* owner = s.Add("Owner", s.AddForm("F", GeRect{0, 0, 300, 300}), GeRect{100, 100, 50, 50});
    owner->SetTooltipText("Hello");
    // The point lies inside the owner, which covers 100 to 150 both ways, so the move counts as a
    // hover and starts the delay.
    s.Route(MoveEvent(120, 120));
    s.module->Update(0.1f);
    EXPECT_EQ(tip->GetState(), GeTooltip::kWaiting);
    s.module->Update(0.25f);
    ASSERT_EQ(tip->GetState(), GeTooltip::kShown);
    EXPECT_TRUE(tip->IsVisible(false));
    auto* rich = dynamic_cast<GeRichText*>(tip->GetRichTextWindow());
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->GetText(), "Hello");
    EXPECT_EQ(rich->GetParent(), tip);
    EXPECT_EQ(tip->GetOwner(), owner->GetHandle());
    // Leaving the window hides it; the next hover uses the same child.
    s.Route(MoveEvent(10, 10));
    EXPECT_TRUE(tip->IsIdle());
    s.Route(MoveEvent(120, 120));
    s.module->Update(0.35f);
    EXPECT_EQ(tip->GetRichTextWindow(), rich);
    // A count of 1 shows that the second hover did not add another rich text.
    EXPECT_EQ(tip->GetChildCount(), 1);
  }
  if (!hadScreen) GeScreenModuleImpl::DestroyInstance();
}
