// A path in world units: waypoints with the direction of travel into each, the search's start
// and goal, and the portal points of a region-level route still to be planned.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/CAStar.h"
#include "base/GeTypes.h"

struct NaviWaypoint {
  int32_t x = 0;
  int32_t y = 0;
  // Unit direction from the previous waypoint; (0, 0) for the first and for repeated points.
  float dx = 0.0f;
  float dy = 0.0f;
};

class CNaviPath {
public:
  // Consecutive waypoints at least this far apart (squared) get a midpoint.
  static constexpr int64_t kDensifySquared = 270400;

  CNaviPath() = default;
  CNaviPath(const CNaviPath&) = delete;
  CNaviPath& operator=(const CNaviPath&) = delete;
  virtual ~CNaviPath();

  void Clear(AxMapLogic* logic);
  void ClearWaypoints() { m_waypoints.clear(); }
  void AppendPoint(int32_t x, int32_t y);
  void AppendWaypoint(const NaviWaypoint& waypoint);
  void PrependPoint(int32_t x, int32_t y);
  int32_t WaypointCount() const { return static_cast<int32_t>(m_waypoints.size()); }
  // Waypoint i as a point; (0, 0) outside.
  MapPoint GetPoint(int32_t i) const;
  const std::vector<NaviWaypoint>& Waypoints() const { return m_waypoints; }
  std::vector<NaviWaypoint>& Waypoints() { return m_waypoints; }

  float Length() const;
  // Over waypoints first to min(end, count) - 1.
  float LengthFrom(int32_t first, int32_t end) const;
  // The waypoint a unit at the point heads for next; -1 on an empty path.
  int32_t FindProgressIndex(const MapPoint& point) const;
  // Inserts the other path's waypoints after waypoint index.
  void Splice(int32_t index, CNaviPath& other);
  void Smooth(int32_t layer);
  void SmoothAndDensify(int32_t layer);
  std::vector<GePoint> ToPointList() const;

  std::vector<std::unique_ptr<_asNode>>& PortalPoints() { return m_portalPoints; }
  const std::vector<std::unique_ptr<_asNode>>& PortalPoints() const { return m_portalPoints; }
  int32_t GetConsumedPortals() const { return m_consumedPortals; }
  void SetConsumedPortals(int32_t count) { m_consumedPortals = count; }
  MapPoint& Start() { return m_start; }
  MapPoint& Goal() { return m_goal; }
  AxMapLogic* GetMapLogic() const { return m_logic; }

private:
  std::vector<std::unique_ptr<_asNode>> m_portalPoints;
  int32_t m_consumedPortals = 0;
  std::vector<NaviWaypoint> m_waypoints;
  MapPoint m_start;
  MapPoint m_goal;
  AxMapLogic* m_logic = nullptr;
};
