/*
 * Edits and measures a path held as waypoints. Points are appended, prepended or spliced in from
 * another path, then smoothed against the map logic and split so that long gaps get midpoints. A
 * direction belongs to the later of two waypoints, so an edit has to renew it on the waypoint
 * after the change. The straight-path tests need the map logic handed to Clear, which the path
 * holds as a raw pointer and does not delete.
 */
#include "GameSource/ZQGameLib/navigation/CNaviPath.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// Unit direction from a to b, (0, 0) for (nearly) the same point.
void Direction(const NaviWaypoint& a, NaviWaypoint& b) {
  // Subtracted in 64 bits because the difference of two 32-bit coordinates can overflow. Only b
  // changes.
  GePoint d{static_cast<float>(static_cast<int64_t>(b.x) - a.x), static_cast<float>(static_cast<int64_t>(b.y) - a.y)};
  d.Unitize();
  b.dx = d.x;
  b.dy = d.y;
}

float Distance(const NaviWaypoint& a, const NaviWaypoint& b) {
  const float dx = static_cast<float>(static_cast<int64_t>(b.x) - a.x);
  const float dy = static_cast<float>(static_cast<int64_t>(b.y) - a.y);
  return std::sqrt(dx * dx + dy * dy);
}

bool SamePlace(const NaviWaypoint& a, const NaviWaypoint& b) { return a.x == b.x && a.y == b.y; }
MapPoint ToPoint(const NaviWaypoint& w) { return MapPoint{w.x, w.y}; }
}  // namespace

CNaviPath::~CNaviPath() = default;

void CNaviPath::Clear(AxMapLogic* logic) {
  m_portalPoints.clear();
  m_consumedPortals = 0;
  m_waypoints.clear();
  m_logic = logic;
}

void CNaviPath::AppendPoint(int32_t x, int32_t y) {
  NaviWaypoint w;
  w.x = x;
  w.y = y;
  if (!m_waypoints.empty()) {
    if (SamePlace(m_waypoints.back(), w)) return;
    Direction(m_waypoints.back(), w);
  }
  m_waypoints.push_back(w);
}

// Unlike AppendPoint this keeps the direction the waypoint brings, so that must already fit the
// current last waypoint.
void CNaviPath::AppendWaypoint(const NaviWaypoint& waypoint) {
  if (!m_waypoints.empty() && SamePlace(m_waypoints.back(), waypoint)) return;
  m_waypoints.push_back(waypoint);
}

void CNaviPath::PrependPoint(int32_t x, int32_t y) {
  NaviWaypoint w;
  w.x = x;
  w.y = y;
  if (!m_waypoints.empty()) {
    if (SamePlace(m_waypoints.front(), w)) return;
    // The old first waypoint had no predecessor; now it gets its direction from the new one, which
    // itself keeps (0, 0).
    Direction(w, m_waypoints.front());
  }
  m_waypoints.insert(m_waypoints.begin(), w);
}

MapPoint CNaviPath::GetPoint(int32_t i) const {
  if (i < 0 || i >= WaypointCount()) return MapPoint{};
  return ToPoint(m_waypoints[i]);
}

float CNaviPath::Length() const { return LengthFrom(0, WaypointCount()); }

// end is exclusive: 1 and 4 add up the two legs 1-2 and 2-3, and a single waypoint gives 0.
float CNaviPath::LengthFrom(int32_t first, int32_t end) const {
  if (first < 0 || first >= end || first >= WaypointCount()) return 0.0f;
  const int32_t last = std::min(end, WaypointCount()) - 1;
  float sum = 0.0f;
  for (int32_t i = first; i < last; ++i) sum += Distance(m_waypoints[i], m_waypoints[i + 1]);
  return sum;
}

