// The help tips (panel 73) with scripted style, placing and fade functions: forms from the pool per
// style, fading in and out, closing by script and by button, reloads, and the targets' rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelHelpTip.h"
#include "tests/support/PanelHarness.h"
#include "tools/layout/WorldLayouts.h"

namespace {

using panelharness::PanelHarness;

LayoutFixture TipLayout() {
  layoutmanifest::Manifest m = worldlayouts::HelpTipManifest();
  // The controls are taken by reference, since the type has to change in the manifest that the
  // layout is then built from.
  for (layoutmanifest::Control& c : m)
    if (c.type == "CommonButton") c.type = "GeButton";
  return LayoutFixture(worldlayouts::kHelpTipStyles[0].file, m);
}

// A shown form with two buttons and a rich text to point at.
LayoutFixture TargetLayout() {
  using layoutmanifest::Control;
  return LayoutFixture("winTargets.fcf", {Control{"GeForm", "TargetForm", "", {100, 100, 300, 200}},
                                          Control{"GeButton", "TargetA", "TargetForm", {10, 10, 80, 20}},
                                          Control{"GeButton", "TargetB", "TargetForm", {10, 40, 80, 20}},
                                          Control{"GuiRichText", "TargetText", "TargetForm", {10, 70, 200, 60}}});
}

class HelpTipTest : public ::testing::Test {
protected:
  // The target windows are opened before the panel so that tips can find them by name. The script
  // functions may come after it, as they are asked for the tips and not for opening the panel. A
  // fade factor of 4 means a full fade takes 0.25 s.
  void SetUp() override {
    ASSERT_TRUE(h.Started());
    ASSERT_TRUE(h.Open(new AxNamedPanel("Targets"), TargetLayout()));
    panel = new ZQUIPanelHelpTip();
    ASSERT_TRUE(h.Open(panel, TipLayout()));
    ASSERT_TRUE(h.Lua().Define("GetHelpTipStyle", "'HelpTipNormal'"));
    ASSERT_TRUE(h.Lua().Define("HelpTipPopupAndPointAt"));
    ASSERT_TRUE(h.Lua().Define("GetHelpTipFadeFactor", "4"));
    ASSERT_TRUE(h.Lua().Define("OnAppCloseTip"));
  }
  // The locator is shared by the whole class and would otherwise stay set for the next test.
  void TearDown() override { ZQHelpTipUnitTarget::SetLocator(nullptr); }
  uint32_t Tip(const char* window) { return panel->PopupAtUIWindow(window, "tip", {}); }

