// The item classes: which class and kind each record type and kind code builds, the record
// reads with their clamps, the model's answers and the chat item record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/BuffTestSupport.h"

using namespace itemtest;

namespace {

// Looks at every byte offset rather than aligned ones only, so a value split across fields is
// found too. The memcpy avoids a misaligned read, and writing the bound as at + 4 keeps it from
// wrapping when the object is smaller than four bytes.
bool BytesHold(const void* object, size_t size, uint32_t word) {
  const auto* bytes = static_cast<const uint8_t*>(object);
  for (size_t at = 0; at + 4 <= size; ++at) {
    uint32_t w;
    std::memcpy(&w, bytes + at, 4);
    if (w == word) return true;
  }
  return false;
}

TEST(ItemKinds, RecordTypesAndKindCodesBuildTheirClasses) {
  ItemTables t;
  ZQItemManager items;
  // Record types and kind codes are separate numberings. Type 3 and kind code 5 both build a
  // mount, but the first reports kind 5 and the second kind 11. Kind code 13 likewise reports 14.
  // The expected kind therefore has its own column and cannot be taken from the code.
  const struct {
    const char* source;
    bool fromRecord;
    int32_t code;  // record type or kind
    const char* className;  // null: nothing is built
    int32_t kind;
    bool equipment;
    bool shop;
  } cases[] = {
      {"record", true, 0, nullptr, 0, false, false},
      {"record", true, 1, "GeEquipData", 1, true, false},
      {"record", true, 2, "GeGoodsData", 2, false, false},
      {"record", true, 3, "AxMountGoods", 5, false, false},
      {"record", true, 4, "AxShikigamiEquip", 6, true, false},
      {"record", true, 5, "AxPositionGoods", 7, false, false},
      {"record", true, 6, "GeDynamicItem", 8, false, false},
      {"record", true, 7, "GeGemsData", 12, false, false},
      {"record", true, 8, "AxSKGMGoods", 13, false, false},
      {"record", true, 9, nullptr, 0, false, false},
      {"kind", false, 1, "GeEquipData", 1, true, false},
      {"kind", false, 2, "GeGoodsData", 2, false, false},
      {"kind", false, 3, "AxShopEquip", 3, true, true},
      {"kind", false, 4, "AxShopGoods", 4, false, true},
      {"kind", false, 5, "AxMountGoods", 11, false, false},  // no kind record: no shop part
      {"kind", false, 6, nullptr, 0, false, false},
      {"kind", false, 7, nullptr, 0, false, false},
      {"kind", false, 8, nullptr, 0, false, false},
      {"kind", false, 9, "AxFakeEquip", 9, true, false},
      {"kind", false, 10, "AxShikigamiEquip", 10, true, true},
      {"kind", false, 11, "AxMountGoods", 11, false, false},
      {"kind", false, 12, "GeGemsData", 12, false, false},
      {"kind", false, 13, "AxSKGMGoods", 14, false, true},
      {"kind", false, 14, "AxSKGMGoods", 14, false, true},
      {"kind", false, 15, nullptr, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.code));
    // Each record gets the guid 900 plus its type. Distinct ids keep the items from replacing one
    // another, which the final count depends on, and let the casts after the loop find the
    // equipment as 901 and 904.
    ZQItem* item = c.fromRecord ? items.AddItem(ItemProWriter().Type(uint8_t(c.code)).TypeId(5).Guid(900 + c.code).Record(), 31)
                                : items.CreateItemByKind(c.code, 5, 50);
    if (!c.className) {
      EXPECT_EQ(item, nullptr);
      continue;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetClassInfo()->GetName(), c.className);
    EXPECT_EQ(item->GetKind(), c.kind);
    EXPECT_EQ(item->IsEquip(), c.equipment);
    EXPECT_EQ(item->IsGoods(), !c.equipment);
    EXPECT_EQ(item->IsKindOf(ZQItem::ms_RTTI), true);
    EXPECT_EQ(item->GetLinkType(), c.equipment ? 2 : 3);
    EXPECT_EQ(item->IsShopItem(), c.shop);
    EXPECT_EQ(item->GetId(), c.fromRecord ? uint64_t(900 + c.code) : 0u);
    EXPECT_EQ(item->IsValid(), false);
  }
  EXPECT_EQ(items.CreateItemByKind(1, 0, 50), nullptr);
  EXPECT_EQ(items.CreateItemByKind(2, -3, 50), nullptr);
  const size_t stored = items.GetCount();
  // Eight record types and eleven kind codes built an item. The rows that gave null and the two
  // calls with table ids 0 and -3 must not have left an entry behind.
  EXPECT_EQ(stored, 19u);
  // The checked cast gives null for a class the object does not derive from: 901 is equipment and
  // so no local goods, while 904 is a soul-gem piece that still counts as local equipment.
  EXPECT_EQ(ZQItemCast<AxLocalGoods>(items.Find(items.FindById(901)->GetHandle())), nullptr);
  EXPECT_NE(ZQItemCast<AxLocalEquip>(items.FindById(904)), nullptr);
}

TEST(ItemKinds, GoodsOfATableIdTakeTheirKindFromTheBaseRecord) {
  ItemTables t;
  // The third value of a goods row steers the kind: 13 stays 13, and 1 becomes goods kind 2. Id 33
  // has a mount row besides its goods row. Id 99 has no row, so its kind is 0 and nothing is
  // created.
  t.LoadGoods({{31, "灵石", 13}, {32, "药水", 1}, {33, "坐骑", 4}});
  t.LoadNumbered<AxMountInfoTable>({{33}});
  ZQItemManager items;
  EXPECT_EQ(GoodsKindOfTable(31), 13);
  EXPECT_EQ(GoodsKindOfTable(32), 2);
  EXPECT_EQ(GoodsKindOfTable(99), 0);
  EXPECT_TRUE(IsMountGoodsOfTable(33));
  EXPECT_FALSE(IsMountGoodsOfTable(32));
  ZQItem* gem = items.CreateGoodsByTableId(31);
  ASSERT_NE(gem, nullptr);
  EXPECT_STREQ(gem->GetClassInfo()->GetName(), "AxSKGMGoods");
  EXPECT_TRUE(gem->HasAddReason(ZQItemManager::kReasonCreateGoods));
  ZQItem* potion = items.CreateGoodsByTableId(32);
  ASSERT_NE(potion, nullptr);
  EXPECT_EQ(potion->GetPrimalName(), "药水");
  EXPECT_EQ(potion->GetCount(), 0) << "a table-built GeGoodsData holds no stack";
  EXPECT_EQ(items.CreateGoodsByTableId(99), nullptr);
}

