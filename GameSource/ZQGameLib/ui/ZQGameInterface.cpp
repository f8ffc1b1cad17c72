/*
 * Carries calls from the game code to the panels, boxes, bars and avatar canvases on the screen,
 * and answers the game's questions about them. ZQGameInterface looks its target up inside the call
 * and passes the arguments on; where the lookup gives null, the call does nothing or answers null,
 * false or 0. ZQNPCFuncView and ZQNPCFuncServices serve the NPC functions: one turns dialogue data
 * into quest panel rows, the other picks an action by its text name. InstallGameInterface
 * registers one static object of each, so it has to run before the game can reach the interface
 * through them.
 */
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelDeal.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelFamily.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseBreed.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseRefine.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelShikigami.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseDepot.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelStore.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGMSeeBag.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHelpTip.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelQuest.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelShop.h"
#include "GameSource/ZQGameLib/panels/ZQMailSlotGroups.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/quests/AxNPCFunc.h"
#include "GameSource/ZQGameLib/quests/AxNPCFuncExe.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "ui/hypertext/GuiLVData.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"
#include "GameSource/ZQGameLib/ui/AxAvatarCanvasManager.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelCapitol.h"
#include "GameSource/ZQGameLib/ui/FamilyHookInstall.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHead.h"

namespace {

// The NPC function tree's view: the quest panel's dialogue and confirmation box.
class ZQNPCFuncView final : public AxNPCFuncView {
public:
  // Tests that the quest panel exists, not that its dialog is on the screen.
  bool HasQuestDialog() override { return MainLayerPanel<ZQUIPanelQuest>(AGPT_QUEST) != nullptr; }
  void HideQuestDialog() override { AxSetGamePanelVisible(AGPT_QUEST, GUPSS_HIDE); }
  // Turns the page's lines into dialog rows, one for one and in order, then opens the dialog.
  // WParam becomes the row's kind and LParam its function id, both narrowed to 32 bits. The cells
  // are read by position: 0 for the image, 1 for the name and the style, 3 for the flashing.
  // Whoever changes the column order where the page is filled has to change it here too.
  void ShowQuestDialog(const std::string& text, const GuiLVDataPage& page) override {
    auto* quest = MainLayerPanel<ZQUIPanelQuest>(AGPT_QUEST);
    if (!quest) return;
    std::vector<NpcDialogRow> rows;
    for (const GuiLVDataLine& line : page.m_LineArray) {
      NpcDialogRow row;
      row.kind = int32_t(line.WParam);
      row.funcId = int32_t(line.LParam);
      const auto& cells = line.Cells();
      if (cells.size() > 1) row.name = cells[1].m_Text;
      // Gives an empty string when the line has too few cells or the cell lacks the property, so
      // short lines need no special case. A line of two cells still gets its name, image and
      // style, while the lookup in cell 3 comes back empty and leaves flash false.
      const auto prop = [&](size_t cell, const char* name) {
        if (cell >= cells.size()) return std::string();
        const auto it = cells[cell].m_PropMap.find(name);
        return it == cells[cell].m_PropMap.end() ? std::string() : it->second;
      };
      row.image = prop(0, "Image");
      row.style = prop(1, "Style");
      // The comparison is exact: "True" or "1" would not make the row flash.
      row.flash = prop(3, "LoopPlay") == "true";
      rows.push_back(std::move(row));
    }
    // The view is given no NPC name, so the panel's present name is read and handed back with the
    // new text and rows. The content goes in before ShowDialog, so the dialog opens on the new
    // rows and not on the last ones.
    quest->SetNpcDialog(quest->GetNpcName(), text, rows);
    quest->ShowDialog();
  }
  void ShowConfirm(const std::string& text) override {
    if (auto* quest = MainLayerPanel<ZQUIPanelQuest>(AGPT_QUEST)) {
      // The executor is handed over before the question is asked, so the panel already holds it
      // when an answer can come.
      quest->SetNpcFuncExecutor(GetPendingExecutor());
      quest->AskNpcFunc(text.c_str());
    }
  }
};

// Holds no data of its own. Panels are looked up on each call and not kept, so one that is created
// or destroyed between two calls leaves no stale pointer here. The getters that use dynamic_cast
// give null both for a missing panel and for one of another class, so their callers must test the
// result.
class ZQGameInterface final : public GameInterface {
public:
  void ShowScreenNotice(const char* text, int32_t kind) override { ZQUIManager::ShowScreenNotice(text, kind); }
  void AddChatText(const char* text, int32_t channel) override { ZQUIManager::AddChatText(text, channel); }
  void ShowServerBroadcast(const char* text) override { AxShowServerBroadcastImpl(text); }
  void SetGamePanelVisible(int32_t panel, int32_t mode) override { AxSetGamePanelVisible(panel, mode); }
  ShopPanelAnswers* GetShopPanel() override { return ZQUIManager::GetShopPanel(); }
  StorePanelViews* GetStorePanel() override { return dynamic_cast<AxUIPanelStore*>(ZQUIManager::GetStorePanel()); }
  HorseDepotViews* GetHorseDepotPanel() override { return dynamic_cast<AxUIPanelHorseDepot*>(ZQUIManager::GetHorseDepotPanel()); }
  HorseBreedViews* GetHorseBreedPanel() override {
    return dynamic_cast<AxUIPanelHorseBreed*>(ZQUIManager::GetHorseBreedPanel());
  }
  void ShowHorseRefineResult(const MountRefineAnswer& answer) override {
    if (auto* refine = dynamic_cast<AxUIPanelHorseRefine*>(ZQUIManager::GetHorseRefinePanel()))
      refine->OnRefineResult(answer);
  }
  // The shikigami frame; a companion without a worn soul gem is no shikigami of the frame's.
  void ShowCompanionState(bool hasCompanion, int32_t resId, int32_t state, int64_t soul) override {
    // ApplySync is called even when there is no companion, so the frame hears of a loss as well as
    // a gain. With hasCompanion true but an equipped id of 0 it is told false. The soul value is
    // narrowed from 64 to 32 bits on the way.
    if (auto* panel = dynamic_cast<AxUIPanelShikigami*>(ZQUIManager::GetShikigamiPanel()))
      panel->ApplySync(hasCompanion && AxSKGMGetEquipedId() != 0, resId, state, int32_t(soul));
  }
  void RefreshCompanionExp() override {
    // Follows the rule of ShowCompanionState: without a worn gem the frame's experience is left as
    // it stands.
    if (auto* panel = dynamic_cast<AxUIPanelShikigami*>(ZQUIManager::GetShikigamiPanel()))
      if (AxSKGMGetEquipedId() != 0) panel->UpdateExp();
  }
  void ShowMountFosterResult(int32_t bagPos, int32_t fosterId) override {
    if (ZQUIPanelPlayer* player = ZQUIManager::GetPlayerPanel()) player->PlayTrainEffect(bagPos, fosterId);
  }
  void OpenPlayerPanelAt(int32_t page, int32_t item) override {
    if (ZQUIPanelPlayer* player = ZQUIManager::GetPlayerPanel()) player->OpenAtPage(page, item);
  }
  GMSeeBagView* GetGMSeeBagPanel() override {
    return dynamic_cast<ZQUIPanelGMSeeBag*>(ZQUIManager::GetGMSeeBagPanel());
  }
  void PlayPickMountEffect(const char* image) override {
    if (ZQUIPanelSkill* skill = ZQUIManager::GetSkillPanel()) skill->PlayPickMountEffect(image);
  }
  void PlayPickGoodsEffect(const char* iconPath) override {
    if (ZQUIPanelSkill* skill = ZQUIManager::GetSkillPanel()) skill->PlayPickGoodsEffect(iconPath);
  }
  void ShowGameBroadcast(const char* text) override { AxShowGameBroadcastImpl(text); }
  DealPanelViews* GetDealPanel() override { return ZQUIManager::GetDealPanel(); }
  InstancePanelViews* GetInstancePanelViews() override { return GetInstancePanelViewsOfLayer(); }
  void ShowInstancePanel(int32_t panel, bool show) override { AxShowInstancePanel(panel, show); }
  void SetInstancePanelTime(int32_t panel, int32_t seconds) override { AxSetInstancePanelTime(panel, seconds); }
  void SetInstancePanelValue(int32_t panel, int32_t slot, int32_t value) override {
    AxSetInstancePanelValue(panel, slot, value);
  }
  void SwitchQuestTracePanel(bool big) override {
    if (auto* quest = MainLayerPanel<ZQUIPanelQuest>(AGPT_QUEST)) quest->SwitchTracePanel(big);
  }
  void StepBagSorter() override { AxStepBagSorter(); }
  FamilyPanelView* GetFamilyPanelView() override { return dynamic_cast<ZQUIPanelFamily*>(ZQUIManager::GetFamilyPanel()); }
  // The range test comes before GetPanel, so an id below 0 or from APGT_PANEL_COUNT upwards is
  // answered with false and never reaches the layer. A hidden panel still counts as present;
  // IsGamePanelVisible is the question to ask about showing.
  bool HasGamePanel(int32_t panel) override {
    ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
    return layer && panel >= 0 && panel < APGT_PANEL_COUNT && layer->GetPanel(panel) != nullptr;
  }
  bool IsGamePanelVisible(int32_t panel) override { return AxIsGamePanelVisible(panel); }
  // Either the bar or the transfer screen is enough, so callers need not know which of the two
  // covers the wait.
  bool IsUILoading() override { return ZQUIManager::IsLoadingBarShown() || ZQUIManager::IsLoadingScreenShown(); }
  void ShowDisconnectPrompt() override { ZQUIManager::ShowDisconnectPrompt(); }
  uint32_t ShowMessageBoxById(int32_t index, int32_t kind) override {
    return ZQUIManager::ShowMessageBoxById(index, kind);
  }
  // Goes to the same manager function as ShowMessageBoxById, but names the requester; the shorter
  // form leaves that argument to its default.
  uint32_t ShowMessageBoxByIdFor(int32_t index, int32_t kind, uint32_t requester) override {
    return ZQUIManager::ShowMessageBoxById(index, kind, requester);
  }
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t requester) override {
    return ZQUIManager::ShowMessageBox(text, kind, requester);
  }
  void AnswerMessageBox(uint32_t handle, bool answer) override { ZQUIManager::AnswerMessageBox(handle, answer); }
  void FlashForm(const char* form, bool on) override { ZQUIManager::FlashForm(form, on); }
  void CloseOpenForms() override { ZQUIManager::CloseOpenForms(); }

