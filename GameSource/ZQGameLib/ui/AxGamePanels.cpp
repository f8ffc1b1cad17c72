#include "GameSource/ZQGameLib/ui/AxGamePanels.h"

#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelInstance.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/systems/AxOtherPlayerInfo.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"

namespace {
AxTeamPanelViews g_teamViews;

// The handlers' calls reach the main layer's panels 36 and 55 when they are there.
class LayerInstanceViews : public InstancePanelViews {
public:
  void ShowQszCounter(int32_t current, int32_t maximum) override {
    if (auto* qsz = MainLayerPanel<AxUIPanelInstanceQSZInfo>(APGT_INSTANCE_QSZ_INFO)) qsz->SetProgress(current, maximum);
  }
  void RefreshTower() override {
    if (auto* tower = Tower()) tower->Refresh();
  }
  void ShowTowerStart(int32_t level, int32_t normalEntries, int32_t goodsEntries, int64_t seconds,
                      bool secondLayout) override {
    if (auto* tower = Tower()) tower->ShowStart(level, normalEntries, goodsEntries, seconds, secondLayout);
  }
  void ShowTowerLevel(int32_t level, bool full, int64_t seconds) override {
    if (auto* tower = Tower()) tower->ShowLevel(level, full, seconds);
  }
  void ShowTowerResult(int32_t level, int64_t useSeconds, int32_t hpPercent) override {
    if (auto* tower = Tower()) tower->ShowResult(level, useSeconds, hpPercent);
  }

private:
  static AxUIPanelInstanceTTT* Tower() { return MainLayerPanel<AxUIPanelInstanceTTT>(APGT_TTT_INSTNACE); }
};
LayerInstanceViews g_instanceViews;
}  // namespace

GeUIPanel* GetMainLayerPanel(int32_t id) {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  return layer ? layer->GetPanel(id) : nullptr;
}

void AxSetGamePanelVisible(int32_t panel, int32_t mode) {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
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
  if (ZQUIPanelGoods* bag = ZQUIPanelGoods::Get()) bag->ContinueArrange();
}

InstancePanelViews* GetInstancePanelViewsOfLayer() { return ZQUIManager::GetMainLayer() ? &g_instanceViews : nullptr; }

// The main layer's team window, null without one.
static ZQUIPanelTeamList* TeamListOfLayer() {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  return layer ? dynamic_cast<ZQUIPanelTeamList*>(layer->GetPanel(APGT_TEAM_LIST)) : nullptr;
}

AxTeamPanelViews* GetTeamPanelViews() { return ZQUIManager::GetMainLayer() ? &g_teamViews : nullptr; }

bool IsHeadPanelForm(const char* form) {
  if (!form) return false;
  if (std::strcmp(form, "PlayerHeadForm") == 0) return true;
  return std::strncmp(form, "TeammateHead", 12) == 0 && form[12] >= '1' && form[12] <= '4' &&
         std::strcmp(form + 13, "Form") == 0;
}

void ResetGamePanels() {
  g_teamViews = AxTeamPanelViews();
}