TEST(ItemModel, CreatorNamesAreReadWithinTheirFieldAndAnEndingLeadByteHidesThem) {
  // A name whose last byte is a lead byte without its partner is replaced as a whole: D5 C5 C8
  // leaves C8 alone, while D5 C5 followed by a letter is complete and stays. That literal is
  // written in two pieces because the letter a is a hex digit and would otherwise be read into the
  // escape.
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"张三", "张三"},
      {"abc\xD5", "匿名玩家"},
      {"\xD5\xC5\xC8", "匿名玩家"},
      {"\xD5\xC5" "a", "\xD5\xC5" "a"},
      {std::string(32, 'a'), std::string(32, 'a')},  // no terminator: the field's 32 bytes
      {"", ""},
  };
  for (const auto& c : cases) {
    // The item is built straight from the record, with no manager involved, so the name depends on
    // the creator field only.
    const GeGoodsData item(ItemProWriter().Creator(c.bytes).Goods({}).Record());
    EXPECT_EQ(item.GetCreaterName(), c.shown) << c.bytes;
  }
}

TEST(ItemModel, RecordCountsAreClampedAndElementsOutsideOneToFiveDropped) {
  // Every count here claims more than the record can hold. Nine attributes become 7, and the extra
  // count of 200 still gives only the two ids that were filled in. Of the elements 0, 3 and 6 only
  // 3 lies within one to five. Without the clamps the reads would run past the arrays.
  NORMAL_EQUIP_PRO e{};
  e.attribute_num = 9;
  for (uint32_t i = 0; i < 7; ++i) e.attribute_ids[i] = 100 + i;
  e.extra_attribute_num = 200;
  e.extra_attribute_ids[0] = 7;
  e.extra_attribute_ids[1] = 8;
  e.element_attributes[0] = 0;
  e.element_attributes[1] = 3;
  e.element_attributes[2] = 6;
  const GeEquipData equip(ItemProWriter().Equip(e).Record());
  EXPECT_EQ(equip.GetAttributeNum(), 7);
  EXPECT_EQ(equip.GetAttributeIds().size(), 7u);
  EXPECT_EQ(equip.GetExtraAttributeIds(), (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(equip.GetElementAttributes(), (std::vector<uint32_t>{3}));
  EXPECT_EQ(equip.GetQuality(), 7) << "equipment quality is its attribute count";
  EXPECT_EQ(equip.GetGemIds().size(), 4u);

  SHIKIGAMI_EQUIP_PRO s{};
  // 255 is the largest value the byte can carry, and it is cut to the same seven attributes as for
  // ordinary equipment.
  s.attribute_num = 255;
  EXPECT_EQ(AxShikigamiEquip(ItemProWriter().Shikigami(s).Record()).GetAttributeIds().size(), 7u);

  DYNAMIC_GOODS_PRO d{};
  // The count is cut in the stored record itself, so later code can loop up to node_count without
  // a check of its own.
  d.node_count = 0xFFFFFFFFu;
  EXPECT_EQ(GeDynamicItem(ItemProWriter().Dynamic(d).Record()).GetPro().node_count, 4u);

  MOUNT_GOODS_PRO m{};
  m.color = 6;
  // With all 16 bytes filled there is no terminator to stop at, so the length of the name has to
  // come from the size of the field.
  std::memset(m.name, 'x', sizeof m.name);  // no terminator
  const AxMountGoods mount(ItemProWriter().Mount(m).Record());
  EXPECT_EQ(mount.GetQuality(), 6) << "a mount's quality is its colour";
  EXPECT_EQ(mount.GetMountName(), std::string(16, 'x'));

  // Fewer than 194 bytes is no record.
  const std::vector<uint8_t> bytes = ItemProWriter().Goods({}).Bytes();
  ITEM_PRO record{};
  EXPECT_FALSE(ReadItemPro(bytes.data(), bytes.size() - 1, record));
  EXPECT_TRUE(ReadItemPro(bytes.data(), bytes.size(), record));
}

// The record read is the protocol's: its union members hold what the per-type readers give.
TEST(ItemModel, RecordsReadAreTheProtocolRecords) {
  // The values sit in late array elements such as gems[3] and attribute_ids[6], so a wrong width
  // in an earlier field shifts them and shows. Constants with a different value in each byte also
  // reveal a wrong byte order.
  NORMAL_EQUIP_PRO e{};
  e.gems[3].gem_exp = 0x01020304u;
  e.attribute_ids[6] = 77;
  e.god_id = 0xBEEF;
  const ITEM_PRO equip = ItemProWriter().Guid(0x1122334455667788ull).Creator("ab").Equip(e).Record();
  EXPECT_EQ(equip.item_guid, 0x1122334455667788ull);
  EXPECT_EQ(equip.creater_name[1], 'b');
  EXPECT_EQ(equip.item_data.normal_equip.gems[3].gem_exp, 0x01020304u);
  EXPECT_EQ(equip.item_data.normal_equip.attribute_ids[6], 77u);
  EXPECT_EQ(equip.item_data.normal_equip.god_id, 0xBEEF);

  // Covers what the equipment record does not: a 64-bit field, a nested record and a negative
  // number inside an array element.
  MOUNT_GOODS_PRO m{};
  m.exp = 0x0A0B0C0D0E0F1011ull;
  m.breed_record.timestamp = 99;
  m.foster_value[2].foster_id = -5;
  const ITEM_PRO mount = ItemProWriter().Mount(m).Record();
  EXPECT_EQ(mount.item_data.mount_goods.exp, m.exp);
  EXPECT_EQ(mount.item_data.mount_goods.breed_record.timestamp, 99u);
  EXPECT_EQ(mount.item_data.mount_goods.foster_value[2].foster_id, -5);

  SHIKIGAMI_EQUIP_PRO s{};
  s.sk_spell_slot[7].spell_id = 4242;
  s.absorb_num = -9;
  const ITEM_PRO shikigami = ItemProWriter().Shikigami(s).Record();
  EXPECT_EQ(shikigami.item_data.shikigami_equip.sk_spell_slot[7].spell_id, 4242u);
  EXPECT_EQ(shikigami.item_data.shikigami_equip.absorb_num, -9);

  DYNAMIC_GOODS_PRO d{};
  d.node_list[3].data = 123456;
  EXPECT_EQ(ItemProWriter().Dynamic(d).Record().item_data.dynamic_goods.node_list[3].data, 123456u);
  POSITION_GOODS_PRO p{};
  p.pos_y = 321;
  EXPECT_EQ(ItemProWriter().Position(p).Record().item_data.position_goods.pos_y, 321u);
}

TEST(ItemModel, BindingAnswersFromTheTemplateAndTheBoundFlag) {
  ItemTables t;
  t.LoadGoods({{40, "符", 1, 0, 3}, {41, "令", 1, 0, 2}, {42, "券", 1, 0, 4}});
  t.LoadEquip({{50, "剑", 0, 1, 1, 1, 100, 3}});
  // The mode is the last value of each template row. Mode 3 binds on use, mode 2 on purchase and
  // pickup, mode 4 on purchase only. A set bound flag turns the purchase answer to true as well,
  // which is the sole difference between the two rows for 40.
  const struct {
    int32_t table;
    bool equipment;
    uint8_t flag;
    bool buyBind, useBind, pickBind;
  } cases[] = {
      {40, false, 0, false, true, false}, {40, false, 1, true, true, false}, {41, false, 0, true, false, true},
      {42, false, 0, true, false, false}, {50, true, 1, true, true, false},  {50, true, 0, false, true, false},
  };
  for (const auto& c : cases) {
    ItemProWriter w;
    w.TypeId(uint32_t(c.table)).Flag(c.flag);
    if (c.equipment) w.Equip({});
    else w.Goods({});
    // The static factory stores the item in no manager, so the test owns it and has to release it
    // through the smart pointer.
    std::unique_ptr<ZQItem> item(ZQItemManager::CreateItemFromRecord(w.Record()));
    SCOPED_TRACE(c.table);
    EXPECT_EQ(item->IsBuyBind(), c.buyBind);
    EXPECT_EQ(item->IsUseBind(), c.useBind);
    EXPECT_EQ(item->IsPickBind(), c.pickBind);
    EXPECT_EQ(item->GetMaskedFlags() & 1u, uint32_t(c.flag & 1u)) << "bit 0 of the held word is the bound bit";
  }
  // The first argument is the item kind and picks the table to read: 2 reads the goods row of 41,
  // 6 the equipment row of 50. Where there is no mode to read the answer is 1, not 0.
  EXPECT_EQ(GetItemBindModeOfTable(2, 41), 2);
  EXPECT_EQ(GetItemBindModeOfTable(6, 50), 3);
  EXPECT_EQ(GetItemBindModeOfTable(3, 41), 1) << "shop equipment: no bind mode";
  EXPECT_EQ(GetItemBindModeOfTable(2, 99), 1) << "no row";
  // The same template answers differently by the last argument: 41 is true with 3 and false with 8
  // or 2.
  EXPECT_TRUE(IsBindOnPickupGoods(2, 41, 0, 3));
  EXPECT_FALSE(IsBindOnPickupGoods(2, 41, 0, 8));
  EXPECT_FALSE(IsBindOnPickupGoods(2, 41, 0, 2));
  EXPECT_FALSE(IsBindOnPickupGoods(2, 40, 0, 5));
}

// The raw bytes of the object are searched for the plain values after each is set. The words are
// large and distinctive because a small one could turn up by chance in another field. That is why
// the initial flag value 1 is checked through IsBound only.
TEST(ItemModel, FlagsExpireTimeAndSlotAreNeverHeldInTheClear) {
  GeGoodsData item(ItemProWriter().Flag(1).Expire(0x5EEDBEEFu).Goods({}).Record());
  item.SetSlot(0x0BADF00D);
  EXPECT_EQ(item.GetSlot(), 0x0BADF00D);
  EXPECT_EQ(item.GetExpireTime(), 0x5EEDBEEFu);
  EXPECT_TRUE(item.IsBound());
  EXPECT_FALSE(BytesHold(&item, sizeof item, 0x0BADF00Du));
  EXPECT_FALSE(BytesHold(&item, sizeof item, 0x5EEDBEEFu));
  item.SetFlags(0x0F0F0F03u);
  EXPECT_FALSE(BytesHold(&item, sizeof item, 0x0F0F0F03u));
  // An item built from a table id has no record to take these fields from, and its slot must read
  // as -1 because 0 could be a real slot.
  const GeGoodsData fresh(1);
  EXPECT_EQ(fresh.GetSlot(), -1);
  EXPECT_EQ(fresh.GetFlags(), 0u);
}

TEST(ItemModel, UseTestsReadThePlayerTheTemplateAndTheUseRecord) {
  ItemTables t;
  // The value before the use record id is the use type: 1 for the token, 2 for the odds and ends,
  // 3 for the pill. Only type 1 leads CanBeUsed on to the player's prestige, which is why the
  // three items answer differently.
  GoodsRow prestige{60, "令牌", 1, 0, 1, 1, 10, 1, 600, 2};
  prestige.conditions[0][0] = 6;
  prestige.conditions[0][1] = 1;  // prestige kind 1, at least 100, at most 500
  prestige.conditions[0][2] = 100;
  prestige.conditions[0][3] = 500;
  GoodsRow buff{61, "丹", 1, 0, 1, 1, 0, 3, 601};
  // The pill's condition sits in the second entry, so CheckUseEffect has to look beyond the first.
  // Type 5 with 77 in the last place is met when the player carries buff 77.
  buff.conditions[1][0] = 5;
  buff.conditions[1][3] = 77;
  t.LoadGoods({prestige, buff, {62, "杂物", 1, 0, 1, 1, 99, 2}});
  t.LoadEquip({{70, "刀", 2, 1, 1, 1, 100, 1, 20}, {71, "袍", 5, 1, 1, 1, 100, 1, 40}});
  const GeGoodsData token(60), pill(61), misc(62);
  const GeEquipData blade(70), robe(71);
  EXPECT_FALSE(token.CanBeUsed()) << "no main player";

  // The reference is to the player the items consult, so each setter below changes the next answer
  // without building the items again. It starts with career 2 at level 30, which fits the blade
  // (career 2, level 20) but not the robe (level 40).
  GeBaseInfoData& player = t.MainPlayer(2, 30);
  EXPECT_TRUE(misc.CanBeUsed()) << "use type not 1: no further test";
  EXPECT_TRUE(blade.CanBeUsed());
  EXPECT_FALSE(robe.CanBeUsed()) << "level 40 needed";
  player.SetCareer(3);
  EXPECT_FALSE(blade.CanBeUsed()) << "another career's blade";
  player.SetLevel(45);
  EXPECT_TRUE(robe.CanBeUsed()) << "vocation 5 suits every career";

  // Career 2 is restored first because the token's use record asks for it. Only then does the loop
  // test prestige alone, and it shows that both bounds, 100 and 500, are included.
  player.SetCareer(2);
  for (const auto& [value, usable] : std::vector<std::pair<int32_t, bool>>{{99, false}, {100, true}, {500, true}, {501, false}}) {
    player.SetPrestigeValues(1, value, 0);
    EXPECT_EQ(token.CanBeUsed(), usable) << value;
  }
  player.SetCareer(1);
  EXPECT_FALSE(token.CanBeUsed()) << "the use record wants career 2";

  EXPECT_FALSE(pill.CheckUseEffect());
  bufftest::BuffTableScope buffs;
  // The template of buff 77 is entered before the player receives the buff.
  buffs.Add(77);
  player.AddBuff(bufftest::MakeBuff(77, 1));
  EXPECT_TRUE(pill.CheckUseEffect());
  EXPECT_FALSE(misc.CheckUseEffect());
  ZQItemHooks hooks;
  // The hook makes the check succeed even for an item with no matching condition, as the same call
  // without the hook was false just above.
  hooks.mainPlayerInSpecialState = [] { return true; };
  SetItemHooks(hooks);
  EXPECT_TRUE(misc.CheckUseEffect());
  // The hooks are global. Left in place, they would make CheckUseEffect true in the tests that run
  // later.
  SetItemHooks({});
}

TEST(ItemModel, TheChatBlockIsReadWithinItsSizeAndOnlySoulGemEquipmentTakesIt) {
  std::vector<uint8_t> data(128, 0);
  // Lays out three entries of 12 bytes: id, latent value, then an active byte. Entry 2 starts at
  // byte 24 and holds 502, 14 and 0. The five attributes follow from byte 36, so the block ends at
  // 56.
  for (int i = 0; i < 3; ++i) {
    PutLeU32(data.data(), 12 * i, uint32_t(500 + i));
    PutLeU32(data.data(), 12 * i + 4, uint32_t(7 * i));
    data[12 * i + 8] = uint8_t(i & 1);
  }
  for (int i = 0; i < 5; ++i) PutLeU32(data.data(), 36 + 4 * i, uint32_t(10 + i));
  data[56] = 0xEE;  // past the attached block: not taken
  ItemProWriter w;
  w.Guid(77).Shikigami({});
  ITEM_PRO record{};
  CHAT_OBJ_COMMON block{};
  // The declared length comes from the data and is checked against the 128 bytes the block can
  // hold. It is signed, so -1 has to be refused as well and not taken for a huge size.
  for (int32_t length : {-1, 129, 4096}) {
    const std::vector<uint8_t> bytes = w.ChatBytes(1, length, data);
    EXPECT_FALSE(ReadChatItemRecord(bytes.data(), bytes.size(), record, block)) << length;
  }
  std::vector<uint8_t> bytes = w.ChatBytes(1, 56, data);
  // The length field itself is valid here, but one byte of the announced data is absent, so the
  // size of the buffer must be checked too.
  EXPECT_FALSE(ReadChatItemRecord(bytes.data(), bytes.size() - 1, record, block));
  ASSERT_TRUE(ReadChatItemRecord(bytes.data(), bytes.size(), record, block));

  ZQItemManager items;
  auto* equip = ZQItemCast<AxShikigamiEquip>(items.AddItemWithExtra(record, block, 31));
  ASSERT_NE(equip, nullptr);
  const AxAttachedGoods& a = equip->GetAttachedGoods();
  EXPECT_EQ(a.entries[2].goodsId, 502);
  EXPECT_EQ(a.entries[2].latentValue, 14);
  EXPECT_TRUE(a.entries[1].active);
  EXPECT_FALSE(a.entries[2].active);
  EXPECT_EQ((std::vector<int32_t>{a.strength, a.endurance, a.intelligence, a.spirit, a.luck}),
            (std::vector<int32_t>{10, 11, 12, 13, 14}));

  // The data bytes are still those accepted above. Only the type changes, which proves that it
  // decides whether they are applied.
  block.type = 0;
  AxShikigamiEquip other(record);
  other.SetExtraInfo(block);
  EXPECT_EQ(other.GetAttachedGoods().entries[0].goodsId, 0) << "block type 0 carries nothing";
}

TEST(ItemModel, ACopyOwnsItsShopPartAndKeepsEveryField) {
  ItemTables t;
  t.LoadGoods({{80, "礼包", 1, 3}});
  AxShopGoods shop(80);
  shop.GetShopItem()->SetExtraInfo("限时");
  shop.SetSlot(9);
  // The clone needs a shop part of its own. With a shared pointer both items would lead to one
  // object, and the change of the text made on the source below would show in the copy.
  std::unique_ptr<ZQItem> copy(shop.Clone());
  ASSERT_NE(copy->GetShopItem(), nullptr);
  EXPECT_NE(copy->GetShopItem(), shop.GetShopItem());
  EXPECT_EQ(copy->GetShopItem()->GetExtraInfo(), "限时");
  EXPECT_EQ(copy->GetSlot(), 9);
  EXPECT_EQ(copy->GetQuality(), 3);
  EXPECT_EQ(copy->GetKind(), ZQItem::kShopGoods);
  shop.GetShopItem()->SetExtraInfo("");
  EXPECT_EQ(copy->GetShopItem()->GetExtraInfo(), "限时");
}

// Equipment quality is the attribute count, but only with a prefix: five attributes give 0 without
// one and 5 with one. A gem takes the 4 of its template row. A record of type 0 gets 0 even though
// template 90 exists.
TEST(ItemModel, RecordQualityOfChatRecords) {
  ItemTables t;
  t.LoadGoods({{90, "石", 1, 4}});
  NORMAL_EQUIP_PRO e{};
  e.attribute_num = 5;
  EXPECT_EQ(GetRecordQuality(ItemProWriter().Equip(e).Record()), 0) << "no prefix";
  e.prefix_id = 3;
  EXPECT_EQ(GetRecordQuality(ItemProWriter().Equip(e).Record()), 5);
  EXPECT_EQ(GetRecordQuality(ItemProWriter().TypeId(90).Gem({}).Record()), 4);
  EXPECT_EQ(GetRecordQuality(ItemProWriter().TypeId(90).Record()), 0) << "type 0";
}

}  // namespace

namespace {

TEST(ItemModel, DynamicGoodsNameTheirAwardsFromTheNearestVariantBelow) {
  ItemTables t;
  RecordingScriptModule scripts;
  // The stub gives one name for every attribute, so the names in the cases only show that the
  // script was asked. The check of the first argument at the end proves that the attribute id, 11,
  // was passed.
  scripts.Recorder().Define("AxGetDynamicGoodsTipsName", "'攻击'");
  // A row is the goods id, its variant, then pairs of attribute and value. With data 4 the
  // variants 2 and 5 exist, and 2 is the nearest not above it. With data 1 none qualifies, and the
  // row of goods 71 must not be used instead.
  t.LoadNumbered<AxDynamicGoodsTable>({{70, 2, 11, 100, 0, 5, 12, 200}, {70, 5, 13, 300}, {71, 1, 14, 400}});
  const struct {
    uint8_t type;
    uint32_t data;
    std::vector<std::pair<std::string, int32_t>> tips;
  } cases[] = {
      {1, 4, {{"攻击", 100}, {"攻击", 200}}},  // variant 2; the unused pair is left out
      {1, 0xFFFFFFFFu, {{"攻击", 300}}},      // the search is bounded by the rows
      {1, 1, {}},
      {2, 4, {}},
  };
  for (const auto& c : cases) {
    DYNAMIC_GOODS_PRO d{};
    d.node_count = 1;
    d.node_list[0] = {c.type, c.data};
    const GeDynamicItem item(ItemProWriter().TypeId(70).Dynamic(d).Record());
    EXPECT_EQ(item.GetTipsAttributes(), c.tips) << c.data;
  }
  const auto calls = scripts.Recorder().Calls("AxGetDynamicGoodsTipsName");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].args[0].number, 11);
}

