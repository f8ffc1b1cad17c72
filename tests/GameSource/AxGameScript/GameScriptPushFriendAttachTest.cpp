// Pushed messages, the reconnectors' settings and the echo probe; the returning-friend requests,
// the common event request and the interface and chat records; the soul-gem attachment records
// and the equipment vocations, as scripts reach them on the script test world's host: the message
// push table (227) and the returning-friend tables (245-247) written in code, requests taken by
// the world's RecordingNetSystem, echoes answered by the ICMP stand-in's prober.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportSKGM.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "lua.h"
#include "platform/win32/WinsockTest.h"
#include "platform/win32/icmpapi.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"

namespace pushfriendattach {

using bindingtest::Bytes;
using bindingtest::Cat;
using bindingtest::Le;
using bindingtest::LuaCase;

// Compared whole, so the order of the forms, the two-space and four-space indents and the final
// newline all count. A plain 6 in sixth place brings this text too, since that place takes an
// AxIdType and not a number.
const std::string kUpCommentText =
    "Wrong arguments for overloaded function 'SubmitUpComment'\n"
    "  Possible C/C++ prototypes are:\n"
    "    SubmitUpComment(int)\n"
    "    SubmitUpComment(int,int)\n"
    "    SubmitUpComment(int,int,int)\n"
    "    SubmitUpComment(int,int,int,int)\n"
    "    SubmitUpComment(int,int,int,int,int)\n"
    "    SubmitUpComment(int,int,int,int,int,AxIdType)\n"
    "    SubmitUpComment(int,int,int,int,int,AxIdType,AxIdType)\n";
// Raised when the arguments fit neither form: a string that is no number, nil, an object of
// another class, or one argument too many. The string '7' does not raise it, as it converts for
// the int form.
const std::string kPushText =
    "Wrong arguments for overloaded function 'new_MessagePushModel'\n"
    "  Possible C/C++ prototypes are:\n"
    "    MessagePushModel(int)\n"
    "    MessagePushModel(MessagePushModel const &)\n";
// The heading carries the name GePinger_Ping while the prototypes say plain Ping. Not every bad
// call ends here: a nil object gets a message about argument 1 instead, as one of the ping cases
// shows.
const std::string kPingText =
    "Wrong arguments for overloaded function 'GePinger_Ping'\n"
    "  Possible C/C++ prototypes are:\n"
    "    Ping(GePinger *,std::string const &)\n"
    "    Ping(GePinger *,std::string const &,DWORD)\n"
    "    Ping(GePinger *,std::string const &,DWORD,int)\n";

// Each row is a name followed by its prototypes, and an overloaded function has them all in one
// row, shortest form first. The texts are spelled as registered: some constructors repeat the
// class name with '::' and others do not, so copy a new row's text exactly.
const std::vector<std::vector<const char*>> kFunctions = {
    {"MessagePushModel", "MessagePushModel(int)", "MessagePushModel(MessagePushModel const &)"},
    {"AxReconnectorConfig", "AxReconnectorConfig()"},
    {"GePinger", "GePinger()"},
    {"AxGetOldFriendRewardDays", "AxGetOldFriendRewardDays(int)"},
    {"AxGetOldFriendInvitedReward", "AxGetOldFriendInvitedReward(int)"},
    {"AxGetOldFriendAccCostReward", "AxGetOldFriendAccCostReward(int)"},
    {"AxGetOldFriendAccActiveReward", "AxGetOldFriendAccActiveReward(int)"},
    {"AxGetOldFriendAccGoldCost", "AxGetOldFriendAccGoldCost(int)"},
    {"AxGetOldFriendAccActiveValue", "AxGetOldFriendAccActiveValue(int)"},
    {"AxGetOldFriendRewardBoxId", "AxGetOldFriendRewardBoxId(int,int)"},
    {"AxGetOldFriendExpPeriod", "AxGetOldFriendExpPeriod(int,int)"},
    {"AxGetOldFriendExpInterval", "AxGetOldFriendExpInterval(int,int)"},
    {"AxGetOldFriendTotalExp", "AxGetOldFriendTotalExp(int,int)"},
    {"AxGetOldFriendInviteTimes", "AxGetOldFriendInviteTimes()"},
    {"AxRequestOldFriendData", "AxRequestOldFriendData()"},
    {"AxRequestOldFriendGetExp", "AxRequestOldFriendGetExp()"},
    {"AxRequestOldFriendGetBox", "AxRequestOldFriendGetBox()"},
    {"AxFriendReturnThankListReq", "AxFriendReturnThankListReq()"},
    {"AxAccGoldCoinCostReq", "AxAccGoldCoinCostReq()"},
    {"AxAccActiveValueReq", "AxAccActiveValueReq()"},
    {"AxFriendReturnInviteReq", "AxFriendReturnInviteReq(AxIdType)"},
    {"AxFriendReturnInviteRewardReq", "AxFriendReturnInviteRewardReq(AxIdType,char const *,int)"},
    {"SubmitUpComment", "SubmitUpComment(int)", "SubmitUpComment(int,int)", "SubmitUpComment(int,int,int)",
     "SubmitUpComment(int,int,int,int)", "SubmitUpComment(int,int,int,int,int)",
     "SubmitUpComment(int,int,int,int,int,AxIdType)", "SubmitUpComment(int,int,int,int,int,AxIdType,AxIdType)"},
    {"GeUIMSG", "GeUIMSG::GeUIMSG()"},
    {"AxChatSenderSrcInfo", "AxChatSenderSrcInfo::AxChatSenderSrcInfo()"},
    {"AxChatPlayerBriefInfo", "AxChatPlayerBriefInfo::AxChatPlayerBriefInfo()"},
    {"AxSKGMEquipAttachedGoodsData", "AxSKGMEquipAttachedGoodsData()"},
    {"AxSKGMEquipAttachedGoodsAttr", "AxSKGMEquipAttachedGoodsAttr()"},
    {"AxSKGMEquipAttachedExtData", "AxSKGMEquipAttachedExtData::AxSKGMEquipAttachedExtData()"},
    {"IsEquipVocationValid", "IsEquipVocationValid(int,int)"},
    {"GetEquipVocationName", "GetEquipVocationName(int)"},
};

// Rows are keyed by class and member with a dot between. This is a selection, for example
// AxReconnectorConfig.GameTimes is absent, so completeness and order of a class's members are
// checked by the MembersOf comparisons in the list test instead.
const std::vector<std::vector<const char*>> kMembers = {
    {"MessagePushModel.GetId", "GetId(MessagePushModel const *)"},
    {"MessagePushModel.GetContent", "GetContent(MessagePushModel const *)"},
    {"MessagePushModel.GetTitle", "GetTitle(MessagePushModel const *)"},
    {"MessagePushModel.GetShowType", "GetShowType(MessagePushModel const *)"},
    {"MessagePushModel.GetShowStyle", "GetShowStyle(MessagePushModel const *)"},
    {"MessagePushModel.GetLeftTime", "GetLeftTime(MessagePushModel const *)"},
    {"MessagePushModel.SetLeftTime", "SetLeftTime(MessagePushModel *,unsigned int)"},
    {"MessagePushModel.Operate", "Operate(MessagePushModel *,unsigned int)"},
    {"GePinger.Ping", "Ping(GePinger *,std::string const &)", "Ping(GePinger *,std::string const &,DWORD)",
     "Ping(GePinger *,std::string const &,DWORD,int)"},
    {"AxReconnectorConfig.PingTimeOut", "PingTimeOut(AxReconnectorConfig *,DWORD)"},
    {"AxReconnectorConfig.StartInterval", "StartInterval(AxReconnectorConfig *,float)"},
    {"GeUIMSG.SrcFormId", "SrcFormId(GeUIMSG *,DWORD)"},
    {"AxChatSenderSrcInfo.SenderSrc", "SenderSrc(AxChatSenderSrcInfo *,unsigned char)"},
    {"AxChatSenderSrcInfo.IsSenderInFamily", "IsSenderInFamily(AxChatSenderSrcInfo *,unsigned char)"},
    {"AxChatPlayerBriefInfo.ullId", "ullId(AxChatPlayerBriefInfo *,AxIdType const &)"},
    {"AxChatPlayerBriefInfo.sServerId", "sServerId(AxChatPlayerBriefInfo *,short)"},
    {"AxSKGMEquipAttachedGoodsData.bLatentActivited", "bLatentActivited(AxSKGMEquipAttachedGoodsData *,bool)"},
    {"AxSKGMEquipAttachedExtData.m_kAttachedGoods",
     "m_kAttachedGoods(AxSKGMEquipAttachedExtData *,AxSKGMEquipAttachedGoodsData [SKGM_GOODS_PART_COUNT])"},
    {"AxSKGMEquipAttachedExtData.m_kAttachedGoodsAttr",
     "m_kAttachedGoodsAttr(AxSKGMEquipAttachedExtData *,AxSKGMEquipAttachedGoodsAttr const &)"},
};

// A class's members in the order of its tables: attributes, then methods.
std::vector<std::string> MembersOf(const std::string& luaName) {
  // Stays empty if no class carries the name, so a misspelled or dropped class shows up as an
  // empty list against the expected names.
  std::vector<std::string> names;
  for (const auto& c : GameScriptModuleDecl().Classes()) {
    // The loop does not stop at a match; should two declarations share a Lua name, the members of
    // both would be appended and the comparison would fail.
    if (c.luaName != luaName) continue;
    // Attributes must be collected before methods, because the expected lists in the test below
    // are compared position by position.
    for (const auto& a : c.attributes) names.push_back(a.name);
    for (const auto& [name, entry] : c.methods) names.push_back(name);
  }
  return names;
}

using Names = std::vector<std::string>;

// Works on the declarations alone, without a script world. The member lists are compared as whole
// vectors, so an added, missing or moved member fails; anyone who adds a binding to one of these
// classes has to extend its list here at the same position.
TEST(GameScriptPushFriendAttachList, TheNamesStandWithTheirPrototypesAndMembersInTableOrder) {
  AxScriptsManager::Instance();
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  bindingtest::ExpectListed(kMembers, bindingtest::RegisteredMembers());
  // All eight entries are methods here, including the getters, so scripts call m:GetId() and do
  // not read a field.
  EXPECT_EQ(MembersOf("MessagePushModel"), (Names{"GetId", "GetContent", "GetTitle", "GetShowType", "GetShowStyle",
                                                  "GetLeftTime", "SetLeftTime", "Operate"}));
  // All six are attributes, read and written without a call, unlike the models above.
  EXPECT_EQ(MembersOf("AxReconnectorConfig"),
            (Names{"StartInterval", "StartTimes", "GameInterval", "GameTimes", "PingTimeOut", "PingRepeatTime"}));
  EXPECT_EQ(MembersOf("GePinger"), (Names{"Ping"}));
  EXPECT_EQ(MembersOf("GeUIMSG"), (Names{"Msg", "SrcWindowId", "DestWindowId", "MsgData", "wParam", "lParam", "SrcFormId"}));
  EXPECT_EQ(MembersOf("AxChatSenderSrcInfo"), (Names{"SenderSrc", "IsSenderInFamily"}));
  EXPECT_EQ(MembersOf("AxChatPlayerBriefInfo"), (Names{"ullId", "sServerId"}));
  EXPECT_EQ(MembersOf("AxSKGMEquipAttachedGoodsData"), (Names{"iType", "iLatent", "bLatentActivited"}));
  EXPECT_EQ(MembersOf("AxSKGMEquipAttachedGoodsAttr"), (Names{"iStrength", "iStamina", "iNimbus", "iSpirit", "iLuck"}));
  EXPECT_EQ(MembersOf("AxSKGMEquipAttachedExtData"), (Names{"m_kAttachedGoods", "m_kAttachedGoodsAttr"}));
}

// Both bases have a member called Run, as testing::Test declares a private one of its own. The
// using-declaration picks the script runner; without it the name would be ambiguous in every test
// body.
class GameScriptPushFriendAttach : public ::testing::Test, protected bindingtest::HostCalls {
protected:
  using bindingtest::HostCalls::Run;
  // Order matters: the module is opened before G can be set to it, the stack is emptied of
  // whatever opening left there, and the tables are in place before any script asks for a row. The
  // recorder is cleared last so that a test's first Sent() counts only its own messages.
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    LoadTables();
    Run("G = GameScript");
    world.net.Clear();
  }
  // The prober and the refusal switch are set through free functions and are not part of the
  // fixture, so they are put back here even when a test ended early. The ping test's prober refers
  // to a local variable of that test and must not stay installed. The collection runs while the
  // world still exists, so script-owned objects are released before it goes.
  void TearDown() override {
    platform::test::SetIcmpProber(nullptr);
    platform::test::RefuseIcmpHandles(false);
    lua_gc(L(), LUA_GCCOLLECT, 0);
    lua_settop(L(), 0);
  }
  // 227: push 7 ("渡口告示", "今日照常摆渡", show type 2, style 3). 245: loss type 2 with three
  // reward days (boxes 501..503) and its other figures. 246: loss types 1 to 3. 247: (2, 1) and
  // (3, 4) with their period, interval and experience.
  void LoadTables() {
    using tabletest::StoredTables;
    // The second argument of the Put calls is a byte offset within the row. Columns are four bytes
    // apart: id at 0, title at 4, content at 8, show type at 12, show style at 16. Title and
    // content have different texts so that swapped getters would be noticed.
    auto push = StoredTables::Writer<AxMessagePushTable>();
    const size_t p = push.AddRecord();
    push.PutI32(p, 0, 7);
    push.PutText(p, 4, "渡口告示");
    push.PutText(p, 8, "今日照常摆渡");
    push.PutI32(p, 12, 2);
    push.PutI32(p, 16, 3);
    world.tables.Load<AxMessagePushTable>(push);
    // Only the columns the getters need are written. Their values all differ (3, 11, 13, 14, 16,
    // 17), so a getter that reads a neighbouring column returns a recognisably wrong figure.
    auto rewards = StoredTables::Writer<AxOldFriendRewardTable>();
    const size_t r = rewards.AddRecord();
    rewards.PutI32(r, 0, 2);
    // The number of reward days, which limits the box lookup to days 1 to 3.
    rewards.PutI32(r, 12, 3);
    // Day 1 lands at offset (1 + 3) * 4 = 16 and day 7 at 40. All seven boxes are filled although
    // the row grants three days; thus the 0 expected for day 4 proves the limit by days, and not
    // merely an empty column.
    for (int day = 1; day <= 7; ++day) rewards.PutI32(r, size_t(day + 3) * 4, 500 + day);
    rewards.PutI32(r, 44, 11);  // invited reward
    rewards.PutI32(r, 52, 13);  // gold cost
    rewards.PutI32(r, 56, 14);  // cost reward
    rewards.PutI32(r, 64, 16);  // activity value
    rewards.PutI32(r, 68, 17);  // activity reward
    world.tables.Load<AxOldFriendRewardTable>(rewards);
    auto misc = StoredTables::Writer<AxOldFriendCfgTable>();
    const size_t m = misc.AddRecord();
    misc.PutI32(m, 0, 1);
    misc.PutI32(m, 4, 3);
    misc.PutI32(m, 8, 30);
    world.tables.Load<AxOldFriendCfgTable>(misc);
    // Columns in order: loss type, day, period, interval, experience per interval. For the first
    // row the total is 100 / 30 = 3 whole intervals times 7, which is 21. In the second row period
    // and interval are equal, and the expected total there is 0, not 9.
    auto exp = StoredTables::Writer<AxOldFriendExpRewardTable>();
    // The vectors are named in full because a range-for cannot deduce an element type from nested
    // braces.
    for (const auto& row : {std::vector<int32_t>{2, 1, 100, 30, 7}, std::vector<int32_t>{3, 4, 50, 50, 9}}) {
      const size_t e = exp.AddRecord();
      for (size_t i = 0; i < row.size(); ++i) exp.PutI32(e, i * 4, row[i]);
    }
    world.tables.Load<AxOldFriendExpRewardTable>(exp);
  }
  // The one message sent since the last look, its id and its first n body bytes; nothing: {0, {}}.
  std::pair<int, Bytes> Sent(size_t n) {
    // Taking the messages and then clearing the recorder makes each call cover only what was sent
    // since the previous one. A second call straight after the first therefore reports nothing.
    const auto sent = world.net.Sent();
    world.net.Clear();
    // More than one message gives the negative count, for example -2 for two. No expected id is
    // negative, so a request sent twice fails the comparison instead of passing on its first
    // message.
    if (sent.size() != 1) return {sent.empty() ? 0 : -int(sent.size()), {}};
    const Bytes& b = sent[0].body;
    // The length is clamped to the body, so a short body comes back short and fails to match
    // instead of being read past its end. Bytes after the first n are not looked at, so callers
    // pass the full length they expect.
    return {sent[0].id, Bytes(b.begin(), b.begin() + std::ptrdiff_t(std::min(n, b.size())))};
  }

