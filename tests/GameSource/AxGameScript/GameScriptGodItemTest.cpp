// The god upgrade as scripts call it on the script test world's host: the GodItem record, the check
// of an equipment with a soul item over god attribute, upgrade and replace tables written in code,
// and the request the submit sends (its bytes built here field by field).
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/systems/AxEquipGodUpgrade.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "lua.h"
#include "net/NetSystem.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"

namespace gamescriptgod {

using namespace scriptworld;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kSword = 1001;
constexpr int32_t kSoul = 701, kDeepSoul = 702, kScarceSoul = 703, kFarSoul = 704, kHerb = 501;
// God attribute ids of table 91.
constexpr int32_t kGodFire = 77, kGodTop = 65535;
constexpr uint64_t kNpc = 0x1122334455667788ull;

class GameScriptGod : public ::testing::Test {
protected:
  void SetUp() override {
    LoadTables();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    ASSERT_EQ(LuaEvalOn(L(), "G = GameScript return true"), "ok:true");
    ASSERT_EQ(LuaEvalOn(L(),
                        "function GodFields(g) return tostring(g.bExist) .. ' ' .. tostring(g.bReset) .. ' ' .. g.GodId .. "
                        "' ' .. g.NeededSoulId .. 'x' .. g.NeededSoulCount .. ' ' .. g.MaterialType1 .. 'x' .. "
                        "g.MaterialCount1 .. ' ' .. g.MaterialType2 .. 'x' .. g.MaterialCount2 .. ' ' .. g.MaterialType3 .. "
                        "'x' .. g.MaterialCount3 .. ' ' .. g.MaterialType4 .. 'x' .. g.MaterialCount4 .. ' ' .. g.costType "
                        ".. ' ' .. g.costAmount end return true"),
              "ok:true");
    bag = new GeBagInfoData();
    GetDataStorage()->Add(6, kSelf, bag);
    NORMAL_EQUIP_PRO plain{};
    swordPlain = Add(ItemProWriter().Guid(0x0A01).TypeId(kSword).Equip(plain), 1);  // worn: kind 1, index 1
    NORMAL_EQUIP_PRO fire{};
    fire.god_id = kGodFire;
    swordFire = Add(ItemProWriter().Guid(0x0A02).TypeId(kSword).Equip(fire), 20);  // goods bag index 0
    NORMAL_EQUIP_PRO top{};
    top.god_id = uint16_t(kGodTop);
    swordTop = Add(ItemProWriter().Guid(0x0A03).TypeId(kSword).Equip(top), 2);
    soulSmall = Add(ItemProWriter().Guid(0x0B01).TypeId(kSoul).Goods({1, 0}), 21);
    soulOne = Add(ItemProWriter().Guid(0x0B02).TypeId(kSoul).Goods({1, 0}), 22);
    soulBig = Add(ItemProWriter().Guid(0x0B03).TypeId(kSoul).Goods({5, 0}), 116);  // materials bag index 0
    for (int32_t i = 0; i < 6; ++i)
      deepSouls.push_back(Add(ItemProWriter().Guid(0x0C01 + uint64_t(i)).TypeId(kDeepSoul).Goods({1, 0}), 30 + i));
    scarceSoul = Add(ItemProWriter().Guid(0x0D01).TypeId(kScarceSoul).Goods({1, 0}), 40);
    herbs = Add(ItemProWriter().Guid(0x0E01).TypeId(kHerb).Goods({4, 0}), 41);
    // A soul the manager knows but the bag does not hold.
    ZQItem* far = items.Manager().AddItem(ItemProWriter().Guid(0x0F01).TypeId(kFarSoul).Goods({9, 0}).Record(), 1);
    far->SetSlot(117);
    farSoul = far->GetHandle();
    bag->Rebuild();
    ASSERT_TRUE(GetNPCControl()->BeginTalk(kNpc));
    world.net.Clear();
  }
  void TearDown() override {
    AxEnhanceSnapshot::Release();
    GetNPCControl()->EndTalk();
    GetDataStorage()->GetCategory(6)->Remove(kSelf);
  }

  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  static std::string Of(uint32_t handle) { return std::to_string(handle); }
  std::string Eval(const std::string& code) { return LuaEvalOn(L(), code); }

