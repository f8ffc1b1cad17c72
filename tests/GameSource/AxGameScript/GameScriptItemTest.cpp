// The item queries, bag scans and equipment moves as scripts call them on the script test world's
// host: a bag of mixed items built from server records (a sword and a ring worn, a second ring,
// herbs in two stacks, a stone in the material bag, a rose, a gem and soul-gem goods carried),
// goods, equipment, suit, gem and curve tables written in code, and the requests the moves send.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportBag.h"
#include "GameSource/AxGameScript/export/AxExportItem.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/AxEquipSplitSupport.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "lua.h"
#include "net/NetSystem.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"

namespace gamescriptitem {

using namespace scriptworld;
using Bytes = std::vector<uint8_t>;

// These ids tie the tables to the items: kGem is both a goods row and the key of the enchase row,
// so the gem set in the sword (gem_id 601) and the gem carried in the bag find the same bonus. The
// tests use 4242 and 999999 as ids that match nothing, so a new constant must stay clear of them.
constexpr int32_t kHerb = 501, kStone = 502, kRose = 503, kGem = 601, kSoulGoods = 701;
// LoadTables gives these three the parts 1, 9 and 12, which are also the bag slots where the tests
// put the worn pieces.
constexpr int32_t kSword = 1001, kRing = 1009, kCharm = 1012;
// Soul-gem goods of part 1 (horn) by their row; the second kind has no row.
constexpr int32_t kSoulGoodsPart = 1, kSoulGoodsWithoutRow = 702;
// kSuit is the key of the suit row and the sword's set_id. kGemGroup joins two tables: the enchase
// row names group 4, and the curve row is stored under 4.
constexpr int32_t kSuit = 30, kGemGroup = 4;
// Append-attribute rows: attribute type 5 (shown), type 40 (outside 2..36, skipped).
constexpr int32_t kParamStrength = 41, kParamOutOfRange = 42;
// Top of the gem curve (its fifteenth threshold).
constexpr int32_t kTopExp = 1500;

// One script check. The code is a Lua chunk that returns a single value; expected is the whole
// text LuaEvalOn gives back, "ok:" and the value, or "err:" and the full message.
struct Case {
  std::string code;
  std::string expected;
};

// Each test gets a fresh bag, item set and script host. Scripts and C++ calls name items by
// handle, so the fixture keeps handles, not pointers. A move only sends a request and leaves the
// bag as it was: three strips in a row can all aim at slot 21. A test that needs a changed bag
// changes it itself with ClearSlot or Add.
class GameScriptItems : public ::testing::Test {
protected:
  // The steps run from tables to script module to bag to items. The two Clear calls come last, so
  // that whatever the setup caused is not counted among a test's requests and script calls.
  void SetUp() override {
    LoadTables();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    // The short global G stands for the module table in the script snippets. It is an ASSERT
    // because without it each later script check would fail for the same reason.
    ASSERT_EQ(LuaEvalOn(L(), "G = GameScript return true"), "ok:true");
    // The fixture keeps a plain pointer and never deletes the bag. The storage holds it under
    // category 6 and the player's key, and TearDown must use the same pair to take it out.
    bag = new GeBagInfoData();
    GetDataStorage()->Add(6, kSelf, bag);
    // The size block is a run of little-endian 32-bit counts addressed by byte offset, zero
    // wherever nothing is written. With 10 at offset 8 the goods bag covers slots 20 to 29, so
    // slot 30 is no longer a goods place.
    Bytes sizes(GeBagInfoData::kBagInfoSize, 0);
    PutLeU32(sizes.data(), 8, 10);   // goods bag: 10 open slots (20..29)
    PutLeU32(sizes.data(), 12, 40);  // materials bag
    PutLeU32(sizes.data(), 40, 96);
    bag->SetSizes(sizes.data(), sizes.size());
    // The sword carries one value for each equipment query. Its set_id leads to the suit row,
    // durability 80 is read against the row's maximum of 100, and valid_slot_num 1 opens the one
    // hole that holds the gem.
    NORMAL_EQUIP_PRO sword{};
    sword.set_id = kSuit, sword.durability = 80, sword.attribute_num = 3, sword.enhance_level = 2;
    // Two element values are stored while the suit row has a single element entry. Reading index 1
    // must therefore give 0 and not the stored 3, which shows that the table limits the read.
    sword.element_attributes[0] = 2, sword.element_attributes[1] = 3;
    sword.gems[0].gem_id = kGem, sword.gems[0].gem_exp = 40, sword.valid_slot_num = 1;
    sword.attribute_ids[0] = kParamStrength, sword.attribute_ids[1] = kParamOutOfRange;
    // The local record has the same name as the member, hence this->. Without it the returned
    // handle would be assigned to the record and not to the member.
    this->sword = Add(ItemProWriter().Guid(11).TypeId(kSword).Equip(sword), 1);
    NORMAL_EQUIP_PRO ring{};
    ring.durability = 30;
    ringWorn = Add(ItemProWriter().Guid(12).TypeId(kRing).Equip(ring), 9);
    // The same ring type once worn and once carried: the count by type covers both and gives 2,
    // and the carried one is the candidate for the free ring slot 10. AxIsBodyEquip must tell the
    // two apart by slot.
    ringCarried = Add(ItemProWriter().Guid(13).TypeId(kRing).Equip(ring), 25);
    herbs = Add(ItemProWriter().Guid(21).TypeId(kHerb).Goods({5, 0}), 20);
    // Flag(1) makes this stack bound. With 5 loose herbs in slot 20 and 7 bound ones here, the
    // totals are 2 stacks and 12 pieces. Slot 21 between them is left empty on purpose of the
    // strip tests, which expect it as the first free place.
    herbsBound = Add(ItemProWriter().Guid(22).TypeId(kHerb).Flag(1).Goods({7, 0}), 22);
    // Slot 116 lies in the materials bag, so the stone takes no goods place. The goods bag then
    // has slots 20 and 22 to 26 taken, six of ten, which leaves the 4 empty slots the scans
    // expect.
    stone = Add(ItemProWriter().Guid(23).TypeId(kStone).Goods({3, 0}), 116);
    rose = Add(ItemProWriter().Guid(24).TypeId(kRose).Goods({9, 0}), 23);
    GEM_GOODS_PRO gem{};
    // Experience 120 would reach only the first threshold of the curve, yet the level query
    // answers 3. That shows the level is taken from the enchase row and not worked out from the
    // current experience.
    gem.exp = 120;
    this->gem = Add(ItemProWriter().Guid(25).TypeId(kGem).Gem(gem), 24);
    soulGoods = Add(ItemProWriter().Guid(26).TypeId(kSoulGoods).Skgm({}), 26);
    bag->Rebuild();
    world.net.Clear();
    world.scripts.Recorder().Clear();
  }
  // Undoes the Add of SetUp. The storage is reached through a free function and is not a member of
  // the fixture, so the entry has to be taken out by hand.
  void TearDown() override { GetDataStorage()->GetCategory(6)->Remove(kSelf); }

  // Looks the state up on each call through the module. SetUp calls AxScriptsManager::Instance()
  // before the first use, and that order must stay.
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  // The cases run in order in one Lua state and on one set of items, so what one case changes is
  // seen by the next. EXPECT lets the rest run after a failure, and the printed code tells which
  // case it was.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(LuaEvalOn(L(), c.code), c.expected) << c.code;
  }
  // Handles are given out at run time, so they are spliced into the Lua text as decimal numbers
  // and cannot be written into the expected strings by hand.
  static std::string Of(uint32_t handle) { return std::to_string(handle); }
  // A move's request (2057): the item's slot, the target, no operation and no count.
  static std::pair<int, Bytes> Moved(int32_t from, int32_t to) {
    // Two 16-bit little-endian slots are followed by three bytes that stay zero. Moved(1, 21)
    // gives 01 00 15 00 00 00 00, and a request with an operation or a count would no longer
    // compare equal.
    Bytes body(7, 0);
    PutLeU16(body.data(), 0, uint16_t(from));
    PutLeU16(body.data(), 2, uint16_t(to));
    return {2057, body};
  }
  // The requests sent since the last look, each with its record's first 7 bytes (the unpacked
  // body is the record's buffer).
  std::vector<std::pair<int, Bytes>> TakeSent() {
    // Reading also empties the record, so a second call without a move in between returns an empty
    // list. Tests rely on this to judge each move by itself.
    std::vector<std::pair<int, Bytes>> out;
    // std::min keeps the copy inside a body shorter than 7 bytes. Such a body comes out short and
    // fails the comparison, without a read past its end.
    for (const RecordingNetSystem::Message& m : world.net.Sent())
      out.emplace_back(m.id, Bytes(m.body.begin(), m.body.begin() + std::min<size_t>(7, m.body.size())));
    world.net.Clear();
    return out;
  }

  // SetItem is given no slot and takes the place from the item itself, so SetSlot has to come
  // first. The item belongs to the manager's set; the caller gets the handle that scripts use.
  uint32_t Add(const ItemProWriter& w, int32_t slot) {
    ZQItem* item = items.Manager().AddItem(w.Record(), 1);
    item->SetSlot(slot);
    bag->SetItem(item);
    return item->GetHandle();
  }

