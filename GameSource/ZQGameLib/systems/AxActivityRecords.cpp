/*
 * Reads one weekend activity row for the scripts without owning it. A handle finds its row by id
 * once, when built; from then on each getter goes through Row(), which repeats the lookup and
 * yields the row only if the table still returns the same address. Without a row a getter answers
 * with a fixed fallback, so callers need no null check.
 */
#include "GameSource/ZQGameLib/systems/AxActivityRecords.h"

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

namespace {

const AxWeekendActivityTable* WeekendTable() { return FindStoredTable<AxWeekendActivityTable>(); }

}  // namespace

AxWeekendActivity::AxWeekendActivity(int32_t activityId) : m_id(activityId) {
  const AxWeekendActivityTable* table = WeekendTable();
  m_row = table ? table->FindRow(activityId) : nullptr;
}

// The held pointer is only compared here, not read, because the row may be gone once its table is
// replaced. A new table that holds the same id at another address still yields null: the handle
// does not bind itself again.
const tagRES_WEEKEND_ACTIVITY* AxWeekendActivity::Row() const {
  if (!m_row) return nullptr;
  const AxWeekendActivityTable* table = WeekendTable();
  return table && table->FindRow(m_id) == m_row ? m_row : nullptr;
}

int32_t AxWeekendActivity::GetId() const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row ? row->id : -1;
}

const char* AxWeekendActivity::GetIcon() const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row ? row->icon.Get() : "";
}

const char* AxWeekendActivity::GetDesc() const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row ? row->desc.Get() : "";
}

const char* AxWeekendActivity::GetName() const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row ? row->name.Get() : "";
}

const char* AxWeekendActivity::GetTips() const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row ? row->tips.Get() : "";
}

const char* AxWeekendActivity::GetInstrDesc() const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row ? row->instrDesc.Get() : "";
}

int32_t AxWeekendActivity::GetInstrType() const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row ? row->instrType : 0;
}

int32_t AxWeekendActivity::GetInstrArg() const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row ? row->instrArg : -1;
}

bool AxWeekendActivity::IsExpected() const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row && row->expected != 0;
}

int32_t AxWeekendActivity::GetLowLevelLimit() const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row ? row->lowLevel : -1;
}

int32_t AxWeekendActivity::GetHighLevelLimit() const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row ? row->highLevel : -1;
}

int32_t AxWeekendActivity::GetType() const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row ? row->type : 0;
}

// The range is tested before the array is read: index 4 gives the last parameter, 5 gives -1. A
// stored -1 looks the same as no parameter.
int32_t AxWeekendActivity::GetParam(int32_t index) const {
  const tagRES_WEEKEND_ACTIVITY* row = Row();
  return row && index >= 0 && index < kParamCount ? row->params[index] : -1;
}
