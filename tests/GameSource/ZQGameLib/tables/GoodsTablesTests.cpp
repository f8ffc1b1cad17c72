// The goods join of table 11 over its six files and the award look-up of table 170.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "engine/util/GeLittleEndian.h"
#include "base/GeGbk.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinTableWriter.h"

using tabletest::Messages;
using tabletest::PutTable;
using tabletest::TableScope;

namespace {

// The fields after the name are link keys into the side files; 0 links to nothing.
struct GoodsBasic {
  int32_t id;
  const char* name;
  int32_t condition, quest, transfer, special, ui;
};

// The basic file of the goods, listing the name as a text.
std::vector<uint8_t> GoodsBasicImage(const std::vector<GoodsBasic>& goods, uint32_t recordSize = 256) {
  rbin::RbinWriter w(recordSize);
  // The name is declared as a text field before records are added, since PutText stores into it
  // below.
  w.DeclareTextField(kGoodsNameAt);
  for (const GoodsBasic& g : goods) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, g.id);
    w.PutText(r, kGoodsNameAt, g.name);
    w.PutI32(r, 148, g.condition);
    // The offsets do not follow the order of the struct's fields: transfer lies behind special and
    // ui in the record.
    w.PutI32(r, 168, g.quest);
    w.PutI32(r, 208, g.transfer);
    w.PutI32(r, 180, g.special);
    w.PutI32(r, 188, g.ui);
  }
  return w.Build(false);
}

// A side file: records of the keys given, each marked by its position at byte 4.
std::vector<uint8_t> GoodsSideImage(uint32_t recordSize, const std::vector<int32_t>& keys) {
  rbin::RbinWriter w(recordSize);
  for (size_t i = 0; i < keys.size(); ++i) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, keys[i]);
    // The mark is the record's index, so two records with the same key can still be told apart.
    w.PutI32(r, 4, int32_t(i));
  }
  return w.Build(false);
}

// The position mark of a side record, or -1 for none.
int32_t SideMark(const uint8_t* record) { return record ? int32_t(GetLeU32(record, 4)) : -1; }

// Gives all the side files the same keys, so a test can foresee every link from one list. The loop
// starts at 1 because the first file is the basic one, which GoodsBasicImage builds.
void PutGoodsSides(const std::vector<int32_t>& keys) {
  for (size_t f = 1; f < std::size(kGoodsFiles); ++f)
    PutTable(std::string("res_goods_") + kGoodsFiles[f].suffix, GoodsSideImage(kGoodsFiles[f].recordSize, keys));
}

// The message a failed file is expected to show: its full path in quotes, the text and a line
// break.
std::string GoodsBox(const std::string& suffix) {
  return std::string("\"") + tabletest::kTableFolder + "res_goods_" + suffix + "\" 表格数据载入失败!\n";
}

}  // namespace

