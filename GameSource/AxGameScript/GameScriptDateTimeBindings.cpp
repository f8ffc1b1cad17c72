// Spans and dates of "GameScript": TimeSpan from one to four numbers with its parts, totals, text
// and comparisons (and the span arithmetic of the containers); DateTime built from nothing, a
// copy, fields or a text and its scan format, with its Beijing fields, texts, additions,
// truncation and comparisons; the server's "now" and second counts as dates.
#include <cstdint>
#include <ctime>
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/util/DateTime.h"

namespace {

// The scan stops at the text's or the format's first zero byte.
ScriptBindOwned<DateTime> DateFromText(const std::string& text, const std::string& format) {
  return ScriptBindOwned<DateTime>{new DateTime(text.c_str(), format.c_str())};
}

std::string DateText(const DateTime* d) { return d->ToString(); }
std::string DateFormatted(const DateTime* d, const std::string& format) { return d->ToString(format.c_str()); }
bool DateEqual(const DateTime* a, const DateTime& b) { return *a == b; }
bool DateLess(const DateTime* a, const DateTime& b) { return *a < b; }
bool DateLessOrEqual(const DateTime* a, const DateTime& b) { return *a <= b; }

}  // namespace

void DeclareGameScriptDateTimeBindings(ScriptBindModuleDecl& m) {
  m.Class<TimeSpan>("TimeSpan", "_p_TimeSpan", "TimeSpan *")
      .Constructors({ScriptBindNew<TimeSpan, int32_t>("TimeSpan(int)"),
                     ScriptBindNew<TimeSpan, int32_t, int32_t>("TimeSpan(int,int)"),
                     ScriptBindNew<TimeSpan, int32_t, int32_t, int32_t>("TimeSpan(int,int,int)"),
                     ScriptBindNew<TimeSpan, int32_t, int32_t, int32_t, int32_t>("TimeSpan(int,int,int,int)")})
      .Method<&TimeSpan::GetDays>("GetDays", "GetDays(TimeSpan const *)")
      .Method<&TimeSpan::GetHours>("GetHours", "GetHours(TimeSpan const *)")
      .Method<&TimeSpan::GetMinutes>("GetMinutes", "GetMinutes(TimeSpan const *)")
      .Method<&TimeSpan::GetSeconds>("GetSeconds", "GetSeconds(TimeSpan const *)")
      .Method<&TimeSpan::GetTotalDays>("GetTotalDays", "GetTotalDays(TimeSpan const *)")
      .Method<&TimeSpan::GetTotalHours>("GetTotalHours", "GetTotalHours(TimeSpan const *)")
      .Method<&TimeSpan::GetTotalMinutes>("GetTotalMinutes", "GetTotalMinutes(TimeSpan const *)")
      .Method<&TimeSpan::GetTotalSeconds>("GetTotalSeconds", "GetTotalSeconds(TimeSpan const *)")
      .Method<&TimeSpan::ToString>("ToString", "ToString(TimeSpan const *)")
      .Method<&TimeSpan::Equals>("Equals", "Equals(TimeSpan const *,TimeSpan const &)")
      .Method<&TimeSpan::CompareTo>("CompareTo", "CompareTo(TimeSpan const *,TimeSpan const &)")
      .Method<&TimeSpan::Add>("Add", "Add(TimeSpan *,TimeSpan const &)")
      .Method<&TimeSpan::Subtract>("Subtract", "Subtract(TimeSpan *,TimeSpan const &)")
      .Method<&TimeSpan::Duration>("Duration", "Duration(TimeSpan *)")
      .Method<&TimeSpan::Negate>("Negate", "Negate(TimeSpan *)");

  // The C library's broken-down time: known by its pointer type only, so no script can pass one.
  m.PointerType<std::tm>("_p_tm", "tm *");
  // Candidates of one count are tried objects first, then numbers, then texts; the failure text
  // lists them as here.
  m.Class<DateTime>("DateTime", "_p_DateTime", "DateTime *")
      .Constructors({ScriptBindNew<DateTime>("DateTime()"),
                     ScriptBindNew<DateTime, const DateTime&>("DateTime(DateTime const &)"),
                     ScriptBindNew<DateTime, int32_t, int32_t, int32_t>("DateTime(int,int,int)"),
                     ScriptBindNew<DateTime, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>(
                         "DateTime(int,int,int,int,int,int)"),
                     ScriptBindFnAt(&DateFromText, "DateTime(std::string const &,std::string const &)")})
      .Method<&DateTime::ToShortDateString>("ToShortDateString", "ToShortDateString(DateTime const *)")
      .Overloads("ToString", {ScriptBindMemberAt(&DateText, "ToString(DateTime const *)"),
                              ScriptBindMemberAt(&DateFormatted, "ToString(DateTime const *,std::string const &)")})
      .Method<&DateTime::GetYear>("GetYear", "GetYear(DateTime const *)")
      .Method<&DateTime::GetMonth>("GetMonth", "GetMonth(DateTime const *)")
      .Method<&DateTime::GetDay>("GetDay", "GetDay(DateTime const *)")
      .Method<&DateTime::GetHour>("GetHour", "GetHour(DateTime const *)")
      .Method<&DateTime::GetMinute>("GetMinute", "GetMinute(DateTime const *)")
      .Method<&DateTime::GetSecond>("GetSecond", "GetSecond(DateTime const *)")
      .Method<&DateTime::DayOfWeek>("DayOfWeek", "DayOfWeek(DateTime const *)")
      .Method<&DateTime::DayOfWeekBaseMonday>("DayOfWeekBaseMonday", "DayOfWeekBaseMonday(DateTime const *)")
      .Method<&DateTime::DayOfYear>("DayOfYear", "DayOfYear(DateTime const *)")
      .Method<&DateTime::GetTotalSeconds>("GetTotalSeconds", "GetTotalSeconds(DateTime const *)")
      .Method<&DateTime::Add>("Add", "Add(DateTime *,TimeSpan const &)")
      .Method<&DateTime::AddDays>("AddDays", "AddDays(DateTime *,int)")
      .Method<&DateTime::AddHours>("AddHours", "AddHours(DateTime *,int)")
      .Method<&DateTime::AddMinutes>("AddMinutes", "AddMinutes(DateTime *,int)")
      .Method<&DateTime::AddSeconds>("AddSeconds", "AddSeconds(DateTime *,int)")
      .Method<&DateTime::Clamp>("Clamp", "Clamp(DateTime *,DateTimePrecision)")
      .Method<&DateTime::SetBeijingTimeTM>("SetBeijingTimeTM", "SetBeijingTimeTM(DateTime *,tm)")
      .Method<&DateTime::Equal>("Equal", "Equal(DateTime const *,DateTime const &)")
      .Method<&DateEqual>("__eq", "operator ==(DateTime const *,DateTime const &)")
      .Method<&DateLess>("__lt", "operator <(DateTime const *,DateTime const &)")
      .Method<&DateLessOrEqual>("__le", "operator <=(DateTime const *,DateTime const &)");
  m.Function<&DateTime::Now>("DateTime_Now", "DateTime::Now()");
  m.Function<&DateTime::NowEx>("DateTime_NowEx", "DateTime::NowEx(DateTimePrecision)");
  m.Function<&DateTime::FromBeijingTime>("DateTime_FromBeijingTime", "DateTime::FromBeijingTime(unsigned int)");
}
