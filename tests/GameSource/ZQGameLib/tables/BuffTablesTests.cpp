// The buff table: eight kinds of buff behind one id index, the second-key index, and the
// resources' answers from their records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinTableWriter.h"

using tabletest::Messages;
using tabletest::PutTable;
using tabletest::TableScope;

namespace {

// Kinds in the order the table loads them: the normal file, then the seven sub-tables.
const char* const kBuffKindClasses[] = {"AxDataBuffTable",         "RES_DECORATE_TABLE",    "RES_EOT_TABLE",
                                        "RES_TRIGGER_TABLE",       "RES_BUFF_RELATION_TABLE", "RES_STATUS_BUFF_TABLE",
                                        "AxPotionBuffTable",       "RES_BUFF_MISC_TABLE"};
// Indexes kBuffKindClasses, so both must keep the same order. GetSubTable counts without the
// normal file and is one lower: kEot is 2 here and sub-table 1 there.
enum BuffKindSlot { kNormal, kDecorate, kEot, kTrigger, kRelation, kStatus, kPotion, kMisc, kBuffKinds };

// The result is dereferenced at once, so each class name must have a row that FindTableRow finds.
const GeTableRow& BuffRow(int kind) { return *FindTableRow(kBuffKindClasses[kind]); }

// One record: an id and values at byte positions; texts at the text fields given.
struct BuffRecord {
  int32_t id;
  // The first number of each pair is a byte offset in the record, not a field index; offset 0 is
  // taken by the id.
  std::vector<std::pair<uint32_t, int32_t>> values = {};
  std::vector<std::pair<uint32_t, const char*>> texts = {};
};

void PutBuffFile(int kind, const std::vector<BuffRecord>& records) {
  const GeTableRow& row = BuffRow(kind);
  rbin::RbinTableWriter w(row);
  for (const BuffRecord& r : records) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, r.id);
    for (const auto& [pos, v] : r.values) w.PutI32(rec, pos, v);
    for (const auto& [pos, t] : r.texts) w.PutText(rec, pos, t);
  }
  // Odd kinds are built with the flag set and even ones without, so one load of the buff table
  // meets both forms of image.
  PutTable(row.file, w.Build(kind % 2 == 1));
}

// A missing file brings a message box, so tests start with all eight present but empty and then
// replace the ones they need.
void PutEmptyBuffFiles() {
  for (int k = 0; k < kBuffKinds; ++k) PutBuffFile(k, {});
}

}  // namespace

