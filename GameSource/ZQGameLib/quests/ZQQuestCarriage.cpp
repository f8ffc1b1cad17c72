// The escort carriage of ZQQuestInstanceManager: its status notices and the twice-a-second watch
// of the collect and range notices.
#include <cmath>
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/quests/AxQuestKillTracker.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"

namespace {

// Keeps the last carriage status and place and turns them into notices for the player.
// SetTrackTarget stores a status, refreshes the trace text and may show the load, set the arrow
// and rename the carriage, while SetCocTarget stores the place. WatchCarriage reads both later, so
// for the watch they may arrive in either order, and hands its verdict to SetCarriageNotice, which
// fires an event only when a notice flips. Hooks may be unset and are tested before use. Scripts
// can release the manager, so SetTrackTarget and WatchCarriage hold a counted reference to it.
std::string CarriageText(const char* key, const char* const* args, int32_t count) {
  const QuestCombatHooks& hooks = GetQuestCombatHooks();
  return hooks.formatText ? hooks.formatText(key, args, count) : std::string();
}

void RefreshCarriageTrace() {
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  if (ZQQuestUIManager* ui = hooks.uiManager ? hooks.uiManager() : nullptr) {
    NiPointer<ZQQuestUIManager> held(ui);
    ui->RefreshTraceText();
  }
}

}  // namespace

// Null resets the point, and the radius of 0 this leaves tells WatchCarriage that no place is
// known.
void ZQQuestInstanceManager::SetCocTarget(const CarriagePoint* point) {
  m_carriagePoint = point ? *point : CarriagePoint();
  // The escort arrow points at the carriage's place.
  SetCOCTaskTarget(m_cocTaskEntity, float(m_carriagePoint.pos_x), float(m_carriagePoint.pos_y), point != nullptr);
}

void ZQQuestInstanceManager::SetTrackTarget(const CarriageStatus* status) {
  if (GetMainPlayerLevelForQuests() < 0) return;
  NiPointer<ZQQuestInstanceManager> self(this);  // scripts may release the root
  if (!status) {
    m_carriageStatus = CarriageStatus();
    RefreshCarriageTrace();
    return;
  }
  // The local copy stays the same for the rest of the method, even if a script run below stores a
  // newer status.
  const CarriageStatus s = *status;
  m_carriageStatus = s;
  RefreshCarriageTrace();
  const char* key = nullptr;
  if (s.reason == 1) {
    key = "COC_HORSE_COUNTER_CHANGE";
  } else if (s.reason == 2) {
    key = "COC_HORSE_COUNTER_CHANGE_BY_TOTEM";
    const AxIdType monster = AxIdType::FromValue(s.monster_ctx);
    GeFireScriptEvent("COCCountChangedByTotem", GeLuaCopy<AxIdType>{monster, "struct AxIdType *"});
  }
  if (s.curr_count > 0 && key) {
    const std::string need = std::to_string(s.req_count), now = std::to_string(s.curr_count);
    const char* args[2] = {need.c_str(), now.c_str()};
    const std::string text = CarriageText(key, args, 2);
    if (!text.empty()) GetGameInterface().ShowScreenNotice(text.c_str(), 1);
  }
  // Only a load equal to the need, such as 10 of 10, moves the task entity and arrow; a partly
  // loaded carriage leaves both as they were.
  if (s.curr_count == s.req_count && s.entity_ctx != 0) {
    m_cocTaskEntity = s.entity_ctx;
    const QuestCombatHooks& hooks = GetQuestCombatHooks();
    if (hooks.setCarriageArrow) hooks.setCarriageArrow(s.entity_ctx);
  }
  // The carriage in the scene is the player's own: "<player>的<its row's name>".
  const QuestCombatHooks& hooks = GetQuestCombatHooks();
  std::string rowName;
  if (s.entity_ctx != 0 && hooks.entityRowName && hooks.renameEntity && hooks.entityRowName(s.entity_ctx, rowName)) {
    const std::string player = hooks.playerName ? hooks.playerName() : std::string();
    hooks.renameEntity(s.entity_ctx, (player + "的" + rowName).c_str());
  }
}

void ZQQuestInstanceManager::SetCarriageNotice(bool& shown, bool show, const char* name, const char* key) {
  if (shown == show) return;
  // The flag changes before the event fires, so a script that asks sees the new state.
  shown = show;
  const std::string text = show ? CarriageText(key, nullptr, 0) : std::string();
  if (show && text.empty()) return;
  GeFireScriptEvent("StatusChanged", name, text.c_str());
}

void ZQQuestInstanceManager::WatchCarriage(float seconds) {
  TraceGameCall("ZQQuestInstanceManager::WatchCarriage");
  // A NaN, infinite, zero or negative frame time adds nothing to the gathered time.
  if (std::isfinite(seconds) && seconds > 0.0f) m_carriageSeconds += seconds;
  if (m_carriageSeconds <= kCarriageWatchPeriod) return;
  m_carriageSeconds = 0.0f;
  NiPointer<ZQQuestInstanceManager> self(this);  // the events run scripts
  const CarriageStatus& s = m_carriageStatus;
  const CarriagePoint& p = m_carriagePoint;
  // The test for a need above 0 matters because a cleared status has 0 of 0, which would otherwise
  // count as full.
  if (s.curr_count == s.req_count && s.req_count > 0 && p.radius != 0) {
    SetCarriageNotice(m_collectNoticeShown, true, "COCHorseCollect", "COC_HORSE_CAN_COLLECT");
    SetCarriageNotice(m_rangeNoticeShown, false, "COCHorseNotice", nullptr);
    return;
  }
  SetCarriageNotice(m_collectNoticeShown, false, "COCHorseCollect", nullptr);
  const QuestCombatHooks& hooks = GetQuestCombatHooks();
  float x = 0.0f, y = 0.0f;
  if (p.radius != 0 && hooks.playerPosition && hooks.playerPosition(x, y)) {
    // Squared distances avoid a root, and double avoids integer overflow for a large radius.
    // Offsets of 30 and 40 with radius 50 give 2500 > 2500, so a player exactly on the edge is
    // still in range.
    const double dx = double(x) - p.pos_x, dy = double(y) - p.pos_y;
    const bool far = dx * dx + dy * dy > double(p.radius) * p.radius;
    SetCarriageNotice(m_rangeNoticeShown, far, "COCHorseNotice", "COC_HORSE_OUT_OF_RANGE");
    return;
  }
  SetCarriageNotice(m_rangeNoticeShown, false, "COCHorseNotice", nullptr);
}
