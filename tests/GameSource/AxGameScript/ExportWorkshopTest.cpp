// The workshop, soul-gem and spell-book functions as scripts call them on the script test world's
// host: one table of Lua calls and the requests they send (bytes built here field by field) or
// the notice they show, then the checks behind the windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/util/GeLittleEndian.h"
#include "lua.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ServerClockSupport.h"

namespace exportworkshop {

using namespace scriptworld;
using Bytes = std::vector<uint8_t>;

// The ids differ by which rows LoadTables gives them. kSword has four holes and kBareSword none;
// kRuby and kSapphire have an enchase row while kPlainStone has none. The checks rely on these
// gaps, so adding a row for one of them changes expected results.
constexpr int32_t kSword = 1001, kBareSword = 1002, kSoulGemEquip = 1017;
constexpr int32_t kRuby = 601, kSapphire = 602, kPlainStone = 603, kSoulStone = 611, kSoulDust = 612;
constexpr uint64_t kNpcId = 0x1122334455667788ull;
// Soul-gem goods: a wing with a goods row, a horn without one.
constexpr int32_t kWing = 705, kHorn = 706;

// Names an item the way requests do: a bag kind, the position counted within that bag, and the
// item's guid. The index is not the slot given to Add: slot 117 becomes kind 3, index 1.
struct Entry {
  uint8_t kind = 0;
  uint16_t index = 0;
  uint64_t guid = 0;
};

class ExportWorkshop : public ::testing::Test {
protected:
  // The tables go in before any item is added, and the Lua state is used after
  // AxScriptsManager::Instance() has run. A failed assertion in here skips the test body, but
  // gtest still runs TearDown.
  void SetUp() override {
    LoadTables();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    // The two Lua functions stand in for the game's own scripts. GetStringTableString puts "T:"
    // before the key, so a test can recognise a notice by its key without loading any text, and
    // the fixed quality 3 selects the remould rows used further down.
    ASSERT_EQ(Eval("G = GameScript function GetStringTableString(k) return 'T:' .. k end "
                   "function GetEquipQualityId(h) return 3 end return true"),
              "ok:true");
    ZQUIManager::SetMainLayerCurrent(true);
    // The data storage holds the bag under category 6 and the player's id; the member is a plain
    // pointer that the fixture never deletes. TearDown removes the entry with the same category
    // and key.
    bag = new GeBagInfoData();
    GetDataStorage()->Add(6, kSelf, bag);
    NORMAL_EQUIP_PRO worn{};
    // Four usable holes with the ruby in the first. The ruby and the sapphire share a kind, so
    // this one gem is why AxCheckGemValid refuses the sapphire for this weapon, and why its gem
    // count is 1.
    worn.valid_slot_num = 4;
    worn.gems[0].gem_id = uint32_t(kRuby);
    worn.attribute_level = 3;
    sword = Add(ItemProWriter().Guid(0x0A01).TypeId(kSword).Equip(worn), 0);  // the worn weapon
    NORMAL_EQUIP_PRO top{};
    // Attribute level 15 is the value at which CheckEquipCanAttrUpgrade refuses; the worn sword's
    // level 3 passes the same check.
    top.attribute_level = 15;
    topSword = Add(ItemProWriter().Guid(0x0A02).TypeId(kSword).Equip(top), 25);
    bareSword = Add(ItemProWriter().Guid(0x0A03).TypeId(kBareSword).Equip(NORMAL_EQUIP_PRO{}), 26);
    // Slots 116 to 118 are the first three places of the gem bag, so these stones have indexes 0,
    // 1 and 2 in requests. Moving one means changing kSapphireAt or kPlainAt as well.
    ruby = Add(ItemProWriter().Guid(0x0B01).TypeId(kRuby).Goods({1, 0}), 116);
    sapphire = Add(ItemProWriter().Guid(0x0B02).TypeId(kSapphire).Goods({1, 0}), 117);
    plain = Add(ItemProWriter().Guid(0x0B03).TypeId(kPlainStone).Goods({1, 0}), 118);
    // Stacks of three stones and two dust. The soul-change rows ask for two stones, which this
    // stack covers, and for nine, which it does not.
    stone = Add(ItemProWriter().Guid(0x0C01).TypeId(kSoulStone).Goods({3, 0}), 20);
    dust = Add(ItemProWriter().Guid(0x0C02).TypeId(kSoulDust).Goods({2, 0}), 21);
    SHIKIGAMI_EQUIP_PRO gem{};
    // Deliberately one more than the eight slot entries the record holds. Asking for the info of
    // slot 9 must therefore come back with spell 0 instead of reading past the array.
    gem.sk_slot_num = 9;
    soulGem = Add(ItemProWriter().Guid(0x0D01).TypeId(kSoulGemEquip).Shikigami(gem), 27);
    // Known to the item manager, gone from the bag.
    ZQItem* far = items.Manager().AddItem(ItemProWriter().Guid(0x0F01).TypeId(kSapphire).Goods({1, 0}).Record(), 1);
    // The item gets a slot but is not passed to bag->SetItem, unlike those made through Add. Its
    // handle still resolves in the item manager, which lets a test tell a check made on the
    // manager from one made on the bag.
    far->SetSlot(119);
    farGem = far->GetHandle();
    bag->Rebuild();
    // The id of this talk is what the NPC requests carry, so without an open talk the expected
    // bytes from Npc() would not match.
    ASSERT_TRUE(GetNPCControl()->BeginTalk(kNpcId));
    // Drops whatever was sent during set-up, so a test that counts requests starts from zero.
    world.net.Clear();
  }
  // Undoes the state that outlives the fixture object: the enhance snapshot, the NPC talk, the
  // stored bag and the main-layer flag are reached through statics and would otherwise carry over
  // into the next test.
  void TearDown() override {
    AxEnhanceSnapshot::Release();
    GetNPCControl()->EndTalk();
    GetDataStorage()->GetCategory(6)->Remove(kSelf);
    ZQUIManager::SetMainLayerCurrent(false);
  }

  // Peek() is dereferenced without a check, so the script module has to exist by the time this is
  // called.
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  std::string Eval(const std::string& code) { return LuaEvalOn(L(), code); }
  static std::string Of(uint32_t handle) { return std::to_string(handle); }

  // Puts an item both in the item manager and in the bag and returns the handle scripts use for
  // it. The slot must be set before SetItem, which takes no slot of its own and can learn it only
  // from the item.
  uint32_t Add(const ItemProWriter& w, int32_t slot) {
    ZQItem* item = items.Manager().AddItem(w.Record(), 1);
    item->SetSlot(slot);
    bag->SetItem(item);
    return item->GetHandle();
  }

