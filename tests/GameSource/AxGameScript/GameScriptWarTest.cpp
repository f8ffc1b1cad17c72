// The fort and capitol functions as scripts see them: the records are copies (a script's change
// reaches the war system only through SetFortInfo), ids are AxIdType copies, index setters outside
// their lists change nothing, requests carry the script's values, the week's war times, and the
// sign-up requests with the scene and the NPC talked to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/ServerActivityHandlers.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/session/AxSceneManager.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/SignupSystem.h"
#include "GameSource/ZQGameLib/social/AxWarSystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSecondsCounter.h"
#include "PlatformTest.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

class GameScriptWarTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!GetDataStorage()) store = std::make_unique<GeDataStorage>(), SetDataStorage(store.get());
    AxScriptsManager::Instance();
    ASSERT_TRUE(net.ok());
    L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
    ASSERT_NE(L, nullptr);
    luaopen_GameScript(L);
    lua_settop(L, 0);
    ASSERT_EQ(LuaEvalOn(L, "function FireEvent() end G = GameScript return 1"), "ok:1");
    AxWarSystem::Instance()->Reset();
    savedSeconds = GetSecondsCounter();
  }
  void TearDown() override {
    AxWarSystem::Instance()->Reset();
    SetSecondsCounter(savedSeconds);
    if (store) SetDataStorage(nullptr);
  }
  void Run(const std::vector<std::pair<const char*, const char*>>& steps) {
    for (const auto& [code, result] : steps) EXPECT_EQ(LuaEvalOn(L, code), result) << code;
  }

  std::unique_ptr<GeDataStorage> store;
  RecordingNetSystem net;
  RecordingScriptModule scripts;
  lua_State* L = nullptr;
  uint32_t savedSeconds = 0;
};

TEST_F(GameScriptWarTest, RecordsAreCopiesWithGuardedLists) {
  Run({
      // A new record: everything 0 or empty, index reads give their defaults.
      {"local f = G.AxFortInfo() return f.iMapId .. f:GetSignFamilyCount() .. '[' .. f:GetSignFamilyName(0) .. ']' "
       ".. f:GetSignFamilyId(0):ToString() .. f:GetSignFamilyMoney(0)",
       "ok:00[]00"},
      {"return G.AxCapitolInfo().iState", "ok:0"},
      // Sized lists take their elements; -1 money reads back as its unsigned 32 bits.
      {"local f = G.AxFortInfo() f:SetSignupGuildSize(3) f:SetSignupName(1, 'A') f:SetSignupMoney(1, -1) "
       "return f:GetSignFamilyCount() .. f:GetSignFamilyName(1) .. '[' .. f:GetSignFamilyName(3) .. ']' .. "
       "f:GetSignFamilyMoney(1)",
       "ok:3A[]4294967295"},
      // Setters outside their lists change nothing and raise nothing.
      {"local f = G.AxFortInfo() f:SetSignupMoney(-1, 5) f:SetAttackerName(0, 'x') f:SetAttackerId(0, G.AxIdType(0, 4)) "
       "return f:GetSignFamilyCount() .. f:GetAttackFamilyCount()",
       "ok:00"},
      // Shrinking keeps the first entries of each list of the group, the other group untouched.
      {"local f = G.AxFortInfo() f:SetSignupGuildSize(3) f:SetAttackGuildSize(1) for i = 0, 2 do "
       "f:SetSignupName(i, 'n' .. i) f:SetSignupId(i, G.AxIdType(0, 10 + i)) end f:SetSignupGuildSize(2) "
       "return f:GetSignFamilyCount() .. f:GetSignFamilyName(1) .. f:GetSignFamilyId(1):ToString() .. f:GetAttackFamilyCount()",
       "ok:2n1111"},
      // An id read is a copy: changing it leaves the record's id.
      {"local f = G.AxFortInfo() f.ullOccFamilyId = G.AxIdType(0, 7) local a = f.ullOccFamilyId a:Plus(1) "
       "return a:ToString() .. f.ullOccFamilyId:ToString()",
       "ok:87"},
      {"local f = G.AxFortInfo() f.ullOccFamilyId = nil",
       "err:Error in ullOccFamilyId (arg 2), expected 'AxIdType const &' got 'nil'"},
      // Texts keep embedded zero bytes.
      {"local f = G.AxFortInfo() f.sFortName = 'a\\0b' return #f.sFortName", "ok:3"},
  });
}

