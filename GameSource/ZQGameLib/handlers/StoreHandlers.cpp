/*
 * Answers the NPC shop, the mall store and the gold exchange by turning result codes into error
 * texts, panel calls or script events. Handlers that read a few fields take a NetMsgBody and stand
 * in the row table; those that hand the whole body on take the raw bytes and are bound one by one.
 * The code's meaning differs by service: the mall treats only negative results as failures, while
 * the exchange treats anything but 0 as one, with two codes handled apart.
 */
#include "GameSource/ZQGameLib/handlers/StoreHandlers.h"

#include <array>
#include <cstddef>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "GameSource/ZQGameLib/items/AxGoldExchangeSupport.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {
static_assert(sizeof(STORE_BUY_RSP) == 12 && sizeof(STORE_BUY_PRESENT_RSP) == 20);
// The item id at 5 follows a single byte and is therefore unaligned; it is read through the body
// by offset, not through a struct pointer.
static_assert(offsetof(STORE_SIGN_INFO_RSP, can_signup) == 4 && offsetof(STORE_SIGN_INFO_RSP, reward_item_tid) == 5);
static_assert(offsetof(EXCH_DEAL_SHOW_LIST_RSP, type) == 4);

constexpr int32_t kStoreGlobalCategory = -1;
// The shop answer's kinds (E_SHOP_RSP) and the panels an opened shop shows.
enum : uint8_t { kShopOpen = 1, kShopBuy = 2, kShopSell = 3, kShopBuyback = 4 };
enum : int32_t { kShopBagPanel = 5, kShopPanel = 17 };
// A purchase refused before it was placed: nothing to tell or refresh.
constexpr int32_t kExchangeSilentRefusal = -101011;
// An empty market list of another kind than 1.
constexpr int32_t kExchangeListEmpty = -1014012;

// Returns nothing, so handlers can show the text and leave in one statement.
void ShowError(int32_t code) { ShowGameErrorInfoNoArgs(kStoreGlobalCategory, code); }

void On_SHOP_MSGID_RSP(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  ShopPanelAnswers* shop = GetGameInterface().GetShopPanel();
  // Without a shop panel the answer is dropped, whatever its kind.
  if (!shop) return;
  switch (body.U8(offsetof(SHOP_RSP_PKG_DATA, rsp_type))) {
    case kShopOpen:
      // The goods and the caption are set before the two panels are shown, so they open with the
      // new content.
      shop->ApplyShopRsp(bytes, length);
      shop->SetGoodsTabCaption(bytes, length);
      GetGameInterface().SetGamePanelVisible(kShopBagPanel, 1);
      GetGameInterface().SetGamePanelVisible(kShopPanel, 1);
      break;
    case kShopBuy: shop->OnBuyRsp(bytes, length); break;
    case kShopSell: shop->OnSellRsp(bytes, length); break;
    case kShopBuyback: shop->OnBuyBackRsp(bytes, length); break;
    default: break;
  }
}

// Fires one script event for both kinds of purchase: present is 0 for a purchase of one's own and
// 1 for a gift. Two pieces given to a friend arrive as the commodity, 2, 1 and the friend's name.
void MallBuySucceed(int32_t commodity, int32_t count, int32_t present, const std::string& receiver) {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "MallBuySucceed", commodity, count, present, receiver.c_str());
}

void On_SCENE_STORE_MSGID_BUY_RSP(const NetMsgBody& body) {
  const int32_t result = body.I32(offsetof(STORE_BUY_RSP, result));
  // Zero and positive results both count as success.
  if (result < 0) return ShowError(result);
  MallBuySucceed(body.I32(offsetof(STORE_BUY_RSP, commodity_id)), body.I32(offsetof(STORE_BUY_RSP, count)), 0, "");
}

// The receiver's name is the friend record's (at most 31 bytes); empty for no receiver and for
// one who is no longer a friend.
void On_SCENE_STORE_MSGID_BUY_PRESENT_RSP(const NetMsgBody& body) {
  const int32_t result = body.I32(offsetof(STORE_BUY_PRESENT_RSP, result));
  if (result < 0) return ShowError(result);
  const uint64_t receiver = body.U64(offsetof(STORE_BUY_PRESENT_RSP, receiver_rid));
  // Receiver 0 skips the search of the friend list.
  const RELATION_FRIEND_INFO* friendInfo = receiver ? GetRelationSystem()->FindFriendById(receiver) : nullptr;
  // The name sits in a fixed array, so it is wrapped as a body of exactly that size and the read
  // cannot run past it.
  const std::string name = friendInfo ? NetMsgBody(friendInfo->entry.actor_name, int(sizeof friendInfo->entry.actor_name))
                                            .Text(0, sizeof friendInfo->entry.actor_name)
                                      : std::string();
  MallBuySucceed(body.I32(offsetof(STORE_BUY_PRESENT_RSP, commodity_id)), body.I32(offsetof(STORE_BUY_PRESENT_RSP, count)),
                 1, name);
}