  // A member of the fixture, so each test has its own tables, network record and Lua state, and
  // the world outlives the collection in TearDown.
  scriptworld::ScriptTestWorld world{{"FireEvent"}};
};

// Left time is not read from the row: a fresh model answers 0 and only SetLeftTime changes it.
// Unsigned fields keep the low 32 bits, so 4294967296 becomes 0. The sign is tested before the
// fraction is cut, which is why -0.5 is refused although it would truncate to 0. PingRepeatTime is
// signed and accepts -1.
TEST_F(GameScriptPushFriendAttach, PushedModelsReadTheirRowCopyAndAnswerAndTheSettingsTakeTheirKinds) {
  // Each pair is a piece of Lua and its outcome: 'ok:' with the returned value, or 'err:' with the
  // message. Values are concatenated without separators where single digits suffice, so '230'
  // reads as show type 2, show style 3, left time 0.
  Check({
      // An unknown id: no row.
      {"local m = G.MessagePushModel(99) return m:GetId() .. '[' .. m:GetTitle() .. '|' .. m:GetContent() .. ']' .. "
       "m:GetShowType() .. m:GetShowStyle() .. m:GetLeftTime()",
       "ok:0[|]000"},
      {"local m = G.MessagePushModel('7') return m:GetId() .. '[' .. m:GetTitle() .. '|' .. m:GetContent() .. ']' .. "
       "m:GetShowType() .. m:GetShowStyle() .. m:GetLeftTime()",
       "ok:7[渡口告示|今日照常摆渡]230"},
      // A copy has its own time; the original keeps its own.
      {"local m = G.MessagePushModel(7) m:SetLeftTime(30) local c = G.MessagePushModel(m) c:SetLeftTime(0) "
       "return m:GetLeftTime() .. ' ' .. c:GetLeftTime() .. ' ' .. c:GetId() .. ' ' .. swig_type(c)",
       "ok:30 0 7 MessagePushModel *"},
      {"local m = G.MessagePushModel(7) m:SetLeftTime(4294967295) local a = m:GetLeftTime() m:SetLeftTime(4294967296) "
       "return a .. ' ' .. m:GetLeftTime()",
       "ok:4294967295 0"},
      {"G.MessagePushModel(7):SetLeftTime(-1)", "err:number must not be negative"},
      {"G.MessagePushModel('x')", "err:" + kPushText},
      {"G.MessagePushModel(nil)", "err:" + kPushText},
      {"G.MessagePushModel(G.AxReconnectorConfig())", "err:" + kPushText},
      {"G.MessagePushModel(7, 8)", "err:" + kPushText},
      // Methods check under their own names.
      {"local m = G.MessagePushModel(7) return m.GetId()", "err:Error in GetId expected 1..1 args, got 0"},
      {"G.MessagePushModel(7):SetLeftTime('x')", "err:Error in SetLeftTime (arg 2), expected 'unsigned int' got 'string'"},
      {"G.MessagePushModel(7).GetTitle(G.AxReconnectorConfig())",
       "err:Error in MessagePushModel_GetTitle (arg 1), expected 'MessagePushModel *' got 'AxReconnectorConfig *'"},
      // A fresh configuration: the ping timeout 1000, the rest 0.
      {"local c = G.AxReconnectorConfig() return c.PingTimeOut .. ' ' .. c.StartInterval .. c.StartTimes .. "
       "c.GameInterval .. c.GameTimes .. c.PingRepeatTime",
       "ok:1000 00000"},
      {"G.AxReconnectorConfig().PingTimeOut = -1", "err:number must not be negative"},
      {"G.AxReconnectorConfig().GameTimes = -0.5", "err:number must not be negative"},
      {"local c = G.AxReconnectorConfig() c.PingRepeatTime = -1 c.StartTimes = 2.9 return c.PingRepeatTime .. ' ' .. c.StartTimes",
       "ok:-1 2"},
      // Single precision: 0.1 is stored as the nearest float.
      {"local c = G.AxReconnectorConfig() c.StartInterval = 0.1 return tostring(c.StartInterval == 0.1) .. ' ' .. "
       "string.format('%.9g', c.StartInterval)",
       "ok:false 0.100000001"},
      {"G.AxReconnectorConfig(1)", "err:Error in AxReconnectorConfig expected 0..0 args, got 1"},
  });
  // Nothing above was sent; the answer sends 16701 with the push's id (0 without a row).
  EXPECT_EQ(Sent(8).first, 0);
  // Operate is the one model method here that sends. The body is two four-byte values, the push's
  // id and then the argument, eight bytes in all.
  Run("G.MessagePushModel(7):Operate(3)");
  EXPECT_EQ(Sent(8), (std::pair<int, Bytes>{16701, Cat(Le(7, 4), Le(3, 4))}));
  // The model made for id 99 has no row, so its id is 0 and that is what goes out, not 99. The
  // request is still sent, and the largest unsigned argument passes unchanged.
  Run("G.MessagePushModel(99):Operate(4294967295)");
  EXPECT_EQ(Sent(8), (std::pair<int, Bytes>{16701, Cat(Le(0, 4), Le(0xFFFFFFFF, 4))}));
}

