/*
 * Turns a route search into a row of direction arrows and keeps the stretch near the player
 * populated. A PathEffect computes its route points once, in the constructor; each Update then
 * compares them with the player's position and moves, makes or detaches arrows. An arrow is keyed
 * by the index of its route point, and the points do not change after construction, so a key stays
 * valid for the effect's life. The manager owns the effects, passes Update on to them and destroys
 * them together in Clear.
 */
#include "GameSource/ZQGameLib/session/PathEffectManager.h"

#include <cmath>
#include <iterator>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"

// One arrow on the scene map: the counted effect, updated and drawn with the map.
class PathArrow : public GeSceneAttachable {
public:
  explicit PathArrow(GeEntityPtr effect) : m_effect(std::move(effect)) {}
  void Update(float dt) override {
    if (m_effect) m_effect->Update(dt);
  }
  void Draw() override {
    if (m_effect) m_effect->Draw();
  }
  GeEffect* GetEffect() const { return m_effect.Get(); }

private:
  GeEntityPtr m_effect;
};

namespace {

GeSceneMapImpl* CurrentSceneMap() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetSceneMap() : nullptr;
}

// Appends, so a route and its continuations add up in one list. Height and direction stay 0 here;
// the constructor fills them in once the whole list is known.
void CollectWaypoints(const CNaviPath& path, std::vector<PathEffect::RoutePoint>& points) {
  for (const NaviWaypoint& w : path.Waypoints()) {
    PathEffect::RoutePoint point;
    point.x = static_cast<float>(w.x);
    point.y = static_cast<float>(w.y);
    points.push_back(point);
  }
}

}  // namespace

// ---- path effect

PathEffect::PathEffect(float fromX, float fromY, float toX, float toY) : m_effectFile(kEffectFile) {
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!logic) return;
  CNaviPath path;
  // Any result but 0 leaves the effect without points, and Update then has nothing to show.
  if (logic->FindPathPlanar(path, fromX, fromY, toX, toY, 1) != 0) return;
  CollectWaypoints(path, m_points);
  // A continuation that never ends must not hang the frame.
  for (int32_t n = 0; n < kMaxContinuations && logic->ContinuePortalPath(path); ++n) CollectWaypoints(path, m_points);

  const size_t count = m_points.size();
  for (size_t i = 0; i < count; ++i) {
    RoutePoint& point = m_points[i];
    float z = 0.0f;
    // Where no ground height is found the arrow lies at height 0, whatever the failed query left
    // in z.
    if (!GetGroundHeight(point.x, point.y, z)) z = 0.0f;
    point.z = z;
    float dx = 0.0f, dy = 0.0f;
    if (i + 1 < count) {
      dx = m_points[i + 1].x - point.x;
      dy = m_points[i + 1].y - point.y;
      // Makes a unit direction: from (0, 0) to (30, 40) the length is 50 and the direction (0.6,
      // 0.8). ArrowRotation takes the values as they are, so another length would scale the arrow.
      const float length = std::sqrt(dx * dx + dy * dy);
      if (length > 0.0f) {
        dx /= length;
        dy /= length;
      } else {
        dx = dy = 0.0f;
      }
    }
    // The last point, and a point repeated in place, point the way the route came.
    if (dx == 0.0f && dy == 0.0f && i > 0) {
      // The walk runs forward, so the previous direction is final and carries through a run of
      // repeated points. A first point with no distance to the second has nothing to copy and
      // keeps (0, 0).
      dx = m_points[i - 1].dx;
      dy = m_points[i - 1].dy;
    }
    point.dx = dx;
    point.dy = dy;
  }
}

PathEffect::~PathEffect() {
  // Without a map an arrow still leaves the attached set as it is deleted.
  if (GeSceneMapImpl* map = CurrentSceneMap())
    for (auto& entry : m_arrows) map->DetachObject(entry.second.get());
}

GeEffect* PathEffect::GetArrow(int32_t index) const {
  auto it = m_arrows.find(index);
  return it == m_arrows.end() ? nullptr : it->second->GetEffect();
}

