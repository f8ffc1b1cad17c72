// The soul-gem record and functions as scripts reach them: the provider's record copied out, a
// new record all zero, texts kept to 255 bytes, and the functions without a soul gem; then, on the
// script world with the soul-gem rows in code, the registered names, the five records' fields,
// the functions of a worn soul-gem equipment, a weapon and a skill stone, and the requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/AxGameScript/ScriptWorldTest.h"
#include "tests/GameSource/ZQGameLib/items/EquipParamRows.h"
#include "tests/GameSource/ZQGameLib/tables/NumberedTableFiles.h"
#include "tests/support/BuffTableFiles.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "zqproto.h"

namespace {

class GameScriptSoulGem : public ::testing::Test {
protected:
  void SetUp() override {
    AxSKGMInfoPovider::Instance().Reset();
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    ASSERT_EQ(s.Eval("G = GameScript"), "ok:nil");
  }
  void TearDown() override {
    s.FullGc();
    AxSKGMInfoPovider::Instance().Reset();
  }
  LuaEvalState s;
};

TEST_F(GameScriptSoulGem, TheRecordAndTheFunctionsWithoutASoulGem) {
  EXPECT_EQ(s.Eval("local i = G.AxSKGMInfo()\n"
                   "return i.localTableId .. ',' .. i.spirit .. ',' .. i.practiceExpCost .. ',[' .. i.szName .. ']'"),
            "ok:0,0,0,[]");
  EXPECT_EQ(s.Eval("return tostring(G.AxHasSKGM()) .. ',' .. tostring(G.AxIsCurrentSKGMCanGetExp())"),
            "ok:false,false");
  // A spirit above 32 bits reaches the script whole; a copy, not the provider's record.
  AxSKGMInfoPovider::Instance().OnSyncInfo(7, 1, uint64_t(3) << 32, 5, 0);
  EXPECT_EQ(s.Eval("local i = G.AxSKGMGetInfo()\ni.state = 9\n"
                   "return string.format('%d,%d,%.0f', i.localTableId, i.state, i.spirit)"),
            "ok:7,9,12884901888");
  EXPECT_EQ(AxSKGMInfoPovider::Instance().GetInfo().state, 1u);
  EXPECT_EQ(s.Eval("return tostring(G.AxHasSKGM())"), "ok:true");
  // A text longer than the field keeps 255 bytes, terminated.
  EXPECT_EQ(s.Eval("local i = G.AxSKGMInfo()\ni.cbeName = string.rep('x', 300)\nreturn #i.cbeName"), "ok:255");
  // No item of that handle: an all-zero record.
  EXPECT_EQ(s.Eval("return G.AxSKGMEquipGetSKGMInfo(12345).iLevel"), "ok:0");
  EXPECT_EQ(s.Eval("G.AxSKGMQueryTodayPracticeInfo()\nG.AxSKGMCommitPractice()"), "ok:nil") << "no connection";
}

}  // namespace

