// Handlers of the list answers: the blacklist (2262) closes gameplays (type 11) or withdraws mall
// commodities (type 12); the count limits' syncs (2263, 2264) go to AxCountLimitManager; 15211 (best offers), 15243 (pending orders) and 15231 (order history) go to
// AxGoldExchangeSupport.
#pragma once

class NetSystem;

void On_SCENE_MSGID_BLACKLIST(const void* body, int length);
void On_SCENE_MSGID_COUNT_LIMIT_CHANGE_SYNC(const void* body, int length);
void On_SCENE_MSGID_COUNT_LIMIT_FULL_SYNC(const void* body, int length);
void On_EXCH_MSGID_SHOW_LIST_RSP(const void* body, int length);
void On_EXCH_MSGID_DEAL_GET_WAIT_LIST_RSP(const void* body, int length);
void On_EXCH_MSGID_DEAL_HISTORY_RSP(const void* body, int length);

void BindListSyncHandlers(NetSystem& net);
