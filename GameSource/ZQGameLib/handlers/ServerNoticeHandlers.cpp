/*
 * Handles server notices that mostly end in one call: the closing notice, the second password's
 * answers, the pitch status and the extra experience answers. NoticeHolds guards the bodies that
 * are read and logs those that are too short. Answers of equal shape share a helper:
 * PassportResult takes the manager's method to call, ExtraExpAnswer the name of the script
 * function. The binding at the end spreads the handlers over the login and the game table.
 */
#include "GameSource/ZQGameLib/handlers/ServerNoticeHandlers.h"

#include <cstddef>
#include <string>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

// The handlers below read by literal offsets, and these assertions keep the numbers in step with
// the protocol structs. They also prove the packing: ret at offset 1 leaves no room for alignment
// bytes after the one-byte type.
static_assert(sizeof(CLOSE_SERVER_NOTIFY) == 4 && sizeof(SEC_PASSWD_QUERY_RSP) == 17 && sizeof(SEC_PASSWD_ADD_RSP) == 4);
static_assert(offsetof(SEC_PASSWD_QUERY_RSP, ret) == 1 && offsetof(SEC_PASSWD_QUERY_RSP, lock_time) == 5 &&
              offsetof(SEC_PASSWD_QUERY_RSP, del_time) == 9 && offsetof(SEC_PASSWD_QUERY_RSP, cb_data) == 13);
// The extra-experience answers: the time at 8 and the limit flag at 12 (exp_type at 4 is not passed on).
static_assert(offsetof(DRAW_EXTRA_EXP_RSP, exp_type) == 4 && offsetof(DRAW_EXTRA_EXP_RSP, draw_time) == 8 &&
              offsetof(DRAW_EXTRA_EXP_RSP, is_to_carry_limit) == 12 && offsetof(FREEZE_EXTRA_EXP_RSP, freeze_time) == 8 &&
              offsetof(FREEZE_EXTRA_EXP_RSP, is_to_freeze_limit) == 12 &&
              offsetof(UNFREEZE_EXTRA_EXP_RSP, unfreeze_time) == 8 && offsetof(UNFREEZE_EXTRA_EXP_RSP, is_to_carry_limit) == 12);
static_assert(sizeof(PITCH_BC_PKG_DATA) == 10 && offsetof(PITCH_BC_PKG_DATA, action) == 8);
// ExtraExpAnswer reads three messages with one set of offsets and one length, so their sizes have
// to stay equal.
static_assert(sizeof(DRAW_EXTRA_EXP_RSP) == 16 && sizeof(FREEZE_EXTRA_EXP_RSP) == 16 && sizeof(UNFREEZE_EXTRA_EXP_RSP) == 16);

namespace {

constexpr int32_t kPitchBeginAction = 2600, kPitchEndAction = 2602;
constexpr uint8_t kPassportQueryAnswer = 0, kPassportInitialSync = 1;

// Callers must return on false, because the fixed-offset reads that follow rely on this length
// test. The name in what serves the log line only.
bool NoticeHolds(const NetMsgBody& body, size_t need, const char* what) {
  if (body.Has(0, need)) return true;
  WriteLog("net", 1, (std::string(what) + ": short body dropped").c_str());
  return false;
}

// The answers that carry only ret, into the passport manager.
void PassportResult(const void* data, int length, const char* what, void (AxPassportManager::*answer)(int32_t)) {
  const NetMsgBody b(data, length);
  if (!NoticeHolds(b, 4, what)) return;
  // The method is chosen by the caller and called through the member pointer, so a new answer with
  // just a ret needs only a method taking one int32_t. Without a manager the answer is dropped.
  if (AxPassportManager* passport = GetPassportManager()) (passport->*answer)(b.I32(0));
}

// ret 0: the script function with the time and the limit flag; else the category-33 text.
void ExtraExpAnswer(const void* data, int length, const char* function) {
  const NetMsgBody b(data, length);
  // The script function's name doubles as the label in the log.
  if (!NoticeHolds(b, 16, function)) return;
  if (const int32_t ret = b.I32(0); ret != 0) {
    ShowGameErrorInfoNoArgs(GAME_ERROR_EXITR_EXP, ret);
    return;
  }
  // With ret 0, 600 at offset 8 and 1 at offset 12, the script function is called with 600 and 1.
  GeLuaCall(function).CallIntInt(b.I32(8), b.I32(12));
}

}  // namespace

void On_LOGIN_MSGID_CLOSE_SERVER_NOTIFY(const void* data, int length) {
  const NetMsgBody b(data, length);
  if (!NoticeHolds(b, 4, "CLOSE_SERVER_NOTIFY")) return;
  GeLuaCall("FireEvent").CallStringInt("ServerClose", b.I32(0));
}

void On_SEC_PASSWD_MSGID_QUERY_RSP(const void* data, int length) {
  const NetMsgBody b(data, length);
  if (!NoticeHolds(b, 17, "SEC_PASSWD_QUERY_RSP")) return;
  AxPassportManager* passport = GetPassportManager();
  if (!passport) return;
  // The type takes one byte, so the four 32-bit fields follow at 1, 5, 9 and 13 and end at the 17
  // bytes checked.
  const uint8_t type = b.U8(0);
  // The initial sync sets just the state from ret and leaves the other three fields unread; a
  // query answer passes all four. Other types do nothing.
  if (type == kPassportInitialSync) passport->SetState(b.I32(1));
  else if (type == kPassportQueryAnswer) passport->OnQueryRsp(b.I32(1), b.I32(5), b.I32(9), b.I32(13));
}

