// The server's answer to a function of an NPC's menu (5401): a code other than 0 is shown as a
// game text; a success shows the notice of some function kinds and lets the function's leaf go
// on (its dialogue text, or the dialogue closed).
#pragma once
#include <cstddef>

class NetMsgBody;

// ret, npc_rid, npc_func_id, npc_func_type, ext_param_len, ext_param[512].
inline constexpr size_t kNpcFuncAnswerSize = 536;

void On_NPC_MSGID_NPC_FUNC_RSP(const NetMsgBody& body);
