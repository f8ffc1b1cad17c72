// The role, server and world queries as scripts call them on the script test world, whose player
// is on server 7 ("home") beside a player of server 9 ("east"): the registered names and
// prototypes, shields and names with servers, the server names as the answers to their queries
// bring them, the daily missions and their request, the pick-up question and the loot roll's
// bytes, the general states, regions of three shapes on a map logic, path-list entries, the
// random delay over the platform's generator, and the voice functions on the platform shell's
// stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportWorldQuery.h"
#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/handlers/SceneTextHandlers.h"
#include "GameSource/ZQGameLib/handlers/VoiceChatHandlers.h"
#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/navigation/LogicChunks.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/session/CBrisanSys.h"
#include "GameSource/ZQGameLib/session/HWChatSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "PlatformTest.h"
#include "lua.h"
#include "platform/brisan/FakeBrisan.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/navigation/NavigationTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ShellStandIn.h"
#include "tools/map/LogicFileWriter.h"

namespace gamescriptworldquery {

using namespace bindingtest;
using scriptworld::kMate;
using scriptworld::kMateName;
using scriptworld::kNpcName;
using scriptworld::kOther;
using scriptworld::kOtherName;
using scriptworld::kSelf;
using scriptworld::kSelfName;
using scriptworld::ScriptTestWorld;

constexpr uint64_t kUnknown = 0x00000000DEADBEEFull;
constexpr uint64_t kDrop = 0x0006000000000001ull;
constexpr uint16_t kHome = 7, kEast = 9;

const std::vector<std::vector<const char*>> kFunctions = {
    {"AxGetPlayerMaxShild", "AxGetPlayerMaxShild(AxIdType,unsigned int)"},
    {"AxGetPlayerShild", "AxGetPlayerShild(AxIdType,unsigned int)"},
    {"AxSetPlayerShildRate", "AxSetPlayerShildRate(AxIdType,unsigned int,unsigned int)"},
    {"AxSetPlayerMaxShild", "AxSetPlayerMaxShild(AxIdType,unsigned int,unsigned int)"},
    {"AxIsInLocalServer", "AxIsInLocalServer()"},
    {"AxGetSelfLeaderID", "AxGetSelfLeaderID()"},
    {"AxGetPlayerServerName", "AxGetPlayerServerName(AxIdType)"},
    {"AxGetServerNameByServerId", "AxGetServerNameByServerId(short)"},
    {"AxIsInSameServerWithRole", "AxIsInSameServerWithRole(AxIdType)"},
    {"AxIsInSameServerWithRoleByServerId", "AxIsInSameServerWithRoleByServerId(short)"},
    {"AxGetPlayerNameWithServer", "AxGetPlayerNameWithServer(AxIdType,char const *)"},
    {"AxGetPlayerNameWithServerShort", "AxGetPlayerNameWithServerShort(AxIdType,char const *)"},
    {"RequestActorRoll", "RequestActorRoll(AxIdType,unsigned char)"},
    {"IsItemPickNeedQuery", "IsItemPickNeedQuery(unsigned char,id_type,int)"},
    {"ClearFakeItemsForRoll", "ClearFakeItemsForRoll()"},
    {"GenerateStateEnter", "GenerateStateEnter(int,float)"},
    {"GenerateStateLeave", "GenerateStateLeave(int)"},
    {"IsInGenerateState", "IsInGenerateState(int)"},
    {"GenerateStateReload", "GenerateStateReload()"},
    {"AxGetStoreItem", "AxGetStoreItem(int,unsigned int)"},
    {"AxGetStoreSize", "AxGetStoreSize(int)"},
    {"AxFindMapRegion", "AxFindMapRegion(unsigned int)"},
    {"AxTestPosInRegion", "AxTestPosInRegion(int,int,unsigned int)"},
    {"AxMapRegionInfo", "AxMapRegionInfo()"},
    {"AxGetPathInfo", "AxGetPathInfo(int)"},
    {"PathInfo", "PathInfo()"},
    {"AxGetRoleStatisticContinousValueById", "AxGetRoleStatisticContinousValueById(int)"},
    {"AxGetRoleStatisticDiscreteValueById", "AxGetRoleStatisticDiscreteValueById(int)"},
    {"AxGetRoleKillCount", "AxGetRoleKillCount()"},
    {"AxIsGameplayOpened", "AxIsGameplayOpened(int)"},
    {"AxSetGameplayStatus", "AxSetGameplayStatus(int,bool)"},
    {"AxSetRandomSeedAsManPlayerID", "AxSetRandomSeedAsManPlayerID()"},
    {"AxGetRandomDelayTime", "AxGetRandomDelayTime()"},
};

// The region record's methods check under their bare names.
const std::vector<std::vector<const char*>> kMembers = {
    {"AxMapRegionInfo.SetValid", "SetValid(AxMapRegionInfo *)"},
    {"AxMapRegionInfo.IsValid", "IsValid(AxMapRegionInfo const *)"},
    {"AxMapRegionInfo.TestInRect", "TestInRect(AxMapRegionInfo const *,int,int)"},
    {"PathInfo.Pos", "Pos(PathInfo *,GePoint const &)"},
};

TEST(GameScriptWorldQueryList, TheRegisteredTableHoldsTheNamesAndPrototypes) {
  ExpectListed(kFunctions, Registered(true));
  ExpectListed(kMembers, RegisteredMembers());
}

struct Case {
  std::string code;
  std::string expected;
};

class GameScriptWorldQuery : public ::testing::Test {
protected:
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    ASSERT_EQ(LuaEvalOn(L(), "G = GameScript\n"
                             "function Id(v) return G.AxIdType(math.floor(v / 4294967296), v % 4294967296) end\n"
                             "return true"),
              "ok:true");
    ASSERT_TRUE(world.scripts.Recorder().Define("macro", "'default-server'"));
    world.Base().SetServerId(kHome);
    GeBaseInfoData* mate = GetOrCreateBaseInfoData(kMate);
    mate->SetId(kMate);
    mate->SetName(kMateName);
    mate->SetServerId(kHome);
    GetOrCreateBaseInfoData(kOther)->SetServerId(kEast);
    Servers().OnEnterScene();
    Servers().MergeServerNames({{kHome, "home"}, {kEast, "east"}});
    world.net.Clear();
  }
  void TearDown() override {
    Servers().OnEnterScene();
    RemoveUnitData(kMate);
  }
  static AxGameServerManager& Servers() { return AxGameServerManager::Instance(); }
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  static std::string IdOf(uint64_t id) { return "Id(" + std::to_string(id) + ")"; }
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(LuaEvalOn(L(), c.code), c.expected) << c.code;
  }

  ScriptTestWorld world{{"FireEvent", "AxAddBubble", "AxDelBubble", "AxSetBubbleTimeout"}};
};

