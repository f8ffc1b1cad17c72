#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"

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
  for (int32_t level = 1; level <= kMaxLevel; ++level)
    if (!Find(kind, level)) return level - 1;
  return kMaxLevel;
}