  void LoadTables() {
    LoadGoods();
    // Template: attribute level 30, quality 4, profession 2, hole count at 68, part 3.
    auto equip = tabletest::StoredTables::Writer<GeDataEquipTable>();
    // All three templates share level 30 and quality 4, which are the first two keys of the
    // remould rows; they differ in the hole count alone.
    for (const auto& [id, holes] : std::vector<std::pair<int32_t, int32_t>>{{kSword, 4}, {kBareSword, 0}, {kSoulGemEquip, 0}}) {
      const size_t e = equip.AddRecord();
      equip.PutI32(e, 0, id);
      equip.PutText(e, 4, "Sword");
      for (const auto& [at, value] : std::vector<std::pair<uint32_t, int32_t>>{{52, 30}, {56, 4}, {60, 2}, {68, holes}, {76, 3}})
        equip.PutI32(e, at, value);
    }
    world.tables.Load<GeDataEquipTable>(equip);
    // The templates' level 30 lies between this row's 20 and 40, while 50 lies outside.
    // ChecksBehindTheWindows accepts the ruby for level 30 and refuses it for level 50.
    world.tables.Load<AxDataEnhanceLevelLimit>(Rows<AxDataEnhanceLevelLimit>({{1, 20, 40}}));
    // The parentheses matter: they make one row of nineteen ones. With braces the row would hold
    // just the two numbers 19 and 1. The same goes for the seven ones below.
    world.tables.Load<AxDataEnhancePartLimit>(Rows<AxDataEnhancePartLimit>({std::vector<int32_t>(19, 1)}));
    world.tables.Load<AxDataEnhanceProLimit>(Rows<AxDataEnhanceProLimit>({std::vector<int32_t>(7, 1)}));
    // Gem rows: type, kind, .., limits at 5, 6 and 7. Ruby and sapphire are of one kind.
    std::vector<std::vector<int32_t>> gems;
    // The plain stone is left out on purpose. AxCheckGemValid lets a gem without a row through,
    // while AxCheckEnchaseMaterialValid refuses it, and both results are tested.
    for (int32_t id : {kRuby, kSapphire}) {
      std::vector<int32_t> row(25, 0);
      row[0] = id, row[1] = 1, row[5] = 1, row[6] = 1, row[7] = 1;
      gems.push_back(row);
    }
    world.tables.Load<AxDataEnhanceEnchase>(Rows<AxDataEnhanceEnchase>(gems));
  }
  // The goods rows; the soul-gem goods carry a name and a quality.
  void LoadGoods() {
    rbin::RbinWriter w(256);
    w.DeclareTextField(kGoodsNameAt);
    // The bag kinds here are not the kinds written into requests: the gems have bag kind 2 but are
    // sent as kind 3, and the soul stones have bag kind 0 but are sent as kind 2.
    for (const auto& [id, bagKind] : std::vector<std::pair<int32_t, int32_t>>{
             {kRuby, 2}, {kSapphire, 2}, {kPlainStone, 2}, {kSoulStone, 0}, {kSoulDust, 0}}) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, id);
      w.PutI32(r, kGoodsBagKindAt, bagKind);
    }
    for (const auto& [id, name, quality] : std::vector<std::tuple<int32_t, const char*, int32_t>>{
             {kWing, "青羽", 3}, {kHorn, "赤角", 2}}) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, id);
      w.PutText(r, kGoodsNameAt, name);
      w.PutI32(r, kGoodsQualityAt, quality);
    }
    // The file must be in place before the table below loads, since Load is given just the prefix
    // "res_goods_" and has to find this file by it. The loaded table is then handed to the store
    // and not deleted here.
    tabletest::PutTable("res_goods_basic.rbin", w.Build(false));
    auto* table = new GeGoodsBasicTable();
    table->Load("res_goods_");
    world.tables.Store().Add(0, uint64_t(GeGoodsBasicTable::kTableId), table);
  }
  template <class C>
  static rbin::RbinTableWriter Rows(const std::vector<std::vector<int32_t>>& rows) {
    // Builds rows made of 32-bit integers alone, with field f at byte 4 * f: {1, 20, 40} puts 1 at
    // 0, 20 at 4 and 40 at 8. Tables with text columns are written by hand with PutText.
    auto w = tabletest::StoredTables::Writer<C>();
    for (const auto& row : rows) {
      const size_t r = w.AddRecord();
      for (size_t f = 0; f < row.size(); ++f) w.PutI32(r, uint32_t(4 * f), row[f]);
    }
    return w;
  }

  // Request bytes as the server reads them.
  struct Body {
    // Each method appends to b and returns the same object, so a request is written as one chain
    // in wire order. The integer writers grow the buffer first, because PutLe* stores into bytes
    // that already exist: U16(0x0102) appends 02 01.
    Bytes b;
    Body& U8(uint8_t v) { b.push_back(v); return *this; }
    Body& U16(uint16_t v) { b.resize(b.size() + 2); PutLeU16(b.data(), b.size() - 2, v); return *this; }
    Body& U32(uint32_t v) { b.resize(b.size() + 4); PutLeU32(b.data(), b.size() - 4, v); return *this; }
    Body& U64(uint64_t v) { b.resize(b.size() + 8); PutLeU64(b.data(), b.size() - 8, v); return *this; }
    // An item takes 15 bytes: 1 for the kind, 2 for the index, 8 for the guid and 4 for a final
    // word that is 1 when there is a guid and 0 when there is none. An empty Entry thus equals
    // Zero(15), which the cases use for unused places.
    Body& Item(const Entry& e) { return U8(e.kind).U16(e.index).U64(e.guid).U32(e.guid ? 1 : 0); }
    Body& Zero(size_t n) { b.resize(b.size() + n, 0); return *this; }
  };
  static Body Npc() { return Body().U64(kNpcId); }

  ScriptTestWorld world{{"FireEvent"}};
  itemtest::ItemWorld items;
  GeBagInfoData* bag = nullptr;
  uint32_t sword = 0, topSword = 0, bareSword = 0, ruby = 0, sapphire = 0, plain = 0, stone = 0, dust = 0, soulGem = 0,
           farGem = 0;
};

// Derived from the slots in SetUp. The goods bag begins at slot 20, so 20 and 21 become indexes 0
// and 1 of kind 2; the gem bag begins at slot 116, so 117 and 118 become indexes 1 and 2 of kind
// 3; the worn weapon in slot 0 is kind 1, index 0.
const Entry kWorn{1, 0, 0x0A01}, kStone{2, 0, 0x0C01}, kDust{2, 1, 0x0C02}, kSapphireAt{3, 1, 0x0B02},
    kPlainAt{3, 2, 0x0B03};

