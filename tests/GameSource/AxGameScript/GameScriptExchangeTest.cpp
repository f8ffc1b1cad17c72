// The gold exchange's and the mall report's functions as scripts call them.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxGoldExchangeSupport.h"
#include "GameSource/ZQGameLib/session/AxMallRkasReporter.h"
#include "engine/util/GeLittleEndian.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingReportSink.h"

TEST(GameScriptExchange, OrdersListsAndMallReportsFromScripts) {
  AxScriptsManager::Instance();
  platform::test::UseFakeClock(0, 50000);
  AxGoldExchangeSupport::Instance().Reset();
  AxMallRkasReporter::Instance().Init();
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  ScopedReportRecorder reports;
  LuaEvalState s;
  luaopen_GameScript(s.L());

  // Order type 1: not at once, gold for the other currency.
  EXPECT_EQ(s.Eval("local o = GameScript.AxGoldExchangeOrder(); o.orderType = 1; o.payment = 300; "
                   "o.income = 20; o:Commit(); return o.payment"),
            "ok:300");
  auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 15203);
  EXPECT_EQ(GetLeI32(sent[0].body.data(), 0), 2);
  EXPECT_EQ(GetLeU64(sent[0].body.data(), 4), 300u);
  net.Clear();
  EXPECT_EQ(s.Eval("GameScript.AxGoldExchangeRefreshOnStockList(false); "
                   "GameScript.AxGoldExchangeRefreshOnStockList(false); "
                   "GameScript.AxGoldExchangeRefreshHistroyOrderList(true); return 1"),
            "ok:1");
  EXPECT_EQ(net.SentIds(), (std::vector<int>{15213, 15213, 15233}));
  // Reads outside the lists give records of zeros.
  EXPECT_EQ(s.Eval("local r = GameScript.AxGoldExchangeGetPendingOrder(-1); "
                   "return GameScript.AxGoldExchangeGetPendingOrderCount() .. ',' .. r.amount .. ',' .. tostring(r.isBuy)"),
            "ok:0,0,false");
  EXPECT_EQ(s.Eval("return GameScript.AxGoldExchangeGetOnStockItem(true, 0).rate"), "ok:0");

  // The mall's open time: a report once the mall was open for two seconds.
  EXPECT_EQ(s.Eval("GameScript.AxMallReportDuration(); GameScript.AxMallRecordOpenTime(); return 1"), "ok:1");
  platform::test::AdvanceClock(2000);
  EXPECT_EQ(s.Eval("GameScript.AxMallReportDuration(); return 1"), "ok:1");
  ASSERT_EQ(reports.sink.records.size(), 1u);
  EXPECT_EQ(reports.sink.records[0].Numbers().at(3), 2);
  // A purchase is reported only with the flag 1.
  EXPECT_EQ(s.Eval("GameScript.AxMallBuyItem(7, 2, 0); GameScript.AxMallBuyItem(7, 3, 1); return 1"), "ok:1");
  ASSERT_EQ(reports.sink.records.size(), 2u);
  EXPECT_EQ(reports.sink.records[1].Numbers().at(0), 24);
  EXPECT_EQ(reports.sink.records[1].Numbers().at(4), 3);

  AxGoldExchangeSupport::Instance().Reset();
  platform::test::UseRealClock();
}
