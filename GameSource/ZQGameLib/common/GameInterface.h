// The game's interface as the floors below it see it: notices and boxes, the login and selection
// layers, the main layer's prompts and panels, the avatar canvases, the cast bar and the unit
// titles' template windows. The interface floor installs its answer (ui/ZQGameInterface.h,
// InstallGameInterface, at game creation); until then every call does nothing and every question
// answers "none". Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/GeTypes.h"

struct AxAppearanceDesc;
struct tagTRANSFER_REGION_NOTIFY;
class GeFigureInfoData;
class GeInfoDataBase;
class GeWindow;
class GeGoodsCaption;

// One world-map mark: where, which kind (the map's filter shows or hides kinds), the window order
// of the rich-text window that shows it and that window's text.
// One row of the NPC dialogue: a quest (or an offered group) with its image, status and style.
inline constexpr int32_t kNpcFuncRowKind = 15;

struct NpcDialogRow {
  int32_t questId = 0;
  int32_t groupId = 0;
  int32_t statusCode = 0;
  std::string name;
  std::string image;
  std::string status;
  std::string style;
  // A function row (kind 15): its function id and whether it flashes.
  int32_t kind = 0;
  int32_t funcId = 0;
  bool flash = false;
};

struct WorldMapMark {
  static constexpr size_t kTextSize = 256;
  float x = 0.0f;
  float y = 0.0f;
  int32_t kind = 0;
  int32_t order = 0;
  char text[kTextSize] = {};
};

// The trade panel (main-layer panel 21) as the trade's results and events drive it. Window
// positions are 0-14; others change nothing.
class DealPanelViews {
public:
  virtual ~DealPanelViews() = default;
  virtual void OnOwnItemPut(int32_t bagSlot, int32_t position) = 0;
  virtual void OnOwnItemTaken(int32_t position) = 0;
  virtual void SetConfirmedMoney(uint64_t count) = 0;
  // The serial becomes the larger of the two (a wrap counts as larger).
  virtual void RaiseDealSerial(uint32_t serial) = 0;
  // Own lock (true) or both unlocked.
  virtual void OnDealStateChange(bool locked) = 0;
  // The partner's lock.
  virtual void UpdateLockState(bool locked) = 0;
  virtual void SetPartner(uint64_t roleId) = 0;
  virtual uint64_t GetPartner() const = 0;
  virtual void SetInvited(bool invited) = 0;
  // The partner's item from its record's bytes; false (nothing changed) for a record that does
  // not read.
  virtual bool OnPartnerItemPut(int32_t position, const uint8_t* record, size_t size) = 0;
  virtual void OnPartnerItemTaken(int32_t position) = 0;
  virtual void SetPartnerMoney(uint64_t count) = 0;
  // The server ended the trade: hiding the panel sends no cancel.
  virtual void SetClosed() = 0;
};

// The instance panels as the handlers drive them: the QSZ panel's counter (panel 36) and the tower
// panel (55).
class InstancePanelViews {
public:
  virtual ~InstancePanelViews() = default;
  // Panel 36: the counter's current and largest value.
  virtual void ShowQszCounter(int32_t current, int32_t maximum) = 0;
  // Panel 55: its dialogs hidden, an open give-up box cancelled.
  virtual void HideTower() = 0;
  // A floor passed: the record dialog (history) or the success dialog, with the floor, its time
  // and HP loss (and the earlier best's), the countdown's seconds.
  virtual void ShowTowerSuccess(bool history, int32_t floor, int32_t time, int32_t oldTime, int32_t hpLoss,
                                int32_t oldHpLoss, int32_t countdown) = 0;
  // The floor done: the finished dialog, else the cannot-enter dialog with its title flag.
  virtual void ShowTowerFloorDone(bool finished, int32_t floor, int32_t time, int32_t hpLoss, bool firstTitle,
                                  int32_t countdown) = 0;
  // A failure: the boss's HP left now and before, the countdown, whether and at what cost a retry goes.
  virtual void ShowTowerFail(int32_t bossHp, int32_t oldBossHp, int32_t countdown, bool retryAllowed,
                             int64_t retryCost) = 0;
};

// The walked route as the mini-map and the world map draw it (the map panels implement these;
// the move controller reaches them through its hooks).
// The NPC shop panel's answers to the server's shop messages (14301), by the answer's kind; each
// takes the whole message body (bytes, length).
class ShopPanelAnswers {
public:
  virtual ~ShopPanelAnswers() = default;
  // The open answer: the goods lists, then the answer itself.
  virtual void ApplyShopRsp(const void* body, int length) = 0;
  virtual void SetGoodsTabCaption(const void* body, int length) = 0;
  virtual void OnBuyRsp(const void* body, int length) = 0;
  virtual void OnSellRsp(const void* body, int length) = 0;
  virtual void OnBuyBackRsp(const void* body, int length) = 0;
  // After a repair or a durability change: the price of repairing all equipment again.
  virtual void UpdateRepairPrice() {}
};

