#include "GameSource/ZQGameLib/panels/AxUIPanelInstance.h"

#include <algorithm>
#include <cstring>

#include "engine/util/GeFormat.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

namespace {

constexpr uint32_t kInstButtonClick = 401;
constexpr const char* kInstMissingData = "载入数据失败，游戏数据文件不完整。";

GeWindow* FindInstanceControl(const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->FindWindow(name, "") : nullptr;
}

// Each missing control is named in a box once.
template <size_t N>
void LookUpInstanceControls(const char* const (&names)[N], std::array<GeWindowLink, N>& controls) {
  for (size_t i = 0; i < N; ++i) {
    GeWindow* found = FindInstanceControl(names[i]);
    controls[i] = found;
    if (!found) MessageBoxA(nullptr, kInstMissingData, names[i], MB_OK);
  }
}

void SetInstanceText(GeWindow* w, const std::string& text) {
  if (w) w->SetText(text.c_str());
}
void ShowInstanceWindow(GeWindow* w, bool on) {
  if (w) w->SetVisible(on);
}

// Forms, level texts and countdown texts of the tower's dialogs, by control index (-1: none).
struct TowerDialogControls {
  int32_t form, level, countdown;
};
constexpr TowerDialogControls kTowerDialogs[AxUIPanelInstanceTTT::kDialogCount] = {
    {0, 3, 2}, {10, -1, 13}, {18, 19, 22}, {24, 26, 31}, {37, 40, 42},
};
// The buttons that close the dialogs.
constexpr int32_t kTowerButtons[] = {8, 9, 14, 15, 23, 35, 36, 43};
// The record dialog's time and HP texts.
constexpr int32_t kHistoryTime = 30, kHistoryHp = 32;
// The finished dialog's title and content.
constexpr int32_t kFinishTitle = 19, kFinishContent = 20;
// The entry counters of the start, in the success and the record dialog.
constexpr const char* kTowerEntryTexts[] = {"TTTChallengeSuccessEnterCount", "TTTHistorySuccessEnterCount"};

}  // namespace

// ---- panel 36

const char* const AxUIPanelInstanceQSZInfo::kControlNames[kControlCount] = {
    "InstanceQSZInfoForm",    "InstanceQSZInfo_Timer",  "InstanceInfo_Effect", "Pad_QSZ",
    "InsranceQSZInfoShowBtn", "InsranceQSZInfoHideBtn", "InstancePoint_Point", "InstanceQSZInfo_Progress",
};

void AxUIPanelInstanceQSZInfo::OnInit() {
  LookUpInstanceControls(kControlNames, m_controls);
  SetRemainingSeconds(m_seconds);
  SetProgress(m_progressCurrent, m_progressTotal);
  SetPoint(m_point);
}

GeWindow* AxUIPanelInstanceQSZInfo::GetControl(int32_t index) const {
  return index >= 0 && index < kControlCount ? m_controls[size_t(index)] : nullptr;
}

void AxUIPanelInstanceQSZInfo::SetRemainingSeconds(int32_t seconds) {
  m_seconds = std::max(0, seconds);
  SetInstanceText(m_controls[kTimer],
                  GeFormat("%02d:%02d:%02d", m_seconds / 3600, m_seconds % 3600 / 60, m_seconds % 60));
}

void AxUIPanelInstanceQSZInfo::SetPoint(int32_t point) {
  m_point = point;
  SetInstanceText(m_controls[kPoint], GeFormat("%d 连击", point));
}

void AxUIPanelInstanceQSZInfo::SetProgress(int32_t current, int32_t total) {
  m_progressCurrent = current, m_progressTotal = total;
  const int64_t percent = total == 0 ? 0 : int64_t(current) * 100 / total;
  SetInstanceText(m_controls[kProgress], GeFormat("%d%%", int32_t(percent)));
}

int32_t AxUIPanelInstanceQSZInfo::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg != kInstButtonClick) return UMR_PASS;
  const auto is = [&](int32_t index) {
    const GeWindow* w = m_controls[size_t(index)];
    return w && w->GetHandle() == msg.SrcWindowId;
  };
  if (is(kShowButton)) {
    ShowInstanceWindow(m_controls[kPad], true);
    ShowInstanceWindow(m_controls[kHideButton], true);
    ShowInstanceWindow(m_controls[kShowButton], false);
  } else if (is(kHideButton)) {
    ShowInstanceWindow(m_controls[kPad], false);
    ShowInstanceWindow(m_controls[kHideButton], false);
    ShowInstanceWindow(m_controls[kShowButton], true);
  }
  return UMR_HANDLE;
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

