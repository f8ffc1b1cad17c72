#include "GameSource/ZQGameLib/ui/ZQUIManager.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/ui/AxAvatarCanvasManager.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"

#include "engine/app/GeApplication.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeUIModule.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"
#include "platform/win32/winuser.h"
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

namespace {

bool g_disconnectPromptShown = false;
bool g_mainLayerCurrent = false;
bool g_imeOn = false;
int g_screenNotices = 0;
std::string g_lastScreenNotice;
GeApplication* g_app = nullptr;
int g_layer = -1;
std::unique_ptr<ZQAutoSpellHolder> g_autoSpell;
// The main layer's panels, while it is current.
std::unique_ptr<ZQUIPanelMinMap> g_minMap;
std::unique_ptr<ZQUIPanelWorldMap> g_worldMap;
// The avatar canvases of layers 0 to 4.
constexpr int kLayerCount = 5;
AxAvatarCanvasManager g_canvases[kLayerCount];
struct DisplayMode {
  uint32_t width = 0, height = 0;
  bool fullScreen = false, maximized = false;
  bool applied = false;
} g_display;

// The login layer (least form): the login form and the widget showcase as plain panels, the
// login listener on the net system and the first connection (the error-49 box when it cannot
// start).
class ZQUILayer_Login final : public ZQUILayer {
public:
  void Init() override {
    ZQUILayer::Init();
    for (const char* layout : {"Login.fcf", "Showcase.fcf"}) {
      auto* panel = new GeUIPanel(0.1f);
      panel->SetLayout(layout);
      if (!AddPanel(panel)) delete panel;
    }
    NetSystem* net = GetNetSystem();
    if (!net) return;
    m_listener = std::make_unique<ZQLoginListener>();
    net->SetEventListener(m_listener.get());
    if (!net->Reconnect()) MessageBoxA(nullptr, "程序出现错误：无法继续游戏！错误码：49", "", MB_OK);
  }
  void Release() override {
    if (m_listener) {
      if (NetSystem* net = GetNetSystem()) net->ClearEventListener();
      m_listener.reset();
    }
    ZQUILayer::Release();
  }

private:
  std::unique_ptr<ZQLoginListener> m_listener;
};

// The five layers, made on first use and kept until the manager's end.
std::unique_ptr<ZQUILayer> g_layers[kLayerCount];

ZQUILayer* LayerAt(int index) {
  if (index < 0 || index >= kLayerCount) return nullptr;
  if (!g_layers[0]) {
    g_layers[0] = std::make_unique<ZQUILayer_Login>();
    g_layers[1] = std::make_unique<ZQUILayer>();
    g_layers[2] = std::make_unique<ZQUILayer>();
    g_layers[3] = std::make_unique<ZQUILayer_Main>();
    g_layers[4] = std::make_unique<ZQUILayer>();
  }
  return g_layers[index].get();
}

void ReleaseLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) return;
  if (ZQUILayer* current = LayerAt(layer)) current->Release();
  g_canvases[layer].ReleaseAll();
  if (layer == 3) {
    g_mainLayerCurrent = false;
    g_minMap.reset();
    g_worldMap.reset();
  }
}

void RequestExitOfCurrentLayer() {
  if (ZQUILayer* layer = ZQUIManager::CurrentLayer()) layer->OnExitRequest();
}

}  // namespace

namespace {

std::vector<ZQUIManager::MessageBoxRecord> g_openBoxes;
int32_t g_nextBoxHandle = 1;
int32_t g_loginFails = 0;
int32_t g_lastLoginFailCode = 0;
std::string g_lastLoginFailText;
int32_t g_formCloses = 0;
int32_t g_roleViewRefreshes = 0;
std::string g_lastRenamedRole;
std::string g_lastBroadcast;

}  // namespace

void AxShowServerBroadcastImpl(const char* text) {
  if (!text) return;
  g_lastBroadcast = text;
  g_logUI.Write(100, GeFormat("broadcast: %s", text).c_str());
}

std::string LastServerBroadcast() { return g_lastBroadcast; }