namespace soulgemscript {

using bindingtest::Bytes;
using bindingtest::LuaCase;
using scriptworld::kSelf;

// The names the soul-gem equipment header registers, each with its prototype.
const std::vector<std::vector<const char*>> kFunctions = {
    {"AxSKGMInfo", "AxSKGMInfo::AxSKGMInfo()"},
    {"AxSKGMMatrixAttribInfo", "AxSKGMMatrixAttribInfo::AxSKGMMatrixAttribInfo()"},
    {"AxSKGMSkillSlotInfo", "AxSKGMSkillSlotInfo::AxSKGMSkillSlotInfo()"},
    {"AxSKGMSkillGemInfo", "AxSKGMSkillGemInfo::AxSKGMSkillGemInfo()"},
    {"AxSKGMEquipAttachedGoodsDesc", "AxSKGMEquipAttachedGoodsDesc()"},
    {"AxSKGMGetInfo", "AxSKGMGetInfo()"},
    {"AxSKGMEquipGetSKGMInfo", "AxSKGMEquipGetSKGMInfo(client_id_type)"},
    {"AxGetSKGMMatrixName", "AxGetSKGMMatrixName(client_id_type)"},
    {"AxGetSKGMMatrixMaxEndure", "AxGetSKGMMatrixMaxEndure(client_id_type)"},
    {"AxSKGMUpgradeEquipTest", "AxSKGMUpgradeEquipTest(client_id_type)"},
    {"AxFireSKGMAttrChangeHint", "AxFireSKGMAttrChangeHint(client_id_type,client_id_type)"},
    {"AxSKGMGetLevelByEquip", "AxSKGMGetLevelByEquip(client_id_type)"},
    {"AxSKGMGetMatrixEndureByEquip", "AxSKGMGetMatrixEndureByEquip(client_id_type)"},
    {"AxSKGMQueryTodayPracticeInfo", "AxSKGMQueryTodayPracticeInfo()"},
    {"AxSKGMCommitPractice", "AxSKGMCommitPractice()"},
    {"AxSKGMUpgradeGetAutosetEquip", "AxSKGMUpgradeGetAutosetEquip()"},
    {"AxSetSKGMEquipType", "AxSetSKGMEquipType(client_id_type,int)"},
    {"AxSKGMGetEquipedId", "AxSKGMGetEquipedId()"},
    {"AxSKGMMatrixGetAttribCount", "AxSKGMMatrixGetAttribCount(client_id_type)"},
    {"AxSKGMMatrixGetAttribInfo", "AxSKGMMatrixGetAttribInfo(client_id_type,int)"},
    {"AxSKGMOpenedSkillSlotGetCount", "AxSKGMOpenedSkillSlotGetCount(client_id_type)"},
    {"AxSKGMSkillSlotGetInfo", "AxSKGMSkillSlotGetInfo(client_id_type,int)"},
    {"AxSKGMSkillGemGetInfo", "AxSKGMSkillGemGetInfo(client_id_type)"},
    {"AxGetSKGMEquipSkillSlotOpenLevel", "AxGetSKGMEquipSkillSlotOpenLevel(client_id_type,int)"},
    {"AxCommitSKGMMatrixEnhance", "AxCommitSKGMMatrixEnhance(client_id_type,std::vector< client_id_type > const &)"},
    {"AxCommitSKGMMatrixClear", "AxCommitSKGMMatrixClear(client_id_type)"},
    {"AxCommitSKGMUpgrade", "AxCommitSKGMUpgrade(client_id_type)"},
    {"AxCommitSKGMRealize", "AxCommitSKGMRealize(client_id_type,client_id_type,int)"},
    {"AxHasSKGM", "AxHasSKGM()"},
    {"AxIsCurrentSKGMCanGetExp", "AxIsCurrentSKGMCanGetExp()"},
    {"AxGetSkgmAttribDesc", "AxGetSkgmAttribDesc(client_id_type)"},
    {"AxFireSkgmSpell", "AxFireSkgmSpell()"},
    {"AxGetSKGMGoodsSlotOpenLevel", "AxGetSKGMGoodsSlotOpenLevel(client_id_type,int)"},
    {"AxGetSKGMAttachedGoodsAttr", "AxGetSKGMAttachedGoodsAttr(client_id_type)"},
    {"AxGetSKGMAttachedGoodsDesc", "AxGetSKGMAttachedGoodsDesc(client_id_type,int)"},
};

// Item types: the worn soul-gem equipment, one that upgrades to kUpgradeTarget, a weapon, a stone.
constexpr int32_t kGemEquip = 1017, kUpgradable = 1018, kUpgradeTarget = 1019, kSword = 1001, kStone = 603;
constexpr uint64_t kNpcId = 0x1122334455667788ull;
// Table 25 rows the matrix and the upgradable gem name: kind 2 (attribute 0), kind 11 (attribute 2).
constexpr int32_t kParamKind2 = 251, kParamKind11 = 252;

// The world with the soul gem's rows in code: a chain 1 -> 2 -> 3 -> 1 whose over-time buff never
// changes and whose relation buff changes at row 3 (level 7); the buffs, the spell, the practice
// figures, a matrix of the four gems 601-604 with two attributes, a skill stone and its skill.
class GameScriptSoulGemWorld : public bindingtest::ScriptWorldTest<> {
protected:
  void SetUp() override {
    OpenWorld({"FireEvent", "SKGMInfoPanelSync"}, true);
    AxSKGMInfoPovider::Instance().Reset();
    LoadTables();
    bag = new GeBagInfoData();
    GetDataStorage()->Add(6, kSelf, bag);
    SHIKIGAMI_EQUIP_PRO gem{};
    gem.sk_id = 1;
    gem.sk_slot_num = 2;
    gem.matrix_durability = 120;
    for (uint32_t i = 0; i < 4; ++i) gem.gemmy_ids[i] = 601 + i;
    gem.sk_spell_slot[0] = {3, 1, 4401};
    gem.sk_spell_slot[7] = {0, 2, 31};
    worn = Add(ItemProWriter().Guid(0x0D01).TypeId(kGemEquip).Shikigami(gem), 17);
    SHIKIGAMI_EQUIP_PRO next{};
    next.sk_id = 1;
    next.attribute_num = 2;
    next.attribute_ids[0] = kParamKind2;
    next.attribute_ids[1] = kParamKind11;
    upgradable = Add(ItemProWriter().Guid(0x0D02).TypeId(kUpgradable).Shikigami(next), 27);
    sword = Add(ItemProWriter().Guid(0x0A01).TypeId(kSword).Equip(NORMAL_EQUIP_PRO{}), 0);
    stone = Add(ItemProWriter().Guid(0x0C01).TypeId(kStone).Goods({1, 0}), 20);
    // Gems of the long-named row and of a row the table lacks.
    SHIKIGAMI_EQUIP_PRO named{};
    named.sk_id = 9;
    longNamed = Add(ItemProWriter().Guid(0x0D03).TypeId(kUpgradable).Shikigami(named), 28);
    named.sk_id = 99;
    rowless = Add(ItemProWriter().Guid(0x0D04).TypeId(kUpgradable).Shikigami(named), 29);
    bag->Rebuild();
    ASSERT_TRUE(GetNPCControl()->BeginTalk(kNpcId));
    Run("NUMS = {'localTableId', 'state', 'spirit', 'soul', 'iLevel', 'iSoul_capacity', 'iSpiritForLevelUp',\n"
        "  'iAffect_duration', 'fCooldownTime', 'iAppearance_id', 'eotInterval', 'targets', 'eotLevel',\n"
        "  'nextEotSKGMLevel', 'minDamage', 'maxDamage', 'cbeLevel', 'nextCbeSKGMLevel', 'practiceDailyMax',\n"
        "  'practiceTodayTimes', 'practiceGotExp', 'practiceExpCost'}\n"
        "TEXTS = {'szName', 'szDesc', 'szEotName', 'cbeName', 'cbeDesc'}\n"
        "function Info(i)\n"
        "  local t = {}\n"
        "  for _, k in ipairs(NUMS) do t[#t + 1] = string.format('%.15g', i[k]) end\n"
        "  for _, k in ipairs(TEXTS) do t[#t + 1] = '[' .. i[k] .. ']' end\n"
        "  return table.concat(t, ',')\n"
        "end\n"
        "WORN, NEXT, SWORD, STONE, LONG, ROWLESS = " + Of(worn) + ", " + Of(upgradable) + ", " + Of(sword) + ", " +
        Of(stone) + ", " + Of(longNamed) + ", " + Of(rowless));
    Forget();
  }
  void TearDown() override {
    Collect();
    GetNPCControl()->EndTalk();
    AxSKGMInfoPovider::Instance().Reset();
    GetDataStorage()->GetCategory(6)->Remove(kSelf);
    ScriptWorldTest::TearDown();
  }
  static std::string Of(uint32_t handle) { return std::to_string(handle); }
  uint32_t Add(const ItemProWriter& w, int32_t slot) {
    ZQItem* item = items->AddItem(w.Record(), 1);
    item->SetSlot(slot);
    bag->SetItem(item);
    return item->GetHandle();
  }
  template <class C>
  void LoadRows(const tabletest::NumberedRows& rows) {
    world->tables.Load<C>(tabletest::NumberedWriter(*FindTableRowById(C::kTableId), rows));
  }
  void LoadTables() {
    tabletest::StoredTables& t = world->tables;
    // Templates: name, part at 76 (17: the soul-gem slot), four holes at 68 for the matrix.
    auto equip = tabletest::StoredTables::Writer<GeDataEquipTable>();
    for (const auto& [id, part, holes] : std::vector<std::array<int32_t, 3>>{
             {kGemEquip, 17, 4}, {kUpgradable, 17, 0}, {kSword, 0, 0}}) {
      const size_t e = equip.AddRecord();
      equip.PutI32(e, 0, id);
      equip.PutText(e, 4, "Equip");
      equip.PutI32(e, 68, holes);
      equip.PutI32(e, 76, part);
    }
    t.Load<GeDataEquipTable>(equip);
    auto rows = tabletest::StoredTables::Writer<AxShikigamiTable>();
    for (const auto& [id, level, next, relation] :
         std::vector<std::array<int32_t, 4>>{{1, 5, 2, 500}, {2, 6, 3, 500}, {3, 7, 1, 501}}) {
      const size_t r = rows.AddRecord();
      rows.PutI32(r, 0, id);
      rows.PutText(r, 4, "墨灵");
      rows.PutI32(r, 8, level);
      rows.PutI32(r, 16, next);
      rows.PutText(r, 20, "灵动");
      rows.PutI32(r, 32, 200);
      rows.PutI64(r, 44, 1000);
      rows.PutI32(r, 80, 30);
      rows.PutI32(r, 112, 900);
      rows.PutI32(r, 116, 300);
      rows.PutI32(r, 120, relation);
      rows.PutI32(r, 124, 77);
      rows.PutI32(r, 128, 3);
    }
    // A row whose name is 150 GBK characters (300 bytes).
    std::string longName;
    for (int i = 0; i < 150; ++i) longName += "\xC4\xAB";
    const size_t named = rows.AddRecord();
    rows.PutI32(named, 0, 9);
    rows.PutText(named, 4, longName);
    rows.PutI32(named, 116, 300);
    rows.PutI32(named, 120, 500);
    t.Load<AxShikigamiTable>(rows);
    auto spells = tabletest::StoredTables::Writer<AxDataResSpellTable>();
    const size_t s = spells.AddRecord();
    spells.PutI32(s, 0, 900);
    spells.PutI32(s, 128, 4000);
    t.Load<AxDataResSpellTable>(spells);
    bufftest::PutBuffFiles({{300, "灼烧", 2, 2000, 3, 40, 90}}, {{500, "连携", "同心", 5}, {501, "合击", "同心", 6}});
    ASSERT_TRUE(bufftest::LoadBuffTable(t.Store()));
    // Practice at level 5: 7 gained, 1000000000 the cost before the 10 % of the second practice.
    auto got = tabletest::StoredTables::Writer<AxSKGMPracticeGotExpTable>();
    auto cost = tabletest::StoredTables::Writer<AxSKGMPracticeSealExpCostTable>();
    for (auto* w : {&got, &cost}) {
      const size_t r = w->AddRecord();
      w->PutI32(r, 0, 5);
      w->PutI64(r, 4, w == &got ? 7 : 1000000000);
    }
    t.Load<AxSKGMPracticeGotExpTable>(got);
    t.Load<AxSKGMPracticeSealExpCostTable>(cost);
    LoadRows<AxSKGMPractiExpCostAttenuationTable>({{2, 10}});
    itemtest::LoadEquipParams(t, {{2, 5000, kParamKind2, 10000}, {11, 0, kParamKind11, 20000}});
    auto matrix = tabletest::StoredTables::Writer<AxMatrixTable>();
    const size_t m = matrix.AddRecord();
    for (uint32_t i = 0; i < 4; ++i) matrix.PutI32(m, 4 + 4 * i, int32_t(601 + i));
    matrix.PutI32(m, 20, kParamKind2);
    matrix.PutI32(m, 24, kParamKind11);
    matrix.PutI32(m, 40, 300);
    matrix.PutText(m, 44, "四象阵");
    t.Load<AxMatrixTable>(matrix);
    LoadRows<AxSKGMExchangeTable>({{kUpgradable, kUpgradeTarget}});
    // The stone teaches skill 9 at chance 45 for 0x100000002; the skill: spell 777, a talent.
    LoadRows<AxSKGMSkillStoneTable>({{kStone, 9, 45, 2, 1}});
    LoadRows<AxSKGMSkillTable>({{9, 777, 2, 3, 4, 5}});
  }
  // The server's sync of the worn gem and its answer to the practice query.
  void Sync() {
    AxSKGMInfoPovider::Instance().OnSyncInfo(1, 3, (uint64_t(1) << 33) + 5, 50, 0);
    AxSKGMInfoPovider::Instance().OnGetAbsorbInfoRsp(1);
    Forget();
  }

