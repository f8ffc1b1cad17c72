// The sign-up records, the auction entries and rules and the boss pages as scripts use them on the
// script test world's host: the registered names and prototypes against the committed list, the
// sign-up item's five forms and its owned text, tables read by copy with unsigned positions, the
// request data in the next request's bytes, the marriage readers over whole dynamic records, the
// auction rules of table 208 and the requests as they go out, the boss pages of table 209 with
// their throttle, their query and the server's states.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/ServerActivityHandlers.h"
#include "GameSource/ZQGameLib/items/AxAuction.h"
#include "GameSource/ZQGameLib/session/AxBossIndicatorSupport.h"
#include "GameSource/ZQGameLib/session/SignupSystem.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lua.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ServerClockSupport.h"
#include "zqproto.h"

namespace gamescriptsignupauctionboss {

using namespace scriptworld;
using bindingtest::Bytes;

// Module functions and constructors under their Lua names; a dispatcher lists its prototypes in
// the order of its failure message.
const std::vector<std::vector<const char*>> kFunctions = {
    {"SignupDataItem", "SignupDataItem()", "SignupDataItem(int,int)", "SignupDataItem(int,AxIdType)",
     "SignupDataItem(int,char const *)", "SignupDataItem(SignupDataItem const &)"},
    {"SignupDataItem_Default", "SignupDataItem::Default()"},
    {"SignupInstData_Default", "SignupInstData::Default()"},
    {"DynaDataMarriageSignUp", "DynaDataMarriageSignUp(SIGNUP_DYNA const &)"},
    {"DynaDataMarriageBeSpoke", "DynaDataMarriageBeSpoke(SIGNUP_DYNA const &)"},
    {"AxBidInstance", "AxBidInstance()"},
    {"AxAuctionConfig", "AxAuctionConfig()"},
    {"AxAuctionSell", "AxAuctionSell(client_id_type,unsigned int,unsigned int,unsigned char,double,double)"},
    {"AxAuctionBid", "AxAuctionBid(AxIdType,double)"},
    {"AxAuctionSellingCancel", "AxAuctionSellingCancel(AxIdType)"},
    {"AxAuctionBrowseSearch",
     "AxAuctionBrowseSearch(int,int,int,std::string,std::string,int,int,bool,int,int,unsigned char,bool)"},
    {"AxAuctionRefreshBiddingList", "AxAuctionRefreshBiddingList(unsigned char,bool)"},
    {"AxAuctionRefreshSellingList", "AxAuctionRefreshSellingList(unsigned char,bool)"},
    {"AxAuctionSellingPaidVerify", "AxAuctionSellingPaidVerify(AxIdType)"},
    {"AxBossInfo", "AxBossInfo::AxBossInfo()"},
    {"AxRefreshBossInfoByPage", "AxRefreshBossInfoByPage(char const *)"},
};

// Methods and attribute setters as "Class.member".
const std::vector<std::vector<const char*>> kMembers = {
    {"SignupDataItem.GetType", "GetType(SignupDataItem const *)"},
    {"SignupDataItem.GetKey", "GetKey(SignupDataItem const *)"},
    {"SignupDataItem.GetInt", "GetInt(SignupDataItem const *)"},
    {"SignupDataItem.GetU64", "GetU64(SignupDataItem const *)"},
    {"SignupDataItem.GetString", "GetString(SignupDataItem const *)"},
    {"SignupDataTable.GetRowCount", "GetRowCount(SignupDataTable const *)"},
    {"SignupDataTable.GetColCount", "GetColCount(SignupDataTable const *,unsigned int)"},
    {"SignupDataTable.GetItem", "GetItem(SignupDataTable const *,unsigned int,unsigned int)"},
    {"SignupDataTable.SetItem", "SetItem(SignupDataTable *,unsigned int,unsigned int,SignupDataItem const &)"},
    {"SignupDynaData.m_Data", "m_Data(SignupDynaData *,SIGNUP_REQ_DYNA_DATA const &)"},
    {"SignupDynaData.SetMarriageSignupDynData", "SetMarriageSignupDynData(SignupDynaData *,int,int)"},
    {"SignupDynaData.SetFireWarSignupDynData", "SetFireWarSignupDynData(SignupDynaData *,int)"},
    {"SignupDynaData.Clear", "Clear(SignupDynaData *)"},
    {"DynaDataMarriageSignUp.IsValid", "IsValid(DynaDataMarriageSignUp const *)"},
    {"DynaDataMarriageSignUp.GetFemaleRid", "GetFemaleRid(DynaDataMarriageSignUp const *)"},
    {"DynaDataMarriageSignUp.GetFemaleName", "GetFemaleName(DynaDataMarriageSignUp const *)"},
    {"DynaDataMarriageSignUp.GetFemaleFamilyName", "GetFemaleFamilyName(DynaDataMarriageSignUp const *)"},
    {"DynaDataMarriageSignUp.UpdateAvator", "UpdateAvator(DynaDataMarriageSignUp const *,char const *)"},
    {"DynaDataMarriageBeSpoke.IsValid", "IsValid(DynaDataMarriageBeSpoke const *)"},
    {"DynaDataMarriageBeSpoke.GetFemaleRid", "GetFemaleRid(DynaDataMarriageBeSpoke const *)"},
    {"DynaDataMarriageBeSpoke.GetFemaleName", "GetFemaleName(DynaDataMarriageBeSpoke const *)"},
    {"DynaDataMarriageBeSpoke.GetFemaleFamilyName", "GetFemaleFamilyName(DynaDataMarriageBeSpoke const *)"},
    {"DynaDataMarriageBeSpoke.GetFemaleCharm", "GetFemaleCharm(DynaDataMarriageBeSpoke const *)"},
    {"DynaDataMarriageBeSpoke.UpdateAvator", "UpdateAvator(DynaDataMarriageBeSpoke const *,char const *)"},
    {"SignupInstData.SetData", "SetData(SignupInstData *,SIGNUP_INST_RSP const &)"},
    {"SignupInstData.GetSignUpState", "GetSignUpState(SignupInstData const *)"},
    {"SignupInstData.Clear", "Clear(SignupInstData *)"},
    {"AxBidInstance.InstanceId", "InstanceId(AxBidInstance *,AxIdType const &)"},
    {"AxBidInstance.FinishedTime", "FinishedTime(AxBidInstance *,unsigned int)"},
    {"AxBidInstance.ItemId", "ItemId(AxBidInstance *,client_id_type)"},
    {"AxBidInstance.GetMinBid", "GetMinBid(AxBidInstance const *)"},
    {"AxBidInstance.GetLastingTime", "GetLastingTime(AxBidInstance const *)"},
    {"AxAuctionConfig.GetDuration", "GetDuration(AxAuctionConfig const *,int)"},
    {"AxAuctionConfig.GetBail", "GetBail(AxAuctionConfig const *,double)"},
    {"AxBossInfo.refreshTime", "refreshTime(AxBossInfo *,unsigned int)"},
    {"AxBossInfo.pathListString", "pathListString(AxBossInfo *,std::string const &)"},
};

// Compares both ways a script can reach the module, the free functions and constructors and then
// the class members, with the two lists above. The prototype strings belong to the comparison, so
// a changed parameter type has to be entered in the list along with a changed name.
TEST(GameScriptSignupAuctionBossList, TheRegisteredTableHoldsTheCommittedNamesAndPrototypes) {
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  bindingtest::ExpectListed(kMembers, bindingtest::RegisteredMembers());
}

using Case = bindingtest::LuaCase;

// Shared fixture: a script world with the GameScript module opened in its Lua state, the module's
// short name G and the helper Id. Tests hand Lua snippets to Check with the expected outcome,
// where "ok:" precedes the returned value and "err:" the error text. The auction and boss fixtures
// below add their tables to it.
class GameScriptRecords : public ::testing::Test, protected bindingtest::HostCalls {
protected:
  using bindingtest::HostCalls::Run;  // not the test's own Run
  void SetUp() override {
    // The sign-up system, the auction support, the auction rules and the boss pages are
    // process-wide singletons that outlive a test, so what an earlier test left in them has to go
    // before this one reads them.
    Reset();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    // Drops whatever opening the module left on the Lua stack, so the tests start from an empty
    // one.
    lua_settop(L(), 0);
    // Id splits a Lua number into the high and low 32 bits that AxIdType takes: 4294967298 becomes
    // 1 and 2. Lua numbers are doubles here, so it is exact only up to 2^53, and larger ids have
    // to reach a script another way.
    Run("G = GameScript\n"
        "function Id(v) return G.AxIdType(math.floor(v / 4294967296), v % 4294967296) end");
  }
  // Runs while the world member still exists, since members are destroyed after TearDown, and
  // leaves the singletons empty for the next test in the process.
  void TearDown() override { Reset(); }
  static void Reset() {
    GetSignupSystem()->OnLeaveWorld();
    AxAuctionSupport::Instance().Reset();
    AxAuctionConfig::ResetRules();
    AxBossIndicatorSupport::Instance().Reset();
  }
  // The one message sent since the last Clear: its id and its first n bytes.
  std::pair<int, Bytes> Sent(size_t n) {
    // Takes a copy and then clears the record, so reading also consumes: each call sees only what
    // was sent since the one before.
    const auto sent = world.net.Sent();
    world.net.Clear();
    // When the number of messages is not one, the id is the negated count, 0 for none or -2 for
    // two, with an empty body. No request id matches that, and the failure output shows how many
    // went out.
    if (sent.size() != 1u) return {-int(sent.size()), {}};
    const Bytes& body = sent[0].body;
    // The min keeps the copy inside a body shorter than n. The caller then sees fewer bytes than
    // it asked for and fails on the size or the comparison.
    return {sent[0].id, Bytes(body.begin(), body.begin() + std::ptrdiff_t(std::min(n, body.size())))};
  }

