// The map logic's path search: cell searches on a clearance layer, the region fallback of short
// searches and the portal legs planned in batches.
#include <cmath>
#include <cstdlib>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "engine/util/GeSaturate.h"

namespace {

// ---- cells: unit steps to the four edge neighbours, the straight distance as the estimate

float CellStepCost(const _asNode*, const _asNode*) { return 1.0f; }

// The straight distance never exceeds the count of unit edge steps (3 across and 4 down gives 5
// against 7 steps), so the estimate does not overrate what is left. Widening to 64 bits before
// subtracting keeps far-apart coordinates from overflowing.
float CellDistance(const _asNode* a, const _asNode* b) {
  const float dx = static_cast<float>(static_cast<int64_t>(b->x) - a->x);
  const float dy = static_cast<float>(static_cast<int64_t>(b->y) - a->y);
  return std::sqrt(dx * dx + dy * dy);
}

// Passability is read on the map logic's current layer, so that layer must be set before a search
// starts. Without a map logic no cell can be entered.
bool CellEnterable(const _asNode*, _asNode* candidate, int32_t, void* data) {
  const auto* logic = static_cast<const AxMapLogic*>(data);
  return logic && logic->IsCellPassable(logic->GetCurrentLayer(), candidate->x, candidate->y);
}

// Candidate i is the i-th edge neighbour inside the grid, in the order left, up, down, right.
bool CellNeighbour(const _asNode* node, _asNode* candidate, int32_t i, void* data) {
  static constexpr int32_t kDx[4] = {-1, 0, 0, 1};
  static constexpr int32_t kDy[4] = {0, -1, 1, 0};
  const auto* logic = static_cast<const AxMapLogic*>(data);
  if (!logic) return false;
  // Index i counts in-grid neighbours only, so the indices have no gaps at an edge. At cell (0, 0)
  // left and up are skipped: i = 0 gives down, i = 1 gives right and i = 2 returns false.
  for (int32_t k = 0, inGrid = 0; k < 4; ++k) {
    const int64_t x = static_cast<int64_t>(node->x) + kDx[k], y = static_cast<int64_t>(node->y) + kDy[k];
    if (x < 0 || y < 0 || x >= logic->GetGridWidth() || y >= logic->GetGridHeight()) continue;
    if (inGrid++ != i) continue;
    candidate->x = static_cast<int32_t>(x);
    candidate->y = static_cast<int32_t>(y);
    return true;
  }
  return false;
}

// ---- regions: the Manhattan distance between region centres, neighbours through the portals

const CRegionMap* SearchRegionMap() { return GetPathSearchState().regionMap; }

// The sign is tested before the cast, because a negative "no region" number would otherwise turn
// into a huge index.
bool IsRegion(const CRegionMap* map, int32_t region) {
  return map && region >= 0 && static_cast<size_t>(region) < map->Regions().size();
}

// Serves as both step cost and estimate. A Manhattan distance cannot be shortened by a detour
// through other centres, so the estimate stays at or below the summed steps. An unknown region
// counts as 0.
float RegionCentreDistance(const _asNode* a, const _asNode* b) {
  const CRegionMap* map = SearchRegionMap();
  if (!IsRegion(map, a->region) || !IsRegion(map, b->region)) return 0.0f;
  return static_cast<float>(std::abs(map->CentreX(a->region) - map->CentreX(b->region)) +
                            std::abs(map->CentreY(a->region) - map->CentreY(b->region)));
}

bool RegionEnterable(const _asNode*, _asNode* candidate, int32_t, void*) {
  return IsRegion(SearchRegionMap(), candidate->region);
}

// Only the region number is filled in, since region nodes are told apart by it and not by a cell.
// The neighbour's number is not checked here; RegionEnterable does that.
bool RegionNeighbour(const _asNode* node, _asNode* candidate, int32_t i, void*) {
  const CRegionMap* map = SearchRegionMap();
  if (!IsRegion(map, node->region) || i < 0 || i >= map->Regions()[node->region].portalCount) return false;
  candidate->region = map->GetNeighbour(node->region, i);
  return true;
}

// The portal of region from that leads to region to, or null.
const CRegionMap::Portal* FindPortalTo(const CRegionMap& map, int32_t from, int32_t to) {
  // The first matching portal wins when several lead to the same region. The index is summed in 64
  // bits so that it cannot wrap past the bounds test.
  if (!IsRegion(&map, from)) return nullptr;
  const CRegionMap::Region& r = map.Regions()[from];
  for (uint32_t i = 0; i < r.portalCount; ++i) {
    const uint64_t index = static_cast<uint64_t>(r.firstPortal) + i;
    if (index >= map.Portals().size()) return nullptr;
    if (map.Portals()[index].neighbour == to) return &map.Portals()[index];
  }
  return nullptr;
}

// Takes cell coordinates, not world units. The list runs from the goal to the start, and
// ContinuePortalPath depends on that order.
void PushPortalPoint(CNaviPath& path, int32_t x, int32_t y) {
  auto point = std::make_unique<_asNode>();
  point->x = x;
  point->y = y;
  path.PortalPoints().push_back(std::move(point));
}

// Rows lie one after another: on a grid 512 wide, cell (3, 2) has index 3 + 2 * 512 = 1027.
int32_t CellIndex(const AxMapLogic& logic, int32_t x, int32_t y) {
  return logic.IsCellInGrid(x, y) ? x + y * logic.GetGridWidth() : -1;
}

}  // namespace