TEST_F(GameScriptWarTest, TheFortListChangesOnlyThroughItsSetters) {
  Run({
      {"G.SetFortCount(2) return G.GetFortInfoNum()", "ok:2"},
      {"G.SetFortOwnerInfo(1, 'clan', G.AxIdType(1, 2)) G.SetFortAssistantInfo(1, 'ally', G.AxIdType(0, 3)) "
       "local f = G.GetFortInfo(1) return f.sOccFamilyName .. f.ullOccFamilyId:ToString() .. f.sAssitFamilyName .. "
       "f.ullAssitFamilyId:ToString()",
       "ok:clan4294967298ally3"},
      // A changed copy leaves the list until it is stored back.
      {"local f = G.GetFortInfo(0) f.iFortId = 5 f:SetSignupGuildSize(1) local before = G.GetFortInfo(0).iFortId "
       "G.SetFortInfo(0, f) return before .. G.GetFortInfo(0).iFortId .. G.GetFortInfo(0):GetSignFamilyCount()",
       "ok:051"},
      {"G.SetFortSignInfo(0, 0, G.AxIdType(0, 9), 'signer', 300) G.SetFortSignInfo(0, 1, G.AxIdType(0, 9), 'x', 1) "
       "local f = G.GetFortInfo(0) return f:GetSignFamilyCount() .. f:GetSignFamilyName(0) .. f:GetSignFamilyMoney(0)",
       "ok:1signer300"},
      // Outside the list: the default record, and setters that change nothing.
      {"G.SetFortOwnerInfo(2, 'x', G.AxIdType(0, 1)) G.SetFortInfo(-1, G.AxFortInfo()) "
       "return G.GetFortInfo(2).iFortId .. G.GetFortInfo(-1).sOccFamilyName .. G.GetMyFortIndex() .. G.GetMyFortInfo().iFortId",
       "ok:0-10"},
      {"G.SetFortCount(0) G.SetFortOwnerInfo(0, 'x', G.AxIdType(0, 1)) return G.GetFortInfoNum()", "ok:0"},
      {"G.SetFortCount(-3) return G.GetFortInfoNum()", "ok:0"},
  });
}

TEST_F(GameScriptWarTest, RequestsCarryTheScriptsValues) {
  Run({
      {"G.SignUpCapitolReq(2, G.AxIdType(1, 2)) G.InviteFortReq(8, nil) "
       "G.InviteFortReq(8, 'abcdefghijklmnopqrst') G.SignUpFortReq(8, 500) G.RequestAllFortInfo() "
       "G.RequestAllCapitolInfo() return 1",
       "ok:1"},
  });
  EXPECT_NE(LuaEvalOn(L, "G.SignUpCapitolReq(2, 5)").find("AxIdType"), std::string::npos);
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[0].id, 14012);
  ASSERT_GE(sent[0].body.size(), 20u);
  EXPECT_EQ(GetLeU32(sent[0].body.data(), 8), 2u);
  EXPECT_EQ(GetLeU64(sent[0].body.data(), 12), 0x100000002ull);
  EXPECT_EQ(sent[1].id, 13177);
  ASSERT_GE(sent[1].body.size(), 20u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[1].body.data())), "abcdefghijklmno");
  EXPECT_EQ(GetLeU32(sent[1].body.data(), 16), 8u);
  EXPECT_EQ(sent[2].id, 13173);
  EXPECT_EQ(GetLeU32(sent[2].body.data(), 12), 500u);
  EXPECT_EQ(sent[3].id, 13163);
  EXPECT_EQ(sent[4].id, 14064);
}

