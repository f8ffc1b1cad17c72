// Play time, gem and bag answers, chat lines, notices, refusals and reports, the two-party trade
// and the combo-battle souls: the handlers and their senders.
#pragma once
#include <cstdint>

class NetSystem;

// The adult flag of the play-time service's answer; 3 before any answer.
int32_t AxGetRoleIsAdult();
void ResetRoleIsAdult();

// "AxAddBubble"(name, number, number, text, number) and "AxDelBubble"(name, number, number).
void CallLuaAxAddBubble(const char* name, int32_t index, int32_t count, const char* text, int32_t seconds);
void CallLuaAxDelBubble(const char* name, int32_t index, int32_t count);

// Messages 15851 and 15861 (a zero reserve word).
bool AxCBERequestBurst();
bool AxCBERequestComboFinish();

void On_AA_MSGID_LOGIN_RES(const void* body, int length);
void On_AA_MSGID_CLOCK_NOTIFY_RES(const void* body, int length);
void On_E_CBE_SYNC(const void* body, int length);
void On_E_CBE_BURST_RSP(const void* body, int length);
void On_SCENE_MSGID_BAG_RSP(const void* body, int length);
void On_CHAT_FORWARD_MSGID(const void* body, int length);
void On_SYSTEM_NOTICE_MSGID(const void* body, int length);
void On_CHAT_RSP_MSGID(const void* body, int length);
void On_CHAT_REPORT_RSP_MSGID(const void* body, int length);
void On_DLMSG_RSP_DEAL_ACTION_RESULT(const void* body, int length);
void On_DLMSG_RSP_DEAL_EVENT(const void* body, int length);
// 13220 in table A, the rest in table B.
void BindChatTradeHandlers(NetSystem& net);
