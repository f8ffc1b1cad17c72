// The revive choice ("winAlive.fcf"): shown while the local player lies dead, it counts down to
// the automatic revive and offers the cemetery, in place (for money, after a confirmation) and the
// castle; the choice goes to the scene server as the revive request (2101).
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class AxAliveSelectPanel : public AxNamedPanel {
public:
  static constexpr const char* kFormName = "AliveSelectForm";
  static constexpr const char* kCemeteryButton = "Alive_BN_CemeteryAlive";
  static constexpr const char* kInPlaceButton = "Alive_BN_AliveImmediate";
  static constexpr const char* kCastleButton = "Alive_BN_CastleAlive";
  static constexpr const char* kTextName = "AliveText";
  // Revive kinds of the request.
  enum : int32_t { kReviveCemetery = 0, kReviveInPlace = 1, kReviveCastle = 3 };
  // The newbie map: a role of level 10 or below there may only revive in place.
  static constexpr uint32_t kNewbieMap = 10000;
  static constexpr int32_t kNewbieLevel = 10;

  AxAliveSelectPanel() : AxNamedPanel("AxAliveSelectPanel") {}
  void OnInit() override;
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;

  // Enables the buttons (the third flag only picks the first text) and counts down from seconds;
  // seconds of 0 or below leave the panel idle. reviveCount: in-place revives done so far.
  void ShowRevive(uint8_t cemetery, uint8_t inPlace, uint8_t third, uint8_t castle, float seconds,
                  int32_t reviveCount);
  // Idle: the next update hides the form and closes an open confirmation.
  void StopCountdown() { m_counting = 0; }

  bool IsCounting() const { return m_counting != 0; }
  float GetRemaining() const { return m_remaining; }
  int32_t GetReviveCount() const { return m_reviveCount; }
  uint32_t GetConfirmBox() const { return m_confirmBox; }
  const std::string& GetText() const { return m_text; }
  // The text of the last in-place confirmation.
  const std::string& GetConfirmText() const { return m_confirmText; }

  // The in-place cost of table 206 for the level and the revives done (kind 0, amount 0 without
  // a row); whether the main player holds enough of it.
  static void InPlaceCost(int32_t level, int32_t reviveCount, int32_t& kind, int32_t& amount);
  static bool CanPay(int32_t kind, int64_t amount);

private:
  void OpenInPlaceConfirm();
  void ReviveInPlace();
  void SendRevive(int32_t kind);
  void SetText(std::string text);
  bool AnyButtonEnabled();

  GeWindowLink m_form, m_cemetery, m_inPlace, m_castle, m_textWindow;
  int32_t m_counting = 0;
  float m_remaining = 0.0f;
  int32_t m_reviveCount = 0;
  uint32_t m_confirmBox = 0;
  std::string m_text;
  std::string m_confirmText;
};