void ZQUIManager::ShowLoginFail(int32_t code, const std::string& detail) {
  ++g_loginFails;
  g_lastLoginFailCode = code;
  g_lastLoginFailText = detail;
  g_logUI.Write(100, GeFormat("login failed (%d) %s", code, detail.c_str()).c_str());
}

int32_t ZQUIManager::GetLoginFailCount() { return g_loginFails; }
int32_t ZQUIManager::GetLastLoginFailCode() { return g_lastLoginFailCode; }
std::string ZQUIManager::GetLastLoginFailText() { return g_lastLoginFailText; }

int32_t ZQUIManager::ShowMessageBoxById(int32_t index, int32_t buttons) {
  MessageBoxRecord box;
  box.handle = g_nextBoxHandle++;
  if (g_nextBoxHandle <= 0) g_nextBoxHandle = 1;
  box.index = index;
  box.buttons = buttons;
  box.text = UIStringOf(index);
  g_logUI.Write(100, GeFormat("message box %d: %s", index, box.text.c_str()).c_str());
  MessageBoxA(nullptr, box.text.c_str(), "", MB_OK);
  g_openBoxes.push_back(box);
  return box.handle;
}

void ZQUIManager::AnswerMessageBox(int32_t handle, int32_t) {
  const auto it = std::find_if(g_openBoxes.begin(), g_openBoxes.end(),
                               [handle](const MessageBoxRecord& b) { return b.handle == handle; });
  if (it != g_openBoxes.end()) g_openBoxes.erase(it);
}

const std::vector<ZQUIManager::MessageBoxRecord>& ZQUIManager::GetOpenMessageBoxes() { return g_openBoxes; }
void ZQUIManager::CloseAllMessageBoxes() { g_openBoxes.clear(); }

void ZQUIManager::CloseOpenForms() { ++g_formCloses; }
int32_t ZQUIManager::GetCloseOpenFormsCount() { return g_formCloses; }

bool ZQUIManager::RefreshRoleView() {
  if (g_layer != 1) return false;
  ++g_roleViewRefreshes;
  return true;
}

bool ZQUIManager::RenameRole(uint64_t, const std::string& name) {
  if (g_layer != 1) return false;
  g_lastRenamedRole = name;
  return true;
}

int32_t ZQUIManager::GetRoleViewRefreshCount() { return g_roleViewRefreshes; }
std::string ZQUIManager::GetLastRenamedRole() { return g_lastRenamedRole; }

void ZQUIManager::ShowDisconnectPrompt() {
  if (g_disconnectPromptShown) return;
  g_disconnectPromptShown = true;
  MessageBoxA(nullptr, "您已与服务器断开连接，是否返回登录界面？", "", MB_YESNO);
}

void ZQUIManager::ResetDisconnectPrompt() { g_disconnectPromptShown = false; }

void ZQUIManager::ShowScreenNotice(const char* text, int kind) {
  if (!g_mainLayerCurrent || !text) return;
  ++g_screenNotices;
  g_lastScreenNotice = text;
  g_logUI.Write(0, GeFormat("notice(%d): %s", kind, text).c_str());
}

void ZQUIManager::Init(GeApplication* app) {
  Destroy();
  g_app = app;
  g_display = DisplayMode{};
}

void ZQUIManager::Destroy() {
  ReleaseLayer(g_layer);
  g_layer = -1;
  SetCurrentUILayer(nullptr);
  for (std::unique_ptr<ZQUILayer>& layer : g_layers) layer.reset();
  g_app = nullptr;
}

void ZQUIManager::SwitchLayer(int layer) {
  if (layer == g_layer) return;
  ReleaseLayer(g_layer);
  g_layer = layer;
  SetCurrentUILayer(nullptr);
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->ClearWindows();
  if (layer == 3) {
    g_mainLayerCurrent = true;
    g_minMap = std::make_unique<ZQUIPanelMinMap>();
    g_worldMap = std::make_unique<ZQUIPanelWorldMap>();
  }
  ZQUILayer* now = LayerAt(layer);
  SetCurrentUILayer(now);
  if (now) now->Init();
}

int ZQUIManager::GetCurrentLayer() { return g_layer; }

ZQUILayer* ZQUIManager::CurrentLayer() { return g_layer >= 0 && g_layer < kLayerCount ? g_layers[g_layer].get() : nullptr; }

