#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinWriter.h"

using tabletest::HookScope;
using tabletest::MemFiles;
using tabletest::Messages;

namespace {

// 20 bytes in the file: id, name, scale, four flag bytes, description.
struct tagtest_item {
  int32_t id;
  GeRbinText name;
  float scale;
  uint8_t flags[4];
  GeRbinText desc;
  using Fields = GeRbinFields<&tagtest_item::id, &tagtest_item::name, &tagtest_item::scale, &tagtest_item::flags,
                          &tagtest_item::desc>;
};
static_assert(kRecordFileSize<tagtest_item> == 20);
static_assert(kFieldPosition<tagtest_item, &tagtest_item::desc> == 16);

// Keyed by the 32-bit field at byte 8.
struct tagkey_at8 {
  int16_t a;
  GeRbinSkip<2> unused;
  uint32_t b;
  int32_t key;
  GeRbinText name;
  static constexpr auto Key = &tagkey_at8::key;
  using Fields = GeRbinFields<&tagkey_at8::a, &tagkey_at8::unused, &tagkey_at8::b, &tagkey_at8::key, &tagkey_at8::name>;
};
static_assert(kFieldPosition<tagkey_at8, tagkey_at8::Key> == 8);

struct tagtest_named {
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

std::vector<uint8_t> ItemImage(const std::vector<Item>& items, bool scrambled = false, uint32_t size = 20) {
  rbin::RbinWriter w(size);
  w.DeclareTextField(4);
  w.DeclareTextField(16);
  for (const Item& it : items) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, it.id);
    w.PutText(r, 4, it.name);
    w.PutF32(r, 8, it.scale);
    w.PutU8(r, 12, uint8_t(it.id));
    w.PutU8(r, 15, 0xFE);
    w.PutText(r, 16, it.desc);
  }
  return w.Build(scrambled);
}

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

const std::vector<Item> kItems = {{1, "铁剑", 1.5f, "锋利"}, {2, "abc", -2.0f, ""}, {3, "", 0.25f, "铁剑"}};

}  // namespace

TEST(GeDataTable, LoadsRecordsFieldByFieldFromTheTableFolder) {
  for (bool scrambled : {false, true}) {
    HookScope hooks(/*onDisk=*/true);
    const std::string path = tabletest::Folder() + "items.rbin";
    {
      const std::vector<uint8_t> img = ItemImage(kItems, scrambled);
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(img.data(), 1, img.size(), f);
      std::fclose(f);
    }
    ItemTable t;
    ASSERT_TRUE(t.Load("items.rbin"));
    EXPECT_EQ(t.GetFileName(), "items.rbin");
    ASSERT_EQ(t.GetCount(), 3);
    const tagtest_item* r = t.GetRecords();
    EXPECT_EQ(r[0].id, 1);
    EXPECT_STREQ(t.TextAt(r[0].name), "铁剑");
    EXPECT_EQ(r[0].scale, 1.5f);
    EXPECT_EQ(r[1].scale, -2.0f);
    EXPECT_EQ(r[2].flags[0], 3);
    EXPECT_EQ(r[2].flags[3], 0xFE);
    EXPECT_STREQ(t.TextAt(r[0].desc), "锋利");
    EXPECT_STREQ(t.TextAt(r[2].desc), "铁剑");
    EXPECT_EQ(t.TextAt(r[1].desc), GeDataReader::EmptyText());
    EXPECT_EQ(t.TextAt(r[2].name), t.TextAt(r[1].desc));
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
  HookScope hooks;
  std::vector<uint8_t> badFormat = ItemImage(kItems);
  rbin::StoreU32(&badFormat[0], 4);
  std::vector<uint8_t> shortBody = ItemImage(kItems);
  shortBody.resize(shortBody.size() - 30);
  std::vector<uint8_t> badText = ItemImage(kItems);
  rbin::StoreU32(&badText[56 + 4], uint32_t(badText.size()));  // first name past the file
  std::vector<uint8_t> overflow = ItemImage(kItems);
  rbin::StoreU32(&overflow[36], 0x40000000u);  // 2^30 records of 20 bytes wrap to 0 in 32 bits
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
  };
  for (const Case& c : cases) {
    Messages().clear();
    MemFiles().clear();
    MemFiles()["Table\\good.rbin"] = ItemImage(kItems);
    if (!c.image.empty()) MemFiles()[std::string("Table\\") + c.file] = c.image;
    ItemIntTable t;
    ASSERT_TRUE(t.Load("good.rbin"));
    ASSERT_NE(t.FindRow(2), nullptr);
    EXPECT_FALSE(t.Load(c.file)) << c.file;
    EXPECT_EQ(t.GetCount(), 0) << c.file;
    EXPECT_EQ(t.GetRecords(), nullptr) << c.file;
    EXPECT_EQ(t.FindRow(2), nullptr) << c.file;
    EXPECT_EQ(t.GetFileName(), c.file);
    ASSERT_EQ(Messages().size(), 1u) << c.file;
    EXPECT_EQ(Messages()[0].text, std::string("文件Table\\") + c.file + "载入失败");
    EXPECT_EQ(Messages()[0].caption, "游戏数据错误");
  }
}

