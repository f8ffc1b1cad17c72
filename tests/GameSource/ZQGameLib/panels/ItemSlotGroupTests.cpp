// The item-slot group bound to the player's bag: a bag-info body and a full item list applied the
// way the handlers apply them, then the bag's counts, destinations and the group's marks agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <memory>

#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "ui/framework/GeContainer.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"

using namespace itemtest;

namespace {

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
  std::vector<std::unique_ptr<GeContainer>> windows;
  std::vector<GeContainer*> slots;
  for (const char* name : {"a", "b", "c"}) {
    windows.push_back(std::make_unique<GeContainer>(name));
    slots.push_back(windows.back().get());
  }
  auto group = std::make_unique<ZQItemSlotGroup>();
  ASSERT_TRUE(group->Bind(slots, &bag, AX_TIPS_CONTAINER_NORMAL));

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
  // The goods bag panel shows items 11 and 12 in slots 0 and 1; the equipment panel item 10.
  group->SetSlotItem(0, 11);
  group->SetSlotItem(1, 12);
  EXPECT_TRUE(group->SetSlotItem(2, 10));
  EXPECT_TRUE(group->CommitChanges());
  EXPECT_FALSE(group->CommitChanges()) << "nothing pending";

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

  // A locked mark written by a panel survives the next rebuild and is announced to the slot.
  bag.FindEntryByItemId(12)->mark = 1;
  bag.NotifyObservers(12);
  bag.Rebuild();
  EXPECT_EQ(bag.FindEntryByItemId(12)->mark, 1);
  EXPECT_TRUE(group->IsMarked(1));
  EXPECT_FALSE(group->IsMarked(0));
  const uint32_t before = group->GetFullRedraws();
  EXPECT_TRUE(group->CommitChanges());
  EXPECT_EQ(group->GetFullRedraws(), before + 1);

  // SetAllLocked tells the bag only of entries whose byte changes: 11 and 10, not 12.
  const uint32_t changes = bag.GetChangeCount();
  group->SetAllLocked(true);
  EXPECT_EQ(bag.GetChangeCount(), changes + 2);
  group->SetAllLocked(true);
  EXPECT_EQ(bag.GetChangeCount(), changes + 2);

  // A destroyed group is never told again.
  group.reset();
  bag.NotifyAll();
  bag.RefreshObservers();
  EXPECT_EQ(bag.FindObserverWindow(7, false), nullptr);
}
