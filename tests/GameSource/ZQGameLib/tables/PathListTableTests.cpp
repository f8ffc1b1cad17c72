// The path list: its id and map indexes, the target look-up and the pinyin companion, read
// whole, mismatched, cut short at every byte and damaged field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/PinYinTable.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tools/rbin/PathListPinyinWriter.h"

using tabletest::StoredTables;

namespace {

// Checks the path list table together with its companion file of pinyin readings. PlaceWriter
// turns a list of Place rows into the table and Companion turns the same list into the matching
// readings, which PutCompanion stores where the table looks for them. Load and Reload read both,
// so the companion has to be in place before either is called. ExpectIndexes and ExpectNoReadings
// then state the two halves of the rule: the look-ups by id, map and target work whatever the
// companion holds, while the readings are kept whole or dropped whole.
const char kMismatchBox[] = "PathListPinYin.bin文件和pathlist.rbin文件不对应";

// The target is the key of FindEntry and comes back as SpecifiedID. FindEntry passes over rows
// with monster 1 or flag 0, while FindRecord and GetIdsOfMap still list them.
struct Place {
  int32_t id;
  int32_t target;
  const char* name;
  const char* desc;
  int32_t map;
  uint8_t monster;
  int32_t flag;
};

// Name readings: one per character of the normalised name.
const Place kPlaces[] = {
    {30, 700, "Ａ 铁匠", "卖兵器", 1, 0, 1},  // a full-width letter and a blank: three characters
    {10, 701, "药师", "", 1, 0, 0},          // an empty description: its block is one 0
    {20, 702, "野狼", "出没", 2, 1, 1},       // a monster entry
    {30, 703, "铁匠二", "", 1, 0, 1},         // a later record of id 30
    {40, 700, "铁匠三", "x", 3, 0, 1},
};

// Writes the rows in the order given, and that order matters: the later of two records with one id
// wins the id index, and the companion's blocks are matched by position. The monster mark is a
// single byte at 15, just before the map at 16.
rbin::RbinTableWriter PlaceWriter(const std::vector<Place>& places) {
  auto w = StoredTables::Writer<GePathListTable>();
  for (const Place& p : places) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, p.id);
    w.PutI32(r, 4, p.target);
    w.PutText(r, 8, p.name);
    w.PutU8(r, 15, p.monster);
    w.PutI32(r, 16, p.map);
    w.PutI32(r, 28, p.flag);
    w.PutText(r, 32, p.desc);
  }
  return w;
}

// The blocks carry no record id, so the companion must be built from the same places in the same
// order as the table.
std::vector<uint8_t> Companion(const std::vector<Place>& places) {
  rbin::PathListPinyinWriter pinyin;
  for (const Place& p : places) EXPECT_TRUE(pinyin.AddRecord(p.name, p.desc));
  return pinyin.Build();
}

void PutCompanion(std::vector<uint8_t> bytes) {
  tabletest::PutFile(std::string(tabletest::kConfigFolder) + "PathListPinYin.bin", std::move(bytes));
}

std::vector<int32_t> IdsOfMap(const GePathListTable& table, int32_t map) {
  // The -9 put in beforehand would vanish if GetIdsOfMap cleared the list. For a map without
  // records it is all that is left.
  std::vector<int32_t> ids{-9};  // appended to, never cleared
  table.GetIdsOfMap(map, ids);
  return ids;
}

// Every look-up that works without readings.
void ExpectIndexes(const GePathListTable& table) {
  ASSERT_NE(table.FindRecord(30), nullptr);
  EXPECT_EQ(table.FindRecord(30)->record->SpecifiedID, 703);  // the later record of an id
  EXPECT_EQ(table.FindRecord(10)->record->SpecifiedID, 701);
  EXPECT_EQ(table.FindRecord(11), nullptr);
  // The map index lists records in file order and keeps duplicates: both records of id 30 are on
  // map 1, so 30 appears twice, although FindRecord(30) reaches only the later one.
  EXPECT_EQ(IdsOfMap(table, 1), (std::vector<int32_t>{-9, 30, 10, 30}));
  EXPECT_EQ(IdsOfMap(table, 4), (std::vector<int32_t>{-9}));
  EXPECT_EQ(table.FindEntry(702), nullptr);  // only a monster entry
  EXPECT_EQ(table.FindEntry(701), nullptr);  // flag 0
  ASSERT_NE(table.FindEntry(700), nullptr);
  EXPECT_EQ(table.FindEntry(700)->record->ID, 40);  // id 30 now leads to 703
  ASSERT_NE(table.FindEntry(703), nullptr);
  EXPECT_EQ(table.FindEntry(703)->record->ID, 30);
}