  // Each table holds just enough rows to make an answer distinct, and leaves out ids that the
  // tests ask for as missing. The goods table goes through its own Load by file name prefix, the
  // others through the StoredTables writers.
  void LoadTables() {
    // Records are 256 bytes wide, and the columns that hold text are declared before the first
    // record is added. No row fills the effect column.
    rbin::RbinWriter basic(256);
    basic.DeclareTextField(kGoodsNameAt);
    basic.DeclareTextField(kGoodsRemarkAt);
    basic.DeclareTextField(kGoodsEffectNifAt);
    struct Goods {
      int32_t id;
      const char* name;
      int32_t type, maxHold, sort, bagKind, opFlag, chatKind, box;
    };
    // Rows differ in the fields the scans look at. Herb alone has chat kind 3, so
    // AxGetChatItemCount(3) adds up both herb stacks to 12. Rose alone has an opFlag, Stone alone
    // has bag kind 2, the materials bag, and Soul alone has goods type 13. A maxHold of 0 stands
    // for a row without a limit and is answered as 0, not as the -1 of an unknown item.
    for (const Goods& g : {Goods{kHerb, "Herb", 1, 99, 200, 0, 0, 3, 12}, Goods{kStone, "Stone", 1, 0, 0, 2, 0, 0, 0},
                           Goods{kRose, "Rose", 1, 0, 0, 0, 11, 0, 0}, Goods{kGem, "Gem", 1, 0, 0, 0, 0, 0, 0},
                           Goods{kSoulGoods, "Soul", 13, 0, 0, 0, 0, 0, 0}}) {
      const size_t r = basic.AddRecord();
      basic.PutI32(r, 0, g.id);
      basic.PutText(r, kGoodsNameAt, g.name);
      basic.PutI32(r, kGoodsTypeAt, g.type);
      basic.PutI32(r, kGoodsMaxAddAt, 20);
      basic.PutI32(r, kGoodsMaxHoldAt, g.maxHold);
      basic.PutI32(r, kGoodsSortTypeAt, g.sort);
      basic.PutI32(r, kGoodsBagKindAt, g.bagKind);
      basic.PutI32(r, kGoodsOpTypeFlagAt, g.opFlag);
      basic.PutI32(r, kGoodsChatKindAt, g.chatKind);
      basic.PutI32(r, kGoodsBoxIdAt, g.box);
      if (g.id == kHerb) basic.PutText(r, kGoodsRemarkAt, "HerbRemark");
    }
    // The built table has to be stored before Load runs, and its name must begin with the prefix
    // "res_goods_" that Load is given.
    tabletest::PutTable("res_goods_basic.rbin", basic.Build(false));
    auto* goods = new GeGoodsBasicTable();
    goods->Load("res_goods_");
    world.tables.Store().Add(0, uint64_t(GeGoodsBasicTable::kTableId), goods);

    auto equip = tabletest::StoredTables::Writer<GeDataEquipTable>();
    // The part is the worn slot as well: a wear request for the sword goes to 1, while 9 and 12
    // are the first slots of the ring and charm pairs.
    for (const auto& [id, part] : {std::pair{kSword, 1}, std::pair{kRing, 9}, std::pair{kCharm, 12}}) {
      const size_t r = equip.AddRecord();
      equip.PutI32(r, 0, id);
      equip.PutText(r, 4, id == kSword ? "Sword" : id == kRing ? "Ring" : "Charm");
      equip.PutI32(r, 60, 0);    // warrior
      equip.PutI32(r, 64, 100);  // maximum durability
      equip.PutI32(r, 68, 2);    // holes
      equip.PutI32(r, 76, part);
      equip.PutI32(r, 108, 35);  // drop level
      equip.PutI32(r, 52, 3);    // attribute level
    }
    world.tables.Load<GeDataEquipTable>(equip);

    // One suit row is enough: suit 99 serves as the unknown one and must give an empty list.
    auto suits = tabletest::StoredTables::Writer<AxDataEquipSet>();
    const size_t s = suits.AddRecord();
    suits.PutI32(s, 0, kSuit);
    suits.PutText(s, 4, "Tiger");
    suits.PutI32(s, 368, 1);  // one element entry
    // Two of the four bonuses: 2 parts give attribute 11 +50, 4 parts attribute 12 +80.
    for (const auto& [at, value] : std::vector<std::pair<uint32_t, int32_t>>{{308, 2}, {312, 11}, {316, 50}, {320, 4}, {324, 12}, {328, 80}})
      suits.PutI32(s, at, value);
    world.tables.Load<AxDataEquipSet>(suits);
    // Only kind 701 gets a row. With part 1 its worn slot is 166 + 1 = 167, while 702 stays out of
    // the table and must fall back to slot 165.
    auto soulGoodsRows = tabletest::StoredTables::Writer<AxSKGMGoodsTable>();
    const size_t sg = soulGoodsRows.AddRecord();
    soulGoodsRows.PutI32(sg, 0, kSoulGoods);
    soulGoodsRows.PutI32(sg, item_tables::kSkgmPartAt, kSoulGoodsPart);
    world.tables.Load<AxSKGMGoodsTable>(soulGoodsRows);

    // The gem row: group, level 3, bonus {attribute 12, kind 1, value 25}; its curve 100 .. 1500.
    auto enchase = tabletest::StoredTables::Writer<AxDataEnhanceEnchase>();
    const size_t e = enchase.AddRecord();
    enchase.PutI32(e, 0, kGem);
    // The kEnchase constants count 4-byte columns, so they are multiplied by 4 to get the byte
    // offset. Constants ending in At, such as kSkgmPartAt, are byte offsets already and are used
    // as they are.
    enchase.PutI32(e, 4 * item_tables::kEnchaseGroup, kGemGroup);
    enchase.PutI32(e, 4 * item_tables::kEnchaseLevel, 3);
    // A bonus takes three columns in a row. The 25 here is what the gem sum must return for
    // attribute 12, and attribute 13 must stay 0.
    enchase.PutI32(e, 4 * item_tables::kEnchaseBonus1, 12);
    enchase.PutI32(e, 4 * (item_tables::kEnchaseBonus1 + 1), 1);
    enchase.PutI32(e, 4 * (item_tables::kEnchaseBonus1 + 2), 25);
    world.tables.Load<AxDataEnhanceEnchase>(enchase);
    auto curve = tabletest::StoredTables::Writer<AxGemLevelUpTable>();
    const size_t c = curve.AddRecord();
    curve.PutI32(c, 0, kGemGroup);
    // Column t holds the threshold 100 t. Experience 250 has passed 200 but not 300 and gives
    // level 2; from level 3 the next threshold is 400; the last column gives the top, 1500, which
    // kTopExp repeats.
    for (uint32_t t = 1; t <= 15; ++t) curve.PutI32(c, 4 * t, int32_t(100 * t));
    world.tables.Load<AxGemLevelUpTable>(curve);

    auto upgrade = tabletest::StoredTables::Writer<AxTotalEnhanceUpgradeAttrTable>();
    const size_t u = upgrade.AddRecord();
    // The row is found by two values together, 7 and 2. The tests also ask for 7 and 3, where only
    // the first matches, and expect an empty list.
    upgrade.PutI32(u, 0, 7);
    upgrade.PutI32(u, 4, 2);
    upgrade.PutI32(u, 8, 31);  // only the first of twelve entries filled
    world.tables.Load<AxTotalEnhanceUpgradeAttrTable>(upgrade);

    // Enhance level 3 opens 2 gem holes and 1 element hole.
    auto holes = tabletest::StoredTables::Writer<AxEquipEnhanceLevelHoleCountTable>();
    const size_t h = holes.AddRecord();
    // The row's key is the enhance level 3. No row exists for level 7, which the tests use to get
    // a record of zeros.
    for (const auto& [at, value] : std::vector<std::pair<uint32_t, int32_t>>{{0, 3}, {4, 2}, {8, 1}}) holes.PutI32(h, at, value);
    world.tables.Load<AxEquipEnhanceLevelHoleCountTable>(holes);
    // Condition rows: field i of row r holds 10 r + i + 1.
    const auto conditions = [&](auto writer, int rows, int fields) {
      // Distinct numbers in each field make a swapped or shifted field visible. The second row
      // reads 11, 12, 13, 14, 15, 16, and a script that mixes up two fields gives another string.
      for (int r = 0; r < rows; ++r) {
        const size_t row = writer.AddRecord();
        for (int f = 0; f < fields; ++f) writer.PutI32(row, uint32_t(4 * f), 10 * r + f + 1);
      }
      return writer;
    };
    // This table alone gets two rows, so that the list size and an element other than the first
    // can be checked.
    world.tables.Load<AxTotalEnhanceUpgradeConditionTable>(
        conditions(tabletest::StoredTables::Writer<AxTotalEnhanceUpgradeConditionTable>(), 2, 6));
    world.tables.Load<AxTotalColorUpgradeConditionTable>(
        conditions(tabletest::StoredTables::Writer<AxTotalColorUpgradeConditionTable>(), 1, 6));
    world.tables.Load<AxTotalGemUpgradeConditionTable>(
        conditions(tabletest::StoredTables::Writer<AxTotalGemUpgradeConditionTable>(), 1, 6));
    // Quality conditions have seven fields where the other three kinds have six, so the first row
    // reads 1 to 7.
    world.tables.Load<AxTotalQualityUpgradeConditionTable>(
        conditions(tabletest::StoredTables::Writer<AxTotalQualityUpgradeConditionTable>(), 1, 7));
    // Append attributes: type, base, key, growth per level.
    auto params = tabletest::StoredTables::Writer<AxDataEquipParam>();
    // Both rows get the same base and growth and differ only in type, so the type must be what
    // keeps the second one out of the list.
    for (const auto& [id, type] : {std::pair{kParamStrength, 5}, std::pair{kParamOutOfRange, 40}}) {
      const size_t r = params.AddRecord();
      params.PutI32(r, item_tables::kParamTypeAt, type);
      params.PutI32(r, item_tables::kParamBaseAt, 20000);
      // The id is the third column here, at byte 8. The other tables written above keep their key
      // at byte 0.
      params.PutI32(r, 8, id);
      params.PutI32(r, item_tables::kParamGrowthAt, 10000);
    }
    world.tables.Load<AxDataEquipParam>(params);
  }

  // The names are the Lua functions whose calls the recorder keeps; the tests read back FireEvent
  // and AxChat_AddChatText. The member stands before items, so it is built first and destroyed
  // last.
  ScriptTestWorld world{{"FireEvent", "AxChat_AddChatText", "IsPitchFormVisble", "AxIsWriteAffixPanelShow"}};
  // Owns the item manager the queries go through. A test that takes the manager away with
  // SetItemManager(nullptr) has to put &items.Manager() back before it ends.
  itemtest::ItemWorld items;
  GeBagInfoData* bag = nullptr;
  // A handle of 0 means no item, so a member that SetUp did not fill would be answered like an
  // unknown item.
  uint32_t sword = 0, ringWorn = 0, ringCarried = 0, herbs = 0, herbsBound = 0, stone = 0, rose = 0, gem = 0,
           soulGoods = 0;
};

