/*
 * Runs the client's interface as five exchangeable layers, with layer 3 for the world, and keeps
 * the state that outlives a switch between them. The application calls Update and Render per
 * frame, and both pass control to the current layer and the interface module. Window messages
 * enter through OnUIMessage, which handles the global ones and then offers them to the layer. A
 * layer switch or reload asked for during a message waits until the outermost dispatch ends.
 * Message boxes, notices, broadcasts, display changes, input method placement and the loading
 * displays share the file-level variables below, so Init must run before a game starts and Destroy
 * after it.
 */
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "GameSource/ZQGameLib/panels/AxBroadcastCaption.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelDeal.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelShop.h"
#include "GameSource/ZQGameLib/panels/ZQUIStoneCompose.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/ui/AxAvatarCanvasManager.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"

#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "engine/app/GeApplication.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeUIModule.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeWindowFactoryRegistry.h"
#include "ui/widgets/GeUIEffectPlayer.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiTextTexture.h"
#include "ui/framework/GeGoodsCaption.h"
#include "ui/framework/GePitchCaption.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIEffectPlayerLink.h"
#include "ui/framework/GeWindow.h"
#include "ui/widgets/GeImageButton.h"
#include "ui/widgets/GeRadioButton.h"
#include "ui/widgets/GeUIButton.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/panels/ZQUILoginLayers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelLogin.h"
#include "GameSource/ZQGameLib/ui/ZQLoadingBar.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeStringTableText.h"
#include <cstdlib>

namespace {

// Told of every display change that resized the drawable.
constexpr int32_t kDisplayObservable = 20;

// Set while a disconnect box stands unanswered. ShowDisconnectPrompt does nothing as long as it is
// true, so repeated connection losses give one box.
bool g_disconnectPromptShown = false;
std::unique_ptr<ZQLoadingBar> g_loadingBar;
int g_loadingBarProgress = 0;
std::unique_ptr<ZQLoadingScreen> g_loadingScreen;
// The targets given to AdvanceLoading since the last ShowLoadingScreen, in call order. They
// survive the screen's end and are cleared when the next one is made.
std::vector<int> g_loadingScreenSteps;
uint32_t g_disconnectBox = 0;
uint32_t g_exitBox = 0;
// Latch for the ALT key: set by the first key down, cleared by the key up, so the repeats of a
// held key don't show the labels again.
bool g_altSeen = false;
// Armed by a switch to layer 3 and consumed by Update, which runs the entered-world step a few
// frames later.
bool g_worldEntered = false;
int32_t g_framesSinceSwitch = 0;
ZQUIManager::Hooks g_hooks;
// A switch asked while a message is being dispatched runs when the dispatch ends.
int g_dispatching = 0;
// Requests put off by SwitchLayer and ReloadCurrentLayer during a dispatch. OnUIMessage carries
// them out; DestroyLayers drops them.
bool g_switchPending = false;
bool g_reloadPending = false;
int g_pendingLayer = -1;
// Gate for everything that reaches the world layer through GetMainLayer. It goes up before that
// layer's Init and down after its Release, so code run from either can still find the layer.
bool g_mainLayerCurrent = false;
bool g_imeOn = false;
int g_screenNotices = 0;
std::string g_lastScreenNotice;
std::deque<std::string> g_recentScreenNotices;
GeApplication* g_app = nullptr;
// Index of the current layer, -1 for none. It changes only in SwitchLayer and DestroyLayers, after
// the old layer has been released.
int g_layer = -1;
std::unique_ptr<ZQAutoSpellHolder> g_autoSpell;
// The avatar canvases of layers 0 to 4.
constexpr int kLayerCount = 5;
AxAvatarCanvasManager g_canvases[kLayerCount];
// The mode last asked of ChangeDisplay. While applied is false no mode has been asked for since
// Init, so the first request is never taken for a repeat.
struct DisplayMode {
  uint32_t width = 0, height = 0;
  bool fullScreen = false, maximized = false;
  bool applied = false;
} g_display;
// The size ApplyDisplay uses. It is kept apart from g_display so that a mode change made by the
// system can be answered with the size the player chose.
uint32_t g_desiredWidth = 1024, g_desiredHeight = 768;

// The five layers, made on first use and kept until the manager's end.
std::unique_ptr<ZQUILayer> g_layers[kLayerCount];

// The five layers are made together, so a filled slot 0 stands for all of them. Making them builds
// no panels; that is left to Init. The pointers stay valid until DestroyLayers.
ZQUILayer* LayerAt(int index) {
  if (index < 0 || index >= kLayerCount) return nullptr;
  if (!g_layers[0]) {
    g_layers[0] = std::make_unique<ZQUILayer_Login>();
    g_layers[1] = std::make_unique<ZQUILayer_SelectCharacter>();
    g_layers[2] = std::make_unique<ZQUILayer_CreateCharacter>();
    g_layers[3] = std::make_unique<ZQUILayer_Main>();
    g_layers[4] = std::make_unique<ZQUILayer_Preload>();
  }
  return g_layers[index].get();
}

// Empties a layer but keeps its object, so it can be entered again with Init. An index outside
// 0..4, such as the -1 of a fresh start, does nothing.
void ReleaseLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) return;
  if (ZQUILayer* current = LayerAt(layer)) current->Release();
  // The canvases go after the layer's own Release, so they still exist while its panels are torn
  // down.
  g_canvases[layer].ReleaseAll();
  if (layer == 3) g_mainLayerCurrent = false;
}

void RequestExitOfCurrentLayer() {
  if (ZQUILayer* layer = ZQUIManager::CurrentLayer()) layer->OnExitRequest();
}

}  // namespace

