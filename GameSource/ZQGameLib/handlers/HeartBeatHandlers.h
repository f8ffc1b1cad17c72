// The answer to the latency probe (8051), a row of the login-phase handler table: the live
// heartbeat system measures it; nothing without one. The body is not read.
#pragma once

class NetSystem;

void On_SYSTEM_MSGID_HEARTBEAT_RSP(const void* body, int length);
// Binds the handler above in handler table 0.
void BindHeartBeatHandlers(NetSystem& net);
