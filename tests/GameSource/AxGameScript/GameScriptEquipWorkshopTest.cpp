// The gem, soul, split, upgrade, set, remould and bag-list functions of "GameScript": their
// committed prototypes, then how their wrappers test, convert and answer on the test world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/modules/GeScriptModule.h"
#include "lua.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"

namespace equip_workshop_test {

// Lua name, then its prototypes in the order of the overload message.
const std::vector<std::vector<const char*>> kWorkshopFunctions = {
    // Gems, souls and splits.
    {"AxSubmitEnchaseGem", "AxSubmitEnchaseGem(client_id_type,int,client_id_type)"},
    {"AxSubmitPickOffGem", "AxSubmitPickOffGem(client_id_type,int)"},
    {"AxBuyValidEnchaseMaterial", "AxBuyValidEnchaseMaterial(int,int,int)"},
    {"AxCheckEnchaseMaterialValid", "AxCheckEnchaseMaterialValid(client_id_type,int,int,int)"},
    {"AxCheckGemValid", "AxCheckGemValid(client_id_type,client_id_type)"},
    {"AxGetEquipEnchasedGemCount", "AxGetEquipEnchasedGemCount(client_id_type)"},
    {"AxGetPickoffCost", "AxGetPickoffCost(int)"},
    {"AxSubmitSoulChange", "AxSubmitSoulChange(client_id_type,int,int,bool,int,int,bool,int)"},
    {"AxHorseBreedPutStuff", "AxHorseBreedPutStuff(client_id_type,int,int)"},
    {"IsSplitableEquip", "IsSplitableEquip(client_id_type)"},
    {"IsAutoSplitEquip", "IsAutoSplitEquip(client_id_type)"},
    {"SubmitSKGMGoodsMerge", "SubmitSKGMGoodsMerge(client_id_type,client_id_type,client_id_type)"},
    // Attribute upgrades and sets.
    {"EquipAttrUpgradeInfo", "EquipAttrUpgradeInfo::EquipAttrUpgradeInfo()"},
    {"EquipSetStuffInfo", "EquipSetStuffInfo::EquipSetStuffInfo()"},
    {"CheckEquipCanAttrUpgrade", "CheckEquipCanAttrUpgrade(client_id_type,bool)", "CheckEquipCanAttrUpgrade(client_id_type)"},
    {"GetEquipAttrUpgradeStuffInfo", "GetEquipAttrUpgradeStuffInfo(client_id_type)"},
    {"SubmitEquipGoldEnhance", "SubmitEquipGoldEnhance(client_id_type,int,int)"},
    {"CheckEquipCanSet", "CheckEquipCanSet(client_id_type)"},
    {"SubmitEquipSet", "SubmitEquipSet(client_id_type,client_id_type)"},
    // Remoulds.
    {"EquipAttrRemoldInfo", "EquipAttrRemoldInfo::EquipAttrRemoldInfo()"},
    {"EquipRemoldConfig", "EquipRemoldConfig::EquipRemoldConfig()"},
    {"EquipRemoldItemCost", "EquipRemoldItemCost::EquipRemoldItemCost()"},
    {"EquipRemoldExpInfo", "EquipRemoldExpInfo::EquipRemoldExpInfo()"},
    {"EquipRemoldAdvanceConfig", "EquipRemoldAdvanceConfig::EquipRemoldAdvanceConfig()"},
    {"GetEquipRemoldConfig", "GetEquipRemoldConfig(client_id_type,bool)", "GetEquipRemoldConfig(client_id_type)"},
    {"GetEquipRemoldItemCostConfig", "GetEquipRemoldItemCostConfig(client_id_type,int,int)"},
    {"GetEquipRemoldMinLucky", "GetEquipRemoldMinLucky(int,int,int)"},
    {"RequestEquipRemoldResult", "RequestEquipRemoldResult()"},
    {"SubmitEquipRemold", "SubmitEquipRemold(client_id_type,int)"},
    {"SubmitEquipRemoldConfirm", "SubmitEquipRemoldConfirm(client_id_type,bool)"},
    {"GetRemoldSource", "GetRemoldSource()"},
    {"GetRemoldProduct", "GetRemoldProduct()"},
    // Item, equipment and bag lists.
    {"GetAllBagGoods", "GetAllBagGoods()"},
    {"GetMatBagGoods", "GetMatBagGoods()"},
    {"GetAllBodyEquips", "GetAllBodyEquips()"},
    {"GetAutoSplitEquips", "GetAutoSplitEquips()"},
    {"GetEquipmentEndureInfos", "GetEquipmentEndureInfos()"},
    {"GetEquipSplitProducts", "GetEquipSplitProducts(client_id_type)"},
    {"SubmitEquipSplit", "SubmitEquipSplit(std::vector< client_id_type >)"},
    {"SubmitEquipSilverEnhance", "SubmitEquipSilverEnhance(client_id_type,std::vector< client_id_type >,int)"},
    {"GetEquipSetStuffInfos", "GetEquipSetStuffInfos(client_id_type)"},
    {"GetSuitAttr", "GetSuitAttr(int)"},
    {"GetTotalEnhanceUpgradeConditions", "GetTotalEnhanceUpgradeConditions()"},
    {"GetTotalColorUpgradeConditions", "GetTotalColorUpgradeConditions()"},
    {"GetTotalGemUpgradeConditions", "GetTotalGemUpgradeConditions()"},
    {"GetTotalQualityUpgradeConditions", "GetTotalQualityUpgradeConditions()"},
    {"GetTotalEnhanceUpgradeAttr", "GetTotalEnhanceUpgradeAttr(int,int)"},
    {"GetTotalColorUpgradeAttr", "GetTotalColorUpgradeAttr(int,int)"},
    {"GetTotalGemUpgradeAttr", "GetTotalGemUpgradeAttr(int,int)"},
    {"GetTotalQualityUpgradeAttr", "GetTotalQualityUpgradeAttr(int,int)"},
    {"GetEquipExtraAttributes", "GetEquipExtraAttributes(client_id_type)"},
    {"GetRemoldProductHoldSpan", "GetRemoldProductHoldSpan()"},
    {"AxGetOtherPlayerEquips", "AxGetOtherPlayerEquips()"},
    {"AxGetOtherPlayerMounts", "AxGetOtherPlayerMounts()"},
    {"AxGetOtherPlayerBadgeIcons", "AxGetOtherPlayerBadgeIcons()"},
    {"AxGetSpellGroupTalents", "AxGetSpellGroupTalents(int)"},
    {"AxSKGMEquipAttachedExtData", "AxSKGMEquipAttachedExtData::AxSKGMEquipAttachedExtData()"},
    {"AxMallCommodityVec", "AxMallCommodityVec(bool)"},
};

// Works on registration data alone, so it is a plain TEST without the fixture, Lua state or script
// world. It checks two separate things: that the table rows above agree with what the module
// registers, and that a few chosen classes carry a destructor. A binding that is added, renamed or
// given another signature needs its row in the table changed along with it.
TEST(GameScriptEquipWorkshopList, TheRegisteredTableHoldsTheCommittedNamesAndPrototypes) {
  // A row with three strings is an overloaded function: its Lua name and two prototypes. Their
  // order counts, because the same two texts in the same order make up the message that the
  // argument test expects, as with CheckEquipCanAttrUpgrade, where the (client_id_type,bool) form
  // comes before the shorter one.
  bindingtest::ExpectListed(kWorkshopFunctions, bindingtest::Registered(true));
  // The collectors of the records with texts: each class frees its objects.
  for (const char* name : {"EquipRemoldExpInfo", "EquipRemoldAdvanceConfig", "AxSKGMEquipAttachedGoodsDesc",
                           "AxTalentInfo", "AxMountInfo", "AxMallCommodityVec", "EquipAttrRemoldInfo"}) {
    // Reset for each name, so a class absent from the declaration fails just like one registered
    // without a destructor. Without that, a misspelt name in the list would pass unnoticed.
    bool found = false;
    // The search runs on after a match, so if two declared classes had the same Lua name, the
    // later one would decide the result.
    for (const auto& c : GameScriptModuleDecl().Classes())
      if (c.luaName == name) found = c.destructor != nullptr;
    EXPECT_TRUE(found) << name;
  }
}

// One Lua chunk and the complete answer expected from LuaEvalOn. The answer begins with "ok:" and
// the returned value, or with "err:" and the error text. The comparison is exact, so a changed
// space, argument number or type name in a message fails the case. A chunk whose call returns
// nothing useful ends with its own marker, as in "return 'ran'", which gives "ok:ran".
struct Case {
  std::string code, expected;
};

// Gives each TEST_F a world of its own and a Lua state with the bindings opened under the short
// name G. GoogleTest builds a new fixture object per test, so the world member exists before SetUp
// runs and is destroyed after the test body. Test bodies then hand lists of cases to Check, which
// runs them on the state that L() returns.
class GameScriptEquipWorkshop : public ::testing::Test {
protected:
  void SetUp() override {
    // Comes before the first use of L(), which goes straight through the pointer that Peek()
    // returns and therefore needs the script module to exist by then.
    AxScriptsManager::Instance();
    // Called directly as a C++ function, not through lua_call, so Lua does not clean up the values
    // it leaves on the stack. The settop that follows does this, and the cases start from an empty
    // stack.
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    // G is a global, so it outlives this chunk and is there for the later ones, each of which is
    // evaluated separately. The line also proves that opening the module set the global
    // GameScript. If it fails, the fatal assertion in SetUp makes GoogleTest skip the test body,
    // which spares a long run of failures about a nil G.
    ASSERT_EQ(LuaEvalOn(L(), "G = GameScript return true"), "ok:true");
  }
  // Asks the module for its state at each call and keeps no copy, so the fixture holds no pointer
  // that could outlive the module.
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  // Runs the cases in order on one shared state. The chunks keep their objects in locals, so a
  // case does not depend on an earlier one, and new cases should do the same. EXPECT_EQ lets the
  // rest run after a mismatch, and the chunk is printed because the line number alone would not
  // tell which case failed.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(LuaEvalOn(L(), c.code), c.expected) << c.code;
    // Once the chunks have ended, the records and vectors they made are garbage. A full collection
    // here runs their finalizers while the world is still alive, so an object freed twice or
    // through the wrong class shows up in this test and not at some later moment.
    lua_gc(L(), LUA_GCCOLLECT, 0);
  }
  // Being a member, it is set up before SetUp touches the script manager and is torn down after
  // the last case and its collection.
  scriptworld::ScriptTestWorld world{{"GetStringTableString", "GetEquipQualityId"}};
};

