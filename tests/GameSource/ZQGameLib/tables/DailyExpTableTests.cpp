// Daily experience quests: the rotation each configuration lays from its groups, the quest of a
// day by level band, the reward factors.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

using tabletest::StoredTables;

namespace {

using Ints = std::vector<int32_t>;

struct Group {
  int32_t id, low, high;
  Ints quests;  // up to 16 slots
};

AxDailyExpGroupTable& LoadGroups(StoredTables& tables, const std::vector<Group>& groups) {
  auto w = StoredTables::Writer<AxDailyExpGroupTable>();
  for (const Group& g : groups) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, g.id);
    w.PutI32(r, 4, g.low);
    w.PutI32(r, 8, g.high);
    for (size_t i = 0; i < g.quests.size(); ++i) w.PutI32(r, uint32_t(12 + 4 * i), g.quests[i]);
  }
  return tables.Load<AxDailyExpGroupTable>(w);
}

rbin::RbinTableWriter ConfigWriter(const std::vector<std::pair<int32_t, Ints>>& configs, int32_t listKey = 1) {
  auto w = StoredTables::Writer<AxDailyExpCfgTable>();
  for (const auto& [id, groups] : configs) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, id);
    w.PutI32(r, 4, listKey);
    for (size_t i = 0; i < groups.size(); ++i) w.PutI32(r, uint32_t(8 + 4 * i), groups[i]);
  }
  return w;
}

constexpr int32_t A = 101, B = 102, C = 103;

}  // namespace

// Groups (A, B) and (A, B, C): L = 6; the second group's list is A B C B A C.
TEST(AxDailyExpCfgTable, TheWorkedExample) {
  StoredTables tables;
  LoadGroups(tables, {{1, 1, 10, {A, 0, B}}, {2, 11, 20, {-4, A, B, C}}});
  auto& configs = tables.Load<AxDailyExpCfgTable>(ConfigWriter({{50, {1, 2}}}));
  const auto* set = configs.FindRotation(50);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(*set->Find(1), (Ints{A, B, A, B, A, B}));
  EXPECT_EQ(*set->Find(2), (Ints{A, B, C, B, A, C}));
  EXPECT_EQ(configs.GetQuestOfDay(50, 15, 7), B);
  EXPECT_EQ(configs.GetQuestOfDay(50, 5, 7), B);
  EXPECT_EQ(configs.GetQuestOfDay(50, 15, 8), C);
}

TEST(AxDailyExpCfgTable, QuestOfTheDayCases) {
  StoredTables tables;
  LoadGroups(tables, {{1, 1, 10, {A, B, C}},
                      {2, 1, 10, {A, B}},
                      {3, 11, 20, {A, C}},
                      {4, 21, 30, {A, B, C, 104}},
                      {5, 1, 10, {}}});
  auto& configs = tables.Load<AxDailyExpCfgTable>(ConfigWriter({
      {60, {1}},           // one group of three
      {61, {2, 3}},        // 2 then 2: no rotation
      {62, {2, 4}},        // 2 then 4: L = 4
      {63, {0, 1}},        // a first group id 0: nothing
      {64, {5}},           // a group without quests
      {65, {2, 99}},       // a group the group table does not hold
      {66, {1, -1, 2}},    // the list ends at the first id of 0 or below
  }));
  const struct {
    const char* name;
    int32_t config, level, day, quest;
  } kCases[] = {
      {"day 0", 60, 5, 0, A},          {"day 4", 60, 5, 4, B},          {"day 5", 60, 5, 5, C},
      {"a low bound", 60, 1, 2, C},    {"a high bound", 60, 10, 3, A},  {"below the band", 60, 0, 0, -1},
      {"above every band", 60, 11, 0, -1},
      {"a negative day, taken unsigned", 60, 5, -1, A},  // 4294967295 mod 3 = 0
      {"day INT_MIN", 60, 5, INT_MIN, C},                  // 2147483648 mod 3 = 2
      {"2 then 2", 61, 5, 0, -1},      {"2 then 2, second band", 61, 15, 0, -1},
      {"2 then 4, first band", 62, 5, 1, B}, {"2 then 4, second band", 62, 25, 2, C},
      {"a first group id 0", 63, 5, 0, -1},  {"no quests", 64, 5, 0, -1},
      {"a missing group", 65, 5, 0, -1},     {"the list ends early", 66, 5, 0, A},
      {"an absent configuration", 67, 5, 0, -1},
  };
  for (const auto& c : kCases) EXPECT_EQ(configs.GetQuestOfDay(c.config, c.level, c.day), c.quest) << c.name;
  EXPECT_EQ(configs.FindRotation(61), nullptr);
  EXPECT_EQ(configs.FindRotation(65), nullptr);
  ASSERT_NE(configs.FindRotation(62), nullptr);
  EXPECT_EQ(*configs.FindRotation(62)->Find(4), (Ints{A, B, C, 104}));
  EXPECT_EQ(configs.FindRotation(66)->GetCount(), 1u);
  Ints ids{0};
  configs.GetConfigsOfKey(1, ids);
  configs.GetConfigsOfKey(2, ids);
  EXPECT_EQ(ids, (Ints{0, 60, 61, 62, 63, 64, 65, 66}));
}