  ScriptTestWorld world{{"FireEvent"}};
};

// ---- sign-ups

TEST_F(GameScriptRecords, SignupItemsTakeTheirFormByArgumentsAndOwnTheirTexts) {
  // The whole error text is compared, so the order of the prototypes counts too; it is the order
  // of the first row of kFunctions.
  const std::string overloads =
      "err:Wrong arguments for overloaded function 'new_SignupDataItem'\n  Possible C/C++ prototypes are:\n"
      "    SignupDataItem()\n    SignupDataItem(int,int)\n    SignupDataItem(int,AxIdType)\n"
      "    SignupDataItem(int,char const *)\n    SignupDataItem(SignupDataItem const &)\n";
  // Ends in an open Lua expression, so a case can append another read such as " .. ' ' ..
  // i:GetInt()". The tostring turns a missing text into "nil", where joining it directly would
  // raise an error.
  const std::string kinds = "local i = %s return i:GetType() .. ' ' .. i:GetKey() .. ' ' .. tostring(i:GetString())";
  const auto kind = [&](const std::string& make) {
    std::string code = kinds;
    return code.replace(code.find("%s"), 2, make);
  };
  // The form follows from what the second argument can convert to. The string '12' passes as a
  // number and gives type 1 with the value 12, while 'abc' does not and gives the text type 3. A
  // nil is taken as a null text and leaves type 0 but keeps the key 3. An embedded zero ends the
  // text, so 'ab\0cd' is stored as "ab".
  Check({
      {kind("G.SignupDataItem()"), "ok:0 0 nil"},
      {kind("G.SignupDataItem(5, '12')") + " .. ' ' .. i:GetInt()", "ok:1 5 nil 12"},
      {kind("G.SignupDataItem(5, 'abc')"), "ok:3 5 abc"},
      {kind("G.SignupDataItem(3, nil)"), "ok:0 3 nil"},
      {kind("G.SignupDataItem(7, Id(4294967298))") + " .. ' ' .. i:GetU64():ToString()", "ok:2 7 nil 4294967298"},
      {kind("G.SignupDataItem(G.SignupDataItem(2, 'ab\\0cd'))"), "ok:3 2 ab"},
      {kind("G.SignupDataItem(G.SignupDataItem(4, -9))") + " .. ' ' .. i:GetInt()", "ok:1 4 nil -9"},
      {kind("G.SignupDataItem_Default()"), "ok:0 0 nil"},
      // Anything else is the overload error, an object of another class included.
      {"G.SignupDataItem(G.AxIdType())", overloads},
      {"G.SignupDataItem(1, {})", overloads},
      {"G.SignupDataItem(1, 2, 3)", overloads},
      {"G.SignupDataItem(nil)", overloads},
      // A copy keeps its text when the first is collected.
      {"local a = G.SignupDataItem(2, 'kept') local b = G.SignupDataItem(a) a = nil collectgarbage() "
       "collectgarbage() return b:GetString()",
       "ok:kept"},
      // Member names in count errors, joined names for an object of another class.
      {"G.SignupDataItem():GetType(1)", "err:Error in GetType expected 1..1 args, got 2"},
      {"local f = G.SignupDataItem().GetString return f(G.SignupDynaData())",
       "err:Error in SignupDataItem_GetString (arg 1), expected 'SignupDataItem *' got 'SignupDynaData *'"},
  });
}

TEST_F(GameScriptRecords, SignupTablesAreReadByCopyAtUnsignedPositions) {
  // An out-of-range read gives an empty item of type 0 and an out-of-range write is dropped
  // without growing the table: "0000" is no rows, no columns, type 0 and still no columns after
  // SetItem. Negative positions raise an error, while 4294967295 is a valid unsigned value that is
  // merely out of range. In the last case "x9443" reads as text x, key 9, number 44 and 3 columns,
  // since the write to column 3 of a three-column row had no effect.
  Check({
      {"local t = G.SignupDataTable() local i = t:GetItem(0, 0) t:SetItem(0, 0, G.SignupDataItem(1, 2)) "
       "return t:GetRowCount() .. t:GetColCount(0) .. i:GetType() .. t:GetColCount(0)",
       "ok:0000"},
      {"return G.SignupDataTable():GetColCount(-1)", "err:number must not be negative"},
      {"return G.SignupDataTable():GetItem(0, -1)", "err:number must not be negative"},
      {"G.SignupDataTable():SetItem(-1, 0, G.SignupDataItem())", "err:number must not be negative"},
      {"local t = G.AxSignupGetTestTable() return t:GetColCount(4294967295) .. t:GetItem(4294967295, 0):GetType()",
       "ok:00"},
      // An item read stays when its table is collected; the table keeps its own.
      {"local t = G.AxSignupGetTestTable() local i = t:GetItem(3, 2) t = nil collectgarbage() collectgarbage() "
       "return i:GetString()",
       "ok:Hello World!"},
      {"local t = G.AxSignupGetTestTable() local i = t:GetItem(3, 2) i = nil collectgarbage() "
       "return t:GetItem(3, 2):GetString()",
       "ok:Hello World!"},
      // Replacing a text item, then a number item.
      {"local t = G.AxSignupGetTestTable() t:SetItem(0, 2, G.SignupDataItem(9, 'x')) "
       "t:SetItem(0, 1, G.SignupDataItem(4, 44)) t:SetItem(0, 3, G.SignupDataItem(4, 45)) "
       "return t:GetItem(0, 2):GetString() .. t:GetItem(0, 2):GetKey() .. t:GetItem(0, 1):GetInt() .. t:GetColCount(0)",
       "ok:x9443"},
  });
}

TEST_F(GameScriptRecords, RequestDataGoesOutWithTheNextSignUpAndIsSpent) {
  // What a sign-up carries when no request data is waiting for it: a zero type and two zero
  // values, 12 bytes.
  const Bytes none(12, 0);
  // Three little-endian 32-bit values: the type 3 for marriage data, then 1001 as E9 03 00 00,
  // then 2.
  const Bytes marriage = {3, 0, 0, 0, 0xE9, 3, 0, 0, 2, 0, 0, 0};
  struct Step {
    std::string code;
    int id;
    size_t at;  // the request data in the body
    Bytes data;
  };
  // The order matters, because request data stays with its sign-up id from one step to the next.
  // The second step sends zeros only because the first has spent the data of id 8, and the last
  // sends the cleared record that the step before it set for id 9. In the third step the type
  // becomes 4 and the value 900 is 84 03 00 00, with nothing left of the earlier 7 and 5.
  const Step steps[] = {
      {"local d = G.SignupDynaData() d:SetMarriageSignupDynData(1001, 2) G.AxSignupSetDynaData(8, d) G.AxSignupSign(8)",
       SIGNUP_MSGID_SIGNUP_REQ, 16, marriage},
      {"G.AxSignupSign(8)", SIGNUP_MSGID_SIGNUP_REQ, 16, none},
      // The war funds over marriage data: the wire carries the type's own data alone.
      {"local d = G.SignupDynaData() d:SetMarriageSignupDynData(7, 5) d:SetFireWarSignupDynData(900) "
       "G.AxSignupSetDynaData(9, d) G.AxSignupSignFix(9)",
       SIGNUP_MSGID_FIX_SIGNUP_REQ, 4, {4, 0, 0, 0, 0x84, 3, 0, 0, 0, 0, 0, 0}},
      // m_Data is a copy: read from one record, written to another, the first cleared after.
      {"local a = G.SignupDynaData() a:SetMarriageSignupDynData(1001, 2) local b = G.SignupDynaData() "
       "b.m_Data = a.m_Data a:Clear() G.AxSignupSetDynaData(8, b) G.AxSignupSetDynaData(9, a) G.AxSignupSign(8)",
       SIGNUP_MSGID_SIGNUP_REQ, 16, marriage},
      {"G.AxSignupSignFix(9)", SIGNUP_MSGID_FIX_SIGNUP_REQ, 4, none},
  };
  // Messages sent while the world was set up would otherwise count towards the first step.
  world.net.Clear();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    Run(s.code);
    // The request data sits at byte 16 of a sign-up and at byte 4 of the other request, so the
    // body is read up to the end of its 12 bytes.
    const auto [id, body] = Sent(s.at + 12);
    EXPECT_EQ(id, s.id);
    // Has to stop the test on a short body, because the next line moves an iterator to s.at, which
    // would lie past the end.
    ASSERT_EQ(body.size(), s.at + 12);
    EXPECT_EQ(Bytes(body.begin() + std::ptrdiff_t(s.at), body.end()), s.data);
  }
  // Argument counts and positions include the object itself: the assigned value is argument 2, and
  // a method called with nothing in the brackets reports one argument.
  Check({
      {"G.SignupDynaData().m_Data = G.AxIdType()",
       "err:Error in SignupDynaData_m_Data_set (arg 2), expected 'SIGNUP_REQ_DYNA_DATA *' got 'AxIdType *'"},
      {"return type(G.SignupDynaData().m_Data)", "ok:userdata"},
      {"G.SignupDynaData():SetFireWarSignupDynData()", "err:Error in SetFireWarSignupDynData expected 2..2 args, got 1"},
  });
}

