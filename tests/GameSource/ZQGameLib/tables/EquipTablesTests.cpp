// The equipment look-ups: gems, god attributes, remoulding, total-upgrade attributes, the base
// tables (composite keys, qualities, repair prices, base score) and the set descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/EquipSlotSummary.h"
#include "tests/GameSource/ZQGameLib/tables/NumberedTableFiles.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

using tabletest::LoadNumbered;
using tabletest::TableScope;

// Each row is a gem key followed by fifteen experience thresholds, one per level. Key 7 gets
// uneven steps (0, 100, 300, then 400 to 1500), so 150 lies between the second and third
// thresholds and gives level 2, while -1 is below the first and gives level 0.
TEST(AxGemLevelUpTable, LevelsFromExperienceAndTheNextLevel) {
  TableScope tables;
  AxGemLevelUpTable gems;
  std::vector<int32_t> steep{7, 0, 100, 300};
  for (int32_t j = 4; j <= 15; ++j) steep.push_back(100 * j);
  std::vector<int32_t> flat{8};
  for (int32_t j = 1; j <= 15; ++j) flat.push_back(10 * j);
  // Key 8 is loaded twice, the second time without thresholds. The expectations below need 10 to
  // 150, so the first row of a key must be the one that is used.
  ASSERT_TRUE(LoadNumbered(gems, {steep, flat, {8}}));
  // The inclusive flag matters at the top threshold. For key 8, 150 gives level 15 both ways, but
  // counts as exceeded only when inclusive is true; otherwise it takes 151. An unknown key such as
  // 9 gives level 0, not exceeded.
  const struct {
    int32_t key, experience;
    bool inclusive;
    int32_t level;
    bool exceeded;
  } kLevels[] = {{7, 150, false, 2, false}, {7, 100, false, 2, false}, {7, -1, false, 0, false},
                 {8, 150, true, 15, true},  {8, 150, false, 15, false}, {8, 151, false, 15, true},
                 {8, 149, true, 14, false}, {9, 500, true, 0, false}};
  for (const auto& c : kLevels) {
    const auto [level, exceeded] = gems.LevelOfExp(c.key, c.experience, c.inclusive);
    EXPECT_EQ(level, c.level) << c.key << " " << c.experience << " " << c.inclusive;
    EXPECT_EQ(exceeded, c.exceeded) << c.key << " " << c.experience << " " << c.inclusive;
  }
  // GetLevelUpExp reads the threshold of the next level and GetValue that of the level itself: for
  // key 8, level 1 gives 20 and 10. Level 15 has no next one, so both give 150. Levels 0 and 16
  // and unknown keys give 0.
  const struct {
    int32_t key, level, levelUp, value;
  } kExp[] = {{8, 15, 150, 150}, {8, 1, 20, 10}, {8, 14, 150, 140}, {8, 0, 0, 0}, {8, 16, 0, 0}, {9, 1, 0, 0}};
  for (const auto& c : kExp) {
    EXPECT_EQ(gems.GetLevelUpExp(c.key, c.level), c.levelUp) << c.key << " " << c.level;
    EXPECT_EQ(gems.GetValue(c.key, c.level), c.value) << c.key << " " << c.level;
  }
  EXPECT_EQ(gems.GetTopLevelExp(8), 150);
  EXPECT_EQ(gems.GetTopLevelExp(9), 0);

  AxGoldGemTable gold;
  // With no records both getters fall back to 0. The second load into the same object replaces
  // that state, and the getters then read the first record only.
  ASSERT_TRUE(LoadNumbered(gold, {}));
  EXPECT_EQ(gold.GetTypeId(), 0);
  EXPECT_EQ(gold.GetPrice(), 0);
  ASSERT_TRUE(LoadNumbered(gold, {{900, 55}, {901, 56}}));
  EXPECT_EQ(gold.GetTypeId(), 900);
  EXPECT_EQ(gold.GetPrice(), 55);
}

