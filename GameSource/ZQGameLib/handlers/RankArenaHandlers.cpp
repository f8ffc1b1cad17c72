/*
 * Passes rank-list answers to the rank-list system and arena messages to the arena system, showing
 * an error text where the leading code calls for one. The rank handlers read a code from the first
 * 4 bytes and show it only when negative. Most arena handlers go through ToArena, which drops
 * empty bodies and forwards the rest unparsed, so decoding is left to the arena system.
 */
#include "GameSource/ZQGameLib/handlers/RankArenaHandlers.h"

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/systems/AxArenaSystem.h"
#include "GameSource/ZQGameLib/systems/AxRankListSystem.h"
#include "net/NetMsgBody.h"
#include "zqproto.h"

namespace {

// Zero and positive values show nothing: -5 brings up its text, 3 does not.
void ShowNegative(int32_t code) {
  if (code < 0) ShowGameErrorInfoNoArgs(-1, code);
}

AxArenaSystem& Arena() { return *GetArenaSystem(); }

// The arena's handlers leave a message without body alone.
template <void (AxArenaSystem::*Handle)(const NetMsgBody&)>
void ToArena(const NetMsgBody& body) {
  // The target method is a template argument, so each handler names its destination at compile
  // time.
  if (body.Size() != 0) (Arena().*Handle)(body);
}

}  // namespace

void On_RANKING_MSGID_RANKING_DATA_RSP(const NetMsgBody& body) {
  ShowNegative(body.I32(0));
  // The answer is passed on even after an error text was shown, so the system also receives failed
  // answers.
  AxRankListSystem::Instance().OnRankData(body);
}

void On_RANKING_MSGID_RANKING_COUNT_RSP(const NetMsgBody& body) { ShowNegative(body.I32(0)); }

void On_RANKING_MSGID_RANKING_KEY_RSP(const NetMsgBody& body) {
  ShowNegative(body.I32(0));
  // The struct starts zeroed and is handed over at its full size, whatever the code was.
  RANKING_KEY_RSP answer{};
  body.Copy(0, &answer, sizeof answer);
  AxRankListSystem::Instance().OnKeyAnswer(&answer, sizeof answer);
}

void On_ARES_MSGID_ACTOR_INFO_SYNC(const NetMsgBody& body) { ToArena<&AxArenaSystem::OnActorInfoSync>(body); }
void On_ARES_MSGID_LEVEL_INFO_RSP(const NetMsgBody& body) { ToArena<&AxArenaSystem::OnLevelInfo>(body); }
void On_ARES_MSGID_LEVEL_SIGN_RSP(const NetMsgBody& body) { ToArena<&AxArenaSystem::OnLevelSignInfo>(body); }
void On_ARES_MSGID_ACTOR_SIGN_RSP(const NetMsgBody& body) { ToArena<&AxArenaSystem::OnSignUpAnswer>(body); }

void On_ARES_MSGID_ACTOR_ENTER_RSP(const NetMsgBody& body) {
  if (body.Size() == 0) return;
  const int32_t result = body.I32(0);
  // Any non-zero result shows its text here, positive ones included, unlike in the rank answers.
  if (result != 0) ShowGameErrorInfoNoArgs(-1, result);
  // Runs for success and refusal alike.
  Arena().OnLeaveSign();
}

void On_ARES_MSGID_SYNC_LEAVE_SIGN(const NetMsgBody& body) {
  if (body.Size() != 0) Arena().OnLeaveSign();
}
void On_ARES_MSGID_ACTOR_ARRANGE_SYNC(const NetMsgBody& body) { ToArena<&AxArenaSystem::OnArrange>(body); }
void On_ARES_MSGID_OPPO_STATE_SYNC(const NetMsgBody& body) { ToArena<&AxArenaSystem::OnOpponentState>(body); }
// The timeout carries nothing that is read, so an empty body is accepted here.
void On_ARES_MSGID_ACTOR_ENTER_TIMEOUT(const NetMsgBody&) { Arena().OnEnterTimeout(); }
void On_ARES_MSGID_RESIGN_SYNC(const NetMsgBody& body) {
  // The body only has to be non-empty; its content is not read.
  if (body.Size() != 0) Arena().OnResign();
}
void On_ARES_MSGID_LEVEL_CHANGE_NOTIFY(const NetMsgBody& body) { ToArena<&AxArenaSystem::OnLevelChange>(body); }
void On_ARES_MSGID_SELF_SIGN_INFO_SYNC(const NetMsgBody& body) { ToArena<&AxArenaSystem::OnSelfSignInfo>(body); }
void On_SC_MSGID_ACTOR_ARES(const NetMsgBody& body) { ToArena<&AxArenaSystem::OnFight>(body); }
