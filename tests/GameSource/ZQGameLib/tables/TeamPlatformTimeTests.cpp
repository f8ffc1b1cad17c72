// The team platform's tables: the experiences by level, and the opening windows of the
// experiences (the windows' texts, bounds and order, the time table's answer with the next
// window's warning).
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxTPTimeRegions.h"
#include "GameSource/ZQGameLib/tables/AxTeamPlatformTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

namespace {

// Wednesday 1 March (day of year 59) at the hour and minute.
std::tm WednesdayAt(int hour, int minute, int wday = 3, int mday = 1, int yday = 59) {
  // The fields not set here stay zero. The weekday, day of month and day of year are independent
  // arguments, so a case can move one of them without the others having to agree.
  std::tm t{};
  t.tm_hour = hour, t.tm_min = minute, t.tm_wday = wday, t.tm_mday = mday, t.tm_yday = yday;
  return t;
}

// CheckTime gives -1 before a window, 0 inside and 1 after it, with both ends inside. Minutes
// count only when the start and end hours are equal: 10:30 to 12:00 already holds 10:05 and still
// holds 12:59, but 10:30 to 10:45 ends at 10:46. Hours and minutes out of range are clamped, so
// 25:70 becomes 23:59 and -3:5 becomes 0:05.
TEST(TeamPlatformTime, WindowsPlaceATimeBeforeInsideOrAfter) {
  struct Case {
    const char* what;
    int kind;  // 1 day, 2 week, 3 month, 4 year
    const char* start;
    const char* end;
    std::tm t;
    int want;
  } cases[] = {
      {"same hour: before", 1, "10:30", "10:45", WednesdayAt(10, 29), -1},
      {"same hour: start", 1, "10:30", "10:45", WednesdayAt(10, 30), 0},
      {"same hour: end", 1, "10:30", "10:45", WednesdayAt(10, 45), 0},
      {"same hour: after", 1, "10:30", "10:45", WednesdayAt(10, 46), 1},
      {"hours differ: minutes ignored", 1, "10:30", "12:00", WednesdayAt(10, 5), 0},
      {"hours differ: end hour", 1, "10:30", "12:00", WednesdayAt(12, 59), 0},
      {"hours differ: after", 1, "10:30", "12:00", WednesdayAt(13, 0), 1},
      {"hours differ: before", 1, "10:30", "12:00", WednesdayAt(9, 59), -1},
      {"hours alone", 1, "8", "9", WednesdayAt(9, 40), 0},
      {"clamped 23:59 to 0:05: before", 1, "25:70", "-3:5", WednesdayAt(12, 0), -1},
      {"clamped: late is after", 1, "25:70", "-3:5", WednesdayAt(23, 59), 1},
      {"week Mon-Fri: Wednesday 3:00", 2, "1/10:00", "5/12:00", WednesdayAt(3, 0), 0},
      {"week Mon-Fri: Monday 9:00", 2, "1/10:00", "5/12:00", WednesdayAt(9, 0, 1), 0},
      {"week Mon-Fri: Saturday", 2, "1/10:00", "5/12:00", WednesdayAt(12, 0, 6), 1},
      {"week Mon-Fri: Sunday", 2, "1/10:00", "5/12:00", WednesdayAt(12, 0, 0), -1},
      {"one weekday: early", 2, "3/10:00", "3/12:00", WednesdayAt(9, 0), -1},
      {"one weekday: inside", 2, "3/10:00", "3/12:00", WednesdayAt(12, 30), 0},
      {"one weekday: late", 2, "3/10:00", "3/12:00", WednesdayAt(13, 0), 1},
      {"one weekday: next day", 2, "3/10:00", "3/12:00", WednesdayAt(11, 0, 4), 1},
      {"days clamped to Saturday", 2, "9/10:00", "9/11:00", WednesdayAt(10, 30, 6), 0},
      {"no day: Sunday", 2, "10:00", "11:00", WednesdayAt(10, 30, 0), 0},
      {"month: the 15th", 3, "15/0:00", "15/23:59", WednesdayAt(20, 0, 3, 15), 0},
      {"month: the 16th", 3, "15/0:00", "15/23:59", WednesdayAt(20, 0, 3, 16), 1},
      {"year: 1 January is 0", 4, "0/0:00", "0/23:59", WednesdayAt(8, 0, 3, 1, 0), 0},
  };
  // Windows across several weekdays compare the weekday alone, so Monday 9:00 is inside one that
  // starts on Monday at 10:00. On a single weekday the hours decide as in a day window. Sunday is
  // weekday 0, hence before Monday to Friday and not after it. A day above the range is clamped, 9
  // to Saturday's 6, and a missing day counts as 0.
  for (const Case& c : cases) {
    std::string start = c.start, end = c.end;
    // A kind outside 1 to 4 would leave this pointer null for the calls below.
    std::unique_ptr<AxTPTimeDayRegion> w;
    if (c.kind == 1) w = std::make_unique<AxTPTimeDayRegion>(start, end);
    if (c.kind == 2) w = std::make_unique<AxTPTimeWeekRegion>(start, end);
    if (c.kind == 3) w = std::make_unique<AxTPTimeMonthRegion>(start, end);
    if (c.kind == 4) w = std::make_unique<AxTPTimeYearRegion>(start, end);
    EXPECT_EQ(w->CheckTime(&c.t), c.want) << c.what;
    // Without a time the answer is -1, the same as for a time before the window.
    EXPECT_EQ(w->CheckTime(nullptr), -1) << c.what;
  }
  // Text without a number gives 0, a leading zero does not switch to octal, and reading stops
  // after the first number, so " 1 2 " is 1 and not 12.
  EXPECT_EQ(ParseTimeInt(""), 0);
  EXPECT_EQ(ParseTimeInt("08"), 8);
  EXPECT_EQ(ParseTimeInt(" 1 2 "), 1);
  EXPECT_EQ(ParseTimeInt("x"), 0);
}

// Swapping the two windows does more than flip the sign. Wednesday alone against Tuesday to Friday
// gives 0, while Tuesday to Friday against Wednesday gives -1, so code that sorts with CompareTo
// must mind which side it calls.
TEST(TeamPlatformTime, WeeklyOrderReadsTheEndValues) {
  std::string a1 = "2/10:00", a2 = "5/10:00", b1 = "3/10:00", b2 = "3/10:00";
  AxTPTimeWeekRegion wide(a1, a2), narrow(b1, b2);
  EXPECT_EQ(narrow.CompareTo(wide), 0);
  EXPECT_EQ(wide.CompareTo(narrow), -1);
}

class TeamPlatformTimeTable : public ::testing::Test {
protected:
  // The time table words its warning with a text from the error table, so that table is loaded
  // before any test asks. Its format pads the minutes but not the hours, which is why the tests
  // expect "9:00-10:00".
  void SetUp() override {
    auto errors = tabletest::StoredTables::Writer<AxGameErrorTable>();
    const size_t r = errors.AddRecord();
    errors.PutI32(r, 0, -1);
    errors.PutI32(r, 4, 12);
    errors.PutText(r, 8, "ZQWARN_TP_DAILY_NOTINTIME");
    errors.PutText(r, 20, "%d:%02d-%d:%02d");
    tables.Load<AxGameErrorTable>(errors);
  }
  // Records of (id, kind, start/end pairs).
  const AxTeamPlatformTimeTable& Load(const std::vector<std::tuple<int, int, std::vector<const char*>>>& records) {
    auto w = tabletest::StoredTables::Writer<AxTeamPlatformTimeTable>();
    for (const auto& [id, kind, texts] : records) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, id);
      w.PutI32(r, 4, kind);
      // Starts and ends alternate from byte 8 in steps of 4: the first pair is at 8 and 12, the
      // second at 16 and 20.
      for (size_t i = 0; i < texts.size(); ++i) w.PutText(r, 8 + 4 * i, texts[i]);
    }
    return tables.Load<AxTeamPlatformTimeTable>(w);
  }
  // Holds the error table from SetUp together with the time table from Load, so the second can
  // find the texts of the first.
  tabletest::StoredTables tables;
};