// The probe over the stand-in: 127.0.0.1 answers in 13 ms, 127.0.0.2 is silent, 127.0.0.3 is
// unreachable; each case's echo count is how many requests it sent.
TEST_F(GameScriptPushFriendAttach, PingAnswersTimesOutOrFailsAndChecksItsArgumentsInOrder) {
  // Written by the prober below through a reference, so the test can see which timeout actually
  // reached the echo call when the script gave none.
  uint32_t seenTimeout = 0;
  platform::test::SetIcmpProber([&](uint32_t to, uint32_t timeout, uint32_t* rtt) -> uint32_t {
    seenTimeout = timeout;
    switch (ntohl(to) & 0xFF) {
      case 1:
        *rtt = 13;
        // Only this branch fills in a round-trip time. The other two leave it alone, and the
        // results expected for them come from the status: the whole timeout (200) for a silent
        // host and 4294967295 for an unreachable one.
        return IP_SUCCESS;
      case 2:
        return IP_REQ_TIMED_OUT;
      default:
        return IP_DEST_HOST_UNREACHABLE;
    }
  });
  // Kept in a global so that one pinger serves all the cases below; it is dropped at the end of
  // the test.
  Run("P = G.GePinger()");
  const struct {
    std::string code;
    std::string expected;
    int echoes;
  } cases[] = {
      {"return P:Ping('x.y')", "ok:4294967295", 0},
      {"return P:Ping('x.y', 200, 3)", "ok:4294967295", 0},
      {"return P:Ping(127)", "ok:4294967295", 0},
      {"return P:Ping('127.0.0.1\\0x')", "ok:4294967295", 0},
      {"return P:Ping('127.0.0.1')", "ok:13", 1},
      {"return P:Ping('127.0.0.2', 200)", "ok:200", 1},
      {"return P:Ping('127.0.0.3', 200)", "ok:4294967295", 1},
      // Each echo's result divided by the count before it is added: 3 x (13 / 3).
      {"return P:Ping('127.0.0.1', 200, 3)", "ok:12", 3},
      {"return P:Ping('127.0.0.1', 200, 0)", "ok:0", 0},
      {"return P:Ping('127.0.0.1', 200, -2)", "ok:0", 0},
      {"return P:Ping('127.0.0.1', -1)", "err:number must not be negative", 0},
      {"return P:Ping('127.0.0.1', -1, 2)", "err:number must not be negative", 0},
      // The object is converted before the address, the address before the timeout's sign.
      {"return P.Ping(nil, '127.0.0.1', -1)", "err:Error in GePinger_Ping (arg 1), expected 'GePinger *' got 'nil'", 0},
      {"return P.Ping(G.AxReconnectorConfig(), '127.0.0.1')", "err:" + kPingText, 0},
      {"return P:Ping('127.0.0.1', 1, 2, 3)", "err:" + kPingText, 0},
      {"return P:Ping()", "err:" + kPingText, 0},
      {"return P:Ping(nil)", "err:" + kPingText, 0},
      {"return P:Ping('127.0.0.1', 'x')", "err:" + kPingText, 0},
      {"return G.GePinger(1)", "err:Error in GePinger expected 0..0 args, got 1", 0},
  };
  // The counters add up over calls, so they are reset for each case. Checking the count after an
  // error as well proves that a bad argument is found before the first echo leaves.
  for (const auto& c : cases) {
    platform::test::ResetIcmpCounts();
    EXPECT_EQ(LuaEvalOn(L(), c.code), c.expected) << c.code;
    EXPECT_EQ(platform::test::IcmpEchoCount(), c.echoes) << c.code;
  }
  // The last case that sent echoes used a timeout of 200, so the 1000 seen next can only come from
  // this call.
  Run("P:Ping('127.0.0.1')");
  EXPECT_EQ(seenTimeout, 1000u) << "the one-address form waits 1000 ms";
  // With no handle to be had, the ping gives the same 4294967295 as an unreachable host and raises
  // no Lua error.
  platform::test::RefuseIcmpHandles(true);
  EXPECT_EQ(LuaEvalOn(L(), "return P:Ping('127.0.0.1', 50)"), "ok:4294967295");
  platform::test::RefuseIcmpHandles(false);
  // Covers the whole test: the answered, silent, unreachable and refused pings must all have given
  // back the handles they opened.
  EXPECT_EQ(platform::test::OpenIcmpHandleCount(), 0);
  // Probes the scripts drop are freed with them.
  Run("P = nil for i = 1, 20 do G.GePinger() end collectgarbage()");
}

