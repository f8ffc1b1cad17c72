// The completion popups over their sample layout "winAchievementComplete.fcf": the free popups
// taken in order and popup 0 started again when all three show, the 8 s count, the fade and the
// hide on the tween's end, the share button, and the halo forgetting a popup once it is hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxUIPanelAchievementComplete.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"
#include "tests/support/PanelHarness.h"
#include "tools/layout/AchievementCompleteLayout.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"
#include "ui/widgets/GeEffectImage.h"

namespace achcompletepanel {
namespace {

using panelharness::PanelHarness;
constexpr uint32_t kLButtonDown = 101;

// Popups are numbered from 0 in the panel but from 1 in the window names, so popup 0 owns
// "AchievementCompleteForm1". Time moves only through h.Tick, which makes the remaining seconds
// predictable.
class AchievementCompleteTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(h.Started());
    panel = new AxUIPanelAchievementComplete();
    ASSERT_TRUE(h.Open(panel, LayoutFixture::WithPlainButtons(achievementcompletelayout::kFile,
                                                             achievementcompletelayout::Manifest())));
    // Puts a recorder in place of the script function FireEvent, so the share button test can read
    // back the calls made to it.
    ASSERT_TRUE(h.Lua().Define("FireEvent"));
    // Makes ids 11 to 14 with 10, 20, 30 and 40 points: one achievement more than there are
    // popups, which the overflow test needs. Each model is added to the manager before its points
    // are set through a reference looked up by id.
    for (int32_t i = 0; i < 4; ++i) {
      rows[size_t(i)].id = 11 + i;
      GetAchManager()->AddModel(new AxAchModel(&rows[size_t(i)]));
      AxAchModelRef(int64_t(11 + i)).SetPoints(10 * (i + 1));
    }
  }
  void TearDown() override { GetAchManager()->Clear(); }
  void Complete(int64_t id) { panel->ShowAchievement(AxAchModelRef(id)); }
  GeWindow* W(const std::string& name) { return h.Find(name.c_str()); }
  bool Shown(int32_t popup) { return panel->GetPopup(popup).IsShown(); }
  // The placeholder text makes a missing window show up as a readable mismatch instead of a null
  // dereference.
  std::string Text(const std::string& name) {
    GeWindow* w = W(name);
    return w ? w->GetText() : "(no window)";
  }

  PanelHarness h;
  AxUIPanelAchievementComplete* panel = nullptr;
  tagres_achievement rows[4]{};
};

// Ids 11, 12 and 13 fill popups 0, 1 and 2. After 3 s all of them are still showing, so 14 has no
// free popup and replaces 11 in popup 0, whose count goes back to 8 s while the others continue
// from about 5 s.
TEST_F(AchievementCompleteTest, FreePopupsTakeCompletionsInOrderAndTheFourthStartsPopupZeroAgain) {
  EXPECT_TRUE(PanelHarness::Boxes().empty()) << "every window of the layout is found";
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Complete(11 + i);
    EXPECT_TRUE(Shown(i));
    EXPECT_EQ(panel->GetPopup(i).GetShownId(), 11 + i);
    EXPECT_TRUE(panel->GetPopup(i).IsHighSet());
    const std::string n = std::to_string(i + 1);
    EXPECT_TRUE(W("AchievementHighCompleteGroup" + n)->IsVisible(false));
    EXPECT_EQ(Text("AcheHighCompletePoint" + n), std::to_string(10 * (i + 1)));
    EXPECT_FALSE(W("AcheHighCompleteMurmurBtn" + n)->IsVisible(false));
  }
  h.Tick(3.0f);
  // 8 s less the 3 s tick leaves 5 s; the tolerance allows for a small difference in how the panel
  // counts time.
  EXPECT_NEAR(panel->GetPopup(0).GetRemainingTime(), 5.0f, 0.06f);
  Complete(14);
  EXPECT_EQ(panel->GetPopup(0).GetShownId(), 14);
  EXPECT_FLOAT_EQ(panel->GetPopup(0).GetRemainingTime(), AxUIAchCompletePanel::kDisplaySeconds);
  EXPECT_EQ(panel->GetPopup(1).GetShownId(), 12) << "the others keep theirs";
  EXPECT_NEAR(panel->GetPopup(1).GetRemainingTime(), 5.0f, 0.06f);
}

