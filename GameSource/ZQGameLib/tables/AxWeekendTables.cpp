/*
 * Indexes the weekend calendar by parsed date and lists a date's activities.
 */
#include "GameSource/ZQGameLib/tables/AxWeekendTables.h"

#include "engine/util/DateTime.h"

AxWeekendActivityConfigTable::~AxWeekendActivityConfigTable() = default;

bool AxWeekendActivityConfigTable::BuildIndex() {
  ClearIndex();
  for (const tagRES_WEEKEND_ACTIVITY_CONFIG& row : *this) {
    const char* text = TextAt(row.date);
    const DateTime date(text ? text : "", "%d/%d/%d");
    // Lookups must cut their date value to 32 bits in the same way, or they miss the row.
    m_byDate[uint32_t(date.GetValue())] = &row;
  }
  return true;
}

const tagRES_WEEKEND_ACTIVITY_CONFIG* AxWeekendActivityConfigTable::FindByKey(uint32_t key) const {
  const auto it = m_byDate.find(key);
  return it == m_byDate.end() ? nullptr : it->second;
}

std::vector<int32_t> AxWeekendActivityConfigTable::GetActivityIds(uint32_t key) const {
  std::vector<int32_t> ids;
  // Slots of 0 or less are dropped, so 5, 0, 7 gives 5, 7 and list positions may differ from the
  // row's slots.
  if (const tagRES_WEEKEND_ACTIVITY_CONFIG* row = FindByKey(key))
    for (int32_t id : row->activityIds)
      if (id > 0) ids.push_back(id);
  return ids;
}