void On_SCENE_STORE_MSGID_SIGN_INFO_RSP(const NetMsgBody& body) {
  // This answer has no result code: its three values go straight to the scripts, with the one-byte
  // flag widened to an integer like the others.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "MallRequestDailyInfoRsp", body.I32(offsetof(STORE_SIGN_INFO_RSP, signed_times)),
                                int32_t(body.U8(offsetof(STORE_SIGN_INFO_RSP, can_signup))),
                                body.I32(offsetof(STORE_SIGN_INFO_RSP, reward_item_tid)));
}

void On_SCENE_STORE_MSGID_SIGN_RSP(const NetMsgBody& body) {
  const int32_t result = body.I32(offsetof(STORE_SIGN_RSP, result));
  if (result < 0) return ShowError(result);
  GeLuaCall("FireEvent").CallString("MallDailyActionRsp");
}

AxGoldExchangeSupport& Exchange() { return AxGoldExchangeSupport::Instance(); }

void On_EXCH_MSGID_BUY_MONEY_RSP(const NetMsgBody& body) {
  const int32_t ret = body.I32(offsetof(EXCH_BUY_MONEY_RSP, ret));
  // Leaves before the refresh as well, unlike the other failures.
  if (ret == kExchangeSilentRefusal) return;
  if (ret != 0) ShowError(ret);
  else Exchange().FireOrderAccepted();
  // Runs after success and after a shown error, so the stock list is asked for again in both
  // cases.
  Exchange().RefreshOnStockList(true);
}

void On_EXCH_MSGID_SHOW_LIST_RSP(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  const int32_t ret = body.I32(offsetof(EXCH_DEAL_SHOW_LIST_RSP, ret));
  // On success the list is handed over as raw bytes for the exchange support to read.
  if (ret == 0) return Exchange().OnStockList(bytes, length);
  // For type 2, code -1014012 ends here quietly; for type 1 the same code goes on and shows its
  // text. Other failures show theirs for every type.
  if (ret == kExchangeListEmpty && body.I32(offsetof(EXCH_DEAL_SHOW_LIST_RSP, type)) != 1) return;
  ShowError(ret);
}

void On_EXCH_MSGID_DEAL_CANCEL_RSP(const NetMsgBody& body) {
  if (const int32_t ret = body.I32(offsetof(EXCH_DEAL_CANCEL_RSP, ret))) ShowError(ret);
  // The pending orders are refreshed whether or not the cancellation succeeded.
  Exchange().RefreshPendingOrderList(true);
}

// The lists' answers hand their whole body on when the code is 0.
void On_EXCH_MSGID_DEAL_GET_WAIT_LIST_RSP(const void* body, int length) {
  // Any code but 0, positive ones included, shows its text and keeps the list from being read.
  if (const int32_t ret = NetMsgBody(body, length).I32(offsetof(EXCH_GET_WAIT_LIST_RSP, ret))) return ShowError(ret);
  Exchange().OnPendingOrders(body, length);
}
void On_EXCH_MSGID_DEAL_HISTORY_RSP(const void* body, int length) {
  if (const int32_t ret = NetMsgBody(body, length).I32(offsetof(EXCH_DEAL_HISTORY_RSP, ret))) return ShowError(ret);
  Exchange().OnHistoryOrders(body, length);
}

// The table is a template argument of BindRows and must stay a compile-time constant. The count
// has to follow the rows: too small does not compile, too large leaves an empty row at the end.
constexpr std::array<ForwardRow, 6> kStoreRows{{
    {NetSystem::kGameTable, SCENE_STORE_MSGID_BUY_RSP, &On_SCENE_STORE_MSGID_BUY_RSP},
    {NetSystem::kGameTable, SCENE_STORE_MSGID_BUY_PRESENT_RSP, &On_SCENE_STORE_MSGID_BUY_PRESENT_RSP},
    {NetSystem::kGameTable, SCENE_STORE_MSGID_SIGN_INFO_RSP, &On_SCENE_STORE_MSGID_SIGN_INFO_RSP},
    {NetSystem::kGameTable, SCENE_STORE_MSGID_SIGN_RSP, &On_SCENE_STORE_MSGID_SIGN_RSP},
    {NetSystem::kGameTable, EXCH_MSGID_BUY_MONEY_RSP, &On_EXCH_MSGID_BUY_MONEY_RSP},
    {NetSystem::kGameTable, EXCH_MSGID_DEAL_CANCEL_RSP, &On_EXCH_MSGID_DEAL_CANCEL_RSP},
}};
}  // namespace

void BindStoreHandlers(NetSystem& net) {
  BindRows<kStoreRows, RunForwardRow>(net);
  // These four pass their bytes on whole, so they take the pointer and length and do not fit the
  // row table.
  net.BindHandler(NetSystem::kGameTable, SHOP_MSGID_RSP, &On_SHOP_MSGID_RSP);
  net.BindHandler(NetSystem::kGameTable, EXCH_MSGID_SHOW_LIST_RSP, &On_EXCH_MSGID_SHOW_LIST_RSP);
  net.BindHandler(NetSystem::kGameTable, EXCH_MSGID_DEAL_GET_WAIT_LIST_RSP, &On_EXCH_MSGID_DEAL_GET_WAIT_LIST_RSP);
  net.BindHandler(NetSystem::kGameTable, EXCH_MSGID_DEAL_HISTORY_RSP, &On_EXCH_MSGID_DEAL_HISTORY_RSP);
}