namespace {

// Counters and last values from here down are only recorded for the getters; no decision in the
// manager depends on them.
int32_t g_loginFails = 0;
bool g_loginFailShown = false;
ZQFontStyle g_fontStyles[ZQUIManager::kFontGroupCount];

// A box panel in the current layer. A box whose set-up failed (no text, no interface module, no
// layout) is dropped: 0, nothing registered, nothing waits for its answer.
uint32_t ShowBox(const char* text, int32_t kind, uint32_t requester, const char* eventName, int32_t index) {
  ZQUILayer* layer = ZQUIManager::CurrentLayer();
  if (!layer) return 0;
  // The box belongs to this function until it is handed over below, so the early return frees it.
  auto box = std::make_unique<ZQUIPanelMsgBox>();
  box->SetTextIndex(index);
  const uint32_t handle = box->Setup(text, kind, requester, eventName);
  if (!handle) {
    g_logUI.Write(100, GeFormat("message box %d not shown: %s", index, text ? text : "").c_str());
    return 0;
  }
  g_logUI.Write(100, GeFormat("message box %d: %s", index, text ? text : "").c_str());
  // Ownership passes to the layer only when AddPanel succeeds. On failure the form is already up,
  // so it is closed before the panel is deleted, and the caller gets 0 as for a failed set-up.
  ZQUIPanelMsgBox* panel = box.release();
  if (!layer->AddPanel(panel)) {
    panel->Close();
    delete panel;
    return 0;
  }
  return handle;
}
int32_t g_lastLoginFailCode = 0;
std::string g_lastLoginFailText;
int32_t g_formCloses = 0;
int32_t g_roleViewRefreshes = 0;
std::string g_lastRenamedRole;
std::string g_lastBroadcast;

}  // namespace

namespace {

// The broadcast on the main layer's board: the look's style tag, then the text.
void ShowBroadcast(const char* text, const BroadcastConfig& look, int32_t kind) {
  if (!text) return;
  // Stored and logged before the layer check, so LastServerBroadcast also returns texts that
  // arrived outside the world. Game broadcasts overwrite the same string.
  g_lastBroadcast = look.style + text;
  g_logUI.Write(100, GeFormat("broadcast(%d): %s", kind, g_lastBroadcast).c_str());
  if (!g_mainLayerCurrent) return;
  if (ZQUILayer_Main* layer = ZQUIManager::GetMainLayer())
    if (GeScrollCaption* caption = layer->GetScrollCaption())
      caption->AddBoardText(g_lastBroadcast.c_str(), look.fadeTime, look.showTime, kind);
}

}  // namespace

// The kind tells the two boards apart: 1 for server broadcasts, 0 for game broadcasts. Each also
// brings its own style and times from its configuration.
void AxShowServerBroadcastImpl(const char* text) { ShowBroadcast(text, GetServerBroadcastConfig(), 1); }

std::string LastServerBroadcast() { return g_lastBroadcast; }

void AxShowGameBroadcastImpl(const char* text) { ShowBroadcast(text, GetGameBroadcastConfig(), 0); }

// Puts up one panel at most between two calls of Init, which resets the flag. Further failures
// only raise the count and replace the last code and text. Without a current layer the flag stays
// down, so a later failure can still show the panel.
void ZQUIManager::ShowLoginFail(int32_t code, const std::string& detail) {
  if (!g_loginFailShown) {
    if (ZQUILayer* layer = CurrentLayer()) {
      g_loginFailShown = true;
      auto* panel = new ZQUIPanelLoginFail(code, detail);
      panel->SetLayout("LoginFail.fcf");
      if (!layer->AddPanel(panel)) delete panel;
    }
  }
  ++g_loginFails;
  g_lastLoginFailCode = code;
  g_lastLoginFailText = detail;
  g_logUI.Write(100, GeFormat("login failed (%d) %s", code, detail.c_str()).c_str());
}

int32_t ZQUIManager::GetLoginFailCount() { return g_loginFails; }
int32_t ZQUIManager::GetLastLoginFailCode() { return g_lastLoginFailCode; }
std::string ZQUIManager::GetLastLoginFailText() { return g_lastLoginFailText; }

// The index -1 marks a box whose text came from the caller and not from the interface text table.
uint32_t ZQUIManager::ShowMessageBox(const char* text, int32_t kind, uint32_t requester, const char* eventName) {
  return ShowBox(text, kind, requester, eventName, -1);
}

uint32_t ZQUIManager::ShowMessageBoxById(int32_t index, int32_t kind, uint32_t requester, const char* eventName) {
  const std::string text = UIStringOf(index);
  return ShowBox(text.c_str(), kind, requester, eventName, index);
}

// Closes a box from code. With answer true the box's default answer is given first; when that is
// 0, or answer is false, the box closes without one. A handle that is not a message box of the
// current layer is ignored.
void ZQUIManager::AnswerMessageBox(uint32_t box, bool answer) {
  ZQUILayer* layer = CurrentLayer();
  auto* panel = layer ? dynamic_cast<ZQUIPanelMsgBox*>(layer->FindPanelByForm(box)) : nullptr;
  if (!panel) return;
  if (answer) {
    if (const int32_t given = panel->DefaultAnswer()) {
      // The reference is taken before answering because the answer can run scripts that destroy
      // the form. Resolving it afterwards tells this same window from one that is gone.
      const GeWindowRef form = GetUIWindowByHandle(box)->GetRef();
      panel->Answer(given);
      // The answer's event may have closed this box already (its panel is then gone) or switched
      // the layer: only the same live box goes on.
      layer = CurrentLayer();
      if (!layer || !GeWindow::Resolve(form)) return;
      panel = dynamic_cast<ZQUIPanelMsgBox*>(layer->FindPanelByForm(box));
      if (!panel) return;
    }
  }
  // The form is closed before the panel leaves the layer, and the panel pointer must not be used
  // after RemovePanel.
  panel->Close();
  layer->RemovePanel(panel);
}

// Lists the boxes that still wait for an answer; live boxes already answered are passed over.
std::vector<ZQUIManager::MessageBoxRecord> ZQUIManager::GetOpenMessageBoxes() {
  std::vector<MessageBoxRecord> out;
  for (const ZQUIPanelMsgBox* box : ZQUIPanelMsgBox::LiveBoxes())
    if (box->IsWaiting()) out.push_back({box->GetBoxHandle(), box->GetTextIndex(), box->GetKind(), box->GetText()});
  return out;
}

void ZQUIManager::CloseAllMessageBoxes() {
  // Works on a copy, since closing a box may change the list of live ones.
  const std::vector<ZQUIPanelMsgBox*> boxes = ZQUIPanelMsgBox::LiveBoxes();
  for (ZQUIPanelMsgBox* box : boxes) box->Close();
}

// The count rises with each call, also when no form was open to be closed.
void ZQUIManager::CloseOpenForms() {
  ++g_formCloses;
  CloseAllNonstaticForms();
}
int32_t ZQUIManager::GetCloseOpenFormsCount() { return g_formCloses; }

// Only layer 1 shows the role list. Elsewhere this returns false and nothing is counted. The cast
// is sound because slot 1 is filled with that class in LayerAt.
bool ZQUIManager::RefreshRoleList() {
  if (g_layer != 1) return false;
  ++g_roleViewRefreshes;
  static_cast<ZQUILayer_SelectCharacter*>(LayerAt(1))->RefreshRoleList();
  return true;
}

