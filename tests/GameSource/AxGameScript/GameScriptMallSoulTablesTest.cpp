// The mall, the battle-soul gauge, the table getters and the remould and farm records as scripts
// reach them, over the script world with the characters around the player: a mall archive of
// five commodities with a day's purchase history, two friends, the gauges of the player, its
// target and its team mate, table rows written in code, the item manager's preview items and
// the requests that leave, byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCombo.h"
#include "GameSource/ZQGameLib/items/AxEquipRecords.h"
#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/systems/AxFarmRecords.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/SignedData.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/AxGameScript/ScriptWorldTest.h"
#include "tests/support/RelationBodies.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ServerClockSupport.h"
#include "tools/rbin/MallArchive.h"
#include "zqproto.h"

namespace mall_soul_tables_test {

using bindingtest::Bytes;
using bindingtest::Cat;
using bindingtest::Le;
using bindingtest::Le64;
using bindingtest::LuaCase;
using scriptworld::ComboGauge;
using scriptworld::kMate;
using scriptworld::kOther;
using scriptworld::kSelf;

// The names these bindings register with their prototypes (a dispatcher's in the order of its
// failure text).
const std::vector<std::vector<const char*>> kFunctions = {
    // the mall
    {"AxMallCommodity", "AxMallCommodity::AxMallCommodity()"},
    {"AxGetMallSingleCommodity", "AxGetMallSingleCommodity(int)"},
    {"AxSetContainerInfo", "AxSetContainerInfo(unsigned int,client_id_type,int)"},
    {"AxSetShopItemExtraInfo", "AxSetShopItemExtraInfo(client_id_type,char const *)"},
    {"AxDelMallItem", "AxDelMallItem(client_id_type)"},
    {"AxMallBuyItem", "AxMallBuyItem(int,int,bool)"},
    {"AxMallPresentGift", "AxMallPresentGift(int,int,char const *)"},
    {"AxMallBatchBuyMaxCount", "AxMallBatchBuyMaxCount(client_id_type,double,double,int)"},
    {"AxMallGetBuyLimited", "AxMallGetBuyLimited(int,int,int)"},
    {"AxMallGetCurrentPrice", "AxMallGetCurrentPrice(int,int)"},
    {"EnsureLimitedMallBoughtCountReady", "EnsureLimitedMallBoughtCountReady()"},
    {"AxMallRecordOpenTime", "AxMallRecordOpenTime()"},
    {"AxMallReportDuration", "AxMallReportDuration()"},
    {"GetGroupedItemCount", "GetGroupedItemCount(AxMallCommodityVec &)"},
    {"AxRequestDailyInfo", "AxRequestDailyInfo()"},
    {"AxSendDailyAction", "AxSendDailyAction()"},
    // the soul burst
    {"AxGetCBESoulNum", "AxGetCBESoulNum(AxIdType)", "AxGetCBESoulNum(ActorWatchType)"},
    {"AxGetCBETempSoulNum", "AxGetCBETempSoulNum(AxIdType)", "AxGetCBETempSoulNum(ActorWatchType)"},
    {"AxGetCBEComboNum", "AxGetCBEComboNum(AxIdType)", "AxGetCBEComboNum(ActorWatchType)"},
    {"AxGetCBEState", "AxGetCBEState(AxIdType)", "AxGetCBEState(ActorWatchType)"},
    {"AxGetCBEMaxSoul", "AxGetCBEMaxSoul(AxIdType)", "AxGetCBEMaxSoul(ActorWatchType)"},
    {"AxGetCBETotalSoulNum", "AxGetCBETotalSoulNum(ActorWatchType)"},
    {"AxGetCBEComboTimeout", "AxGetCBEComboTimeout(ActorWatchType)"},
    {"AxGetCBETempState", "AxGetCBETempState(ActorWatchType)"},
    {"AxGetCBEBrunSoul", "AxGetCBEBrunSoul(AxIdType)"},
    {"AxGetCBELeftTime", "AxGetCBELeftTime(AxIdType)"},
    {"AxGetTempSoulState", "AxGetTempSoulState(AxIdType)"},
    {"AxGetCurrentStateLeftTime", "AxGetCurrentStateLeftTime(AxIdType)"},
    {"AxIsBurstSuol", "AxIsBurstSuol(AxIdType)"},
    {"AxSetCBESoulNum", "AxSetCBESoulNum(AxIdType,int)"},
    {"AxSetCBEState", "AxSetCBEState(AxIdType,unsigned char)"},
    {"AxSetCBELeftTime", "AxSetCBELeftTime(AxIdType,unsigned int)"},
    {"AxSetTempSoulState", "AxSetTempSoulState(AxIdType,unsigned int)"},
    {"AxGetCBEComboExperiance", "AxGetCBEComboExperiance()"},
    {"AxGetCBEComboExp", "AxGetCBEComboExp(int)"},
    {"AxSetCdManager_CbeState", "AxSetCdManager_CbeState(unsigned char)"},
    {"AxRequestBurstSoul", "AxRequestBurstSoul()"},
    {"AxCBERequestComboFinish", "AxCBERequestComboFinish()"},
    // the table getters, the map panels and the money limits
    {"SCRIPT_EXPORT_FAMILY_MONSTER", "SCRIPT_EXPORT_FAMILY_MONSTER::SCRIPT_EXPORT_FAMILY_MONSTER()"},
    {"AxGetGoodName", "AxGetGoodName(int)"},
    {"AxGetGoodIcon", "AxGetGoodIcon(int)"},
    {"AxGetMonsterName", "AxGetMonsterName(int)"},
    {"AxGetMonsterHeadIcon", "AxGetMonsterHeadIcon(int)"},
    {"AxGetNPCName", "AxGetNPCName(int)"},
    {"AxGetNPCAppearId", "AxGetNPCAppearId(int)"},
    {"AxGetMountName", "AxGetMountName(int)"},
    {"AxGetCampResConfig", "AxGetCampResConfig(int)"},
    {"AxGetFortFort_level", "AxGetFortFort_level(int)"},
    {"AxGetFamilyLevelUpCondition", "AxGetFamilyLevelUpCondition(int,int)"},
    {"AxGetFamilyLevelUpParam", "AxGetFamilyLevelUpParam(int,int,int)"},
    {"AxGetFamilyLevelUpText", "AxGetFamilyLevelUpText(int)"},
    {"AxGetFamilyMaxLevel", "AxGetFamilyMaxLevel(int)"},
    {"AxGetFamilyBuildingName", "AxGetFamilyBuildingName(int,int)"},
    {"AxGetFamilyBuildingDesc", "AxGetFamilyBuildingDesc(int,int)"},
    {"AxGetFamilyBuildingMoney", "AxGetFamilyBuildingMoney(int,int)"},
    {"AxGetFamilyBuildingIron", "AxGetFamilyBuildingIron(int,int)"},
    {"AxGetFamilyBuildingExp", "AxGetFamilyBuildingExp(int,int)"},
    {"AxGetFamilyBuildingLevelLimit", "AxGetFamilyBuildingLevelLimit(int,int)"},
    {"AxGetFamilyBuildingCapital", "AxGetFamilyBuildingCapital(int,int)"},
    {"AxGetFamilyBuildingFort", "AxGetFamilyBuildingFort(int,int)"},
    {"AxGetFamilyBuildingCopper", "AxGetFamilyBuildingCopper(int,int)"},
    {"AxGetFamilyMaxMemberCountByLv", "AxGetFamilyMaxMemberCountByLv(int)"},
    {"AxGetFamilyKickMax", "AxGetFamilyKickMax(int)"},
    {"AxGetFamilyKickExpCost", "AxGetFamilyKickExpCost(int)"},
    {"AxGetFamilyKickMoneyCost", "AxGetFamilyKickMoneyCost(int)"},
    {"AxGetFamilyMaintainCost", "AxGetFamilyMaintainCost(int)"},
    {"AxGetFamilyReviveNpcCost", "AxGetFamilyReviveNpcCost(int)"},
    {"AxGetFamilyReservedMoney", "AxGetFamilyReservedMoney(int)"},
    {"AxGetFamilyUnfreezeCoseType", "AxGetFamilyUnfreezeCoseType(int)"},
    {"AxGetFamilyUnfreezeCoseNum", "AxGetFamilyUnfreezeCoseNum(int)"},
    {"AxGetFamilyChallengeLaunchCost", "AxGetFamilyChallengeLaunchCost(int)"},
    {"AxGetFamilyChallengeRefuseCost", "AxGetFamilyChallengeRefuseCost(int)"},
    {"AxGetFamilyWatchTotemCost", "AxGetFamilyWatchTotemCost()"},
    {"AxGetTotemNpcId", "AxGetTotemNpcId(int)"},
    {"AxGetTotemRange", "AxGetTotemRange(int)"},
    {"GetFamilyMonsterMaxLv", "GetFamilyMonsterMaxLv()"},
    {"AxGetMapName", "AxGetMapName(int)"},
    {"AxGetMapDir", "AxGetMapDir(int)"},
    {"AxGetMapMinmap_resource_name", "AxGetMapMinmap_resource_name(int)"},
    {"AxGetMapSize", "AxGetMapSize(int)"},
    {"AxGetMapMinEnterLevel", "AxGetMapMinEnterLevel(int)"},
    {"AxGetMapMaxEnterLevel", "AxGetMapMaxEnterLevel(int)"},
    {"AxGetMapRotate", "AxGetMapRotate(int)"},
    {"AxGetMapRollover", "AxGetMapRollover(int)"},
    {"AxGetMapCanShowIndex", "AxGetMapCanShowIndex(int)"},
    {"AxMiniMapUpdatePKRule", "AxMiniMapUpdatePKRule()"},
    {"AxMapDrawRoute", "AxMapDrawRoute(GePoint,GePoint,char const *)"},
    {"AxMapClearRoute", "AxMapClearRoute()"},
    {"AxMapAttachIconByWorldPos", "AxMapAttachIconByWorldPos(GePoint,char const *)"},
    {"AxChangeMapImage", "AxChangeMapImage(int)", "AxChangeMapImage()"},
    {"AxGetBagMoneyLimit", "AxGetBagMoneyLimit(int)"},
    {"AxGetWhMoneyLimit", "AxGetWhMoneyLimit(int)"},
    {"AxGetDealMoneyLimit", "AxGetDealMoneyLimit(int)"},
    {"AxGetMailMoneyLimit", "AxGetMailMoneyLimit(int)"},
    {"AxGetPitchSingleMoneyLimit", "AxGetPitchSingleMoneyLimit(int)"},
    {"AxGetPitchMoneyLimit", "AxGetPitchMoneyLimit(int)"},
    // the remould and farm records
    {"EquipAttrRemoldInfo", "EquipAttrRemoldInfo::EquipAttrRemoldInfo()"},
    {"EquipRemoldExpInfo", "EquipRemoldExpInfo::EquipRemoldExpInfo()"},
    {"EquipRemoldAdvanceConfig", "EquipRemoldAdvanceConfig::EquipRemoldAdvanceConfig()"},
    {"AxEquipOneAttr", "AxEquipOneAttr::AxEquipOneAttr()"},
    {"GetEquipRemoldExpInfo", "GetEquipRemoldExpInfo()"},
    {"GetEquipRemoldAdvanceConfig", "GetEquipRemoldAdvanceConfig(int,int)"},
    {"AxFarmGetNormalSeedInfo", "AxFarmGetNormalSeedInfo(int)"},
    {"AxFarmGetSpecialSeedInfo", "AxFarmGetSpecialSeedInfo(int)"},
};

// A class's attribute setters in the order of its attribute table.
std::vector<std::string> AttributeSetters(const std::string& cls) {
  // Stays empty when no class carries the name, so a misspelt or unregistered class fails the
  // comparison in the caller instead of passing unnoticed.
  std::vector<std::string> out;
  for (const auto& c : GameScriptModuleDecl().Classes()) {
    if (c.luaName != cls) continue;
    // Reads straight through the setter, so the helper is meant for classes whose attributes can
    // all be written, as with the two asked for below.
    for (const auto& a : c.attributes) out.push_back(a.setter->proto);
  }
  return out;
}

// Works on the declarations alone and runs no script. The function list, the setters of two record
// classes and a few methods are compared as text, because these prototypes are also what scripts
// see in error messages; the fixture tests further down rely on the same wording.
TEST(GameScriptMallSoulTablesList, TheFunctionsAndRecordsAreRegisteredWithTheirPrototypes) {
  AxScriptsManager::Instance();
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  // A setter's prototype names the object before the value, so this prefix is shared by the
  // expected texts of the class.
  const std::string c = "AxMallCommodity *,";
  // Two vectors are compared element by element, so a missing, extra or reordered attribute fails
  // as well as a changed type. The order is the one in which the fields helper below prints a
  // commodity.
  EXPECT_EQ(AttributeSetters("AxMallCommodity"),
            (std::vector<std::string>{
                "commodityId(" + c + "int)", "iItemTypeId(" + c + "int)", "itemClientId(" + c + "int)",
                "commodityName(" + c + "std::string)", "isMultiPrice(" + c + "bool)", "isPresentable(" + c + "bool)",
                "isAvatar(" + c + "bool)", "minBuyLevel(" + c + "int)", "maxBuyLevel(" + c + "int)",
                "groupId(" + c + "int)", "priceType(" + c + "int)", "isSelling(" + c + "bool)",
                "startSellingTick(" + c + "unsigned int)", "stopSellingTick(" + c + "unsigned int)",
                "originalPriceAmount(" + c + "double)", "discountedPriceAmount(" + c + "double)",
                "isDiscounted(" + c + "bool)", "discountStartTick(" + c + "unsigned int)",
                "discountExpireTick(" + c + "unsigned int)", "limitSellType(" + c + "unsigned char)",
                "limitSellAmount(" + c + "int)", "firstCategory(" + c + "std::string)", "containerState(" + c + "int)"}));
  const std::string f = "SCRIPT_EXPORT_FAMILY_MONSTER *,";
  EXPECT_EQ(AttributeSetters("SCRIPT_EXPORT_FAMILY_MONSTER"),
            (std::vector<std::string>{"familylevel(" + f + "int)", "requiredpoint(" + f + "int)", "appearid(" + f + "int)",
                                      "name(" + f + "std::string)", "desc(" + f + "std::string)"}));
  // Keyed by class and member joined with a dot, such as AxMallCommodity.Release, which is how the
  // look-ups below address it.
  const auto members = bindingtest::RegisteredMembers();
  const std::vector<std::pair<std::string, std::string>> methods = {
      {"AxMallCommodity.Release", "Release(AxMallCommodity *)"},
      {"AxMallCommodity.__lt", "operator <(AxMallCommodity const *,AxMallCommodity const &)"},
      {"AxMallCommodityVec.isValid", "isValid(AxMallCommodityVec const *)"},
      {"AxMallCommodityVec.at", "at(AxMallCommodityVec const *,unsigned int)"},
      {"AxMallCommodityVec.getCount", "getCount(AxMallCommodityVec const *)"},
      {"AxFarmLand.getStoleInfo", "getStoleInfo(AxFarmLand *,unsigned int)"},
      {"AxSpecialCropData.otherFeedInfo",
       "otherFeedInfo(AxSpecialCropData *,AxFarmOtherRoleOptInfo [FARM_SPECIALCROP_MAX_FEEDTIME])"},
  };
  for (const auto& [member, proto] : methods) {
    // Asserted rather than expected, because at() on a missing key in the next step would throw
    // and hide which member was absent.
    ASSERT_EQ(members.count(member), 1u) << member;
    EXPECT_EQ(members.at(member)->proto, proto);
  }
  // Methods and operators check under their member names, convert under the class's.
  EXPECT_EQ(members.at("AxMallCommodity.Release")->countName, "Release");
  // The two names end up in different messages. A nil right side is reported as "Error in operator
  // <", while an object of another class is reported as "Error in AxMallCommodity___lt"; the mall
  // cases below check both texts.
  EXPECT_EQ(members.at("AxMallCommodity.__lt")->countName, "operator <");
  EXPECT_EQ(members.at("AxMallCommodity.__lt")->convName, "AxMallCommodity___lt");
  EXPECT_EQ(members.at("AxMallCommodityVec.isValid")->countName, "isValid");
  EXPECT_EQ(members.at("AxFarmLand.getStoleInfo")->countName, "getStoleInfo");
  EXPECT_EQ(members.at("AxFarmLand.getStoleInfo")->convName, "AxFarmLand_getStoleInfo");
  // The name ends in _set because the member looked up here is the attribute's setter; the
  // messages for a wrong array type in the farm test begin with it.
  EXPECT_EQ(members.at("AxSpecialCropData.otherFeedInfo")->convName, "AxSpecialCropData_otherFeedInfo_set");
}

// Commodities 1..5: 1 a present of item 5001 at 100, 2 and 3 of group 7, 4 limited daily with
// step prices, 5 withdrawn from sale.
std::vector<uint8_t> Archive(const std::string& firstName) {
  // Builds the rows in id order, so commodity n sits at index n - 1, which the direct assignments
  // after the loop depend on.
  std::vector<rbin::MallCommodityRow> rows;
  for (int32_t id = 1; id <= 5; ++id) {
    rbin::MallCommodityRow r;
    r.id = id;
    // Just the first name can be chosen by the caller. A different name gives different archive
    // bytes, and so a different digest, which lets a test load a second set of tables over the
    // first.
    r.name = id == 1 ? firstName : "c" + std::to_string(id);
    // Item types run from 5001 to 5005. Being different from the commodity ids, they show in the
    // request bytes whether the two were swapped.
    r.itemId = 5000 + id;
    r.originalPrice = 100;
    r.states[0] = 1;
    r.categories[0] = "hot";
    // Group 0 means no group. Of the four commodities on sale, 1 and 4 stand alone and 2 and 3
    // share group 7, which makes the 3 entries that GetGroupedItemCount must report for this
    // archive.
    r.groupId = id == 2 || id == 3 ? 7 : 0;
    rows.push_back(r);
  }
  rows[0].presentable = 1;
  // Index 3 is commodity 4. It carries the step prices, the limit kind 1 and the amount 30, which
  // a case below reads back as "1 30".
  rows[3].multiPrice = 1;
  rows[3].limitSellType = 1;
  rows[3].limitSellAmount = 30;
  // Commodity 5 stays in the archive but is off sale; if it were listed, the grouped count would
  // be 4 instead of 3.
  rows[4].onSale = 0;
  // The step row is tied to its commodity by id, not by position. Its first price of 90 differs
  // from the original 100, so an answer shows which of the two was used; the price and buying
  // cases expect 100.
  rbin::MallMultiPriceRow steps;
  steps.id = 4;
  steps.prices[0] = 90;
  return rbin::MallArchive(rows, {steps});
}

// The digest is taken from the very bytes that are loaded, so the two match by construction. If
// hashing fails, the && stops before the mall is touched and the caller gets false.
bool LoadArchive(const std::vector<uint8_t>& archive) {
  uint8_t digest[16];
  return Md5Digest(archive.data(), archive.size(), digest) &&
         AxMallSystem::Instance()->LoadPriceTables(digest, int32_t(archive.size()), archive.data());
}

// An empty purchase history of today: the mall asks for none.
void FreshHistory() {
  // The 32 zero bytes go directly to the response handler, as if the server had answered.
  // EnsureLimitedMallBoughtCountReady can then return true at once without a request leaving.
  std::vector<uint8_t> body(4 + 28, 0);
  AxMallSystem::Instance()->OnBuyLimitRsp(body.data(), body.size());
}

// Gives each test the same starting point: an open script world, two friends, a loaded mall
// archive and an empty purchase history. The mall, the friend list and the combo records live
// outside the fixture, so SetUp fills them anew and TearDown empties them; otherwise one test's
// state would show up in the next.
class GameScriptMallSoulTables : public bindingtest::ScriptWorldTest<> {
protected:
  // The world must be open before scripts can run, and the mall tables must be loaded before a
  // history is given. Forget comes last so that a test starts with nothing recorded from the
  // preparation.
  void SetUp() override {
    OpenWorld({"FireEvent", "AxUIShowGameInfo"}, true);
    // Two friends: the mate and "Bo".
    const Bytes friends = rlt::FriendList({{kMate, scriptworld::kMateName, 1, 0, 1, 30}, {0x51, "Bo", 0, 2, 2, 50}});
    // Friends left by an earlier test are dropped before the new list is taken in; the present
    // cases depend on "Bo" being a friend and "Nobody" not.
    GetRelationSystem()->OnLeave();
    GetRelationSystem()->OnSyncFriendList(NetMsgBody(friends.data(), int(friends.size())));
    // A fatal failure here makes the framework skip the test body, so the cases do not run against
    // missing tables and report misleading differences.
    ASSERT_TRUE(LoadArchive(Archive("c1")));
    FreshHistory();
    // The constructor takes the high half of the id first and the low half second. The three are
    // globals, so later Eval calls can use them although each call is a chunk of its own.
    Run("SELF, OTHER, MATE = G.AxIdType(0x10000, 0x123), G.AxIdType(0x10000, 0x789), G.AxIdType(0x10000, 0x456)");
    Forget();
  }
  // The order matters: script references go first, then the records outside the fixture, and the
  // base class closes the world last because the steps before it still need the Lua state.
  void TearDown() override {
    // The borrowed records some tests handed over live on their stacks.
    Eval("LAND, FED = nil, nil");
    // Setting the globals to nil just makes the objects unreachable; the collection takes them
    // away now, while the Lua state is still open.
    Collect();
    // Combo records are kept by unit id outside the world. One left behind would answer in a later
    // test that expects a unit without a gauge.
    for (uint64_t id : {kSelf, kOther, kMate}) RemoveComboBattleData(id);
    GetRelationSystem()->OnLeave();
    // Drops what the mall keeps for the session, including the tables a test loaded or declared
    // outdated.
    AxMallSystem::Instance()->ResetSession();
    ScriptWorldTest::TearDown();
  }

