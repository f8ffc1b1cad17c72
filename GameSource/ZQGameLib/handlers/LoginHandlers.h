// Login and role-selection routines.
#pragma once

#include <cstdint>

// The client's version number the login request carries (set by the build).
#ifndef GE_CLIENT_VERSION
#define GE_CLIENT_VERSION 1
#endif
inline constexpr uint32_t kClientVersion = GE_CLIENT_VERSION;

// Sends LOGIN_MSGID_LOGIN_WORLD with the user id, the client's version, key 0, the first adapter's
// address, the streaming-edition flag 1 and the launch record's 512-byte signature block, its
// trailing zero bytes cut off. A failed send writes "LOGIN_MSGID_LOGIN_WORLD 发送失败!\n" to the
// debugger output.
void SendLoginWorldRequest(int userId, const void* signature);
// When the main procedure is current: LOGIN_MSGID_RELAY_REPORT_REQ with the main player's id and
// the map id, then the main procedure's operating mode is reset.
void SendRelayReport();
// Closes the current message box and shows game text 136 (connect failed) or 137 (connection
// stopped) with the code.
void ShowConnectionError(int textIndex, int code);

// Registers the routines above, the disconnect prompt and the reconnect notice as the network's
// game hooks (NetGameHooks).
void InstallNetGameHooks();

// With leave 1: logs the user out and closes the connection.
void SwitchToRoleSelect(int leave);

// The client asks to leave the world: the scene input reset the main procedure registered runs
// first (least form: no message carries the request yet).
void SendLeaveWorldRequest();
void SetSceneInputReset(void (*reset)());
