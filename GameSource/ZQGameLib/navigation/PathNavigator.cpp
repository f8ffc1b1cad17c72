/*
 * Turns a start and a goal into route segments through the current map logic, keeps up to two
 * results, and has a script function write the text for one of them. In the pair, a slot is chosen
 * first; SetRoute or SetStart then hands the ends to that slot's navigator and recomputes at once.
 * Describe reads the stored segments and does not search again. Until slot 1 or 2 is chosen, route
 * calls on the pair do nothing and its description is empty.
 */
#include "GameSource/ZQGameLib/navigation/PathNavigator.h"

#include <cmath>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "engine/modules/GeLuaCall.h"

namespace {

constexpr int32_t kNpcSegment = 3;
constexpr int32_t kNoTeleportItems = 1;

// Numbers handed in become integers for the search; values beyond int32 are cut to 0.
int32_t ToInt(double v) {
  // Converting an out-of-range double to int32 is undefined behaviour, so the range is tested
  // first. Both bounds are exclusive: 2147483647.9 truncates to 2147483647, while exactly
  // -2147483648 gives 0.
  if (!std::isfinite(v) || v <= -2147483648.0 || v >= 2147483648.0) return 0;
  return int32_t(v);
}

// Segment kinds as the scripts number them.
int32_t ScriptType(int32_t kind) {
  // Kinds 0 to 2 become 4 to 6, 3 stays 3, and 4 and 5 become 2 and 1. An unlisted kind reaches
  // the scripts as 0.
  switch (kind) {
    case 0: return 4;
    case 1: return 5;
    case 2: return 6;
    case 3: return 3;
    case 4: return 2;
    case 5: return 1;
    default: return 0;
  }
}

}  // namespace

PathNavigatePoint PathNavigatePoints::Get(int32_t index) const {
  return index >= 0 && index < Count() ? points[size_t(index)] : PathNavigatePoint{};
}

void PathNavigatePoints::Remove(int32_t index) {
  if (index >= 0 && index < Count()) points.erase(points.begin() + index);
}

int BuildWorldRouteSegments(RouteSegments& segments, const RouteEnd& from, const RouteEnd& to, int32_t itemUse,
                            int32_t npcTableId, bool freeOnly) {
  AxMapLogic* logic = GetCurrentMapLogic();
  // This return comes before the clear, so without a map logic the caller's segments stay as they
  // were; the same-map search below clears them first.
  if (!logic) return 0;
  segments.clear();
  logic->FindWorldRoute(&segments, ToInt(from.x), ToInt(from.y), ToInt(from.map), ToInt(to.x), ToInt(to.y),
                        ToInt(to.map), itemUse, freeOnly);
  if (segments.empty()) return 0;
  if (npcTableId == -1) return 1;
  // Just the kind and Var1 change. The segment keeps its Cost, which Recompute still counts when
  // it looks for a paid transfer.
  segments.back().Type = kNpcSegment;
  segments.back().Var1 = npcTableId;
  return 1;
}

bool BuildLocalRouteSegments(RouteSegments& segments, const RouteEnd& from, const RouteEnd& to, bool freeOnly) {
  segments.clear();
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!logic) return false;
  logic->FindLocalRoute(&segments, ToInt(from.x), ToInt(from.y), ToInt(from.map), ToInt(to.x), ToInt(to.y),
                        ToInt(to.map), freeOnly);
  return !segments.empty();
}

// ---- describers

void PathNavigator::Recompute() {
  m_first.clear();
  m_alternative.clear();
  // m_found is set last. When the first route costs something and the free search fails,
  // m_firstFound is 1 but m_found stays 0, so Describe(1) has text and Describe(2) is empty.
  m_found = m_firstFound = m_alternativeUsed = 0;
  if (!Compute(m_first, false)) return;
  m_firstFound = 1;
  bool paid = false;
  // One positive cost is enough: segments costing 0, 50 and 0 trigger the second search, while 0
  // and 0 make the first route serve both preferences.
  for (const WorldTransferRecord& s : m_first) paid = paid || s.Cost > 0;
  if (paid) {
    if (!Compute(m_alternative, true)) return;
    m_alternativeUsed = 1;
  }
  m_found = 1;
}

