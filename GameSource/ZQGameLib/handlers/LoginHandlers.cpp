#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"

#include <cstring>

#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/AxSystemInfoReporter.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeFormat.h"
#include "net/NetSystem.h"
#include "platform/selproxy/SelProxy.h"
#include "platform/win32/winkernel.h"
#include "platform/win32/winuser.h"
#include "zqproto.h"

void SendLoginWorldRequest(int userId, const void* signature) {
  LOGIN_WORLD request{};
  request.user_id = static_cast<uint32_t>(userId);
  SetCurrentAccountNumber(request.user_id);
  request.client_ver = kClientVersion;
  request.key = 0;
  request.client_mac = AxSystemInfoReporter::ReadMacValue();
  request.client_is_micro = 1;
  uint32_t length = 0;
  if (signature) {
    static_assert(sizeof request.signature == launch_layout::kSignatureSize);
    std::memcpy(request.signature, signature, sizeof request.signature);
    length = sizeof request.signature;
    while (length > 0 && request.signature[length - 1] == 0) --length;
  }
  request.signature_len = length;
  if (!SendNetMessage(LOGIN_MSGID_LOGIN_WORLD, &request, sizeof request))
    OutputDebugStringA("LOGIN_MSGID_LOGIN_WORLD 发送失败!\n");
}

void SendRelayReport() {
  if (!IsMainProcedureCurrent()) return;
  LOGIN_RELAY_REPORT_REQ report{};
  report.actor_rid = GetMainPlayerId();
  report.map_id = static_cast<int32_t>(LogicMapId());
  SendNetMessage(LOGIN_MSGID_RELAY_REPORT_REQ, &report, sizeof report);
  ResetMainOperatingMode();
}

void ShowConnectionError(int textIndex, int code) {
  // No message box stays open in the headless window system: nothing to close first.
  const std::string text = GeFormat("game text %d: error code(%d)", textIndex, code);
  MessageBoxA(nullptr, text.c_str(), "", MB_OK);
}

// The connection is not yet closed on a role switch: no role-selection flow exists.
void SwitchToRoleSelect(int) {}

namespace {
void (*g_sceneInputReset)() = nullptr;
}  // namespace

void SetSceneInputReset(void (*reset)()) { g_sceneInputReset = reset; }

void SendLeaveWorldRequest() {
  if (g_sceneInputReset) g_sceneInputReset();
}

void InstallNetGameHooks() {
  NetGameHooks hooks;
  hooks.sendLoginWorld = &SendLoginWorldRequest;
  hooks.sendRelayReport = &SendRelayReport;
  hooks.showConnectionError = &ShowConnectionError;
  hooks.showDisconnectPrompt = [] { ZQUIManager::ShowDisconnectPrompt(); };
  hooks.showReconnectNotice = [] { ZQUIManager::ShowScreenNotice(GetStringTableText("E_STRING_RECONNECT_TEXT").c_str(), 3); };
  SetNetGameHooks(hooks);
}