// A SIGNUP_DYNA: valid, of the kind, the bride's id, a name and a family name that fill their
// fields without a terminator, the leading charm.
SIGNUP_DYNA Dyna(uint8_t valid, int32_t kind) {
  // The fields are placed by byte offset and the record is packed: the kind starts at byte 1 and
  // the id at byte 5, without padding. The name takes bytes 17 to 48, the family name 53 to 68 and
  // the charm starts at 677.
  HostRecordBuilder b(sizeof(SIGNUP_DYNA));
  b.Put<uint8_t>(0, valid).Put<int32_t>(1, kind).Put<uint64_t>(5, 0x0001000000000ABCull);
  b.Text(17, std::string(32, 'n'), 32).Text(53, std::string(16, 'f'), 16).Put<int32_t>(677, 99);
  SIGNUP_DYNA dyna;
  std::memcpy(&dyna, b.Bytes().data(), sizeof dyna);
  return dyna;
}

// Each reader accepts one kind only: DynaDataMarriageSignUp wants kind 2 and
// DynaDataMarriageBeSpoke kind 1, both with the valid byte set. A record that fails either test
// reads as id 0, empty names and charm 0, never as the bytes it holds.
TEST_F(GameScriptRecords, MarriageReadersCheckValidityAndKindAndReadNamesWithinTheirFields) {
  SIGNUP_DYNA signUp = Dyna(1, 2), bespoke = Dyna(1, 1), invalid = Dyna(0, 2);
  Give("signUp", signUp);
  Give("bespoke", bespoke);
  Give("invalid", invalid);
  // The expected texts are as long as their fields, 32 and 16 characters, so a read that drops the
  // last character or runs on into the next bytes is caught.
  const std::string name(32, 'n'), family(16, 'f');
  const std::string read = "return tostring(r:IsValid()) .. ' ' .. r:GetFemaleRid():ToString() .. ' [' .. "
                           "r:GetFemaleName() .. '] [' .. r:GetFemaleFamilyName() .. ']'";
  // The id 0x0001000000000ABC needs more than 32 bits and is compared as decimal text,
  // 281474976713404. UpdateAvator is called on an invalid and on a valid record to show that
  // neither raises an error; the "nil" comes from the snippet returning nothing.
  Check({
      {"local r = G.DynaDataMarriageSignUp(signUp) " + read,
       "ok:true " + std::to_string(0x0001000000000ABCull) + " [" + name + "] [" + family + "]"},
      {"local r = G.DynaDataMarriageBeSpoke(signUp) " + read + " .. r:GetFemaleCharm()", "ok:false 0 [] []0"},
      {"local r = G.DynaDataMarriageBeSpoke(bespoke) return tostring(r:IsValid()) .. r:GetFemaleCharm()", "ok:true99"},
      {"local r = G.DynaDataMarriageSignUp(bespoke) return tostring(r:IsValid())", "ok:false"},
      {"local r = G.DynaDataMarriageSignUp(invalid) " + read, "ok:false 0 [] []"},
      {"G.DynaDataMarriageSignUp(invalid):UpdateAvator('x') G.DynaDataMarriageSignUp(signUp):UpdateAvator('x')",
       "ok:nil"},
      {"G.DynaDataMarriageSignUp()", "err:Error in DynaDataMarriageSignUp expected 1..1 args, got 0"},
      {"G.DynaDataMarriageBeSpoke(G.AxIdType())",
       "err:Error in new_DynaDataMarriageBeSpoke (arg 1), expected 'SIGNUP_DYNA *' got 'AxIdType *'"},
  });
  // The reader holds its own copy.
  Run("held = G.DynaDataMarriageSignUp(signUp)");
  // Overwrites the host's record with an invalid one after the reader was made. A reader that only
  // pointed at the record would now answer false.
  signUp = Dyna(0, 0);
  EXPECT_EQ(LuaEvalOn(L(), "return tostring(held:IsValid())"), "ok:true");
}