TEST_F(ExportWorkshop, EachCallSendsItsRequestOrShowsItsNotice) {
  const std::string w = Of(sword);
  // With id 0 the body is not looked at, and an empty notice means that none may appear. A row
  // with neither id nor notice therefore expects a call that does nothing visible.
  struct Case {
    std::string call;
    int id;  // 0: nothing sent
    Bytes body;
    std::string notice;  // the key shown, when nothing is sent
  };
  // In the soul-change rows the second argument is sent less one: 2 goes out as 1, while 0 and the
  // out-of-range 7 both go out as 0xFFFFFFFF. With both flags false the dust's place is fifteen
  // zero bytes, with both true it holds kDust; the stone is sent either way. Silver enhance has
  // room for six materials: the count 2, two entries, then 4 * 15 zero bytes.
  const std::vector<Case> cases = {
      {"G.AxSubmitEnchaseGem(" + w + ", 1, " + Of(sapphire) + ")", 2286,
       Npc().Item(kWorn).U32(1).U32(1).U64(0x0B02).b, ""},
      {"G.AxSubmitEnchaseGem(0, -1, 0)", 0, {}, "ELE_ERROR_Need_Enchase_Slot"},
      {"G.AxSubmitEnchaseGem(" + w + ", 2, 0)", 0, {}, "ELE_ERROR_Need_Stuff"},
      {"G.AxSubmitEnchaseGem(" + Of(ruby) + ", 2, " + Of(sapphire) + ")", 0, {}, "ELE_ERROR_Need_Equip"},
      // The gem left the bag after the window checked it: the check's text, nothing sent.
      {"G.AxSubmitEnchaseGem(" + w + ", 2, " + Of(farGem) + ")", 0, {}, "ELE_ERROR_Need_Stuff"},
      {"G.AxSubmitPickOffGem(" + w + ", 0)", 2288, Npc().Item(kWorn).U32(0).b, ""},
      {"G.AxSubmitPickOffGem(" + w + ", -3)", 0, {}, "ELE_ERROR_Need_Enchase_Slot"},
      {"return G.SubmitEquipSet(" + w + ", " + Of(stone) + ")", 2290, Npc().Item(kWorn).Item(kStone).b, ""},
      {"return G.SubmitEquipSet(" + w + ", " + Of(farGem) + ")", 0, {}, ""},
      {"G.AxSubmitSoulChange(" + w + ", 0, 2, false, " + std::to_string(kSoulStone) + ", 1, false, " +
           std::to_string(kSoulDust) + ")",
       2292, Npc().Item(kWorn).Item(kStone).Zero(15).U32(0xFFFFFFFFu).b, ""},
      {"G.AxSubmitSoulChange(" + w + ", 7, 2, false, " + std::to_string(kSoulStone) + ", 1, false, " +
           std::to_string(kSoulDust) + ")",
       2292, Npc().Item(kWorn).Item(kStone).Zero(15).U32(0xFFFFFFFFu).b, ""},
      {"G.AxSubmitSoulChange(" + w + ", 2, 2, true, " + std::to_string(kSoulStone) + ", 1, true, " +
           std::to_string(kSoulDust) + ")",
       2292, Npc().Item(kWorn).Item(kStone).Item(kDust).U32(1).b, ""},
      {"G.AxSubmitSoulChange(" + w + ", 1, 9, false, " + std::to_string(kSoulStone) + ", 1, false, " +
           std::to_string(kSoulDust) + ")",
       0, {}, "ELE_ERROR_Need_Stuff"},
      {"return G.SubmitEquipGoldEnhance(" + w + ", 3, 500)", 2070, Npc().Item(kWorn).U8(3).U32(500).b, ""},
      {"local v = G.ClientIdVector() v:push_back(" + Of(sapphire) + ") v:push_back(" + Of(plain) +
           ") return G.SubmitEquipSilverEnhance(" + w + ", v, 1)",
       2072, Npc().Item(kWorn).U32(2).Item(kSapphireAt).Item(kPlainAt).Zero(4 * 15).U8(1).b, ""},
      {"return G.SubmitSKGMGoodsMerge(" + Of(ruby) + ", " + Of(plain) + ", 0)", 2243, Body().U8(3).U8(0).U8(2).U8(0).U8(0).b,
       ""},
      {"return G.SubmitEquipRemold(" + w + ", 2)", 2259, Body().U64(0x0A01).U32(1).U32(0).U8(3).U8(2).b, ""},
      {"return G.SubmitEquipRemoldConfirm(" + w + ", true)", 2260, Body().U64(0x0A01).U32(1).U32(0).U8(1).U8(0).b, ""},
      {"return G.AxXinfaLevelup(77, 5, 2)", 6182, Body().U32(77).U32(2).U64(kNpcId).U32(5).b, ""},
      {"G.AxSKGMCommitPractice()", 2149, Body().U64(kSelf).U32(4).Zero(16).b, ""},
      {"G.AxCommitSKGMMatrixEnhance(" + Of(soulGem) + ", G.ClientIdVector()) G.AxCommitSKGMMatrixClear(" + Of(soulGem) + ")", 0, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    world.net.Clear();
    // The last notice stays until another replaces it, so a marker is shown first. If it is still
    // there after the call, the call showed nothing; without it, a notice from the row before
    // could pass for this one's.
    ZQUIManager::ShowScreenNotice("-", 3);
    const std::string result = Eval(c.call);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Return values after "ok:" are not compared, and a Lua error fails the row.
    EXPECT_EQ(result.rfind("ok:", 0), 0u) << result;
    const auto sent = world.net.Sent();
    EXPECT_EQ(sent.size(), c.id == 0 ? 0u : 1u);
    // The size is tested again because the expectation above does not stop the test, and sent[0]
    // must not be read when nothing was sent.
    if (c.id != 0 && sent.size() == 1) {
      EXPECT_EQ(sent[0].id, c.id);
      // The record, then nothing: the rest of the decoded packet's room stays zero.
      ASSERT_GE(sent[0].body.size(), c.body.size());
      EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + std::ptrdiff_t(c.body.size())), c.body);
      // Counts the zeros after the expected bytes and compares with the length of that tail, so a
      // single stray non-zero byte fails the row.
      EXPECT_EQ(std::count(sent[0].body.begin() + std::ptrdiff_t(c.body.size()), sent[0].body.end(), 0),
                std::ptrdiff_t(sent[0].body.size() - c.body.size()));
    }
    // Runs for rows that send a request too, so a successful call that also shows a notice fails
    // here.
    EXPECT_EQ(ZQUIManager::LastScreenNotice(), c.notice.empty() ? "-" : "T:" + c.notice);
  }
  // The xinfa level-up request hands the scripts nothing back.
  EXPECT_EQ(Eval("return select('#', G.AxXinfaLevelup(77, 5, 2))"), "ok:0");
}

TEST_F(ExportWorkshop, SplitSendsTheFirstTwentyFourItems) {
  // The whole call is built as one piece of Lua, because the vector is a local and has to be in
  // scope for the pushes and for the final SubmitEquipSplit.
  std::string list = "local v = G.ClientIdVector() ";
  // Thirty items are six more than one request carries. They take slots 40 to 69, which are goods
  // bag indexes 20 to 49, clear of the items placed by SetUp.
  for (int32_t i = 0; i < 30; ++i)
    list += "v:push_back(" +
            Of(Add(ItemProWriter().Guid(0x1000 + uint64_t(i)).TypeId(kSword).Equip(NORMAL_EQUIP_PRO{}), 40 + i)) + ") ";
  ASSERT_EQ(Eval(list + "return G.SubmitEquipSplit(v)"), "ok:true");
  const auto sent = world.net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 2066);
  // One count byte and 24 entries of 15 bytes make 361, the least the body must hold before the
  // offsets below are read.
  ASSERT_GE(sent[0].body.size(), 361u);
  EXPECT_EQ(sent[0].body[0], 24);
  // The 24th entry names the 24th item: goods bag index 43.
  EXPECT_EQ(GetLeU16(sent[0].body.data(), 1 + 23 * 15 + 1), 43);
  // The last entry starts at 1 + 23 * 15 = 346. Its kind is at 346, its index at 347 and its guid
  // at 349. Item number 23, counted from 0, went into slot 63, hence index 43 and guid 0x1000 +
  // 23.
  EXPECT_EQ(GetLeU64(sent[0].body.data(), 1 + 23 * 15 + 3), 0x1000u + 23);
}

