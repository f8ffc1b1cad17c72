// The item-slot group bound to the player's bag: a bag-info body and a full item list applied the
// way the handlers apply them, then the bag's counts, destinations and the group's marks agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"

using namespace itemtest;

namespace {

GeWindow* FakeWindow(uintptr_t n) { return reinterpret_cast<GeWindow*>(n); }

// SCENE_MSGID_BAG_INFO with goods 30 open of 96 shown, materials 10 of 40, the rest full.
std::vector<uint8_t> BagInfo() {
  std::vector<uint8_t> b(GeBagInfoData::kBagInfoSize, 0);
  const uint32_t open[5] = {30, 10, 6, 3, 1}, total[5] = {96, 40, 6, 3, 1};
  for (int i = 0; i < 5; ++i) {
    PutLeU32(b.data(), 8 + 4 * i, open[i]);
    PutLeU32(b.data(), 40 + 4 * i, total[i]);
  }
  return b;
}

struct ServerItem {
  uint64_t id;
  int32_t slot;
  int32_t goodsId;
  int32_t count;
  int32_t kind;
};

// What the handler of the full item list does with the bag.
void ApplyFullItemList(ItemWorld& world, GeBagInfoData& bag, const std::vector<ServerItem>& list) {
  bag.BeginFullUpdate();
  EXPECT_FALSE(bag.IsComplete());
  for (const ServerItem& s : list) {
    ItemParams p;
    p.id = s.id;
    p.slot = s.slot;
    p.goodsId = s.goodsId;
    p.stackCount = s.count;
    p.maxStack = 20;
    p.kind = s.kind;
    bag.SetItem(world.Add(p));
  }
  bag.EndFullUpdate();
  bag.Rebuild();
}

}  // namespace

TEST(ItemSlotGroup, FollowsTheBagThroughAFullItemList) {
  ItemWorld world;
  GeBagInfoData bag;
  ZQItemSlotGroup group;
  group.Bind(&bag);
  // The goods bag panel shows items 11 and 12 in windows 1 and 2; the equipment panel item 10.
  group.SetSlot(0, 11, FakeWindow(1));
  group.SetSlot(1, 12, FakeWindow(2));
  group.SetSlot(2, 10, FakeWindow(3));
  group.CommitChanges();

  const std::vector<uint8_t> sizes = BagInfo();
  ASSERT_TRUE(bag.SetSizes(sizes.data(), sizes.size()));
  ApplyFullItemList(world, bag,
                    {{10, 2, 500, 1, ZQItem::kEquip}, {11, 20, 7, 15, ZQItem::kGoods}, {12, 21, 7, 3, ZQItem::kGoods},
                     {13, 116, 8, 1, ZQItem::kGoods}});
  EXPECT_TRUE(bag.IsComplete());
  EXPECT_EQ(bag.GetOccupiedCount(2), 2);
  EXPECT_EQ(bag.GetOccupiedCount(3), 1);
  EXPECT_EQ(bag.CountItem(7, 0), 18);
  EXPECT_EQ(bag.FirstEmptySlot(2), 22);
  EXPECT_TRUE(bag.IsEquipped(500));
  EXPECT_EQ(group.CommitChanges(), 3) << "every shown item was announced";

  // A stack of 6 more goods 7 fits onto slot 21 (3 of 20), not 20 (15); 18 more need a free slot.
  ItemParams more;
  more.id = 99;
  more.goodsId = 7;
  more.stackCount = 6;
  more.maxStack = 20;
  int32_t slot = -1;
  EXPECT_TRUE(bag.FindDestinationSlot(world.Add(more), slot));
  EXPECT_EQ(slot, 21);
  more.id = 98;
  more.stackCount = 18;
  EXPECT_TRUE(bag.FindDestinationSlot(world.Add(more), slot));
  EXPECT_EQ(slot, 22);

  // The group finds its windows by goods through the bag.
  EXPECT_EQ(bag.FindObserverWindow(7, false), FakeWindow(1));
  EXPECT_EQ(bag.FindObserverWindow(500, true), FakeWindow(3));
  EXPECT_EQ(bag.FindObserverWindow(500, false), nullptr);

  // A locked mark written by a panel survives the next rebuild and is announced.
  bag.FindEntryByItemId(12)->mark = 1;
  bag.NotifyObservers(12);
  bag.Rebuild();
  EXPECT_EQ(bag.FindEntryByItemId(12)->mark, 1);
  EXPECT_EQ(group.CommitChanges(), 1);

  // An inactive group marks nothing and finds nothing.
  group.SetActive(false);
  bag.NotifyAll();
  EXPECT_EQ(group.CommitChanges(), 0);
  EXPECT_EQ(bag.FindObserverWindow(7, false), nullptr);
  group.SetActive(true);
  bag.RefreshObservers();
  EXPECT_EQ(group.GetRedrawCount(), 1u);
}
