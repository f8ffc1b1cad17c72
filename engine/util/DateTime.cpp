/*
 * Converts between a 64-bit count of UTC seconds and Beijing calendar fields by integer
 * arithmetic, without asking the machine for its time zone. DaysFromCivil turns a date into a day
 * number and Beijing goes the other way; every field getter, Clamp and the text output start from
 * Beijing. FromFields and SetBeijingTimeTM lead back to a count, the first clamping its input, the
 * second carrying it over. Parsing runs through ScanInts into FromFields, and formatting through
 * ToTm into Strftime. Span arithmetic is separate and wraps at 32 bits.
 */
#include "engine/util/DateTime.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/GeGbkRule.h"
#include "engine/util/GeSecondsCounter.h"

namespace {

constexpr int64_t kBeijingOffset = 28800;
constexpr int64_t kSecondsPerDay = 86400;

// Rounds toward minus infinity, where plain division rounds toward zero: -1 over 400 gives -1, not
// 0. Dates before the epoch depend on this.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar; month 1-12, the
// day may lie outside the month (it counts on linearly).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // January and February count as the end of the year before, which puts the leap day last in the
  // counted year.
  year -= month <= 2;
  const int64_t era = FloorDiv(year, 400);
  const int64_t yoe = year - era * 400;
  // Months run from March = 0 to February = 11, and (153 * m + 2) / 5 is the number of days before
  // month m: for April, 155 / 5 = 31.
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01, so the
  // epoch itself comes out as 0.
  return era * 146097 + doe - 719468;
}

// The year has 64 bits because the largest counts reach far beyond 32-bit years. Month and day
// start at 1, weekday at 0 for Sunday, yearDay at 0.
struct CivilFields {
  int64_t year;
  int32_t month, day, hour, minute, second, weekday, yearDay;
};

// The Beijing fields of a value: the proleptic Gregorian calendar for any count, before 1970 too.
CivilFields Beijing(int64_t value) {
  // Whole days and the second of the day first, then the eight hours, so that no step overflows.
  int64_t days = value / kSecondsPerDay;
  int64_t secs = value % kSecondsPerDay;
  // The remainder of a negative value is negative and borrows a day. For -1 this gives day -1 and
  // second 86399; the eight hours then carry it to day 0, 07:59:59.
  if (secs < 0) secs += kSecondsPerDay, --days;
  secs += kBeijingOffset;
  if (secs >= kSecondsPerDay) secs -= kSecondsPerDay, ++days;
  CivilFields f{};
  const int64_t z = days + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters on the final day of the
  // era only: for doe 146096 it gives 145999 / 365 = 399, where 146000 would give a year 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  f.day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  f.month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the March-based year: January and February belong to the next calendar year.
  f.year = yoe + era * 400 + (f.month <= 2);
  f.hour = static_cast<int32_t>(secs / 3600);
  f.minute = static_cast<int32_t>(secs / 60 % 60);
  f.second = static_cast<int32_t>(secs % 60);
  const int64_t fromThursday = days + 4;  // 1970-01-01 was a Thursday
  // The floor keeps the result in 0 to 6 before 1970 too: day -5 gives -1, which becomes 6, a
  // Saturday.
  f.weekday = static_cast<int32_t>(fromThursday - FloorDiv(fromThursday, 7) * 7);
  f.yearDay = static_cast<int32_t>(days - DaysFromCivil(f.year, 1, 1));
  return f;
}

// The years a broken-down time holds (an int counted from 1900); one beyond stands at its bound.
int32_t HeldYear(int64_t year) {
  // The lower bound leaves room for ToTm to subtract 1900 without overflowing an int.
  constexpr int64_t kFirst = int64_t(INT32_MIN) + 1900;
  return static_cast<int32_t>(year < kFirst ? kFirst : (year > INT32_MAX ? INT32_MAX : year));
}