TEST_F(ExportWorkshop, ChecksBehindTheWindows) {
  const std::string w = Of(sword);
  // Lookups that find nothing must answer with a plain value instead of raising a Lua error: the
  // ruby is no equipment and has gem count -1, an unknown spell has category -1, and a list is
  // empty. The index 4000000000 does not fit a signed 32-bit number and must still give 0.
  const std::vector<std::pair<std::string, std::string>> cases = {
      // A gem of a kind the weapon holds already; a gem without a row; any gem for no holes.
      {"G.AxCheckGemValid(" + w + ", " + Of(sapphire) + ")", "false"},
      {"G.AxCheckGemValid(" + w + ", " + Of(plain) + ")", "true"},
      {"G.AxCheckGemValid(" + Of(bareSword) + ", " + Of(sapphire) + ")", "true"},
      {"G.AxCheckGemValid(" + Of(ruby) + ", " + Of(sapphire) + ")", "false"},
      {"G.AxCheckGemValid(" + w + ", 99999)", "false"},
      {"G.AxGetEquipEnchasedGemCount(" + w + ")", "1"},
      {"G.AxGetEquipEnchasedGemCount(" + Of(ruby) + ")", "-1"},
      {"G.AxCheckEnchaseMaterialValid(" + Of(ruby) + ", 30, 2, 3)", "true"},
      {"G.AxCheckEnchaseMaterialValid(" + Of(ruby) + ", 50, 2, 3)", "false"},
      {"G.AxCheckEnchaseMaterialValid(" + Of(plain) + ", 30, 2, 3)", "false"},
      {"G.AxGetPickoffCost(5)", "-1"},
      {"G.CheckEquipCanAttrUpgrade(" + w + ")", "true"},
      {"G.CheckEquipCanSet(" + w + ")", "true"},
      {"G.AxSKGMUpgradeEquipTest(" + w + ")", "-2"},
      {"G.AxSKGMUpgradeEquipTest(" + Of(soulGem) + ")", "-4"},
      {"G.AxSKGMSkillSlotGetInfo(" + Of(soulGem) + ", 9).spellId", "0"},
      {"G.AxSKGMMatrixGetAttribInfo(" + Of(soulGem) + ", 0).iValue", "0"},
      {"G.AxSKGMGetLevelByEquip(" + w + ")", "0"},
      {"G.AxGetSpellCategory(424242)", "-1"},
      {"G.AxSpellBookGetGroupIDAt(0, 4000000000)", "0"},
      {"G.GetEquipSetStuffInfos(" + w + "):size()", "0"},
  };
  for (const auto& [call, expected] : cases) {
    SCOPED_TRACE(call);
    ZQUIManager::ShowScreenNotice("-", 3);
    // tostring turns booleans and numbers alike into text, so one column of expected strings
    // serves all the rows.
    EXPECT_EQ(Eval("return tostring(" + call + ")"), "ok:" + expected);
    EXPECT_EQ(ZQUIManager::LastScreenNotice(), "-") << "a check shows nothing";
  }
  // Level 15 reached: quiet says nothing; otherwise its notice.
  EXPECT_EQ(Eval("return tostring(G.CheckEquipCanAttrUpgrade(" + Of(topSword) + ", true))"), "ok:false");
  // The marker shown in the last pass of the loop is still in place, which proves the quiet form
  // silent. This has to be read before the next call, which replaces the marker.
  EXPECT_EQ(ZQUIManager::LastScreenNotice(), "-");
  EXPECT_EQ(Eval("return tostring(G.CheckEquipCanAttrUpgrade(" + Of(topSword) + "))"), "ok:false");
  EXPECT_EQ(ZQUIManager::LastScreenNotice(), "T:ELE_ERROR_AttrLevel_Top");
  EXPECT_EQ(Eval("return tostring(G.CheckEquipCanSet(" + Of(ruby) + "))"), "ok:false");
  EXPECT_EQ(ZQUIManager::LastScreenNotice(), "T:ELE_ERROR_Need_Equip");
  // Nothing clears the sent list within this test, so this covers all the calls above: no check
  // may reach the server.
  EXPECT_TRUE(world.net.Sent().empty());
}

TEST_F(ExportWorkshop, TalentsAreLearntFromTheTalentEntriesOfTheWornSoulGem) {
  auto talents = tabletest::StoredTables::Writer<AxTalentTable>();
  for (int32_t id : {31, 32, 33}) {
    const size_t r = talents.AddRecord();
    talents.PutI32(r, 0, id);
    // The type id is made different from the row id, so the expected 131 for talent 31 shows that
    // typeId is read from its own column and is not the key handed back.
    talents.PutI32(r, 4, id + 100);
    talents.PutText(r, 8, "Talent");
    talents.PutText(r, 12, "Desc");
    talents.PutI32(r, 16, 1);
    talents.PutI32(r, 20, 5);
    talents.PutText(r, 72, "icon");
    // Talents 31 and 32 belong to group 7 and 33 to group 8, so the group query for 7 must return
    // two.
    talents.PutI32(r, 76, id == 33 ? 8 : 7);
  }
  world.tables.Load<AxTalentTable>(talents);
  // Worn in slot 17: talent 31 in entry 2; id 32 in entry 8 is a spell, not a talent; a count
  // of 9 reads no further than the eight entries held.
  SHIKIGAMI_EQUIP_PRO gem{};
  gem.sk_slot_num = 9;
  // Type 2 marks a talent entry and type 1 a spell entry. Talent 32 does have a table row, so it
  // is the type of its entry alone that keeps it from counting as learnt.
  gem.sk_spell_slot[1].spell_type = 2;
  gem.sk_spell_slot[1].spell_id = 31;
  gem.sk_spell_slot[7].spell_type = 1;
  gem.sk_spell_slot[7].spell_id = 32;
  // Slot 17 is where the worn soul gem is looked up. The fixture's own soul gem lies in slot 27
  // and does not take part.
  Add(ItemProWriter().Guid(0x0D02).TypeId(kSoulGemEquip).Shikigami(gem), 17);
  EXPECT_EQ(Eval("local t = G.AxGetTalentInfo(31) return table.concat({t.typeId, t.point, t.pointmax, t.name, t.desc, "
                 "t.icon, tostring(t.isLearnt)}, ',')"),
            "ok:131,1,5,Talent,Desc,icon,true");
  // Covers a talent with a row that is not learnt, an id without a row, which gives a record with
  // an empty name, and the size of group 7.
  EXPECT_EQ(Eval("return tostring(G.AxGetTalentInfo(32).isLearnt) .. ',' .. G.AxGetTalentInfo(99).name .. ','"
                 " .. G.AxGetSpellGroupTalents(7):size()"),
            "ok:false,,2");
}

