// The farm as scripts see it: the requests' records as the server reads them (each call returns
// nothing; the status request sends a copy of the script's role list), and the records the farm
// events hand over, read through their bound attributes and methods (a copy each: the handler's
// own record is gone when the script reads it).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/FarmHandlers.h"
#include "GameSource/ZQGameLib/systems/AxFarmRecords.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

using bindingtest::Bytes;
using bindingtest::Cat;
using bindingtest::Le;
using bindingtest::NameField;
constexpr uint64_t kMe = 0x0001000000000123ull, kFriend = 0x0001000000000456ull;

class GameScriptFarm : public ::testing::Test {
protected:
  void SetUp() override {
    AxScriptsManager::Instance();
    ASSERT_TRUE(net.ok());
    SetTestMainPlayerId(kMe);
    L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
    ASSERT_NE(L, nullptr);
    luaopen_GameScript(L);
    lua_settop(L, 0);
    ASSERT_EQ(LuaEvalOn(L, "G = GameScript seen = {} function FireEvent(name, ...) seen[name] = {...} end "
                           "me, friend = G.AxIdType(0x10000, 0x123), G.AxIdType(0x10000, 0x456) return 1"),
              "ok:1");
  }
  void TearDown() override { SetTestMainPlayerId(0); }
  RecordingNetSystem net;
  RecordingScriptModule scripts;
  lua_State* L = nullptr;
};

TEST_F(GameScriptFarm, TheFarmFunctionsAreRegisteredOnceWithTheirPrototypes) {
  bindingtest::ExpectListed(
      {
          {"RequestFarmData", "RequestFarmData(AxIdType,char const *)"},
          {"RequestFarmPlantOne", "RequestFarmPlantOne(AxIdType,int,int)"},
          {"RequestFarmHarvestOne", "RequestFarmHarvestOne(AxIdType,int)"},
          {"RequestFarmHarvestAll", "RequestFarmHarvestAll(AxIdType)"},
          {"RequestFarmPlowOne", "RequestFarmPlowOne(AxIdType,int)"},
          {"RequestFarmSpccropFeed", "RequestFarmSpccropFeed(AxIdType,AxIdType,int)"},
          {"RequestFarmSpccropHarvest", "RequestFarmSpccropHarvest(AxIdType,int)"},
          {"RequestFarmStolenOne", "RequestFarmStolenOne(AxIdType,int)"},
          {"RequestFarmStolenAll", "RequestFarmStolenAll(AxIdType)"},
          {"RequestFarmLog", "RequestFarmLog(AxIdType)"},
          {"RequestFarmFriendStatus", "RequestFarmFriendStatus(AxFarmStatusQueryer)"},
          {"AxFarmGetNormalSeedInfo", "AxFarmGetNormalSeedInfo(int)"},
          {"AxFarmGetSpecialSeedInfo", "AxFarmGetSpecialSeedInfo(int)"},
          {"AxFarmGetSpecialSeedIdByName", "AxFarmGetSpecialSeedIdByName(char const *)"},
          {"AxFarmGetLandNumInfo", "AxFarmGetLandNumInfo()"},
          {"AxFarmGetPowerCostPerStolen", "AxFarmGetPowerCostPerStolen()"},
      },
      bindingtest::Registered());
}