TEST(GeGoodsBasicTable, JoinsEachSideByTheFirstRecordOfTheLinkedKey) {
  TableScope scope;
  PutTable("res_goods_basic.rbin", GoodsBasicImage({{10, "药水", 7, 7, 3, 7, 5},
                                                    {11, "", 0, 0, 0, 0, 0},
                                                    {12, "玉佩", 7, 3, 0, 9, 7},
                                                    {10, "后来的药水", 3, 0, 0, 0, 0}}));
  // The marks follow the positions: key 0 has 0, key 7 has 1 and 3, key 3 has 2 and key 5 has 4.
  PutGoodsSides({0, 7, 3, 7, 5});  // key 0 first, two records of key 7
  GeGoodsBasicTable table;
  ASSERT_TRUE(table.Load("res_goods_"));
  EXPECT_TRUE(Messages().empty());
  // Both records of id 10 stay in the table; the repeated id matters for FindRow, not for the
  // count.
  EXPECT_EQ(table.GetCount(), 4);

  // Its keys 7, 7, 3, 7 and 5 must lead to the marks 1, 1, 2, 1 and 4. Mark 3 would mean that the
  // later record of key 7 had won.
  const taggoods_info* first = table.GetRecord(0);
  EXPECT_EQ(SideMark(first->condition), 1);  // the first of key 7
  EXPECT_EQ(SideMark(first->quest), 1);
  EXPECT_EQ(SideMark(first->transfer), 2);
  EXPECT_EQ(SideMark(first->special), 1);
  EXPECT_EQ(SideMark(first->ui), 4);
  const taggoods_info* linkless = table.GetRecord(1);  // key 0 links nothing, beside a key-0 record
  for (const uint8_t* side : {linkless->condition, linkless->quest, linkless->transfer, linkless->special, linkless->ui})
    EXPECT_EQ(side, nullptr);
  const taggoods_info* third = table.GetRecord(2);
  EXPECT_EQ(SideMark(third->condition), 1);
  EXPECT_EQ(SideMark(third->special), -1);  // no record of key 9
  EXPECT_EQ(SideMark(third->ui), 1);

  // The later entry of an id is found; names come from the basic record.
  EXPECT_EQ(table.FindRow(10), table.GetRecord(3));
  EXPECT_EQ(table.FindRow(10)->basic, table.GetRecord(3)->basic);
  EXPECT_STREQ(table.GetGoodsName(10), "后来的药水");
  // An empty name is a text of length zero, while an unknown id such as 13 answers null; callers
  // have to tell them apart.
  EXPECT_STREQ(table.GetGoodsName(11), "");
  EXPECT_STREQ(table.GetGoodsName(12), "玉佩");
  EXPECT_EQ(table.GetGoodsName(13), nullptr);
  EXPECT_EQ(table.FindRow(13), nullptr);

  // A reload answers the same.
  ASSERT_TRUE(table.Reload());
  // The count would double if the reload added to the old entries and did not replace them.
  EXPECT_EQ(table.GetCount(), 4);
  EXPECT_STREQ(table.GetGoodsName(10), "后来的药水");
  EXPECT_EQ(SideMark(table.FindRow(12)->condition), 1);
  EXPECT_TRUE(Messages().empty());
}

