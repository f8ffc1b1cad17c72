/*
 * Builds small rbin images with RbinWriter and loads them through GeDataTable and its integer-key
 * and text-key variants, from files and from memory buffers. Records whose struct matches the file
 * are expected to be used where they lie, others to be decoded into memory of their own, and the
 * tests tell the two apart by comparing addresses with the image. Further tests check that a
 * refused load empties the table, shows one message box and writes one log line, and that rows
 * handed out earlier stay readable after a reload. ItemImage and NamedImage write fields at fixed
 * byte offsets, so they have to change together with the record structs.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"
#include "engine/fs/GeZipMgr.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinWriter.h"

using tabletest::Messages;
using tabletest::PutTable;
using tabletest::TableScope;

namespace {

// 20 bytes in the file: id, name, scale, four flag bytes, description.
struct tagtest_item {
  // The key of ItemIntTable: this record declares no Key member, and its rows are found by id, the
  // first field.
  int32_t id;
  GeRbinText name;
  float scale;
  uint8_t flags[4];
  GeRbinText desc;
  using Fields = GeRbinFields<&tagtest_item::id, &tagtest_item::name, &tagtest_item::scale, &tagtest_item::flags,
                              &tagtest_item::desc>;
};
// Five fields of 4 bytes each. ItemImage repeats these offsets by hand (0, 4, 8, 12, 16), so a new
// or moved field needs a change there too.
static_assert(kRecordFileSize<tagtest_item> == 20);
static_assert(kFieldPosition<tagtest_item, &tagtest_item::desc> == 16);

// Keyed by the 32-bit field at byte 8.
struct tagkey_at8 {
  int16_t a;
  // Two bytes of the file that carry no value. Declaring them keeps the following fields at bytes
  // 4, 8 and 12, the places KeyElsewhereInTheRecord writes to.
  GeRbinSkip<2> unused;
  uint32_t b;
  int32_t key;
  GeRbinText name;
  // Names the member the integer index reads in place of the first field. Its position is 2 + 2 +
  // 4 = 8, as asserted below.
  static constexpr auto Key = &tagkey_at8::key;
  using Fields = GeRbinFields<&tagkey_at8::a, &tagkey_at8::unused, &tagkey_at8::b, &tagkey_at8::key, &tagkey_at8::name>;
};
static_assert(kFieldPosition<tagkey_at8, tagkey_at8::Key> == 8);

struct tagtest_named {
  // The first field is the text by which GeStrKeyTable finds a row.
  GeRbinText name;
  int32_t value;
  using Fields = GeRbinFields<&tagtest_named::name, &tagtest_named::value>;
};

using ItemTable = GeDataTable<tagtest_item, 7>;
using ItemIntTable = GeIntKeyTable<tagtest_item, 7>;
using KeyAt8Table = GeIntKeyTable<tagkey_at8, -1>;
using NamedTable = GeStrKeyTable<tagtest_named, 254>;

struct Item {
  int32_t id;
  const char* name;
  float scale;
  const char* desc;
};

// Gives an image of items. A size other than 20 changes the record size while the fields keep
// their offsets, which yields the images a table of 20-byte records has to refuse.
std::vector<uint8_t> ItemImage(const std::vector<Item>& items, bool scrambled = false, uint32_t size = 20) {
  rbin::RbinWriter w(size);
  // Declared before any record is added, so an image built from no items still lists both text
  // fields in its header.
  w.DeclareTextField(4);
  w.DeclareTextField(16);
  for (const Item& it : items) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, it.id);
    w.PutText(r, 4, it.name);
    w.PutF32(r, 8, it.scale);
    // Marks the first and last of the four flag bytes with different values, so that a test can
    // see the array's ends land in the right places: the item with id 3 gets flags[0] = 3 and
    // flags[3] = 0xFE.
    w.PutU8(r, 12, uint8_t(it.id));
    w.PutU8(r, 15, 0xFE);
    w.PutText(r, 16, it.desc);
  }
  return w.Build(scrambled);
}

// Rows of 8 bytes: the key text at byte 0 and the value at byte 4. Repeated names are kept as
// separate records, which the last-wins test depends on.
std::vector<uint8_t> NamedImage(const std::vector<std::pair<const char*, int32_t>>& rows) {
  rbin::RbinWriter w(8);
  w.DeclareTextField(0);
  for (const auto& [name, value] : rows) {
    const size_t r = w.AddRecord();
    w.PutText(r, 0, name);
    w.PutI32(r, 4, value);
  }
  return w.Build(false);
}

// Chosen for the texts: one string serves as a name and as a description, and two fields in
// different records are empty. The ids add up to 6, which the iteration check uses.
const std::vector<Item> kItems = {{1, "铁剑", 1.5f, "锋利"}, {2, "abc", -2.0f, ""}, {3, "", 0.25f, "铁剑"}};

// True if p points into the image's bytes, the end excluded. This is how the tests tell a record
// or text used in place from one copied elsewhere.
bool Inside(const void* p, const std::vector<uint8_t>& image) {
  const auto* b = static_cast<const uint8_t*>(p);
  return b >= image.data() && b < image.data() + image.size();
}

// Running total of the static allocator. Tests compare two readings around a load, so the absolute
// value does not matter.
uint32_t StaticTotal() { return GeStaticAllocator::Instance()->GetTotal(); }

}  // namespace

TEST(GeDataTable, RecordLayoutsDecideBetweenInPlaceAndDecoding) {
  const GeRecordLayout& item = RecordLayoutOf<tagtest_item>();
  EXPECT_TRUE(item.inPlace);
  EXPECT_EQ(item.fileSize, 20u);
  // An ASSERT, since the two lines after it index the array by this count.
  ASSERT_EQ(item.textCount, 2u);
  EXPECT_EQ(item.texts[0], 4u);
  EXPECT_EQ(item.texts[1], 16u);
  EXPECT_TRUE(RecordLayoutOf<tagkey_at8>().inPlace);
  EXPECT_TRUE(RecordLayoutOf<tagtest_named>().inPlace);
}

// Goes through a real file on disk, once plain and once scrambled. Both runs must give the same
// rows, so the checks do not depend on the flag.
TEST(GeDataTable, LoadsRecordsInPlaceFromTheTableFolder) {
  for (bool scrambled : {false, true}) {
    TableScope scope;
    const std::vector<uint8_t> img = ItemImage(kItems, scrambled);
    {
      const std::string path = tabletest::DiskRoot() + "/data/table/disk_items.rbin";
      std::filesystem::create_directories(tabletest::DiskRoot() + "/data/table");
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(img.data(), 1, img.size(), f);
      // Closing flushes the buffered bytes. The load below opens the file by itself and could
      // otherwise see only part of it.
      std::fclose(f);
    }
    ItemTable t;
    // Read after the table is constructed, so that the difference covers the load alone. The
    // expected block leaves out the 56 bytes before the body (48 of header and 4 for each of the
    // two listed text fields) and is rounded up to 8: a body of 61 bytes would take 64.
    const uint32_t before = StaticTotal();
    ASSERT_TRUE(t.Load("disk_items.rbin"));
    // One lasting block per load: the body, read once and used where it lies.
    EXPECT_EQ(StaticTotal() - before, (img.size() - 56 + 7) / 8 * 8);
    EXPECT_EQ(t.GetFileName(), "disk_items.rbin");
    ASSERT_EQ(t.GetCount(), 3);
    const tagtest_item* r = t.GetRecords();
    EXPECT_EQ(r[0].id, 1);
    EXPECT_STREQ(r[0].name.Get(), "铁剑");
    EXPECT_EQ(r[0].scale, 1.5f);
    EXPECT_EQ(r[1].scale, -2.0f);
    EXPECT_EQ(r[2].flags[0], 3);
    EXPECT_EQ(r[2].flags[3], 0xFE);
    EXPECT_STREQ(ItemTable::TextAt(r[0].desc), "锋利");
    EXPECT_STREQ(r[2].desc.Get(), "铁剑");
    // Compares addresses, not characters: an empty text field reads as one shared empty string, so
    // the two empty fields of different records give the same pointer.
    EXPECT_EQ(r[1].desc.Get(), GeDataReader::EmptyText());
    EXPECT_EQ(r[2].name.Get(), r[1].desc.Get());
    // Valid indexes run from 0 to count - 1. Both 3, one past the end, and -1 answer null instead
    // of an address outside the block.
    EXPECT_EQ(t.GetRecord(2), r + 2);
    EXPECT_EQ(t.GetRecord(3), nullptr);
    EXPECT_EQ(t.GetRecord(-1), nullptr);
    int ids = 0;
    for (const tagtest_item& row : t) ids += row.id;
    EXPECT_EQ(ids, 6);
    EXPECT_TRUE(Messages().empty());
  }
}

TEST(GeDataTable, FailedLoadsShowTheMessageAndLeaveTheTableEmpty) {
  TableScope scope;
  std::vector<uint8_t> badFormat = ItemImage(kItems);
  // Overwrites the first four bytes, the format number, with a value the loader does not know. The
  // rest of the image stays well formed, so nothing else can be the cause of the refusal.
  rbin::StoreU32(&badFormat[0], 4);
  std::vector<uint8_t> shortBody = ItemImage(kItems);
  // Taking 30 bytes off the end removes the texts and also part of the 60 bytes of records, so the
  // record count no longer fits the body.
  shortBody.resize(shortBody.size() - 30);
  std::vector<uint8_t> badText = ItemImage(kItems);
  // 56 is where the body starts with two listed text fields, and 4 is the place of the name in the
  // first record.
  rbin::StoreU32(&badText[56 + 4], uint32_t(badText.size()));  // first name past the file
  std::vector<uint8_t> overflow = ItemImage(kItems);
  // 20 * 2^30 is 5 * 2^32, whose low 32 bits are all zero. A size computed in 32 bits would come
  // out as 0 and appear to fit into any body.
  rbin::StoreU32(&overflow[36], 0x40000000u);  // 2^30 records of 20 bytes wrap to 0 in 32 bits
  rbin::RbinWriter unlisted(20);               // the description at 16 is not a text field of the file
  // The record is needed: a file without records loads successfully whatever its header lists, so
  // an empty image would not reach the text field check.
  unlisted.PutI32(unlisted.AddRecord(), 0, 1);
  unlisted.DeclareTextField(4);
  struct Case {
    const char* file;
    std::vector<uint8_t> image;
  };
  const Case cases[] = {
      {"missing.rbin", {}},
      {"bigger.rbin", ItemImage(kItems, false, 24)},
      {"smaller.rbin", ItemImage(kItems, true, 16)},
      {"format.rbin", badFormat},
      {"short.rbin", shortBody},
      {"tiny.rbin", std::vector<uint8_t>(47, 0)},
      {"text.rbin", badText},
      {"overflow.rbin", overflow},
      {"unlisted.rbin", unlisted.Build(false)},
  };
  // Every case first fills the table from a good file. Only then do the empty results below show
  // that the failed load dropped the old rows and index, and not that the table was empty from the
  // start.
  for (const Case& c : cases) {
    tabletest::MemFiles().clear();
    PutTable("good.rbin", ItemImage(kItems));
    // An empty image stands for a file that does not exist. Clearing the memory files at the top
    // of the loop keeps the files of the previous case out of the way.
    if (!c.image.empty()) PutTable(c.file, c.image);
    ItemIntTable t;
    ASSERT_TRUE(t.Load("good.rbin"));
    ASSERT_NE(t.FindRow(2), nullptr);
    platform::test::ClearMessageBoxes();
    EXPECT_FALSE(t.Load(c.file)) << c.file;
    EXPECT_EQ(t.GetCount(), 0) << c.file;
    EXPECT_EQ(t.GetRecords(), nullptr) << c.file;
    EXPECT_EQ(t.FindRow(2), nullptr) << c.file;
    // The name of the refused file is kept, although its rows are not.
    EXPECT_EQ(t.GetFileName(), c.file);
    const auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u) << c.file;
    EXPECT_EQ(boxes[0].text, std::string("文件Data\\Table\\") + c.file + "载入失败");
    EXPECT_EQ(boxes[0].caption, "游戏数据错误");
    EXPECT_EQ(boxes[0].type, MB_OK);
  }
}

TEST(GeDataTable, EmptyNameAndEmptyTable) {
  TableScope scope;
  PutTable("good.rbin", ItemImage(kItems));
  PutTable("none.rbin", ItemImage({}));
  // Without records there is no text offset to check, so the unlisted fields are no reason to
  // refuse this one.
  PutTable("bare.rbin", rbin::RbinWriter(20).Build(false));  // lists none of the record's text fields
  ItemIntTable t;
  ASSERT_TRUE(t.Load("good.rbin"));
  // An empty name: false, no message, the file name is cleared, the records stay.
  EXPECT_FALSE(t.Load(""));
  EXPECT_EQ(t.GetFileName(), "");
  // Differs from a refused file: an empty name is turned away before the old rows are dropped.
  EXPECT_EQ(t.GetCount(), 3);
  EXPECT_TRUE(Messages().empty());
  // No records: success with nothing indexed, whatever text fields the header lists.
  for (const char* file : {"none.rbin", "bare.rbin"}) {
    // Fills the table and its index again, so that each empty file has something to replace.
    ASSERT_TRUE(t.Load("good.rbin"));
    EXPECT_TRUE(t.Load(file)) << file;
    EXPECT_EQ(t.GetCount(), 0) << file;
    EXPECT_EQ(t.GetRecords(), nullptr) << file;
    EXPECT_EQ(t.GetIndex().GetCount(), 0u) << file;
    EXPECT_EQ(t.FindRow(1), nullptr) << file;
    EXPECT_TRUE(Messages().empty()) << file;
  }
}

TEST(GeDataTable, LoadFromBufferUsesTheImageInPlaceAndTakesNoMemory) {
  TableScope scope;
  PutTable("good.rbin", ItemImage(kItems));
  std::vector<uint8_t> image = ItemImage(kItems, /*scrambled=*/true);
  ItemIntTable t;
  ASSERT_TRUE(t.Load("good.rbin"));
  const uint32_t before = StaticTotal();
  for (int package = 0; package < 3; ++package) {
    // The body is unscrambled inside the image itself, so a loaded image no longer holds what it
    // started with. Each round therefore gets a newly built one. The table points into the buffer,
    // so its rows must not be read between this assignment and the next load.
    image = ItemImage(kItems, /*scrambled=*/true);
    ASSERT_TRUE(t.LoadFromBuffer(image.data(), int32_t(image.size())));
  }
  // Three loads leave the total unchanged: records, texts and the index take nothing from the
  // static allocator, however many packages arrive.
  EXPECT_EQ(StaticTotal(), before);
  EXPECT_EQ(t.GetFileName(), "");
  EXPECT_EQ(t.GetCount(), 3);
  ASSERT_NE(t.FindRow(1), nullptr);
  EXPECT_EQ(static_cast<const void*>(t.GetRecords()), image.data() + 56);
  EXPECT_STREQ(t.FindRow(1)->name.Get(), "铁剑");
  EXPECT_TRUE(Inside(t.FindRow(1)->name.Get(), image));

  // A table read from a buffer has no file to reload.
  EXPECT_FALSE(t.Reload());
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_EQ(t.FindRow(1), nullptr);
  EXPECT_TRUE(Messages().empty());

  std::vector<uint8_t> cut = ItemImage(kItems);
  // One missing byte is enough: it takes the end of the last text, and the load is refused as a
  // whole.
  EXPECT_FALSE(t.LoadFromBuffer(cut.data(), int32_t(cut.size() - 1)));
  EXPECT_FALSE(t.LoadFromBuffer(nullptr, 10));
  const auto boxes = Messages();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "RBin LoadFromBuff() Failed");
  EXPECT_EQ(boxes[0].caption, "游戏数据错误");
  EXPECT_EQ(t.GetCount(), 0);
}