TEST_F(GameScriptWarTest, CapitolRecordsFromTheSyncReportTheBidsLowHalf) {
  // One signing capitol of kind 2 with one bid of 2^32 + 7.
  std::vector<uint8_t> sync(1 + capitol_info::kSize, 0);
  sync[0] = 1;
  uint8_t* r = sync.data() + 1;
  PutLeU32(r, capitol_info::kCapitolTid, 2);
  PutLeU32(r, capitol_info::kMapTid, 2002);
  r[capitol_info::kState] = capitol_info::ENM_CAPITOL_STATE_SIGNING;
  uint8_t* bids = r + capitol_info::kStateRecord + 4;
  bids[capitol_info::kBidCount] = 1;
  PutLeU64(bids, capitol_info::kBids, 0x55);
  std::memcpy(bids + capitol_info::kBids + 8, "bidder", 6);
  PutLeU64(bids, capitol_info::kBids + 24, 0x100000007ull);
  AxWarSystem::Instance()->OnSyncAll(NetMsgBody(sync.data(), int(sync.size())));
  Run({
      {"local c = G.GetCapitolInfo(0) return G.GetCapitolInfoNum() .. c.iCapitolId .. c:GetSignFamilyName(0) .. "
       "c:GetSignFamilyMoney(0) .. c:GetSignFamilyId(0):ToString() .. G.GetCapitolInfo(1).iCapitolId .. G.GetMyCapitolIndex()",
       "ok:12bidder7850-1"},
  });
}

std::vector<std::string>& WarEntryTexts() {
  static std::vector<std::string> texts;
  return texts;
}
uint32_t& WarPlayerMap() {
  static uint32_t map = 0;
  return map;
}

// Fort 5 on map 1001 (table 118) and capitol 2 on map 2002 (table 119); the texts shown are kept
// and the player's map is WarPlayerMap() until it goes.
struct WarMaps {
  WarMaps() {
    auto forts = tabletest::StoredTables::Writer<AxDataFortConfigTable>();
    const size_t f = forts.AddRecord();
    forts.PutI32(f, 0, 5);
    forts.PutI32(f, 4, 1001);
    tables.Load<AxDataFortConfigTable>(forts);
    auto capitols = tabletest::StoredTables::Writer<AxDataCapitolTable>();
    const size_t c = capitols.AddRecord();
    capitols.PutI32(c, 0, 2);
    capitols.PutI32(c, 4, 2002);
    tables.Load<AxDataCapitolTable>(capitols);
    SocialWorldHooks hooks = saved;
    hooks.showTextByKey = [](int32_t category, const char* key, const char* const*, int32_t) {
      WarEntryTexts().push_back(std::to_string(category) + ":" + key);
    };
    hooks.currentMapId = [] { return WarPlayerMap(); };
    SetSocialWorldHooks(hooks);
    WarEntryTexts().clear();
  }
  ~WarMaps() { SetSocialWorldHooks(saved); }
  tabletest::StoredTables tables;
  const SocialWorldHooks saved = GetSocialWorldHooks();
};