  // 2026-03-10 12:00 in Beijing: the history stays today's.
  ServerClock clock{uint32_t(DateTime::FromFields(2026, 3, 10, 12, 0, 0))};
};

// Every commodity field in table order, one text.
const std::string kFields =
    "local function fields(c) return table.concat({c.commodityId, c.iItemTypeId, c.itemClientId, '[' .. c.commodityName .. "
    "']', tostring(c.isMultiPrice), tostring(c.isPresentable), tostring(c.isAvatar), c.minBuyLevel, c.maxBuyLevel, "
    "c.groupId, c.priceType, tostring(c.isSelling), c.startSellingTick, c.stopSellingTick, c.originalPriceAmount, "
    "c.discountedPriceAmount, tostring(c.isDiscounted), c.discountStartTick, c.discountExpireTick, c.limitSellType, "
    "c.limitSellAmount, '[' .. c.firstCategory .. ']', c.containerState}, ' ') end ";
// What the fields helper prints for a default commodity: 23 values in attribute order. The two
// texts stand in brackets so that an empty one is still visible, and the flags print as false
// rather than 0.
const std::string kZeroFields = "0 0 0 [] false false false 0 0 0 0 false 0 0 0 0 false 0 0 0 0 [] 0";

// Each call: what Lua gets back and the one request that leaves (golden bytes), or nothing.
TEST_F(GameScriptMallSoulTables, MallCallsAnswerAndSendTheirExactRecords) {
  // One script call with both of its visible effects. Result and traffic are checked together, so
  // a call that returns the right value but sends a stray request fails as well.
  struct Case {
    // A chunk of Lua; G is the script module. It may hold several calls, as in the buying case
    // that tries a count of 0 and two unknown ids at once.
    std::string code;
    std::string expected;
    int id;  // 0: nothing sent
    // The exact bytes, with integers in little-endian order. Left empty where no request is
    // expected.
    Bytes body;
  };
  // The cases share one world and run in order, but none needs a result of another. Some numbers:
  // the batch count is the 7 owned over the sum of both amounts, 7 / (0 + 2) = 3.5, and 0 where
  // the sum is 1 - 1. In the group case each 0 counts for itself, giving 2 + 1 + 1 = 4. The count
  // -2147483649 lies below the int range and still sends nothing.
  const std::vector<Case> cases = {
      // An unknown or withdrawn commodity: a record of zeros, never nil, and no preview item.
      {kFields + "return fields(G.AxGetMallSingleCommodity(99))", "ok:" + kZeroFields, 0, {}},
      {kFields + "return fields(G.AxGetMallSingleCommodity(-1))", "ok:" + kZeroFields, 0, {}},
      {kFields + "return fields(G.AxMallCommodity())", "ok:" + kZeroFields, 0, {}},
      {"local c = G.AxGetMallSingleCommodity(1) return c.commodityName .. ' ' .. c.iItemTypeId .. ' ' .. "
       "tostring(c.isPresentable) .. ' ' .. c.containerState .. ' ' .. c.firstCategory .. ' ' .. tostring(c.itemClientId > 0)",
       "ok:c1 5001 true 10 hot true", 0, {}},
      {"return G.AxGetMallSingleCommodity(4).limitSellType .. ' ' .. G.AxGetMallSingleCommodity(4).limitSellAmount",
       "ok:1 30", 0, {}},
      // The limit kind is an unsigned byte: 300 keeps 44, -1 is refused.
      {"local c = G.AxMallCommodity() c.limitSellType = 300 return c.limitSellType", "ok:44", 0, {}},
      {"local c = G.AxMallCommodity() c.limitSellType = -1", "err:number must not be negative", 0, {}},
      {"local c = G.AxMallCommodity() c.limitSellType = 'x'",
       "err:Error in limitSellType (arg 2), expected 'unsigned char' got 'string'", 0, {}},
      // The preview id is an int.
      {"local c = G.AxMallCommodity() c.itemClientId = -1 c:Release() return c.itemClientId", "ok:0", 0, {}},
      {"local c = G.AxMallCommodity() c.commodityName = 'a\\0b' return #c.commodityName", "ok:3", 0, {}},
      // Hidden (25) last: 3 < 25 only; equal states compare false both ways.
      {"local a, b = G.AxMallCommodity(), G.AxMallCommodity() a.containerState = 3 b.containerState = 25 "
       "return tostring(a < b) .. tostring(b < a)",
       "ok:truefalse", 0, {}},
      {"local a, b = G.AxMallCommodity(), G.AxMallCommodity() a.containerState = 25 b.containerState = 25 "
       "return tostring(a < b) .. tostring(b < a)",
       "ok:falsefalse", 0, {}},
      {"local a, b = G.AxMallCommodity(), G.AxMallCommodity() a.containerState = 3 b.containerState = 3 "
       "return tostring(a < b) .. tostring(b < a)",
       "ok:falsefalse", 0, {}},
      {"local a = G.AxMallCommodity() return getmetatable(a).__lt(a, nil)",
       "err:Error in operator < (arg 2), expected 'AxMallCommodity const &' got 'nil'", 0, {}},
      {"local a = G.AxMallCommodity() return getmetatable(a).__lt(a, G.GePoint(1, 2))",
       "err:Error in AxMallCommodity___lt (arg 2), expected 'AxMallCommodity *' got 'GePoint *'", 0, {}},
      {"return G.AxMallCommodity(1)", "err:Error in AxMallCommodity::AxMallCommodity expected 0..0 args, got 1", 0, {}},
      {"G.AxMallCommodity().Release()", "err:Error in Release expected 1..1 args, got 0", 0, {}},
      {"G.AxMallCommodity().Release(G.GePoint(0, 0))",
       "err:Error in AxMallCommodity_Release (arg 1), expected 'AxMallCommodity *' got 'GePoint *'", 0, {}},
      {"return G.AxMallCommodityVec(false):isValid()", "ok:false", 0, {}},
      {"return G.AxMallCommodityVec(true).isValid(5)",
       "err:Error in isValid (arg 1), expected 'AxMallCommodityVec const *' got 'number'", 0, {}},
      {"return G.AxGetMallCommodities('hot', 2):isValid()", "ok:true", 0, {}},
      // The list's index is unsigned: at its count (or past it) a default commodity, -1 refused.
      {"local v = G.AxMallCommodityVec(true) local c = G.AxMallCommodity() c.commodityName = 'x' v:add(c) "
       "local d = v:at(v:getCount()) return v:getCount() .. ' [' .. v:at(0.9).commodityName .. '] [' .. d.commodityName .. "
       "d.firstCategory .. '] ' .. d.commodityId .. ' ' .. v:at(4294967295).commodityId",
       "ok:1 [x] [] 0 0", 0, {}},
      {"return G.AxMallCommodityVec(true):at(-1)", "err:number must not be negative", 0, {}},
      {"return G.AxMallCommodityVec(true):at()", "err:Error in at expected 2..2 args, got 1", 0, {}},
      {"return G.AxMallCommodityVec(true).getCount()", "err:Error in getCount expected 1..1 args, got 0", 0, {}},
      {"return G.AxMallCommodityVec(true).at(G.AxMallCommodity(), 0)",
       "err:Error in AxMallCommodityVec_at (arg 1), expected 'AxMallCommodityVec *' got 'AxMallCommodity *'", 0, {}},
      // Groups: {0, 0, 5, 5, 7} are four entries.
      {"local v = G.AxMallCommodityVec(true) for _, g in ipairs({0, 0, 5, 5, 7}) do local c = G.AxMallCommodity() "
       "c.groupId = g v:add(c) end return G.GetGroupedItemCount(v)",
       "ok:4", 0, {}},
      {"return G.GetGroupedItemCount(G.AxGetMallCommodities('', 2))", "ok:3", 0, {}},
      {"return G.GetGroupedItemCount(nil)",
       "err:Error in GetGroupedItemCount (arg 1), expected 'AxMallCommodityVec &' got 'nil'", 0, {}},
      {"return G.GetGroupedItemCount(G.AxMallCommodity())",
       "err:Error in GetGroupedItemCount (arg 1), expected 'AxMallCommodityVec *' got 'AxMallCommodity *'", 0, {}},
      // Buying: 16 bytes {commodity, item type, unit price, count}; a count or id below 1 sends nothing.
      {"G.AxMallBuyItem(1, 3, false) return 1", "ok:1", mall_msg::kBuyReq,
       Cat({Le(1, 4), Le(5001, 4), Le(100, 4), Le(3, 4)})},
      {"G.AxMallBuyItem(4, 2, false) return 1", "ok:1", mall_msg::kBuyReq,
       Cat({Le(4, 4), Le(5004, 4), Le(100, 4), Le(2, 4)})},
      {"G.AxMallBuyItem(1, 0, false) G.AxMallBuyItem(0, 1, false) G.AxMallBuyItem(99, 1, false) return 1", "ok:1", 0, {}},
      {"G.AxMallBuyItem(1, -2147483649, false) return 1", "ok:1", 0, {}},
      {"G.AxMallBuyItem(7, 1, 1)", "err:Error in AxMallBuyItem (arg 3), expected 'bool' got 'number'", 0, {}},
      // A present: 24 bytes, the friend's id last; a name that is no friend's, nil or a count of 0 sends nothing.
      {"return G.AxMallPresentGift(1, 2, 'Bo')", "ok:true", mall_msg::kPresentReq,
       Cat({Le(1, 4), Le(5001, 4), Le(100, 4), Le(2, 4), Le64(0x51)})},
      {"return G.AxMallPresentGift(1, 2, 'bo')", "ok:true", mall_msg::kPresentReq,
       Cat({Le(1, 4), Le(5001, 4), Le(100, 4), Le(2, 4), Le64(0x51)})},
      {"return G.AxMallPresentGift(1, 1, 'Nobody')", "ok:false", 0, {}},
      {"return G.AxMallPresentGift(1, 1, nil)", "ok:false", 0, {}},
      {"return G.AxMallPresentGift(1, 1, string.rep('B', 5000))", "ok:false", 0, {}},
      {"return G.AxMallPresentGift(1, 0, 'Bo')", "ok:false", 0, {}},
      {"return G.AxMallPresentGift(99, 1, 'Bo')", "ok:false", 0, {}},
      // The player's 7 of money kind 2 over the amounts; a zero divisor gives 0.
      {"return G.AxMallBatchBuyMaxCount(0, 0, 2, 2)", "ok:3.5", 0, {}},
      {"return G.AxMallBatchBuyMaxCount(0, 0, 0, 2)", "ok:0", 0, {}},
      {"return G.AxMallBatchBuyMaxCount(0, 1, -1, 2)", "ok:0", 0, {}},
      {"return G.AxMallBatchBuyMaxCount(-1, 0, 2, 2)", "err:number must not be negative", 0, {}},
      {"return G.AxMallGetCurrentPrice(4, 2) .. ' ' .. G.AxMallGetCurrentPrice(1, 3) .. ' ' .. G.AxMallGetCurrentPrice(9, 2)",
       "ok:100 -1 -1", 0, {}},
      {"return G.AxMallGetBuyLimited(4, 5004, 0) .. G.AxMallGetBuyLimited(4, 5004, 5)", "ok:00", 0, {}},
      {"return G.EnsureLimitedMallBoughtCountReady()", "ok:true", 0, {}},
      // The daily sign-in: one zero byte each.
      {"G.AxRequestDailyInfo() return 1", "ok:1", mall_msg::kSignInfoReq, Bytes{0}},
      {"G.AxSendDailyAction() return 1", "ok:1", mall_msg::kSignReq, Bytes{0}},
      // The display items of shop windows: nothing for unknown ids and windows.
      {"G.AxSetContainerInfo(0, 12345, 7) G.AxSetShopItemExtraInfo(12345, nil) G.AxDelMallItem(12345) return 1", "ok:1", 0,
       {}},
      {"G.AxSetContainerInfo(-1, 0, 0)", "err:number must not be negative", 0, {}},
      {"G.AxDelMallItem(-1)", "err:number must not be negative", 0, {}},
      {"G.AxMallRecordOpenTime() G.AxMallReportDuration() G.AxMallReportDuration() return 1", "ok:1", 0, {}},
  };
  // A case that fails does not stop the loop: the checks are non-fatal, and the trace names the
  // Lua code that belongs to the failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Clears what the previous case sent; without it a request would be counted again for the next
    // case.
    Forget();
    EXPECT_EQ(Eval(c.code), c.expected);
    // An id of 0 stands for "nothing may leave", so silent calls are checked as strictly as
    // sending ones.
    bindingtest::ExpectSent(world->net, c.id, c.body);
  }
}

