// The AI resource table: per AI id the actions of its simple AI row or of the strategies its
// complex AI row uses.
#include <gtest/gtest.h>

#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

using tabletest::StoredTables;

namespace {

using Ints = std::vector<int32_t>;

template <class C>
void LoadRows(StoredTables& tables, const std::vector<Ints>& rows) {
  auto w = StoredTables::Writer<C>();
  for (const Ints& row : rows) {
    const size_t r = w.AddRecord();
    for (size_t i = 0; i < row.size(); ++i) w.PutI32(r, uint32_t(4 * i), row[i]);
  }
  tables.Load<C>(w);
}

// Strategy 50: actions of types 201, 5, 201 with parameters 11, 12, 13; strategy 60: one 201 (61).
void LoadAiTables(StoredTables& tables) {
  LoadRows<AxDataAISimpleTable>(tables, {{1, 7, 0, 9, 0, 0, 0}, {2, 0, 3, 0, 0, 0, 4}});
  LoadRows<AxDataAIStrategyUseTable>(tables, {{500, 0, 0, 0}, {600, 0, 0, 0}, {700, 0, 0, 0}});
  LoadRows<AxDataAIStrategyTable>(tables,
                                  {{500, 0, 201, 11, 0, 0, 5, 12, 0, 0, 201, 13, 0, 0}, {600, 0, 201, 61, 0, 0}});
  Ints complex(101, 0);
  complex[0] = 3;
  complex[1] = 500;
  complex[2] = 999;  // no such use
  complex[3] = 700;  // a use without a strategy
  complex[4] = 500;  // listed twice: counted twice
  complex[100] = 600;
  LoadRows<AxDataAIComplexTable>(tables, {complex});
}

}  // namespace

TEST(AxDataAITable, ActionListsPerAiId) {
  StoredTables tables;
  LoadAiTables(tables);
  auto w = StoredTables::Writer<AxDataAITable>();
  const int32_t resources[][2] = {{1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 1}, {6, 2}, {1, 2}};
  for (const auto& res : resources) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, res[0]);
    w.PutI32(r, 4, res[1]);
  }
  auto& ai = tables.Load<AxDataAITable>(w);
  const struct {
    int32_t id;
    Ints actions;
  } kCases[] = {
      {1, {7, 9}},                // the first record of id 1 (simple) stays
      {2, {0, 3, 4}},             // field 1 leads the list even when 0
      {3, {11, 13, 11, 13, 61}},  // complex: the 201 actions of each use in order
      {4, {}},                    // kind 3
      {5, {}},                    // simple without a row
      {6, {}},                    // complex without a row
  };
  for (const auto& c : kCases) {
    const auto* actions = ai.FindActions(c.id);
    ASSERT_NE(actions, nullptr) << c.id;
    EXPECT_EQ(*actions, c.actions) << c.id;
  }
  EXPECT_EQ(ai.FindActions(7), nullptr);
  ASSERT_NE(ai.FindRecord(1), nullptr);
  EXPECT_EQ(ai.FindRecord(1)->kind, 1);
  EXPECT_EQ(ai.FindRecord(8), nullptr);
  EXPECT_EQ(ai.GetActionIndex().GetCount(), 6u);
}

TEST(AxDataAITable, MissingTablesLeaveListsEmptyAndAReloadHoldsOnlyNewIds) {
  StoredTables tables;
  LoadAiTables(tables);
  tables.Remove<AxDataAIStrategyTable>();
  auto w = StoredTables::Writer<AxDataAITable>();
  for (int32_t id : {1, 3}) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, id);
    w.PutI32(r, 4, id == 1 ? 1 : 2);
  }
  auto& ai = tables.Load<AxDataAITable>(w);
  EXPECT_EQ(*ai.FindActions(1), (Ints{7, 9}));
  EXPECT_TRUE(ai.FindActions(3)->empty());  // a complex AI needs the strategy table

  auto other = StoredTables::Writer<AxDataAITable>();
  const size_t r = other.AddRecord();
  other.PutI32(r, 0, 2);
  other.PutI32(r, 4, 1);
  ASSERT_TRUE(tables.Reload(ai, other));
  EXPECT_EQ(ai.FindActions(1), nullptr);
  EXPECT_EQ(ai.FindRecord(3), nullptr);
  EXPECT_EQ(*ai.FindActions(2), (Ints{0, 3, 4}));
}
