// Footprints left on the ground: a ring of 500 quads that fade over three seconds, drawn as one
// dynamic mesh with the "footmark.dds" atlas of the "Effect" folder (8 × 8 cells).
#pragma once
#include <cstdint>
#include <vector>

#include "base/GeTypes.h"
#include "engine/util/TSingleton.h"
#include "scenegraph/core/object/NiRefObject.h"

class NiAVObject;
class NiTexture;
class NiTriShape;

// One footprint to place: the foot's direction (its local Y axis in the world), its position,
// size, atlas cell, whether the atlas cell is mirrored, and the colour.
struct GeFootprintRequest {
  GePoint3 direction{0.0f, 0.0f, 0.0f};
  const GePoint3* position = nullptr;
  float size = 1.0f;
  int32_t cell = 0;
  bool mirror = false;
  float colour[3] = {1.0f, 1.0f, 1.0f};
};

class GeFootprintManager : public TSingleton<GeFootprintManager> {
public:
  static constexpr uint32_t kCapacity = 500;
  static constexpr float kLifetime = 3.0f;
  static constexpr int32_t kAtlasCells = 8;  // per side

  struct Footprint {
    float remaining = 0.0f;
    GePoint3 corners[4];
    float uv[4][2] = {};
    float colour[3] = {0.0f, 0.0f, 0.0f};
  };

  GeFootprintManager();
  ~GeFootprintManager() override;

  void AddFootprint(const GeFootprintRequest& request);
  // Ages the footprints and writes the live ones to the front of the mesh.
  void Update(float dt);

  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool on) { m_enabled = on; }
  NiTriShape* GetMesh() const;
  // Drawn while the last update wrote a footprint.
  bool HasLiveFootprints() const { return m_live > 0; }
  uint32_t GetLiveCount() const { return m_live; }
  uint32_t GetRingPosition() const { return m_ring; }
  const std::vector<Footprint>& GetFootprints() const { return m_footprints; }
  // All footprints placed since the map began (the log's count).
  uint32_t GetPlacedCount() const { return m_placed; }

  // The atlas coordinates of a cell's corners 0-3, left and right swapped when mirrored.
  static void AtlasCoordinates(int32_t cell, bool mirror, float out[4][2]);

private:
  void BuildMesh();

  std::vector<Footprint> m_footprints;
  float m_lifetime = kLifetime;
  uint32_t m_capacity = kCapacity;
  NiPointer<NiTriShape> m_mesh;
  NiPointer<NiTexture> m_atlas;
  uint32_t m_ring = 0;
  bool m_enabled = true;
  uint32_t m_live = 0;
  uint32_t m_placed = 0;
};
