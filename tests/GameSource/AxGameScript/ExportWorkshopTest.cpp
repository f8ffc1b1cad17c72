// The workshop, soul-gem and spell-book functions as scripts call them on the script test world's
// host: one table of Lua calls and the requests they send (bytes built here field by field) or
// the notice they show, then the checks behind the windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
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

constexpr int32_t kSword = 1001, kBareSword = 1002, kSoulGemEquip = 1017;
constexpr int32_t kRuby = 601, kSapphire = 602, kPlainStone = 603, kSoulStone = 611, kSoulDust = 612;
constexpr uint64_t kNpcId = 0x1122334455667788ull;

struct Entry {
  uint8_t kind = 0;
  uint16_t index = 0;
  uint64_t guid = 0;
};

class ExportWorkshop : public ::testing::Test {
protected:
  void SetUp() override {
    LoadTables();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    ASSERT_EQ(Eval("G = GameScript function GetStringTableString(k) return 'T:' .. k end "
                   "function GetEquipQualityId(h) return 3 end return true"),
              "ok:true");
    ZQUIManager::SetMainLayerCurrent(true);
    bag = new GeBagInfoData();
    GetDataStorage()->Add(6, kSelf, bag);
    NORMAL_EQUIP_PRO worn{};
    worn.valid_slot_num = 4;
    worn.gems[0].gem_id = uint32_t(kRuby);
    worn.attribute_level = 3;
    sword = Add(ItemProWriter().Guid(0x0A01).TypeId(kSword).Equip(worn), 0);  // the worn weapon
    NORMAL_EQUIP_PRO top{};
    top.attribute_level = 15;
    topSword = Add(ItemProWriter().Guid(0x0A02).TypeId(kSword).Equip(top), 25);
    bareSword = Add(ItemProWriter().Guid(0x0A03).TypeId(kBareSword).Equip(NORMAL_EQUIP_PRO{}), 26);
    ruby = Add(ItemProWriter().Guid(0x0B01).TypeId(kRuby).Goods({1, 0}), 116);
    sapphire = Add(ItemProWriter().Guid(0x0B02).TypeId(kSapphire).Goods({1, 0}), 117);
    plain = Add(ItemProWriter().Guid(0x0B03).TypeId(kPlainStone).Goods({1, 0}), 118);
    stone = Add(ItemProWriter().Guid(0x0C01).TypeId(kSoulStone).Goods({3, 0}), 20);
    dust = Add(ItemProWriter().Guid(0x0C02).TypeId(kSoulDust).Goods({2, 0}), 21);
    SHIKIGAMI_EQUIP_PRO gem{};
    gem.sk_slot_num = 9;
    soulGem = Add(ItemProWriter().Guid(0x0D01).TypeId(kSoulGemEquip).Shikigami(gem), 27);
    // Known to the item manager, gone from the bag.
    ZQItem* far = items.Manager().AddItem(ItemProWriter().Guid(0x0F01).TypeId(kSapphire).Goods({1, 0}).Record(), 1);
    far->SetSlot(119);
    farGem = far->GetHandle();
    bag->Rebuild();
    ASSERT_TRUE(GetNPCControl()->BeginTalk(kNpcId));
    world.net.Clear();
  }
  void TearDown() override {
    AxEnhanceSnapshot::Release();
    GetNPCControl()->EndTalk();
    GetDataStorage()->GetCategory(6)->Remove(kSelf);
    ZQUIManager::SetMainLayerCurrent(false);
  }

  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  std::string Eval(const std::string& code) { return LuaEvalOn(L(), code); }
  static std::string Of(uint32_t handle) { return std::to_string(handle); }

  uint32_t Add(const ItemProWriter& w, int32_t slot) {
    ZQItem* item = items.Manager().AddItem(w.Record(), 1);
    item->SetSlot(slot);
    bag->SetItem(item);
    return item->GetHandle();
  }

