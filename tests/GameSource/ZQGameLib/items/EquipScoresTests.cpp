// What items derive from the tables once: sale prices, equipment display text, scores and the
// repair price.
#include <gtest/gtest.h>

#include <vector>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"

using namespace itemtest;

namespace {

ITEM_PRO EquipRecord(int32_t table, uint32_t durability, uint8_t enhance = 0, uint32_t set = 0) {
  NORMAL_EQUIP_PRO e{};
  e.durability = durability;
  e.enhance_level = enhance;
  e.set_id = set;
  return ItemProWriter().TypeId(uint32_t(table)).Equip(e).Record();
}

// A repair row for (level, attribute count 0): base 10000, the factor of part 1, and the given
// career factor for career 0.
std::vector<int32_t> RepairRow(int32_t level, uint16_t partFactor, int32_t careerFactor = 0) {
  std::vector<int32_t> row(50, 0);
  row[0] = level;
  row[1] = 0;
  row[2] = 10000;
  row[3] = partFactor;  // the 16-bit factor of part 1 at byte 12
  row[13] = careerFactor;
  return row;
}

TEST(EquipPrices, RepairCostsWhatTheLostDurabilityIsWorth) {
  ItemTables t;
  // 11: part 1, level 4, maximum 128; 12: level 5 (no repair row); 13: maximum 0.
  t.LoadEquip({{11, "盔", 0, 1, 1, 4, 128}, {12, "甲", 0, 1, 1, 5, 128}, {13, "靴", 0, 1, 1, 4, 0}});
  t.LoadNumbered<AxEquipRepairPrice>({RepairRow(4, 200, 5000)});
  t.MainPlayer(0, 10);
  const struct {
    int32_t table;
    uint32_t durability;
    int32_t price;
  } cases[] = {
      {11, 128, 0},  // full
      {11, 127, 2},  // 1.5 x 1/128 x 200
      {11, 64, 150},
      {11, 0, 300},
      {12, 50, 0},   // no repair row
      {13, 0, 0},    // a maximum of 0 divides nothing
  };
  for (const auto& c : cases) {
    const GeEquipData equip(EquipRecord(c.table, c.durability));
    EXPECT_EQ(equip.CalcRepairPrice(), c.price) << c.table << " " << c.durability;
  }
  t.LoadNumbered<AxEquipRepairPrice>({RepairRow(4, 1)});
  EXPECT_EQ(GeEquipData(EquipRecord(11, 127)).CalcRepairPrice(), 1) << "any loss costs at least 1";
  EXPECT_EQ(GeEquipData(11).CalcRepairPrice(), 0) << "built from a table id: full durability";
  EXPECT_EQ(GeEquipData(11).GetEndure(), 128);
}

TEST(EquipPrices, SalePricesMultiplyInSixtyFourBits) {
  ItemTables t;
  t.LoadGoods({{20, "金条"}});
  t.LoadNumbered<AxGoodsSalePriceTable>({{20, 3, 2000000, 5000}});
  const GeGoodsData goods(20);
  EXPECT_EQ(goods.GetMoneyKind(), 3);
  EXPECT_EQ(goods.GetSalePrice(), 1000000);
  EXPECT_EQ(GeGoodsData(21).GetSalePrice(), 0) << "no price row";

  EquipRow spearRow{30, "枪", 1, 4, 1, 6};
  spearRow.equipType = 10;
  t.LoadEquip({spearRow});
  t.LoadNumbered<AxEquipSalePriceTable>({{6, 9, 1, 0, 2, 300000, 20000}});  // type 10 counts as 9
  const GeEquipData spear(30);
  EXPECT_EQ(spear.GetMoneyKind(), 2);
  EXPECT_EQ(spear.GetSalePrice(), 600000);
}

TEST(EquipNames, EnhanceSuffixAndSetNameFrameTheTemplateName) {
  ItemTables t;
  t.LoadEquip({{40, "青锋剑"}});
  auto sets = tabletest::StoredTables::Writer<AxDataEquipSet>();
  const size_t r = sets.AddRecord();
  sets.PutI32(r, 0, 9);
  sets.PutText(r, 4, "天罡");
  t.tables.Load<AxDataEquipSet>(sets);
  EXPECT_EQ(GeEquipData(EquipRecord(40, 1)).GetDisplayName(), "青锋剑");
  EXPECT_EQ(GeEquipData(EquipRecord(40, 1, 3)).GetDisplayName(), "青锋剑 +3");
  EXPECT_EQ(GeEquipData(EquipRecord(40, 1, 3, 9)).GetDisplayName(), "[天罡]青锋剑 +3");
  EXPECT_EQ(GeEquipData(EquipRecord(40, 1, 0, 8)).GetDisplayName(), "青锋剑") << "a set the table does not name";
  EXPECT_EQ(GeEquipData(EquipRecord(40, 1, 3, 9)).GetName(), "") << "no script: the empty name";
}

TEST(EquipScores, EnhancingRaisesTheEnhancedScoreOnly) {
  ItemTables t;
  // Career 1, part 2, quality 3, attribute level 6.
  t.LoadEquip({{50, "戟", 1, 2, 3, 6}, {51, "冠", 7, 2, 3, 6}});
  // Score = level x factor / 10000 + base / 10000: level x 2 + 10.
  t.LoadNumbered<EquipBaseGSTable>({{1, 2, 3, 100000, 20000}});
  // Enhance levels 1..15 map to score levels 7..21 (less 1: 6..20).
  std::vector<int32_t> mapping{1, 2, 6};
  for (int32_t e = 1; e <= 15; ++e) mapping.push_back(6 + e);
  t.LoadNumbered<AxResEquipmentLevelMapping>({mapping});

  GeEquipData equip(EquipRecord(50, 1));
  EXPECT_FLOAT_EQ(equip.GetBaseScore(), 20.0f);      // level 5
  EXPECT_FLOAT_EQ(equip.GetEnhancedScore(), 20.0f);  // enhance 0: the attribute level less 1
  equip.SetEnhanceLevel(4);
  EXPECT_FLOAT_EQ(equip.GetEnhancedScore(), 28.0f);  // mapped 10, level 9
  EXPECT_FLOAT_EQ(equip.GetBaseScore(), 20.0f);
  EXPECT_EQ(equip.GetDisplayName(), "戟 +4");
  EXPECT_EQ(equip.GetScoreLevel(), 9);

  const GeEquipData other(EquipRecord(51, 1));
  EXPECT_FLOAT_EQ(other.CalcStaticScore(5, true), 0.0f) << "career 7 is outside 0..4";
  EXPECT_FLOAT_EQ(other.GetEnhancedScore(), 0.0f);
}

}  // namespace
