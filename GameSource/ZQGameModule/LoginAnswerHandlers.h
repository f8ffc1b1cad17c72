// The login answers of the login-phase table that steer the procedures: the role list of the
// login-world answer (51) switches to the role selection, or to the creation without roles; the
// enter-game answer (111) keeps the chosen role's id. The selection layer shows the first role.
#pragma once

class NetSystem;

// 51: a body shorter than the whole answer is refused (logged). ret 0: the loading bar goes, the
// body becomes the role list (genders by model kind), then procedure 1 with roles, else 2. Other
// ret values are logged.
void OnLoginWorldAnswer(const void* body, int length);
// 111: on ret 0 the socket's session values and the world's role id take actor_id.
void On_LOGIN_MSGID_ENTER_GAME_RSP(const void* body, int length);
void BindLoginAnswerHandlers(NetSystem& net);

// The selection layer's start: the role list's first role on its career's character (nothing
// without roles or a loaded scene).
void ShowFirstListedRole();
