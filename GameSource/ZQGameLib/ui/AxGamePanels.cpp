/*
 * Connects the game systems to the main layer's panels. Lookups by panel id ask ZQUIManager for
 * the layer on each call, so a missing layer or an empty slot turns a request into a no-op or a
 * plain false, null or code result. The Install functions fill tables of callbacks for the team,
 * social and inspect systems; the callbacks look up their panel when they run, so installing may
 * come before the panels are made. The two view objects have static storage and are handed out by
 * pointer only while the main layer exists.
 */
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelInstance.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHead.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeamHead.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/systems/AxOtherPlayerInfo.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {
// ResetGamePanels overwrites this object in place, so a pointer from GetHeadPanelViews stays valid
// across a new main layer and just sees its count back at 0.
AxHeadPanelViews g_headViews;

// The handlers' calls reach the main layer's panels 36 and 55 when they are there.
class LayerInstanceViews : public InstancePanelViews {
public:
  void ShowQszCounter(int32_t current, int32_t maximum) override {
    if (auto* qsz = MainLayerPanel<AxUIPanelInstanceQSZInfo>(APGT_INSTANCE_QSZ_INFO)) qsz->SetProgress(current, maximum);
  }
  void HideTower() override {
    if (auto* tower = Tower()) tower->HideAll();
  }
  // The old time and old HP loss are passed on only when history is true; the challenge variant
  // drops both.
  void ShowTowerSuccess(bool history, int32_t floor, int32_t time, int32_t oldTime, int32_t hpLoss, int32_t oldHpLoss,
                        int32_t countdown) override {
    AxUIPanelInstanceTTT* tower = Tower();
    if (!tower) return;
    if (history) tower->ShowHistorySuccess(floor, time, oldTime, hpLoss, oldHpLoss, countdown);
    else tower->ShowChallengeSuccess(floor, time, hpLoss, countdown);
  }
  // When finished is true, time and hpLoss are passed on and firstTitle is ignored; when it is
  // false, firstTitle is passed on and the other two are ignored.
  void ShowTowerFloorDone(bool finished, int32_t floor, int32_t time, int32_t hpLoss, bool firstTitle,
                          int32_t countdown) override {
    AxUIPanelInstanceTTT* tower = Tower();
    if (!tower) return;
    if (finished) tower->ShowChallengeFinish(floor, time, hpLoss, countdown);
    else tower->ShowCannotEnterNext(floor, firstTitle, countdown);
  }
  void ShowTowerFail(int32_t bossHp, int32_t oldBossHp, int32_t countdown, bool retryAllowed, int64_t cost) override {
    if (auto* tower = Tower()) tower->ShowChallengeFail(bossHp, oldBossHp, countdown, retryAllowed, cost);
  }

private:
  static AxUIPanelInstanceTTT* Tower() { return MainLayerPanel<AxUIPanelInstanceTTT>(APGT_TTT_INSTNACE); }
};
// Holds no data of its own, so one object serves every main layer and ResetGamePanels has nothing
// to clear here.
LayerInstanceViews g_instanceViews;
}  // namespace

// MainLayerPanel casts this result with dynamic_cast, which keeps null as null, so its callers
// need a single test for no layer, an empty slot and a panel of another class.
GeUIPanel* GetMainLayerPanel(int32_t id) {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  return layer ? layer->GetPanel(id) : nullptr;
}

void AxSetGamePanelVisible(int32_t panel, int32_t mode) {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  // The count is an exclusive bound: with ids 0 to 76, id 76 passes and 77 is refused before the
  // layer is asked.
  if (!layer || panel < 0 || panel >= APGT_PANEL_COUNT) return;
  // An empty slot, or a panel without forms, changes nothing.
  if (GeUIPanel* slot = layer->GetPanel(panel)) slot->ShowForm(GeUIPanelStateSwitch(mode));
}

void AxSwitchFormById(int32_t panel, int32_t state) { AxSetGamePanelVisible(panel, state); }

bool AxIsGamePanelVisible(int32_t panel) {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  GeUIPanel* slot = layer ? layer->GetPanel(panel) : nullptr;
  return slot && slot->IsMainFormVisible();
}

