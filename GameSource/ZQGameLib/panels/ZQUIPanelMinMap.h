// The mini-map panel of the main layer, in the least form the scene rules need: it keeps the
// player-versus-player rule class whose icons it shows.
#pragma once
#include <cstdint>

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

private:
  int32_t m_ruleClass = -1;
  int32_t m_refreshes = 0;
};
