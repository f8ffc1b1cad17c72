// Item links: the data each record type writes and the parsers that read it back, the tags,
// foreign data, the name rules, receiving a link, and a seeded fuzz of both parsers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/AxNameRules.h"
#include "GameSource/ZQGameLib/items/ZQItemLinkData.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "base/GeGbk.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"

using namespace itemtest;

namespace {

constexpr int32_t kEquipId = 100;

ItemTables& LinkTables(ItemTables& t) {
  EquipRow equip{kEquipId, "剑"};
  equip.holeCount = 4;
  // The expected equipment data takes its 5 from this template level, not from the level 3 in the
  // record. Likewise the slot count in a link is limited by the 4 holes set above.
  equip.attributeLevel = 5;
  t.LoadEquip({equip});
  GoodsRow potion{200, "药水"};
  potion.quality = 3;
  GoodsRow bracket{210, "a<b"};
  GoodsRow epic{211, "宝"};
  epic.quality = 12;
  t.LoadGoods({potion, bracket, epic});
  return t;
}

CHAT_OBJ_COMMON AttachedBlock() {
  CHAT_OBJ_COMMON block{};
  block.type = 1;
  block.data_len = 56;
  // Three triples for the attached goods, then five sums. The link writes intelligence before
  // endurance, so 11, 12 here come out as 12, 11 in the expected text.
  const int32_t words[14] = {91, 1, 1, 92, 2, 0, 93, 3, 1, 10, 11, 12, 13, 14};  // ..., str, end, int, spi, luck
  for (size_t i = 0; i < 14; ++i) PutLeU32(block.data, 4 * i, uint32_t(words[i]));
  return block;
}

ITEM_PRO EquipRecord() {
  NORMAL_EQUIP_PRO e{};
  e.set_id = 9;
  e.durability = 80;
  e.attribute_level = 3;
  e.enhance_level = 2;
  e.prefix_id = 11;
  // Three holes are valid, yet the link carries all four gems, first 21..24 and then 31..34.
  for (uint32_t i = 0; i < 4; ++i) e.gems[i] = {21 + i, 31 + i};
  e.attribute_num = 2;
  e.attribute_ids[0] = 41;
  e.attribute_ids[1] = 42;
  // One extra attribute is counted, but the link writes both ids, 51 and 52, and no count for
  // them.
  e.extra_attribute_num = 1;
  e.extra_attribute_ids[0] = 51;
  e.extra_attribute_ids[1] = 52;
  e.element_attributes[0] = 1;
  e.element_attributes[1] = 2;
  e.element_attributes[2] = 3;
  e.valid_slot_num = 3;
  e.god_id = 12;
  return ItemProWriter().Equip(e).Creator("Ab1").Flag(1).TypeId(kEquipId).Guid(777).Expire(50).Record();
}

ITEM_PRO ShikigamiRecord() {
  SHIKIGAMI_EQUIP_PRO s{};
  s.sk_id = 61;
  s.sk_soul = 62;
  // The link keeps the low 32 bits: 0x100000063 is written as 0x63 = 99, so the value itself does
  // not survive a round trip, though the text does.
  s.sk_spirit = 0x100000063ull;
  s.sk_level = 7;
  s.sk_state = 2;
  s.matrix_durability = 300;
  s.valid_slot_num = 2;
  s.enhance_level = 4;
  s.attribute_num = 2;
  s.attribute_ids[0] = 71;
  s.attribute_ids[1] = 72;
  s.sk_slot_num = 2;
  s.sk_spell_slot[0] = {1, 2, 81};
  s.sk_spell_slot[1] = {3, 4, 82};
  return ItemProWriter().Shikigami(s).TypeId(kEquipId).Guid(778).Record();
}

ITEM_PRO GoodsRecord() {
  // Flag 3 is written as 1, another value that the link does not carry unchanged.
  return ItemProWriter().Goods(NORMAL_GOODS_PRO{5, 2}).Creator("Cd").Flag(3).TypeId(200).Guid(5).Record();
}

ITEM_PRO MountRecord(const char* name) {
  MOUNT_GOODS_PRO m{};
  // Copies at most the 16 bytes of the field and no terminator; shorter names end at the zeros of
  // the struct.
  std::memcpy(m.name, name, std::min<size_t>(strlen(name), 16));
  m.color = 4;
  m.kind_id = 5;
  m.species = 6;
  m.gender = 1;
  m.bravery = 7;
  m.drop_down_rate = 8;
  m.speed = 9;
  m.level = 10;
  // Goes out in full, unlike sk_spirit: 0x10000000B is 4294967307 in the link.
  m.exp = 0x10000000Bull;
  m.refine_count = 12;
  m.refine_limit = 13;
  m.breed_capability = 14;
  m.use_count = 1;  // not carried by links
  return ItemProWriter().Mount(m).TypeId(201).Record();
}

ITEM_PRO PositionRecord() {
  return ItemProWriter().Position(POSITION_GOODS_PRO{1, 300, 301, 302}).Flag(1).TypeId(202).Record();
}

ITEM_PRO DynamicRecord(uint32_t nodes) {
  DYNAMIC_GOODS_PRO d{};
  d.node_count = nodes;
  d.node_list[0] = {1, 401};
  d.node_list[1] = {2, 402};
  return ItemProWriter().Dynamic(d).TypeId(203).Record();
}

// The link does not follow the order of the struct: {3, 2, 5, 77} is written as 2,77,3,5.
ITEM_PRO GemRecord() { return ItemProWriter().Gem(GEM_GOODS_PRO{3, 2, 5, 77}).TypeId(204).Record(); }

// Written as 1,5,2,3,4,6. With six different values, a swap in the writer would show in the text.
ITEM_PRO SkgmRecord() { return ItemProWriter().Skgm(SKGM_GOODS_PRO{1, 2, 3, 4, 5, 6}).TypeId(205).Record(); }

std::unique_ptr<ZQItem> ItemOf(const ITEM_PRO& record, const CHAT_OBJ_COMMON* block = nullptr) {
  // The caller owns the item, and no manager knows it. A null result is passed on, so callers have
  // to check for it where the record may be refused.
  std::unique_ptr<ZQItem> item(ZQItemManager::CreateItemFromRecord(record));
  if (item && block) item->SetExtraInfo(*block);
  return item;
}

struct ParsedLink {
  bool ok = false;
  ITEM_PRO record{};
  CHAT_OBJ_COMMON block{};
};

// Gives both parsers one form of result. The equipment parser returns a bool and puts the attached
// goods into an extension of 4 bytes of type and 56 bytes of data, rebuilt here as the block that
// SetExtraInfo takes. The goods parser returns the table id, with 0 for failure, and has no
// extension.
ParsedLink Parse(bool equipment, const std::string& data) {
  ParsedLink p;
  if (equipment) {
    uint8_t extension[item_pro::kLinkExtensionSize];
    p.ok = ParseEquipLinkData(data.c_str(), p.record, extension);
    p.block.type = GetLeI32(extension, 0);
    p.block.data_len = 56;
    std::memcpy(p.block.data, extension + 4, 56);
  } else {
    p.ok = ParseGoodsLinkData(data.c_str(), p.record) != 0;
  }
  return p;
}

std::string Repeat(const char* text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Fields of data as the parsers count them: a comma that ends the text opens none.
size_t FieldCount(const std::string& data) {
  // "a,b," and "a,b" both count 2, and a lone comma counts 1. The empty text is handled first
  // because back() on it is undefined.
  if (data.empty()) return 0;
  size_t commas = std::count(data.begin(), data.end(), ',');
  return commas + (data.back() == ',' ? 0 : 1);
}

// fieldsNeeded is the least the parser accepts, which can be less than the link writes: the
// equipment data has 30 fields, and 29 are enough. record is a plain function pointer, hence the +
// before the lambdas in the table.
struct RoundTrip {
  const char* name;
  ITEM_PRO (*record)();
  bool withBlock;
  const char* data;
  size_t fieldsNeeded;
};

const std::vector<RoundTrip>& RoundTrips() {
  // The round trip and the prefix test share these rows. Empty fields count too: goods without a
  // creator begin with a comma, so the table id stays the second field.
  static const std::vector<RoundTrip> rows = {
      {"equipment", EquipRecord, false,
       "777,Ab1,1,1,100,50,2,41,42,51,52,1,2,3,5,21,22,23,24,31,32,33,34,9,2,80,11,3,12,0", 29},
      {"soul-gem equipment", ShikigamiRecord, true,
       "778,,4,0,100,0,61,62,99,7,2,300,2,4,2,2,71,72,1,2,81,3,4,82,91,1,1,92,2,0,93,3,1,10,12,11,13,14,", 38},
      {"goods", GoodsRecord, false, "Cd,200,1,2,5,2,", 6},
      {"mount", +[] { return MountRecord("小白"); }, false, ",201,0,3,小白,4,5,6,1,7,8,9,10,4294967307,12,13,14,", 17},
      {"position", PositionRecord, false, ",202,1,5,1,300,301,302,", 8},
      {"dynamic", +[] { return DynamicRecord(2); }, false, ",203,0,6,2,1,401,2,402,", 9},
      {"gem", GemRecord, false, ",204,0,7,2,77,3,5", 8},
      {"soul-gem goods", SkgmRecord, false, ",205,0,8,1,5,2,3,4,6,", 10},
  };
  return rows;
}

// Goes from record to text and back twice and compares the texts, since some values change on the
// way. The parsed guid is 0, so the first field of the expected equipment text is replaced:
// 777,Ab1 becomes 0,Ab1. Goods data holds no guid and must match as it stands.
TEST(ItemLinkData, EachRecordTypeRoundTripsExceptItsIdAndUsableHoles) {
  ItemTables t;
  LinkTables(t);
  const CHAT_OBJ_COMMON block = AttachedBlock();
  for (const RoundTrip& row : RoundTrips()) {
    SCOPED_TRACE(row.name);
    const ITEM_PRO record = row.record();
    const std::unique_ptr<ZQItem> item = ItemOf(record, row.withBlock ? &block : nullptr);
    ASSERT_TRUE(item);
    const std::string data = item->GetLinkData();
    EXPECT_EQ(data, row.data);
    const bool equipment = item->IsEquip();
    const ParsedLink parsed = Parse(equipment, data);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.record.item_type, record.item_type);
    EXPECT_EQ(uint64_t(parsed.record.item_guid), 0u);
    EXPECT_EQ(uint32_t(parsed.record.item_type_id), uint32_t(record.item_type_id));
    const std::unique_ptr<ZQItem> rebuilt = ItemOf(parsed.record, equipment ? &parsed.block : nullptr);
    ASSERT_TRUE(rebuilt);
    std::string expected = data;
    if (equipment) expected.replace(0, expected.find(','), "0");
    EXPECT_EQ(rebuilt->GetLinkData(), expected);
  }
}

TEST(ItemLinkData, UsableHolesArriveAsTheSlotCount) {
  ItemTables t;
  LinkTables(t);
  NORMAL_EQUIP_PRO e{};
  e.valid_slot_num = 9;  // more than the template's 4 holes
  const std::unique_ptr<ZQItem> item = ItemOf(ItemProWriter().Equip(e).TypeId(kEquipId).Record());
  const ParsedLink parsed = Parse(true, item->GetLinkData());
  ASSERT_TRUE(parsed.ok);
  // The link carries the smaller of the two numbers, min(9, 4) = 4, and the parser stores that, so
  // the 9 of the record is lost.
  EXPECT_EQ(parsed.record.item_data.normal_equip.valid_slot_num, 4);
}

TEST(ItemLinkData, ShopFakeAndBadlyNamedItemsHaveNoData) {
  ItemTables t;
  LinkTables(t);
  EXPECT_EQ(AxShopGoods(200).GetLinkData(), "");
  EXPECT_EQ(AxFakeEquip(kEquipId).GetLinkData(), "");
  EXPECT_EQ(AxShopEquip(1).GetLinkData(), "");
  const struct {
    const char* creator;
    bool data;
  } creators[] = {{"张三abc9", true}, {"a_b", false}, {"张 三", false}, {"", true}};
  // Goods and gems apply the same creator rule: letters, digits and Chinese characters pass, an
  // underscore or a space empties the data, and an empty creator is accepted.
  for (const auto& c : creators) {
    ITEM_PRO goods = GoodsRecord();
    CopyStringTruncated(reinterpret_cast<char*>(goods.creater_name), sizeof goods.creater_name, c.creator);
    EXPECT_EQ(ItemOf(goods)->GetLinkData().empty(), !c.data) << c.creator;
    ITEM_PRO gem = GemRecord();
    CopyStringTruncated(reinterpret_cast<char*>(gem.creater_name), sizeof gem.creater_name, c.creator);
    EXPECT_EQ(ItemOf(gem)->GetLinkData().empty(), !c.data) << c.creator;
  }
  // A mount name must not be empty and may have six characters at most, but it may contain
  // parentheses and the middle dot.
  const struct {
    const char* name;
    bool data;
  } mountNames[] = {{"(小白)", true},          {"小·白", true}, {"一二三四五六", true},
                    {"一二三四五六七", false}, {"", false},     {"a<b", false}};
  for (const auto& c : mountNames) EXPECT_EQ(ItemOf(MountRecord(c.name))->GetLinkData().empty(), !c.data) << c.name;
}

TEST(ItemLinks, TagsCarryNameCountDataAndStyle) {
  ItemTables t;
  LinkTables(t);
  const std::unique_ptr<ZQItem> goods = ItemOf(GoodsRecord());
  // Counts 0 and 1 add no suffix. A count of 2 changes the text alone: the data keeps the stack of
  // 5 from the record.
  EXPECT_EQ(goods->BuildChatLink(0), "<superlink|type=3|text=[药水]|data=Cd,200,1,2,5,2,|style=Q3>");
  EXPECT_EQ(goods->BuildChatLink(1), goods->BuildChatLink(0));
  EXPECT_EQ(goods->GetLinkString(), goods->BuildChatLink(1));
  EXPECT_EQ(goods->BuildChatLink(2), "<superlink|type=3|text=[药水x2]|data=Cd,200,1,2,5,2,|style=Q3>");

  ITEM_PRO punctuated = GoodsRecord();
  // The four bytes include the terminator, which ends the new creator. A refused creator empties
  // the data but leaves the tag, whereas the item name "a<b" below leaves no tag at all.
  std::memcpy(punctuated.creater_name, "a.b", 4);
  EXPECT_EQ(ItemOf(punctuated)->GetLinkString(), "<superlink|type=3|text=[药水]|data=|style=Q3>");

  ITEM_PRO bracket = GoodsRecord();
  bracket.item_type_id = 210;  // named "a<b"
  EXPECT_EQ(ItemOf(bracket)->GetLinkString(), "");

  // Equipment names come from the script; without one the name is empty, the type 2.
  EXPECT_EQ(ItemOf(EquipRecord())->GetLinkString(),
            "<superlink|type=2|text=[]|data=777,Ab1,1,1,100,50,2,41,42,51,52,1,2,3,5,21,22,23,24,31,32,33,34,9,2,80,"
            "11,3,12,0|style=Q2>");

  // Mounts: the kind in parentheses (none without a kind row), type 3, the colour as quality.
  const std::unique_ptr<ZQItem> mount = ItemOf(MountRecord("小白"));
  EXPECT_EQ(mount->BuildChatLink(3), "<superlink|type=3|text=[()小白x3]|data=" + mount->GetLinkData() + "|style=Q4>");
  // Seven characters are too many for a mount name, and this takes away the whole tag, not just
  // the data.
  EXPECT_EQ(ItemOf(MountRecord("一二三四五六七"))->BuildChatLink(1), "");
}

TEST(ItemLinks, QualityStyles) {
  ItemTables t;
  LinkTables(t);
  EXPECT_EQ(AxGetItemQualityStyleImpl(nullptr), "");
  ITEM_PRO epic = GoodsRecord();
  epic.item_type_id = 211;  // quality 12
  EXPECT_EQ(AxGetItemQualityStyleImpl(ItemOf(epic).get()), "Q0");
  // Qualities 0 to 8 have a style of their own and higher ones fall back to Q0. 8 and 9 lie on the
  // two sides of that limit, and 255 is the largest value of the byte.
  const uint8_t colours[] = {0, 8, 9, 255};
  const char* styles[] = {"Q0", "Q8", "Q0", "Q0"};
  for (size_t i = 0; i < 4; ++i) {
    ITEM_PRO mount = MountRecord("a");
    mount.item_data.mount_goods.color = colours[i];
    EXPECT_EQ(AxGetItemQualityStyleImpl(ItemOf(mount).get()), styles[i]) << int(colours[i]);
  }
}

TEST(ItemLinks, NameRules) {
  const struct {
    const char* name;
    bool plain;
    bool mount;
  } cases[] = {
      {"张三abc9", true, true},   {"张三abcd9", true, false},  // six and seven characters
      {"张 三", false, false},    {"a_b", false, false},   {"é", false, false},      {"", true, false},
      {"(小白)", false, true},    {"小·白", false, true},  {"a<b", false, false},    {"A", true, true},
      {"\x81", false, false},  // a lone lead byte converts to '?'
  };
  for (const auto& c : cases) {
    // Neither rule contains the other: an empty name and one of seven characters pass as plain,
    // parentheses and the middle dot pass for mounts.
    EXPECT_EQ(AxCheckNameValidImpl(c.name), c.plain) << c.name;
    EXPECT_EQ(AxCheckMountName(c.name), c.mount) << c.name;
  }
  EXPECT_FALSE(AxCheckNameValidImpl(nullptr));
  EXPECT_FALSE(AxCheckMountName(nullptr));
  // The second argument lists further characters to allow, here the hyphen.
  EXPECT_TRUE(CheckNameCharacters("a-b", "-"));
}

TEST(ItemLinkData, EquipmentCreatorIsCutToElevenBytesOnACharacterBoundary) {
  const struct {
    const char* creator;
    const char* kept;
  } cases[] = {
      {"abcdefghijkl", "abcdefghijk"},
      {"张三李四王五", "张三李四王"},  // 12 bytes: the sixth character would be split
      {"a张三李四王五", "a张三李四王"},
  };
  for (const auto& c : cases) {
    // Seven fields and 20 zeros make 27, the least the parser takes when there are no attribute
    // ids, so the creator is the one thing that varies between the cases.
    const std::string data = std::string("5,") + c.creator + ",1,0,100,0,0," + Repeat("0,", 20);
    ParsedLink parsed = Parse(true, data);
    ASSERT_TRUE(parsed.ok) << c.creator;
    // A Chinese character takes two bytes in GBK. Six of them make 12, and since a cut at 11 would
    // split the last, 10 bytes stay; with the leading a, five of them fill exactly 11.
    EXPECT_STREQ(reinterpret_cast<const char*>(parsed.record.creater_name), c.kept);
  }
}

// The parsers work on the text alone: no tables are loaded here, so table ids go unchecked. The
// counts in the data decide how many fields are needed, so many cases set a count against the
// fields present. A count too large for the record is refused in equipment data (8 ids, 9 slots)
// but reduced in dynamic goods, where 9 becomes 4.
TEST(ItemLinkData, ForeignData) {
  // The pieces end with a comma, so they can be joined by plain addition, and substr(2) or size()
  // - 2 takes away exactly one field.
  const std::string equip0 = "5,a,1,0,100,0,0,";                      // seven fields, no attribute ids
  const std::string equipTail = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,";  // 20 fields after the ids
  const std::string sk = "5,a,4,0,100,0,1,2,3,4,5,6,7,8,";             // 14 fields before the counts
  const std::string skTail = "1,1,1,2,2,2,3,3,3,4,5,6,7,8,";           // attached goods and sums
  // 4294967297 is 2^32 + 1, so as a count it wraps to 1 and the single id 9 is enough. In the same
  // way 4294967497 becomes the table id 201.
  const struct {
    const char* name;
    bool equipment;
    std::string data;
    uint64_t result;  // goods: the table id; equipment: 1 for success
  } cases[] = {
      {"13 fields", true, "5,a,1,0,100,0,0,0,0,0,0,0,0", 0},
      {"type 1 without ids", true, equip0 + equipTail, 1},
      {"type 1 one field short", true, equip0 + equipTail.substr(2), 0},
      {"type 1 with 7 ids", true, "5,a,1,0,100,0,7,1,2,3,4,5,6,7," + equipTail, 1},
      {"type 1 with 8 ids", true, "5,a,1,0,100,0,8,1,2,3,4,5,6,7,8," + equipTail, 0},
      {"a count beyond 32 bits wraps", true, "5,a,1,0,100,0,4294967297,9," + equipTail, 1},
      {"soul-gem with 8 attributes", true, sk + "8,0,1,2,3,4,5,6,7,8," + skTail, 0},
      {"soul-gem with 9 slots", true, sk + "0,9," + Repeat("1,", 27) + skTail, 0},
      {"soul-gem complete", true, sk + "1,1,70,1,2,3," + skTail, 1},
      {"soul-gem short of the last sum", true, sk + "1,1,70,1,2,3," + skTail.substr(0, skTail.size() - 2), 0},
      {"equipment parser on goods", true, "5,a,2,0,100,0,0,0,0,0,0,0,0,0,0,0,0,0,0", 0},
      {"four goods fields", false, "a,200,0,2", 0},
      {"goods", false, "a,200,0,2,5,1,", 200},
      {"goods short", false, "a,200,0,2,5", 0},
      {"mount cut after its name", false, ",201,0,3,小白,", 0},
      {"mount", false, ",201,0,3,小白,4,5,6,1,7,8,9,10,11,12,13,14", 201},
      {"mount name of 14 bytes", false, ",201,0,3,abcdefghijklmn,4,5,6,1,7,8,9,10,11,12,13,14", 201},
      {"mount name of 15 bytes", false, ",201,0,3,abcdefghijklmno,4,5,6,1,7,8,9,10,11,12,13,14", 0},
      {"creator of 30 bytes", false, std::string(30, 'c') + ",200,0,2,5,1", 200},
      {"creator of 31 bytes", false, std::string(31, 'c') + ",200,0,2,5,1", 0},
      {"dynamic count 9 with four pairs", false, ",203,0,6,9,1,1,2,2,3,3,4,4,", 203},
      {"dynamic count 9 with three pairs", false, ",203,0,6,9,1,1,2,2,3,3,", 0},
      {"dynamic count 0", false, ",203,0,6,0,", 203},
      {"gem", false, ",204,0,7,1,2,3,4", 204},
      {"soul-gem goods short", false, ",205,0,8,1,2,3,4,5", 0},
      {"unknown goods type", false, ",206,0,9,1,2,3,4,5,6,7,8,9", 0},
      {"equipment data to the goods parser", false, "5,a,1,0,100,0,0,0,0,0", 0},
      {"non-digits", false, "x,12ab,zz,2,q,-1", 12},
      {"a number beyond 32 bits", false, "x,4294967497,0,2,1,1", 201},
      {"empty", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ITEM_PRO item{};
    if (c.equipment) {
      uint8_t extension[item_pro::kLinkExtensionSize];
      EXPECT_EQ(ParseEquipLinkData(c.data.c_str(), item, extension), c.result != 0);
    } else {
      EXPECT_EQ(ParseGoodsLinkData(c.data.c_str(), item), c.result);
    }
  }
  ITEM_PRO item{};
  // A number is read up to the first character that is no digit: 12ab gives 12, while zz and q
  // give 0.
  EXPECT_EQ(ParseGoodsLinkData("x,12ab,zz,2,q,-1", item), 12u);
  EXPECT_EQ(item.item_flag, 0);
  EXPECT_EQ(item.item_data.normal_goods.stack_count, 0);
  EXPECT_EQ(item.item_data.normal_goods.use_count, 255);  // -1 wraps in its byte
  ASSERT_NE(ParseGoodsLinkData(",203,0,6,9,1,1,2,2,3,3,4,4,", item), 0u);
  // The reduced count is stored, not the 9 of the text, so it agrees with the four pairs that were
  // read.
  EXPECT_EQ(uint32_t(item.item_data.dynamic_goods.node_count), 4u);
  uint8_t extension[item_pro::kLinkExtensionSize];
  EXPECT_FALSE(ParseEquipLinkData(nullptr, item, extension));
  EXPECT_EQ(ParseGoodsLinkData(nullptr, item), 0u);
}

TEST(ItemLinkData, EveryPrefixOfValidDataParsesOnlyWithAllItsFields) {
  ItemTables t;
  LinkTables(t);
  const CHAT_OBJ_COMMON block = AttachedBlock();
  for (const RoundTrip& row : RoundTrips()) {
    SCOPED_TRACE(row.name);
    const std::unique_ptr<ZQItem> item = ItemOf(row.record(), row.withBlock ? &block : nullptr);
    const std::string data = item->GetLinkData();
    // Runs from the empty text to the whole data, both included. A number cut short still counts
    // as a field, 12 cut to 1 for example, so the number of fields decides, not whether the text
    // is complete.
    for (size_t n = 0; n <= data.size(); ++n) {
      const std::string prefix = data.substr(0, n);
      // Heap copies, so a read past the prefix is caught.
      std::unique_ptr<char[]> text(new char[n + 1]);
      std::memcpy(text.get(), prefix.c_str(), n + 1);
      ParsedLink parsed = Parse(item->IsEquip(), text.get());
      EXPECT_EQ(parsed.ok, FieldCount(prefix) >= row.fieldsNeeded) << prefix;
    }
  }
}

TEST(ItemLinkData, SeededFuzzKeepsEveryRecordInBounds) {
  // The seed is fixed and the standard defines the output of this engine, so a failing run can be
  // repeated.
  std::mt19937 random(152);
  const char* pieces[] = {"0", "1", "7", "8", "9", "4294967295", "18446744073709551616", "-1", "张", "\xD5", "\x01",
                          "\x7F", "|", "<", " ", "", "abcdefghijklmnopqrstuvwxyz0123456789"};
  for (int run = 0; run < 4000; ++run) {
    std::string data;
    const int fields = int(random() % 60);
    for (int f = 0; f < fields; ++f) {
      const int parts = int(random() % 3);
      for (int p = 0; p < parts; ++p) data += pieces[random() % std::size(pieces)];
      // Field 2 holds the record type in equipment data. In about half the runs that reach it a
      // digit from 1 to 8 is added, so that more of the data gets past the type check.
      if (f == 2 && random() % 2) data += char('1' + random() % 8);  // a record type
      // About one comma in ten is left out, which joins two fields. The stray byte below starts at
      // 1, since a 0 would end the text early.
      if (random() % 10) data += ',';
      if (random() % 50 == 0) data += char(1 + random() % 255);
    }
    std::unique_ptr<char[]> text(new char[data.size() + 1]);
    std::memcpy(text.get(), data.c_str(), data.size() + 1);
    // Not initialised, so after a successful parse the checks below depend on the parser having
    // written the fields they read.
    ITEM_PRO item;
    uint8_t extension[item_pro::kLinkExtensionSize];
    if (ParseEquipLinkData(text.get(), item, extension)) {
      // strnlen keeps the check itself within the 32 bytes even if the parser wrote no terminator.
      const std::string creator(reinterpret_cast<const char*>(item.creater_name), strnlen(reinterpret_cast<const char*>(item.creater_name), 32));
      EXPECT_LE(creator.size(), 11u);
      // Cutting at the full length gives that length back when the text does not end in half a
      // character.
      EXPECT_EQ(GbkCutLength(creator, creator.size()), creator.size());
      EXPECT_TRUE(item.item_type == 1 || item.item_type == 4);
      EXPECT_LE(item.item_type == 1 ? item.item_data.normal_equip.attribute_num : item.item_data.shikigami_equip.attribute_num, 7);
    }
    if (ParseGoodsLinkData(text.get(), item) != 0) {
      EXPECT_LT(strnlen(reinterpret_cast<const char*>(item.creater_name), 32), 31u);
      if (item.item_type == 3) {
        EXPECT_LT(strnlen(reinterpret_cast<const char*>(item.item_data.mount_goods.name), 16), 15u);
      }
      if (item.item_type == 6) {
        EXPECT_LE(uint32_t(item.item_data.dynamic_goods.node_count), 4u);
      }
    }
  }
}

TEST(ItemLinks, ReceivedLinksMakeTemporaryItemsUnderTheirReason) {
  ItemTables t;
  LinkTables(t);
  ZQItemManager items;
  SetItemManager(&items);
  const CHAT_OBJ_COMMON block = AttachedBlock();
  const std::unique_ptr<ZQItem> shikigami = ItemOf(ShikigamiRecord(), &block);
  const std::string data = shikigami->GetLinkData();
  // Type and reason both matter: the data refused here under reason 32 is accepted under 34 below.
  // Type 5 makes no item.
  EXPECT_EQ(CreateItemFromLink(2, data.c_str(), 32), nullptr);
  EXPECT_EQ(CreateItemFromLink(3, data.c_str(), 31), nullptr);
  EXPECT_EQ(CreateItemFromLink(5, data.c_str(), 31), nullptr);
  ZQItem* received = CreateItemFromLink(2, data.c_str(), 34);
  ASSERT_NE(received, nullptr);
  EXPECT_TRUE(received->HasAddReason(34));
  // The guid 778 in the data is not taken over; the received copy has id 0.
  EXPECT_EQ(received->GetId(), 0u);
  const auto* sk = ZQItemCast<AxShikigamiEquip>(received);
  ASSERT_NE(sk, nullptr);
  EXPECT_EQ(sk->GetAttachedGoods().entries[2].goodsId, 93);
  // In the text 12 stands before 11, so these two values show that the parser undoes the order in
  // which the link writes them.
  EXPECT_EQ(sk->GetAttachedGoods().endurance, 11);
  EXPECT_EQ(sk->GetAttachedGoods().intelligence, 12);

  const std::string goodsData = ItemOf(GoodsRecord())->GetLinkData();
  ZQItem* goods = CreateItemFromLink(3, goodsData.c_str(), 35);
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(goods->GetCount(), 5);
  const uint32_t handle = goods->GetHandle();
  EXPECT_EQ(AxFormatItemLinkString(handle, 2), "<superlink|type=3|text=[药水x2]|data=Cd,200,1,2,5,2,|style=Q3>");
  EXPECT_EQ(AxGetItemLinkString(handle), goods->GetLinkString());
  // 35 is the one reason this item was added under, so removing it ends the item. The goods
  // pointer must not be used after this line; the handle may be, and finds nothing.
  items.RemoveItem(handle, 35);
  EXPECT_EQ(items.Find(handle), nullptr);
  EXPECT_EQ(AxGetItemLinkString(handle), "");
  // The global pointer has to be cleared before the local manager is destroyed. Without a manager
  // even valid data makes no item.
  SetItemManager(nullptr);
  EXPECT_EQ(CreateItemFromLink(3, goodsData.c_str(), 35), nullptr);
}

}  // namespace