// Cell and region searches share one engine, so whichever was installed last decides how the next
// Search runs. The current layer must already be set, because its region map is taken here.
void AxMapLogic::InstallCellSearch(int32_t budget) {
  m_cellSearch.SetFunctions(CellStepCost, CellDistance, CellEnterable, CellNeighbour);
  m_cellSearch.SetBudget(budget);
  GetPathSearchState().regionMap = &GetRegionMap(m_currentLayer);
}

void AxMapLogic::InstallRegionSearch() {
  m_cellSearch.SetFunctions(RegionCentreDistance, RegionCentreDistance, RegionEnterable, RegionNeighbour);
  m_cellSearch.SetBudget(kRegionBudget);
  GetPathSearchState().regionMap = &GetRegionMap(m_currentLayer);
}

// Overwrites the shared search state. A point outside the grid keeps its cell coordinates but gets
// index -1.
void AxMapLogic::SetSearchCells(const MapPoint& start, const MapPoint& goal) {
  PathSearchState& state = GetPathSearchState();
  state.startX = CellOfWorld(start.x);
  state.startY = CellOfWorld(start.y);
  state.goalX = CellOfWorld(goal.x);
  state.goalY = CellOfWorld(goal.y);
  state.startIndex = CellIndex(*this, state.startX, state.startY);
  state.goalIndex = CellIndex(*this, state.goalX, state.goalY);
}

bool AxMapLogic::EndsNearGoal(CNaviPath& path) const {
  if (path.WaypointCount() == 0) return true;
  const MapPoint last = path.GetPoint(path.WaypointCount() - 1);
  // The range is in cells, so 10 means less than 1040 world units. The path's own goal is used,
  // which FindPath may have moved.
  return IsWithinRange(last.x, last.y, path.Goal().x, path.Goal().y, static_cast<float>(kNearGoalCells));
}

