// Guide arrows on the ground: a path effect lays "Arrow_FX_area_001.nif" effects along a route
// the map logic found, only at route points within 5000 units of the local player, moving the
// arrows left behind to the points ahead. The manager keeps the path effects of the scripts.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/util/TSingleton.h"

class GeEffect;
class PathArrow;

class PathEffect {
public:
  static constexpr const char* kEffectFile = "Arrow_FX_area_001.nif";
  static constexpr float kShowDistance = 5000.0f;
  // The map logic is asked to continue a route at most this often.
  static constexpr int32_t kMaxContinuations = 64;

  // A route point: position and the planar direction the arrow points along.
  struct RoutePoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
  };

  // Searches the route on the current map logic; stays empty without one or without a route.
  PathEffect(float fromX, float fromY, float toX, float toY);
  PathEffect(const PathEffect&) = delete;
  PathEffect& operator=(const PathEffect&) = delete;
  // Detaches every arrow from the scene map.
  ~PathEffect();

  // Shows arrows at the points near the local player and takes them off the others.
  void Update();

  const std::vector<RoutePoint>& GetPoints() const { return m_points; }
  size_t GetArrowCount() const { return m_arrows.size(); }
  // The arrow shown at the route point, or null.
  GeEffect* GetArrow(int32_t index) const;
  const std::string& GetEffectFile() const { return m_effectFile; }

  // The arrow's rotation for a planar direction: columns (v x z, v, z) with v = -(dx, dy, 0);
  // the identity for the zero direction.
  static GeMatrix3 ArrowRotation(float dx, float dy);

private:
  using ArrowMap = std::map<int32_t, std::unique_ptr<PathArrow>>;

  std::vector<RoutePoint> m_points;
  ArrowMap m_arrows;
  std::string m_effectFile;
  // Per-update scratch: points that need an arrow, arrows waiting to be reused (kept in their map
  // nodes, so that moving an arrow ahead allocates nothing).
  std::vector<int32_t> m_needed;
  std::vector<ArrowMap::node_type> m_reuse;
};

class PathEffectManager : public TSingleton<PathEffectManager> {
public:
  ~PathEffectManager() override;

  static PathEffectManager* Get() { return Instance(); }
  static void Destroy() { DestroyInstance(); }

  // Builds a path effect for the route from (fromX, fromY) to (toX, toY) and keeps it.
  void Add(float fromX, float fromY, float toX, float toY);
  // Runs every path effect's update (once a frame).
  void Update();
  // Destroys every path effect.
  void Clear();

  size_t GetEffectCount() const { return m_effects.size(); }
  PathEffect* GetEffect(size_t index) const { return index < m_effects.size() ? m_effects[index].get() : nullptr; }

private:
  friend class TSingleton<PathEffectManager>;
  PathEffectManager() = default;

  std::vector<std::unique_ptr<PathEffect>> m_effects;
};

// PathEffectManager::Get under its getter's name.
PathEffectManager* GetPathEffectManager();
