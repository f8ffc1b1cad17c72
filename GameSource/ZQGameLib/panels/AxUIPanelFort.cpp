/*
 * Drives four fort war panels from WarManager's data. The income box and the post list keep a
 * dirty flag: SetDirty makes a later Update copy the manager's texts or rows into the windows,
 * while the war frame refreshes in each Update and opens or closes its own form as the war starts
 * and ends. OnInit fills a panel's name-to-window map from its name array, and later code asks
 * that map by name, so a newly used window needs its name in the array too. Clicks hide forms,
 * fold the war frame or hand the selected post to the manager.
 */
#include "GameSource/ZQGameLib/panels/AxUIPanelFort.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelCapitol.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/social/WarManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeFormat.h"
#include "ui/framework/GeWindow.h"
#include "ui/widgets/GeListview.h"
#include "ui/widgets/GeProgress.h"

namespace {

constexpr uint32_t kFortButtonClick = 401;    // UIMSG_BUTTON_CLICK
constexpr uint32_t kFortActive = 302;         // UIMSG_ACTIVE
constexpr uint32_t kFortScrollNotify = 1403;  // UIMSG_SCROLLBAR_NOTIFY

const char* const kIncomeWindows[] = {"FortIncomeForm", "FortIncomeInComePerHourValue", "FortIncomeTotalIncomeValue",
                                      "FortIncomeIncomeLimitValue", "FortIncomeCancel", "FortIncomeClose", "FortIncomeWen"};
const char* const kInfoWindows[] = {"FortInfoForm", "FortInfoTime", "FortInfoDesc", "FortInfoTotemHp",
                                    "FortInfoTotemHpProgress", "FortInfoDefImgDefend", "FortInfoDefImgAttack",
                                    "FortInfoContent", "FortInfoHideButton", "FortInfoShowButton",
                                    "FortInfoAttkResurrectionTime", "FortInfoDefResurrectionTime"};
const char* const kListWindows[] = {"HireFortNpcListForm", "HireFortNpcList", "HireFortNpcListOk",
                                    "HireFortNpcListCancel", "HireFortNpcListClose", "HireFortNpcListWen"};
const char* const kHireWindows[] = {"HireFortNpcForm", "HireFortNpcText", "HireFortNpcFortNameText",
                                    "HireFortNpcNpcNameText", "HireFortNpcConditionMoney", "HireFortNpcConditionStone",
                                    "HireFortNpcConditionLv", "HireFortNpcPropertyLv", "HireFortNpcPropertyTime",
                                    "HireFortNpcOk", "HireFortNpcCancel", "HireFortNpcClose", "HireFortNpcWen"};

// These three helpers accept null, so a window the layout lacks is skipped and the rest of the
// panel keeps working.
void FortShow(GeWindow* w, bool on) {
  if (w) w->SetVisible(on);
}
void FortText(GeWindow* w, const std::string& text) {
  if (w) w->SetText(text.c_str());
}
bool FortIs(GeWindow* w, const GeUIMSG& msg) { return w && w->GetHandle() == msg.SrcWindowId; }

}  // namespace

// ---- panel 50

void AxUIPanelFortIncome::OnInit() { LookUpWarPanelWindows(m_windows, kIncomeWindows, std::size(kIncomeWindows)); }

// The flag is cleared only after the texts are written. Without a war manager it stays set, and
// the next Update tries again.
void AxUIPanelFortIncome::Update(float) {
  const WarManager* war = WarManager::GetInstance();
  if (!m_dirty || !war) return;
  FortText(WarPanelWindow(m_windows, "FortIncomeInComePerHourValue"), war->GetFortIncomePerHourText());
  FortText(WarPanelWindow(m_windows, "FortIncomeTotalIncomeValue"), war->GetFortIncomeTotalText());
  FortText(WarPanelWindow(m_windows, "FortIncomeIncomeLimitValue"), war->GetFortIncomeLimitText());
  m_dirty = false;
}

int32_t AxUIPanelFortIncome::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg != kFortButtonClick) return UMR_PASS;
  // Other button clicks also count as handled but change nothing.
  if (FortIs(WarPanelWindow(m_windows, "FortIncomeClose"), msg) || FortIs(WarPanelWindow(m_windows, "FortIncomeCancel"), msg))
    ShowForm(GUPSS_HIDE);
  return UMR_HANDLE;
}

// ---- panel 54

void AxUIPanelFortInfo::OnInit() {
  LookUpWarPanelWindows(m_windows, kInfoWindows, std::size(kInfoWindows));
  // The start state is unfolded: the content and the hide button are visible, the show button is
  // not. OnMessage keeps this pairing, so one of the two buttons is visible at a time.
  FortShow(WarPanelWindow(m_windows, "FortInfoHideButton"), true);
  FortShow(WarPanelWindow(m_windows, "FortInfoShowButton"), false);
  FortShow(WarPanelWindow(m_windows, "FortInfoContent"), true);
}