// Old contents whose texts lie where the new pool holds other texts: a record kept from before
// must read its own texts, not a slice of the new block.
TEST(GeDataTable, RecordsAndTextsFromBeforeAReloadStayValid) {
  TableScope scope;
  const std::vector<Item> before = {{1, "一号", 0, "甲"}, {2, "二号", 0, "乙"}};
  const std::vector<Item> after = {{2, "新的二号", 9.0f, ""}, {5, "五", 1.0f, "丙丁"}};
  PutTable("items.rbin", ItemImage(before));
  ItemIntTable t;
  ASSERT_TRUE(t.Load("items.rbin"));
  // Points into the block of the first load. It is kept across the reloads below to check that
  // they neither free nor overwrite that block.
  const tagtest_item* old = t.FindRow(2);

  // Replaces the contents under the same name. Reload has no argument and goes by the file name
  // the table remembered.
  PutTable("items.rbin", ItemImage(after));
  ASSERT_TRUE(t.Reload());
  EXPECT_EQ(t.GetCount(), 2);
  EXPECT_EQ(t.FindRow(1), nullptr);
  EXPECT_STREQ(t.FindRow(2)->name.Get(), "新的二号");
  EXPECT_EQ(t.FindRow(5), t.GetRecord(1));
  EXPECT_EQ(old->id, 2);
  EXPECT_STREQ(old->name.Get(), "二号");
  EXPECT_STREQ(old->desc.Get(), "乙");

  // A failed reload leaves the table and its index empty; what it handed out stays readable.
  tabletest::MemFiles().clear();
  EXPECT_FALSE(t.Reload());
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_EQ(t.FindRow(2), nullptr);
  EXPECT_EQ(t.GetIndex().GetCount(), 0u);
  EXPECT_STREQ(old->name.Get(), "二号");

  // Buffers: the records of the previous image stay in that image.
  std::vector<uint8_t> first = ItemImage(before, true), second = ItemImage(after, true);
  ASSERT_TRUE(t.LoadFromBuffer(first.data(), int32_t(first.size())));
  const tagtest_item* kept = t.FindRow(1);
  ASSERT_TRUE(t.LoadFromBuffer(second.data(), int32_t(second.size())));
  EXPECT_STREQ(kept->name.Get(), "一号");
  EXPECT_STREQ(t.FindRow(5)->desc.Get(), "丙丁");
}