// The figures are read first and the requests follow, because the requests are checked one message
// at a time and need an empty recorder.
TEST_F(GameScriptPushFriendAttach, ReturningFriendFiguresAndRequestsLeaveTheirRecords) {
  // A missing row gives 0 in these getters and never an error; only a wrong argument count or type
  // raises one. Loss type 8 is read as 3, so with day 4 it finds the period 50, while type 0 is
  // not raised to 1 and finds nothing.
  Check({
      {"return G.AxGetOldFriendRewardDays(2) .. ' ' .. G.AxGetOldFriendInvitedReward(2) .. ' ' .. "
       "G.AxGetOldFriendAccGoldCost(2) .. ' ' .. G.AxGetOldFriendAccCostReward(2) .. ' ' .. "
       "G.AxGetOldFriendAccActiveValue(2) .. ' ' .. G.AxGetOldFriendAccActiveReward(2) .. ' ' .. G.AxGetOldFriendRewardDays(9)",
       "ok:3 11 13 14 16 17 0"},
      // Days 1 to the row's three; day 0, a day above the row's days, 8 and a missing row: 0.
      {"return G.AxGetOldFriendRewardBoxId(2, 1) .. ' ' .. G.AxGetOldFriendRewardBoxId(2, 3) .. ' ' .. "
       "G.AxGetOldFriendRewardBoxId(2, 0) .. G.AxGetOldFriendRewardBoxId(2, 4) .. G.AxGetOldFriendRewardBoxId(2, 8) .. "
       "G.AxGetOldFriendRewardBoxId(2, -1) .. G.AxGetOldFriendRewardBoxId(9, 1)",
       "ok:501 503 00000"},
      // Loss types above 3 count as 3, below 1 find nothing.
      {"return G.AxGetOldFriendExpPeriod(2, 1) .. ' ' .. G.AxGetOldFriendExpInterval(2, 1) .. ' ' .. "
       "G.AxGetOldFriendTotalExp(2, 1) .. ' ' .. G.AxGetOldFriendExpPeriod(8, 4) .. ' ' .. G.AxGetOldFriendTotalExp(3, 4) .. "
       "' ' .. G.AxGetOldFriendExpPeriod(0, 1) .. G.AxGetOldFriendExpPeriod(2, 4)",
       "ok:100 30 21 50 0 00"},
      {"return G.AxGetOldFriendInviteTimes()", "ok:0"},
      {"return G.AxGetOldFriendRewardDays()", "err:Error in AxGetOldFriendRewardDays expected 1..1 args, got 0"},
  });
  // Anything sent up to here is dropped, so the first row of the request table sees exactly one
  // message.
  world.net.Clear();
  // Longer than the name field takes: 31 of the 40 letters are expected in the body.
  const std::string name40(40, 'n');
  // "墨" sixteen times: 32 bytes, of which fifteen whole characters fit the field.
  std::string ink;
  // Written as bytes so that the two-byte character does not depend on this source's own encoding.
  // Sixteen of them make 32 bytes; a cut at 31 would split the last one, so the expected name is
  // the first 30 bytes.
  for (int i = 0; i < 16; ++i) ink += "\xC4\xAB";
  // The bytes can stand raw between the quotes because neither of them is a quote, a backslash or
  // a line break.
  Run("INK = '" + ink + "'");
  // Each row gives a call, the id of its request and the full body. In request 2305 the number
  // comes first and the id second, although the script passes the id first and the number last. A
  // nil name is accepted as an argument but sends nothing, so that row expects what Sent() gives
  // for no message: id 0 and an empty body.
  const struct {
    std::string call;
    int id;
    Bytes body;
  } requests[] = {
      {"G.AxRequestOldFriendGetBox()", 2280, Bytes(4, 0)},
      {"G.AxRequestOldFriendGetExp()", 2282, Bytes(4, 0)},
      {"G.AxRequestOldFriendData()", 2284, Bytes(4, 0)},
      {"G.AxFriendReturnInviteReq(G.AxIdType(0x55))", 2303, Le(0x55, 8)},
      {"G.AxFriendReturnInviteRewardReq(G.AxIdType(0x66), 'Inviter', 3)", 2305,
       Cat({Le(3, 4), Le(0x66, 8), bindingtest::NameField("Inviter")})},
      {"G.AxFriendReturnInviteRewardReq(G.AxIdType(0x66), '" + name40 + "', -1)", 2305,
       Cat({Le(0xFFFFFFFF, 4), Le(0x66, 8), bindingtest::NameField(std::string(31, 'n'))})},
      {"G.AxFriendReturnInviteRewardReq(G.AxIdType(1), INK, 2)", 2305,
       Cat({Le(2, 4), Le(1, 8), bindingtest::NameField(ink.substr(0, 30))})},
      {"G.AxFriendReturnThankListReq()", 2307, Bytes(1, 0)},
      {"G.AxAccActiveValueReq()", 2396, Bytes(1, 0)},
      {"G.AxAccGoldCoinCostReq()", 2398, Bytes(1, 0)},
      // No name: nothing leaves.
      {"G.AxFriendReturnInviteRewardReq(G.AxIdType(1), nil, 2)", 0, {}},
  };
  // Sent() empties the recorder in every round, so a request that leaves late or twice spoils its
  // own row or the next one.
  for (const auto& r : requests) {
    EXPECT_EQ(LuaEvalOn(L(), "return " + r.call), "ok:nil") << r.call;
    EXPECT_EQ(Sent(r.body.size()), (std::pair<int, Bytes>{r.id, r.body})) << r.call;
  }
  // Unlike the nil name above, a nil id and a table in place of the name are argument errors. They
  // are raised before a request is built, which the empty recorder below confirms.
  Check({{"G.AxFriendReturnInviteReq(nil)", "err:Error in AxFriendReturnInviteReq (arg 1), expected 'AxIdType' got 'nil'"},
         {"G.AxFriendReturnInviteRewardReq(G.AxIdType(1), {}, 2)",
          "err:Error in AxFriendReturnInviteRewardReq (arg 2), expected 'char const *' got 'table'"}});
  EXPECT_EQ(Sent(1).first, 0);
}