int32_t AxMapLogic::FindPath(int32_t layer, int32_t passMode, CNaviPath& path, const MapPoint& start, const MapPoint& goal,
                             int32_t shortSearch) {
  m_currentLayer = layer;
  m_passMode = passMode;
  BindSearchContext();
  path.Start() = start;
  path.Goal() = goal;
  SetSearchCells(start, goal);
  // A reference, not a copy: after SetSearchCells runs again for a moved goal, the fields read
  // below are already the new ones.
  const PathSearchState& state = GetPathSearchState();
  if (start.x == goal.x && start.y == goal.y) return 3;
  // Within one cell there is nothing to search, so the two exact points form the path, without a
  // passability test.
  if (state.startX == state.goalX && state.startY == state.goalY) {
    path.Clear(this);
    path.AppendPoint(start.x, start.y);
    path.AppendPoint(goal.x, goal.y);
    return 0;
  }
  if (!IsCellInGrid(state.startX, state.startY) || !IsCellInGrid(state.goalX, state.goalY)) return 4;
  // The moved goal has to reach both the path and the search state, since the last waypoint and
  // the near-goal test use the path's goal while the search uses the cells.
  if (!IsCellPassable(layer, state.goalX, state.goalY)) {
    MapPoint moved = goal;
    if (!FindNearestFreeCell(layer, start, moved, kGoalMoveRadius)) return 4;
    path.Goal() = moved;
    SetSearchCells(start, moved);
    if (state.startX == state.goalX && state.startY == state.goalY) return 3;
  }

  // The returns of 3 and 4 above come before this clearing and leave the path's earlier waypoints
  // in place, so a caller must go by the code.
  path.Clear(this);
  InstallCellSearch(shortSearch ? kShortBudget : kCellBudget);
  std::vector<_asNode> result;
  const bool reached = m_cellSearch.Search(result, state.startX, state.startY, state.goalX, state.goalY, 0, 0, true);
  // Goal end first: prepending puts the waypoints in walking order.
  if (reached) path.PrependPoint(path.Goal().x, path.Goal().y);
  for (const _asNode& node : result) {
    int32_t x = node.x, y = node.y;
    CellToCentre(x, y);
    path.PrependPoint(x, y);
  }
  path.PrependPoint(start.x, start.y);
  // A miss has still written the partial path. A long search ends with it; a short one hands it to
  // the region fallback, which may accept it as it stands.
  if (reached) return 0;
  if (!shortSearch) return 4;
  return SearchThroughRegions(path, state.startX, state.startY, state.goalX, state.goalY) ? 0 : 4;
}

bool AxMapLogic::SearchThroughRegions(CNaviPath& path, int32_t startX, int32_t startY, int32_t goalX, int32_t goalY) {
  InstallRegionSearch();
  const CRegionMap& map = GetRegionMap(m_currentLayer);
  const int32_t startRegion = map.FindRegion(startX, startY);
  const int32_t goalRegion = map.FindRegion(goalX, goalY);
  // With no two distinct regions to route between, the partial path of the cell search is judged
  // instead, which is why the waypoints are cleared only after a region route is found.
  if (startRegion < 0 || goalRegion < 0 || startRegion == goalRegion) return EndsNearGoal(path);
  std::vector<_asNode> regions;
  if (!m_cellSearch.Search(regions, 0, 0, 0, 0, startRegion, goalRegion, true)) return EndsNearGoal(path);

  path.ClearWaypoints();
  // Builds the plan goal first. For a region route goal C, B, start A the list becomes goal cell,
  // a cell at the C-B portal, a cell at the B-A portal, start cell: four points, three legs.
  PushPortalPoint(path, goalX, goalY);
  int32_t currentX = goalX, currentY = goalY;
  bool walked = true;
  // From the goal region towards the start: the portal cell nearest the current point each time.
  for (size_t i = 0; walked && i + 1 < regions.size(); ++i) {
    const CRegionMap::Portal* portal = FindPortalTo(map, regions[i].region, regions[i + 1].region);
    walked = portal != nullptr;
    int32_t best = 99999, chosenX = 0, chosenY = 0;
    bool chosen = false;
    for (uint32_t c = 0; walked && c < portal->cellCount; ++c) {
      const uint64_t index = static_cast<uint64_t>(portal->firstCell) + c;
      if (index >= map.PortalCells().size()) break;
      MapPoint target{map.PortalCells()[index].x, map.PortalCells()[index].y};
      CellToCentre(target.x, target.y);
      MapPoint from{currentX, currentY};
      CellToCentre(from.x, from.y);
      // The free-cell search works in world units, hence the change to centres before it and back
      // to cells after it. A portal cell with no free cell in reach is passed over.
      if (!FindNearestFreeCell(m_currentLayer, from, target, kGoalMoveRadius)) continue;
      const int32_t x = CellOfWorld(target.x), y = CellOfWorld(target.y);
      const int32_t distance = std::abs(x - currentX) + std::abs(y - currentY);
      // Distance is measured from the cell actually free, after any move. The strict comparison
      // keeps the first of equally near cells.
      if (distance < best) {
        best = distance;
        chosenX = x, chosenY = y;
        chosen = true;
      }
    }
    // One portal without a usable cell breaks the chain, so the whole plan is given up.
    walked = walked && chosen;
    if (walked) {
      PushPortalPoint(path, chosenX, chosenY);
      currentX = chosenX, currentY = chosenY;
    }
  }
  if (!walked) {
    // No half-made plan stays behind for a continuation to follow.
    path.PortalPoints().clear();
    path.SetConsumedPortals(0);
    return false;
  }
  PushPortalPoint(path, startX, startY);
  return ContinuePortalPath(path);
}