TEST(GeIntKeyTable, LastRecordOfAKeyWinsInTheIndexWalk) {
  TableScope scope;
  // Key 7 appears in records 0 and 2. Record 2 is the one found, yet GetCount stays 4, because the
  // index replaces the entry while the records themselves are all kept.
  std::vector<uint8_t> image = ItemImage({{7, "a", 0, ""}, {-1, "minus", 0, ""}, {7, "b", 0, ""}, {44, "c", 0, ""}});
  ItemIntTable t;
  ASSERT_TRUE(t.LoadFromBuffer(image.data(), int32_t(image.size())));
  EXPECT_EQ(t.GetCount(), 4);
  EXPECT_EQ(t.FindRow(7), t.GetRecord(2));
  EXPECT_EQ(t.FindRow(-1), t.GetRecord(1));
  EXPECT_EQ(t.FindRow(44), t.GetRecord(3));
  EXPECT_EQ(t.FindRow(8), nullptr);
  // 37 buckets: -1 (4294967295) in bucket 6; 7 and 44 share bucket 7, 44 at the head, and the
  // replaced 7 keeps its place behind it.
  const ItemIntTable::Index& index = t.GetIndex();
  EXPECT_EQ(index.GetHashSize(), 37u);
  std::vector<std::pair<uint32_t, const void*>> walk;
  for (NiTMapIterator pos = index.GetFirstPos(); pos;) {
    uint32_t key = 0;
    const void* row = nullptr;
    // GetNext fills key and row and also moves pos on, which is why the loop has no step of its
    // own.
    index.GetNext(pos, key, row);
    walk.emplace_back(key, row);
  }
  const std::vector<std::pair<uint32_t, const void*>> expected = {
      {0xFFFFFFFFu, t.GetRecord(1)}, {44u, t.GetRecord(3)}, {7u, t.GetRecord(2)}};
  EXPECT_EQ(walk, expected);
}