GeMatrix3 PathEffect::ArrowRotation(float dx, float dy) {
  if (dx == 0.0f && dy == 0.0f) return GeMatrix3();
  const GePoint3 up{0.0f, 0.0f, 1.0f};
  // For the direction (1, 0) v is (-1, 0, 0) and w becomes (0, 1, 0). Then w x v = up, so unit
  // input gives a right-handed rotation without scaling.
  const GePoint3 v{-dx, -dy, 0.0f};
  // v x (0, 0, 1)
  const GePoint3 w{v.y * up.z - v.z * up.y, v.z * up.x - v.x * up.z, v.x * up.y - v.y * up.x};
  return GeMatrix3(w, v, up);
}

void PathEffect::Update() {
  ManPlayer* player = GetMainPlayer();
  GeSceneMapImpl* map = CurrentSceneMap();
  if (!player || !map) return;
  const GePoint3 at = player->GetPosition();
  constexpr float kShowSquared = kShowDistance * kShowDistance;

  // 1. Points in reach need an arrow; arrows out of reach wait for reuse. The arrows are walked
  // alongside the points (both in index order).
  m_needed.clear();
  auto arrow = m_arrows.begin();
  const int32_t count = static_cast<int32_t>(m_points.size());
  for (int32_t i = 0; i < count; ++i) {
    const RoutePoint& point = m_points[size_t(i)];
    const float dx = point.x - at.x, dy = point.y - at.y, dz = point.z - at.z;
    // One forward pass is enough because the map iterates in ascending index order and the
    // iterator moves on at each match, by the increment or by the extraction.
    const bool shown = arrow != m_arrows.end() && arrow->first == i;
    if (dx * dx + dy * dy + dz * dz <= kShowSquared) {
      if (shown) ++arrow;
      else m_needed.push_back(i);
    } else if (shown) {
      // The successor must be found before extract takes the node out of the map; iterators to the
      // other nodes stay valid.
      const auto next = std::next(arrow);
      m_reuse.push_back(m_arrows.extract(arrow));
      arrow = next;
    }
  }

  // 2. Arrows for the points in reach: reused first, else made and attached.
  GeEntityModule* entities = m_needed.empty() ? nullptr : GeEntityModuleImpl::Peek();
  for (int32_t i : m_needed) {
    PathArrow* placed = nullptr;
    if (!m_reuse.empty()) {
      ArrowMap::node_type node = std::move(m_reuse.back());
      m_reuse.pop_back();
      // A node's key may be changed only while it is outside the map. The index is in m_needed
      // because it has no arrow, so the insert cannot meet a duplicate. The arrow itself stays
      // attached to the scene map throughout.
      node.key() = i;
      placed = m_arrows.insert(std::move(node)).position->second.get();
    } else {
      if (!entities) continue;
      GeEffect::NifDesc desc;
      desc.modelFile = m_effectFile;
      GeEntityPtr effect = entities->CreateEffect(desc, 0);
      if (!effect) continue;  // tried again next frame
      auto made = std::make_unique<PathArrow>(std::move(effect));
      // The map gets a plain pointer while m_arrows keeps the ownership, so an arrow has to be
      // detached before it is deleted.
      map->AttachObject(made.get());
      placed = m_arrows.emplace(i, std::move(made)).first->second.get();
    }
    const RoutePoint& point = m_points[size_t(i)];
    GeEffect* effect = placed->GetEffect();
    effect->SetRotation(ArrowRotation(point.dx, point.dy));
    effect->SetPosition(GePoint3{point.x, point.y, point.z});
  }

  // 3. Arrows nobody needed leave the map.
  for (ArrowMap::node_type& spare : m_reuse) map->DetachObject(spare.mapped().get());
  // Deletes the spare arrows, now detached, and leaves the list empty for the next update.
  m_reuse.clear();
}

// ---- manager

PathEffectManager::~PathEffectManager() { Clear(); }

void PathEffectManager::Add(float fromX, float fromY, float toX, float toY) {
  m_effects.push_back(std::make_unique<PathEffect>(fromX, fromY, toX, toY));
}

void PathEffectManager::Update() {
  TraceGameCall("PathEffectManager::Update");
  for (const std::unique_ptr<PathEffect>& effect : m_effects) effect->Update();
}

void PathEffectManager::Clear() { m_effects.clear(); }

PathEffectManager* GetPathEffectManager() { return PathEffectManager::Get(); }