TEST(GeDataTable, EmptyNameAndEmptyTable) {
  HookScope hooks;
  MemFiles()["Table\\good.rbin"] = ItemImage(kItems);
  MemFiles()["Table\\none.rbin"] = ItemImage({});
  ItemIntTable t;
  ASSERT_TRUE(t.Load("good.rbin"));
  // An empty name: false, no message, the file name is cleared, the records stay.
  EXPECT_FALSE(t.Load(""));
  EXPECT_EQ(t.GetFileName(), "");
  EXPECT_EQ(t.GetCount(), 3);
  EXPECT_TRUE(Messages().empty());
  // No records: success with nothing indexed.
  EXPECT_TRUE(t.Load("none.rbin"));
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_EQ(t.GetRecords(), nullptr);
  EXPECT_EQ(t.GetIndex().GetCount(), 0u);
  EXPECT_EQ(t.FindRow(1), nullptr);
  EXPECT_TRUE(Messages().empty());
}

TEST(GeDataTable, LoadFromBufferAndItsFailure) {
  HookScope hooks;
  MemFiles()["Table\\good.rbin"] = ItemImage(kItems);
  std::vector<uint8_t> image = ItemImage(kItems, /*scrambled=*/true);
  ItemIntTable t;
  ASSERT_TRUE(t.Load("good.rbin"));
  ASSERT_TRUE(t.LoadFromBuffer(image.data(), int32_t(image.size())));
  EXPECT_EQ(t.GetFileName(), "");
  EXPECT_EQ(t.GetCount(), 3);
  ASSERT_NE(t.FindRow(1), nullptr);
  EXPECT_STREQ(t.TextAt(t.FindRow(1)->name), "铁剑");
  // Texts of a buffer table live in the image itself.
  EXPECT_GE(t.TextAt(t.FindRow(1)->name), reinterpret_cast<const char*>(image.data()));
  EXPECT_LT(t.TextAt(t.FindRow(1)->name), reinterpret_cast<const char*>(image.data() + image.size()));

  // A table read from a buffer has no file to reload.
  EXPECT_FALSE(t.Reload());
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_EQ(t.FindRow(1), nullptr);
  EXPECT_TRUE(Messages().empty());

  std::vector<uint8_t> cut = ItemImage(kItems);
  EXPECT_FALSE(t.LoadFromBuffer(cut.data(), int32_t(cut.size() - 1)));
  EXPECT_FALSE(t.LoadFromBuffer(nullptr, 10));
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0].text, "RBin LoadFromBuff() Failed");
  EXPECT_EQ(Messages()[0].caption, "游戏数据错误");
  EXPECT_EQ(t.GetCount(), 0);
}

