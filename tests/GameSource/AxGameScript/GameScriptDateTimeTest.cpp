// Spans and dates as scripts reach them through "GameScript": the registered prototypes and
// method tables; span parts, totals and texts; dates from each constructor form with their
// Beijing fields, texts, additions, truncation and comparisons under three machine zones; the
// server's time through the seconds counter; argument, overload and bad-input rules; owned spans
// and dates collected. And the tower's functions and the marriage record against their signatures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/util/GeSecondsCounter.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"

namespace gamescriptdatetime {

// Each row holds the name a script calls, then its prototypes. An overloaded name has one
// prototype per form, in the same order as the "Possible C/C++ prototypes" lists that
// ArgumentsOutsideEveryFormRaiseTheirMessages expects, so a new constructor form has to be added
// in both places.
const std::vector<std::vector<const char*>> kFunctions = {
    {"TimeSpan", "TimeSpan(int)", "TimeSpan(int,int)", "TimeSpan(int,int,int)", "TimeSpan(int,int,int,int)"},
    {"DateTime", "DateTime()", "DateTime(DateTime const &)", "DateTime(int,int,int)",
     "DateTime(int,int,int,int,int,int)", "DateTime(std::string const &,std::string const &)"},
    {"DateTime_Now", "DateTime::Now()"},
    {"DateTime_NowEx", "DateTime::NowEx(DateTimePrecision)"},
    {"DateTime_FromBeijingTime", "DateTime::FromBeijingTime(unsigned int)"},
    // The tower.
    {"AxGetTTTSuccessChallengeLevel", "AxGetTTTSuccessChallengeLevel()"},
    {"AxGetTTTNormalEnterCount", "AxGetTTTNormalEnterCount()"},
    {"AxGetTTTGoodsEnterCount", "AxGetTTTGoodsEnterCount()"},
    {"AxGetTTTFreeEnterLimit", "AxGetTTTFreeEnterLimit()"},
    {"AxGetTTTChargedEnterLimit", "AxGetTTTChargedEnterLimit()"},
    {"AxGetTTTEnterTimeRefreshDays", "AxGetTTTEnterTimeRefreshDays()"},
    {"AxGetTTTCurrentChallengingLevel", "AxGetTTTCurrentChallengingLevel()"},
    {"AxGetTTTTotalDropReward", "AxGetTTTTotalDropReward()"},
    {"AxClearTTTTotalDropReward", "AxClearTTTTotalDropReward()"},
    {"AxGetTTTRaceExpReward", "AxGetTTTRaceExpReward(int)"},
    {"AxGetTTTRaceFightPoint", "AxGetTTTRaceFightPoint(int)"},
    {"AxGetTTTLevelBestTime", "AxGetTTTLevelBestTime(int)"},
    {"AxGetTTTLevelActorHp", "AxGetTTTLevelActorHp(int)"},
    {"AxGetTTTEnterLevel", "AxGetTTTEnterLevel(int)"},
    {"AxGetTTTLayerByMapId", "AxGetTTTLayerByMapId(int)"},
    {"AxGetTTTMapIdByLayer", "AxGetTTTMapIdByLayer(int)"},
    {"AxGetTTTRaceMonsterIcon", "AxGetTTTRaceMonsterIcon(int)"},
    {"AxGetTTTLevelBoxName", "AxGetTTTLevelBoxName(int)"},
    {"AxGetTTTLevelIntro", "AxGetTTTLevelIntro(int)"},
    {"AxGetTTTLevelRecommend", "AxGetTTTLevelRecommend(int)"},
    {"AxGetTTTIconImage", "AxGetTTTIconImage(int)"},
    {"AxGetTTTRaceLevelCanSelect", "AxGetTTTRaceLevelCanSelect(int)"},
    {"AxGetTTTRewardBoxIsOpened", "AxGetTTTRewardBoxIsOpened(int)"},
    {"AxGetTTTIsHistoryChallengeLevel", "AxGetTTTIsHistoryChallengeLevel(int)"},
    {"AxGetTTTCanRepeatExp", "AxGetTTTCanRepeatExp(int)"},
    {"AxGetTTTLevelBoxItem", "AxGetTTTLevelBoxItem(int,int)"},
    {"AxSendTTTEnterReq", "AxSendTTTEnterReq(int,bool)"},
    {"AxTTTTargetInfo", "AxTTTTargetInfo::AxTTTTargetInfo()"},
    {"AxMarriageInfo", "AxMarriageInfo::AxMarriageInfo()"},
};

// A class's methods in the order of its table, each with its prototypes.
std::vector<std::string> MethodTable(const char* luaName) {
  // The loop goes on after a match, so a class registered twice under one name would give its rows
  // twice and fail the comparison. A name that no class has gives an empty list.
  std::vector<std::string> rows;
  for (const auto& c : GameScriptModuleDecl().Classes()) {
    if (c.luaName != luaName) continue;
    for (const auto& [name, entry] : c.methods) {
      std::string row = name;
      // Prototypes are joined to the name by blanks, so an overloaded method stays one row:
      // "ToString ToString(DateTime const *) ToString(DateTime const *,std::string const &)".
      for (const std::string& p : bindingtest::Prototypes(*entry)) row += " " + p;
      rows.push_back(row);
    }
  }
  return rows;
}

TEST(GameScriptDateTimeList, TheClassesAndFunctionsAreRegisteredOnceInTheirTablesOrder) {
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  // The vectors are compared element by element, so moving a method within its table fails here
  // even when each method still works.
  EXPECT_EQ(MethodTable("TimeSpan"),
            (std::vector<std::string>{
                "GetDays GetDays(TimeSpan const *)", "GetHours GetHours(TimeSpan const *)",
                "GetMinutes GetMinutes(TimeSpan const *)", "GetSeconds GetSeconds(TimeSpan const *)",
                "GetTotalDays GetTotalDays(TimeSpan const *)", "GetTotalHours GetTotalHours(TimeSpan const *)",
                "GetTotalMinutes GetTotalMinutes(TimeSpan const *)",
                "GetTotalSeconds GetTotalSeconds(TimeSpan const *)", "ToString ToString(TimeSpan const *)",
                "Equals Equals(TimeSpan const *,TimeSpan const &)",
                "CompareTo CompareTo(TimeSpan const *,TimeSpan const &)", "Add Add(TimeSpan *,TimeSpan const &)",
                "Subtract Subtract(TimeSpan *,TimeSpan const &)", "Duration Duration(TimeSpan *)",
                "Negate Negate(TimeSpan *)"}));
  // Three comparison operators are enough for scripts. Lua answers a ~= b as not (a == b), c > a
  // as a < c, and c >= a as a <= c, which is why the table has no entries for those.
  EXPECT_EQ(MethodTable("DateTime"),
            (std::vector<std::string>{
                "ToShortDateString ToShortDateString(DateTime const *)",
                "ToString ToString(DateTime const *) ToString(DateTime const *,std::string const &)",
                "GetYear GetYear(DateTime const *)", "GetMonth GetMonth(DateTime const *)",
                "GetDay GetDay(DateTime const *)", "GetHour GetHour(DateTime const *)",
                "GetMinute GetMinute(DateTime const *)", "GetSecond GetSecond(DateTime const *)",
                "DayOfWeek DayOfWeek(DateTime const *)", "DayOfWeekBaseMonday DayOfWeekBaseMonday(DateTime const *)",
                "DayOfYear DayOfYear(DateTime const *)", "GetTotalSeconds GetTotalSeconds(DateTime const *)",
                "Add Add(DateTime *,TimeSpan const &)", "AddDays AddDays(DateTime *,int)",
                "AddHours AddHours(DateTime *,int)", "AddMinutes AddMinutes(DateTime *,int)",
                "AddSeconds AddSeconds(DateTime *,int)", "Clamp Clamp(DateTime *,DateTimePrecision)",
                "SetBeijingTimeTM SetBeijingTimeTM(DateTime *,tm)", "Equal Equal(DateTime const *,DateTime const &)",
                "__eq operator ==(DateTime const *,DateTime const &)",
                "__lt operator <(DateTime const *,DateTime const &)",
                "__le operator <=(DateTime const *,DateTime const &)"}));
  // Each class once (the workshop's span and the weekend's date are these).
  int spans = 0, dates = 0;
  for (const auto& c : GameScriptModuleDecl().Classes()) {
    // Each comparison adds 0 or 1, so a second registration of the same name by another part of
    // the module makes the count 2.
    spans += c.luaName == "TimeSpan";
    dates += c.luaName == "DateTime";
  }
  EXPECT_EQ(spans, 1);
  EXPECT_EQ(dates, 1);
}

// "GameScript" on a fresh state, the machine's zone set to the given one (Beijing by default).
class GameScriptDateTime : public ::testing::Test {
protected:
  // The zone-parameterized fixture below overrides this, so in either fixture SetZone runs once
  // per test before the body.
  void SetUp() override { SetZone("Asia/Shanghai"); }
  void TearDown() override {
    // The collection comes first, while the zone and the seconds counter still have the values the
    // test ran with.
    s.FullGc();
    // An unset TZ and an empty TZ mean different things to the C library, so the flag, not the
    // saved text, decides between restoring and unsetting.
    if (m_hadZone)
      setenv("TZ", m_oldZone.c_str(), 1);
    else
      unsetenv("TZ");
    // Changing the environment alone does not refresh the zone data the C library has already
    // loaded; tzset rereads TZ.
    tzset();
    // The counter outlives the fixture. Without this, a value such as 0xFFFFFFFF from the "Now"
    // test would still be set when the next test starts.
    SetSecondsCounter(0);
  }
  void SetZone(const char* zone) {
    // Only the first call saves the zone. A later call would otherwise record a zone set by the
    // test itself, and TearDown would restore the wrong one.
    if (!m_saved) {
      const char* old = std::getenv("TZ");
      m_hadZone = old != nullptr;
      // The text is copied before setenv runs, because the pointer from getenv may stop being
      // valid once the variable changes.
      m_oldZone = old ? old : "";
      m_saved = true;
    }
    setenv("TZ", zone, 1);
    tzset();
    AxScriptsManager::Instance();
    // The module must be opened before the chunk below, which reads the global GameScript.
    luaopen_GameScript(s.L());
    // Defines the shorthands the cases use. G is the module; Parts gives "days hours minutes
    // seconds total [text]"; Show gives a date's text and its total seconds. The chunk returns
    // nothing, which Eval reports as "ok:nil".
    ASSERT_EQ(s.Eval("G = GameScript\n"
                     "function Parts(t) return table.concat({t:GetDays(), t:GetHours(), t:GetMinutes(), t:GetSeconds(), "
                     "t:GetTotalSeconds()}, ' ') .. ' [' .. t:ToString() .. ']' end\n"
                     "function Show(d) return d:ToString() .. ' ' .. d:GetTotalSeconds() end"),
              "ok:nil");
  }
  void Check(const std::vector<bindingtest::LuaCase>& cases) {
    // EXPECT lets the remaining cases run after a failure, and the streamed code names the one
    // that failed. The cases share one Lua state, so globals made by an earlier Eval can be used
    // in them.
    for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
  }