void AxUIPanelInstanceTTT::OnInit() {
  LookUpInstanceControls(kControlNames, m_controls);
  for (size_t i = 0; i < m_entryTexts.size(); ++i) m_entryTexts[i] = FindInstanceControl(kTowerEntryTexts[i]);
}

GeWindow* AxUIPanelInstanceTTT::FindControl(const char* name) const {
  for (int32_t i = 0; i < kControlCount; ++i)
    if (name && std::strcmp(kControlNames[i], name) == 0) return m_controls[size_t(i)];
  return nullptr;
}

GeWindow* AxUIPanelInstanceTTT::GetDialogForm(int32_t dialog) const {
  return dialog >= 0 && dialog < kDialogCount ? m_controls[size_t(kTowerDialogs[dialog].form)] : nullptr;
}

int32_t AxUIPanelInstanceTTT::GetShownDialog() const {
  for (int32_t dialog = 0; dialog < kDialogCount; ++dialog)
    if (GeWindow* form = GetDialogForm(dialog); form && form->IsVisible(true)) return dialog;
  return -1;
}

void AxUIPanelInstanceTTT::HideAll() {
  for (int32_t dialog = 0; dialog < kDialogCount; ++dialog) ShowInstanceWindow(GetDialogForm(dialog), false);
}

void AxUIPanelInstanceTTT::ShowCountdown(int32_t dialog) {
  const int32_t cd = kTowerDialogs[dialog].countdown;
  SetInstanceText(m_controls[size_t(cd)], m_counting ? GeFormat("%d", int32_t(m_countdown)) : std::string());
}

void AxUIPanelInstanceTTT::Open(int32_t dialog, int64_t seconds) {
  HideAll();
  m_counting = seconds >= 0;
  m_countdown = m_counting ? float(std::min<int64_t>(seconds, INT32_MAX)) + 0.5f : 0.0f;
  ShowCountdown(dialog);
  ShowInstanceWindow(GetDialogForm(dialog), true);
}

void AxUIPanelInstanceTTT::Refresh() {
  const int32_t dialog = GetShownDialog();
  if (dialog >= 0) ShowCountdown(dialog);
}

void AxUIPanelInstanceTTT::ShowStart(int32_t level, int32_t normalEntries, int32_t goodsEntries, int64_t seconds,
                                     bool secondLayout) {
  const int32_t dialog = secondLayout ? kHistory : kSuccess;
  SetInstanceText(m_controls[size_t(kTowerDialogs[dialog].level)], GeFormat("第%d层", level));
  SetInstanceText(m_entryTexts[secondLayout ? 1 : 0], GeFormat("%d/%d", normalEntries, goodsEntries));
  if (secondLayout) {
    SetInstanceText(m_controls[kHistoryTime], std::string());
    SetInstanceText(m_controls[kHistoryHp], std::string());
  }
  Open(dialog, seconds);
}

void AxUIPanelInstanceTTT::ShowLevel(int32_t level, bool full, int64_t seconds) {
  if (full) {
    SetInstanceText(m_controls[kFinishTitle], GeFormat("%d", kTopLevel));
    SetInstanceText(m_controls[kFinishContent], GeFormat("%d", kTopLevel));
  } else {
    SetInstanceText(m_controls[size_t(kTowerDialogs[kCannotEnter].level)], GeFormat("第%d层", level));
  }
  Open(full ? kFinish : kCannotEnter, seconds);
}

void AxUIPanelInstanceTTT::ShowResult(int32_t level, int64_t useSeconds, int32_t hpPercent) {
  SetInstanceText(m_controls[size_t(kTowerDialogs[kHistory].level)], GeFormat("第%d层", level));
  SetInstanceText(m_controls[kHistoryTime], GeFormat("%lld秒", static_cast<long long>(useSeconds)));
  SetInstanceText(m_controls[kHistoryHp], GeFormat("%d%%", hpPercent));
  SetInstanceText(m_entryTexts[1], std::string());
  Open(kHistory, -1);
}

void AxUIPanelInstanceTTT::Update(float elapsed) {
  if (m_countdown > 0.0f) m_countdown = std::max(0.0f, m_countdown - elapsed);
  if (!m_counting) return;
  const int32_t dialog = GetShownDialog();
  if (dialog < 0) return;
  if (m_countdown <= 0.0f) {
    HideAll();
    m_counting = false;
  } else {
    ShowCountdown(dialog);
  }
}

int32_t AxUIPanelInstanceTTT::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg != kInstButtonClick) return UMR_PASS;
  for (int32_t button : kTowerButtons) {
    GeWindow* w = m_controls[size_t(button)];
    if (w && w->GetHandle() == msg.SrcWindowId) {
      HideAll();
      m_counting = false;
      break;
    }
  }
  return UMR_HANDLE;
}
