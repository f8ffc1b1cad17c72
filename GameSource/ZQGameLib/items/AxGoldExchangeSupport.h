// The gold exchange: asks the server for the market's best offers, the player's pending orders and
// order history (each at most once in 5 s unless forced), keeps them as the panel shows them and
// sends new orders and cancellations. Reads EXCH_DEAL_SHOW_LIST_RSP (15211),
// EXCH_GET_WAIT_LIST_RSP (15243) and EXCH_DEAL_HISTORY_RSP (15231).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/TSingleton.h"

// Amounts, prices and ids are 64-bit values the scripts read and write as id objects.
struct AxGoldExchangeOnStockRecord {
  AxIdType rate;    // price per unit
  AxIdType amount;  // quantity still offered
};

struct AxGoldExchangeOrderRecord {
  AxIdType orderId;
  bool isSellGold = false;
  bool isBuy = false;  // placed as an immediate purchase
  AxIdType amount;
  AxIdType pendings;  // quantity still open
  AxIdType rate;
  // Pending: seconds until the order closes; history: the time stamp of its last update.
  uint32_t durate = 0;
};

// The wire shapes of the exchange messages (packed, little-endian).
namespace gold_exchange_wire {
constexpr int kShowListReq = 15213;
constexpr int kWaitListReq = 15241;
constexpr int kHistoryReq = 15233;
constexpr int kBuyMoneyReq = 15203;
constexpr int kCancelReq = 15223;
constexpr size_t kBuyMoneySize = 25;
// EXCH_DEAL_SHOW_LIST_RSP: type at 4, list_num at 8, 8 {price, num} of 16 bytes from 12.
constexpr size_t kShowListMax = 8;
constexpr size_t kShowListAt = 12;
constexpr size_t kShowListEntry = 16;
// EXCH_GET_WAIT_LIST_RSP: proc_num at 4, 6 EXCHANGE_DEAL_OBJ of 72 bytes from 8.
constexpr size_t kWaitMax = 6;
constexpr size_t kWaitAt = 8;
constexpr size_t kDealObjSize = 72;
// EXCH_DEAL_HISTORY_RSP: history_num at 4, 16 EXCHANGE_HISTORY_OBJ of 35 bytes from 8.
constexpr size_t kHistoryMax = 16;
constexpr size_t kHistoryAt = 8;
constexpr size_t kHistoryObjSize = 35;
}  // namespace gold_exchange_wire

class AxGoldExchangeSupport : public Singleton<AxGoldExchangeSupport> {
public:
  static constexpr uint32_t kRefreshIntervalMs = 5000;
  static constexpr size_t kShownOffers = 5;

  AxGoldExchangeSupport();
  static AxGoldExchangeSupport& Instance() { return Get(); }

  // Each list's request, at most once in 5 s unless forced; nothing without the network system.
  // The on-stock refresh asks for kind 1, then kind 2.
  void RefreshOnStockList(bool forced);
  void RefreshPendingOrderList(bool forced);
  void RefreshHistoryOrderList(bool forced);
  // A new order: direction true pays kind 0 for kind 2, false the other way.
  void CommitOrder(bool buyAtOnce, bool direction, int64_t pay, int64_t purchase);
  // Cancels the pending order at the index; nothing outside the list.
  void CancelOrder(int32_t index);

  // The server's answers as (body, length); bytes past the length count as absent.
  void OnStockList(const void* body, int length);
  void OnPendingOrders(const void* body, int length);
  void OnHistoryOrders(const void* body, int length);
  void FireOrderAccepted();

  // kind1 chooses the list of kind 1, else kind 2. Out-of-range indices give zeros.
  size_t GetOnStockCount(bool kind1) const { return (kind1 ? m_onStock1 : m_onStock2).size(); }
  AxGoldExchangeOnStockRecord GetOnStock(bool kind1, int32_t index) const;
  const std::vector<AxGoldExchangeOrderRecord>& GetPendingOrders() const { return m_pending; }
  const std::vector<AxGoldExchangeOrderRecord>& GetHistoryOrders() const { return m_history; }
  AxGoldExchangeOrderRecord GetPendingOrder(int32_t index) const;
  AxGoldExchangeOrderRecord GetHistoryOrder(int32_t index) const;

  // Forgets the lists and the request ticks.
  void Reset();

private:
  uint32_t m_onStockTick = 0;
  uint32_t m_pendingTick = 0;
  uint32_t m_historyTick = 0;
  std::vector<AxGoldExchangeOnStockRecord> m_onStock1;
  std::vector<AxGoldExchangeOnStockRecord> m_onStock2;
  std::vector<AxGoldExchangeOrderRecord> m_pending;
  std::vector<AxGoldExchangeOrderRecord> m_history;
};

// The script's order form: the order type picks the two flags of CommitOrder.
enum AxGoldExchangeOrderType : int32_t {
  GOLDEXCHANGE_ORDER_BUY_GOLD = 0,
  GOLDEXCHANGE_ORDER_SELL_GOLD = 1,
  GOLDEXCHANGE_ORDER_BUY_SILVER = 2,
  GOLDEXCHANGE_ORDER_SELL_SILVER = 3,
  GOLDEXCHANGE_ORDER_INVAILD = 4,
};
struct AxGoldExchangeOrder {
  AxGoldExchangeOrderType orderType = GOLDEXCHANGE_ORDER_INVAILD;
  AxIdType payment;
  AxIdType income;
  // Types 0-3 commit (0: at once, direction true; 1: not at once, false; 2: at once, false;
  // 3: not at once, true); any other sends nothing.
  void Commit();
};
