// The search engines of the path search and the world route table, in the form the map logic
// owns them until the searches themselves are built: nodes, user data, nothing searched.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class AxMapLogic;

// One search node; portal points of a path carry their cell in x and y.
struct _asNode {
  int32_t x = 0;
  int32_t y = 0;
  int32_t f = 0;
  int32_t g = 0;
  int32_t h = 0;
  _asNode* parent = nullptr;
};

class CAStar {
public:
  void SetUserData(void* data) { m_userData = data; }
  void* GetUserData() const { return m_userData; }
  // Frees the nodes a search left.
  void FreeNodes() { m_nodes.clear(); }
  size_t NodeCount() const { return m_nodes.size(); }

private:
  void* m_userData = nullptr;
  std::vector<std::unique_ptr<_asNode>> m_nodes;
};

// The routes between maps; empty until routes are read.
class AxWorldRouteTable {
public:
  void Clear() { m_routeCount = 0; }
  int32_t GetRouteCount() const { return m_routeCount; }

private:
  int32_t m_routeCount = 0;
};

// The map logic and route table the search callbacks read; set for each search and cleared when
// their map logic goes.
AxMapLogic* GetSearchMapLogic();
AxWorldRouteTable* GetSearchRouteTable();
void SetSearchContext(AxMapLogic* logic, AxWorldRouteTable* routes);