TEST(AxDataBuffTable, FindsEveryKindByIdTheFirstOfAnIdWinning) {
  TableScope scope;
  PutEmptyBuffFiles();
  // Byte 4 is the group, 24 the kind, 56 the effect, 68 the priority and 72 the hint. The type
  // comes from the codes at bytes 80, 100, 120 and 140. The other kinds hold these values at other
  // offsets, which is why each has its own record here.
  PutBuffFile(kNormal, {{100, {{4, 9}, {24, 2}, {56, 31}, {68, 2}, {72, 70}, {80, 41}, {100, 35}, {120, 0}, {140, 44}},
                         {{64, "头甲"}}}});
  PutBuffFile(kDecorate, {{200, {{4, 8}, {20, 1}, {96, 32}, {108, 3}, {112, 71}}, {{104, "头乙"}}}});
  // Byte 92 is this kind's second key. 301 and 302 hold 0 and -3 there, both below 1, so they can
  // be found by id only.
  PutBuffFile(kEot, {{300, {{4, 7}, {20, 2}, {52, 33}, {64, 1}, {68, 72}, {92, 5000}}, {{48, "自述"}, {60, "头丙"}}},
                     {301, {{92, 0}}},
                     {302, {{92, -3}}}});
  // Both records carry second key 6000. The later one wins there, so the key leads to 35, whereas
  // among equal ids the first record wins.
  PutBuffFile(kTrigger, {{400, {{4, 6}, {20, 1}, {100, 6000}, {112, 34}, {124, 2}, {128, 73}}, {{120, "头丁"}}},
                         {401, {{100, 6000}, {112, 35}}}});
  PutBuffFile(kRelation, {{500, {{4, 5}, {28, 2}, {52, 1}, {68, 36}, {72, 74}}, {{48, "头戊"}}}});
  PutBuffFile(kStatus, {{100, {{68, 99}}},  // the normal buff's id: dropped
                        {600, {{20, 2}, {68, 37}, {80, 3}}, {{76, "头己"}}}});
  PutBuffFile(kPotion, {{700, {{40, 38}}}});
  // Table params start at byte 80, four bytes each: index 1 is at 84 (12) and index 4 at 96 (15).
  PutBuffFile(kMisc, {{800, {{4, 4}, {28, 1}, {52, 39}, {64, 2}, {68, 75}, {80, 11}, {84, 12}, {96, 15}}, {{60, "头庚"}}}});

  AxDataBuffTable table;
  // One call with the normal file's name loads the seven sub-tables as well.
  ASSERT_TRUE(table.Load("res_buff.rbin"));
  // Dropping the status record with the repeated id 100 is silent.
  EXPECT_TRUE(Messages().empty());

  const struct {
    int32_t id;
    int32_t type, group, hint, priority, kind, effect;
    const char* headIcon;
  } kCases[] = {
      {100, 11, 9, 70, 2, 2, 31, "头甲"},  // effect codes 41 and 35, then 0 ends the scan (44 unread)
      {200, 2, 8, 71, 3, 1, 32, "头乙"},  {300, 1, 7, 72, 1, 2, 33, "头丙"}, {400, 2, 6, 73, 2, 1, 34, "头丁"},
      {500, 4, 5, 74, 1, 2, 36, "头戊"},  {600, 3, 0, 0, 3, 2, 37, "头己"},  {700, 14, 0, 0, 0, 0, 38, ""},
      {800, 5, 4, 75, 2, 1, 39, "头庚"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    const AxBuffRes* res = table.FindRow(c.id);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->GetId(), c.id);
    EXPECT_EQ(res->GetBuffGroupId(), c.group);
    EXPECT_EQ(res->GetHintSpellGroupId(), c.hint);
    EXPECT_EQ(res->GetBuffPriority(), c.priority);
    EXPECT_EQ(res->GetBuffKind(), c.kind);
    EXPECT_EQ(res->GetEffectResId(), c.effect);
    EXPECT_STREQ(res->GetHeadIcon(), c.headIcon);
    EXPECT_EQ(res->GetType(), c.type);
  }
  // The class of the resource shows which file won id 100; the normal file is loaded first.
  EXPECT_NE(dynamic_cast<const AxNormalBuffRes*>(table.FindRow(100)), nullptr);  // not the status record
  EXPECT_STREQ(table.FindRow(300)->GetSelfDesc(), "自述");
  EXPECT_TRUE(table.FindRow(800)->UsesTableParams());
  EXPECT_EQ(table.FindRow(800)->GetTableParam(1), 12);
  EXPECT_EQ(table.FindRow(800)->GetTableParam(4), 15);
  EXPECT_EQ(table.FindRow(800)->GetTableParam(5), 0);
  EXPECT_EQ(table.FindRow(800)->GetTableParam(-1), 0);
  EXPECT_EQ(table.FindRow(101), nullptr);

  // Second keys: the id for most kinds, byte 92 (EOT) and byte 100 (trigger); below 1 none.
  const struct {
    int32_t key;
    int32_t linked;
  } kLinks[] = {{5000, 33}, {6000, 35}, {100, 31}, {600, 37}, {700, 38}, {300, 0}, {301, 0}, {302, 0}, {0, 0}, {-3, 0}};
  // The linked value is the record's effect. Key 300 gives 0 because that EOT record is filed
  // under 5000 rather than its id, and key 100 gives 31 from the normal buff, not the dropped
  // record's 99.
  for (const auto& l : kLinks) EXPECT_EQ(table.GetLinkedValueByIndexKey(l.key), l.linked) << l.key;
  ASSERT_NE(table.FindRow(301), nullptr);  // found by id all the same
  ASSERT_NE(table.FindRow(302), nullptr);

  // Typed records: only of their own kind.
  EXPECT_EQ(table.GetEotRecord(300), static_cast<const RES_EOT_TABLE*>(table.GetSubTable(1))->GetRecord(0));
  // Id 600 exists but is a status buff, so the typed look-up gives null just as for the unknown
  // 999.
  EXPECT_EQ(table.GetEotRecord(600), nullptr);
  EXPECT_EQ(table.GetEotRecord(999), nullptr);
  EXPECT_EQ(table.GetRelationRecord(500), static_cast<const RES_BUFF_RELATION_TABLE*>(table.GetSubTable(3))->GetRecord(0));
  EXPECT_EQ(table.GetRelationRecord(300), nullptr);

  // A reload answers the same.
  ASSERT_TRUE(table.Reload());
  EXPECT_EQ(table.FindRow(100)->GetType(), 11);
  EXPECT_EQ(table.GetLinkedValueByIndexKey(6000), 35);
  EXPECT_STREQ(table.FindRow(600)->GetHeadIcon(), "头己");
  EXPECT_TRUE(Messages().empty());
}

