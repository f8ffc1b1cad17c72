/*
 * Push messages are read at fixed offsets and fired on to the message push functions, while
 * several unrelated answers share one handler that shows their result code. Each handler checks
 * that its fields are present before reading them, and keeps no state.
 */
#include "GameSource/ZQGameLib/handlers/MessagePushHandlers.h"

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/session/AxMessagePush.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

void On_MSGID_MSGP_ADD(const void* body, int length) {
  const NetMsgBody b(body, length);
  if (b.Has(0, 8)) FireMessagePushAdd(b.I32(0), b.U32(4));
}

void On_MSGID_MSGP_DEL(const void* body, int length) {
  const NetMsgBody b(body, length);
  if (b.Has(0, 4)) FireMessagePushDelete(b.I32(0));
}

void On_MSGID_MSGP_SYNC(const void* body, int length) {
  const NetMsgBody b(body, length);
  if (b.Has(0, 8)) FireMessagePushSync(b.I32(0), b.U32(4));
}

void OnResultCodeAnswer(const void* body, int length) {
  const NetMsgBody b(body, length);
  // The first 4 bytes are not read, but they must be there: a 6-byte body shows nothing.
  if (b.Has(4, 4) && b.I32(4) != 0) ShowGameErrorInfoNoArgs(-1, b.I32(4));
}

void BindMessagePushHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, MSGID_MSGP_ADD, &On_MSGID_MSGP_ADD);
  net.BindHandler(NetSystem::kGameTable, MSGID_MSGP_DEL, &On_MSGID_MSGP_DEL);
  net.BindHandler(NetSystem::kGameTable, MSGID_MSGP_SYNC, &On_MSGID_MSGP_SYNC);
  // One handler serves these four because their result code lies at the same offset.
  for (const int id : {SCENE_MSGID_TP_ENTER_DEFAULT_NOTIFY, SIGNUP_MSGID_SIGNUP_RSP, MSGID_MSGP_OP_RSP,
                       DRIFTER_MSGID_OBTAIN_DEL_RSP})
    net.BindHandler(NetSystem::kGameTable, id, &OnResultCodeAnswer);
}
