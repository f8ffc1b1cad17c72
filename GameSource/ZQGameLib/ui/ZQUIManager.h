// The interface manager and the login layer's listener, in the least form the network needs
// until the interface layers exist: notices become message boxes or lines on the "UI" channel.
#pragma once
#include <cstdint>
#include <string>

#include "net/NetSystem.h"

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
};

// The game text of a key. No text table is loaded yet: the key stands for its text.
const char* GetGameText(const char* key);

// The login layer's listener: its queue slot fires the script event "AxLoginQueueInfo" with the
// three values; its connect-failed slot does nothing.
class ZQLoginListener final : public ILoginListener {
public:
  void OnConnectFailed(int) override {}
  void OnQueueInfo(const LoginQueueInfo* info) override;
};