// The normal file is the one the others depend on: without it Load fails and no kind is found. A
// broken sub-table costs only its own records, and Load still succeeds.
TEST(AxDataBuffTable, ABrokenFileCostsItsKindOrEverything) {
  const struct {
    const char* name;
    int broken;  // the kind whose file is broken
    bool missing;
  } kCases[] = {{"missing trigger file", kTrigger, true},
                {"status file of another record size", kStatus, false},
                {"missing normal file", kNormal, true},
                {"normal file of another record size", kNormal, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TableScope scope;
    for (int k = 0; k < kBuffKinds; ++k) PutBuffFile(k, {{1000 + k, {}, {}}});
    const GeTableRow& row = BuffRow(c.broken);
    if (c.missing) {
      std::string n = std::string(tabletest::kTableFolder) + row.file;
      // The files are keyed by normalized name. Without this the erase could miss and the file
      // would quietly stay in place.
      NormalizeFileName(n);
      tabletest::MemFiles().erase(n);
    } else {
      // Records four bytes longer than the table's row says, which the load must refuse.
      rbin::RbinTableWriter w(row, row.recordSize + 4);
      w.PutI32(w.AddRecord(), 0, 1000 + c.broken);
      PutTable(row.file, w.Build(false));
    }
    AxDataBuffTable table;
    EXPECT_EQ(table.Load("res_buff.rbin"), c.broken != kNormal);
    const auto boxes = Messages();
    // One box even when the normal file fails, so the sub-tables add none of their own. ASSERT,
    // because the next line reads the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("文件") + tabletest::kTableFolder + row.file + "载入失败");
    for (int k = 0; k < kBuffKinds; ++k) {
      const bool kept = c.broken != kNormal && k != c.broken;
      EXPECT_EQ(table.FindRow(1000 + k) != nullptr, kept) << kBuffKindClasses[k];
    }
  }
}

TEST(AxDataBuffTable, EveryKindAnswersItsTextsAndFlagsFromItsRecord) {
  // Per kind: the text offsets (name, desc, self desc, icon), the kind word (2: harmful; also the
  // removal flags after it unless noted), the hide-time word, the sub-type word.
  struct Layout {
    // An offset of -1 means that the kind has no such word; the test then writes nothing and
    // expects the fixed answer.
    int kind;
    uint32_t name, desc, selfDesc, icon;
    int32_t kindAt, removeAt, eliminateAt, hideTimeAt, subTypeAt;
  };
  const Layout kLayouts[] = {
      {kNormal, 16, 36, 40, 60, 24, 28, 32, 52, -1},    {kStatus, 12, 36, 40, 72, 20, 24, 28, 52, -1},
      {kRelation, 12, 16, 20, 44, 28, 32, 36, 64, -1},  {kTrigger, 12, 36, 40, 116, 20, 24, 28, 60, -1},
      {kEot, 12, 44, 48, 56, 20, 24, 28, 40, -1},       {kPotion, 12, 32, 36, 44, -1, -1, -1, 28, -1},
      {kMisc, 12, 16, 20, 56, 28, 32, 36, 48, 76},      {kDecorate, 12, 36, 40, 100, 20, 24, 28, 60, 68},
  };
  // Two passes with opposite words, so an answer that is fixed or read from a wrong offset fails
  // in at least one of them.
  for (const bool harmful : {true, false}) {
    SCOPED_TRACE(harmful ? "harmful, removable, time hidden" : "kind 1, fixed, time shown");
    TableScope scope;
    PutEmptyBuffFiles();
    for (const Layout& l : kLayouts) {
      BuffRecord r{100 + l.kind};
      r.texts = {{l.name, "名"}, {l.desc, "述"}, {l.selfDesc, "自"}, {l.icon, "图"}};
      if (l.kindAt >= 0) {
        r.values.push_back({uint32_t(l.kindAt), harmful ? 2 : 1});
        r.values.push_back({uint32_t(l.removeAt), harmful ? 1 : 0});
        // 5 rather than 1: any value but 0 has to count as true.
        r.values.push_back({uint32_t(l.eliminateAt), harmful ? 5 : 0});
      }
      r.values.push_back({uint32_t(l.hideTimeAt), harmful ? 1 : 0});
      // The same words give different answers by kind: decorate returns 168 and 3 as they are,
      // while misc turns them into 1 and 0.
      if (l.subTypeAt >= 0) r.values.push_back({uint32_t(l.subTypeAt), harmful ? 168 : 3});
      PutBuffFile(l.kind, {r});
    }
    AxDataBuffTable table;
    ASSERT_TRUE(table.Load("res_buff.rbin"));
    for (const Layout& l : kLayouts) {
      SCOPED_TRACE(kBuffKindClasses[l.kind]);
      const AxBuffRes* res = table.FindRow(100 + l.kind);
      ASSERT_NE(res, nullptr);
      EXPECT_STREQ(res->GetName(), "名");
      EXPECT_STREQ(res->GetDesc(), "述");
      EXPECT_STREQ(res->GetSelfDesc(), "自");
      EXPECT_STREQ(res->GetIcon(), "图");
      // The word hides the time, so the answer is its negation.
      EXPECT_EQ(res->IsShowTime(), !harmful);
      if (l.kindAt >= 0) {
        EXPECT_EQ(res->IsDebuff(), harmful);
        EXPECT_EQ(res->IsCanRemove(), harmful);
        EXPECT_EQ(res->IsCanEliminate(), harmful);
      } else {  // potions
        // Potions have no kind or removal words: in both passes they are harmless and can be
        // removed and eliminated.
        EXPECT_FALSE(res->IsDebuff());
        EXPECT_TRUE(res->IsCanRemove());
        EXPECT_TRUE(res->IsCanEliminate());
      }
      // Kinds without a sub-type word answer 0.
      const int32_t subType = l.kind == kMisc ? (harmful ? 1 : 0) : l.kind == kDecorate ? (harmful ? 168 : 3) : 0;
      EXPECT_EQ(res->GetSubType(), subType);
    }
  }
}