TEST(AxEquipRemoldTable, RemouldGodAndTotalAttributeLookups) {
  TableScope tables;
  AxEquipRemoldTable remold;
  // The first two arguments of Find are in the opposite order to the columns: the row starts 2, 1
  // and is found as (1, 2, 3). Of two equal rows the first is returned.
  ASSERT_TRUE(LoadNumbered(remold, {{2, 1, 3}, {2, 1, 3}}));
  EXPECT_EQ(remold.Find(1, 2, 3), remold.GetRecord(0));
  EXPECT_EQ(remold.Find(2, 1, 3), nullptr);

  AxEquipRemoldAdvanceTable advance;
  // Only the upper end of the index is limited. The row with index 4 exists and is still refused,
  // while the one with -1 is found.
  ASSERT_TRUE(LoadNumbered(advance, {{5, 3}, {5, 4}, {5, -1}}));
  EXPECT_EQ(advance.Find(5, 3), advance.GetRecord(0));
  EXPECT_EQ(advance.Find(5, 4), nullptr);  // index 4 or more: nothing
  EXPECT_EQ(advance.Find(5, -1), advance.GetRecord(2));

  AxEquipRemoldMinLuckyValueTable luck;
  // Two keys, then four values picked by index. An index outside 0 to 3 gives 0, and so does
  // swapping the keys.
  ASSERT_TRUE(LoadNumbered(luck, {{1, 2, 10, 11, 12, 13}}));
  const struct {
    int32_t first, second, index, value;
  } kLuck[] = {{1, 2, 0, 10}, {1, 2, 3, 13}, {1, 2, 4, 0}, {1, 2, -1, 0}, {2, 1, 0, 0}};
  for (const auto& c : kLuck) EXPECT_EQ(luck.GetLuckValue(c.first, c.second, c.index), c.value) << c.index;

  AxGodAttrTable god;
  ASSERT_TRUE(LoadNumbered(god, {{40, 2, 3, 0, 0, 3600}, {40, 9, 9, 0, 0, 9}}));
  EXPECT_EQ(god.FindRecord(40), god.GetRecord(0));
  EXPECT_EQ(god.GetSecondValue(40), 2);
  EXPECT_EQ(god.GetGodLevel(40), 3);
  EXPECT_EQ(god.GetGodTime(40), 3600);
  EXPECT_EQ(god.GetGodTime(41), 0);

  std::vector<int32_t> attr{3, 4};
  // The 36 numbers form twelve attributes of three, with nLevelArg last in each: attribute 11 ends
  // at 11 * 3 + 2 = 35. Index 12 is past the end and must read as zero.
  for (int32_t i = 0; i < 36; ++i) attr.push_back(i);
  AxTotalGemUpgradeAttrTable total;
  ASSERT_TRUE(LoadNumbered(total, {attr}));
  const tagTOTAL_UPGRADE_ATTR* found = total.Find(3, 4);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Attribute(11).nLevelArg, 35);
  EXPECT_EQ(found->Attribute(12).nArg, 0);
  EXPECT_EQ(total.Find(4, 3), nullptr);
}