int32_t ClampField(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

std::tm ToTm(const CivilFields& f) {
  std::tm t{};
  t.tm_year = HeldYear(f.year) - 1900;
  t.tm_mon = f.month - 1;
  t.tm_mday = f.day;
  t.tm_hour = f.hour;
  t.tm_min = f.minute;
  t.tm_sec = f.second;
  t.tm_wday = f.weekday;
  t.tm_yday = f.yearDay;
  t.tm_isdst = 0;
#ifdef __USE_MISC
  // These extra fields of the C library feed %z and %Z, which otherwise would not show the Beijing
  // offset.
  t.tm_gmtoff = kBeijingOffset;
  t.tm_zone = "CST";
#endif
  return t;
}

constexpr size_t kTextLimit = 255;  // the native's 256-byte buffer
// A conversion's width beyond this formats as this: its padding still fills the kept bytes.
constexpr size_t kWidthLimit = 512;

// strftime of the Beijing fields, one conversion at a time, so that no width and no length of
// format leaves the bounds; the text is cut to 255 bytes on a character boundary. %s is the
// value's own seconds since 1970 (the C library would read the fields back through the machine's
// zone).
std::string Strftime(int64_t value, const char* format) {
  if (!format || !*format) return std::string();
  const std::tm t = ToTm(Beijing(value));
  std::string out;
  // Holds the widest padding plus 128 bytes. If a conversion does not fit, strftime returns 0 and
  // nothing is appended.
  char formatted[kWidthLimit + 128];
  for (const char* f = format; *f && out.size() <= kTextLimit;) {
    if (*f != '%') {
      out += *f++;
      continue;
    }
    const char* start = f++;
    char pad = ' ';
    // The last flag decides the padding used for %s. The test of *f comes first because strchr
    // also finds the terminating zero.
    for (; *f && std::strchr("_-0^#", *f); ++f) pad = *f == '0' ? '0' : ' ';
    const char* digitsAt = f;
    size_t width = 0;
    for (; *f >= '0' && *f <= '9'; ++f) width = std::min<size_t>(width * 10 + size_t(*f - '0'), kWidthLimit);
    const char* modifierAt = f;
    if (*f == 'E' || *f == 'O') ++f;
    if (*f == 's') {
      ++f;
      const std::string digits = std::to_string(value);
      // Padding is done by hand here, so %03s of the value 5 gives 005.
      if (width > digits.size()) out.append(width - digits.size(), pad);
      out += digits;
      continue;
    }
    // A format that ends inside a conversion leaves f on the terminating zero, which ends the
    // loop.
    if (*f) ++f;
    // Puts the conversion together again with the limited width: %0900Y is passed on as %0512Y.
    std::string conversion(start, size_t(digitsAt - start));
    if (modifierAt != digitsAt) conversion += std::to_string(width);
    conversion.append(modifierAt, size_t(f - modifierAt));
    out.append(formatted, std::strftime(formatted, sizeof formatted, conversion.c_str(), &t));
  }
  out.resize(GbkCutLength(out, kTextLimit));
  return out;
}

// One %d of a scanf-style format: optional width, leading blanks skipped, optional sign,
// at least one digit. Saturates at the 32-bit range.
bool ScanInt(const char*& in, int width, int32_t& out) {
  while (std::isspace(static_cast<unsigned char>(*in))) ++in;
  int used = 0;
  bool negative = false;
  // The sign uses up one character of the width, so a width of 1 on "-5" finds no digit and fails.
  if ((*in == '+' || *in == '-') && (width == 0 || used < width)) {
    negative = *in == '-';
    ++in;
    ++used;
  }
  int64_t v = 0;
  int digits = 0;
  while (*in >= '0' && *in <= '9' && (width == 0 || used < width)) {
    // Once past the 32-bit range the value stops growing while the digits are still consumed, so
    // the 64-bit number cannot overflow and the input position stays right.
    if (v <= INT32_MAX) v = v * 10 + (*in - '0');
    ++in;
    ++used;
    ++digits;
  }
  if (digits == 0) return false;
  if (negative) v = -v;
  out = static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
  return true;
}

// Reads up to count integers from text with format; returns how many were stored.
int ScanInts(const char* text, const char* format, int32_t* out, int count) {
  if (!text || !format) return 0;
  const char* in = text;
  int stored = 0;
  for (const char* f = format; *f;) {
    const unsigned char c = static_cast<unsigned char>(*f);
    // A run of blanks in the format matches any run of blanks in the text, an empty one included.
    if (std::isspace(c)) {
      while (std::isspace(static_cast<unsigned char>(*f))) ++f;
      while (std::isspace(static_cast<unsigned char>(*in))) ++in;
      continue;
    }
    if (c != '%') {
      if (*in != *f) break;
      ++in;
      ++f;
      continue;
    }
    ++f;
    if (*f == '%') {
      while (std::isspace(static_cast<unsigned char>(*in))) ++in;
      if (*in != '%') break;
      ++in;
      ++f;
      continue;
    }
    // The width stops growing at 1000 or more; a further digit is then not a 'd' and ends the
    // scan. With "%4d%2d%2d" the text "20240315" gives 2024, 3 and 15.
    int width = 0;
    while (*f >= '0' && *f <= '9' && width < 1000) width = width * 10 + (*f++ - '0');
    if (*f != 'd' || stored >= count) break;  // only integer conversions, at most count of them
    ++f;
    // A failed conversion leaves its slot untouched, so the defaults put there by the DateTime
    // constructor remain.
    if (!ScanInt(in, width, out[stored])) break;
    ++stored;
  }
  return stored;
}

}  // namespace

