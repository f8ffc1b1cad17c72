// The catalogue of the game's tables: its totals, and every row's class loading a file written
// for it and finding its records by the row's key.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/PathListPinyinWriter.h"
#include "tools/rbin/RbinTableWriter.h"

using tabletest::Messages;
using tabletest::PutTable;
using tabletest::TableScope;

namespace {

// What the test reaches of each row's class, in catalogue order: the position of the record
// found under a key (-1 for none), through the class's own index.
struct RowProbe {
  const char* className;
  bool (*isClass)(const GeDataTableBase*);
  int32_t (*findInt)(const GeDataTableBase*, int32_t key);
  int32_t (*findText)(const GeDataTableBase*, const char* key);
};

template <class C>
bool IsClass(const GeDataTableBase* t) {
  return dynamic_cast<const C*>(t) != nullptr;
}
template <class C, class K>
int32_t FoundAt(const GeDataTableBase* t, K key) {
  const C* table = static_cast<const C*>(t);
  const auto* row = table->FindRow(key);
  return row ? int32_t(row - table->GetRecords()) : -1;
}

#define PROBE_FIND_Int0(C) &FoundAt<C, int32_t>, nullptr
#define PROBE_FIND_Int4(C) &FoundAt<C, int32_t>, nullptr
#define PROBE_FIND_Int8(C) &FoundAt<C, int32_t>, nullptr
#define PROBE_FIND_Int0Own(C) &FoundAt<C, int32_t>, nullptr
#define PROBE_FIND_Text0(C) nullptr, &FoundAt<C, const char*>
#define PROBE_FIND_Own(C) nullptr, nullptr
#define PROBE_FIND_None(C) nullptr, nullptr
#define PROBE_ROW(Id, File, R, RForm, Size, Index, C, CForm) RowProbe{#C, &IsClass<C>, PROBE_FIND_##Index(C)},

const RowProbe kProbes[] = {GE_TABLE_CATALOGUE(PROBE_ROW)};

// The 32-bit word at byte pos of record r in the written files: different at every byte and
// in every record, so a look-up by the value at another byte finds nothing.
int32_t Word(uint32_t pos, int r) { return int32_t(1000 * (pos / 4 + 1) + r); }
std::string KeyText(int r) { return "键" + std::to_string(r); }

constexpr int kRecords = 3;

std::vector<uint8_t> RowImage(const GeTableRow& row, uint32_t recordSize) {
  rbin::RbinTableWriter w(row, recordSize);
  for (int r = 0; r < kRecords; ++r) {
    const size_t rec = w.AddRecord();
    for (uint32_t pos = 0; pos + 4 <= recordSize; pos += 4) {
      if (w.IsTextField(pos))
        w.PutText(rec, pos, pos == 0 ? KeyText(r) : "文" + std::to_string(r));
      else
        w.PutI32(rec, pos, Word(pos, r));
    }
  }
  return w.Build(false);
}

// The path list's pinyin companion for the texts RowImage writes.
void PutPathListCompanion() {
  rbin::PathListPinyinWriter pinyin;
  for (int r = 0; r < kRecords; ++r) pinyin.AddRecord("文" + std::to_string(r), "文" + std::to_string(r));
  tabletest::PutFile(std::string(tabletest::kConfigFolder) + pathlist_pinyin::kFileName, pinyin.Build());
}

const GeTableRow& Row(const char* className) {
  const GeTableRow* row = FindTableRow(className);
  EXPECT_NE(row, nullptr) << className;
  static const GeTableRow none{};
  return row ? *row : none;
}

}  // namespace

TEST(GeTableCatalogue, TotalsOfTheDescription) {
  std::map<GeTableIndex, int> byIndex;
  int keyedElsewhere = 0;
  for (const GeTableRow& row : GeTableCatalogue()) {
    ++byIndex[row.index];
    if (row.keyAt != 0) ++keyedElsewhere;
  }
  EXPECT_EQ(GeTableCatalogue().size(), 237u);
  EXPECT_EQ(byIndex[GeTableIndex::Int] + byIndex[GeTableIndex::IntOwn], 127);
  EXPECT_EQ(byIndex[GeTableIndex::IntOwn], 1);
  EXPECT_EQ(keyedElsewhere, 3);
  EXPECT_EQ(byIndex[GeTableIndex::Text], 3);
  EXPECT_EQ(byIndex[GeTableIndex::Own], 61);
  EXPECT_EQ(byIndex[GeTableIndex::None], 46);
}

