/*
 * Checks and unpacks the answers for sign-ups, the weekend activity and the boss indicator, then
 * passes them on to a system object or a script event. Each handler tests the body's length first
 * and reads afterwards; a body that is too short is dropped without a message. Where an answer
 * carries a result that is checked, ResultPasses stands between the length test and the
 * forwarding, so a failure shows its text and goes no further.
 */
#include "GameSource/ZQGameLib/handlers/ServerActivityHandlers.h"

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/session/AxBossIndicatorSupport.h"
#include "GameSource/ZQGameLib/session/SignupSystem.h"
#include "GameSource/ZQGameLib/systems/AxWeekendActivitySupport.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// A non-zero result shows its game text (category -1); true when the answer goes on.
bool ResultPasses(int32_t result) {
  if (result == 0) return true;
  ShowGameErrorInfoNoArgs(-1, result);
  return false;
}

}  // namespace

void On_SIGNUP_MSGID_SIGNUP_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  // The return value is ignored on purpose of the flow: a success needs no further step here, and
  // a failure has already shown its text.
  if (in.Has(0, 8)) ResultPasses(in.I32(4));
}

void On_SIGNUP_MSGID_SYNC_IN_SIGNUP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (in.Has(0, 4)) GetSignupSystem()->OnSyncIn(in.I32(0));
}

void On_SIGNUP_MSGID_SYNC_LEAVE_SIGNUP(const void* body, int length) {
  const NetMsgBody in(body, length);
  // Both fields go on unchecked by ResultPasses, so the sign-up system sees every value of the
  // second one.
  if (in.Has(0, 8)) GetSignupSystem()->OnSyncLeave(in.I32(0), in.I32(4));
}

void On_SIGNUP_MSGID_FIX_SIGNUP_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  // The order inside the condition matters: the length test must come before the result is read,
  // and a failed result must stop the call.
  if (in.Has(0, 8) && ResultPasses(in.I32(4))) GetSignupSystem()->OnFixOk(in.I32(0));
}

void On_SIGNUP_MSGID_SIGNUP_LIST_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  // The result is at offset 4 here, but at offset 0 in the instance answer below. The whole body
  // goes on, since 20 bytes are just the minimum.
  if (in.Has(0, 20) && ResultPasses(in.I32(4))) GetSignupSystem()->OnListRsp(in);
}

void On_SIGNUP_MSGID_SIGNUP_INST_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (in.Has(0, 20) && ResultPasses(in.I32(0))) GetSignupSystem()->OnInstRsp(in);
}

void On_SIGNUP_MSGID_SIGN_POS_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  // No result is tested here; the sign-up system gets the body as it came.
  if (in.Has(0, 24)) GetSignupSystem()->OnPosRsp(in);
}

void On_SCENE_MSGID_WEEKEND_ACT_REWARD_NOTIFY(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, 4)) return;
  const AxWeekendActivityCompleteMask mask{in.U32(0)};
  // The type name beside the mask is plain text that the compiler does not compare with the
  // template argument, so renaming the struct means changing it by hand, here and in the reward
  // answer below.
  GeFireScriptEvent("WeekendActivityCompleteSync", GeLuaCopy<AxWeekendActivityCompleteMask>{mask, "struct AxWeekendActivityCompleteMask *"});
}

void On_SCENE_MSGID_WEEKEND_ACT_GET_REWARD_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, 8) || !ResultPasses(in.I32(0))) return;
  // The result comes first in this body, so the mask is at 4 instead of 0. The event is the same
  // as for the notice, which lets one script listener serve both.
  const AxWeekendActivityCompleteMask mask{in.U32(4)};
  GeFireScriptEvent("WeekendActivityCompleteSync", GeLuaCopy<AxWeekendActivityCompleteMask>{mask, "struct AxWeekendActivityCompleteMask *"});
}

void On_SCENE_MSGID_WEEKEND_ACT_TIME_QUERY_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  // The second field is read unsigned and passed as a double, which holds every 32-bit value
  // exactly; 3000000000 would turn negative as a signed 32-bit number.
  if (in.Has(0, 8)) GeFireScriptEvent("WeekendOnlineTimeSync", in.I32(0), double(in.U32(4)));
}

void On_SCENE_MSGID_BOSS_STATE_QUERY_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  // One byte is all that is required here; the support object receives the body and reads the
  // rest.
  if (in.Has(0, 1)) AxBossIndicatorSupport::Instance().OnStateQueryRsp(in);
}

void BindServerActivityHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BOSS_STATE_QUERY_RSP, &On_SCENE_MSGID_BOSS_STATE_QUERY_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_WEEKEND_ACT_REWARD_NOTIFY, &On_SCENE_MSGID_WEEKEND_ACT_REWARD_NOTIFY);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_WEEKEND_ACT_GET_REWARD_RSP, &On_SCENE_MSGID_WEEKEND_ACT_GET_REWARD_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_WEEKEND_ACT_TIME_QUERY_RSP, &On_SCENE_MSGID_WEEKEND_ACT_TIME_QUERY_RSP);
  net.BindHandler(NetSystem::kGameTable, SIGNUP_MSGID_SIGNUP_RSP, &On_SIGNUP_MSGID_SIGNUP_RSP);
  net.BindHandler(NetSystem::kGameTable, SIGNUP_MSGID_SYNC_IN_SIGNUP, &On_SIGNUP_MSGID_SYNC_IN_SIGNUP);
  net.BindHandler(NetSystem::kGameTable, SIGNUP_MSGID_SYNC_LEAVE_SIGNUP, &On_SIGNUP_MSGID_SYNC_LEAVE_SIGNUP);
  net.BindHandler(NetSystem::kGameTable, SIGNUP_MSGID_FIX_SIGNUP_RSP, &On_SIGNUP_MSGID_FIX_SIGNUP_RSP);
  net.BindHandler(NetSystem::kGameTable, SIGNUP_MSGID_SIGNUP_LIST_RSP, &On_SIGNUP_MSGID_SIGNUP_LIST_RSP);
  net.BindHandler(NetSystem::kGameTable, SIGNUP_MSGID_SIGNUP_INST_RSP, &On_SIGNUP_MSGID_SIGNUP_INST_RSP);
  net.BindHandler(NetSystem::kGameTable, SIGNUP_MSGID_SIGN_POS_RSP, &On_SIGNUP_MSGID_SIGN_POS_RSP);
}
