// The map logic's path search front ends in least form: until the cell and region searches are
// built, a route is found only when the straight line between its ends is walkable.
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "engine/util/GeSaturate.h"

int32_t AxMapLogic::FindPathPlanar(CNaviPath& path, float startX, float startY, float goalX, float goalY,
                                   int32_t /*shortSearch*/) {
  const MapPoint start{SaturateToInt32(startX), SaturateToInt32(startY)};
  const MapPoint goal{SaturateToInt32(goalX), SaturateToInt32(goalY)};
  path.Start() = start;
  path.Goal() = goal;
  m_currentLayer = 0;
  m_passMode = 1;
  if (start.x == goal.x && start.y == goal.y) return 3;
  int32_t sx = start.x, sy = start.y, gx = goal.x, gy = goal.y;
  WorldToGrid(sx, sy);
  WorldToGrid(gx, gy);
  const bool sameCell = sx == gx && sy == gy;
  if (!sameCell) {
    if (!IsCellInGrid(sx, sy) || !IsCellInGrid(gx, gy)) return 4;
    if (!IsStraightWalkable(0, 1, start, goal)) return 4;
  }
  path.Clear(this);
  path.AppendPoint(start.x, start.y);
  path.AppendPoint(goal.x, goal.y);
  return 0;
}

bool AxMapLogic::ContinuePortalPath(CNaviPath& path) {
  // The straight search leaves no portal points; a path that holds some cannot be planned yet.
  path.SetConsumedPortals(static_cast<int32_t>(path.PortalPoints().size()));
  return false;
}
