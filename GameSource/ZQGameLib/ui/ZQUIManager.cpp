#include "GameSource/ZQGameLib/ui/ZQUIManager.h"

#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"
#include "platform/win32/winuser.h"

namespace {

bool g_disconnectPromptShown = false;
bool g_mainLayerCurrent = false;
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

const char* GetGameText(const char* key) { return key ? key : ""; }

void ZQLoginListener::OnQueueInfo(const LoginQueueInfo* info) {
  if (!info) return;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "AxLoginQueueInfo", info->values[0], info->values[1],
                                info->values[2]);
}