void InstallTeamPanelHooks() {
  SetPKModePanelHook([](int32_t mode) {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) views->headPkMode = mode;
  });
  TeamWorldHooks hooks = GetTeamWorldHooks();
  hooks.setPanelVisible = &AxSetGamePanelVisible;
  hooks.placeLeaderMark = [](const char* form) -> int32_t {
    AxTeamPanelViews* views = GetTeamPanelViews();
    if (!views) return -1;
    if (!form) {
      views->leaderMarkForm.clear();
      return 1;
    }
    if (!IsHeadPanelForm(form)) return 0;
    views->leaderMarkForm = form;
    return 1;
  };
  hooks.pendingTeamMessages = [] {
    const AxTeamPanelViews* views = GetTeamPanelViews();
    if (!views) return -1;
    if (const ZQUIPanelTeamMsg* panel = ZQUIPanelTeamMsg::Get()) return panel->GetPendingCount();
    return views->pendingTeamMessages;
  };
  hooks.clearTeamMessages = [] {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) {
      views->pendingTeamMessages = 0;
      views->teamMessages.clear();
      if (ZQUIPanelTeamMsg* panel = ZQUIPanelTeamMsg::Get()) panel->ClearRequests(true);
    }
  };
  hooks.teamListSetSelfLead = [](bool selfLeads) {
    AxTeamPanelViews* views = GetTeamPanelViews();
    if (views) views->teamListSelfLeads = selfLeads;
    if (views)
      if (ZQUIPanelTeamList* list = ZQUIPanelTeamList::Get()) list->SetLeaderIcon(selfLeads);
    return views != nullptr;
  };
  hooks.teamListSetFollowOff = [] {
    AxTeamPanelViews* views = GetTeamPanelViews();
    if (views) views->teamListFollowOn = false;
    if (views)
      if (ZQUIPanelTeamList* list = ZQUIPanelTeamList::Get()) list->SetFollowChecked(false);
    return views != nullptr;
  };
  hooks.teamListShowOwnTeam = [] {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) ++views->teamListOwnTeamShows;
    if (ZQUIPanelTeamList* list = TeamListOfLayer()) {
      list->SetMode(1);
      list->RefreshList(false);
    }
  };
  hooks.teamListRefreshMembers = [] {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) ++views->teamListMemberRefreshes;
    if (ZQUIPanelTeamList* list = TeamListOfLayer()) list->RefreshList(false);
  };
  hooks.teamListRefreshTeamPage = [] {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) ++views->teamListTeamPageRefreshes;
    if (ZQUIPanelTeamList* list = TeamListOfLayer()) list->Join().Refresh(false);
  };
  hooks.hideTeammateHeads = [] {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) ++views->teammateHeadHides;
    AxSetGamePanelVisible(AXGM_PANEL_TEAMMATE_HEADS, GUPSS_HIDE);
  };
  hooks.flashForm = &ZQUIManager::FlashForm;
  hooks.hasMainLayer = [] { return ZQUIManager::GetMainLayer() != nullptr; };
  hooks.addTeamMessage = [](uint64_t fromId, const char* text, int32_t kind, const void* record, size_t size,
                            int32_t countdown) {
    AxTeamPanelViews* views = GetTeamPanelViews();
    if (!views) return;
    // The request panel asks it; without one the question is only recorded.
    if (ZQUIPanelTeamMsg* panel = ZQUIPanelTeamMsg::Get()) return panel->AddRequest(fromId, text, kind, record, size, countdown);
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    views->teamMessages.push_back({fromId, text ? text : "", kind, std::vector<uint8_t>(bytes, bytes + size), countdown});
    ++views->pendingTeamMessages;
  };
  hooks.teamListSetInspectName = [](const char* name) {
    AxTeamPanelViews* views = GetTeamPanelViews();
    if (views) views->teamListInspectName = name ? name : "";
    if (ZQUIPanelTeamList* list = views ? TeamListOfLayer() : nullptr) {
      list->SetFromInvitation(0);
      list->SetLookedAtName(name ? name : "");
    }
    return views != nullptr;
  };
  hooks.teamListShowInspectedTeam = [] {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) ++views->teamListInspectedShows;
    if (ZQUIPanelTeamList* list = TeamListOfLayer()) {
      list->SetMode(0);
      list->RefreshList(false);
    }
  };
  hooks.teamListSetFollow = [](bool on) {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) views->teamListFollowOn = on;
    if (ZQUIPanelTeamList* list = TeamListOfLayer()) list->SetFollowChecked(on);
  };
  hooks.teamListSetOwnFollow = [](bool on) {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) views->teamListOwnFollow = on;
    if (ZQUIPanelTeamList* list = TeamListOfLayer()) list->ShowFollowStatus(on);
  };
  hooks.teamListUpdate = [](float seconds) {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) views->teamListSeconds += seconds;
    if (ZQUIPanelTeamList* list = TeamListOfLayer()) list->Tick();
  };
  hooks.showScreenNotice = [](const char* text, int32_t kind) { ZQUIManager::ShowScreenNotice(text, kind); };
  hooks.platformPageExists = [] { return GetTeamPanelViews() != nullptr; };
  hooks.platformPageShown = [] {
    const AxTeamPanelViews* views = GetTeamPanelViews();
    if (ZQUIPanelTeamList* list = views ? TeamListOfLayer() : nullptr) {
      GeWindow* page = list->Control(ZQUIPanelTeamList::kTableBg);
      return page && page->IsVisible(true);
    }
    return views && views->platformPageShown;
  };
  hooks.platformShowView = [](int32_t view) {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) views->platformView = view;
    if (ZQUIPanelTeamList* list = TeamListOfLayer()) {
      ZQUIPanelTeamPlatform& tab = list->Platform();
      if (view == kTeamPlatformWaiting) tab.ShowWaiting();
      else if (view == kTeamPlatformPenalty) tab.SetPunished();
      else tab.ClearPunished();
    }
  };
  hooks.platformShowConfirm = [](const char* first, const char* second, int32_t remaining) {
    AxTeamPanelViews* views = GetTeamPanelViews();
    if (!views) return;
    views->platformConfirmShown = true;
    views->platformConfirmFirst = first ? first : "";
    views->platformConfirmSecond = second ? second : "";
    views->platformCountdown = remaining;
    if (ZQUIPanelTeamList* list = TeamListOfLayer()) {
      ZQUIPanelTeamPlatform& tab = list->Platform();
      tab.SetConfirmTarget(first);
      tab.SetConfirmReward(second);
      tab.SetConfirmCount(remaining);
      tab.ShowConfirm();
    }
  };
  hooks.platformSetCountdown = [](int32_t remaining) {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) views->platformCountdown = remaining;
    if (ZQUIPanelTeamList* list = TeamListOfLayer()) list->Platform().SetConfirmCount(remaining);
  };
  hooks.platformHideConfirm = [] {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) views->platformConfirmShown = false;
    if (ZQUIPanelTeamList* list = TeamListOfLayer()) list->Platform().HideConfirm();
  };
  hooks.platformSetUsable = [](bool usable, const char* reason) {
    AxTeamPanelViews* views = GetTeamPanelViews();
    if (!views) return;
    views->platformUsable = usable;
    views->platformReason = reason ? reason : "";
    if (ZQUIPanelTeamList* list = TeamListOfLayer()) list->Platform().SetState(usable, reason);
  };
  hooks.headPanelExists = [] { return GetTeamPanelViews() != nullptr; };
  hooks.agreementShow = [](int32_t members, const bool* marks, int32_t remaining) {
    AxTeamPanelViews* views = GetTeamPanelViews();
    if (!views) return;
    views->agreementShown = true;
    views->agreementMarks.assign(marks, marks + (members > 0 ? members : 0));
    views->agreementCountdown = remaining;
  };
  hooks.agreementSetMark = [](int32_t index, bool on) {
    AxTeamPanelViews* views = GetTeamPanelViews();
    if (!views || index < 0) return;
    if (size_t(index) >= views->agreementMarks.size()) views->agreementMarks.resize(size_t(index) + 1);
    views->agreementMarks[size_t(index)] = on;
  };
  hooks.agreementSetCountdown = [](int32_t remaining) {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) views->agreementCountdown = remaining;
  };
  hooks.agreementHide = [] {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) views->agreementShown = false;
  };
  SetTeamWorldHooks(hooks);
}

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
  hooks.refreshTitlePage = [] {
    if (AxTeamPanelViews* views = GetTeamPanelViews()) ++views->titlePageRefreshes;
    if (ZQUIPanelPlayer* sheet = ZQUIPanelPlayer::Get()) sheet->RefreshTitleList();
  };
  SetSocialWorldHooks(hooks);
}
