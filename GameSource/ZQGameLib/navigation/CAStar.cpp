#include "GameSource/ZQGameLib/navigation/CAStar.h"

#include <iterator>
#include <new>

void _asNode::CopyPlace(const _asNode& other) {
  region = other.region;
  x = other.x;
  y = other.y;
  packedKind = other.packedKind;
  var2 = other.var2;
  costMemo = other.costMemo;
  cost = other.cost;
  transfer = other.transfer;
}

void CAStar::Reset() {
  m_open = m_closed = m_found = m_best = nullptr;
  m_sortedOpen.clear();
  m_openSorted = true;
  m_byPlace.clear();
  m_used = 0;
  m_steps = 0;
}

void CAStar::FreeNodes() {
  Reset();
  m_nodes.clear();
  m_nodes.shrink_to_fit();
  m_byPlace = {};
}

_asNode* CAStar::NewNode() {
  if (m_used == m_nodes.size()) {
    std::unique_ptr<_asNode> node(new (std::nothrow) _asNode);
    if (!node) return nullptr;
    m_nodes.push_back(std::move(node));
  }
  _asNode* node = m_nodes[m_used].get();
  *node = _asNode();
  node->serial = static_cast<uint32_t>(m_used++);
  return node;
}

void CAStar::InsertOpen(_asNode* node) {
  node->closed = false;
  if (m_openSorted) {
    m_sortedOpen.insert(node);
    return;
  }
  _asNode* before = m_open;
  _asNode* last = nullptr;
  // Before the first node whose f is not smaller: among equal f the newest comes first.
  while (before && before->f < node->f) {
    last = before;
    before = before->next;
  }
  node->prev = last;
  node->next = before;
  if (before) before->prev = node;
  if (last)
    last->next = node;
  else
    m_open = node;
}

_asNode* CAStar::PopOpen() {
  if (m_openSorted) {
    if (m_sortedOpen.empty()) return nullptr;
    _asNode* node = *m_sortedOpen.begin();
    m_sortedOpen.erase(m_sortedOpen.begin());
    return node;
  }
  _asNode* node = m_open;
  if (!node) return nullptr;
  m_open = node->next;
  if (m_open) m_open->prev = nullptr;
  return node;
}

void CAStar::LowerOpenCost(_asNode* node, float f) {
  if (m_openSorted) {
    const auto at = m_sortedOpen.find(node);
    _asNode lowered;
    lowered.f = f;
    lowered.serial = node->serial;
    // Still after the node before it: the order holds, and the node is filed again in its place.
    if (at == m_sortedOpen.begin() || OpenOrder()(*std::prev(at), &lowered)) {
      m_sortedOpen.erase(at);
      node->f = f;
      m_sortedOpen.insert(node);
      return;
    }
    // Otherwise the node keeps its place in an unsorted list: linked nodes in the same order.
    _asNode* last = nullptr;
    for (_asNode* n : m_sortedOpen) {
      n->prev = last;
      n->next = nullptr;
      if (last)
        last->next = n;
      else
        m_open = n;
      last = n;
    }
    m_sortedOpen.clear();
    m_openSorted = false;
  }
  node->f = f;
}

void CAStar::PushClosed(_asNode* node) {
  node->closed = true;
  node->prev = nullptr;
  node->next = m_closed;
  if (m_closed) m_closed->prev = node;
  m_closed = node;
}

bool CAStar::Search(std::vector<_asNode>& out, int32_t startX, int32_t startY, int32_t goalX, int32_t goalY,
                    int32_t startRegion, int32_t goalRegion, bool stopAtGoal) {
  Reset();
  m_stopAtGoal = stopAtGoal;
  m_startRegion = startRegion, m_startX = startX, m_startY = startY;
  m_goalRegion = goalRegion, m_goalX = goalX, m_goalY = goalY;
  m_goal = _asNode();
  m_goal.region = goalRegion;
  m_goal.x = goalX;
  m_goal.y = goalY;
  if (!m_cost || !m_heuristic || !m_valid || !m_neighbour) return false;

  _asNode* start = NewNode();
  if (!start) return false;
  start->region = startRegion;
  start->x = startX;
  start->y = startY;
  start->h = m_heuristic(start, &m_goal);
  start->f = start->h;
  m_best = start;
  InsertOpen(start);
  m_byPlace.emplace(PlaceKey{startRegion, startX, startY}, start);

  int32_t outcome = 0;
  for (;;) {
    const int32_t result = Step();
    ++m_steps;
    if (m_steps >= m_budget) {
      outcome = -1;
      break;
    }
    if (result != 0) {
      outcome = result;
      break;
    }
  }
  _asNode* end = outcome == 1 ? m_found : m_best;
  // A re-parented node could close a loop of parents: never walk more links than there are nodes.
  for (size_t n = 0; end && n < m_used; ++n, end = end->parent) {
    out.push_back(*end);
    out.back().parent = out.back().prev = out.back().next = nullptr;
  }
  return outcome == 1;
}

int32_t CAStar::Step() {
  _asNode* node = PopOpen();
  if (!node) return m_stopAtGoal || !m_found ? -1 : 1;
  PushClosed(node);
  if (node->SamePlace(m_goal)) {
    m_found = node;
    if (m_stopAtGoal) return 1;
  }
  _asNode candidate;
  for (int32_t i = 0;; ++i) {
    candidate = _asNode();
    if (!m_neighbour(node, &candidate, i, m_userData)) break;
    if (m_valid(node, &candidate, 0, m_userData)) LinkChild(node, candidate);
  }
  return 0;
}

void CAStar::LinkChild(_asNode* parent, const _asNode& candidate) {
  const float g = parent->g + m_cost(parent, &candidate);
  const PlaceKey key{candidate.region, candidate.x, candidate.y};
  const auto known = m_byPlace.find(key);
  if (known != m_byPlace.end()) {
    // A cheaper way re-parents the node where it stands; a closed node is not reopened. The
    // user words follow the new way, so a route step names the transfer it is now reached by.
    _asNode* node = known->second;
    if (node->g > g) {
      node->CopyPlace(candidate);
      node->parent = parent;
      node->g = g;
      if (node->closed)
        node->f = g + node->h;
      else
        LowerOpenCost(node, g + node->h);
    }
    return;
  }
  _asNode* node = NewNode();
  if (!node) return;
  node->CopyPlace(candidate);
  node->parent = parent;
  node->g = g;
  node->h = m_heuristic(node, &m_goal);
  node->f = g + node->h;
  if (!m_best || node->h < m_best->h) m_best = node;
  InsertOpen(node);
  m_byPlace.emplace(key, node);
}