// Each query is asked once for an item that has the value and, for many, once for one that lacks
// it. The missing value depends on the query: -1 for a slot or a hold limit, 0 for a count or
// type, false for a question.
TEST_F(GameScriptItems, QueriesAnswerByClientIdAndMissingValuesOtherwise) {
  // Joined digits are separate answers: "12780" is type 1 for the sword, 2 for the herbs, 7 for
  // the gem, 8 for the soul-gem goods and 0 for the unknown handle. Two cases change items for the
  // rest of the test: AxSetItemBind leaves the loose herbs bound, and the gem's experience ends at
  // 333. At the top threshold 1500 is not yet past the limit unless the inclusive flag is given;
  // 1501 is past it either way.
  Check({
      {"return G.AxGetItemName(" + Of(herbs) + ") .. '|' .. G.AxGetGoodsRemark(" + Of(herbs) + ")", "ok:Herb|HerbRemark"},
      {"return G.GetItemBagPos(" + Of(stone) + ") .. ' ' .. G.GetItemBagPos(99999) .. ' ' .. G.GetItemBagPos(0)",
       "ok:116 -1 -1"},
      {"return G.GetItemType(" + Of(sword) + ") .. G.GetItemType(" + Of(herbs) + ") .. G.GetItemType(" + Of(gem) +
           ") .. G.GetItemType(" + Of(soulGoods) + ") .. G.GetItemType(999999)",
       "ok:12780"},
      {"return G.GetItemCount(" + Of(herbsBound) + ") .. ' ' .. G.AxGetGoodsCount(" + Of(sword) + ")", "ok:7 0"},
      // Hold limit: -1 for what is no goods, the row's value, 0 for goods of a row without one.
      {"return G.AxGetGoodsMaxHoldNum(" + Of(sword) + ") .. ' ' .. G.AxGetGoodsMaxHoldNum(" + Of(herbs) + ") .. ' ' .. G.AxGetGoodsMaxHoldNum(" +
           Of(stone) + ") .. ' ' .. G.AxGetGoodsMaxHoldNum(4242)",
       "ok:-1 99 0 -1"},
      {"return tostring(G.IsItemEquip(" + Of(sword) + ")) .. tostring(G.IsItemGoods(" + Of(sword) +
           ")) .. tostring(G.IsItemGem(" + Of(gem) + ")) .. tostring(G.IsItemPotion(" + Of(herbs) +
           ")) .. tostring(G.AxIsMatsItem(" + Of(stone) + ")) .. tostring(G.AxIsGoodsData(" + Of(gem) + "))",
       "ok:truefalsetruetruetruefalse"},
      {"return tostring(G.AxIsBodyEquip(" + Of(sword) + ")) .. tostring(G.AxIsBodyEquip(" + Of(ringCarried) + "))",
       "ok:truefalse"},
      {"return tostring(G.IsItemBind(" + Of(herbs) + ")) .. tostring(G.AxSetItemBind(" + Of(herbs) +
           ")) .. tostring(G.IsItemBind(" + Of(herbs) + ")) .. tostring(G.AxSetItemBind(999999))",
       "ok:falsetruetruefalse"},
      {"return tostring(G.IsItemMyVocation(" + Of(sword) + ")) .. tostring(G.IsItemVocationValid(2, " + Of(sword) + "))",
       "ok:truefalse"},
      {"return G.AxGetEquipEndure(" + Of(sword) + ") .. '/' .. G.AxGetEquipEndureMax(" + Of(sword) + ") .. ' ' .. G.GetItemEquipDropLevel(" +
           Of(sword) + ") .. ' ' .. G.AxGetEquipSuitName(" + Of(sword) + ")",
       "ok:80/100 35 Tiger"},
      // The second element value lies past the suit's one element entry.
      {"return G.AxGetEquipElementAttributeNum(" + Of(sword) + ") .. ' ' .. G.AxGetEquipElementAttribute(" + Of(sword) +
           ", 0) .. ' ' .. G.AxGetEquipElementAttribute(" + Of(sword) + ", 1) .. ' ' .. G.AxGetEquipElementAttribute(" +
           Of(sword) + ", -1)",
       "ok:2 2 0 0"},
      {"return G.AxGetEquipGem(" + Of(sword) + ", 0) .. ' ' .. G.AxGetEquipGemExp(" + Of(sword) + ", 0) .. ' ' .. G.AxGetEquipGem(" +
           Of(sword) + ", 9)",
       "ok:601 40 0"},
      // The gem: level 3 on its curve, the next threshold 400, the top 1500, inclusive at the top.
      {"return G.AxGetGemsGoodsLevel(" + Of(gem) + ") .. ' ' .. G.AxGetGemsGoodsLevelupExp(" + Of(gem) + ") .. ' ' .. G.AxGetGemsGoodsTopLevelExp(" +
           Of(gem) + ") .. ' ' .. G.AxQueryGemsGoodsLevelByExp(" + Of(gem) + ", 250)",
       "ok:3 400 1500 2"},
      {"return tostring(G.AxIsGemsGoodsExpExceed(" + Of(gem) + ", " + std::to_string(kTopExp) +
           ")) .. tostring(G.AxIsGemsGoodsExpExceed(" + Of(gem) + ", " + std::to_string(kTopExp) +
           ", true)) .. tostring(G.AxIsGemsGoodsExpExceed(" + Of(gem) + ", " + std::to_string(kTopExp + 1) + "))",
       "ok:falsetruetrue"},
      {"G.AxSetGemsGoodsCurExp(" + Of(gem) + ", 333) return G.AxGetGemsGoodsCurExp(" + Of(gem) + ")", "ok:333"},
      {"return G.GetItemServerId(" + Of(rose) + "):ToString() .. ' ' .. G.GetItemServerId(999999):ToString()", "ok:24 0"},
      // Wrong kinds and types: a negative id is refused by the wrapper, a text by its type.
      {"return select(2, pcall(G.IsItemBind, -1)):find('must not be negative') ~= nil", "ok:true"},
      {"return (pcall(G.AxGetItemName, nil))", "ok:false"},
  });
}

// Count and Num differ for goods: AxGetItemCountByTypeId counts stacks, 2, and
// AxGetItemNumByTypeId adds their pieces, 5 + 7 = 12. A second argument to AxGetItemCount picks
// the bound pieces with 1 and the loose ones with 2.
TEST_F(GameScriptItems, ScansCountStacksAndPiecesAndReadTheTables) {
  // The endurance list holds two numbers for each of 20 parts, the maximum at 2 x part and the
  // current value right after it. Part 1, the sword, gives 100 and 80 at indexes 2 and 3; part 9,
  // the ring, gives 100 and 30 at 18 and 19. Part 0 has nothing worn, so index 0 reads 0. Bag
  // positions -1 and 400 lie outside the bag and answer 0.
  Check({
      {"return G.AxGetItemCountByTypeId(" + std::to_string(kHerb) + ") .. ' ' .. G.AxGetItemNumByTypeId(" +
           std::to_string(kHerb) + ")",
       "ok:2 12"},
      {"return G.AxGetItemCount(" + std::to_string(kHerb) + ") .. ' ' .. G.AxGetItemCount(" + std::to_string(kHerb) +
           ", 1) .. ' ' .. G.AxGetItemCount(" + std::to_string(kHerb) + ", 2)",
       "ok:12 7 5"},
      {"return G.AxGetEquipCountByTypeId(" + std::to_string(kRing) + ") .. ' ' .. tostring(G.AxRoleWithEquip(" +
           std::to_string(kRing) + "))",
       "ok:2 true"},
      {"return G.AxGetRoseItemNum() .. ' ' .. G.AxResGetRoseTypeId() .. ' ' .. G.AxGetChatItemCount(3)", "ok:9 503 12"},
      {"return G.GetClientIdByBagPos(116) == " + Of(stone) + " and G.GetClientIdByBagPos(-1) == 0 and G.GetClientIdByBagPos(400) == 0",
       "ok:true"},
      {"local v = G.GetAllBodyEquips() return v:size() .. ' ' .. v[0] .. ' ' .. v[1]",
       "ok:2 " + Of(sword) + " " + Of(ringWorn)},
      {"local v = G.GetEquipmentEndureInfos() return v:size() .. ' ' .. v[2] .. ' ' .. v[3] .. ' ' .. v[0] .. ' ' .. v[18] .. ' ' .. v[19]",
       "ok:40 100 80 0 100 30"},
      // The gem in the sword's one open hole adds 25 to attribute 12.
      {"return G.AxGetGemsAttrModifyValueByType(12) .. ' ' .. G.AxGetGemsAttrModifyValueByType(13) .. ' ' .. G.AxGetGemsAttrModifyValueSum()",
       "ok:25 0 25"},
      {"return G.AxGetGoodsName(" + std::to_string(kStone) + ") .. ' ' .. tostring(G.AxGetGoodsName(4242)) .. ' ' .. G.AxGetGoodsBindMode(4242) .. ' ' .. G.AxGetGoodsBoxId(" +
           std::to_string(kHerb) + ")",
       "ok:Stone nil -1 12"},
      {"return G.GetSuitName(" + std::to_string(kSuit) + ") .. ' ' .. G.GetSuitMaxElements(" + std::to_string(kSuit) + ")", "ok:Tiger 1"},
      {"return G.GetGoodsBagSize() .. ' ' .. G.GetGoodsBagEmptySlots() .. ' ' .. G.AxGetGoodsBagFirstEmptySlotId()", "ok:10 4 21"},
  });
  const std::vector<AxTotalEnhanceAttr> twelve = GetTotalEnhanceUpgradeAttr(7, 2);
  // An ASSERT, because the lines after it read index 11, which must not happen on a shorter list.
  ASSERT_EQ(twelve.size(), 12u);
  EXPECT_EQ(twelve[0].nAttribute_type, 31);
  EXPECT_EQ(twelve[11].nAttribute_type, 0);
  EXPECT_TRUE(GetTotalEnhanceUpgradeAttr(7, 3).empty());
  // Without equipment worn nothing is summed.
  bag->ClearSlot(1);
  bag->ClearSlot(9);
  EXPECT_EQ(AxGetGemsAttrModifyValueSum(), 0);
}

