// Calendar instants and spans of the game layer. A DateTime is seconds since 1970-01-01 UTC;
// its calendar fields are always Beijing time (UTC+8, no daylight saving), whatever the
// machine's time zone. "Now" is the server-synchronised seconds counter, not the machine clock.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

enum DateTimePrecision : int32_t {
  DTP_YEAR = 0,
  DTP_MONTH = 1,
  DTP_DAY = 2,
  DTP_HOUR = 3,
  DTP_MINUTE = 4,
  DTP_SECOND = 5,
};

// A signed number of seconds.
class TimeSpan {
public:
  static constexpr int32_t SecondsPerDay = 86400;
  static constexpr int32_t SecondsPerHour = 3600;
  static constexpr int32_t SecondsPerMinute = 60;
  static constexpr int32_t MinutesPerDay = 1440;
  static constexpr int32_t MinutesPerHour = 60;
  static constexpr int32_t HoursPerDay = 24;

  explicit TimeSpan(int32_t seconds = 0) : m_value(seconds) {}
  // Each product is a 32-bit product (wrapping as on the 32-bit target), sign-extended; the
  // sum is taken in 64 bits.
  TimeSpan(int32_t minutes, int32_t seconds);
  TimeSpan(int32_t hours, int32_t minutes, int32_t seconds);
  TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds);

  // Quotients and remainders truncate toward zero.
  int32_t GetDays() const { return static_cast<int32_t>(m_value / SecondsPerDay); }
  int32_t GetHours() const { return static_cast<int32_t>((m_value / SecondsPerHour) % HoursPerDay); }
  int32_t GetMinutes() const { return static_cast<int32_t>((m_value / SecondsPerMinute) % MinutesPerHour); }
  int32_t GetSeconds() const { return static_cast<int32_t>(m_value % SecondsPerMinute); }
  double GetTotalDays() const { return static_cast<double>(m_value) / SecondsPerDay; }
  double GetTotalHours() const { return static_cast<double>(m_value) / SecondsPerHour; }
  double GetTotalMinutes() const { return static_cast<double>(m_value) / SecondsPerMinute; }
  // The low 32 bits, signed.
  int32_t GetTotalSeconds() const { return static_cast<int32_t>(static_cast<uint32_t>(m_value)); }
  int64_t GetValue() const { return m_value; }

  // 32-bit sums and negation of GetTotalSeconds, wrapping.
  TimeSpan Add(const TimeSpan& other) const;
  TimeSpan Subtract(const TimeSpan& other) const;
  TimeSpan Negate() const;
  // The low 32 bits, negated when the value is negative.
  TimeSpan Duration() const;
  bool Equals(const TimeSpan& other) const { return m_value == other.GetTotalSeconds(); }
  int32_t CompareTo(const TimeSpan& other) const;

  // "1天2时3分4秒" with the leading zero parts left out; empty for 0 and negative spans.
  std::string ToString() const;

private:
  int64_t m_value;
};

class DateTime {
public:
  DateTime() = default;
  DateTime(int32_t year, int32_t month, int32_t day) { m_value = FromFields(year, month, day, 0, 0, 0); }
  DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
    m_value = FromFields(year, month, day, hour, minute, second);
  }
  // Reads up to six integers (year, month, day, hour, minute, second; defaults 1970, 1, 1, 0,
  // 0, 0) with a scanf-style format of literals, blanks and %d conversions ("%d-%d-%d",
  // "%4d%2d%2d"). The scan stops at the first mismatch or any other conversion.
  DateTime(const char* text, const char* format);

  // The value of the given count, zero-extended, unshifted.
  static DateTime FromBeijingTime(uint32_t seconds);
  // The server-synchronised seconds counter.
  static DateTime Now();
  static DateTime NowEx(int32_t precision);
  // Each field clamped into its range (year 1970-2099, month 1-12, day 1-31, hour 0-23,
  // minute and second 0-59), a day past the month's end carried into the next month; Beijing
  // time, so the result is the UTC seconds minus 28800.
  static int64_t FromFields(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);

  // The broken-down time read as Beijing time, normalised (out-of-range fields carry), no clamping.
  void SetBeijingTimeTM(const std::tm& t);

  // The fields of any count, before 1970 too (proleptic Gregorian calendar); a year beyond what
  // a broken-down time holds (INT32_MIN + 1900 to INT32_MAX) stands at its bound, in texts too.
  int32_t GetYear() const;
  int32_t GetMonth() const;   // 1-12
  int32_t GetDay() const;     // 1-31
  int32_t GetHour() const;    // 0-23
  int32_t GetMinute() const;  // 0-59
  int32_t GetSecond() const;  // 0-59
  int32_t DayOfWeek() const;  // 0 = Sunday ... 6 = Saturday
  int32_t DayOfWeekBaseMonday() const;  // 1 = Monday ... 7 = Sunday
  int32_t DayOfYear() const;  // 0 for 1 January

  // The low 32 bits.
  uint32_t GetTotalSeconds() const { return static_cast<uint32_t>(m_value); }
  int64_t GetValue() const { return m_value; }

  // Adds the span's GetTotalSeconds (32 bits, sign-extended).
  void Add(const TimeSpan& span);
  void AddDays(int32_t n) { Add(TimeSpan(n, 0, 0, 0)); }
  void AddHours(int32_t n) { Add(TimeSpan(n, 0, 0)); }
  void AddMinutes(int32_t n) { Add(TimeSpan(n, 0)); }
  void AddSeconds(int32_t n) { Add(TimeSpan(n)); }
  // Keeps the fields down to the precision, resets those below it; any other precision
  // gives 1970-01-01 00:00:00.
  void Clamp(int32_t precision);

  std::string ToString() const;           // "%Y-%m-%d %H:%M:%S"
  std::string ToShortDateString() const;  // "%Y-%m-%d"
  // strftime of the Beijing fields for a format of any length; a text longer than 255 bytes is
  // cut on a character boundary.
  std::string ToString(const char* format) const;

  // Comparisons look at the low 32 bits only, as unsigned numbers.
  bool Equal(const DateTime& o) const { return *this == o; }
  bool operator==(const DateTime& o) const { return GetTotalSeconds() == o.GetTotalSeconds(); }
  bool operator!=(const DateTime& o) const { return GetTotalSeconds() != o.GetTotalSeconds(); }
  bool operator<(const DateTime& o) const { return GetTotalSeconds() < o.GetTotalSeconds(); }
  bool operator>(const DateTime& o) const { return GetTotalSeconds() > o.GetTotalSeconds(); }
  bool operator<=(const DateTime& o) const { return GetTotalSeconds() <= o.GetTotalSeconds(); }
  bool operator>=(const DateTime& o) const { return GetTotalSeconds() >= o.GetTotalSeconds(); }

private:
  explicit DateTime(int64_t value, int) : m_value(value) {}

  int64_t m_value = 0;
};
