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

// One Lua state, net recorder and report recorder serve all the steps, so their order matters:
// sent packets are cleared between sections, while the report records add up to the end.
TEST(GameScriptExchange, OrdersListsAndMallReportsFromScripts) {
  AxScriptsManager::Instance();
  // Set before anything reads the time, so that the mall's open time can later be measured
  // exactly.
  platform::test::UseFakeClock(0, 50000);
  // Starts the exchange with empty lists, which the later reads and the cancel of order 3 depend
  // on.
  AxGoldExchangeSupport::Instance().Reset();
  AxMallRkasReporter::Instance().Init();
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  ScopedReportRecorder reports;
  LuaEvalState s;
  luaopen_GameScript(s.L());

  // Order type 1: not at once, gold for the other currency; amounts are id objects.
  EXPECT_EQ(s.Eval("local o = GameScript.AxGoldExchangeOrder(); o.orderType = 1; o.payment = GameScript.AxIdType(300); "
                   "o.income = GameScript.AxIdType(1, 20); o:Commit(); return o.payment:ToString()"),
            "ok:300");
  auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 15203);
  // The script's order type 1 travels as 2 in the first four bytes. The payment follows at offset
  // 4 and the income at offset 16, both as little-endian 64-bit values.
  EXPECT_EQ(GetLeI32(sent[0].body.data(), 0), 2);
  EXPECT_EQ(GetLeU64(sent[0].body.data(), 4), 300u);
  // AxIdType(1, 20) puts its first argument in the upper 32 bits: 1 * 2^32 + 20 = 0x100000014. In
  // the same way, AxIdType(5, 6) below prints as 21474836486.
  EXPECT_EQ(GetLeU64(sent[0].body.data(), 16), 0x100000014u);
  // Empties the record so that the check after the rules sees just what the rules sent.
  net.Clear();
  // The binding rules of the exchange's records, each as a script meets it.
  const struct {
    // Conversions cut toward zero: 7.9 gives 7 and -2.5 gives -2, not -3. Reading an id field
    // gives a separate object, so c:Plus(1) moves c to 21474836487 while r.orderId stays at
    // 21474836486.
    const char* code;
    const char* result;
  } rules[] = {
      {"local o = GameScript.AxGoldExchangeOrder(); return o.orderType", "ok:4"},
      {"local o = GameScript.AxGoldExchangeOrder(); o:Commit(); return 1", "ok:1"},  // type 4 sends nothing
      {"local o = GameScript.AxGoldExchangeOrder(); o.orderType = 7.9; return o.orderType", "ok:7"},
      {"local o = GameScript.AxGoldExchangeOrder(); o.orderType = -2.5; return o.orderType", "ok:-2"},
      {"local o = GameScript.AxGoldExchangeOrder(); o.payment = nil", "err:Error in payment (arg 2), expected 'AxIdType const &' got 'nil'"},
      {"local o = GameScript.AxGoldExchangeOrder(); o.payment = 5", "err:Error in payment (arg 2), expected 'AxIdType const &' got 'number'"},
      {"GameScript.AxGoldExchangeOrder(1)", "err:Error in AxGoldExchangeOrder expected 0..0 args, got 1"},
      {"GameScript.AxGoldExchangeOnStockRecord(1)", "err:Error in AxGoldExchangeOnStockRecord expected 0..0 args, got 1"},
      {"GameScript.AxGoldExchangeOrderRecord(1)",
       "err:Error in AxGoldExchangeOrderRecord::AxGoldExchangeOrderRecord expected 0..0 args, got 1"},
      {"local r = GameScript.AxGoldExchangeOrderRecord(); r.durate = 4294967295; return r.durate", "ok:4294967295"},
      {"local r = GameScript.AxGoldExchangeOrderRecord(); r.durate = 2.9; return r.durate", "ok:2"},
      {"local r = GameScript.AxGoldExchangeOrderRecord(); r.durate = -1", "err:number must not be negative"},
      {"local r = GameScript.AxGoldExchangeOrderRecord(); r.orderId = GameScript.AxIdType(5, 6); "
       "local c = r.orderId; c:Plus(1); return r.orderId:ToString() .. ',' .. c:ToString()",
       "ok:21474836486,21474836487"},
      {"local r = GameScript.AxGoldExchangeOnStockRecord(); r.rate = GameScript.AxIdType(9); r.amount = r.rate; "
       "return r.amount:ToString() .. ',' .. r.rate:ToString()",
       "ok:9,9"},
      {"local r = GameScript.AxGoldExchangeGetPendingOrder(-1); return r.pendings:ToString() .. r.rate:ToString() .. r.durate",
       "ok:000"},
      {"GameScript.AxGoldExchangeCancelOrder(-1)", "err:number must not be negative"},
      {"GameScript.AxGoldExchangeCancelOrder(3); return 1", "ok:1"},
  };
  for (const auto& rule : rules) EXPECT_EQ(s.Eval(rule.code), rule.result) << rule.code;
  // Covers all the rules at once, notably the Commit of an untouched order, whose type is 4, and
  // the cancels of -1 and 3.
  EXPECT_TRUE(net.Sent().empty()) << "neither a new order nor a cancel outside the list sends";
  net.Clear();
  EXPECT_EQ(s.Eval("GameScript.AxGoldExchangeRefreshOnStockList(false); "
                   "GameScript.AxGoldExchangeRefreshOnStockList(false); "
                   "GameScript.AxGoldExchangeRefreshHistroyOrderList(true); return 1"),
            "ok:1");
  // Two equal refreshes in a row both go out; they are not merged into one.
  EXPECT_EQ(net.SentIds(), (std::vector<int>{15213, 15213, 15233}));
  // Reads outside the lists give records of zeros.
  EXPECT_EQ(s.Eval("local r = GameScript.AxGoldExchangeGetPendingOrder(-1); "
                   "return GameScript.AxGoldExchangeGetPendingOrderCount() .. ',' .. r.amount:ToString() .. ',' .. tostring(r.isBuy)"),
            "ok:0,0,false");
  EXPECT_EQ(s.Eval("return GameScript.AxGoldExchangeGetOnStockItem(true, 0).rate:ToString()"), "ok:0");

  // The mall's open time: a report once the mall was open for two seconds.
  EXPECT_EQ(s.Eval("GameScript.AxMallReportDuration(); GameScript.AxMallRecordOpenTime(); return 1"), "ok:1");
  // Moves the fake clock by 2000 milliseconds, which the report must give as 2 seconds.
  platform::test::AdvanceClock(2000);
  EXPECT_EQ(s.Eval("GameScript.AxMallReportDuration(); return 1"), "ok:1");
  // A count of one also proves that the first AxMallReportDuration, called before an open time was
  // recorded, reported nothing. Being an ASSERT, it guards the index below.
  ASSERT_EQ(reports.sink.records.size(), 1u);
  EXPECT_EQ(reports.sink.records[0].Numbers().at(3), 2);
  // A purchase is reported only with the flag true.
  EXPECT_EQ(s.Eval("GameScript.AxMallBuyItem(7, 2, false); GameScript.AxMallBuyItem(7, 3, true); return 1"), "ok:1");
  // Two purchases add one record to the earlier one. The 3 found at position 4 is the second
  // argument of the second call, so the call with false left no trace.
  ASSERT_EQ(reports.sink.records.size(), 2u);
  EXPECT_EQ(reports.sink.records[1].Numbers().at(0), 24);
  EXPECT_EQ(reports.sink.records[1].Numbers().at(4), 3);

  // The exchange object and the clock are shared by the whole process, so both are put back for
  // the tests that run afterwards.
  AxGoldExchangeSupport::Instance().Reset();
  platform::test::UseRealClock();
}
