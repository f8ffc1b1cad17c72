/*
 * Three server syncs are handled here by reading fixed offsets of the raw body and passing the
 * values to the gameplay manager, the mall or the count limit manager. The gameplay and count
 * limit paths then notify an observable, after the manager call, so that listeners read the new
 * state. The handlers keep no state of their own and run once BindListSyncHandlers has put them in
 * the game table.
 */
#include "GameSource/ZQGameLib/handlers/ListSyncHandlers.h"

#include <cstddef>

#include "GameSource/ZQGameLib/items/AxGoldExchangeSupport.h"
#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "net/NetMsgBody.h"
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
// The change handler reads the fields by number, a 32-bit value at 0 and a 16-bit one at 4, so the
// record must keep this layout.
static_assert(sizeof(COUNT_LIMIT_DATA_CHANGE_SYNC) == 6 && offsetof(COUNT_LIMIT_DATA_CHANGE_SYNC, used_count) == 4);
static_assert(sizeof(COUNT_LIMIT_CLIENT_INFO) == 4 + 2 * AxCountLimitManager::kRecords);
static_assert(sizeof(PK_MODE_CHANGE_RSP) == 20 && sizeof(KILL_EVENT_SYNC) == 16);

namespace {
constexpr uint16_t kBlacklistGameplay = 11;  // ENM_GM_BL_GAMEPLAY
constexpr uint16_t kBlacklistCommodity = 12;  // ENM_GM_BL_COMMODITY
constexpr int32_t kGameplayObservable = 12;
constexpr int32_t kCountLimitObservable = 28;
}  // namespace

// Type 11 closes gameplays, type 12 withdraws commodities from the mall.
void On_SCENE_MSGID_BLACKLIST(const void* body, int length) {
  const NetMsgBody in(body, length);
  const uint16_t type = in.U16(0);
  if (type == kBlacklistGameplay) {
    // The ids start behind the 2-byte type and the 4-byte count, at offset 6. The array's
    // capacity, that offset and the id size go into Count along with the count the server sent,
    // because the loop below writes into a fixed array.
    const size_t count = in.Count(in.U32(2), AxGameplayManager::kBlacklistIds, 6, 4);
    int32_t ids[AxGameplayManager::kBlacklistIds] = {};
    for (size_t i = 0; i < count; ++i) ids[i] = in.I32(6 + 4 * i);
    GetGameplayManager()->OnBlacklist(ids, count);
    AxObservableProxy(kGameplayObservable).Notify();
  } else if (type == kBlacklistCommodity) {
    // The mall gets the whole body, type field included. A null body or a length below 1 becomes
    // size 0, since a negative length cast to size_t would turn into a huge one.
    AxMallSystem::Instance()->OnBlacklist(static_cast<const uint8_t*>(body), body && length > 0 ? size_t(length) : 0);
  }
}

void On_SCENE_MSGID_COUNT_LIMIT_CHANGE_SYNC(const void* body, int length) {
  const NetMsgBody in(body, length);
  // A body shorter than 6 bytes is dropped before anything is read, and observers are not
  // notified.
  if (!in.Has(0, sizeof(COUNT_LIMIT_DATA_CHANGE_SYNC))) return;
  // Without a manager the change is skipped, but the notification below still goes out, unlike in
  // the full sync, which returns early.
  if (AxCountLimitManager* limits = GetCountLimitManager()) limits->OnCountLimitChangeSync(in.I32(0), in.I16(4));
  AxObservableProxy(kCountLimitObservable).Notify();
}

void On_SCENE_MSGID_COUNT_LIMIT_FULL_SYNC(const void* body, int length) {
  AxCountLimitManager* limits = GetCountLimitManager();
  if (!limits) return;
  limits->OnCountLimitFullSync(body, body && length > 0 ? size_t(length) : 0);
  AxObservableProxy(kCountLimitObservable).Notify();
}

void BindListSyncHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BLACKLIST, &On_SCENE_MSGID_BLACKLIST);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_COUNT_LIMIT_CHANGE_SYNC, &On_SCENE_MSGID_COUNT_LIMIT_CHANGE_SYNC);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_COUNT_LIMIT_FULL_SYNC, &On_SCENE_MSGID_COUNT_LIMIT_FULL_SYNC);
}