PathNavigatePoints PathNavigator::ToScriptPoints(const RouteSegments& segments) {
  PathNavigatePoints out;
  out.points.reserve(segments.size());
  for (const WorldTransferRecord& s : segments) {
    PathNavigatePoint p;
    p.Type = ScriptType(s.Type);
    p.SceneID = s.destMap;
    p.x = s.destX / AxMapLogic::kCellSize;
    p.y = s.destY / AxMapLogic::kCellSize;
    p.Cost = s.Cost;
    p.Var1 = s.Var1;
    p.Var2 = s.Var2;
    p.Dist = s.distance;
    out.points.push_back(p);
  }
  return out;
}

std::string PathNavigator::Describe(int32_t which) const {
  const RouteSegments* chosen = nullptr;
  if (which == 1 && m_firstFound) chosen = &m_first;
  else if (which == 2 && m_found) chosen = m_alternativeUsed ? &m_alternative : &m_first;
  if (!chosen || chosen->empty()) return std::string();
  const PathNavigatePoints points = ToScriptPoints(*chosen);
  std::string text;
  GeLuaCall(m_function.c_str()).Invoke(GeLuaReadText, &text, GeLuaCopy<PathNavigatePoints>{points, "struct PathNavigatePoints *"});
  return text;
}

bool WorldNavigator::Compute(RouteSegments& segments, bool alternative) {
  // With no main player the search counts as failed, so Recompute leaves the lists empty and its
  // flags at 0.
  if (GetMainPlayerId() == 0) return false;
  return BuildWorldRouteSegments(segments, m_start, m_goal, kNoTeleportItems, m_target, alternative) == 1;
}

bool LocalNavigator::Compute(RouteSegments& segments, bool alternative) {
  if (GetMainPlayerId() == 0) return false;
  return BuildLocalRouteSegments(segments, m_start, m_goal, alternative);
}

// ---- the pair

PathNavigatorPair::PathNavigatorPair() {
  // Slot 0 stays null, so slot numbers match the values Current accepts.
  m_slots[1] = new LocalNavigator;
  m_slots[2] = new WorldNavigator;
}

PathNavigatorPair::~PathNavigatorPair() {
  for (PathNavigator*& slot : m_slots) {
    // The virtual base destructor makes this delete correct for both derived kinds; deleting the
    // null slot 0 has no effect.
    delete slot;
    slot = nullptr;
  }
}

PathNavigator* PathNavigatorPair::Current() const {
  return m_current == 1 || m_current == 2 ? m_slots[m_current] : nullptr;
}

void PathNavigatorPair::SetRoute(const RouteEnd& start, const RouteEnd& goal, int32_t target) {
  if (PathNavigator* n = Current()) {
    n->SetRoute(start, goal, target);
    n->Recompute();
  }
}

void PathNavigatorPair::SetStart(const RouteEnd& start) {
  if (PathNavigator* n = Current()) {
    n->SetStart(start);
    n->Recompute();
  }
}

std::string PathNavigatorPair::Describe() const {
  PathNavigator* n = Current();
  return n ? n->Describe(m_preference) : std::string();
}

bool PathNavigatorPair::HasAlternative() const {
  PathNavigator* n = Current();
  return (m_preference == 1 || m_preference == 2) && n && n->IsAlternativeUsed();
}

int32_t PathNavigatorPair::SwitchedPreference() const {
  // A preference other than 1 or 2 gives 0, and SwitchDescription still calls the script with that
  // 0.
  return m_preference == 1 ? 2 : m_preference == 2 ? 1 : 0;
}

std::string PathNavigatorPair::SwitchDescription() const {
  return GeLuaCall("GetSwitchPreferDesc").ReturnStringOfInt(SwitchedPreference());
}
