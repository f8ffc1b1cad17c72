// The 31 window properties as text in and out, their parsing rules, and widget sets built over
// the window's.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "tests/support/UITestSupport.h"

using namespace uitest;

namespace {

class WindowPropertyTest : public ::testing::Test {
protected:
  UIModuleScope ui;
};

TEST_F(WindowPropertyTest, EveryWindowPropertyReadsBackWhatItSet) {
  // The row with an empty MouseHoverCursor relies on this: the window stores nothing and the
  // property reads back the module's cursor, Arrow. MouseClickCursor has no such fallback and
  // reads back empty.
  ui.module->SetCursor("Arrow");
  // The skin has to be known before the rows run; a name that was not added, such as NoSkin,
  // leaves the window without one and reads back empty.
  ui.module->AddLookNFeel(std::make_unique<RecordingLookNFeel>("Skin"));
  using Check = std::function<bool(GeWindow*)>;
  // Each row checks both the stored state and the text read back, because neither need mirror the
  // input. Numbers are read as far as they go: " -3x" gives -3, "abc" gives 0 and 99999999999
  // stops at INT32_MAX. Truth values depend on the spelling: "true" and "True" are true, while
  // "TRUE", "1" and "no" are false.
  const struct {
    const char* name;
    // Blanks around an anchor text are dropped, blanks inside are not: "HorzLeft | VertTop" yields
    // two unknown names and 0. Unknown names are skipped one by one, so
    // "MaxSize|Nothing|HorzRightOffset" still gives 0x200 + 0x80 = 0x280.
    const char* in;
    Check state;
    // Anchor names come back in a fixed order rather than the input's, and a coordinate left out
    // reads as 0, so "x:5" returns "x:5 y:0".
    const char* out;
  } cases[] = {
      {"Order", "7", [](GeWindow* w) { return w->GetOrder() == 7; }, "7"},
      {"Order", " -3x", [](GeWindow* w) { return w->GetOrder() == -3; }, "-3"},
      {"Order", "abc", [](GeWindow* w) { return w->GetOrder() == 0; }, "0"},
      {"Order", "99999999999", [](GeWindow* w) { return w->GetOrder() == INT32_MAX; }, "2147483647"},
      {"Anchor", "HorzLeft|VertTop", [](GeWindow* w) { return w->GetAnchor() == 0x9; }, "HorzLeft|VertTop"},
      {"Anchor", " \tHorzLeft|VertTop \t", [](GeWindow* w) { return w->GetAnchor() == 0x9; }, "HorzLeft|VertTop"},
      {"Anchor", "HorzLeft | VertTop", [](GeWindow* w) { return w->GetAnchor() == 0; }, ""},
      {"Anchor", "MaxSize|Nothing|HorzRightOffset", [](GeWindow* w) { return w->GetAnchor() == 0x280; },
       "HorzRightOffset|MaxSize"},
      {"FocusMode", " 1", [](GeWindow* w) { return w->GetFocusMode() == 1; }, "1"},
      {"MsgHandle", "false", [](GeWindow* w) { return !w->HasFlag(GeWindowFlag::MsgHandle); }, "false"},
      {"Position", "x:5", [](GeWindow* w) { return w->GetPosition().x == 5 && w->GetPosition().y == 0; },
       "x:5 y:0"},
      {"Position", "x:1.5 y:-2", [](GeWindow* w) { return w->GetPosition().y == -2; }, "x:1.5 y:-2"},
      {"Size", "w:30 h:40", [](GeWindow* w) { return w->GetSize().w == 30 && w->GetSize().h == 40; }, "w:30 h:40"},
      {"Rect", "x:1 y:2 w:3 h:4", [](GeWindow* w) { return w->GetRect() == GeRect{1, 2, 3, 4}; },
       "x:1 y:2 w:3 h:4"},
      {"Enable", "false", [](GeWindow* w) { return !w->IsEnabled(false); }, "false"},
      {"Visible", "TRUE", [](GeWindow* w) { return !w->IsVisible(false); }, "false"},
      {"Visible", "1", [](GeWindow* w) { return !w->IsVisible(false); }, "false"},
      {"Visible", "True", [](GeWindow* w) { return w->IsVisible(false); }, "true"},
      {"Alpha", "0.5", [](GeWindow* w) { return w->GetAlpha(false) == 0.5f; }, "0.5"},
      {"Alpha", "3", [](GeWindow* w) { return w->GetAlpha(false) == 3.0f; }, "3"},  // not clamped
      {"Text", "hi", [](GeWindow* w) { return w->GetText() == "hi"; }, "hi"},
      {"Font", "Missing", [](GeWindow* w) { return w->GetFont() == nullptr; }, ""},
      {"TooltipText", "tip", [](GeWindow* w) { return w->GetTooltipText() == "tip"; }, "tip"},
      {"LookNFeel", "Skin", [](GeWindow* w) { return w->GetLookNFeel() != nullptr; }, "Skin"},
      {"LookNFeel", "NoSkin", [](GeWindow* w) { return w->GetLookNFeel() == nullptr; }, ""},
      {"Style", "S1", [](GeWindow* w) { return w->GetStyleName() == "S1"; }, "S1"},
      {"NextWnd", "Other", [](GeWindow* w) { return w->GetNextWindowName() == "Other"; }, "Other"},
      {"MouseHoverCursor", "", [](GeWindow* w) { return w->GetHoverCursor().empty(); }, "Arrow"},
      {"MouseHoverCursor", "Hand", [](GeWindow* w) { return w->GetHoverCursor() == "Hand"; }, "Hand"},
      {"MouseClickCursor", "", [](GeWindow* w) { return w->GetPressedCursor().empty(); }, ""},
      {"DynamicTooltipText", "$x", [](GeWindow* w) { return w->GetDynamicTooltipText() == "$x"; }, "$x"},
      {"AlignPixel", "true", [](GeWindow* w) { return w->HasFlag(0x200); }, "true"},
      {"MouseWheelHandle", "true", [](GeWindow* w) { return w->HasFlag(0x1); }, "true"},
      {"MsgPassUp", "true", [](GeWindow* w) { return w->HasFlag(0x4); }, "true"},
      {"AnchorAtTop", "false", [](GeWindow* w) { return !w->HasFlag(0x20); }, "false"},
      {"AnchorAtBottom", "true", [](GeWindow* w) { return w->HasFlag(0x100); }, "true"},
      {"AnchorAtLeft", "no", [](GeWindow* w) { return !w->HasFlag(0x40); }, "false"},
      {"AnchorAtRight", "true", [](GeWindow* w) { return w->HasFlag(0x80); }, "true"},
      {"ControllerDisablerMask", "12", [](GeWindow* w) { return w->GetControllerDisablerMask() == 12; }, "12"},
      {"Modal", "true", [](GeWindow* w) { return w->HasFlag(0x400); }, "true"},
      {"NotClip", "true", [](GeWindow* w) { return w->HasFlag(0x4000); }, "true"},
      {"AniControl", "false", [](GeWindow* w) { return !w->HasFlag(0x400000); }, "false"},
      {"ZDepth", "0.25", [](GeWindow* w) { return w->GetZDepth() == 0.25f; }, "0.25"},
  };
  std::set<std::string> covered;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = '" + c.in + "'");
    GeWindow* w = ui.Make("W");
    w->SetProperty(c.name, c.in);
    EXPECT_TRUE(c.state(w));
    std::string out;
    // Ends the test on a name the set does not hold, so each name in the covered set is a real
    // property. The loop at the end checks the other direction, and a new window property needs a
    // row above.
    ASSERT_TRUE(w->GetProperty(c.name, out));
    EXPECT_EQ(out, c.out);
    covered.insert(c.name);
    ui.module->DestroyWindow(w);
  }
  // The table covers the whole window set, and nothing else is in it.
  const auto& all = GeWindowPropertySet::Instance()->GetProperties();
  EXPECT_EQ(all.size(), 31u);
  for (const auto& [name, property] : all) EXPECT_TRUE(covered.count(name)) << name;
}