// A SIGNUP_INST_RSP body (701 bytes) of a result, a configuration, a state and a sign-up record.
HostRecordBuilder InstReply(int32_t result, int32_t id, int32_t state) {
  // The record is valid and of kind 2, so of the two marriage readers only the sign-up one accepts
  // it. It starts at byte 20 and its charm ends 681 bytes later, which is exactly the end of the
  // 701-byte reply.
  const SIGNUP_DYNA dyna = Dyna(1, 2);
  HostRecordBuilder b(sizeof(SIGNUP_INST_RSP));
  b.Put<int32_t>(0, result).Put<int32_t>(4, id).Put<int32_t>(8, state).Raw(20, &dyna, sizeof dyna);
  return b;
}

TEST_F(GameScriptRecords, InstanceDataIsSetFromTheReplyAndOnlyASuccessfulReplyReachesTheSystem) {
  // InstReply places its fields by fixed offsets, so a change to the structure should stop the
  // build here and not shift the fields unnoticed.
  static_assert(sizeof(SIGNUP_INST_RSP) == 701);
  SIGNUP_INST_RSP rsp;
  std::memcpy(&rsp, InstReply(0, 8, 1).Bytes().data(), sizeof rsp);
  Give("rsp", rsp);
  const std::string read = "return i:GetSignUpState() .. ' ' .. tostring(i:GetMarriageSignUpData():IsValid()) .. ' ' .. "
                           "tostring(i:GetMarriageSignUpBeSpoke():IsValid())";
  // SetData fills only the script's own object. The last case asks the system for id 8 and still
  // gets an empty instance, which is the starting point for the delivered reply below.
  Check({
      {"local i = G.SignupInstData() i:SetData(rsp) " + read, "ok:1 true false"},
      {"local i = G.SignupInstData() i:SetData(rsp) i:Clear() " + read, "ok:0 false false"},
      {"local i = G.SignupInstData_Default() " + read, "ok:0 false false"},
      {"local i = G.AxSignupGetInst(8) " + read, "ok:0 false false"},
  });
  // Leaves only the events of the replies that follow for the counts below.
  world.scripts.Recorder().Clear();
  InstReply(0, 8, 1).Deliver(&On_SIGNUP_MSGID_SIGNUP_INST_RSP);
  EXPECT_EQ(world.scripts.Events("SignupInstChangedEvent").size(), 1u);
  Check({{"local i = G.AxSignupGetInst(8) " + read, "ok:1 true false"}});
  // A failed reply leaves the entry as it was and tells no script.
  InstReply(5, 8, 0).Deliver(&On_SIGNUP_MSGID_SIGNUP_INST_RSP);
  Check({{"local i = G.AxSignupGetInst(8) " + read, "ok:1 true false"}});
  // The recorder was not cleared in between, so the count of 1 is still the event of the
  // successful reply.
  EXPECT_EQ(world.scripts.Events("SignupInstChangedEvent").size(), 1u);
}

// ---- auctions