  GeBagInfoData* bag = nullptr;
  uint32_t worn = 0, upgradable = 0, sword = 0, stone = 0, longNamed = 0, rowless = 0;
};

const char kZeroInfo[] = "ok:0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,[],[],[],[],[]";

TEST(GameScriptSoulGemList, TheRecordsFunctionsAndConstantsAreRegisteredAsDeclared) {
  AxScriptsManager::Instance();
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  LuaEvalState s;
  luaopen_GameScript(s.L());
  const std::vector<std::pair<const char*, int>> constants = {
      {"SHIKIGAMI_ATTACK1_1", 500}, {"SHIKIGAMI_ATTACK1_2", 501}, {"SHIKIGAMI_ATTACK1_3", 502},
      {"SHIKIGAMI_DIE", 81}, {"SHIKIGAMI_IDLE", 100}, {"SHIKIGAMI_AVATARIDLE", 101}, {"SHIKIGAMI_SHOW", 10},
      {"SKGM_STATE_NONE", 0}, {"SKGM_STATE_INACTIVE", 1}, {"SKGM_STATE_SLEEP", 2}, {"SKGM_STATE_NOT_FULL", 3},
      {"SKGM_STATE_FULL", 4}, {"SKGM_STATE_AFFECT", 5}, {"SKGM_REALIZE_NONE", 0}, {"SKGM_REALIZE_SPELL", 1},
      {"SKGM_REALIZE_TALENT", 2}, {"EM_SKGMUPGRADE_ERR_OK", 0}, {"EM_SKGMUPGRADE_ERR_SYSTEM", -1},
      {"EM_SKGMUPGRADE_ERR_NOT_SKGMEQUIP", -2}, {"EM_SKGMUPGRADE_ERR_LOW_LEVEL", -3},
      {"EM_SKGMUPGRADE_ERR_CANNOT_EXCHANGE", -4}, {"ATTR_CHANGE_REASON_EQUIP", 0}, {"ATTR_CHANGE_REASON_LEVELUP", 1},
      {"ATTR_CHANGE_REASON_SKGM_LEVELUP", 2}, {"ATTR_CHANGE_REASON_PHYENG_ITEM", 3},
      {"ATTR_CHANGE_REASON_PHYENG_TIME", 4}, {"ATTR_CHANGE_REASON_EQUIPSELF", 5}, {"ATTR_CHANGE_REASON_FAME", 6},
      {"ATTR_CHANGE_REASON_SKGM_GOODS", 7}, {"ATTR_CHANGE_REASON_SKGM_GOODS_AFFECTED", 8},
      {"SKGM_GOODS_PART_WING", 0}, {"SKGM_GOODS_PART_HORN", 1}, {"SKGM_GOODS_PART_TAIL", 2}};
  for (const auto& [name, value] : constants)
    EXPECT_EQ(s.Eval(std::string("return GameScript.") + name), "ok:" + std::to_string(value)) << name;
}

// The records as scripts make and change them: fixed texts cut on a character boundary, the
// skill gem's money as owned ids, the slot's bytes, the goods description's strings, and the
// table record of a chain that loops.
TEST_F(GameScriptSoulGemWorld, RecordsKeepTheirDeclaredKindsAndBounds) {
  const std::string mo = "\xC4\xAB";  // "墨" in GBK
  Check({
      {"return Info(G.AxSKGMInfo())", kZeroInfo},
      {"local i = G.AxSKGMInfo() i.szDesc = string.rep('d', 300) return #i.szDesc", "ok:255"},
      {"local i = G.AxSKGMInfo() i.cbeDesc = string.rep('" + mo + "', 150) return #i.cbeDesc", "ok:254"},
      {"local i = G.AxSKGMInfo() i.szName = 'x' i.szName = nil return '[' .. i.szName .. ']'", "ok:[]"},
      {"local i = G.AxSKGMInfo() i.szName = true",
       "err:Error in szName (arg 2), expected 'char [C_RES_SHIKIGAMI_STRING_BUFF_SIZE]' got 'boolean'"},
      {"local i = G.AxSKGMInfo() i.spirit = 2^40 + 3 i.state = 4294967295 i.practiceExpCost = 0.25 "
       "return string.format('%.0f %.0f %g', i.spirit, i.state, i.practiceExpCost)",
       "ok:1099511627779 4294967295 0.25"},
      {"local i = G.AxSKGMInfo() i.state = -1", "err:number must not be negative"},
      {"return G.AxSKGMInfo(1)", "err:Error in AxSKGMInfo::AxSKGMInfo expected 0..0 args, got 1"},
      // Money: each read a new owned id; nil refused.
      {"local g = G.AxSKGMSkillGemGetInfo(STONE) local a, b = g.money, g.money a:FromString('9') "
       "return table.concat({tostring(rawequal(a, b)), a:ToString(), b:ToString(), g.money:ToString(), swig_type(a)}, ',')",
       "ok:false,9,4294967298,4294967298,AxIdType *"},
      {"local g = G.AxSKGMSkillGemInfo() local m = G.AxIdType() m:FromString('77') g.money = m m:FromString('1') "
       "return g.money:ToString() .. ',' .. G.AxSKGMSkillGemInfo().money:ToString()",
       "ok:77,0"},
      {"local g = G.AxSKGMSkillGemInfo() g.money = nil", "err:Error in money (arg 2), expected 'AxIdType const &' got 'nil'"},
      // Slot bytes: negative refused, 300 keeps its low 8 bits.
      {"local s = G.AxSKGMSkillSlotInfo() s.realizeType = 300 s.color = 2.9 s.spellId = 4294967295 "
       "return string.format('%d,%d,%.0f', s.realizeType, s.color, s.spellId)",
       "ok:44,2,4294967295"},
      {"local s = G.AxSKGMSkillSlotInfo() s.realizeType = -1", "err:number must not be negative"},
      {"local m = G.AxSKGMMatrixAttribInfo() m.iType = -3 return m.iType .. ',' .. m.iValue", "ok:-3,0"},
      // The goods description owns its strings, zero bytes kept.
      {"local d = G.AxSKGMEquipAttachedGoodsDesc() "
       "return '[' .. d.kName .. '],' .. d.iQuality .. ',[' .. d.kLatent .. '],' .. tostring(d.bLatentActivited)",
       "ok:[],0,[],false"},
      {"local d = G.AxSKGMEquipAttachedGoodsDesc() d.kName = 'a\\0b' d.kLatent = 12 d.bLatentActivited = true "
       "return #d.kName .. ',' .. d.kLatent .. ',' .. tostring(d.bLatentActivited)",
       "ok:3,12,true"},
      {"local d = G.AxSKGMEquipAttachedGoodsDesc() d.kName = nil",
       "err:Error in kName (arg 2), expected 'std::string const &' got 'nil'"},
      {"local d = G.AxSKGMEquipAttachedGoodsDesc() d.bLatentActivited = 1",
       "err:Error in bLatentActivited (arg 2), expected 'bool' got 'number'"},
      {"return G.AxSKGMEquipAttachedGoodsDesc(1)",
       "err:Error in AxSKGMEquipAttachedGoodsDesc expected 0..0 args, got 1"},
      // The worn gem's row: the over-time buff never changes along the loop, so 0; the relation
      // buff changes at level 7.
      {"local i = G.AxSKGMEquipGetSKGMInfo(WORN) return i.nextEotSKGMLevel .. ',' .. i.nextCbeSKGMLevel", "ok:0,7"},
  });
  lua_gc(L(), LUA_GCCOLLECT, 0);
}

// The functions on the worn gem, the upgradable gem, the weapon, the stone and unknown handles.
TEST_F(GameScriptSoulGemWorld, FunctionsAnswerForTheirItemAndEmptyForOthers) {
  Sync();
  const std::string wornInfo = "5,200,1000,30,4,77,2,3,2,0,40,90,5,7,3";
  const std::string texts = "[墨灵],[灵动],[灼烧],[连携],[同心]";
  Check({
      {"return Info(G.AxSKGMEquipGetSKGMInfo(WORN))", "ok:0,0,0,0," + wornInfo + ",0,0,0," + texts},
      // The player's own record: the sync's state, today's practice, the cost's factor a float.
      {"return Info(G.AxSKGMGetInfo())", "ok:1,3,8589934597,50," + wornInfo + ",1,7,1100000023," + texts},
      // Each call a record of its own: a weapon right after the worn gem reads all zero.
      {"local a = G.AxSKGMEquipGetSKGMInfo(WORN) local b = G.AxSKGMEquipGetSKGMInfo(SWORD) "
       "return a.iLevel .. ',' .. Info(b)",
       std::string("ok:5,") + (kZeroInfo + 3)},
      {"return Info(G.AxSKGMEquipGetSKGMInfo(987654))", kZeroInfo},
      // A row's text cut to its field on a character boundary; a row the table lacks: zeros.
      {"local i = G.AxSKGMEquipGetSKGMInfo(LONG) return #i.szName .. ',' .. i.szEotName", "ok:254,灼烧"},
      {"return Info(G.AxSKGMEquipGetSKGMInfo(ROWLESS))", kZeroInfo},
      {"return G.AxSKGMEquipGetSKGMInfo(-1)", "err:number must not be negative"},
      {"return tostring(G.AxHasSKGM()) .. ',' .. G.AxSKGMGetEquipedId()", "ok:true," + Of(worn)},
      {"return table.concat({G.AxSKGMUpgradeEquipTest(SWORD), G.AxSKGMUpgradeEquipTest(WORN), "
       "G.AxSKGMUpgradeEquipTest(NEXT), G.AxSKGMUpgradeEquipTest(987654), G.AxSKGMUpgradeGetAutosetEquip()}, ',')",
       "ok:-2,-4," + std::to_string(kUpgradeTarget) + ",-2," + Of(upgradable)},
      {"return table.concat({G.AxSKGMGetLevelByEquip(WORN), G.AxSKGMGetLevelByEquip(SWORD), "
       "G.AxGetSKGMEquipSkillSlotOpenLevel(WORN, 0)}, ',')",
       "ok:5,0,5"},
      // The matrix: its name, endurance and attributes 1..2; 0 and 3 give zeros.
      {"return table.concat({G.AxGetSKGMMatrixName(WORN), G.AxGetSKGMMatrixMaxEndure(WORN), "
       "G.AxSKGMGetMatrixEndureByEquip(WORN), G.AxSKGMMatrixGetAttribCount(WORN)}, ',')",
       "ok:四象阵,300,120,2"},
      {"local t = {} for n = 0, 3 do local a = G.AxSKGMMatrixGetAttribInfo(WORN, n) t[#t + 1] = a.iType .. '/' .. a.iValue end "
       "return table.concat(t, ',')",
       "ok:0/0,2/6,11/12,0/0"},
      {"return '[' .. G.AxGetSKGMMatrixName(SWORD) .. '],' .. G.AxSKGMMatrixGetAttribCount(SWORD) .. ',' .. "
       "tostring(G.AxGetSkgmAttribDesc(987654))",
       "ok:[],0,nil"},
      // Skill slots 1..8 opened or not; 0 and 9 give zeros.
      {"local t = {G.AxSKGMOpenedSkillSlotGetCount(WORN)} for _, n in ipairs({0, 1, 8, 9}) do "
       "local s = G.AxSKGMSkillSlotGetInfo(WORN, n) t[#t + 1] = s.color .. '/' .. s.realizeType .. '/' .. s.spellId end "
       "return table.concat(t, ',')",
       "ok:2,0/0/0,3/1/4401,0/2/31,0/0/0"},
      {"local s = G.AxSKGMSkillSlotGetInfo(SWORD, 1) return s.color .. '/' .. s.realizeType .. '/' .. s.spellId", "ok:0/0/0"},
      {"local g = G.AxSKGMSkillGemGetInfo(STONE) return table.concat({g.realizeType, g.spellId, g.prob, g.color, "
       "g.skLevel, g.career}, ',')",
       "ok:2,777,45,3,4,5"},
      // Goods parts outside 0..2.
      {"local t = {} for _, p in ipairs({3, -1}) do local d = G.AxGetSKGMAttachedGoodsDesc(WORN, p) "
       "t[#t + 1] = '[' .. d.kName .. ']' .. d.iQuality .. '[' .. d.kLatent .. ']' .. tostring(d.bLatentActivited) end "
       "return table.concat(t, ',')",
       "ok:[]0[]false,[]0[]false"},
      {"G.AxCommitSKGMMatrixEnhance(WORN, nil)",
       "err:Error in AxCommitSKGMMatrixEnhance (arg 2), expected 'std::vector< client_id_type > const &' got 'nil'"},
      {"G.AxCommitSKGMRealize(WORN, STONE, 'x')", "err:Error in AxCommitSKGMRealize (arg 3), expected 'int' got 'string'"},
      {"G.AxCommitSKGMRealize(WORN, -1, 0)", "err:number must not be negative"},
  });
  EXPECT_TRUE(world->net.Sent().empty());
}

// A bag entry as requests carry it: kind, index, item id, count 1.
Bytes Entry(uint8_t kind, uint16_t index, uint64_t guid) {
  return bindingtest::Cat({Bytes{kind}, bindingtest::Le(index, 2), bindingtest::Le64(guid), bindingtest::Le(1, 4)});
}

// Each request goes out once with its record; the matrix commits, an upgrade without target and
// a realisation of unknown items send nothing; while the player dies nothing is manifested; with
// no item manager only the practice requests go out.
TEST_F(GameScriptSoulGemWorld, RequestsGoOutOnceWithTheirRecords) {
  struct Case {
    std::string call;
    int id;  // 0: nothing sent
    Bytes body;
  };
  const auto operation = [](uint32_t type) { return bindingtest::Cat({bindingtest::Le64(kSelf), bindingtest::Le(type, 4), Bytes(16, 0)}); };
  const std::vector<Case> cases = {
      {"G.AxFireSkgmSpell()", 2149, operation(1)},
      {"G.AxSKGMCommitPractice()", 2149, operation(4)},
      {"G.AxSKGMQueryTodayPracticeInfo()", 2149, operation(5)},
      // The exchange at the NPC talked to, no NPC function running, the gem's item-bag place 7.
      {"G.AxCommitSKGMUpgrade(NEXT)", 2149,
       bindingtest::Cat({bindingtest::Le64(kSelf), bindingtest::Le(3, 4), bindingtest::Le64(kNpcId), bindingtest::Le(0xFFFFFFFFu, 4),
                         bindingtest::Le(7, 4)})},
      {"G.AxCommitSKGMUpgrade(WORN)", 0, {}},
      {"G.AxCommitSKGMUpgrade(SWORD)", 0, {}},
      {"G.AxCommitSKGMRealize(WORN, STONE, 4)", 2294,
       bindingtest::Cat({bindingtest::Le64(kNpcId), Entry(1, 17, 0x0D01), Entry(2, 0, 0x0C01)})},
      {"G.AxCommitSKGMRealize(987654, 987653, 0)", 0, {}},
      {"G.AxCommitSKGMMatrixEnhance(WORN, G.ClientIdVector()) G.AxCommitSKGMMatrixClear(WORN)", 0, {}},
  };
  const auto expect = [&](const Case& c) {
    SCOPED_TRACE(c.call);
    Forget();
    EXPECT_EQ(Eval(c.call), "ok:nil");
    const auto sent = world->net.Sent();
    ASSERT_EQ(sent.size(), c.id == 0 ? 0u : 1u);
    if (c.id == 0) return;
    EXPECT_EQ(sent[0].id, c.id);
    ASSERT_GE(sent[0].body.size(), c.body.size());
    EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + std::ptrdiff_t(c.body.size())), c.body);
    EXPECT_EQ(std::count(sent[0].body.begin() + std::ptrdiff_t(c.body.size()), sent[0].body.end(), 0),
              std::ptrdiff_t(sent[0].body.size() - c.body.size()));
  };
  for (const Case& c : cases) expect(c);
  world->Base().SetDeadFlag(1);  // the server's word that the player dies
  for (const int32_t dying : {kActionDying, kActionFlyDying}) {
    GetMainPlayer()->SetActionState(dying);
    ASSERT_EQ(GetMainPlayer()->GetActionStateId(), dying);
    expect({"G.AxFireSkgmSpell()", 0, {}});
  }
  // Outside the world: the practice requests still carry the player.
  SetItemManager(nullptr);
  for (const Case& c : std::vector<Case>{{"G.AxSKGMCommitPractice()", 2149, cases[1].body},
                                         {"G.AxSKGMQueryTodayPracticeInfo()", 2149, cases[2].body},
                                         {"G.AxFireSkgmSpell()", 0, {}},
                                         {"G.AxCommitSKGMUpgrade(NEXT)", 0, {}},
                                         {"G.AxCommitSKGMRealize(WORN, STONE, 4)", 0, {}}})
    expect(c);
  EXPECT_EQ(Eval("return G.AxSKGMUpgradeEquipTest(WORN) .. ',' .. G.AxSKGMEquipGetSKGMInfo(WORN).iLevel .. ',' .. "
                 "tostring(G.AxGetSkgmAttribDesc(WORN))"),
            "ok:-1,0,nil");
  SetItemManager(items.get());
}