void AxStepBagSorter() {
  if (!ZQUIManager::GetMainLayer()) return;
  if (ZQUIPanelGoods* bag = ZQUIManager::GetGoodsPanel()) bag->ContinueArrange();
}

InstancePanelViews* GetInstancePanelViewsOfLayer() { return ZQUIManager::GetMainLayer() ? &g_instanceViews : nullptr; }

// Maps to an explicit show or hide, not the toggle, so repeating a call with the same value does
// not flip the panel.
void AxShowInstancePanel(int32_t panel, bool show) { AxSetGamePanelVisible(panel, show ? GUPSS_SHOW : GUPSS_HIDE); }

void AxSetInstancePanelTime(int32_t panel, int32_t seconds) {
  // Only these three ids are taken as instance info panels. The seconds are set before the text is
  // updated, so the display follows the new value without waiting for a later update.
  if (panel != APGT_INSTANCE_INFO && panel != APGT_INSTANCE_POINT_INFO && panel != APGT_INSTANCE_QSZ_INFO) return;
  if (auto* info = MainLayerPanel<AxUIPanelInstanceInfo>(panel)) {
    info->SetRemainingSeconds(seconds);
    info->UpdateTimerText();
  }
}

void AxSetInstancePanelValue(int32_t panel, int32_t, int32_t value) {
  if (panel != APGT_INSTANCE_INFO && panel != APGT_INSTANCE_POINT_INFO && panel != APGT_INSTANCE_QSZ_INFO) return;
  if (auto* info = MainLayerPanel<AxUIPanelInstanceInfo>(panel)) info->SetPoint(value);
}

void AxAskInstanceLeave() {
  if (auto* info = MainLayerPanel<AxUIPanelInstanceInfo>(APGT_INSTANCE_INFO)) info->AskLeave();
}

AxHeadPanelViews* GetHeadPanelViews() { return ZQUIManager::GetMainLayer() ? &g_headViews : nullptr; }

// The prefix is 12 characters long, so form[12] must be the digit and the rest exactly "Form":
// "TeammateHead3Form" passes, while "TeammateHead5Form" fails on the digit and
// "TeammateHead12Form" on its tail "2Form". A name that ends right after the prefix has its
// terminator at form[12], fails the digit test and is not read further.
bool IsHeadPanelForm(const char* form) {
  if (!form) return false;
  if (std::strcmp(form, "PlayerHeadForm") == 0) return true;
  return std::strncmp(form, "TeammateHead", 12) == 0 && form[12] >= '1' && form[12] <= '4' &&
         std::strcmp(form + 13, "Form") == 0;
}

void ResetGamePanels() {
  g_headViews = AxHeadPanelViews();
}

// The team window and the request panel as they live (null before they are made).
static ZQUIPanelTeamList* TeamList() { return ZQUIPanelTeamList::Get(); }
static ZQUIPanelTeamMsg* TeamMsg() { return ZQUIPanelTeamMsg::Get(); }

