// The weekend activities' calendar (table 248, "res_weekend_activity_config.rbin"): rows of a date
// text ("year/month/day") and five activity ids, indexed by the low 32 bits of the date's value;
// a later row of the same date replaces an earlier one. The activities themselves (table 249,
// "res_weekend_activity.rbin"): 72-byte rows keyed by the activity id.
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

// A weekend activity (table 249): its id, the player levels it allows, its texts, the instruction's
// kind and argument, the expected flag, its kind and five parameters (byte 44 is not read).
struct tagRES_WEEKEND_ACTIVITY {
  static constexpr int kParams = 5;
  int32_t id;
  int32_t lowLevel;
  int32_t highLevel;
  GeRbinText name;
  GeRbinText icon;
  GeRbinText desc;
  GeRbinText instrDesc;
  int32_t instrType;
  int32_t instrArg;
  GeRbinText tips;
  int32_t expected;
  GeRbinSkip<4> unread44;
  int32_t type;
  int32_t params[kParams];
  using R = tagRES_WEEKEND_ACTIVITY;
  using Fields = GeRbinFields<&R::id, &R::lowLevel, &R::highLevel, &R::name, &R::icon, &R::desc, &R::instrDesc,
                              &R::instrType, &R::instrArg, &R::tips, &R::expected, &R::unread44, &R::type, &R::params>;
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
