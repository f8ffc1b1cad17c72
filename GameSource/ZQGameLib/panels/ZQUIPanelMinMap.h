// The mini-map panel of the main layer (slot 4), in the least form the scene rules and the heartbeat need:
// it keeps the player-versus-player rule class whose icons it shows and its delay indicator
// window's "Image" property and tip text; the walked route it draws and the time left on it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "base/GeTypes.h"

class ZQUIPanelMinMap : public AxNamedPanel, public MiniMapRouteView {
public:
  ZQUIPanelMinMap() : AxNamedPanel("ZQUIPanelMinMap") {}

  // Class 0, 1 or 2 (other values are kept as given); -1 until one is set.
  void SetPKRuleClass(int32_t ruleClass) {
    m_ruleClass = ruleClass;
    ++m_refreshes;
  }
  int32_t GetPKRuleClass() const { return m_ruleClass; }
  // The same-map flag (least form: kept, the marks are rebuilt from it later).
  void SetSameMap(bool on) { m_sameMap = on; }
  bool IsSameMap() const { return m_sameMap; }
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

  // The walked route: reset (draw flag), points added in order, finished; shown or not; the
  // seconds left and the long-route flag.
  void ResetRoute(bool draw) override {
    m_routeDraw = draw;
    m_routeFinished = false;
    m_route.clear();
    ++m_routeResets;
  }
  void AddRoutePoint(float x, float y) override { m_route.push_back(GePoint{x, y}); }
  void FinishRoute() override { m_routeFinished = true; }
  void ShowRoute(bool show) override { m_routeShown = show; }
  void SetRemainingTime(float seconds, bool longRoute) override {
    m_remaining = seconds;
    m_longRoute = longRoute;
    ++m_timeSets;
  }
  bool IsRouteDrawn() const { return m_routeDraw; }
  bool IsRouteFinished() const { return m_routeFinished; }
  bool IsRouteShown() const { return m_routeShown; }
  const std::vector<GePoint>& GetRoute() const { return m_route; }
  int32_t GetRouteResetCount() const { return m_routeResets; }
  float GetRemainingTime() const { return m_remaining; }
  bool IsLongRoute() const { return m_longRoute; }
  int32_t GetTimeSetCount() const { return m_timeSets; }

private:
  bool m_sameMap = true;
  std::vector<GePoint> m_route;
  bool m_routeDraw = false, m_routeFinished = false, m_routeShown = false, m_longRoute = false;
  int32_t m_routeResets = 0, m_timeSets = 0;
  float m_remaining = 0.0f;
  std::string m_delayImage;
  std::string m_delayTip;
  int32_t m_delaySets = 0;
  int32_t m_ruleClass = -1;
  int32_t m_refreshes = 0;
};
