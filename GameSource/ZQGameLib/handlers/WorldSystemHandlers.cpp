#include "GameSource/ZQGameLib/handlers/WorldSystemHandlers.h"

#include <cstddef>

#include "GameSource/ZQGameLib/systems/AxGameDrifter.h"
#include "GameSource/ZQGameLib/systems/AxGamePortal.h"
#include "GameSource/ZQGameLib/systems/AxSubstituteSystem.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {
size_t WorldBodyLength(int length) { return length > 0 ? size_t(length) : 0; }
}  // namespace

void On_SCENE_MSGID_ST_INFO_SYNC(const void* body, int length) {
  if (AxGamePortal* portal = AxGamePortal::GetInstance()) portal->OnInfoSync(body, WorldBodyLength(length));
}
void On_STORAGE_TRANS_MSG_RSP(const void* body, int length) {
  if (AxGamePortal* portal = AxGamePortal::GetInstance()) portal->OnOpRsp(body, WorldBodyLength(length));
}
void On_SUBSTITUTE_CSMSGID_DATA_SYNC(const void* body, int length) {
  GetSubstituteSystem()->OnDataSync(body, WorldBodyLength(length));
}
void On_SUBSTITUTE_CSMSGID_START_WORK_RSP(const void* body, int length) {
  GetSubstituteSystem()->OnStartWorkRsp(body, WorldBodyLength(length));
}
void On_SUBSTITUTE_CSMSGID_COMPLETE_IMMEDIATELY_MONEY_RSP(const void* body, int length) {
  GetSubstituteSystem()->OnCompleteMoneyRsp(body, WorldBodyLength(length));
}
void On_DRIFTER_MSGID_THROW_RSP(const void* body, int length) { AxGameDrifter::OnThrowRsp(body, WorldBodyLength(length)); }
void On_DRIFTER_MSGID_OBTAIN_SYNC(const void* body, int length) {
  AxGameDrifter::OnObtainSync(body, WorldBodyLength(length));
}
void On_DRIFTER_MSGID_OBTAIN_REPLY_RSP(const void* body, int length) {
  AxGameDrifter::OnReplyRsp(body, WorldBodyLength(length));
}
void On_DRIFTER_MSGID_OBTAIN_REPLY_SYNC(const void* body, int length) {
  AxGameDrifter::OnReplySync(body, WorldBodyLength(length));
}

void BindWorldSystemHandlers(NetSystem& net) {
  const int g = NetSystem::kGameTable;
  net.BindHandler(g, SCENE_MSGID_ST_INFO_SYNC, &On_SCENE_MSGID_ST_INFO_SYNC);
  net.BindHandler(g, STORAGE_TRANS_MSG_RSP, &On_STORAGE_TRANS_MSG_RSP);
  net.BindHandler(g, SUBSTITUTE_CSMSGID_DATA_RSP, &On_SUBSTITUTE_CSMSGID_DATA_SYNC);
  net.BindHandler(g, SUBSTITUTE_CSMSGID_DATA_SYNC, &On_SUBSTITUTE_CSMSGID_DATA_SYNC);
  net.BindHandler(g, SUBSTITUTE_CSMSGID_START_WORK_RSP, &On_SUBSTITUTE_CSMSGID_START_WORK_RSP);
  net.BindHandler(g, SUBSTITUTE_CSMSGID_COMPLETE_IMMEDIATELY_MONEY_RSP, &On_SUBSTITUTE_CSMSGID_COMPLETE_IMMEDIATELY_MONEY_RSP);
  net.BindHandler(g, DRIFTER_MSGID_THROW_RSP, &On_DRIFTER_MSGID_THROW_RSP);
  net.BindHandler(g, DRIFTER_MSGID_OBTAIN_SYNC, &On_DRIFTER_MSGID_OBTAIN_SYNC);
  net.BindHandler(g, DRIFTER_MSGID_OBTAIN_REPLY_RSP, &On_DRIFTER_MSGID_OBTAIN_REPLY_RSP);
  net.BindHandler(g, DRIFTER_MSGID_OBTAIN_REPLY_SYNC, &On_DRIFTER_MSGID_OBTAIN_REPLY_SYNC);
}
