// The interface manager: a layer per game phase, the current one driven each frame and handed the
// interface messages after the manager's own codes; the login layer's listener; and, in least
// form, the notices, boxes and loading displays the game asks for (message boxes or lines on the
// "UI" channel).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "net/NetSystem.h"
#include "base/GeTypes.h"
#include "ui/framework/GeUIMSG.h"

class AxAvatarCanvasManager;
class GeApplication;
class GeGoodsCaption;
class GePitchCaption;
class ZQUIPanelMinMap;
class ZQUIPanelWorldMap;

// The main layer, in the least form the world input needs: its goods caption.
class ZQUILayer_Main : public ZQUILayer {
public:
  // The interface's "__caption__" window; null when there is none or it is no goods caption.
  GeGoodsCaption* GetGoodsCaption() const;
  // The interface's "__pitchcap__" window of stall signs; null when there is none.
  GePitchCaption* GetPitchCaption() const;
  // Least forms of the local player's prompts: the revive prompt (its seconds kept), the loot
  // handling (2 when the interface takes the loot over; it never does yet) and the cast bar.
  void ShowRevivePrompt(const uint8_t options[4], int32_t value, int32_t seconds) { m_reviveSeconds = seconds; }
  int32_t GetShownReviveSeconds() const { return m_reviveSeconds; }
  int32_t HandleLoot(uint8_t kind, int32_t a, int32_t b, uint64_t id) { return 0; }
  void HideCastBar() { ++m_castBarHides; }
  int32_t GetCastBarHides() const { return m_castBarHides; }
  // The current NPC of the shop (panel 17), quest (panel 6) and capitol panels (least forms).
  void SetShopNpc(uint64_t id) { m_shopNpc = id; }
  void SetQuestNpc(uint64_t id) { m_questNpc = id; }
  void SetCapitolNpc(uint64_t id) { m_capitolNpc = id; }
  uint64_t GetShopNpc() const { return m_shopNpc; }
  uint64_t GetQuestNpc() const { return m_questNpc; }
  uint64_t GetCapitolNpc() const { return m_capitolNpc; }

private:
  uint64_t m_shopNpc = 0;
  uint64_t m_questNpc = 0;
  uint64_t m_capitolNpc = 0;
  int32_t m_reviveSeconds = -1;
  int32_t m_castBarHides = 0;
};

class ZQUIManager {
public:
  // Made anew at game creation: no layer current, the display size not yet applied; the
  // application serves the display check.
  static void Init(GeApplication* app);
  // Releases the current layer (the login layer's listener leaves the net system).
  static void Destroy();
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
  // Resizes the main window when the size or a flag differs from the size last applied.
  static void ApplyDisplayMode(uint32_t width, uint32_t height, bool fullScreen, bool maximized);

  // Once per loss of the connection: the two-button box "您已与服务器断开连接，是否返回登录界面？".
  static void ShowDisconnectPrompt();
  // A new connection may be lost again: the prompt may show once more.
  static void ResetDisconnectPrompt();
  // When the main layer is current, the text on its notice board in the colour of kind.
  static void ShowScreenNotice(const char* text, int kind);
  static void SetMainLayerCurrent(bool current);
  static bool IsMainLayerCurrent();
  // The main layer; null while it is not current.
  static ZQUILayer_Main* GetMainLayer();
  // Notices shown so far (text and kind), newest last.
  static int ScreenNoticeCount();
  // Starts or stops the flashing of the named form.
  static void FlashForm(const char* form, bool on);
  static bool IsFormFlashing(const char* form);
  static std::string LastScreenNotice();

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
  // The main layer's mini-map (panel 4) and world-map (panel 10) panels; null while the main
  // layer is not current.
  static ZQUIPanelMinMap* GetMinMapPanel();
  static ZQUIPanelWorldMap* GetWorldMapPanel();

  // The loading bar of entering the world (least form: the bar's state only; each call names
  // itself in the call-order trace).
  static void ShowLoadingBar(int kind, int style);
  static void SetLoadingBarProgress(int percent);
  static void DestroyLoadingBar();
  static bool IsLoadingBarShown();
  static int GetLoadingBarProgress();

  // The loading screen of a map change inside the world (least form like the bar); every
  // progress value shown is kept until the next ShowLoadingScreen.
  static void ShowLoadingScreen();
  static void SetLoadingScreenProgress(int percent);
  static void DestroyLoadingScreen();
  static bool IsLoadingScreenShown();
  static const std::vector<int>& GetLoadingScreenSteps();

  // ---- login boxes (least forms: each shown text goes to the "UI" log channel, boxes are kept
  // as open records until answered)
  // The login failure of the code with its detail text (may be empty).
  static void ShowLoginFail(int32_t code, const std::string& detail);
  static int32_t GetLoginFailCount();
  static int32_t GetLastLoginFailCode();
  static std::string GetLastLoginFailText();
  // A box with the UI string-table text of index ("(null)" outside the table); buttons 0 none,
  // 1 OK. Returns its handle (never 0).
  static int32_t ShowMessageBoxById(int32_t index, int32_t buttons);
  // Closes the box of the handle with the answer; an unknown handle does nothing.
  static void AnswerMessageBox(int32_t handle, int32_t answer);
  struct MessageBoxRecord {
    int32_t handle = 0;
    int32_t index = 0;
    int32_t buttons = 0;
    std::string text;
  };
  static const std::vector<MessageBoxRecord>& GetOpenMessageBoxes();
  static void CloseAllMessageBoxes();
  // Closes the interface's open forms (least form: counted).
  static void CloseOpenForms();
  static int32_t GetCloseOpenFormsCount();
  // The selection layer (current layer 1): its role view is redrawn, a role renamed (least
  // forms: counted and kept). False while the selection layer is not current.
  static bool RefreshRoleView();
  static bool RenameRole(uint64_t id, const std::string& name);
  static int32_t GetRoleViewRefreshCount();
  static std::string GetLastRenamedRole();

  // The main layer's NPC list panel (its map id) and the shop panel's buy-back list (least forms).
  static void SetNpcListMap(int32_t mapId);
  static int32_t GetNpcListMap();
  static void ClearShopBuyBack();
};

// The auto-spell holder: deleted and made anew at game creation, deleted at its destruction.
class ZQAutoSpellHolder {
public:
  static void Create();
  static void Destroy();
  static ZQAutoSpellHolder* Get();
};

// Shows a server broadcast (least form: the text on the "UI" log channel, kept as the last one).
void AxShowServerBroadcastImpl(const char* text);
std::string LastServerBroadcast();

// Switches the main window's input method on or off (only a change acts).
void EnableIme(bool on);
bool IsImeEnabled();
// Places the input method's candidate window at the caret, outside the edit box, and its
// composition window at the caret within the box; only when the box or the caret moved.
void SetImeCompositionPos(const GeRect& box, const GePoint& caret);

// The login layer's listener: its queue slot fires the script event "AxLoginQueueInfo" with the
// three values; its connect-failed slot does nothing.
class ZQLoginListener final : public ILoginListener {
public:
  void OnConnectFailed(int) override {}
  void OnQueueInfo(const LoginQueueInfo* info) override;
};
