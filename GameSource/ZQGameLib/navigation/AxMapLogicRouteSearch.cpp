// The route searches over the world translate table: world routes (map changes, NPC transfers,
// teleport items) and same-map routes (walks measured by cell searches and in-map transfers).
#include <cstdlib>
#include <set>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "engine/util/GeSaturate.h"

namespace {
using namespace worldroute;

constexpr int32_t kFirstBagSlot = 20;
constexpr int32_t kLastBagSlot = 155;
// Counted in steps of CAStar::Search, which fails on reaching the budget: the search has to finish
// by step 999, even if the goal was found earlier.
constexpr int32_t kRouteBudget = 1000;

float RouteSpeed() {
  const AxMapLogic* logic = GetSearchMapLogic();
  return logic ? logic->GetRouteSpeed() : kDefaultSpeed;
}

// The coordinates are widened to 64 bits before subtracting, so places at opposite ends of the
// int32 range cannot overflow; the sum is then capped at INT32_MAX.
int32_t Manhattan(const _asNode* a, const _asNode* b) {
  const int64_t d = std::llabs(static_cast<int64_t>(b->x) - a->x) + std::llabs(static_cast<int64_t>(b->y) - a->y);
  return d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
}

// A memo above 0 is the walk already known; otherwise the straight distance becomes the memo.
float WalkCost(const _asNode* from, const _asNode* to) {
  // The memo counts hundredths of a cost unit: a known walk of 250 costs 2.5, while a fresh
  // distance of 250 goes through the integer division below and costs 2.
  if (to->costMemo > 0) return static_cast<float>(to->costMemo) / 100.0f;
  // CAStar::LinkChild asks for the cost before it copies the candidate, so a memo written here
  // travels into the node and ends up as the segment's distance.
  to->costMemo = Manhattan(from, to);
  return static_cast<float>(to->costMemo / 100);
}

// A change of region has a flat price, because coordinates on two maps give no distance. The memo
// gets 20 times the route speed instead, so at speed 600 the segment reports a distance of 12000.
float WorldCost(const _asNode* from, const _asNode* to) {
  if (from->region != to->region) {
    to->costMemo = SaturateToInt32(RouteSpeed() * 20.0f);
    return static_cast<float>(kMapChangeCost);
  }
  return WalkCost(from, to);
}

// Across regions the estimate is 0, since the coordinates cannot be compared; the search is then
// ordered by the cost so far alone.
float WorldHeuristic(const _asNode* node, const _asNode* goal) {
  return node->region != goal->region ? 0.0f : static_cast<float>(Manhattan(node, goal) / 100);
}

bool IsAllowed(const _asNode* candidate) {
  const WorldRouteTable* table = GetSearchRouteTable();
  return table && table->IsTransferAllowed(candidate->region, RouteKindOf(candidate->packedKind),
                                           RouteVar1Of(candidate->packedKind), candidate->var2, candidate->cost);
}

bool WorldValid(const _asNode*, _asNode* candidate, int32_t, void*) {
  return candidate->costMemo != kMemoRefused && IsAllowed(candidate);
}

// CAStar::Step raises i from 0 until this returns false, so false means the end of the list, not a
// skipped entry. Without a bound table a node has no neighbours.
bool WorldNeighbour(const _asNode* node, _asNode* candidate, int32_t i, void*) {
  const WorldRouteTable* table = GetSearchRouteTable();
  return table && table->GetWorldNeighbour(node, candidate, i);
}

float LocalCost(const _asNode* from, const _asNode* to) {
  if (to->costMemo == kMemoTransfer) {
    // Replaces the transfer marker with a usable distance, three times the route speed, because
    // RunRouteSearch hands the memo out as the segment's distance.
    to->costMemo = SaturateToInt32(RouteSpeed() * 3.0f);
    return static_cast<float>(kLocalTransferCost);
  }
  return WalkCost(from, to);
}

float LocalHeuristic(const _asNode* node, const _asNode* goal) {
  return node->costMemo == kMemoTransfer ? 0.0f : static_cast<float>(Manhattan(node, goal) / 100);
}

// The cell searches of one same-map route search. Every node offers every transfer group, so a map
// of N groups would cost about N x N searches: past the budget only the walk to the goal is still
// measured, other unmeasured candidates are refused (the search may then answer 4).
struct LocalSearchBudget {
  int32_t left = 0;
  int32_t used = 0;
  int32_t goalMap = 0, goalX = 0, goalY = 0;
};
// Shared by the search callbacks and FindLocalRoute, which refills it before each search; one
// local search must therefore end before another starts.
LocalSearchBudget g_localBudget;

bool IsLocalGoal(const _asNode* candidate) {
  return candidate->region == g_localBudget.goalMap && candidate->x == g_localBudget.goalX &&
         candidate->y == g_localBudget.goalY;
}

// A walk not yet measured is measured with a short cell search from the node.
bool LocalValid(const _asNode* node, _asNode* candidate, int32_t, void*) {
  if (candidate->costMemo == kMemoRefused || !IsAllowed(candidate)) return false;
  // Transfers need no walk, and a memo of 0 or more counts as measured, so neither spends budget.
  if (candidate->costMemo == kMemoTransfer || candidate->costMemo >= 0) return true;
  AxMapLogic* logic = GetSearchMapLogic();
  if (!logic) return false;
  if (g_localBudget.left <= 0 && !IsLocalGoal(candidate)) {
    candidate->costMemo = kMemoRefused;
    return false;
  }
  // The goal's walk is charged too, even with nothing left, so this count can fall below zero
  // while used still gives the true number of cell searches.
  --g_localBudget.left;
  ++g_localBudget.used;
  CNaviPath path;
  if (logic->FindPathPoints(path, MapPoint{node->x, node->y}, MapPoint{candidate->x, candidate->y}, 1) != 0) {
    candidate->costMemo = kMemoRefused;
    return false;
  }
  candidate->costMemo = path.WaypointCount() >= 2 ? SaturateToInt32(path.Length()) : kMemoRefused;
  return true;
}

bool LocalNeighbour(const _asNode* node, _asNode* candidate, int32_t i, void*) {
  const WorldRouteTable* table = GetSearchRouteTable();
  return table && table->GetLocalNeighbour(node, candidate, i);
}

// Runs its function when the scope ends, on every way out.
template <class F>
class ScopeExit {
public:
  // Copying is deleted because a second copy would run the function twice. The lambdas passed in
  // capture by reference, so the locals they name must be declared before the guard.
  explicit ScopeExit(F f) : m_f(f) {}
  ~ScopeExit() { m_f(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

private:
  F m_f;
};
}  // namespace

void AxMapLogic::ReadRouteSpeed() {
  float speed = 0.0f;
  const WorldRouteHooks& hooks = GetWorldRouteHooks();
  // When the hook is missing or gives no answer, the speed from the last successful reading stays
  // in force.
  if (hooks.playerMoveSpeed && hooks.playerMoveSpeed(speed)) m_routeSpeed = speed;
}

// Gives 0 for a route and 4 for none. stopAtGoal is false, so the search goes on after reaching
// the goal until no open node is left, and a cheaper way found later can still replace the first
// one. On failure Search fills result with the chain to its best node, but that is dropped here
// and segments stays untouched.
int32_t AxMapLogic::RunRouteSearch(std::vector<WorldTransferRecord>* segments, int32_t startX, int32_t startY,
                                   int32_t startMap, int32_t goalX, int32_t goalY, int32_t goalMap) {
  m_routeSearch.SetBudget(kRouteBudget);
  std::vector<_asNode> result;
  if (!m_routeSearch.Search(result, startX, startY, goalX, goalY, startMap, goalMap, false)) return 4;
  // The engine gives the chain goal first.
  for (auto it = result.rbegin(); segments && it != result.rend(); ++it) {
    WorldTransferRecord segment;
    segment.Type = RouteKindOf(it->packedKind);
    segment.Var1 = RouteVar1Of(it->packedKind);
    segment.Var2 = it->var2;
    segment.Cost = it->cost;
    segment.destMap = it->region;
    segment.destX = it->x;
    segment.destY = it->y;
    segment.distance = it->costMemo;
    segments->push_back(std::move(segment));
  }
  return 0;
}

// While m_useTeleportItems is set, itemUse 1 leaves the items out, 2 gives 4 when no usable item
// is found, and other values use whatever there is.
int32_t AxMapLogic::FindWorldRoute(std::vector<WorldTransferRecord>* segments, int32_t startX, int32_t startY,
                                   int32_t startMap, int32_t goalX, int32_t goalY, int32_t goalMap, int32_t itemUse,
                                   bool freeOnly) {
  BindSearchContext();
  ReadRouteSpeed();
  std::vector<std::unique_ptr<WorldTransferRecord>> items;
  if (m_useTeleportItems && itemUse != 1) {
    std::vector<TeleportItemEntry> found;
    if (GetWorldRouteHooks().collectTeleportItems) GetWorldRouteHooks().collectTeleportItems(found);
    std::set<int32_t> templates;
    for (const TeleportItemEntry& item : found) {
      // The slot is checked before the template is recorded, so an item outside slots 20 to 155
      // does not use up its template. With one template in slots 12, 30 and 41, only slot 30
      // becomes a record.
      if (item.slot < kFirstBagSlot || item.slot > kLastBagSlot || !templates.insert(item.templateId).second) continue;
      auto record = std::make_unique<WorldTransferRecord>();
      record->flags = kRecordForSearch;
      record->Type = kTeleportItem;
      record->Var1 = item.slot;
      record->destMap = item.map;
      record->destX = item.x;
      record->destY = item.y;
      items.push_back(std::move(record));
    }
    // Leaves before the table is changed, so there is nothing to restore yet.
    if (itemUse == 2 && items.empty()) return 4;
  }

  WorldRouteTable& table = *m_routeTable;
  table.SetFreeOnly(freeOnly);
  table.SetSearchMaps(startMap, goalMap);
  // The two points and the free-only setting belong to this search alone, yet the table outlives
  // it. The guard stands before the inserts so that every later exit undoes them. Resetting the
  // search is harmless to the caller, since the segments are copies.
  const ScopeExit restore([&] {
    table.RemoveWorldPoint(startMap, startX, startY);
    table.RemoveWorldPoint(goalMap, goalX, goalY);
    table.SetFreeOnly(false);
    m_routeSearch.Reset();
  });
  // Only the start point is given the item records; the goal is inserted without them.
  table.InsertWorldPoint(startMap, startX, startY, &items);
  table.InsertWorldPoint(goalMap, goalX, goalY);

  m_routeSearch.SetFunctions(WorldCost, WorldHeuristic, WorldValid, WorldNeighbour);
  return RunRouteSearch(segments, startX, startY, startMap, goalX, goalY, goalMap);
}

// Unlike the world search, only the goal is inserted and removed; the start exists just as the
// search's first node. Walks are measured by LocalValid through cell searches.
int32_t AxMapLogic::FindLocalRoute(std::vector<WorldTransferRecord>* segments, int32_t startX, int32_t startY,
                                   int32_t startMap, int32_t goalX, int32_t goalY, int32_t goalMap, bool freeOnly) {
  BindSearchContext();
  ReadRouteSpeed();
  WorldRouteTable& table = *m_routeTable;
  table.SetFreeOnly(freeOnly);
  table.SetSearchMaps(startMap, goalMap);
  const ScopeExit restore([&] {
    table.RemoveLocalPoint(goalMap, goalX, goalY);
    table.SetFreeOnly(false);
    m_routeSearch.Reset();
  });
  table.InsertLocalPoint(goalMap, goalX, goalY);

  // Must be filled before the search runs: LocalValid spends from it and recognises the goal by
  // these coordinates.
  g_localBudget = LocalSearchBudget{kLocalCellSearchBudget, 0, goalMap, goalX, goalY};
  m_routeSearch.SetFunctions(LocalCost, LocalHeuristic, LocalValid, LocalNeighbour);
  const int32_t code = RunRouteSearch(segments, startX, startY, startMap, goalX, goalY, goalMap);
  // Read after the search but before the guard runs; the count is stored for failed searches too.
  m_lastRouteCellSearches = g_localBudget.used;
  return code;
}