// The warehouse panel (main-layer panel 27) as the warehouse messages tell it: the money, the
// character page's capacity, the open extension slots and both pages' titles.
class StorePanelViews {
public:
  virtual ~StorePanelViews() = default;
  virtual void OnWarehouse(int64_t silver) = 0;
  // Capacities above the 112 slots of the page change nothing.
  virtual void RefreshCapacity(int32_t capacity) = 0;
  virtual void OnWarehouseCapacity(int32_t openExtraSlots) = 0;
  virtual void OnAccountWarehouse() = 0;
};
// The mount depot panel (main-layer panel 41): the stable's slot count, before its mounts.
class HorseDepotViews {
public:
  virtual ~HorseDepotViews() = default;
  virtual void OnRspMountWarehouse(int32_t slotCount) = 0;
};

// The mount breeding panel (main-layer panel 42) as the mount service's answers and events tell
// it. Slots: 0 the partner's stones, 1 the player's stones, 2 the partner's mount.
class HorseBreedViews {
public:
  virtual ~HorseBreedViews() = default;
  // Clears the panel and shows the two players of the team.
  virtual void OnBreedOpen() = 0;
  // The player's own mount (item id, 0 empties it); a flag other than 0 changes nothing.
  virtual void SetOwnHorse(int32_t flag, uint64_t itemId) = 0;
  // A display item's handle, or 0 to empty the slot; slots outside 0..2 are ignored.
  virtual void SetBreedSlot(int32_t slot, uint32_t itemHandle) = 0;
  virtual void SetOwnConfirmed() = 0;
  virtual void SetOwnUnconfirmed() = 0;
  virtual void SetPartnerConfirmed() = 0;
  virtual void SetPartnerUnconfirmed() = 0;
  // The stone count the player last offered (0 when none).
  virtual int32_t GetOfferedStoneCount() const = 0;
  // The mount-info id of the player's own mount, 0 without one.
  virtual int32_t GetOwnHorseKind() const = 0;
  // The server ended the breeding (failed or done): hiding the panel asks nothing more of it.
  virtual void OnBreedEnded() {}
};

// A refine answer (14622, type 142): the mount's slot in the player's container, the result code,
// the kind (0 nothing to show, 1 success, 2 failure, 3 neutral) and three values before and after;
// fields the answer did not hold stay as they are (valueCount tells how many value pairs came).
struct MountRefineAnswer {
  int32_t slot = -1;
  int32_t code = 0;
  int32_t kind = 0;
  int32_t before[3] = {};
  int32_t after[3] = {};
  int32_t valueCount = 0;
};

// The GM's bag view (main-layer panel 66): its bag and store containers, which an item slot group
// binds over the inspected container, and what it shows of their owner.
class GMSeeBagView {
public:
  // The two capacities of the bag tabs 1 and 3.
  struct BagInfo {
    int32_t firstCapacity = 0;
    int32_t secondCapacity = 0;
  };
  virtual ~GMSeeBagView() = default;
  // Empties every container of both lists.
  virtual void ClearContainers() = 0;
  // Binds the view's slot group over its bag (or store) containers and the container, clears
  // every slot, sets each one the container fills in list order and commits.
  virtual void ShowItems(GeInfoDataBase* container, bool store) = 0;
  virtual void ShowBag(const char* playerName, const BagInfo& info) = 0;
  virtual void ShowStore(const char* playerName, int64_t money, int32_t actorSlots, int32_t accountSlots,
                         int32_t mountSlots) = 0;
  // The breeding mark of mount 0..5.
  virtual void ShowHorseBreedText(int32_t index, bool show) = 0;
  // Mount 0..5's slot plays its goods animation while the mount fights.
  virtual void SetMountFighting(int32_t index, bool fighting) = 0;
};

