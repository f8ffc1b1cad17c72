// The quest tables: the main list's id index and key lists, the sub-quest lists collected at
// world entry, circle quests with their selection by period and basic rewards, team random
// quests.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

using tabletest::StoredTables;

namespace {

using Ints = std::vector<int32_t>;

// The defaults let a row name only what its case needs. Accept kind 2 is the default because those
// quests are listed under their accept NPC, while kind 1 is not.
struct Quest {
  int32_t id;
  int16_t level;
  int32_t acceptKind = 2;
  int32_t acceptNpc = 0;
  int32_t commitNpc = 0;
  int32_t keyC = 0;
};

// One writer serves the main, circle, team and daily quest tables, since all of them read these
// fields at the same byte offsets.
template <class C>
rbin::RbinTableWriter QuestWriter(const std::vector<Quest>& quests) {
  auto w = StoredTables::Writer<C>();
  for (const Quest& q : quests) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, q.id);
    w.PutI32(r, 12, q.commitNpc);
    w.PutI32(r, 28, q.keyC);
    w.PutI32(r, 88, q.acceptKind);
    w.PutI32(r, 92, q.acceptNpc);
    w.PutI16(r, 116, q.level);
  }
  return w;
}

template <class C>
rbin::RbinTableWriter IntRows(const std::vector<Ints>& rows) {
  auto w = StoredTables::Writer<C>();
  for (const Ints& row : rows) {
    const size_t r = w.AddRecord();
    // Column i lies at byte 4 * i, so this suits records that begin with 32-bit integers. A row
    // may be shorter than the record.
    for (size_t i = 0; i < row.size(); ++i) w.PutI32(r, uint32_t(4 * i), row[i]);
  }
  return w;
}

Ints NearLevel(const AxQuestTable& quests, int32_t level) {
  // The leading -1 shows that GetQuestsNearLevel appends to the list it is given and does not
  // clear it.
  Ints out{-1};
  quests.GetQuestsNearLevel(level, out);
  return out;
}

}  // namespace

TEST(AxCircleBasicRewardTable, GroupTimesAThousandPlusLevel) {
  StoredTables tables;
  auto w = StoredTables::Writer<AxCircleBasicRewardTable>();
  const struct {
    // The key is group * 1000 + level: 12 and 45 give 12045, -1 and 5 give -995. Levels of 1000
    // and more run into the next group, so 12 with 1000 and 13 with 0 both give 13000.
    int32_t group, level;
    float factor;
  } kRows[] = {{12, 45, 1.5f}, {12, 1000, 2.5f}, {13, 0, 3.5f}, {INT_MAX, INT_MAX, 4.5f}, {-1, 5, 5.5f}};
  for (const auto& row : kRows) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, row.group);
    w.PutI32(r, 4, row.level);
    w.PutF32(r, 8, row.factor);
  }
  auto& rewards = tables.Load<AxCircleBasicRewardTable>(w);
  const struct {
    int32_t key;
    float factor;  // 0: absent
  } kCases[] = {{12045, 1.5f}, {13000, 2.5f},  // group 13 level 0 collides with group 12 level 1000: the first stays
                {AxCircleBasicRewardTable::KeyOf(INT_MAX, INT_MAX), 4.5f}, {-995, 5.5f}, {12046, 0.0f}};
  for (const auto& c : kCases) {
    const tagres_circle_basic_reward* row = rewards.FindRecord(c.key);
    if (c.factor == 0.0f) {
      EXPECT_EQ(row, nullptr) << c.key;
    } else {
      ASSERT_NE(row, nullptr) << c.key;
      EXPECT_EQ(row->factors[0], c.factor) << c.key;
    }
  }
  // The product is taken in unsigned arithmetic, where wrapping is defined. It comes to INT_MAX -
  // 1000, or 2147482647.
  EXPECT_EQ(AxCircleBasicRewardTable::KeyOf(INT_MAX, INT_MAX), int32_t(uint32_t(INT_MAX) * 1001u));
  ASSERT_TRUE(tables.Reload(rewards, w));
  // The first record of a colliding key must win again after the index is rebuilt.
  EXPECT_EQ(rewards.FindRecord(13000)->factors[0], 2.5f);
}