  int32_t GetCurrentLayer() override { return ZQUIManager::GetCurrentLayer(); }
  bool IsMainLayerCurrent() override { return ZQUIManager::IsMainLayerCurrent(); }
  void ShowLoadingBar(int32_t number, int32_t flag) override { ZQUIManager::ShowLoadingBar(number, flag); }
  void SetLoadingProgress(int32_t from, int32_t to) override { ZQUIManager::SetLoadingProgress(from, to); }
  void DestroyLoadingBar() override { ZQUIManager::DestroyLoadingBar(); }
  void ReturnToLogin() override { ZQUIManager::ReturnToLogin(); }
  void ShowLoginFail(int32_t code, const std::string& detail) override { ZQUIManager::ShowLoginFail(code, detail); }
  bool RefreshRoleList() override { return ZQUIManager::RefreshRoleList(); }
  bool SetRoleName(uint64_t id, const std::string& name) override { return ZQUIManager::SetRoleName(id, name); }

  // As a parameter, options[4] is a plain pointer and the compiler does not check its length, so
  // the caller has to supply four bytes.
  void ShowRevivePrompt(const uint8_t options[4], int32_t value, int32_t seconds) override {
    if (ZQUILayer_Main* layer = ZQUIManager::GetMainLayer()) layer->ShowReviveChoice(options, value, seconds);
  }
  void OpenTransferCountdown(const TRANSFER_REGION_NOTIFY& notice, float seconds) override {
    // The layer gets the address of the caller's notice; no copy is made here, so the notice must
    // stay alive at least for the length of this call.
    if (ZQUILayer_Main* layer = ZQUIManager::GetMainLayer()) layer->ShowTransferCountdown(&notice, seconds);
  }
  void HideTransferCountdown() override {
    if (ZQUILayer_Main* layer = ZQUIManager::GetMainLayer()) layer->HideTransferCountdown();
  }
  // The answer is 0 without a main layer, the same value a caller would see if the layer itself
  // answered 0.
  int32_t HandleLoot(uint8_t kind, int32_t a, int32_t b, uint64_t id) override {
    ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
    return layer ? layer->HandleLoot(kind, a, b, id) : 0;
  }
  // Live() can give null, and then the target is dropped, not kept for later. The title functions
  // further down use Get() instead, which gives a reference and needs no test.
  void SetHeadTarget(uint64_t id, bool force) override {
    if (ZQUIPanelHead* head = ZQUIPanelHead::Live()) head->SetTarget(id, force);
  }
  void HideCastBar() override {
    if (ZQUILayer_Main* layer = ZQUIManager::GetMainLayer()) layer->HideCastBar();
  }
  // Mode 1 sends the repair request directly and works without a shop panel. Any other mode goes
  // through the shop panel and does nothing while there is none. The mode itself is not passed to
  // the panel, so 0 and 2, for example, act alike.
  void RepairItem(uint32_t itemHandle, int32_t mode) override {
    if (mode == 1) {
      RequestRepairEquip(itemHandle, 1);
    } else if (ZQUIPanelShop* shop = ZQUIManager::GetShopPanel()) {
      shop->RepairItem(itemHandle);
    }
  }
  // Points the shop, the quest and the capitol at the same NPC in one call. The shop's NPC is set
  // in two places, on the layer and on the shop panel; updating just one would leave them naming
  // different NPCs. Without a main layer nothing is set, not even on the shop panel.
  void SetPanelsNpc(uint64_t id) override {
    if (ZQUILayer_Main* layer = ZQUIManager::GetMainLayer()) {
      layer->SetShopNpc(id);
      if (ZQUIPanelShop* shop = ZQUIManager::GetShopPanel()) shop->SetNpc(id);
      layer->SetQuestNpc(id);
      layer->SetCapitolNpc(id);
    }
  }
  void SetMiniMapPKRuleClass(int32_t ruleClass) override {
    if (ZQUIPanelMinMap* miniMap = ZQUIManager::GetMinMapPanel()) miniMap->SetPKRule(ruleClass);
  }
  void SetPassportRemind(bool on) override {
    if (ZQUIPanelMinMap* miniMap = ZQUIManager::GetMinMapPanel()) miniMap->FlashPassportButton(on);
  }
  void SetMiniMapToDoTime(const std::string& text) override {
    if (ZQUIPanelMinMap* miniMap = ZQUIManager::GetMinMapPanel()) miniMap->SetToDoTimeText(text);
  }
  void SetMiniMapDelayIndicator(const std::string& image, const std::string& tip) override {
    if (ZQUIPanelMinMap* miniMap = ZQUIManager::GetMinMapPanel()) miniMap->SetNotifyDelay(image, tip);
  }
  void SetQuestTraceText(const std::string& text) override {
    if (auto* quest = MainPanel<ZQUIPanelQuest>(AGPT_QUEST)) quest->SetTraceText(text.c_str());
  }
  void SetQuestTraceButton(bool traceable) override {
    if (auto* list = MainPanel<AxUIPanelQuestList>(AGPT_QUEST_LIST)) list->ShowTraceButtons(traceable);
  }
  void TrackNpcOnList(int32_t pathId) override {
    if (auto* list = MainPanel<ZQUIPanelNpcList>(AGPT_NPCLIST)) list->TrackNpc(pathId);
  }
  void ClearQuestListDescription() override {
    if (auto* list = MainPanel<AxUIPanelQuestList>(AGPT_QUEST_LIST)) list->ClearDescription();
  }
  void OpenQuestListAt(int32_t questId) override {
    if (auto* list = MainPanel<AxUIPanelQuestList>(AGPT_QUEST_LIST)) list->OpenAtQuest(questId);
  }
  // Answers 0 when there is no quest list.
  int32_t GetQuestListSelection() override {
    auto* list = MainPanel<AxUIPanelQuestList>(AGPT_QUEST_LIST);
    return list ? list->GetSelection() : 0;
  }
  void ResetQuestNpcDialog() override {
    if (auto* quest = MainPanel<ZQUIPanelQuest>(AGPT_QUEST)) quest->ResetNpcDialog();
  }
  void SetQuestNpcDialog(const std::string& name, const std::string& text, const std::vector<NpcDialogRow>& rows) override {
    if (auto* quest = MainPanel<ZQUIPanelQuest>(AGPT_QUEST)) quest->SetNpcDialog(name, text, rows);
  }
  void ShowQuestNpcDialog() override {
    if (auto* quest = MainPanel<ZQUIPanelQuest>(AGPT_QUEST)) quest->ShowDialog();
  }
  // The kind picks the question, 4 for a circle quest and 5 for a random one, and `leader` picks
  // between the two methods for it. Kind 5 with leader false ends in AskTeamRandomQuest; a kind
  // other than 4 or 5 asks nothing. The ?: stands as a statement here, so just the chosen call
  // runs.
  void ShowQuestTeamAccept(const std::string& name, int32_t kind, bool leader) override {
    auto* quest = MainPanel<ZQUIPanelQuest>(AGPT_QUEST);
    if (!quest) return;
    if (kind == 4) leader ? quest->AskLeaderTeamCircleQuest(name.c_str()) : quest->AskTeamCircleQuest(name.c_str());
    else if (kind == 5) leader ? quest->AskLeaderTeamRandomQuest(name.c_str()) : quest->AskTeamRandomQuest(name.c_str());
  }
  void SetUnitBubble(uint64_t unitId, const std::string& text, const std::string& style, float seconds,
                     int32_t maxWidth) override {
    ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
    // The bubbles are reached through the layer, so one condition covers both a missing layer and
    // a layer without bubbles; the text is dropped in either case.
    if (AxChatBubble* bubbles = layer ? layer->GetChatBubbles() : nullptr)
      bubbles->SetUnitText(unitId, text, style, seconds, maxWidth);
  }
  void RefreshQuestListPanel() override {
    if (auto* list = MainPanel<AxUIPanelQuestList>(AGPT_QUEST_LIST)) list->Refresh();
  }
  void SetQuestLogCount(int32_t count, int32_t limit) override {
    if (auto* list = MainPanel<AxUIPanelQuestList>(AGPT_QUEST_LIST)) list->SetQuestCount(count, limit);
  }
  void SetWorldMapMarks(const std::vector<WorldMapMark>& marks, int32_t mapId, int32_t kind) override {
    // The two maps are served independently: a missing world map does not keep the marks from the
    // mini-map.
    if (ZQUIPanelWorldMap* worldMap = ZQUIManager::GetWorldMapPanel()) worldMap->SetMapMarks(marks, mapId, kind);
    // The mini-map shows them over its picture while the world map draws none of its own.
    if (ZQUIPanelMinMap* miniMap = ZQUIManager::GetMinMapPanel()) miniMap->SetMapMarks(marks, mapId, kind);
  }

