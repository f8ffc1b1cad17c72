// The shop panel's price of repairing all equipment: what the worn, carried and materials-bag
// equipment of the main player costs to repair, nothing else.
#include <gtest/gtest.h>

#include <vector>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelShop.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"

namespace {

// A repair row for level 4 and no attributes: base 10000, part 1's factor 200, career 0's 5000.
std::vector<int32_t> ShopRepairRow() {
  std::vector<int32_t> row(50, 0);
  row[0] = 4;
  row[2] = 10000;
  row[3] = 200;
  row[13] = 5000;
  return row;
}

TEST(ShopRepairPrice, SumsTheEquipmentOfTheWornCarriedAndMaterialsSlots) {
  itemtest::ItemTables t;
  // Part 1, level 4, maximum durability 128: 150 at durability 64, 300 at 0.
  t.LoadEquip({{11, "盔", 0, 1, 1, 4, 128}});
  t.LoadNumbered<AxEquipRepairPrice>({ShopRepairRow()});
  t.MainPlayer(0, 10);
  ZQItemManager manager;
  SetItemManager(&manager);
  auto* bag = new GeBagInfoData();
  t.tables.Store().Add(6, itemtest::ItemTables::kPlayer, bag);
  ZQUIPanelShop shop;
  shop.UpdateRepairPrice();
  EXPECT_EQ(shop.GetRepairPrice(), 0u) << "an empty bag";
  uint64_t guid = 0x100;
  const auto put = [&](int32_t slot, uint32_t durability) {
    NORMAL_EQUIP_PRO e{};
    e.durability = durability;
    ZQItem* item = manager.AddItem(ItemProWriter().TypeId(11).Equip(e).Guid(++guid).Record(), 27);
    ASSERT_NE(item, nullptr);
    item->SetSlot(slot);
    bag->SetItem(item);
  };
  put(3, 64);     // worn
  put(40, 128);   // carried, whole
  put(155, 0);    // the last materials slot
  put(160, 0);    // a mount slot: not repaired here
  shop.UpdateRepairPrice();
  EXPECT_EQ(shop.GetRepairPrice(), 450u);
  bag->ReleaseAll();
  SetItemManager(nullptr);
}

}  // namespace
