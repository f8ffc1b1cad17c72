/*
 * Keeps a local copy of the player's portal places and repair state and sends the portal
 * operations. The constructor publishes the instance through a file-level pointer, which the free
 * functions and the tooltip callback go through. A sync overwrites the copy and then tells the
 * scripts to refresh. Requests do not touch the copy, so a change shows only after the next sync.
 */
#include "GameSource/ZQGameLib/systems/AxGamePortal.h"

#include <cstring>

#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// Not owned: set by the constructor and reset by the destructor of the same instance.
AxGamePortal* g_portal = nullptr;

// Without a portal it returns false and leaves both outputs as they were.
bool PortalEndure(int32_t& current, int32_t& maximum) {
  if (!g_portal) return false;
  current = g_portal->GetCurrentEndure();
  maximum = g_portal->GetMaxEndure();
  return true;
}

bool SendPortalRequest(int32_t type, int32_t index, const char* name) {
  if (!g_portal) return false;
  uint8_t request[portal_wire::kRequestSize] = {};
  std::memcpy(request, &type, 4);
  // A repair concerns no single place, so its index field stays zero.
  if (type != ST_REQ_REPAIR) std::memcpy(request + 4, &index, 4);
  // The name starts at 8 in the 40-byte request, leaving 32 bytes. At most 30 bytes and a
  // terminator are written.
  if (name) CopyStringTruncated(reinterpret_cast<char*>(request + 8), portal_wire::kRenameBytes + 1, name);
  return SendNetMessage(STORAGE_TRANS_MSG_REQ, request, int(sizeof request));
}

}  // namespace

AxGamePortal::AxGamePortal() {
  g_portal = this;
  // The callback is a plain function that tests the pointer itself, so it can still be called
  // after this object is gone.
  SetPortalEndureSource(&PortalEndure);
}
AxGamePortal::~AxGamePortal() {
  // If a newer portal has already taken over, destroying the older one must not clear its pointer.
  if (g_portal == this) g_portal = nullptr;
}
AxGamePortal* AxGamePortal::GetInstance() { return g_portal; }

void AxGamePortal::OnInfoSync(const void* data, size_t length) {
  namespace w = portal_wire;
  const AxPortalRepairCostTable* costs = FindStoredTable<AxPortalRepairCostTable>();
  // Tested before any field is written, so the state and its repair price never come from
  // different syncs.
  if (!costs) return;
  const NetMsgBody b(data, int(length > w::kSyncSize ? w::kSyncSize : length));
  m_info.m_dwAvailable_time = b.U32(w::kAvailable);
  m_info.m_dwMax_available_time = b.U32(w::kMaxAvailable);
  m_info.m_dwDone_repair_times = b.U32(w::kDoneRepairs);
  m_info.m_iRepair_timestamp = b.I32(w::kRepairTime);
  m_info.m_dwPos_num = b.I32(w::kPosNum);
  // Widened to 64 bits so that adding 1 cannot wrap. After 3 repairs the lookup starts at 4, and
  // while the price is negative it tries 3, 2 and 1. If even 1 is negative, that price is kept.
  int64_t ordinal = int64_t(m_info.m_dwDone_repair_times) + 1;
  std::pair<int32_t, int32_t> price = costs->Lookup(int32_t(ordinal > INT32_MAX ? INT32_MAX : ordinal));
  while (price.first < 0 && ordinal > 1) price = costs->Lookup(int32_t(--ordinal > INT32_MAX ? INT32_MAX : ordinal));
  m_info.m_iRepair_cost = price.first;
  m_info.m_iCost_type = price.second;
  // All ten places are rewritten whatever the place count says, so a removed one does not linger.
  // Place 2 starts at 36 + 2 * 44 = 124.
  for (int32_t i = 0; i < kPlaces; ++i) {
    const size_t at = w::kPlaces + size_t(i) * w::kPlaceSize;
    AxPortalPos& place = m_places[i];
    place.m_kName = b.Text(at + w::kPlaceName, w::kNameField);
    place.m_uiMapId = b.U32(at + w::kPlaceMap);
    place.x = b.I32(at + w::kPlaceX);
    place.y = b.I32(at + w::kPlaceY);
  }
  // Called last, because the scripts may read the places and the price during the refresh.
  GeLuaCall("AxGamePortal_Refresh").Call();
}

void AxGamePortal::OnOpRsp(const void* data, size_t length) {
  const NetMsgBody b(data, int(length > portal_wire::kAnswerSize ? portal_wire::kAnswerSize : length));
  GeLuaCall("AxGamePortal_OpRsp").CallIntInt(b.I32(0), b.I32(4));
}

// The pointer leads into the portal's own array: the next sync changes what it shows, and it dies
// with the portal.
const AxPortalPos* AxGamePortal::GetPos(int32_t index) const {
  return index >= 0 && index < kPlaces ? &m_places[index] : nullptr;
}

bool SendPortalOp_Trans(int32_t index) {
  if (!g_portal) return false;
  if (const AxPortalPos* place = g_portal->GetPos(index)) {
    MapTransConditionSupport* check = GetMapTransConditionSupport();
    // A refusal by the check ends here with nothing sent. If no check is installed, the request
    // goes out without one.
    if (check && !check->CheckTransfer("Portal", int32_t(place->m_uiMapId))) return false;
  }
  return SendPortalRequest(ST_REQ_TRANS, index, nullptr);
}
bool SendPortalOp_Store(int32_t index) { return SendPortalRequest(ST_REQ_STORE, index, nullptr); }
bool SendPortalOp_Repair() { return SendPortalRequest(ST_REQ_REPAIR, 0, nullptr); }
bool SendPortalOp_Rename(int32_t index, const char* name) {
  if (!name || !*name) return false;
  return SendPortalRequest(ST_REQ_RENAME, index, name);
}
bool SendPortalOp_Remove(int32_t index) { return SendPortalRequest(ST_REQ_REMOVE, index, nullptr); }

const AxPortalPos* AxGetPortalPos(int32_t index) { return g_portal ? g_portal->GetPos(index) : nullptr; }
const AxPortalInfo* AxGetPortalInfo() {
  // Callers get a pointer to this zeroed record instead of null, unlike AxGetPortalPos, whose
  // result has to be tested.
  static const AxPortalInfo kNone;
  return g_portal ? &g_portal->GetInfo() : &kNone;
}