bool ZQUIManager::SetRoleName(uint64_t id, const std::string& name) {
  if (g_layer != 1) return false;
  g_lastRenamedRole = name;
  return ZQUILayer_SelectCharacter::SetRoleName(id, name.c_str());
}

int32_t ZQUIManager::GetRoleViewRefreshCount() { return g_roleViewRefreshes; }
std::string ZQUIManager::GetLastRenamedRole() { return g_lastRenamedRole; }

// Asks whether to go back to the login. The handle is kept so that OnBoxAnswered can recognise the
// answer.
void ZQUIManager::ShowDisconnectPrompt() {
  if (g_disconnectPromptShown) return;
  // Marked only when the box stands: one that could not be set up leaves the next loss to ask.
  g_disconnectBox = ShowMessageBox("您已与服务器断开连接，是否返回登录界面？", MBT_YESNO, 0, nullptr);
  g_disconnectPromptShown = g_disconnectBox != 0;
}

// Forgets the box without closing it: an answer to it no longer matches g_disconnectBox, and the
// next connection loss asks again.
void ZQUIManager::ResetDisconnectPrompt() {
  g_disconnectPromptShown = false;
  g_disconnectBox = 0;
}

uint32_t ZQUIManager::GetExitBox() { return g_exitBox; }
uint32_t ZQUIManager::GetDisconnectBox() { return g_disconnectBox; }
bool ZQUIManager::IsDisconnectPromptShown() { return g_disconnectPromptShown; }
void ZQUIManager::SetHooks(const Hooks& hooks) { g_hooks = hooks; }

// Dropped outside the world, where it is neither counted nor remembered. Inside, the text is
// recorded first and then shown if the overlays exist.
void ZQUIManager::ShowScreenNotice(const char* text, int kind) {
  if (!g_mainLayerCurrent || !text) return;
  ++g_screenNotices;
  g_lastScreenNotice = text;
  // Keeps the last 16 notices: the 17th pushes out the first. IsRecentScreenNotice searches just
  // these.
  if (g_recentScreenNotices.size() == 16) g_recentScreenNotices.pop_front();
  g_recentScreenNotices.push_back(text);
  if (ZQUILayer_Main* layer = GetMainLayer())
    if (GeScrollCaption* caption = layer->GetScrollCaption()) caption->AddNotice(text, kind);
  g_logUI.Write(0, GeFormat("notice(%d): %s", kind, text).c_str());
}

namespace {
ZQUIManager::FloatingNotice g_lastFloatingNotice;
int g_floatingNotices = 0;
}  // namespace

// The position is recorded and logged, while the caption receives only the text and the kind.
// These notices have their own count and don't enter the recent list.
void ZQUIManager::ShowFloatingNotice(const char* text, float x, float y, int kind) {
  ZQUILayer_Main* layer = GetMainLayer();
  if (!layer || !text) return;
  ++g_floatingNotices;
  g_lastFloatingNotice = FloatingNotice{text, x, y, kind};
  if (GeScrollCaption* caption = layer->GetScrollCaption()) caption->AddNotice(text, kind);
  g_logUI.Write(0, GeFormat("notice(%d) at %.0f,%.0f: %s", kind, x, y, text).c_str());
}
ZQUIManager::FloatingNotice ZQUIManager::LastFloatingNotice() { return g_lastFloatingNotice; }
int ZQUIManager::FloatingNoticeCount() { return g_floatingNotices; }

// Starts from a clean state whatever ran before: Destroy first drops the old layers and loading
// displays, then the per-game flags are reset and the two configurations are read. No layer is
// current until SwitchLayer is called.
void ZQUIManager::Init(GeApplication* app) {
  Destroy();
  g_app = app;
  g_display = DisplayMode{};
  g_altSeen = false;
  g_worldEntered = false;
  g_framesSinceSwitch = 0;
  g_exitBox = 0;
  g_disconnectBox = 0;
  g_disconnectPromptShown = false;
  g_loginFailShown = false;
  LoadFontConfig();
  LoadInterfaceTextConfig();
  // One display listener per input module (it owns its listeners and outlives a game).
  static GeInputModuleImpl* s_listenedInput = nullptr;
  // Remembers the module already listened to, so a second Init with the same one doesn't add
  // another listener and make each display message act twice.
  if (GeInputModuleImpl* input = GeInputModuleImpl::Peek(); input && input != s_listenedInput) {
    s_listenedInput = input;
    input->AddListener(new SDisplayChangedProcessor);
  }
}

// The loading displays go before the layers, and the application pointer last, so it is still set
// while the layers are released.
void ZQUIManager::Destroy() {
  g_loadingBar.reset();
  g_loadingScreen.reset();
  DestroyLayers();
  g_app = nullptr;
}

void ZQUIManager::DestroyLayers() {
  // A dispatch still on the stack would otherwise carry out its pending switch at its end and
  // build the layers anew.
  g_switchPending = false;
  g_reloadPending = false;
  ReleaseLayer(g_layer);
  // From here CurrentLayer returns null, so nothing run by the destructors below can reach a layer
  // that is half gone.
  g_layer = -1;
  SetCurrentUILayer(nullptr);
  for (std::unique_ptr<ZQUILayer>& layer : g_layers) layer.reset();
}

// Releases the current layer and brings up another. During a dispatch only the wish is stored,
// because the code asking may belong to the layer that would go; of several wishes the last wins.
// Asking for the current layer does nothing, so rebuilding it takes ReloadCurrentLayer. An index
// such as -1 leaves no layer current.
void ZQUIManager::SwitchLayer(int layer) {
  if (g_dispatching > 0) {
    g_switchPending = true;
    g_pendingLayer = layer;
    return;
  }
  if (layer == g_layer) return;
  ReleaseLayer(g_layer);
  // The boxes went with the old layer's panels: an unanswered disconnect box is forgotten with its
  // mark, so a later loss is announced again.
  g_exitBox = 0;
  if (g_disconnectBox) {
    g_disconnectBox = 0;
    g_disconnectPromptShown = false;
  }
  g_framesSinceSwitch = 0;
  // Update counts frames from this zero, and only a switch to the world arms the count.
  g_worldEntered = layer == 3;
  // Input queued for the old layer must not reach the windows of the new one.
  if (g_app) g_app->DiscardPendingInput();
  g_layer = layer;
  SetCurrentUILayer(nullptr);
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->ClearWindows();
  // Raised before Init, since the world layer's panels may look each other up through GetMainLayer
  // while they are being built.
  if (layer == 3) g_mainLayerCurrent = true;
  ZQUILayer* now = LayerAt(layer);
  // The layer is made current before its Init, so panels and scripts run from there find it.
  SetCurrentUILayer(now);
  if (now) now->Init();
}