// The common event request from one value to seven, each one 2230 of 36 bytes whose values not
// given are 0 (GameScriptRelation.SubmitUpCommentSendsEachFormAsOneRequest reads the forms'
// words), and the records scripts fill.
TEST_F(GameScriptPushFriendAttach, CommentsGoOutInSevenFormsAndTheRecordsTakeTheirKinds) {
  // The first five are plain numbers and the last two ids. The seventh needs more than 32 bits, so
  // a body that lost the upper half of an id would differ.
  const std::string values[] = {"1", "2", "3", "4", "5", "G.AxIdType(6)", "G.AxIdType(0x700000008)"};
  // Five four-byte values and two eight-byte ids: 5 * 4 + 2 * 8 = 36. It starts as zeros and is
  // kept between rounds, so values not yet given stay 0 and those of earlier rounds remain.
  Bytes expected(36, 0);
  std::string args;
  for (int n = 1; n <= 7; ++n) {
    // The argument list grows by one value per round, in step with the expected body: '1', then
    // '1, 2', up to all seven.
    args += (n > 1 ? ", " : "") + values[n - 1];
    const Bytes value = n <= 5 ? Le(uint32_t(n), 4) : Le(n == 6 ? 6 : 0x700000008ull, 8);
    // Value n of the first five goes to (n - 1) * 4, so the fifth sits at 16. The ids follow at 20
    // and 28, and the last one ends exactly at 36.
    std::copy(value.begin(), value.end(), expected.begin() + (n <= 5 ? (n - 1) * 4 : 20 + (n - 6) * 8));
    const std::string call = "G.SubmitUpComment(" + args + ")";
    EXPECT_EQ(LuaEvalOn(L(), "return " + call), "ok:nil") << call;
    EXPECT_EQ(Sent(36), (std::pair<int, Bytes>{2230, expected})) << call;
  }
  // None of these fits one of the seven forms: no argument, eight arguments, a string that is no
  // number, and nil or a plain number where an id object belongs.
  Check({
      {"G.SubmitUpComment(1, 2, 3, 4, 5, nil)", "err:" + kUpCommentText},
      {"G.SubmitUpComment(1, 2, 3, 4, 5, G.AxIdType(1), G.AxIdType(2), 8)", "err:" + kUpCommentText},
      {"G.SubmitUpComment()", "err:" + kUpCommentText},
      {"G.SubmitUpComment('x')", "err:" + kUpCommentText},
      {"G.SubmitUpComment(1, 2, 3, 4, 5, 6)", "err:" + kUpCommentText},
  });
  // A call that matches no form must not send a partly filled request.
  EXPECT_EQ(Sent(1).first, 0);

  // Narrow fields keep their low bits without an error: 300 in an unsigned char reads back as 300
  // - 256 = 44, and 40000 in a short as 40000 - 65536 = -25536. The unsigned fields refuse
  // negatives, the short does not. IsSenderInFamily holds a number and not a boolean. The id reads
  // 0x700000001 = 30064771073 even after 5 was added to the original, because the record has its
  // own copy.
  Check({
      {"local m = G.GeUIMSG() return m.Msg + m.SrcWindowId + m.DestWindowId + m.MsgData + m.wParam + m.lParam + m.SrcFormId",
       "ok:0"},
      {"local m = G.GeUIMSG() m.Msg = 4294967295 m.lParam = 4294967296 m.SrcFormId = 3.9 "
       "return m.Msg .. ' ' .. m.lParam .. ' ' .. m.SrcFormId",
       "ok:4294967295 0 3"},
      {"G.GeUIMSG().Msg = -1", "err:number must not be negative"},
      {"G.GeUIMSG().wParam = 'x'", "err:Error in wParam (arg 2), expected 'DWORD' got 'string'"},
      {"local s = G.AxChatSenderSrcInfo() local fresh = s.SenderSrc .. s.IsSenderInFamily "
       "s.SenderSrc = 300 s.IsSenderInFamily = 1 return fresh .. ' ' .. s.SenderSrc .. ' ' .. s.IsSenderInFamily",
       "ok:00 44 1"},
      {"G.AxChatSenderSrcInfo().IsSenderInFamily = -1", "err:number must not be negative"},
      {"local b = G.AxChatPlayerBriefInfo() return b.ullId:ToString() .. ' ' .. b.sServerId", "ok:0 0"},
      // Short: no sign check, truncated toward zero, the low 16 bits read back signed.
      {"local b = G.AxChatPlayerBriefInfo() local out = {} for _, v in ipairs({-5, 40000, 7.9, -7.9, 65536}) do "
       "b.sServerId = v out[#out + 1] = b.sServerId end return table.concat(out, ' ')",
       "ok:-5 -25536 7 -7 0"},
      // The id is stored as a copy and read as one.
      {"local b, id = G.AxChatPlayerBriefInfo(), G.AxIdType(0x700000001) b.ullId = id id:Plus(5) "
       "return b.ullId:ToString()",
       "ok:30064771073"},
      {"G.AxChatPlayerBriefInfo().ullId = nil",
       "err:Error in ullId (arg 2), expected 'AxIdType const &' got 'nil'"},
  });
}