// The hint between two soul-gem equipments: one "AttrChangeHint" per differing attribute, reason
// 5 and new minus old; nothing when either item is no soul-gem equipment.
TEST_F(GameScriptSoulGemWorld, TheAttributeHintComparesTwoSoulGemEquipments) {
  const auto hints = [&](const std::string& call) {
    Forget();
    EXPECT_EQ(Eval(call), "ok:nil") << call;
    std::string out;
    for (const LuaRecorder::Call& c : world->scripts.Events("AttrChangeHint")) {
      for (size_t i = 1; i < c.args.size(); ++i) out += (i > 1 ? "/" : "") + std::to_string(int(c.args[i].number));
      out += ";";
    }
    return out;
  };
  EXPECT_EQ(hints("G.AxFireSKGMAttrChangeHint(WORN, NEXT)"), "5/0/1;5/2/2;");
  EXPECT_EQ(hints("G.AxFireSKGMAttrChangeHint(NEXT, WORN)"), "5/0/-1;5/2/-2;");
  EXPECT_EQ(hints("G.AxFireSKGMAttrChangeHint(WORN, WORN)"), "");
  EXPECT_EQ(hints("G.AxFireSKGMAttrChangeHint(WORN, SWORD)"), "");
  EXPECT_EQ(hints("G.AxFireSKGMAttrChangeHint(987654, NEXT)"), "");
}

}  // namespace soulgemscript