// Rebinds the context and reinstalls the cell functions, because other searches may have run since
// the last batch. The layer and pass mode are used as they stand, so they must still be those the
// path was planned with.
bool AxMapLogic::ContinuePortalPath(CNaviPath& path) {
  BindSearchContext();
  InstallCellSearch(kCellBudget);
  const auto& points = path.PortalPoints();
  const int32_t total = static_cast<int32_t>(points.size());
  // Counts points already planned from the start end, which is the back of the list. The next
  // batch therefore begins at points[remaining - 1].
  const int32_t consumed = path.GetConsumedPortals() > 0 ? path.GetConsumedPortals() : 0;
  if (consumed >= total) return false;
  const bool firstBatch = consumed == 0;
  const bool remember = !firstBatch && path.WaypointCount() > 0;
  // Has to be read before the waypoints are cleared; it joins the new batch to the end of the
  // previous one.
  const MapPoint remembered = remember ? path.GetPoint(path.WaypointCount() - 1) : MapPoint{};
  path.ClearWaypoints();

  const int32_t remaining = total - consumed;
  // Only the goal cell is left when the previous batch stopped right after its last leg. The loop
  // below then has no leg to run, so the exact goal is added here.
  if (remaining == 1) path.AppendPoint(path.Goal().x, path.Goal().y);
  int32_t stoppedAt = 0;
  bool failed = false;
  std::vector<_asNode> leg;
  // Legs from point i to point i - 1, towards the goal cell at index 0.
  for (int32_t i = remaining - 1; i >= 1; --i) {
    const _asNode& from = *points[i];
    const _asNode& to = *points[i - 1];
    // A cell times the cell size is its corner, which maps back to the same cell, so the shared
    // state describes this leg exactly.
    SetSearchCells(MapPoint{from.x * m_cellWidth, from.y * m_cellHeight}, MapPoint{to.x * m_cellWidth, to.y * m_cellHeight});
    leg.clear();
    const bool reached = m_cellSearch.Search(leg, from.x, from.y, to.x, to.y, 0, 0, true);
    // From the leg's start; a reached goal node starts the next leg instead.
    for (size_t k = leg.size(); k > (reached ? 1u : 0u); --k) {
      int32_t x = leg[k - 1].x, y = leg[k - 1].y;
      CellToCentre(x, y);
      path.AppendPoint(x, y);
    }
    // The limit is tested after a whole leg, so a batch may run past it; exactly m_waypointLimit
    // waypoints still go on to the next leg.
    if (!reached || path.WaypointCount() > m_waypointLimit) {
      failed = !reached;
      stoppedAt = i;
      break;
    }
    if (i == 1) path.AppendPoint(path.Goal().x, path.Goal().y);
  }

  if (firstBatch) {
    path.PrependPoint(path.Start().x, path.Start().y);
  } else {
    // Prepended in reverse: the batch's first portal centre, then the remembered point before it,
    // so walking continues from where the last batch ended.
    int32_t x = points[remaining - 1]->x, y = points[remaining - 1]->y;
    CellToCentre(x, y);
    path.PrependPoint(x, y);
    if (remember) path.PrependPoint(remembered.x, remembered.y);
  }
  // With four points and a stop after leg 2, consumed becomes 4 - 2 = 2 and the next batch starts
  // at points[1], where that leg ended. A failed leg marks all points as consumed, so no later
  // batch follows a broken route.
  path.SetConsumedPortals(failed ? total : total - stoppedAt);
  return true;
}