TEST(GeDataTable, ReloadReplacesTheContentsAndKeepsOldRecordsValid) {
  HookScope hooks;
  MemFiles()["Table\\items.rbin"] = ItemImage(kItems);
  ItemIntTable t;
  ASSERT_TRUE(t.Load("items.rbin"));
  const tagtest_item* old = t.FindRow(2);
  const char* oldName = t.TextAt(old->name);

  MemFiles()["Table\\items.rbin"] = ItemImage({{2, "新", 9.0f, ""}, {5, "五", 1.0f, ""}});
  ASSERT_TRUE(t.Reload());
  EXPECT_EQ(t.GetCount(), 2);
  EXPECT_EQ(t.FindRow(1), nullptr);
  ASSERT_NE(t.FindRow(2), nullptr);
  EXPECT_STREQ(t.TextAt(t.FindRow(2)->name), "新");
  EXPECT_EQ(t.FindRow(5), t.GetRecord(1));
  // What the old contents handed out stays readable.
  EXPECT_EQ(old->id, 2);
  EXPECT_STREQ(oldName, "abc");

  // A failed reload leaves the table and its index empty.
  MemFiles().clear();
  EXPECT_FALSE(t.Reload());
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_EQ(t.FindRow(2), nullptr);
  EXPECT_EQ(t.GetIndex().GetCount(), 0u);
  EXPECT_EQ(Messages().size(), 1u);
}

TEST(GeIntKeyTable, LastRecordOfAKeyWins) {
  HookScope hooks;
  std::vector<uint8_t> image = ItemImage({{7, "a", 0, ""}, {-1, "minus", 0, ""}, {7, "b", 0, ""}, {44, "c", 0, ""}});
  ItemIntTable t;
  ASSERT_TRUE(t.LoadFromBuffer(image.data(), int32_t(image.size())));
  EXPECT_EQ(t.GetCount(), 4);
  EXPECT_EQ(t.GetIndex().GetCount(), 3u);
  EXPECT_EQ(t.FindRow(7), t.GetRecord(2));
  EXPECT_EQ(t.FindRow(-1), t.GetRecord(1));
  EXPECT_EQ(ItemIntTable::BucketOf(-1), 6u);
  EXPECT_EQ(ItemIntTable::BucketOf(44), ItemIntTable::BucketOf(7));  // same chain, different keys
  EXPECT_EQ(t.FindRow(44), t.GetRecord(3));
  EXPECT_EQ(t.FindRow(8), nullptr);
}

TEST(GeIntKeyTable, KeyElsewhereInTheRecord) {
  HookScope hooks;
  rbin::RbinWriter w(16);
  for (int i = 0; i < 3; ++i) {
    const size_t r = w.AddRecord();
    w.PutI16(r, 0, int16_t(-i));
    w.PutU32(r, 4, 1000u + uint32_t(i));
    w.PutI32(r, 8, 50 - i);
    w.PutText(r, 12, i == 1 ? "一" : "");
  }
  std::vector<uint8_t> image = w.Build(true);
  KeyAt8Table t;
  ASSERT_TRUE(t.LoadFromBuffer(image.data(), int32_t(image.size())));
  ASSERT_NE(t.FindRow(49), nullptr);
  EXPECT_EQ(t.FindRow(49)->a, -1);
  EXPECT_EQ(t.FindRow(49)->b, 1001u);
  EXPECT_STREQ(t.TextAt(t.FindRow(49)->name), "一");
  EXPECT_EQ(t.FindRow(0), nullptr);
}

TEST(GeStrKeyTable, BucketsHashSignedBytes) {
  struct Case {
    const char* text;
    unsigned int bucket;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 1},           // 108966 % 37
      {"ABC", 29},          // 73030 % 37
      {"\xB0\xA1", 10},     // (-80 * 33 - 95) as unsigned: bytes from 128 count as negative
  };
  for (const Case& c : cases) EXPECT_EQ(NamedTable::BucketOf(c.text), c.bucket) << c.text;
}

TEST(GeStrKeyTable, FindsByTextLastWins) {
  HookScope hooks;
  std::vector<uint8_t> image =
      NamedImage({{"abc", 1}, {"铁剑", 2}, {"", 3}, {"ABC", 4}, {"abc", 5}, {"", 6}, {"铁剑甲", 7}});
  NamedTable t;
  ASSERT_TRUE(t.LoadFromBuffer(image.data(), int32_t(image.size())));
  EXPECT_EQ(t.GetCount(), 7);
  struct Case {
    const char* key;
    int32_t value;  // 0: not found
  };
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
  EXPECT_EQ(t.GetIndex().GetCount(), 5u);

  // Reload from a buffer empties the index.
  EXPECT_FALSE(t.Reload());
  EXPECT_EQ(t.FindRow("abc"), nullptr);
}