// A side file missing, of another record size or not whole records costs its links and shows
// its box; a basic file so costs the whole table.
TEST(GeGoodsBasicTable, ABrokenFileCostsItsPartAndShowsTheGoodsBox) {
  const struct {
    const char* name;
    const char* suffix;  // the broken file
    int kind;            // 0 missing, 1 another record size, 2 not whole records
  } kCases[] = {
      {"missing condition", "condition.rbin", 0}, {"quest of 12-byte records", "quest.rbin", 1},
      {"ui cut short", "ui.rbin", 2},             {"missing basic", "basic.rbin", 0},
      {"basic of 252-byte records", "basic.rbin", 1}, {"basic cut short", "basic.rbin", 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TableScope scope;
    // Every case starts from a complete set in which all links use key 4, and then breaks one
    // file, so a lost link can be traced to that file.
    PutTable("res_goods_basic.rbin", GoodsBasicImage({{1, "甲", 4, 4, 4, 4, 4}}));
    PutGoodsSides({4});
    const std::string file = std::string("res_goods_") + c.suffix;
    const bool basic = std::string(c.suffix) == "basic.rbin";
    uint32_t size = 0;
    // The expected record size is taken from the table's own file list, so the wrong sizes below
    // stay wrong if that list changes.
    for (const GeGoodsFile& f : kGoodsFiles)
      if (std::string(f.suffix) == c.suffix) size = f.recordSize;
    // The in-memory files are keyed by normalised names. NormalizeFileName works in place, so the
    // lambda builds a copy to change and return.
    if (c.kind == 0) tabletest::MemFiles().erase([&] {
        std::string n = std::string(tabletest::kTableFolder) + file;
        NormalizeFileName(n);
        return n;
      }());
    if (c.kind == 1)
      PutTable(file, basic ? GoodsBasicImage({{1, "甲", 4, 4, 4, 4, 4}}, size - 4) : GoodsSideImage(size + 4, {4}));
    if (c.kind == 2) {
      std::vector<uint8_t> image = basic ? GoodsBasicImage({{1, "甲", 4, 4, 4, 4, 4}}) : GoodsSideImage(size, {4});
      // The header goes on claiming one record while the data ends a byte early, so the loader has
      // to compare the count with the bytes present.
      rbin::StoreU32(image.data() + rbin::kOffRecordCount, 1);
      image.resize(image.size() - 1);  // one byte short of the record
      PutTable(file, image);
    }

    GeGoodsBasicTable table;
    // Load still succeeds when a side file is broken; it fails for the basic file, which holds the
    // goods themselves.
    EXPECT_EQ(table.Load("res_goods_"), !basic);
    const auto boxes = Messages();
    // Exactly one box: a broken basic file must not bring further messages about the intact side
    // files.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GoodsBox(c.suffix));
    EXPECT_EQ(boxes[0].caption, "载入失败");
    // After a failed load the table must answer as an empty one, with no entry for id 1 left over.
    if (basic) {
      EXPECT_EQ(table.GetCount(), 0);
      EXPECT_EQ(table.FindRow(1), nullptr);
      EXPECT_EQ(table.GetGoodsName(1), nullptr);
      continue;
    }
    const taggoods_info* entry = table.FindRow(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(table.GetGoodsName(1), "甲");
    int linked = 0;
    for (size_t f = 1; f < std::size(kGoodsFiles); ++f) {
      // The file list holds a pointer to the member that each side file fills, so one loop can
      // check all the links.
      const uint8_t* side = entry->*kGoodsFiles[f].member;
      EXPECT_EQ(side == nullptr, kGoodsFiles[f].suffix == std::string(c.suffix)) << kGoodsFiles[f].suffix;
      linked += side != nullptr;
    }
    // There are five side files and one is broken, so four links remain. This also catches a loop
    // that checked too few.
    EXPECT_EQ(linked, 4);
  }
}

TEST(GeGoodsBasicTable, TheBoxHoldsALongPathCutOnACharacterBoundary) {
  TableScope scope;
  std::string name;
  while (name.size() < 1100) name += "物";
  GeGoodsBasicTable table;
  // The name leads to no file, so Load fails and its message has to carry a path longer than the
  // box text can hold.
  EXPECT_FALSE(table.Load(name.c_str()));
  const auto boxes = Messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_LE(boxes[0].text.size(), 1023u);
  // The front of the path survives and the cut falls at the end.
  EXPECT_EQ(boxes[0].text.rfind(std::string("\"") + tabletest::kTableFolder + "物物", 0), 0u);
  // GbkCutLength gives back the full length only if the text does not end in half a character.
  EXPECT_EQ(GbkCutLength(boxes[0].text, boxes[0].text.size()), boxes[0].text.size());  // whole characters
}

TEST(AxDynamicGoodsTable, FindsByGoodsAndVariantTheFirstOfAKey) {
  TableScope scope;
  // The table row supplies both the file name and the record layout for the writer.
  const GeTableRow* row = FindTableRowById(170);
  ASSERT_NE(row, nullptr);
  rbin::RbinTableWriter w(*row);
  // {5, 1} comes twice to show that the first wins, and {1, 5} is its mirror image, which a key
  // that ignores the order would confuse with it. Negative values check the handling of signs.
  const struct {
    int32_t goods, variant;
  } kRecords[] = {{5, 1}, {1, 5}, {5, 1}, {7, -1}, {-2, 3}};
  for (const auto& r : kRecords) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, r.goods);
    w.PutI32(rec, 4, r.variant);
  }
  PutTable(row->file, w.Build(false));
  AxDynamicGoodsTable table;
  ASSERT_TRUE(table.Load(row->file));
  // "at" is the index of the expected record, or -1 for none. {5, 5} and {1, 1} combine numbers
  // that occur in the records but never as that pair.
  const struct {
    int32_t goods, variant;
    int at;
  } kCases[] = {{5, 1, 0}, {1, 5, 1}, {7, -1, 3}, {-2, 3, 4}, {5, 5, -1}, {1, 1, -1}, {7, 1, -1}, {0, 0, -1}};
  for (const auto& c : kCases)
    EXPECT_EQ(table.Find(c.goods, c.variant), c.at < 0 ? nullptr : table.GetRecord(c.at)) << c.goods << "," << c.variant;
  // The goods fill the upper 32 bits and the variant the lower ones, so (5, 1) and (1, 5) get
  // different keys.
  EXPECT_EQ(AxDynamicGoodsTable::KeyOf(5, 1), 0x0000000500000001ull);
  EXPECT_EQ(AxDynamicGoodsTable::KeyOf(7, -1), 0xFFFFFFFFFFFFFFFFull);  // the variant's sign fills the high half
  ASSERT_TRUE(table.Reload());
  // Both pointers are fetched after the reload, so the look-up must lead to the new records and
  // still prefer the first of the pair.
  EXPECT_EQ(table.Find(5, 1), table.GetRecord(0));
}