  uint32_t Add(const ItemProWriter& w, int32_t slot) {
    ZQItem* item = items.Manager().AddItem(w.Record(), 1);
    item->SetSlot(slot);
    bag->SetItem(item);
    return item->GetHandle();
  }

  void LoadTables() {
    rbin::RbinWriter basic(256);
    basic.DeclareTextField(kGoodsNameAt);
    basic.DeclareTextField(kGoodsRemarkAt);
    basic.DeclareTextField(kGoodsEffectNifAt);
    for (int32_t id : {kSoul, kDeepSoul, kScarceSoul, kFarSoul, kHerb}) {
      const size_t r = basic.AddRecord();
      basic.PutI32(r, 0, id);
      basic.PutText(r, kGoodsNameAt, "Soul");
      basic.PutI32(r, kGoodsTypeAt, 1);
      basic.PutI32(r, kGoodsMaxAddAt, 20);
    }
    tabletest::PutTable("res_goods_basic.rbin", basic.Build(false));
    auto* goods = new GeGoodsBasicTable();
    goods->Load("res_goods_");
    world.tables.Store().Add(0, uint64_t(GeGoodsBasicTable::kTableId), goods);

    // The sword: attribute level 30, quality 4, profession 2, part 3.
    auto equip = tabletest::StoredTables::Writer<GeDataEquipTable>();
    const size_t e = equip.AddRecord();
    equip.PutI32(e, 0, kSword);
    equip.PutText(e, 4, "Sword");
    for (const auto& [at, value] : std::vector<std::pair<uint32_t, int32_t>>{{52, 30}, {56, 4}, {60, 2}, {76, 3}})
      equip.PutI32(e, at, value);
    world.tables.Load<GeDataEquipTable>(equip);

    // Limits: level row 1 allows 20..40, row 2 allows 41..60; part and profession rows allow all.
    world.tables.Load<AxDataEnhanceLevelLimit>(Rows<AxDataEnhanceLevelLimit>({{1, 20, 40}, {2, 41, 60}}));
    world.tables.Load<AxDataEnhancePartLimit>(Rows<AxDataEnhancePartLimit>({std::vector<int32_t>(19, 1)}));
    world.tables.Load<AxDataEnhanceProLimit>(Rows<AxDataEnhanceProLimit>({std::vector<int32_t>(7, 1)}));
    // God attributes: id, god type, god level, .., god time at 5.
    gods = {{kGodFire, 2, 1, 0, 0, 600}, {kGodTop, 3, 9}};
    world.tables.Load<AxGodAttrTable>(Rows<AxGodAttrTable>(gods));
    // id, type, level, level limit, threshold, profession limit, part limit, soul, count, four
    // material pairs, cost type, cost amount.
    upgrades = {
        {90, 0, 0, 1, 5, 1, 1, kSoul, 3, 801, 1, 802, 2, 803, 3, 804, 4, 2, 5000},  // threshold above quality 4
        {91, 0, 0, 1, 3, 1, 1, kSoul, 3, 811, 1, 812, 2, 813, 3, 814, 4, 2, 6000},
        {92, 0, 0, 2, 0, 1, 1, kSoul, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},  // level 41..60 only
        {93, 0, 0, 1, 0, 1, 1, kDeepSoul, 6, 0, 0, 0, 0, 0, 0, 0, 0, 1, 10},
        {94, 0, 0, 1, 0, 1, 1, kScarceSoul, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 20},
        {95, 0, 0, 1, 0, 1, 1, kFarSoul, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 30},
        {96, 0, 0, 2, 0, 1, 1, kHerb, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 40},  // level limit fails
    };
    world.tables.Load<AxGodUpgradeTable>(Rows<AxGodUpgradeTable>(upgrades));
    replaces = {
        {97, 0, 0, 1, 0, 1, 1, kSoul, 1, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9},  // table 92 answers first
        {98, 2, 1, 1, 4, 1, 1, kSoul, 2, 821, 5, 0, 0, 0, 0, 0, 0, 3, 7000},
    };
    world.tables.Load<AxGodReplaceTable>(Rows<AxGodReplaceTable>(replaces));
  }
  template <class C>
  static rbin::RbinTableWriter Rows(const std::vector<std::vector<int32_t>>& rows) {
    auto w = tabletest::StoredTables::Writer<C>();
    for (const auto& row : rows) {
      const size_t r = w.AddRecord();
      for (size_t f = 0; f < row.size(); ++f) w.PutI32(r, uint32_t(4 * f), row[f]);
    }
    return w;
  }