// The preview item of a commodity lives in the item manager until Release (or AxDelMallItem)
// gives it back; Release twice, or of a record whose item is gone, is harmless.
TEST_F(GameScriptMallSoulTables, ReleaseGivesThePreviewItemBack) {
  // The world may already hold items of its own, so the test compares against this count rather
  // than against 0.
  const size_t before = items->GetCount();
  // C and D are globals because the records have to survive into the following Eval calls. Their
  // different ids show that each look-up makes a new preview item instead of sharing one.
  ASSERT_EQ(Eval("C = G.AxGetMallSingleCommodity(1) D = G.AxGetMallSingleCommodity(2) return C.itemClientId ~= D.itemClientId"),
            "ok:true");
  ASSERT_EQ(items->GetCount(), before + 2);
  // Removes the leading "ok:" and turns the rest into a number. If the script had raised an error,
  // the conversion would throw and the test would fail here.
  const uint32_t first = uint32_t(std::stoul(Eval("return C.itemClientId").substr(3)));
  ZQItem* preview = items->Find(first);
  ASSERT_NE(preview, nullptr);
  // The kind sets a preview apart from items the player owns.
  EXPECT_EQ(preview->GetKind(), ZQItem::kShopEquip);
  // Release clears the whole record, not just the item id: commodity id and name are gone too. A
  // script has to read what it needs before releasing.
  EXPECT_EQ(Eval("C:Release() return C.itemClientId .. ' ' .. C.commodityId .. ' [' .. C.commodityName .. ']'"), "ok:0 0 []");
  EXPECT_EQ(items->Find(first), nullptr);
  // One fewer than after the two look-ups: D's item is untouched by releasing C.
  EXPECT_EQ(items->GetCount(), before + 1);
  // The record's item id is 0 by now, so this call finds nothing to remove and the count stays the
  // same.
  EXPECT_EQ(Eval("C:Release() return 1"), "ok:1");
  EXPECT_EQ(items->GetCount(), before + 1);
  // A copy of a record names the same item: the first Release takes it, the second finds none.
  EXPECT_EQ(Eval("local v = G.AxMallCommodityVec(true) v:add(D) local e = v:at(0) G.AxDelMallItem(D.itemClientId) "
                 "e:Release() D:Release() return e.itemClientId + D.itemClientId"),
            "ok:0");
  // Both preview items are gone, so the count is back where it began, although two copies of D's
  // record were in use.
  EXPECT_EQ(items->GetCount(), before);
  // Without an item manager no record can be built: zeros, and Release only clears.
  SetItemManager(nullptr);
  EXPECT_EQ(Eval(kFields + "return fields(G.AxGetMallSingleCommodity(1))"), "ok:" + kZeroFields);
  // Has to be put back before the test ends, since the tear-down and the world expect the manager
  // to be reachable.
  SetItemManager(items.get());
  // Making, copying and releasing previews is a local matter; no request may have left in the
  // whole test.
  EXPECT_TRUE(world->net.Sent().empty());
}

