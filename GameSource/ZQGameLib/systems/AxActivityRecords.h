// Activity records of the scripts: a weekend activity seen through its row of table 249.
#pragma once
#include <cstdint>

struct tagRES_WEEKEND_ACTIVITY;

// One reference to a row of the weekend activity table, or to none. The row is read only while
// the table held now still holds it (a replaced table leaves a handle on no row).
class AxWeekendActivity {
public:
  static constexpr int32_t kParamCount = 5;

  AxWeekendActivity() = default;
  // The row of the id in table 249; none without the table or the id.
  explicit AxWeekendActivity(int32_t activityId);

  // -1 without a row.
  int32_t GetId() const;
  // "" without a row.
  const char* GetIcon() const;
  const char* GetDesc() const;
  const char* GetName() const;
  const char* GetTips() const;
  const char* GetInstrDesc() const;
  // 0 without a row.
  int32_t GetInstrType() const;
  // -1 without a row.
  int32_t GetInstrArg() const;
  bool IsExpected() const;
  int32_t GetLowLevelLimit() const;
  int32_t GetHighLevelLimit() const;
  int32_t GetType() const;
  // -1 without a row or for an index outside 0..4.
  int32_t GetParam(int32_t index) const;
  int32_t GetParamCount() const { return kParamCount; }

private:
  const tagRES_WEEKEND_ACTIVITY* Row() const;
  // The row as found, and the id it was found by (the row is not read to check it).
  const tagRES_WEEKEND_ACTIVITY* m_row = nullptr;
  int32_t m_id = 0;
};
