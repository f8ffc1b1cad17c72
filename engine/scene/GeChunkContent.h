// What a terrain chunk holds besides its box and its ground (GeChunkTerrain): water, grass and
// model sets (GeChunkModelSet). Each reads its record's payload within the record's length; water
// and grass drawing and animation are not made yet, so their calls only keep their state.
#pragma once
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/scene/GeChunkModelSet.h"

class GeChunkTerrain;
class GeMapRecordReader;

// "WTER": the water patches.
class GeChunkWater {
public:
  bool Read(GeMapRecordReader& in);
  void Render() {}
  void Update(float) {}
  void SetFar(bool far) { m_far = far; }

  uint32_t m_patches = 0;
  bool m_far = false;
};

// "GRSS" (meshes) or "GRS1" (blades).
class GeChunkGrass {
public:
  bool ReadMeshes(GeMapRecordReader& in);
  bool ReadBlades(GeMapRecordReader& in);
  void Render() {}
  void Update(float, float) {}
  void SetOrigin(float, float, float) {}
  void SetTerrainMap(GeChunkTerrain*) {}

  // The fade record: seconds left, and whether it runs towards hidden.
  float m_fadeRemaining = 0.0f;
  bool m_fadingOut = false;
  uint32_t m_batches = 0;
  bool m_blades = false;
};