int ZQUIManager::GetCurrentLayer() { return g_layer; }

// Reads the slot directly and, unlike LayerAt, never creates the layers, so it can be asked at any
// time.
ZQUILayer* ZQUIManager::CurrentLayer() { return g_layer >= 0 && g_layer < kLayerCount ? g_layers[g_layer].get() : nullptr; }

AxAvatarCanvasManager* ZQUIManager::GetAvatarCanvasManager() {
  return g_layer >= 0 && g_layer < kLayerCount ? &g_canvases[g_layer] : nullptr;
}

void ZQUIManager::SetDesiredDisplaySize(uint32_t width, uint32_t height) {
  g_desiredWidth = width;
  g_desiredHeight = height;
}

uint32_t ZQUIManager::GetDesiredDisplayWidth() { return g_desiredWidth; }
uint32_t ZQUIManager::GetDesiredDisplayHeight() { return g_desiredHeight; }

// Applies a display mode and tells everything that depends on the drawable's size. A mode equal to
// the last one asked for is skipped unless force is set. When Resize reports false, none of the
// followers is told.
void ZQUIManager::ChangeDisplay(uint32_t width, uint32_t height, bool fullScreen, bool maximized, bool force) {
  if (!force && g_display.applied && g_display.width == width && g_display.height == height &&
      g_display.fullScreen == fullScreen && g_display.maximized == maximized)
    return;
  g_display = DisplayMode{width, height, fullScreen, maximized, true};
  if (!g_app || !g_app->Resize(width, height, fullScreen, maximized, force)) return;
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  // The screen rectangle comes first, because the windows and the camera notified next work from
  // the new size. Observers and scripts follow once these are up to date.
  if (screen) screen->UpdateScreenRect();
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->OnScreenResized();
  if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) scene->RefreshCameraProjection();
  AxObservableProxy(kDisplayObservable).Notify();
  if (screen) screen->InvalidateCanvases();
  if (GeOptionSet* options = GeOptionSet::Peek()) options->ResetAll();
  // The back buffer can differ from the size asked for, so its real size is preferred; the
  // requested one serves when there is no renderer or buffer.
  uint32_t backWidth = width, backHeight = height;
  if (NiRenderer* renderer = NiRenderer::GetCurrent()) {
    if (Ni2DBuffer* back = renderer->GetDefaultBackBuffer()) {
      backWidth = back->GetWidth();
      backHeight = back->GetHeight();
    }
  }
  CBrisanSys::SetBackBufferSize(backWidth, backHeight);
  FireResolutionChanged();
}

// Forced, because a change from outside can leave the drawable wrong although the remembered mode
// is the same.
void ZQUIManager::ApplyDisplay() {
  if (!g_app) return;
  ChangeDisplay(g_desiredWidth, g_desiredHeight, g_app->IsFullScreen(), g_app->IsMaximized(), true);
}

void ZQUIManager::ChangeResolution(uint32_t width, uint32_t height) {
  // The frames' display check applies the desired size: without this the next frame undoes it.
  SetDesiredDisplaySize(width, height);
  ChangeDisplay(width, height, false, false, false);
}

void ZQUIManager::FireResolutionChanged() { GeLuaCall("FireEvent").CallString("Resolution_Changed"); }
void ZQUIManager::FireShowExitHint() { GeLuaCall("FireEvent").CallString("ShowExitHint"); }
void ZQUIManager::FireHideExitHint() { GeLuaCall("FireEvent").CallString("HideExitHint"); }

// Brings the desired size back after the system changed the window or the desktop. The result is
// false in each case, also when the message led to a resize.
bool SDisplayChangedProcessor::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_SIZE:
      if (wParam == SIZE_MAXIMIZED) ZQUIManager::ApplyDisplay();
      break;
    case WM_ACTIVATE:
      // A zero wParam means the window is being deactivated. Only activation redeems a change that
      // was put off, and it does so once.
      if (wParam != 0 && m_pending) {
        m_pending = false;
        ZQUIManager::ApplyDisplay();
      }
      break;
    case WM_DISPLAYCHANGE: {
      GeApplicationImpl* app = GetApplication();
      HWND window = app ? app->GetWindowHandle() : nullptr;
      // Without the keyboard focus the change is put off, so a window in the background doesn't
      // resize while another program changes the desktop mode.
      if (window && GetFocus() == window) ZQUIManager::ApplyDisplay();
      else m_pending = true;
      break;
    }
    default: break;
  }
  return false;
}

void ZQAutoSpellHolder::Create() { g_autoSpell = std::make_unique<ZQAutoSpellHolder>(); }
void ZQAutoSpellHolder::Destroy() { g_autoSpell.reset(); }
ZQAutoSpellHolder* ZQAutoSpellHolder::Get() { return g_autoSpell.get(); }

// Sets the flag alone, without switching layers. With true, GetMainLayer returns the world layer's
// object even if g_layer is another one, and creates the layers if needed.
void ZQUIManager::SetMainLayerCurrent(bool current) { g_mainLayerCurrent = current; }

// Flashing is a window property: 0.3 is written as "0.300000" to turn it on, zero to turn it off.
// Only image buttons, plain buttons and radio buttons take it; other windows are left alone.
void ZQUIManager::SetWindowFlash(GeWindow* window, bool on) {
  if (!window) return;
  if (!GeWindowIsOfType(&GeImageButton::ms_kClass, window) && !GeWindowIsOfType(&GeUIButton::ms_kClass, window) &&
      !dynamic_cast<GeRadioButton*>(window))
    return;
  window->SetProperty("FlashInterval", GeFormat("%f", on ? 0.3 : 0.0).c_str());
}

void ZQUIManager::FlashWindow(uint32_t window, bool on) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* w = ui && window != 0 ? ui->GetWindow(window) : nullptr;
  // Handle 0 and unknown handles end here as null. Forms are refused before the type check.
  if (w && !dynamic_cast<GeForm*>(w)) SetWindowFlash(w, on);
}

void ZQUIManager::FlashForm(const char* form, bool on) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!form || !ui) return;
  SetWindowFlash(ui->FindWindow(form, ""), on);
}