TEST(GeTableCatalogue, IdsNameOneTableEachAndRecordsOneSize) {
  std::set<int32_t> ids;
  std::set<std::string> classes;
  std::map<std::string, uint32_t> recordSizes;
  int unfiled = 0;
  for (const GeTableRow& row : GeTableCatalogue()) {
    SCOPED_TRACE(row.className);
    EXPECT_TRUE(classes.insert(row.className).second);
    if (row.id == -1) {
      ++unfiled;
    } else {
      EXPECT_GE(row.id, 1);
      EXPECT_LE(row.id, 255);
      EXPECT_TRUE(ids.insert(row.id).second) << row.id;
    }
    const auto [at, added] = recordSizes.emplace(row.record, row.recordSize);
    EXPECT_EQ(at->second, row.recordSize);
    EXPECT_EQ(row.readsFile, row.id != 11);
  }
  // The buff table's seven sub-tables and the family in/out cooldown table; 204 is the
  // mineral-tax table's; 3 is nobody's.
  EXPECT_EQ(unfiled, 8);
  EXPECT_EQ(Row("AxFamilyInoutTable").id, -1);
  EXPECT_EQ(Row("AxFamilyMineralTaxTable").id, 204);
  EXPECT_EQ(ids.count(3), 0u);
  EXPECT_EQ(recordSizes.size(), 232u);
  EXPECT_EQ(FindTableRow("NoSuchTable"), nullptr);
  EXPECT_EQ(FindTableRow(nullptr), nullptr);
}

// Every row with a file of its own: a file written for it loads into the row's class and its
// records are found by the row's key and by nothing else; the same records at a record size 4
// bytes off are refused with the message and leave the table empty.
TEST(GeTableCatalogue, EveryRowLoadsItsFileAndFindsItsRecordsByKey) {
  tabletest::InstallTableServices();  // index buckets come from the engine's memory
  const auto rows = GeTableCatalogue();
  ASSERT_EQ(rows.size(), std::size(kProbes));
  for (size_t i = 0; i < rows.size(); ++i) {
    const GeTableRow& row = rows[i];
    const RowProbe& probe = kProbes[i];
    SCOPED_TRACE(row.className);
    ASSERT_STREQ(probe.className, row.className);
    std::unique_ptr<GeDataTableBase> table(row.create());
    ASSERT_TRUE(probe.isClass(table.get()));
    if (!row.readsFile) continue;

    {
      TableScope scope;
      PutTable(row.file, RowImage(row, row.recordSize));
      if (row.id == 16)  // the buff table loads its sub-tables too
        for (const GeTableRow& sub : rows)
          if (sub.id == -1) PutTable(sub.file, RowImage(sub, sub.recordSize));
      if (row.id == GePathListTable::kTableId) PutPathListCompanion();
      ASSERT_TRUE(table->Load(row.file));
      EXPECT_EQ(table->GetCount(), kRecords);
      EXPECT_EQ(table->GetFileName(), row.file);
      EXPECT_TRUE(Messages().empty());
      for (int r = 0; r < kRecords; ++r) {
        if (probe.findInt) {
          EXPECT_EQ(probe.findInt(table.get(), Word(row.keyAt, r)), r);
          for (uint32_t other : {0u, 4u, 8u}) {
            if (other != row.keyAt) {
              EXPECT_EQ(probe.findInt(table.get(), Word(other, r)), -1) << other;
            }
          }
        }
        if (probe.findText) {
          EXPECT_EQ(probe.findText(table.get(), KeyText(r).c_str()), r);
          EXPECT_EQ(probe.findText(table.get(), std::to_string(Word(0, r)).c_str()), -1);
        }
      }
    }
    for (int32_t delta : {4, -4}) {
      TableScope scope;
      PutTable(row.file, RowImage(row, uint32_t(int32_t(row.recordSize) + delta)));
      EXPECT_FALSE(table->Load(row.file)) << delta;
      EXPECT_EQ(table->GetCount(), 0);
      const auto boxes = Messages();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, std::string("文件Data\\Table\\") + row.file + "载入失败");
      EXPECT_EQ(boxes[0].caption, "游戏数据错误");
      if (probe.findInt) {
        EXPECT_EQ(probe.findInt(table.get(), Word(row.keyAt, 0)), -1);
      }
      if (probe.findText) {
        EXPECT_EQ(probe.findText(table.get(), KeyText(0).c_str()), -1);
      }
    }
  }
}