// The server's texts are copied into the record: new tables replace the old ones and the
// record keeps what it read.
TEST_F(GameScriptMallSoulTables, CommodityTextsAreCopiesOfTheTables) {
  // The record is built from the first tables and kept in a global across the reload that follows.
  ASSERT_EQ(Eval("C = G.AxGetMallSingleCommodity(1) return C.commodityName"), "ok:c1");
  // The new name has 300 characters, far from "c1" in length, so a record that pointed into the
  // tables instead of owning its text could not pass by chance.
  ASSERT_TRUE(LoadArchive(Archive(std::string(300, 'n'))));
  EXPECT_EQ(Eval("return C.commodityName .. ' ' .. C.firstCategory"), "ok:c1 hot");
  // A fresh look-up sees the new tables, and its length shows that the name is not cut on the way
  // to the script.
  EXPECT_EQ(Eval("return #G.AxGetMallSingleCommodity(1).commodityName"), "ok:300");
  // Before the tables are there: zeros, and the archive is asked for once.
  uint8_t other[16] = {1};
  // Announcing another version makes the loaded tables outdated: from here on look-ups answer as
  // if there were none, until a matching archive arrives.
  AxMallSystem::Instance()->OnResVersion(other);
  // Forgets earlier traffic, so the request found at the end must come from one of the two calls
  // that follow.
  Forget();
  EXPECT_EQ(Eval(kFields + "return fields(G.AxGetMallSingleCommodity(1))"), "ok:" + kZeroFields);
  EXPECT_EQ(Eval("return G.AxMallGetCurrentPrice(1, 2)"), "ok:-1");
  // Both calls needed the tables, but a single request is expected: while the archive is awaited,
  // another look-up does not ask again.
  EXPECT_EQ(world->net.SentIds(), std::vector<int>{mall_msg::kResPullReq});
}