TEST_F(WindowPropertyTest, DefaultsReadAsTheWindowStarts) {
  GeWindow* w = ui.Make("W");
  // The bits agree with the texts below: 0x20 and 0x40 are the top and left anchors, 0x400000 is
  // AniControl, and 0x200, AlignPixel, is not set.
  EXPECT_EQ(w->GetFlags(), 0x2440062u);
  const struct {
    const char* name;
    const char* text;
  } defaults[] = {{"Order", "0"},          {"Anchor", ""},         {"MsgHandle", "true"},  {"Position", "x:0 y:0"},
                  {"Enable", "true"},      {"Visible", "true"},    {"Alpha", "1"},         {"AlignPixel", "false"},
                  {"AnchorAtTop", "true"}, {"AnchorAtLeft", "true"}, {"AniControl", "true"}, {"ZDepth", "0"}};
  for (const auto& d : defaults) {
    std::string out;
    ASSERT_TRUE(w->GetProperty(d.name, out)) << d.name;
    EXPECT_EQ(out, d.text) << d.name;
  }
  // Filled beforehand to show that a failed read leaves the caller's string as it was.
  std::string out = "kept";
  EXPECT_FALSE(w->GetProperty("NoSuchProperty", out));
  EXPECT_EQ(out, "kept");
  w->SetProperty("NoSuchProperty", "x");  // ignored
  // User properties are kept apart from the window's own set, so a name that SetProperty ignores
  // is accepted here.
  w->SetUserProperty("NoSuchProperty", "user");
  EXPECT_EQ(w->QueryProperty("NoSuchProperty", false), "user");
  EXPECT_EQ(w->QueryProperty("Text", false), "");
  w->SetUserProperty("Text", "user text");
  // With true the user's value comes back even though the window has a Text property of its own;
  // with false, above, that property's empty text was the answer.
  EXPECT_EQ(w->QueryProperty("Text", true), "user text");
}