  // Uses the same lookup as the canvas calls below, so false means that those calls would do
  // nothing at the moment.
  bool HasAvatarCanvases() override { return Canvases() != nullptr; }
  void SetManAvatar(const char* window, const AxAppearanceDesc& desc, const GeFigureInfoData& figure) override {
    if (AxAvatarCanvasManager* canvases = Canvases()) canvases->SetManAvatar(window, desc, figure);
  }
  void SetPlayerAppearance(const char* window, const AxAppearanceDesc& desc) override {
    if (AxAvatarCanvasManager* canvases = Canvases()) canvases->SetPlayerAppearance(window, desc);
  }
  void CreateAvatarCanvas(const char* name, const char* distanceProperty, const char* heightProperty, uint32_t window,
                          int32_t animation, bool player) override {
    if (AxAvatarCanvasManager* canvases = Canvases())
      canvases->Create(name, 0, distanceProperty, heightProperty, "", window, animation, player);
  }
  void DestroyAvatarCanvas(const char* name) override {
    if (AxAvatarCanvasManager* canvases = Canvases()) canvases->Destroy(name);
  }
  void InitAvatarCanvas(const char* name, uint64_t unitId) override {
    if (AxAvatarCanvasManager* canvases = Canvases()) canvases->SetPlayerUnit(name, unitId);
  }
  // The id is cast to unsigned, so a negative one wraps: -1 arrives as 4294967295.
  void ShowAvatarCanvasModel(const char* name, int32_t appearanceId, float size) override {
    // -360: the canvas keeps its rotation.
    if (AxAvatarCanvasManager* canvases = Canvases()) canvases->SetAppearance(name, uint32_t(appearanceId), size, -360);
  }
  void ShowAvatarCanvas(const char* name, bool on) override {
    if (AxAvatarCanvasManager* canvases = Canvases()) canvases->SetEnabled(name, on);
  }
  void FlashWindow(uint32_t window, bool on) override { ZQUIManager::FlashWindow(window, on); }
  // Left and right are separate switches. A call sets the one it names and leaves the other alone,
  // so a turn has to be stopped with the same `left` it was started with.
  void TurnAvatarCanvas(const char* name, bool left, bool on) override {
    AxAvatarCanvasManager* canvases = Canvases();
    if (!canvases) return;
    if (left) canvases->SetTurnLeft(name, on);
    else canvases->SetTurnRight(name, on);
  }