TEST_F(AchievementCompleteTest, ThePopupFadesAfterItsCountAndHidesWhenTheTweenEnds) {
  Complete(11);
  auto* tween = dynamic_cast<GeUIWindowTimeInterpolator*>(W("AchievementCompleteGroup1Alpha"));
  ASSERT_NE(tween, nullptr);
  auto* effect = dynamic_cast<GeEffectImage*>(W("AcheHighEffectImage1"));
  ASSERT_NE(effect, nullptr);
  // The popup registers itself as the listener for the end of its halo effect. The check after the
  // hide expects null, so the effect holds no pointer to a popup that is no longer showing.
  EXPECT_EQ(effect->GetStopListener(), &panel->GetPopup(0));
  // 79 steps of 0.1 s make 7.9 s, just short of the 8 s count, so the popup must still be shown
  // without fading.
  for (int i = 0; i < 79; ++i) h.Tick(0.1f);
  EXPECT_TRUE(Shown(0));
  EXPECT_FALSE(tween->IsPlaying()) << "no fade within the 8 s";
  // The share button shows on the popup of the id, and only there.
  EXPECT_EQ(panel->ShowMurmurButton(12), -1);
  // The result is the number of the popup that shows the id, here 0, so 0 means success and -1
  // means that no shown popup matches.
  EXPECT_EQ(AxAchvShowMurmurBtnImpl(panel, 11), 0);
  EXPECT_TRUE(W("AcheHighCompleteMurmurBtn1")->IsVisible(false));
  // Adding 0.1 repeatedly does not land exactly on 8 s in floating point, so a few steps are
  // allowed for the fade to start. The loop is bounded, so a fade that does not start fails the
  // test instead of hanging it.
  for (int i = 0; i < 4 && !tween->IsPlaying(); ++i) h.Tick(0.1f);
  EXPECT_TRUE(tween->IsPlaying()) << "the fade starts once the count ran out";
  // Up to 3 s are allowed for the tween to finish and hide the popup, again with a bound so that
  // the loop ends either way.
  for (int i = 0; i < 30 && Shown(0); ++i) h.Tick(0.1f);
  EXPECT_FALSE(Shown(0)) << "the tween's end hides the form";
  EXPECT_EQ(effect->GetStopListener(), nullptr) << "the hidden popup's halo forgets it";
  EXPECT_EQ(AxAchvShowMurmurBtnImpl(panel, 11), -1) << "a hidden popup shares nothing";
  EXPECT_EQ(AxAchvShowMurmurBtnImpl(nullptr, 11), -1);
  Complete(12);
  EXPECT_TRUE(Shown(0)) << "popup 0 is free again";
}

// Two presses on the same popup have different effects: on the share button it reports the id to
// the scripts, disables the button and leaves the count alone, while on the title it drops the
// count to 0.
TEST_F(AchievementCompleteTest, TheShareButtonTellsTheScriptsAndABodyClickEndsTheCount) {
  Complete(13);
  ASSERT_EQ(AxAchvShowMurmurBtnImpl(panel, 13), 0);
  GeWindow* share = W("AcheHighCompleteMurmurBtn1");
  const uint32_t form = W("AchievementCompleteForm1")->GetHandle();
  h.Send(kLButtonDown, share->GetHandle(), 0, 0, 0, form);
  std::vector<LuaRecorder::Call> calls;
  // Keeps just the calls whose first argument is the share event's name, so other events sent
  // through the same function do not disturb the count.
  for (const LuaRecorder::Call& c : h.Lua().Calls("FireEvent"))
    if (!c.args.empty() && c.args[0].text == "AchvMurmurBtnClick") calls.push_back(c);
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 2u);
  EXPECT_EQ(calls[0].args[1].number, 13);
  EXPECT_FALSE(share->IsEnabled(false));
  // No tick has run since the popup appeared, so the count must be exactly 8 s; a smaller value
  // would mean the press on the button was also taken as a press on the body.
  EXPECT_FLOAT_EQ(panel->GetPopup(0).GetRemainingTime(), AxUIAchCompletePanel::kDisplaySeconds);
  // A press on another popup's form changes nothing here.
  h.Send(kLButtonDown, W("AcheHighComplete_Title1")->GetHandle(), 0, 0, 0, form + 1000);
  EXPECT_FLOAT_EQ(panel->GetPopup(0).GetRemainingTime(), AxUIAchCompletePanel::kDisplaySeconds);
  h.Send(kLButtonDown, W("AcheHighComplete_Title1")->GetHandle(), 0, 0, 0, form);
  EXPECT_FLOAT_EQ(panel->GetPopup(0).GetRemainingTime(), 0.0f);
}

}  // namespace
}  // namespace achcompletepanel