// Preview items of records the scripts never gave back go with the session's item manager; a
// record kept into the next session releases nothing of it.
TEST_F(GameScriptMallSoulTables, UnreleasedPreviewItemsEndWithTheSession) {
  // OLD is kept on purpose without a Release, as a script would leave it when the session ends.
  ASSERT_EQ(Eval("OLD = G.AxGetMallSingleCommodity(1) return OLD.itemClientId > 0"), "ok:true");
  const uint32_t old = uint32_t(std::stoul(Eval("return OLD.itemClientId").substr(3)));
  // The global pointer is cleared before the old manager is replaced. The assignment below
  // destroys the old one, and nothing may reach it through the global in between.
  SetItemManager(nullptr);
  items = std::make_unique<ZQItemManager>();  // the session ends with its items; a new one starts
  SetItemManager(items.get());
  // The unreleased preview went with its manager and was not carried over into the new one.
  EXPECT_EQ(items->GetCount(), 0u);
  ASSERT_EQ(Eval("NEW = G.AxGetMallSingleCommodity(2) return NEW.itemClientId > 0"), "ok:true");
  const uint32_t fresh = uint32_t(std::stoul(Eval("return NEW.itemClientId").substr(3)));
  // The decisive condition: a new manager does not hand out the old number again. With equal ids,
  // releasing OLD would remove the item that belongs to NEW.
  EXPECT_NE(fresh, old);
  // The id is unknown to the new manager, so no item is removed, but the record is cleared all the
  // same.
  EXPECT_EQ(Eval("OLD:Release() return OLD.itemClientId"), "ok:0");
  EXPECT_NE(items->Find(fresh), nullptr);
  // Checked besides the look-up above, so that neither a lost item nor a leftover one goes
  // unnoticed.
  EXPECT_EQ(items->GetCount(), 1u);
}

// The gauges of the player (30 + 20 of 100, state 2), its target (state 3) and its team mate in
// head frame 0 (state 4); a unit without a record, an id of no unit and an empty watch slot.
TEST_F(GameScriptMallSoulTables, SoulBurstReadsByIdOrWatchSlotAndSetsAsDeclared) {
  // Puts the mate into the first head frame, which the scripts read as watch slot 2; slot 0 is the
  // player and slot 1 its target.
  world->Team(kSelf);
  // Without a target, slot 1 would be empty and its reads would give 0.
  GetMainPlayer()->SetTargetId(kOther);
  // The numbers are the maximum, the souls needed for a burst, the state, the souls, the temporary
  // souls, the time left and the combo timeout. The values differ within a gauge so that a getter
  // reading the wrong field shows. The combo count is set apart, to 3, and appears next to the
  // state in the result "32".
  ComboGauge(kSelf, 100, 50, 2, 30, 20, 9, 4).SetComboCount(3);
  // This flag is what AxGetCBETempState and AxGetTempSoulState read. It is separate from the
  // state, which stays 2.
  GetOrCreateComboBattleData(kSelf)->SetStateFlag(1);
  // The target's total is 11 + 7 = 18, while the player's is 30 + 20 = 50; the total is computed
  // from both kinds of souls.
  ComboGauge(kOther, 80, 40, 3, 11, 7, 5, 6);
  // State 4 is the bursting one: AxIsBurstSuol is true for the mate and false for the player in
  // state 2.
  ComboGauge(kMate, 60, 30, 4, 5, 1, 2, 1);
  // Builds the message of a two-form getter, the id form first and the watch-slot form second. The
  // order is part of the text and matches the order in the function list above.
  const auto overload = [](const std::string& name) {
    return "err:Wrong arguments for overloaded function '" + name + "'\n  Possible C/C++ prototypes are:\n    " + name +
           "(AxIdType)\n    " + name + "(ActorWatchType)\n";
  };
  // These cases depend on their order, because the setters change the player's gauge for the rows
  // after them. State 260 is stored as 260 - 256 = 4 and the combo count reads 0 afterwards; the
  // refused -1 then has to leave that 4 in place. Likewise a time of 4294967296 is 2^32 and wraps
  // to 0.
  std::vector<LuaCase> cases = {
      {"return G.AxGetCBESoulNum(SELF) .. G.AxGetCBETempSoulNum(SELF) .. ' ' .. G.AxGetCBEMaxSoul(SELF) .. ' ' .. "
       "G.AxGetCBEComboNum(SELF) .. G.AxGetCBEState(SELF)",
       "ok:3020 100 32"},
      // The id form, the target by 1, the watch slot by a numeric text.
      {"return G.AxGetCBEState(OTHER) .. G.AxGetCBEState(1) .. G.AxGetCBEState('1') .. G.AxGetCBEState(2) .. "
       "G.AxGetCBEState('0')",
       "ok:33342"},
      {"return G.AxGetCBESoulNum(1) .. ' ' .. G.AxGetCBETotalSoulNum(1) .. ' ' .. G.AxGetCBETotalSoulNum(0) .. ' ' .. "
       "G.AxGetCBEMaxSoul(2) .. ' ' .. G.AxGetCBEComboTimeout(1) .. ' ' .. G.AxGetCBETempState(0)",
       "ok:11 18 50 60 6 1"},
      {"return G.AxGetCBEBrunSoul(MATE) .. ' ' .. G.AxGetCBELeftTime(OTHER) .. ' ' .. tostring(G.AxIsBurstSuol(MATE)) .. ' ' .. "
       "tostring(G.AxIsBurstSuol(SELF))",
       "ok:30 5 true false"},
      // No record, no unit, an empty head frame or a slot past the five: 0 and false.
      {"local n = G.AxIdType(0, 5) return G.AxGetCBESoulNum(n) .. G.AxGetCBEState(n) .. G.AxGetCBELeftTime(n) .. "
       "G.AxGetCurrentStateLeftTime(n) .. G.AxGetTempSoulState(n) .. G.AxGetCBEBrunSoul(n) .. tostring(G.AxIsBurstSuol(n))",
       "ok:000000false"},
      {"return G.AxGetCBESoulNum(3) .. G.AxGetCBEState(5) .. G.AxGetCBETotalSoulNum(4) .. G.AxGetCBETempState(6) .. "
       "G.AxGetCBEMaxSoul(-1) .. G.AxGetCBEComboTimeout(2147483648)",
       "ok:000000"},
      {"G.AxSetCBEState(G.AxIdType(0, 5), 1) G.AxSetCBESoulNum(G.AxIdType(0, 5), 1) G.AxSetCBELeftTime(G.AxIdType(0, 5), 1) "
       "G.AxSetTempSoulState(G.AxIdType(0, 5), 1) return G.AxGetCBEState(G.AxIdType(0, 5))",
       "ok:0"},
      // Overloads: any other count or kind raises the name's text.
      {"return G.AxGetCBEState(SELF, 1)", overload("AxGetCBEState")},
      {"return G.AxGetCBEState(nil)", overload("AxGetCBEState")},
      {"return G.AxGetCBEState({})", overload("AxGetCBEState")},
      {"return G.AxGetCBEState('x')", overload("AxGetCBEState")},
      {"return G.AxGetCBEState(G.GePoint(1, 2))", overload("AxGetCBEState")},
      {"return G.AxGetCBESoulNum()", overload("AxGetCBESoulNum")},
      {"return G.AxGetCBETempSoulNum(true)", overload("AxGetCBETempSoulNum")},
      {"return G.AxGetCBEComboNum(1, 2)", overload("AxGetCBEComboNum")},
      {"return G.AxGetCBEMaxSoul(nil)", overload("AxGetCBEMaxSoul")},
      // The state is an unsigned byte: 260 stores 4, a negative state is refused and stores nothing.
      {"G.AxSetCBEState(SELF, 260) return G.AxGetCBEState(SELF) .. G.AxGetCBEComboNum(SELF)", "ok:40"},
      {"G.AxSetCBEState(SELF, -1)", "err:number must not be negative"},
      {"return G.AxGetCBEState(SELF)", "ok:4"},
      {"G.AxSetCBEState(SELF, 0/0)", "err:number must not be negative"},
      // A bad unit object is reported before a negative number.
      {"G.AxSetCBEState(G.GePoint(1, 2), -1)", "err:Error in AxSetCBEState (arg 1), expected 'AxIdType *' got 'GePoint *'"},
      {"G.AxSetTempSoulState(G.GePoint(1, 2), -1)",
       "err:Error in AxSetTempSoulState (arg 1), expected 'AxIdType *' got 'GePoint *'"},
      {"G.AxSetCBELeftTime(G.GePoint(1, 2), -1)", "err:Error in AxSetCBELeftTime (arg 1), expected 'AxIdType *' got 'GePoint *'"},
      {"G.AxSetCBEState(nil, -1)", "err:Error in AxSetCBEState (arg 1), expected 'AxIdType' got 'nil'"},
      {"G.AxSetTempSoulState(SELF, -1)", "err:number must not be negative"},
      {"G.AxSetTempSoulState(SELF, 'x')", "err:Error in AxSetTempSoulState (arg 2), expected 'unsigned int' got 'string'"},
      // Unsigned values read back unsigned.
      {"G.AxSetCBEState(SELF, 2) G.AxSetTempSoulState(SELF, 4294967295) return G.AxGetTempSoulState(SELF) .. ' ' .. "
       "G.AxGetCBETempState(0)",
       "ok:4294967295 4294967295"},
      {"G.AxSetCBELeftTime(SELF, 4000000000) return G.AxGetCBELeftTime(SELF)", "ok:4000000000"},
      {"G.AxSetCBELeftTime(SELF, 4294967296) return G.AxGetCBELeftTime(SELF)", "ok:0"},
      {"G.AxSetCBESoulNum(SELF, 44) return G.AxGetCBESoulNum(0)", "ok:44"},
  };
  Check(cases);
  // The setters write to the local gauge alone; neither they nor the reads may cause a request.
  EXPECT_TRUE(world->net.Sent().empty());
  // The time left in the state never goes below 0.
  ComboGauge(kSelf, 100, 50, 2, 0, 0, 10).UpdateTimer(4.5f);
  EXPECT_EQ(Eval("return G.AxGetCurrentStateLeftTime(SELF)"), "ok:5.5");
  // Another 30 seconds go far past the 5.5 that are left; the answer has to be 0 and not -24.5.
  GetOrCreateComboBattleData(kSelf)->UpdateTimer(30.0f);
  EXPECT_EQ(Eval("return G.AxGetCurrentStateLeftTime(SELF)"), "ok:0");
  // The burst request: 4 zero bytes once the souls reach the threshold, none while bursting; the
  // combo's end always.
  struct Burst {
    uint8_t state;
    uint32_t souls;
    // The message expected to leave, or 0 when the call must stay silent.
    int id;
  } bursts[] = {{1, 30, E_CBE_BURST_REQ}, {1, 29, 0}, {4, 60, 0}};
  for (const Burst& b : bursts) {
    // Sets the gauge again for each row, so no state or soul count is carried over from the row
    // before.
    ComboGauge(kSelf, 100, 50, b.state, b.souls, 20);
    Forget();
    EXPECT_EQ(Eval("G.AxRequestBurstSoul() return 1"), "ok:1");
    // The same body is passed for the silent rows too; with an id of 0 there is no message to
    // compare it with.
    bindingtest::ExpectSent(world->net, b.id, Bytes(4, 0));
  }
  // Needed because the last burst row is not followed by another round of the loop, and the next
  // check counts messages from here.
  Forget();
  EXPECT_EQ(Eval("G.AxCBERequestComboFinish() return 1"), "ok:1");
  // The player is still in state 4 from the last row, so this also shows that the combo's end is
  // reported during a burst.
  bindingtest::ExpectSent(world->net, E_CBE_COMBO_FINISH_REQ, Bytes(sizeof(CBE_FINISH_REQ), 0));
}