  // Milliseconds become seconds, 1500 giving 1.5, and the 64-bit key is passed as two 32-bit
  // halves, the low one first: 0x0000000200000005 goes on as 5 and 2. CompleteIntonate and
  // BreakIntonate split the key the same way. A change to the split or its order has to be made in
  // all three, or the bar would get halves that no longer match those it was started with.
  void BeginIntonate(uint64_t key, uint32_t milliseconds, int32_t spellId) override {
    if (ZQUILayer_Main* main = ZQUIManager::GetMainLayer())
      main->GetIntonateBar().Start(float(milliseconds) / 1000.0f, spellId, uint32_t(key), uint32_t(key >> 32));
  }
  void CompleteIntonate(uint64_t key) override {
    if (ZQUILayer_Main* main = ZQUIManager::GetMainLayer()) main->GetIntonateBar().Complete(uint32_t(key), uint32_t(key >> 32));
  }

  // A cast's cool-down reaches the skill bar's slots of the spell's group.
  void StartSpellCooldown(int32_t spellId, int32_t) override {
    // The second parameter is unnamed and plays no part; the bar works from the spell id alone.
    if (ZQSkillPanelShortcut* bar = GetSkillPanelShortcut()) bar->StartSpellCooldown(spellId);
  }
  void UpdateSpellState(int32_t spellId, int32_t flag) override {
    // Any flag other than 0 counts as true.
    if (ZQSkillPanelShortcut* bar = GetSkillPanelShortcut()) bar->UpdateSpellState(spellId, flag != 0);
  }
  void BreakIntonate(uint64_t key) override {
    if (ZQUILayer_Main* main = ZQUIManager::GetMainLayer()) main->GetIntonateBar().Interrupt(uint32_t(key), uint32_t(key >> 32));
  }

