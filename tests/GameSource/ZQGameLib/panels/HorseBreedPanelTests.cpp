// The breeding panel's least form keeps what the mount service tells it: the breeding's opening
// clears it (its display items freed), a replaced display item is freed for the reason it was made, slots outside 0..2 and
// a flagged own mount change nothing, and the own mount's kind is its mount-info id.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseBreed.h"
#include "tests/support/ItemProWriter.h"

namespace horsebreedtest {

TEST(HorseBreedPanel, KeepsTheBreedingsStateAndFreesReplacedDisplayItems) {
  ZQItemManager items;
  SetItemManager(&items);
  AxUIPanelHorseBreed panel;
  ZQItem* mount = items.AddItem(ItemProWriter().Type(MOUNT_GOODS_TYPE).TypeId(31).Guid(0x77).Record(), 1);
  ZQItem* goods = items.AddItem(ItemProWriter().Type(NORMAL_GOODS_TYPE).TypeId(5).Guid(0x78).Record(), 1);
  ASSERT_TRUE(mount && goods);
  EXPECT_EQ(panel.GetOwnHorseKind(), 0);
  panel.SetOwnHorse(1, 0x77);
  EXPECT_EQ(panel.GetOwnHorse(), 0u) << "a flag changes nothing";
  panel.SetOwnHorse(0, 0x77);
  EXPECT_EQ(panel.GetOwnHorseKind(), 31);
  panel.SetOwnHorse(0, 0x78);
  EXPECT_EQ(panel.GetOwnHorseKind(), 0) << "not a mount";

  // The own stones: the count the player offered goes with them.
  const uint32_t first = items.AddItem(ItemProWriter().Type(NORMAL_GOODS_TYPE).TypeId(6).Record(), 23)->GetHandle();
  const uint32_t second = items.AddItem(ItemProWriter().Type(NORMAL_GOODS_TYPE).TypeId(6).Record(), 23)->GetHandle();
  panel.SetOfferedStoneCount(4);
  panel.SetBreedSlot(1, first);
  EXPECT_EQ(panel.GetOfferedStoneCount(), 0);
  panel.SetBreedSlot(1, second);
  EXPECT_EQ(items.Find(first), nullptr) << "the replaced display item is freed";
  EXPECT_EQ(panel.GetBreedSlot(1), second);
  panel.SetBreedSlot(3, first);
  panel.SetBreedSlot(-1, first);
  EXPECT_EQ(panel.GetBreedSlot(3), 0u);

  panel.SetOwnConfirmed();
  panel.SetPartnerConfirmed();
  EXPECT_TRUE(panel.IsOwnConfirmed() && panel.IsPartnerConfirmed());
  panel.SetPartnerUnconfirmed();
  EXPECT_FALSE(panel.IsPartnerConfirmed());
  panel.OnBreedOpen();
  EXPECT_EQ(panel.GetOpenCount(), 1);
  EXPECT_EQ(panel.GetOwnHorse(), 0u);
  EXPECT_EQ(panel.GetBreedSlot(1), 0u);
  EXPECT_EQ(items.Find(second), nullptr) << "a new breeding frees the old display items";
  EXPECT_FALSE(panel.IsOwnConfirmed());
  SetItemManager(nullptr);
}

}  // namespace horsebreedtest
