// The fort and capitol functions as scripts see them: the records are copies (a script's change
// reaches the war system only through SetFortInfo), ids are AxIdType copies, index setters outside
// their lists change nothing, requests carry the script's values, and the week's war times.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/AxWarSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSecondsCounter.h"
#include "net/NetMsgBody.h"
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

TEST_F(GameScriptWarTest, FireWarTimesOfTheWeek) {
  const uint32_t week = DateTime(2026, 12, 13, 0, 0, 0).GetTotalSeconds();  // a Sunday
  const std::string thisWeek = std::to_string(week - 9000) + "," + std::to_string(week + 496800) + "," +
                               std::to_string(week + 504000) + "," + std::to_string(week + 588600) + "," +
                               std::to_string(week + 594000);
  const uint32_t next = week + 604800;
  const std::string nextWeek = std::to_string(next - 9000) + "," + std::to_string(next + 496800) + "," +
                               std::to_string(next + 504000) + "," + std::to_string(next + 588600) + "," +
                               std::to_string(next + 594000);
  const char* read = "local t = G.GetFireWarTimes() local s = {} for i = 0, t:size() - 1 do s[#s + 1] = t[i] end "
                     "return table.concat(s, ',')";
  const struct {
    DateTime now;
    std::string times;
  } cases[] = {
      {DateTime(2026, 12, 19, 20, 0, 0), thisWeek},   // Saturday 20:00
      {DateTime(2026, 12, 19, 21, 0, 0), thisWeek},   // the fifth time itself
      {DateTime(2026, 12, 19, 21, 0, 1), nextWeek},   // one second after it
      {DateTime(2026, 12, 13, 0, 0, 0), thisWeek},    // the week's first second
  };
  for (const auto& c : cases) {
    SetSecondsCounter(c.now.GetTotalSeconds());
    EXPECT_EQ(LuaEvalOn(L, read), "ok:" + c.times) << c.now.ToString();
  }
}

}  // namespace
