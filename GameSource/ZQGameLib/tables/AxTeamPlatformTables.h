// Team platform tables: the experiences players sign up for (69), their opening times (70) and the
// platform's one configuration record (71) with the two penalty buffs.
#pragma once
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

class AxTPTimeDayRegion;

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

// An experience's opening times (table 70): the window kind (1 daily, 2 weekly, 3 monthly, 4
// yearly) and eight pairs of start and end texts.
struct tagRES_TEAM_PLATFORM_UE_TIME_CFG {
  int32_t id;  // the experience (table 69)
  int32_t kind;
  GeRbinText texts[16];  // start k at 2k, end k at 2k + 1
  using Fields = GeRbinFields<&tagRES_TEAM_PLATFORM_UE_TIME_CFG::id, &tagRES_TEAM_PLATFORM_UE_TIME_CFG::kind,
                              &tagRES_TEAM_PLATFORM_UE_TIME_CFG::texts>;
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
  using Groups = std::map<std::string, std::vector<const tagRES_TEAM_PLATFORM_UE*>>;
  // Appends the indexed experiences whose minimum level is at most the level to the lists of
  // their group texts, in ascending id.
  void CollectByLevel(int32_t level, Groups& groups) const;

protected:
  void ClearIndex() override { m_records.Clear(); }

private:
  GeOrderedRecordIndex<tagRES_TEAM_PLATFORM_UE, int32_t> m_records;
};

class AxTeamPlatformTimeTable : public GeDataTable<tagRES_TEAM_PLATFORM_UE_TIME_CFG, 70> {
public:
  AxTeamPlatformTimeTable();
  ~AxTeamPlatformTimeTable() override;
  // Per experience its windows, ordered; records of one id share the list. Always true.
  bool BuildIndex() override;
  // Whether the experience is closed now (local time), with the text of its next window; false
  // for an experience without windows.
  bool IsNotInTime(int32_t id, std::string& text) const;
  // The same at a given local time.
  bool IsNotInTimeAt(int32_t id, const std::tm& now, std::string& text) const;
  size_t WindowCount(int32_t id) const;

protected:
  void ClearIndex() override;

private:
  std::map<int32_t, std::vector<std::unique_ptr<AxTPTimeDayRegion>>> m_windows;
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