// Windows keep what stands where the group still needs it and take the rest in the group's order.
TEST(AxDailyExpCfgTable, LayGroupWindowByWindow) {
  const struct {
    Ints quests;
    size_t length;
    Ints before, after;
  } kCases[] = {
      {{A, B, C}, 6, {A, B, A, B, A, B}, {A, B, C, B, A, C}},
      {{A, B, C}, 6, {}, {A, B, C, A, B, C}},
      {{C, B, A}, 3, {A, A, A}, {A, C, B}},         // a repeated quest: only its first place keeps it
      {{A, A, B}, 3, {A, A, B}, {A, A, B}},           // equal entries: the second place is filled again
      {{A, B}, 3, {}, {}},                            // the group's size does not divide the length
      {{}, 3, {A, B, C}, {A, B, C}},
      {{A, B, C}, 6, {A, B, C}, {A, B, C}},           // a rotation of another length
  };
  for (const auto& c : kCases) {
    Ints rotation = c.before;
    AxDailyExpCfgTable::LayGroup(c.quests, c.length, rotation);
    EXPECT_EQ(rotation, c.after);
  }
}

TEST(AxDailyExpCfgTable, LongRotationsAndMissingGroupsAreRefusedWithOneLine) {
  StoredTables tables;
  tabletest::LogScope log;
  auto groupOf = [](int32_t id, int32_t n) {
    Ints quests;
    for (int32_t q = 0; q < n; ++q) quests.push_back(1000 * id + q + 1);
    return Group{id, 1, 100, quests};
  };
  LoadGroups(tables, {groupOf(1, 5), groupOf(2, 7), groupOf(3, 9), groupOf(4, 11), groupOf(5, 13), groupOf(6, 16),
                      groupOf(7, 15)});
  auto& configs = tables.Load<AxDailyExpCfgTable>(ConfigWriter({{70, {1, 2, 3, 4, 5, 6}},  // 720720 entries
                                                                {71, {1, 2, 3, 4}},        // 3465
                                                                {72, {1, 77}}}));
  EXPECT_EQ(configs.FindRotation(70), nullptr);
  EXPECT_EQ(configs.GetQuestOfDay(70, 1, 0), -1);
  ASSERT_NE(configs.FindRotation(71), nullptr);
  EXPECT_EQ(configs.FindRotation(71)->Find(4)->size(), 3465u);
  EXPECT_EQ(configs.GetQuestOfDay(71, 1, 3464), configs.FindRotation(71)->Find(1)->at(3464));
  EXPECT_EQ(configs.GetQuestOfDay(72, 1, 0), -1);
  size_t lines = 0;
  for (const auto& line : tabletest::LogLines())
    if (line.text.find("daily exp config") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 2u);
}

TEST(AxDailyExpCfgTable, WithoutTheGroupTableNoConfigurationHasARotation) {
  StoredTables tables;
  auto& configs = tables.Load<AxDailyExpCfgTable>(ConfigWriter({{80, {1}}}));
  LoadGroups(tables, {{1, 1, 10, {A}}});  // filed after the build: no rotation until a reload
  EXPECT_EQ(configs.GetQuestOfDay(80, 5, 0), -1);
  ASSERT_TRUE(tables.Reload(configs, ConfigWriter({{80, {1}}})));
  EXPECT_EQ(configs.GetQuestOfDay(80, 5, 0), A);
  tables.Remove<AxDailyExpGroupTable>();
  EXPECT_EQ(configs.GetQuestOfDay(80, 5, 0), -1);
  // A rebuild without the group table drops the rotation it had.
  ASSERT_TRUE(tables.Reload(configs, ConfigWriter({{80, {1}}})));
  EXPECT_EQ(configs.FindRotation(80), nullptr);
}

TEST(AxDailyExpRewardFixTable, FactorOfAKeyOrOne) {
  StoredTables tables;
  auto w = StoredTables::Writer<AxDailyExpRewardFixTable>();
  const std::pair<int32_t, float> rows[] = {{1, 1.5f}, {2, 0.25f}, {1, 2.0f}};
  for (const auto& [key, factor] : rows) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, key);
    w.PutF32(r, 4, factor);
  }
  auto& fix = tables.Load<AxDailyExpRewardFixTable>(w);
  EXPECT_EQ(fix.GetFactor(1), 2.0f);  // the later record of a key
  EXPECT_EQ(fix.GetFactor(2), 0.25f);
  EXPECT_EQ(fix.GetFactor(3), 1.0f);
}