TEST_F(GameScriptWorldQuery, ShieldsAndNamesWithServers) {
  const std::string other = IdOf(kOther), self = IdOf(kSelf), mate = IdOf(kMate), unknown = IdOf(kUnknown);
  const uint32_t changes = GetOrCreateBaseInfoData(kOther)->GetChangeCount();
  Run({
      {"G.AxSetPlayerMaxShild(" + other + ", 400, 0) G.AxSetPlayerShildRate(" + other + ", 2500, 0) "
       "return G.AxGetPlayerShild(" + other + ", 0) .. '/' .. G.AxGetPlayerMaxShild(" + other + ", 0)",
       "ok:100/400"},
      {"G.AxSetPlayerMaxShild(" + other + ", 1000, 1) G.AxSetPlayerShildRate(" + other + ", 2500, 1) "
       "return G.AxGetPlayerShild(" + other + ", 1)",
       "ok:250"},
      {"G.AxSetPlayerShildRate(" + other + ", 0, 1) return G.AxGetPlayerShild(" + other + ", 1)", "ok:0"},
      // Slot 3 reads 0 and its setters change nothing.
      {"G.AxSetPlayerMaxShild(" + other + ", 50, 3) G.AxSetPlayerShildRate(" + other + ", 50, 3) "
       "return G.AxGetPlayerMaxShild(" + other + ", 3) .. G.AxGetPlayerShild(" + other + ", 3)",
       "ok:00"},
      {"G.AxSetPlayerShildRate(" + other + ", -1, 0)", "err:number must not be negative"},
      {"G.AxSetPlayerMaxShild(" + unknown + ", 5, 0) return G.AxGetPlayerMaxShild(" + unknown + ", 0)", "ok:0"},
      // Servers: the role's record's server by name; "" without a record.
      {"return G.AxGetPlayerServerName(" + other + ") .. '|' .. G.AxGetPlayerServerName(" + self + ") .. '|' .. "
       "G.AxGetPlayerServerName(" + unknown + ")",
       "ok:east|home|"},
      {"return tostring(G.AxIsInSameServerWithRole(" + other + ")) .. tostring(G.AxIsInSameServerWithRole(" + mate +
           ")) .. tostring(G.AxIsInSameServerWithRole(" + self + "))",
       "ok:falsetruetrue"},
      {"return tostring(G.AxIsInSameServerWithRoleByServerId(0)) .. tostring(G.AxIsInSameServerWithRoleByServerId(7)) "
       ".. tostring(G.AxIsInSameServerWithRoleByServerId(9))",
       "ok:truetruefalse"},
      // Names: the record's name wins over the given one; another server's with "@".
      {"return G.AxGetPlayerNameWithServer(" + other + ", 'x')", "ok:" + kOtherName + "@east"},
      {"return G.AxGetPlayerNameWithServerShort(" + other + ", 'x')", "ok:@" + kOtherName},
      {"return G.AxGetPlayerNameWithServer(" + self + ", 'x') .. G.AxGetPlayerNameWithServerShort(" + self + ", 'x')",
       "ok:" + kSelfName + kSelfName},
      {"return G.AxGetPlayerNameWithServer(" + mate + ", nil)", "ok:" + kMateName},
      {"return G.AxGetPlayerNameWithServer(" + unknown + ", 'guest') .. '|' .. G.AxGetPlayerNameWithServer(" +
           unknown + ", nil) .. '|'",
       "ok:guest||"},
      // By id: "" for 0, the cached name, the "macro" default while a name is asked for.
      {"return '[' .. G.AxGetServerNameByServerId(0) .. ']' .. G.AxGetServerNameByServerId(9) .. '|' .. "
       "G.AxGetServerNameByServerId(12)",
       "ok:[]east|default-server"},
      {"return tostring(G.AxIsInLocalServer()) .. ' ' .. G.AxGetSelfLeaderID():ToString()", "ok:true 0"},
  });
  // The five sets of slots 0 and 1 counted; those of slot 3 none.
  EXPECT_EQ(GetOrCreateBaseInfoData(kOther)->GetChangeCount() - changes, 5u);
  // Only the unknown server was asked for, once.
  const auto sent = world.net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 2300);
  EXPECT_EQ(GetLeU16(sent[0].body.data(), 4), 12u);

  Servers().SetSelfLeaderId(0x100000002ull);
  Servers().OnServerInfo(1);
  Run({{"return tostring(G.AxIsInLocalServer()) .. ' ' .. G.AxGetSelfLeaderID():ToString()", "ok:false 4294967298"}});
  // Outside the world: every role counts as on the player's server, no id but 0 does.
  world.Leave();
  Run({
      {"return tostring(G.AxIsInSameServerWithRole(" + other + ")) .. tostring(G.AxIsInSameServerWithRoleByServerId(7))",
       "ok:truefalse"},
      {"return G.AxGetPlayerNameWithServer(" + other + ", 'x')", "ok:" + kOtherName},
  });
}

