/*
 * Checks calendar fields, texts and arithmetic of moments kept as signed 64-bit seconds since 1970
 * in UTC and read eight hours ahead, in Beijing time. The parameterised tests repeat under several
 * machine time zones, because no result may depend on TZ. Constructors and Clamp force fields into
 * 1970 to 2099, while adding a span can carry a moment far outside. Adding and comparing work on
 * the low 32 bits, so several cases sit right at that boundary. The current time comes from a
 * global seconds counter, which a test sets before reading it.
 */
#include "engine/util/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/util/GeSecondsCounter.h"

namespace {

// Runs the body once per machine time zone; every result must be the same.
class DateTimeZoneTest : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    // The text is copied before setenv runs, since the pointer from getenv may no longer be valid
    // afterwards.
    m_oldZone = old ? old : "";
    m_hadZone = old != nullptr;
    setenv("TZ", GetParam(), 1);
    // The C library takes up the changed TZ here; without the call, local time functions could go
    // on using the former zone.
    tzset();
  }
  void TearDown() override {
    if (m_hadZone)
      setenv("TZ", m_oldZone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  std::string m_oldZone;
  // Tells an unset TZ from an empty one, which m_oldZone alone cannot, so that TearDown restores
  // the exact state.
  bool m_hadZone = false;
};

// A mistaken use of local time would go unnoticed under Shanghai, which has the same offset. New
// York, behind UTC and with daylight saving, and UTC itself expose it.
INSTANTIATE_TEST_SUITE_P(Zones, DateTimeZoneTest, ::testing::Values("Asia/Shanghai", "America/New_York", "UTC"));

// Each field is first limited on its own, with days up to 31 in any month, and only then does a
// surplus day carry over. So 1969, 13, 0, 24, 60, -1 becomes 1970-12-01 23:59:00, and 30 February
// 2014 becomes 2 March. Fields missing from a parsed text take their lowest value, and parsing
// ends at the first mismatch.
TEST_P(DateTimeZoneTest, FieldsClampAndCarryInBeijingTime) {
  struct Case {
    DateTime value;
    const char* text;
  };
  const Case cases[] = {
      {DateTime(), "1970-01-01 08:00:00"},
      {DateTime(2014, 2, 30), "2014-03-02 00:00:00"},
      {DateTime(2016, 2, 30), "2016-03-01 00:00:00"},
      {DateTime(1969, 13, 0, 24, 60, -1), "1970-12-01 23:59:00"},
      {DateTime(2100, 6, 31, 12, 0, 0), "2099-07-01 12:00:00"},
      {DateTime(2014, 5, 17, 23, 59, 59), "2014-05-17 23:59:59"},
      {DateTime::FromBeijingTime(0xFFFFFFFFu), "2106-02-07 14:28:15"},
      {DateTime("2014/5/17", "%d/%d/%d"), "2014-05-17 00:00:00"},
      {DateTime("2014-05-17-13", "%d-%d-%d-%d"), "2014-05-17 13:00:00"},
      {DateTime("20140517 0809", "%4d%2d%2d %2d%2d"), "2014-05-17 08:09:00"},
      {DateTime(" 2014 - 5", "%d -%d-%d"), "2014-05-01 00:00:00"},
      {DateTime("2014-05-17", "%d-%s-%d"), "2014-01-01 00:00:00"},  // only %d is read
      {DateTime("x2014", "%d"), "1970-01-01 00:00:00"},
      {DateTime("99999999999-1", "%d-%d"), "2099-01-01 00:00:00"},  // saturates, then clamps
      {DateTime(nullptr, "%d"), "1970-01-01 00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToString(), c.text) << c.text;

  EXPECT_EQ(DateTime().GetValue(), 0);
  // Midnight in Beijing falls eight hours before the epoch, so the first field date has a negative
  // value, while a default DateTime is 0 and reads 08:00.
  EXPECT_EQ(DateTime(1970, 1, 1).GetValue(), -28800);
  EXPECT_EQ(DateTime(2014, 5, 17).ToShortDateString(), "2014-05-17");
}

// DayOfWeek runs from 0 for Sunday to 6, DayOfWeekBaseMonday from 1 for Monday to 7. DayOfYear
// counts from 0: 17 May 2014 is 31 + 28 + 31 + 30 + 16 = 136.
TEST_P(DateTimeZoneTest, FieldGettersAndWeekdays) {
  struct Case {
    DateTime value;
    int year, month, day, hour, minute, second, weekday, weekdayMonday, yearDay;
  };
  const Case cases[] = {
      {DateTime(2014, 5, 17, 23, 59, 59), 2014, 5, 17, 23, 59, 59, 6, 6, 136},  // Saturday
      {DateTime(2014, 5, 18, 0, 0, 0), 2014, 5, 18, 0, 0, 0, 0, 7, 137},        // Sunday
      {DateTime(2014, 5, 19, 7, 8, 9), 2014, 5, 19, 7, 8, 9, 1, 1, 138},        // Monday
      {DateTime(2014, 1, 1), 2014, 1, 1, 0, 0, 0, 3, 3, 0},
      {DateTime(2016, 12, 31), 2016, 12, 31, 0, 0, 0, 6, 6, 365},
      {DateTime(), 1970, 1, 1, 8, 0, 0, 4, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.ToString());
    EXPECT_EQ(c.value.GetYear(), c.year);
    EXPECT_EQ(c.value.GetMonth(), c.month);
    EXPECT_EQ(c.value.GetDay(), c.day);
    EXPECT_EQ(c.value.GetHour(), c.hour);
    EXPECT_EQ(c.value.GetMinute(), c.minute);
    EXPECT_EQ(c.value.GetSecond(), c.second);
    EXPECT_EQ(c.value.DayOfWeek(), c.weekday);
    EXPECT_EQ(c.value.DayOfWeekBaseMonday(), c.weekdayMonday);
    EXPECT_EQ(c.value.DayOfYear(), c.yearDay);
  }
}

// Fields finer than the precision drop to their lowest value. A precision outside the known ones,
// such as 6 or -1, keeps no field and yields the start of 1970.
TEST_P(DateTimeZoneTest, ClampKeepsFieldsDownToThePrecision) {
  const DateTime base(2014, 5, 17, 23, 59, 59);
  const struct {
    int32_t precision;
    const char* text;
  } cases[] = {
      {DTP_YEAR, "2014-01-01 00:00:00"},   {DTP_MONTH, "2014-05-01 00:00:00"},
      {DTP_DAY, "2014-05-17 00:00:00"},    {DTP_HOUR, "2014-05-17 23:00:00"},
      {DTP_MINUTE, "2014-05-17 23:59:00"}, {DTP_SECOND, "2014-05-17 23:59:59"},
      {6, "1970-01-01 00:00:00"},          {-1, "1970-01-01 00:00:00"},
  };
  for (const auto& c : cases) {
    // Clamp changes the object in place, so each case works on a fresh copy.
    DateTime d = base;
    d.Clamp(c.precision);
    EXPECT_EQ(d.ToString(), c.text) << c.precision;
  }
  // A value beyond 2099 comes back into the field ranges.
  DateTime late = DateTime::FromBeijingTime(0xFFFFFFFFu);
  // The value reads 2106-02-07. The year is limited to 2099 while month and day are kept.
  late.Clamp(DTP_DAY);
  EXPECT_EQ(late.ToString(), "2099-02-07 00:00:00");
}

TEST_P(DateTimeZoneTest, BrokenDownTimesNormaliseLikeTheCLibrary) {
  // The columns follow std::tm: years since 1900 and months from 0. Out-of-range entries must
  // carry and not be clamped, so month -1 of year 69 is December 1968.
  const int fields[][6] = {
      {114, 4, 17, 23, 59, 59}, {114, 13, 0, 25, 61, -1}, {70, 0, 1, 0, 0, 0},
      {69, -1, 31, -30, 0, 0},  {200, 1, 29, 0, 0, 0},    {114, -25, 400, 1000, -5000, 100000},
  };
  for (const auto& f : fields) {
    std::tm t{};
    t.tm_year = f[0];
    t.tm_mon = f[1];
    t.tm_mday = f[2];
    t.tm_hour = f[3];
    t.tm_min = f[4];
    t.tm_sec = f[5];
    // timegm normalises its argument in place, so it gets its own copy of the raw fields.
    std::tm copy = t;
    DateTime d;
    d.SetBeijingTimeTM(t);
    // timegm reads the fields as UTC. The same clock reading in Beijing is 28800 seconds earlier.
    EXPECT_EQ(d.GetValue(), static_cast<int64_t>(timegm(&copy)) - 28800) << f[0] << " " << f[1] << " " << f[2];
  }
}

TEST_P(DateTimeZoneTest, FormatTextsUseBeijingFields) {
  const DateTime d(2014, 5, 17, 8, 9, 10);
  EXPECT_EQ(d.ToString("%Y年%m月%d日 %H:%M"), "2014年05月17日 08:09");
  EXPECT_EQ(d.ToString("%z"), "+0800");
  // %j counts days from 1, hence 137 where DayOfYear gives 136.
  EXPECT_EQ(d.ToString("%j %a"), "137 Sat");
  // Seconds since 1970 are the value's own, whatever the machine's zone.
  EXPECT_EQ(DateTime().ToString("%s"), "0");
  EXPECT_EQ(d.ToString("%s %H"), "1400285350 08");
  // %%s must stay a literal percent sign followed by s. Width, zero padding, the E modifier and
  // the minus flag still apply to the seconds, and a width of 3 does not shorten ten digits.
  EXPECT_EQ(d.ToString("%%s|%12s|%012Es|%-3s"), "%s|  1400285350|001400285350|1400285350");
  EXPECT_EQ(d.ToString(""), "");
  EXPECT_EQ(d.ToString(nullptr), "");
  // Longer than 255 bytes: cut, never inside a double-byte character.
  std::string format = "x";
  for (int i = 0; i < 200; ++i) format += "年";
  const std::string text = d.ToString(format.c_str());
  // The leading x makes the length odd: at two bytes a character, 1 + 127 * 2 fills the 255 bytes
  // exactly.
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text, format.substr(0, 255));
}

// Adding carries a moment out of the fields' ranges: its fields and texts come from the
// calendar, before 1970 and far out; a year past what a broken-down time holds stands at its bound.
TEST_P(DateTimeZoneTest, CountsOutsideTheFieldRangesReadFromTheCalendar) {
  DateTime d;
  d.AddSeconds(-1);
  EXPECT_EQ(d.ToString(), "1970-01-01 07:59:59");
  DateTime e(1970, 1, 1);
  // Together the two calls move back 25508 days. In one call that would be 2203891200 seconds,
  // more than a signed 32-bit product holds.
  e.AddDays(-20000);  // a day count's product stays within 32 bits
  e.AddDays(-5567 + 59);  // 1900 is no leap year
  EXPECT_EQ(e.ToString(), "1900-03-01 00:00:00");
  EXPECT_EQ(e.DayOfWeek(), 4);
  EXPECT_EQ(e.DayOfYear(), 59);

  std::tm last{};
  // tm_year counts from 1900, so this is the year 2147485547, which an int cannot hold. The getter
  // and the text show INT32_MAX instead, while month, day and day of the year still come from the
  // real year.
  last.tm_year = INT32_MAX;
  last.tm_mon = 11;
  last.tm_mday = 31;
  last.tm_hour = 23;
  last.tm_min = 59;
  last.tm_sec = 59;
  DateTime far;
  far.SetBeijingTimeTM(last);
  EXPECT_EQ(far.GetYear(), INT32_MAX);
  EXPECT_EQ(far.GetMonth(), 12);
  EXPECT_EQ(far.GetDay(), 31);
  EXPECT_EQ(far.DayOfYear(), 364);  // 2147485547 is no leap year
  EXPECT_EQ(far.ToString(), "2147483647-12-31 23:59:59");
  far.AddSeconds(1);
  EXPECT_EQ(far.GetYear(), INT32_MAX);
  // Month and day are packed into one number, 101 for 1 January. The moment has moved on although
  // the reported year stays at its bound.
  EXPECT_EQ(far.GetMonth() * 100 + far.GetDay(), 101);
  EXPECT_EQ(far.GetHour() + far.GetMinute() + far.GetSecond(), 0);
  far.Clamp(DTP_MONTH);
  EXPECT_EQ(far.ToString(), "2099-01-01 00:00:00");

  std::tm first{};
  first.tm_year = INT32_MIN;
  first.tm_mday = 1;
  DateTime early;
  early.SetBeijingTimeTM(first);
  // The lower bound is that of tm_year, so the smallest year reported is INT32_MIN + 1900 and not
  // INT32_MIN.
  EXPECT_EQ(early.GetYear(), INT32_MIN + 1900);
  EXPECT_EQ(early.GetMonth() * 100 + early.GetDay(), 101);
  // For a day count this far below zero a plain remainder could be negative; the weekday must
  // still lie in 0 to 6.
  EXPECT_GE(early.DayOfWeek(), 0);
  EXPECT_LE(early.DayOfWeek(), 6);
  EXPECT_EQ(early.ToString(), "-2147481748-01-01 00:00:00");
  early.AddDays(-1);
  // The previous day belongs to a year tm_year cannot express, so the year stays put while month
  // and day go to 31 December.
  EXPECT_EQ(early.GetYear(), INT32_MIN + 1900);
  EXPECT_EQ(early.GetMonth() * 100 + early.GetDay(), 1231);
}

// Read as unsigned, -28800 is 4294938496, larger than the 1388505600 of 2014. Dates before 1970
// therefore sort after later ones, which matters to code that orders or searches by these
// operators.
TEST(DateTimeTest, ComparisonsLookAtTheUnsignedLowWord) {
  const DateTime epochBeijing(1970, 1, 1);  // -28800: 0xFFFF8F80 in the low word
  const DateTime later(2014, 1, 1);
  EXPECT_TRUE(epochBeijing > later);
  EXPECT_TRUE(later < epochBeijing);
  EXPECT_TRUE(later <= later);
  EXPECT_TRUE(later >= later);
  EXPECT_FALSE(later != later);
  DateTime wrapped = DateTime::FromBeijingTime(5);
  EXPECT_EQ(wrapped.GetTotalSeconds(), 5u);
  // Two values equal in the low word compare equal whatever the high word.
  DateTime high = DateTime::FromBeijingTime(5);
  // One addition moves a value by no more than a signed 32-bit amount, so three are needed to gain
  // exactly 2 to the power of 32 and leave the low word at 5.
  high.Add(TimeSpan(0x7FFFFFFF));
  high.Add(TimeSpan(0x7FFFFFFF));
  high.Add(TimeSpan(2));
  EXPECT_EQ(high.GetValue(), 5 + 0x100000000LL);
  EXPECT_TRUE(high == wrapped);
}

TEST(DateTimeTest, AddingSpansUsesTheirLow32Bits) {
  DateTime d(2014, 5, 17);
  const int64_t start = d.GetValue();
  d.AddDays(-1);
  EXPECT_EQ(d.GetValue(), start - 86400);
  d.AddHours(2);
  d.AddMinutes(3);
  d.AddSeconds(4);
  EXPECT_EQ(d.ToString(), "2014-05-16 02:03:04");
  // 596523 h 59 min 59 s lies beyond the signed 32-bit range: only its low word is added.
  const TimeSpan wide(596523, 59, 59);
  EXPECT_EQ(wide.GetValue(), 2147486399);
  DateTime e(2014, 5, 17);
  e.Add(wide);
  // The low word of 2147486399, read as signed, is 2147486399 - 4294967296 = -2147480897, so
  // adding this positive span moves the date back.
  EXPECT_EQ(e.GetValue(), start - 2147480897LL);
}

// The counter is process-wide state. This test leaves it at 0, so any other test that needs the
// current time has to set it first.
TEST(DateTimeTest, NowReadsTheSecondsCounter) {
  SetSecondsCounter(1400342398u);
  AdvanceSecondsCounter();  // 2014-05-17 15:59:59 UTC
  EXPECT_EQ(GetSecondsCounter(), 1400342399u);
  EXPECT_EQ(DateTime::Now().ToString(), "2014-05-17 23:59:59");
  // NowEx gives the current time clamped to the precision.
  EXPECT_EQ(DateTime::NowEx(DTP_DAY).ToString(), "2014-05-17 00:00:00");
  SetSecondsCounter(0x80000000u);
  EXPECT_EQ(DateTime::Now().GetValue(), 2147483648LL);  // zero-extended
  SetSecondsCounter(0xFFFFFFFFu);
  AdvanceSecondsCounter();  // wraps
  EXPECT_EQ(GetSecondsCounter(), 0u);
}

// One argument means seconds, two minutes and seconds, three add hours and four add days. The
// getters return what is left after the larger units, and each part carries the sign: -90 splits
// into -1 minute and -30 seconds.
TEST(TimeSpanTest, GettersTruncateTowardZero) {
  const struct {
    TimeSpan span;
    int64_t value;
    int days, hours, minutes, seconds;
  } cases[] = {
      {TimeSpan(90061), 90061, 1, 1, 1, 1},
      {TimeSpan(-1, 0, 0, 0), -86400, -1, 0, 0, 0},
      {TimeSpan(-90), -90, 0, 0, -1, -30},
      {TimeSpan(2, 30), 150, 0, 0, 2, 30},
      {TimeSpan(1, 2, 3), 3723, 0, 1, 2, 3},
      {TimeSpan(1, -1, 0, 0), 82800, 0, 23, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.span.GetValue(), c.value);
    EXPECT_EQ(c.span.GetDays(), c.days);
    EXPECT_EQ(c.span.GetHours(), c.hours);
    EXPECT_EQ(c.span.GetMinutes(), c.minutes);
    EXPECT_EQ(c.span.GetSeconds(), c.seconds);
  }
  // The total getters give the whole span in one unit, with its fraction and sign, unlike the part
  // getters above.
  EXPECT_DOUBLE_EQ(TimeSpan(129600).GetTotalDays(), 1.5);
  EXPECT_DOUBLE_EQ(TimeSpan(5400).GetTotalHours(), 1.5);
  EXPECT_DOUBLE_EQ(TimeSpan(-90).GetTotalMinutes(), -1.5);
  EXPECT_EQ(TimeSpan::SecondsPerDay, 86400);
  EXPECT_EQ(TimeSpan::MinutesPerDay, 1440);
  EXPECT_EQ(TimeSpan::HoursPerDay, 24);
}

TEST(TimeSpanTest, ThirtyTwoBitArithmeticWrapsAsOnTheTarget) {
  // 24856 days is more seconds than int32 holds: the product wraps.
  EXPECT_EQ(TimeSpan(24856, 0, 0, 0).GetValue(), -2147408896LL);
  EXPECT_EQ(TimeSpan(INT32_MAX).Add(TimeSpan(1)).GetValue(), INT32_MIN);
  EXPECT_EQ(TimeSpan(INT32_MIN).Subtract(TimeSpan(1)).GetValue(), INT32_MAX);
  // The smallest 32-bit value has no positive counterpart, so negating it wraps back to itself.
  EXPECT_EQ(TimeSpan(INT32_MIN).Negate().GetValue(), INT32_MIN);
  EXPECT_EQ(TimeSpan(-5).Negate().GetValue(), 5);
  EXPECT_EQ(TimeSpan(-5).Duration().GetValue(), 5);
  EXPECT_EQ(TimeSpan(7).Duration().GetValue(), 7);
  // Positive beyond int32: the low word, not negated.
  EXPECT_EQ(TimeSpan(596523, 59, 59).Duration().GetValue(), -2147480897LL);
  // Equality looks at the seconds, not at how the span was put together.
  EXPECT_TRUE(TimeSpan(60).Equals(TimeSpan(1, 0)));
  EXPECT_FALSE(TimeSpan(596523, 59, 59).Equals(TimeSpan(596523, 59, 59)));  // other's low word only
  EXPECT_EQ(TimeSpan(1).CompareTo(TimeSpan(2)), -1);
  EXPECT_EQ(TimeSpan(2).CompareTo(TimeSpan(2)), 0);
  EXPECT_EQ(TimeSpan(3).CompareTo(TimeSpan(2)), 1);
}

// The text starts at the largest part that is not zero and then prints every smaller one, zeros
// included, so 3600 gives the hour followed by 0分0秒. Zero and negative spans give an empty text,
// which a caller showing the result has to expect.
TEST(TimeSpanTest, TextLeavesOutLeadingZeroParts) {
  const struct {
    TimeSpan span;
    const char* text;
  } cases[] = {
      {TimeSpan(90061), "1天1时1分1秒"}, {TimeSpan(3600), "1时0分0秒"}, {TimeSpan(59), "59秒"},
      {TimeSpan(86400), "1天0时0分0秒"}, {TimeSpan(61), "1分1秒"},       {TimeSpan(0), ""},
      {TimeSpan(-1), ""},               {TimeSpan(-90061), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.span.ToString(), c.text) << c.span.GetValue();
}

}  // namespace