  GeWindow* GetTitleTemplate(int32_t kind, int32_t style) override {
    return ZQUIPanelHead::Get().GetTemplate(kind, style);
  }
  GeWindow* GetTitleContainer() override { return ZQUIPanelHead::Get().GetContainer(); }
  GeGoodsCaption* GetGoodsCaption() override {
    ZQUILayer_Main* main = ZQUIManager::GetMainLayer();
    return main ? main->GetGoodsCaption() : nullptr;
  }

private:
  // The main layer's panel of that id as its class, null while there is none.
  template <class Panel>
  static Panel* MainPanel(int32_t id) {
    // dynamic_cast turns a null pointer into null, so a missing layer, a missing panel and a panel
    // of another class all look the same to the caller, and one test covers them.
    ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
    return layer ? dynamic_cast<Panel*>(layer->GetPanel(id)) : nullptr;
  }
  // The current layer's canvases; none while no layer is current.
  static AxAvatarCanvasManager* Canvases() {
    // Layer numbers from 0 up count as current. At a negative one the manager is not asked for its
    // canvases at all.
    return ZQUIManager::GetCurrentLayer() >= 0 ? ZQUIManager::GetAvatarCanvasManager() : nullptr;
  }
};

// The NPC functions' operations that open main-layer panels; the rest are traced.
class ZQNPCFuncServices final : public AxNPCFuncServices {
public:
  // Compares the operation's name from top to bottom, and a branch that matches returns. What no
  // branch takes reaches the base class at the end. That includes a known name whose target is
  // missing, such as "ShopPanel::RequestShop" without a shop panel, and one that needs an argument
  // when count is 0. A null operation is treated as an empty name.
  void Call(const char* operation, const int64_t* args, int32_t count) override {
    const std::string name = operation ? operation : "";
    if (name == "StorePanel::OpenWarehouse") {
      AxUIPanelStore::OpenWarehouse();
      return;
    }
    // Returning the call is allowed because it is void like this method. The same holds for the
    // returns below: giving one of those methods a result would stop this from compiling.
    if (name == "InstancePanel::AskLeave") return AxAskInstanceLeave();
    if (name == "CapitolPanel::ShowWithFunc" || name == "CapitolPanel::SetFunc") {
      // Both names set the capitol's id and the NPC being talked to. ShowWithFunc then opens the
      // invite form, last, so that the form finds both values in place. With no arguments the
      // panel is left untouched.
      auto* capitol = MainLayerPanel<AxUIPanelCapitol>(AxUIPanelCapitol::kPanelId);
      if (capitol && count > 0) {
        capitol->SetCapitolId(uint32_t(args[0]));
        capitol->SetTalkNpc(GetTalkNpc());
        if (name == "CapitolPanel::ShowWithFunc") capitol->ShowInviteForm(true);
      }
      // Unlike the other branches, this one passes the call on to the base class as well, whether
      // or not the panel was there.
      AxNPCFuncServices::Call(operation, args, count);
      return;
    }
    if (ZQUIPanelShop* shop = ZQUIManager::GetShopPanel()) {
      // The count is tested before args[0] is read, since an operation may come without arguments.
      if (name == "ShopPanel::SetShopId" && count > 0) return shop->SetShopId(uint32_t(args[0]));
      if (name == "ShopPanel::RequestShop") return shop->RequestOpen();
      if (name == "ShopPanel::RepairMode") {
        shop->EnterSoulRepairMode();
        return;
      }
    }
    // The family's pages open through the family system, which checks and then runs the panel's step.
    if (FamilySystem* family = GetFamilySystem()) {
      // The five page names need no arguments; the building level-up below them reads args[0],
      // which is why it alone in this block tests the count.
      if (name == "FamilyPanel::CreatePage") return family->OpenCreateFamily();
      if (name == "FamilyPanel::CreateSmallPage") return family->OpenCreateFamilySName();
      if (name == "FamilyPanel::LevelupPage") return family->OpenFamilyLevelup();
      if (name == "FamilyPanel::DismissPage") return family->OpenDismissFamily();
      if (name == "FamilyPanel::LeavePage") return family->OpenLeaveFamily();
      if (name == "FamilySystem::RequestBuildingLevelup" && count > 0)
        return family->OpenBuildingLevelUp(int32_t(args[0]));
    }
    // What follows the prefix is the box's text: "MessageBox:Hello" matches in its first 11
    // characters and shows "Hello" with MBT_YES and requester 0. A name shorter than the prefix
    // compares unequal. A name that is just the prefix gives an empty text, since substr accepts a
    // start equal to the length.
    static const std::string kBox = "MessageBox:";
    if (name.compare(0, kBox.size(), kBox) == 0) {
      ZQUIManager::ShowMessageBox(name.substr(kBox.size()).c_str(), MBT_YES, 0);
      return;
    }
    AxNPCFuncServices::Call(operation, args, count);
  }
  // The first two names ask whether a panel exists, not whether it is open. The family ones go to
  // static functions of FamilySystem, so no instance is needed as it is in Call. Names not known
  // here, and null as an empty name, are left to the base class.
  bool Has(const char* what) override {
    const std::string name = what ? what : "";
    if (name == "ShopPanel") return ZQUIManager::GetShopPanel() != nullptr;
    if (name == "InstancePanel") return GetMainLayerPanel(APGT_INSTANCE_INFO) != nullptr;
    if (name == "Family") return FamilySystem::HasFamily() != 0;
    if (name == "FamilyOrdinaryMember") return FamilySystem::IsNormalMember();
    return AxNPCFuncServices::Has(what);
  }
};

}  // namespace