// Three records an ext record holds: the wing's read as a borrowed view of all three; writing it
// copies three parts, and only from such a view.
TEST_F(GameScriptPushFriendAttach, AttachedGoodsCopyThreePartsOnlyFromAThreePartView) {
  // The refusal given by the setter itself, for nil and for objects. A single goods record
  // produces the same type name as expected and as received, since what it lacks is the three
  // parts and not the type. A number is stopped earlier, by a check that names the member and the
  // array type instead.
  const std::string set = "err:Error in AxSKGMEquipAttachedExtData_m_kAttachedGoods_set (arg 2), expected "
                          "'AxSKGMEquipAttachedGoodsData *' got ";
  // The two members behave differently on reading. m_kAttachedGoods gives a view, so writing iType
  // through it changes the record at once. m_kAttachedGoodsAttr gives a copy, so setting iLuck to
  // 9 leaves the record at 0 until the copy is assigned back.
  Check({
      {"local d = G.AxSKGMEquipAttachedGoodsData() return d.iType .. d.iLatent .. tostring(d.bLatentActivited)",
       "ok:00false"},
      {"local e = G.AxSKGMEquipAttachedExtData() local w, a = e.m_kAttachedGoods, e.m_kAttachedGoodsAttr "
       "return swig_type(w) .. ' ' .. w.iType .. w.iLatent .. tostring(w.bLatentActivited) .. ' ' .. "
       "a.iStrength + a.iStamina + a.iNimbus + a.iSpirit + a.iLuck",
       "ok:AxSKGMEquipAttachedGoodsData * 00false 0"},
      {"local e = G.AxSKGMEquipAttachedExtData() e.m_kAttachedGoods.iType = 4 return e.m_kAttachedGoods.iType",
       "ok:4"},
      // a takes b's wing; b's later changes stay b's.
      {"local a, b = G.AxSKGMEquipAttachedExtData(), G.AxSKGMEquipAttachedExtData() local w = b.m_kAttachedGoods "
       "w.iType, w.iLatent, w.bLatentActivited = 1, 2, true a.m_kAttachedGoods = b.m_kAttachedGoods "
       "b.m_kAttachedGoods.iType = 9 local g = a.m_kAttachedGoods "
       "return g.iType .. g.iLatent .. tostring(g.bLatentActivited) .. ' ' .. b.m_kAttachedGoods.iType",
       "ok:12true 9"},
      // A view keeps its record.
      {"local v = G.AxSKGMEquipAttachedExtData().m_kAttachedGoods collectgarbage() v.iType = 3 collectgarbage() "
       "return v.iType",
       "ok:3"},
      {"G.AxSKGMEquipAttachedExtData().m_kAttachedGoods = G.AxSKGMEquipAttachedGoodsData()",
       set + "'AxSKGMEquipAttachedGoodsData *'"},
      {"G.AxSKGMEquipAttachedExtData().m_kAttachedGoods = nil", set + "'nil'"},
      {"G.AxSKGMEquipAttachedExtData().m_kAttachedGoods = G.AxSKGMEquipAttachedGoodsAttr()",
       set + "'AxSKGMEquipAttachedGoodsAttr *'"},
      {"G.AxSKGMEquipAttachedExtData().m_kAttachedGoods = 3",
       "err:Error in m_kAttachedGoods (arg 2), expected 'AxSKGMEquipAttachedGoodsData [SKGM_GOODS_PART_COUNT]' got "
       "'number'"},
      // The bonuses: read as a copy, written back by copy.
      {"local e = G.AxSKGMEquipAttachedExtData() local t = e.m_kAttachedGoodsAttr t.iLuck = 9 local before = "
       "e.m_kAttachedGoodsAttr.iLuck e.m_kAttachedGoodsAttr = t t.iLuck = 1 "
       "return before .. ' ' .. e.m_kAttachedGoodsAttr.iLuck .. ' ' .. swig_type(t)",
       "ok:0 9 AxSKGMEquipAttachedGoodsAttr *"},
      {"G.AxSKGMEquipAttachedExtData().m_kAttachedGoodsAttr = nil",
       "err:Error in m_kAttachedGoodsAttr (arg 2), expected 'AxSKGMEquipAttachedGoodsAttr const &' got 'nil'"},
      {"G.AxSKGMEquipAttachedGoodsData().bLatentActivited = 1",
       "err:Error in bLatentActivited (arg 2), expected 'bool' got 'number'"},
      {"G.AxSKGMEquipAttachedGoodsAttr(1)", "err:Error in AxSKGMEquipAttachedGoodsAttr expected 0..0 args, got 1"},
      {"G.AxSKGMEquipAttachedGoodsData(1)", "err:Error in AxSKGMEquipAttachedGoodsData expected 0..0 args, got 1"},
  });

  // The horn and tail come along with the wing, and a refused source leaves the record as it was.
  AxSKGMEquipAttachedExtData from, to;
  // Every part gets its own values (10 to 12, 20 to 22, and the flag only on the last), so a copy
  // that stopped after the first part or repeated it would show. Scripts see only the first part's
  // fields, hence the check from C++.
  for (int i = 0; i < AxSKGMEquipAttachedExtData::kParts; ++i) from.m_kAttachedGoods[i] = {10 + i, 20 + i, i == 2};
  // A value the copy has to replace: afterwards this part must read 11, not 77.
  to.m_kAttachedGoods[1].iType = 77;
  // The globals refer to these two local records and do not copy them; what the script assigns to
  // TO is read straight from the local afterwards.
  Give("FROM", from);
  Give("TO", to);
  Run("TO.m_kAttachedGoods = FROM.m_kAttachedGoods");
  for (int i = 0; i < AxSKGMEquipAttachedExtData::kParts; ++i) {
    EXPECT_EQ(to.m_kAttachedGoods[i].iType, 10 + i) << i;
    EXPECT_EQ(to.m_kAttachedGoods[i].iLatent, 20 + i) << i;
    EXPECT_EQ(to.m_kAttachedGoods[i].bLatentActivited, i == 2) << i;
  }
  // A mark that differs from the copied 12, so that a refused assignment which still touched the
  // last part could be told from one that left it alone.
  to.m_kAttachedGoods[2].iType = 5;
  EXPECT_EQ(LuaEvalOn(L(), "TO.m_kAttachedGoods = G.AxSKGMEquipAttachedGoodsData()"),
            set + "'AxSKGMEquipAttachedGoodsData *'");
  // The first part still holds the copied 10 and the last the mark 5: the source is checked before
  // anything is written, so no part changes on a refusal.
  EXPECT_EQ(to.m_kAttachedGoods[0].iType, 10);
  EXPECT_EQ(to.m_kAttachedGoods[2].iType, 5);
  // The records end with this function while the Lua state lives on until the fixture goes, so the
  // script's references to them are dropped here.
  Run("FROM, TO = nil, nil");
}