// Remould rows in code. Row keys: template level 30, quality 4, quality level 3 (the fixture's
// "GetEquipQualityId"), and 4 for the next level.
TEST_F(ExportWorkshop, RemouldGettersReadTheirRows) {
  std::vector<std::vector<int32_t>> remould;
  for (int32_t q : {3, 4}) {
    std::vector<int32_t> row(28);
    // Each value spells out its origin: 303 is field 3 of the quality 3 row and 411 is field 11 of
    // the quality 4 row. A getter that reads a wrong column or row shows at once in the result.
    for (int32_t f = 0; f < 28; ++f) row[size_t(f)] = 100 * q + f;
    // Fields 0 to 2 are the lookup keys. Field 8 decides bestQuality: 0 in the quality 4 row gives
    // true, 1 in the quality 3 row gives false.
    row[0] = 30, row[1] = 4, row[2] = q, row[8] = q == 4 ? 0 : 1;
    remould.push_back(row);
  }
  world.tables.Load<AxEquipRemoldTable>(Rows<AxEquipRemoldTable>(remould));
  const std::string cfg = "local c = G.GetEquipRemoldConfig(%s) return table.concat({c.enteranceId, c.minRemoldLevel, "
                          "c.minUpgradeLevel, c.remoldExp, c.luckyCost, tostring(c.bestQuality)}, ',')";
  const auto Config = [&](const std::string& args) {
    std::string code = cfg;
    return Eval(code.replace(code.find("%s"), 2, args));
  };
  EXPECT_EQ(Config(Of(sword) + ", false"), "ok:303,304,305,306,311,false");
  EXPECT_EQ(Config(Of(sword)), "ok:303,304,305,306,311,false");  // the one-argument form asks for this quality
  EXPECT_EQ(Config(Of(sword) + ", true"), "ok:403,404,405,406,411,true");
  EXPECT_EQ(Config(Of(ruby) + ", false"), "ok:0,0,0,0,0,false");  // not an equipment
  // Both hits fit a type at field 12 + 4 * cost + variant with its count two fields later: cost 0,
  // variant 0 reads 12 and 14; cost 3, variant 1 reads 25 and 27. Cost 4 would start at field 28,
  // past the end of the row, so costs outside 0 to 3 and variants outside 0 to 1 must give zeros.
  const struct {
    int32_t cost, variant;
    const char* result;
  } kCosts[] = {{0, 0, "ok:312,314"}, {3, 1, "ok:325,327"}, {4, 0, "ok:0,0"}, {-1, 0, "ok:0,0"}, {1, 2, "ok:0,0"}};
  for (const auto& c : kCosts)
    EXPECT_EQ(Eval("local i = G.GetEquipRemoldItemCostConfig(" + Of(sword) + ", " + std::to_string(c.cost) + ", " +
                   std::to_string(c.variant) + ") return i.type .. ',' .. i.count"),
              c.result)
        << c.cost << " " << c.variant;

  auto advance = tabletest::StoredTables::Writer<AxEquipRemoldAdvanceTable>();
  const size_t a = advance.AddRecord();
  // Bytes 0 and 4 hold the keys 7 and 2 that the calls pass. Byte 8 is missing from the pairs
  // because it is a text column, filled separately below. A mismatch in either key gives an empty
  // record.
  for (const auto& [at, value] : std::vector<std::pair<uint32_t, int32_t>>{{0, 7}, {4, 2}, {12, 1}, {16, 2}, {20, 3}, {24, 4}, {28, 5}})
    advance.PutI32(a, at, value);
  advance.PutText(a, 8, "Fire");
  world.tables.Load<AxEquipRemoldAdvanceTable>(advance);
  const std::string adv = "local c = G.GetEquipRemoldAdvanceConfig(%s) return table.concat({c.costType, c.costAmount, "
                          "c.showLevel, c.openLevel, c.expFactor, c.typeName}, ',')";
  for (const auto& [args, result] : std::vector<std::pair<std::string, std::string>>{
           {"7, 2", "ok:1,2,3,4,5,Fire"}, {"7, 4", "ok:0,0,0,0,0,"}, {"8, 2", "ok:0,0,0,0,0,"}}) {
    std::string code = adv;
    EXPECT_EQ(Eval(code.replace(code.find("%s"), 2, args)), result) << args;
  }
}

// The remould level walks the cumulative thresholds of the experience table; the lucky value
// needs its level to be a row there.
TEST_F(ExportWorkshop, RemouldLevelFromTheExperienceThresholds) {
  // Replaces the experience table with one row per threshold, levels counting from 1. The daily
  // limit is 5, 6, 7 and so on and the texts end in the level, so a result also shows which row it
  // came from.
  const auto LoadLevels = [&](const std::vector<int32_t>& thresholds) {
    auto levels = tabletest::StoredTables::Writer<AxEquipRemoldExpTable>();
    for (size_t i = 0; i < thresholds.size(); ++i) {
      const size_t r = levels.AddRecord();
      const std::string n = std::to_string(i + 1);
      levels.PutI32(r, 0, int32_t(i + 1));
      levels.PutI32(r, 4, thresholds[i]);
      levels.PutI32(r, 8, int32_t(i + 5));
      levels.PutText(r, 12, "icon" + n);
      levels.PutText(r, 16, "intro" + n);
      levels.PutText(r, 20, "tip" + n);
    }
    world.tables.Load<AxEquipRemoldExpTable>(levels);
  };
  const std::string info = "local i = G.GetEquipRemoldExpInfo() return table.concat({i.currentLevel, i.totalExp, "
                           "i.currentExp, i.nextLevelExp, i.dailyLimit, i.todayCount, i.icon, i.introText, i.tipText}, ',')";
  const uint32_t stamp = 1710082800u;  // 23:00 Beijing
  // The player's remould record is stamped with this same time, and its count of 4 is expected
  // back unchanged as todayCount.
  ServerClock clock(stamp);
  GeMainPlayerData* data = FindMainPlayerData(kSelf);
  ASSERT_NE(data, nullptr);
  // Reaching a threshold exactly passes it: 100 of {100, 300, 0} is level 2 with 100 - 100 = 0
  // gained and 300 - 100 = 200 to the next. With 500 of {100, 300} both are passed, so the level
  // is 0 and 500 - 300 = 200 is left over, yet limit and texts still come from the last row. An
  // empty table gives level 0 and keeps the experience.
  const struct {
    std::vector<int32_t> thresholds;
    uint32_t exp;
    const char* result;
  } kCases[] = {
      {{100, 300, 0}, 50, "ok:1,50,50,100,5,4,icon1,intro1,tip1"},
      {{100, 300, 0}, 100, "ok:2,100,0,200,6,4,icon2,intro2,tip2"},
      {{100, 300, 0}, 310, "ok:3,310,10,0,7,4,icon3,intro3,tip3"},  // no threshold: the level stays
      {{100, 300}, 500, "ok:0,500,200,0,6,4,icon2,intro2,tip2"},    // all passed: the last row
      {{}, 20, "ok:0,20,20,0,0,4,,,"},
  };
  for (const auto& c : kCases) {
    LoadLevels(c.thresholds);
    data->SetRemould({stamp, 4, c.exp, 0, 0});
    EXPECT_EQ(Eval(info), c.result) << c.exp;
  }

  // Two thresholds leave levels 1 and 2 as the known ones. The lucky table below also has a row
  // for level 5, so the 0 expected there comes from the missing experience row.
  LoadLevels({100, 300});
  // Each row is key, level and then the values for indexes 0 to 3. For key 1 and level 2, index 3
  // gives 13, and index 4 lies beyond the row's values and gives 0.
  world.tables.Load<AxEquipRemoldMinLuckyValueTable>(Rows<AxEquipRemoldMinLuckyValueTable>({{1, 2, 10, 11, 12, 13}, {1, 5, 50, 51, 52, 53}}));
  const struct {
    int32_t key, level, index, value;
  } kLuck[] = {{1, 2, 3, 13}, {1, 2, 0, 10}, {1, 2, 4, 0}, {1, 5, 0, 0} /* level 5 is no remould level */, {2, 2, 0, 0}};
  for (const auto& c : kLuck)
    EXPECT_EQ(Eval("return G.GetEquipRemoldMinLucky(" + std::to_string(c.key) + ", " + std::to_string(c.level) + ", " +
                   std::to_string(c.index) + ")"),
              "ok:" + std::to_string(c.value))
        << c.level << " " << c.index;
}