class GameScriptAuctionRules : public GameScriptRecords {
protected:
  static constexpr uint64_t kNpc = 0x0002000000000999ull;
  // Stores one rules record of nine consecutive 32-bit values. A test has to call it before its
  // scripts ask for a duration, fee or bid, because Reset clears the rules before every test.
  void LoadRules() {
    auto w = tabletest::StoredTables::Writer<AxAuctionConfigTable>();
    const size_t r = w.AddRecord();
    const int32_t rules[9] = {12, 48, 100, 50, 500, 10, 200, 5, 500};
    for (size_t i = 0; i < 9; ++i) w.PutI32(r, uint32_t(4 * i), rules[i]);
    world.tables.Load<AxAuctionConfigTable>(w);
  }
};

TEST_F(GameScriptAuctionRules, BidsFeesAndDurationsFollowTheRulesRecord) {
  // Holds the server time at 1000, so a finish time of 1010 has 10 seconds left and one of 1000
  // has none.
  ServerClock clock(1000);
  LoadRules();
  const std::string bid = "local b = G.AxBidInstance() b.BaseBid = 100 ";
  // Rates count in ten-thousandths. Without a bid the minimum is the base bid; after a bid of 101
  // it is 101 plus 5 %, 106.05, rounded up to 107, and a fixed price of 103 caps the 105 that
  // follows a bid of 100. Bail is 1 % rounded down but at least 50: 5050 gives 50. The deal fee is
  // 5 % rounded up, so 1001 gives 51. The cancel fee is 2 % rounded up but at least 5: 100 gives 5
  // and 1001 gives 21. Durations double from 12 up to 48.
  Check({
      {bid + "return b:GetMinBid()", "ok:100"},
      {bid + "b.CurrentBid = 100 return b:GetMinBid()", "ok:105"},
      {bid + "b.CurrentBid = 100 b.FixedPrice = 103 return b:GetMinBid()", "ok:103"},
      {bid + "b.CurrentBid = 101 b.FixedPrice = 200 return b:GetMinBid()", "ok:107"},
      {"local b = G.AxBidInstance() b.FinishedTime = 1010 return b:GetLastingTime()", "ok:10"},
      {"local b = G.AxBidInstance() b.FinishedTime = 1000 return b:GetLastingTime()", "ok:0"},
      {"local b = G.AxBidInstance() b.FinishedTime = 4294967295 return b.FinishedTime", "ok:4294967295"},
      {"local b = G.AxBidInstance() b.ItemId = -1", "err:number must not be negative"},
      {"local c = G.AxAuctionConfig() return c:GetDurationTypes() .. ' ' .. c:GetDuration(0) .. ' ' .. "
       "c:GetDuration(1) .. ' ' .. c:GetDuration(2) .. ' ' .. c:GetDuration(3) .. ' ' .. c:GetDuration(-1)",
       "ok:3 12 24 48 0 0"},
      {"local c = G.AxAuctionConfig() return c:GetBail(1000) .. ' ' .. c:GetBail(100000) .. ' ' .. c:GetBail(5050)",
       "ok:50 1000 50"},
      {"local c = G.AxAuctionConfig() return c:GetDealFee(1000) .. ' ' .. c:GetDealFee(1001) .. ' ' .. "
       "c:GetCancelFee(100) .. ' ' .. c:GetCancelFee(1001)",
       "ok:50 51 5 21"},
      {"local c = G.AxAuctionConfig() return c:GetMinBid(80) .. ' ' .. c:GetMinBid(81)", "ok:84 86"},
  });
}