// One row a call: what Lua gets back (no value, or the argument error), and the one record sent
// (its id and every byte of its length as the server reads it) or nothing (id 0).
TEST_F(GameScriptFarm, RequestsFromLuaLeaveTheirExactRecordsAndReturnNothing) {
  const std::string kTwelve =
      "local q = G.AxFarmStatusQueryer() for i = 1, 12 do q:push(G.AxIdType(0x10000, i)) end twelve = q ";
  Bytes tenFriends = Cat({Le(10, 4), Le(kMe, 8)});
  for (uint64_t i = 1; i <= 10; ++i) tenFriends = Cat({tenFriends, Le(0x0001000000000000ull | i, 8)});
  const Bytes kNone;
  const struct {
    std::string code;
    std::string result;
    int id;
    Bytes bytes;
  } rows[] = {
      {"G.RequestFarmData(friend, 'ignored')", "ok:0", 16601, Cat({Le(kMe, 8), Le(1, 4), Le(kFriend, 8), Bytes(24, 0)})},
      {"G.RequestFarmData(G.AxIdType(0), string.rep('a', 40))", "ok:0", 16601,
       Cat({Le(kMe, 8), Le(2, 4), NameField(std::string(31, 'a'))})},
      // A double-byte character that would end past byte 31 is left out whole.
      {"G.RequestFarmData(G.AxIdType(0), string.rep('a', 30) .. '\\197\\243')", "ok:0", 16601,
       Cat({Le(kMe, 8), Le(2, 4), NameField(std::string(30, 'a'))})},
      {"G.RequestFarmData(G.AxIdType(0), 12345)", "ok:0", 16601, Cat({Le(kMe, 8), Le(2, 4), NameField("12345")})},
      {"G.RequestFarmData(G.AxIdType(0), nil)", "ok:0", 0, kNone},
      {"G.RequestFarmData(G.AxIdType(0), '')", "ok:0", 0, kNone},
      {"G.RequestFarmPlantOne(me, 3, 9001)", "ok:0", 16611, Cat({Le(kMe, 8), Le(3, 4), Le(9001, 4)})},
      {"G.RequestFarmHarvestOne(me, -1)", "ok:0", 16615, Cat({Le(kMe, 8), Le(0xFFFFFFFF, 4)})},
      {"G.RequestFarmHarvestAll(me)", "ok:0", 16617, Le(kMe, 8)},
      {"G.RequestFarmPlowOne(me, 36)", "ok:0", 16613, Cat({Le(kMe, 8), Le(36, 4)})},
      {"G.RequestFarmSpccropFeed(me, friend, 65537)", "ok:0", 16631, Cat({Le(kMe, 8), Le(kFriend, 8), Le(1, 2)})},
      {"G.RequestFarmSpccropHarvest(friend, -1)", "ok:0", 16633, Cat({Le(kFriend, 8), Le(0xFFFF, 2)})},
      {"G.RequestFarmStolenOne(friend, 5)", "ok:0", 16621, Cat({Le(kMe, 8), Le(kFriend, 8), Le(5, 4)})},
      {"G.RequestFarmStolenAll(friend)", "ok:0", 16623, Cat({Le(kMe, 8), Le(kFriend, 8)})},
      {"G.RequestFarmLog(friend)", "ok:0", 16641, Le(kFriend, 8)},
      {"G.RequestFarmFriendStatus(twelve)", "ok:0", 16651, tenFriends},
      {"G.RequestFarmFriendStatus(G.AxFarmStatusQueryer())", "ok:0", 0, kNone},
      // Kinds as declared: ids by value (nil refused), the crop index an int, the name a C text.
      {"G.RequestFarmHarvestAll(nil)", "err:Error in RequestFarmHarvestAll (arg 1), expected 'AxIdType' got 'nil'", 0, kNone},
      {"G.RequestFarmSpccropFeed(me, nil, 1)", "err:Error in RequestFarmSpccropFeed (arg 2), expected 'AxIdType' got 'nil'", 0,
       kNone},
      {"G.RequestFarmSpccropFeed(me, friend, 'x')",
       "err:Error in RequestFarmSpccropFeed (arg 3), expected 'int' got 'string'", 0, kNone},
      {"G.RequestFarmSpccropHarvest(me, {})", "err:Error in RequestFarmSpccropHarvest (arg 2), expected 'int' got 'table'", 0,
       kNone},
      {"G.RequestFarmData(G.AxIdType(0), {})", "err:Error in RequestFarmData (arg 2), expected 'char const *' got 'table'", 0,
       kNone},
      {"G.RequestFarmStolenOne(friend)", "err:Error in RequestFarmStolenOne expected 2..2 args, got 1", 0, kNone},
      {"G.RequestFarmFriendStatus(nil)", "err:Error in RequestFarmFriendStatus (arg 1), expected 'AxFarmStatusQueryer' got 'nil'",
       0, kNone},
  };
  ASSERT_EQ(LuaEvalOn(L, kTwelve + "return 1"), "ok:1");
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    net.Clear();
    EXPECT_EQ(LuaEvalOn(L, "return select('#', " + r.code + ")"), r.result);
    const auto sent = net.Sent();
    if (r.id == 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, r.id);
    // The server's record is the request's length; nothing of the body lies past it.
    ASSERT_GE(sent[0].body.size(), r.bytes.size());
    EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + std::ptrdiff_t(r.bytes.size())), r.bytes);
    EXPECT_EQ(Bytes(sent[0].body.begin() + std::ptrdiff_t(r.bytes.size()), sent[0].body.end()),
              Bytes(sent[0].body.size() - r.bytes.size(), 0));
  }
  // The request went with a copy: the script's list keeps its twelve.
  EXPECT_EQ(LuaEvalOn(L, "return twelve:getSize() .. ' ' .. twelve:getAt(11):ToString()"), "ok:12 281474976710668");

  // Outside the world the thief is the id 0, and the theft still leaves.
  SetTestMainPlayerId(0);
  net.Clear();
  EXPECT_EQ(LuaEvalOn(L, "return select('#', G.RequestFarmStolenAll(friend))"), "ok:0");
  const auto stolen = net.Sent();
  ASSERT_EQ(stolen.size(), 1u);
  ASSERT_GE(stolen[0].body.size(), 16u);
  EXPECT_EQ(Bytes(stolen[0].body.begin(), stolen[0].body.begin() + 16), Cat({Le(0, 8), Le(kFriend, 8)}));
}