// ---- TimeSpan

namespace {
// A 32-bit product as the 32-bit target forms it (wrapping), sign-extended.
int64_t Product32(int32_t a, int32_t b) {
  // Multiplying as unsigned makes the wrap well defined. 24855 days still fit, while 24856 days
  // are 2147558400 seconds and become -2147408896.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t Wrap32(uint32_t v) { return static_cast<int32_t>(v); }
}  // namespace

TimeSpan::TimeSpan(int32_t minutes, int32_t seconds) : m_value(Product32(minutes, 60) + seconds) {}

TimeSpan::TimeSpan(int32_t hours, int32_t minutes, int32_t seconds)
    : m_value(Product32(hours, 3600) + Product32(minutes, 60) + seconds) {}

TimeSpan::TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds)
    : m_value(Product32(days, 86400) + Product32(hours, 3600) + Product32(minutes, 60) + seconds) {}

TimeSpan TimeSpan::Add(const TimeSpan& other) const {
  return TimeSpan(Wrap32(static_cast<uint32_t>(GetTotalSeconds()) + static_cast<uint32_t>(other.GetTotalSeconds())));
}

TimeSpan TimeSpan::Subtract(const TimeSpan& other) const {
  return TimeSpan(Wrap32(static_cast<uint32_t>(GetTotalSeconds()) - static_cast<uint32_t>(other.GetTotalSeconds())));
}

// The lowest value, -2147483648, has no positive counterpart in 32 bits and stays as it is.
TimeSpan TimeSpan::Negate() const { return TimeSpan(Wrap32(0u - static_cast<uint32_t>(GetTotalSeconds()))); }

TimeSpan TimeSpan::Duration() const {
  // The sign is taken from the full 64-bit value, the magnitude from the low 32 bits only.
  const uint32_t low = static_cast<uint32_t>(m_value);
  return TimeSpan(Wrap32(m_value < 0 ? 0u - low : low));
}

int32_t TimeSpan::CompareTo(const TimeSpan& other) const {
  const int64_t o = other.GetTotalSeconds();
  return m_value < o ? -1 : (m_value > o ? 1 : 0);
}

std::string TimeSpan::ToString() const {
  std::string out;
  const int32_t parts[4] = {GetDays(), GetHours(), GetMinutes(), GetSeconds()};
  const char* const units[4] = {"天", "时", "分", "秒"};
  for (int i = 0; i < 4; ++i) {
    // Skips zero parts only until the first part is written; later zeros stay, so 3605 seconds
    // give "1时0分5秒".
    if (out.empty() && parts[i] <= 0) continue;
    out += std::to_string(parts[i]);
    out += units[i];
  }
  return out;
}

// ---- DateTime

DateTime::DateTime(const char* text, const char* format) {
  int32_t f[6] = {1970, 1, 1, 0, 0, 0};
  ScanInts(text, format, f, 6);
  m_value = FromFields(f[0], f[1], f[2], f[3], f[4], f[5]);
}

DateTime DateTime::FromBeijingTime(uint32_t seconds) { return DateTime(static_cast<int64_t>(seconds), 0); }