  // The request as the server reads it.
  struct Entry {
    uint8_t kind;
    uint16_t index;
    uint64_t guid;
    int32_t count;
  };
  static Bytes Request(const Entry& equip, uint16_t godId, const std::vector<Entry>& souls) {
    Bytes b(89, 0);
    const auto put = [&](size_t at, const Entry& e) {
      b[at] = e.kind;
      PutLeU16(b.data(), at + 1, e.index);
      PutLeU64(b.data(), at + 3, e.guid);
      PutLeU32(b.data(), at + 11, uint32_t(e.count));
    };
    PutLeU64(b.data(), 0, kNpc);
    put(8, equip);
    PutLeU16(b.data(), 23, godId);
    PutLeU32(b.data(), 25, uint32_t(souls.size()));
    for (size_t i = 0; i < souls.size(); ++i) put(29 + 15 * i, souls[i]);
    return b;
  }

  ScriptTestWorld world{{"FireEvent", "HideTaggedPanels"}};
  itemtest::ItemWorld items;
  GeBagInfoData* bag = nullptr;
  std::vector<std::vector<int32_t>> gods, upgrades, replaces;
  uint32_t swordPlain = 0, swordFire = 0, swordTop = 0, soulSmall = 0, soulOne = 0, soulBig = 0, scarceSoul = 0,
           herbs = 0, farSoul = 0;
  std::vector<uint32_t> deepSouls;
};

TEST_F(GameScriptGod, TheRecordIsABoundClassOfFlagsAndSignedInts) {
  const std::string zero = "ok:false false 0 0x0 0x0 0x0 0x0 0x0 0 0";
  EXPECT_EQ(Eval("local g = G.GodItem() return swig_type(g) .. ' ' .. GodFields(g)"),
            "ok:GodItem * false false 0 0x0 0x0 0x0 0x0 0x0 0 0");
  EXPECT_EQ(Eval("local g = G.GodItem() g.bExist = true g.GodId = '7' g.NeededSoulCount = -3 g.costAmount = 2.9 "
                 "return GodFields(g)"),
            "ok:true false 7 0x-3 0x0 0x0 0x0 0x0 0 2");
  // Two ids that name no items: a record all the same.
  EXPECT_EQ(Eval("local g = G.AxCheckEquipWithSoul(9999, 9998) return swig_type(g) .. ' ' .. GodFields(g)"),
            "ok:GodItem * false false 0 0x0 0x0 0x0 0x0 0x0 0 0");
  // The god id is 16 bits, read unsigned; the table-91 values of its row.
  EXPECT_EQ(Eval("return G.AxGetEquipGodId(" + Of(swordTop) + ") .. ' ' .. G.AxGetEquipGodType(" + Of(swordTop) +
                 ") .. ' ' .. G.AxGetEquipGodLevel(" + Of(swordTop) + ") .. ' ' .. G.AxGetEquipGodTime(" + Of(swordFire) + ")"),
            "ok:65535 3 9 600");
  const auto raises = [&](const std::string& code, std::initializer_list<const char*> words) {
    const std::string out = Eval(code);
    EXPECT_EQ(out.rfind("err:", 0), 0u) << code << " -> " << out;
    for (const char* w : words) EXPECT_NE(out.find(w), std::string::npos) << code << " -> " << out << " lacks " << w;
  };
  raises("return G.GodItem(1)", {"GodItem"});
  raises("local g = G.GodItem() g.bExist = 1", {"bExist", "bool"});
  raises("local g = G.GodItem() g.costAmount = {}", {"costAmount", "int"});
  // A handle of another class, under the generated wrapper's name.
  raises("local g = G.GodItem() getmetatable(g)['.set'].bExist(G.AxSuitAttr(), true)",
         {"GodItem_bExist_set", "GodItem *", "AxSuitAttr *"});
  raises("local g = G.GodItem() return getmetatable(g)['.get'].costAmount(G.AxSuitAttr())",
         {"GodItem_costAmount_get", "GodItem *"});
  raises("return G.AxCheckEquipWithSoul(-1, 'x')", {"AxCheckEquipWithSoul", "client_id_type"});
  raises("return G.SubmitEquipGod(1)", {"SubmitEquipGod"});
  EXPECT_TRUE(world.net.Sent().empty());
}

TEST_F(GameScriptGod, TheCheckCopiesTheFirstMatchingUpgradeOrReplacementRow) {
  const struct {
    uint32_t equip, soul;
    const char* fields;
  } kCases[] = {
      // No god yet (type 0, level 0): row 90 wants a quality of 5, row 91 is the first that fits.
      {swordPlain, soulSmall, "true false 91 701x3 811x1 812x2 813x3 814x4 2 6000"},
      {swordPlain, soulBig, "true false 91 701x3 811x1 812x2 813x3 814x4 2 6000"},
      // God 77 is type 2, level 1: only the replacement row 98 has that key.
      {swordFire, soulBig, "true true 98 701x2 821x5 0x0 0x0 0x0 3 7000"},
      {swordPlain, deepSouls[0], "true false 93 702x6 0x0 0x0 0x0 0x0 1 10"},
      // The herb's row allows levels 41..60 only; the top god's key has no row.
      {swordPlain, herbs, "false false 0 0x0 0x0 0x0 0x0 0x0 0 0"},
      {swordTop, soulBig, "false false 0 0x0 0x0 0x0 0x0 0x0 0 0"},
      // Not an equipment, no soul, unknown ids.
      {soulBig, soulSmall, "false false 0 0x0 0x0 0x0 0x0 0x0 0 0"},
      {swordPlain, 0, "false false 0 0x0 0x0 0x0 0x0 0x0 0 0"},
      {0, soulBig, "false false 0 0x0 0x0 0x0 0x0 0x0 0 0"},
      {swordPlain, 9999, "false false 0 0x0 0x0 0x0 0x0 0x0 0 0"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Eval("return GodFields(G.AxCheckEquipWithSoul(" + Of(c.equip) + ", " + Of(c.soul) + "))"),
              std::string("ok:") + c.fields)
        << c.equip << " " << c.soul;

  // Without any one of the three tables there is no configuration, though the others match.
  const std::string plain = "return GodFields(G.AxCheckEquipWithSoul(" + Of(swordPlain) + ", " + Of(soulBig) + "))";
  const std::string none = "ok:false false 0 0x0 0x0 0x0 0x0 0x0 0 0";
  world.tables.Remove<AxGodReplaceTable>();
  EXPECT_EQ(Eval(plain), none);
  world.tables.Load<AxGodReplaceTable>(Rows<AxGodReplaceTable>(replaces));
  world.tables.Remove<AxGodAttrTable>();
  EXPECT_EQ(Eval(plain), none);
  world.tables.Load<AxGodAttrTable>(Rows<AxGodAttrTable>(gods));
  world.tables.Remove<AxGodUpgradeTable>();
  EXPECT_EQ(Eval(plain), none);
  EXPECT_EQ(Eval("return GodFields(G.AxCheckEquipWithSoul(" + Of(swordFire) + ", " + Of(soulBig) + "))"), none);
  world.tables.Load<AxGodUpgradeTable>(Rows<AxGodUpgradeTable>(upgrades));
  EXPECT_EQ(Eval(plain), "ok:true false 91 701x3 811x1 812x2 813x3 814x4 2 6000");
}

TEST_F(GameScriptGod, TheSubmitSendsTheEquipmentAndTheSoulStacksThatCoverTheCount) {
  const struct {
    uint32_t equip, soul;
    int message;
    Bytes body;
    int32_t snapshot;
  } kCases[] = {
      // The big stack holds the three needed.
      {swordPlain, soulBig, 2296, Request({1, 1, 0x0A01, 1}, 91, {{3, 0, 0x0B03, 3}}), 7},
      // One in the given stack; the rest from the bag in slot order, the given stack skipped.
      {swordPlain, soulSmall, 2296, Request({1, 1, 0x0A01, 1}, 91, {{2, 1, 0x0B01, 1}, {2, 2, 0x0B02, 1}, {3, 0, 0x0B03, 1}}), 7},
      // A replacement row goes out as the replacement request.
      {swordFire, soulBig, 2298, Request({2, 0, 0x0A02, 1}, 98, {{3, 0, 0x0B03, 2}}), 8},
  };
  for (const auto& c : kCases) {
    world.net.Clear();
    EXPECT_EQ(Eval("return G.SubmitEquipGod(" + Of(c.equip) + ", " + Of(c.soul) + ")"), "ok:true");
    const auto sent = world.net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, c.message);
    // The record's 89 bytes (the unpacked body is the record's buffer).
    ASSERT_GE(sent[0].body.size(), c.body.size());
    EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + ptrdiff_t(c.body.size())), c.body);
    // The result window's copy of the equipment, under the operation's kind.
    const ZQItem* copy = AxEnhanceSnapshot::Find(c.snapshot);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTableId(), kSword);
    EXPECT_NE(copy->GetHandle(), c.equip);
    EXPECT_EQ(AxEnhanceSnapshot::Find(c.snapshot == 7 ? 8 : 7), nullptr);
  }
}