  void LoadTables() {
    itemtest::LoadGoodsRows(world.tables.Store(), {{kRuby, 2}, {kSapphire, 2}, {kPlainStone, 2}, {kSoulStone}, {kSoulDust}});
    // Template: attribute level 30, quality 4, profession 2, hole count at 68, part 3.
    auto equip = tabletest::StoredTables::Writer<GeDataEquipTable>();
    for (const auto& [id, holes] : std::vector<std::pair<int32_t, int32_t>>{{kSword, 4}, {kBareSword, 0}, {kSoulGemEquip, 0}}) {
      const size_t e = equip.AddRecord();
      equip.PutI32(e, 0, id);
      equip.PutText(e, 4, "Sword");
      for (const auto& [at, value] : std::vector<std::pair<uint32_t, int32_t>>{{52, 30}, {56, 4}, {60, 2}, {68, holes}, {76, 3}})
        equip.PutI32(e, at, value);
    }
    world.tables.Load<GeDataEquipTable>(equip);
    world.tables.Load<AxDataEnhanceLevelLimit>(Rows<AxDataEnhanceLevelLimit>({{1, 20, 40}}));
    world.tables.Load<AxDataEnhancePartLimit>(Rows<AxDataEnhancePartLimit>({std::vector<int32_t>(19, 1)}));
    world.tables.Load<AxDataEnhanceProLimit>(Rows<AxDataEnhanceProLimit>({std::vector<int32_t>(7, 1)}));
    // Gem rows: type, kind, .., limits at 5, 6 and 7. Ruby and sapphire are of one kind.
    std::vector<std::vector<int32_t>> gems;
    for (int32_t id : {kRuby, kSapphire}) {
      std::vector<int32_t> row(25, 0);
      row[0] = id, row[1] = 1, row[5] = 1, row[6] = 1, row[7] = 1;
      gems.push_back(row);
    }
    world.tables.Load<AxDataEnhanceEnchase>(Rows<AxDataEnhanceEnchase>(gems));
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

  // Request bytes as the server reads them.
  struct Body {
    Bytes b;
    Body& U8(uint8_t v) { b.push_back(v); return *this; }
    Body& U16(uint16_t v) { b.resize(b.size() + 2); PutLeU16(b.data(), b.size() - 2, v); return *this; }
    Body& U32(uint32_t v) { b.resize(b.size() + 4); PutLeU32(b.data(), b.size() - 4, v); return *this; }
    Body& U64(uint64_t v) { b.resize(b.size() + 8); PutLeU64(b.data(), b.size() - 8, v); return *this; }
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

const Entry kWorn{1, 0, 0x0A01}, kStone{2, 0, 0x0C01}, kDust{2, 1, 0x0C02}, kSapphireAt{3, 1, 0x0B02},
    kPlainAt{3, 2, 0x0B03};

TEST_F(ExportWorkshop, EachCallSendsItsRequestOrShowsItsNotice) {
  const std::string w = Of(sword);
  struct Case {
    std::string call;
    int id;  // 0: nothing sent
    Bytes body;
    std::string notice;  // the key shown, when nothing is sent
  };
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
      {"G.AxCommitSKGMMatrixEnhance(" + Of(soulGem) + ", 3) G.AxCommitSKGMMatrixClear(" + Of(soulGem) + ")", 0, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    world.net.Clear();
    ZQUIManager::ShowScreenNotice("-", 3);
    const std::string result = Eval(c.call);
    EXPECT_EQ(result.rfind("ok:", 0), 0u) << result;
    const auto sent = world.net.Sent();
    EXPECT_EQ(sent.size(), c.id == 0 ? 0u : 1u);
    if (c.id != 0 && sent.size() == 1) {
      EXPECT_EQ(sent[0].id, c.id);
      // The record, then nothing: the rest of the decoded packet's room stays zero.
      ASSERT_GE(sent[0].body.size(), c.body.size());
      EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + std::ptrdiff_t(c.body.size())), c.body);
      EXPECT_EQ(std::count(sent[0].body.begin() + std::ptrdiff_t(c.body.size()), sent[0].body.end(), 0),
                std::ptrdiff_t(sent[0].body.size() - c.body.size()));
    }
    EXPECT_EQ(ZQUIManager::LastScreenNotice(), c.notice.empty() ? "-" : "T:" + c.notice);
  }
}

TEST_F(ExportWorkshop, SplitSendsTheFirstTwentyFourItems) {
  std::string list = "local v = G.ClientIdVector() ";
  for (int32_t i = 0; i < 30; ++i)
    list += "v:push_back(" +
            Of(Add(ItemProWriter().Guid(0x1000 + uint64_t(i)).TypeId(kSword).Equip(NORMAL_EQUIP_PRO{}), 40 + i)) + ") ";
  ASSERT_EQ(Eval(list + "return G.SubmitEquipSplit(v)"), "ok:true");
  const auto sent = world.net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 2066);
  ASSERT_GE(sent[0].body.size(), 361u);
  EXPECT_EQ(sent[0].body[0], 24);
  // The 24th entry names the 24th item: goods bag index 43.
  EXPECT_EQ(GetLeU16(sent[0].body.data(), 1 + 23 * 15 + 1), 43);
  EXPECT_EQ(GetLeU64(sent[0].body.data(), 1 + 23 * 15 + 3), 0x1000u + 23);
}