TEST(AxQuestTable, IdIndexAndKeyLists) {
  StoredTables tables;
  const std::vector<Quest> quests = {
      {1, 1, 2, 100, 200, 7},  {2, 5, 2, 100, 201, 7}, {3, 20, 1, 100, 200, 8},  // accept kind 1: never under NPC 100
      {1, 30, 2, 100, 200, 7},                                                   // id 1 again, later
      {4, 31, 2, 101}, {5, 0, 2, 102}, {6, -3, 2, 102}, {7, 10, 2, 103}, {8, 21, 0, 0},
  };
  const auto writer = QuestWriter<AxQuestTable>(quests);
  auto& table = tables.Load<AxQuestTable>(writer);
  // The second pass runs on the reloaded table, so lists that a reload extended rather than
  // rebuilt would show up with doubled ids.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_NE(table.FindRow(1), nullptr);
    EXPECT_EQ(table.FindRow(1)->level, 30);  // the later record of an id
    EXPECT_EQ(table.FindRow(9), nullptr);
    Ints npc{0};
    table.GetQuestsOfNpc(100, npc);
    // The 0 already in the list stays in front. Ids follow in record order, and id 1 comes twice
    // because both of its records name NPC 100: the lists go by record, unlike FindRow.
    EXPECT_EQ(npc, (Ints{0, 1, 2, 1}));
    Ints none;
    table.GetQuestsOfNpc(104, none);
    EXPECT_TRUE(none.empty());
    // The window runs from level - 10 to level, both included, and never below 1. At 30 it takes
    // 20, 21 and 30, so ids 3, 8 and 1 come by rising level and not in record order; at 31 the
    // quest of level 20 drops out. INT_MIN and INT_MAX try the ends of the range, where a careless
    // subtraction or increment would overflow.
    const struct {
      int32_t level;
      Ints ids;
    } kNear[] = {
        {5, {-1, 1, 2}},            // levels 1..5
        {30, {-1, 3, 8, 1}},        // levels 20..30
        {31, {-1, 8, 1, 4}},
        {10, {-1, 1, 2, 7}},
        {0, {-1}},                  // below level 1: nothing
        {INT_MIN, {-1}},
        {INT_MAX, {-1}},
    };
    for (const auto& c : kNear) EXPECT_EQ(NearLevel(table, c.level), c.ids) << c.level;
    // Quest 3 appears here although its accept kind of 1 keeps it off the accept NPC's list. The
    // kind plays no part in this index.
    EXPECT_EQ(*table.GetQuestsByCommitNpc().Find(200), (Ints{1, 3, 1}));
    EXPECT_EQ(*table.GetQuestsByKeyC().Find(7), (Ints{1, 2, 1}));
    ASSERT_TRUE(tables.Reload(table, writer));  // a rebuild gives the same lists
  }
}

TEST(CollectQuestRecords, TablesTenThirtyOneTwentyOneAndTheDailyListInOrder) {
  StoredTables tables;
  // The levels tell the tables apart in the collected list: 1 is the main table, 2 circle, 3 team,
  // and 4 or 5 daily.
  auto& main = tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({{1, 1}, {0, 1}, {2, 1}}));
  auto& circle = tables.Load<AxCircleSubQuestTable>(QuestWriter<AxCircleSubQuestTable>({{-5, 2}, {1, 2}}));
  auto& team = tables.Load<AxTeamRandSubQuestTable>(QuestWriter<AxTeamRandSubQuestTable>({{3, 3}}));
  auto& daily = tables.Load<AxDailyExpSubQuestTable>(
      QuestWriter<AxDailyExpSubQuestTable>({{9, 4}, {0, 4}, {4, 4}, {9, 5}, {-1, 4}}));
  std::vector<const tagres_quest*> all;
  // Each call appends to the same vector, so the order of the four calls is the order of the
  // result. The first three walk their records in table order.
  CollectQuestRecords(main, all);
  CollectQuestRecords(circle, all);
  CollectQuestRecords(team, all);
  daily.CollectQuestRecords(all);
  std::vector<std::pair<int32_t, int16_t>> seen;
  for (const tagres_quest* q : all) seen.emplace_back(q->id, q->level);
  // Ids of 0 and below are skipped; the daily list comes by ascending id, the later record of an id.
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int16_t>>{{1, 1}, {2, 1}, {1, 2}, {3, 3}, {4, 4}, {9, 5}}));
  // One id in several tables: each table answers with its own record.
  EXPECT_EQ(main.FindRow(1)->level, 1);
  EXPECT_EQ(circle.FindRow(1)->level, 2);
  // Id 9 was written with level 4 and then with level 5, and the later record answers.
  EXPECT_EQ(daily.Find(9)->level, 5);
  EXPECT_EQ(daily.Find(5), nullptr);
}