int32_t AxMapLogic::FindPathPoints(CNaviPath& path, const MapPoint& start, const MapPoint& goal, int32_t shortSearch) {
  // Copied by value, because FindPath overwrites the shared state that an outer search may still
  // be reading. The map logic's current layer and pass mode are not part of it and stay 0 and 1
  // afterwards.
  const PathSearchState saved = GetPathSearchState();
  AxMapLogic* const savedLogic = GetSearchMapLogic();
  WorldRouteTable* const savedRoutes = GetSearchRouteTable();
  path.Start() = start;
  path.Goal() = goal;
  SetSearchStartCell(CellOfWorld(start.x), CellOfWorld(start.y));
  const int32_t code = FindPath(0, 1, path, start, goal, shortSearch);
  GetPathSearchState() = saved;
  SetSearchContext(savedLogic, savedRoutes);
  return code;
}

int32_t AxMapLogic::FindPathPlanar(CNaviPath& path, float startX, float startY, float goalX, float goalY,
                                   int32_t shortSearch) {
  const MapPoint start{SaturateToInt32(startX), SaturateToInt32(startY)};
  const MapPoint goal{SaturateToInt32(goalX), SaturateToInt32(goalY)};
  return FindPathPoints(path, start, goal, shortSearch);
}

int32_t AxMapLogic::FindPathForUnit(uint64_t unitId, int32_t layer, int32_t passMode, CNaviPath& path, const MapPoint& start,
                                    const MapPoint& goal, int32_t shortSearch) {
  path.Start() = start;
  path.Goal() = goal;
  const int32_t cellX = CellOfWorld(start.x), cellY = CellOfWorld(start.y);
  SetSearchStartCell(cellX, cellY);
  bool blocker = false;
  for (const Blocker& b : m_blockers) blocker = blocker || b.id == unitId;
  // The unit's own marks around its cell are lifted for the search and put back after it; only
  // cells it had marked are marked again.
  std::vector<MapPoint> lifted;
  if (blocker) {
    // The square matches the layer's clearance: layer 0 covers only the cell itself, layer 1
    // offsets -1 to 0, layer 2 offsets -1 to 1 and layer 4 offsets -2 to 2.
    const int32_t side = ClampLayer(layer) + 1, lo = -(side / 2);
    for (int32_t dy = lo; dy < lo + side; ++dy)
      for (int32_t dx = lo; dx < lo + side; ++dx) {
        const int32_t x = cellX + dx, y = cellY + dy;
        // The kind sits in the top two bits of the layer 0 byte. Free and static cells are
        // skipped, so static blocking is neither lifted nor later turned into a unit mark.
        if (!IsCellInGrid(x, y) || GetLayerCell(0, x, y) >> 6 != kKindUnit) continue;
        MarkCell(x, y, kKindFree);
        lifted.push_back(MapPoint{x, y});
      }
  }
  const int32_t code = FindPath(layer, passMode, path, start, goal, shortSearch);
  // Must run whatever code FindPath gave; a return placed before it would leave the lifted cells
  // free for other units.
  for (const MapPoint& cell : lifted) MarkCell(cell.x, cell.y, kKindUnit);
  return code;
}

int32_t AxMapLogic::FindPathForUnitVec(uint64_t unitId, int32_t layer, int32_t passMode, CNaviPath& path,
                                       const GePoint3& start, const GePoint3& goal, int32_t shortSearch,
                                       int32_t& lastIndex) {
  const MapPoint from{SaturateToInt32(start.x), SaturateToInt32(start.y)};
  const MapPoint to{SaturateToInt32(goal.x), SaturateToInt32(goal.y)};
  const int32_t code = FindPathForUnit(unitId, layer, passMode, path, from, to, shortSearch);
  lastIndex = path.WaypointCount() - 1;
  return code;
}