DateTime DateTime::Now() { return DateTime(static_cast<int64_t>(GetSecondsCounter()), 0); }

// Reads the counter once and cuts it down, so DTP_DAY gives the Beijing midnight that began the
// current day.
DateTime DateTime::NowEx(int32_t precision) {
  DateTime d = Now();
  d.Clamp(precision);
  return d;
}

int64_t DateTime::FromFields(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                             int32_t second) {
  year = ClampField(year, 1970, 2099);
  month = ClampField(month, 1, 12);
  day = ClampField(day, 1, 31);
  hour = ClampField(hour, 0, 23);
  minute = ClampField(minute, 0, 59);
  second = ClampField(second, 0, 59);
  // The day is not checked against the month: 31 February 2023 becomes 3 March.
  const int64_t days = DaysFromCivil(year, month, day);
  return days * kSecondsPerDay + hour * 3600 + minute * 60 + second - kBeijingOffset;
}

void DateTime::SetBeijingTimeTM(const std::tm& t) {
  // Year and month are joined into one month count so that months carry both ways: tm_year 124
  // with tm_mon -1 is 1487 months, December 2023. The weekday, day of year and daylight saving
  // fields are not read.
  const int64_t months = static_cast<int64_t>(t.tm_year) * 12 + t.tm_mon;
  const int64_t year = FloorDiv(months, 12) + 1900;
  const int64_t month = months - FloorDiv(months, 12) * 12 + 1;
  const int64_t days = DaysFromCivil(year, month, 1) + (static_cast<int64_t>(t.tm_mday) - 1);
  m_value = days * kSecondsPerDay + static_cast<int64_t>(t.tm_hour) * 3600 + static_cast<int64_t>(t.tm_min) * 60 +
            t.tm_sec - kBeijingOffset;
}

// Each getter breaks the whole count down again, as no fields are cached; code that needs several
// does better with one Beijing call, as in Clamp.
int32_t DateTime::GetYear() const { return HeldYear(Beijing(m_value).year); }
int32_t DateTime::GetMonth() const { return Beijing(m_value).month; }
int32_t DateTime::GetDay() const { return Beijing(m_value).day; }
int32_t DateTime::GetHour() const { return Beijing(m_value).hour; }
int32_t DateTime::GetMinute() const { return Beijing(m_value).minute; }
int32_t DateTime::GetSecond() const { return Beijing(m_value).second; }
int32_t DateTime::DayOfWeek() const { return Beijing(m_value).weekday; }
int32_t DateTime::DayOfWeekBaseMonday() const {
  const int32_t w = Beijing(m_value).weekday;
  return w == 0 ? 7 : w;
}
int32_t DateTime::DayOfYear() const { return Beijing(m_value).yearDay; }

void DateTime::Add(const TimeSpan& span) {
  // The addition is done unsigned so that an overflow wraps instead of being undefined.
  m_value = static_cast<int64_t>(static_cast<uint64_t>(m_value) + static_cast<uint64_t>(static_cast<int64_t>(span.GetTotalSeconds())));
}

void DateTime::Clamp(int32_t precision) {
  const CivilFields f = Beijing(m_value);
  const int32_t year = HeldYear(f.year);
  int32_t v[6] = {1970, 1, 1, 0, 0, 0};
  const uint32_t keep = static_cast<uint32_t>(precision);
  // As an unsigned number a negative precision is large too, so this one test turns away both
  // ends.
  if (keep <= DTP_SECOND) {
    const int32_t all[6] = {year, f.month, f.day, f.hour, f.minute, f.second};
    for (uint32_t i = 0; i <= keep; ++i) v[i] = all[i];
  }
  // Going through FromFields also limits the year to 1970-2099, even at DTP_SECOND: a value in
  // 2150 comes back in 2099.
  m_value = FromFields(v[0], v[1], v[2], v[3], v[4], v[5]);
}

std::string DateTime::ToString() const { return Strftime(m_value, "%Y-%m-%d %H:%M:%S"); }

std::string DateTime::ToShortDateString() const { return Strftime(m_value, "%Y-%m-%d"); }

std::string DateTime::ToString(const char* format) const { return Strftime(m_value, format); }
