// The spell, spell-learning, sub-level and xinfa tables and the career codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinTableWriter.h"

using tabletest::Messages;
using tabletest::PutTable;
using tabletest::TableScope;

namespace {

// Records as (byte, value) pairs in a row's file.
using SpellFields = std::vector<std::pair<uint32_t, int32_t>>;

// Writes the records to the file named by the class's registry row and loads the table from there,
// so a later Reload finds the same file. className must be the row of Table. Calling it again
// replaces the file and the table's content. The assertion at the end leaves only this helper, not
// the calling test.
template <class Table>
void LoadSpellFamily(Table& table, const char* className, const std::vector<SpellFields>& records,
                     const std::vector<std::pair<uint32_t, const char*>>& texts = {}) {
  const GeTableRow& row = *FindTableRow(className);
  rbin::RbinTableWriter w(row);
  for (const SpellFields& fields : records) {
    const size_t rec = w.AddRecord();
    // Only the listed fields are written; the tests count on the others reading 0, as in the
    // sub-level record that holds nothing but its group.
    for (const auto& [pos, v] : fields) w.PutI32(rec, pos, v);
    // Every record gets each text with its own index added, so record 2 holds "前2" and a text can
    // be traced to its record.
    for (const auto& [pos, t] : texts) w.PutText(rec, pos, t + std::to_string(rec));
  }
  PutTable(row.file, w.Build(false));
  ASSERT_TRUE(table.Load(row.file));
}

// The career source is a plain function without arguments, so the value it returns has to live
// outside the tests. Each test sets it before asking.
int32_t g_testCareer = -1;
int32_t TestCareer() { return g_testCareer; }

// Spell record fields: id 0, group 16, cool-down group 20, flag 36, career 104, cool-down 128,
// list key 132, public cool-down 136.
SpellFields Spell(int32_t id, int32_t group, int32_t cdGroup, int32_t career, int32_t listKey) {
  // The two cool-downs follow from the id: spell 2 gets 200 and 20, and spell 5 gets 500 and 50,
  // which the checks in seconds rely on.
  return {{0, id}, {16, group}, {20, cdGroup}, {104, career}, {132, listKey}, {128, id * 100}, {136, id * 10}};
}

}  // namespace

TEST(AxDataResSpellTable, CareerCodes) {
  // Code 0 means any career and gives -1. Codes from 5 to 9 give 0 to 4, and the other codes tried
  // give 5, the index for an unknown career.
  const struct {
    int32_t code, index;
  } kCodes[] = {{0, -1}, {5, 0}, {9, 4}, {3, 5}, {4, 5}, {10, 5}, {-1, 5}};
  for (const auto& c : kCodes) EXPECT_EQ(CareerIndexOfCode(c.code), c.index) << c.code;
  // The way back adds 5 to a career from 0 to 4; values outside that range give -1.
  const struct {
    int32_t career, code;
  } kCareers[] = {{0, 5}, {4, 9}, {5, -1}, {-1, -1}};
  for (const auto& c : kCareers) EXPECT_EQ(CareerToSpellCareer(c.career), c.code) << c.career;
  SetMainPlayerCareerSource(nullptr);
  EXPECT_EQ(GetMainPlayerSpellCareer(), -1);
  g_testCareer = 2;
  SetMainPlayerCareerSource(&TestCareer);
  EXPECT_EQ(GetMainPlayerSpellCareer(), 7);
  g_testCareer = -1;  // no main player
  EXPECT_EQ(GetMainPlayerSpellCareer(), -1);
  // The source is shared by the whole program, so it is cleared to keep this test's function from
  // answering in others.
  SetMainPlayerCareerSource(nullptr);
}