// Reads the property back instead of keeping a flag, so it also sees an interval set by a layout
// or script. An unknown window or a missing property counts as not flashing.
bool ZQUIManager::IsFormFlashing(const char* form) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* window = ui && form ? ui->FindWindow(form, "") : nullptr;
  std::string interval;
  return window && window->GetProperty("FlashInterval", interval) && std::atof(interval.c_str()) > 0.0;
}

bool ZQUIManager::IsMainLayerCurrent() { return g_mainLayerCurrent; }

// The cast relies on slot 3 holding the world layer in LayerAt; the two must change together. Null
// outside the world, so callers have to check.
ZQUILayer_Main* ZQUIManager::GetMainLayer() {
  return g_mainLayerCurrent ? static_cast<ZQUILayer_Main*>(LayerAt(3)) : nullptr;
}

int ZQUIManager::ScreenNoticeCount() { return g_screenNotices; }
std::string ZQUIManager::LastScreenNotice() { return g_lastScreenNotice; }
bool ZQUIManager::IsRecentScreenNotice(const std::string& text) {
  return std::find(g_recentScreenNotices.begin(), g_recentScreenNotices.end(), text) != g_recentScreenNotices.end();
}

void ZQUIManager::AddChatText(const char* text, int channel) {
  if (text) GeLuaCall("AxChat_AddChatText").Invoke(nullptr, nullptr, text, channel);
}
GeUIModuleImpl* ZQUIManager::GetUIModule() { return GeUIModuleImpl::Peek(); }
ZQUIPanelPlayer* ZQUIManager::GetPlayerPanel() { return MainLayerPanel<ZQUIPanelPlayer>(AGPT_PLAYER); }
GeUIPanel* ZQUIManager::GetHeadPanel() { return MainLayerPanel<GeUIPanel>(AGPT_HEAD); }
ZQUIPanelMinMap* ZQUIManager::GetMinMapPanel() { return MainLayerPanel<ZQUIPanelMinMap>(AGPT_MINMAP); }
ZQUIPanelGoods* ZQUIManager::GetGoodsPanel() { return MainLayerPanel<ZQUIPanelGoods>(AGPT_GOODS); }
ZQUIPanelChat* ZQUIManager::GetChatPanel() { return MainLayerPanel<ZQUIPanelChat>(AGPT_CHAT); }
ZQUIPanelWorldMap* ZQUIManager::GetWorldMapPanel() { return MainLayerPanel<ZQUIPanelWorldMap>(AGPT_WORLDMAP); }
ZQUIPanelSkill* ZQUIManager::GetSkillPanel() { return MainLayerPanel<ZQUIPanelSkill>(AGPT_SKILL); }
GeUIPanel* ZQUIManager::GetFamilyPanel() { return MainLayerPanel<GeUIPanel>(AGPT_MY_FAMILY); }
ZQUIPanelNpcList* ZQUIManager::GetNpcListPanel() { return MainLayerPanel<ZQUIPanelNpcList>(AGPT_NPCLIST); }
AxUIPanelDeal* ZQUIManager::GetDealPanel() { return MainLayerPanel<AxUIPanelDeal>(APGT_DEAL); }
ZQUIPanelShop* ZQUIManager::GetShopPanel() { return MainLayerPanel<ZQUIPanelShop>(APGT_SHOP); }
ZQUIStoneCompose* ZQUIManager::GetStoneComposePanel() { return MainLayerPanel<ZQUIStoneCompose>(APGT_STONE_COMPOSE); }
GeUIPanel* ZQUIManager::GetStorePanel() { return MainLayerPanel<GeUIPanel>(APGT_STORE); }
GeUIPanel* ZQUIManager::GetGMSeeBagPanel() { return MainLayerPanel<GeUIPanel>(APGT_GM_SEEBAG); }
GeUIPanel* ZQUIManager::GetShikigamiPanel() { return MainLayerPanel<GeUIPanel>(APGT_SHIKIGAMI); }
GeUIPanel* ZQUIManager::GetHorseDepotPanel() { return MainLayerPanel<GeUIPanel>(APGT_HORSEDEPOT); }
GeUIPanel* ZQUIManager::GetHorseBreedPanel() { return MainLayerPanel<GeUIPanel>(APGT_HORSEBREED); }
GeUIPanel* ZQUIManager::GetHorseRefinePanel() { return MainLayerPanel<GeUIPanel>(APGT_HORSEREFINE); }
GeUIPanel* ZQUIManager::GetCapitolPanel() { return MainLayerPanel<GeUIPanel>(APGT_CAPITOL); }

// Does nothing for a null panel, a panel without a main form (0) or no current layer, so the panel
// getters' results can be passed on unchecked.
void ZQUIManager::OpenPanelForm(GeUIPanel* panel) {
  ZQUILayer* layer = CurrentLayer();
  const uint32_t form = panel ? panel->GetMainForm() : 0;
  if (layer && form) layer->OpenForm(form);
}

void ZQUIManager::ClosePanelForm(GeUIPanel* panel) {
  ZQUILayer* layer = CurrentLayer();
  const uint32_t form = panel ? panel->GetMainForm() : 0;
  if (layer && form) layer->CloseForm(form);
}

// Returns the text looked up even when the notice itself is dropped because the world is not
// current.
std::string ZQUIManager::ShowScreenNoticeByKey(const char* key) {
  std::string text = GetStringTableText(key ? key : "");
  ShowScreenNotice(text.c_str(), 3);
  return text;
}

void ZQUIManager::SetSkillExtendGroup(bool on) {
  GeUIModuleImpl* ui = GetUIModule();
  if (GeWindow* group = ui ? ui->FindWindow("panelskill_extend_group", "") : nullptr) group->SetVisible(on);
}

// Entry point for the interface's messages. The depth is counted because a handler can cause
// further messages: with one message inside another it goes 1, 2, 1, 0, and only at 0 are the
// put-off requests run, when no handler of the layer is left on the stack.
int32_t ZQUIManager::OnUIMessage(const GeUIMSG& msg) {
  ++g_dispatching;
  const int32_t result = HandleUIMessage(msg);
  // The flag is cleared before the work, so requests made by the reload are not lost. With both
  // requests pending the reload comes first and the switch then replaces the layer.
  if (--g_dispatching == 0 && g_reloadPending) {
    g_reloadPending = false;
    ReloadCurrentLayer();
  }
  if (g_dispatching == 0 && g_switchPending) {
    g_switchPending = false;
    SwitchLayer(g_pendingLayer);
  }
  return result;
}