TEST_F(GameScriptAuctionRules, TheRequestsGoOutByteForByte) {
  itemtest::ItemWorld items;
  GeBagInfoData* bag = new GeBagInfoData();
  // Registers the bag under category 6 and the player's id, where the sell request finds the item.
  // The last line of the test takes it out again, because the storage is shared and would carry
  // the entry into later tests.
  GetDataStorage()->Add(6, kSelf, bag);
  ZQItem* item = items.Add(0xABCDEF01ull, GeBagInfoData::ToSlot(GeBagInfoData::kGoods, 2));
  // The handle is read through this pointer on the next line, so a failed add has to end the test
  // here.
  ASSERT_NE(item, nullptr);
  // Scripts name an item by its handle, while the request carries its 64-bit id 0xABCDEF01
  // together with container and slot.
  const std::string handle = std::to_string(item->GetHandle());
  AxAuctionSupport::Instance().SetNpcId(kNpc);
  // Level 40 and career 3 are what the last search step turns into filters when it asks for usable
  // goods only.
  world.Base().SetLevel(40);
  world.Base().SetCareer(3);
  // Writes a value as little-endian bytes of the given width: le(1234, 8) is D2 04 followed by six
  // zeros.
  const auto le = [](uint64_t v, int width) {
    Bytes b(static_cast<size_t>(width), 0);
    for (int i = 0; i < width; ++i) b[size_t(i)] = uint8_t(v >> (8 * i));
    return b;
  };
  using bindingtest::Cat;
  // Every request in the steps begins with these eight bytes, the NPC id set in the auction
  // support above.
  const Bytes npc = le(kNpc, 8);
  const uint64_t listing = 0x0011223344556677ull;  // exact in a Lua number
  // The query: start 40, the filter count, the filters from 13, then ascending and the sort at 468.
  const auto query = [&](uint8_t filters, const Bytes& data) {
    // Eight bytes of NPC id, four of start position and one of filter count put the first filter
    // at byte 13.
    Bytes b = Cat(Cat(npc, le(40, 4)), {filters});
    b = Cat(b, data);
    // Pads with zeros up to byte 468, so the comparison also requires unused filter space to be
    // zero. A filter takes 65 bytes, one for its kind and 64 of data, and 13 + 7 * 65 = 468 leaves
    // room for seven.
    b.resize(468, 0);
    return Cat(b, {1, 3});
  };
  // As the search's first three arguments this value adds no filter: with empty names and no
  // levels the query goes out with a filter count of 0.
  const std::string any = "268435455";
  std::string owner;
  // Two bytes per character, written as escapes so that the encoding the source is read in cannot
  // change them. Twenty make 40 bytes, of which the query keeps 30.
  for (int i = 0; i < 20; ++i) owner += "\xC4\xAB";  // 墨
  struct Step {
    std::string code;
    int id;
    Bytes bytes;
  };
  // Prices lose their fraction, they are not rounded: 5000.99 goes out as 5000 and 1234.99 as
  // 1234. The sell request carries its last argument, 5000, ahead of the 1000, and ends with the
  // two counts 5 and 2. In the last step the 5 and 6 add no filters because the first argument is
  // open, and the 56 zeros fill the level filter up to its 65 bytes before the career filter
  // starts.
  const Step steps[] = {
      {"return G.AxAuctionSell(" + handle + ", 5, 2, 24, 1000.9, 5000.99)", auction_wire::kSellReq,
       // The goods bag is the server's container 4.
       Cat(Cat(Cat(Cat(npc, {4}), le(2, 4)), Cat(le(0xABCDEF01ull, 8), {24})),
           Cat(Cat(le(5000, 8), le(1000, 8)), Cat(le(5, 4), le(2, 4))))},
      {"return G.AxAuctionBid(Id(" + std::to_string(listing) + "), 1234.99)", auction_wire::kBidReq,
       Cat(Cat(npc, le(listing, 8)), le(1234, 8))},
      {"return G.AxAuctionSellingCancel(Id(" + std::to_string(listing) + "))", auction_wire::kCancelReq,
       Cat(npc, le(listing, 8))},
      {"return G.AxAuctionRefreshBiddingList(3, true)", auction_wire::kBidListReq,
       Cat(Cat(Cat(npc, le(3, 4)), {1}), Bytes(8, 0))},
      {"return G.AxAuctionRefreshSellingList(7, false)", auction_wire::kSelfBidReq,
       Cat(Cat(Cat(npc, le(7, 4)), {0}), Bytes(8, 0))},
      {"return G.AxAuctionBrowseSearch(" + any + ", " + any + ", " + any + ", '', '', 0, 0, false, 0, 40, 3, true)",
       auction_wire::kQueryReq, query(0, {})},
      // An owner name of twenty double-byte characters is cut to fifteen, not into the sixteenth.
      {"return G.AxAuctionBrowseSearch(" + any + ", " + any + ", " + any + ", '" + owner + "', '', 0, 0, false, 0, 40, 3, true)",
       auction_wire::kQueryReq, query(1, Cat({uint8_t(auction_wire::kFilterOwner)}, Bytes(owner.begin(), owner.begin() + 30)))},
      // Usable only at level 40, asked up to 60: the level lowered, then the career.
      {"return G.AxAuctionBrowseSearch(" + any + ", 5, 6, '', '', 0, 60, true, 0, 40, 3, true)",
       auction_wire::kQueryReq,
       query(2, Cat(Cat(Cat({uint8_t(auction_wire::kFilterLevel)}, le(0, 4)), le(40, 4)),
                    Cat(Bytes(56, 0), Cat({uint8_t(auction_wire::kFilterCareer)}, le(3, 4)))))},
  };
  world.net.Clear();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    EXPECT_EQ(LuaEvalOn(L(), s.code), "ok:true");
    // Cuts the body to the expected length, so a step checks the leading bytes and the id.
    // Anything a message carries behind them is not compared.
    const auto [id, body] = Sent(s.bytes.size());
    EXPECT_EQ(id, s.id);
    EXPECT_EQ(body, s.bytes);
  }
  // Refused before anything is sent.
  Check({
      {"return G.AxAuctionSell(" + handle + ", -1, 2, 24, 1, 0)", "err:number must not be negative"},
      {"return G.AxAuctionSell(" + handle + ", 1, 2, -24, 1, 0)", "err:number must not be negative"},
      {"return G.AxAuctionSell(12345, 1, 1, 12, 10, 0)", "ok:false"},
      {"return G.AxAuctionRefreshBiddingList(-1, true)", "err:number must not be negative"},
      {"return G.AxAuctionSellingPaidVerify(Id(" + std::to_string(listing) + "))", "ok:false"},
  });
  // Covers all the refused calls at once, whether they raised an error for a negative number or
  // returned false for an unknown item or listing.
  EXPECT_TRUE(world.net.Sent().empty());
  world.Leave();
  // Once the player has left the world, the same usable-goods search returns false without an
  // error and sends nothing.
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxAuctionBrowseSearch(1, 2, 3, '', '', 0, 60, true, 0, 0, 0, true)"), "ok:false");
  EXPECT_TRUE(world.net.Sent().empty());
  GetDataStorage()->GetCategory(6)->Remove(kSelf);
}

TEST_F(GameScriptAuctionRules, APaidSaleLeavesTheSellingListOnlyOnceItsTimeHasRunOut) {
  ServerClock clock(1000);
  const uint64_t listing = 0x0003000000000007ull;
  // The selling list's page: ret, total, start, count, then the listing, ten seconds left.
  HostRecordBuilder page(auction_wire::kPageSize);
  // Total and count are both 1, so the page holds a single listing. The result at byte 0 is not
  // written here.
  page.Put<uint32_t>(4, 1).Put<uint32_t>(12, 1);
  page.Put<uint64_t>(auction_wire::kPageAt + auction_wire::kObjGuid, listing)
      .Put<uint8_t>(auction_wire::kPageAt + auction_wire::kObjState, auction_wire::kStateSelling)
      .Put<uint32_t>(auction_wire::kPageAt + auction_wire::kObjLeftTime, 10);
  // The reply gives the time left, not an end time, so it has to arrive while the clock stands at
  // 1000: ten seconds then make the listing end at 1010.
  AxAuctionSupport::Instance().OnSelfBidRsp(NetMsgBody(page.Bytes().data(), int(page.Size())));
  // Lua evaluates the joined parts from left to right, so the size is that of the list after the
  // verification.
  const std::string verify = "return tostring(G.AxAuctionSellingPaidVerify(Id(" + std::to_string(listing) +
                             "))) .. ' ' .. G.AxAuctionGetSellingList():size()";
  // Drops events raised by the arriving page, which leaves only those of the verifications to
  // count.
  world.scripts.Recorder().Clear();
  Check({{verify, "ok:false 1"}});
  // Exactly the end time, to show that a listing with zero seconds left already counts as run out.
  clock.Set(1010);
  // The second call no longer finds the listing and returns false.
  Check({{verify, "ok:true 0"}, {verify, "ok:false 0"}});
  const auto paid = world.scripts.Events("AuctionSellingPaid");
  // Three verifications were made, and only the one that removed the listing fired the event.
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].args.size(), 2u);
}

// ---- bosses

