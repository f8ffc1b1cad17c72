// The quest panel's NPC dialogue in the world layout: the NPC's name, its greeting and one list
// row a quest (image, level and name, status), the form shown only when asked and hidden again by
// a reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelQuest.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tools/layout/WorldLayouts.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiListview.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

using paneltest::PanelTest;

TEST_F(PanelTest, TheQuestPanelShowsTheNpcDialogueAsNameGreetingAndRows) {
  using namespace worldlayouts;
  RegisterWidgetFactories(M()->GetFactoryRegistry());
  RegisterHypertextFactories(M()->GetFactoryRegistry());
  PutLayout(kQuestDialog.file, WithChildren(worldlayouts::FormText(kQuestDialog, "NormalPanel", "WorldFrame"), QuestDialogChildren()) +
                                   WithChildren(worldlayouts::FormText(kQuestTrace, "StaticPanel", "WorldFrame"), QuestTraceChildren()));
  auto* panel = new ZQUIPanelQuest();
  panel->SetLayout(kQuestDialog.file);
  ASSERT_TRUE(Layer().AddPanel(panel));
  GeWindow* form = M()->FindWindow(kQuestDialog.form, "");
  GeWindow* name = M()->FindWindow("NpcName", "");
  auto* list = dynamic_cast<GuiListview*>(M()->FindWindow("NpcQuestList", ""));
  ASSERT_NE(form, nullptr);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(form->IsVisible(false));

  std::vector<NpcDialogRow> rows(2);
  rows[0] = {1, 0, 3, "Lv.1初入墨川", "Common.Fx03", "已完成", "Default"};
  rows[1] = {2, 0, 1, "Lv.1渡口寻人", "Common.Fx00", "可接受", "QuestRed"};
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
  EXPECT_TRUE(platform::test::MessageBoxes().empty());
}

}  // namespace
