/*
 * Requests the offer, pending and history lists, with an interval between unforced requests, and
 * turns the replies into sorted records. Each reply handler reads through Body, rebuilds its list
 * and then calls a script function, after which scripts fetch records by index from the getters.
 * Those indexes refer to the sorted lists, and CancelOrder uses the same ones.
 * AxGoldExchangeOrder::Commit maps the four order types onto the two flags of CommitOrder.
 */
#include "GameSource/ZQGameLib/items/AxGoldExchangeSupport.h"

#include <algorithm>
#include <cstring>

#include "engine/modules/GeLuaCall.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"

namespace gw = gold_exchange_wire;

namespace {

// A received body: little-endian reads within its length, zero beyond.
class Body {
public:
  // A null pointer or a length of 0 or less gives size 0, so the reads return zero without
  // touching m_data.
  Body(const void* body, int length)
      : m_data(static_cast<const uint8_t*>(body)), m_size(body && length > 0 ? size_t(length) : 0) {}
  bool Empty() const { return m_size == 0; }
  uint8_t U8(size_t at) const { return at < m_size ? m_data[at] : 0; }
  // The value must lie wholly inside the body: with 10 bytes, U32(6) reads bytes 6 to 9 and U32(7)
  // gives 0.
  uint32_t U32(size_t at) const { return at + 4 <= m_size ? GetLeU32(m_data, at) : 0; }
  int32_t I32(size_t at) const { return int32_t(U32(at)); }
  uint64_t U64(size_t at) const { return at + 8 <= m_size ? GetLeU64(m_data, at) : 0; }
  int64_t I64(size_t at) const { return int64_t(U64(at)); }
  // A signed count clamped to the capacity and to the whole entries present from offset on.
  size_t Count(int32_t count, size_t capacity, size_t offset, size_t entry) const {
    // Tested before the cast, which would turn a negative count into a huge one. For example, a
    // count of 10 with capacity 8 and 50 bytes of 16-byte entries gives 3, the partial fourth
    // being left out.
    if (count <= 0) return 0;
    const size_t present = m_size > offset ? (m_size - offset) / entry : 0;
    return std::min({size_t(count), capacity, present});
  }

private:
  const uint8_t* m_data;
  size_t m_size;
};

// Whether the request of a list may leave now: forced, or 5 s after the last one (an unsigned
// difference, so the tick's wrap does not hold requests back).
bool MayRequest(bool forced, uint32_t last, uint32_t now) {
  // With last at 0xFFFFFF00 and now at 0x100 the difference is 0x200, or 512 ms, so the request
  // still waits.
  return forced || now - last >= AxGoldExchangeSupport::kRefreshIntervalMs;
}

bool SendReserved(int id) {
  uint8_t body[4] = {};
  return SendNetMessage(id, body, int(sizeof body));
}

uint32_t NowSeconds() { return DateTime::Now().GetTotalSeconds(); }

}  // namespace

AxGoldExchangeSupport::AxGoldExchangeSupport() {
  m_onStock1.reserve(gw::kShowListMax);
  m_onStock2.reserve(gw::kShowListMax);
  // The reply handlers clamp to these same limits, and clear keeps the capacity, so refills need
  // no new allocation.
  m_pending.reserve(gw::kWaitMax);
  m_history.reserve(gw::kHistoryMax);
}

void AxGoldExchangeSupport::RefreshOnStockList(bool forced) {
  const uint32_t now = GetTickCount();
  // Without a network the tick stays unchanged, so the next unforced call is not held back by this
  // one.
  if (!MayRequest(forced, m_onStockTick, now) || !GetNetSystem()) return;
  // Each kind has its own request, and OnStockList handles one type at a time; a single tick
  // covers the pair.
  for (int32_t kind = 1; kind <= 2; ++kind) {
    uint8_t body[8] = {};
    PutLeU32(body, 0, uint32_t(kind));
    SendNetMessage(gw::kShowListReq, body, int(sizeof body));
  }
  m_onStockTick = now;
}

void AxGoldExchangeSupport::RefreshPendingOrderList(bool forced) {
  const uint32_t now = GetTickCount();
  if (!MayRequest(forced, m_pendingTick, now) || !GetNetSystem()) return;
  SendReserved(gw::kWaitListReq);
  m_pendingTick = now;
}

void AxGoldExchangeSupport::RefreshHistoryOrderList(bool forced) {
  const uint32_t now = GetTickCount();
  if (!MayRequest(forced, m_historyTick, now) || !GetNetSystem()) return;
  SendReserved(gw::kHistoryReq);
  m_historyTick = now;
}

