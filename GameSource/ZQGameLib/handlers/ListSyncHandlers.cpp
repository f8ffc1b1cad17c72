#include "GameSource/ZQGameLib/handlers/ListSyncHandlers.h"

#include "GameSource/ZQGameLib/items/AxGoldExchangeSupport.h"
#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "net/NetSystem.h"
#include "zqproto.h"

// The host records the handlers hand on have the shapes their readers expect.
static_assert(sizeof(EXCH_DEAL_SHOW_LIST_RSP) == 140);
static_assert(sizeof(EXCH_GET_WAIT_LIST_RSP) == 440);
static_assert(sizeof(EXCHANGE_DEAL_OBJ) == gold_exchange_wire::kDealObjSize);
static_assert(sizeof(EXCH_DEAL_HISTORY_RSP) == 568);
static_assert(sizeof(EXCHANGE_HISTORY_OBJ) == gold_exchange_wire::kHistoryObjSize);
static_assert(sizeof(EXCH_BUY_MONEY_REQ) == gold_exchange_wire::kBuyMoneySize);
static_assert(sizeof(BLACKLIST_SYNC) == 518);

void On_SCENE_MSGID_BLACKLIST(const void* body, int length) {
  AxMallSystem::Instance()->OnBlacklist(static_cast<const uint8_t*>(body), body && length > 0 ? size_t(length) : 0);
}

void On_EXCH_MSGID_SHOW_LIST_RSP(const void* body, int length) {
  AxGoldExchangeSupport::Instance().OnStockList(body, length);
}

void On_EXCH_MSGID_DEAL_GET_WAIT_LIST_RSP(const void* body, int length) {
  AxGoldExchangeSupport::Instance().OnPendingOrders(body, length);
}

void On_EXCH_MSGID_DEAL_HISTORY_RSP(const void* body, int length) {
  AxGoldExchangeSupport::Instance().OnHistoryOrders(body, length);
}

void BindListSyncHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BLACKLIST, &On_SCENE_MSGID_BLACKLIST);
  net.BindHandler(NetSystem::kGameTable, EXCH_MSGID_SHOW_LIST_RSP, &On_EXCH_MSGID_SHOW_LIST_RSP);
  net.BindHandler(NetSystem::kGameTable, EXCH_MSGID_DEAL_GET_WAIT_LIST_RSP, &On_EXCH_MSGID_DEAL_GET_WAIT_LIST_RSP);
  net.BindHandler(NetSystem::kGameTable, EXCH_MSGID_DEAL_HISTORY_RSP, &On_EXCH_MSGID_DEAL_HISTORY_RSP);
}