// The family panel (main-layer panel 13): each operation hands one step of the family's windows
// to the scripts.
struct LUA_FAMILY_MINI_INFO;
class FamilyPanelView {
public:
  virtual ~FamilyPanelView() = default;
  virtual void OpenCreateFamilyPanel() = 0;
  virtual void OnCreateFamilyFail() = 0;
  virtual void OnCreateFamilyOK() = 0;
  virtual void OpenCreateFamilySNamePanel() = 0;
  virtual void OnCreateFamilySNameFail() = 0;
  virtual void OpenFamilyLevelupPanel() = 0;
  virtual void OpenDismissFamily() = 0;
  virtual void OpenFamilyLeave() = 0;
  virtual void OnCheckNameRsp(uint32_t result) = 0;
  virtual void OnCheckSNameRsp(int32_t count, const char* names) = 0;
  virtual void OnInstanceBuilding(int32_t first, int32_t second) = 0;
  virtual void ShowInviteFamilyPanel(const char* invitation) = 0;
  virtual void ShowFamilyGatherPanel(const char* order) = 0;
  virtual void OpenFamilyBuildingLvUpPanel(int32_t building) = 0;
  virtual void OnFamilyMiniInfoRsp(const LUA_FAMILY_MINI_INFO& info) = 0;
};

class MiniMapRouteView {
public:
  virtual ~MiniMapRouteView() = default;
  // Reset (draw flag), points added in order, finished; shown or not; the seconds left and the
  // long-route flag.
  virtual void ResetRoute(bool draw) = 0;
  virtual void AddRoutePoint(float x, float y) = 0;
  virtual void FinishRoute() = 0;
  virtual void ShowRoute(bool show) = 0;
  virtual void SetRemainingTime(float seconds, bool longRoute) = 0;
};
class WorldMapRouteView {
public:
  virtual ~WorldMapRouteView() = default;
  virtual void SetRoute(bool draw, const std::vector<GePoint>& points) = 0;
  virtual void ShowRoute(bool show) = 0;
};

// A cool-down sweep overlay of an item or shortcut button (the interface's cool-down widget).
class CooldownView {
public:
  virtual ~CooldownView() = default;
  // Remaining and total seconds, the own-cool-down flag, the second flag, the mask colour.
  virtual void Set(float remaining, bool own, float total, bool flag, const GeColor& colour) = 0;
  virtual void Clear() = 0;
  virtual bool IsRunning() const = 0;
};

// The kinds of the unit titles' template windows.
enum GameTitleTemplateKind : int32_t { kTitleTemplateHP = 0, kTitleTemplateFlag = 1, kTitleTemplateCastbar = 2 };

class GameInterface {
public:
  virtual ~GameInterface() = default;