void AxGoldExchangeSupport::CommitOrder(bool buyAtOnce, bool direction, int64_t pay, int64_t purchase) {
  if (!GetNetSystem()) return;
  uint8_t body[gw::kBuyMoneySize] = {};
  // The codes at 0 and 12 are opposites, each standing ahead of its 64-bit amount: direction true
  // puts 0 before pay and 2 before purchase, false swaps them.
  PutLeU32(body, 0, direction ? 0u : 2u);
  PutLeU64(body, 4, uint64_t(pay));
  PutLeU32(body, 12, direction ? 2u : 0u);
  PutLeU64(body, 16, uint64_t(purchase));
  body[24] = buyAtOnce ? 1 : 0;
  SendNetMessage(gw::kBuyMoneyReq, body, int(sizeof body));
}

void AxGoldExchangeSupport::CancelOrder(int32_t index) {
  // The index refers to the list as last sorted, so one remembered from before a refresh may name
  // another order. The order itself stays listed until a new pending reply arrives.
  if (!GetNetSystem() || index < 0 || size_t(index) >= m_pending.size()) return;
  uint8_t body[8] = {};
  PutLeU64(body, 0, m_pending[size_t(index)].orderId.ToValue());
  SendNetMessage(gw::kCancelReq, body, int(sizeof body));
}

void AxGoldExchangeSupport::OnStockList(const void* data, int length) {
  const Body body(data, length);
  // An empty body leaves the old list in place and the scripts are not called.
  if (body.Empty()) return;
  const int32_t type = body.I32(4);
  if (type != 1 && type != 2) return;
  const size_t n = body.Count(body.I32(8), gw::kShowListMax, gw::kShowListAt, gw::kShowListEntry);
  std::vector<AxGoldExchangeOnStockRecord> offers;
  for (size_t i = 0; i < n; ++i) {
    const size_t at = gw::kShowListAt + gw::kShowListEntry * i;
    offers.push_back({AxIdType::FromValue(body.U64(at)), AxIdType::FromValue(body.U64(at + 8))});
  }
  // Prices compare as unsigned 64-bit values.
  const auto lower = [](const AxGoldExchangeOnStockRecord& a, const AxGoldExchangeOnStockRecord& b) {
    return a.rate.ToValue() < b.rate.ToValue();
  };
  // Swapping the arguments keeps the comparison strict, as std::sort requires; negating lower
  // would make equal prices compare true.
  const auto higher = [&](const AxGoldExchangeOnStockRecord& a, const AxGoldExchangeOnStockRecord& b) {
    return lower(b, a);
  };
  // The sort decides which offers survive the cut: type 1 keeps the lowest prices, type 2 the
  // highest. If three were shown, rates 5, 9, 7 and 6 would leave 5, 6, 7 for type 1 and 9, 7, 6
  // for type 2.
  if (type == 1) std::sort(offers.begin(), offers.end(), lower);
  else std::sort(offers.begin(), offers.end(), higher);
  std::vector<AxGoldExchangeOnStockRecord>& list = type == 1 ? m_onStock1 : m_onStock2;
  // The loop adds one offer per counted entry, so offers holds exactly n and the end iterator
  // stays in range.
  list.assign(offers.begin(), offers.begin() + std::min(n, kShownOffers));
  // Both types end up highest price first, so type 1 is turned round here.
  std::sort(list.begin(), list.end(), higher);
  // The argument matches the kind1 flag of GetOnStock: 1 for type 1, 0 for type 2.
  GeLuaCall("GoldExchangeNotifyOnStockRefreshed").CallInt(type == 1 ? 1 : 0);
}

void AxGoldExchangeSupport::OnPendingOrders(const void* data, int length) {
  const Body body(data, length);
  if (body.Empty()) return;
  // Cleared after the empty test, so a body with a count of 0 empties the list while a missing
  // body does not.
  m_pending.clear();
  const uint32_t now = NowSeconds();
  const size_t n = body.Count(body.I32(4), gw::kWaitMax, gw::kWaitAt, gw::kDealObjSize);
  for (size_t i = 0; i < n; ++i) {
    const size_t at = gw::kWaitAt + gw::kDealObjSize * i;
    const int64_t open = body.I64(at + 38);
    const uint32_t closeTime = body.U32(at + 25);
    // Skips orders with nothing open or already past closing. The time test also protects the
    // unsigned subtraction below, which would otherwise wrap to a huge remaining time.
    if (open <= 0 || closeTime < now) continue;
    AxGoldExchangeOrderRecord r;
    r.orderId = AxIdType::FromValue(body.U64(at + 13));
    r.isSellGold = body.U8(at + 54) == 1;
    r.isBuy = body.U8(at + 55) != 0;
    // The total is the open part plus the amount at offset 46: 30 open and 20 there give an amount
    // of 50 with 30 pending.
    r.amount = AxIdType::FromValue(uint64_t(open) + body.U64(at + 46));
    r.pendings = AxIdType::FromValue(uint64_t(open));
    r.rate = AxIdType::FromValue(body.U64(at + 30));
    // Here durate is the number of seconds left, fixed when the reply arrived; it does not count
    // down afterwards.
    r.durate = closeTime - now;
    m_pending.push_back(r);
  }
  // Orders that close soonest come first.
  std::sort(m_pending.begin(), m_pending.end(),
            [](const AxGoldExchangeOrderRecord& a, const AxGoldExchangeOrderRecord& b) { return a.durate < b.durate; });
  GeLuaCall("GoldExchangeNotifyPendingOrderRefreshed").Call();
}

