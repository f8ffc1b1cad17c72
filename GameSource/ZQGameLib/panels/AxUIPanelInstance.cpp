/*
 * Runs the timer panels of an instance and the five result dialogs of the tower. The timer panels
 * share one base that finds controls by position in a name list, folds the view in and out and
 * asks before leaving; the point and QSZ panels add their own texts. In the tower panel every Show
 * method hides the old dialog, fills the texts and ends in Open, which starts the countdown that
 * Update runs down. Buttons and box answers reach OnMessage, which hides the dialog and sends a
 * request; a countdown that runs out hides it without one.
 */
#include "GameSource/ZQGameLib/panels/AxUIPanelInstance.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeFormat.h"
#include "net/NetSystem.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "ui/widgets/GeAniImage.h"

namespace {

constexpr uint32_t kInstButtonClick = 401;
constexpr uint32_t kInstBoxAnswer = ZQUIPanelMsgBox::kAnswerMessage;
// Client strings of the cannot-enter dialog: its two titles and the entry text's format.
constexpr int32_t kCannotEnterTitle = 208, kCannotEnterOtherTitle = 209, kCannotEnterInfo = 210;

// The panels share some control names ("InstanceInfo_Effect", "InstancePoint_Point"): a panel's
// own forms are searched first.
GeWindow* FindInstanceControl(const char* name, const std::vector<uint32_t>& forms) {
  // Forms are tried in the given order and handles without a window are skipped. The form's own
  // name is compared first, then its children.
  for (uint32_t handle : forms) {
    GeWindow* form = GetUIWindowByHandle(handle);
    if (!form) continue;
    if (form->GetName() == name) return form;
    if (GeWindow* found = form->FindChild(name)) return found;
  }
  // Last resort: a search by name over the whole UI, which may find a control of the same name in
  // another panel.
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->FindWindow(name, "") : nullptr;
}

// Each missing control is named in a box once.
GeWindow* LookUpInstanceControl(const char* name, const std::vector<uint32_t>& forms) {
  GeWindow* found = FindInstanceControl(name, forms);
  if (!found) AxShowLayoutWindowMissing(name);
  return found;
}

void ShowInstanceWindow(GeWindow* w, bool on) {
  if (w) w->SetVisible(on);
}

// A null control matches no message, so callers can pass a control that wasn't found.
bool IsSource(GeWindow* w, const GeUIMSG& msg) { return w && w->GetHandle() == msg.SrcWindowId; }

// Gives "(null)" instead of a null pointer when the table is missing or the index is outside it,
// so the result can always be formatted. Otherwise the pointer belongs to the table's string.
const char* UIString(int32_t index) {
  const std::vector<std::string>* table = GetUIStringTable();
  return table && index >= 0 && size_t(index) < table->size() ? (*table)[size_t(index)].c_str() : "(null)";
}

// The main player's power and money of a kind.
int32_t RoleFightExponent() {
  // No fight data yet reads as a power of 0.
  const GeFightData* fight = FindFightData(GetMainPlayerId());
  return fight ? fight->GetAttribute(GeFightData::kFightExponent) : 0;
}
int64_t RoleMoney(int32_t kind) {
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  return data ? data->GetMoney(kind) : 0;
}

// A format of the string table with a number and a text (only %d and %s taken, once each, in any
// order); the format itself when it has neither.
std::string FormatNumberAndText(const char* format, int32_t number, const char* text) {
  std::string out;
  bool numberUsed = false, textUsed = false;
  for (const char* p = format; *p; ++p) {
    // Reading p[1] on the last character yields the terminator, so a lone '%' at the end falls
    // through and is copied. With number 12 and text "60", "%s/%d" becomes "60/12"; a second %d
    // would stay in the text as written.
    if (p[0] == '%' && p[1] == 'd' && !numberUsed) {
      out += std::to_string(number), numberUsed = true, ++p;
    } else if (p[0] == '%' && p[1] == 's' && !textUsed) {
      out += text ? text : "", textUsed = true, ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      // "%%" collapses to one percent sign, as printf would do it.
      out += '%', ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

// ---- panels 35, 76 and 36

AxUIPanelInstanceInfo::~AxUIPanelInstanceInfo() = default;

// GetControl's indexes are positions in this list. The point and QSZ lists keep the same six roles
// in front (form, timer, effect, foldable part, show button, hide button), which is what lets the
// shared code work on all three panels.
std::vector<const char*> AxUIPanelInstanceInfo::ControlNames() const {
  return {"InstanceInfoForm", "InstanceInfo_Timer", "InstanceInfo_Effect", "InsInfoForm", "InstanceShowBtn",
          "InstanceHideBtn"};
}

std::vector<const char*> AxUIPanelInstancePoint::ControlNames() const {
  // Places 0 to 5 follow the base panel's roles; the point text is added behind them at 6.
  return {"InstancePointForm",    "InstancePoint_Timer",  "InstancePoint_Effect", "InstancePointInterForm",
          "InstancePointShowBtn", "InstancePointHideBtn", "InstancePoint_Point"};
}

std::vector<const char*> AxUIPanelInstanceQSZInfo::ControlNames() const {
  // The point text stays at 6 as in the point panel, and the progress text follows at 7.
  return {"InstanceQSZInfoForm",    "InstanceQSZInfo_Timer",  "InstanceInfo_Effect", "Pad_QSZ",
          "InsranceQSZInfoShowBtn", "InsranceQSZInfoHideBtn", "InstancePoint_Point", "InstanceQSZInfo_Progress"};
}

void AxUIPanelInstanceInfo::LookUpControls() {
  // Cleared first so that a repeated OnInit rebuilds the list instead of growing it.
  m_controls.clear();
  const std::vector<uint32_t> forms = GetForms();
  // A missing control is stored as null rather than skipped; skipping would shift all later
  // indexes.
  for (const char* name : ControlNames()) m_controls.push_back(LookUpInstanceControl(name, forms));
}

GeWindow* AxUIPanelInstanceInfo::GetControl(int32_t index) const {
  // Null before the first lookup too, because the list is still empty then.
  return index >= 0 && size_t(index) < m_controls.size() ? m_controls[size_t(index)].Get() : nullptr;
}

void AxUIPanelInstanceInfo::SetControlText(int32_t index, const char* text) const {
  if (GeWindow* w = GetControl(index)) w->SetText(text);
}

void AxUIPanelInstanceInfo::OnInit() {
  LookUpControls();
  // The panel starts hidden; the timer text is written anyway, so it is right when the form is
  // shown.
  ShowInstanceWindow(GetControl(kForm), false);
  UpdateTimerText();
}

void AxUIPanelInstancePoint::OnInit() {
  // The base has to look the controls up before the point text can be written.
  AxUIPanelInstanceInfo::OnInit();
  RefreshPoint();
}

void AxUIPanelInstanceQSZInfo::OnInit() {
  // The QSZ form keeps its own visibility.
  LookUpControls();
  UpdateTimerText();
  // Writes the stored progress again, since the freshly found windows don't carry it.
  SetProgress(m_progressCurrent, m_progressTotal);
  RefreshPoint();
}

void AxUIPanelInstanceInfo::UpdateTimerText() {
  // Hours take as many digits as they need; a negative count reads as 0.
  const int32_t s = std::max(0, m_seconds);
  // 3725 seconds give 01:02:05, and 360000 give 100:00:00. snprintf cuts the text at the buffer's
  // size.
  std::snprintf(m_timerText, sizeof m_timerText, "%02d:%02d:%02d", s / 3600, s % 3600 / 60, s % 60);
  SetControlText(kTimer, m_timerText);
}

void AxUIPanelInstancePoint::SetPoint(int32_t point) {
  // Kept as well as shown, so that OnInit can restore the text.
  m_point = point;
  RefreshPoint();
}

void AxUIPanelInstancePoint::RefreshPoint() { SetControlText(kPoint, GeFormat("%d", m_point).c_str()); }

void AxUIPanelInstanceQSZInfo::RefreshPoint() { SetControlText(kPoint, GeFormat("%d 连击", GetPoint()).c_str()); }

void AxUIPanelInstanceQSZInfo::SetProgress(int32_t current, int32_t total) {
  m_progressCurrent = current, m_progressTotal = total;
  // A total of 0 reads as 0% instead of dividing by zero. The product is taken in 64 bits, as a
  // current value of 30000000 times 100 would overflow 32. The division drops the remainder, so 2
  // of 3 shows 66%.
  const int64_t percent = total == 0 ? 0 : int64_t(current) * 100 / total;
  // The clamp matters for a tiny total: 30000000 of 1 would give 3000000000, which doesn't fit the
  // int32_t that "%d" takes.
  SetControlText(kProgress, GeFormat("%d%%", int32_t(std::clamp<int64_t>(percent, INT32_MIN, INT32_MAX))).c_str());
}

void AxUIPanelInstanceInfo::AskLeave() {
  GeWindow* form = GetControl(kForm);
  // The box belongs to the panel's form, or to the main form if that is missing. Its id is kept so
  // that OnMessage can recognise the answer.
  m_leaveBox = GetGameInterface().ShowMessageBox(kLeaveQuestion, MBT_YESNO, form ? form->GetHandle() : GetMainForm());
}

int32_t AxUIPanelInstanceInfo::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg == kInstButtonClick) {
    // The show and hide buttons swap places: one of them is visible at a time, and which one tells
    // whether the foldable part is open.
    if (IsSource(GetControl(kShowButton), msg)) {
      ShowInstanceWindow(GetControl(kFoldOut), true);
      ShowInstanceWindow(GetControl(kHideButton), true);
      ShowInstanceWindow(GetControl(kShowButton), false);
    } else if (IsSource(GetControl(kHideButton), msg)) {
      ShowInstanceWindow(GetControl(kFoldOut), false);
      ShowInstanceWindow(GetControl(kHideButton), false);
      ShowInstanceWindow(GetControl(kShowButton), true);
    }
    return UMR_HANDLE;
  }
  if (msg.Msg == kInstBoxAnswer) {
    // The id must be nonzero, or a message with wParam 0 would match while no box is open.
    if (m_leaveBox != 0 && msg.wParam == m_leaveBox) {
      m_leaveBox = 0;
      // Only a yes sends the leave request; any other answer just forgets the box.
      if (msg.MsgData == 1)
        if (AxInstanceManager* instances = GetInstanceManager()) instances->SendLeaveInstanceByNpcReq();
    }
    return UMR_HANDLE;
  }
  return UMR_PASS;
}

// ---- panel 55

const char* const AxUIPanelInstanceTTT::kControlNames[kControlCount] = {
    "TTTChallengeSuccessForm", "TTTChallengeSuccessBGEffect", "TTTChallengeSuccessCD", "TTTChallengeSuccessLevel",
    "TTTChallengeSuccessSelfPower", "TTTChallengeSuccessMonsterPower", "TTTChallengeSuccessExpReward",
    "TTTChallengeSuccessItemReward", "TTTChallengeSuccessCancel", "TTTChallengeSuccessNext",
    "TTTChallengeFailForm", "TTTChallengeFailBossHp", "TTTChallengeFailOldBossHp", "TTTChallengeFailCD",
    "TTTChallengeFailCancel", "TTTChallengeFailReChallenge", "TTTFailCostGroup", "TTTFailRetryCost",
    "TTTChallengeFinishForm", "TTTChallengeFinishLevelTitle", "TTTChallengeFinishLevelContent",
    "TTTChallengeFinishBGEffect", "TTTChallengeFinishCD", "TTTChallengeFinishCancel",
    "TTTHistorySuccessForm", "TTTHistorySuccessBGEffect", "TTTHistorySuccessLevel", "TTTHistorySuccessSelfPower",
    "TTTHistorySuccessMonsterPower", "TTTHistorySuccessItemReward", "TTTHistorySuccessTime", "TTTHistorySuccessCD",
    "TTTHistorySuccessActorHp", "TTTHistorySuccessOldTime", "TTTHistorySuccessOldActorHp", "TTTHistorySuccessCancel",
    "TTTHistorySuccessNext",
    "TTTConnotEnterNextForm", "TTTCannotEnterNextBGEffect", "TTTCannotEnterNextTextTitle", "TTTCannotEnterNextLevel",
    "TTTCannotEnterInfo", "TTTCannotEnterNextCD", "TTTCannotEnterNextLeave",
};

namespace {
// Positions in kControlNames, in the same order, 0 to 43. A name added to one list needs its entry
// at the same place in the other.
enum TowerControl : int32_t {
  kSuccessForm = 0, kSuccessEffect, kSuccessCD, kSuccessLevel, kSuccessSelfPower, kSuccessMonsterPower,
  kSuccessExpReward, kSuccessItemReward, kSuccessCancel, kSuccessNext,
  kFailForm, kFailBossHp, kFailOldBossHp, kFailCD, kFailCancel, kFailReChallenge, kFailCostGroup, kFailRetryCost,
  kFinishForm, kFinishLevelTitle, kFinishLevelContent, kFinishEffect, kFinishCD, kFinishCancel,
  kHistoryForm, kHistoryEffect, kHistoryLevel, kHistorySelfPower, kHistoryMonsterPower, kHistoryItemReward,
  kHistoryTime, kHistoryCD, kHistoryActorHp, kHistoryOldTime, kHistoryOldActorHp, kHistoryCancel, kHistoryNext,
  kCannotForm, kCannotEffect, kCannotTitle, kCannotLevel, kCannotInfo, kCannotCD, kCannotLeave,
};
// The table below is indexed by dialog number, so its rows must stay in the order success, fail,
// finish, history, cannot enter.
struct TowerDialogControls {
  int32_t form, effect, countdown;
};
// By dialog: its form, its effect (-1: none) and its countdown text.
constexpr TowerDialogControls kTowerDialogs[AxUIPanelInstanceTTT::kDialogCount] = {
    {kSuccessForm, kSuccessEffect, kSuccessCD}, {kFailForm, -1, kFailCD}, {kFinishForm, kFinishEffect, kFinishCD},
    {kHistoryForm, kHistoryEffect, kHistoryCD}, {kCannotForm, kCannotEffect, kCannotCD},
};
}  // namespace

void AxUIPanelInstanceTTT::OnInit() {
  const std::vector<uint32_t> forms = GetForms();
  // Every place is filled, with null for a control that wasn't found, so the enum's positions
  // hold.
  for (int32_t i = 0; i < kControlCount; ++i) m_controls[size_t(i)] = LookUpInstanceControl(kControlNames[i], forms);
}

GeWindow* AxUIPanelInstanceTTT::FindControl(const char* name) const {
  for (int32_t i = 0; i < kControlCount; ++i)
    if (name && std::strcmp(kControlNames[i], name) == 0) return m_controls[size_t(i)];
  return nullptr;
}

GeWindow* AxUIPanelInstanceTTT::GetDialogForm(int32_t dialog) const {
  // Null for a dialog number out of range or a form that wasn't found; GetShownDialog and HideAll
  // rely on this.
  return dialog >= 0 && dialog < kDialogCount ? m_controls[size_t(kTowerDialogs[dialog].form)].Get() : nullptr;
}

int32_t AxUIPanelInstanceTTT::GetShownDialog() const {
  // Returns the first visible form in table order. The Show methods hide all the others before
  // opening one, so there is normally just one to find.
  for (int32_t dialog = 0; dialog < kDialogCount; ++dialog)
    if (GeWindow* form = GetDialogForm(dialog); form && form->IsVisible(true)) return dialog;
  return -1;
}

void AxUIPanelInstanceTTT::SetText(int32_t control, const std::string& text) const {
  if (GeWindow* w = m_controls[size_t(control)]) w->SetText(text.c_str());
}

void AxUIPanelInstanceTTT::HideAll() {
  for (int32_t dialog = 0; dialog < kDialogCount; ++dialog) ShowInstanceWindow(GetDialogForm(dialog), false);
  if (m_giveUpBox != 0) {
    // Forgotten first: the cancel that the box posts is no answer of ours any more.
    const uint32_t box = m_giveUpBox;
    m_giveUpBox = 0;
    // An open give-up box is closed along with the dialogs, since its question refers to them.
    GetGameInterface().AnswerMessageBox(box, true);
  }
}

void AxUIPanelInstanceTTT::SendTttRequest(int32_t operation) {
  NetSystem* net = GetNetSystem();
  if (!net) return;
  // Zero-filled, then the kind goes into bytes 0 to 3 and the operation into bytes 4 to 7, both in
  // the machine's byte order; the rest stays zero.
  uint8_t record[kRequestBytes] = {};
  const int32_t kind = 2;
  std::memcpy(record, &kind, 4);
  std::memcpy(record + 4, &operation, 4);
  net->SendMessage(int(kRequestId), record, int(sizeof record));
}

void AxUIPanelInstanceTTT::AskGiveUp() {
  // One question at a time: pressing cancel again while the box is open does nothing.
  if (m_giveUpBox != 0) return;
  // GetShownDialog gives -1 when nothing is visible; the max turns that into dialog 0, whose form
  // then owns the box.
  GeWindow* form = GetDialogForm(std::max(0, GetShownDialog()));
  m_giveUpBox = GetGameInterface().ShowMessageBox(kGiveUpQuestion, MBT_YESNO, form ? form->GetHandle() : GetMainForm());
}

void AxUIPanelInstanceTTT::Open(int32_t dialog, int32_t countdownSeconds) {
  // The extra half second makes the whole number show at once and stay: 10 seconds start as 10.5
  // and read "10" until the value drops below 10. A start of 0 or less still leaves the dialog up
  // for half a second.
  m_countdown = float(std::max(0, countdownSeconds)) + 0.5f;
  SetText(kTowerDialogs[dialog].countdown, GeFormat("%d", int32_t(m_countdown)));
  // The fail dialog has -1 here and no effect to replay. The others restart theirs on each
  // opening.
  if (const int32_t effect = kTowerDialogs[dialog].effect; effect >= 0)
    if (auto* ani = dynamic_cast<GeAniImage*>(m_controls[size_t(effect)].Get())) ani->Restart();
  // Shown last, when the texts and the countdown are in place.
  ShowInstanceWindow(GetDialogForm(dialog), true);
}

void AxUIPanelInstanceTTT::FillPowers(int32_t levelControl, int32_t selfControl, int32_t monsterControl,
                                      int32_t next) const {
  // The floor and the monster's power belong to the next floor, not the one just fought. Without
  // the tower system the power reads 0.
  const AxTTTSystem* tower = GetTTTSystem();
  SetText(levelControl, GeFormat("第%d层", next));
  SetText(selfControl, GeFormat("%d", RoleFightExponent()));
  SetText(monsterControl, GeFormat("%d", tower ? tower->GetRaceFightPoint(next) : 0));
}

void AxUIPanelInstanceTTT::ShowChallengeSuccess(int32_t floor, int32_t time, int32_t hpLoss, int32_t countdownSeconds) {
  // Must come before the new dialog is filled and opened: it also closes a give-up box left over
  // from the previous one.
  HideAll();
  m_floor = floor, m_time = time, m_hpLoss = hpLoss;
  const AxTTTSystem* tower = GetTTTSystem();
  // Without the tower system the next floor is counted up by one and stops at kTopFloor.
  const int32_t next = tower ? tower->GetNextFloor(floor) : std::min(floor + 1, kTopFloor);
  FillPowers(kSuccessLevel, kSuccessSelfPower, kSuccessMonsterPower, next);
  SetText(kSuccessExpReward, GeFormat("%d", tower ? tower->GetRaceExpReward(next) : 0));
  const char* box = tower ? tower->GetLevelBoxName(next) : nullptr;
  // A floor without a box name clears the text, so the previous floor's reward doesn't linger.
  SetText(kSuccessItemReward, box ? box : "");
  Open(kSuccess, countdownSeconds);
}

void AxUIPanelInstanceTTT::ShowChallengeFail(int32_t bossHp, int32_t oldBossHp, int32_t countdownSeconds,
                                             bool retryAllowed, int64_t retryCost) {
  HideAll();
  m_bossHp = bossHp, m_oldBossHp = oldBossHp;
  SetText(kFailBossHp, GeFormat("%d%%", bossHp));
  SetText(kFailOldBossHp, GeFormat("%d%%", oldBossHp));
  GeWindow* retry = m_controls[kFailReChallenge];
  // Three cases: no retry disables the button, a free retry enables it and hides the cost, and a
  // paid retry shows the cost and enables the button if the money suffices.
  if (!retryAllowed) {
    ShowInstanceWindow(m_controls[kFailCostGroup], false);
    if (retry) retry->SetEnable(false);
  } else if (retryCost <= 0) {
    ShowInstanceWindow(m_controls[kFailCostGroup], false);
    if (retry) retry->SetEnable(true);
  } else {
    ShowInstanceWindow(m_controls[kFailCostGroup], true);
    // The two kinds together; their sum saturates rather than wraps.
    const int64_t a = RoleMoney(0), b = RoleMoney(1);
    // The test is rearranged as a > INT64_MAX - b because computing a + b first could already
    // overflow, which is undefined for signed numbers.
    const int64_t have = (b > 0 && a > INT64_MAX - b) ? INT64_MAX : a + b;
    const bool enough = have >= retryCost;
    SetText(kFailRetryCost, AxFormatMoneyText(retryCost, 1, true, enough, false));
    // Set in every branch, because the button keeps its state from the last time the dialog was
    // open.
    if (retry) retry->SetEnable(enough);
  }
  Open(kFail, countdownSeconds);
}

void AxUIPanelInstanceTTT::ShowChallengeFinish(int32_t floor, int32_t time, int32_t hpLoss, int32_t countdownSeconds) {
  HideAll();
  m_floor = floor, m_time = time, m_hpLoss = hpLoss;
  // Both texts show the top floor itself; the floor passed in is only stored.
  SetText(kFinishLevelTitle, GeFormat("%d", kTopFloor));
  SetText(kFinishLevelContent, GeFormat("%d", kTopFloor));
  Open(kFinish, countdownSeconds);
}

void AxUIPanelInstanceTTT::ShowHistorySuccess(int32_t floor, int32_t time, int32_t oldTime, int32_t hpLoss,
                                              int32_t oldHpLoss, int32_t countdownSeconds) {
  HideAll();
  m_floor = floor, m_time = time, m_oldTime = oldTime, m_hpLoss = hpLoss, m_oldHpLoss = oldHpLoss;
  const AxTTTSystem* tower = GetTTTSystem();
  const int32_t next = tower ? tower->GetNextFloor(floor) : std::min(floor + 1, kTopFloor);
  FillPowers(kHistoryLevel, kHistorySelfPower, kHistoryMonsterPower, next);
  SetText(kHistoryTime, GeFormat("%d秒", time));
  SetText(kHistoryOldTime, GeFormat("%d秒", oldTime));
  // The loss arrives as a percentage and is shown as what remained: a loss of 30 reads 70%.
  SetText(kHistoryActorHp, GeFormat("%d%%", 100 - hpLoss));
  SetText(kHistoryOldActorHp, GeFormat("%d%%", 100 - oldHpLoss));
  const char* box = tower ? tower->GetLevelBoxName(next) : nullptr;
  SetText(kHistoryItemReward, box ? box : "");
  Open(kHistory, countdownSeconds);
}

void AxUIPanelInstanceTTT::ShowCannotEnterNext(int32_t floor, bool firstTitle, int32_t countdownSeconds) {
  HideAll();
  m_floor = floor;
  const AxTTTSystem* tower = GetTTTSystem();
  const int32_t next = tower ? tower->GetNextFloor(floor) : std::min(floor + 1, kTopFloor);
  SetText(kCannotTitle, UIString(firstTitle ? kCannotEnterTitle : kCannotEnterOtherTitle));
  SetText(kCannotLevel, GeFormat("第%d层", next));
  // The required level is turned into text because the sentence takes one number and one string:
  // the floor fills %d and this fills %s, wherever they stand.
  const std::string entry = GeFormat("%d", tower ? tower->GetEnterLevel(next) : 0);
  SetText(kCannotInfo, FormatNumberAndText(UIString(kCannotEnterInfo), next, entry.c_str()));
  Open(kCannotEnter, countdownSeconds);
}

void AxUIPanelInstanceTTT::Update(float elapsed) {
  // Runs whether or not a dialog is visible, and stops at 0 instead of going negative.
  if (m_countdown > 0.0f) m_countdown = std::max(0.0f, m_countdown - elapsed);
  // Asked before the time check, so an expired countdown with nothing on screen does no work.
  const int32_t dialog = GetShownDialog();
  if (dialog < 0) return;
  if (m_countdown <= 0.0f) {
    // Time is up: the dialogs go, and an open give-up box with them, without a request.
    HideAll();
    return;
  }
  // The fraction is cut off, so the last second shows "0" once less than a second is left.
  SetText(kTowerDialogs[dialog].countdown, GeFormat("%d", int32_t(m_countdown)));
}

int32_t AxUIPanelInstanceTTT::OnMessage(const GeUIMSG& msg) {
  // Matches a control by its position; one that wasn't found matches nothing.
  const auto is = [&](int32_t control) { return IsSource(m_controls[size_t(control)], msg); };
  if (msg.Msg == kInstButtonClick) {
    // Cancel only asks. The dialog stays open behind the box and its countdown keeps running.
    if (is(kSuccessCancel) || is(kFailCancel) || is(kHistoryCancel)) {
      AskGiveUp();
    } else if (is(kSuccessNext) || is(kHistoryNext)) {
      // Hidden before the request goes, which takes the buttons away and prevents a second click
      // from sending it again.
      HideAll();
      SendTttRequest(kNextFloor);
    } else if (is(kFailReChallenge)) {
      HideAll();
      SendTttRequest(kChallengeAgain);
    } else if (is(kFinishCancel)) {
      // With the tower finished there is nothing left to lose, so giving up is sent without a
      // question.
      SendTttRequest(kGiveUp);
      HideAll();
    } else if (is(kCannotLeave)) {
      HideAll();
      SendTttRequest(kGiveUp);
    }
    return UMR_HANDLE;
  }
  if (msg.Msg == kInstBoxAnswer) {
    if (m_giveUpBox != 0 && msg.wParam == m_giveUpBox) {
      // Forgotten before HideAll, which would otherwise answer the same box a second time. Any
      // answer but yes leaves the dialog open.
      m_giveUpBox = 0;
      if (msg.MsgData == 1) {
        SendTttRequest(kGiveUp);
        HideAll();
      }
    }
    return UMR_HANDLE;
  }
  return UMR_PASS;
}