TEST(AxDataResSpellTable, CooldownKeysCareerListsAndLookups) {
  TableScope scope;
  AxDataResSpellTable table;
  // The last record is written out by hand because Spell() has no flag argument. It has no group
  // and no list key, so it stays out of the lists checked below.
  LoadSpellFamily(table, "AxDataResSpellTable",
                  {Spell(1, 7, 0, 5, 40), Spell(2, 7, 12, 6, 40), Spell(3, 7, -1, 3, 40), Spell(4, 0, 0, 0, 41),
                   Spell(5, 8, 0, 5, 40), Spell(6, -2, -5, 9, 40), {{0, 7}, {36, 1}, {104, 5}}});
  // Spell 3's career code is not a known one, yet loading reports nothing.
  EXPECT_TRUE(Messages().empty());

  // The cool-down group is the key if it is positive, otherwise the group is, otherwise 0. Spell 2
  // takes 12 over its group 7, spell 3 falls back from -1 to 7, and spell 6 with -2 and -5 ends at
  // 0. The missing id 99 gives the same index 5 as an unknown career code.
  const struct {
    int32_t id;
    int32_t cooldownKey, careerIndex;
    bool known;
  } kSpells[] = {{1, 7, 0, true}, {2, 12, 1, true}, {3, 7, 5, false}, {4, 0, -1, true},
                 {5, 8, 0, true}, {6, 0, 4, true},  {99, 0, 5, false}};
  for (const auto& s : kSpells) {
    SCOPED_TRACE(s.id);
    EXPECT_EQ(table.GetCooldownKey(s.id), s.cooldownKey);
    EXPECT_EQ(table.GetCareerIndex(s.id), s.careerIndex);
    EXPECT_EQ(table.IsCareerKnown(s.id), s.known);
  }
  using List = std::vector<int32_t>;
  EXPECT_EQ(table.GetSpellsOfCooldownKey(7), (List{1, 3}));
  EXPECT_EQ(table.GetSpellsOfCooldownKey(12), (List{2}));
  // Spells 4 and 6 have the key 0 but are not grouped under it: keys of 0 or less have no list.
  EXPECT_TRUE(table.GetSpellsOfCooldownKey(0).empty());
  EXPECT_TRUE(table.GetSpellsOfCooldownKey(-5).empty());
  EXPECT_EQ(table.GetSpellsOfCareer(40, 0), (List{1, 5}));
  // Spells for any career have a list of their own under -1. They are not added to the careers'
  // lists, so 41 with career 0 is empty below.
  EXPECT_EQ(table.GetSpellsOfCareer(41, -1), (List{4}));
  EXPECT_EQ(table.GetSpellsOfCareer(40, 4), (List{6}));
  EXPECT_TRUE(table.GetSpellsOfCareer(40, 5).empty());  // spell 3's career code 3 is in no list
  EXPECT_TRUE(table.GetSpellsOfCareer(40, 3).empty());
  EXPECT_TRUE(table.GetSpellsOfCareer(41, 0).empty());
  EXPECT_TRUE(table.GetSpellsOfCareer(40, -2).empty());
  EXPECT_EQ(table.GetListKey(4), 41);
  EXPECT_EQ(table.GetListKey(99), 0);
  // The record holds thousandths of a second: 200 becomes 0.2.
  EXPECT_FLOAT_EQ(table.GetCooldownSeconds(2), 0.2f);
  EXPECT_FLOAT_EQ(table.GetSecondDurationSeconds(5), 0.05f);
  EXPECT_EQ(table.GetCooldownSeconds(99), 0.0f);
  EXPECT_TRUE(table.HasFlagF(7));
  EXPECT_FALSE(table.HasFlagF(1));
  EXPECT_EQ(table.FindRow(7), table.GetRecord(6));

  // Own career: the spell's code against the main player's spell career.
  SetMainPlayerCareerSource(&TestCareer);
  g_testCareer = 0;  // code 5
  EXPECT_TRUE(table.IsOwnCareerSpell(1));
  EXPECT_FALSE(table.IsOwnCareerSpell(2));
  EXPECT_FALSE(table.IsOwnCareerSpell(4));  // "any career" is not the player's own code
  EXPECT_FALSE(table.IsOwnCareerSpell(99));
  g_testCareer = -1;
  // Without a main player there is no code to compare with, so even a spell that matched before is
  // not the player's own.
  EXPECT_FALSE(table.IsOwnCareerSpell(1));
  SetMainPlayerCareerSource(nullptr);
  EXPECT_FALSE(table.IsOwnCareerSpell(1));

  // A reload gives the same lists, not doubled ones.
  ASSERT_TRUE(table.Reload());
  EXPECT_EQ(table.GetSpellsOfCooldownKey(7), (List{1, 3}));
  EXPECT_EQ(table.GetSpellsOfCareer(40, 0), (List{1, 5}));
}

TEST(AxDataResSpellLearnTable, CollectsSortedSpellsAndRequirements) {
  TableScope scope;
  AxDataResSpellLearnTable table;
  // spell 0, kind 8, career 12, auto level 20, needs book 24, auto flag 28, book 44
  LoadSpellFamily(table, "AxDataResSpellLearnTable",
                  {{{0, 30}, {8, 1}, {12, 2}, {20, 15}, {28, 1}},
                   {{0, 10}, {8, 1}, {12, 2}, {20, 25}, {28, 0}, {24, 1}, {44, 900}},
                   {{0, 20}, {8, 3}, {12, 2}},
                   {{0, 5}, {8, 1}, {12, -1}, {24, 0}, {44, 901}}});
  // Filled and out of order beforehand: the call adds its finds to what is there and sorts the
  // whole vector.
  std::vector<int32_t> spells{50, 1};
  table.CollectSpells(1, 2, spells);
  EXPECT_EQ(spells, (std::vector<int32_t>{1, 10, 30, 50}));
  spells.clear();
  // -1 is compared like any other career. It finds only spell 5, which the call for career 2 did
  // not include.
  table.CollectSpells(1, -1, spells);
  EXPECT_EQ(spells, (std::vector<int32_t>{5}));
  spells.clear();
  table.CollectSpells(6, 2, spells);
  EXPECT_TRUE(spells.empty());
  EXPECT_EQ(table.GetAutoGrantLevel(30), 15);
  EXPECT_EQ(table.GetAutoGrantLevel(10), 0);  // flag 0
  EXPECT_EQ(table.GetAutoGrantLevel(99), 0);
  // Spell 5 also names a book, 901, but its needs-book field is 0, so the book is not reported.
  EXPECT_EQ(table.GetRequiredBookId(10), 900);
  EXPECT_EQ(table.GetRequiredBookId(5), 0);  // needs no book
  EXPECT_EQ(table.GetRequiredBookId(99), 0);
}