// Entering from Lua: a war map the player is on shows its text on channel 38 and sends nothing;
// an invited family's name is cut to 15 bytes at a character; failed sends write their texts to
// the debugger output.
TEST_F(GameScriptWarTest, EntriesNameCutAndFailedSendsFromLua) {
  std::optional<WarMaps> maps(std::in_place);
  const std::string sameMap = "38:CLIENT_ERR_FORT_TOURNAMENT_TRANS_SAME_MAP";
  const struct {
    const char* code;
    uint32_t map;
    int id;  // 0: nothing sent
    std::vector<std::string> texts;
  } entries[] = {
      {"G.RequestEnterFort(5)", 1001, 0, {sameMap}},
      {"G.RequestEnterFort(5)", 2002, 13186, {}},
      {"G.RequestEnterCapitol(2)", 2002, 0, {sameMap}},
      {"G.RequestEnterCapitol(2)", 1001, 14003, {}},
  };
  for (const auto& e : entries) {
    WarPlayerMap() = e.map;
    net.Clear();
    WarEntryTexts().clear();
    EXPECT_EQ(LuaEvalOn(L, std::string(e.code) + " return 1"), "ok:1") << e.code;
    const auto sent = net.Sent();
    EXPECT_EQ(sent.size(), e.id ? 1u : 0u) << e.code;
    if (e.id && !sent.empty()) {
      EXPECT_EQ(sent[0].id, e.id);
      ASSERT_GE(sent[0].body.size(), 4u);
      EXPECT_EQ(GetLeU32(sent[0].body.data(), 0), e.id == 13186 ? 5u : 2u);
    }
    EXPECT_EQ(WarEntryTexts(), e.texts) << e.code;
  }
  // Ten two-byte characters: 15 bytes keep seven of them.
  std::string wide;
  for (int i = 0; i < 10; ++i) wide += "\xB0\xA1";
  net.Clear();
  EXPECT_EQ(LuaEvalOn(L, "G.InviteFortReq(8, '" + wide + "') return 1"), "ok:1");
  ASSERT_EQ(net.Sent().size(), 1u);
  const std::vector<uint8_t> invite = net.Sent()[0].body;
  ASSERT_GE(invite.size(), 20u);
  EXPECT_EQ(std::string(invite.begin(), invite.begin() + 16), wide.substr(0, 14) + std::string(2, '\0'));
  maps.reset();

  net.SetConnected(false);
  platform::test::CaptureDebugOutput(true);
  platform::test::ClearDebugOutput();
  EXPECT_EQ(LuaEvalOn(L, "G.SignUpFortReq(8, 1) G.InviteFortReq(8, 'x') G.SignUpCapitolReq(2, G.AxIdType(0, 1)) "
                         "G.RequestAllFortInfo() return 1"),
            "ok:1");
  EXPECT_EQ(platform::test::DebugOutput(), "报名据点战发送失败!\n发送失败!\n报名城战发送失败!\n");
  platform::test::CaptureDebugOutput(false);
  net.SetConnected(true);
}

// The header's fort, capitol and sign-up functions as declared.
const std::vector<std::vector<const char*>> kWarSignupFunctions = {
    {"RequestAllFortInfo", "RequestAllFortInfo()"},
    {"RequestAllCapitolInfo", "RequestAllCapitolInfo()"},
    {"GetCapitolInfoNum", "GetCapitolInfoNum()"},
    {"GetFortInfoNum", "GetFortInfoNum()"},
    {"SignUpFortReq", "SignUpFortReq(int,int)"},
    {"InviteFortReq", "InviteFortReq(int,char const *)"},
    {"GetMyFortIndex", "GetMyFortIndex()"},
    {"GetMyCapitolIndex", "GetMyCapitolIndex()"},
    {"SignUpCapitolReq", "SignUpCapitolReq(int,AxIdType)"},
    {"RequestEnterFort", "RequestEnterFort(int)"},
    {"RequestEnterCapitol", "RequestEnterCapitol(int)"},
    {"SetFortCount", "SetFortCount(int)"},
    {"SetFortOwnerInfo", "SetFortOwnerInfo(int,char const *,AxIdType)"},
    {"SetFortSignInfo", "SetFortSignInfo(int,int,AxIdType,char const *,int)"},
    {"SetFortAssistantInfo", "SetFortAssistantInfo(int,char const *,AxIdType)"},
    {"AxSignupSign", "AxSignupSign(int)"},
    {"AxSignupSignFix", "AxSignupSignFix(int)"},
    {"AxSignupCancel", "AxSignupCancel(int)"},
    {"AxSignupChangePage", "AxSignupChangePage(int,int,int)"},
    {"AxSignupChangeInst", "AxSignupChangeInst(int)"},
    {"AxSignupGetTotalCount", "AxSignupGetTotalCount(int)"},
    {"AxSignupGetOffset", "AxSignupGetOffset(int)"},
    {"AxSignupGetSigned", "AxSignupGetSigned(int)"},
    {"AxSignupGetIdentity", "AxSignupGetIdentity(int,int)"},
    {"AxSignupGetInst", "AxSignupGetInst(int)"},
    {"AxSignupSetDynaData", "AxSignupSetDynaData(int,SignupDynaData const &)"},
    {"AxSignupRefreshPosition", "AxSignupRefreshPosition(int,AxIdType)"},
};