TEST(AxDataEquipmentBaseAttr, BaseTablesFindTheirRecords) {
  TableScope tables;
  AxDataEquipmentBaseAttr base;
  // The key packs the first number from bit 28, the second from bit 20 and the third below: (1, 2,
  // 3) gives 0x10200003. Part 258 is 0x102, whose top bit lands on bit 28. Profession 1 already
  // has that bit set, so the key is the same as for part 2.
  ASSERT_TRUE(LoadNumbered(base, {{1, 2, 3, 100}, {1, 2, 3, 200}, {1, 258, 4, 300}, {2, 2, 0x100005, 400}}));
  EXPECT_EQ(base.Find(1, 2, 3), base.GetRecord(1));  // the later duplicate
  EXPECT_EQ(base.Find(2, 2, 5), base.GetRecord(3));  // the third key's low 20 bits
  EXPECT_EQ(base.Find(1, 258, 4), base.GetRecord(2));  // part 258 built into the profession's bits, found cut to 2
  EXPECT_EQ(base.Find(2, 2, 4), nullptr);
  EXPECT_EQ(AxDataEquipmentBaseAttr::BuildKeyOf(1, 2, 3), 0x10200003u);

  AxResEquipmentLevelMapping mapping;
  ASSERT_TRUE(LoadNumbered(mapping, {{3, 4, 60, 11, 12}}));
  ASSERT_NE(mapping.Find(3, 4, 60), nullptr);
  EXPECT_EQ(mapping.Find(3, 4, 60)->field[4], 12);

  AxHighLevelEquipQualityTable high;
  // The ranges include both ends and overlap, and the first matching row wins: 20 lies in both and
  // gives 5, while 21 is only in 0 to 100 and gives 6.
  ASSERT_TRUE(LoadNumbered(high, {{1, 2, 10, 20, 5}, {1, 2, 0, 100, 6}}));
  const struct {
    int32_t value, quality;
  } kHigh[] = {{10, 5}, {20, 5}, {21, 6}, {-1, 0}, {101, 0}};
  for (const auto& c : kHigh) EXPECT_EQ(high.Find(1, 2, c.value), c.quality) << c.value;
  EXPECT_EQ(high.Find(2, 1, 15), 0);

  AxLowLevelEquipQualityTable low;
  ASSERT_TRUE(LoadNumbered(low, {{1, 2, 7}, {1, 2, 8}}));
  EXPECT_EQ(low.Find(1, 2), 7);
  EXPECT_EQ(low.Find(1, 3), 0);

  EquipBaseGSTable score;
  // The two numbers after the keys count in ten-thousandths, a base and a step per level: 0.5 + 4
  // * 0.25 = 1.5. Level 0 leaves the base alone; a negative level or an unknown key scores 0.
  ASSERT_TRUE(LoadNumbered(score, {{1, 2, 3, 5000, 2500}}));
  EXPECT_FLOAT_EQ(score.GetScore(1, 2, 3, 4), 1.5f);
  EXPECT_EQ(score.GetScore(1, 2, 3, 0), 0.5f);
  EXPECT_EQ(score.GetScore(1, 2, 3, -1), 0.0f);
  EXPECT_EQ(score.GetScore(1, 2, 4, 4), 0.0f);
}

TEST(AxEquipRepairPrice, FoldsTheLookUpKeyAsTheBuildDoes) {
  TableScope tables;
  AxEquipRepairPrice prices;
  ASSERT_TRUE(LoadNumbered(prices, {{3, 4, 1}, {3, 4, 2}, {-1, 5, 3}, {1 << 24, 1, 4}, {0, 260, 5}, {1, 4, 6}}));
  // The at column is the index of the expected record, with -1 for no match. The pair (-1, 5)
  // shows that a negative first number folds alike on both sides, and (1, 1 << 24) that the two
  // numbers cannot be swapped.
  const struct {
    int32_t first, second;
    int at;
  } kCases[] = {{3, 4, 0}, {-1, 5, 2}, {1 << 24, 1, 3}, {1, 1 << 24, -1}, {7, 7, -1},
                {0, 260, 4}, {1, 4, 4}};  // 0 x 256 + 260 and 1 x 256 + 4 are one key: the first stays
  for (const auto& c : kCases)
    EXPECT_EQ(prices.Find(c.first, c.second), c.at < 0 ? nullptr : prices.GetRecord(c.at)) << c.first << " " << c.second;
}

