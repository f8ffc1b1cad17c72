// The weekend activities' calendar (table 248, "res_weekend_activity_config.rbin"): rows of a date
// text ("year/month/day") and five activity ids, indexed by the low 32 bits of the date's value;
// a later row of the same date replaces an earlier one.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"

struct tagRES_WEEKEND_ACTIVITY_CONFIG {
  static constexpr int kActivities = 5;
  GeRbinText date;
  int32_t activityIds[kActivities];
  using R = tagRES_WEEKEND_ACTIVITY_CONFIG;
  using Fields = GeRbinFields<&R::date, &R::activityIds>;
};

class AxWeekendActivityConfigTable : public GeDataTable<tagRES_WEEKEND_ACTIVITY_CONFIG, 248> {
public:
  ~AxWeekendActivityConfigTable() override;
  bool BuildIndex() override;
  // The row whose date key is `key`; null without one.
  const tagRES_WEEKEND_ACTIVITY_CONFIG* FindByKey(uint32_t key) const;
  // The positive activity ids of the date's row, in row order; empty without a row.
  std::vector<int32_t> GetActivityIds(uint32_t key) const;

protected:
  void ClearIndex() override { m_byDate.clear(); }

private:
  std::map<uint32_t, const tagRES_WEEKEND_ACTIVITY_CONFIG*> m_byDate;
};