// A world whose scene rules entered map 1001: the sign-up requests' function id.
struct SignupSceneWorld : MainWorldState {
  SignupSceneWorld() {
    SetLogicMapId(1001);
    m_sceneRules = new AxSceneManager();
    m_sceneRules->OnMapEntered();
  }
  ~SignupSceneWorld() override { SetLogicMapId(0); }
};

// Each call with what it answers and the one request it sends (none for id 0), in order: fort 5's
// map is the current one, fort 6 has no row; the player talks to an NPC on map 1001.
TEST_F(GameScriptWarTest, FortCapitolAndSignupCallsAnswerAndSendAsDeclared) {
  using bindingtest::Bytes;
  using bindingtest::Cat;
  using bindingtest::Le;
  bindingtest::ExpectListed(kWarSignupFunctions, bindingtest::Registered());
  WarMaps maps;
  WarPlayerMap() = 1001;
  SignupSceneWorld scene;
  constexpr uint64_t kNpc = 0x0002000000000777ull;
  GetNPCControl()->SetCurrentNpcId(kNpc);
  GetSignupSystem()->OnLeaveWorld();

  // Twenty two-byte characters, and one byte before nineteen of them: 15 bytes hold 7 and 1 + 7.
  std::string wide, mixed = "a";
  for (int i = 0; i < 20; ++i) wide += "\xB0\xA1";
  for (int i = 0; i < 19; ++i) mixed += "\xB0\xA1";
  const Bytes head = Cat({Le(8, 4), Le(1001, 4), Le(kNpc, 8)});  // sign-up 8, map 1001, the NPC
  const Bytes fireWar = {4, 0, 0, 0, 0x84, 3, 0, 0, 0, 0, 0, 0};
  const struct {
    std::string code;
    std::string result;
    int id;  // 0: nothing sent
    Bytes body;
  } cases[] = {
      {"G.RequestEnterFort(5)", "ok:nil", 0, {}},
      {"G.RequestEnterFort(6)", "ok:nil", 13186, Le(6, 4)},
      {"G.InviteFortReq(8, nil)", "ok:nil", 0, {}},
      {"G.InviteFortReq(8, '" + wide + "')", "ok:nil", 13177, Cat({Bytes(wide.begin(), wide.begin() + 14), Bytes(2, 0), Le(8, 4)})},
      {"G.InviteFortReq(8, '" + mixed + "')", "ok:nil", 13177, Cat({Bytes(mixed.begin(), mixed.begin() + 15), Bytes(1, 0), Le(8, 4)})},
      {"G.SignUpCapitolReq(2, 5)", "err:Error in SignUpCapitolReq (arg 2), expected 'AxIdType' got 'number'", 0, {}},
      {"G.SignUpCapitolReq(2, nil)", "err:Error in SignUpCapitolReq (arg 2), expected 'AxIdType' got 'nil'", 0, {}},
      {"G.SetFortCount()", "err:Error in SetFortCount expected 1..1 args, got 0", 0, {}},
      // An emptied list: every fort setter changes nothing.
      {"G.SetFortCount(2) G.SetFortCount(0) G.SetFortOwnerInfo(0, 'o', G.AxIdType(0, 1)) "
       "G.SetFortAssistantInfo(0, 'a', G.AxIdType(0, 2)) G.SetFortSignInfo(0, 0, G.AxIdType(0, 3), 's', 9) "
       "local f = G.GetFortInfo(0) return G.GetFortInfoNum() .. '[' .. f.sOccFamilyName .. f.sAssitFamilyName .. ']' .. "
       "f:GetSignFamilyCount()",
       "ok:0[]0", 0, {}},
      // Nil names store empty names; a sign slot beyond the lists changes nothing.
      {"G.SetFortCount(1) G.SetFortOwnerInfo(0, 'o', G.AxIdType(0, 1)) G.SetFortOwnerInfo(0, nil, G.AxIdType(0, 4)) "
       "G.SetFortAssistantInfo(0, nil, G.AxIdType(1, 0)) local s = G.GetFortInfo(0) s:SetSignupGuildSize(1) "
       "G.SetFortInfo(0, s) G.SetFortSignInfo(0, 0, G.AxIdType(0, 3), nil, 9) G.SetFortSignInfo(0, 1, G.AxIdType(0, 5), 'x', 1) "
       "local f = G.GetFortInfo(0) return '[' .. f.sOccFamilyName .. ']' .. f.ullOccFamilyId:ToString() .. ' [' .. "
       "f.sAssitFamilyName .. ']' .. f.ullAssitFamilyId:ToString() .. ' ' .. f:GetSignFamilyCount() .. '[' .. "
       "f:GetSignFamilyName(0) .. ']' .. f:GetSignFamilyId(0):ToString() .. f:GetSignFamilyMoney(0)",
       "ok:[]4 []4294967296 1[]39", 0, {}},
      {"return G.FORT_IDLE .. G.FORT_SIGNING_UP .. G.FORT_SIGNING_END .. G.FORT_INWAR .. G.FORT_MAX_STATE .. ' ' .. "
       "G.CAPITOL_SUB_NOSIGN .. G.CAPITOL_SUB_SIGNING .. G.CAPITOL_SUB_SIGNED .. G.CAPITOL_SUB_WAR .. ' ' .. G.AX_CAP_YH .. "
       "G.AX_CAP_HS .. ' ' .. G.GAME_ERROR_FORT .. ' ' .. G.E_SPT_CAPTAIN .. G.E_SPT_MEMBER",
       "ok:01234 1234 12 38 12", 0, {}},
      // Sign-ups: the pending data goes with the first sign-up only.
      {"local d = G.SignupDynaData() d:SetFireWarSignupDynData(900) G.AxSignupSetDynaData(8, d) G.AxSignupSign(8)",
       "ok:nil", SIGNUP_MSGID_SIGNUP_REQ, Cat(head, fireWar)},
      {"G.AxSignupSign(8)", "ok:nil", SIGNUP_MSGID_SIGNUP_REQ, Cat(head, Bytes(12, 0))},
      {"G.AxSignupCancel(8)", "ok:nil", SIGNUP_MSGID_CANCEL_REQ, head},
      {"G.AxSignupChangeInst(8)", "ok:nil", SIGNUP_MSGID_SIGNUP_INST_REQ, head},
      {"G.AxSignupChangePage(8, -3, 5)", "ok:nil", SIGNUP_MSGID_SIGNUP_LIST_REQ,
       Cat({Le(8, 4), Le(0, 4), Le(kNpc, 8), Le(0, 4), Le(5, 4)})},
      {"G.AxSignupChangePage(8, 4, 0)", "ok:nil", 0, {}},
      {"G.AxSignupRefreshPosition(8, G.AxIdType(1, 2))", "ok:nil", SIGNUP_MSGID_SIGN_POS_REQ,
       Cat(Le(8, 4), Le(0x100000002ull, 8))},
      {"G.AxSignupSign(8, 1)", "err:Error in AxSignupSign expected 1..1 args, got 2", 0, {}},
      {"G.AxSignupSetDynaData(8, nil)",
       "err:Error in AxSignupSetDynaData (arg 2), expected 'SignupDynaData const &' got 'nil'", 0, {}},
      // A sign-up id never used answers zeros and false.
      {"return G.AxSignupGetTotalCount(77) .. ' ' .. G.AxSignupGetOffset(77) .. ' ' .. tostring(G.AxSignupGetSigned(77)) .. "
       "' ' .. G.AxSignupGetIdentity(77, -1) .. G.AxSignupGetIdentity(77, 0) .. ' ' .. G.AxSignupGetInst(77):GetSignUpState()",
       "ok:0 0 false 00 0", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    net.Clear();
    EXPECT_EQ(LuaEvalOn(L, c.code), c.result);
    bindingtest::ExpectSent(net, c.id, c.body);
  }
  EXPECT_EQ(WarEntryTexts(), std::vector<std::string>{"38:CLIENT_ERR_FORT_TOURNAMENT_TRANS_SAME_MAP"});
  // The signed flag follows the server's sign-in and leave of sign-up 8, as a boolean.
  const Bytes in = Le(8, 4), leave = Cat(Le(8, 4), Le(1, 4));
  On_SIGNUP_MSGID_SYNC_IN_SIGNUP(in.data(), int(in.size()));
  EXPECT_EQ(LuaEvalOn(L, "return tostring(G.AxSignupGetSigned(8)) .. tostring(G.AxSignupGetSigned(9))"), "ok:truefalse");
  On_SIGNUP_MSGID_SYNC_LEAVE_SIGNUP(leave.data(), int(leave.size()));
  EXPECT_EQ(LuaEvalOn(L, "return tostring(G.AxSignupGetSigned(8))"), "ok:false");
  GetNPCControl()->SetCurrentNpcId(0);
  GetSignupSystem()->OnLeaveWorld();
}

// The week runs from Sunday 00:00 on the machine's calendar: the same instants fall in other
// weeks in Shanghai (UTC+8) and in UTC.
TEST_F(GameScriptWarTest, FireWarTimesOfTheWeekOnTheMachinesCalendar) {
  const char* tz = std::getenv("TZ");
  const std::string savedTz = tz ? tz : "";
  // 2026-12-13, a Sunday, 00:00 in UTC.
  constexpr int64_t kSundayUtc = 1797120000;
  const auto times = [](int64_t week) {
    if (week + 594000 < 0) return std::string("?");
    std::string s;
    for (int64_t t : {week - 9000, week + 496800, week + 504000, week + 588600, week + 594000})
      s += (s.empty() ? "" : ",") + std::to_string(uint32_t(t));
    return s;
  };
  const char* read = "local t = G.GetFireWarTimes() local s = {} for i = 0, t:size() - 1 do s[#s + 1] = t[i] end "
                     "return table.concat(s, ',')";
  const struct {
    const char* zone;
    int64_t offset;  // seconds east of UTC
  } zones[] = {{"Asia/Shanghai", 28800}, {"UTC", 0}};
  for (const auto& z : zones) {
    setenv("TZ", z.zone, 1);
    tzset();
    const int64_t week = kSundayUtc - z.offset;  // Sunday 00:00 local
    const struct {
      const char* when;
      int64_t intoWeek;
      int64_t weekStart;
    } cases[] = {
        {"Saturday 20:00", 6 * 86400 + 20 * 3600, week},
        {"Saturday 21:00, the fifth time itself", 6 * 86400 + 21 * 3600, week},
        {"Saturday 21:00:01", 6 * 86400 + 21 * 3600 + 1, week + 604800},
        {"Saturday 21:30", 6 * 86400 + 21 * 3600 + 1800, week + 604800},
        {"Sunday 00:00", 0, week},
    };
    for (const auto& c : cases) {
      SetSecondsCounter(uint32_t(week + c.intoWeek));
      EXPECT_EQ(LuaEvalOn(L, read), "ok:" + times(c.weekStart)) << z.zone << ", " << c.when;
    }
  }
  if (tz) setenv("TZ", savedTz.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
