// The sign-up lists' answers (16302, 16305, 16307, 16312, 16314, 16315, 16316): failed results
// show their game texts, the rest reach SignupSystem.
#pragma once

class NetSystem;

void On_SIGNUP_MSGID_SIGNUP_RSP(const void* body, int length);
void On_SIGNUP_MSGID_SYNC_IN_SIGNUP(const void* body, int length);
void On_SIGNUP_MSGID_SYNC_LEAVE_SIGNUP(const void* body, int length);
void On_SIGNUP_MSGID_FIX_SIGNUP_RSP(const void* body, int length);
void On_SIGNUP_MSGID_SIGNUP_LIST_RSP(const void* body, int length);
void On_SIGNUP_MSGID_SIGNUP_INST_RSP(const void* body, int length);
void On_SIGNUP_MSGID_SIGN_POS_RSP(const void* body, int length);
void BindSignupHandlers(NetSystem& net);
