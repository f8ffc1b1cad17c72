#include "GameSource/ZQGameLib/tables/AxTeamPlatformTables.h"

AxTeamPlatformTable::~AxTeamPlatformTable() = default;

bool AxTeamPlatformTable::BuildIndex() {
  m_records.Clear();
  for (const tagRES_TEAM_PLATFORM_UE& row : *this)
    if (row.id > 0) m_records.AddFirst(row.id, &row);
  return true;
}

std::string AxTeamPlatformTable::GetGroupText(int32_t id) const {
  const tagRES_TEAM_PLATFORM_UE* row = FindRecord(id);
  return row ? row->groupText.Get() : "";
}

std::string AxTeamPlatformTable::GetName(int32_t id) const {
  const tagRES_TEAM_PLATFORM_UE* row = FindRecord(id);
  return row ? row->name.Get() : "";
}

std::string AxTeamPlatformTable::GetDesc(int32_t id) const {
  const tagRES_TEAM_PLATFORM_UE* row = FindRecord(id);
  return row ? row->desc.Get() : "";
}

std::map<std::string, std::vector<const tagRES_TEAM_PLATFORM_UE*>> AxTeamPlatformTable::BuildByLevel(int32_t level) const {
  std::map<std::string, std::vector<const tagRES_TEAM_PLATFORM_UE*>> groups;
  for (const tagRES_TEAM_PLATFORM_UE& row : *this)
    if (row.id > 0 && FindRecord(row.id) == &row && row.minLevel <= level) groups[row.groupText.Get()].push_back(&row);
  return groups;
}

AxTeamPlatformConfigTable::~AxTeamPlatformConfigTable() = default;

bool AxTeamPlatformConfigTable::BuildIndex() {
  m_config = begin() != end() ? &*begin() : nullptr;
  return true;
}
