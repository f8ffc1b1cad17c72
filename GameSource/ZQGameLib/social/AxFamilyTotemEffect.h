// The rings around the family's totems on the current map: for each totem slot of the main
// player's family record whose map is the current one, 51 marker models every 7 degrees on the
// ground at the totem's range (table 59 by the family's level). It owns the markers: clearing
// takes them out of the scene and lets them go. Made on first use by its getter; the game module
// deletes it at shutdown.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/entity/GeEntity.h"

class AxFamilyTotemEffect {
public:
  // Where the markers come from and go: the engine's entity module and the scene map unless
  // another is installed (tests, the bench).
  class MarkerScene {
  public:
    virtual ~MarkerScene() = default;
    // False when there is no entity module.
    virtual bool HasEntities() = 0;
    // The marker entity of the model; empty when none could be made.
    virtual GeEntityPtr CreateMarker(const std::string& model) = 0;
    // False when there is no scene or entity manager.
    virtual bool HasScene() = 0;
    virtual void Add(GeEffect* marker) = 0;
    virtual void Remove(GeEffect* marker) = 0;
  };
  // Null restores the engine's.
  static void SetMarkerScene(MarkerScene* scene);

  static constexpr int32_t kSlots = 2;
  static constexpr int32_t kMarkersPerRing = 51;
  static constexpr int32_t kStepDegrees = 7;
  static constexpr const char* kMarkerModel = "Light_Field_rune_001.nif";

  AxFamilyTotemEffect() = default;
  ~AxFamilyTotemEffect();
  AxFamilyTotemEffect(const AxFamilyTotemEffect&) = delete;
  AxFamilyTotemEffect& operator=(const AxFamilyTotemEffect&) = delete;

  // The ring refresh (after a totem broadcast and the family data): the rings are built anew.
  void OnBcTotemInfo();
  // The ring clear (the main player's state sync, leaving the world).
  void OnActorStateSync();

  size_t GetMarkerCount() const { return m_markers[0].size() + m_markers[1].size(); }
  const std::vector<GeEntityPtr>& GetMarkers(int32_t slot) const { return m_markers[slot == 1 ? 1 : 0]; }
  const GePoint3& GetCentre() const { return m_centre; }
  float GetRadius() const { return m_radius; }

  // The ring's points around a centre (heights left at the centre's), in marker order.
  static std::vector<GePoint3> RingPoints(const GePoint3& centre, float radius);
  // The facing of an object looking along the direction, turned by the angle about the vertical axis.
  static GeMatrix3 MakeLookRotation(const GePoint3& direction, float degrees);

private:
  void Clear();

  std::vector<GeEntityPtr> m_markers[kSlots];
  std::string m_model = kMarkerModel;
  GePoint3 m_centre;
  float m_radius = 5000.0f;
};
AxFamilyTotemEffect* GetFamilyTotemEffect();
// The effect when made, else null (never makes it).
AxFamilyTotemEffect* PeekFamilyTotemEffect();
void DestroyFamilyTotemEffect();

// The totem range of a family level: the third value of its table 59 row; 0 without one.
int32_t AxGetTotemRange(int32_t level);
