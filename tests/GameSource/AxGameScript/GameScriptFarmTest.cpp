// The farm as scripts see it: the requests' results (the status request sends a copy of the
// script's role list), and the records the farm events hand over, read through their bound
// attributes and methods (a copy each: the handler's own record is gone when the script reads it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/handlers/FarmHandlers.h"
#include "GameSource/ZQGameLib/systems/AxFarmRecords.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"

TEST(GameScriptFarm, RequestsFromScriptsAndTheRecordsOfTheFarmEvents) {
  namespace fw = farm_wire;
  AxScriptsManager::Instance();
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  SetTestMainPlayerId(0x0001000000000123ull);
  RecordingScriptModule scripts;
  lua_State* L = GeScriptModuleLuaImpl::Instance()->GetLuaState();
  ASSERT_NE(L, nullptr);
  luaopen_GameScript(L);
  lua_settop(L, 0);
  ASSERT_EQ(LuaEvalOn(L, "seen = {} function FireEvent(name, ...) seen[name] = {...} end return 1"), "ok:1");

  const struct {
    const char* code;
    const char* result;
  } requests[] = {
      {"return GameScript.RequestFarmLog(GameScript.AxIdType(5))", "ok:true"},
      {"return GameScript.RequestFarmData(GameScript.AxIdType(0), '')", "ok:false"},
      {"local q = GameScript.AxFarmStatusQueryer() q:push(GameScript.AxIdType(8)) q:push(GameScript.AxIdType(9)) "
       "local sent = GameScript.RequestFarmFriendStatus(q) return tostring(sent) .. q:getSize() .. q:getAt(7):ToString()",
       "ok:true20"},
      {"return GameScript.RequestFarmFriendStatus(nil)",
       "err:Error in RequestFarmFriendStatus (arg 1), expected 'AxFarmStatusQueryer' got 'nil'"},
      {"return GameScript.RequestFarmFriendStatus(GameScript.AxFarmStatusQueryer())", "ok:false"},
      {"return GameScript.RequestFarmSpccropFeed(GameScript.AxIdType(1), GameScript.AxIdType(2), 1)", "ok:true"},
  };
  for (const auto& r : requests) EXPECT_EQ(LuaEvalOn(L, r.code), r.result) << r.code;
  EXPECT_EQ(net.SentIds(), (std::vector<int>{16641, 16651, 16631}));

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
  SetTestMainPlayerId(0);
}