TEST(ItemModel, MountsOfATableIdTakeTheirRowsAndShowRefineStars) {
  ItemTables t;
  // Columns are written by byte offset. Kind 7 leads to kind 8, whose next id of 0 marks the end
  // of the chain.
  auto kinds = tabletest::StoredTables::Writer<AxMountKindTable>();
  for (auto [id, name, next] : std::vector<std::tuple<int32_t, const char*, int32_t>>{{7, "龙", 8}, {8, "神龙", 0}}) {
    const size_t r = kinds.AddRecord();
    kinds.PutI32(r, 0, id);
    kinds.PutI32(r, 4, 3);  // species
    kinds.PutText(r, 8, name);
    kinds.PutI32(r, 16, 1);  // the next refine slot
    kinds.PutI32(r, 20, 2);  // the highest
    kinds.PutI32(r, 24, next);
  }
  t.tables.Load<AxMountKindTable>(kinds);
  auto infos = tabletest::StoredTables::Writer<AxMountInfoTable>();
  const size_t r = infos.AddRecord();
  // The mount row names kind 7 at offset 4. Speed 55, quality 5 and use level 20 come from this
  // row, while the species 3 expected below is found only in the kind row, so both tables must be
  // joined.
  for (auto [at, value] : std::vector<std::pair<uint32_t, int32_t>>{
           {0, 900}, {4, 7}, {8, 55}, {12, 9}, {16, 4}, {20, 3}, {24, 2}, {28, 1}, {32, 5}, {36, 20}})
    infos.PutI32(r, at, value);
  infos.PutText(r, 48, "赤兔");
  t.tables.Load<AxMountInfoTable>(infos);

  AxMountGoods mount(900);
  EXPECT_EQ(mount.GetKind(), ZQItem::kMountTable);
  EXPECT_TRUE(mount.IsShopItem());
  EXPECT_EQ(mount.GetPro().speed, 55);
  EXPECT_EQ(mount.GetPro().species, 3);
  EXPECT_EQ(mount.GetQuality(), 5);
  EXPECT_EQ(mount.GetUseLevel(), 20);
  EXPECT_EQ(mount.GetMountName(), "赤兔");
  EXPECT_EQ(mount.GetKindName(), "龙");
  EXPECT_EQ(mount.GetNextKindName(), "神龙");
  // The number of stars is the refine limit. The second star is green in both mounts of this test,
  // matching the next refine slot 1 of their kinds, and the closing empty style ends the
  // colouring.
  EXPECT_EQ(mount.GetRefineStars(),
            "<style|value=V5_Glob_TextLabel_Left>☆<style|value=V5_Glob_TextLabel_Green_Left>☆"
            "<style|value=V5_Glob_TextTitle_01_Left>☆<style|value=>");
  EXPECT_FALSE(mount.CanBeUsed()) << "no main player";
  // Level 20 equals the use level exactly, so the comparison must include the bound.
  t.MainPlayer(0, 20);
  EXPECT_TRUE(mount.CanBeUsed());

  // Built from a record, the mount takes its kind from kind_id, although table id 901 has no row.
  // A limit of 2 with one refinement done gives one filled and one hollow star, and a limit of 0
  // gives a text in place of stars.
  MOUNT_GOODS_PRO m{};
  m.kind_id = 8;
  m.refine_limit = 2;
  m.refine_count = 1;
  const AxMountGoods top(ItemProWriter().TypeId(901).Mount(m).Record());
  EXPECT_EQ(top.GetNextKindName(), "E_STRING_MOUNT_HIGHEST_KIND");
  EXPECT_EQ(top.GetRefineStars(),
            "<style|value=V5_Glob_TextLabel_Left>★<style|value=V5_Glob_TextLabel_Green_Left>☆<style|value=>");
  EXPECT_FALSE(top.IsShopItem());
  m.refine_limit = 0;
  EXPECT_EQ(AxMountGoods(ItemProWriter().Mount(m).Record()).GetRefineStars(), "E_STRING_MOUNT_CANT_REFINE");
  const AxMountGoods unknown(999);
  EXPECT_FALSE(unknown.IsShopItem()) << "no kind record: no shop part";
  EXPECT_EQ(unknown.GetPro().speed, 0);
}