// The record lists and the hole record reach Lua as their bound classes; the elements are copies.
TEST_F(GameScriptItems, RecordListsReachScriptsAsTheirBoundClasses) {
  // The extra attribute query gets its description from this script function, so it has to exist
  // before the cases run. Type 5 then reads 'Attr5'.
  ASSERT_EQ(LuaEvalOn(L(), "function AxGetSecondLevelAddAttrAffixName(t) return 'Attr' .. t end return true"), "ok:true");
  // A suit list has four entries even when the row fills two, so the fourth reads 0. In the copy
  // cases 'ok:139' is size 1, the pushed 3 and the later 9, which did not reach the list. The
  // max_size figures are 4294967295 divided by the element size: 12 bytes give 357913941, 24 give
  // 178956970, 28 give 153391689 and 32 give 134217727. Adding a field to a record changes its
  // figure.
  Check({
      {"local v = G.GetSuitAttr(" + std::to_string(kSuit) + ") return swig_type(v) .. ' ' .. v:size() .. ' ' .. v[0].partCount .. "
       "v[0].attrType .. v[0].attrValue .. ' ' .. v[1].partCount .. v[1].attrType .. v[1].attrValue .. ' ' .. v[3].attrType",
       "ok:std::vector< AxSuitAttr > * 4 21150 41280 0"},
      {"local v = G.GetSuitAttr(99) return swig_type(v) .. ' ' .. v:size()", "ok:std::vector< AxSuitAttr > * 0"},
      // A level the hole table lacks: a record of zeros, never nil.
      {"local h, n = G.GetEquipEnhanceLevelHoles(3), G.GetEquipEnhanceLevelHoles(7) "
       "return swig_type(h) .. ' ' .. h.gems .. h.elements .. ' ' .. n.gems .. n.elements",
       "ok:AxEquipEnhanceLevelHoles * 21 00"},
      {"local e = G.GetTotalEnhanceUpgradeConditions() local r = e[1] return swig_type(e) .. ' ' .. e:size() .. ' ' .. "
       "r.nId .. ',' .. r.nNextId .. ',' .. r.nEnhanceLevel .. ',' .. r.nEquipLevel .. ',' .. r.nEnhanceCount .. ',' .. r.nGroupId",
       "ok:std::vector< AxTotalEnhanceUpgradeCondition > * 2 11,12,13,14,15,16"},
      {"local c = G.GetTotalColorUpgradeConditions()[0] return c.nColor .. c.nEquipLevel .. c.nColorCount .. c.nGroupId",
       "ok:3456"},
      {"local g = G.GetTotalGemUpgradeConditions()[0] return g.nGemColor .. g.nGemLevel .. g.nGemCount .. g.nGroupId",
       "ok:3456"},
      {"local v = G.GetTotalQualityUpgradeConditions() local q = v[0] return swig_type(v) .. ' ' .. q.nId .. q.nNextId .. "
       "q.nEquipLevel .. q.nEquipColor .. q.nEquipQuality .. q.nEquipCount .. q.nGroupId",
       "ok:std::vector< AxTotalQualityUpgradeCondition > * 1234567"},
      // Twelve entries for the found row, empty ones included; the four siblings share one class.
      {"local a = G.GetTotalEnhanceUpgradeAttr(7, 2) return swig_type(a) .. ' ' .. a:size() .. ' ' .. a[0].nAttribute_type .. "
       "' ' .. a[11].nAttribute_type .. ' ' .. G.GetTotalEnhanceUpgradeAttr(7, 3):size()",
       "ok:std::vector< AxTotalEnhanceAttr > * 12 31 0 0"},
      {"return swig_type(G.GetTotalColorUpgradeAttr(1, 1)) .. swig_type(G.GetTotalGemUpgradeAttr(1, 1)) .. "
       "swig_type(G.GetTotalQualityUpgradeAttr(1, 1))",
       "ok:std::vector< AxTotalEnhanceAttr > *std::vector< AxTotalEnhanceAttr > *std::vector< AxTotalEnhanceAttr > *"},
      // Level 3 equipment: ((3 - 1) + 1) x 10000 + 20000 over 10000 = 5; the type-40 row is skipped.
      {"local x = G.GetEquipExtraAttributes(" + Of(sword) + ") return swig_type(x) .. ' ' .. x:size() .. ' ' .. "
       "x[0].strAttrDesc .. '=' .. x[0].nAttrValue .. ' ' .. G.GetEquipExtraAttributes(" + Of(herbs) + "):size()",
       "ok:std::vector< AxEquipOneAttr > * 1 Attr5=5 0"},
      // Elements are copies: writing one, or clearing the list, leaves the next answer alone.
      {"local v = G.GetSuitAttr(" + std::to_string(kSuit) + ") local e = v[0] e.attrValue = 999 local before = v[0].attrValue "
       "v:clear() return before .. ' ' .. e.attrValue .. ' ' .. G.GetSuitAttr(" + std::to_string(kSuit) + ")[0].attrValue",
       "ok:50 999 50"},
      {"local v = G.EquipSetAttrVector() local s = G.AxSuitAttr() s.partCount = 3 v:push_back(s) s.partCount = 9 "
       "return v:size() .. v[0].partCount .. s.partCount",
       "ok:139"},
      // New records read zeros; the described attribute starts with an empty text.
      {"local q, e = G.AxTotalQualityUpgradeCondition(), G.AxTotalEnhanceUpgradeCondition() "
       "return q.nId + q.nNextId + q.nEquipLevel + q.nEquipColor + q.nEquipQuality + q.nEquipCount + q.nGroupId + "
       "e.nId + e.nNextId + e.nEnhanceLevel + e.nEquipLevel + e.nEnhanceCount + e.nGroupId",
       "ok:0"},
      {"local a = G.AxEquipOneAttr() local h = G.AxEquipEnhanceLevelHoles() local t = G.AxTotalEnhanceAttr() "
       "return '[' .. a.strAttrDesc .. ']' .. h.gems .. h.elements .. t.nAttribute_type .. t.nArg .. t.nLevelArg",
       "ok:[]00000"},
      // Writes: a number into the text is its text, a numeric string into an int its number.
      {"local a = G.AxEquipOneAttr() a.strAttrDesc = 12 local c = G.AxTotalGemUpgradeCondition() c.nGroupId = '7' "
       "return a.strAttrDesc .. ' ' .. c.nGroupId",
       "ok:12 7"},
      {"return G.EquipSetAttrVector():max_size() .. ' ' .. G.TotalEnhanceUpgradeConditionVector():max_size() .. ' ' .. "
       "G.AxTotalColorUpgradeConditionVector():max_size() .. ' ' .. G.AxTotalGemUpgradeConditionVector():max_size() .. ' ' .. "
       "G.AxTotalQualityUpgradeConditionVector():max_size() .. ' ' .. G.AxTotalEnhanceAttrVector():max_size() .. ' ' .. "
       "G.AxEquipOneAttrVector():max_size()",
       "ok:357913941 178956970 178956970 178956970 153391689 357913941 134217727"},
  });
  // Errors name the record's own constructor, the attribute and its type text.
  const auto raises = [&](const std::string& code, std::initializer_list<const char*> words) {
    // The code must fail: rfind with position 0 tests whether the text starts with "err:". Then
    // each listed word has to appear somewhere in the message, so the exact wording around it may
    // vary.
    const std::string out = LuaEvalOn(L(), code);
    EXPECT_EQ(out.rfind("err:", 0), 0u) << code << " -> " << out;
    for (const char* w : words) EXPECT_NE(out.find(w), std::string::npos) << code << " -> " << out << " lacks " << w;
  };
  // The constructor takes no argument, so even a number that would fit a field is refused.
  raises("return G.AxSuitAttr(1)", {"AxSuitAttr::AxSuitAttr"});
  raises("return G.AxTotalQualityUpgradeCondition(1)", {"AxTotalQualityUpgradeCondition::AxTotalQualityUpgradeCondition"});
  // A number may be written into the text field, but nil may not. The message quotes the C++ type
  // the field wants.
  raises("local a = G.AxEquipOneAttr() a.strAttrDesc = nil", {"strAttrDesc", "std::string const &"});
  raises("local c = G.AxTotalEnhanceUpgradeCondition() c.nGroupId = {}", {"nGroupId", "int"});
  // The two record classes have three integer fields each, yet they are not interchangeable: the
  // list accepts its own element class alone.
  raises("G.EquipSetAttrVector():push_back(G.AxTotalEnhanceAttr())", {"EquipSetAttrVector_push_back", "AxSuitAttr *"});
  raises("return G.GetSuitAttr()", {"GetSuitAttr"});
  // Outside the world the lists are empty objects, not nil.
  SetItemManager(nullptr);
  EXPECT_EQ(LuaEvalOn(L(), "return G.GetEquipExtraAttributes(" + Of(sword) + "):size()"), "ok:0");
  // The check between taking the manager away and this line is an EXPECT, which goes on after a
  // failure. An ASSERT there would leave the test early and skip this restore.
  SetItemManager(&items.Manager());
}

TEST_F(GameScriptItems, MovesEndInOneItemMoveRequest) {
  // The expected value is a list with one entry, so the comparison also fails when a move sends a
  // second request.
  const auto moved = [](int32_t from, int32_t to) { return std::vector<std::pair<int, Bytes>>{Moved(from, to)}; };
  const auto sent = [&] { return TakeSent(); };
  // Stripping the sword goes to the first empty goods slot, after "TakeupItem".
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxStripEquip(" + Of(sword) + ")"), "ok:true");
  // The request goes from the sword's slot 1 to 21, the gap between the herb stacks. The sword
  // itself stays at slot 1 in the local bag.
  EXPECT_EQ(sent(), moved(1, 21));
  EXPECT_EQ(world.scripts.Recorder().Count("FireEvent"), 1u);
  // A second ring goes to ring slot 10 while 9 is taken and 10 free; with 9 free to 9.
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxWearEquip(" + Of(ringCarried) + ")"), "ok:true");
  // The worn ring holds slot 9, so the pair's other slot is the target.
  EXPECT_EQ(sent(), moved(25, 10));
  // Now both ring slots are free and the first one is preferred, so the same ring asks for 9.
  bag->ClearSlot(9);
  EXPECT_TRUE(AxWearEquip(ringCarried));
  EXPECT_EQ(sent(), moved(25, 9));
  // Herbs are goods and 0 is no item, so neither can be worn. No request may come from them
  // either: a stray one would still be there for the sent().empty() check further down.
  EXPECT_FALSE(AxWearEquip(herbs));
  EXPECT_FALSE(AxWearEquip(0));
  // Pairs: one ring or charm part gains its partner; anything else stays.
  for (const auto& [in, out] : std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>>{
           {{9}, {9, 10}}, {{10}, {10, 9}}, {{12}, {12, 13}}, {{13}, {13, 12}}, {{11}, {11}}, {{9, 10}, {9, 10}}, {{}, {}}}) {
    // AxFixEquipPart changes the list in place, so it works on a copy of the const input. The
    // given part stays first and the partner is added behind it: {10} becomes {10, 9}, while a
    // list of two parts is left alone.
    std::vector<int32_t> parts = in;
    AxFixEquipPart(parts);
    EXPECT_EQ(parts, out);
  }
  // Soul-gem goods: true even when the request goes nowhere.
  SetNetSystem(nullptr);
  // The answer says that the item is soul-gem goods, not that a request went out. A caller cannot
  // take true as proof of a move.
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxWearSKGMGoods(" + Of(soulGoods) + ")"), "ok:true");
  // The network has to be back before the checks below, which expect sends to be recorded again.
  SetNetSystem(&world.net.Net());
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxWearSKGMGoods(" + Of(herbs) + ")"), "ok:false");
  // A full goods bag: the chat text, false and nothing sent.
  for (int32_t slot = 20; slot < 30; ++slot)
    if (!bag->GetItemAt(slot)) Add(ItemProWriter().Guid(uint64_t(100 + slot)).TypeId(kStone).Goods({1, 0}), slot);
  // Drops the calls of the earlier moves, so that the chat list below holds the refusal alone.
  world.scripts.Recorder().Clear();
  EXPECT_EQ(AxGetGoodsBagFirstEmptySlotId(), -1);
  // The ring was cleared from slot 9 of the bag earlier, but its handle still finds the item. The
  // strip gets as far as looking for a free place and is refused there.
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxStripEquip(" + Of(ringWorn) + ")"), "ok:false");
  EXPECT_TRUE(sent().empty());
  const auto chat = world.scripts.Recorder().Calls("AxChat_AddChatText");
  ASSERT_EQ(chat.size(), 1u);
  // The text is written as bytes, so the comparison does not depend on the encoding of the source.
  EXPECT_EQ(chat[0].args[0].text, "\xC4\xFA\xB5\xC4\xB1\xB3\xB0\xFC\xD2\xD1\xC2\xFA\xA3\xA1");
  EXPECT_EQ(chat[0].args[1].number, 19);
}

