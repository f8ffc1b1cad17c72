// The instance panels over their sample layouts: the tower panel's five dialogs with their texts and
// countdowns, and the QSZ panel's timer, combo and progress texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxUIPanelInstance.h"
#include "tests/support/PanelHarness.h"
#include "tools/layout/WorldLayouts.h"

namespace {

using panelharness::PanelHarness;

LayoutFixture TowerLayout() {
  return LayoutFixture::WithPlainButtons(worldlayouts::kTowerDialogs[0].file, worldlayouts::TowerManifest());
}
LayoutFixture QszLayout() {
  return LayoutFixture::WithPlainButtons(worldlayouts::kQszInfo.file, worldlayouts::QszInfoManifest());
}

std::string TextOf(PanelHarness& h, const char* name) {
  GeWindow* w = h.Find(name);
  return w ? w->GetText() : "<none>";
}

TEST(InstancePanelTest, TheTowerDialogsShowTheirTextsAndCountDown) {
  PanelHarness h;
  ASSERT_TRUE(h.Started());
  auto* tower = new AxUIPanelInstanceTTT();
  ASSERT_TRUE(h.Open(tower, TowerLayout()));
  EXPECT_TRUE(PanelHarness::Boxes().empty());
  EXPECT_EQ(tower->GetShownDialog(), -1);

  // A countdown of 5 (kept as 5.5) shows "5" at once and closes the dialog after about 5.5 s.
  tower->ShowStart(12, 2, 1, 5, false);
  EXPECT_EQ(tower->GetShownDialog(), AxUIPanelInstanceTTT::kSuccess);
  EXPECT_EQ(TextOf(h, "TTTChallengeSuccessLevel"), "第12层");
  EXPECT_EQ(TextOf(h, "TTTChallengeSuccessCD"), "5");
  EXPECT_EQ(TextOf(h, "TTTChallengeSuccessEnterCount"), "2/1");
  for (int i = 0; i < 10; ++i) h.Tick(0.5f);
  EXPECT_EQ(TextOf(h, "TTTChallengeSuccessCD"), "0");
  EXPECT_EQ(tower->GetShownDialog(), AxUIPanelInstanceTTT::kSuccess);
  h.Tick(0.6f);
  EXPECT_EQ(tower->GetShownDialog(), -1);

  struct Case {
    const char* what;
    void (*show)(AxUIPanelInstanceTTT&);
    int32_t dialog;
    std::vector<std::pair<const char*, const char*>> texts;
  } cases[] = {
      {"the second layout: the record dialog",
       [](AxUIPanelInstanceTTT& t) { t.ShowStart(150, 3, 4, 30, true); }, AxUIPanelInstanceTTT::kHistory,
       {{"TTTHistorySuccessLevel", "第150层"}, {"TTTHistorySuccessCD", "30"}, {"TTTHistorySuccessEnterCount", "3/4"},
        {"TTTHistorySuccessTime", ""}}},
      {"the full level view: the tower finished",
       [](AxUIPanelInstanceTTT& t) { t.ShowLevel(150, true, 8); }, AxUIPanelInstanceTTT::kFinish,
       {{"TTTChallengeFinishLevelTitle", "140"}, {"TTTChallengeFinishLevelContent", "140"}, {"TTTChallengeFinishCD", "8"}}},
      {"the short level view: the next level closed",
       [](AxUIPanelInstanceTTT& t) { t.ShowLevel(20, false, 0); }, AxUIPanelInstanceTTT::kCannotEnter,
       {{"TTTCannotEnterNextLevel", "第20层"}, {"TTTCannotEnterNextCD", "0"}}},
      {"the result: level, time and HP left, no countdown",
       [](AxUIPanelInstanceTTT& t) { t.ShowResult(33, 75, 60); }, AxUIPanelInstanceTTT::kHistory,
       {{"TTTHistorySuccessLevel", "第33层"}, {"TTTHistorySuccessTime", "75秒"}, {"TTTHistorySuccessActorHp", "60%"},
        {"TTTHistorySuccessCD", ""}, {"TTTHistorySuccessEnterCount", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tower->ShowStart(1, 0, 0, 100, false);  // each dialog replaces the one shown
    c.show(*tower);
    EXPECT_EQ(tower->GetShownDialog(), c.dialog);
    for (int32_t d = 0; d < AxUIPanelInstanceTTT::kDialogCount; ++d)
      EXPECT_EQ(tower->GetDialogForm(d)->IsVisible(false), d == c.dialog) << d;
    for (const auto& [name, text] : c.texts) EXPECT_EQ(TextOf(h, name), text) << name;
  }
  // A dialog shown with no time left closes half a second later; the result waits for its button.
  tower->ShowLevel(20, false, 0);
  h.Tick(0.3f);
  EXPECT_EQ(tower->GetShownDialog(), AxUIPanelInstanceTTT::kCannotEnter);
  h.Tick(0.3f);
  EXPECT_EQ(tower->GetShownDialog(), -1);
  tower->ShowResult(33, 75, 60);
  for (int i = 0; i < 5; ++i) h.Tick(1.0f);
  EXPECT_EQ(tower->GetShownDialog(), AxUIPanelInstanceTTT::kHistory);
  const uint32_t form = h.Handle("TTTHistorySuccessForm");
  EXPECT_EQ(h.Send(401, h.Handle("TTTHistorySuccessSelfPower"), 0, 0, 0, form), 1);
  EXPECT_EQ(tower->GetShownDialog(), AxUIPanelInstanceTTT::kHistory);
  EXPECT_EQ(h.Send(401, h.Handle("TTTHistorySuccessNext"), 0, 0, 0, form), 1);
  EXPECT_EQ(tower->GetShownDialog(), -1);
  // The refresh redraws the countdown of the dialog shown.
  tower->ShowStart(5, 0, 0, 9, false);
  h.Find("TTTChallengeSuccessCD")->SetText("x");
  tower->Refresh();
  EXPECT_EQ(TextOf(h, "TTTChallengeSuccessCD"), "9");
}

TEST(InstancePanelTest, TowerControlsMissingFromTheLayoutAreNamedOnce) {
  for (const char* name : {"TTTChallengeFailCD", "TTTConnotEnterNextForm", "TTTChallengeSuccessEnterCount"}) {
    SCOPED_TRACE(name);
    PanelHarness h;
    auto* tower = new AxUIPanelInstanceTTT();
    ASSERT_TRUE(h.Open(tower, TowerLayout().Without(name)));
    const std::string control(name);
    std::vector<std::string> expected;
    if (control == "TTTConnotEnterNextForm") {
      for (const char* c : AxUIPanelInstanceTTT::kControlNames)
        if (std::string(c).find("CannotEnter") != std::string::npos || std::string(c) == control) expected.push_back(c);
    } else if (control != "TTTChallengeSuccessEnterCount") {
      expected.push_back(control);
    }
    EXPECT_EQ(PanelHarness::Boxes(), expected);
    // The dialogs still show what they have.
    tower->ShowLevel(20, false, 3);
    tower->ShowStart(7, 1, 1, 3, false);
    EXPECT_EQ(TextOf(h, "TTTChallengeSuccessLevel"), "第7层");
    h.Tick(4.0f);
    EXPECT_EQ(tower->GetShownDialog(), -1);
  }
}

TEST(InstancePanelTest, TheQszPanelShowsTimerComboAndProgress) {
  PanelHarness h;
  auto* qsz = new AxUIPanelInstanceQSZInfo();
  ASSERT_TRUE(h.Open(qsz, QszLayout()));
  EXPECT_TRUE(PanelHarness::Boxes().empty());
  EXPECT_EQ(TextOf(h, "InstanceQSZInfo_Timer"), "00:00:00");
  EXPECT_EQ(TextOf(h, "InstancePoint_Point"), "0 连击");
  EXPECT_EQ(TextOf(h, "InstanceQSZInfo_Progress"), "0%");
  struct Progress {
    int32_t current, total;
    const char* text;
  } progress[] = {{3, 10, "30%"}, {5, 0, "0%"}, {10, 10, "100%"}, {2, 3, "66%"}, {2000000000, 2000000000, "100%"}};
  for (const Progress& p : progress) {
    qsz->SetProgress(p.current, p.total);
    EXPECT_EQ(TextOf(h, "InstanceQSZInfo_Progress"), p.text) << p.current << "/" << p.total;
  }
  qsz->SetPoint(12);
  EXPECT_EQ(TextOf(h, "InstancePoint_Point"), "12 连击");
  for (const auto& [seconds, text] : std::vector<std::pair<int32_t, std::string>>{
           {3725, "01:02:05"}, {360000, "100:00:00"}, {-5, "00:00:00"}}) {
    qsz->SetRemainingSeconds(seconds);
    EXPECT_EQ(TextOf(h, "InstanceQSZInfo_Timer"), text);
  }
  // The fold-out area opens and closes with its two buttons.
  const uint32_t form = h.Handle(worldlayouts::kQszInfo.form);
  EXPECT_EQ(h.Send(401, h.Handle("InsranceQSZInfoShowBtn"), 0, 0, 0, form), 1);
  EXPECT_TRUE(h.Find("Pad_QSZ")->IsVisible(false));
  EXPECT_TRUE(h.Find("InsranceQSZInfoHideBtn")->IsVisible(false));
  EXPECT_FALSE(h.Find("InsranceQSZInfoShowBtn")->IsVisible(false));
  EXPECT_EQ(h.Send(401, h.Handle("InsranceQSZInfoHideBtn"), 0, 0, 0, form), 1);
  EXPECT_FALSE(h.Find("Pad_QSZ")->IsVisible(false));
  EXPECT_TRUE(h.Find("InsranceQSZInfoShowBtn")->IsVisible(false));
}

// Windows a script destroyed after the panels found them: the next texts and clicks skip them.
TEST(InstancePanelTest, WindowsDestroyedByAScriptAreSkipped) {
  {
    PanelHarness h;
    auto* qsz = new AxUIPanelInstanceQSZInfo();
    ASSERT_TRUE(h.Open(qsz, QszLayout()));
    const uint32_t form = h.Handle(worldlayouts::kQszInfo.form);
    const uint32_t show = h.Handle("InsranceQSZInfoShowBtn");
    for (const char* name : {"InstanceQSZInfo_Timer", "InstancePoint_Point", "InstanceQSZInfo_Progress", "Pad_QSZ",
                             "InsranceQSZInfoShowBtn"}) {
      ASSERT_NE(h.Find(name), nullptr) << name;
      h.UI()->DestroyWindowByHandle(h.Handle(name));
    }
    qsz->SetProgress(3, 10);
    qsz->SetPoint(12);
    qsz->SetRemainingSeconds(3725);
    h.Send(401, show, 0, 0, 0, form);
    EXPECT_FALSE(h.Find("InsranceQSZInfoHideBtn")->IsVisible(false)) << "the click of a button that is gone";
    EXPECT_EQ(h.Send(401, h.Handle("InsranceQSZInfoHideBtn"), 0, 0, 0, form), 1);
  }
  PanelHarness t;
  auto* tower = new AxUIPanelInstanceTTT();
  ASSERT_TRUE(t.Open(tower, TowerLayout()));
  ASSERT_NE(t.Find("TTTChallengeSuccessCD"), nullptr);
  t.UI()->DestroyWindowByHandle(t.Handle("TTTChallengeSuccessCD"));
  tower->ShowStart(12, 2, 1, 5, false);
  t.Tick(0.5f);
  EXPECT_EQ(TextOf(t, "TTTChallengeSuccessLevel"), "第12层");
}

}  // namespace