  // ---- notices, chat lines, boxes and forms
  // The text on the main layer's notice board in the colour of kind (only while it is current).
  virtual void ShowScreenNotice(const char* text, int32_t kind) {}
  virtual void AddChatText(const char* text, int32_t channel) {}
  virtual void ShowServerBroadcast(const char* text) {}
  // The main layer's panel of the id: shown, hidden or toggled (GeUIPanelStateSwitch values).
  virtual void SetGamePanelVisible(int32_t panel, int32_t mode) {}
  // Null without the main layer's trade panel.
  virtual DealPanelViews* GetDealPanel() { return nullptr; }
  // Null without the main layer's shop panel.
  virtual ShopPanelAnswers* GetShopPanel() { return nullptr; }
  // Null without the main layer's warehouse or mount depot panel.
  virtual StorePanelViews* GetStorePanel() { return nullptr; }
  virtual HorseDepotViews* GetHorseDepotPanel() { return nullptr; }
  virtual HorseBreedViews* GetHorseBreedPanel() { return nullptr; }
  // The refine panel (43) shows a refine answer's record; the character panel (1) its mount
  // page's fostering result, or opens at a page and sub-item.
  virtual void ShowHorseRefineResult(const MountRefineAnswer& answer) {}
  virtual void ShowMountFosterResult(int32_t bagPos, int32_t fosterId) {}
  virtual void OpenPlayerPanelAt(int32_t page, int32_t item) {}
  // The companion panel (40): the companion's resource, state texts and soul value (no companion:
  // the state texts of 0 alone), then its experience line.
  virtual void ShowCompanionState(bool hasCompanion, int32_t resId, int32_t state, int64_t soul) {}
  virtual void RefreshCompanionExp() {}
  // Null without the main layer's GM bag view.
  virtual GMSeeBagView* GetGMSeeBagPanel() { return nullptr; }
  // The skill panel's fly-in of a new item: the icon image (goods) or the icon path (other
  // items); nothing without the panel.
  virtual void PlayPickMountEffect(const char* image) {}
  virtual void PlayPickGoodsEffect(const char* iconPath) {}
  // The game broadcast line (the main layer's broadcast board).
  virtual void ShowGameBroadcast(const char* text) {}
  // Null without the main layer; panel 55's view also needs that panel (HasGamePanel).
  virtual InstancePanelViews* GetInstancePanelViews() { return nullptr; }
  // The instance panels of the main layer (35 information, 36 QSZ, 76 wheel points): shown or
  // hidden, their time field ("%02d:%02d:%02d" of the seconds) and a value slot.
  virtual void ShowInstancePanel(int32_t panel, bool show) {}
  virtual void SetInstancePanelTime(int32_t panel, int32_t seconds) {}
  virtual void SetInstancePanelValue(int32_t panel, int32_t slot, int32_t value) {}
  // The quest panel's trace: the big one, or the small one.
  virtual void SwitchQuestTracePanel(bool big) {}
  virtual bool HasGamePanel(int32_t panel) { return false; }
  // Whether the main layer's panel of the id shows its main form.
  virtual bool IsGamePanelVisible(int32_t panel) { return false; }
  // Whether the interface is loading (its loading bar or transfer screen stands).
  virtual bool IsUILoading() { return false; }
  // The main layer's own-family panel, whose steps run the family's scripts; null without it.
  virtual FamilyPanelView* GetFamilyPanelView() { return nullptr; }
  // The bag panel's sorter takes its next step (after a merge answer).
  virtual void StepBagSorter() {}
  // Once per loss of the connection: the prompt to return to the login screen.
  virtual void ShowDisconnectPrompt() {}
  // A box with the interface string table's text of the index; kind 0 no button (a wait box),
  // 1 OK, 2 cancel, 3 OK and cancel. Its handle; 0 when no box could be set up (no interface, no
  // current layer, no box layout), and then nothing waits for an answer.
  virtual uint32_t ShowMessageBoxById(int32_t index, int32_t kind) { return 0; }
  // The same with its answer posted with SrcFormId = requester.
  virtual uint32_t ShowMessageBoxByIdFor(int32_t index, int32_t kind, uint32_t requester) {
    return requester ? 0 : ShowMessageBoxById(index, kind);
  }
  // The same with a text of its own; its answer is posted with SrcFormId = requester.
  virtual uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t requester) { return 0; }
  // Closes the box: with the flag it answers its default first, without it answers nothing.
  // Handle 0 or one already closed: nothing.
  virtual void AnswerMessageBox(uint32_t handle, bool answer) {}
  virtual void FlashForm(const char* form, bool on) {}
  virtual void CloseOpenForms() {}

  // ---- layers: 0 login, 1 selection, 2 creation, 3 main, 4 preload; -1 none
  virtual int32_t GetCurrentLayer() { return -1; }
  virtual bool IsMainLayerCurrent() { return false; }
  virtual void ShowLoadingBar(int32_t number, int32_t flag) {}
  virtual void SetLoadingProgress(int32_t from, int32_t to) {}
  virtual void DestroyLoadingBar() {}
  // Logs out, disconnects and ends the program (the game module's way back to the login).
  virtual void ReturnToLogin() {}
  virtual void ShowLoginFail(int32_t code, const std::string& detail) {}
  // The selection layer's role list: rebuilt and shown, a role renamed in the login data; false
  // while the selection layer is not current.
  virtual bool RefreshRoleList() { return false; }
  virtual bool SetRoleName(uint64_t id, const std::string& name) { return false; }

  // ---- the main layer (each does nothing while it is not current)
  virtual void ShowRevivePrompt(const uint8_t options[4], int32_t value, int32_t seconds) {}
  // The transfer countdown of a portal region (2032): started with the notice and its delay,
  // or hidden.
  virtual void OpenTransferCountdown(const tagTRANSFER_REGION_NOTIFY& notice, float seconds) {}
  virtual void HideTransferCountdown() {}
  // 2 when the interface takes the loot over.
  virtual int32_t HandleLoot(uint8_t kind, int32_t a, int32_t b, uint64_t id) { return 0; }
  virtual void HideCastBar() {}
  // The head panel shows the main player's new target (force: also the same one again).
  virtual void SetHeadTarget(uint64_t, bool) {}
  // The NPC the shop, quest and capitol panels serve.
  virtual void SetPanelsNpc(uint64_t id) {}
  // The mini-map's player-versus-player rule class and delay indicator ("Image" and tip).
  virtual void SetMiniMapPKRuleClass(int32_t ruleClass) {}
  virtual void SetMiniMapDelayIndicator(const std::string& image, const std::string& tip) {}
  // The mini-map's to-do clock ("%02d:%02d").
  virtual void SetMiniMapToDoTime(const std::string& text) {}
  // The quest panel's trace display (hypertext).
  virtual void SetQuestTraceText(const std::string& text) {}
  // The quest list panel: its trace button (traceable or not), its selected quest (0 none), a
  // refresh of its buttons and log count.
  virtual void SetQuestTraceButton(bool traceable) {}
  virtual int32_t GetQuestListSelection() { return 0; }
  virtual void RefreshQuestListPanel() {}
  // The quest list panel's log count: the player's quests of the log's limit.
  virtual void SetQuestLogCount(int32_t count, int32_t limit) {}
  // The quest panel's NPC dialogue: emptied, given the NPC's name, text and rows, shown.
  virtual void ResetQuestNpcDialog() {}
  virtual void SetQuestNpcDialog(const std::string& name, const std::string& text, const std::vector<NpcDialogRow>& rows) {}
  virtual void ShowQuestNpcDialog() {}
  // The quest panel's team-accept question with the group's name: a circle (kind 4) or a team
  // random group (kind 5), asked by the player's own choice or by the leader.
  virtual void ShowQuestTeamAccept(const std::string& groupName, int32_t kind, bool leader) {}
  // The quest log's description emptied (a quest left the log, or the log was synchronised).
  virtual void ClearQuestListDescription() {}
  // The NPC list walks to the path entry; the quest log opens at the quest.
  virtual void TrackNpcOnList(int32_t pathId) {}
  virtual void OpenQuestListAt(int32_t questId) {}
  // A chat bubble over a unit (a player or an NPC).
  virtual void SetUnitBubble(uint64_t unitId, const std::string& text, const std::string& style, float seconds,
                             int32_t maxWidth) {}
  // Replaces the world map's marks of that kind for that map.
  virtual void SetWorldMapMarks(const std::vector<WorldMapMark>& marks, int32_t mapId, int32_t kind) {}

  // ---- the current layer's avatar canvases by window name
  virtual bool HasAvatarCanvases() { return false; }
  virtual void SetManAvatar(const char* window, const AxAppearanceDesc& desc, const GeFigureInfoData& figure) {}
  virtual void SetPlayerAppearance(const char* window, const AxAppearanceDesc& desc) {}
  // The character sheet's canvases: made on the window (a player or a mount canvas), removed,
  // given the unit, shown or hidden, turned left or right while on.
  virtual void CreateAvatarCanvas(const char* name, const char* distanceProperty, const char* heightProperty,
                                  uint32_t window, int32_t animation, bool player) {}
  virtual void DestroyAvatarCanvas(const char* name) {}
  virtual void InitAvatarCanvas(const char* name, uint64_t unitId) {}
  virtual void ShowAvatarCanvas(const char* name, bool on) {}
  virtual void TurnAvatarCanvas(const char* name, bool left, bool on) {}
  // An appearance canvas shows the model of the appearance id at the size (0 hides the model).
  virtual void ShowAvatarCanvasModel(const char* name, int32_t appearanceId, float size) {}
  // A button-kind window (by handle) flashing while on.
  virtual void FlashWindow(uint32_t window, bool on) {}
  // The mini-map's flashing passport button: shown and flashing (true), or stopped and hidden.
  virtual void SetPassportRemind(bool on) {}
  // Repairs an item of the sheet: mode 0 the shop's repair, 1 the soul repair request.
  virtual void RepairItem(uint32_t itemHandle, int32_t mode) {}

  // ---- the skill bar's shortcuts: the cool-down display of every shortcut showing the spell's
  // group starts, then their usable state is refreshed
  virtual void StartSpellCooldown(int32_t spellId, int32_t flag) {}
  virtual void UpdateSpellState(int32_t spellId, int32_t flag) {}

  // ---- the local player's cast bar
  virtual void BeginIntonate(uint64_t key, uint32_t milliseconds, int32_t spellId) {}
  virtual void CompleteIntonate(uint64_t key) {}
  virtual void BreakIntonate(uint64_t key) {}

  // ---- the head panel's windows unit titles are cloned from, and the container of the clones
  virtual GeWindow* GetTitleTemplate(int32_t kind, int32_t style) { return nullptr; }
  virtual GeWindow* GetTitleContainer() { return nullptr; }
  // The main layer's goods caption ("__caption__"); null before the overlays.
  virtual GeGoodsCaption* GetGoodsCaption() { return nullptr; }
};

inline GameInterface*& GameInterfaceSlot() {
  static GameInterface* installed = nullptr;
  return installed;
}
// The installed interface, else one that does nothing.
inline GameInterface& GetGameInterface() {
  static GameInterface silent;
  GameInterface* installed = GameInterfaceSlot();
  return installed ? *installed : silent;
}
// Null goes back to the silent one.
inline void SetGameInterface(GameInterface* answer) { GameInterfaceSlot() = answer; }