// Builds the full answer for a call that matches neither of two overloads: the "err:" mark, the
// function name in quotes, then each prototype on a line indented by four spaces, with a newline
// after the last. It serves functions with exactly two prototypes, passed in registration order.
std::string Overload(const std::string& name, const std::string& first, const std::string& second) {
  return "err:Wrong arguments for overloaded function '" + name + "'\n  Possible C/C++ prototypes are:\n    " + first +
         "\n    " + second + "\n";
}

// What the wrappers test before any call: counts, kinds in argument order before any sign, and
// the overloads that look only at the count and the Lua types.
TEST_F(GameScriptEquipWorkshop, ArgumentsAreTestedInOrderBeforeTheirSigns) {
  // Expected when the count or Lua types fit neither form: no argument, three arguments, or (5,
  // 1), where a number stands in the bool place. The value plays no part in the choice: -1 is a
  // number, so a form is chosen and the call then fails with "number must not be negative"
  // instead. The text '5' is accepted as an id because Lua treats numeric strings as numbers, so
  // that case reaches the function and answers false.
  const std::string attr = Overload("CheckEquipCanAttrUpgrade", "CheckEquipCanAttrUpgrade(client_id_type,bool)",
                                    "CheckEquipCanAttrUpgrade(client_id_type)");
  // The same choice for the remould configuration, with one more way to miss: a table as the first
  // argument. Calls with 5 alone and with (5, false) both get through and give a record of zeros.
  const std::string remold =
      Overload("GetEquipRemoldConfig", "GetEquipRemoldConfig(client_id_type,bool)", "GetEquipRemoldConfig(client_id_type)");
  // Two faults in one call show the order of the tests. AxSubmitSoulChange(-1, ..., 0, 4) has a
  // negative id and a number as argument 7, and the answer names argument 7; with false there, the
  // sign is reported. Its int arguments may be negative. Lists come back as the caller's own:
  // pushing 7 onto one result of GetAllBagGoods makes it n + 1 long while a new call still gives
  // n. ClientIdVector(2, 9) holds two nines, so size and second element join to "29", which shows
  // that the enhance call left the caller's list unchanged.
  Check({
      {"G.AxSubmitSoulChange(1, 0, 2, false, 3, 1, false)", "err:Error in AxSubmitSoulChange expected 8..8 args, got 7"},
      {"G.AxSubmitSoulChange(1, 0, 2, 1, 3, 1, false, 4)",
       "err:Error in AxSubmitSoulChange (arg 4), expected 'bool' got 'number'"},
      {"G.AxSubmitSoulChange(1, 0, 2, true, 3, 1, 'x', 4)",
       "err:Error in AxSubmitSoulChange (arg 7), expected 'bool' got 'string'"},
      {"G.AxSubmitSoulChange(-1, 0, 2, true, 3, 1, 0, 4)",
       "err:Error in AxSubmitSoulChange (arg 7), expected 'bool' got 'number'"},
      {"G.AxSubmitSoulChange(-1, 0, 2, true, 3, 1, false, 4)", "err:number must not be negative"},
      {"G.AxSubmitSoulChange(0, -1, -2, true, -3, -1, false, -4) return 'ran'", "ok:ran"},
      {"G.AxSubmitEnchaseGem(-1, 'x', 2)", "err:Error in AxSubmitEnchaseGem (arg 2), expected 'int' got 'string'"},
      {"G.AxSubmitEnchaseGem(1, 2, -1)", "err:number must not be negative"},
      {"return G.AxGetEquipEnchasedGemCount(-1)", "err:number must not be negative"},
      {"return G.AxGetPickoffCost(-1)", "ok:-1"},
      {"return select('#', G.AxBuyValidEnchaseMaterial(1, -2, 3))", "ok:0"},
      {"G.AxBuyValidEnchaseMaterial(1, 2)", "err:Error in AxBuyValidEnchaseMaterial expected 3..3 args, got 2"},
      {"G.AxBuyValidEnchaseMaterial(1, 2, {})",
       "err:Error in AxBuyValidEnchaseMaterial (arg 3), expected 'int' got 'table'"},
      {"G.AxHorseBreedPutStuff(1, 2, 'x')", "err:Error in AxHorseBreedPutStuff (arg 3), expected 'int' got 'string'"},
      {"return G.SubmitSKGMGoodsMerge(1, 2, 0)", "ok:false"},
      {"return G.IsAutoSplitEquip('-1')", "err:number must not be negative"},
      // Attribute upgrades and sets.
      {"return G.CheckEquipCanAttrUpgrade(5, 1)", attr},
      {"return G.CheckEquipCanAttrUpgrade()", attr},
      {"return G.CheckEquipCanAttrUpgrade(5, true, 1)", attr},
      {"return G.CheckEquipCanAttrUpgrade(-1)", "err:number must not be negative"},
      {"return G.CheckEquipCanAttrUpgrade(-1, true)", "err:number must not be negative"},
      {"return G.CheckEquipCanAttrUpgrade('5', true)", "ok:false"},
      {"return G.SubmitEquipGoldEnhance(1, 2)", "err:Error in SubmitEquipGoldEnhance expected 3..3 args, got 2"},
      {"return G.SubmitEquipSet(1, nil)", "err:Error in SubmitEquipSet (arg 2), expected 'client_id_type' got 'nil'"},
      {"local a, b = G.GetEquipAttrUpgradeStuffInfo(1), G.GetEquipAttrUpgradeStuffInfo(1) a.costType = 3 "
       "return tostring(rawequal(a, b)) .. ' ' .. b.costType .. ' ' .. swig_type(a)",
       "ok:false 0 EquipAttrUpgradeInfo *"},
      // Remoulds.
      {"return G.GetEquipRemoldConfig(5, 0)", remold},
      {"return G.GetEquipRemoldConfig(5, false, 1)", remold},
      {"return G.GetEquipRemoldConfig({})", remold},
      {"return G.GetEquipRemoldConfig(-1)", "err:number must not be negative"},
      {"return G.GetEquipRemoldConfig(-1, false)", "err:number must not be negative"},
      {"local a, b = G.GetEquipRemoldConfig(5), G.GetEquipRemoldConfig(5, false) "
       "return swig_type(a) .. ' ' .. a.remoldExp .. ' ' .. tostring(a.bestQuality) .. ' ' .. b.remoldExp",
       "ok:EquipRemoldConfig * 0 false 0"},
      {"local c = G.GetEquipRemoldItemCostConfig(5, 4, 2) return c.type .. ',' .. c.count", "ok:0,0"},
      {"return G.SubmitEquipRemold(1, -2)", "ok:false"},
      {"return G.SubmitEquipRemoldConfirm(1, 1)", "err:Error in SubmitEquipRemoldConfirm (arg 2), expected 'bool' got 'number'"},
      {"return G.RequestEquipRemoldResult(1)", "err:Error in RequestEquipRemoldResult expected 0..0 args, got 1"},
      {"return G.GetRemoldSource(1)", "err:Error in GetRemoldSource expected 0..0 args, got 1"},
      {"return G.GetRemoldSource() .. ' ' .. G.GetRemoldProduct()", "ok:0 0"},
      // Lists.
      {"return G.GetAllBagGoods(1)", "err:Error in GetAllBagGoods expected 0..0 args, got 1"},
      {"return G.GetEquipSplitProducts(-1)", "err:number must not be negative"},
      {"return swig_type(G.GetEquipSplitProducts('12')) .. ' ' .. G.GetEquipSplitProducts('12'):size()",
       "ok:std::vector< int > *|GenItemIds * 0"},
      {"return G.SubmitEquipSplit(nil)",
       "err:Error in SubmitEquipSplit (arg 1), expected 'std::vector< client_id_type >' got 'nil'"},
      {"return G.SubmitEquipSplit(G.IntVector())",
       "err:Error in SubmitEquipSplit (arg 1), expected 'std::vector< unsigned int > *|std::vector< client_id_type > *' "
       "got 'std::vector< int > *|GenItemIds *'"},
      {"local v = G.ClientIdVector() return tostring(G.SubmitEquipSplit(v)) .. ' ' .. v:size()", "ok:false 0"},
      {"return G.SubmitEquipSilverEnhance(1, nil, 0)",
       "err:Error in SubmitEquipSilverEnhance (arg 2), expected 'std::vector< client_id_type >' got 'nil'"},
      {"local v = G.ClientIdVector(2, 9) G.SubmitEquipSilverEnhance(1, v, 0) return v:size() .. v[1]", "ok:29"},
      {"local a = G.GetAllBagGoods() local n = a:size() a:push_back(7) "
       "return tostring(G.GetAllBagGoods():size() == n and a:size() == n + 1)",
       "ok:true"},
      {"return swig_type(G.GetTotalEnhanceUpgradeAttr(1, 2)) .. '|' .. swig_type(G.GetTotalColorUpgradeAttr(1, 2)) .. "
       "'|' .. swig_type(G.GetTotalGemUpgradeAttr(1, 2)) .. '|' .. swig_type(G.GetTotalQualityUpgradeAttr(1, 2))",
       "ok:std::vector< AxTotalEnhanceAttr > *|std::vector< AxTotalEnhanceAttr > *|std::vector< AxTotalEnhanceAttr > *|"
       "std::vector< AxTotalEnhanceAttr > *"},
      {"return swig_type(G.GetTotalEnhanceUpgradeConditions()) .. '|' .. swig_type(G.GetTotalColorUpgradeConditions()) .. "
       "'|' .. swig_type(G.GetTotalGemUpgradeConditions()) .. '|' .. swig_type(G.GetTotalQualityUpgradeConditions())",
       "ok:std::vector< AxTotalEnhanceUpgradeCondition > *|std::vector< AxTotalColorUpgradeCondition > *|"
       "std::vector< AxTotalGemUpgradeCondition > *|std::vector< AxTotalQualityUpgradeCondition > *"},
      {"return swig_type(G.GetRemoldProductHoldSpan()) .. ' ' .. G.GetRemoldProductHoldSpan():GetTotalSeconds()",
       "ok:TimeSpan * 0"},
      {"return swig_type(G.AxSKGMEquipAttachedExtData())", "ok:AxSKGMEquipAttachedExtData *"},
      {"return G.AxSKGMEquipAttachedExtData(1)",
       "err:Error in AxSKGMEquipAttachedExtData::AxSKGMEquipAttachedExtData expected 0..0 args, got 1"},
  });
}

