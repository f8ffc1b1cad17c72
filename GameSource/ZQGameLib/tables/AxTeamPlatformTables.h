// Team platform tables: the experiences players sign up for (69) and the platform's one
// configuration record (71) with the two penalty buffs.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// An experience (table 69).
struct tagRES_TEAM_PLATFORM_UE {
  int32_t id;  // only ids above 0 are indexed
  int32_t field4;
  GeRbinText groupText;
  GeRbinText name;
  int32_t field16;
  int32_t minLevel;
  int32_t field24;
  GeRbinText desc;
  using Fields = GeRbinFields<&tagRES_TEAM_PLATFORM_UE::id, &tagRES_TEAM_PLATFORM_UE::field4,
                              &tagRES_TEAM_PLATFORM_UE::groupText, &tagRES_TEAM_PLATFORM_UE::name,
                              &tagRES_TEAM_PLATFORM_UE::field16, &tagRES_TEAM_PLATFORM_UE::minLevel,
                              &tagRES_TEAM_PLATFORM_UE::field24, &tagRES_TEAM_PLATFORM_UE::desc>;
};

// The platform's configuration (table 71).
struct tagRES_TEAM_PLATFORM_BASIC_CFG {
  int32_t field0;
  int32_t firstBuffId;
  int32_t secondBuffId;
  using Fields = GeRbinFields<&tagRES_TEAM_PLATFORM_BASIC_CFG::field0, &tagRES_TEAM_PLATFORM_BASIC_CFG::firstBuffId,
                              &tagRES_TEAM_PLATFORM_BASIC_CFG::secondBuffId>;
};

class AxTeamPlatformTable : public GeDataTable<tagRES_TEAM_PLATFORM_UE, 69> {
public:
  ~AxTeamPlatformTable() override;
  // Every record with an id above 0 under its id; the first of an id wins. Always true.
  bool BuildIndex() override;
  const tagRES_TEAM_PLATFORM_UE* FindRecord(int32_t id) const { return m_records.FindRecord(id); }
  // The texts of an experience; "" when the id is absent.
  std::string GetGroupText(int32_t id) const;
  std::string GetName(int32_t id) const;
  std::string GetDesc(int32_t id) const;
  // The indexed experiences whose minimum level is at most the level, by group text, each group
  // in the table's order.
  std::map<std::string, std::vector<const tagRES_TEAM_PLATFORM_UE*>> BuildByLevel(int32_t level) const;

protected:
  void ClearIndex() override { m_records.Clear(); }

private:
  GeOrderedRecordIndex<tagRES_TEAM_PLATFORM_UE, int32_t> m_records;
};

class AxTeamPlatformConfigTable : public GeDataTable<tagRES_TEAM_PLATFORM_BASIC_CFG, 71> {
public:
  ~AxTeamPlatformConfigTable() override;
  // Keeps the first record (none for an empty table). Always true.
  bool BuildIndex() override;
  // -1 without a configuration record.
  int32_t GetFirstBuffId() const { return m_config ? m_config->firstBuffId : -1; }
  int32_t GetSecondBuffId() const { return m_config ? m_config->secondBuffId : -1; }

protected:
  void ClearIndex() override { m_config = nullptr; }

private:
  const tagRES_TEAM_PLATFORM_BASIC_CFG* m_config = nullptr;
};
