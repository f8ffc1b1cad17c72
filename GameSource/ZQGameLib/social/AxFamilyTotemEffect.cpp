/*
 * Rebuilds the totem rings from nothing on each refresh: old markers leave the scene, then each
 * totem slot on the current map gets a circle of models set on the ground and turned relative to
 * the centre. Markers are created, added and removed through one replaceable scene pointer that
 * all instances share, by default the engine's. The destructor also clears through that pointer,
 * so an installed scene must outlive the effect.
 */
#include "GameSource/ZQGameLib/social/AxFamilyTotemEffect.h"

#include <cmath>

#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/FamilyWorldHooks.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"

namespace {
AxFamilyTotemEffect* g_totemEffect = nullptr;
constexpr float kRadians = 3.14159265358979f / 180.0f;

// The engine's entity module and scene map.
class EngineMarkerScene : public AxFamilyTotemEffect::MarkerScene {
public:
  // The module is looked up anew on each call, so no pointer is kept that could outlast it.
  bool HasEntities() override { return GeEntityModuleImpl::Peek() != nullptr; }
  GeEntityPtr CreateMarker(const std::string& model) override {
    GeEntityModuleImpl* entities = GeEntityModuleImpl::Peek();
    if (!entities) return GeEntityPtr();
    GeEffect::NifDesc desc;
    desc.modelFile = model;
    desc.sharedModel = 1;
    return entities->CreateEffect(desc, 0);
  }
  bool HasScene() override { return Map() != nullptr; }
  void Add(GeEffect* marker) override {
    if (GeSceneMapImpl* map = Map()) map->AddResidueEffect(marker);
  }
  void Remove(GeEffect* marker) override {
    if (GeSceneMapImpl* map = Map()) map->RemoveResidueEffect(marker);
  }

private:
  static GeSceneMapImpl* Map() {
    GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
    return scene ? scene->GetSceneMap() : nullptr;
  }
};
EngineMarkerScene g_engineScene;
AxFamilyTotemEffect::MarkerScene* g_markerScene = &g_engineScene;

// False when no hook is installed or the hook reports no ground; callers then keep the height they
// already have.
bool GroundHeight(float x, float y, float& height) {
  const auto ground = GetFamilyWorldHooks().groundHeight;
  return ground && ground(x, y, height);
}
}  // namespace

AxFamilyTotemEffect* GetFamilyTotemEffect() {
  if (!g_totemEffect) g_totemEffect = new AxFamilyTotemEffect();
  return g_totemEffect;
}
AxFamilyTotemEffect* PeekFamilyTotemEffect() { return g_totemEffect; }
// The delete removes the standing markers through the destructor; the null lets the getter make a
// new effect later.
void DestroyFamilyTotemEffect() {
  delete g_totemEffect;
  g_totemEffect = nullptr;
}

int32_t AxGetTotemRange(int32_t level) {
  const AxFamilyTotemTable* table = FindStoredTable<AxFamilyTotemTable>();
  const tagFAMILY_TOTEM_BASIC_INFO* row = table ? table->FindRow(level) : nullptr;
  return row ? row->range : 0;
}

// Markers already standing are not moved over: a later clear asks the new scene to remove them.
// Switch while no rings are up.
void AxFamilyTotemEffect::SetMarkerScene(MarkerScene* scene) { g_markerScene = scene ? scene : &g_engineScene; }

AxFamilyTotemEffect::~AxFamilyTotemEffect() { Clear(); }

void AxFamilyTotemEffect::OnActorStateSync() { Clear(); }

void AxFamilyTotemEffect::Clear() {
  for (std::vector<GeEntityPtr>& markers : m_markers) {
    // Removal comes first, while the handle still holds the entity; clearing the vector then drops
    // this object's reference.
    for (GeEntityPtr& marker : markers)
      if (marker) g_markerScene->Remove(marker.Get());
    markers.clear();
  }
}

std::vector<GePoint3> AxFamilyTotemEffect::RingPoints(const GePoint3& centre, float radius) {
  std::vector<GePoint3> points;
  points.reserve(kMarkersPerRing);
  // Angles run 0, 7, 14 up to 50 * 7 = 350 degrees, so the step from the last marker back to the
  // first is 10 degrees.
  for (int32_t i = 0; i < kMarkersPerRing; ++i) {
    const float angle = float(i * kStepDegrees) * kRadians;
    // (radius, 0, 0) turned about the vertical axis.
    points.push_back(GePoint3{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z});
  }
  return points;
}

// Uses x and y alone, so a slope between marker and centre never tilts the model. Direction (0, 1)
// with 90 degrees gives 90 + 90 = 180 degrees.
GeMatrix3 AxFamilyTotemEffect::MakeLookRotation(const GePoint3& direction, float degrees) {
  GeMatrix3 rotation;
  rotation.MakeZRotation(std::atan2(direction.y, direction.x) + degrees * kRadians);
  return rotation;
}

void AxFamilyTotemEffect::OnBcTotemInfo() {
  Clear();
  const auto currentMap = GetSocialWorldHooks().currentMapId;
  const int32_t mapId = currentMap ? int32_t(currentMap()) : 0;
  // The slot also indexes m_markers, so FAMILY_TOTEM_MAX must not exceed kSlots. Centre and radius
  // are single members: with two matching slots they end up describing the later one.
  for (int32_t slot = 0; slot < FAMILY_TOTEM_MAX; ++slot) {
    const LUA_FAMILY_TOTEM_INFO totem = FamilySystem::GetFamilyTotem(slot);
    if (totem.iMap_id != mapId) continue;
    m_radius = float(AxGetTotemRange(FamilySystem::GetFamilyLevel()));
    m_centre = GePoint3{float(totem.iPos_x), float(totem.iPos_y), 0.0f};
    float height = 0.0f;
    if (GroundHeight(m_centre.x, m_centre.y, height)) m_centre.z = height;
    for (GePoint3 point : RingPoints(m_centre, m_radius)) {
      // Where no ground is found the point keeps the centre's height.
      if (GroundHeight(point.x, point.y, height)) point.z = height;
      GePoint3 toCentre{m_centre.x - point.x, m_centre.y - point.y, m_centre.z - point.z};
      toCentre.Unitize();
      // A missing module or scene ends the whole refresh, while one marker that could not be made
      // skips just its own point. Markers placed before the return stay recorded for the next
      // clear.
      if (!g_markerScene->HasEntities()) return;
      GeEntityPtr marker = g_markerScene->CreateMarker(m_model);
      if (!marker) continue;
      if (!g_markerScene->HasScene()) return;
      marker->SetPosition(point);
      marker->SetVisible(true);
      marker->SetRotation(MakeLookRotation(toCentre, 90.0f));
      g_markerScene->Add(marker.Get());
      m_markers[slot].push_back(marker);
    }
  }
}