TEST_F(GameScriptFarm, TheRecordsOfTheFarmEvents) {
  namespace fw = farm_wire;
  // A farm of a friend with a ripe land 0 stolen from twice.
  HostRecordBuilder data(fw::kDataRspSize);
  data.Put<int32_t>(12, 25);
  const size_t crop = fw::kCropDataAt, land = crop + fw::kAllCropLands;
  data.Put<uint64_t>(crop + 4, 0x0001000000000456ull).Text(crop + 12, "friend", 32).Put<int32_t>(crop + 44, 1);
  data.Put<int32_t>(land, fw::kLandMature).Put<int32_t>(land + 4, 4002).Put<int32_t>(land + 40, 2).Put<uint64_t>(land + 56, 77);
  data.Deliver(&On_FARM_CSMSGID_FARM_DATA_RSP);
  HostRecordBuilder stolen(fw::kStolenOneSize);
  stolen.Put<int32_t>(0, -3).Put<int32_t>(28, 4);
  stolen.Deliver(&On_FARM_CSMSGID_STOLEN_ONE_LAND_RSP);
  HostRecordBuilder logs(fw::kLogRspSize);
  logs.Put<int16_t>(12, 1).Text(fw::kLogData + 8, "thief", 32).Put<int16_t>(fw::kLogData + 44, 1).Put<int16_t>(fw::kLogData + 46, 1);
  logs.Put<int64_t>(fw::kLogData + 50, 12);
  logs.Deliver(&On_FARM_CSMSGID_LOG_RSP);
  const struct {
    const char* code;
    const char* result;
  } reads[] = {
      {"local f = seen.FarmDataRsp[2] return f.famerName .. ' ' .. f.actorId:ToString() .. ' ' .. f.power", "ok:friend 281474976711766 25"},
      {"local l = seen.FarmDataRsp[2]:getLandData(0) return l.status .. ' ' .. l.seedId .. ' ' .. l.stolenTimes .. ' ' .. "
       "l:getStoleInfo(1).actorId:ToString()",
       "ok:3 4002 2 77"},
      {"return tostring(seen.FarmDataRsp[2]:getLandData(1).bValid)", "ok:false"},
      {"local s = seen.FarmStolenAllRsp return s[1] .. ' ' .. s[2].iLandIdx .. ' ' .. s[2].m_FarmLands:size()", "ok:-3 4 1"},
      {"local d = seen.FarmLogRsp[2].m_LogDataVector[0] return d:GetActorName() .. ' ' .. d.Outputs[0].count", "ok:thief 12"},
  };
  for (const auto& r : reads) EXPECT_EQ(LuaEvalOn(L, r.code), r.result) << r.code;
}

}  // namespace
