/*
 * Runs the revive choice of a dead player: ShowRevive sets the buttons and the time, and Update,
 * called per frame, shows the form, counts down and hides it again. m_counting is the shared
 * switch: while it is 0, Update hides the form and closes any open confirmation. A click reaches
 * OnMessage, which sends the cemetery and castle requests at once but routes the in-place one
 * through a message box. Its answer comes back as another message matched by m_confirmBox, and the
 * price is checked again before SendRevive.
 */
#include "GameSource/ZQGameLib/panels/AxAliveSelectPanel.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeFormat.h"
#include "net/NetSystem.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "zqproto.h"

// SendRevive hands the struct to the network as raw bytes, so its size is part of the message
// format.
static_assert(sizeof(SCENE_ACTOR_REVIVE_REQ) == 12, "revive request");

namespace {

enum : uint32_t { kAliveButtonClick = 401, kAliveMsgBoxAnswer = 10003 };

// Cuts the fraction for display: 3.9 gives 3, 0.5 gives 0. Negative values and NaN fail the
// comparison and give 0.
int32_t WholeAliveSeconds(float seconds) { return seconds > 0.0f ? static_cast<int32_t>(seconds) : 0; }

GeBaseInfoData* MainBase() {
  const uint64_t id = GetMainPlayerId();
  return id ? FindBaseInfoData(id) : nullptr;
}

// False for a null base, so a caller may use base freely once this has returned true; Update
// relies on that.
bool IsNewbie(GeBaseInfoData* base) {
  return base && base->GetMapId() == AxAliveSelectPanel::kNewbieMap &&
         int32_t(base->GetLevel()) <= AxAliveSelectPanel::kNewbieLevel;
}

// Counts as 0 while there is no main player or no data for it.
int64_t MainMoney(int32_t kind) {
  const uint64_t id = GetMainPlayerId();
  GeMainPlayerData* data = id ? FindMainPlayerData(id) : nullptr;
  return data ? data->GetMoney(kind) : 0;
}

// The main player's holding that pays a cost of the kind: the cash kinds also count their bound form.
int64_t HoldingFor(int32_t kind) {
  // A cost of kind 1 can be met from kinds 0 and 1 together: 30 of kind 0 and 80 of kind 1 cover a
  // cost of 100. A cost of kind 0 counts kind 0 alone, and kinds 2 and 3 follow the same pattern.
  // An unknown kind holds 0, so only a cost of 0 or less passes CanPay.
  switch (kind) {
    case 0: return MainMoney(0);
    case 1: return MainMoney(0) + MainMoney(1);
    case 2: return MainMoney(2);
    case 3: return MainMoney(2) + MainMoney(3);
    default: return 0;
  }
}

void SetButton(GeWindow* button, bool enabled) {
  if (button) button->SetEnable(enabled);
}

// A handle of 0 matches nothing, so a message without a source window is not taken for a button.
bool IsSource(const GeWindowLink& link, uint32_t handle) {
  GeWindow* w = link;
  return w && handle != 0 && w->GetHandle() == handle;
}

}  // namespace

void AxAliveSelectPanel::InPlaceCost(int32_t level, int32_t reviveCount, int32_t& kind, int32_t& amount) {
  // Both results are cleared first: without the table the cost stays 0 of kind 0, which CanPay
  // accepts for holdings of 0 or more.
  kind = 0, amount = 0;
  if (const AxActorReviveTable* table = FindStoredTable<AxActorReviveTable>())
    table->GetReviveCost(level, reviveCount, &kind, &amount);
}

bool AxAliveSelectPanel::CanPay(int32_t kind, int64_t amount) { return HoldingFor(kind) >= amount; }

