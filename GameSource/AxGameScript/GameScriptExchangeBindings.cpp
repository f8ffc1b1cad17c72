// The gold exchange's and the mall report's functions of "GameScript": list refreshes, orders,
// cancellations and the panel's list reads; the mall's open-time clock.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxGoldExchangeSupport.h"
#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/session/AxMallRkasReporter.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The order, refresh and list functions below work on this one instance, so a refresh by one
// script shows in the lists another script reads.
AxGoldExchangeSupport& Exchange() { return AxGoldExchangeSupport::Instance(); }

void AxGoldExchangeRefreshOnStockList(bool forced) { Exchange().RefreshOnStockList(forced); }
void AxGoldExchangeRefreshPendingOrderList(bool forced) { Exchange().RefreshPendingOrderList(forced); }
// The script name is spelled Histroy, though the call goes to RefreshHistoryOrderList and the two
// read functions say History. Scripts call it by this spelling.
void AxGoldExchangeRefreshHistroyOrderList(bool forced) { Exchange().RefreshHistoryOrderList(forced); }
// An index past the signed range is past the list as well.
void AxGoldExchangeCancelOrder(uint32_t index) { Exchange().CancelOrder(index > uint32_t(INT32_MAX) ? -1 : int32_t(index)); }
// The flag picks which of the on-stock lists is counted. A script must pass the same flag to
// AxGoldExchangeGetOnStockItem, or its index is measured against the other list.
int32_t AxGoldExchangeGetOnStockItemCount(bool kind1) { return int32_t(Exchange().GetOnStockCount(kind1)); }
// The record is returned by value, so one that a script has read stays unchanged when the list is
// refreshed later.
AxGoldExchangeOnStockRecord AxGoldExchangeGetOnStockItem(bool kind1, int32_t index) {
  return Exchange().GetOnStock(kind1, index);
}
// The unsigned size is narrowed to int32_t to match the signed index that
// AxGoldExchangeGetPendingOrder takes.
int32_t AxGoldExchangeGetPendingOrderCount() { return int32_t(Exchange().GetPendingOrders().size()); }
AxGoldExchangeOrderRecord AxGoldExchangeGetPendingOrder(int32_t index) { return Exchange().GetPendingOrder(index); }
int32_t AxGoldExchangeGetHistoryOrderCount() { return int32_t(Exchange().GetHistoryOrders().size()); }
AxGoldExchangeOrderRecord AxGoldExchangeGetHistoryOrder(int32_t index) { return Exchange().GetHistoryOrder(index); }

// This starts the reporter's clock; AxMallReportDuration stops the same instance's clock, so the
// two calls belong together, this one first.
void AxMallRecordOpenTime() { AxMallRkasReporter::Instance().Start(); }
void AxMallReportDuration() {
  AxMallRkasReporter& reporter = AxMallRkasReporter::Instance();
  // Stop comes first and decides the rest: a report is sent only when it returns true. If it
  // returns false, the call ends without a report.
  if (reporter.Stop()) reporter.ReportDuration();
}

}  // namespace

void DeclareGameScriptExchangeBindings(ScriptBindModuleDecl& m) {
  // The two values are AxIdType objects and not script numbers, so scripts have to go through that
  // class to use them.
  m.Class<AxGoldExchangeOnStockRecord>("AxGoldExchangeOnStockRecord", "_p_AxGoldExchangeOnStockRecord",
                                       "AxGoldExchangeOnStockRecord *")
      .Constructor<>("AxGoldExchangeOnStockRecord()")
      .Attr<&AxGoldExchangeOnStockRecord::rate>("rate", "AxIdType const &")
      .Attr<&AxGoldExchangeOnStockRecord::amount>("amount", "AxIdType const &");
  m.Class<AxGoldExchangeOrderRecord>("AxGoldExchangeOrderRecord", "_p_AxGoldExchangeOrderRecord",
                                     "AxGoldExchangeOrderRecord *")
      .Constructor<>("AxGoldExchangeOrderRecord::AxGoldExchangeOrderRecord()")
      .Attr<&AxGoldExchangeOrderRecord::orderId>("orderId", "AxIdType const &")
      .Attr<&AxGoldExchangeOrderRecord::isSellGold>("isSellGold", "bool")
      .Attr<&AxGoldExchangeOrderRecord::isBuy>("isBuy", "bool")
      .Attr<&AxGoldExchangeOrderRecord::amount>("amount", "AxIdType const &")
      .Attr<&AxGoldExchangeOrderRecord::pendings>("pendings", "AxIdType const &")
      .Attr<&AxGoldExchangeOrderRecord::rate>("rate", "AxIdType const &")
      .Attr<&AxGoldExchangeOrderRecord::durate>("durate", "unsigned int");
  // A script fills in the type, payment and income and then calls Commit on the same object.
  // Assigning the fields submits nothing by itself.
  m.Class<AxGoldExchangeOrder>("AxGoldExchangeOrder", "_p_AxGoldExchangeOrder", "AxGoldExchangeOrder *")
      .Constructor<>("AxGoldExchangeOrder()")
      .Attr<&AxGoldExchangeOrder::orderType>("orderType", "AxGoldExchangeOrderType")
      .Attr<&AxGoldExchangeOrder::payment>("payment", "AxIdType const &")
      .Attr<&AxGoldExchangeOrder::income>("income", "AxIdType const &")
      .Method<&AxGoldExchangeOrder::Commit>("Commit", "Commit(AxGoldExchangeOrder *)");
  m.Function<&AxGoldExchangeRefreshOnStockList>("AxGoldExchangeRefreshOnStockList(bool)");
  m.Function<&AxGoldExchangeRefreshPendingOrderList>("AxGoldExchangeRefreshPendingOrderList(bool)");
  m.Function<&AxGoldExchangeRefreshHistroyOrderList>("AxGoldExchangeRefreshHistroyOrderList(bool)");
  // The index is unsigned for scripts: 2147483647 is passed on unchanged, while 2147483648 and
  // above become -1 instead of wrapping to other negative numbers.
  m.Function<&AxGoldExchangeCancelOrder>("AxGoldExchangeCancelOrder(unsigned int)");
  m.Function<&AxGoldExchangeGetOnStockItemCount>("AxGoldExchangeGetOnStockItemCount(bool)");
  m.Function<&AxGoldExchangeGetOnStockItem>("AxGoldExchangeGetOnStockItem(bool,int)");
  m.Function<&AxGoldExchangeGetPendingOrderCount>("AxGoldExchangeGetPendingOrderCount()");
  m.Function<&AxGoldExchangeGetPendingOrder>("AxGoldExchangeGetPendingOrder(int)");
  m.Function<&AxGoldExchangeGetHistoryOrderCount>("AxGoldExchangeGetHistoryOrderCount()");
  m.Function<&AxGoldExchangeGetHistoryOrder>("AxGoldExchangeGetHistoryOrder(int)");
  m.Function<&AxMallRecordOpenTime>("AxMallRecordOpenTime()");
  m.Function<&AxMallReportDuration>("AxMallReportDuration()");
}
