/*
 * Parses time windows from text and tells whether a calendar time lies before (-1), inside (0) or
 * after (1) them. Each constructor consumes its strings from the end: the day part takes the clock
 * time, then the derived class takes the day value standing before it. Checks compare the matching
 * std::tm field with the window, and the not-in-time texts put the same bounds into a format
 * looked up in the game's text table.
 */
#include "GameSource/ZQGameLib/tables/AxTPTimeRegions.h"

#include <sstream>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeFormat.h"

namespace {

constexpr int32_t kTimeTextCategory = 12;

// The last "/"-separated component; the text keeps what stands before it.
std::string TakeComponent(std::string& text) {
  // For "3/12:30" this returns "12:30" and leaves "3". Without a slash the whole text is taken and
  // the caller's string becomes empty, so a further call yields "", which ParseTimeInt reads as 0.
  const size_t slash = text.rfind('/');
  std::string part;
  if (slash == std::string::npos) {
    part.swap(text);
  } else {
    part = text.substr(slash + 1);
    text.erase(slash);
  }
  return part;
}

void ReadDayTime(std::string& text, int32_t& hour, int32_t& minute) {
  const std::string part = TakeComponent(text);
  const size_t colon = part.rfind(':');
  if (colon == std::string::npos) {
    // Without a colon the text is an hour alone, and minute keeps the value it came in with.
    hour = ParseTimeInt(part);
  } else {
    hour = ParseTimeInt(part.substr(0, colon));
    minute = ParseTimeInt(part.substr(colon + 1));
  }
  // Out-of-range values are clamped, not rejected: "25:75" becomes 23:59.
  hour = hour < 0 ? 0 : hour > 23 ? 23 : hour;
  minute = minute < 0 ? 0 : minute >= 60 ? 59 : minute;
}

int32_t Sign(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// The game text of the key (category 12) as a format; "" when the table has none.
std::string TimeFormat(const char* key) {
  // Either the table or the record may be absent; both cases end in an empty format.
  const auto* texts = FindStoredTable<AxGameErrorTable>();
  const tagGAME_ERROR_INFO* record = texts ? texts->FindByKey(kTimeTextCategory, key) : nullptr;
  return record ? std::string(record->text.Get()) : std::string();
}

}  // namespace

int32_t ParseTimeInt(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return 0;
  const size_t last = text.find_last_not_of(" \t\r\n");
  std::istringstream in(text.substr(first, last - first + 1));
  int32_t value = 0;
  // Extraction stops at the first non-digit, so "12abc" gives 12, while text without a leading
  // number or a number too big for 32 bits gives 0.
  if (!(in >> value)) return 0;
  return value;
}

AxTPTimeDayRegion::AxTPTimeDayRegion(std::string& start, std::string& end) {
  ReadDayTime(start, m_startHour, m_startMinute);
  ReadDayTime(end, m_endHour, m_endMinute);
}

int32_t AxTPTimeDayRegion::CheckDayTime(const std::tm& t) const {
  if (t.tm_hour < m_startHour) return -1;
  if (t.tm_hour > m_endHour) return 1;
  if (m_startHour != m_endHour) return 0;
  if (t.tm_min < m_startMinute) return -1;
  if (t.tm_min > m_endMinute) return 1;
  return 0;
}

int32_t AxTPTimeDayRegion::CheckTime(const std::tm* t) const { return t ? CheckDayTime(*t) : -1; }

int32_t AxTPTimeDayRegion::CompareDayTime(const AxTPTimeDayRegion& other) const {
  const int32_t hours = Sign(m_startHour, other.m_startHour);
  // Only start times are compared, so windows that start together count as equal whatever their
  // ends.
  return hours != 0 ? hours : Sign(m_startMinute, other.m_startMinute);
}

int32_t AxTPTimeDayRegion::CompareTo(const AxTPTimeDayRegion& other) const { return CompareDayTime(other); }

std::string AxTPTimeDayRegion::GetNotInTimeText() const {
  return GeFormat(TimeFormat("ZQWARN_TP_DAILY_NOTINTIME"), m_startHour, m_startMinute, m_endHour, m_endMinute);
}

AxTPTimeOneIntRegion::AxTPTimeOneIntRegion(std::string& start, std::string& end) : AxTPTimeDayRegion(start, end) {
  // The base constructor has already removed the clock time, so the last component is now the day
  // value. Reading it earlier would take the time instead.
  m_startValue = ParseTimeInt(TakeComponent(start));
  m_endValue = ParseTimeInt(TakeComponent(end));
}

// The other window is read as one of a day value; the end values are compared second.
int32_t AxTPTimeOneIntRegion::CompareTo(const AxTPTimeDayRegion& other) const {
  const auto* o = dynamic_cast<const AxTPTimeOneIntRegion*>(&other);
  if (!o) return CompareDayTime(other);
  if (m_startValue < o->m_startValue) return -1;
  if (m_endValue > o->m_endValue) return 1;
  return CompareDayTime(other);
}

int32_t AxTPTimeOneIntRegion::CheckValue(const std::tm* t, int32_t v) const {
  if (!t) return -1;
  if (v < m_startValue) return -1;
  if (v > m_endValue) return 1;
  if (m_startValue == m_endValue) return CheckDayTime(*t);
  return 0;
}

std::string AxTPTimeOneIntRegion::Worded(const char* key) const {
  // The argument order is fixed: start value, hour, minute, then the same for the end. The
  // looked-up format has to follow it; the daily text passes only the four clock numbers.
  return GeFormat(TimeFormat(key), m_startValue, m_startHour, m_startMinute, m_endValue, m_endHour, m_endMinute);
}

AxTPTimeWeekRegion::AxTPTimeWeekRegion(std::string& start, std::string& end) : AxTPTimeOneIntRegion(start, end) {
  // Matches the tm_wday range, 0 for Sunday to 6 for Saturday, so a written 7 becomes 6 and not
  // Sunday.
  m_startValue = m_startValue < 0 ? 0 : m_startValue > 6 ? 6 : m_startValue;
  m_endValue = m_endValue < 0 ? 0 : m_endValue > 6 ? 6 : m_endValue;
}

// The 0 for a null time is never compared, because CheckValue returns -1 for null first.
int32_t AxTPTimeWeekRegion::CheckTime(const std::tm* t) const { return CheckValue(t, t ? t->tm_wday : 0); }
int32_t AxTPTimeMonthRegion::CheckTime(const std::tm* t) const { return CheckValue(t, t ? t->tm_mday : 0); }
// tm_yday counts from 0, so January 1 is 0 and February 1 is 31, whereas tm_mday above starts at
// 1.
int32_t AxTPTimeYearRegion::CheckTime(const std::tm* t) const { return CheckValue(t, t ? t->tm_yday : 0); }

std::string AxTPTimeWeekRegion::GetNotInTimeText() const { return Worded("ZQWARN_TP_WEEKLY_NOTINTIME"); }
std::string AxTPTimeMonthRegion::GetNotInTimeText() const { return Worded("ZQWARN_TP_MONTHLY_NOTINTIME"); }
std::string AxTPTimeYearRegion::GetNotInTimeText() const { return Worded("ZQWARN_TP_YEARLY_NOTINTIME"); }
