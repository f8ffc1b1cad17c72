// Handlers of the gold exchange's list answers: 15211 (best offers), 15243 (pending orders) and
// 15231 (order history) hand their bodies to AxGoldExchangeSupport.
#pragma once

class NetSystem;

void On_EXCH_MSGID_SHOW_LIST_RSP(const void* body, int length);
void On_EXCH_MSGID_DEAL_GET_WAIT_LIST_RSP(const void* body, int length);
void On_EXCH_MSGID_DEAL_HISTORY_RSP(const void* body, int length);

void BindExchangeHandlers(NetSystem& net);