  PanelHarness h;
  ZQUIPanelHelpTip* panel = nullptr;
};

TEST_F(HelpTipTest, TipsOfOneStyleTakeFormsOfTheirOwnAndTheClosedOneGoesBackToThePool) {
  // Each style starts with one form ready in the pool.
  EXPECT_EQ(panel->GetPoolSize("HelpTipNormal"), 1u);
  EXPECT_EQ(panel->GetPoolSize("HelpTipArrow"), 1u);
  const uint32_t a = Tip("TargetA"), b = Tip("TargetB");
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(panel->GetTipForm(a), nullptr) << "the form comes with the next update";
  h.Tick(0.1f);
  GeWindow* formA = panel->GetTipForm(a);
  GeWindow* formB = panel->GetTipForm(b);
  ASSERT_NE(formA, nullptr);
  ASSERT_NE(formB, nullptr);
  EXPECT_NE(formA, formB);
  // Two tips are shown although the pool held one form, so the second form was made when the pool
  // ran out.
  EXPECT_EQ(panel->GetPoolSize("HelpTipNormal"), 0u);
  EXPECT_TRUE(formA->IsVisible(false));
  EXPECT_EQ(formA->GetOrder(), 350);
  EXPECT_NEAR(formA->GetAlpha(false), 0.4f, 1e-4f) << "faded in at 4 a second from 0";
  EXPECT_EQ(h.Lua().Count("HelpTipPopupAndPointAt"), 2u);
  // 0.4 + 0.5 * 4 would be 2.4; the alpha stops at 1 and the fade-in ends.
  h.Tick(0.5f);
  EXPECT_FLOAT_EQ(formA->GetAlpha(false), 1.0f);
  EXPECT_FALSE(panel->IsFadingIn(formA));

  // Closing only starts the fade: 0.1 s later the alpha is 1 - 0.4 = 0.6, and the form goes back
  // to the pool once it reaches 0. The tip at the other button is untouched and remains the one
  // counted.
  EXPECT_TRUE(panel->CloseTip(a));
  EXPECT_FALSE(panel->CloseTip(a)) << "already fading out";
  h.Tick(0.1f);
  EXPECT_NEAR(formA->GetAlpha(false), 0.6f, 1e-4f);
  h.Tick(0.5f);
  EXPECT_EQ(panel->GetTipCount(), 1u);
  EXPECT_EQ(panel->GetPoolSize("HelpTipNormal"), 1u);
  EXPECT_FALSE(formA->IsVisible(false));
  EXPECT_EQ(h.Lua().Count("OnAppCloseTip"), 0u) << "closed by the script: no notice";

  const uint32_t c = Tip("TargetA");
  h.Tick(0.1f);
  EXPECT_EQ(panel->GetTipForm(c), formA) << "the pooled form is reused";
  EXPECT_EQ(panel->GetPoolSize("HelpTipNormal"), 0u);

  // A reload drops the tips at once, without a fade, so the id of a tip that was still open is
  // unknown afterwards.
  panel->OnBeginReload();
  EXPECT_EQ(panel->GetTipCount(), 0u);
  EXPECT_EQ(panel->GetShownCount(), 0u);
  EXPECT_FALSE(panel->CloseTip(b));
}

TEST_F(HelpTipTest, FormlessTipsCloseAtOnceAndHiddenTargetsFadeTheirTipsAway) {
  ASSERT_TRUE(h.Lua().Define("GetHelpTipStyle", "'NoSuchStyle'"));
  const uint32_t a = Tip("TargetA");
  h.Tick(0.1f);
  EXPECT_EQ(panel->GetTipForm(a), nullptr);
  // False means that no fade was started, not that nothing happened: the tip has no form to fade,
  // so it is removed on the spot, as the count shows.
  EXPECT_FALSE(panel->CloseTip(a));
  EXPECT_EQ(panel->GetTipCount(), 0u);
  EXPECT_FALSE(panel->CloseTip(12345));

  // A target that hides: its tip fades out and goes, without a word to the scripts.
  ASSERT_TRUE(h.Lua().Define("GetHelpTipStyle", "'HelpTipArrow'"));
  const uint32_t b = Tip("TargetB");
  h.Tick(0.3f);
  GeWindow* form = panel->GetTipForm(b);
  ASSERT_NE(form, nullptr);
  // Nobody closes this tip; the next update notices that the target is hidden and starts the
  // fade-out itself.
  h.Find("TargetB")->SetVisible(false);
  h.Tick(0.1f);
  EXPECT_TRUE(panel->IsFadingOut(form));
  h.Tick(1.0f);
  EXPECT_EQ(panel->GetTipCount(), 0u);
  EXPECT_EQ(h.Lua().Count("OnAppCloseTip"), 0u);
  // A tip of a window that does not exist waits without a form.
  Tip("Nowhere");
  h.Tick(0.1f);
  // The two counts differ here: one takes only tips that have a form, the other also those still
  // waiting for their window.
  EXPECT_EQ(panel->GetShownCount(), 0u);
  EXPECT_EQ(panel->GetTipCount(), 1u);
}

TEST_F(HelpTipTest, TheCloseButtonFadesTheTipAndTellsTheScripts) {
  const uint32_t a = Tip("TargetA");
  h.Tick(0.3f);
  GeWindow* form = panel->GetTipForm(a);
  ASSERT_NE(form, nullptr);
  GeWindow* close = form->FindChild("HelpTipNormalClose");
  ASSERT_NE(close, nullptr);
  // A result of 1 tells that the panel handled the message; the unknown message at the end gets 0.
  EXPECT_EQ(h.Send(401, close->GetHandle(), 0, 0, 0, form->GetHandle()), 1);
  // 0.5 s is longer than the 0.25 s fade, so the tip is gone and the scripts have been told once,
  // with its id.
  h.Tick(0.5f);
  const auto calls = h.Lua().Calls("OnAppCloseTip");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0].number, a);
  EXPECT_EQ(panel->GetTipCount(), 0u);
  EXPECT_EQ(h.Send(999, close->GetHandle(), 0, 0, 0, form->GetHandle()), 0);
}