// The records of the upgrade, set and remould panels: zeros when new, numbers converted by their
// declared kinds, texts kept whole.
TEST_F(GameScriptEquipWorkshop, RecordsConvertTheirFieldsByTheirDeclaredKinds) {
  // The chosen values tell the field kinds apart. costType drops the fraction of 2.9 and gives 2,
  // failedRate keeps 0.25, and stuffType takes 4294967295, the largest unsigned 32-bit value, but
  // refuses -1. The text 'a\0b\0' has length 4, so it is stored by length and does not end at the
  // first zero byte. For the mall list, add stores a copy: renaming c to 'y' afterwards leaves 'x'
  // in the list. A colon call passes the list as argument 1, so a bad commodity is argument 2, and
  // one extra value makes three.
  Check({
      {"local u = G.EquipAttrUpgradeInfo() return table.concat({u.stuffType, u.costType, u.costAmount, u.failedRate, "
       "u.downgradeRate, u.goldCostAmount, u.goldSuccessRate, u.goldDowngradeRate, u.protectItemId, u.protectItemCount, "
       "u.protectGoldCost}, ',')",
       "ok:0,0,0,0,0,0,0,0,0,0,0"},
      {"local u = G.EquipAttrUpgradeInfo() u.costType = 2.9 u.failedRate = 0.25 u.stuffType = 4294967295 "
       "return u.costType .. ' ' .. u.failedRate .. ' ' .. u.stuffType",
       "ok:2 0.25 4294967295"},
      {"G.EquipAttrUpgradeInfo().stuffType = -1", "err:number must not be negative"},
      {"G.EquipSetStuffInfo(1)", "err:Error in EquipSetStuffInfo::EquipSetStuffInfo expected 0..0 args, got 1"},
      {"local s = G.EquipSetStuffInfo() return table.concat({s.stuffType, s.costType, s.costAmount, s.minLevel, s.setId}, ',')",
       "ok:0,0,0,0,0"},
      {"local r = G.EquipAttrRemoldInfo() return table.concat({r.nRemoldID, #r.strRemoldStyle, #r.strShowInfo, "
       "r.nCostMoneyType, r.nCostMoneyAmount, r.nMaterialTypeId, r.nMaterialTypeCount, r.nLockAttrMoneyBaseAmount, "
       "r.nLockAttrMoneyMultiple, r.nLockAttrValueMoneyMultiple}, ',')",
       "ok:0,0,0,0,0,0,0,0,0,0"},
      {"G.EquipAttrRemoldInfo().strShowInfo = nil",
       "err:Error in strShowInfo (arg 2), expected 'std::string const &' got 'nil'"},
      {"local c = G.EquipRemoldConfig() c.bestQuality = 1", "err:Error in bestQuality (arg 2), expected 'bool' got 'number'"},
      {"local c = G.EquipRemoldConfig() c.bestQuality = true return tostring(c.bestQuality)", "ok:true"},
      {"local e = G.EquipRemoldExpInfo() e.introText = 'a\\0b\\0' return #e.introText", "ok:4"},
      {"G.EquipRemoldExpInfo().tipText = {}", "err:Error in tipText (arg 2), expected 'std::string const &' got 'table'"},
      {"G.EquipRemoldAdvanceConfig().typeName = false",
       "err:Error in typeName (arg 2), expected 'std::string const &' got 'boolean'"},
      {"G.EquipRemoldConfig(1)", "err:Error in EquipRemoldConfig::EquipRemoldConfig expected 0..0 args, got 1"},
      {"return G.EquipRemoldItemCost().count", "ok:0"},
      // The mall's list class of its own.
      {"return G.AxMallCommodityVec()", "err:Error in AxMallCommodityVec expected 1..1 args, got 0"},
      {"return G.AxMallCommodityVec(1)", "err:Error in AxMallCommodityVec (arg 1), expected 'bool' got 'number'"},
      {"local v = G.AxMallCommodityVec(true) local c = G.AxMallCommodity() c.commodityName = 'x' v:add(c) "
       "c.commodityName = 'y' return v:getCount() .. v:at(0).commodityName .. tostring(v:isValid())",
       "ok:1xtrue"},
      {"G.AxMallCommodityVec(false):add(nil)", "err:Error in add (arg 2), expected 'AxMallCommodity const &' got 'nil'"},
      {"G.AxMallCommodityVec(false):add(G.IntVector())",
       "err:Error in AxMallCommodityVec_add (arg 2), expected 'AxMallCommodity *' got 'std::vector< int > *|GenItemIds *'"},
      {"G.AxMallCommodityVec(false).add(nil, G.AxMallCommodity())",
       "err:Error in AxMallCommodityVec_add (arg 1), expected 'AxMallCommodityVec *' got 'nil'"},
      {"G.AxMallCommodityVec(false):add(G.AxMallCommodity(), 1)", "err:Error in add expected 2..2 args, got 3"},
  });
}

}  // namespace equip_workshop_test