TEST(ItemModel, AMountIsAtItsKindsLevelLimitOnlyWithAKindRecord) {
  ItemTables t;
  EXPECT_EQ(GetMountKindTable(), nullptr) << "not loaded";
  EXPECT_EQ(GetNpcAppearanceTable(), nullptr);
  // The table is loaded without rows. The getter tells not loaded from loaded, so an empty table
  // still gives a pointer.
  t.tables.Load<AxNPCAppearConTable>(tabletest::StoredTables::Writer<AxNPCAppearConTable>());
  EXPECT_NE(GetNpcAppearanceTable(), nullptr);
  auto kinds = tabletest::StoredTables::Writer<AxMountKindTable>();
  const size_t r = kinds.AddRecord();
  kinds.PutI32(r, 0, 7);
  kinds.PutI32(r, 12, 30);  // the level limit
  t.tables.Load<AxMountKindTable>(kinds);
  ASSERT_NE(GetMountKindTable(), nullptr);
  // The level has to equal the limit: 31 is past 30 and is not at it. The last row guards a
  // missing kind, because a limit read as 0 would make a level 0 mount match.
  const struct {
    uint16_t kind;
    uint8_t level;
    bool atLimit;
  } cases[] = {{7, 30, true}, {7, 29, false}, {7, 31, false}, {8, 30, false}, {8, 0, false}};
  for (const auto& c : cases) {
    MOUNT_GOODS_PRO m{};
    m.kind_id = c.kind;
    m.level = c.level;
    EXPECT_EQ(AxMountGoods(ItemProWriter().TypeId(901).Mount(m).Record()).IsAtKindLevelLimit(), c.atLimit)
        << c.kind << "/" << int(c.level);
  }
}

}  // namespace

