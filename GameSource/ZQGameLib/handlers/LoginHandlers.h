// The login conversation with the world server: the login request and its answer (the role list,
// selection or creation), role creation, deletion and renaming, the kick-out and relay notices,
// the settings blocks, and both ways out (back to role selection, leave the game).
#pragma once

#include <cstdint>
#include <string>

class NetSystem;

// The client's version number the login request carries (set by the build).
#ifndef GE_CLIENT_VERSION
#define GE_CLIENT_VERSION 1
#endif
inline constexpr uint32_t kClientVersion = GE_CLIENT_VERSION;

// Stores the account id, sends LOGIN_MSGID_LOGIN_WORLD with the user id, the client's version,
// key 0, the first adapter's address, the streaming-edition flag 1 and the signature block (up to
// 512 bytes, its trailing zero bytes cut off), and puts the presence text. A failed send writes
// "LOGIN_MSGID_LOGIN_WORLD 发送失败!\n" to the debugger output.
void SendLoginWorldRequest(int userId, const void* signature);
// The signature length of a 512-byte block: 1 + the index of its last non-zero byte, 0 for none.
uint32_t SignatureLength(const uint8_t* block);
// The presence text of the launcher text: with four ';'-separated fields
// "正在" + field 1 + "游戏中 " + field 2 + " " + field 3, otherwise "正在玩墨川行记".
std::string PresenceText(const std::string& launcherText);
// When the main procedure is current: LOGIN_MSGID_RELAY_REPORT_REQ with the main player's id and
// the map id, then the main procedure's operating mode is reset.
void SendRelayReport();
// Creates a role: CREATE_ACTOR (60) with the stored account id; a sent request opens the waiting
// box (UI text 139, no button), a failed one box 138 with an OK button.
void RequestCreateActor(const char* name, int32_t gender, int32_t career, int32_t hair, int32_t hairColor,
                        int32_t face, int32_t body, int32_t newEquipment, int32_t head);
// Back to role selection (LOGOUT flag 2), or with disconnect set leaving the server (flag 0, the
// account id cleared before the send, the connection closed after it). Open forms of the main
// layer close first; nothing is sent without a net system.
void SwitchToRoleSelect(int disconnect);
// Logs off (LOGOUT flag 0), clears the account id, closes the connection and quits the game.
void LogoutAndQuit();
// Closes the loading bar and shows UI text index in an OK box; returns
// "无法连接到服务器，错误号%d" with the socket error code.
std::string ShowConnectError(int textIndex, int code);
// The account-block text: the string-table text of the reason's key with the block time as
// "%Y年%m月%d日%H时%M分" in Beijing time (empty for time 0).
std::string FormatAccountBlockText(int32_t reason, uint32_t time);
// FireEvent("LoginRename", nil, nil, "", 1).
void FireLoginRenameEvent();

// The three server flags of the login answer (bits 0, 1, 2 of its flag).
bool GetLoginServerFlag(int bit);
// The chosen role's id of the enter-game answer.
uint64_t GetChosenRoleId();

// Handlers (login table, except 141 in the game table).
void OnLoginWorldAnswer(const void* body, int length);
void On_LOGIN_MSGID_CREATE_ACTOR_RSP(const void* body, int length);
void On_LOGIN_MSGID_DELETE_ACTOR_RSP(const void* body, int length);
void On_LOGIN_MSGID_ENTER_GAME_RSP(const void* body, int length);
void On_LOGIN_MSGID_KICKOUT(const void* body, int length);
void On_LOGIN_MSGID_UISET_ACTOR_DOWN(const void* body, int length);
void On_LOGIN_MSGID_UISET_ACCOUNT_DOWN(const void* body, int length);
void On_LOGIN_MSGID_PREPARE_NOTIFY(const void* body, int length);
void On_LOGIN_MSGID_RENAME_ACTOR_RSP(const void* body, int length);
void BindLoginHandlers(NetSystem& net);

// Registers the routines above, the disconnect prompt and the reconnect notice as the network's
// game hooks (NetGameHooks).
void InstallNetGameHooks();

// The client asks to leave the world: the scene input reset the main procedure registered runs
// first (least form: no message carries the request yet).
void SendLeaveWorldRequest();
void SetSceneInputReset(void (*reset)());
