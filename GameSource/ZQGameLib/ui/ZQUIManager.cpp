#include "GameSource/ZQGameLib/ui/ZQUIManager.h"

#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeWindowFactoryRegistry.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

namespace {

bool g_disconnectPromptShown = false;
bool g_mainLayerCurrent = false;
bool g_imeOn = false;
int g_screenNotices = 0;
std::string g_lastScreenNotice;

}  // namespace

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

void ZQUIManager::SetMainLayerCurrent(bool current) { g_mainLayerCurrent = current; }
bool ZQUIManager::IsMainLayerCurrent() { return g_mainLayerCurrent; }
int ZQUIManager::ScreenNoticeCount() { return g_screenNotices; }
std::string ZQUIManager::LastScreenNotice() { return g_lastScreenNotice; }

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
    default: break;
  }
  // No interface layer exists yet to take the rest.
  return 0;
}

void ZQUIManager::InstallUIHandlers() {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetMessageHandler(&ZQUIManager::OnUIMessage);
  SetUIInputMethodSwitch(&EnableIme);
  SetUIWidgetFactoryHook(&RegisterWidgetFactories);
}

void ZQUIManager::Update(float seconds) {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->Update(seconds);
}

void ZQUIManager::Render() {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->Render();
}

// The input-method context calls wait for the platform's input-method layer; the state is kept.
void EnableIme(bool on) { g_imeOn = on; }
bool IsImeEnabled() { return g_imeOn; }

const char* GetGameText(const char* key) { return key ? key : ""; }

void ZQLoginListener::OnQueueInfo(const LoginQueueInfo* info) {
  if (!info) return;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "AxLoginQueueInfo", info->values[0], info->values[1],
                                info->values[2]);
}