TEST(AxDataResSpellSubLevelLearnTable, SummarisesTheLeadingSubLevels) {
  TableScope scope;
  AxDataResSpellSubLevelLearnTable table;
  // Each record has six requirements, at 4, 12, 20, 28, 36 and 44. The summary counts them up to
  // the first 0 and keeps the last one counted; a value behind the gap, like the 30 in the first
  // record, is left out.
  LoadSpellFamily(table, "AxDataResSpellSubLevelLearnTable",
                  {{{0, 3}, {4, 10}, {12, 20}, {20, 0}, {28, 30}},
                   {{0, 0}, {4, 99}},  // group 0 mid-file: skipped
                   {{0, 4}, {4, 1}, {12, 2}, {20, 3}, {28, 4}, {36, 5}, {44, 6}},
                   {{0, 5}},
                   {{0, 3}, {4, 7}}},  // replaces the first summary of group 3
                  {{52, "前"}, {56, "后"}});
  // Group 3 is summarised from record 4 and not from record 0. Group 5 has no requirement but
  // still has a row, with a count of 0.
  const struct {
    int32_t group, count, last, at;
  } kCases[] = {{3, 1, 7, 4}, {4, 6, 6, 2}, {5, 0, 0, 3}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.group);
    const AxSpellSubLevelSummary* s = table.FindRow(c.group);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->subLevelCount, c.count);
    EXPECT_EQ(s->lastRequirement, c.last);
    EXPECT_EQ(s->record, table.GetRecord(c.at));
  }
  // The skipped record does not end the load: groups 4 and 5 come after it in the file and were
  // found.
  EXPECT_EQ(table.FindRow(0), nullptr);
  EXPECT_STREQ(GeDataTableBase::TextAt(table.FindRow(4)->record->descBefore), "前2");
  EXPECT_STREQ(GeDataTableBase::TextAt(table.FindRow(4)->record->descAfter), "后2");

  // Requirements 10, 20, 0, 30: two sub-levels, the last 20.
  LoadSpellFamily(table, "AxDataResSpellSubLevelLearnTable", {{{0, 8}, {4, 10}, {12, 20}, {20, 0}, {28, 30}}});
  ASSERT_NE(table.FindRow(8), nullptr);
  EXPECT_EQ(table.FindRow(8)->subLevelCount, 2);
  EXPECT_EQ(table.FindRow(8)->lastRequirement, 20);
  EXPECT_EQ(table.FindRow(3), nullptr);  // the earlier load's summaries are gone
}

TEST(AxDataResXinfaTable, FindsByIdAndLevel) {
  TableScope scope;
  AxDataResXinfaTable table;
  // The id is at 0 and the level at 12. Records 1 and 2 are both level 3 of id 1, and the later
  // one is what Find returns.
  LoadSpellFamily(table, "AxDataResXinfaTable",
                  {{{0, 1}, {12, 1}}, {{0, 1}, {12, 3}}, {{0, 1}, {12, 3}}, {{0, 2}, {12, -4}}, {{0, 2}, {12, 0}}});
  EXPECT_EQ(table.Find(1, 3), table.GetRecord(2));
  EXPECT_EQ(table.Find(1, 1), table.GetRecord(0));
  EXPECT_EQ(table.Find(1, 2), nullptr);
  EXPECT_EQ(table.Find(3, 1), nullptr);
  EXPECT_EQ(table.GetMaxLevel(1), 3);
  // Levels -4 and 0 give 0, the same answer as for the missing id 3, so a result of 0 does not
  // tell whether the id exists.
  EXPECT_EQ(table.GetMaxLevel(2), 0);
  EXPECT_EQ(table.GetMaxLevel(3), 0);
  ASSERT_TRUE(table.Reload());
  // GetRecord is asked again after the reload, so the comparison uses the new records and no
  // pointer from before it.
  EXPECT_EQ(table.Find(1, 3), table.GetRecord(2));
}
