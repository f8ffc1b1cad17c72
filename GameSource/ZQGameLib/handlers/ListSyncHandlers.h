// Handlers of the list answers of the mall and the gold exchange: the mall's block list (2262) goes
// to AxMallSystem; 15211 (best offers), 15243 (pending orders) and 15231 (order history) go to
// AxGoldExchangeSupport.
#pragma once

class NetSystem;

void On_SCENE_MSGID_BLACKLIST(const void* body, int length);
void On_EXCH_MSGID_SHOW_LIST_RSP(const void* body, int length);
void On_EXCH_MSGID_DEAL_GET_WAIT_LIST_RSP(const void* body, int length);
void On_EXCH_MSGID_DEAL_HISTORY_RSP(const void* body, int length);

void BindListSyncHandlers(NetSystem& net);
