// The region transfer countdown ("winTrans.fcf"): the server says the role stands in a portal
// region, the panel counts down and, at zero, asks for the transfer (2033). Scripts may also show
// it with a fixed text or hide it.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "zqproto.h"

class AxTransCountPanel : public AxNamedPanel {
public:
  enum State : int32_t { kIdle = 0, kArmed = 1, kFinished = 2, kCounting = 3 };
  static constexpr const char* kFormName = "TransCountForm";
  static constexpr const char* kTextName = "TransCountText";

  AxTransCountPanel() : AxNamedPanel("AxTransCountPanel") {}
  void OnInit() override;
  void Update(float elapsed) override;

  // Takes the request from the notice (its waypoint and first target) and arms the panel; it
  // shows at once when the script's "SceneResourcePrompt"("TransCount", map) agrees, else when a
  // script calls ShowTransCountPanel.
  void StartCountdown(const TRANSFER_REGION_NOTIFY& notice, float seconds);
  // An armed panel shows "<n>秒后传送到<map>" and starts counting; false in any other state.
  bool Show();
  // "<n>秒后传送" without a countdown: nothing is sent.
  void ShowTransPanel(int32_t seconds);
  // Hidden and idle; an armed or counting transfer is dropped unsent.
  void Hide();

  State GetState() const { return m_state; }
  float GetRemaining() const { return m_remaining; }
  const TRANSFER_REGION_REQ& GetRequest() const { return m_request; }
  bool WillSend() const { return m_sendAtEnd; }
  const std::string& GetText() const { return m_text; }

private:
  void SetCountText();
  void SetText(std::string text);

  GeWindowLink m_textWindow;
  State m_state = kIdle;
  float m_remaining = 0.0f;
  TRANSFER_REGION_REQ m_request{};
  bool m_sendAtEnd = false;
  std::string m_text;
};