AxAvatarCanvasManager* ZQUIManager::GetAvatarCanvasManager() {
  return g_layer >= 0 && g_layer < kLayerCount ? &g_canvases[g_layer] : nullptr;
}

void ZQUIManager::ApplyDisplayMode(uint32_t width, uint32_t height, bool fullScreen, bool maximized) {
  if (g_display.applied && g_display.width == width && g_display.height == height &&
      g_display.fullScreen == fullScreen && g_display.maximized == maximized)
    return;
  g_display = DisplayMode{width, height, fullScreen, maximized, true};
  if (g_app) g_app->Resize(width, height, fullScreen, maximized, false);
}

void ZQAutoSpellHolder::Create() { g_autoSpell = std::make_unique<ZQAutoSpellHolder>(); }
void ZQAutoSpellHolder::Destroy() { g_autoSpell.reset(); }
ZQAutoSpellHolder* ZQAutoSpellHolder::Get() { return g_autoSpell.get(); }

void ZQUIManager::SetMainLayerCurrent(bool current) { g_mainLayerCurrent = current; }

namespace {
std::set<std::string>& FlashingForms() {
  static std::set<std::string> forms;
  return forms;
}
}  // namespace

void ZQUIManager::FlashForm(const char* form, bool on) {
  if (!form) return;
  if (on) FlashingForms().insert(form);
  else FlashingForms().erase(form);
}
bool ZQUIManager::IsFormFlashing(const char* form) { return form && FlashingForms().count(form) != 0; }
bool ZQUIManager::IsMainLayerCurrent() { return g_mainLayerCurrent; }

ZQUILayer_Main* ZQUIManager::GetMainLayer() {
  return g_mainLayerCurrent ? static_cast<ZQUILayer_Main*>(LayerAt(3)) : nullptr;
}

GeGoodsCaption* ZQUILayer_Main::GetGoodsCaption() const {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? dynamic_cast<GeGoodsCaption*>(ui->FindWindow("__caption__", nullptr)) : nullptr;
}
GePitchCaption* ZQUILayer_Main::GetPitchCaption() const {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? dynamic_cast<GePitchCaption*>(ui->FindWindow("__pitchcap__", nullptr)) : nullptr;
}
int ZQUIManager::ScreenNoticeCount() { return g_screenNotices; }
std::string ZQUIManager::LastScreenNotice() { return g_lastScreenNotice; }

void ZQUIManager::AddChatText(const char* text, int channel) {
  if (text) GeLuaCall("AxChat_AddChatText").Invoke(nullptr, nullptr, text, channel);
}
ZQUIPanelMinMap* ZQUIManager::GetMinMapPanel() { return g_minMap.get(); }
ZQUIPanelWorldMap* ZQUIManager::GetWorldMapPanel() { return g_worldMap.get(); }

namespace {
constexpr uint32_t kUIMsgPlaySound = 30001;
}  // namespace

int32_t ZQUIManager::OnUIMessage(const GeUIMSG& msg) { return HandleUIMessage(msg); }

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
    case kUIMsgPlaySound:
      // The widgets' interface sounds: 1 a click (sound 1), 2 a selection (sound 8).
      if (msg.MsgData == 1) AxSoundManager::Instance().PlaySoundById(1);
      if (msg.MsgData == 2) AxSoundManager::Instance().PlaySoundById(8);
      break;
    default: break;
  }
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

void ZQUIManager::InstallUIHandlers() {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetMessageHandler(&ZQUIManager::OnUIMessage);
  SetUIInputMethodSwitch(&EnableIme);
  SetUIImeCompositionPos(&SetImeCompositionPos);
  SetUIWidgetFactoryHook(&RegisterGameWidgetFactories);
  SetUIEffectPlayerMaker(&GeUIEffectPlayer::Create);
  InstallTextTextureLayer();
  SetUIExitRequestHandler(&RequestExitOfCurrentLayer);
}

void ZQUIManager::Update(float seconds) {
  if (ZQUILayer* layer = CurrentLayer()) layer->Update(seconds);
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->Update(seconds);
}