void AxAliveSelectPanel::OnInit() {
  m_form = AxFindLayoutWindow(kFormName);
  m_cemetery = AxFindLayoutWindow(kCemeteryButton);
  m_inPlace = AxFindLayoutWindow(kInPlaceButton);
  m_castle = AxFindLayoutWindow(kCastleButton);
  m_textWindow = AxFindLayoutWindow(kTextName);
  // The buttons stay visible from here on; ShowRevive only switches them between enabled and
  // disabled.
  for (GeWindow* b : {m_cemetery.Get(), m_inPlace.Get(), m_castle.Get()})
    if (b) b->SetVisible(true);
}

void AxAliveSelectPanel::ShowRevive(uint8_t cemetery, uint8_t inPlace, uint8_t third, uint8_t castle, float seconds,
                                    int32_t reviveCount) {
  // For a newbie the server's flags do not touch the buttons: in place is the one choice even when
  // its flag is 0.
  if (IsNewbie(MainBase())) {
    SetButton(m_cemetery, false);
    SetButton(m_inPlace, true);
    SetButton(m_castle, false);
  } else {
    SetButton(m_cemetery, cemetery != 0);
    SetButton(m_inPlace, inPlace != 0);
    SetButton(m_castle, castle != 0);
  }
  m_remaining = std::isfinite(seconds) ? seconds : 0.0f;
  m_reviveCount = reviveCount;
  // The flags decide this first text; from the next counting Update on, AnyButtonEnabled decides
  // it.
  const bool none = !cemetery && !inPlace && !third && !castle;
  SetText(GeFormat(none ? "距离复活时间：%d 秒" : "请选择你的复活方式，复活时间：%d 秒", WholeAliveSeconds(m_remaining)));
  // The form is not shown here but by the next Update. A running countdown is not cleared for a
  // time of 0 either: Update then finds no time left and ends it.
  if (m_remaining > 0.0f) m_counting = 1;
}

void AxAliveSelectPanel::Update(float elapsed) {
  if (!m_counting) {
    if (IsMainFormVisible()) ShowForm(GUPSS_HIDE);
    if (m_confirmBox) {
      // The handle is cleared before the box is answered, so an answer that comes back through
      // OnMessage no longer matches and cannot start a revive.
      const uint32_t box = std::exchange(m_confirmBox, 0u);
      GetGameInterface().AnswerMessageBox(box, false);
    }
    return;
  }
  if (!IsMainFormVisible()) ShowForm(GUPSS_SHOW);
  GeBaseInfoData* base = MainBase();
  // The player is alive again, so the countdown ends early. The form is still up for the rest of
  // this call; the idle branch of the next one hides it.
  if (base && base->GetDeadFlag() == 0) {
    m_remaining = 0.0f;
    m_counting = 0;
  }
  m_remaining -= std::isfinite(elapsed) ? elapsed : 0.0f;
  // True while 1.0 up to just under 2.0 seconds remain, so a newbie who has pressed nothing is
  // revived in place before the time runs out, provided the cost is covered. The m_counting test
  // keeps a player found alive just above from asking.
  if (m_counting && WholeAliveSeconds(m_remaining) == 1 && IsNewbie(base)) {
    int32_t kind = 0, amount = 0;
    InPlaceCost(int32_t(base->GetLevel()), m_reviveCount, kind, amount);
    if (CanPay(kind, amount)) SendRevive(kReviveInPlace);
  }
  // Written as a negated comparison so that NaN would end the countdown too.
  if (!(m_remaining > 0.0f)) {
    m_remaining = 0.0f;
    m_counting = 0;
  }
  SetText(GeFormat(AnyButtonEnabled() ? "请选择你的复活方式，复活时间：%d秒" : "距离复活时间：%d 秒",
                   WholeAliveSeconds(m_remaining)));
}