// Soul-gem getters on rows in code: the skill-slot chain (which may loop), the goods slots'
// levels and a skill stone with the skill it names.
TEST_F(ExportWorkshop, SoulGemSlotLevelsAndSkillStones) {
  auto rows = tabletest::StoredTables::Writer<AxShikigamiTable>();
  // id, level, skill slots, next row of the slot chain; the last row leads back to the first.
  for (const auto& [id, level, slots, next] : std::vector<std::array<int32_t, 4>>{{50, 1, 2, 51}, {51, 3, 4, 52}, {52, 6, 6, 50}}) {
    const size_t r = rows.AddRecord();
    rows.PutI32(r, 0, id);
    rows.PutI32(r, 8, level);
    rows.PutI32(r, 84, slots);
    rows.PutI32(r, 88, next);
  }
  world.tables.Load<AxShikigamiTable>(rows);
  SHIKIGAMI_EQUIP_PRO pro{};
  // Ties the item to row 50, where the walk along the chain begins.
  pro.sk_id = 50;
  const uint32_t chained = Add(ItemProWriter().Guid(0x0D03).TypeId(kSoulGemEquip).Shikigami(pro), 28);
  const struct {
    uint32_t item;
    int32_t slot, level;
  } kSlots[] = {{chained, 1, 1}, {chained, 2, 1}, {chained, 3, 3}, {chained, 5, 6}, {chained, 7, 0}, {sword, 1, 0}};
  for (const auto& c : kSlots)
    EXPECT_EQ(Eval("return G.AxGetSKGMEquipSkillSlotOpenLevel(" + Of(c.item) + ", " + std::to_string(c.slot) + ")"),
              "ok:" + std::to_string(c.level))
        << c.slot;

  // Columns are slot, equipment type and level. Slot 1 has a row for kSword alone, so the soul gem
  // gets 0 there; the sword gets 0 as well, in spite of its row, because it is not a soul gem.
  world.tables.Load<AxSKGMGoodsSlotMinLevelConfigTable>(
      Rows<AxSKGMGoodsSlotMinLevelConfigTable>({{0, kSoulGemEquip, 10}, {2, kSoulGemEquip, 30}, {1, kSword, 5}}));
  EXPECT_EQ(Eval("return table.concat({G.AxGetSKGMGoodsSlotOpenLevel(" + Of(soulGem) + ", 0), G.AxGetSKGMGoodsSlotOpenLevel(" +
                 Of(soulGem) + ", 2), G.AxGetSKGMGoodsSlotOpenLevel(" + Of(soulGem) + ", 1), G.AxGetSKGMGoodsSlotOpenLevel(" +
                 Of(sword) + ", 1)}, ',')"),
            "ok:10,30,0,0");

  // Stone: skill row, chance, money 0x100000002 over two columns; skill: spell, kind, colour, level, job.
  world.tables.Load<AxSKGMSkillStoneTable>(Rows<AxSKGMSkillStoneTable>({{kPlainStone, 9, 45, 2, 1}, {kSoulDust, 8, 1, 0, 0}}));
  // The plain stone names skill 9, which supplies spell 777, kind 2, colour 3, level 4 and job 5.
  // The money columns are low word 2 and high word 1: 1 * 4294967296 + 2 = 4294967298. The dust
  // names skill 8, which has no row, so even its own chance of 1 is not reported.
  world.tables.Load<AxSKGMSkillTable>(Rows<AxSKGMSkillTable>({{9, 777, 2, 3, 4, 5}}));
  const std::string gem = "local g = G.AxSKGMSkillGemGetInfo(%s) return table.concat({g.realizeType, g.spellId, g.prob, "
                          "g.money:ToString(), g.color, g.skLevel, g.career}, ',')";
  for (const auto& [item, result] : std::vector<std::pair<uint32_t, std::string>>{
           {plain, "ok:2,777,45,4294967298,3,4,5"}, {dust, "ok:0,0,0,0,0,0,0"} /* no skill row 8 */, {ruby, "ok:0,0,0,0,0,0,0"}}) {
    std::string code = gem;
    EXPECT_EQ(Eval(code.replace(code.find("%s"), 2, Of(item))), result) << item;
  }
}

// Soul-gem goods: profiles, ceilings, merge tiers and cost, and latents.
class ExportSKGMGoods : public ExportWorkshop {
protected:
  void SetUp() override {
    // The base set-up comes first, since the rows below go into the same world and the tests need
    // its Lua state, bag and items. kHorn gets no row in the soul-gem goods table, to test goods
    // that are known by type but have no configuration.
    ExportWorkshop::SetUp();
    // Wing: part 0, attribute row 801, soul-gem level 20, merge group 9, quality text.
    auto goods = tabletest::StoredTables::Writer<AxSKGMGoodsTable>();
    const size_t g = goods.AddRecord();
    for (const auto& [at, value] : std::vector<std::pair<uint32_t, int32_t>>{{0, kWing}, {4, 0}, {8, 801}, {12, 20}, {16, 9}})
      goods.PutI32(g, at, value);
    goods.PutText(g, 24, "三品");
    world.tables.Load<AxSKGMGoodsTable>(goods);
    // Ceilings of strength, nimbus, stamina, spirit and luck from byte 44.
    auto ceilings = tabletest::StoredTables::Writer<AxSKGMGoodsInitAttrTable>();
    const size_t c = ceilings.AddRecord();
    ceilings.PutI32(c, 0, 801);
    // Values 100 to 104 follow the column order strength, nimbus, stamina, spirit, luck. The tests
    // print stamina before nimbus, which is why they expect 100,102,101,103,104.
    for (uint32_t i = 0; i < 5; ++i) ceilings.PutI32(c, 44 + 4 * i, int32_t(100 + i));
    world.tables.Load<AxSKGMGoodsInitAttrTable>(ceilings);
    // Group 9: material 7, money kind 2, amount 500; tiers (10, 1, 2), (20, 3, 4).
    world.tables.Load<AxSKGMGoodsMergeConfigTable>(Rows<AxSKGMGoodsMergeConfigTable>({{9, 7, 2, 500, 10, 1, 2, 20, 3, 4}}));
    // Latents: 31 needs strength 30 and the greater of strength and nimbus 40; 32 needs nothing;
    // 33 needs luck 5.
    auto latents = tabletest::StoredTables::Writer<AxSKGMGoodsLatentTable>();
    // The eight numbers are four pairs of condition type and value. A pair with type 0 is skipped
    // whatever its value, so the 99 in latent 31 must not appear and its condition count is 2, not
    // 3.
    for (const auto& [id, name, conditions] : std::vector<std::tuple<int32_t, const char*, std::array<int32_t, 8>>>{
             {31, "破军", {1, 30, 0, 99, 6, 40, 0, 0}}, {32, "无念", {}}, {33, "天运", {4, 5, 0, 0, 0, 0, 0, 0}}}) {
      const size_t r = latents.AddRecord();
      latents.PutI32(r, 0, id);
      // Group and level are the digits of the id: latent 31 is group 3, level 1.
      latents.PutI32(r, 4, id / 10);
      latents.PutI32(r, 8, id % 10);
      latents.PutText(r, 12, "icon" + std::to_string(id));
      latents.PutText(r, 16, name);
      latents.PutText(r, 20, std::string("desc") + name);
      for (size_t i = 0; i < conditions.size(); ++i) latents.PutI32(r, uint32_t(24 + 4 * i), conditions[i]);
    }
    world.tables.Load<AxSKGMGoodsLatentTable>(latents);
  }
  // The goods are added to the item manager alone, with no slot and no place in the bag; the
  // getters under test find them by handle.
  uint32_t AddGoods(int32_t id, SKGM_GOODS_PRO values, uint16_t guid) {
    ZQItem* item = items.Manager().AddItem(ItemProWriter().Guid(guid).TypeId(id).Skgm(values).Record(), 1);
    return item->GetHandle();
  }
  // Replaces all the %s marks with the handle, so a script may name the same goods twice. Other
  // placeholders have to be filled before the text comes here.
  std::string Call(const std::string& code, uint32_t handle) {
    std::string text = code;
    for (size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, Of(handle));
    return Eval(text);
  }
};

