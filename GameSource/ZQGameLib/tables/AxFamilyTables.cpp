/*
 * Builds the lookups of the family tables and formats a line of their record counts. Monster
 * levels use an integer index and buildings a combined kind and level key, both pointing at the
 * tables' own rows, while the other tables have no index here.
 */
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"

#include <cstdio>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

AxFamilyMonsterTable::~AxFamilyMonsterTable() = default;
AxFamilyScarTable::~AxFamilyScarTable() = default;
AxFamilyBuildingLevelupInfoTable::~AxFamilyBuildingLevelupInfoTable() = default;
AxFamilyLimitCfgTable::~AxFamilyLimitCfgTable() = default;
AxFamilyAutoAcceptTask::~AxFamilyAutoAcceptTask() = default;
AxFamilyChallengeCfgTable::~AxFamilyChallengeCfgTable() = default;

bool AxFamilyMonsterTable::BuildIndex() {
  return m_index.Build(m_rows, m_count, sizeof(tagFAMILY_MONSTER_LEVELUP), [](const void* row) {
    return static_cast<const tagFAMILY_MONSTER_LEVELUP*>(row)->level;
  });
}

bool AxFamilyBuildingLevelupInfoTable::BuildIndex() {
  m_index.Clear();
  for (const tagFAMILY_BUILDING_CFG& row : *this) m_index.AddFirst(KeyOf(row.kind, row.level), &row);
  return true;
}

int32_t AxFamilyBuildingLevelupInfoTable::GetMaxLevel(int32_t kind) const {
  // Stops at the first gap: with levels 1, 2 and 4 present the result is 2.
  for (int32_t level = 1; level <= kMaxLevel; ++level)
    if (!Find(kind, level)) return level - 1;
  return kMaxLevel;
}

namespace {

template <class C>
int32_t StoredCount() {
  // A table that is not stored counts as 0, just like an empty one.
  const C* table = FindStoredTable<C>();
  return table ? table->GetCount() : 0;
}

}  // namespace

std::string FamilyTableCounts() {
  char line[200];
  // The fixed text takes 95 characters and six numbers at most 66, so the line fits its 200 bytes.
  std::snprintf(line, sizeof line,
                "Family tables: %d building levels, %d monster levels, %d limit, %d auto task, %d challenge, %d scar records",
                int(StoredCount<AxFamilyBuildingLevelupInfoTable>()), int(StoredCount<AxFamilyMonsterTable>()),
                int(StoredCount<AxFamilyLimitCfgTable>()), int(StoredCount<AxFamilyAutoAcceptTask>()),
                int(StoredCount<AxFamilyChallengeCfgTable>()), int(StoredCount<AxFamilyScarTable>()));
  return line;
}