void InstallGameInterface() {
  // Static because SetGameInterface is given its address, which has to stay valid after this
  // function returns; the two NPC objects below are static for the same reason. A second call
  // would register the same objects again, not new ones.
  static ZQGameInterface answer;
  SetGameInterface(&answer);
  InstallTeamPanelHooks();
  InstallSocialPanelHooks();
  InstallOtherPlayerInfoHooks();
  InstallFamilyWorldHooks();
  InstallMailSlotGroups();
  static ZQNPCFuncView npcFuncs;
  SetNPCFuncView(&npcFuncs);
  // A finder is registered instead of a panel pointer, so the layer is looked up at the time of
  // asking. It can be installed before there is a main layer and gives null until then.
  ZQUIPanelGoods::SetGamePanelFinder([](int32_t id) -> GeUIPanel* {
    ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
    return layer ? layer->GetPanel(id) : nullptr;
  });
  static ZQNPCFuncServices npcServices;
  SetNPCFuncServices(&npcServices);
  // Reads the hooks as they are, changes one and writes the whole set back. Starting from an empty
  // NpcTalkHooks would wipe out the hooks set elsewhere.
  NpcTalkHooks talk = GetNpcTalkHooks();
  talk.hideNpcPanels = &GeUINPCPanel::CloseAll;
  SetNpcTalkHooks(talk);
  // Also a lookup at the time of asking, so a help tip panel that is made later is still found.
  SetHelpTipPanelFinder([] { return MainLayerPanel<ZQUIPanelHelpTip>(APGT_HELP_TIP); });
}
