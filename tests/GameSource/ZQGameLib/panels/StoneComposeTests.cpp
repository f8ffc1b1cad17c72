// The gem-compose panel's bind dialog: made on the first opening and kept, each opening handing
// it the counts in their order; the panel's other helpers tolerate missing windows.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/ui/ZQUIStoneCompose.h"

TEST(StoneComposeTest, TheBindDialogIsMadeOnceAndTakesEachOpeningsCounts) {
  ZQUIStoneCompose panel;
  EXPECT_EQ(panel.GetBindDialog(), nullptr);
  panel.OpenBindDialog(1, 2, 3);
  ZQUIStoneComposeBind* first = panel.GetBindDialog();
  ASSERT_NE(first, nullptr);
  panel.OpenBindDialog(7, 8, 9);
  EXPECT_EQ(panel.GetBindDialog(), first);
  EXPECT_EQ(first->GetCount(0), 7);
  EXPECT_EQ(first->GetCount(1), 8);
  EXPECT_EQ(first->GetCount(2), 9);
  EXPECT_EQ(first->GetCount(3), 0);
  // Without the slot group's or the count's windows nothing is touched.
  panel.ResetSlotArea();
  panel.SetCountText(12);
  ITVNodeStoneCompose node("晶石", 4);
  EXPECT_EQ(node.GetCaption(), "晶石");
  EXPECT_EQ(node.GetId(), 4);
}
