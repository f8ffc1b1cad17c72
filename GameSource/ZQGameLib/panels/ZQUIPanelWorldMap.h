// The world-map panel of the main layer, in the least form the scene rules need: it keeps the
// marks of each (map, kind) that it shows and the walked route it draws.
#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "base/GeTypes.h"

// One world-map mark: where, which kind (the map's filter shows or hides kinds), the window order
// of the rich-text window that shows it and that window's text.
struct WorldMapMark {
  static constexpr size_t kTextSize = 256;
  float x = 0.0f;
  float y = 0.0f;
  int32_t kind = 0;
  int32_t order = 0;
  char text[kTextSize] = {};
};

class ZQUIPanelWorldMap {
public:
  // Replaces the marks of that kind for that map.
  void SetMapMarks(const std::vector<WorldMapMark>& marks, int32_t mapId, int32_t kind);
  // The marks of that kind for that map (empty when none were set).
  const std::vector<WorldMapMark>& GetMapMarks(int32_t mapId, int32_t kind) const;
  // How often any marks were replaced.
  int32_t GetUpdateCount() const { return m_updates; }

  // The walked route: drawn or not with its points; shown or not.
  void SetRoute(bool draw, const std::vector<GePoint>& points) {
    m_routeDraw = draw;
    m_route = points;
    ++m_routeSets;
  }
  void ShowRoute(bool show) { m_routeShown = show; }
  bool IsRouteDrawn() const { return m_routeDraw; }
  bool IsRouteShown() const { return m_routeShown; }
  const std::vector<GePoint>& GetRoute() const { return m_route; }
  int32_t GetRouteSetCount() const { return m_routeSets; }

private:
  std::vector<GePoint> m_route;
  bool m_routeDraw = false, m_routeShown = false;
  int32_t m_routeSets = 0;
  std::map<std::pair<int32_t, int32_t>, std::vector<WorldMapMark>> m_marks;
  int32_t m_updates = 0;
};