class GameScriptBossPages : public GameScriptRecords {
protected:
  static constexpr int32_t kPathA = 7, kPathB = 8, kMapA = 1001, kMapB = 2002;
  // Page "A": 70 field bosses 1000.. (1000 named by the NPC table, standing at path row 7); a row
  // of monster 0; page "B": the fort boss 5000 at path row 8, on a map the map table lacks.
  void LoadTables() {
    // Columns are written by byte offset: the monster at 0, the kind at 4, the path row at 20 and
    // the page name at 24. Kind 1 is a field boss and kind 2 a fort boss, the same values the
    // query and the state replies use.
    auto w = tabletest::StoredTables::Writer<AxBossIndicatorTable>();
    const auto boss = [&](int32_t monster, int32_t kind, int32_t path, const char* page) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, monster);
      w.PutI32(r, 4, kind);
      w.PutI32(r, 20, path);
      w.PutText(r, 24, page);
    };
    boss(1000, 1, kPathA, "A");
    // These 69 bosses have path row 0, which leads to no position, and no row in the NPC table.
    // With monster 1000 the page has 70 bosses, more than the 64 one query can hold.
    for (int32_t i = 1; i < 70; ++i) boss(1000 + i, 1, 0, "A");
    // The row without a monster must not become a boss: page A is expected to have 70 entries, not
    // 71.
    boss(0, 1, kPathA, "A");
    boss(5000, 2, kPathB, "B");
    world.tables.Load<AxBossIndicatorTable>(w);
    auto npcs = tabletest::StoredTables::Writer<GeNPCInfoTable>();
    const size_t n = npcs.AddRecord();
    npcs.PutI32(n, 0, 1000);
    npcs.PutText(n, 4, "Boss");
    world.tables.Load<GeNPCInfoTable>(npcs);
    auto paths = tabletest::StoredTables::Writer<GePathListTable>();
    // Both path rows stand at the same raw position, 4200 and 4000, so the two links below differ
    // only in map name and row number.
    for (const auto& [id, map] : {std::pair{kPathA, kMapA}, std::pair{kPathB, kMapB}}) {
      const size_t r = paths.AddRecord();
      paths.PutI32(r, 0, id);
      paths.PutI32(r, 16, map);
      paths.PutI32(r, 20, 4200);
      paths.PutI32(r, 24, 4000);
    }
    world.tables.Load<GePathListTable>(paths);
    auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
    const size_t m = maps.AddRecord();
    maps.PutI32(m, 0, kMapA);
    maps.PutText(m, 24, "River");
    world.tables.Load<AxMapInfoTable>(maps);
  }
  // A state reply of the entries (kind, the 13 view bytes, the monster) and the count.
  struct Entry {
    // On the wire an entry is 22 bytes: the kind, 13 view bytes whose meaning depends on the kind,
    // and the monster as 64 bits.
    uint8_t kind;
    std::vector<uint8_t> view;
    int64_t monster;
  };
  // The default size of 1409 is the count byte plus 64 entries of 22 bytes. A smaller size makes a
  // reply that ends after its last entry, whatever its count byte claims.
  static HostRecordBuilder StateReply(uint8_t count, const std::vector<Entry>& entries, size_t size = 1409) {
    HostRecordBuilder b(size);
    b.Put<uint8_t>(0, count);
    for (size_t i = 0; i < entries.size(); ++i) {
      const size_t at = 1 + 22 * i;
      b.Put<uint8_t>(at, entries[i].kind).Raw(at + 1, entries[i].view.data(), entries[i].view.size());
      b.Put<int64_t>(at + 14, entries[i].monster);
    }
    return b.Resize(size);
  }
  // Builds the Lua that reads one boss as "status refreshTime currentHPRate". The index counts
  // from 0, so index 1 of page A is monster 1001.
  static std::string State(const std::string& page, int index) {
    return "local b = G.AxGetBossInfoByPage('" + page + "')[" + std::to_string(index) +
           "] return b.status .. ' ' .. b.refreshTime .. ' ' .. b.currentHPRate";
  }
};

TEST_F(GameScriptBossPages, PagesAreBuiltOnceTheTableIsThereWithPositionsInTheirUnitsAndLinksInCells) {
  // Asked before any table is loaded, the page is empty and the refresh is refused. The same page
  // has 70 bosses after LoadTables, so the empty answer must not be remembered.
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxGetBossInfoByPage('A'):size() .. tostring(G.AxRefreshBossInfoByPage('A'))"),
            "ok:0false");
  LoadTables();
  // The position shows the cells 40 and 38, not the raw 4200 and 4000. Its comma is escaped with a
  // backslash because plain commas separate the parts of the tag.
  const std::string link = AxConvertLinkTags("<NPC,River(40\\,38),7>");
  const std::string fortLink = AxConvertLinkTags("<NPC,(40\\,38),8>");
  // A boss without a path row has map 0, position 0 and no link at all. The boss on the unknown
  // map keeps its map id 2002 and its position, and its link merely lacks the map name.
  Check({
      {"return G.AxGetBossInfoByPage('A'):size() .. ' ' .. G.AxGetBossInfoByPage('B'):size()", "ok:70 1"},
      {"local b = G.AxGetBossInfoByPage('A')[0] return b.monsterId .. ' ' .. b.monsterName .. ' ' .. b.mapId .. ' ' .. "
       "b.posX .. ' ' .. b.posY .. ' ' .. b.refreshType",
       "ok:1000 Boss 1001 4200 4000 1"},
      {"return G.AxGetBossInfoByPage('A')[0].pathListString", "ok:" + link},
      {"local b = G.AxGetBossInfoByPage('A')[1] return b.mapId .. ' ' .. b.posX .. ' [' .. b.pathListString .. ']'",
       "ok:0 0 []"},
      {"local b = G.AxGetBossInfoByPage('B')[0] return b.mapId .. ' ' .. b.posX .. ' ' .. b.pathListString",
       "ok:2002 4200 " + fortLink},
      {"local b = G.AxBossInfo() return b.monsterId .. b.status .. b.refreshTime .. '[' .. b.pathListString .. ']'",
       "ok:000[]"},
      {"local b = G.AxBossInfo() b.refreshTime = 4294967295 return b.refreshTime", "ok:4294967295"},
      {"local b = G.AxBossInfo() b.refreshTime = -1", "err:number must not be negative"},
  });
}