int32_t CNaviPath::FindProgressIndex(const MapPoint& point) const {
  const int32_t n = WaypointCount();
  if (n == 0) return -1;
  std::vector<float> d(n), s(n, 0.0f);
  for (int32_t i = 0; i < n; ++i) {
    const float dx = static_cast<float>(static_cast<int64_t>(m_waypoints[i].x) - point.x);
    const float dy = static_cast<float>(static_cast<int64_t>(m_waypoints[i].y) - point.y);
    d[i] = dx * dx + dy * dy;
    if (i + 1 < n) {
      const float sx = static_cast<float>(static_cast<int64_t>(m_waypoints[i + 1].x) - m_waypoints[i].x);
      const float sy = static_cast<float>(static_cast<int64_t>(m_waypoints[i + 1].y) - m_waypoints[i].y);
      s[i] = sx * sx + sy * sy;
    }
  }
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Stable, so among equally near waypoints the one earlier on the path is tried first.
  std::stable_sort(order.begin(), order.end(), [&d](int32_t a, int32_t b) { return d[a] < d[b]; });
  int32_t result = n - 1;
  for (int32_t i : order) {
    // In squared lengths this means an obtuse angle at waypoint i between the point and waypoint i
    // + 1. For (0,0), (10,0), (20,0) and the point (8,0), waypoint 1 is nearest and 144 > 4 + 100,
    // so the result is 2.
    if (i == n - 1 || d[i + 1] > d[i] + s[i]) {
      result = i == n - 1 ? i : i + 1;
      break;
    }
  }
  // Round a bend the next waypoint may be out of straight reach: head for the one before.
  if (result > 0 && m_logic && m_logic->GetGridWidth() > 0 &&
      !m_logic->IsStraightPathClear(m_logic->GetCurrentLayer(), point, ToPoint(m_waypoints[result])))
    --result;
  return result;
}

void CNaviPath::Splice(int32_t index, CNaviPath& other) {
  if (m_waypoints.empty()) {
    m_waypoints.insert(m_waypoints.end(), other.m_waypoints.begin(), other.m_waypoints.end());
    return;
  }
  if (other.m_waypoints.empty()) return;
  const int32_t k = std::clamp(index, 0, WaypointCount() - 1);
  const bool hasNext = k + 1 < WaypointCount();
  if (hasNext) Direction(other.m_waypoints.back(), m_waypoints[k + 1]);
  // This writes into the other path, whose first waypoint now follows waypoint k.
  Direction(m_waypoints[k], other.m_waypoints.front());
  const NaviWaypoint before = m_waypoints[k];
  const NaviWaypoint after = hasNext ? m_waypoints[k + 1] : before;
  std::vector<NaviWaypoint> inserted;
  // Points equal to either joint are dropped: A, P, B spliced into A, B at 0 gives A, P, B.
  for (const NaviWaypoint& w : other.m_waypoints)
    if (!SamePlace(w, before) && !SamePlace(w, after)) inserted.push_back(w);
  m_waypoints.insert(m_waypoints.begin() + k + 1, inserted.begin(), inserted.end());
}

void CNaviPath::Smooth(int32_t layer) {
  if (WaypointCount() < 3 || !m_logic) return;
  int32_t a = WaypointCount() - 1;
  // Works from the end: waypoint a is joined to the earliest one with a clear line to it and those
  // between are erased. If 1 is the first to see 4, waypoints 2 and 3 go, a becomes 2 and the loop
  // goes on at 1.
  while (a >= 1) {
    if (a >= 2) {
      for (int32_t i = 0; i <= a - 2; ++i) {
        if (m_logic->IsStraightPathClear(layer, ToPoint(m_waypoints[i]), ToPoint(m_waypoints[a]))) {
          m_waypoints.erase(m_waypoints.begin() + i + 1, m_waypoints.begin() + a);
          a = i + 1;
          break;
        }
      }
    }
    Direction(m_waypoints[a - 1], m_waypoints[a]);
    --a;
  }
}

void CNaviPath::SmoothAndDensify(int32_t layer) {
  // Shorter paths get no midpoint, however long the gap. Without map logic Smooth does nothing,
  // but gaps are still split.
  if (WaypointCount() < 3) return;
  Smooth(layer);
  for (size_t j = 0; j + 1 < m_waypoints.size();) {
    const NaviWaypoint& a = m_waypoints[j];
    const NaviWaypoint& b = m_waypoints[j + 1];
    const int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y;
    // j stays put after an insert, so the first half is tested again: with the bound at 520
    // squared, a gap of 1200 becomes 600, then 300.
    if (dx * dx + dy * dy < kDensifySquared) {
      ++j;
      continue;
    }
    NaviWaypoint mid;
    mid.x = static_cast<int32_t>((static_cast<int64_t>(a.x) + b.x) / 2);
    mid.y = static_cast<int32_t>((static_cast<int64_t>(a.y) + b.y) / 2);
    mid.dx = b.dx;
    mid.dy = b.dy;
    // The insert invalidates a and b, so mid is complete by now and the next round fetches them
    // anew.
    m_waypoints.insert(m_waypoints.begin() + static_cast<ptrdiff_t>(j) + 1, mid);
  }
}

std::vector<GePoint> CNaviPath::ToPointList() const {
  std::vector<GePoint> points;
  points.reserve(m_waypoints.size());
  for (const NaviWaypoint& w : m_waypoints) points.push_back(GePoint{static_cast<float>(w.x), static_cast<float>(w.y)});
  return points;
}