void ZQUIManager::Render() {
  if (ZQUILayer* layer = CurrentLayer()) layer->PreRender();
  // The interface is drawn in screen space, also over a scene drawn through its camera.
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->ClearRendererCamera();
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->Render();
  if (ZQUILayer* layer = CurrentLayer()) layer->PostRender();
}

// The input-method context calls wait for the platform's input-method layer; the state is kept.
void EnableIme(bool on) { g_imeOn = on; }
bool IsImeEnabled() { return g_imeOn; }

void SetImeCompositionPos(const GeRect& box, const GePoint& caret) {
  static bool s_placed = false;
  static GeRect s_box;
  static GePoint s_caret;
  static HIMC s_context = nullptr;
  static bool s_contextTaken = false;
  if (s_placed && s_box.x == box.x && s_box.y == box.y && s_box.w == box.w && s_box.h == box.h &&
      s_caret.x == caret.x && s_caret.y == caret.y)
    return;
  if (!s_contextTaken) {
    GeApplicationImpl* app = GetApplication();
    HWND window = app ? app->GetWindowHandle() : nullptr;
    if (!window) return;
    s_context = ImmGetContext(window);
    s_contextTaken = true;
  }
  if (!s_context) return;
  s_placed = true;
  s_box = box;
  s_caret = caret;
  const RECT area{LONG(box.x), LONG(box.y), LONG(box.x + box.w), LONG(box.y + box.h)};
  const POINT at{LONG(caret.x), LONG(caret.y)};
  CANDIDATEFORM candidate{0, CFS_EXCLUDE, at, area};
  ImmSetCandidateWindow(s_context, &candidate);
  COMPOSITIONFORM composition{CFS_RECT, POINT{std::min(at.x, area.right - 1), at.y}, area};
  ImmSetCompositionWindow(s_context, &composition);
}


void ZQLoginListener::OnQueueInfo(const LoginQueueInfo* info) {
  if (!info) return;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "AxLoginQueueInfo", info->values[0], info->values[1],
                                info->values[2]);
}

// ---- the loading bar

namespace {
bool g_loadingBarShown = false;
int g_loadingBarProgress = 0;
bool g_loadingScreenShown = false;
std::vector<int> g_loadingScreenSteps;
int32_t g_npcListMap = 0;
}  // namespace

void ZQUIManager::ShowLoadingScreen() {
  TraceGameCall("ZQUIManager::ShowLoadingScreen");
  g_loadingScreenShown = true;
  g_loadingScreenSteps.clear();
}

void ZQUIManager::SetLoadingScreenProgress(int percent) {
  if (g_loadingScreenShown) g_loadingScreenSteps.push_back(percent);
}

void ZQUIManager::DestroyLoadingScreen() {
  TraceGameCall("ZQUIManager::DestroyLoadingScreen");
  g_loadingScreenShown = false;
}

bool ZQUIManager::IsLoadingScreenShown() { return g_loadingScreenShown; }
const std::vector<int>& ZQUIManager::GetLoadingScreenSteps() { return g_loadingScreenSteps; }

void ZQUIManager::SetNpcListMap(int32_t mapId) {
  TraceGameCall("ZQUIPanelNpcList::SetMap");
  g_npcListMap = mapId;
}
int32_t ZQUIManager::GetNpcListMap() { return g_npcListMap; }
void ZQUIManager::ClearShopBuyBack() { TraceGameCall("ZQUIPanelShop::ClearBuyBack"); }

void ZQUIManager::ShowLoadingBar(int, int) {
  TraceGameCall("ZQUIManager::ShowLoadingBar");
  g_loadingBarShown = true;
  g_loadingBarProgress = 0;
}

void ZQUIManager::SetLoadingBarProgress(int percent) {
  if (IsGameCallTraceOn()) TraceGameCall(("ZQUIManager::SetLoadingBarProgress(" + std::to_string(percent) + ")").c_str());
  g_loadingBarProgress = percent;
}

void ZQUIManager::DestroyLoadingBar() {
  TraceGameCall("ZQUIManager::DestroyLoadingBar");
  g_loadingBarShown = false;
}

bool ZQUIManager::IsLoadingBarShown() { return g_loadingBarShown; }
int ZQUIManager::GetLoadingBarProgress() { return g_loadingBarProgress; }
