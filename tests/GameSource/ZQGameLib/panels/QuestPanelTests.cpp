// The quest panel's NPC dialogue in the world layout: the NPC's name, its greeting and one list
// row a quest (image, level and name, status), the form shown only when asked and hidden again by
// a reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelQuest.h"
#include "tests/support/PanelHarness.h"
#include "tools/layout/WorldLayouts.h"
#include "ui/hypertext/GuiListview.h"
#include "ui/hypertext/GuiRichText.h"

namespace {

using panelharness::PanelHarness;

LayoutFixture QuestLayout() { return LayoutFixture(worldlayouts::kQuestDialog.file, worldlayouts::QuestManifest()); }
LayoutFixture QuestListLayout() { return LayoutFixture(worldlayouts::kQuestList.file, worldlayouts::QuestListManifest()); }

std::vector<NpcDialogRow> TwoRows() {
  std::vector<NpcDialogRow> rows(2);
  rows[0] = {1, 0, 3, "Lv.1初入墨川", "Common.Fx03", "已完成", "Default"};
  rows[1] = {2, 0, 1, "Lv.1渡口寻人", "Common.Fx00", "可接受", "QuestRed"};
  return rows;
}

TEST(QuestPanelTest, TheQuestPanelShowsTheNpcDialogueAsNameGreetingAndRows) {
  using namespace worldlayouts;
  PanelHarness h;
  ASSERT_TRUE(h.Started());
  auto* panel = new ZQUIPanelQuest();
  ASSERT_TRUE(h.Open(panel, QuestLayout()));
  GeWindow* form = h.Find(kQuestDialog.form);
  GeWindow* name = h.Find("NpcName");
  auto* list = dynamic_cast<GuiListview*>(h.Find("NpcQuestList"));
  ASSERT_NE(form, nullptr);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(form->IsVisible(false));

  const std::vector<NpcDialogRow> rows = TwoRows();
  panel->SetNpcDialog("船夫", "<br>渡河吗", rows);
  EXPECT_FALSE(form->IsVisible(false));  // filled, not yet shown
  panel->ShowNpcDialog();
  EXPECT_TRUE(form->IsVisible(false));
  EXPECT_EQ(name->GetText(), "船夫");
  const GuiLVDataPage& page = list->GetPage();
  ASSERT_EQ(page.GetCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    const GuiLVDataLine line = page.GetRow(i);
    EXPECT_EQ(line.LParam, uint32_t(rows[i].questId));
    EXPECT_EQ(line.WParam, uint32_t(rows[i].statusCode));
    ASSERT_EQ(line.GetColumnNum(), 4u);
    EXPECT_EQ(line.Cells()[0].props.at("Image"), rows[i].image);
    EXPECT_EQ(line.Cells()[1].text, rows[i].name);
    EXPECT_EQ(line.Cells()[1].props.at("Style"), rows[i].style);
    EXPECT_EQ(line.Cells()[2].text, rows[i].status);
  }
  panel->ResetNpcDialog();
  EXPECT_FALSE(form->IsVisible(false));
  EXPECT_EQ(name->GetText(), "");
  EXPECT_EQ(list->GetPage().GetCount(), 0u);
  EXPECT_TRUE(PanelHarness::Boxes().empty());
}

// The trace form opened and closed through the layer reaches the panel's forms; the trace text
// set before a tick stays through the panel's updates and a posted message, and nothing is sent.
TEST(QuestPanelTest, TheTraceTextStaysThroughSwitchesTicksAndMessages) {
  struct SwitchLog {
    std::vector<std::pair<uint32_t, bool>> seen;
    void On(uint32_t form, bool shown) { seen.push_back({form, shown}); }
  } log;
  PanelHarness h;
  auto* panel = new ZQUIPanelQuest();
  ASSERT_TRUE(h.Open(panel, QuestLayout()));
  panel->ShowEvent().Add(&log, &SwitchLog::On);
  auto* trace = dynamic_cast<GuiRichText*>(h.Find("TraceBigText"));
  ASSERT_NE(trace, nullptr);
  ASSERT_TRUE(h.Net().ok());
  panel->SetTraceText("<br>渡口寻人");
  h.CloseForm(worldlayouts::kQuestTrace.form);
  h.OpenForm(worldlayouts::kQuestTrace.form);
  EXPECT_TRUE(h.Post(1, h.Handle("TraceBigText"), 0, 0, 0, h.Handle(worldlayouts::kQuestTrace.form)));
  h.Tick(0.5f);
  h.Tick(0.5f);
  EXPECT_EQ(h.Send(1, h.Handle("TraceBigText"), 0, 0, 0, h.Handle(worldlayouts::kQuestTrace.form)), 0);
  const uint32_t traceForm = h.Handle(worldlayouts::kQuestTrace.form);
  EXPECT_EQ(log.seen, (std::vector<std::pair<uint32_t, bool>>{{traceForm, false}, {traceForm, true}}));
  EXPECT_EQ(panel->GetTraceText(), "<br>渡口寻人");
  EXPECT_TRUE(PanelHarness::Boxes().empty());
  EXPECT_TRUE(h.Net().SentIds().empty()) << "the trace asks the server nothing";
}

// Every control of the two quest layouts left out in turn: nothing crashes; the controls the
// panels need name themselves in one box each, the others show none.
TEST(QuestPanelTest, EachMissingControlShowsAtMostOneBoxNamedAfterIt) {
  const auto quest = panelharness::MissingControlSweep<ZQUIPanelQuest>(
      QuestLayout(), [] { return new ZQUIPanelQuest(); },
      [](PanelHarness& h, ZQUIPanelQuest& panel) {
        panel.SetNpcDialog("船夫", "<br>渡河吗", TwoRows());
        panel.ShowNpcDialog();
        panel.SetTraceText("渡口寻人");
        h.Tick(0.5f);
        panel.ResetNpcDialog();
        h.Tick(0.5f);
      });
  ASSERT_EQ(quest.size(), 10u);
  for (const auto& [control, boxes] : quest) {
    if (control == "TraceBigText") {
      EXPECT_EQ(boxes, std::vector<std::string>{"TraceBigText"});
    } else {
      EXPECT_TRUE(boxes.empty()) << control;
    }
  }
  const auto list = panelharness::MissingControlSweep<AxUIPanelQuestList>(
      QuestListLayout(), [] { return new AxUIPanelQuestList(); },
      [](PanelHarness& h, AxUIPanelQuestList& panel) {
        panel.SetTraceButton(true);
        panel.SetQuestCount(2, AxUIPanelQuestList::kLogCapacity);
        h.SwitchForm(worldlayouts::kQuestList.form);
        h.Tick(0.5f);
        panel.Refresh();
      });
  ASSERT_EQ(list.size(), 7u);
  for (const auto& [control, boxes] : list) {
    if (control == "Frame") {
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(boxes, std::vector<std::string>{control});
    }
  }
}

}  // namespace