void InstallTeamPanelHooks() {
  SetPKModePanelHook([](int32_t mode) {
    if (ZQUIPanelHead* head = ZQUIPanelHead::Live()) head->ShowPkMode(mode);
  });
  // Starts from a copy of the current table so that hooks set by others survive; the changes take
  // effect only when SetTeamWorldHooks writes the copy back at the end.
  TeamWorldHooks hooks = GetTeamWorldHooks();
  hooks.setPanelVisible = &AxSetGamePanelVisible;
  // Returns -1 without the main layer, 0 for a name that is not a head form, and 1 otherwise. A
  // null form hides the mark. The 1 is also returned when the head panel or the UI module is
  // absent, so it means the request was accepted, not that a mark was drawn.
  hooks.placeLeaderMark = [](const char* form) -> int32_t {
    if (!ZQUIManager::GetMainLayer()) return -1;
    ZQUIPanelHead* head = ZQUIPanelHead::Live();
    if (!form) {
      if (head) head->ShowLeaderMark(nullptr, false);
      return 1;
    }
    if (!IsHeadPanelForm(form)) return 0;
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    if (head && ui) head->ShowLeaderMark(ui->FindWindow(form, ""), true);
    return 1;
  };
  // A live request panel answers with its own count. Without one, 0 means the layer exists but
  // nothing is pending, and -1 means there is no layer to ask.
  hooks.pendingTeamMessages = [] {
    if (const ZQUIPanelTeamMsg* panel = TeamMsg()) return panel->GetPendingCount();
    return ZQUIManager::GetMainLayer() ? 0 : -1;
  };
  hooks.clearTeamMessages = [] {
    if (ZQUIPanelTeamMsg* panel = TeamMsg()) panel->ClearRequests(true);
  };
  // The result tells the caller whether a team window was there to take the change, not what the
  // icon now shows.
  hooks.teamListSetSelfLead = [](bool selfLeads) {
    ZQUIPanelTeamList* list = TeamList();
    if (list) list->SetLeaderIcon(selfLeads);
    return list != nullptr;
  };
  hooks.teamListSetFollowOff = [] {
    ZQUIPanelTeamList* list = TeamList();
    if (list) list->SetFollowChecked(false);
    return list != nullptr;
  };
  // Mode 1 is the player's own team and mode 0, used by teamListShowInspectedTeam, an inspected
  // one. The mode is set first so that the refresh runs under it.
  hooks.teamListShowOwnTeam = [] {
    if (ZQUIPanelTeamList* list = TeamList()) {
      list->SetMode(1);
      list->RefreshList(false);
    }
  };
  hooks.teamListRefreshMembers = [] {
    if (ZQUIPanelTeamList* list = TeamList()) list->RefreshList(false);
  };
  hooks.teamListRefreshTeamPage = [] {
    if (ZQUIPanelTeamList* list = TeamList()) list->Join().Refresh(false);
  };
  // The panel is hidden even when no live heads object was there to refresh.
  hooks.hideTeammateHeads = [] {
    if (ZQUIPanelTeamHead* heads = ZQUIPanelTeamHead::Live()) heads->RefreshHeads(-1);
    AxSetGamePanelVisible(AXGM_PANEL_TEAMMATE_HEADS, GUPSS_HIDE);
  };
  hooks.refreshTeammateHeads = [](int32_t from) {
    if (ZQUIPanelTeamHead* heads = ZQUIPanelTeamHead::Live()) heads->RefreshHeads(from);
  };
  hooks.flashForm = &ZQUIManager::FlashForm;
  // The team window is reached through its own Get, not through the layer, so either one existing
  // counts as an interface to update.
  hooks.hasMainLayer = [] { return ZQUIManager::GetMainLayer() != nullptr || TeamList() != nullptr; };
  hooks.addTeamMessage = [](uint64_t fromId, const char* text, int32_t kind, const void* record, size_t size,
                            int32_t countdown) {
    if (ZQUIPanelTeamMsg* panel = TeamMsg()) panel->AddRequest(fromId, text, kind, record, size, countdown);
  };
  // The invitation mark is reset to 0 before the name is set, and a null name becomes an empty
  // one.
  hooks.teamListSetInspectName = [](const char* name) {
    ZQUIPanelTeamList* list = TeamList();
    if (list) {
      list->SetFromInvitation(0);
      list->SetLookedAtName(name ? name : "");
    }
    return list != nullptr;
  };
  hooks.teamListShowInspectedTeam = [] {
    if (ZQUIPanelTeamList* list = TeamList()) {
      list->SetMode(0);
      list->RefreshList(false);
    }
  };
  hooks.teamListSetFollow = [](bool on) {
    if (ZQUIPanelTeamList* list = TeamList()) list->SetFollowChecked(on);
  };
  hooks.teamListSetOwnFollow = [](bool on) {
    if (ZQUIPanelTeamList* list = TeamList()) list->ShowFollowStatus(on);
  };
  hooks.teamListUpdate = [](float) {
    if (ZQUIPanelTeamList* list = TeamList()) list->Tick();
  };
  hooks.showScreenNotice = [](const char* text, int32_t kind) { ZQUIManager::ShowScreenNotice(text, kind); };
  // The main layer makes the team window with it.
  hooks.platformPageExists = [] { return ZQUIManager::GetMainLayer() != nullptr || TeamList() != nullptr; };
  // False when the team window or its background control is missing, as well as when the control
  // is not visible.
  hooks.platformPageShown = [] {
    ZQUIPanelTeamList* list = TeamList();
    GeWindow* page = list ? list->Control(ZQUIPanelTeamList::kTableBg) : nullptr;
    return page && page->IsVisible(true);
  };
  // Any view other than waiting and penalty ends in ClearPunished, so a newly added view value
  // lands there until it gets its own branch.
  hooks.platformShowView = [](int32_t view) {
    if (ZQUIPanelTeamList* list = TeamList()) {
      ZQUIPanelTeamPlatform& tab = list->Platform();
      if (view == kTeamPlatformWaiting) tab.ShowWaiting();
      else if (view == kTeamPlatformPenalty) tab.SetPunished();
      else tab.ClearPunished();
    }
  };
  // Target, reward and count are set before ShowConfirm, so the page opens already filled.
  hooks.platformShowConfirm = [](const char* first, const char* second, int32_t remaining) {
    if (ZQUIPanelTeamList* list = TeamList()) {
      ZQUIPanelTeamPlatform& tab = list->Platform();
      tab.SetConfirmTarget(first);
      tab.SetConfirmReward(second);
      tab.SetConfirmCount(remaining);
      tab.ShowConfirm();
    }
  };
  hooks.platformSetCountdown = [](int32_t remaining) {
    if (ZQUIPanelTeamList* list = TeamList()) list->Platform().SetConfirmCount(remaining);
  };
  hooks.platformHideConfirm = [] {
    if (ZQUIPanelTeamList* list = TeamList()) list->Platform().HideConfirm();
  };
  hooks.platformSetUsable = [](bool usable, const char* reason) {
    if (ZQUIPanelTeamList* list = TeamList()) list->Platform().SetState(usable, reason);
  };
  hooks.headPanelExists = [] { return ZQUIManager::GetMainLayer() != nullptr; };
  // With marks given, the array must hold at least members entries: for 3 members, indices 0 to 2
  // are read. With null marks the total and the countdown are still set, but no agreement mark is
  // touched.
  hooks.agreementShow = [](int32_t members, const bool* marks, int32_t remaining) {
    if (ZQUIPanelTeamHead* heads = ZQUIPanelTeamHead::Live()) {
      heads->ShowPlatformState();
      heads->SetPlatformTotal(members);
      heads->SetPlatformStateCount(remaining);
      for (int32_t i = 0; marks && i < members; ++i) heads->SetPlatformAgreement(i, marks[i]);
    }
  };
  hooks.agreementSetMark = [](int32_t index, bool on) {
    if (ZQUIPanelTeamHead* heads = ZQUIPanelTeamHead::Live()) heads->SetPlatformAgreement(index, on);
  };
  hooks.agreementSetCountdown = [](int32_t remaining) {
    if (ZQUIPanelTeamHead* heads = ZQUIPanelTeamHead::Live()) heads->SetPlatformStateCount(remaining);
  };
  hooks.agreementHide = [] {
    if (ZQUIPanelTeamHead* heads = ZQUIPanelTeamHead::Live()) heads->HidePlatformState();
  };
  SetTeamWorldHooks(hooks);
}