// On a goods bag of 30 places (20..49) and a materials bag of 20: a ring or charm goes to its
// pair's second slot while only the first is taken and to the first otherwise; soul-gem goods go
// to their part's slot (165 without a row) and no wear of equipment takes them; the three strips
// take an item to the first free place, and a full bag refuses each with its chat text.
TEST_F(GameScriptItems, WearAndStripMovesOnABagOfThirty) {
  // A new zeroed block replaces the sizes of SetUp. The items of SetUp keep their slots, and the
  // goods bag grows from 20..29 to 20..49.
  Bytes sizes(GeBagInfoData::kBagInfoSize, 0);
  PutLeU32(sizes.data(), 8, 30);
  PutLeU32(sizes.data(), 12, 20);
  PutLeU32(sizes.data(), 40, 96);
  bag->SetSizes(sizes.data(), sizes.size());
  NORMAL_EQUIP_PRO plain{};
  // The worn charm takes the first slot of its pair, 12. Its handle is not needed; it is there so
  // that the carried charm has to choose 13.
  Add(ItemProWriter().Guid(31).TypeId(kCharm).Equip(plain), 12);
  const uint32_t charm = Add(ItemProWriter().Guid(32).TypeId(kCharm).Equip(plain), 27);
  const uint32_t sword2 = Add(ItemProWriter().Guid(33).TypeId(kSword).Equip(plain), 28);
  // Type 7000 has no row in any table here. The item is a mount by its record, and AxWearEquip
  // must refuse it as no equipment.
  const uint32_t mount = Add(ItemProWriter().Guid(34).TypeId(7000).Mount(MOUNT_GOODS_PRO{}), 156);
  const uint32_t bareGoods = Add(ItemProWriter().Guid(35).TypeId(kSoulGoodsWithoutRow).Skgm({}), 29);
  // Slot 167 is 166 + 1, the place of part 1. It gives AxStripSKGMGoods something worn to take
  // off.
  const uint32_t wornGoods = Add(ItemProWriter().Guid(36).TypeId(kSoulGoods).Skgm({}), 167);
  bag->Rebuild();
  // The items above were added after SetUp had cleared the records. Clearing again makes the
  // FireEvent count further down cover the listed moves alone.
  world.net.Clear();
  world.scripts.Recorder().Clear();

  // A row of the move tables: the script call, its answer and the full list of requests it must
  // cause. An empty list demands that nothing was sent.
  struct Move {
    std::string call;
    bool result;
    std::vector<std::pair<int, Bytes>> sent;
  };
  // TakeSent empties the record after each call, so a stray request is blamed on the move that
  // sent it and does not spill into the next row.
  const auto check = [&](const std::vector<Move>& moves) {
    for (const Move& m : moves) {
      EXPECT_EQ(LuaEvalOn(L(), "return G." + m.call), m.result ? "ok:true" : "ok:false") << m.call;
      EXPECT_EQ(TakeSent(), m.sent) << m.call;
    }
  };
  const auto call = [](const char* f, uint32_t handle) { return std::string(f) + "(" + Of(handle) + ")"; };
  // Worn: sword 1, ring 9, charm 12, soul-gem goods 167. Carried from 20: herbs, -, herbs, rose,
  // gem, ring, soul-gem goods, charm, sword, soul-gem goods without a row.
  check({
      {call("AxWearEquip", ringCarried), true, {Moved(25, 10)}},
      {call("AxWearEquip", charm), true, {Moved(27, 13)}},
      {call("AxWearEquip", sword2), true, {Moved(28, 1)}},
      {call("AxWearEquip", soulGoods), false, {}},
      {call("AxWearEquip", mount), false, {}},
      {call("AxWearSKGMGoods", soulGoods), true, {Moved(26, 166 + kSoulGoodsPart)}},
      {call("AxWearSKGMGoods", bareGoods), true, {Moved(29, 165)}},
      {call("AxWearSKGMGoods", ringCarried), false, {}},
      {call("AxStripEquip", ringWorn), true, {Moved(9, 21)}},
      {call("AxStripOffEquip", sword), true, {Moved(1, 21)}},
      {call("AxStripSKGMGoods", wornGoods), true, {Moved(167, 21)}},
      {call("AxStripEquip", 987654), false, {}},
  });
  // Eight of the twelve rows send a request: three wears of equipment, two of soul-gem goods and
  // three strips. The four refused rows must not fire the event, so the count would rise if it
  // came before the refusal.
  EXPECT_EQ(world.scripts.Recorder().Count("FireEvent"), 8u) << "one TakeupItem a request";
  // Both slots of each pair taken: the first.
  Add(ItemProWriter().Guid(37).TypeId(kRing).Equip(plain), 10);
  Add(ItemProWriter().Guid(38).TypeId(kCharm).Equip(plain), 13);
  // With no free slot in the pair the move aims at a taken one, so the request names 9 for the
  // ring and 12 for the charm while both are still worn.
  check({
      {call("AxWearEquip", ringCarried), true, {Moved(25, 9)}},
      {call("AxWearEquip", charm), true, {Moved(27, 12)}},
  });
  // The two 21s are different things. Slots 20 and 22 to 29 are taken, nine of 30, so 21 places
  // are empty, and the first of them happens to be slot 21.
  Check({{"return G.GetGoodsBagSize() .. ' ' .. G.GetMatsBagSize() .. ' ' .. G.GetGoodsBagEmptySlots() .. ' ' .. "
          "G.AxGetGoodsBagFirstEmptySlotId()",
          "ok:30 20 21 21"}});

  // Full: no free place, each strip says so in chat and sends nothing.
  for (int32_t slot = 20; slot < 50; ++slot)
    if (!bag->GetItemAt(slot)) Add(ItemProWriter().Guid(uint64_t(100 + slot)).TypeId(kHerb).Goods({1, 0}), slot);
  bag->Rebuild();
  // Leaves the recorder empty, so the three strips below account for the three chat calls.
  world.scripts.Recorder().Clear();
  Check({{"return G.GetGoodsBagEmptySlots() .. ' ' .. G.AxGetGoodsBagFirstEmptySlotId()", "ok:0 -1"}});
  // The worn items are valid, and the same three calls succeeded above. The full bag is the one
  // thing that changed, and each call must check it before sending.
  check({
      {call("AxStripEquip", ringWorn), false, {}},
      {call("AxStripOffEquip", sword), false, {}},
      {call("AxStripSKGMGoods", wornGoods), false, {}},
  });
  const auto chat = world.scripts.Recorder().Calls("AxChat_AddChatText");
  // Stops here on a wrong count, so the loop below cannot pass by having no call to look at.
  ASSERT_EQ(chat.size(), 3u);
  for (const LuaRecorder::Call& c : chat) {
    EXPECT_EQ(c.args[0].text, "\xC4\xFA\xB5\xC4\xB1\xB3\xB0\xFC\xD2\xD1\xC2\xFA\xA3\xA1");  // 您的背包已满！
    EXPECT_EQ(c.args[1].number, 19);
  }

  // Outside the world: no bag sizes, no free place, no pair to choose between; one part still
  // asks for its move.
  world.Leave();
  // Cleared after leaving, so that the zero chat count at the end speaks of the calls made outside
  // the world.
  world.scripts.Recorder().Clear();
  Check({{"return G.GetGoodsBagSize() .. ' ' .. G.GetMatsBagSize() .. ' ' .. G.GetGoodsBagEmptySlots() .. ' ' .. "
          "G.AxGetGoodsBagFirstEmptySlotId()",
          "ok:0 0 0 -1"}});
  // The ring needs the bag to see which slot of its pair is taken, so it is refused. The sword has
  // one possible slot, and its own slot 28 is still known from the item, so its request goes out.
  // The strip finds no free place but, unlike with a full bag, stays silent in chat.
  check({
      {call("AxWearEquip", ringCarried), false, {}},
      {call("AxWearEquip", sword2), true, {Moved(28, 1)}},
      {call("AxStripEquip", ringWorn), false, {}},
  });
  EXPECT_EQ(world.scripts.Recorder().Count("AxChat_AddChatText"), 0u);
}

// Scripts can make items that exist on the client alone. They have handles like any other, but no
// server id and no place in the bag, and changing or destroying them must not touch the item they
// were copied from.
TEST_F(GameScriptItems, LocalCopiesAndDestroyedItemsStayApartFromTheServersItem) {
  const uint32_t copy = AxCloneGoodsForScripts(herbs);
  // 0 would mean that no copy was made, and the checks below would then ask about no item.
  ASSERT_NE(copy, 0u);
  // The copy gets a count of its own. The original must still say 5 afterwards, which would fail
  // if the two shared one record.
  AxSetGoodsCount(copy, 1);
  EXPECT_EQ(GetItemCount(copy), 1);
  EXPECT_EQ(GetItemCount(herbs), 5) << "the bag's stack keeps its count";
  // A local copy does not take over guid 21 of the original; its server id is 0.
  EXPECT_EQ(GetItemServerId(copy).ToValue(), 0u);
  // After this the handle is answered like an unknown one: an empty name and slot -1.
  AxDestroyItemForScripts(copy);
  EXPECT_EQ(AxGetItemName(copy), "");
  EXPECT_EQ(GetItemBagPos(copy), -1);
  // The second argument makes the new item bound from the start, and its name comes from the goods
  // row of the type id.
  const uint32_t made = AxCreateGoods(kHerb, true);
  EXPECT_TRUE(IsItemBind(made));
  EXPECT_EQ(AxGetItemName(made), "Herb");
  // Outside the world (no item manager) every query answers its missing value.
  SetItemManager(nullptr);
  EXPECT_EQ(GetItemBagPos(herbs), -1);
  EXPECT_EQ(AxGetGoodsMaxHoldNum(herbs), -1);
  EXPECT_EQ(AxGetItemCountByTypeId(kHerb), 0);
  EXPECT_TRUE(GetEquipmentEndureInfos().empty());
  EXPECT_FALSE(AxStripEquip(sword));
  // The checks since the manager was taken away are EXPECTs, so this line is reached even if one
  // of them fails.
  SetItemManager(&items.Manager());
}