// Windows sort by their start; at noon the next window is the afternoon's, after the last the
// first of the next day's; an unknown kind or a pair without its end adds no window.
TEST_F(TeamPlatformTimeTable, AClosedExperienceNamesItsNextWindow) {
  const AxTeamPlatformTimeTable& table =
      Load({{7, 1, {"14:00", "15:00", "9:00", "10:00"}}, {8, 5, {"9:00", "10:00"}}, {9, 1, {"9:00", "", "（11点）", "12:00"}},
            {7, 1, {"20:00", "20:30"}}});
  EXPECT_EQ(table.WindowCount(7), 3u) << "two records of one id share the list";
  std::string text;
  EXPECT_TRUE(table.IsNotInTimeAt(7, WednesdayAt(12, 0), text));
  EXPECT_EQ(text, "14:00-15:00");
  // At 21:00 all three windows are over and the answer wraps to the earliest start, 9:00, although
  // that pair is stored second in its record.
  EXPECT_TRUE(table.IsNotInTimeAt(7, WednesdayAt(21, 0), text));
  EXPECT_EQ(text, "9:00-10:00");
  // A marker: the calls that return false must leave the caller's text alone, which the check for
  // "kept" confirms after them.
  text = "kept";
  EXPECT_FALSE(table.IsNotInTimeAt(7, WednesdayAt(9, 30), text));
  EXPECT_FALSE(table.IsNotInTimeAt(8, WednesdayAt(12, 0), text)) << "kind 5: no windows";
  EXPECT_EQ(table.WindowCount(8), 0u);
  EXPECT_FALSE(table.IsNotInTimeAt(99, WednesdayAt(12, 0), text)) << "no record";
  EXPECT_EQ(text, "kept");
  // The empty end drops the first pair; the second's start loses its non-digits ("11").
  EXPECT_EQ(table.WindowCount(9), 1u);
  // False alone would also come from a list without windows; it is the count of 1 above that shows
  // the 11 to 12:00 window was kept and holds 11:30.
  EXPECT_FALSE(table.IsNotInTimeAt(9, WednesdayAt(11, 30), text));
}

