// The scripts' reads of the family tables: building fields by kind and level, the monster's
// levels with its name and look from the monster table, the totem-watching cost, and the missing
// answers without tables or rows.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/AxGameScript/export/AxExportFamily.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

namespace {

using tabletest::StoredTables;

// Turns a null answer into the text "(null)", because building a std::string from a null pointer
// is undefined; "no row" can then be compared like any other text.
std::string Text(const char* text) { return text ? text : "(null)"; }

TEST(ExportFamily, ScriptsReadBuildingsMonstersAndLimits) {
  StoredTables tables;
  // These reads come before the first Load, so they pin the answers without tables: 0 for numbers,
  // null for texts and an empty name in the struct.
  EXPECT_EQ(AxGetFamilyMaxLevel(1), 0) << "no table";
  EXPECT_EQ(Text(AxGetFamilyBuildingName(1, 1)), "(null)");
  EXPECT_EQ(AxGetFamilyWatchTotemCost(), 0);
  EXPECT_EQ(GetFamilyMonsterMaxLv(), 0);
  EXPECT_EQ(AxGetFamilyMonsterStruct(1).name, "");

  auto buildings = StoredTables::Writer<AxFamilyBuildingLevelupInfoTable>();
  for (int level : {1, 2}) {
    const size_t r = buildings.AddRecord();
    buildings.PutI32(r, 0, 3);
    buildings.PutText(r, 4, "练功房");
    buildings.PutI32(r, 8, level);
    // The value encodes both level and byte offset, so a read from the wrong row or column shows.
    // Level 2 at byte 16 holds 216, level 1 holds 116 there.
    for (int at = 12; at <= 32; at += 4) buildings.PutI32(r, at, level * 100 + at);
    buildings.PutText(r, 36, "修炼之所");
  }
  tables.Load<AxFamilyBuildingLevelupInfoTable>(buildings);
  EXPECT_EQ(AxGetFamilyMaxLevel(3), 2);
  EXPECT_EQ(Text(AxGetFamilyBuildingName(3, 2)), "练功房");
  EXPECT_EQ(Text(AxGetFamilyBuildingDesc(3, 1)), "修炼之所");
  EXPECT_EQ(Text(AxGetFamilyBuildingDesc(3, 3)), "(null)");
  // The getters must stay in the order of their columns, since the loop derives the expected value
  // from the index: i = 3 is byte 24 and expects 224.
  const int values[] = {AxGetFamilyBuildingMoney(3, 2),   AxGetFamilyBuildingIron(3, 2),
                        AxGetFamilyBuildingExp(3, 2),     AxGetFamilyBuildingLevelLimit(3, 2),
                        AxGetFamilyBuildingCapital(3, 2), AxGetFamilyBuildingFort(3, 2)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(values[i], 200 + 12 + 4 * i) << "field at byte " << 12 + 4 * i;
  EXPECT_EQ(AxGetFamilyBuildingFort(4, 1), 0);

  auto monsters = StoredTables::Writer<GeMonsterTypeData>();
  const size_t m = monsters.AddRecord();
  monsters.PutI32(m, 0, 900);
  monsters.PutText(m, 4, "守护兽");
  monsters.PutI32(m, 12, 4100);
  tables.Load<GeMonsterTypeData>(monsters);
  auto levels = StoredTables::Writer<AxFamilyMonsterTable>();
  for (int level : {1, 2}) {
    const size_t r = levels.AddRecord();
    levels.PutI32(r, 0, level);
    // Level 1 names monster 900, which was loaded above; level 2 names 901, which has no row
    // there, so its name and look stay empty.
    levels.PutI32(r, 4, level == 1 ? 900 : 901);
    levels.PutI32(r, 8, level + 4);
    levels.PutText(r, 12, "第" + std::to_string(level) + "级");
    levels.PutI32(r, 16, level * 50);
  }
  tables.Load<AxFamilyMonsterTable>(levels);
  EXPECT_EQ(GetFamilyMonsterMaxLv(), 2);
  const SCRIPT_EXPORT_FAMILY_MONSTER first = AxGetFamilyMonsterStruct(1);
  EXPECT_EQ(first.familylevel, 5);
  EXPECT_EQ(first.requiredpoint, 50);
  EXPECT_EQ(first.desc, "第1级");
  EXPECT_EQ(first.name, "守护兽");
  EXPECT_EQ(first.appearid, 4100);
  const SCRIPT_EXPORT_FAMILY_MONSTER second = AxGetFamilyMonsterStruct(2);
  EXPECT_EQ(second.name, "") << "a monster the monster table lacks";
  EXPECT_EQ(second.appearid, 0);
  // Only levels 1 and 2 have rows, so level 3 answers a zeroed struct.
  EXPECT_EQ(AxGetFamilyMonsterStruct(3).familylevel, 0);

  auto limits = StoredTables::Writer<AxFamilyLimitCfgTable>();
  limits.PutI32(limits.AddRecord(), 4, 2500);
  tables.Load<AxFamilyLimitCfgTable>(limits);
  EXPECT_EQ(AxGetFamilyWatchTotemCost(), 2500);
}

}  // namespace