// Unlike the team and social installers, this one starts from a default table, so hooks set
// earlier are replaced, not kept.
void InstallOtherPlayerInfoHooks() {
  OtherPlayerInfoHooks hooks;
  hooks.showError = [](int32_t code) { ShowGameErrorInfoNoArgs(-1, code); };
  hooks.openOwnPage = [](int32_t page, int32_t item) { ZQUIPanelPlayer::OpenLive(page, item); };
  hooks.showAvatar = [](const char* window, const GeBaseInfoData& base, const GeFigureInfoData& figure) {
    GetGameInterface().SetManAvatar(window, BuildAppearanceFromRecords(&base, &figure), figure);
  };
  SetOtherPlayerInfoHooks(hooks);
}

void InstallSocialPanelHooks() {
  SocialWorldHooks hooks = GetSocialWorldHooks();
  // The refresh is counted only while the main layer exists; the title list is refreshed whenever
  // the player panel is there, independently of that count.
  hooks.refreshTitlePage = [] {
    if (AxHeadPanelViews* views = GetHeadPanelViews()) ++views->titlePageRefreshes;
    if (ZQUIPanelPlayer* sheet = ZQUIManager::GetPlayerPanel()) sheet->RefreshTitleList();
  };
  SetSocialWorldHooks(hooks);
}
