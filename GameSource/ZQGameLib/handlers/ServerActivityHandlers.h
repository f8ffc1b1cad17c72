// The sign-up lists' answers (16302, 16305, 16307, 16312, 16314, 16315, 16316): failed results
// show their game texts, the rest reach SignupSystem; the weekend activity's answers and the boss
// indicator's state answer.
#pragma once

class NetSystem;

void On_SIGNUP_MSGID_SIGNUP_RSP(const void* body, int length);
void On_SIGNUP_MSGID_SYNC_IN_SIGNUP(const void* body, int length);
void On_SIGNUP_MSGID_SYNC_LEAVE_SIGNUP(const void* body, int length);
void On_SIGNUP_MSGID_FIX_SIGNUP_RSP(const void* body, int length);
void On_SIGNUP_MSGID_SIGNUP_LIST_RSP(const void* body, int length);
void On_SIGNUP_MSGID_SIGNUP_INST_RSP(const void* body, int length);
void On_SIGNUP_MSGID_SIGN_POS_RSP(const void* body, int length);

// The weekend activity's answers: 2250 and 2254 fire "WeekendActivityCompleteSync" with the mask
// (2254's failure shows its game text), 2252 "WeekendOnlineTimeSync"(activity, seconds).
void On_SCENE_MSGID_WEEKEND_ACT_REWARD_NOTIFY(const void* body, int length);
void On_SCENE_MSGID_WEEKEND_ACT_GET_REWARD_RSP(const void* body, int length);
void On_SCENE_MSGID_WEEKEND_ACT_TIME_QUERY_RSP(const void* body, int length);
// The boss indicator's state answer (2192).
void On_SCENE_MSGID_BOSS_STATE_QUERY_RSP(const void* body, int length);
void BindServerActivityHandlers(NetSystem& net);