void On_SEC_PASSWD_MSGID_ADD_RSP(const void* data, int length) {
  PassportResult(data, length, "SEC_PASSWD_ADD_RSP", &AxPassportManager::OnAddRsp);
}
void On_SEC_PASSWD_MSGID_MODIFY_RSP(const void* data, int length) {
  PassportResult(data, length, "SEC_PASSWD_MODIFY_RSP", &AxPassportManager::OnModifyRsp);
}
void On_SEC_PASSWD_MSGID_DEL_RSP(const void* data, int length) {
  PassportResult(data, length, "SEC_PASSWD_DEL_RSP", &AxPassportManager::OnDelRsp);
}
void On_SEC_PASSWD_MSGID_CNL_DEL_RSP(const void* data, int length) {
  PassportResult(data, length, "SEC_PASSWD_CNL_DEL_RSP", &AxPassportManager::OnCnlDelRsp);
}
// The message is a bare signal: the body is not read, so there is no length to check.
void On_SEC_PASSWD_MSGID_CHK_ASK(const void*, int) {
  if (AxPassportManager* passport = GetPassportManager()) passport->OnChkAsk();
}
void On_SEC_PASSWD_MSGID_CHK_RSP(const void* data, int length) {
  PassportResult(data, length, "SEC_PASSWD_CHK_RSP", &AxPassportManager::OnChkRsp);
}

void On_PITCH_MSGID_BC_PITCH_STATUS(const void* data, int length) {
  const NetMsgBody b(data, length);
  if (!NoticeHolds(b, 10, "PITCH_BC_PKG_DATA")) return;
  Man* actor = FindManById(b.U64(0));
  // The status may name an actor that is not found here, and then there is nothing to animate.
  if (!actor) return;
  // Action 0 plays 2600; each other value, not just 1, plays 2602.
  actor->PlayAction(b.I16(8) == 0 ? kPitchBeginAction : kPitchEndAction, 1.0f);
}

// The three answers differ only in the script function named here; those names must match
// functions on the script side.
void On_SCENE_MSGID_DRAW_EXTRA_EXP_RSP(const void* data, int length) { ExtraExpAnswer(data, length, "AxExtraExp_Get"); }
void On_SCENE_MSGID_FREEZE_EXTRA_EXP_RSP(const void* data, int length) {
  ExtraExpAnswer(data, length, "AxExtraExp_Freeze");
}
void On_SCENE_MSGID_UNFREEZE_EXTRA_EXP_RSP(const void* data, int length) {
  ExtraExpAnswer(data, length, "AxExtraExp_Unfreeze");
}

void BindServerNoticeHandlers(NetSystem& net) {
  // The closing notice and the password messages go into the login table, the pitch and experience
  // messages into the game table. The handlers share one signature, so the compiler does not
  // notice an id paired with the wrong function.
  const int a = NetSystem::kLoginTable, g = NetSystem::kGameTable;
  net.BindHandler(a, LOGIN_MSGID_CLOSE_SERVER_NOTIFY, &On_LOGIN_MSGID_CLOSE_SERVER_NOTIFY);
  net.BindHandler(a, SEC_PASSWD_MSGID_QUERY_RSP, &On_SEC_PASSWD_MSGID_QUERY_RSP);
  net.BindHandler(a, SEC_PASSWD_MSGID_ADD_RSP, &On_SEC_PASSWD_MSGID_ADD_RSP);
  net.BindHandler(a, SEC_PASSWD_MSGID_MODIFY_RSP, &On_SEC_PASSWD_MSGID_MODIFY_RSP);
  net.BindHandler(a, SEC_PASSWD_MSGID_DEL_RSP, &On_SEC_PASSWD_MSGID_DEL_RSP);
  net.BindHandler(a, SEC_PASSWD_MSGID_CNL_DEL_RSP, &On_SEC_PASSWD_MSGID_CNL_DEL_RSP);
  net.BindHandler(a, SEC_PASSWD_MSGID_CHK_ASK, &On_SEC_PASSWD_MSGID_CHK_ASK);
  net.BindHandler(a, SEC_PASSWD_MSGID_CHK_RSP, &On_SEC_PASSWD_MSGID_CHK_RSP);
  net.BindHandler(g, PITCH_MSGID_BC_PITCH_STATUS, &On_PITCH_MSGID_BC_PITCH_STATUS);
  net.BindHandler(g, SCENE_MSGID_DRAW_EXTRA_EXP_RSP, &On_SCENE_MSGID_DRAW_EXTRA_EXP_RSP);
  net.BindHandler(g, SCENE_MSGID_FREEZE_EXTRA_EXP_RSP, &On_SCENE_MSGID_FREEZE_EXTRA_EXP_RSP);
  net.BindHandler(g, SCENE_MSGID_UNFREEZE_EXTRA_EXP_RSP, &On_SCENE_MSGID_UNFREEZE_EXTRA_EXP_RSP);
}
