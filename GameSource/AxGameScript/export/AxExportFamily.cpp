/*
 * Answers the scripts' questions about family buildings, the family monster and the totem-watching
 * cost from the stored tables. Building reads go through one row lookup by kind and level, and the
 * number getters add a field picker and the 0 for a missing row. Each call looks its table up
 * afresh, so no state is kept between calls. A building's texts come back as the row's own
 * pointers, while the monster record copies its texts into strings.
 */
#include "GameSource/AxGameScript/export/AxExportFamily.h"

#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

namespace {

constexpr int32_t kMonsterKind = 0;

const tagFAMILY_BUILDING_CFG* Building(int32_t building, int32_t level) {
  const auto* table = FindStoredTable<AxFamilyBuildingLevelupInfoTable>();
  return table ? table->Find(building, level) : nullptr;
}

// The picker runs only on a row that was found, so the lambdas below read their field without a
// check. A 0 may therefore mean a missing row or a field that holds 0.
template <class F>
int32_t BuildingValue(int32_t building, int32_t level, F field) {
  const tagFAMILY_BUILDING_CFG* row = Building(building, level);
  return row ? field(*row) : 0;
}

}  // namespace

int32_t AxGetFamilyMaxLevel(int32_t building) {
  const auto* table = FindStoredTable<AxFamilyBuildingLevelupInfoTable>();
  return table ? table->GetMaxLevel(building) : 0;
}

const char* AxGetFamilyBuildingName(int32_t building, int32_t level) {
  const tagFAMILY_BUILDING_CFG* row = Building(building, level);
  return row ? row->name.Get() : nullptr;
}

const char* AxGetFamilyBuildingDesc(int32_t building, int32_t level) {
  const tagFAMILY_BUILDING_CFG* row = Building(building, level);
  return row ? row->desc.Get() : nullptr;
}

int32_t AxGetFamilyBuildingMoney(int32_t building, int32_t level) {
  return BuildingValue(building, level, [](const tagFAMILY_BUILDING_CFG& r) { return r.money; });
}
int32_t AxGetFamilyBuildingIron(int32_t building, int32_t level) {
  return BuildingValue(building, level, [](const tagFAMILY_BUILDING_CFG& r) { return r.iron; });
}
int32_t AxGetFamilyBuildingExp(int32_t building, int32_t level) {
  return BuildingValue(building, level, [](const tagFAMILY_BUILDING_CFG& r) { return r.exp; });
}
int32_t AxGetFamilyBuildingLevelLimit(int32_t building, int32_t level) {
  return BuildingValue(building, level, [](const tagFAMILY_BUILDING_CFG& r) { return r.levelLimit; });
}
int32_t AxGetFamilyBuildingCapital(int32_t building, int32_t level) {
  return BuildingValue(building, level, [](const tagFAMILY_BUILDING_CFG& r) { return r.capital; });
}
int32_t AxGetFamilyBuildingFort(int32_t building, int32_t level) {
  return BuildingValue(building, level, [](const tagFAMILY_BUILDING_CFG& r) { return r.fort; });
}

// Takes no key: the cost is read from the table's first record.
int32_t AxGetFamilyWatchTotemCost() {
  const auto* table = FindStoredTable<AxFamilyLimitCfgTable>();
  const tagFAMILY_LIMIT_CFG* first = table ? table->GetRecords() : nullptr;
  return first ? first->watchTotemCost : 0;
}

SCRIPT_EXPORT_FAMILY_MONSTER AxGetFamilyMonsterStruct(int32_t level) {
  SCRIPT_EXPORT_FAMILY_MONSTER out;
  const auto* table = FindStoredTable<AxFamilyMonsterTable>();
  const tagFAMILY_MONSTER_LEVELUP* row = table ? table->FindRow(level) : nullptr;
  if (!row) return out;
  out.familylevel = row->familyLevel;
  out.requiredpoint = row->requiredPoint;
  out.desc = row->desc.Get();
  // The row holds only the monster's id; name and appearance come from the NPC tables by the same
  // kind and id.
  out.name = AxNpcTableProvider::GetName(kMonsterKind, row->monsterId);
  out.appearid = AxNpcTableProvider::GetAppearId(kMonsterKind, row->monsterId);
  return out;
}

// The row count serves as the top level, which holds while the table has one row for each level
// from 1.
int32_t GetFamilyMonsterMaxLv() {
  const auto* table = FindStoredTable<AxFamilyMonsterTable>();
  return table ? table->GetCount() : 0;
}
