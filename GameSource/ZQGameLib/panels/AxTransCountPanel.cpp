/*
 * Turns a region notice into a delayed transfer request: the ids are copied when the notice
 * arrives and sent only after a countdown driven by Update. m_state orders the steps:
 * StartCountdown arms, Show begins counting, and Update moves on to finished, then hides the form
 * and sends. The fixed-text path shares the window but leaves the state and the request alone.
 */
#include "GameSource/ZQGameLib/panels/AxTransCountPanel.h"

#include <cmath>
#include <utility>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/SceneResourceSupport.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "engine/util/GeFormat.h"
#include "net/NetSystem.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

static_assert(sizeof(TRANSFER_REGION_NOTIFY) == 52 && offsetof(TRANSFER_REGION_NOTIFY, traget_info) == 12,
              "transfer region notice");
static_assert(sizeof(TRANSFER_REGION_REQ) == 12, "transfer region request");

namespace {

// Whole seconds of the count, never below 0.
int32_t WholeSeconds(float seconds) { return seconds > 0.0f ? static_cast<int32_t>(seconds) : 0; }

}  // namespace

void AxTransCountPanel::OnInit() {
  AxFindLayoutWindow(kFormName);  // shown and hidden as the panel's main form
  m_textWindow = AxFindLayoutWindow(kTextName);
}

void AxTransCountPanel::StartCountdown(const TRANSFER_REGION_NOTIFY& notice, float seconds) {
  m_request.waypoint_id = notice.waypoint_id;
  m_request.target_map_id = notice.traget_info[0].target_map_id;
  m_request.target_waypoint_id = notice.traget_info[0].target_waypoint_id;
  m_sendAtEnd = true;
  // An infinite or NaN time counts as 0, since neither could be counted down or shown as whole
  // seconds.
  m_remaining = std::isfinite(seconds) ? seconds : 0.0f;
  m_state = kArmed;
  if (GetSceneResourceSupport()->PromptSceneResource("TransCount", m_request.target_map_id)) Show();
}

bool AxTransCountPanel::Show() {
  if (m_state != kArmed) return false;
  ShowForm(GUPSS_SHOW);
  SetCountText();
  if (m_remaining > 0.0f) m_state = kCounting;
  return true;
}

void AxTransCountPanel::Update(float elapsed) {
  if (m_state == kCounting) {
    m_remaining -= elapsed;
    // The negated test also ends the count if the subtraction gave NaN. Zero is shown first; the
    // next update hides the form and sends.
    if (!(m_remaining > 0.0f)) {
      m_remaining = 0.0f;
      m_state = kFinished;
    }
    SetCountText();
  } else if (m_state == kFinished) {
    ShowForm(GUPSS_HIDE);
    m_state = kIdle;
    NetSystem* net = GetNetSystem();
    if (m_sendAtEnd && net) {
      net->SendMessage(SCENE_MSGID_TRANSFER_REGION_REQ, &m_request, static_cast<int>(sizeof m_request));
      m_sendAtEnd = false;
    }
  }
}

void AxTransCountPanel::ShowTransPanel(int32_t seconds) {
  ShowForm(GUPSS_SHOW);
  SetText(GeFormat("%d秒后传送", seconds));
}

void AxTransCountPanel::Hide() {
  ShowForm(GUPSS_HIDE);
  // Idle alone drops the transfer: m_sendAtEnd may stay true, but Update looks at it only in
  // kFinished.
  m_state = kIdle;
}

void AxTransCountPanel::SetCountText() {
  const AxMapInfoTable* maps = GetMapInfoTable();
  const char* map = maps ? maps->GetMapName(m_request.target_map_id) : "";
  // The fraction is cut off, so 4.9 s left reads 4 and the last second reads 0.
  SetText(GeFormat("%d秒后传送到%s", WholeSeconds(m_remaining), map ? map : ""));
}

void AxTransCountPanel::SetText(std::string text) {
  m_text = std::move(text);
  if (GeWindow* w = m_textWindow) w->SetText(m_text.c_str());
}
