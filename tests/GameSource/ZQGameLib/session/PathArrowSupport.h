// For the guide arrows' tests and benchmark: a map logic that answers routes as told, a world
// with a main player over it, and an arrow effect that counts itself, registered for NIF effects.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/entity/GeEntityModule.h"

namespace arrowtest {

struct ArrowJournal {
  int created = 0;
  int deleted = 0;
  std::vector<std::string> files;
  bool async = false;
};
inline ArrowJournal& Arrows() {
  static ArrowJournal journal;
  return journal;
}

class RecordingArrow : public GeEffect {
public:
  RecordingArrow() { ++Arrows().created; }
  ~RecordingArrow() override { ++Arrows().deleted; }
  bool Load(const Desc& desc, bool async) override {
    const auto* nif = dynamic_cast<const NifDesc*>(&desc);
    Arrows().files.push_back(nif ? nif->modelFile : "not a NIF record");
    Arrows().async = Arrows().async || async;
    return true;
  }
  void SetRotation(const GeMatrix3& rotation) override { m_rotation = rotation; }
  void SetPosition(const GePoint3& position) override {
    GeEffect::SetPosition(position);
    ++moves;
  }
  GeMatrix3 m_rotation;
  int moves = 0;
};

// NIF effects become recording arrows (until the rows are reset).
inline void RegisterRecordingArrows() {
  Arrows() = ArrowJournal{};
  EntityKindRows().effects[0] = [] { return static_cast<GeEffect*>(new RecordingArrow); };
}

// Answers the search with `route` (and `code`), then hands out `batches` one per continuation,
// or the first batch for ever when `endless` is set.
class RouteMapLogic : public AxMapLogic {
public:
  int32_t FindPathPlanar(CNaviPath& path, float fromX, float fromY, float toX, float toY, int32_t flag) override {
    asked = {fromX, fromY, toX, toY, float(flag)};
    path.Clear(this);
    for (const MapPoint& p : route) path.AppendPoint(p.x, p.y);
    return code;
  }
  bool ContinuePortalPath(CNaviPath& path) override {
    ++continuations;
    if (!endless && size_t(continuations) > batches.size()) return false;
    path.ClearWaypoints();
    for (const MapPoint& p : endless ? batches.front() : batches[size_t(continuations) - 1]) path.AppendPoint(p.x, p.y);
    return true;
  }
  std::vector<MapPoint> route;
  std::vector<std::vector<MapPoint>> batches;
  bool endless = false;
  int32_t code = 0;
  int32_t continuations = 0;
  std::vector<float> asked;
};

// A world with a main player and a route map logic, which is the current map logic while the
// world lives.
struct ArrowWorld : MainWorldState {
  ArrowWorld() {
    m_objects = new AxObjectManager();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mapLogic = logic = new RouteMapLogic();
    Current() = this;
    SetCurrentMapLogicSource(&CurrentLogic);
  }
  ~ArrowWorld() override {
    SetCurrentMapLogicSource(nullptr);
    Current() = nullptr;
  }
  static AxMapLogic* CurrentLogic() { return Current() ? Current()->GetMapLogic() : nullptr; }
  static ArrowWorld*& Current() {
    static ArrowWorld* world = nullptr;
    return world;
  }
  // Takes the main player away, or gives it back.
  void SwapMainPlayer() { std::swap(m_mainPlayer, m_away); }
  RouteMapLogic* logic;
  ManPlayer* m_away = nullptr;
};

}  // namespace arrowtest
