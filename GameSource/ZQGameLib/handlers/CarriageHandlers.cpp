/*
 * Reads the two carriage messages field by field, passes them to the quest instance manager and
 * fires script events for the load count. Nothing is kept here: without a manager the message is
 * dropped, events included.
 */
#include "GameSource/ZQGameLib/handlers/CarriageHandlers.h"

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"

namespace {
constexpr size_t kCarriageInfoSize = 16;  // type, pos_x, pos_y, radius
}  // namespace

void On_QMI_NOTIFY_COC_HORSE_STATUS(const void* bytes, int length) {
  const NetMsgBody r(bytes, length);
  // The whole record must be present before a field is read, so a partly received status never
  // reaches the manager.
  if (!r.Has(0, ZQQuestInstanceManager::CarriageStatus::kSize)) {
    WriteLog("Assert", 300, "QMI_NOTIFY_COC_HORSE_STATUS: short body");
    return;
  }
  NiPointer<ZQQuestInstanceManager> quests(GetQuestInstanceManager());
  if (!quests) return;
  ZQQuestInstanceManager::CarriageStatus s;
  s.team_rid = r.U64(0);
  s.req_count = r.I32(8);
  s.curr_count = r.I32(12);
  s.reason = r.I32(16);
  s.horse_cfg_id = r.I32(20);
  s.monster_ctx = r.U64(24);
  s.killed_monster_rid = r.U64(32);
  s.entity_ctx = r.U64(40);
  // The manager takes the new status before the script events below are fired.
  quests->OnCarriageStatus(&s);
  // The remainder of a signed division, as the server counts.
  if (s.killed_monster_rid != 0) GeFireScriptEvent("HorseStateChange", s.curr_count % 7);
  // A required count of 0 means there is nothing to finish. One message can fire both events: with
  // 14 of 14 and a killed monster, HorseStateChange gets 14 % 7 = 0 and COCCountFinish follows.
  if (s.req_count != 0 && s.req_count == s.curr_count) GeFireScriptEvent("COCCountFinish");
}

void On_SC_MSGID_COC_INFO(const void* bytes, int length) {
  const NetMsgBody r(bytes, length);
  // The size test comes first, so the type is read from a body that holds all four 4-byte fields.
  if (!r.Has(0, kCarriageInfoSize) || r.I32(0) != 1) return;
  NiPointer<ZQQuestInstanceManager> quests(GetQuestInstanceManager());
  if (!quests) return;
  ZQQuestInstanceManager::CarriagePoint point;
  point.type = r.I32(0);
  point.pos_x = r.I32(4);
  point.pos_y = r.I32(8);
  point.radius = r.I32(12);
  quests->SetCarriagePoint(&point);
}

// Both messages go into the in-game table, under the ids declared in the header.
void BindCarriageHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, kCarriageStatusMessage, &On_QMI_NOTIFY_COC_HORSE_STATUS);
  net.BindHandler(NetSystem::kGameTable, kCarriageInfoMessage, &On_SC_MSGID_COC_INFO);
}