// Looks at several records because a mismatch found late in the file must also clear the readings
// already taken for earlier ones.
void ExpectNoReadings(const GePathListTable& table) {
  EXPECT_FALSE(table.HasPinyin());
  for (int32_t id : {10, 20, 30, 40}) {
    const PathListEntry* e = table.FindRecord(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nameCount, 0);
    EXPECT_TRUE(e->nameCodes.empty());
    EXPECT_TRUE(e->nameReadings.empty());
    EXPECT_TRUE(e->descReadings.empty());
  }
}

}  // namespace

TEST(GePathListTable, ReadsTheCompanionsReadings) {
  StoredTables tables;
  // The instance is process-wide and an earlier test may have created it. Without this release,
  // the check below that loading left it uncreated would prove nothing.
  PinYinTable::ReleaseInstance();
  const std::vector<Place> places(std::begin(kPlaces), std::end(kPlaces));
  rbin::PathListPinyinWriter pinyin;
  // Only the first row gets readings of its own; the others take what the writer makes up by
  // default.
  for (const Place& p : places)
    ASSERT_TRUE(p.id == 30 && p.target == 700 ? pinyin.AddRecord(p.name, p.desc, {"a", "tie", "jiang"}, {})
                                              : pinyin.AddRecord(p.name, p.desc));
  PutCompanion(pinyin.Build());
  const rbin::RbinTableWriter writer = PlaceWriter(places);
  auto& table = tables.Load<GePathListTable>(writer);
  EXPECT_TRUE(tabletest::Messages().empty());
  EXPECT_TRUE(table.HasPinyin());
  ExpectIndexes(table);
  EXPECT_EQ(PinYinTable::GetInstance(), nullptr);  // only a missing or mismatched companion creates it

  const PathListEntry* first = table.FindEntry(700) ? table.FindRecord(40) : nullptr;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->nameCount, 3);
  // A double-byte character is one code with the lead byte on top, so CC FA becomes 0xCCFA. The
  // list ends with an extra 0 that nameCount leaves out: three characters, four codes.
  EXPECT_EQ(first->nameCodes, (std::vector<uint16_t>{0xCCFA, 0xBDB3, 0xC8FD, 0}));  // 铁匠三
  EXPECT_EQ(first->descCount, 1);
  // No reading was given for "x", so the writer's default comes back: its code 0x78 in hexadecimal
  // digits.
  EXPECT_EQ(first->descReadings, (std::vector<std::string>{"78"}));
  const PathListEntry* medic = table.FindRecord(10);
  EXPECT_EQ(medic->descCount, 0);
  // An empty description has no codes at all, not even the closing 0 that ends a filled list.
  EXPECT_TRUE(medic->descCodes.empty());

  // The earlier record of id 30 is out of the id index; its readings were read all the same, so
  // the later records' blocks were found.
  EXPECT_EQ(table.FindRecord(30)->nameReadings.size(), 3u);

  // Read again: the same indexes and readings.
  ASSERT_TRUE(tables.Reload(table, writer));
  ExpectIndexes(table);
  EXPECT_TRUE(table.HasPinyin());
  EXPECT_EQ(table.FindRecord(40)->descReadings, (std::vector<std::string>{"78"}));
}

TEST(GePathListTable, FullWidthLettersAndBlanksAreCountedAfterNormalising) {
  StoredTables tables;
  const std::vector<Place> one{kPlaces[0]};
  rbin::PathListPinyinWriter pinyin;
  ASSERT_TRUE(pinyin.AddRecord(kPlaces[0].name, kPlaces[0].desc, {"a", "tie", "jiang"}, {}));
  PutCompanion(pinyin.Build());
  auto& table = tables.Load<GePathListTable>(PlaceWriter(one));
  ASSERT_TRUE(table.HasPinyin());
  const PathListEntry* e = table.FindRecord(30);
  EXPECT_EQ(e->nameCount, 3);
  // The name has four characters as written. The full-width letter becomes a plain lower-case 'a'
  // and the blank goes, which leaves three codes. A companion that counted the raw text would not
  // match the table.
  EXPECT_EQ(e->nameCodes, (std::vector<uint16_t>{'a', 0xCCFA, 0xBDB3, 0}));
  EXPECT_EQ(e->nameReadings, (std::vector<std::string>{"a", "tie", "jiang"}));
}