// Table rows in code: a mount, a map, a monster whose look has no head icon and one whose look
// has, a family level and a building's levels 1, 2, 3 and 5, a family monster, a money row.
TEST_F(GameScriptMallSoulTables, TableGettersAnswerTheirRowsAndTheirMissingValues) {
  using tabletest::StoredTables;
  // The writer builds a table in memory: AddRecord returns the row's index, and the Put calls take
  // that index, a byte offset within the row and the value. Loading then makes the table visible
  // to the getters. The offsets must agree with the table class, or a getter reads another column.
  auto mounts = StoredTables::Writer<AxMountKindTable>();
  const size_t m = mounts.AddRecord();
  mounts.PutI32(m, 0, 3), mounts.PutText(m, 8, "horse");
  world->tables.Load<AxMountKindTable>(mounts);
  auto maps = StoredTables::Writer<AxMapInfoTable>();
  const size_t map = maps.AddRecord();
  // Map 1001 is the sole row, so 1002 stands for a missing map in the cases.
  maps.PutI32(map, 0, 1001);
  maps.PutText(map, 24, "world1001");  // the name
  world->tables.Load<AxMapInfoTable>(maps);
  auto monsters = StoredTables::Writer<GeMonsterTypeData>();
  // A monster refers to its look by id at offset 12. The head icon is therefore found in two
  // steps, from the monster to the look and from there to the icon name.
  for (const auto& [id, look] : {std::pair{7, 4001}, std::pair{8, 4002}}) {
    const size_t r = monsters.AddRecord();
    monsters.PutI32(r, 0, id);
    monsters.PutText(r, 4, "monster" + std::to_string(id));
    monsters.PutI32(r, 12, look);
  }
  world->tables.Load<GeMonsterTypeData>(monsters);
  auto looks = StoredTables::Writer<AxNPCAppearConTable>();
  // Look 4001 has an empty icon name and 4002 has "wolf", which becomes "npc_head\wolf.tga".
  // Monster 9 has no row at all, and the answer is "" there too.
  for (const auto& [look, icon] : {std::pair{4001, ""}, std::pair{4002, "wolf"}}) {
    const size_t r = looks.AddRecord();
    looks.PutKey(r, look);
    looks.PutText(r, 16, icon);
  }
  world->tables.Load<AxNPCAppearConTable>(looks);
  auto levels = StoredTables::Writer<AxFamilyLevelupInfoTable>();
  const size_t l = levels.AddRecord();
  // The family level is the key; asking for level 3 finds no row and gives nil for its text.
  levels.PutI32(l, 0, 2);
  // Each number column holds its own byte offset, so an answer names the column it came from:
  // condition 1 reads 4, and parameter 2 of kind 4 reads 48, the last one.
  for (int at = 4; at <= 48; at += 4) levels.PutI32(l, size_t(at), at);
  // The text follows directly after the last number, which ends at byte 52.
  levels.PutText(l, 52, "up");
  world->tables.Load<AxFamilyLevelupInfoTable>(levels);
  auto buildings = StoredTables::Writer<AxFamilyBuildingLevelupInfoTable>();
  // Level 4 is left out to make a gap. The highest level is then 3 and not 5, since counting stops
  // at the first missing level, while a direct question for level 5 still finds its row.
  for (int level : {1, 2, 3, 5}) {
    const size_t r = buildings.AddRecord();
    buildings.PutI32(r, 0, 6);
    buildings.PutText(r, 4, "hall" + std::to_string(level));
    buildings.PutI32(r, 8, level);
    // The level gives the hundreds and the column the last digit, so row and column can both be
    // read from a result: money at level 2 is 200 (column 0), and the fort value at level 5 is 505
    // (column 5).
    for (int i = 0; i < 6; ++i) buildings.PutI32(r, 12 + 4 * size_t(i), level * 100 + i);
  }
  world->tables.Load<AxFamilyBuildingLevelupInfoTable>(buildings);
  auto familyMonsters = StoredTables::Writer<AxFamilyMonsterTable>();
  // Row 1 points to monster 8 and carries the family level 11, the text "cub" and 1000 points.
  // Name and look are not stored here: "monster8" and 4002 come from that monster's row, so the
  // monster table has to be loaded too.
  const size_t fm = familyMonsters.AddRecord();
  familyMonsters.PutI32(fm, 0, 1), familyMonsters.PutI32(fm, 4, 8), familyMonsters.PutI32(fm, 8, 11);
  familyMonsters.PutText(fm, 12, "cub"), familyMonsters.PutI32(fm, 16, 1000);
  world->tables.Load<AxFamilyMonsterTable>(familyMonsters);
  auto camps = StoredTables::Writer<AxCampInfoTable>();
  // Both camps have a text, and the flag alone differs. Camp 2 giving nil thus proves that the
  // flag decides, and camp 3 covers the missing row.
  for (const auto& [id, flag] : {std::pair{1, 1}, std::pair{2, 0}}) {
    const size_t r = camps.AddRecord();
    camps.PutI32(r, 0, id);
    camps.PutText(r, 16, "res" + std::to_string(id));
    camps.PutI32(r, 20, flag);
  }
  world->tables.Load<AxCampInfoTable>(camps);
  auto limits = StoredTables::Writer<AxMoneyLimitedNumTable>();
  const size_t ml = limits.AddRecord();
  limits.PutI32(ml, 0, 1);
  // Six 64-bit columns start at byte 8. The amounts lie above 2^32 = 4294967296, so a limit
  // squeezed into 32 bits would show, and the last digit tells the column: 0 for the bag, 5 for
  // the pitch total.
  for (int i = 0; i < 6; ++i) limits.PutI64(ml, 8 + 8 * size_t(i), 5000000000ll + i);
  world->tables.Load<AxMoneyLimitedNumTable>(limits);
  // Runs after the loads above, as the getters look into the tables when called. Tables that were
  // not written here stay absent, which the zero and nil rows make use of.
  Check({
      // A missing mount is "", a missing map nil.
      {"return G.AxGetMountName(3) .. '|' .. G.AxGetMountName(4) .. '|' .. tostring(G.AxGetMapName(1002)) .. '|' .. "
       "G.AxGetMapName(1001)",
       "ok:horse||nil|world1001"},
      {"return tostring(G.AxGetMapDir(1002)) .. tostring(G.AxGetMapSize(1002)) .. tostring(G.AxGetMapRotate(1002))",
       "ok:nil0false"},
      // A look without a head icon gives "", not "npc_head\\.tga".
      {"return '[' .. G.AxGetMonsterHeadIcon(7) .. '] [' .. G.AxGetMonsterHeadIcon(8) .. '] [' .. G.AxGetMonsterHeadIcon(9) "
       ".. ']'",
       "ok:[] [npc_head\\wolf.tga] []"},
      // Tables not loaded here: 0 and nil.
      {"return G.AxGetFortFort_level(1) .. G.AxGetTotemNpcId(1) .. G.AxGetTotemRange(1) .. G.AxGetFamilyKickMax(1) .. "
       "G.AxGetFamilyChallengeLaunchCost(1) .. G.AxGetFamilyWatchTotemCost() .. G.AxGetFamilyUnfreezeCoseNum(1) .. ' ' .. "
       "tostring(G.AxGetGoodName(1)) .. ' ' .. tostring(G.AxGetGoodIcon(1)) .. ' ' .. tostring(G.AxGetMapCanShowIndex(1))",
       "ok:0000000 nil nil false"},
      // A camp's text only while its flag is set.
      {"return G.AxGetCampResConfig(1) .. ' ' .. tostring(G.AxGetCampResConfig(2)) .. ' ' .. tostring(G.AxGetCampResConfig(3))",
       "ok:res1 nil nil"},
      {"return G.AxGetMonsterName(8) .. ' ' .. tostring(G.AxGetMonsterName(9)) .. ' ' .. tostring(G.AxGetNPCName(8)) .. ' ' .. "
       "G.AxGetNPCAppearId(8)",
       "ok:monster8 nil nil 0"},
      // Copper is 0 for every building and level, the other columns are the row's.
      {"return G.AxGetFamilyBuildingCopper(6, 1) .. G.AxGetFamilyBuildingCopper(9, 9) .. ' ' .. G.AxGetFamilyBuildingMoney(6, 2) "
       ".. ' ' .. G.AxGetFamilyBuildingFort(6, 5) .. ' ' .. G.AxGetFamilyBuildingName(6, 3) .. ' ' .. "
       "tostring(G.AxGetFamilyBuildingName(6, 4)) .. ' ' .. G.AxGetFamilyBuildingIron(6, 4)",
       "ok:00 200 505 hall3 nil 0"},
      {"return G.AxGetFamilyMaxLevel(6) .. ' ' .. G.AxGetFamilyMaxLevel(7)", "ok:3 0"},
      // Condition kinds 1..4 and parameters 1 and 2 only.
      {"return G.AxGetFamilyLevelUpCondition(2, 1) .. ' ' .. G.AxGetFamilyLevelUpCondition(2, 0) .. ' ' .. "
       "G.AxGetFamilyLevelUpCondition(2, 5) .. ' ' .. G.AxGetFamilyLevelUpCondition(2, -1) .. ' ' .. "
       "G.AxGetFamilyLevelUpParam(2, 4, 2) .. ' ' .. G.AxGetFamilyLevelUpParam(2, 1, 3) .. ' ' .. "
       "G.AxGetFamilyLevelUpParam(2, 5, 1) .. ' ' .. G.AxGetFamilyLevelUpText(2) .. ' ' .. tostring(G.AxGetFamilyLevelUpText(3))",
       "ok:4 0 0 0 48 0 0 up nil"},
      // The family monster: a copy owned by the script.
      {"local f = G.AxGetFamilyMonsterStruct(1) return f.familylevel .. ' ' .. f.requiredpoint .. ' ' .. f.appearid .. ' ' .. "
       "f.name .. ' ' .. f.desc .. ' ' .. G.GetFamilyMonsterMaxLv()",
       "ok:11 1000 4002 monster8 cub 1"},
      {"local f = G.AxGetFamilyMonsterStruct(2) return f.familylevel .. f.requiredpoint .. f.appearid .. '[' .. f.name .. f.desc "
       ".. ']'",
       "ok:000[]"},
      {"local f = G.SCRIPT_EXPORT_FAMILY_MONSTER() f.name = 'a\\0b' return #f.name .. '[' .. f.desc .. ']' .. f.appearid",
       "ok:3[]0"},
      {"return G.SCRIPT_EXPORT_FAMILY_MONSTER(1)",
       "err:Error in SCRIPT_EXPORT_FAMILY_MONSTER::SCRIPT_EXPORT_FAMILY_MONSTER expected 0..0 args, got 1"},
      {"G.SCRIPT_EXPORT_FAMILY_MONSTER().name = nil", "err:Error in name (arg 2), expected 'std::string' got 'nil'"},
      // Money limits: owned ids, the zero id for a missing row.
      {"local a = G.AxGetBagMoneyLimit(1) return swig_type(a) .. ' ' .. a:ToString() .. ' ' .. G.AxGetPitchMoneyLimit(1):ToString()",
       "ok:AxIdType * 5000000000 5000000005"},
      {"local a = G.AxGetBagMoneyLimit(2) return swig_type(a) .. ' ' .. a:ToString() .. G.AxGetWhMoneyLimit(2):ToString() .. "
       "G.AxGetDealMoneyLimit(2):ToString() .. G.AxGetMailMoneyLimit(2):ToString() .. "
       "G.AxGetPitchSingleMoneyLimit(2):ToString()",
       "ok:AxIdType * 00000"},
      {"local a, b = G.AxGetBagMoneyLimit(1), G.AxGetBagMoneyLimit(1) return tostring(rawequal(a, b))", "ok:false"},
      // The map panels need both panels: without them nothing happens; points by value, nil refused.
      {"G.AxMapDrawRoute(G.GePoint(0, 0), G.GePoint(10, 10), nil) G.AxMapAttachIconByWorldPos(G.GePoint(1, 1), nil) "
       "G.AxMapClearRoute() G.AxMiniMapUpdatePKRule() G.AxChangeMapImage() G.AxChangeMapImage(2) return 1",
       "ok:1"},
      {"G.AxMapDrawRoute(nil, G.GePoint(0, 0), 'dot')", "err:Error in AxMapDrawRoute (arg 1), expected 'GePoint' got 'nil'"},
      {"G.AxMapAttachIconByWorldPos(G.AxIdType(0, 1), 'i')",
       "err:Error in AxMapAttachIconByWorldPos (arg 1), expected 'GePoint *' got 'AxIdType *'"},
      {"G.AxChangeMapImage('a')",
       "err:Wrong arguments for overloaded function 'AxChangeMapImage'\n  Possible C/C++ prototypes are:\n"
       "    AxChangeMapImage(int)\n    AxChangeMapImage()\n"},
  });
  // Table getters answer from local rows, and the map calls do nothing without their panels, so no
  // request is expected from any case.
  EXPECT_TRUE(world->net.Sent().empty());
}