TEST(GeIntKeyTable, KeyElsewhereInTheRecord) {
  TableScope scope;
  // No DeclareTextField call here: PutText is enough for the header to list the field, otherwise
  // the load would be refused.
  rbin::RbinWriter w(16);
  for (int i = 0; i < 3; ++i) {
    const size_t r = w.AddRecord();
    w.PutI16(r, 0, int16_t(-i));
    w.PutU32(r, 4, 1000u + uint32_t(i));
    // Row i has key 50 - i, so row 1 has key 49, a = -1 and b = 1001.
    w.PutI32(r, 8, 50 - i);
    w.PutText(r, 12, i == 1 ? "一" : "");
  }
  std::vector<uint8_t> image = w.Build(true);
  KeyAt8Table t;
  ASSERT_TRUE(t.LoadFromBuffer(image.data(), int32_t(image.size())));
  ASSERT_NE(t.FindRow(49), nullptr);
  EXPECT_EQ(t.FindRow(49)->a, -1);
  EXPECT_EQ(t.FindRow(49)->b, 1001u);
  EXPECT_STREQ(t.FindRow(49)->name.Get(), "一");
  // The first bytes of row 0 are zero, so an index built from byte 0 instead of the declared key
  // would find a row here.
  EXPECT_EQ(t.FindRow(0), nullptr);
}