TEST(AxCircleQuestTable, ListsByKeyFlagAndLevel) {
  StoredTables tables;
  auto w = StoredTables::Writer<AxCircleQuestTable>();
  // Id 10 has two records that differ in key, level and flag. Lookups by id and lists by key or
  // level treat them differently, which the checks below rely on.
  const struct {
    int32_t id, key, level, flag;
    const char* name;
  } kRows[] = {{10, 1, 2, 0, "第一环"}, {11, 1, 1, 3, "十一"}, {10, 2, 3, 1, "later"}, {12, 1, 0, 0, "零"},
               {13, 1, -1, 0, "负"}, {14, 2, 3, 0, ""}, {15, 1, 1, 0, "十五"}};
  for (const auto& row : kRows) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, row.id);
    w.PutI32(r, 4, row.key);
    w.PutI32(r, 8, row.level);
    w.PutText(r, 16, row.name);
    w.PutI32(r, 24, row.flag);
  }
  auto& circle = tables.Load<AxCircleQuestTable>(w);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_STREQ(circle.GetName(10), "第一环");  // the first record of an id
    // An empty name is still a name: a known id gives an empty text, and only an unknown id gives
    // null.
    EXPECT_STREQ(circle.GetName(14), "");
    EXPECT_EQ(circle.GetName(99), nullptr);
    EXPECT_EQ(circle.GetListKey(10), 1);
    // An unknown id gives list key 0, so 0 cannot be told apart from a record whose key is 0.
    EXPECT_EQ(circle.GetListKey(99), 0);
    Ints clear{-1}, set{-1}, upTo{-1}, none{-1};
    circle.GetQuestsWithFlagClear(1, clear);
    circle.GetQuestsWithFlagSet(1, set);
    circle.GetQuestsWithFlagClear(3, none);
    // Id 10's second record (key 2, flag 1) is listed under key 2, but the id map answers with
    // the first record (flag 0).
    Ints key2{-1};
    circle.GetQuestsWithFlagClear(2, key2);
    // Id 11 is missing because its flag of 3 counts as set, as any non-zero flag does. Ids 12 and
    // 13 are present, since levels of 0 and below matter only to GetQuestsUpToLevel.
    EXPECT_EQ(clear, (Ints{-1, 10, 12, 13, 15}));
    EXPECT_EQ(set, (Ints{-1, 11}));
    EXPECT_EQ(none, (Ints{-1}));
    EXPECT_EQ(key2, (Ints{-1, 10, 14}));
    circle.GetQuestsUpToLevel(3, upTo);
    // Within a level, ids keep their record order, so 11 comes before 15. Id 10 appears twice
    // because each of its records is listed at its own level, 2 and 3.
    EXPECT_EQ(upTo, (Ints{-1, 11, 15, 10, 10, 14}));  // levels 1, 2, 3; never 0 or below
    Ints zero{-1};
    circle.GetQuestsUpToLevel(0, zero);
    circle.GetQuestsUpToLevel(INT_MIN, zero);
    EXPECT_EQ(zero, (Ints{-1}));
    ASSERT_TRUE(tables.Reload(circle, w));
  }
}

TEST(AxCircleQuestSelectTable, TheFirstRecordWhoseRangeHoldsThePeriod) {
  StoredTables tables;
  // The columns are quest, first period, last period and group. For quest 7, period 10 lies in
  // both 1 to 10 and 5 to 20, and the earlier record gives 100; period 11 is only in the second
  // and gives 200. Both bounds belong to the range, and 0 means that no record matched.
  auto& select = tables.Load<AxCircleQuestSelectTable>(
      IntRows<AxCircleQuestSelectTable>({{7, 1, 10, 100}, {7, 5, 20, 200}, {8, 1, 10, 300}, {7, 30, 25, 400}}));
  const struct {
    int32_t quest, period, group;
  } kCases[] = {{7, 1, 100},  {7, 10, 100}, {7, 11, 200}, {7, 20, 200}, {7, 21, 0},  {7, 0, 0},
                {8, 5, 300},  {9, 5, 0},    {7, 27, 0},  // an empty range holds nothing
                {7, INT_MIN, 0}};
  for (const auto& c : kCases) EXPECT_EQ(select.SelectGroup(c.quest, c.period), c.group) << c.quest << " " << c.period;
}

TEST(AxTeamRandQuestTable, FindsTheFirstAndListsEveryIdOfAKey) {
  StoredTables tables;
  auto w = StoredTables::Writer<AxTeamRandQuestTable>();
  const struct {
    int32_t id, key;
    // Id 1 stands under key 5 and again under key 6. Find and GetName answer with the first
    // record, while the key lists take in both.
    const char* name;
  } kRows[] = {{1, 5, "寻宝"}, {2, 5, "护送"}, {1, 6, "later"}, {3, 6, ""}};
  for (const auto& row : kRows) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, row.id);
    w.PutI32(r, 4, row.key);
    w.PutText(r, 8, row.name);
  }
  auto& team = tables.Load<AxTeamRandQuestTable>(w);
  EXPECT_STREQ(team.GetName(1), "寻宝");
  EXPECT_EQ(team.Find(1)->listKey, 5);
  EXPECT_EQ(team.GetName(4), nullptr);
  Ints five, six, seven;
  team.GetQuestsOfKey(5, five);
  team.GetQuestsOfKey(6, six);
  team.GetQuestsOfKey(7, seven);
  EXPECT_EQ(five, (Ints{1, 2}));
  // Id 1 is listed under key 6 too, although Find(1) reports key 5.
  EXPECT_EQ(six, (Ints{1, 3}));
  EXPECT_TRUE(seven.empty());
}