TEST_F(GameScriptItems, GemRequestStoreSlotsAndWindowLookupsAnswerScripts) {
  // Lua text put in front of a case. Each case runs as its own chunk, so the locals start as empty
  // lists every time.
  const std::string lists = "local gems = G.ClientIdVector() local slots = G.IntVector() ";
  // The two lists run in parallel: entry i of gems lies in the bag slot of entry i of slots. The
  // carried gem is in slot 24.
  const std::string gemLists = lists + "gems:push_back(" + Of(gem) + ") slots:push_back(24) ";
  // The refusals use two codes. -2 answers unusable lists: one gem with no slot, or both empty
  // while the virtual count, the third argument, is 0. -1 answers an item of the wrong kind,
  // whether it is the target or one of those to devour.
  Check({
      // Lists of different lengths, nothing to devour, a target that is no gem: refused, nothing sent.
      {lists + "gems:push_back(" + Of(gem) + ") return G.AxLickupGem(gems, slots, 0, " + Of(gem) + ", 120)", "ok:-2"},
      {lists + "return G.AxLickupGem(gems, slots, 0, " + Of(gem) + ", 120)", "ok:-2"},
      {gemLists + "return G.AxLickupGem(gems, slots, 0, " + Of(herbs) + ", 120)", "ok:-1"},
      {lists + "gems:push_back(" + Of(herbs) + ") slots:push_back(20) return G.AxLickupGem(gems, slots, 0, " + Of(gem) +
           ", 120)",
       "ok:-1"},
      // Outside the world's windows: no dragged goods, no container.
      {"return G.GetDraggingGood():ToDouble()", "ok:0"},
      {"return G.GetContainerGoodId(12345):ToDouble()", "ok:0"},
      {"return G.FindItemIdByTypeId(" + std::to_string(kHerb) + ", false):ToDouble()", "ok:0"},
  });
  EXPECT_TRUE(world.net.Sent().empty());
  // The flag must be a real Lua boolean; the number 1 does not pass for true.
  EXPECT_NE(LuaEvalOn(L(), "return G.FindItemIdByTypeId(5, 1)").find("bool"), std::string::npos);
  // Checks only that a nil list does not succeed; the message itself is left open.
  EXPECT_NE(LuaEvalOn(L(), "return G.AxLickupGem(nil, G.IntVector(), 1, 1, 1)").rfind("ok:", 0), 0u);
  // The part list is its own type: nil and an IntVector are refused.
  for (const char* arg : {"nil", "G.IntVector()"})
    EXPECT_NE(LuaEvalOn(L(), std::string("G.AxFixEquipPart(") + arg + ") return true").find("tagEQUIPMENT_USEID"),
              std::string::npos)
        << arg;
  // The part list is a type without a class: no constructor and no class metatable.
  EXPECT_EQ(LuaEvalOn(L(), "return G.EquipUseIdVector"), "ok:nil");
  // Pushes the table of registered classes. The lookup then pushes nil if the name is absent, so a
  // class added for this list would show here.
  ScriptBindGetRegistryTable(L());
  lua_getfield(L(), -1, "EquipUseIdVector");
  EXPECT_TRUE(lua_isnil(L(), -1));
  // Takes off both values, the looked-up field and the registry table, to leave the Lua stack as
  // it was.
  lua_pop(L(), 2);
  // Sent: the gem listed, and a virtual count with no gem named.
  EXPECT_EQ(LuaEvalOn(L(), gemLists + "return G.AxLickupGem(gems, slots, 0, " + Of(gem) + ", 120)"), "ok:0");
  // The same empty lists as in the refused case above, but with a virtual count of 3. That alone
  // is enough to make the request valid.
  EXPECT_EQ(LuaEvalOn(L(), lists + "return G.AxLickupGem(gems, slots, 3, " + Of(gem) + ", 120)"), "ok:0");
  // An ASSERT, because the next line reads the first entry. Two messages mean that both accepted
  // calls were sent.
  ASSERT_EQ(world.net.Sent().size(), 2u);
  EXPECT_EQ(world.net.Sent()[0].id, 2040);
  world.net.Clear();
  SetNetSystem(nullptr);
  // The arguments are the ones accepted above, so the missing network is the cause. It shares the
  // code -2 with unusable lists, and a caller cannot tell them apart.
  EXPECT_EQ(AxLickupGem({gem}, {24}, 0, gem, 120), -2);
  SetNetReceiverCapacity(7);  // no network: nothing happens
  SetNetSystem(&world.net.Net());

  // The receiver's capacity, bounded to 1..1000.
  for (const auto& [asked, kept] : std::vector<std::pair<std::string, uint32_t>>{{"5000", 1000}, {"0", 1}, {"37", 37}}) {
    // 5000 is cut to 1000 and 0 is raised to 1; 37 lies in the range and is kept.
    EXPECT_EQ(LuaEvalOn(L(), "G.SetNetReceiverCapacity(" + asked + ") return true"), "ok:true");
    EXPECT_EQ(world.net.Net().GetReceiverCapacity(), kept) << asked;
  }
  // The loop leaves the capacity at 37; this sets it to the upper bound again.
  world.net.Net().SetReceiverCapacity(1000);

  // The store panel's warehouse: 8 character slots, the account's 32 from 112.
  Check({{"return G.AxGetStoreSize(1)", "ok:0"}, {"return G.AxGetStoreItem(0, 0)", "ok:0"}});
  // A local object that the store panel will refer to by address, so the panel must let go of it
  // before the test returns.
  AxStoreInfoData store;
  store.SetValue(AxStoreInfoData::kCapacityValue, 8);
  // The counterpart of Add for the store: the slot is set on the item first, since SetItem is
  // given the item alone.
  const auto put = [&](uint64_t guid, int32_t slot) {
    ZQItem* item = items.Manager().AddItem(ItemProWriter().Guid(guid).TypeId(kHerb).Goods({2, 0}).Record(), 1);
    item->SetSlot(slot);
    store.SetItem(item);
    return item->GetHandle();
  };
  // The second item shows how the account's part is numbered. Slot 113 is 112 + 1, so scripts
  // reach it as entry 1 of store 1.
  const uint32_t kept = put(301, 3), account = put(302, 113);
  SetStorePanelStoreData(&store);
  // Indexes are checked against the part asked for. Entry 32 of the account is one past its last,
  // 31. Entry 113 of the character's part is refused although slot 113 holds an item, because that
  // part ends at 7. Store 2 does not exist, so its size and its entries are 0.
  Check({
      {"return G.AxGetStoreSize(0)", "ok:8"},
      {"return G.AxGetStoreSize(1)", "ok:32"},
      {"return G.AxGetStoreSize(2)", "ok:0"},
      {"return G.AxGetStoreItem(0, 3)", "ok:" + Of(kept)},
      {"return G.AxGetStoreItem(0, 2)", "ok:0"},
      {"return G.AxGetStoreItem(1, 1)", "ok:" + Of(account)},
      {"return G.AxGetStoreItem(1, 32)", "ok:0"},
      {"return G.AxGetStoreItem(0, 113)", "ok:0"},
      {"return G.AxGetStoreItem(2, 0)", "ok:0"},
  });
  // The store is destroyed at the end of this test. Without this line the panel would keep a
  // pointer to it.
  SetStorePanelStoreData(nullptr);
}

// ---- the binding side: prototypes, overload texts, the order of type and sign checks, result kinds

using Rows = std::vector<std::vector<const char*>>;

// A row is the registered name followed by its prototypes, in the order in which an overload error
// lists them. The spelling is part of the check: scripts call these names, so
// GetPositionGoodsOpTypeFalg has to stay as it is. The argument type matters too, since
// client_id_type and GeUInt32 appear by name in type errors.
const Rows kItemQueryFunctions = {
    {"AxGetItemCount", "AxGetItemCount(int,int)", "AxGetItemCount(int)"},
    {"AxGetChatItemCount", "AxGetChatItemCount(int)"},
    {"AxGetChatItemCountByParam1", "AxGetChatItemCountByParam1(int,int)"},
    {"AxGetSpecialGoodsNum", "AxGetSpecialGoodsNum(int)"},
    {"AxGetItemCountByTypeId", "AxGetItemCountByTypeId(int)"},
    {"AxGetItemNumByTypeId", "AxGetItemNumByTypeId(int)"},
    {"AxGetEquipCountByTypeId", "AxGetEquipCountByTypeId(int)"},
    {"AxGetEquipNumByTypeId", "AxGetEquipNumByTypeId(int)"},
    {"AxGetItemCountInBag", "AxGetItemCountInBag(client_id_type)"},
    {"AxRoleWithEquip", "AxRoleWithEquip(int)"},
    {"AxRoleWithMount", "AxRoleWithMount(int)"},
    {"AxRoleWithSKGM", "AxRoleWithSKGM(int)"},
    {"FindItemIdByTypeId", "FindItemIdByTypeId(int,bool)"},
    {"GetClientIdByBagPos", "GetClientIdByBagPos(int)"},
    {"GetDraggingGood", "GetDraggingGood()"},
    {"GetContainerGoodId", "GetContainerGoodId(int)"},
    {"GetItemServerId", "GetItemServerId(client_id_type)"},
    {"GetItemBagPos", "GetItemBagPos(client_id_type)"},
    {"GetItemIdByServerId", "GetItemIdByServerId(AxIdType)"},
    {"AxGetItemName", "AxGetItemName(client_id_type)"},
    {"AxGetItemPrimalName", "AxGetItemPrimalName(client_id_type)"},
    {"AxGetGoodsName", "AxGetGoodsName(int)"},
    {"AxGetItemIcon", "AxGetItemIcon(client_id_type)"},
    {"AxGetItemBgDesc", "AxGetItemBgDesc(client_id_type)"},
    {"AxGetGoodsDesc", "AxGetGoodsDesc(client_id_type)"},
    {"AxGetGoodsRemark", "AxGetGoodsRemark(client_id_type)"},
    {"GetItemCreaterName", "GetItemCreaterName(client_id_type)"},
    {"GetItemQualityColor", "GetItemQualityColor(client_id_type)"},
    {"AxGetItemTips", "AxGetItemTips(client_id_type)"},
    {"AxGetItemLinkString", "AxGetItemLinkString(client_id_type)"},
    {"AxFormatItemLinkString", "AxFormatItemLinkString(client_id_type,unsigned int)"},
    {"AxGetItemTimeLimit", "AxGetItemTimeLimit(client_id_type)"},
    {"GetItemType", "GetItemType(client_id_type)"},
    {"GetItemTypeId", "GetItemTypeId(client_id_type)"},
    {"GetItemUsetype", "GetItemUsetype(client_id_type)"},
    {"GetItemSortType", "GetItemSortType(client_id_type)"},
    {"IsItemEquip", "IsItemEquip(client_id_type)"},
    {"IsItemGoods", "IsItemGoods(client_id_type)"},
    {"IsItemSKGMEquip", "IsItemSKGMEquip(client_id_type)"},
    {"IsItemSKGMGem", "IsItemSKGMGem(client_id_type)"},
    {"IsItemSKGMSkillGem", "IsItemSKGMSkillGem(client_id_type)"},
    {"IsItemPotion", "IsItemPotion(client_id_type)"},
    {"IsItemGem", "IsItemGem(client_id_type)"},
    {"IsFightingHorse", "IsFightingHorse(client_id_type)"},
    {"AxIsGoodsData", "AxIsGoodsData(client_id_type)"},
    {"AxIsMatsItem", "AxIsMatsItem(client_id_type)"},
    {"AxIsShopItem", "AxIsShopItem(client_id_type)"},
    {"IsItemBind", "IsItemBind(client_id_type)"},
    {"AxIsItemBuyBind", "AxIsItemBuyBind(client_id_type)"},
    {"AxIsItemPickBind", "AxIsItemPickBind(client_id_type)"},
    {"AxIsItemUseBind", "AxIsItemUseBind(client_id_type)"},
    {"AxSetItemBind", "AxSetItemBind(client_id_type)"},
    {"GetItemCount", "GetItemCount(client_id_type)"},
    {"AxGetItemMaxAddNum", "AxGetItemMaxAddNum(client_id_type)"},
    {"AxGetGoodsMaxHoldNum", "AxGetGoodsMaxHoldNum(client_id_type)"},
    {"AxGetItemSellableCount", "AxGetItemSellableCount(client_id_type)"},
    {"GetItemSalePrice", "GetItemSalePrice(client_id_type)"},
    {"GetItemMapId", "GetItemMapId(client_id_type)"},
    {"GetItemCanBeUsed", "GetItemCanBeUsed(client_id_type)"},
    {"GetItemCDLeftTime", "GetItemCDLeftTime(client_id_type)"},
    {"AxGetItemUseLevel", "AxGetItemUseLevel(client_id_type)"},
    {"AxGetLimitConfigId", "AxGetLimitConfigId(client_id_type)"},
    {"GetItemQuality", "GetItemQuality(client_id_type)"},
    {"GetPositionGoodsOpTypeFalg", "GetPositionGoodsOpTypeFalg(GeUInt32)"},
    {"GetGoodsOpTypeFlag", "GetGoodsOpTypeFlag(GeUInt32)"},
    {"AxIsFamilyGatherGoods", "AxIsFamilyGatherGoods(GeUInt32)"},
    {"AxCheckItem_LocalHdbz", "AxCheckItem_LocalHdbz(GeUInt32)"},
    {"AxCheckItem_PositionHdbz", "AxCheckItem_PositionHdbz(GeUInt32)"},
};