TEST(GeStrKeyTable, FindsByTextLastWinsAndKeysAreTheRecordsOwnTexts) {
  TableScope scope;
  std::vector<uint8_t> image =
      NamedImage({{"abc", 1}, {"铁剑", 2}, {"", 3}, {"ABC", 4}, {"abc", 5}, {"", 6}, {"铁剑甲", 7}});
  NamedTable t;
  ASSERT_TRUE(t.LoadFromBuffer(image.data(), int32_t(image.size())));
  EXPECT_EQ(t.GetCount(), 7);
  struct Case {
    const char* key;
    int32_t value;  // 0: not found
  };
  // Case matters ("abc" is 5, "ABC" is 4), and neither a prefix nor a longer text matches: "ab"
  // and "abcd" both find nothing. Row values start at 1, which leaves 0 free to mean not found.
  const Case cases[] = {{"abc", 5}, {"ABC", 4}, {"铁剑", 2}, {"铁剑甲", 7}, {"", 6}, {"ab", 0}, {"abcd", 0}};
  for (const Case& c : cases) {
    const tagtest_named* row = t.FindRow(c.key);
    if (c.value == 0) {
      EXPECT_EQ(row, nullptr) << c.key;
    } else {
      ASSERT_NE(row, nullptr) << c.key;
      EXPECT_EQ(row->value, c.value) << c.key;
    }
  }
  EXPECT_EQ(t.FindRow(nullptr), nullptr);

  // The walk goes bucket by bucket (h = h * 33 + signed byte, modulo 37): "" 0, "abc" 1 (108966),
  // "铁剑" 10, "铁剑甲" 27, "ABC" 29; each key is the text of the record it maps to.
  const NamedTable::Index& index = t.GetIndex();
  EXPECT_EQ(index.GetHashSize(), 37u);
  EXPECT_FALSE(index.OwnsKeys());
  std::vector<std::pair<std::string, int32_t>> walk;
  for (NiTMapIterator pos = index.GetFirstPos(); pos;) {
    const char* key = nullptr;
    const void* found = nullptr;
    index.GetNext(pos, key, found);
    const auto* row = static_cast<const tagtest_named*>(found);
    // Compares pointers: the index stores the address of the record's own text and makes no copy,
    // so a key lives as long as the image does.
    EXPECT_EQ(key, row->name.Get());
    walk.emplace_back(key, row->value);
  }
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"", 6}, {"abc", 5}, {"铁剑", 2}, {"铁剑甲", 7}, {"ABC", 4}};
  EXPECT_EQ(walk, expected);

  // Reload from a buffer empties the index.
  EXPECT_FALSE(t.Reload());
  EXPECT_EQ(t.FindRow("abc"), nullptr);
}