TEST(GeDataTable, LongPathsAreCutBetweenCharacters) {
  std::string path = "Table\\";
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

// Every field kind a record can declare, 46 bytes in the file.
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
static_assert(kRecordFileSize<tagall_kinds> == 46);
static_assert(kFieldPosition<tagall_kinds, &tagall_kinds::text> == 42);

}  // namespace

TEST(GeDataTable, DecodesEveryFieldKindLittleEndian) {
  HookScope hooks;
  rbin::RbinWriter w(46);
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, -7);
  w.PutU8(r, 4, 2);       // any non-zero byte is true
  w.PutU8(r, 5, 0x80);    // -128
  w.PutI16(r, 6, -2);
  w.PutI16(r, 12, 0x1234);
  w.PutU8(r, 14, 0xAA);   // skipped
  w.PutI16(r, 16, int16_t(0xFFFE));
  w.PutF64(r, 18, -0.1);
  w.PutI64(r, 26, int64_t(0x8000000000000001ull));
  w.PutF32(r, 34, 3.5f);
  w.PutF32(r, 38, -1.0f);
  w.PutText(r, 42, "字");
  std::vector<uint8_t> image = w.Build(false);
  GeDataTable<tagall_kinds, 9> t;
  ASSERT_TRUE(t.LoadFromBuffer(image.data(), int32_t(image.size())));
  const tagall_kinds& k = *t.GetRecord(0);
  EXPECT_EQ(k.kind, TestKind::Far);
  EXPECT_TRUE(k.flag);
  EXPECT_EQ(k.tiny, -128);
  EXPECT_EQ(k.grid[0][0], -2);
  EXPECT_EQ(k.grid[1][1], 0x1234);
  EXPECT_EQ(k.wide, 0xFFFE);
  EXPECT_EQ(k.exact, -0.1);
  EXPECT_EQ(k.big, 0x8000000000000001ull);
  EXPECT_EQ(k.pair[0], 3.5f);
  EXPECT_EQ(k.pair[1], -1.0f);
  EXPECT_STREQ(t.TextAt(k.text), "字");
}

TEST(GeDataTable, EveryRefusedLoadWritesOneLogLine) {
  HookScope hooks;
  tabletest::LogScope logs;
  std::vector<uint8_t> badFormat = ItemImage(kItems);
  rbin::StoreU32(&badFormat[0], 4);
  std::vector<uint8_t> shortBody = ItemImage(kItems);
  shortBody.resize(shortBody.size() - 30);
  std::vector<uint8_t> badText = ItemImage(kItems);
  rbin::StoreU32(&badText[56 + 4], uint32_t(badText.size()));
  MemFiles()["Table\\good.rbin"] = ItemImage(kItems);
  MemFiles()["Table\\format.rbin"] = badFormat;
  MemFiles()["Table\\short.rbin"] = shortBody;
  MemFiles()["Table\\text.rbin"] = badText;
  MemFiles()["Table\\tiny.rbin"] = std::vector<uint8_t>(47, 0);
  MemFiles()["Table\\bigger.rbin"] = ItemImage(kItems, false, 24);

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
  };
  for (const Case& c : cases) {
    tabletest::LogLines().clear();
    Messages().clear();
    ItemIntTable t;
    EXPECT_FALSE(t.Load(c.file)) << c.file;
    ASSERT_EQ(tabletest::LogLines().size(), 1u) << c.file;
    const tabletest::LogLine& line = tabletest::LogLines()[0];
    EXPECT_EQ(line.channel, "ZQ_LOG");
    EXPECT_EQ(line.level, GE_LOG_ERROR);
    EXPECT_NE(line.text.find(std::string("Table\\") + c.file), std::string::npos) << line.text;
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