TEST(GeTableCatalogue, TablesSharingARecordLoadTheirOwnFiles) {
  TableScope scope;
  const char* const kShared[] = {"AxQuestTable", "AxCircleSubQuestTable", "AxTeamRandSubQuestTable",
                                 "AxDailyExpSubQuestTable", "GeDataNPCFuncCondTable", "GeDataNPCFuncFlashCondTable",
                                 "AxGodUpgradeTable", "AxGodReplaceTable"};
  // Table n of the list gets n + 1 records whose first word is 100 × n + r.
  std::vector<std::unique_ptr<GeDataTableBase>> tables;
  for (size_t n = 0; n < std::size(kShared); ++n) {
    const GeTableRow& row = Row(kShared[n]);
    rbin::RbinTableWriter w(row);
    for (size_t r = 0; r <= n; ++r) w.PutI32(w.AddRecord(), 0, int32_t(100 * n + r));
    PutTable(row.file, w.Build(n % 2 == 1));
    tables.emplace_back(row.create());
  }
  for (size_t n = 0; n < tables.size(); ++n) ASSERT_TRUE(tables[n]->Load(Row(kShared[n]).file)) << kShared[n];

  auto* quest = dynamic_cast<AxQuestTable*>(tables[0].get());
  auto* circle = dynamic_cast<AxCircleSubQuestTable*>(tables[1].get());
  auto* teamRand = dynamic_cast<AxTeamRandSubQuestTable*>(tables[2].get());
  auto* daily = dynamic_cast<AxDailyExpSubQuestTable*>(tables[3].get());
  ASSERT_TRUE(quest && circle && teamRand && daily);
  EXPECT_EQ(quest->GetCount(), 1);
  EXPECT_EQ(circle->GetCount(), 2);
  EXPECT_EQ(teamRand->GetCount(), 3);
  EXPECT_EQ(daily->GetCount(), 4);
  EXPECT_EQ(circle->FindRow(101), circle->GetRecord(1));
  EXPECT_EQ(circle->FindRow(202), nullptr);
  EXPECT_EQ(teamRand->FindRow(202), teamRand->GetRecord(2));
  EXPECT_EQ(teamRand->FindRow(101), nullptr);
  EXPECT_EQ(daily->GetRecord(3)->id, 303);
  auto* cond = dynamic_cast<GeDataNPCFuncCondTable*>(tables[4].get());
  auto* flash = dynamic_cast<GeDataNPCFuncFlashCondTable*>(tables[5].get());
  ASSERT_TRUE(cond && flash);
  EXPECT_NE(cond->FindRow(404), nullptr);
  EXPECT_EQ(flash->FindRow(404), nullptr);
  EXPECT_NE(flash->FindRow(505), nullptr);

  // Reloading one leaves the others alone.
  EXPECT_TRUE(circle->Reload());
  EXPECT_EQ(teamRand->FindRow(202), teamRand->GetRecord(2));
  EXPECT_EQ(tables[6]->GetCount(), 7);
  EXPECT_EQ(tables[7]->GetCount(), 8);
  EXPECT_TRUE(Messages().empty());
}

TEST(AxMoneyLimitedNumTable, FindsByTheLowHalfOfTheKeyAndTheSecondKey) {
  TableScope scope;
  const GeTableRow& row = Row("AxMoneyLimitedNumTable");
  AxMoneyLimitedNumTable table;
  EXPECT_EQ(table.Find(10, 0), nullptr);  // empty

  struct Limit {
    int32_t key, subKey, value;
  };
  const Limit kLimits[] = {{10, 0, 1}, {10, 1, 2}, {-5, 0, 3}, {10, 0, 4}, {20, 7, 5}};
  rbin::RbinTableWriter w(row);
  for (const Limit& l : kLimits) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, l.key);
    w.PutI32(r, 4, l.subKey);
    w.PutI32(r, 8, l.value);
  }
  PutTable(row.file, w.Build(false));
  ASSERT_TRUE(table.Load(row.file));

  const struct {
    uint64_t key;
    int32_t subKey;
    int32_t at;  // -1: none
  } kCases[] = {
      {10, 0, 0},                     // the first of two equal rows
      {0xFFFFFFFF0000000Aull, 0, 0},  // high half set: the same row
      {0x000000010000000Aull, 1, 1},
      {10, 1, 1},
      {0xFFFFFFFBull, 0, 2},  // -5 in the low half
      {0x12345678FFFFFFFBull, 0, 2},
      {20, 7, 4},
      {20, 0, -1},
      {11, 0, -1},
  };
  for (const auto& c : kCases) {
    const tagRES_MONEY_LIMIT* found = table.Find(c.key, c.subKey);
    EXPECT_EQ(found, c.at < 0 ? nullptr : table.GetRecord(c.at)) << std::hex << c.key << " " << c.subKey;
  }

  // Emptied by a failed reload: nothing is found.
  PutTable(row.file, rbin::RbinTableWriter(row, row.recordSize + 4).Build(false));
  EXPECT_FALSE(table.Reload());
  EXPECT_EQ(table.Find(10, 0), nullptr);
}

TEST(GeGoodsBasicTable, TakesNoTableImageAsGoodsEntries) {
  TableScope scope;
  GeGoodsBasicTable table;
  const GeTableRow& other = Row("GeNPCInfoTable");
  std::vector<uint8_t> image = RowImage(other, other.recordSize);
  EXPECT_FALSE(table.LoadFromBuffer(image.data(), int32_t(image.size())));
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(table.GetRecords(), nullptr);
  const auto boxes = Messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "RBin LoadFromBuff() Failed");
}