// Equal values match, as in 3 with 3, and 2 does not suit 3. The second values 5 and 6 are
// accepted beside 3 and 0 without being equal. A second value of -1 is refused even when the first
// is -1 too.
TEST_F(GameScriptPushFriendAttach, VocationsSuitTheirCareerOrEveryCareerAndNameTheirEquipment) {
  // Names exist for 0 to 4 only; outside that range the answer is an empty string and not nil,
  // otherwise the concatenation in the loop would raise an error. Arguments convert as integers do
  // elsewhere: 3.9 is cut to 3 and the string '1' counts as 1, while nil is refused.
  Check({
      {"local out = {} for _, p in ipairs({{3, 5}, {3, 3}, {3, 2}, {0, 6}, {0, 0}, {4, 4}, {-1, -1}, {3, -1}}) do "
       "out[#out + 1] = tostring(G.IsEquipVocationValid(p[1], p[2])) end return table.concat(out, ' ')",
       "ok:true true false false true true false false"},
      {"local out = {} for v = -1, 6 do out[#out + 1] = '<' .. G.GetEquipVocationName(v) .. '>' end "
       "return table.concat(out)",
       "ok:<><[战士]><[刺客]><[幻弓]><[法师]><[药师]><><>"},
      {"return G.GetEquipVocationName(3.9) .. G.GetEquipVocationName('1')", "ok:[法师][刺客]"},
      {"return G.IsEquipVocationValid(3)", "err:Error in IsEquipVocationValid expected 2..2 args, got 1"},
      {"return G.GetEquipVocationName(nil)", "err:Error in GetEquipVocationName (arg 1), expected 'int' got 'nil'"},
  });
}

}  // namespace pushfriendattach
