// The auction and stall functions as scripts call them: the listing record and its vector, the
// rules view without its table, the requests' results, the stall's 18-entry reads and the
// errors that name AxPitchOperation.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxAuction.h"
#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"

// Calls the auction and stall functions from Lua snippets and compares their answers as text, then
// compares the ids of the messages those calls sent. Both support singletons and the auction rules
// are reset first, which is what the empty lists and zero results rely on. The snippets share one
// Lua state and one recording network, so the expected ids depend on the order of the rows.
TEST(GameScriptAuction, ListingsRulesRequestsAndTheStallFromScripts) {
  AxScriptsManager::Instance();
  AxAuctionSupport::Instance().Reset();
  AxPitchBuySupport::Instance().Reset();
  AxAuctionConfig::ResetRules();
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LuaEvalState s;
  luaopen_GameScript(s.L());
  // Several rows join values into one text: "ok:0-2" is the result 0 followed by the constant -2,
  // not a subtraction. The id made from (1, 5) prints as 4294967301, which is 1 * 2^32 + 5. With
  // no current bid the lowest bid is the base bid, 100.
  const struct {
    const char* code;
    const char* result;
  } rules[] = {
      {"local b = GameScript.AxBidInstance(); return b.InstanceId:ToString() .. b.OwnerName .. b.FinishedTime .. "
       "tostring(b.IsPaybacking)",
       "ok:00false"},
      {"local b = GameScript.AxBidInstance(); b.BaseBid = 100; b.CurrentBid = 0; return b:GetMinBid()", "ok:100"},
      {"local b = GameScript.AxBidInstance(); b.InstanceId = GameScript.AxIdType(1, 5); return b.InstanceId:ToString()",
       "ok:4294967301"},
      {"local b = GameScript.AxBidInstance(); b.FinishedTime = -1", "err:number must not be negative"},
      {"local v = GameScript.BidInstanceVector(); v:push_back(GameScript.AxBidInstance()); return v:size()", "ok:1"},
      {"return GameScript.AxAuctionGetSearchResult():size() + GameScript.AxAuctionGetSellingList():size()", "ok:0"},
      {"local c = GameScript.AxAuctionConfig(); return c:GetBail(1000) + c:GetDurationTypes() + c:GetDuration(-1)", "ok:0"},
      {"return GameScript.AxAuctionBid(GameScript.AxIdType(7), 10.5)", "ok:true"},
      {"return GameScript.AxAuctionSellingPaidVerify(GameScript.AxIdType(7))", "ok:false"},
      {"return GameScript.AxAuctionRefreshBiddingList(3, true)", "ok:true"},
      {"return GameScript.GetAllPitchItemId():size() .. ',' .. GameScript.GetAllPitchItemMoney():size()", "ok:18,18"},
      {"return GameScript.RequestPitchData(GameScript.AxIdType(0x10000, 0x456))", "ok:0"},
      {"return GameScript.StopPitch() .. GameScript.RESULT_NET_FAIL", "ok:0-2"},
      {"return GameScript.BuyPitchGoods(1, 1)", "ok:-1"},  // outside the world: no item manager
      {"GameScript.BuyPitchGoods(-1, 1)", "err:number must not be negative"},
      {"GameScript.GetAllPitchItemId(1)", "err:Error in AxPitchOperation::GetAllPitchItemId expected 0..0 args, got 1"},
      {"return tostring(GameScript.GetPitchAttention())", "ok:false"},
  };
  // A mismatch does not stop the loop, and the snippet is printed to show which row failed.
  for (const auto& rule : rules) EXPECT_EQ(s.Eval(rule.code), rule.result) << rule.code;
  std::vector<int> ids;
  for (const auto& m : net.Sent()) ids.push_back(m.id);
  // Four ids stand against the four requests that report success: the bid, the bidding list
  // refresh, the stall data request and the stall stop. The paid check that answers false and the
  // purchase that answers -1 add none. Both stall requests use 13002, so this list alone cannot
  // tell them apart.
  EXPECT_EQ(ids, (std::vector<int>{16407, 16415, 13002, 13002}));
}