TEST(GePathListTable, AMissingOrMiscountedCompanionShowsTheBoxAndKeepsTheIndexes) {
  const std::vector<Place> places(std::begin(kPlaces), std::end(kPlaces));
  const std::vector<uint8_t> good = Companion(places);
  rbin::PathListPinyinWriter fewer;
  // Leaves out the last place, so the file holds blocks for four records against the table's five.
  for (size_t i = 0; i + 1 < places.size(); ++i) fewer.AddRecord(places[i].name, places[i].desc);
  const struct {
    const char* name;
    bool present;
    std::vector<uint8_t> bytes;
  } kCases[] = {
      {"missing", false, {}},
      {"a count one less", true, fewer.Build()},
      {"the count of the table over fewer records' blocks", true, fewer.Build(int32_t(places.size()))},
      {"empty", true, {}},
      {"three bytes", true, std::vector<uint8_t>(good.begin(), good.begin() + 3)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StoredTables tables;
    // Released for each case, so that the instance found after the load was created by this case's
    // fallback and not left over from the one before.
    PinYinTable::ReleaseInstance();
    if (c.present) PutCompanion(c.bytes);
    auto& table = tables.Load<GePathListTable>(PlaceWriter(places));
    ExpectIndexes(table);
    ExpectNoReadings(table);
    EXPECT_NE(PinYinTable::GetInstance(), nullptr);
    const auto boxes = tabletest::Messages();
    // The short companion counts as a mismatch inside the file: no box.
    const bool box = std::string(c.name) != "the count of the table over fewer records' blocks";
    // An ASSERT rather than an EXPECT, because boxes[0] below may only be read when there is
    // exactly one box.
    ASSERT_EQ(boxes.size(), box ? 1u : 0u);
    if (box) {
      EXPECT_EQ(boxes[0].text, kMismatchBox);
      EXPECT_EQ(boxes[0].caption, "Error");  // the system's default caption
    }
  }
}

// Every cut of a valid companion drops the readings; only a cut count shows the box.
TEST(GePathListTable, EveryTruncationDropsTheReadings) {
  const std::vector<Place> places(std::begin(kPlaces), std::end(kPlaces));
  const std::vector<uint8_t> good = Companion(places);
  StoredTables tables;
  const rbin::RbinTableWriter writer = PlaceWriter(places);
  // No companion exists yet at this first load, which shows a box of its own; the loop therefore
  // clears the boxes before each reload.
  auto& table = tables.Load<GePathListTable>(writer);
  for (size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE(length);
    platform::test::ClearMessageBoxes();
    PutCompanion(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(length)));
    ASSERT_TRUE(tables.Reload(table, writer));
    ExpectIndexes(table);
    ExpectNoReadings(table);
    // The count takes the first four bytes. Cuts of 0 to 3 bytes leave it unreadable and show the
    // box; from 4 on it reads as 5 and matches, so the loss is found inside the blocks and stays
    // silent.
    EXPECT_EQ(tabletest::Messages().size(), length < 4 ? 1u : 0u);
  }
  // Reading the whole file last shows that the failed reloads left nothing behind in the table
  // that would keep readings from coming back.
  PutCompanion(good);
  ASSERT_TRUE(tables.Reload(table, writer));
  EXPECT_TRUE(table.HasPinyin());
}