TEST(AxDataEquipSet, SetRecordsBecomeDescriptions) {
  TableScope tables;
  const GeTableRow& row = *FindTableRowById(24);
  rbin::RbinTableWriter w(row);
  // Gives the byte offset of a part's 16-byte block. The eighteen blocks start at 16 and end at
  // 304, where the next field begins. The 0 for an unlisted part is the offset of the set id, so
  // only parts in kSetBlockParts may be passed.
  auto block = [](int32_t part) {
    for (int k = 0; k < 18; ++k)
      if (kSetBlockParts[k] == part) return uint32_t(16 + 16 * k);
    return 0u;
  };
  // Set 10: pieces of parts 14 and 1, two elements; set 11: count 7; a second set 10.
  const struct {
    int32_t id;
    const char* name;
    int32_t elementCount;
    std::vector<int32_t> parts;
  } kSets[] = {{10, "青云", 2, {14, 1}}, {11, "", 7, {}}, {10, "后来", 0, {2}}, {12, "负", -5, {}}};
  for (const auto& s : kSets) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, s.id);
    w.PutText(rec, 4, s.name);
    w.PutI32(rec, 304, 76);
    w.PutI32(rec, 368, s.elementCount);
    for (int32_t part : s.parts) {
      w.PutText(rec, block(part), "件" + std::to_string(part));
      w.PutI32(rec, block(part) + 4, part * 10);
    }
    // Twelve numbers make four bonuses of three, so bonus 3 holds 10, 11 and 12.
    for (uint32_t i = 0; i < 12; ++i) w.PutI32(rec, 308 + 4 * i, int32_t(i + 1));
    // Room for three elements of eleven numbers each, the id first. Element 1 therefore starts at
    // 1011 and ends at 1021. All three are filled in every record, so only the count at 368
    // decides how many are read.
    for (uint32_t i = 0; i < 33; ++i) w.PutI32(rec, 372 + 4 * i, int32_t(1000 + i));
  }
  // The bytes must be stored under the file name before Load, which is given nothing but that
  // name.
  PutTable(row.file, w.Build(true));
  AxDataEquipSet sets;
  ASSERT_TRUE(sets.Load(row.file));

  const EquipSetInfo* info = sets.FindSet(10);
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->name, "青云");  // the first record of the id
  EXPECT_EQ(info->value76, 76);
  // Only blocks with a text count as pieces. Part 14 was written first, yet part 1 comes out
  // first, so the order is not that of writing.
  ASSERT_EQ(info->pieceCount, 2);
  ASSERT_EQ(info->pieces.size(), 2u);
  EXPECT_EQ(info->pieces[0].part, 1);
  EXPECT_STREQ(info->pieces[0].text, "件1");
  EXPECT_EQ(info->pieces[1].part, 14);
  EXPECT_EQ(info->pieces[1].values[0], 140);
  ASSERT_EQ(info->bonuses.size(), 4u);
  EXPECT_EQ(info->bonuses[3].partCount, 10);
  EXPECT_EQ(info->bonuses[3].attrValue, 12);
  ASSERT_EQ(info->elements.size(), 2u);
  EXPECT_EQ(info->elements[1].id, 1011);
  ASSERT_EQ(info->elements[1].values.size(), 5u);
  EXPECT_EQ(info->elements[1].values[4].number, 5);
  EXPECT_EQ(info->elements[1].values[4].b, 1021);

  const struct {
    int32_t id;
    size_t elements;
  } kCounts[] = {{11, 3}, {12, 0}};  // counts outside 0-3 taken as the nearest bound
  for (const auto& c : kCounts) {
    ASSERT_NE(sets.FindSet(c.id), nullptr);
    EXPECT_EQ(sets.FindSet(c.id)->elements.size(), c.elements) << c.id;
    EXPECT_EQ(sets.FindSet(c.id)->pieceCount, 0);
  }
  EXPECT_EQ(sets.FindSet(13), nullptr);
  EXPECT_EQ(sets.FindRecord(10), sets.GetRecord(0));
  EXPECT_EQ(sets.FindRecord(13), nullptr);
  // A reload must rebuild the descriptions, not add to them: set 10 still has two pieces, not
  // four.
  ASSERT_TRUE(sets.Reload());
  EXPECT_EQ(sets.FindSet(10)->pieces.size(), 2u);
}