void AxGoldExchangeSupport::OnHistoryOrders(const void* data, int length) {
  const Body body(data, length);
  if (body.Empty()) return;
  m_history.clear();
  const uint32_t now = NowSeconds();
  const size_t n = body.Count(body.I32(4), gw::kHistoryMax, gw::kHistoryAt, gw::kHistoryObjSize);
  for (size_t i = 0; i < n; ++i) {
    const size_t at = gw::kHistoryAt + gw::kHistoryObjSize * i;
    const int64_t dealt = body.I64(at + 26);
    const uint32_t updated = body.U32(at + 8);
    // Entries without a dealt amount, or stamped later than the local clock, are left out.
    if (dealt <= 0 || updated > now) continue;
    AxGoldExchangeOrderRecord r;
    r.orderId = AxIdType::FromValue(body.U64(at));
    r.isSellGold = body.U8(at + 25) == 1;
    r.isBuy = body.U8(at + 34) != 0;
    r.amount = AxIdType::FromValue(uint64_t(dealt));
    r.pendings = AxIdType();
    r.rate = AxIdType::FromValue(body.U64(at + 17));
    // In history records durate holds the update time itself, not a remaining time as in pending
    // ones.
    r.durate = updated;
    m_history.push_back(r);
  }
  // The latest update comes first, the reverse of the pending order.
  std::sort(m_history.begin(), m_history.end(),
            [](const AxGoldExchangeOrderRecord& a, const AxGoldExchangeOrderRecord& b) { return a.durate > b.durate; });
  GeLuaCall("GoldExchangeNotifyHistroyOrderRefreshed").Call();
}

void AxGoldExchangeSupport::FireOrderAccepted() {
  GeLuaCall("FireEvent").CallString("GoldExchangeNotifyOrderAccepted");
}

AxGoldExchangeOnStockRecord AxGoldExchangeSupport::GetOnStock(bool kind1, int32_t index) const {
  const std::vector<AxGoldExchangeOnStockRecord>& list = kind1 ? m_onStock1 : m_onStock2;
  // An index outside the list gives a default record, so scripts get empty values and not a
  // failure; the two getters below do the same.
  return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : AxGoldExchangeOnStockRecord{};
}

AxGoldExchangeOrderRecord AxGoldExchangeSupport::GetPendingOrder(int32_t index) const {
  return index >= 0 && size_t(index) < m_pending.size() ? m_pending[size_t(index)] : AxGoldExchangeOrderRecord{};
}

AxGoldExchangeOrderRecord AxGoldExchangeSupport::GetHistoryOrder(int32_t index) const {
  return index >= 0 && size_t(index) < m_history.size() ? m_history[size_t(index)] : AxGoldExchangeOrderRecord{};
}

void AxGoldExchangeSupport::Reset() {
  // With the ticks at 0 the next unforced request may leave at once, unless the system tick itself
  // is less than the interval past zero.
  m_onStockTick = m_pendingTick = m_historyTick = 0;
  m_onStock1.clear();
  m_onStock2.clear();
  m_pending.clear();
  m_history.clear();
}

void AxGoldExchangeOrder::Commit() {
  AxGoldExchangeSupport& exchange = AxGoldExchangeSupport::Instance();
  const int64_t pay = int64_t(payment.ToValue()), bought = int64_t(income.ToValue());
  switch (orderType) {
    // The flags are independent: the buy types set buyAtOnce, while direction is true for buying
    // gold and for selling silver. Selling silver thus sends code 0 with the payment, 2 with the
    // income and a final byte of 0.
    case GOLDEXCHANGE_ORDER_BUY_GOLD: exchange.CommitOrder(true, true, pay, bought); break;
    case GOLDEXCHANGE_ORDER_SELL_GOLD: exchange.CommitOrder(false, false, pay, bought); break;
    case GOLDEXCHANGE_ORDER_BUY_SILVER: exchange.CommitOrder(true, false, pay, bought); break;
    case GOLDEXCHANGE_ORDER_SELL_SILVER: exchange.CommitOrder(false, true, pay, bought); break;
    // An unknown order type sends nothing.
    default: break;
  }
}
