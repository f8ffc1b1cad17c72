// The interface manager: a layer per game phase, the current one driven each frame and handed the
// interface messages after the manager's own codes; the login layer's listener; and, in least
// form, the notices, boxes and loading displays the game asks for (message boxes or lines on the
// "UI" channel).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "net/NetSystem.h"
#include "base/GeTypes.h"
#include "ui/framework/GeUIMSG.h"
#include "engine/modules/GeInputModule.h"

class AxAvatarCanvasManager;
class GeApplication;
class GeGoodsCaption;
class GePitchCaption;
class GeWindow;
class ZQLoadingBar;
class ZQLoadingScreen;
class AxUIPanelDeal;
class GeUIModuleImpl;
class GeUIPanel;
class ZQUIPanelChat;
class ZQUIPanelGoods;
class ZQUIPanelMinMap;
class ZQUIPanelNpcList;
class ZQUIPanelPlayer;
class ZQUIPanelShop;
class ZQUIStoneCompose;
class ZQUIPanelSkill;
class ZQUIPanelWorldMap;

// A name-plate group's font style from "ZQFontConfig" ("%sFont", "%sFontColor", "%sFontEffect",
// "%sFontEffectColor"); empty when the file or the key is missing.
struct ZQFontStyle {
  std::string font;
  GeColor color;
  int32_t effect = 0;
  GeColor effectColor;
};

// Applies the display again when the window is maximised, on the activation after a display
// change seen while the window had no focus, or at once when it had. Never consumes a message.
class SDisplayChangedProcessor final : public IInputListenner {
public:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool IsPending() const { return m_pending; }

private:
  bool m_pending = false;
};

class ZQUIManager {
public:
  // Made anew at game creation: no layer current, the display size not yet applied; the
  // application serves the display check.
  static void Init(GeApplication* app);
  // Releases the current layer (the login layer's listener leaves the net system).
  static void Destroy();
  // The current layer released, then all five deleted (no layer current).
  static void DestroyLayers();
  // Layer 0 login, 1 selection, 2 creation, 3 main, 4 preload (any other index: none); nothing for
  // the current index. The old layer is released, the interface's windows are cleared and the new
  // layer is initialised (its script console; the login layer also makes its login and showcase
  // panels, installs its listener and connects).
  static void SwitchLayer(int layer);
  // The current layer index, -1 for none.
  static int GetCurrentLayer();
  // The current layer; null for none.
  static ZQUILayer* CurrentLayer();
  // The current layer's avatar canvas manager; null while no layer is current.
  static AxAvatarCanvasManager* GetAvatarCanvasManager();
  // Asks the application for the window mode; when the drawable size changed the screen, the
  // interface's root, the scene's observers and the scripts ("Resolution_Changed") follow. Only a
  // size or flag differing from the one last applied acts unless forced.
  static void ChangeDisplay(uint32_t width, uint32_t height, bool fullScreen, bool maximized, bool force);
  // ChangeDisplay with the desired size, the application's flags, forced.
  static void ApplyDisplay();
  // The size ChangeDisplay is asked for each frame.
  static void SetDesiredDisplaySize(uint32_t width, uint32_t height);
  static uint32_t GetDesiredDisplayWidth();
  static uint32_t GetDesiredDisplayHeight();

  // Once per loss of the connection: the two-button box "您已与服务器断开连接，是否返回登录界面？".
  static void ShowDisconnectPrompt();
  // A new connection may be lost again: the prompt may show once more.
  static void ResetDisconnectPrompt();
  // When the main layer is current, the text on its notice board in the colour of kind.
  static void ShowScreenNotice(const char* text, int kind);
  // A text at a screen position on the main layer's notice board (least form: the board's lane
  // of the kind; the last one is kept with its position). Nothing without the main layer.
  struct FloatingNotice {
    std::string text;
    float x = 0.0f, y = 0.0f;
    int kind = 0;
  };
  static void ShowFloatingNotice(const char* text, float x, float y, int kind);
  static FloatingNotice LastFloatingNotice();
  static int FloatingNoticeCount();
  static void SetMainLayerCurrent(bool current);
  static bool IsMainLayerCurrent();
  // The main layer; null while it is not current.
  static ZQUILayer_Main* GetMainLayer();
  // Notices shown so far (text and kind), newest last.
  static int ScreenNoticeCount();
  // Starts or stops the flashing of a button ("FlashInterval" 0.3 or 0); other windows and null:
  // nothing. FlashForm finds the window by name in every form.
  static void SetWindowFlash(GeWindow* window, bool on);
  // The same for the window of that handle; a form or an unknown handle: nothing.
  static void FlashWindow(uint32_t window, bool on);
  static void FlashForm(const char* form, bool on);
  static bool IsFormFlashing(const char* form);
  static std::string LastScreenNotice();
  // Whether the text is among the last 16 screen notices (several can arrive in one frame).
  static bool IsRecentScreenNotice(const std::string& text);