// A 2301 body as the network layer hands it over: the count, then the entries of an id and a
// 16-byte name field (a longer name fills the field without a zero byte).
Bytes ServerNamesBody(uint32_t count, const std::vector<std::pair<uint16_t, std::string>>& names) {
  Bytes b(scene_notice::kServers + names.size() * scene_notice::kServerEntry, 0);
  PutLeU32(b.data(), scene_notice::kServerCount, count);
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t at = scene_notice::kServers + i * scene_notice::kServerEntry;
    PutLeU16(b.data(), at, names[i].first);
    const std::string& name = names[i].second;
    std::copy_n(name.begin(), std::min(name.size(), scene_notice::kServerNameSize), b.begin() + long(at + scene_notice::kServerName));
  }
  return b;
}

// The cache starts empty at the scene entry and is filled by the answers to 2300; 2205 and 2206
// switch the local-server flag and set the leader.
TEST_F(GameScriptWorldQuery, ServerNamesFollowTheAnswersAndNamesWithThem) {
  Servers().OnEnterScene();
  world.scripts.Recorder().Clear();
  const std::string other = IdOf(kOther), self = IdOf(kSelf), mate = IdOf(kMate), unknown = IdOf(kUnknown);
  // Role -> its name with its server, the short form and its server's name.
  const auto names = [](const std::string& role, const char* given = "'x'") {
    return std::string("return G.AxGetPlayerNameWithServer(") + role + ", " + given + ") .. '|' .. " +
           "G.AxGetPlayerNameWithServerShort(" + role + ", " + given + ") .. '|' .. G.AxGetPlayerServerName(" + role + ")";
  };
  // Uncached: no server has a name yet, so everyone counts as of the player's server; by id the
  // "macro" default. Every look-up asks for its one server.
  world.net.Clear();
  Run({
      {names(other), "ok:" + kOtherName + "|" + kOtherName + "|"},
      {"return '[' .. G.AxGetServerNameByServerId(0) .. '] ' .. G.AxGetServerNameByServerId(9)", "ok:[] default-server"},
  });
  const auto sent = world.net.Sent();
  ASSERT_FALSE(sent.empty());
  for (const RecordingNetSystem::Message& m : sent) {
    EXPECT_EQ(m.id, 2300);
    ASSERT_GE(m.body.size(), server_name_query::kSize);
    EXPECT_EQ(GetLeU32(m.body.data(), 0), 1u);
    EXPECT_EQ(GetLeU16(m.body.data(), 4), kEast);
    EXPECT_EQ(GetLeU16(m.body.data(), 6), 0u);
  }

  // The answer, with a server more than asked for: every new name is kept.
  world.net.Clear();
  const Bytes answer = ServerNamesBody(3, {{kHome, "home"}, {kEast, "east"}, {12, "west"}});
  On_SCENE_MSGID_SERVER_NAME_QUERY_RSP(answer.data(), int(answer.size()));
  EXPECT_EQ(world.scripts.Events("WorldNameListUpdate").size(), 1u);
  Run({
      {names(other), "ok:" + kOtherName + "@east|@" + kOtherName + "|east"},
      {names(self), "ok:" + kSelfName + "|" + kSelfName + "|home"},
      {names(mate), "ok:" + kMateName + "|" + kMateName + "|home"},
      // No record: the given name, nil as the empty text.
      {names(unknown), "ok:x|x|"},
      {names(unknown, "nil"), "ok:||"},
      {names(other, "nil"), "ok:" + kOtherName + "@east|@" + kOtherName + "|east"},
      {"return G.AxGetServerNameByServerId(9) .. ' ' .. G.AxGetServerNameByServerId(12) .. ' ' .. "
       "G.AxGetServerNameByServerId(-1)",
       "ok:east west default-server"},
      {"return tostring(G.AxIsInSameServerWithRoleByServerId(0)) .. tostring(G.AxIsInSameServerWithRoleByServerId(7)) .. "
       "tostring(G.AxIsInSameServerWithRoleByServerId(9)) .. tostring(G.AxIsInSameServerWithRoleByServerId(-1))",
       "ok:truetruefalsefalse"},
  });
  // Only the server never named (65535, as -1 reads) was asked for.
  ASSERT_EQ(world.net.Sent().size(), 1u);
  EXPECT_EQ(GetLeU16(world.net.Sent()[0].body.data(), 4), 65535u);
  // Server ids beyond 16 bits keep their low 16 bits, as every narrower number does: 70000 is
  // 4464 (never named), 65543 the player's 7.
  Run({{"return G.AxGetServerNameByServerId(70000) .. tostring(G.AxIsInSameServerWithRoleByServerId(65543))",
        "ok:default-servertrue"}});

  // A text the native side returns stays the caller's: a later call of the same function changes
  // nothing in it.
  const auto withServer = AxGetPlayerNameWithServer(AxIdType::FromValue(kOther), "x");
  const auto own = AxGetPlayerNameWithServer(AxIdType::FromValue(kSelf), "x");
  const auto shortForm = AxGetPlayerNameWithServerShort(AxIdType::FromValue(kOther), "x");
  const auto ownShort = AxGetPlayerNameWithServerShort(AxIdType::FromValue(kSelf), std::string(40, 'y').c_str());
  const auto server = AxGetPlayerServerName(AxIdType::FromValue(kOther));
  const auto ownServer = AxGetPlayerServerName(AxIdType::FromValue(kSelf));
  EXPECT_EQ(withServer, kOtherName + "@east");
  EXPECT_EQ(own, kSelfName);
  EXPECT_EQ(shortForm, "@" + kOtherName);
  EXPECT_EQ(ownShort, kSelfName);
  EXPECT_EQ(server, std::string("east"));
  EXPECT_EQ(ownServer, std::string("home"));

  // Names that fill their field have no zero byte: each is cut at its 16 bytes; a count beyond
  // the entries the body holds reads those entries only. A name already held stays.
  const Bytes full = ServerNamesBody(40, {{20, std::string(20, 'A')}, {kEast, "north"}});
  On_SCENE_MSGID_SERVER_NAME_QUERY_RSP(full.data(), int(full.size()));  // a block of its own size
  Run({{"return G.AxGetServerNameByServerId(20) .. ' ' .. G.AxGetServerNameByServerId(9)",
        "ok:" + std::string(16, 'A') + " east"}});
  EXPECT_EQ(world.scripts.Events("WorldNameListUpdate").size(), 2u);

  // 2205 not 0: the game-transfer server; 2206 its leader; 2205 0: home again, names forgotten.
  world.scripts.Recorder().Clear();
  const Bytes transfer = Le(1, 4), home = Le(0, 4), leader = Le64(0x0000000200000003ull);
  On_SCENE_MSGID_SVR_INFO_SYNC(transfer.data(), int(transfer.size()));
  On_SCENE_MSGID_GTS_INSTANCE_INFO_SYNC(leader.data(), int(leader.size()));
  Run({{"return tostring(G.AxIsInLocalServer()) .. ' ' .. G.AxGetSelfLeaderID():ToString()", "ok:false 8589934595"}});
  On_SCENE_MSGID_SVR_INFO_SYNC(home.data(), int(home.size()));
  Run({{"return tostring(G.AxIsInLocalServer()) .. ' ' .. G.AxGetSelfLeaderID():ToString() .. ' ' .. "
        "G.AxGetServerNameByServerId(9)",
        "ok:true 8589934595 default-server"}});
  EXPECT_EQ(world.scripts.Events("EnterGTS").size(), 1u);
  EXPECT_EQ(world.scripts.Events("LeaveGTS").size(), 1u);
  // The scene entry sets the leader back.
  Servers().OnEnterScene();
  Run({{"return G.AxGetSelfLeaderID():ToString()", "ok:0"}});
}