namespace {

TEST(ItemModel, AttachedGoodsFillOpenSlotsOfTheirOwnPart) {
  ItemTables t;
  // Slot 0 opens at level 10, slot 1 at 40, slot 2 never.
  t.LoadNumbered<AxSKGMGoodsSlotMinLevelConfigTable>({{0, 600, 10}, {1, 600, 40}, {2, 600, 0}});
  // Goods 701 fits part 0, 702 part 1, 703 part 2, 704 part 1; their initial attributes.
  t.LoadNumbered<AxSKGMGoodsTable>({{701, 0, 801}, {702, 1, 801}, {703, 2, 801}, {704, 1, 801}});
  t.LoadNumbered<AxSKGMGoodsInitAttrTable>({{801, 1, 2, 3, 4, 5}});
  SHIKIGAMI_EQUIP_PRO s{};
  // Level 30 lies between the two opening levels, so slot 0 (10) is open and slot 1 (40) is
  // closed. A level of 0 means never, which must not be mistaken for open to everyone.
  s.sk_level = 30;
  AxShikigamiEquip equip(ItemProWriter().TypeId(600).Shikigami(s).Record());
  EXPECT_EQ(equip.GetAttributeLevel(), 30) << "no soul-gem record: sk_level";
  const int32_t goods[3] = {701, 702, 703};
  // The result is the number of goods attached. 702 and 703 belong to the right parts and fail
  // only because their slots are closed, so the totals are the five initial attributes of 701
  // alone.
  EXPECT_EQ(equip.SetAttachedGoods(goods), 1);
  const AxAttachedGoods& a = equip.GetAttachedGoods();
  EXPECT_EQ(a.entries[0].goodsId, 701);
  EXPECT_EQ(a.entries[1].goodsId, 0) << "slot 1 opens at 40";
  EXPECT_EQ((std::vector<int32_t>{a.strength, a.endurance, a.intelligence, a.spirit, a.luck}),
            (std::vector<int32_t>{1, 2, 3, 4, 5}));
  // Goods 704 belongs to part 1 but is offered to the open slot 0, so only the part can refuse it.
  // The totals start afresh with each call, which is why the strength of 1 from before is gone.
  const int32_t wrongPart[3] = {704, 0, 0};
  EXPECT_EQ(equip.SetAttachedGoods(wrongPart), 0);
  EXPECT_EQ(equip.GetAttachedGoods().strength, 0);
  EXPECT_EQ(equip.RefreshAttachedGoods(), 0) << "no main player";
}

}  // namespace