TEST(GeDataTable, LongPathsAreCutBetweenCharacters) {
  std::string path = "Table\\";
  // 200 characters of two bytes make 406 bytes with the prefix. Of 255 bytes the fixed words take
  // 12, leaving 243 for the path, or 237 after the prefix. That is odd, so a cut at the byte limit
  // would split a character.
  for (int i = 0; i < 200; ++i) path += "中";
  const std::string text = FormatTableLoadFailure(path);
  EXPECT_LE(text.size(), 255u);
  EXPECT_EQ(text.compare(0, 4, "文件"), 0);
  EXPECT_EQ(text.compare(text.size() - 8, 8, "载入失败"), 0);
  // The kept part of the path ends on a whole character.
  const std::string kept = text.substr(4, text.size() - 12);
  EXPECT_EQ(kept.compare(0, 6, "Table\\"), 0);
  EXPECT_EQ((kept.size() - 6) % 2, 0u);
  EXPECT_EQ(FormatTableLoadFailure("Table\\a.rbin"), "文件Table\\a.rbin载入失败");
}

namespace {

enum class TestKind : int32_t { None = 0, Far = -7 };

// Every field kind a record can declare, 46 bytes in the file; a bool and an unaligned double
// make it decode field by field.
struct tagall_kinds {
  TestKind kind;
  bool flag;
  int8_t tiny;
  int16_t grid[2][2];
  GeRbinSkip<2> unused;
  uint16_t wide;
  double exact;
  uint64_t big;
  std::array<float, 2> pair;
  GeRbinText text;
  using Fields = GeRbinFields<&tagall_kinds::kind, &tagall_kinds::flag, &tagall_kinds::tiny, &tagall_kinds::grid,
                              &tagall_kinds::unused, &tagall_kinds::wide, &tagall_kinds::exact, &tagall_kinds::big,
                              &tagall_kinds::pair, &tagall_kinds::text>;
};
// 4 + 1 + 1 + 8 + 2 + 2 + 8 + 8 + 8 + 4. The text therefore begins at 42, and the double at 18,
// which is no multiple of 8.
static_assert(kRecordFileSize<tagall_kinds> == 46);
static_assert(kFieldPosition<tagall_kinds, &tagall_kinds::text> == 42);

// Lies in memory as in the file, but needs 8-byte alignment.
struct tagwide_row {
  double value;
  int32_t id;
  GeRbinText name;
  using Fields = GeRbinFields<&tagwide_row::value, &tagwide_row::id, &tagwide_row::name>;
};

}  // namespace

