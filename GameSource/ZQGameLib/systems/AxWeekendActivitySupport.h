// The weekend activities: the ids of a date (table 248), the online-time query (2251) and the
// chest claim (2253), and the mask of opened chests the server's answers carry.
#pragma once
#include <cstdint>
#include <vector>

class DateTime;

// Bit i set: chest i opened.
struct AxWeekendActivityCompleteMask {
  AxWeekendActivityCompleteMask() = default;
  explicit AxWeekendActivityCompleteMask(uint32_t bits) : mask(bits) {}
  uint32_t mask = 0;
  // Whether bit i is set; false for an index outside 0..31 (the mask holds 32 chests).
  bool IsCompleted(int32_t index) const { return index >= 0 && index < 32 && (mask >> uint32_t(index) & 1u) != 0; }
};

// The positive activity ids of the calendar row of the date (the low 32 bits of its value);
// empty without the table or the row.
std::vector<int32_t> AxGetWeekendActivityIds(const DateTime& date);
// 2251: act_id and client_ts, the current time in seconds. A failed send writes an "Assert" line.
bool AxWeekendActivityOnlineTimeQuery(int32_t activityId);
// 2253: the 0-based chest index. A failed send writes an "Assert" line.
bool AxWeekendActivityCompleteReq(int32_t rewardIndex);