namespace {

TEST(ItemModel, GoodsRecordQueriesReadTheUseRecordWithinItsEntries) {
  ItemTables t;
  GoodsRow scroll{90, "卷轴", 1, 0, 1, 1, 0, 2, 900};
  scroll.conditions[0][0] = 3;
  scroll.conditions[0][1] = 11;
  scroll.conditions[0][2] = 12;
  scroll.conditions[1][0] = 5;
  // The four numbers form two pairs: pair 1 is made of elements 2 and 3, hence 23 and 24. A pair 2
  // would begin past the end of the array and is refused.
  scroll.confirm[0] = 21;
  scroll.confirm[1] = 22;
  scroll.confirm[2] = 23;
  scroll.confirm[3] = 24;
  t.LoadGoods({scroll, {91, "无用", 1}});
  const GeGoodsData item(90), plain(91), unknown(92);
  EXPECT_EQ(item.GetPositionState(0), 3);
  EXPECT_EQ(item.GetPositionState(1), 0) << "type 5 is no position";
  EXPECT_EQ(item.GetPositionState(2), 0) << "only the first two entries";
  // The outputs start at -1, a value no row here holds, so a call that claims success without
  // writing them is noticed.
  int32_t a = -1, b = -1;
  ASSERT_TRUE(item.GetPositionValues(0, a, b));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(11, 12));
  EXPECT_FALSE(item.GetPositionValues(1, a, b));
  ASSERT_TRUE(item.GetConfirmPair(1, a, b));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(23, 24));
  EXPECT_FALSE(item.GetConfirmPair(2, a, b));
  EXPECT_FALSE(plain.GetConfirmPair(0, a, b)) << "no use record";
  // A missing row reads as use type 0, yet asking whether the type is 0 is false. Code that must
  // tell a real type 0 from an unknown item has to use IsUseType.
  EXPECT_EQ(unknown.GetUseType(), 0);
  EXPECT_FALSE(unknown.IsUseType(0)) << "no goods entry: false";

  // Soul-gem goods 705 merge in group 9: the first step whose threshold reaches the level.
  t.LoadNumbered<AxSKGMGoodsTable>({{705, 0, 801, 0, 9}});
  // After the group and three cost columns come steps of a threshold and two values: 10, 1, 2 and
  // then 20, 3, 4. Level 15 is past the first threshold and takes the second step. Level 30 is
  // past both and gets an empty step.
  t.LoadNumbered<AxSKGMGoodsMergeConfigTable>({{9, 0, 0, 0, 10, 1, 2, 20, 3, 4}});
  const AxSKGMGoods gem(705);
  EXPECT_EQ(gem.GetMergeAttrConfig(15), (AxSKGMMergeStep{20, 3, 4}));
  EXPECT_EQ(gem.GetMergeAttrConfig(30), AxSKGMMergeStep{});
  EXPECT_EQ(AxSKGMGoods(706).GetMergeAttrConfig(5), AxSKGMMergeStep{}) << "no goods record";
  // Part 0 is a real part, so goods without a record answer -1.
  EXPECT_EQ(AxSKGMGoods(706).GetPart(), -1);
}

}  // namespace