TEST_F(ExportSKGMGoods, ProfilesCeilingsAndMergeConfigsAreCopiesOfTheGoods) {
  // strength, intelligence (nimbus), spirit, luck, endurance (stamina), latent
  const uint32_t wing = AddGoods(kWing, {11, 12, 13, 14, 15, 31}, 0x0E01);
  const uint32_t horn = AddGoods(kHorn, {21, 22, 23, 24, 25, 0}, 0x0E02);
  const std::string profile = "local p = G.%s(%s) return table.concat({p.iPart, p.iMinSKGMLevel, '[' .. p.szQualityLevel .. ']', "
                              "p.iStrength, p.iStamina, p.iNimbus, p.iSpirit, p.iLuck, p.iLatentId}, ',')";
  auto of = [&](const char* fn) {
    // Fills the first %s, the function name, and leaves the second for Call to replace with the
    // handle. Passing the raw text to Call would put the handle in both places.
    std::string code = profile;
    return code.replace(code.find("%s"), 2, fn);
  };
  // The results list stamina before nimbus, unlike the stored record: {11, 12, 13, 14, 15, 31}
  // reads back as 11,15,12,13,14,31. Part -1 stands for no profile; the ceilings of the horn give
  // part 0 with zeros, while the ruby, which is no soul-gem goods, gives -1.
  const struct {
    const char* function;
    uint32_t item;
    const char* result;
  } kProfiles[] = {
      {"AxGetSKGMGoodsProfile", wing, "ok:0,20,[三品],11,15,12,13,14,31"},
      {"AxGetSKGMGoodsProfile", horn, "ok:-1,0,[],21,25,22,23,24,0"},  // no goods row
      {"AxGetSKGMGoodsProfile", sword, "ok:-1,0,[],0,0,0,0,0,0"},
      {"AxGetSKGMGoodsProfile", 987654, "ok:-1,0,[],0,0,0,0,0,0"},
      {"AxGetSKGMGoodsAttrCeilProfile", wing, "ok:0,0,[],100,102,101,103,104,0"},
      {"AxGetSKGMGoodsAttrCeilProfile", horn, "ok:0,0,[],0,0,0,0,0,0"},
      {"AxGetSKGMGoodsAttrCeilProfile", ruby, "ok:-1,0,[],0,0,0,0,0,0"},
  };
  for (const auto& c : kProfiles) EXPECT_EQ(Call(of(c.function), c.item), c.result) << c.function << " " << c.item;

  const std::string merge = "local m = G.AxGetSKGMGoodsMergeAttrConfig(%s, %d) return table.concat({m.iAttrDelta, m.iResultDelta, m.iUIArrowNum}, ',')";
  // The first tier whose bound is not below the value is taken: 5 and 10 fall in the tier of 10,
  // 11 in the tier of 20, and 21 is above both and gives zeros.
  for (const auto& [item, value, result] : std::vector<std::tuple<uint32_t, int, std::string>>{
           {wing, 5, "ok:10,1,2"}, {wing, 10, "ok:10,1,2"}, {wing, 11, "ok:20,3,4"}, {wing, 21, "ok:0,0,0"},
           {horn, 5, "ok:0,0,0"}, {sword, 5, "ok:0,0,0"}}) {
    std::string code = merge;
    code.replace(code.find("%d"), 2, std::to_string(value));
    EXPECT_EQ(Call(code, item), result) << item << " " << value;
  }
  const std::string cost = "local c = G.AxGetSKGMGoodsMergeCost(%s) return table.concat({c.iMat, c.iMoneyType, c.iMoneyAmount}, ',')";
  EXPECT_EQ(Call(cost, wing), "ok:7,2,500");
  EXPECT_EQ(Call(cost, horn), "ok:0,0,0");
  EXPECT_EQ(Call(cost, sword), "ok:0,0,0");

  EXPECT_EQ(Call("return table.concat({tostring(G.AxIsSKGMGoods(%s)), tostring(G.GetSKGMGoods(%s) ~= nil)}, ',')", wing),
            "ok:true,true");
  EXPECT_EQ(Call("return table.concat({tostring(G.AxIsSKGMGoods(%s)), tostring(G.GetSKGMGoods(%s) == nil)}, ',')", sword),
            "ok:false,true");

  // A changed copy leaves the goods; setting writes the five attributes and the latent only.
  EXPECT_EQ(Call("local p = G.AxGetSKGMGoodsProfile(%s) p.iStrength = 99 return G.AxGetSKGMGoodsProfile(%s).iStrength", wing), "ok:11");
  EXPECT_EQ(Call("local p = G.AxSKGMGoodsProfile() p.iPart = 2 p.iStrength = 1 p.iStamina = 2 p.iNimbus = 3 p.iSpirit = 4 "
                 "p.iLuck = 5 p.iLatentId = 33 return G.AxSetSKGMGoodsProfile(%s, p)",
                 wing),
            "ok:true");
  // The profile that was set asked for part 2, yet part 0, level 20 and the quality text still
  // come from the table row.
  EXPECT_EQ(Call(of("AxGetSKGMGoodsProfile"), wing), "ok:0,20,[三品],1,2,3,4,5,33");
  EXPECT_EQ(Call("return G.AxSetSKGMGoodsProfile(%s, G.AxSKGMGoodsProfile())", sword), "ok:false");
}

TEST_F(ExportSKGMGoods, LatentsAwakenWhenTheGoodsReachEveryCondition) {
  const std::string read = "local p = G.%s local t = {p.iType, p.kName, p.kDesc, p.kIcon, p.iGroup, p.iLevel, "
                           "tostring(p.bActivited), p:GetConditionCount()} "
                           "for i = 0, p:GetConditionCount() - 1 do local c = p:GetConditionAt(i) "
                           "t[#t + 1] = c.iType .. '/' .. c.iValue .. '/' .. tostring(c.bAchieved) end return table.concat(t, ',')";
  auto of = [&](const std::string& call) {
    std::string code = read;
    return Eval(code.replace(code.find("%s"), 2, call));
  };
  // A lookup by latent type has no goods to measure, so the latent and its conditions are all
  // reported as not reached. Id 34 has no row and gives an empty profile.
  EXPECT_EQ(of("AxGetLatentProfileByLatentType(31)"), "ok:31,破军,desc破军,icon31,3,1,false,2,1/30/false,6/40/false");
  EXPECT_EQ(of("AxGetLatentProfileByLatentType(34)"), "ok:0,,,,0,0,false,0");
  // Strength 30 and nimbus 50 reach both; 29 misses the first; a strength that is negative as a
  // signed number is the greater one unsigned.
  const struct {
    // Condition type 1 compares strength as a signed number, type 6 the greater of strength and
    // nimbus as unsigned. A strength of 0xFFFFFFFF is -1 for the first and misses 30, but
    // 4294967295 for the second and reaches 40. Meeting a value exactly is enough: luck 5 reaches
    // 5.
    SKGM_GOODS_PRO values;
    const char* result;
  } kGoods[] = {
      {{30, 50, 0, 0, 0, 31}, "ok:31,破军,desc破军,icon31,3,1,true,2,1/30/true,6/40/true"},
      {{29, 50, 0, 0, 0, 31}, "ok:31,破军,desc破军,icon31,3,1,false,2,1/30/false,6/40/true"},
      {{0xFFFFFFFFu, 5, 0, 0, 0, 31}, "ok:31,破军,desc破军,icon31,3,1,false,2,1/30/false,6/40/true"},
      {{0, 0, 0, 0, 0, 32}, "ok:32,无念,desc无念,icon32,3,2,true,0"},  // nothing to reach
      {{0, 0, 0, 5, 0, 33}, "ok:33,天运,desc天运,icon33,3,3,true,1,4/5/true"},
      {{50, 50, 0, 0, 0, 0}, "ok:0,,,,0,0,false,0"},   // no latent
      {{50, 50, 0, 0, 0, 34}, "ok:0,,,,0,0,false,0"},  // no latent row
  };
  // Goods made in the loop get guids of their own, starting above those used elsewhere in these
  // tests.
  uint16_t guid = 0x0E10;
  for (const auto& c : kGoods) {
    const uint32_t goods = AddGoods(kWing, c.values, guid++);
    EXPECT_EQ(of("AxGetLatentProfileBySKGMGoods(" + Of(goods) + ")"), c.result) << c.values.latent_id;
  }
  EXPECT_EQ(of("AxGetLatentProfileBySKGMGoods(" + Of(sword) + ")"), "ok:0,,,,0,0,false,0");

  EXPECT_EQ(Eval("local p = G.AxLatentProfile() local n = p:AddCondition(G.AxLatentAwakeCondition(2, 7)) "
                 "local a, b = p:GetConditionAt(-1), p:GetConditionAt(1) "
                 "return table.concat({n, a.iType, a.iValue, tostring(a.bAchieved), b.iType, b.iValue, p:GetConditionAt(0).iValue}, ',')"),
            "ok:1,-1,-1,false,-1,-1,7");
  // One argument fits neither the empty constructor nor the one with two integers, so the call
  // must fail and list the forms that exist.
  const std::string one = Eval("return G.AxLatentAwakeCondition(3)");
  EXPECT_NE(one.find("new_AxLatentAwakeCondition"), std::string::npos) << one;
  EXPECT_NE(one.find("AxLatentAwakeCondition(int,int)"), std::string::npos) << one;
}

