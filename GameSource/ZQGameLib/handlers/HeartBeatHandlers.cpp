/*
 * Binds the heartbeat answer in the login table and, when it arrives, tells the live heartbeat
 * system, without reading the body.
 */
#include "GameSource/ZQGameLib/handlers/HeartBeatHandlers.h"

#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"
#include "net/NetSystem.h"
#include "zqproto.h"

void On_SYSTEM_MSGID_HEARTBEAT_RSP(const void*, int) {
  if (AxHeartBeatSystem* heartBeat = AxHeartBeatSystem::GetInstance()) heartBeat->OnAnswer();
}

void BindHeartBeatHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kLoginTable, SYSTEM_MSGID_HEARTBEAT_RSP, &On_SYSTEM_MSGID_HEARTBEAT_RSP);
}