TEST_F(WindowPropertyTest, AnEqualRectRaisesNothingAndOrderDoesNotResort) {
  GeWindow* parent = ui.Make("P");
  GeWindow* a = ui.Make("A");
  GeWindow* b = ui.Make("B");
  parent->AddChild(a);
  parent->AddChild(b);
  a->SetProperty("Rect", "x:1 y:2 w:3 h:4");
  // The events are given plain functions, so the shared count is a static. One counter serves both
  // events, and a change of height alone must add exactly one.
  struct Seen {
    static int& Count() {
      static int n = 0;
      return n;
    }
    static void Moved(int) { ++Count(); }
    static void Sized(int, GeSize) { ++Count(); }
  };
  Seen::Count() = 0;
  a->MovedEvent().Add(&Seen::Moved);
  a->SizeEvent().Add(&Seen::Sized);
  a->SetProperty("Rect", "x:1 y:2 w:3 h:4");
  EXPECT_EQ(Seen::Count(), 0);
  a->SetProperty("Rect", "x:1 y:2 w:3 h:5");
  EXPECT_EQ(Seen::Count(), 1);
  // Setting the order only stores it: a stays first until the command below has been sent to the
  // parent, and then b with order 0 comes before a with 5.
  a->SetProperty("Order", "5");
  EXPECT_EQ(parent->GetDrawListChild(0), a);
  EXPECT_TRUE(parent->SendCommand(305, 0, 0, 0));
  EXPECT_EQ(parent->GetDrawListChild(0), b);
}

TEST_F(WindowPropertyTest, AWidgetSetReplacesAWindowPropertyForItsClassOnly) {
  GeWindow* plain = ui.Make("Plain");
  GeWindow* image = ui.Make("Image", "TestImageWidget");
  plain->SetProperty("Text", "x");
  image->SetProperty("Text", "x");
  EXPECT_EQ(plain->GetText(), "x");
  EXPECT_EQ(image->GetText(), "IMG:x");
  std::string out;
  EXPECT_FALSE(plain->GetProperty("StateImage", out));
  EXPECT_TRUE(image->GetProperty("StateImage", out));
  // The widget set holds every window property as well.
  EXPECT_EQ(image->GetPropertySet()->GetProperties().size(), 32u);
  image->SetProperty("Visible", "false");
  EXPECT_FALSE(image->IsVisible(false));
  // Forms add theirs: Space takes 0 to 2 only.
  GeWindow* form = ui.Make("Form", "GeForm");
  form->SetProperty("Space", "2");
  form->SetProperty("Space", "3");
  ASSERT_TRUE(form->GetProperty("Space", out));
  EXPECT_EQ(out, "2");
  form->SetProperty("FormFrozen", "true");
  ASSERT_TRUE(form->GetProperty("FormFrozen", out));
  EXPECT_EQ(out, "true");
}

TEST_F(WindowPropertyTest, AnchorTextsAreReadOnlyUpToTheirFirst255Characters) {
  const std::string pad(300, 'z');
  // The cut falls within the 300 z, so VertTop is not seen and only HorzLeft, 0x1, counts.
  EXPECT_EQ(ParseAnchorText(("HorzLeft|" + pad + "|VertTop").c_str()), 0x1u);
  // 246 blanks and 16 characters make 262, yet both names are read. Cutting before trimming would
  // leave "HorzLeft|" and give 0x1.
  EXPECT_EQ(ParseAnchorText((std::string(246, ' ') + "HorzLeft|VertTop").c_str()), 0x9u);  // outer blanks go first
  EXPECT_EQ(ParseAnchorText((std::string(250, '|') + "VertTop").c_str()), 0x0u);  // cut at 255: "VertT"
  // 248 bars and the 7 letters of VertTop make exactly 255, so the name is whole. Empty parts
  // between bars add nothing.
  EXPECT_EQ(ParseAnchorText((std::string(248, '|') + "VertTop").c_str()), 0x8u);
  EXPECT_EQ(ParseAnchorText(nullptr), 0u);
  EXPECT_EQ(ParseAnchorText(""), 0u);
  EXPECT_EQ(ParseAnchorText("||"), 0u);
  // Bits without a name are passed over, so all 32 set give just the ten known names.
  EXPECT_EQ(AnchorToText(0xFFFFFFFFu),
            "HorzLeft|HorzRight|HorzCenter|VertTop|VertBottom|VertCenter|VertBottomOffset|HorzRightOffset|"
            "VertCenterOffset|MaxSize");
}

}  // namespace