// The id is the first argument in these functions except IsItemVocationValid, which takes the
// vocation first. The rows without client_id_type work on suit ids or plain numbers and need no
// item.
const Rows kEquipmentDataFunctions = {
    {"GetItemVocation", "GetItemVocation(client_id_type)"},
    {"GetItemEquipPart", "GetItemEquipPart(client_id_type)"},
    {"GetItemEquipDropLevel", "GetItemEquipDropLevel(client_id_type)"},
    {"GetItemAttributeNum", "GetItemAttributeNum(client_id_type)"},
    {"GetItemAttributeLevel", "GetItemAttributeLevel(client_id_type)"},
    {"GetItemEnhanceLevel", "GetItemEnhanceLevel(client_id_type)"},
    {"AxGetEquipSuitId", "AxGetEquipSuitId(client_id_type)"},
    {"GetEquipBaseGS", "GetEquipBaseGS(client_id_type)"},
    {"AxGetEquipMaxHole", "AxGetEquipMaxHole(client_id_type)"},
    {"AxGetEnchaseMaterialMoney", "AxGetEnchaseMaterialMoney(client_id_type)"},
    {"GetItemSuitlevel", "GetItemSuitlevel(client_id_type)"},
    {"GetItemSuitquality", "GetItemSuitquality(client_id_type)"},
    {"IsItemSuit", "IsItemSuit(client_id_type)"},
    {"IsItemMyVocation", "IsItemMyVocation(client_id_type)"},
    {"AxGetEquipEndure", "AxGetEquipEndure(client_id_type)"},
    {"AxGetEquipEndureMax", "AxGetEquipEndureMax(client_id_type)"},
    {"AxGetEquipSuitName", "AxGetEquipSuitName(client_id_type)"},
    {"GetEquipEnhanceGS", "GetEquipEnhanceGS(client_id_type)"},
    {"AxGetEquipValidHole", "AxGetEquipValidHole(client_id_type)"},
    {"AxGetEquipElementAttributeNum", "AxGetEquipElementAttributeNum(client_id_type)"},
    {"SetItemEnhanceLevel", "SetItemEnhanceLevel(client_id_type,int)"},
    {"IsItemVocationValid", "IsItemVocationValid(int,client_id_type)"},
    {"AxGetEquipGem", "AxGetEquipGem(client_id_type,int)"},
    {"AxGetEquipGemExp", "AxGetEquipGemExp(client_id_type,int)"},
    {"AxSetEquipGem", "AxSetEquipGem(client_id_type,int,int)"},
    {"AxGetEquipElementAttribute", "AxGetEquipElementAttribute(client_id_type,int)"},
    {"AxGetEquipBaseAttrTips", "AxGetEquipBaseAttrTips(client_id_type,TipsContainerType)"},
    {"AxGetEquipBaseAppendTips", "AxGetEquipBaseAppendTips(client_id_type,TipsContainerType)"},
    {"AxGetEquipBaseSuitTips", "AxGetEquipBaseSuitTips(client_id_type,TipsContainerType)"},
    {"AxGetHighLevelEquipQuality", "AxGetHighLevelEquipQuality(int,int,int)"},
    {"AxGetLowLevelEquipQuality", "AxGetLowLevelEquipQuality(int,int)"},
    {"GetSuitName", "GetSuitName(int)"},
    {"GetSuitMaxElements", "GetSuitMaxElements(int)"},
    {"AxGetSetElementResetMaterialTypeId", "AxGetSetElementResetMaterialTypeId(int)"},
    {"AxGetSetElementResetMateriaNum", "AxGetSetElementResetMateriaNum(int)"},
    {"AxGetSetElementFixMaterialTypeId", "AxGetSetElementFixMaterialTypeId(int)"},
    {"AxGetSetElementFixMateriaNum", "AxGetSetElementFixMateriaNum(int)"},
    {"AxGetSetElementMoneyType", "AxGetSetElementMoneyType(int)"},
    {"AxGetSetElementMoneyNum", "AxGetSetElementMoneyNum(int)"},
};

// Two rows carry two prototypes, AxCreateGoods and AxIsGemsGoodsExpExceed. In both the form with
// the optional bool comes first, the same order the overload messages in the dispatch test expect.
const Rows kGoodsAndGemFunctions = {
    {"AxCreateGoods", "AxCreateGoods(int,bool)", "AxCreateGoods(int)"},
    {"AxCreateItem", "AxCreateItem(int,int)"},
    {"AxCloneGoods", "AxCloneGoods(client_id_type)"},
    {"AxGetGoodsCount", "AxGetGoodsCount(client_id_type)"},
    {"AxSetGoodsCount", "AxSetGoodsCount(client_id_type,int)"},
    {"AxDestroyItem", "AxDestroyItem(client_id_type)"},
    {"AxGetGemsGoodsCurExp", "AxGetGemsGoodsCurExp(client_id_type)"},
    {"AxSetGemsGoodsCurExp", "AxSetGemsGoodsCurExp(client_id_type,int)"},
    {"AxGetGemsGoodsLevelupExp", "AxGetGemsGoodsLevelupExp(client_id_type)"},
    {"AxGetGemsGoodsTopLevelExp", "AxGetGemsGoodsTopLevelExp(client_id_type)"},
    {"AxGetGemsGoodsLevel", "AxGetGemsGoodsLevel(client_id_type)"},
    {"AxGetGemsGoodsCoverLevel", "AxGetGemsGoodsCoverLevel(client_id_type)"},
    {"AxGetGemsGoodsMatGrp", "AxGetGemsGoodsMatGrp(client_id_type)"},
    {"AxQueryGemsGoodsLevelByExp", "AxQueryGemsGoodsLevelByExp(client_id_type,int)"},
    {"AxIsGemsGoodsExpExceed", "AxIsGemsGoodsExpExceed(client_id_type,int,bool)", "AxIsGemsGoodsExpExceed(client_id_type,int)"},
    {"AxGetGemsAttrType", "AxGetGemsAttrType(client_id_type)"},
    {"AxGetGemsAttrValue", "AxGetGemsAttrValue(client_id_type)"},
    {"AxgetGemAttrValueByLevel", "AxgetGemAttrValueByLevel(int,int,int)"},
    {"AxGetGoldGemTypeId", "AxGetGoldGemTypeId()"},
    {"AxGetGoldGemPrice", "AxGetGoldGemPrice()"},
};

// The list arguments are written with spaces inside the angle brackets. That spacing belongs to
// the registered text and must not be tidied up.
const Rows kRoseGemAndDisplayFunctions = {
    {"AxUpdateGoodsPanelTab", "AxUpdateGoodsPanelTab()"},
    {"AxGetRoseItemNum", "AxGetRoseItemNum()"},
    {"AxResGetRoseTypeId", "AxResGetRoseTypeId()"},
    {"AxRoseDonate", "AxRoseDonate(AxIdType,int)"},
    {"AxSendRoseTargetInfoReq", "AxSendRoseTargetInfoReq(AxIdType)"},
    {"AxLickupGem",
     "AxLickupGem(std::vector< client_id_type > const &,std::vector< int > const &,int,client_id_type,int)"},
    {"AxGetGemsAttrModifyValueByType", "AxGetGemsAttrModifyValueByType(int)"},
    {"AxGetGemsAttrModifyValueSum", "AxGetGemsAttrModifyValueSum()"},
    {"AxGetEquipIdByIndex", "AxGetEquipIdByIndex(int)"},
    {"AxGetGoodsBoxId", "AxGetGoodsBoxId(int)"},
    {"AxGetGoodsBindMode", "AxGetGoodsBindMode(int)"},
    {"AxGetItemQualityStyle", "AxGetItemQualityStyle(client_id_type)"},
    {"AxGetItemEffectNifName", "AxGetItemEffectNifName(int)"},
    {"AxIsBodyEquip", "AxIsBodyEquip(client_id_type)"},
};

TEST_F(GameScriptItems, EveryFunctionIsRegisteredOnceWithItsPrototypes) {
  const auto registered = bindingtest::Registered();
  // Each call sees one of the four tables, so a newly bound function needs a row in one of them to
  // have its prototypes checked.
  for (const Rows* rows : {&kItemQueryFunctions, &kEquipmentDataFunctions, &kGoodsAndGemFunctions, &kRoseGemAndDisplayFunctions})
    bindingtest::ExpectListed(*rows, registered);
  // The tips containers as constants.
  Check({{"return G.AX_TIPS_CONTAINER_NORMAL .. ' ' .. G.AX_TIPS_CONTAINER_MALL .. ' ' .. G.AX_TIPS_CONTAINER_COMPARE_EQUIP .. ' ' .. "
          "G.AX_TIPS_CONTAINER_TYPE_COUNT",
          "ok:1 10 14 15"}});
}