TEST(GeDataTable, DecodesRecordsThatDoNotLieAsInTheFile) {
  TableScope scope;
  EXPECT_FALSE(RecordLayoutOf<tagall_kinds>().inPlace);
  rbin::RbinWriter w(46);
  for (int row = 0; row < 2; ++row) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, -7);
    w.PutU8(r, 4, 2);       // any non-zero byte is true
    w.PutU8(r, 5, 0x80);    // -128
    w.PutI16(r, 6, -2);
    // The last element of the 2 by 2 array: rows follow one another, so [1][1] lies at 6 + 3 * 2 =
    // 12.
    w.PutI16(r, 12, 0x1234);
    w.PutU8(r, 14, 0xAA);   // skipped
    w.PutI16(r, 16, int16_t(0xFFFE));
    w.PutF64(r, 18, -0.1);
    w.PutI64(r, 26, int64_t(0x8000000000000001ull));
    w.PutF32(r, 34, 3.5f);
    w.PutF32(r, 38, -1.0f);
    w.PutText(r, 42, row ? "字" : "");
  }
  std::vector<uint8_t> image = w.Build(false);
  GeDataTable<tagall_kinds, 9> t;
  ASSERT_TRUE(t.LoadFromBuffer(image.data(), int32_t(image.size())));
  EXPECT_FALSE(Inside(t.GetRecords(), image));
  const tagall_kinds& k = *t.GetRecord(1);
  EXPECT_EQ(k.kind, TestKind::Far);
  EXPECT_TRUE(k.flag);
  EXPECT_EQ(k.tiny, -128);
  EXPECT_EQ(k.grid[0][0], -2);
  EXPECT_EQ(k.grid[1][1], 0x1234);
  // The file holds 0xAA here, but skipped bytes are not copied and read as zero in a decoded
  // record.
  EXPECT_EQ(k.unused.unused[0], 0);
  EXPECT_EQ(k.wide, 0xFFFE);
  EXPECT_EQ(k.exact, -0.1);
  EXPECT_EQ(k.big, 0x8000000000000001ull);
  EXPECT_EQ(k.pair[0], 3.5f);
  EXPECT_EQ(k.pair[1], -1.0f);
  EXPECT_STREQ(k.text.Get(), "字");
  EXPECT_EQ(t.GetRecord(0)->text.Get(), GeDataReader::EmptyText());

  // The decoded records and their texts outlive the image they came from.
  image.assign(image.size(), 0xCC);
  EXPECT_STREQ(k.text.Get(), "字");

  // A struct that lies as in the file is used in place only where its alignment holds.
  EXPECT_TRUE(RecordLayoutOf<tagwide_row>().inPlace);
  rbin::RbinWriter wide(16);
  const size_t r = wide.AddRecord();
  wide.PutF64(r, 0, 2.5);
  wide.PutI32(r, 8, 11);
  wide.PutText(r, 12, "宽");
  const std::vector<uint8_t> built = wide.Build(false);  // body at 52: 4 bytes off an 8-byte boundary
  for (size_t shift : {0u, 4u}) {
    std::vector<uint8_t> buffer(built.size() + 16);
    // The first aligned position in the buffer, plus the shift. If the address is 3 past a
    // multiple of 8, this gives 5, or 9 with shift 4. The largest result is 7 + 4 = 11, within the
    // 16 spare bytes.
    const size_t at = (8 - reinterpret_cast<uintptr_t>(buffer.data()) % 8) % 8 + shift;
    std::copy(built.begin(), built.end(), buffer.begin() + std::ptrdiff_t(at));
    GeDataTable<tagwide_row, -1> wt;
    ASSERT_TRUE(wt.LoadFromBuffer(buffer.data() + at, int32_t(built.size())));
    // With shift 0 the body lies at 52, off the boundary, and is decoded into other memory. With
    // shift 4 it lies at 56 and is used in place. The values read are the same either way.
    EXPECT_EQ(Inside(wt.GetRecords(), buffer), shift == 4) << shift;
    EXPECT_EQ(wt.GetRecord(0)->value, 2.5);
    EXPECT_EQ(wt.GetRecord(0)->id, 11);
    EXPECT_STREQ(wt.GetRecord(0)->name.Get(), "宽");
  }
}