  // Being a member, the state is new for each test, so globals such as d and t do not pass from
  // one test to the next.
  LuaEvalState s;

private:
  std::string m_oldZone;
  bool m_hadZone = false, m_saved = false;
};

// The last constructor argument is the seconds, and each further one to its left is the next
// larger unit: (2, 30) is 150 s, (1, 0, 0) is 3600 s. The text starts at the first unit that is
// not zero and keeps the zeros after it, so 3600 s shows its hours, minutes and seconds while 59 s
// shows seconds only. Zero and negative spans have an empty text.
TEST_F(GameScriptDateTime, SpansGiveTheirPartsTotalsAndTexts) {
  // Parts truncate toward zero: -90 s is -1 minute and -30 seconds, while the total in minutes is
  // -1.5. For 24855 days 23:59:59 the sum is 2147558399, and less 2^32 that is -2147408897. For
  // 24856 days the product 2147558400 has already wrapped to -2147408896, so the parts are
  // negative too: -24854 days, -6 hours, -28 minutes, -16 seconds. The "-101" of the CompareTo
  // case is -1, 0 and 1 written together.
  Check({
      {"return Parts(G.TimeSpan(3661))", "ok:0 1 1 1 3661 [1时1分1秒]"},
      {"return Parts(G.TimeSpan(86400))", "ok:1 0 0 0 86400 [1天0时0分0秒]"},
      {"return Parts(G.TimeSpan(59))", "ok:0 0 0 59 59 [59秒]"},
      {"return Parts(G.TimeSpan(0))", "ok:0 0 0 0 0 []"},
      {"return Parts(G.TimeSpan(-90)) .. ' ' .. G.TimeSpan(-90):GetTotalMinutes()", "ok:0 0 -1 -30 -90 [] -1.5"},
      {"return G.TimeSpan(129600):GetTotalDays() .. ' ' .. G.TimeSpan(5400):GetTotalHours()", "ok:1.5 1.5"},
      // Beyond the signed 32-bit range: the total is the low word; Equals widens the other side
      // from it, so the span is not equal to itself.
      {"local t = G.TimeSpan(24855, 23, 59, 59) return Parts(t) .. ' ' .. tostring(t:Equals(t))",
       "ok:24855 23 59 59 -2147408897 [24855天23时59分59秒] false"},
      {"return Parts(G.TimeSpan(2, 30))", "ok:0 0 2 30 150 [2分30秒]"},
      {"return Parts(G.TimeSpan(1, 0, 0)) .. ' ' .. Parts(G.TimeSpan(0, 1, 0, 0))",
       "ok:0 1 0 0 3600 [1时0分0秒] 0 1 0 0 3600 [1时0分0秒]"},
      // The 32-bit product of 24856 days wraps before it is widened.
      {"return Parts(G.TimeSpan(24856, 0, 0, 0))", "ok:-24854 -6 -28 -16 -2147408896 []"},
      // Numbers convert as every int does: texts read as numbers, truncation toward zero, NaN and
      // magnitudes past int32 as its minimum (whose product with 60 wraps to 0).
      {"return G.TimeSpan('12'):GetTotalSeconds() .. ' ' .. G.TimeSpan(3.9):GetTotalSeconds() .. ' ' .. "
       "G.TimeSpan(-3.9):GetTotalSeconds()",
       "ok:12 3 -3"},
      {"return G.TimeSpan(0/0):GetTotalSeconds() .. ' ' .. G.TimeSpan(1e300):GetTotalSeconds() .. ' ' .. "
       "G.TimeSpan(-1e300, 5):GetTotalSeconds()",
       "ok:-2147483648 -2147483648 5"},
      {"return G.TimeSpan(1):CompareTo(G.TimeSpan(2)) .. G.TimeSpan(2):CompareTo(G.TimeSpan(2)) .. "
       "G.TimeSpan(3):CompareTo(G.TimeSpan(2)) .. ' ' .. tostring(G.TimeSpan(60):Equals(G.TimeSpan(1, 0)))",
       "ok:-101 true"},
      {"return G.TimeSpan_HoursPerDay .. ' ' .. G.TimeSpan_MinutesPerHour .. ' ' .. G.TimeSpan_MinutesPerDay .. ' ' .. "
       "G.TimeSpan_SecondsPerMinute .. ' ' .. G.TimeSpan_SecondsPerHour .. ' ' .. G.TimeSpan_SecondsPerDay .. ' ' .. "
       "table.concat({G.DTP_YEAR, G.DTP_MONTH, G.DTP_DAY, G.DTP_HOUR, G.DTP_MINUTE, G.DTP_SECOND}, ',')",
       "ok:24 60 1440 60 3600 86400 0,1,2,3,4,5"},
  });
}

// The dates' fields are Beijing time whatever the machine's zone.
class GameScriptDateTimeZones : public GameScriptDateTime, public ::testing::WithParamInterface<const char*> {
protected:
  // Replaces the base SetUp without calling it, so the zone saved is the machine's own and the
  // inherited TearDown restores that one.
  void SetUp() override { SetZone(GetParam()); }
};

// Code that used the machine's local time by mistake would still pass under Asia/Shanghai. UTC and
// New York, which is behind UTC and has daylight saving, bring the mistake out.
INSTANTIATE_TEST_SUITE_P(Zones, GameScriptDateTimeZones,
                         ::testing::Values("Asia/Shanghai", "UTC", "America/New_York"));

// Constructor fields are first held to their own ranges and then normalized by the calendar.
// (1969, 13, 0, 25, -1, 99) becomes 1970-12-01 23:00:59, while 31 February 2013 is within the day
// range and so rolls over to 3 March. A text that does not match its format leaves the unread
// fields at 1970-01-01 00:00:00, and a precision outside the six known ones gives that same date.
TEST_P(GameScriptDateTimeZones, DatesShowTheirBeijingFieldsFromEveryForm) {
  // Totals count seconds from 1970 in UTC, so midnight in Beijing lies 28800 s before the same
  // midnight in UTC: 2013-05-17 00:00 is 1368720000, and 1368748800 shows as 08:00. DayOfYear
  // counts from 0, so 31 December 2013 is 364. A Sunday is 0 for DayOfWeek but 7 for
  // DayOfWeekBaseMonday. The way back to 1900 is split into 20000 and 5567 days because 25567 days
  // in one call are 2208988800 s, which would wrap in 32 bits; the date itself holds the wider
  // sum.
  Check({
      {"return Show(G.DateTime(2013, 2, 31))", "ok:2013-03-03 00:00:00 1362240000"},
      {"return Show(G.DateTime(1969, 13, 0, 25, -1, 99))", "ok:1970-12-01 23:00:59 28911659"},
      {"return Show(G.DateTime())", "ok:1970-01-01 08:00:00 0"},
      // -28800 as an unsigned low word: later than any date of this century under the operators.
      {"local e, y = G.DateTime(1970, 1, 1), G.DateTime(2013, 1, 1) "
       "return e:GetTotalSeconds() .. ' ' .. tostring(e < y) .. tostring(e > y) .. tostring(y <= e)",
       "ok:4294938496 falsetruetrue"},
      {"local d = G.DateTime(2013, 5, 19) return d:DayOfWeek() .. ' ' .. d:DayOfWeekBaseMonday()", "ok:0 7"},
      {"return G.DateTime(2013, 12, 31):DayOfYear() .. ' ' .. G.DateTime(2013, 5, 20):DayOfWeekBaseMonday()",
       "ok:364 1"},
      {"local d = G.DateTime(2013, 5, 17, 8, 9, 10) return table.concat({d:GetYear(), d:GetMonth(), d:GetDay(), "
       "d:GetHour(), d:GetMinute(), d:GetSecond()}, ' ') .. ' ' .. d:ToShortDateString() .. ' ' .. "
       "d:ToString('%Y/%m/%d %H %z')",
       "ok:2013 5 17 8 9 10 2013-05-17 2013/05/17 08 +0800"},
      {"local d, e = G.DateTime(2013, 5, 17, 8, 0, 0), G.DateTime(2013, 5, 17, 8, 0, 0) d:Clamp(G.DTP_MONTH) "
       "e:Clamp(7) return d:ToString() .. ' ' .. e:ToString()",
       "ok:2013-05-01 00:00:00 1970-01-01 00:00:00"},
      {"return G.DateTime_NowEx(-1):ToString()", "ok:1970-01-01 00:00:00"},
      {"return Show(G.DateTime('2013-05-17 12:30', '%d-%d-%d %d:%d'))", "ok:2013-05-17 12:30:00 1368765000"},
      {"return Show(G.DateTime('noon', '%d-%d'))", "ok:1970-01-01 00:00:00 4294938496"},
      // Numbers pass the string test of the text form.
      {"return G.DateTime(20130517, '%4d%2d%2d'):ToString()", "ok:2013-05-17 00:00:00"},
      {"return Show(G.DateTime_FromBeijingTime(1368748800)) .. ' ' .. G.DateTime(2013, 5, 17):GetTotalSeconds()",
       "ok:2013-05-17 08:00:00 1368748800 1368720000"},
      // A copy is its own object.
      {"local a = G.DateTime(2013, 5, 17) local b = G.DateTime(a) a:AddDays(1) "
       "return a:ToShortDateString() .. ' ' .. b:ToShortDateString()",
       "ok:2013-05-18 2013-05-17"},
      {"local d = G.DateTime(2013, 5, 17) d:AddDays(-1) d:AddHours(25) d:AddMinutes(-61) d:AddSeconds(3661) "
       "d:Add(G.TimeSpan(0, 0, 1, 0)) return d:ToString()",
       "ok:2013-05-17 01:01:01"},
      // Adding leaves the fields' ranges: the calendar goes on before 1970.
      {"local d = G.DateTime() d:AddSeconds(-28801) return Show(d) .. ' ' .. d:GetYear() .. ' ' .. d:DayOfWeek() .. "
       "' ' .. d:DayOfYear()",
       "ok:1969-12-31 23:59:59 4294938495 1969 3 364"},
      {"local d = G.DateTime(1970, 1, 1) d:AddDays(-20000) d:AddDays(-5567) return d:ToString() .. ' ' .. d:DayOfWeek()",
       "ok:1900-01-01 00:00:00 1"},
      // The products wrap in 32 bits: 24856 days add -2147408896 s; NaN days are 0 s.
      {"local d = G.DateTime() d:AddDays(24856) local e = G.DateTime() e:AddDays(0/0) e:AddSeconds(1e300) "
       "return d:ToString() .. ' ' .. e:ToString()",
       "ok:1901-12-15 01:31:44 1901-12-14 04:45:52"},
      {"local a, b, c = G.DateTime(2013, 5, 17), G.DateTime(2013, 5, 17), G.DateTime(2013, 5, 18) "
       "return tostring(a == b) .. tostring(a ~= c) .. tostring(a < c) .. tostring(c > a) .. tostring(a <= b) .. "
       "tostring(c >= a) .. tostring(c <= a) .. tostring(a:Equal(b)) .. tostring(a:Equal(c))",
       "ok:truetruetruetruetruetruefalsetruefalse"},
      // Fields clamp after the int conversion: NaN and +huge years are int32's minimum, so 1970.
      {"return G.DateTime(0/0, 1, 1):ToString() .. ' ' .. G.DateTime(1e300, 13, 1):ToString() .. ' ' .. "
       "G.DateTime(2200, 6, 1):ToString()",
       "ok:1970-01-01 00:00:00 1970-12-01 00:00:00 2099-06-01 00:00:00"},
  });
}

// "Now" is the server's seconds counter, zero-extended.
TEST_F(GameScriptDateTime, NowReadsTheServersSecondsCounter) {
  // 1368748800 is 08:00:00 in Beijing on 17 May 2013, and 3661 s more make 09:01:01. Hour
  // precision then clears the minutes and the seconds.
  SetSecondsCounter(1368748800u + 3661u);
  Check({{"return G.DateTime_Now():ToString() .. ' ' .. G.DateTime_NowEx(G.DTP_HOUR):ToString()",
          "ok:2013-05-17 09:01:01 2013-05-17 09:00:00"}});
  // The largest counter value shows the zero extension: read as signed it would be -1 and give a
  // date in 1970. The plain form reaches 2106, but the form with a precision comes back with its
  // year held to 2099, the same upper limit as for dates built from fields.
  SetSecondsCounter(0xFFFFFFFFu);
  Check({{"return Show(G.DateTime_Now())", "ok:2106-02-07 14:28:15 4294967295"},
         {"return G.DateTime_NowEx(G.DTP_DAY):ToString()", "ok:2099-02-07 00:00:00"}});
}

TEST_F(GameScriptDateTime, ArgumentsOutsideEveryFormRaiseTheirMessages) {
  // The three overload messages are compared as whole texts, so the order of the prototypes, their
  // indentation and the final line break all count.
  const std::string spanForms =
      "err:Wrong arguments for overloaded function 'new_TimeSpan'\n  Possible C/C++ prototypes are:\n"
      "    TimeSpan(int)\n    TimeSpan(int,int)\n    TimeSpan(int,int,int)\n    TimeSpan(int,int,int,int)\n";
  const std::string dateForms =
      "err:Wrong arguments for overloaded function 'new_DateTime'\n  Possible C/C++ prototypes are:\n"
      "    DateTime()\n    DateTime(DateTime const &)\n    DateTime(int,int,int)\n"
      "    DateTime(int,int,int,int,int,int)\n    DateTime(std::string const &,std::string const &)\n";
  const std::string textForms =
      "err:Wrong arguments for overloaded function 'DateTime_ToString'\n  Possible C/C++ prototypes are:\n"
      "    ToString(DateTime const *)\n    ToString(DateTime const *,std::string const &)\n";
  // Both are Lua globals, so they live on through the cases below. The last case reads them again
  // to show that none of the refused calls changed them.
  ASSERT_EQ(s.Eval("d = G.DateTime(2013, 5, 17) t = G.TimeSpan(5)"), "ok:nil");
  // Overloaded names answer with their list of forms when no form fits. Functions with one form
  // check the number of arguments first and then each type, and the object before the colon counts
  // as an argument: d:AddDays() has 1 of 2. So d.ToString() with a dot has none and fits no form,
  // while d.ToString(nil) fits a form by its count and fails on the object. An unsigned parameter
  // refuses negatives and NaN, but 4294967296 is accepted and wraps to 0, hence 1970-01-01
  // 08:00:00.
  Check({
      {"return G.TimeSpan()", spanForms},
      {"return G.TimeSpan(1, 2, 3, 4, 5)", spanForms},
      {"return G.TimeSpan('x')", spanForms},
      {"return G.TimeSpan(nil, 1)", spanForms},
      {"return G.DateTime(nil)", dateForms},
      {"return G.DateTime(t)", dateForms},
      {"return G.DateTime(1, 2, 3, 4)", dateForms},
      {"return G.DateTime('a', 'b', 'c')", dateForms},
      {"return G.DateTime(nil, '%d')", dateForms},
      {"return d:ToString(nil)", textForms},
      {"return d:ToString(1, 2)", textForms},
      {"return d.ToString()", textForms},
      {"return d.ToString(nil)", "err:Error in DateTime_ToString (arg 1), expected 'DateTime *' got 'nil'"},
      {"return G.DateTime_FromBeijingTime(-1)", "err:number must not be negative"},
      {"return G.DateTime_FromBeijingTime(0/0)", "err:number must not be negative"},
      {"return G.DateTime_FromBeijingTime(4294967296):ToString()", "ok:1970-01-01 08:00:00"},
      {"return G.DateTime_Now(1)", "err:Error in DateTime::Now expected 0..0 args, got 1"},
      {"return G.DateTime_NowEx()", "err:Error in DateTime::NowEx expected 1..1 args, got 0"},
      {"return G.DateTime_NowEx('day')", "err:Error in DateTime::NowEx (arg 1), expected 'DateTimePrecision' got 'string'"},
      // No script can make a tm record.
      {"d:SetBeijingTimeTM(d)", "err:Error in DateTime_SetBeijingTimeTM (arg 2), expected 'tm *' got 'DateTime *'"},
      {"d:SetBeijingTimeTM({})", "err:Error in SetBeijingTimeTM (arg 2), expected 'tm' got 'table'"},
      {"d:SetBeijingTimeTM(nil)", "err:Error in SetBeijingTimeTM (arg 2), expected 'tm' got 'nil'"},
      {"d:Clamp('x')", "err:Error in Clamp (arg 2), expected 'DateTimePrecision' got 'string'"},
      {"d:AddDays()", "err:Error in AddDays expected 2..2 args, got 1"},
      {"d:Add(d)", "err:Error in DateTime_Add (arg 2), expected 'TimeSpan *' got 'DateTime *'"},
      {"return d:Equal(nil)", "err:Error in Equal (arg 2), expected 'DateTime const &' got 'nil'"},
      {"return t:GetDays(1)", "err:Error in GetDays expected 1..1 args, got 2"},
      {"return t.ToString(d)", "err:Error in TimeSpan_ToString (arg 1), expected 'TimeSpan *' got 'DateTime *'"},
      {"return t:CompareTo(nil)", "err:Error in CompareTo (arg 2), expected 'TimeSpan const &' got 'nil'"},
      {"return d:ToString() .. ' ' .. t:GetTotalSeconds()", "ok:2013-05-17 00:00:00 5"},
  });
}

// Formats and scan formats from scripts: only literals, blanks and %d are scanned; a text of any
// length comes back as at most 255 bytes cut on a character boundary.
TEST_F(GameScriptDateTime, FormatsFromScriptsStayWithinTheirBounds) {
  // The time of day matters as well: 08:09:10 on this date is 1368749350 in total seconds, the
  // number that %s prints in the last case.
  ASSERT_EQ(s.Eval("d = G.DateTime(2013, 5, 17, 8, 9, 10)"), "ok:nil");
  // Scanning stops at the first conversion other than %d or at a zero byte. Fields read so far are
  // kept and the rest stay at their defaults, so '%d-%s' on '2013-05' keeps only the year. A
  // seventh %d has no field to fill. For the length limit, 3000 years of four bytes are cut to 63
  // whole ones plus "201". With two-byte characters, 'x' and 127 of them make exactly 255 bytes;
  // without the 'x' the result is 254, since a 128th would need 256. Unknown conversions and a
  // lone % are copied as they are.
  Check({
      {"return G.DateTime('2013-05', '%d-%s'):ToString()", "ok:2013-01-01 00:00:00"},
      {"return G.DateTime('2013-05-17', '%d-%*d-%d'):ToString()", "ok:2013-01-01 00:00:00"},
      {"return G.DateTime('2013-05-17', '%d-%n%d'):ToString()", "ok:2013-01-01 00:00:00"},
      {"return G.DateTime('2013 5 17 1 2 3 4', '%d%d%d%d%d%d%d'):ToString()", "ok:2013-05-17 01:02:03"},
      {"return G.DateTime('2013\\0-5', '%d-%d'):ToString()", "ok:2013-01-01 00:00:00"},
      {"return d:ToString('%Y\\0%m')", "ok:2013"},
      {"local r = d:ToString(string.rep('x', 10000)) return #r .. ' ' .. tostring(r == string.rep('x', 255))",
       "ok:255 true"},
      {"local r = d:ToString(string.rep('%Y', 3000)) return #r .. ' ' .. r:sub(1, 12) .. ' ' .. r:sub(-3)",
       "ok:255 201320132013 201"},
      // A width past the bytes kept gives the same bytes as one just past them.
      {"local a, b = d:ToString('%999999999Y'), d:ToString('%300Y') return #a .. ' ' .. tostring(a == b)",
       "ok:255 true"},
      {"local f = 'x' .. string.rep('\\214\\208', 200) local r = d:ToString(f) "
       "return #r .. ' ' .. tostring(r == f:sub(1, 255))",
       "ok:255 true"},
      {"local f = string.rep('\\214\\208', 200) local r = d:ToString(f) return #r", "ok:254"},
      {"return d:ToString('%s|%12s|%Q|%')", "ok:1368749350|  1368749350|%Q|%"},
  });
}

// Every owned span and date is freed once when collected (the sanitizer holds the test to it).
TEST_F(GameScriptDateTime, OwnedSpansAndDatesAreFreedWhenCollected) {
  // Gives Now and NowEx a real date inside the loop, 2013-05-17 08:00 in Beijing.
  SetSecondsCounter(1368748800u);
  // Each round makes spans and dates through many constructor forms. t:Add(t) passes the receiver
  // as its own argument, and Negate is chained on the result. i % 6 goes through the six
  // precisions, i % 28 + 1 stays within any month, and the scanned day goes up to 300, past the
  // day range. Lua finalizes a userdata in one collection and frees its memory in a later one, so
  // the collector is run twice.
  ASSERT_EQ(s.Eval("for i = 1, 300 do\n"
                   "  local t = G.TimeSpan(i, 2) local u = t:Add(t):Negate() local v = G.TimeSpan(1, 2, 3, i)\n"
                   "  local d = G.DateTime(2013, 5, i % 28 + 1) local c = G.DateTime(d) c:Add(u)\n"
                   "  local n, x = G.DateTime_Now(), G.DateTime_NowEx(i % 6)\n"
                   "  local f = G.DateTime_FromBeijingTime(i) local p = G.DateTime('2013-5-' .. i, '%d-%d-%d')\n"
                   "  if not (d < c or d >= c) or n:ToString() == '' then error('compare') end\n"
                   "end\n"
                   "collectgarbage() collectgarbage()"),
            "ok:nil");
}

// The tower's texts are nil or text as declared; the marriage record's times are unsigned.
TEST_F(GameScriptDateTime, TowerTextsAndTheMarriageRecordFollowTheirDeclaredTypes) {
  // tostring wraps only the functions that may return nil. The image names and the drop reward are
  // joined directly, so a nil from any of them would raise an error; here they are empty texts.
  // AxClearTTTTotalDropReward returns nothing, so "or" goes on to the getter and reads the reward
  // after the clearing. Unknown maps and layers give -1. The pcall around each negative assignment
  // lets the chunk go on and show that the refused value left 7 and 4294967295 in place.
  Check({
      {"return tostring(G.AxGetTTTLevelIntro(13)) .. '|' .. tostring(G.AxGetTTTLevelBoxName(13)) .. '|' .. "
       "tostring(G.AxGetTTTLevelRecommend(13)) .. '|' .. G.AxGetTTTIconImage(13) .. '|' .. "
       "G.AxGetTTTRaceMonsterIcon(13) .. '|' .. (G.AxClearTTTTotalDropReward() or G.AxGetTTTTotalDropReward()) .. '|'",
       "ok:nil|nil|nil||||"},
      {"return G.AxGetTTTLayerByMapId(1001) .. ' ' .. G.AxGetTTTMapIdByLayer(1) .. ' ' .. "
       "G.AxGetTTTCurrentChallengingLevel()",
       "ok:-1 -1 0"},
      {"return G.AxSendTTTEnterReq(3, 1)", "err:Error in AxSendTTTEnterReq (arg 2), expected 'bool' got 'number'"},
      {"return G.AxGetTTTRaceExpReward(1, 2)", "err:Error in AxGetTTTRaceExpReward expected 1..1 args, got 2"},
      {"local m = G.AxMarriageInfo() local fresh = m.MarriageType .. '[' .. m.MateName .. ']' .. "
       "m.LastMarriageChangeTime .. ' ' .. m.LastMarriageDuelRegisterTime "
       "m.LastMarriageChangeTime = 7 m.LastMarriageDuelRegisterTime = 4294967295 "
       "local ok, e = pcall(function() m.LastMarriageChangeTime = -5 end) "
       "local ok2, e2 = pcall(function() m.LastMarriageDuelRegisterTime = -1 end) "
       "return fresh .. ' ' .. e .. ' ' .. e2 .. ' ' .. m.LastMarriageChangeTime .. ' ' .. "
       "m.LastMarriageDuelRegisterTime",
       "ok:0[]0 0 number must not be negative number must not be negative 7 4294967295"},
      {"local m = G.AxMarriageInfo() m.MateName = nil",
       "err:Error in MateName (arg 2), expected 'std::string const &' got 'nil'"},
      {"local m = G.AxMarriageInfo() m.MarriageType = 'x'", "err:Error in MarriageType (arg 2), expected 'int' got 'string'"},
  });
}

}  // namespace gamescriptdatetime
