// The list answers of the mall and the gold exchange reach their owners through the protocol.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "GameSource/ZQGameLib/items/AxGoldExchangeSupport.h"
#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"

// Feeds five list messages to the net system in one merged packet, then asks the mall, the gold
// exchange and the gameplay manager what they hold. Handlers must be bound and the game table
// registered before Receive, or the packet finds no one to take it. Two of the messages share the
// id 2262 and are told apart by the 16-bit word at their start. The owners are shared instances
// that outlive the test, so they are reset once their checks are done.
TEST(ListSyncHandlers, ExchangeListsAndTheMallBlockListArriveThroughTheProtocol) {
  RecordingScriptModule scripts{{"GoldExchangeNotifyOnStockRefreshed", "GoldExchangeNotifyPendingOrderRefreshed",
                                 "GoldExchangeNotifyHistroyOrderRefreshed"}};
  // The fixed time decides the pending order's duration: 1000030 - 1000000 gives the 30 checked
  // below.
  ServerClock clock(1000000);
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  BindGameHandlers(net.Net());
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  AxGoldExchangeSupport& ex = AxGoldExchangeSupport::Instance();
  ex.Reset();

  serverpkt::Bytes offers(140, 0);
  PutLeU32(offers.data(), 4, 2);
  PutLeU32(offers.data(), 8, 2);
  // Offers are pairs of 64-bit rate and amount from byte 12 on, here 300/4 and 500/6. They are
  // handed out in reverse, so index 0 has rate 500 and index 1 amount 4.
  PutLeU64(offers.data(), 12, 300);
  PutLeU64(offers.data(), 20, 4);
  PutLeU64(offers.data(), 28, 500);
  PutLeU64(offers.data(), 36, 6);
  serverpkt::Bytes pending(440, 0);
  PutLeU32(pending.data(), 4, 1);
  PutLeU64(pending.data(), 8 + 13, 77);
  PutLeU32(pending.data(), 8 + 25, 1000030);
  PutLeU64(pending.data(), 8 + 30, 12);
  // Two amounts of the record are added up: 9 + 1 gives the order's amount of 10.
  PutLeU64(pending.data(), 8 + 38, 9);
  PutLeU64(pending.data(), 8 + 46, 1);
  pending[8 + 54] = 1;
  serverpkt::Bytes history(568, 0);
  PutLeU32(history.data(), 4, 1);
  PutLeU64(history.data(), 8, 88);
  PutLeU32(history.data(), 8 + 8, 999999);
  PutLeU64(history.data(), 8 + 17, 13);
  PutLeU64(history.data(), 8 + 26, 3);
  serverpkt::Bytes blocked(518, 0);
  PutLeU16(blocked.data(), 0, 12);  // commodities
  PutLeU32(blocked.data(), 2, 128);
  // The ids fill the body exactly, 6 + 4 * 128 = 518 bytes, yet just 900 to 910 are kept.
  for (uint32_t i = 0; i < 128; ++i) PutLeU32(blocked.data(), 6 + 4 * i, 900 + i);
  // Gameplays: of 20 ids only the first 11 count (4 at index 0; 2 at index 11 is ignored).
  serverpkt::Bytes gameplays(518, 0);
  PutLeU16(gameplays.data(), 0, 11);
  PutLeU32(gameplays.data(), 2, 20);
  for (uint32_t i = 0; i < 20; ++i) PutLeU32(gameplays.data(), 6 + 4 * i, i == 0 ? 4 : i == 11 ? 2 : 50 + i);
  net.Receive(serverpkt::Merged(
      {{15211, offers}, {15243, pending}, {15231, history}, {2262, blocked}, {2262, gameplays}}));
  EXPECT_FALSE(GetGameplayManager()->IsGameplayOpen(4));
  EXPECT_TRUE(GetGameplayManager()->IsGameplayOpen(2));
  GetGameplayManager()->Reset();

  // A reference into the owner's set, so it has to be read before ResetSession.
  const std::set<int32_t>& block = AxMallSystem::Instance()->Withdrawn();
  ASSERT_EQ(block.size(), 11u);
  EXPECT_EQ(*block.begin(), 900);
  EXPECT_EQ(*block.rbegin(), 910);
  AxMallSystem::Instance()->ResetSession();

  ASSERT_EQ(ex.GetOnStockCount(false), 2u);
  EXPECT_EQ(ex.GetOnStock(false, 0).rate.ToValue(), 500u);
  EXPECT_EQ(ex.GetOnStock(false, 1).amount.ToValue(), 4u);
  ASSERT_EQ(ex.GetPendingOrders().size(), 1u);
  const AxGoldExchangeOrderRecord p = ex.GetPendingOrder(0);
  EXPECT_EQ(p.orderId.ToValue(), 77u);
  EXPECT_EQ(p.durate, 30u);
  EXPECT_EQ(p.amount.ToValue(), 10u);
  EXPECT_TRUE(p.isSellGold);
  ASSERT_EQ(ex.GetHistoryOrders().size(), 1u);
  EXPECT_EQ(ex.GetHistoryOrder(0).orderId.ToValue(), 88u);
  EXPECT_EQ(ex.GetHistoryOrder(0).rate.ToValue(), 13u);
  EXPECT_EQ(scripts.Recorder().Count("GoldExchangeNotifyHistroyOrderRefreshed"), 1u);
  ex.Reset();
}