void AxUIPanelFortInfo::Update(float) {
  const WarManager* war = WarManager::GetInstance();
  if (!war) return;
  const auto w = [&](const char* name) { return WarPanelWindow(m_windows, name); };
  // The form's own visibility serves as the memory of the last state. The quest trace is therefore
  // switched only when the form opens or closes, not in each Update during the war.
  const bool shown = IsMainFormVisible();
  if (!war->IsInFortWar()) {
    // Off the fort map or after the war: closed, and the big quest trace back.
    if (shown) {
      GetGameInterface().SwitchQuestTracePanel(true);
      AxCloseForm(GetMainForm());
    }
    return;
  }
  // The full trace gives way to the frame here and comes back in the branch above, so the two
  // calls must stay a pair.
  if (!shown) {
    GetGameInterface().SwitchQuestTracePanel(false);
    AxOpenForm(GetMainForm());
  }
  const AxFortInstance* fort = war->GetPlayerFortInstance();
  // In the war but with no instance yet, the form is already open and keeps its earlier texts
  // until one is there.
  if (!fort) return;
  // The clamp comes before the cast because converting a float outside the int32_t range is
  // undefined. A time of -3.5 becomes 0, and 2.0e9 still fits below 2147483647.
  FortText(w("FortInfoTime"), AxFormatDurationWithSeconds(int32_t(std::clamp(fort->GetStateTimeLeft(), 0.0f, 2.0e9f))));
  FortText(w("FortInfoDesc"), fort->GetDescription());
  FortShow(w("FortInfoTotemHp"), fort->IsTotemWeak());
  // The bar is filled only while the totem's hit points are shown; the cast skips a window that
  // isn't a progress bar.
  if (fort->IsTotemWeak())
    if (auto* bar = dynamic_cast<GeProgress*>(w("FortInfoTotemHpProgress"))) bar->SetProgress(fort->GetTotemHpFraction());
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  // Without the player's own data this is false, so the attack image is shown. The two images are
  // exact opposites.
  const bool defends = self && fort->IsOwnerFamily(self->GetFamilyId());
  FortShow(w("FortInfoDefImgDefend"), defends);
  FortShow(w("FortInfoDefImgAttack"), !defends);
  // Padded to two digits: 7 seconds left reads 07秒, and 120 reads 120秒.
  FortText(w("FortInfoAttkResurrectionTime"), GeFormat("%02d秒", fort->GetAttackerReviveLeft()));
  FortText(w("FortInfoDefResurrectionTime"), GeFormat("%02d秒", fort->GetDefenderReviveLeft()));
}

int32_t AxUIPanelFortInfo::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg != kFortButtonClick) return UMR_PASS;
  const auto w = [&](const char* name) { return WarPanelWindow(m_windows, name); };
  if (FortIs(w("FortInfoHideButton"), msg)) {
    FortShow(w("FortInfoContent"), false);
    FortShow(w("FortInfoHideButton"), false);
    FortShow(w("FortInfoShowButton"), true);
  } else if (FortIs(w("FortInfoShowButton"), msg)) {
    FortShow(w("FortInfoContent"), true);
    FortShow(w("FortInfoHideButton"), true);
    FortShow(w("FortInfoShowButton"), false);
  }
  return UMR_HANDLE;
}

// ---- panel 49

void AxUIPanelFortNpcList::OnInit() { LookUpWarPanelWindows(m_windows, kListWindows, std::size(kListWindows)); }

// Unlike the income box, the flag is cleared before the checks, so an Update without the list view
// or the war manager uses the request up and another SetDirty is needed.
void AxUIPanelFortNpcList::Update(float) {
  if (!m_dirty) return;
  m_dirty = false;
  auto* view = dynamic_cast<GeListview*>(WarPanelWindow(m_windows, "HireFortNpcList"));
  const WarManager* war = WarManager::GetInstance();
  if (!view || !war) return;
  view->Clear();
  for (int32_t i = 0; i < war->GetEmployeeCount(); ++i) {
    const std::vector<std::string> row = war->BuildEmployeePostRow(i);
    if (!row.empty()) view->AddRow(row, nullptr, true);
  }
  // The rows are laid out before the scroll position is asked for, since the last first row
  // depends on them. The list ends up scrolled to its end.
  view->UpdateRows();
  view->GetScroll().SetPosition(view->GetLastFirstRow());
}

int32_t AxUIPanelFortNpcList::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg != kFortButtonClick) return UMR_PASS;
  const auto w = [&](const char* name) { return WarPanelWindow(m_windows, name); };
  if (FortIs(w("HireFortNpcListOk"), msg)) {
    auto* view = dynamic_cast<GeListview*>(w("HireFortNpcList"));
    // The post is named by its row in the list. The form closes after the click even when no
    // request could be made.
    if (WarManager* war = WarManager::GetInstance(); war && view) war->HireFortNpc(view->GetSelectedRow());
    ShowForm(GUPSS_HIDE);
  } else if (FortIs(w("HireFortNpcListCancel"), msg) || FortIs(w("HireFortNpcListClose"), msg)) {
    ShowForm(GUPSS_HIDE);
  }
  return UMR_HANDLE;
}

// ---- panel 48

void AxUIPanelHireFortNpc::OnInit() { LookUpWarPanelWindows(m_windows, kHireWindows, std::size(kHireWindows)); }

int32_t AxUIPanelHireFortNpc::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg == kFortButtonClick) {
    if (FortIs(WarPanelWindow(m_windows, "HireFortNpcClose"), msg) || FortIs(WarPanelWindow(m_windows, "HireFortNpcCancel"), msg))
      ShowForm(GUPSS_HIDE);
    return UMR_HANDLE;
  }
  // Activation and scroll messages count as handled here, which the other three panels pass on.
  return msg.Msg == kFortActive || msg.Msg == kFortScrollNotify ? UMR_HANDLE : UMR_PASS;
}