int32_t AxAliveSelectPanel::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg == kAliveButtonClick) {
    if (IsSource(m_cemetery, msg.SrcWindowId)) {
      SendRevive(kReviveCemetery);
      return UMR_HANDLE;
    }
    if (IsSource(m_castle, msg.SrcWindowId)) {
      SendRevive(kReviveCastle);
      return UMR_HANDLE;
    }
    if (IsSource(m_inPlace, msg.SrcWindowId)) {
      OpenInPlaceConfirm();
      return UMR_HANDLE;
    }
    return UMR_PASS;
  }
  // Only the answer of the box opened last counts; a pending handle of 0 means that no box is
  // open.
  if (msg.Msg == kAliveMsgBoxAnswer && m_confirmBox != 0 && msg.wParam == m_confirmBox) {
    m_confirmBox = 0;
    // An answer that comes after the server revived the player asks for nothing.
    if (msg.MsgData == 1 && m_counting) ReviveInPlace();
    return UMR_HANDLE;
  }
  return UMR_PASS;
}

// Asks before money is spent. Nothing is refused here for lack of money: that is checked in
// ReviveInPlace after a "yes".
void AxAliveSelectPanel::OpenInPlaceConfirm() {
  GeBaseInfoData* base = MainBase();
  const int32_t level = base ? int32_t(base->GetLevel()) : 0;
  int32_t kind = 0, amount = 0;
  InPlaceCost(level, m_reviveCount, kind, amount);
  const std::string money = AxFormatMoneyText(amount, kind, false, true, false);
  // The map table carries no in-place limit yet: every map is unlimited.
  const int32_t limit = 0;
  std::string text = limit >= 1
                         ? FormatStringTableText("E_STRING_ORIGINAL_LIMIT_REVIVE_MSG", limit, m_reviveCount + 1, money)
                         : FormatStringTableText("E_STRING_ORIGINAL_NOLIMIT_REVIVE_MSG", money);
  // The note is added when the holding of the cost's own kind falls short and the rest must come
  // from the other kind of the pair: for a cost of 100 of kind 1 with 80 of it held, the text
  // gains the note.
  if (kind == 1 && MainMoney(1) < amount) text += GetStringTableText("E_STRING_REVIVE_SILVER_CASH_MSG");
  if (kind == 3 && MainMoney(3) < amount) text += GetStringTableText("E_STRING_REVIVE_GOLDEN_CASH_MSG");
  // An earlier question is answered with "no" before the new one opens, so this panel has one box
  // at a time and m_confirmBox names it.
  if (m_confirmBox) GetGameInterface().AnswerMessageBox(std::exchange(m_confirmBox, 0u), false);
  m_confirmText = text;
  m_confirmBox = GetGameInterface().ShowMessageBox(text.c_str(), MBT_YESNO, GetMainForm());
}

void AxAliveSelectPanel::ReviveInPlace() {
  // Level, cost and holdings are read again, since they may have changed while the box was open.
  GeBaseInfoData* base = MainBase();
  int32_t kind = 0, amount = 0;
  InPlaceCost(base ? int32_t(base->GetLevel()) : 0, m_reviveCount, kind, amount);
  if (!CanPay(kind, amount)) {
    ShowGameErrorInfoByKeyV(-1, "ORIGINAL_REVIVE_INSUFFICIEN_MONEY");
    return;
  }
  SendRevive(kReviveInPlace);
}

// Only asks the server. The countdown goes on, and the form stays until Update sees the player
// alive, the time runs out or StopCountdown is called. Without a network nothing is sent.
void AxAliveSelectPanel::SendRevive(int32_t kind) {
  NetSystem* net = GetNetSystem();
  if (!net) return;
  SCENE_ACTOR_REVIVE_REQ request{};
  request.actor_id = GetChosenRoleId();
  request.revive_type = kind;
  net->SendMessage(SCENE_MSGID_ACTOR_REVIVE_REQ, &request, int(sizeof request));
}

void AxAliveSelectPanel::SetText(std::string text) {
  // The text is kept even when the layout has no text window, so GetText still returns it.
  m_text = std::move(text);
  if (GeWindow* w = m_textWindow) w->SetText(m_text.c_str());
}

bool AxAliveSelectPanel::AnyButtonEnabled() {
  for (GeWindow* b : {m_cemetery.Get(), m_inPlace.Get(), m_castle.Get()})
    if (b && b->IsEnabled(true)) return true;
  return false;
}
