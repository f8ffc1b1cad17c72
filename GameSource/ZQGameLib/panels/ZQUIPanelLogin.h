// The two small panels of the login phase: the login queue (place and expected wait, shown from
// the first queue report on) and the login failure (its reason). Both offer one way on: ending
// the program.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "net/INetReceiver.h"

class ZQUIPanelLoginQuene final : public GeUIPanel {
public:
  ZQUIPanelLoginQuene() : GeUIPanel(0.1f) {}
  void OnInit() override;
  // A click on the exit button ends the program; never handled.
  int32_t OnMessage(const GeUIMSG& msg) override;
  // Shows the form; the label takes the layout's format text with the place and the wait in
  // whole minutes, rounded up (a negative wait shows 0).
  void ShowQueueInfo(const LoginQueueInfo* info);
  const std::string& GetFormatText() const { return m_format; }

private:
  GeWindowLink m_label;
  GeWindowLink m_button;
  std::string m_format;
};

class ZQUIPanelLoginFail final : public GeUIPanel {
public:
  // A message text ignores the code; without one the game error text of the code is shown.
  ZQUIPanelLoginFail(int32_t code, std::string message) : GeUIPanel(0.1f), m_code(code), m_message(std::move(message)) {}
  void OnInit() override;
  // Its two buttons end the program, a link click goes to the scripts; never handled.
  int32_t OnMessage(const GeUIMSG& msg) override;
  int32_t GetCode() const { return m_code; }

private:
  GeWindowLink m_label;
  int32_t m_code;
  std::string m_message;
};

// Minutes of a wait in seconds, rounded up; 0 for a wait not above 0.
int32_t QueueWaitMinutes(int32_t seconds);
