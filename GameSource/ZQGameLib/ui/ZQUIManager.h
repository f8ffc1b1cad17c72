// The interface manager and the login layer's listener, in the least form the network needs
// until the interface layers exist: notices become message boxes or lines on the "UI" channel.
#pragma once
#include <cstdint>
#include <string>

#include "net/NetSystem.h"
#include "ui/framework/GeUIMSG.h"

class ZQUIManager {
public:
  // Once per loss of the connection: the two-button box "您已与服务器断开连接，是否返回登录界面？".
  static void ShowDisconnectPrompt();
  // A new connection may be lost again: the prompt may show once more.
  static void ResetDisconnectPrompt();
  // When the main layer is current, the text on its notice board in the colour of kind.
  static void ShowScreenNotice(const char* text, int kind);
  static void SetMainLayerCurrent(bool current);
  static bool IsMainLayerCurrent();
  // Notices shown so far (text and kind), newest last.
  static int ScreenNoticeCount();
  static std::string LastScreenNotice();

  // The interface module's message handler, installed at game creation (with the input-method
  // switch): the manager's own codes, then the current layer's dispatch; nonzero when handled.
  static int32_t OnUIMessage(const GeUIMSG& msg);
  static int32_t HandleUIMessage(const GeUIMSG& msg);
  static void InstallUIHandlers();
  // The interface's frame: the module's update with the frame time, and its drawing.
  static void Update(float seconds);
  static void Render();
};

// Switches the main window's input method on or off (only a change acts).
void EnableIme(bool on);
bool IsImeEnabled();

// The game text of a key. No text table is loaded yet: the key stands for its text.
const char* GetGameText(const char* key);

// The login layer's listener: its queue slot fires the script event "AxLoginQueueInfo" with the
// three values; its connect-failed slot does nothing.
class ZQLoginListener final : public ILoginListener {
public:
  void OnConnectFailed(int) override {}
  void OnQueueInfo(const LoginQueueInfo* info) override;
};