namespace {

TEST(ItemModel, SoulGemGoodsProfileTextAndMergeCostComeFromTheirRows) {
  ItemTables t;
  auto goods = tabletest::StoredTables::Writer<AxSKGMGoodsTable>();
  for (auto [id, group, quality] : std::vector<std::tuple<int32_t, int32_t, const char*>>{
           {705, 9, "三品"}, {706, 8, ""}}) {
    // Written by offset because the row holds a text: the merge group is at 16 and the quality
    // text at 24.
    const size_t r = goods.AddRecord();
    goods.PutI32(r, 0, id);
    goods.PutI32(r, 16, group);
    goods.PutText(r, 24, quality);
  }
  t.tables.Load<AxSKGMGoodsTable>(goods);
  // Group 9: material 7, money kind 2, amount 500.
  t.LoadNumbered<AxSKGMGoodsMergeConfigTable>({{9, 7, 2, 500, 10, 1, 2}});
  struct Case {
    int32_t id;
    const char* quality;
    AxSKGMGoods::MergeCost cost;
  } cases[] = {
      {705, "三品", {7, 2, 500}},
      {706, "", {}},   // no merge row for group 8
      {707, "", {}},   // no goods record
  };
  for (const Case& c : cases) {
    const AxSKGMGoods gem(c.id);
    EXPECT_EQ(gem.GetQualityLevel(), c.quality) << c.id;
    EXPECT_EQ(gem.GetMergeCost(), c.cost) << c.id;
  }
  EXPECT_EQ(AxSKGMGoods(705).GetMergeAttrConfig(5), (AxSKGMMergeStep{10, 1, 2})) << "steps stay after the cost";
}

TEST(ItemModel, SoulGemEquipmentNamesTheMatrixOfItsGems) {
  ItemTables t;
  // The last value of each equipment row is the only difference that matters here: 600 has holes
  // and 601 has none.
  t.LoadEquip({{600, "魂玉", 0, 17, 1, 1, 100, 1, 0, 1}, {601, "无孔", 0, 17, 1, 1, 100, 1, 0, 0}});
  auto matrices = tabletest::StoredTables::Writer<AxMatrixTable>();
  for (auto [gem, name, durability] : std::vector<std::tuple<int32_t, const char*, int32_t>>{
           {11, "青龙阵", 300}, {12, "白虎阵", 400}}) {
    const size_t r = matrices.AddRecord();
    // The rows hold gems 11 to 14 and 12 to 15, which overlap in three ids. A match on some of the
    // gems would therefore pick the wrong row, and only all four in order decide.
    for (uint32_t i = 0; i < 4; ++i) matrices.PutI32(r, 4 + 4 * i, gem + int32_t(i));
    matrices.PutI32(r, 40, durability);
    matrices.PutText(r, 44, name);
  }
  t.tables.Load<AxMatrixTable>(matrices);
  struct Case {
    int32_t tableId;
    uint32_t firstGem;
    const char* name;
    int32_t durability;
  } cases[] = {
      {600, 12, "白虎阵", 400},
      {600, 11, "青龙阵", 300},
      {600, 13, "", 0},  // no row has these gems
      {601, 12, "", 0},  // no holes: no matrix looked for
  };
  for (const Case& c : cases) {
    SHIKIGAMI_EQUIP_PRO s{};
    // The four gems follow on from the first, so 12 gives 12 to 15, the second row. With 13 the
    // ids are 13 to 16, three of which occur in that row, and there must still be no match.
    for (uint32_t i = 0; i < 4; ++i) s.gemmy_ids[i] = c.firstGem + i;
    const AxShikigamiEquip equip(ItemProWriter().TypeId(c.tableId).Shikigami(s).Record());
    EXPECT_EQ(equip.GetMatrixName(), c.name) << c.tableId << " " << c.firstGem;
    EXPECT_EQ(equip.GetMatrixMaxDurability(), c.durability) << c.tableId << " " << c.firstGem;
  }
}

TEST(ItemModel, MountFosterEntriesAnswerTheirRowsByListIndex) {
  ItemTables t;
  auto fosters = tabletest::StoredTables::Writer<AxMountFosterTable>();
  for (auto [id, name, text1, text2] : std::vector<std::tuple<int32_t, const char*, const char*, const char*>>{
           {31, "驯马师", "说明甲", "图标甲"}, {32, "牧人", "说明乙", ""}}) {
    const size_t r = fosters.AddRecord();
    fosters.PutI32(r, 0, id);
    fosters.PutText(r, 4, name);
    fosters.PutText(r, 8, text1);
    fosters.PutText(r, 12, text2);
    // Nine numbers form three rewards of three. Each value names its row and column: 3107 is row
    // 31, column 7, which makes a wrong offset easy to read from a failure.
    for (uint32_t k = 0; k < 9; ++k) fosters.PutI32(r, 16 + 4 * k, id * 100 + int32_t(k));
  }
  t.tables.Load<AxMountFosterTable>(fosters);
  MOUNT_GOODS_PRO m{};
  // 32 (done), 0 (none), 99 (no row) and 31: the list holds 32 then 31.
  m.foster_value[0].foster_id = 32;
  m.foster_value[0].is_done = 1;
  m.foster_value[1].foster_id = 99;
  m.foster_value[2].foster_id = 31;
  const AxMountGoods mount(ItemProWriter().Mount(m).Record());
  // The list is packed, so its index is not the index in the record: foster 31 sits in element 2
  // there but is entry 1 here, because 99 has no row. The methods below all take the list index.
  ASSERT_EQ(mount.GetFosterList().size(), 2u);
  EXPECT_EQ(mount.GetDoneFosterCount(), 1);
  // The two last rows ask for entries just past and just before the list. An index out of range
  // must give zero, false and empty text, not a read outside the list.
  struct Case {
    int32_t entry;
    int32_t id;
    bool done;
    const char* name;
    const char* text1;
    const char* text2;
  } cases[] = {
      {0, 32, true, "牧人", "说明乙", ""},
      {1, 31, false, "驯马师", "说明甲", "图标甲"},
      {2, 0, false, "", "", ""},
      {-1, 0, false, "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mount.GetFosterId(c.entry), c.id) << c.entry;
    EXPECT_EQ(mount.IsFosterDone(c.entry), c.done) << c.entry;
    EXPECT_EQ(mount.GetFosterName(c.entry), c.name) << c.entry;
    EXPECT_EQ(mount.GetFosterText(c.entry, 0), c.text1) << c.entry;
    EXPECT_EQ(mount.GetFosterText(c.entry, 1), c.text2) << c.entry;
  }
  EXPECT_EQ(mount.GetFosterText(0, 2), "") << "two texts only";
  using Reward = AxMountGoods::FosterReward;
  EXPECT_EQ(mount.GetFosterReward(0, 0), (Reward{3200, 3201, 3202}));
  // Entry 1 is foster 31, and reward 2 starts at column 6, giving 3106 to 3108. Reward 3 would
  // start after the ninth number, so it is answered with an empty reward.
  EXPECT_EQ(mount.GetFosterReward(1, 2), (Reward{3106, 3107, 3108}));
  EXPECT_EQ(mount.GetFosterReward(1, 3), Reward{}) << "three rewards only";
  EXPECT_EQ(mount.GetFosterReward(-1, 0), Reward{});
  EXPECT_EQ(mount.GetFosterReward(2, 0), Reward{});
  // The list is built when a mount is made from a record. The copy constructor has to carry it
  // over, or the copy would answer every foster question as empty.
  const AxMountGoods copy(mount);
  EXPECT_EQ(copy.GetFosterName(1), "驯马师") << "a copy keeps its list";
}

}  // namespace