TEST_F(GameScriptWorldQuery, DailyMissionsAndTheirRequest) {
  AxGenericData::Instance().Clear();
  GenericDataBlock& block = AxGenericData::Instance().Mission(5);
  block.dataInt[31] = 42;
  block.dataU64[0] = 0x0000000900000003ull;
  GeDailyMissionData* own = GetOrCreateDailyMissionData(kSelf);
  own->AddMission(3);
  own->SetValue(3, 7, 70);
  own->SetTempValue(3, 15, 150);
  own->SetLastJoinTime(3, 1700000000u);
  Run({
      {"return G.AxGetDailyMissionData_Int(5, 31) .. ' ' .. G.AxGetDailyMissionData_Int(5, 32) .. ' ' .. "
       "G.AxGetDailyMissionData_Int(5, -1) .. ' ' .. G.AxGetDailyMissionData_Int(99, 0)",
       "ok:42 -1 -1 0"},
      {"return G.AxGetDailyMissionData_U64(5, 0):ToString() .. ' ' .. G.AxGetDailyMissionData_U64(5, 32):ToString()",
       "ok:38654705667 18446744073709551615"},
      {"local c = G.AxGetDailyMissionData_Custom(5, 205) return c.ullU64:ToString() .. c.iInt1 .. c.iInt4 .. "
       "tostring(c.szStr)",
       "ok:000nil"},
      // The player's own progress: bounded indexes, 0 for a mission without an entry.
      {"return G.AxGetActorDailyMissionData_Int(3, 7) .. ' ' .. G.AxGetActorDailyMissionData_Int(3, 8) .. ' ' .. "
       "G.AxGetActorDailyMissionData_Temp(3, 15) .. ' ' .. G.AxGetActorDailyMissionData_Temp(3, 16) .. ' ' .. "
       "G.AxGetActorDailyMissionData_Int(4, 0) .. ' ' .. G.GetDailyMissionLastJoinTime(3) .. ' ' .. "
       "G.GetDailyMissionLastJoinTime(4)",
       "ok:70 0 150 0 0 1700000000 0"},
  });
  world.Leave();
  Run({{"return G.AxGetActorDailyMissionData_Int(3, 7) .. G.GetDailyMissionLastJoinTime(3)", "ok:00"}});
  world.Enter();

  // 5117: logic type 2, then the arguments; two to six of them.
  const Bytes head2 = {2, 0, 0, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  const Bytes six = Cat(Cat({2, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, Le64(0x0000000500000004ull)),
                        Le64(0x0000000700000006ull));
  const struct {
    std::string code;
    Bytes bytes;
  } requests[] = {
      {"G.SendDailyMissionReq(8, -1)", Cat(head2, Bytes(24, 0))},
      {"G.SendDailyMissionReq(8, 1, 2, 3, G.AxIdType(5, 4), G.AxIdType(7, 6))", six},
  };
  for (const auto& r : requests) {
    world.net.Clear();
    EXPECT_EQ(LuaEvalOn(L(), r.code), "ok:nil") << r.code;
    ExpectSent(world.net, 5117, r.bytes);
    ASSERT_GE(world.net.Sent()[0].body.size(), 36u);
  }
  const std::string overload =
      "Wrong arguments for overloaded function 'SendDailyMissionReq'\n  Possible C/C++ prototypes are:\n"
      "    SendDailyMissionReq(int,int,int,int,AxIdType,AxIdType)\n    SendDailyMissionReq(int,int,int,int,AxIdType)\n"
      "    SendDailyMissionReq(int,int,int,int)\n    SendDailyMissionReq(int,int,int)\n    SendDailyMissionReq(int,int)\n";
  world.net.Clear();
  for (const char* code : {"G.SendDailyMissionReq(1, 2, 3, 4, G.AxIdType(0, 5), G.AxIdType(0, 6), 7)",
                           "G.SendDailyMissionReq(1)", "G.SendDailyMissionReq(1, 2, 3, 4, 5)"})
    EXPECT_EQ(LuaEvalOn(L(), code), "err:" + overload) << code;
  EXPECT_TRUE(world.net.Sent().empty());
  AxGenericData::Instance().Clear();
}

TEST_F(GameScriptWorldQuery, ThePickQuestionAndTheLootRoll) {
  // Equipment 50 and goods 41 bind on pick-up (2), goods 40 on use (3).
  auto equip = tabletest::StoredTables::Writer<GeDataEquipTable>();
  const size_t e = equip.AddRecord();
  equip.PutI32(e, 0, 50);
  equip.PutI32(e, 84, 2);
  world.tables.Load<GeDataEquipTable>(equip);
  rbin::RbinWriter basic(256);
  basic.DeclareTextField(kGoodsNameAt);
  basic.DeclareTextField(kGoodsIconAt);
  for (auto [id, bind] : {std::pair{40, 3}, std::pair{41, 2}}) {
    const size_t r = basic.AddRecord();
    basic.PutI32(r, 0, id);
    basic.PutI32(r, kGoodsBindModeAt, bind);
  }
  tabletest::PutTable("res_goods_basic.rbin", basic.Build(false));
  tabletest::PutTable("res_goods_condition.rbin", rbin::RbinWriter(64).Build(false));
  auto* goods = new GeGoodsBasicTable();
  goods->Load("res_goods_");
  world.tables.Store().Add(0, uint64_t(GeGoodsBasicTable::kTableId), goods);
  const struct {
    int kind;
    double id;
    int quality;
    bool need;
  } picks[] = {
      {2, 41, 3, true},   {2, 41, 2, false}, {2, 41, 8, false}, {2, 41, 9, true},
      {2, 40, 5, false},  {1, 50, 3, true},  {6, 50, 3, true},  {3, 41, 3, false},
      {2, 99, 3, false},  {12, 41, 3, true}, {2, 41.0 + 4294967296.0, 3, false},
  };
  for (const auto& p : picks) {
    char code[96];
    std::snprintf(code, sizeof code, "return G.IsItemPickNeedQuery(%d, %.0f, %d)", p.kind, p.id, p.quality);
    EXPECT_EQ(LuaEvalOn(L(), code), p.need ? "ok:true" : "ok:false") << code;
  }
  // The roll's answer: the entity's 8 bytes and the give-up flag, no result for the script.
  for (const auto& [code, bytes] : std::vector<std::pair<std::string, Bytes>>{
           {"return G.RequestActorRoll(" + IdOf(kDrop) + ", 0)", Cat(Le64(kDrop), {0})},
           {"return G.RequestActorRoll(" + IdOf(kDrop) + ", 1)", Cat(Le64(kDrop), {1})},
           {"return G.RequestActorRoll(G.AxIdType(4294967295, 4294967295), 255)", Cat(Le64(~0ull), {255})},
           {"return G.RequestActorRoll(G.AxIdType(0, 0), 0)", Bytes(9, 0)},
       }) {
    world.net.Clear();
    EXPECT_EQ(LuaEvalOn(L(), code), "ok:nil") << code;
    ExpectSent(world.net, 1002, bytes);
  }
  world.net.Clear();
  EXPECT_EQ(LuaEvalOn(L(), "return G.RequestActorRoll(" + IdOf(kDrop) + ", -1)"), "err:number must not be negative");
  EXPECT_TRUE(world.net.Sent().empty());
}

// Regions of the current map: 1 a rectangle 10 wide and 5 high round (0, 0), 2 a circle of radius
// 5 round (100, 100), 3 of shape 7, 4 a circle of radius 70 000 round (0, 0), 5 and 6 rectangles 5
// and 4 wide round (200, 0), 7 named with 40 bytes and no zero.
class GameScriptRegions : public GameScriptWorldQuery {
protected:
  void SetUp() override {
    GameScriptWorldQuery::SetUp();
    using R = ClientRegionWriter::Region;
    const LogicPayload regions = ClientRegionWriter()
                                     .Add(R{1, 0, 0, "yard", 0, 0, 0, 10, 5})
                                     .Add(R{2, 0, 0, "well", 1, 100, 100, 5, 0})
                                     .Add(R{3, 0, 0, "odd", 7, 1, 1, 9, 9})
                                     .Add(R{4, 0, 0, "plain", 1, 0, 0, 70000, 0})
                                     .Add(R{5, 0, 0, "five", 0, 200, 0, 5, 1})
                                     .Add(R{6, 0, 0, "four", 0, 200, 0, 4, 1})
                                     .Add(R{7, 0, 0, std::string(40, 'n'), 0, 0, 0, 1, 1})
                                     .Build();
    m_logic = navitest::BuildLogic(m_grid);
    tabletest::PutFile("Data\\Map\\lf\\0.logic",
                       LogicFileWriter::Designer("art.lgc").Chunk(logicfile::kClientRegions, regions).End().Bytes());
    tabletest::PutFile("Data\\Map\\lf\\art.lgc", LogicFileWriter::Artist().End().Bytes());
    m_logic->LoadLogicFile("lf");
    ASSERT_NE(m_logic->GetClientRegions(), nullptr);
    Logic() = m_logic.get();
    SetCurrentMapLogicSource([] { return Logic(); });
  }
  void TearDown() override {
    SetCurrentMapLogicSource(nullptr);
    Logic() = nullptr;
    m_logic.reset();
    GameScriptWorldQuery::TearDown();
  }
  static AxMapLogic*& Logic() {
    static AxMapLogic* logic = nullptr;
    return logic;
  }
  navitest::TestGrid m_grid{16};
  std::unique_ptr<AxMapLogic> m_logic;
};

TEST_F(GameScriptRegions, ShapesTestTheirPositions) {
  Run({
      {"local r = G.AxFindMapRegion(1) return r.m_regionName .. r.m_iRegionId .. r.m_iRegionShape .. "
       "r.m_iRectangle_Width .. r.m_iRectangle_Height .. tostring(r:IsValid())",
       "ok:yard1052true"},
      {"local r = G.AxFindMapRegion(2) return r.m_iRegionCenterX .. ',' .. r.m_iRegionCenterY .. ',' .. r.m_iCircle_Radius "
       ".. ',' .. r.m_iRectangle_Width",
       "ok:100,100,5,0"},
      // Unknown shape: named but invalid, and no test holds even once marked valid.
      {"local r = G.AxFindMapRegion(3) local before = r:IsValid() r:SetValid() return r.m_regionName .. r.m_iRegionShape "
       ".. tostring(before) .. tostring(r:IsValid()) .. tostring(r:TestInRect(1, 1)) .. r.m_iRegionCenterX",
       "ok:odd7falsetruefalse0"},
      {"local r = G.AxFindMapRegion(99) return '[' .. r.m_regionName .. ']' .. r.m_iRegionId .. tostring(r.m_bValid) .. "
       "tostring(G.AxTestPosInRegion(0, 0, 99))",
       "ok:[]0falsefalse"},
      // A copy's radius is the copy's own.
      {"local r = G.AxFindMapRegion(2) r.m_iCircle_Radius = 200 return tostring(r:TestInRect(0, 0)) .. "
       "G.AxFindMapRegion(2).m_iCircle_Radius",
       "ok:true5"},
      {"local r = G.AxMapRegionInfo() return tostring(r:IsValid()) .. r.m_iRegionId .. tostring(r:TestInRect(0, 0))",
       "ok:false0false"},
      {"return G.AXE_REGION_SHAPE_RECTANGLE .. G.AXE_REGION_SHAPE_CIRCLE", "ok:01"},
      // A name filling its 32 bytes ends there.
      {"return #G.AxFindMapRegion(7).m_regionName", "ok:32"},
      {"return G.AxMapRegionInfo():TestInRect(0)", "err:Error in TestInRect expected 3..3 args, got 2"},
      {"return G.AxMapRegionInfo().SetValid()", "err:Error in SetValid expected 1..1 args, got 0"},
  });
  const struct {
    int x, y;
    unsigned id;
    bool in;
  } points[] = {
      // Rectangle: half of 10 and of 5 (2), edges inside.
      {5, 0, 1, true}, {6, 0, 1, false}, {-5, -2, 1, true}, {-6, 0, 1, false}, {0, 2, 1, true}, {0, 3, 1, false},
      // Circle: the distance's whole part against the radius.
      {103, 104, 2, true}, {104, 104, 2, true}, {100, 105, 2, true}, {100, 106, 2, false}, {95, 100, 2, true},
      // 5.83 away counts as 5; 6 is out.
      {105, 103, 2, true}, {94, 100, 2, false},
      // Full widths 5 and 4 both cover x 198 to 202.
      {198, 0, 5, true}, {202, 0, 5, true}, {197, 0, 5, false}, {203, 0, 5, false},
      {198, 0, 6, true}, {202, 0, 6, true}, {197, 0, 6, false}, {203, 0, 6, false},
      // Squares past 32 bits: 70 710 away is outside, 69 296 inside.
      {50000, 50000, 4, false}, {49000, 49000, 4, true}, {-2147483647 - 1, 2147483647, 4, false},
      {0, 0, 3, false}, {0, 0, 5, false},
  };
  for (const auto& p : points) {
    char code[96];
    std::snprintf(code, sizeof code, "return G.AxTestPosInRegion(%d, %d, %u)", p.x, p.y, p.id);
    EXPECT_EQ(LuaEvalOn(L(), code), p.in ? "ok:true" : "ok:false") << code;
  }
  // Without a map logic every region is unknown.
  SetCurrentMapLogicSource(nullptr);
  Run({{"return tostring(G.AxFindMapRegion(1).m_bValid) .. tostring(G.AxTestPosInRegion(0, 0, 1))", "ok:falsefalse"}});
}

TEST_F(GameScriptWorldQuery, PathEntriesAreCopiesOfTheirRows) {
  auto paths = tabletest::StoredTables::Writer<GePathListTable>();
  const size_t r = paths.AddRecord();
  paths.PutI32(r, 0, 30);
  paths.PutI32(r, 4, 700);
  paths.PutText(r, 8, kNpcName);
  paths.PutU8(r, 13, 1);   // a shop
  paths.PutU8(r, 15, 2);   // a monster, any non-zero byte
  paths.PutI32(r, 16, 1001);
  paths.PutI32(r, 20, 3328);
  paths.PutI32(r, 24, -20);
  paths.PutI32(r, 28, 1);
  paths.PutText(r, 32, "ferry");
  world.tables.Load<GePathListTable>(paths);
  Run({
      {"local p = G.AxGetPathInfo(30) return p.ID .. ' ' .. p.SpecifiedID .. ' ' .. p.MapID .. ' ' .. tostring(p.IsQuest) "
       ".. tostring(p.IsShop) .. tostring(p.IsFunction) .. tostring(p.IsMonster) .. tostring(p.Flag) .. ' ' .. p.Pos.x "
       ".. ',' .. p.Pos.y .. ' ' .. p.Name .. ' ' .. p.Desc",
       "ok:30 700 1001 falsetruefalsetruetrue 3328,-20 " + kNpcName + " ferry"},
      // The position is a copy, and so is the record.
      {"local p = G.AxGetPathInfo(30) local pos = p.Pos pos.x = 1 p.Name = 'x' return p.Pos.x .. G.AxGetPathInfo(30).Name",
       "ok:3328" + kNpcName},
      {"local p = G.AxGetPathInfo(31) return p.ID .. '[' .. p.Name .. p.Desc .. ']' .. p.Pos.x .. p.Pos.y .. "
       "tostring(p.Flag) .. tostring(p.IsShop)",
       "ok:0[]00falsefalse"},
      {"local p = G.PathInfo() return p.ID .. p.MapID .. '[' .. p.Name .. ']' .. tostring(p.IsQuest)", "ok:00[]false"},
  });
  world.tables.Remove<GePathListTable>();
  Run({{"return G.AxGetPathInfo(30).ID", "ok:0"}});
}

// The Windows generator's first draw after seeding, as a delay.
std::string FirstDelay(uint32_t seed) {
  const uint32_t state = seed * 214013u + 2531011u;
  char text[32];
  std::snprintf(text, sizeof text, "%.14g", double(((state >> 16) & 0x7FFF) % 1000 + 1) / 100.0);
  return text;
}

TEST_F(GameScriptWorldQuery, TheRandomDelayIsSeededByThePlayer) {
  const char* twice = "G.AxSetRandomSeedAsManPlayerID() local a = G.AxGetRandomDelayTime() "
                      "G.AxSetRandomSeedAsManPlayerID() local b = G.AxGetRandomDelayTime() return a == b and a or 'differ'";
  EXPECT_EQ(LuaEvalOn(L(), twice), "ok:" + FirstDelay(uint32_t(kSelf)));
  // 2000 draws: each a whole number of hundredths from 0.01 to 10.
  EXPECT_EQ(LuaEvalOn(L(), "for i = 1, 2000 do local v = G.AxGetRandomDelayTime() local h = math.floor(v * 100 + 0.5) "
                           "if h < 1 or h > 1000 or math.abs(v - h / 100) > 1e-12 then return v end end return 'fine'"),
            "ok:fine");
  world.Leave();
  EXPECT_EQ(LuaEvalOn(L(), twice), "ok:" + FirstDelay(0));
}

// The functions kept from before answer through the same module: the gameplay switch takes a
// bool (an id never named is open), and without their systems the rest give their zero values.
TEST_F(GameScriptWorldQuery, KeptFunctionsAnswerFromLua) {
  Run({
      {"return tostring(G.AxIsGameplayOpened(77))", "ok:true"},
      {"G.AxSetGameplayStatus(77, false) local closed = G.AxIsGameplayOpened(77) G.AxSetGameplayStatus(77, true) "
       "return tostring(closed) .. tostring(G.AxIsGameplayOpened(77))",
       "ok:falsetrue"},
      {"G.AxSetGameplayStatus(77, 0)", "err:Error in AxSetGameplayStatus (arg 2), expected 'bool' got 'number'"},
      {"G.GenerateStateEnter(1, 5) G.GenerateStateReload() G.ClearFakeItemsForRoll() return tostring(G.IsInGenerateState(1))",
       "ok:false"},
      {"return G.AxGetStoreSize(1) .. G.AxGetStoreItem(1, 0) .. G.AxGetRoleKillCount() .. "
       "G.AxGetRoleStatisticContinousValueById(12001) .. G.AxGetRoleStatisticDiscreteValueById(1)",
       "ok:00000"},
      // The constants of the bag, state, roll, mount and soul-gem goods headers.
      {"return table.concat({G.AXE_EQUIP_BEGIN, G.AXE_EQUIP_END, G.AXE_MOUNT_BAG_BEGIN, G.AXE_MOUNT_BAG_END, "
       "G.AXE_STORE_TYPE_ACTOR, G.AXE_STORE_TYPE_ACCOUNT, G.GENERAL_STATE_MOVE, G.GENERAL_STATE_UISTORY, "
       "G.GENERAL_STATE_ACCSTORY, G.GENERAL_STATE_CURSOR, G.TDT_ROLL, G.TDT_ONEBYONE, G.AXE_MOUNT_LOCATION_TYPE_BAG, "
       "G.AXE_MOUNT_LOCATION_TYPE_STORE, G.AXE_STATISTIC_DATA_ID_KILL_COUNT, G.SKGM_GOODS_PART_WING, "
       "G.SKGM_GOODS_PART_TAIL, G.SKGM_GOODS_PART_COUNT, G.SKGM_GOODS_POS_WING, G.SKGM_GOODS_POS_HORN, "
       "G.SKGM_GOODS_POS_TAIL, G.E_LATENT_AWAKE_TYPE_STR, G.E_LATENT_AWAKE_TYPE_PRIMARY}, ' ')",
       "ok:0 20 156 162 0 1 1 2 3 4 1 2 0 1 12001 0 2 3 166 167 168 1 6"},
  });
  EXPECT_EQ(world.scripts.Events("GameplayStatusChange").size(), 2u);
}

// The general states from Lua while the state system stands: a second entry keeps the first's
// duration, a duration of 0 ends at the next frame, an id without a state is never entered.
TEST_F(GameScriptWorldQuery, GeneralStatesEnterOnceAndEndByTheirTime) {
  ASSERT_TRUE(world.scripts.Recorder().Define("SysAcceleratorNotifySwitch"));
  ASSERT_TRUE(world.scripts.Recorder().Define("DisableAccOperation"));
  AxGeneralStateSystem states;
  states.OnEnterWorld();
  const auto in = [&](int id) { return LuaEvalOn(L(), "return G.IsInGenerateState(" + std::to_string(id) + ")"); };
  Run({{"G.GenerateStateEnter(3, 5) G.GenerateStateEnter(3, 60) G.GenerateStateEnter(9, 5) "
        "return tostring(G.IsInGenerateState(3)) .. tostring(G.IsInGenerateState(9))",
        "ok:truefalse"}});
  states.Update(5.01f);
  EXPECT_EQ(in(3), "ok:false");
  const auto switches = world.scripts.Recorder().Calls("SysAcceleratorNotifySwitch");
  ASSERT_EQ(switches.size(), 2u);
  EXPECT_EQ(switches[0].args[0].text, "story");
  EXPECT_EQ(switches[1].args[0].text, "default");
  Run({{"G.GenerateStateEnter(1, 0) return tostring(G.IsInGenerateState(1))", "ok:true"}});
  states.Update(0.016f);
  EXPECT_EQ(in(1), "ok:false");
  Run({{"G.GenerateStateEnter(1, 100) G.GenerateStateLeave(1) G.GenerateStateReload() "
        "return tostring(G.IsInGenerateState(1))",
        "ok:false"}});
  states.OnLeaveWorld();
}

// ---- voice from Lua on the platform shell's stand-in

std::vector<uint8_t> Invitation(uint64_t key, const std::string& name, uint64_t inviter) {
  std::vector<uint8_t> b(52, 0);
  for (int i = 0; i < 8; ++i) b[size_t(i)] = uint8_t(key >> (8 * i));
  b[8] = 30;
  std::copy(name.begin(), name.end(), b.begin() + 12);
  for (int i = 0; i < 8; ++i) b[size_t(44 + i)] = uint8_t(inviter >> (8 * i));
  return b;
}

TEST_F(GameScriptWorldQuery, VoiceCallsReachTheServerAndTheShell) {
  const shelltest::ShellStandIn shell;
  GetHWChatSystem()->Reset();
  struct Cleanup {
    ~Cleanup() { GetHWChatSystem()->Reset(); }
  } cleanup;
  // Without an invitation an acceptance sends nothing; a refusal and a time-out still answer
  // (ids 0, result 1).
  const Bytes zeroRefusal = Cat(Cat(Le64(0), Le64(0)), {1});
  for (auto [code, id] : {std::pair{"G.AxPZTalkAccept()", 0}, std::pair{"G.AxPZTalkRefuse()", 15913},
                          std::pair{"G.AxPZTalkTimeOut()", 15913}}) {
    world.net.Clear();
    EXPECT_EQ(LuaEvalOn(L(), std::string(code) + " return 1"), "ok:1") << code;
    ExpectSent(world.net, id, zeroRefusal);
  }
  world.net.Clear();
  Run({{"G.AxAsk2PrivateChat(" + IdOf(kOther) + ") G.AxRequest_PZTalkJoinTeam() G.AxPZTalkTeamHeartBeat() return 1",
        "ok:1"}});
  const auto sent = world.net.Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].id, 15903);
  ASSERT_GE(sent[0].body.size(), 8u);
  EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + 8), Le64(kOther));
  EXPECT_EQ(sent[1].id, 15951);
  EXPECT_EQ(sent[2].id, 15957);
  // Two invitations: the first shown and accepted (0), the second refused (1).
  for (auto [key, inviter] : {std::pair<uint64_t, uint64_t>{100, kOther}, {200, kMate}}) {
    const std::vector<uint8_t> body = Invitation(key, "P", inviter);
    On_PZTALK_INVITATION_JOIN_REQ_MSGID(body.data(), int(body.size()));
  }
  world.net.Clear();
  Run({{"G.AxUseBubbleByHWTalk(0, 0, 30) G.AxPZTalkAccept() G.AxUseBubbleByHWTalk(1, 0, 30) G.AxPZTalkRefuse() "
        "G.AxPZTalkAccept() return 1",
        "ok:1"}});
  const auto answers = world.net.Sent();
  ASSERT_EQ(answers.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(answers[i].id, 15913);
    ASSERT_GE(answers[i].body.size(), 17u);
    EXPECT_EQ(Bytes(answers[i].body.begin(), answers[i].body.begin() + 17),
              Cat(Cat(Le64(i == 0 ? 100 : 200), Le64(i == 0 ? kOther : kMate)), {uint8_t(i)}));
  }
  // Rooms: entered on the shell's next frame; the team channel opened and announced (15955).
  world.net.Clear();
  Run({{"G.AxPZTalkEnterRoom('room', 'sub') return tostring(G.AxPZTalkIsInRoom())", "ok:false"}});
  CBrisanSys::FrameStep();
  Run({{"return tostring(G.AxPZTalkIsInRoom()) .. G.AxPZTalkGetRoomID() .. '/' .. G.AxPZTalkGetSubRoomID() .. "
        "tostring(G.AxPZTalkIsLoaded())",
        "ok:trueroom/subfalse"},
       {"G.AxAddToHWTeamChat() return tostring(G.AxPZTalkIsInTeamTalk())", "ok:false"}});
  CBrisanSys::FrameStep();
  Run({{"return tostring(G.AxPZTalkIsInTeamTalk())", "ok:true"}});
  EXPECT_EQ(world.net.SentIds(), std::vector<int>{15955});
}

}  // namespace gamescriptworldquery