// Experiences come out per group in ascending id whatever the file's order; the first record of
// an id wins, id 0 and below are skipped without ending the index, and a level below every
// minimum gives no groups. Collecting appends to what the caller holds.
TEST(TeamPlatformTable, CollectsExperiencesByLevelInIdOrder) {
  tabletest::StoredTables tables;
  auto w = tabletest::StoredTables::Writer<AxTeamPlatformTable>();
  const std::tuple<int, const char*, const char*, int> rows[] = {
      {30, "副本", "山洞", 20}, {10, "副本", "古墓", 10}, {0, "副本", "无名", 1}, {20, "活动", "赛马", 15},
      {10, "活动", "重复", 1},  {-4, "活动", "负数", 1},  {40, "副本", "高塔", 60}};
  for (const auto& [id, group, name, level] : rows) {
    // The positions are those of the table's layout: id at byte 0, group at 8, name at 12, minimum
    // level at 20 and description at 28.
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, id);
    w.PutText(r, 8, group);
    w.PutText(r, 12, name);
    w.PutI32(r, 20, level);
    w.PutText(r, 28, std::string(name) + "的说明");
  }
  const AxTeamPlatformTable& table = tables.Load<AxTeamPlatformTable>(w);

  // Turns a list into one string such as "10古墓;30山洞;", so a single comparison covers both the
  // members and their order.
  const auto names = [](const std::vector<const tagRES_TEAM_PLATFORM_UE*>& list) {
    std::string out;
    for (const auto* row : list) out += std::to_string(row->id) + row->name.Get() + ";";
    return out;
  };
  AxTeamPlatformTable::Groups groups;
  // Three rows ask for level 1 only, but they are id 0, a negative id and the second record of id
  // 10, none of them indexed. The lowest minimum that counts is 10, so level 9 finds nothing.
  table.CollectByLevel(9, groups);
  EXPECT_TRUE(groups.empty()) << "below every minimum level";
  // The minimum is inclusive: id 30 asks for exactly 20 and is in.
  table.CollectByLevel(20, groups);
  // Checked before the lookups below, because operator[] would add a missing group as an empty
  // list.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(names(groups["副本"]), "10古墓;30山洞;");
  EXPECT_EQ(names(groups["活动"]), "20赛马;") << "id 10's second record is not indexed";
  // The groups are deliberately not cleared, so the level 20 results stay in front and the new
  // ones follow.
  table.CollectByLevel(60, groups);
  EXPECT_EQ(names(groups["副本"]), "10古墓;30山洞;10古墓;30山洞;40高塔;") << "appended to the caller's lists";

  // Id 10 has two records with different names, and the first one's name is returned.
  EXPECT_EQ(table.GetName(10), "古墓");
  EXPECT_EQ(table.GetGroupText(20), "活动");
  EXPECT_EQ(table.GetDesc(40), "高塔的说明");
  EXPECT_EQ(table.GetName(0), "") << "id 0 is never indexed";
  EXPECT_EQ(table.GetDesc(99), "");
  EXPECT_EQ(table.FindRecord(-4), nullptr);
}

}  // namespace