namespace {

// For 201 and 202 MsgData is the key code. For 1501 and 1502 a 64-bit id comes in two halves, the
// high one in wParam and the low one in lParam.
constexpr uint32_t kKeyDown = 201, kKeyUp = 202, kPickupGoods = 1501, kClickPitch = 1502, kExitApplication = 10002,
                   kMsgBox = 10003, kLog = 10004, kPlaySound = 30001, kExitRequest = 40002, kReloadLayer = 40003;

void Quit() {
  // An installed quit hook replaces the application's own quit; the two never both run.
  if (g_hooks.quit) g_hooks.quit();
  else if (g_app) g_app->Quit();
}

void ReturnToLogin() { ZQUIManager::ReturnToLogin(); }

// The answer of a box the manager asked for (SrcFormId 0).
void OnBoxAnswered(const GeUIMSG& msg) {
  const uint32_t box = msg.wParam;
  // Zero is also what g_exitBox and g_disconnectBox hold when no box stands, so without this test
  // such an answer would match them.
  if (box == 0) return;
  AxPlayerServerConfig* config = AxPlayerServerConfig::Instance();
  // The configuration's values 1 and 0 can hold a box handle of their own. Each is set to -1 once
  // matched, so the same answer can't act twice.
  if (config && config->GetFurtherValue(1) == int32_t(box)) {
    config->SetFurtherValue(1, -1);
    ReturnToLogin();
  }
  if (config && config->GetFurtherValue(0) == int32_t(box)) {
    config->SetFurtherValue(0, -1);
    ZQUIManager::RefreshMainLayer();
    return;
  }
  if (box == g_exitBox) {
    // Cleared before acting, so a new exit request can open a box again. The hint is hidden on
    // either answer; only answer 1 leaves the game.
    g_exitBox = 0;
    if (msg.MsgData == 1) ZQUIManager::RefreshMainLayer();
    ZQUIManager::FireHideExitHint();
  }
  if (box == g_disconnectBox) {
    g_disconnectBox = 0;
    g_disconnectPromptShown = false;
    if (msg.MsgData == 1) ReturnToLogin();
  }
}

}  // namespace

void ZQUIManager::ReturnToLogin() {
  if (g_hooks.returnToLogin) g_hooks.returnToLogin();
}

// Leaves the running role, despite its name: closes the open forms, stores the skill shortcuts,
// calls the role-select hook with 1 and quits. The shortcuts are saved before the hook, while the
// skill panel is still there. Outside the world the form and shortcut steps fall away, but the
// hook and the quit still run.
void ZQUIManager::RefreshMainLayer() {
  if (GetMainLayer()) CloseOpenForms();
  AxQuestTraceManager::OnSwitchRole();
  TraceGameCall("ZQUIPanelSkill::SaveForSwitch");
  if (ZQUIPanelSkill* skill = GetSkillPanel()) skill->SaveShortcuts();
  if (g_hooks.switchToRoleSelect) g_hooks.switchToRoleSelect(1);
  Quit();
}

void ZQUIManager::ReloadCurrentLayer() {
  // Asked from inside a message (a script handler, the layer's own code): the layer and its
  // windows go once that message is done.
  if (g_dispatching > 0) {
    g_reloadPending = true;
    return;
  }
  ZQUILayer* layer = CurrentLayer();
  if (!layer) return;
  // Rebuilds the same layer object in place: g_layer doesn't change and the entered-world step is
  // not armed again.
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->ClearWindows();
  layer->Release();
  layer->Init();
}

// Handles the messages that concern the whole client. Cases that return end the message here;
// those that break pass it on to the current layer as well, whose result is then the answer. Hooks
// that were not installed are skipped.
int32_t ZQUIManager::HandleUIMessage(const GeUIMSG& msg) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  switch (msg.Msg) {
    case 20030021: GeWindow::SetDebugSwitch(!GeWindow::GetDebugSwitch()); return 1;
    case 20030022:
      if (ui) ui->SetDebugSwitch(0, ui->GetDebugSwitch(0) ? 0 : 1);
      return 1;
    case 20030023:
      if (ui) ui->SetDebugSwitch(1, ui->GetDebugSwitch(1) ? 0 : 1);
      return 1;
    case kKeyDown:
      // Code 18 is ALT and 9 is TAB. A held ALT repeats its key down, which falls to the second
      // test and does nothing until kKeyUp clears the latch.
      if (msg.MsgData == 18 && !g_altSeen) {
        g_altSeen = true;
        if (g_hooks.showLabels) g_hooks.showLabels();
      } else if (msg.MsgData == 9 && msg.wParam != 0 && msg.lParam == 0) {
        if (g_hooks.toggleConsole) g_hooks.toggleConsole();
      }
      break;
    case kKeyUp:
      // The next ALT press shows the labels again.
      if (msg.MsgData == 18) g_altSeen = false;
      break;
    case kPickupGoods:
      // The shift binds tighter than the bitwise or: wParam 1 and lParam 5 give 0x100000005. The
      // widening comes before the shift, as a 32-bit value can't be shifted by 32.
      if (g_hooks.pickUp) g_hooks.pickUp(uint64_t(msg.wParam) << 32 | msg.lParam);
      break;
    case kClickPitch:
      if (g_hooks.clickPitch) g_hooks.clickPitch(uint64_t(msg.wParam) << 32 | msg.lParam);
      break;
    case kExitApplication: Quit(); break;
    case kMsgBox:
      if (msg.SrcFormId == 0) OnBoxAnswered(msg);
      break;
    case kLog: return 1;
    case kPlaySound:
      // MsgData 1 becomes 1 and 2 becomes 8 for the hook; other values play nothing.
      if (g_hooks.playSound && (msg.MsgData == 1 || msg.MsgData == 2)) g_hooks.playSound(msg.MsgData == 1 ? 1 : 8);
      break;
    case kExitRequest:
      // While an exit box stands, further requests open no second one. OnBoxAnswered clears the
      // handle.
      if (!g_exitBox) {
        g_exitBox = ShowMessageBox("是否要退出游戏？", MBT_YESNO, 0, nullptr);
        FireShowExitHint();
      }
      break;
    case kReloadLayer: ReloadCurrentLayer(); break;
    default: break;
  }
  // Looked up after the switch, because a hook called above may have changed which layer is
  // current.
  ZQUILayer* layer = CurrentLayer();
  return layer ? layer->DispatchUIMessage(msg) : 0;
}

