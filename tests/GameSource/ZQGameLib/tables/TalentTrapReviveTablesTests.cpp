// Talents by group, traps by spell and trap id, and the revive cost by band and revival.
#include <gtest/gtest.h>

#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinTableWriter.h"

using tabletest::PutTable;
using tabletest::TableScope;

namespace {

// Fills real table classes with small records made of integers and checks their lookups: talents
// by group, traps by spell or trap id, and the revive cost by level and revivals done.
// LoadIntRecords takes the layout and file name registered for a class, serves the built image
// from memory and loads it. A TableScope must be open before it is called, since that installs the
// file sources and clears the memory files at both ends.
template <class Table>
void LoadIntRecords(Table& table, const char* className, const std::vector<std::vector<int32_t>>& records,
                    const std::vector<uint32_t>& positions) {
  // The class name must be one that FindTableRow knows, as the result is dereferenced at once.
  const GeTableRow& row = *FindTableRow(className);
  rbin::RbinTableWriter w(row);
  for (const auto& values : records) {
    const size_t rec = w.AddRecord();
    // Value i goes to byte positions[i]: {11, 2} with positions {0, 76} puts 11 at byte 0 and 2 at
    // byte 76. The shorter of the two lists ends the loop, so surplus values are dropped.
    for (size_t i = 0; i < values.size() && i < positions.size(); ++i) w.PutI32(rec, positions[i], values[i]);
  }
  PutTable(row.file, w.Build(false));
  // A failed ASSERT returns from this helper but not from the test that called it, which then goes
  // on with an unloaded table.
  ASSERT_TRUE(table.Load(row.file));
}

}  // namespace

TEST(AxTalentTable, CollectsTheTalentsOfAGroup) {
  TableScope scope;
  AxTalentTable table;
  LoadIntRecords(table, "AxTalentTable", {{11, 2}, {12, 3}, {13, 2}, {14, 0}}, {0, 76});
  // The 99 is a leftover that must vanish: the call replaces the list's contents instead of
  // appending.
  std::vector<int32_t> ids{99};
  EXPECT_EQ(table.CollectTalentsOfGroup(2, ids), 2);
  EXPECT_EQ(ids, (std::vector<int32_t>{11, 13}));
  EXPECT_EQ(table.CollectTalentsOfGroup(5, ids), 0);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(table.FindRow(12), table.GetRecord(1));
}

TEST(AxDataTrapSpellTable, FindsTheFirstBySpellAndByTrapId) {
  TableScope scope;
  AxDataTrapSpellTable table;
  // trap id 0, spell id 12, values 16 and 32
  LoadIntRecords(table, "AxDataTrapSpellTable", {{1, 500, 61, 62}, {2, 500, 63, 64}, {-7, 501, 65, 66}, {1, 502, 0, 0}},
                 {0, 12, 16, 32});
  // Spell 500 is in records 0 and 1 and trap id 1 in records 0 and 3. The earlier record wins in
  // both lookups.
  EXPECT_EQ(table.FindBySpellId(500), table.GetRecord(0));
  EXPECT_EQ(table.FindBySpellId(500)->value32, 62);
  EXPECT_EQ(table.FindByTrapId(2), table.GetRecord(1));
  EXPECT_EQ(table.FindByTrapId(1), table.GetRecord(0));
  EXPECT_EQ(table.FindByTrapId(-7), table.GetRecord(2));
  // As an unsigned 32-bit number -7 is 4294967289, which stays positive in 64 bits and so differs
  // from the stored key -7.
  EXPECT_EQ(table.FindByTrapId(int64_t(uint32_t(-7))), nullptr);  // the key is sign-extended
  EXPECT_EQ(table.FindBySpellId(502), table.GetRecord(3));
  EXPECT_EQ(table.FindBySpellId(503), nullptr);
  // The image is still among the memory files while the scope is open, so the table can be read
  // again and must give the same first match.
  ASSERT_TRUE(table.Reload());
  EXPECT_EQ(table.FindBySpellId(500), table.GetRecord(0));
}

// Within the level's band, the row with the highest revival number not above done + 1 applies. At
// level 20 with 2 done the next revival is the 3rd, so row 3 gives 300; with 1 done the limit is 2
// and row 1 gives 100. Of the two rows for revival 3 the first counts, not the one with 999.
// INT32_MAX checks that the sum does not wrap round.
TEST(AxActorReviveTable, ChoosesTheHighestRevivalRowThatApplies) {
  TableScope scope;
  AxActorReviveTable table;
  // band low, band high, revival, cost kind, amount
  LoadIntRecords(table, "AxActorReviveTable",
                 {{10, 20, 1, 1, 100}, {10, 20, 3, 1, 300}, {10, 20, 5, 2, 500}, {10, 20, 3, 9, 999}, {21, 30, 1, 3, 7}},
                 {0, 4, 8, 12, 16});
  const struct {
    int32_t level, done, kind, amount;
  } kCases[] = {{10, 0, 1, 100}, {15, 1, 1, 100}, {20, 2, 1, 300},   {20, 3, 1, 300}, {12, 4, 2, 500},
                {12, 6, 2, 500}, {21, 0, 3, 7},   {9, 0, 0, 0},      {31, 5, 0, 0},   {15, -5, 0, 0},
                {15, INT32_MAX, 2, 500}};
  for (const auto& c : kCases) {
    // Starting from -1 shows that both outputs are written even when no row applies, where they
    // must become 0.
    int32_t kind = -1, amount = -1;
    table.GetReviveCost(c.level, c.done, &kind, &amount);
    EXPECT_EQ(kind, c.kind) << c.level << " " << c.done;
    EXPECT_EQ(amount, c.amount) << c.level << " " << c.done;
  }
  ASSERT_TRUE(table.Reload());
  int32_t kind = 0, amount = 0;
  table.GetReviveCost(20, 2, &kind, &amount);
  EXPECT_EQ(amount, 300);
}