TEST_F(HelpTipTest, FadeFactorsThatAreNoPositiveNumberHoldTheFade) {
  // The first and last expressions give NaN in Lua, for which every comparison is false, so a
  // plain check for "less than or equal to 0" would let them through. The text cannot be read as a
  // number. In each case the form exists, but stays at alpha 0 and keeps fading in.
  for (const char* factor : {"0/0", "-3", "'fast'", "1/0 - 1/0"}) {
    ASSERT_TRUE(h.Lua().Define("GetHelpTipFadeFactor", factor));
    const uint32_t a = Tip("TargetA");
    h.Tick(0.2f);
    GeWindow* form = panel->GetTipForm(a);
    ASSERT_NE(form, nullptr) << factor;
    EXPECT_EQ(form->GetAlpha(false), 0.0f) << factor;
    EXPECT_TRUE(panel->IsFadingIn(form)) << factor;
    // Reload and set-up put the stuck tip away, so the next factor starts with a form of its own
    // at alpha 0.
    panel->OnBeginReload();
    panel->OnInit();
  }
}

TEST_F(HelpTipTest, TargetsReportTheirRectangles) {
  ZQHelpTipTarget::Style plain, wide;
  wide.flag1 = true;
  wide.layer = 5;
  // A link target: only a rich text's link of non-zero size counts.
  ZQHelpTipLinkTarget noLink("TargetText", "", 1, 2, plain);
  EXPECT_FALSE(noLink.IsAvailable());
  EXPECT_FALSE(noLink.UpdateRect());
  ZQHelpTipLinkTarget notRich("TargetA", "", 1, 2, plain);
  EXPECT_FALSE(notRich.IsAvailable());

  ZQHelpTipUITarget window("TargetA", "", plain);
  EXPECT_TRUE(window.IsAvailable());
  // The result tells whether the rectangle changed, not whether it is valid: the first call moves
  // it from empty to the window's place, the second finds it the same.
  EXPECT_TRUE(window.UpdateRect());
  EXPECT_FALSE(window.UpdateRect()) << "unchanged";
  EXPECT_EQ(window.GetOrder(), 350);

  struct Case {
    uint64_t id;
    bool located;
    const ZQHelpTipTarget::Style* style;
    bool available;
    GeRect rect;
  };
  // With height 10 and source 1 the place is x = 300 + 10 = 310 and y = 200 + 1 = 201. Both are
  // written for any id, so only the returned value may decide whether the unit is found.
  ZQHelpTipUnitTarget::SetLocator([](uint64_t id, int32_t source, float height, float& x, float& y) {
    x = 300.0f + height, y = 200.0f + float(source);
    return id == 0x100000007ull;
  });
  // The plain style gives a point without size. With flag1 set, the 16 passed to the target
  // reaches to both sides: x = 310 - 16 and width 2 * 16 = 32, so the middle stays at 310.
  const Case cases[] = {
      {0x100000007ull, true, &plain, true, {310.0f, 201.0f, 0.0f, 0.0f}},
      {0x100000007ull, true, &wide, true, {310.0f - 16.0f, 201.0f, 32.0f, 0.0f}},
      {0x100000008ull, false, &plain, false, {}},
      {0, false, &plain, false, {}},
  };
  for (const Case& c : cases) {
    ZQHelpTipUnitTarget unit(c.id, 1, 10.0f, 16.0f, "", *c.style);
    EXPECT_EQ(unit.IsAvailable(), c.available) << c.id;
    EXPECT_EQ(unit.UpdateRect(), c.available) << c.id;
    // An unavailable unit has no rectangle worth comparing.
    if (!c.available) continue;
    EXPECT_FLOAT_EQ(unit.GetRect().x, c.rect.x);
    EXPECT_FLOAT_EQ(unit.GetRect().y, c.rect.y);
    EXPECT_FLOAT_EQ(unit.GetRect().w, c.rect.w);
    EXPECT_FLOAT_EQ(unit.GetRect().h, c.rect.h);
  }
  ZQHelpTipUnitTarget layered(0x100000007ull, 0, 0.0f, 0.0f, "", wide);
  // The style's layer is added to the base order: 350 + 5.
  EXPECT_EQ(layered.GetOrder(), 355);
  // A locator that answers nothing finite leaves the unit unavailable.
  ZQHelpTipUnitTarget::SetLocator([](uint64_t, int32_t, float, float& x, float& y) {
    // The locator claims success and y is finite, so a single bad coordinate is enough to refuse
    // the place.
    x = std::nanf(""), y = 0.0f;
    return true;
  });
  ZQHelpTipUnitTarget lost(5, 0, 0.0f, 0.0f, "", plain);
  EXPECT_FALSE(lost.IsAvailable());

  // Without a bag no item is found and no grace is given.
  ZQHelpTipItemTarget item(1001, false, "", plain);
  EXPECT_FALSE(item.IsAvailable());
  EXPECT_FALSE(item.UpdateRect());
}

}  // namespace
