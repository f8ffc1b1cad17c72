// The best-first (A*) engine of the path and route searches. It knows nothing of maps: four
// plugged functions give the step cost, the estimate to the goal, whether a candidate may be
// entered and the candidates around a node. Nodes live in the engine's own storage until the
// next search or reset.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class AxMapLogic;
class CRegionMap;
class WorldRouteTable;

// One search node. Cell searches use x and y (region 0), region searches the region (x and y 0),
// route searches the map id and world coordinates; portal points of a path carry their cell.
struct _asNode {
  virtual ~_asNode() = default;

  float f = 0.0f;  // g + h, the open list's order
  float g = 0.0f;
  float h = 0.0f;
  int32_t region = 0;
  int32_t x = 0;
  int32_t y = 0;
  _asNode* parent = nullptr;
  // Copied from the candidate when the node is made; only the route searches use them.
  int32_t packedKind = 0;  // kind in the high 16 bits, Var1 in the low 16 bits
  int32_t var2 = 0;
  // The route cost functions write it into the candidate the node is made from.
  mutable int32_t costMemo = 0;
  int32_t cost = 0;
  const void* transfer = nullptr;  // the transfer record the node was reached through

  _asNode* prev = nullptr;
  _asNode* next = nullptr;
  bool closed = false;
  uint32_t serial = 0;  // order of making within a search

  // Region, coordinates and user words of the other node.
  void CopyPlace(const _asNode& other);
  bool SamePlace(const _asNode& other) const { return region == other.region && x == other.x && y == other.y; }
};

class CAStar {
public:
  using CostFunc = float (*)(const _asNode* from, const _asNode* to);
  using HeuristicFunc = float (*)(const _asNode* node, const _asNode* goal);
  // May change the candidate's user words (they go into the node made from it).
  using ValidFunc = bool (*)(const _asNode* node, _asNode* candidate, int32_t unused, void* data);
  // Fills candidate i and returns true, false when the node has no candidate i.
  using NeighbourFunc = bool (*)(const _asNode* node, _asNode* candidate, int32_t i, void* data);

  static constexpr int32_t kDefaultBudget = 1000;

  CAStar() = default;
  CAStar(const CAStar&) = delete;
  CAStar& operator=(const CAStar&) = delete;

  void SetFunctions(CostFunc cost, HeuristicFunc heuristic, ValidFunc valid, NeighbourFunc neighbour) {
    m_cost = cost;
    m_heuristic = heuristic;
    m_valid = valid;
    m_neighbour = neighbour;
  }
  void SetUserData(void* data) { m_userData = data; }
  void* GetUserData() const { return m_userData; }
  void SetBudget(int32_t steps) { m_budget = steps; }
  int32_t GetBudget() const { return m_budget; }

  // Empties both lists; the storage of the nodes is kept for the next search.
  void Reset();
  // Frees every node and the storage.
  void FreeNodes();
  // Nodes made by the last search.
  size_t NodeCount() const { return m_used; }
  int32_t GetStepCount() const { return m_steps; }

  // Searches from (startRegion, startX, startY) to (goalRegion, goalX, goalY) and appends the
  // result chain to out, goal end first and the start node last: the chain to the goal when it was
  // reached, else to the node nearest the goal by the estimate. True only when the goal was reached
  // within the budget.
  bool Search(std::vector<_asNode>& out, int32_t startX, int32_t startY, int32_t goalX, int32_t goalY, int32_t startRegion,
              int32_t goalRegion, bool stopAtGoal);

private:
  struct PlaceKey {
    int32_t region, x, y;
    bool operator==(const PlaceKey& o) const { return region == o.region && x == o.x && y == o.y; }
  };
  struct PlaceHash {
    size_t operator()(const PlaceKey& k) const {
      uint64_t h = static_cast<uint32_t>(k.region) * 0x9E3779B97F4A7C15ull;
      h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.x)) << 32 | static_cast<uint32_t>(k.y)) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };

  // The open list's order while it is sorted: f, and the newer node first among equal f.
  struct OpenOrder {
    bool operator()(const _asNode* a, const _asNode* b) const {
      return a->f < b->f || (a->f == b->f && a->serial > b->serial);
    }
  };

  // -1 no goal, 0 go on, 1 goal reached.
  int32_t Step();
  void LinkChild(_asNode* parent, const _asNode& candidate);
  _asNode* NewNode();
  void InsertOpen(_asNode* node);
  _asNode* PopOpen();
  // Lowers an open node's cost where it stands in the open list.
  void LowerOpenCost(_asNode* node, float f);
  void PushClosed(_asNode* node);

  CostFunc m_cost = nullptr;
  HeuristicFunc m_heuristic = nullptr;
  ValidFunc m_valid = nullptr;
  NeighbourFunc m_neighbour = nullptr;
  void* m_userData = nullptr;
  bool m_stopAtGoal = false;
  int32_t m_startRegion = 0, m_startX = 0, m_startY = 0;
  int32_t m_goalRegion = 0, m_goalX = 0, m_goalY = 0;
  int32_t m_budget = kDefaultBudget;
  int32_t m_steps = 0;
  _asNode m_goal;
  // The open list is kept in m_sortedOpen while it is sorted (the common case); a cheaper way to
  // an open node that would have to move it turns it into the linked list at m_open.
  std::set<_asNode*, OpenOrder> m_sortedOpen;
  bool m_openSorted = true;
  _asNode* m_open = nullptr;
  _asNode* m_closed = nullptr;
  _asNode* m_found = nullptr;
  _asNode* m_best = nullptr;

  std::vector<std::unique_ptr<_asNode>> m_nodes;
  size_t m_used = 0;
  // Every node of both lists by place (a place is on at most one list).
  std::unordered_map<PlaceKey, _asNode*, PlaceHash> m_byPlace;
};

// The map logic and route table the search callbacks read; set for each search and cleared when
// their map logic goes.
AxMapLogic* GetSearchMapLogic();
WorldRouteTable* GetSearchRouteTable();
void SetSearchContext(AxMapLogic* logic, WorldRouteTable* routes);

// The cells of the running path search and the region map its region functions read; written by
// each search (the start cell is exempt in the straight-path test). Cells of -1 mean none.
struct PathSearchState {
  const CRegionMap* regionMap = nullptr;
  int32_t startX = -1;
  int32_t startY = -1;
  int32_t goalX = -1;
  int32_t goalY = -1;
  int32_t startIndex = -1;  // x + y * N
  int32_t goalIndex = -1;
};
PathSearchState& GetPathSearchState();
