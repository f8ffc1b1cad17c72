// Route describers: a start and a goal, the world or same-map route searches between them, and
// the script text that describes the found segments. The world describer may search a second
// time with free transfers only when the first route pays for one; the navigator pair of the NPC
// list panel holds one describer of each kind and the preferred result.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/WorldRouteTable.h"

// One segment as the scripts see it.
struct PathNavigatePoint {
  int32_t Type = 0;
  int32_t SceneID = 0;
  int32_t x = 0;  // cells
  int32_t y = 0;
  int32_t Cost = 0;
  int32_t Var1 = 0;
  int32_t Var2 = 0;
  int32_t Dist = 0;

  PathNavigatePoint() = default;
  // Cost is the fifth field but the last parameter.
  PathNavigatePoint(int32_t type, int32_t scene, int32_t px, int32_t py, int32_t var1, int32_t var2, int32_t dist,
                    int32_t cost)
      : Type(type), SceneID(scene), x(px), y(py), Cost(cost), Var1(var1), Var2(var2), Dist(dist) {}
};

// The list handed to the scripts (owned by Lua once pushed).
struct PathNavigatePoints {
  PathNavigatePoints() { points.reserve(5); }
  std::vector<PathNavigatePoint> points;
  int32_t Count() const { return int32_t(points.size()); }
  // The point at index; a zero point outside.
  PathNavigatePoint Get(int32_t index) const;
  // The scripts' list operations.
  void Add(const PathNavigatePoint& point) { points.push_back(point); }
  // Ignored outside the list.
  void Remove(int32_t index);
  void Clear() { points.clear(); }
  int32_t Size() const { return Count(); }
  PathNavigatePoint At(int32_t index) const { return Get(index); }
  // The first and the last point; a zero point for an empty list.
  PathNavigatePoint Begin() const { return Get(0); }
  PathNavigatePoint End() const { return Get(Count() - 1); }
};

// A start or goal as handed in: x, y and map id.
struct RouteEnd {
  double x = 0, y = 0, map = 0;
};

using RouteSegments = std::vector<WorldTransferRecord>;

// A world route on the current map logic; with an NPC table id other than -1 the last segment
// becomes kind 3 carrying it. 1 found, 0 not (also without a map logic).
int BuildWorldRouteSegments(RouteSegments& segments, const RouteEnd& from, const RouteEnd& to, int32_t itemUse,
                            int32_t npcTableId, bool freeOnly);
// A same-map route; true when it has a segment.
bool BuildLocalRouteSegments(RouteSegments& segments, const RouteEnd& from, const RouteEnd& to, bool freeOnly);

class PathNavigator {
public:
  virtual ~PathNavigator() = default;
  virtual bool Compute(RouteSegments& segments, bool alternative) = 0;

  // Searches the first route and, when it pays for a transfer, the free alternative.
  void Recompute();
  // 1 the first route, 2 the preferred (the alternative when one was used); "" otherwise.
  std::string Describe(int32_t which) const;

  void SetRoute(const RouteEnd& start, const RouteEnd& goal, int32_t target) {
    m_start = start, m_goal = goal, m_target = target;
  }
  void SetStart(const RouteEnd& start) { m_start = start; }
  bool IsFound() const { return m_found != 0; }
  bool IsFirstFound() const { return m_firstFound != 0; }
  bool IsAlternativeUsed() const { return m_alternativeUsed != 0; }
  const RouteSegments& GetFirst() const { return m_first; }
  const RouteSegments& GetAlternative() const { return m_alternative; }
  // The segments as the scripts' points: kinds mapped, positions in cells.
  static PathNavigatePoints ToScriptPoints(const RouteSegments& segments);

protected:
  RouteSegments m_alternative;
  RouteSegments m_first;
  RouteEnd m_start;
  RouteEnd m_goal;
  int32_t m_target = -1;
  uint8_t m_found = 0, m_firstFound = 0, m_alternativeUsed = 0;
  std::string m_function;
};

class WorldNavigator : public PathNavigator {
public:
  WorldNavigator() { m_function = "FormatWorldPathDesc"; }
  bool Compute(RouteSegments& segments, bool alternative) override;
};

class LocalNavigator : public PathNavigator {
public:
  LocalNavigator() { m_function = "FormatLocalPathDesc"; }
  bool Compute(RouteSegments& segments, bool alternative) override;
};

// The NPC list panel's pair: slot 1 the same-map describer, slot 2 the world describer.
class PathNavigatorPair {
public:
  PathNavigatorPair();
  ~PathNavigatorPair();
  PathNavigatorPair(const PathNavigatorPair&) = delete;
  PathNavigatorPair& operator=(const PathNavigatorPair&) = delete;

  void SetCurrentSlot(int32_t slot) { m_current = slot; }
  int32_t GetCurrentSlot() const { return m_current; }
  void SetPreference(int32_t preference) { m_preference = preference; }
  int32_t GetPreference() const { return m_preference; }
  PathNavigator* GetNavigator(int32_t slot) const { return slot >= 0 && slot < 3 ? m_slots[slot] : nullptr; }

  void SetRoute(const RouteEnd& start, const RouteEnd& goal, int32_t target);
  void SetStart(const RouteEnd& start);
  std::string Describe() const;
  bool HasAlternative() const;
  int32_t SwitchedPreference() const;
  // "GetSwitchPreferDesc" with the switched preference.
  std::string SwitchDescription() const;

private:
  PathNavigator* Current() const;

  PathNavigator* m_slots[3] = {nullptr, nullptr, nullptr};
  int32_t m_current = 0;
  int32_t m_preference = 0;
};