// The worn sets: a set is active once its worn items reach the count its table row names; its
// level is 2 plus the leading element positions all its items share, and each kind (slot 4,
// slot 16, other) keeps its best set.
TEST(EquipSlotSummary, ActiveSetsTakeTheirLevelFromSharedElementsAndKeepTheBestOfEachKind) {
  tabletest::StoredTables tables;
  auto w = tabletest::StoredTables::Writer<AxDataEquipSet>();
  // Sets 5, 7, 10 and 11 need two items, set 20 three; set 30 is not in the table.
  for (const auto& [id, needed] : std::vector<std::pair<int32_t, int>>{{5, 2}, {7, 2}, {10, 2}, {11, 2}, {20, 3}}) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, id);
    // The number of items a set needs is given by how many of its blocks have a text, so filling
    // the first two or three blocks sets it.
    for (int k = 0; k < needed; ++k) w.PutText(rec, uint32_t(16 + 16 * k), "件");
  }
  // CalcActiveSets is passed no table, so this one has to be loaded before the cases run.
  tables.Load<AxDataEquipSet>(w);

  struct Worn {
    int32_t slot;
    uint32_t setId;
    uint8_t e1, e2, e3;
  };
  using Bonus = EquipSetVisualState::Bonus;
  const Bonus none;
  // The expected bonuses read level, element, kind, set id. Sharing counts from the first position
  // and stops at the first difference: set 7 with 1, 2, 3 and 4, 2, 3 stays at level 2 although
  // the last two agree. In the tie, sets 11 and 5 both reach level 3, and 5 wins although it is
  // worn in later slots.
  struct Case {
    const char* what;
    std::vector<Worn> worn;
    Bonus kind0, kind1, kind2;
  } cases[] = {
      {"one item of two: none", {{0, 10, 1, 1, 1}}, none, none, none},
      {"the first elements differ: level 2, element 0", {{0, 10, 1, 2, 2}, {2, 10, 2, 2, 2}}, {2, 0, 0, 10}, none, none},
      {"two shared positions: level 4, their element",
       {{0, 10, 3, 3, 1}, {2, 10, 3, 3, 2}}, {4, 3, 0, 10}, none, none},
      {"all three shared: level 5", {{0, 10, 6, 6, 6}, {2, 10, 6, 6, 6}}, {5, 6, 0, 10}, none, none},
      {"element 0 everywhere stops at once", {{0, 10, 0, 0, 0}, {2, 10, 0, 0, 0}}, {2, 0, 0, 10}, none, none},
      {"the higher level wins the kind whatever its id",
       {{0, 10, 1, 1, 1}, {2, 10, 1, 1, 2}, {3, 7, 1, 2, 3}, {5, 7, 4, 2, 3}}, {4, 1, 0, 10}, none, none},
      {"equal levels: the lower set id keeps the place",
       {{0, 11, 1, 1, 1}, {2, 11, 1, 2, 1}, {3, 5, 2, 1, 1}, {5, 5, 2, 2, 1}}, {3, 2, 0, 5}, none, none},
      {"covering slot 4 and slot 16: kind 1",
       {{4, 20, 1, 1, 1}, {16, 20, 1, 1, 1}, {7, 20, 1, 1, 1}}, none, {5, 1, 1, 20}, none},
      {"slot 16 only: kind 2, beside a kind 0 set",
       {{16, 10, 2, 2, 2}, {0, 10, 2, 2, 2}, {3, 7, 1, 1, 9}, {5, 7, 1, 2, 9}}, {3, 1, 0, 7}, none, {5, 2, 2, 10}},
      {"a set the table lacks", {{0, 30, 1, 1, 1}, {2, 30, 1, 1, 1}, {3, 30, 1, 1, 1}}, none, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new summary for each case, so that items worn in one case cannot count towards the next.
    EquipSlotSummary summary;
    for (const Worn& p : c.worn) {
      // The set id takes bytes 5 and 6, low byte first, and the three elements bytes 9 to 11.
      const uint8_t record[12] = {1, 0, 0, 0, 1, uint8_t(p.setId), uint8_t(p.setId >> 8), 0, 0, p.e1, p.e2, p.e3};
      summary.SetFromRecord(p.slot, record, sizeof record);
    }
    EquipSetVisualState state;
    summary.CalcActiveSets(state);
    EXPECT_EQ(state.bonuses[0], c.kind0);
    EXPECT_EQ(state.bonuses[1], c.kind1);
    EXPECT_EQ(state.bonuses[2], c.kind2);
    // No case puts an item in slot 1, so the flag must stay false throughout.
    EXPECT_FALSE(state.slot1Occupied);
    // GetLevel looks up by set id and must agree with the bonus kept for that set. Empty bonuses
    // have set id 0 and are skipped.
    for (const Bonus& b : {c.kind0, c.kind1, c.kind2}) {
      if (b.setId) {
        EXPECT_EQ(state.GetLevel(b.setId), b.level);
      }
    }
    // Set 30 must stay at level 0 even in the case that wears three of its items.
    EXPECT_EQ(state.GetLevel(30), 0);
  }
}