  // The interface module's message handler, installed at game creation (with the input-method
  // switch): the manager's own codes, then the current layer's dispatch; nonzero when handled.
  static int32_t OnUIMessage(const GeUIMSG& msg);
  static int32_t HandleUIMessage(const GeUIMSG& msg);
  // Also hands the main window's close request to the current layer.
  static void InstallUIHandlers();
  // The interface's frame: the current layer's update, then the module's, with the frame time;
  // the drawing between the layer's PreRender and PostRender.
  static void Update(float seconds);
  static void Render();

  // A line on a chat channel: the script's "AxChat_AddChatText" with the text and channel.
  static void AddChatText(const char* text, int channel);
  // The engine's interface module; null before it exists.
  static GeUIModuleImpl* GetUIModule();
  // The panels the main layer keeps under their ids (1 player, 3 head, 4 mini-map, 5 bag, 9 chat,
  // 10 world map, 11 skills, 13 own family, 14 NPC list, 17 shop, 21 deal, 27 store, 40 Shikigami,
  // 41-43 horse depot, breeding and refining, 52 capitol); null while the main layer is not
  // initialised (before its Init, after its Release) or the slot holds no panel of that class.
  static ZQUIPanelPlayer* GetPlayerPanel();
  static GeUIPanel* GetHeadPanel();
  static ZQUIPanelMinMap* GetMinMapPanel();
  static ZQUIPanelGoods* GetGoodsPanel();
  static ZQUIPanelChat* GetChatPanel();
  static ZQUIPanelWorldMap* GetWorldMapPanel();
  static ZQUIPanelSkill* GetSkillPanel();
  static GeUIPanel* GetFamilyPanel();
  static ZQUIPanelNpcList* GetNpcListPanel();
  static AxUIPanelDeal* GetDealPanel();
  static ZQUIPanelShop* GetShopPanel();
  static ZQUIStoneCompose* GetStoneComposePanel();
  static GeUIPanel* GetStorePanel();
  static GeUIPanel* GetShikigamiPanel();
  static GeUIPanel* GetHorseDepotPanel();
  static GeUIPanel* GetHorseBreedPanel();
  static GeUIPanel* GetHorseRefinePanel();
  static GeUIPanel* GetCapitolPanel();
  // The GM bag view (66).
  static GeUIPanel* GetGMSeeBagPanel();
  // Opens or closes the panel's main form through the current layer; a null panel, a panel
  // without forms or no current layer: nothing.
  static void OpenPanelForm(GeUIPanel* panel);
  static void ClosePanelForm(GeUIPanel* panel);
  // The game string table's text of the key ("(null string)" for a key without one), shown as a
  // kind-3 screen notice while the main layer is current; the text either way.
  static std::string ShowScreenNoticeByKey(const char* key);
  // Shows or hides the skill panel's extension window "panelskill_extend_group".
  static void SetSkillExtendGroup(bool on);

  // The loading bar ("winLoading.fcf"): made anew (the default tooltip hidden first), advanced by
  // drawing each percentage from `from` up to, not including, `to`, and destroyed. Each call names
  // itself in the call-order trace.
  static void ShowLoadingBar(int number, int flag);
  static void SetLoadingProgress(int from, int to);
  static void DestroyLoadingBar();
  static bool IsLoadingBarShown();
  // The last `to` the bar was advanced to (0 when shown).
  static int GetLoadingBarProgress();
  static ZQLoadingBar* GetLoadingBar();

  // The transfer screen of a map change inside the world ("winSilentLoad.fcf" over the captured
  // frame; inactive outside the world). Every progress value asked is kept until the next
  // ShowLoadingScreen. Destroying it while a step pumps a window message waits for that step.
  static void ShowLoadingScreen();
  static void AdvanceLoading(int to);
  static void DestroyLoadingScreen();
  static bool IsLoadingScreenShown();
  static ZQLoadingScreen* GetLoadingScreen();
  static const std::vector<int>& GetLoadingScreenSteps();

  // ---- the manager's own steps
  // Code 40003 and the script's "AxUIReloadLayer": the windows cleared, the current layer released
  // and initialised again; nothing without a current layer.
  static void ReloadCurrentLayer();
  // The leave-game step (also the script's "AxConfirmExitGame"): the main layer's non-static forms
  // closed, the role switch told to the quest tracker and the skill panel, the logout with
  // disconnection, then the program ends.
  static void RefreshMainLayer();
  // The script's "ChangeResolution": the display size asked, both window flags off; it becomes the
  // size the frames keep.
  static void ChangeResolution(uint32_t width, uint32_t height);
  // Lua "FireEvent" with "Resolution_Changed", "ShowExitHint", "HideExitHint".
  static void FireResolutionChanged();
  static void FireShowExitHint();
  static void FireHideExitHint();
  // The open exit and disconnect boxes (0: none) and whether the disconnect prompt was shown.
  static uint32_t GetExitBox();
  static uint32_t GetDisconnectBox();
  static bool IsDisconnectPromptShown();