// The records that copy whole: constructors, by-value results, the theft record by index and
// the feeding array written from another crop.
TEST_F(GameScriptMallSoulTables, RemouldAndFarmRecordsCopyWhole) {
  // LAND and FED are objects on this test's stack that scripts merely borrow. They outlive the
  // cases below, and the tear-down drops the script's references.
  AxFarmLand land;
  // The count is 2 although three entries are filled next. Index 2 must then give zeros and not
  // the 13 that is really stored there.
  land.stolenTimes = 2;
  land.stoleInfo[0].actorId = AxIdType::FromValue(0x501), land.stoleInfo[0].optTime = 11;
  // The case reads this entry back as a decimal text: 0x502 is 1282.
  land.stoleInfo[1].actorId = AxIdType::FromValue(0x502), land.stoleInfo[1].optTime = 12;
  land.stoleInfo[2].actorId = AxIdType::FromValue(0x503), land.stoleInfo[2].optTime = 13;  // past the count
  Give("LAND", land);
  AxSpecialCropData fed;
  // Fills the whole array with distinct values, so the copied ends can be told apart: entry 0 has
  // time 100, and entry 9 has id 900 + 9 = 909.
  for (uint32_t i = 0; i < farm_wire::kFeedMax; ++i) {
    fed.otherFeedInfo[i].actorId = AxIdType::FromValue(900 + i);
    fed.otherFeedInfo[i].optTime = 100 + i;
  }
  Give("FED", fed);
  // The order matters in the farm rows: D is made in one case and used by the later ones. Writing
  // optTime through the array changes the first feeding of FED to 5, while D keeps 100. The lone
  // record is refused although the message shows the same type name twice, because the binding
  // tells one record from an array of ten.
  Check({
      {"local c = G.GetEquipRemoldAdvanceConfig(123, 456) return swig_type(c) .. ' ' .. c.costType .. c.costAmount .. "
       "c.showLevel .. c.openLevel .. c.expFactor .. '[' .. c.typeName .. ']'",
       "ok:EquipRemoldAdvanceConfig * 00000[]"},
      {"local c = G.EquipRemoldAdvanceConfig() return c.costType .. c.costAmount .. c.showLevel .. c.openLevel .. c.expFactor "
       ".. '[' .. c.typeName .. ']'",
       "ok:00000[]"},
      {"local e = G.EquipRemoldExpInfo() return e.currentLevel .. e.totalExp .. e.todayCount .. '[' .. e.icon .. e.introText .. "
       "e.tipText .. ']'",
       "ok:000[]"},
      {"local r = G.EquipAttrRemoldInfo() return r.nRemoldID .. '[' .. r.strRemoldStyle .. r.strShowInfo .. ']' .. "
       "r.nLockAttrValueMoneyMultiple",
       "ok:0[]0"},
      {"local a = G.AxEquipOneAttr() return '[' .. a.strAttrDesc .. ']' .. a.nAttrValue", "ok:[]0"},
      {"return G.EquipRemoldAdvanceConfig(1)",
       "err:Error in EquipRemoldAdvanceConfig::EquipRemoldAdvanceConfig expected 0..0 args, got 1"},
      {"return G.EquipAttrRemoldInfo(1)", "err:Error in EquipAttrRemoldInfo::EquipAttrRemoldInfo expected 0..0 args, got 1"},
      {"return G.EquipRemoldExpInfo(1)", "err:Error in EquipRemoldExpInfo::EquipRemoldExpInfo expected 0..0 args, got 1"},
      {"return G.AxEquipOneAttr(1)", "err:Error in AxEquipOneAttr::AxEquipOneAttr expected 0..0 args, got 1"},
      {"local a, b = G.GetEquipRemoldExpInfo(), G.GetEquipRemoldExpInfo() a.currentLevel = 9 "
       "return tostring(rawequal(a, b)) .. b.currentLevel",
       "ok:false0"},
      {"local s = G.AxFarmGetNormalSeedInfo(99) return tostring(s:GetValid()) .. s:GetLevel() .. s:GetRipeTime()",
       "ok:false00"},
      {"local s = G.AxFarmGetSpecialSeedInfo(99) return tostring(s:GetValid()) .. s:GetFeedCount() .. '[' .. s:GetSeedName() .. "
       "']'",
       "ok:false0[]"},
      // The theft records below the count; at the count and beyond a zero record; -1 refused
      // after the land was converted.
      {"local a, b = LAND:getStoleInfo(1), LAND:getStoleInfo(2) return a.actorId:ToString() .. ' ' .. a.optTime .. ' ' .. "
       "b.actorId:ToString() .. ' ' .. b.optTime .. ' ' .. LAND:getStoleInfo(4294967295).optTime",
       "ok:1282 12 0 0 0"},
      {"local a = LAND:getStoleInfo(0) a.optTime = 99 return LAND:getStoleInfo(0).optTime", "ok:11"},
      {"return LAND:getStoleInfo(-1)", "err:number must not be negative"},
      {"return LAND.getStoleInfo(FED, -1)",
       "err:Error in AxFarmLand_getStoleInfo (arg 1), expected 'AxFarmLand *' got 'AxSpecialCropData *'"},
      {"return LAND.getStoleInfo(nil, 0)",
       "err:Error in AxFarmLand_getStoleInfo (arg 1), expected 'AxFarmLand *' got 'nil'"},
      {"return LAND:getStoleInfo()", "err:Error in getStoleInfo expected 2..2 args, got 1"},
      // The ten feedings copied from another crop; changing the source afterwards leaves the copy.
      {"D = G.AxSpecialCropData() D.otherFeedInfo = FED.otherFeedInfo FED.otherFeedInfo.optTime = 5 "
       "local s = FED:GetOtherRoleOptInfo(9) s.actorId = G.AxIdType(0, 1) "
       "return D:GetOtherRoleOptInfo(0).optTime .. ' ' .. D:GetOtherRoleOptInfo(9).actorId:ToString() .. ' ' .. "
       "FED:GetOtherRoleOptInfo(0).optTime",
       "ok:100 909 5"},
      // A nil value or a nil crop stores nothing; a lone record is no array of ten.
      {"D.otherFeedInfo = nil return D:GetOtherRoleOptInfo(9).actorId:ToString()", "ok:909"},
      {"getmetatable(D)['.set'].otherFeedInfo(nil, FED.otherFeedInfo) return D:GetOtherRoleOptInfo(0).optTime", "ok:100"},
      {"D.otherFeedInfo = G.AxFarmOtherRoleOptInfo()",
       "err:Error in AxSpecialCropData_otherFeedInfo_set (arg 2), expected 'AxFarmOtherRoleOptInfo *' got "
       "'AxFarmOtherRoleOptInfo *'"},
      {"D.otherFeedInfo = FED:GetOtherRoleOptInfo(1)",
       "err:Error in AxSpecialCropData_otherFeedInfo_set (arg 2), expected 'AxFarmOtherRoleOptInfo *' got "
       "'AxFarmOtherRoleOptInfo *'"},
      {"D.otherFeedInfo = 5",
       "err:Error in otherFeedInfo (arg 2), expected 'AxFarmOtherRoleOptInfo [FARM_SPECIALCROP_MAX_FEEDTIME]' got 'number'"},
      {"D.otherFeedInfo = D.otherFeedInfo return D:GetOtherRoleOptInfo(3).actorId:ToString()", "ok:903"},
  });
  // The records whose delete callbacks free lists and texts, owned by the script and collected.
  {
    // These records are made on the heap because the scripts are to own them; after the pushes
    // below nothing here may delete them.
    auto* stolen = new AxFarmStolenAllData();
    stolen->m_LandOutputs.resize(3);
    stolen->m_FarmLands.resize(2);
    auto* log = new AxFarmLogData();
    log->szActor_name = std::string(100, 'x');
    log->Outputs.resize(4);
    auto* set = new AxFarmLogDataSet();
    // Each of the three entries is a full copy of the log with its own text and list, so the set
    // does not depend on the log when either is freed.
    set->m_LogDataVector.resize(3, *log);
    auto* queryer = new AxFarmStatusQueryer();
    for (int i = 0; i < 20; ++i) queryer->push(AxIdType::FromValue(uint64_t(i)));
    auto* list = new AxFarmStatusList();
    list->StatusList.resize(5);
    auto* remould = new EquipAttrRemoldInfo();
    // Texts of this length do not fit the small buffer inside common string classes, so there is
    // real memory for the delete callback to free.
    remould->strRemoldStyle = std::string(64, 's');
    remould->strShowInfo = std::string(64, 'i');
    // The final 1 hands ownership to Lua, whose collector then runs the delete callback of the
    // type given by the slot. Slot and object must match, or the wrong callback would be called.
    ScriptBindPushPointer(L(), stolen, *ScriptBindSlot<AxFarmStolenAllData>(), 1);
    ScriptBindPushPointer(L(), log, *ScriptBindSlot<AxFarmLogData>(), 1);
    ScriptBindPushPointer(L(), set, *ScriptBindSlot<AxFarmLogDataSet>(), 1);
    ScriptBindPushPointer(L(), queryer, *ScriptBindSlot<AxFarmStatusQueryer>(), 1);
    ScriptBindPushPointer(L(), list, *ScriptBindSlot<AxFarmStatusList>(), 1);
    ScriptBindPushPointer(L(), new AxFarmStatus(), *ScriptBindSlot<AxFarmStatus>(), 1);
    ScriptBindPushPointer(L(), remould, *ScriptBindSlot<EquipAttrRemoldInfo>(), 1);
    // The stack holds the last references; emptying it makes the objects unreachable, so the
    // collection that follows can take them.
    lua_settop(L(), 0);
    // A full collection runs the callbacks now. There is nothing to compare afterwards: a double
    // or mismatched delete would show as a crash or in a memory checker, and the C++ pointers must
    // not be used from here on.
    lua_gc(L(), LUA_GCCOLLECT, 0);
  }
  // The same path from the script's side: the record is made, given a long text, dropped and
  // collected within one chunk, and the call still has to return normally.
  EXPECT_EQ(Eval("local d = G.AxFarmLogData() d.szActor_name = string.rep('n', 300) d = nil collectgarbage() return 1"), "ok:1");
}

}  // namespace mall_soul_tables_test