// The goods bag takes the scripts' own list of window handles by reference and leaves it as it
// was; the profile's methods and the condition's constructors fail under their own names.
TEST_F(ExportSKGMGoods, TheBagTakesTheScriptsListAndTheRecordsFailUnderTheirNames) {
  // Lua's colon call passes the object itself as the first argument, so the counts in the messages
  // include it: GetConditionCount(1) reports 2 received where 1 is expected. The vector is indexed
  // from 0, so v[1] in the first row is the second handle, 2.
  const struct {
    std::string code;
    std::string result;
  } cases[] = {
      {"local v = G.ClientIdVector() v:push_back(1) v:push_back(2) local r = G.AxSKGMGoodsBagInit(v) "
       "return tostring(r) .. v:size() .. v[1]",
       "ok:false22"},
      {"local v = G.ClientIdVector() for i = 1, 4 do v:push_back(i) end return tostring(G.AxSKGMGoodsBagInit(v)) .. v:size()",
       "ok:false4"},
      {"return G.AxSKGMGoodsBagInit(nil)",
       "err:Error in AxSKGMGoodsBagInit (arg 1), expected 'std::vector< client_id_type > &' got 'nil'"},
      {"local p = G.AxLatentProfile() return p:GetConditionCount(1)", "err:Error in GetConditionCount expected 1..1 args, got 2"},
      {"local p = G.AxLatentProfile() return p:AddCondition()", "err:Error in AddCondition expected 2..2 args, got 1"},
      {"local p = G.AxLatentProfile() return p:GetConditionAt()", "err:Error in GetConditionAt expected 2..2 args, got 1"},
      {"return G.AxLatentProfile(1)", "err:Error in AxLatentProfile expected 0..0 args, got 1"},
      {"return G.AxLatentAwakeCondition(1, 2, 3)",
       "err:Wrong arguments for overloaded function 'new_AxLatentAwakeCondition'\n  Possible C/C++ prototypes are:\n"
       "    AxLatentAwakeCondition()\n    AxLatentAwakeCondition(int,int)\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.result) << c.code;
}

TEST_F(ExportSKGMGoods, AttachedGoodsShowTheirNameQualityAndLatent) {
  // Entries {goods, latent, activated}: wing with latent 31 awakened, horn with none, none.
  CHAT_OBJ_COMMON block{};
  block.type = 1;
  // Entries are 12 bytes apart: goods id at 0, latent at 4 and the activated byte at 8. The wing
  // starts at 0 and the horn at 12; the third entry, at 24, keeps the zeros of the initialised
  // block and counts as having no goods.
  for (const auto& [at, value] : std::vector<std::pair<size_t, int32_t>>{{0, kWing}, {4, 31}, {12, kHorn}, {16, 0}})
    PutLeU32(block.data, at, uint32_t(value));
  block.data[8] = 1;
  // The handle has to belong to a soul gem, since the result of the cast is used directly.
  ZQItemCast<AxShikigamiEquip>(items.Manager().Find(soulGem))->SetExtraInfo(block);
  // Taken before the calls, to be compared after them: building a description must not leave extra
  // items in the manager.
  const size_t held = items.Manager().GetCount();
  const std::string desc = "local d = G.AxGetSKGMAttachedGoodsDesc(%s, %d) "
                           "return table.concat({d.kName, d.iQuality, d.kLatent, tostring(d.bLatentActivited)}, ',')";
  for (const auto& [item, part, result] : std::vector<std::tuple<uint32_t, int, std::string>>{
           {soulGem, 0, "ok:青羽,3,破军,true"}, {soulGem, 1, "ok:赤角,2,,false"}, {soulGem, 2, "ok:,0,,false"} /* no goods */,
           {soulGem, 3, "ok:,0,,false"}, {soulGem, -1, "ok:,0,,false"}, {sword, 0, "ok:,0,,false"}}) {
    std::string code = desc;
    // The part number goes in first, because Call fills in nothing but %s. Parts 3 and -1 lie
    // outside the three entries and must give an empty description.
    code.replace(code.find("%d"), 2, std::to_string(part));
    EXPECT_EQ(Call(code, item), result) << part;
  }
  EXPECT_EQ(items.Manager().GetCount(), held) << "display items are removed again";
  // A copy keeps its own strings when the one it came from changes.
  EXPECT_EQ(Call("local d = G.AxGetSKGMAttachedGoodsDesc(%s, 0) local e = G.AxGetSKGMAttachedGoodsDesc(%s, 0) "
                 "d.kName = 'x' d.kLatent = '' return e.kName .. e.kLatent .. d.kName",
                 soulGem),
            "ok:青羽破军x");

  // The components can be created by name only once their factories are registered.
  AxTipsComponentRegistry::Instance().RegisterFactories();
  std::string expected;
  for (const char* component : {"AxTipsEquipBaseAttr", "AxTipsSkgmAppendAttr"}) {
    std::unique_ptr<AxItemTipsComponent> tips(AxTipsComponentRegistry::Instance().CreateComponent(component));
    ASSERT_TRUE(tips) << component;
    // The expected text is built from the two tip components, base attributes first and appended
    // ones second with nothing between them, so the test pins the order of the parts and not their
    // wording.
    expected += tips->BuildText(items.Manager().Find(soulGem), 0);
  }
  EXPECT_EQ(Call("return G.AxGetSkgmAttribDesc(%s)", soulGem), "ok:" + expected);
  // An unknown handle gives nil, which a script can tell apart from an empty text.
  EXPECT_EQ(Eval("return G.AxGetSkgmAttribDesc(987654)"), "ok:nil");
}

}  // namespace exportworkshop