TEST_F(ExportWorkshop, ChecksBehindTheWindows) {
  const std::string w = Of(sword);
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
    EXPECT_EQ(Eval("return tostring(" + call + ")"), "ok:" + expected);
    EXPECT_EQ(ZQUIManager::LastScreenNotice(), "-") << "a check shows nothing";
  }
  // Level 15 reached: quiet says nothing; otherwise its notice.
  EXPECT_EQ(Eval("return tostring(G.CheckEquipCanAttrUpgrade(" + Of(topSword) + ", true))"), "ok:false");
  EXPECT_EQ(ZQUIManager::LastScreenNotice(), "-");
  EXPECT_EQ(Eval("return tostring(G.CheckEquipCanAttrUpgrade(" + Of(topSword) + "))"), "ok:false");
  EXPECT_EQ(ZQUIManager::LastScreenNotice(), "T:ELE_ERROR_AttrLevel_Top");
  EXPECT_EQ(Eval("return tostring(G.CheckEquipCanSet(" + Of(ruby) + "))"), "ok:false");
  EXPECT_EQ(ZQUIManager::LastScreenNotice(), "T:ELE_ERROR_Need_Equip");
  EXPECT_TRUE(world.net.Sent().empty());
}

TEST_F(ExportWorkshop, TalentsAreLearntFromTheTalentEntriesOfTheWornSoulGem) {
  auto talents = tabletest::StoredTables::Writer<AxTalentTable>();
  for (int32_t id : {31, 32, 33}) {
    const size_t r = talents.AddRecord();
    talents.PutI32(r, 0, id);
    talents.PutI32(r, 4, id + 100);
    talents.PutText(r, 8, "Talent");
    talents.PutText(r, 12, "Desc");
    talents.PutI32(r, 16, 1);
    talents.PutI32(r, 20, 5);
    talents.PutText(r, 72, "icon");
    talents.PutI32(r, 76, id == 33 ? 8 : 7);
  }
  world.tables.Load<AxTalentTable>(talents);
  // Worn in slot 17: talent 31 in entry 2; id 32 in entry 8 is a spell, not a talent; a count
  // of 9 reads no further than the eight entries held.
  SHIKIGAMI_EQUIP_PRO gem{};
  gem.sk_slot_num = 9;
  gem.sk_spell_slot[1].spell_type = 2;
  gem.sk_spell_slot[1].spell_id = 31;
  gem.sk_spell_slot[7].spell_type = 1;
  gem.sk_spell_slot[7].spell_id = 32;
  Add(ItemProWriter().Guid(0x0D02).TypeId(kSoulGemEquip).Shikigami(gem), 17);
  EXPECT_EQ(Eval("local t = G.AxGetTalentInfo(31) return table.concat({t.typeId, t.point, t.pointmax, t.name, t.desc, "
                 "t.icon, tostring(t.isLearnt)}, ',')"),
            "ok:131,1,5,Talent,Desc,icon,true");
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
    for (int32_t f = 0; f < 28; ++f) row[size_t(f)] = 100 * q + f;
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
  EXPECT_EQ(Config(Of(sword) + ", true"), "ok:403,404,405,406,411,true");
  EXPECT_EQ(Config(Of(ruby) + ", false"), "ok:0,0,0,0,0,false");  // not an equipment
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
  ServerClock clock(stamp);
  GeMainPlayerData* data = FindMainPlayerData(kSelf);
  ASSERT_NE(data, nullptr);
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

  LoadLevels({100, 300});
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

  world.tables.Load<AxSKGMGoodsSlotMinLevelConfigTable>(
      Rows<AxSKGMGoodsSlotMinLevelConfigTable>({{0, kSoulGemEquip, 10}, {2, kSoulGemEquip, 30}, {1, kSword, 5}}));
  EXPECT_EQ(Eval("return table.concat({G.AxGetSKGMGoodsSlotOpenLevel(" + Of(soulGem) + ", 0), G.AxGetSKGMGoodsSlotOpenLevel(" +
                 Of(soulGem) + ", 2), G.AxGetSKGMGoodsSlotOpenLevel(" + Of(soulGem) + ", 1), G.AxGetSKGMGoodsSlotOpenLevel(" +
                 Of(sword) + ", 1)}, ',')"),
            "ok:10,30,0,0");

  // Stone: skill row, chance, money 0x100000002 over two columns; skill: spell, kind, colour, level, job.
  world.tables.Load<AxSKGMSkillStoneTable>(Rows<AxSKGMSkillStoneTable>({{kPlainStone, 9, 45, 2, 1}, {kSoulDust, 8, 1, 0, 0}}));
  world.tables.Load<AxSKGMSkillTable>(Rows<AxSKGMSkillTable>({{9, 777, 2, 3, 4, 5}}));
  const std::string gem = "local g = G.AxSKGMSkillGemGetInfo(%s) return table.concat({g.realizeType, g.spellId, g.prob, "
                          "g.money:ToString(), g.color, g.skLevel, g.career}, ',')";
  for (const auto& [item, result] : std::vector<std::pair<uint32_t, std::string>>{
           {plain, "ok:2,777,45,4294967298,3,4,5"}, {dust, "ok:0,0,0,0,0,0,0"} /* no skill row 8 */, {ruby, "ok:0,0,0,0,0,0,0"}}) {
    std::string code = gem;
    EXPECT_EQ(Eval(code.replace(code.find("%s"), 2, Of(item))), result) << item;
  }
}

}  // namespace exportworkshop