  // What the manager asks of the game above it (the game module registers them): the way back to
  // the login (logout, disconnection, end), the logout of the leave-game step (flag: disconnect),
  // an interface sound, the script console, picking up a ground object, a stall's label clicked
  // and the Alt key's first press (the goods caption filled from the entity labels).
  struct Hooks {
    void (*returnToLogin)() = nullptr;
    void (*switchToRoleSelect)(int disconnect) = nullptr;
    void (*quit)() = nullptr;
    void (*playSound)(int32_t id) = nullptr;
    void (*toggleConsole)() = nullptr;
    void (*pickUp)(uint64_t id) = nullptr;
    void (*clickPitch)(uint64_t owner) = nullptr;
    void (*showLabels)() = nullptr;
  };
  static void SetHooks(const Hooks& hooks);
  // The way back to the login (the registered hook; nothing without one).
  static void ReturnToLogin();

  // ---- login boxes (least forms: each shown text goes to the "UI" log channel, boxes are kept
  // as open records until answered)
  // The login failure of the code with its detail text (may be empty).
  static void ShowLoginFail(int32_t code, const std::string& detail);
  static int32_t GetLoginFailCount();
  static int32_t GetLastLoginFailCode();
  static std::string GetLastLoginFailText();
  // A message box panel in the current layer ("Messagebox.fcf"): the text, the buttons of the kind
  // (MBT_NONE .. MBT_YESNO); its answer is posted as 10003 with SrcFormId = requester (0: the
  // manager) and fired as the Lua event of that name. The box handle; 0 without a current layer
  // (nothing registered) or when the set-up failed (the box is registered all the same).
  static uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t requester = 0,
                                 const char* eventName = nullptr);
  // The same with the UI string table's text of index ("(null)" outside the table).
  static uint32_t ShowMessageBoxById(int32_t index, int32_t kind, uint32_t requester = 0,
                                     const char* eventName = nullptr);
  // Closes the box of the handle in the current layer: with answer set, it first answers its
  // default (1 for MBT_YES, 2 for MBT_NO and MBT_YESNO, none for MBT_NONE). Other handles: nothing.
  static void AnswerMessageBox(uint32_t box, bool answer);
  // The boxes still waiting for their answer, oldest first (index -1 for a text given as such).
  struct MessageBoxRecord {
    uint32_t handle = 0;
    int32_t index = -1;
    int32_t buttons = 0;
    std::string text;
  };
  static std::vector<MessageBoxRecord> GetOpenMessageBoxes();
  // Closes every waiting box without an answer.
  static void CloseAllMessageBoxes();
  // The 20 name-plate groups' font styles ("Master" .. "Legion"), read at Init from "ZQFontConfig"
  // in the "Config" folder; a group outside 0..19 gives null.
  static void LoadFontConfig();
  static const ZQFontStyle* GetFontStyle(int32_t group);
  static constexpr int kFontGroupCount = 20;
  // Closes the interface's open forms (least form: counted).
  static void CloseOpenForms();
  static int32_t GetCloseOpenFormsCount();
  // The selection layer (current layer 1): its role list rebuilt and shown, a role renamed in
  // the login data (counted and kept). False while the selection layer is not current.
  static bool RefreshRoleList();
  static bool SetRoleName(uint64_t id, const std::string& name);
  static int32_t GetRoleViewRefreshCount();
  static std::string GetLastRenamedRole();

  // The shop panel's buy-back list (least form).
  static void ClearShopBuyBack();
};

// The auto-spell holder: deleted and made anew at game creation, deleted at its destruction.
class ZQAutoSpellHolder {
public:
  static void Create();
  static void Destroy();
  static ZQAutoSpellHolder* Get();
  // The spell cast automatically (least form: kept; 0 = none).
  int32_t GetSpell() const { return m_spell; }
  void SetSpell(int32_t spellId) { m_spell = spellId; }

private:
  int32_t m_spell = 0;
};

// Shows a server broadcast on the main layer's board in the "Server" look (its style before the
// text, its times); the shown text is logged and kept as the last one.
void AxShowServerBroadcastImpl(const char* text);
std::string LastServerBroadcast();
// The same in the "Game" look.
void AxShowGameBroadcastImpl(const char* text);

// Switches the main window's input method on or off (only a change acts); the first call gives
// the input context its composition font.
void EnableIme(bool on);
bool IsImeEnabled();
// Places the input method's candidate window at the caret, outside the edit box, and its
// composition window at the caret within the box; only when the box or the caret moved.
void UpdateImeWindowPos(const GeRect& box, const GePoint& caret);

// ---- script natives of the manager ("AxShowMessageBox": kind 1 and no requester by default; 0
// for a null text or a kind outside 0..3)
uint32_t AxShowMessageBox(const char* text, int32_t kind, unsigned long value, const char* eventName);
uint32_t AxShowMessageBox(const char* text, int32_t kind, unsigned long value);
uint32_t AxShowMessageBox(const char* text, int32_t kind);
uint32_t AxShowMessageBox(const char* text);
void AxCloseMessageBox(unsigned long box, bool answer);
void AxCloseMessageBox(unsigned long box);
void AxUIReloadLayer();
void AxConfirmExitGame();
// A size that is not positive does nothing.
void ChangeResolution(int32_t width, int32_t height);