// A mismatch inside the file: no box, no readings, the indexes whole.
TEST(GePathListTable, AMismatchInsideTheFileDropsEveryReading) {
  const Place medic{10, 701, "药师", "", 1, 0, 0};
  const Place smith{40, 700, "铁匠", "x", 3, 0, 1};
  // Builds one text's block: the count n, two bytes per code with the low byte first, then for
  // each reading a length and that many 'p'. The count is passed apart from the lists so that a
  // case can make it lie, as with 257 and no codes after it.
  auto block = [](int32_t n, std::vector<uint16_t> codes, std::vector<int32_t> lengths) {
    std::vector<uint8_t> b;
    auto put32 = [&](int32_t v) {
      for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    };
    put32(n);
    for (uint16_t c : codes) {
      b.push_back(uint8_t(c));
      b.push_back(uint8_t(c >> 8));
    }
    for (int32_t l : lengths) {
      put32(l);
      // A negative length is written as it is but followed by no bytes: -1 becomes four 0xFF bytes
      // and nothing else.
      b.insert(b.end(), size_t(std::max(l, 0)), 'p');
    }
    return b;
  };
  const auto zero = block(0, {}, {});
  const auto medicName = block(2, {0xD2A9, 0xCAA6}, {3, 3});
  const auto smithDesc = block(1, {'x'}, {1});
  const struct {
    const char* name;
    std::vector<uint8_t> medicName, medicDesc, smithName;
  } kCases[] = {
      {"an empty description with n 1", medicName, block(1, {'a'}, {1}), block(2, {0xCCFA, 0xBDB3}, {1, 1})},
      {"one character too many", block(3, {0xD2A9, 0xCAA6, 'a'}, {1, 1, 1}), zero, block(2, {0xCCFA, 0xBDB3}, {1, 1})},
      {"a wrong code", medicName, zero, block(2, {0xCCFA, 0xBDB4}, {1, 1})},
      {"a reading of 255 bytes", medicName, zero, block(2, {0xCCFA, 0xBDB3}, {1, 255})},
      {"a negative reading length", medicName, zero, block(2, {0xCCFA, 0xBDB3}, {-1, 1})},
      {"n above 256", medicName, zero, block(257, {}, {})},
      {"n below 0", medicName, zero, block(-1, {}, {})},
      // A byte-wise splitter takes the lead 0x81-0xA0 alone: "\x81\x41" would be two codes.
      {"byte-wise codes of a double-byte character", medicName, zero, block(3, {0x81, 0x61, 0xBDB3}, {1, 1, 1})},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StoredTables tables;
    PinYinTable::ReleaseInstance();
    Place foreign = smith;
    // This case needs a name whose second byte, 0x41, looks like the letter 'A'. Read as
    // characters, the name has two codes; read byte by byte it would have three, with 0x41 folded
    // to 0x61, which is what the case's block holds.
    if (std::string(c.name).find("byte-wise") != std::string::npos) foreign.name = "\x81\x41匠";
    // The file starts with the count 2 in four bytes, low byte first. It equals the number of
    // records loaded below, so the cases get past the count check and fail in the blocks.
    std::vector<uint8_t> file{2, 0, 0, 0};
    for (const auto* part : {&c.medicName, &c.medicDesc, &c.smithName, &smithDesc})
      file.insert(file.end(), part->begin(), part->end());
    PutCompanion(file);
    auto& table = tables.Load<GePathListTable>(PlaceWriter({medic, foreign}));
    EXPECT_TRUE(tabletest::Messages().empty());
    EXPECT_FALSE(table.HasPinyin());
    EXPECT_NE(PinYinTable::GetInstance(), nullptr);
    ASSERT_NE(table.FindRecord(10), nullptr);
    // In most cases the medic's own blocks are right and only the smith's are bad, yet the medic's
    // readings have to go as well.
    EXPECT_TRUE(table.FindRecord(10)->nameReadings.empty());
    // Compares pointers: the target and id indexes must lead to the same entry object, not to two
    // copies.
    EXPECT_EQ(table.FindEntry(700), table.FindRecord(40));
    EXPECT_EQ(IdsOfMap(table, 3), (std::vector<int32_t>{-9, 40}));
  }
  // The same blocks made right read.
  StoredTables tables;
  std::vector<uint8_t> file{2, 0, 0, 0};
  // A reading of 254 bytes is the longest accepted; the case above with 255 is refused. The
  // medic's blocks are the ones used in the failing cases, so those failures came from the damaged
  // block alone.
  for (const auto& part : {medicName, zero, block(2, {0xCCFA, 0xBDB3}, {1, 254}), smithDesc})
    file.insert(file.end(), part.begin(), part.end());
  PutCompanion(file);
  auto& table = tables.Load<GePathListTable>(PlaceWriter({medic, smith}));
  EXPECT_TRUE(table.HasPinyin());
  EXPECT_EQ(table.FindRecord(40)->nameReadings[1], std::string(254, 'p'));
}