// The wrappers look at the kinds of all arguments first and at signs afterwards. Which message
// comes out when two arguments are wrong depends on that order.
TEST_F(GameScriptItems, QueriesCheckKindsBeforeSignsAndPushTheirDeclaredKinds) {
  // The full text, with line breaks and indentation, because Check compares whole strings. For an
  // overloaded function it answers a wrong kind and a wrong number of arguments alike.
  const std::string kCountMessage =
      "err:Wrong arguments for overloaded function 'AxGetItemCount'\n  Possible C/C++ prototypes are:\n"
      "    AxGetItemCount(int,int)\n    AxGetItemCount(int)\n";
  // Numeric strings pass as numbers, so '501' finds the herbs, but true does not pass for an int.
  // In AxFormatItemLinkString(-1, 'x') both arguments are wrong, and the text in argument 2 is
  // reported since signs come later. A parameter declared int takes -1 without complaint and the
  // function answers its missing value, while an unsigned one raises the sign error.
  Check({
      {"return G.AxGetItemCount(" + std::to_string(kHerb) + ")", "ok:12"},
      {"return G.AxGetItemCount('" + std::to_string(kHerb) + "', 1)", "ok:7"},
      {"return G.AxGetItemCount(" + std::to_string(kHerb) + ", true)", kCountMessage},
      {"return G.AxGetItemCount()", kCountMessage},
      {"return G.AxGetItemCount(1, 2, 3)", kCountMessage},
      {"return G.IsItemBind(-1)", "err:number must not be negative"},
      {"return G.IsItemBind('x')", "err:Error in IsItemBind (arg 1), expected 'client_id_type' got 'string'"},
      {"return G.GetClientIdByBagPos(-1)", "ok:0"},
      {"return G.FindItemIdByTypeId(5, 1)", "err:Error in FindItemIdByTypeId (arg 2), expected 'bool' got 'number'"},
      {"return G.FindItemIdByTypeId(5, nil)", "err:Error in FindItemIdByTypeId (arg 2), expected 'bool' got 'nil'"},
      {"return G.GetItemIdByServerId(nil)", "err:Error in GetItemIdByServerId (arg 1), expected 'AxIdType' got 'nil'"},
      {"return G.GetItemIdByServerId(G.IntVector())",
       "err:Error in GetItemIdByServerId (arg 1), expected 'AxIdType *' got 'std::vector< int > *|GenItemIds *'"},
      {"return G.GetItemIdByServerId(G.GetItemServerId(" + Of(rose) + ")) == " + Of(rose), "ok:true"},
      {"return G.GetDraggingGood(1)", "err:Error in GetDraggingGood expected 0..0 args, got 1"},
      // A window id is an int: a negative one passes and finds no container.
      {"return G.GetContainerGoodId(-1):ToString()", "ok:0"},
      {"return G.GetItemServerId(999999):ToString()", "ok:0"},
      // Kinds first: a negative id beside a text reports the text.
      {"return G.AxFormatItemLinkString(-1, 'x')",
       "err:Error in AxFormatItemLinkString (arg 2), expected 'unsigned int' got 'string'"},
      {"return G.AxFormatItemLinkString(" + Of(herbs) + ", -1)", "err:number must not be negative"},
      {"return G.GetItemCount('" + Of(herbsBound) + "')", "ok:7"},
      // The handles are unsigned 32-bit numbers.
      {"return G.GetClientIdByBagPos(116) > 0", "ok:true"},
      // Equipment: the vocation first, only the id signed; the container an int without a sign check.
      {"return G.IsItemVocationValid(3, -5)", "err:number must not be negative"},
      {"return G.IsItemVocationValid(-3, " + Of(sword) + ")", "ok:false"},
      {"return G.IsItemVocationValid('x', -5)", "err:Error in IsItemVocationValid (arg 1), expected 'int' got 'string'"},
      {"return G.AxGetEquipBaseAttrTips(" + Of(sword) + ", {})",
       "err:Error in AxGetEquipBaseAttrTips (arg 2), expected 'TipsContainerType' got 'table'"},
      {"return type(G.AxGetEquipBaseAttrTips(" + Of(sword) + ", -3))", "ok:string"},
      {"return G.AxGetEquipGem(" + Of(sword) + ", -1)", "ok:0"},
      {"return G.AxSetEquipGem(" + Of(sword) + ", 0)", "err:Error in AxSetEquipGem expected 3..3 args, got 2"},
      {"return G.AxGetHighLevelEquipQuality(1, 'a', {})",
       "err:Error in AxGetHighLevelEquipQuality (arg 2), expected 'int' got 'string'"},
      // The position goods' ids are GeUInt32: checked as unsigned, named by that type.
      {"return G.GetGoodsOpTypeFlag('x')", "err:Error in GetGoodsOpTypeFlag (arg 1), expected 'GeUInt32' got 'string'"},
      {"return G.AxCheckItem_LocalHdbz(-2)", "err:number must not be negative"},
  });
}

TEST_F(GameScriptItems, GoodsAndGemsDispatchTheirArmsAndSignCheckInsideThem) {
  // Longer form first, as in the function tables above. The indentation and the closing line break
  // are compared as well.
  const std::string kCreateMessage =
      "err:Wrong arguments for overloaded function 'AxCreateGoods'\n  Possible C/C++ prototypes are:\n"
      "    AxCreateGoods(int,bool)\n    AxCreateGoods(int)\n";
  const std::string kExceedMessage =
      "err:Wrong arguments for overloaded function 'AxIsGemsGoodsExpExceed'\n  Possible C/C++ prototypes are:\n"
      "    AxIsGemsGoodsExpExceed(client_id_type,int,bool)\n    AxIsGemsGoodsExpExceed(client_id_type,int)\n";
  const std::string herb = std::to_string(kHerb);
  // The overload is chosen by kinds alone. AxIsGemsGoodsExpExceed(-1, 5) fits the two-argument
  // form and then fails on the sign, so it gives the sign message and not the list of prototypes.
  // A number in place of the bool fits no form. A count of -4 kept in one byte reads back as 256 -
  // 4 = 252. Type 4242 has no goods row, so creating it gives handle 0.
  Check({
      {"return G.AxCreateGoods(" + herb + ", 1)", kCreateMessage},
      {"return G.AxCreateGoods()", kCreateMessage},
      {"local id = G.AxCreateGoods(" + herb + ") return tostring(G.IsItemBind(id)) .. ' ' .. G.AxGetItemName(id)",
       "ok:false Herb"},
      {"local id = G.AxCreateGoods(" + herb + ", true) return tostring(G.IsItemBind(id))", "ok:true"},
      {"return G.AxCreateGoods(4242)", "ok:0"},
      {"return G.AxIsGemsGoodsExpExceed(" + Of(gem) + ", 'x')", kExceedMessage},
      {"return G.AxIsGemsGoodsExpExceed(" + Of(gem) + ", 1, 1)", kExceedMessage},
      {"return G.AxIsGemsGoodsExpExceed(-1, 5)", "err:number must not be negative"},
      {"return G.AxIsGemsGoodsExpExceed(-1, 5, true)", "err:number must not be negative"},
      {"return tostring(G.AxIsGemsGoodsExpExceed(" + Of(gem) + ", " + std::to_string(kTopExp) + ", true))", "ok:true"},
      {"return G.AxGetGoldGemPrice(1)", "err:Error in AxGetGoldGemPrice expected 0..0 args, got 1"},
      // Passed on: the stack keeps the count in its record's byte.
      {"G.AxSetGoodsCount(" + Of(herbs) + ", -4) return G.AxGetGoodsCount(" + Of(herbs) + ")", "ok:252"},
      {"G.AxDestroyItem(999999) return G.AxGetItemName(" + Of(herbs) + ")", "ok:Herb"},
  });
}

TEST_F(GameScriptItems, RosesGemsAndDisplayLookupsAnswerAsDeclared) {
  // The two halves make the 64-bit id 0x1234567800000009. They differ so that swapping them would
  // show in the sent bytes.
  const auto target = "G.AxIdType(0x12345678, 0x9)";  // high half, low half
  // The donation: the first rose's kind and index, the count and the rose's type; the target's
  // question: the id and 16 zero bytes.
  EXPECT_EQ(LuaEvalOn(L(), std::string("return G.AxRoseDonate(") + target + ", 3)"), "ok:nil");
  // Little-endian, so the low half goes first: 09 00 00 00 78 56 34 12. The same eight bytes open
  // both requests of this test.
  Bytes donate = bindingtest::Le64(0x1234567800000009ull);
  // Four 32-bit numbers follow the id. The rose lies in slot 23 and the goods bag begins at 20, so
  // its index is 3; the count donated is 3 too, and the last number is the type 503.
  Bytes tail(16, 0);
  PutLeU32(tail.data(), 0, 2);  // slot 23: the goods bag's fourth place
  PutLeU32(tail.data(), 4, 3);
  PutLeU32(tail.data(), 8, 3);
  PutLeU32(tail.data(), 12, uint32_t(kRose));
  bindingtest::ExpectSent(world.net, 2215, bindingtest::Cat(donate, tail));
  world.net.Clear();
  // Scripts get nothing back from the question.
  EXPECT_EQ(LuaEvalOn(L(), std::string("return select('#', G.AxSendRoseTargetInfoReq(") + target + "))"), "ok:0");
  // The question carries the same id, with zeros where the donation had its four numbers.
  bindingtest::ExpectSent(world.net, 2217, bindingtest::Cat(donate, Bytes(16, 0)));
  world.net.Clear();
  // The type is checked before the count.
  Check({{"return G.AxRoseDonate(nil, 'x')", "err:Error in AxRoseDonate (arg 1), expected 'AxIdType' got 'nil'"}});
  // Without a rose nothing is sent.
  bag->ClearSlot(23);
  // With the rose gone from the bag the type id is 0 as well, although the goods table still has
  // its row. The type is found through a carried rose, not through the table.
  Check({{std::string("G.AxRoseDonate(") + target + ", 1) return G.AxGetRoseItemNum() .. ' ' .. G.AxResGetRoseTypeId()", "ok:0 0"}});
  EXPECT_TRUE(world.net.Sent().empty());

  // More than 64 gems: refused before anything is sent.
  EXPECT_EQ(LuaEvalOn(L(), "local gems = G.ClientIdVector() local slots = G.IntVector() for i = 1, 65 do gems:push_back(" + Of(gem) +
                               ") slots:push_back(24) end return G.AxLickupGem(gems, slots, 0, " + Of(gem) + ", 120)"),
            "ok:-2");
  // The two lists were equally long and held a real gem with its slot, so the number of entries,
  // 65, is what caused the refusal.
  EXPECT_TRUE(world.net.Sent().empty());

  // An unknown handle gives an empty style, while the herbs give Q0. AxGetEquipIdByIndex takes the
  // worn slot: 1 holds the sword, 2 is empty and gives 0. select('#') counts returned values, so 0
  // means that nothing at all came back, not even a nil.
  Check({
      {"return G.AxGetItemQualityStyle(" + Of(herbs) + ") .. '|' .. G.AxGetItemQualityStyle(999999) .. '|'", "ok:Q0||"},
      {"return G.AxGetItemQualityStyle(-1)", "err:number must not be negative"},
      {"return tostring(G.AxIsBodyEquip(" + Of(herbs) + ")) .. tostring(G.AxIsBodyEquip(" + Of(sword) + "))", "ok:falsetrue"},
      {"return G.AxGetGoodsBindMode(4242) .. ' ' .. G.AxGetGoodsBoxId(4242) .. ' [' .. G.AxGetItemEffectNifName(4242) .. ']'",
       "ok:-1 0 []"},
      {"return G.AxGetEquipIdByIndex(1) == " + Of(sword) + " and G.AxGetEquipIdByIndex(2) == 0", "ok:true"},
      {"return select('#', G.AxUpdateGoodsPanelTab())", "ok:0"},
  });
}

}  // namespace gamescriptitem