TEST_F(GameScriptBossPages, APageIsAskedForAtMostEveryElevenSecondsForItsFirst64Bosses) {
  LoadTables();
  ServerClock clock(1000);
  world.net.Clear();
  struct Step {
    uint32_t at;
    std::string page;
    std::string result;
  };
  // Each page has its own timer, which only an accepted request restarts. Page A asked at 1000 is
  // refused at 1010, ten seconds later, and accepted at 1011; had the refusal restarted the timer,
  // 1011 would fail too. From 1011 the next accepted time is 1022. Page B is accepted at 1010 in
  // between, while an unknown page or nil returns false.
  const Step steps[] = {{1000, "'A'", "ok:true"},  {1010, "'A'", "ok:false"}, {1010, "'B'", "ok:true"},
                        {1011, "'A'", "ok:true"},  {1011, "'C'", "ok:false"}, {1011, "nil", "ok:false"},
                        {1021, "'A'", "ok:false"}, {1022, "'A'", "ok:true"}};
  std::vector<int> sent;
  for (const Step& s : steps) {
    clock.Set(s.at);
    EXPECT_EQ(LuaEvalOn(L(), "return G.AxRefreshBossInfoByPage(" + s.page + ")"), s.result) << s.at << " " << s.page;
    // The record is not cleared between steps, so these are running totals: the number grows
    // exactly at the steps that returned true.
    sent.push_back(int(world.net.Sent().size()));
  }
  EXPECT_EQ(sent, (std::vector<int>{1, 1, 2, 3, 3, 3, 3, 4}));
  const auto messages = world.net.Sent();
  // Guards the indexing of messages below.
  ASSERT_EQ(messages.size(), 4u);
  const Bytes& a = messages[0].body;
  EXPECT_EQ(messages[0].id, SCENE_MSGID_BOSS_STATE_QUERY_REQ);
  // One count byte and 64 entries of 8 bytes, a 32-bit kind and a 32-bit monster each, make 513.
  ASSERT_GE(a.size(), 513u);
  EXPECT_EQ(a[0], 64) << "70 bosses ask for 64";
  for (size_t i = 0; i < 64; ++i) {
    // The top byte is made unsigned before the shift, as moving a set high bit into the sign of an
    // int would not be a plain value.
    const auto u32 = [&](size_t at) { return uint32_t(a[at] | a[at + 1] << 8 | a[at + 2] << 16 | uint32_t(a[at + 3]) << 24); };
    EXPECT_EQ(u32(1 + 8 * i), 1u) << i;
    EXPECT_EQ(u32(5 + 8 * i), 1000u + i) << i;
  }
  const Bytes& b = messages[1].body;
  ASSERT_GE(b.size(), 513u);
  // One boss of kind 2, and monster 5000 is 0x1388, sent as 88 13 00 00.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 9), (Bytes{1, 2, 0, 0, 0, 0x88, 0x13, 0, 0}));
  // The remaining 63 entries, 504 bytes, are sent as zeros and not left with old contents.
  EXPECT_EQ(Bytes(b.begin() + 9, b.begin() + 513), Bytes(504, 0));
}

TEST_F(GameScriptBossPages, StateRepliesUpdateBossesOfTheirKindAndFireOnce) {
  LoadTables();
  world.scripts.Recorder().Clear();
  // For a field boss the state is the first view byte and the last four hold a value that depends
  // on it: with state 1 the seconds left, 0x2C and 1 giving 300, with state 2 the health in per
  // cent. For a fort boss the state is view byte 4 and the health follows it. Monster 1003 is a
  // field boss, so the entry of kind 2 must leave it untouched.
  StateReply(5, {{1, {1, 3, 0, 0, 0, 1, 0, 0, 0, 0x2C, 1, 0, 0}, 1001},   // waiting, 300 left
                 {1, {2, 3, 0, 0, 0, 1, 0, 0, 0, 55, 0, 0, 0}, 1002},     // spawned at 55 %
                 {2, {0, 0, 0, 0, 3, 40, 0, 0, 0, 0, 0, 0, 0}, 1003},     // a fort state for a field boss
                 {1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 1004},  // all ones left
                 {2, {0, 0, 0, 0, 3, 40, 0, 0, 0, 0, 0, 0, 0}, 5000}})             // fort boss spawned at 40 %
      .Deliver(&On_SCENE_MSGID_BOSS_STATE_QUERY_RSP);
  Check({
      {State("A", 1), "ok:1 300 0"},
      {State("A", 2), "ok:2 0 55"},
      {State("A", 3), "ok:0 0 0"},
      {State("A", 4), "ok:1 4294967295 0"},
      {State("B", 0), "ok:2 0 40"},
  });
  // One event for the whole reply, not one for each of its five entries.
  EXPECT_EQ(world.scripts.Events("BossStatusRefreshed").size(), 1u);
  // Fort states 1, 2 and 4 clear the health; a count of 0 changes nothing and fires nothing; a
  // count past the entries present reads only those.
  for (const auto& [state, expected] : {std::pair{1, "ok:4 0 0"}, std::pair{2, "ok:3 0 0"}, std::pair{4, "ok:5 0 0"}}) {
    // Health 40 is sent each time and has to read as 0 for these states. The status a script sees
    // is not the server's number: 1, 2 and 4 become 4, 3 and 5, while state 3 above became 2.
    StateReply(1, {{2, {0, 0, 0, 0, uint8_t(state), 40, 0, 0, 0, 0, 0, 0, 0}, 5000}})
        .Deliver(&On_SCENE_MSGID_BOSS_STATE_QUERY_RSP);
    Check({{State("B", 0), expected}});
  }
  // The replies in the loop fired events of their own, which must not count in the checks that
  // follow.
  world.scripts.Recorder().Clear();
  // The body does hold an entry that would set monster 1001 to 9 per cent, so its unchanged state
  // shows that the count decides and not the bytes present.
  StateReply(0, {{1, {2, 3, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0}, 1001}}).Deliver(&On_SCENE_MSGID_BOSS_STATE_QUERY_RSP);
  EXPECT_TRUE(world.scripts.Events("BossStatusRefreshed").empty());
  Check({{State("A", 1), "ok:1 300 0"}});
  // Claims 200 entries in a body of 45 bytes, which has room for two. Both are applied, and
  // reading stops at the end of the body.
  StateReply(200, {{1, {2, 3, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0}, 1001}, {1, {2, 3, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0}, 1002}},
             1 + 2 * 22)
      .Deliver(&On_SCENE_MSGID_BOSS_STATE_QUERY_RSP);
  // Monster 1001 goes from waiting to spawned, and its refresh time of 300 drops to 0 as the
  // health is set.
  Check({{State("A", 1), "ok:2 0 9"}, {State("A", 2), "ok:2 0 8"}});
  EXPECT_EQ(world.scripts.Events("BossStatusRefreshed").size(), 1u);
}

}  // namespace gamescriptsignupauctionboss
