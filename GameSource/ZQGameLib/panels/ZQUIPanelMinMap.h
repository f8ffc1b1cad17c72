// The mini-map panel of the main layer, in the least form the scene rules and the heartbeat need:
// it keeps the player-versus-player rule class whose icons it shows and its delay indicator
// window's "Image" property and tip text.
#pragma once
#include <cstdint>
#include <string>

class ZQUIPanelMinMap {
public:
  // Class 0, 1 or 2 (other values are kept as given); -1 until one is set.
  void SetPKRuleClass(int32_t ruleClass) {
    m_ruleClass = ruleClass;
    ++m_refreshes;
  }
  int32_t GetPKRuleClass() const { return m_ruleClass; }
  // How often the rule icons were refreshed.
  int32_t GetRefreshCount() const { return m_refreshes; }

  // The delay indicator: its "Image" property and tip text, and how often they were set.
  void SetDelayIndicator(const std::string& image, const std::string& tip) {
    m_delayImage = image;
    m_delayTip = tip;
    ++m_delaySets;
  }
  const std::string& GetDelayImage() const { return m_delayImage; }
  const std::string& GetDelayTip() const { return m_delayTip; }
  int32_t GetDelaySetCount() const { return m_delaySets; }

private:
  std::string m_delayImage;
  std::string m_delayTip;
  int32_t m_delaySets = 0;
  int32_t m_ruleClass = -1;
  int32_t m_refreshes = 0;
};