namespace {
// The standard widgets, then the hypertext pieces.
void RegisterGameWidgetFactories(GeWindowFactoryRegistry* registry) {
  RegisterWidgetFactories(registry);
  RegisterHypertextFactories(registry);
}
}  // namespace

// Connects the interface module to this manager. The message handler is set only if the module
// already exists, so this has to run after the module is made; the other hooks don't depend on it
// here.
void ZQUIManager::InstallUIHandlers() {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetMessageHandler(&ZQUIManager::OnUIMessage);
  SetUIInputMethodSwitch(&EnableIme);
  SetUIImeCompositionPos(&UpdateImeWindowPos);
  SetUIWidgetFactoryHook(&RegisterGameWidgetFactories);
  SetUIEffectPlayerMaker(&GeUIEffectPlayer::Create);
  InstallTextTextureLayer();
  SetUIExitRequestHandler(&RequestExitOfCurrentLayer);
}

// Updates the layer, then its avatar canvases, then the windows, so the windows see what the layer
// changed in the same frame.
void ZQUIManager::Update(float seconds) {
  if (ZQUILayer* layer = CurrentLayer()) layer->Update(seconds);
  if (AxAvatarCanvasManager* canvases = GetAvatarCanvasManager()) canvases->UpdateAll(seconds);
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->Update(seconds);
  if (!g_worldEntered) return;
  // The old value is compared: after a switch the first four updates see 0 to 3 and return, and
  // the fifth sees 4 and goes on. This gives the new world layer a few frames before the
  // entered-world step.
  if (g_framesSinceSwitch++ != 4) return;
  g_worldEntered = false;
  g_framesSinceSwitch = 0;
  // The entered-world step: the world layer's loading bar runs out.
  if (g_layer != 3) return;
  TraceGameCall("ZQUIPanelSkill::OnEnterWorld");
  // The shortcuts are filled here and not in the layer's Init, which runs before the frames
  // counted above.
  if (ZQUIPanelSkill* skill = GetSkillPanel()) skill->InitShortcuts();
  if (g_loadingBar) {
    // The layer's Init leaves the bar at 80; the rest is run out here and the bar removed.
    SetLoadingProgress(80, 100);
    DestroyLoadingBar();
  }
}

// The layer gets a turn before and after the windows, so what PostRender draws lies on top of
// them.
void ZQUIManager::Render() {
  if (ZQUILayer* layer = CurrentLayer()) layer->PreRender();
  // The interface is drawn in screen space, also over a scene drawn through its camera.
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->ClearRendererCamera();
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->Render();
  if (ZQUILayer* layer = CurrentLayer()) layer->PostRender();
}

namespace {
// The main window's input context, taken once the window exists.
HIMC MainImeContext() {
  static HIMC s_context = nullptr;
  static bool s_taken = false;
  if (s_taken) return s_context;
  GeApplicationImpl* app = GetApplication();
  HWND window = app ? app->GetWindowHandle() : nullptr;
  // Without a window nothing is marked as taken, so a later call tries again. Once taken, the
  // context is kept for the rest of the run.
  if (!window) return nullptr;
  s_taken = true;
  s_context = ImmGetContext(window);
  return s_context;
}

HWND MainWindowHandle() {
  GeApplicationImpl* app = GetApplication();
  return app ? app->GetWindowHandle() : nullptr;
}
}  // namespace

// Switches the input method for the main window. The composition font is set once, before the
// early return, so a first call with false, which changes nothing else, still sets it.
void EnableIme(bool on) {
  static bool s_fontSet = false;
  HIMC context = MainImeContext();
  if (context && !s_fontSet) {
    s_fontSet = true;
    LOGFONTA font{};
    font.lfHeight = 12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = VARIABLE_PITCH;
    std::strncpy(font.lfFaceName, "SIMSUN", LF_FACESIZE - 1);
    ImmSetCompositionFontA(context, &font);
  }
  if (on == g_imeOn) return;
  // Associating a null context detaches the input method, so keys reach the game as plain keys
  // while no text is edited.
  ImmAssociateContext(MainWindowHandle(), on ? context : nullptr);
  ImmSetOpenStatus(context, on ? TRUE : FALSE);
  g_imeOn = on;
}

bool IsImeEnabled() { return g_imeOn; }

void UpdateImeWindowPos(const GeRect& box, const GePoint& caret) {
  static float s_last[6] = {};
  HIMC context = MainImeContext();
  const float now[6] = {box.x, box.y, box.w, box.h, caret.x, caret.y};
  // Called with the same box and caret again, this makes no system calls.
  if (std::equal(now, now + 6, s_last)) return;
  std::copy(now, now + 6, s_last);
  if (!context) return;
  const LONG x = LONG(box.x), y = LONG(box.y), w = LONG(box.w), h = LONG(box.h);
  // Keeps the caret inside the box's right edge: with x 100, width 50 and the caret at 170, the
  // point is at 149.
  const POINT at{std::min(LONG(caret.x), x + w - 1), LONG(caret.y)};
  const RECT area{x, y, x + w, y + h};
  // CFS_EXCLUDE keeps the candidate list from covering the edit box, while CFS_RECT below holds
  // the composition text inside it.
  CANDIDATEFORM candidate{0, CFS_EXCLUDE, at, area};
  ImmSetCandidateWindow(context, &candidate);
  COMPOSITIONFORM composition{CFS_RECT, at, area};
  ImmSetCompositionWindow(context, &composition);
}

// ---- the loading bar and the transfer screen

namespace {
// A transfer screen step pumping a window message may ask for the screen's end.
bool g_advancing = false;
// Set by DestroyLoadingScreen during a step and honoured by AdvanceLoading right after it.
bool g_screenEndAsked = false;

void HideDefaultTooltip() {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->HideTooltip();
}
}  // namespace

void ZQUIManager::ShowLoadingScreen() {
  TraceGameCall("ZQUIManager::ShowLoadingScreen");
  // A step in progress is running inside the present screen, so replacing it now would destroy the
  // object under its own call.
  if (g_advancing) return;
  // The old screen goes before the new one is built; a plain assignment would have both alive for
  // a moment.
  g_loadingScreen.reset();
  HideDefaultTooltip();
  g_loadingScreen = std::make_unique<ZQLoadingScreen>();
  g_loadingScreenSteps.clear();
}

// Moves the transfer screen on to a target. A call made from within a step is ignored and not
// recorded.
void ZQUIManager::AdvanceLoading(int to) {
  if (!g_loadingScreen || g_advancing) return;
  g_loadingScreenSteps.push_back(to);
  g_advancing = true;
  g_loadingScreen->AdvanceProgress(to);
  g_advancing = false;
  if (g_screenEndAsked) {
    g_screenEndAsked = false;
    g_loadingScreen.reset();
  }
}

