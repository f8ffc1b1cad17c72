/*
 * Passes portal, substitute and drifter messages to their systems as raw bytes with a length.
 * BindWorldSystemHandlers registers the handlers; each one only normalises the length through
 * WorldBodyLength and forwards, so checking the size and reading the fields is left to the
 * receiving system. The assertions compare the systems' own wire constants with the protocol
 * records, so a change on one side alone stops the build.
 */
#include "GameSource/ZQGameLib/handlers/WorldSystemHandlers.h"

#include <cstddef>

#include "GameSource/ZQGameLib/systems/AxGMCmdHandler.h"
#include "GameSource/ZQGameLib/systems/AxGameDrifter.h"
#include "GameSource/ZQGameLib/systems/AxGamePortal.h"
#include "GameSource/ZQGameLib/systems/AxSubstituteSystem.h"
#include "net/NetSystem.h"
#include "zqproto.h"

// Covers the size of the whole sync, the start and stride of its places, and the two time fields
// behind portal_wire's constants.
static_assert(sizeof(ACTOR_SYNC_ST_INFO) == portal_wire::kSyncSize && offsetof(ACTOR_SYNC_ST_INFO, pos) == portal_wire::kPlaces &&
              sizeof(ACTOR_ST_POS) == portal_wire::kPlaceSize && offsetof(ACTOR_SYNC_ST_INFO, available_time) == portal_wire::kAvailable &&
              offsetof(ACTOR_SYNC_ST_INFO, repair_timestamp) == portal_wire::kRepairTime);
static_assert(sizeof(STORAGE_TRANS_REQ) == portal_wire::kRequestSize && sizeof(STORAGE_TRANS_RSP) == portal_wire::kAnswerSize);
static_assert(sizeof(DRIFTER_THROW_REQ) == drifter_wire::kThrowSize && offsetof(DRIFTER_THROW_REQ, itemInfo) == drifter_wire::kThrowItem);
static_assert(sizeof(DRIFTER_OBTAIN_SYNC) == drifter_wire::kObtainSize && offsetof(DRIFTER_OBTAIN_SYNC, content) == drifter_wire::kObtainContent);
static_assert(sizeof(DRIFTER_OBTAIN_REPLY_REQ) == drifter_wire::kReplySize && sizeof(DRIFTER_OBTAIN_DEL_REQ) == drifter_wire::kDeleteSize);
// The content offset is checked besides the size, because fields could trade places without
// changing the total.
static_assert(sizeof(DRIFTER_OBTAIN_REPLY_SYNC) == drifter_wire::kReplySyncSize &&
              offsetof(DRIFTER_OBTAIN_REPLY_SYNC, obtainer_content) == drifter_wire::kReplySyncContent);
static_assert(sizeof(SUBSTITUTE_DATA_SYNC) == substitute_wire::kDataSize && sizeof(SUBSTITUTE_MISSION_DATA) == substitute_wire::kMissionSize &&
              sizeof(SUBSTITUTE_START_WORK_REQ) == substitute_wire::kStartWorkSize &&
              sizeof(SUBSTITUTE_START_WORK_RSP) == substitute_wire::kStartAnswerSize &&
              sizeof(SUBSTITUTE_COMP_IMM_MONEY_RSP) == substitute_wire::kMoneyAnswerSize);
// Only the layout of the GM answers is checked here; none of the handlers below receives them.
// kItemNum must match the start of actor_allobject_info within the bag record.
static_assert(offsetof(ZQGM_CMD_RSP, data) == gm_wire::kData && sizeof(ZQ_GMCMD_RSP_BAG) == gm_wire::kBagSize &&
              offsetof(ZQ_GMCMD_RSP_BAG, actor_allobject_info) == gm_wire::kItemNum &&
              sizeof(ZQ_GMCMD_RSP_WAREHOUSE) == gm_wire::kWarehouseSize &&
              offsetof(ZQ_GMCMD_RSP_WAREHOUSE, mount_wh) == gm_wire::kMountSlotCount);

namespace {
// Converting a negative int straight to size_t would give a huge length and defeat the systems'
// size checks. So 12 stays 12, while 0 and -1 both become 0.
size_t WorldBodyLength(int length) { return length > 0 ? size_t(length) : 0; }
}  // namespace

// Without a portal instance the message is dropped and not kept for later.
void On_SCENE_MSGID_ST_INFO_SYNC(const void* body, int length) {
  if (AxGamePortal* portal = AxGamePortal::GetInstance()) portal->OnInfoSync(body, WorldBodyLength(length));
}
void On_STORAGE_TRANS_MSG_RSP(const void* body, int length) {
  if (AxGamePortal* portal = AxGamePortal::GetInstance()) portal->OnOpRsp(body, WorldBodyLength(length));
}
// Serves two message ids, the answer to a data request and the unasked sync, so both must carry
// the same layout.
void On_SUBSTITUTE_CSMSGID_DATA_SYNC(const void* body, int length) {
  GetSubstituteSystem()->OnDataSync(body, WorldBodyLength(length));
}
// An empty body is still forwarded, with length 0, so the system must test the length before it
// reads.
void On_SUBSTITUTE_CSMSGID_START_WORK_RSP(const void* body, int length) {
  GetSubstituteSystem()->OnStartWorkRsp(body, WorldBodyLength(length));
}
void On_SUBSTITUTE_CSMSGID_COMPLETE_IMMEDIATELY_MONEY_RSP(const void* body, int length) {
  GetSubstituteSystem()->OnCompleteMoneyRsp(body, WorldBodyLength(length));
}
// The drifter's entry points are static, so unlike the portal's they are called without looking
// for an instance here.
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
  // The requested data and the pushed data share one handler, so the substitute system cannot tell
  // from the call which of them arrived.
  net.BindHandler(g, SUBSTITUTE_CSMSGID_DATA_RSP, &On_SUBSTITUTE_CSMSGID_DATA_SYNC);
  net.BindHandler(g, SUBSTITUTE_CSMSGID_DATA_SYNC, &On_SUBSTITUTE_CSMSGID_DATA_SYNC);
  net.BindHandler(g, SUBSTITUTE_CSMSGID_START_WORK_RSP, &On_SUBSTITUTE_CSMSGID_START_WORK_RSP);
  net.BindHandler(g, SUBSTITUTE_CSMSGID_COMPLETE_IMMEDIATELY_MONEY_RSP, &On_SUBSTITUTE_CSMSGID_COMPLETE_IMMEDIATELY_MONEY_RSP);
  net.BindHandler(g, DRIFTER_MSGID_THROW_RSP, &On_DRIFTER_MSGID_THROW_RSP);
  net.BindHandler(g, DRIFTER_MSGID_OBTAIN_SYNC, &On_DRIFTER_MSGID_OBTAIN_SYNC);
  net.BindHandler(g, DRIFTER_MSGID_OBTAIN_REPLY_RSP, &On_DRIFTER_MSGID_OBTAIN_REPLY_RSP);
  net.BindHandler(g, DRIFTER_MSGID_OBTAIN_REPLY_SYNC, &On_DRIFTER_MSGID_OBTAIN_REPLY_SYNC);
}