TEST(GeDataTable, EveryRefusedLoadWritesOneLogLine) {
  TableScope scope;
  tabletest::LogScope logs;
  std::vector<uint8_t> badFormat = ItemImage(kItems);
  rbin::StoreU32(&badFormat[0], 4);
  std::vector<uint8_t> shortBody = ItemImage(kItems);
  shortBody.resize(shortBody.size() - 30);
  std::vector<uint8_t> badText = ItemImage(kItems);
  rbin::StoreU32(&badText[56 + 4], uint32_t(badText.size()));
  rbin::RbinWriter unlisted(20);
  unlisted.PutI32(unlisted.AddRecord(), 0, 1);
  unlisted.DeclareTextField(4);
  PutTable("good.rbin", ItemImage(kItems));
  PutTable("format.rbin", badFormat);
  PutTable("short.rbin", shortBody);
  PutTable("text.rbin", badText);
  PutTable("tiny.rbin", std::vector<uint8_t>(47, 0));
  PutTable("bigger.rbin", ItemImage(kItems, false, 24));
  PutTable("unlisted.rbin", unlisted.Build(false));

  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"missing.rbin", "cannot open"},
      {"format.rbin", "unknown format"},
      {"short.rbin", "records past the body"},
      {"text.rbin", "text field out of range"},
      {"tiny.rbin", "shorter than the header"},
      {"bigger.rbin", "record size 24, expected 20"},
      {"unlisted.rbin", "text field at byte 16 is not listed by the file"},
  };
  for (const Case& c : cases) {
    tabletest::LogLines().clear();
    platform::test::ClearMessageBoxes();
    ItemIntTable t;
    EXPECT_FALSE(t.Load(c.file)) << c.file;
    // One line exactly, and an ASSERT because the next line takes the first element. Lines and
    // boxes are cleared at the top of the loop, so this counts the refused load alone.
    ASSERT_EQ(tabletest::LogLines().size(), 1u) << c.file;
    const tabletest::LogLine& line = tabletest::LogLines()[0];
    EXPECT_EQ(line.channel, "ZQ_LOG");
    EXPECT_EQ(line.level, GE_LOG_ERROR);
    EXPECT_NE(line.text.find(std::string("Data\\Table\\") + c.file), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;
    EXPECT_EQ(Messages().size(), 1u) << c.file;  // the message box stays
  }

  // Buffers: a cut image, no image, records of another size.
  std::vector<uint8_t> cut = ItemImage(kItems);
  std::vector<uint8_t> other = ItemImage(kItems, true, 24);
  struct BufferCase {
    uint8_t* image;
    int32_t length;
    const char* reason;
  };
  const BufferCase buffers[] = {
      {cut.data(), int32_t(cut.size() - 1), "text field out of range"},
      {nullptr, 10, "no image"},
      {other.data(), int32_t(other.size()), "record size 24, expected 20"},
  };
  for (const BufferCase& c : buffers) {
    tabletest::LogLines().clear();
    ItemIntTable t;
    EXPECT_FALSE(t.LoadFromBuffer(c.image, c.length)) << c.reason;
    ASSERT_EQ(tabletest::LogLines().size(), 1u) << c.reason;
    EXPECT_NE(tabletest::LogLines()[0].text.find(c.reason), std::string::npos) << tabletest::LogLines()[0].text;
  }

  // Loads that succeed, and an empty name, write nothing.
  tabletest::LogLines().clear();
  ItemIntTable t;
  EXPECT_TRUE(t.Load("good.rbin"));
  EXPECT_FALSE(t.Load(""));
  EXPECT_TRUE(tabletest::LogLines().empty());
}