// Ends the screen at once, or after the running step when called from inside it. Calling it
// without a screen does no harm beyond the trace entry.
void ZQUIManager::DestroyLoadingScreen() {
  TraceGameCall("ZQUIManager::DestroyLoadingScreen");
  if (g_advancing) {
    g_screenEndAsked = true;
    return;
  }
  g_loadingScreen.reset();
}

bool ZQUIManager::IsLoadingScreenShown() { return g_loadingScreen != nullptr; }
ZQLoadingScreen* ZQUIManager::GetLoadingScreen() { return g_loadingScreen.get(); }
const std::vector<int>& ZQUIManager::GetLoadingScreenSteps() { return g_loadingScreenSteps; }

void ZQUIManager::ClearShopBuyBack() {
  TraceGameCall("ZQUIPanelShop::ClearBuyBack");
  if (ZQUIPanelShop* shop = GetShopPanel()) shop->ClearBuyBack();
}

void ZQUIManager::ShowLoadingBar(int number, int flag) {
  TraceGameCall("ZQUIManager::ShowLoadingBar");
  HideDefaultTooltip();
  // As with the transfer screen, the old bar is destroyed before the new one is constructed.
  g_loadingBar.reset();
  g_loadingBar = std::make_unique<ZQLoadingBar>(number, flag != 0);
  g_loadingBarProgress = 0;
}

void ZQUIManager::SetLoadingProgress(int from, int to) {
  // The check saves building the string on each step when tracing is off.
  if (IsGameCallTraceOn())
    TraceGameCall(("ZQUIManager::SetLoadingProgress(" + std::to_string(from) + "," + std::to_string(to) + ")").c_str());
  // Without a bar the call is traced, but the remembered progress stays. It also outlasts
  // DestroyLoadingBar and returns to 0 with the next ShowLoadingBar.
  if (!g_loadingBar) return;
  g_loadingBar->AdvanceProgress(from, to);
  g_loadingBarProgress = to;
}

void ZQUIManager::DestroyLoadingBar() {
  TraceGameCall("ZQUIManager::DestroyLoadingBar");
  g_loadingBar.reset();
}

bool ZQUIManager::IsLoadingBarShown() { return g_loadingBar != nullptr; }
int ZQUIManager::GetLoadingBarProgress() { return g_loadingBarProgress; }
ZQLoadingBar* ZQUIManager::GetLoadingBar() { return g_loadingBar.get(); }

// ---- name-plate font styles

namespace {
// The position is the group number passed to GetFontStyle and the name is the prefix of the
// group's configuration keys, so entries must not be reordered.
const char* const kFontGroups[ZQUIManager::kFontGroupCount] = {
    "Master", "Npc", "IndifferenceNpc", "AttMonster", "NatMonster", "Normal", "Teammate",
    "Family", "Alliance", "Enemy", "EnemyFamily", "FriendFamily", "ChallengeFamily", "Scar",
    "Audience", "InfernoNorth", "InfernoSouth", "InfernoWest", "InfernoEast", "Legion"};
}  // namespace

// Styles are reset first, so a reload keeps nothing from the previous file, and a missing file
// leaves the default styles.
void ZQUIManager::LoadFontConfig() {
  for (ZQFontStyle& style : g_fontStyles) style = ZQFontStyle{};
  const std::string folder = PathManager::Instance()->GetFolder("Config");
  std::unique_ptr<FcfDocument> doc = FcfDocument::Load((folder + "ZQFontConfig").c_str());
  if (!doc) return;
  for (int i = 0; i < kFontGroupCount; ++i) {
    // Each group reads four keys: for index 1 they are "NpcFont", "NpcFontColor", "NpcFontEffect"
    // and "NpcFontEffectColor". Missing ones fall back to an empty text or 0.
    const std::string group = kFontGroups[i];
    ZQFontStyle& style = g_fontStyles[i];
    style.font = doc->GetText((group + "Font").c_str(), "");
    style.color = GeColorHelper::StringToColor(doc->GetText((group + "FontColor").c_str(), "").c_str());
    style.effect = doc->GetInt((group + "FontEffect").c_str(), 0);
    style.effectColor = GeColorHelper::StringToColor(doc->GetText((group + "FontEffectColor").c_str(), "").c_str());
  }
}

// Null for a group outside the table. The pointer stays valid, but LoadFontConfig rewrites what it
// points to.
const ZQFontStyle* ZQUIManager::GetFontStyle(int32_t group) {
  return group >= 0 && group < kFontGroupCount ? &g_fontStyles[group] : nullptr;
}

// ---- script natives

uint32_t AxShowMessageBox(const char* text, int32_t kind, unsigned long value, const char* eventName) {
  // Scripts can pass anything, so a null text or a kind outside MBT_NONE..MBT_YESNO gives 0, the
  // same result as a box that could not be shown.
  if (!text || kind < MBT_NONE || kind > MBT_YESNO) return 0;
  return ZQUIManager::ShowMessageBox(text, kind, uint32_t(value), eventName);
}
// The shorter forms fill in requester 0 and no event name; with the text alone the box is of kind
// MBT_YES.
uint32_t AxShowMessageBox(const char* text, int32_t kind, unsigned long value) { return AxShowMessageBox(text, kind, value, nullptr); }
uint32_t AxShowMessageBox(const char* text, int32_t kind) { return AxShowMessageBox(text, kind, 0ul, nullptr); }
uint32_t AxShowMessageBox(const char* text) { return AxShowMessageBox(text, MBT_YES, 0ul, nullptr); }
void AxCloseMessageBox(unsigned long box, bool answer) { ZQUIManager::AnswerMessageBox(uint32_t(box), answer); }
// Without the second argument the box is closed unanswered.
void AxCloseMessageBox(unsigned long box) { ZQUIManager::AnswerMessageBox(uint32_t(box), false); }
void AxUIReloadLayer() { ZQUIManager::ReloadCurrentLayer(); }
// Takes the same path as answer 1 in the exit box, without asking.
void AxConfirmExitGame() { ZQUIManager::RefreshMainLayer(); }
void ChangeResolution(int32_t width, int32_t height) {
  // Checked while still signed: cast to unsigned, -1 would become 4294967295.
  if (width > 0 && height > 0) ZQUIManager::ChangeResolution(uint32_t(width), uint32_t(height));
}