TEST_F(GameScriptGod, TheSubmitRefusesWhatItCannotSendWhole) {
  const struct {
    uint32_t equip, soul;
    const char* why;
  } kCases[] = {
      {swordPlain, herbs, "no configuration"},
      {swordTop, soulBig, "no configuration for the god's key"},
      {swordPlain, deepSouls[0], "six single stacks: more than four entries"},
      {swordPlain, scarceSoul, "the bag holds one of the two needed"},
      {swordPlain, farSoul, "the soul is not in the bag"},
      {soulBig, soulSmall, "not an equipment"},
      {swordPlain, 0, "no soul"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Eval("return G.SubmitEquipGod(" + Of(c.equip) + ", " + Of(c.soul) + ")"), "ok:false") << c.why;
  EXPECT_TRUE(world.net.Sent().empty());
  EXPECT_EQ(AxEnhanceSnapshot::GetHandle(), 0u);

  // An equipment the bag no longer holds, then outside the world and without the network.
  bag->ClearSlot(1);
  EXPECT_EQ(Eval("return G.SubmitEquipGod(" + Of(swordPlain) + ", " + Of(soulBig) + ")"), "ok:false");
  EXPECT_EQ(Eval("return G.SubmitEquipGod(" + Of(swordFire) + ", " + Of(soulBig) + ")"), "ok:true");
  world.net.Clear();
  SetNetSystem(nullptr);
  EXPECT_EQ(Eval("return G.SubmitEquipGod(" + Of(swordFire) + ", " + Of(soulBig) + ")"), "ok:false");
  SetNetSystem(&world.net.Net());
  GetDataStorage()->GetCategory(6)->Remove(kSelf);
  EXPECT_EQ(Eval("return G.SubmitEquipGod(" + Of(swordFire) + ", " + Of(soulBig) + ")"), "ok:false");
  bag = new GeBagInfoData();
  GetDataStorage()->Add(6, kSelf, bag);
  EXPECT_TRUE(world.net.Sent().empty());
}

}  // namespace gamescriptgod
